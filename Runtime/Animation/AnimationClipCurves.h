#pragma once

#include <string>
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/PPtr.h"

// The curve records of a clip: what a curve animates and the curve itself. The identity hash
// is filled by the binder on first use, copied with the record and never serialized.

struct QuaternionCurve
{
    AnimationCurveQuat curve;
    std::string path;
    UInt32 hash;

    QuaternionCurve() : hash(0) {}

    static const char* GetTypeString() { return "QuaternionCurve"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct Vector3Curve
{
    AnimationCurveVec3 curve;
    std::string path;
    UInt32 hash;

    Vector3Curve() : hash(0) {}

    static const char* GetTypeString() { return "Vector3Curve"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct FloatCurve
{
    AnimationCurve curve;
    std::string attribute;
    std::string path;
    SInt32 classID;
    // The script class when classID is 114, else null.
    PPtr<Object> script;
    UInt32 hash;

    FloatCurve() : classID(0), hash(0) {}

    static const char* GetTypeString() { return "FloatCurve"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.TransferWithTypeString(classID, "classID", "int");
        transfer.TransferWithTypeString(script, "script", "PPtr<MonoScript>");
    }
};

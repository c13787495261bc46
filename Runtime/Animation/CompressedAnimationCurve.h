#pragma once

#include <string>
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Graphics/PackedBitVector.h"

// A rotation curve in the bit-packed form of compressed clips: key times in hundredths of a
// second as deltas, values as packed quaternions, slopes in 6 bits.
class CompressedAnimationCurve
{
public:
    CompressedAnimationCurve() : m_PreInfinity(0), m_PostInfinity(0) {}

    void CompressQuatCurve(const QuaternionCurve& source);
    // False, leaving the record untouched, for packed data that does not describe a curve
    // (counts that disagree, bit sizes over 32, data shorter than its items).
    bool DecompressQuatCurve(QuaternionCurve& destination) const;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }

    std::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    SInt32 m_PreInfinity;
    SInt32 m_PostInfinity;
};

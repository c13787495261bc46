#pragma once

#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

// The base of the sixteen modules of a particle system: the serialized switch, first field
// of every module.
class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool on) : enabled(on) {}
    virtual ~ParticleSystemModule() {}

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }

    template<class TransferFunction>
    void TransferEnabled(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }

    bool enabled;
};

// A speed range of the by-speed modules, serialized as a flagged "Vector2f".
struct ParticleSpeedRange
{
    float x, y;

    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(0x200000);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// A 32-bit layer mask.
struct ParticleLayerMask
{
    UInt32 m_Bits;

    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(m_Bits, "m_Bits"); }
};

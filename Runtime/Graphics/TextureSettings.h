/*
 * Holds the per-texture sampling values and describes them once, in Transfer, for whichever
 * transfer function is passed in. A new object starts from Reset, so fields a transfer leaves
 * untouched keep those defaults.
 */
#pragma once

#include "Runtime/Serialize/SerializeTypes.h"

// The sampling settings every texture saves.
struct GLTextureSettings
{
    SInt32 m_FilterMode;
    SInt32 m_Aniso;
    float m_MipBias;
    SInt32 m_WrapMode;

    GLTextureSettings() { Reset(); }
    void Reset();
    void CheckConsistency();
    void Apply(int textureID, int dimension, bool hasMipMap, int colorSpace) const;

    static void SetAnisoLimits(int minAniso, int maxAniso);
    static void GetAnisoLimits(int& minAniso, int& maxAniso);
    // The anisotropy Apply sends for these settings.
    int EffectiveAniso() const;

    static const char* GetTypeString() { return "GLTextureSettings"; }
    static constexpr bool MightContainPPtr() { return false; }
    // The strings name the fields in the transferred data, so renaming a member must not change
    // them.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(m_FilterMode, "m_FilterMode", "int");
        transfer.TransferWithTypeString(m_Aniso, "m_Aniso", "int");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.TransferWithTypeString(m_WrapMode, "m_WrapMode", "int");
    }
};

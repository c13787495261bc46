#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace Glazework
{
class PropertySheet;
}

// What a texture slot hands the device: the texture, the caller's word, the mip bias, the
// dimension (bits 0-3), the coordinate generation (bits 4-7), the identity flag (bit 8) and
// the texture matrix.
struct TexEnvData
{
    int32_t textureID;
    uint32_t userValue;
    float mipBias;
    uint32_t packed;
    float matrix[16];

    TextureDimension GetDimension() const { return TextureDimension(packed & 15); }
    GfxTexGenMode GetTexGen() const { return GfxTexGenMode((packed >> 4) & 15); }
    bool IsIdentity() const { return (packed >> 8) & 1; }
};
static_assert(sizeof(TexEnvData) == 80, "prepared texture record");

// The device knows shader properties only by their integer IDs; the names, the property sheets
// and their fall-backs belong to the shaders area, which installs its implementation at start.
class ShaderPropertySource
{
public:
    virtual ~ShaderPropertySource() {}
    virtual int GetPropertyID(const char* name) = 0;
    virtual const char* GetPropertyName(int id) = 0;
    // The global sheet when the caller has none.
    virtual const Glazework::PropertySheet* GetGlobalSheet() = 0;
    virtual float LookupFloat(const Glazework::PropertySheet* sheet, int id) = 0;
    virtual const float* LookupVector(const Glazework::PropertySheet* sheet, int id) = 0;
    virtual const float* LookupFloatArray(const Glazework::PropertySheet* sheet, int id, int wanted, int* count) = 0;
    virtual uint32_t LookupHandle(const Glazework::PropertySheet* sheet, int id) = 0;
    // Prepares the sheet's texture slot of that name and dimension.
    virtual void PrepareTexEnv(const Glazework::PropertySheet* sheet, int id, TextureDimension dim,
                               TexEnvData& out) = 0;
};

void SetShaderPropertySource(ShaderPropertySource* source);
// Never null: without an installed source, a stand-in that answers defaults.
ShaderPropertySource& GetShaderPropertySource();

// Binds a prepared texture record to a unit of the device that receives commands.
void ApplyTexEnvData(int unit, int samplerUnit, const TexEnvData& data);

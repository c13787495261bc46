#include "Runtime/GfxDevice/ShaderPropertySource.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
class DefaultPropertySource : public ShaderPropertySource
{
public:
    int GetPropertyID(const char*) override { return -1; }
    const char* GetPropertyName(int) override { return "<noninit>"; }
    const Glazework::PropertySheet* GetGlobalSheet() override { return nullptr; }
    float LookupFloat(const Glazework::PropertySheet*, int) override { return 0.0f; }
    const float* LookupVector(const Glazework::PropertySheet*, int) override { return m_Zero; }
    // The count is capped at the 16 zeros behind the pointer: a request for 20 answers 16, so read
    // by count, not by wanted.
    const float* LookupFloatArray(const Glazework::PropertySheet*, int, int wanted, int* count) override
    {
        *count = wanted < 16 ? wanted : 16;
        return m_Zero;
    }
    uint32_t LookupHandle(const Glazework::PropertySheet*, int) override { return 0; }
    void PrepareTexEnv(const Glazework::PropertySheet*, int, TextureDimension dim, TexEnvData& out) override
    {
        std::memset(&out, 0, sizeof(out));
        out.packed = uint32_t(dim == kTexDimNone || dim == kTexDimAny ? kTexDim2D : dim) | 0x100u;
        // Steps of 5 reach elements 0, 5, 10 and 15, the diagonal, so the matrix agrees with the
        // identity flag 0x100 set above.
        for (int i = 0; i < 16; i += 5)
            out.matrix[i] = 1.0f;
    }

private:
    float m_Zero[16] = {};
};

DefaultPropertySource s_Default;
ShaderPropertySource* s_Source = nullptr;
}  // namespace

void SetShaderPropertySource(ShaderPropertySource* source)
{
    s_Source = source;
}

ShaderPropertySource& GetShaderPropertySource()
{
    return s_Source ? *s_Source : s_Default;
}

void ApplyTexEnvData(int unit, int samplerUnit, const TexEnvData& data)
{
    GfxDevice& device = GetGfxDevice();
    device.SetTexture(kShaderFragment, unit, samplerUnit, data.textureID, data.GetDimension(), data.mipBias);
    // Units from 8 up are bound without a texture transform.
    if (unit < 8)
        device.SetTextureTransform(unit, data.GetDimension(), data.GetTexGen(), data.IsIdentity(), data.matrix);
}

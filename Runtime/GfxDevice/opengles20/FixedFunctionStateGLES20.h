#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"

// The fixed-function state of one draw, condensed; the key of the generated programs. It is
// compared as a whole, so every byte is zeroed first.
struct FixedFunctionStateGLES20
{
    int32_t texUnitColorCombiner[8];
    int32_t texUnitAlphaCombiner[8];
    uint8_t texUnitCube[8];
    int32_t texUnitGen[8];
    int32_t texUnitCount;
    uint32_t lightType;       // four bits per light
    uint32_t texUnitMatrix;   // two bits per unit: needs a matrix, projective
    uint8_t lightingEnabled;
    uint8_t specularEnabled;
    uint8_t onlyDirectionalLights;
    uint8_t lightCount;
    int8_t fogMode;
    int8_t alphaTest;
    uint8_t useUniformInsteadOfVertexColor;
    uint8_t useVertexColorAsAmbientAndDiffuse;
    uint8_t useVertexColorAsEmission;
    uint8_t unused[3];

    FixedFunctionStateGLES20() { Reset(); }
    void Reset()
    {
        std::memset(this, 0, sizeof(*this));
        for (int i = 0; i < 8; ++i)
            texUnitColorCombiner[i] = texUnitAlphaCombiner[i] = -1;
        specularEnabled = 1;
    }
    int GetLightType(int light) const { return int((lightType >> (light * 4)) & 15); }
    void SetLightType(int light, int type)
    {
        lightType = (lightType & ~(15u << (light * 4))) | (uint32_t(type & 15) << (light * 4));
    }
    bool NeedTexUnitMatrix(int unit) const { return (texUnitMatrix >> (unit * 2)) & 1; }
    bool IsTexUnitMatrixProjected(int unit) const { return (texUnitMatrix >> (unit * 2 + 1)) & 1; }

    struct LessForVertexShader
    {
        bool operator()(const FixedFunctionStateGLES20& a, const FixedFunctionStateGLES20& b) const;
    };
    struct LessForFragmentShader
    {
        bool operator()(const FixedFunctionStateGLES20& a, const FixedFunctionStateGLES20& b) const;
    };
    struct LessForProgram
    {
        bool operator()(const FixedFunctionStateGLES20& a, const FixedFunctionStateGLES20& b) const;
    };
};

// The combiner word of a texture stage, field by field.
enum
{
    kCombinerSrcPrevious = 0,
    kCombinerSrcTexture = 1,
    kCombinerSrcConstant = 2,
    kCombinerSrcPrimary = 3,
    kCombinerModValue = 0,
    kCombinerModAlpha = 1,
    kCombinerModOneMinus = 2,
    kCombinerModOneMinusAlpha = 3,
    kCombinerReplace = 0,
    kCombinerModulate = 1,
    kCombinerAdd = 2,
    kCombinerAddSigned = 3,
    kCombinerSubtract = 4,
    kCombinerDot3 = 6,
    kCombinerDot3RGBA = 7,
    kCombinerLerp = 0,
    kCombinerMulAdd = 1,
    kCombinerMulSub = 3
};
// A two-operand word: A op B, times scale.
int32_t MakeCombinerWord(int op, int srcA, int modA, int srcB, int modB, int scale);
// A three-operand word: bit 15 set, operand C with its modifier selector.
int32_t MakeCombinerWord3(int op3, int srcA, int modA, int srcB, int modB, int srcC, int selC, int scale);

std::string GenerateFixedFunctionVertexShader(const FixedFunctionStateGLES20& state);
std::string GenerateFixedFunctionFragmentShader(const FixedFunctionStateGLES20& state);
void WriteCombinerLine(std::string& out, int unit, uint32_t word, const char* target);
void WriteCombinerSource(std::string& out, int unit, const char* target, int modifier, int source);

// The linked program of one full state. The shaders belong to their caches.
class FixedFunctionProgramGLES20
{
public:
    FixedFunctionProgramGLES20(GLuint vertexShader, GLuint fragmentShader);
    ~FixedFunctionProgramGLES20();
    FixedFunctionProgramGLES20(const FixedFunctionProgramGLES20&) = delete;
    FixedFunctionProgramGLES20& operator=(const FixedFunctionProgramGLES20&) = delete;

    void ApplyValues(const Glazework::PropertySheet* sheet);
    GLuint GetGLProgram() const { return m_Program; }
    GpuProgramParamLayout& GetParams() { return m_Params; }
    UniformCacheGLES20& GetUniformCache() { return m_Cache; }

private:
    void Link();

    UniformCacheGLES20 m_Cache;
    GLuint m_Program;
    GLuint m_VertexShader;
    GLuint m_FragmentShader;
    GpuProgramParamLayout m_Params;
};

// Sends the value parameters of a layout through a cache (floats, vectors; matrices direct).
void UploadValueParams(GpuProgramParamLayout& layout, UniformCacheGLES20& cache, const Glazework::PropertySheet* sheet);

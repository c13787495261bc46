#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "Runtime/GfxDevice/GpuProgram.h"

// Sends a matrix uniform of the current program: 16 floats, or 9 for a 3x3 matrix.
void SendMatrixUniform(int location, int floats, const float* values);

// Per-location uniform values of one GL program: a uniform is sent only when it changed.
class UniformCacheGLES20
{
public:
    UniformCacheGLES20() = default;
    ~UniformCacheGLES20() { Release(); }
    UniformCacheGLES20(const UniformCacheGLES20&) = delete;
    UniformCacheGLES20& operator=(const UniformCacheGLES20&) = delete;
    void Create(const GpuProgramParamLayout& layout, int fogParamsLocation, int fogColorLocation);
    void Release();
    void Set(int location, int dim, const float* values);
    // A per-draw built-in matrix (a BuiltinShaderMatrixParam slot) at its location: 16 floats,
    // or 9 for a 3x3 matrix. Like the vectors, it is sent only when it changed; most draws
    // repeat the matrices of the draw before.
    void SetMatrix(int slot, int location, int floats, const float* values);
    int GetSlotCount() const { return m_Count; }

private:
    float* m_Values = nullptr;  // 16-byte slots, 16-byte aligned
    int m_Count = 0;
    float m_Matrices[kShaderMatCount][16];
    uint32_t m_KnownMatrices = 0;  // the slots whose matrix above is the one GL has
};

// The uniform's engine property for a GL-state uniform name of the GLSL text, or null.
const char* GetGLSLStatePropertyName(const char* uniformName);

// Splits "#ifdef NAME" ... matching "#endif" out of text: the body goes to section, the rest
// stays in text. Without the section, section is empty and text unchanged.
void ExtractGLSLSection(std::string& text, const char* name, std::string& section);
// The fragment text with the precision line after its leading directive lines.
std::string InsertGLSLPrecision(const std::string& fragmentText, bool highPrecision);

// Compiles one shader; on failure prints the log with the source and answers false.
bool CompileGLSLShader(GLuint shader, const std::string& source, bool vertex);
// Prints a shader's or a program's info log, with the source when given.
void PrintGLSLInfoLog(GLuint object, bool program, const char* source);
// Reads the active uniforms of a program into a layout.
void FillGLSLParams(GLuint program, GpuProgramParamLayout& layout, PropertyUsageSet* usage);

// A "!!GLES" program: one text holding the vertex and the fragment stage, one GL program per
// fog mode (the fogged ones made on first use).
class GlslGpuProgramGLES20 : public GpuProgramGL
{
public:
    GlslGpuProgramGLES20(const GpuProgramTargets& targets, const std::string& text, PropertyUsageSet* usage);
    ~GlslGpuProgramGLES20() override;

    // Makes the variant of the device's fog mode current and sends the sheet's values; returns
    // that fog mode (0 when no fogged variant applies).
    int ApplyGpuProgram(const Glazework::PropertySheet* sheet);
    int GetGLProgram(int fogMode);
    GpuProgramParamLayout* GetLayout(int fogMode) const { return m_Targets.layouts[fogMode & 3]; }
    UniformCacheGLES20& GetUniformCache(int fogMode) { return m_Caches[fogMode & 3]; }
    const std::string& GetVertexText() const { return m_VertexText; }
    bool HasFailed(int fogMode) const { return m_Failed[fogMode & 3]; }

private:
    bool CompileAndLink(int fogMode, const std::string& vertexText, const std::string& fragmentText);
    void BindAttributes(GLuint program, const std::string& vertexText);
    void DeleteVariant(int fogMode);

    GpuProgramTargets m_Targets;
    UniformCacheGLES20 m_Caches[4];
    std::string m_VertexText;
    GLuint m_VertexShader[4] = {0, 0, 0, 0};
    GLuint m_FragmentShader[4] = {0, 0, 0, 0};
    int m_FogColorLocation[4] = {-1, -1, -1, -1};
    int m_FogParamsLocation[4] = {-1, -1, -1, -1};
    bool m_Failed[4] = {false, false, false, false};
};

// Through the device's current-program cache.
void UseGLProgramGLES20(GLuint program);

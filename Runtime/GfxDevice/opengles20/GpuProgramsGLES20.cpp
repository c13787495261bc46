/*
 * Builds OpenGL ES 2.0 programs from one GLSL text and feeds them their uniforms. The constructor
 * splits the text into two stages, links fog mode 0 and reads its uniforms into a layout;
 * GetGLProgram links fog modes 1 to 3 when first asked. A draw goes through ApplyGpuProgram, which
 * picks a variant, makes it current and sends values, textures and fog. Uniform calls act on the
 * current program, so a variant's UniformCacheGLES20 may be written only while its own program is
 * current.
 */
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionStateGLES20.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles20/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/BitwiseEqual.h"
#include "Runtime/Utilities/StartupTimes.h"
#include "Runtime/Utilities/GLSLUtilities.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct StateUniform
{
    std::string glslName;
    std::string propertyName;
};

// Built on the first call and kept until exit, so GetGLSLStatePropertyName can hand out pointers
// into it. It has 31 rows: 6 matrices, 8 texture matrices, 4 lights with 4 fields each, and the
// ambient term.
const std::vector<StateUniform>& StateUniforms()
{
    static const std::vector<StateUniform> table = [] {
        std::vector<StateUniform> t = {{"gl_ProjectionMatrix", "glstate_matrix_projection"},
                                       {"gl_NormalMatrix", "_glesNormalMatrix"},
                                       {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
                                       {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
                                       {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
                                       {"gl_ModelViewMatrix", "glstate_matrix_modelview0"}};
        for (int i = 0; i < 8; ++i)
            t.push_back({"gl_TextureMatrix" + std::to_string(i), "glstate_matrix_texture" + std::to_string(i)});
        for (int i = 0; i < 4; ++i)
            t.push_back({"_glesLightSource[" + std::to_string(i) + "].diffuse", "vireo_LightColor" + std::to_string(i)});
        for (int i = 0; i < 4; ++i)
            t.push_back(
                {"_glesLightSource[" + std::to_string(i) + "].position", "vireo_LightPosition" + std::to_string(i)});
        for (int i = 0; i < 4; ++i)
            t.push_back({"_glesLightSource[" + std::to_string(i) + "].spotDirection",
                         "glstate_light" + std::to_string(i) + "_spotDirection"});
        for (int i = 0; i < 4; ++i)
            t.push_back({"_glesLightSource[" + std::to_string(i) + "].atten", "vireo_LightAtten" + std::to_string(i)});
        t.push_back({"_glesLightModel.ambient", "glstate_lightmodel_ambient"});
        return t;
    }();
    return table;
}

// Ties a GLSL attribute to its GL location, vertex target and source channel. In the texture
// coordinate rows the target is the location plus 2, which BindAttributes relies on when it places
// the tangent.
struct AttributeRow
{
    const char* name;
    int location;
    const char* channel;
    int target;
};

const AttributeRow kAttributes[] = {
    {"_glesVertex", 0, "Vertex", kVertexTargetVertex},
    {"_glesColor", 1, "Color", kVertexTargetColor},
    {"_glesNormal", 2, "Normal", kVertexTargetNormal},
    {"_gles_unused__", -1, "", 4},
    {"_glesMultiTexCoord0", 3, "TexCoord", 5},
    {"_glesMultiTexCoord1", 4, "TexCoord1", 6},
    {"_glesMultiTexCoord2", 5, "TexCoord2", 7},
    {"_glesMultiTexCoord3", 6, "TexCoord3", 8},
    {"_glesMultiTexCoord4", 7, "TexCoord4", 9},
    {"_glesMultiTexCoord5", 8, "TexCoord5", 10},
    {"_glesMultiTexCoord6", 9, "TexCoord6", 11},
    {"_glesMultiTexCoord7", 10, "TexCoord7", 12},
};

bool IsSpaceChar(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

GfxDeviceGLES20* CurrentGLES20Device()
{
    if (!HasGfxDevice() || GetRealGfxDevice().GetRenderer() != kGfxRendererOpenGLES20)
        return nullptr;
    return static_cast<GfxDeviceGLES20*>(&GetRealGfxDevice());
}
}  // namespace

void UseGLProgramGLES20(GLuint program)
{
    if (GfxDeviceGLES20* device = CurrentGLES20Device())
        device->UseProgram(program);
    else
        gGL.UseProgram(program);
}

const char* GetGLSLStatePropertyName(const char* uniformName)
{
    for (const StateUniform& row : StateUniforms())
        if (row.glslName == uniformName)
            return row.propertyName.c_str();
    return nullptr;
}

// Works on directives alone, without parsing GLSL. From the lines A, #ifdef VERTEX, B, #endif, C
// the section becomes B with the line breaks around it, and text becomes A, C. If the matching
// #endif is absent, text stays whole and section empty.
void ExtractGLSLSection(std::string& text, const char* name, std::string& section)
{
    section.clear();
    const std::string marker = std::string("#ifdef ") + name;
    const size_t start = text.find(marker);
    if (start == std::string::npos)
        return;
    const size_t bodyStart = start + marker.size();
    size_t scan = bodyStart;
    // Depth 1 is the section's own #ifdef. The search for "#if" also finds #ifdef and #ifndef, so
    // a nested conditional raises the depth to 2, its #endif lowers it to 1, and the next #endif
    // closes the section.
    int depth = 1;
    for (;;)
    {
        const size_t endif = text.find("#endif", scan);
        if (endif == std::string::npos)
            return;
        const size_t nestedIf = text.find("#if", scan);
        if (nestedIf != std::string::npos && nestedIf < endif)
        {
            ++depth;
            scan = nestedIf + 1;
            continue;
        }
        if (--depth == 0)
        {
            section = text.substr(bodyStart, endif - bodyStart);
            // Steps over the 6 characters of #endif and its line break. When #endif ends the text,
            // the size test below keeps substr from throwing.
            const size_t after = endif + 6 + 1;
            text = text.substr(0, start) + (after < text.size() ? text.substr(after) : std::string());
            return;
        }
        scan = endif + 1;
    }
}

// Directives such as #version and #extension must precede other GLSL statements, so the precision
// line goes behind the leading run of # lines. A text that opens with code gets it before the
// first non-blank character.
std::string InsertGLSLPrecision(const std::string& text, bool highPrecision)
{
    size_t p = 0;
    while (p < text.size() && IsSpaceChar(text[p]))
        ++p;
    while (p < text.size() && text[p] == '#')
    {
        while (p < text.size() && text[p] != '\n')
            ++p;
        while (p < text.size() && IsSpaceChar(text[p]))
            ++p;
    }
    return text.substr(0, p) + (highPrecision ? "precision highp float;\n" : "precision mediump float;\n") +
           text.substr(p);
}

void PrintGLSLInfoLog(GLuint object, bool program, const char* source)
{
    char log[4096];
    GLsizei length = 0;
    log[0] = 0;
    if (program)
        gGL.GetProgramInfoLog(object, sizeof(log), &length, log);
    else
        gGL.GetShaderInfoLog(object, sizeof(log), &length, log);
    if (length <= 0 || log[0] == 0)
        return;
    if (source)
    {
        PrintConsole("-------- GLSL source: \n");
        PrintConsoleLineByLine(source, -1);
    }
    PrintConsole("-------- GLSL error: %s\n\n", log);
}

bool CompileGLSLShader(GLuint shader, const std::string& source, bool vertex)
{
    const GLchar* text = source.c_str();
    gGL.ShaderSource(shader, 1, &text, nullptr);
    gGL.CompileShader(shader);
    GLint status = 0;
    gGL.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status)
        return true;
    PrintGLSLInfoLog(shader, false, text);
    PrintConsole(vertex ? "GLES20: failed to compile vertex shader:\n%s\n"
                        : "GLES20: failed to compile fragment shader:\n%s\n",
                 text);
    return false;
}

// Sorts the active uniforms by type into vectors, matrices and textures. The program is made
// current first because Uniform1i below acts on it, and it stays current on return. Types outside
// the switch, such as int, get no parameter.
void FillGLSLParams(GLuint program, GpuProgramParamLayout& layout, PropertyUsageSet* usage)
{
    UseGLProgramGLES20(program);
    GLint count = 0;
    gGL.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint u = 0; u < count; ++u)
    {
        char name[1024];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gGL.GetActiveUniform(program, GLuint(u), sizeof(name) - 4, &length, &size, &type, name);
        name[std::min<GLsizei>(length, sizeof(name) - 4)] = 0;
        // GetGLProgram looks up these two itself and ApplyGpuProgram fills them from the device's
        // fog, so they stay out of the layout.
        if (std::strcmp(name, "_vireo_FogParams") == 0 || std::strcmp(name, "_vireo_FogColor") == 0)
            continue;
        const char* property = GetGLSLStatePropertyName(name);
        if (std::strncmp(name, "gl_", 3) == 0)
            continue;
        const GLint location = gGL.GetUniformLocation(program, name);

        size_t nameLength = std::strlen(name);
        bool zeroSuffix = false;
        const bool isArray = IsUniformArrayName(name, nameLength, size, &zeroSuffix);
        size_t digitPos = nameLength;
        if (isArray)
        {
            if (size > 99)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                size = 99;
            }
            if (zeroSuffix)
            {
                // Turns "foo[0]", 6 characters long, into "foo0" with digitPos 3. Larger arrays
                // build their element names from the first 3 characters, "foo", while an array of
                // one element keeps the name "foo0".
                digitPos = nameLength - 3;
                name[digitPos] = '0';
                name[digitPos + 1] = 0;
            }
        }

        int vectorDim = 0, matrixDim = 0;
        TextureDimension texDim = kTexDimNone;
        switch (type)
        {
        case GL_FLOAT: vectorDim = 1; break;
        case GL_FLOAT_VEC2: vectorDim = 2; break;
        case GL_FLOAT_VEC3: vectorDim = 3; break;
        case GL_FLOAT_VEC4: vectorDim = 4; break;
        case GL_FLOAT_MAT3: matrixDim = 3; break;
        case GL_FLOAT_MAT4: matrixDim = 4; break;
        case GL_SAMPLER_2D:
        case 0x8B62:  // GL_SAMPLER_2D_SHADOW_EXT
            texDim = kTexDim2D;
            break;
        case GL_SAMPLER_CUBE: texDim = kTexDimCUBE; break;
        default: continue;
        }

        if (texDim != kTexDimNone)
        {
            // The sampler's unit is the number of textures already in the layout, so the third one
            // reads unit 2. ApplyGpuProgram binds texture i to unit i, and the two must agree. The
            // program stores the unit, so draws need not resend it.
            gGL.Uniform1i(location, GLint(layout.GetTextureParams().size()));
            layout.AddTextureParam(location, -1, name, texDim, usage);
            continue;
        }
        auto add = [&](const char* paramName, int paramLocation) {
            if (vectorDim)
                layout.AddVectorParam(paramLocation, vectorDim, paramName, usage);
            else
                layout.AddMatrixParam(paramLocation, paramName, matrixDim, matrixDim, usage);
        };
        if (size < 2)
        {
            add(property ? property : name, location);
            continue;
        }
        // An array becomes one parameter per element: size 3 gives foo0, foo1 and foo2. Locations
        // are asked for by name, as GL does not promise consecutive ones for neighbouring
        // elements.
        const std::string base(name, digitPos);
        for (int i = 0; i < size; ++i)
        {
            const std::string element = base + "[" + std::to_string(i) + "]";
            add((base + std::to_string(i)).c_str(), gGL.GetUniformLocation(program, element.c_str()));
        }
    }
}

// ---- value cache

void UniformCacheGLES20::Create(const GpuProgramParamLayout& layout, int fogParamsLocation, int fogColorLocation)
{
    Release();
    int largest = std::max(fogParamsLocation, fogColorLocation);
    largest = std::max(largest, int(layout.GetBuiltinParams().scale.location));
    // Slots are indexed by location, so the highest one sets the size: location 7 gives 8 slots,
    // or 128 bytes. Matrices and arrays do not count towards it.
    for (const GpuProgramParamLayout::ValueParameter& p : layout.GetValueParameters())
        if (p.rowCount == 1 && p.arraySize == 1)
            largest = std::max(largest, int(p.index));
    m_Count = largest + 1;
    if (m_Count <= 0)
    {
        m_Count = 0;
        return;
    }
    // aligned_alloc needs a size that is a multiple of the alignment, which 16-byte slots ensure.
    // Linking sets uniforms to zero, so the zeroed block matches GL and a first Set of zeros can
    // be skipped.
    m_Values = static_cast<float*>(std::aligned_alloc(16, size_t(m_Count) * 16));
    std::memset(m_Values, 0, size_t(m_Count) * 16);
}

void UniformCacheGLES20::Release()
{
    std::free(m_Values);
    m_Values = nullptr;
    m_Count = 0;
    m_KnownMatrices = 0;
}

void UniformCacheGLES20::SetMatrix(int slot, int location, int floats, const float* values)
{
    if (location < 0)
        return;
    // Matrices are remembered per slot, not per location, so within a program a slot must keep one
    // location and one size. The bit tells whether the stored matrix has been written yet; before
    // that its content is undefined.
    if (slot >= 0 && slot < kShaderMatCount)
    {
        float* known = m_Matrices[slot];
        const uint32_t bit = 1u << slot;
        if ((m_KnownMatrices & bit) && (floats == 16 ? BitwiseEqual<64>(known, values) : BitwiseEqual<36>(known, values)))
            return;
        std::memcpy(known, values, size_t(floats) * sizeof(float));
        m_KnownMatrices |= bit;
    }
    SendMatrixUniform(location, floats, values);
}

void SendMatrixUniform(int location, int floats, const float* values)
{
    // ES 2.0 accepts only GL_FALSE for transpose, so values must already be in column order. Any
    // count but 9 is read as 16 floats.
    if (floats == 9)
        gGL.UniformMatrix3fv(location, 1, GL_FALSE, values);
    else
        gGL.UniformMatrix4fv(location, 1, GL_FALSE, values);
}

void UniformCacheGLES20::Set(int location, int dim, const float* values)
{
    if (location < 0)
        return;
    // A location past the cache (a uniform the layout did not size it for) is sent uncached.
    float* slot = location < m_Count ? m_Values + location * 4 : nullptr;
    if (slot)
    {
        // Compares bits, not numbers, so 0 and -0 differ and cause a resend. The first dim floats
        // take part, so a location should keep one dim.
        if (std::memcmp(slot, values, size_t(dim) * 4) == 0)
            return;
        std::memcpy(slot, values, size_t(dim) * 4);
    }
    switch (dim)
    {
    case 1: gGL.Uniform1fv(location, 1, values); break;
    case 2: gGL.Uniform2fv(location, 1, values); break;
    case 3: gGL.Uniform3fv(location, 1, values); break;
    default: gGL.Uniform4fv(location, 1, values); break;
    }
}

// ---- program

GlslGpuProgramGLES20::GlslGpuProgramGLES20(const GpuProgramTargets& targets, const std::string& text,
                                           PropertyUsageSet* usage)
    : m_Targets(targets)
{
    m_Kind = kKindGLSLCombined;
    // On each early return of this constructor the stage texts stay unset, and GetGLProgram
    // answers 0 when m_SourceText is empty, so no fogged variant is attempted.
    if (text.empty())
        return;
    if (!gGraphicsCaps.hasGlslPrograms || !m_Targets.layouts[0])
    {
        m_NotSupported = true;
        return;
    }
    std::string common = text, vertexBody, fragmentBody;
    ExtractGLSLSection(common, "VERTEX", vertexBody);
    ExtractGLSLSection(common, "FRAGMENT", fragmentBody);
    const std::string vertexText = common + vertexBody;
    const std::string fragmentText = common + fragmentBody;
    if (!CompileAndLink(0, vertexText, fragmentText))
    {
        PrintGLSLInfoLog(m_GLProgram[0], true, nullptr);
        const GLuint shaders[2] = {m_VertexShader[0], m_FragmentShader[0]};
        for (int i = 0; i < 2; ++i)
        {
            if (!shaders[i])
                continue;
            char source[16384];
            GLsizei length = 0;
            gGL.GetShaderSource(shaders[i], sizeof(source), &length, source);
            PrintConsole(i == 0 ? "Vertex Shader:\n" : "Fragment Shader:\n");
            PrintConsoleLineByLine(source, -1);
        }
        m_NotSupported = true;
        return;
    }
    m_VertexText = vertexText;
    m_SourceText = fragmentText;
    GpuProgramParamLayout& layout = *m_Targets.layouts[0];
    // The order counts: the layout is filled, then baked, and the cache is sized from the finished
    // parameters.
    FillGLSLParams(m_GLProgram[0], layout, usage);
    if (int(layout.GetTextureParams().size()) > gGraphicsCaps.maxTexImageUnits)
        m_NotSupported = true;
    layout.Bake();
    m_Caches[0].Create(layout, -1, -1);
}

GlslGpuProgramGLES20::~GlslGpuProgramGLES20()
{
    for (int i = 0; i < 4; ++i)
        DeleteVariant(i);
}

// Leaves zeros behind, so the destructor can call it again for a variant that GetGLProgram already
// deleted after a failed link.
void GlslGpuProgramGLES20::DeleteVariant(int m)
{
    if (m_VertexShader[m])
        gGL.DeleteShader(m_VertexShader[m]);
    if (m_FragmentShader[m])
        gGL.DeleteShader(m_FragmentShader[m]);
    if (m_GLProgram[m])
    {
        // The device is told before the name is freed. GL may give that name to a later program,
        // which a stale record would take for the current one.
        if (GfxDeviceGLES20* device = CurrentGLES20Device())
            device->ForgetProgram(m_GLProgram[m]);
        gGL.DeleteProgram(m_GLProgram[m]);
    }
    m_VertexShader[m] = m_FragmentShader[m] = m_GLProgram[m] = 0;
    m_Caches[m].Release();
}

// Locations take effect at link time, so this must run before LinkProgram. The shaders need not be
// attached yet.
void GlslGpuProgramGLES20::BindAttributes(GLuint program, const std::string& vertexText)
{
    VertexChannelMap* channels = m_Targets.channels;
    for (const AttributeRow& row : kAttributes)
    {
        if (vertexText.find(row.name) == std::string::npos)
            continue;
        // The unsigned compare also rejects location -1. Returning here skips the tangent as well.
        if (unsigned(row.location) >= unsigned(gGraphicsCaps.maxVertexAttribs))
        {
            ErrorString("Shader uses too many vertex attributes for this platform");
            return;
        }
        gGL.BindAttribLocation(program, GLuint(row.location), row.name);
        const int channel = ShaderChannelFromName(row.channel);
        if (channel != kShaderChannelNone && channels)
            channels->Bind(row.target, channel);
    }
    if (CountSubstrings(vertexText, "TANGENT") < 2 || !channels)
        return;
    // The tangent has no location of its own and borrows that of the first free target from 7 to
    // 11. With 7 taken and 8 free it gets location 6, the place of _glesMultiTexCoord3. With all
    // five taken it stays unbound.
    for (int target = 7; target <= 11; ++target)
    {
        if (channels->targetMask & (1u << target))
            continue;
        channels->Bind(target, kShaderChannelTangent);
        gGL.BindAttribLocation(program, GLuint(target - 2), "_glesTANGENT");
        return;
    }
}

// Stores the GL names as soon as they exist, so after a false return the error print or
// DeleteVariant can find them. Variant 0 must be linked before the others, since they copy its
// attribute locations.
bool GlslGpuProgramGLES20::CompileAndLink(int m, const std::string& vertexText, const std::string& fragmentText)
{
    StartupPhaseScope timed(kStartupShaderCompiles);
    GLuint program = m_GLProgram[m] = gGL.CreateProgram();
    m_VertexShader[m] = gGL.CreateShader(GL_VERTEX_SHADER);
    if (m == 0)
        BindAttributes(program, vertexText);
    else
    {
        // Repeats variant 0's locations so that vertex data set up for one variant fits the other;
        // the linker could otherwise number them differently. Built-in attributes report -1.
        GLint count = 0;
        gGL.GetProgramiv(m_GLProgram[0], GL_ACTIVE_ATTRIBUTES, &count);
        for (GLint i = 0; i < count; ++i)
        {
            char name[256];
            GLsizei length = 0;
            GLint size = 0;
            GLenum type = 0;
            gGL.GetActiveAttrib(m_GLProgram[0], GLuint(i), sizeof(name), &length, &size, &type, name);
            const GLint location = gGL.GetAttribLocation(m_GLProgram[0], name);
            if (location != -1)
                gGL.BindAttribLocation(program, GLuint(location), name);
        }
    }
    if (!CompileGLSLShader(m_VertexShader[m], vertexText, true))
        return false;
    m_FragmentShader[m] = gGL.CreateShader(GL_FRAGMENT_SHADER);
    // GLSL ES gives fragment shaders no default float precision, but vertex shaders have one, so
    // this stage alone gets the line.
    if (!CompileGLSLShader(m_FragmentShader[m], InsertGLSLPrecision(fragmentText, gGraphicsCaps.isAdreno), false))
        return false;
    gGL.AttachShader(program, m_VertexShader[m]);
    gGL.AttachShader(program, m_FragmentShader[m]);
    gGL.LinkProgram(program);
    GLint status = 0;
    gGL.GetProgramiv(program, GL_LINK_STATUS, &status);
    return status != 0;
}

// Returns m once that variant is ready, or 0 to fall back on the unfogged program. A failure is
// remembered, so later draws do not repeat the compile.
int GlslGpuProgramGLES20::GetGLProgram(int m)
{
    if (m <= 0 || m > 3 || m_Failed[m] || m_SourceText.empty())
        return 0;
    if (m_GLProgram[m])
        return m;
    std::string vs = m_VertexText, fs = m_SourceText;
    // Asks for room for two more varyings: with 6 mentions of "varying " in the vertex text,
    // maxVaryings must be at least 8.
    const bool enoughVaryings = gGraphicsCaps.maxVaryings >= CountSubstrings(m_VertexText, "varying ") + 2;
    if (!m_Targets.layouts[m] || !PatchGLSLFog(vs, fs, m, enoughVaryings))
    {
        m_Failed[m] = true;
        return 0;
    }
    if (!CompileAndLink(m, vs, fs))
    {
        DeleteVariant(m);
        m_Failed[m] = true;
        return 0;
    }
    GpuProgramParamLayout& layout = *m_Targets.layouts[m];
    FillGLSLParams(m_GLProgram[m], layout, nullptr);
    layout.Bake();
    m_FogParamsLocation[m] = gGL.GetUniformLocation(m_GLProgram[m], "_vireo_FogParams");
    m_FogColorLocation[m] = gGL.GetUniformLocation(m_GLProgram[m], "_vireo_FogColor");
    m_Caches[m].Create(layout, m_FogParamsLocation[m], m_FogColorLocation[m]);
    return m;
}

int GlslGpuProgramGLES20::ApplyGpuProgram(const Glazework::PropertySheet* sheet)
{
    if (!m_GLProgram[0])
        return 0;
    const GfxFogParams& fog = GetRealGfxDevice().GetFogParams();
    // GetGLProgram may link a variant and leave it current, so the choice comes before
    // UseGLProgramGLES20. From here v indexes program, layout and cache alike.
    const int v = GetGLProgram(fog.mode);
    UseGLProgramGLES20(m_GLProgram[v]);
    GpuProgramParamLayout& layout = m_Targets.layouts[v]->GetValueParams();
    UniformCacheGLES20& cache = m_Caches[v];
    UploadValueParams(layout, cache, sheet);
    ShaderPropertySource& source = GetShaderPropertySource();
    const auto& textures = layout.GetTextureParams();
    for (size_t i = 0; i < textures.size(); ++i)
    {
        TexEnvData data;
        source.PrepareTexEnv(sheet, textures[i].name, textures[i].dim, data);
        ApplyTexEnvData(int(i), int(i), data);
    }
    if (v > 0)
    {
        if (m_FogColorLocation[v] >= 0)
            cache.Set(m_FogColorLocation[v], 4, fog.color);
        if (m_FogParamsLocation[v] >= 0)
        {
            float params[4] = {fog.density * 1.2011224f, fog.density * 1.442695f, 0.0f, 0.0f};
            // With start 10 and end 110, inv is 0.01 and the last two entries become -0.01 and
            // 1.1, so z * params[2] + params[3] falls from 1 at the start to 0 at the end. A range
            // of 0.0001 or less gives zeros and avoids the division.
            if (fog.mode == kFogLinear)
            {
                const float d = fog.end - fog.start;
                const float inv = std::fabs(d) > 0.0001f ? 1.0f / d : 0.0f;
                params[2] = -inv;
                params[3] = fog.end * inv;
            }
            cache.Set(m_FogParamsLocation[v], 4, params);
        }
    }
    return v;
}

// What the ES 2.0 device does right before every GL draw: the fixed-function record and its
// generated program, or the pass's GLSL program, then the per-draw built-in uniforms.

#include <GLES2/gl2.h>

#include <cmath>
#include <cstring>
#include <map>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionStateGLES20.h"
#include "Runtime/GfxDevice/opengles20/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Utilities/BitwiseEqual.h"
#include "Runtime/Utilities/StartupTimes.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Sent for a texture unit that is out of use or has no matrix of its own.
const float kIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One state type keys three maps, each with its own ordering. States that an ordering holds equal
// share that entry, so several programs can use the same compiled vertex or fragment shader.
typedef std::map<FixedFunctionStateGLES20, FixedFunctionProgramGLES20*, FixedFunctionStateGLES20::LessForProgram>
    ProgramCache;
typedef std::map<FixedFunctionStateGLES20, GLuint, FixedFunctionStateGLES20::LessForVertexShader> VertexCache;
typedef std::map<FixedFunctionStateGLES20, GLuint, FixedFunctionStateGLES20::LessForFragmentShader> FragmentCache;

// These own the GL shader names and the heap-allocated programs until DeleteFixedFunctionPrograms
// frees them. They are shared by the whole process, not held per device.
ProgramCache s_Programs;
VertexCache s_VertexShaders;
FragmentCache s_FragmentShaders;
// The state of the last fixed-function draw and its program: the next draw with the very same
// state, as most are, takes the program without searching the cache.
FixedFunctionStateGLES20 s_LastState;
// Borrowed from s_Programs, so it has to be cleared whenever the programs are deleted.
FixedFunctionProgramGLES20* s_LastProgram = nullptr;

// The inverse of an affine matrix (upper 3x3 and translation).
void InvertAffine(const float* m, float* out)
{
    // The matrix is column-major: a, b, c are its first row and m[12] to m[14] the translation.
    const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    // A singular matrix gives a zero 3x3 and zero translation instead of infinities.
    det = det != 0.0f ? 1.0f / det : 0.0f;
    float r[16] = {};
    r[0] = A * det;
    r[1] = B * det;
    r[2] = C * det;
    r[4] = -(b * i - c * h) * det;
    r[5] = (a * i - c * g) * det;
    r[6] = -(a * h - b * g) * det;
    r[8] = (b * f - c * e) * det;
    r[9] = -(a * f - c * d) * det;
    r[10] = (a * e - b * d) * det;
    // The inverse translation is minus the inverted 3x3 times the old translation. A scale of 2
    // with translation (4, 0, 0) gives a scale of 0.5 and a translation of (-2, 0, 0).
    for (int row = 0; row < 3; ++row)
        r[12 + row] = -(r[row] * m[12] + r[4 + row] * m[13] + r[8 + row] * m[14]);
    r[15] = 1.0f;
    // The result is built in r first, so out may be the same array as m.
    std::memcpy(out, r, sizeof(r));
}

// Leaves the translation and the bottom row as they are.
void ScaleUpper3x3(float* m, float s)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m[c * 4 + r] *= s;
}

// A built-in matrix of the draw, through the program's cache: 16 floats or 9 (3x3).
void UploadMatrix(UniformCacheGLES20* cache, const BuiltinShaderParamIndices& p, int slot, int floats, const float* m)
{
    // A negative location means the program does not use this matrix.
    const int location = p.mat[slot].location;
    if (location < 0)
        return;
    if (cache != nullptr)
        cache->SetMatrix(slot, location, floats, m);
    else
        SendMatrixUniform(location, floats, m);
}

// The program of a state: the last one's again when the state is the same, else from the cache,
// generated when new.
FixedFunctionProgramGLES20& FixedFunctionProgramFor(const FixedFunctionStateGLES20& state)
{
    // Every byte: the states are zeroed before they are filled.
    if (s_LastProgram != nullptr && BitwiseEqual<sizeof(FixedFunctionStateGLES20)>(&state, &s_LastState))
        return *s_LastProgram;
    // The ordering may match an entry made from a state with different bytes, so a miss in the
    // byte comparison above need not mean a new program.
    auto it = s_Programs.find(state);
    if (it == s_Programs.end())
    {
        StartupPhaseScope timed(kStartupShaderCompiles);
        // The map inserts 0 for a new key, and GL never gives a shader the name 0, so 0 marks a
        // shader not yet created. The reference stores the new name straight into the map.
        GLuint& vs = s_VertexShaders[state];
        if (vs == 0)
        {
            vs = gGL.CreateShader(GL_VERTEX_SHADER);
            CompileGLSLShader(vs, GenerateFixedFunctionVertexShader(state), true);
        }
        GLuint& fs = s_FragmentShaders[state];
        if (fs == 0)
        {
            fs = gGL.CreateShader(GL_FRAGMENT_SHADER);
            CompileGLSLShader(fs, GenerateFixedFunctionFragmentShader(state), false);
        }
        it = s_Programs.insert(std::make_pair(state, new FixedFunctionProgramGLES20(vs, fs))).first;
    }
    // State and program change together; the byte comparison at the top relies on the pair
    // matching.
    s_LastState = state;
    s_LastProgram = it->second;
    return *it->second;
}

float Length3(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
}  // namespace

// Skips the GL call when the program is already current. A real change also ends the run shortcut
// of BeforeDrawCall, whose applied program is no longer bound.
void GfxDeviceGLES20::UseProgram(GLuint program)
{
    if (m_CurrentProgram != int(program))
    {
        gGL.UseProgram(program);
        m_CurrentProgram = int(program);
        m_RunProgram = nullptr;
    }
}

// Call before a program is deleted. GL may hand out the same name again, and UseProgram would then
// take the new program for the current one; -1 matches no name.
void GfxDeviceGLES20::ForgetProgram(GLuint program)
{
    if (m_CurrentProgram == int(program))
        m_CurrentProgram = -1;
    m_RunProgram = nullptr;
}

// Only a supported combined GLSL program becomes active. Null or any other kind leaves
// m_ActiveProgram null, which makes BeforeDrawCall use a generated fixed-function program.
void GfxDeviceGLES20::SetShaders(GpuProgram* vertexProgram, const Glazework::PropertySheet* sheet)
{
    m_CurrentSheet = sheet;
    m_RunProgram = nullptr;
    m_ActiveProgram = vertexProgram && vertexProgram->GetKind() == GpuProgram::kKindGLSLCombined &&
                              vertexProgram->IsSupported()
                          ? static_cast<GlslGpuProgramGLES20*>(vertexProgram)
                          : nullptr;
}

void GfxDeviceGLES20::SetTextureCombiners(int count, const GfxTextureStage* stages, const Glazework::PropertySheet* sheet)
{
    // A negative count becomes 0, and a count above the hardware or table limit is cut, so the
    // later stages are ignored.
    const int n = std::min(std::max(count, 0), std::min(int(kMaxTextureUnits), gGraphicsCaps.maxTexUnits));
    ShaderPropertySource& source = GetShaderPropertySource();
    for (int i = 0; i < n; ++i)
    {
        TexEnvData data;
        source.PrepareTexEnv(sheet, stages[i].textureName, kTexDimAny, data);
        ApplyTexEnvData(i, i, data);
        TextureUnitState& unit = m_Textures[i];
        std::memcpy(unit.color, stages[i].constantColor, sizeof(unit.color));
        unit.combColor = stages[i].colorCombiner;
        unit.combAlpha = stages[i].alphaCombiner;
    }
    // Units no longer in use must not keep asking for positions or normals as generated
    // coordinates.
    for (int i = n; i < kMaxTextureUnits; ++i)
    {
        m_PositionTexGenMask &= ~(1u << i);
        m_NormalTexGenMask &= ~(1u << i);
    }
    m_TextureUnitsInUse = n;
    // Selects the fixed-function path for the following draws.
    m_ActiveProgram = nullptr;
    m_RunProgram = nullptr;
    if (m_ActiveTextureUnit != 0)
    {
        gGL.ActiveTexture(GL_TEXTURE0);
        m_ActiveTextureUnit = 0;
    }
}

// Copies the entries and values for the next draw, so the caller's arrays need not outlive the
// call. BeforeDrawCall consumes and clears them.
void GfxDeviceGLES20::SetPerRendererProperties(int count, const GfxPerRendererProperty* entries, const float* values)
{
    m_PerRendererEntries.assign(entries, entries + count);
    int floats = 0;
    // The value count is the furthest end of any entry, with 16 floats for kind 4 and 4 for the
    // rest. A vector at 0 and a matrix at 4 give 20.
    for (int i = 0; i < count; ++i)
        floats = std::max(floats, entries[i].firstFloat + (entries[i].kind == 4 ? 16 : 4));
    m_PerRendererValues.assign(values, values + floats);
}

// Also sets the number of lights in use, which SetLight does not: lights below startLight stay,
// the others up to 4 become black with a neutral direction.
void GfxDeviceGLES20::DisableLights(int startLight)
{
    m_VertexLightCount = std::min(std::max(startLight, 0), 4);
    for (int i = m_VertexLightCount; i < 4; ++i)
    {
        m_BuiltinParamValues.SetVector(i, 0, 0, 0, 0);
        m_BuiltinParamValues.SetVector(8 + i, 0, 0, 1, 0);
    }
}

// Converts a light to view space with the view matrix current at the time of the call, so that
// matrix has to be set first. A light's colour, position, spot direction and attenuation lie 8
// vectors apart, at light, 8 + light, 16 + light and 24 + light.
void GfxDeviceGLES20::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light > 3)
        return;
    const float* v = m_BuiltinParamValues.matrices[kBuiltinMatrixView];
    m_LightTypes[light] = data.type;
    m_BuiltinParamValues.SetVector(light, data.color[0], data.color[1], data.color[2], data.color[3]);
    // Applies only the 3x3 part of the view matrix, as suits a direction; positions add the
    // translation themselves.
    auto rotate = [v](const float* d, float* out) {
        for (int r = 0; r < 3; ++r)
            out[r] = v[r] * d[0] + v[4 + r] * d[1] + v[8 + r] * d[2];
    };
    float t[3];
    if (data.spotAngle > 0.0f)
    {
        rotate(data.spotDirection, t);
        m_BuiltinParamValues.SetVector(16 + light, -t[0], -t[1], -t[2], 0);
    }
    else
        m_BuiltinParamValues.SetVector(16 + light, 0, 0, 1, 0);
    if (data.type == kLightDirectional)
    {
        rotate(data.position, t);
        // Negated to point towards the light, with w = 0 marking a direction; the other light
        // types store a view-space point with w = 1.
        m_BuiltinParamValues.SetVector(8 + light, -t[0], -t[1], -t[2], 0);
    }
    else
    {
        rotate(data.position, t);
        m_BuiltinParamValues.SetVector(8 + light, t[0] + v[12], t[1] + v[13], t[2] + v[14], 1);
    }
    const float range2 = data.range * data.range;
    if (data.spotAngle > 0.0f)
    {
        // The full cone angle in radians. For 90 degrees the outer cosine is cos 45 = 0.707 and
        // the inner one cos 22.5 = 0.924, so the second value is 1 / 0.217, about 4.61: the factor
        // that maps the span between them to 0-1.
        const float a = data.spotAngle / 360.0f * 2.0f * 3.1415927f;
        const float outer = std::cos(a / 2.0f);
        const float diff = std::cos(a / 4.0f) - outer;
        m_BuiltinParamValues.SetVector(24 + light, outer, diff != 0.0f ? 1.0f / diff : 1.0f, data.quadAtten, range2);
    }
    else
        m_BuiltinParamValues.SetVector(24 + light, -1, 1, data.quadAtten, range2);
}

// Describes the current device state as the key that picks a generated program. Whatever changes
// the generated shaders has to be recorded here, or two different states would share one program.
void GfxDeviceGLES20::FillFixedFunctionState(FixedFunctionStateGLES20& s) const
{
    // Unused lights and units have to hold the same bytes every time, because
    // FixedFunctionProgramFor compares the whole struct.
    s.Reset();
    if (m_Lighting)
    {
        s.onlyDirectionalLights = 1;
        const int lights = std::min(m_VertexLightCount, 4);
        for (int i = 0; i < lights; ++i)
        {
            s.SetLightType(i, m_LightTypes[i]);
            if (m_LightTypes[i] != kLightDirectional)
                s.onlyDirectionalLights = 0;
        }
        s.lightingEnabled = 1;
        s.lightCount = uint8_t(lights);
        s.specularEnabled = m_SeparateSpecular ? 1 : 0;
        // At most one of the two flags is set; an unsupported mode logs an error and sets neither.
        if (m_ColorMaterial == kColorMatEmission)
            s.useVertexColorAsEmission = 1;
        else if (m_ColorMaterial == kColorMatAmbientAndDiffuse)
            s.useVertexColorAsAmbientAndDiffuse = 1;
        else if (m_ColorMaterial != kColorMatDisabled)
            ErrorString("Unsupported color material mode");
    }
    // Without a colour array the shader takes its colour from a uniform.
    s.useUniformInsteadOfVertexColor = m_VertexColorsPresent ? 0 : 1;
    s.texUnitCount = m_TextureUnitsInUse;
    for (int i = 0; i < m_TextureUnitsInUse && i < kMaxTextureUnits; ++i)
    {
        const TextureUnitState& unit = m_Textures[i];
        s.texUnitCube[i] = unit.dimension == kTexDimCUBE ? 1 : 0;
        s.texUnitColorCombiner[i] = unit.combColor;
        s.texUnitAlphaCombiner[i] = unit.combAlpha;
        s.texUnitGen[i] = std::max(unit.texGen, 0);
        // Two bits per unit: 1 for a matrix that has to be applied, 2 for projection. A projected
        // unit 1 with its own matrix adds 3 << 2 = 12.
        uint32_t bits = (!unit.identityMatrix || unit.texGen > 0) ? 1u : 0u;
        if (unit.isProjected)
            bits |= 2u;
        s.texUnitMatrix |= bits << (i * 2);
    }
    s.fogMode = int8_t(m_FogParams.mode > 0 ? m_FogParams.mode : 0);
    // Where the Qualcomm alpha test exists, the test stays out of the key and needs no shader
    // variants.
    if (!gGraphicsCaps.hasQcomAlphaTest)
    {
        const int func = m_CurrBlendState ? int(m_CurrBlendState->sourceState.alphaTest) : kFuncDisabled;
        // Only functions from kFuncLess to kFuncGEqual are recorded; any other, or no blend state,
        // becomes 0.
        s.alphaTest = int8_t(func >= kFuncLess && func <= kFuncGEqual ? func : 0);
    }
}

size_t GfxDeviceGLES20::GetFixedFunctionProgramCount() const
{
    return s_Programs.size();
}

// Frees every generated shader and program. GL merely flags a shader that is still attached, so
// the shaders may go before the programs that use them.
void GfxDeviceGLES20::DeleteFixedFunctionPrograms()
{
    for (auto& entry : s_VertexShaders)
        gGL.DeleteShader(entry.second);
    for (auto& entry : s_FragmentShaders)
        gGL.DeleteShader(entry.second);
    for (auto& entry : s_Programs)
    {
        // Must come before the delete, while the GL name can still be read from the program.
        ForgetProgram(entry.second->GetGLProgram());
        delete entry.second;
    }
    s_VertexShaders.clear();
    s_FragmentShaders.clear();
    s_Programs.clear();
    // Otherwise the next draw with an unchanged state would be given a deleted program.
    s_LastProgram = nullptr;
}

// Brings the shared built-in values up to date, picks and applies the program, then uploads the
// built-ins that program uses. Matrices not needed by the program are mostly not even computed.
void GfxDeviceGLES20::BeforeDrawCall(bool)
{
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    // Either of the low two bits makes the world-view matrix stale; the other bits are left set.
    if (m_MatrixDirty & 3)
    {
        MultiplyMatrix4x4Kernel(values.matrices[kBuiltinMatrixView], m_WorldMatrix, m_WorldViewMatrix);
        m_MatrixDirty &= ~3u;
    }
    if (m_Lighting)
    {
        std::memcpy(values.vectors[110], m_MatEmissive, sizeof(float) * 4);
        std::memcpy(values.vectors[111], m_MatAmbient, sizeof(float) * 4);
        std::memcpy(values.vectors[112], m_MatDiffuse, sizeof(float) * 4);
        std::memcpy(values.vectors[113], m_MatSpecular, sizeof(float) * 4);
        values.SetVector(114, m_MatShininess, m_MatShininess, m_MatShininess, m_MatShininess);
    }
    if (m_FogParams.mode > 0)
    {
        std::memcpy(values.vectors[kBuiltinVectorFFFogColor], m_FogParams.color, sizeof(float) * 4);
        float z = 0.0f, w = 0.0f;
        const float d = m_FogParams.end - m_FogParams.start;
        // Linear fog becomes distance * z + w. With start 10 and end 30, z is -0.05 and w is 1.5,
        // giving 1 at the start and 0 at the end. A range of nearly zero length leaves both at 0
        // and avoids the division.
        if (m_FogParams.mode == kFogLinear && std::fabs(d) > 0.0001f)
        {
            z = -1.0f / d;
            w = m_FogParams.end / d;
        }
        values.SetVector(kBuiltinVectorFFFogParams, m_FogParams.density * 1.2011224f,
                         m_FogParams.density * 1.442695f, z, w);
    }
    const float ref = m_CurrAlphaRef;
    values.SetVector(kBuiltinVectorFFAlphaRef, ref, ref, ref, ref);

    const BuiltinShaderParamIndices* params = &m_NullParamIndices;
    GpuProgramParamLayout* layout = nullptr;
    UniformCacheGLES20* cache = nullptr;
    if (!m_ActiveProgram)
    {
        std::memcpy(values.vectors[kBuiltinVectorFFColor], m_FFColor, sizeof(float) * 4);
        for (int i = 0; i < m_TextureUnitsInUse && i < kMaxTextureUnits; ++i)
            std::memcpy(values.vectors[kBuiltinVectorFFTexEnvColor0 + i], m_Textures[i].color, sizeof(float) * 4);
        FixedFunctionStateGLES20 state;
        FillFixedFunctionState(state);
        FixedFunctionProgramGLES20& program = FixedFunctionProgramFor(state);
        // Falls back to the global sheet when no sheet was set with the shaders.
        program.ApplyValues(m_CurrentSheet ? m_CurrentSheet : GetShaderPropertySource().GetGlobalSheet());
        params = &program.GetParams().GetBuiltinParams();
        cache = &program.GetUniformCache();
    }
    else
    {
        int v = m_RunVariant;
        // Within a mesh draw run, the same program and sheet as in the previous draw need not be
        // applied again, and the variant chosen then is reused.
        if (m_RunProgram == nullptr || m_RunProgram != m_ActiveProgram || m_RunSheet != m_CurrentSheet)
        {
            v = m_ActiveProgram->ApplyGpuProgram(m_CurrentSheet);
            // Outside a run nothing is remembered, so the next draw applies its program in full.
            if (m_InMeshDrawRun)
            {
                m_RunProgram = m_ActiveProgram;
                m_RunSheet = m_CurrentSheet;
                m_RunVariant = v;
            }
        }
        // Layout and uniform cache belong to the variant, so both have to be taken with the same
        // v.
        layout = m_ActiveProgram->GetLayout(v);
        params = &layout->GetBuiltinParams();
        cache = &m_ActiveProgram->GetUniformCache(v);
    }
    m_BuiltinParamIndices[kShaderVertex] = params;

    const float* W = m_WorldViewMatrix;
    const float* M = m_WorldMatrix;
    const bool rescale = m_Normalization == kNormalizationScale;
    const float scale = values.instanceScale[3];
    float temp[16], temp2[16];
    if (params->mat[kShaderMatMVP].location >= 0)
    {
        // Projection times world-view, computed only when the program has a use for it.
        MultiplyMatrix4x4Kernel(values.matrices[kBuiltinMatrixProj], W, temp);
        UploadMatrix(cache, *params, kShaderMatMVP, 16, temp);
    }
    UploadMatrix(cache, *params, kShaderMatMV, 16, W);
    if (params->mat[kShaderMatMV_T].location >= 0)
    {
        TransposeMatrix4x4(W, temp);
        UploadMatrix(cache, *params, kShaderMatMV_T, 16, temp);
    }
    if (params->mat[kShaderMatMV_IT].location >= 0)
    {
        // The order matters: the scale factor goes into the 3x3 first, then the matrix is inverted
        // and transposed, the usual form for transforming normals.
        CopyMatrix(W, temp);
        if (rescale)
            ScaleUpper3x3(temp, scale);
        InvertAffine(temp, temp2);
        TransposeMatrix4x4(temp2, temp);
        UploadMatrix(cache, *params, kShaderMatMV_IT, 16, temp);
    }
    UploadMatrix(cache, *params, kShaderMatObject2World, 16, M);
    if (params->mat[kShaderMatWorld2Object].location >= 0)
    {
        CopyMatrix(M, temp);
        if (rescale)
            ScaleUpper3x3(temp, scale);
        InvertAffine(temp, temp2);
        UploadMatrix(cache, *params, kShaderMatWorld2Object, 16, temp2);
    }
    if (params->mat[kShaderMatNormalMatrix].location >= 0)
    {
        const float s = rescale ? scale : 1.0f;
        // Takes the 3x3 of the world-view matrix directly, with the scale factor but without an
        // inverse transpose, dropping the fourth row and the translation.
        const float n[9] = {W[0] * s, W[1] * s, W[2] * s, W[4] * s, W[5] * s, W[6] * s, W[8] * s, W[9] * s, W[10] * s};
        UploadMatrix(cache, *params, kShaderMatNormalMatrix, 9, n);
    }
    if (params->scale.location >= 0 && params->scale.dim >= 1 && params->scale.dim <= 4 && cache)
        cache->Set(params->scale.location, params->scale.dim, values.instanceScale);
    for (int i = 0; i < 8; ++i)
    {
        const int location = params->mat[kShaderMatTexture0 + i].location;
        if (location < 0)
            continue;
        // Units out of use still get the identity, so a program that reads their matrix does not
        // see one from an earlier draw.
        const float* upload = kIdentityMatrix;
        if (i < m_TextureUnitsInUse)
        {
            const TextureUnitState& unit = m_Textures[i];
            switch (unit.texGen)
            {
            case kTexGenDisabled:
            case kTexGenObject:
            case -1:
                upload = unit.identityMatrix ? kIdentityMatrix : unit.matrix;
                break;
            case kTexGenSphereMap:
            {
                // Maps a view-space normal from -1..1 to 0..1 and cancels the object's scale. With
                // a uniform scale of 2, s is 0.25, so the normal (1, 0, 0) becomes 2 * 0.25 + 0.5
                // = 1.
                const float s = 0.5f / Length3(W);
                const float S[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 1};
                float w0[16];
                CopyMatrix(W, w0);
                // Normals are directions, so the translation must not shift the coordinates.
                w0[12] = w0[13] = w0[14] = 0.0f;
                MultiplyMatrix4x4Kernel(S, w0, temp2);
                MultiplyMatrix4x4Kernel(unit.matrix, temp2, temp);
                upload = temp;
                break;
            }
            case kTexGenEyeLinear:
                // The coordinates start from the view-space position, hence the world-view matrix
                // is applied before the unit's own.
                MultiplyMatrix4x4Kernel(unit.matrix, W, temp);
                upload = temp;
                break;
            case kTexGenCubeReflect:
            case kTexGenCubeNormal:
            {
                // The length of the first world column stands for the object's scale and is
                // divided out; a zero length gives a zero matrix instead of infinities.
                const float len = Length3(M);
                const float inv = len > 0.0f ? 1.0f / len : 0.0f;
                CopyMatrix(W, temp);
                for (int k = 0; k < 12; ++k)
                    temp[k] *= inv;
                temp[12] = temp[13] = temp[14] = 0.0f;
                upload = temp;
                break;
            }
            default:
                // The unit keeps the identity after the error, so the draw goes on.
                ErrorString("Unknown TexGen mode " + std::to_string(unit.texGen));
                break;
            }
        }
        UploadMatrix(cache, *params, kShaderMatTexture0 + i, 16, upload);
    }
    if (layout && cache)
    {
        // Runs after the program's own values were applied, so a renderer's values override them.
        // Names the layout does not know are skipped, as are entries whose kind does not fit the
        // parameter.
        for (const GfxPerRendererProperty& e : m_PerRendererEntries)
        {
            const GpuProgramParamLayout::ValueParameter* p = layout->FindValueParam(e.name);
            if (!p)
                continue;
            const float* data = m_PerRendererValues.data() + e.firstFloat;
            const bool isMatrix = p->rowCount > 1;
            if (e.kind == 4 && isMatrix)
                gGL.UniformMatrix4fv(p->index, 1, GL_FALSE, data);
            else if (e.kind == 1 && !isMatrix && p->colCount >= 1 && p->colCount <= 4)
                cache->Set(p->index, p->colCount, data);
        }
    }
    // The properties hold for one draw only, and are dropped even when a fixed-function program
    // ignored them.
    m_PerRendererEntries.clear();
    m_PerRendererValues.clear();
}

#include "Runtime/GfxDevice/opengles11/GfxDeviceGLES.h"

#include <GLES/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/GfxDevice/ShaderPropertySource.h"
#include "Runtime/GfxDevice/opengles11/DynamicVBOGLES11.h"
#include "Runtime/GfxDevice/opengles11/GLES11Functions.h"
#include "Runtime/GfxDevice/opengles11/GfxCapsGLES11.h"
#include "Runtime/GfxDevice/opengles11/RenderSurfaceGLES11.h"
#include "Runtime/GfxDevice/opengles11/VBOGLES11.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_TEXTURE_FILTER_CONTROL_EXT
#define GL_TEXTURE_FILTER_CONTROL_EXT 0x8500
#endif
#ifndef GL_TEXTURE_LOD_BIAS_EXT
#define GL_TEXTURE_LOD_BIAS_EXT 0x8501
#endif

namespace
{
    const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Function 0 (disabled) has no GL value; "never" is sent as GL_NEVER.
    const GLenum kCompareFuncGL[kFuncCount] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                               GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    // ES 1.1 has no source colour factors as source, nor destination colour factors or the
    // saturate factor as destination: kNoFactor marks them (GL_ZERO is 0, so 0 cannot).
    const GLenum kNoFactor = 0xFFFFFFFFu;
    const GLenum kSrcBlendGL[kBlendCount] = {GL_ZERO,      GL_ONE,           GL_DST_COLOR,           kNoFactor,
                                             GL_ONE_MINUS_DST_COLOR,         GL_SRC_ALPHA,           kNoFactor,
                                             GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
                                             GL_ONE_MINUS_SRC_ALPHA};
    const GLenum kDstBlendGL[kBlendCount] = {GL_ZERO,      GL_ONE,       kNoFactor, GL_SRC_COLOR, kNoFactor, GL_SRC_ALPHA,
                                             GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, kNoFactor,
                                             GL_ONE_MINUS_SRC_ALPHA};
    const GLenum kCombineSourceGL[4] = {GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR};
    const GLenum kCombineOpGL[8] = {GL_REPLACE,  GL_MODULATE,    GL_ADD,      GL_ADD_SIGNED,
                                    GL_SUBTRACT, GL_INTERPOLATE, GL_DOT3_RGB, GL_DOT3_RGBA};

    template<class T>
    T TableAt(const T* table, int count, int index, T fallback)
    {
        return index >= 0 && index < count ? table[index] : fallback;
    }

    int UnitCount()
    {
        return std::min(std::max(gGraphicsCaps.maxTexUnits, 1), int(GfxDeviceGLES::kMaxTextureUnits));
    }

    // Position, normal, colour bytes and eight texture coordinates of two floats.
    static_assert(sizeof(GfxDeviceGLES::ImmediateVertexData) == 92, "immediate vertex layout");
    static_assert(GfxDeviceGLES::kImmediateQuadCount * 6 * 2 == 3072, "immediate quad table");
}

void GfxDeviceGLES::TextureUnit::Reset()
{
    texID = -1;
    combColor = combAlpha = -1;
    texGen = -1;
    std::memcpy(matrix, kIdentity, sizeof(matrix));
    mipBias = 1000000.0f;
    identityMatrix = true;
    identityLoaded = false;
    enabled = false;
    posForTexGen = nrmForTexGen = false;
}

GfxDeviceGLES* CreateGLES11GfxDevice(const GfxHostInfo& host)
{
    InitGLES11Caps(gGraphicsCaps, host);
    return new GfxDeviceGLES();
}

GfxDeviceGLES::GfxDeviceGLES()
    : GfxDeviceGLESCore(GLESCoreEntryPointsOf(gGL11), {false, kImmediateQuadCount}),
      m_RenderTextureFramebuffer(0),
      m_DynamicVBO(nullptr),
      m_CurrentSheet(nullptr),
      m_HasCurrentStages(false),
      m_ImmediateBatches(0)
{
    std::memset(&m_CurrentImmediateVertex, 0, sizeof(m_CurrentImmediateVertex));
    m_ImmediateHead = &m_CurrentImmediateVertex;
    FinishCreation("Creating OpenGLES1.x graphics device\n", kGfxRendererOpenGLES);
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    delete m_DynamicVBO;
    ResetRenderTargetsGLES11();
    if (m_RenderTextureFramebuffer != 0 && gGL11.DeleteFramebuffersOES != nullptr)
        gGL11.DeleteFramebuffersOES(1, &m_RenderTextureFramebuffer);
}

void GfxDeviceGLES::InvalidateState()
{
    m_FogParams.mode = kFogUnknown;
    for (float& c : m_FogParams.color)
        c = -1.0f;
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;
    ResetES11State();
    gGL11.Fogf(GL_FOG_DENSITY, 0.0f);
    gGL11.Disable(GL_FOG);
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

void GfxDeviceGLES::ResetES11State()
{
    ResetSharedState();
    m_Lighting = -1;
    for (float& c : m_Color)
        c = -1.0f;
    // Unlike the ES 2.0 device, the current state objects are forgotten too.
    m_CurrBlendState = nullptr;
    m_CurrAlphaRef = -1.0f;
    m_CurrDepthState = nullptr;
    m_CurrStencilState = nullptr;
    m_CurrRasterState = nullptr;

    for (int unit = 0; unit < UnitCount(); ++unit)
    {
        gGL11.ActiveTexture(GLenum(GL_TEXTURE0 + unit));
        gGL11.Disable(GL_TEXTURE_2D);
    }
    for (TextureUnit& unit : m_Textures)
        unit.Reset();
    gGL11.ActiveTexture(GL_TEXTURE0);
    for (int i = 0; i < kMaxLights; ++i)
    {
        gGL11.Disable(GLenum(GL_LIGHT0 + i));
        m_Lights[i].enabled = -1;
        m_Lights[i].quadAtten = -1.0f;
        m_Lights[i].spotAngle = -1000.0f;
    }
    gGL11.Disable(GL_LIGHTING);
    gGL11.Hint(GL_FOG_HINT, GL_NICEST);
    gGL11.LightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
    ApplyBackfaceMode();

    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    m_CurrentStages.clear();
    m_CurrentSheet = nullptr;
    m_HasCurrentStages = false;

    std::memcpy(m_ViewMatrix, kIdentity, sizeof(kIdentity));
    m_ImmediateVertices.clear();
    DisableAllClientArrays();
}

bool GfxDeviceGLES::ActiveTargetHoldsColor() const
{
    return ActiveTargetHoldsColorGLES11();
}

void GfxDeviceGLES::CaptureScreenFramebuffer()
{
    GetDefaultFramebufferGLES11();
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (state == m_CurrBlendState && alphaRef == m_CurrAlphaRef)
        return;
    m_CurrBlendState = state;
    m_CurrAlphaRef = alphaRef;
    if (state == nullptr)
        return;
    const GfxBlendState& desc = state->sourceState;

    const int mask = ActiveTargetHoldsColor() ? int(desc.renderTargetWriteMask & 15) : 0;
    if (mask != m_ColorWriteMask)
    {
        gGL11.ColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        m_ColorWriteMask = mask;
    }

    const GLenum src = TableAt(kSrcBlendGL, kBlendCount, int(desc.srcBlend), kNoFactor);
    const GLenum dst = TableAt(kDstBlendGL, kBlendCount, int(desc.dstBlend), kNoFactor);
    bool blend = !(desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero && desc.srcBlendAlpha == kBlendOne &&
                   desc.dstBlendAlpha == kBlendZero);
    if (src == kNoFactor || dst == kNoFactor)
    {
        WarningString(dst == kNoFactor ? "Blend mode not supported by OpenGLES! Check destination factor"
                               : "Blend mode not supported by OpenGLES! Check source factor");
        blend = false;
    }
    if (!blend)
    {
        if (m_Blending != 0)
        {
            gGL11.Disable(GL_BLEND);
            m_Blending = 0;
        }
    }
    else
    {
        // The alpha factors are cached, not sent: ES 1.1 blends alpha with the colour factors.
        const int srcA = int(TableAt(kSrcBlendGL, kBlendCount, int(desc.srcBlendAlpha), kNoFactor));
        const int dstA = int(TableAt(kDstBlendGL, kBlendCount, int(desc.dstBlendAlpha), kNoFactor));
        if (int(src) != m_SrcBlend || int(dst) != m_DstBlend || srcA != m_SrcBlendAlpha || dstA != m_DstBlendAlpha)
        {
            gGL11.BlendFunc(src, dst);
            m_SrcBlend = int(src), m_DstBlend = int(dst), m_SrcBlendAlpha = srcA, m_DstBlendAlpha = dstA;
        }
        if (m_Blending != 1)
        {
            gGL11.Enable(GL_BLEND);
            m_Blending = 1;
        }
    }

    int alphaFunc = int(desc.alphaTest);
    if (gGraphicsCaps.es1IsPowerVR && alphaFunc == kFuncGreater && alphaRef <= 0.01f)
        alphaFunc = kFuncDisabled;
    if (alphaFunc != m_AlphaFunc || alphaRef != m_AlphaValue)
    {
        if (alphaFunc != kFuncDisabled)
        {
            gGL11.AlphaFunc(TableAt(kCompareFuncGL, kFuncCount, alphaFunc, GLenum(GL_ALWAYS)), alphaRef);
            gGL11.Enable(GL_ALPHA_TEST);
        }
        else
            gGL11.Disable(GL_ALPHA_TEST);
        m_AlphaFunc = alphaFunc;
        m_AlphaValue = alphaRef;
    }
}

void GfxDeviceGLES::ApplyBackfaceMode()
{
    gGL11.FrontFace(m_WorldBackface == m_UserBackface ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetNormalizationBackface(GfxNormalizationMode mode, bool backface)
{
    if (int(mode) != m_Normalization)
    {
        if (mode == kNormalizationScale)
        {
            gGL11.Disable(GL_NORMALIZE);
            gGL11.Enable(GL_RESCALE_NORMAL);
        }
        else if (mode == kNormalizationFull)
        {
            gGL11.Enable(GL_NORMALIZE);
            gGL11.Disable(GL_RESCALE_NORMAL);
        }
        else
        {
            gGL11.Disable(GL_NORMALIZE);
            gGL11.Disable(GL_RESCALE_NORMAL);
        }
        m_Normalization = int(mode);
    }
    if (m_WorldBackface == backface)
        return;
    m_WorldBackface = backface;
    ApplyBackfaceMode();
}

void GfxDeviceGLES::SetWorldMatrix(const float matrix[16])
{
    CopyMatrix(matrix, m_WorldMatrix);
    float worldView[16];
    MultiplyMatrix4x4Kernel(m_ViewMatrix, m_WorldMatrix, worldView);
    gGL11.LoadMatrixf(worldView);
}

void GfxDeviceGLES::SetViewMatrix(const float matrix[16])
{
    gGL11.MatrixMode(GL_MODELVIEW);
    gGL11.LoadMatrixf(matrix);
    CopyMatrix(kIdentity, m_WorldMatrix);
    CopyMatrix(matrix, m_ViewMatrix);
    CopyMatrix(matrix, m_BuiltinParamValues.matrices[kBuiltinMatrixView]);
    MultiplyMatrix4x4Kernel(m_ProjectionMatrix, m_ViewMatrix, m_BuiltinParamValues.matrices[kBuiltinMatrixViewProj]);
}

void GfxDeviceGLES::SetProjectionMatrix(const float matrix[16])
{
    CopyMatrix(matrix, m_ProjectionMatrix);
    CopyMatrix(matrix, m_BuiltinParamValues.matrices[kBuiltinMatrixProj]);
    MultiplyMatrix4x4Kernel(m_ProjectionMatrix, m_ViewMatrix, m_BuiltinParamValues.matrices[kBuiltinMatrixViewProj]);
    gGL11.MatrixMode(GL_PROJECTION);
    gGL11.LoadMatrixf(matrix);
    gGL11.MatrixMode(GL_MODELVIEW);
}

void GfxDeviceGLES::GetWorldViewMatrix(float outMatrix[16])
{
    gGL11.GetFloatv(GL_MODELVIEW_MATRIX, outMatrix);
}

void GfxDeviceGLES::SetFFLighting(bool on, bool, GfxColorMaterialMode colorMaterial)
{
    const int lighting = on ? 1 : 0;
    if (lighting != m_Lighting)
    {
        if (on)
            gGL11.Enable(GL_LIGHTING);
        else
            gGL11.Disable(GL_LIGHTING);
        m_Lighting = lighting;
    }
    if (int(colorMaterial) != m_ColorMaterial)
    {
        if (colorMaterial != kColorMatDisabled)
        {
            if (colorMaterial != kColorMatAmbientAndDiffuse)
                WarningString("Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!");
            gGL11.Enable(GL_COLOR_MATERIAL);
        }
        else
        {
            gGL11.Disable(GL_COLOR_MATERIAL);
            for (int i = 0; i < 4; ++i)
                m_MatAmbient[i] = m_MatDiffuse[i] = -1.0f;
        }
        m_ColorMaterial = int(colorMaterial);
    }
}

void GfxDeviceGLES::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                const float emissive[4], float shininess)
{
    auto send = [](float* cache, const float* value, float alpha, GLenum pname) {
        const float c[4] = {value[0], value[1], value[2], alpha};
        if (std::memcmp(cache, c, sizeof(c)) == 0)
            return;
        gGL11.Materialfv(GL_FRONT_AND_BACK, pname, c);
        std::memcpy(cache, c, sizeof(c));
    };
    send(m_MatAmbient, ambient, 1.0f, GL_AMBIENT);
    send(m_MatDiffuse, diffuse, diffuse[3], GL_DIFFUSE);
    send(m_MatSpecular, specular, 1.0f, GL_SPECULAR);
    send(m_MatEmissive, emissive, 1.0f, GL_EMISSION);
    const float shine = shininess < 0.0f ? 0.0f : std::min(shininess, 1.0f) * 128.0f;
    if (shine != m_MatShininess)
    {
        gGL11.Materialf(GL_FRONT_AND_BACK, GL_SHININESS, shine);
        m_MatShininess = shine;
    }
    // The colours the vertex colour overrides are unknown afterwards.
    if (m_ColorMaterial == kColorMatDisabled || m_ColorMaterial == kColorMatAmbientAndDiffuse)
        for (int i = 0; i < 4; ++i)
            m_MatAmbient[i] = m_MatDiffuse[i] = -1.0f;
    else if (m_ColorMaterial == kColorMatEmission)
        for (float& c : m_MatEmissive)
            c = -1.0f;
}

void GfxDeviceGLES::SetColor(const float color[4])
{
    if (std::memcmp(m_Color, color, sizeof(m_Color)) != 0)
    {
        gGL11.Color4f(color[0], color[1], color[2], color[3]);
        std::memcpy(m_Color, color, sizeof(m_Color));
    }
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES::SetAmbient(const float ambient[4])
{
    if (std::memcmp(m_GlobalAmbient, ambient, sizeof(m_GlobalAmbient)) == 0)
        return;
    gGL11.LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    std::memcpy(m_GlobalAmbient, ambient, sizeof(m_GlobalAmbient));
}

void GfxDeviceGLES::DisableLights(int startLight)
{
    const float black[4] = {0, 0, 0, 0};
    const int end = std::min(gGraphicsCaps.maxLights, int(kMaxLights));
    for (int i = std::max(startLight, 0); i < end; ++i)
    {
        if (m_Lights[i].enabled == 0)
            continue;
        gGL11.Lightfv(GLenum(GL_LIGHT0 + i), GL_DIFFUSE, black);
        gGL11.Disable(GLenum(GL_LIGHT0 + i));
        m_Lights[i].enabled = 0;
    }
}

void GfxDeviceGLES::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light >= kMaxLights)
        return;
    const GLenum id = GLenum(GL_LIGHT0 + light);
    LightRecord& record = m_Lights[light];
    if (record.enabled != 1)
    {
        gGL11.Enable(id);
        record.enabled = 1;
    }
    // Positions are sent every time: GL transforms them by the model-view matrix of the call.
    if (data.position[3] == 0.0f)
    {
        const float direction[4] = {-data.position[0], -data.position[1], -data.position[2], 0.0f};
        gGL11.Lightfv(id, GL_POSITION, direction);
    }
    else
        gGL11.Lightfv(id, GL_POSITION, data.position);
    if (data.spotAngle != -1.0f)
        gGL11.Lightfv(id, GL_SPOT_DIRECTION, data.spotDirection);
    const float black[4] = {0, 0, 0, 0};
    gGL11.Lightfv(id, GL_DIFFUSE, data.color);
    gGL11.Lightfv(id, GL_SPECULAR, data.color);
    gGL11.Lightfv(id, GL_AMBIENT, black);
    if (data.quadAtten != record.quadAtten)
    {
        gGL11.Lightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
        gGL11.Lightf(id, GL_QUADRATIC_ATTENUATION, data.quadAtten);
        record.quadAtten = data.quadAtten;
    }
    if (data.spotAngle != record.spotAngle)
    {
        if (data.spotAngle == -1.0f)
            gGL11.Lightf(id, GL_SPOT_CUTOFF, 180.0f);
        else
        {
            gGL11.Lightf(id, GL_SPOT_CUTOFF, data.spotAngle * 0.5f);
            gGL11.Lightf(id, GL_SPOT_EXPONENT, 18.0f - 0.1f * data.spotAngle);
        }
        record.spotAngle = data.spotAngle;
    }
}

void GfxDeviceGLES::EnableFog(const GfxFogParams& fog)
{
    if (fog.mode != m_FogParams.mode)
    {
        const GLint mode = fog.mode == kFogExp ? GL_EXP : (fog.mode == kFogExp2 ? GL_EXP2 : GL_LINEAR);
        gGL11.Fogx(GL_FOG_MODE, mode);
        gGL11.Enable(GL_FOG);
        m_FogParams.mode = fog.mode;
    }
    if (fog.start != m_FogParams.start)
    {
        gGL11.Fogf(GL_FOG_START, fog.start);
        m_FogParams.start = fog.start;
    }
    if (fog.end != m_FogParams.end)
    {
        gGL11.Fogf(GL_FOG_END, fog.end);
        m_FogParams.end = fog.end;
    }
    if (fog.density != m_FogParams.density)
    {
        gGL11.Fogf(GL_FOG_DENSITY, fog.density);
        m_FogParams.density = fog.density;
    }
    if (std::memcmp(fog.color, m_FogParams.color, sizeof(fog.color)) != 0)
    {
        gGL11.Fogfv(GL_FOG_COLOR, fog.color);
        std::memcpy(m_FogParams.color, fog.color, sizeof(fog.color));
    }
}

void GfxDeviceGLES::DisableFog()
{
    if (m_FogParams.mode == kFogDisabled)
        return;
    gGL11.Fogf(GL_FOG_DENSITY, 0.0f);
    gGL11.Disable(GL_FOG);
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

void GfxDeviceGLES::ActivateTextureUnit(int unit)
{
    if (m_ActiveTextureUnit == unit)
        return;
    gGL11.ActiveTexture(GLenum(GL_TEXTURE0 + unit));
    m_ActiveTextureUnit = unit;
}

void GfxDeviceGLES::UpdateTexGenMasks(int unit)
{
    const uint32_t bit = 1u << unit;
    const TextureUnit& state = m_Textures[unit];
    if (state.enabled && state.posForTexGen)
        m_PositionTexGenMask |= bit;
    else
        m_PositionTexGenMask &= ~bit;
    if (state.enabled && state.nrmForTexGen)
        m_NormalTexGenMask |= bit;
    else
        m_NormalTexGenMask &= ~bit;
}

void GfxDeviceGLES::SetTexture(GpuProgramType, int unit, int, int textureID, TextureDimension, float mipBias)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    const GLuint name = GetNativeTexture(textureID);
    if (name == 0)
        return;
    ActivateTextureUnit(unit);
    TextureUnit& state = m_Textures[unit];
    if (state.enabled && state.texID == int(name))
        return;
    // Every texture is bound as 2D: the device has no other target.
    gGL11.Enable(GL_TEXTURE_2D);
    gGL11.BindTexture(GL_TEXTURE_2D, name);
    state.enabled = true;
    state.texID = int(name);
    UpdateTexGenMasks(unit);
    if (gGraphicsCaps.hasMipLevelBias && mipBias != state.mipBias && !std::isinf(mipBias))
    {
        gGL11.TexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, mipBias);
        state.mipBias = mipBias;
    }
}

void GfxDeviceGLES::SetTextureParams(int textureID, TextureDimension, FilterMode filter, TextureWrapMode wrap,
                                     int anisoLevel, bool hasMipMap, float)
{
    if (GetNativeTexture(textureID) == 0)
    {
        GLuint name = 0;
        gGL11.GenTextures(1, &name);
        RegisterNativeTexture(textureID, name);
    }
    SetTexture(kShaderFragment, 0, 0, textureID, kTexDim2D, std::numeric_limits<float>::infinity());
    if (gGraphicsCaps.hasAnisoFilter)
        gGL11.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                            float(std::max(1, std::min(anisoLevel, gGraphicsCaps.maxAnisoLevel))));
    const GLint wrapGL = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    gGL11.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapGL);
    gGL11.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapGL);
    if (!hasMipMap && filter == kTexFilterTrilinear)
        filter = kTexFilterBilinear;
    const GLint mag = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    if (hasMipMap)
        min = filter == kTexFilterNearest ? GL_NEAREST_MIPMAP_NEAREST
                                          : (filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    gGL11.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    gGL11.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

void GfxDeviceGLES::SetTextureTransform(int unit, TextureDimension, GfxTexGenMode texGen, bool identity,
                                        const float matrix[16])
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    TextureUnit& state = m_Textures[unit];
    state.posForTexGen = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    state.nrmForTexGen = texGen == kTexGenSphereMap;
    state.texGen = texGen;
    CopyMatrix(identity || matrix == nullptr ? kIdentity : matrix, state.matrix);
    state.identityMatrix = identity || matrix == nullptr;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES::ApplyCombiner(int unit, int word, bool alpha)
{
    TextureUnit& state = m_Textures[unit];
    int& cached = alpha ? state.combAlpha : state.combColor;
    if (cached == word)
        return;
    const uint32_t w = uint32_t(word);
    const int b = int(w & 0xFF);
    int op = int((w >> 8) & 0xFF);
    const int a = int((w >> 16) & 0xFF);
    const float scale = float((w >> 24) & 0xFF);

    static const GLenum kSourceRGB[3] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
    static const GLenum kOperandRGB[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    static const GLenum kSourceAlpha[3] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
    static const GLenum kOperandAlpha[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    const GLenum* sources = alpha ? kSourceAlpha : kSourceRGB;
    const GLenum* operands = alpha ? kOperandAlpha : kOperandRGB;
    auto operand = [alpha](int source) -> GLenum {
        const bool oneMinus = (source & 8) != 0;
        if (alpha || (source & 4))
            return oneMinus ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
        return oneMinus ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    };

    if (!alpha)
        gGL11.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    if (op & 0x80)
    {
        gGL11.TexEnvi(GL_TEXTURE_ENV, combine, GL_INTERPOLATE);
        gGL11.TexEnvi(GL_TEXTURE_ENV, sources[2], GLint(kCombineSourceGL[op & 3]));
        gGL11.TexEnvi(GL_TEXTURE_ENV, operands[2], (op & 8) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA);
    }
    else
    {
        if (alpha && op == 6)
            op = 0;
        gGL11.TexEnvi(GL_TEXTURE_ENV, combine, GLint(kCombineOpGL[op & 7]));
    }
    gGL11.TexEnvi(GL_TEXTURE_ENV, sources[0], GLint(kCombineSourceGL[a & 3]));
    gGL11.TexEnvi(GL_TEXTURE_ENV, operands[0], GLint(operand(a)));
    gGL11.TexEnvi(GL_TEXTURE_ENV, sources[1], GLint(kCombineSourceGL[b & 3]));
    gGL11.TexEnvi(GL_TEXTURE_ENV, operands[1], GLint(operand(b)));
    gGL11.TexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
    cached = word;
}

void GfxDeviceGLES::SetTextureCombiners(int count, const GfxTextureStage* stages, const Glazework::PropertySheet* sheet)
{
    count = std::max(count, 0);
    if (IsTextureStateReuseAllowed() && m_HasCurrentStages && sheet == m_CurrentSheet &&
        size_t(count) == m_CurrentStages.size() &&
        (count == 0 || std::memcmp(stages, m_CurrentStages.data(), sizeof(GfxTextureStage) * size_t(count)) == 0))
        return;
    m_CurrentStages.assign(stages, stages + count);
    m_CurrentSheet = sheet;
    m_HasCurrentStages = true;

    ShaderPropertySource& source = GetShaderPropertySource();
    const int units = UnitCount();
    for (int i = 0; i < units; ++i)
    {
        if (i >= count)
        {
            for (int j = i; j < units; ++j)
            {
                TextureUnit& unit = m_Textures[j];
                if (!unit.enabled)
                    continue;
                ActivateTextureUnit(j);
                gGL11.Disable(GL_TEXTURE_2D);
                unit.enabled = false;
                UpdateTexGenMasks(j);
            }
            break;
        }
        TexEnvData data;
        source.PrepareTexEnv(sheet, stages[i].textureName, kTexDimAny, data);
        ApplyTexEnvData(i, i, data);
        ActivateTextureUnit(i);
        gGL11.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, stages[i].constantColor);
        ApplyCombiner(i, stages[i].colorCombiner, false);
        ApplyCombiner(i, stages[i].alphaCombiner, true);
    }
    ActivateTextureUnit(0);
}

void GfxDeviceGLES::BeforeDrawCall(bool)
{
    bool matrixModeChanged = false;
    auto textureMode = [&]() {
        gGL11.MatrixMode(GL_TEXTURE);
        matrixModeChanged = true;
    };
    for (int i = 0; i < UnitCount(); ++i)
    {
        TextureUnit& unit = m_Textures[i];
        if (!unit.enabled)
            continue;
        const int mode = unit.texGen < 0 ? kTexGenDisabled : unit.texGen;
        if (mode == kTexGenDisabled || mode == kTexGenObject)
        {
            if (unit.identityMatrix && unit.identityLoaded)
                continue;
            ActivateTextureUnit(i);
            textureMode();
            if (unit.identityMatrix)
                gGL11.LoadIdentity();
            else
                gGL11.LoadMatrixf(unit.matrix);
            unit.identityLoaded = unit.identityMatrix;
            continue;
        }
        ActivateTextureUnit(i);
        textureMode();
        float worldView[16];
        MultiplyMatrix4x4Kernel(m_ViewMatrix, m_WorldMatrix, worldView);
        if (mode == kTexGenEyeLinear)
        {
            float m[16];
            MultiplyMatrix4x4Kernel(unit.matrix, worldView, m);
            gGL11.LoadMatrixf(m);
        }
        else if (mode == kTexGenSphereMap)
        {
            const float len =
                std::sqrt(worldView[0] * worldView[0] + worldView[1] * worldView[1] + worldView[2] * worldView[2]);
            const float k = len != 0.0f ? 0.5f / len : 0.5f;
            const float t[16] = {k, 0, 0, 0, 0, k, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 1};
            float tm[16], m[16];
            MultiplyMatrix4x4Kernel(t, worldView, tm);
            MultiplyMatrix4x4Kernel(unit.matrix, tm, m);
            gGL11.LoadMatrixf(m);
        }
        else
        {
            gGL11.LoadIdentity();
            WarningString("TexGen cube modes are not supported by OpenGLES!");
        }
        unit.identityLoaded = false;
    }
    if (matrixModeChanged)
        gGL11.MatrixMode(GL_MODELVIEW);
}

void GfxDeviceGLES::SetShaders(GpuProgram* vertexProgram, const Glazework::PropertySheet*)
{
    if (vertexProgram != nullptr)
        ErrorString("Shaders are not supported by OpenGLES!");
}

bool GfxDeviceGLES::IsPositionRequiredForTexGen(int unit) const
{
    if (unit < 0 || unit >= kMaxTextureUnits || !m_Textures[unit].enabled)
        return false;
    return m_Textures[unit].texGen == kTexGenObject || m_Textures[unit].texGen == kTexGenEyeLinear;
}

bool GfxDeviceGLES::IsNormalRequiredForTexGen(int unit) const
{
    if (unit < 0 || unit >= kMaxTextureUnits || !m_Textures[unit].enabled)
        return false;
    return m_Textures[unit].texGen == kTexGenSphereMap;
}

VBO* GfxDeviceGLES::CreateVBO()
{
    GLESVBO* vbo = new GLESVBO();
    RegisterVBO(vbo);
    return vbo;
}

DynamicVBO& GfxDeviceGLES::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = new DynamicGLESVBO();
    return *m_DynamicVBO;
}

GLuint GfxDeviceGLES::GetRenderTextureFramebuffer()
{
    if (m_RenderTextureFramebuffer == 0 && gGraphicsCaps.hasRenderToTexture)
        gGL11.GenFramebuffersOES(1, &m_RenderTextureFramebuffer);
    return m_RenderTextureFramebuffer;
}

RenderSurfaceHandle GfxDeviceGLES::CreateRenderColorSurface(int textureID, int width, int height, int,
                                                            TextureDimension dim, int format, uint32_t flags)
{
    return CreateRenderColorSurfaceGLES11(*this, textureID, width, height, int(dim), format, flags);
}

RenderSurfaceHandle GfxDeviceGLES::CreateRenderDepthSurface(int textureID, int width, int height, int,
                                                            int depthFormat, uint32_t)
{
    return CreateRenderDepthSurfaceGLES11(*this, textureID, width, height, depthFormat);
}

void GfxDeviceGLES::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    DestroyRenderSurfaceGLES11(*this, surface);
    InvalidateState();
}

void GfxDeviceGLES::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int,
                                     int face)
{
    if (SetRenderTargetsGLES11(*this, count > 0 && colors != nullptr ? colors[0] : nullptr, depth, face,
                               GetRenderTextureFramebuffer()))
        m_CurrBlendState = nullptr;
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    return index == 0 ? GetActiveColorSurfaceGLES11() : nullptr;
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    return GetActiveDepthSurfaceGLES11();
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                          int height)
{
    GrabIntoRenderTextureGLES11(*this, color, depth, x, y, width, height, GetRenderTextureFramebuffer());
}

void GfxDeviceGLES::DeleteTexture(int textureID)
{
    const GLuint name = GetNativeTexture(textureID);
    if (name == 0)
        return;
    UnregisterAllocation(reinterpret_cast<const void*>(intptr_t(textureID)));
    gGL11.DeleteTextures(1, &name);
    for (int i = 0; i < kMaxTextureUnits; ++i)
        if (m_Textures[i].texID == int(name))
        {
            m_Textures[i].Reset();
            UpdateTexGenMasks(i);
        }
    UnregisterNativeTexture(textureID);
}

void GfxDeviceGLES::UploadTextureCube(int, const uint8_t*, int, int, int, int, int)
{
    ErrorString("Cube textures are not supported by OpenGLES!");
}

void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
}

void GfxDeviceGLES::ImmediateBegin(GfxPrimitiveType type)
{
    m_ImmediateMode = type;
    m_ImmediateVertices.clear();
}

void GfxDeviceGLES::ImmediateVertex(float x, float y, float z)
{
    const size_t count = m_ImmediateVertices.size();
    // Batches are cut at a primitive boundary, so quads stay within the 256-quad table.
    if (count > size_t(kImmediateBatchVertices) &&
        count % (m_ImmediateMode == kPrimitiveTriangles ? 3 : 4) == 0)
    {
        const GfxPrimitiveType mode = m_ImmediateMode;
        ImmediateEnd();
        ImmediateBegin(mode);
    }
    m_CurrentImmediateVertex.vertex[0] = x;
    m_CurrentImmediateVertex.vertex[1] = y;
    m_CurrentImmediateVertex.vertex[2] = z;
    m_ImmediateVertices.push_back(m_CurrentImmediateVertex);
}

void GfxDeviceGLES::ImmediateTexCoordAll(float x, float y, float)
{
    for (auto& t : m_CurrentImmediateVertex.texCoords)
        t[0] = x, t[1] = y;
}

void GfxDeviceGLES::ImmediateTexCoord(int unit, float x, float y, float)
{
    if (unit < 0 || unit >= 8)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    m_CurrentImmediateVertex.texCoords[unit][0] = x;
    m_CurrentImmediateVertex.texCoords[unit][1] = y;
}

void GfxDeviceGLES::ImmediateEnd()
{
    const int n = int(m_ImmediateVertices.size());
    if (n == 0)
        return;
    if (gGraphicsCaps.es1HasVertexArrayObjects)
        gGL11.BindVertexArrayOES(0);
    gGL11.BindBuffer(GL_ARRAY_BUFFER, 0);
    const GLsizei stride = sizeof(ImmediateVertexData);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(m_ImmediateVertices.data());
    const uint32_t enabled = GetEnabledClientArrayMask();
    auto enable = [enabled](int target, GLenum array) {
        if (!(enabled & (1u << target)))
            gGL11.EnableClientState(array);
    };
    enable(kVertexTargetVertex, GL_VERTEX_ARRAY);
    gGL11.VertexPointer(3, GL_FLOAT, stride, base);
    enable(kVertexTargetNormal, GL_NORMAL_ARRAY);
    gGL11.NormalPointer(GL_FLOAT, stride, base + 12);
    enable(kVertexTargetColor, GL_COLOR_ARRAY);
    gGL11.ColorPointer(4, GL_UNSIGNED_BYTE, stride, base + 24);
    for (int unit = 0; unit < UnitCount(); ++unit)
    {
        gGL11.ClientActiveTexture(GLenum(GL_TEXTURE0 + unit));
        enable(kVertexTargetTexCoord0 + unit, GL_TEXTURE_COORD_ARRAY);
        gGL11.TexCoordPointer(2, GL_FLOAT, stride, base + 28 + 8 * unit);
    }
    BeforeDrawCall(true);
    int primitives = 0;
    bool drawn = true;
    switch (m_ImmediateMode)
    {
    case kPrimitiveTriangles:
        gGL11.DrawArrays(GL_TRIANGLES, 0, n);
        primitives = n / 3;
        break;
    case kPrimitiveTriangleStripDeprecated:
        gGL11.DrawArrays(GL_TRIANGLE_STRIP, 0, n);
        primitives = n - 2;
        break;
    case kPrimitiveQuads:
        gGL11.DrawElements(GL_TRIANGLES, (n / 2) * 3, GL_UNSIGNED_SHORT, m_QuadIndices);
        primitives = n / 2;
        break;
    case kPrimitiveLines:
        gGL11.DrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    default:
        drawn = false;
        break;
    }
    if (drawn)
    {
        m_Stats.AddDrawCall(primitives, n, 0);
        m_Stats.batchedTriangles += primitives;
        ++m_ImmediateBatches;
    }
    DisableAllClientArrays();
    m_ImmediateVertices.clear();
}

void GfxDeviceGLES::ReloadResources()
{
    RecreateAllVBOs();
    ReloadDependentResources(kReloadTextures | kReloadShaders | kReloadRenderTextures);
    m_RenderTextureFramebuffer = 0;
    InvalidateState();
}

int GfxDeviceGLES::GetDefaultRTFormat() const
{
    const int format = GetDefaultFramebufferColorFormatGLES11();
    return gGraphicsCaps.supportsRenderTextureFormat[format] ? format : 0;
}

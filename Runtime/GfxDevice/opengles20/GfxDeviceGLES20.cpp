/*
 * Carries out the graphics device's operations on OpenGL ES 2.0, remembering what was last sent so
 * that repeated state costs no GL call. Creation fills the capabilities and the function table
 * first, because the constructor and many setters depend on them. Setters either call GL at once
 * or store values, matrices and dirty bits for a later draw; immediate-mode vertices are collected
 * and sent through the dynamic buffer by ImmediateEnd. Render target work is handed to the render
 * surface functions. When GL state may have changed outside the setters, InvalidateState resets
 * the remembered values so that later calls reach GL again.
 */
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Runtime/GfxDevice/opengles20/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/opengles20/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles20/GfxCapsGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfaceGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_ALPHA_TEST_QCOM
#define GL_ALPHA_TEST_QCOM 0x0BC0
#endif

namespace
{
    const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // The tables are indexed directly by the engine's enumerations, so the order of the entries
    // must follow the enumerators. Reordering either side changes the GL state without any compile
    // error.
    const GLenum kCompareFuncGL[kFuncCount] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                               GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    const GLenum kBlendModeGL[kBlendCount] = {
        GL_ZERO,      GL_ONE,           GL_DST_COLOR,           GL_SRC_COLOR,
        GL_ONE_MINUS_DST_COLOR,         GL_SRC_ALPHA,           GL_ONE_MINUS_SRC_COLOR,
        GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
    const GLenum kBlendOpGL[kBlendOpCount] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT,
                                              GL_MAX_EXT};

    template<class T>
    T TableAt(const T* table, int count, int index, T fallback)
    {
        // An index outside the table, such as -1 or the count itself, gives the fallback instead
        // of reading past the array.
        return index >= 0 && index < count ? table[index] : fallback;
    }

    // The callback is shared by all devices in the process. While it is null, no framebuffer
    // counts as multisampled.
    GfxDeviceGLES20::MultisampledTargetQuery gMultisampledTargetQuery = nullptr;

    bool IsMultisampledDisplayTarget(GLuint framebuffer)
    {
        return gMultisampledTargetQuery != nullptr && gMultisampledTargetQuery(framebuffer);
    }

    // Stride 124: position, normal, colour bytes, eight texture coordinates of three floats.
    static_assert(sizeof(GfxDeviceGLES20::ImmediateVertexData) == 124, "immediate vertex layout");
}

void GfxDeviceGLES20::SetMultisampledTargetQuery(MultisampledTargetQuery query)
{
    gMultisampledTargetQuery = query;
}

void GfxDeviceGLES20::TextureUnitState::Invalidate()
{
    // Bound texture names are positive, so -1 cannot equal one and the next SetTexture will bind.
    // The -1 in texGen marks a unit with no mode yet, which SetTexture turns into the disabled
    // mode.
    texID = -1;
    dimension = kTexDimNone;
    combColor = combAlpha = -1;
    color[0] = color[1] = color[2] = color[3] = -1.0f;
    texGen = -1;
    std::memcpy(matrix, kIdentity, sizeof(matrix));
    identityMatrix = true;
    isProjected = false;
    posForTexGen = nrmForTexGen = false;
}

GfxDeviceGLES20* CreateGLES20GfxDevice(const GfxHostInfo& host)
{
    // The capabilities must come first: this call also loads gGL, and the constructor passes that
    // table's entry points to the base class.
    InitGLES20Caps(gGraphicsCaps, host);
    return new GfxDeviceGLES20();
}

GfxDeviceGLES20::GfxDeviceGLES20()
    : GfxDeviceGLESCore(GLESCoreEntryPointsOf(gGL), {true, kImmediateQuadCount}),
      m_ResolveDrawFramebuffer(0),
      m_ResolveReadFramebuffer(0),
      m_ImmediateElementBuffer(0),
      m_DynamicVBO(nullptr),
      m_DefaultFramebufferCaptured(false),
      m_DefaultFramebuffer(0)
{
    std::memset(&m_CurrentImmediateVertex, 0, sizeof(m_CurrentImmediateVertex));
    // The head pointer refers to a member of this same object, so a copied device would keep
    // pointing into the original.
    m_ImmediateHead = &m_CurrentImmediateVertex;
    // The address of the table slot is stored, not the function found in it, so a table loaded
    // again later is picked up without setting this anew.
    m_GL.StencilFuncSeparate = &gGL.StencilFuncSeparate;
    m_GL.StencilOpSeparate = &gGL.StencilOpSeparate;
    FinishCreation("Creating OpenGLES2.0 graphics device\n", kGfxRendererOpenGLES20);
}

// The deletions below issue GL calls, so the context has to be current when the device is
// destroyed.
GfxDeviceGLES20::~GfxDeviceGLES20()
{
    if (m_ImmediateElementBuffer != 0)
        gGL.DeleteBuffers(1, &m_ImmediateElementBuffer);
    DeleteFixedFunctionPrograms();
    delete m_DynamicVBO;
    ClearFBCacheGLES2();
    ResetRenderTargetsGLES2();
}

// Sets the remembered state to defaults or to impossible values, so the next setter finds a
// difference and calls GL. It also throws away collected immediate vertices, so it must not run
// between ImmediateBegin and ImmediateEnd.
void GfxDeviceGLES20::InvalidateState()
{
    m_RunProgram = nullptr;
    // The unknown mode differs from the disabled one, so a following DisableFog still records the
    // change.
    m_FogParams.mode = kFogUnknown;
    for (float& c : m_FogParams.color)
        c = -1.0f;
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;

    ResetSharedState();
    std::memcpy(m_WorldViewMatrix, kIdentity, sizeof(kIdentity));
    // Bit 1 stands for the world matrix, bit 2 for the view and bit 4 for the projection; 7 marks
    // all three as changed.
    m_MatrixDirty = 7;
    m_BlendOp = m_BlendOpAlpha = -1;
    // Clockwise is also what ApplyBackfaceMode picks when the two backface flags agree.
    gGL.FrontFace(GL_CW);
    m_Lighting = false;
    m_SeparateSpecular = false;
    for (float& c : m_FFColor)
        c = -1.0f;
    for (TextureUnitState& unit : m_Textures)
        unit.Invalidate();
    m_TextureUnitsInUse = 0;
    m_VertexLightCount = 0;
    for (int& type : m_LightTypes)
        type = kLightDirectional;
    m_VertexColorsPresent = true;
    m_CurrentProgram = -1;

    if (m_ImmediateElementBuffer != 0)
    {
        // The quad index buffer is dropped and its name zeroed; ImmediateEnd builds it again at
        // the next quad batch.
        gGL.DeleteBuffers(1, &m_ImmediateElementBuffer);
        m_ImmediateElementBuffer = 0;
    }
    m_ImmediateVertices.clear();

    ResetVertexAttributeState();
    // The function pointer may be null without the extension, so the flag has to be checked before
    // the call.
    if (gGraphicsCaps.hasVertexArrayObjects)
        gGL.BindVertexArrayOES(0);

    // The fixed-function constants restart from neutral values: white for the material range and
    // the colour, zero for the texture environment colours.
    for (int v = kBuiltinVectorFFMaterialFirst; v <= kBuiltinVectorFFMaterialLast; ++v)
        m_BuiltinParamValues.SetVector(v, 1, 1, 1, 1);
    for (int v = kBuiltinVectorFFAlphaRef; v <= kBuiltinVectorFFFogParams; ++v)
        m_BuiltinParamValues.SetVector(v, 0, 0, 0, 0);
    m_BuiltinParamValues.SetVector(kBuiltinVectorFFColor, 1, 1, 1, 1);
    for (int v = 0; v < 8; ++v)
        m_BuiltinParamValues.SetVector(kBuiltinVectorFFTexEnvColor0 + v, 0, 0, 0, 0);
}

bool GfxDeviceGLES20::ActiveTargetHoldsColor() const
{
    return ActiveTargetHoldsColorGLES2();
}

void GfxDeviceGLES20::CaptureScreenFramebuffer()
{
    CaptureDefaultFramebuffer();
}

GLuint GfxDeviceGLES20::CaptureDefaultFramebuffer()
{
    // The screen framebuffer is looked up once. The first call must therefore come while the
    // screen's framebuffer is bound, since whatever is bound then is used as the screen from then
    // on.
    if (m_DefaultFramebufferCaptured)
        return m_DefaultFramebuffer;
    GLint binding = 0;
    gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    SetDefaultFramebuffer(GLuint(binding));
    return m_DefaultFramebuffer;
}

// Makes the given framebuffer the screen target and records its depth format. GL reports depth
// bits for the bound framebuffer only, so it is bound for the query and the previous one is put
// back afterwards.
void GfxDeviceGLES20::SetDefaultFramebuffer(GLuint framebuffer)
{
    GLint previous = 0;
    gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (GLuint(previous) != framebuffer)
        gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint depthBits = 0;
    gGL.GetIntegerv(GL_DEPTH_BITS, &depthBits);
    // A failed query counts as no depth buffer, and reading the error also keeps it from surfacing
    // in a later check.
    if (gGL.GetError() != GL_NO_ERROR)
        depthBits = 0;
    // No bits gives no depth, 16 gives the 16-bit format, and any other count, 24 and 32 alike, is
    // recorded as the 24-bit format.
    m_FramebufferDepthFormat = depthBits == 0 ? kDepthFormatNone : (depthBits == 16 ? kDepthFormat16 : kDepthFormat24);
    m_DefaultFramebuffer = framebuffer;
    m_DefaultFramebufferCaptured = true;
    if (GLuint(previous) != framebuffer)
        gGL.BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

// Sends only the parts of the blend state that differ from the remembered ones: colour mask, blend
// factors, blend equation and alpha test, each with its own cache.
void GfxDeviceGLES20::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    // States are compared by address, so a state object must not be edited while it is current;
    // the change would go unnoticed.
    if (state == m_CurrBlendState && alphaRef == m_CurrAlphaRef)
        return;
    m_CurrBlendState = state;
    m_CurrAlphaRef = alphaRef;
    // A null state changes nothing in GL. It only forgets the current pointer, so the next real
    // state is processed in full.
    if (state == nullptr)
        return;
    const GfxBlendState& desc = state->sourceState;

    // One and zero for both colour and alpha just copy the source, so blending can be switched
    // off. The blend operation is not looked at in this case.
    const bool blendingOff = desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero &&
                             desc.srcBlendAlpha == kBlendOne && desc.dstBlendAlpha == kBlendZero;

    // A target without colour gets a zero mask whatever the state asks for. The mask thus depends
    // on the target as well as the state, which is why SetRenderTargets clears the current state.
    int mask = ActiveTargetHoldsColor() ? int(desc.renderTargetWriteMask & 15) : 0;
    // Some devices need the full mask when blending into a multisampled display target. Only
    // partial masks are widened, for example 14 to 15; a mask of 0 stays 0 so that colour remains
    // untouched. The framebuffer is queried only after the cheaper checks pass.
    if (mask != 0 && mask != 15 && gGraphicsCaps.needsFullColorMaskWithBlend && !blendingOff)
    {
        GLint framebuffer = 0;
        gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        if (IsMultisampledDisplayTarget(GLuint(framebuffer)))
            mask = 15;
    }
    if (mask != m_ColorWriteMask)
    {
        // Red is the highest bit and alpha the lowest, so a mask of 14 writes red, green and blue
        // but not alpha.
        gGL.ColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        m_ColorWriteMask = mask;
    }

    if (blendingOff)
    {
        // The test is against 0 and not against 1, so an unknown value in the cache also leads to
        // the GL call.
        if (m_Blending != 0)
        {
            gGL.Disable(GL_BLEND);
            m_Blending = 0;
        }
    }
    else
    {
        const int src = int(TableAt(kBlendModeGL, kBlendCount, int(desc.srcBlend), GLenum(GL_ONE)));
        const int dst = int(TableAt(kBlendModeGL, kBlendCount, int(desc.dstBlend), GLenum(GL_ZERO)));
        const int srcA = int(TableAt(kBlendModeGL, kBlendCount, int(desc.srcBlendAlpha), GLenum(GL_ONE)));
        const int dstA = int(TableAt(kBlendModeGL, kBlendCount, int(desc.dstBlendAlpha), GLenum(GL_ZERO)));
        // Factors stay cached while blending is off, because GL keeps them too; switching back to
        // the same factors needs only the enable.
        if (src != m_SrcBlend || dst != m_DstBlend || srcA != m_SrcBlendAlpha || dstA != m_DstBlendAlpha)
        {
            gGL.BlendFuncSeparate(GLenum(src), GLenum(dst), GLenum(srcA), GLenum(dstA));
            m_SrcBlend = src, m_DstBlend = dst, m_SrcBlendAlpha = srcA, m_DstBlendAlpha = dstA;
        }
        const int op = int(desc.blendOp), opA = int(desc.blendOpAlpha);
        if (op != m_BlendOp || opA != m_BlendOpAlpha)
        {
            const bool minMax = op == kBlendOpMin || op == kBlendOpMax || opA == kBlendOpMin || opA == kBlendOpMax;
            // Without min and max support the call is skipped and the cache left alone, so it
            // still names the equation GL really has, and the next supported one is compared
            // against that.
            if (!minMax || gGraphicsCaps.hasBlendMinMax)
            {
                gGL.BlendEquationSeparate(TableAt(kBlendOpGL, kBlendOpCount, op, GLenum(GL_FUNC_ADD)),
                                          TableAt(kBlendOpGL, kBlendOpCount, opA, GLenum(GL_FUNC_ADD)));
                m_BlendOp = op;
                m_BlendOpAlpha = opA;
            }
        }
        if (m_Blending != 1)
        {
            gGL.Enable(GL_BLEND);
            m_Blending = 1;
        }
    }

    int alphaFunc = int(desc.alphaTest);
    // A greater-than test against a tiny reference rejects hardly any pixels, yet a discard can
    // cost a tile-based GPU its early depth rejection. A reference of 0.005 drops the test, while
    // 0.5 keeps it.
    if (gGraphicsCaps.dropsTrivialAlphaTest && alphaFunc == kFuncGreater && alphaRef <= 0.01f)
        alphaFunc = kFuncDisabled;
    // Core ES 2.0 has no fixed alpha test, so GL is called only with the extension. The function
    // and reference are recorded below in either case.
    if (gGraphicsCaps.hasQcomAlphaTest && (alphaFunc != m_AlphaFunc || alphaRef != m_AlphaValue))
    {
        if (alphaFunc == kFuncDisabled)
            gGL.Disable(GL_ALPHA_TEST_QCOM);
        else
        {
            gGL.AlphaFuncQCOM(TableAt(kCompareFuncGL, kFuncCount, alphaFunc, GLenum(GL_ALWAYS)), alphaRef);
            gGL.Enable(GL_ALPHA_TEST_QCOM);
        }
    }
    m_AlphaFunc = alphaFunc;
    m_AlphaValue = alphaRef;
    m_BuiltinParamValues.SetVector(kBuiltinVectorFFAlphaRef, alphaRef, 0, 0, 0);
}

void GfxDeviceGLES20::ApplyBackfaceMode()
{
    // A flip from the world matrix and a flip asked for by the user cancel each other, so equal
    // flags give clockwise and differing flags counter-clockwise.
    gGL.FrontFace(m_WorldBackface == m_UserBackface ? GL_CW : GL_CCW);
}

void GfxDeviceGLES20::SetNormalizationBackface(GfxNormalizationMode mode, bool backface)
{
    // The normalization mode is stored before the early return, so it changes even when the
    // winding does not.
    m_Normalization = mode;
    if (m_WorldBackface == backface)
        return;
    m_WorldBackface = backface;
    ApplyBackfaceMode();
}

void GfxDeviceGLES20::SetWorldMatrix(const float matrix[16])
{
    CopyMatrix(matrix, m_WorldMatrix);
    // Only the bit is set here; the product with the view is worked out when GetWorldViewMatrix
    // asks for it.
    m_MatrixDirty |= 1;
}

// Setting the view also resets the world matrix to identity, so the world matrix must be set after
// the view. Bits 1 and 2 are raised together because both matrices change.
void GfxDeviceGLES20::SetViewMatrix(const float matrix[16])
{
    m_MatrixDirty |= 3;
    float* view = m_BuiltinParamValues.matrices[kBuiltinMatrixView];
    CopyMatrix(matrix, view);
    // The combined matrix uses the projection stored at this moment, so a projection set
    // afterwards enters it at the next call of this method.
    MultiplyMatrix4x4Kernel(m_BuiltinParamValues.matrices[kBuiltinMatrixProj], view,
                            m_BuiltinParamValues.matrices[kBuiltinMatrixViewProj]);
    CopyMatrix(kIdentity, m_WorldMatrix);
}

void GfxDeviceGLES20::SetProjectionMatrix(const float matrix[16])
{
    CopyMatrix(matrix, m_ProjectionMatrix);
    CopyMatrix(matrix, m_BuiltinParamValues.matrices[kBuiltinMatrixProj]);
    m_MatrixDirty |= 4;
}

void GfxDeviceGLES20::GetWorldViewMatrix(float outMatrix[16])
{
    // The product is cached and rebuilt only when the world or view bit is set. Clearing just
    // those two bits turns 7 into 4, which leaves the projection change pending for its own
    // reader.
    if (m_MatrixDirty & 3)
    {
        MultiplyMatrix4x4Kernel(m_BuiltinParamValues.matrices[kBuiltinMatrixView], m_WorldMatrix, m_WorldViewMatrix);
        m_MatrixDirty &= ~3u;
    }
    CopyMatrix(m_WorldViewMatrix, outMatrix);
}

void GfxDeviceGLES20::SetFFLighting(bool on, bool separateSpecular, GfxColorMaterialMode colorMaterial)
{
    m_Lighting = on;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterial;
}

void GfxDeviceGLES20::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    for (int i = 0; i < 3; ++i)
    {
        m_MatAmbient[i] = ambient[i];
        m_MatSpecular[i] = specular[i];
        m_MatEmissive[i] = emissive[i];
    }
    // Alpha is fixed at one for these three colours; only the diffuse colour keeps the alpha it
    // was given.
    m_MatAmbient[3] = m_MatSpecular[3] = m_MatEmissive[3] = 1.0f;
    std::memcpy(m_MatDiffuse, diffuse, sizeof(m_MatDiffuse));
    // Shininess comes in from 0 to 1 and is scaled to the 0 to 128 exponent of fixed-function
    // lighting: 0.5 gives 64, 2 is capped at 128 and a negative value gives 0.
    m_MatShininess = shininess < 0.0f ? 0.0f : std::min(shininess, 1.0f) * 128.0f;
}

void GfxDeviceGLES20::SetColor(const float color[4])
{
    // The colour goes to both the fixed-function state and the current immediate vertex, so
    // vertices added afterwards carry it.
    std::memcpy(m_FFColor, color, sizeof(m_FFColor));
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

// Keeps one bit per unit in each mask in step with the unit's flags, so the Any queries need no
// loop. Unit 3, for example, owns the bit of value 8.
void GfxDeviceGLES20::UpdateTexGenMasks(int unit)
{
    const uint32_t bit = 1u << unit;
    if (m_Textures[unit].posForTexGen)
        m_PositionTexGenMask |= bit;
    else
        m_PositionTexGenMask &= ~bit;
    if (m_Textures[unit].nrmForTexGen)
        m_NormalTexGenMask |= bit;
    else
        m_NormalTexGenMask &= ~bit;
}

void GfxDeviceGLES20::SetTexture(GpuProgramType, int unit, int, int textureID, TextureDimension dim, float)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    const GLuint name = GetNativeTexture(textureID);
    // A texture with no GL name yet is ignored, and the unit keeps what it had bound.
    if (name == 0)
        return;
    TextureUnitState& state = m_Textures[unit];
    // The unit must also count as in use, because SetTextureParams records a name on the last unit
    // without raising that count. Comparing names alone would return here and leave the count too
    // low.
    if (unit < m_TextureUnitsInUse && state.texID == int(name))
        return;
    m_RunProgram = nullptr;
    if (m_ActiveTextureUnit != unit)
    {
        gGL.ActiveTexture(GL_TEXTURE0 + unit);
        m_ActiveTextureUnit = unit;
    }
    if (dim == kTexDimCUBE)
        gGL.BindTexture(GL_TEXTURE_CUBE_MAP, name);
    else if (dim == kTexDim2D)
        gGL.BindTexture(GL_TEXTURE_2D, name);
    // The count runs up to the highest unit used, so binding unit 3 first gives 4, including the
    // lower units that have no texture yet.
    if (unit >= m_TextureUnitsInUse)
        m_TextureUnitsInUse = unit + 1;
    state.texID = int(name);
    state.dimension = dim;
    if (state.texGen == -1)
        state.texGen = kTexGenDisabled;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES20::SetTextureParams(int textureID, TextureDimension dim, FilterMode filter, TextureWrapMode wrap,
                                       int anisoLevel, bool hasMipMap, float)
{
    m_RunProgram = nullptr;
    GLuint name = GetNativeTexture(textureID);
    if (name == 0)
    {
        // Setting parameters is enough to create the GL texture: an ID without a name gets one
        // here, and SetTexture can find it afterwards.
        gGL.GenTextures(1, &name);
        RegisterNativeTexture(textureID, name);
    }
    // Through the last unit: the units draws sample from keep their textures, so a render
    // texture whose sampling changes is not left bound for sampling while it is cleared and
    // drawn into (a software rasteriser then flushes its queued work once more).
    const int unit = std::min(int(kMaxTextureUnits), std::max(gGraphicsCaps.maxTexImageUnits, 1)) - 1;
    if (m_ActiveTextureUnit != unit)
    {
        gGL.ActiveTexture(GL_TEXTURE0 + unit);
        m_ActiveTextureUnit = unit;
    }
    const GLenum target = dim == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    gGL.BindTexture(target, name);
    // The binding on this unit really changed, so the cache must say so; otherwise a later
    // SetTexture could skip a bind that is needed.
    m_Textures[unit].texID = int(name);
    m_Textures[unit].dimension = dim;
    if (gGraphicsCaps.hasAnisoFilter)
        gGL.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(std::min(anisoLevel, gGraphicsCaps.maxAnisoLevel)));
    const GLint wrapGL = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    gGL.TexParameteri(target, GL_TEXTURE_WRAP_S, wrapGL);
    gGL.TexParameteri(target, GL_TEXTURE_WRAP_T, wrapGL);
    // Trilinear filtering blends between mip levels, so without any it falls back to bilinear.
    if (!hasMipMap && filter == kTexFilterTrilinear)
        filter = kTexFilterBilinear;
    const GLint mag = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    // Only a mipmapped texture gets a mipmap filter, since GL treats a texture with missing levels
    // as incomplete under such a filter. Bilinear then picks the nearest level and trilinear
    // blends two.
    if (hasMipMap)
        min = filter == kTexFilterNearest ? GL_NEAREST_MIPMAP_NEAREST
                                          : (filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    gGL.TexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    gGL.TexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
}

void GfxDeviceGLES20::SetTextureTransform(int unit, TextureDimension dim, GfxTexGenMode texGen, bool identity,
                                          const float matrix[16])
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    TextureUnitState& state = m_Textures[unit];
    state.posForTexGen = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    state.nrmForTexGen = texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
    state.texGen = texGen;
    CopyMatrix(identity || matrix == nullptr ? kIdentity : matrix, state.matrix);
    state.identityMatrix = identity;
    const float* m = state.matrix;
    // Matrices are stored by column, so elements 3, 7, 11 and 15 form the last row. Anything but
    // 0, 0, 0, 1 there makes the fourth coordinate vary and calls for a divide. The check applies
    // to 2D textures only.
    state.isProjected = dim == kTexDim2D && !identity &&
                        (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f);
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES20::SetAmbient(const float ambient[4])
{
    std::memcpy(m_GlobalAmbient, ambient, sizeof(m_GlobalAmbient));
    m_BuiltinParamValues.SetVector(kBuiltinVectorAmbient, ambient[0], ambient[1], ambient[2], ambient[3]);
}

void GfxDeviceGLES20::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
    m_RunProgram = nullptr;
}

void GfxDeviceGLES20::DisableFog()
{
    m_RunProgram = nullptr;
    // When fog is already off, the stored parameters are left alone, though m_RunProgram is still
    // cleared.
    if (m_FogParams.mode != kFogDisabled)
    {
        m_FogParams.mode = kFogDisabled;
        m_FogParams.density = 0.0f;
    }
}

VBO* GfxDeviceGLES20::CreateVBO()
{
    GLES2VBO* vbo = new GLES2VBO();
    RegisterVBO(vbo);
    return vbo;
}

DynamicGLES2VBO& GfxDeviceGLES20::GetDynamicGLES2VBO()
{
    // The dynamic buffer binds its index buffers and sets up its arrays on the default array.
    RestoreDefaultVertexArray();
    // The buffer is created at first use and belongs to the device, whose destructor deletes it;
    // callers must not keep the reference beyond the device's life.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = new DynamicGLES2VBO();
    return *m_DynamicVBO;
}

DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    return GetDynamicGLES2VBO();
}

void GfxDeviceGLES20::BeginMeshDrawRun()
{
    // Begin and end must be paired. m_RunProgram is cleared at both ends, so nothing remembered
    // there crosses the edge of a run.
    m_InMeshDrawRun = true;
    m_RunProgram = nullptr;
    BeginVertexArrayRun();
}

void GfxDeviceGLES20::EndMeshDrawRun()
{
    m_InMeshDrawRun = false;
    m_RunProgram = nullptr;
    EndVertexArrayRun();
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderColorSurface(int textureID, int width, int height, int samples,
                                                              TextureDimension dim, int format, uint32_t flags)
{
    return CreateRenderColorSurfaceGLES2(*this, textureID, width, height, samples, dim, format, flags);
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                              int depthFormat, uint32_t flags)
{
    return CreateRenderDepthSurfaceGLES2(*this, textureID, width, height, samples, depthFormat, flags);
}

void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    DestroyRenderSurfaceGLES2(*this, surface);
    // Deleting GL objects can change what is bound, so the remembered state is no longer reliable.
    // A null surface returns earlier and spares this costly reset.
    InvalidateState();
}

void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int,
                                       int face)
{
    // The colour mask depends on whether the new target holds colour. Forgetting the blend state
    // makes the next SetBlendState work the mask out again even for the same state object.
    if (SetRenderTargetsGLES2(*this, count, colors, depth, face))
        m_CurrBlendState = nullptr;
}

void GfxDeviceGLES20::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    // The two resolve framebuffers are generated at the first resolve and reused after that; zero
    // means not generated yet.
    if (m_ResolveDrawFramebuffer == 0)
        gGL.GenFramebuffers(1, &m_ResolveDrawFramebuffer);
    if (m_ResolveReadFramebuffer == 0)
        gGL.GenFramebuffers(1, &m_ResolveReadFramebuffer);
    ResolveColorSurfaceGLES2(source, destination, m_ResolveDrawFramebuffer, m_ResolveReadFramebuffer);
}

void GfxDeviceGLES20::DiscardContents(RenderSurfaceHandle& surface)
{
    DiscardContentsGLES2(surface);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface(int index) const
{
    return GetActiveColorSurfaceGLES2(index);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface() const
{
    return GetActiveDepthSurfaceGLES2();
}

void GfxDeviceGLES20::DeleteTexture(int textureID)
{
    m_RunProgram = nullptr;
    const GLuint name = GetNativeTexture(textureID);
    if (name == 0)
        return;
    UnregisterAllocation(reinterpret_cast<const void*>(intptr_t(textureID)));
    gGL.DeleteTextures(1, &name);
    // GL may hand out a deleted name again. A unit still remembering it would take the new texture
    // for one already bound and skip the bind, so matching units are reset.
    for (TextureUnitState& unit : m_Textures)
        if (unit.texID == int(name))
            unit.Invalidate();
    // The mapping goes last, because the steps above need the GL name that it provides.
    UnregisterNativeTexture(textureID);
}

void GfxDeviceGLES20::BeginFrame()
{
    m_InsideFrame = true;
    // Clearing the whole target at the start lets a tile-based GPU skip loading the previous
    // contents into its tiles. If no screen framebuffer was captured before, the one bound now is
    // taken.
    if (gGraphicsCaps.clearsRenderTargetsOnBind)
    {
        gGL.BindFramebuffer(GL_FRAMEBUFFER, CaptureDefaultFramebuffer());
        const float black[4] = {0, 0, 0, 1};
        Clear(kGfxClearAll, black, 1.0f, 0);
    }
}

void GfxDeviceGLES20::ImmediateBegin(GfxPrimitiveType type)
{
    m_ImmediateMode = type;
    m_ImmediateVertices.clear();
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    const size_t count = m_ImmediateVertices.size();
    // Batches are cut at a primitive boundary, so a quad batch always fits the element buffer.
    if (count > 2043)
    {
        if (m_ImmediateMode != kPrimitiveTriangles && count % 4 == 0)
        {
            const GfxPrimitiveType mode = m_ImmediateMode;
            ImmediateEnd();
            ImmediateBegin(mode);
        }
        else if (m_ImmediateMode == kPrimitiveTriangles && count % 3 == 0)
        {
            ImmediateEnd();
            ImmediateBegin(kPrimitiveTriangles);
        }
    }
    m_CurrentImmediateVertex.vertex[0] = x;
    m_CurrentImmediateVertex.vertex[1] = y;
    m_CurrentImmediateVertex.vertex[2] = z;
    // The whole current vertex is copied, so normal, colour and texture coordinates persist from
    // one vertex to the next until they are set again.
    m_ImmediateVertices.push_back(m_CurrentImmediateVertex);
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    // Only the supported sets are written; those above the limit keep their old values.
    for (int i = 0; i < std::min(gGraphicsCaps.maxTexCoords, 8); ++i)
    {
        float* t = m_CurrentImmediateVertex.texCoords[i];
        t[0] = x, t[1] = y, t[2] = z;
    }
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit >= 8)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    float* t = m_CurrentImmediateVertex.texCoords[unit];
    t[0] = x, t[1] = y, t[2] = z;
}

// Copies the collected vertices into the dynamic buffer, describes their layout to GL, draws them
// and leaves the buffers unbound. With no vertices it returns before touching GL.
void GfxDeviceGLES20::ImmediateEnd()
{
    const int n = int(m_ImmediateVertices.size());
    if (n == 0)
        return;
    ResetVertexAttributeState();

    const uint32_t bytes = uint32_t(n) * sizeof(ImmediateVertexData);
    DynamicGLES2VBO& dynamic = GetDynamicGLES2VBO();
    uint8_t* memory = static_cast<uint8_t*>(dynamic.AcquireScratchMemory(GL_ARRAY_BUFFER, bytes));
    // Without scratch memory the batch is dropped, and clearing it keeps these vertices out of the
    // next one.
    if (memory == nullptr)
    {
        m_ImmediateVertices.clear();
        return;
    }
    std::memcpy(memory, m_ImmediateVertices.data(), bytes);
    const GLuint arrayBuffer = dynamic.SubmitScratchMemory(bytes);
    // With a buffer object GL reads the pointers as offsets, so the base is null. A returned name
    // of 0 means the data stays in client memory and the pointers need its real address.
    const uint8_t* base = arrayBuffer != 0 ? nullptr : memory;

    const bool quads = m_ImmediateMode == kPrimitiveQuads;
    // The quad indices do not depend on the vertices, so one static buffer is filled at the first
    // quad batch and then shared by later ones.
    if (quads && m_ImmediateElementBuffer == 0)
    {
        gGL.GenBuffers(1, &m_ImmediateElementBuffer);
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ImmediateElementBuffer);
        gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, kImmediateElementQuads * 6 * 2, m_QuadIndices, GL_STATIC_DRAW);
    }
    gGL.BindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads ? m_ImmediateElementBuffer : 0);

    const GLsizei stride = sizeof(ImmediateVertexData);
    uint32_t enabled = 0;
    auto attribute = [&](GLuint index, GLint size, GLenum type, GLboolean normalized, size_t offset) {
        gGL.EnableVertexAttribArray(index);
        gGL.VertexAttribPointer(index, size, type, normalized, stride, base + offset);
        enabled |= 1u << index;
    };
    // The offsets follow the vertex structure: position at 0, normal at 12, colour bytes at 24 and
    // the first texture coordinate at 28. Eight sets of 12 bytes end at 124, the size of the
    // structure.
    attribute(kGLES2AttribVertex, 3, GL_FLOAT, GL_FALSE, 0);
    attribute(kGLES2AttribNormal, 3, GL_FLOAT, GL_FALSE, 12);
    attribute(kGLES2AttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24);
    size_t texOffset = 28;
    for (int i = 0; i < std::min(m_TextureUnitsInUse, 8); ++i)
    {
        // The driver may offer fewer attributes than the layout could use, so sets past its limit
        // are left out.
        if (kGLES2AttribTexCoord0 + i >= gGraphicsCaps.maxVertexAttribs)
            break;
        attribute(GLuint(kGLES2AttribTexCoord0 + i), 3, GL_FLOAT, GL_FALSE, texOffset);
        texOffset += 12;
    }
    // Attributes were enabled directly through GL, so the shared bookkeeping is told which ones
    // are on.
    SetEnabledVertexAttributeMask(enabled);

    BeforeDrawCall(true);
    const int64_t start = GfxDrawClockNow();
    int primitives = 0;
    switch (m_ImmediateMode)
    {
    case kPrimitiveTriangles:
        gGL.DrawArrays(GL_TRIANGLES, 0, n);
        primitives = n / 3;
        break;
    case kPrimitiveTriangleStripDeprecated:
        gGL.DrawArrays(GL_TRIANGLE_STRIP, 0, n);
        primitives = n - 2;
        break;
    case kPrimitiveQuads:
        // Each quad becomes two triangles with six indices: 4 vertices give 4 / 2 * 3 = 6, and
        // 2044 give 3066. The null pointer is an offset into the bound index buffer.
        gGL.DrawElements(GL_TRIANGLES, (n / 2) * 3, GL_UNSIGNED_SHORT, nullptr);
        primitives = n / 2;
        break;
    case kPrimitiveLines:
        gGL.DrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    default:
        break;
    }
    m_Stats.AddDrawCall(primitives, n, GfxDrawClockNow() - start);
    m_Stats.batchedTriangles += primitives;

    // Unbinding keeps later code that passes client pointers from having them read as offsets into
    // these buffers.
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    ResetVertexAttributeState();
    m_ImmediateVertices.clear();
}

void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                            int width, int height)
{
    GrabIntoRenderTextureGLES2(*this, color, depth, x, y, width, height);
}

bool GfxDeviceGLES20::IsPositionRequiredForTexGen(int unit) const
{
    // A unit beyond those in use needs nothing, whatever mode it has stored.
    if (unit < 0 || unit >= m_TextureUnitsInUse)
        return false;
    const int mode = m_Textures[unit].texGen;
    return mode == kTexGenObject || mode == kTexGenEyeLinear;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGen(int unit) const
{
    if (unit < 0 || unit >= m_TextureUnitsInUse)
        return false;
    const int mode = m_Textures[unit].texGen;
    return mode == kTexGenSphereMap || mode == kTexGenCubeReflect || mode == kTexGenCubeNormal;
}

bool GfxDeviceGLES20::IsPositionRequiredForTexGenAny() const
{
    // The mask is kept by UpdateTexGenMasks and also covers a unit that was given a transform
    // before any texture, so this answer can be wider than the per-unit one.
    return m_PositionTexGenMask != 0;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGenAny() const
{
    return m_NormalTexGenMask != 0;
}

// Rebuilds the device's GL objects. The state reset comes last because the recreation steps before
// it may bind objects and so make the remembered state wrong.
void GfxDeviceGLES20::ReloadResources()
{
    DeleteFixedFunctionPrograms();
    RecreateAllVBOs();
    ReloadDependentResources(kReloadTextures | kReloadShaders | kReloadRenderTextures);
    ClearFBCacheGLES2();
    // Zeroing the names makes the next ResolveColorSurface generate new framebuffers instead of
    // binding old names.
    m_ResolveDrawFramebuffer = 0;
    m_ResolveReadFramebuffer = 0;
    InvalidateState();
}

int GfxDeviceGLES20::GetDefaultRTFormat() const
{
    const int format = GetCurrentFramebufferColorFormatGLES2();
    // The format of the current framebuffer is used only if it can also serve as a render texture;
    // otherwise format 0 is returned.
    return gGraphicsCaps.supportsRenderTextureFormat[format] ? format : 0;
}

int GfxDeviceGLES20::GetDefaultHDRRTFormat() const
{
    // Half float is preferred when it can be rendered to; otherwise high dynamic range falls back
    // to the ordinary default format.
    return gGraphicsCaps.supportsRenderTextureFormat[kRTFormatARGBHalf] ? int(kRTFormatARGBHalf) : GetDefaultRTFormat();
}

void GfxDeviceGLES20::DisableDepthTestForShell()
{
    gGL.Disable(GL_DEPTH_TEST);
    // The test is switched off directly in GL, so the remembered function is overwritten too; the
    // old value would describe a test that is no longer running.
    m_DepthFunc = GL_NEVER;
}

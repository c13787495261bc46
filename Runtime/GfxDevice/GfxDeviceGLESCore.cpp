/*
 * Sends the render state that both OpenGL ES devices handle alike, through the function table
 * slots held in m_GL. The create methods turn an engine description into a cached device record
 * once; the raster and depth setters then compare that record with shadow members and call GL only
 * where a value differs. The shadows have to match what GL holds, so Clear updates them too when
 * it forces a write mask open. ResetSharedState puts shadows such as the cull mode at -1, which
 * makes the next setter send its value.
 */
#include "Runtime/GfxDevice/GfxDeviceGLESCore.h"

// The ES 1.1 and ES 2.0 headers agree on every value used here.
#include <GLES2/gl2.h>

#include <cstring>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/VBOGLESCore.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Function 0 (disabled) has no GL value; "never" stands in for it.
    const GLenum kCompareFuncGL[kFuncCount] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                               GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    // Indexed by the engine's stencil operation number, so the order is the mapping: 2 gives
    // GL_REPLACE, 6 gives GL_INCR_WRAP.
    const GLenum kStencilOpGL[kStencilOpCount] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                                  GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

    // Bounds-checked lookup: a negative index, or one equal to count or above, gives the fallback
    // instead of reading past the table.
    template<class T>
    T TableAt(const T* table, int count, int index, T fallback)
    {
        return index >= 0 && index < count ? table[index] : fallback;
    }
}

// Leaves the shadows that only ResetSharedState fills, such as m_DepthFunc and m_CullMode, without
// a value; the device's reset must run before any setter reads them. The index table takes six
// 16-bit indices per quad, so 100 quads need 100 * 6 * 2 = 1200 bytes. Indices of that width reach
// 65536 vertices, which is 16384 quads at four vertices each.
GfxDeviceGLESCore::GfxDeviceGLESCore(const GLESCoreEntryPoints& gl, const GLESContextDifferences& differences)
    : m_GL(gl),
      m_Differences(differences),
      m_CurrBlendState(nullptr),
      m_CurrAlphaRef(-1.0f),
      m_CurrDepthState(nullptr),
      m_CurrStencilState(nullptr),
      m_StencilRef(-1),
      m_CurrRasterState(nullptr),
      m_ImmediateMode(kPrimitiveTriangles),
      m_ImmediateHead(nullptr),
      m_QuadIndices(static_cast<uint16_t*>(
          VIREO_MALLOC_ALIGNED(kMemGfxDevice, differences.immediateQuadCount * 6 * 2, 16)))
{
    FillQuadIndicesGLES(m_QuadIndices, differences.immediateQuadCount);
}

GfxDeviceGLESCore::~GfxDeviceGLESCore()
{
    VIREO_FREE(kMemGfxDevice, m_QuadIndices);
}

// Has to be called from the derived constructor: InvalidateState is virtual, and while the core's
// own constructor runs it would not reach the device's version.
void GfxDeviceGLESCore::FinishCreation(const char* message, GfxRendererType renderer)
{
    PrintConsole("%s", message);
    OnCreate();
    InvalidateState();
    // Set after the reset, so a device's InvalidateState cannot rely on m_Renderer during
    // creation.
    m_Renderer = renderer;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
}

// The values are chosen to fail the setters' comparisons, so the first call after a reset reaches
// GL even if it asks for GL's default.
void GfxDeviceGLESCore::ResetSharedState()
{
    m_DepthFunc = -1;
    m_DepthWrite = -1;
    m_Blending = -1;
    m_SrcBlend = m_DstBlend = m_SrcBlendAlpha = m_DstBlendAlpha = -1;
    m_AlphaFunc = -1;
    m_AlphaValue = -1.0f;
    m_CullMode = -1;
    m_WorldBackface = false;
    m_UserBackface = false;
    m_Normalization = -1;
    // Neither 0 nor 1, so both SetScissorRect and DisableScissor send their switch next time,
    // while IsScissorEnabled answers false.
    m_ScissorEnabled = -1;
    for (int i = 0; i < 4; ++i)
        m_MatDiffuse[i] = m_MatAmbient[i] = m_MatSpecular[i] = m_MatEmissive[i] = m_GlobalAmbient[i] = -1.0f;
    m_MatShininess = -1.0f;
    m_ColorMaterial = -1;
    // Zero would not do here: a first state without bias would then match the shadow and never
    // turn the polygon offset off.
    m_OffsetFactor = m_OffsetUnits = -1000.0f;
    m_ColorWriteMask = -1;
    m_ActiveTextureUnit = -1;
    m_PositionTexGenMask = m_NormalTexGenMask = 0;
    m_StencilRef = -1;
    std::memset(m_Viewport, 0, sizeof(m_Viewport));
    std::memset(m_ScissorRect, 0, sizeof(m_ScissorRect));
    std::memcpy(m_WorldMatrix, kIdentity, sizeof(kIdentity));
    std::memcpy(m_ProjectionMatrix, kIdentity, sizeof(kIdentity));
    std::memcpy(m_BuiltinParamValues.matrices[kBuiltinMatrixView], kIdentity, sizeof(kIdentity));
    std::memcpy(m_BuiltinParamValues.matrices[kBuiltinMatrixProj], kIdentity, sizeof(kIdentity));
    std::memcpy(m_BuiltinParamValues.matrices[kBuiltinMatrixViewProj], kIdentity, sizeof(kIdentity));
}

// GL applies the colour and depth write masks to clears as well as to draws, so a mask left closed
// by an earlier state would keep that buffer from being cleared.
void GfxDeviceGLESCore::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    // Must come first, before anything is drawn into the screen's framebuffer.
    CaptureScreenFramebuffer();
    GLbitfield bits = 0;
    if ((clearFlags & kGfxClearColor) && ActiveTargetHoldsColor())
    {
        if (m_ColorWriteMask != 15)
        {
            (*m_GL.ColorMask)(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_ColorWriteMask = 15;
            // The mask no longer matches the blend state that was current, so none is reported as
            // current until one is set again.
            m_CurrBlendState = nullptr;
        }
        (*m_GL.ClearColor)(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearDepth)
    {
        (*m_GL.DepthMask)(GL_TRUE);
        m_DepthWrite = GL_TRUE;
        // Lets the next SetDepthState get past its pointer check. With a state that has depth
        // writes off, the shadow is now GL_TRUE, so setting the same state again sends GL_FALSE;
        // without this line it would return early and leave writes on.
        m_CurrDepthState = nullptr;
        (*m_GL.ClearDepthf)(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearStencil)
    {
        (*m_GL.ClearStencil)(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    (*m_GL.Clear)(bits);
}

// Equal descriptions give the same pointer. Map nodes do not move when others are added, so the
// pointer stays good for as long as the cache holds the entry; the device owns it and callers must
// not delete it.
DeviceBlendState* GfxDeviceGLESCore::CreateBlendState(const GfxBlendState& state)
{
    auto found = m_CachedBlendStates.find(state);
    if (found != m_CachedBlendStates.end())
        return &found->second;
    DeviceBlendState created;
    created.sourceState = state;
    return &m_CachedBlendStates.emplace(state, created).first->second;
}

DeviceDepthState* GfxDeviceGLESCore::CreateDepthState(const GfxDepthState& state)
{
    auto found = m_CachedDepthStates.find(state);
    if (found != m_CachedDepthStates.end())
        return &found->second;
    DeviceDepthState created;
    created.sourceState = state;
    // A function number outside the table becomes GL_NEVER, the same value that disabled gets.
    created.depthFunc = TableAt(kCompareFuncGL, kFuncCount, state.depthFunc, GLenum(GL_NEVER));
    return &m_CachedDepthStates.emplace(state, created).first->second;
}

DeviceStencilState* GfxDeviceGLESCore::CreateStencilState(const GfxStencilState& state)
{
    auto found = m_CachedStencilStates.find(state);
    if (found != m_CachedStencilStates.end())
        return &found->second;
    DeviceStencilState created;
    created.sourceState = state;
    // The fallbacks, GL_ALWAYS and GL_KEEP, pass every pixel and leave the stencil buffer as it
    // is. They apply only outside the tables; function 0 still reads GL_NEVER.
    created.stencilFuncFront = TableAt(kCompareFuncGL, kFuncCount, state.stencilFuncFront, GLenum(GL_ALWAYS));
    created.stencilFailOpFront = TableAt(kStencilOpGL, kStencilOpCount, state.stencilFailOpFront, GLenum(GL_KEEP));
    created.stencilZFailOpFront = TableAt(kStencilOpGL, kStencilOpCount, state.stencilZFailOpFront, GLenum(GL_KEEP));
    created.stencilPassOpFront = TableAt(kStencilOpGL, kStencilOpCount, state.stencilPassOpFront, GLenum(GL_KEEP));
    created.stencilFuncBack = TableAt(kCompareFuncGL, kFuncCount, state.stencilFuncBack, GLenum(GL_ALWAYS));
    created.stencilFailOpBack = TableAt(kStencilOpGL, kStencilOpCount, state.stencilFailOpBack, GLenum(GL_KEEP));
    created.stencilZFailOpBack = TableAt(kStencilOpGL, kStencilOpCount, state.stencilZFailOpBack, GLenum(GL_KEEP));
    created.stencilPassOpBack = TableAt(kStencilOpGL, kStencilOpCount, state.stencilPassOpBack, GLenum(GL_KEEP));
    return &m_CachedStencilStates.emplace(state, created).first->second;
}

DeviceRasterState* GfxDeviceGLESCore::CreateRasterState(const GfxRasterState& state)
{
    auto found = m_CachedRasterStates.find(state);
    if (found != m_CachedRasterStates.end())
        return &found->second;
    DeviceRasterState created;
    created.sourceState = state;
    return &m_CachedRasterStates.emplace(state, created).first->second;
}

// Does not skip on an equal pointer but compares the values, so two different states that share a
// cull mode cause no second cull call. Null is only recorded and leaves GL as it was.
void GfxDeviceGLESCore::SetRasterState(const DeviceRasterState* state)
{
    m_CurrRasterState = state;
    if (state == nullptr)
        return;
    const GfxRasterState& desc = state->sourceState;
    if (desc.cullMode != m_CullMode)
    {
        switch (desc.cullMode)
        {
        case kCullBack:
            (*m_GL.CullFace)(GL_BACK);
            (*m_GL.Enable)(GL_CULL_FACE);
            break;
        case kCullFront:
            (*m_GL.CullFace)(GL_FRONT);
            (*m_GL.Enable)(GL_CULL_FACE);
            break;
        // Any mode other than back or front turns culling off.
        default:
            (*m_GL.Disable)(GL_CULL_FACE);
            break;
        }
        m_CullMode = desc.cullMode;
    }
    // The constant bias goes to GL as units and the slope-scaled one as factor. A bias of 1 with
    // slope 0 sends PolygonOffset(0, 1) and enables the offset; going back to 0 and 0 disables it.
    const float units = float(desc.depthBias);
    const float factor = desc.slopeScaledDepthBias;
    if (factor != m_OffsetFactor || units != m_OffsetUnits)
    {
        (*m_GL.PolygonOffset)(factor, units);
        if (factor == 0.0f && units == 0.0f)
            (*m_GL.Disable)(GL_POLYGON_OFFSET_FILL);
        else
            (*m_GL.Enable)(GL_POLYGON_OFFSET_FILL);
        m_OffsetFactor = factor;
        m_OffsetUnits = units;
    }
}

// An equal pointer means equal contents, because CreateDepthState caches by description, so
// returning early is enough. Code that changes the depth mask elsewhere must clear
// m_CurrDepthState, as Clear does.
void GfxDeviceGLESCore::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_CurrDepthState)
        return;
    m_CurrDepthState = state;
    if (state == nullptr)
        return;
    const bool neverIsOff = m_Differences.neverTurnsDepthTestOff;
    // The shadow holds a GL value or an engine value depending on the context, and the two must
    // not be mixed. Going from disabled to never, the first form sees GL_NEVER twice and sends
    // nothing; the second sees 0 and then 1, so it sends GL_NEVER and enables the test.
    const int func = neverIsOff ? int(state->depthFunc) : state->sourceState.depthFunc;
    if (func != m_DepthFunc)
    {
        if (neverIsOff ? state->depthFunc == GL_NEVER : func == kFuncDisabled)
            (*m_GL.Disable)(GL_DEPTH_TEST);
        else
        {
            (*m_GL.DepthFunc)(state->depthFunc);
            (*m_GL.Enable)(GL_DEPTH_TEST);
        }
        m_DepthFunc = func;
    }
    const int write = state->sourceState.depthWrite ? GL_TRUE : GL_FALSE;
    if (write != m_DepthWrite)
    {
        (*m_GL.DepthMask)(GLboolean(write));
        m_DepthWrite = write;
    }
}

// The reference value is not part of the state object, so it is compared too: the same state with
// reference 1 and then 2 is sent again. Once past that check everything is sent, with no shadow
// for the single values.
void GfxDeviceGLESCore::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == m_CurrStencilState && stencilRef == m_StencilRef)
        return;
    m_CurrStencilState = state;
    if (state == nullptr)
        return;
    const GfxStencilState& desc = state->sourceState;
    if (desc.stencilEnable)
        (*m_GL.Enable)(GL_STENCIL_TEST);
    else
        (*m_GL.Disable)(GL_STENCIL_TEST);
    // The first test is on the slot's address, which is null for a context without separate
    // stencil; the caps can still turn the separate path off. The other branch gives both faces
    // the front values.
    if (m_GL.StencilFuncSeparate != nullptr && gGraphicsCaps.hasTwoSidedStencil)
    {
        (*m_GL.StencilFuncSeparate)(GL_FRONT, state->stencilFuncFront, stencilRef, desc.readMask);
        (*m_GL.StencilOpSeparate)(GL_FRONT, state->stencilFailOpFront, state->stencilZFailOpFront,
                                  state->stencilPassOpFront);
        (*m_GL.StencilFuncSeparate)(GL_BACK, state->stencilFuncBack, stencilRef, desc.readMask);
        (*m_GL.StencilOpSeparate)(GL_BACK, state->stencilFailOpBack, state->stencilZFailOpBack,
                                  state->stencilPassOpBack);
    }
    else
    {
        (*m_GL.StencilFunc)(state->stencilFuncFront, stencilRef, desc.readMask);
        (*m_GL.StencilOp)(state->stencilFailOpFront, state->stencilZFailOpFront, state->stencilPassOpFront);
    }
    (*m_GL.StencilMask)(desc.writeMask);
    m_StencilRef = stencilRef;
}

void GfxDeviceGLESCore::SetUserBackfaceMode(bool enable)
{
    if (m_UserBackface == enable)
        return;
    // Stored before the call, since ApplyBackfaceMode works from the world and user flags.
    m_UserBackface = enable;
    ApplyBackfaceMode();
}

// Sent each time without a comparison; the copy exists so that GetViewport can answer without
// asking GL.
void GfxDeviceGLESCore::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x, m_Viewport[1] = y, m_Viewport[2] = width, m_Viewport[3] = height;
    (*m_GL.Viewport)(x, y, width, height);
}

void GfxDeviceGLESCore::GetViewport(int* values) const
{
    std::memcpy(values, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceGLESCore::SetScissorRect(int x, int y, int width, int height)
{
    if (m_ScissorEnabled != 1)
    {
        (*m_GL.Enable)(GL_SCISSOR_TEST);
        m_ScissorEnabled = 1;
    }
    m_ScissorRect[0] = x, m_ScissorRect[1] = y, m_ScissorRect[2] = width, m_ScissorRect[3] = height;
    (*m_GL.Scissor)(x, y, width, height);
}

// Leaves m_ScissorRect alone, so GetScissorRect still gives the last rectangle while the test is
// off.
void GfxDeviceGLESCore::DisableScissor()
{
    if (m_ScissorEnabled != 0)
    {
        (*m_GL.Disable)(GL_SCISSOR_TEST);
        m_ScissorEnabled = 0;
    }
}

void GfxDeviceGLESCore::GetScissorRect(int values[4]) const
{
    std::memcpy(values, m_ScissorRect, sizeof(m_ScissorRect));
}

void GfxDeviceGLESCore::DeleteVBO(VBO* vbo)
{
    delete vbo;
}

void GfxDeviceGLESCore::UploadTexture3D()
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

// Makes no GL call; showing the frame is left to PresentFrame.
void GfxDeviceGLESCore::EndFrame()
{
    m_InsideFrame = false;
}

void GfxDeviceGLESCore::PresentFrame()
{
    CallPresentHook();
}

// Blocks until GL has completed the commands issued so far.
void GfxDeviceGLESCore::FinishRendering()
{
    (*m_GL.Finish)();
}

// Reads the bound framebuffer, bottom row first. The caller's buffer must hold width * height * 4
// bytes, so 320 by 480 takes 614400.
bool GfxDeviceGLESCore::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    (*m_GL.ReadPixels)(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

// Writes through m_ImmediateHead, which starts as null; the device must point it at its current
// vertex first.
void GfxDeviceGLESCore::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateHead->normal[0] = x;
    m_ImmediateHead->normal[1] = y;
    m_ImmediateHead->normal[2] = z;
}

void GfxDeviceGLESCore::ImmediateColor(float r, float g, float b, float a)
{
    const float c[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i)
    {
        // Clamped first because converting a float outside the byte's range is undefined. The
        // product is then cut, not rounded: 0.5 gives 127, and 2.0 gives 255.
        const float clamped = c[i] < 0.0f ? 0.0f : (c[i] > 1.0f ? 1.0f : c[i]);
        m_ImmediateHead->color[i] = uint8_t(clamped * 255.0f);
    }
}

#pragma once

#include <KHR/khrplatform.h>

#include <map>

#include "Runtime/GfxDevice/GfxDevice.h"

// The GL entry points the device core calls, as the addresses of the slots of the context's own
// function table: the slot is read at each call, so whatever a slot holds then (a test's
// counting wrapper included) is what runs.
#define VIREO_GLES_CORE_ENTRY_POINTS(X) \
    X(Clear) X(ClearColor) X(ClearDepthf) X(ClearStencil) X(ColorMask) X(CullFace) X(DepthFunc) X(DepthMask)     \
        X(Disable) X(Enable) X(Finish) X(PolygonOffset) X(ReadPixels) X(Scissor) X(StencilFunc) X(StencilMask)      \
        X(StencilOp) X(Viewport)

struct GLESCoreEntryPoints
{
    void(KHRONOS_APIENTRY** Clear)(unsigned int mask);
    void(KHRONOS_APIENTRY** ClearColor)(float r, float g, float b, float a);
    void(KHRONOS_APIENTRY** ClearDepthf)(float d);
    void(KHRONOS_APIENTRY** ClearStencil)(int s);
    void(KHRONOS_APIENTRY** ColorMask)(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    void(KHRONOS_APIENTRY** CullFace)(unsigned int mode);
    void(KHRONOS_APIENTRY** DepthFunc)(unsigned int func);
    void(KHRONOS_APIENTRY** DepthMask)(unsigned char flag);
    void(KHRONOS_APIENTRY** Disable)(unsigned int cap);
    void(KHRONOS_APIENTRY** Enable)(unsigned int cap);
    void(KHRONOS_APIENTRY** Finish)();
    void(KHRONOS_APIENTRY** PolygonOffset)(float factor, float units);
    void(KHRONOS_APIENTRY** ReadPixels)(int x, int y, int w, int h, unsigned int format, unsigned int type,
                                        void* pixels);
    void(KHRONOS_APIENTRY** Scissor)(int x, int y, int w, int h);
    void(KHRONOS_APIENTRY** StencilFunc)(unsigned int func, int ref, unsigned int mask);
    void(KHRONOS_APIENTRY** StencilMask)(unsigned int mask);
    void(KHRONOS_APIENTRY** StencilOp)(unsigned int fail, unsigned int zfail, unsigned int zpass);
    void(KHRONOS_APIENTRY** Viewport)(int x, int y, int w, int h);
    // Only where the context has separate front and back stencil (ES 2.0); null otherwise.
    void(KHRONOS_APIENTRY** StencilFuncSeparate)(unsigned int face, unsigned int func, int ref, unsigned int mask) =
        nullptr;
    void(KHRONOS_APIENTRY** StencilOpSeparate)(unsigned int face, unsigned int fail, unsigned int zfail,
                                               unsigned int zpass) = nullptr;
};

// What sets the two contexts apart in the paths the core holds (beyond the entry points each
// table has).
struct GLESContextDifferences
{
    // ES 2.0 turns the depth test off for "never" as for "disabled" and keeps the GL function
    // as its shadow; ES 1.1 sends "never" to GL (nothing passes) and keeps the engine's one.
    bool neverTurnsDepthTestOff;
    // The quads of the immediate mode's index table.
    int immediateQuadCount;
};

// The core's entry points over a context's function table (gGL11, gGL).
template<class Table>
GLESCoreEntryPoints GLESCoreEntryPointsOf(Table& table)
{
    GLESCoreEntryPoints gl;
#define VIREO_GLES_CORE_SLOT(name) gl.name = &table.name;
    VIREO_GLES_CORE_ENTRY_POINTS(VIREO_GLES_CORE_SLOT)
#undef VIREO_GLES_CORE_SLOT
    return gl;
}

// The start of both devices' immediate-mode vertex; each adds its texture coordinates.
struct ImmediateVertexHeadGLES
{
    float vertex[3];
    float normal[3];
    uint8_t color[4];
};

// What the ES 1.1 and ES 2.0 devices share: the state objects and their cache, the shadowed
// render state both send the same way (clears, depth and stencil, culling and depth bias,
// viewport, scissor), the GL values of the state objects, the immediate mode's quad indices,
// vertex normal and colour, and the frame steps. Each device adds its own half: fixed function
// or programs (blending, matrices, lights, fog, textures, immediate draws), surfaces and uploads
// over the shared records of their own files, and what its context lacks or adds. The shadows
// start at values that stand for "unknown"; each device's state reset sets them so.
class GfxDeviceGLESCore : public GfxDevice
{
public:
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;

    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    // Front and back apart where the context has separate stencil and the caps ask for it.
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetUserBackfaceMode(bool enable) override;

    const float* GetWorldMatrix() const override { return m_WorldMatrix; }
    const float* GetProjectionMatrix() const override { return m_ProjectionMatrix; }

    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int* values) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
    void GetScissorRect(int values[4]) const override;

    void DeleteVBO(VBO* vbo) override;
    void UploadTexture3D() override;
    void EndFrame() override;
    void PresentFrame() override;
    void FinishRendering() override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;

    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;

    const DeviceBlendState* GetCurrentBlendState() const { return m_CurrBlendState; }
    const DeviceDepthState* GetCurrentDepthState() const { return m_CurrDepthState; }

protected:
    // Makes the immediate mode's index table (two triangles of four vertices each).
    GfxDeviceGLESCore(const GLESCoreEntryPoints& gl, const GLESContextDifferences& differences);
    ~GfxDeviceGLESCore() override;

    // Sets the shadows both devices keep to "unknown" (the depth, blend, alpha, cull, bias,
    // scissor, colour mask and material shadows, the texture unit and texgen masks, the stencil
    // reference), the viewport and scissor to zero and the matrices to identity. Makes no GL
    // call; each device's own reset calls it first.
    void ResetSharedState();
    // The end of a device's constructor: announces it, runs the device's creation hooks and
    // state reset, and names its renderer; both take GL texture coordinates without the
    // half-texel offset.
    void FinishCreation(const char* message, GfxRendererType renderer);

    // The per-context halves the shared paths call.
    // Whether the bound target has a colour attachment (a depth-only target takes no colour).
    virtual bool ActiveTargetHoldsColor() const = 0;
    // The screen's framebuffer is read before the first clear draws into it.
    virtual void CaptureScreenFramebuffer() = 0;
    // Sends the front face the world and user backface flags give.
    virtual void ApplyBackfaceMode() = 0;

    GLESCoreEntryPoints m_GL;
    GLESContextDifferences m_Differences;

    int m_DepthFunc;
    int m_DepthWrite;
    int m_Blending;
    int m_SrcBlend, m_DstBlend, m_SrcBlendAlpha, m_DstBlendAlpha;
    int m_AlphaFunc;
    float m_AlphaValue;
    int m_CullMode;
    bool m_WorldBackface;
    bool m_UserBackface;
    int m_Normalization;
    int m_ScissorEnabled;
    float m_MatDiffuse[4], m_MatAmbient[4], m_MatSpecular[4], m_MatEmissive[4], m_GlobalAmbient[4];
    float m_MatShininess;
    int m_ColorMaterial;
    float m_OffsetFactor, m_OffsetUnits;
    int m_ColorWriteMask;
    int m_ActiveTextureUnit;
    uint32_t m_PositionTexGenMask;
    uint32_t m_NormalTexGenMask;
    int m_Viewport[4];
    int m_ScissorRect[4];
    float m_WorldMatrix[16];
    float m_ProjectionMatrix[16];

    std::map<GfxBlendState, DeviceBlendState, GfxStateImageLess<GfxBlendState>> m_CachedBlendStates;
    std::map<GfxDepthState, DeviceDepthState, GfxStateImageLess<GfxDepthState>> m_CachedDepthStates;
    std::map<GfxStencilState, DeviceStencilState, GfxStateImageLess<GfxStencilState>> m_CachedStencilStates;
    std::map<GfxRasterState, DeviceRasterState, GfxStateImageLess<GfxRasterState>> m_CachedRasterStates;
    const DeviceBlendState* m_CurrBlendState;
    float m_CurrAlphaRef;
    const DeviceDepthState* m_CurrDepthState;
    const DeviceStencilState* m_CurrStencilState;
    int m_StencilRef;
    const DeviceRasterState* m_CurrRasterState;

    GfxPrimitiveType m_ImmediateMode;
    // The device's current immediate vertex, which ImmediateNormal and ImmediateColor fill.
    ImmediateVertexHeadGLES* m_ImmediateHead;
    uint16_t* m_QuadIndices;
};

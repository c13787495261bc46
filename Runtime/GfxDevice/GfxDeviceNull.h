/*
 * Implements the whole device interface without touching a graphics API. Drawing, texture, light
 * and matrix calls are dropped, while the getters give fixed answers such as identity matrices and
 * null surfaces. A little is still kept: the last state descriptions, the viewport, the fog
 * parameters and whether a frame is open. Presenting still goes through the hook, so the code
 * around the device sees its frame steps happen. The object owns the state records and the dynamic
 * buffer it hands out, so those must not be used after it is gone.
 */
#pragma once

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

// The device that draws nothing. Tests derive from it to record what reaches the device.
class NullDynamicVBO : public DynamicVBO
{
public:
    // Always refuses and leaves both output pointers unwritten, so callers must not fill vertices
    // or indices after a false.
    bool ReserveChunk(uint32_t, uint32_t, uint32_t, ChunkRenderMode, void**, void**) override { return false; }
    void CommitChunk(uint32_t, uint32_t) override {}
    void RenderChunk(const VertexChannelMap&) override {}
};

class GfxDeviceNull : public GfxDevice
{
public:
    GfxDeviceNull()
    {
        // Names itself an OpenGL ES renderer, so code that branches on the renderer takes that
        // path.
        m_Renderer = kGfxRendererOpenGLES;
        // Runs this class's empty version even when a derived object is being built, because
        // virtual calls in a constructor do not reach overrides further down. A derived recorder
        // will not see this call.
        InvalidateState();
    }

    void InvalidateState() override {}
    void Clear(uint32_t, const float*, float, int) override {}

    // One record serves all requests: asking for state A and then state B returns the same address
    // twice, and it then describes B. Compare the contents, not the pointers, to tell states
    // apart. The depth, stencil and raster versions work the same way.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override
    {
        m_Blend.sourceState = state;
        return &m_Blend;
    }
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override
    {
        m_Depth.sourceState = state;
        return &m_Depth;
    }
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override
    {
        m_Stencil.sourceState = state;
        return &m_Stencil;
    }
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override
    {
        m_Raster.sourceState = state;
        return &m_Raster;
    }
    void SetBlendState(const DeviceBlendState*, float) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void SetUserBackfaceMode(bool) override {}

    void SetWorldMatrix(const float*) override {}
    void SetViewMatrix(const float*) override {}
    void SetProjectionMatrix(const float*) override {}
    // Copies 16 floats, so the caller's array must have room for a full matrix.
    void GetWorldViewMatrix(float* out) override { std::memcpy(out, Identity(), 16 * sizeof(float)); }
    const float* GetWorldMatrix() const override { return Identity(); }
    const float* GetViewMatrix() const override { return Identity(); }
    const float* GetProjectionMatrix() const override { return Identity(); }
    void SetNormalizationBackface(GfxNormalizationMode, bool) override {}

    void SetFFLighting(bool, bool, GfxColorMaterialMode) override {}
    void SetMaterial(const float*, const float*, const float*, const float*, float) override {}
    void SetColor(const float*) override {}

    // Kept only so that GetViewport can give the same four numbers back.
    void SetViewport(int x, int y, int w, int h) override
    {
        m_Viewport[0] = x, m_Viewport[1] = y, m_Viewport[2] = w, m_Viewport[3] = h;
    }
    void GetViewport(int* values) const override { std::memcpy(values, m_Viewport, sizeof(m_Viewport)); }
    void SetScissorRect(int, int, int, int) override {}
    void DisableScissor() override {}
    bool IsScissorEnabled() const override { return false; }
    // Clears all four values, so the caller does not read an unset rectangle.
    void GetScissorRect(int values[4]) const override { std::memset(values, 0, 4 * sizeof(int)); }

    void SetTexture(GpuProgramType, int, int, int, TextureDimension, float) override {}
    void SetTextureParams(int, TextureDimension, FilterMode, TextureWrapMode, int, bool, float) override {}
    void SetTextureTransform(int, TextureDimension, GfxTexGenMode, bool, const float*) override {}

    void DisableLights(int) override {}
    void SetLight(int, const GfxVertexLight&) override {}
    void SetAmbient(const float*) override {}
    void EnableFog(const GfxFogParams& fog) override { m_FogParams = fog; }
    // Changes the mode alone; the other fog parameters keep what EnableFog last stored.
    void DisableFog() override { m_FogParams.mode = kFogDisabled; }

    VBO* CreateVBO() override;
    // Takes back a buffer made by CreateVBO; the pointer must not be used afterwards.
    void DeleteVBO(VBO* vbo) override { delete vbo; }
    DynamicVBO& GetDynamicVBO() override { return m_DynamicVBO; }

    // Null here means no surface, so callers have to cope with a failed creation; the depth
    // version answers alike.
    RenderSurfaceHandle CreateRenderColorSurface(int, int, int, int, TextureDimension, int, uint32_t) override
    {
        return nullptr;
    }
    RenderSurfaceHandle CreateRenderDepthSurface(int, int, int, int, int, uint32_t) override { return nullptr; }
    // Still clears the caller's handle, so it ends up null as it would after a real release.
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override { surface = nullptr; }
    void SetRenderTargets(int, RenderSurfaceHandle*, RenderSurfaceHandle, int, int) override {}
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int) const override { return nullptr; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return nullptr; }

    void DeleteTexture(int) override {}
    void UploadTexture3D() override {}

    // The flag is the only effect of opening and closing a frame.
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override { CallPresentHook(); }
    void FinishRendering() override {}

    void ImmediateVertex(float, float, float) override {}
    void ImmediateNormal(float, float, float) override {}
    void ImmediateColor(float, float, float, float) override {}
    void ImmediateTexCoordAll(float, float, float) override {}
    void ImmediateTexCoord(int, float, float, float) override {}
    void ImmediateBegin(GfxPrimitiveType) override {}
    void ImmediateEnd() override {}

    // False says that no pixels were written; the buffer keeps its old contents.
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}

    void BeforeDrawCall(bool) override {}
    bool IsPositionRequiredForTexGen(int) const override { return false; }
    bool IsNormalRequiredForTexGen(int) const override { return false; }
    bool IsPositionRequiredForTexGenAny() const override { return false; }
    bool IsNormalRequiredForTexGenAny() const override { return false; }

    void ReloadResources() override {}

private:
    static const float* Identity();
    DeviceBlendState m_Blend;
    DeviceDepthState m_Depth;
    DeviceStencilState m_Stencil;
    DeviceRasterState m_Raster;
    NullDynamicVBO m_DynamicVBO;
    // Zero until the first SetViewport, so an early GetViewport reads defined values.
    int m_Viewport[4] = {0, 0, 0, 0};
};

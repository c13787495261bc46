#pragma once

#include <cstring>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

// A device that draws nothing and records what its vertex buffers are given, in order.
class RecordingVBO : public VBO
{
public:
    explicit RecordingVBO(std::vector<std::string>& log) : m_Log(log) {}
    void SetVertexData(const VertexBufferDesc& desc) override;
    void SetIndexData(const IndexBufferDesc& desc) override;
    void DrawIndexRange(const VertexChannelMap&, uint32_t firstIndexByte, uint32_t indexCount, MeshTopology topology,
                        uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawWithIndices(const VertexChannelMap&, const uint16_t*, uint32_t, MeshTopology, uint32_t, uint32_t, uint32_t) override {}
    bool LockVertexStream(MappedVertexStream&, uint32_t) override { return false; }
    void UnlockVertexStream(uint32_t) override {}
    bool NeedsVertexReupload() const override { return needsReupload; }
    bool DrawsFromClientVertices() const override { return clientVertices; }
    bool DrawsFromClientIndices() const override { return clientIndices; }
    void ReleaseCpuVertices() override;
    void SetStreamUsage(uint32_t stream, uint8_t usage) override;
    void SetIndexUsageDynamic(bool dynamic) override;
    uint32_t GetCpuCopyBytes() const override { return 0; }

    VertexBufferDesc lastVertices;
    std::vector<uint8_t> vertexBytes;  // a copy of what the last description pointed at
    std::vector<uint16_t> indices;
    uint32_t topologyMask = 0;
    bool needsReupload = false;
    bool clientVertices = false;
    bool clientIndices = false;

private:
    std::vector<std::string>& m_Log;
};

namespace RecordingDetail
{
    const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    class RecordingDynamicVBO : public DynamicVBO
    {
    public:
        bool ReserveChunk(uint32_t, uint32_t, uint32_t, ChunkRenderMode, void**, void**) override { return false; }
        void CommitChunk(uint32_t, uint32_t) override {}
        void RenderChunk(const VertexChannelMap&) override {}
    };

    class RecordingGfxDeviceBase : public GfxDevice
    {
    public:
        RecordingGfxDeviceBase()
        {
            m_Renderer = kGfxRendererOpenGLES;
            InvalidateState();
        }

        void InvalidateState() override {}
        void Clear(uint32_t, const float*, float, int) override {}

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
        void GetWorldViewMatrix(float* out) override { std::memcpy(out, kIdentity, sizeof(kIdentity)); }
        const float* GetWorldMatrix() const override { return kIdentity; }
        const float* GetViewMatrix() const override { return kIdentity; }
        const float* GetProjectionMatrix() const override { return kIdentity; }
        void SetNormalizationBackface(GfxNormalizationMode, bool) override {}

        void SetFFLighting(bool, bool, GfxColorMaterialMode) override {}
        void SetMaterial(const float*, const float*, const float*, const float*, float) override {}
        void SetColor(const float*) override {}

        void SetViewport(int x, int y, int w, int h) override
        {
            m_Viewport[0] = x, m_Viewport[1] = y, m_Viewport[2] = w, m_Viewport[3] = h;
        }
        void GetViewport(int* values) const override { std::memcpy(values, m_Viewport, sizeof(m_Viewport)); }
        void SetScissorRect(int, int, int, int) override {}
        void DisableScissor() override {}
        bool IsScissorEnabled() const override { return false; }
        void GetScissorRect(int values[4]) const override { std::memset(values, 0, 4 * sizeof(int)); }

        void SetTexture(GpuProgramType, int, int, int, TextureDimension, float) override {}
        void SetTextureParams(int, TextureDimension, FilterMode, TextureWrapMode, int, bool, float) override {}
        void SetTextureTransform(int, TextureDimension, GfxTexGenMode, bool, const float*) override {}

        void DisableLights(int) override {}
        void SetLight(int, const GfxVertexLight&) override {}
        void SetAmbient(const float*) override {}
        void EnableFog(const GfxFogParams& fog) override { m_FogParams = fog; }
        void DisableFog() override { m_FogParams.mode = kFogDisabled; }

        VBO* CreateVBO() override { return nullptr; }
        void DeleteVBO(VBO*) override {}
        DynamicVBO& GetDynamicVBO() override { return m_DynamicVBO; }

        RenderSurfaceHandle CreateRenderColorSurface(int, int, int, int, TextureDimension, int, uint32_t) override
        {
            return nullptr;
        }
        RenderSurfaceHandle CreateRenderDepthSurface(int, int, int, int, int, uint32_t) override { return nullptr; }
        void DestroyRenderSurface(RenderSurfaceHandle& surface) override { surface = nullptr; }
        void SetRenderTargets(int, RenderSurfaceHandle*, RenderSurfaceHandle, int, int) override {}
        void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
        void DiscardContents(RenderSurfaceHandle&) override {}
        RenderSurfaceHandle GetActiveRenderColorSurface(int) const override { return nullptr; }
        RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return nullptr; }

        void DeleteTexture(int) override {}
        void UploadTexture3D() override {}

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

        bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
        void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}

        void BeforeDrawCall(bool) override {}
        bool IsPositionRequiredForTexGen(int) const override { return false; }
        bool IsNormalRequiredForTexGen(int) const override { return false; }
        bool IsPositionRequiredForTexGenAny() const override { return false; }
        bool IsNormalRequiredForTexGenAny() const override { return false; }

        void ReloadResources() override {}

    protected:
        DeviceBlendState m_Blend;
        DeviceDepthState m_Depth;
        DeviceStencilState m_Stencil;
        DeviceRasterState m_Raster;
        RecordingDynamicVBO m_DynamicVBO;
        int m_Viewport[4] = {0, 0, 0, 0};
    };
}

class RecordingGfxDevice : public RecordingDetail::RecordingGfxDeviceBase
{
public:
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    std::vector<std::string> log;
    std::vector<RecordingVBO*> live;
    RecordingVBO* Last() { return live.empty() ? nullptr : live.back(); }
};

// Installs a recording device as the global one for a scope, with the given caps flag.
struct ScopedRecordingDevice
{
    explicit ScopedRecordingDevice(bool halfFloats = false);
    ~ScopedRecordingDevice();
    RecordingGfxDevice* device;
    bool savedHalf;
};

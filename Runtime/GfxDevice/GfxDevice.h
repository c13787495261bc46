#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Utilities/IntrusiveList.h"

class VBO;
class DynamicVBO;
struct SkinMeshInfo;
class VertexChannelMap;
struct VertexBufferDesc;
class GpuProgram;
struct GpuProgramTargets;
struct PropertyUsageSet;
namespace Glazework
{
class PropertySheet;
}

// One texture stage of a fixed-function pass: the texture property it binds, its colour and
// alpha combiner words and its constant colour.
struct GfxTextureStage
{
    int32_t textureName;
    int32_t colorCombiner;
    int32_t alphaCombiner;
    float constantColor[4];
};

// Values a renderer adds for its own draw: vectors (kind 1) and matrices (kind 4).
struct GfxPerRendererProperty
{
    int32_t name;
    uint8_t kind;
    int32_t firstFloat;
};

enum GpuProgramType
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderTypeCount = 6
};

// The one rendering interface the engine draws through. Exactly one device exists once start-up
// has made it; the null form stands in where there is no GL (tools, tests of the loop).
class GfxDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice();

    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // Lifetime and clearing
    virtual void InvalidateState() = 0;
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) = 0;
    virtual void SetInvertProjection(bool) {}
    virtual bool GetInvertProjection() const { return false; }

    // State objects
    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetSRGBWrite(bool) {}
    virtual bool GetSRGBWrite() { return false; }
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetGlobalRenderFlag(bool) {}
    virtual bool GetGlobalRenderFlag() const { return false; }

    // Matrices
    void SetWorldMatrixAndType(const float matrix[16], int type);
    virtual void SetWorldMatrix(const float matrix[16]) = 0;
    virtual void SetViewMatrix(const float matrix[16]) = 0;
    virtual void SetProjectionMatrix(const float matrix[16]) = 0;
    virtual void GetWorldViewMatrix(float outMatrix[16]) = 0;
    virtual const float* GetWorldMatrix() const = 0;
    virtual const float* GetViewMatrix() const = 0;
    virtual const float* GetProjectionMatrix() const = 0;
    virtual const float* GetDeviceProjectionMatrix() const { return GetProjectionMatrix(); }
    void SetInverseScale(float scale)
    {
        float* v = m_BuiltinParamValues.instanceScale;
        v[0] = v[1] = v[2] = 0.0f;
        v[3] = scale;
    }
    virtual void SetNormalizationBackface(GfxNormalizationMode mode, bool backface) = 0;

    // Fixed-function lighting and colour
    virtual void SetFFLighting(bool on, bool separateSpecular, GfxColorMaterialMode colorMaterial) = 0;
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                             const float emissive[4], float shininess) = 0;
    virtual void SetColor(const float color[4]) = 0;

    // Viewport and scissor
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int* values) const = 0;
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void GetScissorRect(int values[4]) const = 0;

    // Textures
    virtual void SetTexture(GpuProgramType programType, int unit, int samplerUnit, int textureID,
                            TextureDimension dim, float mipBias) = 0;
    virtual void SetTextureParams(int textureID, TextureDimension dim, FilterMode filter, TextureWrapMode wrap,
                                  int anisoLevel, bool hasMipMap, float mipBias) = 0;
    virtual void SetTextureTransform(int unit, TextureDimension dim, GfxTexGenMode texGen, bool identity,
                                     const float matrix[16]) = 0;

    // Lights and fog
    virtual void DisableLights(int startLight) = 0;
    virtual void SetLight(int light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const float ambient[4]) = 0;
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // Vertex buffers
    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* vbo) = 0;
    virtual DynamicVBO& GetDynamicVBO() = 0;

    // Render targets
    virtual RenderSurfaceHandle CreateRenderColorSurface(int textureID, int width, int height, int samples,
                                                         TextureDimension dim, int format, uint32_t flags) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                         int depthFormat, uint32_t flags) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface) = 0;
    virtual void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                  int face) = 0;
    void SetRenderTarget(RenderSurfaceHandle color, RenderSurfaceHandle depth, int mipLevel, int face)
    {
        SetRenderTargets(1, &color, depth, mipLevel, face);
    }
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual void GetRenderSurfaceSize(RenderSurfaceHandle surface, int& width, int& height) const;
    bool IsRenderTargetSizeSupported(int width, int height) const;

    // Textures
    static int CreateTextureID();
    // Tests restart the counter (the next identifier is value + 1).
    static void SetTextureIDCounterForTests(int value);
    static void FreeTextureID(int) {}
    int GetNativeTextureID(int textureID) const { return textureID; }
    static void RegisterNativeTexture(int textureID, uint32_t name);
    static void UnregisterNativeTexture(int textureID);
    virtual void DeleteTexture(int textureID) = 0;
    virtual void UploadTexture3D() = 0;
    // Mip levels packed one after another in the texture's own format; colour space 1 or 2
    // picks the sRGB formats where the device has them.
    virtual void UploadTexture2D(int, TextureDimension, const uint8_t*, int, int, int, int, int, int) {}
    virtual void UploadTextureSubData2D(int, const uint8_t*, int, int, int, int, int, int, int) {}
    virtual void UploadTextureCube(int, const uint8_t*, int, int, int, int, int) {}
    virtual bool ReadbackImage(struct GfxImageView&, int, int, int, int, int, int) { return false; }

    // Frame
    virtual bool ResetStatsAtFrameEnd() const { return true; }
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual bool IsValidState() { return true; }
    virtual bool HandleInvalidState() { return true; }
    virtual void FinishRendering() = 0;
    bool IsInsideFrame() const { return m_InsideFrame; }
    virtual int InsertCPUFence() { return 0; }
    virtual int GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(int) {}

    // The shell's present of the main display, which PresentFrame hands the frame to.
    typedef void (*PresentHook)();
    static void SetPresentHook(PresentHook hook);
    static void CallPresentHook();

    // After the context lost its objects, what later libraries keep on the device comes back:
    // flag 4 re-uploads every texture, 2 re-parses every shader, 1 releases every render
    // texture, in that order. The graphics area installs the reload; without one nothing runs.
    enum
    {
        kReloadRenderTextures = 1,
        kReloadShaders = 2,
        kReloadTextures = 4
    };
    typedef void (*DependentResourcesReload)(int flags);
    static void SetDependentResourcesReload(DependentResourcesReload reload);
    static void ReloadDependentResources(int flags);

    // Immediate mode
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    virtual void ImmediateBegin(GfxPrimitiveType type) = 0;
    virtual void ImmediateEnd() = 0;

    // Read-back
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                       int width, int height) = 0;

    // Programs. The vertex program (null for a fixed-function pass) and the sheet its values
    // come from; the sheet stays the caller's.
    GpuProgram* CreateGpuProgram(const GpuProgramTargets& targets, const std::string& text,
                                 std::vector<std::string>* errors, PropertyUsageSet* usage);
    virtual void SetShaders(GpuProgram*, const Glazework::PropertySheet*) {}
    virtual void SetTextureCombiners(int, const GfxTextureStage*, const Glazework::PropertySheet*) {}
    virtual void SetPerRendererProperties(int, const GfxPerRendererProperty*, const float*) {}

    // Drawing
    virtual void BeforeDrawCall(bool immediateMode) = 0;
    virtual bool IsPositionRequiredForTexGen(int unit) const = 0;
    virtual bool IsNormalRequiredForTexGen(int unit) const = 0;
    virtual bool IsPositionRequiredForTexGenAny() const = 0;
    virtual bool IsNormalRequiredForTexGenAny() const = 0;
    // Whether the coming draw's vertices feed the colour input from the colour channel.
    virtual void SetVertexColorsPresent(bool) {}
    // Around a run of mesh draws with nothing else in between: a device may keep one draw's
    // vertex set-up for the next draw of the same mesh until the run ends.
    virtual void BeginMeshDrawRun() {}
    virtual void EndMeshDrawRun() {}

    // Batching: several index ranges of one buffer drawn with one index list (static), or the
    // vertices of several meshes transformed into one dynamic chunk (dynamic). Begin, items, End.
    enum
    {
        kMaxStaticBatchIndices = 49152
    };
    static int GetMaxStaticBatchIndices() { return kMaxStaticBatchIndices; }
    bool BeginStaticBatching(const VertexChannelMap& channels, GfxPrimitiveType topology);
    // False, adding nothing, when the indices would not fit the batch.
    int StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indexData, uint32_t firstIndexByte,
                        uint32_t indexCount);
    void EndStaticBatching(VBO& vbo, const float matrix[16], int transformType);
    void BeginDynamicBatching(const VertexChannelMap& channels, uint32_t channelMask, uint32_t vertexCount,
                              uint32_t indexCount, GfxPrimitiveType topology);
    int DynamicBatchMesh(const float matrix[16], const VertexBufferDesc& vertexInfo, uint32_t firstVertex,
                         uint32_t vertexCount, const uint16_t* indexData, uint32_t firstIndexByte, uint32_t indexCount);
    void EndDynamicBatching(int transformType);
    // Skinning: one job group a frame. SkinMesh queues one mesh's job; with a buffer the job
    // writes its locked vertex stream 0 (a stream that cannot be locked, or a job past the
    // count given to BeginSkinning, frees the description's bone matrices and answers false).
    // EndSkinning waits for the group, unlocks the streams and frees every job's matrices.
    void BeginSkinning(int count);
    bool SkinMesh(const SkinMeshInfo& info, VBO* vbo);
    void EndSkinning();
    // No device here skins on the GPU: no GPU skinning object is made and the rest do nothing.
    void* CreateGPUSkinningInfo() { return nullptr; }
    void DeleteGPUSkinningInfo(void*) {}
    void UpdateSkinSourceData(void*, const void*, const void*, bool) {}
    void UpdateSkinBonePoses(void*, int, const void*) {}
    void SkinOnGPU(void*, VBO*, bool) {}

    // Shape 0 a cube of half-size size, 1 a sphere drawn as a dodecahedron.
    void DrawImmediateSphere(float x, float y, float z, float size) { DrawImmediateShape(x, y, z, size, 1); }
    void DrawImmediateShape(float x, float y, float z, float size, int shape);

    // Statistics
    void ResetFrameStats() { m_Stats = GfxDeviceStats(); }
    void BeginFrameStats() {}
    void EndFrameStats() {}
    void SaveDrawStats() { m_SavedStats = m_Stats; }
    void RestoreDrawStats() { m_Stats = m_SavedStats; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }

    // Resources and defaults
    virtual void ReloadResources() = 0;
    virtual int GetDefaultRTFormat() const { return 0; }
    virtual int GetDefaultHDRRTFormat() const { return 2; }
    static uint32_t GetNativeTexture(int textureID);
    virtual void ResetTextureStageCount(int) {}

    GfxRendererType GetRenderer() const { return m_Renderer; }
    bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLTextureCoords; }
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    int GetFramebufferDepthFormat() const { return m_FramebufferDepthFormat; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const GfxFogParams& GetFogParams() const { return m_FogParams; }
    void* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    void SetActiveRenderTexture(void* texture) { m_ActiveRenderTexture = texture; }

    // Re-creates the GL buffers of every registered VBO, then of the dynamic buffer.
    void RecreateAllVBOs();
    size_t GetRegisteredVBOCount() const { return m_VBOList.size(); }

protected:
    void OnCreate();
    void RegisterVBO(VBO* vbo);

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxFogParams m_FogParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame;
    void* m_ActiveRenderTexture;
    const BuiltinShaderParamIndices* m_BuiltinParamIndices[kShaderTypeCount];
    BuiltinShaderParamIndices m_NullParamIndices;
    GfxRendererType m_Renderer;
    bool m_UsesOpenGLTextureCoords;
    bool m_UsesHalfTexelOffset;
    int m_FramebufferDepthFormat;
    IntrusiveList<VBO> m_VBOList;

private:
    struct SkinJob;
    SkinJob* m_SkinJobs;
    int m_SkinJobCapacity;
    int m_SkinJobLimit;
    int m_SkinJobCount;
    int m_SkinGroup;
};

// One dynamic batch item's vertices in the chunk's layout (DefaultChannelOffset of the mask):
// positions by the matrix, normals and the xyz of tangents by its upper 3x3 as it is (the
// draw renormalizes), the other channels copied. A channel the source lacks, or a source
// without data, is written as zeros.
void TransformVerticesForBatch(const float matrix[16], const VertexBufferDesc& source, uint32_t firstVertex,
                               uint32_t vertexCount, uint32_t channelMask, void* destination);

// The combiner-state cache switch, process-wide: the vertex-lit loop turns it on while it
// draws scene objects and off around queue callbacks and at its end. While it is on, texture
// state may be reused: the fixed-function device skips a combiner set identical to the last
// one it applied.
void EnableCombinerStateCache();
void DisableCombinerStateCache();
bool IsCombinerStateCacheEnabled();
inline bool IsTextureStateReuseAllowed() { return IsCombinerStateCacheEnabled(); }

GfxDevice& GetGfxDevice();
GfxDevice& GetRealGfxDevice();
bool HasGfxDevice();
// The device stays owned by whoever made it; null clears.
void SetGfxDevice(GfxDevice* device);

// Start-up: asks the creator (the shell's context, then the device of its API) for the device,
// makes it global and derives the capabilities that need it. False without a device.
typedef GfxDevice* (*GfxDeviceCreator)();
bool InitializeGfxDeviceWith(GfxDeviceCreator creator, int physicalMemoryMB);

// A device that draws nothing: every operation is accepted and forgotten.
GfxDevice* CreateNullGfxDevice();

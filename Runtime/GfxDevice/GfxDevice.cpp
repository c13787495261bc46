/*
 * Implements the device parts that do not depend on a particular GL version, together with the
 * process-wide state around them: the current device, two optional hooks, the texture identifier
 * counter and the map from identifiers to native names. InitializeGfxDeviceWith creates and
 * installs a device, after which GetGfxDevice may be used. The identifier map and hooks are shared
 * rather than owned by a device, so they outlive its destruction.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <sparsehash/dense_hash_map>

#include <atomic>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDeviceSkinJob.h"
#include "Runtime/GfxDevice/VBO.h"

namespace
{
    // Not an owning pointer: SetGfxDevice replaces it without deleting the previous device.
    GfxDevice* gDevice = nullptr;
    GfxDevice::PresentHook gPresentHook = nullptr;
    GfxDevice::DependentResourcesReload gDependentResourcesReload = nullptr;
    // Identifiers are never reused; the first one handed out is 11.
    std::atomic<int> gTextureIDCounter(10);

    typedef google::dense_hash_map<int, uint32_t> TextureIDMap;
    TextureIDMap& GetTextureIDMap()
    {
        // Allocated once and never freed, so it stays usable during static destruction.
        // dense_hash_map needs its empty key before any insertion and its deleted key before any
        // erase; -1 and -2 are therefore reserved and must not be used as texture identifiers.
        static TextureIDMap* map = [] {
            TextureIDMap* m = new TextureIDMap();
            m->set_empty_key(-1);
            m->set_deleted_key(-2);
            return m;
        }();
        return *map;
    }
}

GfxDevice::GfxDevice()
    : m_InsideFrame(false),
      m_ActiveRenderTexture(nullptr),
      m_Renderer(kGfxRendererOpenGLES20),
      m_UsesOpenGLTextureCoords(true),
      m_UsesHalfTexelOffset(false),
      m_FramebufferDepthFormat(kDepthFormatNone),
      m_SkinJobs(nullptr),
      m_SkinJobCapacity(0),
      m_SkinJobLimit(0),
      m_SkinJobCount(0),
      m_SkinGroup(-1)
{
    std::memset(&m_FogParams, 0, sizeof(m_FogParams));
    OnCreate();
    GetTextureIDMap();
}

GfxDevice::~GfxDevice()
{
    EndSkinning();
    delete[] m_SkinJobs;
    m_VBOList.clear();
    // Cleared only when this device is the current one, so deleting an old device after its
    // successor was installed leaves the successor in place.
    if (gDevice == this)
        gDevice = nullptr;
}

void GfxDevice::OnCreate()
{
    m_Stats = GfxDeviceStats();
    m_SavedStats = GfxDeviceStats();
    m_InsideFrame = false;
    m_ActiveRenderTexture = nullptr;
    m_FramebufferDepthFormat = kDepthFormatNone;
    // Each slot points at the shared null set instead of being null, so it can be read before a
    // shader has supplied its own indices.
    for (const BuiltinShaderParamIndices*& indices : m_BuiltinParamIndices)
        indices = &m_NullParamIndices;
}

void GfxDevice::RegisterVBO(VBO* vbo)
{
    m_VBOList.push_back(vbo->m_ListNode);
}

void GfxDevice::RecreateAllVBOs()
{
    for (VBO& vbo : m_VBOList)
        vbo.RecreateGpuBuffers();
    // The dynamic VBO is recreated by its own call, separately from the registered list.
    GetDynamicVBO().RecreateBuffers();
}

void GfxDevice::SetWorldMatrixAndType(const float matrix[16], int type)
{
    SetWorldMatrix(matrix);
    // The low two bits of type are the normalization mode and bit 2 is the backface flag: type 5
    // gives mode 1 with backface on.
    SetNormalizationBackface(GfxNormalizationMode(type & 3), ((type >> 2) & 1) != 0);
}

void GfxDevice::GetRenderSurfaceSize(RenderSurfaceHandle surface, int& width, int& height) const
{
    // With a null surface, width and height keep whatever the caller put in them.
    if (surface == nullptr)
        return;
    width = surface->width;
    height = surface->height;
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height) const
{
    const int limit = gGraphicsCaps.maxRenderTextureSize;
    return width <= limit && height <= limit;
}

int GfxDevice::CreateTextureID()
{
    // fetch_add returns the value before the addition, hence the extra 1: a counter at 10 moves to
    // 11 and 11 is returned. The atomic step keeps two threads from receiving the same identifier.
    return gTextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::SetTextureIDCounterForTests(int value)
{
    gTextureIDCounter.store(value);
}

void GfxDevice::RegisterNativeTexture(int textureID, uint32_t name)
{
    GetTextureIDMap()[textureID] = name;
}

uint32_t GfxDevice::GetNativeTexture(int textureID)
{
    TextureIDMap& map = GetTextureIDMap();
    // Uses find because operator[] would insert an entry for an unknown identifier. The answer 0
    // means no name is registered, or that 0 itself was.
    TextureIDMap::const_iterator it = map.find(textureID);
    return it == map.end() ? 0 : it->second;
}

void GfxDevice::UnregisterNativeTexture(int textureID)
{
    GetTextureIDMap().erase(textureID);
}

void GfxDevice::SetPresentHook(PresentHook hook)
{
    gPresentHook = hook;
}

void GfxDevice::CallPresentHook()
{
    if (gPresentHook != nullptr)
        gPresentHook();
}

void GfxDevice::SetDependentResourcesReload(DependentResourcesReload reload)
{
    gDependentResourcesReload = reload;
}

void GfxDevice::ReloadDependentResources(int flags)
{
    if (gDependentResourcesReload != nullptr)
        gDependentResourcesReload(flags);
}

GfxDevice& GetGfxDevice()
{
    // Dereferences without a check, so a device must be installed; HasGfxDevice tells whether one
    // is.
    return *gDevice;
}

GfxDevice& GetRealGfxDevice()
{
    return *gDevice;
}

bool HasGfxDevice()
{
    return gDevice != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    gDevice = device;
}

bool InitializeGfxDeviceWith(GfxDeviceCreator creator, int physicalMemoryMB)
{
    GfxDevice* device = creator != nullptr ? creator() : nullptr;
    SetGfxDevice(device);
    // Runs after the creator so that capabilities filled in during creation count. It also runs
    // when no device was made, in which case the result is false and the current device is null.
    UpdateRenderingPath2Support(gGraphicsCaps, physicalMemoryMB);
    return device != nullptr;
}

GpuProgram* GfxDevice::CreateGpuProgram(const GpuProgramTargets& targets, const std::string& text,
                                        std::vector<std::string>* errors, PropertyUsageSet* usage)
{
    return CreateGpuProgramFromText(targets, text, errors, usage);
}

namespace
{
    // Belongs to the process, not to a device, so replacing the device leaves the setting
    // unchanged.
    bool gCombinerStateCache = false;
}

void EnableCombinerStateCache()
{
    gCombinerStateCache = true;
}

void DisableCombinerStateCache()
{
    gCombinerStateCache = false;
}

bool IsCombinerStateCacheEnabled()
{
    return gCombinerStateCache;
}

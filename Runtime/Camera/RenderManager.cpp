/*
 * Keeps the cameras to draw in two depth-ordered lists, one for the screen and one for texture
 * targets, and runs the pass over each. While a pass walks its list by index, AddCamera and
 * RemoveCamera only queue their changes, and ApplyPendingCameraChanges replays them once the
 * inside-pass flag is down. Other code reaches the single instance through the free functions,
 * between InitializeRenderManager and CleanupRenderManager. The manager also holds the renderables
 * by queue and the render-object callbacks, none of which it owns. SetupObjectMatrix and
 * SetupLightmaps are separate helpers that write per-object state to the device and the global
 * shader keywords.
 */
#include "Runtime/Camera/RenderManager.h"

#include <algorithm>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
    RenderManager* gRenderManager = nullptr;

    // Drops each entry equal to the camera and keeps the order of the rest, so the depth order
    // survives. A camera that is not in the list changes nothing, which lets callers erase without
    // looking first.
    void Erase(RenderManager::CameraContainer& list, Camera* camera)
    {
        const PPtr<Camera> p(camera);
        list.erase(std::remove(list.begin(), list.end(), p), list.end());
    }
}

// Must run between InitializeRenderManager and CleanupRenderManager, because the pointer is
// dereferenced unchecked; GetRenderManagerPtr returns null outside that span.
RenderManager& GetRenderManager()
{
    return *gRenderManager;
}

RenderManager* GetRenderManagerPtr()
{
    return gRenderManager;
}

void InitializeRenderManager()
{
    if (gRenderManager == nullptr)
        gRenderManager = new RenderManager();
}

void CleanupRenderManager()
{
    if (gRenderManager == nullptr)
        return;
    gRenderManager->Clear();
    delete gRenderManager;
    gRenderManager = nullptr;
}

void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix.GetPtr(), transformType);
}

bool SetupLightmaps(const LightmapSettings* settings, int index, const Vector4f& scaleOffset, bool setMatrix)
{
    const LightmapSettings::TextureIDRow* row = nullptr;
    // The tests run from left to right: the settings pointer before it is used, then the index
    // range before the table is read.
    if (settings != nullptr && index >= 0 && index < settings->GetLightmapTextureIDCount() &&
        settings->GetLightmapTextureIDs()[index].ids[0] != 0)
        row = &settings->GetLightmapTextureIDs()[index];
    if (row == nullptr)
    {
        // Keywords are global and last from one draw to the next, so both halves of each ON/OFF
        // pair are written on either path; otherwise the previous object's choice would stay on.
        g_ShaderKeywords.Enable(kKeywordLightmapOff);
        g_ShaderKeywords.Enable(kKeywordDirLightmapOff);
        g_ShaderKeywords.Disable(kKeywordLightmapOn);
        g_ShaderKeywords.Disable(kKeywordDirLightmapOn);
        return false;
    }
    g_ShaderKeywords.Enable(kKeywordLightmapOn);
    g_ShaderKeywords.Disable(kKeywordLightmapOff);
    const bool directional = settings->GetLightmapsMode() == kDirectionalLightmapsMode;
    g_ShaderKeywords.Enable(directional ? kKeywordDirLightmapOn : kKeywordDirLightmapOff);
    g_ShaderKeywords.Disable(directional ? kKeywordDirLightmapOff : kKeywordDirLightmapOn);

    // Function-level statics, so the names are built once, on the first call that gets this far,
    // and not for each object drawn.
    static const FastPropertyName kTextures[3] = {FastPropertyName("vireo_Lightmap"), FastPropertyName("vireo_LightmapInd"),
                                                  FastPropertyName("vireo_LightmapThird")};
    for (int i = 0; i < 3; ++i)
    {
        const int id = row->ids[i] != 0 ? row->ids[i] : GetBuiltinBlackTextureID();
        if (kTextures[i].IsBuiltinTexture())
            Glazework::GetBuiltinTexEnv(kTextures[i].BuiltinIndex()).SetTexture(id, kTexDim2D, nullptr, nullptr);
    }
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    static const FastPropertyName st("vireo_LightmapST");
    if (st.IsBuiltinVector())
        values.SetVector(st.BuiltinIndex(), scaleOffset.x, scaleOffset.y, scaleOffset.z, scaleOffset.w);
    static const FastPropertyName matrix("vireo_LightmapMatrix");
    if (setMatrix && matrix.IsBuiltinMatrix())
    {
        float* m = values.matrices[matrix.BuiltinIndex()];
        // Indices 0, 5, 10 and 15 get 1, which makes an identity matrix; the scale then goes on
        // the diagonal and the offset into the translation elements 12 and 13. With scaleOffset
        // (0.5, 0.5, 0.25, 0), the coordinate (1, 1) maps to (0.75, 0.5).
        for (int i = 0; i < 16; ++i)
            m[i] = (i % 5) == 0 ? 1.0f : 0.0f;
        m[0] = scaleOffset.x;
        m[5] = scaleOffset.y;
        m[12] = scaleOffset.z;
        m[13] = scaleOffset.w;
    }
    return true;
}

RenderManager::RenderManager()
    : m_CurrentCamera(nullptr), m_InsideRenderPass(false), m_WindowRect(0, 0, 128, 128), m_CurrentViewPort(0, 0, 128, 128)
{
}

RenderManager::~RenderManager()
{
    Clear();
}

void RenderManager::Clear()
{
    m_Cameras.clear();
    m_OffScreenCameras.clear();
    m_CamerasToAdd.clear();
    m_CamerasToRemove.clear();
    m_Renderables.clear();
    m_OnRenderObjectCallbacks.clear();
    m_CurrentCamera = nullptr;
}

// Adding a camera that is already registered moves it: it leaves both lists and is filed again by
// its present target texture and depth. A change of either therefore takes effect in the lists
// through another call.
void RenderManager::AddCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    if (m_InsideRenderPass)
    {
        // The latest request wins: an add cancels a removal queued earlier in the same pass, just
        // as RemoveCamera cancels a queued add, so a camera never waits in both queues.
        Erase(m_CamerasToRemove, camera);
        m_CamerasToAdd.push_back(PPtr<Camera>(camera));
        return;
    }
    Erase(m_CamerasToAdd, camera);
    Erase(m_CamerasToRemove, camera);
    Erase(m_Cameras, camera);
    Erase(m_OffScreenCameras, camera);

    CameraContainer& list = camera->GetTargetTexture() != nullptr ? m_OffScreenCameras : m_Cameras;
    const float depth = camera->GetDepth();
    CameraContainer::iterator it = list.begin();
    for (; it != list.end(); ++it)
    {
        Camera* other = it->Get();
        // Stops at the first greater depth, so a camera goes after those of equal depth: a new 0
        // among -1, 0, 2 lands just before the 2. Entries whose camera no longer resolves are
        // stepped over.
        if (other != nullptr && other->GetDepth() > depth)
            break;
    }
    list.insert(it, PPtr<Camera>(camera));
}

void RenderManager::RemoveCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    Erase(m_CamerasToAdd, camera);
    Erase(m_CamerasToRemove, camera);
    if (m_InsideRenderPass)
        m_CamerasToRemove.push_back(PPtr<Camera>(camera));
    else
    {
        Erase(m_Cameras, camera);
        Erase(m_OffScreenCameras, camera);
    }
    // Keeps the current-camera pointer from outliving a removed camera outside a pass; the first
    // on-screen camera takes over, or null when there is none.
    if (m_CurrentCamera == camera)
        m_CurrentCamera = m_Cameras.empty() ? nullptr : m_Cameras.front().Get();
}

// Call only with m_InsideRenderPass false, since AddCamera and RemoveCamera would otherwise queue
// everything again. Each queue is swapped into a local first, because those two methods erase from
// the member queues while the loop runs.
void RenderManager::ApplyPendingCameraChanges()
{
    CameraContainer removals;
    removals.swap(m_CamerasToRemove);
    for (const PPtr<Camera>& p : removals)
    {
        // A camera destroyed meanwhile has already left every list.
        if (Camera* camera = p.Get())
            RemoveCamera(camera);
    }
    CameraContainer additions;
    additions.swap(m_CamerasToAdd);
    for (const PPtr<Camera>& p : additions)
    {
        if (Camera* camera = p.Get())
            AddCamera(camera);
    }
}

void RenderManager::RenderOneCamera(Camera& camera)
{
    if (!camera.GetEnabled())
        return;
    camera.StandaloneCull();
    // A script may have disabled the camera during its cull.
    if (camera.GetEnabled())
        camera.Render(2, nullptr, std::string());
}

// Draws the texture-target cameras in depth order and then puts back the viewport saved before the
// first one, as a camera's rendering may set its own.
void RenderManager::RenderOffscreenCameras()
{
    m_InsideRenderPass = true;
    BeginDeferredDestroys();
    const RectInt viewport = m_CurrentViewPort;
    for (size_t i = 0; i < m_OffScreenCameras.size(); ++i)
    {
        Camera* camera = m_OffScreenCameras[i].Get();
        m_CurrentCamera = camera;
        if (camera != nullptr)
            RenderOneCamera(*camera);
    }
    m_CurrentViewPort = viewport;
    // The flag drops before the deferred destroys run, so a RemoveCamera call made by one of them
    // edits the lists at once. Queued changes come last, when cameras destroyed there no longer
    // resolve.
    m_InsideRenderPass = false;
    EndDeferredDestroys();
    ApplyPendingCameraChanges();
}

void RenderManager::RenderCameras()
{
    m_InsideRenderPass = true;
    BeginDeferredDestroys();
    for (size_t i = 0; i < m_Cameras.size(); ++i)
    {
        // The begin and end calls surround the entry even when its camera no longer resolves. The
        // scene is optional, hence the null tests.
        RendererScene* scene = GetRendererScenePtr();
        if (scene != nullptr)
            scene->BeginCameraRender();
        Camera* camera = m_Cameras[i].Get();
        m_CurrentCamera = camera;
        if (camera != nullptr)
            RenderOneCamera(*camera);
        // The camera's scripts may have replaced the scene (a level load).
        scene = GetRendererScenePtr();
        if (scene != nullptr)
            scene->EndCameraRender();
    }
    m_InsideRenderPass = false;
    EndDeferredDestroys();
    ApplyPendingCameraChanges();
}

void RenderManager::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    // Only on-screen cameras are told, as the window's shape does not set the aspect of a texture
    // target.
    for (const PPtr<Camera>& p : m_Cameras)
    {
        if (Camera* camera = p.Get())
            camera->UpdateAspect();
    }
}

void RenderManager::AddCameraRenderable(int queue, Renderable* renderable)
{
    // A multimap inserts after the entries of an equal key.
    m_Renderables.insert(std::make_pair(queue, renderable));
}

void RenderManager::RemoveCameraRenderable(Renderable* renderable)
{
    // Walks the whole map because the key is the queue, not the object, and one renderable may be
    // filed under several queues. The iterator comes from erase, as the erased one is no longer
    // valid.
    for (Renderables::iterator it = m_Renderables.begin(); it != m_Renderables.end();)
    {
        if (it->second == renderable)
            it = m_Renderables.erase(it);
        else
            ++it;
    }
}

void RenderManager::InvokeOnRenderObject()
{
    if (m_OnRenderObjectCallbacks.empty())
        return;
    // Each node goes back to the manager's list before its call, so a callback that unlinks a
    // later node keeps it from being called, and the order is kept.
    IntrusiveList<RenderObjectCallback> pending;
    // Takes the whole list over in one step. A callback added during the calls joins the manager's
    // list, not this one, so it waits for the next invocation and the loop ends.
    pending.splice_back(m_OnRenderObjectCallbacks);
    while (!pending.empty())
    {
        RenderObjectNode& node = pending.front();
        m_OnRenderObjectCallbacks.push_back(node);
        node.owner->CallRenderObject();
    }
}

void RenderManager::UpdateAllRenderers()
{
    // The particle jobs were waited for by the particle step just before.
    Renderer::FlushPendingSceneUpdates();
    Renderer::UpdateRenderersInUpdateList();
}

#pragma once

#include <map>
#include <vector>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Camera;

// An object the render loops draw among the scene objects of its render queue (halos).
class Renderable
{
public:
    virtual void RenderRenderable(bool hasReplacementShader) = 0;

protected:
    ~Renderable() {}
};

// A script behaviour that handles "OnRenderObject"; the scripting layer links it in.
class RenderObjectCallback
{
public:
    virtual void CallRenderObject() = 0;

protected:
    ~RenderObjectCallback() {}
};
typedef IntrusiveListNode<RenderObjectCallback> RenderObjectNode;

// The registry of cameras, kept by depth in two lists (rendering into textures, rendering to
// the screen), and the frame's camera passes. Changes made while a pass runs wait for its end.
class RenderManager
{
public:
    typedef std::vector<PPtr<Camera> > CameraContainer;
    typedef std::multimap<int, Renderable*> Renderables;

    RenderManager();
    ~RenderManager();

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void RenderOffscreenCameras();
    void RenderCameras();

    Camera* GetCurrentCameraPtr() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    void SetWindowRect(const Rectf& rect);
    const RectInt& GetCurrentViewPort() const { return m_CurrentViewPort; }
    void SetCurrentViewPort(const RectInt& viewport) { m_CurrentViewPort = viewport; }
    bool IsInsidePass() const { return m_InsideRenderPass; }

    const CameraContainer& GetOnscreenCameras() const { return m_Cameras; }
    const CameraContainer& GetOffscreenCameras() const { return m_OffScreenCameras; }

    void AddCameraRenderable(int queue, Renderable* renderable);
    void RemoveCameraRenderable(Renderable* renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    void AddOnRenderObject(RenderObjectNode& node) { m_OnRenderObjectCallbacks.push_back(node); }
    void InvokeOnRenderObject();

    // Refreshes the renderers waiting for their scene registration.
    void UpdateAllRenderers();

    // Empties every list (clean-up).
    void Clear();

private:
    void ApplyPendingCameraChanges();
    void RenderOneCamera(Camera& camera);

    Camera* m_CurrentCamera;
    CameraContainer m_Cameras;
    CameraContainer m_OffScreenCameras;
    CameraContainer m_CamerasToAdd;
    CameraContainer m_CamerasToRemove;
    bool m_InsideRenderPass;
    Rectf m_WindowRect;
    RectInt m_CurrentViewPort;
    Renderables m_Renderables;
    IntrusiveList<RenderObjectCallback> m_OnRenderObjectCallbacks;
};

RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();
// The graphics-settings class callbacks make and free the instance.
void InitializeRenderManager();
void CleanupRenderManager();

// The object's world matrix and transform type, to the device.
void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType);

class LightmapSettings;
struct Vector4f;
// Binds the lightmaps of entry index (vireo_Lightmap, vireo_LightmapInd, vireo_LightmapThird,
// a missing second or third one as the black texture) with vireo_LightmapST = scaleOffset and,
// with setMatrix, vireo_LightmapMatrix, and switches LIGHTMAP_ON and DIRLIGHTMAP_ON/OFF (by the
// directional mode) on. False, with the OFF keywords, for no settings, an index past the
// entries (255 included) or an entry without its first texture.
bool SetupLightmaps(const LightmapSettings* settings, int index, const Vector4f& scaleOffset, bool setMatrix);

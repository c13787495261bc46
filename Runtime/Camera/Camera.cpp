/*
 * Keeps a camera's settings, derives its matrices from them on demand and drives its culling and
 * rendering. Setters and the transform message only raise dirty flags; the const matrix getters
 * rebuild what is stale, each stage marking the inverse that depends on it, so they have to be
 * called rather than the cached members read. Point conversion, culling planes and the far plane
 * width are built on those getters. A camera is registered with the render manager while it is
 * active and enabled, with m_InManager recording that state. Cull fills m_VisibleNodes through the
 * culling driver, and Render hands the camera to an installed function, then draws the GUI layer
 * and clears the intermediate renderers.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/CameraGrabPass.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RendererScene.h"

#include <cmath>
#include <cstring>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Both hooks stay null until their setters run. Render then skips the drawing but still does
    // its bookkeeping, and Cull skips the terrain step.
    CameraRenderFunction gRenderFunction = nullptr;
    CullAllTerrainsFunction gCullAllTerrains = nullptr;

    // The cast relies on the handler being registered for ClassID_Camera only, which
    // InitializeClass does.
    void OnTransformChangedHandler(Object* receiver, int, MessageData&)
    {
        static_cast<Camera*>(receiver)->TransformChanged();
    }

    // The camera stores its target as an instance ID and resolves it at each use, so no texture
    // pointer is held between calls.
    Texture* ResolveRenderTexture(int instanceID)
    {
        return static_cast<Texture*>(PPtr<Object>::ResolveTyped(instanceID, ClassID_RenderTexture));
    }

    // Treats v as a column vector, with Get taking row then column. It keeps the resulting w,
    // which ViewportToCameraPoint needs for its own divide.
    Vector4f Multiply(const Matrix4x4f& m, const Vector4f& v)
    {
        return Vector4f(m.Get(0, 0) * v.x + m.Get(0, 1) * v.y + m.Get(0, 2) * v.z + m.Get(0, 3) * v.w,
                        m.Get(1, 0) * v.x + m.Get(1, 1) * v.y + m.Get(1, 2) * v.z + m.Get(1, 3) * v.w,
                        m.Get(2, 0) * v.x + m.Get(2, 1) * v.y + m.Get(2, 2) * v.z + m.Get(2, 3) * v.w,
                        m.Get(3, 0) * v.x + m.Get(3, 1) * v.y + m.Get(3, 2) * v.z + m.Get(3, 3) * v.w);
    }
}

void SetCameraRenderFunction(CameraRenderFunction function)
{
    gRenderFunction = function;
}

void SetCullAllTerrainsFunction(CullAllTerrainsFunction function)
{
    gCullAllTerrains = function;
}

IMPLEMENT_CLASS(Camera)
IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::InitializeClass()
{
    RegisterMessageTable(ClassID_Camera, kOnTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    RegisterFieldRenames();
    InstallCameraGrabPass();
}

// Undoes the grab pass installation of InitializeClass, so the two have to stay paired.
void Camera::CleanupClass()
{
    RemoveCameraGrabPass();
}

// Lets data saved under the older field name load into the name that Transfer uses now. The new
// name here has to match the string in Transfer exactly.
void Camera::RegisterFieldRenames()
{
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
}

// All matrix flags start dirty, so the identity matrices set below are placeholders that the first
// getter call replaces. Reset repeats many of these defaults, so a default changed here usually
// has to change there too.
Camera::Camera(MemLabelId label)
    : Behaviour(label),
      m_ClearFlags(kSkybox),
      m_BackGroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f),
      m_NormalizedViewPortRect(0, 0, 1, 1),
      m_NearClip(0.3f),
      m_FarClip(1000.0f),
      m_FieldOfView(60.0f),
      m_Orthographic(false),
      m_OrthographicSize(100.0f),
      m_Depth(0.0f),
      m_RenderingPath(kRenderPathUsePlayerSettings),
      m_TargetTexture(0),
      m_HDR(false),
      m_DirtyWorldToCameraMatrix(true),
      m_DirtyCameraToWorldMatrix(true),
      m_DirtyClipToWorldMatrix(true),
      m_DirtyProjectionMatrix(true),
      m_DirtyWorldToClipMatrix(true),
      m_ImplicitProjection(true),
      m_Aspect(1.0f),
      m_EventMask(0xFFFFFFFFu),
      m_LayerCullSpherical(false),
      m_UseOcclusionCulling(true),
      m_TargetColorBuffer(nullptr),
      m_TargetDepthBuffer(nullptr),
      m_TargetBuffersOwner(0),
      m_TargetCubemapFace(-1),
      m_CurrentTargetTexture(nullptr),
      m_ReplacementShader(0),
      m_DepthTextureMode(0),
      m_DepthTexture(nullptr),
      m_DepthNormalsTexture(nullptr),
      m_UsingHDR(false),
      m_IsRendering(false),
      m_InManager(false),
      m_CullingState(nullptr),
      m_IntermediateRenderers(nullptr),
      m_RenderLoop(nullptr)
{
    std::memset(m_LayerCullDistances, 0, sizeof(m_LayerCullDistances));
    m_WorldToCameraMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldToClipMatrix.SetIdentity();
    m_CameraToWorldMatrix.SetIdentity();
    m_ClipToWorldMatrix.SetIdentity();
    m_VisibleNodes.reserve(200);
}

// Unregisters first, while the members are still intact, in case neither Deactivate nor
// OnOwnerDestroying has done it. The culling state and the intermediate renderers are created on
// first use and owned here; deleting them while null does nothing.
Camera::~Camera()
{
    if (m_InManager)
    {
        m_InManager = false;
        RemoveFromManager();
    }
    delete m_CullingState;
    delete m_IntermediateRenderers;
    ReleaseDepthTextures();
    DeleteRenderLoop(m_RenderLoop);
    ReleaseCameraImageFilters(*this);
}

// Reading and writing share this one sequence, so the order, the name strings and the Align calls
// after the bools define the stored layout. The aspect and the matrices are not stored; they are
// derived again after loading.
template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.TransferWithTypeString(m_ClearFlags, "m_ClearFlags", "unsigned int", 2048);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 2048);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 2048);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.TransferWithTypeString(m_RenderingPath, "m_RenderingPath", "int");
    {
        // The member is a bare instance ID, so it travels through a temporary PPtr to be stored as
        // an object reference, and the ID is taken back afterwards. When writing, this puts the
        // same ID back.
        PPtr<Texture> target = PPtr<Texture>::FromInstanceID(m_TargetTexture);
        transfer.TransferWithTypeString(target, "m_TargetTexture", "PPtr<RenderTexture>");
        m_TargetTexture = target.GetInstanceID();
    }
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Align();
    // Only reading changes the fields the projection is made from; writing leaves the cached
    // matrices valid.
    if constexpr (TransferFunction::IsReading())
        MarkProjectionDirty();
}

bool Camera::IsActiveAndEnabled() const
{
    GameObject* go = GetGameObjectPtr();
    return GetEnabled() && go != nullptr && go->IsActive();
}

// Brings the registration in line with the loaded state. A registered camera is taken out if it is
// no longer active, or if bit 0 of the mode is clear; in the second case an active one is added
// again at once, so the manager receives it with its newly loaded fields.
void Camera::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    const bool active = IsActiveAndEnabled();
    if (m_InManager && ((int(mode) & 1) == 0 || !active))
    {
        m_InManager = false;
        RemoveFromManager();
    }
    if (active && !m_InManager)
    {
        m_InManager = true;
        AddToManager();
    }
    // Loading can change fields without going through the setters, so the flags are raised here.
    // The inverse matrices need no mark: rebuilding their sources marks them.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    UpdateAspect();
    if (m_HDR && HasGfxDevice())
        CheckHDRSupport();
}

// Acts only when the combined state changes, so enabling a camera on an inactive object registers
// nothing, and enabling twice does not add it twice. The flag is changed before the manager is
// called, so code reached from that call already sees the new state.
void Camera::SetEnabled(bool enabled)
{
    Super::SetEnabled(enabled);
    const bool now = IsActiveAndEnabled();
    if (now && !m_InManager)
    {
        m_InManager = true;
        AddToManager();
    }
    else if (!now && m_InManager)
    {
        m_InManager = false;
        RemoveFromManager();
    }
}

void Camera::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (m_InManager)
    {
        m_InManager = false;
        RemoveFromManager();
    }
}

void Camera::OnOwnerDestroying()
{
    if (m_InManager)
    {
        m_InManager = false;
        RemoveFromManager();
    }
}

// Callers set m_InManager themselves. The velocity restarts at zero and the last position at the
// current one, so a camera that moved while unregistered does not carry that jump along.
void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
    UpdateAspect();
    m_Velocity = Vector3f(0, 0, 0);
    m_LastPosition = GetPosition();
}

// Empties the visible list, so no culling result outlives the registration.
void Camera::RemoveFromManager()
{
    m_VisibleNodes.resize_uninitialized(0);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kSkybox;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_Orthographic = false;
    m_OrthographicSize = 100.0f;
    m_Depth = 0.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_HDR = false;
    m_Aspect = 1.0f;
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_RenderingPath < kRenderPathUsePlayerSettings)
        m_RenderingPath = kRenderPathUsePlayerSettings;
    if (m_RenderingPath > kRenderPathPrePass)
        m_RenderingPath = kRenderPathPrePass;
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
    MarkProjectionDirty();
}

// The combined matrix has its own flag because GetProjectionMatrix may clear the projection flag
// before anyone asks for world-to-clip.
void Camera::MarkProjectionDirty()
{
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// Marks world-to-clip as well, since a call to GetWorldToCameraMatrix alone clears the first flag
// and would otherwise hide the move from GetWorldToClipMatrix. The projection does not depend on
// the transform.
void Camera::TransformChanged()
{
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    UpdateAspect();
}

void Camera::SetNear(float value) { m_NearClip = value; MarkProjectionDirty(); }
void Camera::SetFar(float value) { m_FarClip = value; MarkProjectionDirty(); }
void Camera::SetFieldOfView(float value) { m_FieldOfView = value; MarkProjectionDirty(); }
void Camera::SetOrthographic(bool value) { m_Orthographic = value; MarkProjectionDirty(); }
void Camera::SetOrthographicSize(float value) { m_OrthographicSize = value; MarkProjectionDirty(); }
// The value holds only until UpdateAspect next computes a different one from the viewport, for
// example when the viewport rectangle is set or the camera is registered.
void Camera::SetAspect(float aspect) { m_Aspect = aspect; MarkProjectionDirty(); }

// Reads exactly kNumLayers floats. With planar layer culling a zero entry stands for the far clip
// distance, as CalculateCullingParameters shows.
void Camera::SetLayerCullDistances(const float distances[kNumLayers])
{
    std::memcpy(m_LayerCullDistances, distances, sizeof(m_LayerCullDistances));
}

// Keeps the instance ID instead of the pointer; a null shader is stored as 0.
void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = shader != nullptr ? reinterpret_cast<Object*>(shader)->GetInstanceID() : 0;
    m_ReplacementTag = tag;
}

// A registered camera is removed and added again so that the manager takes it in with the new
// depth. This also empties the visible list and resets the velocity.
void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (IsActiveAndEnabled() && m_InManager)
    {
        RemoveFromManager();
        AddToManager();
    }
}

Texture* Camera::GetTargetTexture() const
{
    return ResolveRenderTexture(m_TargetTexture);
}

void Camera::SetTargetTexture(Texture* texture)
{
    SetTargetBuffers(texture, nullptr, nullptr, nullptr);
}

void Camera::SetTargetBuffers(Texture* texture, RenderSurfaceBase* color, RenderSurfaceBase* depth, Texture* surfaceOwner)
{
    // With a texture, its ID alone decides whether anything changed. Without one the ID is 0 on
    // both sides, so the two buffers have to be compared as well.
    const int textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    if (textureID == m_TargetTexture && (textureID != 0 || (color == m_TargetColorBuffer && depth == m_TargetDepthBuffer)))
        return;
    RenderManager* manager = GetRenderManagerPtr();
    // Both values describe the state before the change, so they are read before the members are
    // overwritten and the camera is registered again.
    const bool wasCurrent = manager != nullptr && manager->GetCurrentCameraPtr() == this;
    const bool hadTarget = m_TargetTexture != 0 || m_TargetBuffersOwner != 0 || m_TargetColorBuffer != nullptr;
    m_TargetTexture = textureID;
    m_TargetColorBuffer = color;
    m_TargetDepthBuffer = depth;
    m_TargetBuffersOwner = surfaceOwner != nullptr ? surfaceOwner->GetInstanceID() : 0;
    // Calls the manager directly rather than through RemoveFromManager and AddToManager, so the
    // visible list, the velocity and the last position survive a change of target.
    if (m_InManager && manager != nullptr)
    {
        manager->RemoveCamera(this);
        manager->AddCamera(this);
    }
    // Makes the camera current again only when it goes from one offscreen target to another. A
    // switch from or to the window leaves the current camera as the manager has it.
    if (manager != nullptr && wasCurrent && hadTarget && (textureID != 0 || m_TargetBuffersOwner != 0))
        manager->SetCurrentCamera(this);
}

Vector3f Camera::GetPosition() const
{
    Transform* t = QueryComponent<Transform>();
    return t != nullptr ? t->GetPosition() : Vector3f(0, 0, 0);
}

// Scales the normalized rectangle by the target: the texture if there is one, else the color
// buffer, else the window. A rectangle of (0.5, 0, 0.5, 1) on a 1920 by 1080 target gives (960, 0,
// 960, 1080). The intersection cuts off what reaches outside: x -0.25 with width 1 would span -480
// to 1440 and ends as 0 to 1440.
Rectf Camera::GetScreenViewportRect(bool relativeToWindow) const
{
    Rectf target;
    if (Texture* texture = GetTargetTexture())
        target = Rectf(0, 0, float(texture->GetDataWidth()), float(texture->GetDataHeight()));
    else if (m_TargetColorBuffer != nullptr)
        target = Rectf(0, 0, float(m_TargetColorBuffer->width), float(m_TargetColorBuffer->height));
    else
    {
        RenderManager* manager = GetRenderManagerPtr();
        target = manager != nullptr ? manager->GetWindowRect() : Rectf(0, 0, 128, 128);
        if (relativeToWindow)
            target.x = target.y = 0.0f;
    }
    const Rectf& v = m_NormalizedViewPortRect;
    Rectf r(v.x * target.width + target.x, v.y * target.height + target.y, v.width * target.width,
            v.height * target.height);
    r.Intersect(target);
    return r;
}

// While the camera draws into a texture other than its own target, the normalized viewport does
// not apply and the whole of that texture is used.
Rectf Camera::GetRenderRectangle() const
{
    if (m_CurrentTargetTexture == nullptr || m_CurrentTargetTexture == GetTargetTexture())
        return GetScreenViewportRect(false);
    return Rectf(0, 0, float(m_CurrentTargetTexture->GetDataWidth()), float(m_CurrentTargetTexture->GetDataHeight()));
}

void Camera::UpdateAspect()
{
    const Rectf r = GetScreenViewportRect(true);
    // A viewport without height gives an aspect of 1 instead of a division by zero.
    const float aspect = r.height != 0.0f ? r.width / r.height : 1.0f;
    // Every other field the projection is made from marks it when it changes, so the same
    // aspect leaves the projection and the matrices made from it as they are.
    if (std::memcmp(&aspect, &m_Aspect, sizeof(float)) == 0)
        return;
    m_Aspect = aspect;
    MarkProjectionDirty();
}

void Camera::BuildProjection(float zNear, float zFar, Matrix4x4f& out) const
{
    if (m_Orthographic)
    {
        // Only five elements are set below, so the rest must be cleared first. The size is half
        // the visible height: size 5 and aspect 2 give 0.1 and 0.2, mapping x from -10..10 and y
        // from -5..5 to -1..1. With near 1 and far 11 the depth terms are -0.2 and -1.2, so z -1
        // maps to -1 and z -11 to 1.
        std::memset(out.GetPtr(), 0, sizeof(float) * 16);
        out.Get(0, 0) = 1.0f / (m_OrthographicSize * m_Aspect);
        out.Get(1, 1) = 1.0f / m_OrthographicSize;
        out.Get(2, 2) = -2.0f / (zFar - zNear);
        out.Get(2, 3) = -(zFar + zNear) / (zFar - zNear);
        out.Get(3, 3) = 1.0f;
    }
    else
        out.SetPerspective(m_FieldOfView, m_Aspect, zNear, zFar);
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    // A matrix given to SetProjectionMatrix is never rebuilt here, even when a lens setter raises
    // the flag afterwards.
    if (m_DirtyProjectionMatrix && m_ImplicitProjection)
    {
        BuildProjection(m_NearClip, m_FarClip, m_ProjectionMatrix);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

// Builds from the lens fields even while an explicit matrix is set, and leaves the cached
// projection alone.
void Camera::GetImplicitProjectionMatrix(float zNear, float zFar, Matrix4x4f& out) const
{
    BuildProjection(zNear, zFar, out);
}

void Camera::GetImplicitProjectionMatrixNear(float zNear, Matrix4x4f& out) const
{
    BuildProjection(zNear, m_FarClip, out);
}

// From here on the lens fields no longer shape the projection, until ResetProjectionMatrix.
// World-to-clip has to be marked because it was made from the old matrix.
void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjection = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = true;
    MarkProjectionDirty();
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_DirtyWorldToCameraMatrix)
    {
        // The camera looks along its local +Z, but view space looks along -Z, so the flip is
        // applied after world-to-local: a point 5 units ahead gets z -5. The transform's scale is
        // left out, so scaling the object does not scale the view.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        Transform* t = QueryComponent<Transform>();
        Matrix4x4f worldToLocal;
        if (t != nullptr)
            worldToLocal = t->GetWorldToLocalMatrixNoScale();
        else
            worldToLocal.SetIdentity();
        MultiplyMatrices4x4(flip, worldToLocal, m_WorldToCameraMatrix);
        m_DirtyWorldToCameraMatrix = false;
        m_DirtyCameraToWorldMatrix = true;
    }
    return m_WorldToCameraMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    // Has to come before the flag test: rebuilding world-to-camera is what marks this inverse as
    // stale.
    const Matrix4x4f& worldToCamera = GetWorldToCameraMatrix();
    if (m_DirtyCameraToWorldMatrix)
    {
        Matrix4x4f::InvertFull(worldToCamera, m_CameraToWorldMatrix);
        m_DirtyCameraToWorldMatrix = false;
    }
    return m_CameraToWorldMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_DirtyWorldToClipMatrix || m_DirtyProjectionMatrix || m_DirtyWorldToCameraMatrix)
    {
        // The two getters refresh their own matrices and flags, so testing all three flags above
        // is enough to catch a change in either factor.
        MultiplyMatrices4x4(GetProjectionMatrix(), GetWorldToCameraMatrix(), m_WorldToClipMatrix);
        m_DirtyWorldToClipMatrix = false;
        m_DirtyClipToWorldMatrix = true;
    }
    return m_WorldToClipMatrix;
}

const Matrix4x4f& Camera::GetClipToWorldMatrix() const
{
    const Matrix4x4f& worldToClip = GetWorldToClipMatrix();
    if (m_DirtyClipToWorldMatrix)
    {
        Matrix4x4f::InvertFull(worldToClip, m_ClipToWorldMatrix);
        m_DirtyClipToWorldMatrix = false;
    }
    return m_ClipToWorldMatrix;
}

// Reads the distance back from an explicit matrix: the near plane is row 3 plus row 2, divided by
// the length of its normal. For an orthographic matrix with near 1 and far 11, that is normal (0,
// 0, -0.2) and constant -0.2, giving 1. A matrix with off-diagonal terms in its upper 3x3 part
// falls back to the near clip field.
float Camera::GetProjectionNear() const
{
    if (m_ImplicitProjection)
        return m_NearClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    const bool skewed = m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f ||
                        m.Get(1, 2) != 0.0f || m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f;
    if (skewed)
        return m_NearClip;
    const Vector3f n(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
    return -(m.Get(3, 3) + m.Get(2, 3)) / Magnitude(n);
}

float Camera::GetProjectionFar() const
{
    if (m_ImplicitProjection)
        return m_FarClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    const bool skewed = m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f ||
                        m.Get(1, 2) != 0.0f || m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f;
    if (skewed)
        return m_FarClip;
    // The far plane is row 3 minus row 2. With the same matrix of near 1 and far 11, the normal is
    // (0, 0, 0.2) and the constant 2.2, giving 11.
    const Vector3f f(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(f);
}

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 0.00001f || v.height <= 0.00001f)
        return false;
    if (v.x >= 1.0f || v.x + v.width <= 0.0f)
        return false;
    if (v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    if (m_NearClip >= m_FarClip)
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 0.000001f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 0.000001f;
}

RectInt Camera::GetRoundedScreenRect() const
{
    return RectfToRectInt(GetScreenViewportRect(true));
}

// The result reports failure only through ok, which may be null when the caller does not need it.
Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* ok) const
{
    Vector3f out;
    const bool success = CameraProject(p, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), GetRoundedScreenRect(), out);
    if (ok != nullptr)
        *ok = success;
    return out;
}

// p.z is a distance from the camera, not a 0..1 depth: GetFarPlaneWorldWidth passes the far clip
// distance here.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& p) const
{
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertFull(GetWorldToClipMatrix(), clipToWorld);
    Vector3f out;
    CameraUnProject(p, GetCameraToWorldMatrix(), clipToWorld, GetRoundedScreenRect(), out);
    return out;
}

// Inverse of ViewportToScreenPoint. With a viewport of (960, 0, 960, 1080), the pixel (1440, 540)
// becomes (0.5, 0.5); z passes through unchanged.
Vector3f Camera::ScreenToViewportPoint(const Vector3f& p) const
{
    const Rectf r = GetScreenViewportRect(true);
    return Vector3f((p.x - r.x) / r.width, (p.y - r.y) / r.height, p.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& p) const
{
    const Rectf r = GetScreenViewportRect(true);
    return Vector3f(p.x * r.width + r.x, p.y * r.height + r.y, p.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(p));
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& p) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(p));
}

// Unprojects the pixel at the near distance and one unit further, and runs the ray from the first
// point through the second. It therefore starts on the near plane, not at the camera, and p.z is
// ignored. If either point fails, the ray starts at the camera and points along world +Z.
Ray Camera::ScreenPointToRay(const Vector3f& p) const
{
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertFull(GetWorldToClipMatrix(), clipToWorld);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const RectInt viewport = GetRoundedScreenRect();
    const float zNear = GetProjectionNear();
    Vector3f a, b;
    const bool okA = CameraUnProject(Vector3f(p.x, p.y, zNear), cameraToWorld, clipToWorld, viewport, a);
    const bool okB = CameraUnProject(Vector3f(p.x, p.y, zNear + 1.0f), cameraToWorld, clipToWorld, viewport, b);
    if (!okA || !okB)
        return Ray(GetPosition(), Vector3f(0, 0, 1));
    return Ray(a, Normalize(b - a));
}

Ray Camera::ViewportPointToRay(const Vector3f& p) const
{
    return ScreenPointToRay(ViewportToScreenPoint(p));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& p) const
{
    Matrix4x4f inverse;
    Matrix4x4f::InvertFull(GetProjectionMatrix(), inverse);
    const Vector4f v(2.0f * p.x - 1.0f, 2.0f * p.y - 1.0f, 2.0f * (p.z - m_NearClip) / m_FarClip - 1.0f, 1.0f);
    const Vector4f r = Multiply(inverse, v);
    // The divide turns the homogeneous result back into a point; with w close to zero there is no
    // usable one, so x and y become 0.
    if (std::fabs(r.w) > 1e-7f)
        return Vector3f(r.x / r.w, r.y / r.w, p.z);
    return Vector3f(0, 0, p.z);
}

// Measures between the two lower viewport corners at the far distance. An orthographic camera of
// size 5 and aspect 2 gives 20, whatever its far plane.
float Camera::GetFarPlaneWorldWidth() const
{
    const Rectf r = GetScreenViewportRect(true);
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(b - a);
}

// Takes the side planes from the matrix but replaces near and far, so farDistance can differ from
// the one in the projection. The axis points backwards, out of the view. A camera at (0, 0, 10)
// with axis (0, 0, 1), near 0.3 and far 1000 has base -10, near plane constant 9.7 and far plane
// constant 990, so z from 9.7 down to -990 is inside. The base is returned so that the caller can
// build further planes with the same normal.
float Camera::CalculateFarPlane(const Camera& camera, const Matrix4x4f& worldToClip, float farDistance, Plane planes[6])
{
    ExtractProjectionPlanes(worldToClip, planes);
    Vector3f axis = camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(axis);
    axis = length > 0.00001f ? axis / length : Vector3f(0, 0, 0);
    const Vector3f position = camera.GetPosition();
    const float base = -Dot(axis, position);
    planes[4] = Plane(axis * -1.0f, Dot(axis, position) - camera.GetNear());
    planes[5] = Plane(axis, base + farDistance);
    return base;
}

void Camera::CalculateCullingParameters(CullingParameters& params, bool useOcclusion) const
{
    params.worldToClipMatrix = GetWorldToClipMatrix();
    params.position = GetPosition();
    const float base = CalculateFarPlane(*this, params.worldToClipMatrix, m_FarClip, params.cullingPlanes);
    params.lodPosition = params.position;
    params.fieldOfView = m_FieldOfView;
    params.orthoSize = m_OrthographicSize;
    params.cameraPixelHeight = GetScreenViewportRect(false).height;
    params.cullingPlaneCount = 6;
    params.cullingMask = m_CullingMask.m_Bits;
    params.isOrthographic = m_Orthographic;
    params.useOcclusionCulling = useOcclusion;
    params.lodMasks = nullptr;
    params.occlusionBuffer = nullptr;
    // Spherical culling gets the raw distances. Planar culling gets plane constants comparable
    // with the far plane's: with base -10, a layer distance of 50 becomes 40, and a zero distance
    // uses the far clip.
    if (m_LayerCullSpherical)
    {
        std::memcpy(params.layerCullDistances, m_LayerCullDistances, sizeof(m_LayerCullDistances));
        params.layerCull = kLayerCullSpherical;
    }
    else
    {
        for (int i = 0; i < kNumLayers; ++i)
            params.layerCullDistances[i] = base + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip);
        params.layerCull = kLayerCullPlanar;
    }
}

void Camera::Cull(bool useOcclusion)
{
    // A script culling this camera from inside its own cull: the culling driver refuses it,
    // and the outer cull's list must survive for the outer cull to finish.
    if (m_CullingState != nullptr && m_CullingState->inProgress)
    {
        CullingParameters unused;
        CullScene(*m_CullingState, unused, nullptr, m_VisibleNodes);
        return;
    }
    // Cleared before the validity test, so a camera that cannot render ends with an empty list
    // instead of the one from its last cull.
    m_VisibleNodes.resize_uninitialized(0);
    if (!IsValidToRender())
        return;
    // Scripts get the message before the parameters are calculated, so a camera they move or
    // change is culled with its new state. They can also disable it, which is why the active state
    // is tested only afterwards.
    if (GameObject* go = GetGameObjectPtr())
    {
        MessageData data;
        go->SendEngineMessage(kOnPreCull, data, m_PreCullReceivers);
    }
    CullingParameters params;
    CalculateCullingParameters(params, useOcclusion);
    if (params.cullingMask != 0 && gCullAllTerrains != nullptr)
        gCullAllTerrains(params.cullingMask);
    if (IsActiveAndEnabled())
    {
        if (m_CullingState == nullptr)
            m_CullingState = new SceneCullingState();
        CullScene(*m_CullingState, params, m_IntermediateRenderers, m_VisibleNodes);
        if (RendererScene* scene = GetRendererScenePtr())
            scene->ApplyCulledAnimationVisibility();
    }
}

void Camera::Render(int renderFlags, Shader* replacementShader, const std::string& replacementTag)
{
    if (!IsValidToRender())
        return;
    // The flag catches a render started from within the render function of the same camera; that
    // inner call reports a warning and leaves the outer one running.
    if (m_IsRendering)
    {
        VIREO_REPORT("Attempting to render from a camera that is currently rendering. Create a copy of the "
                            "camera (Camear.CopyFrom) if you wish to do this.",
                     kReportWarning, GetInstanceID());
        return;
    }
    m_IsRendering = true;
    if (gRenderFunction != nullptr)
        gRenderFunction(*this, renderFlags, replacementShader, replacementTag);
    // Returns the current target to the camera's own, so GetRenderRectangle answers with the
    // viewport again after the render function may have switched textures.
    m_CurrentTargetTexture = GetTargetTexture();
    m_IsRendering = false;
    // Bit 0 of the flags lets a disabled camera draw its GUI layer too. A pass with a replacement
    // shader leaves the GUI out.
    if (gRenderFunction != nullptr && ((renderFlags & 1) || GetEnabled()) && replacementShader == nullptr)
        RenderGUILayer();
    if (m_IntermediateRenderers != nullptr)
        m_IntermediateRenderers->Clear(0);
}

// Created on first request, so a camera without intermediate renderers passes null to CullScene
// and has nothing to clear after rendering.
IntermediateRenderers& Camera::GetIntermediateRenderers()
{
    if (m_IntermediateRenderers == nullptr)
        m_IntermediateRenderers = new IntermediateRenderers();
    return *m_IntermediateRenderers;
}

// Flares need an enabled flare layer on the same object, while the render-object callbacks run
// either way.
void Camera::RenderFlaresAndObjects()
{
    GameObject* go = GetGameObjectPtr();
    Behaviour* flares = go != nullptr ? static_cast<Behaviour*>(go->FindComponentByExactClassID(ClassID_FlareLayer)) : nullptr;
    if (flares != nullptr && flares->GetEnabled())
        GetFlareManager().RenderFlares();
    GetRenderManager().InvokeOnRenderObject();
}

void Camera::RenderGUILayer()
{
    GameObject* go = GetGameObjectPtr();
    GUILayer* layer = go != nullptr ? static_cast<GUILayer*>(go->FindComponentByExactClassID(ClassID_GUILayer)) : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        layer->RenderGUILayer();
}

float GetCameraViewportWidthAtFarPlane(const Camera& camera)
{
    return camera.GetFarPlaneWorldWidth();
}

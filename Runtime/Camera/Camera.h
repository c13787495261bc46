#pragma once

#include <string>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class Shader;
namespace Vireo { class Material; }
class Texture;
class RenderTexture;
class IntermediateRenderers;
class Ray;
struct RenderSurfaceBase;

// The layers a camera sees, saved as "BitField".
struct CameraLayerMask
{
    UInt32 m_Bits = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
    }
};

// Turns the scene into an image: its matrices, rectangles, conversions and its cull. The
// render manager culls and renders every enabled camera once a frame in depth order.
class Camera : public Behaviour
{
    REGISTER_DERIVED_CLASS(Camera, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum ClearFlags
    {
        kSkybox = 1,
        kSolidColor = 2,
        kDepthOnly = 3,
        kDontClear = 4
    };
    enum RenderingPath
    {
        kRenderPathUsePlayerSettings = -1,
        kRenderPathVertex = 0,
        kRenderPathForward = 1,
        kRenderPathPrePass = 2
    };
    enum DepthTextureMode
    {
        kDepthTexDepthBit = 1,
        kDepthTexDepthNormalsBit = 2
    };

    explicit Camera(MemLabelId label);
    ~Camera() override;

    // The "OnTransformChanged" handler and the old name of "orthographic".
    static void InitializeClass();
    static void CleanupClass();
    // The old field names alone (the persistent manager's release clears them).
    static void RegisterFieldRenames();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SetEnabled(bool enabled) override;
    void Deactivate(DeactivateOperation operation) override;
    void OnOwnerDestroying() override;

    bool IsActiveAndEnabled() const;
    bool IsAddedToManager() const { return m_InManager; }

    // Saved values.
    int GetClearFlags() const { return int(m_ClearFlags); }
    void SetClearFlags(int flags) { m_ClearFlags = UInt32(flags); }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    float GetNear() const { return m_NearClip; }
    void SetNear(float value);
    float GetFar() const { return m_FarClip; }
    void SetFar(float value);
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    UInt32 GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(UInt32 mask) { m_CullingMask.m_Bits = mask; }
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }

    // The target texture when it resolves to a render texture.
    Texture* GetTargetTexture() const;
    int GetTargetTextureInstanceID() const { return m_TargetTexture; }
    void SetTargetTexture(Texture* texture);
    void SetTargetBuffers(Texture* texture, RenderSurfaceBase* color, RenderSurfaceBase* depth, Texture* surfaceOwner);
    RenderSurfaceBase* GetTargetColorBuffer() const { return m_TargetColorBuffer; }
    RenderSurfaceBase* GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    Texture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(Texture* texture) { m_CurrentTargetTexture = texture; }

    // Run-time values.
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    UInt32 GetEventMask() const { return m_EventMask; }
    void SetEventMask(UInt32 mask) { m_EventMask = mask; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[kNumLayers]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    bool GetUseOcclusionCulling() const { return m_UseOcclusionCulling; }
    void SetUseOcclusionCulling(bool use) { m_UseOcclusionCulling = use; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    bool IsCurrentlyRendering() const { return m_IsRendering; }
    void SetReplacementShader(Shader* shader, const std::string& tag);
    int GetReplacementShaderInstanceID() const { return m_ReplacementShader; }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }

    // Matrices, rebuilt on demand behind their dirty flags.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    // The inverse of GetWorldToClipMatrix(), kept until that matrix is made again.
    const Matrix4x4f& GetClipToWorldMatrix() const;
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    bool IsImplicitProjection() const { return m_ImplicitProjection; }
    void GetImplicitProjectionMatrix(float zNear, float zFar, Matrix4x4f& out) const;
    void GetImplicitProjectionMatrixNear(float zNear, Matrix4x4f& out) const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    // The "OnTransformChanged" handler: the view and world-to-clip matrices are out of date.
    void TransformChanged();

    Vector3f GetPosition() const;
    Rectf GetScreenViewportRect(bool relativeToWindow) const;
    Rectf GetRenderRectangle() const;
    void UpdateAspect();
    bool IsValidToRender() const;

    // Conversions; screen points are pixels of GetScreenViewportRect(true) from the bottom left.
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* ok = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& p) const;
    Vector3f WorldToViewportPoint(const Vector3f& p) const;
    Vector3f ScreenToViewportPoint(const Vector3f& p) const;
    Vector3f ViewportToWorldPoint(const Vector3f& p) const;
    Vector3f ViewportToScreenPoint(const Vector3f& p) const;
    Ray ScreenPointToRay(const Vector3f& p) const;
    Ray ViewportPointToRay(const Vector3f& p) const;
    Vector3f ViewportToCameraPoint(const Vector3f& p) const;
    float GetFarPlaneWorldWidth() const;

    // Culling.
    void StandaloneCull() { Cull(m_UseOcclusionCulling); }
    void Cull(bool useOcclusion);
    void CalculateCullingParameters(CullingParameters& params, bool useOcclusion) const;
    static float CalculateFarPlane(const Camera& camera, const Matrix4x4f& worldToClip, float farDistance,
                                   Plane planes[6]);
    const VisibleNodes& GetVisibleNodes() const { return m_VisibleNodes; }
    // The camera's one-frame renderers: culled with the camera's view only and destroyed
    // after its render and with the camera.
    IntermediateRenderers& GetIntermediateRenderers();
    SceneCullingState* GetCullingState() const { return m_CullingState; }

    // Rendering. Render refuses re-entry, then runs the installed frame (RenderFrame).
    void Render(int renderFlags, Shader* replacementShader, const std::string& replacementTag);
    void RenderFrame(int renderFlags, Shader* replacementShader, const std::string& replacementTag);
    void DoRender(bool explicitReplacement, Shader* replacementShader, const std::string& replacementTag);
    // Flags: 2 chooses and activates the render target and sets the viewport.
    void SetupRender(int renderFlags);
    void SetupCameraShaderParams();
    // With colourOnly only the colour part of the clear flags' clear is done.
    void Clear(bool colorOnly);
    // Draws the skybox when the camera clears to it and has a skybox material.
    void RenderSkybox();
    // After the scene: the lens flares of an enabled FlareLayer on the camera's game object,
    // then the "OnRenderObject" callbacks.
    void RenderFlaresAndObjects();
    // After the frame: an enabled GUILayer on the camera's game object draws its elements.
    void RenderGUILayer();
    // An enabled Skybox component's material on the camera's game object, else the render
    // settings' skybox material; null for none.
    Vireo::Material* GetSkyboxMaterial() const;
    int CalculateRenderingPath() const;
    bool ShouldUseHDR() const;
    // Warns when HDR cannot be had (anti-aliasing on the forward path, no HDR render-texture
    // format); true when the format is supported. Only warns: ShouldUseHDR decides.
    bool CheckHDRSupport() const;
    bool NeedsIntermediateTarget() const;
    bool RendersToBackBuffer(bool needsIntermediate) const;
    int GetTargetAntiAliasing() const;
    bool IsUsingHDR() const { return m_UsingHDR; }
    // The depth and depth-normals textures the depth-texture mode asks for, made before the
    // camera's frame from the temporary pool and set as "_CameraDepthTexture" and
    // "_CameraDepthNormalsTexture"; a missing or unsupported shader skips its texture.
    void RenderDepthTextures();
    void RenderDepthTexture(RenderTexture*& slot, int colorFormat, Shader* shader, const ColorRGBAf& clearColor,
                            const char* property);
    Shader* GetDepthTextureShader() const;
    Shader* GetDepthNormalsTextureShader() const;
    // Valid during the camera's render only.
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    void ReleaseDepthTextures();
    Shader* GetReplacementShader() const;
    struct RenderLoop* GetRenderLoop();

private:
    template<class TransferFunction> friend struct CameraTransferAccess;
    void MarkProjectionDirty();
    void AddToManager();
    void RemoveFromManager();
    void BuildProjection(float zNear, float zFar, Matrix4x4f& out) const;
    RectInt GetRoundedScreenRect() const;

    // Saved.
    UInt32 m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    float m_NearClip;
    float m_FarClip;
    float m_FieldOfView;
    bool m_Orthographic;
    float m_OrthographicSize;
    float m_Depth;
    CameraLayerMask m_CullingMask;
    int m_RenderingPath;
    // A reference to a RenderTexture, by instance ID.
    SInt32 m_TargetTexture;
    bool m_HDR;

    // Run time.
    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    // The inverse of m_WorldToCameraMatrix, made again after that matrix is.
    mutable Matrix4x4f m_CameraToWorldMatrix;
    // The inverse of m_WorldToClipMatrix, made again after that matrix is.
    mutable Matrix4x4f m_ClipToWorldMatrix;
    mutable bool m_DirtyWorldToCameraMatrix;
    mutable bool m_DirtyCameraToWorldMatrix;
    mutable bool m_DirtyClipToWorldMatrix;
    mutable bool m_DirtyProjectionMatrix;
    mutable bool m_DirtyWorldToClipMatrix;
    bool m_ImplicitProjection;
    float m_Aspect;
    UInt32 m_EventMask;
    float m_LayerCullDistances[kNumLayers];
    bool m_LayerCullSpherical;
    bool m_UseOcclusionCulling;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    RenderSurfaceBase* m_TargetColorBuffer;
    RenderSurfaceBase* m_TargetDepthBuffer;
    SInt32 m_TargetBuffersOwner;
    int m_TargetCubemapFace;
    Texture* m_CurrentTargetTexture;
    SInt32 m_ReplacementShader;
    std::string m_ReplacementTag;
    int m_DepthTextureMode;
    RenderTexture* m_DepthTexture;
    RenderTexture* m_DepthNormalsTexture;
    bool m_UsingHDR;
    bool m_IsRendering;
    bool m_InManager;
    VisibleNodes m_VisibleNodes;
    SceneCullingState* m_CullingState;
    IntermediateRenderers* m_IntermediateRenderers;
    struct RenderLoop* m_RenderLoop;
    // The receivers of the camera's per-frame messages on its game object, remembered
    // between frames while no component list changes.
    MessageReceiverCache m_PreCullReceivers;
    MessageReceiverCache m_PreRenderReceivers;
    MessageReceiverCache m_PostRenderReceivers;
};

// What Camera::Render calls once the camera is valid and not already rendering: the camera's
// frame (set-up, render loop, image filters, GUI). Null draws nothing.
typedef void (*CameraRenderFunction)(Camera& camera, int renderFlags, Shader* replacementShader,
                                     const std::string& replacementTag);
void SetCameraRenderFunction(CameraRenderFunction function);

// The scripting runtime's "CullAllTerrains" with the culling mask; null when it has none.
typedef void (*CullAllTerrainsFunction)(UInt32 cullingMask);
void SetCullAllTerrainsFunction(CullAllTerrainsFunction function);

// The world distance between the points the lower corners of the camera's pixel viewport reach
// at the far clip distance.
float GetCameraViewportWidthAtFarPlane(const Camera& camera);

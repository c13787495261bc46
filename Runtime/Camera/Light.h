#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Utilities/IntrusiveList.h"

class GfxDevice;
class Texture;

// LightType (spot 0, directional 1, point 2) comes with the device types; a stored kind 3 is
// never culled or lit.
enum
{
    kLightArea = 3
};

enum LightRenderMode
{
    kLightRenderModeAuto = 0,
    kLightRenderModeForcePixel = 1,
    kLightRenderModeForceVertex = 2
};

enum LightmappingMode
{
    kLightmappingRealtimeOnly = 0,
    kLightmappingAuto = 1,
    kLightmappingBakedOnly = 2
};

enum LightTextureKind
{
    kLightTextureSpot = 0,
    kLightTexturePoint = 1,
    kLightTextureDirectionalCookie = 2,
    kLightTextureDirectional = 3
};

// The record the device lights vertices with.
typedef GfxVertexLight DeviceLight;

struct ShadowSettings
{
    DECLARE_SERIALIZE_NO_PPTR(ShadowSettings)

    int m_Type = 0;
    int m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_Softness = 4.0f;
    float m_SoftnessFade = 1.0f;

    void Reset() { *this = ShadowSettings(); }
};

// A layer mask as saved.
struct LightLayerMask
{
    UInt32 m_Bits = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(m_Bits, "m_Bits"); }
};

// A reference to a lens-flare asset. The asset class is not part of this system, so the
// reference is kept as its instance ID and only tested for resolving.
struct FlareReference
{
    SInt32 m_InstanceID = 0;

    static const char* GetTypeString() { return "PPtr<Flare>"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
    Object* Resolve() const;
};

// What a light asks of the halo and flare managers, which live with the render loops. The
// null form makes no halo (handle 0) and no flare (handle -1).
class ILightEffects
{
public:
    virtual ~ILightEffects() {}
    virtual int AddHalo() { return 0; }
    virtual void UpdateHalo(int /*handle*/, const Vector3f& /*position*/, const ColorRGBA32& /*color*/,
                            float /*size*/, UInt32 /*layerMask*/) {}
    virtual void DeleteHalo(int /*handle*/) {}
    virtual int AddFlare() { return -1; }
    virtual void UpdateFlare(int /*handle*/, Object* /*flare*/, const Vector3f& /*position*/, bool /*infinite*/,
                             float /*brightness*/, const ColorRGBAf& /*color*/, UInt32 /*layerMask*/,
                             UInt32 /*ignoreLayers*/) {}
    virtual void DeleteFlare(int /*handle*/) {}
};
ILightEffects& GetLightEffects();
// Null restores the null form.
void SetLightEffects(ILightEffects* effects);

// A light of the scene: its saved settings, the values the render loops derive from them and
// its entry in the light manager while it is enabled on an active game object. Main thread,
// except that light culling may read it (and write its screen rectangle) on a worker.
class Light : public Behaviour
{
    REGISTER_DERIVED_CLASS(Light, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Light(MemLabelId label);
    ~Light() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SetEnabled(bool enabled) override;
    void Deactivate(DeactivateOperation operation) override;
    void OnOwnerDestroying() override;

    void AddToManager();
    void RemoveFromManager();
    bool IsAddedToManager() const { return m_AddedToManager; }
    void TransformChanged();

    // Saved settings.
    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    // Clamped to 0 … 8.
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size);
    const ShadowSettings& GetShadowSettings() const { return m_Shadows; }
    ShadowSettings& GetShadowSettingsForWrite() { return m_Shadows; }
    int GetShadowType() const { return m_Shadows.m_Type; }
    Texture* GetCookie() const;
    void SetCookie(Texture* cookie);
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool draw);
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool baked) { m_ActuallyLightmapped = baked; }
    int GetFlareInstanceID() const { return m_Flare.m_InstanceID; }
    void SetFlareInstanceID(int instanceID);
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode);
    UInt32 GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(UInt32 mask);
    int GetLightmappingMode() const { return m_Lightmapping; }
    void SetLightmappingMode(int mode) { m_Lightmapping = mode; }

    // Derived values.
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    Texture* GetLightTexture() const;
    int GetLightTextureKind() const { return m_LightTextureKind; }
    int GetLightKeyword() const { return m_LightKeyword; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }

    // The transform as last cached on the main thread: culling off the main thread reads only
    // these, never the transform's own caches.
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocalMatrix; }
    const Matrix4x4f& GetLocalToWorldMatrixNoScale() const { return m_LocalToWorldMatrix; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    // World direction of local +Z, and of -Z (the direction the light travels in the shaders).
    Vector3f GetWorldForward() const { return m_LocalToWorldMatrix.GetAxisZ(); }
    void CacheTransform();

    const Rectf& GetScreenRect() const { return m_ScreenRect; }
    void SetScreenRect(const Rectf& rect) { m_ScreenRect = rect; }

    void ComputeDerivedValues();
    bool IsValidToRender() const;
    int GetShadowResolution() const;
    float AttenuationAt(float distanceSqr) const;

    const DeviceLight& GetDeviceLight();
    bool IsDeviceLightValid() const { return m_DeviceLightValid; }
    void SetDeviceLight(int index);
    void SetLightKeyword() const;
    void SetLightColorAndTexture(float fade) const;
    void ComputeLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const;

    void UpdateHalo();
    void UpdateFlare();

    IntrusiveListNode<Light>& GetListNode() { return m_ListNode; }

private:
    bool IsActiveAndEnabled() const;
    void ComputeDeviceLight();
    void ChangedAfterSet(bool updateMainLight);

    int m_Type;
    ColorRGBAf m_Color;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    ShadowSettings m_Shadows;
    PPtr<Texture> m_Cookie;
    bool m_DrawHalo;
    bool m_ActuallyLightmapped;
    FlareReference m_Flare;
    int m_RenderMode;
    LightLayerMask m_CullingMask;
    int m_Lightmapping;

    Matrix4x4f m_WorldToLocalMatrix;
    Matrix4x4f m_LocalToWorldMatrix;
    Vector3f m_WorldPosition;
    ColorRGBAf m_FinalColor;
    float m_CotanHalfSpotAngle;
    float m_InvCosHalfSpotAngle;
    PPtr<Texture> m_LightTexture;
    int m_LightTextureKind;
    int m_LightKeyword;
    int m_HaloHandle;
    int m_FlareHandle;
    DeviceLight m_DeviceLight;
    bool m_DeviceLightValid;
    Rectf m_ScreenRect;
    bool m_AddedToManager;
    IntrusiveListNode<Light> m_ListNode;
};

// 25 / range².
float QuadraticAttenuation(float range);
// The built-in attenuation texture's value at a squared normalized distance.
float LightAttenuationCurve(float x);
// r, g and b in the working colour space (linearised when it is linear); alpha as is.
ColorRGBAf LightColorToWorkingSpace(const ColorRGBAf& color);

// The light's normalized screen rectangle as the device's scissor: scaled by the viewport's size,
// moved to its origin unless noOffset, rounded to pixels and turned into device coordinates.
void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool noOffset, GfxDevice& device);
// Puts back a scissor state saved from the device: the rectangle when enabled, else none.
void ApplyScissorState(bool enabled, const int rect[4], GfxDevice& device);

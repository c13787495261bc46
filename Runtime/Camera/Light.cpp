/*
 * Holds a light's settings and keeps three things in step with them: its membership in the light
 * manager, the values derived for shading, and its halo and flare. Setters and loading end in
 * ComputeDerivedValues, which picks texture, keyword and final color and then refreshes the
 * effects. The form sent to the graphics device is built lazily: changes only clear
 * m_DeviceLightValid, and GetDeviceLight rebuilds on demand. m_AddedToManager records whether the
 * light is registered, and the world transform is cached on registration and followed while it
 * lasts.
 */
#include "Runtime/Camera/Light.h"

#include <cmath>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/VireoPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The meta flag of the fields a simple editor shows.
    const int kSimpleEditorField = 2048;

    ILightEffects gNullLightEffects;
    ILightEffects* gLightEffects = &gNullLightEffects;

    void OnTransformChangedHandler(Object* receiver, int, MessageData&)
    {
        static_cast<Light*>(receiver)->TransformChanged();
    }

    float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
}

ILightEffects& GetLightEffects() { return *gLightEffects; }
// Null puts the default object back, so GetLightEffects can return a reference without a check.
// Ownership is not taken: the object must outlive its use here.
void SetLightEffects(ILightEffects* effects) { gLightEffects = effects != nullptr ? effects : &gNullLightEffects; }

Object* FlareReference::Resolve() const
{
    // Instance ID 0 stands for no flare and is not looked up.
    return m_InstanceID != 0 ? InstanceIDToObject(m_InstanceID) : nullptr;
}

template<class TransferFunction>
void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.TransferWithTypeString(m_Type, "m_Type", "int", kSimpleEditorField);
    transfer.TransferWithTypeString(m_Resolution, "m_Resolution", "int");
    TRANSFER(m_Strength);
    TRANSFER(m_Bias);
    TRANSFER(m_Softness);
    TRANSFER(m_SoftnessFade);
}

IMPLEMENT_CLASS(Light)
IMPLEMENT_OBJECT_SERIALIZE(Light)

Light::Light(MemLabelId label)
    : Behaviour(label),
      m_Type(kLightPoint),
      m_Color(1.0f, 1.0f, 1.0f, 1.0f),
      m_Intensity(1.0f),
      m_Range(10.0f),
      m_SpotAngle(30.0f),
      m_CookieSize(10.0f),
      m_DrawHalo(false),
      m_ActuallyLightmapped(false),
      m_RenderMode(kLightRenderModeAuto),
      m_Lightmapping(kLightmappingAuto),
      m_WorldPosition(0.0f, 0.0f, 0.0f),
      m_FinalColor(1.0f, 1.0f, 1.0f, 1.0f),
      m_CotanHalfSpotAngle(3.7320507f),
      m_InvCosHalfSpotAngle(1.0352762f),
      m_LightTextureKind(kLightTextureDirectional),
      m_LightKeyword(kKeywordDirectional),
      m_HaloHandle(0),
      m_FlareHandle(-1),
      m_DeviceLightValid(false),
      m_AddedToManager(false),
      m_ListNode(this)
{
    m_WorldToLocalMatrix.SetIdentity();
    m_LocalToWorldMatrix.SetIdentity();
    // Position, direction, attenuation and cone stay as set here for a light that is an area light
    // from the start, because ComputeDeviceLight does not write them for that type.
    const DeviceLight initial = {{0, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}, 0.0f, 0.0f, 0.0f, kLightDirectional};
    m_DeviceLight = initial;
}

Light::~Light()
{
    // Usually RemoveFromManager has already unlinked the node. The pointer getter is used because
    // the manager may be gone by now, in which case unlinking is all that is left to do.
    if (m_ListNode.IsInList())
    {
        // Through the manager: a dangling main light or culled light would be read by the loops.
        if (LightManager* manager = GetLightManagerPtr())
            manager->RemoveLight(*this);
        else
            m_ListNode.RemoveFromList();
    }
}

void Light::InitializeClass()
{
    RegisterMessageTable(ClassID_Light, kOnTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
}

void Light::CleanupClass() {}

template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_Type, "m_Type", "int", kSimpleEditorField);
    transfer.Transfer(m_Color, "m_Color", kSimpleEditorField);
    TRANSFER(m_Intensity);
    transfer.Transfer(m_Range, "m_Range", kSimpleEditorField);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", kSimpleEditorField);
    TRANSFER(m_CookieSize);
    TRANSFER(m_Shadows);
    TRANSFER(m_Cookie);
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", kSimpleEditorField);
    TRANSFER(m_ActuallyLightmapped);
    // Pads the stream after the two flags above. Moving a field across this point changes the
    // layout, and data already saved with the old one would be read from wrong offsets.
    transfer.Align();
    TRANSFER(m_Flare);
    transfer.TransferWithTypeString(m_RenderMode, "m_RenderMode", "int");
    TRANSFER(m_CullingMask);
    transfer.TransferWithTypeString(m_Lightmapping, "m_Lightmapping", "int");
}

bool Light::IsActiveAndEnabled() const
{
    GameObject* go = GetGameObjectPtr();
    return GetEnabled() && go != nullptr && go->IsActive();
}

// Only sets fields. The final color, light texture and device light follow when AwakeAfterLoad or
// a setter recomputes them.
void Light::Reset()
{
    Super::Reset();
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Shadows.Reset();
    m_DrawHalo = false;
    m_RenderMode = kLightRenderModeAuto;
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    m_Lightmapping = kLightmappingAuto;
    // The cotangent and inverse cosine of 15 degrees, half the default spot angle, matching what
    // ComputeDerivedValues gets for 30.
    m_CotanHalfSpotAngle = 3.7320507f;
    m_InvCosHalfSpotAngle = 1.0352762f;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    if (Texture* cookie = m_Cookie.Get())
    {
        const bool isCube = cookie->GetClassID() == ClassID_Cubemap;
        // A point light takes only a cubemap and the other types only a texture that is not one. A
        // cubemap on a spot light compares false with true and is dropped, as is a flat texture on
        // a point light.
        if ((m_Type == kLightPoint) != isCube)
            m_Cookie = nullptr;
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorStringWithInstanceID("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
            m_Cookie = nullptr;
        }
    }
    if (m_Range < 0.0f)
        m_Range = 0.0f;
    // Holds the half angle between 0.5 and 89.5 degrees, where neither the sine nor the cosine
    // that ComputeDerivedValues divides by is zero.
    m_SpotAngle = Clamp(m_SpotAngle, 1.0f, 179.0f);
    if (m_CookieSize < 0.0f)
        m_CookieSize = 0.0f;
    m_Shadows.m_Bias = Clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_Softness = Clamp(m_Shadows.m_Softness, 1.0f, 8.0f);
    m_Shadows.m_SoftnessFade = Clamp(m_Shadows.m_SoftnessFade, 0.1f, 5.0f);
}

void Light::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A light read from a level file (bit 1 of the mode) joins the manager too: it has no
    // other way in, and a level's lights would light nothing.
    if (IsActiveAndEnabled())
    {
        CacheTransform();
        // Awaking again while registered must not add the light twice; its changed fields only
        // call for the main light to be reconsidered.
        if (m_AddedToManager)
            GetLightManager().UpdateMainLight(*this);
        else
        {
            // Loading or activation is what enters a light into the manager.
            m_AddedToManager = true;
            AddToManager();
        }
        UpdateHalo();
        UpdateFlare();
    }
    m_DeviceLightValid = false;
    // Runs for inactive lights too, and comes last: the flare takes its color from m_FinalColor,
    // which is brought up to date here before both effects are pushed again.
    ComputeDerivedValues();
}

void Light::SetEnabled(bool enabled)
{
    // Sampled before the base class changes the flag, so that a real transition can be told from a
    // repeated call. Enabling a light on an inactive object registers nothing here; AwakeAfterLoad
    // does it once the object is active.
    const bool was = IsActiveAndEnabled();
    Super::SetEnabled(enabled);
    const bool now = IsActiveAndEnabled();
    if (now && !was && !m_AddedToManager)
    {
        m_AddedToManager = true;
        AddToManager();
    }
    else if (!now && m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

void Light::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Clearing the flag makes a later OnOwnerDestroying or SetEnabled(false) skip the removal, so
    // it happens once per registration.
    if (m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

void Light::OnOwnerDestroying()
{
    if (m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

void Light::AddToManager()
{
    // Moves made while unregistered were not cached, so the transform is fetched before the halo
    // and flare are placed from it.
    CacheTransform();
    GetLightManager().AddLight(*this);
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManager()
{
    if (m_ListNode.IsInList())
        GetLightManager().RemoveLight(*this);
    // The two handles have different empty values, 0 for the halo and -1 for the flare. Resetting
    // them makes the next UpdateHalo or UpdateFlare ask for new ones instead of using deleted
    // ones.
    if (m_HaloHandle != 0)
        GetLightEffects().DeleteHalo(m_HaloHandle);
    m_HaloHandle = 0;
    if (m_FlareHandle != -1)
        GetLightEffects().DeleteFlare(m_FlareHandle);
    m_FlareHandle = -1;
}

void Light::TransformChanged()
{
    if (m_AddedToManager)
    {
        CacheTransform();
        // Carries the new position or direction on to the halo and flare.
        ComputeDerivedValues();
    }
    // Cleared even for an unregistered light, since the device form holds the position or
    // direction.
    m_DeviceLightValid = false;
}

void Light::CacheTransform()
{
    GameObject* go = GetGameObjectPtr();
    Transform* t = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    if (t == nullptr)
        return;
    // Matrices without scale keep a scaled object from stretching the light's range and cone. With
    // no transform the last cached values stay.
    m_LocalToWorldMatrix = t->GetLocalToWorldMatrixNoScale();
    m_WorldToLocalMatrix = t->GetWorldToLocalMatrixNoScale();
    m_WorldPosition = m_LocalToWorldMatrix.GetPosition();
}

// The common tail of the setters whose field feeds a derived or device value. Type, color,
// intensity and cookie also have the main light reconsidered; range, spot angle and cookie size do
// not.
void Light::ChangedAfterSet(bool updateMainLight)
{
    m_DeviceLightValid = false;
    ComputeDerivedValues();
    if (updateMainLight && m_AddedToManager)
        GetLightManager().UpdateMainLight(*this);
}

void Light::SetType(int type)
{
    m_Type = type;
    ChangedAfterSet(true);
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    ChangedAfterSet(true);
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = Clamp(intensity, 0.0f, 8.0f);
    ChangedAfterSet(true);
}

void Light::SetRange(float range)
{
    m_Range = range;
    ChangedAfterSet(false);
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    ChangedAfterSet(false);
}

void Light::SetCookieSize(float size)
{
    m_CookieSize = size;
    ChangedAfterSet(false);
}

Texture* Light::GetCookie() const { return m_Cookie.Get(); }

void Light::SetCookie(Texture* cookie)
{
    m_Cookie = cookie;
    ChangedAfterSet(true);
}

void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw;
    // No derived or device value depends on this flag, so the halo alone is refreshed.
    UpdateHalo();
}

void Light::SetFlareInstanceID(int instanceID)
{
    m_Flare.m_InstanceID = instanceID;
    UpdateFlare();
}

void Light::SetRenderMode(int mode)
{
    m_RenderMode = mode;
    if (m_AddedToManager)
        GetLightManager().UpdateMainLight(*this);
}

// Nothing cached in this class is built from the mask, so there is nothing to refresh.
void Light::SetCullingMask(UInt32 mask) { m_CullingMask.m_Bits = mask; }

Texture* Light::GetLightTexture() const { return m_LightTexture.Get(); }

// Converts the three color channels when linear color space is active; alpha passes through
// unchanged.
ColorRGBAf LightColorToWorkingSpace(const ColorRGBAf& c)
{
    if (!IsLinearColorSpaceActive())
        return c;
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

void Light::ComputeDerivedValues()
{
    Texture* cookie = m_Cookie.Get();
    switch (m_Type)
    {
    case kLightSpot:
    {
        Texture* texture = cookie;
        // A spot light uses a texture with or without its own cookie, which is why kind and
        // keyword are the same in both cases. Without render settings the texture stays null and
        // SetLightColorAndTexture binds none.
        if (texture == nullptr)
            if (RenderSettings* settings = GetRenderSettingsPtr())
                texture = settings->GetDefaultSpotCookie();
        m_LightTexture = texture;
        m_LightTextureKind = kLightTextureSpot;
        m_LightKeyword = kKeywordSpot;
        break;
    }
    case kLightDirectional:
        m_LightTexture = cookie;
        m_LightTextureKind = cookie != nullptr ? kLightTextureDirectionalCookie : kLightTextureDirectional;
        m_LightKeyword = cookie != nullptr ? kKeywordDirectionalCookie : kKeywordDirectional;
        break;
    case kLightPoint:
        m_LightTexture = cookie != nullptr ? cookie : static_cast<Texture*>(GetBuiltinAttenuationTexture());
        m_LightTextureKind = kLightTexturePoint;
        m_LightKeyword = cookie != nullptr ? kKeywordPointCookie : kKeywordPoint;
        break;
    // Other types, area lights among them, keep the texture, kind and keyword they had before.
    default:
        break;
    }

    // Conversion comes before the intensity because the curve is not linear: in linear space a
    // gamma value of 0.5 at intensity 2 gives about 0.43, while multiplying first would give 1.
    m_FinalColor = LightColorToWorkingSpace(m_Color) * m_Intensity;

    // Degrees to radians for half the cone: a 30 degree angle gives 0.262, a cotangent of 3.73 and
    // an inverse cosine of 1.035.
    const float half = m_SpotAngle * 0.5f / 360.0f * 2.0f * kPI;
    m_CotanHalfSpotAngle = std::cos(half) / std::sin(half);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(half);

    UpdateHalo();
    UpdateFlare();
}

bool Light::IsValidToRender() const
{
    // Refuses ranges too small for the divisions by range in QuadraticAttenuation and
    // ComputeLightMatrix. Types without such a limit are accepted as they are.
    if (m_Type == kLightSpot)
        return !(m_Range < 0.001f || m_SpotAngle < 0.001f);
    if (m_Type == kLightPoint)
        return !(m_Range < 1e-8f);
    return true;
}

int Light::GetShadowResolution() const
{
    // -1 means that the light follows the quality setting.
    return m_Shadows.m_Resolution == -1 ? GetLightingQuality().shadowResolution : m_Shadows.m_Resolution;
}

float QuadraticAttenuation(float range)
{
    // Chosen so that the falloff depends on distance relative to range: at the full range
    // AttenuationAt gives 1 / 26 whatever the range is. For range 10 the factor is 0.25, and at
    // distance 5 the attenuation is 1 / 7.25, about 0.14.
    return 25.0f / (range * range);
}

float Light::AttenuationAt(float distanceSqr) const
{
    return 1.0f / (1.0f + distanceSqr * QuadraticAttenuation(m_Range));
}

float LightAttenuationCurve(float x)
{
    // x is the squared distance over the squared range, which makes this the same falloff as
    // AttenuationAt.
    const float a = 1.0f / (25.0f * x + 1.0f);
    if (x < 0.64000005f)
        return a;
    if (x > 1.0f)
        return 0.0f;
    // From x = 0.64, which is 0.8 of the range, the curve is also faded linearly so that it
    // reaches zero at the range instead of stopping at 1 / 26. At x = 0.82 the factor is 0.5 and
    // the result about 0.023.
    return a * (1.0f - (x - 0.64000005f) / 0.35999995f);
}

void Light::ComputeDeviceLight()
{
    const Vector3f forward = GetWorldForward();
    switch (m_Type)
    {
    case kLightSpot:
        m_DeviceLight.position[0] = m_WorldPosition.x;
        m_DeviceLight.position[1] = m_WorldPosition.y;
        m_DeviceLight.position[2] = m_WorldPosition.z;
        m_DeviceLight.position[3] = 1.0f;
        m_DeviceLight.spotDirection[0] = forward.x;
        m_DeviceLight.spotDirection[1] = forward.y;
        m_DeviceLight.spotDirection[2] = forward.z;
        m_DeviceLight.spotDirection[3] = 0.0f;
        m_DeviceLight.quadAtten = QuadraticAttenuation(m_Range);
        m_DeviceLight.spotAngle = m_SpotAngle;
        break;
    case kLightDirectional:
        m_DeviceLight.position[0] = forward.x;
        m_DeviceLight.position[1] = forward.y;
        m_DeviceLight.position[2] = forward.z;
        // The fourth component tells the two uses of position apart: 0 for a direction, as here,
        // and 1 for a point in the world.
        m_DeviceLight.position[3] = 0.0f;
        m_DeviceLight.spotDirection[0] = 1.0f;
        m_DeviceLight.spotDirection[1] = m_DeviceLight.spotDirection[2] = m_DeviceLight.spotDirection[3] = 0.0f;
        // No falloff with distance, and below a spot angle of -1, the value given to lights
        // without a cone.
        m_DeviceLight.quadAtten = 0.0f;
        m_DeviceLight.spotAngle = -1.0f;
        break;
    case kLightPoint:
        m_DeviceLight.position[0] = m_WorldPosition.x;
        m_DeviceLight.position[1] = m_WorldPosition.y;
        m_DeviceLight.position[2] = m_WorldPosition.z;
        m_DeviceLight.position[3] = 1.0f;
        m_DeviceLight.spotDirection[0] = 1.0f;
        m_DeviceLight.spotDirection[1] = m_DeviceLight.spotDirection[2] = m_DeviceLight.spotDirection[3] = 0.0f;
        m_DeviceLight.quadAtten = QuadraticAttenuation(m_Range);
        m_DeviceLight.spotAngle = -1.0f;
        break;
    // Only the shared fields after the switch are written, so position, direction, attenuation and
    // cone keep their previous contents.
    case kLightArea:
        break;
    default:
        ErrorStringWithInstanceID("Unsupported light type", GetInstanceID());
        break;
    }
    // Read from the derived color, not m_Color, so ComputeDerivedValues must have run after the
    // last color or intensity change.
    m_DeviceLight.color[0] = m_FinalColor.r;
    m_DeviceLight.color[1] = m_FinalColor.g;
    m_DeviceLight.color[2] = m_FinalColor.b;
    m_DeviceLight.color[3] = m_FinalColor.a;
    m_DeviceLight.range = m_Range;
    m_DeviceLight.type = m_Type;
}

const DeviceLight& Light::GetDeviceLight()
{
    // Several changes between two uses cost one rebuild. Code that alters a field read by
    // ComputeDeviceLight must clear the flag, or the old light keeps being sent.
    if (!m_DeviceLightValid)
    {
        ComputeDeviceLight();
        m_DeviceLightValid = true;
    }
    return m_DeviceLight;
}

void Light::SetDeviceLight(int index)
{
    GetGfxDevice().SetLight(index, GetDeviceLight());
}

void Light::SetLightKeyword() const
{
    // Switches off the whole range first so that one light keyword remains on. This relies on the
    // light keywords being numbered without a gap from kKeywordSpot to kKeywordPointCookie.
    for (int k = kKeywordSpot; k <= kKeywordPointCookie; ++k)
        g_ShaderKeywords.Disable(k);
    g_ShaderKeywords.Enable(m_LightKeyword);
}

void Light::SetLightColorAndTexture(float fade) const
{
    // Looked up once for the process; a negative index means there is no such parameter, and the
    // color is skipped.
    static const int color = FindBuiltinVectorParam("_LightColor0");
    if (color >= 0)
    {
        const ColorRGBAf v = m_FinalColor * fade;
        GetGfxDevice().GetBuiltinParamValues().SetVector(color, v.r, v.g, v.b, v.a);
    }
    // With no texture the global property is left alone and still holds what was set before.
    if (Texture* texture = m_LightTexture.Get())
    {
        static FastPropertyName lightTexture("_LightTexture0");
        Glazework::GetGlobalProperties().SetTexture(lightTexture, texture);
    }
}

void Light::ComputeLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const
{
    switch (m_LightTextureKind)
    {
    case kLightTextureSpot:
    {
        Matrix4x4f scale, projection, scaled;
        const float s = 1.0f / m_Range;
        scale.SetScale(Vector3f(s, s, s));
        projection.SetIdentity();
        projection.Get(3, 0) = 0.0f;
        projection.Get(3, 1) = 0.0f;
        // Makes w equal to 2 * tan(half angle) * z, so that dividing by w puts the cone's edge at
        // 0.5 from the axis. For 30 degrees, range 10 and depth 5, the edge is at 1.34; scaled by
        // 1 / 10 it is 0.134, w is 0.268 and the quotient 0.5.
        projection.Get(3, 2) = 2.0f / m_CotanHalfSpotAngle;
        projection.Get(3, 3) = 0.0f;
        MultiplyMatrices4x4(scale, worldToLight, scaled);
        MultiplyMatrices4x4(projection, scaled, out);
        break;
    }
    case kLightTexturePoint:
    {
        Matrix4x4f scale;
        const float s = 1.0f / m_Range;
        // Light-space positions at exactly the range end up at length 1.
        scale.SetScale(Vector3f(s, s, s));
        MultiplyMatrices4x4(scale, worldToLight, out);
        break;
    }
    case kLightTextureDirectionalCookie:
    {
        Matrix4x4f scale, translate, scaled;
        const float s = 1.0f / m_CookieSize;
        scale.SetScale(Vector3f(s, s, 0.0f));
        // Applied after the scale, so the light's axis falls on the middle of the cookie: with
        // size 10, x from -5 to 5 becomes 0 to 1. Depth is flattened to 0.
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        MultiplyMatrices4x4(scale, worldToLight, scaled);
        MultiplyMatrices4x4(translate, scaled, out);
        break;
    }
    // A directional light without a cookie needs no matrix; out is not written and keeps the
    // caller's contents.
    default:
        break;
    }
}

// Brings the halo in line with the current state whatever it was before: adds it when first
// needed, updates it while wanted, and deletes it otherwise. Repeated calls are therefore
// harmless.
void Light::UpdateHalo()
{
    GameObject* go = GetGameObjectPtr();
    if (m_DrawHalo && go != nullptr && go->IsActive() && GetEnabled())
    {
        RenderSettings* settings = GetRenderSettingsPtr();
        const float s = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
        if (m_HaloHandle == 0)
        {
            m_HaloHandle = GetLightEffects().AddHalo();
            // No handle was given; the field stays 0, so the next call tries again.
            if (m_HaloHandle == 0)
                return;
        }
        // Starts from m_Color, not the converted m_FinalColor. The strength scales both color and
        // range: 0.5 at intensity 1 and alpha 1 halves the color, and a range of 10 is passed on
        // as 5.
        const ColorRGBAf c = m_Color * (s * m_Intensity * m_Color.a);
        const ColorRGBA32 color(NormalizedToByte(c.r), NormalizedToByte(c.g), NormalizedToByte(c.b), NormalizedToByte(c.a));
        GetLightEffects().UpdateHalo(m_HaloHandle, m_WorldPosition, color, s * m_Range, go->GetLayerMask());
    }
    else if (m_HaloHandle != 0)
    {
        GetLightEffects().DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

void Light::UpdateFlare()
{
    GameObject* go = GetGameObjectPtr();
    // Resolved on each call, so a flare asset that no longer resolves leads to the branch that
    // deletes the handle.
    Object* flare = m_Flare.Resolve();
    if (flare != nullptr && go != nullptr && go->IsActive() && GetEnabled())
    {
        const bool infinite = m_Type == kLightDirectional;
        // A directional light has no meaningful place, so its direction is passed instead and the
        // infinite flag tells the receiver how to read it.
        const Vector3f position = infinite ? GetWorldForward() : m_WorldPosition;
        if (m_FlareHandle == -1)
            m_FlareHandle = GetLightEffects().AddFlare();
        if (m_FlareHandle == -1)
            return;
        RenderSettings* settings = GetRenderSettingsPtr();
        const float brightness = settings != nullptr ? settings->GetFlareStrength() : 1.0f;
        GetLightEffects().UpdateFlare(m_FlareHandle, flare, position, infinite, brightness, m_FinalColor,
                                      go->GetLayerMask(), 6u);
    }
    else if (m_FlareHandle != -1)
    {
        GetLightEffects().DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool noOffset, GfxDevice& device)
{
    // The light's rectangle is in fractions of the viewport: x 0.25 and width 0.5 in a viewport
    // 800 wide at x 100 become 200 and 400, and x moves to 300 unless noOffset is set.
    Rectf r(lightRect.x * viewport.width, lightRect.y * viewport.height, lightRect.width * viewport.width,
            lightRect.height * viewport.height);
    if (!noOffset)
    {
        r.x += viewport.x;
        r.y += viewport.y;
    }
    RectInt pixels = RectfToRectInt(r);
    // Clipped after rounding to whole pixels, so that the rectangle handed to the device is the
    // clipped one.
    ClipRectToScreen(device, pixels);
    device.SetScissorRect(pixels.x, pixels.y, pixels.width, pixels.height);
}

// The rectangle is x, y, width and height in pixels, and is read only when enabled is true.
void ApplyScissorState(bool enabled, const int rect[4], GfxDevice& device)
{
    if (enabled)
        device.SetScissorRect(rect[0], rect[1], rect[2], rect[3]);
    else
        device.DisableScissor();
}

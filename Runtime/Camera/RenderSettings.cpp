/*
 * Holds a level's fog, ambient, halo, flare and spot-cookie settings and passes them on to global
 * shader state and the graphics device. Loading runs Transfer, and AwakeAfterLoad then publishes
 * the fog values and the shared textures; ambient light goes out separately, whenever SetupAmbient
 * is called. GetRenderSettings finds the instance in the manager table, or makes one with default
 * values and registers it. Built-in resources come through a lookup function that must be
 * installed first, and until then those searches give null.
 */
#include "Runtime/Camera/RenderSettings.h"

#include <cmath>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/Shaders/VireoPropertySheet.h"

namespace
{
    // Transfer flag given to the fog, ambient and skybox fields; the halo, flare and cookie fields
    // go through the plain TRANSFER macro without it.
    const int kSimpleEditorField = 2048;

    BuiltinResourceLookup gResourceLookup = nullptr;
    // The built-in default spot cookie, once found.
    PPtr<Texture2D> gBuiltinSpotCookie;

    // Does nothing without a graphics device, so settings can be loaded and changed when there is
    // none. A name that is not a built-in vector is ignored too.
    void SetBuiltinVector(const char* name, float x, float y, float z, float w)
    {
        if (!HasGfxDevice())
            return;
        FastPropertyName property(name);
        if (property.IsBuiltinVector())
            GetGfxDevice().GetBuiltinParamValues().SetVector(property.BuiltinIndex(), x, y, z, w);
    }

    // A null texture leaves the earlier global binding in place instead of clearing it.
    void SetGlobalTexture(const char* name, Texture* texture)
    {
        if (texture != nullptr)
            Glazework::GetGlobalProperties().SetTexture(FastPropertyName(name), texture);
    }

    float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}

void SetRenderSettingsResourceLookup(BuiltinResourceLookup lookup)
{
    gResourceLookup = lookup;
    // The remembered cookie came from the previous lookup, so it is dropped and searched for again
    // on next use.
    gBuiltinSpotCookie = nullptr;
}

Object* FindBuiltinResource(int classID, const char* name)
{
    return gResourceLookup != nullptr ? gResourceLookup(classID, name) : nullptr;
}

IMPLEMENT_CLASS(RenderSettings)
IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

RenderSettings::RenderSettings(MemLabelId label)
    : LevelGameManager(label),
      m_Fog(false),
      m_FogMode(3),
      m_FogDensity(0.01f),
      m_LinearFogStart(0.0f),
      m_LinearFogEnd(300.0f),
      m_HaloStrength(0.5f),
      m_FlareStrength(1.0f)
{
}

RenderSettings::~RenderSettings() {}

void RenderSettings::InitializeClass()
{
    // Lets data that stored the ambient colour as m_Ambient load into m_AmbientLight.
    RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    CreateLightManager();
}

void RenderSettings::PostInitializeClass()
{
    InitializeBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    DestroyLightManager();
    gBuiltinSpotCookie = nullptr;
}

// The order of these calls is the layout of the serialized data, and the name strings are its
// keys, so reordering or renaming a field changes what existing data loads as.
template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog", kSimpleEditorField);
    // The bool before this takes a single byte; aligning pads the stream so that the colour starts
    // on a boundary.
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", kSimpleEditorField);
    transfer.TransferWithTypeString(m_FogMode, "m_FogMode", "int", kSimpleEditorField);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kSimpleEditorField);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", kSimpleEditorField);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", kSimpleEditorField);
    transfer.Transfer(m_AmbientLight, "m_AmbientLight", kSimpleEditorField);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kSimpleEditorField);
    TRANSFER(m_HaloStrength);
    TRANSFER(m_FlareStrength);
    TRANSFER(m_HaloTexture);
    TRANSFER(m_SpotCookie);
}

// Repeats the constructor's numbers and also sets the two colours, which the constructor's
// initializer list leaves out. The skybox, halo texture and cookie references are not touched
// here.
void RenderSettings::Reset()
{
    Super::Reset();
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogMode = 3;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Brings loaded values into 0 to 1, so a density of 1.5 becomes 1 and a halo strength of -0.2
    // becomes 0.
    m_FogDensity = Clamp01(m_FogDensity);
    m_HaloStrength = Clamp01(m_HaloStrength);
}

void RenderSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    SetGlobalTexture("_LightTextureB0", GetBuiltinAttenuationTexture());
    ApplyFog();
    ApplyHaloTexture();
    if (HasGfxDevice())
        GetGfxDevice().DisableLights(0);
    // The walk over the lights is skipped when the lowest bit of the mode is set; the fog and
    // texture globals above are published either way.
    if ((mode & 1) == 0)
        UpdateAllLightEffects();
}

// Publishes the fog state as a whole; after a change to a fog field, shaders keep the old values
// until this runs.
void RenderSettings::ApplyFog()
{
    const int mode = m_Fog ? m_FogMode : 0;
    Glazework::g_GlobalFogMode = mode;
    // With fog off, the values themselves are neutral as well as the mode: linear fog would begin
    // only at 10000, and a density of 0 gives an exponential factor of 1, which is no fog. Each
    // number fills all four components of its vector.
    const float start = mode == 0 ? 10000.0f : m_LinearFogStart;
    const float end = mode == 0 ? 20000.0f : m_LinearFogEnd;
    const float density = mode == 0 ? 0.0f : m_FogDensity;
    SetBuiltinVector("vireo_FogStart", start, start, start, start);
    SetBuiltinVector("vireo_FogEnd", end, end, end, end);
    SetBuiltinVector("vireo_FogDensity", density, density, density, density);
    const ColorRGBAf color = LightColorToWorkingSpace(m_FogColor);
    SetBuiltinVector("vireo_FogColor", color.r, color.g, color.b, color.a);
}

void RenderSettings::ApplyHaloTexture()
{
    Texture2D* texture = m_HaloTexture.Get();
    // Falls back to the built-in falloff texture, so clearing the level's own texture replaces the
    // binding and does not leave the old one.
    SetGlobalTexture("_HaloFalloff", texture != nullptr ? texture : GetBuiltinHaloFalloffTexture());
}

void RenderSettings::UpdateAllLightEffects()
{
    std::vector<Object*> lights;
    Object::FindObjectsOfType(ClassID_Light, &lights, false);
    for (Object* object : lights)
    {
        Light* light = static_cast<Light*>(object);
        light->UpdateHalo();
        light->UpdateFlare();
    }
}

// The new colour reaches the device at the next SetupAmbient call, not here.
void RenderSettings::SetAmbientLight(const ColorRGBAf& color)
{
    m_AmbientLight = color;
    ApplyFog();
}

void RenderSettings::SetupAmbient() const
{
    if (!HasGfxDevice())
        return;
    // The halving comes after the colour-space conversion, so a converted component of 0.2 is sent
    // as 0.1.
    const ColorRGBAf c = LightColorToWorkingSpace(m_AmbientLight) * 0.5f;
    const float ambient[4] = {c.r, c.g, c.b, c.a};
    GetGfxDevice().SetAmbient(ambient);
}

float RenderSettings::FogAmountAt(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // Squared-exponential fog worked out from the density alone: 0 at the camera, rising towards
    // 1. With density 0.01 and distance 100 the exponent is -1, giving about 0.63.
    return 1.0f - std::exp(-(m_FogDensity * m_FogDensity * distance * distance));
}

// The level's own cookie wins over the built-in one. The result is null when neither can be found.
Texture2D* RenderSettings::GetDefaultSpotCookie()
{
    if (Texture2D* own = m_SpotCookie.Get())
        return own;
    // Only a successful search is remembered, so a failed one is tried again on the next call. The
    // class is checked before the cast because the lookup returns a plain Object.
    if (gBuiltinSpotCookie.IsNull() && gResourceLookup != nullptr)
    {
        Object* found = gResourceLookup(ClassID_Texture2D, "Soft.psd");
        if (found != nullptr && found->IsDerivedFrom(ClassID_Texture2D))
            gBuiltinSpotCookie = static_cast<Texture2D*>(found);
    }
    return gBuiltinSpotCookie.Get();
}

RenderSettings* GetRenderSettingsPtr()
{
    return static_cast<RenderSettings*>(GetManagerFromTable(ManagerContext::kRenderSettings));
}

// Never returns without an instance: the first call with an empty table creates one, so even a
// read can have that side effect. Use GetRenderSettingsPtr to test for one without creating it.
RenderSettings& GetRenderSettings()
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        return *settings;
    Object* made = Object::CreateObjectOfClass(ClassID_RenderSettings, 0, kMemManager, kCreateObjectDefault);
    RenderSettings* settings = static_cast<RenderSettings*>(made);
    // Reset has to come before the awake step, which publishes the fog colour that Reset fills in.
    // The table entry is written last, so GetRenderSettingsPtr does not return the new object
    // until it is fully set up.
    settings->Reset();
    settings->SetName(RenderSettings::GetClassStringStatic());
    settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    SetManagerInTable(ManagerContext::kRenderSettings, settings);
    return *settings;
}

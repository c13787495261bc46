#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"


// A reference to a material, kept as its instance ID (materials are resolved by the shader
// system, which the camera code reaches through the object model).
struct MaterialReference
{
    SInt32 m_InstanceID = 0;

    static const char* GetTypeString() { return "PPtr<Material>"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
};

// The level's scene-wide rendering settings: fog, ambient light, skybox, halo and flare
// strengths, the halo falloff texture and the default spot cookie. Main thread only.
class RenderSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(RenderSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit RenderSettings(MemLabelId label);
    ~RenderSettings() override;

    // Registers the old field name and makes the light manager; post-initialise makes the
    // built-in textures; clean-up destroys the light manager.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    void ApplyFog();
    void ApplyHaloTexture();
    void UpdateAllLightEffects();
    void SetupAmbient() const;
    float FogAmountAt(float distance) const;
    Texture2D* GetDefaultSpotCookie();

    bool GetUseFog() const { return m_Fog; }
    void SetUseFog(bool fog) { m_Fog = fog; ApplyFog(); }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBAf& color) { m_FogColor = color; ApplyFog(); }
    int GetFogMode() const { return m_FogMode; }
    void SetFogMode(int mode) { m_FogMode = mode; ApplyFog(); }
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float density) { m_FogDensity = density; ApplyFog(); }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    void SetLinearFogStart(float start) { m_LinearFogStart = start; ApplyFog(); }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    void SetLinearFogEnd(float end) { m_LinearFogEnd = end; ApplyFog(); }
    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBAf& color);
    int GetSkyboxMaterialInstanceID() const { return m_SkyboxMaterial.m_InstanceID; }
    void SetSkyboxMaterialInstanceID(int instanceID) { m_SkyboxMaterial.m_InstanceID = instanceID; }
    float GetHaloStrength() const { return m_HaloStrength; }
    void SetHaloStrength(float strength) { m_HaloStrength = strength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    void SetFlareStrength(float strength) { m_FlareStrength = strength; }
    Texture2D* GetHaloTexture() const { return m_HaloTexture.Get(); }
    void SetHaloTexture(Texture2D* texture) { m_HaloTexture = texture; ApplyHaloTexture(); }
    Texture2D* GetSpotCookie() const { return m_SpotCookie.Get(); }
    void SetSpotCookie(Texture2D* texture) { m_SpotCookie = texture; }

private:
    bool m_Fog;
    ColorRGBAf m_FogColor;
    int m_FogMode;
    float m_FogDensity;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    ColorRGBAf m_AmbientLight;
    MaterialReference m_SkyboxMaterial;
    float m_HaloStrength;
    float m_FlareStrength;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
};

// The level's render settings in slot 18. The render loops read it without a check, so when
// the slot is empty (before the first level, or after one was unloaded) a default one is made
// there on the main thread (the class is registered whenever the player runs).
RenderSettings& GetRenderSettings();
// The slot as it is, null when empty.
RenderSettings* GetRenderSettingsPtr();

// The default resources live in a later library: it installs the lookup of a built-in
// resource by class and name at start-up. Without one there are no built-in resources.
typedef Object* (*BuiltinResourceLookup)(int classID, const char* name);
void SetRenderSettingsResourceLookup(BuiltinResourceLookup lookup);
// The built-in resource of the class and name through that lookup; null without one.
Object* FindBuiltinResource(int classID, const char* name);

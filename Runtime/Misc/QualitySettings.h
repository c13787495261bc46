#pragma once

#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

// One named quality level. Consumers (lights and shadows, skinning, particles, the GL
// surface) read its fields directly.
struct QualitySetting
{
    DECLARE_SERIALIZE_NO_PPTR(QualitySetting)

    QualitySetting();

    std::string name;
    int pixelLightCount;
    int shadows;
    int shadowResolution;
    int shadowProjection;
    int shadowCascades;
    float shadowDistance;
    int blendWeights;
    int textureQuality;
    int anisotropicTextures;
    int antiAliasing;
    // Serialized after the two flags.
    int vSyncCount;
    bool softParticles;
    bool softVegetation;
    float lodBias;
    int maximumLODLevel;
    int particleRaycastBudget;
};

// The quality levels and the current one. The chosen index is kept in the player
// preference "VireoGraphicsQuality" so that it survives restarts. Main thread only.
class QualitySettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(QualitySettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kDefaultLevelCount = 6, kDefaultCurrentLevel = 3 };

    explicit QualitySettings(MemLabelId label);
    ~QualitySettings() override;

    // Start-up installs the player's targets of a level's values (textures, LOD groups, the
    // screen); shut-down takes them away again.
    static void InitializeClass();
    static void CleanupClass();

    // Takes the level from the preference and applies it without expensive changes.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Forces every level's values into range and the current index onto a level.
    void CheckConsistency() override;
    // The six default levels, "Good" current.
    void Reset() override;

    // Limits index to the levels, makes it current, stores it in the preference and applies
    // it; with applyExpensiveChanges the screen resolution is requested again when the
    // anti-aliasing or the vertical sync changes.
    void SelectLevel(int index, bool applyExpensiveChanges);
    // Applies the current level's texture and LOD values; previousIndex -1 for none.
    void ApplyCurrentLevel(int previousIndex, bool applyExpensiveChanges);

    std::vector<std::string> GetLevelNames() const;
    int GetCurrentIndex() const { return m_CurrentQuality; }
    int GetLevelCount() const { return int(m_QualitySettings.size()); }
    // The current level; the current index is limited to the levels, and without levels
    // the answer is a default-constructed level.
    const QualitySetting& GetCurrent() const;
    std::vector<QualitySetting>& GetLevels() { return m_QualitySettings; }
    const std::vector<QualitySetting>& GetLevels() const { return m_QualitySettings; }

    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }

private:
    // index limited to 0 .. last level (0 when there are no levels).
    int LimitIndex(int index) const;

    int m_CurrentQuality;
    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel;
};

QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsIfLoaded();
// The current level's shadow distance; the default level's without the manager.
float GetCurrentShadowDistance();
// Asks the screen manager for its requested size again (the current size where none is
// requested), so the GL surface is rebuilt with the current level's sample count.
void ReapplyScreenResolution();

// What applying a level drives in the texture, LOD-group and screen code. Their owners
// install it at start-up; without it the levels' values are kept and nothing else changes.
class QualitySettingsTargets
{
public:
    virtual void SetAnisoLevelMode(int mode) = 0;
    // The textures reload when the limit changes and reload is set.
    virtual void SetMasterTextureLimit(int limit, bool reloadTextures) = 0;
    // False while no LOD-group manager exists; the two setters are called only when true.
    virtual bool HasLODGroupManager() = 0;
    virtual void SetLODBias(float bias) = 0;
    virtual void SetMaximumLODLevel(int level) = 0;

    // The screen manager. A requested size reads -1 when there is no request.
    virtual int GetRequestedWidth() = 0;
    virtual int GetRequestedHeight() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual bool IsFullScreen() = 0;
    virtual int GetCurrentRefreshRate() = 0;
    virtual void RequestResolution(int width, int height, bool fullScreen, int refreshRate) = 0;

protected:
    ~QualitySettingsTargets() {}
};
void SetQualitySettingsTargets(QualitySettingsTargets* targets);

// The integer player preferences, as the platform layer stores them (a value of another
// kind reads as the default). Installed at start-up; without them reads answer the default
// and writes are dropped.
typedef int (*IntPreferenceGetter)(const std::string& key, int defaultValue);
typedef void (*IntPreferenceSetter)(const std::string& key, int value);
void SetQualityPreferenceAccessors(IntPreferenceGetter getter, IntPreferenceSetter setter);

#include "Runtime/Misc/QualitySettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(QualitySettings)
IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

namespace
{
    const char kQualityPreferenceKey[] = "VireoGraphicsQuality";
    // Every serialized field of the levels and of the list carries it.
    const int kQualityFieldFlags = 0x800;

    // What a level drives in the player: the textures, the LOD-group manager and the screen.
    class EngineQualitySettingsTargets : public QualitySettingsTargets
    {
    public:
        void SetAnisoLevelMode(int mode) override { Texture::SetAnisotropicFilteringMode(mode); }
        void SetMasterTextureLimit(int limit, bool reloadTextures) override
        {
            Texture::SetMasterTextureLimit(limit, reloadTextures);
        }
        bool HasLODGroupManager() override { return GetLODGroupManagerPtr() != nullptr; }
        void SetLODBias(float bias) override { GetLODGroupManager().SetLODBias(bias); }
        void SetMaximumLODLevel(int level) override { GetLODGroupManager().SetMaximumLODLevel(level); }

        int GetRequestedWidth() override { return Screen() != nullptr ? Screen()->GetRequestedWidth() : -1; }
        int GetRequestedHeight() override { return Screen() != nullptr ? Screen()->GetRequestedHeight() : -1; }
        int GetWidth() override { return Screen() != nullptr ? Screen()->GetWidth() : 0; }
        int GetHeight() override { return Screen() != nullptr ? Screen()->GetHeight() : 0; }
        bool IsFullScreen() override { return Screen() != nullptr && Screen()->IsFullScreen(); }
        int GetCurrentRefreshRate() override
        {
            return Screen() != nullptr ? Screen()->GetCurrentResolution().refreshRate : 0;
        }
        void RequestResolution(int width, int height, bool fullScreen, int refreshRate) override
        {
            if (ScreenManager* screen = Screen())
                screen->RequestResolution(width, height, fullScreen, refreshRate);
        }

    private:
        static ScreenManager* Screen() { return GetScreenManager(); }
    };
    EngineQualitySettingsTargets gEngineTargets;

    QualitySettingsTargets* gTargets = nullptr;
    IntPreferenceGetter gPreferenceGetter = nullptr;
    IntPreferenceSetter gPreferenceSetter = nullptr;

    int GetQualityPreference(int defaultValue)
    {
        return gPreferenceGetter != nullptr ? gPreferenceGetter(kQualityPreferenceKey, defaultValue) : defaultValue;
    }

    void SetQualityPreference(int value)
    {
        if (gPreferenceSetter != nullptr)
            gPreferenceSetter(kQualityPreferenceKey, value);
    }

    int Clamp(int value, int low, int high)
    {
        return value < low ? low : (value > high ? high : value);
    }

    // Cascades and blend weights come in 1, 2 or 4.
    int LimitToOneTwoOrFour(int value)
    {
        value = Clamp(value, 1, 4);
        return value == 3 ? 2 : value;
    }

    // Sample counts the surfaces support: 0, 2, 4 or 8.
    int LimitAntiAliasing(int value)
    {
        if (value <= 1)
            return 0;
        if (value < 4)
            return 2;
        if (value < 8)
            return 4;
        return 8;
    }

    struct DefaultLevel
    {
        const char* name;
        int pixelLightCount, shadows, shadowResolution, shadowCascades;
        float shadowDistance;
        int blendWeights, textureQuality, anisotropicTextures, antiAliasing;
        bool softParticles, softVegetation;
        int vSyncCount;
        float lodBias;
        int particleRaycastBudget;
    };

    const DefaultLevel kDefaultLevels[QualitySettings::kDefaultLevelCount] = {
        {"Fastest",   0, 0, 0, 1,  15.0f, 1, 1, 0, 0, false, false, 0, 0.3f, 4},
        {"Fast",      0, 0, 0, 1,  20.0f, 2, 0, 0, 0, false, false, 0, 0.4f, 16},
        {"Simple",    1, 1, 0, 1,  20.0f, 2, 0, 1, 0, false, false, 0, 0.7f, 64},
        {"Good",      2, 2, 1, 2,  40.0f, 2, 0, 1, 0, false, true,  1, 1.0f, 256},
        {"Beautiful", 3, 2, 2, 2,  70.0f, 4, 0, 2, 2, true,  true,  1, 1.5f, 1024},
        {"Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, true,  true,  1, 2.0f, 4096}};

    QualitySetting MakeDefaultLevel(int index)
    {
        const DefaultLevel& d = kDefaultLevels[index];
        QualitySetting level;
        level.name = d.name;
        level.pixelLightCount = d.pixelLightCount;
        level.shadows = d.shadows;
        level.shadowResolution = d.shadowResolution;
        level.shadowCascades = d.shadowCascades;
        level.shadowDistance = d.shadowDistance;
        level.blendWeights = d.blendWeights;
        level.textureQuality = d.textureQuality;
        level.anisotropicTextures = d.anisotropicTextures;
        level.antiAliasing = d.antiAliasing;
        level.softParticles = d.softParticles;
        level.softVegetation = d.softVegetation;
        level.vSyncCount = d.vSyncCount;
        level.lodBias = d.lodBias;
        level.particleRaycastBudget = d.particleRaycastBudget;
        return level;
    }

    void LimitLevel(QualitySetting& level)
    {
        level.pixelLightCount = level.pixelLightCount < 0 ? 0 : level.pixelLightCount;
        level.shadows = Clamp(level.shadows, 0, 2);
        level.shadowResolution = Clamp(level.shadowResolution, 0, 3);
        level.shadowProjection = Clamp(level.shadowProjection, 0, 1);
        level.shadowCascades = LimitToOneTwoOrFour(level.shadowCascades);
        // Written as a negated test so that a NaN from a damaged file becomes 0 too.
        if (!(level.shadowDistance >= 0.0f))
            level.shadowDistance = 0.0f;
        level.blendWeights = LimitToOneTwoOrFour(level.blendWeights);
        level.textureQuality = Clamp(level.textureQuality, 0, 10);
        level.anisotropicTextures = Clamp(level.anisotropicTextures, 0, 3);
        level.antiAliasing = LimitAntiAliasing(level.antiAliasing);
        level.vSyncCount = Clamp(level.vSyncCount, 0, 2);
        if (!(level.lodBias > 0.0f))
            level.lodBias = 0.0f;
        level.maximumLODLevel = Clamp(level.maximumLODLevel, 0, 7);
    }
}

QualitySetting::QualitySetting()
    : name("Fastest"),
      pixelLightCount(0),
      shadows(0),
      shadowResolution(0),
      shadowProjection(1),
      shadowCascades(1),
      shadowDistance(15.0f),
      blendWeights(1),
      textureQuality(1),
      anisotropicTextures(0),
      antiAliasing(0),
      vSyncCount(0),
      softParticles(false),
      softVegetation(false),
      lodBias(0.3f),
      maximumLODLevel(0),
      particleRaycastBudget(4)
{
}

template<class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kQualityFieldFlags);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kQualityFieldFlags);
    transfer.Transfer(shadows, "shadows", kQualityFieldFlags);
    transfer.Transfer(shadowResolution, "shadowResolution", kQualityFieldFlags);
    transfer.Transfer(shadowProjection, "shadowProjection", kQualityFieldFlags);
    transfer.Transfer(shadowCascades, "shadowCascades", kQualityFieldFlags);
    transfer.Transfer(shadowDistance, "shadowDistance", kQualityFieldFlags);
    transfer.Transfer(blendWeights, "blendWeights", kQualityFieldFlags);
    transfer.Transfer(textureQuality, "textureQuality", kQualityFieldFlags);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kQualityFieldFlags);
    transfer.Transfer(antiAliasing, "antiAliasing", kQualityFieldFlags);
    transfer.Transfer(softParticles, "softParticles", kQualityFieldFlags);
    transfer.Transfer(softVegetation, "softVegetation", kQualityFieldFlags);
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kQualityFieldFlags);
    transfer.Transfer(lodBias, "lodBias", kQualityFieldFlags);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kQualityFieldFlags);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kQualityFieldFlags);
    transfer.Align();
}

QualitySettings::QualitySettings(MemLabelId label)
    : GlobalGameManager(label),
      m_CurrentQuality(0),
      m_StrippedMaximumLODLevel(0)
{
}

QualitySettings::~QualitySettings()
{
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kQualityFieldFlags);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kQualityFieldFlags);
    TRANSFER(m_StrippedMaximumLODLevel);
}

void QualitySettings::Reset()
{
    Super::Reset();
    std::vector<QualitySetting> levels;
    levels.reserve(kDefaultLevelCount);
    for (int i = 0; i < kDefaultLevelCount; ++i)
        levels.push_back(MakeDefaultLevel(i));
    m_QualitySettings.swap(levels);
    m_CurrentQuality = kDefaultCurrentLevel;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(MakeDefaultLevel(kDefaultCurrentLevel));
    for (QualitySetting& level : m_QualitySettings)
        LimitLevel(level);
    m_CurrentQuality = LimitIndex(m_CurrentQuality);
}

int QualitySettings::LimitIndex(int index) const
{
    const int last = int(m_QualitySettings.size()) - 1;
    if (index < 0 || last < 0)
        return 0;
    return index > last ? last : index;
}

void QualitySettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_CurrentQuality = LimitIndex(GetQualityPreference(m_CurrentQuality));
    ApplyCurrentLevel(-1, false);
}

void QualitySettings::SelectLevel(int index, bool applyExpensiveChanges)
{
    const int newIndex = LimitIndex(index);
    const int previous = m_CurrentQuality;
    m_CurrentQuality = newIndex;
    SetQualityPreference(newIndex);
    ApplyCurrentLevel(previous, applyExpensiveChanges);
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    if (m_QualitySettings.empty())
    {
        static const QualitySetting kNoLevel;
        return kNoLevel;
    }
    return m_QualitySettings[size_t(LimitIndex(m_CurrentQuality))];
}

void QualitySettings::ApplyCurrentLevel(int previousIndex, bool applyExpensiveChanges)
{
    const QualitySetting& level = GetCurrent();
    if (gTargets != nullptr)
    {
        gTargets->SetAnisoLevelMode(level.anisotropicTextures);
        gTargets->SetMasterTextureLimit(level.textureQuality, true);
        const bool hasLODGroupManager = gTargets->HasLODGroupManager();
        if (hasLODGroupManager)
            gTargets->SetLODBias(level.lodBias);
        const int maximumLODLevel = level.maximumLODLevel > m_StrippedMaximumLODLevel ? level.maximumLODLevel : m_StrippedMaximumLODLevel;
        if (hasLODGroupManager)
            gTargets->SetMaximumLODLevel(maximumLODLevel);
    }

    if (!applyExpensiveChanges)
        return;
    // With no previous level there is nothing the surface already matches.
    const bool hasPrevious = previousIndex >= 0 && previousIndex < GetLevelCount();
    if (hasPrevious)
    {
        const QualitySetting& previous = m_QualitySettings[size_t(previousIndex)];
        if (previous.antiAliasing == level.antiAliasing && previous.vSyncCount == level.vSyncCount)
            return;
    }
    ReapplyScreenResolution();
}

std::vector<std::string> QualitySettings::GetLevelNames() const
{
    std::vector<std::string> names;
    names.reserve(m_QualitySettings.size());
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

QualitySettings& GetQualitySettings()
{
    return *static_cast<QualitySettings*>(GetManagerFromTable(ManagerContext::kQualitySettings));
}

QualitySettings* GetQualitySettingsIfLoaded()
{
    return static_cast<QualitySettings*>(GetManagerFromTable(ManagerContext::kQualitySettings));
}

float GetCurrentShadowDistance()
{
    QualitySettings* settings = GetQualitySettingsIfLoaded();
    return settings != nullptr ? settings->GetCurrent().shadowDistance : QualitySetting().shadowDistance;
}

void ReapplyScreenResolution()
{
    if (gTargets == nullptr)
        return;
    int width = gTargets->GetRequestedWidth();
    int height = gTargets->GetRequestedHeight();
    if (width == -1)
        width = gTargets->GetWidth();
    if (height == -1)
        height = gTargets->GetHeight();
    gTargets->RequestResolution(width, height, gTargets->IsFullScreen(), gTargets->GetCurrentRefreshRate());
}

void SetQualitySettingsTargets(QualitySettingsTargets* targets)
{
    gTargets = targets;
}

void QualitySettings::InitializeClass()
{
    SetQualitySettingsTargets(&gEngineTargets);
}

void QualitySettings::CleanupClass()
{
    SetQualitySettingsTargets(nullptr);
    // The next start-up's textures begin from the defaults again, not from this run's level.
    Texture::SetMasterTextureLimit(0, false);
    Texture::SetAnisotropicFilteringMode(1);
}

void SetQualityPreferenceAccessors(IntPreferenceGetter getter, IntPreferenceSetter setter)
{
    gPreferenceGetter = getter;
    gPreferenceSetter = setter;
}

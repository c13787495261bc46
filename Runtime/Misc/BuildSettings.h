#pragma once

#include <map>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeTypes.h"

// The build's level list and the facts the data was built with. Loaded from "mainData"
// before the engine starts; read-only afterwards. The serialized fields are plain data.
class BuildSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(BuildSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Per class ID, a hash of the class's serialized layout; std::map keeps them sorted.
    typedef std::map<SInt32, UInt32> ClassHashes;

    explicit BuildSettings(MemLabelId label);
    ~BuildSettings() override;

    // Rebuilds the level file names and the numeric version.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    int GetLevelCount() const { return int(levels.size()); }
    // "mainData" for level 0, "level%d" with index - 1 after it; empty out of range.
    std::string GetLevelFileName(int index) const;
    // The file name of the level's path without its extension; empty out of range.
    std::string GetLevelName(int index) const;
    // The first level whose name matches ignoring case, or -1.
    int GetLevelIndexByName(const std::string& name) const;
    // 0 for a class that is not listed.
    UInt32 GetRuntimeClassHash(int classID) const;
    // GetNumericVersion of m_Version, as of construction or the last load.
    UInt32 GetNumericBuildVersion() const { return m_NumericVersion; }

    std::vector<std::string> levels;
    bool enableDynamicBatching;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    std::string m_Version;
    ClassHashes runtimeClassHashes;

private:
    void RebuildLevelFileNames();

    std::vector<std::string> m_LevelFileNames;
    UInt32 m_NumericVersion;
};

// Only once the global managers are loaded.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsIfLoaded();

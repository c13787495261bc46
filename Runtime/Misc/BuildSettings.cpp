#include "Runtime/Misc/BuildSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(BuildSettings)
IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

namespace
{
    // Older data kept fields here that this player has no use for: they are read past and
    // written as zeros.
    const char* const kReservedByteNames[] = {
        "reserved0", "reserved1", "reserved2", "reserved3", "reserved4", "reserved5",
        "reserved6", "reserved7", "reserved8", "reserved9", "reserved10"};
    const char kDefaultVersion[] = "1.6.0";
}

BuildSettings::BuildSettings(MemLabelId label)
    : GlobalGameManager(label),
      enableDynamicBatching(true),
      isDebugBuild(true),
      usesOnMouseEvents(true),
      m_Version(kDefaultVersion),
      m_NumericVersion(GetNumericVersion(kDefaultVersion))
{
}

BuildSettings::~BuildSettings()
{
}

template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(levels);

    for (const char* name : kReservedByteNames)
    {
        UInt8 reserved = 0;
        transfer.Transfer(reserved, name);
    }

    TRANSFER(enableDynamicBatching);
    TRANSFER(isDebugBuild);
    TRANSFER(usesOnMouseEvents);
    transfer.Align();

    TRANSFER(m_Version);
    transfer.Align();

    std::string reservedText;
    transfer.Transfer(reservedText, "reserved");
    transfer.Align();

    TRANSFER(runtimeClassHashes);
}

void BuildSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    RebuildLevelFileNames();
    m_NumericVersion = GetNumericVersion(m_Version);
}

void BuildSettings::RebuildLevelFileNames()
{
    // Level 0 always exists: the first level's objects live in "mainData".
    if (levels.empty())
        levels.push_back(std::string());

    m_LevelFileNames.clear();
    m_LevelFileNames.reserve(levels.size());
    m_LevelFileNames.push_back("mainData");
    for (size_t i = 1; i < levels.size(); ++i)
        m_LevelFileNames.push_back(FormatString("level%d", int(i) - 1));
}

std::string BuildSettings::GetLevelFileName(int index) const
{
    if (index < 0 || size_t(index) >= m_LevelFileNames.size())
        return std::string();
    return m_LevelFileNames[size_t(index)];
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || size_t(index) >= levels.size())
        return std::string();
    return DeletePathNameExtension(GetLastPathNameComponent(levels[size_t(index)]));
}

int BuildSettings::GetLevelIndexByName(const std::string& name) const
{
    for (size_t i = 0; i < levels.size(); ++i)
    {
        if (StrICmp(GetLevelName(int(i)), name) == 0)
            return int(i);
    }
    return -1;
}

UInt32 BuildSettings::GetRuntimeClassHash(int classID) const
{
    ClassHashes::const_iterator found = runtimeClassHashes.find(classID);
    return found != runtimeClassHashes.end() ? found->second : 0;
}

BuildSettings& GetBuildSettings()
{
    return *static_cast<BuildSettings*>(GetManagerFromTable(ManagerContext::kBuildSettings));
}

BuildSettings* GetBuildSettingsIfLoaded()
{
    return static_cast<BuildSettings*>(GetManagerFromTable(ManagerContext::kBuildSettings));
}

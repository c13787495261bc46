// DataBuilder <data folder> [level count]
//
// Writes a Data folder the player starts from: "mainData" with every global manager the
// engine has a class for (the build settings listing the levels) and the first level's
// scene, "level%d" for each further level, and one "sharedassets%d.assets" per level, which
// its level file lists as an external reference.
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

namespace
{
    int Usage()
    {
        std::fprintf(stderr, "usage: DataBuilder <data folder> [level count, 1 to 64]\n");
        return 2;
    }
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
        return Usage();
    int levelCount = 1;
    if (argc == 3)
    {
        char* end = nullptr;
        const long parsed = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || parsed < 1 || parsed > 64)
            return Usage();
        levelCount = int(parsed);
    }

    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    InitializeDataBuilderEngine();

    bool ok = true;
    {
        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
        if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
        {
            BuildSettings& buildSettings = *static_cast<BuildSettings*>(settings);
            buildSettings.levels.clear();
            for (int i = 0; i < levelCount; ++i)
                buildSettings.levels.push_back(FormatString("Level%d.scene", i));
        }

        for (int i = 0; i < levelCount; ++i)
        {
            SerializedFileWriter& level = builder.GetLevelFile(i);
            SerializedFileWriter& shared = builder.GetSharedAssetsFile(i);
            ok = builder.CreateGameObject(level, FormatString("Level %d", i)) != nullptr && ok;
            ok = builder.CreateGameObject(shared, FormatString("Shared %d", i)) != nullptr && ok;
            level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));
        }
        ok = builder.Write(argv[1]) && ok;
    }
    if (!ok)
    {
        std::fprintf(stderr, "DataBuilder: writing '%s' failed\n", argv[1]);
        return 1;
    }
    return 0;
}

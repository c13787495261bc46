#pragma once

#include <string>

// What the Application script API needs of the player core, which sits above the script API:
// the player fills it once (InstallMonoPlayerHooks). Without it, or for a null member, the
// answers are those of a player with no level loaded and nothing to load.
struct ApplicationPlayerServices
{
    int (*loadedLevel)();
    std::string (*loadedLevelName)();
    int (*levelCount)();
    // index -1 resolves by name; false, with the player's error, when there is no such level.
    bool (*resolveLevelFiles)(const std::string& name, int index, std::string& levelFile,
                              std::string& sharedAssetsFile, int& outIndex);
    bool (*streamedLevelExists)(const std::string& name);
    bool (*getRunInBackground)();
    void (*setRunInBackground)(bool run);
    int (*getTargetFrameRate)();
    void (*setTargetFrameRate)(int rate);
};

// Null restores the empty player.
void SetApplicationPlayerServices(const ApplicationPlayerServices* services);

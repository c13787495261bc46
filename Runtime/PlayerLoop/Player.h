#pragma once

#include <string>
#include <vector>
#include "Runtime/Misc/DontDestroyOnLoad.h"

class LoadAwakeQueue;
class Object;

// The player: the process-wide start-up and shut-down sequence, PlayerLoop (one whole engine
// frame), pausing and quitting, and the loaded-level state the scripts read. The shell calls,
// in this order: PlayerPreInitialize, PlayerInitEngineNoGraphics, PlayerInitEngineGraphics,
// PlayerLoadFirstLevel, then PlayerLoop once per tick and PlayerPause on activation changes,
// and PlayerCleanup at the end. Main thread only.

// What the player needs of the scripting bridge comes through the scripting backend
// (Runtime/BaseClasses/ScriptingBackend.h). Without one no managed runtime is started
// (start-up goes on without one) and there is no managed code to call.

void PlayerPreInitialize();
void PlayerStaticCleanup();

// False, with one console line, when "mainData" is missing or a start-up step fails.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath);
void RegisterBuiltinResourceFiles(const std::string& bundlePath);
bool PlayerInitEngineGraphics();
void PlayerLoadFirstLevel();

// Returns 1. A nested call is refused with an error.
int PlayerLoop(bool noGraphics, bool performRendering);
// Answers whether the drawn frame still waits for its present.
bool PlayerRender(bool present);
void PlayerPresentIfNeeded(bool withinFrame);
void PlayerPresentFrame();
void UpdateCursorInsideWindow();

// Pause states.
enum PlayerPauseState
{
    kPlayerRunning = 0,
    kPlayerPausedWithoutNotification = 1,
    kPlayerPaused = 2
};
// Answers the resulting state; 0 while the build settings do not exist yet.
int PlayerPause(int state);
int GetPlayerPause();

// True when the quit goes ahead; without force a script may cancel it.
bool NotifyPlayerQuit(bool force);
// True when the player shut down; false when the quit was cancelled.
bool PlayerCleanup(bool fullCleanup, bool force);

void SetTargetFrameRate(int rate);
// -1 until a script sets it.
int GetTargetFrameRate();
bool GetRunInBackground();
void SetRunInBackground(bool run);

// Completed player-loop frames since start.
int GetPlayerFrameCount();

// The loaded level.
int GetLoadedLevelIndex();
std::string GetLoadedLevelName();
int GetLevelCount();
bool IsLoadingLevel();
// Whether the streamed level file "BuildPlayer-<name>" exists in the data folder. A name that
// would lead out of the data folder names no such file.
bool StreamedLevelFileExists(const std::string& name);
// index -1 resolves by name. False, with an error, when the level is neither a streamed level
// file nor in the build settings.
bool ResolveLevelFiles(const std::string& name, int index, std::string& levelFile,
                       std::string& sharedAssetsFile, int& outIndex);
// The main-thread half of a replacing level load: the old level goes, the new one comes.
void SwitchToLoadedLevel(int levelIndex, const std::string& levelFile, LoadAwakeQueue& loaded);
void ResetLoadedLevelState(int levelIndex);
void SleepWhileLoading();

// The state of generator k (1 to 5) at start-up: x0 = k, x(i+1) = x(i) * 1812433253 + 1.
void GetModuleRandomGeneratorSeed(int k, unsigned state[4]);

// The steps of one frame, in the order PlayerLoop runs them. A watcher (a test, a profiler)
// sees each step as it is about to run; steps whose condition fails are not seen.
enum PlayerLoopStep
{
    kStepProceduralTextures,
    kStepCursorInsideWindow,
    kStepPresentPreviousFrame,
    kStepResetFrameStats,
    kStepTimeUpdate,
    kStepWebStreams,
    kStepPreloadManager,
    kStepRendererVisibility,
    kStepRenderTexturePool,
    kStepTextMeshGarbage,
    kStepProcessInput,
    kStepDelayedCallsStartOfFrame,
    kStepPhysicsZeroTime,
    kStepFixedResetInterpolations,
    kStepFixedAudio,
    kStepFixedBehaviours,
    kStepFixedAnimatorPass1,
    kStepFixedAnimation,
    kStepFixedPhysics,
    kStepFixedAnimatorPass2,
    kStepFixedDelayedCalls,
    kStepPhysicsInterpolate,
    kStepGUIInput,
    kStepSendMouseEvents,
    kStepNavMesh,
    kStepBehaviourUpdate,
    kStepDelayedCallsUpdate,
    kStepAnimatorPass1,
    kStepAnimation,
    kStepAnimatorPass2,
    kStepNetwork,
    kStepParticlesBegin,
    kStepLateBehaviourUpdate,
    kStepDelayedCallsLateUpdate,
    kStepAudio,
    kStepParticleEmitters,
    kStepPhysicsSecondaryScenes,
    kStepParticlesEnd,
    kStepSkinnedMeshes,
    kStepScriptMessages,
    kStepUpdateManager,
    kStepRender,
    kStepDelayedCallsEndOfFrame,
    kStepRemoveIntermediateRenderers,
    kStepScreenManager,
    kStepInputEndFrame,
    kStepResetInputAxes,
    kStepMemoryMaintenance,
    kStepGameCenter,
    kStepResetFrameStatsAfterFrame,
    kPlayerLoopStepCount
};
const char* GetPlayerLoopStepName(int step);
typedef void (*PlayerLoopStepWatcher)(int step);
// Null removes it.
void SetPlayerLoopStepWatcher(PlayerLoopStepWatcher watcher);

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class LocalGameService;
class Texture2D;
struct ScriptingObject;

// The engine's bridge between the scripts' game-service API and the game service. The service
// answers on its own thread; every answer is handed to the main thread and handled there by the
// next DispatchGameCenterCallback, so managed code and the instance-ID map are touched on the
// main thread only. Of the results, the completion signals are queued and reach the scripts one
// per frame; the data records are passed at once while the answer is handled. Photos and
// achievement images arrive one answer each; a load's signal is queued after its last image,
// counted per load, so loads that overlap do not end each other's counts.

// Records handed to the scripts; the field order is the managed one.
struct GcUserProfileData
{
    std::string userName;
    std::string userID;
    int32_t isFriend = 0;
    Texture2D* image = nullptr;
};

struct GcAchievementDescriptionData
{
    std::string identifier;
    std::string title;
    Texture2D* image = nullptr; // images follow separately
    std::string achievedDescription;
    std::string unachievedDescription;
    int32_t hidden = 0;
    int32_t points = 0;
};

struct GcAchievementData
{
    std::string identifier;
    double percentCompleted = 0.0;
    int32_t completed = 0;
    int32_t hidden = 0;
    int32_t lastReportedDate = 0;
};

struct GcScoreData
{
    std::string category;
    int64_t value = 0;
    int32_t date = 0;
    std::string formattedValue;
    std::string playerID;
    int32_t rank = 0;
};

// The value that calls a queued method without an argument.
const int32_t kGameCenterNoArgument = -1000;

// Where the results reach the scripts. The static methods of "GameCenterPlatform" with one
// int32 or no argument go through the scripting backend; the record-carrying calls need the
// managed record types and are filled by the scripting bridge (nothing receives them without
// one).
class GameCenterScriptTarget
{
public:
    virtual ~GameCenterScriptTarget() {}
    virtual void CallStatic(const char* method, int32_t value);
    virtual void CallWithProfile(const char*, const GcUserProfileData&, int32_t) {}
    virtual void CallWithImage(const char*, Texture2D*, int32_t) {}
    virtual void CallWithDescription(const char*, const GcAchievementDescriptionData&, int32_t) {}
    virtual void CallWithAchievements(const char*, const std::vector<GcAchievementData>&) {}
    virtual void CallWithScores(const char*, const std::vector<GcScoreData>&) {}
    // Methods of the script's leaderboard object; the owner is what the script side gave
    // GameCenterLeaderboardLoadScores.
    virtual void CallLeaderboardScores(void*, const std::vector<GcScoreData>&) {}
    virtual void CallLeaderboardLocalScore(void*, const GcScoreData&) {}
    virtual void CallLeaderboardMaxRange(void*, uint32_t) {}
    virtual void CallLeaderboardTitle(void*, const std::string&) {}
};

// Null restores the default target: the scripting bridge's when it installed one, else the
// backend's (int32 calls only). Main thread.
void SetGameCenterScriptTarget(GameCenterScriptTarget* target);
// The scripting bridge installs its target once at start-up.
void SetGameCenterBridgeTarget(GameCenterScriptTarget* target);

// A new run-time texture: allocated under the label, registered, reset and awoken with the
// mode (an AwakeFromLoadMode). Every texture the engine makes at run time comes from here.
Texture2D* CreateProfileImageTexture(int awakeMode, int memLabel);
// The 76 x 76 ARGB32 image of a player without a photo.
Texture2D* CreateDefaultProfileImage();

// Replaces the game service; null means the device has none (the warning is printed). Without a
// call, the first use makes the local service over the folder "GameCenter" of the
// application's data folder. Main thread; the previous service finishes its operations first,
// and answers not yet handled are dropped with it.
void InstallGameCenterService(std::unique_ptr<LocalGameService> service);
bool GameCenterSupported();

// The operations the scripts start (each answers as the managed API expects).
void GameCenterAuthenticate();
bool GameCenterAuthenticated();
std::string GameCenterUserName();
std::string GameCenterUserID();
bool GameCenterUnderage();
// The local player's photo once authenticated and loaded; otherwise a new default image,
// which is kept and answered from then on.
Texture2D* GameCenterLocalUserImage();
void GameCenterLoadFriends();
void GameCenterLoadUsers(const std::vector<std::string>& userIDs);
void GameCenterLoadAchievementDescriptions();
void GameCenterLoadAchievements();
void GameCenterReportProgress(const std::string& identifier, double progress);
void GameCenterReportScore(int64_t score, const std::string& category);
void GameCenterLoadScores(const std::string& category);
void GameCenterResetAllAchievements();
void GameCenterShowDefaultAchievementBanner(bool flag);

// The system's screens. This machine has no system overlay: without a presenter a screen is
// logged as shown and closes at once; a presenter (the shell's or a test's) shows it and calls
// `finished` on the main thread when the player closes it.
struct GameCenterScreen
{
    enum Kind { kAchievements, kLeaderboard };
    Kind kind = kAchievements;
    bool hasCategory = false;
    std::string category;
    int32_t timeScope = 2;
};
typedef std::function<void(const GameCenterScreen& screen, std::function<void()> finished)> GameCenterScreenPresenter;
void SetGameCenterScreenPresenter(GameCenterScreenPresenter presenter);
void GameCenterShowAchievementsUI();
void GameCenterShowLeaderboardUI();
void GameCenterShowSpecificLeaderboardUI(const std::string& category, int32_t timeScope);
// Screens shown and not yet finished.
int GameCenterScreensShowing();

// The native side of a script leaderboard that loads scores. The owner stands for the
// script's leaderboard object; it is handed back to the target's leaderboard calls only while
// the handle lives.
struct GameCenterLeaderboard;
typedef std::shared_ptr<GameCenterLeaderboard> GameCenterLeaderboardHandle;
GameCenterLeaderboardHandle GameCenterLeaderboardLoadScores(void* owner, const std::string& category, int32_t from,
                                                            int32_t count, int32_t playerScope, int32_t timeScope);
// Those players only, ranks 1 to 10 of every player scope.
GameCenterLeaderboardHandle GameCenterLeaderboardLoadScoresWithUsers(void* owner, const std::string& category,
                                                                     int32_t timeScope, const std::vector<std::string>& userIDs);
bool GameCenterLeaderboardLoading(const GameCenterLeaderboardHandle& handle);
// An answer still on its way is dropped.
void GameCenterLeaderboardDispose(GameCenterLeaderboardHandle& handle);

// The player loop, once per frame on the main thread: delivers the oldest queued callback
// (queued in an earlier frame), then handles the service's answers that have arrived.
void DispatchGameCenterCallback();

#pragma once

#include <cstdint>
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
// per frame; the data records are passed at once while the answer is handled.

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
    // Methods of the script's leaderboard object.
    virtual void CallLeaderboardScores(ScriptingObject*, const std::vector<GcScoreData>&) {}
    virtual void CallLeaderboardLocalScore(ScriptingObject*, const GcScoreData&) {}
    virtual void CallLeaderboardMaxRange(ScriptingObject*, uint32_t) {}
    virtual void CallLeaderboardTitle(ScriptingObject*, const std::string&) {}
};

// Null restores the backend's target. Main thread.
void SetGameCenterScriptTarget(GameCenterScriptTarget* target);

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
void GameCenterLoadFriends();
void GameCenterLoadUsers(const std::vector<std::string>& userIDs);
void GameCenterLoadAchievementDescriptions();
void GameCenterLoadAchievements();
void GameCenterReportProgress(const std::string& identifier, double progress);
void GameCenterReportScore(int64_t score, const std::string& category);
void GameCenterLoadScores(const std::string& category);
void GameCenterResetAllAchievements();
void GameCenterShowDefaultAchievementBanner(bool flag);

// The native side of a script leaderboard that loads scores.
struct GameCenterLeaderboard;
typedef std::shared_ptr<GameCenterLeaderboard> GameCenterLeaderboardHandle;
GameCenterLeaderboardHandle GameCenterLeaderboardLoadScores(ScriptingObject* leaderboard, const std::string& category,
                                                            int32_t from, int32_t count, int32_t playerScope, int32_t timeScope);
bool GameCenterLeaderboardLoading(const GameCenterLeaderboardHandle& handle);
// An answer still on its way is dropped.
void GameCenterLeaderboardDispose(GameCenterLeaderboardHandle& handle);

// The player loop, once per frame on the main thread: delivers the oldest queued callback
// (queued in an earlier frame), then handles the service's answers that have arrived.
void DispatchGameCenterCallback();

/*
 * Carries social-platform calls from the scripts to a local game service and brings the answers
 * back on the main thread. An entry point gets the service through a shared state, created on
 * first use, and starts an operation whose answer OnMainThread parks in a list.
 * DispatchGameCenterCallback later runs the parked answers, which pass their data straight to the
 * script target and put the closing signal in a queue. The queue gives out one signal per
 * dispatch, so a signal reaches the scripts after the data it announces.
 */
#include "PlatformDependent/iOSPlayer/GameCenterEntryPoints.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include "Platform/GameKit/LocalGameService.h"
#include "Platform/UIKit/AppFolders.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    const char kPlatformClass[] = "VireoEngine.SocialPlatforms.GameCenter.GameCenterPlatform";

    struct GameCenterCallback
    {
        // Kept as a bare pointer, so the name has to outlive the queue; the callers here pass
        // string literals.
        const char* methodName;
        int32_t value;
    };

    struct GameCenterState
    {
        // Null stands for a device where GameCenter is not supported.
        std::unique_ptr<LocalGameService> service;
        bool defaultBanner = false;
        int localUserImage = 0; // instance ID: the texture may be destroyed by the scripts
        // identifier -> achievement; absent until the first load or report
        std::unique_ptr<std::map<std::string, GKAchievementRecord>> achievementCache;

        std::mutex queueMutex;
        std::deque<GameCenterCallback> queue;

        // The service's answers, waiting for the main thread.
        std::mutex answersMutex;
        std::vector<std::function<void()>> answers;
    };

    // Three targets in rising precedence: the scripting backend by default, the bridge target when
    // one is set, and the target from SetGameCenterScriptTarget above both. The two pointers are
    // not owned, so a target has to be unset, by passing null, before it is destroyed.
    GameCenterScriptTarget gBackendTarget;
    GameCenterScriptTarget* gBridgeTarget = nullptr;
    GameCenterScriptTarget* gTarget = nullptr;
    GameCenterState* gState = nullptr;
    GameCenterScreenPresenter gPresenter;
    int gScreensShowing = 0;

    GameCenterScriptTarget& Target()
    {
        if (gTarget != nullptr)
            return *gTarget;
        return gBridgeTarget != nullptr ? *gBridgeTarget : gBackendTarget;
    }

    GameCenterState& State();

    void PrintUnsupported(const GameCenterState& state)
    {
        if (!state.service)
            PrintConsole("Warning, GameCenter is not supported on this device\n");
    }

    GameCenterState& State()
    {
        // First use builds the default local service. The test is on the state and not on the
        // service, so a state installed with a null service stays unsupported instead of getting
        // the default one.
        if (gState == nullptr)
        {
            gState = new GameCenterState();
            LocalGameServiceSetup setup;
            setup.dataFolder = GetApplicationDataFolder() + "/GameCenter";
            gState->service.reset(new LocalGameService(setup));
        }
        return *gState;
    }

    LocalGameService* Service()
    {
        return State().service.get();
    }

    void Queue(const char* method, int32_t value)
    {
        GameCenterState& state = State();
        // Nothing is called here: the signal waits for a dispatch, and signals go out in the order
        // in which they were queued.
        std::lock_guard<std::mutex> lock(state.queueMutex);
        state.queue.push_back({method, value});
    }

    // Wraps a service answer so that it runs on the main thread at the next dispatch. The
    // answer holds no reference to the state: a replaced state drops its pending answers.
    template <class T> struct NoDeduce { typedef T type; };

    // NoDeduce keeps the compiler from deducing Args from the handler, which would fail because a
    // lambda is not a std::function. The caller names the answer's types instead, as in
    // OnMainThread<const std::string&>, and the lambda converts.
    template <class... Args>
    std::function<void(Args...)> OnMainThread(typename NoDeduce<std::function<void(Args...)>>::type handler)
    {
        // Taken now, so an answer lands in the list of the state that started the operation. The
        // pointer must stay valid until the service has given its last answer, which is why
        // InstallGameCenterService ends the service before it deletes the state.
        GameCenterState* state = &State();
        return [state, handler](Args... args) {
            // Each argument is copied into the bound call. A reference from the service need not
            // outlast this call, while the handler runs at a later dispatch.
            std::function<void()> bound = std::bind(handler, typename std::decay<Args>::type(args)...);
            std::lock_guard<std::mutex> lock(state->answersMutex);
            state->answers.push_back(std::move(bound));
        };
    }

    int32_t Seconds(int64_t date)
    {
        return int32_t(date);
    }

    GcAchievementData ToData(const GKAchievementRecord& a)
    {
        GcAchievementData d;
        d.identifier = a.identifier;
        d.percentCompleted = a.percentComplete;
        d.completed = a.completed() ? 1 : 0;
        d.hidden = a.hidden ? 1 : 0;
        d.lastReportedDate = Seconds(a.lastReportedDate);
        return d;
    }

    GcScoreData ToData(const GKScoreRecord& s)
    {
        GcScoreData d;
        d.category = s.category;
        d.value = s.value;
        d.date = Seconds(s.date);
        d.formattedValue = s.formattedValue();
        d.playerID = s.playerID;
        d.rank = s.rank;
        return d;
    }

    void TriggerUsersCallback(int condition)
    {
        // A condition of 1 means the friend list, another value the users asked for by ID. The
        // signals differ in shape too: friends get an argument of 1, users get none.
        if (condition == 1)
            Queue("TriggerFriendsCallbackWrapper", 1);
        else
            Queue("TriggerUsersCallbackWrapper", kGameCenterNoArgument);
    }

    // A photo or achievement image as a texture of the image's size; the texture decodes the
    // bytes itself.
    Texture2D* TextureFromImage(const GKImageResult& image)
    {
        Texture2D* texture = CreateProfileImageTexture(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemTexture);
        if (texture == nullptr)
            return nullptr;
        // A size of zero or less becomes 1, so the texture is still set up when the image carries
        // no usable size.
        texture->InitTexture(image.width > 0 ? image.width : 1, image.height > 0 ? image.height : 1, kTexFormatARGB32);
        texture->LoadImage(image.png.data(), image.png.size());
        return texture;
    }

    Texture2D* ProfileImageFromPhoto(const GKImageResult& photo)
    {
        // Three outcomes: a photo without an error is used, a failed one that still carries bytes
        // counts as the cached image, and a failed one without bytes gives the default image.
        if (photo.error.empty())
            return TextureFromImage(photo);
        PrintConsole("Failed to download image: %s\n", photo.error.c_str());
        if (photo.errorCode == kGKErrorNoPhoto)
            PrintConsole("The user probably does not have a profile photo set up\n");
        if (photo.png.empty())
            return CreateDefaultProfileImage();
        PrintConsole("Using cached image\n");
        return TextureFromImage(photo);
    }

    // The answers of one load's images; the load's signal follows the last of them.
    struct ImageCount
    {
        // Shared by the answers of one load and changed on the main thread alone, so it needs no
        // lock.
        size_t expected = 0;
        size_t done = 0;
    };

    void ProcessUsers(const std::vector<GKPlayerRecord>& players, int condition)
    {
        GameCenterScriptTarget& target = Target();
        // The target first hears how many entries will come, then gets each one with its index,
        // and later the images under the same index. For three friends that is ClearFriends with
        // 3, then SetFriends with 0, 1 and 2.
        target.CallStatic(condition == 1 ? "ClearFriends" : "ClearUsers", int32_t(players.size()));
        for (size_t i = 0; i < players.size(); ++i)
        {
            GcUserProfileData data;
            data.userName = players[i].alias;
            data.userID = players[i].playerID;
            data.isFriend = condition == 1 ? 1 : 0;
            target.CallWithProfile(condition == 1 ? "SetFriends" : "SetUser", data, int32_t(i));
        }
        LocalGameService* service = Service();
        if (players.empty() || service == nullptr)
        {
            // With no photo to load, no answer would ever complete the count, so the signal is
            // queued here.
            TriggerUsersCallback(condition);
            return;
        }
        std::shared_ptr<ImageCount> count = std::make_shared<ImageCount>();
        count->expected = players.size();
        for (size_t i = 0; i < players.size(); ++i)
        {
            service->LoadPlayerPhoto(players[i].playerID, OnMainThread<const GKImageResult&>(
                [count, condition, i](const GKImageResult& photo) {
                    Texture2D* image = ProfileImageFromPhoto(photo);
                    Target().CallWithImage(condition == 1 ? "SetFriendImage" : "SetUserImage", image, int32_t(i));
                    // The order of the answers does not matter: the last one queues the signal. A
                    // failed photo counts as well, or a single failure would hold the signal back.
                    if (++count->done == count->expected)
                        TriggerUsersCallback(condition);
                }));
        }
    }

    void LoadUsers(const std::vector<std::string>& ids, int condition)
    {
        LocalGameService* service = Service();
        // Each branch leads to one signal, here, in the failed answer or through ProcessUsers, so
        // a failed load is announced like a finished one.
        if (ids.empty() || service == nullptr)
        {
            TriggerUsersCallback(condition);
            return;
        }
        service->LoadPlayers(ids, OnMainThread<const std::vector<GKPlayerRecord>&, const std::string&>(
            [condition](const std::vector<GKPlayerRecord>& players, const std::string& error) {
                if (!error.empty() || players.empty())
                {
                    PrintConsole("Error while loading user list\n");
                    TriggerUsersCallback(condition);
                    return;
                }
                ProcessUsers(players, condition);
            }));
    }

    void ReportCachedProgress(const std::string& identifier, double progress)
    {
        GameCenterState& state = State();
        // Needs a service and a built cache; GameCenterReportProgress sees to both before it comes
        // here.
        std::map<std::string, GKAchievementRecord>& cache = *state.achievementCache;
        PrintConsole("Looking for %s, cache count is %d\n", identifier.c_str(), int(cache.size()));
        auto it = cache.find(identifier);
        if (it != cache.end())
        {
            // Progress can only rise. With 40 in the cache, a report of 40 or 25 ends here with 0,
            // while 55 goes on to the service; once the cache holds 100, nothing more gets
            // through. The negated test also turns away a progress that is not a number.
            if (it->second.percentComplete >= 100.0 || !(progress > it->second.percentComplete))
            {
                PrintConsole("Already reported %s\n", identifier.c_str());
                Queue("ProgressCallbackWrapper", 0);
                return;
            }
            // The cache takes the new value before the service answers, so the same progress
            // reported again in the meantime is turned away.
            it->second.percentComplete = progress;
        }
        else
        {
            GKAchievementRecord record;
            record.identifier = identifier;
            record.percentComplete = progress;
            cache[identifier] = record;
        }
        PrintConsole("Reporting achievement %s, with %f\n", identifier.c_str(), progress);
        state.service->ReportAchievement(identifier, progress, OnMainThread<const std::string&>(
            [](const std::string& error) { Queue("ProgressCallbackWrapper", error.empty() ? 1 : 0); }));
    }
}

struct GameCenterLeaderboard
{
    // Not looked into here: it is handed back to the target to say which script object the results
    // belong to.
    void* owner = nullptr;
    bool loading = false;
};

void GameCenterScriptTarget::CallStatic(const char* method, int32_t value)
{
    std::string name = std::string(kPlatformClass) + "::" + method;
    // One value is set aside to mean "no argument", so it can never be sent as an argument itself.
    if (value == kGameCenterNoArgument)
        GetScriptingBackend().InvokeStaticMethod(name.c_str(), nullptr, 0);
    else
    {
        int argument = value;
        GetScriptingBackend().InvokeStaticMethod(name.c_str(), &argument, 1);
    }
}

void SetGameCenterScriptTarget(GameCenterScriptTarget* target)
{
    gTarget = target;
}

void SetGameCenterBridgeTarget(GameCenterScriptTarget* target)
{
    gBridgeTarget = target;
}

Texture2D* CreateProfileImageTexture(int awakeMode, int memLabel)
{
    return CreateTexture2DFromCode(AwakeFromLoadMode(awakeMode), MemLabelId(memLabel));
}

Texture2D* CreateDefaultProfileImage()
{
    Texture2D* texture = CreateProfileImageTexture(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemTexture);
    if (texture != nullptr)
        texture->InitTexture(76, 76, kTexFormatARGB32);
    return texture;
}

void InstallGameCenterService(std::unique_ptr<LocalGameService> service)
{
    // Replacing the service throws away the old state as a whole: queued signals, parked answers,
    // the achievement cache and the remembered user image.
    if (gState != nullptr)
    {
        // Deleting the state alone would use the wrong order: members are destroyed in reverse, so
        // the answer list and its mutex would go before the service.
        gState->service.reset(); // finishes its operations while the state still takes answers
        delete gState;
    }
    gState = new GameCenterState();
    gState->service = std::move(service);
    PrintUnsupported(*gState);
}

bool GameCenterSupported()
{
    return Service() != nullptr;
}

void GameCenterAuthenticate()
{
    LocalGameService* service = Service();
    if (service == nullptr)
    {
        // The two results that are known at once skip the queue, so the scripts are called back
        // before this function returns.
        Target().CallStatic("AuthenticateCallbackWrapper", 0);
        return;
    }
    if (service->IsAuthenticated())
    {
        Target().CallStatic("AuthenticateCallbackWrapper", 1);
        return;
    }
    service->Authenticate(OnMainThread<bool, const std::string&>([](bool authenticated, const std::string& error) {
        if (authenticated)
        {
            PrintConsole("User authenticated (>iOS5)\n");
            LocalGameService* s = Service();
            // Success is announced only after the photo has answered, so the user image is already
            // in place when the scripts hear of it. A failed photo does not become a failed login:
            // the cached or default image is taken and 1 is still sent.
            s->LoadPlayerPhoto(s->LocalPlayer().playerID, OnMainThread<const GKImageResult&>([](const GKImageResult& photo) {
                Texture2D* image = ProfileImageFromPhoto(photo);
                State().localUserImage = image != nullptr ? image->GetInstanceID() : 0;
                Queue("AuthenticateCallbackWrapper", 1);
            }));
        }
        else
        {
            PrintConsole("Failed to authenticate local user %s\n", error.c_str());
            Queue("AuthenticateCallbackWrapper", 0);
        }
    }));
}

bool GameCenterAuthenticated()
{
    LocalGameService* service = Service();
    return service != nullptr && service->IsAuthenticated();
}

std::string GameCenterUserName()
{
    LocalGameService* service = Service();
    return service != nullptr ? service->LocalPlayer().alias : std::string();
}

std::string GameCenterUserID()
{
    LocalGameService* service = Service();
    return service != nullptr ? service->LocalPlayer().playerID : std::string();
}

bool GameCenterUnderage()
{
    LocalGameService* service = Service();
    return service != nullptr && service->IsUnderage();
}

Texture2D* GameCenterLocalUserImage()
{
    GameCenterState& state = State();
    // The ID is looked up afresh because the texture may be gone by now, and the class is checked
    // before the cast, since an ID alone does not tell the type.
    Object* kept = GameCenterAuthenticated() && state.localUserImage != 0 ? Object::FindLoadedObject(state.localUserImage) : nullptr;
    if (kept != nullptr && kept->IsDerivedFrom(ClassID_Texture2D))
        return static_cast<Texture2D*>(kept);
    // The default image takes the place of a missing one. Its ID is remembered, so an
    // authenticated user gets the same texture on the next call as long as it exists.
    Texture2D* image = CreateDefaultProfileImage();
    state.localUserImage = image != nullptr ? image->GetInstanceID() : 0;
    return image;
}

void GameCenterLoadFriends()
{
    if (!GameCenterAuthenticated())
    {
        PrintConsole("Must authenticate first\n");
        // The scripts hear of friends through this one entry point, failures included.
        Target().CallStatic("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    Service()->LoadFriendIDs(OnMainThread<const std::vector<std::string>&, const std::string&>(
        [](const std::vector<std::string>& ids, const std::string&) { LoadUsers(ids, 1); }));
}

void GameCenterLoadUsers(const std::vector<std::string>& userIDs)
{
    LoadUsers(userIDs, 0);
}

void GameCenterLoadAchievementDescriptions()
{
    LocalGameService* service = Service();
    if (service == nullptr)
    {
        // Both go through the queue, which keeps their order: the clearing arrives at one dispatch
        // and the signal at a later one.
        Queue("ClearAchievementDescriptions", 0);
        Queue("TriggerAchievementDescriptionCallback", kGameCenterNoArgument);
        return;
    }
    service->LoadAchievementDescriptions(OnMainThread<const std::vector<GKAchievementDescriptionRecord>&, const std::string&>(
        [](const std::vector<GKAchievementDescriptionRecord>& descriptions, const std::string& error) {
            if (!error.empty())
            {
                PrintConsole("Failed to load achievement descriptions %s\n", error.c_str());
                Queue("ClearAchievementDescriptions", 0);
                Queue("TriggerAchievementDescriptionCallback", kGameCenterNoArgument);
                return;
            }
            GameCenterScriptTarget& target = Target();
            target.CallStatic("ClearAchievementDescriptions", int32_t(descriptions.size()));
            if (descriptions.empty())
            {
                PrintConsole("Achievement description loading was successful but none were returned\n");
                Queue("TriggerAchievementDescriptionCallback", kGameCenterNoArgument);
                return;
            }
            std::shared_ptr<ImageCount> count = std::make_shared<ImageCount>();
            count->expected = descriptions.size();
            for (size_t i = 0; i < descriptions.size(); ++i)
            {
                const GKAchievementDescriptionRecord& d = descriptions[i];
                GcAchievementDescriptionData data;
                data.identifier = d.identifier;
                data.title = d.title;
                data.achievedDescription = d.achievedDescription;
                data.unachievedDescription = d.unachievedDescription;
                data.hidden = d.hidden ? 1 : 0;
                data.points = d.maximumPoints;
                target.CallWithDescription("SetAchievementDescription", data, int32_t(i));
                Service()->LoadAchievementImage(d.identifier, OnMainThread<const GKImageResult&>(
                    [count, i](const GKImageResult& image) {
                        // A failed image leaves its entry without one but is still counted below;
                        // otherwise one failure would hold back the signal for the whole list.
                        if (!image.error.empty())
                            PrintConsole("Failed to load achievement image nr %d\n", int(i));
                        else
                            Target().CallWithImage("SetAchievementDescriptionImage", TextureFromImage(image), int32_t(i));
                        if (++count->done == count->expected)
                            Queue("TriggerAchievementDescriptionCallback", kGameCenterNoArgument);
                    }));
            }
        }));
}

void GameCenterLoadAchievements()
{
    LocalGameService* service = Service();
    if (service == nullptr)
    {
        // Goes straight to the target, because the queue carries no more than a method name and
        // one number.
        Target().CallWithAchievements("AchievementCallbackWrapper", {});
        return;
    }
    service->LoadAchievements(OnMainThread<const std::vector<GKAchievementRecord>&, const std::string&>(
        [](const std::vector<GKAchievementRecord>& achievements, const std::string& error) {
            if (!error.empty())
            {
                PrintConsole("Failed to load achievements %s\n", error.c_str());
                Target().CallWithAchievements("AchievementCallbackWrapper", {});
                return;
            }
            PrintConsole("Achievements loaded %d\n", int(achievements.size()));
            GameCenterState& state = State();
            state.achievementCache.reset(new std::map<std::string, GKAchievementRecord>());
            std::vector<GcAchievementData> data;
            for (size_t i = 0; i < achievements.size(); ++i)
            {
                const GKAchievementRecord& a = achievements[i];
                PrintConsole("Nr %d: %s - %d - %lld\n", int(i), a.identifier.c_str(), a.completed() ? 1 : 0,
                             (long long)a.lastReportedDate);
                (*state.achievementCache)[a.identifier] = a;
                data.push_back(ToData(a));
            }
            Target().CallWithAchievements("AchievementCallbackWrapper", data);
        }));
}

void GameCenterReportProgress(const std::string& identifier, double progress)
{
    GameCenterState& state = State();
    if (!state.service)
    {
        Queue("ProgressCallbackWrapper", 0);
        return;
    }
    // Without a cache there is nothing to compare the progress with, so the achievements are
    // loaded first and the report follows in the answer.
    if (state.achievementCache)
    {
        ReportCachedProgress(identifier, progress);
        return;
    }
    state.service->LoadAchievements(OnMainThread<const std::vector<GKAchievementRecord>&, const std::string&>(
        [identifier, progress](const std::vector<GKAchievementRecord>& achievements, const std::string& error) {
            if (!error.empty())
            {
                PrintConsole("Failed to populate achievement cache\n");
                return;
            }
            GameCenterState& s = State();
            // This matters for reports sent close together. If 30 and 50 are sent for a new
            // achievement before the first load answers, the first answer builds the cache and
            // reports 30, and the second finds 30 and reports 50. Rebuilding from the second
            // load's list could lose the 30.
            if (!s.achievementCache) // a load that answered in between built it already
            {
                s.achievementCache.reset(new std::map<std::string, GKAchievementRecord>());
                for (const GKAchievementRecord& a : achievements)
                {
                    PrintConsole("Adding to cache %s - %f\n", a.identifier.c_str(), a.percentComplete);
                    (*s.achievementCache)[a.identifier] = a;
                }
            }
            ReportCachedProgress(identifier, progress);
        }));
}

void GameCenterReportScore(int64_t score, const std::string& category)
{
    LocalGameService* service = Service();
    if (service == nullptr)
    {
        Queue("ScoreCallbackWrapper", 0);
        return;
    }
    service->ReportScore(category, score, OnMainThread<const std::string&>(
        [](const std::string& error) { Queue("ScoreCallbackWrapper", error.empty() ? 1 : 0); }));
}

namespace
{
    void HandleScores(const GKScoresResult& result, GameCenterLeaderboard* board)
    {
        // Serves two callers: a null board stands for the plain score loader, which gets its
        // scores in one call, while a leaderboard gets scores, local score, range and title piece
        // by piece under its owner.
        GameCenterScriptTarget& target = Target();
        std::vector<GcScoreData> scores(result.scores.size());
        if (!result.error.empty())
        {
            PrintConsole("Failed to load scores %s\n", result.error.c_str());
            if (board != nullptr)
                Queue("LeaderboardCallbackWrapper", 0);
        }
        else
        {
            for (size_t i = 0; i < result.scores.size(); ++i)
            {
                scores[i] = ToData(result.scores[i]);
                PrintConsole("Nr %d: %s - %s - %lld\n", int(i), scores[i].playerID.c_str(),
                             scores[i].formattedValue.c_str(), (long long)result.scores[i].date);
            }
            if (board != nullptr)
            {
                target.CallLeaderboardScores(board->owner, scores);
                // A missing local score is no failure: the call is left out and the load still
                // ends with 1.
                if (result.hasLocalScore)
                    target.CallLeaderboardLocalScore(board->owner, ToData(result.localScore));
                else
                    PrintConsole("No local player score found\n");
                target.CallLeaderboardMaxRange(board->owner, result.maxRange);
                target.CallLeaderboardTitle(board->owner, result.title);
                // Queued rather than called, so the signal arrives at a later dispatch, when the
                // parts above are in place.
                Queue("LeaderboardCallbackWrapper", 1);
            }
        }
        if (board == nullptr)
            target.CallWithScores("ScoreLoaderCallbackWrapper", scores);
    }
}

void GameCenterLoadScores(const std::string& category)
{
    LocalGameService* service = Service();
    if (service == nullptr)
    {
        Target().CallWithScores("ScoreLoaderCallbackWrapper", {});
        return;
    }
    GKScoreQuery query;
    query.category = category;
    service->LoadScores(query, OnMainThread<const GKScoresResult&>(
        [](const GKScoresResult& result) { HandleScores(result, nullptr); }));
}

void GameCenterResetAllAchievements()
{
    LocalGameService* service = Service();
    if (service == nullptr)
    {
        Queue("TriggerResetAchievementCallback", 0);
        return;
    }
    service->ResetAchievements(OnMainThread<const std::string&>(
        [](const std::string& error) { Queue("TriggerResetAchievementCallback", error.empty() ? 1 : 0); }));
}

void GameCenterShowDefaultAchievementBanner(bool flag)
{
    State().defaultBanner = flag;
}

namespace
{
    GameCenterLeaderboardHandle StartLeaderboardLoad(void* owner, const GKScoreQuery& query)
    {
        // The caller gets a record in either case. Without a service it is never marked as
        // loading, and the failure comes through the queue, when the caller already has the
        // handle.
        GameCenterLeaderboardHandle handle = std::make_shared<GameCenterLeaderboard>();
        handle->owner = owner;
        LocalGameService* service = Service();
        if (service == nullptr)
        {
            Queue("LeaderboardCallbackWrapper", 0);
            return handle;
        }
        handle->loading = true;
        // The answer keeps the record alive but does nothing once the script disposed of it.
        std::weak_ptr<GameCenterLeaderboard> weak = handle;
        service->LoadScores(query, OnMainThread<const GKScoresResult&>([weak](const GKScoresResult& result) {
            // While this answer runs, board holds a share of the record, so a script that disposes
            // of it during one of the calls in HandleScores does not free it midway. After an
            // earlier dispose, neither scores nor a signal are sent.
            GameCenterLeaderboardHandle board = weak.lock();
            if (!board)
                return;
            // Cleared first, so scripts called from HandleScores already see the load as finished.
            board->loading = false;
            HandleScores(result, board.get());
        }));
        return handle;
    }
}

GameCenterLeaderboardHandle GameCenterLeaderboardLoadScores(void* owner, const std::string& category, int32_t from,
                                                            int32_t count, int32_t playerScope, int32_t timeScope)
{
    GKScoreQuery query;
    query.category = category;
    query.from = from;
    query.count = count;
    query.playerScope = playerScope;
    query.timeScope = timeScope;
    return StartLeaderboardLoad(owner, query);
}

GameCenterLeaderboardHandle GameCenterLeaderboardLoadScoresWithUsers(void* owner, const std::string& category,
                                                                     int32_t timeScope, const std::vector<std::string>& userIDs)
{
    GKScoreQuery query;
    query.category = category;
    query.from = 1;
    query.count = 10;
    query.playerScope = 0;
    query.timeScope = timeScope;
    query.playerIDs = userIDs;
    return StartLeaderboardLoad(owner, query);
}

bool GameCenterLeaderboardLoading(const GameCenterLeaderboardHandle& handle)
{
    // An empty handle counts as not loading, so asking after a dispose is allowed.
    return handle && handle->loading;
}

void GameCenterLeaderboardDispose(GameCenterLeaderboardHandle& handle)
{
    // Gives up the caller's share. Once the last share is gone, an answer still on its way finds
    // nothing to lock and stays silent.
    handle.reset();
}

namespace
{
    // The wrapper of one shown screen: it lives until the screen reports that it finished.
    struct ScreenWrapper
    {
        GameCenterScreen screen;
        bool finished = false;
    };

    void ShowScreen(const GameCenterScreen& screen)
    {
        // Counted before the presenter runs, so one that reports the end at once brings the count
        // back to where it was and not below.
        ++gScreensShowing;
        std::shared_ptr<ScreenWrapper> wrapper = std::make_shared<ScreenWrapper>();
        wrapper->screen = screen;
        // Copies of this callback share one wrapper and its mark, so two calls through different
        // copies still lower the count by one.
        std::function<void()> finished = [wrapper] {
            if (wrapper->finished)
                return; // a screen closes once
            wrapper->finished = true;
            --gScreensShowing;
        };
        if (gPresenter)
        {
            gPresenter(screen, finished);
            return;
        }
        if (screen.kind == GameCenterScreen::kAchievements)
            PrintConsole("Achievements screen shown (no system overlay: closed at once)\n");
        else
            PrintConsole("Leaderboard screen shown for \"%s\", time scope %d (no system overlay: closed at once)\n",
                         screen.hasCategory ? screen.category.c_str() : "", int(screen.timeScope));
        // With no presenter nobody would report the end, so the screen is closed here and the
        // count does not stay up.
        finished();
    }
}

void SetGameCenterScreenPresenter(GameCenterScreenPresenter presenter)
{
    gPresenter = std::move(presenter);
}

void GameCenterShowAchievementsUI()
{
    ShowScreen(GameCenterScreen());
}

void GameCenterShowLeaderboardUI()
{
    GameCenterScreen screen;
    screen.kind = GameCenterScreen::kLeaderboard;
    ShowScreen(screen);
}

void GameCenterShowSpecificLeaderboardUI(const std::string& category, int32_t timeScope)
{
    GameCenterScreen screen;
    screen.kind = GameCenterScreen::kLeaderboard;
    // Tells an empty category name from no category at all.
    screen.hasCategory = true;
    screen.category = category;
    screen.timeScope = timeScope;
    ShowScreen(screen);
}

int GameCenterScreensShowing()
{
    return gScreensShowing;
}

void DispatchGameCenterCallback()
{
    // Tested directly instead of through State(), which would create the service just because a
    // dispatch ran.
    if (gState == nullptr)
        return; // nothing has used the service
    GameCenterState& state = *gState;

    // The callback runs outside the lock: everything that queues runs on this thread, and a
    // script that starts another operation from the callback must not deadlock.
    GameCenterCallback callback = {nullptr, 0};
    bool have = false;
    {
        std::lock_guard<std::mutex> lock(state.queueMutex);
        if (!state.queue.empty())
        {
            // One signal per dispatch: with three waiting, the third goes out at the third call.
            callback = state.queue.front();
            state.queue.pop_front();
            have = true;
        }
    }
    if (have && callback.methodName != nullptr)
        Target().CallStatic(callback.methodName, callback.value);

    std::vector<std::function<void()>> answers;
    {
        std::lock_guard<std::mutex> lock(state.answersMutex);
        // Swapped out under the lock and run without it. An answer that starts another operation
        // can have the next answer parked in the fresh list without a deadlock and without
        // changing the list being walked.
        answers.swap(state.answers);
    }
    // Run after the queued signal, so a signal queued by an answer waits for the next dispatch at
    // the earliest.
    for (std::function<void()>& answer : answers)
        answer();
}

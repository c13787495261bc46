/*
 * Drives the Game Center entry points against a LocalGameService and checks, in order, what
 * reaches the scripts. The fixture gives each test a temporary folder and a recording script
 * target; a test starts a service over that folder, makes a call, steps frames with Frame() and
 * compares the log that Take() empties. The service answers between frames and the dispatch hands
 * the answers over, so the number of Frame() calls is part of what is tested. Completion signals
 * of answered requests are queued and come one per frame, while data goes out in the frame that
 * handles its answer.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "Platform/GameKit/LocalGameService.h"
#include "PlatformDependent/iOSPlayer/GameCenterEntryPoints.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageCodecs.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/PlatformDependent/iOSPlayer/TouchTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // Records what reaches the scripts, and on which thread.
    struct RecordingTarget : GameCenterScriptTarget
    {
        // One line per call in order of arrival, so a missing, extra or swapped call fails a
        // comparison.
        std::vector<std::string> calls;
        std::vector<GcUserProfileData> profiles;
        std::vector<GcAchievementData> achievements;
        std::vector<GcScoreData> scores;
        std::vector<GcScoreData> boardScores;
        std::vector<Texture2D*> images;
        // Once set it stays set, so one check at the end of a test covers all the calls before it.
        bool offMainThread = false;
        std::thread::id mainThread = std::this_thread::get_id();

        void Note(const std::string& call)
        {
            if (std::this_thread::get_id() != mainThread)
                offMainThread = true;
            calls.push_back(call);
        }
        void CallStatic(const char* method, int32_t value) override
        {
            // kGameCenterNoArgument marks a callback without a number and leaves only the name in
            // the log, as with "TriggerUsersCallbackWrapper"; a value of 1 gives
            // "AuthenticateCallbackWrapper 1".
            Note(value == kGameCenterNoArgument ? std::string(method) : std::string(method) + " " + std::to_string(value));
        }
        void CallWithProfile(const char* method, const GcUserProfileData& data, int32_t index) override
        {
            Note(std::string(method) + " " + data.userID + " " + std::to_string(index));
            profiles.push_back(data);
        }
        // The image's size goes with its name, so a test sees which image came.
        void CallWithImage(const char* method, Texture2D* image, int32_t index) override
        {
            Note(std::string(method) + " " + std::to_string(index) + " " +
                 (image != nullptr ? std::to_string(image->GetDataWidth()) + "x" + std::to_string(image->GetDataHeight()) : "null"));
            images.push_back(image);
        }
        void CallWithDescription(const char* method, const GcAchievementDescriptionData& data, int32_t index) override
        {
            Note(std::string(method) + " " + data.identifier + " " + std::to_string(index));
        }
        void CallWithAchievements(const char* method, const std::vector<GcAchievementData>& data) override
        {
            Note(std::string(method) + " [" + std::to_string(data.size()) + "]");
            achievements = data;
        }
        void CallWithScores(const char* method, const std::vector<GcScoreData>& data) override
        {
            Note(std::string(method) + " [" + std::to_string(data.size()) + "]");
            scores = data;
        }
        // The unnamed first parameter is dropped here and in the three methods below, so the log
        // cannot tell one leaderboard from another. Tests therefore finish or dispose one load
        // before starting the next.
        void CallLeaderboardScores(void*, const std::vector<GcScoreData>& data) override
        {
            Note("SetScores [" + std::to_string(data.size()) + "]");
            boardScores = data;
        }
        void CallLeaderboardLocalScore(void*, const GcScoreData& data) override
        {
            Note("SetLocalScore " + std::to_string(data.value));
        }
        void CallLeaderboardMaxRange(void*, uint32_t maxRange) override { Note("SetMaxRange " + std::to_string(maxRange)); }
        void CallLeaderboardTitle(void*, const std::string& title) override { Note("SetTitle " + title); }
        ~RecordingTarget() override
        {
            for (Texture2D* image : images)
                if (image != nullptr)
                    Object::DestroyObject(image);
        }
    };

    // Holds the folder and the recording target of one test. The installed service, script target
    // and screen presenter are process-wide, so TearDown resets all three before m_Target dies
    // with the fixture.
    class GameCenterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureTouchTestModel(); // photos become textures
            m_Folder = ::testing::TempDir() + "gamecenterXXXXXX";
            // mkdtemp writes the chosen name over the six X characters, so it needs a writable
            // copy with a terminating zero.
            std::vector<char> buffer(m_Folder.begin(), m_Folder.end());
            buffer.push_back('\0');
            ASSERT_NE(mkdtemp(buffer.data()), nullptr);
            m_Folder = buffer.data();
            SetGameCenterScriptTarget(&m_Target);
        }
        void TearDown() override
        {
            InstallGameCenterService(nullptr);
            SetGameCenterScriptTarget(nullptr);
            SetGameCenterScreenPresenter(nullptr);
            // rmdir removes empty folders only. The files go by name, then Images, then the folder
            // above it; a test that makes the service write another file must add it here or the
            // folder stays behind. Names a test did not create fail quietly.
            std::remove((m_Folder + "/achievements.txt").c_str());
            std::remove((m_Folder + "/scores.txt").c_str());
            std::remove((m_Folder + "/Images/G_2.png").c_str());
            rmdir((m_Folder + "/Images").c_str());
            rmdir(m_Folder.c_str());
        }

        // A fresh service over the test's folder, as after a restart.
        LocalGameServiceSetup Setup(bool accepted = true)
        {
            LocalGameServiceSetup setup;
            setup.dataFolder = m_Folder;
            setup.authenticationAccepted = accepted;
            setup.localPlayer = {"Me", "G:100"};
            // The order matters to tests that change an entry by index, such as players[0] for
            // Ann. "Stranger" is a known player outside the friend list, which the leaderboard
            // scopes need.
            setup.players = {{"Ann", "G:1"}, {"Bob", "G:2"}, {"Cy", "G:3"}, {"Me", "G:100"}, {"Stranger", "G:9"}};
            setup.friendIDs = {"G:1", "G:2", "G:3"};
            // A fixed time makes stored dates exact and decides which scores count as today's.
            setup.clock = [] { return int64_t(1700000000); };
            return setup;
        }

        LocalGameService* Start(bool accepted = true) { return Start(Setup(accepted)); }

        LocalGameService* Start(const LocalGameServiceSetup& setup)
        {
            // The installed unique_ptr owns the service; the returned pointer is only borrowed and
            // must not be used once another service, or none, is installed.
            LocalGameService* service = new LocalGameService(setup);
            InstallGameCenterService(std::unique_ptr<LocalGameService>(service));
            return service;
        }

        // Lets the service answer, then runs one frame's dispatch.
        void Frame(LocalGameService* service)
        {
            // Waiting first makes the number of frames independent of how fast the service works.
            // A failed ASSERT leaves only this helper, so the test itself goes on.
            ASSERT_TRUE(service->WaitUntilIdle(10.0));
            DispatchGameCenterCallback();
        }

        // New calls since the last look.
        std::vector<std::string> Take()
        {
            std::vector<std::string> out;
            // Swapping empties the log, so each check names only the calls since the one before.
            // The other recorded lists are untouched.
            out.swap(m_Target.calls);
            return out;
        }

        // The answer, then the local player's photo, then the queued callback.
        void SignIn(LocalGameService* service)
        {
            GameCenterAuthenticate();
            Frame(service);
            Frame(service);
            Frame(service);
            ASSERT_EQ(Take(), std::vector<std::string>({"AuthenticateCallbackWrapper 1"}));
        }

        std::string m_Folder;
        RecordingTarget m_Target;
    };
    typedef std::vector<std::string> Calls;
}

TEST_F(GameCenterTest, WithoutServiceWarnsAndAnswersAtOnce)
{
    ReportCapture capture;
    InstallGameCenterService(nullptr);
    EXPECT_EQ(capture.Console(), "Warning, GameCenter is not supported on this device\n");
    EXPECT_FALSE(GameCenterSupported());

    GameCenterAuthenticate();
    EXPECT_EQ(Take(), Calls({"AuthenticateCallbackWrapper 0"}));
    EXPECT_FALSE(GameCenterAuthenticated());
    EXPECT_EQ(GameCenterUserName(), "");
    EXPECT_EQ(GameCenterUserID(), "");
    EXPECT_FALSE(GameCenterUnderage());
}

TEST_F(GameCenterTest, QueuedCallbacksArriveOnePerFrameOnTheMainThread)
{
    ReportCapture capture;
    LocalGameService* service = Start();
    GameCenterAuthenticate();
    Frame(service); // the answer is handled: the local player's photo is asked for
    Frame(service); // the photo is handled: the callback waits for the next frame
    EXPECT_EQ(Take(), Calls());
    Frame(service);
    EXPECT_EQ(Take(), Calls({"AuthenticateCallbackWrapper 1"}));
    EXPECT_NE(capture.Console().find("User authenticated (>iOS5)\n"), std::string::npos);
    EXPECT_EQ(GameCenterUserName(), "Me");
    EXPECT_EQ(GameCenterUserID(), "G:100");

    // Already signed in: at once.
    GameCenterAuthenticate();
    EXPECT_EQ(Take(), Calls({"AuthenticateCallbackWrapper 1"}));

    // Two requests are open at once. The first frame handles both answers and only queues their
    // signals; the second and third deliver one each.
    GameCenterReportScore(10, "board");
    GameCenterResetAllAchievements();
    Frame(service);
    EXPECT_EQ(Take(), Calls());
    Frame(service);
    EXPECT_EQ(Take(), Calls({"ScoreCallbackWrapper 1"}));
    Frame(service);
    EXPECT_EQ(Take(), Calls({"TriggerResetAchievementCallback 1"}));
    Frame(service);
    EXPECT_EQ(Take(), Calls());
    EXPECT_FALSE(m_Target.offMainThread);
}

TEST_F(GameCenterTest, FailedSignInAndFriendsBeforeSignIn)
{
    ReportCapture capture;
    LocalGameService* service = Start(false);
    GameCenterLoadFriends();
    EXPECT_EQ(Take(), Calls({"TriggerFriendsCallbackWrapper 0"}));
    EXPECT_NE(capture.Console().find("Must authenticate first\n"), std::string::npos);

    GameCenterAuthenticate();
    Frame(service);
    Frame(service);
    EXPECT_EQ(Take(), Calls({"AuthenticateCallbackWrapper 0"}));
    EXPECT_NE(capture.Console().find("Failed to authenticate local user "), std::string::npos);
    EXPECT_FALSE(GameCenterAuthenticated());
}

TEST_F(GameCenterTest, ThreeFriendsThenTheSignalInALaterFrame)
{
    LocalGameService* service = Start();
    SignIn(service);
    GameCenterLoadFriends();
    Frame(service); // friend IDs arrive; the players are asked for
    EXPECT_EQ(Take(), Calls());
    Frame(service); // the players arrive; their photos are asked for
    EXPECT_EQ(Take(), Calls({"ClearFriends 3", "SetFriends G:1 0", "SetFriends G:2 1", "SetFriends G:3 2"}));
    ASSERT_EQ(m_Target.profiles.size(), 3u);
    EXPECT_EQ(m_Target.profiles[1].userName, "Bob");
    EXPECT_EQ(m_Target.profiles[1].isFriend, 1);
    EXPECT_EQ(m_Target.profiles[1].image, nullptr); // photos follow
    Frame(service); // the photos, in the order they arrive; the signal is queued after the last
    EXPECT_EQ(Take(), Calls({"SetFriendImage 0 32x32", "SetFriendImage 1 32x32", "SetFriendImage 2 32x32"}));
    Frame(service);
    EXPECT_EQ(Take(), Calls({"TriggerFriendsCallbackWrapper 1"}));

    ReportCapture capture;
    // G:404 is not among the players, and one unknown ID fails the whole list: G:1 is not handed
    // over either. The signal still comes and carries no success value, so only the console tells
    // of the failure.
    GameCenterLoadUsers({"G:1", "G:404"});
    Frame(service);
    Frame(service);
    EXPECT_EQ(Take(), Calls({"TriggerUsersCallbackWrapper"}));
    EXPECT_NE(capture.Console().find("Error while loading user list\n"), std::string::npos);
}

TEST_F(GameCenterTest, AchievementsAndScoresSurviveARestart)
{
    LocalGameService* service = Start();
    SignIn(service);
    GameCenterReportProgress("ach.full", 100.0);
    GameCenterReportProgress("ach.half", 50.0);
    GameCenterReportScore(1200, "board");
    GameCenterReportScore(900, "board");
    GameCenterReportScore(5, "other");
    // With one signal per frame, the three score signals come in frames two to four and the two
    // progress signals in five and six. Eight frames leave two spare, which would show a signal
    // too many.
    for (int i = 0; i < 8; ++i)
        Frame(service);
    // The two reports first fill the achievement cache, so their signals come after the scores'.
    EXPECT_EQ(Take(), Calls({"ScoreCallbackWrapper 1", "ScoreCallbackWrapper 1", "ScoreCallbackWrapper 1",
                             "ProgressCallbackWrapper 1", "ProgressCallbackWrapper 1"}));

    service = Start(); // restart over the same folder
    SignIn(service);
    GameCenterLoadAchievements();
    // One frame is enough here and for the scores below, as the list goes out with its answer and
    // does not pass through the queue.
    Frame(service);
    EXPECT_EQ(Take(), Calls({"AchievementCallbackWrapper [2]"}));
    ASSERT_EQ(m_Target.achievements.size(), 2u);
    EXPECT_EQ(m_Target.achievements[0].identifier, "ach.full");
    EXPECT_EQ(m_Target.achievements[0].completed, 1);
    EXPECT_EQ(m_Target.achievements[1].identifier, "ach.half");
    EXPECT_DOUBLE_EQ(m_Target.achievements[1].percentCompleted, 50.0);
    EXPECT_EQ(m_Target.achievements[1].completed, 0);
    EXPECT_EQ(m_Target.achievements[1].lastReportedDate, 1700000000);

    GameCenterLoadScores("board");
    Frame(service);
    EXPECT_EQ(Take(), Calls({"ScoreLoaderCallbackWrapper [1]"}));
    // Of the three reports, "other" belongs to another category, and the later 900 did not replace
    // the better 1200, so one entry is left.
    ASSERT_EQ(m_Target.scores.size(), 1u);
    EXPECT_EQ(m_Target.scores[0].category, "board");
    EXPECT_EQ(m_Target.scores[0].value, 1200);
    EXPECT_EQ(m_Target.scores[0].formattedValue, "1200");
    EXPECT_EQ(m_Target.scores[0].playerID, "G:100");
    EXPECT_EQ(m_Target.scores[0].rank, 1);
    EXPECT_EQ(m_Target.scores[0].date, 1700000000);
}

TEST_F(GameCenterTest, ProgressBelowTheStoredOneIsAlreadyReported)
{
    LocalGameService* service = Start();
    SignIn(service);
    GameCenterReportProgress("ach.full", 100.0);
    Frame(service); // the cache is filled, the report sent
    Frame(service); // the report is answered
    EXPECT_EQ(Take(), Calls());
    // Filling the cache costs this first report a round of its own, so its signal needs three
    // frames where a score's needs two.
    Frame(service);
    EXPECT_EQ(Take(), Calls({"ProgressCallbackWrapper 1"}));

    service = Start(); // the cache is filled from the stored achievements
    SignIn(service);
    ReportCapture capture;
    // 50 is below the stored 100, so nothing new is sent and the callback gets 0. Without the
    // second request the signal arrives in two frames instead of three.
    GameCenterReportProgress("ach.full", 50.0);
    Frame(service);
    Frame(service);
    EXPECT_EQ(Take(), Calls({"ProgressCallbackWrapper 0"}));
    EXPECT_NE(capture.Console().find("Adding to cache ach.full - 100.000000\n"), std::string::npos);
    EXPECT_NE(capture.Console().find("Already reported ach.full\n"), std::string::npos);
}

TEST_F(GameCenterTest, DisposedLeaderboardIsNotLoadingAndGetsNoAnswer)
{
    LocalGameService* service = Start();
    SignIn(service);
    // The numbers are the first rank, how many scores, the player scope (0 all, 1 friends) and the
    // time scope (0 today, 2 all time), as the table in the leaderboard test shows.
    GameCenterLeaderboardHandle kept = GameCenterLeaderboardLoadScores(nullptr, "board", 1, 10, 0, 2);
    EXPECT_TRUE(GameCenterLeaderboardLoading(kept));
    Frame(service);
    EXPECT_FALSE(GameCenterLeaderboardLoading(kept));
    // An empty board still gives a full answer: an empty list, a range of 0 and the category as
    // title. No local score is sent, since the player has none.
    EXPECT_EQ(Take(), Calls({"SetScores [0]", "SetMaxRange 0", "SetTitle board"}));
    Frame(service);
    EXPECT_EQ(Take(), Calls({"LeaderboardCallbackWrapper 1"}));

    GameCenterLeaderboardHandle dropped = GameCenterLeaderboardLoadScores(nullptr, "board", 1, 10, 0, 2);
    GameCenterLeaderboardDispose(dropped);
    // A disposed handle may still be asked and answers false, although no frame has handled its
    // answer yet.
    EXPECT_FALSE(GameCenterLeaderboardLoading(dropped));
    Frame(service);
    Frame(service);
    EXPECT_EQ(Take(), Calls());
}

TEST_F(GameCenterTest, PhotosFromFilesGeneratedOrMissing)
{
    LocalGameServiceSetup setup = Setup();
    setup.players[0].hasPhoto = false; // Ann
    LocalGameService* service = Start(setup);
    // Bob's photo is a file of the service's folder ("G:2" -> "G_2"): a 3 x 2 PNG.
    std::vector<UInt8> pixels(3 * 2 * 4, 0xff);
    std::vector<UInt8> png;
    ASSERT_TRUE(ConvertImageToPNGBuffer(ImageReference(3, 2, 3 * 4, kTexFormatRGBA32, pixels.data()), png));
    ASSERT_EQ(mkdir((m_Folder + "/Images").c_str(), 0755), 0);
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // service can look for it.
    std::ofstream(m_Folder + "/Images/G_2.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    SignIn(service);

    ReportCapture capture;
    GameCenterLoadFriends();
    Frame(service);
    Frame(service);
    Take();
    Frame(service);
    // Each friend takes another path: Ann has no photo and gets the 76 x 76 default, Bob's 3 x 2
    // comes from the file and Cy's 32 x 32 is generated by the service. A failed photo thus still
    // delivers an image.
    EXPECT_EQ(Take(), Calls({"SetFriendImage 0 76x76", "SetFriendImage 1 3x2", "SetFriendImage 2 32x32"}));
    EXPECT_NE(capture.Console().find("Failed to download image: The player has no photo\n"
                                     "The user probably does not have a profile photo set up\n"),
              std::string::npos);
    // The failed photo counts towards the three, or this signal would never be queued.
    Frame(service);
    EXPECT_EQ(Take(), Calls({"TriggerFriendsCallbackWrapper 1"}));
}

TEST_F(GameCenterTest, LocalUserImageIsThePhotoOnceSignedInElseAKeptDefault)
{
    LocalGameService* service = Start();
    Texture2D* before = GameCenterLocalUserImage();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->GetDataWidth(), 76);
    EXPECT_EQ(before->GetDataHeight(), 76);
    EXPECT_EQ(before->GetTextureFormat(), 5);
    EXPECT_NE(GameCenterLocalUserImage(), before); // not signed in: a new default each time
    SignIn(service);
    Texture2D* photo = GameCenterLocalUserImage();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->GetDataWidth(), 32);
    EXPECT_EQ(GameCenterLocalUserImage(), photo);
    Object::DestroyObject(photo); // the scripts may destroy it: a default takes its place
    Texture2D* replaced = GameCenterLocalUserImage();
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->GetDataWidth(), 76);
    // Once signed in the default is kept as well, unlike the ones handed out before.
    EXPECT_EQ(GameCenterLocalUserImage(), replaced);
    Object::DestroyObject(replaced);
    Object::DestroyObject(before);
}

TEST_F(GameCenterTest, AchievementDescriptionsWithImagesThenTheSignal)
{
    LocalGameServiceSetup setup = Setup();
    setup.descriptions = {{"ach.a", "A", "got A", "get A", false, 10}, {"ach.b", "B", "got B", "get B", true, 20}};
    setup.descriptions[1].hasImage = false;
    LocalGameService* service = Start(setup);
    SignIn(service);
    ReportCapture capture;
    GameCenterLoadAchievementDescriptions();
    Frame(service);
    EXPECT_EQ(Take(), Calls({"ClearAchievementDescriptions 2", "SetAchievementDescription ach.a 0",
                             "SetAchievementDescription ach.b 1"}));
    Frame(service); // a failed image still counts
    // Unlike a friend's photo, a failed image here sends nothing to the scripts, not even a
    // default.
    EXPECT_EQ(Take(), Calls({"SetAchievementDescriptionImage 0 32x32"}));
    EXPECT_NE(capture.Console().find("Failed to load achievement image nr 1\n"), std::string::npos);
    Frame(service);
    EXPECT_EQ(Take(), Calls({"TriggerAchievementDescriptionCallback"}));

    InstallGameCenterService(nullptr);
    service = Start(); // no descriptions: the signal follows at once
    SignIn(service);
    GameCenterLoadAchievementDescriptions();
    Frame(service);
    EXPECT_EQ(Take(), Calls({"ClearAchievementDescriptions 0"}));
    Frame(service);
    EXPECT_EQ(Take(), Calls({"TriggerAchievementDescriptionCallback"}));
}

TEST_F(GameCenterTest, LeaderboardScopesAndPlayerLists)
{
    // Scores of other players, as the service stores them: category, player, value, date.
    ASSERT_EQ(mkdir(m_Folder.c_str(), 0755) == 0 || errno == EEXIST, true);
    // Written before Start, so the service has them from the beginning. The fields are separated
    // by tabs, and by value the ranks are G:9, the local player, G:1 and G:2.
    std::ofstream(m_Folder + "/scores.txt") << "board\tG:9\t900\t1700000000\n"
                                             << "board\tG:100\t700\t1699990000\n"
                                             << "board\tG:1\t500\t1690000000\n"
                                             << "board\tG:2\t300\t1700000000\n";
    LocalGameService* service = Start();
    SignIn(service);
    struct Case
    {
        const char* name;
        std::function<GameCenterLeaderboardHandle()> load;
        std::vector<int64_t> values;
        // Counts the scores that pass the filters, not those returned: ranks 2 to 3 give two
        // values but a range of 4.
        uint32_t maxRange;
    };
    // Friends keeps the local player and drops G:9, leaving 700, 500 and 300. Today drops the 500,
    // dated 10,000,000 seconds before the clock, and keeps the 700, which is only 10,000 seconds
    // old. The player list keeps just the two named, even though G:9 is no friend.
    const Case cases[] = {
        {"global, all time", [] { return GameCenterLeaderboardLoadScores(nullptr, "board", 1, 10, 0, 2); }, {900, 700, 500, 300}, 4},
        {"range 2..3", [] { return GameCenterLeaderboardLoadScores(nullptr, "board", 2, 2, 0, 2); }, {700, 500}, 4},
        {"friends", [] { return GameCenterLeaderboardLoadScores(nullptr, "board", 1, 10, 1, 2); }, {700, 500, 300}, 3},
        {"today", [] { return GameCenterLeaderboardLoadScores(nullptr, "board", 1, 10, 0, 0); }, {900, 700, 300}, 3},
        {"players", [] { return GameCenterLeaderboardLoadScoresWithUsers(nullptr, "board", 2, {"G:9", "G:2"}); }, {900, 300}, 2},
    };
    for (const Case& c : cases)
    {
        GameCenterLeaderboardHandle board = c.load();
        Frame(service);
        std::vector<int64_t> values;
        for (const GcScoreData& score : m_Target.boardScores)
            values.push_back(score.value);
        EXPECT_EQ(values, c.values) << c.name;
        const std::vector<std::string> calls = Take();
        // Searches instead of comparing the whole list, because other calls, such as SetScores,
        // are logged in the same frame.
        EXPECT_NE(std::find(calls.begin(), calls.end(), "SetMaxRange " + std::to_string(c.maxRange)), calls.end()) << c.name;
        Frame(service);
        EXPECT_EQ(Take(), Calls({"LeaderboardCallbackWrapper 1"})) << c.name;
    }
}

TEST_F(GameCenterTest, ScreensCloseThroughThePresenterOrAtOnce)
{
    std::vector<std::string> shown;
    std::vector<std::function<void()>> open;
    // The presenter holds references to the two lists above, so it must be replaced before this
    // test returns.
    SetGameCenterScreenPresenter([&](const GameCenterScreen& screen, std::function<void()> finished) {
        shown.push_back(screen.kind == GameCenterScreen::kAchievements
                            ? std::string("achievements")
                            : "leaderboard " + (screen.hasCategory ? screen.category : std::string("-")) + " " +
                                  std::to_string(screen.timeScope));
        // Nothing is closed here: a screen counts as showing until its finished function is
        // called.
        open.push_back(finished);
    });
    GameCenterShowAchievementsUI();
    GameCenterShowLeaderboardUI();
    GameCenterShowSpecificLeaderboardUI("board", 1);
    EXPECT_EQ(shown, std::vector<std::string>({"achievements", "leaderboard - 2", "leaderboard board 1"}));
    EXPECT_EQ(GameCenterScreensShowing(), 3);
    // Closing the second screen first shows that the order does not matter. The count goes from 3
    // to 2, and the repeated call leaves it at 2.
    open[1]();
    open[1](); // a screen finishes once
    EXPECT_EQ(GameCenterScreensShowing(), 2);
    open[0]();
    open[2]();
    EXPECT_EQ(GameCenterScreensShowing(), 0);

    SetGameCenterScreenPresenter(nullptr);
    ReportCapture capture;
    GameCenterShowSpecificLeaderboardUI("board", 0);
    EXPECT_EQ(GameCenterScreensShowing(), 0);
    EXPECT_EQ(capture.Console(), "Leaderboard screen shown for \"board\", time scope 0 (no system overlay: closed at once)\n");
}

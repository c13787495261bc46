#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include "Platform/GameKit/LocalGameService.h"
#include "PlatformDependent/iOSPlayer/GameCenterEntryPoints.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // Records what reaches the scripts, and on which thread.
    struct RecordingTarget : GameCenterScriptTarget
    {
        std::vector<std::string> calls;
        std::vector<GcUserProfileData> profiles;
        std::vector<GcAchievementData> achievements;
        std::vector<GcScoreData> scores;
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
            Note(value == kGameCenterNoArgument ? std::string(method) : std::string(method) + " " + std::to_string(value));
        }
        void CallWithProfile(const char* method, const GcUserProfileData& data, int32_t index) override
        {
            Note(std::string(method) + " " + data.userID + " " + std::to_string(index));
            profiles.push_back(data);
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
        void CallLeaderboardScores(ScriptingObject*, const std::vector<GcScoreData>& data) override
        {
            Note("SetScores [" + std::to_string(data.size()) + "]");
        }
    };

    class GameCenterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Folder = ::testing::TempDir() + "gamecenterXXXXXX";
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
            std::remove((m_Folder + "/achievements.txt").c_str());
            std::remove((m_Folder + "/scores.txt").c_str());
            rmdir(m_Folder.c_str());
        }

        // A fresh service over the test's folder, as after a restart.
        LocalGameService* Start(bool accepted = true)
        {
            LocalGameServiceSetup setup;
            setup.dataFolder = m_Folder;
            setup.authenticationAccepted = accepted;
            setup.localPlayer = {"Me", "G:100"};
            setup.players = {{"Ann", "G:1"}, {"Bob", "G:2"}, {"Cy", "G:3"}, {"Me", "G:100"}};
            setup.friendIDs = {"G:1", "G:2", "G:3"};
            setup.clock = [] { return int64_t(1700000000); };
            LocalGameService* service = new LocalGameService(setup);
            InstallGameCenterService(std::unique_ptr<LocalGameService>(service));
            return service;
        }

        // Lets the service answer, then runs one frame's dispatch.
        void Frame(LocalGameService* service)
        {
            ASSERT_TRUE(service->WaitUntilIdle(10.0));
            DispatchGameCenterCallback();
        }

        // New calls since the last look.
        std::vector<std::string> Take()
        {
            std::vector<std::string> out;
            out.swap(m_Target.calls);
            return out;
        }

        void SignIn(LocalGameService* service)
        {
            GameCenterAuthenticate();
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
    LocalGameService* service = Start();
    GameCenterAuthenticate();
    Frame(service); // the answer is handled: the callback waits for the next frame
    EXPECT_EQ(Take(), Calls());
    Frame(service);
    EXPECT_EQ(Take(), Calls({"AuthenticateCallbackWrapper 1"}));
    EXPECT_EQ(GameCenterUserName(), "Me");
    EXPECT_EQ(GameCenterUserID(), "G:100");

    // Already signed in: at once.
    GameCenterAuthenticate();
    EXPECT_EQ(Take(), Calls({"AuthenticateCallbackWrapper 1"}));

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
    EXPECT_EQ(Take(), Calls({"FriendsCallbackWrapper 0"}));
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
    Frame(service); // the players arrive
    EXPECT_EQ(Take(), Calls({"ClearFriends 3", "SetFriends G:1 0", "SetFriends G:2 1", "SetFriends G:3 2"}));
    ASSERT_EQ(m_Target.profiles.size(), 3u);
    EXPECT_EQ(m_Target.profiles[1].userName, "Bob");
    EXPECT_EQ(m_Target.profiles[1].isFriend, 1);
    Frame(service);
    EXPECT_EQ(Take(), Calls({"TriggerFriendsCallbackWrapper 1"}));

    ReportCapture capture;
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
    for (int i = 0; i < 8; ++i)
        Frame(service);
    // The two reports first fill the achievement cache, so their signals come after the scores'.
    EXPECT_EQ(Take(), Calls({"ScoreCallbackWrapper 1", "ScoreCallbackWrapper 1", "ScoreCallbackWrapper 1",
                             "ProgressCallbackWrapper 1", "ProgressCallbackWrapper 1"}));

    service = Start(); // restart over the same folder
    SignIn(service);
    GameCenterLoadAchievements();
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
    Frame(service);
    EXPECT_EQ(Take(), Calls({"ProgressCallbackWrapper 1"}));

    service = Start(); // the cache is filled from the stored achievements
    SignIn(service);
    ReportCapture capture;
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
    GameCenterLeaderboardHandle kept = GameCenterLeaderboardLoadScores(nullptr, "board", 1, 10, 0, 2);
    EXPECT_TRUE(GameCenterLeaderboardLoading(kept));
    Frame(service);
    EXPECT_FALSE(GameCenterLeaderboardLoading(kept));
    EXPECT_EQ(Take(), Calls({"SetScores [0]"}));
    Frame(service);
    EXPECT_EQ(Take(), Calls({"LeaderboardCallbackWrapper 1"}));

    GameCenterLeaderboardHandle dropped = GameCenterLeaderboardLoadScores(nullptr, "board", 1, 10, 0, 2);
    GameCenterLeaderboardDispose(dropped);
    EXPECT_FALSE(GameCenterLeaderboardLoading(dropped));
    Frame(service);
    Frame(service);
    EXPECT_EQ(Take(), Calls());
}

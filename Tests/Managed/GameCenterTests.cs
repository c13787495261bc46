using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VireoEngine;
using VireoEngine.SocialPlatforms;
using VireoEngine.SocialPlatforms.GameCenter;
using Range = VireoEngine.SocialPlatforms.Range;

namespace VireoEngineTests
{
    // A local game service for the tests: the local player "Me" (G:100); Ann (G:1) and Bob
    // (G:2, no photo) are friends, Stranger (G:9) is not; achievements "ach.a" and "ach.b".
    static class GameService
    {
        // `scores`: lines "category\tplayer\tvalue\tdate" stored before the service starts.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Start(bool accepted, string scores);
        // Lets the service answer, then runs one frame's dispatch of the player loop.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Frame();

        public static void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
                Frame();
        }

        // Frames until the condition holds; at most 20.
        public static bool FramesUntil(Func<bool> condition)
        {
            for (int i = 0; i < 20 && !condition(); ++i)
                Frame();
            return condition();
        }

        public static GameCenterPlatform SignedIn(string scores)
        {
            Start(true, scores);
            GameCenterPlatform platform = new GameCenterPlatform();
            bool? result = null;
            platform.Authenticate(platform.localUser, ok => result = ok);
            Assert.IsTrue(FramesUntil(() => result.HasValue));
            Assert.IsTrue(result.Value);
            return platform;
        }

        public static T Field<T>(object owner, string name)
        {
            for (Type type = owner.GetType(); type != null; type = type.BaseType)
            {
                FieldInfo field = type.GetField(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
                if (field != null)
                    return (T)field.GetValue(owner);
            }
            throw new ArgumentException(name);
        }
    }

    [TestFixture]
    public class SocialRecordTests
    {
        [Test]
        public void RecordsConvertTheirFlagsDatesAndSplitValues()
        {
            GcScoreData score = new GcScoreData();
            score.m_Category = "board";
            score.m_ValueLow = int.MinValue; // the bit pattern of 2^31
            score.m_ValueHigh = 0;
            score.m_PlayerID = "G:1";
            score.m_Rank = 3;
            Score converted = score.ToScore();
            Assert.AreEqual(2147483648L, converted.value);
            score.m_ValueLow = 5;
            score.m_ValueHigh = -1;
            Assert.AreEqual(-4294967291L, score.ToScore().value);
            Assert.AreEqual(new DateTime(1970, 1, 1), converted.date);
            Assert.AreEqual(3, converted.rank);

            GcAchievementData achievement = new GcAchievementData();
            achievement.m_Identifier = "ach";
            achievement.m_Completed = 2;
            achievement.m_LastReportedDate = -1;
            Achievement a = achievement.ToAchievement();
            Assert.IsTrue(a.completed);
            Assert.IsFalse(a.hidden);
            Assert.AreEqual(new DateTime(1969, 12, 31, 23, 59, 59), a.lastReportedDate);

            GcUserProfileData profile = new GcUserProfileData();
            profile.m_UserName = "Ann";
            profile.m_UserID = "G:1";
            profile.m_IsFriend = 2;
            UserProfile p = profile.ToUserProfile();
            Assert.IsFalse(p.isFriend);
            Assert.AreEqual(UserState.Offline, p.state);
            Assert.AreEqual(3, (int)p.state);
        }

        [Test]
        public void AddToArrayOutsideTheArrayLogsAndChangesNothing()
        {
            GcUserProfileData profile = new GcUserProfileData();
            profile.m_UserID = "G:1";
            UserProfile[] array = new UserProfile[2];
            foreach (int index in new int[] { -1, 2 })
            {
                Native.BeginLogCapture();
                profile.AddToArray(ref array, index);
                StringAssert.Contains("Index out of range", Native.TakeLog());
                Assert.IsNull(array[0]);
                Assert.IsNull(array[1]);
            }
            profile.AddToArray(ref array, 1);
            Assert.AreEqual("G:1", array[1].id);
        }

        [Test]
        public void NewObjectsHoldTheirDefaults()
        {
            Leaderboard board = new Leaderboard();
            Assert.AreEqual(1, board.range.from);
            Assert.AreEqual(10, board.range.count);
            Assert.AreEqual(UserScope.Global, board.userScope);
            Assert.AreEqual(TimeScope.AllTime, board.timeScope);
            Assert.AreEqual(2, (int)board.timeScope);
            Assert.AreEqual(0, board.scores.Length);
            Assert.AreEqual(0, board.GetUserFilter().Length);
            Assert.AreEqual(-1, ((Score)board.localUserScore).rank);

            Achievement achievement = new Achievement("ach", 12.5);
            Assert.IsFalse(achievement.completed);
            Assert.IsFalse(achievement.hidden);
            Assert.AreEqual(DateTime.MinValue, achievement.lastReportedDate);

            UserProfile profile = new UserProfile();
            Assert.AreEqual(1, profile.id.Length);
            Texture2D image = GameService.Field<Texture2D>(profile, "m_Image");
            Assert.AreEqual(32, image.width);
            Assert.AreEqual(" - ", profile.ToString().Substring(1, 3));
        }
    }

    [TestFixture]
    public class GameCenterPlatformTests
    {
        const string kScores = "board\tG:9\t900\t1700000000\nboard\tG:1\t500\t1700000000\nboard\tG:100\t700\t1700000000\n";

        [Test]
        public void RequestsBeforeSignInAnswerAtOnceWithTheMessage()
        {
            GameService.Start(false, "");
            GameCenterPlatform platform = new GameCenterPlatform();
            bool? signedIn = null;
            platform.Authenticate(platform.localUser, ok => signedIn = ok);
            Assert.IsTrue(GameService.FramesUntil(() => signedIn.HasValue));
            Assert.IsFalse(signedIn.Value);
            Assert.IsFalse(platform.localUser.authenticated);

            Native.BeginLogCapture();
            IAchievement[] achievements = null;
            platform.LoadAchievements(result => achievements = result);
            Assert.IsNotNull(achievements);
            Assert.AreEqual(0, achievements.Length);
            bool? reported = null;
            platform.ReportScore(10, "board", ok => reported = ok);
            Assert.AreEqual(false, reported);
            Assert.IsFalse(platform.GetLoading(new Leaderboard()));
            StringAssert.Contains("You need to authenticate the local user first", Native.TakeLog());

            // The engine answers a friends request itself.
            bool? friends = null;
            platform.LoadFriends(platform.localUser, ok => friends = ok);
            Assert.AreEqual(false, friends);
        }

        [Test]
        public void SignInFillsTheLocalUserWithThePhoto()
        {
            GameCenterPlatform platform = GameService.SignedIn("");
            ILocalUser user = platform.localUser;
            Assert.IsTrue(user.authenticated);
            Assert.AreEqual("Me", user.userName);
            Assert.AreEqual("G:100", user.id);
            Assert.IsFalse(((LocalUser)user).underage);
            Texture2D photo = GameService.Field<Texture2D>(user, "m_Image");
            Assert.AreEqual(32, photo.width); // the service's own image of the player
        }

        [Test]
        public void FriendsArriveWithTheirPhotosBeforeTheCallback()
        {
            GameCenterPlatform platform = GameService.SignedIn("");
            bool? loaded = null;
            platform.LoadFriends(platform.localUser, ok => loaded = ok);
            Assert.IsTrue(GameService.FramesUntil(() => loaded.HasValue));
            Assert.IsTrue(loaded.Value);
            IUserProfile[] friends = ((LocalUser)platform.localUser).friends;
            Assert.AreEqual(2, friends.Length);
            Assert.AreEqual("Ann", friends[0].userName);
            Assert.IsTrue(friends[1].isFriend);
            Assert.AreEqual(32, GameService.Field<Texture2D>(friends[0], "m_Image").width);
            Assert.AreEqual(76, GameService.Field<Texture2D>(friends[1], "m_Image").width); // Bob has no photo

            IUserProfile[] users = null;
            platform.LoadUsers(new string[] { "G:9" }, result => users = result);
            Assert.IsTrue(GameService.FramesUntil(() => users != null));
            Assert.AreEqual(1, users.Length);
            Assert.AreEqual("Stranger", users[0].userName);
            Assert.IsFalse(users[0].isFriend);

            // The same array object again: a kept result changes with the next load of that size.
            IUserProfile[] kept = users;
            users = null;
            platform.LoadUsers(new string[] { "G:1" }, result => users = result);
            Assert.IsTrue(GameService.FramesUntil(() => users != null));
            Assert.AreSame(kept, users);
            Assert.AreEqual("Ann", kept[0].userName);
        }

        [Test]
        public void AchievementsReportedLoadedAndDescribed()
        {
            GameCenterPlatform platform = GameService.SignedIn("");
            IAchievementDescription[] descriptions = null;
            platform.LoadAchievementDescriptions(result => descriptions = result);
            Assert.IsTrue(GameService.FramesUntil(() => descriptions != null));
            Assert.AreEqual(2, descriptions.Length);
            Assert.AreEqual("ach.b", descriptions[1].id);
            Assert.AreEqual("get B", descriptions[1].unachievedDescription);
            Assert.IsTrue(descriptions[1].hidden);
            Assert.AreEqual(20, descriptions[1].points);
            Assert.AreEqual(32, GameService.Field<Texture2D>(descriptions[0], "m_Image").width);

            bool? reported = null;
            platform.ReportProgress("ach.a", 50.0, ok => reported = ok);
            Assert.IsTrue(GameService.FramesUntil(() => reported.HasValue));
            Assert.IsTrue(reported.Value);
            reported = null;
            platform.ReportProgress("ach.a", 40.0, ok => reported = ok);
            Assert.IsTrue(GameService.FramesUntil(() => reported.HasValue));
            Assert.IsFalse(reported.Value); // not above the stored progress

            IAchievement[] achievements = null;
            platform.LoadAchievements(result => achievements = result);
            Assert.IsTrue(GameService.FramesUntil(() => achievements != null));
            Assert.AreEqual(1, achievements.Length);
            Assert.AreEqual("ach.a", achievements[0].id);
            Assert.AreEqual(50.0, achievements[0].percentCompleted);
            Assert.IsFalse(achievements[0].completed);
            Assert.AreEqual(new DateTime(2023, 11, 14, 22, 13, 20), achievements[0].lastReportedDate);

            bool? reset = null;
            GameCenterPlatform.ResetAllAchievements(ok => reset = ok);
            Assert.IsTrue(GameService.FramesUntil(() => reset.HasValue));
            Assert.IsTrue(reset.Value);
        }

        [Test]
        public void TwoScoreReportsAnswerTheLatestCallbackTwice()
        {
            GameCenterPlatform platform = GameService.SignedIn("");
            int first = 0;
            int second = 0;
            platform.ReportScore(10, "board", ok => ++first);
            platform.ReportScore(20, "board", ok => ++second);
            GameService.Frames(4);
            Assert.AreEqual(0, first);
            Assert.AreEqual(2, second);

            IScore[] top = null;
            platform.LoadScores("board", result => top = result);
            Assert.IsTrue(GameService.FramesUntil(() => top != null));
            Assert.AreEqual(1, top.Length);
            Assert.AreEqual(20, top[0].value);
            Assert.AreEqual("G:100", ((Score)top[0]).userID);
        }

        [Test]
        public void LeaderboardLoadsFillTheBoard()
        {
            GameCenterPlatform platform = GameService.SignedIn(kScores);
            Leaderboard board = (Leaderboard)platform.CreateLeaderboard();
            board.id = "board";
            board.range = new Range(2, 5);
            bool? loaded = null;
            platform.LoadScores(board, ok => loaded = ok);
            Assert.IsTrue(platform.GetLoading(board));
            Assert.IsTrue(GameService.FramesUntil(() => loaded.HasValue));
            Assert.IsTrue(loaded.Value);
            Assert.IsFalse(platform.GetLoading(board));
            Assert.AreEqual(2, board.scores.Length);
            Assert.AreEqual(700, board.scores[0].value);
            Assert.AreEqual(3, ((Score)board.scores[1]).rank);
            Assert.AreEqual(700, board.localUserScore.value);
            Assert.AreEqual(3u, board.maxRange);
            Assert.AreEqual("board", board.title);

            // A player filter: ranks 1 to 10 among those players, whatever the board's range.
            Leaderboard filtered = new Leaderboard();
            filtered.id = "board";
            filtered.range = new Range(3, 1);
            filtered.SetUserFilter(new string[] { "G:9", "G:1" });
            loaded = null;
            platform.LoadScores(filtered, ok => loaded = ok);
            Assert.IsTrue(GameService.FramesUntil(() => loaded.HasValue));
            Assert.AreEqual(2, filtered.scores.Length);
            Assert.AreEqual(500, filtered.scores[1].value);

            Assert.IsFalse(platform.GetLoading(new Leaderboard())); // never loaded
        }

        [Test]
        public void ScreensWithoutAnOverlaySayWhatWasShown()
        {
            GameCenterPlatform platform = new GameCenterPlatform();
            Native.BeginLogCapture();
            platform.ShowAchievementsUI();
            GameCenterPlatform.ShowLeaderboardUI("board", TimeScope.Week);
            string console = Native.TakeConsole();
            StringAssert.Contains("Achievements screen shown", console);
            StringAssert.Contains("Leaderboard screen shown for \"board\", time scope 1", console);
        }
    }
}

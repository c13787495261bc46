using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using VireoEngine.SocialPlatforms;

namespace VireoEngine.SocialPlatforms.GameCenter
{
    // The records the engine fills field by field (by name) and hands over with the results.
    [StructLayout(LayoutKind.Sequential)]
    public struct GcUserProfileData
    {
        public string m_UserName;
        public string m_UserID;
        public int m_IsFriend;
        public Texture2D m_Image;

        public UserProfile ToUserProfile()
        {
            return new UserProfile(m_UserName, m_UserID, m_IsFriend == 1, UserState.Offline, m_Image);
        }

        public void AddToArray(ref UserProfile[] array, int number)
        {
            if (number < 0 || number >= array.Length)
            {
                Debug.Log(SocialTexts.kIndexOutOfRange);
                return;
            }
            array[number] = ToUserProfile();
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementDescriptionData
    {
        public string m_Identifier;
        public string m_Title;
        public Texture2D m_Image;
        public string m_AchievedDescription;
        public string m_UnachievedDescription;
        public int m_Hidden;
        public int m_Points;

        public AchievementDescription ToAchievementDescription()
        {
            return new AchievementDescription(m_Identifier, m_Title, m_Image, m_AchievedDescription, m_UnachievedDescription,
                                              m_Hidden != 0, m_Points);
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementData
    {
        public string m_Identifier;
        public double m_PercentCompleted;
        public int m_Completed;
        public int m_Hidden;
        public int m_LastReportedDate;

        public Achievement ToAchievement()
        {
            return new Achievement(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0,
                                   GcTime.FromSeconds(m_LastReportedDate));
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcScoreData
    {
        public string m_Category;
        public int m_ValueLow;
        public int m_ValueHigh;
        public int m_Date;
        public string m_FormattedValue;
        public string m_PlayerID;
        public int m_Rank;

        public Score ToScore()
        {
            long value = ((long)m_ValueHigh << 32) + (long)(uint)m_ValueLow;
            return new Score(m_Category, value, m_PlayerID, GcTime.FromSeconds(m_Date), m_FormattedValue, m_Rank);
        }
    }

    static class GcTime
    {
        static readonly DateTime kEpoch = new DateTime(1970, 1, 1, 0, 0, 0, 0);

        public static DateTime FromSeconds(int seconds)
        {
            return kEpoch.AddSeconds((double)seconds);
        }
    }

    // The scripts' face of the device's game service. Requests are answered by the engine
    // through the by-name entry points below; each kind of request keeps only its latest
    // callback.
    public class GameCenterPlatform : ISocialPlatform
    {
        const string kMustAuthenticate = "You need to authenticate the local user first";
        const string kNoAchievementDescriptions = "No achievement descriptions returned";
        const string kNoAchievements = "No achievements returned";

        static Action<bool> s_AuthenticateCallback;
        static Action<bool> s_FriendsCallback;
        static Action<IAchievementDescription[]> s_AchievementDescriptionLoaderCallback;
        static Action<IAchievement[]> s_AchievementLoaderCallback;
        static Action<bool> s_ProgressCallback;
        static Action<bool> s_ScoreCallback;
        static Action<IScore[]> s_ScoreLoaderCallback;
        static Action<bool> s_LeaderboardCallback;
        static Action<IUserProfile[]> s_UsersCallback;
        static AchievementDescription[] s_AchievementDescriptions;
        static UserProfile[] s_Friends;
        static UserProfile[] s_Users;
        static Action<bool> s_ResetAchievements;
        static LocalUser m_LocalUser;
        static List<GcLeaderboard> m_GcBoards;

        static GameCenterPlatform()
        {
            s_AchievementDescriptions = new AchievementDescription[0];
            s_Friends = new UserProfile[0];
            s_Users = new UserProfile[0];
            m_GcBoards = new List<GcLeaderboard>();
        }

        public ILocalUser localUser
        {
            get
            {
                if (m_LocalUser == null)
                    m_LocalUser = new LocalUser();
                if (Internal_Authenticated() && m_LocalUser.id == SocialTexts.kDefaultUserID)
                    PopulateLocalUser();
                return m_LocalUser;
            }
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new UserProfile[0]);
                return;
            }
            s_UsersCallback = callback;
            Internal_LoadUsers(userIDs);
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_ProgressCallback = callback;
            Internal_ReportProgress(id, progress);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new AchievementDescription[0]);
                return;
            }
            s_AchievementDescriptionLoaderCallback = callback;
            Internal_LoadAchievementDescriptions();
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new Achievement[0]);
                return;
            }
            s_AchievementLoaderCallback = callback;
            Internal_LoadAchievements();
        }

        public IAchievement CreateAchievement()
        {
            return new Achievement();
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_ScoreCallback = callback;
            Internal_ReportScore(score, board);
        }

        public void LoadScores(string category, Action<IScore[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new Score[0]);
                return;
            }
            s_ScoreLoaderCallback = callback;
            Internal_LoadScores(category);
        }

        public ILeaderboard CreateLeaderboard()
        {
            return new Leaderboard();
        }

        public void ShowAchievementsUI()
        {
            Internal_ShowAchievementsUI();
        }

        public void ShowLeaderboardUI()
        {
            Internal_ShowLeaderboardUI();
        }

        public void Authenticate(ILocalUser user, Action<bool> callback)
        {
            s_AuthenticateCallback = callback;
            Internal_Authenticate();
        }

        public void LoadFriends(ILocalUser user, Action<bool> callback)
        {
            s_FriendsCallback = callback;
            Internal_LoadFriends();
        }

        public void LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_LeaderboardCallback = callback;
            Leaderboard genericBoard = (Leaderboard)board;
            GcLeaderboard gcBoard = new GcLeaderboard(genericBoard);
            m_GcBoards.Add(gcBoard);
            string[] filter = genericBoard.GetUserFilter();
            if (filter.Length > 0)
                gcBoard.Internal_LoadScoresWithUsers(board.id, (int)board.timeScope, filter);
            else
                gcBoard.Internal_LoadScores(board.id, board.range.from, board.range.count, (int)board.userScope, (int)board.timeScope);
        }

        public bool GetLoading(ILeaderboard board)
        {
            if (!VerifyAuthentication())
                return false;
            foreach (GcLeaderboard gcBoard in m_GcBoards)
            {
                if (gcBoard.Contains((Leaderboard)board))
                    return gcBoard.Loading();
            }
            return false;
        }

        public static void ResetAllAchievements(Action<bool> callback)
        {
            s_ResetAchievements = callback;
            Internal_ResetAllAchievements();
        }

        public static void ShowDefaultAchievementCompletionBanner(bool value)
        {
            Internal_ShowDefaultAchievementBanner(value);
        }

        public static void ShowLeaderboardUI(string leaderboardID, TimeScope timeScope)
        {
            Internal_ShowSpecificLeaderboardUI(leaderboardID, (int)timeScope);
        }

        bool VerifyAuthentication()
        {
            if (!localUser.authenticated)
            {
                Debug.Log(kMustAuthenticate);
                return false;
            }
            return true;
        }

        static void PopulateLocalUser()
        {
            if (m_LocalUser == null)
                m_LocalUser = new LocalUser();
            m_LocalUser.SetAuthenticated(Internal_Authenticated());
            m_LocalUser.SetUserName(Internal_UserName());
            m_LocalUser.SetUserID(Internal_UserID());
            m_LocalUser.SetUnderage(Internal_Underage());
            m_LocalUser.SetImage(Internal_UserImage());
        }

        static void SafeClearArray(ref UserProfile[] array, int size)
        {
            if (array == null || array.Length != size)
                array = new UserProfile[size];
        }

        static void SafeSetUserImage(ref UserProfile[] array, Texture2D texture, int number)
        {
            if (number < 0 || number >= array.Length)
            {
                Debug.Log(SocialTexts.kIndexOutOfRange);
                return;
            }
            array[number].SetImage(texture);
        }

        // Entry points the engine calls by name.

        static void AuthenticateCallbackWrapper(int result)
        {
            if (s_AuthenticateCallback != null)
            {
                PopulateLocalUser();
                s_AuthenticateCallback(result == 1);
            }
        }

        static void ClearFriends(int size)
        {
            SafeClearArray(ref s_Friends, size);
        }

        static void SetFriends(GcUserProfileData data, int number)
        {
            data.AddToArray(ref s_Friends, number);
        }

        static void SetFriendImage(Texture2D texture, int number)
        {
            SafeSetUserImage(ref s_Friends, texture, number);
        }

        static void TriggerFriendsCallbackWrapper(int result)
        {
            if (s_Friends != null)
            {
                if (m_LocalUser == null)
                    m_LocalUser = new LocalUser();
                m_LocalUser.SetFriendList(s_Friends);
            }
            if (s_FriendsCallback != null)
                s_FriendsCallback(result == 1);
        }

        static void ClearUsers(int size)
        {
            SafeClearArray(ref s_Users, size);
        }

        static void SetUser(GcUserProfileData data, int number)
        {
            data.AddToArray(ref s_Users, number);
        }

        static void SetUserImage(Texture2D texture, int number)
        {
            SafeSetUserImage(ref s_Users, texture, number);
        }

        static void TriggerUsersCallbackWrapper()
        {
            if (s_UsersCallback != null)
                s_UsersCallback(s_Users);
        }

        static void ClearAchievementDescriptions(int size)
        {
            if (s_AchievementDescriptions == null || s_AchievementDescriptions.Length != size)
                s_AchievementDescriptions = new AchievementDescription[size];
        }

        static void SetAchievementDescription(GcAchievementDescriptionData data, int number)
        {
            s_AchievementDescriptions[number] = data.ToAchievementDescription();
        }

        static void SetAchievementDescriptionImage(Texture2D texture, int number)
        {
            if (number < 0 || number >= s_AchievementDescriptions.Length)
            {
                Debug.Log("Achievement description number out of range while setting its image");
                return;
            }
            s_AchievementDescriptions[number].SetImage(texture);
        }

        static void TriggerAchievementDescriptionCallback()
        {
            if (s_AchievementDescriptionLoaderCallback != null && s_AchievementDescriptions != null)
            {
                if (s_AchievementDescriptions.Length == 0)
                    Debug.Log(kNoAchievementDescriptions);
                s_AchievementDescriptionLoaderCallback(s_AchievementDescriptions);
            }
        }

        static void AchievementCallbackWrapper(GcAchievementData[] result)
        {
            if (s_AchievementLoaderCallback != null)
            {
                if (result.Length == 0)
                    Debug.Log(kNoAchievements);
                Achievement[] achievements = new Achievement[result.Length];
                for (int i = 0; i < result.Length; ++i)
                    achievements[i] = result[i].ToAchievement();
                s_AchievementLoaderCallback(achievements);
            }
        }

        static void ProgressCallbackWrapper(bool success)
        {
            if (s_ProgressCallback != null)
                s_ProgressCallback(success);
        }

        static void ScoreCallbackWrapper(bool success)
        {
            if (s_ScoreCallback != null)
                s_ScoreCallback(success);
        }

        static void ScoreLoaderCallbackWrapper(GcScoreData[] result)
        {
            if (s_ScoreLoaderCallback != null)
            {
                Score[] scores = new Score[result.Length];
                for (int i = 0; i < result.Length; ++i)
                    scores[i] = result[i].ToScore();
                s_ScoreLoaderCallback(scores);
            }
        }

        static void LeaderboardCallbackWrapper(bool success)
        {
            if (s_LeaderboardCallback != null)
                s_LeaderboardCallback(success);
        }

        static void TriggerResetAchievementCallback(bool success)
        {
            if (s_ResetAchievements != null)
                s_ResetAchievements(success);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_Authenticate();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Authenticated();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserName();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserID();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Underage();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Texture2D Internal_UserImage();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadFriends();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievementDescriptions();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportProgress(string id, double progress);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportScore(long score, string category);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadScores(string category);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowAchievementsUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowLeaderboardUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadUsers(string[] userIds);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ResetAllAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowDefaultAchievementBanner(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowSpecificLeaderboardUI(string leaderboardID, int timeScope);
    }

    // The managed handle of one score request made for a Leaderboard. The engine calls the
    // four setters by name while the request completes.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GcLeaderboard
    {
        IntPtr m_Ptr;
        Leaderboard m_GenericLeaderboard;

        internal GcLeaderboard(Leaderboard board)
        {
            m_GenericLeaderboard = board;
        }

        ~GcLeaderboard()
        {
            Dispose();
        }

        internal bool Contains(Leaderboard board)
        {
            return m_GenericLeaderboard == board;
        }

        internal void SetScores(GcScoreData[] scoreDatas)
        {
            if (m_GenericLeaderboard != null)
            {
                Score[] scores = new Score[scoreDatas.Length];
                for (int i = 0; i < scoreDatas.Length; ++i)
                    scores[i] = scoreDatas[i].ToScore();
                m_GenericLeaderboard.SetScores(scores);
            }
        }

        internal void SetLocalScore(GcScoreData scoreData)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetLocalUserScore(scoreData.ToScore());
        }

        internal void SetMaxRange(uint maxRange)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetMaxRange(maxRange);
        }

        internal void SetTitle(string title)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetTitle(title);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScores(string category, int from, int count, int playerScope, int timeScope);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool Loading();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();
    }
}

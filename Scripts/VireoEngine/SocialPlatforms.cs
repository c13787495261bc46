using System;

namespace VireoEngine.SocialPlatforms
{
    // The numbering of the scopes and the user state is the platform's own: the values are
    // passed to it unchanged.
    public enum TimeScope
    {
        Today = 0,
        Week = 1,
        AllTime = 2
    }

    public enum UserScope
    {
        Global = 0,
        FriendsOnly = 1
    }

    public enum UserState
    {
        Online = 0,
        OnlineAndAway = 1,
        OnlineAndBusy = 2,
        Offline = 3,
        Playing = 4
    }

    public struct Range
    {
        public int from;
        public int count;

        public Range(int fromValue, int valueCount)
        {
            from = fromValue;
            count = valueCount;
        }
    }

    public interface IUserProfile
    {
        string userName { get; }
        string id { get; }
        bool isFriend { get; }
        UserState state { get; }
    }

    public interface ILocalUser : IUserProfile
    {
        bool authenticated { get; }
    }

    public interface IAchievement
    {
        string id { get; set; }
        double percentCompleted { get; set; }
        bool completed { get; }
        bool hidden { get; }
        DateTime lastReportedDate { get; }
    }

    public interface IAchievementDescription
    {
        string id { get; set; }
        string title { get; }
        string achievedDescription { get; }
        string unachievedDescription { get; }
        bool hidden { get; }
        int points { get; }
    }

    public interface IScore
    {
        string leaderboardID { get; set; }
        long value { get; set; }
    }

    public interface ILeaderboard
    {
        string id { get; set; }
        UserScope userScope { get; set; }
        Range range { get; set; }
        TimeScope timeScope { get; set; }
    }

    public interface ISocialPlatform
    {
        ILocalUser localUser { get; }
        void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback);
        void ReportProgress(string achievementID, double progress, Action<bool> callback);
        void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback);
        void LoadAchievements(Action<IAchievement[]> callback);
        IAchievement CreateAchievement();
        void ReportScore(long score, string board, Action<bool> callback);
        void LoadScores(string leaderboardID, Action<IScore[]> callback);
        ILeaderboard CreateLeaderboard();
        void ShowAchievementsUI();
        void ShowLeaderboardUI();
        void Authenticate(ILocalUser user, Action<bool> callback);
        void LoadFriends(ILocalUser user, Action<bool> callback);
        void LoadScores(ILeaderboard board, Action<bool> callback);
        bool GetLoading(ILeaderboard board);
    }

    // The texts the social objects share.
    static class SocialTexts
    {
        public const string kSeparator = " - ";
        public const string kDefaultUserID = "0";
        public const string kPlaceholderUserName = "Uninitialized";
        public const string kPlaceholderID = "unknown";
        public const string kIndexOutOfRange = "Index out of range while filling social profiles";
    }

    public class UserProfile : IUserProfile
    {
        protected string m_UserName;
        protected string m_ID;
        protected Texture2D m_Image;
        protected bool m_IsFriend;
        protected UserState m_State;

        public UserProfile()
        {
            m_UserName = SocialTexts.kPlaceholderUserName;
            m_ID = SocialTexts.kDefaultUserID;
            m_Image = new Texture2D(32, 32);
            m_IsFriend = false;
            m_State = UserState.Offline;
        }

        public UserProfile(string name, string id, bool friend, UserState state, Texture2D image)
        {
            m_UserName = name;
            m_ID = id;
            m_IsFriend = friend;
            m_State = state;
            m_Image = image;
        }

        public string userName { get { return m_UserName; } }
        public string id { get { return m_ID; } }
        public bool isFriend { get { return m_IsFriend; } }
        public UserState state { get { return m_State; } }

        public void SetUserName(string name) { m_UserName = name; }
        public void SetUserID(string id) { m_ID = id; }
        public void SetImage(Texture2D image) { m_Image = image; }

        public override string ToString()
        {
            return id + SocialTexts.kSeparator + userName + SocialTexts.kSeparator + isFriend + SocialTexts.kSeparator + state;
        }
    }

    public class LocalUser : UserProfile, ILocalUser
    {
        IUserProfile[] m_Friends;
        bool m_Authenticated;
        bool m_Underage;

        public LocalUser()
        {
            m_Friends = new UserProfile[0];
            m_Authenticated = false;
            m_Underage = false;
        }

        public bool authenticated { get { return m_Authenticated; } }
        public IUserProfile[] friends { get { return m_Friends; } }
        public bool underage { get { return m_Underage; } }

        public void SetFriendList(IUserProfile[] friends) { m_Friends = friends; }
        public void SetAuthenticated(bool value) { m_Authenticated = value; }
        public void SetUnderage(bool value) { m_Underage = value; }
    }

    public class Achievement : IAchievement
    {
        string m_ID;
        bool m_Completed;
        bool m_Hidden;
        DateTime m_LastReportedDate;
        double m_PercentCompleted;

        public Achievement(string id, double percentCompleted, bool completed, bool hidden, DateTime lastReportedDate)
        {
            m_ID = id;
            m_PercentCompleted = percentCompleted;
            m_Completed = completed;
            m_Hidden = hidden;
            m_LastReportedDate = lastReportedDate;
        }

        public Achievement(string id, double percent)
        {
            m_ID = id;
            m_PercentCompleted = percent;
            m_Completed = false;
            m_Hidden = false;
            m_LastReportedDate = DateTime.MinValue;
        }

        public Achievement() : this(SocialTexts.kPlaceholderID, 0.0)
        {
        }

        public string id { get { return m_ID; } set { m_ID = value; } }
        public double percentCompleted { get { return m_PercentCompleted; } set { m_PercentCompleted = value; } }
        public bool completed { get { return m_Completed; } }
        public bool hidden { get { return m_Hidden; } }
        public DateTime lastReportedDate { get { return m_LastReportedDate; } }

        public override string ToString()
        {
            return id + SocialTexts.kSeparator + percentCompleted + SocialTexts.kSeparator + completed + SocialTexts.kSeparator
                + hidden + SocialTexts.kSeparator + lastReportedDate;
        }
    }

    public class AchievementDescription : IAchievementDescription
    {
        string m_Title;
        Texture2D m_Image;
        string m_AchievedDescription;
        string m_UnachievedDescription;
        string m_ID;
        bool m_Hidden;
        int m_Points;

        public AchievementDescription(string id, string title, Texture2D image, string achievedDescription,
                                      string unachievedDescription, bool hidden, int points)
        {
            m_ID = id;
            m_Title = title;
            m_Image = image;
            m_AchievedDescription = achievedDescription;
            m_UnachievedDescription = unachievedDescription;
            m_Hidden = hidden;
            m_Points = points;
        }

        public string id { get { return m_ID; } set { m_ID = value; } }
        public string title { get { return m_Title; } }
        public string achievedDescription { get { return m_AchievedDescription; } }
        public string unachievedDescription { get { return m_UnachievedDescription; } }
        public bool hidden { get { return m_Hidden; } }
        public int points { get { return m_Points; } }

        public void SetImage(Texture2D image) { m_Image = image; }
        // For the engine side only: scripts get no image of a description.
        internal Texture2D image { get { return m_Image; } }

        public override string ToString()
        {
            return id + SocialTexts.kSeparator + title + SocialTexts.kSeparator + achievedDescription + SocialTexts.kSeparator
                + unachievedDescription + SocialTexts.kSeparator + points + SocialTexts.kSeparator + hidden;
        }
    }

    public class Score : IScore
    {
        string m_FormattedValue;
        string m_UserID;
        string m_LeaderboardID;
        DateTime m_Date;
        int m_Rank;
        long m_Value;

        public Score(string leaderboardID, long value)
            : this(leaderboardID, value, SocialTexts.kDefaultUserID, DateTime.Now, "", -1)
        {
        }

        public Score(string leaderboardID, long value, string userID, DateTime date, string formattedValue, int rank)
        {
            m_LeaderboardID = leaderboardID;
            m_Value = value;
            m_UserID = userID;
            m_Date = date;
            m_FormattedValue = formattedValue;
            m_Rank = rank;
        }

        public string leaderboardID { get { return m_LeaderboardID; } set { m_LeaderboardID = value; } }
        public long value { get { return m_Value; } set { m_Value = value; } }
        public string formattedValue { get { return m_FormattedValue; } }
        public string userID { get { return m_UserID; } }
        public DateTime date { get { return m_Date; } }
        public int rank { get { return m_Rank; } }

        public override string ToString()
        {
            return "Rank: '" + m_Rank + "' Value: '" + m_Value + "' Category: '" + m_LeaderboardID + "' PlayerID: '"
                + m_UserID + "' Date: '" + m_Date + "'";
        }
    }

    public class Leaderboard : ILeaderboard
    {
        IScore m_LocalUserScore;
        IScore[] m_Scores;
        string m_Title;
        string[] m_UserIDs;
        string m_ID;
        bool m_Loading;
        uint m_MaxRange;
        UserScope m_UserScope;
        Range m_Range;
        TimeScope m_TimeScope;

        public Leaderboard()
        {
            m_ID = SocialTexts.kPlaceholderID;
            m_Range = new Range(1, 10);
            m_UserScope = UserScope.Global;
            m_TimeScope = TimeScope.AllTime;
            m_Loading = false;
            m_LocalUserScore = new Score(SocialTexts.kPlaceholderID, 0);
            m_MaxRange = 0;
            m_Scores = new Score[0];
            m_Title = SocialTexts.kPlaceholderID;
            m_UserIDs = new string[0];
        }

        public string id { get { return m_ID; } set { m_ID = value; } }
        public UserScope userScope { get { return m_UserScope; } set { m_UserScope = value; } }
        public Range range { get { return m_Range; } set { m_Range = value; } }
        public TimeScope timeScope { get { return m_TimeScope; } set { m_TimeScope = value; } }
        public IScore localUserScore { get { return m_LocalUserScore; } }
        public IScore[] scores { get { return m_Scores; } }
        public string title { get { return m_Title; } }
        public uint maxRange { get { return m_MaxRange; } }

        public void SetLocalUserScore(IScore score) { m_LocalUserScore = score; }
        public void SetMaxRange(uint maxRange) { m_MaxRange = maxRange; }
        public void SetScores(IScore[] scores) { m_Scores = scores; }
        public void SetTitle(string title) { m_Title = title; }
        // Restricts a load to these players.
        public void SetUserFilter(string[] userIDs) { m_UserIDs = userIDs; }
        public string[] GetUserFilter() { return m_UserIDs; }

        public override string ToString()
        {
            return "ID: '" + m_ID + "' Title: '" + m_Title + "' Loading: '" + m_Loading + "' RangeStart: '" + m_Range.from + "' RangeCount: '"
                + m_Range.count + "' MaxRange: '" + m_MaxRange + "' Scores: '" + m_Scores.Length + "' UserScope: '" + m_UserScope
                + "' TimeScope: '" + m_TimeScope + "' UserFilter: '" + m_UserIDs.Length + "'";
        }
    }
}

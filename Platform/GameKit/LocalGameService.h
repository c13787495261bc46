#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Threads/Thread.h"

// A game service that runs inside the process: one local player, a fixed list of other
// players, and the player's achievements and scores kept in files of a folder (the user's
// data folder in the player). Every operation answers on the service's worker thread, in the
// order the operations were started, as a networked service would.
//
// Files (UTF-8 lines, fields separated by tabs; written whole to a temporary file, then
// renamed over the old one, so a crash leaves the previous state):
//   "achievements.txt": identifier, percent completed, last reported date (seconds since 1970)
//   "scores.txt": category, player ID, value, date
// Player photos and achievement images are PNG files "Images/<ID>.png" of the folder (every
// character of the ID other than a letter, a digit, '.', '-' or '_' becomes '_'); without a
// file the service makes a small image of one colour for the ID.

struct GKPlayerRecord
{
    std::string alias;
    std::string playerID;
    bool hasPhoto = true;   // false: the photo request fails with kGKErrorNoPhoto
};

struct GKAchievementDescriptionRecord
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
    bool hasImage = true;   // false: the image request fails
};

struct GKAchievementRecord
{
    std::string identifier;
    double percentComplete = 0.0;
    bool hidden = false;
    int64_t lastReportedDate = 0;
    bool completed() const { return percentComplete >= 100.0; }
};

struct GKScoreRecord
{
    std::string category;
    std::string playerID;
    int64_t value = 0;
    int64_t date = 0;
    int32_t rank = 0;
    std::string formattedValue() const { return std::to_string(value); }
};

// The service's configuration: who plays, who the friends are, what can be achieved.
struct LocalGameServiceSetup
{
    std::string dataFolder;                 // created when missing
    bool authenticationAccepted = true;     // false: authentication fails
    GKPlayerRecord localPlayer = {"Player", "G:1"};
    bool underage = false;
    std::vector<GKPlayerRecord> players;    // every player the service knows, friends included
    std::vector<std::string> friendIDs;
    std::vector<GKAchievementDescriptionRecord> descriptions;
    std::function<int64_t()> clock;         // seconds since 1970; the system clock when empty
};

// Empty error text: success. A failed photo request has an error code; the service's own
// code for "this player has no photo" is the system's.
const int kGKErrorNoPhoto = 3;
struct GKImageResult
{
    std::string error;
    int errorCode = 0;
    std::vector<unsigned char> png;
    int width = 0;      // in points
    int height = 0;
};

// Which scores a load reads. Scopes use the system's numbering.
struct GKScoreQuery
{
    std::string category;
    int32_t from = 1;               // 1-based rank
    int32_t count = 1;
    int32_t playerScope = 0;        // 0 every player, 1 the local player and the friends
    int32_t timeScope = 2;          // 0 the last day, 1 the last week, 2 all time
    std::vector<std::string> playerIDs; // not empty: only these players
};

struct GKScoresResult
{
    std::string error;
    std::vector<GKScoreRecord> scores;   // the range asked for, best first
    bool hasLocalScore = false;
    GKScoreRecord localScore;
    uint32_t maxRange = 0;               // the number of scores of the category
    std::string title;                   // the category
};

class LocalGameService
{
public:
    explicit LocalGameService(const LocalGameServiceSetup& setup);
    // Finishes the operations already started, then stops the worker.
    ~LocalGameService();

    // Any thread.
    bool IsAuthenticated() const;
    GKPlayerRecord LocalPlayer() const;
    bool IsUnderage() const;

    void Authenticate(std::function<void(bool authenticated, const std::string& error)> done);
    void LoadFriendIDs(std::function<void(const std::vector<std::string>& ids, const std::string& error)> done);
    // An unknown ID is an error, as the service cannot answer for the whole list.
    void LoadPlayers(const std::vector<std::string>& ids,
                     std::function<void(const std::vector<GKPlayerRecord>& players, const std::string& error)> done);
    void LoadAchievementDescriptions(
        std::function<void(const std::vector<GKAchievementDescriptionRecord>& descriptions, const std::string& error)> done);
    void LoadAchievements(std::function<void(const std::vector<GKAchievementRecord>& achievements, const std::string& error)> done);
    // Keeps the higher of the stored and the reported percentage.
    void ReportAchievement(const std::string& identifier, double percentComplete,
                           std::function<void(const std::string& error)> done);
    void ResetAchievements(std::function<void(const std::string& error)> done);
    void ReportScore(const std::string& category, int64_t value, std::function<void(const std::string& error)> done);
    // Ranks start at 1, among the scores the query admits. Each player's best score counts.
    void LoadScores(const GKScoreQuery& query, std::function<void(const GKScoresResult& result)> done);
    void LoadPlayerPhoto(const std::string& playerID, std::function<void(const GKImageResult& result)> done);
    void LoadAchievementImage(const std::string& identifier, std::function<void(const GKImageResult& result)> done);

    // True once every operation started before the call has answered; false when that takes
    // longer than the timeout.
    bool WaitUntilIdle(double timeoutSeconds);

private:
    typedef std::function<void()> Job;
    void Post(Job job);
    static void* WorkerMain(void* self);
    void RunJobs();
    bool RequireAuthentication(std::string& error) const;
    bool LoadFile(const char* name, std::vector<std::vector<std::string>>& rows, std::string& error) const;
    bool SaveFile(const char* name, const std::vector<std::vector<std::string>>& rows, std::string& error) const;
    int64_t Now() const;
    GKImageResult ReadImage(const std::string& id) const;

    LocalGameServiceSetup m_Setup;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Job> m_Jobs;
    bool m_Busy = false;
    bool m_Quit = false;
    bool m_Authenticated = false;
    Thread m_Worker;
};

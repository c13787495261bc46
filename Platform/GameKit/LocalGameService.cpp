/*
 * Answers game-service requests from a setup record and two tab-separated text files, without a
 * network. Each asynchronous request is wrapped in a job that Post appends to a queue, and one
 * worker thread runs the jobs in order and calls the completion from there. Because file access
 * happens only inside jobs, a load, change and save cannot interleave with another from the same
 * object. m_Mutex guards the queue and the flags for quitting, being busy and being authenticated;
 * m_Setup is only read once the worker runs. Requests that need a signed-in player fail until an
 * Authenticate job has been accepted.
 */
#include "Platform/GameKit/LocalGameService.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <png.h>

namespace
{
    const char kAchievementsFile[] = "achievements.txt";
    const char kScoresFile[] = "scores.txt";

    bool MakeFolders(const std::string& path)
    {
        // Creates each prefix in turn, parents first: "/a/b" makes "/a" and then "/a/b". Starting
        // at 1 skips the empty part before a leading slash, and folders that already exist are
        // accepted.
        for (size_t i = 1; i <= path.size(); ++i)
        {
            if (i == path.size() || path[i] == '/')
            {
                std::string part = path.substr(0, i);
                if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                    return false;
            }
        }
        return true;
    }

    // Tabs and line breaks inside a field would break the row; they become spaces.
    std::string Clean(const std::string& field)
    {
        std::string out = field;
        for (char& c : out)
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
        return out;
    }

    bool ParseInt64(const std::string& text, int64_t& value)
    {
        if (text.empty())
            return false;
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(text.c_str(), &end, 10);
        // The whole text must be a number in range: "12x" stops early and is refused, and overflow
        // is caught through errno, which is why it is cleared first. value is untouched on
        // failure.
        if (errno != 0 || *end != '\0')
            return false;
        value = v;
        return true;
    }

    bool ParseDouble(const std::string& text, double& value)
    {
        if (text.empty())
            return false;
        char* end = nullptr;
        // Unlike ParseInt64, this writes value even when the text is then refused, so callers must
        // not use it after a false result.
        value = std::strtod(text.c_str(), &end);
        return *end == '\0';
    }

    const int kGeneratedImageSize = 32;

    // Each admitted player's best score of the category, best first; equal values keep the
    // earlier one.
    std::vector<GKScoreRecord> Ranked(const std::vector<GKScoreRecord>& all, const std::string& category,
                                      const std::function<bool(const GKScoreRecord&)>& admit)
    {
        std::map<std::string, GKScoreRecord> best;
        for (const GKScoreRecord& s : all)
        {
            if (s.category != category || !admit(s))
                continue;
            auto it = best.find(s.playerID);
            // The strict comparison keeps the first of a player's equal scores in file order,
            // which is the order they were reported in.
            if (it == best.end() || s.value > it->second.value)
                best[s.playerID] = s;
        }
        std::vector<GKScoreRecord> out;
        for (auto& entry : best)
            out.push_back(entry.second);
        // Equal values put the earlier date first. If the dates match too, the stable sort leaves
        // the map's order, by player ID.
        std::stable_sort(out.begin(), out.end(), [](const GKScoreRecord& a, const GKScoreRecord& b) {
            return a.value != b.value ? a.value > b.value : a.date < b.date;
        });
        // Ranks start at 1 and are never shared: values 90, 90 and 70 get ranks 1, 2 and 3.
        for (size_t i = 0; i < out.size(); ++i)
            out[i].rank = int32_t(i + 1);
        return out;
    }

    // IDs are the service's, not the file system's: nothing in one leaves the folder.
    std::string ImageFileName(const std::string& id)
    {
        std::string name = id;
        for (char& c : name)
        {
            // A dot is allowed anywhere but in first place, so no name can be "." or "..". Slashes
            // are replaced too: "../x" becomes "_._x".
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                               c == '_' || (c == '.' && &c != &name[0]);
            if (!plain)
                c = '_';
        }
        return "Images/" + name + ".png";
    }

    // One opaque colour from the ID (FNV-1a), so players tell apart.
    bool GenerateImage(const std::string& id, GKImageResult& result)
    {
        // The same ID gives the same colour in every run. For "a" the hash is 0xE40C292C, and its
        // low three bytes give red 12, green 41 and blue 44.
        uint32_t hash = 2166136261u;
        for (unsigned char c : id)
            hash = (hash ^ c) * 16777619u;
        std::vector<unsigned char> pixels(size_t(kGeneratedImageSize) * kGeneratedImageSize * 4);
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            pixels[i + 0] = (unsigned char)(hash >> 16);
            pixels[i + 1] = (unsigned char)(hash >> 8);
            pixels[i + 2] = (unsigned char)hash;
            pixels[i + 3] = 255;
        }
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        image.width = kGeneratedImageSize;
        image.height = kGeneratedImageSize;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        // The first pass writes nothing and only reports how many bytes the PNG needs.
        if (!png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr))
            return false;
        result.png.resize(size);
        if (!png_image_write_to_memory(&image, result.png.data(), &size, 0, pixels.data(), 0, nullptr))
            return false;
        // The second pass sets size to the bytes actually written, so the buffer is cut to match.
        result.png.resize(size);
        result.width = kGeneratedImageSize;
        result.height = kGeneratedImageSize;
        return true;
    }

    // The size a PNG file states; the bytes themselves are the caller's to decode.
    void ReadPNGSize(const std::vector<unsigned char>& png, GKImageResult& result)
    {
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        // Reads the header only. If it is not a PNG, width and height keep the values they came in
        // with.
        if (png_image_begin_read_from_memory(&image, png.data(), png.size()))
        {
            result.width = int(image.width);
            result.height = int(image.height);
        }
        // A read that was begun but never finished holds libpng state, which has to be released
        // here.
        png_image_free(&image);
    }
}

LocalGameService::LocalGameService(const LocalGameServiceSetup& setup)
    : m_Setup(setup)
{
    m_Worker.SetName("GameService");
    // Started last, when the members the worker uses are already constructed.
    m_Worker.Run(&LocalGameService::WorkerMain, this);
}

LocalGameService::~LocalGameService()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // going to sleep.
        m_Quit = true;
    }
    m_Wake.notify_all();
    // Jobs still queued are run before the worker exits, so their completions are called during
    // destruction, and whatever they use must still exist.
    m_Worker.WaitForExit();
}

bool LocalGameService::IsAuthenticated() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Authenticated;
}

GKPlayerRecord LocalGameService::LocalPlayer() const
{
    return m_Setup.localPlayer;
}

bool LocalGameService::IsUnderage() const
{
    return m_Setup.underage;
}

int64_t LocalGameService::Now() const
{
    // The setup's clock replaces the system clock when given. It has to count in seconds, because
    // LoadScores subtracts days of 86400 from it.
    if (m_Setup.clock)
        return m_Setup.clock();
    return int64_t(std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch()).count());
}

void LocalGameService::Post(Job job)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Jobs.push_back(std::move(job));
    }
    m_Wake.notify_one();
}

void* LocalGameService::WorkerMain(void* self)
{
    static_cast<LocalGameService*>(self)->RunJobs();
    return nullptr;
}

void LocalGameService::RunJobs()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        // The condition is tested before sleeping, so a job posted before the worker got here is
        // not missed.
        m_Wake.wait(lock, [this] { return m_Quit || !m_Jobs.empty(); });
        if (m_Jobs.empty())
            return; // quit with nothing left to answer
        Job job = std::move(m_Jobs.front());
        m_Jobs.pop_front();
        // Changed under the same lock as the removal, so WaitUntilIdle cannot see an empty queue
        // while the last job has yet to run.
        m_Busy = true;
        // The job runs unlocked: it may take m_Mutex itself, and its completion may call Post
        // again.
        lock.unlock();
        job();
        lock.lock();
        m_Busy = false;
        if (m_Jobs.empty())
            m_Idle.notify_all();
    }
}

bool LocalGameService::WaitUntilIdle(double timeoutSeconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // False means the time ran out. Called from a completion it cannot succeed, because m_Busy
    // stays set until that completion returns.
    return m_Idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                           [this] { return m_Jobs.empty() && !m_Busy; });
}

bool LocalGameService::RequireAuthentication(std::string& error) const
{
    // Tested when the job runs and not when it is posted, so a request queued right behind
    // Authenticate already sees its outcome.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Authenticated)
        return true;
    error = "The local player is not authenticated";
    return false;
}

bool LocalGameService::LoadFile(const char* name, std::vector<std::vector<std::string>>& rows, std::string& error) const
{
    rows.clear();
    std::string path = m_Setup.dataFolder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        // A missing file counts as an empty one, so the first report can load, add its row and
        // save.
        if (errno == ENOENT)
            return true; // nothing stored yet
        error = "Cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string content;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        content.append(buffer, n);
    std::fclose(file);

    size_t start = 0;
    while (start < content.size())
    {
        // The last line is accepted without a line break, and empty lines are skipped.
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        std::vector<std::string> fields;
        size_t f = 0;
        for (;;)
        {
            // Empty fields are kept so that columns stay in place: two tabs in a row give an empty
            // field between them.
            size_t tab = line.find('\t', f);
            fields.push_back(line.substr(f, tab == std::string::npos ? std::string::npos : tab - f));
            if (tab == std::string::npos)
                break;
            f = tab + 1;
        }
        rows.push_back(fields);
    }
    return true;
}

bool LocalGameService::SaveFile(const char* name, const std::vector<std::vector<std::string>>& rows, std::string& error) const
{
    if (!MakeFolders(m_Setup.dataFolder))
    {
        error = "Cannot create " + m_Setup.dataFolder + ": " + std::strerror(errno);
        return false;
    }
    std::string content;
    for (const auto& row : rows)
    {
        for (size_t i = 0; i < row.size(); ++i)
        {
            if (i > 0)
                content += '\t';
            content += Clean(row[i]);
        }
        content += '\n';
    }
    std::string path = m_Setup.dataFolder + "/" + name;
    // The new content goes to a temporary file that replaces the real one by rename, so a failed
    // write leaves the previous data in place.
    std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    bool ok = file != nullptr;
    if (ok)
    {
        ok = std::fwrite(content.data(), 1, content.size(), file) == content.size();
        // fclose stands first so that the file is closed even after a short write. Its result
        // counts because buffered data may fail only at this point.
        ok = (std::fclose(file) == 0) && ok;
    }
    if (ok)
        ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        error = "Cannot write " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
    }
    return ok;
}

void LocalGameService::Authenticate(std::function<void(bool, const std::string&)> done)
{
    Post([this, done] {
        bool accepted = m_Setup.authenticationAccepted;
        {
            // The lock covers only the flag and is released before done runs, so the completion
            // may call IsAuthenticated. A refusal also clears an earlier sign-in.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Authenticated = accepted;
        }
        done(accepted, accepted ? std::string() : std::string("The player declined to sign in"));
    });
}

void LocalGameService::LoadFriendIDs(std::function<void(const std::vector<std::string>&, const std::string&)> done)
{
    Post([this, done] {
        std::string error;
        if (!RequireAuthentication(error))
            done({}, error);
        else
            done(m_Setup.friendIDs, error);
    });
}

void LocalGameService::LoadPlayers(const std::vector<std::string>& ids,
                                   std::function<void(const std::vector<GKPlayerRecord>&, const std::string&)> done)
{
    Post([this, ids, done] {
        std::vector<GKPlayerRecord> found;
        // All or nothing: one unknown ID fails the whole request. Otherwise the results follow the
        // order of ids, repeats included.
        for (const std::string& id : ids)
        {
            auto it = std::find_if(m_Setup.players.begin(), m_Setup.players.end(),
                                   [&](const GKPlayerRecord& p) { return p.playerID == id; });
            if (it == m_Setup.players.end())
            {
                done({}, "Unknown player " + id);
                return;
            }
            found.push_back(*it);
        }
        done(found, std::string());
    });
}

void LocalGameService::LoadAchievementDescriptions(
    std::function<void(const std::vector<GKAchievementDescriptionRecord>&, const std::string&)> done)
{
    Post([this, done] { done(m_Setup.descriptions, std::string()); });
}

void LocalGameService::LoadAchievements(std::function<void(const std::vector<GKAchievementRecord>&, const std::string&)> done)
{
    Post([this, done] {
        std::string error;
        std::vector<std::vector<std::string>> rows;
        std::vector<GKAchievementRecord> out;
        if (!RequireAuthentication(error) || !LoadFile(kAchievementsFile, rows, error))
        {
            done(out, error);
            return;
        }
        for (const auto& row : rows)
        {
            GKAchievementRecord a;
            if (row.size() != 3 || !ParseDouble(row[1], a.percentComplete) || !ParseInt64(row[2], a.lastReportedDate))
                continue; // a damaged line loses that achievement only
            a.identifier = row[0];
            // The file does not store the hidden flag, so it is taken from the matching
            // description. An achievement without one keeps the record's default.
            for (const auto& d : m_Setup.descriptions)
                if (d.identifier == a.identifier)
                    a.hidden = d.hidden;
            out.push_back(a);
        }
        done(out, error);
    });
}

void LocalGameService::ReportAchievement(const std::string& identifier, double percentComplete,
                                         std::function<void(const std::string&)> done)
{
    Post([this, identifier, percentComplete, done] {
        std::string error;
        std::vector<std::vector<std::string>> rows;
        if (!RequireAuthentication(error) || !LoadFile(kAchievementsFile, rows, error))
        {
            done(error);
            return;
        }
        char percent[64];
        // 17 significant digits are enough to read back exactly the same double.
        std::snprintf(percent, sizeof(percent), "%.17g", percentComplete);
        bool found = false;
        for (auto& row : rows)
        {
            double stored = 0.0;
            if (row.size() == 3 && row[0] == identifier)
            {
                found = true;
                // Progress never goes down: with 50 stored, a report of 30 keeps 50, while the
                // date below is still updated. A stored value that cannot be parsed is replaced.
                if (!ParseDouble(row[1], stored) || percentComplete > stored)
                    row[1] = percent;
                row[2] = std::to_string(Now());
            }
        }
        if (!found)
            rows.push_back({identifier, percent, std::to_string(Now())});
        // The return value is not needed, because SaveFile fills error on failure and an empty
        // error tells the completion it worked.
        SaveFile(kAchievementsFile, rows, error);
        done(error);
    });
}

void LocalGameService::ResetAchievements(std::function<void(const std::string&)> done)
{
    Post([this, done] {
        std::string error;
        // Saves a file without rows, which LoadFile later reads as no achievements.
        if (RequireAuthentication(error))
            SaveFile(kAchievementsFile, {}, error);
        done(error);
    });
}

void LocalGameService::ReportScore(const std::string& category, int64_t value, std::function<void(const std::string&)> done)
{
    Post([this, category, value, done] {
        std::string error;
        std::vector<std::vector<std::string>> rows;
        if (!RequireAuthentication(error) || !LoadFile(kScoresFile, rows, error))
        {
            done(error);
            return;
        }
        // Every report adds a row and none is replaced; the best one per player is picked when
        // scores are loaded. The order of the fields must match what LoadScores reads.
        rows.push_back({category, m_Setup.localPlayer.playerID, std::to_string(value), std::to_string(Now())});
        SaveFile(kScoresFile, rows, error);
        done(error);
    });
}

void LocalGameService::LoadScores(const GKScoreQuery& query, std::function<void(const GKScoresResult&)> done)
{
    Post([this, query, done] {
        GKScoresResult result;
        std::vector<std::vector<std::string>> rows;
        if (!RequireAuthentication(result.error) || !LoadFile(kScoresFile, rows, result.error))
        {
            done(result);
            return;
        }
        std::vector<GKScoreRecord> all;
        for (const auto& row : rows)
        {
            GKScoreRecord s;
            // A row with the wrong number of fields or an unreadable number is left out, and the
            // others still count.
            if (row.size() != 4 || !ParseInt64(row[2], s.value) || !ParseInt64(row[3], s.date))
                continue;
            s.category = row[0];
            s.playerID = row[1];
            all.push_back(s);
        }
        const int64_t now = Now();
        // Scope 0 covers the last day, 1 the last seven days, and any other value all time. With
        // now at 1000000, scope 0 starts at 913600, and a score of exactly that date still counts.
        const int64_t since = query.timeScope == 0 ? now - 86400 : query.timeScope == 1 ? now - 7 * 86400 : INT64_MIN;
        const auto listed = [](const std::vector<std::string>& ids, const std::string& id) {
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        };
        // The filters run before the best score is picked, so a player whose record is older than
        // the period is ranked by the best score inside it.
        std::vector<GKScoreRecord> ranked = Ranked(all, query.category, [&](const GKScoreRecord& s) {
            if (s.date < since)
                return false;
            if (!query.playerIDs.empty() && !listed(query.playerIDs, s.playerID))
                return false;
            // Scope 1 admits the local player and the friends. A list of player IDs, when given,
            // narrows the result further.
            return query.playerScope != 1 || s.playerID == m_Setup.localPlayer.playerID || listed(m_Setup.friendIDs, s.playerID);
        });
        // from counts from 1, and lower values are treated as 1. With from 3 and count 2 the loop
        // takes indexes 2 and 3, which hold ranks 3 and 4; a negative count gives no scores.
        int32_t first = std::max<int32_t>(query.from, 1) - 1;
        for (int32_t i = first; i < int32_t(ranked.size()) && i < first + std::max<int32_t>(query.count, 0); ++i)
            result.scores.push_back(ranked[size_t(i)]);
        // Searches the whole ranking and not just the requested page, so the local score is found
        // even when its rank lies outside the page.
        for (const GKScoreRecord& s : ranked)
        {
            if (s.playerID == m_Setup.localPlayer.playerID)
            {
                result.hasLocalScore = true;
                result.localScore = s;
            }
        }
        // Counts all ranked players after filtering, so a caller can tell how far further pages
        // reach.
        result.maxRange = uint32_t(ranked.size());
        result.title = query.category;
        done(result);
    });
}

GKImageResult LocalGameService::ReadImage(const std::string& id) const
{
    GKImageResult result;
    const std::string path = m_Setup.dataFolder + "/" + ImageFileName(id);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        // Only a missing file leads to a generated picture; any other failure to open it is
        // reported.
        if (errno != ENOENT)
            result.error = "Cannot read " + path + ": " + std::strerror(errno);
        else if (!GenerateImage(id, result))
            result.error = "Cannot make the image of " + id;
        return result;
    }
    unsigned char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        result.png.insert(result.png.end(), buffer, buffer + n);
    std::fclose(file);
    // The file's bytes are passed on unchanged, and only the size is read from them.
    ReadPNGSize(result.png, result);
    return result;
}

void LocalGameService::LoadPlayerPhoto(const std::string& playerID, std::function<void(const GKImageResult&)> done)
{
    Post([this, playerID, done] {
        GKImageResult result;
        auto it = std::find_if(m_Setup.players.begin(), m_Setup.players.end(),
                               [&](const GKPlayerRecord& p) { return p.playerID == playerID; });
        const bool local = playerID == m_Setup.localPlayer.playerID;
        // The local player counts as known even when absent from m_Setup.players. In that case it
        // is the end iterator, and the test of local below keeps it from being dereferenced.
        if (!local && it == m_Setup.players.end())
            result.error = "Unknown player " + playerID;
        else if (!(local ? m_Setup.localPlayer.hasPhoto : it->hasPhoto))
        {
            result.error = "The player has no photo";
            // This code lets the caller tell a player without a photo from an unknown player or a
            // failed read, which set only the text.
            result.errorCode = kGKErrorNoPhoto;
        }
        else
            result = ReadImage(playerID);
        done(result);
    });
}

void LocalGameService::LoadAchievementImage(const std::string& identifier, std::function<void(const GKImageResult&)> done)
{
    Post([this, identifier, done] {
        GKImageResult result;
        auto it = std::find_if(m_Setup.descriptions.begin(), m_Setup.descriptions.end(),
                               [&](const GKAchievementDescriptionRecord& d) { return d.identifier == identifier; });
        // Both checks come before ReadImage, which would otherwise generate a picture for an
        // identifier that has no file.
        if (it == m_Setup.descriptions.end())
            result.error = "Unknown achievement " + identifier;
        else if (!it->hasImage)
            result.error = "The achievement has no image";
        else
            result = ReadImage(identifier);
        done(result);
    });
}

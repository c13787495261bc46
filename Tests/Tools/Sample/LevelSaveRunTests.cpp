// The level saves played by the real player on their save-test projects, each case chosen by
// the text asset Resources/Case.txt and printed by the scripts as "check: " lines:
// - JSONSave/: two levels, identified objects, a prefab with two nested child classes under
//   Resources/, an empty-object marker, a disabled script, a rigid body, a box collider, a
//   camera; the JSON save's text, its overlay, relayed calls, upload on click and GUI scopes.
// - BinarySave/: the same levels, prefab, shared parts and checks (the JSON project's
//   Scripts/Parts.cs and Scripts/SaveChecks.cs),
//   plus a streamed rock prefab, a gate and a component with a handler of its own; the binary
//   save's marker-and-Base64 or compressed text, the level cache, streaming, animation states
//   and a run-time mesh.
// The cases both saves play alike (a whole level through a level change, an object tree
// through a file, the capture rules, saved games across runs, uploads and downloads against a
// loopback server) are one table with a row per save; the cases of one save stand beside it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    const char* const kBinary = "BinarySave";
    const char* const kJSON = "JSONSave";

    std::map<std::string, std::string> SaveProject(const std::string& save, const std::string& testCase)
    {
        std::map<std::string, std::string> files;
        const fs::path root = fs::path(VIREO_SOURCE_FOLDER) / "Tests/Tools/Sample" / save;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path().string());
        // The parts both projects store, and the checks both drivers print with.
        if (save != kJSON)
            for (const char* shared : {"Scripts/Parts.cs", "Scripts/SaveChecks.cs"})
                files[shared] = ReadFile((fs::path(VIREO_SOURCE_FOLDER) / "Tests/Tools/Sample/JSONSave" / shared).string());
        files["Resources/Case.txt"] = testCase;
        return files;
    }

    void ExpectLines(const std::string& output, const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            EXPECT_NE(std::string::npos, output.find("check: " + line)) << line << "\n" << output;
    }

    void ExpectRun(const vireo_test::BuiltLevelRun& run, const std::vector<std::string>& lines)
    {
        ASSERT_EQ(0, run.builderStatus) << run.builderLog;
        EXPECT_EQ(0, run.status) << run.output;
        ExpectLines(run.output, lines);
    }

    // The rest of the first "check: <start>" line, or empty.
    std::string LineAfter(const std::string& output, const std::string& start)
    {
        const size_t at = output.find("check: " + start);
        if (at == std::string::npos)
            return std::string();
        const size_t from = at + 7 + start.size();
        return output.substr(from, output.find('\n', from) - from);
    }

    std::string DecodeBase64(const std::string& text)
    {
        static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        unsigned value = 0;
        int bits = 0;
        for (char c : text)
        {
            const size_t index = alphabet.find(c);
            if (index == std::string::npos)
                break;
            value = (value << 6) | static_cast<unsigned>(index);
            bits += 6;
            if (bits >= 8)
            {
                bits -= 8;
                out.push_back(static_cast<char>((value >> bits) & 0xff));
            }
        }
        return out;
    }

    // Runs the project with LANG set to lang, or unset for an empty one, and puts LANG back.
    vireo_test::BuiltLevelRun RunWithLanguage(const ScopedTestFolder& folder, const std::map<std::string, std::string>& files,
                                              const char* lang)
    {
        const char* saved = std::getenv("LANG");
        const std::string previous = saved != nullptr ? saved : "";
        if (*lang != '\0')
            setenv("LANG", lang, 1);
        else
            unsetenv("LANG");
        const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", files);
        if (saved != nullptr)
            setenv("LANG", previous.c_str(), 1);
        else
            unsetenv("LANG");
        return run;
    }

    // Writes the project and builds its bundle into folder/bundle; false when the builder failed.
    bool BuildBundle(const ScopedTestFolder& folder, const std::map<std::string, std::string>& files)
    {
        const fs::path project = fs::path(folder.Path()) / "SaveTest";
        for (const auto& file : files)
        {
            fs::create_directories((project / file.first).parent_path());
            std::ofstream(project / file.first, std::ios::binary) << file.second;
        }
        const fs::path bundle = fs::path(folder.Path()) / "bundle";
        const std::string builderLog = folder.Path() + "/builder.txt";
        if (RunProgram({VIREO_DATA_BUILDER, "project", project.string(), (bundle / "Data").string()}, {}, builderLog) != 0)
        {
            ADD_FAILURE() << ReadFile(builderLog);
            return false;
        }
        return true;
    }

    // Builds the project and starts the player on it without waiting, with the upload
    // credentials in its environment; the caller serves and waits.
    pid_t StartPlayer(const ScopedTestFolder& folder, const std::map<std::string, std::string>& files, const std::string& out)
    {
        const fs::path bundle = fs::path(folder.Path()) / "bundle";
        fs::create_directories(bundle);
        std::error_code error;
        const std::string program = (bundle / "Vireo").string();
        fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
        if (error)
            fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
        if (!BuildBundle(folder, files))
            return -1;
        const std::string home = folder.Path() + "/home";
        fs::create_directories(home);
        return StartProgram({program},
                            {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                             {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                             {"SDL_VIDEODRIVER", nullptr}, {"VIREO_UPLOAD_USER", "saver"}, {"VIREO_UPLOAD_PASSWORD", "s3cret"}},
                            out);
    }

    // Waits for the player, serving the body uploaded with credentials to `from` back under
    // `back` once it has arrived; the player's run is bounded by its own waits, and this loop by
    // a minute. The player's exit status, or -1 when it had to be killed.
    int WaitServingBack(pid_t player, LoopbackHttpServer& server, const std::string& from, const std::string& back)
    {
        bool served = false;
        int status = -1;
        for (int i = 0; i < 6000; ++i)
        {
            int raw = 0;
            if (waitpid(player, &raw, WNOHANG) == player)
            {
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
                break;
            }
            if (!served)
                for (const LoopbackHttpServer::Request& request : server.Requests())
                    if (request.path == from && request.headers.count("authorization"))
                    {
                        LoopbackHttpServer::Response body;
                        body.body = request.body;
                        server.Route(back, body);
                        served = true;
                    }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (status == -1)
            kill(player, SIGKILL), waitpid(player, nullptr, 0);
        return status;
    }

    template <typename Row>
    std::string RowName(const ::testing::TestParamInfo<Row>& info)
    {
        return info.param.name;
    }
}

// A whole level through a level change. The stored order is ordinal whatever the player's
// language (German, and LANG unset); the binary save's compressed form loads too.
struct RoundTripRow
{
    const char* name;
    const char* save;
    const char* lang;
    const char* testCase;
    std::vector<std::string> lines;
};

void PrintTo(const RoundTripRow& row, std::ostream* os)
{
    *os << row.save << " " << row.name;
}

class SaveRoundTrip : public ::testing::TestWithParam<RoundTripRow>
{
};

// camera, mover, marker, body, pair, lone, sleeper, crate and its three children, the spawned
// object: 12 items.
INSTANTIATE_TEST_SUITE_P(
    BinarySaveRun, SaveRoundTrip,
    ::testing::ValuesIn(std::vector<RoundTripRow>{
        {"German", kBinary, "de_DE.UTF-8", "roundtrip", {"the text starts with the marker True of length 13"}},
        {"NoLanguage", kBinary, "", "roundtrip", {"the text starts with the marker True of length 13"}},
        {"NoLanguageCompressed", kBinary, "", "roundtrip-compressed", {"the text starts with the marker False of length 13"}}}),
    RowName<RoundTripRow>);

INSTANTIATE_TEST_SUITE_P(JSONSaveRun, SaveRoundTrip,
                         ::testing::ValuesIn(std::vector<RoundTripRow>{
                             {"German", kJSON, "de_DE.UTF-8", "roundtrip", {}},
                             {"NoLanguage", kJSON, "", "roundtrip", {}}}),
                         RowName<RoundTripRow>);

TEST_P(SaveRoundTrip, AWholeLevelComesBackThroughALevelChange)
{
    const RoundTripRow& row = GetParam();
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = RunWithLanguage(folder, SaveProject(row.save, row.testCase), row.lang);
    std::vector<std::string> lines = row.lines;
    const std::vector<std::string> common = {"captured items 12 components ", "crate kind crate children wheel:2;lamp:1",
                                             "components in ordinal order True", "completed True restored objects 12",
                                             "progress 0 0.25 0.75 0.85 1 ", "state matches True",
                                             "crate children by class and position True 3", "loader gone True"};
    lines.insert(lines.end(), common.begin(), common.end());
    const bool binary = std::string(row.save) == kBinary;
    if (binary)
        lines.insert(lines.end(), {"prefabs crate,rock", "the file names the fields .", "handler bytes stored as they are True",
                                   "the loader came back at once True restoring True",
                                   // The counting scope stays closed: the core's mode counter is 0 throughout.
                                   "during the restore 9/0/True/0\n",
                                   "after the restore fixed step 0.02 time scale 1 restoring False loading False",
                                   // The objects that already existed get the message too: the
                                   // mover, the crate and the spawned object carry a counter.
                                   "restored messages 3", "handler given its bytes True"});
    else
        lines.insert(lines.end(), {"prefabs crate", "the saved text names the fields .", "custom bytes are Base64 True",
                                   "the loader came back at once True deserializing True", "during the restore 9/0/True",
                                   "after the restore fixed step 0.02 time scale 1 deserializing False loading False"});
    ExpectRun(run, lines);
    // Each stored component is restored once (none fails in this case).
    ASSERT_NE(std::string::npos, run.output.find("check: component restored events ")) << run.output;
    const std::string counts = LineAfter(run.output, "component restored events ");
    const size_t of = counts.find(" of ");
    ASSERT_NE(std::string::npos, of) << counts;
    EXPECT_EQ(counts.substr(0, of), counts.substr(of + 4, counts.find(';') - of - 4)) << counts;
    if (binary)
    {
        EXPECT_NE(std::string::npos, counts.find("; json loader events 0")) << "the JSON loader's handlers are not called";
        EXPECT_EQ("1", LineAfter(run.output, "capturing messages ")) << "the marked object is told once";
    }
}

// The cases whose checks are lines alone.
struct LinesRow
{
    const char* name;
    const char* save;
    const char* testCase;
    std::vector<std::string> lines;
};

void PrintTo(const LinesRow& row, std::ostream* os)
{
    *os << row.save << " " << row.name;
}

class SaveRunLines : public ::testing::TestWithParam<LinesRow>
{
};

TEST_P(SaveRunLines, PrintsItsChecks)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveProject(GetParam().save, GetParam().testCase));
    ExpectRun(run, GetParam().lines);
}

// An object tree through a file and back; refused file names and load data. What a capture
// takes: a store information without store-all and without names stores no component but its
// object; one with names stores those; ignored, excluded, vetoed and event-skipped components
// are left out while the object's map lists them; vetoed and event-skipped objects are left
// out; a nested prefab instance is not among its outer prefab's children. The binary save also:
// a subtree takes its root and what hangs below it only; a level without identities records
// nothing; a provider class of the game is made once. The JSON save also: an object taken only
// for its force-store marker stores every component.
INSTANTIATE_TEST_SUITE_P(
    BinarySaveRun, SaveRunLines,
    ::testing::ValuesIn(std::vector<LinesRow>{
        {"AnObjectTreeGoesThroughAFileAndComesBack", kBinary, "tree",
         {"tree items 4 root is the crate True progress ends at 1\n", "crate gone True",
          "tree back from the file True state matches True root True", "handler given exactly its bytes True",
          "a level file holds the capture text True", "a root without an identity gets one True",
          "file name '../crate.bin' refused: A save file name must not hold a path separator or \"..\": ../crate.bin",
          "file name 'a/b' refused", "file name '..' refused", "file name 'a\\b' refused", "file name '' refused",
          "load data 42 refused: Load data must be a byte array or a capture text, loaders made 0",
          "load data plainly not a capture refused: Load data must be a byte array or a capture text, loaders made 0",
          "kept True unkept gone True lost gone True asked 3", "with the keep-all keeper nothing goes True",
          "a destroyed prefab leaves the registry by the next frame True listed the frame it went True"}},
        {"ACaptureTakesWhatItsRulesSay", kBinary, "rules",
         {"selective item True data ''", "picky stores Mover\n",
          "vetoed stores Mover,Serialization.StoreInformation,VireoEngine.Transform; its map lists 7",
          "an object that refuses is absent True", "a skipped object is absent True", "outer crate children wheel:2;lamp:1",
          "a child names its parent and no class True layer and tag applied True",
          // The outer wheel, its lamp, and the inner crate with its three children.
          "a subtree holds 6 of 6 below its root True without its sibling and parent True root True",
          "an empty level records objects 0 components 0 root null", "providers made 1\n"}}}),
    RowName<LinesRow>);

INSTANTIATE_TEST_SUITE_P(
    JSONSaveRun, SaveRunLines,
    ::testing::ValuesIn(std::vector<LinesRow>{
        {"AnObjectTreeGoesThroughAFileAndComesBack", kJSON, "tree",
         {"tree items 4 root is the crate True", "crate gone True", "tree back from the file True state matches True",
          "file name '../crate.json' refused: A save file name must not hold a path separator or \"..\": ../crate.json",
          "file name 'a/b' refused", "file name '..' refused", "file name 'a\\b' refused", "file name '' refused",
          "a null text is refused naming text", "malformed text fails: The text holds no saved level, loaders made 0"}},
        {"ACaptureTakesWhatItsRulesSay", kJSON, "rules",
         {"selective item True data ''", "picky stores Mover\n",
          "vetoed stores Mover,Serialization.StoreInformation,VireoEngine.Transform; its map lists 7",
          "an object that refuses is absent True",
          "forced stores Mover,Serialization.ForceStoreMarker,Serialization.UniqueIdentifier,VireoEngine.Transform",
          "a skipped object is absent True", "outer crate children wheel:2;lamp:1", "capture progress ends at 1\n",
          "a destroyed prefab leaves the registry by the next frame True"}}}),
    RowName<LinesRow>);

// Saved games: an unreadable table left by an earlier run is kept under the backup key (binary);
// 21 saves keep 20; suspension with both policies; one runner per save name, saving on the
// first frame without suspension; the table outlives the player.
struct GamesRow
{
    const char* name;
    const char* save;
    // A run before, which leaves the table unreadable; none when empty.
    const char* before;
    std::vector<std::string> lines;
    // The binary save lists the newest game first and ends the line there.
    bool newestFirst;
};

void PrintTo(const GamesRow& row, std::ostream* os)
{
    *os << row.save << " " << row.name;
}

class SaveGames : public ::testing::TestWithParam<GamesRow>
{
};

INSTANTIATE_TEST_SUITE_P(
    BinarySaveRun, SaveGames,
    ::testing::ValuesIn(std::vector<GamesRow>{
        {"SavedGamesKeepTwentySuspendAndOutliveThePlayer", kBinary, "games-break",
         {"an unreadable table reads as empty True and is kept True", "can resume before any save False",
          "after 21 saves 20 newest game 21 oldest game 2 events 21 level First can resume True bob keeps 1",
          "display text names the game and level", "the resume point is the newest save True",
          "suspended True depth 1 events 1/0; a save stores the snapshot's 'before the suspension', an urgent one "
          "'during the suspension'",
          "ended True events 1/1", "pending runners 2 still waiting 2 newest urgent save",
          "after the first free frame runners 0 newest other,later,urgent save count 20",
          "refused: The level cannot be saved while serialization is suspended (depth 1) count 20", "after the reset depth 0 events 1",
          // Deferring and a snapshot not to be stored leave the resume point alone.
          "deferring writes a resume point False; an unstored snapshot writes one False and captures 'the unstored snapshot'"},
         true}}),
    RowName<GamesRow>);

INSTANTIATE_TEST_SUITE_P(JSONSaveRun, SaveGames,
                         ::testing::ValuesIn(std::vector<GamesRow>{
                             {"SavedGamesKeepTwentySuspendAndOutliveThePlayer", kJSON, "",
                              {"a broken index reads as empty True", "can resume before any save False",
                               "after 21 saves 20 newest game 21 oldest game 2 events 21 level First can resume True",
                               "caption names the game and level",
                               "suspended True depth 1 events 1/0; a save stores the suspension snapshot True, an urgent one the level now True",
                               "resumed True events 1/1", "deferred runners 2 still waiting 2 newest urgent save",
                               "after resuming runners 0 newest other,later,urgent save count 20",
                               "refused: The level cannot be saved while serialization is suspended (depth 1) count 20",
                               "after the reset depth 0"},
                              false}}),
                         RowName<GamesRow>);

TEST_P(SaveGames, KeepsItsGames)
{
    const GamesRow& row = GetParam();
    ScopedTestFolder folder;
    if (*row.before != '\0')
    {
        const vireo_test::BuiltLevelRun broken = vireo_test::RunBuiltProject(folder, "SaveTest", SaveProject(row.save, row.before));
        ASSERT_EQ(0, broken.status) << broken.output;
    }
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveProject(row.save, "games"));
    ExpectRun(run, row.lines);
    ASSERT_NE(std::string::npos, run.output.find("check: kept for the next run ")) << run.output;
    const std::string kept = LineAfter(run.output, "kept for the next run ");
    if (row.newestFirst)
    {
        EXPECT_EQ(0u, kept.find("other,later,urgent save,")) << kept;
    }
    else
    {
        EXPECT_NE(std::string::npos, kept.find("other,later,urgent save,")) << kept;
    }
    const vireo_test::BuiltLevelRun again = vireo_test::RunBuiltProject(folder, "SaveTest", SaveProject(row.save, "games-restart"));
    ExpectRun(again, {"kept for the next run " + kept + (row.newestFirst ? "\n" : ""), "can resume after the restart True"});
}

// Uploads and downloads against a server on 127.0.0.1 that the test runs: two level uploads
// asked for in one frame go one after the other, each captured when its turn comes;
// credentials only after the server's challenge and never logged; the slot freed by a failed
// capture and by refused addresses; the tree uploaded, served back and restored; a failed
// download loads nothing.
struct TransferRow
{
    const char* name;
    const char* save;
    const char* testCase;
    std::vector<std::string> lines;
    // The binary save sends its marker and the Base64 of the record, and logs a failed fetch.
    bool markerAndBase64;
};

void PrintTo(const TransferRow& row, std::ostream* os)
{
    *os << row.save << " " << row.name;
}

class SaveTransfer : public ::testing::TestWithParam<TransferRow>
{
};

INSTANTIATE_TEST_SUITE_P(
    BinarySaveRun, SaveTransfer,
    ::testing::ValuesIn(std::vector<TransferRow>{
        {"UploadsAndDownloadsGoThroughALoopbackServer", kBinary, "transfer",
         {"level uploads first True,second True pending after the first 1 after the second 1",
          "the second started after the first completed True, at a retry True, within one retry True",
          "tree back from the server True state matches True", "fetched without a callback True", "a failed download loads nothing True"},
         true}}),
    RowName<TransferRow>);

INSTANTIATE_TEST_SUITE_P(JSONSaveRun, SaveTransfer,
                         ::testing::ValuesIn(std::vector<TransferRow>{
                             {"UploadsAndDownloadsGoThroughALoopbackServer", kJSON, "tree",
                              {"level uploads first True,second True pending after the first 1",
                               "tree back from the server True error none state matches True",
                               "a failed download reports True and loads nothing True"},
                              false}}),
                         RowName<TransferRow>);

TEST_P(SaveTransfer, GoesThroughALoopbackServer)
{
    const TransferRow& row = GetParam();
    ScopedTestFolder folder;
    LoopbackHttpServer server;
    LoopbackHttpServer::Response accepted;
    accepted.basicAuth = "saver:s3cret";
    accepted.body = "stored";
    server.Route("/level", accepted);
    server.Route("/tree", accepted);
    std::map<std::string, std::string> files = SaveProject(row.save, row.testCase);
    files["Resources/Server.txt"] = server.Url("");
    const std::string out = folder.Path() + "/out.txt";
    const pid_t player = StartPlayer(folder, files, out);
    ASSERT_GT(player, 0);
    const int status = WaitServingBack(player, server, "/tree", "/tree-back");
    const std::string output = ReadFile(out);
    EXPECT_EQ(0, status) << output;
    std::vector<std::string> lines = row.lines;
    lines.insert(lines.end(), {"a failed capture leaves pending uploads 0", "address not an address refused (UriFormatException) pending uploads 0",
                               "address http://192.0.2.1/level refused (ArgumentException) pending uploads 0",
                               "address ftp://127.0.0.1/level refused (ArgumentException) pending uploads 0",
                               "tree upload done True error none"});
    ExpectLines(output, lines);
    if (row.markerAndBase64)
    {
        EXPECT_NE(std::string::npos, output.find("The download of a saved level failed: ")) << output;
    }
    EXPECT_EQ(std::string::npos, output.find("s3cret")) << "the password is never logged";

    // Each upload is asked for first without credentials; they go only in answer to the 401.
    std::vector<std::string> levelBodies;
    std::vector<bool> withCredentials;
    for (const LoopbackHttpServer::Request& request : server.Requests())
        if (request.path == "/level" || request.path == "/tree")
        {
            withCredentials.push_back(request.headers.count("authorization") != 0);
            if (request.path == "/level" && request.headers.count("authorization"))
                levelBodies.push_back(request.body);
        }
    ASSERT_EQ(6u, withCredentials.size());
    for (size_t i = 0; i < withCredentials.size(); ++i)
        EXPECT_EQ(i % 2 == 1, withCredentials[i]) << i;
    ASSERT_EQ(2u, levelBodies.size());
    // The second upload captured the level only when its turn came.
    for (size_t i = 0; i < 2; ++i)
    {
        std::string record = levelBodies[i];
        if (row.markerAndBase64)
        {
            ASSERT_EQ(0u, levelBodies[i].find("NOCOMPRESSION")) << levelBodies[i].substr(0, 40);
            record = DecodeBase64(levelBodies[i].substr(13));
        }
        EXPECT_NE(std::string::npos, record.find(i == 0 ? "first upload" : "second upload")) << i;
    }
}

// The JSON save's own cases.

TEST(JSONSaveRun, ARestoreWithFailingPartsStillPutsTheGameBack)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveProject(kJSON, "failure"));
    ExpectRun(run, {"completed True",
                      "during the restore 9/0/True",
                      "after the restore fixed step 0.02 time scale 1 deserializing False loading False",
                      "loader gone True"});
    EXPECT_NE(std::string::npos, run.output.find("a handler that fails")) << run.output;
}

TEST(JSONSaveRun, AnEmptyLevelGivesItsNameAndTwoEmptyLists)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveProject(kJSON, "empty"));
    ExpectRun(run, {"empty level {"});
    const size_t at = run.output.find("check: empty level ");
    ASSERT_NE(std::string::npos, at);
    const std::string text = run.output.substr(at, run.output.find('\n', at) - at);
    for (const char* field : {"\"name\"", "\"First\"", "\"storedObjectNames\"", "\"storedItems\"", "\"rootIdentifier\""})
        EXPECT_NE(std::string::npos, text.find(field)) << field << "\n" << text;
}

// The restore's overlay in the player, headless (and in a true ES 2.0 context): opaque white at
// the first repaint, 0.02 less opaque a repaint once loading has ended, nothing with showGUI
// false.
TEST(JSONSaveRun, TheOverlayFadesOverTheScene)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveProject(kJSON, "overlay"));
    ExpectRun(run, {"alpha while loading 1", "five frames fade 0.1"});
    vireo_test::ScreenshotImage white, faded, hidden;
    ASSERT_TRUE(vireo_test::ReadPNG(vireo_test::FindScreenshot(run.home, "white.png"), white)) << run.output;
    ASSERT_TRUE(vireo_test::ReadPNG(vireo_test::FindScreenshot(run.home, "faded.png"), faded)) << run.output;
    ASSERT_TRUE(vireo_test::ReadPNG(vireo_test::FindScreenshot(run.home, "hidden.png"), hidden)) << run.output;
    const size_t at = run.output.find("check: faded alpha ");
    ASSERT_NE(std::string::npos, at);
    const float alpha = std::stof(run.output.substr(at + std::string("check: faded alpha ").size()));
    EXPECT_GT(alpha, 0.6f);
    EXPECT_LT(alpha, 0.9f);
    for (const auto& point : std::vector<std::pair<float, float>>{{0.01f, 0.01f}, {0.5f, 0.5f}, {0.99f, 0.99f}})
    {
        const unsigned char* w = white.AtViewport(point.first, point.second);
        const unsigned char* f = faded.AtViewport(point.first, point.second);
        const unsigned char* h = hidden.AtViewport(point.first, point.second);
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_GE(w[c], 250) << "white over the whole screen at " << point.first;
            // The scene as it is with the overlay hidden, blended with white at the alpha drawn.
            EXPECT_NEAR(alpha * 255 + (1 - alpha) * h[c], f[c], 8) << c << " at " << point.first;
            EXPECT_LT(h[c], 200) << "nothing drawn with showGUI false";
        }
    }
}

namespace
{
    const char* const kRelayDriver = R"(using System;
using System.Collections;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using Serialization;
using VireoEngine;

public class Unmarked : MonoBehaviour
{
    void ShowRelayed(object message) { Debug.Log("an unmarked method was called"); }
}

public class RelayDriver : MonoBehaviour
{
    static void Receive(InheritableRPC relay, string method, string text)
    {
        typeof(InheritableRPC).GetMethod(InheritableRPC.ReceiverName, BindingFlags.Instance | BindingFlags.NonPublic)
            .Invoke(relay, new object[] { method, text });
    }

    IEnumerator Start()
    {
        yield return null;
        yield return null;
        GameObject.Find("Relay").GetComponent<RemoteCallTester>().SendCall();
        yield return null;
        InheritableRPC relay = GameObject.Find("Relay").GetComponent<InheritableRPC>();
        string text = Convert.ToBase64String(RemoteCallCodec.Encode(new object[] { "arrived here" }));
        Receive(relay, "NoSuchMethod", text);
        Debug.Log("check: names cached after an unknown one " + relay.CachedNames);
        Receive(relay, RemoteCallTester.MethodName, text);
        Debug.Log("check: names cached after a known one " + relay.CachedNames);
        MemoryStream stream = new MemoryStream();
        new BinaryFormatter().Serialize(stream, new System.Collections.Generic.List<int> { 1 });
        try
        {
            Receive(relay, RemoteCallTester.MethodName, Convert.ToBase64String(stream.ToArray()));
        }
        catch (TargetInvocationException error)
        {
            Debug.Log("check: another kind of payload is refused: " + error.InnerException.GetType().Name);
        }
        Application.Quit();
    }
}
)";
}

// The remote-call test scene in the player: the tester's send goes through the engine's
// network view to its own server and back, and a call arriving at the relay reaches the marked method of both receivers (one
// inherited) once each, in component order, never an unmarked one; a payload of another kind
// is refused.
TEST(JSONSaveRun, RelayedCallsReachEveryMarkedMethod)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "Relay", {
        {"project.json", R"({"name": "Relay", "levels": ["Scenes/Only.scene"],
 "libraries": ["VireoSerialization.dll", "Newtonsoft.Json.dll", "VireoUtility.dll"]})"},
        {"Scenes/Only.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera"}]},
  {"name": "Relay", "components": [{"class": "NetworkView"}, {"script": "Serialization.InheritableRPC"},
    {"script": "Serialization.RemoteCallReceiver"}, {"script": "Unmarked"}, {"script": "Serialization.DerivedRemoteCallReceiver"},
    {"script": "Serialization.PlaceholderBehaviour"}, {"script": "Serialization.RemoteCallTester", "networkView": "Relay"}]},
  {"name": "Driver", "components": [{"script": "RelayDriver"}]}
]})"},
        {"Scripts/RelayDriver.cs", kRelayDriver},
    });
    ASSERT_EQ(0, run.builderStatus) << run.builderLog;
    EXPECT_EQ(0, run.status) << run.output;
    // The tester's send went through the engine (its server is up) and resolved the name.
    for (const char* line : {"check: names cached after an unknown one 1", "check: names cached after a known one 1",
                             "check: another kind of payload is refused: InvalidDataException"})
        EXPECT_NE(std::string::npos, run.output.find(line)) << line << "\n" << run.output;
    for (const char* text : {"arrived here", "A relayed call arrived"})
    {
        size_t arrivals = 0;
        for (size_t at = run.output.find(text); at != std::string::npos; at = run.output.find(text, at + 1))
            ++arrivals;
        EXPECT_EQ(2u, arrivals) << text << "\n" << run.output;
    }
    EXPECT_EQ(std::string::npos, run.output.find("an unmarked method was called")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("GUI Error")) << "the tester's laid-out button\n" << run.output;
}

// The upload-on-click script in the player with a replayed tap on its collider: the tree goes
// to the loopback server (credentials from the environment, after the challenge) and the object
// is destroyed; two seconds later the tree is downloaded and restored. The object whose
// collider the tap misses uploads nothing.
TEST(JSONSaveRun, AClickUploadsTheTreeAndItComesBack)
{
    ScopedTestFolder folder;
    LoopbackHttpServer server;
    LoopbackHttpServer::Response accepted;
    accepted.basicAuth = "saver:s3cret";
    server.Route("/click/0", accepted);
    std::map<std::string, std::string> files = SaveProject(kJSON, "click");
    files["Resources/Server.txt"] = server.Url("");
    ASSERT_TRUE(BuildBundle(folder, files));
    const std::string home = folder.Path() + "/home";
    fs::create_directories(home);
    const std::string out = folder.Path() + "/out.txt";
    const pid_t player = StartProgram({VIREO_HEADLESS_PLAYER, "run", folder.Path() + "/bundle", "--frames", "600", "--frame-sleep-ms", "5",
                                       "--tap-at", "10", "160", "240"},
                                      {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                       {"XDG_CACHE_HOME", home.c_str()}, {"VIREO_UPLOAD_USER", "saver"}, {"VIREO_UPLOAD_PASSWORD", "s3cret"}},
                                      out);
    ASSERT_GT(player, 0);
    const int status = WaitServingBack(player, server, "/click/0", "/click-back/0");
    const std::string output = ReadFile(out);
    EXPECT_EQ(0, status) << output;
    for (const char* line : {"the clicked object is gone, the other stays True",
                             "it came back two seconds later as Clickable mover 31 collider True"})
        EXPECT_NE(std::string::npos, output.find(std::string("check: ") + line)) << line << "\n" << output;
    EXPECT_EQ(std::string::npos, output.find("s3cret")) << "the password is never logged";
    std::vector<std::string> paths;
    for (const LoopbackHttpServer::Request& request : server.Requests())
        paths.push_back(request.method + " " + request.path + (request.headers.count("authorization") ? " with credentials" : ""));
    const std::vector<std::string> expected = {"POST /click/0", "POST /click/0 with credentials", "GET /click-back/0"};
    EXPECT_EQ(expected, paths);
}

// The GUI scopes inside the player's GUI pass, on the default device (320 pixels wide: the GUI
// is halved) and on the iPad 2 (768: unchanged); a nested scale scope scales once; an area
// inside RotatedAreas is turned a quarter to the left; both areas, with a centred scope inside,
// are laid out through every event of the pass.
TEST(JSONSaveRun, TheGUIScopesScaleAndTurnInThePlayer)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveProject(kJSON, "gui"));
    ExpectRun(run, {"width 320 scale 0.5 nested 0.5 restored True", "area (x:10.00, y:10.00, width:940.00, height:620.00)",
                      "rotated area (x:10.00, y:630.00, width:620.00, height:940.00) x axis to (0, -1)",
                      "background inside RGBA(1.000, 0.000, 0.000, 0.500)", "background back True", "padded 'ab .'",
                      "a text too wide is refused"});
    EXPECT_EQ(std::string::npos, run.output.find("GUI Error")) << run.output;
    const std::string out = folder.Path() + "/ipad.txt";
    const std::string home = run.home;
    const int status = RunProgram({folder.Path() + "/bundle/Vireo"},
                                  {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                   {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                   {"SDL_VIDEODRIVER", nullptr}, {"VIREO_DEVICE", "iPad2"}},
                                  out);
    const std::string output = ReadFile(out);
    EXPECT_EQ(0, status) << output;
    EXPECT_NE(std::string::npos, output.find("check: width 768 scale 1 nested 1 restored True")) << output;
}

// The GUI scale at the edges of the unchanged range, in headless players of those widths:
// halved below 500 pixels, doubled above 1100, unchanged at 500 and 1100 themselves.
TEST(JSONSaveRun, TheGUIScaleChangesOnlyOutside500To1100Pixels)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveProject(kJSON, "gui"));
    ASSERT_EQ(0, run.builderStatus) << run.builderLog;
    const std::string home = run.home;
    const std::pair<const char*, const char*> cases[] = {{"499", "0.5"}, {"500", "1"}, {"1100", "1"}, {"1101", "2"}};
    for (const auto& c : cases)
    {
        const std::string out = folder.Path() + "/width" + c.first + ".txt";
        const int status = RunProgram({VIREO_HEADLESS_PLAYER, "run", folder.Path() + "/bundle", "--frames", "120", "--screen-size", c.first, "960"},
                                      {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                       {"XDG_CACHE_HOME", home.c_str()}},
                                      out);
        const std::string output = ReadFile(out);
        EXPECT_EQ(0, status) << c.first << "\n" << output;
        const std::string line = std::string("check: width ") + c.first + " scale " + c.second + " nested " + c.second + " restored True";
        EXPECT_NE(std::string::npos, output.find(line)) << line << "\n" << output;
    }
}

// The binary save's own cases.

// With a trigger in the level, leaving through the cache caches it (without the keeper, which a
// saved game holds); the second level is loaded fresh and told once; coming back restores the
// cached state, tells the restored objects, and places the player at the gate it last entered.
TEST(BinarySaveRun, ALeftLevelComesBackFromTheCache)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveProject(kBinary, "cache"));
    ExpectRun(run, {"a saved game holds the keeper True", "the gate entered West Gate",
                    "the cache holds the first level True without the keeper True saving False",
                    "the second level loaded fresh True heard 1 notifier gone True player kept True",
                    "restoring from the cache True", "back from the cache cached heard 1 restoring False keeper False",
                    "the player at the gate (-20, 0, 0)"});
}

// A streamer moves away from its rocks and back in a headless run: unloads start on odd frames
// and reloads on even ones, one at a time; a rock on the radius is out; the files are named by
// the identifiers (a non-GUID one is refused); a capture and a saved game made while they are
// out hold the rocks; nothing moves while a restore runs; a rock comes back under its
// identifier with the loader's root as its target; a missing file frees its entry; a destroyed
// rock is untracked with its file; with a radius of 0 a rock at the centre goes out for good.
TEST(BinarySaveRun, ObjectsStreamOutAndBackAroundAMovingStreamer)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveProject(kBinary, "stream"));
    ExpectRun(run, {"tracked 3 the instance True", "on the radius unloaded True inside kept True",
                    "all out True objects gone True file named by the id True", "unloads started on odd frames, 3",
                    "a capture while out holds them True with their components True", "a saved game while out holds them True",
                    "paused while restoring True; reloads started on even frames",
                    "back under its id True count 11 label before it left at (1, 0, 0) the entry's target True",
                    "a missing file frees its entry True tracked 2 busy 0",
                    "a destroyed object is untracked True its file deleted True",
                    "with radius 0 the rock at the centre goes out True and stays out True"});
    EXPECT_NE(std::string::npos, run.output.find("A streamed object needs a GUID identifier; not tracked: ../../evil")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("The file of a streamed-out object is missing; the object is no longer tracked: "))
        << run.output;
}

// An animation with a queued copy of a state and a run-time mesh of two sub-meshes, each
// through an object-tree capture, destroyed and restored: the queued copy is made once, before
// its values are applied, a restore onto the living animation adds no clip twice, and one
// without states stores none; the mesh is rebuilt, and a second restore gives a new mesh alike;
// with a filter and a skinned renderer the filter's mesh is the one taken and replaced, and a
// mesh without sub-meshes comes back without index lists.
TEST(BinarySaveRun, AnimationStatesAndARunTimeMeshComeBack)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveProject(kBinary, "parts"));
    ExpectRun(run, {"a snapshot without a mesh goes True",
                    "animation states before walk - Queued Clone,walk after walk - Queued Clone,walk speed 0.5 restored events 1",
                    "restored onto itself walk states 1 speed 0.5", "an animation without states stores 0 and comes back with ''",
                    "mesh back True snapshot kept True", "a second restore gives a new mesh True of the same content True",
                    "both captured from the filter True; no sub-meshes captured as 0 index lists",
                    "both restored to the filter True the skinned mesh untouched True; the flat mesh back with 2 vertices and 0 sub-meshes"});
}

// The binary level save played by the real player on the save-test project (BinarySave/: the
// two levels and crate prefab of the JSON save's project, plus a streamed rock prefab, a gate
// and a component with a handler of its own): a whole level captured as marker-and-Base64 or
// compressed text and restored through a level change, object trees through files, saved games
// across runs, uploads and downloads against a loopback server, the level cache with a
// persistent player, streaming around a moving streamer, animation states and a run-time mesh.
// Each case is chosen by the text asset Resources/Case.txt and printed as "check: " lines.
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
#include <tuple>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace
{
    namespace fs = std::filesystem;

    std::map<std::string, std::string> BinarySaveProject(const std::string& testCase)
    {
        std::map<std::string, std::string> files;
        const fs::path root = fs::path(VIREO_SOURCE_FOLDER) / "Tests/Tools/Sample/BinarySave";
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path().string());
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

    // Builds the project and starts the player without waiting; the caller serves and waits.
    pid_t StartPlayer(const ScopedTestFolder& folder, const std::map<std::string, std::string>& files, const std::string& out)
    {
        const fs::path project = fs::path(folder.Path()) / "SaveTest";
        for (const auto& file : files)
        {
            fs::create_directories((project / file.first).parent_path());
            std::ofstream(project / file.first, std::ios::binary) << file.second;
        }
        const fs::path bundle = fs::path(folder.Path()) / "bundle";
        fs::create_directories(bundle);
        std::error_code error;
        const std::string program = (bundle / "Vireo").string();
        fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
        if (error)
            fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
        const std::string builderLog = folder.Path() + "/builder.txt";
        if (RunProgram({VIREO_DATA_BUILDER, "project", project.string(), (bundle / "Data").string()}, {}, builderLog) != 0)
        {
            ADD_FAILURE() << ReadFile(builderLog);
            return -1;
        }
        const std::string home = folder.Path() + "/home";
        fs::create_directories(home);
        return StartProgram({program},
                            {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                             {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                             {"SDL_VIDEODRIVER", nullptr}, {"VIREO_UPLOAD_USER", "saver"}, {"VIREO_UPLOAD_PASSWORD", "s3cret"}},
                            out);
    }
}

// The stored order is ordinal whatever the player's language; the compressed form loads too.
class BinarySaveRoundTrip : public ::testing::TestWithParam<std::tuple<const char*, const char*>>
{
};

INSTANTIATE_TEST_SUITE_P(BinarySaveRun, BinarySaveRoundTrip,
                         ::testing::Values(std::make_tuple("de_DE.UTF-8", "roundtrip"), std::make_tuple("", "roundtrip"),
                                           std::make_tuple("", "roundtrip-compressed")));

TEST_P(BinarySaveRoundTrip, AWholeLevelComesBackThroughALevelChange)
{
    ScopedTestFolder folder;
    const char* lang = std::get<0>(GetParam());
    const std::string testCase = std::get<1>(GetParam());
    const char* saved = std::getenv("LANG");
    const std::string previous = saved != nullptr ? saved : "";
    if (*lang != '\0')
        setenv("LANG", lang, 1);
    else
        unsetenv("LANG");
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", BinarySaveProject(testCase));
    if (saved != nullptr)
        setenv("LANG", previous.c_str(), 1);
    else
        unsetenv("LANG");
    const bool compressed = testCase == "roundtrip-compressed";
    ExpectRun(run, {compressed ? "the text starts with the marker False of length 13" : "the text starts with the marker True of length 13",
                    "prefabs crate,rock", "the file names the fields .",
                    // camera, mover, marker, body, pair, lone, sleeper, crate and its three
                    // children, the spawned object
                    "captured items 12 components ", "crate kind crate children wheel:2;lamp:1",
                    "handler bytes stored as they are True", "components in ordinal order True",
                    "the loader came back at once True restoring True", "completed True restored objects 12",
                    "progress 0 0.25 0.75 0.85 1 ",
                    // The counting scope stays closed: the core's mode counter is 0 throughout.
                    "during the restore 9/0/True/0\n",
                    "after the restore fixed step 0.02 time scale 1 restoring False loading False",
                    // The objects that already existed get the message too: the mover, the
                    // crate and the spawned object carry a counter.
                    "restored messages 3", "handler given its bytes True", "state matches True",
                    "crate children by class and position True 3", "loader gone True"});
    const std::string counts = LineAfter(run.output, "component restored events ");
    const size_t of = counts.find(" of ");
    ASSERT_NE(std::string::npos, of) << counts;
    EXPECT_EQ(counts.substr(0, of), counts.substr(of + 4, counts.find(';') - of - 4)) << counts;
    EXPECT_NE(std::string::npos, counts.find("; json loader events 0")) << "the JSON loader's handlers are not called";
    EXPECT_EQ("1", LineAfter(run.output, "capturing messages ")) << "the marked object is told once";
}

TEST(BinarySaveRun, AnObjectTreeGoesThroughAFileAndComesBack)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", BinarySaveProject("tree"));
    ExpectRun(run, {"tree items 4 root is the crate True progress ends at 1\n", "crate gone True",
                    "tree back from the file True state matches True root True", "handler given exactly its bytes True",
                    "a level file holds the capture text True", "a root without an identity gets one True",
                    "file name '../crate.bin' refused: A save file name must not hold a path separator or \"..\": ../crate.bin",
                    "file name 'a/b' refused", "file name '..' refused", "file name 'a\\b' refused", "file name '' refused",
                    "load data 42 refused: Load data must be a byte array or a capture text, loaders made 0",
                    "load data plainly not a capture refused: Load data must be a byte array or a capture text, loaders made 0",
                    "kept True unkept gone True lost gone True asked 3", "with the keep-all keeper nothing goes True",
                    "a destroyed prefab leaves the registry by the next frame True listed the frame it went True"});
}

// What a capture takes: a store information without store-all and without names stores no
// component but its object; one with names stores those; excluded, vetoed and event-skipped
// components are left out while the object's map lists them; vetoed and event-skipped objects
// are left out; a nested prefab instance is not among its outer prefab's children; a subtree
// takes its root and what hangs below it only; a level without identities records nothing; a
// provider class of the game is made once.
TEST(BinarySaveRun, ACaptureTakesWhatItsRulesSay)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", BinarySaveProject("rules"));
    ExpectRun(run, {"selective item True data ''", "picky stores Mover\n",
                    "vetoed stores Mover,Serialization.StoreInformation,VireoEngine.Transform; its map lists 7",
                    "an object that refuses is absent True", "a skipped object is absent True", "outer crate children wheel:2;lamp:1",
                    "a child names its parent and no class True layer and tag applied True",
                    // The outer wheel, its lamp, and the inner crate with its three children.
                    "a subtree holds 6 of 6 below its root True without its sibling and parent True root True",
                    "an empty level records objects 0 components 0 root null", "providers made 1\n"});
}

// An unreadable table left by an earlier run is kept under the backup key; 21 saves keep 20,
// other players untouched; suspension with both policies (the deferring one and a snapshot not
// to be stored leave the resume point alone); the table outlives the player.
TEST(BinarySaveRun, SavedGamesKeepTwentySuspendAndOutliveThePlayer)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun broken = vireo_test::RunBuiltProject(folder, "SaveTest", BinarySaveProject("games-break"));
    ASSERT_EQ(0, broken.status) << broken.output;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", BinarySaveProject("games"));
    ExpectRun(run, {"an unreadable table reads as empty True and is kept True", "can resume before any save False",
                    "after 21 saves 20 newest game 21 oldest game 2 events 21 level First can resume True bob keeps 1",
                    "display text names the game and level", "the resume point is the newest save True",
                    "suspended True depth 1 events 1/0; a save stores the snapshot's 'before the suspension', an urgent one "
                    "'during the suspension'",
                    "ended True events 1/1",
                    // One runner per save name; they save on the first frame without suspension.
                    "pending runners 2 still waiting 2 newest urgent save",
                    "after the first free frame runners 0 newest other,later,urgent save count 20",
                    "refused: The level cannot be saved while serialization is suspended (depth 1) count 20",
                    "after the reset depth 0 events 1",
                    "deferring writes a resume point False; an unstored snapshot writes one False and captures 'the unstored snapshot'"});
    const std::string kept = LineAfter(run.output, "kept for the next run ");
    EXPECT_EQ(0u, kept.find("other,later,urgent save,")) << kept;
    const vireo_test::BuiltLevelRun again = vireo_test::RunBuiltProject(folder, "SaveTest", BinarySaveProject("games-restart"));
    ExpectRun(again, {"kept for the next run " + kept + "\n", "can resume after the restart True"});
}

// Uploads and downloads against a server on 127.0.0.1: two level uploads asked for in one frame
// go one after the other, each captured when its turn comes; credentials only after the
// server's challenge and never logged; the slot freed by a failed capture and refused
// addresses; the tree uploaded as bytes, served back and fetched, with a callback and without;
// a failed fetch loads nothing.
TEST(BinarySaveRun, UploadsAndDownloadsGoThroughALoopbackServer)
{
    ScopedTestFolder folder;
    LoopbackHttpServer server;
    LoopbackHttpServer::Response accepted;
    accepted.basicAuth = "saver:s3cret";
    accepted.body = "stored";
    server.Route("/level", accepted);
    server.Route("/tree", accepted);
    std::map<std::string, std::string> files = BinarySaveProject("transfer");
    files["Resources/Server.txt"] = server.Url("");
    const std::string out = folder.Path() + "/out.txt";
    const pid_t player = StartPlayer(folder, files, out);
    ASSERT_GT(player, 0);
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
                if (request.path == "/tree" && request.headers.count("authorization"))
                {
                    LoopbackHttpServer::Response back;
                    back.body = request.body;
                    server.Route("/tree-back", back);
                    served = true;
                }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (status == -1)
        kill(player, SIGKILL), waitpid(player, nullptr, 0);
    const std::string output = ReadFile(out);
    EXPECT_EQ(0, status) << output;
    ExpectLines(output, {"level uploads first True,second True pending after the first 1 after the second 1",
                         "the second started after the first completed True, at a retry True, within one retry True",
                         "a failed capture leaves pending uploads 0",
                         "address not an address refused (UriFormatException) pending uploads 0",
                         "address http://192.0.2.1/level refused (ArgumentException) pending uploads 0",
                         "address ftp://127.0.0.1/level refused (ArgumentException) pending uploads 0",
                         "tree upload done True error none", "tree back from the server True state matches True", "fetched without a callback True",
                         "a failed download loads nothing True"});
    EXPECT_NE(std::string::npos, output.find("The download of a saved level failed: ")) << output;
    EXPECT_EQ(std::string::npos, output.find("s3cret")) << "the password is never logged";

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
    // Marker and Base64 of the record; the second capture was taken only when its turn came.
    for (size_t i = 0; i < 2; ++i)
    {
        ASSERT_EQ(0u, levelBodies[i].find("NOCOMPRESSION")) << levelBodies[i].substr(0, 40);
        const std::string record = DecodeBase64(levelBodies[i].substr(13));
        EXPECT_NE(std::string::npos, record.find(i == 0 ? "first upload" : "second upload")) << i;
    }
}

// With a trigger in the level, leaving through the cache caches it (without the keeper, which a
// saved game holds); the second level is loaded fresh and told once; coming back restores the
// cached state, tells the restored objects, and places the player at the gate it last entered.
TEST(BinarySaveRun, ALeftLevelComesBackFromTheCache)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", BinarySaveProject("cache"));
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
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", BinarySaveProject("stream"));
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
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", BinarySaveProject("parts"));
    ExpectRun(run, {"a snapshot without a mesh goes True",
                    "animation states before walk - Queued Clone,walk after walk - Queued Clone,walk speed 0.5 restored events 1",
                    "restored onto itself walk states 1 speed 0.5", "an animation without states stores 0 and comes back with ''",
                    "mesh back True snapshot kept True", "a second restore gives a new mesh True of the same content True",
                    "both captured from the filter True; no sub-meshes captured as 0 index lists",
                    "both restored to the filter True the skinned mesh untouched True; the flat mesh back with 2 vertices and 0 sub-meshes"});
}

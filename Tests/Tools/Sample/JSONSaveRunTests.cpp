// The save-test project (JSONSave/: two levels, identified objects, a prefab with two nested
// child classes under Resources/, an empty-object marker, a disabled script, a rigid body, a box
// collider, a camera) played by the real player: a whole level saved as JSON text and restored
// through a level change, a restore with failing parts, object trees through a file, and the
// saved games with suspension and an index that outlives the player. Each case is chosen by the
// text asset Resources/Case.txt and printed by the scripts as "check: " lines.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    std::map<std::string, std::string> SaveTestProject(const std::string& testCase)
    {
        std::map<std::string, std::string> files;
        const fs::path root = fs::path(VIREO_SOURCE_FOLDER) / "Tests/Tools/Sample/JSONSave";
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path().string());
        files["Resources/Case.txt"] = testCase;
        return files;
    }

    void ExpectLines(const vireo_test::BuiltLevelRun& run, const std::vector<std::string>& lines)
    {
        ASSERT_EQ(0, run.builderStatus) << run.builderLog;
        EXPECT_EQ(0, run.status) << run.output;
        for (const std::string& line : lines)
            EXPECT_NE(std::string::npos, run.output.find("check: " + line)) << line << "\n" << run.output;
    }
}

// The stored order is ordinal whatever the player's language: run with LANG set to German and
// with LANG unset.
class JSONSaveRoundTrip : public ::testing::TestWithParam<const char*>
{
};

INSTANTIATE_TEST_SUITE_P(JSONSaveRun, JSONSaveRoundTrip, ::testing::Values("de_DE.UTF-8", ""));

TEST_P(JSONSaveRoundTrip, AWholeLevelComesBackThroughALevelChange)
{
    ScopedTestFolder folder;
    const char* saved = std::getenv("LANG");
    const std::string previous = saved != nullptr ? saved : "";
    if (*GetParam() != '\0')
        setenv("LANG", GetParam(), 1);
    else
        unsetenv("LANG");
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveTestProject("roundtrip"));
    if (saved != nullptr)
        setenv("LANG", previous.c_str(), 1);
    else
        unsetenv("LANG");
    ExpectLines(run, {"prefabs crate", "the saved text names the fields .",
                      // camera, mover, marker, body, pair, lone, sleeper, crate and its three
                      // children, the spawned object
                      "captured items 12 components ",
                      "crate kind crate children wheel:2;lamp:1",
                      "custom bytes are Base64 True",
                      "components in ordinal order True",
                      "the loader came back at once True deserializing True",
                      "completed True restored objects 12",
                      "progress 0 0.25 0.75 0.85 1 ",
                      "during the restore 9/0/True",
                      "after the restore fixed step 0.02 time scale 1 deserializing False loading False",
                      "state matches True",
                      "crate children by class and position True 3",
                      "loader gone True"});
    // Each stored component is restored once (none fails in this case).
    const size_t at = run.output.find("check: component restored events ");
    ASSERT_NE(std::string::npos, at) << run.output;
    const size_t start = at + std::string("check: component restored events ").size();
    const std::string counts = run.output.substr(start, run.output.find('\n', start) - start);
    const size_t of = counts.find(" of ");
    ASSERT_NE(std::string::npos, of) << counts;
    EXPECT_EQ(counts.substr(0, of), counts.substr(of + 4)) << counts;
}

TEST(JSONSaveRun, ARestoreWithFailingPartsStillPutsTheGameBack)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveTestProject("failure"));
    ExpectLines(run, {"completed True",
                      "during the restore 9/0/True",
                      "after the restore fixed step 0.02 time scale 1 deserializing False loading False",
                      "loader gone True"});
    EXPECT_NE(std::string::npos, run.output.find("a handler that fails")) << run.output;
}

// What a capture takes: a store information without store-all and without names stores no
// component but its object; one with names stores those; ignored, excluded, vetoed and
// event-skipped components are left out while the object's map lists them; vetoed and
// event-skipped objects are left out; an object taken only for its force-store marker stores
// every component; a nested prefab instance is not among its outer prefab's children.
TEST(JSONSaveRun, ACaptureTakesWhatItsRulesSay)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveTestProject("rules"));
    ExpectLines(run, {"selective item True data ''", "picky stores Mover\n",
                      "vetoed stores Mover,Serialization.StoreInformation,VireoEngine.Transform; its map lists 7",
                      "an object that refuses is absent True",
                      "forced stores Mover,Serialization.ForceStoreMarker,Serialization.UniqueIdentifier,VireoEngine.Transform",
                      "a skipped object is absent True", "outer crate children wheel:2;lamp:1", "capture progress ends at 1\n",
                      "a destroyed prefab leaves the registry by the next frame True"});
}

TEST(JSONSaveRun, AnEmptyLevelGivesItsNameAndTwoEmptyLists)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveTestProject("empty"));
    ExpectLines(run, {"empty level {"});
    const size_t at = run.output.find("check: empty level ");
    ASSERT_NE(std::string::npos, at);
    const std::string text = run.output.substr(at, run.output.find('\n', at) - at);
    for (const char* field : {"\"name\"", "\"First\"", "\"storedObjectNames\"", "\"storedItems\"", "\"rootIdentifier\""})
        EXPECT_NE(std::string::npos, text.find(field)) << field << "\n" << text;
}

TEST(JSONSaveRun, AnObjectTreeGoesThroughAFileAndComesBack)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveTestProject("tree"));
    ExpectLines(run, {"tree items 4 root is the crate True", "crate gone True", "tree back from the file True state matches True",
                      "file name '../crate.json' refused: A save file name must not hold a path separator or \"..\": ../crate.json",
                      "file name 'a/b' refused", "file name '..' refused", "file name 'a\\b' refused", "file name '' refused",
                      "a null text is refused naming text", "malformed text fails: The text holds no saved level, loaders made 0"});
}

TEST(JSONSaveRun, SavedGamesKeepTwentySuspendAndOutliveThePlayer)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveTestProject("games"));
    ExpectLines(run, {"a broken index reads as empty True", "can resume before any save False",
                      "after 21 saves 20 newest game 21 oldest game 2 events 21 level First can resume True",
                      "caption names the game and level",
                      "suspended True depth 1 events 1/0; a save stores the suspension snapshot True, an urgent one the level now True",
                      "resumed True events 1/1",
                      // One runner per save name; they run on the first frame without suspension.
                      "deferred runners 2 still waiting 2 newest urgent save",
                      "after resuming runners 0 newest other,later,urgent save count 20",
                      "refused: The level cannot be saved while serialization is suspended (depth 1) count 20",
                      "after the reset depth 0"});
    const size_t at = run.output.find("check: kept for the next run ");
    ASSERT_NE(std::string::npos, at) << run.output;
    const std::string kept = run.output.substr(at, run.output.find('\n', at) - at);
    EXPECT_NE(std::string::npos, kept.find("other,later,urgent save,")) << kept;

    const vireo_test::BuiltLevelRun again = vireo_test::RunBuiltProject(folder, "SaveTest", SaveTestProject("games-restart"));
    ExpectLines(again, {kept.substr(7), "can resume after the restart True"});
}

// Uploads and downloads against a server on 127.0.0.1 that the test runs: the level uploads
// one after the other, credentials only after the server's challenge, the tree captured when
// asked for, the slot freed by a failed capture and by refused addresses, and the uploaded tree
// served back and restored.
TEST(JSONSaveRun, UploadsAndDownloadsGoThroughALoopbackServer)
{
    ScopedTestFolder folder;
    LoopbackHttpServer server;
    LoopbackHttpServer::Response accepted;
    accepted.basicAuth = "saver:s3cret";
    accepted.body = "stored";
    server.Route("/level", accepted);
    server.Route("/tree", accepted);

    std::map<std::string, std::string> files = SaveTestProject("tree");
    files["Resources/Server.txt"] = server.Url("");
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
    ASSERT_EQ(0, RunProgram({VIREO_DATA_BUILDER, "project", project.string(), (bundle / "Data").string()}, {}, builderLog))
        << ReadFile(builderLog);
    const std::string home = folder.Path() + "/home";
    fs::create_directories(home);
    const std::string out = folder.Path() + "/out.txt";
    const pid_t player = StartProgram({program},
                                      {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                       {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                       {"SDL_VIDEODRIVER", nullptr}, {"VIREO_UPLOAD_USER", "saver"}, {"VIREO_UPLOAD_PASSWORD", "s3cret"}},
                                      out);
    ASSERT_GT(player, 0);
    // The uploaded tree is served back once it arrives; the player's run is bounded by its own
    // waits, and this loop by a minute.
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
    for (const char* line : {"level uploads first True,second True pending after the first 1",
                             "a failed capture leaves pending uploads 0",
                             "address not an address refused (UriFormatException) pending uploads 0",
                             "address http://192.0.2.1/level refused (ArgumentException) pending uploads 0",
                             "address ftp://127.0.0.1/level refused (ArgumentException) pending uploads 0",
                             "tree upload done True error none",
                             "tree back from the server True error none state matches True",
                             "a failed download reports True and loads nothing True"})
        EXPECT_NE(std::string::npos, output.find(std::string("check: ") + line)) << line << "\n" << output;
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
    EXPECT_NE(std::string::npos, levelBodies[0].find("first upload"));
    EXPECT_NE(std::string::npos, levelBodies[1].find("second upload"));
}

// The restore's overlay in the player, headless (and in a true ES 2.0 context): opaque white at
// the first repaint, 0.02 less opaque a repaint once loading has ended, nothing with showGUI
// false.
TEST(JSONSaveRun, TheOverlayFadesOverTheScene)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveTestProject("overlay"));
    ExpectLines(run, {"alpha while loading 1", "five frames fade 0.1"});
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
    std::map<std::string, std::string> files = SaveTestProject("click");
    files["Resources/Server.txt"] = server.Url("");
    const fs::path project = fs::path(folder.Path()) / "SaveTest";
    for (const auto& file : files)
    {
        fs::create_directories((project / file.first).parent_path());
        std::ofstream(project / file.first, std::ios::binary) << file.second;
    }
    const fs::path bundle = fs::path(folder.Path()) / "bundle";
    const std::string builderLog = folder.Path() + "/builder.txt";
    ASSERT_EQ(0, RunProgram({VIREO_DATA_BUILDER, "project", project.string(), (bundle / "Data").string()}, {}, builderLog))
        << ReadFile(builderLog);
    const std::string home = folder.Path() + "/home";
    fs::create_directories(home);
    const std::string out = folder.Path() + "/out.txt";
    const pid_t player = StartProgram({VIREO_HEADLESS_PLAYER, "run", bundle.string(), "--frames", "600", "--frame-sleep-ms", "5",
                                       "--tap-at", "10", "160", "240"},
                                      {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                       {"XDG_CACHE_HOME", home.c_str()}, {"VIREO_UPLOAD_USER", "saver"}, {"VIREO_UPLOAD_PASSWORD", "s3cret"}},
                                      out);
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
                if (request.path == "/click/0" && request.headers.count("authorization"))
                {
                    LoopbackHttpServer::Response back;
                    back.body = request.body;
                    server.Route("/click-back/0", back);
                    served = true;
                }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (status == -1)
        kill(player, SIGKILL), waitpid(player, nullptr, 0);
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
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveTestProject("gui"));
    ExpectLines(run, {"width 320 scale 0.5 nested 0.5 restored True", "area (x:10.00, y:10.00, width:940.00, height:620.00)",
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
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "SaveTest", SaveTestProject("gui"));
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

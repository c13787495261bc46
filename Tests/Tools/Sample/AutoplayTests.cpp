// scripts/play and scripts/autoplay on the build's own programs (VIREO_BUILD_DIR): every project
// under Content/ plays headless on the device it targets without an error; a scripts/new-game
// project follows a tap, a hold and a slide at fixed frames of a fixed-step clock and its
// screenshots show the cube where the finger went; two games played one after the other keep
// their preferences in folders of their own; a damaged project file or a bad option is one
// line with status 1 or 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    // The scripts run the build's programs as they are, with a home of the test's own.
    int RunScript(const std::string& script, const std::vector<std::string>& arguments, const std::string& home,
                  const std::string& outPath, std::string& output, const std::string& dataHome = "")
    {
        // The home has to exist before the script starts, since the environment below points
        // several folders at it. Tests call this repeatedly with the same home, which
        // create_directories accepts.
        fs::create_directories(home);
        // Without a data folder of its own a run keeps its data under the home. The value sits in
        // a local because the environment takes a bare pointer to its text, which must stay alive
        // until RunProgram returns.
        const std::string data = dataHome.empty() ? home : dataHome;
        std::vector<std::string> command = {std::string(VIREO_SOURCE_FOLDER) + "/scripts/" + script};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const int status = RunProgram(command,
                                      {{"VIREO_BUILD_DIR", VIREO_BUILD_FOLDER}, {"HOME", home.c_str()},
                                       {"XDG_DATA_HOME", data.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                       {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                       {"SDL_VIDEODRIVER", nullptr}, {"VIREO_DEVICE", nullptr}},
                                      outPath);
        output = ReadFile(outPath);
        return status;
    }

    // getline drops the line ends, keeps a last line that has none, and adds no empty line after a
    // final break: "a\nb\n" and "a\nb" both give two lines.
    std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The lines of a player's log that report a fault (the driver's extension list aside).
    std::vector<std::string> ErrorLines(const std::string& log)
    {
        // The pattern is searched anywhere in a line and is case-sensitive apart from the
        // bracketed letters: "Shader error" and "Error" count, "ERROR" does not. A line that
        // contains GL_EXT_ is skipped whole, whatever else it says.
        const std::regex fault(R"(Exception|[Ee]rror|Unsupported|missing|[Ff]ailed|refused|Traceback)");
        std::vector<std::string> found;
        for (const std::string& line : Lines(log))
            if (line.find("GL_EXT_") == std::string::npos && std::regex_search(line, fault))
                found.push_back(line);
        return found;
    }

    // An empty list gives an empty text, so a test can compare the result with "" and have a
    // failure print the offending lines themselves.
    std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    // The folder is relative to Content/, and the size is the one expected of the screenshot, in
    // pixels and already turned for a landscape game.
    struct ContentProject
    {
        const char* folder;
        int width, height;
    };

    // The sample plays on the default 320 x 480 phone, the game on it turned to landscape; the
    // widget samples target the iPad.
    const ContentProject kContentProjects[] = {
        {"Sample", 320, 480},
        {"Towers", 480, 320},
        {"Widgets/Scroll", 768, 1024},
        {"Widgets/Settings", 768, 1024},
    };

    TEST(Autoplay, EveryProjectUnderContentPlaysAsItShipsOnTheDeviceItTargetsWithoutAnError)
    {
        ScopedTestFolder temp;
        const fs::path content = fs::path(VIREO_SOURCE_FOLDER) / "Content";
        std::vector<std::string> found;
        // Any folder at any depth that holds a project.json counts as a project, and it is
        // recorded relative to Content/ so that it compares with the table.
        for (fs::recursive_directory_iterator i(content), end; i != end; ++i)
            if (i->path().filename() == "project.json")
                found.push_back(fs::relative(i->path().parent_path(), content).string());
        // Directory iteration has no defined order. Sorting fixes it, which also means that
        // kContentProjects must be kept in sorted order, as "Sample" before "Towers" before
        // "Widgets/Scroll".
        std::sort(found.begin(), found.end());
        std::vector<std::string> listed;
        for (const ContentProject& project : kContentProjects)
            listed.push_back(project.folder);
        // A project added under Content/ without a row in the table fails here, before anything is
        // played, so none can go untested unnoticed.
        ASSERT_EQ(listed, found) << "every project under Content/ is played here";

        for (const ContentProject& project : kContentProjects)
        {
            SCOPED_TRACE(project.folder);
            // Only the last part of the path names the output, so "Widgets/Scroll" writes to
            // "Scroll". Two projects that end in the same name would share a folder.
            const std::string name = fs::path(project.folder).filename().string();
            const std::string out = temp.Path() + "/" + name;
            std::string output;
            // The screenshot is asked for at frame 3 of 12, which leaves frames after it before
            // the run ends.
            const int status = RunScript("autoplay", {(content / project.folder).string(), "--frames", "12", "--screenshot-at", "3", "shot.png", "--out", out},
                                         temp.Path() + "/home", temp.Path() + "/" + name + ".txt", output);
            const std::string log = ReadFile(out + "/log.txt");
            ASSERT_EQ(0, status) << output << log;
            EXPECT_EQ("", Joined(ErrorLines(log))) << log;
            // The folder it names holds the screenshot, of the device's size.
            std::smatch m;
            // The folder is taken from the script's own output instead of being built here, so the
            // printed path is tested too. The dot does not match a line break, so the group ends
            // with the line.
            ASSERT_TRUE(std::regex_search(output, m, std::regex("Its screenshots: (.*)\n"))) << output;
            vireo_test::ScreenshotImage shot;
            ASSERT_TRUE(vireo_test::ReadPNG(m[1].str() + "/shot.png", shot)) << output;
            EXPECT_EQ(project.width, shot.width);
            EXPECT_EQ(project.height, shot.height);
            if (name == "Sample")
                EXPECT_TRUE(fs::is_regular_file(m[1].str() + "/sample.png")) << "the sample's own screenshot of frame 10";
        }
    }

    // Each sample holds its own copies of shaders that also lie in Content/Widgets, and the copies
    // must be identical. An edit to one of the shared shaders therefore has to be carried into
    // every sample listed here.
    TEST(Autoplay, TheWidgetSamplesCarryTheKitsOwnShaders)
    {
        const fs::path widgets = fs::path(VIREO_SOURCE_FOLDER) / "Content" / "Widgets";
        const std::map<std::string, std::vector<std::string>> shaders = {
            {"Settings", {"WidgetTexture.shader"}},
            {"Scroll", {"WidgetTexture.shader", "WidgetTextureClipFaded.shader"}},
        };
        for (const auto& sample : shaders)
            for (const std::string& shader : sample.second)
            {
                const std::string copy = ReadFile((widgets / sample.first / "Shaders" / shader).string());
                // Two empty texts would compare equal below, so the copy must be shown to have
                // content first.
                EXPECT_FALSE(copy.empty()) << sample.first << " " << shader;
                EXPECT_EQ(ReadFile((widgets / shader).string()), copy) << sample.first << " " << shader;
            }
    }

    // Logs the first touch's phase and position (pixels from the bottom left) and the clock
    // at each frame, counted from 0.
    const char* const kTouchLog = R"(using VireoEngine;
public class TouchLog : MonoBehaviour
{
    int frame = -1;
    void Update()
    {
        ++frame;
        string touch = "none";
        if (Input.touchCount > 0)
        {
            Touch t = Input.GetTouch(0);
            touch = t.phase + " " + t.position.x.ToString("F0") + " " + t.position.y.ToString("F0");
        }
        Debug.Log("probe frame " + frame + " " + touch + " dt " + Time.deltaTime.ToString("F4"));
    }
}
)";

    // The cube's orange against the dark blue clear colour.
    bool IsCube(const unsigned char* p) { return p[0] > 90 && p[0] > p[2] + 30; }
    // The cube needs red above 90 and the background red below 40, so no pixel is both, and a
    // blended edge pixel with red from 40 to 90 is neither. The tests therefore sample points well
    // inside each area. For example (200, 120, 40) is cube and (20, 30, 60) is background.
    bool IsBackground(const unsigned char* p) { return p[0] < 40 && p[2] > p[0]; }

    TEST(Autoplay, ANewGameFollowsATapAHoldAndASlideAtFixedFramesOfAFixedStepClock)
    {
        ScopedTestFolder temp;
        const std::string project = temp.Path() + "/MyGame";
        std::string output;
        // The project comes from scripts/new-game itself, so the test also covers what that script
        // writes. The asserted status stops the test before it edits files that may not exist.
        ASSERT_EQ(0, RunProgram({VIREO_SOURCE_FOLDER "/scripts/new-game", project}, {}, temp.Path() + "/new-game.txt"));
        // The stream is a temporary that closes at the end of the statement, so the script is on
        // disk before the game is built.
        std::ofstream(project + "/Scripts/TouchLog.cs") << kTouchLog;
        nlohmann::json scene;
        std::ifstream(project + "/Scenes/Main.scene") >> scene;
        // The probe joins the components of the scene's first object and the rest of the generated
        // scene stays as it was. The double braces build an object with one key.
        scene["objects"][0]["components"].push_back({{"script", "TouchLog"}});
        std::ofstream(project + "/Scenes/Main.scene") << scene.dump(2);

        // Points of the 320 x 480 screen from its top left corner: a tap three quarters across
        // half way down, then a finger held at the lower left that slides up.
        const std::string out = temp.Path() + "/run";
        // Frames count from 0. The tap goes down at 3 and is up at 4; the held finger goes down at
        // 8, moves at 10 and 12, and lifts at 14. The screenshot at 7 falls between the two
        // gestures, and the one at 29 is on the last of the 30 frames, which leaves the cube time
        // to arrive.
        const int status = RunScript("autoplay",
                                     {project, "--frames", "30", "--fixed-step", "0.05", "--tap-at", "3", "240", "240",
                                      "--screenshot-at", "7", "tapped.png", "--hold-at", "8", "14", "80", "120", "--move-at", "10",
                                      "80", "200", "--move-at", "12", "80", "360", "--screenshot-at", "29", "slid.png", "--out", out},
                                     temp.Path() + "/home", temp.Path() + "/autoplay.txt", output);
        const std::string log = ReadFile(out + "/log.txt");
        ASSERT_EQ(0, status) << output << log;
        EXPECT_NE(std::string::npos, output.find("The run's log: " + out + "/log.txt\n")) << output;
        EXPECT_NE(std::string::npos, output.find("Its screenshots: " + out + "/data/MyGame/Documents\n")) << output;

        // Only lines that begin with the prefix are kept, and the 12 characters of "probe frame "
        // are cut off, so an entry reads like "3 Began 240 240 dt 0.0500".
        std::vector<std::string> probe;
        for (const std::string& line : Lines(log))
            if (line.rfind("probe frame ", 0) == 0)
                probe.push_back(line.substr(12));
        // One entry per frame makes the index the frame number, and the assertion keeps the
        // lookups below, up to 29, inside the vector.
        ASSERT_EQ(30u, probe.size()) << log;
        // The engine's first two frames after the level loads take its nominal 0.02 s.
        const std::map<int, std::string> expected = {
            {0, "0 none dt 0.0200"},          {1, "1 none dt 0.0200"},         {2, "2 none dt 0.0500"},
            {3, "3 Began 240 240 dt 0.0500"}, {4, "4 Ended 240 240 dt 0.0500"}, {5, "5 none dt 0.0500"},
            {7, "7 none dt 0.0500"},          {8, "8 Began 80 360 dt 0.0500"},  {9, "9 Stationary 80 360 dt 0.0500"},
            {10, "10 Moved 80 280 dt 0.0500"}, {11, "11 Stationary 80 280 dt 0.0500"}, {12, "12 Moved 80 120 dt 0.0500"},
            {13, "13 Stationary 80 120 dt 0.0500"}, {14, "14 Ended 80 120 dt 0.0500"}, {15, "15 none dt 0.0500"},
            {29, "29 none dt 0.0500"},
        };
        // The options count y from the top and the probe from the bottom: on the 480 high screen
        // the hold at 120 logs 360, the move to 200 logs 280 and the move to 360 logs 120. A frame
        // without a move in between is Stationary, and Ended repeats the last position.
        for (const auto& frame : expected)
            EXPECT_EQ(frame.second, probe[size_t(frame.first)]);

        // The cube went to the tap, then followed the slide to the lower left.
        vireo_test::ScreenshotImage tapped, slid;
        // The reads are asserted because the pixel checks below need an image of the known size.
        ASSERT_TRUE(vireo_test::ReadPNG(out + "/data/MyGame/Documents/tapped.png", tapped)) << log;
        ASSERT_TRUE(vireo_test::ReadPNG(out + "/data/MyGame/Documents/slid.png", slid)) << log;
        ASSERT_EQ(320, tapped.width);
        ASSERT_EQ(480, tapped.height);
        // Pixel rows count from the bottom here. The tap's row of 240 is the middle either way,
        // but the slide ended 360 from the top, which is row 480 - 360 = 120.
        EXPECT_TRUE(IsCube(tapped.At(240, 240)));
        EXPECT_TRUE(IsBackground(tapped.At(90, 240)));
        EXPECT_TRUE(IsCube(slid.At(80, 120)));
        // The point that was tapped must be empty again, which shows that the cube moved away and
        // was not merely drawn in both places.
        EXPECT_TRUE(IsBackground(slid.At(240, 240)));
    }

    // A tap's point is the screen's as it shows: pixels over the scale, whatever the size.
    TEST(Autoplay, ATapsPointIsOnTheScreenAsItShowsOnEveryScreen)
    {
        ScopedTestFolder temp;
        const std::string project = temp.Path() + "/MyGame";
        ASSERT_EQ(0, RunProgram({VIREO_SOURCE_FOLDER "/scripts/new-game", project}, {}, temp.Path() + "/new-game.txt"));
        // x and y are the tap as it is passed on the command line. The other numbers are pixels of
        // the screenshot: its size, and where the cube must be, with its row still counted from
        // the top.
        struct Case
        {
            std::vector<std::string> screen;
            const char* x;
            const char* y;
            int width, height, cubeX, cubeYFromTop;
        };
        // Both taps lie three quarters across and half way down. The iPhone4 screen has two pixels
        // to a point, so 240 becomes pixel 480 of 640; the 200 x 300 screen has one, so 150 stays
        // 150.
        const Case cases[] = {
            {{"--device", "iPhone4"}, "240", "240", 640, 960, 480, 480},
            {{"--screen-size", "200", "300"}, "150", "150", 200, 300, 150, 150},
        };
        // The number keeps the runs apart. It names the run's folder first and the output file
        // second, and it is raised only in the second use, so both carry the same number.
        int n = 0;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.screen[0]);
            const std::string out = temp.Path() + "/run" + std::to_string(n);
            std::vector<std::string> arguments = {project, "--frames", "20", "--tap-at", "3", c.x, c.y, "--screenshot-at", "19", "shot.png", "--out", out};
            arguments.insert(arguments.end(), c.screen.begin(), c.screen.end());
            std::string output;
            ASSERT_EQ(0, RunScript("autoplay", arguments, temp.Path() + "/home", temp.Path() + "/out" + std::to_string(n++) + ".txt", output))
                << output;
            vireo_test::ScreenshotImage shot;
            ASSERT_TRUE(vireo_test::ReadPNG(out + "/data/MyGame/Documents/shot.png", shot)) << output;
            EXPECT_EQ(c.width, shot.width);
            EXPECT_EQ(c.height, shot.height);
            // The row is turned from top-based to bottom-based: 960 - 1 - 480 = 479 on the first
            // screen and 300 - 1 - 150 = 149 on the second.
            EXPECT_TRUE(IsCube(shot.At(c.cubeX, c.height - 1 - c.cubeYFromTop)));
            // A corner must show the background, or a cube that filled the screen would pass the
            // check above.
            EXPECT_TRUE(IsBackground(shot.At(2, 2)));
        }
    }

    TEST(Autoplay, ABadOptionIsRefusedWithItsReasonAndStatus2)
    {
        ScopedTestFolder temp;
        const std::string sample = std::string(VIREO_SOURCE_FOLDER) + "/Content/Sample";
        struct Case
        {
            std::vector<std::string> arguments;
            // The text is searched for with a line break after it, so it must reach the end of its
            // line, though other text may stand before it.
            const char* says;
        };
        // The prefix of the expected message differs by case: missing, unknown or incomplete
        // options are reported as scripts/autoplay, malformed values and impossible touches as
        // Vireo. In the overlap case the finger is held from frame 2 to 6, so a tap at 4 falls
        // inside the hold.
        const Case cases[] = {
            {{sample}, "scripts/autoplay: --frames N is needed (the run ends after N frames)"},
            {{sample, "--frames", "0"}, "scripts/autoplay: --frames takes a whole number of frames above 0, not '0'"},
            {{sample, "--frames", "5", "--bogus"}, "scripts/autoplay: unknown option '--bogus'"},
            {{sample, "--frames", "5", "--tap-at", "3", "240"}, "scripts/autoplay: --tap-at needs 3 value(s)"},
            {{sample, "--frames", "5", "--tap-at", "x", "1", "2"}, "Vireo: bad value for --tap-at: 'x 1 2'"},
            {{sample, "--frames", "5", "--screenshot-at", "2", "../up.png"}, "Vireo: bad value for --screenshot-at: '2 ../up.png'"},
            {{sample, "--frames", "9", "--hold-at", "2", "6", "10", "10", "--tap-at", "4", "5", "5"},
             "Vireo: the touch down at frame 4 overlaps the one down at frame 2 (one finger)"},
            {{sample, "--frames", "9", "--move-at", "4", "5", "5"}, "Vireo: --move-at 4: no finger is held at that frame"},
        };
        int n = 0;
        for (const Case& c : cases)
        {
            std::vector<std::string> arguments = c.arguments;
            // The output folder goes in right after the project, not at the end. The case with too
            // few values for --tap-at must keep that option last, or the added words would follow
            // it and could be counted as its missing value.
            arguments.insert(arguments.begin() + 1, {"--out", temp.Path() + "/run" + std::to_string(n)});
            std::string output;
            EXPECT_EQ(2, RunScript("autoplay", arguments, temp.Path() + "/home", temp.Path() + "/out" + std::to_string(n++) + ".txt", output))
                << output;
            EXPECT_NE(std::string::npos, output.find(std::string(c.says) + "\n")) << output;
            // A Python traceback would mean that the script died of an exception instead of
            // refusing the option.
            EXPECT_EQ(std::string::npos, output.find("Traceback")) << output;
        }
        std::string help;
        EXPECT_EQ(0, RunScript("autoplay", {"--help"}, temp.Path() + "/home", temp.Path() + "/help.txt", help));
        // A search backwards from position 0 can match only at the start, so this checks how the
        // help begins and leaves the rest of its text free.
        EXPECT_EQ(0u, help.rfind("usage: scripts/autoplay <project> --frames N", 0)) << help;
    }

    TEST(PlayScript, ADamagedProjectFileIsOneLineNamingTheFileAndTheLine)
    {
        ScopedTestFolder temp;
        const std::string project = temp.Path() + "/Broken";
        fs::create_directories(project);
        const std::string file = project + "/project.json";
        // The expected text leaves out the "scripts/play: " prefix and the final line break, which
        // the comparison adds.
        struct Case
        {
            std::string text;
            std::string says;
        };
        // The line number is where reading stopped: the first text breaks off after its second
        // line, hence 2. The byte 0xff never occurs in UTF-8. The last text is valid JSON with a
        // name that contains a slash, and its message gives the file without a line.
        const std::vector<Case> cases = {
            {"{\"name\": \"Broken\",\n \"levels\": [", file + ":2: not a JSON document: Expecting value"},
            {"{", file + ":1: not a JSON document: Expecting property name enclosed in double quotes"},
            {"qwzx", file + ":1: not a JSON document: Expecting value"},
            {"5", file + ":1: a project file is one JSON object"},
            {"{\"levels\": []}", file + ":1: the project needs a \"name\" (a string)"},
            {std::string(100000, '['), file + ":1: cannot be read: nested too deeply"},
            {"{\"name\": \"\xff\"}", file + ":1: the file is not UTF-8 text"},
            {"{\"name\": \"a/b\", \"levels\": []}", file + ": the project's name cannot name a folder (letters, digits, '_', '-', '.')"},
        };
        int n = 0;
        for (const Case& c : cases)
        {
            // Every case rewrites the same file. Truncating removes the previous case's text,
            // binary mode keeps the bytes exactly as given, and the temporary stream closes before
            // the script reads the file.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
            std::string output;
            const int status = RunScript("play", {project}, temp.Path() + "/home", temp.Path() + "/out" + std::to_string(n++) + ".txt", output);
            EXPECT_TRUE(status == 1 || status == 2) << status << " " << c.says;
            // The whole output is compared, so a second line or a traceback fails the case. Either
            // status is accepted above because this message is what matters.
            EXPECT_EQ("scripts/play: " + c.says + "\n", output);
        }
    }

    TEST(PlayScript, HelpPrintsTheUsageAndAnUnknownOptionIsRefusedWithIt)
    {
        ScopedTestFolder temp;
        // The same text is expected alone for --help and after the reason for each refusal, so a
        // change to the usage is made here once.
        const std::string usage =
            "usage: scripts/play [<project folder>] [--cubes N] [--device iPhone3GS|iPhone4|iPad2] [player options] [-- player arguments]\n"
            "       scripts/play --help\n";
        std::string output;
        EXPECT_EQ(0, RunScript("play", {"--help"}, temp.Path() + "/home", temp.Path() + "/help.txt", output));
        EXPECT_EQ(usage, output);
        EXPECT_EQ(2, RunScript("play", {"--bogus"}, temp.Path() + "/home", temp.Path() + "/bogus.txt", output));
        EXPECT_EQ("scripts/play: unknown option '--bogus'\n" + usage, output);
        // The project is a real one, so the stray word is the only thing left to refuse.
        EXPECT_EQ(2, RunScript("play", {std::string(VIREO_SOURCE_FOLDER) + "/Content/Sample", "stray"}, temp.Path() + "/home",
                               temp.Path() + "/stray.txt", output));
        EXPECT_EQ("scripts/play: unexpected argument 'stray' (player arguments follow \"--\")\n" + usage, output);
        EXPECT_FALSE(fs::exists(temp.Path() + "/home/.local")) << "nothing was played";
    }

    // Reads the key "who" and then writes the game's own name under it.
    const char* const kPreferences = R"(using VireoEngine;
public class Who : MonoBehaviour
{
    public string me = "";
    void Start()
    {
        Debug.Log("who was " + PlayerPrefs.GetString("who", "nobody"));
        PlayerPrefs.SetString("who", me);
        PlayerPrefs.Save();
    }
}
)";

    // The name is used twice: the JSON library escapes it in project.json, but it is pasted raw
    // into the scene, so it must hold no quote or backslash. Null settings leave the key out of
    // the project file altogether.
    void WriteWhoProject(const std::string& folder, const std::string& name, const nlohmann::json& settings)
    {
        nlohmann::json project = {{"name", name}, {"levels", {"Scenes/Main.scene"}}};
        if (!settings.is_null())
            project["settings"] = settings;
        const std::string scene = R"({"objects": [{"name": "Main Camera", "components": [{"class": "Transform"}, {"class": "Camera"},
  {"script": "Who", "me": ")" + name + R"("}]}]})";
        vireo_test::WriteProjectFiles(folder, {{"project.json", project.dump(2)}, {"Scenes/Main.scene", scene},
                                               {"Scripts/Who.cs", kPreferences}});
    }

    TEST(GameDataFolders, TwoGamesPlayedOneAfterTheOtherKeepTheirPreferencesApart)
    {
        ScopedTestFolder temp;
        // All five plays share this data folder. That lets a second play find what the first
        // saved, and lets a mix-up between the games show.
        const std::string data = temp.Path() + "/data";
        WriteWhoProject(temp.Path() + "/First", "First", nullptr);
        WriteWhoProject(temp.Path() + "/Second", "Second", {{"PlayerSettings", {{"iPhoneBundleIdentifier", "com.example.second"}}}});
        // Outside input: the identifier becomes one plain folder name inside the data folder.
        WriteWhoProject(temp.Path() + "/Third", "Third", {{"PlayerSettings", {{"iPhoneBundleIdentifier", "../../x/\x01y z"}}}});
        // The game selects the project, the folder is the one expected under the shared data
        // folder, and the last text is what the game's script must log about the stored name.
        struct Play
        {
            const char* game;
            const char* folder;
            const char* saw;
        };
        // The order is the test. The first three plays must find nothing although other games have
        // already saved under the same key; the last two must find their own names. Were the
        // folders shared, Second would log "who was First" on its first play. In Third's
        // identifier, "../../x/\x01y z", slashes, the control character and the space become
        // underscores and the leading dots go, which gives "_.._x__y_z".
        const Play plays[] = {
            {"First", "First", "who was nobody"},
            {"Second", "com.example.second", "who was nobody"},
            {"Third", "_.._x__y_z", "who was nobody"},
            {"First", "First", "who was First"},
            {"Second", "com.example.second", "who was Second"},
        };
        int n = 0;
        for (const Play& play : plays)
        {
            SCOPED_TRACE(std::to_string(n) + " " + play.game);
            // The bundle folder is named after the game, so its second play uses the same one,
            // while the preferences live apart from it in the data folder.
            const std::string bundle = temp.Path() + "/bundle-" + play.game;
            std::string output;
            const int status = RunProgram({std::string(VIREO_SOURCE_FOLDER) + "/scripts/play", temp.Path() + "/" + play.game, "--frames", "3"},
                                          {{"VIREO_BUILD_DIR", VIREO_BUILD_FOLDER}, {"VIREO_BUNDLE_DIR", bundle.c_str()},
                                           {"HOME", temp.Path().c_str()}, {"XDG_DATA_HOME", data.c_str()}, {"DISPLAY", nullptr},
                                           {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}, {"VIREO_DEVICE", nullptr}},
                                          temp.Path() + "/play" + std::to_string(n++) + ".txt");
            // The counter was raised in the call above, so this play's output has the number
            // before it.
            output = ReadFile(temp.Path() + "/play" + std::to_string(n - 1) + ".txt");
            ASSERT_EQ(0, status) << output;
            const std::string folder = data + "/" + play.folder;
            EXPECT_NE(std::string::npos, output.find("The game's data folder (preferences, saves): " + folder + "\n"
                                                     "Its screenshots: " + folder + "/Documents\n"))
                << output;
            EXPECT_NE(std::string::npos, output.find(std::string(play.saw) + "\n")) << output;
            // The script's PlayerPrefs.Save() must have left a file in this game's own folder, not
            // only a value in memory.
            EXPECT_TRUE(fs::is_regular_file(folder + "/PlayerPrefs")) << output;
        }
        // Nothing but the three games' folders.
        std::vector<std::string> folders;
        for (const fs::directory_entry& entry : fs::directory_iterator(data))
            folders.push_back(entry.path().filename().string());
        // The sort goes by character code, which puts the capital F before the underscore and the
        // underscore before the small c, as the expected list has them.
        std::sort(folders.begin(), folders.end());
        // Five plays leave three folders, since the repeated games return to the ones they had.
        EXPECT_EQ((std::vector<std::string>{"First", "_.._x__y_z", "com.example.second"}), folders);
        EXPECT_FALSE(fs::exists(temp.Path() + "/x"));
    }
}

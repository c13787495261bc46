// Mouse messages in the player: a level built by the data builder, played headless with a
// finger through the shell's touch events, whose objects log each mouse message they get with
// the frame it came in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"

namespace
{
    namespace fs = std::filesystem;

    const char* const kLogger = R"(using VireoEngine;
public class MouseLogger : MonoBehaviour
{
    void Log(string message) { Debug.Log("mouse " + name + " " + Time.frameCount + " " + message); }
    void OnMouseEnter() { Log("enter"); }
    void OnMouseOver() { Log("over"); }
    void OnMouseExit() { Log("exit"); }
    void OnMouseDown() { Log("down"); }
    void OnMouseDrag() { Log("drag"); }
    void OnMouseUp() { Log("up"); }
    void OnMouseUpAsButton() { Log("button"); }
}
)";

    const char* const kQuitter = R"(using VireoEngine;
public class Quitter : MonoBehaviour
{
    public int frames = 16;
    void Start()
    {
        Camera camera = Camera.main;
        Debug.Log("camera " + camera.name + " " + Camera.allCameras.Length + " " + camera.pixelRect);
    }
    void Update() { if (Time.frameCount >= frames) Application.Quit(); }
}
)";

    // From its eighth frame on, a GUI button covering the whole screen.
    const char* const kCover = R"(using VireoEngine;
public class Cover : MonoBehaviour
{
    int frame;
    void Update() { ++frame; }
    void OnGUI()
    {
        if (frame >= 8 && GUI.Button(new Rect(0, 0, Screen.width, Screen.height), "Cover"))
            Debug.Log("cover pressed");
    }
}
)";

    // A box in the middle of the camera's view, and a box on layer 2 ("Ignore Raycast") in
    // front of it that the ray must pass through.
    std::map<std::string, std::string> Project()
    {
        return {
            {"project.json", R"({"name": "Mouse", "levels": ["Scenes/Only.scene"]})"},
            {"Scenes/Only.scene", R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "components": [
    {"class": "Transform", "m_LocalPosition": [0, 0, -10]},
    {"class": "Camera", "m_ClearFlags": 2, "far clip plane": 100},
    {"script": "Quitter"}
  ]},
  {"name": "Box", "components": [
    {"class": "Transform", "m_LocalPosition": [0, 0, 0]},
    {"class": "BoxCollider", "m_Size": [2, 2, 2]},
    {"script": "MouseLogger"}
  ]},
  {"name": "Cover", "components": [{"script": "Cover"}]},
  {"name": "Screen", "layer": 2, "components": [
    {"class": "Transform", "m_LocalPosition": [0, 0, -5]},
    {"class": "BoxCollider", "m_Size": [4, 4, 0.2]},
    {"script": "MouseLogger"}
  ]}
]})"},
            {"Scripts/MouseLogger.cs", kLogger},
            {"Scripts/Quitter.cs", kQuitter},
            {"Scripts/Cover.cs", kCover},
        };
    }

    // Sets its camera's event mask, which the level file does not carry.
    const char* const kMasks = R"(using VireoEngine;
public class Masks : MonoBehaviour
{
    public int events = -1;
    void Awake() { GetComponent<Camera>().eventMask = events; }
}
)";

    // A camera line of a level: name, depth, clear flags and its masks.
    std::string CameraObject(const std::string& name, int depth, int clearFlags, unsigned culling, int events,
                             const std::string& more = "")
    {
        return "  {\"name\": \"" + name + "\"" + (depth == 0 ? ", \"tag\": \"MainCamera\"" : "") +
               ", \"components\": [\n    {\"class\": \"Transform\", \"m_LocalPosition\": [0, 0, -10]},\n"
               "    {\"class\": \"Camera\", \"m_ClearFlags\": " + std::to_string(clearFlags) +
               ", \"m_Depth\": " + std::to_string(depth) + ", \"far clip plane\": 100, \"m_CullingMask\": {\"m_Bits\": " + std::to_string(culling) + "}},\n" + more +
               "    {\"script\": \"Masks\", \"events\": " + std::to_string(events) + "}\n  ]},\n";
    }

    // The box in the middle, seen by a first camera; further cameras drawn after it.
    std::map<std::string, std::string> CameraProject(const std::string& cameras, const std::string& objects = "")
    {
        return {
            {"project.json", R"({"name": "Mouse", "levels": ["Scenes/Only.scene"]})"},
            {"Scenes/Only.scene", "{\"objects\": [\n" + CameraObject("Camera", 0, 2, ~(1u << 9), -1, "    {\"script\": \"Quitter\"},\n") +
                                      cameras + objects +
                                      R"(  {"name": "Box", "components": [
    {"class": "Transform", "m_LocalPosition": [0, 0, 0]},
    {"class": "BoxCollider", "m_Size": [2, 2, 2]},
    {"script": "MouseLogger"}
  ]}
]})"},
            {"Scripts/MouseLogger.cs", kLogger},
            {"Scripts/Quitter.cs", kQuitter},
            {"Scripts/Masks.cs", kMasks},
        };
    }

    class MouseEventsRun : public ::testing::Test
    {
    protected:
        void SetUp() override { Build(Project()); }

        // Writes the project's files and builds its bundle, replacing an earlier one.
        void Build(const std::map<std::string, std::string>& files)
        {
            const std::string project = m_Folder.Path() + "/Mouse";
            fs::remove_all(project);
            for (const auto& file : files)
            {
                const fs::path path = fs::path(project) / file.first;
                fs::create_directories(path.parent_path());
                std::ofstream(path, std::ios::binary) << file.second;
            }
            m_Bundle = fs::path(m_Folder.Path()) / "bundle";
            fs::remove_all(m_Bundle);
            fs::create_directories(m_Bundle);
            const std::string log = m_Folder.Path() + "/builder.txt";
            ASSERT_EQ(0, RunProgram({VIREO_DATA_BUILDER, "project", project, (m_Bundle / "Data").string()}, {}, log)) << ReadFile(log);
        }

        // The mouse messages of the run, "Object frame message" a line, in order.
        std::vector<std::string> Play(const std::vector<std::string>& options)
        {
            const std::string home = m_Folder.Path() + "/home";
            fs::create_directories(home);
            std::vector<std::string> arguments = {VIREO_HEADLESS_PLAYER, "run", m_Bundle.string(), "--frames", "18"};
            arguments.insert(arguments.end(), options.begin(), options.end());
            const std::string out = m_Folder.Path() + "/out.txt";
            const int status = RunProgram(arguments, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                                      {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()}},
                                          out);
            m_Output = ReadFile(out);
            EXPECT_EQ(0, status) << m_Output;
            EXPECT_NE(std::string::npos, m_Output.find("camera Camera ")) << m_Output;
            std::vector<std::string> messages;
            std::istringstream lines(m_Output);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("mouse ", 0) == 0)
                    messages.push_back(line.substr(6));
            return messages;
        }

        // The messages of the frames from first on.
        static std::vector<std::string> From(const std::vector<std::string>& messages, int first)
        {
            std::vector<std::string> kept;
            for (const std::string& m : messages)
            {
                std::istringstream fields(m);
                std::string name;
                int frame = 0;
                fields >> name >> frame;
                if (frame >= first)
                    kept.push_back(m);
            }
            return kept;
        }

        static std::string Joined(const std::vector<std::string>& messages)
        {
            std::string text;
            for (const std::string& m : messages)
                text += m + "\n";
            return text;
        }

        ScopedTestFolder m_Folder;
        fs::path m_Bundle;
        std::string m_Output;
    };
}

// Press and release on the box: down as the finger lands, then in the release frame
// up-as-button, up and over, in that order. The box on layer 2 in front gets nothing.
TEST_F(MouseEventsRun, ATapOnABoxSendsDownThenButtonUpAndOver)
{
    const std::vector<std::string> messages = Play({"--tap-at", "5", "160", "240"});
    EXPECT_NE(std::string::npos, m_Output.find("camera Camera 1 (x:0.00, y:0.00, width:")) << m_Output;
    ASSERT_FALSE(messages.empty()) << m_Output;
    for (const std::string& m : messages)
        EXPECT_EQ(0u, m.rfind("Box ", 0)) << "only the box is hit: " << m;
    // Frame numbers count from the first played frame; find the press.
    int down = -1;
    for (const std::string& m : messages)
        if (m.find(" down") != std::string::npos && std::sscanf(m.c_str(), "Box %d", &down) == 1)
            break;
    ASSERT_GE(down, 0) << Joined(messages);
    const std::string d = std::to_string(down), r = std::to_string(down + 1);
    const std::vector<std::string> expected = {"Box " + d + " down", "Box " + d + " enter", "Box " + d + " over",
                                               "Box " + r + " button", "Box " + r + " up", "Box " + r + " over"};
    const std::vector<std::string> tail = From(messages, down);
    ASSERT_GE(tail.size(), expected.size()) << Joined(messages);
    EXPECT_EQ(expected, std::vector<std::string>(tail.begin(), tail.begin() + 6)) << Joined(messages);
    // The emulated mouse stays where the finger left: the box keeps getting over.
    for (size_t i = 6; i < tail.size(); ++i)
        EXPECT_NE(std::string::npos, tail[i].find(" over")) << Joined(messages);
}

// Press on the box, drag off it and release elsewhere: drag every held frame, exit when the
// finger leaves, and on release up without up-as-button.
TEST_F(MouseEventsRun, DraggingOffTheBoxSendsDragExitAndUpWithoutButton)
{
    const std::vector<std::string> messages =
        Play({"--tap-at", "4", "160", "240", "--move-at", "6", "20", "20", "--release-at", "8"});
    int down = -1;
    for (const std::string& m : messages)
        if (m.find(" down") != std::string::npos && std::sscanf(m.c_str(), "Box %d", &down) == 1)
            break;
    ASSERT_GE(down, 0) << Joined(messages);
    auto at = [&](int offset, const char* message) { return "Box " + std::to_string(down + offset) + " " + message; };
    const std::vector<std::string> expected = {at(0, "down"), at(0, "enter"), at(0, "over"),
                                               at(1, "drag"), at(1, "over"),
                                               at(2, "drag"), at(2, "exit"),
                                               at(3, "drag"),
                                               at(4, "up")};
    EXPECT_EQ(expected, From(messages, down)) << m_Output;
}

// A first tap leaves the mouse over the box; a second one lands on a GUI button drawn over it,
// which uses the press: the box is left (exit), not pressed, and gets it back once the GUI no
// longer holds the mouse.
TEST_F(MouseEventsRun, AGUIButtonThatUsesTheTapTakesTheMouseOffTheBox)
{
    const std::vector<std::string> messages = Play({"--tap-at", "2", "160", "240", "--tap-again-at", "11"});
    int down = -1;
    for (const std::string& m : messages)
        if (m.find(" down") != std::string::npos && std::sscanf(m.c_str(), "Box %d", &down) == 1)
            break;
    ASSERT_GE(down, 0) << Joined(messages);
    const int second = down + 9;
    EXPECT_NE(std::string::npos, m_Output.find("cover pressed")) << m_Output;
    const std::vector<std::string> tail = From(messages, second);
    ASSERT_FALSE(tail.empty()) << Joined(messages);
    EXPECT_EQ("Box " + std::to_string(second) + " exit", tail[0]) << Joined(messages);
    for (const std::string& m : tail)
        EXPECT_TRUE(m.find(" down") == std::string::npos && m.find(" up") == std::string::npos &&
                    m.find(" button") == std::string::npos)
            << m << "\n" << Joined(messages);
}

// A later camera that hits nothing keeps the box an earlier camera found when it only clears
// depth (or nothing); one that clears to the skybox or a colour takes it away.
TEST_F(MouseEventsRun, ACameraThatHitsNothingKeepsOrClearsTheHitByItsClearFlags)
{
    struct Case
    {
        const char* name;
        std::string cameras;
        bool boxPressed;
    };
    const Case cases[] = {
        {"depth only", CameraObject("Over", 1, 3, 1 << 8, -1), true},
        {"nothing", CameraObject("Over", 1, 4, 1 << 8, -1), true},
        {"solid colour", CameraObject("Over", 1, 2, 1 << 8, -1), false},
        {"depth only, then skybox", CameraObject("Over", 1, 3, 1 << 8, -1) + CameraObject("Last", 2, 1, 1 << 8, -1), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Build(CameraProject(c.cameras)));
        const std::string all = Joined(Play({"--tap-at", "4", "160", "240"}));
        EXPECT_EQ(c.boxPressed, all.find(" down\n") != std::string::npos) << all;
    }
}

// A camera with event mask 0 still hit-tests its GUI layer, so the element under the finger is
// pressed through the GUI slot, but casts no scene ray: the box only it sees gets nothing, and
// its clear flags do not take away the box the first camera found.
TEST_F(MouseEventsRun, ACameraWithEventMaskZeroHitsItsGUILayerButNoSceneObject)
{
    const std::string guiCamera = CameraObject("Gui", 1, 1, ~0u, 0, "    {\"class\": \"GUILayer\"},\n");
    const std::string objects = R"(  {"name": "Badge", "components": [
    {"class": "Transform", "m_LocalPosition": [0.5, 0.5, 0], "m_LocalScale": [0.3, 0.3, 1]},
    {"class": "GUITexture"},
    {"script": "MouseLogger"}
  ]},
  {"name": "Hidden", "layer": 9, "components": [
    {"class": "Transform", "m_LocalPosition": [0, 0, -3]},
    {"class": "BoxCollider", "m_Size": [2, 2, 0.2]},
    {"script": "MouseLogger"}
  ]},
)";
    ASSERT_NO_FATAL_FAILURE(Build(CameraProject(guiCamera, objects)));
    const std::vector<std::string> messages = Play({"--tap-at", "4", "160", "240"});
    const std::string all = Joined(messages);
    int badge = -1, box = -1;
    for (const std::string& m : messages)
    {
        if (m.find(" down") == std::string::npos)
            continue;
        std::sscanf(m.c_str(), "Badge %d", &badge);
        std::sscanf(m.c_str(), "Box %d", &box);
    }
    ASSERT_GE(badge, 0) << all;
    EXPECT_EQ(badge, box) << "both slots are pressed in the same frame\n" << all;
    EXPECT_EQ(std::string::npos, all.find("Hidden")) << all;
    // Slot 0 (the GUI element) is complete before slot 1 (the scene object) starts.
    EXPECT_LT(all.find("Badge " + std::to_string(badge) + " over"), all.find("Box " + std::to_string(box) + " down")) << all;
}

// The box pressed and held is destroyed while the finger stays on it: nothing is sent to it
// afterwards, the release finds no target, and nothing is reported as failing.
TEST_F(MouseEventsRun, ABoxDestroyedWhileHeldGetsNothingFurther)
{
    std::map<std::string, std::string> files = Project();
    const std::string kDestroyer = R"(using VireoEngine;
public class Destroyer : MonoBehaviour
{
    void OnMouseDrag()
    {
        Debug.Log("mouse " + name + " " + Time.frameCount + " destroyed");
        Destroy(gameObject);
    }
}
)";
    files["Scripts/Destroyer.cs"] = kDestroyer;
    const std::string box = R"({"script": "MouseLogger"}
  ]},
  {"name": "Cover")";
    const size_t at = files["Scenes/Only.scene"].find(box);
    ASSERT_NE(std::string::npos, at);
    files["Scenes/Only.scene"].insert(at + std::string(R"({"script": "MouseLogger"})").size(), R"(,
    {"script": "Destroyer"})");
    ASSERT_NO_FATAL_FAILURE(Build(files));
    const std::vector<std::string> messages = Play({"--tap-at", "4", "160", "240", "--release-at", "9"});
    const std::string all = Joined(messages);
    int destroyed = -1;
    for (const std::string& m : messages)
    {
        int frame = -1;
        if (m.find(" destroyed") != std::string::npos && std::sscanf(m.c_str(), "Box %d", &frame) == 1)
        {
            destroyed = frame;
            break;
        }
    }
    ASSERT_GE(destroyed, 0) << m_Output;
    for (const std::string& m : From(messages, destroyed + 1))
        ADD_FAILURE() << "sent after the box went: " << m << "\n" << all;
    EXPECT_EQ(std::string::npos, m_Output.find("Exception")) << m_Output;
}

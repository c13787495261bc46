// GUI windows and the user-authorization dialog in the real player, on Data the data builder
// wrote from a project. A level script declares a window at (200, 20, 160, 100) that drags by
// any point; dragging it keeps it at its new place. From frame 6 the script asks for user
// authorization 4: its OnGUI is silent while the built-in dialog is shown, until a tap on the
// dialog's allow button completes the request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"

namespace
{
    namespace fs = std::filesystem;

    // Update runs before OnGUI in a frame, so the request made when frame is 6 already silences
    // that frame's OnGUI. The rectangle GUI.Window returns must go back into the window field, or
    // a drag would be lost at the next pass. Logging only in Repaint keeps the other events of a
    // frame out of the log, and answered limits the result to one line though isDone stays true.
    const char* const kGate = R"(using VireoEngine;

public class Gate : MonoBehaviour
{
    Rect window = new Rect(200, 20, 160, 100);
    AsyncOperation request;
    bool answered;
    int frame;

    void OnGUI()
    {
        window = GUI.Window(1, window, Contents, "Panel");
        if (Event.current.type == EventType.Repaint)
            Debug.Log("scene gui at frame " + Time.frameCount + " window " + window.x + " " + window.y);
    }

    void Contents(int id)
    {
        GUI.DragWindow();
    }

    void Update()
    {
        ++frame;
        if (frame == 6)
        {
            request = Application.RequestUserAuthorization((UserAuthorization)4);
            Debug.Log("requested at frame " + Time.frameCount);
        }
        if (request != null && request.isDone && !answered)
        {
            answered = true;
            Debug.Log("answered at frame " + Time.frameCount + " authorized " +
                      Application.HasUserAuthorization((UserAuthorization)4));
        }
        if (frame >= 14)
            Application.Quit();
    }
}
)";

    // Both tests play one bundle, built once for the suite; each play is a separate run of the
    // player with its own home folder and log, told apart by the name given to Play.
    class ImmediateGUIWindowRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const std::string project = s_Folder->Path() + "/Gate";
            // The scene's "script" entry must name the class that kGate declares.
            const std::map<std::string, std::string> files = {
                {"project.json", R"({"name": "Gate", "levels": ["Scenes/Only.scene"]})"},
                {"Scenes/Only.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0.0, 0.0, 0.25, 1.0]}]},
  {"name": "Gate", "components": [{"script": "Gate"}]}
]})"},
                {"Scripts/Gate.cs", kGate},
            };
            vireo_test::WriteProjectFiles(project, files);
            s_Bundle = (fs::path(s_Folder->Path()) / "bundle").string();
            fs::create_directories(s_Bundle);
            // The status is only kept here; SetUp checks it, so a failed build fails each test and
            // shows the builder's output.
            s_BuildStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, s_Bundle,
                                                           s_Folder->Path() + "/builder.txt", s_BuildOutput);
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        // A fatal failure here makes GoogleTest skip the test's body, so nothing is played from a
        // bundle that was not built.
        void SetUp() override { ASSERT_EQ(0, s_BuildStatus) << s_BuildOutput; }

        // Plays the bundle for 16 frames with the given touch options; answers the log.
        std::string Play(const std::string& name, const std::vector<std::string>& touches)
        {
            std::string output;
            // The script quits at its frame 14, within the 16 frames allowed.
            const int status =
                vireo_test::RunHeadlessBundle(VIREO_HEADLESS_PLAYER, s_Bundle, 16, touches, s_Folder->Path() + "/home-" + name,
                                              s_Folder->Path() + "/" + name + ".txt", output);
            // The ASSERT macros need a function returning void, so these checks are non-fatal and
            // the caller still gets the log.
            EXPECT_EQ(0, status) << output;
            EXPECT_EQ(std::string::npos, output.find("Exception")) << output;
            return output;
        }

        // Static because GoogleTest makes a new fixture object for each test.
        static ScopedTestFolder* s_Folder;
        static std::string s_Bundle, s_BuildOutput;
        static int s_BuildStatus;
    };

    ScopedTestFolder* ImmediateGUIWindowRun::s_Folder = nullptr;
    std::string ImmediateGUIWindowRun::s_Bundle, ImmediateGUIWindowRun::s_BuildOutput;
    // Not zero, so SetUp fails unless a build has really succeeded.
    int ImmediateGUIWindowRun::s_BuildStatus = -1;

    // View points are half the GUI's pixels.
    TEST_F(ImmediateGUIWindowRun, ADraggedWindowStaysWhereItWasDragged)
    {
        // The press at (110, 20) is GUI (220, 40), inside the window; the move to (130, 40) is GUI
        // (260, 80). The window shifts by (40, 40), from (200, 20) to (240, 60).
        const std::string output =
            Play("drag", {"--tap-at", "2", "110", "20", "--move-at", "3", "130", "40", "--release-at", "4"});
        EXPECT_NE(std::string::npos, output.find("scene gui at frame 1 window 200 20")) << output;
        // The move given for frame 3 shows at Time.frameCount 4, which runs one ahead of the
        // option's frame.
        EXPECT_NE(std::string::npos, output.find("scene gui at frame 4 window 240 60")) << output;
        // The release falls in this frame and must leave the window in place.
        EXPECT_NE(std::string::npos, output.find("scene gui at frame 5 window 240 60")) << output;
    }

    // The tap at (25, 50) is GUI (50, 100), inside the button and left of the script's window,
    // which starts at x 200.
    TEST_F(ImmediateGUIWindowRun, WhileAuthorizationIsAskedTheSceneIsSilentUntilAllowIsTapped)
    {
        // The dialog's allow button lies at GUI (20, 90, 130, 30).
        const std::string output = Play("allow", {"--tap-at", "10", "25", "50"});
        EXPECT_NE(std::string::npos, output.find("requested at frame 6")) << output;
        EXPECT_NE(std::string::npos, output.find("scene gui at frame 5 ")) << output;
        // The tap option's frame 10 is Time.frameCount 11, so these frames all precede the answer.
        for (int frame = 6; frame <= 9; ++frame)
            EXPECT_EQ(std::string::npos, output.find("scene gui at frame " + std::to_string(frame) + " ")) << frame << output;
        EXPECT_NE(std::string::npos, output.find("authorized True")) << output;
        EXPECT_NE(std::string::npos, output.find("scene gui at frame 12 ")) << output;
    }
}

// The user-authorization dialog in the real player, in a project whose scripts have no OnGUI:
// a request for kind 4 makes a hidden game object with an empty name holding a Transform and
// the UserAuthorizationDialog, whose GUI is the only one then; a tap on its allow button answers
// the request and the object goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"

namespace
{
    namespace fs = std::filesystem;

    // Each frame from the request on, logs every game object holding the dialog: its name and
    // its components' classes.
    const char* const kAsker = R"(using VireoEngine;

public class Asker : MonoBehaviour
{
    AsyncOperation request;
    int frame;

    void Update()
    {
        ++frame;
        if (frame == 2)
            request = Application.RequestUserAuthorization((UserAuthorization)4);
        if (frame < 2)
            return;
        string dialogs = "";
        foreach (Object o in Resources.FindObjectsOfTypeAll(typeof(GameObject)))
        {
            Component[] parts = ((GameObject)o).GetComponents(typeof(Component));
            string classes = "";
            bool dialog = false;
            foreach (Component c in parts)
            {
                classes += " " + c.GetType().Name;
                dialog = dialog || c.GetType().Name == "UserAuthorizationDialog";
            }
            if (dialog)
                dialogs += "[" + o.name + ":" + classes + "]";
        }
        Debug.Log("frame " + frame + " dialogs " + dialogs + " done " + request.isDone + " authorized " +
                  Application.HasUserAuthorization((UserAuthorization)4));
        if (frame >= 12)
            Application.Quit();
    }
}
)";

    class UserAuthorizationRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const std::string project = s_Folder->Path() + "/Asker";
            const std::map<std::string, std::string> files = {
                {"project.json", R"({"name": "Asker", "levels": ["Scenes/Only.scene"]})"},
                {"Scenes/Only.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0.0, 0.0, 0.25, 1.0]}]},
  {"name": "Asker", "components": [{"script": "Asker"}]}
]})"},
                {"Scripts/Asker.cs", kAsker},
            };
            vireo_test::WriteProjectFiles(project, files);
            s_Bundle = (fs::path(s_Folder->Path()) / "bundle").string();
            fs::create_directories(s_Bundle);
            s_BuildStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, s_Bundle,
                                                           s_Folder->Path() + "/builder.txt", s_BuildOutput);
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        void SetUp() override { ASSERT_EQ(0, s_BuildStatus) << s_BuildOutput; }

        static ScopedTestFolder* s_Folder;
        static std::string s_Bundle, s_BuildOutput;
        static int s_BuildStatus;
    };

    ScopedTestFolder* UserAuthorizationRun::s_Folder = nullptr;
    std::string UserAuthorizationRun::s_Bundle, UserAuthorizationRun::s_BuildOutput;
    int UserAuthorizationRun::s_BuildStatus = -1;

    TEST_F(UserAuthorizationRun, TheRequestsDialogIsAnUnnamedObjectWithATransformAndTheDialogUntilAllowIsTapped)
    {
        // The dialog's allow button lies at GUI (20, 90, 130, 30); view points are half the GUI's pixels.
        std::string output;
        const int status = vireo_test::RunHeadlessBundle(VIREO_HEADLESS_PLAYER, s_Bundle, 14, {"--tap-at", "6", "25", "50"},
                                                         s_Folder->Path() + "/home", s_Folder->Path() + "/run.txt", output);
        ASSERT_EQ(0, status) << output;
        EXPECT_EQ(std::string::npos, output.find("Exception")) << output;
        // Made by the GUI pass of the request's frame, so the next frame sees it.
        EXPECT_NE(std::string::npos, output.find("frame 2 dialogs  done False authorized False")) << output;
        for (int frame = 3; frame <= 5; ++frame)
            EXPECT_NE(std::string::npos,
                      output.find("frame " + std::to_string(frame) +
                                  " dialogs [: Transform UserAuthorizationDialog] done False authorized False"))
                << frame << output;
        EXPECT_NE(std::string::npos, output.find("frame 12 dialogs  done True authorized True")) << output;
    }
}

// The tween library's link panel in the headless test shell, on Data the data builder wrote
// from a project that lists the library: a tap on its button asks to open the panel's web
// address, which the headless run records in its log and never hands to a browser (an opener
// placed first on PATH would leave a file behind); a tap on the caption beside it asks nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"

namespace
{
    namespace fs = std::filesystem;

    const char* const kAddress = "https://example.org/tween-engine";
    // View points of the headless screen (640x960 pixels at scale 2): the panel's row lies
    // at about 13 to 25, its caption up to 85 and the button from there to about 205.
    const int kLinkX = 150, kLinkY = 19;
    const int kCaptionX = 40, kCaptionY = 19;

    size_t CountOf(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    class TweenLinkRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const std::string project = s_Folder->Path() + "/Links";
            vireo_test::WriteProjectFiles(project, {
                {"project.json", R"({"name": "Links", "levels": ["Scenes/Links.scene"], "libraries": ["VireoTween.dll"]})"},
                {"Scenes/Links.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0.0, 0.0, 0.25, 1.0]}]},
  {"name": "Links", "components": [{"script": "LinkPanelDemo"}]}
]})"},
            });
            s_Bundle = (fs::path(s_Folder->Path()) / "bundle").string();
            fs::create_directories(s_Bundle);
            s_BuildStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, s_Bundle,
                                                           s_Folder->Path() + "/builder.txt", s_BuildOutput);
            // A desktop opener that would leave the address it got in a file.
            s_Bin = s_Folder->Path() + "/bin";
            fs::create_directories(s_Bin);
            const std::string opener = s_Bin + "/xdg-open";
            std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n";
            chmod(opener.c_str(), 0700);
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        void SetUp() override { ASSERT_EQ(0, s_BuildStatus) << s_BuildOutput; }

        // Plays the bundle for 8 frames with a tap at frame 3 on (x, y); answers the log.
        std::string Play(const std::string& name, int x, int y)
        {
            const std::string home = s_Folder->Path() + "/home-" + name;
            fs::create_directories(home);
            const std::string path = s_Bin + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
            const std::string out = s_Folder->Path() + "/" + name + ".txt";
            const int status = RunProgram({VIREO_HEADLESS_PLAYER, "run", s_Bundle, "--frames", "8",
                                           "--tap-at", "3", std::to_string(x), std::to_string(y)},
                                          {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                           {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                           {"PATH", path.c_str()}},
                                          out);
            const std::string output = ReadFile(out);
            EXPECT_EQ(0, status) << output;
            return output;
        }

        static ScopedTestFolder* s_Folder;
        static std::string s_Bundle, s_BuildOutput, s_Bin;
        static int s_BuildStatus;
    };

    ScopedTestFolder* TweenLinkRun::s_Folder = nullptr;
    std::string TweenLinkRun::s_Bundle, TweenLinkRun::s_BuildOutput, TweenLinkRun::s_Bin;
    int TweenLinkRun::s_BuildStatus = -1;

    TEST_F(TweenLinkRun, ATapOnTheLinkRecordsItsAddressAndStartsNoBrowser)
    {
        const std::string output = Play("link", kLinkX, kLinkY);
        EXPECT_EQ(1u, CountOf(output, std::string("OpenURL: ") + kAddress)) << output;
        EXPECT_EQ(1u, CountOf(output, std::string("OpenURL recorded headless, no browser started: ") + kAddress)) << output;
        EXPECT_EQ(std::string::npos, output.find("Exception")) << output;
        EXPECT_FALSE(fs::exists(s_Bin + "/opened.txt")) << "an opener was started";
    }

    TEST_F(TweenLinkRun, ATapOnTheCaptionBesideItOpensNothing)
    {
        const std::string output = Play("caption", kCaptionX, kCaptionY);
        EXPECT_EQ(0u, CountOf(output, "OpenURL")) << output;
        EXPECT_EQ(std::string::npos, output.find("Exception")) << output;
    }
}

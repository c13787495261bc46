// The script-API level (ScriptAPILevel.h) played by the real player program, headless: the
// director script's "api ..." lines show what the animation, physics, navigation, audio and
// particle calls answered in the running game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Tools/ScriptAPI/ScriptAPILevel.h"

namespace
{
    namespace fs = std::filesystem;

    // The level is written and played once for the whole suite. The tests only read the captured
    // output, so they can run in any order or alone.
    class ScriptAPIRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const fs::path bundle = fs::path(s_Folder->Path()) / "bundle";
            const fs::path managed = bundle / "Data" / "Managed";
            std::error_code error;
            fs::create_directories(managed, error);
            const std::string program = (bundle / "Vireo").string();
            // A hard link avoids copying the program but can't cross file systems, hence the copy
            // as a fallback. The player gets no arguments, so it is placed beside the Data folder
            // it has to play.
            fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
            if (error)
                fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
            for (const char* assembly : {"VireoEngine.dll", "VireoScriptAPI.dll", "VireoSerialization.dll", "VireoUtility.dll"})
                fs::copy_file(fs::path(VIREO_MANAGED_FOLDER) / assembly, managed / assembly, error);
            const std::string home = (fs::path(s_Folder->Path()) / "home").string();
            fs::create_directories(home, error);
            // The home and XDG variables lead into the test folder, which keeps the programs off
            // the user's own settings and saves. The string home stays alive through both starts
            // because the entries point into it.
            const EnvironmentChanges changes = {{"HOME", home.c_str()},           {"XDG_DATA_HOME", home.c_str()},
                                                {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                                {"SDL_VIDEODRIVER", nullptr},      {"WAYLAND_DISPLAY", nullptr},
                                                {"DISPLAY", nullptr}};
            const std::string log = s_Folder->Path() + "/writer.txt";
            s_WriterStatus = WaitForProgram(StartProgram({VIREO_SCRIPT_API_WRITER, (bundle / "Data").string()}, changes, log));
            s_WriterOutput = ReadFile(log);
            // Without a level there is nothing to play. s_Status keeps its -1, and SetUp stops
            // each test with the writer's output.
            if (s_WriterStatus != 0)
                return;
            const std::string out = s_Folder->Path() + "/player.txt";
            s_Status = WaitForProgram(StartProgram({program}, changes, out));
            s_Output = ReadFile(out);
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        void SetUp() override
        {
            // A fatal failure in SetUp keeps the test body from running, so the tests can take a
            // finished run for granted.
            ASSERT_EQ(0, s_WriterStatus) << s_WriterOutput;
            ASSERT_EQ(0, s_Status) << s_Output;
        }

        // The rest of the first line that starts with "api " + prefix.
        static std::string Line(const std::string& prefix)
        {
            // The result starts right after the prefix, so a prefix without a trailing space
            // leaves one at the front of the answer, and the expected strings below begin with it.
            const std::string key = "api " + prefix;
            for (size_t at = s_Output.find(key); at != std::string::npos; at = s_Output.find(key, at + 1))
                if (at == 0 || s_Output[at - 1] == '\n')
                {
                    const size_t start = at + key.size();
                    // On a last line without a newline, find returns npos and the huge count is
                    // cut to the end of the text.
                    return s_Output.substr(start, s_Output.find('\n', start) - start);
                }
            // This matches none of the expected strings, and sscanf reads no number from it, so a
            // line that was never logged fails its test.
            return "(no line)";
        }

        static ScopedTestFolder* s_Folder;
        static int s_WriterStatus, s_Status;
        static std::string s_WriterOutput, s_Output;
    };

    ScopedTestFolder* ScriptAPIRun::s_Folder = nullptr;
    // Starting at -1 keeps a program that was never run from passing as a success.
    int ScriptAPIRun::s_WriterStatus = -1, ScriptAPIRun::s_Status = -1;
    std::string ScriptAPIRun::s_WriterOutput, ScriptAPIRun::s_Output;

    TEST_F(ScriptAPIRun, AScriptMadeClipMovesItsObjectAlongTheCurve)
    {
        EXPECT_EQ(" True states 1 playing True", Line("animation")) << s_Output;
        float time = -1, x = -2, normalized = -3;
        ASSERT_EQ(3, std::sscanf(Line("slide time").c_str(), " %f x %f normalized %f", &time, &x, &normalized)) << s_Output;
        EXPECT_GT(time, 0.0f);
        EXPECT_NEAR(time, x, 1e-4f) << "the curve is x = t";
        // The clip is 100 seconds long, so a time of 0.5 has to give a normalized 0.005.
        EXPECT_NEAR(time / 100.0f, normalized, 1e-6f);
    }

    TEST_F(ScriptAPIRun, RaysFromTheCameraHitTheBoxUnlessItsLayerIsMaskedOut)
    {
        // The ray stops at the unit box's near face, half a unit before its centre: 0 - (-10) -
        // 0.5 = 9.5, which %g prints as "9.5".
        const float distance = kScriptAPIBoxPosition[2] - kScriptAPICameraPosition[2] - 0.5f;
        char expected[64];
        std::snprintf(expected, sizeof(expected), "True Box %g all 1", distance);
        // The trailing space is part of the prefix here, so the answer has none in front. "api ray
        // masked" starts with the same prefix, so the plain ray's line must be logged first.
        EXPECT_EQ(expected, Line("ray ")) << s_Output;
        EXPECT_EQ(" False True all 0", Line("ray masked")) << s_Output;
    }

    TEST_F(ScriptAPIRun, PathsCrossTheLevelsNavigationMesh)
    {
        EXPECT_EQ(" True", Line("path through the door")) << s_Output;
        EXPECT_EQ(" False", Line("path off the mesh")) << s_Output;
        EXPECT_EQ(" False", Line("path masked")) << s_Output;
    }

    TEST_F(ScriptAPIRun, AnAgentGivenACalculatedPathWalksThroughTheDoorToItsEnd)
    {
        char expected[64];
        std::snprintf(expected, sizeof(expected), " True True hasPath True destination %g %g", kScriptAPIWalkerTarget[0],
                      kScriptAPIWalkerTarget[2]);
        EXPECT_EQ(expected, Line("walker set")) << s_Output;
        // Start and target both have z = 12.5, and the door's cell spans z 14 to 15. A straight
        // walk would leave farthest near 12.5, so a value above 14 shows the detour.
        float x = 0, z = 0, farthest = 0, seconds = 0;
        ASSERT_EQ(4, std::sscanf(Line("walker arrived").c_str(), " %f %f farthest z %f after %f", &x, &z, &farthest, &seconds))
            << s_Output;
        EXPECT_NEAR(kScriptAPIWalkerTarget[0], x, 0.2f);
        EXPECT_NEAR(kScriptAPIWalkerTarget[2], z, 0.2f);
        // The wall stands between start and end: the agent went round by the door's cell.
        EXPECT_GT(farthest, float(kScriptAPINavDoorZ)) << s_Output;
        EXPECT_GT(seconds, 0.0f);
    }

    // The save system's packer on the walking agent: unpacking leaves the changed agent as it is
    // until the dispatcher runs the restore a tenth of a second of game time later, which brings
    // back the stored speed and a path to the stored destination over the level's mesh.
    TEST_F(ScriptAPIRun, AnUnpackedAgentGetsItsPackedSpeedAndDestinationBackATenthOfASecondLater)
    {
        // 3.5 is the packed speed; 1.25 and the destination 6.5, 8.5 are the changed values, still
        // in force right after unpacking.
        EXPECT_EQ(" 3.5 turned True speed 1.25 destination 6.5 8.5", Line("walker packed speed")) << s_Output;
        float after = -1, speed = 0, x = 0, z = 0;
        // Seven characters and the terminator fill the buffer exactly, so the width in %7s must
        // change with its size.
        char hasPath[8] = {};
        ASSERT_EQ(5, std::sscanf(Line("walker restored after").c_str(), " %f speed %f hasPath %7s destination %f %f", &after, &speed,
                                 hasPath, &x, &z))
            << s_Output;
        // The small slack allows for rounding in summed frame times: 0.09995 still counts as a
        // tenth.
        EXPECT_GE(after, 0.1f - 1e-4f);
        EXPECT_LT(after, 1.0f) << "restored on the frames after its due time, not at the five-second limit";
        EXPECT_FLOAT_EQ(3.5f, speed);
        EXPECT_STREQ("True", hasPath);
        EXPECT_NEAR(kScriptAPIWalkerTarget[0], x, 1e-3f);
        EXPECT_NEAR(kScriptAPIWalkerTarget[2], z, 1e-3f);
    }

    TEST_F(ScriptAPIRun, AScriptClipsReaderFeedsTheSource)
    {
        // Called on the audio kit's thread, in pieces of at most 4096 floats.
        int largest = 0;
        char playing[8] = {};
        // "True" is part of the prefix, so a logged "False" finds no line and the count of 2
        // fails. A largest piece above 0 then shows that the reader was really asked for samples.
        ASSERT_EQ(2, std::sscanf(Line("reader calls True largest").c_str(), " %d playing %7s", &largest, playing)) << s_Output;
        EXPECT_GT(largest, 0);
        EXPECT_LE(largest, 4096);
        EXPECT_STREQ("True", playing);
    }

    TEST_F(ScriptAPIRun, PlayStartsTheRootAndItsChildSystems)
    {
        // Checking that nothing plays beforehand ties the later "True True" to the Play call
        // rather than to play on awake.
        EXPECT_EQ(" False False", Line("particles before")) << s_Output;
        EXPECT_EQ(" True True", Line("particles after")) << s_Output;
    }
}

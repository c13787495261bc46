// The tweening kit in the real player, headless: a project that lists the kit's library sets
// the time scale to 0 and starts a back-and-forth local-position tween in real time, the same
// tween on the game clock, and a three-loop tween with a completion callback. The positions its
// script logs after every frame follow the back-and-forth curve of the real time while the game
// clock stands still.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"

namespace
{
    namespace fs = std::filesystem;

    // The log texts here are a contract with the regular expressions below. F writes floats in
    // round-trip form with the invariant culture, so the decimal mark is a point on any machine.
    // The time scale is set to 0 before any tween exists, and start is read before the first one
    // is made, so a logged real time is never less than the tween's own. The run ends after 2.1 s
    // of real time, or after 5000 frames if that comes first.
    const char* const kScript = R"(using System.Globalization;
using TweenKit;
using VireoEngine;

public class KitMarker : MonoBehaviour
{
    float start;
    Transform held;
    int frames;

    static string F(float v) { return v.ToString("R", CultureInfo.InvariantCulture); }

    void Start()
    {
        Time.timeScale = 0f;
        held = GameObject.Find("Held").transform;
        Transform counted = GameObject.Find("Counted").transform;
        Tweens.Initialise(true, true, false);
        start = Time.realtimeSinceStartup;
        Tweens.To(transform, 0.5f, new TweenSettings().Property("localPosition", new Vector3(1f, 0f, 0f), true)
            .Loops(-1, LoopKind.BackAndForth).Mode(TimeMode.RealTime));
        // The tween's clock starts somewhere in this span.
        Debug.Log("kit tween made within " + F(Time.realtimeSinceStartup - start) + " s");
        Tweens.To(held, 0.5f, new TweenSettings().Property("localPosition", new Vector3(1f, 0f, 0f), true)
            .Loops(-1, LoopKind.BackAndForth));
        Tweens.To(counted, 0.25f, new TweenSettings().Property("localPosition", new Vector3(0f, 2f, 0f), true)
            .Loops(3, LoopKind.BackAndForth).Mode(TimeMode.RealTime)
            .OnComplete(() => Debug.Log("kit completed at " + F(Time.realtimeSinceStartup - start) + " y " + F(counted.localPosition.y))));
        Debug.Log("kit started");
    }

    // After every script's update, the kit's driver included.
    void LateUpdate()
    {
        float real = Time.realtimeSinceStartup - start;
        Debug.Log("kit frame " + (++frames) + " real " + F(real) + " x " + F(transform.localPosition.x) + " held " + F(held.localPosition.x) +
                  " scale " + F(Time.timeScale) + " game " + F(Time.time));
        if (real > 2.1f || frames > 5000)
            Application.Quit();
    }
}
)";

    // The tweens are relative, so these positions fix the expected values: x runs from 0.5 to 1.5
    // and the counted object's y from 1 to 3. A change here has to be matched in BackAndForth and
    // in the final check on y.
    const char* const kScene = R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera"}]},
  {"name": "Marker", "components": [{"class": "Transform", "m_LocalPosition": [0.5, 0, 0]}, {"script": "KitMarker"}]},
  {"name": "Held", "components": [{"class": "Transform", "m_LocalPosition": [0.5, 0, 0]}]},
  {"name": "Counted", "components": [{"class": "Transform", "m_LocalPosition": [0, 1, 0]}]}
]})";

    // The numbers of one "kit frame" line, in the order of the groups in FrameLines, which fills
    // them by position.
    struct FrameLine
    {
        double real, x, held, scale, game;
    };

    std::vector<FrameLine> FrameLines(const std::string& output)
    {
        // Searched for within a line, so text before "kit frame" does no harm. The frame number is
        // matched but not kept.
        const std::regex line(R"(kit frame \d+ real (\S+) x (\S+) held (\S+) scale (\S+) game (\S+))");
        std::vector<FrameLine> lines;
        std::istringstream stream(output);
        std::smatch m;
        for (std::string text; std::getline(stream, text);)
            if (std::regex_search(text, m, line))
                lines.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5])});
        return lines;
    }

    // Linear back and forth from 0.5 by 1 over 0.5 s a loop: out on even loops, back on odd.
    double BackAndForth(double t)
    {
        // For t = 0.7, loops is 1.4, loop 1 and along 0.4; the loop is odd, so the result is 0.5 +
        // 0.6 = 1.1.
        const double loops = t / 0.5;
        const double loop = std::floor(loops);
        const double along = loops - loop;
        return 0.5 + (std::fmod(loop, 2.0) == 0.0 ? along : 1.0 - along);
    }

    // The least and greatest value of the curve over [from, to]: its turns lie on multiples
    // of 0.5 s.
    void CurveRange(double from, double to, double& least, double& most)
    {
        // The curve is straight between turns, so its extremes over a span lie at the ends or at a
        // turn inside it.
        least = std::min(BackAndForth(from), BackAndForth(to));
        most = std::max(BackAndForth(from), BackAndForth(to));
        // From 0.4 to 0.6 both ends give 1.3, and only the turn at 0.5 brings in the peak of 1.5.
        for (double turn = std::ceil(from / 0.5) * 0.5; turn < to; turn += 0.5)
        {
            least = std::min(least, BackAndForth(turn));
            most = std::max(most, BackAndForth(turn));
        }
    }

    // Builds the project and plays it once, then holds the log for the test; SetUp vets that run
    // before a test body starts.
    class TweenKitRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const std::string project = s_Folder->Path() + "/Kit";
            vireo_test::WriteProjectFiles(project, {
                {"project.json", R"({"name": "Kit", "levels": ["Scenes/Kit.scene"], "libraries": ["VireoTweenKit.dll"]})"},
                {"Scenes/Kit.scene", kScene},
                {"Scripts/KitMarker.cs", kScript},
            });
            const std::string bundle = s_Folder->Path() + "/bundle";
            fs::create_directories(bundle);
            s_Program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, bundle);
            s_BuildStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, bundle, s_Folder->Path() + "/builder.txt", s_BuildLog);
            // Without a bundle there is nothing to play; s_PlayStatus keeps its -1, and SetUp
            // reports the build log first.
            if (s_BuildStatus != 0)
                return;
            // HOME and the XDG directories all point into the test's folder, so what the player
            // stores through them stays out of the user's own home. SDL's "dummy" audio driver
            // needs no sound device.
            const std::string home = s_Folder->Path() + "/home";
            fs::create_directories(home);
            const std::string out = s_Folder->Path() + "/player.txt";
            s_PlayStatus = RunProgram({s_Program},
                                      {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                       {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                       {"SDL_VIDEODRIVER", nullptr}, {"SDL_AUDIODRIVER", "dummy"}},
                                      out);
            // Read whatever the exit status, so that a failed play can still show its log.
            s_Output = ReadFile(out);
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        void SetUp() override
        {
            // A fatal failure in SetUp keeps the test body from running, so the body can count on
            // a finished play whose script got to the end of Start.
            ASSERT_EQ(0, s_BuildStatus) << s_BuildLog;
            ASSERT_EQ(0, s_PlayStatus) << s_Output;
            ASSERT_NE(std::string::npos, s_Output.find("kit started")) << s_Output;
            EXPECT_EQ(std::string::npos, s_Output.find("Exception")) << s_Output;
            // The match is case-sensitive, so the script's own lines, which begin with a small
            // "kit", don't trigger it.
            EXPECT_EQ(std::string::npos, s_Output.find("Tween kit:")) << s_Output;
        }

        static ScopedTestFolder* s_Folder;
        static std::string s_Program, s_BuildLog, s_Output;
        static int s_BuildStatus, s_PlayStatus;
    };

    ScopedTestFolder* TweenKitRun::s_Folder = nullptr;
    std::string TweenKitRun::s_Program, TweenKitRun::s_BuildLog, TweenKitRun::s_Output;
    int TweenKitRun::s_BuildStatus = -1;
    int TweenKitRun::s_PlayStatus = -1;

    // One run for both checks: the player plays two seconds in real time.
    TEST_F(TweenKitRun, AtTimeScaleZeroRealTimeTweensLoopAndCompleteWhileTheGameClockStandsStill)
    {
        const std::vector<FrameLine> lines = FrameLines(s_Output);
        ASSERT_GT(lines.size(), 20u) << s_Output;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(s_Output, m, std::regex(R"(kit tween made within (\S+) s)"))) << s_Output;
        // Taken out as a number now, because m is used again for the completion line. It bounds
        // how much later than start the tween's clock may have begun.
        const double made = std::stod(m[1]);
        // The script quits only past 2.1 s or at its frame cap, so a smaller value means the cap
        // cut the run short.
        EXPECT_GE(lines.back().real, 2.0) << s_Output;
        // Both starting values lie outside the curve's 0.5 to 1.5 on the failing side, so the
        // checks after the loop can't pass unless frames really reached the ends.
        double lowestAfterTheFirstTurn = 2.0, highest = 0.0;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            const FrameLine& line = lines[i];
            EXPECT_EQ(0.0, line.scale) << "frame " << i;
            // Compared with the first frame's value, not with 0, so only a change during the run
            // counts.
            EXPECT_EQ(lines.front().game, line.game) << "the game clock stands still, frame " << i;
            // Exact equality is meant: a tween on the stopped clock mustn't move the object at
            // all.
            EXPECT_EQ(0.5, line.held) << "the tween on the game clock holds, frame " << i;
            // The kit read the real clock after the last frame's log and before this one, on
            // a clock that started within the span the tween was made in.
            const double after = i == 0 ? 0.0 : std::max(0.0, lines[i - 1].real - made);
            double least = 0.0, most = 0.0;
            // With the previous frame at 0.48, made at 0.01 and this frame at 0.51, the span is
            // 0.47 to 0.51. It crosses the turn at 0.5, so x may lie between 1.44 and 1.5.
            CurveRange(after, line.real, least, most);
            EXPECT_GE(line.x, least - 1e-3) << "frame " << i << " between " << after << " and " << line.real << " s\n" << s_Output;
            EXPECT_LE(line.x, most + 1e-3) << "frame " << i << " between " << after << " and " << line.real << " s\n" << s_Output;
            highest = std::max(highest, line.x);
            // Early frames sit near 0.5 simply because the tween starts there. From 0.75 s on,
            // halfway back, a low value proves the return.
            if (line.real > 0.75)
                lowestAfterTheFirstTurn = std::min(lowestAfterTheFirstTurn, line.x);
        }
        // The curve is above 1.4 for only 0.1 s around each peak, from 0.45 to 0.55 s and again
        // from 1.45 to 1.55 s, so a frame has to fall into one of these windows.
        EXPECT_GT(highest, 1.4) << "out to its end, 1.5";
        EXPECT_LT(lowestAfterTheFirstTurn, 0.6) << "and back to its start, 0.5";

        // The three-loop tween's completion callback, once, after the third loop.
        const std::regex completed(R"(kit completed at (\S+) y (\S+))");
        ASSERT_TRUE(std::regex_search(s_Output, m, completed)) << s_Output;
        // Three loops of 0.25 s; the logged time counts from before the tween was made, so it
        // can't be less.
        EXPECT_GE(std::stod(m[1]), 0.75);
        // Three loops back and forth end out at 1 + 2.
        EXPECT_EQ("3", m[2].str());
        // Copied into a string of its own because the next search overwrites m while it reads this
        // text.
        const std::string rest = m.suffix().str();
        EXPECT_FALSE(std::regex_search(rest, m, completed)) << "once\n" << s_Output;
    }
}

// The player driven through the shell-to-engine entry points, each run a separate process of
// the headless shell on a Data folder written by the data builder.
#include <gtest/gtest.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include "Runtime/Utilities/File.h"
#include "Tests/Support/LoopbackHttpServer.h"

// Starts a headless player as a child process, captures what it prints, and checks that text line
// by line with Google Test. RunHeadless launches the child and returns its exit status and output,
// and RunResult searches those lines. The HeadlessPlayerTest fixture writes one shared bundle
// before the first test, and most tests read the cached result of a single scripted run.
// ParseFrames turns its frame lines into numbers, which are compared with TimeRules, an
// independent calculation fed by the same clock schedule. The bundle must be written before a run,
// and line order counts as evidence of event order.
extern char** environ;

namespace
{
    // One finished child run. The status stays -1 when the child could not be started or did not
    // exit normally, for example when a signal ended it, so it cannot be mistaken for a real exit
    // code, which lies between 0 and 255.
    struct RunResult
    {
        int status = -1;
        std::vector<std::string> lines;

        bool Has(const std::string& line) const
        {
            for (const std::string& l : lines)
                if (l == line)
                    return true;
            return false;
        }
        int Count(const std::string& line) const
        {
            int n = 0;
            for (const std::string& l : lines)
                n += l == line ? 1 : 0;
            return n;
        }
        // Position of the first line equal to the argument, or -1. Tests compare these positions
        // to prove that one event was printed before another, so a line that occurs several times
        // is judged by its first occurrence.
        int IndexOf(const std::string& line) const
        {
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i] == line)
                    return int(i);
            return -1;
        }
        // The line that ends frame n, or -1.
        int IndexOfFrame(int n) const
        {
            // The trailing space belongs to the match: without it, looking for frame 4 would also
            // accept "frame 40 ...".
            const std::string prefix = "frame " + std::to_string(n) + " ";
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].compare(0, prefix.size(), prefix) == 0)
                    return int(i);
            return -1;
        }
        // Keeps the output order and any duplicates, so the size of the result counts events and
        // comparing it with a list also checks their sequence.
        std::vector<std::string> StartingWith(const std::string& prefix) const
        {
            std::vector<std::string> out;
            for (const std::string& l : lines)
                if (l.compare(0, prefix.size(), prefix) == 0)
                    out.push_back(l);
            return out;
        }
    };

    std::string MakeTempFolder(const std::string& name)
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
        // copy of the pattern. A failure comes back as an empty string.
        std::string pattern = testing::TempDir() + "vireo-" + name + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        return made != nullptr ? made : "";
    }

    // The user's folders point into the test's own folder: the player saves its preferences.
    RunResult RunHeadless(const std::vector<std::string>& arguments, const std::string& home,
                          const std::vector<std::string>& extraEnvironment = {})
    {
        // Blocks until the child has ended and then reads its output file, so a caller sees
        // complete output. Runs that share a home folder also share output.txt, which each one
        // truncates; earlier results survive because their lines were already copied into memory.
        RunResult result;
        const std::string outputPath = home + "/output.txt";
        std::vector<std::string> env;
        // The child inherits the test's environment except HOME and the XDG_ entries. These are
        // dropped before the replacements are added, because two entries with one name would leave
        // it open which of them the child reads.
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry = *e;
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("HOME=" + home);
        env.push_back("XDG_DATA_HOME=" + home + "/data");
        env.push_back("XDG_CACHE_HOME=" + home + "/cache");
        env.push_back("XDG_CONFIG_HOME=" + home + "/config");
        env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());

        // The first argument doubles as the path to start: posix_spawn takes it literally and does
        // not search PATH.
        std::vector<std::string> args(1, VIREO_HEADLESS_PLAYER);
        args.insert(args.end(), arguments.begin(), arguments.end());
        // The pointers refer to the characters inside args, and further down envp does the same
        // with env. Both string vectors must be complete by then, since a later push_back could
        // move the strings and leave the pointers dangling. Each pointer array ends with a null
        // entry, as the spawn call requires.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(&e[0]);
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The actions run in the child in the order they are added. Output is opened first and
        // errors are then duplicated onto it, so both streams share one file and one write
        // position. With the order swapped, errors would go to the output inherited from the test.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // A failed start returns status -1 and no lines. posix_spawn reports its error through the
        // return value, so pid is not looked at here.
        if (spawned != 0)
            return result;
        int status = 0;
        // WEXITSTATUS has a meaning only after WIFEXITED. A child killed by a signal keeps status
        // -1, though the lines it wrote are still read below.
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);

        std::ifstream output(outputPath);
        std::string line;
        while (std::getline(output, line))
            result.lines.push_back(line);
        return result;
    }

    // One Data folder for every run: two levels and the streamed level file "BuildPlayer-Extra".
    class HeadlessPlayerTest : public testing::Test
    {
    protected:
        // Google Test calls this once before the first test of the suite. The bundle folder has to
        // exist before the child is told to write into it, and the child's status is kept for
        // SetUp to check, so a failed write fails each test at its start and its body does not
        // run.
        static void SetUpTestSuite()
        {
            sFolder = new std::string(MakeTempFolder("headless"));
            sBundle = new std::string(*sFolder + "/bundle");
            mkdir(sBundle->c_str(), 0755);
            sWriteStatus = RunHeadless({"write-data", *sBundle, "--levels", "2", "--streamed", "Extra"}, *sFolder).status;
        }
        static void TearDownTestSuite()
        {
            // The path is still needed for the deletion, so the folder goes before the string that
            // names it. This also removes the extra bundles that single tests create below
            // sFolder.
            DeleteFileOrDirectory(*sFolder);
            delete sFolder;
            delete sBundle;
        }
        void SetUp() override { ASSERT_EQ(0, sWriteStatus); }

        // Takes the options by value because it puts the command and the bundle path in front of
        // them: {"--frames", "8"} becomes run, bundle, --frames, 8.
        static RunResult Run(std::vector<std::string> options)
        {
            options.insert(options.begin(), {"run", *sBundle});
            return RunHeadless(options, *sFolder);
        }

        // The run most tests read: 120 frames with a nested loop in frame 5 (whose steps are
        // traced), a pause from frame 40 to 45, a text field taking focus in frame 70 and time
        // stopped from frame 110.
        static const RunResult& MainRun()
        {
            // A function-local static, so the child runs when the first test asks for it and the
            // later ones read the same result. Tests may therefore run in any order or alone, but
            // changing an option here changes the input of each test that calls MainRun.
            static const RunResult run = Run({"--frames", "120", "--trace-frame", "5", "--nested-at", "5",
                                              "--pause-at", "40", "--resume-at", "45", "--focus-at", "70",
                                              "--time-scale-zero-at", "110"});
            return run;
        }

        static std::string* sFolder;
        static std::string* sBundle;
        static int sWriteStatus;
    };
    std::string* HeadlessPlayerTest::sFolder = nullptr;
    std::string* HeadlessPlayerTest::sBundle = nullptr;
    int HeadlessPlayerTest::sWriteStatus = -1;

    // The numbers of one frame line, in the order they are printed. ParseFrames relies on that
    // order.
    struct FrameLine
    {
        int pause, fixed, reset, zero, axesReset;
    };

    // Reads the line as alternating words and numbers and throws the words away, so columns are
    // recognised by position and not by label. Reordering the printed columns would silently swap
    // values here. If a frame number occurs twice, the later line wins.
    std::map<int, FrameLine> ParseFrames(const RunResult& run)
    {
        std::map<int, FrameLine> frames;
        for (const std::string& line : run.StartingWith("frame "))
        {
            std::istringstream in(line);
            std::string word;
            int frame = 0;
            // Zeroed first, so that columns missing from a short line read as 0 and not as
            // leftover memory.
            FrameLine f = {};
            in >> word >> frame >> word >> f.pause >> word >> f.fixed >> word >> f.reset >> word >> f.zero >> word >> f.axesReset;
            frames[frame] = f;
        }
        return frames;
    }

    // The driver's clock schedule.
    double FrameStep(int frame)
    {
        if (frame == 60)
            return 0.5;
        // Tested before the next rule, and the order matters: frame 33 meets both conditions (33 %
        // 17 is 16 and 33 % 10 is 3) and takes the tiny step.
        if (frame % 17 == 16)
            return 0.000001;
        if (frame % 10 == 3)
            return 0.045;
        return 1.0 / 60.0;
    }

    // The time manager's rules, written out: the first frame after a reset does not advance,
    // the first after a pause (or after start-up) advances one nominal 0.02 s step, later
    // frames by the clock bounded to 0.00001 .. 1/3 s and scaled; fixed steps of 0.02 s run
    // while they do not pass the frame time, the first one at time 0.
    class TimeRules
    {
    public:
        explicit TimeRules(double clock) : m_Clock(clock), m_Origin(clock) {}

        void Advance(double step) { m_Clock += step; }
        void Pause() { m_FirstAfterPause = true; }
        void SetScale(float scale) { m_Scale = scale; }

        // Moves the time once and returns how many fixed steps the frame runs. With the schedule
        // above, frame 0 stays at time 0 and runs the initial pass; frame 1 reaches 0.02 and runs
        // one; frame 2 reaches about 0.0367 and runs none; frame 3 reaches about 0.0817 and runs
        // three, at 0.04, 0.06 and 0.08.
        int Frame()
        {
            Update();
            int passes = 0;
            for (;;)
            {
                // The step is the float 0.02f widened to double, the same value Update adds after
                // a pause. In frame 1 both sides are then exactly equal, and since the test is
                // "greater than", the step runs. A plain double 0.02 is slightly larger and would
                // lose that pass.
                const double next = m_Fixed + double(0.02f);
                if (next > m_Current && !m_FirstFixed)
                    return passes;
                // The very first pass leaves the fixed time at 0; each later one moves it forward
                // by a step.
                if (!m_FirstFixed)
                    m_Fixed = next;
                m_FirstFixed = false;
                ++passes;
            }
        }

    private:
        // Sets the game time and shifts the origin so that clock minus origin equals it again. The
        // next frame then measures just the clock movement since this call, and time cut off by a
        // bound or a pause is not made up later.
        void SetTime(double time)
        {
            m_Current = time;
            m_Origin = m_Clock - time;
        }
        void Update()
        {
            // Checked before the pause flag, and just one flag is consumed per call. Both start
            // out true, so frame 0 uses up the reset and frame 1 the nominal step.
            if (m_FirstAfterReset)
            {
                m_FirstAfterReset = false;
                return;
            }
            if (m_FirstAfterPause)
            {
                m_FirstAfterPause = false;
                SetTime(m_Current + double(0.02f * m_Scale));
                return;
            }
            // Clock time since the last frame, given that the game time matched the clock then.
            const double elapsed = (m_Clock - m_Origin) - m_Current;
            const float maximum = 1.0f / 3.0f;
            // The limit applies before the scale. The 0.5 s hitch of frame 60 becomes 1/3 s at
            // scale 1, which is 16 or 17 fixed steps depending on what the previous frames left
            // over.
            if (elapsed > double(maximum))
                SetTime(m_Current + double(maximum * m_Scale));
            else if (elapsed < double(0.00001f))
                SetTime(m_Current + double(0.00001f * m_Scale));
            else if (std::fabs(m_Scale - 1.0f) < 0.000001f)
                m_Current = m_Clock - m_Origin;
            else
                SetTime(m_Current + double(float(elapsed) * m_Scale));
        }

        // The clock and the origin start out equal, so game time begins at 0 whatever the clock's
        // start value is.
        double m_Clock;
        double m_Origin;
        double m_Current = 0.0;
        double m_Fixed = 0.0;
        float m_Scale = 1.0f;
        bool m_FirstAfterReset = true;
        bool m_FirstAfterPause = true;
        bool m_FirstFixed = true;
    };
}

TEST_F(HeadlessPlayerTest, StartsLoadsTheFirstLevelAndRuns120Frames)
{
    const RunResult& run = MainRun();
    EXPECT_EQ(0, run.status);
    EXPECT_TRUE(run.Has("Initialize engine version: 1.6.0"));
    EXPECT_TRUE(run.Has("first-level 0 'Level0' count 2"));
    // The first level went through the preload manager, which is idle again; the graphics
    // start filled the built-in resource table.
    EXPECT_TRUE(run.Has("after-first-level loading 0 default-resources 64"));
    EXPECT_TRUE(run.Has("alive Level 0 active 1 persistent 0"));
    EXPECT_EQ(120u, run.StartingWith("frame ").size());
    // Five paused frames run no loop; every other frame presents once.
    EXPECT_TRUE(run.Has("frames-counted 115 presents 115"));
    EXPECT_LT(run.IndexOf("message OnApplicationQuit Level 0"), run.IndexOf("shutdown"));
    EXPECT_EQ("exit engine-cleaned 1", run.lines.back());
}

TEST_F(HeadlessPlayerTest, GameServiceCallbacksArriveOnePerFrameThroughTheLoop)
{
    // Signed in and two scores reported before frame 3: the three answers are handled in
    // frame 3 and their callbacks come one per frame after it; the sign-in's waits for the
    // player's photo, handled in frame 4.
    const RunResult run = Run({"--frames", "8", "--game-service-at", "3"});
    EXPECT_EQ(0, run.status);
    // The whole list is compared, so an extra callback, a missing one or a changed order fails the
    // test. Eight frames end with frame 7, one more than the last callback needs.
    EXPECT_EQ(run.StartingWith("game-center "),
              std::vector<std::string>({"game-center ScoreCallbackWrapper 1 frame 4",
                                        "game-center ScoreCallbackWrapper 1 frame 5",
                                        "game-center AuthenticateCallbackWrapper 1 frame 6"}));
    EXPECT_FALSE(run.Has("game-service-timeout"));
}

TEST_F(HeadlessPlayerTest, FixedStepsPerFrameFollowTheTimeManager)
{
    const std::map<int, FrameLine> frames = ParseFrames(MainRun());
    ASSERT_EQ(120u, frames.size());
    // The start value has to suit the player's clock, since sums of doubles round differently at
    // another magnitude and a step close to its limit could fall into the neighbouring frame.
    TimeRules rules(1000.0);
    int threePassFrames = 0;
    for (int frame = 0; frame < 120; ++frame)
    {
        // The clock also moves in paused frames, as it does for the player. The first frame after
        // the pause then swallows that time and advances by 0.02 s.
        rules.Advance(FrameStep(frame));
        if (frame == 40 || frame == 45)
            rules.Pause();
        if (frame == 110)
            rules.SetScale(0.0f);
        const FrameLine& seen = frames.at(frame);
        const bool paused = frame >= 40 && frame < 45;
        // Frame() changes the state of the rules, so it must not be called for paused frames, in
        // which the player's time stands still.
        const int expected = paused ? 0 : rules.Frame();
        EXPECT_EQ(expected, seen.fixed) << "frame " << frame;
        // Interpolation is reset once, before the first pass only.
        EXPECT_EQ(seen.fixed > 0 ? 1 : 0, seen.reset) << "frame " << frame;
        // A stopped clock: the zero-time physics step every frame, no fixed pass.
        EXPECT_EQ(frame >= 110 ? 1 : 0, seen.zero) << "frame " << frame;
        EXPECT_EQ(paused ? 2 : 0, seen.pause) << "frame " << frame;
        threePassFrames += seen.fixed == 3 ? 1 : 0;
    }
    // The schedule's slow frames and its hitch reach several passes.
    EXPECT_GT(threePassFrames, 0);
    EXPECT_GT(frames.at(60).fixed, 10);
}

TEST_F(HeadlessPlayerTest, StepsRunInOrderAndANestedLoopIsRefused)
{
    const RunResult& run = MainRun();
    std::vector<std::string> steps;
    // A frame's line closes it, so the steps of frame 5 lie between the line of frame 4 and its
    // own.
    const int frame4 = run.IndexOfFrame(4);
    const int frame5 = run.IndexOfFrame(5);
    ASSERT_GT(frame4, 0);
    ASSERT_GT(frame5, frame4);
    int errorAt = -1;
    for (int i = frame4 + 1; i < frame5; ++i)
    {
        if (run.lines[i].compare(0, 5, "step ") == 0)
            steps.push_back(run.lines[i].substr(5));
        else if (run.lines[i] == "PlayerLoop called recursively!")
            errorAt = int(steps.size());
    }

    std::vector<std::string> expected = {
        "ProceduralTextures", "CursorInsideWindow", "TimeUpdate", "WebStreams", "PreloadManager",
        "RendererVisibility", "RenderTexturePool", "TextMeshGarbage", "ProcessInput", "DelayedCallsStartOfFrame"};
    // The number of passes comes from the frame's own line, because this test is about order; the
    // count itself is checked against TimeRules in another test. The schedule gives one pass here.
    const FrameLine five = ParseFrames(run).at(5);
    for (int pass = 0; pass < five.fixed; ++pass)
    {
        if (pass == 0)
            expected.push_back("FixedResetInterpolations");
        for (const char* step : {"FixedAudio", "FixedBehaviours", "FixedAnimation", "FixedPhysics", "FixedDelayedCalls"})
            expected.push_back(step);
    }
    for (const char* step : {"PhysicsInterpolate", "GUIInput", "SendMouseEvents", "NavMesh", "BehaviourUpdate", "DelayedCallsUpdate",
                             "Animation", "Network", "ParticlesBegin", "LateBehaviourUpdate", "DelayedCallsLateUpdate",
                             "Audio", "ParticleEmitters", "PhysicsSecondaryScenes", "ParticlesEnd", "SkinnedMeshes",
                             "ScriptMessages", "UpdateManager", "Render", "DelayedCallsEndOfFrame",
                             "RemoveIntermediateRenderers", "ScreenManager", "InputEndFrame", "MemoryMaintenance",
                             "GameCenter", "ResetFrameStatsAfterFrame"})
        expected.push_back(step);
    EXPECT_EQ(expected, steps);

    // Refused inside the behaviour update; the outer frame went on to its end.
    EXPECT_EQ(1, run.Count("PlayerLoop called recursively!"));
    EXPECT_TRUE(run.Has("nested-returned 1"));
    ASSERT_GE(errorAt, 0);
    // With one fixed pass, 10 opening steps, the interpolation reset and 5 fixed steps make 16.
    // BehaviourUpdate is the fifth after those, so errorAt is 21 and the step at index 20 is
    // examined.
    EXPECT_EQ("BehaviourUpdate", steps[errorAt - 1]);
}

TEST_F(HeadlessPlayerTest, PauseSendsOnApplicationPauseOnceEachWay)
{
    const RunResult& run = MainRun();
    const std::vector<std::string> messages = run.StartingWith("message OnApplicationPause");
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("message OnApplicationPause 1 Level 0", messages[0]);
    EXPECT_EQ("message OnApplicationPause 0 Level 0", messages[1]);
    // Each message must fall between the end of the previous frame and the end of the frame where
    // the change was requested.
    EXPECT_LT(run.IndexOfFrame(39), run.IndexOf(messages[0]));
    EXPECT_LT(run.IndexOf(messages[0]), run.IndexOfFrame(40));
    EXPECT_LT(run.IndexOfFrame(44), run.IndexOf(messages[1]));
    EXPECT_LT(run.IndexOf(messages[1]), run.IndexOfFrame(45));
}

TEST_F(HeadlessPlayerTest, TextFieldTakingFocusResetsTheAxesAtTheEndOfThatFrame)
{
    const std::map<int, FrameLine> frames = ParseFrames(MainRun());
    // Walks over each parsed frame, so a reset that came one frame late or was repeated would fail
    // as well as a missing one.
    for (const auto& frame : frames)
        EXPECT_EQ(frame.first == 70 ? 1 : 0, frame.second.axesReset) << "frame " << frame.first;
}

TEST_F(HeadlessPlayerTest, PauseStatesChangeOnlyWhenTheyMayAndTellOnlyRealChanges)
{
    // Seven requests in a row, sent in one run; each prints "pause-result", the requested state
    // and the state that resulted.
    const RunResult run = Run({"--frames", "2", "--pause-sequence", "1", "2,1,0,1,0,2,2"});
    EXPECT_EQ(0, run.status);
    std::vector<std::string> seen;
    for (const std::string& line : run.lines)
        if (line.compare(0, 12, "pause-result") == 0 || line.compare(0, 26, "message OnApplicationPause") == 0)
            seen.push_back(line);
    const std::vector<std::string> expected = {
        "message OnApplicationPause 1 Level 0", "pause-result 2 -> 2",
        // Paused stays paused when asked for a pause without notification.
        "pause-result 1 -> 2",
        "message OnApplicationPause 0 Level 0", "pause-result 0 -> 0",
        // A pause without notification tells nobody; resuming from it does.
        "pause-result 1 -> 1",
        "message OnApplicationPause 0 Level 0", "pause-result 0 -> 0",
        "message OnApplicationPause 1 Level 0", "pause-result 2 -> 2",
        "pause-result 2 -> 2"};
    EXPECT_EQ(expected, seen);
}

TEST_F(HeadlessPlayerTest, InstanceIDsOfFilesAndOfNewObjectsAreKeptApart)
{
    const RunResult& run = MainRun();
    const std::vector<std::string> ids = run.StartingWith("ids ");
    ASSERT_EQ(1u, ids.size());
    int loaded = 0;
    int made = 0;
    // Two successful conversions are required before the numbers are used. The limits then put
    // loaded objects on the positive side and newly made ones on the negative, so the two ranges
    // cannot meet.
    ASSERT_EQ(2, std::sscanf(ids[0].c_str(), "ids loaded %d made %d", &loaded, &made));
    EXPECT_GE(loaded, 10000);
    EXPECT_LE(made, -10000);
}

TEST_F(HeadlessPlayerTest, AStrangerInTheTimeManagersPlaceGivesADefaultTimeManager)
{
    // A bundle of its own, since the changed slot would disturb the tests that read the shared
    // one.
    const std::string bundle = *sFolder + "/stranger";
    mkdir(bundle.c_str(), 0755);
    ASSERT_EQ(0, RunHeadless({"write-data", bundle, "--slot7-not-manager", "1"}, *sFolder).status);
    const RunResult run = RunHeadless({"run", bundle, "--frames", "3"}, *sFolder);
    EXPECT_EQ(0, run.status);
    EXPECT_TRUE(run.Has("time-manager TimeManager"));
    EXPECT_EQ(3u, run.StartingWith("frame ").size());
    // The stranger is a game object stored without a Transform: the level load repairs it,
    // and that is the only report.
    const std::string repair = "Transform component could not be found on game object. Adding one!";
    int reports = 0;
    for (size_t i = 0; i < run.lines.size(); ++i)
    {
        // Each report is recognised by its "Filename:" line, and its message stands two lines
        // above. The check i >= 2 comes first because the index is unsigned and i - 2 would wrap
        // around.
        if (run.lines[i].find("Filename:") == std::string::npos)
            continue;
        ++reports;
        EXPECT_TRUE(i >= 2 && run.lines[i - 2] == repair) << "unexpected report before: " << run.lines[i];
    }
    EXPECT_EQ(1, reports);
}

TEST_F(HeadlessPlayerTest, QuitEndsTheProcessWithStatusZeroAfterTheCleanUp)
{
    const RunResult run = Run({"--frames", "100", "--quit-at", "30"});
    EXPECT_EQ(0, run.status);
    const std::vector<std::string> frames = run.StartingWith("frame ");
    // Quitting in frame 30 prevents that frame's line, leaving the 30 lines of frames 0 to 29.
    ASSERT_EQ(30u, frames.size());
    EXPECT_EQ(0u, frames.back().find("frame 29 "));
    // The script's quit is not the shell's shut-down: the engine ended the process itself,
    // after telling the scripts and cleaning everything up.
    EXPECT_FALSE(run.Has("shutdown"));
    EXPECT_GT(run.IndexOf("message OnApplicationQuit Level 0"), run.IndexOfFrame(29));
    EXPECT_EQ("exit engine-cleaned 1", run.lines.back());
}

TEST_F(HeadlessPlayerTest, MissingMainDataEndsTheStartWithStatusOne)
{
    const std::string bundle = *sFolder + "/empty";
    mkdir(bundle.c_str(), 0755);
    // The Data folder exists but is empty, so the start gets as far as looking for mainData.
    mkdir((bundle + "/Data").c_str(), 0755);
    const RunResult run = RunHeadless({"run", bundle}, *sFolder);
    EXPECT_EQ(1, run.status);
    const int missing = run.IndexOf("No mainData file was found, quitting player!");
    ASSERT_GE(missing, 0);
    ASSERT_LT(size_t(missing + 1), run.lines.size());
    // Compared character by character, so the three leading spaces and the spelling must match
    // what the player prints.
    EXPECT_EQ("   engine intialization failed", run.lines[missing + 1]);
    EXPECT_FALSE(run.Has("started"));
}

TEST_F(HeadlessPlayerTest, LoadingAStreamedLevelByNameKeepsOnlyTheObjectsKeptAcrossLoads)
{
    // One level switch: the name to load, extra options for the player, the two lines that must
    // appear, and the exact list of objects alive at the end.
    struct Case
    {
        const char* level;
        std::vector<std::string> keep;
        const char* loaded;
        const char* message;
        std::vector<std::string> alive;
    };
    const Case cases[] = {
        {"Extra", {}, "loaded-level -1 'Extra' kept 0", "message OnLevelWasLoaded -1 Streamed Extra",
         {"alive Streamed Extra active 1 persistent 0"}},
        {"Extra", {"--keep", "Level 0"}, "loaded-level -1 'Extra' kept 1", "message OnLevelWasLoaded -1 Streamed Extra",
         {"alive Level 0 active 1 persistent 0", "alive Streamed Extra active 1 persistent 0"}},
        // Kept, then destroyed before the switch: no entry is left behind.
        {"Extra", {"--keep-destroyed", "Level 0"}, "loaded-level -1 'Extra' kept 0",
         "message OnLevelWasLoaded -1 Streamed Extra", {"alive Streamed Extra active 1 persistent 0"}},
        // A build-settings level by its name in other letter case.
        {"lEVEL1", {}, "loaded-level 1 'Level1' kept 0", "message OnLevelWasLoaded 1 Level 1",
         {"alive Level 1 active 1 persistent 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level + std::string(c.keep.empty() ? "" : " " + c.keep[0]));
        std::vector<std::string> options = {"--frames", "20", "--load-level-at", "10", c.level};
        options.insert(options.end(), c.keep.begin(), c.keep.end());
        const RunResult run = Run(options);
        EXPECT_EQ(0, run.status);
        EXPECT_TRUE(run.Has(c.loaded));
        EXPECT_TRUE(run.Has(c.message));
        // An object carried over from Level 0 must hear of the new level too, exactly once. In the
        // other cases, including the one destroyed before the switch, it must stay silent.
        EXPECT_EQ(c.keep.size() == 2 && c.keep[0] == "--keep" ? 1 : 0, run.Count("message OnLevelWasLoaded -1 Level 0"));
        const int lastFrame = run.IndexOfFrame(19);
        ASSERT_GE(lastFrame, 0);
        std::vector<std::string> alive;
        // Starts at the line of the last frame, so the list describes the state after the run and
        // not an earlier one.
        for (size_t i = size_t(lastFrame); i < run.lines.size(); ++i)
            if (run.lines[i].compare(0, 6, "alive ") == 0)
                alive.push_back(run.lines[i]);
        EXPECT_EQ(c.alive, alive);
    }
}

TEST_F(HeadlessPlayerTest, AnAdditiveLoadJoinsTheCurrentLevel)
{
    const RunResult run = Run({"--frames", "20", "--load-level-at", "10", "Extra", "--additive", "1"});
    EXPECT_EQ(0, run.status);
    // The additive load leaves the current level's index and name as they were. The absence of a
    // level message and of an "UnloadTime" line shows that nothing was treated as a level switch.
    EXPECT_TRUE(run.Has("loaded-level 0 'Level0' kept 0"));
    EXPECT_TRUE(run.StartingWith("message OnLevelWasLoaded").empty());
    EXPECT_TRUE(run.StartingWith("UnloadTime").empty());
    const int lastFrame = run.IndexOfFrame(19);
    ASSERT_GE(lastFrame, 0);
    std::vector<std::string> alive;
    for (size_t i = size_t(lastFrame); i < run.lines.size(); ++i)
        if (run.lines[i].compare(0, 6, "alive ") == 0)
            alive.push_back(run.lines[i]);
    EXPECT_EQ((std::vector<std::string>{"alive Level 0 active 1 persistent 0", "alive Streamed Extra active 1 persistent 0"}), alive);
}

TEST_F(HeadlessPlayerTest, AStreamedLevelNameCannotLeaveTheDataFolder)
{
    // A file outside the data folder that a joined name would reach through a folder inside.
    const std::string data = *sBundle + "/Data";
    // The file name is "BuildPlayer-" plus the level name, so this request becomes
    // Data/BuildPlayer-x/../../Outside, which is Outside in the bundle folder. The system resolves
    // ".." only through folders that exist, hence this one.
    mkdir((data + "/BuildPlayer-x").c_str(), 0755);
    {
        std::ifstream in(data + "/BuildPlayer-Extra", std::ios::binary);
        std::ofstream out(*sBundle + "/Outside", std::ios::binary);
        out << in.rdbuf();
    }
    const RunResult run = Run({"--frames", "4", "--load-level-at", "1", "x/../../Outside"});
    EXPECT_EQ(0, run.status);
    EXPECT_TRUE(run.Has("level-not-found x/../../Outside"));
    EXPECT_TRUE(run.Has("loaded-level 0 'Level0' kept 0"));
    EXPECT_FALSE(run.Has("alive Streamed Extra active 1 persistent 0"));
}

TEST_F(HeadlessPlayerTest, TheShellReadsTheSettingsOfTheData)
{
    const std::string bundle = *sFolder + "/settings";
    mkdir(bundle.c_str(), 0755);
    ASSERT_EQ(0, RunHeadless({"write-data", bundle, "--gles", "1", "--aa", "8"}, *sFolder).status);
    const RunResult run = RunHeadless({"run", bundle, "--frames", "1"}, *sFolder);
    EXPECT_EQ(0, run.status);
    // OpenGL ES 2.0 only; no multisampling before the first level, then 8 limited to 4.
    const std::vector<std::string> border = run.StartingWith("border ");
    // Two lines are expected because the settings are printed once before and once after the first
    // level; the multisampling value is what differs.
    ASSERT_EQ(2u, border.size());
    EXPECT_EQ("border gles1 0 gles2 1 msaa 0", border[0]);
    EXPECT_EQ("border gles1 0 gles2 1 msaa 4", border[1]);
}

// The one-time hardware report is a request no script asks about: the player's frames alone
// must carry it to the server.
TEST_F(HeadlessPlayerTest, TheHardwareReportIsPostedByTheFramesWithoutAnyScript)
{
    // The route is registered before the player starts, so the answer is ready whenever the
    // request arrives.
    LoopbackHttpServer server;
    LoopbackHttpServer::Response thanks;
    thanks.body = "thanks";
    server.Route("/HWStats.cgi", thanks);
    // A fresh home keeps this run apart from preferences saved by the others. It lies outside
    // sFolder, so the test deletes it itself.
    const std::string home = MakeTempFolder("hwstats");
    // The pause of 2 ms per frame stretches 100 frames to at least about 200 ms, giving the
    // request real time to travel while frames run.
    const RunResult run = RunHeadless({"run", *sBundle, "--frames", "100", "--frame-sleep-ms", "2"}, home,
                                      {"VIREO_HWSTATS_URL=" + server.Url("/HWStats.cgi"),
                                       "VIREO_HWSTATS_SECRET=0123456789abcdefghijklmnopqr"});
    EXPECT_EQ(0, run.status);
    // The server may still be reading what the player sent before it ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls until a request shows up or ten seconds have passed, so a normal run goes on at once
    // and a missing report fails at the count below instead of hanging.
    while (server.Requests().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<LoopbackHttpServer::Request> requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ("/HWStats.cgi", requests[0].path);
    EXPECT_NE(std::string::npos, requests[0].body.find("&uuid="));
    DeleteFileOrDirectory(home);
}

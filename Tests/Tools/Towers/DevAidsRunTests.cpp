// The development aids played in the headless shell: a copy of the Towers project with a probe
// that loads the utility dev scene (frame rate, screenshot key, rotators, orbiter, persistence,
// the ground follower and the billboard bar) or the debug log dev scene (the console's lines,
// scrolling, slide, dump and its subscription), logging "check <key> <value>" lines and one
// state line per frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;
    namespace fs = std::filesystem;

    // The probe outlives scene loads through DontDestroyOnLoad, so the one script works in either
    // scene: at frame 3, once the level asked for at frame 1 is there, it looks for a
    // DebugLogScreen and starts the console part if it finds one, the utility part otherwise.
    // Steps are keyed to exact frame numbers, and the tests below read states and checks by those
    // same numbers, so moving a step means moving its expectations too. Multi-line label text has
    // its newlines turned into "|", because a check has to stay on one line of output.
    const char* const kDevAidsProbe = R"cs(using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VireoEngine;

public class DevAidsProbe : Probe
{
    Transform orbiting, rotating, target, follower, height, barRoot, barChild;
    BillboardBar bar;
    DebugLogScreen console, bare;
    List<DebugLogEntry> consoleEntries;
    int entriesAfterLeave = -1;
    DebugLogEntry oldest;
    bool utility;

    static string F(float f) { return f.ToString("0.###", CultureInfo.InvariantCulture); }
    static string V(Vector3 v) { return F(v.x) + "," + F(v.y) + "," + F(v.z); }
    static void Check(string key, object value) { Debug.Log("check " + key + " " + value); }

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
        GameLog.Enabled = true;
        GameLog.Info("Before the console");
    }

    protected override void Act(int frame)
    {
        if (frame == 3)
        {
            if (FindObjectOfType(typeof(DebugLogScreen)) != null)
                StartConsole();
            else
                StartUtility();
        }
        if (consoleEntries != null)
            ActConsole(frame);
        if (utility)
            ActUtility(frame);
    }

    void StartUtility()
    {
        utility = true;
        orbiting = new GameObject("Orbiting").transform;
        orbiting.position = new Vector3(3, 1, 2);
        Orbiter o = orbiting.gameObject.AddComponent<Orbiter>();
        o.centre = new GameObject("Hub").transform;
        o.axis = Vector3.up;
        o.rate = 0f;
        rotating = GameObject.CreatePrimitive(PrimitiveType.Cube).transform;
        rotating.name = "Spinner";
        rotating.position = new Vector3(-1.5f, 1, 0);
        Rotator r = rotating.gameObject.AddComponent<Rotator>();
        r.y = 90f;
        r.onlyWhileVisible = true;
        target = new GameObject("Walker").transform;
        target.position = new Vector3(0, 3, 0);
        height = new GameObject("Floor").transform;
        height.position = new Vector3(5, 0.1f, 5);
        follower = new GameObject("Shadow").transform;
        GroundFollower g = follower.gameObject.AddComponent<GroundFollower>();
        g.followTarget = target;
        g.heightSource = height;
        barRoot = new GameObject("Bar Root").transform;
        barChild = new GameObject("Bar").transform;
        barChild.parent = barRoot;
        barChild.localScale = new Vector3(1, 0.2f, 1);
        bar = barRoot.gameObject.AddComponent<BillboardBar>();
        bar.bar = barChild;
    }

    void ActUtility(int frame)
    {
        if (frame == 60)
            Check("tweened", F(GameObject.Find("Upright").transform.position.x));
        // Before this frame's move: the follower has followed the last one.
        if (frame == 10)
        {
            Check("follower_before", V(follower.position) + "/" + V(target.position));
            Destroy(target.gameObject);
        }
        if (target != null)
            target.position += new Vector3(0.1f, 0, 0.05f);
        if (frame == 4)
        {
            string cases = "";
            foreach (float v in new float[] { 1.0f, 0.0f, 0.5f, 1.7f })
            {
                bar.SetValue(v);
                cases += F(v) + ":" + F(bar.Value) + "/" + bar.Visible + "/" + barRoot.gameObject.activeSelf + "/" + F(barChild.localScale.x) + "/" + F(barChild.localScale.y) + " ";
            }
            Check("bar_values", cases.Trim());
            bar.SetValue(0.5f);
        }
        if (frame == 6)
        {
            Check("bar_shown_forward", V(barRoot.forward));
            bar.SetValue(0f);
            barRoot.rotation = Quaternion.identity;
        }
        if (frame == 9)
            Check("bar_hidden_forward", V(barRoot.forward));
        if (frame == 14)
            Check("follower_after", V(follower.position));
        if (frame == 30)
            rotating.position = new Vector3(0, 1, -30);
        if (frame == 50)
            rotating.position = new Vector3(-1.5f, 1, 0);
        if (frame == 100)
            Application.LoadLevel("BlockTerrain");
        if (frame == 103)
            Check("persisted", (GameObject.Find("Utility") != null) + "/" + (GameObject.Find("Centre") != null));
    }

    void StartConsole()
    {
        console = (DebugLogScreen)FindObjectOfType(typeof(DebugLogScreen));
        consoleEntries = console.Entries;
        bare = new GameObject("Bare Console").AddComponent<DebugLogScreen>();
    }

    void ActConsole(int frame)
    {
        if (frame == 4)
        {
            Check("console_start", console.Entries.Count + "/" + console.Entries[0].line);
            GameLog.Info("A long line that the console wraps to the width of its text area, because it runs on well past the right edge of the area");
            DebugLogEntry last = console.Entries[console.Entries.Count - 1];
            Check("wrapped", last.wrappedLines.Length + "/" + string.Join("|", last.wrappedLines));
            Check("label", console.textLabel.Text.Replace("\n", "|"));
            Check("bare", bare.Entries.Count + "/" + (bare.Entries[bare.Entries.Count - 1].wrappedLines == null) + "/" + bare.TotalLines);
        }
        if (frame == 6)
        {
            for (int i = 0; console.Entries.Count < 100; ++i)
                GameLog.Info("Filler " + i);
            oldest = console.Entries[0];
            string oldestLine = oldest.line;
            GameLog.Info("The hundred and first");
            Check("reuse", console.Entries.Count + "/" + (console.Entries[99] == oldest) + "/" + (console.Entries[0].line != oldestLine) + "/" + console.Entries[99].line);
            console.newestAtBottom = 1;
            console.scrollPosition = 0;
            console.Refresh();
            string[] shown = console.textLabel.Text.Split('\n');
            Check("newest_bottom", shown[shown.Length - 1] + "/" + shown.Length);
            console.newestAtBottom = 0;
            console.scrollPosition = 100000;
            console.Refresh();
            Check("overshoot", F(console.scrollPosition) + "/" + console.TotalLines + "/" + console.textLabel.Text.Split('\n').Length);
            // The area's drag scrolls by the delta's y: -(-30 / 100) x -10 = -3 lines.
            UIControl area = console.textArea.GetComponent<UIControl>();
            float before = console.scrollPosition;
            area.onDrag(new Vector2(0f, -30f));
            Check("drag_unpressed", F(console.scrollPosition - before));
            area.onPress(true);
            area.onDrag(new Vector2(500f, -30f));
            Check("drag_pressed", F(console.scrollPosition - before));
            area.onScroll(0.2f);
            Check("scroll_pressed", F(console.scrollPosition - before));
            area.onPress(false);
            Check("build", console.buildLabel.Text);
            Check("panel_start", V(console.panelRoot.localPosition) + "/" + console.panelRoot.gameObject.activeSelf + "/" + console.toggleLabel.Text);
        }
        if (frame == 8)
            console.SendMessage("DumpLog", SendMessageOptions.RequireReceiver);
        if (frame == 9)
        {
            string path = Path.Combine(Application.persistentDataPath, "GameLog.txt");
            Check("dumped", File.Exists(path) && File.ReadAllText(path).Contains("The hundred and first"));
        }
        if (frame >= 9 && frame <= 90)
            Debug.Log("slide " + frame + " " + F(console.panelRoot.localPosition.y) + " " + console.Shown + " " + console.Sliding + " " + F(Time.timeScale) + " " + console.toggleLabel.Text);
        if (frame == 100)
            Application.LoadLevel("BlockTerrain");
        if (frame == 103)
        {
            int count = consoleEntries.Count;
            GameLog.Info("After the console has gone");
            Check("after_leave", (console == null) + "/" + (consoleEntries.Count - count));
        }
    }

    protected override string State()
    {
        GameObject utility = GameObject.Find("Utility");
        string fps = "-";
        if (utility != null && utility.guiText != null)
        {
            Color c = utility.guiText.material != null ? utility.guiText.material.color : new Color(0, 0, 0, 0);
            fps = "[" + utility.GetComponent<FrameRateDisplay>().ShownText.Replace(" ", "_") + "]/" + F(c.r) + "," + F(c.g) + "," + F(c.b);
        }
        string spin = rotating == null ? "-" : F(rotating.eulerAngles.y) + "/" + rotating.GetComponent<Rotator>().enabled;
        string orbit = orbiting == null ? "-" : V(orbiting.position);
        return "fps=" + fps + " spin=" + spin + " orbit=" + orbit;
    }
}
)cs";
    // One sixtieth of a second as text for the command line: 30 frames make half a second and 60
    // frames a whole one, which the frame numbers in the tests rely on.
    const char* const kSixtyHertz = "0.0166666666666667";

    // Builds the key-to-value map from the "check" lines; other output is passed over. A key
    // logged twice keeps its last value.
    std::map<std::string, std::string> Checks(const std::string& output)
    {
        std::map<std::string, std::string> checks;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            if (line.compare(0, 6, "check ") == 0)
            {
                // The search starts at 6, just past "check ", so it finds the space that ends the
                // key. For "check reuse 100/True" it is at 11, which gives the key "reuse" and the
                // value "100/True"; later spaces stay in the value.
                const size_t space = line.find(' ', 6);
                // Without a second space the count npos - 6 is still larger than the line, so
                // substr stops at the line's end and the whole rest becomes the key, with an empty
                // value.
                checks[line.substr(6, space - 6)] = space == std::string::npos ? "" : line.substr(space + 1);
            }
        return checks;
    }

    // Reads one "key=value" token of a state line. Tokens end at white space, so a value must hold
    // none; that is why the probe turns "60 FPS" into "60_FPS". The "=" is part of the comparison,
    // so a key that is merely the start of a longer one does not match. A key that is not there
    // gives "?".
    std::string Value(const std::string& state, const std::string& key)
    {
        std::istringstream tokens(state);
        for (std::string token; tokens >> token;)
            if (token.compare(0, key.size() + 1, key + "=") == 0)
                return token.substr(key.size() + 1);
        return "?";
    }

    // The outcome of one play of the shell, parsed once and then only read by the tests.
    struct PlayerRun
    {
        // Stays -1 until a play has returned, so a run that never took place cannot pass for a
        // successful one.
        int status = -1;
        std::string output;
        std::map<std::string, std::string> checks;
        std::vector<std::string> states;

        // A key that was never logged comes back as a text naming it, so a failed comparison shows
        // which check is absent. It uses find because operator[] would insert an entry and cannot
        // be called in a const method.
        std::string Check(const std::string& key) const
        {
            auto found = checks.find(key);
            return found == checks.end() ? "<missing " + key + ">" : found->second;
        }
    };

    // Building the copy and playing it happen once for the whole suite; the tests only look at the
    // four stored runs and the files these left, so they do not depend on each other's order.
    class DevAidsRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/DevAidsProbe.cs", kDevAidsProbe}},
                                   {R"({"name": "Probe", "components": [{"script": "DevAidsProbe"}]})"});
            // With a failed build nothing is played; SetUp then fails every test with the build
            // log.
            if (s_Copy->buildStatus != 0)
                return;
            // Screenshots 1 to 3 are there before the key is pressed.
            const std::string documents = towers_test::Documents(*s_Copy, "utility");
            // The folder has to be made by hand, since the screenshots are put there before the
            // first play with this home. The name "utility" must match the home given to Play
            // below, or the player would look in another folder.
            fs::create_directories(documents);
            for (int i = 1; i <= 3; ++i)
                std::ofstream(documents + "/Screenshot" + std::to_string(i) + ".png") << "old";
            // 130 frames reach past the probe's last utility step at 103 and up to state 128,
            // which the frame rate test reads. Time stops only at 65, after the last spinner and
            // orbiter states have been taken at 60 and 64.
            Play(s_Utility, 130, {"--fixed-step", kSixtyHertz, "--load-level-at", "1", "Utility", "--keep", "Probe", "--render", "1",
                                  "--time-scale-zero-at", "65", "--key-at", "20", "290"}, "utility");
            // A step of 0.2 s is 5 frames a second. Six frames are just enough for state 5, the
            // one that is read, by which time a half-second interval has passed.
            Play(s_Slow, 6, {"--fixed-step", "0.2", "--load-level-at", "1", "Utility", "--keep", "Probe"}, "slow");
            // A step of 0.05 s is 20 frames a second, for the colour between green and red; state
            // 15 of the 16 frames is read.
            Play(s_Middle, 16, {"--fixed-step", "0.05", "--load-level-at", "1", "Utility", "--keep", "Probe"}, "middle");
            // The pause at 5 comes before the first tap at 10, so the whole slide falls into
            // paused time. 110 frames cover the slide log up to 90 and the check at 103, after the
            // scene has changed at 100.
            Play(s_Console, 110, {"--fixed-step", kSixtyHertz, "--load-level-at", "1", "DebugLog", "--keep", "Probe",
                                  "--time-scale-zero-at", "5", "--tap-at", "10", "160", "240", "--tap-again-at", "30"}, "console");
        }

        // Runs the shell and fills the record from its output. Each play gets a home of its own,
        // which keeps files such as screenshots and the dumped log of one run out of another.
        // SDL's dummy audio driver lets it run on a machine without a sound device.
        static void Play(PlayerRun& run, int frames, const std::vector<std::string>& options, const std::string& home)
        {
            run.status = towers_test::Play(*s_Copy, frames, options, home, {{"SDL_AUDIODRIVER", "dummy"}}, run.output);
            run.checks = Checks(run.output);
            run.states = towers_test::States(run.output);
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        // A fatal failure here keeps the test's body from running. The build is checked first,
        // because after a failed build the runs have no output to show; one failed run fails all
        // tests of the fixture, as they share this setup.
        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
            for (const PlayerRun* run : {&s_Utility, &s_Slow, &s_Middle, &s_Console})
                ASSERT_EQ(0, run->status) << run->output;
        }

        // A pointer, so that the copy is made in SetUpTestSuite and not during static
        // initialisation.
        static ProjectCopy* s_Copy;
        static PlayerRun s_Utility, s_Slow, s_Middle, s_Console;
    };

    ProjectCopy* DevAidsRun::s_Copy = nullptr;
    PlayerRun DevAidsRun::s_Utility, DevAidsRun::s_Slow, DevAidsRun::s_Middle, DevAidsRun::s_Console;

    // One state per frame from frame 3 on.
    std::string State(const PlayerRun& run, size_t frame, const std::string& key)
    {
        // The index into the states is the frame number. A run that ended early gives a text
        // naming the frame, so the comparison fails readably and nothing is read past the end.
        return frame < run.states.size() ? Value(run.states[frame], key) : "<no frame " + std::to_string(frame) + ">";
    }

    // The expected texts hold what the probe writes: the shown text in brackets, then red, green
    // and blue to at most three decimals. Yellow's green part is expected as 0.922, which is
    // 235/255, the nearest step of 8 bits to 0.92.
    TEST_F(DevAidsRun, TheFrameRateShowsTheRateInItsColourOnTheUnscaledStep)
    {
        // Half-second intervals: 60 frames a second in green at time scale 1; from the frame the
        // time scale turns 0 (65), 0 once an interval of paused frames has passed, in red.
        EXPECT_EQ("[60_FPS]/0,1,0", State(s_Utility, 60, "fps"));
        // Frame 128 is 63 frames, or 1.05 s, after the pause began, so at least one full interval
        // holds paused frames alone. It also lies after the level change at 100, so the display
        // has to survive that load to be found.
        EXPECT_EQ("[0_FPS]/1,0,0", State(s_Utility, 128, "fps"));
        EXPECT_EQ("[5_FPS]/1,0,0", State(s_Slow, 5, "fps"));
        // The engine's yellow is (1, 0.92, 0.016).
        EXPECT_EQ("[20_FPS]/1,0.922,0.016", State(s_Middle, 15, "fps"));
    }

    TEST_F(DevAidsRun, TheScreenshotKeyWritesTheNextFreeNumber)
    {
        const std::string documents = towers_test::Documents(*s_Copy, "utility");
        // Numbers 1 to 3 are taken, so the single key press at frame 20 has to write 4; no 5 may
        // follow from the same press.
        EXPECT_TRUE(fs::exists(documents + "/Screenshot4.png")) << s_Utility.output;
        EXPECT_FALSE(fs::exists(documents + "/Screenshot5.png"));
        // Three bytes is the length of the "old" put there before the run; a real picture written
        // over it would be larger.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(3u, fs::file_size(documents + "/Screenshot" + std::to_string(i) + ".png")) << i;
    }

    // The spinner turns 90 degrees a second while seen, stops when moved behind the camera
    // (frame 30) and turns again once back in view (frame 50); the orbiter at rate 0 stays put.
    TEST_F(DevAidsRun, RotatorsAndOrbitersMoveOnlyWhenTheyShould)
    {
        // Takes the part after the slash, "True" from "45/True". When there is no slash, npos + 1
        // wraps to 0 and the whole text is returned, so "-" or a missing frame fails the
        // comparison.
        auto enabled = [](const std::string& spin) { return spin.substr(spin.find('/') + 1); };
        EXPECT_EQ("True", enabled(State(s_Utility, 20, "spin")));
        // The whole value is compared, angle and enabled flag together. Both frames lie between
        // the move out of view at 30 and the return at 50, so any turning in these ten frames
        // would show.
        EXPECT_EQ(State(s_Utility, 35, "spin"), State(s_Utility, 45, "spin"));
        EXPECT_EQ("False", enabled(State(s_Utility, 40, "spin")));
        EXPECT_EQ("True", enabled(State(s_Utility, 60, "spin")));
        // At 90 degrees a second a frame turns 1.5 degrees, so these five frames make 7.5 and the
        // ten frames below 15; neither can come round to the same angle by a full turn.
        EXPECT_NE(State(s_Utility, 55, "spin"), State(s_Utility, 60, "spin"));
        EXPECT_NE(State(s_Utility, 10, "spin"), State(s_Utility, 20, "spin"));
        // The first frame is the one in which the orbiter is made, the last the one before time
        // stops.
        for (size_t frame : {3u, 30u, 64u})
            EXPECT_EQ("3,1,2", State(s_Utility, frame, "orbit")) << frame;
        // The looping tweener swings its target along x in real time.
        EXPECT_NE("0", s_Utility.Check("tweened"));
        EXPECT_EQ(0, towers_test::CountLines(s_Utility.output, "Tween kit:")) << s_Utility.output;
    }

    TEST_F(DevAidsRun, APersistentObjectOutlivesTheNextLoad)
    {
        // The second half matters as much as the first: "Centre" being gone shows that the new
        // level did replace the scene, so "Utility" was kept through a real load.
        EXPECT_EQ("True/False", s_Utility.Check("persisted"));
    }

    TEST_F(DevAidsRun, TheBarShowsPartValuesFacingTheCameraAndTheFollowerKeepsToTheGround)
    {
        // Each group reads value given : value kept / Visible / active / x scale / y scale. Only
        // 0.5 shows the bar; empty and full hide it. 1.7 is held at 1 and, coming after 0.5, also
        // shows that a visible bar is hidden again. The y scale stays 0.2, as only the width
        // follows the value.
        EXPECT_EQ("1:1/False/False/1/0.2 0:0/False/False/0/0.2 0.5:0.5/True/True/0.5/0.2 1.7:1/False/False/1/0.2",
                  s_Utility.Check("bar_values"));
        // The camera looks along +z: a shown bar faces -z; a hidden one keeps its own turn.
        EXPECT_EQ("0,0,-1", s_Utility.Check("bar_shown_forward"));
        // The probe hid the bar and reset its rotation at frame 6; three frames later it still
        // looks along +z, so a hidden bar is not turned to the camera.
        EXPECT_EQ("0,0,1", s_Utility.Check("bar_hidden_forward"));
        // The walker moves (0.1, 0, 0.05) a frame at height 3; the follower stays at the floor's
        // 0.1, under the walker's last position once the walker is gone.
        const std::string before = s_Utility.Check("follower_before");
        // The cuts below need the slash, and the text for a missing check has none, so the test
        // stops here in that case.
        ASSERT_NE(std::string::npos, before.find('/')) << before;
        // The walker has moved in frames 3 to 9, seven times, before this check at frame 10, so
        // the text is "0.7,0.1,0.35/0.7,3,0.35": follower first, walker second.
        const std::string followed = before.substr(0, before.find('/')), walker = before.substr(before.find('/') + 1);
        // The height is what stands between the first and the last comma: in "0.7,0.1,0.35" these
        // are at 3 and 7, which leaves the three characters from 4 on, "0.1".
        EXPECT_EQ("0.1", followed.substr(followed.find(',') + 1, followed.rfind(',') - followed.find(',') - 1));
        // The text up to the first comma is x; the next line compares z from the last comma on.
        EXPECT_EQ(followed.substr(0, followed.find(',')), walker.substr(0, walker.find(',')));
        EXPECT_EQ(followed.substr(followed.rfind(',')), walker.substr(walker.rfind(',')));
        // Four frames after the walker was destroyed the follower still has exactly the position
        // it had at frame 10.
        EXPECT_EQ(followed, s_Utility.Check("follower_after"));
    }

    TEST_F(DevAidsRun, TheConsoleShowsStoresAndScrollsTheLogLines)
    {
        const PlayerRun& r = s_Console;
        EXPECT_EQ("1", r.Check("console_start").substr(0, 1));
        // The probe logs this line in Awake, before the console's scene is loaded, so the console
        // has to take in lines that are older than itself.
        EXPECT_NE(std::string::npos, r.Check("console_start").find("Info: Before the console"));
        // The long line is wrapped to the area (400 - 25 units at label scale 20) into several lines.
        const std::string wrapped = r.Check("wrapped");
        // The check is "count/first|second|...", and atoi stops at the slash, so it yields the
        // count alone.
        EXPECT_GT(std::atoi(wrapped.c_str()), 1) << wrapped;
        // The label's newlines were replaced by the same "|" that joins the wrapped lines, so the
        // label must hold all pieces of the line, together and in order.
        EXPECT_NE(std::string::npos, r.Check("label").find(wrapped.substr(wrapped.find('/') + 1))) << r.Check("label");
        // 100 entries at most: the 101st line reuses the oldest entry.
        EXPECT_EQ("100/True/True/", r.Check("reuse").substr(0, 14));
        // The rest of the check is the text of entry 99, the object that was at index 0 before: it
        // has moved to the end of the list and carries the new line.
        EXPECT_NE(std::string::npos, r.Check("reuse").find("The hundred and first"));
        // (300 - 25) / 20 = 13 lines fit; newest at bottom ends with the newest line.
        EXPECT_EQ("hundred and first/13", r.Check("newest_bottom"));
        // An overshooting scroll snaps back to total - visible.
        const std::vector<std::string> overshoot = [&] {
            // Splits "position/total/rows" at the slashes.
            std::vector<std::string> parts;
            std::istringstream in(r.Check("overshoot"));
            for (std::string part; std::getline(in, part, '/');)
                parts.push_back(part);
            return parts;
        }();
        // A missing check has no slashes and gives one part, so the indexing below is reached only
        // with all three.
        ASSERT_EQ(3u, overshoot.size()) << r.Check("overshoot");
        // The probe asked for position 100000. With a total of 113 lines, for example, it must
        // come back as 100, the last position that still fills the 13 rows.
        EXPECT_EQ(std::atoi(overshoot[1].c_str()) - 13, std::atoi(overshoot[0].c_str()));
        EXPECT_EQ("13", overshoot[2]);
        // Drags scroll only while pressed, by the delta's y.
        EXPECT_EQ("0", r.Check("drag_unpressed"));
        // The drag's x of 500 has no effect; only y = -30 counts.
        EXPECT_EQ("-3", r.Check("drag_pressed"));
        // Measured from the same start as the drag, so this is the drag's -3 plus -2 for a scroll
        // of 0.2, ten lines per unit.
        EXPECT_EQ("-5", r.Check("scroll_pressed"));
        EXPECT_EQ("Build 4402", r.Check("build"));
        // Without a label or font, lines are stored but not wrapped or counted.
        EXPECT_EQ("2/True/0", r.Check("bare"));
        // The dump is asked for by message at frame 8 and the file read at frame 9; it has to
        // contain the newest line.
        EXPECT_EQ("True", r.Check("dumped"));
    }

    // The toggle is tapped at frame 10 and again at 30, during the one-second slide, while the
    // time scale is 0 from frame 5: the panel rises 300 units in real time and stays shown.
    TEST_F(DevAidsRun, TheToggleSlidesThePanelWhilePausedAndIgnoresTapsDuringTheSlide)
    {
        const PlayerRun& r = s_Console;
        // Taken at frame 6, before the first tap: the panel's root is active even while it waits
        // 300 units down.
        EXPECT_EQ("0,-300,0/True/Show log", r.Check("panel_start"));
        // Maps a frame to its logged words: y, Shown, Sliding, time scale and the toggle's label.
        // The label has a space, so "Show log" takes two places and each entry has six.
        std::map<int, std::vector<std::string>> slides;
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);)
            if (line.compare(0, 6, "slide ") == 0)
            {
                std::istringstream parts(line.substr(6));
                int frame;
                parts >> frame;
                std::vector<std::string> values;
                for (std::string value; parts >> value;)
                    values.push_back(value);
                slides[frame] = values;
            }
        // Checked first, as operator[] would quietly insert an empty entry for a frame that was
        // not logged.
        ASSERT_TRUE(slides.count(9) && slides.count(90)) << r.output;
        EXPECT_EQ((std::vector<std::string>{"-300", "False", "False", "0", "Show", "log"}), slides[9]);
        // Frame 40 is half a second into a slide that began at about 10, and ten frames after the
        // second tap.
        EXPECT_EQ("True", slides[40][2]) << "sliding at frame 40";
        // The slide's 60 frames are over by about 70, so at 90 the panel rests at 0. The time
        // scale is still 0, so the slide cannot have run on scaled time.
        EXPECT_EQ((std::vector<std::string>{"0", "True", "False", "0", "Hide", "log"}), slides[90]);
        // Shown changes when the slide starts, not when it ends; frames 10 and 11 are left out to
        // let the tap arrive. Had the tap at 30 been obeyed, Shown would turn False from there on.
        for (const auto& slide : slides)
            if (slide.first >= 12)
                EXPECT_EQ("True", slide.second[1]) << "shown at frame " << slide.first;
    }

    TEST_F(DevAidsRun, TheConsoleLetsGoOfTheLogWhenItsSceneIsLeft)
    {
        // The probe took hold of the entry list at frame 3, so it can still read the count at 103,
        // when the console itself compares equal to null. The second figure is the change in that
        // count around one more log line.
        EXPECT_EQ("True/0", s_Console.Check("after_leave"));
        EXPECT_EQ(0, towers_test::CountLines(s_Console.output, "Exception")) << s_Console.output;
    }
}

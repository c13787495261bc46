// The game played from its first start by the headless shell's scripted touches only (960 x
// 640, a fixed 0.05 s clock, the screenshots' frames drawn): the title, slot 1 with a fresh
// profile, level select, the loading screen, the tutorials of levels 1 and 2 to their
// victories, the upgrade screen, level 3's opening and the battle menu's quit; and level 1 lost
// twice to the defeat screen. One copy for the suite; the autoplays' touches are the tables
// below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/PlaythroughProbe.h"
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    class PlaythroughRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/PlaythroughProbe.cs", towers_test::kPlaythroughProbe}},
                                   {R"({"name": "Playthrough Probe", "components": [{"script": "PlaythroughProbe"}]})"}, "Scenes/Menu.scene");
        }
        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }
        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        }
        // A run's options. Loads settled and the lanes drawn from one seed: every run plays the
        // same frames; the touch spans still cover the frames other lanes bring the dialogs at.
        // A run whose screenshots are read draws only the frames that take one; a run that reads
        // no pixels has no GL context at all.
        static std::vector<std::string> RunOptions(const std::vector<std::string>& touches, bool drawn)
        {
            std::vector<std::string> options = {"--fixed-step", "0.05", "--settle-loads", "1", "--random-seed", "5", "--screen-size", "960", "640"};
            if (drawn)
                options.insert(options.end(), {"--render", "1", "--draw-shots-only", "1"});
            options.insert(options.end(), touches.begin(), touches.end());
            return options;
        }
        static towers_test::PlayRun MakeRun(const std::string& home, int frames, const std::vector<std::string>& touches,
                                            const std::string& shots, const std::string& lives)
        {
            towers_test::PlayRun run;
            run.frames = frames;
            run.home = home;
            run.options = RunOptions(touches, !shots.empty());
            s_Texts.push_back(shots);
            s_Texts.push_back(lives);
            run.changes = {{"SDL_AUDIODRIVER", "dummy"}, {"PLAY_SHOTS", s_Texts[s_Texts.size() - 2].c_str()},
                           {"PLAY_LIVES", s_Texts.back().c_str()}, {"PLAY_LOAD", ""}};
            return run;
        }
        static ProjectCopy* s_Copy;
        // The environment's texts, kept for the runs' lifetime.
        static std::deque<std::string> s_Texts;
    };
    std::deque<std::string> PlaythroughRun::s_Texts;
    ProjectCopy* PlaythroughRun::s_Copy = nullptr;

    struct Touch
    {
        int frame, x, y;
        const char* target; // the probe's name of the button aimed at ("" for none)
    };

    // The playthrough's touches, in view points (320 x 480, y down), at frames of the shell's
    // fixed clock. The menu: start, slot 1, the level-select button (the screen opens on the
    // region of the profile's first level), level 1, the loading screen's continue (the shell completes each load in the frame after its
    // request, so the level is ready long before on every machine). Level 1's
    // tutorial is the one the tutorial flow plays, 290 frames later: D28's close, D29's, the
    // site, the hold slid onto the Gun, D30's close, the next-wave button, then spans over the
    // frames the random lanes let the later dialogs come at, from D31's close on (the Guns let
    // no mob through, so no D5 comes in level 1). D36's close alternates with the victory
    // screen's continue 27 frames later, since the victory comes 25 frames after that close
    // and its menu button stands under D36's close. Then the upgrade screen's continue, level 2's loading continue and D48's close.
    std::vector<Touch> Script()
    {
        std::vector<Touch> touches = {{40, 160, 240, "start"},   {70, 147, 240, "slot1"},    {100, 123, 187, "levels"},
                                      {160, 40, 210, "level1"},   {280, 160, 240, "continue"},
                                      {320, 141, 326, "DialogWelcome close"}, {350, 132, 281, "DialogBuildSite close"},
                                      {385, 95, 294, ""},        {440, 287, 243, "DialogGunRange close"}, {470, 20, 75, "next"}};
        for (int f = 1180; f <= 1220; f += 10)
            touches.push_back({f, 144, 236, ""});
        for (int f = 1235; f <= 1295; f += 10)
            touches.push_back({f, 141, 424, ""});
        for (int f = 1990; f <= 2170; f += 10)
            touches.push_back({f, 144, 373, ""});
        for (int f = 3150; f <= 3300; f += 30)
        {
            touches.push_back({f, 141, 334, ""});
            touches.push_back({f + 27, 210, 323, ""});
        }
        // The tap at D36's close point 3 frames after the upgrade screen came opens the upgrade
        // dialog of the item under it, the second tower line, too dear for the 2 stars: its
        // close; the first line's dialog, its first level bought, the close; the continue.
        touches.push_back({3330, 160, 383, "dialogclose"});
        touches.push_back({3345, 93, 300, "upgrade0"});
        touches.push_back({3360, 160, 158, "slot0"});
        touches.push_back({3375, 160, 383, "dialogclose"});
        touches.push_back({3390, 270, 428, "upcontinue"});
        touches.push_back({3490, 160, 240, "continue"});
        touches.push_back({3520, 141, 303, "DialogFrostWelcome close"});
        // Level 2's tutorial as the tutorial flow plays it, 3490 frames later: the Frost on the
        // site D12 points at (Options' last hold), the first wave called; the first mob
        // through (level 1's Guns stop every mob, so it comes in level 2's wave 0): D5, closed
        // over a span; D52's close, the strike (its button, then the road), D53's close and
        // D50's, over spans; then the waves called early.
        touches.push_back({3640, 20, 75, "next"});
        for (int f = 4460; f <= 4520; f += 10)
            touches.push_back({f, 141, 318, ""});
        for (int f = 4560; f <= 4580; f += 10)
            touches.push_back({f, 141, 357, ""});
        touches.push_back({4600, 20, 442, ""});
        touches.push_back({4606, 233, 97, ""});
        for (int f = 4690; f <= 4740; f += 10)
            touches.push_back({f, 141, 326, ""});
        for (int f = 4750; f <= 4800; f += 10)
            touches.push_back({f, 141, 334, ""});
        touches.push_back({5550, 287, 23, "fast"});
        for (int f = 5570; f <= 5950; f += 20)
            touches.push_back({f, 20, 75, ""});
        // The victory comes when the last mobs are gone: its continue and then the upgrade
        // screen's, over a span; then the loading screen's continue.
        for (int f = 6150; f <= 6450; f += 30)
        {
            touches.push_back({f, 210, 323, ""});
            touches.push_back({f + 10, 270, 428, ""});
        }
        for (int f = 6470; f <= 6550; f += 20)
            touches.push_back({f, 160, 240, ""});
        // Level 3 opens with D64: its close, the battle menu, its quit.
        touches.push_back({6610, 141, 271, "DialogLevelThree close"});
        touches.push_back({6650, 260, 23, "hudmenu"});
        touches.push_back({6680, 160, 218, "quit"});
        return touches;
    }

    std::vector<std::string> Options(const std::vector<Touch>& touches)
    {
        std::vector<std::string> options;
        for (const Touch& t : touches)
            options.insert(options.end(), {"--tap-list", std::to_string(t.frame), std::to_string(t.x), std::to_string(t.y)});
        // The first Gun: held on the one open site at 395, slid onto its item at 404, lifted at
        // 410; the second on the second site.
        options.insert(options.end(), {"--tap-at", "395", "95", "294", "--move-list", "404", "95", "192", "--release-at", "410"});
        options.insert(options.end(), {"--hold-list", "1330", "110", "125", "1340", "110", "182", "1346"});
        options.insert(options.end(), {"--hold-list", "3590", "121", "294", "3600", "84", "336", "3606"});
        return options;
    }

    // The events the echo heard, in order, with each tutorial panel's key at the first frame it
    // shows and each scene at its first state line; with frames when asked.
    std::vector<std::string> Sequence(const std::string& output, bool frames = false)
    {
        std::vector<std::string> sequence;
        std::set<std::string> shown;
        std::string scene;
        int frame = 0;
        std::istringstream lines(output);
        const std::regex state(R"(^probe (\d+) scene (\w+) .* panels \[([^\]]*)\])");
        for (std::string line; std::getline(lines, line);)
        {
            const std::string at = frames ? std::to_string(frame) + " " : "";
            if (line.compare(0, 5, "echo ") == 0)
                sequence.push_back(at + line.substr(5));
            std::smatch m;
            if (!std::regex_search(line, m, state))
                continue;
            frame = std::stoi(m[1].str());
            if (m[2].str() != scene)
            {
                scene = m[2].str();
                sequence.push_back(at + "scene " + scene);
            }
            std::istringstream entries(m[3].str());
            for (std::string entry; std::getline(entries, entry, ';');)
            {
                const std::string key = entry.substr(0, entry.find(' '));
                if (!key.empty() && shown.insert(key).second)
                    sequence.push_back(at + "show " + key);
            }
        }
        return sequence;
    }

    using towers_test::FirstFrame;
    using towers_test::Has;

    // The money the play starts each level with and pays for its first Gun, as the shipped
    // content has them: a fresh profile plays on Normal (index 1 of a level's start money).
    struct ShippedMoney
    {
        static int Start(const std::string& scene)
        {
            std::smatch m;
            const std::string text = towers_test::ShippedFile("Scenes/" + scene + ".scene");
            return std::regex_search(text, m, std::regex(R"re("startMoneyByDifficulty": \[\s*-?\d+\s*,\s*(-?\d+))re")) ? std::stoi(m[1].str()) : -1;
        }
        int levelOne = Start("Level01"), levelTwo = Start("Level02"), levelThree = Start("Level03");
        int gun = int(towers_test::ShippedNumber("Resources/Data/towers.xml", "<tower type=\"Gun\">", "cost"));
        // The wave counts of levels 1 and 2, as "/N" after a started count.
        std::string levelOneWaves = "/" + std::to_string(towers_test::ShippedWaveCount("Level01").value),
                    levelTwoWaves = "/" + std::to_string(towers_test::ShippedWaveCount("Level02").value);
        // What a failure says the expectation follows.
        std::string Follows() const
        {
            return "\n(the money follows the shipped Normal start money of Scenes/Level01.scene, Level02.scene and Level03.scene, " +
                   std::to_string(levelOne) + ", " + std::to_string(levelTwo) + " and " + std::to_string(levelThree) +
                   ", and the Gun's cost in Resources/Data/towers.xml, " + std::to_string(gun) + "; the waves those of Levels/Level01.xml and Level02.xml, " +
                   levelOneWaves.substr(1) + " and " + levelTwoWaves.substr(1) + ")";
        }
    };

    // Each aimed touch finds its button showing at that frame within a few view points of where
    // the probe reports it: a layout change or a missed screen fails here by the button's name,
    // with what the play's timing rests on.
    void ExpectAimed(const std::vector<std::string>& states, const std::vector<Touch>& touches, const std::string& because)
    {
        for (const Touch& t : touches)
        {
            if (*t.target == 0)
                continue;
            ASSERT_LT(size_t(t.frame), states.size()) << t.target;
            const std::string& state = states[t.frame];
            const std::string name = t.target;
            const std::regex at((name.find(' ') != std::string::npos ? name.substr(0, name.find(' ')) + "[^;]* " + name.substr(name.find(' ') + 1)
                                                                        : "[\\[;]" + name) +
                                "@(-?\\d+),(-?\\d+)");
            std::smatch m;
            ASSERT_TRUE(std::regex_search(state, m, at)) << "no " << t.target << " to tap at frame " << t.frame << ": " << state << because;
            EXPECT_LE(std::abs(std::stoi(m[1].str()) - t.x), 4) << t.target << " at " << t.frame << ": " << state << because;
            EXPECT_LE(std::abs(std::stoi(m[2].str()) - t.y), 4) << t.target << " at " << t.frame << ": " << state << because;
        }
    }

    // Two runs of one script, state line by state line: the first frame they differ at fails.
    void ExpectSameFrames(const std::vector<std::string>& drawn, const std::vector<std::string>& undrawn)
    {
        EXPECT_EQ(drawn.size(), undrawn.size());
        for (size_t f = 0; f < std::min(drawn.size(), undrawn.size()); ++f)
            if (drawn[f] != undrawn[f])
            {
                ADD_FAILURE() << "the drawn and the undrawn run differ at frame " << f << ":\n" << drawn[f] << "\n" << undrawn[f];
                return;
            }
    }

    ::testing::AssertionResult Near(const vireo_test::ScreenshotImage& image, int x, int y, int r, int g, int b)
    {
        const unsigned char* p = image.At(x, image.height - 1 - y);
        if (std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }

    const int kFrames = 6770;
    const char* const kShots = "35 90 170 300 406 435 3180 5410 6140 6760";

    // The screenshots at fixed frames, at pixels whose colours the layout fixes.
    void ExpectShots(const std::string& documents)
    {
        struct Pixel
        {
            int frame, x, y, r, g, b;
            const char* what;
        };
        const Pixel pixels[] = {
            {35, 2, 320, 200, 190, 140, "the title's frame"},
            {35, 100, 100, 40, 41, 46, "the title's backdrop"},
            // The menu's camera clears to (0.08, 0.09, 0.12) beside its panels.
            {90, 2, 320, 20, 23, 31, "the menu's background"},
            // The level loads in the frame after its request: the bar stands full.
            {170, 182, 360, 54, 93, 168, "the loading bar's fill at its left end"},
            {170, 480, 360, 54, 93, 168, "the loading bar's fill"},
            {170, 100, 100, 40, 41, 46, "the loading screen's backdrop"},
            // D28 with its picture (number 2: hue 18 degrees at saturation 0.8 and value 0.9,
            // 230 101 46) once the tutorial's background (D1) has faded in over it.
            {300, 215, 300, 211, 95, 45, "D28's picture"},
            {300, 240, 330, 211, 95, 45, "D28's picture"},
            // The pointer's orange arrow on the Gun's item.
            {406, 287, 160, 255, 120, 30, "the pointer"},
            // D30 with its picture (number 4: hue 54 degrees), 500 x 425 at (0, -40) of its
            // 925 x 400 frame, whose close stands at (260, -75) from the frame's bottom middle:
            // at the screen's 640 / 1536 its middle is 260 left and 235 up of the close, at
            // (753, 226), 208 x 177 pixels. The picture is drawn in the band of it below the
            // body's lines, 245 to 281 down; a fifth in from either side it is clear of its
            // border and its number's plate.
            {435, 688, 263, 230, 211, 46, "D30's picture"},
            {435, 818, 263, 230, 211, 46, "D30's picture"},
            {5410, 400, 215, 100, 150, 200, "the strike's area on the road"},
            {6140, 380, 285, 250, 210, 30, "level 2's first star"},
            {6140, 480, 170, 40, 41, 46, "the victory panel"},
            {6760, 2, 320, 20, 23, 31, "the menu's background at the end"},
        };
        std::map<int, vireo_test::ScreenshotImage> shots;
        for (const Pixel& p : pixels)
        {
            if (!shots.count(p.frame))
            {
                ASSERT_TRUE(vireo_test::ReadPNG(documents + "/shot" + std::to_string(p.frame) + ".png", shots[p.frame])) << p.frame;
            }
            EXPECT_TRUE(Near(shots[p.frame], p.x, p.y, p.r, p.g, p.b)) << p.what << " at frame " << p.frame;
        }
    }

    // From the first start by touches only: the title, slot 1 (fresh), level select, level 1's
    // loading screen, its tutorial to the victory, the upgrade screen's continue, level 2's
    // loading screen and its tutorial (D48, the Frost, D52, the strike, D53, D50) at double
    // speed to its victory, the upgrades again, level 3's D64, the battle menu's quit and the
    // menu, in a bounded number of frames. Played twice on fresh homes: the same
    // events in the same order; the same frames from D28's close up to wave 0, before the random
    // lanes count.
    TEST_F(PlaythroughRun, FromTheTitleThroughTheTutorialsOfLevelsOneAndTwoIntoLevelThreeAndBackToTheMenu)
    {
        const std::vector<Touch> touches = Script();
        const ShippedMoney money;
        const std::string balance = towers_test::ShippedBalance({"Gun", "Frost"}, {"Grunt", "Runner", "Flyer"});
        // Side by side: the first run draws the frames of its screenshots, the second draws
        // nothing; the game must not tell them apart.
        std::vector<towers_test::PlayRun> plays = {MakeRun("first", kFrames, Options(touches), kShots, "20 300"),
                                                   MakeRun("second", kFrames, Options(touches), "", "20 300")};
        towers_test::PlayTogether(*s_Copy, plays);
        std::vector<std::vector<std::string>> runs;
        std::vector<std::vector<std::string>> played;
        for (const towers_test::PlayRun& play : plays)
        {
            const std::string& output = play.output;
            ASSERT_EQ(0, play.status) << output;
            const std::vector<std::string> states = towers_test::States(output);
            played.push_back(states);
            ASSERT_GE(states.size(), size_t(kFrames)) << output;
            ExpectAimed(states, touches, balance);
            // The leaks follow the random lanes: their events are left out of the comparison.
            std::vector<std::string> sequence = Sequence(output);
            sequence.erase(std::remove(sequence.begin(), sequence.end(), std::string("MobEvent (GoalReached)")), sequence.end());
            runs.push_back(sequence);
            std::vector<std::string> timed = Sequence(output, true);
            // The frames count from D28's close, the first event a touch brings, on.
            const auto closed = std::find_if(timed.begin(), timed.end(), [](const std::string& e) { return Has(e, "DialogClose"); });
            const auto wave = std::find_if(closed, timed.end(), [](const std::string& e) { return Has(e, "WaveStarted, 0"); });
            runs.push_back(std::vector<std::string>(closed, wave));

            EXPECT_TRUE(Has(states[60], "scene Menu ts 1.0 - panels [] ")) << states[60];
            EXPECT_TRUE(Has(states[300], "scene Level01 ts 0.0 money " + std::to_string(money.levelOne) + " lives 20 wave 0" + money.levelOneWaves + " held 1 panels [DialogWelcome close@141,326;]"))
                << states[300] << money.Follows();
            EXPECT_TRUE(Has(states[406], "ring [Gun@95,192;Mortar@95,384;]")) << states[406];
            EXPECT_TRUE(Has(states[435], "ts 0.0 money " + std::to_string(money.levelOne - money.gun) + " lives 20 wave 0" + money.levelOneWaves + " held 1 panels ["))
                << states[435] << money.Follows();
            EXPECT_TRUE(Has(states[435], "DialogGunRange close@287,243;")) << states[435];
            // Level 1's two Guns stop every mob: it is won with all its lives, and the first mob
            // through comes in level 2, where D5 holds the battle until its close.
            const int victory = FirstFrame(states, "end VictoryScreen", 2500);
            ASSERT_GT(victory, 0) << output << balance;
            EXPECT_TRUE(Has(states[victory], "scene Level01 ts 0.0 money ")) << states[victory];
            EXPECT_TRUE(Has(states[victory], " lives 20 wave " + money.levelOneWaves.substr(1) + money.levelOneWaves + " ")) << states[victory] << money.Follows();
            const int leak = FirstFrame(states, "panels [DialogFirstLeak close@141,318;]", 470);
            ASSERT_GT(leak, victory) << output << balance;
            EXPECT_TRUE(Has(states[leak], "scene Level02 ts 0.0 money ")) << states[leak];
            EXPECT_TRUE(Has(states[leak], " lives 299 wave 2" + money.levelTwoWaves + " held 0 ")) << states[leak] << money.Follows();
            EXPECT_EQ(-1, FirstFrame(states, "DialogFirstLeak", leak + 100)) << states[leak + 100];
            EXPECT_TRUE(Has(states[3515], "scene Level02 ts 0.0 money " + std::to_string(money.levelTwo) + " lives 300 wave 0" + money.levelTwoWaves + " held 1 panels [DialogFrostWelcome close@141,303;]"))
                << states[3515] << money.Follows();
            EXPECT_EQ(-1, FirstFrame(states, "DialogFrostWelcome", 3550)) << states[3569];
            // The first tower line's first level bought with level 1's 2 stars.
            EXPECT_TRUE(Has(states[3358], "end - points 2 targets [dialogclose@")) << states[3358];
            EXPECT_TRUE(Has(states[3373], "end - points 0 targets [dialogclose@")) << states[3373];
            // Level 2's tutorial: the Frost first, D52 and the strike, D53, D50; the battle at
            // double speed once the tutorial is done; its victory by 6140; level 3's D64; the menu.
            EXPECT_TRUE(Has(states[3580], "panels [HintBuildFrost;] markers [121,267;]")) << states[3580];
            EXPECT_TRUE(Has(states[3635], "panels [HintNextWave;] markers [33,75;]")) << states[3635];
            EXPECT_TRUE(Has(states[4600], "scene Level02 ts 1.0")) << states[4600];
            EXPECT_TRUE(Has(states[4600], "panels [HintUseStrike;] markers [33,443;]")) << states[4600];
            EXPECT_TRUE(Has(states[4600], "skill0@20,443;")) << states[4600];
            EXPECT_TRUE(Has(states[5650], "scene Level02 ts 2.0")) << states[5650];
            EXPECT_TRUE(Has(states[6140], "scene Level02 ts 0.0")) << states[6140];
            EXPECT_TRUE(Has(states[6140], "end VictoryScreen points ")) << states[6140];
            EXPECT_TRUE(Has(states[6140], "targets [victory@210,323;")) << states[6140];
            EXPECT_TRUE(Has(states[6600], "scene Level03 ts 0.0 money " + std::to_string(money.levelThree) + " lives 10")) << states[6600] << money.Follows();
            EXPECT_TRUE(Has(states[6600], "panels [DialogLevelThree close@141,271;]")) << states[6600];
            EXPECT_TRUE(Has(states[kFrames - 1], "scene Menu ts 1.0 - panels [] ")) << states[kFrames - 1];
            EXPECT_TRUE(Has(states[kFrames - 1], "targets [start@160,240;]")) << states[kFrames - 1];
            EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
            // Every interface item the three levels and the menu make meets its panel on its layer.
            EXPECT_EQ(0, towers_test::CountLines(output, "layer differs")) << output;

            if (play.home == "first")
            {
                ExpectShots(towers_test::Documents(*s_Copy, play.home));
                EXPECT_TRUE(towers_test::HasLine(output, "frames-drawn 10")) << "only the ten screenshots' frames are drawn";
            }
        }
        ExpectSameFrames(played[0], played[1]);
        const std::vector<std::string> expected = {
            "scene Menu", "scene Loading", "TutorialScreenEvent (Started)", "scene Level01", "PanelEvent (TutorialPanelType0, True)",
            "show DialogWelcome"};
        EXPECT_EQ(expected, std::vector<std::string>(runs[0].begin(), runs[0].begin() + std::min<size_t>(6, runs[0].size()))) << ::testing::PrintToString(runs[0]);
        EXPECT_EQ(runs[0], runs[2]);
        EXPECT_EQ(runs[1], runs[3]);
        // The events of the whole play in their order, among the others.
        const std::vector<std::string> milestones = {
            "show DialogBuildSite", "TowerEvent (Built, Gun)", "show DialogGunRange", "LevelEvent (WaveStarted, 0)", "show DialogWaveCleared",
            "show DialogSecondGun", "TowerEvent (Built, Gun)", "show DialogSecondWaveCleared", "show DialogLastWave", "LevelEvent (WaveStarted, 2)",
            "MobEvent (LevelWon)", "show DialogLevelOneWon", "scene Loading", "scene Level02", "show DialogFrostWelcome",
            "show HintBuildFrost", "TowerEvent (Built, Frost)", "LevelEvent (WaveStarted, 0)", "show DialogFirstLeak", "show DialogStrike",
            "show HintUseStrike", "UIControlEvent (SkillButton, 0)", "SkillEvent (Strike, Activated)", "SkillEvent (Strike, Finished)",
            "show DialogStrikeDone", "LevelEvent (WaveCleared, 0)", "show DialogFrostPraise", "LevelEvent (WaveStarted, 3)", "UIControlEvent (FastSpeed, 0)", "MobEvent (LevelWon)", "scene Loading",
            "scene Level03", "show DialogLevelThree", "UIControlEvent (Menu, 0)", "scene Menu"};
        size_t next = 0;
        for (const std::string& entry : runs[0])
            if (next < milestones.size() && entry == milestones[next])
                ++next;
        EXPECT_EQ(milestones.size(), next) << "missing in order from: " << (next < milestones.size() ? milestones[next] : "") << "\n"
                                           << ::testing::PrintToString(runs[0]);
    }

    // The loss: the playthrough's first touches up to the next-wave button, then the Gun sold
    // (held, slid onto the ring's sell item) so that no tower stands, the battle at double
    // speed; the first leak shows D5, which holds the battle until its close; three lives are
    // lost in wave 0: D37 with its restart, which plays level 1 again from D28 (the same
    // lessons at frames 275 earlier, since the loss comes sooner than the victory's frames), the
    // Gun again built and sold; level 1's start cleared D5's record, so the first leak shows it
    // again; the second loss opens the defeat screen, whose menu button leads to the menu.
    std::vector<Touch> LossScript()
    {
        std::vector<Touch> touches = Script();
        touches.resize(11);
        touches.push_back({530, 287, 23, "fast"});
        touches.push_back({820, 141, 318, "DialogFirstLeak close"});
        touches.push_back({875, 104, 271, "DialogLevelOneLost restart"});
        for (int f = 925; f <= 985; f += 10)
            touches.push_back({f, 141, 326, ""});
        for (int f = 995; f <= 1045; f += 10)
            touches.push_back({f, 132, 281, ""});
        for (int f = 1145; f <= 1175; f += 10)
            touches.push_back({f, 287, 243, ""});
        touches.push_back({1195, 20, 75, ""});
        touches.push_back({1205, 20, 75, ""});
        touches.push_back({1255, 287, 23, "fast"});
        touches.push_back({1545, 141, 318, "DialogFirstLeak close"});
        touches.push_back({1620, 193, 300, "defeatmenu"});
        return touches;
    }

    std::vector<std::string> LossOptions(const std::vector<Touch>& touches)
    {
        std::vector<std::string> options = Options(touches);
        // Without Options' two last holds (the second Gun, the Frost): the sells and the second
        // play's Gun are the loss's own.
        options.resize(options.size() - 16);
        options.insert(options.end(), {"--hold-list", "500", "95", "294", "510", "95", "384", "516"});
        options.insert(options.end(), {"--hold-list", "1095", "95", "294", "1104", "95", "192", "1110"});
        options.insert(options.end(), {"--hold-list", "1225", "95", "294", "1235", "95", "384", "1241"});
        return options;
    }

    // The events only touches bring, with their frames: the rest follows the mobs' lanes.
    std::vector<std::string> Touched(const std::vector<std::string>& timed)
    {
        std::vector<std::string> touched;
        for (const std::string& e : timed)
            if (Has(e, "UIControlEvent") || Has(e, "TowerEvent") || Has(e, "SelectionMenu"))
                touched.push_back(e);
        return touched;
    }

    TEST_F(PlaythroughRun, LevelOneWithNoTowerStandingIsLostTwiceToTheDefeatScreenAndItsMenu)
    {
        const std::vector<Touch> touches = LossScript();
        // The Gun is sold for the level controller's sale ratio, 0.6 of its cost.
        const ShippedMoney money;
        const std::string balance = towers_test::ShippedBalance({"Gun"}, {"Grunt", "Runner"});
        const std::string sold = " money " + std::to_string(money.levelOne - money.gun + money.gun * 6 / 10) + " ";
        std::vector<towers_test::PlayRun> plays = {MakeRun("loss1", 1700, LossOptions(touches), "", "3"),
                                                   MakeRun("loss2", 1700, LossOptions(touches), "", "3")};
        towers_test::PlayTogether(*s_Copy, plays);
        std::vector<std::vector<std::string>> runs;
        for (const towers_test::PlayRun& play : plays)
        {
            const std::string& output = play.output;
            ASSERT_EQ(0, play.status) << output;
            const std::vector<std::string> states = towers_test::States(output);
            ASSERT_GE(states.size(), 1700u) << output;
            ExpectAimed(states, touches, balance);
            runs.push_back(Sequence(output));
            runs.push_back(Touched(Sequence(output, true)));

            EXPECT_TRUE(Has(states[525], "scene Level01 ts 1.0" + sold + "lives 3 wave 1" + money.levelOneWaves)) << states[525] << money.Follows();
            EXPECT_TRUE(Has(states[525], "towers 0")) << states[525];
            EXPECT_TRUE(Has(states[600], "ts 2.0")) << states[600];
            EXPECT_TRUE(Has(states[815], "ts 0.0" + sold + "lives 2 wave 1" + money.levelOneWaves + " held 1 panels [DialogFirstLeak close@141,318;]")) << states[815] << money.Follows();
            EXPECT_TRUE(Has(states[870], "ts 0.0" + sold + "lives 0 wave 1" + money.levelOneWaves)) << states[870] << money.Follows();
            EXPECT_TRUE(std::regex_search(states[870], std::regex(R"(panels \[DialogLevelOneLost restart@\d+,\d+;\] .* end -)"))) << states[870];
            // The restart: level 1 again at time scale 1.0, three lives, D28.
            EXPECT_TRUE(Has(states[900], "scene Level01 ts 0.0 money " + std::to_string(money.levelOne) + " lives 3 wave 0" + money.levelOneWaves + " held 1 panels [DialogWelcome close@141,326;]"))
                << states[900] << money.Follows();
            EXPECT_TRUE(Has(states[1250], sold + "lives 3 wave 1" + money.levelOneWaves)) << states[1250] << money.Follows();
            EXPECT_TRUE(Has(states[1250], "towers 0")) << states[1250];
            EXPECT_TRUE(Has(states[1540], "ts 0.0" + sold + "lives 2 wave 1" + money.levelOneWaves + " held 1 panels [DialogFirstLeak close@141,318;]")) << states[1540] << money.Follows();
            EXPECT_TRUE(Has(states[1615], "lives 0")) << states[1615];
            EXPECT_TRUE(Has(states[1615], "panels [] ")) << states[1615];
            EXPECT_TRUE(Has(states[1615], "end DefeatScreen")) << states[1615];
            EXPECT_TRUE(Has(states[1699], "scene Menu ts 1.0 - panels [] ")) << states[1699];
            EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        }
        EXPECT_EQ(runs[0], runs[2]);
        EXPECT_EQ(runs[1], runs[3]);
        const std::vector<std::string>& sequence = runs[0];
        EXPECT_EQ(2, std::count(sequence.begin(), sequence.end(), std::string("MobEvent (LevelLost)")));
        EXPECT_EQ(2, std::count(sequence.begin(), sequence.end(), std::string("TowerEvent (Sold, Gun)")));
        EXPECT_EQ(1, std::count(sequence.begin(), sequence.end(), std::string("UIControlEvent (DialogRestart, 0)")));
        EXPECT_EQ(1, std::count(sequence.begin(), sequence.end(), std::string("show DialogLevelOneLost")));
        // Three leaks in each play; D5 at the first, before D37.
        EXPECT_EQ(6, std::count(sequence.begin(), sequence.end(), std::string("MobEvent (GoalReached)")));
        const auto leak = std::find(sequence.begin(), sequence.end(), std::string("show DialogFirstLeak"));
        EXPECT_LT(std::find(sequence.begin(), sequence.end(), std::string("MobEvent (GoalReached)")), leak);
        EXPECT_LT(leak, std::find(sequence.begin(), sequence.end(), std::string("show DialogLevelOneLost")));
        EXPECT_EQ("scene Menu", sequence.back());
    }
}

// The game as it ships: scripts/play builds Content/Towers and plays it headless, and a second
// run with nothing changed leaves the built Data as it was; the player's --random-seed repeats a
// battle of Level01 (the mobs' lanes are random) in the headless shell and in the player
// program, and another seed changes it; the settings and slot 1's progress, stars and bought
// upgrade survive quitting from the menu by its back button, read again by a new run on the
// same home folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    namespace fs = std::filesystem;
    using towers_test::ProjectCopy;

    EnvironmentChanges Headless(const std::string& home)
    {
        return {{"HOME", home.c_str()},         {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr},          {"WAYLAND_DISPLAY", nullptr},
                {"SDL_VIDEODRIVER", nullptr},     {"VIREO_DEVICE", nullptr},     {"SDL_AUDIODRIVER", "dummy"}};
    }

    // Every file of a folder with its size and time of last change.
    std::map<std::string, std::string> Listing(const std::string& folder)
    {
        std::map<std::string, std::string> files;
        std::error_code error;
        for (fs::recursive_directory_iterator i(folder, error), end; i != end; i.increment(error))
            if (i->is_regular_file())
                files[fs::relative(i->path(), folder).string()] =
                    std::to_string(i->file_size()) + " " + std::to_string(fs::last_write_time(i->path()).time_since_epoch().count());
        return files;
    }

    std::vector<std::string> FaultLines(const std::string& log)
    {
        const std::regex fault(R"(Exception|[Ee]rror|Unsupported|missing|[Ff]ailed|refused|Traceback)");
        std::vector<std::string> found;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            if (line.find("GL_EXT_") == std::string::npos && std::regex_search(line, fault))
                found.push_back(line);
        return found;
    }

    TEST(GamePlayScript, OneCommandBuildsTheGameAndPlaysItHeadlessAndASecondRunRebuildsNothing)
    {
        ScopedTestFolder temp;
        const std::string home = temp.Path() + "/home", bundle = temp.Path() + "/bundle";
        fs::create_directories(home);
        EnvironmentChanges changes = Headless(home);
        changes.push_back({"VIREO_BUILD_DIR", VIREO_BUILD_FOLDER});
        changes.push_back({"VIREO_BUNDLE_DIR", bundle.c_str()});
        const std::vector<std::string> command = {VIREO_SOURCE_FOLDER "/scripts/play", VIREO_SOURCE_FOLDER "/Content/Towers", "--frames", "40"};

        ASSERT_EQ(0, RunProgram(command, changes, temp.Path() + "/first.txt")) << ReadFile(temp.Path() + "/first.txt");
        const std::string first = ReadFile(temp.Path() + "/first.txt");
        EXPECT_NE(std::string::npos, first.find("The game's data folder (preferences, saves): " + home + "/Towers\n")) << first;
        std::string faults;
        for (const std::string& line : FaultLines(first))
            faults += line + "\n";
        EXPECT_EQ("", faults) << first;
        EXPECT_TRUE(fs::is_regular_file(bundle + "/Data/mainData"));
        EXPECT_TRUE(fs::is_regular_file(bundle + "/Data/Managed/VireoGame.dll"));
        // The game's first start writes its profiles.
        EXPECT_TRUE(fs::is_regular_file(home + "/Towers/Documents/profiles.dat")) << first;
        const std::map<std::string, std::string> built = Listing(bundle + "/Data");
        ASSERT_GT(built.size(), 10u);

        ASSERT_EQ(0, RunProgram(command, changes, temp.Path() + "/second.txt")) << ReadFile(temp.Path() + "/second.txt");
        EXPECT_EQ(built, Listing(bundle + "/Data")) << "nothing in Data was written again";
    }

    // Loads Level01 at frame 0 and calls each wave as soon as the last one is out; each state
    // line lists the lane of every mob the controller has listed, in the order they came.
    const char* const kLaneProbe = R"cs(using System.Collections.Generic;
using System.Text;
using VireoEngine;

public class LaneProbe : Probe
{
    readonly List<Mob> seen = new List<Mob>();
    readonly StringBuilder lanes = new StringBuilder();

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
    }

    protected override void Act(int frame)
    {
        if (frame == 0)
        {
            Application.LoadLevel("Level01");
            return;
        }
        LevelController controller = GameContext.LevelController;
        if (controller == null || controller.waves == null)
            return;
        foreach (Mob mob in controller.mobs)
            if (!seen.Contains(mob))
            {
                seen.Add(mob);
                lanes.Append(mob.lane);
            }
        if (!controller.finished && controller.waves.IsIdle)
            controller.waves.CallNextWaveEarly();
    }

    protected override string State()
    {
        LevelController controller = GameContext.LevelController;
        return controller == null || controller.waves == null ? "loading" : "started " + controller.waves.StartedWaveCount + " lanes " + lanes;
    }
}
)cs";

    std::string LastState(const std::string& output)
    {
        const std::vector<std::string> states = towers_test::States(output);
        return states.empty() ? std::string("(no state)") : states.back();
    }

    TEST(GameSeed, TheSameSeedRepeatsABattleInTheShellAndInThePlayerAndAnotherSeedChangesIt)
    {
        // Without the built-in tutorial, which holds the waves until its dialogs are closed.
        ProjectCopy copy;
        towers_test::BuildCopy(copy, towers_test::WithoutTutorial({{"Scripts/Probe/LaneProbe.cs", kLaneProbe}}), {R"({"name": "Probe", "components": [{"script": "LaneProbe"}]})"});
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        const int frames = 300;
        std::map<std::string, std::string> last;
        for (const char* seed : {"7", "7", "8"})
        {
            std::string output;
            ASSERT_EQ(0, towers_test::Play(copy, frames, {"--fixed-step", "0.05", "--random-seed", seed}, std::string("shell") + seed,
                                           {{"SDL_AUDIODRIVER", "dummy"}}, output))
                << output;
            const std::string state = LastState(output);
            if (last.count(seed))
            {
                EXPECT_EQ(last[seed], state) << "seed " << seed;
            }
            last[seed] = state;
        }
        // Three waves out and a dozen mobs or more: another seed gives other lanes.
        std::smatch m;
        ASSERT_TRUE(std::regex_match(last["7"], m, std::regex(R"(started (\d+) lanes ([0-3]+))"))) << last["7"];
        EXPECT_GE(std::stoi(m[1].str()), 3) << last["7"];
        EXPECT_GE(m[2].length(), 12) << last["7"];
        EXPECT_NE(last["7"], last["8"]);

        // The player program, headless, with the same seed: its fixed-step frames are the
        // shell's, and so is the battle.
        vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, copy.bundle);
        const std::string home = copy.folder->Path() + "/player", out = home + ".txt";
        fs::create_directories(home);
        ASSERT_EQ(0, RunProgram({copy.bundle + "/Vireo", "--frames", std::to_string(frames), "--fixed-step", "0.05", "--random-seed", "7"},
                                Headless(home), out))
            << ReadFile(out);
        EXPECT_EQ(last["7"], LastState(ReadFile(out)));
    }

    TEST(GameSeed, ABadSeedIsRefusedWithItsValue)
    {
        ScopedTestFolder temp;
        for (const char* seed : {"x", "-1", "4294967296"})
        {
            const std::string out = temp.Path() + "/out.txt";
            EXPECT_EQ(2, RunProgram({VIREO_PLAYER_PROGRAM, "--random-seed", seed}, Headless(temp.Path()), out)) << ReadFile(out);
            EXPECT_NE(std::string::npos, ReadFile(out).find(std::string("Vireo: bad value for --random-seed: '") + seed + "'\n"))
                << ReadFile(out);
        }
    }

    // Survives the menu's reloads. With the plan "change", while the options are open: at frame
    // 210 music off and quality "High" through the options' handler, at 211 German; at 212
    // Level01 won with three stars and the Gun line's first upgrade bought, saved as the victory
    // and upgrade screens save. Each line reports the settings and the current profile; frame
    // 212 adds slot 1's record.
    const char* const kKeptProbe = R"cs(using System;
using System.Collections.Generic;
using VireoEngine;

public class KeptProbe : Probe
{
    static KeptProbe instance;
    string plan;
    string note = "";

    void Awake()
    {
        if (instance != null)
        {
            enabled = false;
            Destroy(gameObject);
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject);
        GameLog.Enabled = true;
        plan = Environment.GetEnvironmentVariable("KEPT_PLAN");
    }

    static string Record(Profile p)
    {
        if (p == null)
            return "none";
        string upgrades = "";
        foreach (TowerUpgradeTypes type in Enum.GetValues(typeof(TowerUpgradeTypes)))
            if (p.TowerUpgrades.ContainsKey(type))
                foreach (int level in p.TowerUpgrades[type])
                    upgrades += type + ":" + level + ",";
        return "level " + p.HighestLevel + " stars " + p.GetStars(1) + "," + p.GetStars(2) + " points " + p.StarPoints + " upgrades " + upgrades;
    }

    static OptionsScreen Options()
    {
        VireoEngine.Object[] all = Resources.FindObjectsOfTypeAll(typeof(OptionsScreen));
        return all.Length > 0 ? (OptionsScreen)all[0] : null;
    }

    protected override void Act(int f)
    {
        note = "";
        if (plan == "change" && f == 210)
        {
            GameSettings.MusicEnabled = false;
            Options().OnQualitySelected("High");
        }
        if (plan == "change" && f == 211)
            Options().OnLanguageSelected("Deutsch");
        if (f != 212)
            return;
        if (plan == "change")
        {
            Profile p = ProfileStore.CurrentProfile;
            p.RecordStars(1, 3);
            p.RaiseHighestLevel(1);
            p.AddTowerUpgrade(TowerUpgradeTypes.GunLine, 0);
            p.StarPoints = p.StarPoints - 1;
            ProfileStore.Save();
        }
        note = "record " + Record(ProfileStore.Get(1));
        OptionsScreen shown = Options();
        if (plan == "report" && shown != null && shown.gameObject.activeInHierarchy)
            note += " options " + shown.qualityList.Choice + " " + QualitySettings.GetQualityLevel();
    }

    protected override string State()
    {
        MainMenuScreen menu = GameObject.Find("UI Root/Menu") != null ? GameObject.Find("UI Root/Menu").GetComponent<MainMenuScreen>() : null;
        return "scene " + Application.loadedLevelName + " chosen " + (menu != null && menu.profileChosen) + " settings " + GameSettings.Language +
               "," + GameSettings.SoundEnabled + "," + GameSettings.MusicEnabled + "," + GameSettings.QualityLevel + " quality " +
               QualitySettings.GetQualityLevel() + " text " + TextTable.Language + " current " + Record(ProfileStore.CurrentProfile) +
               (note.Length > 0 ? " | " + note : "");
    }

    void LateUpdate()
    {
        Debug.Log("probe " + (frame - 1) + " " + State());
    }
}
)cs";

    // A point of the 960 x 640 interface (origin at its centre, y up) as a view point of the shell.
    std::vector<std::string> TapAt(int frame, double x, double y, bool first = false)
    {
        return {first ? "--tap-at" : "--tap-list", std::to_string(frame), std::to_string(int((x + 480.0) / 3.0)),
                std::to_string(int((320.0 - y) * 0.75))};
    }

    std::vector<std::string> MenuRun(const std::vector<std::vector<std::string>>& taps)
    {
        std::vector<std::string> options = {"--fixed-step", "0.016666667", "--screen-size", "960", "640"};
        for (const auto& tap : taps)
            options.insert(options.end(), tap.begin(), tap.end());
        return options;
    }

    std::string Note(const std::string& state)
    {
        const size_t bar = state.find(" | ");
        return bar == std::string::npos ? std::string() : state.substr(bar + 3);
    }

    TEST(GameRestart, SettingsAndAProfilesProgressStarsAndUpgradeSurviveQuittingFromTheMenu)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/KeptProbe.cs", kKeptProbe}}, {R"({"name": "Probe", "components": [{"script": "KeptProbe"}]})"},
                               "Scenes/Menu.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        // Start, slot 1, the options, the sound box; the probe's changes; close; back to the
        // slots and back again, which quits long before the 600 frames.
        std::string output;
        ASSERT_EQ(0, towers_test::Play(copy, 600,
                                       MenuRun({TapAt(100, 0, 0, true), TapAt(180, -40, 0), TapAt(200, -110, 140), TapAt(210, -60, 100),
                                                TapAt(220, -200, -220), TapAt(230, -380, -270), TapAt(240, -380, -270)}),
                                       "home", {{"SDL_AUDIODRIVER", "dummy"}, {"KEPT_PLAN", "change"}}, output))
            << output;
        std::vector<std::string> states = towers_test::States(output);
        ASSERT_GT(states.size(), 240u) << output;
        EXPECT_LT(states.size(), 260u) << "the second back quits";
        EXPECT_EQ(0u, states[199].find("scene Menu chosen True settings ,True,True,0 quality ")) << states[199];
        EXPECT_NE(std::string::npos, states[199].find(" text en current level 0 stars 0,0 points 0 upgrades ")) << states[199];
        const std::string recorded = "record level 1 stars 3,0 points 2 upgrades GunLine:0,";
        EXPECT_EQ(recorded, Note(states[212])) << states[212];
        EXPECT_EQ("scene Menu chosen False settings de,False,False,1 quality 1 text de current level 1 stars 3,0 points 2 upgrades GunLine:0,",
                  states[235]);
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;

        // A new run on the same home: the slots, then slot 1 again and its options, which show
        // the quality set (and set the engine's).
        ASSERT_EQ(0, towers_test::Play(copy, 214, MenuRun({TapAt(100, 0, 0, true), TapAt(180, -40, 0), TapAt(200, -110, 140)}), "home",
                                       {{"SDL_AUDIODRIVER", "dummy"}, {"KEPT_PLAN", "report"}}, output))
            << output;
        states = towers_test::States(output);
        ASSERT_GT(states.size(), 212u) << output;
        EXPECT_EQ(0u, states[2].find("scene Menu chosen False settings de,False,False,1 quality ")) << states[2];
        EXPECT_NE(std::string::npos, states[2].find(" text de current none")) << states[2];
        EXPECT_EQ("scene Menu chosen True settings de,False,False,1 quality 1 text de current level 1 stars 3,0 points 2 upgrades GunLine:0,",
                  states[190].substr(0, states[190].find(" | ")));
        EXPECT_EQ(recorded + " options Hoch 1", Note(states[212])) << states[212];
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
    }
}

// Faults a player meets, in the game as it starts on its menu (one copy whose probe only
// watches, saves and reports): the player killed at 20 moments while profiles and settings are
// saved in a loop, each next start reading whole files with every slot; a damaged profile or
// settings file, after which the game reaches its title with one error line naming the kept
// copy, slot 0 seeded and the copy kept byte for byte through a second run; every table, a
// text file and a definitions asset damaged at once, each one exception line naming its file
// and, for the XML, its line, with the title still reached; no sound device. A tower whose
// prefab is missing is RadialMissingTowerRun's. An authorization request's dialog object, as a
// game script finds it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    namespace fs = std::filesystem;
    using towers_test::ProjectCopy;

    // FAULT_PLAN "report": frame 0 reads the store and the settings; "save" then saves slots 1
    // and 2 with the same star points and the settings with a matching language and quality,
    // 20 times a frame with a new number each time, writing the frame to "round.txt"; "tables"
    // reads every table at frame 5; "authorize" asks for authorization kind 4 at frame 0 and
    // notes each frame the objects holding the dialog. Frame 0's report also goes to "report.txt", which outlives
    // a kill. Every error and exception of the game log is a line "gamelog <first line>".
    const char* const kFaultProbe = R"cs(using System;
using System.Collections.Generic;
using System.IO;
using VireoEngine;

public class FaultProbe : Probe
{
    static FaultProbe instance;
    string plan;
    string note = "";
    AsyncOperation request;
    int number;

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
        plan = Environment.GetEnvironmentVariable("FAULT_PLAN");
        GameLog.Enabled = true;
        GameLog.MessageLogged += delegate(string line)
        {
            if (line.Contains("Error: ") || line.Contains("Exception: "))
                Debug.Log("gamelog " + line.Substring(line.IndexOf("] ") + 2).Split('\n')[0].TrimEnd('\r'));
        };
    }

    static string Points(int slot)
    {
        Profile p = ProfileStore.Get(slot);
        return p == null ? "-" : p.StarPoints.ToString();
    }

    static string Report()
    {
        List<int> slots = new List<int>(ProfileStore.Slots.Keys);
        slots.Sort();
        string numbers = "";
        foreach (int slot in slots)
            numbers += (numbers.Length > 0 ? "," : "") + slot;
        Profile zero = ProfileStore.Get(0);
        return "slots " + numbers + " zero " + (zero != null ? zero.HighestLevel.ToString() : "-") + " points " + Points(1) + "," + Points(2) +
               " settings " + GameSettings.Language + "," + GameSettings.QualityLevel;
    }

    protected override void Act(int f)
    {
        note = "";
        if (f == 0)
        {
            note = Report();
            File.WriteAllText(Application.persistentDataPath + "/report.txt", note);
            if (plan == "save")
            {
                Profile one = ProfileStore.Get(1);
                number = one != null ? one.StarPoints : 0;
                if (one == null)
                    ProfileStore.Add(1, new Profile());
                if (ProfileStore.Get(2) == null)
                    ProfileStore.Add(2, new Profile());
            }
        }
        else if (plan == "save")
        {
            for (int k = 0; k < 20; ++k)
            {
                ++number;
                ProfileStore.Get(1).StarPoints = number;
                ProfileStore.Get(2).StarPoints = number;
                ProfileStore.Save();
                GameSettings.Language = number % 2 == 0 ? "en" : "de";
                GameSettings.QualityLevel = number % 2;
                GameSettings.Save();
            }
            File.WriteAllText(Application.persistentDataPath + "/round.txt", f.ToString());
        }
        else if (plan == "tables" && f == 5)
        {
            TowerAttributes gun = TowerDatabase.Get(TowerTypes.Gun);
            MobAttributes grunt = MobDatabase.Get(MobTypes.Grunt);
            float multiplier = DamageTable.GetMultiplier(DamageTypes.Kinetic, ArmorTypes.Plated);
            int[] levels = UpgradeDatabase.GetTowerUpgradeLevels(TowerUpgradeTypes.GunLine);
            SkillAttributes strike = SkillDatabase.Get(SkillTypes.Strike);
            int definitions = EventRegistry.Definitions.Count;
            note = "tables " + (gun != null) + " " + (grunt != null) + " " + multiplier + " " + (levels != null) + " " + (strike != null) + " levels " +
                   LevelCatalog.LevelCount() + " text [" + TextTable.Get("Stats", "Range") + "]";
        }
        if (plan == "authorize")
        {
            if (f == 0)
                request = Application.RequestUserAuthorization((UserAuthorization)4);
            string dialogs = "";
            foreach (VireoEngine.Object o in Resources.FindObjectsOfTypeAll(typeof(GameObject)))
            {
                GameObject held = (GameObject)o;
                string classes = "";
                foreach (Component c in held.GetComponents(typeof(Component)))
                    classes += " " + c.GetType().Name;
                // The dialog's class is the engine's own, which a game cannot name.
                if (!classes.Contains(" UserAuthorizationDialog"))
                    continue;
                dialogs += " [" + held.name + ":" + classes + "]";
            }
            note = "authorize" + dialogs + " done " + request.isDone + " authorized " + Application.HasUserAuthorization((UserAuthorization)4);
        }
    }

    protected override string State()
    {
        TitleScreen title = null;
        GameObject found = GameObject.Find("UI Root/Title");
        if (found != null)
            title = found.GetComponent<TitleScreen>();
        return "scene " + Application.loadedLevelName + " title " + (title != null && title.readyForInput) + (note.Length > 0 ? " | " + note : "");
    }
}
)cs";

    class GameFaultsRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/FaultProbe.cs", kFaultProbe}},
                                   {R"({"name": "Probe", "components": [{"script": "FaultProbe"}]})"}, "Scenes/Menu.scene");
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        // The changes point into the path, which the caller keeps.
        static EnvironmentChanges Environment(const std::string& path, const char* plan)
        {
            fs::create_directories(path);
            EnvironmentChanges changes = {{"FAULT_PLAN", plan}, {"SDL_AUDIODRIVER", "dummy"}};
            for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
                changes.push_back({name, path.c_str()});
            return changes;
        }

        static ProjectCopy* s_Copy;
    };

    ProjectCopy* GameFaultsRun::s_Copy = nullptr;

    const std::vector<std::string> kMenuClock = {"--fixed-step", "0.016666667"};

    std::string Note(const std::string& state)
    {
        const size_t bar = state.find(" | ");
        return bar == std::string::npos ? std::string() : state.substr(bar + 3);
    }

    std::vector<std::string> GameLogLines(const std::string& output)
    {
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("gamelog ", 0) == 0)
                lines.push_back(line.substr(8));
        return lines;
    }

    std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // The title is ready for input a second and a half into the game (the splash, its fade).
    const size_t kTitleReady = 100;

    // Killed at 20 moments of a run that saves 20 times a frame: each next start reads both
    // files whole (no error, no damaged copy), every slot, and slots 1 and 2 of one save.
    TEST_F(GameFaultsRun, KilledWhileSavingEveryNextStartReadsTheOldOrTheNewFilesWithEverySlot)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string documents = towers_test::Documents(*s_Copy, "killed");
        const std::regex report(R"(slots 0,1,2 zero 999 points (\d+),(\d+) settings (en|de),([01]))");
        const std::string home = s_Copy->folder->Path() + "/killed";
        long before = 0;
        for (int moment = 0; moment < 20; ++moment)
        {
            SCOPED_TRACE("moment " + std::to_string(moment));
            fs::remove(documents + "/round.txt");
            fs::remove(documents + "/report.txt");
            const std::string out = s_Copy->folder->Path() + "/killed" + std::to_string(moment) + ".txt";
            const pid_t player = StartProgram({VIREO_HEADLESS_PLAYER, "run", s_Copy->bundle, "--frames", "100000", "--fixed-step", "0.016666667"},
                                              Environment(home, "save"), out);
            ASSERT_GT(player, 0);
            // A round of saves one to five frames after the first, then the kill.
            const int round = 1 + moment % 5;
            bool due = false;
            for (int wait = 0; wait < 30000 && !due; ++wait)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const std::string text = Bytes(documents + "/round.txt");
                due = !text.empty() && std::atoi(text.c_str()) >= round;
            }
            kill(player, SIGKILL);
            int status = 0;
            waitpid(player, &status, 0);
            ASSERT_TRUE(due) << ReadFile(out);
            ASSERT_TRUE(WIFSIGNALED(status)) << ReadFile(out);
            if (moment == 0)
                continue;
            // This run's start read what the last one left.
            const std::string read = Bytes(documents + "/report.txt");
            std::smatch m;
            ASSERT_TRUE(std::regex_match(read, m, report)) << read << "\n" << ReadFile(out);
            EXPECT_EQ(m[1].str(), m[2].str()) << read;
            EXPECT_GE(std::stol(m[1].str()), before) << read;
            EXPECT_EQ(std::stol(m[4].str()) == 1, m[3].str() == "de") << read;
            before = std::stol(m[1].str());
            EXPECT_EQ("", Joined(GameLogLines(ReadFile(out)))) << ReadFile(out);
        }
        std::string output;
        ASSERT_EQ(0, towers_test::Play(*s_Copy, 2, kMenuClock, "killed", {{"FAULT_PLAN", "report"}, {"SDL_AUDIODRIVER", "dummy"}}, output)) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_FALSE(states.empty()) << output;
        EXPECT_TRUE(std::regex_match(Note(states[0]), report)) << states[0];
        EXPECT_GT(before, 20) << "the saves went on between the kills";
        EXPECT_EQ("", Joined(GameLogLines(output))) << output;
        for (const auto& entry : fs::directory_iterator(documents))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find("damaged")) << entry.path();
    }

    // A damaged file, or one larger than its bound: the title is still reached, one error line
    // names the file's kept copy, slot 0 holds the complete profile and the copy stays byte for
    // byte through a second run.
    TEST_F(GameFaultsRun, ADamagedProfileOrSettingsFileStartsTheGameWithOneErrorLineAndKeepsItsCopy)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        ASSERT_EQ(0, towers_test::Play(*s_Copy, 2, kMenuClock, "whole", {{"FAULT_PLAN", "save"}, {"SDL_AUDIODRIVER", "dummy"}}, output)) << output;
        const std::string whole = Bytes(towers_test::Documents(*s_Copy, "whole") + "/profiles.dat");
        const std::string settings = Bytes(towers_test::Documents(*s_Copy, "whole") + "/settings.dat");
        ASSERT_GT(whole.size(), 32u) << output;
        ASSERT_GT(settings.size(), 8u) << output;
        std::mt19937 generator(102);
        std::string noise;
        for (int i = 0; i < 300; ++i)
            noise += char(generator() & 0xff);
        // A whole file followed by random bytes up to the size.
        auto grown = [&generator](std::string bytes, size_t size) {
            while (bytes.size() < size)
                bytes += char(generator() & 0xff);
            return bytes;
        };
        // The bounds: 4 MiB of profiles, 64 KiB of settings; a file one byte over is refused
        // unread, and so is a profile file of 200 MB whose first bytes are a whole file.
        const size_t profileBound = 4u << 20, settingsBound = 64u << 10, huge = 200u << 20;
        struct Case
        {
            const char* name;
            const char* file;
            std::string bytes;
            size_t extendedTo;
        };
        const Case cases[] = {
            {"truncated-profiles", "profiles.dat", whole.substr(0, whole.size() * 2 / 3), 0},
            {"noise-profiles", "profiles.dat", noise, 0},
            {"noise-settings", "settings.dat", noise, 0},
            {"oversize-profiles", "profiles.dat", grown(whole, profileBound + 1), 0},
            {"oversize-settings", "settings.dat", grown(settings, settingsBound + 1), 0},
            {"huge-profiles", "profiles.dat", whole, huge},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::string documents = towers_test::Documents(*s_Copy, c.name);
            fs::create_directories(documents);
            const std::string file = documents + "/" + c.file, kept = file + ".damaged";
            std::ofstream(file, std::ios::binary) << c.bytes;
            // Extended with a hole: the disk holds only the first bytes.
            if (c.extendedTo != 0)
                fs::resize_file(file, c.extendedTo);
            ASSERT_EQ(0, towers_test::Play(*s_Copy, int(kTitleReady) + 1, kMenuClock, c.name, {{"FAULT_PLAN", "report"}, {"SDL_AUDIODRIVER", "dummy"}},
                                           output))
                << output;
            std::vector<std::string> states = towers_test::States(output);
            ASSERT_GT(states.size(), kTitleReady) << output;
            EXPECT_EQ("scene Menu title True", states[kTitleReady]);
            EXPECT_EQ(0u, Note(states[0]).find("slots 0 zero 999 points -,- settings ,0")) << states[0];
            int naming = 0;
            for (const std::string& line : GameLogLines(output))
                naming += line.find("Error: ") == 0 && line.find(kept) != std::string::npos ? 1 : 0;
            EXPECT_EQ(1, naming) << Joined(GameLogLines(output));
            auto expectKept = [&]() {
                if (c.extendedTo == 0)
                    EXPECT_TRUE(c.bytes == Bytes(kept)) << c.bytes.size() << " bytes written, " << Bytes(kept).size() << " kept";
                else
                    EXPECT_EQ(c.extendedTo, fs::file_size(kept));
            };
            expectKept();

            ASSERT_EQ(0, towers_test::Play(*s_Copy, 2, kMenuClock, c.name, {{"FAULT_PLAN", "report"}, {"SDL_AUDIODRIVER", "dummy"}}, output)) << output;
            EXPECT_EQ("", Joined(GameLogLines(output))) << "the second start reads the fresh file";
            expectKept();
            if (c.extendedTo != 0)
                fs::remove(kept);
        }
    }

    // A request for kind 4 from a game script: from the next frame on, a game object with an
    // empty name holding a Transform and the dialog, found among all objects, while the
    // request waits.
    TEST_F(GameFaultsRun, AnAuthorizationRequestsDialogObjectIsFoundFromAGameScript)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        ASSERT_EQ(0, towers_test::Play(*s_Copy, 4, kMenuClock, "authorize", {{"FAULT_PLAN", "authorize"}, {"SDL_AUDIODRIVER", "dummy"}}, output))
            << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_EQ(4u, states.size()) << output;
        EXPECT_EQ("authorize done False authorized False", Note(states[0])) << "made by the GUI pass after the scripts' update";
        for (size_t frame = 1; frame < 4; ++frame)
            EXPECT_EQ("authorize [: Transform UserAuthorizationDialog] done False authorized False", Note(states[frame])) << frame;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
    }

    // No device to play on: SDL's dummy driver, or a driver the machine lacks; the title comes,
    // its start is taken and the menu music asked for without a fault.
    TEST_F(GameFaultsRun, WithoutASoundDeviceTheGameReachesItsMenu)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        for (const char* driver : {"dummy", "no-such-driver"})
        {
            SCOPED_TRACE(driver);
            std::string output;
            std::vector<std::string> options = kMenuClock;
            options.insert(options.end(), {"--tap-at", "100", "160", "240"});
            ASSERT_EQ(0, towers_test::Play(*s_Copy, 180, options, std::string("sound-") + driver,
                                           {{"FAULT_PLAN", "report"}, {"SDL_AUDIODRIVER", driver}}, output))
                << output;
            const std::vector<std::string> states = towers_test::States(output);
            ASSERT_EQ(180u, states.size()) << output;
            EXPECT_EQ("scene Menu title True", states[kTitleReady - 1]);
            EXPECT_EQ("scene Menu title False", states[179]) << "start was taken";
            EXPECT_EQ("", Joined(GameLogLines(output))) << output;
            EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        }
    }

    // Every table, the English texts and a definitions asset damaged at once, each cut short
    // after its first line: one exception line each, naming the file and, for the XML, its
    // line; the tables' defaults; the title is reached all the same.
    TEST(GameFaultsTablesRun, DamagedTablesTextsAndDefinitionsGiveOneExceptionLineEachAndTheTitleStillComes)
    {
        const std::string shipped = std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Resources/";
        const char* const damaged[] = {"Data/towers.xml", "Data/mobs.xml", "Data/damage.xml", "Data/upgrades.xml", "Data/levels.xml",
                                       "Data/skills.xml", "Text/English.xml"};
        std::map<std::string, std::string> files = {{"Scripts/Probe/FaultProbe.cs", kFaultProbe},
                                                    {"Resources/Data/EventDefinitions.bytes", std::string("\0\1\0\0\0\xff\xff", 7)}};
        for (const char* file : damaged)
        {
            const std::string text = Bytes(shipped + file);
            const size_t second = text.find('\n', text.find('\n') + 1);
            ASSERT_NE(std::string::npos, second) << file;
            files[std::string("Resources/") + file] = text.substr(0, second + 1) + "<";
        }
        ProjectCopy copy;
        towers_test::BuildCopy(copy, files, {R"({"name": "Probe", "components": [{"script": "FaultProbe"}]})"}, "Scenes/Menu.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        ASSERT_EQ(0, towers_test::Play(copy, int(kTitleReady) + 1, kMenuClock, "home", {{"FAULT_PLAN", "tables"}, {"SDL_AUDIODRIVER", "dummy"}},
                                       output))
            << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GT(states.size(), kTitleReady) << output;
        EXPECT_EQ("scene Menu title True", states[kTitleReady]);
        // Attributes of their defaults, a damage multiplier of 1, no levels, the text placeholder.
        EXPECT_EQ("tables True True 1 True True levels 0 text [???]", Note(states[5])) << states[5];
        const std::vector<std::string> lines = GameLogLines(output);
        for (const char* file : damaged)
        {
            int naming = 0;
            for (const std::string& line : lines)
                naming += line.find(std::string(file).substr(0, std::string(file).size() - 4)) != std::string::npos ? 1 : 0;
            EXPECT_EQ(1, naming) << file << "\n" << Joined(lines);
        }
        int fallback = 0;
        for (const std::string& line : lines)
            fallback += line.find("Data/EventDefinitions") != std::string::npos && line.find("the built-in definitions are used") != std::string::npos;
        EXPECT_EQ(1, fallback) << Joined(lines);
        EXPECT_EQ(size_t(std::size(damaged)) + 1, lines.size()) << Joined(lines);
    }
}

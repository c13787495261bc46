// The Towers project's profile slots across player runs on one home folder: a first start seeds
// slot 0 with the complete profile; a new profile in slot 1 starts locked; what the result and
// upgrade screens record survives a restart; removing the current slot clears the current
// profile, and the event registry then records nothing; a damaged file is kept aside byte for
// byte with one error line and slot 0 seeded; a save whose temporary file cannot be made keeps
// the old file, and the next save writes; after Level01 is won in slot 1, a restart plays
// Level02, whose refresh unlocks Frost and the strike, and a strike there hurts only the Grunts
// within its radius.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    namespace fs = std::filesystem;
    using towers_test::ProjectCopy;

    // What it does is named by TOWERS_PLAN; the store is first used at frame 0.
    const char* const kProfileProbe = R"cs(using System;
using System.Collections.Generic;
using System.IO;
using VireoEngine;

public class ProfileProbe : Probe
{
    string plan;
    string note = "";

    static string FilePath { get { return Application.persistentDataPath + "/profiles.dat"; } }

    void Awake()
    {
        GameLog.Enabled = true;
        plan = Environment.GetEnvironmentVariable("TOWERS_PLAN");
        if (plan == "level02")
            DontDestroyOnLoad(gameObject);
        // A serializer stream of something other than the slots, written beside the file.
        if (plan == "foreign")
            using (FileStream stream = new FileStream(Application.persistentDataPath + "/foreign.dat", FileMode.Create))
                Serialization.VireoSerializer.Serialize(new List<string> { "not", "slots" }, stream);
    }

    static int Count(string part)
    {
        int n = 0;
        foreach (string line in GameLog.Lines)
            if (line.Contains(part))
                ++n;
        return n;
    }

    static string Join<T>(IEnumerable<T> items, string separator)
    {
        List<string> texts = new List<string>();
        foreach (T item in items)
            texts.Add(item.ToString());
        return string.Join(separator, texts.ToArray());
    }

    static string Describe(Profile p)
    {
        if (p == null)
            return "none";
        List<string> keys = new List<string>();
        foreach (GameEventTypes type in Enum.GetValues(typeof(GameEventTypes)))
            if (p.CompletedEventKeys.ContainsKey(type))
                foreach (string key in p.CompletedEventKeys[type])
                    keys.Add(type + ":" + key);
        List<string> towers = new List<string>();
        foreach (TowerUpgradeTypes type in Enum.GetValues(typeof(TowerUpgradeTypes)))
            if (p.TowerUpgrades.ContainsKey(type))
                towers.Add(type + ":" + Join(p.TowerUpgrades[type], ","));
        List<string> skills = new List<string>();
        foreach (SkillTypes type in Enum.GetValues(typeof(SkillTypes)))
            if (p.SkillUpgrades.ContainsKey(type))
                skills.Add(type + ":" + Join(p.SkillUpgrades[type], ","));
        return "level " + p.HighestLevel + " points " + p.StarPoints + " difficulty " + p.Difficulty + " stars " + p.GetStars(1) + "," +
               p.GetStars(2) + "," + p.GetStars(3) + " total " + p.TotalStars() + " seen " + Join(p.GetSeenMobs(), ",") + " keys " +
               Join(keys, ",") + " towers " + Join(towers, ";") + " skills " + Join(skills, ";") + " available " +
               Join(p.AvailableSkills, ",") + " gun " + p.IsTowerAvailable(TowerTypes.Gun) + " strike " +
               p.IsSkillAvailable(SkillTypes.Strike);
    }

    static string Slots()
    {
        List<int> numbers = new List<int>(ProfileStore.Slots.Keys);
        numbers.Sort();
        return "slots " + Join(numbers, ",") + " current " + Describe(ProfileStore.CurrentProfile);
    }

    static string Errors()
    {
        string errors = "";
        foreach (string line in GameLog.Lines)
            if (line.Contains("Error: "))
                errors += " | " + line.Substring(line.IndexOf("Error: "));
        return errors;
    }

    Skill strike;
    readonly Mob[] grunts = new Mob[4];

    static string Unlocks(Profile p)
    {
        return "frost " + p.IsTowerAvailable(TowerTypes.Frost) + " strike " + p.IsSkillAvailable(SkillTypes.Strike);
    }

    // Level02 with slot 1 after Level01's win: the controller's refresh unlocks what the level
    // allows; a strike aimed at the screen's centre hurts the Grunts within its radius 1.5 of
    // the aimed point (1.0 and 1.4 away) and none outside it (1.6 and 2.5 away).
    void ActLevel02(int frame)
    {
        if (frame == 0)
            note = "select " + ProfileStore.Select(1) + " " + Unlocks(ProfileStore.CurrentProfile);
        else if (frame == 1)
            Application.LoadLevel("Level02");
        else if (frame == 3)
        {
            strike = Skill.Create(SkillTypes.Strike);
            strike.SetSelected(true);
            strike.Aim(Screen.width * 0.5f, Screen.height * 0.5f);
            TargetedSkill aimed = (TargetedSkill)strike;
            Vector3 at = aimed.TargetPoint;
            Vector3[] offsets = { new Vector3(1.0f, 0f, 0f), new Vector3(0f, 0f, -1.4f), new Vector3(0f, 0f, 1.6f), new Vector3(-2.5f, 0f, 0f) };
            for (int i = 0; i < grunts.Length; ++i)
            {
                grunts[i] = ObjectPool.SpawnMob(MobTypes.Grunt);
                grunts[i].enabled = false;
                grunts[i].CachedTransform.position = at + offsets[i];
                GameContext.LevelController.AddMob(grunts[i]);
            }
            note = "scene " + Application.loadedLevelName + " " + Unlocks(ProfileStore.CurrentProfile) + " valid " + aimed.IsTargetValid();
            strike.Press(false);
        }
        else if (frame > 3 && grunts[0] != null)
        {
            note = "hp";
            foreach (Mob grunt in grunts)
                note += " " + Mathf.RoundToInt(grunt.HitPoints);
        }
    }

    protected override void Act(int frame)
    {
        Profile current = ProfileStore.CurrentProfile;
        note = "";
        if (plan == "level02")
        {
            ActLevel02(frame);
            return;
        }
        if (frame == 0 && plan == "won01")
        {
            // A fresh slot 1 wins Level01 with three stars, recorded as the result screen does.
            ProfileStore.Add(1, new Profile());
            ProfileStore.Select(1);
            ProfileStore.CurrentProfile.RecordStars(1, 3);
            ProfileStore.CurrentProfile.RaiseHighestLevel(1);
            ProfileStore.Save();
            note = "won " + ProfileStore.CurrentProfile.HighestLevel;
            return;
        }
        if (frame == 0 && plan == "first")
        {
            note = Slots() + " slot0 " + Describe(ProfileStore.Get(0)) + " file " + File.Exists(FilePath);
            note += " empty " + ProfileStore.Select(5) + " " + (ProfileStore.CurrentProfile == null);
        }
        else if (frame == 1 && plan == "first")
        {
            ProfileStore.Add(1, new Profile());
            bool selected = ProfileStore.Select(1);
            bool empty = ProfileStore.Select(7);
            note = "select " + selected + " empty " + empty + " kept " + (ProfileStore.CurrentProfile == ProfileStore.Get(1)) + " " + Slots();
        }
        else if (frame == 2 && plan == "first")
        {
            // As the result screen records a won level and the upgrade screen a purchase.
            int gain = current.RecordStars(1, 2);
            current.RaiseHighestLevel(1);
            current.MarkMobSeen(MobTypes.Runner);
            current.MarkMobSeen(MobTypes.Grunt);
            EventRegistry.RecordCompleted(GameEventTypes.LevelEvent, "D20");
            current.MarkEventKeyDone(GameEventTypes.SkillEvent, "D31");
            current.AddTowerUpgrade(TowerUpgradeTypes.FrostLine, 1);
            current.AddTowerUpgrade(TowerUpgradeTypes.FrostLine, 1);
            current.AddTowerUpgrade(TowerUpgradeTypes.FrostLine, 0);
            current.AddSkillUpgrade(SkillTypes.Strike, 2);
            current.StarPoints = current.StarPoints - 1;
            current.Difficulty = DifficultyTypes.Easy;
            ProfileStore.Save();
            note = "gain " + gain + " registry " + EventRegistry.IsCompleted(GameEventTypes.LevelEvent, "D20") + " " + Slots();
        }
        else if (frame == 3 && plan == "first")
        {
            ProfileStore.Add(2, new Profile());
            ProfileStore.Select(2);
            ProfileStore.Remove(2);
            ProfileStore.Remove(9);
            EventRegistry.RecordCompleted(GameEventTypes.LevelEvent, "D21");
            note = Slots() + " registry " + EventRegistry.IsCompleted(GameEventTypes.LevelEvent, "D21") + " " +
                   EventRegistry.IsCompleted(GameEventTypes.LevelEvent, "D20");
        }
        else if (frame == 0 && plan == "report")
        {
            string loaded = Slots();
            note = loaded + " select " + ProfileStore.Select(1) + " " + Describe(ProfileStore.CurrentProfile) + " registry " +
                   EventRegistry.IsCompleted(GameEventTypes.LevelEvent, "D20") + Errors();
        }
        else if (frame == 0 && plan == "foreign")
            note = Slots() + Errors();
        else if (frame == 0 && plan == "blocked")
        {
            byte[] before = File.ReadAllBytes(FilePath);
            ProfileStore.Select(1);
            ProfileStore.CurrentProfile.RaiseHighestLevel(5);
            ProfileStore.Save();
            byte[] after = File.ReadAllBytes(FilePath);
            note = "level " + ProfileStore.CurrentProfile.HighestLevel + " unchanged " +
                   (Convert.ToBase64String(before) == Convert.ToBase64String(after));
        }
        else if (frame == 1 && plan == "blocked")
        {
            Directory.Delete(FilePath + ".tmp");
            ProfileStore.Save();
            note = "saved";
        }
    }

    protected override string State()
    {
        return "errors " + Count("Error: ") + " exceptions " + Count("Exception: ") + " | " + note;
    }
}
)cs";

    // This is the text that the probe's Describe builds, so it must match that method character by
    // character. An empty list leaves two spaces behind its label: "keys " plus nothing plus "
    // towers " reads "keys  towers". The Gun reads False even at level 999, because this slot is
    // only read with Get and not selected first.
    const std::string kComplete =
        "level 999 points 978 difficulty Hard stars 3,3,3 total 9 seen Grunt,Runner,Flyer,Splitter,Brood,Warden,Warlord keys  "
        "towers  skills  available  gun False strike False";
    // Slot 1 after the recorded level and purchase.
    const std::string kRecorded =
        "level 1 points 1 difficulty Easy stars 2,0,0 total 2 seen Runner,Grunt keys LevelEvent:D20,SkillEvent:D31 towers "
        "FrostLine:1,0 skills Strike:2 available  gun False strike False";

    // One built copy of the project serves every test here, since building it for each would
    // repeat the same work. The tests stay independent by playing under different home names: a
    // new name is a first start, and a repeated name is a restart on what the earlier run saved.
    class ProfileRun : public ::testing::Test
    {
    protected:
        // A failed build is not reported here. Each test asserts buildStatus first, so that it
        // stops with the build log instead of playing a copy that was not built.
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            // The probe comes in as a script of the project, and the JSON object puts it into the
            // scene as a component. The script name there must match the class ProfileProbe.
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial({{"Scripts/Probe/ProfileProbe.cs", kProfileProbe}}),
                                   {R"({"name": "Probe", "components": [{"script": "ProfileProbe"}]})"});
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            // The cleared pointer leaves nothing dangling when the suite is set up again in the
            // same process, as with gtest's repeat option.
            s_Copy = nullptr;
        }

        // Plays one run from start to exit and returns one state line per frame, the line of frame
        // n at index n. The plan reaches the probe through TOWERS_PLAN. A bad exit status is only
        // an EXPECT, so the lines are returned even then, and callers must assert the size before
        // they trust an index.
        static std::vector<std::string> Run(const std::string& home, const char* plan, std::string& output)
        {
            // Four frames are the least that the longest of these plans needs: "first" acts at
            // frames 0, 1, 2 and 3. A plan that acts later has to call Play itself with a larger
            // count.
            const int status = towers_test::Play(*s_Copy, 4, {}, home, {{"TOWERS_PLAN", plan}}, output);
            EXPECT_EQ(0, status) << output;
            return towers_test::States(output);
        }

        // The same file that the probe reaches as persistentDataPath plus "/profiles.dat", seen
        // from the test's side. The two names have to change together.
        static std::string File(const std::string& home)
        {
            return towers_test::Documents(*s_Copy, home) + "/profiles.dat";
        }

        // Static because gtest makes a new fixture object for each test, while the suite's set-up
        // runs before the first of them exists.
        static ProjectCopy* s_Copy;
    };

    ProjectCopy* ProfileRun::s_Copy = nullptr;

    // Takes one half of a state line as the probe's State writes it. "errors 1 exceptions 1 |
    // saved" gives "saved", or "errors 1 exceptions 1" when note is false. A missing frame or
    // separator gives an empty string, so the comparison in the test fails instead of reading past
    // the end.
    std::string Part(const std::vector<std::string>& states, size_t frame, bool note = true)
    {
        if (frame >= states.size())
            return std::string();
        // The first bar is the separator. The note can hold more of them, since Errors puts " | "
        // before each error line, so a search from the end would cut the note short.
        const size_t bar = states[frame].find(" | ");
        if (bar == std::string::npos)
            return std::string();
        return note ? states[frame].substr(bar + 3) : states[frame].substr(0, bar);
    }

    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
    // empty string, which is why the tests assert that their source files have content before they
    // use them.
    std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    void Write(const std::string& path, const std::string& bytes)
    {
        // The home may not have been played yet, so its folders need not exist, and an ofstream
        // does not make them.
        fs::create_directories(fs::path(path).parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the player starts and reads the file.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Two runs on the home "restart": the plan "first" changes the store frame by frame, then
    // "report" starts a new process that can know those changes only from the file.
    TEST_F(ProfileRun, AFirstStartSeedsSlotZeroAndWhatAProfileRecordsSurvivesARestart)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        std::vector<std::string> states = Run("restart", "first", output);
        ASSERT_GT(states.size(), 3u) << output;
        // 969 stars plus three for each of the three levels; no slot is selected.
        EXPECT_EQ("slots 0 current none slot0 " + kComplete + " file True empty False True", Part(states, 0));
        // Selecting slot 1 succeeds, while selecting the empty slot 7 returns False and leaves
        // slot 1 current. A new profile stands at level 0, where even the Gun is locked.
        EXPECT_EQ("select True empty False kept True slots 0,1 current level 0 points 0 difficulty Normal stars 0,0,0 total 0 seen  "
                  "keys  towers  skills  available  gun False strike False",
                  Part(states, 1));
        // Two stars gained less one spent leave 1 point. FrostLine 1 is added twice but listed
        // once, and 0 follows it because upgrades keep the order of purchase; the seen mobs
        // likewise keep the order in which they were marked. The Gun still reads False although
        // the level is now 1, as nothing has refreshed the profile since.
        EXPECT_EQ("gain 2 registry True slots 0,1 current " + kRecorded, Part(states, 2));
        // The current slot removed: no profile is current, and the registry records nothing.
        EXPECT_EQ("slots 0,1 current none registry False False", Part(states, 3));
        // The probe counts over the whole log, not over one frame, so the last frame's counts
        // cover the entire run.
        EXPECT_EQ("errors 0 exceptions 0", Part(states, 3, false));
        EXPECT_FALSE(fs::exists(File("restart") + ".tmp")) << "the temporary file is renamed over the profiles";

        states = Run("restart", "report", output);
        ASSERT_GT(states.size(), 0u) << output;
        // Selecting refreshes at level 1, where the tower tree opens the Gun.
        std::string selected = kRecorded;
        // The 9 is the length of "gun False". Only the Gun changes between the two runs; the
        // strike stays locked at level 1.
        selected.replace(selected.find("gun False"), 9, "gun True");
        EXPECT_EQ("slots 0,1 current none select True " + selected + " registry True", Part(states, 0));
        EXPECT_EQ("errors 0 exceptions 0", Part(states, 0, false));
    }

    // A file that cannot be read: one error line saying where it went, the exception, the copy
    // byte for byte, and slot 0 alone holding the complete profile, saved so that the next start
    // reads it without a word.
    TEST_F(ProfileRun, ADamagedFileIsKeptAsideAndTheStoreStartsOverWithSlotZero)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        // This run only supplies a well-formed profile file, from which the truncated case is cut.
        // The "-source" in both source homes keeps them apart from the homes of the cases, one of
        // which is "damaged-foreign".
        Run("damaged-source", "first", output);
        const std::string whole = Bytes(File("damaged-source"));
        ASSERT_GT(whole.size(), 16u) << output;
        // The plan "foreign" makes the serializer write a list of strings, which gives a stream
        // that is well formed but does not hold slots. It goes to foreign.dat, beside that home's
        // own profiles.
        Run("damaged-foreign-source", "foreign", output);
        const std::string foreign = Bytes(towers_test::Documents(*s_Copy, "damaged-foreign-source") + "/foreign.dat");
        ASSERT_FALSE(foreign.empty()) << output;
        // The seed is fixed and the standard defines this generator's sequence, so the noise is
        // the same 200 bytes in every run and a failure can be repeated.
        std::mt19937 generator(93);
        std::string noise;
        for (int i = 0; i < 200; ++i)
            noise += static_cast<char>(generator() & 0xff);

        struct Case
        {
            // Names the failing case in the trace and also its home folder, so it must be unique:
            // "noise" plays in "damaged-noise".
            const char* name;
            std::string bytes;
            // When true, a ".damaged" file from an earlier mishap is already there. The store must
            // then pick ".damaged2" and leave the older copy alone.
            bool olderCopy;
        };
        // The cases fail in different ways: a stream that ends early, a file with no bytes, which
        // must count as damaged and not as a first start, bytes that are no stream, and a valid
        // stream of the wrong type.
        const Case cases[] = {
            {"truncated", whole.substr(0, whole.size() / 2), false},
            {"empty", "", false},
            {"noise", noise, true},
            {"foreign", foreign, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::string home = std::string("damaged-") + c.name;
            const std::string file = File(home);
            // Written before the first run on this home, so the store meets the damaged file at
            // its first use and not one of its own.
            Write(file, c.bytes);
            if (c.olderCopy)
                Write(file + ".damaged", "older");
            const std::string aside = file + (c.olderCopy ? ".damaged2" : ".damaged");
            std::vector<std::string> states = Run(home, "report", output);
            ASSERT_GT(states.size(), 0u) << output;
            const std::string state = Part(states, 0);
            // Comparing find with 0 makes this a prefix test. The text of the exception inside the
            // parentheses is left open, and the end of the line is tested on its own below. Slot 1
            // cannot be selected, because only slot 0 was seeded.
            EXPECT_EQ(0u, state.find("slots 0 current none select False none registry False | Error: The profile file " + file +
                                     " could not be read ("))
                << state;
            const std::string ending = "); it is kept as " + aside;
            // The size is tested first because the subtraction is unsigned: with a state shorter
            // than the ending it would wrap round, and compare would throw instead of letting the
            // check fail.
            EXPECT_TRUE(state.size() > ending.size() && state.compare(state.size() - ending.size(), ending.size(), ending) == 0)
                << state;
            EXPECT_EQ("errors 1 exceptions 1", Part(states, 0, false));
            EXPECT_EQ(c.bytes, Bytes(aside));
            if (c.olderCopy)
                EXPECT_EQ("older", Bytes(file + ".damaged"));

            // The second start uses "foreign" because at frame 0 that plan reports the slots and
            // then appends any error lines. An exact match with the bare slots therefore also
            // shows that the seeded file was read without an error.
            states = Run(home, "foreign", output);
            ASSERT_GT(states.size(), 0u) << output;
            EXPECT_EQ("slots 0 current none", Part(states, 0));
            EXPECT_EQ("errors 0 exceptions 0", Part(states, 0, false));
            EXPECT_EQ(c.bytes, Bytes(aside)) << "no later save touches the kept copy";
        }
    }

    // A folder where the temporary file goes: the save fails with one error, the old file stays
    // as it was and the profile in memory keeps the change; the next save writes it.
    TEST_F(ProfileRun, ASaveThatCannotWriteItsTemporaryFileKeepsTheOldFileAndTheNextSaveWrites)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        Run("blocked", "first", output);
        const std::string file = File("blocked");
        ASSERT_FALSE(Bytes(file).empty()) << output;
        // A folder of this name cannot be opened as a file for writing, so the save fails at its
        // first step, before anything could replace the profiles. This works whatever rights the
        // user running the test has.
        fs::create_directories(file + ".tmp");
        // The plan saves twice in one process: at frame 0 with the folder in the way, and at frame
        // 1 after deleting it. The folder must stay empty, since Directory.Delete without its
        // recursive flag refuses one that has content.
        std::vector<std::string> states = Run("blocked", "blocked", output);
        ASSERT_GT(states.size(), 1u) << output;
        // The level comes from the profile in memory, and "unchanged" compares the file's bytes
        // from before the selection with those after the failed save.
        EXPECT_EQ("level 5 unchanged True", Part(states, 0));
        EXPECT_EQ("errors 1 exceptions 1", Part(states, 0, false));
        EXPECT_EQ("saved", Part(states, 1));
        // The counts run over the whole log, so the same 1 and 1 as at frame 0 mean that the
        // second save logged nothing new.
        EXPECT_EQ("errors 1 exceptions 1", Part(states, 1, false));
        EXPECT_FALSE(fs::exists(file + ".tmp"));

        states = Run("blocked", "report", output);
        ASSERT_GT(states.size(), 0u) << output;
        // Level 5 can only come from the second save, as the first run left level 1 in the file.
        // The 1 point from that run shows that the rest of the profile was written along with it.
        EXPECT_NE(std::string::npos, Part(states, 0).find("select True level 5 points 1 "))
            << Part(states, 0);
    }
}

namespace
{
    // One home across two runs: Level01 won in slot 1, then a restart plays Level02 with it.
    TEST_F(ProfileRun, Level02UnlocksFrostAndTheStrikeWhichHurtsTheGruntsWithinItsRadius)
    {
        std::string won, played;
        const std::vector<std::string> first = Run("home-level02", "won01", won);
        ASSERT_EQ("won 1", Part(first, 0)) << won;
        // Play is called directly because Run stops after four frames. With a fixed step of 0.1 s,
        // 40 frames cover 4 s: the strike is pressed at frame 3, its 2 s fall takes about 20
        // frames, and it has landed well before frame 39.
        const int status = towers_test::Play(*s_Copy, 40, {"--fixed-step", "0.1"}, "home-level02", {{"TOWERS_PLAN", "level02"}}, played);
        ASSERT_EQ(0, status) << played;
        const std::vector<std::string> states = towers_test::States(played);
        ASSERT_GT(states.size(), 39u) << played;
        // Before the level the profile stands at level 1, which has neither.
        EXPECT_EQ("select True frost False strike False", Part(states, 0)) << played;
        // The probe loads the level at frame 1 and survives the change of scene because it marked
        // itself with DontDestroyOnLoad. It reads the unlocks at frame 3, when Level02 is the
        // loaded scene.
        EXPECT_EQ("scene Level02 frost True strike True valid True", Part(states, 3)) << played;
        // The strike's damage after its 2 s fall, on the Grunts' hit points, as the shipped
        // skills.xml and mobs.xml give them.
        const int hp = towers_test::ShippedMobHitPoints("Grunt");
        // Both values are read from the shipped tables, so rebalancing the game moves the
        // expectation with it. The texts beside them let a failure name the entries it depends on.
        const towers_test::Shipped grunt = {hp, "the Grunt's hitPoints in Resources/Data/mobs.xml"},
                                   strike = {int(towers_test::ShippedNumber("Resources/Data/skills.xml", "<skill type=\"Strike\">", "damage")),
                                             "the Strike's damage in Resources/Data/skills.xml"};
        // The strike must leave a Grunt alive. Otherwise the remaining hit points would not be the
        // plain difference that the last comparison expects.
        ASSERT_GT(hp, strike.value) << towers_test::Follows({grunt, strike});
        const std::string full = std::to_string(hp), struck = std::to_string(hp - strike.value);
        // One frame after the press the strike is still falling, so all four are unhurt. This
        // shows that the later loss comes from the landing and not from the press or from the
        // Grunts' placing.
        EXPECT_EQ("hp " + full + " " + full + " " + full + " " + full, Part(states, 4)) << towers_test::Follows({grunt, strike}) << "\n" << played;
        // The values follow the order of the probe's offsets: 1.0 and 1.4 lie within the radius of
        // 1.5 and are struck, 1.6 and 2.5 lie outside and stay full. The probe disables the
        // Grunts' own script, so they do not walk across that border during the fall.
        EXPECT_EQ("hp " + struck + " " + struck + " " + full + " " + full, Part(states, 39)) << towers_test::Follows({grunt, strike}) << "\n" << played;
        // The event registry's first use logs that the project ships no event definitions.
        EXPECT_EQ(0u, Part(states, 39, false).find("errors 0 ")) << played;
    }
}

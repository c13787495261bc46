// The Towers project's tables in the player: the text table and the level list on copies of the
// project with test files in place of the shipped ones (regions listed out of the enumeration's
// order, a group listed twice, files damaged in several ways). A damaged file gives one
// exception line in the game log and keeps what was read; nothing reaches the caller.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // Frame 0 reads the tables; frame 1 switches to German and back checks; the state line
    // holds what a caller sees.
    const char* const kTablesProbe = R"cs(using System;
using VireoEngine;

public class TablesProbe : Probe
{
    string note = "";

    void Awake()
    {
        GameLog.Enabled = true;
        // Before any table loads: a listener that throws must not break a table's first report.
        GameLog.MessageLogged += delegate(string line) { throw new InvalidOperationException("listener-fault"); };
    }

    static int Count(string part)
    {
        int n = 0;
        foreach (string line in GameLog.Lines)
            if (line.Contains(part))
                ++n;
        return n;
    }

    static string Texts()
    {
        return TextTable.Get("Stats", "Range") + "," + TextTable.Get("Stats", "Speed") + "," + TextTable.Get("Menu", "Play") + "," +
               TextTable.Get("Menu", "Quit") + "," + TextTable.Get("Menu", "Blank") + "," + TextTable.Get("Nope", "Play");
    }

    protected override void Act(int frame)
    {
        try
        {
            if (frame == 0)
            {
                note = "levels " + LevelCatalog.LevelCount() + " [" + string.Join(",", LevelCatalog.AllSceneNames()) + "]" +
                       " scene " + LevelCatalog.SceneName(0) + "/" + LevelCatalog.SceneName(-1) + "/" + LevelCatalog.SceneName(1) + "/" +
                       LevelCatalog.SceneName(3) + "/" + LevelCatalog.SceneName(5) + "/" + LevelCatalog.SceneName(6) +
                       " region " + LevelCatalog.RegionOfLevel(0) + "/" + LevelCatalog.RegionOfLevel(1) + "/" + LevelCatalog.RegionOfLevel(2) +
                       "/" + LevelCatalog.RegionOfLevel(3) + "/" + LevelCatalog.RegionOfLevel(6) +
                       " number " + LevelCatalog.LevelNumber("C3") + "/" + LevelCatalog.LevelNumber("c3") + "/" + LevelCatalog.LevelNumber("Level01") +
                       " valid " + LevelCatalog.IsValidLevel(0) + "/" + LevelCatalog.IsValidLevel(1) + "/" + LevelCatalog.IsValidLevel(5) + "/" +
                       LevelCatalog.IsValidLevel(6) +
                       " languages " + string.Join(",", TextTable.GetLanguages()) + " current " + TextTable.Language + " texts " + Texts();
            }
            else if (frame == 1)
            {
                int lines = GameLog.Lines.Count;
                XmlTableLoaderCheck(lines);
            }
            else if (frame == 2)
            {
                string before = TextTable.Get("Stats", "Range");
                TextTable.SetLanguage("de");
                int loads = Count("Loading the texts of");
                TextTable.SetLanguage("de");
                TextTable.SetLanguage("zz");
                note = "switch " + before + " -> " + TextTable.Get("Stats", "Range") + " current " + TextTable.Language + " reloads " +
                       (Count("Loading the texts of") - loads);
            }
            else
                note = "";
        }
        catch (Exception failure)
        {
            note = "threw " + failure.GetType().Name;
        }
    }

    void XmlTableLoaderCheck(int lines)
    {
        bool empty = XmlTableLoader.Load("") == null && XmlTableLoader.Load(null) == null;
        int quiet = GameLog.Lines.Count - lines;
        int exceptions = Count("Exception: ");
        bool missing = XmlTableLoader.Load("nothing") == null;
        note = "loader empty " + empty + " lines " + quiet + " path " + XmlTableLoader.ResourcePath("towers") + " missing " + missing +
               " exception " + (Count("Exception: ") - exceptions);
    }

    protected override string State()
    {
        return "exceptions " + Count("Exception: ") + " | " + note;
    }
}
)cs";

    struct Outcome
    {
        std::string build, output;
        std::vector<std::string> states;
    };

    // A copy with the files in place of the shipped ones, played for four frames.
    Outcome Play(const std::map<std::string, std::string>& files, const char* locale = "C.UTF-8")
    {
        ProjectCopy copy;
        std::map<std::string, std::string> all = files;
        all["Scripts/Probe/TablesProbe.cs"] = kTablesProbe;
        towers_test::BuildCopy(copy, all, {R"({"name": "Probe", "components": [{"script": "TablesProbe"}]})"});
        Outcome outcome;
        outcome.build = copy.buildStatus == 0 ? "" : copy.buildLog + " ";
        if (copy.buildStatus != 0)
            return outcome;
        const int status = towers_test::Play(copy, 4, {}, "home", {{"LANG", locale}, {"LC_ALL", nullptr}}, outcome.output);
        if (status != 0)
            outcome.build = "status " + std::to_string(status);
        outcome.states = towers_test::States(outcome.output);
        return outcome;
    }

    std::string Line(const Outcome& outcome, size_t frame)
    {
        return frame < outcome.states.size() ? outcome.states[frame] : std::string();
    }

    const char* const kTwoRegions = R"(<levels><regions>
  <region name="Tundra"><level scene="T1"/><level scene="T2"/></region>
  <region name="Canyon"><level scene="C1"/><level scene="C2"/><level scene="C3"/></region>
</regions></levels>)";

    const char* const kGroupedTwice = R"(<texts>
  <Stats><Range>Range</Range></Stats>
  <Menu><Play>Play</Play><Blank></Blank></Menu>
  <Stats><Speed>Speed</Speed><Range>Reach</Range></Stats>
</texts>)";

    // Tundra's two levels, then Canyon's three, then the regions the list leaves out (Meadow
    // and Citadel, in the enumeration's order, empty); a group listed twice merges with the
    // later key winning; German relabels once.
    TEST(TablesRun, LevelsRunThroughTheListedRegionsAndTextsMergeGroupsAndSwitchLanguage)
    {
        for (const char* locale : {"C.UTF-8", "de_DE.UTF-8"})
        {
            const Outcome run = Play({{"Resources/Data/levels.xml", kTwoRegions},
                                      {"Resources/Text/English.xml", kGroupedTwice},
                                      {"Resources/Text/languages.xml", "<languages><en>English</en><de>German</de><fr></fr><!-- later --></languages>"}},
                                     locale);
            ASSERT_EQ("", run.build) << run.output;
            EXPECT_EQ("exceptions 0 | levels 5 [T1,T2,C1,C2,C3] scene //T1/C1/C3/ region Tundra/Tundra/Tundra/Canyon/Citadel number 5/-1/-1 "
                      "valid False/True/True/False languages en,de current en texts Reach,Speed,Play,???,???,???",
                      Line(run, 0))
                << locale;
            EXPECT_EQ("exceptions 1 | loader empty True lines 0 path Data/towers missing True exception 1", Line(run, 1)) << locale;
            EXPECT_EQ("exceptions 1 | switch Reach -> Reichweite current de reloads 0", Line(run, 2)) << locale;
            EXPECT_LT(0, towers_test::CountLines(run.output, "A game log listener failed: listener-fault")) << run.output;
            EXPECT_EQ(0, towers_test::CountLines(run.output, "TypeInitialization")) << run.output;
        }
    }

    // Damaged files: one exception line for each, what was read kept, and the rest answering
    // empty regions and the placeholder.
    TEST(TablesRun, WithoutALanguageListOnlyTheDefaultIsKnownAndAMissingOrTruncatedLevelListGivesNoLevels)
    {
        for (const char* levels : {"", R"(<levels><regions><region name="Meadow"><level scene="Level01"/>)"})
        {
            const Outcome run = Play({{"Resources/Text/languages.xml", ""}, {"Resources/Data/levels.xml", levels}});
            ASSERT_EQ("", run.build) << run.output;
            EXPECT_EQ("exceptions 2 | levels 0 [] scene ///// region Meadow/Citadel/Citadel/Citadel/Citadel number -1/-1/-1 "
                      "valid False/False/False/False languages en current en texts ???,???,???,???,???,???",
                      Line(run, 0))
                << levels;
            EXPECT_EQ("exceptions 3 | switch ??? -> ??? current en reloads 0", Line(run, 2));
            EXPECT_EQ(0, towers_test::CountLines(run.output, "Exception")) << run.output;
        }
    }

    TEST(TablesRun, AnUnknownRegionKeepsTheRegionsBeforeItAndATruncatedTextFileLeavesThePlaceholder)
    {
        const Outcome run = Play({{"Resources/Data/levels.xml", R"(<levels><regions>
  <region name="Canyon"><level scene="C1"/><level scene="C3"/></region>
  <region name="Swamp"><level scene="S1"/></region>
  <region name="Meadow"><level scene="M1"/></region>
</regions></levels>)"},
                                  {"Resources/Text/English.xml", "<texts><Stats><Range>Range</Range></Stats><Menu><Play>Pl"}});
        ASSERT_EQ("", run.build) << run.output;
        EXPECT_EQ("exceptions 2 | levels 2 [C1,C3] scene //C1/// region Canyon/Canyon/Canyon/Citadel/Citadel number 2/-1/-1 "
                  "valid False/True/False/False languages en,de current en texts ???,???,???,???,???,???",
                  Line(run, 0));
        // German still loads.
        EXPECT_EQ("exceptions 3 | switch ??? -> Reichweite current de reloads 0", Line(run, 2));
    }

    // A level without its scene attribute, a number for a region's name, a region listed twice
    // and a comment among the regions each stop the list there. The language list cut short
    // knows only the default language and loads no texts.
    TEST(TablesRun, AMissingAttributeOrANumberForARegionStopsTheListWhereItStands)
    {
        for (const char* damaged :
             {R"(<levels><regions><region name="Tundra"><level scene="T1"/></region><region name="Canyon"><level/></region></regions></levels>)",
              R"(<levels><regions><region name="Tundra"><level scene="T1"/></region><region name="1"><level scene="X"/></region></regions></levels>)",
              R"(<levels><regions><region name="Tundra"><level scene="T1"/></region><region name="Tundra"><level scene="X"/></region></regions></levels>)",
              R"(<levels><regions><region name="Tundra"><level scene="T1"/></region><!-- a comment --></regions></levels>)"})
        {
            const Outcome run = Play({{"Resources/Data/levels.xml", damaged}, {"Resources/Text/languages.xml", "<languages><en>English</en><de>Ger"}});
            ASSERT_EQ("", run.build) << run.output;
            EXPECT_EQ("exceptions 2 | levels 1 [T1] scene //T1/// region Tundra/Tundra/Citadel/Citadel/Citadel number -1/-1/-1 "
                      "valid False/True/False/False languages en current en texts ???,???,???,???,???,???",
                      Line(run, 0))
                << damaged;
        }
    }
}

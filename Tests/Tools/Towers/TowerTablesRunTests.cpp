// The Towers project's battle tables in the player: the shipped damage, tower, tree and upgrade
// tables read by their own loaders in two locales, a profile's bought upgrades and unlocks taking
// effect on them, and damaged tables giving one exception line each and the defaults.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // Frame 0 reads the tables; frame 1 plays a profile's upgrades and levels on them.
    const char* const kTowerTablesProbe = R"cs(using System;
using System.Collections.Generic;
using VireoEngine;

public class TowerTablesProbe : Probe
{
    string note = "";

    void Awake()
    {
        GameLog.Enabled = true;
    }

    static int Count(string part)
    {
        int n = 0;
        foreach (string line in GameLog.Lines)
            if (line.Contains(part))
                ++n;
        return n;
    }

    static string Node(TowerNode node)
    {
        string text = node.Type.ToString();
        if (node.Children.Count == 0)
            return text;
        List<string> children = new List<string>();
        foreach (TowerNode child in node.Children)
            children.Add(Node(child));
        return text + "(" + string.Join(",", children.ToArray()) + ")";
    }

    static string F(float value)
    {
        return value.ToString(System.Globalization.CultureInfo.InvariantCulture);
    }

    static string Names(TowerNode[] nodes)
    {
        List<string> names = new List<string>();
        foreach (TowerNode node in nodes)
            names.Add(node.Type.ToString());
        return string.Join(",", names.ToArray());
    }

    static string Available(Profile profile)
    {
        List<string> open = new List<string>();
        foreach (TowerTypes type in Enum.GetValues(typeof(TowerTypes)))
            if (profile.IsTowerAvailable(type))
                open.Add(type.ToString());
        return string.Join(",", open.ToArray());
    }

    string Tables()
    {
        string damage = "";
        foreach (DamageTypes d in DamageTable.GetDamageTypes())
            foreach (ArmorTypes a in DamageTable.GetArmorTypes(d))
                if (DamageTable.GetMultiplier(d, a) != 1.0f)
                    damage += " " + d + "/" + a + "=" + F(DamageTable.GetMultiplier(d, a));
        string towers = "";
        foreach (TowerTypes type in TowerDatabase.GetAllTypes())
        {
            TowerAttributes t = TowerDatabase.Get(type);
            List<string> kinds = new List<string>();
            foreach (TowerAbilityTypes kind in t.GetAbilityKinds())
                kinds.Add(kind.ToString());
            towers += " " + type + ":" + t.UnlockLevel + "/" + t.Cost + "/" + t.DamageType + "/" + string.Join("+", kinds.ToArray());
        }
        List<string> roots = new List<string>();
        foreach (TowerNode root in TowerTree.Default.Roots)
            roots.Add(Node(root));
        string upgrades = "";
        HashSet<string> used = new HashSet<string>();
        foreach (TowerUpgradeTypes kind in UpgradeDatabase.GetTowerUpgradeKinds())
        {
            upgrades += " " + kind;
            foreach (int level in UpgradeDatabase.GetTowerUpgradeLevels(kind))
            {
                TowerUpgrade u = UpgradeDatabase.GetTowerUpgrade(kind, level);
                upgrades += " " + level + "@" + u.Price + "[" + u.Towers[0] + "]";
                foreach (TowerUpgradeModifier m in u.Modifiers)
                {
                    used.Add("t" + (int)m.Attribute);
                    used.Add("o" + (int)m.Operation);
                }
            }
        }
        foreach (SkillTypes kind in UpgradeDatabase.GetSkillUpgradeKinds())
        {
            upgrades += " " + kind;
            foreach (int level in UpgradeDatabase.GetSkillUpgradeLevels(kind))
            {
                SkillUpgrade u = UpgradeDatabase.GetSkillUpgrade(kind, level);
                upgrades += " " + level + "@" + u.Price;
                foreach (SkillUpgradeModifier m in u.Modifiers)
                {
                    used.Add("s" + (int)m.Attribute);
                    used.Add("o" + (int)m.Operation);
                }
            }
        }
        List<string> sorted = new List<string>(used);
        sorted.Sort(StringComparer.Ordinal);
        return "damage" + damage + " |" + towers + " | tree " + string.Join(" ", roots.ToArray()) + " | upgrades" + upgrades + " uses " +
               string.Join(",", sorted.ToArray());
    }

    string Upgrades()
    {
        Profile profile = new Profile();
        profile.RefreshForLevel(0);
        string text = "level0 [" + Available(profile) + "]";
        profile.RefreshForLevel(1);
        text += " level1 [" + Available(profile) + "] roots " + Names(TowerTree.Default.GetUnlockedRoots()) + " gun " +
                Names(TowerTree.Default.GetUnlockedChildren(TowerTypes.Gun));
        TowerAttributes before = TowerDatabase.Get(TowerTypes.Gun);
        profile.AddTowerUpgrade(TowerUpgradeTypes.GunLine, 1);
        profile.AddTowerUpgrade(TowerUpgradeTypes.GunLine, 1);
        text += " bought " + F(TowerDatabase.Get(TowerTypes.Gun).Range) + "/" + F(TowerDatabase.Get(TowerTypes.Rail).Range) + "/" +
                F(TowerDatabase.Get(TowerTypes.Mortar).Range);
        profile.RefreshForLevel(2);
        profile.RefreshForLevel(2);
        TowerAttributes after = TowerDatabase.Get(TowerTypes.Gun);
        text += " refreshed " + F(after.Range) + "/" + F(after.RangeSquared()) + " new " + (after != before) + " level2 [" + Available(profile) +
                "] roots " + Names(TowerTree.Default.GetUnlockedRoots()) + " tiers " + TowerTree.Default.GetTier(TowerTypes.Gun) + "/" +
                TowerTree.Default.GetTier(TowerTypes.Storm);
        return text;
    }

    protected override void Act(int frame)
    {
        try
        {
            note = frame == 0 ? Tables() : frame == 1 ? Upgrades() : "";
        }
        catch (Exception failure)
        {
            note = "threw " + failure;
        }
    }

    protected override string State()
    {
        return "exceptions " + Count("Exception: ") + " | " + note;
    }
}
)cs";

    // What one play of a copy left behind. An empty build text means that both the build and the
    // play succeeded; otherwise it holds the build log or the exit status, so a test checks it
    // before it compares states.
    struct Outcome
    {
        std::string build, output;
        std::vector<std::string> states;
    };

    // Plays a built copy for three frames under the given locale. The probe fills its note in
    // frames 0 and 1 only, so the third state line carries just the exception count.
    Outcome Play(ProjectCopy& copy, const char* locale)
    {
        Outcome outcome;
        // The added space keeps the text non-empty for a failed build whose log is empty, so
        // comparing it with "" still fails.
        outcome.build = copy.buildStatus == 0 ? "" : copy.buildLog + " ";
        if (copy.buildStatus != 0)
            return outcome;
        // LC_ALL takes precedence over LANG, so a value inherited from the calling shell would
        // hide the locale under test; the null entry is there for that.
        const int status = towers_test::Play(copy, 3, {}, "home", {{"LANG", locale}, {"LC_ALL", nullptr}}, outcome.output);
        if (status != 0)
            outcome.build = "status " + std::to_string(status);
        // The states are read even after a non-zero status, so the output and the lines logged
        // before the failure stay at hand.
        outcome.states = towers_test::States(outcome.output);
        return outcome;
    }

    // Adds the probe script to the suite's files and one scene object that runs it. The script
    // name in the JSON has to match the class name in the probe's source. Nothing is returned: the
    // result stays in copy.buildStatus, which Play looks at first.
    void Build(ProjectCopy& copy, const std::map<std::string, std::string>& files)
    {
        std::map<std::string, std::string> all = files;
        all["Scripts/Probe/TowerTablesProbe.cs"] = kTowerTablesProbe;
        towers_test::BuildCopy(copy, all, {R"({"name": "Probe", "components": [{"script": "TowerTablesProbe"}]})"});
    }

    // Answers an empty text for a frame that was never logged. If the player stops after frame 0,
    // Line(run, 1) is "" and the comparison fails with a readable difference instead of reading
    // past the end of the vector.
    std::string Line(const Outcome& outcome, size_t frame)
    {
        return frame < outcome.states.size() ? outcome.states[frame] : std::string();
    }

    // An upgrade's price in the shipped Resources/Data/upgrades.xml: level `level` of the line
    // or skill `type`.
    towers_test::Shipped UpgradePrice(const std::string& type, int level)
    {
        const std::string text = towers_test::ShippedFile("Resources/Data/upgrades.xml");
        // The closing quote and bracket are part of the search, so a type whose name merely begins
        // the same way is not taken; type also has to be the last attribute of its tag.
        const size_t at = text.find("type=\"" + type + "\">");
        std::smatch m;
        // The match results point into the searched string, so rest is a named variable that
        // outlives the read of m[1] below. It runs from the type's tag to the end of the file, and
        // the first level with the wanted number counts.
        const std::string rest = at == std::string::npos ? std::string() : text.substr(at);
        // The quote after the number keeps level 1 from matching level 10. The price has to follow
        // the number directly and consist of digits.
        const bool found = std::regex_search(rest, m, std::regex("<level number=\"" + std::to_string(level) + "\" price=\"(\\d+)\""));
        // A price that is not found becomes -1. It then shows up in the expected line, as in
        // "GunLine 1@-1", and the comparison fails with the place named beside it.
        return {found ? std::stoi(m[1].str()) : -1, type + " level " + std::to_string(level) + "'s price in Resources/Data/upgrades.xml"};
    }

    // The number after `attribute="` in the record that follows `after` in a shipped table, as
    // the game's invariant float text prints it.
    std::string ShippedText(const std::string& path, const std::string& after, const std::string& attribute)
    {
        char text[32];
        // The value is narrowed to float because the probe prints floats, and %g drops trailing
        // zeros: 3.0 gives "3" and 3.5 gives "3.5".
        std::snprintf(text, sizeof(text), "%g", float(towers_test::ShippedNumber(path, after, attribute)));
        return text;
    }

    // The shipped tables: Gun, Mortar and Frost head the three lines, Gun is open and affordable
    // at level 1, Frost opens at 2, Storm at 3; the upgrades use every tower modifier, every
    // skill target and all three operations. The costs and prices are those of towers.xml and
    // upgrades.xml.
    TEST(TowerTablesRun, TheShippedTablesLoadInAnyLocaleAndABoughtUpgradeHoldsOnceThroughRefreshes)
    {
        std::map<std::string, std::string> cost;
        // Collects the shipped value behind every looked-up part of the expectation, so that a
        // failed comparison tells a changed table from a changed loader. The bracket opened here
        // is closed where the ranges are appended.
        std::string follows = "\n(the expectation follows";
        // These names have to cover every cost[...] used in the expected line below: operator[] on
        // a missing key would quietly insert an empty text.
        for (const char* kind : {"Gun", "GunTwin", "Rail", "Mortar", "MortarHeavy", "Quake", "Frost", "FrostTwin", "Storm"})
        {
            const towers_test::Shipped c = towers_test::ShippedTowerCost(kind);
            cost[kind] = std::to_string(c.value);
            follows += " " + c.where + " " + cost[kind] + ",";
        }
        std::map<std::string, std::string> price;
        // The level becomes part of the key, so GunLine level 2 is found as "GunLine2".
        for (const auto& [type, level] : std::vector<std::pair<std::string, int>>{
                 {"GunLine", 1}, {"GunLine", 2}, {"MortarLine", 1}, {"FrostLine", 1}, {"Strike", 1}, {"Mine", 1}, {"Relocation", 1}})
        {
            const towers_test::Shipped p = UpgradePrice(type, level);
            price[type + std::to_string(level)] = std::to_string(p.value);
            follows += " " + p.where + " " + std::to_string(p.value) + ",";
        }
        // The bought GunLine level adds its Range to the Gun's and the Rail's, not the Mortar's.
        const std::string towersFile = "Resources/Data/towers.xml", upgradesFile = "Resources/Data/upgrades.xml";
        // Reads the first value after the GunLine tag, which is that of level 1's first modifier.
        // The expectation holds only while that modifier is the one for Range.
        const float added = float(towers_test::ShippedNumber(upgradesFile, "<line type=\"GunLine\">", "value"));
        // The value is added once although the probe buys the level twice: a repeated purchase
        // must not stack.
        const float gunRange = float(towers_test::ShippedNumber(towersFile, "<tower type=\"Gun\">", "range")) + added;
        char bought[96];
        std::snprintf(bought, sizeof(bought), "%g/%g/%s", gunRange, float(towers_test::ShippedNumber(towersFile, "<tower type=\"Rail\">", "range")) + added,
                      ShippedText(towersFile, "<tower type=\"Mortar\">", "range").c_str());
        char refreshed[64];
        // The square is taken of the upgraded range. With a table range of 3 and an added 0.5 this
        // would be "3.5/12.25"; an upgrade applied again by a refresh would show as a larger first
        // number.
        std::snprintf(refreshed, sizeof(refreshed), "%g/%g", gunRange, gunRange * gunRange);
        follows += " the Gun's, Rail's and Mortar's range in " + towersFile + " " + ShippedText(towersFile, "<tower type=\"Gun\">", "range") + ", " +
                   ShippedText(towersFile, "<tower type=\"Rail\">", "range") + " and " + ShippedText(towersFile, "<tower type=\"Mortar\">", "range") +
                   ", GunLine level 1's first modifier (Range) in " + upgradesFile + " " + ShippedText(upgradesFile, "<line type=\"GunLine\">", "value") + ")";
        // The copy is built once and played in both locales. The expected text is the same for
        // both, although German writes a decimal comma: a loader that parsed 0.5 by the current
        // culture would give other numbers.
        ProjectCopy copy;
        Build(copy, {});
        for (const char* locale : {"C.UTF-8", "de_DE.UTF-8"})
        {
            const Outcome run = Play(copy, locale);
            ASSERT_EQ("", run.build) << run.output;
            // The probe leaves out multipliers of 1, so only the exceptions to the default appear,
            // Frost/Warded=0 among them. Brackets in the tree enclose children, the name in square
            // brackets is the upgrade's first tower, and the uses list gives enum numbers: o for
            // operations, s for skill attributes, t for tower attributes.
            EXPECT_EQ("exceptions 0 | damage Kinetic/Plated=0.5 Fire/Unarmoured=1.5 Fire/Warded=0.5 Frost/Plated=1.5 Frost/Warded=0 |"
                      " Gun:1/" + cost["Gun"] + "/Kinetic/HitsAirborne GunTwin:1/" + cost["GunTwin"] + "/Kinetic/MultiTarget+HitsAirborne Rail:2/" +
                          cost["Rail"] + "/Kinetic/Splash Mortar:1/" + cost["Mortar"] + "/Fire/Splash MortarHeavy:2/" + cost["MortarHeavy"] +
                          "/Fire/Splash+DamageOverTime Quake:2/" + cost["Quake"] + "/Kinetic/Pulse Frost:2/" + cost["Frost"] +
                          "/Frost/Slow+HitsAirborne FrostTwin:2/" + cost["FrostTwin"] + "/Frost/Slow+MultiTarget Storm:3/" + cost["Storm"] +
                          "/Frost/HitsAirborne+DamageOverTime | tree Gun(GunTwin(Rail)) Mortar(MortarHeavy(Quake)) Frost(FrostTwin(Storm))"
                          " | upgrades GunLine 1@" + price["GunLine1"] + "[Gun] 2@" + price["GunLine2"] + "[Gun] MortarLine 1@" + price["MortarLine1"] +
                          "[Mortar] FrostLine 1@" + price["FrostLine1"] + "[Frost] Strike 1@" + price["Strike1"] + " Mine 1@" + price["Mine1"] +
                          " Relocation 1@" + price["Relocation1"] + " uses o0,o1,o2,s0,s1,s2,s3,s4,s5,t0,t1,t2,t3,t4",
                      Line(run, 0))
                << locale << ": the shipped towers.xml (type:unlockLevel/cost/damageType/abilities), damage.xml, towertree.xml and upgrades.xml"
                << follows;
            // Level 0 opens nothing, level 1 the towers with unlockLevel 1, and level 2 all but
            // Storm, which needs 3. "new True" means that attributes fetched before the refreshes
            // differ from those fetched after, so a holder has to fetch them again. Tiers count
            // from 1 at a root.
            EXPECT_EQ(std::string("exceptions 0 | level0 [] level1 [Gun,GunTwin,Mortar] roots Gun,Mortar gun GunTwin bought ") + bought +
                          " refreshed " + refreshed + " new True level2 [Gun,GunTwin,Rail,Mortar,MortarHeavy,Quake,Frost,FrostTwin] roots Gun,Mortar,Frost"
                          " tiers 1/3",
                      Line(run, 1))
                << locale << ": the Gun's, Rail's and Mortar's ranges with the GunLine upgrade bought (Gun/Rail/Mortar), the Gun's range and its square"
                << follows;
            // Searches the whole output, including frame 2 and lines outside the probe's log. The
            // state lines say "exceptions" in lower case and so do not count.
            EXPECT_EQ(0, towers_test::CountLines(run.output, "Exception")) << run.output;
        }
    }

    // Each damaged table: one exception line, the records before the fault, the defaults after;
    // the tower table is read again by every refresh, with its line each time.
    TEST(TowerTablesRun, DamagedTablesGiveOneExceptionLineEachAndTheDefaults)
    {
        ProjectCopy copy;
        // One fault per table: a comment inside the Fire record, a second Gun, a tree node Cannon
        // that is not among the listed tower types, and an empty text, which removes upgrades.xml
        // from the copy.
        Build(copy, {{"Resources/Data/damage.xml", R"(<damageTable><damage type="Kinetic"><armour type="Plated" value="0.5"/></damage>
<damage type="Fire"><!-- later --><armour type="Warded" value="0.5"/></damage></damageTable>)"},
                     {"Resources/Data/towers.xml", R"(<towers><tower type="Gun"><stats unlockLevel="1" cost="90" fireRate="2" range="3" damageType="Kinetic" damage="10"/></tower>
<tower type="Mortar"><stats unlockLevel="1" cost="120" fireRate="0.5" range="4" damageType="Fire" damage="30"/><abilities><ability type="Splash"><stats damageFraction="0.5" radius="1.5"/></ability></abilities></tower>
<tower type="Gun"><stats unlockLevel="1" cost="80" fireRate="2" range="3" damageType="Kinetic" damage="10"/></tower>
<tower type="Frost"><stats unlockLevel="1" cost="80" fireRate="2" range="3" damageType="Frost" damage="10"/></tower></towers>)"},
                     {"Resources/Data/towertree.xml", R"(<towerTree><tower type="Gun"/><tower type="Mortar"><tower type="Cannon"/></tower></towerTree>)"},
                     {"Resources/Data/upgrades.xml", ""}});
        const Outcome run = Play(copy, "de_DE.UTF-8");
        ASSERT_EQ("", run.build) << run.output;
        // Gun keeps the 90 of its first record, not the 80 of the repeated one. Frost stands after
        // the repeat, so it shows the default cost of 100 instead of its own 80. The Mortar root
        // is lost along with its unknown child. The trailing space after "uses" belongs to the
        // empty list.
        EXPECT_EQ("exceptions 4 | damage Kinetic/Plated=0.5 | Gun:1/90/Kinetic/ GunTwin:1/100/Kinetic/ Rail:1/100/Kinetic/ Mortar:1/120/Fire/Splash"
                  " MortarHeavy:1/100/Kinetic/ Quake:1/100/Kinetic/ Frost:1/100/Kinetic/ FrostTwin:1/100/Kinetic/ Storm:1/100/Kinetic/"
                  " | tree Gun | upgrades uses ",
                  Line(run, 0));
        // The four refreshes (levels 0, 1, 2 and 2) each add one line to the first four, which
        // makes 8. Only Gun is available, as only Gun is in the tree, though Mortar's record was
        // read. The double space after "gun" is an empty child list. Without upgrades the purchase
        // changes nothing, and Storm, absent from the tree, has tier -1.
        EXPECT_EQ("exceptions 8 | level0 [] level1 [Gun] roots Gun gun  bought 3/3/4 refreshed 3/9 new True level2 [Gun] roots Gun tiers 1/-1",
                  Line(run, 1));
        // The probe notes "threw" when an exception reaches it, so this checks that the loaders
        // log their faults and let the caller go on.
        EXPECT_EQ(0, towers_test::CountLines(run.output, "threw")) << run.output;
    }
}

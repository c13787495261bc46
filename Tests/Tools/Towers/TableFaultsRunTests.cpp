// Well-formed faults in the shipped tables, changed in test copies: an unknown member name, a
// whole number that is no 32-bit integer, a decimal that is not finite. Each gives one report
// that names its asset and the line it stands on; a decimal that is not finite is refused with
// the same words in every table and its field keeps its default.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"
#include "Tests/Tools/Towers/WavesLevelProbe.h"

namespace
{
    using towers_test::ProjectCopy;

    // Frame 0 lists the game log's errors and exceptions as "gamelog" lines from then on;
    // frame 1 reads every table and notes a value of each.
    const char* const kTableFaultProbe = R"cs(using System;
using System.Globalization;
using VireoEngine;

public class TableFaultProbe : Probe
{
    string note = "";

    void Awake()
    {
        GameLog.Enabled = true;
        GameLog.MessageLogged += delegate(string line)
        {
            if (line.Contains("Error: ") || line.Contains("Exception: "))
                Debug.Log("gamelog " + line.Substring(line.IndexOf("] ") + 2).Split('\n')[0].TrimEnd('\r'));
        };
    }

    static string F(float value) { return value.ToString(CultureInfo.InvariantCulture); }

    protected override void Act(int f)
    {
        note = "";
        if (f != 1)
            return;
        TowerUpgrade upgrade = UpgradeDatabase.GetTowerUpgrade(TowerUpgradeTypes.GunLine, 1);
        SkillAttributes strike = SkillDatabase.Get(SkillTypes.Strike);
        note = "fireRate " + F(TowerDatabase.Get(TowerTypes.Gun).FireRate) + " cost " + TowerDatabase.Get(TowerTypes.Gun).Cost +
               " speed " + F(MobDatabase.Get(MobTypes.Grunt).speed) + " plated " + F(DamageTable.GetMultiplier(DamageTypes.Kinetic, ArmorTypes.Plated)) +
               " modifier " + (upgrade != null && upgrade.Modifiers.Count > 0 ? F(upgrade.Modifiers[0].Value) : "-") +
               " cooldown " + (strike != null ? F(strike.cooldown) : "-") + " roots " + TowerTree.Default.Roots.Count + " levels " + LevelCatalog.LevelCount() + " ";
    }

    protected override string State()
    {
        return note;
    }
}
)cs";

    std::string Shipped(const std::string& file)
    {
        std::ifstream in(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Resources/" + file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // One change to a shipped table: its first occurrence of `from` becomes `to`.
    struct Change
    {
        std::string file;
        std::string from;
        std::string to;
    };

    // The text `attribute="value"` of a record's attribute in a shipped table, the first after
    // `record`, whatever value the table ships.
    std::string ShippedAttribute(const std::string& file, const std::string& record, const std::string& attribute)
    {
        const std::string whole = Shipped(file);
        const size_t start = whole.find(record);
        const size_t at = start == std::string::npos ? start : whole.find(attribute + "=\"", start);
        return at == std::string::npos ? record + " " + attribute : whole.substr(at, whole.find('"', at + attribute.size() + 2) + 1 - at);
    }

    struct Outcome
    {
        std::string output;
        std::vector<std::string> states;
    };

    Outcome PlayChanged(const std::vector<Change>& changes)
    {
        std::map<std::string, std::string> files = {{"Scripts/Probe/TableFaultProbe.cs", kTableFaultProbe}};
        for (const Change& change : changes)
        {
            const std::string key = std::string("Resources/") + change.file;
            std::string text = files.count(key) ? files[key] : Shipped(change.file);
            const size_t at = text.find(change.from);
            EXPECT_NE(std::string::npos, at) << change.file << " " << change.from;
            if (at != std::string::npos)
                text.replace(at, std::string(change.from).size(), change.to);
            files[key] = text;
        }
        ProjectCopy copy;
        towers_test::BuildCopy(copy, files, {R"({"name": "Probe", "components": [{"script": "TableFaultProbe"}]})"});
        Outcome outcome;
        EXPECT_EQ(0, copy.buildStatus) << copy.buildLog;
        if (copy.buildStatus != 0)
            return outcome;
        EXPECT_EQ(0, towers_test::Play(copy, 3, {}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, outcome.output)) << outcome.output;
        outcome.states = towers_test::States(outcome.output);
        return outcome;
    }

    // The line of the shipped table that holds the first occurrence of the text.
    int ShippedLine(const std::string& file, const std::string& text)
    {
        const std::string whole = Shipped(file);
        const size_t at = whole.find(text);
        int line = 1;
        for (size_t i = 0; i < at && i < whole.size(); ++i)
            line += whole[i] == '\n' ? 1 : 0;
        return line;
    }

    std::vector<std::string> LinesWith(const std::string& output, const std::string& part)
    {
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            if (line.find(part) != std::string::npos)
                lines.push_back(line);
        return lines;
    }

    std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    // Each change gives exactly one report, which names the asset and the changed line, and no
    // other line of the run names the asset.
    void ExpectOneReportEach(const Outcome& run, const std::vector<Change>& changes, const char* words = nullptr)
    {
        for (const Change& change : changes)
        {
            SCOPED_TRACE(std::string(change.file) + " " + change.to);
            const std::string asset = "Data/" + std::string(change.file).substr(5, std::string(change.file).size() - 9);
            const std::string where = asset + ", line " + std::to_string(ShippedLine(change.file, change.from)) + ": ";
            const std::vector<std::string> naming = LinesWith(run.output, asset);
            ASSERT_EQ(1u, naming.size()) << Joined(naming) << run.output;
            EXPECT_NE(std::string::npos, naming[0].find(where)) << naming[0];
            const std::string to = change.to;
            const std::string value = to.substr(to.find('"') + 1, to.rfind('"') - to.find('"') - 1);
            EXPECT_NE(std::string::npos, naming[0].find("'" + value + "'")) << naming[0];
            if (words != nullptr)
                EXPECT_NE(std::string::npos, naming[0].find(words)) << naming[0];
        }
    }

    TEST(TableFaultsRun, AnUnknownMemberNameIsReportedWithItsAssetAndLine)
    {
        const std::vector<Change> changes = {
            {"Data/towers.xml", "type=\"Gun\"", "type=\"NoSuchMember\""},
            {"Data/mobs.xml", "type=\"Grunt\"", "type=\"NoSuchMember\""},
            {"Data/damage.xml", "type=\"Plated\"", "type=\"NoSuchMember\""},
            {"Data/upgrades.xml", "type=\"GunLine\"", "type=\"NoSuchMember\""},
            {"Data/skills.xml", "type=\"Strike\"", "type=\"NoSuchMember\""},
            {"Data/towertree.xml", "type=\"Gun\"", "type=\"NoSuchMember\""},
            {"Data/levels.xml", "name=\"Meadow\"", "name=\"NoSuchMember\""},
        };
        const Outcome run = PlayChanged(changes);
        ASSERT_EQ(3u, run.states.size()) << run.output;
        ExpectOneReportEach(run, changes);
    }

    TEST(TableFaultsRun, AWholeNumberOutsideThe32BitRangeIsReportedWithItsAssetAndLine)
    {
        const std::vector<Change> changes = {
            {"Data/towers.xml", ShippedAttribute("Data/towers.xml", "type=\"Gun\"", "cost"), "cost=\"1e39\""},
            {"Data/mobs.xml", ShippedAttribute("Data/mobs.xml", "type=\"Grunt\"", "bounty"), "bounty=\"2147483648\""},
            {"Data/upgrades.xml", ShippedAttribute("Data/upgrades.xml", "type=\"GunLine\"", "price"), "price=\"NaN\""},
            {"Data/skills.xml", ShippedAttribute("Data/skills.xml", "type=\"Strike\"", "unlockLevel"), "unlockLevel=\"-2147483649\""},
        };
        const Outcome run = PlayChanged(changes);
        ASSERT_EQ(3u, run.states.size()) << run.output;
        ExpectOneReportEach(run, changes);
    }

    // NaN, the infinities and a number beyond a float's range, each in one table's decimal: the
    // same one line in every table, and the field keeps its default (a fire rate of 1, a speed
    // of 1, a multiplier of 1, a modifier value of 0, a cooldown of 0).
    TEST(TableFaultsRun, ADecimalThatIsNotFiniteIsRefusedInEveryTableAndTheFieldKeepsItsDefault)
    {
        const std::vector<Change> changes = {
            {"Data/towers.xml", ShippedAttribute("Data/towers.xml", "type=\"Gun\"", "fireRate"), "fireRate=\"NaN\""},
            {"Data/mobs.xml", ShippedAttribute("Data/mobs.xml", "type=\"Grunt\"", "speed"), "speed=\"Infinity\""},
            {"Data/damage.xml", ShippedAttribute("Data/damage.xml", "type=\"Plated\"", "value"), "value=\"1e39\""},
            {"Data/upgrades.xml", ShippedAttribute("Data/upgrades.xml", "type=\"GunLine\"", "value"), "value=\"-Infinity\""},
            {"Data/skills.xml", ShippedAttribute("Data/skills.xml", "type=\"Strike\"", "cooldown"), "cooldown=\"1e400\""},
        };
        const Outcome run = PlayChanged(changes);
        ASSERT_EQ(3u, run.states.size()) << run.output;
        ExpectOneReportEach(run, changes, "is not a finite number; the field keeps");
        ASSERT_LT(1u, run.states.size());
        const std::string& values = run.states[1];
        for (const auto& field : std::vector<std::pair<const char*, const char*>>{
                 {"fireRate", "1"}, {"speed", "1"}, {"plated", "1"}, {"modifier", "0"}, {"cooldown", "0"}})
            EXPECT_EQ(field.second, towers_test::Field(values, field.first)) << values;
        // The rest of the record is read: the Gun's cost is the table's.
        const std::string gun = Shipped("Data/towers.xml");
        const size_t cost = gun.find("cost=\"", gun.find("type=\"Gun\"")) + 6;
        EXPECT_EQ(gun.substr(cost, gun.find('"', cost) - cost), towers_test::Field(values, "cost")) << values;
    }
}

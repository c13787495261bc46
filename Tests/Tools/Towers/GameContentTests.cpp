// Every name the game's scripts derive, looked up in the built Data by the player: the pooled
// families' prefabs by kind, the interface prefabs the screens and the ring name, the atlas
// sprites (icons, dimmed and locked forms, stars), the text keys in every language and the
// pictures. The names come from the game itself where it derives them: "{Type}" stands for
// every member of the game's enumeration Type but its reserved ones, "{Levels}" for the level list's numbers,
// "{SkillUpgrades}" and "{TowerUpgrades}" for each kind with each of its levels in the upgrade
// table, "{Qualities}" and "{Languages}" for the project's quality levels and the languages.
// A new family, panel or picture is one line of kNames.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // What the scripts derive, as "prefab <resource path>", "sprite <name>" (in the interface
    // atlas), "text <section> <key>" (in every language), "picture <name>" (Textures/) or
    // "localized picture <name>" (Textures/Localized/<language>/).
    const char* const kNames[] = {
        // PrefabCache's pooled families, by kind.
        "prefab Prefabs/Towers/{TowerTypes}",
        "prefab Prefabs/Mobs/{MobTypes}",
        // Only the strike and the mines spawn an object; the relocation moves a tower.
        "prefab Prefabs/Skills/Strike",
        "prefab Prefabs/Skills/Mine",
        "prefab Prefabs/Helpers/{GameHelperTypes}",
        "prefab Prefabs/Projectiles/{ProjectileTypes}",
        "prefab Prefabs/Effects/{EffectTypes}",
        "prefab Prefabs/Constructions/{ConstructionTypes}",
        "prefab Prefabs/SoundPlayer",
        // The ring's items (SelectionController) and the screens' pooled parts.
        "prefab Prefabs/Interface/{RadialItemTypes}",
        "prefab Prefabs/Interface/LevelButton",
        "prefab Prefabs/Interface/SkillUpgradeItem",
        "prefab Prefabs/Interface/TowerUpgradeItem",
        "prefab Prefabs/Interface/UpgradeLevelSlot",
        "prefab Prefabs/Interface/AlmanacMobEntry",
        "prefab Prefabs/Interface/TooltipBlock",
        "prefab Prefabs/Interface/MobBar",
        "prefab Prefabs/Interface/TargetBar",
        // Build items and the almanac's tower entries; the ring's dimmed forms; the markers.
        "sprite {TowerTypes}Icon",
        "sprite {TowerTypes}IconDimmed",
        "sprite {TowerTypes}Unlocked",
        "sprite {TowerTypes}Locked",
        "sprite {MobTypes}Icon",
        // The upgrade screen's items.
        "sprite {SkillTypes}Unlocked",
        "sprite {SkillTypes}Locked",
        "sprite {TowerUpgradeTypes}Icon",
        "sprite {TowerUpgradeTypes}IconLocked",
        "sprite SellIcon",
        "sprite SellIconDimmed",
        "sprite TrapIcon",
        "sprite TrapIconDimmed",
        "sprite IncomeIcon",
        "sprite IncomeIconDimmed",
        // Level buttons and the victory screen.
        "sprite StarFull",
        "sprite StarEmpty",
        "sprite Button",
        "sprite ButtonPressed",
        "sprite Lock",
        // Names and descriptions the screens look up.
        "text TowerTypes {TowerTypes}",
        "text MobTypes {MobTypes}",
        "text ArmorTypes {ArmorTypes}",
        "text DamageTypes {DamageTypes}",
        "text SkillTitles {SkillTypes}",
        "text TowerUpgradeTitles {TowerUpgradeTypes}",
        "text SkillLevels {SkillUpgrades}",
        "text TowerUpgradeLevels {TowerUpgrades}",
        "text Loading Level{Levels}Title",
        "text Loading DefaultTitle",
        "text Quality {Qualities}",
        "text Languages {Languages}",
        // The title's banner, one per language.
        "localized picture Banner",
    };

    std::string ChecksSource()
    {
        std::string source = "public static class ContentChecks\n{\n    public static readonly string[] Names = {\n";
        for (const char* name : kNames)
            source += "        \"" + std::string(name) + "\",\n";
        return source + "    };\n}\n";
    }

    // Expands each name and looks it up: one line "content missing <name>" for each not found,
    // then "content checked <count>".
    const char* const kContentProbe = R"cs(using System;
using System.Collections.Generic;
using VireoEngine;

public class ContentProbe : Probe
{
    string note = "";

    static List<string> Members(string placeholder)
    {
        List<string> members = new List<string>();
        if (placeholder == "Levels")
            for (int n = 1; n <= LevelCatalog.LevelCount(); ++n)
                members.Add(n.ToString());
        else if (placeholder == "SkillUpgrades")
        {
            foreach (SkillTypes type in Enum.GetValues(typeof(SkillTypes)))
                foreach (int level in UpgradeDatabase.GetSkillUpgradeLevels(type))
                    members.Add(type + level.ToString());
        }
        else if (placeholder == "TowerUpgrades")
        {
            foreach (TowerUpgradeTypes type in Enum.GetValues(typeof(TowerUpgradeTypes)))
                foreach (int level in UpgradeDatabase.GetTowerUpgradeLevels(type))
                    members.Add(type + level.ToString());
        }
        else if (placeholder == "Qualities")
            members.AddRange(QualitySettings.names);
        else if (placeholder == "Languages")
            members.AddRange(TextTable.GetLanguages());
        else
        {
            Type type = typeof(TowerTypes).Assembly.GetType(placeholder);
            if (type == null || !type.IsEnum)
                throw new ArgumentException("No enumeration " + placeholder);
            foreach (string member in Enum.GetNames(type))
                if (!member.StartsWith("Reserved"))
                    members.Add(member);
        }
        return members;
    }

    static List<string> Expand(string name)
    {
        List<string> names = new List<string>();
        int open = name.IndexOf('{');
        if (open < 0)
        {
            names.Add(name);
            return names;
        }
        int close = name.IndexOf('}', open);
        foreach (string member in Members(name.Substring(open + 1, close - open - 1)))
            names.AddRange(Expand(name.Substring(0, open) + member + name.Substring(close + 1)));
        return names;
    }

    static bool Found(string check, HashSet<string> sprites)
    {
        if (check.StartsWith("prefab "))
            return Resources.Load(check.Substring(7)) as GameObject != null;
        if (check.StartsWith("sprite "))
            return sprites.Contains(check.Substring(7));
        if (check.StartsWith("picture "))
            return PrefabCache.LoadTexture(check.Substring(8)) != null;
        string[] parts = check.Split(' ');
        bool found = true;
        string before = TextTable.Language;
        foreach (string language in TextTable.GetLanguages())
        {
            TextTable.SetLanguage(language);
            if (parts[0] == "text")
                found = found && TextTable.Get(parts[1], parts[2]) != TextTable.Placeholder;
            else if (parts[0] == "localized")
                found = found && PrefabCache.LoadLocalizedTexture(parts[2]) != null;
            else
                throw new ArgumentException("No kind of name " + parts[0]);
        }
        TextTable.SetLanguage(before);
        return found;
    }

    protected override void Act(int frame)
    {
        if (frame != 0)
            return;
        HashSet<string> sprites = new HashSet<string>();
        // The interface atlas the reference atlas is swapped to (LanguageAssetSwap).
        UISpriteAtlas atlas = PrefabCache.LoadAtlas(LanguageAssetSwap.AssetPrefix + "Interface");
        if (atlas != null)
            foreach (UISpriteAtlas.SpriteEntry entry in atlas.Sprites)
                sprites.Add(entry.EntryName);
        int count = 0;
        foreach (string name in ContentChecks.Names)
            foreach (string check in Expand(name))
            {
                ++count;
                if (!Found(check, sprites))
                    Debug.Log("content missing " + check);
            }
        note = "checked " + count + " sprites " + sprites.Count;
    }

    protected override string State()
    {
        return note;
    }
}
)cs";

    TEST(GameContent, EveryNameTheScriptsDeriveIsInTheBuiltData)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/ContentProbe.cs", kContentProbe}, {"Scripts/Probe/ContentChecks.cs", ChecksSource()}},
                               {R"({"name": "Probe", "components": [{"script": "ContentProbe"}]})"});
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        ASSERT_EQ(0, towers_test::Play(copy, 1, {}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output)) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_FALSE(states.empty()) << output;
        std::string missing;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("content missing ", 0) == 0)
                missing += line.substr(16) + "\n";
        EXPECT_EQ("", missing);
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        // Every family expanded: more names than lines, an atlas that was found.
        EXPECT_TRUE(std::regex_match(states[0], std::regex(R"(checked (\d{3,}) sprites \d+)"))) << states[0];
    }
}

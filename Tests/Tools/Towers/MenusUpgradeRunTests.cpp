// The menu's upgrade screen played in the headless shell on a fixed-step clock: a probe makes
// slot 1 current with the strike's levels 1 and 2 of three owned and 5 stars, shows the screen
// over a stand-in victory screen, opens the strike's dialog, moves the balance across the price,
// buys through a click on another slot's button, clicks again, closes the dialog and then the
// screen, and switches the language with the dialog open. A second copy lacks the tower-upgrade
// item prefab.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kUpgradeProbe = R"cs(using System;
using System.IO;
using VireoEngine;

public class UpgradeProbe : Probe
{
    UpgradeScreen screen;
    GameObject victory;
    string before = "";
    string note = "";

    void Awake()
    {
        GameLog.Enabled = true;
        GameLog.EchoToConsole = true;
    }

    static string Bytes()
    {
        string path = Application.persistentDataPath + "/" + ProfileStore.FileName;
        return File.Exists(path) ? Convert.ToBase64String(File.ReadAllBytes(path)) : "";
    }

    string Slots()
    {
        UpgradeDialog d = screen.dialog;
        string text = "";
        foreach (UpgradeLevelSlot s in d.slots)
            text += "[" + s.gameObject.name + " " + s.Level + (s.Lit ? " lit" : "") + (s.ForSale ? " sale" : "") + (s.Disabled ? " off" : " on") + " " +
                    s.GetComponent<Collider>().enabled + " '" + s.priceLabel.Text + "' '" + s.Description + "' " + s.descriptionLabel.gameObject.activeSelf + "]";
        return text + " current=" + (d.currentSlot != null ? d.currentSlot.Level.ToString() : "none") + " balance=" + ProfileStore.CurrentProfile.StarPoints +
               " title=" + d.titleLabel.Text;
    }

    protected override void Act(int f)
    {
        note = "";
        if (f == 5)
        {
            Profile p = new Profile();
            ProfileStore.Add(1, p);
            ProfileStore.Select(1);
            p.AddSkillUpgrade(SkillTypes.Strike, 1);
            p.AddSkillUpgrade(SkillTypes.Strike, 2);
            p.StarPoints = 5;
            screen = (UpgradeScreen)Resources.FindObjectsOfTypeAll(typeof(UpgradeScreen))[0];
            victory = new GameObject("Victory");
            victory.SetActive(false);
        }
        if (f == 10)
            screen.Show(victory);
        if (f == 12)
        {
            string items = "";
            foreach (SkillUpgradeItem i in screen.skillItems)
                items += i.gameObject.name + "," + i.normalSprite + "," + i.pressedSprite + ";";
            foreach (TowerUpgradeItem i in screen.upgradeItems)
                items += i.gameObject.name + "," + i.normalSprite + "," + i.pressedSprite + ";";
            note = "items " + items + " rows " + screen.skillRow.transform.localPosition.x + "," + screen.upgradeRow.transform.localPosition.x +
                   " offsets " + UpgradeScreen.RowOffset(1, 200f) + "," + UpgradeScreen.RowOffset(2, 200f) + "," + UpgradeScreen.RowOffset(3, 200f) +
                   " balance '" + screen.balanceLabel.Text + "'";
        }
        if (f == 13)
        {
            screen.dialog.SelectSkill(SkillTypes.Strike);
            note = "open " + Slots();
        }
        if (f == 14)
        {
            ProfileStore.CurrentProfile.StarPoints = 4;
            screen.dialog.RefreshAffordability();
            string less = Slots();
            ProfileStore.CurrentProfile.StarPoints = 5;
            screen.dialog.RefreshAffordability();
            note = "less " + less + " | equal " + Slots();
            before = Bytes();
        }
        if (f == 15)
        {
            UIControl.Get(screen.dialog.slots[0].gameObject).onClick();
            note = "bought " + Slots() + " owned=" + ProfileStore.CurrentProfile.HasSkillUpgrade(SkillTypes.Strike, 3);
        }
        if (f == 16)
        {
            UIControl.Get(screen.dialog.slots[2].gameObject).onClick();
            note = "again " + Slots();
        }
        if (f == 17)
        {
            screen.dialog.Close();
            note = "dialog-closed saved=" + (Bytes() != before) + " dialog=" + screen.dialog.gameObject.activeSelf;
        }
        if (f == 18)
        {
            screen.OnClose();
            note = "screen-closed saved=" + (Bytes() != before) + " screen=" + screen.gameObject.activeSelf + " victory=" + victory.activeSelf;
        }
        if (f == 20)
        {
            screen.Show();
            screen.dialog.SelectSkill(SkillTypes.Strike);
            GameSettings.Language = "de";
        }
        if (f == 23)
            note = "german " + Slots();
    }

    protected override string State()
    {
        return "note=" + note;
    }

    void LateUpdate()
    {
        Debug.Log("probe " + (frame - 1) + " " + State());
    }
}
)cs";

    const char* const kStrikeLevels = R"(    <skill type="Strike">
      <level number="1" price="2"><modifiers><modifier attribute="Damage" operation="Add" value="1"/></modifiers></level>
      <level number="2" price="3"><modifiers><modifier attribute="Damage" operation="Add" value="1"/></modifiers></level>
      <level number="3" price="5"><modifiers><modifier attribute="Damage" operation="Add" value="1"/></modifiers></level>
    </skill>
)";

    // The shipped table with the strike's levels replaced by three.
    std::string Upgrades()
    {
        std::string text = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Resources/Data/upgrades.xml");
        const size_t from = text.find("    <skill type=\"Strike\">");
        const size_t to = text.find("    <skill type=\"Mine\">");
        text.replace(from, to - from, kStrikeLevels);
        return text;
    }

    // The level descriptions of the test table's extra strike levels.
    std::string WithStrikeTexts(const char* file, const char* two, const char* three)
    {
        std::string text = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Resources/Text/" + file);
        const std::string key = "<SkillLevels>\n";
        text.insert(text.find(key) + key.size(), std::string("    <Strike2>") + two + "</Strike2>\n    <Strike3>" + three + "</Strike3>\n");
        return text;
    }

    std::string Note(const std::vector<std::string>& states, size_t frame)
    {
        return frame < states.size() && states[frame].size() >= 5 ? states[frame].substr(5) : "(no frame)";
    }

    std::vector<std::string> PlayCopy(bool withTowerItem, std::string& output)
    {
        ProjectCopy copy;
        std::map<std::string, std::string> files = {{"Scripts/Probe/UpgradeProbe.cs", kUpgradeProbe},
                                                    {"Resources/Data/upgrades.xml", Upgrades()},
                                                    {"Resources/Text/English.xml", WithStrikeTexts("English.xml", "Air strike level 2", "Air strike level 3")},
                                                    {"Resources/Text/German.xml", WithStrikeTexts("German.xml", "Luftschlag Stufe 2", "Luftschlag Stufe 3")}};
        if (!withTowerItem)
            files["Resources/Prefabs/Interface/TowerUpgradeItem.prefab"] = "";
        towers_test::BuildCopy(copy, files, {R"({"name": "Probe", "components": [{"script": "UpgradeProbe"}]})"}, "Scenes/Menu.scene");
        EXPECT_EQ(0, copy.buildStatus) << copy.buildLog;
        if (copy.buildStatus != 0)
            return {};
        EXPECT_EQ(0, towers_test::Play(copy, 26, {"--fixed-step", "0.016666667"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output)) << output;
        return towers_test::States(output);
    }

    TEST(MenusUpgradeRun, TheStrikesLastLevelIsBoughtOnlyWithTheStarsAndSavedOnlyWhenTheScreenCloses)
    {
        std::string output;
        const std::vector<std::string> states = PlayCopy(true, output);
        ASSERT_GE(states.size(), 26u) << output;
        EXPECT_EQ("items Strike,StrikeUnlocked,StrikeLocked;Mine,MineUnlocked,MineLocked;Relocation,RelocationUnlocked,RelocationLocked;"
                  "GunLine,GunLineIcon,GunLineIconLocked;MortarLine,MortarLineIcon,MortarLineIconLocked;FrostLine,FrostLineIcon,FrostLineIconLocked; "
                  "rows -200,-200 offsets 0,-100,-200 balance '5'",
                  Note(states, 12));
        EXPECT_EQ("open [Level1 1 lit off False '2' 'Air strike level 1' True][Level2 2 lit off False '3' 'Air strike level 2' True]"
                  "[Level3 3 lit sale on True '5' 'Air strike level 3' True] current=3 balance=5 title=Air strike",
                  Note(states, 13));
        EXPECT_NE(std::string::npos, Note(states, 14).find("less [Level1 1 lit off False '2' 'Air strike level 1' True][Level2 2 lit off False '3' 'Air strike level 2' True]"
                                                           "[Level3 3 lit sale off False '5' 'Air strike level 3' True] current=3 balance=4"))
            << Note(states, 14);
        EXPECT_NE(std::string::npos, Note(states, 14).find("| equal [Level1 1 lit off False '2' 'Air strike level 1' True][Level2 2 lit off False '3' 'Air strike level 2' True]"
                                                           "[Level3 3 lit sale on True '5' 'Air strike level 3' True] current=3 balance=5"))
            << Note(states, 14);
        // A click on the first slot's button buys the current level; the next click changes nothing.
        EXPECT_EQ("bought [Level1 1 lit off False '2' 'Air strike level 1' True][Level2 2 lit off False '3' 'Air strike level 2' True]"
                  "[Level3 3 lit off False '5' 'Air strike level 3' True] current=none balance=0 title=Air strike owned=True",
                  Note(states, 15));
        EXPECT_EQ("again [Level1 1 lit off False '2' 'Air strike level 1' True][Level2 2 lit off False '3' 'Air strike level 2' True]"
                  "[Level3 3 lit off False '5' 'Air strike level 3' True] current=none balance=0 title=Air strike",
                  Note(states, 16));
        EXPECT_EQ("dialog-closed saved=False dialog=False", Note(states, 17));
        // Closing the screen saves and shows again the screen it was opened from.
        EXPECT_EQ("screen-closed saved=True screen=False victory=True", Note(states, 18));
        // The language switch rewrites the descriptions on the next frame, not the title.
        EXPECT_NE(std::string::npos, Note(states, 23).find("'Luftschlag Stufe 3' True] current=none balance=0 title=Air strike")) << Note(states, 23);
    }

    // The screen is built twice (frames 10 and 20); an empty row's offset follows the same rule.
    TEST(MenusUpgradeRun, AMissingItemPrefabIsReportedOnceAndItsRowIsBuiltWithoutIt)
    {
        std::string output;
        const std::vector<std::string> states = PlayCopy(false, output);
        ASSERT_GE(states.size(), 26u) << output;
        EXPECT_EQ(0u, Note(states, 12).find("items Strike,StrikeUnlocked,StrikeLocked;Mine,MineUnlocked,MineLocked;Relocation,RelocationUnlocked,RelocationLocked; "
                                            "rows -200,100 "))
            << Note(states, 12);
        EXPECT_EQ(1, towers_test::CountLines(output, "no item prefab 'TowerUpgradeItem'")) << output;
    }
}

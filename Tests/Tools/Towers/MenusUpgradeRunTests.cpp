// The menu's upgrade screen played in the headless shell on a fixed-step clock: a probe makes
// slot 1 current with the strike's levels 1 and 2 of three owned and 5 stars, shows the screen
// over a stand-in victory screen, opens the strike's dialog, moves the balance across the price,
// buys through a click on another slot's button, clicks again, closes the dialog and then the
// screen, and switches the language with the dialog open. A second copy lacks the tower-upgrade
// item prefab.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/ShippedTables.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // The steps share one screen and one profile, so their order matters: frame 5 fills slot 1, 13
    // opens the dialog, 14 tries 4 and then 5 stars against a price of 5 and keeps the profile
    // file's bytes in "before", 15 buys, and 17 and 18 compare the file with those bytes to tell
    // which close writes it. Act empties the note first, so a note stands in the state of its own
    // frame alone. The clicks call onClick directly, which reaches a slot even while its collider
    // is off.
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
            text += "[" + s.gameObject.name + " " + s.Level + (s.Lit ? " lit" : "") + (s.ForSale ? " sale" : "") + (s.Unaffordable ? " short" : "") + (s.Disabled ? " off" : " on") + " " +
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

    // Level 3 costs exactly the 5 stars the probe gives at frame 5: 5 buys it and leaves 0, and 4
    // is one short. A change to this price has to go with the probe's balances and the expected
    // rows. The text ends with a line break because it replaces whole lines, up to the start of
    // the next element's line.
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
        // Both searches include the four spaces of indentation, so the cut begins and ends at the
        // start of a line. The Strike element has to come before the Mine element, since
        // everything from one to the other is replaced; without a Strike element, replace throws
        // std::out_of_range.
        const size_t from = text.find("    <skill type=\"Strike\">");
        const size_t to = text.find("    <skill type=\"Mine\">");
        text.replace(from, to - from, kStrikeLevels);
        return text;
    }

    // The level descriptions of the test table's extra strike levels.
    std::string WithStrikeTexts(const char* file, const char* two, const char* three)
    {
        std::string text = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Resources/Text/" + file);
        // The key takes in the line break after the tag, so the two entries land on lines of their
        // own as the first children of the element. The text has to hold the tag followed directly
        // by that line break, or the insertion point means nothing.
        const std::string key = "<SkillLevels>\n";
        text.insert(text.find(key) + key.size(), std::string("    <Strike2>") + two + "</Strike2>\n    <Strike3>" + three + "</Strike3>\n");
        return text;
    }

    // The note of one frame, with the frame number used as the index into the states. A frame that
    // was not played gives a readable text instead of an access past the end, so a short run shows
    // up as a plain mismatch in the failure message.
    std::string Note(const std::vector<std::string>& states, size_t frame)
    {
        // Five is the length of "note=", which the probe's State() puts first: "note=again
        // [Level1" gives "again [Level1". The size test keeps substr from throwing on a shorter
        // line, and a frame without a note gives an empty text.
        return frame < states.size() && states[frame].size() >= 5 ? states[frame].substr(5) : "(no frame)";
    }

    // Builds a project copy with the test's table, texts and probe, plays it and returns one state
    // per frame. It reports failures with EXPECT because gtest's ASSERT macros need a function
    // that returns void; after a failed build it returns no states, and the ASSERT_GE on their
    // number then stops the calling test.
    std::vector<std::string> PlayCopy(bool withTowerItem, std::string& output)
    {
        ProjectCopy copy;
        // Files laid over the copy, by path. The table and the two language files belong together:
        // the table gives the strike levels 2 and 3, and without the matching Strike2 and Strike3
        // texts their rows would have no description to compare.
        std::map<std::string, std::string> files = {{"Scripts/Probe/UpgradeProbe.cs", kUpgradeProbe},
                                                    {"Resources/Data/upgrades.xml", Upgrades()},
                                                    {"Resources/Text/English.xml", WithStrikeTexts("English.xml", "Air strike level 2", "Air strike level 3")},
                                                    {"Resources/Text/German.xml", WithStrikeTexts("German.xml", "Luftschlag Stufe 2", "Luftschlag Stufe 3")}};
        // Only the tower item's prefab is overridden, so the skill row is still built in full and
        // the second test can tell the loss of one row from the loss of the whole screen.
        if (!withTowerItem)
            files["Resources/Prefabs/Interface/TowerUpgradeItem.prefab"] = "";
        towers_test::BuildCopy(copy, files, {R"({"name": "Probe", "components": [{"script": "UpgradeProbe"}]})"}, "Scenes/Menu.scene");
        EXPECT_EQ(0, copy.buildStatus) << copy.buildLog;
        if (copy.buildStatus != 0)
            return {};
        // The run covers frames 0 to 25, and the probe's last step is at frame 23; a later step
        // needs a larger number here and in the tests' size checks. The fixed step makes a frame
        // last a sixtieth of a second of game time on a machine of any speed, and SDL's dummy
        // audio driver needs no sound device.
        EXPECT_EQ(0, towers_test::Play(copy, 26, {"--fixed-step", "0.016666667"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output)) << output;
        return towers_test::States(output);
    }

    // Follows one purchase through the probe's notes. Each expected row lists the slot's name,
    // level, state words, collider, price and description in the order in which Slots() writes
    // them, so a change to that format changes the strings below.
    TEST(MenusUpgradeRun, TheStrikesLastLevelIsBoughtOnlyWithTheStarsAndSavedOnlyWhenTheScreenCloses)
    {
        std::string output;
        const std::vector<std::string> states = PlayCopy(true, output);
        ASSERT_GE(states.size(), 26u) << output;
        // The offsets for one, two and three items 200 units apart are 0, -100 and -200, which is
        // half the row's width between its outer items: (3 - 1) * 200 / 2 = 200 to the left. Both
        // rows hold three items and so stand at -200.
        EXPECT_EQ("items Strike,StrikeUnlocked,StrikeLocked;Mine,MineUnlocked,MineLocked;Relocation,RelocationUnlocked,RelocationLocked;"
                  "GunLine,GunLineIcon,GunLineIconLocked;MortarLine,MortarLineIcon,MortarLineIconLocked;FrostLine,FrostLineIcon,FrostLineIconLocked; "
                  "rows -200,-200 offsets 0,-100,-200 balance '5'",
                  Note(states, 12));
        // Levels 1 and 2 are owned, so they are off and their colliders are disabled; level 3 is
        // the one for sale and the dialog's current slot.
        EXPECT_EQ("open [Level1 1 lit off False '2' 'Air strike level 1' True][Level2 2 lit off False '3' 'Air strike level 2' True]"
                  "[Level3 3 lit sale on True '5' 'Air strike level 3' True] current=3 balance=5 title=Air strike",
                  Note(states, 13));
        // With 4 stars against a price of 5 the slot gains "short" but stays on with its collider
        // enabled: a level that costs too much still takes clicks. The frame's note holds two sets
        // of rows, so each is searched for instead of comparing the whole note.
        EXPECT_NE(std::string::npos, Note(states, 14).find("less [Level1 1 lit off False '2' 'Air strike level 1' True][Level2 2 lit off False '3' 'Air strike level 2' True]"
                                                           "[Level3 3 lit sale short on True '5' 'Air strike level 3' True] current=3 balance=4"))
            << Note(states, 14);
        // A balance equal to the price is enough: at 5 against 5 "short" is gone again. This also
        // puts the balance back for the purchase in the next frame.
        EXPECT_NE(std::string::npos, Note(states, 14).find("| equal [Level1 1 lit off False '2' 'Air strike level 1' True][Level2 2 lit off False '3' 'Air strike level 2' True]"
                                                           "[Level3 3 lit sale on True '5' 'Air strike level 3' True] current=3 balance=5"))
            << Note(states, 14);
        // A click on the first slot's button buys the current level; the next click changes nothing.
        EXPECT_EQ("bought [Level1 1 lit off False '2' 'Air strike level 1' True][Level2 2 lit off False '3' 'Air strike level 2' True]"
                  "[Level3 3 lit off False '5' 'Air strike level 3' True] current=none balance=0 title=Air strike owned=True",
                  Note(states, 15));
        // This click goes to the slot of the level just bought. With no current slot there is
        // nothing to buy, so the balance stays at 0 and does not go below it.
        EXPECT_EQ("again [Level1 1 lit off False '2' 'Air strike level 1' True][Level2 2 lit off False '3' 'Air strike level 2' True]"
                  "[Level3 3 lit off False '5' 'Air strike level 3' True] current=none balance=0 title=Air strike",
                  Note(states, 16));
        // The bytes compared here were read at frame 14, before the purchase. Their being
        // unchanged shows that the bought level and the spent stars are held in memory so far; the
        // screen's own close, one frame later, writes them.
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
        // The tower row has no items, and the offset rule gives (1 - 0) * 200 / 2 = 100 to the
        // right for it, so 100 is the expected place of an empty row. Only the start of the note
        // is compared; the offsets and the balance after it are the first test's matter.
        EXPECT_EQ(0u, Note(states, 12).find("items Strike,StrikeUnlocked,StrikeLocked;Mine,MineUnlocked,MineLocked;Relocation,RelocationUnlocked,RelocationLocked; "
                                            "rows -200,100 "))
            << Note(states, 12);
        // Exactly one line is wanted: none would mean that the loss went unreported, and two that
        // each build of the screen reported it again.
        EXPECT_EQ(1, towers_test::CountLines(output, "no item prefab 'TowerUpgradeItem'")) << output;
    }
}

// The upgrade screen as a player meets it, from the menu scene with the shipped tables and
// texts, on a fixed-step clock and rendered: past the title, slot 0's profile holds 2 stars;
// the screen is shown (no refresh of its panel by the caller) and photographed in that frame;
// then its dialog for the mortar line (3 stars) opens and is photographed in its first frame,
// a tap through the UI camera lands on the mortar's row, the air strike's dialog opens with 1
// star and its row is tapped, and the gun line's dialog opens with 9 stars, its second level
// not yet open. The probe writes the rows of each dialog's first frame: what they say, their
// state and whether their parts stay inside the row's frame and apart from each other.
namespace
{
    // The probe writes two kinds of lines. Act leaves notes on what a step did, and LateUpdate
    // writes "drawn" lines on what the same frame shows, which is why it takes frame - 1. Fit
    // measures the parts in the row's own units, so the limits of -220 and 220 hold at every
    // screen size; sorted by their left edges, the parts are apart when each begins no earlier
    // than the one before it ends. Each Close comes before the next balance and dialog, so every
    // dialog opens with the stars meant for it.
    const char* const kFirstFrameProbe = R"cs(using System;
using System.Collections.Generic;
using VireoEngine;

public class FirstFrameProbe : Probe
{
    UpgradeScreen screen;
    string note = "";

    static Camera UICam()
    {
        UICamera ui = UICamera.CameraForLayer(0);
        return ui != null ? ui.ownCamera : Camera.main;
    }

    static string Point(Vector3 world)
    {
        Vector3 p = UICam().WorldToScreenPoint(world);
        return Mathf.RoundToInt(p.x) + "," + Mathf.RoundToInt(p.y);
    }

    static Bounds Drawn(Component c) { return UIKitMath.WidgetBoundsInWorld(c.transform); }

    // The x range a part of a row covers, in the row's units.
    static Vector2 Span(Transform row, Component part)
    {
        Bounds b = Drawn(part);
        float a = row.InverseTransformPoint(b.min).x, z = row.InverseTransformPoint(b.max).x;
        return new Vector2(Mathf.Min(a, z), Mathf.Max(a, z));
    }

    // Whether the row's shown parts lie inside its frame (440 units about its middle) and,
    // left to right, apart from each other.
    static string Fit(UpgradeLevelSlot s)
    {
        Transform row = s.transform;
        List<Vector2> spans = new List<Vector2>();
        foreach (Component part in new Component[] { s.descriptionLabel, s.lockedLabel, s.forSaleMarker, s.priceLabel })
            if (part != null && part.gameObject.activeInHierarchy)
                spans.Add(Span(row, part));
        spans.Sort(delegate(Vector2 a, Vector2 b) { return a.x.CompareTo(b.x); });
        bool inside = true, apart = true;
        for (int i = 0; i < spans.Count; ++i)
        {
            inside = inside && spans[i].x >= -220f && spans[i].y <= 220f;
            if (i > 0)
                apart = apart && spans[i].x >= spans[i - 1].y;
        }
        return "inside=" + inside + " apart=" + apart;
    }

    string Rows()
    {
        string text = "";
        foreach (UpgradeLevelSlot s in screen.dialog.slots)
            text += "[" + s.Level + (s.Lit ? " lit" : "") + (s.Unaffordable ? " short" : "") + (s.Disabled ? " off" : " on") + " price='" + s.priceLabel.Text +
                    "' star=" + s.forSaleMarker.gameObject.activeInHierarchy + " says='" + s.Description + "' locked='" + s.LockedText + "' " + Fit(s) + "]";
        return text + " face@" + (screen.dialog.slots.Count > 0 ? Point(screen.dialog.slots[0].transform.TransformPoint(new Vector3(-200f, 0f, 0f))) : "none");
    }

    // A tap as the UI camera takes it: the nearest collider under the point gets the click.
    static string Tap(Vector3 world)
    {
        RaycastHit hit = new RaycastHit();
        if (!UICamera.PickAt(UICam().WorldToScreenPoint(world), ref hit) || hit.collider == null)
            return "nothing";
        hit.collider.gameObject.SendMessage("OnUIClick", SendMessageOptions.DontRequireReceiver);
        return hit.collider.gameObject.name;
    }

    static bool Inside(Bounds inner, Bounds outer)
    {
        return inner.min.x >= outer.min.x && inner.max.x <= outer.max.x && inner.min.y >= outer.min.y && inner.max.y <= outer.max.y;
    }

    string Notice()
    {
        UpgradeDialog d = screen.dialog;
        bool inside = d.noticeLabel != null && Inside(Drawn(d.noticeLabel), Drawn(d.transform.Find("Backdrop")));
        return "notice=" + d.NoticeShown + " '" + (d.noticeLabel != null ? d.noticeLabel.Text : "") + "' inside=" + inside +
               " balance=" + ProfileStore.CurrentProfile.StarPoints;
    }

    protected override void Act(int f)
    {
        note = "";
        if (f == 120)
            ((TitleScreen)Resources.FindObjectsOfTypeAll(typeof(TitleScreen))[0]).OnStart();
        if (f == 140)
        {
            string language = Environment.GetEnvironmentVariable("UPGRADE_LANGUAGE");
            if (!string.IsNullOrEmpty(language))
                GameSettings.Language = language;
            ((MainMenuScreen)Resources.FindObjectsOfTypeAll(typeof(MainMenuScreen))[0]).slots[0].OnSelect();
            ProfileStore.CurrentProfile.StarPoints = 2;
            screen = (UpgradeScreen)Resources.FindObjectsOfTypeAll(typeof(UpgradeScreen))[0];
        }
        if (f == 200)
        {
            screen.Show();
            Application.CaptureScreenshot("open.png");
        }
        if (f == 205)
        {
            screen.dialog.SelectTowerUpgrade(TowerUpgradeTypes.MortarLine);
            Application.CaptureScreenshot("mortar.png");
        }
        if (f == 206)
        {
            note = "tapped " + Tap(screen.dialog.slots[0].transform.position) + " " + Notice();
            if (screen.dialog.noticeLabel != null)
                note += " notice@" + Point(Drawn(screen.dialog.noticeLabel).center) + " ground@" +
                        Point(screen.dialog.transform.TransformPoint(new Vector3(0f, -80f, 0f)));
            Application.CaptureScreenshot("notice.png");
        }
        if (f == 210)
        {
            screen.dialog.Close();
            ProfileStore.CurrentProfile.StarPoints = 1;
            screen.dialog.SelectSkill(SkillTypes.Strike);
        }
        if (f == 211)
            note = "tapped " + Tap(screen.dialog.slots[0].transform.position) + " " + Notice();
        if (f == 215)
        {
            screen.dialog.Close();
            ProfileStore.CurrentProfile.StarPoints = 9;
            screen.dialog.SelectTowerUpgrade(TowerUpgradeTypes.GunLine);
            Application.CaptureScreenshot("gun.png");
        }
        if (f == 340)
            note = "later " + Notice();
    }

    protected override string State()
    {
        return "note=" + note;
    }

    // The frame's state once every script has run: what the frame draws.
    void LateUpdate()
    {
        int f = frame - 1;
        string s = "";
        if (f == 200)
        {
            int skills = 0, upgrades = 0;
            string points = "";
            foreach (UpgradeItem i in screen.skillItems)
                if (i.gameObject.activeInHierarchy)
                {
                    ++skills;
                    points += " " + Point(i.transform.position);
                }
            foreach (UpgradeItem i in screen.upgradeItems)
                if (i.gameObject.activeInHierarchy)
                {
                    ++upgrades;
                    points += " " + Point(i.transform.position);
                }
            s = "open items=" + skills + "," + upgrades + " balance='" + screen.balanceLabel.Text + "' balance@" + Point(Drawn(screen.balanceLabel).center) +
                " gap@" + Point(screen.transform.TransformPoint(new Vector3(0f, 15f, 0f))) + " items@" + points;
        }
        if (f == 205 || f == 210 || f == 215)
            s = "rows " + Rows();
        if (s.Length > 0)
            Debug.Log("drawn " + f + " " + s);
    }
}
)cs";

    // What is left of one rendered run after its project copy is gone: the log, the pictures and
    // the probe's two kinds of lines. Both rendered probes, the first-frame one and the marks one,
    // fill it, so the tests read it in the same way.
    struct UpgradeRun
    {
        // The whole log of the run, kept beside the parsed parts so that a failed expectation can
        // print it.
        std::string output;
        std::map<std::string, vireo_test::ScreenshotImage> shots;  // read before the copy goes
        std::map<int, std::string> drawn;  // the probe's lines of what a frame draws, by frame
        // One entry for each frame, found by the frame number; State() takes the note out of it.
        std::vector<std::string> states;

        // A frame without a line gives a text that names it, not an exception from at(), so the
        // comparison fails with the frame number in its message.
        std::string Drawn(int f) const { return drawn.count(f) ? drawn.at(f) : "(no frame " + std::to_string(f) + ")"; }
        std::string State(size_t f) const
        {
            // The note is searched for, so it may stand behind other text in the state. A frame
            // past the end and a state without a note both end as npos and get the same answer
            // below.
            const size_t at = f < states.size() ? states[f].find("note=") : std::string::npos;
            return at != std::string::npos ? states[f].substr(at + 5) : "(no frame " + std::to_string(f) + ")";
        }
    };

    // Plays the first-frame probe once in the given language and screen size and reads the results
    // while the copy still exists. The language travels as an environment variable, which the
    // probe reads at frame 140, before it selects the profile slot. A failed build is reported and
    // gives back a run without pictures, lines or states.
    UpgradeRun PlayFirstFrames(const std::string& language, int width, int height)
    {
        UpgradeRun run;
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/FirstFrameProbe.cs", kFirstFrameProbe}},
                               {R"({"name": "Probe", "components": [{"script": "FirstFrameProbe"}]})"}, "Scenes/Menu.scene");
        EXPECT_EQ(0, copy.buildStatus) << copy.buildLog;
        if (copy.buildStatus != 0)
            return run;
        // The probe's last step is at frame 345 - 5 = 340, where it looks whether the notice has
        // gone. Rendering has to be on here, since the tests read pixels as well as notes.
        EXPECT_EQ(0, towers_test::Play(copy, 345,
                                       {"--fixed-step", "0.016666667", "--render", "1", "--screen-size", std::to_string(width), std::to_string(height)},
                                       "home", {{"SDL_AUDIODRIVER", "dummy"}, {"UPGRADE_LANGUAGE", language.c_str()}}, run.output))
            << run.output;
        run.states = towers_test::States(run.output);
        const std::string documents = towers_test::Documents(copy, "home");
        // The index operator makes an entry even for a picture that could not be read, so the
        // tests can use at(name). They compare the picture's width with the screen's before they
        // look at a pixel.
        for (const char* name : {"open.png", "mortar.png", "notice.png", "gun.png"})
            vireo_test::ReadPNG(documents + "/" + name, run.shots[name]);
        // Takes the probe's line apart: "drawn 205 rows [1 lit" gives the frame 205 and the text
        // "rows [1 lit". The second group stops at the line break, so a line does not run into the
        // next one.
        const std::regex line(R"(drawn (\d+) ([^\n]*))");
        for (auto i = std::sregex_iterator(run.output.begin(), run.output.end(), line); i != std::sregex_iterator(); ++i)
            run.drawn[std::stoi((*i)[1].str())] = (*i)[2].str();
        // A folder to keep the pictures in, to look at them.
        if (const char* to = std::getenv("UPGRADE_SHOTS_TO"))
        {
            // The language and the size name the folder, as in "de-480x320", so the cases of one
            // test run do not overwrite each other's pictures.
            const std::string folder = std::string(to) + "/" + language + "-" + std::to_string(width) + "x" + std::to_string(height);
            std::filesystem::create_directories(folder);
            for (const char* name : {"open.png", "mortar.png", "notice.png", "gun.png"})
            {
                // The overload with an error code does not throw, so a picture that was not taken
                // costs only its copy; the test's own checks on that picture decide the result.
                std::error_code ignored;
                std::filesystem::copy_file(documents + "/" + name, folder + "/" + name, std::filesystem::copy_options::overwrite_existing, ignored);
            }
        }
        return run;
    }

    // Reads the run of "x,y" words that follows the key's first place in the text and stops at the
    // first word that is no pair. With the key "items@" the text "items@ 100,200 300,200" gives
    // two points; with "gap@" the text "gap@480,335 items@" gives one. Without the key the list is
    // empty, so callers check its size before they index it.
    std::vector<std::pair<int, int>> Points(const std::string& text, const std::string& key)
    {
        std::vector<std::pair<int, int>> points;
        const size_t at = text.find(key);
        if (at == std::string::npos)
            return points;
        std::istringstream rest(text.substr(at + key.size()));
        std::string word;
        while (rest >> word)
        {
            int x = 0, y = 0;
            // sscanf needs the two numbers only at the start of the word, so "120,88][2" from a
            // row list still gives (120, 88), while "items@" or "sale" gives no pair and ends the
            // list.
            if (std::sscanf(word.c_str(), "%d,%d", &x, &y) != 2)
                break;
            points.push_back({x, y});
        }
        return points;
    }

    // The pixels of the square about (cx, cy), rows from the bottom, that differ from the ground.
    int Differing(const vireo_test::ScreenshotImage& shot, int cx, int cy, int half, const unsigned char* ground, int by)
    {
        int n = 0;
        // The square is cut to the picture, so a point near an edge counts fewer pixels and
        // nothing outside is read. The upper ends are left out, which makes the full square 2 *
        // half pixels wide: a half of 30 covers 60 x 60 = 3600 pixels.
        for (int y = std::max(0, cy - half); y < std::min(shot.height, cy + half); ++y)
            for (int x = std::max(0, cx - half); x < std::min(shot.width, cx + half); ++x)
            {
                const unsigned char* p = shot.At(x, y);
                // The three channel differences are added, so the result runs from 0 to 765, and a
                // pixel counts when it is above the limit, not at it. With a limit of 60, a pixel
                // that is 25 off in each channel counts (75) and one that is 20 off does not (60).
                n += std::abs(p[0] - ground[0]) + std::abs(p[1] - ground[1]) + std::abs(p[2] - ground[2]) > by ? 1 : 0;
            }
        return n;
    }

    // The weights are applied to the stored 0 to 255 values without undoing the sRGB curve. That
    // is enough for telling which of two pixels is darker, but the result is no luminance for a
    // contrast ratio.
    double Brightness(const unsigned char* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }

    // Where the expected numbers come from. The failure messages print it too, so a mismatch
    // points to the table as well as to the row.
    const char* const kUpgrades = "Resources/Data/upgrades.xml";

    // The n-th modifier value after the text in the shipped upgrades table, as the texts print
    // it: times the factor, at most two decimals, with the language's decimal mark.
    std::string ShippedValue(const std::string& after, int index, double times, const char* mark)
    {
        // Reading the numbers from the shipped table lets a change of balance pass without an edit
        // of the tests; only the wording and the order of the modifiers are fixed in them.
        const std::string text = towers_test::ShippedFile(kUpgrades);
        size_t at = text.find(after);
        // The index counts from 0, so the loop runs index + 1 times, each search starting one
        // character past the last hit. The test for npos matters inside the loop: npos + 1 is 0,
        // and the search would begin again at the top of the file. The count does not stop at the
        // end of a level, so an index of 1 may already lie in level 2.
        for (int i = 0; i <= index && at != std::string::npos; ++i)
            at = text.find("value=\"", at + 1);
        if (at == std::string::npos)
            return "(none)";
        char buffer[32];
        // Seven is the length of the searched attribute start, so atof begins at the number and
        // stops at the closing quote. A value of 0.25 with a factor of 100 becomes "25.00", and
        // one of 0.5 with a factor of 1 becomes "0.50".
        std::snprintf(buffer, sizeof buffer, "%.2f", std::atof(text.c_str() + at + 7) * times);
        std::string n = buffer;
        // Two decimals are always printed, so this loop ends at the point at the latest and cannot
        // eat the zeros of a whole number: "10.00" becomes "10." and then, below, "10", while
        // "0.50" becomes "0.5".
        while (n.back() == '0')
            n.pop_back();
        if (n.back() == '.')
            n.pop_back();
        const size_t dot = n.find('.');
        // The mark goes in last because the trimming above looks for a point: "0.5" turns into
        // "0,5" for German.
        if (dot != std::string::npos)
            n.replace(dot, 1, mark);
        return n;
    }

    // The price of a level of the kind whose element starts with the text.
    std::string ShippedPrice(const std::string& kind, int level = 1)
    {
        const std::string text = towers_test::ShippedFile(kUpgrades);
        // The inner search finds the kind and the outer one goes on from there, so the level is
        // taken from that kind and not from an earlier one. An unknown kind gives npos as the
        // starting place, from which nothing is found. The closing quote in the pattern keeps
        // level 1 from matching level 10.
        const size_t at = text.find("<level number=\"" + std::to_string(level) + "\"", text.find(kind));
        if (at == std::string::npos)
            return "(none)";
        const size_t price = text.find("price=\"", at);
        // Reading the digits as a number and printing it again drops whatever follows them, so the
        // result compares directly with the price label's text.
        return price == std::string::npos ? "(none)" : std::to_string(std::atoi(text.c_str() + price + 7));
    }

    // The frame it is shown in draws the screen's six items and its balance.
    TEST(MenusUpgradeRun, TheScreensFirstFrameShowsItsRowsAndItsBalance)
    {
        const UpgradeRun run = PlayFirstFrames("en", 960, 640);
        // Frame 200 is the very frame in which the probe calls Show(), so a row or a balance that
        // is filled a frame late fails here. The balance of 2 was set at frame 140, while the
        // screen was not yet shown.
        const std::string open = run.Drawn(200);
        EXPECT_EQ(0u, open.find("open items=3,3 balance='2' ")) << open << "\n" << run.output;
        const vireo_test::ScreenshotImage& shot = run.shots.at("open.png");
        // A picture of another size would make the screen points below meaningless, so this stops
        // the test before the first pixel is read.
        ASSERT_EQ(960, shot.width) << run.output;
        const auto gap = Points(open, "gap@"), balance = Points(open, "balance@"), items = Points(open, "items@");
        // The numbers of points are asserted because the code below indexes the lists, and six
        // items are needed for the loop to say something about both rows.
        ASSERT_EQ(1u, gap.size()) << open;
        ASSERT_EQ(1u, balance.size()) << open;
        ASSERT_EQ(6u, items.size()) << open;
        // The pixel 15 units above the screen's middle serves as the plain background. An item has
        // to differ from it in more than 900 of the 3600 pixels about its middle, a quarter; the
        // balance's thin digit needs only 20 of 24 x 24 = 576, but each with a far larger
        // difference.
        const unsigned char* ground = shot.At(gap[0].first, gap[0].second);
        // Each item's face and icon stand out of the screen's ground about its middle.
        for (const auto& p : items)
            EXPECT_GT(Differing(shot, p.first, p.second, 30, ground, 60), 900) << "item at " << p.first << "," << p.second;
        // The balance's digit is drawn.
        EXPECT_GT(Differing(shot, balance[0].first, balance[0].second, 12, ground, 200), 20)
            << "balance at " << balance[0].first << "," << balance[0].second;
    }

    // Each row says what its level changes, with the table's numbers, and what it costs; the
    // next level shows dimmed from the dialog's first frame while the stars are short, and a
    // tap on it says why; "Locked" and the other parts of each row stay inside the row's frame.
    TEST(MenusUpgradeRun, RowsSayWhatTheyChangeAndCostAndAShortBalanceShowsAndSaysSo)
    {
        struct Case
        {
            const char* language;
            int width, height;
        };
        // Each size is played in both languages, because the longer or shorter words and the
        // text's scale decide together whether the parts of a row still fit its frame.
        const Case cases[] = {{"en", 960, 640}, {"de", 960, 640}, {"en", 480, 320}, {"de", 480, 320}, {"en", 1024, 768}, {"de", 1024, 768}};
        // The opening tags serve as starting points for the searches of ShippedValue and
        // ShippedPrice, so they have to match the table's text exactly.
        const std::string mortar = "<line type=\"MortarLine\">", gun = "<line type=\"GunLine\">", strike = "<skill type=\"Strike\">";
        for (const Case& c : cases)
        {
            // Names the case, as in "de 480x320", in every failure below; without it the six
            // passes through the loop would read alike.
            SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
            const bool de = std::string(c.language) == "de";
            const char* mark = de ? "," : ".";
            // Each case builds and plays a copy of its own, so no bought level or changed language
            // carries over to the next one.
            const UpgradeRun run = PlayFirstFrames(c.language, c.width, c.height);

            // The mortar line at 3 stars with 2 held: dimmed, its price in the warning colour, in
            // the dialog's first frame; a tap reaches it and the dialog says the stars are short.
            const std::string splash = ShippedValue(mortar, 0, 100.0, mark);
            // The table holds the splash as a fraction and the row shows a percentage, hence the
            // factor of 100: 0.25 would read as 25. German sets a space before the percent sign.
            const std::string mortarSays = de ? "Splash trifft mit " + splash + " % des Schadens" : "Splash hits for " + splash + "% of the damage";
            // The row is both "short" and "on": it is drawn dimmed but stays open to taps, which
            // the next check needs. The comparison starts at the beginning of the line, so this
            // has to be the dialog's first row.
            EXPECT_EQ(0u, run.Drawn(205).find("rows [1 lit short on price='" + ShippedPrice(mortar) + "' star=True says='" + mortarSays +
                                              "' locked='' inside=True apart=True]"))
                << run.Drawn(205) << " (" << kUpgrades << " MortarLine level 1)";
            const std::string notice = de ? "Nicht genug Sterne" : "Not enough stars";
            // "Level1" is the object the UI camera's pick hit, and the balance of 2 shows that the
            // tap spent nothing. The text is compared up to "notice@" because the coordinates
            // after it depend on the screen size.
            EXPECT_EQ(0u, run.State(206).find("tapped Level1 notice=True '" + notice + "' inside=True balance=2 notice@")) << run.State(206);
            // The notice is drawn in the frame of the tap.
            const auto noticeAt = Points(run.State(206), "notice@"), noticeGround = Points(run.State(206), "ground@");
            const vireo_test::ScreenshotImage& tapped = run.shots.at("notice.png");
            ASSERT_EQ(1u, noticeAt.size()) << run.State(206);
            ASSERT_EQ(1u, noticeGround.size()) << run.State(206);
            ASSERT_EQ(c.width, tapped.width) << run.output;
            // The square and the wanted number of pixels grow with the screen: at 960 the half is
            // 24 and more than 48 pixels have to differ, at 480 it is 12 and more than 24. The
            // limit of 150 lets bright letters count but not slight shading of the background.
            EXPECT_GT(Differing(tapped, noticeAt[0].first, noticeAt[0].second, c.width / 40, tapped.At(noticeGround[0].first, noticeGround[0].second), 150),
                      c.width / 20)
                << "the notice at " << noticeAt[0].first << "," << noticeAt[0].second;
            // The air strike at 3 with 1: the same.
            EXPECT_EQ(0u, run.Drawn(210).find("rows [1 lit short on price='" + ShippedPrice(strike) + "' star=True says='" +
                                              (de ? "Schaden +" : "Damage +") + ShippedValue(strike, 2, 1.0, mark)))
                << run.Drawn(210) << " (" << kUpgrades << " Strike level 1)";
            // The comparison above ends inside the description, after its first number, so the
            // locked text and the fit at the end of the row are looked for separately.
            EXPECT_NE(std::string::npos, run.Drawn(210).find("' locked='' inside=True apart=True]")) << run.Drawn(210);
            // The whole note is compared here, since the probe adds no coordinates at this frame.
            // The balance of 1 is again untouched by the tap.
            EXPECT_EQ("tapped Level1 notice=True '" + notice + "' inside=True balance=1", run.State(211));

            // The gun line with 9 stars: level 1 for sale, level 2 not yet open and saying so
            // inside its frame, with its change and its price.
            const std::string one = (de ? "Reichweite +" : "Range +") + ShippedValue(gun, 0, 1.0, mark);
            // Index 0 was the first level's range; 1 and 2 are the next two values in the table,
            // which have to be level 2's damage and fire rate in that order. A second modifier in
            // level 1 would shift both.
            const std::string two = de ? "Schaden +" + ShippedValue(gun, 1, 1.0, mark) + ", Feuerrate +" + ShippedValue(gun, 2, 1.0, mark)
                                       : "Damage +" + ShippedValue(gun, 1, 1.0, mark) + ", fire rate +" + ShippedValue(gun, 2, 1.0, mark);
            const std::string gunRows = run.Drawn(215);
            EXPECT_EQ(0u, gunRows.find("rows [1 lit on price='" + ShippedPrice(gun) + "' star=True says='" + one + "' locked='' inside=True apart=True]"))
                << gunRows << " (" << kUpgrades << " GunLine level 1)";
            // The leading bracket ties this row directly to the end of the first. Level 2 has
            // neither "lit" nor "on" and carries the locked text, although 9 stars are held: what
            // keeps it shut is not the balance.
            EXPECT_NE(std::string::npos, gunRows.find("][2 off price='" + ShippedPrice(gun, 2) + "' star=True says='" + two + "' locked='" +
                                                      (de ? "Gesperrt" : "Locked") + "' inside=True apart=True]"))
                << gunRows << " (" << kUpgrades << " GunLine level 2)";
            // The notice goes after a while.
            EXPECT_EQ(0u, run.State(340).find("later notice=False")) << run.State(340);

            // Pixels: the first row's face, left of its text, is darker while the stars are short
            // (mortar, 2 stars) than while they are not (gun, 9 stars), in the first frame of each.
            const vireo_test::ScreenshotImage &dim = run.shots.at("mortar.png"), &lit = run.shots.at("gun.png");
            ASSERT_EQ(c.width, dim.width) << run.output;
            ASSERT_EQ(c.width, lit.width) << run.output;
            // Both points come from the same place in the first slot, 200 units left of its
            // middle. The check that they are equal makes sure that the two pictures are compared
            // at one pixel, so a moved dialog cannot pass for a change of brightness.
            const auto dimFace = Points(run.Drawn(205), "face@"), litFace = Points(gunRows, "face@");
            ASSERT_EQ(1u, dimFace.size()) << run.Drawn(205);
            ASSERT_EQ(dimFace, litFace);
            const double d = Brightness(dim.At(dimFace[0].first, dimFace[0].second)), l = Brightness(lit.At(litFace[0].first, litFace[0].second));
            // The short row has to be clearly darker, by more than 30 per cent: against a lit face
            // of 100 it must stay below 70.
            EXPECT_LT(d, 0.7 * l) << "the short row's face " << d << " against a row for sale " << l;
        }
    }
}

// What a player meets on the upgrade screen with the shipped tables and texts, rendered at the
// phone's 480 x 320 and the iPad's 1024 x 768 in English and German: the air strike's and the
// mines' rows, whose descriptions wrap before "-2s" and "-1s" (the cooldown the level takes
// off), draw the minus that starts their second line; an owned row of the gun line shows a
// checkmark where a row for sale shows its star, and so does the row bought in the dialog; a
// tap on a fresh profile's locked frost line says what unlocks it, for a while. The probe reads
// the rows' laid-out lines, the minus's rectangle from the label's own geometry, the marks and
// texts shown, and takes a screenshot of each step.
namespace
{
    // SecondLineStart finds a glyph by counting: each visible character with a glyph before the
    // line break makes one quad of four vertices, and spaces make none. For "ab c" and then "-2s"
    // three quads come first, so the minus has vertices 12 to 15. Text() turns line breaks into
    // "|" and spaces into "_" so that the laid-out text stays one word for the test's parser. The
    // frames build on each other: 285 gives the first gun level, 305 buys the second, and 310
    // changes to a new profile for the locked line.
    const char* const kMarksProbe = R"cs(using System;
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

public class MarksProbe : Probe
{
    UpgradeScreen screen;
    string note = "";

    static Camera UICam()
    {
        UICamera ui = UICamera.CameraForLayer(0);
        return ui != null ? ui.ownCamera : Camera.main;
    }

    static string F(float v) { return v.ToString("0.0", CultureInfo.InvariantCulture); }

    static string Point(Vector3 world)
    {
        Vector3 p = UICam().WorldToScreenPoint(world);
        return Mathf.RoundToInt(p.x) + "," + Mathf.RoundToInt(p.y);
    }

    // The screen rectangle (left,bottom,right,top in pixels) of the quad of the glyph that starts
    // the label's second line, from the label's own geometry; "none" without a second line.
    static string SecondLineStart(UITextLabel label)
    {
        string laid = label.LaidOutText;
        int at = laid.IndexOf('\n');
        if (at < 0 || at + 1 >= laid.Length)
            return "none";
        int quads = 0;
        for (int i = 0; i < at; ++i)
            if (laid[i] > ' ' && label.Font.GlyphTable.FindGlyph(laid[i]) != null)
                ++quads;
        UIFastList<Vector3> v = new UIFastList<Vector3>();
        UIFastList<Vector2> uv = new UIFastList<Vector2>();
        UIFastList<Color32> c = new UIFastList<Color32>();
        label.FillGeometry(v, uv, c);
        if (v.Count < 4 * quads + 4)
            return "none";
        Vector2 shift = new Vector2(label.PivotShift.x * label.UnitSize.x, label.PivotShift.y * label.UnitSize.y);
        float x0 = float.MaxValue, y0 = float.MaxValue, x1 = float.MinValue, y1 = float.MinValue;
        for (int k = 0; k < 4; ++k)
        {
            Vector3 local = v[4 * quads + k];
            local.x += shift.x;
            local.y += shift.y;
            Vector3 p = UICam().WorldToScreenPoint(label.transform.TransformPoint(local));
            x0 = Mathf.Min(x0, p.x); y0 = Mathf.Min(y0, p.y);
            x1 = Mathf.Max(x1, p.x); y1 = Mathf.Max(y1, p.y);
        }
        return F(x0) + "," + F(y0) + "," + F(x1) + "," + F(y1);
    }

    static string Text(UpgradeLevelSlot s)
    {
        return s.descriptionLabel.LaidOutText.Replace("\n", "|").Replace(' ', '_');
    }

    // The first row: its lines, the rectangle of its second line's first glyph and the ground
    // beside its text.
    string Described()
    {
        UpgradeLevelSlot s = screen.dialog.slots[0];
        Vector3 g = UICam().WorldToScreenPoint(s.transform.TransformPoint(new Vector3(-200f, 0f, 0f)));
        return "laid=" + Text(s) + " glyph@" + SecondLineStart(s.descriptionLabel) + " groundx=" + Mathf.RoundToInt(g.x) + " face=" + s.descriptionLabel.Font.name;
    }

    // A shown sprite of the row with the checkmark, found among the row's widgets.
    static UISpriteWidget Check(UpgradeLevelSlot s)
    {
        foreach (UISpriteWidget w in s.GetComponentsInChildren<UISpriteWidget>())
            if (w.gameObject.activeInHierarchy && w.SpriteName == "Checkmark")
                return w;
        return null;
    }

    string Marks()
    {
        string text = "";
        foreach (UpgradeLevelSlot s in screen.dialog.slots)
        {
            UISpriteWidget check = Check(s);
            text += "[" + s.Level + (s.ForSale ? " sale" : " owned") + " star=" + s.forSaleMarker.gameObject.activeInHierarchy + " check=" + (check != null) +
                    (check != null ? " check@" + Point(UIKitMath.WidgetBoundsInWorld(check.transform).center) : "") + "]";
        }
        return text;
    }

    // The texts the screen shows outside its dialog, other than its title, balance and close.
    string Said()
    {
        List<string> texts = new List<string>();
        foreach (UITextLabel l in screen.GetComponentsInChildren<UITextLabel>())
            if (l.gameObject.activeInHierarchy && !l.transform.IsChildOf(screen.dialog.transform) && l != screen.balanceLabel && l.GetComponent<LocalizedLabel>() == null &&
                !string.IsNullOrEmpty(l.Text))
                texts.Add("'" + l.Text + "'" + (l.IsShown ? "@" + Point(UIKitMath.WidgetBoundsInWorld(l.transform).center) : ""));
        return texts.Count > 0 ? string.Join(" ", texts.ToArray()) : "nothing";
    }

    static string Tap(Vector3 world)
    {
        RaycastHit hit = new RaycastHit();
        if (!UICamera.PickAt(UICam().WorldToScreenPoint(world), ref hit) || hit.collider == null)
            return "nothing";
        hit.collider.gameObject.SendMessage("OnUIClick", SendMessageOptions.DontRequireReceiver);
        return hit.collider.gameObject.name;
    }

    protected override void Act(int f)
    {
        note = "";
        if (f == 120)
            ((TitleScreen)Resources.FindObjectsOfTypeAll(typeof(TitleScreen))[0]).OnStart();
        if (f == 140)
        {
            string language = Environment.GetEnvironmentVariable("UPGRADE_LANGUAGE");
            if (!string.IsNullOrEmpty(language))
                GameSettings.Language = language;
            ((MainMenuScreen)Resources.FindObjectsOfTypeAll(typeof(MainMenuScreen))[0]).slots[0].OnSelect();
            ProfileStore.CurrentProfile.StarPoints = 9;
            screen = (UpgradeScreen)Resources.FindObjectsOfTypeAll(typeof(UpgradeScreen))[0];
        }
        if (f == 200)
            screen.Show();
        if (f == 205)
            screen.dialog.SelectSkill(SkillTypes.Strike);
        if (f == 240)
            Application.CaptureScreenshot("strike.png");
        if (f == 245)
        {
            screen.dialog.Close();
            screen.dialog.SelectSkill(SkillTypes.Mine);
        }
        if (f == 280)
            Application.CaptureScreenshot("mine.png");
        if (f == 285)
        {
            screen.dialog.Close();
            ProfileStore.CurrentProfile.AddTowerUpgrade(TowerUpgradeTypes.GunLine, 1);
            screen.dialog.SelectTowerUpgrade(TowerUpgradeTypes.GunLine);
        }
        if (f == 300)
            Application.CaptureScreenshot("owned.png");
        if (f == 305)
            UIControl.Get(screen.dialog.slots[1].gameObject).onClick();
        if (f == 310)
        {
            screen.dialog.Close();
            screen.Hide();
            ProfileStore.Add(2, new Profile());
            ProfileStore.Select(2);
            screen.Show();
        }
        if (f == 315)
        {
            TowerUpgradeItem frost = null;
            foreach (TowerUpgradeItem i in screen.upgradeItems)
                if (i.upgrade == TowerUpgradeTypes.FrostLine)
                    frost = i;
            note = "tapped " + Tap(frost.transform.position) + " locked=" + frost.Locked + " dialog=" + screen.dialog.gameObject.activeSelf;
            Application.CaptureScreenshot("locked.png");
        }
    }

    protected override string State()
    {
        return "note=" + note;
    }

    // What the frame draws, once every script has run.
    void LateUpdate()
    {
        int f = frame - 1;
        string s = "";
        if (f == 240 || f == 280)
            s = Described();
        if (f == 300 || f == 306)
            s = "marks " + Marks();
        if (f == 315 || f == 330 || f == 450)
            s = "said " + Said() + " ground@" + Point(screen.transform.TransformPoint(new Vector3(0f, -235f, 0f)));
        if (s.Length > 0)
            Debug.Log("drawn " + f + " " + s);
    }
}
)cs";

    // The same course as PlayFirstFrames with the marks probe: build, play, then read pictures and
    // lines before the copy goes. It is longer, 455 frames, because the last line is written at
    // frame 450, when the notice about the locked line has to be gone.
    UpgradeRun PlayMarks(const std::string& language, int width, int height)
    {
        UpgradeRun run;
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/MarksProbe.cs", kMarksProbe}}, {R"({"name": "Probe", "components": [{"script": "MarksProbe"}]})"},
                               "Scenes/Menu.scene");
        EXPECT_EQ(0, copy.buildStatus) << copy.buildLog;
        if (copy.buildStatus != 0)
            return run;
        EXPECT_EQ(0, towers_test::Play(copy, 455,
                                       {"--fixed-step", "0.016666667", "--render", "1", "--screen-size", std::to_string(width), std::to_string(height)},
                                       "home", {{"SDL_AUDIODRIVER", "dummy"}, {"UPGRADE_LANGUAGE", language.c_str()}}, run.output))
            << run.output;
        run.states = towers_test::States(run.output);
        const std::string documents = towers_test::Documents(copy, "home");
        // One list for reading and for keeping the pictures; the names have to match those the
        // probe passes to CaptureScreenshot.
        const char* const names[] = {"strike.png", "mine.png", "owned.png", "locked.png"};
        for (const char* name : names)
            vireo_test::ReadPNG(documents + "/" + name, run.shots[name]);
        const std::regex line(R"(drawn (\d+) ([^\n]*))");
        for (auto i = std::sregex_iterator(run.output.begin(), run.output.end(), line); i != std::sregex_iterator(); ++i)
            run.drawn[std::stoi((*i)[1].str())] = (*i)[2].str();
        if (const char* to = std::getenv("UPGRADE_SHOTS_TO"))
        {
            // The prefix keeps these folders apart from those of PlayFirstFrames, which uses the
            // same languages and sizes.
            const std::string folder = std::string(to) + "/marks-" + language + "-" + std::to_string(width) + "x" + std::to_string(height);
            std::filesystem::create_directories(folder);
            for (const char* name : names)
            {
                std::error_code ignored;
                std::filesystem::copy_file(documents + "/" + name, folder + "/" + name, std::filesystem::copy_options::overwrite_existing, ignored);
            }
        }
        return run;
    }

    // The value after "key" up to the next space.
    std::string Word(const std::string& text, const std::string& key)
    {
        const size_t at = text.find(key);
        // The answer names the key, so an expectation on the word fails with a text that says what
        // the line lacked.
        if (at == std::string::npos)
            return "(no " + key + ")";
        const size_t from = at + key.size();
        // From "laid=a_b glyph@1" the key "laid=" gives "a_b". When the word is the last in the
        // text, find returns npos, the length becomes very large and substr cuts it to what is
        // left.
        return text.substr(from, text.find(' ', from) - from);
    }

    // The pixels whose middles lie in the rectangle (left,bottom,right,top) grown by a pixel up
    // and down that stand out of the ground at x = groundX on the same row.
    int Standing(const vireo_test::ScreenshotImage& shot, const std::string& rectangle, int groundX)
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The probe writes "none" when the label has no second line. The answer -1 then fails the
        // caller's check for more than 0, just as a rectangle without a drawn pixel does.
        if (std::sscanf(rectangle.c_str(), "%lf,%lf,%lf,%lf", &x0, &y0, &x1, &y1) != 4)
            return -1;
        int n = 0;
        // A pixel's middle lies half a pixel above its number, so a rectangle from 20.0 to 21.0,
        // grown by one each way, covers the rows 18 to 22 after rounding outwards. The minus is so
        // thin that it may be drawn between rows. The columns are not grown: from 10.2 to 14.0
        // they are 10 to 13, so that the digit next to the minus is not counted for it.
        for (int y = std::max(0, int(std::floor(y0 - 1.5))); y <= std::min(shot.height - 1, int(std::ceil(y1 + 0.5))); ++y)
            for (int x = std::max(0, int(std::ceil(x0 - 0.5))); x <= std::min(shot.width - 1, int(std::floor(x1 - 0.5))); ++x)
            {
                // The ground is taken on the same row of the picture as the pixel, so shading of
                // the face from top to bottom does not count as a drawn glyph. groundX has to lie
                // beside the text, on the row's bare face.
                const unsigned char *p = shot.At(x, y), *g = shot.At(groundX, y);
                n += std::abs(p[0] - g[0]) + std::abs(p[1] - g[1]) + std::abs(p[2] - g[2]) > 60 ? 1 : 0;
            }
        return n;
    }

    TEST(MenusUpgradeRun, WrappedRowsKeepTheirMinusOwnedRowsShowACheckmarkAndALockedLineSaysWhatUnlocksIt)
    {
        struct Case
        {
            const char* language;
            int width, height;
        };
        // The smallest and the largest of the screens: the scale of the text decides where a line
        // breaks and how many pixels a minus gets.
        const Case cases[] = {{"en", 480, 320}, {"de", 480, 320}, {"en", 1024, 768}, {"de", 1024, 768}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
            const bool de = std::string(c.language) == "de";
            const UpgradeRun run = PlayMarks(c.language, c.width, c.height);
            ASSERT_GE(run.states.size(), 450u) << run.output;

            // The air strike's row (and the mines' where it wraps) breaks before the cooldown's
            // number, sign and all, and draws the minus that starts its second line.
            const std::string cooldown = de ? "Abklingzeit" : "cooldown";
            // One described row: the frame whose line tells of it, the picture taken in that
            // frame, and the signed number its text must hold.
            struct Row
            {
                int frame;
                const char* shot;
                const char* number;
            };
            for (const Row& row : {Row{240, "strike.png", "-2s"}, Row{280, "mine.png", "-1s"}})
            {
                SCOPED_TRACE(row.shot);
                const std::string drawn = run.Drawn(row.frame);
                // One word with "|" for a line break and "_" for a space, which is what the
                // patterns below are written against.
                const std::string laid = Word(drawn, "laid=");
                EXPECT_NE(std::string::npos, laid.find(cooldown)) << drawn;
                EXPECT_NE(std::string::npos, laid.find(row.number)) << "the row lost its signed number: " << drawn;
                // Looks for a minus left at the end of a line with its digits on the next, as in
                // "cooldown_-|2s".
                EXPECT_EQ(std::string::npos, laid.find(std::string("-|"))) << "a break after the sign: " << drawn;
                // The row counts as wrapped when the break falls right between the word and its
                // number, as in "cooldown|-2s". Only then is the first glyph of the second line
                // the minus, and only then do its pixels mean anything.
                if (laid.find(cooldown + "|" + row.number) == std::string::npos)
                {
                    // Only the English mines' row fits one line on the phone.
                    EXPECT_TRUE(!de && c.width == 480 && std::string(row.number) == "-1s") << drawn;
                    // On one line the word and the number are still joined by a space, and there
                    // is no second-line glyph to measure, so the loop goes on to the next row.
                    EXPECT_NE(std::string::npos, laid.find(cooldown + "_" + row.number)) << drawn;
                    continue;
                }
                const vireo_test::ScreenshotImage& shot = run.shots.at(row.shot);
                EXPECT_EQ(c.width, shot.width);
                // The width is expected, not asserted, and then tested again: a bad picture fails
                // this row without reading its pixels, and the checks after it still run.
                if (shot.width == c.width)
                        EXPECT_GT(Standing(shot, Word(drawn, "glyph@"), std::atoi(Word(drawn, "groundx=").c_str())), 0)
                        << "no minus drawn where the second line starts: " << drawn;
            }

            // The gun line's owned first level shows the checkmark, the second its star; once
            // bought in the dialog, the second shows the checkmark too.
            const std::string owned = run.Drawn(300), bought = run.Drawn(306);
            EXPECT_EQ(0u, owned.find("marks [1 owned star=False check=True check@")) << owned;
            EXPECT_NE(std::string::npos, owned.find("][2 sale star=True check=False]")) << owned;
            EXPECT_EQ(0u, bought.find("marks [1 owned star=False check=True check@")) << bought;
            EXPECT_NE(std::string::npos, bought.find("][2 owned star=False check=True check@")) << bought;
            // Drawn: green where the first row's mark is.
            const auto check = Points(owned, "check@");
            const vireo_test::ScreenshotImage& shot = run.shots.at("owned.png");
            EXPECT_FALSE(check.empty()) << owned;
            if (!check.empty() && shot.width == c.width)
            {
                int green = 0;
                // At 480 wide the half is 4 and the square 9 x 9, at 1024 it is 8 and 17 x 17; the
                // lower bound of 3 is for still narrower screens. More than "half" green pixels
                // are wanted, a small part of the square, since a checkmark is mostly gaps.
                const int half = std::max(3, c.width / 120);
                for (int y = check[0].second - half; y <= check[0].second + half; ++y)
                    for (int x = check[0].first - half; x <= check[0].first + half; ++x)
                    {
                        const unsigned char* p = shot.At(x, y);
                        // Green has to lead both red and blue by more than 60, so white, grey and
                        // yellow pixels do not count: (40, 180, 60) does, (200, 210, 60) does not.
                        green += p[1] > p[0] + 60 && p[1] > p[2] + 60 ? 1 : 0;
                    }
                EXPECT_GT(green, half) << "no green checkmark at " << check[0].first << "," << check[0].second;
            }

            // The tap reaches the locked frost line and the screen says what unlocks it, drawn,
            // for a while: gone two seconds later.
            EXPECT_EQ("tapped FrostLine locked=True dialog=False", run.State(315));
            const std::string frost = towers_test::ShippedFile("Resources/Data/towers.xml");
            // The inner search goes to the frost tower and the outer one to the first unlock level
            // after it. Thirteen, below, is the length of the searched attribute start.
            const size_t stats = frost.find("unlockLevel=\"", frost.find("<tower type=\"Frost\">"));
            // Stops the test before npos is used in the pointer arithmetic of the next line.
            ASSERT_NE(std::string::npos, stats);
            const std::string level = std::to_string(std::atoi(frost.c_str() + stats + 13));
            // The quotes and the "@" belong to the probe's format: it adds "@" and a point only
            // when the label is really shown, so this comparison also tells that the notice is
            // visible, not just filled.
            const std::string says = de ? "'Frosttürme: Gewinne Level " + level + " zum Freischalten'@" : "'Frost towers: win level " + level + " to unlock'@";
            const std::string said = run.Drawn(315);
            EXPECT_EQ(0u, said.find("said " + says)) << said;
            EXPECT_EQ(0u, run.Drawn(330).find("said " + says)) << run.Drawn(330);
            // Frame 450 is 135 frames after the tap, 2.25 seconds at the fixed step, while frame
            // 330 is a quarter of a second after it. "nothing" means that no other label outside
            // the dialog was left with a text either.
            EXPECT_EQ(0u, run.Drawn(450).find("said nothing")) << run.Drawn(450);
            // The key is the closing quote with the "@", so the point read is the one behind the
            // notice's text, whatever words the language puts inside the quotes.
            const auto noticeAt = Points(said, "'@"), ground = Points(said, "ground@");
            const vireo_test::ScreenshotImage& tapped = run.shots.at("locked.png");
            EXPECT_EQ(1u, ground.size()) << said;
            EXPECT_FALSE(noticeAt.empty()) << said;
            if (!noticeAt.empty() && ground.size() == 1 && tapped.width == c.width)
                EXPECT_GT(Differing(tapped, noticeAt[0].first, noticeAt[0].second, c.width / 40, tapped.At(ground[0].first, ground[0].second), 150),
                          c.width / 20)
                    << "the notice at " << noticeAt[0].first << "," << noticeAt[0].second;
        }
    }
}

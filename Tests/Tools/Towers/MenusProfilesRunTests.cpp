// The menu's upgrade screen and almanac for the profiles a player has, played with the shell's
// touches at 960 x 640 on a 1/60 s clock. The complete profile of slot 0 shows every skill and
// tower-upgrade item unlocked, each drawn; a fresh profile that has just won level 1 with three
// stars (slot 1, set by the probe as the victory screen records it) shows the items locked as the
// tables' unlock levels say, buys the Gun line's first level with its stars, and after the screen
// closes the purchase is saved. The almanac follows the profile chosen: slot 1's towers as its
// level allows, then, back to the slots and into slot 0, all of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // "items" lines list the upgrade screen's items (name, L or U, lock icon shown, collider on,
    // the sprite shown, the screen point), "towers" lines the almanac's entries (type, L or U,
    // collider on); "shot" names a screenshot.
    const char* const kProfilesProbe = R"cs(using System;
using System.Globalization;
using System.IO;
using VireoEngine;

public class ProfilesProbe : Probe
{
    static string F(float v) { return v.ToString("0", CultureInfo.InvariantCulture); }

    static string Point(Transform t)
    {
        Camera c = null;
        foreach (VireoEngine.Object o in FindObjectsOfType(typeof(UICamera)))
            c = ((UICamera)o).GetComponent<Camera>();
        if (c == null)
            return "-";
        Vector3 p = c.WorldToScreenPoint(t.position);
        return F(p.x) + "," + F(p.y);
    }

    protected override void Act(int f)
    {
        string shots = Environment.GetEnvironmentVariable("PROFILE_SHOTS") ?? "";
        // Once the title has read the store, before slot 1 is pressed.
        if (f == 150 && Environment.GetEnvironmentVariable("PROFILE_FRESH") == "1")
        {
            // A fresh profile just after its first victory, three stars.
            Profile p = new Profile();
            p.RecordStars(1, 3);
            p.RaiseHighestLevel(1);
            ProfileStore.Add(1, p);
            foreach (SlotButton slot in Resources.FindObjectsOfTypeAll(typeof(SlotButton)))
                slot.Refresh();
        }
        if (Array.IndexOf(shots.Split(' '), f.ToString(CultureInfo.InvariantCulture)) >= 0)
        {
            Application.CaptureScreenshot("shot" + f + ".png");
            Debug.Log("shot " + f);
        }
    }

    protected override string State()
    {
        string s = "";
        UpgradeScreen screen = (UpgradeScreen)FindObjectOfType(typeof(UpgradeScreen));
        if (screen != null)
        {
            s += "items";
            foreach (UpgradeItem i in screen.skillItems)
                s += " " + Item(i);
            foreach (UpgradeItem i in screen.upgradeItems)
                s += " " + Item(i);
            s += " balance " + screen.balanceLabel.Text;
            UpgradeDialog d = screen.dialog;
            if (d.gameObject.activeInHierarchy)
                s += " dialog " + d.titleLabel.Text + " current " + (d.currentSlot != null ? d.currentSlot.Level.ToString() : "none");
        }
        AlmanacScreen almanac = (AlmanacScreen)FindObjectOfType(typeof(AlmanacScreen));
        if (almanac != null)
        {
            s += " towers";
            foreach (TowerListItem t in almanac.GetComponentsInChildren<TowerListItem>(true))
                s += " " + t.towerType + (t.Unlocked ? "U" : "L") + (t.GetComponent<Collider>().enabled ? "on" : "off");
        }
        Profile current = ProfileStore.CurrentProfile;
        Profile saved = null;
        // The slot as the file holds it: read back by a store of the game's own format only at
        // the end, through the bytes' size, which a purchase changes.
        string path = Application.persistentDataPath + "/" + ProfileStore.FileName;
        s += " file " + (File.Exists(path) ? new FileInfo(path).Length : 0);
        if (current != null)
            s += " gunline " + current.HasTowerUpgrade(TowerUpgradeTypes.GunLine, 1) + " stars " + current.StarPoints;
        return s.Length > 0 ? s : "-";
    }

    static string Item(UpgradeItem i)
    {
        return i.gameObject.name + "/" + (i.Locked ? "L" : "U") + "/" + (i.lockIcon != null && i.lockIcon.gameObject.activeSelf ? "lock" : "-") + "/" +
               (i.GetComponent<Collider>().enabled ? "on" : "off") + "/" + i.buttonLook.SpriteName + "@" + Point(i.transform);
    }
}
)cs";

    // A point of the 960 x 640 interface (origin at its centre, y up) as a view point of the shell.
    std::vector<std::string> TapAt(int frame, double x, double y, bool first = false)
    {
        return {first ? "--tap-at" : "--tap-list", std::to_string(frame), std::to_string(int((x + 480.0) / 3.0)), std::to_string(int((320.0 - y) * 0.75))};
    }

    std::string Table(const char* name)
    {
        return ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Resources/Data/" + name);
    }

    // The unlock level of each record of a shipped table: <kind type="T"> ... unlockLevel="N".
    std::map<std::string, int> UnlockLevels(const char* table, const char* kind)
    {
        std::map<std::string, int> levels;
        const std::string text = Table(table);
        const std::regex record(std::string("<") + kind + R"re( type="(\w+)">\s*<stats unlockLevel="(\d+)")re");
        for (std::sregex_iterator it(text.begin(), text.end(), record), end; it != end; ++it)
            levels[(*it)[1].str()] = std::stoi((*it)[2].str());
        return levels;
    }

    struct Played
    {
        std::vector<std::string> states;
        std::string output, documents;
    };

    Played Play(bool fresh, const std::vector<std::vector<std::string>>& taps, const std::string& shots, int frames)
    {
        static ProjectCopy copy;
        if (!copy.folder)
            towers_test::BuildCopy(copy, {{"Scripts/Probe/ProfilesProbe.cs", kProfilesProbe}}, {R"({"name": "Probe", "components": [{"script": "ProfilesProbe"}]})"},
                                   "Scenes/Menu.scene");
        Played played;
        EXPECT_EQ(0, copy.buildStatus) << copy.buildLog;
        if (copy.buildStatus != 0)
            return played;
        std::vector<std::string> options = {"--fixed-step", "0.016666667", "--screen-size", "960", "640", "--render", "1"};
        for (const auto& tap : taps)
            options.insert(options.end(), tap.begin(), tap.end());
        // Each play starts as a first start, also when a test repeats.
        const std::string home = fresh ? "fresh" : "complete";
        std::filesystem::remove_all(copy.folder->Path() + "/" + home);
        EXPECT_EQ(0, towers_test::Play(copy, frames, options, home, {{"SDL_AUDIODRIVER", "dummy"}, {"PROFILE_FRESH", fresh ? "1" : "0"}, {"PROFILE_SHOTS", shots.c_str()}},
                                       played.output))
            << played.output;
        played.states = towers_test::States(played.output);
        played.documents = towers_test::Documents(copy, home);
        return played;
    }

    std::string At(const Played& played, size_t frame)
    {
        return frame < played.states.size() ? played.states[frame] : "(no frame " + std::to_string(frame) + ")";
    }

    // The item's part of a state line: "Name/L|U/lock|-/on|off/Sprite@x,y".
    std::string Item(const std::string& state, const std::string& name)
    {
        std::smatch m;
        return std::regex_search(state, m, std::regex(" (" + name + R"(/[^ ]+))")) ? m[1].str() : "(no " + name + ")";
    }

    // Start, slot 0, the upgrade screen; its close; the almanac.
    TEST(MenusProfilesRun, TheCompleteProfileShowsEveryItemUnlockedAndDrawnAndEveryTowerOfTheAlmanac)
    {
        const Played played = Play(false, {TapAt(100, 0, 0, true), TapAt(180, -40, 110), TapAt(220, 110, 70), TapAt(260, -330, -250), TapAt(290, 110, 140)},
                                   "240 310", 320);
        const std::string screen = At(played, 240);
        vireo_test::ScreenshotImage shot;
        ASSERT_TRUE(vireo_test::ReadPNG(played.documents + "/shot240.png", shot)) << played.output.substr(0, 3000);
        const unsigned char* backdrop = shot.At(480, 420);
        for (const char* name : {"Strike", "Mine", "Relocation", "GunLine", "MortarLine", "FrostLine"})
        {
            SCOPED_TRACE(name);
            const std::string item = Item(screen, name);
            std::smatch m;
            ASSERT_TRUE(std::regex_match(item, m, std::regex(R"((\w+)/(\w)/([-\w]+)/(\w+)/(\w+)@(\d+),(\d+))"))) << screen;
            EXPECT_EQ("U", m[2].str());
            EXPECT_EQ("-", m[3].str());
            EXPECT_EQ("on", m[4].str());
            EXPECT_EQ(std::string(name) + (m[1].str().find("Line") != std::string::npos ? "Icon" : "Unlocked"), m[5].str());
            // Drawn: the item's picture stands out of the screen's backdrop in its middle.
            const int x = std::stoi(m[6].str()), y = std::stoi(m[7].str());
            int differing = 0, square = 0;
            for (int dy = -30; dy <= 30; ++dy)
                for (int dx = -30; dx <= 30; ++dx)
                {
                    const unsigned char* p = shot.At(x + dx, y + dy);
                    ++square;
                    if (std::abs(p[0] - backdrop[0]) + std::abs(p[1] - backdrop[1]) + std::abs(p[2] - backdrop[2]) > 40)
                        ++differing;
                }
            EXPECT_GE(differing * 100, square * 15) << differing << " of " << square;
        }
        EXPECT_NE(std::string::npos, screen.find(" balance 978 ")) << screen;
        const std::string almanac = At(played, 310);
        for (const char* type : {"Gun", "GunTwin", "Rail", "Mortar", "MortarHeavy", "Quake", "Frost", "FrostTwin", "Storm"})
            EXPECT_NE(std::string::npos, almanac.find(std::string(" ") + type + "Uon")) << type << ": " << almanac;
    }

    // Start, slot 1 (a fresh profile after level 1), the upgrade screen, the Gun line's item, its
    // first slot, the dialog's close, the screen's close; the almanac, its close, back to the
    // slots, slot 0, the almanac again.
    TEST(MenusProfilesRun, AFreshProfileAfterLevelOneShowsTheItemsLockedByTheTablesBuysTheGunLineAndTheAlmanacFollowsTheProfile)
    {
        const Played played = Play(true,
                                   {TapAt(100, 0, 0, true), TapAt(180, -40, 0), TapAt(220, 110, 70), TapAt(250, -200, -80), TapAt(270, 0, 110),
                                    TapAt(290, 0, -190), TapAt(310, -330, -250), TapAt(340, 110, 140), TapAt(370, 420, 280), TapAt(400, -380, -270),
                                    TapAt(430, -40, 110), TapAt(460, 110, 140)},
                                   "", 490);
        const std::map<std::string, int> skills = UnlockLevels("skills.xml", "skill"), towers = UnlockLevels("towers.xml", "tower");
        ASSERT_EQ(3u, skills.size());
        ASSERT_EQ(9u, towers.size());
        const std::string screen = At(played, 240);
        // Each item as the rule says: a skill by its own unlock level, a tower line by its root
        // tower's (the Gun, the Mortar, the Frost), at the profile's level 1.
        const std::vector<std::pair<std::string, int>> expected = {{"Strike", skills.at("Strike")},   {"Mine", skills.at("Mine")},
                                                                   {"Relocation", skills.at("Relocation")}, {"GunLine", towers.at("Gun")},
                                                                   {"MortarLine", towers.at("Mortar")}, {"FrostLine", towers.at("Frost")}};
        int locked = 0;
        for (const auto& e : expected)
        {
            SCOPED_TRACE(e.first);
            const bool open = e.second <= 1;
            const bool line = e.first.find("Line") != std::string::npos;
            const std::string sprite = e.first + (line ? (open ? "Icon" : "IconLocked") : (open ? "Unlocked" : "Locked"));
            const std::string item = Item(screen, e.first);
            // A locked item still takes taps, which say what unlocks it.
            EXPECT_EQ(0u, item.find(e.first + (open ? "/U/-/on/" : "/L/lock/on/") + sprite + "@")) << item;
            locked += open ? 0 : 1;
        }
        EXPECT_GE(locked, 1);
        EXPECT_NE(std::string::npos, screen.find(" balance 3 ")) << screen;

        std::smatch price;
        const std::string upgrades = Table("upgrades.xml");
        ASSERT_TRUE(std::regex_search(upgrades, price, std::regex(R"re(<line type="GunLine">\s*<level number="1" price="(\d+)")re")));
        const int cost = std::stoi(price[1].str());
        ASSERT_LE(cost, 3) << "three stars buy the Gun line's first level";
        EXPECT_NE(std::string::npos, At(played, 260).find(" dialog ")) << At(played, 260);
        EXPECT_NE(std::string::npos, At(played, 280).find(" gunline True stars " + std::to_string(3 - cost))) << At(played, 280);
        EXPECT_NE(std::string::npos, At(played, 280).find(" balance " + std::to_string(3 - cost) + " ")) << At(played, 280);
        // Saved by the screen's close, not by the purchase.
        std::smatch before, after;
        const std::string bought = At(played, 280), closed = At(played, 330);
        ASSERT_TRUE(std::regex_search(bought, before, std::regex(R"( file (\d+))")));
        ASSERT_TRUE(std::regex_search(closed, after, std::regex(R"( file (\d+))")));
        EXPECT_NE(before[1].str(), after[1].str()) << At(played, 330);

        const std::string almanac = At(played, 360);
        for (const auto& t : towers)
            EXPECT_NE(std::string::npos, almanac.find(" " + t.first + (t.second <= 1 ? "Uon" : "Loff"))) << t.first << ": " << almanac;
        const std::string again = At(played, 480);
        for (const auto& t : towers)
            EXPECT_NE(std::string::npos, again.find(" " + t.first + "Uon")) << t.first << ": " << again;
    }
}

// The slot screen's delete question as a player meets it, at 480 x 320 and 1024 x 768 in English
// and German: slot 2's delete button, tapped where the screen shows it, asks about that profile
// by its number, inside the question's frame.
namespace
{
    const char* const kDeleteProbe = R"cs(using System;
using VireoEngine;

public class DeleteProbe : Probe
{
    string note = "";

    static Camera UICam()
    {
        UICamera ui = UICamera.CameraForLayer(0);
        return ui != null ? ui.ownCamera : Camera.main;
    }

    static bool Inside(Bounds inner, Bounds outer)
    {
        return inner.min.x >= outer.min.x && inner.max.x <= outer.max.x && inner.min.y >= outer.min.y && inner.max.y <= outer.max.y;
    }

    protected override void Act(int f)
    {
        note = "";
        if (f == 100)
        {
            string language = Environment.GetEnvironmentVariable("DELETE_LANGUAGE");
            if (!string.IsNullOrEmpty(language))
                GameSettings.Language = language;
            ((TitleScreen)Resources.FindObjectsOfTypeAll(typeof(TitleScreen))[0]).OnStart();
        }
        if (f == 150)
        {
            ProfileStore.Add(1, new Profile());
            foreach (SlotButton slot in Resources.FindObjectsOfTypeAll(typeof(SlotButton)))
                slot.Refresh();
        }
        if (f == 200)
        {
            SlotButton second = ((MainMenuScreen)Resources.FindObjectsOfTypeAll(typeof(MainMenuScreen))[0]).slots[1];
            RaycastHit hit = new RaycastHit();
            string tapped = "nothing";
            if (UICamera.PickAt(UICam().WorldToScreenPoint(second.deleteButton.GetComponent<Collider>().bounds.center), ref hit) && hit.collider != null)
            {
                hit.collider.gameObject.SendMessage("OnUIClick", SendMessageOptions.DontRequireReceiver);
                tapped = hit.collider.gameObject.name;
            }
            note = "tapped " + tapped;
        }
        if (f == 230)
        {
            ConfirmDialog dialog = (ConfirmDialog)Resources.FindObjectsOfTypeAll(typeof(ConfirmDialog))[0];
            bool inside = Inside(UIKitMath.WidgetBoundsInWorld(dialog.textLabel.transform), UIKitMath.WidgetBoundsInWorld(dialog.transform.Find("Backdrop")));
            note = "asked " + dialog.gameObject.activeInHierarchy + " '" + dialog.textLabel.Text + "' inside=" + inside;
            Application.CaptureScreenshot("delete.png");
        }
    }

    protected override string State()
    {
        return "note=" + note;
    }
}
)cs";

    TEST(MenusProfilesRun, TheDeleteQuestionNamesTheProfileItDeletes)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/DeleteProbe.cs", kDeleteProbe}}, {R"({"name": "Probe", "components": [{"script": "DeleteProbe"}]})"},
                               "Scenes/Menu.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        struct Case
        {
            const char* language;
            int width, height;
            const char* question;
        };
        const Case cases[] = {{"en", 480, 320, "Delete profile 2?"},
                              {"de", 480, 320, "Profil 2 löschen?"},
                              {"en", 1024, 768, "Delete profile 2?"},
                              {"de", 1024, 768, "Profil 2 löschen?"}};
        std::vector<towers_test::PlayRun> runs;
        for (const Case& c : cases)
        {
            towers_test::PlayRun run;
            run.frames = 235;
            run.options = {"--fixed-step", "0.016666667", "--render", "1", "--screen-size", std::to_string(c.width), std::to_string(c.height)};
            run.home = std::string("delete-") + c.language + std::to_string(c.width);
            run.changes = {{"SDL_AUDIODRIVER", "dummy"}, {"DELETE_LANGUAGE", c.language}};
            runs.push_back(run);
        }
        towers_test::PlayTogether(copy, runs);
        for (size_t i = 0; i < runs.size(); ++i)
        {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
            ASSERT_EQ(0, runs[i].status) << runs[i].output;
            const std::vector<std::string> states = towers_test::States(runs[i].output);
            ASSERT_GE(states.size(), 231u) << runs[i].output;
            EXPECT_EQ("note=tapped Delete", states[200].substr(states[200].find("note=")));
            EXPECT_EQ(std::string("note=asked True '") + c.question + "' inside=True", states[230].substr(states[230].find("note=")));
            const std::string documents = towers_test::Documents(copy, runs[i].home);
            vireo_test::ScreenshotImage shot;
            EXPECT_TRUE(vireo_test::ReadPNG(documents + "/delete.png", shot)) << runs[i].output;
            EXPECT_EQ(c.width, shot.width);
            if (const char* to = std::getenv("DELETE_SHOTS_TO"))
            {
                std::error_code ignored;
                std::filesystem::copy_file(documents + "/delete.png", std::string(to) + "/delete-" + c.language + "-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png",
                                           std::filesystem::copy_options::overwrite_existing, ignored);
            }
        }
    }
}

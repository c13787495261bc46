// The menu scene played in the headless shell by scripted taps on a fixed-step clock at 60
// frames per second: the splash, the title and its start button, profile slot 1 chosen with its
// difficulty marked, the options screen (a language switch and the sound box), the back button,
// a delete answered no and then yes; a probe that survives the menu's reload reports each
// frame, drives what taps cannot reach (two delete requests before one answer, a dialog answer
// with no handler, the option and difficulty colours) and reloads the menu with a chosen
// profile. A second run on the same home folder checks what was saved; a third starts on a
// damaged profile file. The copy's level list holds 20 levels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kMenuProbe = R"cs(using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using VireoEngine;

public class MenuProbe : Probe
{
    static MenuProbe instance;
    string note = "";
    byte[] before;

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
        GameLog.EchoToConsole = true;
        string content = Environment.GetEnvironmentVariable("CONTENT_URL");
        if (!string.IsNullOrEmpty(content))
        {
            // The content configuration, handed to the manager before its download starts.
            AssetBundleConfig config = ScriptableObject.CreateInstance<AssetBundleConfig>();
            List<AssetBundleSource> sources = new List<AssetBundleSource>();
            sources.Add(new AssetBundleSource(true, "content", content));
            config.Add(new PlatformBundleList(AssetBundleManager.Platform, sources));
            typeof(AssetBundleManager).GetMethod("TakeSources", BindingFlags.NonPublic | BindingFlags.Instance)
                .Invoke(AssetBundleManager.Instance, new object[] {config});
        }
    }

    static T Find<T>(string path) where T : Component
    {
        GameObject go = GameObject.Find(path);
        return go != null ? go.GetComponent<T>() : null;
    }

    static string ProfileFile { get { return Application.persistentDataPath + "/" + ProfileStore.FileName; } }

    static string C(Color c)
    {
        return c == Color.white ? "white" : c == new Color(0f, 1f, 0f, 1f) ? "green" : c == new Color(1f, 0f, 0f, 1f) ? "red" :
               c == new Color(1f, 0.92156863f, 0.015686275f, 1f) ? "yellow" : "other";
    }

    MainMenuScreen Menu { get { return Find<MainMenuScreen>("UI Root/Menu"); } }

    protected override void Act(int f)
    {
        MainMenuScreen menu = Menu;
        note = "";
        if (f == 210)
            ((OptionsScreen)Resources.FindObjectsOfTypeAll(typeof(OptionsScreen))[0]).OnLanguageSelected("Deutsch");
        if (f == 235 || f == 275)
            before = File.ReadAllBytes(ProfileFile);
        if (f == 255)
            note = "no-kept-bytes=" + (Convert.ToBase64String(before) == Convert.ToBase64String(File.ReadAllBytes(ProfileFile)));
        if (f == 280)
        {
            // Two requests before one answer: the yes deletes only the slot last asked about.
            menu.slots[2].OnSelect();
            menu.slots[0].RequestDelete();
            menu.slots[2].RequestDelete();
            menu.slots[0].confirmDialog.Answer(true);
            note = "after-two slots=" + (ProfileStore.Get(0) != null) + "," + (ProfileStore.Get(1) != null) + "," + (ProfileStore.Get(2) != null) +
                   " current=" + (ProfileStore.CurrentProfile != null);
        }
        if (f == 290)
        {
            ConfirmDialog dialog = menu.slots[0].confirmDialog;
            dialog.Show("?");
            bool shown = dialog.gameObject.activeSelf;
            dialog.Answer(true);
            note = "lone-answer shown=" + shown + " hidden=" + !dialog.gameObject.activeSelf + " slot0=" + (ProfileStore.Get(0) != null);
        }
        if (f == 300)
        {
            ProfileStore.Select(0);
            DifficultyPanel panel = (DifficultyPanel)Resources.FindObjectsOfTypeAll(typeof(DifficultyPanel))[0];
            string colours = "";
            for (int d = 0; d < 3; ++d)
            {
                ProfileStore.CurrentProfile.Difficulty = (DifficultyTypes)d;
                panel.Refresh();
                colours += " " + d + ":" + C(panel.easyLabel.Color) + "," + C(panel.normalLabel.Color) + "," + C(panel.hardLabel.Color);
            }
            OptionButton normal = menu.normalOption;
            normal.widget.Color = Color.red;
            normal.State = normal.State;
            note = "difficulty" + colours + " option-again=" + C(normal.widget.Color) + "," + normal.State;
        }
        if (f == 420)
            LevelLoadScreen.LoadLevel(LevelLoadScreen.MenuLevel, false);
        TitleScreen titleScreen = Find<TitleScreen>("UI Root/Title");
        if (Environment.GetEnvironmentVariable("CONTENT_START") != null && titleScreen != null && titleScreen.errorDisplay.activeSelf)
            titleScreen.OnStart();
        if (f == 95)
            Application.CaptureScreenshot("title.png");
        if (f == 195)
            Application.CaptureScreenshot("chosen.png");
    }

    protected override string State()
    {
        MainMenuScreen menu = Menu;
        TitleScreen title = Find<TitleScreen>("UI Root/Title");
        UIWidgetPanel splash = Find<UIWidgetPanel>("UI Root/Splash");
        OptionsScreen options = (OptionsScreen)Resources.FindObjectsOfTypeAll(typeof(OptionsScreen))[0];
        SoundPlayer player = (SoundPlayer)FindObjectOfType(typeof(SoundPlayer));
        AudioSource music = player != null ? player.MusicSource : null;
        string slots = "";
        foreach (SlotButton slot in menu.slots)
            slots += slot == null ? "[null]" : slot.nameLabel == null ? "[no label]" : "[" + slot.empty + " " + slot.nameLabel.Text + "|" + slot.progressLabel.Text + "|" + slot.starsLabel.Text + "]";
        Profile current = ProfileStore.CurrentProfile;
        string s = "title=" + title.panel.Opacity.ToString("0.00", CultureInfo.InvariantCulture) + "," + title.readyForInput + "," + title.firstStart +
            " splash=" + splash.Opacity.ToString("0.00", CultureInfo.InvariantCulture) +
            " chosen=" + menu.profileChosen + " options=" + menu.easyOption.State + "," + menu.normalOption.State + "," + menu.hardOption.State +
            " current=" + (current == null ? "none" : current.HighestLevel + "/" + (int)current.Difficulty) +
            " slots=" + slots +
            " dialog=" + menu.slots[0].confirmDialog.gameObject.activeSelf +
            " opts=" + options.gameObject.activeSelf + "," + options.firstPage.activeSelf + "," + options.secondPage.activeSelf + " [" + options.pageTitle.Text + "] lang=" +
            TextTable.Language + " langs=" + string.Join("/", options.languageList.choices.ToArray()) + " quality=" + string.Join("/", options.qualityList.choices.ToArray()) +
            ":" + QualitySettings.GetQualityLevel() + "," + GameSettings.QualityLevel + " sound=" + GameSettings.SoundEnabled + "," + GameSettings.MusicEnabled +
            " music=" + (music != null && music.clip != null ? music.clip.name : "none") + "," + (music != null && music.isPlaying) +
            " prompt=" + title.startPrompt.activeSelf + " content=" + title.loading + "," + title.loadingIndicator.activeSelf + "," +
            title.progressBar.Value.ToString("0.0###", CultureInfo.InvariantCulture) + "," + title.errorDisplay.activeSelf + " almanac=" + Almanac() + " culture=" + CultureInfo.CurrentCulture.Name + " note=" + note;
        return s;
    }

    // The almanac sub-panel: shown, its popup shown, the popup's title.
    static string Almanac()
    {
        AlmanacScreen almanac = (AlmanacScreen)Resources.FindObjectsOfTypeAll(typeof(AlmanacScreen))[0];
        InfoPopup popup = (InfoPopup)Resources.FindObjectsOfTypeAll(typeof(InfoPopup))[0];
        return almanac.gameObject.activeSelf + "," + popup.gameObject.activeSelf + "," + (string.IsNullOrEmpty(popup.titleLabel.Text) ? "-" : popup.titleLabel.Text);
    }

    void LateUpdate()
    {
        Debug.Log("probe " + (frame - 1) + " " + State());
    }
}
)cs";

    std::string TwentyLevels()
    {
        std::string levels = R"(<levels><regions><region name="Meadow">)";
        for (int i = 1; i <= 20; ++i)
            levels += "<level scene=\"Level" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\"/>";
        return levels + "</region></regions></levels>";
    }

    // UI point of the 960 x 640 screen (origin at its centre, y up) as a view point of the shell.
    std::vector<std::string> TapAt(int frame, double x, double y, bool first = false)
    {
        return {first ? "--tap-at" : "--tap-list", std::to_string(frame), std::to_string(int((x + 480.0) / 3.0)),
                std::to_string(int((320.0 - y) * 0.75))};
    }

    class MenusRunTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/MenuProbe.cs", kMenuProbe}, {"Resources/Data/levels.xml", TwentyLevels()}},
                                   {R"({"name": "Probe", "components": [{"script": "MenuProbe"}]})"}, "Scenes/Menu.scene");
            if (s_Copy->buildStatus != 0)
                return;
            std::vector<std::string> options = {"--fixed-step", "0.016666667", "--render", "1", "--screen-size", "960", "640"};
            const std::vector<std::vector<std::string>> taps = {
                TapAt(50, 0, 0, true),    // start before the splash has gone
                TapAt(100, 0, 0),         // start
                TapAt(110, 0, 0),         // start again
                TapAt(180, -40, 0),       // slot 1
                TapAt(200, -110, 140),    // the options button
                TapAt(210, -60, 100),     // the sound box, once the options have opened
                TapAt(220, -200, -220),   // close the options
                TapAt(230, -380, -270),   // back to the slots
                TapAt(240, 250, 0),       // slot 1's delete
                TapAt(250, 120, -50),     // no
                TapAt(260, 250, 0),       // slot 1's delete
                TapAt(270, -120, -50),    // yes
            };
            for (const auto& tap : taps)
                options.insert(options.end(), tap.begin(), tap.end());
            s_Status = towers_test::Play(*s_Copy, 520, options, "home", {{"SDL_AUDIODRIVER", "dummy"}}, s_Output);
            s_Restart = towers_test::Play(*s_Copy, 20, {"--fixed-step", "0.016666667"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, s_RestartOutput);
        }

        // A damaged profile file under a home of its own: the game still starts on its menu.
        static std::string PlayOnDamagedProfiles(int& status)
        {
            const std::string documents = towers_test::Documents(*s_Copy, "damaged");
            std::filesystem::create_directories(documents);
            std::ofstream(documents + "/profiles.dat", std::ios::binary) << "\x01\x02 not a profile file";
            std::string output;
            status = towers_test::Play(*s_Copy, 20, {"--fixed-step", "0.016666667"}, "damaged", {{"SDL_AUDIODRIVER", "dummy"}}, output);
            return output;
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        static std::string At(const std::vector<std::string>& states, size_t frame)
        {
            return frame < states.size() ? states[frame] : std::string("(no frame)");
        }

        static ProjectCopy* s_Copy;
        static int s_Status, s_Restart;
        static std::string s_Output, s_RestartOutput;
    };

    ProjectCopy* MenusRunTest::s_Copy = nullptr;
    int MenusRunTest::s_Status = -1;
    int MenusRunTest::s_Restart = -1;
    std::string MenusRunTest::s_Output;
    std::string MenusRunTest::s_RestartOutput;

    // The probe's state of a frame, from its key to the next space.
    std::string Field(const std::string& line, const std::string& key)
    {
        const std::string state = " " + line;
        const size_t at = state.find(" " + key + "=");
        if (at == std::string::npos)
            return "(no " + key + ")";
        const size_t from = at + key.size() + 2;
        return state.substr(from, state.find(' ', from) - from);
    }

    // The splash fades after 1.0 s; a start tap before it has gone does nothing; start fades the
    // title out over a second, asks for the confirm sound and the menu music once (the delay of
    // PlayDelayed is not readable by scripts: the source takes the clip and reports playing); the
    // title's start button then lets the menu's taps through.
    TEST_F(MenusRunTest, TheTitleWaitsForTheSplashAndItsStartFadesItAndStartsTheMusic)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        ASSERT_EQ(0, s_Status) << s_Output;
        const std::vector<std::string> states = towers_test::States(s_Output);
        ASSERT_GE(states.size(), 520u) << s_Output;
        EXPECT_EQ("1.00,False,True", Field(states[59], "title"));
        EXPECT_EQ("1.00", Field(states[59], "splash"));
        EXPECT_EQ("0.93", Field(states[61], "splash"));  // 2 of 30 frames into the 0.5 s fade
        EXPECT_EQ("1.00,False,True", Field(states[88], "title"));
        EXPECT_EQ("1.00,True,True", Field(states[91], "title"));
        EXPECT_EQ("False", Field(states[88], "prompt"));
        EXPECT_EQ("True", Field(states[91], "prompt"));
        EXPECT_EQ("False", Field(states[101], "prompt"));
        EXPECT_EQ("none,False", Field(states[99], "music"));
        EXPECT_EQ("1.00,False,True", Field(states[101], "title"));
        EXPECT_EQ("MenuMusic,True", Field(states[101], "music"));
        EXPECT_EQ("0.00,False,True", Field(states[165], "title"));
        EXPECT_EQ("True", Field(states[181], "chosen")) << states[181];
        // Back in the menu with a chosen profile: the title stays invisible and inert.
        EXPECT_EQ("1.00,False,False", Field(states[425], "title"));
        EXPECT_EQ("True", Field(states[425], "chosen"));
        EXPECT_EQ("0.00,True,False", Field(states[519], "title"));

        const std::string documents = towers_test::Documents(*s_Copy, "home");
        vireo_test::ScreenshotImage title, chosen;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/title.png", title));
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/chosen.png", chosen));
        ASSERT_EQ(960, title.width);
        // The title's backdrop covers the menu's slot column; the chosen menu shows its
        // sub-screen buttons there instead (its options button at (-110, 140) of the screen).
        const unsigned char* a = title.AtViewport((480.0 - 110.0) / 960.0, (320.0 + 140.0) / 640.0);
        const unsigned char* b = chosen.AtViewport((480.0 - 110.0) / 960.0, (320.0 + 140.0) / 640.0);
        EXPECT_GT(std::abs(int(a[0]) - int(b[0])) + std::abs(int(a[1]) - int(b[1])) + std::abs(int(a[2]) - int(b[2])), 60)
            << int(a[0]) << "," << int(a[1]) << "," << int(a[2]) << " " << int(b[0]) << "," << int(b[1]) << "," << int(b[2]);
    }

    // Slot 1 on a first start: a default profile, chosen, its normal difficulty marked alone;
    // slot 0 holds the complete profile; the 20-level list gives 60 stars at most.
    TEST_F(MenusRunTest, ChoosingAnEmptySlotCreatesItsProfileAndMarksItsDifficulty)
    {
        ASSERT_EQ(0, s_Status) << s_Output;
        const std::vector<std::string> states = towers_test::States(s_Output);
        ASSERT_GE(states.size(), 520u);
        EXPECT_EQ("False,False,False", Field(states[179], "options"));
        EXPECT_EQ("none", Field(states[179], "current"));
        EXPECT_EQ("True", Field(states[181], "chosen"));
        EXPECT_EQ("False,True,False", Field(states[181], "options"));
        EXPECT_EQ("0/1", Field(states[181], "current"));
        EXPECT_NE(std::string::npos, states[181].find("slots=[False Profile: 1|Level: 20|60 / 60][False Profile: 2|Level: 1|0 / 60][True ||]"))
            << states[181];
        EXPECT_NE(std::string::npos,
                  towers_test::States(s_Output)[300].find("note=difficulty 0:green,white,white 1:white,yellow,white 2:white,white,red option-again=yellow,True"))
            << states[300];
    }

    // The options open on their first page; the sound box switches sound off; a language
    // choice refills both lists in German and keeps the quality; closing saves, and after a
    // restart language and sound are as left.
    TEST_F(MenusRunTest, TheOptionsSwitchSoundAndLanguageAndSaveOnClose)
    {
        ASSERT_EQ(0, s_Status) << s_Output;
        ASSERT_EQ(0, s_Restart) << s_RestartOutput;
        const std::vector<std::string> states = towers_test::States(s_Output);
        ASSERT_GE(states.size(), 520u);
        EXPECT_EQ("True,True,False", Field(states[201], "opts"));
        EXPECT_NE(std::string::npos, states[201].find("[Options]")) << states[201];
        EXPECT_EQ("English/Deutsch", Field(states[201], "langs"));
        EXPECT_EQ("Low/High:0,0", Field(states[201], "quality"));
        EXPECT_EQ("True,True", Field(states[201], "sound"));
        EXPECT_EQ("False,True", Field(states[211], "sound"));
        EXPECT_EQ("de", Field(states[213], "lang"));
        EXPECT_EQ("Niedrig/Hoch:0,0", Field(states[213], "quality"));
        EXPECT_NE(std::string::npos, states[213].find("[Optionen]")) << states[213];
        EXPECT_EQ("False,True,False", Field(states[221], "opts"));
        const std::vector<std::string> restart = towers_test::States(s_RestartOutput);
        ASSERT_GE(restart.size(), 20u) << s_RestartOutput;
        EXPECT_EQ("de", Field(restart[19], "lang"));
        EXPECT_EQ("False,True", Field(restart[19], "sound"));
        EXPECT_EQ(":0,0", Field(restart[19], "quality"));
    }

    // Back saves and returns to the slots; a delete answered no keeps the profile file byte
    // for byte; yes empties the slot at once and clears the current profile it held, and the
    // slot stays empty after a restart. Two requests before one answer delete only the slot
    // last asked about; an answer with no handler only hides the dialog.
    TEST_F(MenusRunTest, DeletingASlotAsksFirstAndOneYesDeletesOnlyTheSlotLastAskedAbout)
    {
        ASSERT_EQ(0, s_Status) << s_Output;
        const std::vector<std::string> states = towers_test::States(s_Output);
        ASSERT_GE(states.size(), 520u);
        EXPECT_EQ("False", Field(states[231], "chosen"));
        EXPECT_EQ("True", Field(states[241], "dialog"));
        EXPECT_EQ("False", Field(states[251], "dialog"));
        EXPECT_NE(std::string::npos, states[255].find("note=no-kept-bytes=True")) << states[255];
        EXPECT_EQ("True", Field(states[261], "dialog"));
        EXPECT_EQ("0/1", Field(states[269], "current"));
        EXPECT_EQ("none", Field(states[271], "current"));
        EXPECT_NE(std::string::npos, states[271].find("[True Profil")) << states[271];
        EXPECT_NE(std::string::npos, states[280].find("note=after-two slots=True,False,False current=False")) << states[280];
        EXPECT_NE(std::string::npos, states[290].find("note=lone-answer shown=True hidden=True slot0=True")) << states[290];
        const std::vector<std::string> restart = towers_test::States(s_RestartOutput);
        ASSERT_GE(restart.size(), 20u);
        EXPECT_NE(std::string::npos, restart[19].find("slots=[False Profil: 1|Level: 20|60 / 60][True ||][True ||]")) << restart[19];
        EXPECT_EQ("none", Field(restart[19], "current"));
    }

    // A damaged profile file: the menu starts with slot 0 seeded and the damaged copy kept aside.
    TEST_F(MenusRunTest, ADamagedProfileFileStillStartsTheMenuWithSlotZeroSeeded)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        int status = -1;
        const std::string output = PlayOnDamagedProfiles(status);
        ASSERT_EQ(0, status) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GE(states.size(), 20u) << output;
        EXPECT_NE(std::string::npos, states[19].find("slots=[False Profile: 1|Level: 20|60 / 60][True ||][True ||]")) << states[19];
        EXPECT_TRUE(std::filesystem::exists(towers_test::Documents(*s_Copy, "damaged") + "/profiles.dat.damaged")) << output;
    }
}

namespace
{
    // The options match a selection by its text: every quality level of the project and every
    // language of the list needs an entry of its own in every language, or one choice would
    // walk several levels.
    TEST(MenusContent, EveryQualityAndLanguageHasADistinctNameInEveryLanguage)
    {
        const std::string root = std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/";
        const nlohmann::json project = nlohmann::json::parse(ReadFile(root + "project.json"));
        std::vector<std::string> qualities;
        for (const auto& level : project["settings"]["QualitySettings"]["m_QualitySettings"])
            qualities.push_back(level["name"].get<std::string>());
        ASSERT_EQ(2u, qualities.size());
        const std::vector<std::string> languages = {"en", "de"};
        ASSERT_NE(std::string::npos, ReadFile(root + "Resources/Text/languages.xml").find("<de>"));
        for (const char* file : {"English.xml", "German.xml"})
        {
            const std::string text = ReadFile(root + "Resources/Text/" + file);
            auto section = [&](const std::string& name) {
                const size_t from = text.find("<" + name + ">\n");
                const size_t to = text.find("</" + name + ">", from);
                return from == std::string::npos || to == std::string::npos ? std::string() : text.substr(from, to - from);
            };
            for (const auto& group : {std::make_pair(std::string("Quality"), qualities), std::make_pair(std::string("Languages"), languages)})
            {
                const std::string entries = section(group.first);
                std::vector<std::string> names;
                for (const std::string& key : group.second)
                {
                    const std::regex entry("<" + key + ">([^<]+)</" + key + ">");
                    std::smatch m;
                    ASSERT_TRUE(std::regex_search(entries, m, entry)) << file << " " << group.first << " " << key;
                    for (const std::string& seen : names)
                        EXPECT_NE(seen, m[1].str()) << file << " " << group.first;
                    names.push_back(m[1].str());
                }
            }
        }
    }
}

namespace
{
    const char* const kSameNameProbe = R"cs(using VireoEngine;

public class SameNameProbe : Probe
{
    OptionsScreen options;
    string note = "";

    protected override void Act(int f)
    {
        if (f == 3)
        {
            options = (OptionsScreen)Resources.FindObjectsOfTypeAll(typeof(OptionsScreen))[0];
            options.gameObject.SetActive(true);
        }
        if (f == 6)
        {
            string before = string.Join("/", options.languageList.choices.ToArray());
            options.OnLanguageSelected("English");
            note = before + " -> " + TextTable.Language;
        }
    }

    protected override string State()
    {
        return note;
    }
}
)cs";

    // Two languages with one display name: the choice walks both and ends on the second.
    TEST(MenusOptionsRun, TwoLanguagesWithOneDisplayNameEndOnTheSecond)
    {
        ProjectCopy copy;
        std::string english = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Resources/Text/English.xml");
        const std::string from = "<de>Deutsch</de>";
        ASSERT_NE(std::string::npos, english.find(from));
        english.replace(english.find(from), from.size(), "<de>English</de>");
        towers_test::BuildCopy(copy, {{"Scripts/Probe/SameNameProbe.cs", kSameNameProbe}, {"Resources/Text/English.xml", english}},
                               {R"({"name": "Probe", "components": [{"script": "SameNameProbe"}]})"}, "Scenes/Menu.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        ASSERT_EQ(0, towers_test::Play(copy, 8, {"--fixed-step", "0.016666667"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output)) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GE(states.size(), 8u) << output;
        EXPECT_EQ("English/English -> de", states[7]);
    }

    // The almanac as the menu's second sub-panel, by taps: the chosen menu's almanac button
    // shows it, the Gun's entry opens its popup, the popup's close and then the almanac's close
    // lead back to the menu.
    TEST_F(MenusRunTest, TheMenusAlmanacButtonOpensTheAlmanacWhoseTowerEntryOpensItsPopup)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::vector<std::string> options = {"--fixed-step", "0.016666667", "--render", "1", "--screen-size", "960", "640"};
        const std::vector<std::vector<std::string>> taps = {
            TapAt(100, 0, 0, true),  // start
            TapAt(180, -40, 110),    // slot 0, the complete profile: every tower open
            TapAt(200, 110, 140),    // the almanac button
            TapAt(215, -400, 160),   // the Gun's entry
            TapAt(230, 400, 200),    // the popup's close
            TapAt(245, 420, 280),    // the almanac's close
        };
        for (const auto& tap : taps)
            options.insert(options.end(), tap.begin(), tap.end());
        std::string output;
        ASSERT_EQ(0, towers_test::Play(*s_Copy, 260, options, "almanac", {{"SDL_AUDIODRIVER", "dummy"}}, output)) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GE(states.size(), 260u) << output;
        EXPECT_EQ("True", Field(states[190], "chosen"));
        EXPECT_EQ("False,False,-", Field(states[190], "almanac"));
        EXPECT_EQ("True,False,-", Field(states[210], "almanac"));
        EXPECT_EQ("True,True,Gun", Field(states[225], "almanac"));
        EXPECT_EQ("True,False,Gun", Field(states[240], "almanac"));
        EXPECT_EQ("False,False,Gun", Field(states[255], "almanac"));
        EXPECT_EQ("True", Field(states[255], "chosen"));
    }

    // Under a German locale the menu's numbers stay as in every locale: slot 0's complete
    // profile shows level 20, the last of its list, and 60 of 60 stars. Choosing it caches the
    // advertising stand-in's locations, then asks it for the menu's interstitial.
    TEST_F(MenusRunTest, UnderAGermanLocaleTheSlotsNumbersAreInvariantAndAChosenProfileAsksForAnInterstitial)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::vector<std::string> options = {"--fixed-step", "0.016666667", "--render", "1", "--screen-size", "960", "640"};
        for (const auto& tap : {TapAt(100, 0, 0, true), TapAt(180, -40, 110)})
            options.insert(options.end(), tap.begin(), tap.end());
        std::string output;
        ASSERT_EQ(0, towers_test::Play(*s_Copy, 190, options, "german",
                                       {{"SDL_AUDIODRIVER", "dummy"}, {"LANG", "de_DE.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}}, output))
            << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GE(states.size(), 190u) << output;
        EXPECT_EQ("de-DE", Field(states[185], "culture"));
        EXPECT_EQ("True", Field(states[185], "chosen"));
        EXPECT_NE(std::string::npos, states[185].find("slots=[False Profile: 1|Level: 20|60 / 60]")) << states[185];
        EXPECT_EQ(1, towers_test::CountLines(output, "advertising: cache interstitial")) << output;
        EXPECT_EQ(1, towers_test::CountLines(output, "advertising: interstitial at MainMenu")) << output;
        EXPECT_LT(output.find("advertising: cache interstitial"), output.find("advertising: interstitial at MainMenu")) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
    }

    // The title's content download served by a loopback server that holds its answer: once
    // the splash has gone the loading indicator shows with the bar at its floor 0.01, and a tap
    // on start changes nothing.
    TEST_F(MenusRunTest, WhileTheContentDownloadIsHeldTheBarShowsItsFloorAndStartIsInert)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        LoopbackHttpServer server;
        LoopbackHttpServer::Response held;
        held.body = std::string(4096, 'x');
        held.holdAfter = 0;
        server.Route("/content.vireo3d", held);
        const std::string url = server.Url("/content.vireo3d");
        std::vector<std::string> options = {"--fixed-step", "0.016666667", "--screen-size", "960", "640"};
        const std::vector<std::string> tap = TapAt(100, 0, 0, true);
        options.insert(options.end(), tap.begin(), tap.end());
        std::string output;
        const int status = towers_test::Play(*s_Copy, 130, options, "held", {{"SDL_AUDIODRIVER", "dummy"}, {"CONTENT_URL", url.c_str()}}, output);
        server.Release();
        ASSERT_EQ(0, status) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GE(states.size(), 130u) << output;
        EXPECT_EQ("1.00,False,True", Field(states[88], "title"));
        EXPECT_EQ("True,True,0.01,False", Field(states[95], "content")) << states[95];
        EXPECT_EQ("False", Field(states[95], "prompt"));
        // The tap at 100: no fade, no confirm sound, no music.
        EXPECT_EQ("1.00,True,True", Field(states[129], "title"));
        EXPECT_EQ("True,True,0.01,False", Field(states[129], "content"));
        EXPECT_EQ("none,False", Field(states[129], "music"));
        EXPECT_EQ(1u, server.Requests().size());
    }

    // A content server that fails: the error display shows, and start then quits with status 0.
    TEST_F(MenusRunTest, AFailingContentDownloadShowsTheErrorAndStartQuits)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        LoopbackHttpServer server;
        LoopbackHttpServer::Response missing;
        missing.status = 404;
        missing.reason = "Not Found";
        missing.body = "gone";
        server.Route("/content.vireo3d", missing);
        const std::string url = server.Url("/content.vireo3d");
        std::string output;
        // The download runs on the wall clock: frames enough for a busy machine; start ends it.
        const int status = towers_test::Play(*s_Copy, 20000, {"--fixed-step", "0.016666667"}, "failing",
                                             {{"SDL_AUDIODRIVER", "dummy"}, {"CONTENT_URL", url.c_str()}, {"CONTENT_START", "1"}}, output);
        EXPECT_EQ(0, status) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GE(states.size(), 85u) << output;  // past the splash
        EXPECT_LT(states.size(), 20000u) << "start did not quit";
        // Loading over, indicator hidden, the error shown (the bar is whatever the download
        // left it at, as the failure may come before the splash has gone).
        const std::string content = Field(states.back(), "content");
        EXPECT_EQ(0u, content.find("False,False,")) << states.back();
        EXPECT_EQ(",True", content.substr(content.rfind(','))) << states.back();
        EXPECT_EQ("False", Field(states.back(), "prompt"));
        EXPECT_EQ("none,False", Field(states.back(), "music"));
    }
}

// The interface base played in the headless shell on the interface dev scene: a probe switches
// the settings' language between English and German at fixed frames and reports, after every
// frame's updates, what the localised labels, textures and the language asset swap show; it
// taps the scene's button and fades its fader at time scale 0; three runs on fixed-step clocks
// of 5, 20 and 60 frames per second read the frame-rate counter. A second copy lacks the German
// typeface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // Acts and reports in LateUpdate, after every element's update of the frame, so a switch
    // made in frame f is first seen by the elements in frame f + 1.
    const char* const kInterfaceProbe = R"cs(using System;
using System.Globalization;
using VireoEngine;

// Counts its writes; otherwise the shipped label.
public class CountingLabel : LocalizedLabel
{
    public static int writes;

    public override void UpdateTexts()
    {
        ++writes;
        base.UpdateTexts();
    }
}

public class InterfaceProbe : Probe
{
    UITextLabel title, greeting, late, missing, counter;
    UIWidget banner, plain;
    UISpriteAtlas atlas;
    UITypeface font;
    UIWidgetPanel faderPanel;
    PanelFader fader;
    GameObject play;
    int clicks, fadeStartedFrame = -1, fadeInFinishedFrame = -1;
    string pool = "", spawned = "";
    UISwitchBox box;
    FpsCounter unlabelled;
    float fadeElapsed = -1f, fadeCalled;
    bool fadeStarted, fadeInFinished;
    int fadeOuts;

    void Awake()
    {
        GameLog.Enabled = true;
        GameLog.EchoToConsole = true;
    }

    UITextLabel Label(string path)
    {
        GameObject go = GameObject.Find(path);
        return go != null ? go.GetComponent<UITextLabel>() : null;
    }

    void Start()
    {
        title = Label("UI Root/Panel/Title");
        greeting = Label("UI Root/Panel/Greeting");
        missing = Label("UI Root/Panel/Missing");
        counter = Label("UI Root/Fps/Counter");
        late = GameObject.Find("UI Root/Panel").transform.Find("Late").GetComponent<UITextLabel>();
        banner = GameObject.Find("UI Root/Panel/Banner").GetComponent<UIWidget>();
        plain = GameObject.Find("UI Root/Panel/Plain").GetComponent<UIWidget>();
        atlas = GameObject.Find("UI Root/Panel/Play Background").GetComponent<UISpriteWidget>().SourceAtlas;
        font = title.Font;
        GameObject faderObject = GameObject.Find("UI Root/Fader");
        faderPanel = faderObject.GetComponent<UIWidgetPanel>();
        fader = faderObject.GetComponent<PanelFader>();
        fader.FadeStarted += delegate { fadeStarted = true; };
        fader.FadeOutFinished += delegate { ++fadeOuts; };
        fader.FadeInFinished += delegate { fadeInFinished = true; fadeElapsed = Time.realtimeSinceStartup - fadeCalled; };
        play = GameObject.Find("UI Root/Panel/Play");
        box = GameObject.Find("UI Root/Panel/Sound").GetComponent<UISwitchBox>();
        unlabelled = GameObject.Find("Unlabelled").GetComponent<FpsCounter>();
        UIControl.Get(play, UIControlTypes.NextWave).onClick = delegate { ++clicks; };
    }

    static string Which(Texture t, string name)
    {
        if (t == null)
            return "none";
        foreach (string language in new string[] { "en", "de" })
            if (t == Resources.Load("Textures/Localized/" + language + "/" + name, typeof(Texture)))
                return language;
        return "other";
    }

    string Font()
    {
        UITypeface s = font.Substitute;
        if (s == null)
            return "none";
        return s.name + "/" + s.FontSize;
    }

    string Colour(Color c)
    {
        return c == Color.red ? "red" : c == Color.yellow ? "yellow" : c == Color.green ? "green" : c == Color.white ? "white" : "other";
    }

    static string V(Vector3 v)
    {
        return v.x.ToString(CultureInfo.InvariantCulture) + "," + v.y.ToString(CultureInfo.InvariantCulture) + "," +
               v.z.ToString(CultureInfo.InvariantCulture);
    }

    // A pool under a parent away from the origin: a block's local position is the prefab's
    // world position; a released block is hidden, cleared and handed out again.
    string Pool()
    {
        UIItemPool items = GameObject.Find("Pool Holder").GetComponent<UIItemPool>();
        TooltipBlock first = items.Take();
        if (first == null)
            return "no block";
        items.activeItems.Add(first);
        first.SetTitle("Held");
        string taken = V(first.transform.localPosition) + " scale " + V(first.transform.localScale) + " under " + first.transform.parent.name +
                       " title " + first.TitleText;
        items.ReleaseAll();
        string released = "released " + first.gameObject.activeSelf + " title '" + first.TitleText + "' free " + items.freeItems.Count +
                          " active " + items.activeItems.Count;
        TooltipBlock again = items.Take();
        items.prefabName = "NoSuchBlock";
        TooltipBlock none = items.Take();
        items.prefabName = "NotABlock";
        TooltipBlock notBlock = items.Take();
        return taken + "; " + released + "; again " + (again == first) + "; missing " + (none == null) + "; not a block " + (notBlock == null);
    }

    protected override string State()
    {
        return "-";
    }

    void LateUpdate()
    {
        int f = frame - 1;
        if (fadeStarted && fadeStartedFrame < 0)
            fadeStartedFrame = f;
        if (fadeInFinished && fadeInFinishedFrame < 0)
            fadeInFinishedFrame = f;
        if (f == 1 || f == 10)
            UIKitTools.SetActive(late.gameObject, true);
        if (f == 3)
            UIKitTools.SetActive(late.gameObject, false);
        if (f == 1)
            spawned = (GameObject.Find("TestSpawned(Clone)") != null) + "," + (GameObject.Find("Spawner") == null) + "," +
                      (GameObject.Find("Missing Spawner") == null);
        if (f == 2)
            pool = Pool();
        if (f == 4)
            Application.CaptureScreenshot("english.png");
        if (f == 5 || f == 8)
            GameSettings.Language = "de";
        if (f == 7)
            Application.CaptureScreenshot("german.png");
        if (f == 9)
            atlas.Substitute = null;
        if (f == 12)
            GameSettings.Language = "en";
        if (f == 30)
            UIControl.Get(play);
        if (f == 39)
            Time.timeScale = 0f;
        if (f == 40)
        {
            fadeCalled = Time.realtimeSinceStartup;
            fader.Fade(false, 0.1f);
        }
        if (f == 108)
            fader.Fade(true, 0f);
        if (f == 112)
            fader.Stop();
        Vector2 umlauts = font.MeasureText("\u00e4\u00f6\u00fc\u00df", false, UITypeface.SymbolMode.Off);
        Debug.Log("ui " + f + " lang=" + TextTable.Language + " title=[" + title.Text + "] greeting=[" + greeting.Text + "] late=[" +
                  late.Text + "] missing=[" + missing.Text + "] banner=" + Which(banner.MainTexture, "Banner") + " plain=" +
                  Which(plain.MainTexture, "Plain") + " font=" + Font() + " umlauts=" + Mathf.RoundToInt(umlauts.x) + " atlas=" +
                  (atlas.Substitute != null ? atlas.Substitute.name : "none") + " writes=" + CountingLabel.writes + " clicks=" + clicks +
                  " alpha=" + faderPanel.Opacity.ToString("0.000", CultureInfo.InvariantCulture) + " fading=" + fader.fadingIn + " out=" + fader.fadingOut + "," + fadeOuts +
                  " started=" + fadeStartedFrame + " finished=" + fadeInFinishedFrame + " elapsed=" +
                  fadeElapsed.ToString("0.000", CultureInfo.InvariantCulture) + " fps=[" + counter.Text + "] colour=" + Colour(counter.Color) +
                  " unlabelled=" + unlabelled.enabled + " switch=" + box.Checked + "," + box.checkmark.gameObject.activeSelf +
                  " pool=[" + pool + "] spawned=" + spawned);
    }
}
)cs";

    // The suite's additions to the interface scene: the probe, a counted label, a label with a
    // key the table lacks and a texture with no German counterpart.
    std::vector<std::string> SceneAdditions()
    {
        // Each entry is one scene object written as JSON. The names and parents are part of the
        // contract with the probe, which looks up paths such as "UI Root/Panel/Missing" and "UI
        // Root/Panel/Plain"; a rename here has to be made there too. "Counted" is the exception:
        // it is read through the static CountingLabel.writes, so a second CountingLabel in the
        // scene would add to the same number and upset the expected counts.
        return {
            R"({"name": "Probe", "components": [{"script": "InterfaceProbe"}]})",
            R"({"name": "Counted", "parent": "UI Root/Panel", "components": [{"class": "Transform", "m_LocalPosition": [300, 260, 0], "m_LocalScale": [20, 20, 1]},
                {"script": "UITextLabel", "font": {"asset": "Fonts/Reference.bmfont"}},
                {"script": "CountingLabel", "section": "Interface", "key": "Play"}]})",
            R"({"name": "Missing", "parent": "UI Root/Panel", "components": [{"class": "Transform", "m_LocalPosition": [-300, 260, 0], "m_LocalScale": [20, 20, 1]},
                {"script": "UITextLabel", "font": {"asset": "Fonts/Reference.bmfont"}},
                {"script": "LocalizedLabel", "section": "Interface", "key": "NoSuchKey"}]})",
            R"({"name": "Pool Holder", "parent": "UI Root/Panel", "components": [{"class": "Transform", "m_LocalPosition": [100, 100, 0]},
                {"script": "UIItemPool", "parent": "UI Root/Panel/Pool Holder", "prefabName": "TestBlock"}]})",
            R"({"name": "Spawner", "components": [{"script": "UIPrefabSpawner", "prefabName": "TestSpawned"}]})",
            R"({"name": "Missing Spawner", "components": [{"script": "UIPrefabSpawner", "prefabName": "NoSuchPrefab"}]})",
            R"({"name": "Unlabelled", "components": [{"script": "FpsCounter"}]})",
            R"({"name": "Plain", "parent": "UI Root/Panel", "components": [{"class": "Transform", "m_LocalPosition": [-300, -60, 0], "m_LocalScale": [64, 64, 1]},
                {"script": "UITextureWidget", "ownTexture": {"asset": "Resources/Textures/Localized/en/Plain.png"}, "shader": {"asset": "Shaders/WidgetTexture.shader"}},
                {"script": "LocalizedTexture"}]})",
        };
    }

    // A 16 by 16 opaque white image: four bytes per pixel, 16 * 16 * 4 = 1024 bytes, all 255. The
    // content is irrelevant, as the probe recognises a texture by comparing it with the loaded
    // asset and not by its pixels.
    std::string PlainPng()
    {
        std::vector<unsigned char> pixels(16 * 16 * 4, 255);
        return vireo_test::EncodePNG(16, 16, pixels);
    }

    // The interface scene plays as the first level, with the suite's additions.
    std::map<std::string, std::string> Files(bool withGermanFont)
    {
        // Maps a path in the copied project to the content it gets there. The interface scene is
        // stored under the name of the Foundation scene, which is how it comes to be the level
        // played. NotABlock has a Transform but no TooltipBlock, so it exercises a different
        // failure of the pool from a prefab name that does not exist.
        std::map<std::string, std::string> files = {
            {"Scripts/Probe/InterfaceProbe.cs", kInterfaceProbe},
            {"Scenes/Dev/Foundation.scene", ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Scenes/Dev/Interface.scene")},
            {"Resources/Textures/Localized/en/Plain.png", PlainPng()},
            {"Resources/Prefabs/Interface/TestBlock.prefab", R"({"objects": [
  {"name": "TestBlock", "components": [{"class": "Transform", "m_LocalPosition": [5, -7, 0], "m_LocalScale": [2, 2, 1]},
    {"script": "TooltipBlock", "titleLabel": "TestBlock/Title"}]},
  {"name": "Title", "parent": "TestBlock", "components": [{"class": "Transform", "m_LocalScale": [20, 20, 1]},
    {"script": "UITextLabel", "font": {"asset": "Fonts/Reference.bmfont"}}]}
]})"},
            {"Resources/Prefabs/Interface/NotABlock.prefab", R"({"objects": [{"name": "NotABlock", "components": [{"class": "Transform"}]}]})"},
            {"Resources/Prefabs/Interface/TestSpawned.prefab", R"({"objects": [{"name": "TestSpawned", "components": [{"class": "Transform"}]}]})"},
        };
        // Applies to the copy of the missing-typeface test alone. The English typeface is not
        // touched, so that run still reports Main/24 at frame 0 and changes to "none" with the
        // switch to German.
        if (!withGermanFont)
            files["Resources/Fonts/UI/de/Main.bmfont"] = "";
        return files;
    }

    // Picks the probe's lines out of the program's whole output and keys them by frame number. "ui
    // 6 lang=de title=..." becomes entry 6 with the text "lang=de title=...". Other log lines are
    // skipped, and a second line for the same frame would replace the first, so the size of the
    // map is the number of distinct frames reported.
    std::map<int, std::string> Reports(const std::string& output)
    {
        std::map<int, std::string> reports;
        std::istringstream lines(output);
        const std::regex report(R"(^ui (\d+) (.*)$)");
        for (std::string line; std::getline(lines, line);)
        {
            // The match holds iterators into line, so both groups are copied out before the next
            // getline overwrites it.
            std::smatch m;
            if (std::regex_match(line, m, report))
                reports[std::stoi(m[1].str())] = m[2].str();
        }
        return reports;
    }

    // The value of "key=" in a report: up to the next space, or the bracketed text.
    std::string Value(const std::string& report, const std::string& key)
    {
        // The space in front of the key keeps it from matching the tail of a longer one. In
        // "lang=en title=[Towers]" the search for " title=" hits at 7, and 7 + 5 + 2 = 14 is the
        // first character of the value. The key that opens the report has no space before it, so
        // it is compared at position 0 and skips only its own length and the equals sign.
        const size_t at = report.find(" " + key + "=") != std::string::npos ? report.find(" " + key + "=") + key.size() + 2
                          : report.compare(0, key.size() + 1, key + "=") == 0 ? key.size() + 1
                                                                               : std::string::npos;
        // An absent key yields a visible marker instead of an empty string, so a failed comparison
        // names the key. Callers that pass the result to atoi get 0 from it.
        if (at == std::string::npos)
            return "<no " + key + ">";
        // Brackets protect values that may contain spaces or be empty. The value ends at the first
        // closing bracket, so a text reported this way must not contain one itself.
        if (report[at] == '[')
            return report.substr(at + 1, report.find(']', at) - at - 1);
        // The last key of a report has no space after it: find then returns npos, and substr cuts
        // the oversized count down to the end of the string.
        return report.substr(at, report.find(' ', at) - at);
    }

    // The frames are numbered 0 to 119, so kFrames - 1 is the last report. The run has to outlast
    // the probe's schedule: the fade-in ends at 108 at the latest and the fade-out is stopped at
    // 112, which leaves a few frames to show that nothing moves afterwards.
    const int kFrames = 120;
    // One sixtieth of a second, kept as text because it is handed over as a command-line argument.
    // The frame arithmetic of the fade tests depends on it: 0.1 s is 6 frames and 1 s is 60.
    const char* const kSixtyHertz = "0.0166666666666667";

    // Builds and plays the project once and lets the tests read the recorded output, so their
    // order does not matter. A test that needs another run can reuse the built copy, but must play
    // it under a home folder other than "home", where the screenshots of the shared run are kept.
    class InterfaceRun : public ::testing::Test
    {
    protected:
        // Records the outcome without asserting it; SetUp does the checking, so that a failed
        // build or run is reported by each test with the matching log.
        static void SetUpTestSuite()
        {
            // Owned by the suite and deleted in TearDownTestSuite, so the copy outlives every test
            // that reads its documents or plays it again.
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, Files(true), SceneAdditions());
            // Skipped after a failed build, which leaves s_Status at its initial -1. The taps are
            // timed against the probe: the held press ends at 26, before the probe's UIControl.Get
            // at 30, and the second tap at 34 comes after it. Rendering and the 960 by 640 screen
            // are needed for the screenshots; the runs that read just the log leave them out.
            if (s_Copy->buildStatus == 0)
                s_Status = towers_test::Play(*s_Copy, kFrames,
                                             {"--fixed-step", kSixtyHertz, "--render", "1", "--screen-size", "960", "640", "--tap-at",
                                              "20", "160", "195", "--release-at", "26", "--tap-again-at", "34",
                                              "--tap-list", "50", "160", "262"},
                                             "home", {{"SDL_AUDIODRIVER", "dummy"}}, s_Output);
            s_Reports = Reports(s_Output);
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        // A failed assertion here keeps the test body from running. The checks go from cause to
        // consequence, so a broken build shows the build log and not a missing report. The last
        // one guarantees that 120 different frames were reported before a test looks any of them
        // up.
        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
            ASSERT_EQ(0, s_Status) << s_Output;
            ASSERT_EQ(size_t(kFrames), s_Reports.size()) << s_Output;
        }

        // The lookup with [] inserts an empty report for an unknown frame. Keep the frame within 0
        // to kFrames - 1: an extra entry would make the size check in SetUp fail for the tests
        // that follow.
        static std::string At(int frame, const std::string& key) { return Value(s_Reports[frame], key); }

        static ProjectCopy* s_Copy;
        static int s_Status;
        static std::string s_Output;
        static std::map<int, std::string> s_Reports;
    };

    ProjectCopy* InterfaceRun::s_Copy = nullptr;
    // Stands for "not played"; SetUp accepts nothing but 0, so a skipped run cannot pass as a good
    // one.
    int InterfaceRun::s_Status = -1;
    std::string InterfaceRun::s_Output;
    std::map<int, std::string> InterfaceRun::s_Reports;

    // The reported language is read in the same LateUpdate that sets it, while the labels have
    // already had their update. Rows 5 and 12 therefore expect the new language next to the old
    // texts, and rows 6 and 13 expect both to agree.
    TEST_F(InterfaceRun, LabelsFollowTheLanguageOnTheFrameAfterTheSwitch)
    {
        // The switches to German at frame 5 and back to English at 12 are made after the
        // frame's updates; the labels change in the next frame's updates.
        struct Case
        {
            int frame;
            const char* language;
            const char* title;
            // The expected texts are spelled as UTF-8 bytes. The greeting's literal is split after
            // \x9f because the following "e" is a hexadecimal digit and would otherwise be read as
            // part of the escape.
            const char* greeting;
        } cases[] = {
            {0, "en", "Towers", "Good luck and have fun"},
            {5, "de", "Towers", "Good luck and have fun"},
            {6, "de", "T\xc3\xbcrme", "Gr\xc3\xbc\xc3\x9f" "e an B\xc3\xa4r und M\xc3\xb6we: viel Spa\xc3\x9f"},
            {12, "en", "T\xc3\xbcrme", "Gr\xc3\xbc\xc3\x9f" "e an B\xc3\xa4r und M\xc3\xb6we: viel Spa\xc3\x9f"},
            {13, "en", "Towers", "Good luck and have fun"},
        };
        for (const Case& c : cases)
        {
            // Names the frame in a failure message, as the expectations below are the same lines
            // for each case.
            SCOPED_TRACE(c.frame);
            EXPECT_EQ(c.language, At(c.frame, "lang"));
            EXPECT_EQ(c.title, At(c.frame, "title"));
            EXPECT_EQ(c.greeting, At(c.frame, "greeting"));
        }
        // A key the table lacks shows its placeholder in both languages.
        EXPECT_EQ("???", At(0, "missing"));
        EXPECT_EQ("???", At(6, "missing"));
    }

    TEST_F(InterfaceRun, TheSameLanguageAgainWritesNothing)
    {
        // One write at start, one per real switch (frames 6 and 13); the second German at 8 none.
        EXPECT_EQ("1", At(0, "writes"));
        // Still 1, although the language is already German: the switch was made after this frame's
        // updates.
        EXPECT_EQ("1", At(5, "writes"));
        EXPECT_EQ("2", At(6, "writes"));
        // Frame 9 is the first in which the label could react to German being set again at 8. A
        // label that rewrote its text on every assignment would show 3 here.
        EXPECT_EQ("2", At(9, "writes"));
        EXPECT_EQ("2", At(12, "writes"));
        EXPECT_EQ("3", At(13, "writes"));
        EXPECT_EQ("3", At(kFrames - 1, "writes"));
    }

    TEST_F(InterfaceRun, AnElementInactiveDuringTheSwitchCatchesUpOnItsFirstActiveFrame)
    {
        // Activated at 1 (its start writes English), inactive from 3 to 10 across the switch.
        EXPECT_EQ("Options", At(2, "late"));
        // The language has been German since frame 5, yet the label keeps its English text, as an
        // inactive element gets no updates. The probe holds a reference to it and can read the
        // text all the same.
        EXPECT_EQ("Options", At(9, "late"));
        // The probe activates the object after the updates of frame 10, which makes 11 the first
        // frame in which it can compare languages and rewrite itself.
        EXPECT_EQ("Optionen", At(11, "late"));
    }

    // The probe reports the folder whose loaded asset is the very texture on display, "none" for
    // no texture and "other" for one from neither folder. Frames 6 and 13 are the first after the
    // two switches.
    TEST_F(InterfaceRun, LocalizedTexturesTakeTheLanguageVersionAndKeepTheirsWithoutOne)
    {
        EXPECT_EQ("en", At(0, "banner"));
        EXPECT_EQ("de", At(6, "banner"));
        EXPECT_EQ("en", At(13, "banner"));
        // Plain has no German version: it keeps the English one.
        EXPECT_EQ("en", At(0, "plain"));
        // Clearing the texture when no German version is found would give "none" here.
        EXPECT_EQ("en", At(6, "plain"));
        EXPECT_EQ("en", At(13, "plain"));
    }

    TEST_F(InterfaceRun, TheAtlasIsBoundOnceAndTheTypefacePerLanguage)
    {
        EXPECT_EQ("Interface", At(0, "atlas"));
        // Unbound by the probe at 9, the atlas stays unbound across the switch back to English.
        EXPECT_EQ("none", At(9, "atlas"));
        EXPECT_EQ("none", At(13, "atlas"));
        // Name and size are the same in both languages, so this pair proves that a typeface is
        // bound but not which one. The width of the umlauts below tells them apart.
        EXPECT_EQ("Main/24", At(0, "font"));
        EXPECT_EQ("Main/24", At(6, "font"));
        // The German typeface draws the umlauts and sharp s; the English one has none of them.
        EXPECT_EQ("0", At(0, "umlauts"));
        // The exact width depends on the glyphs of the typeface, so any positive number will do. A
        // missing value also fails, because atoi turns the marker text into 0.
        EXPECT_LT(0, std::atoi(At(6, "umlauts").c_str()));
        EXPECT_EQ("0", At(13, "umlauts"));
    }

    TEST_F(InterfaceRun, TheScreenshotsShowTheTextsOfEachLanguage)
    {
        // "home" has to be the folder name that the shared run was played with. The probe asked
        // for the pictures at frame 4, before the switch, and at frame 7, when the labels had been
        // German since 6.
        const std::string documents = towers_test::Documents(*s_Copy, "home");
        vireo_test::ScreenshotImage english, german;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/english.png", english)) << s_Output;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/german.png", german)) << s_Output;
        // The positions below are offsets from the centre (480, 320) and hold for this size alone.
        ASSERT_EQ(960, english.width);
        ASSERT_EQ(640, english.height);
        // Lit pixels in a band: the greeting's row (virtual y 210 above the centre) grows with
        // the longer German text; the banner (-300, 60) turns from blue to black, red and gold.
        auto lit = [](const vireo_test::ScreenshotImage& image, int y0, int y1) {
            // Counts a pixel when its red or green is above 128. Blue is left out, so a purely
            // blue area does not count as text. The row y1 is not included.
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < image.width; ++x)
                    n += image.At(x, y)[0] > 128 || image.At(x, y)[1] > 128 ? 1 : 0;
            return n;
        };
        // Rows 520 to 541 over the full width. The greeting sits 210 above the centre, at row 530,
        // so rows are counted from the bottom of the image upwards.
        const int englishGreeting = lit(english, 320 + 200, 320 + 222), germanGreeting = lit(german, 320 + 200, 320 + 222);
        EXPECT_LT(englishGreeting, germanGreeting);
        // Without this, an English picture that drew no text at all would satisfy the comparison
        // above.
        EXPECT_LT(0, englishGreeting);
        // The pixel (180, 405): the banner's centre at (180, 380) and 25 rows up, which is inside
        // its top stripe.
        const unsigned char* top = english.At(480 - 300, 320 + 60 + 25);
        EXPECT_LT(int(top[0]) + 60, int(top[2])) << "the English banner's top stripe is blue";
        const unsigned char* germanTop = german.At(480 - 300, 320 + 60 + 25);
        // The three channels together must stay below 90 of a possible 765, which allows for a
        // black that is not exactly zero.
        EXPECT_GT(90, int(germanTop[0]) + int(germanTop[1]) + int(germanTop[2])) << "the German banner's top stripe is black";
    }

    TEST_F(InterfaceRun, AHeldPressReportsDownAndUpAndTheClickAfterAndTheFirstGetStopsReporting)
    {
        // Collects the events in the order they were logged and cuts off whatever the log puts in
        // front of them.
        std::vector<std::string> reported;
        std::istringstream lines(s_Output);
        for (std::string line; std::getline(lines, line);)
            if (line.find("UIControlEvent (") != std::string::npos)
                reported.push_back(line.substr(line.find("UIControlEvent (")));
        // In order: pressed, released, clicked. Comparing the whole list also proves that the
        // second tap added no entry.
        const std::vector<std::string> expected = {"UIControlEvent (NextWave, 1)", "UIControlEvent (NextWave, 2)",
                                                   "UIControlEvent (NextWave, 0)"};
        EXPECT_EQ(expected, reported) << s_Output;
        // The release and click of the held press are seen in the probe's frame 26; the second
        // tap still reaches the click handler after reporting was switched off at 30.
        EXPECT_EQ("0", At(25, "clicks"));
        EXPECT_EQ("1", At(26, "clicks"));
        EXPECT_EQ("1", At(30, "clicks"));
        // The count stops at 2, so the later tap at 50, meant for the switch box, did not reach
        // this button.
        EXPECT_EQ("2", At(kFrames - 1, "clicks"));
    }

    // Called at frame 108: a delay of 0 still waits one pass, with both flags clear meanwhile.
    TEST_F(InterfaceRun, AFadeOutWithoutDelayStartsAfterOnePassAndStopEndsItWithoutItsEvent)
    {
        // The value joins the fading-out flag and the number of finished fade-outs. That number
        // stays 0 through all the checks, which shows that Stop raised no finished event.
        EXPECT_EQ("False,0", At(108, "out"));
        EXPECT_EQ("False", At(108, "fading"));
        EXPECT_EQ("1.000", At(109, "alpha"));
        EXPECT_EQ("True,0", At(109, "out"));
        // Frame 109 shows the full 1.000, and two steps of 1/60 later the opacity is 1 - 2/60 =
        // 0.967. Time scale has been 0 since frame 39, so the fade does not run on scaled time.
        EXPECT_EQ("0.967", At(111, "alpha"));
        // The probe calls Stop before it writes its report, so the flag is already clear in the
        // same frame.
        EXPECT_EQ("False,0", At(112, "out"));
        // Compares the two reports with each other and not with a fixed number: what matters is
        // that the opacity stays where Stop left it.
        EXPECT_EQ(At(112, "alpha"), At(kFrames - 1, "alpha"));
        EXPECT_EQ("False,0", At(kFrames - 1, "out"));
    }

    TEST_F(InterfaceRun, TheSwitchBoxFlipsAndShowsItsCheckmarkExactlyWhenOn)
    {
        // The probe reports the box's state and whether its checkmark object is active. Both are
        // read before and after the tap at 50, so a checkmark that lagged behind the state would
        // show up as an unequal pair.
        EXPECT_EQ("True,True", At(45, "switch"));
        EXPECT_EQ("False,False", At(kFrames - 1, "switch"));
    }

    // The probe tries the pool once, in frame 2, and repeats the stored text in later reports. The
    // last two answers cover the two ways to get no block: a prefab that does not exist and one
    // without a TooltipBlock. The "spawned" values were taken at frame 1 and mean, in order: the
    // clone exists, its spawner is gone, the spawner with the missing prefab is gone.
    TEST_F(InterfaceRun, PooledBlocksTakeThePrefabsWorldPositionAsTheirLocalOne)
    {
        // The pool's parent sits at (100, 100): the prefab's (5, -7) is kept as the local position.
        EXPECT_EQ("5,-7,0 scale 2,2,1 under Pool Holder title Held; released False title '' free 1 active 0; again True; "
                  "missing True; not a block True",
                  At(2, "pool"));
        // The spawner placed its prefab and removed itself; the one with a missing prefab only
        // removed itself.
        EXPECT_EQ("True,True,True", At(2, "spawned"));
    }

    TEST_F(InterfaceRun, AFrameRateCounterWithoutLabelLogsOnceAndSwitchesOff)
    {
        // Already off in the first report, so the counter disables itself before the end of frame
        // 0. One log line in 120 frames then shows that it is not asked again.
        EXPECT_EQ("False", At(0, "unlabelled"));
        EXPECT_EQ(1, towers_test::CountLines(s_Output, "The frame-rate counter has no label and switches itself off"));
    }

    TEST_F(InterfaceRun, AFadeAtTimeScaleZeroShowsAfterItsRealTimeDelayAndTakesOneSecond)
    {
        // Fade (show, 0.1 s) called at frame 40 after time scale 0 at 39; 60 frames a second.
        EXPECT_EQ("1.000", At(40, "alpha"));
        // Four frames after the call just 4/60 = 0.067 s have passed, less than the delay of 0.1
        // s, so the start event has not been seen and the panel is still fully opaque.
        EXPECT_EQ("-1", At(44, "started"));
        EXPECT_EQ("1.000", At(44, "alpha"));
        const int started = std::atoi(At(kFrames - 1, "started").c_str());
        // A delay of 0.1 s is 6 frames, so the start is due at 40 + 6 = 46. The sum of the steps
        // can fall a hair short of 0.1, and then the fade starts one frame later.
        EXPECT_TRUE(started == 46 || started == 47) << started;
        EXPECT_EQ("0.000", At(started, "alpha"));
        EXPECT_EQ("True", At(started, "fading"));
        const std::string finished = At(kFrames - 1, "finished");
        // Asserted, because a fade that never finished reports -1, and the lookups at that frame
        // below would be meaningless.
        ASSERT_NE("-1", finished) << s_Output;
        const int end = std::atoi(finished.c_str());
        // One second is 60 frames, with one more allowed for rounding as at the start.
        EXPECT_TRUE(end == started + 60 || end == started + 61) << end;
        EXPECT_EQ("1.000", At(end, "alpha"));
        EXPECT_EQ("False", At(end, "fading"));
        const double elapsed = std::atof(At(kFrames - 1, "elapsed").c_str());
        // The delay and the fade add up to 0.1 + 1 = 1.1 s of real time. At most two extra frames
        // are granted, one for the start and one for the end, and 0.001 covers the rounding of the
        // report to three decimals.
        EXPECT_LE(1.1 - 0.001, elapsed);
        EXPECT_GE(1.1 + 2 / 60.0 + 0.001, elapsed);
    }

    // Under a German process locale, which would write a decimal comma.
    TEST_F(InterfaceRun, TheFrameRateCounterShowsRedYellowAndGreen)
    {
        struct Case
        {
            const char* step;
            // The rate to expect is the inverse of the step: 1 / 0.2 = 5.
            double rate;
            const char* colour;
        } cases[] = {{"0.2", 5.0, "red"}, {"0.05", 20.0, "yellow"}, {kSixtyHertz, 60.0, "green"}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.step);
            std::string output;
            // Plays the shared copy again, with a home folder of its own for each step. LC_ALL
            // takes precedence over LANG, so it must not carry a value for the German locale to
            // apply. At 60 frames a second the 24 frames cover just 0.4 s, and the counter has to
            // show a rate within that time.
            ASSERT_EQ(0, towers_test::Play(*s_Copy, 24, {"--fixed-step", c.step}, std::string("fps-") + c.step,
                                           {{"SDL_AUDIODRIVER", "dummy"}, {"LANG", "de_DE.UTF-8"}, {"LC_ALL", nullptr}},
                                           output))
                << output;
            std::map<int, std::string> reports = Reports(output);
            ASSERT_EQ(24u, reports.size()) << output;
            // One decimal with a point, whatever the process locale.
            std::smatch m;
            // Kept in a variable because the match refers to its characters; a temporary string
            // would be gone before the number is read.
            const std::string text = Value(reports[23], "fps");
            ASSERT_TRUE(std::regex_match(text, m, std::regex(R"((\d+\.\d) FPS)"))) << text;
            // The text has one decimal, so rounding alone can move it by 0.05; the rest of the
            // margin is for inexact step times.
            EXPECT_NEAR(c.rate, std::atof(m[1].str().c_str()), 0.15) << text;
            EXPECT_EQ(c.colour, Value(reports[23], "colour")) << output;
        }
    }

    // Without the German typeface the reference draws with its own glyphs, which have no
    // umlauts; the texts are German all the same, and nothing fails.
    TEST(InterfaceMissingAssetRun, AMissingLanguageTypefaceLeavesTheReferenceDrawingItself)
    {
        // Stands outside the fixture because it needs a project built from different files. The
        // copy lives as long as this test.
        ProjectCopy copy;
        towers_test::BuildCopy(copy, Files(false), SceneAdditions());
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        // Eight frames are enough: the switch comes at 5, the labels follow at 6, and the probe's
        // later actions are not reached.
        ASSERT_EQ(0, towers_test::Play(copy, 8, {"--fixed-step", kSixtyHertz}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output)) << output;
        std::map<int, std::string> reports = Reports(output);
        ASSERT_EQ(8u, reports.size()) << output;
        EXPECT_EQ("Main/24", Value(reports[0], "font"));
        // No substitute is bound after the switch; the check at frame 0 shows that there was one
        // before, so the binding was removed and not merely absent from the start.
        EXPECT_EQ("none", Value(reports[6], "font"));
        EXPECT_EQ("T\xc3\xbcrme", Value(reports[6], "title"));
        EXPECT_EQ("0", Value(reports[6], "umlauts"));
        // Searches the whole output, so an exception logged between the reported frames counts
        // too.
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
    }
}

// The level select and the options as a player sees them at 960 x 640, played in the headless
// shell from the menu scene by taps: title, start, slot 0 (the complete profile, on hard), the
// level-select button; then the options button, its second page and the language list opened.
// The probe measures the drawn widgets (their bounds in the world, their points on the screen)
// and takes screenshots whose pixels the test reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kScreensProbe = R"cs(using VireoEngine;

public class ScreensProbe : Probe
{
    static ScreensProbe instance;
    string note = "";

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
    }

    static T Find<T>(string path) where T : Component
    {
        GameObject go = GameObject.Find(path);
        return go != null ? go.GetComponent<T>() : null;
    }

    // The active labels under the object that read the text.
    static int Labels(GameObject under, string text)
    {
        int n = 0;
        foreach (UITextLabel label in under.GetComponentsInChildren<UITextLabel>())
            if (label.Text == text)
                ++n;
        return n;
    }

    static bool Inside(Bounds inner, Bounds outer)
    {
        return inner.min.x >= outer.min.x && inner.max.x <= outer.max.x && inner.min.y >= outer.min.y && inner.max.y <= outer.max.y;
    }

    static bool Overlap(Bounds a, Bounds b)
    {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }

    static Bounds Drawn(string path)
    {
        GameObject go = GameObject.Find(path);
        return go != null ? UIKitMath.WidgetBoundsInWorld(go.transform) : new Bounds();
    }

    // The screen point (pixels from the bottom left) of a world point.
    static string Point(Vector3 world)
    {
        Vector3 p = Camera.main != null ? Camera.main.WorldToScreenPoint(world) : Vector3.zero;
        UICamera ui = UICamera.CameraForLayer(0);
        if (ui != null && ui.ownCamera != null)
            p = ui.ownCamera.WorldToScreenPoint(world);
        return Mathf.RoundToInt(p.x) + "," + Mathf.RoundToInt(p.y);
    }

    protected override void Act(int f)
    {
        note = "";
        if (f == 215)
        {
            GameObject screen = GameObject.Find("UI Root/Level Select");
            Bounds frame = Drawn("UI Root/Level Select/Back Panel/Backdrop");
            LevelButton first = null;
            foreach (LevelButton b in screen.GetComponentsInChildren<LevelButton>())
                if (b.Level == 1)
                    first = b;
            UIWidget hard = Find<UIWidget>("UI Root/Level Select/Difficulty/Hard/Background");
            Bounds hardBounds = UIKitMath.WidgetBoundsInWorld(hard.transform);
            note = "select help=" + Labels(screen, "Help") + " close=" + Inside(Drawn("UI Root/Level Select/Close"), frame) +
                   " back=" + (GameObject.Find("UI Root/Menu/Back") != null) + " more=" + (GameObject.Find("UI Root/Menu/More Games") != null) +
                   " star=" + (first != null && first.stars[0] != null ? Point(first.stars[0].transform.position) + "," + first.stars[0].SpriteName : "none") +
                   " hard=" + Point(new Vector3(hardBounds.max.x - hardBounds.size.x * 0.1f, hardBounds.center.y, hardBounds.center.z)) +
                   " back@" + Point(Find<MainMenuScreen>("UI Root/Menu").backButton.transform.position);
            Application.CaptureScreenshot("select.png");
        }
        if (f == 220)
        {
            LevelSelectScreen select = Find<LevelSelectScreen>("UI Root/Level Select");
            select.Close();
        }
        if (f == 240)
            note = "first help=" + Labels(GameObject.Find("UI Root/Options"), "Help");
        if (f == 241)
            Find<OptionsScreen>("UI Root/Options").TogglePage();
        if (f == 245)
        {
            OptionsScreen options = Find<OptionsScreen>("UI Root/Options");
            note = "second help=" + Labels(options.gameObject, "Help");
            options.languageList.Open();
        }
        if (f == 250)
        {
            OptionsScreen options = Find<OptionsScreen>("UI Root/Options");
            GameObject list = options.languageList.popupRoot;
            note = "list open=" + (list != null) + " over=" + (list != null && Overlap(UIKitMath.WidgetBoundsInWorld(list.transform), UIKitMath.WidgetBoundsInWorld(options.qualityList.transform)));
        }
    }

    protected override string State()
    {
        return Application.loadedLevelName + " note=" + note;
    }

    void LateUpdate()
    {
        Debug.Log("probe " + (frame - 1) + " " + State());
    }
}
)cs";

    std::vector<std::string> TapAt(int frame, double x, double y, bool first = false)
    {
        return {first ? "--tap-at" : "--tap-list", std::to_string(frame), std::to_string(int((x + 480.0) / 3.0)),
                std::to_string(int((320.0 - y) * 0.75))};
    }

    std::string Note(const std::vector<std::string>& states, size_t frame)
    {
        if (frame >= states.size())
            return "(no frame)";
        const size_t at = states[frame].find(" note=");
        return at == std::string::npos ? "(no note)" : states[frame].substr(at + 6);
    }

    // Relative luminance of an 8-bit sRGB colour, and the contrast ratio of two.
    double Luminance(const unsigned char* p)
    {
        double l = 0;
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        for (int i = 0; i < 3; ++i)
        {
            const double c = p[i] / 255.0;
            l += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return l;
    }

    double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

    bool ReadPoint(const std::string& text, const std::string& key, int& x, int& y)
    {
        std::smatch m;
        if (!std::regex_search(text, m, std::regex(key + R"((-?\d+),(-?\d+))")))
            return false;
        x = std::stoi(m[1].str());
        y = std::stoi(m[2].str());
        return true;
    }

    TEST(MenusScreensRun, TheLevelSelectAndTheOptionsShowOneHelpButtonEachAndKeepTheirPartsApartAndReadable)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/ScreensProbe.cs", kScreensProbe}}, {R"({"name": "Probe", "components": [{"script": "ScreensProbe"}]})"},
                               "Scenes/Menu.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::vector<std::string> options = {"--fixed-step", "0.016666667", "--render", "1", "--screen-size", "960", "640"};
        for (const auto& tap : {TapAt(100, 0, 0, true), TapAt(180, -40, 110), TapAt(200, -110, 70), TapAt(225, -110, 140)})
            options.insert(options.end(), tap.begin(), tap.end());
        std::string output;
        ASSERT_EQ(0, towers_test::Play(copy, 255, options, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output)) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GE(states.size(), 255u) << output;

        // Level select, opened by its button on the region of the profile's levels: one help
        // button, the close button within its frame, the menu's back and more-games buttons put
        // away while it lies over the menu.
        const std::string select = Note(states, 215);
        EXPECT_EQ(0u, select.find("select help=1 close=True back=False more=False star=")) << select;
        EXPECT_NE(std::string::npos, select.find(",StarFull hard=")) << select;
        // Options: one help button on each page; the language list opens clear of the quality.
        EXPECT_EQ("first help=1", Note(states, 240));
        EXPECT_EQ("second help=1", Note(states, 245));
        EXPECT_EQ("list open=True over=False", Note(states, 250));

        vireo_test::ScreenshotImage shot;
        ASSERT_TRUE(vireo_test::ReadPNG(towers_test::Documents(copy, "home") + "/select.png", shot)) << output;
        ASSERT_EQ(960, shot.width);
        int x = 0, y = 0;
        // Level 1's first star drawn above its button: the star's yellow, not the button's blue.
        ASSERT_TRUE(ReadPoint(select, "star=", x, y)) << select;
        const unsigned char* star = shot.At(x, y);
        EXPECT_TRUE(star[0] > 200 && star[1] > 150 && star[2] < 120) << int(star[0]) << "," << int(star[1]) << "," << int(star[2]);
        // The chosen difficulty's red label against its button's ground: a contrast of 3 or more.
        ASSERT_TRUE(ReadPoint(select, "hard=", x, y)) << select;
        const unsigned char red[3] = {255, 0, 0};
        const double ground = Luminance(shot.At(x, y));
        EXPECT_GE(Contrast(Luminance(red), ground), 3.0) << "ground " << int(shot.At(x, y)[0]) << "," << int(shot.At(x, y)[1]) << ","
                                                          << int(shot.At(x, y)[2]);
        // Where the menu's back button lies, the level select's cover is drawn, no button.
        ASSERT_TRUE(ReadPoint(select, "back@", x, y)) << select;
        const unsigned char* back = shot.At(x, y);
        EXPECT_LT(Luminance(back), 0.1) << int(back[0]) << "," << int(back[1]) << "," << int(back[2]);
    }
}

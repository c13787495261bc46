// The widget kit's text in the real player, headless: a kit project whose bitmap typeface the
// data builder renders from the built-in font file with FreeType. Its script lays out labels in
// that typeface (plain, outlined, cut by a clipping panel) and one in the engine's built-in font,
// logs the screen rectangles of the plain label's glyph quads and takes a screenshot. A second
// project is played by the headless shell with scripted touches: the UI camera picks a button
// by a physics raycast against the collider the kit fitted to it and sends it the kit's events.
#include <gtest/gtest.h>

#include <png.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"

namespace
{
    namespace fs = std::filesystem;

    struct Picture
    {
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;
        const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
        bool Lit(int x, int y) const
        {
            if (x < 0 || y < 0 || x >= width || y >= height)
                return false;
            const unsigned char* p = At(x, y);
            return p[0] + p[1] + p[2] > 96;
        }
    };

    bool ReadPicture(const std::string& path, Picture& picture)
    {
        png_image png = {};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&png, path.c_str()))
            return false;
        png.format = PNG_FORMAT_RGBA;
        picture.width = int(png.width);
        picture.height = int(png.height);
        picture.rgba.resize(PNG_IMAGE_SIZE(png));
        return png_image_finish_read(&png, nullptr, picture.rgba.data(), 0, nullptr) != 0;
    }

    const char* const kShow = R"(using VireoEngine;

public class TextShow : MonoBehaviour
{
    public UITypeface kitFont;
    public UITypeface atlasFont;
    public Font engineFont;
    UIWidgetPanel panel;
    UITextLabel plain, outlined, engine, clipped, symbols;
    int frame;

    UITextLabel Label(UIWidgetPanel owner, UITypeface font, string text, float x, float y, Color colour)
    {
        UITextLabel l = UIKitTools.CreateChild<UITextLabel>(owner.gameObject);
        l.Font = font;
        l.Text = text;
        l.Pivot = UIWidgetPivot.TopLeft;
        l.Color = colour;
        l.CachedTransform.localScale = new Vector3(font.FontSize, font.FontSize, 1f);
        l.CachedTransform.localPosition = new Vector3(x, y, 0f);
        return l;
    }

    void Start()
    {
        Camera camera = GetComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = Screen.height * 0.5f;
        panel = UIKitTools.CreateChild<UIWidgetPanel>(new GameObject("UI"));
        plain = Label(panel, kitFont, "HIWAV", -150f, 150f, Color.white);
        outlined = Label(panel, kitFont, "HHH", -150f, 50f, Color.white);
        outlined.Effect = UITextEffect.Outlined;
        outlined.EffectColour = Color.red;
        outlined.EffectOffset = new Vector2(2f, 2f);
        UITypeface face = new GameObject("Engine Face").AddComponent<UITypeface>();
        face.EngineFont = engineFont;
        face.EngineFontSize = 32;
        engine = Label(panel, face, "HHHH", -150f, -50f, Color.white);
        UIWidgetPanel cut = UIKitTools.CreateChild<UIWidgetPanel>(new GameObject("Cut UI"));
        cut.ClipMode = UIClipMode.Cut;
        cut.ClipRect = new Vector4(40f, -160f, 40f, 100f);
        clipped = Label(cut, kitFont, "HHHHHHHHHH", 0f, -150f, Color.white);
        symbols = Label(panel, atlasFont, "A:)B", 50f, 150f, Color.white);
        Debug.Log("text atlas face " + atlasFont.name + " atlas " + (atlasFont.SourceAtlas != null ? atlasFont.SourceAtlas.name : "none") +
                  " sprite " + (atlasFont.SpriteEntry != null ? atlasFont.SpriteEntry.EntryName : "none") + " inline " + atlasFont.InlineSprites.Count);
        Debug.Log("text font " + kitFont.name + " size " + kitFont.FontSize + " glyphs " + kitFont.GlyphTable.NumGlyphs +
                  " texture " + kitFont.TextureWidth + "x" + kitFont.TextureHeight + " kerning AV " + kitFont.GlyphTable.FindGlyph('V').KerningAfter('A'));
    }

    void LogQuads(string what, UITextLabel label)
    {
        UIFastList<Vector3> v = label.Geometry.panelVertices;
        for (int i = 0; i + 3 < v.Count; i += 4)
            Debug.Log("quad " + what + " " + Mathf.RoundToInt(Screen.width * 0.5f + v[i + 3].x) + " " + Mathf.RoundToInt(Screen.height * 0.5f - v[i + 3].y) +
                      " " + Mathf.RoundToInt(Screen.width * 0.5f + v[i + 1].x) + " " + Mathf.RoundToInt(Screen.height * 0.5f - v[i + 1].y));
    }

    void Update()
    {
        ++frame;
        if (frame == 4)
        {
            LogQuads("plain", plain);
            Debug.Log("text symbols vertices " + symbols.Geometry.vertices.Count);
            Debug.Log("text outlined vertices " + outlined.Geometry.vertices.Count + " engine vertices " + engine.Geometry.vertices.Count +
                      " clipped shader " + (clipped.Panel != null && clipped.Panel.Batches.Count > 0 ? clipped.Panel.Batches[0].GetComponent<MeshRenderer>().sharedMaterial.shader.name : "none"));
            Application.CaptureScreenshot("text.png");
        }
        if (frame == 8)
            Application.Quit();
    }
}
)";

    const char* const kButtons = R"(using VireoEngine;

public class ButtonLog : MonoBehaviour
{
    void OnUIPress(bool down) { Debug.Log("ui " + name + " press " + down + " frame " + Time.frameCount); }
    void OnUIClick() { Debug.Log("ui " + name + " click frame " + Time.frameCount + " scale " + Time.timeScale); }
    void OnUISelect(bool on) { Debug.Log("ui " + name + " select " + on); }
}

// The kit's own reports, apart from the raw events: the relay's click, the tick box's changes
// and the tint the button's label shows at the end of each frame.
public class KitLog : MonoBehaviour
{
    public UIWidget face;

    void LateUpdate()
    {
        Color c = face.Color;
        Debug.Log("kit tint frame " + Time.frameCount + " " + Mathf.RoundToInt(c.r * 100f) + " " + Mathf.RoundToInt(c.g * 100f) + " " + Mathf.RoundToInt(c.b * 100f));
    }
}

public class ButtonScene : MonoBehaviour
{
    public UITypeface kitFont;

    void Start()
    {
        Camera camera = GetComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = Screen.height * 0.5f;
        gameObject.AddComponent<UICamera>();
        UIWidgetPanel panel = UIKitTools.CreateChild<UIWidgetPanel>(new GameObject("UI"));
        GameObject button = UIKitTools.CreateChild(panel.gameObject);
        button.name = "Button";
        UITextLabel label = UIKitTools.CreateWidget<UITextLabel>(button);
        label.Font = kitFont;
        label.Text = "OK";
        label.CachedTransform.localScale = new Vector3(200f, 200f, 1f);
        button.AddComponent<ButtonLog>();
        // The tint changes at once, so each frame's colour is exact whatever the frames' real time.
        UIStateButton tint = button.AddComponent<UIStateButton>();
        tint.tweenTarget = label.gameObject;
        tint.fadeTime = 0f;
        UITickBox tick = button.AddComponent<UITickBox>();
        tick.startsTicked = false;
        tick.stateChanged = delegate(bool on) { Debug.Log("kit ticked " + on + " frame " + Time.frameCount + " scale " + Time.timeScale); };
        UIEventRelay.Get(button).Clicked = delegate(GameObject go) { Debug.Log("kit relay clicked " + go.name + " frame " + Time.frameCount); };
        button.AddComponent<KitLog>().face = label;
        BoxCollider box = UIKitTools.FitWidgetCollider(button);
        Debug.Log("ui collider " + Mathf.RoundToInt(box.size.x) + "x" + Mathf.RoundToInt(box.size.y) + " camera " + UICamera.CameraForLayer(0).name);
    }
}
)";

    // The real player has no scripted touches: this script hands the button the press message
    // the UI camera sends, and photographs the tint it gets.
    const char* const kButtonShot = R"(using VireoEngine;

public class ButtonShot : MonoBehaviour
{
    int frame;

    void Update()
    {
        ++frame;
        if (frame == 3)
            GameObject.Find("Button").SendMessage("OnUIPress", true, SendMessageOptions.RequireReceiver);
        if (frame == 5)
            Application.CaptureScreenshot("pressed.png");
        if (frame == 8)
            Application.Quit();
    }
}
)";

    std::string Find(const std::string& folder, const std::string& name)
    {
        std::error_code error;
        for (fs::recursive_directory_iterator i(folder, error), end; i != end; i.increment(error))
            if (i->path().filename() == name)
                return i->path().string();
        return std::string();
    }

    const char* const kFont = R"font({"font": "builtin", "size": 32, "characters": "\u00e9\u00fc\u00df", "textureWidth": 256,
  "shader": "Shaders/WidgetTexture.shader", "atlas": {"inline": {":)": "O"}}})font";

    class WidgetTextRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const std::string shader = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Widgets/WidgetTexture.shader");
            const std::string clip = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Widgets/WidgetTextureClipToBox.shader");
            const std::string project = s_Folder->Path() + "/WidgetText";
            vireo_test::WriteProjectFiles(project, {
                {"project.json", R"({"name": "WidgetText", "levels": ["Scenes/Text.scene"], "libraries": ["VireoWidgets.dll"]})"},
                {"Scenes/Text.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Transform", "m_LocalPosition": [0, 0, -10]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0, 1], "near clip plane": 0.1, "far clip plane": 100},
    {"script": "TextShow", "atlasFont": {"asset": "Fonts/Kit.bmfont#atlas-face"}, "kitFont": {"asset": "Fonts/Kit.bmfont"}, "engineFont": {"builtin": "Arial"}}]}
]})"},
                {"Fonts/Kit.bmfont", kFont},
                {"Shaders/WidgetTexture.shader", shader},
                {"Shaders/WidgetTextureClipToBox.shader", clip},
                {"Scripts/TextShow.cs", kShow},
            });
            const std::string buttons = s_Folder->Path() + "/WidgetButtons";
            vireo_test::WriteProjectFiles(buttons, {
                {"project.json", R"({"name": "WidgetButtons", "levels": ["Scenes/Buttons.scene"], "libraries": ["VireoWidgets.dll"]})"},
                {"Scenes/Buttons.scene", R"({"objects": [
  {"name": "UI Camera", "components": [{"class": "Transform", "m_LocalPosition": [0, 0, -10]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0, 1], "near clip plane": 0.1, "far clip plane": 100},
    {"script": "ButtonScene", "kitFont": {"asset": "Fonts/Kit.bmfont"}}]}
]})"},
                {"Fonts/Kit.bmfont", kFont},
                {"Shaders/WidgetTexture.shader", shader},
                {"Scripts/Buttons.cs", kButtons},
            });
            const std::string shot = s_Folder->Path() + "/WidgetButtonShot";
            vireo_test::WriteProjectFiles(shot, {
                {"project.json", R"({"name": "WidgetButtonShot", "levels": ["Scenes/Buttons.scene"], "libraries": ["VireoWidgets.dll"]})"},
                {"Scenes/Buttons.scene", R"({"objects": [
  {"name": "UI Camera", "components": [{"class": "Transform", "m_LocalPosition": [0, 0, -10]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0, 1], "near clip plane": 0.1, "far clip plane": 100},
    {"script": "ButtonScene", "kitFont": {"asset": "Fonts/Kit.bmfont"}}, {"script": "ButtonShot"}]}
]})"},
                {"Fonts/Kit.bmfont", kFont},
                {"Shaders/WidgetTexture.shader", shader},
                {"Scripts/Buttons.cs", kButtons},
                {"Scripts/ButtonShot.cs", kButtonShot},
            });
            const fs::path bundle = fs::path(s_Folder->Path()) / "bundle";
            fs::create_directories(bundle);
            s_Program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, bundle.string());
            s_BuilderStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, bundle.string(),
                                                             s_Folder->Path() + "/builder.txt", s_BuilderLog);
            s_Buttons = fs::path(s_Folder->Path()) / "buttons";
            fs::create_directories(s_Buttons);
            s_ButtonsStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, buttons, s_Buttons.string(),
                                                             s_Folder->Path() + "/buttons-builder.txt", s_ButtonsLog);
            s_Shot = fs::path(s_Folder->Path()) / "shot";
            fs::create_directories(s_Shot);
            s_ShotProgram = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, s_Shot.string());
            s_ShotStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, shot, s_Shot.string(),
                                                          s_Folder->Path() + "/shot-builder.txt", s_ShotLog);
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        static std::string Home(const std::string& name)
        {
            const std::string home = s_Folder->Path() + "/" + name;
            fs::create_directories(home);
            return home;
        }

        static ScopedTestFolder* s_Folder;
        static std::string s_Program, s_BuilderLog, s_ButtonsLog, s_ShotProgram, s_ShotLog;
        static fs::path s_Buttons, s_Shot;
        static int s_BuilderStatus, s_ButtonsStatus, s_ShotStatus;
    };

    ScopedTestFolder* WidgetTextRun::s_Folder = nullptr;
    std::string WidgetTextRun::s_Program, WidgetTextRun::s_BuilderLog, WidgetTextRun::s_ButtonsLog, WidgetTextRun::s_ShotProgram,
        WidgetTextRun::s_ShotLog;
    fs::path WidgetTextRun::s_Buttons, WidgetTextRun::s_Shot;
    int WidgetTextRun::s_BuilderStatus = -1, WidgetTextRun::s_ButtonsStatus = -1, WidgetTextRun::s_ShotStatus = -1;

    struct Quad
    {
        int x0, y0, x1, y1;
    };

    TEST_F(WidgetTextRun, LabelsInTheAuthoredFontDrawTheirGlyphsWhereTheLayoutPutsThem)
    {
        ASSERT_EQ(0, s_BuilderStatus) << s_BuilderLog;
        const std::string home = Home("headless");
        const std::string out = s_Folder->Path() + "/headless-out.txt";
        const int status = RunProgram({s_Program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                                    {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                                    {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}},
                                      out);
        const std::string output = ReadFile(out);
        ASSERT_EQ(0, status) << output;
        EXPECT_EQ(std::string::npos, output.find("OpenGLES error")) << output;

        // Printable ASCII and three Latin-1 letters at 32 pixels, with the font's kerning.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(output, m, std::regex(R"(text font Kit size 32 glyphs (\d+) texture 256x(\d+) kerning AV (-?\d+))"))) << output;
        EXPECT_EQ("98", m[1].str());
        EXPECT_LT(std::stoi(m[3].str()), 0) << "A and V are kerned closer";

        // Five quads for "HIWAV"; three glyphs outlined are 60 vertices; the engine font's four.
        std::vector<Quad> quads;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
        {
            Quad q;
            if (std::sscanf(line.c_str(), "quad plain %d %d %d %d", &q.x0, &q.y0, &q.x1, &q.y1) == 4)
                quads.push_back(q);
        }
        ASSERT_EQ(5u, quads.size()) << output;
        // The atlas-based typeface draws A, the inline sprite for ":)" and B: three quads.
        EXPECT_NE(std::string::npos, output.find("text atlas face Kit Atlas Face atlas Kit Atlas sprite Glyphs inline 1")) << output;
        EXPECT_NE(std::string::npos, output.find("text symbols vertices 12")) << output;
        EXPECT_NE(std::string::npos, output.find("text outlined vertices 60 engine vertices 16 clipped shader Widgets/Texture Clip To Box")) << output;

        Picture p;
        ASSERT_TRUE(ReadPicture(Find(home, "text.png"), p)) << output;
        // Each glyph's pixels lie inside its quad, and the quad holds lit pixels.
        for (const Quad& q : quads)
        {
            int lit = 0;
            for (int y = q.y0; y < q.y1; ++y)
                for (int x = q.x0; x < q.x1; ++x)
                    lit += p.Lit(x, y) ? 1 : 0;
            EXPECT_GT(lit, (q.x1 - q.x0) * (q.y1 - q.y0) / 8) << "glyph at " << q.x0 << ", " << q.y0;
        }
        // Nothing lit on the plain line outside the quads.
        const int top = quads[0].y0 - 4, bottom = quads[0].y1 + 4;
        for (int y = top; y < bottom; ++y)
            for (int x = quads[0].x0 - 10; x < quads.back().x1 + 10; ++x)
            {
                bool inside = false;
                for (const Quad& q : quads)
                    inside = inside || (x >= q.x0 - 1 && x <= q.x1 && y >= q.y0 - 1 && y <= q.y1);
                if (!inside)
                    EXPECT_FALSE(p.Lit(x, y)) << "stray pixel at " << x << ", " << y;
            }

        const int cx = p.width / 2, cy = p.height / 2;
        // The outline's red copies lie under the white text: red pixels around the first H.
        int red = 0, white = 0;
        for (int y = cy - 50; y < cy - 50 + 40; ++y)
            for (int x = cx - 150 - 3; x < cx - 150 + 40; ++x)
            {
                const unsigned char* px = p.At(x, y);
                red += px[0] > 200 && px[1] < 60 ? 1 : 0;
                white += px[0] > 200 && px[1] > 200 && px[2] > 200 ? 1 : 0;
            }
        EXPECT_GT(red, 20);
        EXPECT_GT(white, 20) << "the clear glyphs are drawn over their copies";

        // The engine-font label shows.
        int engineLit = 0;
        for (int y = cy + 50; y < cy + 50 + 32; ++y)
            for (int x = cx - 150; x < cx; ++x)
                engineLit += p.Lit(x, y) ? 1 : 0;
        EXPECT_GT(engineLit, 50);

        // The cut panel shows its label only inside x 20..60 of the clip box.
        int inBox = 0, outside = 0;
        for (int y = cy + 150; y < cy + 150 + 32; ++y)
        {
            for (int x = cx + 22; x < cx + 58; ++x)
                inBox += p.Lit(x, y) ? 1 : 0;
            for (int x = cx + 62; x < cx + 200; ++x)
                outside += p.Lit(x, y) ? 1 : 0;
            for (int x = cx; x < cx + 18; ++x)
                outside += p.Lit(x, y) ? 1 : 0;
        }
        EXPECT_GT(inBox, 20);
        EXPECT_EQ(0, outside);
    }

    // The button is 'OK' at 200 pixels per font unit in the middle of the screen; the shell's
    // view is 320 x 480 points, so its middle is the point (160, 240). A touch given before
    // frame F is seen by the scripts of the frame that counts F + 1.
    TEST_F(WidgetTextRun, ScriptedTouchesTapAButtonThroughItsFittedColliderAlsoAtTimeScaleZero)
    {
        ASSERT_EQ(0, s_ButtonsStatus) << s_ButtonsLog;
        const std::string home = Home("touches");
        const std::string out = s_Folder->Path() + "/touches-out.txt";
        const int status = RunProgram({VIREO_HEADLESS_PLAYER, "run", s_Buttons.string(), "--frames", "16", "--tap-at", "4", "160", "240",
                                       "--time-scale-zero-at", "7", "--tap-again-at", "10"},
                                      {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                       {"XDG_CACHE_HOME", home.c_str()}},
                                      out);
        const std::string output = ReadFile(out);
        ASSERT_EQ(0, status) << output;
        EXPECT_NE(std::string::npos, output.find("ui collider")) << output;
        EXPECT_NE(std::string::npos, output.find("camera UI Camera")) << output;
        std::vector<std::string> events;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
        {
            const size_t at = line.find("ui Button ");
            if (at != std::string::npos)
                events.push_back(line.substr(at + 10));
        }
        ASSERT_EQ(7u, events.size()) << output;
        EXPECT_EQ("press True frame 5", events[0]);
        EXPECT_EQ("press False frame 6", events[1]);
        EXPECT_EQ("select True", events[2]);
        EXPECT_EQ("click frame 6 scale 1", events[3]);
        EXPECT_EQ("press True frame 11", events[4]);
        EXPECT_EQ("press False frame 12", events[5]);
        EXPECT_EQ("click frame 12 scale 0", events[6]);

        // The state button's label shows the pressed grey while the finger is down and its own
        // white again after the release; the relay clicks and the tick box toggles, at time
        // scale 0 as well.
        std::map<int, std::string> tints;
        std::vector<std::string> kit;
        std::istringstream again(output);
        for (std::string line; std::getline(again, line);)
        {
            int frame = 0, r = 0, g = 0, b = 0;
            const size_t at = line.find("kit ");
            if (at == std::string::npos)
                continue;
            if (std::sscanf(line.c_str() + at, "kit tint frame %d %d %d %d", &frame, &r, &g, &b) == 4)
                tints[frame] = std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
            else
                kit.push_back(line.substr(at + 4));
        }
        EXPECT_EQ("100 100 100", tints[4]) << output;
        EXPECT_EQ("50 50 50", tints[5]) << output;
        EXPECT_EQ("100 100 100", tints[6]) << output;
        EXPECT_EQ("50 50 50", tints[11]) << output;
        EXPECT_EQ("100 100 100", tints[12]) << output;
        const std::vector<std::string> expected = {"ticked False frame 1 scale 1", "ticked True frame 6 scale 1", "relay clicked Button frame 6",
                                                   "ticked False frame 12 scale 0", "relay clicked Button frame 12"};
        EXPECT_EQ(expected, kit) << output;
    }
}

namespace
{
    // The 'OK' label sits in the middle of the screen. Pressed, the state button tints it the
    // engine's grey: its glyphs show grey and none of their pixels is white any more, while the
    // same label unpressed in the text run above draws white.
    TEST_F(WidgetTextRun, APressedStateButtonShowsItsTintOnScreen)
    {
        ASSERT_EQ(0, s_ShotStatus) << s_ShotLog;
        const std::string home = Home("shot");
        const std::string out = s_Folder->Path() + "/shot-out.txt";
        const int status = RunProgram({s_ShotProgram}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                                        {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                                        {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}},
                                      out);
        const std::string output = ReadFile(out);
        ASSERT_EQ(0, status) << output;
        Picture p;
        ASSERT_TRUE(ReadPicture(Find(home, "pressed.png"), p)) << output;
        int grey = 0, white = 0;
        for (int y = p.height / 2 - 60; y < p.height / 2 + 60; ++y)
            for (int x = p.width / 2 - 120; x < p.width / 2 + 120; ++x)
            {
                const unsigned char* px = p.At(x, y);
                const bool neutral = std::abs(int(px[0]) - int(px[1])) <= 3 && std::abs(int(px[1]) - int(px[2])) <= 3;
                grey += neutral && px[0] >= 120 && px[0] <= 136 ? 1 : 0;
                white += px[0] > 160 || px[1] > 160 || px[2] > 160 ? 1 : 0;
            }
        EXPECT_GT(grey, 100) << output;
        EXPECT_EQ(0, white) << output;
    }
}

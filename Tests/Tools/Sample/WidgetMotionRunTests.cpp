// The widget kit's animation played by the real player, headless: a kit project built by the
// data builder draws a background stretched to the screen and a sprite flipbook of three
// frames, screenshots each frame the flipbook shows, then pauses the game (time scale 0) and
// slides two sprites, one on real time and one on game time, logging where they are each
// frame with the real time since they started; last the debug overlay draws its lines.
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
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    // A decoded image: four bytes per pixel in red, green, blue, alpha order, with no padding
    // between rows. At checks no bounds, so a caller must know that x and y lie inside width and
    // height before it reads.
    struct Picture
    {
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;

        // Rows counted from the top of the image.
        const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    };

    // Returns false when the file can't be opened or decoded, which covers the empty path Find
    // gives for a missing screenshot. After a false return the size may already be set, so the
    // picture must not be used.
    bool ReadPicture(const std::string& path, Picture& picture)
    {
        png_image png = {};
        // libpng's simplified reader wants the struct zeroed and its version set before the first
        // call, otherwise it refuses to start.
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&png, path.c_str()))
            return false;
        // The format is chosen between the two read calls: it makes libpng convert whatever the
        // file stores to 8-bit RGBA. PNG_IMAGE_SIZE depends on it, so it must be set before the
        // buffer is sized.
        png.format = PNG_FORMAT_RGBA;
        picture.width = int(png.width);
        picture.height = int(png.height);
        picture.rgba.resize(PNG_IMAGE_SIZE(png));
        // A row stride of 0 means tightly packed rows, top row first, which is the layout At
        // counts on. No background colour is needed because alpha is kept.
        return png_image_finish_read(&png, nullptr, picture.rgba.data(), 0, nullptr) != 0;
    }

    struct Colour
    {
        unsigned char r, g, b;
    };

    // A white square and three flipbook frames of rising red on transparent black.
    std::string AtlasPng()
    {
        const int side = 128;
        // Zero bytes make each texel that no fill touches transparent black.
        std::vector<unsigned char> pixels(size_t(side) * side * 4, 0);
        // Paints an opaque rectangle with its top left corner at x0, y0. It doesn't clip, so the
        // rectangle has to fit inside the 128 by 128 image.
        auto fill = [&](int x0, int y0, int w, int h, Colour c) {
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                {
                    unsigned char* p = &pixels[(size_t(y) * side + size_t(x)) * 4];
                    p[0] = c.r;
                    p[1] = c.g;
                    p[2] = c.b;
                    p[3] = 255;
                }
        };
        fill(0, 0, 32, 32, {255, 255, 255});
        // Frame i starts at x = 32 * i, y = 64 with red 64 + 64 * i, so the reds are 64, 128 and
        // 192. The rectangles have to agree with Walk 1 to Walk 3 in kAtlasPrefab, and the reds
        // with frameColour in ExpectMotion.
        for (int i = 0; i < 3; ++i)
            fill(32 * i, 64, 32, 32, {static_cast<unsigned char>(64 + 64 * i), 0, 0});
        return vireo_test::EncodePNG(side, side, pixels);
    }

    // Listed out of name order: the flipbook plays its frames by name.
    const char* const kAtlasPrefab = R"({"objects": [
  {"name": "Motion Atlas", "components": [{"script": "UISpriteAtlas", "atlasMaterial": {"asset": "Materials/Atlas.mat"},
   "sprites": [
     {"EntryName": "White", "OuterRect": [0, 0, 32, 32], "InnerRect": [0, 0, 32, 32]},
     {"EntryName": "Walk 3", "OuterRect": [64, 64, 32, 32], "InnerRect": [64, 64, 32, 32]},
     {"EntryName": "Walk 1", "OuterRect": [0, 64, 32, 32], "InnerRect": [0, 64, 32, 32]},
     {"EntryName": "Walk 2", "OuterRect": [32, 64, 32, 32], "InnerRect": [32, 64, 32, 32]}
   ]}]}
]})";

    // Joins the shader to the atlas texture. Both asset paths must match keys of the map in
    // Project. A scale of 1 and an offset of 0 leave the texture coordinates unshifted, so the
    // sprite rectangles address the image directly.
    const char* const kAtlasMaterial = R"({
  "m_Shader": {"asset": "Shaders/WidgetTexture.shader"},
  "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": {"asset": "Textures/Atlas.png"}, "m_Scale": [1, 1], "m_Offset": [0, 0]}}}
})";

    // Screen pixels as units: the camera's orthographic size is half the screen height.
    const char* const kMotion = R"(using VireoEngine;

public class KitMotion : MonoBehaviour
{
    public UISpriteAtlas atlas;
    UIWidgetPanel panel;
    UISpriteWidget flip, background;
    UISpriteFlipbook book;
    UIPositionTween realSlide, gameSlide;
    string shown;
    int frame, shots, pausedAt;
    float pauseTime;

    UISpriteWidget Sprite(string sprite, float x, float y, float side, Color colour, int depth)
    {
        UISpriteWidget s = UIKitTools.CreateChild<UISpriteWidget>(panel.gameObject);
        s.CachedTransform.localScale = new Vector3(side, side, 1f);
        s.CachedTransform.localPosition = new Vector3(x, y, 0f);
        s.SourceAtlas = atlas;
        s.SpriteName = sprite;
        s.Color = colour;
        s.Depth = depth;
        return s;
    }

    void Start()
    {
        Camera camera = GetComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = Screen.height * 0.5f;
        panel = UIKitTools.CreateChild<UIWidgetPanel>(new GameObject("UI"));
        background = Sprite("White", 0f, 0f, 8f, new Color(0f, 0f, 0.5f, 1f), -10);
        UIScreenStretch stretch = background.gameObject.AddComponent<UIScreenStretch>();
        stretch.uiCamera = camera;
        stretch.stretchMode = UIStretchMode.WidthAndHeight;
        flip = Sprite("Walk 1", -100f, 50f, 32f, Color.white, 1);
        shown = flip.SpriteName;
    }

    void Update()
    {
        ++frame;
        // The screen turns to landscape during the first frames.
        GetComponent<Camera>().orthographicSize = Screen.height * 0.5f;
        bool settled = frame >= 5 && background.CachedTransform.localScale.x == Screen.width && background.CachedTransform.localScale.y == Screen.height;
        if ((shots == 0 && settled) || (shots > 0 && shots < 3 && flip.SpriteName != shown))
        {
            shown = flip.SpriteName;
            ++shots;
            Application.CaptureScreenshot("flip-" + shots + ".png");
            Debug.Log("motion shot " + shots + " shows " + shown + " at frame " + frame + " stretched to " +
                      background.CachedTransform.localScale.x + "x" + background.CachedTransform.localScale.y +
                      " screen " + Screen.width + "x" + Screen.height);
        }
        // The flipbook starts after the first shot, so that shot shows its first frame.
        if (shots == 1 && book == null)
        {
            book = flip.gameObject.AddComponent<UISpriteFlipbook>();
            book.framePrefix = "Walk";
            book.FrameRate = 4;
        }
        if (shots == 3 && pausedAt == 0)
        {
            pausedAt = frame;
            Time.timeScale = 0f;
            Debug.Log("motion paused at frame " + frame + " flipbook at " + flip.SpriteName);
        }
        // The pausing frame's game step was already taken: the slides start once the game stands.
        else if (pausedAt > 0 && frame == pausedAt + 2)
        {
            pauseTime = Time.realtimeSinceStartup;
            UISpriteWidget a = Sprite("White", 0f, -60f, 16f, Color.green, 2);
            UISpriteWidget b = Sprite("White", 0f, -100f, 16f, Color.yellow, 2);
            realSlide = UIPositionTween.Run(a.gameObject, 0.5f, new Vector3(100f, -60f, 0f));
            gameSlide = UIPositionTween.Run(b.gameObject, 0.5f, new Vector3(100f, -100f, 0f));
            gameSlide.useRealTime = false;
            Debug.Log("motion slides start at frame " + frame);
        }
    }

    // After every script's update, so the slides have taken this frame's step.
    void LateUpdate()
    {
        if (pausedAt > 0 && frame > pausedAt + 2)
        {
            float since = Time.realtimeSinceStartup - pauseTime;
            Debug.Log("motion frame " + frame + " after " + since.ToString("F4") + " real " +
                      realSlide.transform.localPosition.x.ToString("F3") + " game " + gameSlide.transform.localPosition.x.ToString("F3") +
                      " flipbook " + flip.SpriteName);
            // The debug overlay's lines, drawn by its GUI pass over the interface.
            if (frame == pausedAt + 3)
                for (int i = 1; i <= 30; ++i)
                    UIDebugOverlay.AddLine("overlay line " + i);
            if (frame == pausedAt + 6)
            {
                Application.CaptureScreenshot("overlay.png");
                Debug.Log("motion overlay shot at frame " + frame);
            }
            if (since > 1f && frame > pausedAt + 14)
                Application.Quit();
        }
    }
}
)";

    // Maps each project file's relative path to its contents. The files refer to one another by
    // these paths: the level names the scene, the scene the script and the prefab, the prefab the
    // material, and the material the shader and the texture. Renaming a key means changing its
    // references too.
    std::map<std::string, std::string> Project()
    {
        // Landscape right is the one orientation allowed, which is why the tests expect the longer
        // side as the width. The shader is read from the source tree when the test runs, so the
        // run uses its current text. Point filtering and no mipmaps keep neighbouring atlas
        // colours from blending into a frame.
        return {
            {"project.json", R"({"name": "WidgetMotion", "levels": ["Scenes/Motion.scene"], "libraries": ["VireoWidgets.dll"],
  "settings": {"PlayerSettings": {"defaultScreenOrientation": 2, "allowedAutorotateToPortrait": false,
    "allowedAutorotateToPortraitUpsideDown": false, "allowedAutorotateToLandscapeRight": true, "allowedAutorotateToLandscapeLeft": false}}})"},
            {"Scenes/Motion.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Transform", "m_LocalPosition": [0, 0, -10]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0, 1], "near clip plane": 0.1, "far clip plane": 100},
    {"script": "KitMotion", "atlas": {"asset": "Prefabs/Atlas.prefab"}}]}
]})"},
            {"Prefabs/Atlas.prefab", kAtlasPrefab},
            {"Materials/Atlas.mat", kAtlasMaterial},
            {"Textures/Atlas.png", AtlasPng()},
            {"Textures/Atlas.png.import", R"({"format": "RGBA32", "mipmaps": false, "wrap": "Clamp", "filter": "Point"})"},
            {"Shaders/WidgetTexture.shader", ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Widgets/WidgetTexture.shader")},
            {"Scripts/KitMotion.cs", kMotion},
        };
    }

    // Searches the whole tree by file name alone, so the test needn't know where under its home
    // the player puts screenshots. The first match wins. A missing folder or a failed step ends
    // the loop through the error code instead of throwing, and the result is then empty.
    std::string Find(const std::string& folder, const std::string& name)
    {
        std::error_code error;
        for (fs::recursive_directory_iterator i(folder, error), end; i != end; i.increment(error))
            if (i->path().filename() == name)
                return i->path().string();
        return std::string();
    }

    // Compares red, green and blue one by one and ignores alpha. The bytes are promoted to int
    // before subtracting, so a negative difference is handled properly. With tolerance 12, a red
    // of 128 accepts 116 to 140, well clear of the neighbouring frames at 64 and 192.
    bool Near(const unsigned char* px, Colour c, int tolerance = 2)
    {
        return std::abs(px[0] - c.r) <= tolerance && std::abs(px[1] - c.g) <= tolerance && std::abs(px[2] - c.b) <= tolerance;
    }

    // The kit project built once; each test plays it in its own home folder.
    class WidgetMotionRun : public ::testing::Test
    {
    protected:
        // Runs once before the first test. It only records the builder's status and log; each test
        // asserts the status itself, so a failed build is reported with its log in every test. The
        // player program and the built data go into the same bundle folder.
        static void SetUpTestSuite()
        {
            // Held by pointer so that the folder lives exactly as long as the suite:
            // TearDownTestSuite deletes it after the last test, while the tests in between still
            // read from it.
            s_Folder = new ScopedTestFolder();
            const std::string project = s_Folder->Path() + "/WidgetMotion";
            vireo_test::WriteProjectFiles(project, Project());
            const fs::path bundle = fs::path(s_Folder->Path()) / "bundle";
            fs::create_directories(bundle);
            s_Program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, bundle.string());
            s_BuilderStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, bundle.string(),
                                                             s_Folder->Path() + "/builder.txt", s_BuilderLog);
        }

        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

    public:
        // Plays the level headless on the named simulated device; its home folder is returned.
        static std::string Play(const char* device, std::string& home, int& status)
        {
            // The device name keeps the runs apart: each device has its own home folder and its
            // own output file inside the shared test folder.
            home = s_Folder->Path() + "/" + device;
            // A repeated run finds only its own screenshots.
            std::error_code error;
            fs::remove_all(home, error);
            fs::create_directories(home);
            const std::string out = s_Folder->Path() + "/" + device + "-out.txt";
            // HOME and the XDG folders all point into the test's own home, so ExpectMotion can
            // look for the screenshots there, and the user's real settings stay out of the run.
            status = RunProgram({s_Program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                              {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                              {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr},
                                              {"VIREO_DEVICE", device}},
                                out);
            return ReadFile(out);
        }

    protected:
        static ScopedTestFolder* s_Folder;
        static std::string s_Program, s_BuilderLog;
        static int s_BuilderStatus;
    };

    ScopedTestFolder* WidgetMotionRun::s_Folder = nullptr;
    std::string WidgetMotionRun::s_Program, WidgetMotionRun::s_BuilderLog;
    // Starts at -1, so the tests' check for 0 can't pass unless the builder has run and reported
    // success.
    int WidgetMotionRun::s_BuilderStatus = -1;

    // Plays the level on one device and checks the log and screenshots that KitMotion leaves
    // behind. The log patterns here repeat the wording of its Debug.Log calls, so both must change
    // together. It returns void because the ASSERT macros leave the function with a bare return.
    void ExpectMotion(const char* device, int width, int height)
    {
        std::string home;
        int status = -1;
        const std::string output = WidgetMotionRun::Play(device, home, status);
        ASSERT_EQ(0, status) << output;
        EXPECT_EQ(std::string::npos, output.find("OpenGLES error")) << output;

        // The flipbook's three frames in turn, each in the screenshot of the frame it appeared,
        // over a background stretched to the whole screen.
        const char* const names[3] = {"Walk 1", "Walk 2", "Walk 3"};
        // The script tints the background with blue 0.5, which is 127.5 out of 255. Near's default
        // tolerance of 2 accepts 126 to 130.
        const Colour background = {0, 0, 128};
        int lastFrame = 0;
        for (int shot = 1; shot <= 3; ++shot)
        {
            std::smatch m;
            // Group 1 is the sprite name, group 2 the frame, groups 3 and 4 the background's
            // scale, and groups 5 and 6 the screen size. The scale is compared as text, so a
            // fractional stretch such as 479.5 would fail.
            const std::regex line("motion shot " + std::to_string(shot) + " shows ([^\\n]+) at frame (\\d+) stretched to (\\d+)x(\\d+) screen (\\d+)x(\\d+)");
            ASSERT_TRUE(std::regex_search(output, m, line)) << output;
            EXPECT_EQ(names[shot - 1], m[1].str());
            // Each shot must come from a later frame than the one before it, so two flipbook
            // frames can't be claimed for the same moment.
            EXPECT_GT(std::stoi(m[2].str()), lastFrame);
            lastFrame = std::stoi(m[2].str());
            EXPECT_EQ(std::to_string(width), m[3].str());
            EXPECT_EQ(std::to_string(height), m[4].str());
            EXPECT_EQ(std::to_string(width), m[5].str());
            EXPECT_EQ(std::to_string(height), m[6].str());

            Picture p;
            const std::string path = Find(home, "flip-" + std::to_string(shot) + ".png");
            ASSERT_TRUE(ReadPicture(path, p)) << "shot " << shot << " at " << path;
            // The size has to be settled before any pixel is read, because the sample points below
            // are computed from it and At doesn't check them.
            ASSERT_EQ(width, p.width);
            ASSERT_EQ(height, p.height);
            // The camera looks at the origin and one unit is one pixel, so the origin falls on the
            // image's centre. The flipbook sprite at (-100, 50) is therefore read at cx - 100, cy
            // - 50: units count up, image rows count down. On a 480 by 320 screen that is pixel
            // (140, 110).
            const int cx = p.width / 2, cy = p.height / 2;
            const Colour frameColour = {static_cast<unsigned char>(64 + 64 * (shot - 1)), 0, 0};
            // The frames' reds are 64 apart; the texture path darkens them by up to 9.
            EXPECT_TRUE(Near(p.At(cx - 100, cy - 50), frameColour, 12)) << "shot " << shot << ": " << int(p.At(cx - 100, cy - 50)[0]);
            // The four corners show that the stretch reaches the very edges, since the camera
            // clears to black and a gap would read as 0 instead of 128 in blue. The fifth point,
            // (390, 180) at 480 by 320, lies away from the flipbook sprite.
            const int corners[5][2] = {{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}, {cx + 150, cy + 20}};
            for (const auto& c : corners)
            {
                const unsigned char* px = p.At(c[0], c[1]);
                EXPECT_TRUE(Near(px, background)) << "shot " << shot << " background at " << c[0] << ", " << c[1] << ": "
                                                  << int(px[0]) << " " << int(px[1]) << " " << int(px[2]);
            }
        }

        // Paused: the real-time slide reaches its end after its half second, the game-time one
        // stays where it started, and so does the flipbook.
        std::smatch paused;
        ASSERT_TRUE(std::regex_search(output, paused, std::regex("motion paused at frame (\\d+) flipbook at ([^\\n]+)"))) << output;
        // The script starts the slides two frames after the pause, so a pause at frame 40 needs
        // slides at frame 42.
        EXPECT_NE(std::string::npos, output.find("motion slides start at frame " + std::to_string(std::stoi(paused[1].str()) + 2))) << output;
        // The sprite name at the moment of pausing; each later frame line must still show it.
        const std::string still = paused[2].str();
        std::istringstream lines(output);
        std::string text;
        int frames = 0;
        bool arrived = false;
        // Group 1 is the frame, 2 the real seconds since the slides began, 3 and 4 the x positions
        // of the two slides, and 5 the flipbook's sprite. Other log lines don't match and are
        // skipped.
        const std::regex step(R"(motion frame (\d+) after ([0-9.]+) real ([-0-9.]+) game ([-0-9.]+) flipbook ([^\n]+))");
        while (std::getline(lines, text))
        {
            std::smatch m;
            if (!std::regex_search(text, m, step))
                continue;
            ++frames;
            const double since = std::stod(m[2].str()), real = std::stod(m[3].str()), game = std::stod(m[4].str());
            // An exact comparison works here because the position is logged with three decimals: a
            // slide that hasn't moved prints 0.000.
            EXPECT_EQ(0.0, game) << text;
            EXPECT_EQ(still, m[5].str()) << text;
            // The slide runs from x = 0 to x = 100 in half a second. Arriving before 0.498 seconds
            // is too early, and being short of the end at 0.55 seconds or later is too late.
            // Between the two either state passes, which leaves room for frame timing. Once it has
            // arrived, no later line may show it short of 100 again.
            if (real >= 100.0)
            {
                EXPECT_GE(since, 0.5 - 0.002) << text;
                arrived = true;
            }
            else
            {
                EXPECT_LT(since, 0.5 + 0.05) << text;
                EXPECT_FALSE(arrived) << "it stays at its end: " << text;
            }
        }
        // The checks in the loop pass trivially if no line matches, so these two demand real
        // evidence. The script logs from the third frame after the pause and quits no earlier than
        // the fifteenth, so a full run gives at least 13 lines.
        EXPECT_GT(frames, 10) << output;
        EXPECT_TRUE(arrived) << output;

        // The overlay writes light text at the screen's left, where the interface has none.
        ASSERT_NE(std::string::npos, output.find("motion overlay shot at frame")) << output;
        Picture overlay;
        ASSERT_TRUE(ReadPicture(Find(home, "overlay.png"), overlay));
        // A pixel counts as light only when red, green and blue all exceed 150. The blue
        // background, the red flipbook frames and the green and yellow slides each have a weak
        // channel, so they aren't mistaken for text.
        int light = 0, lightRight = 0;
        for (int y = 0; y < overlay.height; ++y)
            for (int x = 0; x < overlay.width; ++x)
            {
                const unsigned char* px = overlay.At(x, y);
                // The conditional picks which counter to increment. On a 480 pixel wide screen, x
                // from 0 to 239 is left and x from 240 on is right.
                if (px[0] > 150 && px[1] > 150 && px[2] > 150)
                    ++(x < overlay.width / 2 ? light : lightRight);
            }
        EXPECT_GT(light, 100) << "the overlay's lines";
        EXPECT_EQ(0, lightRight) << "short lines stay at the left";
    }

    TEST_F(WidgetMotionRun, AtTheSmallScreenTheFlipbookPlaysAndARealTimeSlideRunsWhilePaused)
    {
        // Without a built bundle there is nothing to play, so the test stops here and shows the
        // builder's log.
        ASSERT_EQ(0, s_BuilderStatus) << s_BuilderLog;
        ExpectMotion("iPhone3GS", 480, 320);
    }

    TEST_F(WidgetMotionRun, AtTheTabletScreenTheBackgroundStretchesToIt)
    {
        ASSERT_EQ(0, s_BuilderStatus) << s_BuilderLog;
        // The sprite offsets stay the same in pixels on the larger screen, because the camera's
        // size follows the screen height. The flipbook is then read at (412, 334), and the
        // background has to grow to 1024 by 768.
        ExpectMotion("iPad2", 1024, 768);
    }
}

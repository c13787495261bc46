// The widget kit played by the real player, headless: a kit project built by the data builder
// loads the kit library, the kit's texture shader and an atlas prefab whose 256 x 256 texture
// this test draws. Its script builds a panel of sprites; the screenshot shows them at exact
// pixels: a whole sprite, a nine-slice that keeps its borders, a quarter-turn fill set in
// Update of the captured frame, and depth order, drawn as one batch for the one material; a
// second panel cuts a sprite to its clip box through the kit's clip variant shader, which no
// asset refers to and the kit finds by name.
#include <gtest/gtest.h>

#include <png.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    // An image of 8-bit red, green, blue and alpha, four bytes a pixel, with the rows packed
    // without padding. ReadPicture fills it. At relies on this layout and doesn't check its
    // arguments, so callers must stay inside width and height.
    struct Picture
    {
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;

        // Rows counted from the top of the image.
        const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    };

    // Decodes a PNG file to RGBA in two steps of libpng's simplified interface: the first reads
    // the header and gives the size, the second writes the pixels into a buffer of that size.
    // Returns false when either step fails, also for the empty path that Find gives for a missing
    // screenshot. The picture is then not usable, so callers assert on the result.
    bool ReadPicture(const std::string& path, Picture& picture)
    {
        // libpng needs the structure zeroed and its version set before the first call.
        png_image png = {};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&png, path.c_str()))
            return false;
        // Chosen before the buffer is sized, since PNG_IMAGE_SIZE depends on the format. It also
        // makes libpng convert files stored in another layout, such as RGB without alpha.
        png.format = PNG_FORMAT_RGBA;
        picture.width = int(png.width);
        picture.height = int(png.height);
        picture.rgba.resize(PNG_IMAGE_SIZE(png));
        // A row stride of 0 means tightly packed rows from the top, as At expects. No background
        // is needed because alpha is kept, and no colour map because the format has none.
        return png_image_finish_read(&png, nullptr, picture.rgba.data(), 0, nullptr) != 0;
    }

    // Alpha matters when the atlas is painted; the screenshot checks compare red, green and blue.
    struct Colour
    {
        unsigned char r, g, b, a;
    };

    // The test atlas: a white square, a frame with 16-pixel borders, a tile, a wide entry and
    // three flipbook frames on transparent black.
    std::string AtlasPng()
    {
        // The rectangles in kAtlasPrefab are pixels of this texture, and the log check expects
        // "256x256", so the three change together.
        const int side = 256;
        // Zero in all four bytes leaves every pixel that isn't filled below transparent black.
        std::vector<unsigned char> pixels(size_t(side) * side * 4, 0);
        // Paints a rectangle whose right and bottom edges are exclusive. It doesn't clip, so calls
        // must stay within 256 x 256; the ones below reach x = 192 and y = 96.
        auto fill = [&](int x0, int y0, int w, int h, Colour c) {
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                {
                    // Four bytes a pixel, row after row: (48, 16) starts at byte (16 * 256 + 48) *
                    // 4 = 16576.
                    unsigned char* p = &pixels[(size_t(y) * side + size_t(x)) * 4];
                    p[0] = c.r;
                    p[1] = c.g;
                    p[2] = c.b;
                    p[3] = c.a;
                }
        };
        // White takes on a sprite's tint unchanged, so the same entry serves for the red, green,
        // blue and yellow squares.
        fill(0, 0, 32, 32, {255, 255, 255, 255});
        fill(32, 0, 64, 64, {0, 0, 255, 255});
        // Must follow the blue fill, which it partly overwrites. It covers 48 to 79 across and 16
        // to 47 down, leaving 16 blue pixels on every side of the 64 x 64 entry.
        fill(48, 16, 32, 32, {0, 255, 0, 255});
        fill(96, 0, 32, 32, {255, 255, 0, 255});
        fill(128, 0, 64, 32, {255, 0, 255, 255});
        // The frames lie at x = 0, 32 and 64 with red values 64, 128 and 192. The cast is needed
        // because braces don't allow narrowing a computed int to a byte.
        for (int i = 0; i < 3; ++i)
            fill(32 * i, 64, 32, 32, {static_cast<unsigned char>(64 + 64 * i), 0, 0, 255});
        return vireo_test::EncodePNG(side, side, pixels);
    }

    // Rectangles are x, y, width and height in texture pixels and must match the fills in
    // AtlasPng. Where InnerRect equals OuterRect the entry has no border; for Frame the inner
    // rectangle starts 16 pixels in, at (48, 16) against (32, 0). The scripts pick sprites by
    // EntryName, so those names are part of the contract too.
    const char* const kAtlasPrefab = R"({"objects": [
  {"name": "Test Atlas", "components": [{"script": "UISpriteAtlas", "atlasMaterial": {"asset": "Materials/Atlas.mat"},
   "sprites": [
     {"EntryName": "White", "OuterRect": [0, 0, 32, 32], "InnerRect": [0, 0, 32, 32]},
     {"EntryName": "Frame", "OuterRect": [32, 0, 64, 64], "InnerRect": [48, 16, 32, 32]},
     {"EntryName": "Tile", "OuterRect": [96, 0, 32, 32], "InnerRect": [96, 0, 32, 32]},
     {"EntryName": "Wide", "OuterRect": [128, 0, 64, 32], "InnerRect": [128, 0, 64, 32]},
     {"EntryName": "Flip 1", "OuterRect": [0, 64, 32, 32], "InnerRect": [0, 64, 32, 32]},
     {"EntryName": "Flip 2", "OuterRect": [32, 64, 32, 32], "InnerRect": [32, 64, 32, 32]},
     {"EntryName": "Flip 3", "OuterRect": [64, 64, 32, 32], "InnerRect": [64, 64, 32, 32]}
   ]}]}
]})";

    // Both projects in these tests use this material, so each must supply the shader and the
    // texture at these paths. Scale 1 and offset 0 leave texture coordinates unchanged.
    const char* const kAtlasMaterial = R"({
  "m_Shader": {"asset": "Shaders/WidgetTexture.shader"},
  "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": {"asset": "Textures/Atlas.png"}, "m_Scale": [1, 1], "m_Offset": [0, 0]}}}
})";

    // Everything in screen pixels: the camera's orthographic size is half the screen height,
    // and sprites have their top-left corner at the given offset from the screen's centre.
    const char* const kShow = R"(using VireoEngine;

public class KitShow : MonoBehaviour
{
    public UISpriteAtlas atlas;
    UIWidgetPanel panel, clipped;
    UISpriteWidget fill;
    int frame;

    T Sprite<T>(string sprite, float x, float y, float w, float h, Color colour, int depth) where T : UISpriteWidget
    {
        return Sprite<T>(panel, sprite, x, y, w, h, colour, depth);
    }

    T Sprite<T>(UIWidgetPanel owner, string sprite, float x, float y, float w, float h, Color colour, int depth) where T : UISpriteWidget
    {
        T s = UIKitTools.CreateChild<T>(owner.gameObject);
        s.CachedTransform.localScale = new Vector3(w, h, 1f);
        s.Pivot = UIWidgetPivot.TopLeft;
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
        GameObject root = new GameObject("UI");
        panel = UIKitTools.CreateChild<UIWidgetPanel>(root);
        Sprite<UISpriteWidget>("White", -150f, 100f, 32f, 32f, Color.red, 0);
        UISpriteWidget slice = Sprite<UISpriteWidget>("Frame", -100f, 100f, 128f, 64f, Color.white, 0);
        slice.Kind = UISpriteKind.NineSlice;
        fill = Sprite<UIPartialSprite>("White", 50f, 100f, 64f, 64f, Color.white, 0);
        fill.Sweep = UIFillSweep.Corner90;
        Sprite<UISpriteWidget>("White", -150f, -20f, 40f, 40f, Color.green, 2);
        Sprite<UISpriteWidget>("White", -130f, -40f, 40f, 40f, Color.blue, 1);
        // A second panel cuts its 100 x 100 square to the 40 x 40 box centred on (70, -90).
        clipped = UIKitTools.CreateChild<UIWidgetPanel>(new GameObject("Clipped UI"));
        clipped.ClipMode = UIClipMode.Cut;
        clipped.ClipRect = new Vector4(70f, -90f, 40f, 40f);
        Sprite<UISpriteWidget>(clipped, "White", 20f, -40f, 100f, 100f, new Color(1f, 1f, 0f, 1f), 0);
        Debug.Log("kit atlas " + atlas.name + " shader " + atlas.AtlasMaterial.shader.name + " texture " + atlas.AtlasTexture.width + "x" + atlas.AtlasTexture.height);
    }

    void Update()
    {
        ++frame;
        if (frame == 4)
        {
            fill.FillRatio = 0.25f;
            Application.CaptureScreenshot("kit.png");
        }
        if (frame == 5)
        {
            int vertices = panel.Batches.Count > 0 ? panel.Batches[0].GetComponent<MeshFilter>().sharedMesh.vertexCount : 0;
            Debug.Log("kit batches " + panel.Batches.Count + " vertices " + vertices + " screen " + Screen.width + "x" + Screen.height);
            string cut = clipped.Batches.Count > 0 ? clipped.Batches[0].GetComponent<MeshRenderer>().sharedMaterial.shader.name : "no batch";
            Debug.Log("kit clipped panel draws with " + cut);
        }
        if (frame == 8)
            Application.Quit();
    }
}
)";

    // Gives the files of the kit project, keyed by their path inside it, for WriteProjectFiles.
    std::map<std::string, std::string> Project()
    {
        // Point filtering without mipmaps keeps texels unmixed, so the pixel beside a border has
        // one pure colour and a tolerance of 2 is enough. The camera clears to black, which the
        // checks outside the sprites rely on, and stands at z = -10 so that sprites at z = 0 lie
        // between its clip planes. The shaders are read from the source tree, so the test runs the
        // kit's real ones.
        return {
            {"project.json", R"({"name": "WidgetKit", "levels": ["Scenes/Kit.scene"], "libraries": ["VireoWidgets.dll"]})"},
            {"Scenes/Kit.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Transform", "m_LocalPosition": [0, 0, -10]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0, 1], "near clip plane": 0.1, "far clip plane": 100},
    {"script": "KitShow", "atlas": {"asset": "Prefabs/Atlas.prefab"}}]}
]})"},
            {"Prefabs/Atlas.prefab", kAtlasPrefab},
            {"Materials/Atlas.mat", kAtlasMaterial},
            {"Textures/Atlas.png", AtlasPng()},
            {"Textures/Atlas.png.import", R"({"format": "RGBA32", "mipmaps": false, "wrap": "Clamp", "filter": "Point"})"},
            {"Shaders/WidgetTexture.shader", ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Widgets/WidgetTexture.shader")},
            {"Shaders/WidgetTextureClipToBox.shader",
             ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Widgets/WidgetTextureClipToBox.shader")},
            {"Scripts/KitShow.cs", kShow},
        };
    }

    // Searches the folder and everything below it for a file name, so tests needn't know in which
    // subfolder of the home the player puts its screenshots. The first match wins, so each run
    // needs a home of its own.
    std::string Find(const std::string& folder, const std::string& name)
    {
        // With the error code a missing or unreadable folder ends the loop instead of throwing.
        std::error_code error;
        for (fs::recursive_directory_iterator i(folder, error), end; i != end; i.increment(error))
            if (i->path().filename() == name)
                return i->path().string();
        // An empty path makes ReadPicture fail, and the caller then reports the player's output.
        return std::string();
    }

    // Checks one pixel's red, green and blue and lets the test go on after a mismatch, so a single
    // run shows all the wrong pixels. The coordinates are image pixels from the top left and must
    // lie inside the picture.
    void ExpectColour(const Picture& p, int x, int y, Colour c, const char* what)
    {
        const unsigned char* px = p.At(x, y);
        const int tolerance = 2;
        // Byte differences are computed as int, so 0 - 255 gives -255 and not a wrapped value. The
        // casts in the message print numbers instead of characters.
        EXPECT_TRUE(std::abs(px[0] - c.r) <= tolerance && std::abs(px[1] - c.g) <= tolerance && std::abs(px[2] - c.b) <= tolerance)
            << what << " at " << x << ", " << y << ": " << int(px[0]) << " " << int(px[1]) << " " << int(px[2]);
    }
}

namespace
{
    // The kit project built once; each test plays it in its own home folder.
    class WidgetKitRun : public ::testing::Test
    {
    protected:
        // Runs once before the first test of the suite, since building the project is shared work.
        // The builder's status and log are kept and not asserted here; each test asserts them
        // first, so a failed build shows up with its log in every test.
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const std::string project = s_Folder->Path() + "/WidgetKit";
            vireo_test::WriteProjectFiles(project, Project());
            const fs::path bundle = fs::path(s_Folder->Path()) / "bundle";
            fs::create_directories(bundle);
            s_Program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, bundle.string());
            s_BuilderStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, bundle.string(),
                                                             s_Folder->Path() + "/builder.txt", s_BuilderLog);
        }

        // Runs after the suite's last test, because the tests play from this folder until then.
        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }

        // Plays the level headless, or in a window on the given X display; the screenshot's
        // path goes to shot.
        static std::string Play(const std::string& name, const char* display, std::string& shot, int& status)
        {
            // The name separates the runs: "headless" and "window" get their own home and output
            // file, so Find can't return the other run's kit.png.
            const std::string home = s_Folder->Path() + "/" + name;
            fs::create_directories(home);
            const std::string out = s_Folder->Path() + "/" + name + "-out.txt";
            // The home string stays alive through the call, which gets pointers into it. A null
            // display gives the headless run, and the Wayland display is null in both cases so
            // that a window test can't end up on the desktop's own compositor.
            status = RunProgram({s_Program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                              {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                              {"DISPLAY", display}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}},
                                out);
            // Searched after the player has ended; shot is empty when no screenshot was written.
            shot = Find(home, "kit.png");
            return ReadFile(out);
        }

        // Static because SetUpTestSuite is static and each test runs on a fresh fixture object.
        static ScopedTestFolder* s_Folder;
        static std::string s_Program, s_BuilderLog;
        static int s_BuilderStatus;
    };

    ScopedTestFolder* WidgetKitRun::s_Folder = nullptr;
    std::string WidgetKitRun::s_Program, WidgetKitRun::s_BuilderLog;
    // Starts at a value other than 0, so a build that never ran can't pass for a successful one.
    int WidgetKitRun::s_BuilderStatus = -1;

    // What the level's script logs and what its screenshot shows.
    void ExpectKitFrame(int status, const std::string& output, const std::string& shot)
    {
        // An ASSERT here leaves just this function, not the calling test, so both tests call it as
        // their last step.
        ASSERT_EQ(0, status) << output;
        EXPECT_EQ(std::string::npos, output.find("OpenGLES error")) << output;
        EXPECT_NE(std::string::npos, output.find("kit atlas Test Atlas shader Widgets/Texture texture 256x256")) << output;
        // Five sprites: 4 + 36 + 4 + 4 + 4 vertices, all of the atlas material.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(output, m, std::regex(R"(kit batches (\d+) vertices (\d+) screen (\d+)x(\d+))"))) << output;
        EXPECT_EQ("1", m[1].str()) << "one draw call for the one material of the panel";
        // A nine-slice is nine quads of four vertices, 36, and the quarter fill still uses four. A
        // different sum means a sprite was left out, added or built with other geometry.
        EXPECT_EQ("52", m[2].str());

        Picture p;
        ASSERT_TRUE(ReadPicture(shot, p)) << output;
        // Ties the picture to the screen the script saw; the offsets from the centre below hold
        // just for the same size.
        ASSERT_EQ(std::stoi(m[3].str()), p.width);
        // The orthographic size is half the screen height, so one unit in the script is one pixel
        // and the centre is the origin.
        const int cx = p.width / 2, cy = p.height / 2;
        // Screen pixel of the point (x, y) pixels right of and above the centre, rows from the top.
        auto X = [&](int x) { return cx + x; };
        // The script's y grows upwards and image rows grow downwards, hence the minus: Y(100) is
        // 100 rows above the centre. Offsets added after Y() count downwards.
        auto Y = [&](int y) { return cy - y; };
        const Colour black = {0, 0, 0, 255}, red = {255, 0, 0, 255}, blue = {0, 0, 255, 255}, green = {0, 255, 0, 255},
                     white = {255, 255, 255, 255};

        // The whole sprite covers exactly its 32 x 32 pixels.
        ExpectColour(p, X(-150), Y(100) + 0, red, "whole, first pixel");
        // The square covers offsets 0 to 31, so 31 is its last pixel and 32 is already outside.
        ExpectColour(p, X(-150) + 31, Y(100) + 31, red, "whole, last pixel");
        // Here and in the next three checks the pixel is one step beyond an edge and 10 along it,
        // so a sprite shifted or enlarged by a single pixel is caught.
        ExpectColour(p, X(-150) - 1, Y(100) + 10, black, "whole, left of it");
        ExpectColour(p, X(-150) + 32, Y(100) + 10, black, "whole, right of it");
        ExpectColour(p, X(-150) + 10, Y(100) - 1, black, "whole, above it");
        ExpectColour(p, X(-150) + 10, Y(100) + 32, black, "whole, below it");

        // The 128 x 64 nine-slice keeps 16-pixel borders while its middle stretches.
        const int sx = X(-100), sy = Y(100);
        // Row 32 is half the height, so just the side borders matter here: blue in columns 0 to 15
        // and 112 to 127, green between. Plain stretching of the 64-pixel entry to 128 would
        // double the border to 32 pixels and make column 16 blue.
        ExpectColour(p, sx + 15, sy + 32, blue, "left border");
        ExpectColour(p, sx + 16, sy + 32, green, "middle after 16 pixels");
        ExpectColour(p, sx + 111, sy + 32, green, "middle up to the right border");
        ExpectColour(p, sx + 112, sy + 32, blue, "right border");
        // The same along the middle column: blue rows 0 to 15 and 48 to 63 of 64.
        ExpectColour(p, sx + 64, sy + 15, blue, "top border");
        ExpectColour(p, sx + 64, sy + 16, green, "middle below the top border");
        ExpectColour(p, sx + 64, sy + 48, blue, "bottom border");
        ExpectColour(p, sx + 128, sy + 32, black, "outside");

        // Corner90 at 0.25, set in the captured frame's Update: the triangle over the bottom edge
        // below the line rising 22.5 degrees from the bottom-left corner.
        const int fx = X(50), fy = Y(100);
        // 0.25 of 90 degrees is 22.5, and its tangent is about 0.414. At column 60 the line is
        // about 25 pixels above the bottom edge, near row 39 of 64, so row 60 is filled and row 20
        // is not.
        ExpectColour(p, fx + 60, fy + 60, white, "inside the wedge near the bottom-right");
        ExpectColour(p, fx + 60, fy + 20, black, "above the wedge's line");
        // At column 4 the line has risen less than 2 pixels, while row 30 is 34 above the bottom.
        ExpectColour(p, fx + 4, fy + 30, black, "left part above the line");
        // At column 32 the line is about 13 pixels up, and row 60 is just 4 up, so it is filled.
        ExpectColour(p, fx + 32, fy + 60, white, "on the bottom edge's middle");

        // Depth 2 over depth 1 where the two squares overlap.
        ExpectColour(p, X(-150) + 30, Y(-20) + 30, green, "the overlap shows depth 2");
        // This point is (-95, -75), past the green square's right edge at -110. Blue is created
        // after green, so drawing in order of creation would show blue in the overlap checked
        // above.
        ExpectColour(p, X(-130) + 35, Y(-40) + 35, blue, "depth 1 outside the overlap");

        // The cut panel draws through the kit's clip variant, found by name, and only inside
        // its box: x from 50 to 90, y from -70 to -110, of a square from 20 to 120 and -40 to -140.
        EXPECT_NE(std::string::npos, output.find("kit clipped panel draws with Widgets/Texture Clip To Box")) << output;
        const Colour yellow = {255, 255, 0, 255};
        // The box is given by its centre and size: (70, -90) with 40 x 40 reaches 20 pixels to
        // each side.
        ExpectColour(p, X(70), Y(-90), yellow, "clip box middle");
        ExpectColour(p, X(50), Y(-70), yellow, "clip box first pixel");
        // The right and bottom edges are exclusive, so the last pixel is one step back from 90 and
        // -110.
        ExpectColour(p, X(90) - 1, Y(-110) - 1, yellow, "clip box last pixel");
        // This pixel and the next three lie inside the unclipped square, so they are black just
        // because the box cuts them away.
        ExpectColour(p, X(50) - 1, Y(-90), black, "left of the clip box");
        ExpectColour(p, X(90), Y(-90), black, "right of the clip box");
        ExpectColour(p, X(70), Y(-70) - 1, black, "above the clip box");
        ExpectColour(p, X(70), Y(-110), black, "below the clip box");
        // Five pixels in from the square's top-left corner at (20, -40), which would be yellow
        // without the clipping.
        ExpectColour(p, X(25), Y(-45), black, "the square's corner outside the box");
    }

    TEST_F(WidgetKitRun, APanelOfAtlasSpritesDrawsItsPixelsInOneBatch)
    {
        ASSERT_EQ(0, s_BuilderStatus) << s_BuilderLog;
        std::string shot;
        int status = -1;
        const std::string output = Play("headless", nullptr, shot, status);
        ExpectKitFrame(status, output, shot);
    }

    TEST_F(WidgetKitRun, TheSamePictureInAWindowUnderXvfb)
    {
        // Leaves the test and reports it as skipped, so machines without this X server don't fail
        // it.
        if (!IsExecutableInPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_EQ(0, s_BuilderStatus) << s_BuilderLog;
        const std::string log = s_Folder->Path() + "/xvfb.txt";
        // A named local, so the server object exists until the test ends and thus for the player's
        // whole run.
        VirtualXServer server(log);
        // Without a display name there is nothing to open a window on, so the test stops with the
        // server's log.
        ASSERT_FALSE(server.Name().empty()) << ReadFile(log);
        std::string shot;
        int status = -1;
        const std::string output = Play("window", server.Name().c_str(), shot, status);
        // The frame checks expect the same picture with and without a window, so they can't show
        // by themselves that a window was opened.
        EXPECT_EQ(std::string::npos, output.find("Could not open the window")) << output;
        ExpectKitFrame(status, output, shot);
    }
}

// Widgets that were drawn by their panel, disabled and enabled again from another script's
// Update: the frame of the re-enable draws them, as it draws a widget made in that frame, with
// no refresh of the panel by the caller. A red sprite and a green label sit in a group under
// the panel; the toggling script switches off the panel's object, the group, and the group off
// and on within one Update, and photographs each frame of a re-enable and one frame between.
namespace
{
    // The toggler counts its own updates: panel off in 5, photographed in 6, on and photographed
    // in 7; group off in 9, on and photographed in 11; off, on and photographed in 13. Asking for
    // the picture in the same Update as the switch is the point of the test, since a picture one
    // frame later would also pass with late drawing. The screenshot names must match the cases in
    // the test, and the quit in frame 16 leaves time for the last one to be written.
    const char* const kReenableShow = R"(using VireoEngine;

public class ReenableShow : MonoBehaviour
{
    public UISpriteAtlas atlas;
    public UITypeface font;

    void Start()
    {
        Camera camera = GetComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = Screen.height * 0.5f;
        UIWidgetPanel panel = UIKitTools.CreateChild<UIWidgetPanel>(new GameObject("UI"));
        panel.name = "Panel";
        GameObject group = UIKitTools.CreateChild(panel.gameObject);
        group.name = "Group";
        UISpriteWidget s = UIKitTools.CreateWidget<UISpriteWidget>(group);
        s.CachedTransform.localScale = new Vector3(40f, 40f, 1f);
        s.Pivot = UIWidgetPivot.TopLeft;
        s.CachedTransform.localPosition = new Vector3(-100f, 60f, 0f);
        s.SourceAtlas = atlas;
        s.SpriteName = "White";
        s.Color = Color.red;
        UITextLabel l = UIKitTools.CreateWidget<UITextLabel>(group);
        l.Font = font;
        l.Text = "HHH";
        l.Pivot = UIWidgetPivot.TopLeft;
        l.Color = Color.green;
        l.CachedTransform.localScale = new Vector3(font.FontSize, font.FontSize, 1f);
        l.CachedTransform.localPosition = new Vector3(20f, 60f, 0f);
    }
}

public class ReenableToggler : MonoBehaviour
{
    int frame;
    GameObject panel;
    Transform group;

    void Update()
    {
        ++frame;
        // Found while active: a switched-off object is not found by name.
        if (panel == null)
        {
            panel = GameObject.Find("UI/Panel");
            group = panel.transform.Find("Group");
        }
        if (frame == 4)
            Application.CaptureScreenshot("before.png");
        if (frame == 5)
            panel.SetActive(false);
        if (frame == 6)
            Application.CaptureScreenshot("off.png");
        if (frame == 7)
        {
            panel.SetActive(true);
            Application.CaptureScreenshot("panel.png");
        }
        if (frame == 9)
            group.gameObject.SetActive(false);
        if (frame == 11)
        {
            group.gameObject.SetActive(true);
            Application.CaptureScreenshot("group.png");
        }
        if (frame == 13)
        {
            group.gameObject.SetActive(false);
            group.gameObject.SetActive(true);
            Application.CaptureScreenshot("same.png");
        }
        if (frame == 16)
            Application.Quit();
    }
}
)";

    // A suite of its own because its project differs: it has a font and other scripts. It follows
    // the same pattern as WidgetKitRun, with one build kept in static members.
    class WidgetReenableRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const std::string project = s_Folder->Path() + "/WidgetReenable";
            // Shares the atlas prefab, material and picture with the kit project, so the White
            // entry gives exact colours here too. The font is drawn with the same widget shader.
            vireo_test::WriteProjectFiles(project, {
                {"project.json", R"({"name": "WidgetReenable", "levels": ["Scenes/Reenable.scene"], "libraries": ["VireoWidgets.dll"]})"},
                {"Scenes/Reenable.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Transform", "m_LocalPosition": [0, 0, -10]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0, 1], "near clip plane": 0.1, "far clip plane": 100},
    {"script": "ReenableShow", "atlas": {"asset": "Prefabs/Atlas.prefab"}, "font": {"asset": "Fonts/Kit.bmfont"}}, {"script": "ReenableToggler"}]}
]})"},
                {"Prefabs/Atlas.prefab", kAtlasPrefab},
                {"Materials/Atlas.mat", kAtlasMaterial},
                {"Textures/Atlas.png", AtlasPng()},
                {"Textures/Atlas.png.import", R"({"format": "RGBA32", "mipmaps": false, "wrap": "Clamp", "filter": "Point"})"},
                {"Fonts/Kit.bmfont", R"({"font": "builtin", "size": 32, "textureWidth": 256, "shader": "Shaders/WidgetTexture.shader"})"},
                {"Shaders/WidgetTexture.shader", ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Widgets/WidgetTexture.shader")},
                {"Scripts/ReenableShow.cs", kReenableShow},
            });
            const fs::path bundle = fs::path(s_Folder->Path()) / "bundle";
            fs::create_directories(bundle);
            s_Program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, bundle.string());
            // The result is kept for the test to assert, together with the builder's log.
            s_BuilderStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, bundle.string(),
                                                             s_Folder->Path() + "/builder.txt", s_BuilderLog);
        }

        static void TearDownTestSuite()
        {
            // Cleared after the delete so that no dangling pointer is left in the static member.
            delete s_Folder;
            s_Folder = nullptr;
        }

        static ScopedTestFolder* s_Folder;
        static std::string s_Program, s_BuilderLog;
        static int s_BuilderStatus;
    };

    ScopedTestFolder* WidgetReenableRun::s_Folder = nullptr;
    std::string WidgetReenableRun::s_Program, WidgetReenableRun::s_BuilderLog;
    // Stays different from 0 until the builder has run.
    int WidgetReenableRun::s_BuilderStatus = -1;

    // The pixels of one colour in a box given from the screen's centre, rows from the top.
    int CountColour(const Picture& p, int x0, int y0, int x1, int y1, Colour c)
    {
        // The box is half-open, so x from -100 to -60 covers 40 columns. Unlike the script's
        // positions, y counts downwards: a sprite whose top is at y = 60 starts at y0 = -60. The
        // box must lie inside the picture, as At doesn't check.
        int n = 0;
        for (int y = p.height / 2 + y0; y < p.height / 2 + y1; ++y)
            for (int x = p.width / 2 + x0; x < p.width / 2 + x1; ++x)
            {
                const unsigned char* px = p.At(x, y);
                // The wide tolerance of 40 admits slightly blended edge pixels of glyphs: green
                // 220 counts, green 200 doesn't.
                n += std::abs(px[0] - c.r) <= 40 && std::abs(px[1] - c.g) <= 40 && std::abs(px[2] - c.b) <= 40 ? 1 : 0;
            }
        return n;
    }

    TEST_F(WidgetReenableRun, WidgetsEnabledAgainUnderTheirPanelAreDrawnInTheFrameOfTheReenable)
    {
        ASSERT_EQ(0, s_BuilderStatus) << s_BuilderLog;
        const std::string home = s_Folder->Path() + "/home";
        fs::create_directories(home);
        const std::string out = s_Folder->Path() + "/out.txt";
        // One run takes all five pictures, so the cases below look at successive states of the
        // same widgets and not at fresh ones.
        const int status = RunProgram({s_Program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                                    {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                                    {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}},
                                      out);
        const std::string output = ReadFile(out);
        ASSERT_EQ(0, status) << output;
        const Colour red = {255, 0, 0, 255}, green = {0, 255, 0, 255};
        struct Case
        {
            const char* shot;
            bool drawn;
            const char* what;
        };
        // The "off" case gives the others their meaning: if switching off had no effect, the
        // pictures after switching on would show the widgets anyway.
        const Case cases[] = {
            {"before.png", true, "before any switch"},
            {"off.png", false, "a frame with the panel's object switched off"},
            {"panel.png", true, "the frame the panel's object is switched on again"},
            {"group.png", true, "the frame the group under the running panel is switched on again"},
            {"same.png", true, "the frame the group is switched off and on again within one Update"},
        };
        for (const Case& c : cases)
        {
            Picture p;
            // A missing picture ends the test, and the message names it and shows the player's
            // output.
            ASSERT_TRUE(ReadPicture(Find(home, c.shot), p)) << c.shot << "\n" << output;
            // The 40 x 40 sprite from (-100, 60) and the label's three glyphs from (20, 60), at
            // rows from the top counted from the centre.
            const int sprite = CountColour(p, -100, -60, -60, -20, red);
            // The box is 120 x 40 pixels to the right of the centre and doesn't touch the sprite's
            // box, so the two counts are independent.
            const int label = CountColour(p, 20, -60, 140, -20, green);
            if (c.drawn)
            {
                // The sprite fills its box completely, so the count must be exactly 1600; a partly
                // drawn or shifted sprite gives fewer.
                EXPECT_EQ(40 * 40, sprite) << c.what << ": the sprite's red pixels";
                // The glyphs' exact coverage isn't fixed here, so a lower bound out of the box's
                // 4800 pixels is used, enough to tell a drawn label from a few stray pixels.
                EXPECT_GT(label, 150) << c.what << ": the label's green pixels";
            }
            else
            {
                // Both must be gone entirely, so even one leftover pixel fails.
                EXPECT_EQ(0, sprite) << c.what;
                EXPECT_EQ(0, label) << c.what;
            }
        }
    }
}

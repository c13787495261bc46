// Graphics.DrawTexture from a script's OnGUI in the real player, headless (and again in a true
// ES 2.0 context): a 16 by 16 texture with a 4-texel red-cornered, green-edged frame around a
// blue middle, drawn without borders (one stretched quad), with borders of 4 (nine slices whose
// corners keep 4 by 4 pixels) and with no texture (nothing drawn, the error logged).
#include <gtest/gtest.h>

#include <png.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    const char* const kDrawer = R"(using VireoEngine;
public class Drawer : MonoBehaviour
{
    public Texture2D frameTexture;
    int frame;

    static void Draw(Rect rect, Texture texture, int border)
    {
        InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
        arguments.screenRect = rect;
        arguments.texture = texture;
        arguments.sourceRect = new Rect(0, 0, 1, 1);
        arguments.leftBorder = arguments.rightBorder = arguments.topBorder = arguments.bottomBorder = border;
        arguments.color = new Color32(128, 128, 128, 128);
        Graphics.DrawTexture(ref arguments);
    }

    void OnGUI()
    {
        if (Event.current.type != EventType.Repaint)
            return;
        Draw(new Rect(10, 10, 96, 64), frameTexture, 0);
        Draw(new Rect(10, 100, 96, 64), frameTexture, 4);
        Draw(new Rect(10, 190, 96, 64), null, 0);
    }

    void Update()
    {
        ++frame;
        if (frame == 4)
            Application.CaptureScreenshot("draw.png");
        if (frame == 6)
            Application.Quit();
    }
}
)";

    std::string FramePng()
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = 16;
        image.height = 16;
        image.format = PNG_FORMAT_RGBA;
        std::vector<unsigned char> pixels(16 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const bool edgeX = x < 4 || x >= 12, edgeY = y < 4 || y >= 12;
                unsigned char* p = &pixels[size_t(y * 16 + x) * 4];
                p[0] = edgeX && edgeY ? 255 : 0;
                p[1] = edgeX != edgeY ? 255 : 0;
                p[2] = !edgeX && !edgeY ? 255 : 0;
                p[3] = 255;
            }
        png_alloc_size_t size = 0;
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
        std::string bytes(size, '\0');
        png_image_write_to_memory(&image, &bytes[0], &size, 0, pixels.data(), 0, nullptr);
        return bytes;
    }

    std::map<std::string, std::string> Project()
    {
        return {
            {"project.json", R"({"name": "Draw", "levels": ["Scenes/Only.scene"]})"},
            {"Scenes/Only.scene", R"({"objects": [
  {"name": "Camera", "components": [
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0.25, 1]},
    {"script": "Drawer", "frameTexture": {"asset": "Textures/Frame.png"}}
  ]}
]})"},
            {"Textures/Frame.png", FramePng()},
            {"Textures/Frame.png.import", R"({"format": "RGBA32", "mipmaps": false, "wrap": "Clamp", "filter": "Point"})"},
            {"Scripts/Drawer.cs", kDrawer},
        };
    }

    // GUI coordinates: origin top left, y down.
    const unsigned char* AtGUI(const vireo_test::ScreenshotImage& image, int x, int y)
    {
        return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    }

    // Which of the texture's three colours, or the clear colour, a pixel shows.
    char Kind(const unsigned char* p)
    {
        if (p[0] > 200 && p[1] < 60 && p[2] < 60)
            return 'r';
        if (p[1] > 200 && p[0] < 60 && p[2] < 60)
            return 'g';
        if (p[2] > 200 && p[0] < 60 && p[1] < 60)
            return 'b';
        if (p[0] < 10 && p[1] < 10 && p[2] > 50 && p[2] < 80)
            return 'c';
        return '?';
    }
}

TEST(DrawTextureRun, OneQuadWithoutBordersNineSlicesWithThemAndNothingWithoutATexture)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "Draw", Project());
    ASSERT_EQ(0, run.builderStatus) << run.builderLog;
    const std::string& output = run.output;
    ASSERT_EQ(0, run.status) << output;
    EXPECT_NE(std::string::npos, output.find("DrawGUITexture: texture is null")) << output;
    EXPECT_EQ(std::string::npos, output.find("does not have the engine's layout")) << output;

    vireo_test::ScreenshotImage image;
    const std::string shot = vireo_test::FindScreenshot(run.home, "draw.png");
    ASSERT_TRUE(!shot.empty() && vireo_test::ReadPNG(shot, image)) << output;
    ASSERT_GE(image.height, 260);

    struct Expected
    {
        int x, y;
        char kind;
        const char* what;
    };
    const Expected cases[] = {
        // One quad at (10, 10), 96 by 64: the texture stretched 6 times across, 4 times down,
        // so its 4-texel corners cover 24 by 16 pixels.
        {12, 12, 'r', "stretched corner"},
        {30, 22, 'r', "still the stretched corner"},
        {40, 12, 'g', "stretched top edge"},
        {58, 42, 'b', "middle"},
        {104, 72, 'r', "stretched far corner"},
        // Nine slices at (10, 100): the corners keep 4 by 4 pixels, the edges and middle stretch.
        {11, 101, 'r', "sliced corner"},
        {13, 103, 'r', "sliced corner's last pixel"},
        {30, 102, 'g', "top edge right after the 4-pixel corner"},
        {12, 120, 'g', "left edge below the corner"},
        {58, 132, 'b', "sliced middle"},
        {104, 162, 'r', "sliced far corner"},
        {100, 162, 'g', "bottom edge before the far corner"},
        // Nothing where the null texture would be, and nothing around the rectangles.
        {58, 222, 'c', "no texture"},
        {12, 222, 'c', "no texture's corner"},
        {150, 42, 'c', "beside the quad"},
        {58, 85, 'c', "between the rectangles"},
    };
    for (const Expected& c : cases)
    {
        const unsigned char* p = AtGUI(image, c.x, c.y);
        EXPECT_EQ(c.kind, Kind(p)) << c.what << " at " << c.x << "," << c.y << ": (" << int(p[0]) << ", " << int(p[1])
                                   << ", " << int(p[2]) << ")";
    }
}

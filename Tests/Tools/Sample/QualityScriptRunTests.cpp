// Quality levels switched from a script in the real player, headless: a level built by the data
// builder from a project, with a striped floor seen at a grazing angle and a group of two
// levels of detail. The frame after the script switches from "Fast" to "Fantastic" shows the
// floor's stripes kept by forced anisotropic filtering where "Fast" blurs them, and the group's
// detailed red cube where the lower bias showed the green one.
#include <gtest/gtest.h>

#include <png.h>
#include <algorithm>
#include <cstdlib>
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
    using Image = vireo_test::ScreenshotImage;

    const char* const kSwitcher = R"(using VireoEngine;
public class QualitySwitch : MonoBehaviour
{
    int frame;

    void Log() { Debug.Log("quality " + QualitySettings.names[QualitySettings.GetQualityLevel()]); }

    void Update()
    {
        ++frame;
        if (frame == 1)
            Log();
        if (frame == 2)
        {
            QualitySettings.SetQualityLevel(1, false);
            Log();
        }
        if (frame == 4)
            Application.CaptureScreenshot("fast.png");
        if (frame == 5)
        {
            QualitySettings.SetQualityLevel(5, false);
            Log();
            Application.CaptureScreenshot("fantastic.png");
        }
        if (frame == 7)
            Application.Quit();
    }
}
)";

    // Vertical stripes 8 texels wide across a 64 by 64 texture: they vary along u only.
    std::string StripesPng()
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = 64;
        image.height = 64;
        image.format = PNG_FORMAT_RGBA;
        std::vector<unsigned char> pixels(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                unsigned char* p = &pixels[size_t(y * 64 + x) * 4];
                p[0] = p[1] = p[2] = (x / 8) % 2 == 0 ? 255 : 0;
                p[3] = 255;
            }
        png_alloc_size_t size = 0;
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
        std::string bytes(size, '\0');
        png_image_write_to_memory(&image, &bytes[0], &size, 0, pixels.data(), 0, nullptr);
        return bytes;
    }

    // The camera looks along +z from just above the floor. The floor's texture repeats 64 times
    // along its depth, so its mipmap level follows the depth direction's minification unless
    // anisotropic filtering samples along it. The LOD group on the right is about 0.14 of the
    // screen's height: above its detailed level's 0.2 only with a bias of 2.
    std::map<std::string, std::string> Project()
    {
        return {
            {"project.json", R"({"name": "Quality", "levels": ["Scenes/Only.scene"]})"},
            {"Scenes/Only.scene", R"({
  "settings": [{"class": "RenderSettings", "m_AmbientLight": [1, 1, 1, 1]}],
  "objects": [
  {"name": "Camera", "components": [
    {"class": "Transform", "m_LocalPosition": [0, 0.2, 0]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 1, 1], "near clip plane": 0.05, "far clip plane": 100},
    {"script": "QualitySwitch"}
  ]},
  {"name": "Floor", "components": [
    {"class": "Transform", "m_LocalPosition": [-0.4, 0, 5.5], "m_LocalScale": [0.2, 1, 1]},
    {"class": "MeshFilter", "m_Mesh": {"builtin": "New-Plane"}},
    {"class": "MeshRenderer", "m_Materials": [{"asset": "Materials/Stripes.mat"}]}
  ]},
  {"name": "Red", "components": [
    {"class": "Transform", "m_LocalPosition": [1.5, 0.9, 6]},
    {"class": "MeshFilter", "m_Mesh": {"builtin": "Cube"}},
    {"class": "MeshRenderer", "m_Materials": [{"asset": "Materials/Red.mat"}]}
  ]},
  {"name": "Green", "components": [
    {"class": "Transform", "m_LocalPosition": [1.5, 0.9, 6]},
    {"class": "MeshFilter", "m_Mesh": {"builtin": "Cube"}},
    {"class": "MeshRenderer", "m_Materials": [{"asset": "Materials/Green.mat"}]}
  ]},
  {"name": "Detail", "components": [
    {"class": "Transform", "m_LocalPosition": [1.5, 0.9, 6]},
    {"class": "LODGroup", "m_Size": 1, "m_LODs": [
      {"screenRelativeHeight": 0.2, "renderers": [{"renderer": "Red"}]},
      {"screenRelativeHeight": 0.01, "renderers": [{"renderer": "Green"}]}
    ]}
  ]}
]})"},
            {"Materials/Stripes.mat", R"({"m_Shader": {"builtin": "Diffuse"}, "m_SavedProperties": {
  "m_TexEnvs": {"_MainTex": {"m_Texture": {"asset": "Textures/Stripes.png"}, "m_Scale": [1, 64], "m_Offset": [0, 0]}},
  "m_Colors": {"_Color": [1, 1, 1, 1]}}})"},
            {"Materials/Red.mat", R"({"m_Shader": {"builtin": "Diffuse"}, "m_SavedProperties": {"m_Colors": {"_Color": [1, 0, 0, 1]}}})"},
            {"Materials/Green.mat", R"({"m_Shader": {"builtin": "Diffuse"}, "m_SavedProperties": {"m_Colors": {"_Color": [0, 1, 0, 1]}}})"},
            {"Textures/Stripes.png", StripesPng()},
            {"Textures/Stripes.png.import", R"({"format": "RGBA32", "mipmaps": true, "wrap": "Repeat", "filter": "Trilinear", "aniso": 1})"},
            {"Scripts/QualitySwitch.cs", kSwitcher},
        };
    }

    std::string Show(const unsigned char* p)
    {
        return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
    }

    // The spread of brightness along a row of the floor, between its quarter points.
    int RowContrast(const Image& image, double y, double left, double right)
    {
        int low = 255, high = 0;
        for (int x = int(left * image.width); x < int(right * image.width); ++x)
        {
            const unsigned char* p = image.At(x, int(y * image.height));
            low = std::min<int>(low, p[0]);
            high = std::max<int>(high, p[0]);
        }
        return high - low;
    }
}

TEST(QualityScriptRun, ASwitchedLevelReachesTexturesAndLODGroupsByTheNextFrame)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "Quality", Project());
    ASSERT_EQ(0, run.builderStatus) << run.builderLog;
    const std::string& output = run.output;
    ASSERT_EQ(0, run.status) << output;
    const size_t good = output.find("quality Good"), fast = output.find("quality Fast\n"), fantastic = output.find("quality Fantastic");
    EXPECT_TRUE(good != std::string::npos && fast != std::string::npos && fantastic != std::string::npos && good < fast &&
                fast < fantastic)
        << output;

    std::map<std::string, Image> shots;
    for (const char* name : {"fast.png", "fantastic.png"})
    {
        const std::string path = vireo_test::FindScreenshot(run.home, name);
        if (!path.empty())
        {
            ASSERT_TRUE(vireo_test::ReadPNG(path, shots[name])) << path;
        }
    }
    ASSERT_EQ(2u, shots.size()) << output;
    const Image& before = shots["fast.png"];
    const Image& after = shots["fantastic.png"];

    // The group's cube: the green lower level under "Fast" (bias 0.4), the red detailed one
    // under "Fantastic" (bias 2).
    const unsigned char* cubeBefore = before.AtViewport(0.70, 0.62);
    const unsigned char* cubeAfter = after.AtViewport(0.70, 0.62);
    EXPECT_TRUE(cubeBefore[1] > 120 && cubeBefore[0] < 60) << "green level " << Show(cubeBefore);
    EXPECT_TRUE(cubeAfter[0] > 120 && cubeAfter[1] < 60) << "red level " << Show(cubeAfter);

    // A row of the floor a few units away: blurred to grey without anisotropic filtering,
    // striped with it.
    for (double y : {0.44, 0.46})
    {
        const int blurred = RowContrast(before, y, 0.30, 0.50);
        const int striped = RowContrast(after, y, 0.30, 0.50);
        EXPECT_LT(blurred, 60) << "row " << y;
        EXPECT_GT(striped, blurred + 60) << "row " << y;
    }
}

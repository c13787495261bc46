// A level whose player settings ask for OpenGL ES 1.1, played by the real player program,
// headless: the player makes the fixed-function device on an ES-CM 1.1 context, the shell's
// screen surfaces come from that device, and a camera with a directional light draws a
// textured Diffuse cube through the vertex-lit loop (the shader falls back to VertexLit). The
// same level asked for ES 2.0, with the camera on the vertex-lit path, draws the same picture.
// A second level has one camera draw into a render texture asset that a screen camera's cube
// samples, on both devices.
#include <gtest/gtest.h>

#include <png.h>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    const char* const kShooter = R"(using VireoEngine;
public class Shooter : MonoBehaviour
{
    int frame;
    void Update()
    {
        ++frame;
        if (frame == 4)
            Application.CaptureScreenshot("vertexlit.png");
        if (frame == 6)
            Application.Quit();
    }
}
)";

    // The cube's texture: one colour, so every lit texel of a face shows the same pixel.
    std::string SolidPng(unsigned char r, unsigned char g, unsigned char b)
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = 4;
        image.height = 4;
        image.format = PNG_FORMAT_RGBA;
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 16; ++i)
            pixels.insert(pixels.end(), {r, g, b, 255});
        png_alloc_size_t size = 0;
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
        std::string bytes(size, '\0');
        png_image_write_to_memory(&image, &bytes[0], &size, 0, pixels.data(), 0, nullptr);
        return bytes;
    }

    // The camera three units in front of the cube's face, the light shining straight at it.
    std::map<std::string, std::string> Project(int targetGlesGraphics)
    {
        return {
            {"project.json", R"({"name": "VertexLit", "levels": ["Scenes/Only.scene"],
  "settings": {"PlayerSettings": {"targetGlesGraphics": )" + std::to_string(targetGlesGraphics) + R"(}}})"},
            {"Scenes/Only.scene", R"({
  "settings": [{"class": "RenderSettings", "m_AmbientLight": [0.1, 0.1, 0.1, 1]}],
  "objects": [
  {"name": "Camera", "tag": "MainCamera", "components": [
    {"class": "Transform", "m_LocalPosition": [0, 0, -3]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0.25, 1], "m_RenderingPath": 0,
     "field of view": 60, "far clip plane": 100},
    {"script": "Shooter"}
  ]},
  {"name": "Light", "components": [
    {"class": "Light", "m_Type": 1, "m_Color": [1, 1, 1, 1], "m_Intensity": 0.25}
  ]},
  {"name": "Cube", "components": [
    {"class": "MeshFilter", "m_Mesh": {"builtin": "Cube"}},
    {"class": "MeshRenderer", "m_Materials": [{"asset": "Materials/Cube.mat"}]}
  ]}
]})"},
            {"Materials/Cube.mat", R"({"m_Shader": {"builtin": "Diffuse"},
 "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": {"asset": "Textures/Solid.png"}}}}})"},
            {"Textures/Solid.png", SolidPng(200, 160, 80)},
            {"Textures/Solid.png.import", R"({"format": "RGBA32", "mipmaps": false, "filter": "Point"})"},
            {"Scripts/Shooter.cs", kShooter},
        };
    }

    // Two cameras on the vertex-lit path: the eye draws a green marker cube (layer 8) over a
    // red clear into a 64x64 render texture asset, the screen camera draws a larger cube
    // (layer 0) that samples that texture. Both cubes draw their texture as it is, in full or
    // empty channels, which the PNG decoder's gamma step leaves as they are.
    std::map<std::string, std::string> RenderTextureProject(int targetGlesGraphics)
    {
        return {
            {"project.json", R"({"name": "RenderTarget", "levels": ["Scenes/Only.scene"],
  "settings": {"PlayerSettings": {"targetGlesGraphics": )" + std::to_string(targetGlesGraphics) + R"(}}})"},
            {"Scenes/Only.scene", R"({
  "objects": [
  {"name": "Eye", "components": [
    {"class": "Transform", "m_LocalPosition": [0, 0, -3]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [1, 0, 0, 1], "m_RenderingPath": 0, "m_Depth": -1,
     "m_CullingMask": {"m_Bits": 256}, "m_TargetTexture": {"asset": "Textures/Target.asset"},
     "field of view": 60, "far clip plane": 100}
  ]},
  {"name": "Camera", "tag": "MainCamera", "components": [
    {"class": "Transform", "m_LocalPosition": [0, 0, -3]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0.25, 1], "m_RenderingPath": 0, "m_Depth": 0,
     "m_CullingMask": {"m_Bits": 1}, "field of view": 60, "far clip plane": 100},
    {"script": "Shooter"}
  ]},
  {"name": "Marker", "layer": 8, "components": [
    {"class": "MeshFilter", "m_Mesh": {"builtin": "Cube"}},
    {"class": "MeshRenderer", "m_Materials": [{"asset": "Materials/Marker.mat"}]}
  ]},
  {"name": "Screen", "components": [
    {"class": "Transform", "m_LocalScale": [2, 2, 2]},
    {"class": "MeshFilter", "m_Mesh": {"builtin": "Cube"}},
    {"class": "MeshRenderer", "m_Materials": [{"asset": "Materials/Screen.mat"}]}
  ]}
]})"},
            {"Textures/Target.asset", R"({"class": "RenderTexture", "m_Width": 64, "m_Height": 64, "m_DepthFormat": 1})"},
            {"Materials/Marker.mat", R"({"m_Shader": {"asset": "Shaders/Shown.shader"},
 "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": {"asset": "Textures/Green.png"}, "m_Scale": [1, 1], "m_Offset": [0, 0]}}}})"},
            {"Shaders/Shown.shader", R"(Shader "Test/Shown" {
Properties { _MainTex ("Base", 2D) = "white" {} }
SubShader { Pass { Lighting Off SetTexture [_MainTex] { combine texture } } }
})"},
            {"Materials/Screen.mat", R"({"m_Shader": {"asset": "Shaders/Shown.shader"},
 "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": {"asset": "Textures/Target.asset"}, "m_Scale": [1, 1], "m_Offset": [0, 0]}}}})"},
            {"Textures/Green.png", SolidPng(0, 255, 0)},
            {"Textures/Green.png.import", R"({"format": "RGBA32", "mipmaps": false, "filter": "Point"})"},
            {"Scripts/Shooter.cs", kShooter},
        };
    }

    struct Frame
    {
        vireo_test::BuiltLevelRun run;
        vireo_test::ScreenshotImage image;
        bool read = false;
    };

    Frame Play(const char* mode, const std::map<std::string, std::string>& files)
    {
        ScopedTestFolder folder;
        Frame frame;
        frame.run = vireo_test::RunBuiltProject(folder, mode, files);
        const std::string shot = vireo_test::FindScreenshot(frame.run.home, "vertexlit.png");
        frame.read = !shot.empty() && vireo_test::ReadPNG(shot, frame.image);
        return frame;
    }

    Frame Play(int targetGlesGraphics)
    {
        return Play("VertexLit", Project(targetGlesGraphics));
    }

    const unsigned char* Centre(const vireo_test::ScreenshotImage& image)
    {
        return image.At(image.width / 2, image.height / 2);
    }
}

TEST(GLES11Run, TheFixedFunctionDeviceDrawsTheVertexLitCube)
{
    const Frame es11 = Play(0);
    ASSERT_EQ(0, es11.run.builderStatus) << es11.run.builderLog;
    const std::string& output = es11.run.output;
    ASSERT_EQ(0, es11.run.status) << output;
    EXPECT_NE(std::string::npos, output.find("Creating OpenGLES1.x graphics device")) << output;
    EXPECT_NE(std::string::npos, output.find("Version:  OpenGL ES-CM 1.1")) << output;
    EXPECT_NE(std::string::npos, output.find("Renderer: ")) << output;
    EXPECT_EQ(std::string::npos, output.find("Creating OpenGLES2.0 graphics device")) << output;
    EXPECT_EQ(std::string::npos, output.find("OpenGLES error")) << output;
    ASSERT_TRUE(es11.read) << output;

    // The face: VertexLit's texture x (ambient + light at full incidence) x 2, well above the
    // ambient alone (0.2 of the texture) and below the texture itself; the corner: the clear
    // colour.
    const unsigned char* face = Centre(es11.image);
    const int texture[3] = {200, 160, 80};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_GT(int(face[c]), texture[c] / 2) << "channel " << c;
        EXPECT_LT(int(face[c]), texture[c]) << "channel " << c;
    }
    EXPECT_GT(int(face[0]), int(face[2])) << "the texture's warm colour";
    const unsigned char* corner = es11.image.At(2, 2);
    EXPECT_NEAR(int(corner[0]), 0, 2);
    EXPECT_NEAR(int(corner[1]), 0, 2);
    EXPECT_NEAR(int(corner[2]), 64, 2);

    // The same level on ES 2.0 through the same loop agrees within 3 of 255 per channel (the
    // ES 2.0 device lights in a generated program, ES 1.1 in the fixed pipeline).
    const Frame es20 = Play(1);
    ASSERT_EQ(0, es20.run.status) << es20.run.output;
    EXPECT_NE(std::string::npos, es20.run.output.find("Creating OpenGLES2.0 graphics device")) << es20.run.output;
    ASSERT_TRUE(es20.read) << es20.run.output;
    ASSERT_EQ(es20.image.width, es11.image.width);
    ASSERT_EQ(es20.image.height, es11.image.height);
    const unsigned char* other = Centre(es20.image);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(int(face[c]), int(other[c]), 3) << "channel " << c << " of the face";
}

TEST(GLES11Run, ARenderTextureDrawnByOneCameraIsSampledByTheScreenCamera)
{
    const Frame es11 = Play("RenderTarget", RenderTextureProject(0));
    ASSERT_EQ(0, es11.run.builderStatus) << es11.run.builderLog;
    const std::string& output = es11.run.output;
    ASSERT_EQ(0, es11.run.status) << output;
    EXPECT_NE(std::string::npos, output.find("Creating OpenGLES1.x graphics device")) << output;
    EXPECT_EQ(std::string::npos, output.find("OpenGLES error")) << output;
    ASSERT_TRUE(es11.read) << output;

    // The screen cube's face shows the whole render texture: its middle is the marker cube the
    // eye drew, its edge the eye's red clear; outside the face, the screen camera's clear.
    const vireo_test::ScreenshotImage& image = es11.image;
    const int cx = image.width / 2, cy = image.height / 2;
    struct Probe
    {
        const char* where;
        int x, y;
        int rgb[3];
    };
    const Probe probes[] = {
        {"the marker in the texture", cx, cy, {0, 255, 0}},
        {"the eye's clear in the texture", cx, cy - image.height * 2 / 5, {255, 0, 0}},
        {"the screen camera's clear", 2, 2, {0, 0, 64}},
    };
    for (const Probe& p : probes)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(image.At(p.x, p.y)[c]), p.rgb[c], 2) << p.where << ", channel " << c;

    // The same level on ES 2.0 shows the same pixels.
    const Frame es20 = Play("RenderTarget", RenderTextureProject(1));
    ASSERT_EQ(0, es20.run.status) << es20.run.output;
    EXPECT_NE(std::string::npos, es20.run.output.find("Creating OpenGLES2.0 graphics device")) << es20.run.output;
    ASSERT_TRUE(es20.read) << es20.run.output;
    ASSERT_EQ(es20.image.width, image.width);
    ASSERT_EQ(es20.image.height, image.height);
    for (const Probe& p : probes)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(es20.image.At(p.x, p.y)[c]), int(image.At(p.x, p.y)[c]), 2) << p.where << ", channel " << c;
}

// When the player compiles its shaders, played by the real player program, headless, with its
// frame times on: the first level's lit cube has its programs compiled before the first frame
// (the start-up line counts them), and so has the project's shader that only a script finds by
// name, which it does while a camera draws (as the widget kit finds its clip variants); a
// shader that only the second level's material uses loads with that level and is compiled
// while it loads, in the frame that switches to it but outside its rendering. No frame
// compiles a program while its cameras draw. The second level's screenshot shows its cube in
// the later shader's colour, and the scripts of both levels wake and start once, in order.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    const char* const kSwitcher = R"(using VireoEngine;
public class Switcher : MonoBehaviour
{
    int frame;
    void Awake() { Debug.Log("first level awake"); }
    void Start() { Debug.Log("first level start"); }
    void Update()
    {
        if (++frame == 3)
            Application.LoadLevel(1);
    }
}
)";

    const char* const kShooter = R"(using VireoEngine;
public class Shooter : MonoBehaviour
{
    int frame;
    void Awake() { Debug.Log("second level awake"); }
    void Start() { Debug.Log("second level start"); }
    void Update()
    {
        ++frame;
        if (frame == 2)
            Application.CaptureScreenshot("later.png");
        if (frame == 4)
            Application.Quit();
    }
}
)";

    // Asks for the project's shader by name the first time a camera draws its object.
    const char* const kFinder = R"(using VireoEngine;
public class Finder : MonoBehaviour
{
    bool asked;
    void OnWillRenderObject()
    {
        if (asked)
            return;
        asked = true;
        Debug.Log("found " + Shader.Find("Test/Found By Name").name);
    }
}
)";

    const char* const kFoundShader = R"(Shader "Test/Found By Name" { SubShader { Pass { Color (1, 0, 0, 1) } } })";

    // Flat green, whatever the light: only this shader can draw the second level's cube so.
    const char* const kLaterShader = R"(Shader "Test/Later Level" {
SubShader {
	Pass {
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }
#endif
"
			}
		}
		Program "fp" { SubProgram "gles " { "!!GLES" } }
	}
}
Fallback Off
}
)";

    std::map<std::string, std::string> Project()
    {
        const std::string camera = R"({"class": "Transform", "m_LocalPosition": [0, 0, -3]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0.25, 1], "field of view": 60, "far clip plane": 100})";
        return {
            {"project.json", R"({"name": "LevelShaders", "levels": ["Scenes/First.scene", "Scenes/Second.scene"]})"},
            {"Scenes/First.scene", R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "components": [)" + camera + R"(, {"script": "Switcher"}]},
  {"name": "Light", "components": [{"class": "Light", "m_Type": 1, "m_Color": [1, 1, 1, 1], "m_Intensity": 0.5}]},
  {"name": "Cube", "components": [
    {"class": "MeshFilter", "m_Mesh": {"builtin": "Cube"}},
    {"class": "MeshRenderer", "m_Materials": [{"asset": "Materials/Lit.mat"}]}
  ]}
]})"},
            {"Scenes/Second.scene", R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "components": [)" + camera + R"(, {"script": "Shooter"}]},
  {"name": "Cube", "components": [
    {"class": "MeshFilter", "m_Mesh": {"builtin": "Cube"}},
    {"class": "MeshRenderer", "m_Materials": [{"asset": "Materials/Later.mat"}]},
    {"script": "Finder"}
  ]}
]})"},
            {"Materials/Lit.mat", R"({"m_Shader": {"builtin": "Diffuse"}})"},
            {"Materials/Later.mat", R"({"m_Shader": {"asset": "Levels/Later.shader"}})"},
            {"Levels/Later.shader", kLaterShader},
            {"Shaders/Found.shader", kFoundShader},
            {"Scripts/Switcher.cs", kSwitcher},
            {"Scripts/Finder.cs", kFinder},
            {"Scripts/Shooter.cs", kShooter},
        };
    }

    struct Compiles
    {
        int frame, outside, rendering;
    };

    // The "frame N: shader programs compiled: a outside rendering, b while rendering" lines.
    std::vector<Compiles> FramesThatCompiled(const std::string& output)
    {
        static const std::regex line(R"(frame (\d+): shader programs compiled: (\d+) outside rendering, (\d+) while rendering)");
        std::vector<Compiles> frames;
        for (std::sregex_iterator i(output.begin(), output.end(), line), end; i != end; ++i)
            frames.push_back({std::stoi((*i)[1]), std::stoi((*i)[2]), std::stoi((*i)[3])});
        return frames;
    }

    size_t Find(const std::string& output, const std::string& text) { return output.find(text); }
}

TEST(LevelShadersRun, ShadersCompileWhenTheirLevelLoadsAndNeverWhileAFrameDraws)
{
    ScopedTestFolder folder;
    const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltProject(folder, "LevelShaders", Project(), {"-frame-times"});
    ASSERT_EQ(0, run.builderStatus) << run.builderLog;
    const std::string& output = run.output;
    ASSERT_EQ(0, run.status) << output;
    EXPECT_EQ(std::string::npos, Find(output, "OpenGLES error")) << output;

    // The first level's programs and the project's shaders, before its first frame.
    std::smatch startup;
    ASSERT_TRUE(std::regex_search(output, startup, std::regex(R"(shader compiles [0-9.]+ \((\d+)\))"))) << output;
    EXPECT_GT(std::stoi(startup[1]), 0) << output;
    EXPECT_LT(Find(output, "start-up times (ms):"), Find(output, "frame time 1:"));

    // The later shader, in the one frame that loaded its level, outside the rendering.
    const std::vector<Compiles> frames = FramesThatCompiled(output);
    ASSERT_EQ(1u, frames.size()) << output;
    EXPECT_GE(frames[0].outside, 1) << output;
    EXPECT_EQ(0, frames[0].rendering) << output;
    const size_t secondAwake = Find(output, "second level awake");
    ASSERT_NE(std::string::npos, secondAwake) << output;
    EXPECT_LT(secondAwake, Find(output, "frame time " + std::to_string(frames[0].frame) + ":")) << output;
    EXPECT_GT(secondAwake, Find(output, "frame time " + std::to_string(frames[0].frame - 1) + ":")) << output;

    EXPECT_NE(std::string::npos, Find(output, "found Test/Found By Name")) << output;

    // Each script wakes, then starts, once; the first level's before its first frame ends.
    for (const char* line : {"first level awake", "first level start", "second level awake", "second level start"})
    {
        const size_t at = Find(output, line);
        EXPECT_NE(std::string::npos, at) << line << "\n" << output;
        EXPECT_EQ(std::string::npos, output.find(line, at + 1)) << line << "\n" << output;
    }
    EXPECT_LT(Find(output, "first level awake"), Find(output, "first level start"));
    EXPECT_LT(Find(output, "first level start"), Find(output, "frame time 1:"));
    EXPECT_LT(Find(output, "second level awake"), Find(output, "second level start"));

    // The second level's cube, drawn by the shader compiled for it.
    const std::string shot = vireo_test::FindScreenshot(run.home, "later.png");
    vireo_test::ScreenshotImage image;
    ASSERT_TRUE(!shot.empty() && vireo_test::ReadPNG(shot, image)) << output;
    const unsigned char* centre = image.At(image.width / 2, image.height / 2);
    EXPECT_NEAR(0, int(centre[0]), 2);
    EXPECT_NEAR(255, int(centre[1]), 2);
    EXPECT_NEAR(0, int(centre[2]), 2);
    const unsigned char* corner = image.At(2, 2);
    EXPECT_NEAR(64, int(corner[2]), 2);
}

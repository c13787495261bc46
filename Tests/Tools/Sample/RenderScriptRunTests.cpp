// Rendering driven from scripts in the real player, headless: a level built by the data builder
// whose script narrows its camera to the left half of the screen and tints a cube through its
// renderer's own material copy; the screenshots before and after the tint show both, and the
// built-in font's material draws over the font's texture. Disabling the renderer tells its
// scripts that it went out of sight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;
    using Image = vireo_test::ScreenshotImage;

    // The script works by frame number: a screenshot at 3, the tint and a second screenshot at 4,
    // the renderer off at 5 and on at 7, and the end at 9. The first picture is asked for a frame
    // before the tint, and the frames after 7 leave time for the cube to be rendered again. The
    // test searches for the logged texts word for word, so a change to one must be made in both
    // places.
    const char* const kPainter = R"(using VireoEngine;
public class Painter : MonoBehaviour
{
    public Renderer cube;
    public Font font;
    int frame;

    void Start()
    {
        camera.rect = new Rect(0, 0, 0.5f, 1);
        Material fontMaterial = font.material;
        Debug.Log("font " + font.name + " texture " + fontMaterial.mainTexture.name + " " +
                  (fontMaterial.mainTexture.width > 0));
        Debug.Log("cube shared " + cube.sharedMaterial.name);
    }

    void Update()
    {
        ++frame;
        if (frame == 3)
            Application.CaptureScreenshot("before.png");
        if (frame == 4)
        {
            cube.material.color = new Color(0, 1, 0, 1);
            Debug.Log("tinted " + cube.sharedMaterial.name);
            Application.CaptureScreenshot("after.png");
        }
        if (frame == 5)
        {
            Debug.Log("seen " + cube.isVisible);
            cube.enabled = false;
            Debug.Log("disabled, seen " + cube.isVisible);
        }
        if (frame == 7)
        {
            cube.enabled = true;
            Debug.Log("enabled again");
        }
        if (frame == 9)
            Application.Quit();
    }
}
)";

    // Sits on the cube beside its renderer and only logs, so the place of its lines among the
    // Painter's shows when each message arrived.
    const char* const kWatcher = R"(using VireoEngine;
public class Watcher : MonoBehaviour
{
    void OnBecameVisible() { Debug.Log("became visible"); }
    void OnBecameInvisible() { Debug.Log("became invisible"); }
}
)";

    // Maps each project file's path to its contents. The scene has no light and a white ambient
    // colour, so the diffuse cube shows its plain material colour. The blue background is told
    // apart from the red and the green cube, and from the black outside the camera's rectangle.
    std::map<std::string, std::string> Project()
    {
        return {
            {"project.json", R"({"name": "Paint", "levels": ["Scenes/Only.scene"]})"},
            {"Scenes/Only.scene", R"({
  "settings": [{"class": "RenderSettings", "m_AmbientLight": [1, 1, 1, 1]}],
  "objects": [
  {"name": "Camera", "components": [
    {"class": "Transform", "m_LocalPosition": [0, 0, -4]},
    {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 1, 1], "far clip plane": 100},
    {"script": "Painter", "cube": "Cube", "font": {"builtin": "Arial"}}
  ]},
  {"name": "Cube", "components": [
    {"class": "Transform", "m_LocalScale": [1, 1, 1]},
    {"class": "MeshFilter", "m_Mesh": {"builtin": "Cube"}},
    {"class": "MeshRenderer", "m_Materials": [{"asset": "Materials/Red.mat"}]},
    {"script": "Watcher"}
  ]}
]})"},
            {"Materials/Red.mat", R"({"m_Shader": {"builtin": "Diffuse"}, "m_SavedProperties": {"m_Colors": {"_Color": [1, 0, 0, 1]}}})"},
            {"Scripts/Painter.cs", kPainter},
            {"Scripts/Watcher.cs", kWatcher},
        };
    }

    // Each channel may be off by up to 40: (30, 5, 225) counts as near (0, 0, 255), while (0, 0,
    // 200) does not, its blue being 55 away.
    bool Near(const unsigned char* p, int r, int g, int b)
    {
        return std::abs(p[0] - r) <= 40 && std::abs(p[1] - g) <= 40 && std::abs(p[2] - b) <= 40;
    }

    // Writes the channels as numbers; a pointer to unsigned char sent straight to a stream would
    // be printed as text.
    std::string Show(const unsigned char* p)
    {
        return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
    }
}

TEST(RenderScriptRun, ACameraRectAndATintedMaterialCopyShowInTheFrames)
{
    ScopedTestFolder folder;
    const std::string project = folder.Path() + "/Paint";
    for (const auto& file : Project())
    {
        // The keys contain subfolders, such as Scenes/Only.scene, so the parent folder has to
        // exist before the file is opened.
        const fs::path path = fs::path(project) / file.first;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so each file is complete on
        // disk before the builder reads it.
        std::ofstream(path, std::ios::binary) << file.second;
    }
    const fs::path bundle = fs::path(folder.Path()) / "bundle";
    fs::create_directories(bundle);
    std::error_code error;
    const std::string program = (bundle / "Vireo").string();
    // A hard link saves copying the program, but it cannot cross file systems; in that case the
    // program is copied instead.
    fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
    if (error)
        fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
    const std::string log = folder.Path() + "/builder.txt";
    // Data is written beside the program in the bundle; the player is later started with no
    // argument that says where its data is.
    ASSERT_EQ(0, RunProgram({VIREO_DATA_BUILDER, "project", project, (bundle / "Data").string()}, {}, log)) << ReadFile(log);

    const std::string home = folder.Path() + "/home";
    // With a home of its own, the run leaves its screenshots where the search below finds them,
    // and none from another run can be there.
    fs::create_directories(home);
    const std::string out = folder.Path() + "/out.txt";
    const int status = RunProgram({program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                              {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                              {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}},
                                  out);
    const std::string output = ReadFile(out);
    ASSERT_EQ(0, status) << output;
    // The last text shows that using cube.material gave the renderer a copy of its own:
    // sharedMaterial was "Red" at the start and names the instance after the tint.
    for (const char* line : {"font Arial texture Arial True", "cube shared Red", "tinted Red (Instance)"})
        EXPECT_NE(std::string::npos, output.find(line)) << line << "\n" << output;

    // Disabling the seen renderer tells its scripts at once; enabled again, it is seen in the
    // next frame it renders.
    const size_t seen = output.find("seen True"), gone = output.find("became invisible"), disabled = output.find("disabled, seen False");
    // The message must fall between the two lines logged around cube.enabled = false, which means
    // it is sent during the assignment. The tests against npos are needed because npos is the
    // largest value, so a missing last line would still pass gone < disabled.
    EXPECT_TRUE(seen != std::string::npos && gone != std::string::npos && disabled != std::string::npos && seen < gone &&
                gone < disabled)
        << output;
    const size_t again = output.find("enabled again");
    ASSERT_NE(std::string::npos, again) << output;
    // The search starts at "enabled again", since a message from when the cube was first seen
    // would otherwise satisfy it.
    EXPECT_NE(std::string::npos, output.find("became visible", again)) << output;

    std::map<std::string, Image> shots;
    // The whole home is searched, so the test does not depend on which folder in it the player
    // uses for documents.
    for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
        for (const char* name : {"before.png", "after.png"})
            if (i->path().filename() == name)
            {
                ASSERT_TRUE(vireo_test::ReadPNG(i->path().string(), shots[name])) << i->path();
            }
    // Both pictures must be present before they are used, as shots[...] below would quietly add an
    // empty image for a missing name.
    ASSERT_EQ(2u, shots.size()) << output;

    // These points must look the same in both pictures, since the tint may change only the cube.
    // Positions are fractions of the whole picture: 0.75 is the middle of the right half, and 0.02
    // lies just inside the camera's half.
    for (const auto& shot : shots)
    {
        const Image& image = shot.second;
        // The right half is never drawn by the camera: the first clear leaves it black.
        for (double y : {0.1, 0.5, 0.9})
        {
            EXPECT_TRUE(Near(image.AtViewport(0.75, y), 0, 0, 0)) << shot.first << " right half " << Show(image.AtViewport(0.75, y));
            EXPECT_TRUE(Near(image.AtViewport(0.02, y), 0, 0, 255)) << shot.first << " left edge " << Show(image.AtViewport(0.02, y));
        }
    }
    // The cube fills the middle of the left half: red before the tint, green in the frame of it.
    const unsigned char* before = shots["before.png"].AtViewport(0.25, 0.5);
    // The camera's rectangle spans 0 to 0.5 across, so its centre, where the cube stands, is at
    // 0.25 of the picture. The tint is set before this screenshot is asked for in the same Update.
    const unsigned char* after = shots["after.png"].AtViewport(0.25, 0.5);
    // The bounds are wide, so shading and rounding do not matter: one channel must clearly
    // dominate and the other two stay low.
    EXPECT_TRUE(before[0] > 150 && before[1] < 60 && before[2] < 60) << Show(before);
    EXPECT_TRUE(after[1] > 150 && after[0] < 60 && after[2] < 60) << Show(after);
}

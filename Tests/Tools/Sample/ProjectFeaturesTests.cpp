// A game project of two levels built by the data builder and played headless by the real
// player: a prefab instantiated from a script, a texture with import settings, a sound, a
// font, a mesh file, an XML text asset loaded by name and read with System.Xml, and System.Linq in the
// scripts, and a shader nothing refers to found by name in the second level. Each is checked by
// what the scripts log. The sound plays when the screen is touched:
// the same Data folder is played once more with a tap through the shell's touch events.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <png.h>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"

namespace
{
    namespace fs = std::filesystem;

    // Counts occurrences that do not overlap, since each search resumes just past the last match:
    // "aa" is found once in "aaa". The part must not be empty, because the search would then never
    // move forward.
    size_t CountOf(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    // Half a second of a 440 Hz tone as a complete mono 16-bit PCM WAV file, built in memory so
    // that the project needs no sound file on disk. The script logs its rate of 22050 Hz, so the
    // rate here and the expected log line must change together.
    std::string Wav()
    {
        const int rate = 22050, frames = rate / 2;
        std::string pcm;
        for (int i = 0; i < frames; ++i)
        {
            // The peak of 12000 stays well inside the 16-bit range, so nothing clips, and one
            // cycle takes about 50 samples. The tone must not be silence: the tap run looks for
            // samples other than zero.
            const int16_t sample = int16_t(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate));
            // The length is given because samples contain zero bytes, which would end a plain C
            // string.
            pcm.append(reinterpret_cast<const char*>(&sample), 2);
        }
        // Both helpers copy the number's bytes in the machine's own order. WAV fields are
        // little-endian, so this relies on a little-endian host.
        auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
        // The RIFF size counts what follows it: 36 bytes of header plus the samples. Here 11025
        // frames make 22050 sample bytes, so it holds 22086. The byte rate is rate * 2 and the
        // block size 2 because there is one channel of two bytes.
        return "RIFF" + u32(uint32_t(36 + pcm.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
               u16(2) + u16(16) + "data" + u32(uint32_t(pcm.size())) + pcm;
    }

    // An 8 by 8 image of one opaque orange. The size decides the mipmap count the script logs: 8,
    // 4, 2 and 1 make the expected 4.
    std::string Png()
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = 8;
        image.height = 8;
        image.format = PNG_FORMAT_RGBA;
        std::vector<unsigned char> pixels(8 * 8 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            pixels[i] = 255;
            pixels[i + 1] = 128;
            pixels[i + 2] = 0;
            pixels[i + 3] = 255;
        }
        png_alloc_size_t size = 0;
        // With no buffer, libpng only reports how many bytes the PNG needs. The second call then
        // writes into a string of that size. A row stride of 0 means the rows are tightly packed.
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
        std::string bytes(size, '\0');
        png_image_write_to_memory(&image, &bytes[0], &size, 0, pixels.data(), 0, nullptr);
        return bytes;
    }

    // Placed in the first level, this script logs one line for each imported asset, then loads the
    // second level on its tenth Update. It assigns the clip without playing it, so Start logs
    // "playing False"; the sound starts only on a touch's first phase. A failure in Start would
    // leave out the log lines after it, so the first missing line shows where it stopped.
    const char* const kShowcase = R"(using System.Linq;
using System.Xml;
using VireoEngine;

public class Showcase : MonoBehaviour
{
    public GameObject ball;
    public AudioClip sound;
    public Font font;
    public Texture2D texture;
    public Mesh shape;
    int frame;

    void Start()
    {
        GameObject made = (GameObject)Instantiate(ball);
        Debug.Log("instantiated " + made.name);
        AudioSource source = GetComponent<AudioSource>();
        source.clip = sound;
        Debug.Log("sound " + sound.name + " " + sound.frequency + " Hz, playing " + source.isPlaying);
        Material fontMaterial = (Material)font.material;
        Debug.Log("font " + font.name + " drawn with " + fontMaterial.shader.name + " over " + fontMaterial.mainTexture.name);
        Debug.Log("texture " + texture.name + " " + texture.width + "x" + texture.height + " " + texture.format +
                  " mipmaps " + texture.mipmapCount + " " + texture.wrapMode + " " + texture.filterMode);
        Debug.Log("mesh " + shape.name + " " + shape.vertexCount + " vertices, " + shape.triangles.Length / 3 +
                  " triangles, normal " + shape.normals[0]);
        TextAsset table = (TextAsset)Resources.Load("Tables/waves");
        XmlDocument document = new XmlDocument();
        document.LoadXml(table.text);
        int[] counts = document.SelectNodes("//wave").Cast<XmlNode>().Select(n => int.Parse(n.Attributes["mobs"].Value)).ToArray();
        Debug.Log("waves " + counts.Length + ", mobs " + counts.Sum());
    }

    void Update()
    {
        if (Input.touchCount > 0 && Input.GetTouch(0).phase == TouchPhase.Began)
        {
            AudioSource source = GetComponent<AudioSource>();
            source.Play();
            Debug.Log("touched, sound playing " + source.isPlaying);
        }
        if (++frame == 10)
            Application.LoadLevel(1);
    }
}
)";

    // The field defaults to 1 while the prefab stores 9, so "bounce 9" in the log proves that the
    // prefab's value reached the instantiated copy.
    const char* const kBall = R"(using VireoEngine;
public class Ball : MonoBehaviour
{
    public int bounce = 1;
    void Start() { Debug.Log("ball " + name + " bounce " + bounce); }
}
)";

    // Its third Update quits the player, which is what ends the run without a tap. A shader that
    // is not found is logged as "none", so the test fails on the missing name and the level still
    // runs to its end.
    const char* const kSecond = R"(using VireoEngine;
public class SecondLevel : MonoBehaviour
{
    int frame;
    void Start()
    {
        Debug.Log("second level " + Application.loadedLevel + " on " + name);
        Shader lone = Shader.Find("Project/Lone");
        Debug.Log("found shader " + (lone != null ? lone.name : "none"));
    }
    void Update() { if (++frame == 3) Application.Quit(); }
}
)";

    // The whole project as a map from a path inside the project folder to that file's bytes.
    // Import settings sit beside their asset under the same name with ".import" added. The order
    // of the levels in project.json gives their indices, so Second.scene is the level 1 that
    // Showcase loads.
    std::map<std::string, std::string> Project()
    {
        // Some entries leave work to the builder that the log then checks. Tri.mesh lists no
        // normals, yet the script reads normals[0]. No scene, prefab or script field refers to
        // Lone.shader; only its name is looked up. The wave counts 3, 5 and 8 give "waves 3, mobs
        // 16".
        return {
            {"project.json", R"({"name": "Features", "levels": ["Scenes/First.scene", "Scenes/Second.scene"]})"},
            {"Scenes/First.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera"}, {"class": "AudioListener"}]},
  {"name": "Game", "components": [
    {"class": "AudioSource"},
    {"script": "Showcase", "ball": {"asset": "Prefabs/Ball.prefab"}, "sound": {"asset": "Sounds/Beep.wav"},
     "font": {"asset": "Fonts/Face.ttf"}, "texture": {"asset": "Textures/Plain.png"},
     "shape": {"asset": "Meshes/Tri.mesh"}}
  ]}
]})"},
            {"Scenes/Second.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera"}]},
  {"name": "Keeper", "components": [{"script": "SecondLevel"}]}
]})"},
            {"Prefabs/Ball.prefab", R"({"objects": [
  {"name": "Ball", "components": [{"class": "MeshFilter", "m_Mesh": {"builtin": "Sphere"}}, {"script": "Ball", "bounce": 9}]},
  {"name": "Shadow", "parent": "Ball"}
]})"},
            {"Scripts/Showcase.cs", kShowcase},
            {"Scripts/Ball.cs", kBall},
            {"Scripts/Level/SecondLevel.cs", kSecond},
            {"Sounds/Beep.wav", Wav()},
            {"Fonts/Face.ttf", ReadFile(VIREO_TEST_FONT_FILE)},
            {"Fonts/Face.ttf.import", R"({"size": 24})"},
            {"Textures/Plain.png", Png()},
            {"Textures/Plain.png.import",
             R"({"format": "RGB24", "mipmaps": true, "wrap": "Clamp", "filter": "Point", "readable": true})"},
            {"Meshes/Tri.mesh", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})"},
            {"Shaders/Lone.shader", R"(Shader "Project/Lone" { SubShader { Pass { Color (1, 0, 0, 1) } } })"},
            {"Resources/Tables/waves.xml", R"(<waves><wave mobs="3"/><wave mobs="5"/><wave mobs="8"/></waves>)"},
        };
    }
}

// Writes the project, builds its data next to the player, then plays that data twice: once
// untouched to the script's own quit, and once with a tap. The first run is also the control for
// the second, as it must stay silent.
TEST(ProjectFeatures, TwoLevelsWithPrefabSoundFontTextureAndXmlPlayHeadless)
{
    ScopedTestFolder folder;
    const std::string project = folder.Path() + "/Features";
    for (const auto& file : Project())
    {
        // Binary mode keeps the sound, image and font bytes unchanged. The stream is a temporary,
        // so each file is closed before the builder starts.
        const fs::path path = fs::path(project) / file.first;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << file.second;
    }
    const fs::path bundle = fs::path(folder.Path()) / "bundle";
    fs::create_directories(bundle);
    std::error_code error;
    const std::string program = (bundle / "Vireo").string();
    // A hard link avoids copying the program, but it cannot cross file systems, so a copy is the
    // fallback. Either way the program sits beside the Data folder built below.
    fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
    if (error)
        fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
    const std::string log = folder.Path() + "/builder.txt";
    // Stops the test here on failure, since neither run can say anything without the built data.
    ASSERT_EQ(0, RunProgram({VIREO_DATA_BUILDER, "project", project, (bundle / "Data").string()}, {}, log)) << ReadFile(log);
    EXPECT_EQ("", ReadFile(log)) << "a build with nothing wrong says nothing";
    for (const char* file : {"mainData", "level0", "sharedassets0.assets", "sharedassets1.assets", "resources.assets"})
        EXPECT_TRUE(fs::exists(bundle / "Data" / file)) << file;

    // The home and XDG folders all point into the test's folder, which keeps the runs apart from
    // the user's own saved data and settings.
    const std::string home = folder.Path() + "/home";
    fs::create_directories(home);
    const std::string audio = folder.Path() + "/audio.raw";
    const std::string out = folder.Path() + "/out.txt";
    // SDL's disk driver writes the sound output to the named file in place of a device, so the
    // test can read back what would have been heard.
    const int status = RunProgram({program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                              {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                              {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr},
                                              {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.c_str()}},
                                  out);
    const std::string output = ReadFile(out);
    EXPECT_EQ(0, status) << output;
    // Each entry is searched for as a part of the output, in no particular order. The normal is
    // cut off before its z, so a triangle facing either way along z passes.
    for (const char* line : {"instantiated Ball(Clone)", "ball Ball(Clone) bounce 9", "sound Beep 22050 Hz, playing False",
                             "font Face drawn with GUI/Text Shader over Face", "texture Plain 8x8 RGB24 mipmaps 4 Clamp Point",
                             "mesh Tri 3 vertices, 1 triangles, normal (0.0, 0.0, ", "waves 3, mobs 16",
                             "second level 1 on Keeper", "found shader Project/Lone"})
        EXPECT_NE(std::string::npos, output.find(line)) << line << "\n" << output;
    EXPECT_EQ(std::string::npos, output.find("touched")) << output;
    // One byte other than zero counts as sound. An empty file counts as silence.
    auto heard = [](const std::string& samples) {
        for (char byte : samples)
            if (byte != 0)
                return true;
        return false;
    };
    EXPECT_FALSE(heard(ReadFile(audio))) << "nothing plays before a touch";

    // A tap: the script plays the sound, and it reaches the output (the disk driver's file holds
    // samples that are not silence).
    const std::string tapped = folder.Path() + "/tapped.raw";
    // The tap run writes to its own log and audio file, so nothing from the silent run can satisfy
    // its checks.
    const std::string tapOut = folder.Path() + "/tap.txt";
    // The tap comes at frame 3, before the script leaves the first level on its tenth Update; the
    // second level has no object that answers a touch. The 30 ms sleeps stretch the 12 frames over
    // at least some 0.3 seconds, which gives the sound time to reach the output.
    const int tapStatus =
        RunProgram({VIREO_HEADLESS_PLAYER, "run", bundle.string(), "--frames", "12", "--frame-sleep-ms", "30", "--tap-at", "3", "160", "240"},
                   {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                    {"XDG_CACHE_HOME", home.c_str()}, {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", tapped.c_str()}},
                   tapOut);
    const std::string tapOutput = ReadFile(tapOut);
    EXPECT_EQ(0, tapStatus) << tapOutput;
    // The script logs only in the touch's Began phase, so one tap must give exactly one line.
    EXPECT_EQ(1, CountOf(tapOutput, "touched, sound playing True")) << tapOutput;
    const std::string samples = ReadFile(tapped);
    EXPECT_TRUE(heard(samples)) << samples.size() << " bytes of audio\n" << tapOutput;
}

// A script launching a tween from code adds the library's engine component by class name: the
// library's script classes are in the data although no scene places one.
TEST(ProjectFeatures, ALibraryComponentNoSceneHoldsIsAddedByClassName)
{
    ScopedTestFolder folder;
    const std::string project = folder.Path() + "/Library";
    // The scene places only Launcher, so the engine component can come only from the PositionTo
    // call, and Launcher looks for it straight afterwards. The tween lasts 0.1 seconds and the
    // position is read on the twentieth Update, so it has arrived only if frames average more than
    // about 5 ms of game time.
    const std::map<std::string, std::string> files = {
        {"project.json", R"({"name": "Library", "levels": ["Scenes/Only.scene"], "libraries": ["VireoTween.dll"]})"},
        {"Scenes/Only.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera"}]},
  {"name": "Mover", "components": [{"script": "Launcher"}]}
]})"},
        {"Scripts/Launcher.cs", R"(using VireoEngine;
public class Launcher : MonoBehaviour
{
    int frame;
    void Start()
    {
        TweenEngine.PositionTo(gameObject, new Vector3(2, 0, 0), 0.1f);
        Debug.Log("launched, engine " + (GetComponent<TweenEngine>() != null));
    }
    void Update()
    {
        if (++frame < 20)
            return;
        Debug.Log("mover at " + transform.position);
        Application.Quit();
    }
}
)"},
    };
    for (const auto& file : files)
    {
        const fs::path path = fs::path(project) / file.first;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << file.second;
    }
    const fs::path bundle = fs::path(folder.Path()) / "bundle";
    fs::create_directories(bundle);
    std::error_code error;
    const std::string program = (bundle / "Vireo").string();
    fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
    if (error)
        fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
    const std::string log = folder.Path() + "/builder.txt";
    ASSERT_EQ(0, RunProgram({VIREO_DATA_BUILDER, "project", project, (bundle / "Data").string()}, {}, log)) << ReadFile(log);
    // Any output fails the test, even when the builder's exit status is 0.
    EXPECT_EQ("", ReadFile(log));

    const std::string home = folder.Path() + "/home";
    fs::create_directories(home);
    const std::string out = folder.Path() + "/out.txt";
    // This run checks no sound, so SDL's dummy driver, which discards it, is enough.
    const int status = RunProgram({program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                              {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                              {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr},
                                              {"SDL_AUDIODRIVER", "dummy"}},
                                  out);
    const std::string output = ReadFile(out);
    EXPECT_EQ(0, status) << output;
    // The first line shows that the component was added, the second that it was also updated until
    // the tween reached its target.
    for (const char* line : {"launched, engine True", "mover at (2.0, 0.0, 0.0)"})
        EXPECT_NE(std::string::npos, output.find(line)) << line << "\n" << output;
}

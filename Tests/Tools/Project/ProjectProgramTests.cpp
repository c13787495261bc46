// The data builder's project mode, run as a program on projects the tests write: what a
// project builds into, the errors of every kind with their lines, and repeated builds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tools/DataBuilder/Project/ProjectBuilder.h"

namespace
{
    namespace fs = std::filesystem;

    // Encodes a valid 4 by 4 image in memory, so the tests need no image file of their own. The
    // bytes are the same at each call, which the comparisons of builds rely on.
    std::string SmallPNG()
    {
        png_image image = {};
        // libpng's simplified interface refuses an image whose version is not set.
        image.version = PNG_IMAGE_VERSION;
        image.width = 4;
        image.height = 4;
        image.format = PNG_FORMAT_RGBA;
        // 4 by 4 pixels of 4 bytes each make 64 bytes, all of one value.
        std::vector<unsigned char> pixels(4 * 4 * 4, 200);
        png_alloc_size_t size = 0;
        // Without a buffer the call only works out the size needed; the second call writes into a
        // string of that size. The row stride of 0 means that rows follow each other without gaps.
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
        std::string bytes(size, '\0');
        png_image_write_to_memory(&image, &bytes[0], &size, 0, pixels.data(), 0, nullptr);
        return bytes;
    }

    // Path within the project to the file's contents. Assigning to a path replaces that file,
    // which is how the tests lay their changes over the base project.
    typedef std::map<std::string, std::string> Files;

    // A project with one level: a camera whose script refers to a cube, the cube drawn with a
    // material of a texture.
    Files BaseProject()
    {
        return {
            {"project.json", "{\"name\": \"Test\", \"levels\": [\"Scenes/A.scene\"]}"},
            {"Scenes/A.scene",
             "{\n"
             "  \"objects\": [\n"
             "    {\"name\": \"Main Camera\", \"components\": [\n"
             "      {\"class\": \"Camera\", \"m_Depth\": 1},\n"
             "      {\"script\": \"Mover\", \"speed\": 2, \"target\": \"Cube\"}\n"
             "    ]},\n"
             "    {\"name\": \"Cube\", \"components\": [\n"
             "      {\"class\": \"MeshFilter\", \"m_Mesh\": {\"builtin\": \"Cube\"}},\n"
             "      {\"class\": \"MeshRenderer\", \"m_Materials\": [{\"asset\": \"Materials/M.mat\"}]}\n"
             "    ]}\n"
             "  ]\n"
             "}\n"},
            {"Materials/M.mat",
             "{\"m_Shader\": {\"builtin\": \"Diffuse\"},\n"
             " \"m_SavedProperties\": {\"m_TexEnvs\": {\"_MainTex\": {\"m_Texture\": {\"asset\": \"Textures/T.png\"}}}}}\n"},
            {"Textures/T.png", SmallPNG()},
            {"Scripts/Mover.cs",
             "using VireoEngine;\n"
             "public class Mover : MonoBehaviour\n"
             "{\n"
             "    public float speed = 1;\n"
             "    public GameObject target;\n"
             "}\n"},
        };
    }

    // Writes the given files and leaves all others as they are, so a second call with one entry
    // changes just that file.
    void WriteProject(const std::string& folder, const Files& files)
    {
        for (const auto& file : files)
        {
            const fs::path path = fs::path(folder) / file.first;
            fs::create_directories(path.parent_path());
            // Binary mode keeps the image bytes as they are. The stream is a temporary that closes
            // at the end of the statement, so the file is complete before a builder starts.
            std::ofstream(path, std::ios::binary) << file.second;
        }
    }

    // What one run left: its exit status, and the error text it wrote. The status stays -1 for a
    // program that did not start, was killed or ended by a signal.
    struct Build
    {
        int status = -1;
        std::string errors;
    };

    // Each build is bounded: one that hangs (on a pipe, say) is killed and answers -1.
    Build RunBuilder(const std::string& project, const std::string& data, const std::string& log, int seconds = 60)
    {
        // The log name is only a prefix: the output goes to log.out and log.err. A test may pass
        // the data folder's path for it, because these files then stand beside that folder and not
        // in it.
        Build build;
        const pid_t pid = StartProgram({VIREO_DATA_BUILDER, "project", project, data}, {}, log + ".out", log + ".err");
        int status = 0;
        bool done = false;
        // Asks without blocking whether the child has ended, and between questions waits 10 ms in
        // a poll that watches nothing. That makes 100 rounds a second, so the default of 60
        // seconds allows 6000 rounds.
        for (int waited = 0; pid > 0 && !done && waited < seconds * 100; ++waited)
            done = waitpid(pid, &status, WNOHANG) == pid || poll(nullptr, 0, 10) < 0;
        if (pid > 0 && !done)
        {
            // The wait after the kill collects the child, so no dead process is left behind and
            // nothing more is written to the log when it is read.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        // The exit status counts only for a child that ended by itself. A crash therefore gives -1
        // and cannot be taken for the 1 of a reported error.
        build.status = done && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        build.errors = ReadFile(log + ".err");
        return build;
    }

    // Changes the first occurrence only. A piece that is not found is a test failure, since the
    // text would otherwise stay as it was and the case would build an unchanged project.
    std::string Replace(std::string text, const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    }
}

TEST(ProjectProgram, BuildsTheLevelTheAssetsAndTheScriptsOnceAndAlikeEachTime)
{
    ScopedTestFolder folder;
    const std::string project = folder.Path() + "/Project";
    WriteProject(project, BaseProject());
    const std::string data = folder.Path() + "/Data";
    const Build first = RunBuilder(project, data, folder.Path() + "/first");
    ASSERT_EQ(0, first.status) << first.errors;
    // The level, its assets, the built-in resources, and the engine's and the game's assemblies.
    for (const char* file : {"mainData", "sharedassets0.assets", "vireo default resources", "Managed/VireoEngine.dll",
                             "Managed/VireoGame.dll"})
        EXPECT_TRUE(fs::exists(fs::path(data) / file)) << file;
    // The build is prepared in a folder beside the data folder, which must be gone once it has
    // succeeded.
    EXPECT_FALSE(fs::exists(data + ".building"));

    // Nothing changed: the folder is left as it is.
    const fs::file_time_type written = fs::last_write_time(data + "/mainData");
    // Kept to compare with the file that is built again after its removal.
    const std::string mainData = ReadFile(data + "/mainData");
    const Build again = RunBuilder(project, data, folder.Path() + "/again");
    ASSERT_EQ(0, again.status) << again.errors;
    // An equal write time shows that the file was not written again, which equal contents alone
    // would not.
    EXPECT_EQ(written, fs::last_write_time(data + "/mainData"));
    // A folder that lost its main file is built again.
    fs::remove(data + "/mainData");
    ASSERT_EQ(0, RunBuilder(project, data, folder.Path() + "/lost").status);
    // The rebuilt file must match the lost one byte for byte.
    EXPECT_EQ(mainData, ReadFile(data + "/mainData"));

    // The same project elsewhere gives the same files.
    const std::string moved = folder.Path() + "/Moved/Project";
    fs::create_directories(moved);
    // Copies what is in the project folder into the new one. Equal results from the two show that
    // the project's place on the disk gets into none of the files compared, the scripts' debug
    // symbols included.
    fs::copy(project, moved, fs::copy_options::recursive);
    const std::string other = folder.Path() + "/Other";
    ASSERT_EQ(0, RunBuilder(moved, other, folder.Path() + "/other").status);
    for (const char* file : {"mainData", "sharedassets0.assets", "vireo default resources", "Managed/VireoGame.dll",
                             "Managed/VireoGame.dll.mdb"})
        EXPECT_EQ(ReadFile(data + "/" + file), ReadFile(other + "/" + file)) << file;

    // A changed asset is built again.
    WriteProject(project, {{"Materials/M.mat", "{\"m_Shader\": {\"builtin\": \"VertexLit\"}}"}});
    ASSERT_EQ(0, RunBuilder(project, data, folder.Path() + "/changed").status);
    // The other folder was built from the old material, so it stands for the state before the
    // change.
    EXPECT_NE(ReadFile(data + "/sharedassets0.assets"), ReadFile(other + "/sharedassets0.assets"));
}

// A changed texture rebuilds what uses it: the other level's files, written with the same bytes,
// stay the very files they were (same inode, same time), and a fresh build gives the same folder.
TEST(ProjectProgram, AChangedTextureLeavesTheOtherLevelsFilesInPlace)
{
    ScopedTestFolder folder;
    const std::string project = folder.Path() + "/Project";
    Files files = BaseProject();
    // The second level gets a material and a texture of its own, so that a change to that texture
    // does not concern the first level.
    files["project.json"] = "{\"name\": \"Test\", \"levels\": [\"Scenes/A.scene\", \"Scenes/B.scene\"]}";
    files["Scenes/B.scene"] = Replace(Replace(files["Scenes/A.scene"], "Materials/M.mat", "Materials/N.mat"), "\"m_Depth\": 1", "\"m_Depth\": 2");
    files["Materials/N.mat"] = Replace(files["Materials/M.mat"], "Textures/T.png", "Textures/U.png");
    // The same bytes as the first texture; the two differ by path until import settings are added
    // for this one.
    files["Textures/U.png"] = SmallPNG();
    WriteProject(project, files);
    const std::string data = folder.Path() + "/Data";
    ASSERT_EQ(0, RunBuilder(project, data, folder.Path() + "/first").status);
    // Gives 0 for a file that is not there. The assertions below rule 0 out, or two missing files
    // would compare as the same one.
    auto inode = [](const std::string& path) {
        struct stat info = {};
        return stat(path.c_str(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    // The number in the name is the level's place in the project's list: 0 for the first scene and
    // 1 for the second.
    const ino_t first = inode(data + "/sharedassets0.assets"), second = inode(data + "/sharedassets1.assets");
    const std::string secondBytes = ReadFile(data + "/sharedassets1.assets");
    ASSERT_NE(ino_t(0), first);
    ASSERT_NE(ino_t(0), second);

    // The image itself stays as it was. The new import settings beside it are the whole change,
    // and they must be enough to rebuild what uses it.
    WriteProject(project, {{"Textures/U.png.import", "{\"format\": \"RGB24\"}"}});
    const Build changed = RunBuilder(project, data, folder.Path() + "/changed");
    ASSERT_EQ(0, changed.status) << changed.errors;
    // The same inode means that the file was kept, not replaced by a new one with equal contents.
    EXPECT_EQ(first, inode(data + "/sharedassets0.assets"));
    EXPECT_NE(secondBytes, ReadFile(data + "/sharedassets1.assets"));
    // The former data folder must not be left standing beside the new one.
    EXPECT_FALSE(fs::exists(data + ".old"));
    const std::string fresh = folder.Path() + "/Fresh";
    ASSERT_EQ(0, RunBuilder(project, fresh, folder.Path() + "/fresh").status);
    // Compares the files directly in the folder, not those in folders below it. The stamp is left
    // out, so it may differ between a folder that was updated and one built from nothing.
    for (const auto& entry : fs::directory_iterator(fresh))
        if (entry.is_regular_file() && entry.path().filename() != "project.stamp")
            EXPECT_EQ(ReadFile(entry.path().string()), ReadFile(data + "/" + entry.path().filename().string())) << entry.path().filename();
}

// A build whose scripts and the assemblies they use are what they were takes over the
// assembly the last build compiled (the compiler does not run); a changed script, or an
// assembly in the data folder that is no longer the one written, is compiled again.
TEST(ProjectProgram, ScriptsAreCompiledOnlyWhenTheyOrWhatTheyUseChanged)
{
    ScopedTestFolder folder;
    const std::string project = folder.Path() + "/Project";
    WriteProject(project, BaseProject());
    const std::string data = folder.Path() + "/Data";
    ASSERT_EQ(0, RunBuilder(project, data, folder.Path() + "/first").status);
    // The assembly of the first build, against which each later result is compared.
    const std::string assembly = ReadFile(data + "/Managed/VireoGame.dll");
    ASSERT_FALSE(assembly.empty());

    // The compiler, through a stand-in that counts its runs.
    ProjectToolPaths tools = GetBuildToolPaths();
    const std::string runs = folder.Path() + "/compiler-runs";
    const std::string counting = folder.Path() + "/counting-compiler";
    // The script adds a line to the tally and then becomes the real compiler with the same
    // arguments, so output and exit status are the real ones. The file is closed at the end of the
    // statement, as it must be before it is run.
    std::ofstream(counting) << "#!/bin/sh\necho run >> '" << runs << "'\nexec '" << tools.compiler << "' \"$@\"\n";
    fs::permissions(counting, fs::perms::owner_all);
    tools.compiler = counting;
    // Clears the tally, prepares a build in this process with the counting compiler, and returns
    // the assembly found in the ".building" folder. The data folder is not read for it: the rest
    // of a build is not run here, so that folder still holds the last full build.
    auto prepare = [&](const std::string& what) {
        fs::remove(runs);
        ProjectBuilder builder(project, data, tools);
        // Starts as true, so the check below passes only if Prepare itself finds that there is
        // work to do.
        bool upToDate = true;
        EXPECT_TRUE(builder.Prepare(upToDate)) << what;
        EXPECT_FALSE(upToDate) << what;
        EXPECT_TRUE(builder.GetErrors().empty()) << what;
        return ReadFile(data + ".building/Managed/VireoGame.dll");
    };

    // A changed texture: the assembly is the last build's.
    WriteProject(project, {{"Textures/T.png.import", "{\"format\": \"RGB24\"}"}});
    EXPECT_EQ(assembly, prepare("a changed texture"));
    EXPECT_FALSE(fs::exists(runs));

    // The old assembly changed in the data folder is not taken over.
    WriteProject(data, {{"Managed/VireoGame.dll.mdb", "not the symbols written"}});
    // Only the debug symbols were altered, yet the assembly must not be reused. Compiling the
    // unchanged script again gives the same bytes, so the tally and not the result shows the
    // difference.
    EXPECT_EQ(assembly, prepare("changed symbols"));
    // One line in the tally: the compiler ran exactly once.
    EXPECT_EQ("run\n", ReadFile(runs));

    // A changed script is compiled.
    ASSERT_EQ(0, RunBuilder(project, data, folder.Path() + "/second").status);
    WriteProject(project, {{"Scripts/Mover.cs", Replace(BaseProject()["Scripts/Mover.cs"], "speed = 1", "speed = 3")}});
    EXPECT_NE(assembly, prepare("a changed script"));
    EXPECT_EQ("run\n", ReadFile(runs));
}

// Every kind of mistake gives one line "file:line: message" and a non-zero status, and leaves
// no data folder behind.
TEST(ProjectProgram, ErrorsNameTheFileLineAndFieldAndLeaveNoDataFolder)
{
    ScopedTestFolder folder;
    const Files base = BaseProject();
    const std::string scene = base.at("Scenes/A.scene");
    // Each case breaks the base project in one place. The nesting cases open their lists on a
    // single line, so the line expected is known whatever the depth. The font size 4294967312 is
    // 2^32 + 16: cut to 32 bits it would be 16 and pass the range of 1 to 500, so the check has to
    // be made on the whole number.
    const struct
    {
        const char* name;
        // Laid over the base project: a path that exists there is replaced, any other is added.
        Files changes;
        // Must match the whole output and its final newline. The dot of this expression syntax
        // does not match a line break, so even a pattern ending in ".*" fails when a second line
        // follows.
        const char* expected;  // a regular expression for one line of the errors
    } cases[] = {
        {"bad JSON", {{"Scenes/A.scene", Replace(scene, "\"m_Depth\": 1}", "\"m_Depth\": 1,}")}},
         "Scenes/A.scene:4: not valid JSON: .*"},
        {"unknown class", {{"Scenes/A.scene", Replace(scene, "\"class\": \"Camera\"", "\"class\": \"Kamera\"")}},
         "Scenes/A.scene:4: Main Camera: unknown component class 'Kamera'"},
        {"unknown field", {{"Scenes/A.scene", Replace(scene, "\"m_Depth\"", "\"m_Deep\"")}},
         "Scenes/A.scene:4: Main Camera \\(Camera\\): field 'm_Deep': no such field in 'Camera'; did you mean 'm_Depth'\\?"},
        {"wrong type", {{"Scenes/A.scene", Replace(scene, "\"m_Depth\": 1", "\"m_Depth\": \"one\"")}},
         "Scenes/A.scene:4: Main Camera \\(Camera\\): field 'm_Depth': expects a number, not a string"},
        {"script field of the wrong type", {{"Scenes/A.scene", Replace(scene, "\"speed\": 2", "\"speed\": [2]")}},
         "Scenes/A.scene:5: Main Camera \\(Mover\\): field 'speed': expects a number, not a list"},
        {"dangling reference", {{"Scenes/A.scene", Replace(scene, "\"target\": \"Cube\"", "\"target\": \"Cub\"")}},
         "Scenes/A.scene:5: Main Camera \\(Mover\\): field 'target': no game object 'Cub' in Scenes/A.scene"},
        {"unknown script", {{"Scenes/A.scene", Replace(scene, "\"Mover\"", "\"Mower\"")}},
         "Scenes/A.scene:5: Main Camera: no script class 'Mower' in the game's scripts"},
        {"missing asset", {{"Scenes/A.scene", Replace(scene, "Materials/M.mat", "Materials/N.mat")}},
         "Scenes/A.scene:9: Cube \\(MeshRenderer\\): field 'm_Materials\\[0\\]': the file 'Materials/N.mat' is missing"},
        {"damaged image", {{"Textures/T.png", "\x89PNG not really"}},
         "Textures/T.png:1: the file is no PNG or JPEG image the builder can decode"},
        {"damaged sound", {{"Resources/Beep.wav", "RIFF\x10\0\0\0WAVEfmt broken"}},
         "Resources/Beep.wav:1: the file is no sound of its kind the builder can decode"},
        {"an empty sound a field refers to",
         {{"Scenes/A.scene", Replace(scene, "{\"class\": \"Camera\", \"m_Depth\": 1}",
                                     "{\"class\": \"Camera\", \"m_Depth\": 1}, {\"class\": \"AudioSource\", \"m_audioClip\": {\"asset\": \"Sounds/Beep.wav\"}}")},
          {"Sounds/Beep.wav", ""}},
         "Sounds/Beep.wav:1: the sound cannot be read"},
        {"a damaged Ogg a field refers to",
         {{"Scenes/A.scene", Replace(scene, "{\"class\": \"Camera\", \"m_Depth\": 1}",
                                     "{\"class\": \"Camera\", \"m_Depth\": 1}, {\"class\": \"AudioSource\", \"m_audioClip\": {\"asset\": \"Sounds/Beep.ogg\"}}")},
          {"Sounds/Beep.ogg", "OggS broken"}},
         "Sounds/Beep.ogg:1: the file is no sound of its kind the builder can decode"},
        {"a float past its range", {{"Scenes/A.scene", Replace(scene, "\"m_Depth\": 1", "\"m_Depth\": 1e39")}},
         "Scenes/A.scene:4: Main Camera \\(Camera\\): field 'm_Depth': the number is out of the range of 'float'"},
        {"a script float past its range", {{"Scenes/A.scene", Replace(scene, "\"speed\": 2", "\"speed\": -1e39")}},
         "Scenes/A.scene:5: Main Camera \\(Mover\\): field 'speed': the number is out of the range of 'float'"},
        {"a number past a double's range", {{"Scenes/A.scene", Replace(scene, "\"m_Depth\": 1", "\"m_Depth\": 1e400")}},
         "Scenes/A.scene:4: not valid JSON: number overflow parsing '1e400'"},
        {"a whole number past its range", {{"Scenes/A.scene", Replace(scene, "\"m_Depth\": 1", "\"m_Depth\": 1, \"m_ClearFlags\": 4294967296")}},
         "Scenes/A.scene:4: Main Camera \\(Camera\\): field 'm_ClearFlags': the number is out of the range of 'unsigned int'"},
        {"a mesh vertex past a float's range",
         {{"Scenes/A.scene", Replace(scene, "{\"builtin\": \"Cube\"}", "{\"asset\": \"Meshes/T.mesh\"}")},
          {"Meshes/T.mesh", "{\"vertices\": [[0, 0, 0], [1, 0, 0],\n [0, 1e39, 0]],\n \"triangles\": [0, 1, 2]}"}},
         "Meshes/T.mesh:1: the number 1e\\+39 of \"vertices\" is out of the range of 'float'"},
        {"a font size that wraps to a small int",
         {{"Resources/Face.ttf", "not read"}, {"Resources/Face.ttf.import", "{\n\"size\": 4294967312}"}},
         "Resources/Face.ttf.import:2: \"size\" is a whole number of points, 1 to 500"},
        {"a scene nested too deep",
         {{"Scenes/A.scene", Replace(scene, "\"m_Depth\": 1", "\"m_Depth\": " + std::string(100000, '[') + std::string(100000, ']'))}},
         "Scenes/A.scene:4: the lists and objects nest deeper than 512 levels"},
        {"project settings nested too deep",
         {{"project.json", "{\"name\": \"Test\", \"levels\": [\"Scenes/A.scene\"],\n \"settings\": " + std::string(1000000, '[') +
                               std::string(1000000, ']') + "}"}},
         "project.json:2: the lists and objects nest deeper than 512 levels"},
        {"a material nested too deep",
         {{"Materials/M.mat", "{\"m_Shader\": {\"builtin\": \"Diffuse\"},\n \"m_SavedProperties\": " + std::string(600, '[') +
                                  std::string(600, ']') + "}"}},
         "Materials/M.mat:2: the lists and objects nest deeper than 512 levels"},
        {"a prefab nested too deep",
         {{"Materials/M.mat", "{\"m_Shader\": {\"asset\": \"Prefabs/P.prefab\"}}"},
          {"Prefabs/P.prefab", "{\"objects\": [{\"name\": \"A\", \"components\":\n" + std::string(513, '[') + std::string(513, ']') + "}]}"}},
         "Prefabs/P.prefab:2: the lists and objects nest deeper than 512 levels"},
        {"a bitmap font nested too deep",
         {{"Resources/K.bmfont", "{\"font\": \"builtin\", \"size\": 16, \"shader\": \"Shaders/T.shader\",\n \"atlas\": " +
                                     std::string(600, '[') + std::string(600, ']') + "}"}},
         "Resources/K.bmfont:2: the lists and objects nest deeper than 512 levels"},
        {"import settings nested too deep", {{"Textures/T.png.import", "{\"format\":\n" + std::string(513, '[') + std::string(513, ']') + "}"}},
         "Textures/T.png.import:2: the lists and objects nest deeper than 512 levels"},
        {"a shader one closing brace short",
         {{"Materials/M.mat", "{\"m_Shader\": {\"asset\": \"Shaders/X.shader\"}}"},
          {"Shaders/X.shader", "Shader \"X\" {\n SubShader {\n  Pass { }\n }\n"}},
         "Shaders/X.shader:4: Parse error: syntax error"},
        {"a shader with an unknown command",
         {{"Shaders/X.shader", "Shader \"X\" {\n SubShader {\n  Pass { Cull Sideways }\n }\n}\n"}},
         "Shaders/X.shader:3: Parse error: syntax error"},
        {"damaged font", {{"Resources/Face.ttf", "not a font"}}, "Resources/Face.ttf:1: the file is no font the builder can read"},
        {"a bitmap font of a size out of range",
         {{"Resources/K.bmfont", "{\"font\": \"builtin\", \"size\": 2, \"shader\": \"Shaders/T.shader\"}"}},
         "Resources/K.bmfont:1: \"size\" is 4 to 128 pixels and \"textureWidth\" 16 to 2048"},
        {"a bitmap font of an unknown filter",
         {{"Resources/K.bmfont", "{\"font\": \"builtin\", \"size\": 16, \"shader\": \"Shaders/T.shader\",\n \"filter\": \"trilinear\"}"}},
         "Resources/K.bmfont:2: \"filter\" is \"point\" or \"bilinear\""},
        {"a bitmap font without shader", {{"Resources/K.bmfont", "{\"font\": \"builtin\", \"size\": 16}"}},
         "Resources/K.bmfont:1: \"shader\" is the path of a file"},
        {"a bitmap font of a damaged font file",
         {{"Resources/K.bmfont", "{\"font\": \"Fonts/Bad.bin\", \"size\": 16, \"shader\": \"Shaders/T.shader\"}"},
          {"Fonts/Bad.bin", "not a font"}},
         "Resources/K.bmfont:1: the font file cannot be read"},
        {"a bitmap font's inline sprite naming no glyph",
         {{"Resources/K.bmfont", "{\"font\": \"builtin\", \"size\": 16, \"shader\": \"Shaders/T.shader\",\n \"atlas\": {\"inline\": {\":)\": \"OO\"}}}"},
          {"Shaders/T.shader", "Shader \"Kit/T\" { SubShader { Pass { } } }"}},
         "Resources/K.bmfont:2: the inline sprite ':\\)' names no glyph of the font"},
        {"a part an asset does not make",
         {{"Materials/M.mat", "{\"m_Shader\": {\"asset\": \"Textures/T.png#glyphs\"}}"}},
         "Materials/M.mat:1: Material: field 'm_Shader': the asset 'Textures/T.png' has no part 'glyphs'"},
        {"a prefab with two roots", {{"Materials/M.mat", "{\"m_Shader\": {\"asset\": \"Prefabs/P.prefab\"}}"},
                                     {"Prefabs/P.prefab", "{\"objects\": [{\"name\": \"A\"}, {\"name\": \"B\"}]}"}},
         "Prefabs/P.prefab:1: a prefab has one root game object"},
        {"a reference of the wrong class", {{"Materials/M.mat", "{\"m_Shader\": {\"asset\": \"Textures/T.png\"}}"}},
         "Materials/M.mat:1: Material: field 'm_Shader': \\{\"asset\":\"Textures/T.png\"\\} is a Texture2D, not a Shader"},
        {"a mesh triangle naming no vertex",
         {{"Scenes/A.scene", Replace(scene, "{\"builtin\": \"Cube\"}", "{\"asset\": \"Meshes/T.mesh\"}")},
          {"Meshes/T.mesh", "{\"vertices\": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],\n \"triangles\": [0, 1, 3]}"}},
         "Meshes/T.mesh:2: the triangle index 3 names no vertex"},
        {"a script that does not compile", {{"Scripts/Mover.cs", "public class Mover : MonoBehaviour\n{\n    int x = ;\n}\n"}},
         "Scripts/Mover.cs:3: error CS[0-9]+: .*"},
        {"a path out of the project", {{"Materials/M.mat", "{\"m_Shader\": {\"asset\": \"../Outside.shader\"}}"}},
         ".*the path '../Outside.shader' leaves the project"},
        {"an absolute path", {{"project.json", "{\"name\": \"Test\", \"levels\": [\"/etc/hostname\"]}"}},
         "project.json:1: the path '/etc/hostname' is not relative to the project"},
        {"a path that holds a NUL", {{"project.json", "{\"name\": \"Test\",\n \"levels\": [\"Scenes/A.scene\\u0000.txt\"]}"}},
         "project.json:2: a path may not hold a NUL character"},
        {"a level that is a folder", {{"project.json", "{\"name\": \"Test\",\n \"levels\": [\"Scenes\"]}"}},
         "project.json:2: the file 'Scenes' is not a regular file"},
        {"a level that is not there", {{"project.json", "{\"name\": \"Test\",\n \"levels\": [\"Scenes/B.scene\"]}"}},
         "project.json:2: the file 'Scenes/B.scene' is missing"},
        {"an unknown project key", {{"project.json", "{\"name\": \"Test\", \"levels\": [\"Scenes/A.scene\"],\n \"level\": 1}"}},
         "project.json:2: unknown key 'level'"},
    };
    // Gives each case a project and a data folder of its own, so nothing one build leaves can
    // affect the next.
    int index = 0;
    for (const auto& c : cases)
    {
        const std::string project = folder.Path() + "/Project" + std::to_string(index);
        const std::string data = folder.Path() + "/Data" + std::to_string(index);
        ++index;
        Files files = base;
        for (const auto& change : c.changes)
            files[change.first] = change.second;
        WriteProject(project, files);
        // The data path also serves as the log's prefix, so the errors are in Data0.err, beside
        // the folder that must not exist.
        const Build build = RunBuilder(project, data, data);
        // Exactly 1: a builder that hung or crashed gives -1 and fails here, even if it printed
        // the right line first.
        EXPECT_EQ(1, build.status) << c.name << "\n" << build.errors;
        // One fault, one line: a referenced asset's fault is not told again by the field
        // that refers to it, nor the compiler's by its closing count.
        EXPECT_TRUE(std::regex_match(build.errors, std::regex(std::string(c.expected) + "\n")))
            << c.name << ": not the one line " << c.expected << " but\n" << build.errors;
        EXPECT_FALSE(fs::exists(data)) << c.name;
        // The folder in which the build was being prepared must go as well when the build fails.
        EXPECT_FALSE(fs::exists(data + ".building")) << c.name;
    }
}

// What stands in a project is checked before anything is read: the build never reads through
// a link that leads out (an outside pipe would block it, /dev/zero would never end, an outside
// file keeps its access time), and a pipe or device where a file is used is refused by name.
// Each build is bounded, so one that blocks fails instead of hanging.
TEST(ProjectProgram, LinksOutPipesAndDevicesAreRefusedBeforeTheyAreRead)
{
    ScopedTestFolder folder;
    // Stands beside the projects in the same test folder, so a link to it leaves the project while
    // its target does exist.
    const std::string outside = folder.Path() + "/Outside";
    fs::create_directories(outside + "/Folder");
    // Nothing writes to this pipe, so a builder that opened it for reading would wait until its
    // time ran out.
    ASSERT_EQ(0, mkfifo((outside + "/Pipe").c_str(), 0644));
    // The contents would give the builder away. The image is valid, so only its place can be the
    // reason to refuse it, and the script has a syntax error, so compiling it would report that
    // error instead.
    WriteProject(outside, {{"Image.png", SmallPNG()}, {"Folder/Note.txt", "outside"},
                           {"Turner.cs", "using VireoEngine;\npublic class Turner : MonoBehaviour { int x = ; }\n"}});
    const std::string scripts = outside + "/Scripts";
    // A sound script, with which the build would succeed if the linked folder were followed.
    WriteProject(scripts, {{"Mover.cs", BaseProject()["Scripts/Mover.cs"]}});

    // The outside image's access time is set before its change time, so that any read moves it
    // (where the file system keeps access times at all).
    const std::string image = outside + "/Image.png";
    // Sets a fixed old access time and leaves the modification time alone.
    auto backdate = [&]() {
        const timespec times[2] = {{1000000000, 0}, {0, UTIME_OMIT}};
        return utimensat(AT_FDCWD, image.c_str(), times, 0) == 0;
    };
    auto accessed = [&]() {
        struct stat info = {};
        stat(image.c_str(), &info);
        return info.st_atim.tv_sec;
    };
    ASSERT_TRUE(backdate());
    // A trial read shows whether this file system records reads at all. It moves the access time
    // if so, which is why the time is set back once more before the builds.
    ReadFile(image);
    const bool keepsAccessTimes = accessed() != 1000000000;
    ASSERT_TRUE(backdate());

    const struct
    {
        const char* name;
        // Receives the project's folder after the base project has been written there, and alters
        // it in place.
        std::function<void(const std::string&)> change;
        const char* expected;
    } cases[] = {
        {"a texture replaced by a pipe",
         [](const std::string& p) { fs::remove(p + "/Textures/T.png"); mkfifo((p + "/Textures/T.png").c_str(), 0644); },
         "Materials/M.mat:2: Material: field 'm_SavedProperties.m_TexEnvs._MainTex.m_Texture': the file 'Textures/T.png' is not a regular file"},
        {"a texture linked to an outside pipe",
         [&](const std::string& p) { fs::remove(p + "/Textures/T.png"); fs::create_symlink(outside + "/Pipe", p + "/Textures/T.png"); },
         "Materials/M.mat:2: Material: field 'm_SavedProperties.m_TexEnvs._MainTex.m_Texture': the path 'Textures/T.png' leads out of the project"},
        {"a texture linked to an outside image",
         [&](const std::string& p) { fs::remove(p + "/Textures/T.png"); fs::create_symlink(image, p + "/Textures/T.png"); },
         "Materials/M.mat:2: Material: field 'm_SavedProperties.m_TexEnvs._MainTex.m_Texture': the path 'Textures/T.png' leads out of the project"},
        {"a text asset linked to /dev/zero",
         [](const std::string& p) { fs::create_directories(p + "/Resources"); fs::create_symlink("/dev/zero", p + "/Resources/Zero.txt"); },
         "Resources/Zero.txt:1: the path 'Resources/Zero.txt' leads out of the project"},
        {"a pipe among the resources",
         [](const std::string& p) { fs::create_directories(p + "/Resources"); mkfifo((p + "/Resources/Pipe.txt").c_str(), 0644); },
         "Resources/Pipe.txt:1: the file 'Resources/Pipe.txt' is not a regular file"},
        {"a resources folder linked outside",
         [&](const std::string& p) { fs::create_directories(p + "/Resources"); fs::create_symlink(outside + "/Folder", p + "/Resources/Linked"); },
         "Resources/Linked:1: the path 'Resources/Linked' leads out of the project"},
        {"the resources folder linked outside",
         [&](const std::string& p) { fs::create_directory_symlink(outside + "/Folder", p + "/Resources"); },
         "Resources:1: the path 'Resources' leads out of the project"},
        {"a script linked outside",
         [&](const std::string& p) { fs::create_symlink(outside + "/Turner.cs", p + "/Scripts/Turner.cs"); },
         "Scripts/Turner.cs:1: the path 'Scripts/Turner.cs' leads out of the project"},
        {"the scripts folder linked outside",
         [&](const std::string& p) { fs::remove_all(p + "/Scripts"); fs::create_directory_symlink(scripts, p + "/Scripts"); },
         "Scripts:1: the path 'Scripts' leads out of the project"},
        {"import settings linked outside",
         [&](const std::string& p) { fs::create_symlink(outside + "/Pipe", p + "/Textures/T.png.import"); },
         "Textures/T.png.import:1: the path 'Textures/T.png.import' leads out of the project"},
        {"a sparse text asset past the largest file read",
         [](const std::string& p) {
             fs::create_directories(p + "/Resources");
             // The stream closes here, so its one byte is in the file before the size is changed.
             std::ofstream(p + "/Resources/Big.txt") << "x";
             // 2^30 + 1 is 1073741825 bytes, one more than the 1 GiB allowed. Growing the file
             // this way writes no data, so on a file system with sparse files it takes hardly any
             // space.
             fs::resize_file(p + "/Resources/Big.txt", (std::uintmax_t(1) << 30) + 1);
         },
         "Resources/Big.txt:1: the file 'Resources/Big.txt' is larger than 1 GiB"},
        {"a scene replaced by a pipe",
         [](const std::string& p) { fs::remove(p + "/Scenes/A.scene"); mkfifo((p + "/Scenes/A.scene").c_str(), 0644); },
         "project.json:1: the file 'Scenes/A.scene' is not a regular file"},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        const std::string project = folder.Path() + "/Project" + std::to_string(index);
        const std::string data = folder.Path() + "/Data" + std::to_string(index);
        ++index;
        WriteProject(project, BaseProject());
        // Comes after the base project is written: the changes remove files of it or put links
        // beside them.
        c.change(project);
        // A shorter bound than the default, as a refusal needs no long work. A build that blocks
        // on a pipe or reads without end is killed and answers -1.
        const Build build = RunBuilder(project, data, data, 30);
        EXPECT_EQ(1, build.status) << c.name << "\n" << build.errors;
        EXPECT_EQ(std::string(c.expected) + "\n", build.errors) << c.name;
        EXPECT_FALSE(fs::exists(data)) << c.name;
        EXPECT_FALSE(fs::exists(data + ".building")) << c.name;
    }
    // One check after all the cases covers every build above. It is left out where the trial read
    // did not move the time, since it would then prove nothing.
    if (keepsAccessTimes)
        EXPECT_EQ(1000000000, accessed()) << "the outside image was read";

    // Links that stay inside are followed, and what is reached by them is named by the path it
    // is reached by: a script linked from elsewhere in the project is "Scripts/Mover.cs".
    const std::string project = folder.Path() + "/Inside";
    Files files = BaseProject();
    // The script is to be reached only through a link, so the regular file must not be there.
    files.erase("Scripts/Mover.cs");
    files["Shared/Mover.cs"] = "using VireoEngine;\npublic class Mover : MonoBehaviour\n{\n    int x = ;\n}\n";
    WriteProject(project, files);
    fs::create_directories(project + "/Scripts");
    // A relative target is resolved from the folder the link stands in, hence the step up out of
    // Scripts.
    fs::create_symlink("../Shared/Mover.cs", project + "/Scripts/Mover.cs");
    // Makes the texture folder the resources folder too: a link to a folder is accepted as long as
    // it stays inside.
    fs::create_directory_symlink("Textures", project + "/Resources");
    Build build = RunBuilder(project, folder.Path() + "/InsideData", folder.Path() + "/inside", 30);
    EXPECT_EQ(1, build.status);
    EXPECT_TRUE(std::regex_match(build.errors, std::regex("Scripts/Mover.cs:4: error CS[0-9]+: .*\n"))) << build.errors;
    // Corrects the file the link points to and leaves the link alone. The second build then shows
    // that the script error was the only fault and that neither link is refused.
    WriteProject(project + "/Shared", {{"Mover.cs", BaseProject()["Scripts/Mover.cs"]}});
    build = RunBuilder(project, folder.Path() + "/InsideData", folder.Path() + "/inside", 30);
    EXPECT_EQ(0, build.status) << build.errors;
}

// The scripts compile against the C# libraries the project names, which go beside them, and a
// script class of a library may be a component; the managers' settings are fields by name.
TEST(ProjectProgram, LibrariesAndManagerSettingsJoinTheBuild)
{
    ScopedTestFolder folder;
    Files files = BaseProject();
    // The library is given by its file name alone; a path to one is refused, as the first case
    // below shows.
    files["project.json"] = "{\"name\": \"Test\", \"levels\": [\"Scenes/A.scene\"], \"libraries\": [\"VireoTween.dll\"],\n"
                            " \"settings\": {\"PlayerSettings\": {\"defaultScreenOrientation\": 3}}}";
    // The field's type comes from the library, so this script compiles only if the library is
    // passed to the compiler.
    files["Scripts/Slide.cs"] = "using VireoEngine;\npublic class Slide : MonoBehaviour\n{\n    public TweenEngine engine;\n}\n";
    // The library's class is attached by name like one of the project's scripts. Slide's field
    // then names the game object that carries it, which shows that such a reference can lead to a
    // component of a library's type.
    files["Scenes/A.scene"] = Replace(files["Scenes/A.scene"], "{\"class\": \"Camera\", \"m_Depth\": 1}",
                                      "{\"class\": \"Camera\"}, {\"script\": \"TweenEngine\"}, {\"script\": \"Slide\", \"engine\": \"Main Camera\"}");
    const std::string project = folder.Path() + "/Project";
    WriteProject(project, files);
    const Build build = RunBuilder(project, folder.Path() + "/Data", folder.Path() + "/build");
    ASSERT_EQ(0, build.status) << build.errors;
    // The game needs the library when it runs, so it must be copied beside the game's own
    // assembly.
    EXPECT_TRUE(fs::exists(folder.Path() + "/Data/Managed/VireoTween.dll"));

    // In each text a line break comes before the faulty entry, so the expected line is 2 and not
    // the line on which the file begins.
    const struct
    {
        const char* projectFile;
        const char* expected;
    } cases[] = {
        {"{\"name\": \"Test\", \"levels\": [\"Scenes/A.scene\"],\n \"libraries\": [\"../VireoTween.dll\"]}",
         "project.json:2: no C# library '../VireoTween.dll' was built"},
        {"{\"name\": \"Test\", \"levels\": [\"Scenes/A.scene\"],\n \"settings\": {\"PlayerSetings\": {}}}",
         "project.json:2: no global manager 'PlayerSetings'"},
        {"{\"name\": \"Test\", \"levels\": [\"Scenes/A.scene\"], \"settings\": {\"PlayerSettings\":\n {\"defaultScreenOrientation\": \"up\"}}}",
         "project.json:2: PlayerSettings: field 'defaultScreenOrientation': expects a whole number, not a string"},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        // The index moves on here, so each case has a fresh project. Its data folder and logs take
        // the same name with an ending, which places them beside the project and not in it.
        const std::string other = folder.Path() + "/Other" + std::to_string(index++);
        Files changed = BaseProject();
        changed["project.json"] = c.projectFile;
        WriteProject(other, changed);
        const Build failed = RunBuilder(other, other + "-Data", other);
        EXPECT_EQ(1, failed.status) << c.projectFile;
        // Looks for the expected text within the errors, so a message may continue after it.
        EXPECT_NE(std::string::npos, failed.errors.find(c.expected)) << failed.errors;
    }
}

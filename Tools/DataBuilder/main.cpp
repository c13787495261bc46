// DataBuilder <data folder> [level count]
// DataBuilder sample <data folder>
// DataBuilder texture <data folder> <PNG or JPEG file>
// DataBuilder mesh <data folder>
// DataBuilder tween <data folder>
// DataBuilder effects <data folder>
// DataBuilder project <project folder> <data folder>
// DataBuilder skinned <data folder>
// DataBuilder terrain <data folder>
// DataBuilder shadows <data folder>
// DataBuilder deferred <data folder>
// DataBuilder probes <data folder>
// DataBuilder procedural <data folder>
// DataBuilder animator <data folder>
// DataBuilder fields <class>
// DataBuilder --help
//
// Writes a Data folder the player starts from: "mainData" with every global manager the
// engine has a class for (the build settings listing the levels) and the first level's
// scene, "level%d" for each further level, and one "sharedassets%d.assets" per level, which
// its level file lists as an external reference, and "vireo default resources" with the
// primitive meshes.
//
// Both write the built-in resource file "vireo default resources" with the default font; the
// first also with the built-in shaders.
//
// The sample is the game project "Sample" beside the built-in shaders (Content/Sample): a
// camera whose script logs each frame, takes a screenshot and quits the player after
// kSampleFrames frames, a directional light and a textured cube its own script turns (see
// SampleLevel.h). "sample" builds it into the data folder as "project" does.
//
// The texture folder is one level whose "sharedassets0.assets" holds a Texture2D decoded from
// the image file, named after it.
//
// The project folder is a game project (see ProjectBuilder.h) built into the data folder;
// each error is one line "file:line: message" and the status is 1. A second build with
// nothing changed leaves the folder as it is.
//
// The tween folder is one level (see TweenLevel.h): the sample's camera and lit cube, the
// camera's script sliding the cube and shaking the camera with the tween library's
// engine, whose script asset the level's shared assets hold.
//
// The animator folder is one level (see AnimatorLevel.h): a rig whose Animator plays a
// controller of two states and a script that logs its bones.
//
// The skinned folder is one level (see SkinnedLevel.h): the sample's camera looking at a skinned
// strip whose bone a script bends, and off to the side a ball and a box dropped on meshes.
//
// The mesh folder is one level holding a camera-less game object with a MeshFilter and a
// MeshRenderer showing a cube from "sharedassets0.assets".
//
// The terrain folder is one level (see TerrainLevel.h): a terrain asset with its collider, a
// rigid-body ball dropped on its hill, a tree capsule for a ray, and two cameras, the level's
// assembly defining the terrains' culling call.
//
// The procedural level (see ProceduralLevel.h) is the effects level's camera and script over
// quads of two procedural materials (one generated at load, one left to its placeholder) and of
// a PVRTC and an ETC2 texture.
//
// The effects level (see EffectsLevel.h) is the sample's camera and script over a looping
// particle system, a cube whose clip animates its material colour and a culled animation.
//
// The shadows level (see ShadowsLevel.h) is a box throwing a directional light's shadow on a
// floor beside a lightmapped square, under the sample's camera script; the deferred level is
// the same with the camera on the deferred lighting path.
//
// The probes level (see ProbesLevel.h) is a deferred camera before a lit wall and a ball lit
// by the level's light probes alone, with an occlusion block of the kit's stand-in.
//
// "fields" prints an engine class's serialized fields as a project file names them, with their
// types and a new object's values (see FieldListing.h); status 2 for a name that is no class.
#include <fcntl.h>
#include <unistd.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/MeshLevel.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/Project/FieldListing.h"
#include "Tools/DataBuilder/Project/ProjectBuilder.h"
#include "Tools/DataBuilder/Scripting/AnimatorLevel.h"
#include "Tools/DataBuilder/Scripting/SkinnedLevel.h"
#include "Tools/DataBuilder/Scripting/TerrainLevel.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"
#include "Tools/DataBuilder/Scripting/TweenLevel.h"
#include "Tools/DataBuilder/Scripting/EffectsLevel.h"
#include "Tools/DataBuilder/Scripting/ProceduralLevel.h"
#include "Tools/DataBuilder/Scripting/ProbesLevel.h"
#include "Tools/DataBuilder/Scripting/ShadowsLevel.h"

namespace
{
    const char* const kSampleAssembly = "VireoSample.dll";
    const char* const kTerrainAssembly = "VireoTerrainSample.dll";

    // The usage text: on the standard output with status 0 when asked for, else on the
    // standard error with status 2.
    int Usage(bool asked = false)
    {
        std::fprintf(asked ? stdout : stderr, "usage: DataBuilder <data folder> [level count, 1 to 64]\n"
                             "       DataBuilder sample <data folder>\n"
                             "       DataBuilder texture <data folder> <PNG or JPEG file>\n"
                             "       DataBuilder mesh <data folder>\n"
                             "       DataBuilder tween <data folder>\n"
                             "       DataBuilder effects <data folder>\n"
                             "       DataBuilder project <project folder> <data folder>\n"
                             "       DataBuilder skinned <data folder>\n"
                             "       DataBuilder terrain <data folder>\n"
                             "       DataBuilder shadows <data folder>\n"
                             "       DataBuilder deferred <data folder>\n"
                             "       DataBuilder probes <data folder>\n"
                             "       DataBuilder procedural <data folder>\n"
                             "       DataBuilder animator <data folder>\n"
                             "       DataBuilder fields <class>\n"
                             "       DataBuilder --help\n");
        return asked ? 0 : 2;
    }

    // Without scripts the managers of the scripting classes are left out: a player without
    // the managed runtime must not meet them.
    void StartBuilderEngine(bool withScripts)
    {
        SetMainThreadID(GetCurrentThreadID());
        GetMemoryManager().ThreadInitialize();
        ExecuteRuntimeInitializations();
        if (withScripts)
            RegisterScriptingClasses();
        InitializeDataBuilderEngine();
    }

    bool WriteSkinned(const std::string& dataFolder)
    {
        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
        if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
            static_cast<BuildSettings*>(settings)->levels.assign(1, "Skinned.scene");
        ScriptDataBuilder scripts(builder);
        return scripts.Start(dataFolder, {"VireoEngine.dll", "VireoEditorOnly.dll", kSampleAssembly}) &&
               AddSkinnedLevel(builder, scripts, kSampleAssembly) && builder.Write(scripts.GetDataFolder());
    }

    bool WriteTerrain(const std::string& dataFolder)
    {
        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
        if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
            static_cast<BuildSettings*>(settings)->levels.assign(1, "Terrain.scene");
        ScriptDataBuilder scripts(builder);
        return scripts.Start(dataFolder, {"VireoEngine.dll", "VireoEditorOnly.dll", kSampleAssembly, kTerrainAssembly}) &&
               AddTerrainLevel(builder, scripts, kSampleAssembly, kTerrainAssembly) && builder.Write(scripts.GetDataFolder());
    }

    bool WriteTweenSample(const std::string& dataFolder)
    {
        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
        if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
            static_cast<BuildSettings*>(settings)->levels.assign(1, "Tween.scene");
        ScriptDataBuilder scripts(builder);
        return scripts.Start(dataFolder, {"VireoEngine.dll", "VireoEditorOnly.dll", kTweenEngineAssembly, kTweenSampleAssembly}) &&
               AddTweenLevel(builder, scripts) && builder.Write(scripts.GetDataFolder());
    }

    bool WriteShadows(const std::string& dataFolder, int renderingPath)
    {
        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
        if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
            static_cast<BuildSettings*>(settings)->levels.assign(1, "Shadows.scene");
        ScriptDataBuilder scripts(builder);
        return scripts.Start(dataFolder, {"VireoEngine.dll", "VireoEditorOnly.dll", kSampleAssembly}) &&
               AddShadowsLevel(builder, scripts, kSampleAssembly, renderingPath) &&
               builder.Write(scripts.GetDataFolder());
    }

    bool WriteProbes(const std::string& dataFolder)
    {
        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
        if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
            static_cast<BuildSettings*>(settings)->levels.assign(1, "Probes.scene");
        ScriptDataBuilder scripts(builder);
        return scripts.Start(dataFolder, {"VireoEngine.dll", "VireoEditorOnly.dll", kSampleAssembly}) &&
               AddProbesLevel(builder, scripts, kSampleAssembly) && builder.Write(scripts.GetDataFolder());
    }

    bool WriteAnimator(const std::string& dataFolder)
    {
        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
        if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
            static_cast<BuildSettings*>(settings)->levels.assign(1, "Animator.scene");
        ScriptDataBuilder scripts(builder);
        return scripts.Start(dataFolder, {"VireoEngine.dll", "VireoEditorOnly.dll", kSampleAssembly}) &&
               AddAnimatorLevel(builder, scripts, kSampleAssembly) && builder.Write(scripts.GetDataFolder());
    }

    bool WriteProcedural(const std::string& dataFolder)
    {
        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
        if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
            static_cast<BuildSettings*>(settings)->levels.assign(1, "Procedural.scene");
        ScriptDataBuilder scripts(builder);
        return scripts.Start(dataFolder, {"VireoEngine.dll", "VireoEditorOnly.dll", kSampleAssembly}) &&
               AddProceduralLevel(builder, scripts, kSampleAssembly) && builder.Write(scripts.GetDataFolder());
    }

    bool WriteEffects(const std::string& dataFolder)
    {
        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
        if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
            static_cast<BuildSettings*>(settings)->levels.assign(1, "Effects.scene");
        ScriptDataBuilder scripts(builder);
        return scripts.Start(dataFolder, {"VireoEngine.dll", "VireoEditorOnly.dll", kSampleAssembly}) &&
               AddEffectsLevel(builder, scripts, kSampleAssembly) && builder.Write(scripts.GetDataFolder());
    }
}

namespace
{
    // A project build says nothing when nothing is wrong: the engine's console goes nowhere
    // but for its warnings and errors, which go to the standard error with the build's own,
    // each as its first line (without the source line the engine's report adds below).
    void BuilderConsoleSink(int consoleType, const char* format, va_list args)
    {
        if (consoleType != kConsoleError && consoleType != kConsoleAssert && consoleType != kConsoleWarning)
            return;
        char text[1024];
        std::vsnprintf(text, sizeof(text), format, args);
        size_t length = std::strcspn(text, "\n");
        while (length > 0 && text[length - 1] == ' ')
            --length;
        if (length > 0)
            std::fprintf(stderr, "%.*s\n", int(length), text);
    }

    void QuietEngineConsole()
    {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
        {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
        SetConsoleLogSink(&BuilderConsoleSink);
    }

    // The listing goes to the standard output the engine's console was taken from.
    int PrintClassFields(const char* className)
    {
        const int listingOut = dup(STDOUT_FILENO);
        QuietEngineConsole();
        StartBuilderEngine(true);
        // The built-in resources a project build starts with: a new material's shader, say.
        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
            return 1;
        std::string listing, error;
        if (!DescribeClassFields(className, listing, error))
        {
            std::fprintf(stderr, "DataBuilder fields: %s\n", error.c_str());
            return 2;
        }
        FILE* out = listingOut >= 0 ? fdopen(listingOut, "w") : nullptr;
        if (out == nullptr || std::fputs(listing.c_str(), out) < 0 || std::fclose(out) != 0)
            return 1;
        return 0;
    }

    // A folder this run made is removed when the write fails part-way; one that was there
    // before belongs to the caller and stays.
    void RemoveIfMadeByThisRun(const std::string& folder, bool existedBefore)
    {
        if (!existedBefore && !folder.empty() && IsDirectoryCreated(folder))
            DeleteFileOrDirectory(folder);
    }
}

int main(int argc, char** argv)
{
    // The only options are "--help" and "-h", anywhere: an argument that looks like another
    // one is never taken for a folder name (a folder of that name is given as "./-name").
    bool option = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return Usage(true);
        option = option || argv[i][0] == '-';
    }
    if (option)
        return Usage();
    if (argc >= 2 && std::string(argv[1]) == "fields")
        return argc == 3 ? PrintClassFields(argv[2]) : Usage();
    if (argc >= 2 && (std::string(argv[1]) == "project" || std::string(argv[1]) == "sample"))
    {
        // "sample" alone is not a folder name: it always asks for the sample project.
        const bool sample = std::string(argv[1]) == "sample";
        if (argc != (sample ? 3 : 4))
            return Usage();
        QuietEngineConsole();
        const std::string projectFolder =
            sample ? (std::filesystem::path(GetBuiltinShaderFolder()).parent_path() / "Sample").string() : std::string(argv[2]);
        ProjectBuilder project(projectFolder, argv[sample ? 2 : 3], GetBuildToolPaths());
        bool upToDate = false;
        bool ok = project.Prepare(upToDate);
        if (ok && !upToDate)
        {
            StartBuilderEngine(true);
            ok = project.Build();
        }
        for (const std::string& warning : project.GetWarnings())
            std::fprintf(stderr, "%s\n", warning.c_str());
        for (const std::string& error : project.GetErrors())
            std::fprintf(stderr, "%s\n", error.c_str());
        return ok ? 0 : 1;
    }
    if (argc >= 2 && std::string(argv[1]) == "tween")
    {
        if (argc != 3)
            return Usage();
        const bool existed = IsDirectoryCreated(argv[2]);
        StartBuilderEngine(true);
        if (!WriteTweenSample(argv[2]))
        {
            RemoveIfMadeByThisRun(argv[2], existed);
            std::fprintf(stderr, "DataBuilder: writing the tween sample into '%s' failed\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "effects")
    {
        if (argc != 3)
            return Usage();
        const bool existed = IsDirectoryCreated(argv[2]);
        StartBuilderEngine(true);
        if (!WriteEffects(argv[2]))
        {
            RemoveIfMadeByThisRun(argv[2], existed);
            std::fprintf(stderr, "DataBuilder: writing the effects level into '%s' failed\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc >= 2 && (std::string(argv[1]) == "shadows" || std::string(argv[1]) == "deferred"))
    {
        if (argc != 3)
            return Usage();
        const bool deferred = std::string(argv[1]) == "deferred";
        const bool existed = IsDirectoryCreated(argv[2]);
        StartBuilderEngine(true);
        if (!WriteShadows(argv[2], deferred ? 2 : 1))
        {
            RemoveIfMadeByThisRun(argv[2], existed);
            std::fprintf(stderr, "DataBuilder: writing the %s level into '%s' failed\n", argv[1], argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "probes")
    {
        if (argc != 3)
            return Usage();
        const bool existed = IsDirectoryCreated(argv[2]);
        StartBuilderEngine(true);
        if (!WriteProbes(argv[2]))
        {
            RemoveIfMadeByThisRun(argv[2], existed);
            std::fprintf(stderr, "DataBuilder: writing the probes level into '%s' failed\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "procedural")
    {
        if (argc != 3)
            return Usage();
        const bool existed = IsDirectoryCreated(argv[2]);
        StartBuilderEngine(true);
        if (!WriteProcedural(argv[2]))
        {
            RemoveIfMadeByThisRun(argv[2], existed);
            std::fprintf(stderr, "DataBuilder: writing the procedural level into '%s' failed\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "animator")
    {
        if (argc != 3)
            return Usage();
        const bool existed = IsDirectoryCreated(argv[2]);
        StartBuilderEngine(true);
        if (!WriteAnimator(argv[2]))
        {
            RemoveIfMadeByThisRun(argv[2], existed);
            std::fprintf(stderr, "DataBuilder: writing the animator level into '%s' failed\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "skinned")
    {
        if (argc != 3)
            return Usage();
        const bool existed = IsDirectoryCreated(argv[2]);
        StartBuilderEngine(true);
        if (!WriteSkinned(argv[2]))
        {
            RemoveIfMadeByThisRun(argv[2], existed);
            std::fprintf(stderr, "DataBuilder: writing the skinned level into '%s' failed\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "terrain")
    {
        if (argc != 3)
            return Usage();
        const bool existed = IsDirectoryCreated(argv[2]);
        StartBuilderEngine(true);
        if (!WriteTerrain(argv[2]))
        {
            RemoveIfMadeByThisRun(argv[2], existed);
            std::fprintf(stderr, "DataBuilder: writing the terrain level into '%s' failed\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "texture")
    {
        if (argc != 4)
            return Usage();
        const bool existed = IsDirectoryCreated(argv[2]);
        StartBuilderEngine(false);
        bool ok = false;
        {
            DataFolderBuilder builder;
            builder.CreateGlobalManagers();
            Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
            if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
                static_cast<BuildSettings*>(settings)->levels.assign(1, "Level0.scene");
            SerializedFileWriter& level = builder.GetLevelFile(0);
            SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
            level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));
            ok = builder.CreateGameObject(level, "Level 0") != nullptr &&
                 builder.AddTextureFromImageFile(shared, argv[3]) != nullptr && builder.Write(argv[2]);
        }
        if (!ok)
        {
            RemoveIfMadeByThisRun(argv[2], existed);
            std::fprintf(stderr, "DataBuilder: writing the texture from '%s' into '%s' failed\n", argv[3], argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "mesh")
    {
        if (argc != 3)
            return Usage();
        const bool existed = IsDirectoryCreated(argv[2]);
        StartBuilderEngine(false);
        bool ok = false;
        {
            DataFolderBuilder builder;
            builder.CreateGlobalManagers();
            Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
            if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
                static_cast<BuildSettings*>(settings)->levels.assign(1, "Mesh.scene");
            ok = AddBuiltinResources(builder, GetBuiltinFontFile()) && AddPrimitiveMeshes(builder) &&
                 AddMeshObjectLevel(builder, 0);
            SerializedFileWriter& level = builder.GetLevelFile(0);
            level.AddExternalReference(FileIdentifier(builder.GetSharedAssetsFile(0).GetPathName(), 0, VireoGUID()));
            ok = ok && builder.Write(argv[2]);
        }
        if (!ok)
        {
            RemoveIfMadeByThisRun(argv[2], existed);
            std::fprintf(stderr, "DataBuilder: writing the mesh level into '%s' failed\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc < 2 || argc > 3)
        return Usage();
    int levelCount = 1;
    if (argc == 3)
    {
        char* end = nullptr;
        const long parsed = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || parsed < 1 || parsed > 64)
            return Usage();
        levelCount = int(parsed);
    }

    const bool existed = IsDirectoryCreated(argv[1]);
    StartBuilderEngine(false);

    bool ok = true;
    {
        DataFolderBuilder builder;
        builder.CreateGlobalManagers();
        ok = AddBuiltinResources(builder, GetBuiltinFontFile());
        Object* settings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
        if (settings != nullptr && settings->IsDerivedFrom(ClassID_BuildSettings))
        {
            BuildSettings& buildSettings = *static_cast<BuildSettings*>(settings);
            buildSettings.levels.clear();
            for (int i = 0; i < levelCount; ++i)
                buildSettings.levels.push_back(FormatString("Level%d.scene", i));
        }

        for (int i = 0; i < levelCount; ++i)
        {
            SerializedFileWriter& level = builder.GetLevelFile(i);
            SerializedFileWriter& shared = builder.GetSharedAssetsFile(i);
            ok = builder.CreateGameObject(level, FormatString("Level %d", i)) != nullptr && ok;
            ok = builder.CreateGameObject(shared, FormatString("Shared %d", i)) != nullptr && ok;
            level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));
        }
        ok = AddPrimitiveMeshes(builder) && ok;
        ok = AddBuiltinShaders(builder, GetBuiltinShaderFolder()) && ok;
        ok = builder.Write(argv[1]) && ok;
    }
    if (!ok)
    {
        RemoveIfMadeByThisRun(argv[1], existed);
        std::fprintf(stderr, "DataBuilder: writing '%s' failed\n", argv[1]);
        return 1;
    }
    return 0;
}

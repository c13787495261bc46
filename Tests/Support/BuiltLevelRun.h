#pragma once
// A level the data builder writes, played by the real player program, headless: a bundle of
// the player and the managed assemblies, a home folder of its own, the builder's and the
// player's runs, and the screenshot the level's script took. For the test programs that define
// VIREO_PLAYER_PROGRAM, VIREO_DATA_BUILDER and VIREO_MANAGED_FOLDER.
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"

namespace vireo_test
{
    struct BuiltLevelRun
    {
        int builderStatus = -1;
        std::string builderLog;
        int status = -1;
        std::string output;
        // Empty when the player wrote none.
        std::string screenshot;
        // The player's home folder, where its screenshots and preferences go.
        std::string home;
    };

    // The path of the screenshot the player wrote under its home folder, or empty.
    inline std::string FindScreenshot(const std::string& home, const std::string& name)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        for (fs::recursive_directory_iterator i(home, error), end; i != end; i.increment(error))
            if (i->path().filename() == name)
                return i->path().string();
        return {};
    }

    // `DataBuilder <mode> <bundle>/Data`, then the player with no display; the assemblies are
    // copied from the build's managed folder. The player does not run when the builder fails.
    inline BuiltLevelRun RunBuiltLevel(const ScopedTestFolder& folder, const char* mode, const char* screenshotName,
                                       std::initializer_list<const char*> assemblies = {"VireoEngine.dll",
                                                                                        "VireoSample.dll"})
    {
        namespace fs = std::filesystem;
        BuiltLevelRun run;
        const fs::path bundle = fs::path(folder.Path()) / mode;
        const fs::path managed = bundle / "Data" / "Managed";
        std::error_code error;
        fs::create_directories(managed, error);
        const std::string program = (bundle / "Vireo").string();
        fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
        if (error)
            fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
        for (const char* assembly : assemblies)
            fs::copy_file(fs::path(VIREO_MANAGED_FOLDER) / assembly, managed / assembly, error);
        const std::string home = run.home = folder.Path() + "/home";
        fs::create_directories(home, error);
        const EnvironmentChanges changes = {{"HOME", home.c_str()},         {"XDG_DATA_HOME", home.c_str()},
                                            {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()},
                                            {"SDL_VIDEODRIVER", nullptr},      {"WAYLAND_DISPLAY", nullptr},
                                            {"DISPLAY", nullptr}};
        const std::string builderLog = folder.Path() + "/builder.txt";
        run.builderStatus =
            WaitForProgram(StartProgram({VIREO_DATA_BUILDER, mode, (bundle / "Data").string()}, changes, builderLog));
        run.builderLog = ReadFile(builderLog);
        if (run.builderStatus != 0)
            return run;
        const std::string out = folder.Path() + "/out.txt";
        run.status = WaitForProgram(StartProgram({program}, changes, out));
        run.output = ReadFile(out);
        run.screenshot = FindScreenshot(home, screenshotName);
        return run;
    }

    // A game project written from its files (path in the project, contents), built with
    // `DataBuilder project` into a bundle beside it and played by the player with no display.
    // The player does not run when the builder fails; its screenshots are found with
    // FindScreenshot under run.home. The arguments follow the player's program name.
    inline BuiltLevelRun RunBuiltProject(const ScopedTestFolder& folder, const std::string& name,
                                         const std::map<std::string, std::string>& files,
                                         const std::vector<std::string>& arguments = {})
    {
        namespace fs = std::filesystem;
        BuiltLevelRun run;
        const fs::path project = fs::path(folder.Path()) / name;
        for (const auto& file : files)
        {
            const fs::path path = project / file.first;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << file.second;
        }
        const fs::path bundle = fs::path(folder.Path()) / "bundle";
        std::error_code error;
        fs::create_directories(bundle, error);
        const std::string program = (bundle / "Vireo").string();
        fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
        if (error)
            fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
        const std::string builderLog = folder.Path() + "/builder.txt";
        run.builderStatus =
            RunProgram({VIREO_DATA_BUILDER, "project", project.string(), (bundle / "Data").string()}, {}, builderLog);
        run.builderLog = ReadFile(builderLog);
        if (run.builderStatus != 0)
            return run;
        const std::string home = run.home = folder.Path() + "/home";
        fs::create_directories(home, error);
        const std::string out = folder.Path() + "/out.txt";
        std::vector<std::string> command(1, program);
        command.insert(command.end(), arguments.begin(), arguments.end());
        run.status = RunProgram(command,
                                {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                 {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                 {"SDL_VIDEODRIVER", nullptr}},
                                out);
        run.output = ReadFile(out);
        return run;
    }
}

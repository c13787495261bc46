#pragma once
// A game project written from its files, built by the data builder into a bundle, and played by
// a player program with a home folder of its own. The pieces the player-run tests share; the
// caller names the programs, so a test program needs only the macros it already defines.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"

namespace vireo_test
{
    // Writes the project's files (path in the project, contents) under the project folder.
    inline void WriteProjectFiles(const std::string& project, const std::map<std::string, std::string>& files)
    {
        namespace fs = std::filesystem;
        for (const auto& file : files)
        {
            const fs::path path = fs::path(project) / file.first;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << file.second;
        }
    }

    // Hard-links the player program into the bundle folder, or copies it where a link is
    // refused; answers its path there.
    inline std::string PlacePlayerProgram(const std::string& player, const std::string& bundle)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        const std::string program = (fs::path(bundle) / "Vireo").string();
        fs::create_hard_link(player, program, error);
        if (error)
            fs::copy_file(player, program, error);
        return program;
    }

    // `DataBuilder project <project> <bundle>/Data`, its output logged to logPath and read back
    // into log; answers the builder's status.
    inline int BuildProjectBundle(const std::string& dataBuilder, const std::string& project,
                                  const std::string& bundle, const std::string& logPath, std::string& log)
    {
        const int status = RunProgram({dataBuilder, "project", project, bundle + "/Data"}, {}, logPath);
        log = ReadFile(logPath);
        return status;
    }

    // The headless player's `run <bundle> --frames <frames>` and the options after them, with
    // its home folder (created) as every XDG folder; its output goes to outPath and is read back
    // into output. Answers the player's status.
    inline int RunHeadlessBundle(const std::string& headlessPlayer, const std::string& bundle, int frames,
                                 const std::vector<std::string>& options, const std::string& home,
                                 const std::string& outPath, std::string& output)
    {
        std::filesystem::create_directories(home);
        std::vector<std::string> arguments = {headlessPlayer, "run", bundle, "--frames", std::to_string(frames)};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const int status = RunProgram(arguments,
                                      {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                       {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()}},
                                      outPath);
        output = ReadFile(outPath);
        return status;
    }
}

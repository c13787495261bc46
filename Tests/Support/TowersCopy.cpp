// The Towers project copies' helpers, declared in Tests/Tools/Towers/TowersCopy.h, and the wave
// and level-controller runs' log readers of Tests/Tools/Towers/WavesLevelProbe.h: one source,
// so that their JSON and regex code is instantiated once.
#include "Tests/Tools/Towers/TowersCopy.h"
#include "Tests/Tools/Towers/WavesLevelProbe.h"

namespace towers_test
{
    // Moves the scene to the front of the level list and keeps the others in their order: a, b, c
    // with scene b becomes b, a, c. A scene that is not listed leaves the file untouched.
    void PutSceneFirst(const std::string& project, const std::string& scene)
    {
        const std::string path = project + "/project.json";
        // A malformed file gives a discarded value here instead of an exception, and the function
        // then returns without writing.
        nlohmann::json settings = nlohmann::json::parse(ReadFile(path), nullptr, false);
        if (settings.is_discarded() || !settings.contains("levels") || !settings["levels"].is_array())
            return;
        nlohmann::json levels = nlohmann::json::array({scene});
        bool listed = false;
        for (const auto& level : settings["levels"])
            if (level == scene)
                listed = true;
            else
                levels.push_back(level);
        if (!listed)
            return;
        settings["levels"] = levels;
        std::ofstream(path, std::ios::binary) << settings.dump(1);
    }

    // An entry of files with empty contents removes that file from the copy, and the others are
    // written over it. Each string of sceneObjects is the JSON of one object, appended to the
    // probe scene before the build.
    void BuildCopy(ProjectCopy& copy, const std::map<std::string, std::string>& files,
                   const std::vector<std::string>& sceneObjects, const std::string& probeScene)
    {
        copy.folder.reset(new ScopedTestFolder());
        copy.project = copy.folder->Path() + "/Towers";
        std::error_code error;
        fs::copy(fs::path(VIREO_SOURCE_FOLDER) / "Content" / "Towers", copy.project, fs::copy_options::recursive, error);
        std::map<std::string, std::string> written = files;
        // Set after the caller's entries are in the map, so the probe base wins over an entry with
        // the same path.
        written["Scripts/Probe/Probe.cs"] = kProbeBase;
        for (const auto& file : written)
            if (file.second.empty())
                fs::remove(fs::path(copy.project) / file.first, error);
        std::map<std::string, std::string> kept;
        for (const auto& file : written)
            if (!file.second.empty())
                kept.insert(file);
        vireo_test::WriteProjectFiles(copy.project, kept);

        // The scene comes after the files, because project.json and the probe scene may themselves
        // be among them.
        PutSceneFirst(copy.project, probeScene);
        const std::string scenePath = copy.project + "/" + probeScene;
        nlohmann::json scene = nlohmann::json::parse(ReadFile(scenePath));
        for (const std::string& object : sceneObjects)
            scene["objects"].push_back(nlohmann::json::parse(object));
        // The temporary stream closes at the end of this statement, so the whole scene is on disk
        // before the builder starts.
        std::ofstream(scenePath, std::ios::binary) << scene.dump(1);

        copy.bundle = copy.folder->Path() + "/bundle";
        fs::create_directories(copy.bundle);
        copy.buildStatus = vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, copy.project, copy.bundle,
                                                          copy.folder->Path() + "/builder.txt", copy.buildLog);
    }

    namespace
    {
        // Starts one run of the copy; answers the process and the file its output goes to.
        std::pair<pid_t, std::string> StartPlay(ProjectCopy& copy, int frames, const std::vector<std::string>& options,
                                                const std::string& home, EnvironmentChanges changes)
        {
            const std::string homePath = copy.folder->Path() + "/" + home;
            fs::create_directories(homePath);
            std::vector<std::string> arguments = {VIREO_HEADLESS_PLAYER, "run", copy.bundle, "--frames", std::to_string(frames)};
            arguments.insert(arguments.end(), options.begin(), options.end());
            // A drawing run draws only the frames whose screenshots the test reads, unless it
            // says otherwise: the game runs the same frames either way.
            bool renders = false, chooses = false;
            // Options are looked at as a name with the value after it, so a last option without a
            // value is passed over. With --render 1 the run gets --draw-shots-only 1 added; with
            // --render 0 it does not.
            for (size_t i = 0; i + 1 < options.size(); ++i)
            {
                renders = renders || (options[i] == "--render" && options[i + 1] != "0");
                chooses = chooses || options[i] == "--draw-shots-only";
            }
            if (renders && !chooses)
                arguments.insert(arguments.end(), {"--draw-shots-only", "1"});
            // All four variables name one folder, so runs given different home names do not share
            // one.
            for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
                changes.push_back({name, homePath.c_str()});
            // The counter goes up at each start, so runs in progress together write to separate
            // files: run1.txt, run2.txt and so on.
            const std::string out = copy.folder->Path() + "/run" + std::to_string(++copy.runs) + ".txt";
            return {StartProgram(arguments, changes, out), out};
        }
    }

    int Play(ProjectCopy& copy, int frames, const std::vector<std::string>& options, const std::string& home,
             EnvironmentChanges changes, std::string& output)
    {
        const std::pair<pid_t, std::string> started = StartPlay(copy, frames, options, home, changes);
        // The output is read only after the process has ended, so that it is complete.
        const int status = WaitForProgram(started.first);
        output = ReadFile(started.second);
        return status;
    }

    // Starts every run before waiting for the first, so that they overlap in time. Both lists
    // share their indexes, so each result reaches its own run whichever process ends first.
    void PlayTogether(ProjectCopy& copy, std::vector<PlayRun>& runs)
    {
        std::vector<std::pair<pid_t, std::string>> started;
        for (PlayRun& run : runs)
            started.push_back(StartPlay(copy, run.frames, run.options, run.home, run.changes));
        for (size_t i = 0; i < runs.size(); ++i)
        {
            runs[i].status = WaitForProgram(started[i].first);
            runs[i].output = ReadFile(started[i].second);
        }
    }

    std::string Documents(const ProjectCopy& copy, const std::string& home)
    {
        return copy.folder->Path() + "/" + home + "/VireoPlayer/Documents";
    }

    // Element f is the text of frame f's probe line. Frames without one stay empty and a later
    // line for the same frame replaces the earlier: a log with only "probe 3 x" gives four
    // elements, the first three empty.
    std::vector<std::string> States(const std::string& output)
    {
        std::vector<std::string> states;
        std::istringstream lines(output);
        const std::regex state(R"(^probe (\d+) (.*)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (std::regex_match(line, m, state))
            {
                const size_t frame = std::stoul(m[1].str());
                if (states.size() <= frame)
                    states.resize(frame + 1);
                states[frame] = m[2].str();
            }
        }
        return states;
    }

    // Counts lines, not occurrences: a line holding the part twice adds one.
    int CountLines(const std::string& output, const std::string& part)
    {
        int count = 0;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    bool HasLine(const std::string& output, const std::string& whole)
    {
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            if (line == whole)
                return true;
        return false;
    }

    // A plain substring test, so "wave 1" is also found in "wave 12".
    bool Has(const std::string& state, const std::string& part)
    {
        return state.find(part) != std::string::npos;
    }

    // The search includes the frame from itself, and -1 means that no frame from there on matches.
    int FirstFrame(const std::vector<std::string>& states, const std::string& part, int from)
    {
        for (size_t f = size_t(from); f < states.size(); ++f)
            if (Has(states[f], part))
                return int(f);
        return -1;
    }

    // One state may hold several spawns, and each becomes an entry, in frame order. The word after
    // "spawn" is captured first but stored fifth.
    std::vector<Spawn> Spawns(const std::vector<std::string>& states)
    {
        std::vector<Spawn> spawns;
        const std::regex spawn(R"(spawn (\w+) wave (\d+) lane (-?\d+) entry (-?\d+) onLane (\w+))");
        for (size_t frame = 0; frame < states.size(); ++frame)
            for (std::sregex_iterator m(states[frame].begin(), states[frame].end(), spawn), end; m != end; ++m)
                spawns.push_back({int(frame), std::stoi((*m)[2].str()), std::stoi((*m)[3].str()), std::stoi((*m)[4].str()),
                                  (*m)[1].str(), (*m)[5].str() == "True"});
        return spawns;
    }

    // Keeps several events of one frame, in log order, where States keeps one text a frame.
    std::vector<std::pair<int, std::string>> Events(const std::string& output)
    {
        std::vector<std::pair<int, std::string>> events;
        std::istringstream lines(output);
        const std::regex event(R"(^event (\d+) (.*)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (std::regex_match(line, m, event))
                events.push_back({std::stoi(m[1].str()), m[2].str()});
        }
        return events;
    }
}

#pragma once
// One copy of the game project Content/Towers per test suite: copied to a temporary folder,
// given the suite's own files (probe scripts, test tables, prefabs), with a probe object added
// to the dev scene, built by the data builder and played by the headless shell. A probe is a
// script that acts at given frames and logs one state line per frame, "probe <frame> <state>".
// The helpers are compiled once, in Tests/Support/TowersCopy.cpp: their JSON, regex and
// file-system code took most of each including source's compile when it was inline.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"

namespace towers_test
{
    namespace fs = std::filesystem;

    // The probes' shared base: Act at each frame, then one state line.
    const char* const kProbeBase = R"cs(using VireoEngine;

public abstract class Probe : MonoBehaviour
{
    protected int frame;

    protected virtual void Act(int frame)
    {
    }

    protected abstract string State();

    void Update()
    {
        Act(frame);
        Debug.Log("probe " + frame + " " + State());
        ++frame;
    }
}
)cs";

    struct ProjectCopy
    {
        std::unique_ptr<ScopedTestFolder> folder;
        std::string project, bundle, buildLog;
        int buildStatus = -1;
        int runs = 0;
    };

    // The game starts on its menu; a suite plays the scene that holds its probe, so the copy
    // lists that scene first and keeps the others in their order.
    void PutSceneFirst(const std::string& project, const std::string& scene);

    // files: path in the project -> contents, written over the copy (an empty text removes the
    // file); sceneObjects: objects appended to the probe scene (the dev scene unless named), as
    // the scene file writes them; the probe scene plays first.
    void BuildCopy(ProjectCopy& copy, const std::map<std::string, std::string>& files,
                   const std::vector<std::string>& sceneObjects,
                   const std::string& probeScene = "Scenes/Dev/Foundation.scene");

    // Plays the copy for the frames with the headless shell's options, on the home folder
    // (under the copy's folder; created) and with the environment changes; answers the status.
    int Play(ProjectCopy& copy, int frames, const std::vector<std::string>& options, const std::string& home,
             EnvironmentChanges changes, std::string& output);

    // The player's documents folder under a home folder of Play.
    std::string Documents(const ProjectCopy& copy, const std::string& home);

    // The probe's state line of each frame, by frame.
    std::vector<std::string> States(const std::string& output);

    // The lines of the output that hold the text.
    int CountLines(const std::string& output, const std::string& part);

    bool HasLine(const std::string& output, const std::string& whole);
}

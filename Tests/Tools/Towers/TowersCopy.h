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

    // The tower and menu events the level's listeners hear, each on an "echo" line.
    const char* const kTowerEventEcho = R"cs(using VireoEngine;

public class TowerEventEcho : MonoBehaviour
{
    void Awake()
    {
        EventRegistry.EventRaised += Heard;
    }

    void OnDestroy()
    {
        EventRegistry.EventRaised -= Heard;
    }

    void Heard(GameEvent raised)
    {
        TowerEvent tower = raised as TowerEvent;
        if (tower != null)
            Debug.Log("echo TowerEvent " + (int)tower.Kind + " " + tower.Tower);
        PanelEvent panel = raised as PanelEvent;
        if (panel != null)
            Debug.Log("echo PanelEvent " + (int)panel.Kind + " " + panel.Shown);
    }
}
)cs";

    // The definitions asset of a copy that plays without the game's built-in tutorial steps:
    // the class library's binary formatter's bytes of an empty Dictionary<string, GameAction>
    // of the game's assembly, which the registry takes as a set without steps.
    const char* const kDefinitionsAsset = "Resources/Data/EventDefinitions.bytes";
    const char kEmptyDefinitionBytes[] =
        "\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00\x04\x01\x00\x00\x00\xd4\x01"
        "\x53\x79\x73\x74\x65\x6d\x2e\x43\x6f\x6c\x6c\x65\x63\x74\x69\x6f\x6e\x73\x2e\x47\x65\x6e\x65\x72"
        "\x69\x63\x2e\x44\x69\x63\x74\x69\x6f\x6e\x61\x72\x79\x60\x32\x5b\x5b\x53\x79\x73\x74\x65\x6d\x2e"
        "\x53\x74\x72\x69\x6e\x67\x2c\x20\x6d\x73\x63\x6f\x72\x6c\x69\x62\x2c\x20\x56\x65\x72\x73\x69\x6f"
        "\x6e\x3d\x34\x2e\x30\x2e\x30\x2e\x30\x2c\x20\x43\x75\x6c\x74\x75\x72\x65\x3d\x6e\x65\x75\x74\x72"
        "\x61\x6c\x2c\x20\x50\x75\x62\x6c\x69\x63\x4b\x65\x79\x54\x6f\x6b\x65\x6e\x3d\x62\x37\x37\x61\x35"
        "\x63\x35\x36\x31\x39\x33\x34\x65\x30\x38\x39\x5d\x2c\x5b\x47\x61\x6d\x65\x41\x63\x74\x69\x6f\x6e"
        "\x2c\x20\x56\x69\x72\x65\x6f\x47\x61\x6d\x65\x2c\x20\x56\x65\x72\x73\x69\x6f\x6e\x3d\x30\x2e\x30"
        "\x2e\x30\x2e\x30\x2c\x20\x43\x75\x6c\x74\x75\x72\x65\x3d\x6e\x65\x75\x74\x72\x61\x6c\x2c\x20\x50"
        "\x75\x62\x6c\x69\x63\x4b\x65\x79\x54\x6f\x6b\x65\x6e\x3d\x6e\x75\x6c\x6c\x5d\x5d\x03\x00\x00\x00"
        "\x07\x56\x65\x72\x73\x69\x6f\x6e\x08\x43\x6f\x6d\x70\x61\x72\x65\x72\x08\x48\x61\x73\x68\x53\x69"
        "\x7a\x65\x00\x03\x00\x08\x92\x01\x53\x79\x73\x74\x65\x6d\x2e\x43\x6f\x6c\x6c\x65\x63\x74\x69\x6f"
        "\x6e\x73\x2e\x47\x65\x6e\x65\x72\x69\x63\x2e\x47\x65\x6e\x65\x72\x69\x63\x45\x71\x75\x61\x6c\x69"
        "\x74\x79\x43\x6f\x6d\x70\x61\x72\x65\x72\x60\x31\x5b\x5b\x53\x79\x73\x74\x65\x6d\x2e\x53\x74\x72"
        "\x69\x6e\x67\x2c\x20\x6d\x73\x63\x6f\x72\x6c\x69\x62\x2c\x20\x56\x65\x72\x73\x69\x6f\x6e\x3d\x34"
        "\x2e\x30\x2e\x30\x2e\x30\x2c\x20\x43\x75\x6c\x74\x75\x72\x65\x3d\x6e\x65\x75\x74\x72\x61\x6c\x2c"
        "\x20\x50\x75\x62\x6c\x69\x63\x4b\x65\x79\x54\x6f\x6b\x65\x6e\x3d\x62\x37\x37\x61\x35\x63\x35\x36"
        "\x31\x39\x33\x34\x65\x30\x38\x39\x5d\x5d\x08\x00\x00\x00\x00\x09\x02\x00\x00\x00\x00\x00\x00\x00"
        "\x04\x02\x00\x00\x00\x92\x01\x53\x79\x73\x74\x65\x6d\x2e\x43\x6f\x6c\x6c\x65\x63\x74\x69\x6f\x6e"
        "\x73\x2e\x47\x65\x6e\x65\x72\x69\x63\x2e\x47\x65\x6e\x65\x72\x69\x63\x45\x71\x75\x61\x6c\x69\x74"
        "\x79\x43\x6f\x6d\x70\x61\x72\x65\x72\x60\x31\x5b\x5b\x53\x79\x73\x74\x65\x6d\x2e\x53\x74\x72\x69"
        "\x6e\x67\x2c\x20\x6d\x73\x63\x6f\x72\x6c\x69\x62\x2c\x20\x56\x65\x72\x73\x69\x6f\x6e\x3d\x34\x2e"
        "\x30\x2e\x30\x2e\x30\x2c\x20\x43\x75\x6c\x74\x75\x72\x65\x3d\x6e\x65\x75\x74\x72\x61\x6c\x2c\x20"
        "\x50\x75\x62\x6c\x69\x63\x4b\x65\x79\x54\x6f\x6b\x65\x6e\x3d\x62\x37\x37\x61\x35\x63\x35\x36\x31"
        "\x39\x33\x34\x65\x30\x38\x39\x5d\x5d\x00\x00\x00\x00\x0b";

    inline std::string EmptyDefinitions()
    {
        return std::string(kEmptyDefinitionBytes, sizeof(kEmptyDefinitionBytes) - 1);
    }

    // files with the empty definitions asset added, for suites whose levels play without the
    // tutorial.
    inline std::map<std::string, std::string> WithoutTutorial(std::map<std::string, std::string> files)
    {
        files[kDefinitionsAsset] = EmptyDefinitions();
        return files;
    }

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

    // One run of PlayTogether: what Play takes, and what it answers.
    struct PlayRun
    {
        int frames = 0;
        std::vector<std::string> options;
        std::string home;
        EnvironmentChanges changes;
        std::string output;
        int status = -1;
    };

    // Plays the runs side by side, each as Play would, and waits for them all.
    void PlayTogether(ProjectCopy& copy, std::vector<PlayRun>& runs);

    // The player's documents folder under a home folder of Play.
    std::string Documents(const ProjectCopy& copy, const std::string& home);

    // The probe's state line of each frame, by frame.
    std::vector<std::string> States(const std::string& output);

    // The lines of the output that hold the text.
    int CountLines(const std::string& output, const std::string& part);

    bool HasLine(const std::string& output, const std::string& whole);

    // Whether a state line holds the part.
    bool Has(const std::string& state, const std::string& part);

    // The first frame at or after `from` whose state holds the part; -1 when none does.
    int FirstFrame(const std::vector<std::string>& states, const std::string& part, int from = 0);
}

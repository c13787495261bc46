// A game project that lists the script utility library: in the real player, a game script's
// routine waits on a condition that a worker thread's action (handed to the main thread by the
// dispatcher) fulfils, an action queued before the dispatcher existed runs on the main thread,
// the scene's identifier components keep one identity per object and register an inactive
// child, two same-named materials are told apart by their position, and an object kept across
// a level load is found by its permanent identifier in the next level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"

namespace
{
    namespace fs = std::filesystem;

    const char* const kScripts = R"(using System;
using System.Collections;
using System.Threading;
using ScriptUtilities;
using Serialization;
using VireoEngine;

// First in the scene: its actions are queued before any dispatcher or manager exists.
public class Early : MonoBehaviour
{
    public static int mainThread;

    void Awake()
    {
        mainThread = Thread.CurrentThread.ManagedThreadId;
        Thread worker = new Thread(() => Loom.QueueAction(() =>
            Debug.Log("early action on the main thread " + (Thread.CurrentThread.ManagedThreadId == mainThread))));
        worker.Start();
        worker.Join();
        SaveGameManager.RunWhenReady(() => Debug.Log("ready action 1"));
        SaveGameManager.RunWhenReady(() => Debug.Log("ready action 2"));
    }
}

public class Keep : MonoBehaviour
{
    void Awake() { DontDestroyOnLoad(gameObject); }
}

public class Checker : RoutineBehaviour
{
    public static string keptId;

    static int Count(string name)
    {
        return GameObject.Find(name).GetComponents<UniqueIdentifier>().Length;
    }

    void Start()
    {
        StartRoutine(Run());
    }

    IEnumerator Inner(string text)
    {
        yield return null;
        Debug.Log(text);
    }

    IEnumerator Run()
    {
        yield return null;
        Debug.Log("managers " + FindObjectsOfType(typeof(SaveGameManager)).Length + " current " + SaveGameManager.Current.name);
        UniqueIdentifier hidden = GameObject.Find("Parent").transform.Find("Hidden").GetComponent<UniqueIdentifier>();
        Debug.Log("hidden registered " + (hidden.ObjectIdText.Length == 36) + " listed " + UniqueIdentifier.LiveIdentifiers.Contains(hidden));
        Debug.Log("twins " + Count("Twins") + " stored " + Count("Stored") + " " + GameObject.Find("Stored").GetComponent<UniqueIdentifier>().GetType().Name +
                  " prefabbed " + Count("Prefabbed") + " " + GameObject.Find("Prefabbed").GetComponent<UniqueIdentifier>().GetType().Name +
                  " awakened " + GameObject.Find("Prefabbed").GetComponent<PrefabOrigin>().Awakened);

        WaitCondition handed = new WaitCondition();
        Thread worker = new Thread(() => Loom.QueueAction(() =>
        {
            Debug.Log("worker action on the main thread " + (Thread.CurrentThread.ManagedThreadId == Early.mainThread));
            handed.IsDone = true;
        }, 0.1f));
        worker.Start();
        int frame = Time.frameCount;
        yield return handed;
        Debug.Log("the routine waited " + (Time.frameCount > frame));
        yield return Inner("a nested routine ran");

        Material one = (Material)Resources.Load("One/Shiny");
        Material two = (Material)Resources.Load("Two/Shiny");
        SaveGameManager manager = SaveGameManager.Current;
        AssetLocator first = manager.AssetIdOf(one), second = manager.AssetIdOf(two);
        Material back = (Material)manager.AssetForId(first.Position == 1 ? first : second);
        Debug.Log("materials at " + Math.Min(first.Position, second.Position) + " and " + Math.Max(first.Position, second.Position) +
                  ", position 1 resolves back " + (back == (first.Position == 1 ? one : two)) + " as " + first.TypeName);

        keptId = GameObject.Find("Keeper").GetComponent<UniqueIdentifier>().ObjectId;
        Debug.Log("kept " + keptId.Length);
        Application.LoadLevel(1);
    }
}

public class SecondCheck : MonoBehaviour
{
    IEnumerator Start()
    {
        yield return null;
        GameObject kept = UniqueIdentifier.FindByIdOrName(Checker.keptId);
        Debug.Log("after the load the kept object is found " + (kept != null && kept.name == "Keeper") +
                  " with its identifier " + (kept != null && kept.GetComponent<UniqueIdentifier>().ObjectId == Checker.keptId) +
                  " by a new manager " + (SaveGameManager.Current.name == "Second Manager"));
        Application.Quit();
    }
}
)";

    std::string BuildBundle(const ScopedTestFolder& folder, const std::map<std::string, std::string>& files)
    {
        const std::string project = folder.Path() + "/Project";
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
        const int built = RunProgram({VIREO_DATA_BUILDER, "project", project, (bundle / "Data").string()}, {}, log);
        EXPECT_EQ(0, built) << ReadFile(log);
        return built == 0 ? program : std::string();
    }

    int Play(const ScopedTestFolder& folder, const std::string& program, const std::string& out)
    {
        const std::string home = folder.Path() + "/home";
        fs::create_directories(home);
        return RunProgram({program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                      {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                      {"SDL_VIDEODRIVER", nullptr}, {"SDL_AUDIODRIVER", "dummy"}, {"LANG", nullptr}},
                          out);
    }
}

TEST(UtilityRun, RoutinesTheDispatcherAndPermanentIdentifiersWorkInThePlayer)
{
    ScopedTestFolder folder;
    const std::string program = BuildBundle(folder, {
        {"project.json", R"({"name": "Utility", "levels": ["Scenes/First.scene", "Scenes/Second.scene"],
  "libraries": ["VireoSerialization.dll", "VireoUtility.dll"]})"},
        {"Scenes/First.scene", R"({"objects": [
  {"name": "Early", "components": [{"script": "Early"}]},
  {"name": "Camera", "components": [{"class": "Camera"}]},
  {"name": "Parent", "components": [{"script": "Serialization.UniqueIdentifier"}]},
  {"name": "Hidden", "parent": "Parent", "active": false, "components": [{"script": "Serialization.UniqueIdentifier"}]},
  {"name": "Twins", "components": [{"script": "Serialization.UniqueIdentifier"}, {"script": "Serialization.UniqueIdentifier"}]},
  {"name": "Stored", "components": [{"script": "Serialization.StoreInformation"}, {"script": "Serialization.UniqueIdentifier"}]},
  {"name": "Prefabbed", "components": [{"script": "Serialization.PrefabOrigin"}, {"script": "Serialization.UniqueIdentifier"}]},
  {"name": "Keeper", "components": [{"script": "Keep"}, {"script": "Serialization.UniqueIdentifier"}]},
  {"name": "Manager A", "components": [{"script": "Serialization.SaveGameManager"}]},
  {"name": "Manager B", "components": [{"script": "Serialization.SaveGameManager"}]},
  {"name": "Checker", "components": [{"script": "Checker"}]}
]})"},
        {"Scenes/Second.scene", R"({"objects": [
  {"name": "Second Manager", "components": [{"script": "Serialization.SaveGameManager"}]},
  {"name": "Check", "components": [{"script": "SecondCheck"}]}
]})"},
        {"Resources/One/Shiny.mat", R"({"m_Shader": {"builtin": "Diffuse"}})"},
        {"Resources/Two/Shiny.mat", R"({"m_Shader": {"builtin": "Diffuse"}, "m_SavedProperties": {"m_Colors": {"_Color": [1, 0, 0, 1]}}})"},
        {"Scripts/Checks.cs", kScripts},
    });
    ASSERT_FALSE(program.empty());
    const std::string out = folder.Path() + "/out.txt";
    const int status = Play(folder, program, out);
    const std::string output = ReadFile(out);
    EXPECT_EQ(0, status) << output;
    for (const char* line : {"ready action 1", "early action on the main thread True", "managers 1 current Manager B",
                             "hidden registered True listed True",
                             "twins 1 stored 1 StoreInformation prefabbed 1 PrefabOrigin awakened True",
                             "worker action on the main thread True", "the routine waited True", "a nested routine ran",
                             "materials at 0 and 1, position 1 resolves back True as VireoEngine.Material", "kept 36",
                             "after the load the kept object is found True with its identifier True by a new manager True"})
        EXPECT_NE(std::string::npos, output.find(line)) << line << "\n" << output;
    const size_t first = output.find("ready action 1"), second = output.find("ready action 2");
    EXPECT_TRUE(first != std::string::npos && second != std::string::npos && first < second) << output;
}

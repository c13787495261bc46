// A game project that lists the script utility library: in the real player, a game script's
// routine waits on a condition that a worker thread's action (handed to the main thread by the
// dispatcher) fulfils, an action queued before the dispatcher existed runs on the main thread,
// the dispatcher's immediate and delayed queues keep their order past a throwing action and a
// worker that queues while an action waits for it, the routine runner's jobs nest, wait,
// stop, stand still during a restore and leave its list, the scene's identifier components
// keep one identity per object and register an inactive child, two same-named materials are
// told apart by their position, and an object kept across a level load is found by its
// permanent identifier in the next level.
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

    // The scripts go into the project as Scripts/Checks.cs, and the test compares their log text,
    // so a changed message must be changed in the test's list too. Most checks print a computed
    // True or False rather than raw frame numbers, which vary from run to run. Checker holds the
    // level open until LoomChecks.done and RoutineChecks.done are both set, then loads level 1,
    // where SecondCheck quits the player. A check that stops before setting its flag therefore
    // keeps the run from reaching its normal end. Checker.keptId is static so that its value
    // outlives the objects of the first level.
    const char* const kScripts = R"(using System;
using System.Collections;
using System.Collections.Generic;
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

// The dispatcher's queues, a throwing action and a worker that queues while an action waits.
public class LoomChecks : MonoBehaviour
{
    public static bool done;

    IEnumerator Start()
    {
        List<string> ran = new List<string>();
        Loom.QueueAction(() => ran.Add("delay -1"), -1f);
        Loom.QueueAction(() => ran.Add("delay NaN"), float.NaN);
        Loom.QueueAction(() => ran.Add("delay 0"), 0f);
        int outer = 0, inner = 0;
        Loom.QueueAction(() =>
        {
            outer = Time.frameCount;
            Loom.QueueAction(() => inner = Time.frameCount);
        });
        Loom.QueueAction(() => { throw new InvalidOperationException("a failing upload callback"); });
        Loom.QueueAction(() => ran.Add("after the throw"));
        bool joined = false, workerRan = false;
        Loom.QueueAction(() =>
        {
            Thread worker = new Thread(() => Loom.QueueAction(() => workerRan = true));
            worker.Start();
            joined = worker.Join(5000);
        });
        for (int i = 0; i < 10; ++i)
            yield return null;
        Debug.Log("loom ran " + string.Join(", ", ran.ToArray()));
        Debug.Log("an action queued by an action ran the next frame " + (outer > 0 && inner == outer + 1));
        Debug.Log("a worker queued while an action waited for it: joined " + joined + " ran " + workerRan);
        done = true;
    }
}

// A routine object that counts its notifications and steps.
public class Counted : IEnumerator, IRoutineNotify
{
    public int started, stopped, steps, length;
    public object Current { get { return null; } }
    public bool MoveNext() { return ++steps <= length; }
    public void Reset() { }
    public void RoutineStarted() { ++started; }
    public void RoutineStopped() { ++stopped; }
}

public class Owner : RoutineBehaviour
{
}

// The routine runner's jobs, driven by an engine coroutine that the restore flag leaves alone.
public class RoutineChecks : MonoBehaviour
{
    public static bool done;
    static readonly List<string> order = new List<string>();

    static IEnumerator Level(string name, IEnumerator inner)
    {
        order.Add(name + " begins");
        if (inner != null)
            yield return inner;
        yield return null;
        order.Add(name + " ends");
    }

    static IEnumerator Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            yield return null;
    }

    static IEnumerator WaitOn(RoutineJob other, int[] resumed)
    {
        yield return other;
        resumed[0] = Time.frameCount;
    }

    static IEnumerator Guarded(WaitCondition condition, List<string> log)
    {
        log.Add("before");
        yield return condition;
        log.Add("after");
    }

    static IEnumerator Forever(int[] steps)
    {
        while (true)
        {
            ++steps[0];
            yield return null;
        }
    }

    IEnumerator Start()
    {
        RoutineJob nested = RoutineJob.Start(Level("outer", Level("middle", Level("inner", null))));
        while (!nested.IsFinished)
            yield return null;
        Debug.Log("nested routines " + string.Join(", ", order.ToArray()));

        RoutineJob other = RoutineJob.Start(Frames(3));
        int otherDone = 0;
        other.Finished += () => otherDone = Time.frameCount;
        int[] resumed = { 0 };
        RoutineJob waiting = RoutineJob.Start(WaitOn(other, resumed));
        while (!waiting.IsFinished)
            yield return null;
        Debug.Log("a yielded job was waited on " + (otherDone > 0 && resumed[0] > otherDone));

        List<string> log = new List<string>();
        WaitCondition condition = new WaitCondition();
        int stops = 0, finishes = 0;
        RoutineJob guarded = RoutineJob.Create(Level("guard", Guarded(condition, log)));
        guarded.Stopped += () => ++stops;
        guarded.Finished += () => ++finishes;
        guarded.Begin();
        yield return null;
        yield return null;
        condition.IsCancelled = true;
        yield return null;
        yield return null;
        Debug.Log("a cancelled condition: " + string.Join(" ", log.ToArray()) + ", stopped " + stops + " finished " + finishes);

        int[] steps = { 0 };
        RoutineJob forever = RoutineJob.Start(Forever(steps));
        yield return null;
        int before = steps[0];
        LevelSerializer.IsRestoring = true;
        for (int i = 0; i < 5; ++i)
            yield return null;
        int during = steps[0];
        LevelSerializer.IsRestoring = false;
        yield return null;
        Debug.Log("a restore froze the body " + (before > 0 && during == before) + " and it went on " + (steps[0] > during));

        RoutineRunner.Instance.ScheduleRestart();
        float restartAt = Time.time + 0.02f;
        for (int i = 0; i < 600 && Time.time <= restartAt + 0.05f; ++i)
            yield return null;
        int afterRestart = steps[0];
        for (int i = 0; i < 10; ++i)
            yield return null;
        Debug.Log("after a restart the routine steps once a frame " + (steps[0] - afterRestart == 10));
        forever.Stop();

        Owner owner = new GameObject("Owner").AddComponent<Owner>();
        RoutineJob owned = owner.StartRoutine(Forever(new int[1]));
        yield return null;
        owner.enabled = false;
        yield return null;
        yield return null;
        Debug.Log("a disabled owner ended its job " + owned.IsFinished);

        Counted plain = new Counted { length = 2 };
        RoutineJob.Start(plain);
        Counted early = new Counted { length = 1000 };
        RoutineJob stopped = RoutineJob.Start(early);
        yield return null;
        stopped.Stop();
        for (int i = 0; i < 4; ++i)
            yield return null;
        Debug.Log("notified: started " + plain.started + " stopped " + plain.stopped + ", stopped early: started " + early.started +
                  " stopped " + early.stopped);
        Debug.Log("jobs left listed " + RoutineRunner.Instance.jobs.Count + " and on the owner " + owner.GetComponent<RoutineRunner>().jobs.Count);
        done = true;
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

        while (!LoomChecks.done || !RoutineChecks.done)
            yield return null;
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

    // Writes the project, places the player in a bundle folder and has the data builder fill the
    // Data folder beside it. The keys of files are paths relative to the project and the values
    // are the whole contents. Returns the path of the program to start, or an empty string when
    // the builder's exit status isn't 0, so the caller must test the result before playing it.
    std::string BuildBundle(const ScopedTestFolder& folder, const std::map<std::string, std::string>& files)
    {
        const std::string project = folder.Path() + "/Project";
        for (const auto& file : files)
        {
            // The project folder is made here as well, as a parent of its files:
            // "Resources/One/Shiny.mat" creates Project, Resources and One. The stream below
            // doesn't create folders, and a folder that already exists is no error for
            // create_directories.
            const fs::path path = fs::path(project) / file.first;
            fs::create_directories(path.parent_path());
            // Binary mode writes the text byte for byte. The stream is a temporary, so the file is
            // flushed and closed at the end of this statement, well before the builder reads it.
            std::ofstream(path, std::ios::binary) << file.second;
        }
        const fs::path bundle = fs::path(folder.Path()) / "bundle";
        fs::create_directories(bundle);
        // Passing an error code makes a failed link come back as a value instead of an exception,
        // which is what lets the copy below take over.
        std::error_code error;
        const std::string program = (bundle / "Vireo").string();
        // A link costs no copying of the program, but it can't cross file systems, for example
        // when the test folder lies on another mount than the build. The copy covers that case.
        fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
        if (error)
            fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
        const std::string log = folder.Path() + "/builder.txt";
        // The builder writes to Data next to the program. Play later starts the program without
        // arguments, so nothing on its command line names the data, and the two must stay side by
        // side.
        const int built = RunProgram({VIREO_DATA_BUILDER, "project", project, (bundle / "Data").string()}, {}, log);
        // An ASSERT can't be used here because it returns without a value and this function
        // returns a string. The failure is recorded, and the empty result tells the caller to
        // stop. The log is read just when the check fails.
        EXPECT_EQ(0, built) << ReadFile(log);
        return built == 0 ? program : std::string();
    }

    // Runs the program to its end with its output in the file out, and returns its exit status.
    // Home and the XDG data, config and cache folders all point into the test folder, so settings
    // or saves of the account running the test don't reach the player. The displays are passed as
    // null for a run without a window, and SDL's dummy audio driver needs no sound device.
    int Play(const ScopedTestFolder& folder, const std::string& program, const std::string& out)
    {
        // The environment below holds bare pointers into this string, so it must stay alive and
        // unchanged until RunProgram returns.
        const std::string home = folder.Path() + "/home";
        fs::create_directories(home);
        return RunProgram({program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                      {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                      {"SDL_VIDEODRIVER", nullptr}, {"SDL_AUDIODRIVER", "dummy"}, {"LANG", nullptr}},
                          out);
    }
}

// One build and one play serve every check: the scripts do the work inside the player and log
// their results, and the test compares the log afterwards. The player ends by itself when the
// second level's script quits, so reaching the last message also proves that the first level's
// routines finished.
TEST(UtilityRun, RoutinesTheDispatcherAndPermanentIdentifiersWorkInThePlayer)
{
    // Declared first so that it is destroyed last, after everything that uses paths inside it.
    ScopedTestFolder folder;
    // The order of the levels matters, since Checker loads level 1, which is Second.scene. The
    // objects are chosen for their counts: Twins holds two identifiers, while Stored and Prefabbed
    // hold an identifier next to another identifier type, and one is expected to remain on each.
    // Two managers are listed and just Manager B is expected to stay. Keeper is in the first level
    // alone, so finding it in the second shows that it was carried over. Both materials are named
    // Shiny and differ in folder and colour, so a name alone can't tell them apart.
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
  {"name": "Checker", "components": [{"script": "Checker"}]},
  {"name": "Loom Checks", "components": [{"script": "LoomChecks"}]},
  {"name": "Routine Checks", "components": [{"script": "RoutineChecks"}]}
]})"},
        {"Scenes/Second.scene", R"({"objects": [
  {"name": "Second Manager", "components": [{"script": "Serialization.SaveGameManager"}]},
  {"name": "Check", "components": [{"script": "SecondCheck"}]}
]})"},
        {"Resources/One/Shiny.mat", R"({"m_Shader": {"builtin": "Diffuse"}})"},
        {"Resources/Two/Shiny.mat", R"({"m_Shader": {"builtin": "Diffuse"}, "m_SavedProperties": {"m_Colors": {"_Color": [1, 0, 0, 1]}}})"},
        {"Scripts/Checks.cs", kScripts},
    });
    // BuildBundle has already reported the builder's log. Stopping here keeps Play from being
    // asked to start an empty path.
    ASSERT_FALSE(program.empty());
    const std::string out = folder.Path() + "/out.txt";
    const int status = Play(folder, program, out);
    const std::string output = ReadFile(out);
    // This doesn't stop the test, so after a bad exit the list below still shows which steps were
    // reached.
    EXPECT_EQ(0, status) << output;
    // Each line is searched for anywhere in the output, because the checks run side by side and
    // their messages can interleave. The line "loom ran delay 0, after the throw, delay -1" shows
    // that an action with delay -1 runs after the immediate ones although it was queued first, and
    // that a throwing action doesn't stop its followers. The line "A queued action failed" is
    // logged by the library and not by the scripts. "joined True" means the worker could queue
    // within the 5000 ms allowed while an action was still waiting for it.
    for (const char* line : {"ready action 1", "early action on the main thread True", "managers 1 current Manager B",
                             "hidden registered True listed True",
                             "twins 1 stored 1 StoreInformation prefabbed 1 PrefabOrigin awakened True",
                             "worker action on the main thread True", "the routine waited True", "a nested routine ran",
                             "materials at 0 and 1, position 1 resolves back True as VireoEngine.Material", "kept 36",
                             "after the load the kept object is found True with its identifier True by a new manager True",
                             "loom ran delay 0, after the throw, delay -1", "an action queued by an action ran the next frame True",
                             "a worker queued while an action waited for it: joined True ran True",
                             "A queued action failed: System.InvalidOperationException: a failing upload callback",
                             "nested routines outer begins, middle begins, inner begins, inner ends, middle ends, outer ends",
                             "a yielded job was waited on True", "a cancelled condition: before, stopped 1 finished 1",
                             "a restore froze the body True and it went on True", "after a restart the routine steps once a frame True",
                             "a disabled owner ended its job True", "notified: started 1 stopped 1, stopped early: started 1 stopped 2",
                             "jobs left listed 0 and on the owner 0"})
        EXPECT_NE(std::string::npos, output.find(line)) << line << "\n" << output;
    // These two were queued one after the other in Early.Awake, so their positions in the output
    // give the order in which they ran.
    const size_t first = output.find("ready action 1"), second = output.find("ready action 2");
    // Both need the test against npos: it is the largest size_t, so a missing second message would
    // otherwise count as coming after the first.
    EXPECT_TRUE(first != std::string::npos && second != std::string::npos && first < second) << output;
}

// The event registry in the player, on copies of the Towers project with a definitions asset
// of the test's own (or none) in their resources: loading falls back to the built-in set, with
// one exception line naming the asset, for every asset it cannot take; an empty dictionary
// leaves no steps; the disabled flag set before the first use keeps the definitions out. A
// test set of steps of the test's own kind then meets a scripted sequence of raises.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"
#include "Tests/Tools/Towers/WavesLevelProbe.h"

namespace
{
    using towers_test::ProjectCopy;

    // C# source added to the project copy and built with it, so writer and reader runs share the
    // same classes and a serialized ProbeAction resolves by name on the way back. One probe per
    // run is attached to an object; the rest are merely compiled in. The texts returned by State()
    // are matched literally by the tests below, so a changed label, space or field order there
    // needs the same change in the expectations. The raw string ends at its cs delimiter, so the
    // C# may hold quotes and backslashes unescaped.
    const char* const kRegistryProbes = R"cs(using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using VireoEngine;

// The tests' own step: counts its runs, may fail, may run other steps by key; Payload may
// carry anything into the stream.
[Serializable]
public class ProbeAction : GameAction
{
    public int Runs;
    public bool Fails;
    public List<string> RunKeys = new List<string>();
    public object Payload;

    public ProbeAction(string key, params GameEvent[] triggers)
    {
        Key = key;
        Triggers.AddRange(triggers);
    }

    public override GameActionTypes ActionType { get { return GameActionTypes.RunActionsAction; } }

    public override void Execute()
    {
        ++Runs;
        if (Fails)
            throw new InvalidOperationException("probe-step-failure");
        foreach (string key in RunKeys)
        {
            GameAction next = EventRegistry.GetAction(key);
            if (next != null)
                next.RunFromAction();
        }
    }
}

// Read back, it stands for null.
[Serializable]
public class StandsForNull : ProbeAction, IObjectReference
{
    public StandsForNull() : base("null")
    {
    }

    public object GetRealObject(StreamingContext context)
    {
        return null;
    }
}

// Fails when the registry files it.
[Serializable]
public class FailsAtReset : ProbeAction
{
    public FailsAtReset() : base("failsAtReset", new MobEvent(MobEventKind.LevelLost))
    {
    }

    public override void Reset()
    {
        throw new InvalidOperationException("probe-reset-failure");
    }
}

// A class of the game's assembly that the definitions may not name: any instance made while
// reading is counted.
[Serializable]
public class Tripwire : ISerializable
{
    public static int Made;

    public Tripwire()
    {
    }

    protected Tripwire(SerializationInfo info, StreamingContext context)
    {
        ++Made;
    }

    public void GetObjectData(SerializationInfo info, StreamingContext context)
    {
    }
}

public static class TestSet
{
    public static readonly string[] Keys = { "unlimited", "counted", "twice", "failing", "everywhere", "nowhere", "notLevel2", "replaced",
                                             "runA", "runB" };

    static ProbeAction Counted(string key, int count, params GameEvent[] triggers)
    {
        ProbeAction action = new ProbeAction(key, triggers);
        action.Unlimited = false;
        action.Count = count;
        return action;
    }

    public static Dictionary<string, GameAction> Make()
    {
        List<ProbeAction> all = new List<ProbeAction>();
        all.Add(new ProbeAction("unlimited", new TowerEvent(TowerEventKind.Built, TowerTypes.Gun)));
        all.Add(Counted("counted", 2, new TowerEvent(TowerEventKind.Built, TowerTypes.Gun)));
        all.Add(new ProbeAction("twice", new TowerEvent(TowerEventKind.Built, TowerTypes.Gun), new TowerEvent(TowerEventKind.Upgraded, TowerTypes.Gun)));
        ProbeAction failing = new ProbeAction("failing", new MobEvent(MobEventKind.GoalReached));
        failing.Fails = true;
        all.Add(failing);
        all.Add(new ProbeAction("everywhere", new MobEvent(MobEventKind.GoalReached)));
        ProbeAction nowhere = new ProbeAction("nowhere", new MobEvent(MobEventKind.GoalReached));
        nowhere.ExcludeLevels = false;
        all.Add(nowhere);
        ProbeAction notLevel2 = new ProbeAction("notLevel2", new MobEvent(MobEventKind.GoalReached));
        notLevel2.Levels.Add(2);
        all.Add(notLevel2);
        all.Add(new ProbeAction("replaced", new SkillEvent(SkillEventKind.Activated, SkillTypes.Strike)));
        ProbeAction runA = new ProbeAction("runA", new UIControlEvent(UIControlTypes.NextWave, 0));
        runA.RunKeys.Add("runB");
        all.Add(runA);
        ProbeAction runB = new ProbeAction("runB");
        runB.RunKeys.Add("runA");
        all.Add(runB);
        Dictionary<string, GameAction> set = new Dictionary<string, GameAction>();
        foreach (ProbeAction action in all)
            set.Add(action.Key, action);
        return set;
    }

    public static int Count(string part)
    {
        int n = 0;
        foreach (string line in GameLog.Lines)
            if (line.Contains(part))
                ++n;
        return n;
    }

    public static void SetStatic(Type type, string field, object value)
    {
        type.GetField(field, BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, value);
    }
}

// Writes the assets of the loading runs into the documents folder.
public class RegistryWriterProbe : Probe
{
    string note = "";

    static byte[] Write(object graph)
    {
        MemoryStream stream = new MemoryStream();
        new BinaryFormatter().Serialize(stream, graph);
        return stream.ToArray();
    }

    // The items array of three 7s as the formatter writes it (its length, the Int32 kind, the
    // values) made to claim 2^31 - 1 items.
    static byte[] ClaimCount(byte[] bytes)
    {
        byte[] pattern = { 3, 0, 0, 0, 8, 7, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0 };
        for (int i = 0; i + pattern.Length <= bytes.Length; ++i)
        {
            int k = 0;
            while (k < pattern.Length && bytes[i + k] == pattern[k])
                ++k;
            if (k < pattern.Length)
                continue;
            bytes[i] = 0xff;
            bytes[i + 1] = 0xff;
            bytes[i + 2] = 0xff;
            bytes[i + 3] = 0x7f;
            return bytes;
        }
        throw new InvalidOperationException("no items array of three 7s");
    }

    protected override void Act(int frame)
    {
        if (frame != 0)
            return;
        try
        {
            string folder = Application.persistentDataPath + "/";
            Directory.CreateDirectory(folder);
            byte[] set = Write(TestSet.Make());
            File.WriteAllBytes(folder + "set.bytes", set);
            byte[] truncated = new byte[set.Length / 2];
            Array.Copy(set, truncated, truncated.Length);
            File.WriteAllBytes(folder + "truncated.bytes", truncated);
            Dictionary<string, GameAction> foreign = TestSet.Make();
            System.Collections.Specialized.StringCollection strings = new System.Collections.Specialized.StringCollection();
            strings.Add("outside");
            ((ProbeAction)foreign["runB"]).Payload = strings;
            File.WriteAllBytes(folder + "foreign.bytes", Write(foreign));
            File.WriteAllBytes(folder + "list.bytes", Write(new List<GameAction>(TestSet.Make().Values)));
            File.WriteAllBytes(folder + "empty.bytes", Write(new Dictionary<string, GameAction>()));
            Dictionary<string, GameAction> filing = TestSet.Make();
            filing.Add("failsAtReset", new FailsAtReset());
            File.WriteAllBytes(folder + "filing.bytes", Write(filing));
            // The class library's formatter writes no null root; an object standing for null reads
            // back as one.
            File.WriteAllBytes(folder + "null.bytes", Write(new StandsForNull()));
            // Hostile assets: random bytes; a class outside the admitted ones; a list whose
            // items claim 2^31 - 1 entries; steps nested a thousand deep.
            byte[] noise = new byte[4096];
            new System.Random(112).NextBytes(noise);
            File.WriteAllBytes(folder + "noise.bytes", noise);
            Dictionary<string, GameAction> tripped = TestSet.Make();
            ((ProbeAction)tripped["runB"]).Payload = new Tripwire();
            File.WriteAllBytes(folder + "tripwire.bytes", Write(tripped));
            Dictionary<string, GameAction> counted = TestSet.Make();
            List<int> items = new List<int>(3);
            items.AddRange(new int[] { 7, 7, 7 });
            ((ProbeAction)counted["runB"]).Payload = items;
            File.WriteAllBytes(folder + "count.bytes", ClaimCount(Write(counted)));
            Dictionary<string, GameAction> nested = TestSet.Make();
            ProbeAction inner = (ProbeAction)nested["runB"];
            for (int depth = 0; depth < 1000; ++depth)
            {
                ProbeAction next = new ProbeAction("nested" + depth);
                inner.Payload = next;
                inner = next;
            }
            File.WriteAllBytes(folder + "nesting.bytes", Write(nested));
            note = "written";
        }
        catch (Exception failure)
        {
            note = "threw " + failure;
        }
    }

    protected override string State()
    {
        return note;
    }
}

// What the registry loaded, on the frame after start-up.
public class RegistryLoadProbe : Probe
{
    protected virtual void Awake()
    {
        GameLog.Enabled = true;
    }

    protected override void Act(int frame)
    {
        if (frame == 0)
            EventRegistry.Raise(new MobEvent(MobEventKind.GoalReached));
    }

    protected override string State()
    {
        List<string> filed = new List<string>();
        foreach (KeyValuePair<GameEventTypes, List<GameAction>> entry in EventRegistry.ActionsByType)
            filed.Add(entry.Key + ":" + entry.Value.Count);
        string exception = "";
        foreach (string line in GameLog.Lines)
            if (line.Contains("Exception: "))
                exception = line.Substring(line.IndexOf("Exception: ")).Split('\n')[0].Trim();
        return "definitions " + EventRegistry.Definitions.Count + " filed [" + string.Join(",", filed.ToArray()) + "] exceptions " +
               TestSet.Count("Exception: ") + " errors " + TestSet.Count("Error: ") + " raised " + TestSet.Count("] MobEvent (GoalReached)") +
               " disabled " + EventRegistry.Disabled + " | " + exception;
    }
}

// As the load probe, with the process's peak resident size in kB and the tripwires made.
public class RegistryHostileProbe : RegistryLoadProbe
{
    protected override string State()
    {
        string peak = "?";
        foreach (string line in File.ReadAllLines("/proc/self/status"))
            if (line.StartsWith("VmHWM:"))
                peak = line.Substring(6).Trim().Split(' ')[0];
        return base.State() + " | peak " + peak + " tripwires " + Tripwire.Made;
    }
}

public class RegistryDisabledProbe : RegistryLoadProbe
{
    protected override void Awake()
    {
        base.Awake();
        EventRegistry.Disabled = true;
    }
}

// A scripted sequence of raises over the test set, with a current profile.
public class RegistryHandlingProbe : Probe
{
    int heard;
    Profile profile = new Profile();
    GameAction replacedBefore;
    ProbeAction replacement;

    void Awake()
    {
        GameLog.Enabled = true;
        TestSet.SetStatic(typeof(ProfileStore), "currentProfile", profile);
        TestSet.SetStatic(typeof(LevelLoadScreen), "currentLevel", 1);
        EventRegistry.EventRaised += delegate(GameEvent e) { throw new InvalidOperationException("probe-listener-failure"); };
        EventRegistry.EventRaised += delegate(GameEvent e) { ++heard; };
    }

    static void Raise(GameEvent raised)
    {
        EventRegistry.Raise(raised);
    }

    protected override void Act(int frame)
    {
        TowerEvent built = new TowerEvent(TowerEventKind.Built, TowerTypes.Gun);
        switch (frame)
        {
            case 0:
            case 1:
            case 2:
            case 3:
                Raise(built);
                break;
            case 4:
                Raise(new TowerEvent(TowerEventKind.Sold, TowerTypes.Gun));
                Raise(new TowerEvent(TowerEventKind.Built, TowerTypes.Rail));
                break;
            case 5:
                Raise(new MobEvent(MobEventKind.GoalReached));
                break;
            case 6:
                TestSet.SetStatic(typeof(LevelLoadScreen), "currentLevel", 2);
                Raise(new MobEvent(MobEventKind.GoalReached));
                break;
            case 7:
                replacedBefore = EventRegistry.GetAction("replaced");
                replacement = new ProbeAction("replaced", new SkillEvent(SkillEventKind.Activated, SkillTypes.Strike));
                EventRegistry.AddAction(replacement);
                Raise(new SkillEvent(SkillEventKind.Activated, SkillTypes.Strike));
                break;
            case 8:
                Raise(new UIControlEvent(UIControlTypes.NextWave, 0));
                break;
            case 9:
                EventRegistry.Disabled = true;
                Raise(built);
                EventRegistry.Disabled = false;
                break;
            case 10:
                EventRegistry.ClearCompleted("counted");
                Raise(built);
                Raise(built);
                Raise(built);
                break;
            case 11:
                Raise(new TowerEvent(TowerEventKind.Upgraded, TowerTypes.Gun));
                break;
        }
    }

    static int Runs(string key)
    {
        ProbeAction action = EventRegistry.GetAction(key) as ProbeAction;
        return action != null ? action.Runs : -1;
    }

    protected override string State()
    {
        List<string> runs = new List<string>();
        foreach (string key in TestSet.Keys)
            runs.Add(key + "=" + Runs(key));
        string replaced = replacedBefore != null ? ((ProbeAction)replacedBefore).Runs + "/" + replacement.Runs : "-";
        return string.Join(" ", runs.ToArray()) + " replaced " + replaced + " heard " + heard + " logged " + TestSet.Count("] TowerEvent (Built, Gun)") +
               " counted " + TestSet.Count("] RunActionsAction counted Triggered") + " recorded " + profile.IsEventKeyDone(GameEventTypes.TowerEvent, "counted") +
               " stepErrors " + TestSet.Count("Error: A step failed on the event MobEvent (GoalReached): RunActionsAction failing Triggered") +
               " listenerErrors " + TestSet.Count("Error: A listener failed on the event ") +
               " cycles " + TestSet.Count("Error: A step runs itself through its run lists and is skipped: runA -> runB -> runA") +
               " exceptions " + TestSet.Count("Exception: ");
    }
}

// Slot 0's profile, current: the records of "counted" as the run finds them, then recorded
// through the registry and saved. A second run on the same home folder finds them.
public class RegistryRecordsProbe : Probe
{
    string found = "";

    static string Records()
    {
        return EventRegistry.IsActionCompleted("counted") + "/" + EventRegistry.IsCompleted(GameEventTypes.TowerEvent, "counted") + "/" +
               EventRegistry.IsCompleted(GameEventTypes.TowerEvent, "unlimited");
    }

    protected override void Act(int frame)
    {
        if (frame != 0)
            return;
        if (ProfileStore.Get(0) == null)
            ProfileStore.Add(0, new Profile());
        ProfileStore.Select(0);
        found = Records();
        EventRegistry.MarkCompleted("counted");
        ProfileStore.Save();
    }

    protected override string State()
    {
        return "found " + found + " now " + Records();
    }
}
)cs";

    // Place of the asset inside the project copy. The exception line is expected to name it as
    // Data/EventDefinitions, without the Resources folder and the extension, so the tests search
    // for that shorter form.
    const char* const kAssetPath = "Resources/Data/EventDefinitions.bytes";

    // Result of one player run. Every test checks failure first and shows output as the message,
    // then compares single entries of states.
    struct Outcome
    {
        // failure is empty when build and run both ended with status 0; otherwise it starts with
        // "build: " or "status ". output is the player's raw text and stays empty when the build
        // failed.
        std::string failure, output;
        // The State() texts taken from the output, indexed by frame: entry 0 already shows the
        // effect of Act(0). Empty when the player never ran.
        std::vector<std::string> states;
    };

    // A file that cannot be opened gives an empty string and no error, so a caller who needs the
    // file has to test for emptiness, as the tests do with ASSERT_FALSE on the assets.
    std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        // When nothing can be read, this insertion sets the fail bit of bytes and adds no
        // characters; str() still works and returns the empty string.
        bytes << in.rdbuf();
        return bytes.str();
    }

    // written: names of files the run leaves in the documents folder, read back before the copy
    // goes.
    Outcome Play(const std::string& probe, const std::map<std::string, std::string>& files, int frames,
                 std::map<std::string, std::string>* written = nullptr)
    {
        // Holds the project for the whole function. The player's home folder belongs to this copy,
        // so two calls of Play share no saved profile or written file; PlayTwice exists for the
        // runs that must.
        ProjectCopy copy;
        // Keys are paths relative to the project, values are file contents. The caller's map is
        // const, so the probe script goes into a duplicate, where it would replace an entry of the
        // same path.
        std::map<std::string, std::string> all = files;
        all["Scripts/Probe/RegistryProbes.cs"] = kRegistryProbes;
        // The object's JSON is joined from two raw strings around the class name:
        // RegistryLoadProbe gives {"name": "Probe", "components": [{"script":
        // "RegistryLoadProbe"}]}. The name goes in unescaped, so it must be a plain class name
        // from the script above.
        towers_test::BuildCopy(copy, all, {R"({"name": "Probe", "components": [{"script": ")" + probe + R"("}]})"});
        Outcome outcome;
        // Without a built player there is nothing to run: states stays empty, the values in
        // written stay as the caller passed them, and the build log travels in failure to the
        // test's first assertion.
        if (copy.buildStatus != 0)
        {
            outcome.failure = "build: " + copy.buildLog;
            return outcome;
        }
        // The run takes place under a German LANG, so the expected texts have to hold in that
        // locale too. LC_ALL is listed beside it because, when set, it takes precedence over LANG.
        // The home name must be the one given to Documents below, or the written files are looked
        // for in the wrong folder.
        const int status = towers_test::Play(copy, frames, {}, "home", {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", nullptr}}, outcome.output);
        // A bad exit status is noted without returning, so the frames reported up to that point
        // are still collected for the failure message.
        if (status != 0)
            outcome.failure = "status " + std::to_string(status);
        outcome.states = towers_test::States(outcome.output);
        // The keys say what to fetch and the values are filled in place, hence the non-const
        // reference. A file the run did not leave becomes an empty value; the map keeps its size.
        if (written != nullptr)
            for (auto& file : *written)
                file.second = ReadBytes(towers_test::Documents(copy, "home") + "/" + file.first);
        return outcome;
    }

    // Two runs of one copy on one home folder.
    std::vector<Outcome> PlayTwice(const std::string& probe, const std::map<std::string, std::string>& files, int frames)
    {
        // Declared outside the loop so that one build and one home folder serve both runs; what
        // the first run saves is what the second one finds.
        ProjectCopy copy;
        std::map<std::string, std::string> all = files;
        all["Scripts/Probe/RegistryProbes.cs"] = kRegistryProbes;
        towers_test::BuildCopy(copy, all, {R"({"name": "Probe", "components": [{"script": ")" + probe + R"("}]})"});
        // The size is fixed at two before anything can fail, so callers may index both entries
        // without checking the size.
        std::vector<Outcome> outcomes(2);
        for (Outcome& outcome : outcomes)
        {
            // The build happens once, ahead of the loop, so a failed build is reported in both
            // outcomes and neither run is started.
            if (copy.buildStatus != 0)
            {
                outcome.failure = "build: " + copy.buildLog;
                continue;
            }
            // The same home name in both rounds carries the saved profile over. A different name
            // per round would make the second run start from nothing.
            const int status = towers_test::Play(copy, frames, {}, "home", {}, outcome.output);
            if (status != 0)
                outcome.failure = "status " + std::to_string(status);
            outcome.states = towers_test::States(outcome.output);
        }
        return outcomes;
    }

    // A frame the run never reached gives an empty string, so a player that stopped early shows up
    // as a text mismatch and not as an access past the end of the vector.
    std::string Line(const Outcome& outcome, size_t frame)
    {
        return frame < outcome.states.size() ? outcome.states[frame] : std::string();
    }

    // The assets are shared by the suite because making them costs a build and a player run. gtest
    // calls SetUpTestSuite once before the first test; after that the tests take the assets as
    // input and do not change their contents.
    class EventRegistryRun : public ::testing::Test
    {
    protected:
        // The assets, written once by the class library's own formatter in the player.
        static void SetUpTestSuite()
        {
            std::map<std::string, std::string> files;
            // Indexing creates an entry with an empty value for each name. The names must match
            // those RegistryWriterProbe writes: a file left out here is never read back, and a
            // name the probe does not write stays empty. A new asset therefore needs an entry here
            // as well as a File.WriteAllBytes there.
            for (const char* name : {"set", "truncated", "foreign", "list", "empty", "null", "filing", "noise", "tripwire", "count", "nesting"})
                files[std::string(name) + ".bytes"];
            // One frame is enough because the probe does all its writing in Act(0). This run gets
            // no definitions asset of its own.
            const Outcome written = Play("RegistryWriterProbe", {}, 1, &files);
            // The probe sets its note to "written" after the last file, so success reads "written
            // " with the trailing space before an empty failure. An exception in the probe gives
            // "threw ..." instead, and a failed build leaves a space followed by "build: ...". It
            // is kept as text for the tests to assert on.
            s_WriterLine = Line(written, 0) + " " + written.failure;
            // Six is the length of ".bytes": "noise.bytes" has 11 characters, so substr(0, 5)
            // leaves the key "noise".
            for (const auto& file : files)
                s_Assets[file.first.substr(0, file.first.size() - 6)] = file.second;
        }

        // A name that was never stored is inserted with an empty value by the map's operator[], so
        // a mistyped name gives an empty asset and no error. The returned reference stays valid
        // when later calls insert, as std::map does not move its elements.
        static const std::string& Asset(const char* name) { return s_Assets[name]; }

        // Serialized bytes by asset name without extension. A std::string serves as the byte
        // container, zero bytes included.
        static std::map<std::string, std::string> s_Assets;
        static std::string s_WriterLine;
    };
    std::map<std::string, std::string> EventRegistryRun::s_Assets;
    std::string EventRegistryRun::s_WriterLine;

    // Each asset the registry cannot take: the built-in set of 73 steps in its place, filed in
    // six lists, after one exception line naming the asset and the fallback; raises go on
    // working.
    TEST_F(EventRegistryRun, AnAssetItCannotTakeGivesOneExceptionLineAndTheBuiltInSet)
    {
        // Stops here when the writer run went wrong; the assertion then prints the probe's
        // exception or the build log, where the cases below would only show puzzling mismatches.
        ASSERT_EQ("written ", s_WriterLine);
        // Asset name and a text its exception line must contain. "truncated" is the first half of
        // a good set, "foreign" carries a class library collection in a Payload, "null" is an
        // object whose GetRealObject returns null, so the root reads back as null, and "list"
        // holds the right steps in a List where a Dictionary by key is wanted. "none" has an empty
        // text, which find locates at position 0, so that check holds for any line.
        const std::vector<std::pair<std::string, std::string>> cases = {
            {"none", ""},
            {"truncated", "could not be read"},
            {"foreign", "outside the game's definition classes: System.Collections.Specialized.StringCollection"},
            {"null", "are null"},
            {"list", "not the definitions by key"},
        };
        for (const auto& asset : cases)
        {
            std::map<std::string, std::string> files;
            // "none" leaves the map empty, so this copy is built without a definitions asset of
            // the test's own.
            if (asset.first != "none")
            {
                // An asset that was not written would otherwise go in as a file of no bytes, and
                // the case would be testing something else than its name says.
                ASSERT_FALSE(Asset(asset.first.c_str()).empty()) << asset.first;
                files[kAssetPath] = Asset(asset.first.c_str());
            }
            const Outcome run = Play("RegistryLoadProbe", files, 2);
            ASSERT_EQ("", run.failure) << run.output;
            const std::string line = Line(run, 0);
            // Comparing find with 0 demands a match at the very start while leaving the rest open,
            // as the text after "Exception: " differs by case. "raised 1" is the probe's own raise
            // on frame 0 and shows the log still works after the failed load. The filings add up
            // to 6+4+12+9+9+1 = 41 for 73 steps, so at least 32 of the built-in steps are filed
            // under no event type.
            EXPECT_EQ(0u, line.find("definitions 73 filed [MobEvent:6,PanelEvent:4,TutorialScreenEvent:12,TowerEvent:9,LevelEvent:9,SkillEvent:1] "
                                    "exceptions 1 errors 0 raised 1 disabled False | Exception: "))
                << asset.first << ": " << line;
            EXPECT_NE(std::string::npos, line.find("Data/EventDefinitions")) << asset.first << ": " << line;
            EXPECT_NE(std::string::npos, line.find("the built-in definitions are used")) << asset.first << ": " << line;
            EXPECT_NE(std::string::npos, line.find(asset.second)) << asset.first << ": " << line;
            // In .NET an exception that escapes a static initializer surfaces as
            // TypeInitializationException, and later uses of the type keep throwing it. A bad
            // asset must not put the registry in that state, so the whole output is searched, not
            // just the state line.
            EXPECT_EQ(0, towers_test::CountLines(run.output, "TypeInitializationException")) << run.output;
        }
    }

    // Hostile assets: random bytes, a class of the game's assembly outside the admitted ones, a
    // list whose items claim 2^31 - 1 entries, steps nested a thousand deep. Each: one
    // exception line naming the asset, the built-in set, no refused class made, and a peak
    // within 64 MB of a run without an asset.
    TEST_F(EventRegistryRun, HostileAssetsGiveOneExceptionLineTheBuiltInSetAndABoundedPeak)
    {
        ASSERT_EQ("written ", s_WriterLine);
        // The reference for the memory check uses the same probe and also ends up with the
        // built-in set, so the difference between the peaks comes from handling the asset and not
        // from a different amount of steps or probe work.
        const Outcome plain = Play("RegistryHostileProbe", {}, 2);
        ASSERT_EQ("", plain.failure) << plain.output;
        const std::string baseline = towers_test::Field(Line(plain, 0), "peak");
        // std::stol below throws on text without a number, so a missing baseline is reported here
        // together with the line it should have been in.
        ASSERT_FALSE(baseline.empty()) << Line(plain, 0);
        // "noise" comes from a generator with a fixed seed, so a failure can be repeated.
        // "tripwire" is a Payload of a class in the game's own assembly, showing that belonging to
        // that assembly does not suffice for admission. "nesting" chains 1000 steps through
        // Payload, starting at runB, far past the 64 named in the expected message.
        const std::vector<std::pair<std::string, std::string>> cases = {
            {"noise", "could not be read"},
            {"tripwire", "outside the game's definition classes: Tripwire"},
            {"count", "could not be read"},
            {"nesting", "nest deeper than 64 objects"},
        };
        for (const auto& asset : cases)
        {
            // Adds the asset's name to each failure reported in this round, including those from
            // the assertions that print only the line.
            SCOPED_TRACE(asset.first);
            ASSERT_FALSE(Asset(asset.first.c_str()).empty());
            const Outcome run = Play("RegistryHostileProbe", {{kAssetPath, Asset(asset.first.c_str())}}, 2);
            ASSERT_EQ("", run.failure) << run.output;
            const std::string line = Line(run, 0);
            // RegistryHostileProbe appends peak and tripwires after the base text, so the start of
            // the line is the same as with the plain load probe.
            EXPECT_EQ(0u, line.find("definitions 73 filed [MobEvent:6,PanelEvent:4,TutorialScreenEvent:12,TowerEvent:9,LevelEvent:9,SkillEvent:1] "
                                    "exceptions 1 errors 0 raised 1 disabled False | Exception: "))
                << line;
            EXPECT_NE(std::string::npos, line.find("Data/EventDefinitions")) << line;
            EXPECT_NE(std::string::npos, line.find("the built-in definitions are used")) << line;
            EXPECT_NE(std::string::npos, line.find(asset.second)) << line;
            // Made is incremented in the deserialization constructor alone, so creating a Tripwire
            // with new does not count. Zero means the class was refused before an instance was
            // built, not discarded afterwards.
            EXPECT_EQ("0", towers_test::Field(line, "tripwires")) << line;
            // Both peaks are in kB, as /proc/self/status gives them, so the allowance is 64 * 1024
            // = 65536: a baseline of 200000 permits anything below 265536. The items array claimed
            // by "count" would need close to 8 GB at four bytes an item, and reserving it on the
            // word of the asset is what the limit is there to catch.
            EXPECT_LT(std::stol(towers_test::Field(line, "peak")), std::stol(baseline) + 64 * 1024) << line << " against " << baseline;
            EXPECT_EQ(0, towers_test::CountLines(run.output, "TypeInitializationException")) << run.output;
        }
    }

    // Separates a valid asset with nothing in it from one that cannot be taken: zero entries are
    // accepted as they are, with no exception line and no built-in steps, while the raise is still
    // logged. The second half loads the full test set to pin down how steps are filed.
    TEST_F(EventRegistryRun, AnEmptyDictionaryLeavesNoStepsAndNoErrorAndTheSetIsFiledByType)
    {
        const Outcome empty = Play("RegistryLoadProbe", {{kAssetPath, Asset("empty")}}, 2);
        ASSERT_EQ("", empty.failure) << empty.output;
        // The line ends in "| " because the probe found no exception line to quote after the bar.
        EXPECT_EQ("definitions 0 filed [] exceptions 0 errors 0 raised 1 disabled False | ", Line(empty, 0));
        // The test set: filed under each trigger's type, "twice" twice under the tower events;
        // at level -1 the goal-reached raise runs the failing step, logged with the event.
        const Outcome set = Play("RegistryLoadProbe", {{kAssetPath, Asset("set")}}, 2);
        // Ten steps and ten filings agree only by chance of the set: "twice" has two tower
        // triggers and is filed twice, while "runB" has no trigger and is filed nowhere. Tower
        // events get unlimited, counted and twice two times, which makes 4. The one throw of
        // "failing" counts under both errors and exceptions, since it leaves a line of each kind.
        ASSERT_EQ("", set.failure) << set.output;
        EXPECT_EQ("definitions 10 filed [TowerEvent:4,MobEvent:4,SkillEvent:1,UIControlEvent:1] exceptions 1 errors 1 raised 1 disabled False | "
                  "Exception: System.InvalidOperationException: probe-step-failure",
                  Line(set, 0));
    }

    // A failure past loading, while the steps are filed, leaves an empty registry that works.
    TEST_F(EventRegistryRun, AStepFailingAtFilingLeavesAnEmptyWorkingRegistry)
    {
        // The asset itself reads well; the eleventh step throws from its Reset override while
        // being filed. The expected result is 0 definitions, so neither the other ten steps stay
        // nor does the built-in set of 73 step in, which sets this apart from a failure in
        // reading.
        const Outcome run = Play("RegistryLoadProbe", {{kAssetPath, Asset("filing")}}, 2);
        ASSERT_EQ("", run.failure) << run.output;
        EXPECT_EQ("definitions 0 filed [] exceptions 1 errors 0 raised 1 disabled False | Exception: System.InvalidOperationException: probe-reset-failure",
                  Line(run, 0));
        EXPECT_EQ(0, towers_test::CountLines(run.output, "TypeInitializationException")) << run.output;
    }

    // The asset is a good one that gives ten steps elsewhere, so the 0 here is due to the flag.
    // The probe sets it in Awake, ahead of the first Raise in Act(0). The raise leaves no log line
    // either, hence "raised 0", and reading Definitions for the state text does not bring the
    // steps in later.
    TEST_F(EventRegistryRun, DisabledBeforeTheFirstUseKeepsNoDefinitionsAndRaisesNothing)
    {
        const Outcome run = Play("RegistryDisabledProbe", {{kAssetPath, Asset("set")}}, 2);
        ASSERT_EQ("", run.failure) << run.output;
        EXPECT_EQ("definitions 0 filed [] exceptions 0 errors 0 raised 0 disabled True | ", Line(run, 0));
    }

    // One run, one raise sequence: per frame the runs of every step of the set and the counts
    // of listeners, log lines and records.
    TEST_F(EventRegistryRun, TheStepsOfTheTestSetMeetTheirRaises)
    {
        // Twelve frames match cases 0 to 11 of the probe's switch. The frames build on each other:
        // completion records, the level and the replaced step carry over, so inserting a raise
        // shifts the numbers of the later rows.
        const Outcome run = Play("RegistryHandlingProbe", {{kAssetPath, Asset("set")}}, 12);
        ASSERT_EQ("", run.failure) << run.output;
        // All numbers are running totals. "twice" grows by 2 per matching raise, as it is filed
        // once for each of its two triggers and either trigger sets off both filings. "nowhere"
        // stays at 0 because ExcludeLevels is false and its level list is empty, so no level is
        // admitted; "notLevel2" lists level 2 as excluded and stops at 1 on frame 6. "heard"
        // belongs to the second listener, which is reached although the first one throws each
        // time. Frame 4 raises two events, so it goes from 4 to 6.
        const char* const runs[] = {
            // frames 0-3: the built tower; "counted" (2) runs twice and records on the third.
            "unlimited=1 counted=1 twice=2 failing=0 everywhere=0 nowhere=0 notLevel2=0 replaced=0 runA=0 runB=0 replaced - heard 1 logged 1 counted 1 recorded False",
            "unlimited=2 counted=2 twice=4 failing=0 everywhere=0 nowhere=0 notLevel2=0 replaced=0 runA=0 runB=0 replaced - heard 2 logged 2 counted 2 recorded False",
            "unlimited=3 counted=2 twice=6 failing=0 everywhere=0 nowhere=0 notLevel2=0 replaced=0 runA=0 runB=0 replaced - heard 3 logged 3 counted 2 recorded True",
            "unlimited=4 counted=2 twice=8 failing=0 everywhere=0 nowhere=0 notLevel2=0 replaced=0 runA=0 runB=0 replaced - heard 4 logged 4 counted 2 recorded True",
            // 4: other sub-kind and other tower: no step.
            "unlimited=4 counted=2 twice=8 failing=0 everywhere=0 nowhere=0 notLevel2=0 replaced=0 runA=0 runB=0 replaced - heard 6 logged 4 counted 2 recorded True",
            // 5: level 1; the failing step does not stop the ones after it.
            "unlimited=4 counted=2 twice=8 failing=1 everywhere=1 nowhere=0 notLevel2=1 replaced=0 runA=0 runB=0 replaced - heard 7 logged 4 counted 2 recorded True",
            // 6: level 2.
            "unlimited=4 counted=2 twice=8 failing=2 everywhere=2 nowhere=0 notLevel2=1 replaced=0 runA=0 runB=0 replaced - heard 8 logged 4 counted 2 recorded True",
            // 7: the replaced step is unfiled, its replacement never filed.
            "unlimited=4 counted=2 twice=8 failing=2 everywhere=2 nowhere=0 notLevel2=1 replaced=0 runA=0 runB=0 replaced 0/0 heard 9 logged 4 counted 2 recorded True",
            // 8: runA runs runB, which would run runA again.
            "unlimited=4 counted=2 twice=8 failing=2 everywhere=2 nowhere=0 notLevel2=1 replaced=0 runA=1 runB=1 replaced 0/0 heard 10 logged 4 counted 2 recorded True",
            // 9: disabled.
            "unlimited=4 counted=2 twice=8 failing=2 everywhere=2 nowhere=0 notLevel2=1 replaced=0 runA=1 runB=1 replaced 0/0 heard 10 logged 4 counted 2 recorded True",
            // 10: cleared, "counted" runs twice again and records on the third.
            "unlimited=7 counted=4 twice=14 failing=2 everywhere=2 nowhere=0 notLevel2=1 replaced=0 runA=1 runB=1 replaced 0/0 heard 13 logged 7 counted 4 recorded True",
            // 11: the second trigger of "twice".
            "unlimited=7 counted=4 twice=16 failing=2 everywhere=2 nowhere=0 notLevel2=1 replaced=0 runA=1 runB=1 replaced 0/0 heard 14 logged 7 counted 4 recorded True",
        };
        // The row count comes from the array, so a new row is picked up by itself, but it also
        // needs a case in the probe and one more frame in the Play call; without the frame, Line
        // returns an empty string and the row fails.
        for (size_t frame = 0; frame < sizeof(runs) / sizeof(runs[0]); ++frame)
        {
            const std::string line = Line(run, frame);
            // The error totals after " stepErrors" are cut off here and compared once, on the last
            // frame. There the 16 exceptions are the 2 step failures plus the 14 listener
            // failures; the cycle shows up in its own error count.
            EXPECT_EQ(runs[frame], line.substr(0, line.find(" stepErrors"))) << "frame " << frame;
        }
        // Two failing runs of one step, one failing listener on each of the 14 raises heard, one
        // cycle; each an error line and an exception line.
        EXPECT_EQ("stepErrors 2 listenerErrors 14 cycles 1 exceptions 16", Line(run, 11).substr(Line(run, 11).find("stepErrors")));
    }

    // A step's completion recorded through the registry into the current profile is there
    // after a restart; a step never recorded is not.
    TEST_F(EventRegistryRun, TheCompletionRecordsOfAProfileHoldAfterARestart)
    {
        // One frame per run is enough, since the probe reads, marks and saves within Act(0). It
        // adds a profile only when slot 0 is empty, so the second run selects the saved one. The
        // test set is needed because "counted" is marked by key alone and then looked up under
        // TowerEvent, the type of its trigger.
        const std::vector<Outcome> runs = PlayTwice("RegistryRecordsProbe", {{kAssetPath, Asset("set")}}, 1);
        ASSERT_EQ("", runs[0].failure) << runs[0].output;
        ASSERT_EQ("", runs[1].failure) << runs[1].output;
        // The three values are "counted" asked by key, "counted" asked under TowerEvent, and
        // "unlimited" under TowerEvent. "found" is taken before marking, so a fresh home folder
        // must give False throughout.
        EXPECT_EQ("found False/False/False now True/True/False", Line(runs[0], 0));
        // What the first run ended with is what this one begins with. Marking "counted" a second
        // time changes nothing, and "unlimited" staying False shows that the record belongs to one
        // key and not to the whole event type.
        EXPECT_EQ("found True/True/False now True/True/False", Line(runs[1], 0));
    }
}

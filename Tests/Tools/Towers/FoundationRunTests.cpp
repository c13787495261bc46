// The Towers project's foundation played in the headless shell: a copy of the project with a
// probe that acts at given frames and logs one state line per frame. Scene singletons (two
// pools and two probe singletons in the dev scene), the game log, the effect pool on trivial
// probe effects, the interpolation helpers evaluated in the player and compared bit for bit,
// and every shipped table loading without an exception line, in English and German locales.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // Act runs the branch for its frame and leaves the result in note, which it empties first, so
    // a frame with no branch logs a bare prefix; State puts twin, singles and registered before "
    // | " and the note after it. Frames build on each other: the language goes back to "en" after
    // each switch, since frame 23 expects the English flag first, and first, second and third
    // carry pooled effects from frame 10 to 20. Frame 19 unparents third before it destroys Pool,
    // so that frame 20 still has a live effect to give back without a pool.
    const char* const kFoundationProbe = R"cs(using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VireoEngine;

public class FoundationProbe : Probe
{
    string note = "";
    Effect first, second, third;
    int heard;

    void Awake()
    {
        GameLog.Enabled = true;
    }

    int Count(string part)
    {
        int n = 0;
        foreach (string line in GameLog.Lines)
            if (line.Contains(part))
                ++n;
        return n;
    }

    static string Bits(float value)
    {
        return BitConverter.ToInt32(BitConverter.GetBytes(value), 0).ToString("x8");
    }

    static string Bits(Vector3 v)
    {
        return Bits(v.x) + "," + Bits(v.y) + "," + Bits(v.z);
    }

    string Describe(Effect effect)
    {
        if (effect == null)
            return "null";
        return effect.name + "#" + (effect == first ? "first" : effect == second ? "second" : effect == third ? "third" : "other") +
               " restarts " + ((ProbeEffect)effect).restarts + " active " + effect.gameObject.activeSelf + " under " +
               (effect.transform.parent != null ? effect.transform.parent.name : "none");
    }

    string Stack(EffectTypes kind)
    {
        ObjectPool pool = ObjectPool.Instance;
        if (pool == null || !pool.HasEffectPool(kind))
            return "no-stack";
        return "stack " + pool.GetEffectPool(kind).Count;
    }

    protected override void Act(int frame)
    {
        note = "";
        if (frame == 0)
        {
            string english = TextTable.Get("Stats", "Range");
            int levels = LevelCatalog.LevelCount();
            bool music = GameSettings.MusicEnabled;
            TextTable.SetLanguage("de");
            string german = TextTable.Get("Stats", "Range");
            TextTable.SetLanguage("en");
            List<string> tables = new List<string>();
            foreach (VireoEngine.Object asset in Resources.LoadAll("Data", typeof(TextAsset)))
            {
                tables.Add(asset.name);
                if (XmlTableLoader.Load(asset.name) == null)
                    tables.Add("(failed)");
            }
            tables.Sort(StringComparer.Ordinal);
            note = "tables " + english + " " + german + " levels " + levels + " music " + music + " data " + string.Join(",", tables.ToArray()) +
                   " exceptions " + Count("Exception: ") + " errors " + Count("Error: ") + " culture " + CultureInfo.CurrentCulture.Name;
        }
        else if (frame == 2)
        {
            int before = Count("Warning: ");
            int named = Count("Warning: No instance in the scene of LonelySingleton");
            LonelySingleton a = LonelySingleton.Instance;
            LonelySingleton b = LonelySingleton.Instance;
            note = "lonely " + (a == null) + " " + (b == null) + " warnings " + (Count("Warning: No instance in the scene of LonelySingleton") - named) +
                   " of " + (Count("Warning: ") - before);
        }
        else if (frame == 3)
        {
            GameLog.Enabled = false;
            GameLog.EchoToConsole = true;
            int before = GameLog.Lines.Count;
            GameLog.MessageLogged += Heard;
            GameLog.Write("quiet-marker");
            GameLog.Info("quiet-marker");
            GameLog.Warning("quiet-marker");
            GameLog.Error("quiet-marker");
            GameLog.Exception(new InvalidOperationException("quiet-marker"));
            note = "disabled added " + (GameLog.Lines.Count - before) + " heard " + heard;
            GameLog.MessageLogged -= Heard;
            GameLog.Enabled = true;
            GameLog.EchoToConsole = false;
        }
        else if (frame == 4)
        {
            GameLog.Lines.Clear();
            for (int i = 0; i < 150; ++i)
                GameLog.Write("w" + i);
            note = "capacity " + GameLog.Lines.Count + " first " + GameLog.Lines[0].Substring(GameLog.Lines[0].IndexOf("] ") + 2) +
                   " last " + GameLog.Lines[GameLog.Lines.Count - 1].Substring(GameLog.Lines[GameLog.Lines.Count - 1].IndexOf("] ") + 2);
        }
        else if (frame == 5)
        {
            GameLog.Lines.Clear();
            GameLog.EchoToConsole = true;
            Action<string> thrower = delegate(string line) { throw new InvalidOperationException("listener-fault"); };
            GameLog.MessageLogged += thrower;
            GameLog.MessageLogged += Heard;
            heard = 0;
            string threw = "no";
            try
            {
                GameLog.Info("echo-marker");
            }
            catch (Exception)
            {
                threw = "yes";
            }
            GameLog.MessageLogged -= thrower;
            GameLog.MessageLogged -= Heard;
            GameLog.EchoToConsole = false;
            string line0 = GameLog.Lines[0];
            note = "echo stored '" + line0.Substring(0, 1) + "..." + line0.Substring(line0.IndexOf("] ")) + "' threw " + threw + " heard " + heard;
        }
        else if (frame == 6)
        {
            GameLog.Lines.Clear();
            GameLog.Write("before-dump");
            GameLog.DumpToFile();
            note = "dumped memory-last '" + GameLog.Lines[GameLog.Lines.Count - 1].Substring(GameLog.Lines[GameLog.Lines.Count - 1].IndexOf("] ") + 2) + "' lines " + GameLog.Lines.Count;
        }
        else if (frame == 7)
        {
            string path = Application.persistentDataPath + "/GameLog.txt";
            File.Copy(path, path + ".first", true);
            File.Delete(path);
            Directory.CreateDirectory(path);
            GameLog.Lines.Clear();
            string threw = "no";
            try
            {
                GameLog.DumpToFile();
            }
            catch (Exception)
            {
                threw = "yes";
            }
            List<string> errors = new List<string>();
            foreach (string line in GameLog.Lines)
                if (line.Contains("Error: "))
                    errors.Add(line.Substring(line.IndexOf("Error: ")).Split(':')[1].Trim());
            note = "unwritable threw " + threw + " errors " + errors.Count + " first '" + (errors.Count > 0 ? errors[0] : "") + "' second '" + (errors.Count > 1 ? errors[1] : "") + "'";
        }
        else if (frame == 10)
        {
            string before = Stack(EffectTypes.Reserved10);
            first = ObjectPool.SpawnEffect(EffectTypes.Reserved10);
            note = "spawned " + Describe(first) + " before " + before + " after " + Stack(EffectTypes.Reserved10);
        }
        else if (frame == 11)
        {
            ObjectPool.DespawnEffect(first);
            ObjectPool.DespawnEffect(first);
            note = "returned twice " + Stack(EffectTypes.Reserved10) + " active " + first.gameObject.activeSelf;
        }
        else if (frame == 12)
        {
            Effect again = ObjectPool.SpawnEffect(EffectTypes.Reserved10);
            second = ObjectPool.SpawnEffect(EffectTypes.Reserved10);
            Effect extra = ObjectPool.SpawnEffect(EffectTypes.Reserved10);
            note = "reused " + Describe(again) + " then " + Describe(second) + " after " + Stack(EffectTypes.Reserved10) + " distinct " + (extra != second && extra != again);
            third = extra;
        }
        else if (frame == 13)
        {
            ObjectPool.DespawnEffect(first);
            ObjectPool.DespawnEffect(third);
            ObjectPool.DespawnEffect(second);
            VireoEngine.Object.Destroy(second.gameObject);
            note = "destroyed top " + Stack(EffectTypes.Reserved10);
        }
        else if (frame == 14)
        {
            Effect got = ObjectPool.SpawnEffect(EffectTypes.Reserved10);
            note = "past dead " + Describe(got) + " after " + Stack(EffectTypes.Reserved10);
        }
        else if (frame == 15)
        {
            Effect a = ObjectPool.SpawnEffect(EffectTypes.Reserved9);
            Effect b = ObjectPool.SpawnEffect(EffectTypes.Reserved9);
            Effect c = ObjectPool.SpawnEffect(EffectTypes.StrikeBurn);
            note = "missing " + (a == null) + " " + (b == null) + " bare " + (c == null);
        }
        else if (frame == 16)
        {
            int clones = 0;
            foreach (VireoEngine.Object go in VireoEngine.Object.FindObjectsOfType(typeof(GameObject)))
                if (go.name.StartsWith("StrikeBurn"))
                    ++clones;
            note = "bare clones " + clones;
        }
        else if (frame == 19)
        {
            third.transform.parent = null;
            VireoEngine.Object.Destroy(GameObject.Find("Pool"));
        }
        else if (frame == 20)
        {
            GameLog.Lines.Clear();
            Effect none = ObjectPool.SpawnEffect(EffectTypes.Reserved10);
            ObjectPool.DespawnEffect(third);
            string last = GameLog.Lines.Count > 0 ? GameLog.Lines[GameLog.Lines.Count - 1] : "";
            note = "no pool " + (none == null) + " log '" + last.Substring(last.IndexOf("] ") + 2) + "' lines " + GameLog.Lines.Count + " kept active " + third.gameObject.activeSelf;
        }
        else if (frame == 23)
        {
            UISpriteAtlas atlas = PrefabCache.LoadAtlas("Kit");
            UITypeface face = PrefabCache.LoadFont("Kit");
            Texture english = PrefabCache.LoadLocalizedTexture("Flag");
            TextTable.SetLanguage("de");
            Texture german = PrefabCache.LoadLocalizedTexture("Flag");
            TextTable.SetLanguage("en");
            Texture plain = PrefabCache.LoadTexture("Plain");
            note = "loaders atlas " + (atlas != null ? atlas.GetType().Name : "null") + " font " + (face != null ? face.GetType().Name : "null") +
                   " none " + (PrefabCache.LoadAtlas("Nope") == null) + (PrefabCache.LoadFont("Nope") == null) + (PrefabCache.LoadTexture("Nope") == null) +
                   (PrefabCache.GetUIPrefab("Nope") == null) + (PrefabCache.LoadAtlas("Plain") == null) +
                   " flags " + (english != null ? english.width : 0) + " " + (german != null ? german.width : 0) + " plain " + (plain != null ? plain.width : 0);
        }
        else if (frame == 24)
        {
            GameObject ground = GameObject.Find("Ground");
            GameObject marked = new GameObject("Marked");
            marked.tag = "MarkedFord";
            float axes = Input.GetAxisRaw("Horizontal") + Input.GetAxisRaw("Vertical") + Input.GetAxisRaw("Mouse ScrollWheel");
            note = "project tags " + ground.tag + "," + marked.tag + " layers " + ground.layer + "," + LayerMask.NameToLayer("Ground") + "," +
                   LayerMask.NameToLayer("UI") + " quality " + string.Join(",", QualitySettings.names) + " axes " + axes;
        }
        else if (frame == 22)
        {
            note = "interp" +
                " " + Bits(InterpMath.Hermite(0f, 10f, 0.5f)) + " " + Bits(InterpMath.Hermite(0f, 10f, 2f)) + " " + Bits(InterpMath.Hermite(2f, 6f, 0.25f)) +
                " " + Bits(InterpMath.SineEaseOut(0f, 10f, 1f)) + " " + Bits(InterpMath.SineEaseOut(0f, 10f, 0.5f)) +
                " " + Bits(InterpMath.CosineEaseIn(0f, 10f, 0.5f)) +
                " " + Bits(InterpMath.Overshoot(0f, 1f, 1f)) + " " + Bits(InterpMath.Overshoot(0f, 1f, 0f)) + " " + Bits(InterpMath.Overshoot(0f, 1f, 0.5f)) +
                " " + Bits(InterpMath.SmoothStep(5f, 0f, 10f)) + " " + Bits(InterpMath.SmoothStep(-3f, 0f, 10f)) + " " + Bits(InterpMath.SmoothStep(12f, 0f, 10f)) +
                " " + Bits(InterpMath.Lerp(0f, 10f, 2f)) + " " + Bits(InterpMath.Lerp(1f, 3f, -0.5f)) +
                " " + Bits(InterpMath.NearestPoint(new Vector3(0f, 0f, 0f), new Vector3(2f, 0f, 0f), new Vector3(5f, 1f, 0f))) +
                " " + Bits(InterpMath.NearestPointStrict(new Vector3(0f, 0f, 0f), new Vector3(2f, 0f, 0f), new Vector3(5f, 1f, 0f))) +
                " " + Bits(InterpMath.NearestPointStrict(new Vector3(0f, 0f, 0f), new Vector3(2f, 0f, 0f), new Vector3(-1f, 3f, 0f))) +
                " " + Bits(InterpMath.Bounce(0f)) + " " + Bits(InterpMath.Bounce(0.5f)) +
                " " + InterpMath.Approx(1f, 1.05f, 0.1f) + " " + InterpMath.Approx(1f, 1.2f, 0.1f) +
                " " + InterpMath.Approx(new Vector3(1f, 0f, 0f), new Vector3(1f, 0.3f, 0f), 0.5f) + " " + InterpMath.Approx(new Vector3(1f, 0f, 0f), new Vector3(1f, 0.6f, 0f), 0.5f) +
                " " + Bits(InterpMath.AngleLerp(350f, 10f, 0.5f)) + " " + Bits(InterpMath.AngleLerp(10f, 350f, 0.5f)) + " " + Bits(InterpMath.AngleLerp(20f, 80f, 0.25f));
        }
    }

    void Heard(string line)
    {
        ++heard;
    }

    protected override string State()
    {
        GameObject twin = GameObject.Find("Pool Twin");
        return "twin " + (twin != null) + " singles " + ProbeSingleton.Awakened + " registered " +
               (ProbeSingleton.Registered != null ? ProbeSingleton.Registered.name : "none") + " | " + note;
    }
}
)cs";

    // Awakened gathers the name of each instance whose OnSingletonAwake ran, so a duplicate that
    // woke as a singleton would show up as a second bracket. Registered reads the base's instance
    // field directly, which keeps the state line from going through Instance and its warning.
    // LonelySingleton is put on no scene object, so frame 2 can see what Instance answers when
    // there is none to find.
    const char* const kSingletons = R"cs(using VireoEngine;

public class ProbeSingleton : SingletonBehaviour<ProbeSingleton>
{
    public static string Awakened = "";

    public static ProbeSingleton Registered { get { return instance; } }

    public override void OnSingletonAwake()
    {
        Awakened += "[" + name + "]";
    }
}

public class LonelySingleton : SingletonBehaviour<LonelySingleton>
{
}
)cs";

    // The prefab's "kind": 10 fills the public field, and EffectType hands it to the pool, so a
    // give-back lands in the stack that the probe reads as Reserved10. Restart does nothing but
    // count, which lets Describe show how often an instance was handed out: 1 after its first
    // spawn, 2 after its first reuse.
    const char* const kProbeEffect = R"cs(using VireoEngine;

public class ProbeEffect : Effect
{
    public EffectTypes kind;
    public int restarts;

    public override EffectTypes EffectType { get { return kind; } }

    public override void Restart()
    {
        ++restarts;
    }
}
)cs";

    // A white image of the width and one pixel high.
    std::string Png(int width)
    {
        // Four bytes of 255 per pixel, so Png(4) passes 16 bytes. The width is what tells the
        // textures apart in the probe's note, so each one in the copy needs a different width.
        return vireo_test::EncodePNG(width, 1, std::vector<unsigned char>(size_t(width) * 4, 255));
    }

    // Building the copy and playing it are slow, so both are held in statics and shared by a whole
    // suite; the tests read the captured output and change nothing. GoogleTest calls the static
    // set-up and tear-down per suite, and ShippedTables inherits them, so it gets a fresh build
    // and fresh runs in the same two pointers once they have been cleared.
    class FoundationRun : public ::testing::Test
    {
    protected:
        // The build's result is not asserted here. Each test starts by asserting buildStatus, so a
        // failed build fails every test by itself and shows the build log.
        static void SetUpTestSuite()
        {
            s_Outputs = new std::map<std::string, std::string>();
            s_Copy = new ProjectCopy();
            // The first list maps paths in the project to contents, the second adds objects to the
            // scene. Several entries are chosen for what they lack: StrikeBurn has a Transform but
            // no effect component, and Reserved9, which the probe also spawns, gets no prefab
            // here. Kit.bmfont names the shader that the next entry supplies. Both Flag.png files
            // share a name, so the language folder alone decides which one is loaded. Pool Twin
            // stands beside the scene's own Pool, and Single A is listed before Single B, in the
            // order that the singleton test relies on.
            towers_test::BuildCopy(*s_Copy,
                                   {{"Scripts/Probe/FoundationProbe.cs", kFoundationProbe},
                                    {"Scripts/Probe/ProbeSingletons.cs", kSingletons},
                                    {"Scripts/Probe/ProbeEffect.cs", kProbeEffect},
                                    {"Resources/Prefabs/Effects/Reserved10.prefab",
                                     R"({"objects": [{"name": "Reserved10", "components": [{"script": "ProbeEffect", "kind": 10}]}]})"},
                                    {"Resources/Atlases/Kit.prefab", R"({"objects": [{"name": "Kit", "components": [{"script": "UISpriteAtlas"}]}]})"},
                                    {"Resources/Fonts/Kit.bmfont",
                                     R"({"font": "builtin", "size": 16, "characters": "", "textureWidth": 128, "shader": "Shaders/WidgetTexture.shader"})"},
                                    {"Shaders/WidgetTexture.shader", ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Widgets/WidgetTexture.shader")},
                                    {"Resources/Textures/Localized/en/Flag.png", Png(2)},
                                    {"Resources/Textures/Localized/de/Flag.png", Png(4)},
                                    {"Resources/Textures/Plain.png", Png(8)},
                                    {"Resources/Prefabs/Effects/StrikeBurn.prefab",
                                     R"({"objects": [{"name": "StrikeBurn", "components": [{"class": "Transform"}]}]})"}},
                                   {R"({"name": "Probe", "components": [{"script": "FoundationProbe"}]})",
                                    R"({"name": "Pool Twin", "components": [{"script": "ObjectPool"}]})",
                                    R"({"name": "Single A", "components": [{"script": "ProbeSingleton"}]})",
                                    R"({"name": "Single B", "components": [{"script": "ProbeSingleton"}]})"});
        }

        // Clears both pointers after deleting, since a second suite that shares these statics runs
        // the set-up again.
        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
            // The cached outputs go with the copy they came from, so a later suite plays its own
            // build instead of reading old text.
            delete s_Outputs;
            s_Outputs = nullptr;
        }

        // One run per locale, shared by the tests.
        static const std::string& Output(const char* locale)
        {
            // Indexing inserts an empty string for a locale seen for the first time. Map nodes do
            // not move, so a reference returned for one locale stays valid when another is added,
            // until the suite's tear-down.
            std::string& output = (*s_Outputs)[locale];
            // Empty means not played yet. A finished run begins with its status line, so even a
            // player that printed nothing is not started again.
            if (output.empty())
            {
                std::string out;
                // The home folder's name contains the locale, which keeps the two runs' files
                // apart; the game log test spells out "home-C.UTF-8" to find the dump, so both
                // places must change together. LC_ALL outranks LANG under the POSIX rules, so a
                // value inherited from the shell would hide the locale under test, which is why it
                // has an entry too. The run has to reach frame 24, the last one at which the probe
                // acts.
                const int status = towers_test::Play(*s_Copy, 26, {"--fixed-step", "0.02"}, std::string("home-") + locale,
                                                     {{"LANG", locale}, {"LC_ALL", nullptr}}, out);
                // The exit status goes in front as text, so one string holds all that a test
                // needs: it can look for "status 0" and print the whole run when an expectation
                // fails.
                output = "status " + std::to_string(status) + "\n" + out;
            }
            return output;
        }

        // Owned by the suite: allocated in the set-up, deleted in the tear-down, null outside of
        // that span.
        static ProjectCopy* s_Copy;
        // From locale name to that run's status line and output, filled on demand by Output.
        static std::map<std::string, std::string>* s_Outputs;
    };

    ProjectCopy* FoundationRun::s_Copy = nullptr;
    std::map<std::string, std::string>* FoundationRun::s_Outputs = nullptr;

    // Gives what the probe wrote for one frame, without the singleton prefix. With one state line
    // per frame, the frame number is the index: for "twin False singles [Single A] registered
    // Single A | lonely True" it returns "lonely True".
    std::string Note(const std::vector<std::string>& states, size_t frame)
    {
        // A run that ended early yields an empty note, so the comparison fails with a readable
        // difference instead of an access past the end.
        if (frame >= states.size())
            return std::string();
        // Takes the first bar, so a bar inside the note itself would survive. The 3 in the next
        // line is the length of " | ".
        const size_t bar = states[frame].find(" | ");
        return bar == std::string::npos ? std::string() : states[frame].substr(bar + 3);
    }

    // The first wakes and is registered once; the second pool's object is gone the next frame,
    // and so is the second probe singleton's.
    TEST_F(FoundationRun, TheFirstSingletonRegistersAndDuplicatesRemoveTheirObjects)
    {
        // A fatal assertion leaves the test here, so a copy that did not build is never played.
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string& output = Output("C.UTF-8");
        ASSERT_NE(std::string::npos, output.find("status 0")) << output;
        const std::vector<std::string> states = towers_test::States(output);
        // The lines below index states directly, without the bounds check in Note, so the count
        // must be settled first.
        ASSERT_GT(states.size(), 22u) << output;
        // A find result of 0 means the line starts with this text. Only the prefix is compared
        // because frame 0 goes on with the long note about the tables, which ShippedTables checks.
        EXPECT_EQ(0u, states[0].find("twin False singles [Single A] registered Single A | ")) << states[0];
        // The same prefix one frame later shows that no further singleton woke and that the
        // registered one did not change after the duplicate was gone.
        EXPECT_EQ(0u, states[1].find("twin False singles [Single A] registered Single A | ")) << states[1];
        // Instance with none in the scene: null and one warning per call, naming the class.
        EXPECT_EQ("lonely True True warnings 2 of 2", Note(states, 2));
    }

    // Follows frames 3 to 7 of the probe. From frame 4 on each of them clears GameLog.Lines first,
    // so the counts and the first line do not depend on what was logged before. The stored lines
    // start with a bracketed part that varies, so the probe cuts at "] " before it reports them.
    // For the failed dump it keeps just the text between the first and second colon, which is why
    // the second error reads 'Reason' without the system's own wording.
    TEST_F(FoundationRun, TheGameLogStoresEchoesAndDumpsWhileEnabledAndNothingWhileDisabled)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string& output = Output("C.UTF-8");
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GT(states.size(), 22u) << output;
        // Frame 3 calls Write, Info, Warning, Error and Exception with a listener attached. Zero
        // added and zero heard means that none of the five stored its line or told the listener.
        EXPECT_EQ("disabled added 0 heard 0", Note(states, 3));
        // The probe had switched EchoToConsole on for that frame, so the silence comes from the
        // disabled log and not from an echo that was off. Its note does not contain the marker,
        // which would otherwise be counted here.
        EXPECT_EQ(0, towers_test::CountLines(output, "quiet-marker")) << "nothing echoes while disabled";
        // The test before the addition keeps 101 lines: w49 to w149.
        EXPECT_EQ("capacity 101 first w49 last w149", Note(states, 4));
        // The decorated line is stored, the bare message echoed; a throwing listener neither
        // makes Info throw nor keeps the next one from hearing of the line.
        EXPECT_EQ("echo stored '[...] Info: echo-marker' threw no heard 1", Note(states, 5));
        EXPECT_TRUE(towers_test::HasLine(output, "echo-marker")) << output;
        // The throwing listener is attached ahead of Heard, so heard 1 in the note above means
        // that the call went on to the next listener after the fault. The fault is reported once,
        // and that report does not reach Heard as a second line.
        EXPECT_EQ(1, towers_test::CountLines(output, "A game log listener failed: listener-fault")) << output;
        // The dump: the start line is the file's last line, the end line stays in memory.
        EXPECT_EQ("dumped memory-last 'The game log is written' lines 3", Note(states, 6));
        // Frame 7 replaces GameLog.txt with a folder to make the next dump fail. It copies the
        // file to this name first, so what frame 6 wrote can still be read after the run.
        const std::string dump = ReadFile(towers_test::Documents(*s_Copy, "home-C.UTF-8") + "/GameLog.txt.first");
        std::vector<std::string> lines;
        std::istringstream in(dump);
        // getline drops the line ends, so a newline at the end of the file does not count as one
        // more line.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // Two lines in the file against three in memory: before-dump and the start line are
        // written, and the end line is logged after that. The assertion is fatal because both
        // entries are indexed next.
        ASSERT_EQ(2u, lines.size()) << dump;
        EXPECT_NE(std::string::npos, lines[0].find("] before-dump")) << dump;
        EXPECT_NE(std::string::npos, lines[1].find("] Writing the game log to ")) << dump;
        // Only the tail of the path is compared, since its beginning depends on where the copy
        // lies on the machine.
        EXPECT_NE(std::string::npos, lines[1].find("/VireoPlayer/Documents/GameLog.txt")) << dump;
        // A folder where the file goes: the two error lines, and nothing thrown.
        EXPECT_EQ("unwritable threw no errors 2 first 'The game log could not be written' second 'Reason'", Note(states, 7));
    }

    // The stack of Reserved10, step by step: frame 11 gives back first, count 1. Frame 12 takes it
    // again, count 0, and creates second and third. Frame 13 gives back first, third and second in
    // that order, count 3, and destroys second, which lies on top. Frame 14 drops the dead second,
    // hands out third and leaves first, count 1. Each step needs the one before, so a new frame
    // put in between must leave these counts as they are.
    TEST_F(FoundationRun, EffectsAreReusedResetAndActiveAndThePoolSkipsDeadAndDoubleGiveBacks)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string& output = Output("C.UTF-8");
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GT(states.size(), 22u) << output;
        // The first spawn instantiates under the effects root; no stack until a give-back.
        EXPECT_EQ("spawned Reserved10(Clone)#first restarts 1 active True under Effects before no-stack after no-stack", Note(states, 10));
        // A give-back of a kind never pooled makes its stack; the second give-back is ignored.
        EXPECT_EQ("returned twice stack 1 active False", Note(states, 11));
        // Reuse: the same instance, restarted and active; the empty stack instantiates.
        EXPECT_EQ("reused Reserved10(Clone)#first restarts 2 active True under Effects then Reserved10(Clone)#second restarts 1 active True "
                  "under Effects after stack 0 distinct True",
                  Note(states, 12));
        // The count is still 3 although second's object is being destroyed. The pool is not told,
        // so it has to notice a dead entry when it takes one out.
        EXPECT_EQ("destroyed top stack 3", Note(states, 13));
        // The destroyed instance on top is skipped.
        EXPECT_EQ("past dead Reserved10(Clone)#third restarts 2 active True under Effects after stack 1", Note(states, 14));
        // A missing prefab answers null each time; a prefab without an effect leaves no clone.
        EXPECT_EQ("missing True True bare True", Note(states, 15));
        // StrikeBurn is spawned once, at frame 15, so one such line is expected; more would mean
        // that the error is repeated for a single request.
        EXPECT_EQ(1, towers_test::CountLines(output, "The prefab has no component of its family, its clone is removed: Prefabs/Effects/StrikeBurn"))
            << output;
        // Counted a frame after the spawn, when the removed clone has left the scene. The probe
        // compares the start of the names because clones carry "(Clone)" after the prefab's name.
        EXPECT_EQ("bare clones 0", Note(states, 16));
        // No pool: the spawn logs and answers null, the give-back leaves the instance active.
        EXPECT_EQ("no pool True log 'No object pool in the scene' lines 1 kept active True", Note(states, 20));
    }

    // The project's tags, layers, quality levels and input axes reach the player.
    TEST_F(FoundationRun, TheProjectSettingsReachThePlayer)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string& output = Output("C.UTF-8");
        const std::vector<std::string> states = towers_test::States(output);
        // This test reads the probe's last acting frame, so it needs more states than the others.
        ASSERT_GT(states.size(), 24u) << output;
        // Ground's tag comes from the scene, while MarkedFord is assigned in code and read back.
        // The first two layers are the object's own and the one found by the name "Ground", so
        // equal numbers tie the scene to the project's layer names; the third is UI.
        EXPECT_EQ("project tags Map,MarkedFord layers 8,8,9 quality Low,High axes 0", Note(states, 24));
        // An axis sum of 0 cannot tell a resting axis from an undefined one, so the output is
        // searched for the complaint about an undefined one as well.
        EXPECT_EQ(0, towers_test::CountLines(output, "is not setup")) << output;
    }

    // The kit's atlas and typeface by type from their folders, and textures by language: the
    // English flag is 2 pixels wide, the German one 4.
    TEST_F(FoundationRun, ThePrefabCacheLoadsKitAssetsByTypeAndTexturesByLanguage)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string& output = Output("C.UTF-8");
        const std::vector<std::string> states = towers_test::States(output);
        // The loaders are tried at frame 23, so index 23 must exist.
        ASSERT_GT(states.size(), 23u) << output;
        // Four of the True values are names that do not exist, for an atlas, a font, a texture and
        // a UI prefab. The fifth asks for an atlas called Plain, which is added as a texture only,
        // so a name in another folder must not match. A width of 0 would stand for a texture that
        // was not loaded.
        EXPECT_EQ("loaders atlas UISpriteAtlas font UITypeface none TrueTrueTrueTrueTrue flags 2 4 plain 8", Note(states, 23));
    }

    // Floats as their bits; the expected values are worked out here from the formulas with the
    // engine's 32-bit Mathf operations (each a double computation rounded to float).
    std::string Bits(float value)
    {
        uint32_t bits = 0;
        // Copying the bytes reads the float's representation without breaking the aliasing rules
        // that a pointer cast would.
        std::memcpy(&bits, &value, sizeof(bits));
        char text[16];
        // Eight lower-case digits with leading zeros, the same as "x8" in the probe's Bits, so
        // both sides can be compared as text: 5.0f gives 40a00000. Negative zero gives 80000000
        // and so differs from zero.
        std::snprintf(text, sizeof(text), "%08x", bits);
        return text;
    }

    float Clamp01(float t) { return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t; }
    // Clamps t, as the expected Hermite and easing values need: Hermite(0, 10, 2) has the raw
    // weight 4 * (3 - 4) = -4, which becomes 0. The probe's InterpMath.Lerp is expected not to
    // clamp, so its results stand as plain numbers in the list: 20 for t = 2 and 0 for Lerp(1, 3,
    // -0.5).
    float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    // Computes in double and rounds once. The float overload of std::sin may differ in the last
    // bit, which this comparison would show.
    float Sin(float x) { return float(std::sin(double(x))); }
    float Cos(float x) { return float(std::cos(double(x))); }

    TEST_F(FoundationRun, InterpolationInThePlayerMatchesTheFormulasBitForBit)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string& output = Output("C.UTF-8");
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GT(states.size(), 22u) << output;
        const float pi = 3.1415927f;
        const float t = 0.25f;
        const float u = 0.5f;
        // The volatile variable makes the weight a stored 32-bit float before it is used, so no
        // extra precision carries over. For t = 0.25 it is 0.0625 * 2.5 = 0.15625, and the third
        // value becomes 2 + 4 * 0.15625 = 2.625.
        volatile float h = t * t * (3.0f - 2.0f * t);
        // The overshoot formula at 0.5 comes to about 1.05, past the target of 1. The exponent is
        // the float 2.2f widened to double, which is not the same number as the double 2.2. At the
        // ends the formula gives exactly 0 and 1, so those two are written as constants below.
        volatile float over = (Sin(u * pi * (0.2f + 2.5f * u * u * u)) * float(std::pow(double(1.0f - u), double(2.2f))) + u) * (1.0f + 1.2f * (1.0f - u));
        // The zero vector as three bit patterns. It is the strict nearest point for (-1, 3, 0),
        // whose projection falls before the segment's start. For (5, 1, 0) the strict form stops
        // at the end, x = 2, while the plain one follows the line on to x = 5.
        const std::string f = "00000000,00000000,00000000";
        std::string expected = "interp";
        // The order is that of the calls in the probe's frame 22, and values match by position
        // alone, so a call added there needs its value at the same place here. The explicit
        // std::string around True and False keeps all elements of one type, without which the
        // list's type could not be deduced. Angles take the short way and are not wrapped: 350 to
        // 10 gives 360 halfway, 10 to 350 gives 0. The last False is for an offset of 0.6 against
        // 0.5, which a test on the bare square, 0.36, would let through.
        for (const std::string& v :
             {Bits(5.0f), Bits(0.0f), Bits(Lerp(2.0f, 6.0f, h)), Bits(10.0f), Bits(Lerp(0.0f, 10.0f, Sin(0.5f * pi * 0.5f))),
              Bits(Lerp(0.0f, 10.0f, 1.0f - Cos(0.5f * pi * 0.5f))), Bits(1.0f), Bits(0.0f), Bits(0.0f + (1.0f - 0.0f) * over),
              Bits(0.5f), Bits(0.0f), Bits(1.0f), Bits(20.0f), Bits(0.0f),
              Bits(5.0f) + "," + Bits(0.0f) + "," + Bits(0.0f), Bits(2.0f) + "," + Bits(0.0f) + "," + Bits(0.0f), f,
              Bits(std::fabs(Sin(6.28f))), Bits(std::fabs(Sin(6.28f * 1.5f * 1.5f) * 0.5f)), std::string("True"), std::string("False"),
              std::string("True"), std::string("False"), Bits(360.0f), Bits(0.0f), Bits(35.0f)})
            expected += " " + v;
        EXPECT_EQ(expected, Note(states, 22));
    }

    // Every shipped table loads without an exception or error line, whatever the locale.
    class ShippedTables : public FoundationRun, public ::testing::WithParamInterface<const char*>
    {
    };

    // Runs once per locale. German writes decimals with a comma, so number parsing that followed
    // the system's culture would read the tables differently there.
    TEST_P(ShippedTables, LoadWithoutExceptionLines)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string& output = Output(GetParam());
        ASSERT_NE(std::string::npos, output.find("status 0")) << output;
        const std::vector<std::string> states = towers_test::States(output);
        // Only frame 0 is read, so this asks for less than the tests above.
        ASSERT_GT(states.size(), 1u) << output;
        // Reichweite comes from the probe's own SetLanguage call and is expected under both
        // locales. The names are sorted by ordinal value, and a table that loads as null adds
        // "(failed)", which sorts ahead of the letters and breaks this text. The counts are taken
        // after all tables were loaded.
        EXPECT_EQ(0u, Note(states, 0).find("tables Range Reichweite levels 3 music True data damage,levels,mobs,skills,towers,towertree,upgrades exceptions 0 errors 0 culture ")) << states[0];
        // The capital E matters: the state line itself contains "exceptions 0".
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
        // Under the German locale the culture must be de-DE, which shows that the locale really
        // reached the player. For the plain one any name is accepted.
        EXPECT_NE(std::string::npos, Note(states, 0).find(std::string(GetParam()) == "de_DE.UTF-8" ? "culture de-DE" : "culture ")) << states[0];
    }

    // GoogleTest allows only letters, digits and underscores in these names, so "C.UTF-8" cannot
    // serve as one. The name depends on the position in Values, and names must be unique, so a
    // further locale needs its own case here.
    INSTANTIATE_TEST_SUITE_P(Locales, ShippedTables, ::testing::Values("C.UTF-8", "de_DE.UTF-8"),
                             [](const ::testing::TestParamInfo<const char*>& info) { return info.index == 0 ? "Plain" : "German"; });
}

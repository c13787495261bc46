// The Towers bundle manager and the cached bundle loader in the headless player, against a
// loopback server with bundles made by the engine's own serialized-file writer. The game ships
// a configuration resource that lists no bundles; one suite authors its own resource, the
// other's probe gives the manager a configuration made at run time (ScriptableObject.
// CreateInstance) before the manager's start, through its private table filler, so that one
// built copy serves the servers of every test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Tests/Support/EngineClassModel.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/WebStreamFixture.h"
#include "Tests/Tools/Towers/TowersCopy.h"
#include "Tools/DataBuilder/SerializedFileWriter.h"

namespace
{
    namespace fs = std::filesystem;
    using towers_test::ProjectCopy;

    // The downloads run on the wall clock while frames run as fast as they can; the probe quits
    // the frame after the run settles, so a generous bound costs nothing when all goes well.
    const int kFrameBound = 60000;

    // The mode and the addresses come from the environment: BUNDLE_MODE, BUNDLE_URLS
    // (name=address, separated by spaces; a name starting with "-" is a disabled source).
    const char* const kBundleProbe = R"cs(using System;
using System.Collections.Generic;
using System.Reflection;
using VireoEngine;

public class BundleProbe : Probe
{
    string mode;
    string note = "";
    int settled = -1;
    BundleRequest first, second;

    static string Text(VireoEngine.Object asset)
    {
        TextAsset text = asset as TextAsset;
        return text != null ? text.text : "null";
    }

    void Awake()
    {
        GameLog.Enabled = true;
        mode = Environment.GetEnvironmentVariable("BUNDLE_MODE") ?? "";
        if (mode == "loader")
            return;
        if (mode == "scene")
        {
            DontDestroyOnLoad(gameObject);
            Application.LoadLevel("BundleTest");
            return;
        }
        if (mode == "tables")
        {
            Tables();
            return;
        }
        bool before = GameObject.Find("AssetBundleManager") != null;
        bool ready = AssetBundleManager.IsReady;
        float progress = AssetBundleManager.Progress;
        Debug.Log("awake before " + before + " made " + (GameObject.Find("AssetBundleManager") != null) + " ready " + ready +
               " failed " + AssetBundleManager.HasFailed + " progress " + progress + " name '" + AssetBundleManager.CurrentBundleName + "'");
        if (mode != "config")
            return;
        AssetBundleConfig config = ScriptableObject.CreateInstance<AssetBundleConfig>();
        List<AssetBundleSource> others = new List<AssetBundleSource>();
        others.Add(new AssetBundleSource(true, "other-platform", "http://127.0.0.1:1/other"));
        config.Add(new PlatformBundleList(1, others));
        List<AssetBundleSource> sources = new List<AssetBundleSource>();
        sources.Add(null);
        foreach (string pair in Environment.GetEnvironmentVariable("BUNDLE_URLS").Split(' '))
        {
            int equals = pair.IndexOf('=');
            string name = pair.Substring(0, equals);
            sources.Add(new AssetBundleSource(!name.StartsWith("-"), name.TrimStart('-'), pair.Substring(equals + 1)));
        }
        config.Add(new PlatformBundleList(2, sources));
        typeof(AssetBundleManager).GetMethod("TakeSources", BindingFlags.NonPublic | BindingFlags.Instance)
            .Invoke(AssetBundleManager.Instance, new object[] {config});
    }

    protected override void Act(int frame)
    {
        if (mode == "loader")
        {
            Loader(frame);
            return;
        }
        if (mode == "tables")
        {
            if (frame == 1)
                Application.Quit();
            return;
        }
        if (mode == "scene")
            return;
        if (frame > 0)
            note = "";
        bool done = AssetBundleManager.IsReady || AssetBundleManager.HasFailed;
        if (done && settled < 0)
        {
            settled = frame;
            note = "settled ready " + AssetBundleManager.IsReady + " failed " + AssetBundleManager.HasFailed + " progress " +
                   AssetBundleManager.Progress + " name '" + AssetBundleManager.CurrentBundleName + "' bundles";
            foreach (string name in new string[] {"one", "two", "three", "off"})
                note += " " + name + ":" + (AssetBundleManager.GetBundle(name) != null);
            note += " load";
            foreach (string path in new string[] {"one/b/c", "one", "", null, "nobundle/x", "one/none"})
                note += " [" + Text(AssetBundleManager.LoadAsset(path, typeof(TextAsset))) + "]";
            int managers = 0;
            foreach (VireoEngine.Object o in VireoEngine.Object.FindObjectsOfType(typeof(AssetBundleManager)))
                ++managers;
            note += " managers " + managers;
        }
        else if (settled >= 0 && frame == settled + 1)
        {
            AssetBundleManager.UnloadBundle("one", false);
            AssetBundleManager.UnloadBundle("absent", false);
            note = "unloaded one " + (AssetBundleManager.GetBundle("one") != null);
            Application.Quit();
        }
        else if (frame == 0 && !done)
            note = "frame0 ready False";
    }

    static string Name(VireoEngine.Object asset)
    {
        return asset == null ? "null" : asset.name;
    }

    void Tables()
    {
        List<AssetBundleSource> sources = new List<AssetBundleSource>();
        AssetBundleSource a = new AssetBundleSource(true, "n1", "addr-x");
        AssetBundleSource b = new AssetBundleSource(true, "n2", "addr-y");
        AssetBundleSource c = new AssetBundleSource(false, "n3", "addr-x");
        AssetBundleSource d = new AssetBundleSource(true, "n2", "addr-z");
        sources.Add(a);
        sources.Add(null);
        sources.Add(b);
        sources.Add(c);
        PlatformBundleList list = new PlatformBundleList(2, sources);
        string line = "duplicate";
        foreach (AssetBundleSource source in new AssetBundleSource[] {a, b, c, null, d, new AssetBundleSource(true, "n9", "addr-x")})
            line += " " + list.HasDuplicate(source);
        AssetBundleSource fresh = new AssetBundleSource();
        line += " default " + fresh.enabled;

        AssetBundleConfig config = ScriptableObject.CreateInstance<AssetBundleConfig>();
        PlatformBundleList first = new PlatformBundleList(2, new List<AssetBundleSource>());
        PlatformBundleList second = new PlatformBundleList(2, new List<AssetBundleSource>());
        config.Add(null);
        config.Add(new PlatformBundleList(1, new List<AssetBundleSource>()));
        config.Add(first);
        config.Add(second);
        line += " config " + config.lists.Count + " for2 " + (config.ForPlatform(2) == first) + " has3 " + config.HasPlatform(3) +
                " remove-null " + config.Remove(null) + " remove " + config.Remove(first) + " again " + config.Remove(first) +
                " for2 " + (config.ForPlatform(2) == second);
        config.RemoveForPlatform(2);
        line += " after " + config.lists.Count + " has2 " + config.HasPlatform(2) + " has1 " + config.HasPlatform(1);

        GameObject red = new GameObject("red"), blue = new GameObject("blue"), plain = new GameObject("plain"), gone = new GameObject("gone");
        AssetBundleEntry entry = new AssetBundleEntry();
        entry.Set(red, "Handheld");
        entry.Set(blue, "Handheld");
        entry.Set(plain, PlatformAssetTable.DefaultPlatform);
        line += " entry " + entry.name + " pairs " + entry.pairs.Count + " handheld " + Name(entry.Get("Handheld")) + " desk " + Name(entry.Get("Desk"));
        AssetBundleEntry named = new AssetBundleEntry();
        named.name = "kept";
        named.Set(red, "Desk");
        AssetBundleEntry lone = new AssetBundleEntry();
        lone.Set(gone, "Desk");
        AssetBundleEntry bare = new AssetBundleEntry();
        bare.pairs = null;
        line += " named " + named.name + " bare " + Name(bare.Get("Desk")) + " " + (bare.pairs != null);
        PlatformAssetTable table = ScriptableObject.CreateInstance<PlatformAssetTable>();
        table.entries.Add(entry);
        table.entries.Add(named);
        table.entries.Add(lone);
        VireoEngine.Object.DestroyImmediate(gone);
        foreach (string platform in new string[] {"Handheld", "Desk", "Other"})
        {
            List<string> names = new List<string>();
            foreach (VireoEngine.Object asset in table.AssetsFor(platform))
                names.Add(Name(asset));
            line += " " + platform + ":" + string.Join(",", names.ToArray());
        }
        note = line;
    }

    void Loader(int frame)
    {
        note = "";
        string good = Environment.GetEnvironmentVariable("BUNDLE_GOOD");
        if (frame == 0)
        {
            List<string> unsafeNotes = new List<string>();
            foreach (string address in Environment.GetEnvironmentVariable("BUNDLE_UNSAFE").Split(' '))
            {
                string local = CachedBundleLoader.Instance().LocalPathFor(new BundleRequest(address).address);
                unsafeNotes.Add(local == null ? "refused" : local.Substring(CachedBundleLoader.Instance().CacheRoot.Length));
            }
            note = "paths " + string.Join(" ", unsafeNotes.ToArray());
            first = CachedBundleLoader.Instance().Load(good);
            foreach (string address in Environment.GetEnvironmentVariable("BUNDLE_UNSAFE").Split(' '))
                CachedBundleLoader.Instance().Load(address);
        }
        else if (first != null && first.status != BundleLoadStatus.Pending && second == null)
        {
            note = "first " + first.status + " cache " + first.fromCache + " text " + Text(first.bundle != null ? first.bundle.Load("hero", typeof(TextAsset)) : null);
            if (first.bundle != null)
                first.bundle.Unload(true);
            second = CachedBundleLoader.Instance().Load(good);
        }
        else if (second != null && second.status != BundleLoadStatus.Pending && first != null)
        {
            note = "second " + second.status + " cache " + second.fromCache + " error " + (second.error ?? "none");
            first = null;
            Application.Quit();
        }
    }

    protected override string State()
    {
        return note;
    }
}
)cs";

    // Makes one serialized file in memory: an AssetBundle as object 1 and a TextAsset for each
    // entry of texts, numbered from 2. The map's key is used twice, as the asset's name and as its
    // key in the bundle's container. A map iterates in key order, so {"b/c", "one"} gives "b/c"
    // the id 2 and "one" the id 3 on every run. The result is a bare serialized file; callers wrap
    // it with BuildContainer before a server hands it out.
    std::string BundleFile(const std::string& fileName, const std::map<std::string, std::string>& texts)
    {
        // The engine's class model must be up before the first CreateObjectOfClass, and it is
        // started once for the whole process. Both suites come through here, so whichever runs
        // first does the starting and the other finds the flag set.
        static bool started = false;
        if (!started)
        {
            started = true;
            StartEngineClassModel([] {}, [] {});
        }
        // The writer is given a pointer to this table, so the table is declared first and is
        // destroyed after the writer.
        ObjectLocations locations;
        SerializedFileWriter writer(fileName, &locations);
        AssetBundle* bundle = static_cast<AssetBundle*>(Object::CreateObjectOfClass(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
        std::vector<TextAsset*> made;
        for (const auto& text : texts)
        {
            TextAsset* asset = static_cast<TextAsset*>(Object::CreateObjectOfClass(ClassID_TextAsset, 0, kMemBaseObject, kCreateObjectDefault));
            asset->SetName(text.first.c_str());
            asset->SetScriptRaw(text.second.c_str());
            AssetBundle::AssetInfo info;
            info.asset = PPtr<Object>(asset);
            // The container key is the name a later load asks for: with bundle "one" and key
            // "b/c", the probe's LoadAsset("one/b/c") finds this asset.
            bundle->m_Container.insert(std::make_pair(text.first, info));
            made.push_back(asset);
        }
        bundle->m_RuntimeCompatibility = 1;
        // The bundle goes in as object 1 and made[i] as i + 2, so the ids run on without a gap or
        // a clash: two texts give 1, 2 and 3.
        writer.AddObject(1, *bundle);
        for (size_t i = 0; i < made.size(); ++i)
            writer.AddObject(SInt32(i + 2), *made[i]);
        std::vector<UInt8> bytes;
        // The function returns a value, so a fatal ASSERT cannot be used here. A failed write is
        // recorded against the running test, and the code still goes on to destroy the objects and
        // return whatever bytes there are.
        EXPECT_TRUE(writer.WriteToMemory(bytes));
        // The objects are destroyed only now, because the bundle's container points at the text
        // assets and the writer was given all of them by reference; they have to live until
        // WriteToMemory is done.
        Object::DestroyObject(bundle);
        for (TextAsset* asset : made)
            Object::DestroyObject(asset);
        // Built from the iterator pair and not from a C string, since the bytes are binary and a
        // zero byte must not end the body early.
        return std::string(bytes.begin(), bytes.end());
    }

    // Shares one built project copy between the tests, since a build for each would be repeated
    // work. What differs from run to run is passed by environment variables: the probe's mode and
    // the addresses of the test's own server. Each test also names its own home folder, so a
    // bundle copy kept by one run cannot answer a request of another.
    class BundlesRun : public ::testing::Test
    {
    protected:
        // The shipped load-test scene, its address turned to the suite's server.
        static void SetUpTestSuite()
        {
            // The server has to be running before the scene is written, because its address, port
            // included, becomes part of the scene that is built into the copy. It must then stay
            // up until the suite ends.
            s_Server = new LoopbackHttpServer();
            LoopbackHttpServer::Response scene;
            scene.body = BuildContainer({{"CAB-scene", BundleFile("CAB-scene", {{"scene", "scene text"}})}});
            s_Server->Route("/Bundles/Test.vireo3d", scene);
            nlohmann::json test = nlohmann::json::parse(ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Scenes/Dev/BundleTest.scene"));
            // Objects and components are taken by reference, so the new address lands in the
            // parsed document itself. A component without a "script" key reads as an empty string
            // and is passed over. If no component matched, the scene would keep its own address
            // and the scene test's "loading" line would not be found.
            for (nlohmann::json& object : test["objects"])
                for (nlohmann::json& component : object["components"])
                    if (component.value("script", "") == "BundleLoadTest")
                        component["address"] = s_Server->Url("/Bundles/Test.vireo3d");
            s_Copy = new ProjectCopy();
            // The changed scene is given under the shipped scene's own path, which is the level
            // the probe loads in "scene" mode. The build's result is not checked here; each test
            // asserts buildStatus first, and so shows the build log instead of a puzzling failure
            // further on.
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/BundleProbe.cs", kBundleProbe}, {"Scenes/Dev/BundleTest.scene", test.dump(1)}},
                                   {R"({"name": "Probe", "components": [{"script": "BundleProbe"}]})"});
        }

        static void TearDownTestSuite()
        {
            // Both pointers are set to null after deletion, so that SetUpTestSuite starts from a
            // clean state if the suite is repeated in the same process.
            delete s_Copy;
            s_Copy = nullptr;
            delete s_Server;
            s_Server = nullptr;
        }

        // Plays the shared copy once and returns everything it printed, with the exit status added
        // as a last line. The tests stream this text into their expectations, so a failure shows
        // how the player ended as well as what it logged.
        static std::string Run(const std::string& home, EnvironmentChanges changes)
        {
            std::string output;
            const int status = towers_test::Play(*s_Copy, kFrameBound, {"--fixed-step", "0.02"}, home, changes, output);
            return output + "\nstatus " + std::to_string(status);
        }

        // The probe's state at one frame. A run that stopped before that frame gives a readable
        // text, which then shows up in the failed comparison instead of an access past the end.
        static std::string Note(const std::vector<std::string>& states, size_t frame)
        {
            return frame < states.size() ? states[frame] : "(no frame " + std::to_string(frame) + ")";
        }

        // Finds the first state that begins with "settled ", 8 characters with the space. It has
        // to search because the frame depends on how long the downloads take, and because the
        // probe clears its note on the next frame, so the text stands in one state only.
        static std::string Settled(const std::vector<std::string>& states)
        {
            for (const std::string& state : states)
                if (state.compare(0, 8, "settled ") == 0)
                    return state;
            return "(never settled)";
        }

        // Static, because the test framework makes a new fixture object for each test while the
        // copy and the server have to last for the whole suite.
        static ProjectCopy* s_Copy;
        static LoopbackHttpServer* s_Server;
    };

    ProjectCopy* BundlesRun::s_Copy = nullptr;
    LoopbackHttpServer* BundlesRun::s_Server = nullptr;

    // The dev scene's load test logs its four lines once the request is done; the download runs
    // on the wall clock, so the run gives it frames enough for a busy machine.
    TEST_F(BundlesRun, TheLoadTestSceneLogsTheOutcomeOfItsRequest)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        // In "scene" mode the probe loads the level in Awake and its Act returns at once without
        // ever calling Quit. The run therefore lasts until its frame bound, which is why it is
        // given 1000 frames here and not kFrameBound.
        towers_test::Play(*s_Copy, 1000, {"--fixed-step", "0.02"}, "home-scene", {{"BUNDLE_MODE", "scene"}}, output);
        EXPECT_TRUE(towers_test::HasLine(output, "BundleLoadTest: loading " + s_Server->Url("/Bundles/Test.vireo3d"))) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "BundleLoadTest: from cache False")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "BundleLoadTest: status Succeeded")) << output;
        // These two checks work as a pair. CountLines finds the line by its opening text, while
        // HasLine wants the whole line to match. One line that opens this way, and none that ends
        // right after the space, means that a bundle's name follows.
        EXPECT_EQ(1, towers_test::CountLines(output, "BundleLoadTest: bundle ")) << output;
        EXPECT_FALSE(towers_test::HasLine(output, "BundleLoadTest: bundle ")) << "a bundle is named: " << output;
        // Here the whole-line match works the other way round: the line must end after "error ",
        // so the request reported no error text.
        EXPECT_TRUE(towers_test::HasLine(output, "BundleLoadTest: error ")) << output;
    }

    // No configuration ships: the first query makes the manager, which starts nothing before
    // its own start, and the run then ends at once, ready.
    TEST_F(BundlesRun, WithoutAConfigurationTheFirstQueryMakesTheManagerAndTheRunEndsReady)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        // "none" is not a mode the probe knows by name, so it makes its first queries in Awake,
        // hands over no configuration and then waits in Act for the manager to settle.
        const std::string output = Run("home-none", {{"BUNDLE_MODE", "none"}});
        const std::vector<std::string> states = towers_test::States(output);
        // The probe looks for the manager's object before its first query and again after it,
        // hence "before False made True": reading IsReady is what creates it. At that moment the
        // manager is neither ready nor failed, since its own start has not run yet.
        EXPECT_TRUE(towers_test::HasLine(output, "awake before False made True ready False failed False progress 0 name ''")) << output;
        // With nothing stored, all six paths load as null, the empty and the null path among them,
        // and none of them throws, or the note would not have been finished. Progress stays 0
        // although the run is ready, because there was nothing to download. "managers 1" shows
        // that the many static queries share a single instance.
        EXPECT_EQ("settled ready True failed False progress 0 name '' bundles one:False two:False three:False off:False load [null] [null] [null] "
                  "[null] [null] [null] managers 1",
                  Settled(states))
            << output;
        // Making the manager on demand is the normal way in, so it must not log the message about
        // an absent instance.
        EXPECT_EQ(0, towers_test::CountLines(output, "No instance in the scene of AssetBundleManager")) << output;
    }

    // Three enabled sources and a disabled one; the second enabled one fails (404): the first
    // is stored, the third never requested, and the run ends failed.
    TEST_F(BundlesRun, TheSecondOfThreeFailingStopsTheRunWithTheFirstStoredAndTheThirdNeverAsked)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        // A server of the test's own, so that Requests() holds nothing but what this run asked
        // for.
        LoopbackHttpServer server;
        LoopbackHttpServer::Response one, missing;
        // The two keys cover both forms of a path. "one/b/c" is cut at its first slash into bundle
        // "one" and asset "b/c", giving "deep text"; "one" has no slash and serves as both bundle
        // and asset name, giving "self text".
        one.body = BuildContainer({{"CAB-one", BundleFile("CAB-one", {{"b/c", "deep text"}, {"one", "self text"}})}});
        missing.status = 404;
        missing.body = "gone";
        server.Route("/one.vireo3d", one);
        server.Route("/two.vireo3d", missing);
        // The third address would answer with a good bundle. If the run went on after the failure,
        // it would show as three:True and in the request counts, so its absence proves the stop.
        server.Route("/three.vireo3d", one);
        // The probe cuts each pair at its first "=" and takes a leading "-" as disabled, so
        // "-off=..." becomes a disabled source named "off". In front of these it puts a null
        // source, and in front of this platform-2 list a platform-1 list, so each "config" run
        // also covers skipping both.
        const std::string urls = "one=" + server.Url("/one.vireo3d") + " -off=" + server.Url("/off.vireo3d") + " two=" +
                                 server.Url("/two.vireo3d") + " three=" + server.Url("/three.vireo3d");
        const std::string output = Run("home-fail", {{"BUNDLE_MODE", "config"}, {"BUNDLE_URLS", urls.c_str()}});
        const std::vector<std::string> states = towers_test::States(output);
        // The failed download's progress is the engine's answer for it, 0.
        EXPECT_EQ("settled ready False failed True progress 0 name 'two' bundles one:True two:False three:False off:False load [deep text] "
                  "[self text] [null] [null] [null] [null] managers 1",
                  Settled(states))
            << output;
        // Counts requests by path. The checks for addresses that must not be asked use count(),
        // which, unlike the index operator, adds no entry for a path that is missing.
        std::map<std::string, int> asked;
        for (const LoopbackHttpServer::Request& request : server.Requests())
            ++asked[request.path];
        EXPECT_EQ(1, asked["/one.vireo3d"]);
        // At least once and not exactly once: the test leaves open whether a failing address is
        // tried again.
        EXPECT_LE(1, asked["/two.vireo3d"]);
        EXPECT_EQ(0u, asked.count("/three.vireo3d"));
        EXPECT_EQ(0u, asked.count("/off.vireo3d"));
        // Start-up logs each enabled source's name of platform 2, and no other.
        for (const char* name : {"one", "two", "three"})
            EXPECT_TRUE(towers_test::HasLine(output, name)) << name << "\n" << output;
        // HasLine compares whole lines, so the "off:False" inside the settled state does not count
        // as this name being logged.
        EXPECT_FALSE(towers_test::HasLine(output, "off")) << output;
        // This is the source in the platform-1 list, which the manager has to pass over as a whole
        // although the source is enabled.
        EXPECT_FALSE(towers_test::HasLine(output, "other-platform")) << output;
        // On the frame after settling, the probe unloads "one" and then "absent", a name that was
        // never stored, and only then writes this note and quits. Finding it shows both that "one"
        // is gone and that unloading an unknown name does not throw.
        EXPECT_NE(std::string::npos, output.find("unloaded one False")) << output;
    }

    // All three good: ready, every bundle stored and progress 1.
    TEST_F(BundlesRun, ThreeGoodSourcesEndReadyWithEveryBundleStored)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        LoopbackHttpServer server;
        LoopbackHttpServer::Response one, two, three;
        one.body = BuildContainer({{"CAB-one", BundleFile("CAB-one", {{"b/c", "deep text"}, {"one", "self text"}})}});
        two.body = BuildContainer({{"CAB-two", BundleFile("CAB-two", {{"x", "x"}})}});
        three.body = BuildContainer({{"CAB-three", BundleFile("CAB-three", {{"y", "y"}})}});
        server.Route("/one.vireo3d", one);
        server.Route("/two.vireo3d", two);
        server.Route("/three.vireo3d", three);
        const std::string urls = "one=" + server.Url("/one.vireo3d") + " two=" + server.Url("/two.vireo3d") + " three=" +
                                 server.Url("/three.vireo3d");
        const std::string output = Run("home-good", {{"BUNDLE_MODE", "config"}, {"BUNDLE_URLS", urls.c_str()}});
        const std::vector<std::string> states = towers_test::States(output);
        // The name is that of the last source taken, and it stays after the run is over. "off" is
        // not in this configuration at all, so here its False is the answer for an unknown name
        // and not for a disabled source.
        EXPECT_EQ("settled ready True failed False progress 1 name 'three' bundles one:True two:True three:True off:False load [deep text] "
                  "[self text] [null] [null] [null] [null] managers 1",
                  Settled(states))
            << output;
        // Three in total, with each bundle stored, means one request for each address and none
        // repeated.
        EXPECT_EQ(3u, server.Requests().size());
    }

    // The editing operations of the configuration and the platform table, one case each.
    TEST_F(BundlesRun, DuplicatesConfigurationListsAndPlatformVariantsAnswerAsTheirRulesSay)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        // In this mode the probe does its work in Awake and leaves the note alone until it quits
        // at frame 1, so the whole answer can be read from frame 0.
        const std::string output = Run("home-tables", {{"BUNDLE_MODE", "tables"}});
        // In the expected text, "config 3" is the platform-1 list and two platform-2 lists, the
        // added null being ignored. ForPlatform(2) gives the first match, then the second once the
        // first is removed, and RemoveForPlatform(2) leaves only platform 1. The entry takes its
        // name from its first asset, "red", and keeps it when "blue" replaces that asset for
        // Handheld. Get("Desk") on it is null, whereas AssetsFor("Desk") falls back to the default
        // platform's "plain". A destroyed object and a missing variant both leave a null in place.
        const std::vector<std::string> states = towers_test::States(output);
        // HasDuplicate: n1 shares its address with the disabled n3; n2 is alone in the list, and
        // a source outside the list counts what it matches (d: the name n2 once; addr-x twice); a null list is not added.
        EXPECT_EQ("duplicate True False True False False True default True "
                  "config 3 for2 True has3 False remove-null False remove True again False for2 True after 1 has2 False has1 True "
                  "entry red pairs 2 handheld blue desk null named kept bare null True "
                  "Handheld:blue,null,null Desk:plain,red,null Other:plain,null,null",
                  Note(states, 0))
            << output;
    }

    // The cached loader: a good address is downloaded and kept; unsafe addresses give no path
    // and write nothing outside the cache root.
    TEST_F(BundlesRun, TheCachedLoaderKeepsALocalCopyAndRefusesAddressesLeavingItsFolder)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        LoopbackHttpServer server;
        LoopbackHttpServer::Response good;
        good.body = BuildContainer({{"CAB-good", BundleFile("CAB-good", {{"hero", "hero text"}})}});
        server.Route("/files/good.vireo3d", good);
        // The bundle for "/x", the path that the two addresses with dot segments come down to.
        // They are valid requests once resolved, so they need something to download.
        LoopbackHttpServer::Response other;
        other.body = BuildContainer({{"CAB-other", BundleFile("CAB-other", {{"x", "x"}})}});
        server.Route("/x", other);
        const std::string goodUrl = server.Url("/files/good.vireo3d");
        const std::string port = std::to_string(server.Port());
        // Six addresses, in the order of the six answers expected below: plain dot segments,
        // escaped ones ("%2e" is a dot), an escaped slash, escaped backslashes, a path with
        // nothing after the slash, and a text that is no address. They are separated by spaces
        // because the probe splits the variable there.
        const std::string unsafe = "http://127.0.0.1:" + port + "/../../x http://127.0.0.1:" + port + "/a/%2e%2e/%2e%2e/%2e%2e/x http://127.0.0.1:" +
                                   port + "/%2fetc/x http://127.0.0.1:" + port + "/a%5c..%5cx http://127.0.0.1:" + port + "/ not-an-address";
        const std::string home = "home-loader";
        // The folder the player treats as its home, so the test can plant a file before the run
        // and list what is there after it.
        const std::string homePath = s_Copy->folder->Path() + "/" + home;
        // A damaged copy from an earlier run is replaced by the fresh download.
        fs::create_directories(homePath + "/BundleCopies/127.0.0.1/files");
        // The stream is a temporary, so it is closed and its text written out at the end of this
        // statement, before the player starts. The path can be known ahead of the run because the
        // local path holds the host without the port.
        std::ofstream(homePath + "/BundleCopies/127.0.0.1/files/good.vireo3d", std::ios::binary) << "damaged";
        // The probe asks for the good address, waits, reports, unloads that bundle with its assets
        // and asks for the same address again. It quits once the second request is no longer
        // pending.
        const std::string output = Run(home, {{"BUNDLE_MODE", "loader"}, {"BUNDLE_GOOD", goodUrl.c_str()}, {"BUNDLE_UNSAFE", unsafe.c_str()}});
        const std::vector<std::string> states = towers_test::States(output);
        // The runtime's address parser takes dot segments out, escaped ones too, before the
        // loader sees them ("/x" under the host); an escaped slash or backslash, an empty path
        // and a text that is no address are refused.
        EXPECT_EQ("paths /127.0.0.1/x /127.0.0.1/x refused refused refused refused", Note(states, 0)) << output;
        // "cache False" although a file was already in place: the damaged copy was not accepted,
        // and the text comes from the download.
        EXPECT_NE(std::string::npos, output.find("first Succeeded cache False text hero text")) << output;
        // Gathers every regular file under the home folder, apart from those of the graphics
        // driver's shader cache and the player's own folders, as paths relative to the home. The
        // error code keeps the walk from throwing; a home that cannot be opened ends the loop at
        // once with an empty set, which fails the comparison below.
        std::set<std::string> files;
        std::error_code error;
        for (fs::recursive_directory_iterator i(homePath, error), end; !error && i != end; i.increment(error))
            if (i->is_regular_file() && i->path().string().find("mesa_shader_cache") == std::string::npos &&
                i->path().string().find("/VireoPlayer/") == std::string::npos && i->path().string().find("/VireoCache/") == std::string::npos)
                files.insert(fs::relative(i->path(), homePath).string());
        // An exact set, so a stray file anywhere else under the home fails the test, as does a
        // partial download left beside a finished copy. Both dot-segment addresses lead to the one
        // file "x", and the four refused ones leave nothing.
        EXPECT_EQ((std::set<std::string>{"BundleCopies/127.0.0.1/files/good.vireo3d", "BundleCopies/127.0.0.1/x"}), files) << output;
        // Compared with == inside EXPECT_TRUE, so that a mismatch does not print two binary
        // bodies.
        EXPECT_TRUE(ReadFile(homePath + "/BundleCopies/127.0.0.1/files/good.vireo3d") == good.body);
        // The second load comes from the local copy: the server hears the good address once,
        // for the download that replaced the damaged copy.
        EXPECT_NE(std::string::npos, output.find("second Succeeded cache True error none")) << output;
        // Only the good path is counted, since the requests for "/x" reach the same server.
        size_t goodRequests = 0;
        for (const LoopbackHttpServer::Request& request : server.Requests())
            goodRequests += request.path == "/files/good.vireo3d" ? 1 : 0;
        EXPECT_EQ(1u, goodRequests);
    }
}

namespace
{
    // The configuration authored as a resource (a script-defined asset the data builder makes),
    // not handed over at run time: a platform-1 list the player skips and a platform-2 list of
    // two good sources around a disabled one. A list's entries start from zeroed fields, not from
    // their class's initial values, so every flag is written out.
    TEST(BundlesConfigAssetRun, TheConfigurationResourceListsThePlayersBundles)
    {
        // The server comes first because its address is written into the resource before the
        // build. That is also why this test builds a copy of its own and cannot use the suite's
        // shared one.
        LoopbackHttpServer server;
        LoopbackHttpServer::Response one, two;
        one.body = BuildContainer({{"CAB-one", BundleFile("CAB-one", {{"b/c", "deep text"}, {"one", "self text"}})}});
        two.body = BuildContainer({{"CAB-two", BundleFile("CAB-two", {{"x", "x"}})}});
        server.Route("/one.vireo3d", one);
        server.Route("/two.vireo3d", two);
        // The platform-1 source and the disabled one both point here, and the address would answer
        // with a good bundle. A request for either would thus succeed and be seen in the count at
        // the end.
        server.Route("/other.vireo3d", two);
        // Each level of braces matters: a list made up only of pairs that begin with a string
        // becomes an object, and any other list becomes an array. "lists" is therefore an array of
        // two objects, and each "sources" an array of objects even when it holds a single one.
        const nlohmann::json config = {
            {"script", "AssetBundleConfig"},
            {"lists",
             {{{"platform", 1}, {"sources", {{{"name", "other"}, {"address", server.Url("/other.vireo3d")}, {"enabled", 1}}}}},
              {{"platform", 2},
               {"sources",
                {{{"name", "one"}, {"address", server.Url("/one.vireo3d")}, {"enabled", 1}},
                 {{"name", "off"}, {"address", server.Url("/other.vireo3d")}, {"enabled", 0}},
                 {{"name", "two"}, {"address", server.Url("/two.vireo3d")}, {"enabled", 1}}}}}}}};
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/BundleProbe.cs", kBundleProbe}, {"Resources/AssetBundleConfig.asset", config.dump(1)}},
                               {R"({"name": "Probe", "components": [{"script": "BundleProbe"}]})"});
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        // "asset" is another mode the probe does not know by name, so it hands nothing over and
        // the manager has only the resource to take its sources from.
        towers_test::Play(copy, kFrameBound, {"--fixed-step", "0.02"}, "home-asset", {{"BUNDLE_MODE", "asset"}}, output);
        const std::vector<std::string> states = towers_test::States(output);
        // The same search as the fixture's Settled, which is a protected member and out of reach
        // of a plain TEST. Comparing with the starting text keeps the first match.
        std::string settled = "(never settled)";
        for (const std::string& state : states)
            if (state.compare(0, 8, "settled ") == 0 && settled == "(never settled)")
                settled = state;
        // Here "off" is False because its source is disabled, and "three" because no list names
        // it. Progress reaches 1 with two downloads, so the disabled source does not hold it back.
        EXPECT_EQ("settled ready True failed False progress 1 name 'two' bundles one:True two:True three:False off:False load [deep text] "
                  "[self text] [null] [null] [null] [null] managers 1",
                  settled)
            << output;
        // One request each for "one" and "two"; a third would mean that the platform-1 list or the
        // disabled source had been used.
        EXPECT_EQ(2u, server.Requests().size());
    }
}

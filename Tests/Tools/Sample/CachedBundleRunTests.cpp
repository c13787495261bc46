// Cached bundle downloads in the real player, from a server on 127.0.0.1: a good bundle
// finishes, lands in the download cache and its asset loads; the next run of the player takes
// it from the cache without asking the server. Bundles whose file names would leave the
// cache entry end at once with the stream's error and write nothing outside the cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/EngineClassModel.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/ProjectBundle.h"
#include "Tests/Support/WebStreamFixture.h"
#include "Tools/DataBuilder/SerializedFileWriter.h"

namespace
{
    namespace fs = std::filesystem;

    // The script the player runs, which is the part that fetches, while the C++ test only serves
    // bundles and reads the log. It takes one URL a line from the Urls text asset and skips blank
    // lines, such as the one after the last newline. It waits at most 10 seconds of real time for
    // each download, so a stalled one is logged as "not done" instead of hanging the run. The test
    // searches for the exact wording of the logged line, so both must change together. A fetch
    // that ends in an error has no " text " part.
    const char* const kCachedFetch = R"(using System.Collections;
using VireoEngine;

public class CachedFetch : MonoBehaviour
{
    IEnumerator Start()
    {
        foreach (string line in ((TextAsset)Resources.Load("Urls")).text.Split('\n'))
        {
            string url = line.Trim();
            if (url.Length == 0)
                continue;
            float started = Time.realtimeSinceStartup;
            WWW www = WWW.LoadFromCacheOrDownload(url, 1);
            while (!www.isDone && Time.realtimeSinceStartup - started < 10f)
                yield return null;
            string result = www.isDone ? (www.error ?? "none") : "not done";
            string text = "";
            if (www.isDone && www.error == null)
            {
                AssetBundle bundle = www.assetBundle;
                TextAsset hero = bundle != null ? bundle.Load("hero", typeof(TextAsset)) as TextAsset : null;
                text = " text " + (hero != null ? hero.text : "missing");
                if (bundle != null)
                    bundle.Unload(true);
            }
            Debug.Log("fetch " + url.Substring(url.LastIndexOf('/') + 1) + ": " + result + text + " cached " + Caching.IsVersionCached(url, 1));
            www.Dispose();
        }
        Application.Quit();
    }
}
)";

    // One serialized file: the bundle's index at local ID 1 and a text asset under "hero".
    std::string BundleFile(const std::string& fileName)
    {
        // The class model is started once per process, before the first engine object is created;
        // the static flag keeps a further call from starting it again.
        static bool started = false;
        if (!started)
        {
            started = true;
            StartEngineClassModel([] {}, [] {});
        }
        // Declared before the writer, which is given its address, so it is destroyed after the
        // writer.
        ObjectLocations locations;
        SerializedFileWriter writer(fileName, &locations);
        AssetBundle* bundle = static_cast<AssetBundle*>(Object::CreateObjectOfClass(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
        TextAsset* hero = static_cast<TextAsset*>(Object::CreateObjectOfClass(ClassID_TextAsset, 0, kMemBaseObject, kCreateObjectDefault));
        hero->SetName("Hero");
        hero->SetScriptRaw("hero text");
        AssetBundle::AssetInfo info;
        info.asset = PPtr<Object>(hero);
        // The script loads by this container key, "hero", while the object's own name is "Hero".
        bundle->m_Container.insert(std::make_pair(std::string("hero"), info));
        bundle->m_RuntimeCompatibility = 1;
        writer.AddObject(1, *bundle);
        writer.AddObject(2, *hero);
        std::vector<UInt8> bytes;
        // EXPECT rather than ASSERT, because gtest's fatal checks need a void function. A failed
        // write is recorded and the two objects are still destroyed below.
        EXPECT_TRUE(writer.WriteToMemory(bytes));
        Object::DestroyObject(bundle);
        Object::DestroyObject(hero);
        // Built from a range, as the bytes may hold zeros at which a C string would end.
        return std::string(bytes.begin(), bytes.end());
    }

    // Lists regular files by their path relative to the folder, so two listings of the same folder
    // can be compared. A missing folder gives an empty set and not an exception, because the
    // iterator reports through the error code. Directories themselves are not listed.
    std::set<std::string> FilesUnder(const std::string& folder)
    {
        std::set<std::string> found;
        std::error_code error;
        for (fs::recursive_directory_iterator i(folder, error), end; !error && i != end; i.increment(error))
            if (i->is_regular_file())
                found.insert(fs::relative(i->path(), folder).string());
        return found;
    }

    struct PlayerRun
    {
        int status;
        std::string output;
    };

    // Runs the player to its end and returns its exit status and output. The home and XDG
    // variables all name the same folder, so two calls with one home share the download cache,
    // which the second run depends on.
    PlayerRun Play(const std::string& program, const std::string& home, const std::string& out)
    {
        PlayerRun run;
        run.status = RunProgram({program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                            {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                            {"SDL_VIDEODRIVER", nullptr}},
                                out);
        run.output = ReadFile(out);
        return run;
    }

    TEST(CachedBundleRun, AGoodBundleIsCachedAndLoadsFromTheCacheNextTimeAndHostileNamesEndAtOnce)
    {
        ScopedTestFolder folder;
        LoopbackHttpServer server;
        LoopbackHttpServer::Response good;
        // The container entry has the same name as the serialized file inside it, and the cache
        // check below expects a file of that name.
        good.body = BuildContainer({{"CAB-cached-run", BundleFile("CAB-cached-run")}});
        server.Route("/good.vireo3d", good);
        // Four shapes of name: parent steps at the start, an absolute path inside the test folder,
        // parent steps behind a normal looking prefix, and a bare parent step. The absolute one
        // points inside the test folder so that a file written there would show up in the listing.
        const std::vector<std::string> hostile = {"../../outside/CAB-probe", folder.Path() + "/absolute/CAB-probe", "CAB-../../x", ".."};
        std::string urls;
        for (size_t i = 0; i < hostile.size(); ++i)
        {
            LoopbackHttpServer::Response response;
            response.body = BuildContainer({{hostile[i], "probe"}});
            const std::string path = "/hostile-" + std::to_string(i) + ".vireo3d";
            server.Route(path, response);
            urls += server.Url(path) + "\n";
        }
        // The good bundle comes last, so its result also shows that the script carries on after
        // four failed downloads.
        urls += server.Url("/good.vireo3d") + "\n";
        const std::string project = folder.Path() + "/Cached";
        vireo_test::WriteProjectFiles(project, {
            {"project.json", R"({"name": "CachedBundles", "levels": ["Scenes/Fetch.scene"]})"},
            {"Scenes/Fetch.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Transform"}, {"class": "Camera"}, {"script": "CachedFetch"}]}
]})"},
            {"Resources/Urls.txt", urls},
            {"Scripts/CachedFetch.cs", kCachedFetch},
        });
        const std::string bundle = folder.Path() + "/bundle";
        fs::create_directories(bundle);
        const std::string program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, bundle);
        std::string log;
        ASSERT_EQ(0, vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, bundle, folder.Path() + "/builder.txt", log)) << log;
        const std::string home = folder.Path() + "/home";
        fs::create_directories(home);
        // Taken after the build and before the first run, so the project, the bundle and the
        // builder's log count as already there and home is still empty.
        const std::set<std::string> outside = FilesUnder(folder.Path());

        const PlayerRun first = Play(program, home, folder.Path() + "/first.txt");
        ASSERT_EQ(0, first.status) << first.output;
        EXPECT_NE(std::string::npos, first.output.find("fetch good.vireo3d: none text hero text cached True")) << first.output;
        // The expected text goes straight from the error to "cached False", since the script adds
        // the asset's text only when there is no error.
        for (size_t i = 0; i < hostile.size(); ++i)
            EXPECT_NE(std::string::npos, first.output.find("fetch hostile-" + std::to_string(i) +
                                                           ".vireo3d: Invalid Vireo Web File (Can't read Directory). cached False"))
                << hostile[i] << "\n" << first.output;
        // Four hostile bundles and the good one; a retry of any of them would raise the count.
        EXPECT_EQ(5u, server.Requests().size()) << "one request a bundle";
        // Nothing new anywhere but the cache's entries, the player's output and the GL
        // driver's shader cache.
        std::set<std::string> added;
        // Both prefixes are 23 characters long, and the count passed to compare must match if
        // either changes.
        for (const std::string& path : FilesUnder(folder.Path()))
            if (!outside.count(path) && path.compare(0, 23, "home/VireoCache/Shared/") != 0 &&
                path.compare(0, 23, "home/mesa_shader_cache/") != 0)
                added.insert(path);
        // The player's output file is itself written into the test folder, so it is the one new
        // path expected.
        EXPECT_EQ((std::set<std::string>{"first.txt"}), added);
        std::set<std::string> cached;
        // Only file names are kept, which leaves the names of the entry folders out of the check.
        // A file stored from a hostile bundle under another name would make the set differ.
        for (const std::string& path : FilesUnder(home + "/VireoCache/Shared"))
            cached.insert(fs::path(path).filename().string());
        EXPECT_EQ((std::set<std::string>{"__info", "CAB-cached-run"}), cached);

        // The second run takes the good bundle from the cache: the server is not asked again.
        const PlayerRun second = Play(program, home, folder.Path() + "/second.txt");
        ASSERT_EQ(0, second.status) << second.output;
        EXPECT_NE(std::string::npos, second.output.find("fetch good.vireo3d: none text hero text cached True")) << second.output;
        size_t goodRequests = 0;
        // The server's list covers both runs, and the script asks for the hostile URLs again, so
        // only requests for the good path are counted. The one expected is from the first run.
        for (const LoopbackHttpServer::Request& request : server.Requests())
            goodRequests += request.path == "/good.vireo3d" ? 1 : 0;
        EXPECT_EQ(1u, goodRequests);
    }
}

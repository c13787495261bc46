#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>
#include "PlatformDependent/CommonWebPlugin/WebStreamEntryPoints.h"
#include "PlatformDependent/iOSPlayer/iPhoneWWW.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleCreateRequest.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptHandles.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Mono/MonoUnusedAssetsWalk.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/PlayerLoop/Player.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Misc/CachingTestSupport.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageCodecs.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Support/WebStreamFixture.h"
#include "Tools/DataBuilder/SerializedFileWriter.h"

// The asset, download and application script API (TestScripts/AssetScriptCalls.cs) on the
// shared runtime: bundles written by the data builder's writer and served over loopback.

namespace
{
    struct Argument
    {
        enum Kind { kString, kInt, kBool, kObject } kind;
        std::string text;
        int number;
        ScriptingObject* object;
        Argument(const char* s) : kind(kString), text(s), number(0), object(nullptr) {}
        Argument(const std::string& s) : kind(kString), text(s), number(0), object(nullptr) {}
        Argument(int n) : kind(kInt), number(n), object(nullptr) {}
        Argument(bool b) : kind(kBool), number(b ? 1 : 0), object(nullptr) {}
        Argument(ScriptingObject* o) : kind(kObject), number(0), object(o) {}
    };

    ScriptingObject* Call(const char* method, std::initializer_list<Argument> arguments = {})
    {
        ScriptingInvocation call("VireoTests", "AssetScriptCalls", method);
        for (const Argument& a : arguments)
        {
            switch (a.kind)
            {
            case Argument::kString: call.arguments.AddString(a.text.c_str()); break;
            case Argument::kInt: call.arguments.AddInt(a.number); break;
            case Argument::kBool: call.arguments.AddBoolean(a.number != 0); break;
            case Argument::kObject: call.arguments.AddObject(a.object); break;
            }
        }
        return call.Call();
    }

    std::string CallText(const char* method, std::initializer_list<Argument> arguments = {})
    {
        ScriptingObject* result = Call(method, arguments);
        return result != nullptr ? ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(result)) : "<null>";
    }

    TextAsset* NewTextAsset(const std::string& name, const std::string& text)
    {
        TextAsset* asset = static_cast<TextAsset*>(Object::CreateObjectOfClass(ClassID_TextAsset, 0, kMemBaseObject, kCreateObjectDefault));
        asset->SetName(name.c_str());
        asset->SetScriptRaw(text);
        return asset;
    }

    // One serialized file: the bundle's index at local ID 1 and two text assets.
    std::string BundleFile(const std::string& fileName)
    {
        ObjectLocations locations;
        SerializedFileWriter writer(fileName, &locations);
        AssetBundle* bundle = static_cast<AssetBundle*>(Object::CreateObjectOfClass(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
        TextAsset* hero = NewTextAsset("Hero", "hero text");
        TextAsset* villain = NewTextAsset("Villain", "villain text");
        AssetBundle::AssetInfo info;
        info.asset = PPtr<Object>(hero);
        bundle->m_Container.insert(std::make_pair(std::string("hero"), info));
        info.asset = PPtr<Object>(villain);
        bundle->m_Container.insert(std::make_pair(std::string("villain"), info));
        bundle->m_RuntimeCompatibility = 1;
        writer.AddObject(1, *bundle);
        writer.AddObject(2, *hero);
        writer.AddObject(3, *villain);
        std::vector<UInt8> bytes;
        EXPECT_TRUE(writer.WriteToMemory(bytes));
        Object::DestroyObject(bundle);
        Object::DestroyObject(hero);
        Object::DestroyObject(villain);
        return std::string(bytes.begin(), bytes.end());
    }

    std::string BundleContainer(const std::string& fileName)
    {
        return BuildContainer({FixtureFile{fileName, BundleFile(fileName)}});
    }

    LoopbackHttpServer::Response Body(const std::string& body)
    {
        LoopbackHttpServer::Response response;
        response.body = body;
        return response;
    }

    // The frames a script would wait through: each advances the transfers and the web
    // streams, then asks whether the download is done. Bounded.
    bool WaitUntilDone(ScriptingObject* www)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < limit)
        {
            PollURLConnections();
            UpdateWebStreams();
            GetPreloadManager().UpdatePreloading();
            if (IsBoxedTrue(Call("IsDone", {www})))
                return true;
            std::this_thread::yield();
        }
        return false;
    }

    // Starts the download in a script and waits for it; the answer stays pinned until the
    // holder goes.
    struct Download
    {
        ScriptingObject* www;
        uint32_t handle;
        Download(const char* method, std::initializer_list<Argument> arguments)
            : www(Call(method, arguments)), handle(www != nullptr ? ScriptingGCHandleNewPinned(www) : 0)
        {
        }
        ~Download()
        {
            if (handle != 0)
                ScriptingGCHandleFree(handle);
        }
        bool Wait() { return www != nullptr && WaitUntilDone(www); }
    };

    std::string LoadFromBundle(const std::string& url)
    {
        Download download("Begin", {url});
        if (!download.Wait())
            return "timed out";
        return CallText("ReadBundle", {download.www});
    }

    std::string LoadCached(const std::string& url, int version)
    {
        Download download("BeginCached", {url, version});
        if (!download.Wait())
            return "timed out";
        return CallText("ReadCached", {download.www});
    }

    class AssetApiManagedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            SharedMonoManager();
            InstallMonoScriptBridge();
            if (GetPersistentManagerPtr() == nullptr)
                InitPathNamePersistentManager();
            InstallURLConnectionDownloads();
            InstallApplicationPlayerServices();
            InstallMonoUnusedAssetsHooks();
        }
        void TearDown() override
        {
            // The loading thread holds one of the runtime's few thread attachments.
            ReleasePreloadManager();
            UninstallMonoScriptBridge();
        }
        LoopbackHttpServer server;
    };
}

TEST_F(AssetApiManagedTest, BundleOverLoopbackLoadsByAnyCaseAndUnloads)
{
    server.Route("/heroes.vireo3d", Body(BundleContainer("CAB-scriptapi-1")));
    const std::string url = server.Url("/heroes.vireo3d");
    EXPECT_EQ("hero text|True|2|2", LoadFromBundle(url));

    // The first bundle stays open (LoadFromBundle does not unload it): a second download of
    // the same files is refused with the "same files" message.
    {
        ReportCapture log;
        Download second("Begin", {url});
        ASSERT_TRUE(second.Wait());
        EXPECT_EQ(nullptr, Call("BundleOf", {second.www}));
        ASSERT_FALSE(log.Reports().empty());
        EXPECT_NE(std::string::npos, log.Reports().back().message.find(
            "can't be loaded because another asset bundle with the same files are already loaded"));
    }
    std::vector<Object*> bundles;
    Object::FindObjectsOfType(ClassID_AssetBundle, &bundles, false);
    ASSERT_EQ(1u, bundles.size());
    const int heroID = static_cast<AssetBundle*>(bundles[0])->m_Container.begin()->second.asset.GetInstanceID();
    EXPECT_TRUE(IsBoxedTrue(Call("UnloadBundle", {ObjectToScriptingObject(bundles[0]), true})));
    EXPECT_EQ(nullptr, Object::FindLoadedObject(heroID));
    // Unloaded, the files can come again.
    EXPECT_EQ("hero text|True|2|2", LoadFromBundle(url));
    bundles.clear();
    Object::FindObjectsOfType(ClassID_AssetBundle, &bundles, false);
    ASSERT_EQ(1u, bundles.size());
    UnloadAssetBundleFiles(static_cast<AssetBundle*>(bundles[0]), true);
}

TEST_F(AssetApiManagedTest, ProgressAndTimeLeftMoveWhileABundleArrives)
{
    const std::string container = BundleContainer("CAB-scriptapi-2");
    LoopbackHttpServer::Response held = Body(container);
    held.holdAfter = (long long)(container.size() / 2);
    server.Route("/slow.vireo3d", held);
    ScriptingObject* www = Call("Begin", {server.Url("/slow.vireo3d")});
    ASSERT_NE(nullptr, www);
    const uint32_t handle = ScriptingGCHandleNewPinned(www);
    WWW* native = static_cast<WWW*>(GetScriptHandlePointer(www));
    ASSERT_NE(nullptr, native);
    float progress = 0.0f;
    for (int i = 0; i < 200000 && !(progress > 0.0f); ++i)
    {
        PollURLConnections();
        ScriptingObject* boxed = Call("Progress", {www});
        progress = *static_cast<float*>(mono_object_unbox(reinterpret_cast<MonoObject*>(boxed)));
    }
    EXPECT_GT(progress, 0.0f);
    EXPECT_LT(progress, 1.0f);
    EXPECT_GT(native->GetETA(), 0.0);
    EXPECT_FALSE(IsBoxedTrue(Call("IsDone", {www})));
    server.Release();
    EXPECT_TRUE(WaitUntilDone(www));
    EXPECT_EQ("none|", CallText("Finish", {www}).substr(0, 5));
    EXPECT_FLOAT_EQ(1.0f, native->GetProgress());
    EXPECT_EQ(0.0, native->GetETA());
    ScriptingGCHandleFree(handle);
}

TEST_F(AssetApiManagedTest, PlainDownloadsHeadersErrorsAndDispose)
{
    server.Route("/plain.txt", Body("plain body"));
    LoopbackHttpServer::Response missing = Body("gone");
    missing.status = 404;
    missing.reason = "Not Found";
    server.Route("/missing", missing);

    EXPECT_EQ("none|plain body|10", CallText("Finish", {Call("Begin", {server.Url("/plain.txt")})}));
    EXPECT_EQ("none|plain body|10", CallText("Finish", {Call("PostWithHeaders", {server.Url("/plain.txt"), "X-Script", "yes"})}));
    bool sawHeader = false;
    for (const LoopbackHttpServer::Request& request : server.Requests())
        sawHeader = sawHeader || (request.headers.count("x-script") && request.headers.at("x-script") == "yes");
    EXPECT_TRUE(sawHeader);
    EXPECT_EQ("none|plain body|10", CallText("Finish", {Call("Post", {server.Url("/plain.txt"), "a=1"})}));
    EXPECT_EQ("POST", server.Requests().back().method);
    EXPECT_EQ("a=1", server.Requests().back().body);

    const std::string failed = CallText("Finish", {Call("Begin", {server.Url("/missing")})});
    EXPECT_NE("none", failed.substr(0, failed.find('|')));

    EXPECT_EQ("WWW class has already been disposed.", CallText("DisposedMessage", {server.Url("/plain.txt")}));
}

TEST_F(AssetApiManagedTest, ADamagedBundleGivesNoBundleAndItsErrorAndASilentServerTimesOut)
{
    ContainerOptions damaged;
    damaged.directoryCountOverride = 0x7FFFFFFF;
    server.Route("/damaged.vireo3d",
                 Body(BuildContainer({FixtureFile{"CAB-scriptapi-damaged", BundleFile("CAB-scriptapi-damaged")}}, damaged)));
    EXPECT_EQ("no bundle: Invalid Vireo Web File (Can't read Directory).", LoadFromBundle(server.Url("/damaged.vireo3d")));
    std::vector<Object*> bundles;
    Object::FindObjectsOfType(ClassID_AssetBundle, &bundles, false);
    EXPECT_TRUE(bundles.empty());

    LoopbackHttpServer::Response silent = Body("never sent");
    silent.holdAfter = 0;
    server.Route("/silent", silent);
    EXPECT_EQ("60|The download timed out: nothing arrived for 0.25 seconds.",
              CallText("FinishWithTimeout", {server.Url("/silent"), 250}));
    server.Release();
}

TEST_F(AssetApiManagedTest, ADownloadedPNGBecomesATexture)
{
    // A 3 x 2 opaque red image, encoded by the engine's own writer.
    std::vector<UInt8> pixels(3 * 2 * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = 255;
        pixels[i + 3] = 255;
    }
    std::vector<UInt8> png;
    ASSERT_TRUE(ConvertImageToPNGBuffer(ImageReference(3, 2, 12, kTexFormatRGBA32, pixels.data()), png));
    server.Route("/red.png", Body(std::string(png.begin(), png.end())));
    server.Route("/junk.png", Body("not an image"));
    EXPECT_EQ("3x2|255,0,0", CallText("FinishTexture", {Call("Begin", {server.Url("/red.png")})}));
    // Bytes that are no image give the question-mark placeholder, not null.
    const std::string junk = CallText("FinishTexture", {Call("Begin", {server.Url("/junk.png")})});
    EXPECT_EQ("8x8|", junk.substr(0, 4));
}

TEST_F(AssetApiManagedTest, HeaderWithALineBreakIsRefused)
{
    server.Route("/plain.txt", Body("plain body"));
    const size_t before = server.Requests().size();
    ReportCapture log;
    const std::string result = CallText("Finish", {Call("PostWithHeaders", {server.Url("/plain.txt"), "X-Evil", "a\r\nHost: elsewhere"})});
    EXPECT_NE("none", result.substr(0, result.find('|')));
    EXPECT_EQ(before, server.Requests().size());
}

TEST_F(AssetApiManagedTest, ABundleCreateRequestHandsOutItsBundleWhileItExists)
{
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::CreateObjectOfClass(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
    AssetBundleCreateRequest* request = new AssetBundleCreateRequest();
    request->Retain();  // the test's own, beside the one the managed object takes over
    ScriptingObject* managed = WrapAsyncOperationForScripting(request, "AssetBundleCreateRequest");
    ASSERT_NE(nullptr, managed);
    const uint32_t pin = ScriptingGCHandleNewPinned(managed);
    EXPECT_EQ(nullptr, Call("CreatedBundle", {managed, false})) << "no bundle before it is made";
    EXPECT_EQ("False|0", CallText("OperationState", {managed}));

    request->SetAssetBundle(bundle);
    EXPECT_EQ("True|1", CallText("OperationState", {managed}));
    EXPECT_EQ(ObjectToScriptingObject(bundle), Call("CreatedBundle", {managed, false}));
    EXPECT_FALSE(request->GetSkipCompatibilityChecks());
    EXPECT_EQ(ObjectToScriptingObject(bundle), Call("CreatedBundle", {managed, true}));
    EXPECT_TRUE(request->GetSkipCompatibilityChecks());

    Object::DestroyObject(bundle);
    EXPECT_EQ(nullptr, Call("CreatedBundle", {managed, false})) << "a destroyed bundle reads as null";
    ScriptingGCHandleFree(pin);
    request->Release();
}

TEST_F(AssetApiManagedTest, CachedBundleComesFromTheCacheTheSecondTime)
{
    ScopedCacheRoot root;
    GetCachingManager().GetCache().WaitUntilReady();

    server.Route("/cached.vireo3d", Body(BundleContainer("CAB-scriptapi-3")));
    const std::string url = server.Url("/cached.vireo3d");
    {
        ReportCapture log;
        EXPECT_FALSE(IsBoxedTrue(Call("IsVersionCached", {url, 7})));
        EXPECT_EQ("False|1|True", LoadCached(url, 7));
        EXPECT_EQ(1u, server.Requests().size());
        bool refused = false;
        for (const CapturedReport& report : log.Reports())
            refused = refused || report.message == "WWWCached data can only be accessed using the assetBundle property!";
        EXPECT_TRUE(refused);
    }
    EXPECT_TRUE(IsBoxedTrue(Call("IsVersionCached", {url, 7})));
    {
        ReportCapture log;
        EXPECT_EQ("False|1|True", LoadCached(url, 7));
    }
    EXPECT_EQ(1u, server.Requests().size());
}

namespace
{
    // A resource manager of the test's own in slot 13 while it lives.
    struct ScopedResources
    {
        ResourceManager* manager;
        GameManager* previous;
        std::vector<TextAsset*> assets;
        ScopedResources()
        {
            previous = GetManagerPtrFromTable(ManagerContext::kResourceManager);
            manager = static_cast<ResourceManager*>(Object::CreateObjectOfClass(ClassID_ResourceManager, 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kResourceManager, manager);
        }
        void Add(const std::string& path, const std::string& name)
        {
            TextAsset* asset = NewTextAsset(name, name);
            assets.push_back(asset);
            manager->m_Container.insert(std::make_pair(path, PPtr<Object>(asset)));
        }
        ~ScopedResources()
        {
            SetManagerInTable(ManagerContext::kResourceManager, previous);
            Object::DestroyObject(manager);
            for (TextAsset* asset : assets)
                Object::DestroyObject(asset);
        }
    };
}

TEST_F(AssetApiManagedTest, ResourcesByPathAndByFolder)
{
    ScopedResources resources;
    resources.Add("prefabs/tower", "Tower");
    resources.Add("ui", "Ui");
    resources.Add("ui/a", "A");
    resources.Add("uix/b", "B");
    EXPECT_EQ("Tower", CallText("LoadResourceName", {"Prefabs/Tower", false}));
    EXPECT_EQ("null", CallText("LoadResourceName", {"Prefabs/Tower", true}));
    EXPECT_EQ("null", CallText("LoadResourceName", {"prefabs", false}));
    EXPECT_EQ("(null)", CallText("LoadResourceWithNullType", {"prefabs/tower"}));
    EXPECT_EQ("Ui,A", CallText("LoadAllNames", {"UI"}));
    EXPECT_EQ("A", CallText("LoadAllNames", {"ui/"}));
    EXPECT_EQ("Tower,Ui,A,B", CallText("LoadAllNames", {""}));
}

TEST_F(AssetApiManagedTest, TextAssetTextEndsAtTheFirstZeroBytesDoNot)
{
    TextAsset* asset = NewTextAsset("bytes", std::string("ab\0cd", 5));
    EXPECT_EQ("ab", CallText("TextOf", {ObjectToScriptingObject(asset)}));
    ScriptingObject* count = Call("ByteCountOf", {ObjectToScriptingObject(asset)});
    EXPECT_EQ(5, *static_cast<int*>(mono_object_unbox(reinterpret_cast<MonoObject*>(count))));
    Object::DestroyObject(asset);
}

namespace
{
    // Runs the scripts' collection with every object the test did not make flagged to stay,
    // so that the other tests' shared objects are left alone.
    std::string CollectUnused(const std::vector<int>& ours)
    {
        std::vector<int> all;
        Object::FindAllDerivedObjects(ClassID_Object, &all, false);
        std::vector<std::pair<int, int> > flagged;
        for (int id : all)
        {
            if (std::find(ours.begin(), ours.end(), id) != ours.end())
                continue;
            if (Object* object = Object::FindLoadedObject(id))
            {
                flagged.push_back(std::make_pair(id, object->GetHideFlags()));
                object->SetHideFlags(object->GetHideFlags() | kDontSave);
            }
        }
        ReportCapture log;
        ScriptingObject* operation = Call("UnloadUnused");
        const uint32_t handle = ScriptingGCHandleNewPinned(operation);
        GetPreloadManager().WaitForAllOperations();
        const std::string state = CallText("OperationState", {operation});
        ScriptingGCHandleFree(handle);
        for (const std::pair<int, int>& entry : flagged)
            if (Object* object = Object::FindLoadedObject(entry.first))
                object->SetHideFlags(entry.second);
        return state;
    }

    bool Alive(int id) { return Object::FindLoadedObject(id) != nullptr; }
}

TEST_F(AssetApiManagedTest, UnusedAssetsFollowScriptReferences)
{
    MonoScript* script = CreateMonoScriptForClass(SharedMonoManager().FindClass("VireoTests", "AssetHolder"));
    ASSERT_NE(nullptr, script);
    script->SetName("AssetHolder");
    TextAsset* statically = NewTextAsset("static", "s");
    TextAsset* deep = NewTextAsset("deep", "d");
    TextAsset* unreferenced = NewTextAsset("none", "n");
    TextAsset* held = NewTextAsset("held", "h");
    GameObject* go = CreateGameObject("Holder", "Transform", nullptr);
    MonoBehaviour* holder = static_cast<MonoBehaviour*>(ProduceAndAttachComponent(*go, ClassID_MonoBehaviour, script));
    ASSERT_NE(nullptr, holder);
    Call("SetHeld", {holder->GetInstance(), ObjectToScriptingObject(held)});
    Call("Keep", {ObjectToScriptingObject(statically)});
    Call("KeepDeep", {ObjectToScriptingObject(deep)});
    const std::vector<int> ours = {statically->GetInstanceID(), deep->GetInstanceID(), unreferenced->GetInstanceID(),
                                   held->GetInstanceID()};
    const int ids[4] = {ours[0], ours[1], ours[2], ours[3]};

    EXPECT_EQ("True|1", CollectUnused(ours));
    EXPECT_TRUE(Alive(ids[0]));
    EXPECT_TRUE(Alive(ids[1]));
    EXPECT_FALSE(Alive(ids[2]));
    EXPECT_TRUE(Alive(ids[3]));

    // The only object that referred to it is destroyed: the asset goes at the next collection.
    DestroyObjectHighLevel(go);
    CollectUnused(ours);
    EXPECT_TRUE(Alive(ids[0]));
    EXPECT_FALSE(Alive(ids[3]));

    Call("ForgetAll");
    CollectUnused(ours);
    EXPECT_FALSE(Alive(ids[0]));
    EXPECT_FALSE(Alive(ids[1]));
    Object::DestroyObject(script);
}

TEST_F(AssetApiManagedTest, PathsVersionsAndExternalCalls)
{
    const std::string base = GetBaseFolder();
    const std::string paths = CallText("Paths");
    EXPECT_EQ(0u, paths.find(base + "|" + base + "/Raw|"));
    EXPECT_EQ("1.6.0|" + std::to_string(GetNumericVersion("1.6.0")) + "|IPhonePlayer|8|True|False", CallText("Versions"));

    ReportCapture log;
    Call("ExternalEval", {"x()"});
    Call("ExternalEval", {"y();"});
    ASSERT_EQ(2u, log.Reports().size());
    EXPECT_EQ("External Call: x();", log.Reports()[0].message);
    EXPECT_EQ("External Call: y();", log.Reports()[1].message);
    // The test process runs headless: the address is recorded, no opener is started.
    Call("OpenURL", {"http://player:secret@example.org/page"});
    ASSERT_EQ(4u, log.Reports().size());
    EXPECT_EQ("OpenURL: http://example.org/page", log.Reports()[2].message);
    EXPECT_EQ("OpenURL recorded headless, no browser started: http://example.org/page", log.Reports()[3].message);
    Call("OpenURL", {"file:///etc/passwd"});
    ASSERT_EQ(6u, log.Reports().size());
    EXPECT_EQ("Only http and https URLs are opened, not file:///etc/passwd", log.Reports()[5].message);
}

TEST_F(AssetApiManagedTest, LogCallbackSeesMainThreadReportsOnly)
{
    // No capture is alive here: it would take the same callback slot.
    Call("Listen", {false});
    Call("LogWarning", {"from the main thread"});
    EXPECT_EQ("Warning:from the main thread#1", CallText("LastLog"));
    std::thread other([] { WarningString("from another thread"); });
    other.join();
    EXPECT_EQ("Warning:from the main thread#1", CallText("LastLog"));
    Call("StopListening");
    Call("LogWarning", {"after"});
    EXPECT_EQ("Warning:from the main thread#1", CallText("LastLog"));
}

namespace
{
    // Build settings of three levels in the manager table while it lives, with the two later
    // levels' files in the data folder.
    struct ScopedLevels
    {
        BuildSettings* settings;
        GameManager* previous;
        std::vector<std::string> files;
        ScopedLevels()
        {
            previous = GetManagerPtrFromTable(ManagerContext::kBuildSettings);
            settings = static_cast<BuildSettings*>(Object::CreateObjectOfClass(ClassID_BuildSettings, 0, kMemManager, kCreateObjectDefault));
            settings->levels = {"Assets/Menu.scene", "Assets/Scenes/Battle.scene", "Assets/Scenes/Shop.scene"};
            settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
            SetManagerInTable(ManagerContext::kBuildSettings, settings);
            for (const char* name : {"level0", "level1"})
            {
                SerializedFileWriter writer(name);
                std::vector<UInt8> bytes;
                EXPECT_TRUE(writer.WriteToMemory(bytes));
                const std::string path = AppendPathName(GetBaseFolder(), name);
                WriteBytesToFile(bytes.data(), bytes.size(), path);
                files.push_back(path);
            }
        }
        ~ScopedLevels()
        {
            GetPreloadManager().WaitForAllOperations();
            ResetLoadedLevelState(-1);
            SetManagerInTable(ManagerContext::kBuildSettings, previous);
            Object::DestroyObject(settings);
            for (const std::string& path : files)
                DeleteFileOrDirectory(path);
        }
    };
}

TEST_F(AssetApiManagedTest, LevelLoadingFronts)
{
    ScopedLevels levels;
    ResetLoadedLevelState(-1);
    EXPECT_EQ("-1||3|False", CallText("LevelState"));
    EXPECT_EQ("0|1|0|1|True|False", CallText("StreamProgress"));

    ScriptingObject* operation = Call("LoadLevelAsyncByName", {"BATTLE"});
    ASSERT_NE(nullptr, operation);
    const uint32_t handle = ScriptingGCHandleNewPinned(operation);
    GetPreloadManager().WaitForAllOperations();
    EXPECT_EQ("True|1", CallText("OperationState", {operation}));
    ScriptingGCHandleFree(handle);

    {
        ReportCapture log;
        EXPECT_EQ(nullptr, Call("LoadLevelAsyncByName", {"nowhere"}));
        ASSERT_EQ(1u, log.Reports().size());
        EXPECT_EQ("Level 'nowhere' (-1) couldn't be loaded because it has not been added to the build settings.\n"
                  "To add a level to the build settings use the menu File->Build Settings...",
                  log.Reports()[0].message);
    }

    ResetLoadedLevelState(2);
    EXPECT_EQ("2|Shop|3|False", CallText("LevelState"));
}

namespace
{
    int gFrame = 0;
    double FrameTime() { return 0.0; }
    int FrameCount() { return gFrame; }
    const DelayedCallManager::TimeSource kFrames = {&FrameTime, &FrameCount};

    std::string CallHolder(const char* method, std::initializer_list<Argument> arguments = {})
    {
        ScriptingInvocation call("VireoTests", "AssetHolder", method);
        for (const Argument& a : arguments)
        {
            if (a.kind == Argument::kString)
                call.arguments.AddString(a.text.c_str());
            else
                call.arguments.AddObject(a.object);
        }
        ScriptingObject* result = call.Call();
        return result != nullptr ? ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(result)) : "";
    }
}

TEST_F(AssetApiManagedTest, ACoroutineYieldingADownloadResumesOnceItIsDone)
{
    LoopbackHttpServer::Response held = Body("coroutine body");
    held.holdAfter = 3;
    server.Route("/later.txt", held);
    GameManager* previous = GetManagerPtrFromTable(ManagerContext::kDelayedCallManager);
    DelayedCallManager* calls = static_cast<DelayedCallManager*>(
        Object::CreateObjectOfClass(ClassID_DelayedCallManager, 0, kMemManager, kCreateObjectDefault));
    SetManagerInTable(ManagerContext::kDelayedCallManager, calls);
    DelayedCallManager::SetTimeSource(&kFrames);
    MonoScript* script = CreateMonoScriptForClass(SharedMonoManager().FindClass("VireoTests", "AssetHolder"));
    GameObject* go = CreateGameObject("Fetcher", "Transform", nullptr);
    MonoBehaviour* holder = static_cast<MonoBehaviour*>(ProduceAndAttachComponent(*go, ClassID_MonoBehaviour, script));
    ASSERT_NE(nullptr, holder);

    CallHolder("StartFetch", {holder->GetInstance(), server.Url("/later.txt")});
    auto frame = [&] {
        ++gFrame;
        PollURLConnections();
        calls->Update(2);
    };
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ("<waiting>", CallHolder("Fetched"));
    server.Release();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (CallHolder("Fetched") == "<waiting>" && std::chrono::steady_clock::now() < limit)
        frame();
    EXPECT_EQ("True:coroutine body", CallHolder("Fetched"));

    DestroyObjectHighLevel(go);
    Object::DestroyObject(script);
    DelayedCallManager::SetTimeSource(nullptr);
    SetManagerInTable(ManagerContext::kDelayedCallManager, previous);
    Object::DestroyObject(calls);
}

// The forced failures end the process: mode 0 aborts (a null dereference the compiler is free
// to remove would not), mode 1 reports first, mode 2 aborts; other modes do nothing.
TEST_F(AssetApiManagedTest, CommitSuicideEndsTheProcess)
{
    typedef void Suicide(int);
    Suicide* commit = reinterpret_cast<Suicide*>(const_cast<void*>(FindRegisteredInternalCall("VireoEngine.Application::CommitSuicide")));
    ASSERT_NE(nullptr, commit);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(commit(0), ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(commit(1), ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(commit(2), ::testing::KilledBySignal(SIGABRT), "");
    commit(3);
}

/*
 * Exercises asset bundles from their serialized bytes through opening, loading by name, caching,
 * downloading and unloading. WriteBundleFile makes a bundle file in memory, BuildContainer wraps
 * it, and the result reaches a web stream either directly or from a loopback HTTP server. The
 * persistent manager's loaded files are shared state looked up by file name, so tests unload the
 * bundles they open, and several then check that the name is free again. Tests that use the cache
 * set up a ScopedCacheRoot and wait for the cache before feeding it. Failures are compared by
 * their exact message, taken from a returned error or from a ReportCapture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include "PlatformDependent/CommonWebPlugin/WebStreamEntryPoints.h"
#include "PlatformDependent/iOSPlayer/iPhoneWWW.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/WWWCached.h"
#include "Tests/Support/LoopbackHttpServer.h"

#include "PlatformDependent/CommonWebPlugin/VireoWebStream.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Misc/CachingTestSupport.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Misc/PreloadTestSupport.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Support/WebStreamFixture.h"
#include "Tools/DataBuilder/SerializedFileWriter.h"

namespace
{
    // The parts of a bundle file that tests vary. The defaults describe a bundle that opens: a
    // runtime compatibility of 1 is accepted, while RefusalsNameTheirCause shows 0 turned away.
    struct BundleRecipe
    {
        std::string fileName = "CAB-1234";
        UInt32 runtimeCompatibility = 1;
        std::vector<std::pair<int, UInt32> > classCompatibility;
    };

    // One serialized file: the bundle's index at local ID 1 and three assets, two of them
    // under the same name.
    std::string WriteBundleFile(const BundleRecipe& recipe)
    {
        ObjectLocations locations;
        // The writer is handed a pointer to locations, so locations is declared first and is
        // destroyed after it.
        SerializedFileWriter writer(recipe.fileName, &locations);
        AssetBundle* bundle = static_cast<AssetBundle*>(Object::CreateObjectOfClass(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
        std::vector<PreloadTestAsset*> assets;
        // The values tell the assets apart later: tests read m_Value back to see which container
        // entry a lookup chose.
        for (int value : {1, 2, 3})
        {
            PreloadTestAsset* asset = static_cast<PreloadTestAsset*>(Object::CreateObjectOfClass(ClassID_PreloadTestAsset, 0, kMemBaseObject, kCreateObjectDefault));
            asset->m_Value = value;
            assets.push_back(asset);
        }
        AssetBundle::AssetInfo info;
        info.asset = PPtr<Object>(assets[0]);
        bundle->m_Container.insert(std::make_pair(std::string("hero"), info));
        info.asset = PPtr<Object>(assets[1]);
        // The container keeps both entries under the equal key, with the earlier insertion in
        // front. A lookup of hero must therefore give the asset with value 1, not the one with
        // value 2.
        bundle->m_Container.insert(std::make_pair(std::string("hero"), info));
        info.asset = PPtr<Object>(assets[2]);
        bundle->m_Container.insert(std::make_pair(std::string("villain"), info));
        bundle->m_RuntimeCompatibility = recipe.runtimeCompatibility;
        bundle->m_ClassCompatibility = recipe.classCompatibility;
        // The bundle takes local ID 1 and asset i takes 2 + i, so villain, at index 2, is stored
        // under ID 4. The container already points at all three assets before they are added to
        // the writer.
        writer.AddObject(1, *bundle);
        for (size_t i = 0; i < assets.size(); ++i)
            writer.AddObject(SInt32(2 + i), *assets[i]);
        std::vector<UInt8> bytes;
        // ASSERT_TRUE returns without a value and so cannot be used in a function that returns a
        // string. A failed write is recorded and the function carries on with the bytes it has.
        EXPECT_TRUE(writer.WriteToMemory(bytes));
        // The originals must live until the bytes are written. They are gone before a test opens
        // the file, so what the test then loads comes from the bytes and not from these objects.
        Object::DestroyObject(bundle);
        for (PreloadTestAsset* asset : assets)
            Object::DestroyObject(asset);
        return std::string(bytes.begin(), bytes.end());
    }

    // Holds one reference to a web stream that has already received a whole container. The
    // constructor retains it, feeds all bytes in one call and finishes it on the spot, so callers
    // can test HasError or open the bundle right after construction. The destructor gives the
    // reference back.
    struct Stream
    {
        VireoWebStream* stream;
        explicit Stream(const std::vector<FixtureFile>& files) : stream(new VireoWebStream("", 0, 0))
        {
            stream->Retain();
            const std::string container = BuildContainer(files);
            stream->FeedData(reinterpret_cast<const uint8_t*>(container.data()), container.size(), true);
            stream->FinishNow();
        }
        ~Stream() { stream->Release(); }
    };

    // Adds nothing to PreloadTestBase; it gives these tests their own suite name on top of that
    // fixture's set-up.
    class AssetBundleTest : public PreloadTestBase {};

    // Returns -1 for null, a value no asset here has, so a failed load shows up as a mismatch
    // instead of a crash. The cast is unchecked: a non-null object has to be a PreloadTestAsset.
    int ValueOf(Object* object)
    {
        return object != nullptr ? static_cast<PreloadTestAsset*>(object)->m_Value : -1;
    }
}

// Compares a written bundle with bytes built by hand, then reads them back whole and again without
// the final field.
TEST(AssetBundleLayout, FieldsInOrderAndAMissingRuntimeFieldReadsAsZero)
{
    EnsurePreloadTestModel();
    ScopedSettings<AssetBundle> bundle;
    EXPECT_EQ(1u, bundle->m_RuntimeCompatibility);
    EXPECT_EQ(int(kDontSave), bundle->GetHideFlags());
    AssetBundle::AssetInfo info;
    info.preloadIndex = 1;
    info.preloadSize = 2;
    info.asset = PPtr<Object>::FromInstanceID(6);
    bundle->m_Container.insert(std::make_pair(std::string("ab"), info));
    bundle->m_PreloadTable.push_back(PPtr<Object>::FromInstanceID(8));
    bundle->m_ClassCompatibility.push_back(std::make_pair(1, 0xABCDu));
    // After the name come the preload table (count 1, then 8 and 0 for its pointer) and the
    // container (count 1, key, index 1, size 2, then 6 and 0 for its pointer). The tail is the
    // class compatibility (count 1, then the pair 1 and 0xABCD), and the last integer is the
    // runtime compatibility. Reordering the bundle's fields breaks this comparison.
    const std::vector<UInt8> expected = ByteString()
        .String("").Int(1).Int(8).Int(0).Int(1).String("ab").Int(1).Int(2).Int(6).Int(0)
        .Int(0).Int(0).Int(0).Int(0).Int(0).Int(1).Int(1).Int(0xABCD).Int(1)
        .Get();
    const std::vector<UInt8> bytes = WriteObject(*bundle);
    EXPECT_EQ(expected, bytes);

    ScopedSettings<AssetBundle> read;
    // ReadObject returns how many bytes it consumed, so equality with the size shows that none
    // were left over.
    EXPECT_EQ(bytes.size(), ReadObject(*read, bytes));
    EXPECT_EQ(1u, read->m_RuntimeCompatibility);
    ASSERT_EQ(1u, read->m_Container.count("ab"));
    // Without its last field, a bundle reads as built for an older runtime.
    ScopedSettings<AssetBundle> old;
    ReportCapture capture;
    // Four bytes are exactly the closing UInt32. A new bundle starts with the value 1, as checked
    // at the top, so the 0 expected next has to come from the read and not from the default.
    ReadObject(*old, std::vector<UInt8>(bytes.begin(), bytes.end() - 4));
    EXPECT_EQ(0u, old->m_RuntimeCompatibility);
}

// Follows one bundle through its life: opening, a repeated open, lookups by name, loading the
// whole container, and an unload that takes the loaded objects with it.
TEST_F(AssetBundleTest, OpensOnceLoadsByNameInAnyCaseAndUnloadsItsObjects)
{
    Stream download({{"CAB-1234", WriteBundleFile(BundleRecipe())}});
    ASSERT_FALSE(download.stream->HasError()) << download.stream->GetError();
    AssetBundle* bundle = OpenAssetBundleFromStream(download.stream, "http://host/hero.vireo3d");
    ASSERT_NE(nullptr, bundle);
    // Opening the same stream again must hand back the bundle already made from it. A second
    // bundle would clash with the first over the file name CAB-1234.
    EXPECT_EQ(bundle, OpenAssetBundleFromStream(download.stream, "http://host/hero.vireo3d"));
    EXPECT_EQ(bundle->GetInstanceID(), download.stream->GetAssetBundleInstanceID());

    // The first of two entries under one key.
    Object* hero = bundle->LoadAsset("HeRo", ClassID_PreloadTestAsset);
    EXPECT_EQ(1, ValueOf(hero));
    EXPECT_EQ(3, ValueOf(bundle->LoadAsset("villain", ClassID_PreloadTestAsset)));
    EXPECT_EQ(nullptr, bundle->LoadAsset("nobody", ClassID_PreloadTestAsset));
    std::vector<Object*> all;
    // The full range yields both hero entries and villain, hence 3, although a lookup by name
    // reaches only the first hero.
    bundle->LoadAssets(bundle->m_Container.begin(), bundle->m_Container.end(), ClassID_PreloadTestAsset, all, false);
    EXPECT_EQ(3u, all.size());

    // The ID is saved now because the unload destroys the object, after which hero must not be
    // dereferenced.
    const int heroID = hero->GetInstanceID();
    UnloadAssetBundleFiles(bundle, true);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(heroID));
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("CAB-1234"));
}

TEST_F(AssetBundleTest, UnloadingWithoutObjectsKeepsLoadedAssetsAlive)
{
    // The lambda builds a recipe that differs from the defaults only in its file name, which the
    // stream check below uses.
    Stream download({{"CAB-keep", WriteBundleFile([] { BundleRecipe s; s.fileName = "CAB-keep"; return s; }())}});
    AssetBundle* bundle = OpenAssetBundleFromStream(download.stream, "keep");
    ASSERT_NE(nullptr, bundle);
    Object* hero = bundle->LoadAsset("hero", ClassID_PreloadTestAsset);
    ASSERT_NE(nullptr, hero);
    const int heroID = hero->GetInstanceID();
    // With false, the file is closed but objects already loaded from it stay. The same pointer
    // must still be found under its ID.
    UnloadAssetBundleFiles(bundle, false);
    EXPECT_EQ(hero, Object::FindLoadedObject(heroID));
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("CAB-keep"));
    // The unload left this object alive, so the test has to destroy it or it would outlast the
    // test.
    Object::DestroyObject(hero);
}

// Runs through the reasons a bundle is refused. In each case opening returns null, the first
// report states the cause, and the file is not left loaded.
TEST_F(AssetBundleTest, RefusalsNameTheirCause)
{
    struct Case
    {
        const char* what;
        std::vector<FixtureFile> files;
        const char* message;
    };
    BundleRecipe old;
    old.fileName = "CAB-old";
    old.runtimeCompatibility = 0;
    // Neither level0 nor BuildPlayer-Level holds a serialized file, yet their messages differ: the
    // first is turned away for its name, the second only once its contents are read. CAB-old is a
    // well-formed file whose compatibility of 0 is the sole difference that matters.
    const std::vector<Case> cases = {
        {"file names", {{"level0", "x"}}, "The vireo3d file is not a valid asset bundle."},
        {"no runtime compatibility", {{"CAB-old", WriteBundleFile(old)}},
         "The asset bundle 'b' could not be loaded because it is not compatible with this newer version of the Vireo runtime. Rebuild the AssetBundle to fix this error."},
        {"a file that is no serialized file", {{"BuildPlayer-Level", "not a serialized file"}},
         "The asset bundle 'b' can't be loaded because it was not built with the right version or build target."},
    };
    for (const Case& c : cases)
    {
        // Declared before the stream, so reports are still captured while the stream is fed and
        // while it is released.
        ReportCapture capture;
        Stream download(c.files);
        EXPECT_EQ(nullptr, OpenAssetBundleFromStream(download.stream, "b")) << c.what;
        // This has to be an ASSERT because the next line indexes the first report. Further reports
        // may follow it; only the first must name the cause.
        ASSERT_GE(capture.Count(), 1u) << c.what;
        EXPECT_EQ(c.message, capture.Reports()[0].message) << c.what;
        EXPECT_FALSE(GetPersistentManager().IsStreamLoaded(c.files[0].name)) << c.what;
    }
}

// Two separate streams carry an identical file. While the bundle from the first is open, opening
// the second must fail and leave the first untouched.
TEST_F(AssetBundleTest, SameFilesFromAnotherBundleAreRefused)
{
    BundleRecipe recipe;
    recipe.fileName = "CAB-same";
    const std::string file = WriteBundleFile(recipe);
    Stream first({{"CAB-same", file}});
    AssetBundle* bundle = OpenAssetBundleFromStream(first.stream, "first");
    ASSERT_NE(nullptr, bundle);
    {
        ReportCapture capture;
        // The message names the bundle being opened, 'second', and not the one that holds the
        // files.
        Stream second({{"CAB-same", file}});
        EXPECT_EQ(nullptr, OpenAssetBundleFromStream(second.stream, "second"));
        ASSERT_EQ(1u, capture.Count());
        EXPECT_EQ("The asset bundle 'second' can't be loaded because another asset bundle with the same files are already loaded", capture.Reports()[0].message);
    }
    UnloadAssetBundleFiles(bundle, true);
    {
        ReportCapture capture;
        // This bundle was created directly and never opened from a stream, so it has no file to
        // unload. The call reports that and leaves the object alone even though true is passed,
        // which is why the test destroys it afterwards.
        AssetBundle* orphan = static_cast<AssetBundle*>(Object::CreateObjectOfClass(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
        UnloadAssetBundleFiles(orphan, true);
        ASSERT_EQ(1u, capture.Count());
        EXPECT_EQ("Resource file has already been unloaded.", capture.Reports()[0].message);
        Object::DestroyObject(orphan);
    }
}

// Fills the cache through a stream, opens the entry, then alters the stored file to show that a
// mismatch removes the entry.
TEST_F(AssetBundleTest, ACachedEntryLoadsAndOneChangedOnDiskFailsItsCRCAndIsDeleted)
{
    ScopedCacheRoot root;
    GetCachingManager().GetCache().WaitUntilReady();
    BundleRecipe recipe;
    recipe.fileName = "CAB-cached";
    const std::vector<FixtureFile> files = {{"CAB-cached", WriteBundleFile(recipe)}};
    // The CRC is computed over the files, not over the container that carries them, so the same
    // value serves for the download and for the cached copy.
    const uint32_t crc = ReferenceCRC(files);
    const std::string url = "http://127.0.0.1/cached.vireo3d";
    {
        const std::string container = BuildContainer(files);
        // Passing a URL and a version is what makes this stream write a cache entry, which
        // IsVersionCached confirms below. The Stream helper passes neither, so it is not used
        // here.
        VireoWebStream* stream = new VireoWebStream(url, 2, crc);
        stream->Retain();
        stream->FeedData(reinterpret_cast<const uint8_t*>(container.data()), container.size(), true);
        stream->FinishNow();
        ASSERT_FALSE(stream->HasError()) << stream->GetError();
        stream->Release();
    }
    ASSERT_TRUE(IsVersionCached(url, 2));

    std::string error;
    bool alreadyLoaded = false;
    AssetBundle* bundle = LoadCachedAssetBundle(url, 2, crc, error, alreadyLoaded);
    ASSERT_NE(nullptr, bundle) << error;
    ASSERT_NE(nullptr, bundle->GetCachedLoad());
    EXPECT_EQ(2, bundle->GetCachedLoad()->version);
    EXPECT_EQ(1, ValueOf(bundle->LoadAsset("hero", ClassID_PreloadTestAsset)));
    // The bundle from the first load is still open. The second load must fail on the file name and
    // set alreadyLoaded, which lets a caller tell this clash from a damaged entry.
    EXPECT_EQ(nullptr, LoadCachedAssetBundle(url, 2, 0, error, alreadyLoaded));
    EXPECT_TRUE(alreadyLoaded);
    EXPECT_EQ("Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.", error);
    // The name has to be free before the next load. Otherwise that load would stop at the clash
    // above and never reach the CRC check.
    UnloadAssetBundleFiles(bundle, true);

    // One byte of the file changes on disk.
    const std::string folder = GetEntryFolder(url, 2);
    std::string bytes = files[0].bytes;
    // Flipping one bit keeps the file's length, so a size comparison cannot notice the change and
    // the CRC has to.
    bytes[bytes.size() - 1] ^= 0x20;
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), folder + "/CAB-cached"));
    std::vector<FixtureFile> changed = {{"CAB-cached", bytes}};
    EXPECT_EQ(nullptr, LoadCachedAssetBundle(url, 2, crc, error, alreadyLoaded));
    char expected[128];
    // Both CRCs print as hexadecimal without leading zeros. With eight digits each the text is 79
    // characters, well inside the 128 of the buffer. The casts match the %lx format.
    std::snprintf(expected, sizeof expected, "CRC Mismatch. Expected %lx, got %lx. Will not load cached AssetBundle",
                  (unsigned long)crc, (unsigned long)ReferenceCRC(changed));
    EXPECT_EQ(expected, error);
    EXPECT_FALSE(IsDirectoryCreated(folder));
    EXPECT_FALSE(IsVersionCached(url, 2));
    // The mismatch deleted the whole folder, so repeating the same call fails one step earlier, at
    // reading the entry's list.
    EXPECT_EQ(nullptr, LoadCachedAssetBundle(url, 2, crc, error, alreadyLoaded));
    EXPECT_EQ("Could not read __info file.", error);
}

// An "__info" file listing one name 200,000 times is damage: the entry cannot be read (so a
// cached download fetches it again), where its second name used to find its first loaded.
TEST_F(AssetBundleTest, ACacheEntryListingOneNameManyTimesIsUnreadable)
{
    ScopedCacheRoot root;
    GetCachingManager().GetCache().WaitUntilReady();
    BundleRecipe recipe;
    recipe.fileName = "CAB-repeated";
    const std::vector<FixtureFile> files = {{"CAB-repeated", WriteBundleFile(recipe)}};
    const std::string url = "http://127.0.0.1/repeated.vireo3d";
    {
        const std::string container = BuildContainer(files);
        // The CRC passed here is 0 and the stream still ends without an error, so this test
        // concerns the entry's list and not its checksum.
        VireoWebStream* stream = new VireoWebStream(url, 1, 0);
        stream->Retain();
        stream->FeedData(reinterpret_cast<const uint8_t*>(container.data()), container.size(), true);
        stream->FinishNow();
        ASSERT_FALSE(stream->HasError()) << stream->GetError();
        stream->Release();
    }
    ASSERT_TRUE(IsVersionCached(url, 1));
    // The 200000 in the third line agrees with the number of names appended below. The list is
    // therefore complete, and the repetition is what makes it unreadable.
    std::string info = "-1\n1000\n200000\n";
    for (int i = 0; i < 200000; ++i)
        info += "CAB-repeated\n";
    // Replaces the list the stream has just written. The bundle file beside it stays intact, so
    // the failures below come from the list alone.
    ASSERT_TRUE(WriteBytesToFile(info.data(), info.size(), GetEntryFolder(url, 1) + "/__info"));

    EXPECT_FALSE(IsVersionCached(url, 1));
    std::string error;
    bool alreadyLoaded = false;
    EXPECT_EQ(nullptr, LoadCachedAssetBundle(url, 1, 0, error, alreadyLoaded));
    EXPECT_EQ("Could not read __info file.", error);
    // The repeated name must not be mistaken for a clash with another bundle, so the flag stays
    // false and no file is opened.
    EXPECT_FALSE(alreadyLoaded);
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("CAB-repeated"));
}

namespace
{
    // Drives a download from the test's own thread until it is done. Returns false after 20
    // seconds, so a download that hangs fails its test instead of blocking the run; callers assert
    // the result before looking at the download.
    bool WaitForDownload(WWW& www)
    {
        // The steady clock does not jump when the system time is changed, so the limit stays 20
        // real seconds.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!www.IsDone())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            PollURLConnections();
            UpdateWebStreams();
            // A player frame's step of the loading thread's queue, where the cache opens.
            GetPreloadManager().UpdatePreloading();
            std::this_thread::yield();
        }
        return true;
    }

    // Counts the bundle objects alive in the whole process, not just those of the current test. An
    // expected 0 therefore also depends on earlier tests having unloaded theirs.
    int LoadedBundleCount()
    {
        std::vector<Object*> bundles;
        Object::FindObjectsOfType(ClassID_AssetBundle, &bundles, false);
        return int(bundles.size());
    }
}

// Starts from a damaged cache entry and follows two cached downloads. The first must fetch the
// file once and then open it from the cache; the second must not contact the server at all.
TEST_F(AssetBundleTest, CachedDownloadFetchesAnEntryFailingItsCRCAgainAndServesItFromTheCache)
{
    ScopedCacheRoot root;
    GetCachingManager().GetCache().WaitUntilReady();
    InstallURLConnectionDownloads();
    LoopbackHttpServer server;
    BundleRecipe recipe;
    recipe.fileName = "CAB-www-cached";
    const std::vector<FixtureFile> files = {{"CAB-www-cached", WriteBundleFile(recipe)}};
    const uint32_t crc = ReferenceCRC(files);
    LoopbackHttpServer::Response response;
    response.body = BuildContainer(files);
    server.Route("/bundle.vireo3d", response);
    const std::string url = server.Url("/bundle.vireo3d");

    // An entry whose file changed on disk.
    {
        // Creates a good entry under the server's URL and version 2, then flips one bit in its
        // file. The download below uses the same URL, version and CRC, so it finds this entry
        // first.
        VireoWebStream* stream = new VireoWebStream(url, 2, crc);
        stream->Retain();
        stream->FeedData(reinterpret_cast<const uint8_t*>(response.body.data()), response.body.size(), true);
        stream->FinishNow();
        stream->Release();
        std::string bytes = files[0].bytes;
        bytes[bytes.size() - 1] ^= 0x20;
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), GetEntryFolder(url, 2) + "/CAB-www-cached"));
    }

    ReportCapture log;
    WWWCached* www = new WWWCached(url.c_str(), 2, crc);
    ASSERT_TRUE(WaitForDownload(*www));
    // The failed CRC of the old entry is recovered from by downloading, so it must not remain as
    // the download's error.
    EXPECT_EQ(nullptr, www->GetError());
    AssetBundle* bundle = www->GetAssetBundle();
    ASSERT_NE(nullptr, bundle);
    EXPECT_NE(nullptr, bundle->GetCachedLoad()) << "served from the cache after the download";
    EXPECT_EQ(1, ValueOf(bundle->LoadAsset("hero", ClassID_PreloadTestAsset)));
    EXPECT_FLOAT_EQ(1.0f, www->GetProgress());
    // One request is the fetch that replaced the damaged entry. Zero would mean the damaged file
    // was accepted, and two would mean it was fetched twice.
    EXPECT_EQ(1u, server.Requests().size());
    // Raw bytes are not offered by a cached download. The last report is checked because earlier
    // steps may have logged their own.
    EXPECT_EQ(nullptr, www->GetData());
    EXPECT_EQ("WWWCached data can only be accessed using the assetBundle property!", log.Reports().back().message);
    // The bundle was taken with GetAssetBundle, so it outlives the download and has to be unloaded
    // separately. This also frees the file name for the second download.
    www->Release();
    UnloadAssetBundleFiles(bundle, true);

    // In the cache now: no transfer, and a bundle nobody took is unloaded by the cancel.
    WWWCached* again = new WWWCached(url.c_str(), 2, crc);
    // Constructing the download does not open the file yet; that happens in the UpdatePreloading
    // calls that WaitForDownload makes.
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("CAB-www-cached")) << "the entry opens on the loading thread";
    ASSERT_TRUE(WaitForDownload(*again));
    EXPECT_EQ(nullptr, again->GetPlatformDownload());
    EXPECT_FLOAT_EQ(1.0f, again->GetProgress());
    // The bundle exists although GetAssetBundle was not called, so the download still owns it and
    // Cancel has to unload it, along with its file.
    EXPECT_EQ(1, LoadedBundleCount());
    again->Cancel();
    EXPECT_EQ(0, LoadedBundleCount());
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("CAB-www-cached"));
    again->Release();
    // The server has counted requests since the start of the test. Still 1 means the second
    // download was served without a transfer.
    EXPECT_EQ(1u, server.Requests().size());
}

// Damaged bundles over loopback, as a script's download gets them: each download ends (none
// waits for ever), yields no bundle, and its error is the stream's.
TEST_F(AssetBundleTest, DamagedBundleDownloadsEndWithTheStreamsErrorAndNoBundle)
{
    InstallURLConnectionDownloads();
    LoopbackHttpServer server;
    BundleRecipe recipe;
    recipe.fileName = "CAB-damaged";
    const std::vector<FixtureFile> files = {{"CAB-damaged", WriteBundleFile(recipe)}};
    // A copy with one bit changed. Its container is well formed, so only comparing it with the CRC
    // of the unchanged files reveals the difference.
    std::vector<FixtureFile> flipped = files;
    flipped[0].bytes[flipped[0].bytes.size() - 1] ^= 0x20;
    char mismatch[128];
    // Unlike the message for a cache entry, this one does not contain the word cached.
    std::snprintf(mismatch, sizeof mismatch, "CRC Mismatch. Expected %lx, got %lx. Will not load AssetBundle",
                  (unsigned long)ReferenceCRC(files), (unsigned long)ReferenceCRC(flipped));
    // The block table messages quote the payload's real size, so it is computed here and stays
    // right if the serialized file changes length.
    const std::string payload = std::to_string(BuildDirectoryPayload(files).size());

    // One damaged download: what the server sends, the CRC the caller asks for, the length the
    // response announces, and the exact error expected.
    struct Row
    {
        const char* what;
        std::vector<FixtureFile> files;
        ContainerOptions options;
        uint32_t crc;
        long long contentLength;
        std::string error;
    };
    ContainerOptions plain;
    ContainerOptions raw;
    raw.compressed = false;
    ContainerOptions directory;
    directory.directoryCountOverride = 0x7FFFFFFF;
    ContainerOptions blocks = plain;
    // The same end offset is set on a compressed and on a stored container, so both ways of
    // reading the block table are covered. The messages print it in decimal, 4294967295.
    blocks.lastBlockEndOverride = 0xFFFFFFFFu;
    ContainerOptions rawBlocks = raw;
    rawBlocks.lastBlockEndOverride = 0xFFFFFFFFu;
    ContainerOptions huge;
    // The cast comes before the shift because shifting a 32-bit int by 40 is undefined. The
    // result, 1099511627776, is the number in the expected message.
    huge.lzmaSizeOverride = uint64_t(1) << 40;
    ContainerOptions empty;
    // All bits set is how an LZMA header says that the size is unknown. Nothing is rejected up
    // front, and the stream fails at the end because 0 bytes arrived.
    empty.lzmaSizeOverride = ~uint64_t(0);
    // The first row alone passes a CRC to check. The last row alone announces a length, 1 << 20 or
    // 1048576 bytes, which is more than the server sends, so its error comes from the transfer and
    // not from the container.
    const std::vector<Row> rows = {
        {"a file that fails its CRC", flipped, plain, ReferenceCRC(files), -1, mismatch},
        {"a directory of 2^31-1 files", files, directory, 0, -1, "Invalid Vireo Web File (Can't read Directory)."},
        {"a block table past the payload", files, blocks, 0, -1,
         "Invalid Vireo Web File (Block table ends at 4294967295, past the " + payload + " bytes of the payload)."},
        {"a stored block table past the payload", files, rawBlocks, 0, -1,
         "Invalid Vireo Web File (Block table ends at 4294967295, past the " + payload + " bytes of the payload)."},
        {"an LZMA header claiming 1 TiB", files, huge, 0, -1,
         "Invalid Vireo Web File (LZMA header claims 1099511627776 bytes, more than a stream can hold)."},
        {"an LZMA header claiming nothing", files, empty, 0, -1,
         "Invalid Vireo Web File (Incomplete stream: its blocks end at " + payload + ", 0 bytes arrived)."},
        {"a container the server cuts short", files, plain, 0, 1 << 20, "Transferred a partial file"},
    };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Row& row = rows[i];
        ReportCapture log;
        LoopbackHttpServer::Response response;
        response.body = BuildContainer(row.files, row.options);
        response.contentLength = row.contentLength;
        // Each row gets its own path, so a response from one row cannot be served to another.
        const std::string path = "/damaged-" + std::to_string(i) + ".vireo3d";
        server.Route(path, response);
        WWW* www = WWW::Create(server.Url(path).c_str(), nullptr, 0, WWWHeaders(), false, 0, row.crc);
        ASSERT_NE(nullptr, www);
        ASSERT_TRUE(WaitForDownload(*www)) << row.what;
        // Asked for before the error is read: a finished but failed download must give null here
        // and keep its error for the checks below.
        EXPECT_EQ(nullptr, GetAssetBundleFromDownload(*www)) << row.what;
        // The comparison below builds on a C string and must not be given null, so this check
        // stops the test first.
        ASSERT_NE(nullptr, www->GetError()) << row.what;
        EXPECT_EQ(row.error, www->GetError()) << row.what;
        EXPECT_EQ(0, LoadedBundleCount()) << row.what;
        EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("CAB-damaged")) << row.what;
        www->Release();
    }
}

// A download cut to 78 bytes holds the container's header and not one whole file: the
// transfer ends with the stream's error and the bundle asked of it is reported as no bundle.
TEST_F(AssetBundleTest, ABundleDownloadCutTo78BytesReportsItIsNoBundleBesideItsError)
{
    InstallURLConnectionDownloads();
    LoopbackHttpServer server;
    BundleRecipe recipe;
    recipe.fileName = "CAB-cut";
    const std::vector<FixtureFile> files = {{"CAB-cut", WriteBundleFile(recipe)}};
    ContainerOptions raw;
    raw.compressed = false;
    // Both container forms are cut at the same length and must end with the same error and the
    // same report.
    const std::vector<std::pair<const char*, ContainerOptions> > rows = {{"compressed", ContainerOptions()}, {"stored", raw}};
    for (const auto& row : rows)
    {
        LoopbackHttpServer::Response response;
        // The cut is made in the response body itself, so the transfer is complete for the server
        // and it is the stream that finds data missing.
        response.body = BuildContainer(files, row.second).substr(0, 78);
        const std::string path = std::string("/cut-") + row.first + ".vireo3d";
        server.Route(path, response);
        WWW* www = WWW::Create(server.Url(path).c_str(), nullptr, 0, WWWHeaders(), false, 0, 0);
        ASSERT_NE(nullptr, www);
        ReportCapture log;
        ASSERT_TRUE(WaitForDownload(*www)) << row.first;
        // The stream exists because its header was read. The bundle request below therefore goes
        // to a real stream and reports that it holds no valid bundle.
        ASSERT_NE(nullptr, www->GetWebStream()) << row.first << ": the header arrived";
        EXPECT_EQ(nullptr, GetAssetBundleFromDownload(*www)) << row.first;
        ASSERT_NE(nullptr, www->GetError()) << row.first;
        EXPECT_STREQ("Bad file length.", www->GetError()) << row.first;
        // Exactly one report: the one for the bundle request. The stream's own error is available
        // from GetError and must not be logged as well.
        ASSERT_EQ(1u, log.Count()) << row.first << ": " << log.Console();
        EXPECT_EQ("The vireo3d file is not a valid asset bundle.", log.Reports()[0].message) << row.first;
        EXPECT_EQ(0, LoadedBundleCount()) << row.first;
        EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("CAB-cut")) << row.first;
        www->Release();
    }
}

namespace
{
    // Every regular file under a folder, by its path relative to it.
    std::set<std::string> FilesUnder(const std::string& folder)
    {
        // A set makes two listings comparable, since directory iteration has no fixed order.
        // Folders are not recorded, so an empty folder that appears does not count as a
        // difference.
        std::set<std::string> found;
        std::error_code error;
        // The iterator is created and advanced through the error_code overloads. A folder that
        // does not exist gives an empty set instead of an exception, and an error on the way ends
        // the walk with the files found so far.
        for (std::filesystem::recursive_directory_iterator i(folder, error), end; !error && i != end; i.increment(error))
            if (i->is_regular_file())
                found.insert(std::filesystem::relative(i->path(), folder).string());
        return found;
    }
}

// Directory names that would leave the cache entry's folder: the cached download ends at once
// with the stream's error, and no file appears anywhere but the cache's own bookkeeping.
TEST_F(AssetBundleTest, CachedDownloadsOfBundlesWithNamesLeavingTheEntryEndAtOnceAndWriteNothing)
{
    ScopedCacheRoot root;
    GetCachingManager().GetCache().WaitUntilReady();
    InstallURLConnectionDownloads();
    LoopbackHttpServer server;
    // XDG_CACHE_HOME has to be set by now, because building a std::string from a null pointer is
    // undefined.
    const std::string cacheHome = std::getenv("XDG_CACHE_HOME");
    // The snapshot is taken once the cache is ready, so the files it makes while starting belong
    // to the baseline and are not counted as new.
    const std::set<std::string> before = FilesUnder(cacheHome);
    // The names cover steps to parent folders, an absolute path, the usual CAB- beginning followed
    // by a parent step, and the parent folder itself. The absolute path lies below cacheHome, so a
    // file written there would show up in the comparison.
    const std::vector<std::string> names = {"../../outside/CAB-probe", cacheHome + "/absolute/CAB-probe", "CAB-../../x", ".."};
    for (size_t i = 0; i < names.size(); ++i)
    {
        for (bool compressed : {true, false})
        {
            const std::string what = names[i] + (compressed ? " (compressed)" : " (stored)");
            ContainerOptions options;
            options.compressed = compressed;
            LoopbackHttpServer::Response response;
            response.body = BuildContainer({{names[i], "probe"}}, options);
            const std::string path = "/hostile-" + std::to_string(i) + (compressed ? "-c" : "-s") + ".vireo3d";
            server.Route(path, response);
            ReportCapture log;
            WWWCached* www = new WWWCached(server.Url(path).c_str(), 1, 0);
            // Bounds the wait at 15 seconds. The assertion after the loop looks at IsDone, so
            // running out of time is reported as a failure.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (!www->IsDone() && std::chrono::steady_clock::now() < limit)
            {
                PollURLConnections();
                UpdateWebStreams();
                GetPreloadManager().UpdatePreloading();
                std::this_thread::yield();
            }
            ASSERT_TRUE(www->IsDone()) << what;
            ASSERT_NE(nullptr, www->GetError()) << what;
            EXPECT_STREQ("Invalid Vireo Web File (Can't read Directory).", www->GetError()) << what;
            EXPECT_EQ(nullptr, www->GetAssetBundle()) << what;
            EXPECT_FALSE(IsVersionCached(server.Url(path), 1)) << what;
            www->Release();
            // Compared after the release, and for each name and form in turn, so a stray file is
            // blamed on the download that wrote it.
            EXPECT_EQ(before, FilesUnder(cacheHome)) << what;
        }
    }
}

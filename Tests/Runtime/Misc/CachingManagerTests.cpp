/*
 * Tests the disk cache of downloaded web streams, from the key and info text of an entry to what a
 * finished or failed download leaves behind. The first two tests call plain functions; the rest
 * run on CacheFolderTest, with an empty cache root and a clock fixed at 1700000000. They lay out
 * folders by hand or feed a built container to a VireoWebStream, call FinishNow and look at the
 * disk. The tests that expect disk results call WaitUntilReady, because the cache must have taken
 * stock of its folder first.
 */
#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/VireoWebStream.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Misc/CachingTestSupport.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Support/WebStreamFixture.h"

namespace
{
    const time_t kDay = 86400;
}

// The hashed text is the host, a slash, the last part of the path and, for a version above 0, "@"
// with the version. Two bundles on one host that share file name and version therefore get the
// same key whatever their folders.
TEST(CacheEntryKey, HashesHostFileNameAndVersion)
{
    // SHA-1 of "127.0.0.1/bundle.vireo3d@3": the query and the folders are not part of it.
    EXPECT_EQ("e0c8097ed26f61682617ee19e5f1fdee83b9982a", GetCacheEntryKey("http://127.0.0.1:8080/a/b/bundle.vireo3d?v=9", 3));
    EXPECT_EQ("e0c8097ed26f61682617ee19e5f1fdee83b9982a", GetCacheEntryKey("https://user:pw@127.0.0.1:8080/bundle.vireo3d", 3));
    EXPECT_EQ("bc1f95130bb78bb9eb9e73bf58f1fb4232f1d972", GetCacheEntryKey("http://other.example/bundle.vireo3d", 3));
    EXPECT_EQ("119a2ab9bd21bdd7ed7eeb26a0714ef1a9abf97a", GetCacheEntryKey("http://127.0.0.1/bundle.vireo3d", 0));
    // The text after the last "/" is cut at its "?": a query holding a "/" names the file.
    // SHA-1 of "h/b.bundle".
    EXPECT_EQ("de0f81e1d920ff53c74b3fdd1717a5309deb65ff", GetCacheEntryKey("http://h/get?f=a/b.bundle", 0));
}

// The text holds a negative first line, the time of last use, the number of names and then the
// names themselves. A count that the names cannot meet, a repeated name or one that leaves the
// entry's folder makes the whole text invalid.
TEST(CacheEntryInfo, ValidityRules)
{
    struct Case { const char* text; bool valid; size_t names; };
    const Case cases[] = {
        {"-1\n1000\n2\nCAB-a\nCAB-b\n", true, 2},
        {"-1\n\n1000\n\n1\nCAB-a\nextra\n", true, 1},   // empty lines are skipped, extra ones ignored
        {"5\n1000\n1\nCAB-a\n", false, 0},             // the first line must be negative
        {"-1\n1000\n0\n", false, 0},                    // an entry of no files
        {"-1\n1000\n3\nCAB-a\nCAB-b\n", false, 0},      // fewer names than counted
        {"-1\n1000\n", false, 0},
        {"-1\n1000\n1\n../../escape\n", false, 0},      // names become paths inside the entry
        {"-1\n1000\n1\n/etc/passwd\n", false, 0},
        {"-1\n1000\n4000000000\nCAB-a\n", false, 0},
        {"-1\n1000\n2\nCAB-a\nCAB-a\n", false, 0},       // each name is a file of its own
    };
    for (const Case& c : cases)
    {
        time_t time = 0;
        std::vector<std::string> names;
        EXPECT_EQ(c.valid, ParseEntryInfo(c.text, &time, &names)) << c.text;
        if (c.valid)
        {
            EXPECT_EQ(1000, time);
            EXPECT_EQ(c.names, names.size());
        }
    }
}

// The fixed clock puts the two ages right around the limit: 151 days is past 150 and goes, 149 is
// not and stays.
TEST_F(CacheFolderTest, StockTakingDeletesEntriesUnusedForMoreThan150Days)
{
    const std::string shared = GetCacheFolder("Shared", true);
    const std::string old = shared + "/old", recent = shared + "/recent", unreadable = shared + "/unreadable";
    for (const std::string& folder : {old, recent, unreadable})
    {
        ASSERT_TRUE(CreateDirectoryRecursive(folder));
        ASSERT_TRUE(WriteBytesToFile("12345", 5, folder + "/CAB-x"));
    }
    ASSERT_TRUE(WriteEntryInfoFile(old, {"CAB-x"}, Now() - 151 * kDay));
    ASSERT_TRUE(WriteEntryInfoFile(recent, {"CAB-x"}, Now() - 149 * kDay));
    // A first line of 5 is not negative, so this info text is refused and yields no time of last
    // use.
    ASSERT_TRUE(WriteBytesToFile("5\n", 2, unreadable + "/__info"));

    // Asked for after the folders exist, so that the stock is taken with these three entries on
    // disk.
    Cache& cache = GetCachingManager().GetCache();
    cache.WaitUntilReady();
    EXPECT_TRUE(cache.IsReady());
    EXPECT_FALSE(IsDirectoryCreated(old));
    EXPECT_TRUE(IsDirectoryCreated(recent));
    // Unreadable entries still count, as never expiring.
    EXPECT_TRUE(IsDirectoryCreated(unreadable));
    EXPECT_EQ(2u, cache.GetEntries().size());
    EXPECT_EQ(Now() + Cache::kExpirationDelay, cache.GetExpiration());
    std::string info;
    ASSERT_TRUE(ReadStringFromFile(&info, shared + "/__info"));
    EXPECT_EQ(std::to_string(Now() + Cache::kExpirationDelay) + "\n1\n0\n", info);
}

TEST_F(CacheFolderTest, TemporaryFoldersOfCrashedDownloadsAreRemovedLiveOnesKept)
{
    const std::string temp = GetCacheFolder("Temp", true);
    const std::string crashed = temp + "/0123456789abcdef0123456789abcdef", live = temp + "/fedcba9876543210fedcba9876543210";
    ASSERT_TRUE(CreateDirectoryRecursive(crashed));
    ASSERT_TRUE(CreateDirectoryRecursive(live));
    // The lock file exists but nobody holds a lock on it, which is how a folder left by a crash
    // differs from one in use. The file's presence alone does not protect a folder.
    ASSERT_TRUE(WriteBytesToFile("", 0, crashed + "/__lock"));
    ASSERT_TRUE(WriteBytesToFile("x", 1, crashed + "/CAB-half"));
    // flock ties a lock to the open file, not to the process, so this one also blocks another open
    // of the same file within the test program. It must stay held until the stock is taken.
    const int held = open((live + "/__lock").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(0, flock(held, LOCK_EX));
    GetCachingManager().GetCache().WaitUntilReady();
    EXPECT_FALSE(IsDirectoryCreated(crashed));
    EXPECT_TRUE(IsDirectoryCreated(live));
    close(held);
}

TEST_F(CacheFolderTest, ACachedStreamWritesItsEntryAndReplacesAnOldOne)
{
    GetCachingManager().GetCache().WaitUntilReady();
    const std::string url = "http://127.0.0.1/bundle.vireo3d";
    // The empty file has no bytes to arrive, yet it must be listed and created like the others.
    const std::vector<FixtureFile> files = {{"CAB-disk", NoiseBytes(300000, 4)}, {"CAB-disk.resS", ""}, {"CAB-disk.tail", "end"}};
    // Both passes use the same address and version, so the second one finds the first one's entry
    // in place and has to replace it.
    for (bool compressed : {true, false})
    {
        ReportCapture capture;
        ContainerOptions options;
        options.compressed = compressed;
        const std::string container = BuildContainer(files, options);
        VireoWebStream* stream = new VireoWebStream(url, 3, 0);
        stream->Retain();
        stream->FeedData(reinterpret_cast<const uint8_t*>(container.data()), container.size(), true);
        stream->FinishNow();
        EXPECT_FALSE(stream->HasError()) << stream->GetError();
        ASSERT_NE(nullptr, stream->GetFileStream());
        EXPECT_EQ(compressed ? FileStream::kCompressedDiskCache : FileStream::kUncompressedDiskCache, stream->GetFileStream()->GetKind());
        EXPECT_EQ(3, stream->GetBlocksComplete());
        stream->Release();

        EXPECT_TRUE(IsVersionCached(url, 3));
        EXPECT_FALSE(IsVersionCached(url, 4));
        const std::string folder = GetEntryFolder(url, 3);
        std::vector<std::string> names;
        time_t used = 0;
        ASSERT_TRUE(ReadCacheInfoFile(folder, &used, &names));
        EXPECT_EQ((std::vector<std::string>{"CAB-disk", "CAB-disk.resS", "CAB-disk.tail"}), names);
        EXPECT_EQ(Now(), used);
        for (const FixtureFile& f : files)
        {
            std::string bytes;
            ASSERT_TRUE(ReadStringFromFile(&bytes, folder + "/" + f.name)) << f.name;
            // Compared as a bool, since EXPECT_EQ would print both contents on a mismatch, here up
            // to 300000 bytes.
            EXPECT_TRUE(bytes == f.bytes) << f.name;
        }
        EXPECT_FALSE(IsFileCreated(folder + "/__lock"));
        std::set<std::string> temporary;
        GetFolderContentsAtPath(GetCacheFolder("Temp", false), temporary);
        EXPECT_TRUE(temporary.empty());
        EXPECT_NE(std::string::npos, capture.Console().find(url + " cached to " + folder + "\n"));
    }
}

// A stream that fails its block checks leaves no entry behind, and no temporary folder.
TEST_F(CacheFolderTest, AStreamWhoseBlocksCannotCompleteWritesNoEntry)
{
    GetCachingManager().GetCache().WaitUntilReady();
    const std::string url = "http://127.0.0.1/never.vireo3d";
    const std::vector<FixtureFile> files = {{"CAB-never", NoiseBytes(3000, 7)}};
    ContainerOptions past;
    // The last block is said to end at 4294967295, far past the 3000 bytes there are, so it can
    // never complete.
    past.lastBlockEndOverride = 0xFFFFFFFFu;
    ContainerOptions storedPast = past;
    storedPast.compressed = false;
    ContainerOptions nothing;
    nothing.lzmaSizeOverride = ~uint64_t(0);
    for (const ContainerOptions& options : {past, storedPast, nothing})
    {
        const std::string container = BuildContainer(files, options);
        VireoWebStream* stream = new VireoWebStream(url, 2, 0);
        stream->Retain();
        stream->FeedData(reinterpret_cast<const uint8_t*>(container.data()), container.size(), true);
        stream->FinishNow();
        EXPECT_TRUE(stream->HasError());
        // A failed stream also counts as ready, so waiting for readiness ends on failure too.
        EXPECT_TRUE(stream->IsReady());
        stream->Release();
        EXPECT_FALSE(IsVersionCached(url, 2));
        std::set<std::string> temporary;
        GetFolderContentsAtPath(GetCacheFolder("Temp", false), temporary);
        EXPECT_TRUE(temporary.empty());
    }
}

TEST_F(CacheFolderTest, AStreamBeforeTheStockIsTakenOrWithoutACacheStaysInMemory)
{
    // With neither variable set there is no cache root. The fixture restores XDG_CACHE_HOME in its
    // destructor, but HOME is this test's own to put back.
    unsetenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    unsetenv("HOME");
    EXPECT_EQ("", GetCacheRoot());
    const std::vector<FixtureFile> files = {{"CAB-mem", "bytes"}};
    const std::string container = BuildContainer(files);
    VireoWebStream* stream = new VireoWebStream("http://127.0.0.1/mem.vireo3d", 1, 0);
    stream->Retain();
    stream->FeedData(reinterpret_cast<const uint8_t*>(container.data()), container.size(), true);
    stream->FinishNow();
    EXPECT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_EQ(FileStream::kCompressedMemory, stream->GetFileStream()->GetKind());
    EXPECT_TRUE(stream->GetCacheURL().empty());
    stream->Release();
    // No ASSERT comes before this, so a failed check above does not skip it and later tests keep
    // their HOME.
    if (!savedHome.empty())
        setenv("HOME", savedHome.c_str(), 1);
}

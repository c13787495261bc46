/*
 * Checks that reading and writing cursors which see their data one locked block at a time give the
 * same bytes as plain arrays do. BlockCachedReader and BlockCachedWriter are bound to a cacher
 * with InitRead or InitWrite, hold the lock on the block under the cursor, and give it up in End
 * or CompleteWriting. The cachers underneath hand out blocks of a file, of separately allocated
 * memory, of one contiguous buffer or of a growing array. Expected bytes come from a test pattern
 * indexed directly, while two recording cachers and the lock counters show which blocks were asked
 * for and in what order. ReportCapture collects error messages, so it has to exist before the call
 * that is expected to report.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Serialize/FileCacher.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

namespace
{
    // Records what the cursor asks of the file cacher.
    class CountingFileCacher : public FileCacherRead
    {
    public:
        using FileCacherRead::FileCacherRead;

        // The request is noted before it is forwarded, so the lists hold what the cursor asked
        // for, whatever the base class then does with it. The lock and unlock overrides work the
        // same way.
        void DirectRead(void* destination, size_t position, size_t length) override
        {
            directReads.push_back({position, length});
            FileCacherRead::DirectRead(destination, position, length);
        }
        void LockCacheBlock(int block, UInt8** start, UInt8** end) override
        {
            locks.push_back(block);
            FileCacherRead::LockCacheBlock(block, start, end);
        }
        void UnlockCacheBlock(int block) override
        {
            unlocks.push_back(block);
            FileCacherRead::UnlockCacheBlock(block);
        }

        // Each pair is position first, then length, both in bytes. The two lists after it hold
        // block indices in call order, so a test can compare a whole sequence and not just a
        // count.
        std::vector<std::pair<size_t, size_t>> directReads;
        std::vector<int> locks;
        std::vector<int> unlocks;
    };

    class FileCacherTests : public testing::Test
    {
    protected:
        // A failed write is recorded with EXPECT, not ASSERT, because ASSERT cannot return from a
        // function with a result. The path is therefore returned either way and the test carries
        // on with it.
        std::string WriteFile(const std::string& name, const std::vector<UInt8>& bytes)
        {
            const std::string path = m_Folder.File(name);
            EXPECT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
            return path;
        }
        // gtest builds a new fixture object for each test, so each test gets a folder object of
        // its own.
        TemporaryFolder m_Folder;
    };

    TEST_F(FileCacherTests, LongRunReadsHeadAndTailThroughTheCacheAndWholeBlocksStraightFromTheFile)
    {
        // 27000 bytes are three whole blocks of 7168 (21504) and a fourth of 5496. The sizes
        // checked just below are the ones on which all the later numbers in this test rest.
        const std::vector<UInt8> data = Pattern(27000);
        const std::string path = WriteFile("long.bin", data);
        CountingFileCacher cacher(path, FileCacherRead::kSerializedFileBlockSize, FileCacherRead::kSerializedFileMaxBlocks);
        EXPECT_EQ(27000u, cacher.GetFileLength());
        EXPECT_EQ(7168u, cacher.GetCacheSize());

        BlockCachedReader reader;
        reader.InitRead(cacher, 0, 27000);
        // Position 7000 is still inside block 0, which the cursor already holds, so the move adds
        // no second lock of block 0 to the list checked below.
        reader.SetPosition(7000);
        std::vector<UInt8> out(20000);
        ReportCapture reports;
        reader.Read(out.data(), out.size());
        EXPECT_EQ(0u, reports.Count());
        EXPECT_EQ(std::vector<UInt8>(data.begin() + 7000, data.begin() + 27000), out);
        EXPECT_EQ(27000u, reader.GetPosition());

        // 168 bytes from block 0, blocks 1 and 2 in one direct read, 5496 bytes from block 3.
        ASSERT_EQ(1u, cacher.directReads.size());
        EXPECT_EQ(7168u, cacher.directReads[0].first);
        EXPECT_EQ(14336u, cacher.directReads[0].second);
        EXPECT_EQ(std::vector<int>({0, 3}), cacher.locks);
        EXPECT_FALSE(cacher.IsBlockCached(1));
        EXPECT_FALSE(cacher.IsBlockCached(2));
        EXPECT_EQ(27000u, reader.End());
    }

    // A sparse file of 3 GiB: blocks and direct reads past 2 GiB come from where they lie.
    TEST_F(FileCacherTests, BlocksAndDirectReadsPastTwoGiB)
    {
        const std::string path = m_Folder.File("large.bin");
        // The cast makes the shift happen in size_t, since 3 << 30 does not fit a 32-bit int. The
        // result is 3221225572, beyond the signed 32-bit limit of 2147483647. Through the cache it
        // is byte 5220 of block 449389: the block index fits an int easily, but index times 7168
        // does not, so the product has to be taken in a wider type.
        const size_t kFar = (size_t(3) << 30) + 100;
        {
            // Only the last 8 bytes are written, at kFar, which leaves everything before them as a
            // hole. The file is closed before the cacher opens it, so the length the cacher sees
            // includes that write.
            File file;
            ASSERT_TRUE(file.Open(path, kFileWrite));
            ASSERT_TRUE(file.Write((long long)kFar, "far away", 8));
            ASSERT_TRUE(file.Close());
        }
        FileCacherRead cacher(path, FileCacherRead::kSerializedFileBlockSize, FileCacherRead::kSerializedFileMaxBlocks);
        ASSERT_EQ(kFar + 8, cacher.GetFileLength());

        char direct[8] = {};
        // The direct path and the cursor below work out the file offset separately, so both are
        // read and compared with the same text.
        cacher.DirectRead(direct, kFar, 8);
        EXPECT_EQ("far away", std::string(direct, 8));

        BlockCachedReader reader;
        reader.InitRead(cacher, 0, kFar + 8);
        reader.SetPosition(kFar);
        char cached[8] = {};
        ReportCapture reports;
        reader.Read(cached, 8);
        EXPECT_EQ("far away", std::string(cached, 8));
        EXPECT_EQ(0u, reports.Count());
        EXPECT_EQ(kFar + 8, reader.End());
    }

    // Reads one after another through a kept lock: one that starts in the block the last one
    // ended in asks the cacher for nothing, one that starts elsewhere releases the kept lock
    // before it locks its own block, and each still sees its own range.
    TEST_F(FileCacherTests, KeptBlockLockPassesFromReadToRead)
    {
        // Three full blocks, 0 to 2, with room for two in the cache. The ranges used below start
        // in block 0, block 0, block 1 and block 0 again, in that order.
        const std::vector<UInt8> data = Pattern(3 * 7168);
        CountingFileCacher cacher(WriteFile("kept.bin", data), 7168, 2);
        KeptBlockLock kept;
        ReportCapture reports;
        std::vector<UInt8> out(6000);
        {
            // Cut to its range, which ends inside block 0.
            BlockCachedReader reader;
            // The arguments are the start and size of the range, so this one covers 100 to 149.
            // End returns the absolute position 150, and because kept is empty it moves the lock
            // on block 0 there instead of unlocking.
            reader.InitRead(cacher, 100, 50, &kept);
            reader.Read(out.data(), 50);
            EXPECT_EQ(150u, reader.End(&kept));
        }
        EXPECT_EQ(std::vector<int>({0}), cacher.locks);
        EXPECT_TRUE(cacher.unlocks.empty());
        EXPECT_EQ(0, kept.block);
        {
            // Takes the lock over with the whole block, not the last range's cut.
            BlockCachedReader reader;
            reader.InitRead(cacher, 200, 6000, &kept);
            // InitRead empties the holder as it takes the lock, so the lock has one owner at a
            // time and cannot be released twice.
            EXPECT_EQ(-1, kept.block);
            reader.Read(out.data(), 6000);
            EXPECT_EQ(std::vector<UInt8>(data.begin() + 200, data.begin() + 6200), out);
            // And its own range's end still holds.
            UInt32 past = 0xFFFFFFFF;
            // The range ends at 200 + 6000 = 6200, so a 4-byte read would reach 6204. Block 0
            // holds real file bytes up to 7168 there, so only the range limit stops the read. The
            // value comes back as 0 instead of keeping its old bits.
            reader.ReadValue(past);
            EXPECT_EQ(0u, past);
            ASSERT_EQ(1u, reports.Count());
            EXPECT_EQ(OutOfBoundsMessage(cacher.GetPathName(), 6204, ">", 6200), reports.Messages()[0]);
            // Running out of bounds does not lose the lock: End still hands block 0 back, which
            // the empty unlock list below shows.
            reader.End(&kept);
        }
        EXPECT_EQ(std::vector<int>({0}), cacher.locks);
        EXPECT_TRUE(cacher.unlocks.empty());
        {
            BlockCachedReader reader;
            // 7200 lies in block 1 (7168 to 14335), so the lock on block 0 is of no use here. It
            // is given back during InitRead, before any value is read.
            reader.InitRead(cacher, 7200, 8, &kept);
            EXPECT_EQ(std::vector<int>({0}), cacher.unlocks);
            UInt64 value = 0;
            reader.ReadValue(value);
            UInt64 expected;
            std::memcpy(&expected, &data[7200], 8);
            EXPECT_EQ(expected, value);
            // Another read holds its lock: this one is released, not kept.
            KeptBlockLock other;
            // This takes a second, independent lock on block 0, with the holder's fields set by
            // the test instead of by End. The cacher fills in start and end.
            other.cacher = &cacher;
            other.block = 0;
            cacher.LockCacheBlock(0, &other.start, &other.end);
            // A holder has room for one lock. As other already holds block 0, the cursor's block 1
            // is unlocked, which adds the 1 to the unlock list.
            EXPECT_EQ(7208u, reader.End(&other));
            EXPECT_EQ(std::vector<int>({0, 1}), cacher.unlocks);
            // A lock filled in by hand carries no block size or length: the read that takes it
            // over asks the cacher, and End hands the lock back with them.
            BlockCachedReader next;
            // The range 7160 to 7175 straddles the block end at 7168: the first value is the last
            // 8 bytes of block 0, the second the first 8 bytes of block 1. The move between them
            // unlocks block 0, so End passes on block 1, not the block that was taken over.
            next.InitRead(cacher, 7160, 16, &other);
            EXPECT_EQ(-1, other.block);
            UInt64 first = 0, second = 0, expectedFirst, expectedSecond;
            next.ReadValue(first);
            next.ReadValue(second);
            std::memcpy(&expectedFirst, &data[7160], 8);
            std::memcpy(&expectedSecond, &data[7168], 8);
            EXPECT_EQ(expectedFirst, first);
            EXPECT_EQ(expectedSecond, second);
            EXPECT_EQ(7176u, next.End(&other));
            EXPECT_EQ(std::vector<int>({0, 1, 0}), cacher.unlocks);
            EXPECT_EQ(1, other.block);
            EXPECT_EQ(7168u, other.cacheSize);
            EXPECT_EQ(data.size(), other.fileLength);
            other.Release();
        }
        EXPECT_EQ(std::vector<int>({0, 1, 0, 1}), cacher.locks);
        EXPECT_EQ(std::vector<int>({0, 1, 0, 1}), cacher.unlocks);
        // The third read emptied kept when it took over its lock and later ended into other, so
        // kept holds nothing. Release on an empty holder must be a no-op, and the unlock count
        // therefore stays at 4.
        EXPECT_EQ(-1, kept.block);
        kept.Release();
        EXPECT_EQ(4u, cacher.unlocks.size());
        EXPECT_EQ(1u, reports.Count());
    }

    TEST_F(FileCacherTests, ValueAcrossABlockBoundary)
    {
        const std::vector<UInt8> data = Pattern(10000);
        const std::string path = WriteFile("values.bin", data);
        FileCacherRead cacher(path, 7168, 2);
        BlockCachedReader reader;
        reader.InitRead(cacher, 0, data.size());
        // The value takes bytes 7166 and 7167 from the end of block 0 and 7168 and 7169 from block
        // 1, so it has to be put together from two blocks.
        reader.SetPosition(7166);
        UInt32 value = 0;
        reader.ReadValue(value);
        UInt32 expected;
        std::memcpy(&expected, &data[7166], 4);
        EXPECT_EQ(expected, value);
        EXPECT_EQ(7170u, reader.GetPosition());
    }

    // The order 0, 1, 0, 2 tells least recently used apart from first loaded. Block 0 was loaded
    // first but touched again after block 1, so bringing in block 2 has to drop block 1; eviction
    // by load order would drop block 0. Each block is unlocked at once, since a locked block may
    // not be evicted.
    TEST_F(FileCacherTests, LeastRecentlyUsedUnlockedBlockIsEvicted)
    {
        const std::string path = WriteFile("blocks.bin", Pattern(4 * 7168));
        FileCacherRead cacher(path, 7168, 2);
        UInt8* start;
        UInt8* end;
        for (int block : {0, 1, 0, 2})
        {
            cacher.LockCacheBlock(block, &start, &end);
            cacher.UnlockCacheBlock(block);
        }
        // Block 1 was used least recently.
        EXPECT_TRUE(cacher.IsBlockCached(0));
        EXPECT_FALSE(cacher.IsBlockCached(1));
        EXPECT_TRUE(cacher.IsBlockCached(2));

        // With every block locked the cache grows, and shrinks again on unlock.
        cacher.LockCacheBlock(0, &start, &end);
        cacher.LockCacheBlock(2, &start, &end);
        cacher.LockCacheBlock(3, &start, &end);
        EXPECT_EQ(3, cacher.GetCachedBlockCount());
        cacher.UnlockCacheBlock(0);
        EXPECT_EQ(2, cacher.GetCachedBlockCount());
        EXPECT_FALSE(cacher.IsBlockCached(0));
        cacher.UnlockCacheBlock(2);
        cacher.UnlockCacheBlock(3);
        EXPECT_EQ(2, cacher.GetCachedBlockCount());
    }

    TEST_F(FileCacherTests, LastBlockEndsAtTheFileEnd)
    {
        const std::vector<UInt8> data = Pattern(7168 + 100);
        FileCacherRead cacher(WriteFile("tail.bin", data), 7168, 2);
        UInt8* start;
        UInt8* end;
        // The file has 7268 bytes, so block 1 has only 100 of them, and end marks the last valid
        // byte's successor, not the block's full size.
        cacher.LockCacheBlock(1, &start, &end);
        EXPECT_EQ(100, end - start);
        EXPECT_EQ(0, std::memcmp(start, &data[7168], 100));
        cacher.UnlockCacheBlock(1);
        // Block 5 would start at 35840, far past the end. It is handed out empty, with start equal
        // to end, and is still paired with an unlock like any other block.
        cacher.LockCacheBlock(5, &start, &end);
        EXPECT_EQ(start, end);
        cacher.UnlockCacheBlock(5);
    }

    // Every block a cacher hands out holds exactly the file's bytes of that block.
    void ExpectBlock(FileCacherRead& cacher, const std::vector<UInt8>& data, int block)
    {
        SCOPED_TRACE(testing::Message() << cacher.GetPathName() << " block " << block);
        const size_t size = cacher.GetCacheSize();
        // The base is cut to the data size so that the subtraction on the next line cannot wrap
        // around. For 777 bytes in blocks of 64, block 12 starts at 768 and has 9 bytes, while
        // block 13 would start at 832 and gets base 777 and 0 bytes.
        const size_t base = std::min(data.size(), size_t(block) * size);
        const size_t bytes = std::min(size, data.size() - base);
        UInt8* start;
        UInt8* end;
        cacher.LockCacheBlock(block, &start, &end);
        // ASSERT leaves the helper here on a mismatch, so the comparison below does not run over
        // more bytes than the block holds.
        ASSERT_EQ(bytes, size_t(end - start));
        EXPECT_EQ(0, std::memcmp(start, data.data() + base, bytes));
        cacher.UnlockCacheBlock(block);
    }

    // The shift is added modulo 256, so files made with shifts 0, 1 and 2 differ from each other
    // at every common offset. A block served from the wrong file then fails even when its position
    // is right.
    std::vector<UInt8> Shifted(size_t size, UInt8 shift)
    {
        std::vector<UInt8> bytes = Pattern(size);
        for (UInt8& byte : bytes)
            byte = UInt8(byte + shift);
        return bytes;
    }

    // Files read forward one after another, in turn (more of them than a thread keeps runs
    // for), and in a cacher made where the last one was: each block is its own file's.
    TEST_F(FileCacherTests, ForwardWalksGiveEachFileItsOwnBytes)
    {
        // With blocks of 64, the files end in three ways: 1000 bytes leave 40 in block 15, 777
        // leave 9 in block 12, and 1280 are exactly 20 full blocks. Walking to block 21 goes past
        // the end of all three.
        const size_t kBlock = 64;
        const std::vector<UInt8> files[] = {Shifted(1000, 0), Shifted(777, 1), Shifted(64 * 20, 2)};
        std::vector<std::string> paths;
        for (size_t i = 0; i < 3; ++i)
            paths.push_back(WriteFile("walk" + std::to_string(i) + ".bin", files[i]));

        for (size_t i = 0; i < 3; ++i)
        {
            // The cacher is local to the loop body, so it is destroyed before the next file's
            // cacher is made, possibly at the same address. Anything remembered under that address
            // must not leak into the next file.
            FileCacherRead cacher(paths[i], kBlock, 2);
            for (int block = 0; block <= 21; ++block)
                ExpectBlock(cacher, files[i], block);
        }

        FileCacherRead first(paths[0], kBlock, 2);
        FileCacherRead second(paths[1], kBlock, 2);
        FileCacherRead third(paths[2], kBlock, 2);
        FileCacherRead* const cachers[] = {&first, &second, &third};
        // All three cachers are alive at once and take turns, so each file's forward walk is
        // interrupted by the two others after every block.
        for (int block = 0; block <= 21; ++block)
        {
            for (size_t i = 0; i < 3; ++i)
                ExpectBlock(*cachers[i], files[i], block);
            // Backwards and forwards again inside what was read.
            if (block == 12)
            {
                // Only two blocks stay cached, so blocks 3 and 4 have long been dropped from first
                // and must be fetched again. The walk then goes on at block 13, which must not be
                // thrown off by the step back.
                ExpectBlock(first, files[0], 3);
                ExpectBlock(first, files[0], 4);
            }
        }
    }

    TEST_F(FileCacherTests, MissingFileIsReportedAndReadsFail)
    {
        const std::string path = m_Folder.File("missing.bin");
        // The capture comes before the cacher because the constructor itself reports the failed
        // open. Construction still completes and leaves a usable cacher of length 0.
        ReportCapture reports;
        FileCacherRead cacher(path, 7168, 2);
        ASSERT_EQ(1u, reports.Count());
        EXPECT_EQ("Could not open file " + path + " for read", reports.Messages()[0]);
        EXPECT_EQ(0u, cacher.GetFileLength());
        EXPECT_EQ(path, cacher.GetPathName());

        BlockCachedReader reader;
        // The range claims 64 bytes, but the file has none. InitRead reports nothing; the first
        // read does, and it names 0, the data's length, as the limit instead of 64.
        reader.InitRead(cacher, 0, 64);
        UInt32 value = 0xFFFFFFFF;
        reader.ReadValue(value);
        EXPECT_EQ(0u, value);
        ASSERT_EQ(2u, reports.Count());
        EXPECT_EQ(OutOfBoundsMessage(path, 4, ">", 0), reports.Messages()[1]);
    }

    TEST_F(FileCacherTests, DirectReadPastTheEndIsAssertedAndZeroFilled)
    {
        const std::vector<UInt8> data = Pattern(100);
        FileCacherRead cacher(WriteFile("short.bin", data), 7168, 2);
        // The buffer starts as 0xEE so that zeros in the tail can only come from the call. From
        // position 90 of 100 bytes just 10 of the 20 asked for exist: those 10 are delivered and
        // the other 10 are cleared.
        std::vector<UInt8> out(20, 0xEE);
        ReportCapture reports;
        cacher.DirectRead(out.data(), 90, out.size());
        ASSERT_EQ(1u, reports.Count());
        EXPECT_EQ("m_FileSize - position < size", reports.Messages()[0]);
        EXPECT_EQ(std::vector<UInt8>(data.begin() + 90, data.end()), std::vector<UInt8>(out.begin(), out.begin() + 10));
        EXPECT_EQ(std::vector<UInt8>(10, 0), std::vector<UInt8>(out.begin() + 10, out.end()));

        EXPECT_EQ(nullptr, cacher.GetAddressOfMemory());
        ASSERT_EQ(2u, reports.Count());
        EXPECT_EQ("GetAddressOfMemory called on CacheReaderBase which does not support it", reports.Messages()[1]);
    }

    TEST_F(FileCacherTests, RelativePathsResolveAgainstTheBaseFolder)
    {
        WriteFile("relative.bin", Pattern(10));
        const std::string saved = GetBaseFolder();
        // Taking the last component off any path inside the folder gives the folder itself. The
        // base folder outlives this test, so the old value is saved before and put back right
        // after the cacher is made. The checks come after that, so they also show that the path
        // was resolved during construction.
        SetBaseFolder(DeleteLastPathNameComponent(m_Folder.File("x")));
        FileCacherRead cacher("relative.bin", 7168, 2);
        SetBaseFolder(saved);
        EXPECT_EQ(m_Folder.File("relative.bin"), cacher.GetPathName());
        EXPECT_EQ(10u, cacher.GetFileLength());
    }

    TEST(MemoryCacherReadBlocksTests, ReadsAcrossSeparatelyAllocatedBlocks)
    {
        const size_t blockSize = 102400;
        const std::vector<UInt8> data = Pattern(2 * blockSize + 1000);
        // Each block gets an allocation of its own, so running on past a block's end does not lead
        // to the next block's bytes as it would in one array. The cacher is given pointers into
        // this storage, which therefore has to stay alive and unchanged while it is used.
        std::vector<std::vector<UInt8>> storage = {
            std::vector<UInt8>(data.begin(), data.begin() + blockSize),
            std::vector<UInt8>(data.begin() + blockSize, data.begin() + 2 * blockSize),
            std::vector<UInt8>(data.begin() + 2 * blockSize, data.end())};
        UInt8* blocks[3] = {storage[0].data(), storage[1].data(), storage[2].data()};
        MemoryCacherReadBlocks cacher(blocks, data.size(), blockSize);
        EXPECT_EQ("none", cacher.GetPathName());
        EXPECT_EQ(blocks[0], cacher.GetAddressOfMemory());
        EXPECT_EQ(blockSize, cacher.GetCacheSize());

        BlockCachedReader reader;
        reader.InitRead(cacher, 0, data.size());
        // Three bytes of the value come from the first block and five from the second.
        reader.SetPosition(blockSize - 3);
        UInt64 value = 0;
        reader.ReadValue(value);
        UInt64 expected;
        std::memcpy(&expected, &data[blockSize - 3], 8);
        EXPECT_EQ(expected, value);

        reader.SetPosition(500);
        // The run covers 205200 bytes from 500 to 205699: the rest of block 0, all of block 1 and
        // 900 bytes of block 2. It also starts before the cursor's last position, so the cursor
        // has to go back a block first.
        std::vector<UInt8> run(data.size() - 600);
        reader.Read(run.data(), run.size());
        EXPECT_EQ(std::vector<UInt8>(data.begin() + 500, data.end() - 100), run);

        std::vector<UInt8> direct(blockSize + 20);
        // This call goes past the cursor and has to split the copy by itself: 10 bytes from block
        // 0, the whole of block 1 and 10 bytes from block 2.
        cacher.DirectRead(direct.data(), blockSize - 10, direct.size());
        EXPECT_EQ(std::vector<UInt8>(data.begin() + blockSize - 10, data.begin() + 2 * blockSize + 10), direct);
    }

    TEST(MemoryCacheReaderTests, FourByteValueWhoseFirstTwoBytesEndABlock)
    {
        const std::vector<UInt8> data = Pattern(600);
        MemoryCacheReader cacher(data.data(), data.size());
        BlockCachedReader reader;
        reader.InitRead(cacher, 0, data.size());
        reader.SetPosition(254);
        UInt32 value = 0;
        reader.ReadValue(value);
        UInt32 expected;
        std::memcpy(&expected, &data[254], 4);
        EXPECT_EQ(expected, value);
        EXPECT_EQ(258u, reader.GetPosition());
        // The cursor stands 2 bytes into block 1, which is the only block locked.
        EXPECT_EQ(1, cacher.GetLockCount());
        UInt16 next = 0;
        reader.ReadValue(next);
        // The low byte comes first, so the expected value assumes a little-endian machine.
        EXPECT_EQ(data[258] | (data[259] << 8), next);
        reader.End();
        EXPECT_EQ(0, cacher.GetLockCount());
    }

    // Alignment rounds up and leaves an aligned position alone: 3 becomes 4, and 4 stays 4. The
    // skip to 604 then passes over all of block 1 and lands in block 2 (512 to 767), where the
    // next read must find its byte.
    TEST(MemoryCacheReaderTests, SkipAndAlignMoveTheCursor)
    {
        const std::vector<UInt8> data = Pattern(1024);
        MemoryCacheReader cacher(data.data(), data.size());
        BlockCachedReader reader;
        reader.InitRead(cacher, 0, data.size());
        reader.Skip(3);
        reader.Align4();
        EXPECT_EQ(4u, reader.GetPosition());
        reader.Align4();
        EXPECT_EQ(4u, reader.GetPosition());
        reader.Skip(600);
        EXPECT_EQ(604u, reader.GetPosition());
        UInt8 byte = 0;
        reader.ReadValue(byte);
        EXPECT_EQ(data[604], byte);
        EXPECT_EQ(data.data(), cacher.GetAddressOfMemory());
    }

    // One step of a scripted read: a value of 1, 2, 4 or 8 bytes, a run, a skip, an alignment
    // or a move.
    struct ReadStep
    {
        enum Kind { kValue, kRun, kSkip, kAlign, kMove } kind;
        // What this means depends on the kind: the width of a value, the length of a run, the
        // distance of a skip, or the absolute position of a move. An alignment ignores it.
        size_t amount;
    };

    struct ReadScript
    {
        const char* name;
        size_t rangeStart;
        // This is a size, not an end: start 1200 with size 800 reaches to 2000. The positions in
        // the steps, by contrast, count from the start of the data, not of the range.
        size_t rangeSize;
        std::vector<ReadStep> steps;
    };

    // What a script saw: each step's bytes and position afterwards, then the reports.
    std::vector<std::string> RunScript(CacheReaderBase& cacher, const ReadScript& script, KeptBlockLock* kept)
    {
        // The result is plain text so that two runs over different cachers can be compared in one
        // go. The kept lock may be null, in which case End simply releases the last block.
        std::vector<std::string> seen;
        ReportCapture reports;
        BlockCachedReader reader;
        reader.InitRead(cacher, script.rangeStart, script.rangeSize, kept);
        for (const ReadStep& step : script.steps)
        {
            std::vector<UInt8> bytes;
            switch (step.kind)
            {
            case ReadStep::kValue:
            {
                // The variables start with non-zero bits, so a read that fails to clear its target
                // shows up. The last branch tries ReadValueInBlock first and uses ReadValue when
                // that returns false. The two cachers may differ in which way they take, for
                // example where a value straddles two blocks, and the result has to be the same
                // for both.
                UInt64 value = 0x5A5A5A5A5A5A5A5Aull;
                if (step.amount == 1) { UInt8 v = 0xA5; reader.ReadValue(v); value = v; }
                else if (step.amount == 2) { UInt16 v = 0xA5A5; reader.ReadValue(v); value = v; }
                else if (step.amount == 4) { UInt32 v = 0xA5A5A5A5; reader.ReadValue(v); value = v; }
                else { UInt32 pair[2] = {1, 2}; if (!reader.ReadValueInBlock(pair)) reader.ReadValue(value); else std::memcpy(&value, pair, 8); }
                bytes.assign(reinterpret_cast<const UInt8*>(&value), reinterpret_cast<const UInt8*>(&value) + 8);
                break;
            }
            case ReadStep::kRun:
                bytes.assign(step.amount, 0xEE);
                reader.Read(bytes.data(), bytes.size());
                break;
            case ReadStep::kSkip: reader.Skip(step.amount); break;
            case ReadStep::kAlign: reader.Align4(); break;
            case ReadStep::kMove: reader.SetPosition(step.amount); break;
            }
            // The string is built from a byte range, so zero bytes are kept and count in the
            // comparison. Skips, alignments and moves leave it empty and record only the position.
            std::string line(bytes.begin(), bytes.end());
            seen.push_back(line + "@" + std::to_string(reader.GetPosition()) + (reader.IsOutOfBounds() ? " out" : ""));
        }
        seen.push_back("end " + std::to_string(reader.End(kept)));
        for (const std::string& message : reports.Messages())
            seen.push_back(message);
        return seen;
    }

    // The memory stream's data is one piece: its reader runs on over the blocks without
    // changing them. Every read must still see exactly what the same bytes in separate blocks
    // of the same size give, inside the range and past it, after block changes included.
    TEST(MemoryCacheReaderTests, ReadsAsTheSameBytesInSeparateBlocksDo)
    {
        // 1500 bytes make five blocks of 256 and a last one of 220, so the data also ends in the
        // middle of a block.
        const size_t size = 1500;
        const std::vector<UInt8> data = Pattern(size);
        std::vector<std::vector<UInt8>> storage;
        std::vector<UInt8*> blocks;
        for (size_t at = 0; at < size; at += MemoryCacheReader::kBlockSize)
            storage.emplace_back(data.begin() + at, data.begin() + std::min(size, at + MemoryCacheReader::kBlockSize));
        for (std::vector<UInt8>& block : storage)
            blocks.push_back(block.data());
        typedef ReadStep S;
        // Amounts are chosen to land on or around multiples of 256. In the first script 2 + 8 +
        // 240 + 4 puts the cursor at 254, so the next 4-byte value covers 254 to 257; its last run
        // goes from 876 to 1516, past the 1500 bytes there are. In the third, 508 + 4 stops
        // exactly at 512 and later values end exactly at 600 before one goes beyond. The range
        // from 1200 to 2000 runs out of data before it runs out of range.
        const ReadScript scripts[] = {
            {"values over every block", 0, size, {{S::kValue, 2}, {S::kValue, 8}, {S::kRun, 240}, {S::kValue, 4}, {S::kValue, 4}, {S::kValue, 8}, {S::kRun, 600}, {S::kValue, 1}, {S::kAlign, 0}, {S::kValue, 8}, {S::kRun, 640}}},
            {"a run across three blocks", 3, 1400, {{S::kRun, 700}, {S::kValue, 8}, {S::kAlign, 0}}},
            {"range ending inside a later block, read past it", 0, 600, {{S::kRun, 508}, {S::kValue, 4}, {S::kValue, 4}, {S::kRun, 80}, {S::kValue, 4}, {S::kValue, 8}, {S::kValue, 4}}},
            {"value cut by the range end in a later block", 0, 600, {{S::kRun, 510}, {S::kValue, 4}, {S::kRun, 82}, {S::kValue, 8}}},
            {"value across a block end beyond the range end", 0, 509, {{S::kRun, 506}, {S::kValue, 8}}},
            {"moves back and forth", 10, 1200, {{S::kMove, 700}, {S::kValue, 8}, {S::kMove, 20}, {S::kValue, 4}, {S::kMove, 1022}, {S::kValue, 4}, {S::kSkip, 130}, {S::kValue, 8}, {S::kMove, 1300}, {S::kValue, 4}}},
            {"a skip out of the range", 0, 900, {{S::kSkip, 890}, {S::kValue, 8}, {S::kValue, 4}}},
            {"a range past the data", 1200, 800, {{S::kRun, 250}, {S::kValue, 8}, {S::kValue, 8}, {S::kRun, 100}}},
            {"a move before the range", 300, 400, {{S::kValue, 4}, {S::kMove, 100}, {S::kValue, 4}}},
        };
        for (const ReadScript& script : scripts)
        {
            SCOPED_TRACE(script.name);
            MemoryCacheReader memory(data.data(), size);
            MemoryCacherReadBlocks separate(blocks.data(), size, MemoryCacheReader::kBlockSize);
            std::vector<std::string> expected = RunScript(separate, script, nullptr);
            for (std::string& line : expected)
            {
                // Out-of-bounds messages quote the cacher's path name, the one thing in which the
                // two runs may differ. The 6 characters replaced are the name and its two quotes.
                const size_t at = line.find("'none'");
                if (at != std::string::npos)
                    line.replace(at, 6, "'MemoryStream'");
            }
            EXPECT_EQ(expected, RunScript(memory, script, nullptr));
            EXPECT_EQ(0, memory.GetLockCount());

            // A lock kept from one read to the next runs on for the next range as well.
            KeptBlockLock kept;
            // The first run with kept starts from an empty holder and leaves its last lock there.
            // The second begins with that lock, often on a block other than the one its range
            // starts in, and must still see the same. Only Release brings the lock count back to
            // 0.
            EXPECT_EQ(expected, RunScript(memory, script, &kept));
            const ReadScript again = {script.name, script.rangeStart, script.rangeSize, script.steps};
            EXPECT_EQ(expected, RunScript(memory, again, &kept));
            kept.Release();
            EXPECT_EQ(0, memory.GetLockCount());
        }
    }

    TEST(MemoryCacheWriterTests, FillingABlockMovesOnAndCompletionShrinksToTheFinalSize)
    {
        dynamic_array<UInt8> bytes;
        MemoryCacheWriter cacher(bytes);
        BlockCachedWriter writer;
        writer.InitWrite(cacher);
        const std::vector<UInt8> data = Pattern(256);
        writer.Write(data.data(), data.size());
        EXPECT_EQ(256u, writer.GetPosition());
        // 256 bytes fill block 0 exactly, and the writer moves on at once instead of waiting for
        // the next byte. The array therefore already has a second block, and GetFileLength counts
        // whole blocks, not bytes written, until completion cuts both size and capacity to 256.
        EXPECT_EQ(512u, bytes.size());
        EXPECT_EQ(1, cacher.GetLockCount());
        EXPECT_EQ(512u, cacher.GetFileLength());

        EXPECT_TRUE(writer.CompleteWriting());
        EXPECT_EQ(0, cacher.GetLockCount());
        EXPECT_EQ(256u, bytes.size());
        EXPECT_EQ(256u, bytes.capacity());
        EXPECT_EQ(data, ToVector(bytes));
    }

    TEST(MemoryCacheWriterTests, CompletionKeepsTheBytesOfAGrownArrayAndFreesAnEmptyOne)
    {
        dynamic_array<UInt8> bytes;
        const std::vector<UInt8> data = Pattern(3000);
        {
            // 3000 bytes need 12 blocks, 3072 bytes, so completion has 72 to cut off. The scope
            // ends this cacher and writer before the same array is cleared and given to another
            // pair.
            MemoryCacheWriter cacher(bytes);
            BlockCachedWriter writer;
            writer.InitWrite(cacher);
            writer.Write(data.data(), data.size());
            EXPECT_TRUE(writer.CompleteWriting());
        }
        EXPECT_EQ(3000u, bytes.capacity());
        EXPECT_EQ(data, ToVector(bytes));

        bytes.clear();
        MemoryCacheWriter cacher(bytes);
        BlockCachedWriter writer;
        writer.InitWrite(cacher);
        // Nothing was written, so the final size is 0, and completion must give back the block's
        // memory too: capacity 0 and a null pointer, not just an empty array.
        EXPECT_TRUE(writer.CompleteWriting());
        EXPECT_EQ(0u, bytes.size());
        EXPECT_EQ(0u, bytes.capacity());
        EXPECT_EQ(nullptr, bytes.data());
    }

    TEST(MemoryCacheWriterTests, ValuesAcrossBlocksAndAlignment)
    {
        dynamic_array<UInt8> bytes;
        MemoryCacheWriter cacher(bytes);
        BlockCachedWriter writer;
        writer.InitWrite(cacher);

        std::vector<UInt8> expected;
        // A second copy of the stream is built by plain appending, with no notion of blocks, and
        // serves as the expected result.
        auto append = [&expected](const void* p, size_t n) {
            const UInt8* b = static_cast<const UInt8*>(p);
            expected.insert(expected.end(), b, b + n);
        };
        writer.Align4(); // already aligned: nothing
        EXPECT_EQ(0u, writer.GetPosition());
        // These two bytes put all the following 4-byte values off alignment by 2, so they do not
        // fit evenly into blocks: the one with i = 63 starts at 254 and covers 254 to 257.
        const UInt16 head = 0xBEEF;
        writer.WriteValue(head);
        append(&head, 2);
        for (UInt32 i = 0; i < 200; ++i)
        {
            // The multiplication is unsigned, so wrapping is well defined, and as the factor is
            // odd no two values of i give the same result. A value written to the wrong place is
            // therefore noticed.
            const UInt32 v = i * 2654435761u;
            writer.WriteValue(v);
            append(&v, 4);
        }
        const UInt8 odd = 7;
        writer.WriteValue(odd);
        append(&odd, 1);
        writer.Align4();
        // 2 + 200 * 4 + 1 is 803, which rounds up to 804. The gap must be filled with a zero byte,
        // not just skipped.
        expected.resize((expected.size() + 3) & ~size_t(3), 0);
        EXPECT_EQ(expected.size(), writer.GetPosition());
        const std::vector<UInt8> run = Pattern(700);
        writer.Write(run.data(), run.size());
        append(run.data(), run.size());

        EXPECT_TRUE(writer.CompleteWriting());
        EXPECT_EQ(expected, ToVector(bytes));

        ReportCapture reports;
        EXPECT_EQ(nullptr, cacher.GetAddressOfMemory());
        ASSERT_EQ(1u, reports.Count());
        EXPECT_EQ("GetAddressOfMemory called on CacheWriterBase which does not support it", reports.Messages()[0]);
    }

    // A value type of any width with no padding, so sizeof equals Size and all its bytes can be
    // compared. It covers widths that the integer types do not have, up to a whole block.
    template<size_t Size>
    struct Bytes
    {
        UInt8 b[Size];
    };

    // Values of every width from each offset around a block end, through the value path,
    // after a run and after seeking back: the stream holds exactly the bytes in order, and
    // its array has grown block by block, the block after the cursor's never yet locked.
    // Into an empty array every block change grows it; into one with capacity to spare none
    // does, and the array stays where it is.
    TEST(MemoryCacheWriterTests, ValuesReachingABlockEndKeepTheBytesAndTheGrowth)
    {
        const std::vector<UInt8> source = Pattern(300);
        for (size_t reserved : {size_t(0), size_t(4096)})
        {
            // Shifting the lead by one byte at a time moves a different value onto the block end
            // at 256. With 240, the 12-byte value covers 255 to 266; with 249, the 4-byte value
            // ends exactly at 256; with 252, it covers 255 to 258; with 256, the opening run
            // itself fills the block.
            for (size_t lead = 240; lead <= 256; ++lead)
            {
                SCOPED_TRACE(testing::Message() << "reserved " << reserved << ", lead " << lead);
                dynamic_array<UInt8> bytes;
                // At most 256 + 299 + 4 = 559 bytes are written, which takes three blocks or 768
                // bytes, so a reserve of 4096 is enough for the array not to move. The address is
                // taken after the reserve for that reason.
                bytes.reserve(reserved);
                const UInt8* const storage = bytes.data();
                MemoryCacheWriter cacher(bytes);
                BlockCachedWriter writer;
                writer.InitWrite(cacher);
                std::vector<UInt8> expected;
                // The size rule includes the eager move to the next block: position 255 means 256
                // bytes, but position 256 already means 512. Exactly one lock shows that the block
                // left behind was released.
                auto check = [&]() {
                    EXPECT_EQ(expected.size(), writer.GetPosition());
                    EXPECT_EQ((expected.size() / MemoryCacheWriter::kBlockSize + 1) * MemoryCacheWriter::kBlockSize, bytes.size());
                    EXPECT_EQ(1, cacher.GetLockCount());
                };
                auto put = [&](auto value) {
                    writer.WriteValue(value);
                    const UInt8* p = reinterpret_cast<const UInt8*>(&value);
                    expected.insert(expected.end(), p, p + sizeof(value));
                    check();
                };
                writer.Write(source.data(), lead);
                expected.assign(source.begin(), source.begin() + lead);
                check();
                put(UInt8(0x11));
                put(UInt16(0x2233));
                put(UInt32(0x44556677));
                put(UInt64(0x8899AABBCCDDEEFFull));
                Bytes<12> twelve;
                std::memcpy(twelve.b, source.data() + 7, 12);
                put(twelve);
                Bytes<16> sixteen;
                std::memcpy(sixteen.b, source.data() + 31, 16);
                put(sixteen);
                Bytes<256> whole;
                std::memcpy(whole.b, source.data() + 40, 256);
                // By now the cursor stands between 283 and 299, so a value of 256 bytes is bound
                // to run over the block end at 512.
                put(whole);
                // Back into the first block and over its end again: the bytes there are replaced.
                writer.UpdateWriteBlock(lead - 3);
                const UInt64 patch = 0x0102030405060708ull;
                writer.WriteValue(patch);
                std::memcpy(expected.data() + lead - 3, &patch, 8);
                // The cursor goes back to the end before the next put, which appends to the
                // expected bytes and checks the position against their length.
                writer.UpdateWriteBlock(expected.size());
                put(UInt32(0xCAFEF00D));
                // Compared before CompleteWriting, which cuts the capacity and may move the bytes.
                // With nothing reserved the array has to grow, so its address proves nothing.
                if (reserved != 0)
                    EXPECT_EQ(storage, bytes.data());

                EXPECT_TRUE(writer.CompleteWriting());
                EXPECT_EQ(0, cacher.GetLockCount());
                EXPECT_EQ(expected, ToVector(bytes));
            }
        }
    }

    TEST(MemoryCacheWriterTests, StorageNotOwnedIsNotShrunk)
    {
        std::vector<UInt8> external(512, 0);
        // The array is laid over memory it does not own. Completion may set its size to 4, but the
        // capacity stays 512 and the pointer stays the same, because that memory is not the
        // array's to reallocate or free.
        dynamic_array<UInt8> bytes(external.data(), external.size(), kMemDefault);
        MemoryCacheWriter cacher(bytes);
        BlockCachedWriter writer;
        writer.InitWrite(cacher);
        const UInt32 value = 0x01020304;
        writer.WriteValue(value);
        EXPECT_TRUE(writer.CompleteWriting());
        EXPECT_FALSE(bytes.owns_data());
        EXPECT_EQ(external.data(), bytes.data());
        EXPECT_EQ(4u, bytes.size());
        EXPECT_EQ(512u, bytes.capacity());
        // The write went straight into the outside buffer. Its first byte is the low byte of the
        // value, which again assumes a little-endian machine.
        EXPECT_EQ(4, external[0]);
    }
    // A destination other than the memory stream: every block change goes through its own
    // lock and unlock, in order.
    class RecordingCacheWriter : public CacheWriterBase
    {
    public:
        // Small blocks make a handful of fields enough to cross several of them, at other offsets
        // than in the memory stream.
        static constexpr size_t kBlock = 16;

        bool CompleteWriting(size_t size) override
        {
            // The size has to be stored, because storage grows in whole blocks: 36 bytes written
            // leave 48 in it.
            completedSize = size;
            return true;
        }
        // Storage is grown before the pointers are taken, since resize may move it. That also
        // makes pointers from an earlier lock invalid, so this cacher relies on the writer letting
        // go of one block before it locks the next.
        void LockCacheBlock(int block, UInt8** start, UInt8** end) override
        {
            calls.push_back("lock " + std::to_string(block));
            if (storage.size() < (size_t(block) + 1) * kBlock)
                storage.resize((size_t(block) + 1) * kBlock, 0);
            *start = storage.data() + size_t(block) * kBlock;
            *end = *start + kBlock;
        }
        void UnlockCacheBlock(int block) override { calls.push_back("unlock " + std::to_string(block)); }
        size_t GetCacheSize() const override { return kBlock; }
        std::string GetPathName() const override { return "recording"; }
        size_t GetFileLength() const override { return storage.size(); }

        std::vector<UInt8> storage;
        std::vector<std::string> calls;
        size_t completedSize = 0;
    };

    // Fields of every kind the binary writer stores, with a name whose length moves the
    // following fields to every offset of a block.
    struct FieldKinds
    {
        UInt8 byte = 0;
        bool flag = false;
        SInt16 half = 0;
        float single = 0;
        SInt32 word = 0;
        UInt64 long64 = 0;
        std::string name;
        std::vector<SInt32> numbers;
        std::vector<UInt8> raw;

        // The order of the calls is the order in the stream. Nothing aligns between name and
        // single, so single starts wherever the name left off, while the two Align calls bring
        // half and word back to an aligned offset.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(byte, "byte");
            transfer.Transfer(flag, "flag");
            transfer.Align();
            transfer.Transfer(half, "half");
            transfer.Transfer(name, "name");
            transfer.Transfer(single, "single");
            transfer.Transfer(raw, "raw");
            transfer.Align();
            transfer.Transfer(word, "word");
            transfer.Transfer(numbers, "numbers");
            transfer.Transfer(long64, "long64");
        }
    };

    // The memory stream gets the bytes another destination gets for the same fields.
    TEST(BlockCachedWriterTests, TheMemoryStreamHoldsWhatAnotherDestinationGets)
    {
        std::vector<FieldKinds> objects(300);
        // The lengths repeat after 7, 5 and 11 objects, which share no factor, so a combination
        // would return only after 385 and all 300 are different. Object 0 has an empty name and
        // empty arrays. long64 wraps around for the last objects, which is well defined for an
        // unsigned type.
        for (size_t i = 0; i < objects.size(); ++i)
        {
            FieldKinds& o = objects[i];
            o.byte = UInt8(i);
            o.flag = i % 2 != 0;
            o.half = SInt16(-int(i));
            o.single = float(i) * 0.25f;
            o.word = SInt32(i) * 77;
            o.long64 = 0x0102030405060708ull * (i + 1);
            o.name.assign(i % 7, char('a' + i % 26));
            o.numbers.assign(i % 5, SInt32(i));
            o.raw.assign(i % 11, UInt8(0xA0 + i % 16));
        }
        dynamic_array<UInt8> bytes;
        MemoryCacheWriter memory(bytes);
        BinaryWriteTransfer toMemory;
        toMemory.GetCachedWriter().InitWrite(memory);
        RecordingCacheWriter other;
        BinaryWriteTransfer toOther;
        toOther.GetCachedWriter().InitWrite(other);
        // Both transfers get the same objects in the same order, but their block ends fall in
        // different places, so a mistake at a block end on either side makes the streams differ.
        for (FieldKinds& o : objects)
        {
            o.Transfer(toMemory);
            o.Transfer(toOther);
        }
        EXPECT_TRUE(toMemory.GetCachedWriter().CompleteWriting());
        EXPECT_TRUE(toOther.GetCachedWriter().CompleteWriting());
        ASSERT_EQ(other.completedSize, bytes.size());
        // Only the first completedSize bytes count; the rest of the last 16-byte block in storage
        // is filler.
        EXPECT_EQ(std::vector<UInt8>(other.storage.begin(), other.storage.begin() + long(other.completedSize)), ToVector(bytes));
        EXPECT_EQ(0, memory.GetLockCount());
    }

    TEST(BlockCachedWriterTests, AnotherDestinationSeesEveryBlockChange)
    {
        RecordingCacheWriter cacher;
        BlockCachedWriter writer;
        writer.InitWrite(cacher);
        std::vector<UInt8> expected;
        // Three words, then an 8-byte value cut at 16; a 12-byte run that ends exactly at
        // block 1's end moves on to block 2, where the last word ends at 36.
        const UInt32 a[3] = {0x11111111u, 0x22222222u, 0x33333333u};
        for (UInt32 v : a)
            writer.WriteValue(v);
        // The value covers 12 to 19, four bytes in block 0 and four in block 1. The run then takes
        // 20 to 31, so the cursor is at 32 when the last word is written.
        const UInt64 b = 0x0807060504030201ull;
        writer.WriteValue(b);
        const std::vector<UInt8> run = Pattern(12);
        writer.Write(run.data(), run.size());
        const UInt32 c = 0xCAFEF00Du;
        writer.WriteValue(c);
        auto append = [&expected](const void* p, size_t n) { expected.insert(expected.end(), static_cast<const UInt8*>(p), static_cast<const UInt8*>(p) + n); };
        append(a, sizeof(a));
        append(&b, 8);
        append(run.data(), run.size());
        append(&c, 4);
        EXPECT_EQ(36u, writer.GetPosition());
        EXPECT_TRUE(writer.CompleteWriting());

        EXPECT_EQ(36u, cacher.completedSize);
        EXPECT_EQ(expected, std::vector<UInt8>(cacher.storage.begin(), cacher.storage.begin() + 36));
        // Each block is unlocked before the next one is locked, and no block is asked for twice.
        // The closing unlock comes from CompleteWriting, so the list can be compared only after
        // it.
        const std::vector<std::string> calls = {"lock 0", "unlock 0", "lock 1", "unlock 1", "lock 2", "unlock 2"};
        EXPECT_EQ(calls, cacher.calls);
    }
}

// Reads outside the data or the range: reported, zero-filled, and never a byte outside the
// locked block. Also built with AddressSanitizer (SerializeAsanTests), where every buffer
// below is allocated to its exact size so that any stray access is caught.
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Serialize/FileCacher.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

namespace
{
    // A buffer of exactly size bytes on the heap, holding Pattern(size).
    std::unique_ptr<UInt8[]> ExactBuffer(size_t size)
    {
        // The allocation has exactly the asked size, unlike a growing container's storage, which
        // may have spare room behind it where a stray read would go unnoticed. The bytes start
        // uninitialised and the copy below sets all of them.
        std::unique_ptr<UInt8[]> buffer(new UInt8[size]);
        const std::vector<UInt8> pattern = Pattern(size);
        std::copy(pattern.begin(), pattern.end(), buffer.get());
        return buffer;
    }

    // True for an empty vector as well, so it proves something only for a buffer that has a size
    // and was filled with a nonzero byte first. The callers use 0xEE for that, which makes a byte
    // the read left alone show up as a failure.
    bool AllZero(const std::vector<UInt8>& bytes)
    {
        for (UInt8 b : bytes)
        {
            if (b != 0)
                return false;
        }
        return true;
    }

    TEST(BlockCacheBoundsTests, ReadEndingAtTheRangeEndPassesOneByteMoreIsReportedAndZeroFilled)
    {
        // The data goes on to 1000 while the range stops at 300, so crossing the range is the only
        // fault that can be reported here.
        const std::vector<UInt8> expected = Pattern(1000);
        std::unique_ptr<UInt8[]> data = ExactBuffer(1000);
        MemoryCacheReader cacher(data.get(), 1000);
        {
            ReportCapture reports;
            BlockCachedReader reader;
            reader.InitRead(cacher, 0, 300);
            reader.SetPosition(250);
            // 250 to 300 spans the block end at 256: 6 bytes come from the first block and 44 from
            // the second.
            std::vector<UInt8> out(50, 0xEE);
            reader.Read(out.data(), out.size());
            EXPECT_EQ(0u, reports.Count());
            EXPECT_EQ(std::vector<UInt8>(expected.begin() + 250, expected.begin() + 300), out);
            EXPECT_EQ(300u, reader.End());
            // Counted again because End() checks bounds too, and finishing exactly at the range
            // end must stay silent.
            EXPECT_EQ(0u, reports.Count());
        }
        {
            ReportCapture reports;
            BlockCachedReader reader;
            reader.InitRead(cacher, 0, 300);
            reader.SetPosition(250);
            // 250 + 51 = 301, one past the range end. The whole output is then zeroed, including
            // the 50 bytes that were inside the range.
            std::vector<UInt8> out(51, 0xEE);
            reader.Read(out.data(), out.size());
            // An ASSERT, since the next line indexes the first message and must not run on an
            // empty list.
            ASSERT_EQ(1u, reports.Count());
            EXPECT_EQ(OutOfBoundsMessage("MemoryStream", 301, ">", 300), reports.Messages()[0]);
            EXPECT_TRUE(AllZero(out));
            EXPECT_TRUE(reader.IsOutOfBounds());
        }
    }

    TEST(BlockCacheBoundsTests, ValueAcrossABlockEndReadsInsideTheRangeAndIsReportedPastIt)
    {
        std::unique_ptr<UInt8[]> data = ExactBuffer(512);
        MemoryCacheReader cacher(data.get(), 512);
        UInt32 expected;
        // Copied with memcpy because offset 254 is not a multiple of 4, so the bytes cannot be
        // read through a UInt32 pointer.
        std::memcpy(&expected, data.get() + 254, 4);
        {
            ReportCapture reports;
            BlockCachedReader reader;
            // 254 + 4 = 258, so the value ends exactly at the range end, with two bytes in the
            // first block and two in the second.
            reader.InitRead(cacher, 0, 258);
            reader.SetPosition(254);
            UInt32 value = 0;
            reader.ReadValue(value);
            EXPECT_EQ(expected, value);
            EXPECT_EQ(258u, reader.GetPosition());
            // Moving on to the second block has to give the first one back: a reader holds one
            // lock at a time, not one for each block it has visited.
            EXPECT_EQ(1, cacher.GetLockCount());
            EXPECT_EQ(258u, reader.End());
            EXPECT_EQ(0u, reports.Count());
        }
        {
            ReportCapture reports;
            BlockCachedReader reader;
            // One byte short of the value's end. The data still has 512 bytes, so only the range
            // is crossed and one report is expected.
            reader.InitRead(cacher, 0, 257);
            reader.SetPosition(254);
            UInt32 value = 0xEEEEEEEE;
            reader.ReadValue(value);
            EXPECT_EQ(0u, value);
            ASSERT_EQ(1u, reports.Count());
            EXPECT_EQ(OutOfBoundsMessage("MemoryStream", 258, ">", 257), reports.Messages()[0]);
            EXPECT_TRUE(reader.IsOutOfBounds());
            // The failed read leaves the count at one, so it neither leaks a lock nor drops one
            // twice.
            EXPECT_EQ(1, cacher.GetLockCount());
        }
        // The second reader went out of scope without a call to End(), so this also holds its
        // destructor to returning the lock.
        EXPECT_EQ(0, cacher.GetLockCount());
    }

    TEST(BlockCacheBoundsTests, FirstBlockIsCutAtTheRangeEnd)
    {
        std::unique_ptr<UInt8[]> data = ExactBuffer(1000);
        MemoryCacheReader cacher(data.get(), 1000);
        ReportCapture reports;
        BlockCachedReader reader;
        // The range ends inside the first block. Bytes 100 and 101 exist in memory, so a read
        // limited only by the block's end would take them; 98 + 4 = 102 must be measured against
        // 100.
        reader.InitRead(cacher, 0, 100);
        reader.SetPosition(98);
        UInt32 value = 0xFFFFFFFF;
        reader.ReadValue(value);
        EXPECT_EQ(0u, value);
        ASSERT_EQ(1u, reports.Count());
        EXPECT_EQ(OutOfBoundsMessage("MemoryStream", 102, ">", 100), reports.Messages()[0]);
    }

    // A byte array has no padding and no alignment demands, so sizeof is exactly Size even for 12,
    // and the value may sit at any offset.
    template<size_t Size>
    struct Value
    {
        UInt8 b[Size];
    };

    // A value of Size bytes that ends exactly at the range end is read from the block; one
    // that ends a byte past it is neither taken by the in-block read nor read: zeros and one
    // report.
    template<size_t Size>
    void CheckValueAtTheRangeEnd(CacheReaderBase& cacher, const UInt8* data, size_t rangeEnd)
    {
        // The helper runs for twelve pairs of size and range end, and a failure inside it would
        // not say which one without this.
        SCOPED_TRACE(testing::Message() << Size << " bytes ending at " << rangeEnd);
        // Needs rangeEnd to be at least Size and data to hold at least rangeEnd bytes. The cacher
        // has to be one that names itself MemoryStream, as the expected message below uses that
        // name.
        Value<Size> expected;
        std::memcpy(expected.b, data + rangeEnd - Size, Size);
        {
            ReportCapture reports;
            BlockCachedReader reader;
            reader.InitRead(cacher, 0, rangeEnd);
            reader.SetPosition(rangeEnd - Size);
            Value<Size> inBlock;
            EXPECT_TRUE(reader.ReadValueInBlock(inBlock));
            EXPECT_EQ(0, std::memcmp(expected.b, inBlock.b, Size));
            // Set back so that ReadValue is tried on the same bytes as ReadValueInBlock. For 16
            // bytes ending at 100, both start at 84.
            reader.SetPosition(rangeEnd - Size);
            Value<Size> value;
            reader.ReadValue(value);
            EXPECT_EQ(0, std::memcmp(expected.b, value.b, Size));
            EXPECT_EQ(rangeEnd, reader.End());
            EXPECT_EQ(0u, reports.Count());
        }
        {
            ReportCapture reports;
            BlockCachedReader reader;
            // The range shrinks by a byte while the position stays. For Size 1 the position then
            // lies exactly on the range end, which is allowed by itself: the one report expected
            // below is for the read.
            reader.InitRead(cacher, 0, rangeEnd - 1);
            reader.SetPosition(rangeEnd - Size);
            Value<Size> untouched;
            std::memset(untouched.b, 0xEE, Size);
            // A refusal must have no side effects: the destination keeps its 0xEE bytes and the
            // position stays, so the caller can fall back to ReadValue, which then zeroes the
            // value and reports.
            EXPECT_FALSE(reader.ReadValueInBlock(untouched));
            EXPECT_EQ(std::vector<UInt8>(Size, 0xEE), std::vector<UInt8>(untouched.b, untouched.b + Size));
            EXPECT_EQ(rangeEnd - Size, reader.GetPosition());
            reader.ReadValue(untouched);
            EXPECT_EQ(std::vector<UInt8>(Size, 0), std::vector<UInt8>(untouched.b, untouched.b + Size));
            ASSERT_EQ(1u, reports.Count());
            EXPECT_EQ(OutOfBoundsMessage("MemoryStream", rangeEnd, ">", rangeEnd - 1), reports.Messages()[0]);
        }
    }

    TEST(BlockCacheBoundsTests, ValueEndingAtTheRangeEndIsReadAndOneByteLongerIsNot)
    {
        std::unique_ptr<UInt8[]> data = ExactBuffer(1000);
        MemoryCacheReader cacher(data.get(), 1000);
        // Inside the first block and at its end.
        for (size_t rangeEnd : {size_t(100), size_t(256)})
        {
            CheckValueAtTheRangeEnd<1>(cacher, data.get(), rangeEnd);
            CheckValueAtTheRangeEnd<2>(cacher, data.get(), rangeEnd);
            CheckValueAtTheRangeEnd<4>(cacher, data.get(), rangeEnd);
            CheckValueAtTheRangeEnd<8>(cacher, data.get(), rangeEnd);
            CheckValueAtTheRangeEnd<12>(cacher, data.get(), rangeEnd);
            CheckValueAtTheRangeEnd<16>(cacher, data.get(), rangeEnd);
        }
    }

    TEST(BlockCacheBoundsTests, PositionBeforeTheRangeStartIsReportedWithLessThan)
    {
        std::unique_ptr<UInt8[]> data = ExactBuffer(1000);
        MemoryCacheReader cacher(data.get(), 1000);
        ReportCapture reports;
        BlockCachedReader reader;
        // The range is 512 to 612, with the start on a block boundary. Position 500 is inside the
        // data but before the range.
        reader.InitRead(cacher, 512, 100);
        reader.SetPosition(500);
        // The report comes from SetPosition itself, before anything is read.
        ASSERT_EQ(1u, reports.Count());
        EXPECT_EQ(OutOfBoundsMessage("MemoryStream", 500, "<", 512), reports.Messages()[0]);
        // 300 bytes are more than the range holds, yet no second report follows, because the
        // reader is already out of bounds.
        std::vector<UInt8> out(300, 0xEE);
        reader.Read(out.data(), out.size());
        EXPECT_TRUE(AllZero(out));
        EXPECT_EQ(1u, reports.Count());
    }

    TEST(BlockCacheBoundsTests, AfterOneFailureSlowReadsGiveZerosWithoutNewReports)
    {
        std::unique_ptr<UInt8[]> data = ExactBuffer(600);
        MemoryCacheReader cacher(data.get(), 600);
        ReportCapture reports;
        BlockCachedReader reader;
        // Data and range both end at 600, so the read to 590 + 20 = 610 crosses two limits and
        // each gives its own report.
        reader.InitRead(cacher, 0, 600);
        reader.SetPosition(590);
        std::vector<UInt8> tooLong(20, 0xEE);
        reader.Read(tooLong.data(), tooLong.size());
        EXPECT_EQ(2u, reports.Count()); // past the data and past the range
        EXPECT_TRUE(AllZero(tooLong));

        reader.SetPosition(254); // ignored once out of bounds
        UInt32 across = 0xFFFFFFFF;
        // Bytes 254 to 258 lie inside the data and would be readable by a fresh reader. Zeros here
        // show that the failure sticks.
        reader.ReadAcrossBlocks(&across, sizeof(across));
        EXPECT_EQ(0u, across);
        std::vector<UInt8> run(1000, 0xEE);
        reader.Read(run.data(), run.size());
        EXPECT_TRUE(AllZero(run));
        // Skip and End must stay silent too, so the count below is still the two reports of the
        // first failure.
        reader.Skip(5000);
        reader.End();
        EXPECT_EQ(2u, reports.Count());
    }

    TEST(BlockCacheBoundsTests, StartPastTheDataReadsOnlyZeros)
    {
        std::unique_ptr<UInt8[]> data = ExactBuffer(300);
        MemoryCacheReader cacher(data.get(), 300);
        ReportCapture reports;
        BlockCachedReader reader;
        // InitRead reports at once, since the start at 400 is already past the 300 bytes of data.
        // It is a single report because 400 does lie within the range of 400 to 416.
        reader.InitRead(cacher, 400, 16);
        ASSERT_EQ(1u, reports.Count());
        EXPECT_EQ(OutOfBoundsMessage("MemoryStream", 400, ">", 300), reports.Messages()[0]);
        EXPECT_TRUE(reader.IsOutOfBounds());

        UInt8 byte = 0xEE;
        reader.ReadValue(byte);
        EXPECT_EQ(0, byte);
        std::vector<UInt8> out(16, 0xEE);
        reader.Read(out.data(), out.size());
        EXPECT_TRUE(AllZero(out));
        // Aligning must work without a usable block as well. The reads around it ask for 1 + 16 +
        // 4 = 21 bytes, more than the range of 16, and still add no report.
        reader.Align4();
        UInt32 word = 0xFFFFFFFF;
        reader.ReadValue(word);
        EXPECT_EQ(0u, word);
        EXPECT_EQ(1u, reports.Count());
    }

    TEST(BlockCacheBoundsTests, ValueStraddlingTheEndOfTheData)
    {
        std::unique_ptr<UInt8[]> data = ExactBuffer(258);
        MemoryCacheReader cacher(data.get(), 258);
        ReportCapture reports;
        BlockCachedReader reader;
        // The second block has only two bytes, 256 and 257, so the value begins in real data and
        // ends outside it.
        reader.InitRead(cacher, 0, 258);
        reader.SetPosition(256);
        UInt32 value = 0xFFFFFFFF;
        reader.ReadValue(value);
        EXPECT_EQ(0u, value);
        // Data and range share the end 258, so the same text is expected twice: once for each
        // limit that 256 + 4 = 260 crosses.
        ASSERT_EQ(2u, reports.Count());
        EXPECT_EQ(OutOfBoundsMessage("MemoryStream", 260, ">", 258), reports.Messages()[0]);
        EXPECT_EQ(OutOfBoundsMessage("MemoryStream", 260, ">", 258), reports.Messages()[1]);
    }

    TEST(BlockCacheBoundsTests, FileBlocksAreNeverReadPastTheFile)
    {
        TemporaryFolder folder;
        const std::string path = folder.File("short.bin");
        const std::vector<UInt8> expected = Pattern(7200);
        ASSERT_TRUE(WriteBytesToFile(expected.data(), expected.size(), path));

        // The file is 7200 bytes, so with blocks of 7168 the second one holds only 32.
        FileCacherRead cacher(path, 7168, 2);
        {
            ReportCapture reports;
            BlockCachedReader reader;
            // A range reaching past the file is not an error by itself. Only a read that goes
            // beyond byte 7200 is reported.
            reader.InitRead(cacher, 0, 8000);
            reader.SetPosition(7196);
            UInt32 last = 0;
            reader.ReadValue(last);
            EXPECT_EQ(0u, reports.Count());
            EXPECT_EQ(0, std::memcmp(&last, &expected[7196], 4));
            UInt64 past = ~UInt64(0);
            // The read before moved the position to 7200. From 7196, eight bytes end at 7204, past
            // the file but inside the range of 8000, hence one report.
            reader.SetPosition(7196);
            reader.ReadValue(past);
            EXPECT_EQ(0u, past);
            ASSERT_EQ(1u, reports.Count());
            EXPECT_EQ(OutOfBoundsMessage(path, 7204, ">", 7200), reports.Messages()[0]);
        }
        {
            ReportCapture reports;
            BlockCachedReader reader;
            // The start is far behind the last block, so there is nothing in the file to load for
            // it. The report is made once and the read that follows adds none.
            reader.InitRead(cacher, 20000, 100);
            std::vector<UInt8> out(100, 0xEE);
            reader.Read(out.data(), out.size());
            EXPECT_TRUE(AllZero(out));
            EXPECT_EQ(1u, reports.Count());
        }
    }

    TEST(BlockCacheBoundsTests, MemoryBlocksPastTheLastBlockAreNeverLookedUp)
    {
        const size_t blockSize = 102400;
        const size_t length = blockSize + 5000;
        std::unique_ptr<UInt8[]> first = ExactBuffer(blockSize);
        std::unique_ptr<UInt8[]> second(new UInt8[5000]());
        // Exactly two block pointers: a lookup of a third would read past the array.
        std::unique_ptr<UInt8*[]> blocks(new UInt8*[2]);
        // The cacher is given bare pointers, so both buffers and the pointer array are declared
        // before it and outlive it.
        blocks[0] = first.get();
        blocks[1] = second.get();
        MemoryCacherReadBlocks cacher(blocks.get(), length, blockSize);

        ReportCapture reports;
        BlockCachedReader reader;
        // This would be block index 3, while only 0 and 1 exist. The position has to be compared
        // with the length before it is turned into an index.
        reader.InitRead(cacher, 3 * blockSize, 8);
        UInt64 value = ~UInt64(0);
        reader.ReadValue(value);
        EXPECT_EQ(0u, value);
        EXPECT_EQ(1u, reports.Count());

        // A second reader on the same cacher while the first is still alive. Both write to the
        // same capture, so the count goes from one to two.
        BlockCachedReader tail;
        tail.InitRead(cacher, 0, length + 100);
        // The word covers 107398 to 107402. The data ends at 107400 and the range at 107500, so
        // only the data's end is crossed.
        tail.SetPosition(length - 2);
        UInt32 word = 0xFFFFFFFF;
        tail.ReadValue(word);
        EXPECT_EQ(0u, word);
        EXPECT_EQ(2u, reports.Count());

        std::vector<UInt8> direct(16, 0xEE);
        // Goes to the cacher directly, with no reader or range in between. 107392 + 16 = 107408
        // ends 8 bytes past the data, and no 0xEE may be left in the output.
        cacher.DirectRead(direct.data(), length - 8, direct.size());
        EXPECT_TRUE(AllZero(direct));
    }

    TEST(BlockCacheBoundsTests, SkipTooFarIsReportedAndNeverWraps)
    {
        std::unique_ptr<UInt8[]> data = ExactBuffer(512);
        MemoryCacheReader cacher(data.get(), 512);
        ReportCapture reports;
        BlockCachedReader reader;
        reader.InitRead(cacher, 0, 512);
        reader.SetPosition(8);
        // With 64-bit sizes, 8 + (SIZE_MAX - 4) wraps around to 3, which would look like a valid
        // position. The sum must not be trusted without an overflow check.
        reader.Skip(SIZE_MAX - 4);
        EXPECT_TRUE(reader.IsOutOfBounds());
        UInt32 value = 0xFFFFFFFF;
        reader.ReadValue(value);
        EXPECT_EQ(0u, value);
        // Two in total, as data and range both end at 512; the read after the skip adds nothing.
        EXPECT_EQ(2u, reports.Count());
    }

    dynamic_array<UInt8> Bytes(const std::vector<UInt8>& bytes)
    {
        dynamic_array<UInt8> out;
        out.assign(bytes.begin(), bytes.end());
        return out;
    }

    // Wraps a container as the only field, so that the first four bytes of a stream are its
    // element count.
    template<class T>
    struct Holder
    {
        T value;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { TRANSFER(value); }
    };

    // The stream must start with a count that its remaining bytes cannot satisfy. The container
    // has to come out empty, not partly filled or sized to the count.
    template<class T>
    void ExpectImpossibleCountReadsEmpty(const std::vector<UInt8>& stream)
    {
        Holder<T> holder;
        ReportCapture reports;
        ReadFromBytes(holder, Bytes(stream));
        EXPECT_TRUE(holder.value.empty());
        // The range is the whole stream: past the data and past the range.
        EXPECT_EQ(2, reports.CountContaining("Position out of bounds!"));
    }

    TEST(BlockCacheBoundsTests, CountsThatCannotFitInTheRangeReadAsEmpty)
    {
        // Counts are little-endian: the first is 2147483647 and the second is -2 as a signed
        // value, or 4294967294 if taken as unsigned. Four bytes are left after either.
        const std::vector<UInt8> huge = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4};
        const std::vector<UInt8> negative = {0xFE, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4};
        ExpectImpossibleCountReadsEmpty<std::vector<SInt32>>(huge);
        ExpectImpossibleCountReadsEmpty<std::vector<SInt32>>(negative);
        ExpectImpossibleCountReadsEmpty<std::string>(huge);
        ExpectImpossibleCountReadsEmpty<std::vector<std::string>>(huge);
        ExpectImpossibleCountReadsEmpty<std::vector<std::string>>(negative);
        ExpectImpossibleCountReadsEmpty<std::map<SInt32, float>>(huge);
        ExpectImpossibleCountReadsEmpty<dynamic_array<UInt8>>(huge);

        // Three SInt32 announced, two present.
        const std::vector<UInt8> shortArray = {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
        // Three elements need 12 bytes and 8 are left. The two that are present are dropped as
        // well.
        ExpectImpossibleCountReadsEmpty<std::vector<SInt32>>(shortArray);

        // Elements that take at least 4 bytes each (a string's or an inner array's length):
        // three announced where eight bytes are left are refused before anything grows.
        const std::vector<UInt8> threeInEight = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Each element would read as a valid empty one, but 3 * 4 = 12 bytes are needed for the
        // lengths and 8 are left.
        ExpectImpossibleCountReadsEmpty<std::vector<std::string>>(threeInEight);
        ExpectImpossibleCountReadsEmpty<std::vector<std::vector<SInt32>>>(threeInEight);
        // A pair of strings takes at least 8 bytes, one length for each member. Two pairs need 16
        // and 12 are left; counting only 4 for a pair would give 8 and let the count through.
        ExpectImpossibleCountReadsEmpty<std::vector<std::pair<std::string, std::string>>>(
            std::vector<UInt8>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }

    struct Blob
    {
        unsigned size = 0;
        std::vector<UInt8> bytes;
        UInt8 after = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The order matters: the size is read first, the vector is resized to it, and only
            // then is its pointer taken, since resizing may move the storage.
            transfer.TransferTypeless(&size, "bytes");
            bytes.resize(size);
            transfer.TransferTypelessData(size, bytes.empty() ? nullptr : bytes.data());
            TRANSFER(after);
        }
    };

    TEST(BlockCacheBoundsTests, TypelessBlobs)
    {
        {
            // A count of 0 reads nothing and does not align.
            Blob blob;
            ReportCapture reports;
            // Four bytes of count and one for the field after the blob.
            EXPECT_EQ(5u, ReadFromBytes(blob, Bytes({0, 0, 0, 0, 0x11})));
            EXPECT_EQ(0u, blob.size);
            EXPECT_EQ(0x11, blob.after);
            EXPECT_EQ(0u, reports.Count());
        }
        {
            Blob blob;
            ReportCapture reports;
            // The count is 0x40000000, or 1073741824, with three bytes left. It has to come back
            // as 0, because Transfer resizes its vector to whatever it gets before any data is
            // read.
            ReadFromBytes(blob, Bytes({0x00, 0x00, 0x00, 0x40, 1, 2, 3}));
            EXPECT_EQ(0u, blob.size);
            EXPECT_EQ(2, reports.CountContaining("Position out of bounds!"));
        }
    }

    TEST(BlockCacheBoundsTests, ResourceImageRangesOutsideTheImageAreRefused)
    {
        TemporaryFolder folder;
        const std::string path = folder.File("data.resS");
        const std::vector<UInt8> image = Pattern(64);
        ASSERT_TRUE(WriteBytesToFile(image.data(), image.size(), path));
        ResourceImage loaded(path, true);
        ASSERT_EQ(64u, loaded.GetSize());
        // Slots hold plain pointers and the image stays owned by the local above, which must
        // outlive the transfer.
        ResourceImage* images[kResourceImageCount] = {&loaded, nullptr, nullptr};

        // count 16 of SInt32 at offset 8: 64 bytes from 8 overruns the 64-byte image.
        const dynamic_array<UInt8> stream = Bytes({16, 0, 0, 0, 8, 0, 0, 0});
        // The stream carries only the count and the offset; the elements themselves would come
        // from the image. 8 + 16 * 4 = 72 is past its 64 bytes.
        MemoryCacheReader cacher(stream);
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().InitRead(cacher, 0, stream.size());
        transfer.GetCachedReader().SetResourceImages(images);
        transfer.GetCachedReader().SetActiveResourceImage(kGPUResourceImage);
        // Starts with three elements so that an empty result shows the refusal cleared it.
        std::vector<SInt32> values(3, 7);
        ReportCapture reports;
        transfer.TransferSTLStyleArray(values);
        EXPECT_TRUE(values.empty());
        // The active image applies to one array only and is dropped even when the range is
        // refused, so a later array reads from the stream again.
        EXPECT_EQ(nullptr, transfer.GetCachedReader().GetActiveResourceImage());
        ASSERT_EQ(1u, reports.Count());
        EXPECT_EQ("Resource image for 'MemoryStream' couldn't be loaded!", reports.Messages()[0]);
        // Both words were consumed and the stream itself is still in bounds, so End() finishes
        // normally at 8.
        EXPECT_EQ(8u, transfer.GetCachedReader().End());
    }

    // A passing check lets later checks inside what it proved skip the file's length; the
    // ones reaching past it, or before the range, are still reported exactly.
    TEST(BlockCacheBoundsTests, ChecksAfterAPassingOneStillReportEveryBoundTheyCross)
    {
        struct Case
        {
            // An empty message list means the check has to pass; otherwise the list holds the
            // exact reports in their order.
            size_t rangeStart, rangeSize, position, length;
            std::vector<std::string> messages;
        };
        // The data ends at 1000. The number in a message is the end of the request, so 99 + 1 is
        // reported as 100 even though its start is what lies before the range. In the last case
        // 200 + size_t(-1) would wrap to 199; the end is expected to be held at the largest value
        // instead and to cross both limits, data first.
        const std::vector<Case> cases = {
            {100, 300, 100, 300, {}},
            {100, 300, 350, 51, {OutOfBoundsMessage("MemoryStream", 401, ">", 400)}},
            {100, 300, 99, 1, {OutOfBoundsMessage("MemoryStream", 100, "<", 100)}},
            {0, 2000, 900, 100, {}},
            {0, 2000, 900, 101, {OutOfBoundsMessage("MemoryStream", 1001, ">", 1000)}},
            {0, 2000, 1500, 1, {OutOfBoundsMessage("MemoryStream", 1501, ">", 1000)}},
            {100, 300, 200, size_t(-1), {OutOfBoundsMessage("MemoryStream", size_t(-1), ">", 1000),
                                        OutOfBoundsMessage("MemoryStream", size_t(-1), ">", 400)}},
        };
        std::unique_ptr<UInt8[]> data = ExactBuffer(1000);
        MemoryCacheReader cacher(data.get(), 1000);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.position) + "+" + std::to_string(c.length));
            ReportCapture reports;
            // A new reader for each case, because a failed check leaves it out of bounds for good.
            BlockCachedReader reader;
            reader.InitRead(cacher, c.rangeStart, c.rangeSize);
            // This is the passing check that the one below follows. It covers only the first 10
            // bytes of the range.
            ASSERT_TRUE(reader.CheckBounds(c.rangeStart, 10));
            EXPECT_EQ(c.messages.empty(), reader.CheckBounds(c.position, c.length));
            EXPECT_EQ(c.messages, reports.Messages());
            EXPECT_EQ(!c.messages.empty(), reader.IsOutOfBounds());
        }
    }
}

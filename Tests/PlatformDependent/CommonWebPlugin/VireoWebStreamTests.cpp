/*
 * Feeds web stream containers, built in memory from fixture files, to VireoWebStream and checks
 * the unpacked files, the readiness and the error texts. A test hands over bytes in one or more
 * pieces, marks the last one, and calls FinishNow before it looks at the final result. The partial
 * download test instead runs the per-frame update while a worker thread processes the chunks. Both
 * the compressed and the raw form are covered where the behaviour applies to both.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/VireoWebStream.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamEntryPoints.h"
#include "Tests/Support/WebStreamFixture.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // The pointer borrows the string's memory, so the string must stay alive and unchanged while
    // the bytes are in use.
    const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

    // Holds one reference, as a download does, and drops it at the end of the test.
    struct StreamRef
    {
        VireoWebStream* stream;
        // Retain here pairs with Release in the destructor. Keep this object as a local and pass
        // its stream member on: a copy would call Release without a Retain of its own.
        StreamRef(uint32_t crc = 0) : stream(new VireoWebStream("", 0, crc)) { stream->Retain(); }
        ~StreamRef() { stream->Release(); }
        VireoWebStream* operator->() { return stream; }
    };

    std::string FileBytes(FileStream& stream, const WebStreamFileEntry& entry)
    {
        std::string out;
        // An entry covers begin up to but not including end, counted over the unpacked data, so
        // each offset is split into a block and a place in it. With blocks of 102400 bytes, offset
        // 102405 is byte 5 of block 1.
        for (uint32_t p = entry.begin; p < entry.end; ++p)
            out.push_back(char(stream.GetBlocks()[p / kWebStreamBlockSize][p % kWebStreamBlockSize]));
        return out;
    }

    // Runs the per-frame step until the stream has completed a block; the worker thread gets
    // a bounded time to process the full chunks.
    void UpdateUntilFirstBlock(VireoWebStream* stream)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Running out of time ends the loop without a failure, so callers check the block count
        // afterwards.
        while (stream->GetBlocksComplete() < 1 && std::chrono::steady_clock::now() < deadline)
        {
            UpdateWebStreams();
            std::this_thread::yield();
        }
    }

    std::vector<FixtureFile> TwoFiles()
    {
        // The first file crosses the 102400-byte block boundary and ends inside the second
        // 128 KiB chunk; the second ends in the third.
        return {{"CAB-main", NoiseBytes(200000, 1)}, {"CAB-main.resS", NoiseBytes(100000, 2)}};
    }

    // A failing ASSERT leaves only this helper, not the test that called it. It still keeps the
    // null stream and the directory index below from being used.
    void ExpectFiles(VireoWebStream* stream, const std::vector<FixtureFile>& files)
    {
        ASSERT_FALSE(stream->HasError()) << stream->GetError();
        FileStream* fs = stream->GetFileStream();
        ASSERT_NE(nullptr, fs);
        ASSERT_EQ(files.size(), fs->GetDirectory().size());
        for (size_t i = 0; i < files.size(); ++i)
        {
            EXPECT_EQ(files[i].name, fs->GetDirectory()[i].name);
            // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not
            // hundreds of thousands of noise bytes.
            EXPECT_TRUE(FileBytes(*fs, fs->GetDirectory()[i]) == files[i].bytes) << files[i].name;
        }
    }
}

TEST(VireoWebStream, WholeAndBytewiseFeedingGiveTheSameFiles)
{
    for (bool compressed : {true, false})
    {
        ContainerOptions options;
        options.compressed = compressed;
        const std::vector<FixtureFile> files = TwoFiles();
        const std::string container = BuildContainer(files, options);

        StreamRef whole(ReferenceCRC(files));
        whole->FeedData(Bytes(container), container.size(), true);
        whole->FinishNow();
        ExpectFiles(whole.stream, files);
        EXPECT_TRUE(whole->IsReady());
        // The container has one block for each of the two files.
        EXPECT_EQ(2, whole->GetBlocksComplete());
        EXPECT_EQ(compressed ? FileStream::kCompressedMemory : FileStream::kUncompressedMemory, whole->GetFileStream()->GetKind());

        StreamRef bytewise(ReferenceCRC(files));
        // One byte at a time splits every field of the header and payload between calls. Only the
        // final byte carries the end mark.
        for (size_t i = 0; i < container.size(); ++i)
            bytewise->FeedData(Bytes(container) + i, 1, i + 1 == container.size());
        bytewise->FinishNow();
        ExpectFiles(bytewise.stream, files);
        EXPECT_EQ(uint32_t(container.size()), bytewise->GetCompleteSize());
    }
}

TEST(VireoWebStream, EveryTruncationPointFailsWithBadLengthOrTheHeaderText)
{
    for (bool compressed : {true, false})
    {
        ContainerOptions options;
        options.compressed = compressed;
        // The files are small because the loop below builds and finishes a new stream for every
        // possible length.
        const std::vector<FixtureFile> files = {{"CAB-a", NoiseBytes(700, 3)}, {"CAB-b", "tail"}};
        const std::string container = BuildContainer(files, options);
        WebStreamHeader header;
        // The intact header is read first, since its size decides which message a given cut may
        // produce.
        ASSERT_EQ(0, ReadWebStreamHeader(header, Bytes(container), Bytes(container) + container.size()));
        // Starts with no bytes at all and stops one short of the full size, which would succeed.
        for (size_t n = 0; n < container.size(); ++n)
        {
            ReportCapture capture;
            StreamRef stream;
            stream->FeedData(Bytes(container), n, true);
            stream->FinishNow();
            ASSERT_TRUE(stream->HasError()) << n;
            // A failed stream counts as ready too, so code that waits for readiness does not wait
            // forever.
            EXPECT_TRUE(stream->IsReady());
            const std::string error = stream->GetError();
            // The cut falls into one of three regions: the container header, the 13 bytes of the
            // LZMA header, which only the compressed form has, or the data. A cut at headerSize +
            // 12, for example, leaves one LZMA header byte missing.
            if (n < header.headerSize)
                EXPECT_TRUE(error == "Invalid Vireo Web File (Can't parse header)." || error == "Bad file length.") << n << ": " << error;
            else if (compressed && n < header.headerSize + 13)
                EXPECT_TRUE(error == "Bad file length." || error.find("LZMA header to short") != std::string::npos) << n << ": " << error;
            else
                EXPECT_EQ("Bad file length.", error) << n;
        }
    }
}

TEST(VireoWebStream, ReadyAfterTheFirstBlockUnlessACRCIsExpected)
{
    const std::vector<FixtureFile> files = TwoFiles();
    ContainerOptions options;
    options.compressed = false;
    const std::string container = BuildContainer(files, options);
    // Everything but the last 10 bytes: the first file's block is complete, the second is not.
    const size_t part = container.size() - 10;

    StreamRef plain;
    // Two chunks of 128 KiB make 262144 bytes, enough for the first file of 200000. The rest is
    // less than a chunk and stays waiting, because the end is not marked.
    plain->FeedData(Bytes(container), part, false);
    // A partial chunk waits for more bytes; the two full chunks hold the first file.
    UpdateUntilFirstBlock(plain.stream);
    ASSERT_EQ(1, plain->GetBlocksComplete());
    EXPECT_TRUE(plain->IsReady());
    // The directory lists the second file only after its bytes have arrived.
    ASSERT_EQ(1u, plain->GetFileStream()->GetDirectory().size());
    EXPECT_EQ("CAB-main", plain->GetFileStream()->GetDirectory()[0].name);
    plain->FeedData(Bytes(container) + part, 10, true);
    plain->FinishNow();
    ExpectFiles(plain.stream, files);

    StreamRef checked(ReferenceCRC(files));
    checked->FeedData(Bytes(container), part, false);
    UpdateUntilFirstBlock(checked.stream);
    ASSERT_EQ(1, checked->GetBlocksComplete());
    // The checksum covers both files, so one finished block is not enough: the stream holds back
    // until the last bytes allow the comparison.
    EXPECT_FALSE(checked->IsReady());
    checked->FeedData(Bytes(container) + part, 10, true);
    checked->FinishNow();
    EXPECT_TRUE(checked->IsReady());
}

TEST(VireoWebStream, CRCMismatchNamesBothValuesAndZeroSkipsTheCheck)
{
    std::vector<FixtureFile> files = {{"CAB-x", "hello world"}, {"CAB-y", "second"}};
    const uint32_t good = ReferenceCRC(files);
    std::vector<FixtureFile> flipped = files;
    // Turns the third letter of "second" from c (0x63) into b (0x62). The length stays the same,
    // so only the checksum can tell.
    flipped[1].bytes[2] ^= 0x01;
    const uint32_t bad = ReferenceCRC(flipped);
    for (bool compressed : {true, false})
    {
        ContainerOptions options;
        options.compressed = compressed;
        const std::string container = BuildContainer(flipped, options);
        StreamRef stream(good);
        stream->FeedData(Bytes(container), container.size(), true);
        stream->FinishNow();
        char expected[128];
        // The casts match the %lx format, which takes an unsigned long and not a uint32_t.
        std::snprintf(expected, sizeof expected, "CRC Mismatch. Expected %lx, got %lx. Will not load AssetBundle",
            (unsigned long)good, (unsigned long)bad);
        EXPECT_EQ(expected, stream->GetError());

        StreamRef unchecked(0);
        unchecked->FeedData(Bytes(container), container.size(), true);
        unchecked->FinishNow();
        EXPECT_FALSE(unchecked->HasError());
    }
}

TEST(VireoWebStream, NotAContainerAndOversizedDictionaries)
{
    StreamRef stream;
    const std::string junk = "GIF89a not a container";
    // The extra byte is the string's terminating zero. It ends the signature, so the text can be
    // refused as a wrong one and not merely as an unfinished one.
    stream->FeedData(Bytes(junk), junk.size() + 1, true);
    stream->FinishNow();
    EXPECT_EQ("Invalid Vireo Web File (Can't parse header).", stream->GetError());

    // A dictionary of 3.9 GiB is narrowed to the payload, so the stream still decodes.
    const std::vector<FixtureFile> files = {{"CAB-d", NoiseBytes(1000, 9)}};
    ContainerOptions options;
    // A window as long as the unpacked payload is enough, since a match cannot reach back further
    // than the data already written.
    options.dictionaryOverride = 0xF0000000u;
    const std::string container = BuildContainer(files, options);
    StreamRef big;
    big->FeedData(Bytes(container), container.size(), true);
    big->FinishNow();
    ExpectFiles(big.stream, files);

    // A header declaring a gigabyte with a gigabyte's window: refused before the decoder
    // allocates it, however much of the payload would follow.
    ContainerOptions huge;
    huge.dictionaryOverride = 0x40000000u;
    // The declared size is raised along with the dictionary, so narrowing the window to the
    // payload would still leave a gigabyte.
    huge.lzmaSizeOverride = 0x40000000u;
    const std::string claimed = BuildContainer(files, huge);
    StreamRef refused;
    refused->FeedData(Bytes(claimed), claimed.size(), true);
    refused->FinishNow();
    EXPECT_NE(std::string::npos, refused->GetError().find("Couldn't Decode LZMA Header, Error 2")) << refused->GetError();
}

TEST(VireoWebStream, RawPayloadLargerThanDeclaredIsReportedAndNotStored)
{
    ContainerOptions options;
    options.compressed = false;
    const std::vector<FixtureFile> files = {{"CAB-r", "0123456789"}};
    std::string container = BuildContainer(files, options);
    WebStreamHeader header;
    ASSERT_EQ(0, ReadWebStreamHeader(header, Bytes(container), Bytes(container) + container.size()));
    // Appended after the header was built, so the declared size does not include these five bytes.
    container += "EXTRA";
    ReportCapture capture;
    StreamRef stream;
    stream->FeedData(Bytes(container), container.size(), true);
    stream->FinishNow();
    // The header counts itself in the complete size; what is left is the payload the stream may
    // take. The report compares this number plus 5 with it.
    const uint32_t declared = header.completeSize - header.headerSize;
    const std::string expected = "Processing more than expected, " + std::to_string(declared + 5) + " < " + std::to_string(declared);
    ASSERT_GE(capture.Count(), 1u);
    EXPECT_EQ(expected, capture.Reports()[0].message);
    EXPECT_EQ("Bad file length.", stream->GetError());
}

#include <gtest/gtest.h>

#include <cstring>
#include "PlatformDependent/CommonWebPlugin/CRC32.h"
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "Tests/Support/WebStreamFixture.h"

namespace
{
    const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

    std::string U32(uint32_t v)
    {
        std::string s;
        for (int i = 3; i >= 0; --i)
            s.push_back(char(v >> (8 * i)));
        return s;
    }

    // A header written field by field, so each case states what it holds.
    std::string Header(const char* signature, uint32_t version, uint32_t ready, uint32_t blocks, bool withComplete, bool withSkipped)
    {
        std::string fields = U32(ready) + U32(blocks);
        for (uint32_t i = 0; i < blocks; ++i)
            fields += U32(7) + U32(100 * (i + 1));
        if (withComplete)
            fields += U32(4242);
        if (withSkipped)
            fields += U32(9);
        std::string start = std::string(signature) + '\0' + U32(version) + "pv" + '\0' + "ev" + '\0' + U32(0);
        const uint32_t size = uint32_t(start.size() + 4 + fields.size());
        return start + U32(size) + fields;
    }
}

TEST(WebStreamCRC, MatchesThePublishedCheckValue)
{
    // The CRC-32 check value of "123456789".
    const char* text = "123456789";
    EXPECT_EQ(0xCBF43926u, CRC32End(CRC32Update(CRC32Begin(), text, 9)));
    // Pieces run as one checksum.
    uint32_t crc = CRC32Begin();
    crc = CRC32Update(crc, text, 4);
    crc = CRC32Update(crc, text + 4, 5);
    EXPECT_EQ(0xCBF43926u, CRC32End(crc));
}

TEST(WebStreamHeader, StreamVersionsDecideTheTrailingFields)
{
    struct Case { uint32_t version; bool complete; bool skipped; uint32_t expectedComplete; };
    const Case cases[] = {{1, false, false, 0}, {2, true, false, 4242}, {3, true, true, 4242}};
    for (const Case& c : cases)
    {
        const std::string h = Header("VireoWeb", c.version, 1, 2, c.complete, c.skipped);
        WebStreamHeader header;
        ASSERT_EQ(0, ReadWebStreamHeader(header, Bytes(h), Bytes(h) + h.size())) << c.version;
        EXPECT_EQ(c.expectedComplete, header.completeSize);
        EXPECT_EQ(uint32_t(h.size()), header.headerSize);
        EXPECT_TRUE(header.compressed);
        EXPECT_TRUE(header.headerComplete);
        ASSERT_EQ(2u, header.blocks.size());
        EXPECT_EQ(200u, header.blocks[1].second);
        EXPECT_EQ("pv", header.playerVersion);
        EXPECT_EQ("ev", header.engineVersion);
    }
}

TEST(WebStreamHeader, EveryTruncationNeedsMoreDataAndInvalidHeadersAreRefused)
{
    const std::string h = Header("VireoRaw", 3, 1, 2, true, true);
    for (size_t n = 0; n < h.size(); ++n)
    {
        WebStreamHeader header;
        EXPECT_EQ(1, ReadWebStreamHeader(header, Bytes(h), Bytes(h) + n)) << "at " << n;
    }
    WebStreamHeader header;
    EXPECT_EQ(0, ReadWebStreamHeader(header, Bytes(h), Bytes(h) + h.size()));
    EXPECT_FALSE(header.compressed);

    const std::string other = Header("VireoXyz", 3, 1, 2, true, true);
    EXPECT_EQ(2, ReadWebStreamHeader(header, Bytes(other), Bytes(other) + other.size()));
    const std::string tooMany = Header("VireoWeb", 3, 3, 2, true, true);
    EXPECT_EQ(2, ReadWebStreamHeader(header, Bytes(tooMany), Bytes(tooMany) + tooMany.size()));
    // A block count that the header's bytes cannot hold is not believed.
    std::string huge = Header("VireoWeb", 3, 0, 0, true, true);
    huge.replace(huge.size() - 12, 4, U32(0x40000000));
    EXPECT_EQ(2, ReadWebStreamHeader(header, Bytes(huge), Bytes(huge) + huge.size()));
}

TEST(WebStreamDirectory, ReadsEntriesAndRefusesBrokenOrUnsafeNames)
{
    const std::string good = BuildDirectoryPayload({{"CAB-one", "abc"}, {"CAB-two", ""}});
    UncompressedFileStream stream;
    stream.SetDeclaredSize(uint32_t(good.size()));
    stream.ProcessData(Bytes(good), good.size());
    ASSERT_TRUE(ReadWebStreamDirectory(stream, Bytes(good), good.size()));
    ASSERT_EQ(2u, stream.GetDirectory().size());
    EXPECT_EQ("CAB-two", stream.GetDirectory()[1].name);
    EXPECT_EQ(stream.GetDirectory()[0].end, stream.GetDirectory()[1].begin);

    // After a good entry, whose bytes have arrived: a failed directory keeps none of it.
    const char* unsafe[] = {"../up", "/etc/passwd", "a/b", "..", "", "a\\b", "CAB-ok"};
    for (const char* name : unsafe)
    {
        const std::string bad = BuildDirectoryPayload({{"CAB-ok", "y"}, {name, "x"}});
        UncompressedFileStream s;
        s.SetDeclaredSize(uint32_t(bad.size()));
        s.ProcessData(Bytes(bad), bad.size());
        EXPECT_FALSE(ReadWebStreamDirectory(s, Bytes(bad), bad.size())) << name;
        EXPECT_EQ("Invalid Vireo Web File (Can't read Directory).", s.GetError());
        EXPECT_TRUE(s.GetDirectory().empty()) << name;
    }
    // A name without its zero byte.
    const std::string cut = U32(1) + "CAB-noend";
    UncompressedFileStream s;
    EXPECT_FALSE(ReadWebStreamDirectory(s, Bytes(cut), cut.size()));
    EXPECT_TRUE(s.GetDirectory().empty());
}

TEST(WebStreamDirectory, AnEarlyLookNeverUndoesTheWorkersRead)
{
    // The main thread looks at the directory while bytes arrive; the worker reads it for good
    // at the end of the download. Whichever runs last, the worker's answer stands.
    const std::string good = BuildDirectoryPayload({{"CAB-one", "abc"}, {"CAB-two", "de"}});
    std::string damaged = good;
    damaged.replace(0, 4, U32(0x7FFFFFFF));

    // The worker found damage: a later early look (here at a shorter, still parsable prefix of
    // another stream's bytes) neither clears the error nor fills the directory.
    UncompressedFileStream failed;
    failed.SetDeclaredSize(uint32_t(good.size()));
    failed.ProcessData(Bytes(good), good.size());
    EXPECT_FALSE(ReadWebStreamDirectory(failed, Bytes(damaged), damaged.size()));
    EXPECT_TRUE(ReadEarlyWebStreamDirectory(failed, Bytes(good), good.size()));
    EXPECT_FALSE(ReadEarlyWebStreamDirectory(failed, Bytes(damaged), damaged.size()));
    EXPECT_EQ("Invalid Vireo Web File (Can't read Directory).", failed.GetError());
    EXPECT_TRUE(failed.GetDirectory().empty());

    // The worker read the whole directory: an early look at fewer bytes keeps both entries.
    UncompressedFileStream read;
    read.SetDeclaredSize(uint32_t(good.size()));
    read.ProcessData(Bytes(good), good.size());
    ASSERT_TRUE(ReadWebStreamDirectory(read, Bytes(good), good.size()));
    ReadEarlyWebStreamDirectory(read, Bytes(good), good.size() - 3);
    EXPECT_EQ(2u, read.GetDirectory().size());
    EXPECT_FALSE(read.HasError());

    // Before the worker's read, an early look that fails leaves no error behind, and one that
    // succeeds lists what it found.
    UncompressedFileStream early;
    early.SetDeclaredSize(uint32_t(good.size()));
    early.ProcessData(Bytes(good), good.size());
    EXPECT_FALSE(ReadEarlyWebStreamDirectory(early, Bytes(good), 6));
    EXPECT_FALSE(early.HasError());
    EXPECT_TRUE(ReadEarlyWebStreamDirectory(early, Bytes(good), good.size()));
    EXPECT_EQ(2u, early.GetDirectory().size());
}

TEST(WebStreamLZMA, ShortAndBrokenHeadersNameTheirCause)
{
    CompressedFileStreamMemory shortStream;
    const std::string five(5, '\x5d');
    shortStream.ProcessData(Bytes(five), five.size());
    EXPECT_EQ("Invalid Vireo Web File (LZMA header to short, got 5, needed 13).", shortStream.GetError());

    // lc/lp/pb byte 225 is past the largest valid value (224).
    const std::string badProps = std::string("\xe1\x00\x00\x10\x00", 5) + std::string(8, '\0') + "xx";
    CompressedFileStreamMemory broken;
    broken.ProcessData(Bytes(badProps), badProps.size());
    EXPECT_EQ("Invalid Vireo Web File (Couldn't Decode LZMA Header, Error 4, props: e100001000)", broken.GetError());
}

/*
 * Tests the reading of serialized files from bytes that the tests build themselves. RawFile lays
 * out the bytes, ProbeFile fills it with a small valid file, a test changes what it needs, and
 * Open hands the result to SerializedFile as memory blocks; the last two tests go through files on
 * disk instead. ReadObject then creates or fills a SerializedFileProbe, whose two fields show what
 * was read and under which options. The probe class must be registered before an object of it is
 * made, which the fixture sees to. Many tests also compare the exact list of reported messages.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Serialize/FileCacher.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

// A class of the tests under a class ID the engine does not use: one SInt32, and the option
// word of the last transfer that visited it.
enum { ClassID_SerializedFileProbe = 60 };

// Both fields start at 0 and Transfer is what changes them, so zeros in both after a ReadObject
// mean that the object was created but its data was not read.
class SerializedFileProbe : public EditorExtension
{
    REGISTER_DERIVED_CLASS(SerializedFileProbe, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SerializedFileProbe(MemLabelId label) : EditorExtension(label), value(0), lastFlags(0) {}
    SInt32 value;
    int lastFlags;
};

IMPLEMENT_CLASS(SerializedFileProbe)
IMPLEMENT_OBJECT_SERIALIZE(SerializedFileProbe)

template<class TransferFunction>
void SerializedFileProbe::Transfer(TransferFunction& transfer)
{
    // The base class adds no bytes here: the tests store 4 bytes for a probe and expect exactly 4
    // to be read, all of them value. If the base part grew, the data in ProbeFile and the byte
    // counts in the mismatch messages would have to follow.
    Super::Transfer(transfer);
    // Recorded, not transferred, so it takes no room in the file.
    lastFlags = transfer.GetFlags();
    TRANSFER(value);
}

namespace
{
    // SetUp calls this before each test of the fixture; the static flag keeps the registration to
    // one run per process. The probe is added between the engine's classes and
    // RunClassRegistration, so it is already listed when the registration runs.
    void EnsureProbeClass()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        RegisterAllClasses();
        RegisterClassCallbacks(ClassID_SerializedFileProbe, &SerializedFileProbe::RegisterClass, nullptr, nullptr, nullptr);
        Object::RunClassRegistration();
    }

    // Writes one header word, high byte first. The header is big-endian whatever byte order the
    // metadata has, so this does not look at the endianness byte: 61 becomes 00 00 00 3D.
    void SetHeader(std::vector<UInt8>& bytes, size_t offset, UInt32 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = UInt8(value >> (24 - 8 * i));
    }
    UInt32 GetHeader(const std::vector<UInt8>& bytes, size_t offset)
    {
        return (UInt32(bytes[offset]) << 24) | (UInt32(bytes[offset + 1]) << 16) | (UInt32(bytes[offset + 2]) << 8) |
               UInt32(bytes[offset + 3]);
    }

    // One row of the object table. Metadata writes it in this order as 20 bytes with 32-bit IDs (4
    // + 4 + 4 + 4 + 2 + 2) or 24 with 64-bit ones.
    struct RawEntry
    {
        // With 32-bit IDs just the low word is written. Negative IDs go in through UInt32, so that
        // the high word stays 0.
        UInt64 localID;
        UInt32 byteStart; // inside the data block
        UInt32 byteSize;
        SInt32 typeID;
        UInt16 classID;
        UInt16 destroyed;
    };

    // Lays out a serialized file of any format by hand, straight from the format's tables, so
    // that every field can be set to a broken value.
    struct RawFile
    {
        UInt32 format = kCurrentSerializedFileFormat;
        UInt8 endianByte = kSerializedFileLittleEndian;
        std::string version = kVireoReleaseVersionString;
        SInt32 platform = kSerializedFileTargetPlatform;
        UInt32 typeTreeCount = 0;
        // Formats from 7 on store this as a word of its own. Older formats have no such word, so
        // setting it there would widen the rows without the file saying so.
        bool longIDs = false;
        std::vector<RawEntry> entries;
        std::vector<FileIdentifier> externals;
        std::vector<UInt8> data;
        // Overrides; 0 keeps what the layout gives.
        UInt32 objectCountOverride = 0;
        // These overrides change the stored count and leave the rows as they are, so the count and
        // the table disagree. A count of 0 is had by clearing the vector instead.
        UInt32 externalCountOverride = 0;
        // Bytes cut from the end of the metadata proper (the sizes follow the cut).
        size_t metadataCut = 0;
        // Extra zero bytes after the metadata proper, inside the metadata block.
        size_t metadataPadding = 0;

        // Any endianByte other than the big-endian value lays the metadata out little-endian,
        // including values that are no byte order at all, such as the 2 in the broken files.
        bool Swapped() const { return endianByte == kSerializedFileBigEndian; }

        // 0x11223344 is written as 44 33 22 11 in a little-endian file and as 11 22 33 44 in a
        // big-endian one.
        void Put32(std::vector<UInt8>& out, UInt32 v) const
        {
            for (int i = 0; i < 4; ++i)
                out.push_back(UInt8(Swapped() ? v >> (24 - 8 * i) : v >> (8 * i)));
        }
        void Put16(std::vector<UInt8>& out, UInt16 v) const
        {
            out.push_back(UInt8(Swapped() ? v >> 8 : v));
            out.push_back(UInt8(Swapped() ? v : v >> 8));
        }
        void PutString(std::vector<UInt8>& out, const std::string& s) const
        {
            out.insert(out.end(), s.begin(), s.end());
            out.push_back(0);
        }

        // Builds the metadata in file order, each field only in the formats that carry it. The
        // result already includes the cut and the padding, so a test that works out either of them
        // from this size must do so while both are still 0.
        std::vector<UInt8> Metadata() const
        {
            std::vector<UInt8> m;
            if (format >= 7)
                PutString(m, version);
            if (format >= 8)
                Put32(m, UInt32(platform));
            Put32(m, typeTreeCount);
            if (format >= 7)
                Put32(m, longIDs ? 1 : 0);
            Put32(m, objectCountOverride != 0 ? objectCountOverride : UInt32(entries.size()));
            for (const RawEntry& e : entries)
            {
                if (longIDs)
                {
                    // Numerically: low word first in little-endian files.
                    Put32(m, Swapped() ? UInt32(e.localID >> 32) : UInt32(e.localID));
                    Put32(m, Swapped() ? UInt32(e.localID) : UInt32(e.localID >> 32));
                }
                else
                    Put32(m, UInt32(e.localID));
                // Format 9 counts byteStart from the start of the data block. Older formats count
                // from the start of the file, where the data follows the 20-byte header, so a
                // byteStart of 36 is stored as 56.
                Put32(m, e.byteStart + (format >= 9 ? 0 : UInt32(kSerializedFileHeaderSize)));
                Put32(m, e.byteSize);
                Put32(m, UInt32(e.typeID));
                Put16(m, e.classID);
                Put16(m, e.destroyed);
            }
            Put32(m, externalCountOverride != 0 ? externalCountOverride : UInt32(externals.size()));
            for (const FileIdentifier& x : externals)
            {
                // Below format 5 an external is its path alone. Format 5 puts the GUID and the
                // type before the path, and format 6 puts one more string before those.
                if (format >= 6)
                    PutString(m, "");
                if (format >= 5)
                {
                    for (UInt32 w : x.guid.data)
                        Put32(m, w);
                    Put32(m, UInt32(x.type));
                }
                PutString(m, x.pathName);
            }
            if (format >= 5)
                PutString(m, "");
            // The cut comes before the padding, so padding never hides in the part that is cut.
            // The min keeps a cut larger than the metadata from wrapping the unsigned size; a cut
            // of the full size leaves an empty block.
            m.resize(m.size() - std::min(metadataCut, m.size()));
            m.resize(m.size() + metadataPadding, 0);
            return m;
        }

        // Format 9: header, metadata, data. Older: header, data, endianness byte, metadata.
        std::vector<UInt8> Bytes() const
        {
            // The sizes below are taken after the cut and the padding, so the header agrees with
            // the bytes that follow it. A test that wants them to disagree patches the header
            // afterwards with SetHeader.
            const std::vector<UInt8> m = Metadata();
            std::vector<UInt8> out(kSerializedFileHeaderSize, 0);
            UInt32 metadataSize, fileSize, dataOffset = 0;
            if (format >= 9)
            {
                metadataSize = UInt32(m.size());
                dataOffset = kSerializedFileHeaderSize + metadataSize;
                fileSize = dataOffset + UInt32(data.size());
                out[kHeaderEndiannessOffset] = endianByte;
                out.insert(out.end(), m.begin(), m.end());
                out.insert(out.end(), data.begin(), data.end());
            }
            else
            {
                // In older formats the endianness byte counts as part of the metadata: 29 bytes of
                // metadata proper are stored as size 30.
                metadataSize = UInt32(m.size()) + 1;
                fileSize = kSerializedFileHeaderSize + UInt32(data.size()) + metadataSize;
                out.insert(out.end(), data.begin(), data.end());
                out.push_back(endianByte);
                out.insert(out.end(), m.begin(), m.end());
            }
            // Patched in last, over the zeros that out began with. The data offset stays 0 for the
            // older formats, whose rows hold positions from the start of the file.
            SetHeader(out, kHeaderMetadataSizeOffset, metadataSize);
            SetHeader(out, kHeaderFileSizeOffset, fileSize);
            SetHeader(out, kHeaderVersionOffset, format);
            SetHeader(out, kHeaderDataOffsetOffset, dataOffset);
            return out;
        }
    };

    // One probe object holding 0x11223344 at local ID 1, one destroyed entry at 2.
    RawFile ProbeFile(UInt32 format = kCurrentSerializedFileFormat)
    {
        RawFile f;
        f.format = format;
        // The value in little-endian order. These bytes stay as they are when a test switches the
        // metadata to big-endian. Both rows point at the same 4 bytes, so a row can only be moved
        // or enlarged within the data if the data grows too.
        f.data = {0x44, 0x33, 0x22, 0x11};
        f.entries.push_back({1, 0, 4, ClassID_SerializedFileProbe, ClassID_SerializedFileProbe, 0});
        f.entries.push_back({2, 0, 4, ClassID_SerializedFileProbe, ClassID_SerializedFileProbe, 1});
        f.externals.push_back(FileIdentifier("sharedassets0.assets", 3, VireoGUID(1, 2, 3, 4)));
        return f;
    }

    // Keeps the memory blocks alive beside the file, as the persistent manager's stream does.
    struct OpenedFile
    {
        std::vector<std::vector<UInt8> > storage;
        std::vector<UInt8*> blocks;
        // Members are destroyed in reverse order, so the file goes before the blocks it reads
        // from. Moving it above storage would turn that round.
        std::unique_ptr<SerializedFile> file;
        bool ok = false;
    };

    // Copies bytes into blocks of kMemoryBlockSize, the last one as short as needed, and opens a
    // file over them that starts at baseOffset. The answer is kept in ok, and file is set either
    // way, so a test can also question a file that was refused.
    std::unique_ptr<OpenedFile> Open(const std::vector<UInt8>& bytes, int options = 0, size_t baseOffset = 0)
    {
        std::unique_ptr<OpenedFile> opened(new OpenedFile);
        for (size_t at = 0; at < bytes.size(); at += SerializedFile::kMemoryBlockSize)
        {
            const size_t n = std::min(SerializedFile::kMemoryBlockSize, bytes.size() - at);
            opened->storage.emplace_back(bytes.begin() + at, bytes.begin() + at + n);
        }
        for (std::vector<UInt8>& block : opened->storage)
            opened->blocks.push_back(block.data());
        opened->file.reset(new SerializedFile);
        // Empty input makes no block at all, and null is passed in place of a block table.
        opened->ok = opened->file->InitializeMemoryBlocks(opened->blocks.empty() ? nullptr : opened->blocks.data(),
                                                          bytes.size(), baseOffset, options);
        return opened;
    }

    // A file opened from memory has no path and appears as 'none' in the messages; one opened from
    // disk appears under its path, as OpensFromDiskAndNamesThePathInItsMessages checks.
    const std::string kCorrupted = "Failed to read file 'none' because it is corrupted.";
    const std::string kTypeTrees = "Serialized file contains typetrees but the target can't use them. Will ignore typetrees.";
    // The 5 in the text is the platform that the "another target" row stores, so the two must
    // change together.
    const std::string kOtherTarget =
        "The file can not be loaded because it was created for another build target that is not compatible with this "
        "platform.\nPlease make sure to build asset bundles using the build target platform that it is used by.\nFile's "
        "Build target is: 5\n";

    // The expected text for a file that stores the version actual, which is quoted as stored, line
    // feeds included.
    std::string VersionMessage(const std::string& actual)
    {
        return std::string("Invalid serialized file version. File: \"none\". Expected version: ") +
               kVireoReleaseVersionString + ". Actual version: " + actual + ".";
    }

    class SerializedFileTest : public ::testing::Test
    {
    protected:
        void SetUp() override { EnsureProbeClass(); }
    };
}

TEST_F(SerializedFileTest, ReadsEveryFormatItAccepts)
{
    // Format 1 is missing on purpose: it is refused, like format 10, among the broken files below.
    for (UInt32 format : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u})
    {
        SCOPED_TRACE(format);
        // Formats before 7 store no version string, so only default resources pass the check.
        const int options = format >= 7 ? 0 : kDefaultResourceFileData;
        ReportCapture reports;
        std::unique_ptr<OpenedFile> opened = Open(ProbeFile(format).Bytes(), options);
        ASSERT_TRUE(opened->ok);
        EXPECT_EQ(0u, reports.Count());
        SerializedFile& file = *opened->file;
        ASSERT_EQ(2u, file.GetObjects().size());
        EXPECT_TRUE(file.IsAvailable(1));
        EXPECT_FALSE(file.IsAvailable(2));
        EXPECT_FALSE(file.IsAvailable(3));
        EXPECT_EQ(ClassID_SerializedFileProbe, file.GetClassID(1));
        // GetObjects gives positions from the start of the file in all formats. In format 9 the
        // metadata lies between header and data, so the first object starts at 20 plus the
        // metadata size; in the older ones it starts at 20.
        EXPECT_EQ(size_t(kSerializedFileHeaderSize) + (format >= 9 ? ProbeFile(format).Metadata().size() : 0),
                  file.GetObjects()[0].byteStart);
        // Formats below 8 store no platform, which reads as -2.
        EXPECT_EQ(format >= 8 ? 9 : -2, file.GetTargetPlatform());
        EXPECT_EQ(options | kSerializedFileData, file.GetOptions());
        EXPECT_TRUE(file.IsMemoryBacked());

        ASSERT_EQ(1u, file.GetExternalRefs().size());
        const FileIdentifier& ref = file.GetExternalRefs()[0];
        EXPECT_EQ("sharedassets0.assets", ref.pathName);
        // Formats below 5 store neither type nor GUID, so both keep their empty values.
        EXPECT_EQ(format >= 5 ? 3 : 0, ref.type);
        EXPECT_EQ(format >= 5 ? VireoGUID(1, 2, 3, 4) : VireoGUID(), ref.guid);

        Object* object = nullptr;
        // The null pointer asks for a new object; a pointer to an existing one would be read into
        // instead.
        file.ReadObject(1, 0, kCreateObjectDefault, true, &object);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(0x11223344, static_cast<SerializedFileProbe*>(object)->value);
        EXPECT_TRUE(object->IsPersistent());
        Object::DestroyObject(object);
    }
}

TEST_F(SerializedFileTest, SmallestFormat9FileOpensOnlyWhenItsSizeFits)
{
    // 20-byte header, 24 bytes of metadata (empty version, empty tables), 16 bytes of data.
    RawFile f;
    // The metadata comes to 22 bytes: 1 for the empty version, 5 words of 4, and 1 for the closing
    // string. The padding of 2 makes 24, so the data starts at 20 + 24 = 44 and ends at 60.
    f.version = "";
    f.metadataPadding = 2;
    f.data.assign(16, 0);
    std::vector<UInt8> bytes = f.Bytes();
    ASSERT_EQ(60u, bytes.size());
    ASSERT_EQ(24u, GetHeader(bytes, kHeaderMetadataSizeOffset));
    ASSERT_EQ(44u, GetHeader(bytes, kHeaderDataOffsetOffset));
    EXPECT_TRUE(Open(bytes)->ok);

    // One byte more than there is. A fault in the header is refused without a message.
    SetHeader(bytes, kHeaderFileSizeOffset, 61);
    ReportCapture reports;
    EXPECT_FALSE(Open(bytes)->ok);
    EXPECT_EQ(0u, reports.Count());
}

TEST_F(SerializedFileTest, OldFormatsKeepTheirMetadataAtTheEnd)
{
    // File size 100, metadata size 30: the endianness byte is byte 70, the metadata proper
    // bytes 71 to 99.
    RawFile f;
    f.format = 8;
    f.version = "";
    // Metadata() gives 22 bytes at this point, so the padding becomes 7. With the endianness byte
    // the block is 30 bytes, and 20 + 50 + 30 = 100.
    f.metadataPadding = 29 - f.Metadata().size();
    f.data.assign(50, 0);
    std::vector<UInt8> bytes = f.Bytes();
    ASSERT_EQ(100u, bytes.size());
    ASSERT_EQ(30u, GetHeader(bytes, kHeaderMetadataSizeOffset));
    ASSERT_EQ(kSerializedFileLittleEndian, bytes[70]);
    EXPECT_TRUE(Open(bytes)->ok);
    bytes[70] = 7;
    EXPECT_FALSE(Open(bytes)->ok);

    // Objects end at the endianness byte at the latest.
    RawFile g = ProbeFile(8);
    // The data now takes bytes 20 to 59 and the endianness byte is byte 60. An object of 4 bytes
    // at 36 ends at 20 + 36 + 4 = 60, just before it; at 37 it would end at 61 and take that byte
    // in.
    g.data.assign(40, 0);
    g.entries[0].byteStart = 36;
    // The version check is switched off by this option, so the position of the object alone
    // decides.
    std::unique_ptr<OpenedFile> opened = Open(g.Bytes(), kDefaultResourceFileData);
    ASSERT_TRUE(opened->ok);
    EXPECT_EQ(kSerializedFileHeaderSize + 36u, opened->file->GetObjects()[0].byteStart);

    g.entries[0].byteStart = 37;
    ReportCapture reports;
    EXPECT_FALSE(Open(g.Bytes(), kDefaultResourceFileData)->ok);
    EXPECT_EQ(std::vector<std::string>{kCorrupted}, reports.Messages());
}

// Every broken file gives the messages of its row and loads nothing, without a crash.
TEST_F(SerializedFileTest, BrokenFilesAreRefusedWithTheirMessages)
{
    struct Case
    {
        const char* name;
        std::vector<UInt8> bytes;
        std::vector<std::string> messages;
    };
    std::vector<Case> cases;
    const std::vector<UInt8> good = ProbeFile().Bytes();
    // Changes one header word of a valid file and leaves the bytes behind it alone, so the header
    // no longer describes them.
    auto patched = [&](size_t offset, UInt32 value) {
        std::vector<UInt8> b = good;
        SetHeader(b, offset, value);
        return b;
    };
    // Changes a copy of the description before it is laid out, so the header sizes still fit and
    // the fault lies in the metadata, or in the endianness byte.
    auto with = [](RawFile f, auto change) {
        change(f);
        return f.Bytes();
    };

    // The rows up to the truncated metadata have a fault in the header or the endianness byte and
    // are refused in silence. From there on the metadata itself is at fault, and the file is
    // reported as corrupted.
    cases.push_back({"shorter than a header", std::vector<UInt8>(good.begin(), good.begin() + 19), {}});
    cases.push_back({"empty", {}, {}});
    cases.push_back({"metadata size all ones", patched(kHeaderMetadataSizeOffset, 0xFFFFFFFFu), {}});
    cases.push_back({"format 1", patched(kHeaderVersionOffset, 1), {}});
    cases.push_back({"format 10", patched(kHeaderVersionOffset, 10), {}});
    cases.push_back({"file size past the data", patched(kHeaderFileSizeOffset, UInt32(good.size() + 1)), {}});
    cases.push_back({"file size all ones", patched(kHeaderFileSizeOffset, 0xFFFFFFFFu), {}});
    cases.push_back({"data offset past the file", patched(kHeaderDataOffsetOffset, UInt32(good.size() + 1)), {}});
    // The metadata starts behind the 20-byte header, so a size equal to the whole file ends 20
    // bytes past it.
    cases.push_back({"metadata past the file", patched(kHeaderMetadataSizeOffset, UInt32(good.size())), {}});
    cases.push_back({"endianness 2", with(ProbeFile(), [](RawFile& f) { f.endianByte = 2; }), {}});
    cases.push_back({"old format, metadata size 0", [&] {
                         std::vector<UInt8> b = ProbeFile(8).Bytes();
                         // The size counts the endianness byte, so an old-format file has at least
                         // 1 here.
                         SetHeader(b, kHeaderMetadataSizeOffset, 0);
                         return b;
                     }(), {}});
    cases.push_back({"old format, metadata larger than the file", [&] {
                         std::vector<UInt8> b = ProbeFile(8).Bytes();
                         // Old metadata is found by counting back from the end of the file; a size
                         // larger than the file would put its start before byte 0.
                         SetHeader(b, kHeaderMetadataSizeOffset, UInt32(b.size() + 1));
                         return b;
                     }(), {}});

    // Metadata cut inside each of its parts: the reader stops at the block's end.
    const size_t metadataSize = ProbeFile().Metadata().size();
    // Counted from the end, 1 takes the closing string's NUL, 2 also the NUL of the external's
    // path, 10 reaches into that path and 30 takes the last word of the GUID. The cuts near
    // metadataSize leave 8 bytes, 1 byte and nothing.
    for (size_t cut : {size_t(1), size_t(2), size_t(10), size_t(30), metadataSize - 8, metadataSize - 1, metadataSize})
        cases.push_back({"truncated metadata", with(ProbeFile(), [cut](RawFile& f) { f.metadataCut = cut; }), {kCorrupted}});
    cases.push_back({"truncated old-format metadata", with(ProbeFile(6), [](RawFile& f) {
                         // A format 6 file with objects is refused for its missing version, as
                         // VersionCheck shows. Without objects the cut is the one thing wrong.
                         f.entries.clear();
                         f.metadataCut = 5;
                     }), {kCorrupted}});
    cases.push_back({"version without its NUL", with(ProbeFile(), [](RawFile& f) {
                         f.entries.clear();
                         f.externals.clear();
                         // Leaves exactly the characters of the version, so the string runs up to
                         // the end of the block with no NUL to stop it.
                         f.metadataCut = f.Metadata().size() - f.version.size();
                     }), {kCorrupted}});

    // At 20 bytes a row this count needs 0x140000000 bytes, which does not fit in 32 bits, so a
    // size worked out in 32 bits would come out too small.
    cases.push_back({"object count beyond the block", with(ProbeFile(), [](RawFile& f) { f.objectCountOverride = 0x10000000u; }), {kCorrupted}});
    cases.push_back({"object count all ones", with(ProbeFile(), [](RawFile& f) { f.objectCountOverride = 0xFFFFFFFFu; }), {kCorrupted}});
    cases.push_back({"external count beyond the block", with(ProbeFile(), [](RawFile& f) { f.externalCountOverride = 0x40000000u; }), {kCorrupted}});
    // The top bit alone is no reason to refuse: the far object in the last test starts at
    // 0xC0000000 and is read. Here the start lies beyond the 4 bytes of data.
    cases.push_back({"byte start with the top bit", with(ProbeFile(), [](RawFile& f) { f.entries[0].byteStart = 0x80000000u; }), {kCorrupted}});
    // Added to a data offset of at least 20, this start passes 2^32 and comes out as a small
    // number in 32 bits, which would look like a position inside the file.
    cases.push_back({"byte start wrapping round", with(ProbeFile(), [](RawFile& f) { f.entries[0].byteStart = 0xFFFFFFF0u; }), {kCorrupted}});
    cases.push_back({"byte size with the top bit", with(ProbeFile(), [](RawFile& f) { f.entries[0].byteSize = 0x80000000u; }), {kCorrupted}});
    cases.push_back({"object one byte past the data", with(ProbeFile(), [](RawFile& f) { f.entries[0].byteSize = 5; }), {kCorrupted}});
    // The table must rise strictly by local ID. Swapping the rows gives 2, 1; the next case gives
    // 1, 1.
    cases.push_back({"entries out of order", with(ProbeFile(), [](RawFile& f) { std::swap(f.entries[0], f.entries[1]); }), {kCorrupted}});
    cases.push_back({"entry listed twice", with(ProbeFile(), [](RawFile& f) { f.entries[1].localID = 1; }), {kCorrupted}});

    // These rows report their cause first and the corrupted file second, and the order of the
    // messages is checked.
    cases.push_back({"another target", with(ProbeFile(), [](RawFile& f) { f.platform = 5; }), {kOtherTarget, kCorrupted}});
    cases.push_back({"type trees", with(ProbeFile(), [](RawFile& f) { f.typeTreeCount = 1; }), {kTypeTrees, kCorrupted}});
    cases.push_back({"another version", with(ProbeFile(), [](RawFile& f) { f.version = "0.9.1"; }), {VersionMessage("0.9.1"), kCorrupted}});
    cases.push_back({"line feed and 2", with(ProbeFile(), [](RawFile& f) { f.version = "built\n2"; }), {VersionMessage("built\n2"), kCorrupted}});
    // A line feed and a 1 at the end lets a foreign version pass, but the 1 must be all that
    // follows the line feed; 12 merely starts with it.
    cases.push_back({"line feed and 12", with(ProbeFile(), [](RawFile& f) { f.version = "built\n12"; }), {VersionMessage("built\n12"), kCorrupted}});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each row, so that its list holds the messages of this file alone.
        ReportCapture reports;
        std::unique_ptr<OpenedFile> opened = Open(c.bytes);
        EXPECT_FALSE(opened->ok);
        EXPECT_EQ(c.messages, reports.Messages());
        // A refused file keeps none of the rows it had read before the fault, and asking it for an
        // object leaves the pointer null.
        EXPECT_TRUE(opened->file->GetObjects().empty());
        EXPECT_TRUE(opened->file->GetExternalRefs().empty());
        EXPECT_FALSE(opened->file->IsAvailable(1));
        Object* object = nullptr;
        opened->file->ReadObject(1, 0, kCreateObjectDefault, true, &object);
        EXPECT_EQ(nullptr, object);
    }
}

TEST_F(SerializedFileTest, VersionCheck)
{
    struct Case
    {
        std::string version;
        bool withObjects;
        int options;
        bool opens;
        UInt32 format = kCurrentSerializedFileFormat;
    };
    // Rows that leave out the last field use the current format. The version passes if it equals
    // the release version or ends in a line feed and 1; a trailing space or a second line feed is
    // enough to fail it.
    const Case cases[] = {
        {"", true, 0, false, 6},                              // no version string before format 7
        {"", false, 0, true, 6},
        {kVireoReleaseVersionString, true, 0, true},
        {"any text at all\n1", true, 0, true},
        {"\n1", true, 0, true},
        {"any text\n2", true, 0, false},
        {"any text\n1\n", true, 0, false},
        {std::string(kVireoReleaseVersionString) + " ", true, 0, false},
        {"", true, 0, false},
        {"0.9.1", false, 0, true},                            // empty table: not checked
        {"0.9.1", true, kDefaultResourceFileData, true},      // default resources: not checked
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        RawFile f = ProbeFile(c.format);
        f.version = c.version;
        // Leaves the external in place, so just the object table is empty.
        if (!c.withObjects)
            f.entries.clear();
        EXPECT_EQ(c.opens, Open(f.Bytes(), c.options)->ok);
    }
}

TEST_F(SerializedFileTest, LongIdentifiersKeepTheLow32Bits)
{
    for (UInt8 endian : {UInt8(kSerializedFileLittleEndian), UInt8(kSerializedFileBigEndian)})
    {
        RawFile f = ProbeFile();
        f.endianByte = endian;
        f.longIDs = true;
        f.entries.resize(1);
        // Low word 5, high word 7. A little-endian file stores the 5 first, a big-endian one the
        // 7, and both must give local ID 5. A reader that took the first word in both cases would
        // find 7 in the big-endian file.
        f.entries[0].localID = 0x0000000700000005ull;
        std::unique_ptr<OpenedFile> opened = Open(f.Bytes());
        ASSERT_TRUE(opened->ok);
        ASSERT_EQ(1u, opened->file->GetObjects().size());
        EXPECT_TRUE(opened->file->IsAvailable(5));
        EXPECT_EQ(5, opened->file->GetHighestID());
        EXPECT_EQ(ClassID_SerializedFileProbe, opened->file->GetClassID(5));
    }
}

// Every row of a table is checked, in both byte orders and both ID widths: a row refused
// after rows that pass refuses the file, and a table that starts at the lowest ID opens.
TEST_F(SerializedFileTest, EveryRowOfTheTableIsChecked)
{
    const UInt32 kTopBit = 0x80000000u;
    for (UInt8 endian : {UInt8(kSerializedFileLittleEndian), UInt8(kSerializedFileBigEndian)})
    {
        for (bool longIDs : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "endian " << int(endian) << " long IDs " << longIDs);
            // Builds a table of five valid rows and lets change break one. The faulty row has
            // index 3 or 4, behind rows that pass, so checking only the start of the table would
            // miss it.
            auto table = [&](auto change) {
                RawFile f = ProbeFile();
                f.endianByte = endian;
                f.longIDs = longIDs;
                f.entries.clear();
                // The IDs rise as signed numbers. As unsigned ones they would not: -7 is stored as
                // 0xFFFFFFF9 and comes before 0. Nothing lies below INT32_MIN, so the first row
                // cannot be tested by asking that it be greater than some starting value.
                for (SInt32 id : {INT32_MIN, -7, 0, 3, 9})
                    f.entries.push_back({UInt64(UInt32(id)), 0, 4, ClassID_SerializedFileProbe, ClassID_SerializedFileProbe, 0});
                change(f.entries);
                return f.Bytes();
            };
            {
                ReportCapture reports;
                std::unique_ptr<OpenedFile> opened = Open(table([](std::vector<RawEntry>&) {}));
                ASSERT_TRUE(opened->ok);
                ASSERT_EQ(5u, opened->file->GetObjects().size());
                EXPECT_TRUE(opened->file->IsAvailable(INT32_MIN));
                EXPECT_EQ(9, opened->file->GetHighestID());
                EXPECT_EQ(0u, reports.Count());
            }
            std::vector<std::pair<const char*, std::vector<UInt8>>> refused;
            refused.push_back({"size with the top bit", table([&](std::vector<RawEntry>& e) { e[3].byteSize = kTopBit; })});
            // The object has 4 bytes and so has the data, so starting at 1 it ends at 5.
            refused.push_back({"past the data", table([](std::vector<RawEntry>& e) { e[3].byteStart = 1; })});
            refused.push_back({"equal to the one before", table([](std::vector<RawEntry>& e) { e[3].localID = 0; })});
            // -8 comes after 3 here. It would pass an unsigned comparison, as 0xFFFFFFF8.
            refused.push_back({"below the one before", table([](std::vector<RawEntry>& e) { e[4].localID = UInt32(-8); })});
            if (longIDs)
            {
                // Only the low 32 bits count: ascending as 64-bit numbers is not enough.
                refused.push_back({"ascending only in the high words", table([](std::vector<RawEntry>& e) {
                                       // As a 64-bit number this is above the 3 before it, but its
                                       // low word is 2, which is below.
                                       e[4].localID = (UInt64(1) << 32) | 2;
                                   })});
            }
            for (const auto& c : refused)
            {
                SCOPED_TRACE(c.first);
                ReportCapture reports;
                std::unique_ptr<OpenedFile> opened = Open(c.second);
                EXPECT_FALSE(opened->ok);
                EXPECT_EQ(std::vector<std::string>({kCorrupted}), reports.Messages());
                EXPECT_TRUE(opened->file->GetObjects().empty());
            }
        }
    }
}

TEST_F(SerializedFileTest, FoldedClassIDIsReadAsItsSuccessor)
{
    RawFile f = ProbeFile();
    // Both the class ID and the type ID are stored as 1012, and both must come back as 1011.
    f.entries[0].classID = 1012;
    f.entries[0].typeID = 1012;
    std::unique_ptr<OpenedFile> opened = Open(f.Bytes());
    ASSERT_TRUE(opened->ok);
    EXPECT_EQ(1011, opened->file->GetClassID(1));
    EXPECT_EQ(1011, opened->file->GetObjects()[0].typeID);
}

TEST_F(SerializedFileTest, BigEndianFileCreatesObjectsWithoutReadingThem)
{
    RawFile f = ProbeFile();
    f.endianByte = kSerializedFileBigEndian;
    ReportCapture reports;
    std::unique_ptr<OpenedFile> opened = Open(f.Bytes());
    ASSERT_TRUE(opened->ok);
    SerializedFile& file = *opened->file;
    EXPECT_TRUE(file.IsBigEndian());
    EXPECT_EQ(ClassID_SerializedFileProbe, file.GetClassID(1));
    // The externals are read in the file's byte order too: the GUID words would not compare equal
    // if they were taken as little-endian.
    ASSERT_EQ(1u, file.GetExternalRefs().size());
    EXPECT_EQ(VireoGUID(1, 2, 3, 4), file.GetExternalRefs()[0].guid);

    Object* object = nullptr;
    file.ReadObject(1, 0, kCreateObjectDefault, true, &object);
    ASSERT_NE(nullptr, object);
    // The value from the constructor. The zero in lastFlags shows that Transfer did not run at
    // all, since a read leaves its option bits there. The object still counts as persistent, and
    // nothing is reported.
    EXPECT_EQ(0, static_cast<SerializedFileProbe*>(object)->value);
    EXPECT_EQ(0, static_cast<SerializedFileProbe*>(object)->lastFlags);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(0u, reports.Count());
    Object::DestroyObject(object);
}

TEST_F(SerializedFileTest, ReadObjectOptionsAndInstanceID)
{
    std::unique_ptr<OpenedFile> opened = Open(ProbeFile().Bytes(), kDefaultResourceFileData);
    ASSERT_TRUE(opened->ok);

    // The loading thread's read: created without entering the map, read with its option bit.
    Object* object = nullptr;
    // Asks for instance ID 4002 and passes false for the fourth argument; unlike the reads that
    // pass true, this one leaves the object not persistent.
    opened->file->ReadObject(1, 4002, kCreateObjectFromNonMainThread, false, &object);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(4002, object->GetInstanceID());
    EXPECT_EQ(nullptr, Object::FindLoadedObject(4002));
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(kDefaultResourceFileData | kSerializedFileData | kReadWriteFromSerializedFile | kLoadingThreadRead,
              static_cast<SerializedFileProbe*>(object)->lastFlags);
    // Default resources are hidden and never saved.
    EXPECT_EQ(15, object->GetHideFlags());
    // FindLoadedObject does not know this object, so it is deleted directly instead of through
    // DestroyObject as in the other tests.
    Object::DeleteObjectInternal(object);

    // Main thread, into an existing object.
    SerializedFileProbe* probe = static_cast<SerializedFileProbe*>(
        Object::CreateObjectOfClass(ClassID_SerializedFileProbe, 0, kMemBaseObject, kCreateObjectDefault));
    // ReadObject takes the address of an Object pointer, so the probe needs a second pointer of
    // that type. As it is not null, the object is filled in place and the pointer must not change.
    Object* existing = probe;
    // Opened without the default resource option: neither that option nor the loading thread's bit
    // may show in lastFlags, and the hide flags stay 0.
    std::unique_ptr<OpenedFile> plain = Open(ProbeFile().Bytes());
    plain->file->ReadObject(1, 0, kCreateObjectDefault, true, &existing);
    EXPECT_EQ(probe, existing);
    EXPECT_EQ(0x11223344, probe->value);
    EXPECT_EQ(kSerializedFileData | kReadWriteFromSerializedFile, probe->lastFlags);
    EXPECT_EQ(0, probe->GetHideFlags());
    Object::DestroyObject(probe);
}

TEST_F(SerializedFileTest, MissingDestroyedAndUnknownObjects)
{
    RawFile f = ProbeFile();
    // The row itself is valid, so the file opens; the unknown class matters only when the object
    // is asked for.
    f.entries.push_back({3, 0, 4, 9999, 9999, 0});
    std::unique_ptr<OpenedFile> opened = Open(f.Bytes());
    ASSERT_TRUE(opened->ok);
    SerializedFile& file = *opened->file;

    ReportCapture reports;
    Object* object = nullptr;
    // Destroyed and missing objects are ordinary answers: the pointer stays null and nothing is
    // reported. A class that cannot be produced is reported, as the read of object 3 shows.
    file.ReadObject(2, 0, kCreateObjectDefault, true, &object); // destroyed
    file.ReadObject(7, 0, kCreateObjectDefault, true, &object); // missing
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(0u, reports.Count());

    file.ReadObject(3, 0, kCreateObjectDefault, true, &object);
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(std::vector<std::string>{"Could not produce class with ID 9999"}, reports.Messages());

    // Only entries that are present and whose class can be produced.
    std::vector<SInt32> ids;
    // Of the three rows, 2 is destroyed and 3 has the unknown class, which leaves 1.
    file.GetAllFileIDs(ids);
    EXPECT_EQ(std::vector<SInt32>{1}, ids);
}

TEST_F(SerializedFileTest, SizeMismatchIsReportedAndTheObjectKept)
{
    RawFile f = ProbeFile();
    // The first 4 bytes still hold the value and 8 zero bytes follow, so rows of 12 bytes fit
    // inside the data.
    f.data.resize(12, 0);
    f.entries[0].byteSize = 12; // the probe reads 4
    // Only the class ID changes; the type ID stays that of the probe. The row's class ID is
    // therefore what selects the script message in the second read.
    f.entries[1].classID = ClassID_MonoBehaviour;
    f.entries[1].destroyed = 0;
    f.entries[1].byteSize = 12;
    std::unique_ptr<OpenedFile> opened = Open(f.Bytes());
    ASSERT_TRUE(opened->ok);

    Object* object = nullptr;
    {
        ReportCapture reports;
        opened->file->ReadObject(1, 0, kCreateObjectDefault, true, &object);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(0x11223344, static_cast<SerializedFileProbe*>(object)->value);
        EXPECT_EQ(std::vector<std::string>{"Mismatched serialization in the builtin class 'SerializedFileProbe'. (Read 4 bytes but expected 12 bytes)"},
                  reports.Messages());
    }
    {
        // A script component stored with 8 more bytes than it reads; read into an existing
        // object, as the script bridge does.
        ReportCapture reports;
        // The object is still a probe and reads 4 bytes, as before, although its row now names a
        // script class.
        Object* script = object;
        opened->file->ReadObject(2, 0, kCreateObjectDefault, true, &script);
        EXPECT_EQ(std::vector<std::string>{"A script behaviour has a different serialization layout when loading. (Read 4 bytes but expected 12 bytes)\nDid you #ifdef VIREO_EDITOR a section of your serialized properties in any of your scripts?"},
                  reports.Messages());
    }
    Object::DestroyObject(object);
}

TEST_F(SerializedFileTest, MarkDestroyedAndHighestID)
{
    RawFile f = ProbeFile();
    f.entries.push_back({9, 0, 4, ClassID_SerializedFileProbe, ClassID_SerializedFileProbe, 0});
    std::unique_ptr<OpenedFile> opened = Open(f.Bytes());
    ASSERT_TRUE(opened->ok);
    SerializedFile& file = *opened->file;
    EXPECT_EQ(9, file.GetHighestID());

    // Row 1 exists and is flagged. Rows 5 and 12 do not exist, so they are added as destroyed
    // entries: 5 between 2 and 9, 12 at the end.
    file.MarkDestroyed(1);
    file.MarkDestroyed(5); // inserted in order
    file.MarkDestroyed(12);
    EXPECT_FALSE(file.IsAvailable(1));
    EXPECT_FALSE(file.IsAvailable(5));
    EXPECT_TRUE(file.IsAvailable(9));
    // A destroyed entry counts towards the highest ID, even one that was never in the file.
    EXPECT_EQ(12, file.GetHighestID());
    std::vector<SInt32> order;
    for (const SerializedFile::ObjectInfo& info : file.GetObjects())
        order.push_back(info.localIdentifierInFile);
    // The table stays in rising order, which the lookups by local ID go on relying on, and the
    // destroyed rows remain in it.
    EXPECT_EQ((std::vector<SInt32>{1, 2, 5, 9, 12}), order);

    ReportCapture reports;
    Object* object = nullptr;
    file.ReadObject(1, 0, kCreateObjectDefault, true, &object);
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(0u, reports.Count());

    // Goes behind the reference read from the file, which keeps its index 0.
    file.AddExternalReference(FileIdentifier("level0", 0, VireoGUID()));
    ASSERT_EQ(2u, file.GetExternalRefs().size());
    EXPECT_EQ("level0", file.GetExternalRefs()[1].pathName);

    // A file that was never opened has no rows and answers 0.
    SerializedFile empty;
    EXPECT_EQ(0, empty.GetHighestID());
}

// Rows are found by local ID whatever the order of the questions, also after an insertion
// moved the rows behind it.
TEST_F(SerializedFileTest, RowsAreFoundInAnyOrderOfLookups)
{
    // Gives the three rows three different class IDs, so that an answer taken from a wrong row
    // shows.
    RawFile f = ProbeFile();
    f.entries[1].destroyed = 0;
    f.entries[1].classID = 114;
    f.entries[1].typeID = 114;
    f.entries.push_back({9, 0, 4, 1, 1, 0});
    std::unique_ptr<OpenedFile> opened = Open(f.Bytes());
    ASSERT_TRUE(opened->ok);
    SerializedFile& file = *opened->file;

    // Steps forwards, backwards and to the same row again, with IDs missing before the first row
    // (0), in a gap (3) and behind the last (10). A missing ID gives -1.
    const struct { SInt32 localID; int classID; } lookups[] = {
        {1, ClassID_SerializedFileProbe}, {2, 114}, {9, 1}, {2, 114}, {3, -1}, {1, ClassID_SerializedFileProbe},
        {10, -1}, {9, 1}, {0, -1}, {2, 114}};
    for (const auto& lookup : lookups)
        EXPECT_EQ(lookup.classID, file.GetClassID(lookup.localID)) << "local ID " << lookup.localID;

    // Puts the insertion right behind the row last asked for. Row 9 moves from index 2 to 3 and 5
    // takes its place, so a position remembered from before the insertion would give the wrong
    // row.
    file.GetClassID(2);
    file.MarkDestroyed(5); // takes the row that followed 2
    EXPECT_EQ(1, file.GetClassID(9));
    EXPECT_FALSE(file.IsAvailable(5));
    EXPECT_TRUE(file.IsAvailable(9));
    EXPECT_EQ(-1, file.GetClassID(6));
}

TEST_F(SerializedFileTest, FileInsideALargerStreamAtABaseOffset)
{
    const std::vector<UInt8> file = ProbeFile().Bytes();
    // The filler is not zero and stands on both sides, so that reading from a wrong position does
    // not pass for empty data. The 7 bytes behind the file are allowed: its length comes from its
    // own header.
    std::vector<UInt8> stream(1000, 0xEE);
    stream.insert(stream.end(), file.begin(), file.end());
    stream.resize(stream.size() + 7, 0xEE);

    std::unique_ptr<OpenedFile> opened = Open(stream, 0, 1000);
    ASSERT_TRUE(opened->ok);
    // The positions in the rows do not include the base offset, so the read below finds its value
    // only if the offset is added.
    EXPECT_EQ(1000u, opened->file->GetBaseOffset());
    Object* object = nullptr;
    opened->file->ReadObject(1, 0, kCreateObjectDefault, true, &object);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(0x11223344, static_cast<SerializedFileProbe*>(object)->value);
    Object::DestroyObject(object);

    // A base offset that leaves less than the file is refused.
    EXPECT_FALSE(Open(stream, 0, stream.size() - file.size() + 1)->ok);
    // This offset lies past the end of the stream, where length minus offset would wrap to a huge
    // unsigned number. The one before it, 1008, leaves one byte less than the file needs.
    EXPECT_FALSE(Open(stream, 0, stream.size() + 1)->ok);
}

TEST_F(SerializedFileTest, OpensFromDiskAndNamesThePathInItsMessages)
{
    TemporaryFolder folder;
    const std::string good = folder.File("level0");
    const std::vector<UInt8> bytes = ProbeFile().Bytes();
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), good));

    // Blocks much smaller than the file, so objects and metadata cross block boundaries.
    SerializedFile file;
    // The 16 is the block size; even the 20-byte header does not fit in one block.
    ASSERT_TRUE(file.InitializeRead(good, nullptr, 16, 2, 0));
    EXPECT_FALSE(file.IsMemoryBacked());
    Object* object = nullptr;
    file.ReadObject(1, 0, kCreateObjectDefault, true, &object);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(0x11223344, static_cast<SerializedFileProbe*>(object)->value);
    Object::DestroyObject(object);

    RawFile broken = ProbeFile();
    // Any nonzero count of type trees is refused, which gives two messages; the second must name
    // the path and not 'none'.
    broken.typeTreeCount = 3;
    const std::string bad = folder.File("level1");
    const std::vector<UInt8> badBytes = broken.Bytes();
    ASSERT_TRUE(WriteBytesToFile(badBytes.data(), badBytes.size(), bad));
    ReportCapture reports;
    SerializedFile refused;
    EXPECT_FALSE(refused.InitializeRead(bad, nullptr, FileCacherRead::kSerializedFileBlockSize, 2, 0));
    EXPECT_EQ((std::vector<std::string>{kTypeTrees, "Failed to read file '" + bad + "' because it is corrupted."}),
              reports.Messages());
}

// Sparse files on disk: an object 3 GiB into the data is read where it lies; a file longer
// than the 4 GiB its header can describe is refused, naming it.
TEST_F(SerializedFileTest, FarObjectsAreReadAndFilesBeyondWhatTheFormatAddressesAreRefused)
{
    TemporaryFolder folder;
    // 0xC0000000, which fits in 32 bits but is negative as a signed 32-bit number, so the position
    // must stay unsigned or be widened on its way to the read.
    const UInt32 kFar = 3u << 30;
    RawFile raw = ProbeFile();
    raw.entries[0].byteStart = kFar;
    std::vector<UInt8> bytes = raw.Bytes();
    const UInt32 dataOffset = GetHeader(bytes, kHeaderDataOffsetOffset);
    // RawFile counted just its 4 bytes of data. The size is raised to where the far object ends,
    // or its row would lie outside the file.
    SetHeader(bytes, kHeaderFileSizeOffset, dataOffset + kFar + 4);
    const std::string far = folder.File("far.assets");
    {
        File file;
        ASSERT_TRUE(file.Open(far, kFileWrite));
        ASSERT_TRUE(file.Write(0, bytes.data(), bytes.size()));
        const UInt8 value[] = {0x44, 0x33, 0x22, 0x11};
        // The object's bytes go to the data offset plus 3 GiB. The 4 bytes that RawFile laid out
        // remain at the start of the data, where the destroyed row points.
        ASSERT_TRUE(file.Write((long long)dataOffset + kFar, value, 4));
        ASSERT_TRUE(file.Close());
    }
    ReportCapture reports;
    SerializedFile reader;
    ASSERT_TRUE(reader.InitializeRead(far, nullptr, FileCacherRead::kSerializedFileBlockSize, 2, 0));
    Object* object = nullptr;
    reader.ReadObject(1, 0, kCreateObjectDefault, true, &object);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(0x11223344, static_cast<SerializedFileProbe*>(object)->value);
    Object::DestroyObject(object);
    EXPECT_TRUE(reports.Messages().empty());

    const std::string huge = folder.File("huge.assets");
    {
        File file;
        ASSERT_TRUE(file.Open(huge, kFileWrite));
        const std::vector<UInt8> small = ProbeFile().Bytes();
        ASSERT_TRUE(file.Write(0, small.data(), small.size()));
        // One byte at 5 GiB makes the file that long, while its header still describes the small
        // valid file at its start. So it is the length on disk that refuses it, although extra
        // bytes behind a file are otherwise allowed.
        ASSERT_TRUE(file.Write((long long)(5ull << 30), "x", 1));
        ASSERT_TRUE(file.Close());
    }
    SerializedFile refused;
    EXPECT_FALSE(refused.InitializeRead(huge, nullptr, FileCacherRead::kSerializedFileBlockSize, 2, 0));
    // This message stands alone; the corrupted-file message does not follow it.
    EXPECT_EQ((std::vector<std::string>{"The file '" + huge + "' is larger than the 4 GiB its format can address; it is not read."}),
              reports.Messages());
}

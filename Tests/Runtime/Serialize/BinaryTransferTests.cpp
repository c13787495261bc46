/*
 * Pins down the binary stream format and checks that reading undoes writing. The sample structs
 * describe their fields once in a Transfer template, and the same code runs for the writer and the
 * reader, so the order of the calls is the layout. Some tests compare with bytes built by hand,
 * others write and read back, and several start from stale contents to prove that a read replaces
 * them. The last ones place data at many offsets against block ends, where the reader has to join
 * pieces.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/TaggedObjectPtr.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

namespace
{
    // A reference reduced to its instance ID. It goes through TransferPPtr rather than as a plain
    // integer, so it takes eight bytes in the stream, a file ID and a path ID, and is subject to
    // the identifier hooks.
    struct FakePPtr
    {
        SInt32 m_InstanceID = 0;
        static const char* GetTypeString() { return "PPtr<Texture2D>"; }
        static constexpr bool MightContainPPtr() { return true; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
        bool operator==(const FakePPtr& o) const { return m_InstanceID == o.m_InstanceID; }
    };

    // Built by hand from the layout rules: leaves little-endian as they lie in memory,
    // arrays as an SInt32 count then the elements, strings and blobs padded to 4,
    // Align padding to 4.
    struct Golden
    {
        SInt32 a = 7;
        UInt8 b = 1;
        std::string text = "abc";
        std::string empty;
        std::vector<SInt16> shorts = {1, -2};
        UInt16 word = 0x1234;
        std::vector<UInt8> blob = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
        FakePPtr ref{42};
        bool flag = true;
        float one = 1.0f;
        std::map<SInt32, UInt8> table = {{5, 9}};
        std::vector<std::string> names = {"hello", ""};
        UInt64 wide = 0x0102030405060708ull;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(a);
            TRANSFER(b);
            // A single byte gets no padding of its own. Without this call the length of the text
            // would follow at offset 5 instead of 8.
            transfer.Align();
            TRANSFER(text);
            TRANSFER(empty);
            TRANSFER(shorts);
            TRANSFER(word);
            transfer.Align();
            // When writing, the size goes out and the resize changes nothing. When reading, the
            // size is overwritten from the stream, so the resize has to stand between the two
            // calls, or the data would be copied into a buffer of the wrong length.
            unsigned size = unsigned(blob.size());
            transfer.TransferTypeless(&size, "blob");
            blob.resize(size);
            transfer.TransferTypelessData(size, blob.data());
            // No Align stands before this field because the blob pads itself: 4 + 5 bytes are
            // rounded up to 12.
            TRANSFER(ref);
            TRANSFER(flag);
            transfer.Align();
            TRANSFER(one);
            TRANSFER(table);
            transfer.Align();
            TRANSFER(names);
            // Starts at offset 92, which is no multiple of 8, so wide values are aligned to
            // nothing stricter than 4.
            TRANSFER(wide);
        }
    };

    const std::vector<UInt8> kGoldenBytes = {
        0x07, 0x00, 0x00, 0x00,                         // a
        0x01, 0x00, 0x00, 0x00,                         // b, aligned
        0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c', 0x00,    // "abc" padded
        0x00, 0x00, 0x00, 0x00,                         // "" needs no padding
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFE, 0xFF, // {1, -2}
        0x34, 0x12, 0x00, 0x00,                         // word, aligned
        0x05, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x00, 0x00, 0x00, // blob
        0x2A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // outside a file: m_FileID 42, m_PathID 0
        0x01, 0x00, 0x00, 0x00,                         // flag, aligned
        0x00, 0x00, 0x80, 0x3F,                         // 1.0f
        0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, // {5: 9}, aligned
        0x02, 0x00, 0x00, 0x00,                         // two names
        0x05, 0x00, 0x00, 0x00, 'h', 'e', 'l', 'l', 'o', 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00,
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // wide
    };

    // Compares whole vectors, so a wrong padding byte or a missing one fails as surely as a wrong
    // value. The layout above comes to 100 bytes.
    TEST(BinaryTransferTests, WritesTheLayoutByteForByte)
    {
        Golden golden;
        EXPECT_EQ(kGoldenBytes, ToVector(WriteToBytes(golden)));
    }

    TEST(BinaryTransferTests, ReadsTheHandBuiltLayout)
    {
        // A new Golden already holds the expected values, so they are all overwritten first.
        // Otherwise a field that the reader skipped would still pass.
        Golden read;
        read.a = 0;
        read.b = 0;
        read.text = "something else";
        read.empty = "not empty";
        read.shorts.clear();
        read.word = 0;
        read.blob.clear();
        read.ref.m_InstanceID = 0;
        read.flag = false;
        read.one = 0;
        read.table.clear();
        read.names.clear();
        read.wide = 0;

        dynamic_array<UInt8> bytes;
        bytes.assign(kGoldenBytes.begin(), kGoldenBytes.end());
        ReportCapture reports;
        // The blob's size comes from the stream, not from the object.
        EXPECT_EQ(kGoldenBytes.size(), ReadFromBytes(read, bytes));
        EXPECT_EQ(0u, reports.Count());

        // The defaults of the struct are the values from which the bytes were built.
        const Golden expected;
        EXPECT_EQ(expected.a, read.a);
        EXPECT_EQ(expected.b, read.b);
        EXPECT_EQ(expected.text, read.text);
        EXPECT_EQ(expected.empty, read.empty);
        EXPECT_EQ(expected.shorts, read.shorts);
        EXPECT_EQ(expected.word, read.word);
        EXPECT_EQ(expected.blob, read.blob);
        EXPECT_EQ(expected.ref, read.ref);
        EXPECT_EQ(expected.flag, read.flag);
        EXPECT_EQ(expected.one, read.one);
        EXPECT_EQ(expected.table, read.table);
        EXPECT_EQ(expected.names, read.names);
        EXPECT_EQ(expected.wide, read.wide);
    }

    // A nested type that holds a reference and a string, so that containers are tested with
    // elements of varying size. MakeEverything fills it with braces, which ties it to the order of
    // these fields.
    struct Inner
    {
        DECLARE_SERIALIZE(Inner)
        float x = 0;
        FakePPtr target;
        std::string label;
        bool operator==(const Inner& o) const { return x == o.x && target == o.target && label == o.label; }
    };
    template<class TransferFunction>
    void Inner::Transfer(TransferFunction& transfer)
    {
        TRANSFER(x);
        TRANSFER(target);
        TRANSFER(label);
    }

    // Every field shape the transfers know, with data long enough to cross the 256-byte
    // blocks of the memory streams many times.
    struct Everything
    {
        bool flag = false;
        char character = 0;
        UInt8 byte = 0;
        SInt16 s16 = 0;
        UInt16 u16 = 0;
        SInt32 s32 = 0;
        UInt32 u32 = 0;
        float f = 0;
        UInt64 u64 = 0;
        std::string text;
        std::vector<SInt32> ints;
        dynamic_array<float> floats;
        std::vector<std::string> names;
        std::map<std::string, SInt32> byName;
        std::set<SInt32> unique;
        std::pair<SInt32, float> pair{0, 0};
        Inner inner;
        std::vector<Inner> inners;
        std::map<SInt32, Inner> innerById;
        std::vector<std::vector<UInt8>> nested;
        std::vector<UInt8> blob;
        FakePPtr reference;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(flag);
            TRANSFER(character);
            TRANSFER(byte);
            // The three single bytes before this are padded to 4. The two 16-bit fields after it
            // fill another 4, so s32 needs no Align.
            transfer.Align();
            TRANSFER(s16);
            TRANSFER(u16);
            TRANSFER(s32);
            TRANSFER(u32);
            TRANSFER(f);
            TRANSFER(u64);
            TRANSFER(text);
            TRANSFER(ints);
            TRANSFER(floats);
            TRANSFER(names);
            TRANSFER(byName);
            TRANSFER(unique);
            TRANSFER(pair);
            // Meaningful to the remap pass only; the binary transfers ignore it.
            transfer.PushMetaFlag(kStrongPPtrMask);
            TRANSFER(inner);
            transfer.PopMetaFlag();
            TRANSFER(inners);
            TRANSFER(innerById);
            TRANSFER(nested);
            // Byte arrays end where their last byte ends, without padding, so the total length of
            // nested can be odd and is rounded up here.
            transfer.Align();
            unsigned size = unsigned(blob.size());
            transfer.TransferTypeless(&size, "blob");
            blob.resize(size);
            // An empty blob passes null with size 0, so the transfer must not touch the pointer in
            // that case.
            transfer.TransferTypelessData(size, blob.empty() ? nullptr : blob.data());
            TRANSFER(reference);
        }
    };

    Everything MakeEverything()
    {
        Everything e;
        e.flag = true;
        e.character = 'Z';
        e.byte = 0xFE;
        e.s16 = -12345;
        e.u16 = 54321;
        e.s32 = -123456789;
        e.u32 = 0xDEADBEEF;
        e.f = 3.25f;
        e.u64 = 0x1122334455667788ull;
        // 304 characters are longer than a 256-byte block, so the string is cut by at least one
        // block end wherever it starts.
        e.text = std::string(300, 'q') + "tail";
        for (int i = 0; i < 150; ++i)
            e.ints.push_back(i * i - 7);
        for (int i = 0; i < 90; ++i)
            e.floats.push_back(float(i) * 0.5f);
        // Lengths 0 to 5 run through all the padding cases: 3, 2, 1 and 0 bytes of filler.
        e.names = {"", "a", "ab", "abc", "abcd", "abcde"};
        e.byName = {{"one", 1}, {"two", 2}, {"three", 3}};
        e.unique = {9, 3, 27};
        e.pair = {17, -0.5f};
        e.inner = {1.5f, {12}, "inner"};
        // The labels grow from 0 to 19 characters, so the elements differ in size and start at
        // changing offsets within a block.
        for (int i = 0; i < 20; ++i)
            e.inners.push_back({float(i), {i * 2}, std::string(size_t(i), 'x')});
        e.innerById[4] = {4.0f, {8}, "four"};
        e.innerById[-1] = {-1.0f, {0}, ""};
        e.nested = {{1, 2, 3}, {}, {4}};
        // An odd length, 1001 = 4 * 250 + 1, makes the blob need three bytes of padding.
        e.blob = Pattern(1001);
        e.reference.m_InstanceID = -31;
        return e;
    }

    // Floats are compared exactly, which is right here: the transfer copies their bits and does no
    // arithmetic on them.
    void ExpectSame(const Everything& a, const Everything& b)
    {
        EXPECT_EQ(a.flag, b.flag);
        EXPECT_EQ(a.character, b.character);
        EXPECT_EQ(a.byte, b.byte);
        EXPECT_EQ(a.s16, b.s16);
        EXPECT_EQ(a.u16, b.u16);
        EXPECT_EQ(a.s32, b.s32);
        EXPECT_EQ(a.u32, b.u32);
        EXPECT_EQ(a.f, b.f);
        EXPECT_EQ(a.u64, b.u64);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.ints, b.ints);
        // Both dynamic arrays are copied into vectors, so the comparison covers length and
        // elements in one check.
        EXPECT_EQ(std::vector<float>(a.floats.begin(), a.floats.end()), std::vector<float>(b.floats.begin(), b.floats.end()));
        EXPECT_EQ(a.names, b.names);
        EXPECT_EQ(a.byName, b.byName);
        EXPECT_EQ(a.unique, b.unique);
        EXPECT_EQ(a.pair, b.pair);
        EXPECT_EQ(a.inner, b.inner);
        EXPECT_EQ(a.inners, b.inners);
        EXPECT_EQ(a.innerById, b.innerById);
        EXPECT_EQ(a.nested, b.nested);
        EXPECT_EQ(a.blob, b.blob);
        EXPECT_EQ(a.reference, b.reference);
    }

    TEST(BinaryTransferTests, EveryFieldShapeSurvivesWriteReadAndRewritesIdentically)
    {
        Everything original = MakeEverything();
        const dynamic_array<UInt8> first = WriteToBytes(original);
        // Guards the purpose of the test: with less data, the stream might no longer cross several
        // 256-byte blocks.
        ASSERT_GT(first.size(), 4u * 256);

        Everything read;
        // Leftovers that must vanish. The map and the set matter most, since a reader that
        // inserted without clearing first would keep "stale" and 1000 beside the stored entries.
        read.text = "stale";
        read.ints = {1, 2, 3};
        read.byName["stale"] = 0;
        read.unique.insert(1000);
        ReportCapture reports;
        EXPECT_EQ(first.size(), ReadFromBytes(read, first));
        EXPECT_EQ(0u, reports.Count());
        ExpectSame(original, read);

        // Writing the copy again finds differences that the field comparison cannot see, such as
        // padding or the order of entries.
        const dynamic_array<UInt8> second = WriteToBytes(read);
        EXPECT_EQ(ToVector(first), ToVector(second));
    }

    struct Lists
    {
        std::vector<SInt32> ints;
        std::vector<std::string> names;
        std::vector<FakePPtr> refs;
        std::set<SInt32> unique;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(ints);
            TRANSFER(names);
            TRANSFER(refs);
            TRANSFER(unique);
        }
    };

    // A stored count of 0 has no elements after it, so a reader that did nothing in that case
    // would leave the old contents in place. The stream is just four counts, 16 bytes.
    TEST(BinaryTransferTests, EmptyStoredArraysEmptyTheContainersTheyAreReadInto)
    {
        Lists empty;
        const dynamic_array<UInt8> bytes = WriteToBytes(empty);
        Lists read;
        read.ints = {1, 2};
        read.names = {"stale", "names"};
        read.refs = {FakePPtr{7}};
        read.unique = {3};
        ReportCapture reports;
        EXPECT_EQ(bytes.size(), ReadFromBytes(read, bytes));
        EXPECT_EQ(0u, reports.Count());
        EXPECT_TRUE(read.ints.empty());
        EXPECT_TRUE(read.names.empty());
        EXPECT_TRUE(read.refs.empty());
        EXPECT_TRUE(read.unique.empty());
    }

    struct Flags
    {
        // The defaults are the opposite of what the test expects, so a flag that was never read
        // fails.
        bool a = false, b = true, c = false;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(a);
            TRANSFER(b);
            TRANSFER(c);
        }
    };

    TEST(BinaryTransferTests, BoolsReadAnyNonZeroByteAsTrue)
    {
        Flags flags;
        dynamic_array<UInt8> bytes;
        // 2 and 0xFF are not valid in-memory values of a bool, so the reader has to turn them into
        // true or false and cannot simply copy the byte.
        const UInt8 stored[] = {2, 0, 0xFF};
        bytes.assign(stored, stored + 3);
        ReadFromBytes(flags, bytes);
        EXPECT_TRUE(flags.a);
        EXPECT_FALSE(flags.b);
        EXPECT_TRUE(flags.c);
    }

    // A mapping that is easy to recognise: 84 becomes file 3, path 42, and 0 stays the null pair.
    // Halving loses the lowest bit, so only even IDs come back unchanged from ToInstanceID.
    LocalIdentifier ToLocal(SInt32 instanceID)
    {
        return {instanceID == 0 ? 0 : 3, instanceID / 2};
    }
    SInt32 ToInstanceID(const LocalIdentifier& id)
    {
        return id.fileID == 0 ? 0 : id.pathID * 2;
    }

    struct Reference
    {
        FakePPtr ref;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { TRANSFER(ref); }
    };

    // Builds the eight bytes of a stored reference, file ID first and path ID second, in the byte
    // order of the machine.
    std::vector<UInt8> Words(SInt32 a, SInt32 b)
    {
        std::vector<UInt8> bytes(8);
        std::memcpy(bytes.data(), &a, 4);
        std::memcpy(bytes.data() + 4, &b, 4);
        return bytes;
    }

    TEST(BinaryTransferTests, ReferencesGoThroughTheIdentifierHooksOnlyForSerializedFiles)
    {
        Reference reference;
        reference.ref.m_InstanceID = 84;
        // Outside files the instance ID is the file ID; in a file without hooks it is the
        // path ID of file 0.
        EXPECT_EQ(Words(84, 0), ToVector(WriteToBytes(reference, 0)));
        EXPECT_EQ(Words(0, 84), ToVector(WriteToBytes(reference, kReadWriteFromSerializedFile)));

        // The hooks are static and apply to all transfers from here on, until they are set back to
        // null at the end of the test.
        BinaryWriteTransfer::SetInstanceIDToLocalIdentifierHook(&ToLocal);
        BinaryReadTransfer::SetLocalIdentifierToInstanceIDHook(&ToInstanceID);
        const dynamic_array<UInt8> inFile = WriteToBytes(reference, kReadWriteFromSerializedFile);
        EXPECT_EQ(Words(3, 42), ToVector(inFile));
        // Without the serialized-file option, the hook is skipped even though it is installed.
        EXPECT_EQ(Words(84, 0), ToVector(WriteToBytes(reference, 0)));

        Reference read;
        ReadFromBytes(read, inFile, kReadWriteFromSerializedFile);
        EXPECT_EQ(84, read.ref.m_InstanceID);
        // The same bytes (3, 42) read as if from outside a file: the first word is taken as the
        // instance ID, so the result is 3 and not 84.
        ReadFromBytes(read, inFile, 0);
        EXPECT_EQ(3, read.ref.m_InstanceID);

        // Must be undone, since the reference array test below expects the layout without hooks.
        // The read that follows then gives the path ID 42 as it stands.
        BinaryWriteTransfer::SetInstanceIDToLocalIdentifierHook(nullptr);
        BinaryReadTransfer::SetLocalIdentifierToInstanceIDHook(nullptr);
        ReadFromBytes(read, inFile, kReadWriteFromSerializedFile);
        EXPECT_EQ(42, read.ref.m_InstanceID);
    }

    TEST(BinaryTransferTests, TransferKeepsOptionsAndDefaults)
    {
        BinaryWriteTransfer writer(kReadWriteFromSerializedFile | kSerializedFileData);
        EXPECT_EQ(kReadWriteFromSerializedFile | kSerializedFileData, writer.GetFlags());
        // Remapping follows kReadWriteFromSerializedFile: the writer has that bit, while the
        // reader below is given another one and answers false.
        EXPECT_TRUE(writer.NeedsInstanceIDRemapping());
        EXPECT_EQ(-2, writer.GetTargetPlatform());
        EXPECT_EQ(nullptr, writer.GetUserData());
        BinaryReadTransfer reader(kLoadingThreadRead);
        EXPECT_FALSE(reader.NeedsInstanceIDRemapping());
        EXPECT_TRUE(BinaryReadTransfer::IsReading());
        EXPECT_FALSE(BinaryReadTransfer::IsWriting());
        EXPECT_TRUE(BinaryWriteTransfer::IsWriting());
    }

    // Serves reading alone, since Transfer reaches for the cached reader. With an active resource
    // image, the stream holds a size and an offset in place of the array's bytes.
    struct BulkData
    {
        std::vector<UInt8> pixels;
        unsigned blobSize = 0;
        std::vector<UInt8> blob;
        SInt32 after = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.GetCachedReader().SetActiveResourceImage(kResourceImage);
            TRANSFER(pixels);
            // Selected anew for the blob. The choice does not last: the plain integer after the
            // blob is read inline, and the test finds no active image at the end.
            transfer.GetCachedReader().SetActiveResourceImage(kResourceImage);
            transfer.TransferTypeless(&blobSize, "blob");
            blob.resize(blobSize);
            transfer.TransferTypelessData(blobSize, blob.data());
            TRANSFER(after);
        }
    };

    TEST(BinaryTransferTests, ArraysAndBlobsTakeTheirDataFromTheActiveResourceImage)
    {
        TemporaryFolder folder;
        const std::vector<UInt8> side = Pattern(200);
        ASSERT_TRUE(WriteBytesToFile(side.data(), side.size(), folder.File("level.res")));
        ResourceImage image(folder.File("level.res"), true);
        ResourceImage streamed(folder.File("level.resS"), false);
        // Indexed by the resource image constants, with no image in slot 0. The first image is
        // loaded from the file just written; no level.resS is ever created here.
        ResourceImage* images[kResourceImageCount] = {nullptr, &image, &streamed};

        // pixels: 10 bytes at 100; blob: 6 bytes at 4; then an inline SInt32.
        const std::vector<UInt8> stream = {10, 0, 0, 0, 100, 0, 0, 0, 6, 0, 0, 0, 4, 0, 0, 0, 0x2A, 0, 0, 0};
        dynamic_array<UInt8> bytes;
        bytes.assign(stream.begin(), stream.end());
        MemoryCacheReader cacher(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
        transfer.GetCachedReader().SetResourceImages(images);
        BulkData data;
        ReportCapture reports;
        data.Transfer(transfer);
        // The reader's position moves over the 20 bytes of the stream, not over the bytes taken
        // from the image.
        EXPECT_EQ(stream.size(), transfer.GetCachedReader().End());
        EXPECT_EQ(0u, reports.Count());
        EXPECT_EQ(std::vector<UInt8>(side.begin() + 100, side.begin() + 110), data.pixels);
        EXPECT_EQ(std::vector<UInt8>(side.begin() + 4, side.begin() + 10), data.blob);
        EXPECT_EQ(0x2A, data.after);
        EXPECT_EQ(nullptr, transfer.GetCachedReader().GetActiveResourceImage());

        BlockCachedReader& reader = transfer.GetCachedReader();
        StreamedResource resource;
        // With no image active there is nothing to stream from, and the same call succeeds once
        // the streaming image is selected. It hands out path, offset and size, while the image's
        // data pointer stays null.
        EXPECT_FALSE(reader.GetStreamedResource(16, 32, resource));
        reader.SetActiveResourceImage(kStreamingResourceImage);
        EXPECT_TRUE(reader.GetStreamedResource(16, 32, resource));
        EXPECT_EQ(16u, resource.offset);
        EXPECT_EQ(32u, resource.size);
        EXPECT_EQ(folder.File("level.resS"), resource.path);
        EXPECT_EQ(nullptr, streamed.GetData());

        reader.ClearActiveResourceImage();
        // Asking for image data with nothing selected gives null and the first report of this
        // test.
        EXPECT_EQ(nullptr, reader.ResolveResourceImage(0, 1));
        ASSERT_EQ(1u, reports.Count());
        EXPECT_EQ("Resource image for 'MemoryStream' couldn't be loaded!", reports.Messages()[0]);
    }

    TEST(BinaryTransferTests, MissingResourceImageIsReported)
    {
        TemporaryFolder folder;
        // Made before the image, so that a report from its constructor is caught as well.
        ReportCapture reports;
        ResourceImage image(folder.File("missing.resG"), true);
        EXPECT_EQ(nullptr, image.GetData());
        EXPECT_EQ(0u, image.GetSize());
        ASSERT_EQ(1u, reports.Count());
        EXPECT_EQ("Resource image couldn't be loaded completely", reports.Messages()[0]);
    }

    // A lead of any length, then arrays of both reference kinds: their pairs land at every
    // offset against the 256-byte blocks, and some are cut by a block end.
    struct ReferenceArrays
    {
        std::vector<UInt8> lead;
        dynamic_array<TaggedObjectPtr<Object>> tagged;
        std::vector<PPtr<Object>> plain;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(lead);
            TRANSFER(tagged);
            TRANSFER(plain);
        }
    };

    // Appends the word as it lies in memory, which matches what the transfers write for a 32-bit
    // value.
    void AppendWord(std::vector<UInt8>& bytes, SInt32 word)
    {
        const UInt8* b = reinterpret_cast<const UInt8*>(&word);
        bytes.insert(bytes.end(), b, b + 4);
    }

    TEST(BinaryTransferTests, ReferenceArraysAcrossBlockEndsWriteAndReadEveryPair)
    {
        // 70 pairs take 560 bytes, more than two blocks of 256, so both lists always meet a block
        // end.
        const int kCount = 70;
        for (int options : {0, int(kReadWriteFromSerializedFile)})
        {
            // Pairs are 8 bytes long, so leads 0 to 7 give all the positions a pair can have. In
            // the first list the pairs start at lead + 8: a lead of 0 fits the blocks evenly, and
            // the others have pairs cut in two.
            for (size_t leadSize = 0; leadSize < 8; ++leadSize)
            {
                SCOPED_TRACE(testing::Message() << "options " << options << ", lead " << leadSize);
                ReferenceArrays written;
                written.lead.assign(leadSize, 0x5A);
                std::vector<UInt8> expected;
                AppendWord(expected, SInt32(leadSize));
                // The lead is followed directly by the next count; the expected bytes hold no
                // padding after a byte array.
                expected.insert(expected.end(), leadSize, 0x5A);
                for (int list = 0; list < 2; ++list)
                {
                    AppendWord(expected, kCount);
                    for (int i = 0; i < kCount; ++i)
                    {
                        // Instance IDs are even; 0 is the null reference.
                        const SInt32 id = i == 3 ? 0 : 2 * (1000 * list + i + 1);
                        if (list == 0)
                            written.tagged.push_back(TaggedObjectPtr<Object>::FromInstanceID(id));
                        else
                            written.plain.push_back(PPtr<Object>::FromInstanceID(id));
                        // Outside files the ID is the file ID; in a file without hooks it is
                        // the path ID of file 0.
                        AppendWord(expected, options == 0 ? id : 0);
                        AppendWord(expected, options == 0 ? 0 : id);
                    }
                }
                const dynamic_array<UInt8> bytes = WriteToBytes(written, options);
                EXPECT_EQ(expected, ToVector(bytes));

                ReferenceArrays read;
                ReportCapture reports;
                EXPECT_EQ(bytes.size(), ReadFromBytes(read, bytes, options));
                EXPECT_EQ(0u, reports.Count());
                // Asserted, because the loop below indexes all four arrays up to kCount.
                ASSERT_EQ(size_t(kCount), read.tagged.size());
                ASSERT_EQ(size_t(kCount), read.plain.size());
                for (int i = 0; i < kCount; ++i)
                {
                    EXPECT_EQ(written.tagged[i].GetInstanceID(), read.tagged[i].GetInstanceID());
                    EXPECT_EQ(written.plain[i].GetInstanceID(), read.plain[i].GetInstanceID());
                }
            }
        }
    }

    TEST(BinaryTransferTests, ReferenceArrayCutByTheEndOfTheDataReadsAsEmpty)
    {
        ReferenceArrays written;
        written.lead.assign(2, 0x5A);
        for (int i = 0; i < 70; ++i)
            written.tagged.push_back(TaggedObjectPtr<Object>::FromInstanceID(2 * (i + 1)));
        dynamic_array<UInt8> bytes = WriteToBytes(written);
        // The lead, the array's count, 39 pairs and the first word of the 40th: the 31st pair
        // (250 to 258) is cut by the end of block 0, the 40th by the end of the data.
        const size_t kept = 4 + 2 + 4 + 39 * 8 + 4;
        bytes.resize_uninitialized(kept);

        ReferenceArrays read;
        // A leftover element shows that the failed read empties the array, instead of leaving it
        // alone or keeping the 39 whole pairs.
        read.tagged.push_back(TaggedObjectPtr<Object>::FromInstanceID(8));
        ReportCapture reports;
        ReadFromBytes(read, bytes);
        EXPECT_TRUE(read.tagged.empty());
        ASSERT_EQ(2u, reports.Count());
        // Both reports name the same place: a read up to 330 in data that ends at 326.
        EXPECT_EQ(OutOfBoundsMessage("MemoryStream", kept + 4, ">", kept), reports.Messages()[0]);
        EXPECT_EQ(OutOfBoundsMessage("MemoryStream", kept + 4, ">", kept), reports.Messages()[1]);
    }

    struct ByteArrays
    {
        std::vector<UInt8> lead;
        std::vector<UInt8> bytes;
        std::string text;
        std::vector<char> characters;
        SInt32 after = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(lead);
            TRANSFER(bytes);
            TRANSFER(text);
            TRANSFER(characters);
            TRANSFER(after);
        }
    };

    // Byte arrays and strings are taken whole from the block that holds them, and read piece
    // by piece otherwise: either way each holds exactly its bytes and the next field reads
    // from where it ends, with the array starting empty or holding stale elements, and lying
    // inside a block, ending on its end or crossing into the next one.
    TEST(BinaryTransferTests, ByteArraysAndStringsReadTheSameWhereverTheyLieInTheBlocks)
    {
        // Small blocks let a short loop reach all the cases. The content of the second array
        // starts at lead + 8 and is 40 bytes long: it lies inside block 0 up to lead 15, ends
        // exactly on its end at lead 16, and crosses it from lead 17 on.
        const size_t kBlockSize = 64;
        for (size_t leadBytes = 0; leadBytes <= kBlockSize + 4; ++leadBytes)
        {
            ByteArrays original;
            original.lead = Pattern(leadBytes);
            original.bytes = Pattern(40);
            original.text = "a name that is thirty-one bytes";
            original.characters = {'x', 'y', 'z'};
            original.after = 0x1234567;
            const dynamic_array<UInt8> written = WriteToBytes(original);
            std::vector<std::vector<UInt8>> storage;
            std::vector<UInt8*> blocks;
            // Each block is a separate allocation, so running past the end of one does not happen
            // to find the bytes of the next. The last block may be shorter than 64.
            for (size_t at = 0; at < written.size(); at += kBlockSize)
                storage.emplace_back(written.begin() + at, written.begin() + std::min(written.size(), at + kBlockSize));
            // The cacher is given raw pointers into storage, which therefore lives outside the
            // loop below and outlasts both reads.
            for (std::vector<UInt8>& block : storage)
                blocks.push_back(block.data());

            for (bool stale : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "lead " << leadBytes << (stale ? ", stale arrays" : ", empty arrays"));
                ByteArrays read;
                if (stale)
                {
                    // 100 stale bytes against 40 stored ones: the array has to shrink, and none of
                    // the 0x77 values may remain.
                    read.bytes.assign(100, 0x77);
                    read.text = "stale";
                    read.characters = {'s'};
                }
                MemoryCacherReadBlocks cacher(blocks.data(), written.size(), kBlockSize);
                BinaryReadTransfer transfer(0);
                transfer.GetCachedReader().InitRead(cacher, 0, written.size());
                ReportCapture reports;
                read.Transfer(transfer);
                // The end position is checked besides the fields, since a wrong advance after the
                // last array could otherwise go unnoticed.
                EXPECT_EQ(written.size(), transfer.GetCachedReader().End());
                EXPECT_EQ(0u, reports.Count());
                EXPECT_EQ(original.lead, read.lead);
                EXPECT_EQ(original.bytes, read.bytes);
                EXPECT_EQ(original.text, read.text);
                EXPECT_EQ(original.characters, read.characters);
                EXPECT_EQ(original.after, read.after);
            }
        }
    }
}

/*
 * Checks that object state survives serialization into byte arrays and between live objects, and
 * that blob offsets are laid out byte for byte as expected. The object tests create their
 * instances through a shared fixture, which registers the classes first, records wake-ups in
 * AwakeLog and destroys the instances afterwards. A probe class with an optional field supplies
 * two layouts under one class, so layout mismatches can be told from class mismatches. The blob
 * tests need no fixture: they drive a writer over a local array and compare positions, sizes and
 * raw bytes.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <vector>
#include "Runtime/Serialize/BlobWriter.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Tests/Runtime/Serialize/PersistentManagerTestSupport.h"

// A class whose layout differs per instance, as a script component's does with its script.
enum { ClassID_LayoutProbe = 219 };

class LayoutProbe : public EditorExtension
{
    REGISTER_DERIVED_CLASS(LayoutProbe, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit LayoutProbe(MemLabelId label) : EditorExtension(label), m_Value(0), m_Extra(0), m_HasExtra(false) {}
    // Two probes can share a class and still serialize different fields, so the layout has to be
    // asked of the instance, not the class.
    bool HasInstanceTypeTree() const override { return true; }
    void AwakeAfterLoad(AwakeFromLoadMode mode) override { AwakeLog::Record(*this, mode); }

    SInt32 m_Value;
    SInt32 m_Extra;
    // Selects the layout but is not itself transferred. A destination must have it set before data
    // is copied in, or its layout will not match the source's.
    bool m_HasExtra;
};

IMPLEMENT_CLASS(LayoutProbe)
IMPLEMENT_OBJECT_SERIALIZE(LayoutProbe)

template<class TransferFunction>
void LayoutProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    // With the flag off, the field is missing from the stream altogether; it is not written as
    // zero.
    if (m_HasExtra)
        TRANSFER(m_Extra);
}

namespace
{
    class SerializedStateTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsurePersistentTestClasses();
            // Static, because SetUp runs before every test while the probe class is to be
            // registered once per process.
            static bool registered = false;
            if (!registered)
            {
                registered = true;
                LayoutProbe::RegisterClass();
                Object::RunClassRegistration();
            }
            AwakeLog::Reset();
        }
        void TearDown() override
        {
            AwakeLog::Reset();
            // The fixture owns whatever Make returned, so a test must not destroy those objects
            // itself.
            for (Object* o : m_Objects)
                Object::DestroyObject(o);
        }

        // T has to be a registered class, since the object is created from its class ID and then
        // cast down without a check.
        template<class T>
        T* Make()
        {
            T* object = static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            m_Objects.push_back(object);
            return object;
        }

        std::vector<Object*> m_Objects;
    };

    TEST_F(SerializedStateTest, AnObjectsStateRoundTripsThroughAByteArray)
    {
        PersistentTestThing* source = Make<PersistentTestThing>();
        source->m_Value = 42;
        source->m_Strong.SetInstanceID(-100);
        dynamic_array<UInt8> bytes;
        // Stale bytes show that writing replaces the array's contents: appending would give 23
        // bytes, not 20.
        bytes.resize_initialized(3, 0xAA);
        WriteObjectToVector(*source, &bytes);
        ASSERT_EQ(20u, bytes.size());

        PersistentTestThing* destination = Make<PersistentTestThing>();
        ReportCapture reports;
        ReadObjectFromVector(destination, bytes);
        EXPECT_EQ(42, destination->m_Value);
        EXPECT_EQ(-100, destination->m_Strong.GetInstanceID());
        EXPECT_EQ(0u, reports.Count());

        // Four bytes are too few for the 20-byte state. The read must report this once; the same
        // capture was still empty after the good read.
        dynamic_array<UInt8> truncated;
        truncated.resize_initialized(4, 0);
        ReadObjectFromVector(destination, truncated);
        EXPECT_EQ(1, reports.CountContaining("Error while reading serialized data."));
    }

    TEST_F(SerializedStateTest, CopyingBetweenObjectsOfOneClassCopiesEveryFieldAndWakesTheDestination)
    {
        PersistentTestThing* source = Make<PersistentTestThing>();
        source->m_Value = 7;
        source->m_Strong.SetInstanceID(-50);
        source->m_Weak.SetInstanceID(-52);
        PersistentTestThing* destination = Make<PersistentTestThing>();
        CopySerializedState(*source, *destination);
        EXPECT_EQ(7, destination->m_Value);
        EXPECT_EQ(-50, destination->m_Strong.GetInstanceID());
        EXPECT_EQ(-52, destination->m_Weak.GetInstanceID());
        // Exactly one record, carrying the destination's ID, means that the source was not woken
        // by the copy.
        ASSERT_EQ(1u, AwakeLog::Records().size());
        EXPECT_EQ(destination->GetInstanceID(), AwakeLog::Records()[0].instanceID);
        EXPECT_EQ(4, AwakeLog::Records()[0].mode);
    }

    TEST_F(SerializedStateTest, CopiesBetweenDifferentClassesOrLayoutsChangeNothing)
    {
        PersistentTestThing* thing = Make<PersistentTestThing>();
        LayoutProbe* withExtra = Make<LayoutProbe>();
        withExtra->m_HasExtra = true;
        withExtra->m_Value = 1;
        withExtra->m_Extra = 2;
        LayoutProbe* plain = Make<LayoutProbe>();
        plain->m_Value = 9;

        ReportCapture reports;
        // The first copy fails on class, the second on layout: both objects are probes, but only
        // the source has the extra field. Each reports once, hence the count of 2, and plain keeps
        // its 9.
        CopySerializedState(*thing, *plain);
        CopySerializedState(*withExtra, *plain);
        EXPECT_EQ(2, reports.CountContaining("Source and Destination Types do not match"));
        EXPECT_EQ(9, plain->m_Value);
        EXPECT_TRUE(AwakeLog::Records().empty());

        LayoutProbe* other = Make<LayoutProbe>();
        // Setting the flag by hand gives both probes the same layout, so the copy that was refused
        // above now goes through.
        other->m_HasExtra = true;
        CopySerializedState(*withExtra, *other);
        EXPECT_EQ(1, other->m_Value);
        EXPECT_EQ(2, other->m_Extra);
    }

    TEST_F(SerializedStateTest, CollectingFollowsStrongReferencesOnceAndIgnoresTheOthers)
    {
        PersistentTestThing* a = Make<PersistentTestThing>();
        PersistentTestThing* b = Make<PersistentTestThing>();
        PersistentTestThing* c = Make<PersistentTestThing>();
        PersistentTestThing* weakOnly = Make<PersistentTestThing>();
        // A self-reference is the smallest cycle; the walk must end and yield just the one ID.
        a->m_Strong = a;
        a->m_Weak = weakOnly;
        std::set<SInt32> ids;
        CollectPPtrs(*a, &ids);
        EXPECT_EQ((std::set<SInt32>{a->GetInstanceID()}), ids);

        // a -> b -> c -> a, and a reference to nothing.
        a->m_Strong = b;
        b->m_Strong = c;
        c->m_Strong = a;
        // The object a still refers to weakOnly, but only weakly. Neither weakOnly's ID nor the
        // -999999 behind it may appear in the result.
        weakOnly->m_Strong.SetInstanceID(-999999);
        ids.clear();
        CollectPPtrs(*a, &ids);
        EXPECT_EQ((std::set<SInt32>{a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}), ids);
    }

    TEST(BlobWriterTests, FoldingKeepsOneCopyOfIdenticalBlocksBehindTwoOffsetPointers)
    {
        dynamic_array<UInt8> out;
        BlobWriter writer(out, 0, -2);
        writer.SetFoldDuplicates(true);
        EXPECT_TRUE(writer.CheckLayoutMarker());
        EXPECT_TRUE(writer.IsNewBlockPending());
        // The root block takes bytes 0 to 15, room for two 8-byte offset pointers. The blocks they
        // point to therefore start at 16.
        writer.PushBlock(16, nullptr, 4);
        EXPECT_FALSE(writer.IsNewBlockPending());
        const UInt8 payload[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

        BlobWriter::OffsetPtrRecord first;
        writer.WriteOffsetPtr(true, &first, 4);
        EXPECT_EQ(0u, first.memberPosition);
        EXPECT_EQ(16u, first.target);
        writer.PushBlock(12, payload, 4);
        // The payload is copied after PushBlock has grown the array, and before FoldDuplicate,
        // which needs the final bytes to compare.
        std::memcpy(out.data() + 16, payload, 12);
        writer.FoldDuplicate(first, 4);
        writer.PopBlock();
        ASSERT_EQ(28u, out.size());

        BlobWriter::OffsetPtrRecord second;
        writer.WriteOffsetPtr(true, &second, 4);
        EXPECT_EQ(8u, second.memberPosition);
        EXPECT_EQ(28u, second.target);
        writer.PushBlock(12, payload, 4);
        std::memcpy(out.data() + 28, payload, 12);
        // The second copy occupies bytes 28 to 39 and equals the block at 16. Folding drops it, so
        // the array ends at 28 again instead of 40.
        writer.FoldDuplicate(second, 4);
        writer.PopBlock();

        EXPECT_EQ(28u, out.size());
        UInt32 offsets[2];
        std::memcpy(&offsets[0], out.data() + 0, 4);
        std::memcpy(&offsets[1], out.data() + 8, 4);
        // Offsets count from the pointer's own position. Both lead to byte 16: 16 - 0 = 16 for the
        // first and 16 - 8 = 8 for the second.
        EXPECT_EQ(16u, offsets[0]);
        EXPECT_EQ(8u, offsets[1]);
    }

    TEST(BlobWriterTests, OffsetPointerMembersTakeTheSizeOfTheirTargetPlatform)
    {
        struct Case { int platform; int options; size_t memberBytes; };
        // A null pointer writes 0 and takes as much room as any other.
        const Case cases[] = {{-2, 0, 8}, {0, 0, 4}, {19, 0, 8}, {19, kSwapEndianess, 8}};
        for (const Case& c : cases)
        {
            dynamic_array<UInt8> out;
            BlobWriter writer(out, c.options, c.platform);
            writer.PushBlock(32, nullptr, 4);
            // Nonzero filler, so that a zero read back must have been written by the null pointer.
            std::memset(out.data(), 0xEE, out.size());
            BlobWriter::OffsetPtrRecord record;
            writer.WriteOffsetPtr(false, &record, 4);
            EXPECT_EQ(size_t(BlobWriter::kNullRecordValue), record.target);
            EXPECT_FALSE(writer.IsNewBlockPending());
            // The block's member position starts at 0, so after one pointer it equals that
            // pointer's size.
            EXPECT_EQ(c.memberBytes, writer.GetMemberPosition()) << c.platform;
            UInt32 stored;
            std::memcpy(&stored, out.data(), 4);
            EXPECT_EQ(0u, stored);
        }

        dynamic_array<UInt8> out;
        BlobWriter wide(out, kSwapEndianess, 19);
        EXPECT_TRUE(wide.HasWideOffsets());
        // The low word is passed first and the high word second. Swapped output holds the 64-bit
        // value with its most significant byte first, so the high word leads.
        wide.WriteOffset(0, 0x01020304u, 0x0A0B0C0Du);
        ASSERT_GE(out.size(), 8u);
        const UInt8 expected[8] = {0x0A, 0x0B, 0x0C, 0x0D, 0x01, 0x02, 0x03, 0x04};
        EXPECT_EQ(0, std::memcmp(expected, out.data(), 8));
    }

    TEST(BlobWriterTests, BlocksStartAlignedAndTheArrayGrowsZeroFilled)
    {
        dynamic_array<UInt8> out;
        BlobWriter writer(out, 0, -2);
        writer.PushBlock(3, nullptr, 1);
        out[0] = out[1] = out[2] = 0xFF;
        // Three bytes are in use, so 16-byte alignment moves the next block to 16 and its 4 bytes
        // end at 20. Padding 3 to 15 and the block itself must both read as zero.
        writer.PushBlock(4, nullptr, 16);
        ASSERT_EQ(20u, out.size());
        for (size_t i = 3; i < out.size(); ++i)
            EXPECT_EQ(0, out[i]);
        writer.ResizeOutput(10, true);
        EXPECT_EQ(10u, out.size());
        // Shrinking the size keeps the storage already reserved.
        EXPECT_GE(out.capacity(), 20u);
    }

    TEST(TickConversionTests, TicksOfTheMonotonicClockAreNanoseconds)
    {
        EXPECT_EQ(0u, TicksToNanoseconds(0));
        // A value with nine distinct digits would expose any scaling or rounding, which zero alone
        // cannot.
        EXPECT_EQ(123456789u, TicksToNanoseconds(123456789));
    }
}

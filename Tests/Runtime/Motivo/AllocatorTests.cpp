/*
 * Exercises the allocators of the motivo runtime, the helpers that build records and arrays on
 * them, and the writer that turns such records into position-independent blobs. The parts meet in
 * OffsetPtr, which stores the distance from its own address to its target. That is why the tests
 * check block placement and alignment as well as the exact bytes written. Small recording
 * allocators stand in where a test has to see what a helper requests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include "Runtime/Motivo/Allocator.h"
#include "Runtime/Motivo/BlobTransfer.h"

using namespace motivo;

namespace
{
    // Copies the bytes out because a position need not be aligned for the type. There is no range
    // check: position + 4 must not go past the end of the bytes.
    SInt32 WordAt(const dynamic_array<UInt8>& bytes, size_t position)
    {
        SInt32 value;
        std::memcpy(&value, bytes.data() + position, 4);
        return value;
    }

    float FloatAt(const dynamic_array<UInt8>& bytes, size_t position)
    {
        float value;
        std::memcpy(&value, bytes.data() + position, 4);
        return value;
    }

    // Counts requests and ignores the alignment argument, leaving it to what operator new
    // provides. The memory is not cleared, so zeros found in it must have been written by the
    // helper under test.
    struct Counting : memory::Allocator
    {
        void* Allocate(size_t size, size_t) override { ++allocations; return ::operator new(size); }
        void Deallocate(void* p) override { ::operator delete(p); }
        int allocations = 0;
    };
}

TEST(ChainedAllocator, BlocksGrowForLargeAllocations)
{
    memory::ChainedAllocator allocator(4096);
    void* big = allocator.Allocate(5000, 16);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(big) % 16);
    // The first block is made at the block size; 5000 bytes do not fit, so a second one holds them.
    EXPECT_EQ(2, allocator.GetBlockCount());
    // The oversized block gets exactly the requested 5000 bytes and is not rounded up to a
    // multiple of 4096.
    EXPECT_EQ(5000u, allocator.GetCurrentBlockCapacity());

    memory::ChainedAllocator small(4096);
    small.Allocate(3000, 4);
    // 3000 + 3000 exceeds 4096, so the second request opens another block although 1096 bytes of
    // the first are still free.
    small.Allocate(3000, 4);
    EXPECT_EQ(2, small.GetBlockCount());
    small.Release();
    EXPECT_EQ(0, small.GetBlockCount());
}

TEST(ChainedAllocator, ReserveAddsABlockTheNextAllocationsFillFirst)
{
    memory::ChainedAllocator allocator(4096);
    // Reserving nothing answers null and adds no block, as the exact capacity of 100 after the
    // next call confirms.
    EXPECT_EQ(nullptr, allocator.Reserve(0));
    void* first = allocator.Reserve(100);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(100u, allocator.GetCurrentBlockCapacity());  // without a chain: exactly the size
    allocator.Allocate(16, 4);
    // With a chain in place, a small reservation gets a block of the full 4096 bytes.
    void* second = allocator.Reserve(100);
    EXPECT_EQ(4096u, allocator.GetCurrentBlockCapacity());
    // Reserve hands out the address without using the space up, so the next allocation starts at
    // that same address. The two allocations of 2000 take 4000 of 4096 bytes, and the count stays
    // at two blocks.
    EXPECT_EQ(second, allocator.Allocate(2000, 4));
    allocator.Allocate(2000, 4);
    EXPECT_EQ(2, allocator.GetBlockCount());
}

TEST(PoseHelpers, DefaultTransformsAreIdentities)
{
    Counting allocator;
    // A count of zero answers null without asking the allocator at all.
    EXPECT_EQ(nullptr, CreateDefaultXFormArray(allocator, 0, 16));
    EXPECT_EQ(0, allocator.allocations);
    xform* items = CreateDefaultXFormArray(allocator, 2, 16);
    ASSERT_NE(nullptr, items);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(0.0f, items[i].t.x);
        EXPECT_EQ(1.0f, items[i].q.w);
        EXPECT_EQ(0.0f, items[i].q.x);
        EXPECT_EQ(1.0f, items[i].s.y);
        // The scale is one in its fourth component too, unlike the translation, which is zero.
        EXPECT_EQ(1.0f, items[i].s.w);
    }
    allocator.Deallocate(items);
    SkeletonPose* pose = CreatePoseArray(allocator, 16);
    ASSERT_NE(nullptr, pose);
    EXPECT_EQ(0u, pose->m_Count);
    EXPECT_TRUE(pose->m_X.IsNull());
    allocator.Deallocate(pose);

    std::string path = "Hips\\Spine\\Head";
    NormalizePathSeparators(path);
    EXPECT_EQ("Hips/Spine/Head", path);
}

TEST(PoseBlobWriter, ANullPointerWritesZeroOffsetAndSlotOnly)
{
    dynamic_array<UInt8> bytes;
    BlobWriter writer(bytes, 0, -2);
    OffsetPtr<SkeletonPose> pointer;
    BlobTransfer(writer, pointer, "Base");
    // Four bytes of offset and four of slot; no pointee is appended after them.
    ASSERT_EQ(8u, bytes.size());
    EXPECT_EQ(0, WordAt(bytes, 0));
    EXPECT_EQ(0, WordAt(bytes, 4));
}

TEST(PoseBlobWriter, PointeesFollowAlignedAndOffsetsAreRelativeToTheField)
{
    alignas(16) xform items[2] = {IdentityXForm(), IdentityXForm()};
    // Marks the second transform, so its place in the blob can be recognized.
    items[1].t.x = 5.0f;
    SkeletonPose pose;
    pose.m_Count = 2;
    pose.m_X.Set(items);

    dynamic_array<UInt8> bytes;
    BlobWriter writer(bytes, 0, -2);
    BlobTransfer(writer, pose, "Base");
    // Record: count at 0, offset field at 4, slot at 8, padding to 16; transforms at 16.
    ASSERT_EQ(16u + 96u, bytes.size());
    EXPECT_EQ(2, WordAt(bytes, 0));
    // The offset counts from the field itself, not from the start of the blob: the target at 16
    // less the field at 4 gives 12.
    EXPECT_EQ(16 - 4, WordAt(bytes, 4));
    EXPECT_EQ(0, WordAt(bytes, 8));
    // A transform is 48 bytes: translation, rotation and scale of 16 each. The first rotation
    // starts at 16 + 16, and its w is 12 bytes further, at 44; the second transform starts at 64.
    EXPECT_EQ(1.0f, FloatAt(bytes, 16 + 16 + 12));  // first q.w
    EXPECT_EQ(5.0f, FloatAt(bytes, 16 + 48));       // second t.x
}

TEST(PoseBlobWriter, Float4LandsOnSixteenAfterScalars)
{
    dynamic_array<UInt8> bytes;
    BlobWriter writer(bytes, 0, -2);
    // The values are written straight into this block, so it has to be open before the first
    // transfer and closed by the matching PopBlock. The integer ends at 4, the vector moves up to
    // 16, and its last component lies at 28.
    writer.PushBlock(48, nullptr, 16);
    UInt32 a = 7;
    float4 v = {1, 2, 3, 4};
    BlobTransfer(writer, a, "a");
    BlobTransfer(writer, v, "v");
    writer.PopBlock();
    EXPECT_EQ(7, WordAt(bytes, 0));
    EXPECT_EQ(1.0f, FloatAt(bytes, 16));
    EXPECT_EQ(4.0f, FloatAt(bytes, 28));
}

TEST(RuntimeAllocator, AlignRoundsUpToThePowerOfTwo)
{
    // AlignAddress works on the number alone, so an allocator without a buffer will do. 17 goes up
    // to 32, 48 is already a multiple of 16 and stays, and an alignment of 1 changes nothing.
    memory::InPlaceAllocator allocator(nullptr, 0);
    EXPECT_EQ(32u, allocator.AlignAddress(17, 16));
    EXPECT_EQ(48u, allocator.AlignAddress(48, 16));
    EXPECT_EQ(7u, allocator.AlignAddress(7, 1));
}

TEST(RuntimeAllocator, InPlaceHandsOutTheBufferThenNothing)
{
    alignas(16) unsigned char buffer[192];
    memory::InPlaceAllocator allocator(buffer, sizeof(buffer));
    EXPECT_EQ(static_cast<void*>(buffer), allocator.Allocate(192, 16));
    EXPECT_EQ(nullptr, allocator.Allocate(1, 1));
    EXPECT_EQ(192u, allocator.GetUsed());  // a refused request leaves the cursor

    // A new allocator over the same buffer starts at its beginning again. After 3 bytes, a request
    // aligned to 16 skips 13 and lands at offset 16.
    memory::InPlaceAllocator pieces(buffer, sizeof(buffer));
    pieces.Allocate(3, 1);
    EXPECT_EQ(static_cast<void*>(buffer + 16), pieces.Allocate(16, 16));
}

namespace
{
    struct Noting : memory::Allocator
    {
        void* Allocate(size_t size, size_t alignment) override { ++allocations; lastAlignment = alignment; return ::operator new(size); }
        void Deallocate(void* p) override { ::operator delete(p); }
        void NoteAllocation(size_t size, size_t count, size_t alignment, const char* label, const char* file, int line) override
        {
            ++notes;
            noted = size;
            notedCount = count;
            EXPECT_EQ(std::string("unknow"), label);
            EXPECT_EQ(nullptr, file);
            EXPECT_EQ(0, line);
            (void)alignment;
        }
        int allocations = 0, notes = 0;
        size_t noted = 0, notedCount = 0, lastAlignment = 0;
    };
}

TEST(RuntimeAllocator, HelpersNoteThenAllocateAndAnswerNullForNoElements)
{
    Noting allocator;
    // Empty requests must leave no trace, neither a note nor an allocation.
    EXPECT_EQ(nullptr, memory::AllocateArray<float4>(allocator, 0, 16));
    EXPECT_EQ(nullptr, memory::AllocateZeroArray<OffsetPtr<int>>(allocator, 0, 4));
    EXPECT_EQ(nullptr, CreateDefaultXFormArray(allocator, 0, 16));
    EXPECT_EQ(0, allocator.notes);
    EXPECT_EQ(0, allocator.allocations);

    OffsetPtr<int>* pointers = memory::AllocateZeroArray<OffsetPtr<int>>(allocator, 3, 4);
    EXPECT_EQ(1, allocator.notes);
    // The noted size is the total, not the size of one element: 3 pointers of 8 bytes make 24.
    EXPECT_EQ(24u, allocator.noted);
    EXPECT_EQ(3u, allocator.notedCount);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pointers[i].IsNull());
    allocator.Deallocate(pointers);

    SkeletonNodeWeights* record = memory::AllocateRecord<SkeletonNodeWeights>(allocator, 4);
    // A four-byte count and an eight-byte offset pointer.
    EXPECT_EQ(12u, allocator.noted);
    EXPECT_EQ(1u, allocator.notedCount);
    EXPECT_EQ(0u, record->m_Count);
    EXPECT_TRUE(record->m_Data.IsNull());
    allocator.Deallocate(record);
}

TEST(RuntimeAllocator, BlocksOfTheRuntimeHeapLieInOneRange)
{
    memory::MotivoAllocator allocator(kMemAnimation);
    void* small = allocator.Allocate(16, 16);
    // Large enough that the system heap would map it far from small blocks.
    void* large = allocator.Allocate(64u << 20, 64);
    ASSERT_NE(nullptr, small);
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(large) % 64);
    EXPECT_TRUE(memory::RuntimeHeapContains(small));
    EXPECT_TRUE(memory::RuntimeHeapContains(large));
    OffsetPtr<char> link;
    // Gives the raw memory a null pointer object first. Set then has to run on the copy in place,
    // because the stored distance depends on where the pointer itself lies.
    std::memcpy(small, &link, sizeof(link));
    // Aims at the last byte of the 64 MiB block, the farthest target within it, so the whole block
    // has to be within reach of a 32-bit offset.
    reinterpret_cast<OffsetPtr<char>*>(small)->Set(static_cast<char*>(large) + (64u << 20) - 1);
    EXPECT_EQ(static_cast<char*>(large) + (64u << 20) - 1, reinterpret_cast<OffsetPtr<char>*>(small)->Get());
    allocator.Deallocate(large);
    allocator.Deallocate(small);

    // The chained allocator takes its blocks from the same heap, so offset pointers in them are
    // subject to the same range.
    memory::ChainedAllocator chained(1024);
    EXPECT_TRUE(memory::RuntimeHeapContains(chained.Allocate(8, 4)));
}

TEST(RuntimeAllocatorDeathTest, AnOffsetBeyondThirtyTwoBitsIsFatal)
{
    OffsetPtr<char> pointer;
    // 3 << 30 is 3221225472, more than the 2147483647 a signed 32-bit offset can hold. The address
    // is only computed and never read, and the fatal call runs in the death test's child process.
    char* far = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(&pointer) + (uintptr_t(3) << 30));
    EXPECT_DEATH(pointer.Set(far), "cannot reach its target");
}

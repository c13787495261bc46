/*
 * Checks the memory layout rules of the animation runtime: how a ChainedAllocator opens and fills
 * blocks, what the pose helpers put into new memory, and where BlobWriter places records and the
 * data they point to. The tests are independent of one another; the blob tests write into a byte
 * array and read words back at computed positions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include "Runtime/Animation/MotivoAllocator.h"
#include "Runtime/Animation/PoseBlobWriter.h"

using namespace motivo;

namespace
{
    SInt32 WordAt(const dynamic_array<UInt8>& bytes, size_t position)
    {
        // Copied out as bytes, so the position need not be aligned for the type.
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

    // Counts allocations so a test can tell that none was made; the alignment argument is ignored
    // and plain operator new is used.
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
    EXPECT_EQ(5000u, allocator.GetCurrentBlockCapacity());

    memory::ChainedAllocator small(4096);
    // Two of 3000 bytes make 6000, past the 4096 of one block, so the second opens another.
    small.Allocate(3000, 4);
    small.Allocate(3000, 4);
    EXPECT_EQ(2, small.GetBlockCount());
    small.Release();
    EXPECT_EQ(0, small.GetBlockCount());
}

TEST(ChainedAllocator, ReserveAddsABlockTheNextAllocationsFillFirst)
{
    memory::ChainedAllocator allocator(4096);
    EXPECT_EQ(nullptr, allocator.Reserve(0));
    void* first = allocator.Reserve(100);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(100u, allocator.GetCurrentBlockCapacity());  // without a chain: exactly the size
    allocator.Allocate(16, 4);
    // With a block already in the chain, Reserve(100) opens one of the full 4096 bytes. The next
    // two allocations of 2000 fit in it, 4000 together, and the first of them starts at the very
    // address Reserve returned.
    void* second = allocator.Reserve(100);
    EXPECT_EQ(4096u, allocator.GetCurrentBlockCapacity());
    EXPECT_EQ(second, allocator.Allocate(2000, 4));
    allocator.Allocate(2000, 4);
    EXPECT_EQ(2, allocator.GetBlockCount());
}

TEST(PoseHelpers, DefaultTransformsAreIdentities)
{
    Counting allocator;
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
        EXPECT_EQ(1.0f, items[i].s.w);
    }
    allocator.Deallocate(items);
    PoseArray* pose = CreatePoseArray(allocator, 16);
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
    OffsetPtr<PoseArray> pointer;
    BlobTransfer(writer, pointer, "Base");
    ASSERT_EQ(8u, bytes.size());
    EXPECT_EQ(0, WordAt(bytes, 0));
    EXPECT_EQ(0, WordAt(bytes, 4));
}

TEST(PoseBlobWriter, PointeesFollowAlignedAndOffsetsAreRelativeToTheField)
{
    alignas(16) xform items[2] = {IdentityXForm(), IdentityXForm()};
    items[1].t.x = 5.0f;
    PoseArray pose;
    pose.m_Count = 2;
    ASSERT_TRUE(pose.m_X.Set(items));

    dynamic_array<UInt8> bytes;
    BlobWriter writer(bytes, 0, -2);
    BlobTransfer(writer, pose, "Base");
    // Record: count at 0, offset field at 4, slot at 8, padding to 16; transforms at 16.
    ASSERT_EQ(16u + 96u, bytes.size());
    EXPECT_EQ(2, WordAt(bytes, 0));
    // The offset counts from its own field at 4, not from the start of the block, so the array at
    // 16 is stored as 12.
    EXPECT_EQ(16 - 4, WordAt(bytes, 4));
    EXPECT_EQ(0, WordAt(bytes, 8));
    // A transform takes 48 bytes, t, q and s at 16 each: q.w lies 16 + 12 into the first, and the
    // second begins 48 further on.
    EXPECT_EQ(1.0f, FloatAt(bytes, 16 + 16 + 12));  // first q.w
    EXPECT_EQ(5.0f, FloatAt(bytes, 16 + 48));       // second t.x
}

TEST(PoseBlobWriter, Float4LandsOnSixteenAfterScalars)
{
    dynamic_array<UInt8> bytes;
    BlobWriter writer(bytes, 0, -2);
    // The two values share one record of 48 bytes. The scalar ends at 4, so 12 bytes of padding
    // bring the vector to 16 and its last component to 16 + 12 = 28.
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

/*
 * Exercises the skeleton pose functions on small hierarchies: creating and copying poses, walking
 * parent chains, converting between local and global transforms, blending, layering, and turning
 * axis values into rotations and back. The Chain fixture keeps its skeleton in sealed pages, so a
 * kernel that wrote to its constants would fault, while the poses stay writable on the heap.
 * Comparisons come in two strengths: SameBits where a result must be an untouched copy or the same
 * sequence of operations, ExpectNear where rounding is allowed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "Runtime/Motivo/Skeleton.h"
#include "Tests/Runtime/Motivo/MotivoTestSupport.h"

using namespace motivo;

namespace
{
    // Compares component by component, so a quaternion and its negative count as different
    // although they describe the same rotation. A tolerance of 0 demands equal values but still
    // accepts -0 for 0.
    void ExpectNear(const float4& a, const float4& b, float tolerance)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
        EXPECT_NEAR(a.w, b.w, tolerance);
    }
    void ExpectNear(const xform& a, const xform& b, float tolerance)
    {
        ExpectNear(a.t, b.t, tolerance);
        ExpectNear(a.q, b.q, tolerance);
        ExpectNear(a.s, b.s, tolerance);
    }

    // Fills the fourth components with the same constants as the rest of the tests, 0 for t and 1
    // for s. The caller supplies q already normalized.
    xform Make(float tx, float ty, float tz, const float4& q, float s = 1.0f)
    {
        xform x;
        x.t = Float4(tx, ty, tz, 0);
        x.q = q;
        x.s = Float4(s, s, s, 1);
        return x;
    }

    // A chain 0 <- 1 <- 2 <- 3 and a branch 1 <- 4, in sealed pages, with poses beside it.
    struct Chain : ::testing::Test
    {
        void SetUp() override
        {
            skeleton = MakeSkeleton(pages.allocator, { -1, 0, 1, 2, 1 });
            // Has to follow MakeSkeleton, which writes to these pages, and precede the kernels
            // under test.
            pages.Seal();
            local = CreateSkeletonPose(*skeleton, allocator);
            global = CreateSkeletonPose(*skeleton, allocator);
            // Every node gets different values, so mixing up nodes shows. Node 2, for example, has
            // t (0.2, 1, -0.4) and scale 1.5. The scales differ from node to node but are uniform
            // within each.
            for (uint32_t i = 0; i < 5; ++i)
                local->m_X[i] = Make(0.1f * i, 1.0f, -0.2f * i, Normalize(AxisAngle(0.3f, 1.0f, 0.2f, 0.4f + 0.1f * i)), 1.0f + 0.25f * i);
        }
        // Only the poses are released here. The skeleton lives in pages and goes when that member
        // unmaps them.
        void TearDown() override
        {
            DestroySkeletonPose(local, allocator);
            DestroySkeletonPose(global, allocator);
        }
        ConstantPages pages;
        memory::MotivoAllocator allocator{kMemAnimation};
        Skeleton* skeleton = nullptr;
        SkeletonPose* local = nullptr;
        SkeletonPose* global = nullptr;
    };
}

TEST(SkeletonPoseRecords, CreationCopiesAndLookups)
{
    CountingAllocator allocator;
    SkeletonPose* empty = CreateSkeletonPose(0, allocator);
    EXPECT_EQ(0u, empty->m_Count);
    EXPECT_TRUE(empty->m_X.IsNull());
    DestroySkeletonPose(empty, allocator);
    // An empty pose costs one allocation, the record itself, since its array stays null.
    EXPECT_EQ(1, allocator.allocations);
    EXPECT_EQ(1, allocator.deallocations);
    DestroySkeletonPose(nullptr, allocator);

    SkeletonPose* ten = CreateSkeletonPose(10, allocator);
    SkeletonPose* seven = CreateSkeletonPose(7, allocator);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(ten->m_X.Get()) % 16);
    EXPECT_EQ(1.0f, ten->m_X[9].q.w);
    for (uint32_t i = 0; i < 10; ++i)
        ten->m_X[i].t.x = float(i + 1);
    // Copies as many entries as the smaller pose has. Going from ten to seven, entry 6 arrives as
    // 7; going back, entries 7 to 9 of the larger pose keep their 8, 9 and 10.
    CopySkeletonPose(*ten, *seven);
    EXPECT_EQ(7.0f, seven->m_X[6].t.x);
    for (uint32_t i = 0; i < 7; ++i)
        seven->m_X[i].t.x = -1.0f;
    CopySkeletonPose(*seven, *ten);
    EXPECT_EQ(-1.0f, ten->m_X[6].t.x);
    EXPECT_EQ(8.0f, ten->m_X[7].t.x);
    EXPECT_EQ(10.0f, ten->m_X[9].t.x);

    for (uint32_t i = 0; i < 10; ++i)
        ten->m_X[i].t.x = float(i + 1);
    // Only kNodeSelectedBit decides. Entry 2 has every other bit set and is skipped, entry 3 has
    // the bit plus another and is copied, so a test for any nonzero mask would fail here.
    uint32_t mask[7] = { kNodeSelectedBit, kNodeWrittenBit, 0xFFFFFFFFu & ~kNodeSelectedBit, kNodeSelectedBit | 1u, 0, 0, 0 };
    CopySkeletonPoseMasked(*ten, *seven, mask);
    EXPECT_EQ(1.0f, seven->m_X[0].t.x);
    EXPECT_EQ(-1.0f, seven->m_X[1].t.x);
    EXPECT_EQ(-1.0f, seven->m_X[2].t.x);
    EXPECT_EQ(4.0f, seven->m_X[3].t.x);

    const int32_t indices[2] = { 5, 0 };
    // Source entry i goes to target indices[i]: entry 0 (1) lands in 5 and entry 1 (-1) lands in
    // 0. Reading the list the other way round would leave target 5 at 6.
    ScatterSkeletonPose(*seven, *ten, 2, indices);
    EXPECT_EQ(1.0f, ten->m_X[5].t.x);
    EXPECT_EQ(-1.0f, ten->m_X[0].t.x);

    const SkeletonNodeWeight pairs[2] = { { 3, 0.5f }, { 1, 1.0f } };
    SkeletonNodeWeights* weights = CreateSkeletonNodeWeights(2, pairs, allocator);
    EXPECT_EQ(2u, weights->m_Count);
    // The pairs keep the order they were given in and are not sorted by node index.
    EXPECT_EQ(3, weights->m_Data[0].m_Index);
    EXPECT_EQ(1.0f, weights->m_Data[1].m_Weight);
    DestroySkeletonNodeWeights(weights, allocator);
    DestroySkeletonPose(ten, allocator);
    DestroySkeletonPose(seven, allocator);
    EXPECT_EQ(allocator.allocations, allocator.deallocations);
}

TEST_F(Chain, FindAndMark)
{
    EXPECT_EQ(3, FindSkeletonNode(*skeleton, 1003));
    EXPECT_EQ(-1, FindSkeletonNode(*skeleton, 7));
    memory::MotivoAllocator heap(kMemAnimation);
    Skeleton* shared = MakeSkeleton(heap, { -1, 0, 0 });
    // Makes the identifier occur twice, at nodes 1 and 2; the lookup must return the lower index.
    shared->m_ID[2] = 1001;
    EXPECT_EQ(1, FindSkeletonNode(*shared, 1001));
    Skeleton* none = MakeSkeleton(heap, {});
    EXPECT_EQ(-1, FindSkeletonNode(*none, 1000));

    uint32_t mask[5] = { 0, 0, 0, 0, 0 };
    // Walks from node 3 through its parents to node 0, both ends included, and adds the bit to
    // each. Node 4 hangs off the path and stays 0.
    MarkSkeletonChain(*skeleton, mask, 3, 0, 0x10);
    const uint32_t whole[5] = { 0x10, 0x10, 0x10, 0x10, 0 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(whole[i], mask[i]);
    // Start and stop are the same node, so only that one is marked and its parent keeps 0x10.
    MarkSkeletonChain(*skeleton, mask, 4, 4, 0x1);
    EXPECT_EQ(0x1u, mask[4]);
    EXPECT_EQ(0x10u, mask[1]);
    MarkSkeletonChain(*skeleton, mask, 4, 3, 0x2);  // not on the way: up to the root
    // The walk from 4 goes over 1 to 0. Bits are added to those present: 0x10 | 0x2 = 0x12.
    EXPECT_EQ(0x12u, mask[0]);
    EXPECT_EQ(0x10u, mask[3]);
}

TEST_F(Chain, GlobalAndLocalChainsAreInverse)
{
    ComputeGlobalPose(*skeleton, *local, *global);
    EXPECT_TRUE(SameBits(local->m_X[0], global->m_X[0]));
    SkeletonPose* back = CreateSkeletonPose(*skeleton, allocator);
    ComputeLocalChain(*skeleton, *global, *back, 3, 0);
    // The first call covers nodes 3, 2, 1 and 0. Node 4 is on the other branch and needs a call of
    // its own before all five can be compared.
    ComputeLocalChain(*skeleton, *global, *back, 4, 4);
    for (uint32_t i = 0; i < 5; ++i)
        ExpectNear(local->m_X[i], back->m_X[i], 1e-6f);

    // A chain with n = s recomputes only n, from its parent's current global.
    xform parentBefore = global->m_X[2];
    // Moves the parent's global away from what the locals would give, so a kernel that recomputed
    // node 2 as well would undo the shift and fail both checks below.
    global->m_X[2].t.x += 5.0f;
    ComputeGlobalChain(*skeleton, *local, *global, 3, 3);
    EXPECT_TRUE(SameBits(Compose(global->m_X[2], local->m_X[3]), global->m_X[3]));
    EXPECT_NE(parentBefore.t.x, global->m_X[2].t.x);

    // A stop node off the way recomputes every ancestor; the root's global is its local.
    for (uint32_t i = 0; i < 5; ++i)
        global->m_X[i] = IdentityXForm();
    ComputeGlobalChain(*skeleton, *local, *global, 3, 4);
    EXPECT_TRUE(SameBits(local->m_X[0], global->m_X[0]));
    // The bits match only if the products are grouped from the root outwards as written here,
    // because float arithmetic is not associative.
    EXPECT_TRUE(SameBits(Compose(Compose(global->m_X[0], local->m_X[1]), local->m_X[2]), global->m_X[2]));
    EXPECT_TRUE(SameBits(IdentityXForm(), global->m_X[4]));
    DestroySkeletonPose(back, allocator);
}

TEST_F(Chain, RotationKernelsTouchOnlyRotations)
{
    ComputeGlobalPose(*skeleton, *local, *global);
    SkeletonPose* before = CreateSkeletonPose(*skeleton, allocator);
    // Taken before the rotations change, as the reference for the t and s parts that the rotation
    // kernels must leave alone.
    CopySkeletonPose(*global, *before);
    for (uint32_t i = 0; i < 5; ++i)
        local->m_X[i].q = Normalize(AxisAngle(1, 0, 0, 0.2f * i));
    ComputeGlobalChainRotation(*skeleton, *local, *global, 3, 0);
    // Derives the local rotations of nodes 3, 2 and 1 again from the globals just written, so
    // parent times local must still give the global rotation of node 2.
    ComputeLocalChainRotation(*skeleton, *global, *local, 3, 1);
    for (uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(0, std::memcmp(&before->m_X[i].t, &global->m_X[i].t, 16));
        EXPECT_EQ(0, std::memcmp(&before->m_X[i].s, &global->m_X[i].s, 16));
    }
    ExpectNear(Normalize(QuatMul(global->m_X[1].q, local->m_X[2].q)), global->m_X[2].q, 1e-6f);
    DestroySkeletonPose(before, allocator);
}

TEST(SkeletonHierarchy, ParentScaleStretchesTheChildAndRelativeUndoesIt)
{
    xform parent = IdentityXForm();
    parent.t = Float4(1, 2, 3, 0);
    parent.s = Float4(2, 2, 2, 1);
    xform child = IdentityXForm();
    child.t = Float4(1, 0, 0, 0);
    const xform placed = Compose(parent, child);
    // The parent's scale of 2 applies to the child's offset before the parent's own is added: 1 +
    // 2 * 1 = 3. Relative reverses this: (3 - 1) / 2 = 1.
    ExpectNear(placed.t, Float4(3, 2, 3, 0), 0.0f);
    ExpectNear(Relative(parent, placed).t, child.t, 1e-7f);

    memory::MotivoAllocator heap(kMemAnimation);
    Skeleton* single = MakeSkeleton(heap, { -1 });
    SkeletonPose* l = CreateSkeletonPose(*single, heap);
    SkeletonPose* g = CreateSkeletonPose(*single, heap);
    l->m_X[0] = placed;
    ComputeGlobalPose(*single, *l, *g);
    EXPECT_TRUE(SameBits(placed, g->m_X[0]));
}

TEST_F(Chain, BlendingKernels)
{
    SkeletonPose* a = local;
    SkeletonPose* out = CreateSkeletonPose(*skeleton, allocator);
    const SkeletonPose* poses[2] = { a, a };

    float one = 1.0f;
    BlendSkeletonPoses(*out, poses, &one, 1);
    for (uint32_t i = 0; i < 5; ++i)
        ExpectNear(out->m_X[i], a->m_X[i], 1e-6f);

    float half = 0.5f;
    // A total weight below 1 is filled up with identity. At one half, t is halved, q is averaged
    // with the identity quaternion and normalized, and scale blends geometrically: 1.5 becomes
    // sqrt(1.5), about 1.22.
    BlendSkeletonPoses(*out, poses, &half, 1);
    const xform& x = a->m_X[2];
    ExpectNear(out->m_X[2].t, x.t * 0.5f, 1e-7f);
    ExpectNear(out->m_X[2].q, Normalize(x.q * 0.5f + Float4(0, 0, 0, 0.5f)), 1e-7f);
    EXPECT_FLOAT_EQ(std::sqrt(x.s.x), out->m_X[2].s.x);

    SkeletonPose* flipped = CreateSkeletonPose(*skeleton, allocator);
    CopySkeletonPose(*a, *flipped);
    // Negating a quaternion keeps its rotation. A plain weighted sum of the pair would be 0.5q -
    // 0.5q = 0, so the kernel has to bring the signs into line before adding.
    for (uint32_t i = 0; i < 5; ++i)
        flipped->m_X[i].q = -flipped->m_X[i].q;
    const SkeletonPose* pair[2] = { a, flipped };
    const float halves[2] = { 0.5f, 0.5f };
    BlendSkeletonPoses(*out, pair, halves, 2);
    for (uint32_t i = 0; i < 5; ++i)
        ExpectNear(out->m_X[i].q, a->m_X[i].q, 1e-6f);
    // With no poses to blend, the output is reset to identity instead of keeping the previous
    // result.
    BlendSkeletonPoses(*out, pair, halves, 0);
    EXPECT_TRUE(SameBits(IdentityXForm(), out->m_X[3]));

    // The pose with itself is identity; in place equals a separate result bit for bit.
    DiffSkeletonPoses(*out, *a, *a);
    for (uint32_t i = 0; i < 5; ++i)
        ExpectNear(out->m_X[i], IdentityXForm(), 1e-6f);
    SkeletonPose* reference = CreateSkeletonPose(*skeleton, allocator);
    ComputeGlobalPose(*skeleton, *a, *reference);
    DiffSkeletonPoses(*out, *a, *reference);
    DiffSkeletonPoses(*flipped, *flipped, *reference);
    // Reloads the input with a's own transforms, so the in-place call below starts from the same
    // data as the separate result in out.
    CopySkeletonPose(*a, *flipped);
    DiffSkeletonPoses(*flipped, *flipped, *reference);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(SameBits(out->m_X[i], flipped->m_X[i]));
    DestroySkeletonPose(reference, allocator);
    DestroySkeletonPose(flipped, allocator);
    DestroySkeletonPose(out, allocator);
}

TEST_F(Chain, LayerKernelsFollowTheMaskAndTheWeight)
{
    SkeletonPose* accumulated = global;
    ComputeGlobalPose(*skeleton, *local, *accumulated);
    SkeletonPose* layer = local;
    // Opposite signs on x and y let the checks tell which side supplied the sign of the scale. Set
    // after ComputeGlobalPose, so the globals of the children are not affected.
    layer->m_X[0].s = Float4(-2, 2, 2, 1);
    accumulated->m_X[0].s = Float4(3, -3, 3, 1);
    // Only nodes 0 and 3 carry kNodeLayerBits. Nodes 1 and 2 have other bits set and node 4 none,
    // and all three must come through unchanged.
    const uint32_t mask[5] = { kNodeLayerBits, kNodeSelectedBit, kNodeWrittenBit, kNodeLayerBits | 0xFF, 0 };
    SkeletonPose* before = CreateSkeletonPose(*skeleton, allocator);
    CopySkeletonPose(*accumulated, *before);

    // Weights of 0 and below must leave every node bit for bit as it was, the masked-in ones
    // included.
    for (float w : { 0.0f, -1.0f })
    {
        BlendSkeletonLayerOverride(*accumulated, *layer, Splat(w), mask);
        BlendSkeletonLayerAdditive(*accumulated, *layer, Splat(w), mask);
        for (uint32_t i = 0; i < 5; ++i)
            EXPECT_TRUE(SameBits(before->m_X[i], accumulated->m_X[i]));
    }

    BlendSkeletonLayerOverride(*accumulated, *layer, Splat(0.5f), mask);
    EXPECT_LT(0.0f, accumulated->m_X[0].s.x);   // the accumulated signs at one half
    EXPECT_GT(0.0f, accumulated->m_X[0].s.y);
    // Magnitudes blend geometrically, apart from the signs: sqrt(3 * 2) = sqrt(6).
    EXPECT_FLOAT_EQ(std::sqrt(6.0f), accumulated->m_X[0].s.x);
    EXPECT_TRUE(SameBits(before->m_X[1], accumulated->m_X[1]));
    EXPECT_TRUE(SameBits(before->m_X[2], accumulated->m_X[2]));
    EXPECT_TRUE(SameBits(before->m_X[4], accumulated->m_X[4]));
    // The kernels work in place, so the accumulated pose is restored before the next weight is
    // tried.
    CopySkeletonPose(*before, *accumulated);
    BlendSkeletonLayerOverride(*accumulated, *layer, Splat(0.51f), mask);
    EXPECT_GT(0.0f, accumulated->m_X[0].s.x);    // the layer's sign above one half
    EXPECT_LT(0.0f, accumulated->m_X[0].s.y);

    // A weight above 1 acts as 1 and yields an exact copy of the layer. No restore is needed
    // first, as the outcome does not depend on the accumulated values.
    BlendSkeletonLayerOverride(*accumulated, *layer, Splat(1.5f), mask);
    EXPECT_TRUE(SameBits(layer->m_X[0], accumulated->m_X[0]));
    EXPECT_TRUE(SameBits(layer->m_X[3], accumulated->m_X[3]));

    CopySkeletonPose(*before, *accumulated);
    SkeletonPose* identity = CreateSkeletonPose(*skeleton, allocator);
    // Adding an identity layer must change nothing at any share, not even the mixed scale signs of
    // node 0.
    BlendSkeletonLayerAdditive(*accumulated, *identity, Splat(0.7f), mask);
    for (uint32_t i = 0; i < 5; ++i)
        ExpectNear(before->m_X[i], accumulated->m_X[i], 1e-6f);
    DestroySkeletonPose(identity, allocator);
    DestroySkeletonPose(before, allocator);
}

TEST(BoneAxes, ConversionsWithoutAxesAndAtZero)
{
    memory::MotivoAllocator heap(kMemAnimation);
    const float4 pre = Normalize(AxisAngle(0, 0, 1, 0.3f)), post = Normalize(AxisAngle(0, 1, 0, -0.7f));
    // Node 0 has no axes, and nodes 1 to 4 use axes of types 0 to 3 in turn, all with the same pre
    // and post rotations.
    Skeleton* skeleton = MakeSkeleton(heap, { -1, 0, 0, 0, 0 }, { MakeAxes(0, 1, pre, post), MakeAxes(1, 1, pre, post), MakeAxes(2, 1, pre, post), MakeAxes(3, 1, pre, post) },
                                      { -1, 0, 1, 2, 3 });
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, heap);
    float4 values;
    AxesValuesToRotation(*skeleton, *pose, Float4(0, 0, 0, 0), 0);
    ExpectNear(pose->m_X[0].q, Float4(0, 0, 0, 1), 0.0f);
    RotationToAxesValues(values, *skeleton, *pose, 0);
    ExpectNear(values, Float4(0, 0, 0, 0), 0.0f);
    pose->m_X[0].q = Float4(1, 0, 0, 0);
    RotationToAxesValues(values, *skeleton, *pose, 0);
    // Here x is 1 and w is 0. The expected quotient shows a divisor of about 1e-6 in place of 0,
    // so the value stays finite at about a million.
    EXPECT_EQ(1.0f / 9.999999974752427e-07f, values.x);

    // Zero values leave only the two fixed rotations, and the result is the same for all four
    // types.
    const float4 zero = Normalize(QuatMul(pre, Conj(post)));
    for (int32_t node = 1; node <= 4; ++node)
    {
        AxesValuesToRotation(*skeleton, *pose, Float4(0, 0, 0, 0), node);
        ExpectNear(pose->m_X[uint32_t(node)].q, zero, 1e-6f);
        EXPECT_EQ(0, std::memcmp(&pose->m_X[uint32_t(node)].t, &pose->m_X[0].t, 16));
    }
}

TEST(BoneAxes, ValuesBecomeAnglesThroughTheLimits)
{
    memory::MotivoAllocator heap(kMemAnimation);
    BoneAxes degenerate = MakeAxes(0);
    degenerate.m_LimitMin = Float4(0.5f, 0.5f, 0.5f, 0);  // minimum above 0
    BoneAxes narrow = MakeAxes(0, 0.5f);
    BoneAxes type3 = MakeAxes(3, 0.5f);
    Skeleton* skeleton = MakeSkeleton(heap, { -1, 0, 0, 0, 0 }, { MakeAxes(0), degenerate, narrow, type3 }, { -1, 0, 1, 2, 3 });
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, heap);
    float4 values;

    AxesValuesToRotation(*skeleton, *pose, Float4(0.5f, 0, 0, 0), 1);
    // Value 0.5 times the limit of 1 gives 0.5 radians, and reading back divides by the same
    // limit.
    ExpectNear(pose->m_X[1].q, AxisAngle(1, 0, 0, 0.5f), 2e-6f);
    RotationToAxesValues(values, *skeleton, *pose, 1);
    EXPECT_NEAR(0.5f, values.x, 1e-5f);

    // Beyond the limit: no clamp (1.5 of a 0.5 limit is 0.75 radians).
    AxesValuesToRotation(*skeleton, *pose, Float4(1.5f, 0, 0, 0), 3);
    ExpectNear(pose->m_X[3].q, AxisAngle(1, 0, 0, 0.75f), 2e-6f);
    // A half angle beyond the clamp (|angle| > pi) is clamped before the tangent.
    AxesValuesToRotation(*skeleton, *pose, Float4(4.0f, 0, 0, 0), 1);
    float4 clamped = pose->m_X[1].q;
    AxesValuesToRotation(*skeleton, *pose, Float4(5.0f, 0, 0, 0), 1);
    ExpectNear(clamped, pose->m_X[1].q, 0.0f);
    EXPECT_NEAR(0.0f, clamped.w, 1e-3f);

    // With the minimum above 0 a negative value passes as the angle itself.
    AxesValuesToRotation(*skeleton, *pose, Float4(-0.25f, 0, 0, 0), 2);
    ExpectNear(pose->m_X[2].q, AxisAngle(1, 0, 0, -0.25f), 2e-6f);

    // Type 3 takes values as angles, but reading back divides by the limits.
    AxesValuesToRotation(*skeleton, *pose, Float4(0.2f, 0, 0, 0), 4);
    RotationToAxesValues(values, *skeleton, *pose, 4);
    // 0.2 radians divided by the limit of 0.5 gives 0.4, so type 3 does not return the value that
    // was put in.
    EXPECT_NEAR(0.4f, values.x, 1e-5f);
    // Test exactly one half: y at -pi/2 (scaled by the limit) and z 0.
    pose->m_X[4].q = Float4(0.5f, -0.5f, 0.5f, 0.5f);
    RotationToAxesValues(values, *skeleton, *pose, 4);
    EXPECT_FLOAT_EQ(-1.5707964f / 0.5f, values.y);
    EXPECT_EQ(0.0f, values.z);
}

TEST(BoneAxes, ValuesSurviveTheRoundTripForTypesZeroToTwo)
{
    memory::MotivoAllocator heap(kMemAnimation);
    const float4 pre = Normalize(AxisAngle(0.2f, 0.5f, 1, 0.9f)), post = Normalize(AxisAngle(1, 0.1f, 0.3f, -0.4f));
    BoneAxes flipped = MakeAxes(2, 1.2f, pre, post);
    // Reverses the sense of x and z on the type 2 axes, which must cancel out between writing and
    // reading.
    flipped.m_Sgn = Float4(-1, 1, -1, 1);
    Skeleton* skeleton = MakeSkeleton(heap, { -1, 0, 0, 0 }, { MakeAxes(0, 1.0f, pre, post), MakeAxes(1, 0.8f, pre, post), flipped }, { -1, 0, 1, 2 });
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, heap);
    for (int32_t node = 1; node <= 3; ++node)
        for (float a : { -0.9f, -0.3f, 0.0f, 0.45f, 0.95f })
        {
            // The three components vary together, so the conversions are tried on combined
            // rotations. For a = -0.9 this gives (-0.9, 0.64, 1.15), where z exceeds 1 and must
            // still survive, as values are not clamped to the limits.
            const float4 in = Float4(a, -0.6f * a + 0.1f, 0.7f - a * 0.5f, 0);
            AxesValuesToRotation(*skeleton, *pose, in, node);
            float4 out;
            RotationToAxesValues(out, *skeleton, *pose, node);
            EXPECT_NEAR(in.x, out.x, 1e-5f) << node << " " << a;
            EXPECT_NEAR(in.y, out.y, 1e-5f) << node << " " << a;
            EXPECT_NEAR(in.z, out.z, 1e-5f) << node << " " << a;
            EXPECT_EQ(0.0f, out.w);
        }
}

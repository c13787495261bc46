/*
 * Checks blend tree evaluation against weights worked out by hand. Each test describes a small
 * tree, builds it with MakeTree, sets the parameters through a TreeRun and compares the weights or
 * the raw output entries. In the weight tests leaf k plays clip k and the leaves follow the root
 * in child order, so the weight vector reads directly as the weights of the children. The
 * allocator is declared first in each test and therefore destroyed after the TreeRuns that release
 * their memory into it.
 */
#include <gtest/gtest.h>

#include "Runtime/Motivo/BlendTree.h"
#include "Tests/Runtime/Motivo/BlendTreeSupport.h"

using namespace motivo;

namespace
{
    // Arbitrary but distinct identifiers; Node gives the same two to every inner node, so nested
    // nodes share their parameters.
    const uint32_t kX = 11, kY = 12;

    // The caller still has to fill thresholds or positions, one per child, before building the
    // tree.
    NodeDesc Node(uint32_t type, std::vector<uint32_t> children)
    {
        NodeDesc n;
        n.type = type;
        n.x = kX;
        n.y = kY;
        n.children = std::move(children);
        return n;
    }

    void ExpectWeights(const std::vector<float>& expected, const std::vector<float>& actual, const char* what)
    {
        // A size mismatch returns from this helper, so the loop below cannot read past the shorter
        // vector; the calling test goes on.
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(expected[i], actual[i], 1e-6f) << what << " child " << i;
    }
}

TEST(BlendTree, OneDimensionalWeightsTwoNeighbours)
{
    memory::MotivoAllocator a(kMemAnimation);
    // Children are node indices and the root is node 0, so Leaf(0) is child 1 in the list.
    NodeDesc root = Node(kBlend1D, { 1, 2, 3 });
    root.thresholds = { 0, 1, 2 };
    BlendTreeConstant* tree = MakeTree(a, { root, Leaf(0), Leaf(1), Leaf(2) });
    TreeRun run(a, *tree);
    struct Case { float x; std::vector<float> w; };
    // At 0.25 the first child gets (1 - 0.25) / (1 - 0) = 0.75. Values below the first or above
    // the last threshold give that end child the full weight.
    const Case cases[] = { { 0.25f, { 0.75f, 0.25f, 0 } }, { -5, { 1, 0, 0 } }, { 7, { 0, 0, 1 } }, { 1.5f, { 0, 0.5f, 0.5f } } };
    for (const Case& c : cases)
    {
        run.Set(kX, c.x);
        ExpectWeights(c.w, run.Weights(3), "1D");
    }

    // Equal thresholds with x on both: the zero divisor gives 0 and the last takes the weight.
    NodeDesc equal = Node(kBlend1D, { 1, 2, 3 });
    equal.thresholds = { 0, 1, 1 };
    BlendTreeConstant* same = MakeTree(a, { equal, Leaf(0), Leaf(1), Leaf(2) });
    TreeRun sameRun(a, *same);
    sameRun.Set(kX, 1.0f);
    ExpectWeights({ 0, 0, 1 }, sameRun.Weights(3), "equal thresholds");
}

TEST(BlendTree, SimpleDirectional)
{
    memory::MotivoAllocator a(kMemAnimation);
    NodeDesc root = Node(kBlend2DSimpleDirectional, { 1, 2, 3 });
    root.positions = { { 0, 0 }, { 1, 0 }, { 0, 1 } };
    BlendTreeConstant* tree = MakeTree(a, { root, Leaf(0), Leaf(1), Leaf(2) });
    TreeRun run(a, *tree);
    struct Case { float x, y; std::vector<float> w; };
    // The two outer children are unit axes, so each weighs its own coordinate and the centre takes
    // the rest: 1 - 0.25 - 0.25 = 0.5 in the second case.
    const Case cases[] = { { 0.5f, 0.5f, { 0, 0.5f, 0.5f } }, { 0.25f, 0.25f, { 0.5f, 0.25f, 0.25f } }, { 0, 0, { 1, 0, 0 } } };
    for (const Case& c : cases)
    {
        run.Set(kX, c.x);
        run.Set(kY, c.y);
        ExpectWeights(c.w, run.Weights(3), "centre");
    }

    NodeDesc noCentre = Node(kBlend2DSimpleDirectional, { 1, 2 });
    // No child sits at the origin, and the point set below lies straight opposite the second
    // child. The expected result is an even split.
    noCentre.positions = { { 1, 0 }, { 0, 1 } };
    BlendTreeConstant* two = MakeTree(a, { noCentre, Leaf(0), Leaf(1) });
    TreeRun twoRun(a, *two);
    twoRun.Set(kX, 0.0f);
    twoRun.Set(kY, -1.0f);
    ExpectWeights({ 0.5f, 0.5f }, twoRun.Weights(2), "no B");

    // A and B opposite: the determinant is 0 and the centre weight 1 is shared.
    NodeDesc opposite = Node(kBlend2DSimpleDirectional, { 1, 2 });
    opposite.positions = { { 1, 0 }, { -1, 0 } };
    BlendTreeConstant* line = MakeTree(a, { opposite, Leaf(0), Leaf(1) });
    TreeRun lineRun(a, *line);
    // The point (0, 1) is at right angles to both children, so neither is favoured.
    lineRun.Set(kX, 0.0f);
    lineRun.Set(kY, 1.0f);
    ExpectWeights({ 0.5f, 0.5f }, lineRun.Weights(2), "opposite");
}

TEST(BlendTree, FreeformChildrenWeighOneAtTheirOwnPosition)
{
    memory::MotivoAllocator a(kMemAnimation);
    // The four outer children differ in direction and partly in magnitude, so both components of
    // the directional pair data are exercised.
    const std::vector<std::pair<float, float>> directional = { { 0, 0 }, { 1, 0 }, { 0, 1.5f }, { -1, 0 }, { 0.3f, -2 } };
    const std::vector<std::pair<float, float>> cartesian = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 }, { -0.5f, 2 } };
    for (uint32_t type : { uint32_t(kBlend2DFreeformDirectional), uint32_t(kBlend2DFreeformCartesian) })
    {
        const auto& positions = type == kBlend2DFreeformDirectional ? directional : cartesian;
        NodeDesc root = Node(type, { 1, 2, 3, 4, 5 });
        root.positions = positions;
        BlendTreeConstant* tree = MakeTree(a, { root, Leaf(0), Leaf(1), Leaf(2), Leaf(3), Leaf(4) });
        TreeRun run(a, *tree);
        for (uint32_t child = 0; child < 5; ++child)
        {
            run.Set(kX, positions[child].first);
            run.Set(kY, positions[child].second);
            // The parameters stand exactly on one child, where the pair data must silence the
            // other four.
            std::vector<float> expected(5, 0.0f);
            expected[child] = 1.0f;
            ExpectWeights(expected, run.Weights(5), type == kBlend2DFreeformDirectional ? "directional" : "cartesian");
        }
        // Between children the weights still add up to 1.
        run.Set(kX, 0.4f);
        run.Set(kY, 0.3f);
        float sum = 0.0f;
        for (float w : run.Weights(5))
            sum += w;
        EXPECT_NEAR(1.0f, sum, 1e-6f);
    }

    // When every freeform weight is 0 the children share 1/n.
    Blend2dDataConstant* data = Make2dData(a, { { 1, 0 }, { 2, 0 } }, kBlend2DFreeformCartesian);
    float w[2];
    Vector2Pair inputs[2];
    // Steep pair scalars put the point outside both children's reach.
    data->m_ChildPairAvgMagInvArray[1 * 2 + 0] = 100.0f;
    data->m_ChildPairAvgMagInvArray[0 * 2 + 1] = 100.0f;
    // The point is 0.5 from each child along a pair vector of length 1, so the projection is 0.5 ×
    // 100 = 50, far beyond 1, and both raw weights drop to 0.
    Blend2DFreeformCartesian(*data, 2, 1.5f, 0.0f, w, inputs);
    EXPECT_EQ(0.5f, w[0]);
    EXPECT_EQ(0.5f, w[1]);
}

TEST(BlendTree, LeavesReverseSumAndCounts)
{
    memory::MotivoAllocator a(kMemAnimation);
    // The root is itself a leaf. Its negative duration shows up as the reverse flag, while the
    // duration sum counts it as 2.
    BlendTreeConstant* single = MakeTree(a, { Leaf(4, -2.0f) });
    TreeRun run(a, *single);
    EXPECT_EQ(1u, EvaluateBlendTree(*single, *run.memory, *run.output, *run.workspace));
    EXPECT_TRUE(run.output->m_Entries[0].m_Reverse);
    EXPECT_EQ(4u, run.output->m_Entries[0].m_ID);
    EXPECT_EQ(2.0f, run.output->m_DurationSum);
    // The entry after the last one carries the end mark that TreeRun::Weights stops at.
    EXPECT_EQ(0xFFFFFFFFu, run.output->m_Entries[1].m_ID);

    BlendTreeConstant* empty = MakeTree(a, {});
    TreeRun emptyRun(a, *empty);
    EXPECT_EQ(0u, EvaluateBlendTree(*empty, *emptyRun.memory, *emptyRun.output, *emptyRun.workspace));
    // Without clips the duration sum is 1, not 0.
    EXPECT_EQ(1.0f, emptyRun.output->m_DurationSum);
    EXPECT_EQ(0u, CountMaxBlendTreeClips(*empty));

    NodeDesc line = Node(kBlend1D, { 1, 2, 3 });
    line.thresholds = { 0, 1, 2 };
    // A 1D node blends at most the two children around x, so three leaves count as 2; the freeform
    // node below counts all four.
    EXPECT_EQ(2u, CountMaxBlendTreeClips(*MakeTree(a, { line, Leaf(0), Leaf(1), Leaf(2) })));
    NodeDesc square = Node(kBlend2DFreeformCartesian, { 1, 2, 3, 4 });
    square.positions = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
    EXPECT_EQ(4u, CountMaxBlendTreeClips(*MakeTree(a, { square, Leaf(0), Leaf(1), Leaf(2), Leaf(3) })));
    NodeDesc root = Node(kBlend1D, { 1, 2 });
    root.thresholds = { 0, 1 };
    NodeDesc left = Node(kBlend2DFreeformCartesian, { 3, 4, 5 });
    left.positions = { { 0, 0 }, { 1, 0 }, { 0, 1 } };
    NodeDesc right = Node(kBlend2DFreeformCartesian, { 6, 7, 8 });
    right.positions = left.positions;
    // Nodes 1 and 2 are the inner ones and 3 to 8 the leaves. Both sides of the 1D root can be
    // active together, each with three freeform children: 3 + 3 = 6.
    BlendTreeConstant* nested = MakeTree(a, { root, left, right, Leaf(0), Leaf(1), Leaf(2), Leaf(3), Leaf(4), Leaf(5) });
    EXPECT_EQ(6u, CountMaxBlendTreeClips(*nested));

    // An inner node of weight 0 still runs; its leaves get 0 and are not emitted.
    TreeRun nestedRun(a, *nested, 12);
    // kX drives the root and both inner nodes. At (0, 0) the root puts the full weight on the left
    // node, and there the first child, clip 0, takes all of it.
    nestedRun.Set(kX, 0.0f);
    nestedRun.Set(kY, 0.0f);
    EXPECT_EQ(1u, EvaluateBlendTree(*nested, *nestedRun.memory, *nestedRun.output, *nestedRun.workspace));
    EXPECT_EQ(0u, nestedRun.output->m_Entries[0].m_ID);
}

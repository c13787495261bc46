/*
 * Declares the constant records of a blend tree, the working records of an evaluation and the
 * functions on both. A caller creates memory, output and workspace once, stores the parameter
 * values in the memory, evaluates as often as needed and reads the entries before the next
 * evaluation overwrites them. The constants are only read during evaluation.
 */
#pragma once

#include <cstdint>
#include "Runtime/Motivo/Allocator.h"
#include "Runtime/Motivo/OffsetPtr.h"
#include "Runtime/Motivo/ValueArray.h"

// Blend trees: nodes whose leaves are clips and whose inner nodes share their weight among
// their children by one or two float parameters. Evaluation lists the clips in play with
// their weights; it allocates nothing (the workspace is sized by the node count).
namespace motivo
{
    enum BlendTreeType
    {
        kBlend1D = 0,
        kBlend2DSimpleDirectional = 1,
        kBlend2DFreeformDirectional = 2,
        kBlend2DFreeformCartesian = 3
    };

    struct Blend1dDataConstant
    {
        uint32_t m_ChildThresholdCount;
        // Ascending, one per child, in the order of m_ChildIndices.
        OffsetPtr<float> m_ChildThresholdArray;
    };

    struct Vector2Pair
    {
        float x, y;
    };
    struct NeighbourList
    {
        uint32_t m_Count;
        OffsetPtr<uint32_t> m_NeighbourArray;
    };
    // The simple directional type reads only the positions; the freeform types also need the
    // neighbour lists and the pair tables. These tables are square: with n children, the entry for
    // child i and neighbour j is at j * n + i.
    struct Blend2dDataConstant
    {
        uint32_t m_ChildPositionCount;
        OffsetPtr<Vector2Pair> m_ChildPositionArray;
        uint32_t m_ChildMagnitudeCount;
        OffsetPtr<float> m_ChildMagnitudeArray;
        uint32_t m_ChildPairVectorCount;
        OffsetPtr<Vector2Pair> m_ChildPairVectorArray;
        uint32_t m_ChildPairAvgMagInvCount;
        OffsetPtr<float> m_ChildPairAvgMagInvArray;
        uint32_t m_ChildNeighborListCount;
        OffsetPtr<NeighbourList> m_ChildNeighborListArray;
    };

    // A node whose m_ClipID is not 0xFFFFFFFF is a clip, and evaluation then ignores its children.
    struct BlendTreeNodeConstant
    {
        uint32_t m_BlendType;
        uint32_t m_BlendEventID;
        // Read for the 2D types only.
        uint32_t m_BlendEventYID;
        uint32_t m_ChildCount;
        // Indices into the tree's node array, each larger than the node's own index so that the
        // forward pass meets the parent first.
        OffsetPtr<uint32_t> m_ChildIndices;
        OffsetPtr<Blend1dDataConstant> m_Blend1dData;
        OffsetPtr<Blend2dDataConstant> m_Blend2dData;
        uint32_t m_ClipID;
        // A negative value means the clip plays in reverse.
        float m_Duration;
        float m_CycleOffset;
        bool m_Mirror;
    };

    struct BlendTreeConstant
    {
        uint32_t m_NodeCount;
        OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
        OffsetPtr<ValueArrayConstant> m_BlendEventArrayConstant;
    };

    struct BlendTreeMemory
    {
        ValueArray* m_Values;
    };

    struct BlendTreeOutputEntry
    {
        float m_BlendValue;
        uint32_t m_ID;
        bool m_Reverse;
        bool m_Mirror;
        float m_CycleOffset;
    };
    struct BlendTreeOutput
    {
        BlendTreeOutputEntry* m_Entries;
        uint32_t m_Capacity;
        // Sum of absolute duration times weight over the entries, or 1 when there are none.
        float m_DurationSum;
    };

    struct BlendTreeWorkspace
    {
        float* m_NodeWeights;
        float* m_ChildWeights;
        int32_t* m_Scratch;
        Vector2Pair* m_ChildInputs;
    };

    BlendTreeMemory* CreateBlendTreeMemory(const BlendTreeConstant& tree, memory::Allocator& allocator);
    void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator);
    BlendTreeOutput* CreateBlendTreeOutput(const BlendTreeConstant& tree, uint32_t capacity, memory::Allocator& allocator);
    void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
    BlendTreeWorkspace* CreateBlendTreeWorkspace(const BlendTreeConstant& tree, memory::Allocator& allocator);
    void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

    // The number of entries written.
    uint32_t EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeMemory& memory, BlendTreeOutput& output, BlendTreeWorkspace& workspace);
    // An output with this capacity has room for the clips that can carry weight at the same time,
    // provided 1D thresholds ascend.
    uint32_t CountMaxBlendTreeClips(const BlendTreeConstant& tree);

    // The child weights of one node type (exposed for the builder's checks and tests).
    void Blend1D(const Blend1dDataConstant& data, uint32_t count, float x, float* weights);
    void Blend2DSimpleDirectional(const Blend2dDataConstant& data, uint32_t count, float x, float y, float* weights);
    // Both weights and inputs need room for count elements; inputs is working space that the call
    // overwrites.
    void Blend2DFreeformDirectional(const Blend2dDataConstant& data, uint32_t count, float x, float y, float* weights, Vector2Pair* inputs);
    void Blend2DFreeformCartesian(const Blend2dDataConstant& data, uint32_t count, float x, float y, float* weights, Vector2Pair* inputs);
}

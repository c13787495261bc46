/*
 * Builds blend tree constants from a flat list of plain node descriptions and evaluates them for
 * the tests. MakeTree copies the list node by node, goes through Make2dData for inner nodes that
 * are not 1D, and gathers the parameters the tree needs. TreeRun then creates the memory, output
 * and workspace for a finished tree: Set writes a parameter into that memory, and Weights
 * evaluates the tree and sums the output per clip. The tree and its allocator have to outlive the
 * TreeRun, which holds references to both.
 */
#pragma once

#include <cmath>
#include <utility>
#include <vector>
#include "Runtime/Motivo/BlendTree.h"
#include "Tests/Runtime/Motivo/MotivoTestSupport.h"

// Blend trees built in the runtime heap from a plain description. 2D nodes get the pair data
// that makes each child weigh 1 at its own position and 0 at its neighbours': for the
// cartesian blend v = c[j] - c[i] with scalar 1/|v|², for the directional one v = (signed
// angle from c[i] to c[j], (|c[j]| - |c[i]|)·k) with k = 2/(|c[i]| + |c[j]|).
struct NodeDesc
{
    uint32_t type = motivo::kBlend1D;
    uint32_t x = 0, y = 0;
    // Indices into the node list given to MakeTree, copied unchanged. An empty list makes the node
    // a leaf.
    std::vector<uint32_t> children;
    // One per child, read for 1D nodes; the other blend types read positions instead.
    std::vector<float> thresholds;
    std::vector<std::pair<float, float>> positions;
    // 0xFFFFFFFF stands for no clip, the same value that ends the list of output entries.
    uint32_t clip = 0xFFFFFFFFu;
    float duration = 1.0f;
    float cycleOffset = 0.0f;
    bool mirror = false;
};

// Leaves the child list empty, so MakeTree gives the node neither parameters nor blend data.
inline NodeDesc Leaf(uint32_t clip, float duration = 1.0f)
{
    NodeDesc n;
    n.clip = clip;
    n.duration = duration;
    return n;
}

inline motivo::Blend2dDataConstant* Make2dData(motivo::memory::Allocator& a, const std::vector<std::pair<float, float>>& positions, uint32_t type)
{
    using namespace motivo;
    const uint32_t n = uint32_t(positions.size());
    Blend2dDataConstant* d = memory::AllocateRecord<Blend2dDataConstant>(a, 4);
    Vector2Pair* c = memory::AllocateArray<Vector2Pair>(a, n, 4);
    float* r = memory::AllocateArray<float>(a, n, 4);
    // Both n × n tables keep the pair from child i to child j at [j * n + i]. With n = 2, index 2
    // is the pair from child 0 to child 1 and index 1 the way back.
    Vector2Pair* v = memory::AllocateArray<Vector2Pair>(a, n * n, 4);
    float* k = memory::AllocateArray<float>(a, n * n, 4);
    NeighbourList* lists = memory::AllocateArray<NeighbourList>(a, n, 4);
    for (uint32_t i = 0; i < n; ++i)
    {
        c[i] = { positions[i].first, positions[i].second };
        r[i] = std::sqrt(c[i].x * c[i].x + c[i].y * c[i].y);
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        // All other children count as neighbours, so each list holds exactly n - 1 indices.
        uint32_t* neighbours = memory::AllocateArray<uint32_t>(a, n - 1, 4);
        uint32_t count = 0;
        for (uint32_t j = 0; j < n; ++j)
        {
            Vector2Pair& pair = v[j * n + i];
            float& scalar = k[j * n + i];
            if (type == kBlend2DFreeformCartesian)
            {
                pair = { c[j].x - c[i].x, c[j].y - c[i].y };
                const float length2 = pair.x * pair.x + pair.y * pair.y;
                // The test for 0 covers i = j and two children at one place, where the division
                // would give infinity. From (0, 0) to (2, 0) the scalar is 0.25, so v·v times it
                // is 1 at the neighbour.
                scalar = length2 > 0.0f ? 1.0f / length2 : 0.0f;
            }
            else
            {
                // Cross product over dot product gives the signed angle without normalising: from
                // (1, 0) to (0, 1.5) it is atan2(1.5, 0), a quarter turn.
                const float angle = std::atan2(c[i].x * c[j].y - c[i].y * c[j].x, c[i].x * c[j].x + c[i].y * c[j].y);
                // Magnitudes 1 and 1.5 give 2 / 2.5 = 0.8, and the second component below becomes
                // 0.5 × 0.8 = 0.4. Two children at the origin get 0 instead of a division by 0.
                scalar = r[i] + r[j] > 0.0f ? 2.0f / (r[i] + r[j]) : 0.0f;
                pair = { angle, (r[j] - r[i]) * scalar };
            }
            if (j != i)
                neighbours[count++] = j;
        }
        lists[i].m_Count = count;
        // The offset pointer is constructed in place in the allocated array before Set is called
        // on it.
        new (&lists[i].m_NeighbourArray) OffsetPtr<uint32_t>();
        lists[i].m_NeighbourArray.Set(neighbours);
    }
    d->m_ChildPositionCount = d->m_ChildMagnitudeCount = d->m_ChildNeighborListCount = n;
    d->m_ChildPairVectorCount = d->m_ChildPairAvgMagInvCount = n * n;
    d->m_ChildPositionArray.Set(c);
    d->m_ChildMagnitudeArray.Set(r);
    d->m_ChildPairVectorArray.Set(v);
    d->m_ChildPairAvgMagInvArray.Set(k);
    d->m_ChildNeighborListArray.Set(lists);
    return d;
}

// Parameters are the distinct x and y identifiers of the nodes, floats in order of appearance.
inline motivo::BlendTreeConstant* MakeTree(motivo::memory::Allocator& a, const std::vector<NodeDesc>& nodes)
{
    using namespace motivo;
    BlendTreeConstant* tree = memory::AllocateRecord<BlendTreeConstant>(a, 4);
    OffsetPtr<BlendTreeNodeConstant>* array = memory::AllocateZeroArray<OffsetPtr<BlendTreeNodeConstant>>(a, uint32_t(nodes.size()), 4);
    std::vector<std::pair<uint32_t, uint32_t>> parameters;
    // Nodes may share an identifier; the first use fixes its place in the description and later
    // ones add nothing.
    auto addParameter = [&](uint32_t id) {
        for (const auto& p : parameters)
            if (p.first == id)
                return;
        parameters.push_back({ id, kFloatType });
    };
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const NodeDesc& desc = nodes[i];
        BlendTreeNodeConstant* node = memory::AllocateRecord<BlendTreeNodeConstant>(a, 4);
        node->m_BlendType = desc.type;
        node->m_BlendEventID = desc.x;
        node->m_BlendEventYID = desc.y;
        node->m_ChildCount = uint32_t(desc.children.size());
        uint32_t* children = memory::AllocateArray<uint32_t>(a, node->m_ChildCount, 4);
        for (uint32_t m = 0; m < node->m_ChildCount; ++m)
            children[m] = desc.children[m];
        node->m_ChildIndices.Set(children);
        // Leaves are skipped here, so their x and y never become parameters of the tree.
        if (!desc.children.empty())
        {
            addParameter(desc.x);
            if (desc.type != kBlend1D)
                addParameter(desc.y);
            if (desc.type == kBlend1D)
            {
                Blend1dDataConstant* data = memory::AllocateRecord<Blend1dDataConstant>(a, 4);
                float* t = memory::AllocateArray<float>(a, uint32_t(desc.thresholds.size()), 4);
                for (size_t m = 0; m < desc.thresholds.size(); ++m)
                    t[m] = desc.thresholds[m];
                data->m_ChildThresholdCount = uint32_t(desc.thresholds.size());
                data->m_ChildThresholdArray.Set(t);
                node->m_Blend1dData.Set(data);
            }
            else
                node->m_Blend2dData.Set(Make2dData(a, desc.positions, desc.type));
        }
        node->m_ClipID = desc.clip;
        node->m_Duration = desc.duration;
        node->m_CycleOffset = desc.cycleOffset;
        node->m_Mirror = desc.mirror;
        array[i].Set(node);
    }
    tree->m_NodeCount = uint32_t(nodes.size());
    tree->m_NodeArray.Set(array);
    // A tree without inner nodes has no parameters and gets no description.
    if (!parameters.empty())
        tree->m_BlendEventArrayConstant.Set(MakeDescription(a, parameters));
    return tree;
}

// Memory, output and workspace of one tree, and its parameters by identifier.
struct TreeRun
{
    // The capacity is the number of output entries, which has to cover the clips a test expects to
    // be emitted.
    TreeRun(motivo::memory::Allocator& a, const motivo::BlendTreeConstant& t, uint32_t capacity = 8)
        : allocator(a), tree(t), memory(motivo::CreateBlendTreeMemory(t, a)), output(motivo::CreateBlendTreeOutput(t, capacity, a)),
          workspace(motivo::CreateBlendTreeWorkspace(t, a)) {}
    ~TreeRun()
    {
        motivo::DestroyBlendTreeMemory(memory, allocator);
        motivo::DestroyBlendTreeOutput(output, allocator);
        motivo::DestroyBlendTreeWorkspace(workspace, allocator);
    }
    // Needs a tree with at least one inner node and an identifier one of them uses, since the
    // description and the index found in it are used unchecked. The value takes effect at the next
    // evaluation.
    void Set(uint32_t id, float value)
    {
        const motivo::ValueArrayConstant* d = tree.m_BlendEventArrayConstant.Get();
        memory->m_Values->m_FloatValues[d->m_ValueArray[uint32_t(motivo::FindValueIndex(d, id))].m_Index] = value;
    }
    // The weight of each clip ID 0 to n-1 in the last evaluation.
    std::vector<float> Weights(uint32_t clips)
    {
        motivo::EvaluateBlendTree(tree, *memory, *output, *workspace);
        std::vector<float> w(clips, 0.0f);
        // Entries are packed from the front, so the first one without an ID ends the list, as does
        // a full output. A clip emitted by several leaves has its weights added up. Clip IDs must
        // be below clips, because they index w directly.
        for (uint32_t e = 0; e < output->m_Capacity && output->m_Entries[e].m_ID != 0xFFFFFFFFu; ++e)
            w[output->m_Entries[e].m_ID] += output->m_Entries[e].m_BlendValue;
        return w;
    }
    motivo::memory::Allocator& allocator;
    const motivo::BlendTreeConstant& tree;
    motivo::BlendTreeMemory* memory;
    motivo::BlendTreeOutput* output;
    motivo::BlendTreeWorkspace* workspace;
};

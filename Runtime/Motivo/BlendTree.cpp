/*
 * Turns a blend tree's parameter values into a list of weighted clips. EvaluateBlendTree walks the
 * node array once from the root, gets the shares of a node's children from the blend function for
 * its type, multiplies them by the node's own weight and writes an entry for a clip that ends up
 * above 0. Parameters come from the memory record, while the workspace holds the weights between
 * steps, so one workspace serves one evaluation at a time. The records must be created before
 * evaluating and go back to the allocator they came from.
 */
#include "Runtime/Motivo/BlendTree.h"

#include <algorithm>
#include <cmath>

namespace motivo
{
// A tree without a parameter array gets null values, and Parameter then reads every parameter as
// 0.
BlendTreeMemory* CreateBlendTreeMemory(const BlendTreeConstant& tree, memory::Allocator& allocator)
{
    BlendTreeMemory* memory = memory::AllocateRecord<BlendTreeMemory>(allocator);
    const ValueArrayConstant* parameters = tree.m_BlendEventArrayConstant.Get();
    memory->m_Values = parameters != nullptr ? CreateValueArray(parameters, allocator) : nullptr;
    return memory;
}

void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    DestroyValueArray(memory->m_Values, allocator);
    allocator.Deallocate(memory);
}

BlendTreeOutput* CreateBlendTreeOutput(const BlendTreeConstant&, uint32_t capacity, memory::Allocator& allocator)
{
    BlendTreeOutput* output = memory::AllocateRecord<BlendTreeOutput>(allocator);
    output->m_Entries = memory::AllocateZeroArray<BlendTreeOutputEntry>(allocator, capacity);
    output->m_Capacity = capacity;
    output->m_DurationSum = 0.0f;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    // The entries go first, since the pointer to them lives in the record freed next.
    memory::Free(allocator, output->m_Entries);
    allocator.Deallocate(output);
}

// The arrays have one element per node. A node's child weights are written from index 0, so this
// is enough as long as no node lists more children than the tree has nodes.
BlendTreeWorkspace* CreateBlendTreeWorkspace(const BlendTreeConstant& tree, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = memory::AllocateRecord<BlendTreeWorkspace>(allocator);
    const uint32_t n = tree.m_NodeCount;
    workspace->m_NodeWeights = memory::AllocateZeroArray<float>(allocator, n);
    workspace->m_ChildWeights = memory::AllocateZeroArray<float>(allocator, n);
    workspace->m_Scratch = memory::AllocateZeroArray<int32_t>(allocator, n);
    workspace->m_ChildInputs = memory::AllocateZeroArray<Vector2Pair>(allocator, n);
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    memory::Free(allocator, workspace->m_NodeWeights);
    memory::Free(allocator, workspace->m_ChildWeights);
    memory::Free(allocator, workspace->m_Scratch);
    memory::Free(allocator, workspace->m_ChildInputs);
    allocator.Deallocate(workspace);
}

namespace
{
    // A zero divisor gives 0: of children with equal thresholds the last takes the weight.
    float Ratio(float num, float den) { return den == 0.0f ? 0.0f : num / den; }

    const float kPi = 3.14159265f;
}

// Blends linearly between the two thresholds around x; the thresholds must ascend and n must be at
// least 1. With thresholds 0, 1 and 3 and x = 1.5, the first child gets 0 because its upper
// neighbour is already below x, the second (1.5 - 3) / (1 - 3) = 0.75 and the third (1.5 - 1) / (3
// - 1) = 0.25.
void Blend1D(const Blend1dDataConstant& data, uint32_t n, float x, float* w)
{
    const float* t = data.m_ChildThresholdArray.Get();
    if (t[0] > x)
        x = t[0];
    if (t[n - 1] < x)
        x = t[n - 1];
    for (uint32_t i = 0; i < n; ++i)
    {
        if (x >= t[i])
            w[i] = i + 1 == n ? 1.0f : (t[i + 1] < x ? 0.0f : Ratio(x - t[i + 1], t[i] - t[i + 1]));
        else
            w[i] = i == 0 ? 1.0f : (t[i - 1] > x ? 0.0f : Ratio(x - t[i - 1], t[i] - t[i - 1]));
    }
}

// Expresses the input as wa * A + wb * B, where A and B are the children nearest in direction on
// either side of it, and leaves the rest to the child at the origin. With children at (0, 1), (1,
// 0) and (0, 0), the input (0.25, 0.5) gives them 0.5, 0.25 and 0.25.
void Blend2DSimpleDirectional(const Blend2dDataConstant& data, uint32_t n, float x, float y, float* w)
{
    const Vector2Pair* c = data.m_ChildPositionArray.Get();
    for (uint32_t i = 0; i < n; ++i)
        w[i] = 0.0f;
    if (c == nullptr || n == 0)
        return;
    if (n == 1)
    {
        w[0] = 1.0f;
        return;
    }
    // The origin has no direction to compare, so a child placed there takes the full weight;
    // without one, all children share equally.
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (c[i].x == 0.0f && c[i].y == 0.0f)
            {
                w[i] = 1.0f;
                return;
            }
        for (uint32_t i = 0; i < n; ++i)
            w[i] = 1.0f / float(n);
        return;
    }
    int32_t centre = -1, a = -1, b = -1;
    float bestA = -100000.0f, bestB = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (c[i].x == 0.0f && c[i].y == 0.0f)
        {
            // A second child at the origin ends the blend with all weights at 0, so the node
            // passes no weight on.
            if (centre >= 0)
            {
                for (uint32_t k = 0; k < n; ++k)
                    w[k] = 0.0f;
                return;
            }
            centre = int32_t(i);
            continue;
        }
        const float inv = 1.0f / std::sqrt(c[i].x * c[i].x + c[i].y * c[i].y);
        const float ux = c[i].x * inv, uy = c[i].y * inv;
        const float cross = ux * y - uy * x;
        const float dot = ux * x + uy * y;
        // With y up, a positive cross product means the input lies counterclockwise of the child,
        // which then competes for b. The others, including a child exactly in line, compete for a.
        // Since the child's direction has unit length, the larger dot product is the smaller
        // angle.
        if (cross > 0.0f)
        {
            if (dot > bestB)
                bestB = dot, b = int32_t(i);
        }
        else if (dot > bestA)
            bestA = dot, a = int32_t(i);
    }
    // Stays 1 when only one side has a child or when det is 0.
    float centreWeight = 1.0f;
    if (a >= 0 && b >= 0)
    {
        const Vector2Pair& A = c[a];
        const Vector2Pair& B = c[b];
        const float det = A.y * B.x - A.x * B.y;
        // A and B opposite: no pair spans the point; the centre takes it.
        if (det != 0.0f)
        {
            float wa = (B.x * y - B.y * x) / det;
            float wb = (A.y * x - A.x * y) / det;
            centreWeight = 1.0f - wa - wb;
            // Beyond the line through A and B the two weights sum to more than 1 and are scaled
            // back: input (1, 1) with A at (0, 1) and B at (1, 0) gives 1 and 1, then 0.5 each.
            if (centreWeight < 0.0f)
            {
                const float sum = wa + wb;
                wa /= sum;
                wb /= sum;
                centreWeight = 0.0f;
            }
            else if (centreWeight > 1.0f)
            {
                // A negative sum puts the input on the far side of the origin from the line
                // through A and B, so neither gets weight.
                wa = wb = 0.0f;
                centreWeight = 1.0f;
            }
            w[a] = wa;
            w[b] = wb;
        }
    }
    // Without a child at the origin, its share is spread evenly over all children on top of what A
    // and B already have, which keeps the sum at 1.
    if (centre >= 0)
        w[centre] = centreWeight;
    else
        for (uint32_t i = 0; i < n; ++i)
            w[i] += centreWeight / float(n);
}

namespace
{
    // When no weight is above 0, each child gets 1 / n, so the node's own weight still reaches its
    // children.
    void Normalise(float* w, uint32_t n)
    {
        float sum = 0.0f;
        for (uint32_t i = 0; i < n; ++i)
            sum += w[i];
        if (sum > 0.0f)
        {
            const float inv = 1.0f / sum;
            for (uint32_t i = 0; i < n; ++i)
                w[i] *= inv;
        }
        else
            for (uint32_t i = 0; i < n; ++i)
                w[i] = 1.0f / float(n);
    }
    bool IsZero(const Vector2Pair& v) { return v.x == 0.0f && v.y == 0.0f; }
}

// inputs[i] holds the input's distance from child i as a signed angle and a difference in length.
// That offset is projected on the pair vector for child i and neighbour j: h is 1 with no offset
// and 0 once the projection covers the whole vector. The lowest bound over the neighbours is the
// child's raw weight.
void Blend2DFreeformDirectional(const Blend2dDataConstant& data, uint32_t n, float x, float y, float* w, Vector2Pair* inputs)
{
    const Vector2Pair* c = data.m_ChildPositionArray.Get();
    const float* r = data.m_ChildMagnitudeArray.Get();
    const Vector2Pair* pairs = data.m_ChildPairVectorArray.Get();
    const float* scalars = data.m_ChildPairAvgMagInvArray.Get();
    const NeighbourList* neighbours = data.m_ChildNeighborListArray.Get();
    const bool centre = x == 0.0f && y == 0.0f;
    const float length = std::sqrt(x * x + y * y);
    for (uint32_t i = 0; i < n; ++i)
    {
        float theta = 0.0f;
        if (!centre && !IsZero(c[i]))
        {
            // Rounding can push the cosine of parallel vectors just past 1, where acos returns
            // NaN; the clamp keeps it in range.
            const float cosine = Clamp((c[i].x * x + c[i].y * y) / (std::sqrt(c[i].x * c[i].x + c[i].y * c[i].y) * length), -1.0f, 1.0f);
            theta = std::acos(cosine);
            // acos only returns 0 to pi, so the sign comes from the cross product.
            if (c[i].x * y - c[i].y * x < 0.0f)
                theta = -theta;
        }
        inputs[i].x = theta;
        inputs[i].y = length - r[i];
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        float bound = 1.0f - std::trunc(std::fabs(inputs[i].x)) / kPi;
        const NeighbourList& list = neighbours[i];
        for (uint32_t k = 0; k < list.m_Count; ++k)
        {
            const uint32_t j = list.m_NeighbourArray[k];
            // A copy, because its angle may be replaced below and the constant table must stay as
            // it is.
            Vector2Pair v = pairs[j * n + i];
            const float scalar = scalars[j * n + i];
            Vector2Pair u = { inputs[i].x, inputs[i].y * scalar };
            // An angle means nothing at the origin. If one child of the pair is there, the input's
            // angle to the other child replaces the stored one. Otherwise a stored angle of 0
            // leaves only the length to count, and an input at the origin counts the angle as
            // fully covered.
            if (IsZero(c[i]))
                v.x = inputs[j].x;
            else if (IsZero(c[j]))
                v.x = inputs[i].x;
            else if (v.x == 0.0f)
                u.x = 0.0f;
            else if (centre)
                u.x = v.x;
            const float h = 1.0f - (v.x * u.x + v.y * u.y) / (v.x * v.x + v.y * v.y);
            // No weight goes below 0, so the remaining neighbours cannot change the result.
            if (h <= 0.0f)
            {
                bound = 0.0f;
                break;
            }
            bound = std::min(bound, h);
        }
        w[i] = bound;
    }
    Normalise(w, n);
}

// Uses the same bounds on plain x and y offsets, with the stored scalar in place of the division.
// For v = (2, 0), a scalar of 0.25 and an offset of (0.5, 0), h is 1 - 1 * 0.25 = 0.75.
void Blend2DFreeformCartesian(const Blend2dDataConstant& data, uint32_t n, float x, float y, float* w, Vector2Pair* inputs)
{
    const Vector2Pair* c = data.m_ChildPositionArray.Get();
    const Vector2Pair* pairs = data.m_ChildPairVectorArray.Get();
    const float* scalars = data.m_ChildPairAvgMagInvArray.Get();
    const NeighbourList* neighbours = data.m_ChildNeighborListArray.Get();
    for (uint32_t i = 0; i < n; ++i)
        inputs[i] = { x - c[i].x, y - c[i].y };
    for (uint32_t i = 0; i < n; ++i)
    {
        float bound = 1.0f;
        const NeighbourList& list = neighbours[i];
        for (uint32_t k = 0; k < list.m_Count; ++k)
        {
            const uint32_t j = list.m_NeighbourArray[k];
            if (j == i)
                continue;
            const Vector2Pair& v = pairs[j * n + i];
            const float h = 1.0f - (v.x * inputs[i].x + v.y * inputs[i].y) * scalars[j * n + i];
            if (h < 0.0f)
            {
                bound = 0.0f;
                break;
            }
            bound = std::min(bound, h);
        }
        w[i] = bound;
    }
    Normalise(w, n);
}

namespace
{
    // The id is searched in the tree's parameter list, and the entry found gives the slot in the
    // float values. An id that is not listed reads as 0.
    float Parameter(const BlendTreeConstant& tree, const BlendTreeMemory& memory, uint32_t id)
    {
        const ValueArrayConstant* parameters = tree.m_BlendEventArrayConstant.Get();
        const int32_t index = FindValueIndex(parameters, id);
        if (index < 0 || memory.m_Values == nullptr)
            return 0.0f;
        return memory.m_Values->m_FloatValues[parameters->m_ValueArray[uint32_t(index)].m_Index];
    }

    uint32_t CountNodeClips(const BlendTreeConstant& tree, uint32_t node)
    {
        const BlendTreeNodeConstant& n = *tree.m_NodeArray[node].Get();
        uint32_t result = n.m_ClipID != 0xFFFFFFFFu ? 1 : 0;
        // A 1D node weights at most two adjacent children at once, so the largest sum of two
        // neighbours is enough: children with 1, 3 and 2 clips need 5 entries, not 6. The 2D types
        // may weight all their children and need the full sum.
        if (n.m_BlendType == kBlend1D)
        {
            uint32_t previous = 0;
            for (uint32_t m = 0; m < n.m_ChildCount; ++m)
            {
                const uint32_t k = CountNodeClips(tree, n.m_ChildIndices[m]);
                result = std::max(result, k + previous);
                previous = k;
            }
            return result;
        }
        for (uint32_t m = 0; m < n.m_ChildCount; ++m)
            result += CountNodeClips(tree, n.m_ChildIndices[m]);
        return result;
    }
}

uint32_t CountMaxBlendTreeClips(const BlendTreeConstant& tree)
{
    return tree.m_NodeCount == 0 ? 0 : CountNodeClips(tree, 0);
}

// Node 0 is the root, and a parent must stand before its children in the node array, because a
// node's weight has to be final when the single pass reaches it.
uint32_t EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeMemory& memory, BlendTreeOutput& output, BlendTreeWorkspace& workspace)
{
    // Clearing the IDs keeps a slot beyond the returned count from looking like a clip of the
    // previous evaluation.
    for (uint32_t i = 0; i < output.m_Capacity; ++i)
        output.m_Entries[i].m_ID = 0xFFFFFFFFu;
    output.m_DurationSum = 0.0f;
    uint32_t emitted = 0;
    float* w = workspace.m_NodeWeights;
    float* c = workspace.m_ChildWeights;
    if (tree.m_NodeCount != 0)
        w[0] = 1.0f;
    for (uint32_t k = 0; k < tree.m_NodeCount; ++k)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[k].Get();
        if (node.m_ClipID != 0xFFFFFFFFu)
        {
            // Once the output is full, further clips are dropped and are missing from the duration
            // sum too.
            if (w[k] > 0.0f && emitted < output.m_Capacity)
            {
                BlendTreeOutputEntry& entry = output.m_Entries[emitted++];
                entry.m_BlendValue = w[k];
                entry.m_ID = node.m_ClipID;
                entry.m_Reverse = node.m_Duration < 0.0f;
                entry.m_Mirror = node.m_Mirror;
                entry.m_CycleOffset = node.m_CycleOffset;
                // Durations of 1 at weight 0.75 and -2 at weight 0.25 add up to 0.75 + 0.5 = 1.25;
                // the sign only sets the direction of play.
                output.m_DurationSum += std::fabs(node.m_Duration) * w[k];
            }
            continue;
        }
        // Blend1D reads the first and last threshold without a check, so a node without children
        // must not get there.
        if (node.m_ChildCount == 0)
            continue;
        const float x = Parameter(tree, memory, node.m_BlendEventID);
        const float y = node.m_BlendType == kBlend1D ? 0.0f : Parameter(tree, memory, node.m_BlendEventYID);
        switch (node.m_BlendType)
        {
            case kBlend1D: Blend1D(*node.m_Blend1dData.Get(), node.m_ChildCount, x, c); break;
            case kBlend2DSimpleDirectional: Blend2DSimpleDirectional(*node.m_Blend2dData.Get(), node.m_ChildCount, x, y, c); break;
            case kBlend2DFreeformDirectional:
                Blend2DFreeformDirectional(*node.m_Blend2dData.Get(), node.m_ChildCount, x, y, c, workspace.m_ChildInputs);
                break;
            default:
                Blend2DFreeformCartesian(*node.m_Blend2dData.Get(), node.m_ChildCount, x, y, c, workspace.m_ChildInputs);
                break;
        }
        // This runs even for a node of weight 0: the node weights survive from the previous
        // evaluation, and skipping the step would bring old child weights back into play. The
        // array c is shared by all nodes, so it has to be used up before the next node.
        for (uint32_t m = 0; m < node.m_ChildCount; ++m)
            w[node.m_ChildIndices[m]] = w[k] * c[m];
    }
    if (emitted == 0)
        output.m_DurationSum = 1.0f;
    return emitted;
}
}

/*
 * Checks a raw avatar or controller block before its contents are used, holding counts, relative
 * pointers and indices against the block and the tables they refer to. BlockCheck resolves the
 * pointers and keeps the first failure; after that it resolves nothing more, so a helper can make
 * several lookups and test for failure once. The two Validate functions test the header
 * themselves, then work from the outer records to the inner ones, since an inner pointer can be
 * read only after the record holding it has been resolved.
 */
#include "Runtime/Motivo/ControllerDefinition.h"

namespace motivo
{
namespace
{
    // Resolves offset pointers of a block only when the target lies inside it.
    class BlockCheck
    {
    public:
        BlockCheck(const void* block, size_t size) : m_Base(static_cast<const uint8_t*>(block)), m_Size(size) {}

        bool Failed() const { return m_Failure != nullptr; }
        const char* Failure() const { return m_Failure; }
        // Returns false so that a caller can fail and return in one statement. Keeping the first
        // text means a general one, such as the missing-record Fail after a null from Get, does
        // not hide the real cause. The texts are string literals and outlive the BlockCheck.
        bool Fail(const char* failure)
        {
            if (m_Failure == nullptr)
                m_Failure = failure;
            return false;
        }

        bool Holds(const void* p, size_t bytes) const
        {
            const uint8_t* at = static_cast<const uint8_t*>(p);
            // The bytes left are found by subtraction once the start is known to be in range, so
            // no sum of address and length can overflow.
            return at >= m_Base && size_t(at - m_Base) <= m_Size && bytes <= m_Size - size_t(at - m_Base);
        }

        // count records at p; a null pointer is accepted only with a count of 0 or when optional.
        template<class T>
        const T* Get(const OffsetPtr<T>& p, uint64_t count, bool optional = false)
        {
            // Null comes back for a failure, for an absent optional record and for an empty array
            // without a pointer. A caller that has to tell these apart asks Failed().
            if (Failed())
                return nullptr;
            // The offset pointer itself has to lie in the block before its offset is read. The
            // target is counted from the pointer's own address, so the pointer is taken by
            // reference and must not be copied first.
            if (!Holds(&p, sizeof(p)))
                return Fail("an offset past the block"), nullptr;
            if (p.IsNull())
            {
                if (count != 0 && !optional)
                    Fail("a missing record");
                return nullptr;
            }
            const intptr_t target = reinterpret_cast<intptr_t>(&p) + p.GetOffset();
            const uint8_t* at = reinterpret_cast<const uint8_t*>(target);
            // A target exactly at the block's end gets past this test; the size test below then
            // accepts it only for a count of 0.
            if (at < m_Base || size_t(at - m_Base) > m_Size)
                return Fail("an offset past the block"), nullptr;
            if (target % intptr_t(alignof(T)) != 0)
                return Fail("a misaligned record"), nullptr;
            const uint64_t bytes = count * uint64_t(sizeof(T));
            // Bounding the count first keeps a huge one from slipping through by a wrapped
            // product. In a block of 100 bytes with the target at 80, five records of 4 bytes fit
            // and six do not.
            if (count > m_Size || bytes > m_Size - size_t(at - m_Base))
                return Fail("an offset past the block"), nullptr;
            return reinterpret_cast<const T*>(at);
        }

        // An array of count offset pointers, each to one record.
        template<class T>
        bool Each(const OffsetPtr<OffsetPtr<T>>& array, uint32_t count, const T** out = nullptr)
        {
            const OffsetPtr<T>* items = Get(array, count);
            if (Failed())
                return false;
            for (uint32_t i = 0; i < count; ++i)
            {
                const T* item = Get(items[i], 1);
                if (item == nullptr)
                    return Fail("a missing record");
                if (out != nullptr)
                    out[i] = item;
            }
            return true;
        }

    private:
        const uint8_t* m_Base;
        size_t m_Size;
        const char* m_Failure = nullptr;
    };

    // A skeleton without nodes passes here; ValidateAvatarDefinition refuses one for the avatar
    // but accepts one for the human.
    bool CheckSkeleton(BlockCheck& check, const Skeleton* skeleton)
    {
        if (skeleton == nullptr)
            return check.Fail("a missing skeleton");
        const SkeletonNode* nodes = check.Get(skeleton->m_Node, skeleton->m_Count);
        // Lookups whose result is dropped are made for the failure they may leave in check.
        check.Get(skeleton->m_ID, skeleton->m_Count);
        check.Get(skeleton->m_AxesArray, skeleton->m_AxesCount);
        if (check.Failed())
            return false;
        for (uint32_t i = 0; i < skeleton->m_Count; ++i)
        {
            // Node 0 must have parent -1, no other node may, and a parent's index is below its
            // child's: node 3 can hang under 0, 1 or 2. Walking up therefore ends at node 0, and
            // one forward pass meets parents before children.
            const int32_t parent = nodes[i].m_ParentId;
            if (parent < -1 || parent >= int32_t(i) || (i != 0 && parent == -1))
                return check.Fail("a parent not before its node");
            if (nodes[i].m_AxesId < -1 || nodes[i].m_AxesId >= int32_t(skeleton->m_AxesCount))
                return check.Fail("an axes index past the array");
        }
        return true;
    }

    bool CheckPose(BlockCheck& check, const SkeletonPose* pose, uint32_t count)
    {
        // The count must match exactly because poses are indexed by the skeleton's node numbers.
        if (pose == nullptr || pose->m_Count != count)
            return check.Fail("a default pose without one transform per node");
        check.Get(pose->m_X, pose->m_Count);
        return !check.Failed();
    }

    // Entries of one kind per index; indices below the count of their kind.
    bool CheckValueConstant(BlockCheck& check, const ValueArrayConstant* constant, uint32_t counts[5])
    {
        for (int k = 0; k < 5; ++k)
            counts[k] = 0;
        // Null can also mean that the caller's lookup failed. The result is still true with zero
        // counts, but the failure stays in check, so callers have to look there as well as at the
        // result.
        if (constant == nullptr)
            return true;
        const ValueConstant* values = check.Get(constant->m_ValueArray, constant->m_Count);
        if (check.Failed())
            return false;
        for (uint32_t i = 0; i < constant->m_Count; ++i)
        {
            const uint32_t type = values[i].m_Type;
            // The type becomes an index into counts, so unknown types are turned away first.
            if (type != kVectorType && type != kFloatType && type != kIntType && type != kBoolType)
                return check.Fail("a value of unknown type");
            ++counts[type];
        }
        // This needs a second pass, as an entry may hold an index that only later entries of its
        // type make valid. With three floats and one bool, float indices 0 to 2 and bool index 0
        // pass.
        for (uint32_t i = 0; i < constant->m_Count; ++i)
            if (values[i].m_Index >= counts[values[i].m_Type])
                return check.Fail("a value index past its array");
        return true;
    }

    bool CheckTransition(BlockCheck& check, const statemachine::TransitionConstant& transition, uint32_t stateCount)
    {
        if (!check.Each(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount))
            return false;
        if (transition.m_DestinationState >= stateCount)
            return check.Fail("a transition to a state past the count");
        return true;
    }

    bool CheckBlendTree(BlockCheck& check, const BlendTreeConstant& tree)
    {
        uint32_t counts[5];
        if (!CheckValueConstant(check, check.Get(tree.m_BlendEventArrayConstant, 1, true), counts))
            return false;
        const OffsetPtr<BlendTreeNodeConstant>* nodes = check.Get(tree.m_NodeArray, tree.m_NodeCount);
        if (check.Failed())
            return false;
        for (uint32_t k = 0; k < tree.m_NodeCount; ++k)
        {
            const BlendTreeNodeConstant* node = check.Get(nodes[k], 1);
            if (node == nullptr)
                return check.Fail("a missing record");
            // Only a node with m_ClipID 0xFFFFFFFF and at least one child is checked as a blend.
            // The child and blend pointers of other nodes are not looked at.
            if (node->m_ClipID != 0xFFFFFFFFu || node->m_ChildCount == 0)
                continue;
            const uint32_t n = node->m_ChildCount;
            const uint32_t* children = check.Get(node->m_ChildIndices, n);
            if (check.Failed())
                return false;
            // Children must come after their parent: with four nodes, node 1 may have 2 and 3 but
            // not 0 or itself. This rules out cycles, so a walk down the tree ends.
            for (uint32_t c = 0; c < n; ++c)
                if (children[c] <= k || children[c] >= tree.m_NodeCount)
                    return check.Fail("a tree child before its node");
            if (node->m_BlendType == kBlend1D)
            {
                const Blend1dDataConstant* data = check.Get(node->m_Blend1dData, 1);
                if (data == nullptr || data->m_ChildThresholdCount < n)
                    return check.Fail("blend thresholds fewer than the children");
                check.Get(data->m_ChildThresholdArray, data->m_ChildThresholdCount);
            }
            else if (node->m_BlendType <= kBlend2DFreeformCartesian)
            {
                // The branch takes the types other than kBlend1D up to kBlend2DFreeformCartesian,
                // so it depends on the order of the enumerators.
                const Blend2dDataConstant* data = check.Get(node->m_Blend2dData, 1);
                // The pair tables are n by n, 16 entries for four children. The product is made in
                // 64 bits because it would wrap in 32 from 65536 children on.
                const uint64_t pairs = uint64_t(n) * n;
                if (data == nullptr || data->m_ChildPositionCount < n)
                    return check.Fail("blend positions fewer than the children");
                // Each array is first held against the block by its own stored count; whether that
                // count covers the children is tested separately below.
                check.Get(data->m_ChildPositionArray, data->m_ChildPositionCount);
                check.Get(data->m_ChildMagnitudeArray, data->m_ChildMagnitudeCount);
                check.Get(data->m_ChildPairVectorArray, data->m_ChildPairVectorCount);
                check.Get(data->m_ChildPairAvgMagInvArray, data->m_ChildPairAvgMagInvCount);
                const NeighbourList* lists = check.Get(data->m_ChildNeighborListArray, data->m_ChildNeighborListCount);
                if (check.Failed())
                    return false;
                // Simple directional blends can do without magnitudes and pair tables, while the
                // other 2D types need all three.
                if (node->m_BlendType != kBlend2DSimpleDirectional &&
                    (data->m_ChildMagnitudeCount < n || data->m_ChildPairVectorCount < pairs || data->m_ChildPairAvgMagInvCount < pairs))
                    return check.Fail("blend pair tables smaller than the children");
                // The neighbour lists may be left out altogether, but if there are some, there
                // must be at least one per child.
                if (node->m_BlendType == kBlend2DSimpleDirectional && data->m_ChildNeighborListCount != 0 && data->m_ChildNeighborListCount < n)
                    return check.Fail("blend neighbour lists fewer than the children");
                for (uint32_t l = 0; l < data->m_ChildNeighborListCount; ++l)
                {
                    const uint32_t* entries = check.Get(lists[l].m_NeighbourArray, lists[l].m_Count);
                    if (check.Failed())
                        return false;
                    // Neighbour entries count within this node's children, from 0 to n - 1, and
                    // are not tree node indices as in m_ChildIndices.
                    for (uint32_t e = 0; e < lists[l].m_Count; ++e)
                        if (entries[e] >= n)
                            return check.Fail("a blend neighbour past the children");
                }
            }
            else
                return check.Fail("a blend node of unknown type");
            if (check.Failed())
                return false;
        }
        return true;
    }

    bool CheckStateMachine(BlockCheck& check, const statemachine::StateMachineConstant& machine)
    {
        using namespace statemachine;
        const uint32_t count = machine.m_StateConstantCount;
        // A machine without states passes with whatever default it holds, but a transition in it
        // cannot, as no destination is below a count of 0.
        if (count != 0 && machine.m_DefaultState >= count)
            return check.Fail("a default state past the count");
        const OffsetPtr<StateConstant>* states = check.Get(machine.m_StateConstantArray, count);
        const OffsetPtr<TransitionConstant>* any = check.Get(machine.m_AnyStateTransitionConstantArray, machine.m_AnyStateTransitionConstantCount);
        if (check.Failed())
            return false;
        for (uint32_t t = 0; t < machine.m_AnyStateTransitionConstantCount; ++t)
        {
            const TransitionConstant* transition = check.Get(any[t], 1);
            if (transition == nullptr)
                return check.Fail("a missing record");
            if (!CheckTransition(check, *transition, count))
                return false;
        }
        for (uint32_t s = 0; s < count; ++s)
        {
            const StateConstant* state = check.Get(states[s], 1);
            if (state == nullptr)
                return check.Fail("a missing record");
            const OffsetPtr<TransitionConstant>* own = check.Get(state->m_TransitionConstantArray, state->m_TransitionConstantCount);
            if (check.Failed())
                return false;
            for (uint32_t t = 0; t < state->m_TransitionConstantCount; ++t)
            {
                const TransitionConstant* transition = check.Get(own[t], 1);
                if (transition == nullptr)
                    return check.Fail("a missing record");
                if (!CheckTransition(check, *transition, count))
                    return false;
            }
            const uint32_t sets = state->m_BlendTreeConstantIndexCount;
            // The tree indices and leaf infos hold one entry per motion set. A state may cover
            // fewer sets than its machine, not more.
            if (sets > machine.m_MotionSetCount)
                return check.Fail("a state with more motion sets than its machine");
            const int32_t* treeIndices = check.Get(state->m_BlendTreeConstantIndexArray, sets);
            const LeafInfoConstant* leaves = check.Get(state->m_LeafInfoArray, sets);
            const OffsetPtr<BlendTreeConstant>* trees = check.Get(state->m_BlendTreeConstantArray, state->m_BlendTreeCount);
            if (check.Failed())
                return false;
            for (uint32_t m = 0; m < sets; ++m)
            {
                // Each index refers to this state's own trees; -1 is accepted as well, so a reader
                // has to test for it before indexing.
                if (treeIndices[m] < -1 || treeIndices[m] >= int32_t(state->m_BlendTreeCount))
                    return check.Fail("a tree index past the state's trees");
                check.Get(leaves[m].m_IDArray, leaves[m].m_Count);
                // Offset and count are capped at 65536 each, so their sum is at most 131072 and
                // cannot wrap a 32-bit index.
                if (leaves[m].m_IndexOffset > 0x10000u || leaves[m].m_Count > 0x10000u)
                    return check.Fail("a leaf index past the clips");
            }
            for (uint32_t b = 0; b < state->m_BlendTreeCount; ++b)
            {
                const BlendTreeConstant* tree = check.Get(trees[b], 1);
                if (tree == nullptr)
                    return check.Fail("a missing record");
                if (!CheckBlendTree(check, *tree))
                    return false;
            }
        }
        return !check.Failed();
    }
}

bool ValidateAvatarDefinition(const void* block, size_t size, const char*& failure)
{
    BlockCheck check(block, size);
    failure = nullptr;
    // The block has to be large enough and aligned before the cast below reads a field, because
    // BlockCheck covers only what offset pointers lead to. Null, short and misaligned blocks share
    // one text.
    if (block == nullptr || size < sizeof(AvatarDefinition) || reinterpret_cast<uintptr_t>(block) % 16 != 0)
    {
        failure = "a block smaller than its header";
        return false;
    }
    const AvatarDefinition& avatar = *static_cast<const AvatarDefinition*>(block);
    const Skeleton* skeleton = check.Get(avatar.m_AvatarSkeleton, 1);
    if (!check.Failed() && skeleton != nullptr && skeleton->m_Count == 0)
        check.Fail("an empty skeleton");
    if (!check.Failed() && CheckSkeleton(check, skeleton))
    {
        CheckPose(check, check.Get(avatar.m_DefaultPose, 1), skeleton->m_Count);
        if (!check.Failed() && (avatar.m_RootMotionBoneIndex < -1 || avatar.m_RootMotionBoneIndex >= int32_t(skeleton->m_Count)))
            check.Fail("a root-motion node past the skeleton");
    }
    // human is set only if the checks so far passed, so skeleton is not null inside the branch. An
    // avatar without human data is accepted.
    const HumanConstant* human = check.Failed() ? nullptr : check.Get(avatar.m_Human, 1, true);
    if (human != nullptr)
    {
        const Skeleton* humanSkeleton = check.Get(human->m_Skeleton, 1);
        // An empty human skeleton ends the human checks without a failure.
        if (!check.Failed() && CheckSkeleton(check, humanSkeleton) && humanSkeleton->m_Count != 0)
        {
            CheckPose(check, check.Get(human->m_SkeletonPose, 1), humanSkeleton->m_Count);
            static const int kRequired[] = {kHips, kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg, kLeftFoot, kRightFoot,
                                            kSpine, kHead, kLeftUpperArm, kRightUpperArm, kLeftLowerArm, kRightLowerArm, kLeftHand, kRightHand};
            // These bones must be present. The next loop allows -1 for the others and holds the
            // whole index array against the human skeleton.
            for (int bone : kRequired)
                if (!check.Failed() && human->m_HumanBoneIndex[bone] < 0)
                    check.Fail("a missing required human bone");
            for (int bone = 0; bone < kHumanBoneCount && !check.Failed(); ++bone)
                if (human->m_HumanBoneIndex[bone] < -1 || human->m_HumanBoneIndex[bone] >= int32_t(humanSkeleton->m_Count))
                    check.Fail("a human bone past the human skeleton");
            // Either hand may be absent; the null test in the loop then ends it at once.
            const Hand* hands[2] = {check.Get(human->m_LeftHand, 1, true), check.Get(human->m_RightHand, 1, true)};
            for (const Hand* hand : hands)
                for (int b = 0; hand != nullptr && b < kHandBoneCount && !check.Failed(); ++b)
                    if (hand->m_HandBoneIndex[b] < -1 || hand->m_HandBoneIndex[b] >= int32_t(humanSkeleton->m_Count))
                        check.Fail("a hand bone past the human skeleton");
            // The negated comparison makes NaN fail along with zero and negative scales.
            if (!check.Failed() && !(human->m_Scale > 0.0f))
                check.Fail("a human scale not above 0");
            // The write-back puts the human skeleton onto the avatar's through this table.
            const uint32_t count = avatar.m_HumanSkeletonIndexCount;
            // The table may be shorter than the human skeleton but not longer, and it needs at
            // least two entries.
            if (!check.Failed() && (count < 2 || count > humanSkeleton->m_Count))
                check.Fail("a human skeleton without its avatar nodes");
            const int32_t* table = check.Failed() ? nullptr : check.Get(avatar.m_HumanSkeletonIndexArray, count);
            // Here -1 is refused, unlike in the bone arrays: each entry has to name a node of the
            // avatar skeleton.
            for (uint32_t i = 0; i < count && !check.Failed(); ++i)
                if (table[i] < 0 || table[i] >= int32_t(skeleton->m_Count))
                    check.Fail("a human node past the avatar skeleton");
        }
    }
    failure = check.Failure();
    return failure == nullptr;
}

bool ValidateControllerDefinition(const void* block, size_t size, const char*& failure)
{
    using namespace statemachine;
    BlockCheck check(block, size);
    failure = nullptr;
    if (block == nullptr || size < sizeof(ControllerDefinition) || reinterpret_cast<uintptr_t>(block) % 16 != 0)
    {
        failure = "a block smaller than its header";
        return false;
    }
    const ControllerDefinition& controller = *static_cast<const ControllerDefinition*>(block);
    uint32_t counts[5];
    // If m_Values cannot be resolved, the branch is still entered with zero counts. The next Get
    // then returns null and the failure carries through to the end.
    if (CheckValueConstant(check, check.Get(controller.m_Values, 1), counts))
    {
        const ValueArray* defaults = check.Get(controller.m_DefaultValues, 1);
        if (defaults != nullptr)
        {
            check.Get(defaults->m_BoolValues, defaults->m_BoolCount);
            check.Get(defaults->m_IntValues, defaults->m_IntCount);
            check.Get(defaults->m_FloatValues, defaults->m_FloatCount);
            check.Get(defaults->m_VectorValues, defaults->m_VectorCount);
            // There may be more defaults than parameters but not fewer: two floats and one bool
            // need m_FloatCount of at least 2 and m_BoolCount of at least 1.
            if (!check.Failed() && (defaults->m_BoolCount < counts[kBoolType] || defaults->m_IntCount < counts[kIntType] ||
                                    defaults->m_FloatCount < counts[kFloatType] || defaults->m_VectorCount < counts[kVectorType]))
                check.Fail("default values fewer than the parameters");
        }
    }
    const OffsetPtr<StateMachineConstant>* machines =
        check.Failed() ? nullptr : check.Get(controller.m_StateMachineArray, controller.m_StateMachineCount);
    for (uint32_t i = 0; i < controller.m_StateMachineCount && !check.Failed(); ++i)
    {
        const StateMachineConstant* machine = check.Get(machines[i], 1);
        if (machine == nullptr)
            check.Fail("a missing record");
        else
            CheckStateMachine(check, *machine);
    }
    // Layers have to come after the machines. The motion set test below follows machines[...]
    // directly instead of through Get, which relies on the loop above having resolved each entry;
    // after a failure the layer loop does not run.
    const OffsetPtr<LayerDefinition>* layers = check.Failed() ? nullptr : check.Get(controller.m_LayerArray, controller.m_LayerCount);
    for (uint32_t j = 0; j < controller.m_LayerCount && !check.Failed(); ++j)
    {
        // The machine index is tested before the motion set, whose limit is read from that
        // machine. It also means that a controller without state machines cannot have layers. The
        // mask is optional and its data is checked only when there is one.
        const LayerDefinition* layer = check.Get(layers[j], 1);
        if (layer == nullptr)
            check.Fail("a missing record");
        else if (layer->m_StateMachineIndex >= controller.m_StateMachineCount)
            check.Fail("a layer's state machine past the count");
        else if (layer->m_MotionSetIndex >= machines[layer->m_StateMachineIndex]->m_MotionSetCount)
            check.Fail("a layer's motion set past its machine");
        else if (const SkeletonMaskConstant* mask = check.Get(layer->m_SkeletonMask, 1, true))
            check.Get(mask->m_Data, mask->m_Count);
    }
    failure = check.Failure();
    return failure == nullptr;
}
}

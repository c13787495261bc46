/*
 * Turns one controller layer's clips into a blended motion for the current update.
 * EvaluateLayerMotions reads the state machine's output, has GatherState sample the clips of the
 * current and next states into the slots of a shared LeafGather, then mixes those slots into the
 * layer's BlendingState. Slots fill from index 0 without gaps, and their number picks between a
 * weighted blend, a plain copy and the default pose. The state machine's output and transition
 * flags must be ready beforehand. While a transition may be interrupted, the result is also saved,
 * and an interrupted transition reads it back as slot 0.
 */
#include <algorithm>
#include <cmath>
#include "Runtime/Motivo/GraphPorts.h"
#include "Runtime/Motivo/HumanClip.h"
#include "Runtime/Motivo/RuntimeObjects.h"

namespace motivo
{
// Translation is a weighted sum, rotation a normalised weighted sum of quaternions, scale a
// product of powers. Weights 0.25 and 0.5 on x translations 10 and 2 give 2.5 + 1 = 3.5; weights
// 0.5 and 0.5 on scales 4 and 1 give 2 · 1 = 2. The weights need not sum to 1, and a count of 0
// yields the identity transform.
xform BlendXForms(const xform* transforms, const float* weights, uint32_t count)
{
    xform r;
    r.t = Float4(0, 0, 0, 0);
    r.q = Float4(0, 0, 0, 0);
    r.s = Float4(1, 1, 1, 1);
    float total = 0.0f;
    for (uint32_t k = 0; k < count; ++k)
    {
        const xform& x = transforms[k];
        const float w = weights[k];
        total += w;
        r.t = r.t + x.t * w;
        // q and -q are the same rotation, so a quaternion on the far side of the running sum is
        // subtracted; added as it is, the two would cancel. On the first pass the sum is zero, so
        // the weight keeps its sign.
        r.q = r.q + x.q * (Dot4(r.q, x.q) < 0.0f ? -w : w);
        r.s = r.s * SignOf(x.s) * Pow(Abs(x.s), w);
    }
    // The weight the transforms leave goes to the identity rotation.
    r.q.w += Clamp(1.0f - total, 0.0f, 1.0f);
    // With weights 0.25 and 0.25, the identity has just received 0.5; a total of 1 or more adds
    // nothing.
    r.q = Normalize(r.q);
    return r;
}

namespace
{
    using statemachine::BlendingClipList;
    using statemachine::StateMachineOutput;

    // Bit 3 lies outside the mask, so it survives the reset GatherState does before each pose
    // write.
    const uint32_t kLeafChannelBits = 0x7F7u;  // bits 0 to 2 and 4 to 10

    // What every leaf of one layer evaluation shares.
    struct LayerContext
    {
        const AvatarDefinition& avatar;
        const Skeleton& skeleton;
        const SkeletonPose& defaultPose;
        AvatarScratch& scratch;
        ControllerScratch& controllerScratch;
        LeafGather& gather;
        // The three tables below are indexed by a leaf's clip index, which has to be under
        // clipCount.
        const ClipBinding* bindings;
        ClipScratch* const* clipScratch;
        ClipResult* const* clipResults;
        uint32_t clipCount;
        uint32_t motionSet;
        bool human;
        bool hasRoot;
        bool additive;
    };

    // The leaves of one state into the gather's slots from j on, each weighted by factor.
    uint32_t GatherState(LayerContext& c, const statemachine::BlendingState& state, uint32_t motionSetCount, float factor,
                         ClipSampleArgs& input, uint32_t j)
    {
        // A motion set the state does not have contributes no leaves.
        if (c.motionSet >= motionSetCount)
            return j;
        const BlendingClipList& leaves = state.m_ClipLists[c.motionSet];
        LeafGather& g = c.gather;
        uint32_t* flags = c.scratch.m_NodeChannelFlags;
        const uint32_t nodes = c.scratch.m_SkeletonPose[0]->m_Count;
        // Leaves beyond the gather's capacity are dropped. A skipped leaf does not advance j,
        // which keeps the slots dense.
        for (uint32_t i = 0; i < leaves.m_Count && j < g.m_Capacity; ++i)
        {
            const int32_t index = leaves.m_ClipIndex[i];
            if (index < 0 || uint32_t(index) >= c.clipCount)
                continue;
            const ClipMuscleConstant* clip = c.bindings[index].m_Clip;
            ClipResult* result = c.clipResults[index];
            ClipScratch* clipScratch = c.clipScratch[index];
            if (clip == nullptr || result == nullptr || clipScratch == nullptr)
                continue;

            // The same input serves leaf after leaf: these fields are overwritten, while the
            // target index and time set by the caller stay.
            input.m_Time = state.m_Time;
            input.m_PreviousTime = state.m_PreviousTime;
            input.m_Reverse = (leaves.m_Reverse[i] & 1) != 0;
            input.m_Mirror = (leaves.m_Mirror[i] & 1) != 0;
            input.m_CycleOffset = leaves.m_CycleOffset[i];
            if (c.human)
                EvaluateHumanClip(*clip, input, *result, *clipScratch);
            else
            {
                EvaluateGenericRootMotion(*clip, input, *result, *clipScratch);
                SampleClipAtTime(*clip, input, *result, *clipScratch);
            }
            // The flags are scratch shared between leaves; without this reset, bits from the
            // previous clip would reach this clip's pose write.
            for (uint32_t n = 0; n < nodes; ++n)
                flags[n] &= ~kLeafChannelBits;
            SkeletonPose& pose = *g.m_SkeletonPose[j];
            WriteClipSkeletonPose(c.skeleton, c.avatar.m_RootMotionBoneIndex, pose, *c.scratch.m_SkeletonPose[0], flags,
                                  *c.scratch.m_SkeletonPose[1], *c.scratch.m_SkeletonPose[2], c.defaultPose, *clip, *result,
                                  clipScratch->m_Memory->m_Bindings);

            const ValueArrayConstant* binding = clip->m_Clip->m_Binding.Get();
            // With a blend factor of 0.25, a current leaf of weight 1 gets 0.75 and two next
            // leaves of weight 0.5 get 0.125 each, 1 in total.
            g.m_Weight[j] = factor * leaves.m_Weight[i];
            g.m_AdditionalValueConstant[j] = binding;
            // The slot borrows the clip result's values instead of copying them, so the result
            // must outlive the layer blend.
            g.m_AdditionalValue[j] = result->m_Values->m_Values;
            g.m_AdditionalValueCount[j] = binding != nullptr ? clip->m_AdditionalCurveIndexArray.count : 0;
            g.m_AdditionalValueIndexArray[j] = clip->m_AdditionalCurveIndexArray.Begin();
            // On an additive layer the slot holds the offset from the reference pose, taken before
            // blending. A clip without a reference pose stays as sampled.
            if (c.additive && clipScratch->m_ReferenceSkeletonPose != nullptr)
                DiffSkeletonPoses(pose, pose, *clipScratch->m_ReferenceSkeletonPose);
            g.m_DX[j] = result->m_DX;

            // A clip with a gravity curve supplies the weight from its sampled floats; otherwise
            // it is 1 or 0, from the loop setting and whether there is a root at all.
            const int32_t p = clipScratch->m_GravityIndex;
            if (p >= 0)
                g.m_GravityWeight[j] = result->m_Values->m_Values->m_FloatValues[uint32_t(p)];
            else
                g.m_GravityWeight[j] = c.hasRoot && clip->m_LoopBlendPositionY ? 1.0f : 0.0f;

            if (c.human)
            {
                // This is a pointer, so the blend later reads the pose as changed by the in-place
                // difference below.
                g.m_HumanPose[j] = &result->m_Pose;
                if (c.additive && clipScratch->m_ReferencePose != nullptr)
                    DiffHumanPoses(result->m_Pose, result->m_Pose, *clipScratch->m_ReferencePose);
                g.m_TargetX[j] = result->m_TargetX;
                g.m_PrevLeftFootX[j] = result->m_PrevLeftFootX;
                g.m_PrevRightFootX[j] = result->m_PrevRightFootX;
            }
            ++j;
        }
        return j;
    }

    // Speed of one foot: the goal carried by the slot's root delta against the foot of the
    // previous update.
    void FootSpeed(const xform& delta, const xform& goal, const xform& previous, float dt, float& linear, float& angular)
    {
        // Moves the goal by the root delta first, so both foot positions are compared in the same
        // space. A distance of 0.03 over a dt of 0.02 gives a speed of 1.5. The caller rules out a
        // dt of 0.
        float4 t = delta.t + Rotate(delta.q, delta.s * goal.t);
        float4 d = t - previous.t;
        d.w = 0.0f;
        linear = Length(d) / dt;
        // The rotation that leads from the previous foot orientation to the present one.
        const float4 r = QuatMul(Conj(previous.q), QuatMul(delta.q, goal.q));
        const float w = r.w == 0.0f ? 0.000001f : r.w;
        const float4 v = Float4(2.0f * std::atan(r.x / w), 2.0f * std::atan(r.y / w), 2.0f * std::atan(r.z / w), 0.0f);
        angular = Length(v) / dt;
    }
}

void EvaluateLayerMotions(uint32_t layerIndex, const AvatarDefinition& avatar, const AvatarStepArgs& args, BlendingState& result,
                          AvatarState& state, AvatarScratch& scratch, const ControllerDefinition& controller,
                          const ClipBindingTable& bindings, const ClipResultTable& clips)
{
    const LayerDefinition& layer = *controller.m_LayerArray[layerIndex].Get();
    // Transition memory and output go by machine index, the captured pose by layer index, so
    // layers naming the same machine still keep separate captured poses.
    const uint32_t machineIndex = layer.m_StateMachineIndex;
    const statemachine::StateMachineConstant& machine = *controller.m_StateMachineArray[machineIndex].Get();
    ControllerMemory& memory = *state.m_ControllerMemory.Get();
    StateMachineMemory& machineMemory = *memory.m_StateMachineMemory[machineIndex].Get();
    ControllerScratch& controllerScratch = *scratch.m_ControllerScratch;
    const StateMachineOutput& output = *controllerScratch.m_StateMachineOutput[machineIndex];
    BlendingState& captured = memory.m_InteruptedTransitionsBlendingStateArray[layerIndex];
    const ValueArrayConstant* values = controller.m_Values.Get();
    const ValueArray* defaults = controller.m_DefaultValues.Get();

    // The initialisers are positional and must follow the field order of LayerContext. Taking the
    // smaller clip count keeps an accepted index valid in both the binding and the result tables.
    LayerContext c = {avatar,
                      *avatar.m_AvatarSkeleton.Get(),
                      *avatar.m_DefaultPose.Get(),
                      scratch,
                      controllerScratch,
                      *controllerScratch.m_LeafGather,
                      bindings.m_Bindings[layerIndex],
                      clips.m_Scratch[layerIndex],
                      controllerScratch.m_ClipResults[layerIndex],
                      std::min(bindings.m_ClipCount[layerIndex], clips.m_ClipCount[layerIndex]),
                      layer.m_MotionSetIndex,
                      IsHuman(avatar),
                      false,
                      layer.m_BlendingMode == 1};
    c.hasRoot = c.human || avatar.m_RootMotionBoneIndex != -1;
    LeafGather& g = c.gather;
    SkeletonPose& pose = *result.m_SkeletonPose.Get();
    HumanPose* humanPose = result.m_Pose.Get();

    ClipSampleArgs input = {};
    input.m_TargetIndex = std::min(std::max(args.m_TargetIndex, 0), 5);
    input.m_TargetTime = args.m_TargetTime;
    const float wT = output.m_BlendFactor;
    uint32_t j = 0;

    if (!machineMemory.m_InInterruptedTransition)
    {
        // The target is taken here, before the next state's leaves are appended, so they have no
        // part in it. With no leaf gathered, m_TargetX keeps its earlier value.
        j = GatherState(c, output.m_Current, output.m_MotionSetCount, 1.0f - wT, input, 0);
        if (c.human && j >= 2)
            result.m_TargetX = BlendXForms(g.m_TargetX, g.m_Weight, j);
        else if (c.human && j == 1)
            result.m_TargetX = g.m_TargetX[0];
    }
    else
    {
        // The pose frozen when the transition was interrupted stands in for the current state.
        const SkeletonPose& frozen = *captured.m_SkeletonPose.Get();
        // The frozen pose takes slot 0 with the weight the current state would have had, and the
        // next state's leaves follow from slot 1.
        g.m_Weight[0] = 1.0f - wT;
        CopySkeletonPose(frozen, *g.m_SkeletonPose[0]);
        g.m_AdditionalValueConstant[0] = values;
        g.m_AdditionalValue[0] = captured.m_AdditionalValue.Get();
        g.m_AdditionalValueCount[0] = captured.m_AdditionalValueCount;
        g.m_AdditionalValueIndexArray[0] = captured.m_AdditionalValueIndexArray.Get();
        const uint32_t words = std::min(frozen.m_Count, g.m_SkeletonPose[0]->m_Count);
        const uint32_t* mask = captured.m_SkeletonPoseMask.Get();
        for (uint32_t n = 0; mask != nullptr && n < words && n < captured.m_SkeletonPoseMaskCount; ++n)
            g.m_NodeMask[0][n] = mask[n];
        // A frozen pose does not travel: at a blend factor of 0.25, a next-state step of 0.4 moves
        // the root by 0.1.
        g.m_DX[0] = IdentityXForm();
        g.m_GravityWeight[0] = captured.m_GravityWeight;
        if (c.human)
        {
            g.m_HumanPose[0] = captured.m_Pose.Get();
            g.m_TargetX[0] = captured.m_TargetX;
            g.m_PrevLeftFootX[0] = captured.m_PrevLeftFootX;
            g.m_PrevRightFootX[0] = captured.m_PrevRightFootX;
            result.m_TargetX = captured.m_TargetX;
        }
        j = 1;
    }
    // After a transition completes the machine's next list still holds the old state's
    // leaves at factor 0: they would turn a one-slot copy into a weighted blend.
    if (machineMemory.m_InTransition)
        j = GatherState(c, output.m_Next, output.m_MotionSetCount, wT, input, j);

    result.m_GravityWeight = 0.0f;
    result.m_DX = IdentityXForm();
    float* valueWeights = controllerScratch.m_ValueWeights;
    if (j >= 2)
    {
        BlendSkeletonPoses(pose, g.m_SkeletonPose, g.m_Weight, j);
        if (values != nullptr && defaults != nullptr)
            BlendValueArrays(g.m_AdditionalValueConstant, g.m_AdditionalValue, g.m_Weight, j, values, *defaults, *controllerScratch.m_Values,
                             valueWeights);
        result.m_DX = BlendXForms(g.m_DX, g.m_Weight, j);
        float sum = 0.0f, total = 0.0f;
        for (uint32_t k = 0; k < j; ++k)
        {
            sum += g.m_Weight[k] * g.m_GravityWeight[k];
            total += g.m_Weight[k];
        }
        // Dividing by the total makes this an average: weights 0.3 and 0.2 with gravity 1 and 0
        // give 0.3 / 0.5 = 0.6.
        result.m_GravityWeight = total > 0.0f ? sum / total : sum;
        if (c.human)
        {
            BlendHumanPoses(*humanPose, g.m_HumanPose, g.m_Weight, j);
            result.m_PrevLeftFootX = BlendXForms(g.m_PrevLeftFootX, g.m_Weight, j);
            result.m_PrevRightFootX = BlendXForms(g.m_PrevRightFootX, g.m_Weight, j);
        }
    }
    else if (j == 1)
    {
        // A single slot is taken over whole, its weight ignored, even when that weight is below 1.
        if (values != nullptr && g.m_AdditionalValue[0] != nullptr)
            CopyValuesByID(g.m_AdditionalValueConstant[0], *g.m_AdditionalValue[0], g.m_AdditionalValueIndexArray[0],
                           g.m_AdditionalValueConstant[0] != nullptr ? g.m_AdditionalValueCount[0] : 0, values, *controllerScratch.m_Values,
                           valueWeights);
        CopySkeletonPose(*g.m_SkeletonPose[0], pose);
        result.m_DX = g.m_DX[0];
        result.m_GravityWeight = g.m_GravityWeight[0];
        if (c.human)
        {
            // CopyHumanPose takes the destination first, CopySkeletonPose the source first.
            CopyHumanPose(*humanPose, *g.m_HumanPose[0], false);
            result.m_PrevLeftFootX = g.m_PrevLeftFootX[0];
            result.m_PrevRightFootX = g.m_PrevRightFootX[0];
        }
    }
    else
    {
        CopySkeletonPose(c.defaultPose, pose);
        if (c.human)
            ClearHumanPoseDoF(*humanPose);
        // No slot drives a value: the mixer reads these weights for every layer.
        for (uint32_t v = 0; values != nullptr && v < values->m_Count; ++v)
            valueWeights[v] = 0.0f;
    }

    const float dt = args.m_DeltaTime;
    if (c.human && dt != 0.0f && j != 0)
    {
        // Holds left linear, left angular, right linear and right angular speed. It is a running
        // maximum over the slots, regardless of their weights, and starts from whatever the
        // scratch already holds.
        float4& speed = scratch.m_FootSpeed;
        for (uint32_t k = 0; k < j; ++k)
        {
            const HumanPose& leaf = *g.m_HumanPose[k];
            float l, a, r, b;
            FootSpeed(g.m_DX[k], leaf.m_GoalArray[0].m_X, g.m_PrevLeftFootX[k], dt, l, a);
            FootSpeed(g.m_DX[k], leaf.m_GoalArray[1].m_X, g.m_PrevRightFootX[k], dt, r, b);
            speed = Float4(std::max(speed.x, l), std::max(speed.y, a), std::max(speed.z, r), std::max(speed.w, b));
        }
    }

    // Kept for an interruption that may come: the result of a transition that allows one.
    if (machineMemory.m_InTransition && !statemachine::IsCurrentTransitionAtomic(machine, machineMemory))
    {
        // This has to come after the blend and the foot speeds: in an interrupted transition, slot
        // 0 still points at the captured human pose and values, which are overwritten here.
        CopySkeletonPose(pose, *captured.m_SkeletonPose.Get());
        const uint32_t* mask = result.m_SkeletonPoseMask.Get();
        uint32_t* keep = captured.m_SkeletonPoseMask.Get();
        for (uint32_t n = 0; mask != nullptr && keep != nullptr && n < pose.m_Count && n < captured.m_SkeletonPoseMaskCount; ++n)
            keep[n] = mask[n];
        if (ValueArray* kept = captured.m_AdditionalValue.Get())
            CopyValueArray(*controllerScratch.m_Values, *kept);
        if (int32_t* indices = captured.m_AdditionalValueIndexArray.Get())
        {
            const uint32_t count = values != nullptr ? values->m_Count : 0;
            uint32_t used = 0;
            for (uint32_t v = 0; v < count; ++v)
                indices[v] = -1;
            // Packs the indices of the driven values to the front. Weights 0, 0.5, 0 and 1 give 1,
            // 3, -1, -1 and a count of 2; slot 0 of an interrupted transition gets this list and
            // count back.
            for (uint32_t v = 0; v < count; ++v)
                if (valueWeights[v] > 0.0f)
                    indices[used++] = int32_t(v);
            captured.m_AdditionalValueCount = used;
        }
        captured.m_GravityWeight = result.m_GravityWeight;
        if (c.human)
        {
            CopyHumanPose(*captured.m_Pose.Get(), *humanPose, false);
            captured.m_TargetX = result.m_TargetX;
            captured.m_PrevLeftFootX = result.m_PrevLeftFootX;
            captured.m_PrevRightFootX = result.m_PrevRightFootX;
        }
    }
}
}

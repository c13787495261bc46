/*
 * Turns one animation step of an avatar into a pose and a root motion. RunStateMachinePass
 * advances the state machines and MixControllerLayers blends the layers into the result. For
 * humans, RunIKPass, ApplyHumanGoals and WriteHumanSkeleton then build the human skeleton, solve
 * its goals and write it over the avatar's nodes, in that order, since they hand poses on through
 * the scratch. IntegrateRootMotion carries the avatar's transform by the mixed delta. The state
 * keeps what the next step needs, such as the foot transforms and the pivot.
 */
#include "Runtime/Motivo/AvatarStep.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Motivo/HumanIK.h"

namespace motivo
{
namespace
{
    const uint32_t kBoundChannelBits = 0x7F7u;
    // The bound bits moved up by 12: 0x7F7 << 12 is 0x7F7000. The mask below is its complement, so
    // the three must change together.
    const uint32_t kWrittenChannelBits = 0x7F7000u;
    const uint32_t kClearWrittenMask = 0xFF808FFFu;

    // The body transform carried by a root delta whose translation is scaled by scale.
    xform CarryByDelta(const xform& x, const xform& d, float scale)
    {
        xform r;
        r.t = x.t + Rotate(x.q, x.s * (d.t * scale));
        r.q = Normalize(QuatMul(x.q, d.q));
        r.s = x.s * d.s;
        return r;
    }

    float HumanScale(const AvatarDefinition& avatar) { return IsHuman(avatar) ? avatar.m_Human->m_Scale : 1.0f; }

    // Whether every body-value bit of the legs (19 to 34) is set.
    bool HasAllLegBits(const HumanPoseMask& mask)
    {
        for (int bit = 19; bit <= 34; ++bit)
            if (!mask.Test(bit))
                return false;
        return true;
    }
}

xform BlendXForm(const xform& a, const xform& b, float w)
{
    xform r;
    r.t = a.t + (b.t - a.t) * w;
    const float sigma = SignOf(Dot4(a.q, b.q));
    // A rotation and its negative are the same turn; flipping b to a's side makes the blend take
    // the short way.
    r.q = Normalize(a.q + (b.q * sigma - a.q) * w);
    // Scale blends as a product of powers, so 1 and 4 at 0.5 give 2, not 2.5. The sign switches to
    // b's only past 0.5.
    r.s = SignOf(w > 0.5f ? b.s : a.s) * Pow(Abs(a.s), 1.0f - w) * Pow(Abs(b.s), w);
    return r;
}

xform AddXForm(const xform& a, const xform& b, float w)
{
    // Scaling x, y and z but not w scales the tangent of the half angle. A 90 degree turn at w =
    // 0.5 becomes about 53 degrees, not 45.
    const float4 qb = Normalize(Float4(w * b.q.x, w * b.q.y, w * b.q.z, b.q.w));
    xform r;
    r.t = a.t + Rotate(a.q, a.s * (b.t * w));
    r.q = Normalize(QuatMul(a.q, qb));
    r.s = a.s * SignOf(b.s) * Pow(Abs(b.s), w);
    return r;
}

// Weights the motion sets of each state machine, evaluates it, and gathers whether a state asks
// for foot IK, which RunIKPass reads later. Without a controller nothing is touched, not even the
// foot IK flag.
void RunStateMachinePass(const AvatarDefinition&, const AvatarStepArgs& args, AvatarStepResult&, AvatarState& state, AvatarScratch& scratch,
                         const ControllerDefinition* controller)
{
    if (controller == nullptr)
        return;
    scratch.m_FootIK = false;
    if (controller->m_StateMachineCount == 0)
        return;
    ControllerScratch& cs = *scratch.m_ControllerScratch;
    ControllerMemory& memory = *state.m_ControllerMemory.Get();
    const float* layerWeights = memory.m_LayerWeights.Get();
    const ValueArrayConstant* parameters = controller->m_Values.Get();
    for (uint32_t i = 0; i < controller->m_StateMachineCount; ++i)
    {
        for (uint32_t j = 0; j < controller->m_LayerCount; ++j)
        {
            const LayerDefinition& layer = *controller->m_LayerArray[j].Get();
            if (layer.m_StateMachineIndex != i)
                continue;
            const uint32_t m = layer.m_MotionSetIndex;
            // The weights are shared by the machines, so they are refilled from the layers of
            // machine i just before it runs. Set 0 counts fully; another layer at weight 0.4
            // counts 0.4 if it affects timing, else 0.
            cs.m_MotionSetWeights[m] = m == 0 ? 1.0f : (layer.m_SyncedLayerAffectsTiming ? layerWeights[j] : 0.0f);
        }
        // The forced time reaches every machine, its flag only the first.
        const statemachine::StateMachineInput input = {args.m_DeltaTime, memory.m_Values.Get(), cs.m_MotionSetWeights, args.m_ForcedTime,
                                                       i == 0 && args.m_UseForcedTime};
        statemachine::StateMachineOutput& output = *cs.m_StateMachineOutput[i];
        statemachine::StateMachineWorkspace& workspace = *cs.m_StateMachineWorkspace[i];
        workspace.m_ValuesConstant = parameters;
        statemachine::EvaluateStateMachine(*controller->m_StateMachineArray[i].Get(), input, output, *memory.m_StateMachineMemory[i].Get(),
                                           workspace);
        // Bit 0 asks for foot IK; one machine is enough, through either its current or its next
        // state.
        scratch.m_FootIK = scratch.m_FootIK || (output.m_Current.m_OutputFlag & 1) != 0;
        scratch.m_FootIK = scratch.m_FootIK || (output.m_Next.m_OutputFlag & 1) != 0;
    }
}

void ResetAdditionalValues(ValueArray& values, const ValueArrayConstant* constant, const ValueArray* defaults, const bool* additional)
{
    if (constant == nullptr || defaults == nullptr || additional == nullptr)
        return;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (additional[i])
        {
            // The flags go by position in the constant, the float arrays by m_Index, so the two
            // indices are not interchangeable.
            const uint32_t at = constant->m_ValueArray[i].m_Index;
            values.m_FloatValues[at] = defaults->m_FloatValues[at];
        }
}

// Evaluates the layers in order and folds them into the result: layer 0 is copied, later ones are
// blended or added by weight. Human pose 1 takes each layer of positive weight, pose 0 only those
// that also have the root bit. For humans it ends by correcting the delta with the feet's pivot
// and predicting the new avatar transform.
void MixControllerLayers(const AvatarDefinition& avatar, const AvatarStepArgs& args, AvatarStepResult& result, AvatarState& state,
                         AvatarScratch& scratch, const ControllerDefinition& controller, const ClipBindingTable& bindings,
                         const ClipResultTable& clips)
{
    ControllerMemory& memory = *state.m_ControllerMemory.Get();
    ControllerScratch& cs = *scratch.m_ControllerScratch;
    uint32_t* flags = scratch.m_NodeChannelFlags;
    SkeletonPose& out = *result.m_SkeletonPose;
    const uint32_t nodes = out.m_Count;
    const bool human = IsHuman(avatar);
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    ValueArray& values = *memory.m_Values.Get();
    const uint8_t* additional = reinterpret_cast<const uint8_t*>(memory.m_IsAdditionalArray.Get());

    result.m_DX = result.m_TargetX = IdentityXForm();
    result.m_GravityWeight = 0.0f;
    scratch.m_FootSpeed = Float4(0, 0, 0, 0);
    for (uint32_t n = 0; n < nodes; ++n)
        flags[n] = (flags[n] & kClearWrittenMask) | kNodeSelectedBit;
    ResetAdditionalValues(values, parameters, controller.m_DefaultValues.Get(), memory.m_IsAdditionalArray.Get());
    if (memory.m_StateMachineMemory.IsNull())
        return;

    xform leftFoot = IdentityXForm(), rightFoot = IdentityXForm();

    BlendingState& layerResult = *cs.m_LayerResult;
    HumanPose& layerPose = *layerResult.m_Pose.Get();
    SkeletonPose& layerSkeleton = *layerResult.m_SkeletonPose.Get();
    OffsetPtr<SkeletonNodeWeights>* masks = memory.m_LayerSkeletonMask.Get();
    const float* layerWeights = memory.m_LayerWeights.Get();
    for (uint32_t j = 0; j < controller.m_LayerCount; ++j)
    {
        const LayerDefinition& layer = *controller.m_LayerArray[j].Get();
        // A hand's values are blended only where the avatar has that hand.
        HumanPoseMask humanMask = layer.m_HumanLayerMask;
        // Only this copy of the mask is trimmed; layer 0 is copied through the layer's own mask.
        if (human && !avatar.m_Human->m_HasLeftHand)
            humanMask.m_Words[kMaskLeftHandBit >> 5] &= ~(1u << (kMaskLeftHandBit & 31));
        if (human && !avatar.m_Human->m_HasRightHand)
            humanMask.m_Words[kMaskRightHandBit >> 5] &= ~(1u << (kMaskRightHandBit & 31));
        const HumanPoseMask& layerZeroMask = layer.m_HumanLayerMask;
        const SkeletonNodeWeights* mask = masks != nullptr ? masks[j].Get() : nullptr;
        // No mask selects every node. With a mask only the listed nodes change, so a node it
        // leaves out keeps the selection of the layer before.
        if (mask == nullptr)
            for (uint32_t n = 0; n < nodes; ++n)
                flags[n] |= kNodeSelectedBit;
        else
            for (uint32_t e = 0; e < mask->m_Count; ++e)
            {
                const SkeletonNodeWeight& element = mask->m_Data[e];
                if (element.m_Index < 0 || uint32_t(element.m_Index) >= nodes)
                    continue;
                if (element.m_Weight > 0.0f)
                    flags[element.m_Index] |= kNodeSelectedBit;
                else
                    flags[element.m_Index] &= ~kNodeSelectedBit;
            }

        layerResult.m_DX = layerResult.m_TargetX = layerResult.m_PrevLeftFootX = layerResult.m_PrevRightFootX = IdentityXForm();
        layerResult.m_GravityWeight = 0.0f;
        InitHumanPose(layerPose);

        const StateMachineMemory& machine = *memory.m_StateMachineMemory[layer.m_StateMachineIndex].Get();
        const float w = layerWeights[j] * machine.m_MotionSetAutoWeightArray[layer.m_MotionSetIndex];
        for (uint32_t n = 0; n < nodes; ++n)
            flags[n] &= ~kNodeWrittenBit;
        // Runs even for a layer of weight 0; the weight only decides about the mixing further
        // down.
        EvaluateLayerMotions(j, avatar, args, layerResult, state, scratch, controller, bindings, clips);

        // The base layer ignores w and goes in fully, giving later layers something to blend over.
        // Unselected nodes keep what the pose held.
        if (j == 0)
        {
            const uint32_t count = std::min(nodes, layerSkeleton.m_Count);
            for (uint32_t k = 0; k < count; ++k)
                if (flags[k] & kNodeSelectedBit)
                    out.m_X[k] = layerSkeleton.m_X[k];
            if (parameters != nullptr)
                LerpFloatValues(parameters, values, *cs.m_Values, 1.0f, cs.m_ValueWeights, additional);
            result.m_DX = layerResult.m_DX;
            result.m_GravityWeight = layerResult.m_GravityWeight;
            if (human)
            {
                CopyHumanPoseMasked(result.m_HumanPose[0], layerPose, layerZeroMask);
                CopyHumanPoseMasked(result.m_HumanPose[1], layerPose, layerZeroMask);
                result.m_TargetX = layerResult.m_TargetX;
                if (layerZeroMask.Test(53))
                    leftFoot = layerResult.m_PrevLeftFootX;
                if (layerZeroMask.Test(54))
                    rightFoot = layerResult.m_PrevRightFootX;
            }
            continue;
        }
        if (!(w > 0.0f))
            continue;
        if (parameters != nullptr)
            AddFloatValues(parameters, values, *cs.m_Values, w, cs.m_ValueWeights, additional);
        const bool override = layer.m_BlendingMode == 0;
        if (override)
            BlendSkeletonLayerOverride(out, layerSkeleton, Splat(w), flags);
        else
            BlendSkeletonLayerAdditive(out, layerSkeleton, Splat(w), flags);
        if (human)
        {
            if (override)
                BlendHumanLayerOverride(result.m_HumanPose[1], layerPose, w, humanMask);
            else
                BlendHumanLayerAdditive(result.m_HumanPose[1], layerPose, w, humanMask);
            // A layer without the root bit leaves the delta, gravity weight, foot transforms and
            // pose 0 alone.
            if (!humanMask.Test(kMaskRootBit))
                continue;
            if (override)
            {
                BlendHumanLayerOverride(result.m_HumanPose[0], layerPose, w, humanMask);
                result.m_DX = BlendXForm(result.m_DX, layerResult.m_DX, w);
                // Override moves towards the layer's value, additive adds to the present one: from
                // 0.2 with a layer value of 0.8 and w = 0.5, this gives 0.5 and the additive
                // branch 0.6.
                result.m_GravityWeight += (layerResult.m_GravityWeight - result.m_GravityWeight) * w;
                // One missing leg bit leaves both foot transforms as they are.
                if (HasAllLegBits(humanMask))
                {
                    leftFoot = BlendXForm(leftFoot, layerResult.m_PrevLeftFootX, w);
                    rightFoot = BlendXForm(rightFoot, layerResult.m_PrevRightFootX, w);
                }
            }
            else
            {
                BlendHumanLayerAdditive(result.m_HumanPose[0], layerPose, w, humanMask);
                result.m_DX = AddXForm(result.m_DX, layerResult.m_DX, w);
                result.m_GravityWeight += layerResult.m_GravityWeight * w;
                if (HasAllLegBits(humanMask))
                {
                    leftFoot = AddXForm(leftFoot, layerResult.m_PrevLeftFootX, w);
                    rightFoot = AddXForm(rightFoot, layerResult.m_PrevRightFootX, w);
                }
            }
            continue;
        }
        const int32_t root = avatar.m_RootMotionBoneIndex;
        // Without a human, the delta counts only if the root motion bone is bound and selected.
        // The range test must come before flags is indexed.
        if (root == -1 || uint32_t(root) >= nodes || (flags[root] & kBoundChannelBits) == 0 || (flags[root] & kNodeSelectedBit) == 0)
            continue;
        if (override)
        {
            result.m_DX = BlendXForm(result.m_DX, layerResult.m_DX, w);
            result.m_GravityWeight += (layerResult.m_GravityWeight - result.m_GravityWeight) * w;
        }
        else
        {
            result.m_DX = AddXForm(result.m_DX, layerResult.m_DX, w);
            result.m_GravityWeight += layerResult.m_GravityWeight * w;
        }
    }

    if (!human)
        return;
    if (!state.m_FirstEval)
    {
        // The pivot is a point between the feet. Last step's pivot minus where the previous-foot
        // transforms now place it is the drift, and adding that to the delta holds the point
        // still: 0.30 against 0.25 adds 0.05 at a factor and scale of 1. It needs last step's
        // weight, so it comes before the update below.
        float4 d = state.m_Pivot - (leftFoot.t + (rightFoot.t - leftFoot.t) * state.m_PivotWeight);
        d.y = 0.0f;
        d = d * args.m_FeetPivotFactor * result.m_DX.s;
        result.m_DX.t = result.m_DX.t + Rotate(result.m_DX.q, d);
    }
    const float l = scratch.m_FootSpeed.x, r = scratch.m_FootSpeed.z;
    // Leans towards the slower foot: equal speeds give 0.5, and a still left foot against 2 on the
    // right gives 0.25 / 2.5 = 0.1, close to the left. The constants keep the divisor above 0 when
    // both stand still.
    state.m_PivotWeight = Clamp((l + 0.25f) / (l + r + 0.5f), 0.0f, 1.0f);
    const float4& left = result.m_HumanPose[1].m_GoalArray[0].m_X.t;
    const float4& right = result.m_HumanPose[1].m_GoalArray[1].m_X.t;
    state.m_Pivot = left + (right - left) * state.m_PivotWeight;
    // Only a prediction: state.m_AvatarX stays as it is here, and SolveFootIK takes the body's
    // speed from the difference.
    scratch.m_AvatarX = CarryByDelta(state.m_AvatarX, result.m_DX, HumanScale(avatar));
}

// Picks the source of the avatar's transform: a human delta times the human's scale, a root bone's
// delta as it is, or else node 0 of the pose, taken as the transform itself. If node 0 was not
// written, the transform stays, except that the first evaluation takes the default pose.
void IntegrateRootMotion(const AvatarDefinition& avatar, const AvatarStepArgs&, const AvatarStepResult& result, AvatarState& state,
                         const AvatarScratch& scratch)
{
    if (IsHuman(avatar))
    {
        state.m_AvatarX = CarryByDelta(state.m_AvatarX, result.m_DX, avatar.m_Human->m_Scale);
        return;
    }
    if (avatar.m_RootMotionBoneIndex != -1)
    {
        state.m_AvatarX = CarryByDelta(state.m_AvatarX, result.m_DX, 1.0f);
        return;
    }
    if (result.m_SkeletonPose != nullptr && result.m_SkeletonPose->m_Count != 0 && (scratch.m_NodeChannelFlags[0] & kWrittenChannelBits) != 0)
        state.m_AvatarX = result.m_SkeletonPose->m_X[0];
    else if (state.m_FirstEval && !avatar.m_DefaultPose.IsNull() && avatar.m_DefaultPose->m_Count != 0)
        state.m_AvatarX = avatar.m_DefaultPose->m_X[0];
}

namespace
{
    // A rotation as three angles: 2·atan(component / w), a w of exactly 0 taken as 0.000001.
    float4 AngleVector(const float4& q)
    {
        const float w = q.w == 0.0f ? 0.000001f : q.w;
        return Float4(2.0f * std::atan(q.x / w), 2.0f * std::atan(q.y / w), 2.0f * std::atan(q.z / w), 0.0f);
    }

    // The angles back into a rotation, each half-angle kept short of a half turn.
    float4 AngleVectorRotation(const float4& a)
    {
        static const float4 lo = Float4(-1.5707954f, -1.5707954f, -1.5707954f, 0.0f);
        static const float4 hi = Float4(1.5707973f, 1.5707973f, 1.5707973f, 0.0f);
        const float x = Clamp(a.x * 0.5f, lo.x, hi.x), y = Clamp(a.y * 0.5f, lo.y, hi.y), z = Clamp(a.z * 0.5f, lo.z, hi.z);
        // Undoes AngleVector, whose tangent was the component over w, so w is 1 before
        // normalising. An angle of 1.571 about y gives (0, 1, 0, 1), a quarter turn once
        // normalised.
        return Normalize(Float4(std::tan(x), std::tan(y), std::tan(z), 1.0f));
    }

    // The speed a foot may move at: none below the threshold, twice the sum above the fast mark.
    float AllowedSpeed(float sum, float threshold, float fast)
    {
        // With a threshold of 0.1 and a fast mark of 1, a sum of 0.05 allows 0, 0.5 allows 0.5 and
        // 1.5 allows 3.
        float a = sum > threshold ? sum : 0.0f;
        if (a > fast)
            a *= 2.0f;
        return a;
    }

    bool HasHumanNodes(const AvatarDefinition& avatar)
    {
        // WriteHumanSkeleton reads entries 0 and 1 of the table, so at least two must exist.
        return IsHuman(avatar) && avatar.m_HumanSkeletonIndexCount >= 2 && !avatar.m_HumanSkeletonIndexArray.IsNull();
    }
}

// Limits how far a foot goal may move and turn from last step's goal, by the foot's speed in the
// scratch plus the body's own speed. A foot that hardly moves is thereby held in place.
void SolveFootIK(bool left, const AvatarDefinition&, const AvatarStepArgs& args, AvatarState& state, AvatarScratch& scratch,
                 AvatarStepResult& result)
{
    HumanGoal& goal = result.m_HumanPose[1].m_GoalArray[left ? 0 : 1];
    const xform& previous = left ? state.m_LeftFootX : state.m_RightFootX;
    const float footT = left ? scratch.m_FootSpeed.x : scratch.m_FootSpeed.z;
    const float footR = left ? scratch.m_FootSpeed.y : scratch.m_FootSpeed.w;
    // Set before the early return, so ApplyHumanGoals solves the foot even when no limiting takes
    // place.
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    const float dt = args.m_DeltaTime;
    // Speeds need time: a step without it leaves the goal where the layers put it.
    if (!args.m_StabilizeFeet || state.m_FirstEval || !(dt > 0.0f))
        return;

    // How far the body went this update, seen from where it stood.
    const xform& from = state.m_AvatarX;
    const xform& to = scratch.m_AvatarX;
    float4 bodyMove = Rotate(Conj(from.q), to.t - from.t);
    bodyMove.w = 0.0f;
    const float bodyT = Length(bodyMove) / dt;
    const float bodyR = Length(AngleVector(Normalize(QuatMul(Conj(from.q), to.q)))) / dt;

    float4 delta = goal.m_X.t - previous.t;
    delta.w = 0.0f;
    const float distance = Length(delta);
    if (distance > 0.0f)
    {
        const float g = distance / dt;
        // The share a / g is how much of the way is allowed. For 0.1 in a step of 0.02, g is 5; a
        // sum of 0.5 allows a tenth, so the foot moves 0.01. A sum of 0.05 pins it to its last
        // place.
        const float a = std::min(g, AllowedSpeed(footT + bodyT, 0.1f, 1.0f));
        goal.m_X.t = previous.t + delta * (a / g);
    }

    float4 turn = AngleVector(Normalize(QuatMul(Conj(previous.q), goal.m_X.q)));
    const float angle = Length(turn);
    if (angle > 0.0f)
    {
        const float g = angle / dt;
        const float a = std::min(g, AllowedSpeed(footR + bodyR, 0.17453292f, 1.7453293f));
        turn = turn * (a / g);
        goal.m_X.q = Normalize(QuatMul(previous.q, AngleVectorRotation(turn)));
    }
}

// Builds the human skeleton from the mixed poses, limits the foot goals if a state asked for foot
// IK, and parks the animated skeleton in the scratch for WriteHumanSkeleton.
void RunIKPass(const AvatarDefinition& avatar, const AvatarStepArgs& args, AvatarStepResult& result, AvatarState& state,
               AvatarScratch& scratch, const ControllerDefinition* controller)
{
    if (controller == nullptr || !IsHuman(avatar))
        return;
    const xform avatarX = state.m_AvatarX;
    HumanPose base;
    InitHumanPose(base);
    const HumanPose* b = nullptr;
    // A second pose is passed only when two or more layers can make the poses differ. It is a
    // copy, since pose 1 itself is handed to the same call.
    if (args.m_SinglePose)
        CopyHumanPose(result.m_HumanPose[0], result.m_HumanPose[1], false);
    else if (controller->m_LayerCount >= 2)
    {
        CopyHumanPose(base, result.m_HumanPose[1], false);
        b = &base;
    }
    BuildSkeletonFromHumanPose(*avatar.m_Human.Get(), result.m_HumanPose[0], b, avatarX, result.m_HumanPose[1],
                               *scratch.m_HumanSkeletonPose[0], *scratch.m_HumanSkeletonPose[1]);
    if (scratch.m_FootIK)
    {
        SolveFootIK(true, avatar, args, state, scratch, result);
        SolveFootIK(false, avatar, args, state, scratch, result);
    }
    CopySkeletonPose(*result.m_SkeletonPose, *scratch.m_SkeletonPose[0]);
}

// Solves the look-at and the goals when some weight is above 0. The root is set in either case,
// because WriteHumanSkeleton reads this local pose even if nothing was solved.
void ApplyHumanGoals(const AvatarDefinition& avatar, const AvatarStepArgs&, AvatarStepResult& result, AvatarState& state,
                     AvatarScratch& scratch, const ControllerDefinition* controller)
{
    if (controller == nullptr || !IsHuman(avatar))
        return;
    const HumanConstant& human = *avatar.m_Human.Get();
    HumanPose& pose = result.m_HumanPose[1];
    const float4& look = pose.m_LookAtWeight;
    bool active = look.x > 0.0f || look.y > 0.0f || look.z > 0.0f || look.w > 0.0f;
    for (int g = 0; g < HumanPose::kGoalCount && !active; ++g)
        active = pose.m_GoalArray[g].m_WeightT > 0.0f || pose.m_GoalArray[g].m_WeightR > 0.0f;
    SkeletonPose& local = *scratch.m_HumanSkeletonPose[0];
    local.m_X[0] = pose.m_RootX;
    if (active)
    {
        SkeletonPose& global = *scratch.m_HumanSkeletonPose[1];
        ComputeGlobalPose(*human.m_Skeleton.Get(), local, global);
        ApplyHumanIK(human, pose, local, global, *scratch.m_HumanSkeletonPose[2]);
    }
    // SolveFootIK measures from these next step. They are kept even while foot IK is off, so
    // switching it on starts from recent feet.
    state.m_LeftFootX = pose.m_GoalArray[0].m_X;
    state.m_RightFootX = pose.m_GoalArray[1].m_X;
    // Cleared once used, so a weight set for this step does not carry into the next.
    pose.m_LookAtWeight = Float4(0, 0, 0, 0);
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = 0.0f;
}

// Writes the solved human skeleton onto the avatar's nodes. The table maps human node i to an
// avatar node, with the root at entry 0 and the hips at entry 1.
void WriteHumanSkeleton(const AvatarDefinition& avatar, const AvatarStepArgs&, AvatarStepResult& result, AvatarState& state,
                        AvatarScratch& scratch, const ControllerDefinition*)
{
    if (!HasHumanNodes(avatar))
        return;
    const HumanConstant& human = *avatar.m_Human.Get();
    const Skeleton& skeleton = *avatar.m_AvatarSkeleton.Get();
    const Skeleton& humanSkeleton = *human.m_Skeleton.Get();
    const int32_t* table = avatar.m_HumanSkeletonIndexArray.Get();
    const uint32_t count = avatar.m_HumanSkeletonIndexCount;
    const int32_t root = table[0], hips = table[1];

    SkeletonPose& pose = *scratch.m_HumanSkeletonPose[1];
    CopySkeletonPose(*scratch.m_HumanSkeletonPose[0], pose);
    SpreadLimbTwist(human, pose, *scratch.m_HumanSkeletonPose[2]);

    SkeletonPose& out = *result.m_SkeletonPose;
    // Restores the animated nodes first, so those outside the table keep their animation.
    CopySkeletonPose(*scratch.m_SkeletonPose[0], out);
    out.m_X[0] = CarryByDelta(state.m_AvatarX, out.m_X[0], 1.0f);
    // The human root and hips are placed under the avatar's root node: both chains to world
    // space, the human root replaced by the avatar's, and both back to local.
    ComputeGlobalChain(skeleton, out, out, root, 0);
    ComputeGlobalChain(humanSkeleton, pose, pose, 1, 0);
    // Swapping the parent in world space leaves the hips where they are: hips at 2.5 under a root
    // at 2.3 become 0.2 in local space, with no turn or scaling.
    pose.m_X[0] = out.m_X[root];
    ComputeLocalChain(skeleton, out, out, root, 0);
    ComputeLocalChain(humanSkeleton, pose, pose, 1, 0);
    // By now out holds the local root again; copying it makes the scatter below write the same
    // value back for entry 0.
    pose.m_X[0] = out.m_X[root];
    ScatterSkeletonPose(pose, out, count, table);

    uint32_t* flags = scratch.m_NodeChannelFlags;
    // Marks the chain from the hips to node 0, so the loop can start at entry 2; it sets the same
    // bits, as 0x7000 | 0xF0000 is 0xF7000.
    MarkSkeletonChain(skeleton, flags, hips, 0, 0xF7000u);
    for (uint32_t i = 2; i < count; ++i)
        flags[table[i]] |= 0x7000u | 0xF0000u;
}
}

#include "Runtime/Motivo/HumanIK.h"

#include <cmath>
#include <initializer_list>

namespace motivo
{
namespace
{
    const float kDegenerate = 1e-12f;

    float4 BoneAxis(const float4& rotation, const float4& post)
    {
        const float4 q = Normalize(QuatMul(Normalize(rotation), post));
        return Float4(2.0f * (q.w * q.w + q.x * q.x) - 1.0f, 2.0f * (q.x * q.y + q.w * q.z), 2.0f * (q.x * q.z - q.w * q.y), 0.0f);
    }

    // The shortest rotation taking v onto u; false, leaving it unset, when it has no length.
    bool Arc(const float4& v, const float4& u, float4& arc)
    {
        const float lv = Length(v), lu = Length(u);
        const float product = lv * lv * lu * lu;
        const float c = Cross(v, u).x, d = Cross(v, u).y, e = Cross(v, u).z;
        const float4 raw = Float4(c, d, e, (product == 0.0f ? 0.0f : std::sqrt(product)) + Dot4(v, u));
        if (!(Dot4(raw, raw) >= kDegenerate))
            return false;
        arc = Normalize(raw);
        return true;
    }

    const BoneAxes* AxesOf(const Skeleton& skeleton, int32_t node)
    {
        const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
        return axes == -1 ? nullptr : &skeleton.m_AxesArray[uint32_t(axes)];
    }

    int32_t Node(const HumanConstant& human, int bone) { return human.m_HumanBoneIndex[bone]; }

    float4 Nlerp(const float4& a, const float4& b, float k)
    {
        const float c = SignOf(Dot4(a, b));
        return Normalize(a + (b * c - a) * k);
    }

    // Transform P ∘ C with C's translation scaled first.
    xform ToAvatar(const xform& x, const xform& c, float scale)
    {
        xform scaled = c;
        scaled.t = c.t * scale;
        return Compose(x, scaled);
    }
}

void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node)
{
    const BoneAxes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
        return;
    float4 arc;
    if (Arc(BoneAxis(rotation, axes->m_PostQ), BoneAxis(reference, axes->m_PostQ), arc))
        rotation = Normalize(QuatMul(arc, rotation));
}

void StretchLimb(const Skeleton&, int32_t top, int32_t middle, int32_t end, const float4& target, const float4& stretch,
                 SkeletonPose& local, SkeletonPose& global)
{
    const xform* g = global.m_X.Get();
    const float length = Length(g[middle].t - g[top].t) + Length(g[end].t - g[middle].t);
    if (!(length > 0.0f))
        return;
    const float ratio = Length(target - g[top].t) * Rcp(length);
    const float k = stretch.x;
    if (!(ratio > 1.0f - k))
        return;
    const float s = Clamp((ratio - (1.0f - k)) / (2.0f * k), 0.0f, 1.0f);
    const float f = 1.0f + k * s * s;
    local.m_X[uint32_t(middle)].t = local.m_X[uint32_t(middle)].t * f;
    local.m_X[uint32_t(end)].t = local.m_X[uint32_t(end)].t * f;
}

void SolveTwoBoneIK(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& target, float weight,
                    SkeletonPose& local, SkeletonPose& global)
{
    xform* l = local.m_X.Get();
    xform* g = global.m_X.Get();
    const float4 o1 = l[top].q, o2 = l[middle].q;
    float4 values;
    RotationToAxesValues(values, skeleton, local, middle);
    values = Float4(values.x, 0.0f, 0.9f * values.z, 0.0f);
    AxesValuesToRotation(skeleton, local, values, middle);
    ComputeGlobalChain(skeleton, local, global, end, middle);

    const float4 u = g[middle].t - g[top].t, lower = g[end].t - g[middle].t, e = g[end].t - g[top].t, d = target - g[top].t;
    const float lu = Length(u), ll = Length(lower), le = Length(e), ld = Length(d);
    const float4 bend = Cross(u, lower);
    if (lu * ll > 0.0f && Dot4(bend, bend) >= kDegenerate)
    {
        const float current = acosf(Clamp((lu * lu + ll * ll - le * le) / (2.0f * lu * ll), -1.0f, 1.0f));
        const float wanted = acosf(Clamp((lu * lu + ll * ll - ld * ld) / (2.0f * lu * ll), -1.0f, 1.0f));
        const float4 axis = Normalize(bend);
        const float delta = current - wanted;
        const float s = sinf(delta * 0.5f);
        g[middle].q = Normalize(QuatMul(Float4(axis.x * s, axis.y * s, axis.z * s, cosf(delta * 0.5f)), g[middle].q));
    }
    ComputeLocalChain(skeleton, global, local, middle, middle);
    l[middle].q = Nlerp(o2, l[middle].q, weight);
    ComputeGlobalChain(skeleton, local, global, end, middle);

    float4 arc;
    if (Arc(g[end].t - g[top].t, d, arc))
        g[top].q = Normalize(QuatMul(arc, g[top].q));
    ComputeLocalChain(skeleton, global, local, top, top);
    const float p = powf(1.0f - weight, 4.0f);
    l[top].q = Nlerp(l[top].q, o1, p);
}

namespace
{
    // Steps 1 to 3 of both twist operations: B's rotation relative to A's parent.
    float4 ChainStart(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch, int32_t nA, int32_t nB)
    {
        const Skeleton& skeleton = *human.m_Skeleton.Get();
        scratch.m_X[uint32_t(skeleton.m_Node[uint32_t(nA)].m_ParentId)].q = Float4(0, 0, 0, 1);
        ComputeGlobalChainRotation(skeleton, local, scratch, nB, nA);
        return scratch.m_X[uint32_t(nB)].q;
    }
    void ChainEnd(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch, int32_t nA, int32_t nB, const float4& g1)
    {
        const Skeleton& skeleton = *human.m_Skeleton.Get();
        ComputeGlobalChainRotation(skeleton, local, scratch, nB, nA);
        scratch.m_X[uint32_t(nB)].q = g1;
        ComputeLocalChainRotation(skeleton, scratch, local, nB, nB);
    }
}

void TransferBoneTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch, int boneA, int boneB)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const int32_t nA = Node(human, boneA), nB = Node(human, boneB);
    const float4 g1 = ChainStart(human, local, scratch, nA, nB);
    const float4 qA = local.m_X[uint32_t(nA)].q;
    const float4 zA = ZeroAxesRotation(*AxesOf(skeleton, nA));
    local.m_X[uint32_t(nA)].q = zA;
    local.m_X[uint32_t(nB)].q = ZeroAxesRotation(*AxesOf(skeleton, nB));
    ComputeGlobalChainRotation(skeleton, local, scratch, nB, nA);
    const float4 g2 = scratch.m_X[uint32_t(nB)].q;
    local.m_X[uint32_t(nA)].q = Normalize(QuatMul(QuatMul(g1, Conj(g2)), zA));
    AlignBoneAxis(skeleton, qA, local.m_X[uint32_t(nA)].q, nA);
    ChainEnd(human, local, scratch, nA, nB, g1);
}

void ShareBoneTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch, int boneA, int boneB, const float4& weight)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const int32_t nA = Node(human, boneA), nB = Node(human, boneB);
    const float4 g1 = ChainStart(human, local, scratch, nA, nB);
    const float4 qA = local.m_X[uint32_t(nA)].q;
    const BoneAxes& axes = *AxesOf(skeleton, nA);
    float4 values = RotationToAxesValues(axes, qA);
    values.x = weight.x * values.x;
    local.m_X[uint32_t(nA)].q = AxesValuesToRotation(axes, values);
    AlignBoneAxis(skeleton, qA, local.m_X[uint32_t(nA)].q, nA);
    ChainEnd(human, local, scratch, nA, nB, g1);
}

void BuildSkeletonFromHumanPose(const HumanConstant& human, const HumanPose& a, const HumanPose* b, const xform& avatarX,
                                HumanPose& c, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const float k = human.m_Scale;
    c.m_RootX = ToAvatar(avatarX, a.m_RootX, k);
    CopyHumanPose(c, a, true);
    const HumanPose& goals = b != nullptr ? *b : a;
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
    {
        xform x = ToAvatar(avatarX, goals.m_GoalArray[g].m_X, k);
        if (g < 2)
        {
            const BoneAxes* foot = AxesOf(skeleton, Node(human, g == 0 ? kLeftFoot : kRightFoot));
            const float length = foot != nullptr ? foot->m_Length : 0.0f;
            x.t = x.t + Rotate(x.q, Float4(-length * x.s.x, 0, 0, 0));
        }
        c.m_GoalArray[g].m_X = x;
    }
    CopySkeletonPose(*human.m_SkeletonPose.Get(), local);
    FoldMissingBoneDoF(human, c);
    SetSkeletonFromHumanPose(human, c, local);
    ComputeGlobalPose(skeleton, local, global);
    xform body;
    ComputeBodyTransform(body, human, global);
    const int32_t hips = Node(human, kHips);
    const float4 inverse = Conj(body.q);
    xform& h = local.m_X[uint32_t(hips)];
    const xform& gh = global.m_X[uint32_t(hips)];
    h.t = Rotate(inverse, gh.t - body.t);
    h.q = Normalize(QuatMul(inverse, gh.q));
    h.s = gh.s;
    if (b != nullptr)
    {
        CopyHumanPose(c, *b, true);
        FoldMissingBoneDoF(human, c);
        SetSkeletonFromHumanPose(human, c, local);
    }
    local.m_X[0] = c.m_RootX;
}

void SpreadLimbTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& scratch)
{
    struct Pair { int a, b; float weight; };
    const Pair pairs[8] = {
        { kLeftLowerArm, kLeftHand, human.m_LowerArmTwist }, { kLeftUpperArm, kLeftLowerArm, human.m_UpperArmTwist },
        { kRightLowerArm, kRightHand, human.m_LowerArmTwist }, { kRightUpperArm, kRightLowerArm, human.m_UpperArmTwist },
        { kLeftLowerLeg, kLeftFoot, human.m_LowerLegTwist }, { kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist },
        { kRightLowerLeg, kRightFoot, human.m_LowerLegTwist }, { kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist },
    };
    for (const Pair& pair : pairs)
        ShareBoneTwist(human, local, scratch, pair.a, pair.b, Splat(pair.weight));
}

float4 AimBoneRotation(const xform& bone, const float4& origin, const float4& frame, const float4& axis, const float4& target, const float4& weight)
{
    const float distance = Length(target - origin);
    const float4 a = origin - Rotate(frame, axis * distance) - bone.t;
    const float4 b = target - bone.t;
    const float product = Dot4(a, a) * Dot4(b, b);
    const float4 c = Cross(a, b);
    const float4 raw = Float4(c.x, c.y, c.z, Dot4(a, b) + (product == 0.0f ? 0.0f : std::sqrt(product)));
    // A target at the bone (or straight behind it) gives no arc: no turn.
    if (!(Dot4(raw, raw) >= kDegenerate))
        return Float4(0, 0, 0, 1);
    const float4 r = Normalize(raw);
    return Normalize(Float4(weight.x * r.x, weight.x * r.y, weight.x * r.z, r.w));
}

namespace
{
    float4 Frame(const Skeleton& skeleton, const SkeletonPose& global, int32_t node)
    {
        return Normalize(QuatMul(global.m_X[uint32_t(node)].q, AxesOf(skeleton, node)->m_PostQ));
    }

    void Turn(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& global, int32_t node, const float4& r)
    {
        global.m_X[uint32_t(node)].q = Normalize(QuatMul(r, global.m_X[uint32_t(node)].q));
        ComputeLocalChainRotation(skeleton, global, local, node, node);
    }

    float4 EyePoint(const HumanConstant& human, const SkeletonPose& global)
    {
        const xform& head = global.m_X[uint32_t(Node(human, kHead))];
        if (Node(human, kLeftEye) == -1 || Node(human, kRightEye) == -1)
            return head.t;
        const SkeletonPose& reference = *human.m_SkeletonPose.Get();
        const float4 middle = (reference.m_X[uint32_t(Node(human, kLeftEye))].t + reference.m_X[uint32_t(Node(human, kRightEye))].t) * 0.5f;
        return head.t + Rotate(head.q, head.s * middle);
    }
}

void ApplyHumanLookAt(const HumanConstant& human, const float4& weights, float4& target, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const int32_t spine = Node(human, kSpine), chest = Node(human, kChest), neck = Node(human, kNeck), head = Node(human, kHead);
    const float4 up = Float4(0, 1, 0, 0);
    if (weights.x > 0.0f)
    {
        const float4 eye = EyePoint(human, global);
        const float c = cosf(((1.0f - weights.x) * 180.0f * 0.017453292f) * 0.5f);
        const float4 d = target - eye;
        const float4 f = Rotate(Frame(skeleton, global, head), Float4(0, -Length(d), 0, 0));
        const float product = Dot4(d, d) * Dot4(f, f);
        const float4 cross = Cross(f, d);
        const float4 raw = Float4(cross.x, cross.y, cross.z, Dot4(f, d) + (product == 0.0f ? 0.0f : std::sqrt(product)));
        if (Dot4(raw, raw) >= kDegenerate)
        {
            float4 r = Normalize(Normalize(raw));
            if (r.w < 0.0f)
                r = -r;
            if (c > r.w)
            {
                const float k = (c - r.w) / c;
                r = Float4((1.0f - k) * r.x, (1.0f - k) * r.y, (1.0f - k) * r.z, c + k * (1.0f - c));
            }
            target = eye + Rotate(r, f);
        }
    }
    if (weights.y > 0.0f)
    {
        const float first = chest != -1 ? weights.y * 0.5f : weights.y;
        Turn(skeleton, local, global, spine,
             AimBoneRotation(global.m_X[uint32_t(spine)], global.m_X[uint32_t(head)].t, Frame(skeleton, global, head), up, target, Splat(first)));
        if (chest != -1)
        {
            ComputeGlobalChain(skeleton, local, global, head, spine);
            Turn(skeleton, local, global, chest,
                 AimBoneRotation(global.m_X[uint32_t(chest)], global.m_X[uint32_t(head)].t, Frame(skeleton, global, head), up, target, Splat(weights.y)));
        }
    }
    if (weights.z > 0.0f)
    {
        ComputeGlobalChain(skeleton, local, global, head, spine);
        if (neck != -1)
            Turn(skeleton, local, global, neck,
                 AimBoneRotation(global.m_X[uint32_t(neck)], EyePoint(human, global), Frame(skeleton, global, head), up, target, Splat(weights.z * 0.5f)));
        for (int pass = 0; pass < 3; ++pass)
        {
            Turn(skeleton, local, global, head,
                 AimBoneRotation(global.m_X[uint32_t(head)], EyePoint(human, global), Frame(skeleton, global, head), up, target,
                                 Splat(weights.z * weights.z)));
            ComputeGlobalChain(skeleton, local, global, head, head);
        }
    }
    if (weights.w > 0.0f)
        for (int bone : { int(kLeftEye), int(kRightEye) })
        {
            const int32_t eye = Node(human, bone);
            if (eye == -1)
                continue;
            ComputeGlobalChain(skeleton, local, global, eye, spine);
            Turn(skeleton, local, global, eye,
                 AimBoneRotation(global.m_X[uint32_t(eye)], global.m_X[uint32_t(eye)].t, Frame(skeleton, global, eye), Float4(-1, 0, 0, 0), target,
                                 Splat(weights.w)));
        }
}

namespace
{
    // Per goal: end, top, middle, end.
    const int kGoalLimbs[4][4] = {
        { kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot }, { kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot },
        { kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand }, { kRightHand, kRightUpperArm, kRightLowerArm, kRightHand },
    };
}

void SetGoalBoneRotation(const HumanConstant& human, const float4& rotation, int goal, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const int32_t n = Node(human, kGoalLimbs[goal][0]);
    const int32_t p = skeleton.m_Node[uint32_t(n)].m_ParentId;
    local.m_X[uint32_t(n)].q = Normalize(QuatMul(Conj(global.m_X[uint32_t(p)].q), rotation));
    TransferBoneTwist(human, local, scratch, kGoalLimbs[goal][2], kGoalLimbs[goal][3]);
}

void ApplyHumanIK(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const float4& w = pose.m_LookAtWeight;
    const float4 weights = Float4(Clamp(w.x, 0, 1), Clamp(w.y, 0, 1), Clamp(w.z, 0, 1), Clamp(w.w, 0, 1));
    float4 target = pose.m_LookAtPosition;
    ApplyHumanLookAt(human, weights, target, local, global);
    const int32_t hips = Node(human, kHips);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        if (!(goal.m_WeightT > 0.0f))
            continue;
        const int32_t e = Node(human, kGoalLimbs[g][0]), t = Node(human, kGoalLimbs[g][1]), m = Node(human, kGoalLimbs[g][2]);
        ComputeGlobalChain(skeleton, local, global, e, hips);
        const float wT = Clamp(goal.m_WeightT, 0.0f, 1.0f);
        const float4 end = global.m_X[uint32_t(e)].t;
        const float4 aim = end + (goal.m_X.t - end) * wT;
        const float4 stretch = Splat(wT * (g < 2 ? human.m_LegStretch : human.m_ArmStretch));
        StretchLimb(skeleton, t, m, e, aim, stretch, local, global);
        ComputeGlobalChain(skeleton, local, global, e, t);
        SolveTwoBoneIK(skeleton, t, m, e, goal.m_X.t, wT, local, global);
    }
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        if (!(goal.m_WeightR > 0.0f))
            continue;
        const int32_t e = Node(human, kGoalLimbs[g][0]);
        ComputeGlobalChain(skeleton, local, global, e, hips);
        const float wR = Clamp(goal.m_WeightR, 0.0f, 1.0f);
        const float4 post = AxesOf(skeleton, e)->m_PostQ;
        const float4 current = Normalize(QuatMul(global.m_X[uint32_t(e)].q, post));
        const float sigma = SignOf(Dot4(goal.m_X.q, current));
        float4 q = Normalize(current + (goal.m_X.q * sigma - current) * wR);
        q = Normalize(QuatMul(q, Conj(post)));
        SetGoalBoneRotation(human, q, g, local, global, scratch);
    }
}
}

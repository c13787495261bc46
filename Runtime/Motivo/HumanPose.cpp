#include "Runtime/Motivo/HumanPose.h"

#include <utility>

namespace motivo
{
void InitHandPose(HandPose& hand)
{
    hand.m_GrabX = IdentityXForm();
    for (float& value : hand.m_DoFArray)
        value = 0.0f;
    hand.m_Override = hand.m_CloseOpen = hand.m_InOut = hand.m_Grab = 0.0f;
}

void InitHumanPose(HumanPose& pose)
{
    pose.m_RootX = IdentityXForm();
    pose.m_LookAtPosition = Float4(0, 0, 0, 0);
    pose.m_LookAtWeight = Float4(0, 0, 0, 0);
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X = IdentityXForm();
        goal.m_WeightT = goal.m_WeightR = 0.0f;
    }
    InitHandPose(pose.m_LeftHandPose);
    InitHandPose(pose.m_RightHandPose);
    for (float& value : pose.m_DoFArray)
        value = 0.0f;
}

void CopyHandDoF(const HandPose& source, HandPose& destination)
{
    for (int i = 0; i < HandPose::kDoFCount; ++i)
        destination.m_DoFArray[i] = source.m_DoFArray[i];
}

void ClearHumanPoseDoF(HumanPose& pose)
{
    for (float& value : pose.m_DoFArray)
        value = 0.0f;
    for (float& value : pose.m_LeftHandPose.m_DoFArray)
        value = 0.0f;
    for (float& value : pose.m_RightHandPose.m_DoFArray)
        value = 0.0f;
}

void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool valuesOnly)
{
    for (int i = 0; i < HumanPose::kDoFCount; ++i)
        destination.m_DoFArray[i] = source.m_DoFArray[i];
    CopyHandDoF(source.m_LeftHandPose, destination.m_LeftHandPose);
    CopyHandDoF(source.m_RightHandPose, destination.m_RightHandPose);
    if (valuesOnly)
        return;
    destination.m_RootX = source.m_RootX;
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        destination.m_GoalArray[g].m_X = source.m_GoalArray[g].m_X;
}

void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (mask.IsFull())
    {
        CopyHumanPose(destination, source, false);
        return;
    }
    for (int k = 0; k < HumanPose::kDoFCount; ++k)
        destination.m_DoFArray[k] = mask.Test(kMaskDoFFirstBit + k) ? source.m_DoFArray[k] : 0.0f;
    const bool left = mask.Test(kMaskLeftHandBit), right = mask.Test(kMaskRightHandBit);
    for (int k = 0; k < HandPose::kDoFCount; ++k)
    {
        destination.m_LeftHandPose.m_DoFArray[k] = left ? source.m_LeftHandPose.m_DoFArray[k] : 0.0f;
        destination.m_RightHandPose.m_DoFArray[k] = right ? source.m_RightHandPose.m_DoFArray[k] : 0.0f;
    }
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        destination.m_GoalArray[g].m_X = mask.Test(kMaskGoalFirstBit + g) ? source.m_GoalArray[g].m_X : IdentityXForm();
    destination.m_RootX = mask.Test(kMaskRootBit) ? source.m_RootX : IdentityXForm();
}

bool HumanPoseMaskHasLegs(const HumanPoseMask& mask)
{
    for (int bit = 19; bit <= 34; ++bit)
        if (!mask.Test(bit))
            return false;
    return true;
}

float4 GetGoalAxisRotation(int goal)
{
    static constexpr float kHalf = 0.707107f;
    static const float4 kGoalRotations[4] = {
        { 0.5f, -0.5f, 0.5f, 0.5f }, { 0.5f, -0.5f, 0.5f, 0.5f }, { kHalf, 0.0f, kHalf, 0.0f }, { 0.0f, kHalf, 0.0f, kHalf }
    };
    return kGoalRotations[goal];
}

xform WeightXForm(const xform& x, float w)
{
    xform r;
    r.t = x.t * w;
    r.q = Normalize(Float4(x.q.x * w, x.q.y * w, x.q.z * w, x.q.w));
    r.s = SignedPow(x.s, w);
    return r;
}

namespace
{
    // The five transforms of a pose: the four goals, then the root.
    template<class F>
    void ForEachTransform(HumanPose& result, const HumanPose& a, const HumanPose& b, F f)
    {
        for (int g = 0; g < HumanPose::kGoalCount; ++g)
            f(result.m_GoalArray[g].m_X, a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
        f(result.m_RootX, a.m_RootX, b.m_RootX);
    }
    template<class F>
    void ForEachDoF(HumanPose& result, const HumanPose& a, const HumanPose& b, F f)
    {
        for (int i = 0; i < HumanPose::kDoFCount; ++i)
            result.m_DoFArray[i] = f(a.m_DoFArray[i], b.m_DoFArray[i]);
        for (int i = 0; i < HandPose::kDoFCount; ++i)
        {
            result.m_LeftHandPose.m_DoFArray[i] = f(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i]);
            result.m_RightHandPose.m_DoFArray[i] = f(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i]);
        }
    }
}

void ComposeHumanPoses(HumanPose& result, const HumanPose& a, const HumanPose& b)
{
    ForEachTransform(result, a, b, [](xform& r, const xform& x, const xform& y) {
        const xform c = Compose(x, y);
        r = c;
    });
    ForEachDoF(result, a, b, [](float x, float y) { return x + y; });
}

void DiffHumanPoses(HumanPose& result, const HumanPose& a, const HumanPose& b)
{
    ForEachTransform(result, a, b, [](xform& r, const xform& x, const xform& y) {
        const float4 inv = Conj(y.q);
        xform d;
        d.t = Rotate(inv, x.t - y.t);
        d.q = Normalize(QuatMul(inv, x.q));
        d.s = Float4(1, 1, 1, 1);
        r = d;
    });
    ForEachDoF(result, a, b, [](float x, float y) { return x - y; });
}

void WeightHumanPose(HumanPose& result, const HumanPose& a, float weight)
{
    ForEachTransform(result, a, a, [weight](xform& r, const xform& x, const xform&) { r = WeightXForm(x, weight); });
    ForEachDoF(result, a, a, [weight](float x, float) { return weight * x; });
}

void MirrorHumanPose(HumanPose& pose)
{
    static const float kSigns[18] = { 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1 };
    for (int i = 0; i < 18; ++i)
        pose.m_DoFArray[i] *= kSigns[i];
    for (int i = 0; i < 9; ++i)
        std::swap(pose.m_DoFArray[34 + i], pose.m_DoFArray[43 + i]);
    for (int i = 0; i < 8; ++i)
        std::swap(pose.m_DoFArray[18 + i], pose.m_DoFArray[26 + i]);
    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        x.t.x = -x.t.x;
        x.q.y = -x.q.y;
        x.q.z = -x.q.z;
        x.q = Normalize(QuatMul(x.q, g < 2 ? Float4(0, 1, 0, 0) : Float4(0, 0, 1, 0)));
    }
    pose.m_RootX.t.x = -pose.m_RootX.t.x;
    pose.m_RootX.q.y = -pose.m_RootX.q.y;
    pose.m_RootX.q.z = -pose.m_RootX.q.z;
    for (int i = 0; i < HandPose::kDoFCount; ++i)
        std::swap(pose.m_LeftHandPose.m_DoFArray[i], pose.m_RightHandPose.m_DoFArray[i]);
}

namespace
{
    xform* TransformOf(HumanPose& pose, int index) { return index < 4 ? &pose.m_GoalArray[index].m_X : &pose.m_RootX; }
    const xform* TransformOf(const HumanPose& pose, int index) { return index < 4 ? &pose.m_GoalArray[index].m_X : &pose.m_RootX; }
}

void BlendHumanPoses(HumanPose& result, const HumanPose* const* poses, const float* weights, uint32_t count)
{
    ClearHumanPoseDoF(result);
    for (int x = 0; x < 5; ++x)
    {
        xform& r = *TransformOf(result, x);
        r.t = Float4(0, 0, 0, 0);
        r.q = Float4(0, 0, 0, 0);
        r.s = Float4(1, 1, 1, 1);
    }
    float total = 0.0f;
    for (uint32_t k = 0; k < count; ++k)
    {
        const float w = weights[k];
        const HumanPose& p = *poses[k];
        total += w;
        ForEachDoF(result, result, p, [w](float acc, float v) { return acc + w * v; });
        for (int x = 0; x < 5; ++x)
        {
            xform& r = *TransformOf(result, x);
            const xform& s = *TransformOf(p, x);
            r.t = r.t + s.t * w;
            r.q = r.q + s.q * (Dot4(r.q, s.q) < 0.0f ? -w : w);
            r.s = r.s * SignedPow(s.s, w);
        }
    }
    const float fill = Clamp(1.0f - total, 0.0f, 1.0f);
    for (int x = 0; x < 5; ++x)
    {
        xform& r = *TransformOf(result, x);
        r.q.w += fill;
        r.q = Normalize(r.q);
    }
}

namespace
{
    // The masked elements in order: body values, left hand, right hand, goals, root.
    template<class DoF, class Transform>
    void ForMasked(HumanPose& p, const HumanPose& a, const HumanPoseMask& mask, DoF dof, Transform transform)
    {
        for (int i = 0; i < HumanPose::kDoFCount; ++i)
            if (mask.Test(kMaskDoFFirstBit + i))
                p.m_DoFArray[i] = dof(p.m_DoFArray[i], a.m_DoFArray[i]);
        if (mask.Test(kMaskLeftHandBit))
            for (int i = 0; i < HandPose::kDoFCount; ++i)
                p.m_LeftHandPose.m_DoFArray[i] = dof(p.m_LeftHandPose.m_DoFArray[i], a.m_LeftHandPose.m_DoFArray[i]);
        if (mask.Test(kMaskRightHandBit))
            for (int i = 0; i < HandPose::kDoFCount; ++i)
                p.m_RightHandPose.m_DoFArray[i] = dof(p.m_RightHandPose.m_DoFArray[i], a.m_RightHandPose.m_DoFArray[i]);
        for (int g = 0; g < HumanPose::kGoalCount; ++g)
            if (mask.Test(kMaskGoalFirstBit + g))
                transform(p.m_GoalArray[g].m_X, a.m_GoalArray[g].m_X);
        if (mask.Test(kMaskRootBit))
            transform(p.m_RootX, a.m_RootX);
    }
}

void BlendHumanLayerOverride(HumanPose& pose, const HumanPose& layer, float w, const HumanPoseMask& mask)
{
    if (!(w > 0.0f))
        return;
    if (w >= 1.0f)
    {
        ForMasked(pose, layer, mask, [](float, float a) { return a; }, [](xform& p, const xform& a) { p = a; });
        return;
    }
    ForMasked(pose, layer, mask, [w](float p, float a) { return (1.0f - w) * p + w * a; },
              [w](xform& p, const xform& a) {
                  p.t = p.t * (1.0f - w) + a.t * w;
                  const float c = SignOf(Dot4(p.q, a.q));
                  p.q = Normalize(p.q * (1.0f - w) + a.q * (w * c));
                  const float4 sign = SignOf(w > 0.5f ? a.s : p.s);
                  p.s = sign * Pow(Abs(p.s), 1.0f - w) * Pow(Abs(a.s), w);
              });
}

void BlendHumanLayerAdditive(HumanPose& pose, const HumanPose& layer, float w, const HumanPoseMask& mask)
{
    if (!(w > 0.0f))
        return;
    ForMasked(pose, layer, mask, [w](float p, float a) { return p + w * a; },
              [w](xform& p, const xform& a) { p = Compose(p, WeightXForm(a, w)); });
}
}

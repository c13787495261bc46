#include "Runtime/Motivo/HumanClip.h"

#include <cmath>

namespace motivo
{
xform InverseXForm(const xform& x)
{
    xform r;
    const float4 inverse = Rcp(x.s);
    r.q = Conj(x.q);
    r.t = -(Rotate(r.q, x.t) * inverse);
    r.s = inverse;
    return r;
}

xform MirrorXForm(const xform& x)
{
    xform r = x;
    r.t.x = -r.t.x;
    r.q.y = -r.q.y;
    r.q.z = -r.q.z;
    return r;
}

namespace
{
    xform UnitScale(xform x)
    {
        x.s = Float4(1, 1, 1, 1);
        return x;
    }

    struct MotionSpace
    {
        const ClipMuscleConstant& clip;
        float startHeight;

        float Height(const xform& x, const xform& left, const xform& right) const
        {
            float height = x.t.y;
            if (clip.m_HeightFromFeet)
                height = std::fmin(height, std::fmin(Compose(x, left).t.y, Compose(x, right).t.y));
            return height;
        }

        xform operator()(const xform& x, const xform& left, const xform& right) const
        {
            const xform& s = clip.m_StartX;
            xform m;
            m.t.y = clip.m_LoopBlendPositionY ? startHeight : Height(x, left, right);
            if (clip.m_KeepOriginalPositionY)
                m.t.y -= startHeight;
            m.t.y += clip.m_Level;
            m.t.x = clip.m_LoopBlendPositionXZ ? s.t.x : x.t.x;
            m.t.z = clip.m_LoopBlendPositionXZ ? s.t.z : x.t.z;
            if (clip.m_KeepOriginalPositionXZ)
                m.t.x -= s.t.x, m.t.z -= s.t.z;
            m.t.w = 0.0f;
            float4 q = Heading(clip.m_LoopBlendOrientation ? s.q : x.q);
            if (clip.m_KeepOriginalOrientation)
                q = QuatMul(q, Conj(Heading(s.q)));
            m.q = Normalize(QuatMul(q, RotationY(clip.m_OrientationOffsetY)));
            m.s = Float4(1, 1, 1, 1);
            return m;
        }
    };

    void ShapeDelta(const ClipMuscleConstant& clip, xform& d)
    {
        if (clip.m_LoopBlendPositionY)
            d.t.y = 0.0f;
        if (clip.m_LoopBlendPositionXZ)
            d.t.x = d.t.z = 0.0f;
        d.q = clip.m_LoopBlendOrientation ? Float4(0, 0, 0, 1) : Yaw(d.q);
        d.s = Float4(1, 1, 1, 1);
    }
}

void EvaluateHumanClip(const ClipMuscleConstant& clip, const ClipSampleArgs& input, ClipResult& output, ClipScratch& scratch)
{
    const HumanPose& delta = clip.m_DeltaPose;
    const xform& s = clip.m_StartX;
    const xform& sl = clip.m_LeftFootStartX;
    const xform& sr = clip.m_RightFootStartX;
    const xform e = Compose(s, InverseXForm(delta.m_RootX));
    const xform el = Compose(sl, InverseXForm(delta.m_GoalArray[0].m_X));
    const xform er = Compose(sr, InverseXForm(delta.m_GoalArray[1].m_X));

    float n, p;
    const float time = MapClipTime(clip, input.m_Time, input.m_Reverse, input.m_CycleOffset, n);
    const float previousTime = MapClipTime(clip, input.m_PreviousTime, input.m_Reverse, input.m_CycleOffset, p);
    output.m_NormalizedTime = n;
    const bool mirrored = clip.m_Mirror != input.m_Mirror;

    xform bp, lp, fp;
    SampleClipMotionX(bp, clip, scratch, previousTime);
    SampleClipGoalX(lp, clip, scratch, previousTime, 0);
    SampleClipGoalX(fp, clip, scratch, previousTime, 1);
    SampleClip(*clip.m_Clip.Get(), time, *scratch.m_Memory->m_ClipMemory, *output.m_Values);
    FillClipHumanPose(clip, output);
    HumanPose& pose = output.m_Pose;
    const xform b = pose.m_RootX;

    // The target part at the target time.
    const bool atEnd = input.m_TargetTime == 1.0f;
    float nt = 1.0f;
    const float targetTime = atEnd ? clip.m_StopTime : MapClipTime(clip, input.m_TargetTime, input.m_Reverse, input.m_CycleOffset, nt);
    xform bt;
    if (atEnd)
        bt = UnitScale(e);
    else
        SampleClipMotionX(bt, clip, scratch, targetTime);
    int sampledGoal = -1;
    xform gt = IdentityXForm();
    if (input.m_TargetIndex >= 2)
    {
        sampledGoal = mirrored ? (input.m_TargetIndex - 2) ^ 1 : input.m_TargetIndex - 2;
        SampleClipGoalX(gt, clip, scratch, targetTime, sampledGoal);
    }
    xform lt = IdentityXForm(), rt = IdentityXForm();
    if (clip.m_HeightFromFeet)
    {
        SampleClipGoalX(lt, clip, scratch, targetTime, 0);
        SampleClipGoalX(rt, clip, scratch, targetTime, 1);
    }

    MotionSpace motion = { clip, 0.0f };
    motion.startHeight = motion.Height(s, sl, sr);
    const xform mn = motion(b, pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    const xform mp = motion(bp, lp, fp);
    const xform m0 = motion(s, sl, sr);
    const xform me = motion(e, el, er);
    const xform mt = motion(bt, lt, rt);

    xform root = UnitScale(InverseMul(mn, b));
    xform c = IdentityXForm();
    if (clip.m_LoopBlend)
    {
        HumanPose weighted;
        InitHumanPose(weighted);
        WeightHumanPose(weighted, delta, n);
        ComposeHumanPoses(pose, pose, weighted);
        const xform r0 = UnitScale(InverseMul(m0, s));
        const xform r1 = UnitScale(InverseMul(me, e));
        c = InverseMul(r1, r0);
        root = Compose(root, WeightXForm(c, n));
    }
    root.s = Float4(1, 1, 1, 1);
    pose.m_RootX = root;
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        pose.m_GoalArray[g].m_X = Compose(root, pose.m_GoalArray[g].m_X);

    xform qp = UnitScale(InverseMul(mp, bp));
    if (clip.m_LoopBlend)
    {
        qp = Compose(qp, WeightXForm(c, p));
        lp = Compose(lp, WeightXForm(delta.m_GoalArray[0].m_X, p));
        fp = Compose(fp, WeightXForm(delta.m_GoalArray[1].m_X, p));
    }
    output.m_PrevLeftFootX = Compose(qp, lp);
    output.m_PrevRightFootX = Compose(qp, fp);

    output.m_DX = output.m_RootX = IdentityXForm();
    xform d = IdentityXForm();
    bool moved = true;
    if (clip.m_LoopBlend && std::fabs(n - p) > 0.5f)
    {
        xform edge = n < p ? me : m0;
        edge.s = n < p ? e.s : s.s;
        d = InverseMul(mp, Compose(edge, n < p ? InverseMul(m0, mn) : InverseMul(me, mn)));
    }
    else if (clip.m_LoopBlend ? n == p : input.m_Time == input.m_PreviousTime)
        moved = false;
    else
        d = InverseMul(mp, mn);
    if (moved)
        ShapeDelta(clip, d);
    output.m_DX = d;

    xform target;
    if (!clip.m_LoopBlend)
    {
        if (input.m_TargetIndex <= 0)
            target = InverseMul(mn, mt);
        else if (input.m_TargetIndex == 1)
            target = InverseMul(mn, bt);
        else
            target = Compose(InverseMul(mn, bt), gt);
    }
    else
    {
        float whole, current;
        std::modf(input.m_TargetTime + clip.m_CycleOffset + input.m_CycleOffset, &whole);
        std::modf(input.m_Time + clip.m_CycleOffset + input.m_CycleOffset, &current);
        const int cycles = atEnd ? 0 : int(whole - current);
        xform w = mt;
        const xform cycle = InverseMul(m0, me);
        for (int k = 0; k < cycles; ++k)
            w = Compose(w, cycle);
        const xform rt = Compose(UnitScale(InverseMul(mt, bt)), WeightXForm(c, nt));
        if (input.m_TargetIndex <= 0)
            target = InverseMul(mn, w);
        else if (input.m_TargetIndex == 1)
            target = InverseMul(mn, Compose(w, rt));
        else
            target = Compose(InverseMul(mn, Compose(w, rt)), Compose(gt, WeightXForm(delta.m_GoalArray[sampledGoal].m_X, nt)));
    }
    output.m_TargetX = target;

    if (mirrored)
    {
        MirrorHumanPose(pose);
        output.m_DX = MirrorXForm(output.m_DX);
        const xform left = output.m_PrevLeftFootX, right = output.m_PrevRightFootX;
        xform newLeft = MirrorXForm(right), newRight = MirrorXForm(left);
        newLeft.q = QuatMul(newLeft.q, Float4(0, 1, 0, 0));
        newRight.q = QuatMul(newRight.q, Float4(0, 1, 0, 0));
        output.m_PrevLeftFootX = newLeft;
        output.m_PrevRightFootX = newRight;
        if (input.m_TargetIndex <= 1)
            output.m_TargetX = MirrorXForm(output.m_TargetX);
        else
        {
            xform t = MirrorXForm(output.m_TargetX);
            t.q = QuatMul(t.q, input.m_TargetIndex <= 3 ? Float4(0, 1, 0, 0) : Float4(0, 0, 1, 0));
            output.m_TargetX = t;
        }
    }
}
}

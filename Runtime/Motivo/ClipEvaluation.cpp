/*
 * Maps a state's time into a clip, samples the clip's curves there and turns the samples into root
 * motion, a human pose or a skeleton pose. SampleClipAtTime fills the values and the normalised
 * time that FillClipHumanPose and WriteClipSkeletonPose read, so it has to run before them.
 * EvaluateGenericRootMotion samples the root slots on its own and leaves the root, start and stop
 * transforms that WriteClipSkeletonPose takes out of the pose. All sampling goes through the one
 * ClipMemory held by the scratch.
 */
#include "Runtime/Motivo/ClipEvaluation.h"

#include <cmath>
#include "Runtime/Motivo/GraphPorts.h"

namespace motivo
{
ClipResult* CreateClipResult(const ClipMuscleConstant& clip, memory::Allocator& allocator)
{
    ClipResult* result = memory::AllocateRecord<ClipResult>(allocator, 16);
    result->m_Values = CreateClipOutput(*clip.m_Clip.Get(), allocator);
    InitHumanPose(result->m_Pose);
    result->m_DX = result->m_RootX = result->m_StartX = result->m_StopX = IdentityXForm();
    result->m_PrevLeftFootX = result->m_PrevRightFootX = result->m_TargetX = IdentityXForm();
    result->m_NormalizedTime = 0.0f;
    return result;
}

void DestroyClipResult(ClipResult* result, memory::Allocator& allocator)
{
    if (result == nullptr)
        return;
    DestroyClipOutput(result->m_Values, allocator);
    allocator.Deallocate(result);
}

ClipScratch* CreateClipScratch(const ClipMuscleConstant& clip, bool human, const Skeleton* skeleton, memory::Allocator& allocator)
{
    ClipScratch* scratch = memory::AllocateRecord<ClipScratch>(allocator);
    const Clip& data = *clip.m_Clip.Get();
    ClipCurveMemory* memory = memory::AllocateRecord<ClipCurveMemory>(allocator);
    memory->m_BindingCount = data.m_StreamedClip.curveCount + data.m_DenseClip.m_CurveCount;
    memory->m_Bindings = memory::AllocateArray<ClipCurveBinding>(allocator, memory->m_BindingCount);
    // Node -1 marks a curve that drives no channel, and WriteClipSkeletonPose skips it. That
    // function indexes the bindings by curve, so this count has to match its own sum of streamed
    // and dense curves.
    for (uint32_t i = 0; i < memory->m_BindingCount; ++i)
        memory->m_Bindings[i] = { -1, 0 };
    memory->m_ClipMemory = CreateClipMemory(data, allocator);
    scratch->m_Memory = memory;
    scratch->m_GravityIndex = FindValueIndex(data.m_Binding.Get(), GetGraphPortID(kGraphPortGravityWeight));
    if (human)
    {
        scratch->m_ReferencePose = memory::AllocateRecord<HumanPose>(allocator, 16);
        InitHumanPose(*scratch->m_ReferencePose);
    }
    if (skeleton != nullptr)
        scratch->m_ReferenceSkeletonPose = CreateSkeletonPose(*skeleton, allocator);
    return scratch;
}

void DestroyClipScratch(ClipScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    if (scratch->m_Memory != nullptr)
    {
        memory::Free(allocator, scratch->m_Memory->m_Bindings);
        DestroyClipMemory(scratch->m_Memory->m_ClipMemory, allocator);
        allocator.Deallocate(scratch->m_Memory);
    }
    memory::Free(allocator, scratch->m_ReferencePose);
    DestroySkeletonPose(scratch->m_ReferenceSkeletonPose, allocator);
    allocator.Deallocate(scratch);
}

// With m_LoopBlend whole cycles are dropped: time 2.25 with offsets summing to 0.5 gives n = 0.75,
// and a clip from 1 to 3 is read at 2.5. Without it the offsets are ignored and n is clamped.
// Reverse comes last, turning 0.75 into 0.25, so normalized is a place in the clip and 0 is its
// start in either direction.
float MapClipTime(const ClipMuscleConstant& clip, float time, bool reverse, float cycleOffset, float& normalized)
{
    float n;
    if (clip.m_LoopBlend)
    {
        float whole;
        n = std::modf(time + clip.m_CycleOffset + cycleOffset, &whole);
    }
    else
        n = Clamp(time, 0.0f, 1.0f);
    if (reverse)
        n = 1.0f - n;
    normalized = n;
    return clip.m_StartTime + n * (clip.m_StopTime - clip.m_StartTime);
}

void SampleClipAtTime(const ClipMuscleConstant& clip, const ClipSampleArgs& input, ClipResult& output, ClipScratch& scratch)
{
    float normalized;
    const float time = MapClipTime(clip, input.m_Time, input.m_Reverse, input.m_CycleOffset, normalized);
    output.m_NormalizedTime = normalized;
    SampleClip(*clip.m_Clip.Get(), time, *scratch.m_Memory->m_ClipMemory, *output.m_Values);
}

namespace
{
    float Slot(const ClipMuscleConstant& clip, ClipScratch& scratch, float time, int slot, float fallback)
    {
        const int32_t curve = clip.m_IndexArray[slot];
        return curve == -1 ? fallback : SampleClipCurve(*clip.m_Clip.Get(), time, *scratch.m_Memory->m_ClipMemory, uint32_t(curve));
    }

    // Seven slots in a row make one transform. The fallback of 1 for the last lets a clip without
    // rotation curves give the identity, where four zeros could not be normalised.
    void SampleSlots(xform& out, const ClipMuscleConstant& clip, ClipScratch& scratch, float time, int first)
    {
        out.t = Float4(Slot(clip, scratch, time, first, 0), Slot(clip, scratch, time, first + 1, 0), Slot(clip, scratch, time, first + 2, 0), 0);
        out.q = Normalize(Float4(Slot(clip, scratch, time, first + 3, 0), Slot(clip, scratch, time, first + 4, 0),
                                 Slot(clip, scratch, time, first + 5, 0), Slot(clip, scratch, time, first + 6, 1)));
        out.s = Float4(1, 1, 1, 1);
    }

    // Already sampled values of the output, slot by slot.
    float Value(const ClipMuscleConstant& clip, const ClipResult& output, int slot, float fallback)
    {
        // The curve index is also the index into the float values, which hold whatever time
        // SampleClipAtTime was last given.
        const int32_t curve = clip.m_IndexArray[slot];
        return curve == -1 ? fallback : output.m_Values->m_Values->m_FloatValues[uint32_t(curve)];
    }
}

void SampleClipRootX(xform& out, const ClipMuscleConstant& clip, ClipScratch& scratch, float time) { SampleSlots(out, clip, scratch, time, kRootSlot); }
void SampleClipMotionX(xform& out, const ClipMuscleConstant& clip, ClipScratch& scratch, float time) { SampleSlots(out, clip, scratch, time, kMotionSlot); }
void SampleClipGoalX(xform& out, const ClipMuscleConstant& clip, ClipScratch& scratch, float time, int goal)
{
    SampleSlots(out, clip, scratch, time, kGoalSlot + 7 * goal);
}

void FillClipHumanPose(const ClipMuscleConstant& clip, ClipResult& output)
{
    HumanPose& pose = output.m_Pose;
    auto transform = [&](int first, float4& t, float4& q) {
        t = Float4(Value(clip, output, first, 0), Value(clip, output, first + 1, 0), Value(clip, output, first + 2, 0), 0);
        q = Normalize(Float4(Value(clip, output, first + 3, 0), Value(clip, output, first + 4, 0), Value(clip, output, first + 5, 0),
                             Value(clip, output, first + 6, 1)));
    };
    transform(kMotionSlot, pose.m_RootX.t, pose.m_RootX.q);
    pose.m_RootX.s = Float4(1, 1, 1, 1);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        transform(kGoalSlot + 7 * g, pose.m_GoalArray[g].m_X.t, pose.m_GoalArray[g].m_X.q);
    for (int i = 0; i < HumanPose::kDoFCount; ++i)
        pose.m_DoFArray[i] = Value(clip, output, kDoFSlot + i, 0);
    for (int i = 0; i < HandPose::kDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = Value(clip, output, kLeftHandSlot + i, 0);
        pose.m_RightHandPose.m_DoFArray[i] = Value(clip, output, kRightHandSlot + i, 0);
    }
}

float4 Heading(const float4& q)
{
    // u is the up axis turned by q, and r the unnormalised shortest arc from u back to up: cross
    // product in x, y, z, dot product plus length in w. So r times q leaves the up axis in place
    // and can only turn about it.
    const float4 u = Float4(2.0f * (q.x * q.y - q.z * q.w), 2.0f * (q.w * q.w + q.y * q.y - 0.5f), 2.0f * (q.y * q.z + q.x * q.w), 0.0f);
    const float l = Length(u);
    float4 r = Float4(-u.z, 0.0f, u.x, u.y + l);
    // A u of (0, -1, 0) has l = 1 and makes all of r zero. The negated comparison also catches
    // NaN.
    if (!(Dot4(r, r) >= 1e-12f))
        r = Float4(1, 0, 0, 0);
    const float4 p = QuatMul(r, q);
    return Normalize(Float4(0.0f, p.y, 0.0f, p.w));
}

// Unlike Heading, this does not straighten the tilt first. Dividing by w gives q and -q, which are
// the same rotation, one result with positive w; the nudge for w = 0 keeps a half turn from
// dividing by zero.
float4 Yaw(const float4& q)
{
    const float w = q.w == 0.0f ? 0.000001f : q.w;
    return Normalize(Float4(0.0f, q.y / w, 0.0f, 1.0f));
}

// Builds the quaternion from the tangent of the half angle: 90 degrees gives h = 0.7854, a tangent
// of 1 and (0, 0.707, 0, 0.707). The clamp stops h short of the tangent's pole, so angles beyond
// 180 degrees either way stay near a half turn and do not wrap.
float4 RotationY(float degrees)
{
    const float r = degrees * 0.0174533f;
    const float half = 1.5707964f;
    const float sign = r == 0.0f ? 0.0f : SignOf(r);
    // Adding and subtracting half pi rounds the half angle to the float spacing near that value;
    // simplifying it can change the low bits.
    const float h = Clamp(sign * ((std::fabs(r) * 0.5f + half) - half), -1.5707954f, 1.5707954f);
    return Normalize(Float4(0.0f, std::tan(h), 0.0f, 1.0f));
}

xform InverseMul(const xform& a, const xform& b)
{
    xform r;
    const float4 inverse = Conj(a.q);
    r.t = Rotate(inverse, b.t - a.t);
    r.q = Normalize(QuatMul(inverse, b.q));
    r.s = b.s * Rcp(a.s);
    return r;
}

namespace
{
    // Reduces the rotation to a heading and applies the clip's flags in pairs: the first replaces
    // a part with the start's, the second takes the start's away. With start y 1, sampled y 1.2
    // and m_Level 0.1, neither flag gives 1.3, the first alone 1.1, the second alone 0.3 and both
    // 0.1.
    xform MotionSpace(const ClipMuscleConstant& clip, const xform& x, const xform& start)
    {
        xform m = x;
        float4 q = Heading(x.q);
        if (clip.m_LoopBlendOrientation)
            q = Heading(start.q);
        if (clip.m_KeepOriginalOrientation)
            q = Normalize(QuatMul(Conj(Heading(start.q)), q));
        m.q = Normalize(QuatMul(RotationY(clip.m_OrientationOffsetY), q));
        if (clip.m_LoopBlendPositionY)
            m.t.y = start.t.y;
        if (clip.m_KeepOriginalPositionY)
            m.t.y -= start.t.y;
        m.t.y += clip.m_Level;
        if (clip.m_LoopBlendPositionXZ)
            m.t.x = start.t.x, m.t.z = start.t.z;
        if (clip.m_KeepOriginalPositionXZ)
            m.t.x -= start.t.x, m.t.z -= start.t.z;
        return m;
    }
}

void EvaluateGenericRootMotion(const ClipMuscleConstant& clip, const ClipSampleArgs& input, ClipResult& output, ClipScratch& scratch)
{
    output.m_DX = output.m_RootX = IdentityXForm();
    if (clip.m_IndexArray[kRootSlot] == -1)
        return;
    float p, c;
    const float previousTime = MapClipTime(clip, input.m_PreviousTime, input.m_Reverse, input.m_CycleOffset, p);
    const float time = MapClipTime(clip, input.m_Time, input.m_Reverse, input.m_CycleOffset, c);
    xform xp, xc;
    SampleClipRootX(xp, clip, scratch, previousTime);
    SampleClipRootX(xc, clip, scratch, time);
    const xform& s = clip.m_MotionStartX;
    const xform mp = MotionSpace(clip, xp, s), mc = MotionSpace(clip, xc, s);
    const xform ms = MotionSpace(clip, s, s), me = MotionSpace(clip, clip.m_MotionStopX, s);
    output.m_RootX = mc;
    output.m_StartX = ms;
    output.m_StopX = me;
    xform d = IdentityXForm();
    bool computed = true;
    // A jump of more than half the clip is read as crossing the loop point. From 0.9 to 0.1 the
    // delta is previous to stop, then start to current; from 0.1 to 0.9, as in reverse play, it is
    // previous to start, then stop to current. A direct difference would undo a whole cycle of
    // travel.
    if (clip.m_LoopBlend && std::fabs(c - p) > 0.5f)
        d = c < p ? Compose(InverseMul(mp, me), InverseMul(ms, mc)) : Compose(InverseMul(mp, ms), InverseMul(me, mc));
    else if (clip.m_LoopBlend ? c == p : input.m_Time == input.m_PreviousTime)
        computed = false;
    else
        d = InverseMul(mp, mc);
    if (computed)
        d.s = Float4(1, 1, 1, 1);
    if (clip.m_LoopBlendPositionY)
        d.t.y = 0.0f;
    if (clip.m_LoopBlendPositionXZ)
        d.t.x = d.t.z = 0.0f;
    d.q = clip.m_LoopBlendOrientation ? Float4(0, 0, 0, 1) : Yaw(d.q);
    output.m_DX = d;
}

namespace
{
    // Treats an xform as twelve floats in a row: translation from 0, rotation from 4, scale from
    // 8. Channels 3 and 11 are the w parts that the mask 0x7F7 leaves out.
    float& Channel(xform& x, uint32_t c) { return (&x.t.x)[c]; }
    float Channel(const xform& x, uint32_t c) { return (&x.t.x)[c]; }

    // Keeps the channels whose bit is set and takes the rest from fallback. Rotation parts sampled
    // separately or mixed with fallback parts need not have unit length, hence the normalising.
    void Fill(xform& x, const xform& fallback, uint32_t bits)
    {
        if ((bits & 0x7F7u) == 0x7F7u)
        {
            // Every channel comes from a curve.
            x.t.w = fallback.t.w;
            x.q = Normalize(x.q);
            x.s.w = fallback.s.w;
            return;
        }
        for (uint32_t c = 0; c < 3; ++c)
            if (!(bits & (1u << c)))
                Channel(x, c) = Channel(fallback, c);
        x.t.w = fallback.t.w;
        for (uint32_t c = 4; c < 8; ++c)
            if (!(bits & (1u << c)))
                Channel(x, c) = Channel(fallback, c);
        x.q = Normalize(x.q);
        for (uint32_t c = 8; c < 11; ++c)
            if (!(bits & (1u << c)))
                Channel(x, c) = Channel(fallback, c);
        x.s.w = fallback.s.w;
    }

    // The first pass fixes where node r stands in model space. Node 0 then becomes the root motion
    // and the chain ahead of r is rebuilt, so r's new local transform keeps only what the root
    // motion does not cover. The second pass has to stop at r - 1, or r's first result would be
    // lost. r must be at least 1.
    void TakeOutRootMotion(const Skeleton& skeleton, int32_t r, SkeletonPose& pose, SkeletonPose& modelSpace, const xform& root)
    {
        ComputeGlobalChain(skeleton, pose, modelSpace, r, 0);
        pose.m_X[0] = root;
        ComputeGlobalChain(skeleton, pose, modelSpace, r - 1, 0);
        ComputeLocalChain(skeleton, modelSpace, pose, r, r);
        pose.m_X[0] = IdentityXForm();
    }
}

void WriteClipSkeletonPose(const Skeleton& skeleton, int32_t r, SkeletonPose& pose, SkeletonPose& modelSpace, uint32_t* flags,
                           SkeletonPose& startPose, SkeletonPose& stopPose, const SkeletonPose& defaultPose,
                           const ClipMuscleConstant& clip, const ClipResult& result, const ClipCurveBinding* bindings)
{
    const Clip& data = *clip.m_Clip.Get();
    const uint32_t curves = data.m_StreamedClip.curveCount + data.m_DenseClip.m_CurveCount;
    const float* values = result.m_Values->m_Values->m_FloatValues.Get();
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Begin();
    xform* x = pose.m_X.Get();
    const bool loop = clip.m_LoopBlend;
    // A node's curves usually come together: its flag bits gather in a register until the
    // node changes.
    int32_t last = -1;
    uint32_t bits = 0;
    for (uint32_t i = 0; i < curves; ++i)
    {
        const ClipCurveBinding& binding = bindings[i];
        if (binding.m_Node == -1)
            continue;
        const uint32_t node = uint32_t(binding.m_Node), c = binding.m_Channel;
        if (binding.m_Node != last)
        {
            // Bits are added with OR, so a channel already flagged by the caller counts as driven
            // and Fill leaves its value alone.
            if (last != -1)
                flags[last] |= bits;
            last = binding.m_Node;
            bits = kNodeWrittenBit;
        }
        // Each channel is marked twice, the second time 12 bits higher. The low copy is cleared
        // below for nodes ahead of r, while the high one still records that a curve was bound.
        bits |= (1u << c) | (1u << (c + 12));
        Channel(x[node], c) = values[i];
        if (loop)
        {
            Channel(startPose.m_X[node], c) = deltas[i].m_Start;
            Channel(stopPose.m_X[node], c) = deltas[i].m_Stop;
        }
    }
    if (last != -1)
        flags[last] |= bits;
    const uint32_t kClipChannels = 0x7F7u;  // bits 0 to 2 and 4 to 10
    for (uint32_t k = 0; k < pose.m_Count; ++k)
    {
        // Nodes ahead of r go back to the default pose in full, even where a curve has just
        // written them.
        if (int32_t(k) < r)
            flags[k] &= ~kClipChannels;
        Fill(pose.m_X[k], defaultPose.m_X[k], flags[k]);
        if (clip.m_LoopBlend)
        {
            Fill(startPose.m_X[k], defaultPose.m_X[k], flags[k]);
            Fill(stopPose.m_X[k], defaultPose.m_X[k], flags[k]);
        }
    }
    if (r >= 1)
    {
        // Each pose loses its matching root transform before the loop correction, so the clip's
        // travel does not count as a gap between start and stop. modelSpace is scratch that each
        // call overwrites.
        TakeOutRootMotion(skeleton, r, pose, modelSpace, result.m_RootX);
        TakeOutRootMotion(skeleton, r, startPose, modelSpace, result.m_StartX);
        TakeOutRootMotion(skeleton, r, stopPose, modelSpace, result.m_StopX);
    }
    if (!clip.m_LoopBlend || pose.m_Count == 0)
        return;
    // The gap between the clip's ends is spread over its length: nothing at f = 0, all of it at f
    // = 1, so the stop meets the start. With start 1, stop 1.4 and f = 0.5 a translation moves by
    // -0.2. Groups without curves need no correction.
    const float f = result.m_NormalizedTime;
    for (uint32_t k = 0; k < pose.m_Count; ++k)
    {
        xform& x = pose.m_X[k];
        const xform& start = startPose.m_X[k];
        const xform& stop = stopPose.m_X[k];
        if (flags[k] & 0x7u)
            x.t = x.t + (start.t - stop.t) * f;
        if (flags[k] & 0xF0u)
        {
            // d leads from the stop rotation to the start's. Scaling x, y, z by f and normalising
            // gives part of that turn, exact at both ends and approximate between them.
            const float4 d = QuatMul(Conj(stop.q), start.q);
            x.q = Normalize(QuatMul(x.q, Normalize(Float4(f * d.x, f * d.y, f * d.z, d.w))));
        }
        if (flags[k] & 0x700u)
        {
            const float4 ratio = start.s * Rcp(stop.s);
            x.s = x.s * SignedPow(ratio, f);
        }
    }
}
}

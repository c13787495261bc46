/*
 * Checks how a clip evaluated at a time and a previous time becomes root motion, a skeleton pose
 * or a human pose. The fixtures sample plain functions into dense clips, so the expected steps and
 * angles can be worked out by hand. Sampling or evaluation fills the fixture's result, and the
 * pose functions read from it, so sampling has to come first. A test often evaluates one fixture
 * several times: clip flags set earlier stay in force, and the result is overwritten by the next
 * evaluation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include "Runtime/Motivo/ClipEvaluation.h"
#include "Tests/Runtime/Motivo/MotivoTestSupport.h"

using namespace motivo;

namespace
{
    // Multiplying by it turns degrees into radians, dividing turns radians into degrees.
    const float kDegree = 3.14159265f / 180.0f;

    // A dense clip of the given curves sampled at 1001 frames over [0, 1] seconds, bound one
    // float per curve, the curves driving the given slots.
    struct DenseFixture
    {
        // Members are initialised in the order of declaration, and the ones below allocate from
        // this one. Being first, it is also destroyed last.
        memory::MotivoAllocator a{kMemAnimation};
        ClipMuscleConstant* clip = CreateClipMuscleConstant(a, 16);
        Clip* data = memory::AllocateRecord<Clip>(a, 4);
        ClipResult* result = nullptr;
        ClipScratch* scratch = nullptr;

        // Curve c drives slots[c]. The slot list may be shorter than the curve list, even empty:
        // the remaining curves are sampled and bound but drive no slot.
        DenseFixture(const std::vector<std::function<float(float)>>& curves, const std::vector<int>& slots)
        {
            const uint32_t n = uint32_t(curves.size());
            // Frame 1000 falls on time 1, so both ends are sampled exactly and times such as 0.2
            // and 0.3 lie on a frame up to rounding.
            const int32_t frames = 1001;
            float* samples = memory::AllocateArray<float>(a, uint32_t(frames) * n, 4);
            // Samples are stored frame by frame, with all curves of one frame side by side.
            for (int32_t f = 0; f < frames; ++f)
                for (uint32_t c = 0; c < n; ++c)
                    samples[size_t(f) * n + c] = curves[c](float(f) / 1000.0f);
            DenseClip& d = data->m_DenseClip;
            d.m_FrameCount = frames;
            d.m_CurveCount = n;
            d.m_SampleRate = 1000.0f;
            d.m_BeginTime = 0.0f;
            d.m_SampleArray.count = uint32_t(frames) * n;
            d.m_SampleArray.data.Set(samples);
            std::vector<std::pair<uint32_t, uint32_t>> entries;
            for (uint32_t c = 0; c < n; ++c)
                entries.push_back({ 100 + c, kFloatType });
            data->m_Binding.Set(MakeDescription(a, entries));
            clip->m_Clip.Set(data);
            for (uint32_t c = 0; c < slots.size(); ++c)
                clip->m_IndexArray[slots[c]] = int32_t(c);
            clip->m_KeepOriginalPositionY = false;
            // Result and scratch are created from the clip, so its data, binding and slots are
            // attached first.
            result = CreateClipResult(*clip, a);
            scratch = CreateClipScratch(*clip, false, nullptr, a);
        }
        ~DenseFixture()
        {
            DestroyClipResult(result, a);
            DestroyClipScratch(scratch, a);
        }
    };

    // The braces fill the fields in their order of declaration; reordering ClipSampleArgs would
    // silently change what these numbers mean.
    ClipSampleArgs Args(float time, float previous)
    {
        return { time, previous, 0, 1.0f, false, false, 0.0f };
    }

    // For a turn by a about y, q.y is sin(a/2) and q.w is cos(a/2), so twice their atan2 is a.
    // Negating q gives an angle 360° away, which matters where a test compares signs.
    float AngleAboutY(const float4& q) { return 2.0f * std::atan2(q.y, q.w) / kDegree; }
}

TEST(ClipTime, StartStopLoopReverseAndOffsets)
{
    memory::MotivoAllocator a(kMemAnimation);
    ClipMuscleConstant* clip = CreateClipMuscleConstant(a, 16);
    clip->m_StartTime = 2.0f;
    clip->m_StopTime = 4.0f;
    float n;
    // The clip runs from 2 to 4, so 0.2 maps to 2 + 0.2 × 2 = 2.4.
    EXPECT_FLOAT_EQ(2.4f, MapClipTime(*clip, 0.2f, false, 0.0f, n));
    // Without looping 1.3 is held at the end, and the offset of 0.7 does not move it from there.
    EXPECT_FLOAT_EQ(4.0f, MapClipTime(*clip, 1.3f, false, 0.7f, n));
    // Reversed, the same 0.2 counts back from the stop time: 4 - 0.4 = 3.6.
    EXPECT_FLOAT_EQ(3.6f, MapClipTime(*clip, 0.2f, true, 0.0f, n));
    clip->m_LoopBlend = true;
    MapClipTime(*clip, 1.3f, false, 0.0f, n);
    // From here on the normalised time in n is checked: looping drops the whole cycle from 1.3.
    EXPECT_NEAR(0.3f, n, 1e-6f);
    MapClipTime(*clip, -0.25f, false, 0.0f, n);
    // A negative time is left as it is, not wrapped to 0.75.
    EXPECT_EQ(-0.25f, n);
    clip->m_CycleOffset = 0.25f;
    MapClipTime(*clip, 0.2f, false, 0.0f, n);
    // The clip's own cycle offset is added: 0.2 + 0.25.
    EXPECT_NEAR(0.45f, n, 1e-6f);
    MapClipTime(*clip, 1.3f, false, 0.0f, n);
    // With a whole cycle dropped, 1.3 + 0.25 becomes 0.55.
    EXPECT_NEAR(0.55f, n, 1e-6f);
}

TEST(ClipTime, EmptySlotsSampleTheIdentity)
{
    DenseFixture f({ [](float) { return 0.6f; }, [](float) { return 0.8f; } }, {});
    // The fixture was given no slots, so the two curves are attached by hand to the rotation,
    // which follows the three translation slots.
    f.clip->m_IndexArray[kMotionSlot + 3] = 0;  // body rotation x
    f.clip->m_IndexArray[kMotionSlot + 5] = 1;  // body rotation z
    SampleClipAtTime(*f.clip, Args(0.5f, 0.4f), *f.result, *f.scratch);
    FillClipHumanPose(*f.clip, *f.result);
    // No curve for y: 0; none for w: 1, then normalised.
    const float4 q = f.result->m_Pose.m_RootX.q;
    // The sampled quaternion is (0.6, 0, 0.8, 1) with length √2, so k is about 0.7071 and x
    // becomes about 0.4243.
    const float k = 1.0f / std::sqrt(0.36f + 0.64f + 1.0f);
    EXPECT_NEAR(0.6f * k, q.x, 1e-6f);
    EXPECT_EQ(0.0f, q.y);
    EXPECT_NEAR(k, q.w, 1e-6f);
}

TEST(GenericRootMotion, TheStepSeenFromThePreviousRoot)
{
    // Translation x, y, z, then rotation x, y, z, w. The factor 0.7853982 is π/4, half of a
    // quarter turn, because a quaternion holds half angles: the root turns 90° × n about y.
    const std::vector<std::function<float(float)>> root = {
        [](float n) { return 2.0f * n; }, [](float n) { return 0.5f * n; }, [](float n) { return n; },
        [](float) { return 0.0f; }, [](float n) { return std::sin(0.7853982f * n); },
        [](float) { return 0.0f; }, [](float n) { return std::cos(0.7853982f * n); },
    };
    DenseFixture f(root, { 0, 1, 2, 3, 4, 5, 6 });
    // The root goes from (0.4, 0.1, 0.2) at 18° to (0.6, 0.15, 0.3) at 27°. The step (0.2, 0.05,
    // 0.1) is turned back by the 18° of the previous root: x = 0.2 cos 18° - 0.1 sin 18° = 0.1593
    // and z = 0.2 sin 18° + 0.1 cos 18° = 0.1569. The turn is 27° - 18° = 9°.
    EvaluateGenericRootMotion(*f.clip, Args(0.3f, 0.2f), *f.result, *f.scratch);
    EXPECT_NEAR(0.1593f, f.result->m_DX.t.x, 1e-4f);
    EXPECT_NEAR(0.05f, f.result->m_DX.t.y, 1e-4f);
    EXPECT_NEAR(0.1569f, f.result->m_DX.t.z, 1e-4f);
    EXPECT_NEAR(9.0f, AngleAboutY(f.result->m_DX.q), 1e-2f);
    EXPECT_NEAR(27.0f, AngleAboutY(f.result->m_RootX.q), 1e-2f);

    // Not moving gives the identity; without loop blending 1.3 and 1.6 both clamp to the end.
    EvaluateGenericRootMotion(*f.clip, Args(0.4f, 0.4f), *f.result, *f.scratch);
    // Equal times must give the identity bit for bit, while the clamped pair below is allowed
    // rounding.
    EXPECT_TRUE(SameBits(IdentityXForm(), f.result->m_DX));
    EvaluateGenericRootMotion(*f.clip, Args(1.6f, 1.3f), *f.result, *f.scratch);
    EXPECT_NEAR(0.0f, f.result->m_DX.t.x, 1e-6f);
    EXPECT_NEAR(1.0f, f.result->m_DX.q.w, 1e-6f);

    // Loop-blend flags: the XZ motion and the turn are taken out.
    f.clip->m_LoopBlendPositionXZ = true;
    f.clip->m_LoopBlendOrientation = true;
    EvaluateGenericRootMotion(*f.clip, Args(0.3f, 0.2f), *f.result, *f.scratch);
    // Exact comparisons: these components are to be 0 or 1 outright, not a small remainder of a
    // subtraction.
    EXPECT_EQ(0.0f, f.result->m_DX.t.x);
    EXPECT_EQ(0.0f, f.result->m_DX.t.z);
    EXPECT_EQ(1.0f, f.result->m_DX.q.w);
    EXPECT_EQ(0.0f, f.result->m_DX.q.y);
    // With the XZ motion taken out, the root keeps the x of the clip's start transform.
    EXPECT_EQ(f.clip->m_MotionStartX.t.x, f.result->m_RootX.t.x);

    // No root translation curve: identity delta and root.
    f.clip->m_IndexArray[0] = -1;
    // Clearing slot 0 is enough. The other six slots still name curves, yet the whole root falls
    // back to the identity.
    EvaluateGenericRootMotion(*f.clip, Args(0.3f, 0.2f), *f.result, *f.scratch);
    EXPECT_TRUE(SameBits(IdentityXForm(), f.result->m_RootX));
}

TEST(GenericRootMotion, HeadingDropsTheTiltAndSurvivesUpsideDown)
{
    const float4 turn = AxisAngle(0, 1, 0, 90.0f * kDegree);
    const float4 tilt = AxisAngle(1, 0, 0, 30.0f * kDegree);
    // The 90° heading must come out whether the tilt is applied before or after the turn; its half
    // angle of 45° gives 0.70711 twice.
    for (const float4& q : { QuatMul(turn, tilt), QuatMul(tilt, turn) })
    {
        const float4 h = Heading(q);
        EXPECT_NEAR(0.70711f, h.y, 1e-5f);
        EXPECT_NEAR(0.70711f, h.w, 1e-5f);
    }
    // A roll about the forward axis z must not change the heading either: sin 60° and cos 60°
    // remain of the 120° turn.
    const float4 h = Heading(QuatMul(AxisAngle(0, 1, 0, 120.0f * kDegree), AxisAngle(0, 0, 1, 45.0f * kDegree)));
    EXPECT_NEAR(0.86603f, h.y, 1e-5f);
    EXPECT_NEAR(0.5f, h.w, 1e-5f);
    // Half a turn about x leaves both y and w of the quaternion at about 0, so they fix no
    // heading. The test accepts any result that is finite and of unit length.
    const float4 upsideDown = Heading(AxisAngle(1, 0, 0, 3.1415927f));
    EXPECT_TRUE(std::isfinite(upsideDown.y) && std::isfinite(upsideDown.w));
    EXPECT_NEAR(1.0f, Dot4(upsideDown, upsideDown), 1e-6f);
}

namespace
{
    // Leaf poses over a chain 0 <- 1 <- 2 whose default pose puts node 1 at (0, 1, 0).
    struct LeafFixture
    {
        memory::MotivoAllocator a{kMemAnimation};
        // The list holds the parent of each node, with -1 for the root.
        Skeleton* skeleton = MakeSkeleton(a, { -1, 0, 1 });
        SkeletonPose* pose = CreateSkeletonPose(*skeleton, a);
        SkeletonPose* model = CreateSkeletonPose(*skeleton, a);
        SkeletonPose* start = CreateSkeletonPose(*skeleton, a);
        SkeletonPose* stop = CreateSkeletonPose(*skeleton, a);
        SkeletonPose* defaults = CreateSkeletonPose(*skeleton, a);
        // One word per node, cleared because the tests compare whole words.
        uint32_t flags[3] = { 0, 0, 0 };
        LeafFixture() { defaults->m_X[1].t = Float4(0, 1, 0, 0); }
    };
}

TEST(LeafPose, CurvesDriveChannelsAndTheRestIsTheDefault)
{
    LeafFixture l;
    DenseFixture f({ [](float) { return 0.5f; }, [](float) { return 9.0f; } }, {});
    // Each binding names a node and a channel. Channel 0 is translation x; the second binding has
    // node -1, so its value of 9 must not turn up in the pose.
    const ClipCurveBinding bindings[2] = { { 1, 0 }, { -1, 5 } };
    // The bindings go in as a bare pointer without a length, so the delta array is given the same
    // number of entries as there are curves.
    f.clip->m_ValueArrayDelta.count = 2;
    f.clip->m_ValueArrayDelta.data.Set(memory::AllocateZeroArray<ValueDelta>(f.a, 2));
    SampleClipAtTime(*f.clip, Args(0.5f, 0.4f), *f.result, *f.scratch);
    WriteClipSkeletonPose(*l.skeleton, -1, *l.pose, *l.model, l.flags, *l.start, *l.stop, *l.defaults, *f.clip, *f.result, bindings);
    // Translation x comes from the curve, while y and the rotation keep the values of the default
    // pose.
    EXPECT_EQ(0.5f, l.pose->m_X[1].t.x);
    EXPECT_EQ(1.0f, l.pose->m_X[1].t.y);
    EXPECT_EQ(1.0f, l.pose->m_X[1].q.w);
    EXPECT_EQ((1u << 0) | (1u << 12) | kNodeWrittenBit, l.flags[1]);
    EXPECT_EQ(0u, l.flags[0] | l.flags[2]);

    // With root-motion node 2, node 1's curve is ignored but its update bits stay.
    LeafFixture r;
    // Node 1 is the parent of root-motion node 2. The fresh LeafFixture keeps flags of the first
    // write out of the comparison, and the sampled result is used again. Compared with the word
    // above, bit 0 is gone and bit 12 remains.
    WriteClipSkeletonPose(*r.skeleton, 2, *r.pose, *r.model, r.flags, *r.start, *r.stop, *r.defaults, *f.clip, *f.result, bindings);
    EXPECT_EQ(0.0f, r.pose->m_X[1].t.x);
    EXPECT_EQ((1u << 12) | kNodeWrittenBit, r.flags[1]);
}

TEST(LeafPose, TheRootMotionNodeKeepsItsPlaceWithoutTheRoot)
{
    const float4 q30 = AxisAngle(0, 1, 0, 30.0f * kDegree);
    // Node 1 hangs directly below the skeleton root, node 2 one level deeper, so the second pass
    // also goes through a parent with an offset of its own.
    for (int32_t r : { 1, 2 })
    {
        LeafFixture l;
        const std::vector<std::function<float(float)>> curves = {
            [](float) { return 1.0f; }, [](float) { return 2.0f; }, [](float) { return 3.0f; },
            [q30](float) { return q30.y; }, [q30](float) { return q30.w; } };
        DenseFixture f(curves, {});
        const uint32_t node = uint32_t(r);
        // Channels 0 to 2 are translation x, y and z; 5 and 7 are rotation y and w. Rotation x and
        // z have no curve and stay at the default 0.
        const ClipCurveBinding bindings[5] = { { r, 0 }, { r, 1 }, { r, 2 }, { r, 5 }, { r, 7 } };
        f.clip->m_ValueArrayDelta.count = 5;
        f.clip->m_ValueArrayDelta.data.Set(memory::AllocateZeroArray<ValueDelta>(f.a, 5));
        SampleClipAtTime(*f.clip, Args(0.5f, 0.4f), *f.result, *f.scratch);
        // The sampled root is replaced by one that matches the curves in x, z and turn. Taking it
        // out of (1, 2, 3) leaves (0, 2, 0), and turning back by 30° cancels the rotation.
        f.result->m_RootX.t = Float4(1, 0, 3, 0);
        f.result->m_RootX.q = q30;
        // The parent's height of 1 is added on the way to model space and taken off again, so node
        // 2 still ends at a local y of 2.
        if (r == 2)
            l.defaults->m_X[1].t = Float4(0, 1, 0, 0);
        else
            l.defaults->m_X[1].t = Float4(0, 0, 0, 0);
        WriteClipSkeletonPose(*l.skeleton, r, *l.pose, *l.model, l.flags, *l.start, *l.stop, *l.defaults, *f.clip, *f.result, bindings);
        EXPECT_NEAR(0.0f, l.pose->m_X[node].t.x, 1e-5f) << r;
        EXPECT_NEAR(2.0f, l.pose->m_X[node].t.y, 1e-5f) << r;
        EXPECT_NEAR(0.0f, l.pose->m_X[node].t.z, 1e-5f) << r;
        // The sign is dropped because q and -q are the same rotation.
        EXPECT_NEAR(1.0f, std::fabs(l.pose->m_X[node].q.w), 1e-6f) << r;
        // The removed root motion must not reappear on the top node.
        EXPECT_TRUE(SameBits(IdentityXForm(), l.pose->m_X[0]));
    }
}

TEST(LeafPose, LoopBlendTakesTheEndToStartDifferenceOut)
{
    const float4 q30 = AxisAngle(0, 1, 0, 30.0f * kDegree);
    const float4 q40 = AxisAngle(0, 1, 0, 40.0f * kDegree);
    const std::vector<std::function<float(float)>> curves = {
        [](float) { return 1.0f; }, [q30](float) { return q30.y; }, [q30](float) { return q30.w; }, [](float) { return 1.0f; } };
    struct Case { float f; float x; float degrees; float scale; };
    // The end-to-start difference is removed in proportion to f. Translation at 0.25 is 1 - 0.25 ×
    // 4 = 0, and scale is divided by a power: 1 / 2^0.25 = 0.8409. The rotation is not linear in
    // the angle: 19.6° matches 30° less 2 atan(0.25 tan 20°) = 10.4°, where a plain quarter of 40°
    // would leave 20° and miss the tolerance.
    const Case cases[] = { { 0.25f, 0.0f, 19.6f, 0.8409f }, { 1.0f, -3.0f, -10.0f, 0.5f }, { 0.0f, 1.0f, 30.0f, 1.0f } };
    for (const Case& c : cases)
    {
        LeafFixture l;
        DenseFixture f(curves, {});
        f.clip->m_LoopBlend = true;
        ValueDelta* deltas = memory::AllocateZeroArray<ValueDelta>(f.a, 4);
        // Each pair is the curve's value at the start and at the end of the clip. Entries 1 and 2
        // together describe a turn from 0° to 40°, and the last a scale from 1 to 2.
        deltas[0] = { 0.0f, 4.0f };
        deltas[1] = { 0.0f, q40.y };
        deltas[2] = { 1.0f, q40.w };
        deltas[3] = { 1.0f, 2.0f };
        f.clip->m_ValueArrayDelta.count = 4;
        f.clip->m_ValueArrayDelta.data.Set(deltas);
        const ClipCurveBinding bindings[4] = { { 2, 0 }, { 2, 5 }, { 2, 7 }, { 2, 8 } };
        SampleClipAtTime(*f.clip, Args(0.5f, 0.4f), *f.result, *f.scratch);
        // Set after sampling, which fills the result. The curves are constant, so the sampled
        // values hold for whatever fraction is written here.
        f.result->m_NormalizedTime = c.f;
        WriteClipSkeletonPose(*l.skeleton, -1, *l.pose, *l.model, l.flags, *l.start, *l.stop, *l.defaults, *f.clip, *f.result, bindings);
        EXPECT_NEAR(c.x, l.pose->m_X[2].t.x, 1e-5f) << c.f;
        EXPECT_NEAR(c.degrees, AngleAboutY(l.pose->m_X[2].q), 0.05f) << c.f;
        EXPECT_NEAR(c.scale, l.pose->m_X[2].s.x, 1e-4f) << c.f;
    }
}

#include "Runtime/Motivo/HumanClip.h"

namespace
{
    // A human clip whose body walks (2n, 0.9, n) turning 90° × n about y and tilted 10° about
    // x, with the feet below it at (∓0.1, -0.9, 0).
    struct HumanClipFixture : DenseFixture
    {
        // Static because the constructor calls it to build the argument of the base class, before
        // any member of this object exists.
        static std::vector<std::function<float(float)>> Curves()
        {
            const float tilt = 10.0f * kDegree;
            // The turn stands on the left, so taking it off from that side leaves exactly the
            // tilt.
            auto body = [tilt](float n) { return QuatMul(AxisAngle(0, 1, 0, 1.5707964f * n), AxisAngle(1, 0, 0, tilt)); };
            // The order has to match the slot list in the constructor. The lambdas capture by
            // value because the clip is sampled after this function has returned.
            return { [](float n) { return 2.0f * n; }, [](float) { return 0.9f; }, [](float n) { return n; },
                     [body](float n) { return body(n).x; }, [body](float n) { return body(n).y; }, [body](float n) { return body(n).z; },
                     [body](float n) { return body(n).w; },
                     [](float) { return -0.1f; }, [](float) { return -0.9f; }, [](float) { return 0.1f; }, [](float) { return -0.9f; } };
        }
        // A goal takes seven slots, three for translation and four for rotation, so the second
        // foot starts at kGoalSlot + 7. Slots without a curve, such as the feet's z, sample as the
        // identity.
        HumanClipFixture()
            : DenseFixture(Curves(), { kMotionSlot, kMotionSlot + 1, kMotionSlot + 2, kMotionSlot + 3, kMotionSlot + 4, kMotionSlot + 5,
                                       kMotionSlot + 6, kGoalSlot, kGoalSlot + 1, kGoalSlot + 7, kGoalSlot + 8 })
        {
        }
    };
}

TEST(HumanClip, TheBodySplitsIntoMotionAndPose)
{
    HumanClipFixture f;
    EvaluateHumanClip(*f.clip, Args(0.3f, 0.2f), *f.result, *f.scratch);
    const xform root = f.result->m_Pose.m_RootX;
    EXPECT_NEAR(0.0f, root.t.x, 1e-5f);
    EXPECT_NEAR(0.0f, root.t.y, 1e-5f);
    EXPECT_NEAR(0.0f, root.t.z, 1e-5f);
    // The heading is removed: the tilt about x is left.
    const float4 tilt = AxisAngle(1, 0, 0, 10.0f * kDegree);
    // The half angle of 5° gives about 0.0872, compared without sign.
    EXPECT_NEAR(tilt.x, std::fabs(root.q.x), 1e-4f);
    EXPECT_NEAR(0.0f, root.q.y, 1e-4f);
    const xform delta = f.result->m_DX;
    // The turn goes into the step instead: 27° - 18° = 9°.
    EXPECT_NEAR(9.0f, AngleAboutY(delta.q), 2e-2f);
    // The root of the generic path is not used for a human clip and stays the identity.
    EXPECT_TRUE(SameBits(IdentityXForm(), f.result->m_RootX));
    // The foot goals are placed under the body root.
    EXPECT_NEAR(-0.9f, f.result->m_Pose.m_GoalArray[0].m_X.t.y, 2e-2f);

    // The level lowers the pose by 0.5 but must leave the step as it was, which is why delta was
    // copied before evaluating again.
    f.clip->m_Level = 0.5f;
    EvaluateHumanClip(*f.clip, Args(0.3f, 0.2f), *f.result, *f.scratch);
    EXPECT_NEAR(-0.5f, f.result->m_Pose.m_RootX.t.y, 1e-5f);
    EXPECT_NEAR(delta.t.x, f.result->m_DX.t.x, 1e-6f);

    f.clip->m_Level = 0.25f;
    // Now the height comes from the start transform, still less the level: 0.7 - 0.25 = 0.45.
    f.clip->m_KeepOriginalPositionY = true;
    f.clip->m_StartX.t.y = 0.7f;
    EvaluateHumanClip(*f.clip, Args(0.3f, 0.2f), *f.result, *f.scratch);
    EXPECT_NEAR(0.7f - 0.25f, f.result->m_Pose.m_RootX.t.y, 1e-5f);

    f.clip->m_LoopBlendOrientation = true;
    EvaluateHumanClip(*f.clip, Args(0.3f, 0.2f), *f.result, *f.scratch);
    // With the orientation flag the step has no turn at all, so the comparison is exact.
    EXPECT_EQ(1.0f, f.result->m_DX.q.w);
    EXPECT_EQ(0.0f, f.result->m_DX.q.y);
}

TEST(HumanClip, AMirroredClipTurnsAndStepsTheOtherWay)
{
    HumanClipFixture f;
    EvaluateHumanClip(*f.clip, Args(0.3f, 0.2f), *f.result, *f.scratch);
    // Copies, since the mirrored evaluation below writes into the same result.
    const xform delta = f.result->m_DX;
    const xform left = f.result->m_PrevLeftFootX, right = f.result->m_PrevRightFootX;
    ClipSampleArgs mirrored = Args(0.3f, 0.2f);
    mirrored.m_Mirror = true;
    EvaluateHumanClip(*f.clip, mirrored, *f.result, *f.scratch);
    // Mirroring flips x, which reverses the sideways step and the turn about y. The feet also
    // change sides, so the left one is compared with the former right one.
    EXPECT_NEAR(-delta.t.x, f.result->m_DX.t.x, 1e-6f);
    EXPECT_NEAR(-AngleAboutY(delta.q), AngleAboutY(f.result->m_DX.q), 1e-3f);
    EXPECT_NEAR(-right.t.x, f.result->m_PrevLeftFootX.t.x, 1e-6f);
    EXPECT_NEAR(-left.t.x, f.result->m_PrevRightFootX.t.x, 1e-6f);

    // Target index 3 (the right foot) of a mirrored clip samples the left foot and mirrors it.
    mirrored.m_TargetIndex = 3;
    mirrored.m_TargetTime = 0.5f;
    EvaluateHumanClip(*f.clip, mirrored, *f.result, *f.scratch);
    EXPECT_TRUE(std::isfinite(f.result->m_TargetX.t.x));
    ClipSampleArgs plain = Args(0.3f, 0.2f);
    // Index 2, the left foot, of the plain clip gives the reference for the mirrored right foot at
    // the same target time.
    plain.m_TargetIndex = 2;
    plain.m_TargetTime = 0.5f;
    EvaluateHumanClip(*f.clip, plain, *f.result, *f.scratch);
    const float leftFootX = f.result->m_TargetX.t.x;
    EvaluateHumanClip(*f.clip, mirrored, *f.result, *f.scratch);
    EXPECT_NEAR(-leftFootX, f.result->m_TargetX.t.x, 1e-5f);
}

/*
 * Checks the human pose record and the functions that copy, combine, mirror and blend it, then the
 * ones that derive a body transform or a bone rotation from it. The pose tests get their inputs
 * from Busy, which is deterministic, so calling it again with the same seed yields the untouched
 * original to compare against. Outputs usually start as a Busy pose with another seed, which
 * exposes fields that a function leaves alone. The body tests use Body, a flat skeleton whose few
 * relevant nodes are placed by hand. Bit comparisons are used where a value must be copied or left
 * as it is, tolerances where it is computed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include "Runtime/Motivo/Human.h"
#include "Runtime/Motivo/HumanPose.h"
#include "Tests/Runtime/Motivo/MotivoTestSupport.h"

using namespace motivo;

namespace
{
    // Compares lane by lane, so a quaternion and its negation count as different although they are
    // the same rotation. A tolerance of 0 demands equal values.
    void ExpectNear(const float4& a, const float4& b, float tolerance)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
        EXPECT_NEAR(a.w, b.w, tolerance);
    }

    // A pose with every member set to something distinct.
    HumanPose Busy(float seed)
    {
        HumanPose p;
        InitHumanPose(p);
        // The z scale is -1.5 for each k, so the weighting and blending tests can check that a
        // power is taken of the magnitude and the sign is put back. The rotation is normalised
        // because the arithmetic expects unit quaternions.
        auto fill = [&](xform& x, float k) {
            x.t = Float4(seed + k, -k, 0.5f * k, 0);
            x.q = Normalize(AxisAngle(0.3f, 1, -0.2f, 0.2f * k + seed));
            x.s = Float4(1 + 0.1f * k, 2 - 0.1f * k, -1.5f, 1);
        };
        fill(p.m_RootX, 1);
        for (int g = 0; g < 4; ++g)
        {
            fill(p.m_GoalArray[g].m_X, float(g + 2));
            p.m_GoalArray[g].m_WeightT = 0.1f * g;
            p.m_GoalArray[g].m_WeightR = 0.2f * g;
        }
        p.m_LookAtPosition = Float4(1, 2, 3, 0);
        p.m_LookAtWeight = Float4(0.5f, 0.6f, 0.7f, 0.8f);
        fill(p.m_LeftHandPose.m_GrabX, 7);
        p.m_LeftHandPose.m_Grab = 0.9f;
        for (int i = 0; i < HumanPose::kDoFCount; ++i)
            p.m_DoFArray[i] = seed + 0.01f * i;
        for (int i = 0; i < HandPose::kDoFCount; ++i)
        {
            p.m_LeftHandPose.m_DoFArray[i] = -0.02f * i;
            p.m_RightHandPose.m_DoFArray[i] = 0.03f * i;
        }
        return p;
    }

    // Compares raw bytes, so it is stricter than float equality: 0 and -0 differ here.
    bool Same(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }
    // Bits 0 to 31 of the mask are in the first word, bits 32 and up in the second.
    HumanPoseMask Mask(uint32_t low, uint32_t high) { HumanPoseMask m; m.m_Words[0] = low; m.m_Words[1] = high; return m; }
}

TEST(HumanPoseRecord, InitAndCopies)
{
    // Starts from a filled pose, so the zeros and identities below can only come from
    // InitHumanPose.
    HumanPose p = Busy(0.5f);
    InitHumanPose(p);
    const xform identity = IdentityXForm();
    EXPECT_TRUE(SameBits(identity, p.m_RootX));
    EXPECT_TRUE(SameBits(identity, p.m_GoalArray[3].m_X));
    EXPECT_TRUE(SameBits(identity, p.m_RightHandPose.m_GrabX));
    EXPECT_EQ(0.0f, p.m_GoalArray[1].m_WeightR);
    EXPECT_EQ(0.0f, p.m_LookAtWeight.w);
    EXPECT_EQ(0.0f, p.m_DoFArray[51]);

    const HumanPose source = Busy(0.25f);
    HumanPose values = Busy(3.0f);
    // With the last argument true the destination keeps its own root while the muscle values are
    // copied: slot 7 becomes 0.25 + 0.07 = 0.32.
    CopyHumanPose(values, source, true);
    EXPECT_TRUE(SameBits(Busy(3.0f).m_RootX, values.m_RootX));
    EXPECT_EQ(source.m_DoFArray[7], values.m_DoFArray[7]);

    HumanPose rootOnly = Busy(3.0f);
    // Bit 0 selects the root. What the mask leaves out is reset rather than kept: muscle values go
    // to 0 and goal transforms to identity. The goal weights are an exception, and goal 2 still
    // holds 0.2.
    CopyHumanPoseMasked(rootOnly, source, Mask(1, 0));
    EXPECT_TRUE(SameBits(source.m_RootX, rootOnly.m_RootX));
    EXPECT_EQ(0.0f, rootOnly.m_DoFArray[0]);
    EXPECT_EQ(0.0f, rootOnly.m_RightHandPose.m_DoFArray[19]);
    EXPECT_TRUE(SameBits(identity, rootOnly.m_GoalArray[2].m_X));
    EXPECT_EQ(Busy(3.0f).m_GoalArray[2].m_WeightT, rootOnly.m_GoalArray[2].m_WeightT);

    HumanPose allButRoot = Busy(3.0f);
    // Sets bits 1 to 58, the complement of the root bit within the 59 bits in use. The left hand's
    // grab transform still keeps the destination's value, so the mask does not govern it.
    CopyHumanPoseMasked(allButRoot, source, Mask(0xFFFFFFFEu, 0x7FFFFFFu));
    EXPECT_TRUE(SameBits(identity, allButRoot.m_RootX));
    EXPECT_TRUE(SameBits(source.m_GoalArray[2].m_X, allButRoot.m_GoalArray[2].m_X));
    EXPECT_TRUE(Same(source.m_DoFArray, allButRoot.m_DoFArray, sizeof(source.m_DoFArray)));
    EXPECT_TRUE(Same(source.m_LeftHandPose.m_DoFArray, allButRoot.m_LeftHandPose.m_DoFArray, 80));
    EXPECT_TRUE(SameBits(Busy(3.0f).m_LeftHandPose.m_GrabX, allButRoot.m_LeftHandPose.m_GrabX));

    // The two words set exactly bits 19 to 34, the smallest mask that counts as having legs. The
    // loop then removes one of them at a time from a full mask; bit 33, for example, is bit 1 of
    // the second word.
    EXPECT_TRUE(HumanPoseMaskHasLegs(Mask(0xFFF80000u, 0x7u)));
    for (int bit = 19; bit <= 34; ++bit)
    {
        HumanPoseMask m = HumanPoseMask::Full();
        m.m_Words[bit / 32] &= ~(1u << (bit % 32));
        EXPECT_FALSE(HumanPoseMaskHasLegs(m)) << bit;
    }
    ExpectNear(GetGoalAxisRotation(0), Float4(0.5f, -0.5f, 0.5f, 0.5f), 0.0f);
    // Exact on purpose: 0.707107f is not the float nearest to the square root of one half, so a
    // computed value in place of the six-digit constant would fail here.
    EXPECT_EQ(0.707107f, GetGoalAxisRotation(3).w);
}

TEST(HumanPoseArithmetic, IdentitiesAndInPlaceCalls)
{
    const HumanPose p = Busy(0.4f);
    HumanPose identity;
    InitHumanPose(identity);
    HumanPose out = Busy(9.0f);
    // Composing with the identity must return p. The output starts from another seed to show that
    // the grab transform and the look-at position are not written.
    ComposeHumanPoses(out, p, identity);
    ExpectNear(out.m_RootX.t, p.m_RootX.t, 1e-6f);
    ExpectNear(out.m_GoalArray[1].m_X.q, p.m_GoalArray[1].m_X.q, 1e-6f);
    EXPECT_EQ(p.m_DoFArray[3], out.m_DoFArray[3]);
    EXPECT_TRUE(SameBits(Busy(9.0f).m_LeftHandPose.m_GrabX, out.m_LeftHandPose.m_GrabX));
    EXPECT_EQ(Busy(9.0f).m_LookAtPosition.x, out.m_LookAtPosition.x);

    HumanPose same = p;
    // Output and both inputs are one object. A pose minus itself gives zero translation and muscle
    // values, the identity rotation, and a scale of 1, not 0.
    DiffHumanPoses(same, same, same);
    ExpectNear(same.m_RootX.t, Float4(0, 0, 0, 0), 1e-6f);
    ExpectNear(same.m_RootX.q, Float4(0, 0, 0, 1), 1e-6f);
    EXPECT_EQ(1.0f, same.m_GoalArray[2].m_X.s.y);
    EXPECT_EQ(0.0f, same.m_DoFArray[10]);

    WeightHumanPose(out, p, 1.0f);
    ExpectNear(out.m_RootX.q, p.m_RootX.q, 1e-6f);
    EXPECT_FLOAT_EQ(p.m_RootX.s.z, out.m_RootX.s.z);
    // At weight 0 the rotation may come out as either sign of the identity, hence the fabs. The
    // scale magnitude becomes 1 but keeps its sign, so z is -1; at weight 0.5 it is -sqrt(1.5),
    // about -1.22.
    WeightHumanPose(out, p, 0.0f);
    EXPECT_EQ(0.0f, out.m_RootX.t.x);
    EXPECT_FLOAT_EQ(1.0f, std::fabs(out.m_RootX.q.w));
    EXPECT_EQ(-1.0f, out.m_RootX.s.z);
    EXPECT_EQ(0.0f, out.m_DoFArray[4]);
    WeightHumanPose(out, p, 0.5f);
    EXPECT_FLOAT_EQ(-std::sqrt(1.5f), out.m_RootX.s.z);

    // In place gives the bits of a separate result.
    const HumanPose reference = Busy(1.1f);
    HumanPose separate = Busy(9.0f), inPlace = p;
    DiffHumanPoses(separate, p, reference);
    // The result is written over an operand, so a component stored too early would corrupt the
    // ones computed after it. Comparing bits catches even a small difference.
    DiffHumanPoses(inPlace, inPlace, reference);
    EXPECT_TRUE(SameBits(separate.m_RootX, inPlace.m_RootX));
    EXPECT_TRUE(SameBits(separate.m_GoalArray[3].m_X, inPlace.m_GoalArray[3].m_X));
    EXPECT_TRUE(Same(separate.m_DoFArray, inPlace.m_DoFArray, sizeof(p.m_DoFArray)));
    separate = Busy(9.0f);
    // The difference above overwrote this pose, so it has to be restored before the composition is
    // tried in place.
    inPlace = p;
    ComposeHumanPoses(separate, p, reference);
    ComposeHumanPoses(inPlace, inPlace, reference);
    EXPECT_TRUE(SameBits(separate.m_RootX, inPlace.m_RootX));
}

TEST(HumanPoseArithmetic, MirrorSwapsSidesAndKeepsTheRest)
{
    const HumanPose p = Busy(0.3f);
    HumanPose m = p;
    MirrorHumanPose(m);
    EXPECT_EQ(p.m_DoFArray[0], m.m_DoFArray[0]);
    EXPECT_EQ(-p.m_DoFArray[1], m.m_DoFArray[1]);
    EXPECT_EQ(p.m_DoFArray[14], m.m_DoFArray[14]);
    // Arm values swap with the slot 9 further on (34 and 43), leg values with the slot 8 further
    // on (18 and 26).
    EXPECT_EQ(p.m_DoFArray[43], m.m_DoFArray[34]);
    EXPECT_EQ(p.m_DoFArray[18], m.m_DoFArray[26]);
    EXPECT_EQ(-p.m_GoalArray[1].m_X.t.x, m.m_GoalArray[0].m_X.t.x);
    // Goal transforms change sides but goal weights stay at their index: goal 0 keeps 0, where a
    // swap would bring in 0.1 from goal 1.
    EXPECT_EQ(p.m_GoalArray[0].m_WeightT, m.m_GoalArray[0].m_WeightT);
    EXPECT_EQ(-p.m_RootX.t.x, m.m_RootX.t.x);
    EXPECT_EQ(-p.m_RootX.q.y, m.m_RootX.q.y);
    EXPECT_TRUE(SameBits(p.m_RootX, m.m_RootX) == false);
    EXPECT_EQ(0, std::memcmp(&p.m_RootX.s, &m.m_RootX.s, 16));
    // Thirty-two bytes are two float4 values, so this also covers the one that follows
    // m_LookAtPosition in the record.
    EXPECT_EQ(0, std::memcmp(&p.m_LookAtPosition, &m.m_LookAtPosition, 32));
    EXPECT_TRUE(SameBits(p.m_LeftHandPose.m_GrabX, m.m_LeftHandPose.m_GrabX));
    EXPECT_EQ(p.m_LeftHandPose.m_Grab, m.m_LeftHandPose.m_Grab);
    // Finger values change sides, although the grab transform and grab value stay with their hand:
    // the left slot 5 takes the right hand's 0.15.
    EXPECT_EQ(p.m_RightHandPose.m_DoFArray[5], m.m_LeftHandPose.m_DoFArray[5]);
    // The feet turn half about their own y axis after the reflection.
    float4 q = p.m_GoalArray[1].m_X.q;
    q.y = -q.y;
    q.z = -q.z;
    ExpectNear(Normalize(QuatMul(q, Float4(0, 1, 0, 0))), m.m_GoalArray[0].m_X.q, 1e-7f);
}

TEST(HumanPoseBlending, WeightedBlendAndLayers)
{
    const HumanPose p = Busy(0.3f);
    HumanPose out = Busy(5.0f);
    const HumanPose* one[1] = { &p };
    float w = 1.0f;
    BlendHumanPoses(out, one, &w, 1);
    ExpectNear(out.m_RootX.q, p.m_RootX.q, 1e-6f);
    ExpectNear(out.m_RootX.t, p.m_RootX.t, 0.0f);
    w = 0.5f;
    // Weights below a total of 1 are not scaled up. Translations and muscle values simply halve,
    // while the rotation gets the remaining 0.5 from the identity quaternion before it is
    // normalised.
    BlendHumanPoses(out, one, &w, 1);
    ExpectNear(out.m_GoalArray[0].m_X.t, p.m_GoalArray[0].m_X.t * 0.5f, 0.0f);
    ExpectNear(out.m_GoalArray[0].m_X.q, Normalize(p.m_GoalArray[0].m_X.q * 0.5f + Float4(0, 0, 0, 0.5f)), 1e-7f);
    EXPECT_FLOAT_EQ(-std::sqrt(1.5f), out.m_RootX.s.z);
    EXPECT_EQ(0.5f * p.m_DoFArray[9], out.m_DoFArray[9]);
    EXPECT_EQ(Busy(5.0f).m_LookAtWeight.x, out.m_LookAtWeight.x);

    HumanPose negated = p;
    // The negated quaternion is the same rotation. Added without aligning signs, 0.75 and -0.75 of
    // it would cancel to zero and leave nothing to normalise.
    negated.m_RootX.q = -negated.m_RootX.q;
    const HumanPose* two[2] = { &p, &negated };
    const float weights[2] = { 0.75f, 0.75f };
    BlendHumanPoses(out, two, weights, 2);
    ExpectNear(out.m_RootX.q, p.m_RootX.q, 1e-6f);
    // The total weight of 1.5 is not divided out either: 0.39 becomes 0.585.
    EXPECT_FLOAT_EQ(1.5f * p.m_DoFArray[9], out.m_DoFArray[9]);
    BlendHumanPoses(out, two, weights, 0);
    EXPECT_TRUE(SameBits(IdentityXForm(), out.m_RootX));

    const HumanPose accumulated = Busy(2.0f);
    const HumanPoseMask full = HumanPoseMask::Full();
    HumanPose layered = accumulated;
    BlendHumanLayerOverride(layered, p, 1.0f, full);
    EXPECT_TRUE(SameBits(p.m_GoalArray[3].m_X, layered.m_GoalArray[3].m_X));
    EXPECT_TRUE(Same(p.m_DoFArray, layered.m_DoFArray, sizeof(p.m_DoFArray)));
    EXPECT_EQ(accumulated.m_GoalArray[3].m_WeightT, layered.m_GoalArray[3].m_WeightT);
    // Three ways to have no effect: a zero weight and a negative one under the full mask, and a
    // positive weight under a mask with no bit in use. The whole record must stay the same to the
    // byte.
    for (float weight : { 0.0f, -2.0f, 0.5f })
    {
        layered = accumulated;
        const HumanPoseMask none = Mask(0, 0xF8000000u);  // bits 59 to 63 are ignored
        BlendHumanLayerOverride(layered, p, weight, weight > 0 ? none : full);
        BlendHumanLayerAdditive(layered, p, weight, weight > 0 ? none : full);
        EXPECT_TRUE(Same(&accumulated, &layered, sizeof(HumanPose))) << weight;
    }
    HumanPose flippedScale = p;
    // The accumulated x scale is 1.1 and the layer's is -3. The result stays positive, so the sign
    // comes neither from the layer nor from the product.
    flippedScale.m_RootX.s = Float4(-3, -3, -3, 1);
    layered = accumulated;
    BlendHumanLayerOverride(layered, flippedScale, 0.5f, full);
    EXPECT_LT(0.0f, layered.m_RootX.s.x);

    HumanPose identity;
    InitHumanPose(identity);
    layered = accumulated;
    BlendHumanLayerAdditive(layered, identity, 0.6f, full);
    ExpectNear(layered.m_RootX.t, accumulated.m_RootX.t, 1e-6f);
    ExpectNear(layered.m_GoalArray[2].m_X.q, accumulated.m_GoalArray[2].m_X.q, 1e-6f);
    EXPECT_EQ(accumulated.m_DoFArray[30], layered.m_DoFArray[30]);
}

namespace
{
    // A human whose bones 1, 2, 13 and 14 sit at given positions in a flat skeleton.
    struct Body
    {
        // Declared first because the initialisers below allocate from it, and members are
        // initialised in order of declaration.
        memory::MotivoAllocator heap{kMemAnimation};
        Skeleton* skeleton = MakeSkeleton(heap, std::vector<int32_t>(24, 0));
        HumanConstant* human = memory::AllocateRecord<HumanConstant>(heap, 16);
        SkeletonPose* global = CreateSkeletonPose(*skeleton, heap);
        Body()
        {
            // The skeleton is made with 0 as the parent of each node, so node 0 must be turned
            // into the root here.
            skeleton->m_Node[0].m_ParentId = -1;
            human->m_RootX = IdentityXForm();
            human->m_Skeleton.Set(skeleton);
            for (int b = 0; b < kHumanBoneCount; ++b)
            {
                human->m_HumanBoneIndex[b] = b;
                human->m_HumanBoneMass[b] = 1.0f;
            }
        }
        // Writes the translations of the two hip and two shoulder nodes and nothing else; other
        // nodes keep what a test gave them.
        void Place(float turn)
        {
            const float4 q = AxisAngle(0, 1, 0, turn);
            global->m_X[1].t = Rotate(q, Float4(-0.1f, 0, 0, 0));
            global->m_X[2].t = Rotate(q, Float4(0.1f, 0, 0, 0));
            global->m_X[13].t = Rotate(q, Float4(-0.2f, 1, 0, 0));
            global->m_X[14].t = Rotate(q, Float4(0.2f, 1, 0, 0));
        }
    };
}

TEST(HumanBody, RotationFromHipsAndShoulders)
{
    Body body;
    body.Place(0.0f);
    ExpectNear(BodyRotation(*body.human, *body.global), Float4(0, 0, 0, 1), 1e-6f);
    body.Place(1.5707964f);  // left to right along -z
    const float4 turned = BodyRotation(*body.human, *body.global);
    ExpectNear(turned, Float4(0, 0.7071068f, 0, 0.7071068f), 1e-6f);
    // The body rotation is measured relative to the human's root rotation, so the same quarter
    // turn in both gives the identity.
    body.human->m_RootX.q = AxisAngle(0, 1, 0, 1.5707964f);
    ExpectNear(BodyRotation(*body.human, *body.global), Float4(0, 0, 0, 1), 1e-6f);
}

TEST(HumanBody, MissingBonesFoldAndAddNoMass)
{
    Body body;
    body.human->m_HumanBoneIndex[kNeck] = -1;
    body.human->m_HumanBoneIndex[kLeftShoulder] = -1;
    HumanPose pose;
    InitHumanPose(pose);
    pose.m_DoFArray[6] = 0.1f, pose.m_DoFArray[7] = 0.2f, pose.m_DoFArray[8] = 0.3f;
    pose.m_DoFArray[34] = 1.0f;
    // The neck's three values move whole into slots 9 to 11. The shoulder's is scaled: 1.0 in slot
    // 34 adds 0.15 to slot 36. The emptied slots are zeroed, so nothing is applied twice.
    FoldMissingBoneDoF(*body.human, pose);
    EXPECT_FLOAT_EQ(0.1f, pose.m_DoFArray[9]);
    EXPECT_FLOAT_EQ(0.3f, pose.m_DoFArray[11]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[6]);
    EXPECT_FLOAT_EQ(0.15f, pose.m_DoFArray[36]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[34]);

    // Every part at the origin but the left foot: its share of the mass moves the centre.
    body.global->m_X[kLeftFoot].t = Float4(0, 0, 22, 0);
    xform centre;
    body.Place(0.0f);
    ComputeBodyTransform(centre, *body.human, *body.global);
    // Parts 3 (half of 3 and 5) and 5 see the foot; 22 parts carry mass (bones 9 and 11 missing).
    EXPECT_NEAR((11.0f + 22.0f) / 22.0f, centre.t.z, 1e-5f);
    EXPECT_EQ(1.0f, centre.s.w);
}

TEST(HumanBody, BonesTakeTheirValuesInAxisOrder)
{
    Body body;
    memory::MotivoAllocator& heap = body.heap;
    // Node 3 and 19 with bone axes: values reach them as (x, y, z) = (a2, a1, a0).
    Skeleton* skeleton = MakeSkeleton(heap, std::vector<int32_t>(24, 0), { MakeAxes(0), MakeAxes(0) },
                                      [] { std::vector<int32_t> ids(24, -1); ids[3] = 0; ids[19] = 1; return ids; }());
    skeleton->m_Node[0].m_ParentId = -1;
    body.human->m_Skeleton.Set(skeleton);
    // The poses in body were sized for its first skeleton; this one belongs to the skeleton with
    // bone axes.
    SkeletonPose* local = CreateSkeletonPose(*skeleton, heap);
    HumanPose pose;
    InitHumanPose(pose);
    pose.m_DoFArray[21] = 0.2f, pose.m_DoFArray[22] = 0.4f, pose.m_DoFArray[25] = 0.6f;
    // Slot 21 arrives in z and slot 22 in x, while y has no slot and stays 0. The toes have the
    // single slot 25, which arrives in z.
    SetBoneFromDoF(*body.human, pose, *local, kLeftLowerLeg);
    SetBoneFromDoF(*body.human, pose, *local, kLeftToes);
    float4 v;
    RotationToAxesValues(v, *skeleton, *local, 3);
    ExpectNear(v, Float4(0.4f, 0, 0.2f, 0), 1e-5f);
    RotationToAxesValues(v, *skeleton, *local, 19);
    ExpectNear(v, Float4(0, 0, 0.6f, 0), 1e-5f);
}

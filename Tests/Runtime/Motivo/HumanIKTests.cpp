/*
 * Checks the human retarget, the limb and look-at solvers and the twist spreading by calling them
 * directly on a Humanoid fixture. A test sets goals and weights in a HumanPose or changes a bone
 * by hand, runs a solver on the fixture's shared local, global and scratch poses, and compares the
 * outcome with known values or with copies saved beforehand. Tests that need world positions after
 * a solve rebuild the global pose from the local one with ComputeGlobalPose first. For degenerate
 * limbs and targets the result has to stay finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "Runtime/Motivo/HumanIK.h"
#include "Tests/Runtime/Motivo/HumanoidSupport.h"

using namespace motivo;

namespace
{
    bool Finite(const float4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }
    bool Finite(const SkeletonPose& pose)
    {
        for (uint32_t i = 0; i < pose.m_Count; ++i)
            if (!Finite(pose.m_X[i].t) || !Finite(pose.m_X[i].q) || !Finite(pose.m_X[i].s))
                return false;
        return true;
    }
    // Same rotation up to the sign of the quaternion.
    void ExpectSameRotation(const float4& a, const float4& b, float tolerance)
    {
        const float c = Dot4(a, b) < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(a.x, c * b.x, tolerance);
        EXPECT_NEAR(a.y, c * b.y, tolerance);
        EXPECT_NEAR(a.z, c * b.z, tolerance);
        EXPECT_NEAR(a.w, c * b.w, tolerance);
    }
}

TEST(HumanRetarget, RootGoalsAndHipsIntoAvatarSpace)
{
    Humanoid h;
    HumanPose a, c;
    InitHumanPose(a);
    a.m_RootX.t = Float4(0.2f, 0.9f, -0.1f, 0);
    a.m_RootX.q = AboutY(0.3f);
    for (int g = 0; g < 4; ++g)
    {
        a.m_GoalArray[g].m_X.t = Float4(0.1f * g, 0.2f, 0.3f, 0);
        a.m_GoalArray[g].m_X.q = Normalize(AxisAngle(1, 0.5f, 0, 0.2f * (g + 1)));
    }
    a.m_DoFArray[21] = 0.3f;
    InitHumanPose(c);
    c.m_LookAtWeight = Float4(0.1f, 0.2f, 0.3f, 0.4f);
    BuildSkeletonFromHumanPose(*h.human, a, nullptr, IdentityXForm(), c, *h.local, *h.global);
    EXPECT_TRUE(SameBits(a.m_RootX, c.m_RootX) || (std::fabs(c.m_RootX.q.w - a.m_RootX.q.w) < 1e-6f));
    EXPECT_TRUE(SameBits(c.m_RootX, h.local->m_X[0]));
    // Goals 0 and 1 are the feet and get an offset, so only the hands, 2 and 3, must keep their x:
    // 0.2 and 0.3 here.
    for (int g = 2; g < 4; ++g)
        EXPECT_NEAR(a.m_GoalArray[g].m_X.t.x, c.m_GoalArray[g].m_X.t.x, 1e-6f);
    // The feet move back along their own x axis by the foot's length.
    const float4 back = Rotate(c.m_GoalArray[0].m_X.q, Float4(-0.1f, 0, 0, 0));
    // back is turned by the goal rotation after the retarget, so its y share depends on how the
    // foot is tilted; goal 0 starts at y = 0.2 and ends at 0.2 + back.y.
    EXPECT_NEAR(a.m_GoalArray[0].m_X.t.y + back.y, c.m_GoalArray[0].m_X.t.y, 1e-6f);
    EXPECT_EQ(0.3f, c.m_DoFArray[21]);
    EXPECT_EQ(0.4f, c.m_LookAtWeight.w);  // never written here

    // A human scale of 2 doubles the translations.
    h.human->m_Scale = 2.0f;
    HumanPose doubled;
    InitHumanPose(doubled);
    BuildSkeletonFromHumanPose(*h.human, a, nullptr, IdentityXForm(), doubled, *h.local, *h.global);
    // A root y of 0.9 becomes 1.8, and the x of goal 3 goes from 0.3 to 0.6. The scale is put back
    // to 1 afterwards because the comparison with B expects a goal x of 5 unscaled.
    EXPECT_FLOAT_EQ(2.0f * c.m_RootX.t.y, doubled.m_RootX.t.y);
    EXPECT_FLOAT_EQ(2.0f * a.m_GoalArray[3].m_X.t.x, doubled.m_GoalArray[3].m_X.t.x);
    h.human->m_Scale = 1.0f;

    // With B the goals and values are B's, the hips are placed by A's values.
    HumanPose b1 = a, b2 = a, c1, c2;
    // b1 and b2 differ from each other in value 21, -0.5 against 0.9, and in goal 3. Equal hips
    // after both runs show that neither difference reaches the placement of the hips.
    b1.m_DoFArray[21] = -0.5f;
    b2.m_DoFArray[21] = 0.9f;
    b2.m_GoalArray[3].m_X.t.x = 5.0f;
    InitHumanPose(c1);
    InitHumanPose(c2);
    BuildSkeletonFromHumanPose(*h.human, a, &b1, IdentityXForm(), c1, *h.local, *h.global);
    const xform hips1 = h.local->m_X[uint32_t(h.Node(kHips))];
    BuildSkeletonFromHumanPose(*h.human, a, &b2, IdentityXForm(), c2, *h.local, *h.global);
    EXPECT_TRUE(SameBits(hips1, h.local->m_X[uint32_t(h.Node(kHips))]));
    EXPECT_EQ(0.9f, c2.m_DoFArray[21]);
    EXPECT_FLOAT_EQ(5.0f, c2.m_GoalArray[3].m_X.t.x);
}

TEST(HumanIKPass, AReachableFootGoalPutsTheAnkleOnIt)
{
    Humanoid h;
    HumanPose c;
    h.Pose(c);
    c.m_GoalArray[0].m_X.t = Float4(-0.05f, 0.2f, 0.1f, 0);
    c.m_GoalArray[0].m_WeightT = 1.0f;
    ApplyHumanIK(*h.human, c, *h.local, *h.global, *h.scratch);
    // The global pose is rebuilt from the local one, so the ankle position below tests the solved
    // local rotations and not whatever the IK pass left in h.global.
    ComputeGlobalPose(*h.skeleton, *h.local, *h.global);
    const float4 ankle = h.global->m_X[uint32_t(h.Node(kLeftFoot))].t;
    EXPECT_NEAR(-0.05f, ankle.x, 1e-4f);
    EXPECT_NEAR(0.2f, ankle.y, 1e-4f);
    EXPECT_NEAR(0.1f, ankle.z, 1e-4f);
    EXPECT_TRUE(Finite(*h.local));

    // A weight above 1 acts as 1; a rotation goal turns the hand's axis frame onto it.
    HumanPose r;
    h.Pose(r);
    const float4 goal = Normalize(AxisAngle(0.2f, 1, 0.1f, 0.7f));
    r.m_GoalArray[3].m_X.q = goal;
    r.m_GoalArray[3].m_WeightR = 1.5f;
    ApplyHumanIK(*h.human, r, *h.local, *h.global, *h.scratch);
    ComputeGlobalPose(*h.skeleton, *h.local, *h.global);
    const int32_t hand = h.Node(kRightHand);
    // The goal is given in the hand's axis frame, so the bone's world rotation has to be
    // multiplied by m_PostQ on the right before the two can be compared. Equality within 1e-5 also
    // shows that the weight of 1.5 did not overshoot the goal.
    const float4 post = h.skeleton->m_AxesArray[uint32_t(h.skeleton->m_Node[uint32_t(hand)].m_AxesId)].m_PostQ;
    ExpectSameRotation(goal, Normalize(QuatMul(h.global->m_X[uint32_t(hand)].q, post)), 1e-5f);
}

TEST(HumanIKPass, NoWeightsLeaveThePosesAlone)
{
    Humanoid h;
    HumanPose c;
    h.Pose(c);
    std::vector<xform> local(h.local->m_X.Get(), h.local->m_X.Get() + h.local->m_Count);
    std::vector<xform> global(h.global->m_X.Get(), h.global->m_X.Get() + h.global->m_Count);
    // A negative weight has to count as no weight. The comparison is by bits, so even a solve that
    // ends on the same rotation with a rounding error would fail.
    c.m_GoalArray[1].m_WeightT = -1.0f;
    ApplyHumanIK(*h.human, c, *h.local, *h.global, *h.scratch);
    for (uint32_t i = 0; i < h.local->m_Count; ++i)
    {
        EXPECT_TRUE(SameBits(local[i], h.local->m_X[i])) << i;
        EXPECT_TRUE(SameBits(global[i], h.global->m_X[i])) << i;
    }
}

TEST(LimbTwist, SpreadingKeepsEveryLimbEndWhereItPointed)
{
    Humanoid h;
    HumanPose c;
    h.Pose(c);
    std::vector<xform> before(h.global->m_X.Get(), h.global->m_X.Get() + h.global->m_Count);
    const float4 elbow = h.local->m_X[uint32_t(h.Node(kLeftLowerArm))].q;
    SpreadLimbTwist(*h.human, *h.local, *h.scratch);
    // Half of the elbow's roll moved on to the hand.
    EXPECT_GT(std::fabs(Dot4(elbow, h.local->m_X[uint32_t(h.Node(kLeftLowerArm))].q)), 0.0f);
    // For unit quaternions the absolute dot is the cosine of half the angle between them, so
    // staying below 0.9999 means the elbow turned by more than about 1.6 degrees.
    EXPECT_LT(std::fabs(Dot4(elbow, h.local->m_X[uint32_t(h.Node(kLeftLowerArm))].q)), 0.9999f);
    ComputeGlobalPose(*h.skeleton, *h.local, *h.global);
    // The twist moves between local rotations along a limb, so the world rotation of its end must
    // come out as before: what the elbow loses the hand has to gain.
    for (int bone : { int(kLeftHand), int(kRightHand), int(kLeftFoot), int(kRightFoot) })
        ExpectSameRotation(before[uint32_t(h.Node(bone))].q, h.global->m_X[uint32_t(h.Node(bone))].q, 1e-5f);
    // The scratch entry of A's parent holds the identity.
    EXPECT_EQ(0.0f, h.scratch->m_X[uint32_t(h.skeleton->m_Node[uint32_t(h.Node(kRightUpperLeg))].m_ParentId)].q.x);
    EXPECT_EQ(1.0f, h.scratch->m_X[uint32_t(h.skeleton->m_Node[uint32_t(h.Node(kRightUpperLeg))].m_ParentId)].q.w);
}

TEST(LimbTwist, TransferLeavesABoneAtZeroAlone)
{
    Humanoid h;
    HumanPose c;
    h.Pose(c);
    const int32_t a = h.Node(kLeftLowerArm), b = h.Node(kLeftHand);
    const BoneAxes& axesB = h.skeleton->m_AxesArray[uint32_t(h.skeleton->m_Node[uint32_t(b)].m_AxesId)];
    h.local->m_X[uint32_t(b)].q = ZeroAxesRotation(axesB);
    const float4 qa = h.local->m_X[uint32_t(a)].q, qb = h.local->m_X[uint32_t(b)].q;
    TransferBoneTwist(*h.human, *h.local, *h.scratch, kLeftLowerArm, kLeftHand);
    ExpectSameRotation(qa, h.local->m_X[uint32_t(a)].q, 1e-5f);
    ExpectSameRotation(qb, h.local->m_X[uint32_t(b)].q, 1e-5f);
}

TEST(LimbSolvers, WeightsStretchAndAlignment)
{
    Humanoid h;
    HumanPose c;
    h.Pose(c);
    const int32_t t = h.Node(kRightUpperArm), m = h.Node(kRightLowerArm), e = h.Node(kRightHand);
    const float4 o1 = h.local->m_X[uint32_t(t)].q, o2 = h.local->m_X[uint32_t(m)].q;
    SolveTwoBoneIK(*h.skeleton, t, m, e, Float4(0.3f, 1.0f, 0.4f, 0), 0.0f, *h.local, *h.global);
    ExpectSameRotation(o1, h.local->m_X[uint32_t(t)].q, 1e-5f);
    ExpectSameRotation(o2, h.local->m_X[uint32_t(m)].q, 1e-5f);

    // Stretch: nothing at exactly 1 - k of the length, 1 + k at 1 + k of it or beyond.
    ComputeGlobalPose(*h.skeleton, *h.local, *h.global);
    const float4 top = h.global->m_X[uint32_t(t)].t;
    const float length = Length(h.global->m_X[uint32_t(m)].t - top) + Length(h.global->m_X[uint32_t(e)].t - h.global->m_X[uint32_t(m)].t);
    const float4 lower = h.local->m_X[uint32_t(m)].t;
    StretchLimb(*h.skeleton, t, m, e, top + Float4(length * 2.0f, 0, 0, 0), Splat(0.25f), *h.local, *h.global);
    EXPECT_FLOAT_EQ(1.25f * lower.x, h.local->m_X[uint32_t(m)].t.x);
    h.local->m_X[uint32_t(m)].t = lower;
    // k = 0.5 puts the start of the stretch at 0.5 of the length, which is exactly this target's
    // distance. The lower bone's offset was restored before this call, because the first stretch
    // had changed it.
    StretchLimb(*h.skeleton, t, m, e, top + Float4(0, 0, length * 0.5f, 0), Splat(0.5f), *h.local, *h.global);
    EXPECT_EQ(lower.x, h.local->m_X[uint32_t(m)].t.x);

    float4 o = h.local->m_X[uint32_t(m)].q;
    const float4 same = o;
    AlignBoneAxis(*h.skeleton, same, o, m);
    ExpectSameRotation(same, o, 1e-6f);
    // The squares of this quaternion sum to 0.95, so a mere normalisation would already change w
    // from 0.9 to about 0.923, which the exact comparison would catch.
    float4 untouched = Float4(0.1f, 0.2f, 0.3f, 0.9f);
    AlignBoneAxis(*h.skeleton, same, untouched, 0);  // the root has no bone axes
    EXPECT_EQ(0.9f, untouched.w);
}

TEST(LimbSolvers, DegenerateLimbsAndTargetsStayFinite)
{
    Humanoid h;
    HumanPose c;
    h.Pose(c, 0.0f);  // straight legs: no bend axis
    const int32_t t = h.Node(kLeftUpperLeg), m = h.Node(kLeftLowerLeg), e = h.Node(kLeftFoot);
    const float4 hip = h.global->m_X[uint32_t(t)].t;
    SolveTwoBoneIK(*h.skeleton, t, m, e, hip, 1.0f, *h.local, *h.global);  // a target at the top node
    EXPECT_TRUE(Finite(*h.local));
    ComputeGlobalPose(*h.skeleton, *h.local, *h.global);
    // The mirror image of the foot through the hip asks for a half turn, where the two directions
    // alone do not determine a rotation axis.
    const float4 opposite = hip + (hip - h.global->m_X[uint32_t(e)].t);
    SolveTwoBoneIK(*h.skeleton, t, m, e, opposite, 1.0f, *h.local, *h.global);  // straight behind the top
    EXPECT_TRUE(Finite(*h.local));

    // A look-at target at the head, with every stage on.
    ComputeGlobalPose(*h.skeleton, *h.local, *h.global);
    HumanPose look;
    h.Pose(look);
    look.m_LookAtPosition = h.global->m_X[uint32_t(h.Node(kHead))].t;
    look.m_LookAtWeight = Float4(1, 1, 1, 1);
    ApplyHumanIK(*h.human, look, *h.local, *h.global, *h.scratch);
    EXPECT_TRUE(Finite(*h.local));
    const xform bone = h.global->m_X[3];
    // The target equals the bone's position, so there is no direction to aim along; the answer has
    // to be the identity, with w exactly 1.
    const float4 r = AimBoneRotation(bone, bone.t, Float4(0, 0, 0, 1), Float4(0, 1, 0, 0), bone.t, Splat(1.0f));
    EXPECT_EQ(1.0f, r.w);
}

TEST(HumanLookAt, TheHeadTurnsTowardsTheTarget)
{
    Humanoid h;
    HumanPose c;
    h.Pose(c);
    const int32_t head = h.Node(kHead);
    const float4 target = h.global->m_X[uint32_t(head)].t + Float4(1.0f, 0.2f, 0, 0);
    c.m_LookAtPosition = target;
    c.m_LookAtWeight = Float4(0, 0, 1, 0);
    ApplyHumanIK(*h.human, c, *h.local, *h.global, *h.scratch);
    ComputeGlobalPose(*h.skeleton, *h.local, *h.global);
    const float4 post = h.skeleton->m_AxesArray[uint32_t(h.skeleton->m_Node[uint32_t(head)].m_AxesId)].m_PostQ;
    // The head looks along -y of its axis frame; three passes bring it close to the target.
    const float4 view = Rotate(Normalize(QuatMul(h.global->m_X[uint32_t(head)].q, post)), Float4(0, -1, 0, 0));
    const float4 toTarget = target - h.global->m_X[uint32_t(head)].t;
    // view has unit length, so dividing by the length of toTarget alone gives the cosine of the
    // angle between them; 0.95 allows about 18 degrees.
    EXPECT_GT(Dot3(view, toTarget) / Length(toTarget), 0.95f);
}

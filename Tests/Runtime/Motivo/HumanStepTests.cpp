/*
 * Runs the human part of an avatar update on one fixture, HumanAvatar, whose avatar skeleton and
 * human skeleton are the same. RunIKPass retargets the mixed human poses, ApplyHumanGoals solves
 * the weighted goals and records the feet, and WriteHumanSkeleton turns the outcome into the
 * avatar's skeleton pose; the order matters because the later steps work on what the earlier ones
 * left in the result and the scratch. The second human pose carries the goals from step to step,
 * and the avatar state carries the feet to the next update. Root motion is tested separately,
 * through IntegrateRootMotion alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Motivo/AvatarStep.h"
#include "Tests/Runtime/Motivo/HumanoidSupport.h"

// The human steps of an update on the humanoid: the IK pass with its foot IK, the goals and
// the write-back of the human skeleton into the avatar's pose; and the root-motion step.

using namespace motivo;

namespace
{
    void ExpectNear(const float4& a, const float4& b, float tolerance)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
    void ExpectSameRotation(const float4& a, const float4& b, float tolerance)
    {
        const float c = Dot4(a, b) < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(a.x, c * b.x, tolerance);
        EXPECT_NEAR(a.y, c * b.y, tolerance);
        EXPECT_NEAR(a.z, c * b.z, tolerance);
        EXPECT_NEAR(a.w, c * b.w, tolerance);
    }
    std::vector<xform> Copy(const SkeletonPose& pose) { return std::vector<xform>(pose.m_X.Get(), pose.m_X.Get() + pose.m_Count); }
    bool Same(const std::vector<xform>& a, const SkeletonPose& b)
    {
        if (a.size() != b.m_Count)
            return false;
        for (uint32_t i = 0; i < b.m_Count; ++i)
            if (!SameBits(a[i], b.m_X[i]))
                return false;
        return true;
    }

    // The humanoid as an avatar whose skeleton is its human skeleton (each human node drives
    // the avatar node of the same index), with one animator's records and a controller.
    struct HumanAvatar : Humanoid
    {
        AvatarDefinition* avatar = memory::AllocateRecord<AvatarDefinition>(heap, 16);
        ControllerDefinition* controller = memory::AllocateRecord<ControllerDefinition>(heap, 16);
        AvatarStepArgs* args;
        AvatarStepResult* result;
        AvatarState* state;
        AvatarScratch* scratch;
        uint32_t nodes;

        HumanAvatar()
        {
            nodes = skeleton->m_Count;
            int32_t* table = memory::AllocateArray<int32_t>(heap, nodes, 4);
            // The identity table: entry i drives node i. The write-back follows this table, so a
            // lower m_HumanSkeletonIndexCount cuts off the nodes at its end.
            for (uint32_t i = 0; i < nodes; ++i)
                table[i] = int32_t(i);
            avatar->m_AvatarSkeleton.Set(skeleton);
            avatar->m_DefaultPose.Set(reference);
            avatar->m_Human.Set(human);
            avatar->m_RootMotionBoneIndex = -1;
            avatar->m_HumanSkeletonIndexCount = nodes;
            avatar->m_HumanSkeletonIndexArray.Set(table);
            controller->m_LayerCount = 1;
            args = CreateAvatarStepArgs(heap);
            args->m_DeltaTime = 0.1f;
            result = CreateAvatarStepResult(*avatar, heap);
            state = CreateAvatarState(heap);
            state->m_FirstEval = false;
            scratch = CreateAvatarScratch(*avatar, heap);
            InitHumanPose(result->m_HumanPose[0]);
            InitHumanPose(result->m_HumanPose[1]);
            CopySkeletonPose(*reference, *result->m_SkeletonPose);
            // The mixer's pose: knees bent, the body a metre up, the left foot goal below the hips.
            HumanPose& a = result->m_HumanPose[0];
            a.m_DoFArray[21] = a.m_DoFArray[29] = 0.4f;
            a.m_RootX.t = Float4(0, 1.0f, 0, 0);
            a.m_GoalArray[0].m_X.t = Float4(-0.1f, 0.25f, 0.15f, 0);
            a.m_GoalArray[1].m_X.t = Float4(0.1f, 0.2f, 0.0f, 0);
            // Both poses start out alike, so a test that changes one of them can tell which of the
            // two a step has read.
            CopyHumanPose(result->m_HumanPose[1], a, false);
        }

        // Runs the three steps in the order they depend on. Tests that have to change a goal or
        // look at a record between two steps call them one by one instead.
        void Update()
        {
            RunIKPass(*avatar, *args, *result, *state, *scratch, controller);
            ApplyHumanGoals(*avatar, *args, *result, *state, *scratch, controller);
            WriteHumanSkeleton(*avatar, *args, *result, *state, *scratch, controller);
        }
        // The avatar's node in world space, its root being the body transform.
        float4 World(int bone)
        {
            SkeletonPose* g = CreateSkeletonPose(*skeleton, heap);
            ComputeGlobalPose(*skeleton, *result->m_SkeletonPose, *g);
            const float4 t = g->m_X[uint32_t(Node(bone))].t;
            DestroySkeletonPose(g, heap);
            return t;
        }
    };
}

TEST(HumanIKPass, AGenericAvatarOrNoControllerLeavesEveryRecordAlone)
{
    struct Case { const char* name; bool generic; bool controller; };
    for (const Case& c : {Case{"no controller", false, false}, Case{"generic avatar", true, true}})
    {
        SCOPED_TRACE(c.name);
        HumanAvatar h;
        if (c.generic)
            h.avatar->m_Human.Set(nullptr);
        const ControllerDefinition* controller = c.controller ? h.controller : nullptr;
        // With foot IK on, a pass that did run would set the feet's weights to 1, so the unchanged
        // records show that it stopped before that.
        h.scratch->m_FootIK = true;
        const HumanPose before = h.result->m_HumanPose[1];
        const std::vector<xform> out = Copy(*h.result->m_SkeletonPose), kept = Copy(*h.scratch->m_SkeletonPose[0]);
        RunIKPass(*h.avatar, *h.args, *h.result, *h.state, *h.scratch, controller);
        ApplyHumanGoals(*h.avatar, *h.args, *h.result, *h.state, *h.scratch, controller);
        if (c.generic)
            WriteHumanSkeleton(*h.avatar, *h.args, *h.result, *h.state, *h.scratch, controller);
        EXPECT_EQ(0, std::memcmp(&before, &h.result->m_HumanPose[1], sizeof(HumanPose)));
        EXPECT_TRUE(Same(out, *h.result->m_SkeletonPose));
        EXPECT_TRUE(Same(kept, *h.scratch->m_SkeletonPose[0]));
        EXPECT_TRUE(SameBits(IdentityXForm(), h.state->m_LeftFootX));
        for (uint32_t n = 0; n < h.nodes; ++n)
            EXPECT_EQ(0u, h.scratch->m_NodeChannelFlags[n]);
    }
}

TEST(HumanIKPass, TheBasePoseComesFromTheSecondPoseOnlyWithTwoLayersOrTheSinglePoseFlag)
{
    // The second pose's knee differs from the first's: with a base, the retarget keeps the
    // second pose's values; without, it takes the first's.
    struct Case { const char* name; uint32_t layers; bool single; float knee; float firstKnee; };
    // The second pose's value 21 starts at -0.5 and the first's at 0.4. One layer: the retarget
    // overwrites the second with 0.4. Two layers: the second keeps -0.5 and the first is
    // untouched. Single pose: the first has become -0.5 as well.
    for (const Case& c : {Case{"one layer: no base", 1, false, 0.4f, 0.4f}, Case{"two layers: the second pose as base", 2, false, -0.5f, 0.4f},
                          Case{"single pose: the second copied over the first", 2, true, -0.5f, -0.5f}})
    {
        SCOPED_TRACE(c.name);
        HumanAvatar h;
        h.controller->m_LayerCount = c.layers;
        h.args->m_SinglePose = c.single;
        h.result->m_HumanPose[1].m_DoFArray[21] = -0.5f;
        RunIKPass(*h.avatar, *h.args, *h.result, *h.state, *h.scratch, h.controller);
        EXPECT_EQ(c.knee, h.result->m_HumanPose[1].m_DoFArray[21]);
        EXPECT_EQ(c.firstKnee, h.result->m_HumanPose[0].m_DoFArray[21]);
        // The mixed skeleton pose is kept as the write-back's base.
        EXPECT_TRUE(Same(Copy(*h.result->m_SkeletonPose), *h.scratch->m_SkeletonPose[0]));
    }
}

TEST(HumanIKPass, FootIKPutsTheAnklesOnTheirGoalsWhereverTheKneesWere)
{
    // The two poses differ only in the legs; under foot IK both ankles land on the goals, in
    // world space under a turned and moved body; without it they land apart.
    float4 ankles[2][2];
    for (int ik = 0; ik < 2; ++ik)
        for (int pose = 0; pose < 2; ++pose)
        {
            HumanAvatar h;
            h.state->m_AvatarX.t = Float4(2.0f, 0.0f, -1.0f, 0);
            h.state->m_AvatarX.q = AboutY(0.7f);
            for (HumanPose& p : h.result->m_HumanPose)
                p.m_DoFArray[21] = p.m_DoFArray[29] = pose == 0 ? 0.2f : 0.6f;
            h.scratch->m_FootIK = ik == 1;
            h.Update();
            ankles[ik][pose] = h.World(kLeftFoot);
            if (ik == 1)
            {
                // The recorded feet are in world space, so they can be compared directly with
                // World, whose root is the body transform: moved by (2, 0, -1) and turned by 0.7
                // rad.
                ExpectNear(h.state->m_LeftFootX.t, ankles[ik][pose], 1e-3f);
                ExpectNear(h.state->m_RightFootX.t, h.World(kRightFoot), 1e-3f);
            }
        }
    ExpectNear(ankles[1][0], ankles[1][1], 1e-3f);
    // The counter-check: without foot IK the same two knee bends have to leave the ankle more than
    // 1 cm apart, or the match above would prove nothing.
    EXPECT_GT(Length(ankles[0][0] - ankles[0][1]), 0.01f);
}

TEST(HumanIKPass, WithoutAFootIKStateTheGoalsKeepTheLayersWeights)
{
    for (bool footIK : {false, true})
    {
        HumanAvatar h;
        // The weights are set on the second pose alone and survive the pass at 0.3 and 0.2,
        // although with one layer its joint values are overwritten. With foot IK on, all four
        // weights of the feet become 1, the ones left at 0 included.
        h.result->m_HumanPose[1].m_GoalArray[0].m_WeightT = 0.3f;
        h.result->m_HumanPose[1].m_GoalArray[1].m_WeightR = 0.2f;
        h.scratch->m_FootIK = footIK;
        RunIKPass(*h.avatar, *h.args, *h.result, *h.state, *h.scratch, h.controller);
        const HumanGoal* goals = h.result->m_HumanPose[1].m_GoalArray;
        EXPECT_EQ(footIK ? 1.0f : 0.3f, goals[0].m_WeightT);
        EXPECT_EQ(footIK ? 1.0f : 0.0f, goals[0].m_WeightR);
        EXPECT_EQ(footIK ? 1.0f : 0.0f, goals[1].m_WeightT);
        EXPECT_EQ(footIK ? 1.0f : 0.2f, goals[1].m_WeightR);
    }
}

TEST(HumanIKPass, SteadiedFeetMoveTowardsTheirGoalsAtTheFeetsSpeed)
{
    // The previous left foot stands 0.1 m from the goal and turned 0.2 rad from it; the step
    // is 0.1 s, so the goal asks for 1 m/s and 2 rad/s.
    struct Case
    {
        const char* name;
        bool stabilize, firstEval;
        float linear, angular;  // the foot's speeds
        float moved, turned;    // the share of the way the goal comes from the previous foot
    };
    // In the middle case the share is foot speed over asked speed: 0.5 / 1 and 1.0 / 2 both give
    // 0.5. The ends are not a plain ratio: 0.05 gives 0, not 0.05, and a turn of 1.8 / 2 = 0.9
    // already gives 1, while a speed of 1.2 is capped at 1. Without steadying, or on a first
    // update, the goal is taken whole.
    const Case cases[] = {
        {"not steadied", false, false, 0, 0, 1, 1},
        {"first update after preparation", true, true, 0, 0, 1, 1},
        {"slow feet stay", true, false, 0.05f, 0.1f, 0, 0},
        {"half the asked speed", true, false, 0.5f, 1.0f, 0.5f, 0.5f},
        {"fast feet reach the goal, the turn by doubling", true, false, 1.2f, 1.8f, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HumanAvatar h;
        h.scratch->m_FootIK = true;
        h.scratch->m_AvatarX = h.state->m_AvatarX;
        h.args->m_StabilizeFeet = c.stabilize;
        h.state->m_FirstEval = c.firstEval;
        h.scratch->m_FootSpeed = Float4(c.linear, c.angular, 0, 0);
        // Where the retarget puts the goal without any steadying.
        HumanAvatar plain;
        // A second avatar supplies the reference goal, because the retarget shifts the foot goals
        // and the values set in the fixture are not what comes out of the pass.
        plain.scratch->m_FootIK = true;
        RunIKPass(*plain.avatar, *plain.args, *plain.result, *plain.state, *plain.scratch, plain.controller);
        const xform goal = plain.result->m_HumanPose[1].m_GoalArray[0].m_X;
        // The previous foot is placed relative to the goal: 0.1 m away along x and turned by -0.2
        // rad about the goal's own y, as the turn is multiplied on the right.
        h.state->m_LeftFootX = goal;
        h.state->m_LeftFootX.t = goal.t + Float4(0.1f, 0, 0, 0);
        h.state->m_LeftFootX.q = Normalize(QuatMul(goal.q, AboutY(-0.2f)));
        RunIKPass(*h.avatar, *h.args, *h.result, *h.state, *h.scratch, h.controller);
        const xform& got = h.result->m_HumanPose[0 + 1].m_GoalArray[0].m_X;
        // For a share of 0.5 the goal ends 0.05 m from where it would be unsteadied and 0.1 rad
        // short in turn; a share of 0 leaves the old foot, a share of 1 gives the goal itself.
        ExpectNear(h.state->m_LeftFootX.t + (goal.t - h.state->m_LeftFootX.t) * c.moved, got.t, 1e-5f);
        ExpectSameRotation(Normalize(QuatMul(h.state->m_LeftFootX.q, AboutY(0.2f * c.turned))), got.q, 1e-5f);
        EXPECT_EQ(1.0f, h.result->m_HumanPose[1].m_GoalArray[0].m_WeightT);
    }
}

TEST(HumanGoals, WithoutWeightsNothingIsSolvedButTheFeetAreRecorded)
{
    HumanAvatar h;
    RunIKPass(*h.avatar, *h.args, *h.result, *h.state, *h.scratch, h.controller);
    std::vector<xform> local = Copy(*h.scratch->m_HumanSkeletonPose[0]);
    // Only the root is expected to change: it takes m_RootX as RunIKPass left it. Every other node
    // has to stay the same by bits.
    local[0] = h.result->m_HumanPose[1].m_RootX;
    ApplyHumanGoals(*h.avatar, *h.args, *h.result, *h.state, *h.scratch, h.controller);
    EXPECT_TRUE(Same(local, *h.scratch->m_HumanSkeletonPose[0]));
    // The feet are recorded even with no weight set, since the next update's steadying starts from
    // them.
    EXPECT_TRUE(SameBits(h.result->m_HumanPose[1].m_GoalArray[0].m_X, h.state->m_LeftFootX));
    EXPECT_TRUE(SameBits(h.result->m_HumanPose[1].m_GoalArray[1].m_X, h.state->m_RightFootX));
    for (const HumanGoal& goal : h.result->m_HumanPose[1].m_GoalArray)
        EXPECT_TRUE(goal.m_WeightT == 0.0f && goal.m_WeightR == 0.0f);
}

TEST(HumanGoals, AWeightLastsOneUpdateUnlessSetAgain)
{
    HumanAvatar h;
    h.Update();
    const float4 target = h.World(kLeftFoot) + Float4(0.05f, 0.1f, 0.1f, 0);
    RunIKPass(*h.avatar, *h.args, *h.result, *h.state, *h.scratch, h.controller);
    HumanPose& pose = h.result->m_HumanPose[1];
    // The goal has to be set between the two steps: RunIKPass writes the goals of this pose from
    // the retarget, so a target set before it would be lost.
    pose.m_GoalArray[0].m_X.t = target;
    pose.m_GoalArray[0].m_WeightT = 1.0f;
    pose.m_LookAtWeight = Float4(0.5f, 0, 0, 0);
    ApplyHumanGoals(*h.avatar, *h.args, *h.result, *h.state, *h.scratch, h.controller);
    WriteHumanSkeleton(*h.avatar, *h.args, *h.result, *h.state, *h.scratch, h.controller);
    ExpectNear(target, h.World(kLeftFoot), 1e-3f);
    EXPECT_EQ(0.0f, pose.m_GoalArray[0].m_WeightT);
    EXPECT_EQ(0.0f, pose.m_LookAtWeight.x);

    // The next update, no one sets it: the ankle goes back to where the pose has it.
    h.Update();
    // The target was sqrt(0.0025 + 0.01 + 0.01) = 0.15 m away from the ankle's own place, so an
    // ankle that returned there is clearly beyond 0.1 m.
    EXPECT_GT(Length(target - h.World(kLeftFoot)), 0.1f);
}

TEST(HumanWriteBack, TheHumanSkeletonLandsUnderTheBodyTransformAndMarksItsChannels)
{
    // Without IK the avatar's pose puts every human bone where the human skeleton has it.
    HumanAvatar h;
    h.state->m_AvatarX.t = Float4(1.0f, 0.5f, 2.0f, 0);
    h.state->m_AvatarX.q = AboutY(-0.4f);
    h.Update();
    // The human skeleton's root and the avatar's root need not hold the same transform, so local
    // entries are not compared; both poses are brought to world space and the positions of four
    // bones are matched.
    SkeletonPose* global = CreateSkeletonPose(*h.skeleton, h.heap);
    ComputeGlobalPose(*h.skeleton, *h.scratch->m_HumanSkeletonPose[0], *global);
    for (int bone : {kHips, kLeftFoot, kRightHand, kHead})
        ExpectNear(global->m_X[uint32_t(h.Node(bone))].t, h.World(bone), 1e-4f);
    // The root node carries the body transform.
    const xform& root = h.result->m_SkeletonPose->m_X[0];
    ExpectNear(h.state->m_AvatarX.t, root.t, 1e-6f);
    ExpectSameRotation(h.state->m_AvatarX.q, root.q, 1e-6f);
    for (uint32_t n = 0; n < h.nodes; ++n)
        EXPECT_EQ(0xF7000u, h.scratch->m_NodeChannelFlags[n]) << n;
    DestroySkeletonPose(global, h.heap);
}

TEST(HumanWriteBack, ABoneCountOfTwoMarksOnlyTheHipsChain)
{
    HumanAvatar h;
    // The count is lowered after the fixture was built, so the records still have room for all
    // nodes and only table entries 0 and 1 are written back.
    h.avatar->m_HumanSkeletonIndexCount = 2;
    h.Update();
    for (uint32_t n = 0; n < h.nodes; ++n)
        EXPECT_EQ(n <= 1 ? 0xF7000u : 0u, h.scratch->m_NodeChannelFlags[n]) << n;
    // The other nodes keep the mixed pose.
    for (uint32_t n = 2; n < h.nodes; ++n)
        EXPECT_TRUE(SameBits(h.reference->m_X[n], h.result->m_SkeletonPose->m_X[n])) << n;
}

TEST(RootMotionIntegration, TheBodyFollowsTheDeltaOrTheFirstNode)
{
    struct Case
    {
        const char* name;
        bool human;
        float scale;
        bool firstEval;
        bool identity;
    };
    const Case cases[] = {
        {"generic, unanimated first node, first update: the default pose's", false, 1, true, false},
        {"generic, unanimated first node, later: kept", false, 1, false, false},
        {"human scale 2: twice the translation, rotation as is", true, 2, false, false},
        {"identity delta: unchanged", true, 1, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HumanAvatar h;
        if (!c.human)
            h.avatar->m_Human.Set(nullptr);
        h.human->m_Scale = c.scale;
        // A default-pose root at y = 0.3 differs from the body's (1, 0, 0), so the first-update
        // case can tell the two sources apart. reference serves as the avatar's m_DefaultPose.
        h.reference->m_X[0].t = Float4(0.0f, 0.3f, 0.0f, 0);
        h.state->m_FirstEval = c.firstEval;
        h.state->m_AvatarX.t = Float4(1, 0, 0, 0);
        h.state->m_AvatarX.q = AboutY(1.5707964f);
        h.result->m_DX = IdentityXForm();
        if (!c.identity)
        {
            // The generic cases get this delta too and are expected to ignore it; only the human
            // avatar adds it to the body.
            h.result->m_DX.t = Float4(0, 0, 0.5f, 0);
            h.result->m_DX.q = AboutY(0.25f);
        }
        const xform before = h.state->m_AvatarX;
        IntegrateRootMotion(*h.avatar, *h.args, *h.result, *h.state, *h.scratch);
        const xform& x = h.state->m_AvatarX;
        if (!c.human)
        {
            if (c.firstEval)
                EXPECT_TRUE(SameBits(h.reference->m_X[0], x));
            else
                EXPECT_TRUE(SameBits(before, x));
        }
        else if (c.identity)
        {
            ExpectNear(before.t, x.t, 0.0f);
            ExpectSameRotation(before.q, x.q, 1e-6f);
        }
        else
        {
            // Forward along z turned a quarter about y is along x.
            ExpectNear(Float4(1.0f + 0.5f * c.scale, 0, 0, 0), x.t, 1e-5f);
            // A human scale of 2 makes the step 0.5 * 2 = 1, so x went from 1 to 2 above. The turn
            // is not scaled: 1.5707964 + 0.25. The human scale stays out of the body transform's
            // own scale as well, whose x is still 1.
            ExpectSameRotation(AboutY(1.5707964f + 0.25f), x.q, 1e-5f);
            EXPECT_EQ(1.0f, x.s.x);
        }
    }
}

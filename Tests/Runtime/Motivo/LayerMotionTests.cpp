/*
 * Checks how one controller layer turns the clips its state machine is playing into a pose, root
 * motion, gravity weight, parameter values and foot speeds, and how the runtime objects behind
 * that are sized, packed and freed. LayerFixture builds the constants first and then the runtime
 * objects that are sized from them. A test binds synthetic clips with Bind, writes the machine's
 * output with Leaves and, for a transition, InTransition, and then calls Evaluate; the accessors
 * read what came out. Clips must be bound before Evaluate, since a leaf with an unbound slot
 * contributes nothing. One test runs the real state machine instead of setting its output by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include "Runtime/Motivo/GraphPorts.h"
#include "Runtime/Motivo/RuntimeObjects.h"
#include "Tests/Runtime/Motivo/StateMachineSupport.h"

using namespace motivo;
using namespace motivo::statemachine;

namespace
{
    // The three parameter identifiers must stay consecutive, because Bind recognises a parameter
    // curve by the range from kP0 to kP2.
    enum { kP0 = 500, kP1 = 501, kP2 = 502, kBlendX = 600 };
    const uint32_t kGravityCurve = 0xFFFFFFFEu;  // stands for the gravity port's identifier

    // One curve of a test clip: its binding identifier, the node channel it drives (node -1 for
    // none), the muscle slot it fills (-1 for none) and its value over normalised time.
    struct Curve
    {
        // Zero means that the test does not care; Bind then assigns an identifier of its own.
        uint32_t id;
        int32_t node;
        uint32_t channel;
        int slot;
        std::function<float(float)> value;
    };
    Curve Channel(int32_t node, uint32_t channel, float v) { return { 0, node, channel, -1, [v](float) { return v; } }; }
    Curve Value(uint32_t id, float v) { return { id, -1, 0, -1, [v](float) { return v; } }; }
    // Takes a function rather than a constant, because root and foot motion show up only in curves
    // that change over time.
    Curve Slot(int slot, std::function<float(float)> f) { return { 0, -1, 0, slot, f }; }

    // Takes degrees, unlike the helper of the same name in HumanoidSupport.h, which takes radians.
    float4 AboutY(float degrees) { return AxisAngle(0, 1, 0, degrees * 3.14159265f / 180.0f); }

    // A two-node avatar (node 1 rests at (0, 1, 0)) and a controller of one layer: state 0
    // plays a 1D tree of clips 0 and 1, state 1 plays clip 2, with a transition from 0 to 1.
    // The test sets the machine's output and memory by hand and binds the clips it makes.
    struct LayerFixture
    {
        // The flags select a human avatar, a transition that cannot be interrupted, and the
        // layer's blending mode, where 1 is additive.
        explicit LayerFixture(bool human = false, bool atomic = false, uint32_t blending = 0)
        {
            skeleton = MakeSkeleton(a, { -1, 0 });
            avatar = memory::AllocateRecord<AvatarDefinition>(a, 16);
            avatar->m_AvatarSkeleton.Set(skeleton);
            SkeletonPose* rest = CreateSkeletonPose(*skeleton, a);
            rest->m_X[1].t = Float4(0, 1, 0, 0);
            avatar->m_DefaultPose.Set(rest);
            // No node carries root motion by default. Tests that need it set the index to 0 after
            // construction.
            avatar->m_RootMotionBoneIndex = -1;
            if (human)
            {
                HumanConstant* h = memory::AllocateRecord<HumanConstant>(a, 16);
                h->m_Skeleton.Set(MakeSkeleton(a, { -1 }));
                avatar->m_Human.Set(h);
            }

            BlendTreeConstant* pair = MakeTree(a, { [] { NodeDesc n; n.x = kBlendX; n.children = { 1, 2 }; n.thresholds = { 0, 1 }; return n; }(),
                                                    Leaf(0), Leaf(1) });
            StateDesc first = WithTrees({ pair });
            // The condition is an exit time and involves no parameter, so the test that runs the
            // real machine reaches state 1 just by letting time pass.
            first.transitions = { { 1, 0.5f, 0.0f, atomic, { Exit(0.5f) } } };
            machine = MakeMachine(a, 1, { first, WithTrees({ MakeTree(a, { Leaf(2) }) }) }, {}, 0);

            controller = memory::AllocateRecord<ControllerDefinition>(a, 16);
            ValueArrayConstant* parameters = MakeDescription(a, { { kP0, kFloatType }, { kP1, kFloatType }, { kP2, kFloatType } });
            ValueArray* defaults = CreateValueArray(parameters, a);
            // A default other than 0 lets a test tell a value blended from the defaults from one
            // that was merely cleared.
            defaults->m_FloatValues[1] = 0.75f;
            controller->m_Values.Set(parameters);
            controller->m_DefaultValues.Set(defaults);
            LayerDefinition* layer = memory::AllocateRecord<LayerDefinition>(a, 4);
            layer->m_BlendingMode = blending;
            layer->m_DefaultWeight = 1.0f;
            OffsetPtr<LayerDefinition>* layers = memory::AllocateZeroArray<OffsetPtr<LayerDefinition>>(a, 1, 4);
            layers[0].Set(layer);
            OffsetPtr<StateMachineConstant>* machines = memory::AllocateZeroArray<OffsetPtr<StateMachineConstant>>(a, 1, 4);
            machines[0].Set(machine);
            controller->m_LayerCount = 1;
            controller->m_LayerArray.Set(layers);
            controller->m_StateMachineCount = 1;
            controller->m_StateMachineArray.Set(machines);

            // From here on objects are sized from the avatar and the controller, so both must be
            // complete by now: trees, layers, machines and default values.
            args = CreateAvatarStepArgs(a);
            state = CreateAvatarState(a);
            controllerMemory = CreateControllerMemory(*controller, *avatar, a);
            state->m_ControllerMemory.Set(controllerMemory);
            scratch = CreateAvatarScratch(*avatar, a);
            // The avatar scratch does not create its controller scratch; the two are made and
            // destroyed separately, and the caller links them.
            scratch->m_ControllerScratch = CreateControllerScratch(*controller, *avatar, a);
            bindings = CreateClipBindingTable(*controller, a);
            clips = CreateClipResultTable(*controller, a);

            // The namespace is spelled out because motivo and motivo::statemachine each have a
            // BlendingState, and with both using directives in force the bare name would be
            // ambiguous.
            result = memory::AllocateRecord<motivo::BlendingState>(a, 16);
            result->m_DX = result->m_TargetX = result->m_PrevLeftFootX = result->m_PrevRightFootX = IdentityXForm();
            HumanPose* pose = memory::AllocateRecord<HumanPose>(a, 16);
            InitHumanPose(*pose);
            result->m_Pose.Set(pose);
            result->m_SkeletonPose.Set(CreateSkeletonPose(*skeleton, a));
        }

        // A dense clip over [0, 1] s bound into clip slot n of the layer.
        ClipMuscleConstant* Bind(uint32_t n, const std::vector<Curve>& curves)
        {
            ClipMuscleConstant* clip = CreateClipMuscleConstant(a, 16);
            Clip* data = memory::AllocateRecord<Clip>(a, 4);
            const uint32_t count = uint32_t(curves.size());
            // At 100 samples a second, 101 frames cover 0 to 1 second with both ends included.
            const int32_t frames = 101;
            float* samples = memory::AllocateArray<float>(a, uint32_t(frames) * count, 4);
            // Samples are stored frame by frame with the curves side by side: with 3 curves, curve
            // 2 at frame 50 is at 50 * 3 + 2 = 152.
            for (int32_t f = 0; f < frames; ++f)
                for (uint32_t c = 0; c < count; ++c)
                    samples[size_t(f) * count + c] = curves[c].value(float(f) / 100.0f);
            DenseClip& d = data->m_DenseClip;
            d.m_FrameCount = frames;
            d.m_CurveCount = count;
            d.m_SampleRate = 100.0f;
            d.m_SampleArray.count = uint32_t(frames) * count;
            d.m_SampleArray.data.Set(samples);
            std::vector<std::pair<uint32_t, uint32_t>> entries;
            std::vector<int32_t> additional;
            for (uint32_t c = 0; c < count; ++c)
            {
                // Curves without an identifier get 100 plus their index, which keeps them distinct
                // from each other and, for the few curves used here, below the parameter range.
                const uint32_t id = curves[c].id == kGravityCurve ? GetGraphPortID(kGraphPortGravityWeight) : (curves[c].id != 0 ? curves[c].id : 100 + c);
                entries.push_back({ id, kFloatType });
                // Lists which curves drive controller parameters. The entries are curve indices,
                // not identifiers.
                if (curves[c].id >= kP0 && curves[c].id <= kP2)
                    additional.push_back(int32_t(c));
                if (curves[c].slot >= 0)
                    clip->m_IndexArray[curves[c].slot] = int32_t(c);
            }
            data->m_Binding.Set(MakeDescription(a, entries));
            int32_t* indices = memory::AllocateArray<int32_t>(a, uint32_t(additional.size()), 4);
            for (size_t i = 0; i < additional.size(); ++i)
                indices[i] = additional[i];
            clip->m_AdditionalCurveIndexArray.count = uint32_t(additional.size());
            clip->m_AdditionalCurveIndexArray.data.Set(indices);
            clip->m_KeepOriginalPositionY = false;
            clip->m_Clip.Set(data);

            const bool additive = controller->m_LayerArray[0]->m_BlendingMode == 1;
            // The skeleton is passed for additive layers alone. It gives the scratch the reference
            // pose that leaves are made relative to, which the additive test fills in.
            ClipScratch* s = CreateClipScratch(*clip, IsHuman(*avatar), additive ? skeleton : nullptr, a);
            for (uint32_t c = 0; c < count; ++c)
                if (curves[c].node >= 0)
                    s->m_Memory->m_Bindings[c] = { curves[c].node, curves[c].channel };
            // The binding, the scratch and the result must sit at the same layer and slot, as a
            // leaf's clip index is used for each of them. A slot that was never bound has a null
            // clip.
            bindings->m_Bindings[0][n] = { clip, 1696 };
            clips->m_Scratch[0][n] = s;
            scratch->m_ControllerScratch->m_ClipResults[0][n] = CreateClipResult(*clip, a);
            // Returned so that a test can still change flags on the clip, such as
            // m_LoopBlendPositionY.
            return clip;
        }

        StateMachineOutput& Output() { return *scratch->m_ControllerScratch->m_StateMachineOutput[0]; }
        StateMachineMemory& Machine() { return *controllerMemory->m_StateMachineMemory[0].Get(); }
        // Fills clip list 0 of the state it is given, either the current or the next one. Nothing
        // checks the capacity, which is 4 in this fixture. The default times lie 0.1 apart, which
        // is the step behind the motion expected by the root and foot tests.
        static void Leaves(statemachine::BlendingState& s, const std::vector<std::pair<int32_t, float>>& leaves, float time = 0.5f, float previous = 0.4f)
        {
            BlendingClipList& list = s.m_ClipLists[0];
            list.m_Count = uint32_t(leaves.size());
            for (size_t i = 0; i < leaves.size(); ++i)
            {
                list.m_ClipIndex[i] = leaves[i].first;
                list.m_Weight[i] = leaves[i].second;
                list.m_Reverse[i] = list.m_Mirror[i] = false;
                list.m_CycleOffset[i] = 0.0f;
            }
            s.m_Time = time;
            s.m_PreviousTime = previous;
        }
        // In a transition from state 0 to state 1 at blend factor wT.
        void InTransition(float wT, bool interrupted = false)
        {
            // As the machine itself is not run, its memory and its output must be made to agree by
            // hand: the memory says which transition is active, the output how far it has come.
            Machine().m_InTransition = true;
            Machine().m_InInterruptedTransition = interrupted;
            Machine().m_CurrentStateIndex = 0;
            Machine().m_NextStateIndex = 1;
            Machine().m_TransitionId = 0;
            Output().m_BlendFactor = wT;
        }
        void Evaluate() { EvaluateLayerMotions(0, *avatar, *args, *result, *state, *scratch, *controller, *bindings, *clips); }
        const xform& Node(uint32_t n) const { return result->m_SkeletonPose->m_X[n]; }
        float Value(uint32_t i) const { return scratch->m_ControllerScratch->m_Values->m_FloatValues[i]; }
        float ValueWeight(uint32_t i) const { return scratch->m_ControllerScratch->m_ValueWeights[i]; }
        LeafGather& Gather() { return *scratch->m_ControllerScratch->m_LeafGather; }

        // Everything the fixture makes comes from this allocator, so its count before and after a
        // run shows whether evaluation allocates.
        CountingAllocator a;
        Skeleton* skeleton;
        AvatarDefinition* avatar;
        StateMachineConstant* machine;
        ControllerDefinition* controller;
        AvatarStepArgs* args;
        AvatarState* state;
        ControllerMemory* controllerMemory;
        AvatarScratch* scratch;
        ClipBindingTable* bindings;
        ClipResultTable* clips;
        motivo::BlendingState* result;
    };

    // Node 1: translation x and a 90-degree turn about y.
    std::vector<Curve> Turned(float x, float gravity)
    {
        // Channel 0 is translation x and channels 4 to 7 are the quaternion's x, y, z and w.
        // Translation y has no curve, so it falls back to the rest pose's 1.
        const float4 q = AboutY(90.0f);
        return { Channel(1, 0, x), Channel(1, 4, q.x), Channel(1, 5, q.y), Channel(1, 6, q.z), Channel(1, 7, q.w), Value(kGravityCurve, gravity) };
    }
}

TEST(LayerMotion, TwoQuarterLeavesHalveTheTranslationAndTurnHalfFromTheIdentity)
{
    LayerFixture f;
    f.Bind(0, Turned(2.0f, 0.2f));
    f.Bind(1, Turned(4.0f, 0.6f));
    // The weights add up to 0.5. Translation is the plain weighted sum, 0.25 * 2 + 0.25 * 4 = 1.5,
    // and the rotation is filled up with the identity, which halves the 90 degrees. Gravity is
    // divided by the total instead: (0.05 + 0.15) / 0.5 = 0.4.
    LayerFixture::Leaves(f.Output().m_Current, { { 0, 0.25f }, { 1, 0.25f } });
    f.Evaluate();
    EXPECT_NEAR(1.5f, f.Node(1).t.x, 1e-5f);
    EXPECT_NEAR(0.5f, f.Node(1).t.y, 1e-5f);  // the rest pose's 1, at weight 0.5
    const float4 half = AboutY(45.0f);
    EXPECT_NEAR(half.y, f.Node(1).q.y, 1e-4f);
    EXPECT_NEAR(half.w, f.Node(1).q.w, 1e-4f);
    EXPECT_NEAR(0.4f, f.result->m_GravityWeight, 1e-5f);
    EXPECT_TRUE(SameBits(IdentityXForm(), f.result->m_DX));
}

TEST(LayerMotion, OneSlotIsCopiedWithoutWeighting)
{
    // The second leaf's clip is missing: the first, at weight 0.5, is copied as it is.
    LayerFixture f;
    std::vector<Curve> curves = Turned(2.0f, 0.2f);
    curves.push_back(Value(kP0, 7.0f));
    curves.push_back(Value(kP2, -1.0f));
    f.Bind(0, curves);
    // Clip 1 is never bound, so one slot remains. Its values must arrive as 2 and 7, not halved to
    // 1 and 3.5.
    LayerFixture::Leaves(f.Output().m_Current, { { 0, 0.5f }, { 1, 0.5f } });
    f.Evaluate();
    EXPECT_EQ(2.0f, f.Node(1).t.x);
    EXPECT_EQ(1.0f, f.Node(1).t.y);
    EXPECT_NEAR(AboutY(90.0f).y, f.Node(1).q.y, 1e-6f);
    EXPECT_FLOAT_EQ(0.2f, f.result->m_GravityWeight);
    EXPECT_EQ(7.0f, f.Value(0));
    EXPECT_EQ(-1.0f, f.Value(2));
    EXPECT_EQ(1.0f, f.ValueWeight(0));
    // No curve drives the second parameter, so its weight is 0, which marks the value as not
    // written by this layer.
    EXPECT_EQ(0.0f, f.ValueWeight(1));
    EXPECT_EQ(1.0f, f.ValueWeight(2));
}

TEST(LayerMotion, ATransitionWeightsTheStatesByTheBlendFactor)
{
    LayerFixture f;
    f.Bind(0, Turned(2.0f, 0.0f));
    f.Bind(2, Turned(6.0f, 1.0f));
    f.InTransition(0.3f);
    LayerFixture::Leaves(f.Output().m_Current, { { 0, 1.0f } });
    LayerFixture::Leaves(f.Output().m_Next, { { 2, 1.0f } });
    f.Evaluate();
    // The current state's leaves are gathered first, weighted by 1 - wT, and then the next
    // state's, weighted by wT.
    EXPECT_FLOAT_EQ(0.7f, f.Gather().m_Weight[0]);
    EXPECT_FLOAT_EQ(0.3f, f.Gather().m_Weight[1]);
    // 0.7 * 2 + 0.3 * 6 = 3.2.
    EXPECT_NEAR(0.7f * 2.0f + 0.3f * 6.0f, f.Node(1).t.x, 1e-5f);
    EXPECT_NEAR(0.3f, f.result->m_GravityWeight, 1e-6f);
    // Values no leaf carries blend from the defaults, at the slots' total weight.
    EXPECT_NEAR(0.75f, f.Value(1), 1e-6f);
    EXPECT_NEAR(1.0f, f.ValueWeight(1), 1e-6f);
}

TEST(LayerMotion, AnInterruptionReplaysTheFrozenPoseWithoutRootMotion)
{
    // Captured gravity 0.33 at 1 - wT = 0.7; the next clip has no gravity curve (0: no
    // root-height bake); its root moves 0.1 along x, of which 0.3 is kept.
    LayerFixture f;
    f.avatar->m_RootMotionBoneIndex = 0;
    // Slot 0 moves the root along x by 0.5 - 0.4 = 0.1 over the step. Slot 6 holds the rotation's
    // w at 1, so the root moves without turning.
    std::vector<Curve> curves = { Channel(1, 0, 6.0f), Slot(0, [](float n) { return n; }), Slot(6, [](float) { return 1.0f; }) };
    f.Bind(2, curves);
    // The captured pose lives in the controller memory, one entry per layer, because it has to
    // outlast the update that captured it.
    motivo::BlendingState& frozen = f.controllerMemory->m_InteruptedTransitionsBlendingStateArray[0];
    frozen.m_SkeletonPose->m_X[1].t = Float4(10, 1, 0, 0);
    frozen.m_GravityWeight = 0.33f;
    f.InTransition(0.3f, true);
    LayerFixture::Leaves(f.Output().m_Current, { { 0, 1.0f } });  // not played: the frozen pose stands in
    LayerFixture::Leaves(f.Output().m_Next, { { 2, 1.0f } });
    f.Evaluate();
    EXPECT_FLOAT_EQ(0.7f, f.Gather().m_Weight[0]);
    EXPECT_FLOAT_EQ(0.3f, f.Gather().m_Weight[1]);
    EXPECT_NEAR(0.231f, f.result->m_GravityWeight, 1e-6f);
    // The frozen pose has no motion of its own to add, so 0.3 * 0.1 = 0.03 is the whole step.
    EXPECT_NEAR(0.03f, f.result->m_DX.t.x, 1e-5f);
    // 0.7 * 10 + 0.3 * 6 = 8.8, with the frozen 10 standing where clip 0 would have been.
    EXPECT_NEAR(0.7f * 10.0f + 0.3f * 6.0f, f.Node(1).t.x, 1e-5f);
}

TEST(LayerMotion, GravityWithoutACurveFollowsTheRootHeightBake)
{
    struct Case
    {
        bool human;
        int32_t rootNode;
        bool bakesHeight;
        float gravity;
    };
    // Without a gravity curve the weight is 1 when the clip bakes root height and there is a root
    // to apply it to, meaning a human avatar or a root motion node. Otherwise it is 0.
    const Case cases[] = {
        { false, -1, true, 0.0f },  // no root: nothing to carry
        { false, 0, true, 1.0f },
        { false, 0, false, 0.0f },
        { true, -1, true, 1.0f },
        { true, -1, false, 0.0f },
    };
    for (const Case& c : cases)
    {
        // A fresh fixture for each row, so no result carries over from the row before.
        LayerFixture f(c.human);
        f.avatar->m_RootMotionBoneIndex = c.rootNode;
        f.Bind(0, { Channel(1, 0, 1.0f) })->m_LoopBlendPositionY = c.bakesHeight;
        LayerFixture::Leaves(f.Output().m_Current, { { 0, 1.0f } });
        f.Evaluate();
        EXPECT_EQ(c.gravity, f.result->m_GravityWeight) << c.human << " " << c.rootNode << " " << c.bakesHeight;
    }
}

TEST(LayerMotion, NoWeightLeavesTheSumAndTheIdentityRotation)
{
    // wT = 1 with the next state's leaves at 0: both slots weigh nothing.
    LayerFixture f;
    f.avatar->m_RootMotionBoneIndex = 0;
    // The clip has a moving, turned root and a gravity of 0.5, so the zero and the identity
    // expected below cannot come from its curves.
    f.Bind(0, { Slot(0, [](float n) { return n; }), Slot(4, [](float) { return 0.5f; }), Slot(6, [](float) { return 0.8f; }),
                Value(kGravityCurve, 0.5f) });
    f.Bind(2, { Channel(1, 0, 1.0f), Value(kGravityCurve, 0.5f) });
    // With wT = 1 the current leaf weighs 1 * 0 and the next one 0 * 1, so the total is 0.
    // Dividing the gravity sum by it would give NaN; the sum of 0 must be left as it is.
    f.InTransition(1.0f);
    LayerFixture::Leaves(f.Output().m_Current, { { 0, 1.0f } });
    LayerFixture::Leaves(f.Output().m_Next, { { 2, 0.0f } });
    f.Evaluate();
    EXPECT_EQ(0.0f, f.result->m_GravityWeight);
    EXPECT_TRUE(SameBits(IdentityXForm(), f.result->m_DX));
}

TEST(LayerMotion, NoBoundClipGivesTheRestPoseAndNoValueWeights)
{
    LayerFixture f(true);
    LayerFixture::Leaves(f.Output().m_Current, { { 0, 1.0f } });
    // Plants leftovers of an earlier update. With no clip to evaluate, the value weights and the
    // human pose still have to be reset, not just skipped.
    f.scratch->m_ControllerScratch->m_ValueWeights[0] = 1.0f;
    f.result->m_Pose->m_DoFArray[3] = 0.5f;
    f.Evaluate();
    EXPECT_TRUE(SameBits(f.avatar->m_DefaultPose->m_X[1], f.Node(1)));
    EXPECT_EQ(0.0f, f.result->m_Pose->m_DoFArray[3]);
    EXPECT_EQ(0.0f, f.result->m_GravityWeight);
    EXPECT_EQ(0.0f, f.ValueWeight(0));
}

TEST(LayerMotion, AdditiveLayersMakeLeavesRelativeToTheirReference)
{
    LayerFixture f(false, false, 1);
    f.Bind(0, { Channel(1, 0, 3.0f) });
    // Set after Bind, which creates the scratch. The node's 3 becomes 3 - 1 = 2 along x, and the
    // rest pose's 1 along y cancels against the reference's 1.
    f.clips->m_Scratch[0][0]->m_ReferenceSkeletonPose->m_X[1].t = Float4(1, 1, 0, 0);
    LayerFixture::Leaves(f.Output().m_Current, { { 0, 1.0f } });
    f.Evaluate();
    EXPECT_FLOAT_EQ(2.0f, f.Node(1).t.x);
    EXPECT_FLOAT_EQ(0.0f, f.Node(1).t.y);
}

TEST(LayerMotion, OnlyATransitionThatCanBeInterruptedIsCaptured)
{
    for (bool atomic : { false, true })
    {
        LayerFixture f(false, atomic);
        f.Bind(0, { Channel(1, 0, 2.0f), Value(kP0, 7.0f), Value(kP2, 3.0f), Value(kGravityCurve, 0.4f) });
        // At blend factor 0 the current state has the full weight, so the captured values are
        // simply those of clip 0.
        f.InTransition(0.0f);
        LayerFixture::Leaves(f.Output().m_Current, { { 0, 1.0f } });
        f.Evaluate();
        const motivo::BlendingState& b = f.controllerMemory->m_InteruptedTransitionsBlendingStateArray[0];
        // A transition that cannot be interrupted never needs the frozen pose, so the entry keeps
        // the values it was created with.
        if (atomic)
        {
            EXPECT_EQ(0.0f, b.m_SkeletonPose->m_X[1].t.x);
            EXPECT_EQ(0.0f, b.m_GravityWeight);
            continue;
        }
        EXPECT_EQ(2.0f, b.m_SkeletonPose->m_X[1].t.x);
        EXPECT_FLOAT_EQ(0.4f, b.m_GravityWeight);
        EXPECT_EQ(7.0f, b.m_AdditionalValue->m_FloatValues[0]);
        // Weights 1, 0 and 1: the weighted values first in ascending order, then -1.
        EXPECT_EQ(2u, b.m_AdditionalValueCount);
        EXPECT_EQ(0, b.m_AdditionalValueIndexArray[0]);
        EXPECT_EQ(2, b.m_AdditionalValueIndexArray[1]);
        EXPECT_EQ(-1, b.m_AdditionalValueIndexArray[2]);
    }
}

TEST(LayerMotion, HumanTargetComesFromTheCurrentStateAndTheIndexIsClamped)
{
    // Goal 3's translation x: 4 in the current clip, 10 in the next one.
    LayerFixture f(true);
    f.Bind(0, { Slot(kGoalSlot + 21, [](float) { return 4.0f; }) });
    f.Bind(2, { Slot(kGoalSlot + 21, [](float) { return 10.0f; }) });
    f.InTransition(0.3f);
    LayerFixture::Leaves(f.Output().m_Current, { { 0, 1.0f } });
    LayerFixture::Leaves(f.Output().m_Next, { { 2, 1.0f } });
    f.args->m_TargetTime = 0.5f;
    f.args->m_TargetIndex = 9;  // evaluated as 5: goal 3
    f.Evaluate();
    // The target is not blended across the transition: mixing would give 0.7 * 4 + 0.3 * 10 = 5.8
    // instead of 4.
    EXPECT_NEAR(4.0f, f.result->m_TargetX.t.x, 1e-5f);

    f.args->m_TargetIndex = 0;
    f.Evaluate();
    // A copy, because the next Evaluate writes into the same result. A negative index must give
    // the same bits as index 0.
    const xform atZero = f.result->m_TargetX;
    f.args->m_TargetIndex = -3;
    f.Evaluate();
    EXPECT_TRUE(SameBits(atZero, f.result->m_TargetX));
}

TEST(LayerMotion, FootSpeedsRiseOnlyWhenTimeMoves)
{
    // The left foot goal moves 0.1 along x between the previous and the current time.
    LayerFixture f(true);
    f.Bind(0, { Slot(kGoalSlot, [](float n) { return n; }), Slot(kGoalSlot + 6, [](float) { return 1.0f; }) });
    LayerFixture::Leaves(f.Output().m_Current, { { 0, 1.0f } }, 0.5f, 0.4f);
    // With a time step of 0 there is no speed to compute, so the earlier values must survive
    // untouched rather than be divided by zero.
    f.scratch->m_FootSpeed = Float4(9, 9, 9, 9);
    f.args->m_DeltaTime = 0.0f;
    f.Evaluate();
    EXPECT_EQ(9.0f, f.scratch->m_FootSpeed.x);
    EXPECT_EQ(9.0f, f.scratch->m_FootSpeed.w);

    // The goal moves 0.1 in 0.1 seconds, a speed of 1 in the x lane. The w lane starts above its
    // new speed of 0 to show that the larger value is kept.
    f.scratch->m_FootSpeed = Float4(0, 0, 0, 0.5f);
    f.args->m_DeltaTime = 0.1f;
    f.Evaluate();
    EXPECT_NEAR(1.0f, f.scratch->m_FootSpeed.x, 1e-3f);
    EXPECT_NEAR(0.0f, f.scratch->m_FootSpeed.y, 1e-4f);
    EXPECT_EQ(0.0f, f.scratch->m_FootSpeed.z);
    EXPECT_EQ(0.5f, f.scratch->m_FootSpeed.w);  // a lane only ever rises
}

TEST(LayerMotion, WeightedTransformBlend)
{
    xform x[2] = { IdentityXForm(), IdentityXForm() };
    x[0].t = Float4(2, 0, 0, 0);
    x[0].q = AboutY(90.0f);
    x[0].s = Float4(-4, 1, 1, 1);
    // Without the alignment this would pull the sum away from the first rotation; with it the
    // result is halfway, at 45 degrees.
    x[1].q = Float4(0, 0, 0, -1);  // the identity, opposite sign: aligned before adding
    x[1].s = Float4(-1, 1, 1, 1);
    const float w[2] = { 0.5f, 0.5f };
    const xform r = BlendXForms(x, w, 2);
    EXPECT_FLOAT_EQ(1.0f, r.t.x);
    EXPECT_NEAR(AboutY(45.0f).y, r.q.y, 1e-5f);
    EXPECT_NEAR(2.0f, r.s.x, 1e-5f);  // two negative signs cancel: |-4|^0.5 · |-1|^0.5
}

TEST(RuntimeObjects, ScratchAndTablesAreSizedFromTheConstants)
{
    // The fixture's trees: two leaves at most (capacity 4); clip slots 2 + 1.
    for (bool human : { false, true })
    {
        LayerFixture f(human);
        EXPECT_EQ(human, f.scratch->m_HumanSkeletonPose[0] != nullptr);
        EXPECT_EQ(human, f.scratch->m_HumanSkeletonPose[2] != nullptr);
        EXPECT_EQ(2u, f.scratch->m_SkeletonPose[2]->m_Count);
        // Twice the largest leaf count of a tree, since both states of a transition can contribute
        // leaves in the same update.
        EXPECT_EQ(4u, f.Gather().m_Capacity);
        EXPECT_EQ(4u, f.Output().m_Capacity);
        EXPECT_EQ(3u, f.bindings->m_ClipCount[0]);
        EXPECT_EQ(3u, f.clips->m_ClipCount[0]);
        // Checks the last slot, so the transforms are known to be set up over the whole capacity
        // and not just for the leaves in use.
        EXPECT_TRUE(SameBits(IdentityXForm(), f.Gather().m_PrevRightFootX[3]));
        EXPECT_EQ(2u, f.Gather().m_SkeletonPose[3]->m_Count);
        EXPECT_EQ(nullptr, f.bindings->m_Bindings[0][2].m_Clip);

        const ControllerMemory& m = *f.controllerMemory;
        EXPECT_EQ(1u, m.m_HumanLayerCount);
        // Layer weights and parameter values start from the controller's defaults, 1 and 0.75
        // here.
        EXPECT_EQ(1.0f, m.m_LayerWeights[0]);
        EXPECT_EQ(0.75f, m.m_Values->m_FloatValues[1]);
        EXPECT_EQ(3u, m.m_AdditionalCount);
        EXPECT_FALSE(m.m_IsAdditionalArray[2]);
        const motivo::BlendingState& b = m.m_InteruptedTransitionsBlendingStateArray[0];
        EXPECT_EQ(2u, b.m_SkeletonPoseMaskCount);
        EXPECT_EQ(3u, b.m_AdditionalValueCount);
        EXPECT_TRUE(SameBits(IdentityXForm(), b.m_PrevLeftFootX));
        EXPECT_EQ(0u, m.m_StateMachineMemory[0]->m_CurrentStateIndex);
    }
}

TEST(RuntimeObjects, OneLeafTreesGiveCapacityTwoAndAStatelessLayerNoClipTable)
{
    memory::MotivoAllocator a(kMemAnimation);
    // Needed just for its avatar; the controller under test is built separately below.
    LayerFixture f;
    StateMachineConstant* single = MakeMachine(a, 1, { WithTrees({ MakeTree(a, { Leaf(0) }) }) }, {}, 0);
    StateMachineConstant* empty = MakeMachine(a, 1, {}, {}, 0);
    OffsetPtr<StateMachineConstant>* machines = memory::AllocateZeroArray<OffsetPtr<StateMachineConstant>>(a, 2, 4);
    machines[0].Set(single);
    machines[1].Set(empty);
    LayerDefinition* layers[2] = { memory::AllocateRecord<LayerDefinition>(a, 4), memory::AllocateRecord<LayerDefinition>(a, 4) };
    // Layer 1 uses the machine without states, so it has no clips and gets null rows in both
    // tables.
    layers[1]->m_StateMachineIndex = 1;
    OffsetPtr<LayerDefinition>* layerArray = memory::AllocateZeroArray<OffsetPtr<LayerDefinition>>(a, 2, 4);
    layerArray[0].Set(layers[0]);
    layerArray[1].Set(layers[1]);
    ControllerDefinition* controller = memory::AllocateRecord<ControllerDefinition>(a, 16);
    controller->m_LayerCount = controller->m_StateMachineCount = 2;
    controller->m_LayerArray.Set(layerArray);
    controller->m_StateMachineArray.Set(machines);

    ControllerScratch* scratch = CreateControllerScratch(*controller, *f.avatar, a);
    EXPECT_EQ(2u, scratch->m_LeafGather->m_Capacity);
    EXPECT_NE(nullptr, scratch->m_ClipResults[0]);
    EXPECT_EQ(nullptr, scratch->m_ClipResults[1]);
    ClipBindingTable* table = CreateClipBindingTable(*controller, a);
    EXPECT_EQ(1u, table->m_ClipCount[0]);
    EXPECT_EQ(nullptr, table->m_Bindings[1]);
    EXPECT_EQ(0u, table->m_ClipCount[1]);
    // The destroyers run on tables that contain a null row and have to skip it.
    DestroyClipBindingTable(table, a);
    DestroyControllerScratch(scratch, a);
}

TEST(RuntimeObjects, EveryCreatorIsUndoneByItsDestroyerAndNullIsAccepted)
{
    // Separate from the fixture's allocator, so the balance covers only the objects created in
    // this test.
    CountingAllocator counting;
    LayerFixture f(true);
    AvatarScratch* scratch = CreateAvatarScratch(*f.avatar, counting);
    scratch->m_ControllerScratch = CreateControllerScratch(*f.controller, *f.avatar, counting);
    ControllerMemory* memory = CreateControllerMemory(*f.controller, *f.avatar, counting);
    ClipBindingTable* bindings = CreateClipBindingTable(*f.controller, counting);
    ClipResultTable* clips = CreateClipResultTable(*f.controller, counting);
    AvatarStepResult* result = CreateAvatarStepResult(*f.avatar, counting);
    // Makes the final comparison meaningful, as equal counts would also hold if nothing had been
    // allocated.
    EXPECT_GT(counting.allocations, 40);
    DestroyAvatarStepResult(result, counting);
    DestroyClipResultTable(clips, counting);
    DestroyClipBindingTable(bindings, counting);
    DestroyControllerMemory(memory, counting);
    // Must come before the avatar scratch is destroyed, because the pointer is read from it and
    // the avatar scratch does not free what it points to.
    DestroyControllerScratch(scratch->m_ControllerScratch, counting);
    DestroyAvatarScratch(scratch, counting);
    EXPECT_EQ(counting.allocations, counting.deallocations);

    DestroyAvatarScratch(nullptr, counting);
    DestroyControllerMemory(nullptr, counting);
    DestroyControllerScratch(nullptr, counting);
    DestroyLeafGather(nullptr, counting);
    DestroyClipBindingTable(nullptr, counting);
    DestroyClipResultTable(nullptr, counting);
    // Still balanced after the null calls, so none of them freed anything.
    EXPECT_EQ(counting.allocations, counting.deallocations);
}

TEST(LayerMotion, AnUpdateAllocatesNothing)
{
    LayerFixture f;
    f.Bind(0, Turned(2.0f, 0.2f));
    f.Bind(1, Turned(4.0f, 0.6f));
    f.Bind(2, Turned(6.0f, 0.0f));
    StateMachineWorkspace& workspace = *f.scratch->m_ControllerScratch->m_StateMachineWorkspace[0];
    const float weights[1] = { 1.0f };
    ValueArray* values = f.controllerMemory->m_Values.Get();
    // Walk the real machine through its transition, evaluating the layer at every step.
    const int before = f.a.allocations;
    // 120 steps of 1/60 second are two seconds, enough to pass the exit time and finish the
    // transition. State 1 as the current state at the end proves that the run included the
    // transition and not just one state playing.
    for (int step = 0; step < 120; ++step)
    {
        const StateMachineInput input = { 1.0f / 60.0f, values, weights, 0.0f, false };
        EvaluateStateMachine(*f.machine, input, f.Output(), f.Machine(), workspace);
        f.Evaluate();
    }
    EXPECT_EQ(before, f.a.allocations);
    EXPECT_EQ(1u, f.Machine().m_CurrentStateIndex);
    EXPECT_TRUE(std::isfinite(f.Node(1).t.x));
}

TEST(RuntimeObjects, ControllerMemoryPacksWithTheAvatarState)
{
    LayerFixture f(true);
    size_t size = 0;
    // Packing copies the state together with what it points to. The controller memory found
    // through the copy must be a different object with the same contents, down to the nested
    // arrays.
    AvatarState* packed = PackAvatarState(*f.state, f.a, size);
    ASSERT_NE(nullptr, packed);
    const ControllerMemory& m = *packed->m_ControllerMemory.Get();
    EXPECT_NE(&m, f.controllerMemory);
    EXPECT_EQ(1.0f, m.m_LayerWeights[0]);
    EXPECT_EQ(0.75f, m.m_Values->m_FloatValues[1]);
    EXPECT_EQ(2u, m.m_InteruptedTransitionsBlendingStateArray[0].m_SkeletonPose->m_Count);
    EXPECT_EQ(0u, m.m_StateMachineMemory[0]->m_CurrentStateIndex);
    // One state memory for each of the machine's two states.
    EXPECT_EQ(2u, m.m_StateMachineMemory[0]->m_StateMemoryCount);
}

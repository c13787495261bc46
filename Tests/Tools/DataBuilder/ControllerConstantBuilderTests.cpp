/*
 * Builds animator controllers from descriptions and checks the resulting blocks in three ways: by
 * reading their fields, by evaluating their blend trees, and by playing one through the runtime's
 * state machine and layer code. Small helpers assemble the descriptions, and the two-layer one
 * serves as the good case that the refusal test damages. Built bytes are copied to aligned storage
 * before they are read, and most tests run the runtime's validator on that storage first. Slot
 * numbers and weights expected in the tests follow from the order in which the helpers list
 * parameters, states and leaves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <functional>
#include <vector>
#include "Runtime/Motivo/BlendTree.h"
#include "Runtime/Motivo/GraphPorts.h"
#include "Runtime/Motivo/RuntimeObjects.h"
#include "Tools/DataBuilder/ControllerConstantBuilder.h"

using namespace motivo;
using namespace motivo::statemachine;

namespace
{
    // The block copied to 16-aligned storage, as the asset keeps it.
    struct Block
    {
        // Rounds up to whole 16-byte elements and adds one, so there is an element to point at
        // even for no bytes: 20 bytes give 35 / 16 + 1 = 3 elements.
        explicit Block(const std::vector<UInt8>& bytes) : storage((bytes.size() + 15) / 16 + 1)
        {
            std::memcpy(storage.data(), bytes.data(), bytes.size());
            // The exact byte count, not the rounded storage, is what the validator is given.
            size = bytes.size();
        }
        // The reference points into storage, so the Block has to outlive whatever is read through
        // it.
        const ControllerDefinition& Controller() const { return *reinterpret_cast<const ControllerDefinition*>(storage.data()); }
        std::vector<float4> storage;
        size_t size;
    };

    // Without children the node is a leaf of the tree, standing for one clip.
    ControllerBlendNode Leaf(float duration = 1.0f)
    {
        ControllerBlendNode n;
        n.duration = duration;
        return n;
    }

    // Expects to be node 0 of its tree with its leaves right behind it: four positions give the
    // children 1, 2, 3 and 4. The caller has to append as many leaves as there are positions.
    ControllerBlendNode Blend2D(uint32_t type, const std::vector<std::pair<float, float>>& positions)
    {
        ControllerBlendNode n;
        n.type = type;
        n.parameter = "X";
        n.parameterY = "Y";
        n.positions = positions;
        for (uint32_t c = 0; c < positions.size(); ++c)
            n.children.push_back(c + 1);
        return n;
    }

    // An empty tree makes a plain state, which still takes one clip slot in the built layer.
    ControllerState State(const std::string& name, std::vector<ControllerBlendNode> tree = {})
    {
        ControllerState s = { name, 1.0f, 1.0f, true, false, {} };
        s.tree = std::move(tree);
        return s;
    }

    // Two layers: a 1D tree of three clips and a plain state with an any-state transition;
    // the second layer is additive at weight 0.5 with a freeform tree of four clips.
    ControllerDescription TwoLayers()
    {
        ControllerDescription d;
        // Values are stored by type, in the order listed here. Speed, X and Y become floats 0, 1
        // and 2, while Jump is bool 0 and Count is int 0; the tests below rely on these slots.
        d.parameters = { { "Speed", kFloatType, 0.25f }, { "Jump", kBoolType, 1.0f }, { "Count", kIntType, 3.0f },
                         { "X", kFloatType, 0.0f }, { "Y", kFloatType, -1.0f } };
        ControllerLayer base;
        base.name = "Base Layer";
        ControllerBlendNode speed;
        speed.parameter = "Speed";
        // Children are indexes into the state's tree, where this node is 0 and the three leaves
        // follow. Each child has the threshold at the same place in the list.
        speed.children = { 1, 2, 3 };
        speed.thresholds = { 0.0f, 0.5f, 1.0f };
        ControllerState walk = State("Walk", { speed, Leaf(1.0f), Leaf(0.8f), Leaf(0.6f) });
        // Leads to state 1, Idle, on two conditions: Count above 2, and the exit time 0.9, which
        // needs no parameter.
        walk.transitions.push_back({ 1, 0.25f, 0.0f, false, { { kConditionGreater, "Count", 2.0f, 0.0f }, { kConditionExitTime, "", 0.0f, 0.9f } } });
        base.states = { walk, State("Idle") };
        // The any-state transition leads to state 0, Walk, and depends on Jump.
        base.anyStateTransitions.push_back({ 0, 0.1f, 0.0f, true, { { kConditionIf, "Jump", 0.0f, 0.0f } } });
        ControllerLayer upper;
        upper.name = "Upper";
        upper.blendingMode = 1;
        upper.defaultWeight = 0.5f;
        upper.states = { State("Aim", { Blend2D(kBlend2DFreeformCartesian, { { 0, 0 }, { 1, 0 }, { 0, 1 }, { -1, -1 } }), Leaf(), Leaf(), Leaf(), Leaf() }) };
        d.layers = { base, upper };
        return d;
    }

    // Evaluates a tree at one blend point and returns a weight for each leaf. It makes the tree's
    // memory, output and workspace for this one call and destroys them before returning. The
    // leaves argument has to exceed every leaf ID in the output, since the IDs index the result
    // directly.
    std::vector<float> WeightsAt(const BlendTreeConstant& tree, float x, float y, uint32_t leaves)
    {
        memory::MotivoAllocator a(kMemAnimation);
        BlendTreeMemory* m = CreateBlendTreeMemory(tree, a);
        BlendTreeOutput* out = CreateBlendTreeOutput(tree, 8, a);
        BlendTreeWorkspace* w = CreateBlendTreeWorkspace(tree, a);
        const ValueArrayConstant& events = *tree.m_BlendEventArrayConstant.Get();
        // The tree names its parameters by hash. The one called Y gets y and any other gets x, so
        // a 1D tree on Speed is driven by x alone.
        for (uint32_t e = 0; e < events.m_Count; ++e)
            m->m_Values->m_FloatValues[events.m_ValueArray[e].m_Index] = events.m_ValueArray[e].m_ID == NameToID("Y") ? y : x;
        EvaluateBlendTree(tree, *m, *out, *w);
        std::vector<float> weights(leaves, 0.0f);
        // The output's used entries come first, and the ID 0xFFFFFFFF ends them. Weights are added
        // up, so a leaf that appears twice gets its total; a leaf that does not appear stays at 0.
        for (uint32_t e = 0; e < out->m_Capacity && out->m_Entries[e].m_ID != 0xFFFFFFFFu; ++e)
            weights[out->m_Entries[e].m_ID] += out->m_Entries[e].m_BlendValue;
        DestroyBlendTreeMemory(m, a);
        DestroyBlendTreeOutput(out, a);
        DestroyBlendTreeWorkspace(w, a);
        return weights;
    }
}

// Follows the block from the controller down to single nodes and compares each level with the
// description it was built from.
TEST(ControllerBuilder, LayersStatesTreesTransitionsAndDefaults)
{
    std::vector<UInt8> bytes;
    std::string failure;
    ASSERT_TRUE(BuildControllerConstant(TwoLayers(), bytes, failure)) << failure;
    const Block block(bytes);
    const char* why = nullptr;
    // Runs before any field is read, because the checks below follow the block's inner references.
    ASSERT_TRUE(ValidateControllerDefinition(block.storage.data(), block.size, why)) << why;
    const ControllerDefinition& c = block.Controller();

    const ValueArray& defaults = *c.m_DefaultValues.Get();
    EXPECT_EQ(0.25f, defaults.m_FloatValues[0]);
    // Y is the third float parameter, hence slot 2, although it is the fifth parameter overall.
    EXPECT_EQ(-1.0f, defaults.m_FloatValues[2]);
    EXPECT_EQ(1, defaults.m_BoolValues[0]);
    EXPECT_EQ(3, defaults.m_IntValues[0]);
    EXPECT_EQ(5u, c.m_Values->m_Count);

    ASSERT_EQ(2u, c.m_LayerCount);
    ASSERT_EQ(2u, c.m_StateMachineCount);
    const LayerDefinition& upper = *c.m_LayerArray[1].Get();
    // Each layer has its own state machine, so the second layer points at machine 1.
    EXPECT_EQ(1u, upper.m_StateMachineIndex);
    EXPECT_EQ(1u, upper.m_BlendingMode);
    EXPECT_EQ(0.5f, upper.m_DefaultWeight);

    const StateMachineConstant& base = *c.m_StateMachineArray[0].Get();
    ASSERT_EQ(2u, base.m_StateConstantCount);
    ASSERT_EQ(1u, base.m_AnyStateTransitionConstantCount);
    const TransitionConstant& any = *base.m_AnyStateTransitionConstantArray[0].Get();
    EXPECT_EQ(0u, any.m_DestinationState);
    EXPECT_TRUE(any.m_Atomic);
    // Any-state transitions are numbered from their own base, and this is the first of them.
    EXPECT_EQ(uint32_t(kAnyStateTransitionBase), any.m_ID);
    EXPECT_EQ(NameToID("Jump"), any.m_ConditionConstantArray[0]->m_EventID);

    const StateConstant& walk = *base.m_StateConstantArray[0].Get();
    const TransitionConstant& toIdle = *walk.m_TransitionConstantArray[0].Get();
    // Both conditions are kept in their listed order: the comparison on Count, then the exit time.
    ASSERT_EQ(2u, toIdle.m_ConditionConstantCount);
    EXPECT_EQ(uint32_t(kConditionGreater), toIdle.m_ConditionConstantArray[0]->m_ConditionMode);
    EXPECT_EQ(0.9f, toIdle.m_ConditionConstantArray[1]->m_ExitTime);
    EXPECT_EQ(0.25f, toIdle.m_TransitionDuration);
    // Walk's three leaves take clip slots 0 to 2, Idle's clip slot 3.
    EXPECT_EQ(3u, walk.m_LeafInfoArray[0].m_Count);
    // Slots run on through the layer's states: Walk has 0, 1 and 2, so Idle's single clip starts
    // at 3.
    EXPECT_EQ(0u, walk.m_LeafInfoArray[0].m_IndexOffset);
    const StateConstant& idle = *base.m_StateConstantArray[1].Get();
    EXPECT_EQ(1u, idle.m_LeafInfoArray[0].m_Count);
    EXPECT_EQ(3u, idle.m_LeafInfoArray[0].m_IndexOffset);
    // A state's path hash covers the layer's name, a dot and the state's name.
    EXPECT_EQ(NameToID("Base Layer.Idle"), idle.m_PathID);

    const BlendTreeConstant& speedTree = *walk.m_BlendTreeConstantArray[0].Get();
    EXPECT_EQ(2u, CountMaxBlendTreeClips(speedTree));  // a 1D node blends two neighbours
    // Node 0 is the blend itself, so node 2 is the second leaf, the one given 0.8.
    EXPECT_EQ(0.8f, speedTree.m_NodeArray[2]->m_Duration);
    // 0.25 lies halfway between the thresholds 0 and 0.5, so the first two leaves get half each.
    const std::vector<float> half = WeightsAt(speedTree, 0.25f, 0.0f, 3);
    EXPECT_NEAR(0.5f, half[0], 1e-6f);
    EXPECT_NEAR(0.5f, half[1], 1e-6f);
}

// Both freeform types have to give a child the full weight at its own position and every other
// child none. The fifth position lies off the grid of the others.
TEST(ControllerBuilder, FreeformChildrenWeighOneAtTheirOwnPositions)
{
    const std::vector<std::pair<float, float>> positions = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { -1, -1 }, { 0.5f, -2 } };
    for (uint32_t type : { uint32_t(kBlend2DFreeformDirectional), uint32_t(kBlend2DFreeformCartesian) })
    {
        ControllerDescription d;
        d.parameters = { { "X", kFloatType, 0.0f }, { "Y", kFloatType, 0.0f } };
        std::vector<ControllerBlendNode> tree = { Blend2D(type, positions) };
        for (size_t c = 0; c < positions.size(); ++c)
            tree.push_back(Leaf());
        // The description is given states directly instead of layers, and the result is read as
        // state machine 0.
        d.states = { State("Aim", tree) };
        d.defaultState = 0;
        std::vector<UInt8> bytes;
        std::string failure;
        ASSERT_TRUE(BuildControllerConstant(d, bytes, failure)) << failure;
        const Block block(bytes);
        const char* why = nullptr;
        ASSERT_TRUE(ValidateControllerDefinition(block.storage.data(), block.size, why)) << why;
        const BlendTreeConstant& built = *block.Controller().m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0].Get();
        // The blend point visits each child in turn. Every leaf is checked at each stop, so a
        // weight that leaks to a neighbour shows up with its type, child and leaf.
        for (uint32_t child = 0; child < positions.size(); ++child)
        {
            const std::vector<float> w = WeightsAt(built, positions[child].first, positions[child].second, uint32_t(positions.size()));
            for (uint32_t other = 0; other < positions.size(); ++other)
                EXPECT_NEAR(other == child ? 1.0f : 0.0f, w[other], 1e-5f) << "type " << type << " at child " << child << ", leaf " << other;
        }
    }
}

// Each case makes one change to the good two-layer description, so a refusal can only come from
// that change.
TEST(ControllerBuilder, RefusesDescriptionsTheKernelsCannotTrust)
{
    struct Case
    {
        const char* what;
        std::function<void(ControllerDescription&)> change;
    };
    // The indexes are the nearest wrong ones. Child 0 is the blend node itself; the first layer
    // has states 0 and 1, so destination 2 is one too far; the second layer has only state 0, so
    // its default cannot be 1. Position 3 is moved onto (1, 0), where child 1 already lies.
    const Case cases[] = {
        { "a child before its node", [](ControllerDescription& d) { d.layers[0].states[0].tree[0].children = { 0, 1, 2 }; } },
        { "a threshold short", [](ControllerDescription& d) { d.layers[0].states[0].tree[0].thresholds.pop_back(); } },
        { "a bool blend parameter", [](ControllerDescription& d) { d.layers[0].states[0].tree[0].parameter = "Jump"; } },
        { "an unknown condition parameter", [](ControllerDescription& d) { d.layers[0].anyStateTransitions[0].conditions[0].parameter = "Jmp"; } },
        { "a destination past the states", [](ControllerDescription& d) { d.layers[0].anyStateTransitions[0].destination = 2; } },
        { "a default state past the states", [](ControllerDescription& d) { d.layers[1].defaultState = 1; } },
        { "two children at one position", [](ControllerDescription& d) { d.layers[1].states[0].tree[0].positions[3] = { 1, 0 }; } },
        { "a position short", [](ControllerDescription& d) { d.layers[1].states[0].tree[0].positions.pop_back(); } },
        { "an unknown condition mode", [](ControllerDescription& d) { d.layers[0].states[0].transitions[0].conditions[0].mode = 9; } },
    };
    for (const Case& c : cases)
    {
        ControllerDescription d = TwoLayers();
        c.change(d);
        // Starts with one byte in the output, so the emptiness check below shows that a refusal
        // clears it and does not merely leave it alone.
        std::vector<UInt8> bytes = { 1 };
        std::string failure;
        EXPECT_FALSE(BuildControllerConstant(d, bytes, failure)) << c.what;
        EXPECT_FALSE(failure.empty()) << c.what;
        EXPECT_TRUE(bytes.empty()) << c.what;
    }
}

// Forty freeform children make the block large, and the validator then has to accept it as a
// whole.
TEST(ControllerBuilder, ALargeControllerGrowsItsBlock)
{
    ControllerDescription d;
    d.parameters = { { "X", kFloatType, 0.0f }, { "Y", kFloatType, 0.0f } };
    std::vector<std::pair<float, float>> ring;
    // The angles reach 39 * 0.157 = 6.12, just short of a full turn, while the radius cycles
    // through 1, 2 and 3. No two points coincide, which matters because the builder refuses
    // children at one position.
    for (int c = 0; c < 40; ++c)
        ring.push_back({ std::cos(float(c) * 0.157f) * (1.0f + float(c % 3)), std::sin(float(c) * 0.157f) * (1.0f + float(c % 3)) });
    std::vector<ControllerBlendNode> tree = { Blend2D(kBlend2DFreeformCartesian, ring) };
    // Appends one leaf for each point behind the blend node, 41 nodes in all, matching the child
    // indexes 1 to 40.
    tree.resize(ring.size() + 1, Leaf());
    d.states = { State("Ring", tree), State("Other") };
    d.defaultState = 1;
    std::vector<UInt8> bytes;
    std::string failure;
    ASSERT_TRUE(BuildControllerConstant(d, bytes, failure)) << failure;
    const Block block(bytes);
    const char* why = nullptr;
    EXPECT_TRUE(ValidateControllerDefinition(block.storage.data(), block.size, why)) << why;
    // The bound is 19200 bytes and rises with the square of the child count.
    EXPECT_GT(bytes.size(), size_t(40 * 40 * 12));
}

namespace
{
    // A dense clip of two frames whose one curve drives node 1's translation x with v.
    ClipMuscleConstant* NodeClip(memory::Allocator& a, float v, ClipScratch*& scratch)
    {
        ClipMuscleConstant* clip = CreateClipMuscleConstant(a, 16);
        Clip* data = memory::AllocateRecord<Clip>(a, 4);
        float* samples = memory::AllocateArray<float>(a, 2, 4);
        // Both frames hold the same value, so the result does not depend on the time at which the
        // clip is sampled.
        samples[0] = samples[1] = v;
        data->m_DenseClip.m_FrameCount = 2;
        data->m_DenseClip.m_CurveCount = 1;
        data->m_DenseClip.m_SampleRate = 1.0f;
        data->m_DenseClip.m_SampleArray.count = 2;
        data->m_DenseClip.m_SampleArray.data.Set(samples);
        // Describes the clip's one curve as a single float value.
        ValueArrayConstant* binding = memory::AllocateRecord<ValueArrayConstant>(a, 4);
        ValueConstant* entry = memory::AllocateArray<ValueConstant>(a, 1, 4);
        *entry = { 77, 0, kFloatType, 0 };
        binding->m_Count = 1;
        binding->m_ValueArray.Set(entry);
        data->m_Binding.Set(binding);
        clip->m_Clip.Set(data);
        // Made after the data and binding are linked into the clip it is given. The caller
        // receives it through the reference parameter.
        scratch = CreateClipScratch(*clip, false, nullptr, a);
        scratch->m_Memory->m_Bindings[0] = { 1, 0 };
        return clip;
    }
}

// Builds an avatar and a controller, plays both layers for one step with clips of known values,
// and compares where Bone1 ends up. This ties the builder's slot and parameter numbering to what
// the runtime reads.
TEST(ControllerBuilder, ABuiltControllerPlaysThroughTheRuntime)
{
    std::vector<UInt8> avatarBytes, controllerBytes;
    std::map<UInt32, std::string> names;
    std::string failure;
    const xform at = IdentityXForm();
    ASSERT_TRUE(BuildGenericAvatar({ { "", -1, at }, { "Bone1", 0, at } }, -1, avatarBytes, names, failure)) << failure;
    ASSERT_TRUE(BuildControllerConstant(TwoLayers(), controllerBytes, failure)) << failure;
    // The avatar and controller references below point into these two blocks, which therefore stay
    // alive for the whole test.
    const Block avatarBlock(avatarBytes), controllerBlock(controllerBytes);
    const AvatarDefinition& avatar = *reinterpret_cast<const AvatarDefinition*>(avatarBlock.storage.data());
    const ControllerDefinition& controller = controllerBlock.Controller();
    // The builder's clip slots and the runtime's count agree: Walk's three and Idle's one.
    ASSERT_EQ(4u, CountLayerClips(controller, 0));
    // The second layer has the one state Aim, whose tree has four leaves.
    ASSERT_EQ(4u, CountLayerClips(controller, 1));

    memory::MotivoAllocator a(kMemAnimation);
    AvatarStepArgs* args = CreateAvatarStepArgs(a);
    AvatarState* state = CreateAvatarState(a);
    ControllerMemory* controllerMemory = CreateControllerMemory(controller, avatar, a);
    state->m_ControllerMemory.Set(controllerMemory);
    AvatarScratch* scratch = CreateAvatarScratch(avatar, a);
    ControllerScratch* controllerScratch = CreateControllerScratch(controller, avatar, a);
    // The link through which the layer evaluation, which is handed only the avatar scratch,
    // reaches the state machines' output.
    scratch->m_ControllerScratch = controllerScratch;
    ClipBindingTable* bindings = CreateClipBindingTable(controller, a);
    ClipResultTable* clips = CreateClipResultTable(controller, a);
    // Each slot gets a value that tells it apart: 1 to 4 in the first layer and 11 to 14 in the
    // second. A clip taken from the wrong slot or layer would change the sum.
    for (uint32_t j = 0; j < 2; ++j)
        for (uint32_t n = 0; n < 4; ++n)
        {
            // The call also fills this slot's scratch entry in the result table, through its last
            // argument.
            const ClipMuscleConstant* clip = NodeClip(a, float(10 * j + n + 1), clips->m_Scratch[j][n]);
            bindings->m_Bindings[j][n] = { clip, uint32_t(sizeof(ClipMuscleConstant)) };
            controllerScratch->m_ClipResults[j][n] = CreateClipResult(*clip, a);
        }
    motivo::BlendingState* result = memory::AllocateRecord<motivo::BlendingState>(a, 16);
    result->m_DX = result->m_TargetX = result->m_PrevLeftFootX = result->m_PrevRightFootX = IdentityXForm();
    result->m_SkeletonPose.Set(CreateSkeletonPose(*avatar.m_AvatarSkeleton.Get(), a));

    // Speed 0.25 is halfway between Walk's first two thresholds; the upper layer's blend
    // point sits on its third child, (0, 1).
    ValueArray& values = *controllerMemory->m_Values.Get();
    // The slots follow the parameter order by type: Speed, then X, then Y. Y is set to 1 over its
    // default of -1.
    values.m_FloatValues[0] = 0.25f;
    values.m_FloatValues[1] = 0.0f;
    values.m_FloatValues[2] = 1.0f;
    // Jump defaults to true, so it is cleared to keep the any-state transition's condition from
    // being met.
    values.m_BoolValues[0] = 0;
    const float motionSetWeights[1] = { 1.0f };
    // Walk mixes its clips 1 and 2 in halves, giving 1.5. Aim takes its third child alone, slot 2,
    // giving 10 + 2 + 1 = 13; the layer's weight of 0.5 does not enter into this value.
    const float expected[2] = { 0.5f * 1.0f + 0.5f * 2.0f, 13.0f };
    for (uint32_t j = 0; j < 2; ++j)
    {
        const StateMachineInput input = { 1.0f / 30.0f, &values, motionSetWeights, 0.0f, false };
        // Runs before the layer's motions, since its output goes into the controller scratch that
        // they are given.
        EvaluateStateMachine(*controller.m_StateMachineArray[j].Get(), input, *controllerScratch->m_StateMachineOutput[j],
                             *controllerMemory->m_StateMachineMemory[j].Get(), *controllerScratch->m_StateMachineWorkspace[j]);
        EvaluateLayerMotions(j, avatar, *args, *result, *state, *scratch, controller, *bindings, *clips);
        // Both layers write to the same result, so each is checked before the next one runs. Node
        // 1 is Bone1, the node the clips drive.
        EXPECT_NEAR(expected[j], result->m_SkeletonPose->m_X[1].t.x, 1e-5f) << "layer " << j;
    }
}

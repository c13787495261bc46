/*
 * Google Test cases run the avatar and controller validators over blocks built in memory. Builder
 * helpers turn small descriptions into bytes, and Block holds an editable copy that is viewed
 * through typed references. Each damage table pairs an expected reason with a function that spoils
 * a fresh block, so a row starts from valid data and shares no state with its neighbours. The
 * intact blocks are also shown to pass, which ties each refusal to the damage done. The rows
 * depend on counts fixed by the builders, so both must change together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Motivo/Allocator.h"
#include "Runtime/Motivo/ControllerDefinition.h"
#include "Tools/DataBuilder/ControllerConstantBuilder.h"
#include "Tools/DataBuilder/HumanoidContent.h"

// The checks that stand between constant blocks read from files and the kernels, which check
// nothing: the blocks the data builder writes pass, and each kind of damage is refused with
// its reason.

namespace
{
    using namespace motivo;
    using namespace motivo::statemachine;

    // A block copied into 16-aligned memory, as the assets hold it.
    struct Block
    {
        // Rounded up to whole 16-byte elements plus one spare: 100 bytes give 115 / 16 + 1 = 8
        // elements, or 128 bytes. The spare also keeps the vector from being empty when there are
        // no bytes.
        std::vector<float4> storage;
        // The length told to the validator, kept apart from the storage. Damage may lower it to
        // imitate a truncated block while the memory behind it stays allocated.
        size_t size = 0;
        explicit Block(const std::vector<UInt8>& bytes) : storage((bytes.size() + 15) / 16 + 1), size(bytes.size())
        {
            std::memcpy(storage.data(), bytes.data(), bytes.size());
        }
        uint8_t* Data() { return reinterpret_cast<uint8_t*>(storage.data()); }
        // The reference aliases the storage, so a write through it edits the block itself. Nothing
        // checks that T matches the contents; the caller must pick the type the builder wrote.
        template<class T> T& As() { return *reinterpret_cast<T*>(Data()); }
    };

    std::vector<UInt8> RigAvatar()
    {
        std::vector<UInt8> block;
        std::map<UInt32, std::string> names;
        std::string failure;
        xform at = IdentityXForm();
        // A chain of three nodes with parents -1, 0 and 1. The damage rows rely on this: index 3
        // is the first one past the skeleton, and a pose count of 2 is one short.
        const std::vector<GenericAvatarNode> nodes = {{"", -1, at}, {"Bone1", 0, at}, {"Bone1/Bone2", 1, at}};
        // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions returning
        // void. After a failed build the helper still returns whatever the block holds.
        EXPECT_TRUE(BuildGenericAvatar(nodes, -1, block, names, failure)) << failure;
        EXPECT_EQ(2u, names.size());
        return block;
    }

    std::vector<UInt8> HumanAvatar()
    {
        AvatarDescription humanoid;
        AnimatorHumanoid(humanoid);
        std::vector<UInt8> block;
        std::map<UInt32, std::string> names;
        std::string failure;
        EXPECT_TRUE(BuildHumanAvatar(humanoid, block, names, failure)) << failure;
        return block;
    }
    // Follows m_Human without a check, so it is only for blocks from HumanAvatar.
    HumanConstant& Human(Block& b) { return *b.As<AvatarDefinition>().m_Human.Get(); }

    std::vector<UInt8> RigController()
    {
        ControllerDescription d;
        // The single parameter makes value index 0 the only valid one, which is why a damage row
        // sets m_Index to 1.
        d.parameters = {{"Speed", kFloatType, 0.0f}};
        d.defaultState = 0;
        ControllerState a = {"A", 1.0f, 1.0f, false, false, {}};
        // Gives state 0 the one transition that a damage row later redirects to state 9, while
        // only states 0 and 1 exist.
        a.transitions.push_back({1, 0.25f, 0.0f, false, {{kConditionGreater, "Speed", 0.5f, 0.0f}}});
        d.states = {a, {"B", 1.0f, 1.0f, false, false, {}}};
        std::vector<UInt8> block;
        std::string failure;
        EXPECT_TRUE(BuildControllerConstant(d, block, failure)) << failure;
        return block;
    }

    const StateMachineConstant& Machine(Block& b) { return *b.As<ControllerDefinition>().m_StateMachineArray[0].Get(); }
    const StateConstant& State(Block& b, uint32_t s) { return *Machine(b).m_StateConstantArray[s].Get(); }

    // Casting away const is well defined here because the objects lie in the non-const storage of
    // a Block.
    template<class T> T& Writable(const T& t) { return const_cast<T&>(t); }
    // Moves an offset pointer to a target past the block's end.
    template<class T> void PointPast(OffsetPtr<T>& p, Block& b)
    {
        // The offset counts from the address of p itself, not from the start of the block. With p
        // at byte 16 of a 400-byte block, the target is byte 464 and the stored offset 448. p must
        // therefore be the member inside the block; a copy would give an unrelated distance.
        int32_t offset = int32_t(intptr_t(b.Data() + b.size + 64) - intptr_t(&p));
        std::memcpy(&p, &offset, 4);
    }
}

TEST(AnimatorConstants, TheBuiltRigBlocksPass)
{
    Block avatar(RigAvatar()), controller(RigController());
    const char* failure = nullptr;
    EXPECT_TRUE(ValidateAvatarDefinition(avatar.Data(), avatar.size, failure)) << failure;
    EXPECT_TRUE(ValidateControllerDefinition(controller.Data(), controller.size, failure)) << failure;
    EXPECT_EQ(3u, avatar.As<AvatarDefinition>().m_AvatarSkeleton->m_Count);
    EXPECT_EQ(2u, Machine(controller).m_StateConstantCount);
}

TEST(AnimatorConstants, DamagedAvatarsAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* failure;
        std::function<void(Block&)> damage;
        // Bytes taken off the end after the damage has run. The row with an empty damage function
        // relies on this alone: its contents stay intact, but 16 bytes fewer are declared.
        size_t cut;
    };
    // Indices are tested at their edges: a parent of 2 for node 1 points forward, and -1 for node
    // 2 would make a second root. Axes index 0 is already refused, since this rig has no axes.
    const Case cases[] = {
        {"an offset past the block", [](Block& b) { PointPast(b.As<AvatarDefinition>().m_AvatarSkeleton, b); }, 0},
        {"an offset past the block", [](Block& b) { PointPast(b.As<AvatarDefinition>().m_AvatarSkeleton->m_Node, b); }, 0},
        {"an offset past the block", [](Block&) {}, 16},
        {"a parent not before its node", [](Block& b) { b.As<AvatarDefinition>().m_AvatarSkeleton->m_Node[1].m_ParentId = 2; }, 0},
        {"a parent not before its node", [](Block& b) { b.As<AvatarDefinition>().m_AvatarSkeleton->m_Node[2].m_ParentId = -1; }, 0},
        {"an axes index past the array", [](Block& b) { b.As<AvatarDefinition>().m_AvatarSkeleton->m_Node[1].m_AxesId = 0; }, 0},
        {"a default pose without one transform per node", [](Block& b) { b.As<AvatarDefinition>().m_DefaultPose->m_Count = 2; }, 0},
        {"a root-motion node past the skeleton", [](Block& b) { b.As<AvatarDefinition>().m_RootMotionBoneIndex = 3; }, 0},
        {"a block smaller than its header", [](Block& b) { b.size = 8; }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.failure);
        Block block(RigAvatar());
        c.damage(block);
        block.size -= c.cut;
        // Starts as null so that a refusal that sets no reason fails the text comparison below,
        // which accepts a null pointer without crashing.
        const char* failure = nullptr;
        EXPECT_FALSE(ValidateAvatarDefinition(block.Data(), block.size, failure));
        EXPECT_STREQ(c.failure, failure);
    }
}

TEST(AnimatorConstants, DamagedControllersAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* failure;
        std::function<void(Block&)> damage;
    };
    // Several rows use the first invalid index: default state 2 of two states, and tree, state
    // machine and value index 1 where only 0 exists.
    const Case cases[] = {
        {"an offset past the block", [](Block& b) { PointPast(b.As<ControllerDefinition>().m_StateMachineArray, b); }},
        {"a transition to a state past the count",
         [](Block& b) { Writable(*State(b, 0).m_TransitionConstantArray[0].Get()).m_DestinationState = 9; }},
        {"a default state past the count", [](Block& b) { Writable(Machine(b)).m_DefaultState = 2; }},
        {"a tree index past the state's trees", [](Block& b) { Writable(State(b, 1).m_BlendTreeConstantIndexArray[0]) = 1; }},
        {"a tree child before its node",
         [](Block& b) {
             // The leaf becomes a 1D node whose only child is itself.
             BlendTreeNodeConstant& node = Writable(*State(b, 0).m_BlendTreeConstantArray[0]->m_NodeArray[0].Get());
             node.m_ClipID = 0xFFFFFFFFu;
             node.m_ChildCount = 1;
             // m_NameID is borrowed as a one-element child index array because it already lies
             // inside the block. The offset thus stays in bounds, and the refusal has to come from
             // the child index. Set is called on the node in place, as the offset is relative to
             // the pointer's own position.
             node.m_ChildIndices.Set(reinterpret_cast<uint32_t*>(&Writable(State(b, 0)).m_NameID));
         }},
        {"an offset past the block", [](Block& b) { PointPast(b.As<ControllerDefinition>().m_LayerArray[0]->m_SkeletonMask, b); }},
        {"a layer's state machine past the count", [](Block& b) { b.As<ControllerDefinition>().m_LayerArray[0]->m_StateMachineIndex = 1; }},
        {"a value index past its array", [](Block& b) { b.As<ControllerDefinition>().m_Values->m_ValueArray[0].m_Index = 1; }},
        {"a value of unknown type", [](Block& b) { b.As<ControllerDefinition>().m_Values->m_ValueArray[0].m_Type = 7; }},
        {"a state with more motion sets than its machine", [](Block& b) { Writable(State(b, 1)).m_BlendTreeConstantIndexCount = 2; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.failure);
        Block block(RigController());
        c.damage(block);
        const char* failure = nullptr;
        EXPECT_FALSE(ValidateControllerDefinition(block.Data(), block.size, failure));
        EXPECT_STREQ(c.failure, failure);
    }
}

TEST(AnimatorConstants, DamagedHumanAvatarsAreRefusedWithTheirReason)
{
    {
        // Checks the undamaged block first, and that it counts as human; otherwise the rows below
        // could be refused for a reason unrelated to their damage.
        Block avatar(HumanAvatar());
        const char* failure = nullptr;
        EXPECT_TRUE(ValidateAvatarDefinition(avatar.Data(), avatar.size, failure)) << failure;
        EXPECT_TRUE(IsHuman(avatar.As<AvatarDefinition>()));
    }
    struct Case
    {
        const char* failure;
        std::function<void(Block&)> damage;
    };
    // The index count is tried both too low, at 1, and too high, at 17, since it has to match the
    // human skeleton. A scale of exactly 0 is refused too, so the bound is exclusive.
    const Case cases[] = {
        {"a missing required human bone", [](Block& b) { Human(b).m_HumanBoneIndex[kLeftFoot] = -1; }},
        {"a human bone past the human skeleton", [](Block& b) { Human(b).m_HumanBoneIndex[kJaw] = 16; }},
        {"a human scale not above 0", [](Block& b) { Human(b).m_Scale = 0.0f; }},
        {"a human skeleton without its avatar nodes", [](Block& b) { b.As<AvatarDefinition>().m_HumanSkeletonIndexCount = 1; }},
        {"a human skeleton without its avatar nodes", [](Block& b) { b.As<AvatarDefinition>().m_HumanSkeletonIndexCount = 17; }},
        {"a human node past the avatar skeleton", [](Block& b) { b.As<AvatarDefinition>().m_HumanSkeletonIndexArray[3] = 16; }},
        {"an offset past the block", [](Block& b) { PointPast(b.As<AvatarDefinition>().m_HumanSkeletonIndexArray, b); }},
        {"an axes index past the array", [](Block& b) { Human(b).m_Skeleton->m_Node[2].m_AxesId = 15; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.failure);
        // Rebuilt for every row, because damage left over from an earlier one could be reported
        // first and hide the reason under test.
        Block block(HumanAvatar());
        c.damage(block);
        const char* failure = nullptr;
        EXPECT_FALSE(ValidateAvatarDefinition(block.Data(), block.size, failure));
        EXPECT_STREQ(c.failure, failure);
    }
}

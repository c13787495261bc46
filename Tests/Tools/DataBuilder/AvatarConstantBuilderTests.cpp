/*
 * Checks the avatar builder by reading its finished block the way the runtime does, and by
 * damaging a good description to see it refused. Both tests start from the same five-node
 * humanoid, so the numbers they expect come from that one helper. The first test moves the block
 * before it reads it and also compares two builds byte for byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include "Runtime/Motivo/GraphPorts.h"
#include "Runtime/Motivo/Human.h"
#include "Tools/DataBuilder/AvatarConstantBuilder.h"

using namespace motivo;

namespace
{
    // Fills a description with a root, the hips and three children of the hips. Each parent's
    // index is below its child's, the order that the refusal test breaks.
    void Humanoid(AvatarDescription& d)
    {
        const char* paths[] = { "", "Hips", "Hips/LeftUpLeg", "Hips/RightUpLeg", "Hips/Spine" };
        const int32_t parents[] = { -1, 0, 1, 1, 1 };
        for (int i = 0; i < 5; ++i)
        {
            AvatarNode node;
            node.path = paths[i];
            node.parent = parents[i];
            // Only the left upper leg refers to the single axes entry; -1 marks a node without
            // axes.
            node.axes = i == 2 ? 0 : -1;
            node.pose = IdentityXForm();
            // Translations are relative to the parent: the hips are 1 up from the root and the
            // spine 0.2 up from the hips.
            node.pose.t = Float4(i == 2 ? -0.1f : (i == 3 ? 0.1f : 0.0f), i == 1 ? 1.0f : (i == 4 ? 0.2f : 0.0f), 0, 0);
            d.nodes.push_back(node);
        }
        BoneAxes axes;
        axes.m_PreQ = axes.m_PostQ = Float4(0, 0, 0, 1);
        axes.m_Sgn = Float4(1, 1, 1, 1);
        axes.m_LimitMin = Float4(-1, -1, -1, 0);
        axes.m_LimitMax = Float4(1, 1, 1, 0);
        axes.m_Length = 0.4f;
        axes.m_Type = 1;
        d.axes.push_back(axes);
        // Clears the whole record first; the assignments below would be lost if this came after
        // them.
        std::memset(static_cast<void*>(&d.human), 0, sizeof(d.human));
        d.human.m_RootX = IdentityXForm();
        // -1 means no bone. The zeros left by the clearing would point every unassigned bone at
        // node 0.
        for (int32_t& index : d.human.m_HumanBoneIndex)
            index = -1;
        d.human.m_HumanBoneIndex[kHips] = 1;
        d.human.m_HumanBoneIndex[kLeftUpperLeg] = 2;
        d.human.m_HumanBoneIndex[kRightUpperLeg] = 3;
        d.human.m_HumanBoneIndex[kSpine] = 4;
        d.human.m_Scale = 1.25f;
        d.human.m_UpperArmTwist = 0.5f;
        d.human.m_HasLeftHand = true;
        for (int32_t& index : d.leftHand.m_HandBoneIndex)
            index = -1;
        for (int32_t& index : d.rightHand.m_HandBoneIndex)
            index = -1;
        d.leftHand.m_HandBoneIndex[4] = 4;
    }
}

TEST(AvatarConstantBuilder, OneBlockTheKernelsReadWhereverItLies)
{
    dynamic_array<uint8_t> block;
    std::string failure;
    AvatarDescription description;
    Humanoid(description);
    ASSERT_TRUE(BuildAvatarConstant(description, block, failure)) << failure;
    // Copied to a fresh 16-aligned place, the block reads as it was built.
    std::vector<float4> storage(block.size() / 16 + 1);
    // The storage is made of 16-byte elements, one more than the whole ones in the block, so a
    // partial last element fits too.
    std::memcpy(storage.data(), block.data(), block.size());
    const HumanConstant& human = *reinterpret_cast<const HumanConstant*>(storage.data());
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    ASSERT_EQ(5u, skeleton.m_Count);
    EXPECT_EQ(1, skeleton.m_Node[2].m_ParentId);
    EXPECT_EQ(0, skeleton.m_Node[2].m_AxesId);
    EXPECT_EQ(0.4f, skeleton.m_AxesArray[0].m_Length);
    EXPECT_EQ(1, skeleton.m_AxesArray[0].m_Type);
    // Nodes are found by the hash of their full path, and the root by that of its empty path.
    EXPECT_EQ(3, FindSkeletonNode(skeleton, NameToID("Hips/RightUpLeg")));
    EXPECT_EQ(0, FindSkeletonNode(skeleton, NameToID("")));
    EXPECT_EQ(2, human.m_HumanBoneIndex[kLeftUpperLeg]);
    EXPECT_EQ(1.25f, human.m_Scale);
    EXPECT_TRUE(human.m_HasLeftHand);
    EXPECT_EQ(4, human.m_LeftHand->m_HandBoneIndex[4]);
    EXPECT_EQ(-1, human.m_RightHand->m_HandBoneIndex[4]);
    const SkeletonPose& reference = *human.m_SkeletonPose.Get();
    ASSERT_EQ(5u, reference.m_Count);
    memory::MotivoAllocator allocator(kMemAnimation);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
    ComputeGlobalPose(skeleton, reference, *global);
    // The spine's height adds up along its parents: 0 + 1.0 + 0.2 = 1.2.
    EXPECT_FLOAT_EQ(1.2f, global->m_X[4].t.y);
    EXPECT_FLOAT_EQ(-0.1f, global->m_X[2].t.x);
    DestroySkeletonPose(global, allocator);

    // A second build has to match in every byte, so padding and unused fields must come out the
    // same as well.
    dynamic_array<uint8_t> again;
    ASSERT_TRUE(BuildAvatarConstant(description, again, failure));
    ASSERT_EQ(block.size(), again.size());
    EXPECT_EQ(0, std::memcmp(block.data(), again.data(), block.size()));
}

TEST(AvatarConstantBuilder, RefusesNodesOutOfOrder)
{
    struct Case { const char* failure; void (*damage)(AvatarDescription&); };
    // Each change breaks one rule by the smallest step: node 2 gets the later node 3 as parent,
    // the root gets itself, axes index 1 is used where only entry 0 exists, and bone index 5 where
    // the nodes end at 4.
    const Case cases[] = {
        { "a node stored before its parent", [](AvatarDescription& d) { d.nodes[2].parent = 3; } },
        { "a node stored before its parent", [](AvatarDescription& d) { d.nodes[0].parent = 0; } },
        { "a node with bone axes out of range", [](AvatarDescription& d) { d.nodes[1].axes = 1; } },
        { "a human bone beyond the skeleton", [](AvatarDescription& d) { d.human.m_HumanBoneIndex[kHead] = 5; } },
    };
    for (const Case& c : cases)
    {
        AvatarDescription d;
        Humanoid(d);
        c.damage(d);
        dynamic_array<uint8_t> block;
        std::string failure;
        EXPECT_FALSE(BuildAvatarConstant(d, block, failure));
        EXPECT_EQ(c.failure, failure);
        // A refused description leaves no partial block behind.
        EXPECT_EQ(0u, block.size());
    }
}

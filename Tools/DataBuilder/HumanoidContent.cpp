/*
 * Turns a fixed bone table into an avatar description: one node per row, bone axes for the rows
 * below the root, and a map from human bones to node indices. Rows name their parents by row
 * index, so the order of the table is part of its data.
 */
#include "Tools/DataBuilder/HumanoidContent.h"

void AnimatorHumanoid(AvatarDescription& d)
{
    using namespace motivo;
    // Positions are relative to the parent row, and human is -1 for a node that is no human bone.
    struct Bone
    {
        const char* path;
        int32_t parent;
        float x, y, z;
        int frame;  // 0 along +x, 1 up, 2 down, 3 along -x
        int human;
    };
    // A row inserted in the middle shifts every later parent index. Heights add up along the
    // chain: the left foot is at 1.0 - 0.05 - 0.45 - 0.45 = 0.05 m.
    const Bone bones[] = {
        {"", -1, 0, 0, 0, 0, -1},
        {"Hips", 0, 0, 1.0f, 0, 1, kHips},
        {"Hips/LeftUpperLeg", 1, -0.1f, -0.05f, 0, 2, kLeftUpperLeg},
        {"Hips/LeftUpperLeg/LeftLowerLeg", 2, 0, -0.45f, 0, 2, kLeftLowerLeg},
        {"Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot", 3, 0, -0.45f, 0, 2, kLeftFoot},
        {"Hips/RightUpperLeg", 1, 0.1f, -0.05f, 0, 2, kRightUpperLeg},
        {"Hips/RightUpperLeg/RightLowerLeg", 5, 0, -0.45f, 0, 2, kRightLowerLeg},
        {"Hips/RightUpperLeg/RightLowerLeg/RightFoot", 6, 0, -0.45f, 0, 2, kRightFoot},
        {"Hips/Spine", 1, 0, 0.1f, 0, 1, kSpine},
        {"Hips/Spine/Head", 8, 0, 0.5f, 0, 1, kHead},
        {"Hips/Spine/LeftUpperArm", 8, -0.2f, 0.35f, 0, 3, kLeftUpperArm},
        {"Hips/Spine/LeftUpperArm/LeftLowerArm", 10, -0.3f, 0, 0, 3, kLeftLowerArm},
        {"Hips/Spine/LeftUpperArm/LeftLowerArm/LeftHand", 11, -0.25f, 0, 0, 3, kLeftHand},
        {"Hips/Spine/RightUpperArm", 8, 0.2f, 0.35f, 0, 0, kRightUpperArm},
        {"Hips/Spine/RightUpperArm/RightLowerArm", 13, 0.3f, 0, 0, 0, kRightLowerArm},
        {"Hips/Spine/RightUpperArm/RightLowerArm/RightHand", 14, 0.25f, 0, 0, 0, kRightHand},
    };
    // Sine and cosine of 45 degrees, the half angle of a quarter turn. About z, (0, 0, h, h) takes
    // +x to +y and (0, 0, -h, h) takes it to -y; (0, 1, 0, 0) is a half turn about y, taking +x to
    // -x.
    const float h = 0.70710678f;
    const float4 frames[4] = {Float4(0, 0, 0, 1), Float4(0, 0, h, h), Float4(0, 0, -h, h), Float4(0, 1, 0, 0)};
    // Emptied first so that node indices start at 0 and match the table's row indices.
    d.nodes.clear();
    d.axes.clear();
    HumanConstant& human = d.human;
    human.m_RootX = IdentityXForm();
    for (int b = 0; b < kHumanBoneCount; ++b)
    {
        // Bones the table does not name keep -1, meaning no node.
        human.m_HumanBoneIndex[b] = -1;
        human.m_HumanBoneMass[b] = 1.0f;
    }
    for (const Bone& bone : bones)
    {
        AvatarNode node;
        node.path = bone.path;
        node.parent = bone.parent;
        node.pose = IdentityXForm();
        node.pose.t = Float4(bone.x, bone.y, bone.z, 0);
        node.axes = -1;
        if (bone.parent != -1)
        {
            BoneAxes axes;
            axes.m_PreQ = axes.m_PostQ = frames[bone.frame];
            axes.m_Sgn = Float4(1, 1, 1, 1);
            axes.m_LimitMin = Float4(-1, -1, -1, 0);
            axes.m_LimitMax = Float4(1, 1, 1, 0);
            axes.m_Length = bone.human == kLeftFoot || bone.human == kRightFoot ? 0.1f : 0.3f;
            axes.m_Type = 1;
            // The index is read before the push. The root has no axes, so they run one behind the
            // nodes: "Hips", node 1, gets axes 0.
            node.axes = int32_t(d.axes.size());
            d.axes.push_back(axes);
        }
        // Also read before the node is pushed, so it is the index this node is about to take.
        if (bone.human >= 0)
            human.m_HumanBoneIndex[bone.human] = int32_t(d.nodes.size());
        d.nodes.push_back(node);
    }
    human.m_Scale = 1.0f;
    human.m_UpperArmTwist = human.m_LowerArmTwist = human.m_UpperLegTwist = human.m_LowerLegTwist = 0.5f;
    human.m_ArmStretch = human.m_LegStretch = 0.0f;
    human.m_HasLeftHand = human.m_HasRightHand = false;
    // The table has no fingers, so no hand bone refers to a node.
    for (int32_t& index : d.leftHand.m_HandBoneIndex)
        index = -1;
    for (int32_t& index : d.rightHand.m_HandBoneIndex)
        index = -1;
}

/*
 * Checks an avatar description, builds its human, skeleton, pose and hand records as separate
 * temporary allocations linked by offset pointers, and serialises them into one byte block. The
 * BlobTransfer overloads each hand one record type's fields to the writer, and BuildAvatarConstant
 * starts them at the human record, whose pointers lead on to the rest. All validation comes before
 * the first allocation, so a refusal has nothing to free. The temporary records must stay alive
 * until the writer has run.
 */
#include "Tools/DataBuilder/AvatarConstantBuilder.h"

#include <cstring>
#include "Runtime/Motivo/BlobTransfer.h"
#include "Runtime/Motivo/GraphPorts.h"

namespace motivo
{
static void BlobTransfer(BlobWriter& writer, SkeletonNode& node, const char*)
{
    blob::WriteComposite(writer, sizeof(SkeletonNode), &node, 4, [&] {
        BlobTransfer(writer, node.m_ParentId, "m_ParentId");
        BlobTransfer(writer, node.m_AxesId, "m_AxesId");
    });
}

static void BlobTransfer(BlobWriter& writer, BoneAxes& axes, const char*)
{
    // The 16 here is the same figure the axes array is allocated with in BuildAvatarConstant; the
    // two have to stay in step.
    blob::WriteComposite(writer, sizeof(BoneAxes), &axes, 16, [&] {
        BlobTransfer(writer, axes.m_PreQ, "m_PreQ");
        BlobTransfer(writer, axes.m_PostQ, "m_PostQ");
        BlobTransfer(writer, axes.m_Sgn, "m_Sgn");
        BlobTransfer(writer, axes.m_LimitMin, "m_LimitMin");
        BlobTransfer(writer, axes.m_LimitMax, "m_LimitMax");
        BlobTransfer(writer, axes.m_Length, "m_Length");
        BlobTransfer(writer, axes.m_Type, "m_Type");
    });
}

static void BlobTransfer(BlobWriter& writer, Skeleton& skeleton, const char*)
{
    blob::WriteComposite(writer, sizeof(Skeleton), &skeleton, 4, [&] {
        BlobTransfer(writer, skeleton.m_Count, "m_Count");
        // Nodes and identifiers are parallel arrays and share m_Count, while the axes have a count
        // of their own, because several nodes may have none.
        blob::WriteRecordArray(writer, skeleton.m_Node, skeleton.m_Count);
        blob::WriteRecordArray(writer, skeleton.m_ID, skeleton.m_Count);
        BlobTransfer(writer, skeleton.m_AxesCount, "m_AxesCount");
        blob::WriteRecordArray(writer, skeleton.m_AxesArray, skeleton.m_AxesCount);
    });
}

static void BlobTransfer(BlobWriter& writer, Hand& hand, const char*)
{
    blob::WriteComposite(writer, sizeof(Hand), &hand, 4, [&] {
        for (int32_t& index : hand.m_HandBoneIndex)
            BlobTransfer(writer, index, "data");
    });
}

static void BlobTransfer(BlobWriter& writer, HumanConstant& human, const char*)
{
    blob::WriteComposite(writer, sizeof(HumanConstant), &human, 16, [&] {
        BlobTransfer(writer, human.m_RootX, "m_RootX");
        blob::WriteRecordPointer(writer, human.m_Skeleton);
        blob::WriteRecordPointer(writer, human.m_SkeletonPose);
        blob::WriteRecordPointer(writer, human.m_LeftHand);
        blob::WriteRecordPointer(writer, human.m_RightHand);
        // The bone tables are fixed-size members of the record, so they are written element by
        // element in place and need no count or pointer.
        for (int32_t& index : human.m_HumanBoneIndex)
            BlobTransfer(writer, index, "data");
        for (float& mass : human.m_HumanBoneMass)
            BlobTransfer(writer, mass, "data");
        BlobTransfer(writer, human.m_Scale, "m_Scale");
        BlobTransfer(writer, human.m_UpperArmTwist, "m_UpperArmTwist");
        BlobTransfer(writer, human.m_LowerArmTwist, "m_LowerArmTwist");
        BlobTransfer(writer, human.m_UpperLegTwist, "m_UpperLegTwist");
        BlobTransfer(writer, human.m_LowerLegTwist, "m_LowerLegTwist");
        BlobTransfer(writer, human.m_ArmStretch, "m_ArmStretch");
        BlobTransfer(writer, human.m_LegStretch, "m_LegStretch");
        BlobTransfer(writer, human.m_HasLeftHand, "m_HasLeftHand");
        BlobTransfer(writer, human.m_HasRightHand, "m_HasRightHand");
    });
}
}

bool BuildAvatarConstant(const AvatarDescription& description, dynamic_array<uint8_t>& block, std::string& failure)
{
    using namespace motivo;
    // Emptied before the checks, so that every refusal below returns with an empty block.
    block.resize_uninitialized(0);
    const int32_t count = int32_t(description.nodes.size());
    const int32_t axesCount = int32_t(description.axes.size());
    for (int32_t i = 0; i < count; ++i)
    {
        const AvatarNode& node = description.nodes[size_t(i)];
        // Node 0 has to carry parent -1 and no other node may. A parent's index must also be below
        // the node's own: for i = 3, parent 2 passes and parent 3 is refused.
        if ((i == 0) != (node.parent == -1) || node.parent >= i)
        {
            failure = "a node stored before its parent";
            return false;
        }
        // With no axes in the description axesCount is 0, and only -1 gets through.
        if (node.axes < -1 || node.axes >= axesCount)
        {
            failure = "a node with bone axes out of range";
            return false;
        }
    }
    // -1 is accepted for a human bone that no node stands for; other values must index an existing
    // node.
    for (int32_t index : description.human.m_HumanBoneIndex)
        if (index < -1 || index >= count)
        {
            failure = "a human bone beyond the skeleton";
            return false;
        }

    // The records in the runtime heap first, then packed depth first into one block.
    memory::MotivoAllocator allocator(kMemAnimation);
    HumanConstant* human = memory::AllocateRecord<HumanConstant>(allocator, 16);
    // The byte copy takes over every plain field at once, but also the template's four pointer
    // members. Their stored offsets mean nothing at the new address, so each is constructed afresh
    // before it is set further down.
    std::memcpy(static_cast<void*>(human), &description.human, sizeof(HumanConstant));
    new (&human->m_Skeleton) OffsetPtr<Skeleton>();
    new (&human->m_SkeletonPose) OffsetPtr<SkeletonPose>();
    new (&human->m_LeftHand) OffsetPtr<Hand>();
    new (&human->m_RightHand) OffsetPtr<Hand>();
    Skeleton* skeleton = memory::AllocateRecord<Skeleton>(allocator, 4);
    SkeletonNode* nodes = memory::AllocateArray<SkeletonNode>(allocator, uint32_t(count), 4);
    uint32_t* ids = memory::AllocateArray<uint32_t>(allocator, uint32_t(count), 4);
    BoneAxes* axes = memory::AllocateArray<BoneAxes>(allocator, uint32_t(axesCount), 16);
    // The pose comes from its own create function and is therefore released with
    // DestroySkeletonPose, apart from the records in the list at the end.
    SkeletonPose* pose = CreateSkeletonPose(uint32_t(count), allocator);
    for (int32_t i = 0; i < count; ++i)
    {
        const AvatarNode& node = description.nodes[size_t(i)];
        nodes[i] = { node.parent, node.axes };
        // The identifier is made from the full path, not the last name, so "A/Hand" and "B/Hand"
        // are hashed as different strings.
        ids[i] = NameToID(node.path.c_str());
        pose->m_X[uint32_t(i)] = node.pose;
    }
    for (int32_t i = 0; i < axesCount; ++i)
        axes[i] = description.axes[size_t(i)];
    skeleton->m_Count = uint32_t(count);
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    skeleton->m_AxesCount = uint32_t(axesCount);
    skeleton->m_AxesArray.Set(axes);
    Hand* left = memory::AllocateRecord<Hand>(allocator, 4);
    Hand* right = memory::AllocateRecord<Hand>(allocator, 4);
    *left = description.leftHand;
    *right = description.rightHand;
    // The links must be in place before the writer runs, since it reaches the skeleton, pose and
    // hands only through these pointers.
    human->m_Skeleton.Set(skeleton);
    human->m_SkeletonPose.Set(pose);
    human->m_LeftHand.Set(left);
    human->m_RightHand.Set(right);

    BlobWriter writer(block, 0, -2);
    BlobTransfer(writer, *human, "Base");

    // The block holds its own bytes by now, so the temporary records can go.
    for (void* p : { static_cast<void*>(nodes), static_cast<void*>(ids), static_cast<void*>(axes), static_cast<void*>(left),
                     static_cast<void*>(right), static_cast<void*>(skeleton), static_cast<void*>(human) })
        memory::Free(allocator, p);
    DestroySkeletonPose(pose, allocator);
    return true;
}

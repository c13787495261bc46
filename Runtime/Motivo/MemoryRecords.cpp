/*
 * Writes the avatar's running state, and the pose and value records it refers to, into one
 * contiguous block of bytes. Each BlobTransfer overload wraps its record in WriteComposite, giving
 * size and alignment, and sends the fields through further overloads or, for arrays and pointed-to
 * records, through the blob helpers. The walk starts at AvatarState and descends through the
 * controller memory to the state machines and the captured blending states. PackAvatarState drives
 * it, either into a byte array or into a block from an allocator. Counts are written ahead of the
 * arrays they size.
 */
#include "Runtime/Motivo/MemoryRecords.h"

#include <cstring>
#include "Runtime/Motivo/BlobTransfer.h"

namespace motivo
{
    // Internal to this source file, like the other static overloads. The label argument is unnamed
    // in the overloads defined here, so they make no use of it. The qualified calls inside look
    // the name up in motivo alone, without argument-dependent lookup.
    static void BlobTransfer(BlobWriter& writer, StateMemory& memory, const char*)
    {
        blob::WriteComposite(writer, sizeof(StateMemory), &memory, 4, [&] {
            motivo::BlobTransfer(writer, memory.m_PreviousTime, "m_PreviousTime");
            motivo::BlobTransfer(writer, memory.m_Duration, "m_Duration");
        });
    }

    static void BlobTransfer(BlobWriter& writer, SkeletonNodeWeight& element, const char*)
    {
        blob::WriteComposite(writer, sizeof(SkeletonNodeWeight), &element, 4, [&] {
            motivo::BlobTransfer(writer, element.m_Index, "m_Index");
            motivo::BlobTransfer(writer, element.m_Weight, "m_Weight");
        });
    }

    static void BlobTransfer(BlobWriter& writer, ValueConstant& entry, const char*)
    {
        blob::WriteComposite(writer, sizeof(ValueConstant), &entry, 4, [&] {
            motivo::BlobTransfer(writer, entry.m_ID, "m_ID");
            motivo::BlobTransfer(writer, entry.m_TypeID, "m_TypeID");
            motivo::BlobTransfer(writer, entry.m_Type, "m_Type");
            motivo::BlobTransfer(writer, entry.m_Index, "m_Index");
        });
    }

    // The fields fill 48 + 4 + 4 = 56 bytes of the 64 the record occupies; the last 8 are padding
    // that comes from the 16-byte alignment.
    static void BlobTransfer(BlobWriter& writer, HumanGoal& goal, const char*)
    {
        blob::WriteComposite(writer, sizeof(HumanGoal), &goal, 16, [&] {
            motivo::BlobTransfer(writer, goal.m_X, "m_X");
            motivo::BlobTransfer(writer, goal.m_WeightT, "m_WeightT");
            motivo::BlobTransfer(writer, goal.m_WeightR, "m_WeightR");
        });
    }

    // The grab transform, 20 finger values and four scalars come to 48 + 80 + 16 = 144 bytes, the
    // full size of the record, so there is no padding. A field added to HandPose needs a line here
    // as well.
    static void BlobTransfer(BlobWriter& writer, HandPose& hand, const char*)
    {
        blob::WriteComposite(writer, sizeof(HandPose), &hand, 16, [&] {
            motivo::BlobTransfer(writer, hand.m_GrabX, "m_GrabX");
            for (float& value : hand.m_DoFArray)
                motivo::BlobTransfer(writer, value, "data");
            motivo::BlobTransfer(writer, hand.m_Override, "m_Override");
            motivo::BlobTransfer(writer, hand.m_CloseOpen, "m_CloseOpen");
            motivo::BlobTransfer(writer, hand.m_InOut, "m_InOut");
            motivo::BlobTransfer(writer, hand.m_Grab, "m_Grab");
        });
    }
// The goal and hand overloads must stay above this function, because ordinary code sees only the
// overloads declared before it. The parts add up to 48 + 16 + 16 + 256 + 144 + 144 + 208 = 832
// bytes, the size asserted for HumanPose.
void BlobTransfer(BlobWriter& writer, HumanPose& pose, const char*)
{
    blob::WriteComposite(writer, sizeof(HumanPose), &pose, 16, [&] {
        BlobTransfer(writer, pose.m_RootX, "m_RootX");
        BlobTransfer(writer, pose.m_LookAtPosition, "m_LookAtPosition");
        BlobTransfer(writer, pose.m_LookAtWeight, "m_LookAtWeight");
        for (HumanGoal& goal : pose.m_GoalArray)
            BlobTransfer(writer, goal, "data");
        BlobTransfer(writer, pose.m_LeftHandPose, "m_LeftHandPose");
        BlobTransfer(writer, pose.m_RightHandPose, "m_RightHandPose");
        for (float& value : pose.m_DoFArray)
            BlobTransfer(writer, value, "data");
    });
}

// The count sizes the record array that follows it, so it has to match the number of entries
// m_ValueArray really holds.
void BlobTransfer(BlobWriter& writer, ValueArrayConstant& constant, const char*)
{
    blob::WriteComposite(writer, sizeof(ValueArrayConstant), &constant, 4, [&] {
        BlobTransfer(writer, constant.m_Count, "m_Count");
        blob::WriteRecordArray(writer, constant.m_ValueArray, constant.m_Count);
    });
}

// The four value kinds are stored apart, each with its own count, so an index is meaningful only
// together with the kind it belongs to. Changing one count affects only the array written right
// after it.
void BlobTransfer(BlobWriter& writer, ValueArray& values, const char*)
{
    blob::WriteComposite(writer, sizeof(ValueArray), &values, 4, [&] {
        BlobTransfer(writer, values.m_BoolCount, "m_BoolCount");
        blob::WriteRecordArray(writer, values.m_BoolValues, values.m_BoolCount);
        BlobTransfer(writer, values.m_IntCount, "m_IntCount");
        blob::WriteRecordArray(writer, values.m_IntValues, values.m_IntCount);
        BlobTransfer(writer, values.m_FloatCount, "m_FloatCount");
        blob::WriteRecordArray(writer, values.m_FloatValues, values.m_FloatCount);
        BlobTransfer(writer, values.m_VectorCount, "m_VectorCount");
        blob::WriteRecordArray(writer, values.m_VectorValues, values.m_VectorCount);
    });
}

void BlobTransfer(BlobWriter& writer, SkeletonNodeWeights& mask, const char*)
{
    blob::WriteComposite(writer, sizeof(SkeletonNodeWeights), &mask, 4, [&] {
        BlobTransfer(writer, mask.m_Count, "m_Count");
        blob::WriteRecordArray(writer, mask.m_Data, mask.m_Count);
    });
}

// The auto weights are stored as consecutive records, the state memories through an array of
// pointers, hence the two different helpers.
void BlobTransfer(BlobWriter& writer, StateMachineMemory& memory, const char*)
{
    blob::WriteComposite(writer, sizeof(StateMachineMemory), &memory, 4, [&] {
        BlobTransfer(writer, memory.m_MotionSetCount, "m_MotionSetCount");
        blob::WriteRecordArray(writer, memory.m_MotionSetAutoWeightArray, memory.m_MotionSetCount);
        BlobTransfer(writer, memory.m_StateMemoryCount, "m_StateMemoryCount");
        blob::WritePointerArray(writer, memory.m_StateMemoryArray, memory.m_StateMemoryCount);
        BlobTransfer(writer, memory.m_CurrentStateIndex, "m_CurrentStateIndex");
        BlobTransfer(writer, memory.m_NextStateIndex, "m_NextStateIndex");
        BlobTransfer(writer, memory.m_TransitionId, "m_TransitionId");
        BlobTransfer(writer, memory.m_TransitionTime, "m_TransitionTime");
        BlobTransfer(writer, memory.m_TransitionDuration, "m_TransitionDuration");
        BlobTransfer(writer, memory.m_TransitionOffset, "m_TransitionOffset");
        // EvaluateLayerMotions uses these two flags to choose between the live current state and
        // the captured pose, and to decide whether the next state is gathered. They therefore
        // belong with the blending states saved in ControllerMemory: one without the other would
        // resume a transition from the wrong pose.
        BlobTransfer(writer, memory.m_InInterruptedTransition, "m_InInterruptedTransition");
        BlobTransfer(writer, memory.m_InTransition, "m_InTransition");
    });
}

// Holds what an interrupted transition reads back as slot 0: poses, node mask, target, previous
// feet, gravity weight and driven values. The 16-byte alignment is needed for the transforms
// stored directly in the record.
void BlobTransfer(BlobWriter& writer, BlendingState& state, const char*)
{
    blob::WriteComposite(writer, sizeof(BlendingState), &state, 16, [&] {
        blob::WriteRecordPointer(writer, state.m_Pose);
        blob::WriteRecordPointer(writer, state.m_SkeletonPose);
        BlobTransfer(writer, state.m_SkeletonPoseMaskCount, "data.m_SkeletonPoseMaskCount");
        blob::WriteRecordArray(writer, state.m_SkeletonPoseMask, state.m_SkeletonPoseMaskCount);
        BlobTransfer(writer, state.m_DX, "m_DX");
        BlobTransfer(writer, state.m_TargetX, "m_TargetX");
        BlobTransfer(writer, state.m_PrevLeftFootX, "m_PrevLeftFootX");
        BlobTransfer(writer, state.m_PrevRightFootX, "m_PrevRightFootX");
        BlobTransfer(writer, state.m_GravityWeight, "m_GravityWeight");
        BlobTransfer(writer, state.m_BlendFactor, "m_BlendFactor");
        BlobTransfer(writer, state.m_AdditionalValueCount, "m_AdditionalValueCount");
        blob::WriteRecordPointer(writer, state.m_AdditionalValueConstant);
        blob::WriteRecordPointer(writer, state.m_AdditionalValue);
        blob::WriteRecordArray(writer, state.m_AdditionalValueIndexArray, state.m_AdditionalValueCount);
    });
}

// m_HumanLayerCount sizes three arrays at once: the captured blending states, the layer weights
// and the skeleton masks. EvaluateLayerMotions indexes the blending states by layer, so the count
// has to cover the layers that are evaluated.
void BlobTransfer(BlobWriter& writer, ControllerMemory& memory, const char*)
{
    blob::WriteComposite(writer, sizeof(ControllerMemory), &memory, 4, [&] {
        BlobTransfer(writer, memory.m_StateMachineCount, "m_StateMachineCount");
        blob::WritePointerArray(writer, memory.m_StateMachineMemory, memory.m_StateMachineCount);
        BlobTransfer(writer, memory.m_HumanLayerCount, "m_HumanLayerCount");
        blob::WriteRecordArray(writer, memory.m_InteruptedTransitionsBlendingStateArray, memory.m_HumanLayerCount);
        blob::WriteRecordArray(writer, memory.m_LayerWeights, memory.m_HumanLayerCount);
        blob::WritePointerArray(writer, memory.m_LayerSkeletonMask, memory.m_HumanLayerCount);
        BlobTransfer(writer, memory.m_AdditionalCount, "m_AdditionalCount");
        blob::WriteRecordArray(writer, memory.m_IsAdditionalArray, memory.m_AdditionalCount);
        blob::WriteRecordPointer(writer, memory.m_Values);
    });
}

// The root of the walk. The controller memory hangs off a pointer, while the avatar, foot and
// pivot fields sit in the record itself.
void BlobTransfer(BlobWriter& writer, AvatarState& state, const char*)
{
    blob::WriteComposite(writer, sizeof(AvatarState), &state, 16, [&] {
        blob::WriteRecordPointer(writer, state.m_ControllerMemory);
        BlobTransfer(writer, state.m_AvatarX, "m_AvatarX");
        BlobTransfer(writer, state.m_LeftFootX, "m_LeftFootX");
        BlobTransfer(writer, state.m_RightFootX, "m_RightFootX");
        BlobTransfer(writer, state.m_Pivot, "m_Pivot");
        BlobTransfer(writer, state.m_PivotWeight, "m_PivotWeight");
        BlobTransfer(writer, state.m_FirstEval, "m_FirstEval");
    });
}

void PackAvatarState(AvatarState& state, dynamic_array<uint8_t>& bytes)
{
    // Drops earlier contents, so the array ends up holding just this state and can be reused
    // between calls.
    bytes.resize_uninitialized(0);
    // The running layout: 4-byte offsets, each followed by its cache word (left 0).
    BlobWriter writer(bytes, 0, -2);
    // Must be set before the first record is written. The packed state is changed during
    // evaluation; if two records with equal contents, such as two zeroed state memories, shared
    // their bytes, a write to one would show up in the other.
    writer.SetFoldDuplicates(false);
    BlobTransfer(writer, state, "Base");
}

// Packs into a temporary array first because the size is known only once the walk is done. The
// returned block comes from the given allocator and has to be released through it; size is set
// even when the allocation fails and the result is null.
AvatarState* PackAvatarState(AvatarState& state, memory::Allocator& allocator, size_t& size)
{
    dynamic_array<uint8_t> bytes;
    PackAvatarState(state, bytes);
    size = bytes.size();
    // The allocation is noted before it is attempted, so a failed one is noted too.
    allocator.NoteAllocation(size, 1, 16, "unknow", nullptr, 0);
    void* block = allocator.Allocate(size, 16);
    // A byte copy is enough because the block links its parts by offsets rather than addresses.
    // The alignment of 16 requested above is what the AvatarState at its start requires.
    if (block != nullptr)
        std::memcpy(block, bytes.data(), size);
    return static_cast<AvatarState*>(block);
}
}

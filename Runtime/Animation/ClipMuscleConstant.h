#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Animation/MotivoAllocator.h"
#include "Runtime/Serialize/SerializeTypes.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

// The muscle data every clip carries for the state-machine runtime: flat, relocatable records
// whose arrays are reached through relative offsets and live in the clip's chained allocator.
// Legacy animation only creates, reads, writes and hands it out.
namespace motivo
{
    // A 32-bit offset from the field itself to its target (0 for null), followed by the
    // format's 4-byte address slot. The slot cannot hold an address of this platform, so it
    // is never written: every access resolves field + offset.
    template<class T>
    class OffsetPtr
    {
    public:
        OffsetPtr() : m_Offset(0), m_AddressSlot(0) {}
        OffsetPtr(const OffsetPtr&) = delete;
        OffsetPtr& operator=(const OffsetPtr&) = delete;

        T* Get() const
        {
            return m_Offset == 0 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<intptr_t>(&m_Offset) + m_Offset);
        }
        // False, leaving the pointer null, when the target lies too far away for 32 bits.
        bool Set(T* target)
        {
            m_Offset = 0;
            if (target == nullptr)
                return true;
            const int64_t distance = int64_t(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(&m_Offset));
            if (distance == 0 || distance < INT32_MIN || distance > INT32_MAX)
                return false;
            m_Offset = int32_t(distance);
            return true;
        }
        bool IsNull() const { return m_Offset == 0; }

    private:
        int32_t m_Offset;
        uint32_t m_AddressSlot;
    };
    static_assert(sizeof(OffsetPtr<int>) == 8, "offset and address slot");

    // A counted array reached through an offset pointer.
    template<class T>
    struct OffsetVector
    {
        UInt32 count;
        OffsetPtr<T> data;
        OffsetVector() : count(0) {}
        T* Begin() const { return data.Get(); }
    };

    struct alignas(16) float4
    {
        float x, y, z, w;
    };
    struct alignas(16) xform
    {
        float4 t;
        float4 q;
        float4 s;
    };
    static_assert(sizeof(float4) == 16 && sizeof(xform) == 48, "pose value sizes");

    xform IdentityXForm();

    struct alignas(16) HumanGoal
    {
        xform m_X;
        float m_WeightT;
        float m_WeightR;
    };
    struct HandPose
    {
        enum { kDoFCount = 20 };
        xform m_GrabX;
        float m_DoFArray[kDoFCount];
        float m_Override, m_CloseOpen, m_InOut, m_Grab;
    };
    struct HumanPose
    {
        enum { kGoalCount = 4, kDoFCount = 52 };
        xform m_RootX;
        float4 m_LookAtPosition;
        float4 m_LookAtWeight;
        HumanGoal m_GoalArray[kGoalCount];
        HandPose m_LeftHandPose;
        HandPose m_RightHandPose;
        float m_DoFArray[kDoFCount];
    };

    struct ValueDelta
    {
        float m_Start, m_Stop;
    };
    struct ValueConstant
    {
        UInt32 m_ID, m_TypeID, m_Type, m_Index;
    };
    struct ValueArrayConstant
    {
        OffsetVector<ValueConstant> m_ValueArray;
    };
    struct StreamedClip
    {
        OffsetVector<UInt32> data;
        UInt32 curveCount;
    };
    struct DenseClip
    {
        SInt32 m_FrameCount;
        UInt32 m_CurveCount;
        float m_SampleRate;
        float m_BeginTime;
        OffsetVector<float> m_SampleArray;
    };
    struct Clip
    {
        StreamedClip m_StreamedClip;
        DenseClip m_DenseClip;
        OffsetPtr<ValueArrayConstant> m_Binding;
    };

    struct ClipMuscleConstant
    {
        enum { kIndexArrayCount = 134 };
        HumanPose m_DeltaPose;
        xform m_StartX;
        xform m_LeftFootStartX;
        xform m_RightFootStartX;
        xform m_MotionStartX;
        xform m_MotionStopX;
        float4 m_AverageSpeed;
        OffsetPtr<Clip> m_Clip;
        float m_StartTime;
        float m_StopTime;
        float m_OrientationOffsetY;
        float m_Level;
        float m_CycleOffset;
        float m_AverageAngularSpeed;
        SInt32 m_IndexArray[kIndexArrayCount];
        OffsetVector<SInt32> m_AdditionalCurveIndexArray;
        OffsetVector<ValueDelta> m_ValueArrayDelta;
        bool m_Mirror;
        bool m_LoopBlend;
        bool m_LoopBlendOrientation;
        bool m_LoopBlendPositionY;
        bool m_LoopBlendPositionXZ;
        bool m_KeepOriginalOrientation;
        bool m_KeepOriginalPositionY;
        bool m_KeepOriginalPositionXZ;
        bool m_HeightFromFeet;

        ClipMuscleConstant();
        ClipMuscleConstant(const ClipMuscleConstant&) = delete;
        ClipMuscleConstant& operator=(const ClipMuscleConstant&) = delete;
    };

    // Record sizes on this platform, shared with the state-machine runtime.
    static_assert(sizeof(HumanGoal) == 64, "goal slot");
    static_assert(sizeof(HandPose) == 144, "hand pose");
    static_assert(sizeof(HumanPose) == 832, "human pose");
    static_assert(sizeof(Clip) == 52, "clip");
    static_assert(sizeof(ClipMuscleConstant) == 1696, "muscle constant");

    // A default constant from the allocator (NoteAllocation, then Allocate); null on failure.
    ClipMuscleConstant* CreateClipMuscleConstant(memory::Allocator& allocator, size_t alignment);

    // The three walks of the clip's transfer. Writing links a zero "Clip" and an empty
    // "ValueArrayConstant" first when they are missing. Reading checks every count against
    // the bytes left and answers false, with the reason, for damaged data.
    void WriteClipMuscleConstant(ClipMuscleConstant& constant, BinaryWriteTransfer& transfer, memory::Allocator& allocator);
    bool ReadClipMuscleConstant(ClipMuscleConstant& constant, BinaryReadTransfer& transfer, memory::Allocator& allocator, const char*& failure);
    void DescribeClipMuscleConstant(TypeTreeTransfer& transfer, const char* name);
}

#pragma once

#include <cstdint>
#include "Runtime/Motivo/Allocator.h"
#include "Runtime/Motivo/HumanPose.h"
#include "Runtime/Motivo/OffsetPtr.h"
#include "Runtime/Motivo/ValueArray.h"

// A clip's curves as the runtime reads them, streamed (cubic keys in time order, read forward
// with a per-curve cache) or dense (uniform samples interpolated linearly), and the per-clip
// muscle data every animation clip carries.
namespace motivo
{
    struct StreamedClip
    {
        OffsetVector<uint32_t> data;
        uint32_t curveCount;
    };
    struct DenseClip
    {
        int32_t m_FrameCount;
        uint32_t m_CurveCount;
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
    static_assert(sizeof(Clip) == 52, "clip");

    struct ValueDelta
    {
        float m_Start, m_Stop;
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
        int32_t m_IndexArray[kIndexArrayCount];
        OffsetVector<int32_t> m_AdditionalCurveIndexArray;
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
    static_assert(sizeof(ClipMuscleConstant) == 1696, "muscle constant");

    // A default constant from the allocator; null on failure.
    ClipMuscleConstant* CreateClipMuscleConstant(memory::Allocator& allocator, size_t alignment);

    // Curves of a clip: the stream's or the dense form's.
    uint32_t GetClipCurveCount(const Clip& clip);
    // Whether clip data read from a file can be trusted by the samplers: every block of the
    // stream inside its words with at least one key, key curves below the curve count,
    // ascending block times reaching the stop time; frames times curves dense samples; index
    // entries -1 or a curve; one value delta per curve. Null failure text when it holds.
    bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, const char*& failure);

    struct StreamedCacheEntry
    {
        float time, a, b, c, d;
    };
    struct StreamedClipMemory
    {
        OffsetPtr<StreamedCacheEntry> m_Cache;
        uint32_t m_CacheCount;
        float m_Time;
        uint32_t m_StreamOffset;
    };
    struct ClipMemory
    {
        StreamedClipMemory m_Streamed;
    };
    struct ClipOutput
    {
        ValueArray* m_Values;
    };

    ClipMemory* CreateClipMemory(const Clip& clip, memory::Allocator& allocator);
    void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
    ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& allocator);
    void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);
    void SampleClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output);
    float SampleClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curve);
}

/*
 * Checks animation clips and samples their curves at a given time. A clip stores its curves either
 * as a stream of cubic keys or as a dense table of frames, and the stream is used whenever it has
 * data. Streamed sampling keeps its place and the current key of each curve in a ClipMemory, so
 * moving forward in time reads only new key blocks. The sampling code does not check indices or
 * block lengths itself; it relies on data that meets the rules of ValidateClipMuscleConstant.
 */
#include "Runtime/Motivo/Clip.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace motivo
{
ClipMuscleConstant::ClipMuscleConstant()
{
    InitHumanPose(m_DeltaPose);
    m_StartX = m_LeftFootStartX = m_RightFootStartX = m_MotionStartX = m_MotionStopX = IdentityXForm();
    m_AverageSpeed = Float4(0, 0, 0, 0);
    m_StartTime = 0.0f;
    m_StopTime = 1.0f;
    m_OrientationOffsetY = m_Level = m_CycleOffset = m_AverageAngularSpeed = 0.0f;
    // -1 is the one value outside the curve range that ValidateClipMuscleConstant accepts.
    for (int32_t& index : m_IndexArray)
        index = -1;
    m_Mirror = m_LoopBlend = m_LoopBlendOrientation = m_LoopBlendPositionY = m_LoopBlendPositionXZ = false;
    m_KeepOriginalOrientation = false;
    m_KeepOriginalPositionY = true;
    m_KeepOriginalPositionXZ = false;
    m_HeightFromFeet = false;
}

ClipMuscleConstant* CreateClipMuscleConstant(memory::Allocator& allocator, size_t alignment)
{
    allocator.NoteAllocation(sizeof(ClipMuscleConstant), 1, alignment, "unknow", nullptr, 0);
    void* memory = allocator.Allocate(sizeof(ClipMuscleConstant), alignment);
    // Allocate returns raw memory, so the constructor runs in place to set the defaults; a failed
    // allocation gives null.
    return memory != nullptr ? new (memory) ClipMuscleConstant() : nullptr;
}

// Follows the same choice as SampleClip, so the count always belongs to the data that gets
// sampled. A stream without words counts as absent even if its curveCount is set.
uint32_t GetClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.data.count != 0 ? clip.m_StreamedClip.curveCount : clip.m_DenseClip.m_CurveCount;
}

namespace
{
    // Copying the bytes reinterprets the word without breaking the aliasing rules.
    float WordAsFloat(uint32_t word)
    {
        float value;
        std::memcpy(&value, &word, 4);
        return value;
    }

    bool Fail(const char*& failure, const char* reason)
    {
        failure = reason;
        return false;
    }

    // A block is a time, a key count and five words per key: the curve index and four
    // coefficients. A block with 2 keys therefore takes 2 + 2 * 5 = 12 words. Each length is
    // checked before the words it covers are read.
    bool ValidateStream(const StreamedClip& stream, float stopTime, const char*& failure)
    {
        const uint32_t words = stream.data.count;
        const uint32_t* data = stream.data.Begin();
        if (words != 0 && data == nullptr)
            return Fail(failure, "a key stream without words");
        uint64_t at = 0;
        float previous = -std::numeric_limits<float>::infinity();
        while (at < words)
        {
            if (at + 2 > words)
                return Fail(failure, "a key block past the end of its stream");
            const float time = WordAsFloat(data[at]);
            const uint32_t keys = data[at + 1];
            if (keys == 0)
                return Fail(failure, "a key block without keys");
            // Computed in 64 bits, so a huge key count cannot wrap around and pass the test.
            if (at + 2 + uint64_t(keys) * 5 > words)
                return Fail(failure, "a key block past the end of its stream");
            // Written as a negation so that a NaN time fails as well; equal times fail too, which
            // makes block times strictly ascending.
            if (!(time > previous))
                return Fail(failure, "key blocks out of time order");
            for (uint32_t k = 0; k < keys; ++k)
                if (data[at + 2 + k * 5] >= stream.curveCount)
                    return Fail(failure, "a key of a curve beyond the curve count");
            previous = time;
            at += 2 + uint64_t(keys) * 5;
        }
        // The last block has to start at or after the stop time; an empty stream skips this test.
        if (words != 0 && !(previous >= stopTime))
            return Fail(failure, "a key stream that ends before the clip's stop time");
        return true;
    }
}

// Stops at the first broken rule and leaves its reason in failure, which stays null on success.
// The stream or dense data is checked first, because the later tests compare indices with the
// curve count taken from it.
bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, const char*& failure)
{
    failure = nullptr;
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr)
        return Fail(failure, "no clip");
    if (!ValidateStream(clip->m_StreamedClip, constant.m_StopTime, failure))
        return false;
    const DenseClip& dense = clip->m_DenseClip;
    if (clip->m_StreamedClip.data.count == 0 && dense.m_CurveCount != 0)
    {
        // This must come before the product below, where a negative frame count would turn into a
        // huge unsigned number.
        if (dense.m_FrameCount < 1)
            return Fail(failure, "a dense clip without frames");
        if (uint64_t(dense.m_FrameCount) * dense.m_CurveCount != dense.m_SampleArray.count || dense.m_SampleArray.Begin() == nullptr)
            return Fail(failure, "a dense sample count other than frames times curves");
        if (!std::isfinite(dense.m_SampleRate) || !std::isfinite(dense.m_BeginTime))
            return Fail(failure, "a dense clip with a non-finite rate or start");
    }
    const uint32_t curves = GetClipCurveCount(*clip);
    for (int32_t index : constant.m_IndexArray)
        if (index < -1 || index >= int32_t(curves))
            return Fail(failure, "a curve index beyond the curve count");
    const int32_t* additional = constant.m_AdditionalCurveIndexArray.Begin();
    for (uint32_t i = 0; i < constant.m_AdditionalCurveIndexArray.count; ++i)
        if (additional == nullptr || additional[i] < -1 || additional[i] >= int32_t(curves))
            return Fail(failure, "a curve index beyond the curve count");
    if (constant.m_ValueArrayDelta.count != curves || (curves != 0 && constant.m_ValueArrayDelta.Begin() == nullptr))
        return Fail(failure, "a value delta count other than the curve count");
    const ValueArrayConstant* binding = clip->m_Binding.Get();
    if (binding != nullptr)
    {
        const ValueConstant* entries = binding->m_ValueArray.Get();
        if (binding->m_Count != 0 && entries == nullptr)
            return Fail(failure, "a binding without entries");
        for (uint32_t i = 0; i < binding->m_Count; ++i)
            if (entries[i].m_Type == kFloatType && entries[i].m_Index >= curves)
                return Fail(failure, "a curve binding beyond the curve count");
    }
    return true;
}

// The cache has one entry per curve, since Seek uses a key's curve index directly as the cache
// index. Starting at minus infinity makes the first Seek read from the beginning of the stream.
ClipMemory* CreateClipMemory(const Clip& clip, memory::Allocator& allocator)
{
    ClipMemory* memory = memory::AllocateRecord<ClipMemory>(allocator, 4);
    StreamedClipMemory& streamed = memory->m_Streamed;
    streamed.m_CacheCount = clip.m_StreamedClip.curveCount;
    // A curve read before its first key samples 0, not whatever the block held.
    streamed.m_Cache.Set(memory::AllocateZeroArray<StreamedCacheEntry>(allocator, streamed.m_CacheCount, 4));
    streamed.m_Time = -std::numeric_limits<float>::infinity();
    streamed.m_StreamOffset = 0;
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    memory::Free(allocator, memory->m_Streamed.m_Cache.Get());
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& allocator)
{
    ClipOutput* output = memory::AllocateRecord<ClipOutput>(allocator, alignof(ClipOutput));
    output->m_Values = CreateValueArray(clip.m_Binding.Get(), allocator);
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->m_Values, allocator);
    allocator.Deallocate(output);
}

namespace
{
    // Reads the blocks that start before time; the seek stops at the stream's end.
    void Seek(const StreamedClip& stream, float time, StreamedClipMemory& memory)
    {
        // Sampling several curves at the same time costs only one walk through the stream.
        if (time == memory.m_Time)
            return;
        // The stream can only be read forwards, so an earlier time starts again from the first
        // block.
        if (!(memory.m_Time <= time))
        {
            memory.m_Time = -std::numeric_limits<float>::infinity();
            memory.m_StreamOffset = 0;
        }
        const uint32_t* data = stream.data.Begin();
        const uint32_t words = stream.data.count;
        StreamedCacheEntry* cache = memory.m_Cache.Get();
        // The stored offset is in bytes, while the stream is indexed in words.
        uint32_t at = memory.m_StreamOffset / 4;
        while (at < words)
        {
            const float blockTime = WordAsFloat(data[at]);
            // A block that starts exactly at time is left for later. With blocks at 0, 0.5 and 1,
            // a seek to 0.5 reads the first and stops; a following seek to 0.7 reads only the
            // second.
            if (!(blockTime < time))
                break;
            const uint32_t keys = data[at + 1];
            const uint32_t* key = data + at + 2;
            for (uint32_t k = 0; k < keys; ++k, key += 5)
            {
                StreamedCacheEntry& entry = cache[key[0]];
                entry.time = blockTime;
                entry.a = WordAsFloat(key[1]);
                entry.b = WordAsFloat(key[2]);
                entry.c = WordAsFloat(key[3]);
                entry.d = WordAsFloat(key[4]);
            }
            at += 2 + keys * 5;
        }
        memory.m_StreamOffset = at * 4;
        memory.m_Time = time;
    }

    // Evaluates a cubic in the time since the key, not in clip time. With a = b = 0, c = 2, d = 1
    // and u = 0.5 the result is 2 * 0.5 + 1 = 2.
    inline float EvaluateKey(const StreamedCacheEntry& e, float time)
    {
        const float u = time - e.time;
        return ((e.a * u + e.b) * u + e.c) * u + e.d;
    }

    // Frames and fraction of a dense time. Far and non-finite times are clamped before the
    // conversion to a frame number; within the clamp nothing changes the result.
    void DenseFrames(const DenseClip& dense, float time, int32_t& frame0, int32_t& frame1, float& fraction)
    {
        float f = (time - dense.m_BeginTime) * dense.m_SampleRate;
        const float last = float(dense.m_FrameCount);
        // The negated test also catches NaN, whose conversion to an integer would be undefined.
        if (!(f > -2.0f))
            f = -2.0f;
        else if (f > last + 1.0f)
            f = last + 1.0f;
        const float whole = std::trunc(f);
        fraction = f - whole;
        const int32_t w = int32_t(whole);
        const int32_t top = dense.m_FrameCount - 1;
        // With a begin time of 0, a rate of 10 and 10 frames, time 0.25 gives f = 2.5, so frames 2
        // and 3 with fraction 0.5. Time 5 is held at f = 11, where both frames become 9, the last
        // one.
        frame0 = w < 0 ? 0 : (w > top ? top : w);
        frame1 = w + 1 < 0 ? 0 : (w + 1 > top ? top : w + 1);
    }
}

// Writes one float per curve to the start of the output's float values, so these must have room
// for the clip's curve count. A clip with neither streamed nor dense curves leaves them unchanged.
void SampleClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    float* values = output.m_Values->m_FloatValues.Get();
    if (clip.m_StreamedClip.data.count != 0)
    {
        StreamedClipMemory& streamed = memory.m_Streamed;
        Seek(clip.m_StreamedClip, time, streamed);
        const StreamedCacheEntry* cache = streamed.m_Cache.Get();
        const uint32_t count = clip.m_StreamedClip.curveCount;
        uint32_t i = 0;
        for (; i + 4 <= count; i += 4)
        {
            values[i] = EvaluateKey(cache[i], time);
            values[i + 1] = EvaluateKey(cache[i + 1], time);
            values[i + 2] = EvaluateKey(cache[i + 2], time);
            values[i + 3] = EvaluateKey(cache[i + 3], time);
        }
        for (; i < count; ++i)
            values[i] = EvaluateKey(cache[i], time);
        return;
    }
    const DenseClip& dense = clip.m_DenseClip;
    if (dense.m_CurveCount == 0)
        return;
    int32_t frame0, frame1;
    float r;
    DenseFrames(dense, time, frame0, frame1, r);
    const uint32_t count = dense.m_CurveCount;
    // Samples are stored frame by frame, with all curves of a frame side by side. The size_t cast
    // keeps the product from overflowing 32 bits, and __restrict requires that the output does not
    // overlap the samples.
    const float* __restrict s0 = dense.m_SampleArray.Begin() + size_t(frame0) * count;
    const float* __restrict s1 = dense.m_SampleArray.Begin() + size_t(frame1) * count;
    float* __restrict out = values;
    for (uint32_t c = 0; c < count; ++c)
        out[c] = s0[c] + (s1[c] - s0[c]) * r;
}

// Gives the same value SampleClip would write for this curve and moves the same memory forward.
// The curve must be below GetClipCurveCount, so a caller has to sort out an index of -1
// beforehand.
float SampleClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curve)
{
    if (clip.m_StreamedClip.data.count != 0)
    {
        Seek(clip.m_StreamedClip, time, memory.m_Streamed);
        return EvaluateKey(memory.m_Streamed.m_Cache[curve], time);
    }
    const DenseClip& dense = clip.m_DenseClip;
    int32_t frame0, frame1;
    float r;
    DenseFrames(dense, time, frame0, frame1, r);
    // With 3 curves, curve 1 of frame 2 is at 2 * 3 + 1 = 7.
    const float s0 = dense.m_SampleArray.Begin()[size_t(frame0) * dense.m_CurveCount + curve];
    const float s1 = dense.m_SampleArray.Begin()[size_t(frame1) * dense.m_CurveCount + curve];
    return s0 + (s1 - s0) * r;
}
}

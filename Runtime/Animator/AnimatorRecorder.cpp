/*
 * Records packed images of an animator's state and finds them again by time. SetCapacity must come
 * before RecordFrame, which places its frame after m_Current; Seek moves m_Current, so the
 * playback and recording positions are the same index. Images come from one shared allocator and
 * go back to it through FreeImage.
 */
#include "Runtime/Animator/AnimatorRecorder.h"

#include "Runtime/Motivo/Allocator.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    motivo::memory::MotivoAllocator& RecorderAllocator()
    {
        static motivo::memory::MotivoAllocator allocator(kMemAnimation);
        return allocator;
    }
}

AnimatorRecorder::AnimatorRecorder()
    : m_Frames(kMemAnimation), m_Capacity(-1), m_First(-1), m_Last(-1), m_Current(-1)
{
}

AnimatorRecorder::~AnimatorRecorder()
{
    Clear();
}

void AnimatorRecorder::FreeImage(Frame& frame)
{
    if (frame.image != nullptr)
        RecorderAllocator().Deallocate(frame.image);
    frame.image = nullptr;
    frame.size = 0;
}

void AnimatorRecorder::Clear()
{
    for (Frame& frame : m_Frames)
        FreeImage(frame);
    m_Frames.clear();
    m_First = m_Last = m_Current = -1;
}

void AnimatorRecorder::SetCapacity(int capacity)
{
    Clear();
    m_Capacity = capacity < -1 ? -1 : capacity;
    // A ring holds its capacity of entries from the start.
    if (m_Capacity > 0)
        m_Frames.resize_initialized(size_t(m_Capacity), Frame{nullptr, 0, 0.0f});
}

void AnimatorRecorder::RecordFrame(float dt, motivo::AvatarState& state)
{
    if (m_Capacity == -1)
    {
        VIREO_REPORT("Could not record Animator. Frame allocation has failed.", kReportWarning, 0);
        return;
    }
    // The first frame has time 0 whatever dt is; later ones add dt to the current frame's time, so
    // after a Seek the clock runs on from the frame found.
    const float time = m_First == -1 ? 0.0f : dt + m_Frames[size_t(m_Current)].time;
    size_t size = 0;
    motivo::AvatarState* image = motivo::PackAvatarState(state, RecorderAllocator(), size);

    const int ring = m_Capacity;
    m_Current = ring > 0 ? (m_Current + 1) % ring : m_Current + 1;
    if (m_Current == m_First || m_First == -1)
    {
        if (m_First != -1)
        {
            // The ring is full: the oldest image is freed and m_First steps on. With 3 slots
            // filled in the order 0, 1, 2, the next frame goes to slot 0 and m_First becomes 1.
            FreeImage(m_Frames[size_t(m_Current)]);
            m_First = ring > 0 ? (m_First + 1) % ring : m_First + 1;
        }
        else
            m_First = 0;
    }
    m_Last = m_Current;
    const Frame frame = {image, size, time};
    if (ring > 0)
        m_Frames[size_t(m_Current)] = frame;
    else
    {
        // Recording after a seek goes on after the current frame: later frames are dropped.
        while (m_Frames.size() > size_t(m_Current))
        {
            // With 5 frames and a seek to index 2, m_Current is now 3: frames 4 and 3 go, and the
            // new one becomes index 3.
            FreeImage(m_Frames.back());
            m_Frames.pop_back();
        }
        m_Frames.push_back(frame);
    }
}

const AnimatorRecorder::Frame* AnimatorRecorder::Seek(float time, float& frameTime)
{
    if (m_First == -1)
        return nullptr;
    const int ring = m_Capacity;
    int chosen = m_First;
    // Relies on times that do not fall between m_First and m_Last: with 0, 0.5 and 1.0, asking for
    // 0.7 stops at 1.0 and keeps 0.5.
    for (int i = m_First;; i = ring > 0 ? (i + 1) % ring : i + 1)
    {
        if (m_Frames[size_t(i)].time <= time)
            chosen = i;
        else
            break;
        if (i == m_Last)
            break;
    }
    m_Current = chosen;
    frameTime = m_Frames[size_t(chosen)].time;
    return &m_Frames[size_t(chosen)];
}

float AnimatorRecorder::GetCurrentTime() const
{
    return m_Current == -1 ? -1.0f : m_Frames[size_t(m_Current)].time;
}

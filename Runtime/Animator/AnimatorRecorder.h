#pragma once

#include <cstddef>
#include "Runtime/Motivo/MemoryRecords.h"
#include "Runtime/Utilities/dynamic_array.h"

// A history of an animator's packed evaluation memory, one image per evaluated step, to play
// back forwards or backwards. Frames are kept in recording order, or in a ring of a chosen
// capacity that drops the oldest image. Main thread only.
class AnimatorRecorder
{
public:
    struct Frame
    {
        motivo::AvatarState* image;
        size_t size;
        float time;  // seconds since the first recorded frame
    };

    AnimatorRecorder();
    ~AnimatorRecorder();
    AnimatorRecorder(const AnimatorRecorder&) = delete;
    AnimatorRecorder& operator=(const AnimatorRecorder&) = delete;

    // -1: not set up (recording fails), 0: unbounded, n > 0: a ring of n frames. Drops every
    // frame recorded so far.
    void SetCapacity(int capacity);
    int GetCapacity() const { return m_Capacity; }
    // Appends an image of the packed memory reached from state.
    void RecordFrame(float dt, motivo::AvatarState& state);
    // The image recorded last at or before time (the first for an earlier time, the last
    // for a later one), with its time; null when nothing is recorded.
    const Frame* Seek(float time, float& frameTime);
    float GetCurrentTime() const;
    void Clear();

    int GetFirst() const { return m_First; }
    int GetLast() const { return m_Last; }
    int GetCurrent() const { return m_Current; }
    const Frame& GetFrame(int index) const { return m_Frames[size_t(index)]; }

private:
    void FreeImage(Frame& frame);

    dynamic_array<Frame> m_Frames;
    int m_Capacity;
    int m_First;
    int m_Last;
    int m_Current;
};

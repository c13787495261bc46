/*
 * Tracks how one clip plays inside an Animation: its time, weight, fades, events and curve table.
 * m_Time runs on without wrapping, while m_WrappedTime is the position that sampling reads.
 * UpdateTime advances both, fires the events passed on the way and then runs the fades, answering
 * true if a completed fade stopped the state. The event cursor and its sync mode last from step to
 * step, so a time jump has to request a new seek. Clip changes arrive through OnClipChanged, which
 * marks the curves for rebinding.
 */
#include "Runtime/Animation/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    const float kInfinity = std::numeric_limits<float>::infinity();

    // Zero has its own result, so a stop counts as a change of direction from either side.
    float Sign(float value) { return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f; }

    // The ping-pong cycle of a time: the quotient in double precision, truncated towards minus
    // infinity as a float (a negative quotient loses 0.99999994 first). Clamped into the int
    // range, since the conversion is undefined outside it.
    long PingPongCycle(double time, const std::pair<float, float>& range)
    {
        const float length = range.second - range.first;
        // An empty range has no cycles, and this also avoids dividing by zero.
        if (!(length > 0.0f))
            return 0;
        // Even cycles run with the sign of the speed and odd ones against it. For a range of 0 to
        // 2, time 5 gives 2.5 and cycle 2, while time -1 gives -0.5, lowered to about -1.5, and
        // cycle -1.
        float q = float((time - range.first) / length);
        if (q < 0.0f)
            q -= 0.99999994f;
        q = std::max(-2147483520.0f, std::min(q, 2147483520.0f));
        return long(q);
    }
}

AnimationState::AnimationState()
    : m_ScriptObject(0), m_CurveIndices(nullptr), m_Weight(0.0f), m_WrappedTime(0.0f), m_Time(0.0), m_LastGlobalTime(0.0),
      m_Layer(0), m_Speed(1.0f), m_EffectiveSpeed(1.0f), m_WrapEnd(kInfinity), m_FadeOutLength(0.0f), m_TargetWeight(0.0f),
      m_Flags(0), m_EventCursor(-1), m_DirtyMask(0), m_WrapMode(0), m_BlendMode(0), m_FadeSpeed(0.0f),
      m_StoppedWrappedTime(0.0f), m_SavedWeight(0.0f), m_ClipRange(0.0f, 0.0f), m_Clip(nullptr), m_ClipUsersNode(this)
{
}

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    FreeCurveIndices();
    // Leaving the clip's list keeps OnClipChanged from reaching a destroyed state.
    m_ClipUsersNode.RemoveFromList();
    ReleaseScriptObject();
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone)
{
    m_Clip = clip;
    SetFlag(kIsClone, isClone);
    SetFlag(kHasEvents, false);
    if (clip != nullptr)
    {
        m_ClipRange = clip->GetRange();
        // Joining the clip's users is what lets OnClipChanged refresh this state or clear its clip
        // pointer.
        clip->GetClipUsers().push_back(m_ClipUsersNode);
        m_Name = name;
        SetFlag(kHasEvents, clip->HasEvents());
    }
    m_BlendMode = 0;
    m_Weight = 0.0f;
    m_FadeOutLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_EventCursor = -1;
    m_Time = 0.0;
    // The first step is measured from now, so time before the start does not count as playing
    // time.
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = m_EffectiveSpeed = 1.0f;
    m_Flags &= ~UInt32(kFading | kEnabled | kStopWhenFaded | kAutoCleanup | kAutoFadeStarted | kFinished);
    SetEventSync(kEventSeekNeeded);
    // The range and speed must be set by now, because the wrapped time and the wrap end are
    // computed from them.
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    SetEventSync(kEventSeekNeeded);
    m_DirtyMask = kRebindCurves | kLayerChanged;
}

float AnimationState::WrapTime(float t, const std::pair<float, float>& range, int mode)
{
    const float start = range.first;
    const float stop = range.second;
    // The stop itself is outside, so looping over 1 to 3 maps time 3 back to 1, while the clamping
    // modes answer 3.
    if (start <= t && t < stop)
        return t;
    const bool looping = mode == kWrapLoop || mode == kWrapPingPong;
    // An empty range has nothing to repeat.
    if (looping && !(stop > start))
        return start;
    if (mode == kWrapClampEnd || mode == kWrapClampHold)
        return t < start ? start : stop;
    if (mode == kWrapLoop)
    {
        const float length = stop - start;
        // Flooring also handles negative times: for a range of 0 to 2, time -0.5 gives -0.5 + 2 =
        // 1.5.
        return start + ((t - start) - std::floor((t - start) / length) * length);
    }
    if (mode == kWrapPingPong)
    {
        const float r = stop - start;
        const float x = t - start;
        // The time is folded with a period of twice the length. For a range of 0 to 2, time 3 is
        // one past the turn and gives 1, and time 5 is on the next way up and also gives 1.
        return start + (r - std::fabs(x - std::floor(x / (2.0f * r)) * 2.0f * r - r));
    }
    return t;
}

float AnimationState::GetNormalizedTime() const
{
    // The unwrapped time is used, so the result passes 1 on repeats: time 5 with a clip end of 2
    // gives 2.5. An end of zero answers 0 instead of dividing.
    return m_ClipRange.second != 0.0f ? float(m_Time / m_ClipRange.second) : 0.0f;
}

void AnimationState::SetTime(float t)
{
    m_Time = t;
    m_WrappedTime = WrapTime(t);
    // The cursor belongs to the old position. A new seek starts from the new time, and events
    // jumped over are not fired.
    SetEventSync(kEventSeekNeeded);
}

void AnimationState::UpdateWrapEnd()
{
    // These two modes end at the stop, or at the start when playing backwards. In the others no
    // end is ever reached, hence the infinity. The result depends on speed and mode, so both
    // setters call this.
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapClampEnd)
        m_WrapEnd = m_Speed >= 0.0f ? m_ClipRange.second : m_ClipRange.first;
    else
        m_WrapEnd = m_Speed >= 0.0f ? kInfinity : -kInfinity;
}

void AnimationState::SetSpeed(float speed)
{
    // The cursor still rests on an event that has already fired. It is moved one past it in the
    // direction of travel, or that event would fire again on resuming.
    if (GetEventSync() == kEventPausedOnEvent && speed != 0.0f)
    {
        int direction = speed > 0.0f ? 1 : -1;
        // On an odd ping-pong cycle a positive speed moves backwards through the clip.
        if (m_WrapMode == kWrapPingPong && (PingPongCycle(m_Time, m_ClipRange) & 1) != 0)
            direction = -direction;
        SetEventSync(kEventSyncNormal);
        m_EventCursor += direction;
    }
    else if (Sign(speed) != Sign(m_Speed))
        SetEventSync(kEventSeekNeeded);
    m_Speed = m_EffectiveSpeed = speed;
    UpdateWrapEnd();
}

void AnimationState::SetEnabled(bool enabled)
{
    // Only the change from disabled to enabled resets the stamp. A state disabled at 10 and
    // enabled at 15 then moves 0.02 in a step at 15.02, and not 5.02.
    if (enabled && !IsEnabled())
    {
        TimeManager* time = static_cast<TimeManager*>(GetManagerPtrFromTable(ManagerContext::kTimeManager));
        if (time != nullptr)
            m_LastGlobalTime = time->GetActiveTime().currentTime;
    }
    SetFlag(kEnabled, enabled);
}

void AnimationState::SetWrapMode(int wrapMode)
{
    m_WrapMode = wrapMode;
    m_WrappedTime = WrapTime(float(m_Time));
    UpdateWrapEnd();
}

void AnimationState::SetWeightTarget(float target, float length, bool stopWhenFaded)
{
    // The speed is signed weight per second: from 0.2 to 1 in 0.4 seconds is 2. Lengths of a
    // millisecond or less use a huge rate in place of the division.
    const float speed = length > 0.001f ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    // Repeating the same request during a fade must not slow it down. Halfway through a one-second
    // fade from 0 to 1 a new request works out as 0.5 per second, so the running speed of 1 is
    // kept.
    const bool keepFaster = IsFading() && std::fabs(m_TargetWeight - target) < 1e-4f && std::fabs(m_FadeSpeed) > std::fabs(speed);
    if (!keepFaster)
        m_FadeSpeed = speed;
    // If the weight is already at the target, a speed near zero might never finish the fade. The
    // large one overshoots in the next step and completes it, which also lets stopWhenFaded take
    // effect.
    if (std::fabs(m_FadeSpeed) < 1e-4f)
        m_FadeSpeed = 100000.0f;
    m_TargetWeight = target;
    SetFlag(kAutoFadeStarted, false);
    SetFlag(kFading, true);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    SetFlag(kFading, false);
    SetFlag(kAutoFadeStarted, false);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

void AnimationState::Stop()
{
    // This must be tested before kEnabled is cleared below. A state that was not playing is not
    // marked finished.
    if (HasFlag(kEnabled) && HasFlag(kAutoCleanup))
        SetFlag(kFinished, true);
    m_Flags &= ~UInt32(kEnabled | kFading | kStopWhenFaded);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    SetEventSync(kEventSeekNeeded);
}

bool AnimationState::UpdateWeight(float dt, bool force)
{
    m_Weight += m_FadeSpeed * dt;
    // The weight has to go beyond the target: one that lands exactly on it completes in the
    // following step. The assignment below then removes the overshoot.
    const bool complete = force || (m_FadeSpeed > 0.0f && m_Weight > m_TargetWeight) || (m_FadeSpeed <= 0.0f && m_Weight < m_TargetWeight);
    if (!complete)
        return false;
    m_Weight = m_TargetWeight;
    SetFlag(kFading, false);
    SetFlag(kAutoFadeStarted, false);
    if (HasFlag(kStopWhenFaded))
    {
        // Stop rewinds the time, so the last shown position is saved first for ShowStoppedFrame.
        m_StoppedWrappedTime = m_WrappedTime;
        Stop();
        return true;
    }
    return false;
}

bool AnimationState::UpdateFading(float dt)
{
    bool stopped = false;
    if (!HasFlag(kAutoFadeStarted) && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapClampEnd))
    {
        // d is how far playback is past the point where the fade-out starts. With an end of 2, a
        // fade of 0.5 and time 1.6, it is 1.6 - 1.5 = 0.1. Backwards playback mirrors this.
        const double d = m_Speed >= 0.0f ? m_Time - double(m_WrapEnd - m_FadeOutLength) : double(m_WrapEnd + m_FadeOutLength) - m_Time;
        if (d > 0.0)
        {
            const float fadeOutLength = m_FadeOutLength;
            SetWeightTarget(0.0f, fadeOutLength, true);
            // SetWeightTarget clears this flag, so it can only be set afterwards. Without it the
            // fade would be started again on each step.
            SetFlag(kAutoFadeStarted, true);
            // The fade is advanced by the overrun, as if it had begun on time. A zero length
            // forces completion, which stops the state at once.
            stopped = UpdateWeight(float(d), fadeOutLength == 0.0f);
        }
    }
    if (IsFading())
        return UpdateWeight(dt, false);
    return stopped;
}

bool AnimationState::UpdateTime(double globalTime, Animation& owner)
{
    const float dt = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float delta = dt * m_EffectiveSpeed;
    // A speed of zero freezes time and events, but fades below still advance, as they use dt
    // without the speed.
    if (delta != 0.0f)
    {
        m_Time += delta;
        const float w0 = m_WrappedTime;
        float w = w0 + delta;
        const double t = m_Time;
        const float start = m_ClipRange.first;
        const float stop = m_ClipRange.second;
        const bool emptyRange = !(stop > start);
        switch (m_WrapMode)
        {
            case kWrapDefault:
                break;
            case kWrapClampEnd:
            case kWrapClampHold:
                w = float(std::max(double(start), std::min(t, double(stop))));
                break;
            case kWrapLoop:
                // Within the range the cheap sum is kept. On leaving it, the position is derived
                // from the double m_Time: in a range of 0 to 2, a step from 1.9 to 2.2 gives 0.2.
                if (w >= stop || w < start)
                {
                    if (emptyRange)
                        w = start;
                    else
                    {
                        const double length = double(stop) - double(start);
                        w = float(double(start) + ((t - start) - std::floor((t - start) / length) * length));
                    }
                }
                break;
            case kWrapPingPong:
            {
                if (emptyRange)
                {
                    w = start;
                    break;
                }
                const float r = stop - start;
                const float x = float(t) - start;
                w = start + (r - std::fabs(x - std::floor(x / (2.0f * r)) * 2.0f * r - r));
                break;
            }
            default:
                ErrorString("Unknown wrapMode");
                break;
        }
        // Handlers run while m_WrappedTime still holds the old position, since FireEvents seeks
        // from it and compares against it.
        if (HasFlag(kHasEvents) && m_Clip != nullptr)
            RunEventPasses(w0, delta, w, owner);
        // A different value means a handler moved or stopped the state. Its choice stands and the
        // computed position is dropped.
        if (m_WrappedTime == w0)
            m_WrappedTime = w;
    }
    return UpdateFading(dt);
}

void AnimationState::RunEventPasses(float w0, float delta, float w, Animation& owner)
{
    const float start = m_ClipRange.first;
    const float stop = m_ClipRange.second;
    const float speedSign = m_EffectiveSpeed >= 0.0f ? 1.0f : -1.0f;
    const bool forward = m_EffectiveSpeed >= 0.0f;
    auto direct = [&](bool clipForward) {
        // The last two values describe the distance covered since an event at time e: w - e when
        // moving forward in the clip, e - w when moving backward.
        EventPassMapping mapping = {m_Time, speedSign, clipForward ? w : -w, clipForward ? -1.0f : 1.0f};
        return mapping;
    };
    const int eventCount = m_Clip != nullptr ? int(m_Clip->GetEvents().size()) : 0;

    switch (m_WrapMode)
    {
        case kWrapDefault:
            FireEvents(w0 + delta, forward, owner, direct(forward));
            break;
        case kWrapClampEnd:
        case kWrapClampHold:
            FireEvents(float(m_Time), forward, owner, direct(forward));
            break;
        case kWrapLoop:
        {
            const float moved = w0 + delta;
            if (start <= moved && moved < stop)
                FireEvents(w, forward, owner, direct(forward));
            else if (moved >= stop)
            {
                // The distance here runs across the wrap. For a range of 0 to 2, w = 0.2 and an
                // event at 1.9, it is 2 + 0.2 - 0 - 1.9 = 0.3.
                EventPassMapping first = {m_Time, speedSign, stop + w - start, -1.0f};
                // The second pass, from the first event up to w, runs only if no handler changed
                // the playback during the first.
                if (FireEvents(stop, true, owner, first))
                {
                    m_EventCursor = 0;
                    SetEventSync(kEventSyncNormal);
                    FireEvents(w, true, owner, direct(true));
                }
            }
            else
            {
                EventPassMapping first = {m_Time, speedSign, stop - start - w, 1.0f};
                if (FireEvents(start, false, owner, first))
                {
                    m_EventCursor = eventCount - 1;
                    SetEventSync(kEventSyncNormal);
                    FireEvents(w, false, owner, direct(false));
                }
            }
            break;
        }
        case kWrapPingPong:
        {
            const long before = PingPongCycle(m_Time - delta, m_ClipRange);
            const long after = PingPongCycle(m_Time, m_ClipRange);
            const bool evenAfter = (after & 1) == 0;
            // The clip runs forward on even cycles at positive speed and on odd cycles at negative
            // speed.
            const bool clipForwardAfter = evenAfter == (m_EffectiveSpeed >= 0.0f);
            if (before == after)
                FireEvents(w, clipForwardAfter, owner, direct(clipForwardAfter));
            else if (clipForwardAfter)
            {
                // Turned at the start: now moving forward in the clip.
                EventPassMapping first = {m_Time, speedSign, w - 2.0f * start, 1.0f};
                if (FireEvents(start, false, owner, first))
                {
                    const std::vector<AnimationEvent>& events = m_Clip != nullptr ? m_Clip->GetEvents() : std::vector<AnimationEvent>();
                    // The pass down to the start includes an event exactly there, so the pass back
                    // up must begin after it or it would fire twice.
                    m_EventCursor = !events.empty() && events.front().time == start ? 1 : 0;
                    SetEventSync(kEventSyncNormal);
                    FireEvents(w, true, owner, direct(true));
                }
            }
            else
            {
                // Turned at the stop: now moving backward in the clip.
                EventPassMapping first = {m_Time, speedSign, 2.0f * stop - w, -1.0f};
                if (FireEvents(stop, true, owner, first))
                {
                    const int count = m_Clip != nullptr ? int(m_Clip->GetEvents().size()) : 0;
                    const bool lastAtStop = count > 0 && m_Clip->GetEvents().back().time == stop;
                    // The same rule at the other end: with three events, the last one at the stop,
                    // the cursor becomes 1, otherwise 2.
                    m_EventCursor = lastAtStop ? count - 2 : count - 1;
                    SetEventSync(kEventSyncNormal);
                    FireEvents(w, false, owner, direct(false));
                }
            }
            break;
        }
        default:
            break;
    }
}

// Answers true when the pass ran to its end or the clip is gone, and false when a handler changed
// the playback, so that the caller starts no further pass.
bool AnimationState::FireEvents(float end, bool forward, Animation& owner, const EventPassMapping& mapping)
{
    if (m_Clip == nullptr)
        return true;
    const float w0 = m_WrappedTime;
    const float speedSignBefore = Sign(m_EffectiveSpeed);
    const int step = forward ? 1 : -1;

    if (GetEventSync() == kEventSeekNeeded)
    {
        const std::vector<AnimationEvent>& events = m_Clip->GetEvents();
        const int n = int(events.size());
        int found = -1;
        // Forward takes the first event at or after the position and backward the last one at or
        // before it. Both scans count on events sorted by time.
        if (forward)
        {
            for (int i = 0; i < n && found < 0; ++i)
                if (events[size_t(i)].time >= w0)
                    found = i;
        }
        else
        {
            for (int i = n - 1; i >= 0 && found < 0; --i)
                if (events[size_t(i)].time <= w0)
                    found = i;
        }
        if (found >= 0)
        {
            m_EventCursor = found;
            SetEventSync(kEventSyncNormal);
        }
        else
            SetEventSync(kEventSeekFoundNothing);
    }

    for (;;)
    {
        // Handlers can destroy the clip or add events: look both up again for every event.
        if (m_Clip == nullptr)
            return true;
        const std::vector<AnimationEvent>& events = m_Clip->GetEvents();
        const int i = m_EventCursor;
        if (i < 0 || i >= int(events.size()))
            return true;
        // An event exactly at the end still fires in this pass. The cursor then moves beyond it,
        // so the next step does not repeat it.
        if (forward ? events[size_t(i)].time > end : events[size_t(i)].time < end)
            return true;
        // A copy is passed on, because a handler may change the clip's event list while the event
        // is in use.
        AnimationEvent event = events[size_t(i)];
        FireAnimationEvent(event, *this, owner);

        // SetTime, Stop and a SetSpeed that changes the sign all ask for a seek, which is how a
        // handler's interference shows here.
        if (GetEventSync() != kEventSeekNeeded)
        {
            m_EventCursor += step;
            continue;
        }
        const float speedSignNow = Sign(m_EffectiveSpeed);
        // With the direction unchanged or the position moved, the handler jumped, and its new time
        // is left alone.
        if (speedSignNow == speedSignBefore || m_WrappedTime != w0)
            return false;
        // Only reversed or stopped: the state rests on the event.
        m_Time = mapping.StateTimeAt(event.time);
        m_WrappedTime = event.time;
        if (m_EffectiveSpeed == 0.0f)
            SetEventSync(kEventPausedOnEvent);
        else
        {
            SetEventSync(kEventSyncNormal);
            // After a reversal the next event is the one before the event just fired: reversing at
            // event 2 while moving forward sets the cursor to 1.
            m_EventCursor -= step;
        }
        return false;
    }
}

bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    // With no mixing transforms listed, the state animates them all.
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& entry : m_MixingTransforms)
    {
        if (entry.first.GetInstanceID() == transform.GetInstanceID())
            return true;
        if (entry.second)
        {
            Transform* root = entry.first;
            // The flag on an entry extends it to everything below its transform. An entry whose
            // transform no longer resolves matches nothing here.
            if (root != nullptr && transform.IsChildOf(*root))
                return true;
        }
    }
    return false;
}

void AnimationState::AllocateCurveIndices(int count)
{
    FreeCurveIndices();
    if (count > 0)
    {
        m_CurveIndices = static_cast<const void**>(VIREO_MALLOC(kMemAnimation, sizeof(void*) * size_t(count)));
        // Entries start as null, which sampling reads as no curve for that property.
        for (int i = 0; i < count; ++i)
            m_CurveIndices[i] = nullptr;
    }
    SetFlag(kOwnsCurveIndices, true);
}

void AnimationState::ShareCurveIndices(const AnimationState& other)
{
    // The old table must go while the ownership flag still describes it. The flag is cleared only
    // after the borrowed pointer is stored.
    FreeCurveIndices();
    m_CurveIndices = other.m_CurveIndices;
    SetFlag(kOwnsCurveIndices, false);
}

void AnimationState::FreeCurveIndices()
{
    // A borrowed table is merely dropped, since freeing it is the other state's task.
    if (HasFlag(kOwnsCurveIndices) && m_CurveIndices != nullptr)
        VIREO_FREE(kMemAnimation, m_CurveIndices);
    m_CurveIndices = nullptr;
}

void AnimationState::ShowStoppedFrame()
{
    // Brings back the position saved when the fade stopped the state and parks the rewound one.
    // RestoreAfterStoppedFrame swaps them again, so the two calls must be paired.
    std::swap(m_WrappedTime, m_StoppedWrappedTime);
    m_SavedWeight = m_Weight;
    // Just above the sampling limit of 0.0001, so the state counts. Where it plays alone,
    // normalising raises its share to one; beside normal weights it hardly shows.
    m_Weight = 0.0001001f;
    SetFlag(kEnabled, true);
}

void AnimationState::RestoreAfterStoppedFrame()
{
    std::swap(m_WrappedTime, m_StoppedWrappedTime);
    m_Weight = m_SavedWeight;
    SetFlag(kEnabled, false);
}

namespace
{
    ScriptingObjectHooksForStates gStateScriptHooks = {nullptr};
}

void SetAnimationStateScriptHooks(const ScriptingObjectHooksForStates& hooks)
{
    gStateScriptHooks = hooks;
}

void AnimationState::ReleaseScriptObject()
{
    if (m_ScriptObject != 0 && gStateScriptHooks.release != nullptr)
        gStateScriptHooks.release(m_ScriptObject);
    // The handle is cleared even if no hook is set, so a second call does nothing.
    m_ScriptObject = 0;
}

void AnimationState::OnClipChanged(AnimationClip* clip, IntrusiveList<AnimationState>& users)
{
    for (AnimationState& state : users)
    {
        if (clip != nullptr)
        {
            state.m_ClipRange = clip->GetRange();
            state.SetFlag(kHasEvents, clip->HasEvents());
        }
        else
        {
            // A null clip means the clip is going away, so no state may keep its pointer.
            state.m_Clip = nullptr;
            state.SetFlag(kHasEvents, false);
        }
        state.m_DirtyMask |= kRebindCurves;
    }
    // The list is emptied only after the loop, which still walks through its nodes.
    if (clip == nullptr)
        users.clear();
}

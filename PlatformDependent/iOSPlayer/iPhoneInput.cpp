/*
 * Keeps a fixed table of touch slots, derives mouse input from it, and buffers accelerometer
 * samples per frame. Within a frame, UpdateTouchesFromEvent stamps slots with the current frame
 * number; AgeTouchSlots then settles the untouched ones, advances the number and runs the mouse
 * emulation. GetTouchCount and GetTouch report slots stamped with the frame just closed, so new
 * events show up only after aging. Touch state has no lock, while acceleration samples arrive on a
 * sensor thread and are guarded by their own mutex.
 */
#include "PlatformDependent/iOSPlayer/iPhoneInput.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    TouchSlot gSlots[kMaxTouchCount];
    // Read without a lock by the sensor thread: a sample that races with the increment lands
    // in the frame on either side.
    std::atomic<uint32_t> gTouchFrame(1);

    // Active touches at the last emulation pass; tells which buttons that pass held and may now
    // have to release.
    unsigned gPreviousActiveTouchCount = 0;
    Vector2f gLastMeanPosition;
    // Button states as last sent to the event sink, compared with the input manager's state to
    // find presses and releases.
    bool gEmulatedButtonDown[2] = {false, false};
    EmulatedMouseEventSink gMouseEventSink = nullptr;

    struct AccelerometerState
    {
        Mutex mutex;
        dynamic_array<AccelerationEvent> events;
        float lastAcceleration[3] = {0.0f, 0.0f, 0.0f};
        double lastSampleTime = -1.0;
        uint32_t frame = 0;
    };

    AccelerometerState& Accelerometer()
    {
        // Allocated once and never destroyed, so a late sample from the sensor thread still finds
        // it during process exit.
        static AccelerometerState* state = new AccelerometerState();
        return *state;
    }

    uint32_t CurrentFrame()
    {
        return gTouchFrame.load(std::memory_order_relaxed);
    }

    bool IsEndPhase(int phase)
    {
        return phase == kTouchEnded || phase == kTouchCanceled;
    }

    // A slot whose end is waiting in pendingPhase no longer counts as live. A new touch with the
    // same identity therefore gets another slot, and the stale check leaves the waiting one alone.
    bool IsLive(const TouchSlot& slot)
    {
        return slot.touch != nullptr && !IsEndPhase(slot.phase) && !IsEndPhase(slot.pendingPhase);
    }

    void ResetSlots()
    {
        for (int i = 0; i < kMaxTouchCount; ++i)
        {
            TouchSlot& slot = gSlots[i];
            // The finger ID is the slot's index, so it stays constant for as long as a touch keeps
            // its slot.
            slot.fingerId = i;
            slot.position = Vector2f();
            slot.deltaPosition = Vector2f();
            slot.deltaTime = 0.0f;
            slot.tapCount = 0;
            slot.phase = kTouchCanceled;
            slot.touch = nullptr;
            // Frame 0 lies before the first counted frame, so a fresh slot always looks older than
            // the current one.
            slot.frame = 0;
            slot.timestamp = 0.0f;
            slot.pendingPhase = 0;
        }
    }

    // Searches every slot for the live touch before claiming a free one, because a free slot may
    // come before the match. Returns null when there is neither.
    TouchSlot* FindSlotFor(const void* identity)
    {
        for (TouchSlot& slot : gSlots)
            if (slot.touch == identity && IsLive(slot))
                return &slot;
        for (TouchSlot& slot : gSlots)
            if (slot.touch == nullptr)
            {
                slot.touch = identity;
                return &slot;
            }
        return nullptr;
    }

    // Clears what accumulates over a frame. Position and timestamp are kept, since the next time
    // difference is measured from the old timestamp.
    void BeginSlotFrame(TouchSlot& slot, int phase)
    {
        slot.deltaPosition = Vector2f();
        slot.deltaTime = 0.0f;
        slot.tapCount = 0;
        slot.phase = phase;
        slot.pendingPhase = 0;
    }

    bool Contains(const SystemTouchSet& set, const void* identity)
    {
        for (size_t i = 0; i < set.count; ++i)
            if (set.touches[i].identity == identity)
                return true;
        return false;
    }

    float ScreenWidth()
    {
        const ScreenManager* screen = GetScreenManager();
        return screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    }

    float ScreenHeight()
    {
        const ScreenManager* screen = GetScreenManager();
        return screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    }

    void QueueMouseEvent(const EmulatedMouseEvent& event)
    {
        if (gMouseEventSink != nullptr)
            gMouseEventSink(event);
    }
}

void InitTouchSlots()
{
    gTouchFrame.store(1, std::memory_order_relaxed);
    ResetSlots();
    ClearAccelerationEvents();
}

// The frame number and previous active count are not reset, so the next emulation pass still
// releases the buttons held by the dropped touches.
void ResetTouchSlots()
{
    ResetSlots();
    ClearAccelerationEvents();
    StopOrientationNotifications();
}

void UpdateTouchesFromEvent(const SystemTouchSet& touches, const SystemTouchSet& allTouches)
{
    const uint32_t frame = CurrentFrame();

    // Touches reported as ended or cancelled in an earlier frame give their slots back.
    for (TouchSlot& slot : gSlots)
        if (slot.frame < frame && IsEndPhase(slot.phase))
            slot.touch = nullptr;

    for (size_t i = 0; i < touches.count; ++i)
    {
        const SystemTouch& t = touches.touches[i];
        TouchSlot* found = FindSlotFor(t.identity);
        if (found == nullptr)
            continue; // every slot is taken
        TouchSlot& slot = *found;

        if (t.phase == kTouchBegan)
        {
            // Starts the clock at this touch, which keeps the time since the slot's former touch
            // out of deltaTime.
            slot.timestamp = float(t.timestamp);
            BeginSlotFrame(slot, kTouchBegan);
        }
        else if (slot.frame < frame)
            BeginSlotFrame(slot, t.phase);
        else if (IsEndPhase(t.phase))
        {
            // A touch that began this frame must be seen as began; its end waits a frame.
            if (slot.phase == kTouchBegan)
                slot.pendingPhase = t.phase;
            else
                slot.phase = t.phase;
        }
        else if (t.phase == kTouchMoved && slot.phase == kTouchStationary)
            slot.phase = kTouchMoved;

        if (t.view != nullptr)
        {
            const Vector2f now = ConvertTouchLocation(t.location.x, t.location.y, *t.view);
            const Vector2f before = ConvertTouchLocation(t.previousLocation.x, t.previousLocation.y, *t.view);
            slot.position = now;
            // Several events in one frame add up. With a last timestamp of 2.0, events at 2.25 and
            // 2.5 give a deltaTime of 0.5 and the sum of both movements.
            slot.deltaPosition += now - before;
        }
        slot.tapCount = t.tapCount;
        slot.deltaTime += float(std::max(0.0, t.timestamp - double(slot.timestamp)));
        slot.frame = frame;
        slot.timestamp = std::max(0.0f, float(t.timestamp));
        slot.deltaTime = std::max(0.0f, slot.deltaTime);
    }

    // Catches touches whose end was never reported, which would otherwise hold a slot for good. It
    // runs after the events are applied, so touches that have just ended are no longer live and
    // are skipped.
    for (TouchSlot& slot : gSlots)
    {
        if (IsLive(slot) && !Contains(allTouches, slot.touch))
        {
            slot.phase = kTouchCanceled;
            ErrorString("Stale touch detected!");
        }
    }
}

// Scales view units to screen pixels and flips y, so 0 is at the bottom. In a 320 by 480 view on a
// 640 by 960 screen, (80, 120) becomes (160, 720). The view's bounds are divisors and must not be
// zero.
Vector2f ConvertTouchLocation(float x, float y, const SystemTouchView& view)
{
    return Vector2f(x / view.boundsWidth * ScreenWidth(), ScreenHeight() * (1.0f - y / view.boundsHeight));
}

void AgeTouchSlots()
{
    const uint32_t frame = CurrentFrame();
    for (TouchSlot& slot : gSlots)
    {
        // Delivers an end held back by a began in the same frame. A touch that begins and ends in
        // frame 5 is reported as began for 5 and as ended for 6. Its slot is released by an update
        // in frame 7 or later.
        if (slot.frame < frame && slot.touch != nullptr && !IsEndPhase(slot.phase) && IsEndPhase(slot.pendingPhase))
        {
            slot.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
            slot.deltaPosition = Vector2f();
            slot.frame = frame;
        }
    }
    for (TouchSlot& slot : gSlots)
    {
        // Touches without an event this frame are stamped as stationary, or they would drop out of
        // GetTouchCount. Ends promoted above already carry this frame and are skipped.
        if (slot.frame < frame && slot.touch != nullptr && !IsEndPhase(slot.phase))
        {
            slot.phase = kTouchStationary;
            slot.deltaPosition = Vector2f();
            slot.frame = frame;
        }
    }
    // Must precede the emulation, which reads touches through the frame number minus one.
    gTouchFrame.store(frame + 1, std::memory_order_relaxed);
    EmulateMouseWithTouches();
}

unsigned GetTouchCount()
{
    const uint32_t reported = CurrentFrame() - 1;
    unsigned count = 0;
    for (const TouchSlot& slot : gSlots)
        if (slot.touch != nullptr && slot.frame == reported)
            ++count;
    return count;
}

// The index counts reported touches in slot order and is not a finger ID. With slots 0 and 2
// reported, index 1 is slot 2. When the index is too high, touch is left unchanged.
bool GetTouch(unsigned index, Touch& touch)
{
    const uint32_t reported = CurrentFrame() - 1;
    unsigned seen = 0;
    for (const TouchSlot& slot : gSlots)
    {
        if (slot.touch == nullptr || slot.frame != reported)
            continue;
        if (seen++ == index)
        {
            touch = slot;
            return true;
        }
    }
    return false;
}

// Unlike GetTouchCount, this leaves out ended and cancelled touches and does not look at the frame
// stamp.
unsigned GetActiveTouchCount()
{
    unsigned count = 0;
    for (const TouchSlot& slot : gSlots)
        if (slot.touch != nullptr && !IsEndPhase(slot.phase))
            ++count;
    return count;
}

void SetEmulatedMouseEventSink(EmulatedMouseEventSink sink)
{
    gMouseEventSink = sink;
}

void EmulateMouseWithTouches()
{
    InputManager& input = GetInputManager();

    // One finger holds button 0, two buttons 0 and 1, three all three.
    unsigned active = 0;
    for (unsigned button = 0; button < 3; ++button)
    {
        active = GetActiveTouchCount();
        if (button < active)
            input.SetKeyState(kKeyMouse0 + int(button), true);
        else if (button < gPreviousActiveTouchCount)
            input.SetKeyState(kKeyMouse0 + int(button), false);
    }
    gPreviousActiveTouchCount = active;

    // Touches that ended this frame are included, so the mouse sits at the finger's last position
    // when its button is released.
    const unsigned count = GetTouchCount();
    Vector2f sum;
    for (unsigned i = 0; i < count; ++i)
    {
        Touch touch;
        if (GetTouch(i, touch))
            sum += touch.position;
    }
    // Without touches the mouse stays where the last gesture left it, and the first frame of
    // the next gesture reports the jump.
    if (count > 0)
    {
        // Fingers at (100, 200) and (300, 400) put the mouse at (200, 300). Adding or lifting a
        // finger shifts the mean, so it gives a delta even when no finger moves.
        const Vector2f mean = sum / float(count);
        input.SetMousePosition(mean.x, mean.y);
        input.SetMouseDelta(mean.x - gLastMeanPosition.x, mean.y - gLastMeanPosition.y, 0.0f);
        gLastMeanPosition = mean;
    }

    SendEmulatedMouseEvents();
}

void InitMouseEventFromInput(EmulatedMouseEvent& event)
{
    const InputManager& input = GetInputManager();
    event = EmulatedMouseEvent();
    const float* position = input.GetMousePosition();
    const float* delta = input.GetMouseDelta();
    // The input manager's y runs upwards while events count from the top, hence the flip.
    event.mousePosition = Vector2f(position[0], ScreenHeight() - position[1]);
    event.delta = Vector2f(delta[0], delta[1]);
    event.pressure = 1.0f;
    event.clickCount = 1;
    const unsigned active = GetActiveTouchCount();
    for (unsigned i = 0; i < active; ++i)
    {
        Touch touch;
        if (GetTouch(i, touch) && touch.tapCount > event.clickCount)
            event.clickCount = touch.tapCount;
    }
}

void SendEmulatedMouseEvents()
{
    const InputManager& input = GetInputManager();
    const bool down[2] = {input.GetKey(kKeyMouse0), input.GetKey(kKeyMouse0 + 1)};

    const float* delta = input.GetMouseDelta();
    // Compares the squared length, so movements up to 0.001 send no event.
    if (delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2] > 1e-6f)
    {
        EmulatedMouseEvent event;
        InitMouseEventFromInput(event);
        event.type = EmulatedMouseEvent::kMouseMove;
        event.button = 0;
        // A drag needs the button down now and already reported as down. In the frame of a press,
        // the sink gets a plain move first and then the button event.
        if (down[0] && gEmulatedButtonDown[0])
            event.type = EmulatedMouseEvent::kMouseDrag;
        if (down[1] && gEmulatedButtonDown[1])
        {
            event.type = EmulatedMouseEvent::kMouseDrag;
            event.button |= 1;
        }
        QueueMouseEvent(event);
    }

    for (int button = 0; button < 2; ++button)
    {
        if (down[button] != gEmulatedButtonDown[button])
        {
            SendMouseButtonEvent(button, down[button]);
            // Updated after sending, so each change of state is sent once.
            gEmulatedButtonDown[button] = down[button];
        }
    }
}

void SendMouseButtonEvent(int button, bool down)
{
    EmulatedMouseEvent event;
    InitMouseEventFromInput(event);
    event.button = button;
    event.type = down ? EmulatedMouseEvent::kMouseDown : EmulatedMouseEvent::kMouseUp;
    QueueMouseEvent(event);

    if (!down)
    {
        // The pointer leaves every control.
        EmulatedMouseEvent away;
        away.type = EmulatedMouseEvent::kMouseUp;
        away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
        QueueMouseEvent(away);
    }
}

void QueueAccelerationEvent(const float acceleration[3], double sampleTime)
{
    AccelerometerState& state = Accelerometer();
    AutoLock lock(state.mutex);
    const uint32_t frame = CurrentFrame();
    // The first sample of a new frame discards those of the last, so the list covers a single
    // frame.
    if (state.frame != frame)
        ClearAccelerationEvents();

    AccelerationEvent event;
    event.x = acceleration[0];
    event.y = acceleration[1];
    event.z = acceleration[2];
    // The first sample has no predecessor and gets 0. Clearing the events keeps lastSampleTime, so
    // samples at 1.0 and 1.25 give 0.25 even across a frame change.
    event.deltaTime = state.lastSampleTime > 0.0 ? float(sampleTime - state.lastSampleTime) : 0.0f;
    state.events.push_back(event);

    for (int i = 0; i < 3; ++i)
        state.lastAcceleration[i] = acceleration[i];
    state.lastSampleTime = sampleTime;
    state.frame = frame;
}

void ClearAccelerationEvents()
{
    AccelerometerState& state = Accelerometer();
    AutoLock lock(state.mutex);
    state.events.clear();
    for (float& a : state.lastAcceleration)
        a = 0.0f;
}

void GetAccelerationEvents(dynamic_array<AccelerationEvent>& events, float lastAcceleration[3])
{
    AccelerometerState& state = Accelerometer();
    // Both results are read under one lock, so the last acceleration matches the event list.
    AutoLock lock(state.mutex);
    events = state.events;
    for (int i = 0; i < 3; ++i)
        lastAcceleration[i] = state.lastAcceleration[i];
}

void StopOrientationNotifications()
{
    // The device stand-in has no orientation notifications to stop.
}

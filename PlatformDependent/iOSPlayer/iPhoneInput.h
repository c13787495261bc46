#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

// The touch module: 16 touch slots fed by the shell's touch events, aged once per frame,
// read by the scripts, and a mouse emulated from them for the input manager and the GUI.
// Everything but the accelerometer samples runs on the main thread.

enum TouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4
};

enum { kMaxTouchCount = 16 };

// The record scripts receive, copied by value: 32 bytes in this order, no padding.
struct Touch
{
    int32_t fingerId;
    Vector2f position;      // screen pixels, origin at the bottom left
    Vector2f deltaPosition; // summed over the events of the frame
    float deltaTime;        // seconds, summed over the events of the frame
    int32_t tapCount;
    int32_t phase;
};
static_assert(sizeof(Touch) == 32, "the script-visible Touch record is 32 bytes");

// A slot's index is its finger ID. Free while touch is null.
struct TouchSlot : Touch
{
    const void* touch;    // identity of the system touch; only compared
    uint32_t frame;       // touch frame counter value of the last update
    float timestamp;      // the system touch's timestamp at the last update
    int32_t pendingPhase; // ended or cancelled in the frame it began: reported next frame
};

// What the engine reads of the system's touches. The shell fills one per touch of an event;
// a finger keeps the same identity from its first event to its last.
struct SystemTouchView
{
    float boundsWidth;  // points
    float boundsHeight;
};

struct SystemTouch
{
    const void* identity;
    int phase;          // TouchPhase as the system reports it
    double timestamp;   // seconds
    int tapCount;
    const SystemTouchView* view;
    Vector2f location;         // locationInView: view, points, y downward
    Vector2f previousLocation; // previousLocationInView: view
};

struct SystemTouchSet
{
    const SystemTouch* touches;
    size_t count;
};

void InitTouchSlots();
void ResetTouchSlots();
// The changed touches of one event and the event's full set (to catch touches the system
// dropped without an end).
void UpdateTouchesFromEvent(const SystemTouchSet& touches, const SystemTouchSet& allTouches);
// Once per tick before the player loop while the player runs: applies pending ends, marks
// untouched fingers stationary, starts the next touch frame and emulates the mouse.
void AgeTouchSlots();

// The touches the running frame reports (ended and cancelled ones included).
unsigned GetTouchCount();
// The index-th current touch in finger-ID order; false (record untouched) past the count.
bool GetTouch(unsigned index, Touch& touch);
// Fingers still down: occupied slots not ended or cancelled.
unsigned GetActiveTouchCount();
// View points to screen pixels, y flipped to point upward.
Vector2f ConvertTouchLocation(float x, float y, const SystemTouchView& view);

// The GUI event the mouse emulation builds: the fields of the engine's input event it fills.
// Default-constructed as an input event is: ignore, everything else zero.
struct EmulatedMouseEvent
{
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kIgnore = 11
    };

    int32_t type = kIgnore;
    Vector2f mousePosition; // GUI coordinates: y downward from the top
    Vector2f delta;
    int32_t button = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
};

// Where the emulated mouse events go: the GUI manager's event queue, installed by the GUI
// layer. Null drops them.
typedef void (*EmulatedMouseEventSink)(const EmulatedMouseEvent& event);
void SetEmulatedMouseEventSink(EmulatedMouseEventSink sink);

void EmulateMouseWithTouches();
void SendEmulatedMouseEvents();
void InitMouseEventFromInput(EmulatedMouseEvent& event);
void SendMouseButtonEvent(int button, bool down);

// Accelerometer samples of the current touch frame; any thread.
struct AccelerationEvent
{
    float x, y, z;
    float deltaTime;
};

void QueueAccelerationEvent(const float acceleration[3], double sampleTime);
void ClearAccelerationEvents();
// A copy of the current frame's samples and the last acceleration, taken under the lock.
void GetAccelerationEvents(dynamic_array<AccelerationEvent>& events, float lastAcceleration[3]);

void StopOrientationNotifications();

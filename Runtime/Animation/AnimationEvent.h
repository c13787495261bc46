#pragma once

#include <string>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

class Animation;
class AnimationState;

// One script call of a clip: a method name, its argument in every supported form, and the
// time of the clip at which it fires.
struct AnimationEvent
{
    float time;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter;
    SInt32 intParameter;
    // Stored and serialized; firing ignores it.
    SInt32 messageOptions;
    // The firing state while its method runs, else null.
    AnimationState* stateSender;

    AnimationEvent() : time(0.0f), floatParameter(0.0f), intParameter(0), messageOptions(0), stateSender(nullptr) {}

    static const char* GetTypeString() { return "AnimationEvent"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.TransferWithTypeString(intParameter, "intParameter", "int");
        transfer.TransferWithTypeString(messageOptions, "messageOptions", "int");
    }
};

// Calls the event's method on every script component of the component's game object (in
// component order, enabled or not); false only when the game object is inactive. The calls
// themselves go through the hook the script API installs; without one nothing is called.
bool FireAnimationEvent(AnimationEvent& event, AnimationState& state, Animation& animation);

// What the script API provides: call the event on one script component. The state sender is
// set around the call.
typedef void (*AnimationEventInvoker)(AnimationEvent& event, Object& behaviour);
void SetAnimationEventInvoker(AnimationEventInvoker invoker);

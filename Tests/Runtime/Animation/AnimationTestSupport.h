#pragma once

#include <string>
#include <vector>
#include <functional>
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"

// The object model with legacy animation's classes registered and initialised, once per
// process; every test destroys what it creates.
void EnsureAnimationModel();

template<class T>
T* NewObject()
{
    EnsureAnimationModel();
    return static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemAnimation, kCreateObjectDefault));
}

// Every report made while it lives: (message, mode, instance ID).
class AnimationReports
{
public:
    struct Entry
    {
        std::string message;
        int mode;
        int instanceID;
    };
    AnimationReports();
    ~AnimationReports();
    const std::vector<Entry>& Entries() const;
    int Count(const std::string& message) const;
};

// Stands in for the script component (class 114) that animation events are delivered to:
// every event reaching one is recorded and handed to the test's handler.
enum { ClassID_FakeScriptBehaviour = 114 };
class FakeScriptBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(FakeScriptBehaviour, Behaviour)
public:
    explicit FakeScriptBehaviour(MemLabelId label) : Behaviour(label) {}
};

struct FiredEvent
{
    std::string function;
    float wrappedTime;
    double time;
    int behaviourID;
};
// Installs the recording invoker; the handler runs inside each call.
class EventRecorder
{
public:
    EventRecorder();
    ~EventRecorder();
    std::vector<FiredEvent> fired;
    std::function<void(AnimationEvent&, Object&)> handler;
    std::vector<std::string> Names() const;
};

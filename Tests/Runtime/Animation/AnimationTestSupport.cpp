#include "Tests/Runtime/Animation/AnimationTestSupport.h"

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

void EnsureAnimationModel()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ExecuteRuntimeInitializations();
    SetEngineClassCallbacks(ClassID_MonoBehaviour, &FakeScriptBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    RegisterAllClasses();
    Object::RunClassRegistration();
    Object::RunClassInitializers();
    InitManagerTableClassIDs();
}

namespace
{
    std::vector<AnimationReports::Entry> gEntries;

    void Record(const std::string& message, std::string&, std::string&, int, std::string&, int&, int mode, int instanceID)
    {
        gEntries.push_back({message, mode, instanceID});
    }
}

AnimationReports::AnimationReports()
{
    gEntries.clear();
    SetLogMessageRewriteCallback(&Record);
}

AnimationReports::~AnimationReports()
{
    SetLogMessageRewriteCallback(nullptr);
}

const std::vector<AnimationReports::Entry>& AnimationReports::Entries() const
{
    return gEntries;
}

int AnimationReports::Count(const std::string& message) const
{
    int n = 0;
    for (const Entry& e : gEntries)
        n += e.message == message;
    return n;
}

IMPLEMENT_CLASS(FakeScriptBehaviour)

namespace
{
    EventRecorder* gRecorder = nullptr;

    void RecordEvent(AnimationEvent& event, Object& behaviour)
    {
        if (gRecorder == nullptr)
            return;
        AnimationState* state = event.stateSender;
        gRecorder->fired.push_back({event.functionName, state ? state->GetWrappedTime() : -1.0f, state ? state->GetTime() : -1.0,
                                    behaviour.GetInstanceID()});
        if (gRecorder->handler)
            gRecorder->handler(event, behaviour);
    }
}

EventRecorder::EventRecorder()
{
    gRecorder = this;
    SetAnimationEventInvoker(&RecordEvent);
}

EventRecorder::~EventRecorder()
{
    SetAnimationEventInvoker(nullptr);
    gRecorder = nullptr;
}

std::vector<std::string> EventRecorder::Names() const
{
    std::vector<std::string> names;
    for (const FiredEvent& e : fired)
        names.push_back(e.function);
    return names;
}

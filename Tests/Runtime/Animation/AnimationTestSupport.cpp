/*
 * Supports the legacy animation tests with a one-time start-up of the object model and with
 * doubles that record what animation does. The recorders install a plain callback on construction
 * and take it out on destruction; since such a callback carries no object, results pass through
 * file-level variables, and one recorder of a kind should live at a time. The probe components are
 * registered during the start-up, which therefore has to run before one is created. The fake
 * renderer targets turn writes into strings a test can compare.
 */
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void RecordTransformChanged(Object* receiver, int, MessageData& data)
    {
        static_cast<TransformListener*>(receiver)->masks.push_back(data.GetInt());
    }
    // A motion's notice reaches a listener as mask -1.
    void RecordMotionChanged(Object* receiver, int, MessageData&)
    {
        static_cast<TransformListener*>(receiver)->masks.push_back(-1);
    }
}

void EnsureAnimationModel()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work, so a nested call returns at once instead of running the start-up again.
    done = true;
    ExecuteRuntimeInitializations();
    SetEngineClassCallbacks(ClassID_MonoBehaviour, &FakeScriptBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    RegisterAllClasses();
    FieldProbe::RegisterClass();
    FakeSkinnedMeshRenderer::RegisterClass();
    TransformListener::RegisterClass();
    // The order matters from here: the test classes are registered above so that this run includes
    // them, and the listener's message handlers go in before the message table is initialised.
    Object::RunClassRegistration();
    if (GetMessageTablePtr() == nullptr)
        MessageTable::Create();
    RegisterMessageTable(ClassID_TransformListener, kOnTransformChanged, &RecordTransformChanged, kMessageParameterInt);
    RegisterMessageTable(ClassID_TransformListener, kOnDidModifyMotion, &RecordMotionChanged);
    Object::RunClassInitializers();
    GetMessageTable().Initialize();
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
    // The list outlives the object that filled it, so a new recorder empties it before it begins
    // to listen.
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
    // Compares the whole text, so a message with anything added to it is not counted.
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
        // Recorded before the handler runs: a handler finds its own event as the last entry, and
        // the state's times and the behaviour's ID are read before it can change or destroy them.
        // An event without a sender is stored with -1 for both times.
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
    // The invoker goes first, so no event arrives once gRecorder is null.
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

IMPLEMENT_CLASS(FieldProbe)
IMPLEMENT_OBJECT_SERIALIZE(FieldProbe)
IMPLEMENT_CLASS(TransformListener)
IMPLEMENT_OBJECT_SERIALIZE(TransformListener)
IMPLEMENT_CLASS(FakeSkinnedMeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(FakeSkinnedMeshRenderer)

template<class TransferFunction>
void FieldProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Other, "m_Other");
    transfer.Transfer(m_Flag, "m_Flag");
    transfer.Transfer(m_Box, "m_Box", 0x100);
    transfer.Transfer(m_Plain, "m_Plain");
    // Three one-byte fields stand before this point; the padding brings m_Count back to a
    // four-byte boundary in the stream.
    transfer.Align();
    transfer.Transfer(m_Count, "m_Count");
    transfer.Transfer(m_Offset, "m_Offset");
}

template<class TransferFunction>
void TransformListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

UInt32 TransformListener::GetSupportedMessages()
{
    return kTransformChangedNotification;
}

template<class TransferFunction>
void FakeSkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

FakeRendererTargets::FakeRendererTargets()
{
    // The model's start-up installs the real targets; the fake stands in for them afterwards.
    EnsureAnimationModel();
    // The targets found here are put back by the destructor, so nested fakes must end in reverse
    // order.
    m_Previous = SetAnimationRendererTargets(this);
}

FakeRendererTargets::~FakeRendererTargets()
{
    SetAnimationRendererTargets(m_Previous);
}

int FakeRendererTargets::GetBlendShapeWeightCount(Object& renderer)
{
    // The cast is unchecked: while these targets are installed, the renderers a test animates have
    // to be FakeSkinnedMeshRenderer objects.
    return static_cast<FakeSkinnedMeshRenderer&>(renderer).blendShapeCount;
}

int FakeRendererTargets::GetMaterialCount(Object& renderer)
{
    return static_cast<FakeSkinnedMeshRenderer&>(renderer).materialCount;
}

void FakeRendererTargets::SetBlendShapeWeight(Object&, int index, float weight)
{
    // The renderer is left out of the text, so writes to two renderers with equal arguments read
    // the same.
    writes.push_back(FormatString("shape %d %g", index, weight));
}

void FakeRendererTargets::SetMaterialFloat(Object&, int materialIndex, int propertyID, float value)
{
    writes.push_back(FormatString("float m%d %d %g", materialIndex, propertyID, value));
}

void FakeRendererTargets::SetMaterialColorComponent(Object&, int materialIndex, int propertyID, int component, float value)
{
    writes.push_back(FormatString("color m%d %d c%d %g", materialIndex, propertyID, component, value));
}

void FakeRendererTargets::SetMaterialTextureScaleOffsetComponent(Object&, int materialIndex, int propertyID, int component, float value)
{
    writes.push_back(FormatString("st m%d %d c%d %g", materialIndex, propertyID, component, value));
}

/*
 * Binds a native behaviour to one managed script instance and drives that script's messages.
 * SetScript creates the instance through the runtime table and keeps the method table of its
 * class. UpdateEnabledState then keeps the behaviour in or out of the update, GUI and render lists
 * as its enabled flag and game object demand, with AddToManager sending Awake and OnEnable and
 * RemoveFromManager sending OnDisable. Start runs once, ahead of the first update, GUI or render
 * call that reaches the script. Script code may destroy or unbind the behaviour, so the lifecycle
 * code tests the instance with IsInstanceValid before going on.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include <type_traits>
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/ScriptGUIState.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoFieldSerialization.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Serialize/LoadAwakeQueue.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // While this is null no instance is created and IsInstanceValid is false. The pointer is kept
    // as given, so the table must outlive its use here.
    const MonoBehaviourRuntime* gRuntime = nullptr;

    const char* const kMissingScript = "The referenced script on this Behaviour is missing!";
    // Start is due at once and runs at the first delayed-call step of the frame unless an
    // update method runs it earlier.
    const float kStartDelay = -10.0F;
    const int kStartModes = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate |
                            DelayedCallManager::kRunStartupFrame;
    // The deactivation kind that keeps coroutines running.
    const int kKeepCoroutinesDeactivate = 1;

    struct MessageMaskBit
    {
        const EngineMessage* message;
        UInt32 bit;
    };
    // Several messages may share a bit: a script that has only OnCollisionExit still sets
    // kHasCollisionEnterExit, and one of the three 2D collision messages is enough for
    // kHasCollision2D. A bit tells that at least one of its messages is handled, not which.
    const MessageMaskBit kMessageMaskBits[] = {
        {&kOnCollisionStay, kHasCollisionStay},       {&kOnCollisionEnter, kHasCollisionEnterExit},
        {&kOnCollisionExit, kHasCollisionEnterExit},  {&kOnWillRenderObject, kHasOnWillRenderObject},
        {&kOnAnimatorMove, kHasAnimatorMove},         {&kOnAnimatorIK, kHasAnimatorIK},
        {&kOnCollision2DEnter, kHasCollision2D},      {&kOnCollision2DExit, kHasCollision2D},
        {&kOnCollision2DStay, kHasCollision2D}};

    // A queued script component wakes by its script's m_ExecutionOrder.
    int ScriptExecutionOrder(Object& scriptComponent)
    {
        if (!scriptComponent.IsDerivedFrom(ClassID_MonoBehaviour))
            return 0;
        return static_cast<MonoBehaviour&>(scriptComponent).GetExecutionOrder();
    }

    bool DoBehaviourGUI(Behaviour& script, int layoutType) { return static_cast<MonoBehaviour&>(script).DoGUI(layoutType); }
    bool BehaviourUsesGUILayout(Behaviour& script) { return static_cast<MonoBehaviour&>(script).GetUseGUILayout(); }
    ScriptGUIState* BehaviourGUIState(Behaviour& script) { return static_cast<MonoBehaviour&>(script).GetGUIState(); }
    const GUIScriptCalls kMonoBehaviourGUICalls = {&DoBehaviourGUI, &BehaviourUsesGUILayout, &BehaviourGUIState,
                                                   &MakeMasterGUIEventCurrent, &CallGUIWindowFunction,
                                                   &ReleaseGUIHandle};
}

void SetMonoBehaviourRuntime(const MonoBehaviourRuntime* runtime)
{
    gRuntime = runtime;
}

const MonoBehaviourRuntime* GetMonoBehaviourRuntime()
{
    return gRuntime;
}

IMPLEMENT_CLASS(MonoBehaviour)
IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

void MonoBehaviour::InitializeClass()
{
    if (GetMessageTablePtr() != nullptr)
        RegisterScriptMessageHandler(ClassID_MonoBehaviour, &MonoBehaviourHandleMessage, &MonoBehaviourCanHandleMessage);
    RegisterFieldRename("GUISkin", "customStyles", "m_CustomStyles");
    LoadAwakeQueue::SetScriptExecutionOrderFunction(&ScriptExecutionOrder);
}

void MonoBehaviour::CleanupClass()
{
    LoadAwakeQueue::SetScriptExecutionOrderFunction(nullptr);
}

// The header (m_GameObject, m_Enabled, m_Script, m_Name), then the fields of the managed
// instance. Reading sets the script before the fields, since the script decides which fields
// follow; the instance it creates receives them.
template<class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
    {
        // Read into a copy: SetScript compares the new reference with m_Script, and reading
        // straight into the member would make the two equal, so no instance would be created for
        // the fields that follow.
        PPtr<MonoScript> script = m_Script;
        transfer.Transfer(script, "m_Script");
        transfer.Transfer(m_Name, "m_Name", kHiddenFieldMask);
        transfer.Align();
        SetScript(script);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        PPtr<MonoScript> script = m_Script;
        transfer.Transfer(script, "m_Script");
        // Only a remap that changes references stores the result; one that does not write back
        // leaves the script and its instance alone.
        if (transfer.IsWritingBack())
            SetScript(script);
    }
    else
    {
        transfer.Transfer(m_Script, "m_Script");
        transfer.Transfer(m_Name, "m_Name", kHiddenFieldMask);
        transfer.Align();
    }
    ScriptingObject* instance = GetInstance();
    if (instance != nullptr)
        TransferScriptInstance(instance, GetClass(), transfer);
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
    {
        // Without an instance (its class is missing or unusable, which was reported) the
        // script's own fields have nowhere to go: they are passed over, so that the stored
        // size is not taken for a different serialization layout.
        if (instance == nullptr && !transfer.GetCachedReader().IsOutOfBounds())
            transfer.GetCachedReader().SetPosition(transfer.GetCachedReader().GetRangeEnd());
    }
}

MonoBehaviour::MonoBehaviour(MemLabelId label)
    : Behaviour(label),
      m_UpdateEntries(),
      m_ScriptCache(nullptr),
      m_Methods(nullptr),
      m_UpdateNode(this),
      m_FixedUpdateNode(this),
      m_LateUpdateNode(this),
      m_GUINode(this),
      m_RenderNode(this),
      m_DidAwake(false),
      m_DidStart(false),
      m_UseGUILayout(true),
      m_IsDestroying(false),
      m_IsAddedToManager(false),
      m_AudioCustomFilter(nullptr),
      m_RenderObjectHook(this)
{
}

MonoBehaviour::~MonoBehaviour()
{
    // The map lock is held while the instance is unbound, because other threads look up managed
    // objects through that map. It is given back before the filter is deleted, so a thread that
    // needs the map is not held up while that delete waits for the mixer.
    LockInstanceIDMap();
    ReleaseManagedInstance();
    StopAllCoroutines(*this, m_ActiveCoroutines);
    UnlockInstanceIDMap();
    // Releasing the unit waits for a block the mixer is inside.
    delete m_AudioCustomFilter;
    // The list nodes and the coroutine list detach themselves.
    RemoveImageFilterFromCamera();
}

AudioCustomFilter* MonoBehaviour::GetOrCreateAudioCustomFilter()
{
    if (m_AudioCustomFilter == nullptr && GetMethod(kAudioFilterRead) != nullptr && IsGameObjectActive())
    {
        m_AudioCustomFilter = new AudioCustomFilter(*this);
        m_AudioCustomFilter->m_Domain = GetScriptingBackend().GetCurrentDomain();
        // A filter made while the behaviour is out of the managers starts bypassed; AddToManager
        // and RemoveFromManager switch it from then on.
        if (AudioKit::DSP* dsp = m_AudioCustomFilter->GetDSP())
            dsp->SetBypass(!m_IsAddedToManager);
    }
    return m_AudioCustomFilter;
}

bool MonoBehaviour::IsInstanceValid(ScriptingObject* instance) const
{
    // Compares the address stored in the managed instance with this and reads no member of the
    // behaviour, since it is asked after script code that may have destroyed it.
    // ReleaseManagedInstance stores null there, which makes the test fail.
    return instance != nullptr && gRuntime != nullptr && gRuntime->getCachedPtr(instance) == this;
}

int MonoBehaviour::GetScriptType() const
{
    // The cache is kept only once a creation has an instance to bind, so after a failed one, for a
    // missing or an abstract script alike, the type reads as kScriptTypeNotInitialized here.
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

int MonoBehaviour::GetExecutionOrder() const
{
    MonoScript* script = m_Script.Get();
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

const char* MonoBehaviour::GetName() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->GetName() : m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

std::string MonoBehaviour::GetScriptClassName() const
{
    MonoScript* script = m_Script.Get();
    return script != nullptr ? script->GetScriptClassName() : std::string();
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    MonoScript* script = m_Script.Get();
    return script != nullptr ? script->GetFullClassName() : std::string();
}

// ---------------------------------------------------------------------------------------------
// The managed instance

void MonoBehaviour::ReleaseManagedInstance()
{
    if (ScriptingObject* instance = GetManagedObject())
    {
        // Clearing the managed side's pointer makes IsInstanceValid false for script calls still
        // on the stack. The update entries and the method table go before the cache is released,
        // because they belong to the class behind it.
        if (gRuntime != nullptr)
            gRuntime->setBinding(instance, 0, nullptr);
        SetManagedObject(nullptr);
    }
    ClearUpdateEntries();
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

void MonoBehaviour::CreateManagedInstance(ScriptingObject* existing)
{
    ReleaseManagedInstance();

    MonoScript* script = m_Script.Get();
    MonoScriptCache* cache = script != nullptr ? script->GetScriptCache() : nullptr;
    // Negative types are the failures. No script gives kScriptTypeMissing, a script without a
    // cache gives kScriptTypeNotInitialized, and otherwise the cache's own type decides; past the
    // check below, cache is therefore not null.
    int type = kScriptTypeMissing;
    if (script != nullptr)
        type = cache != nullptr ? cache->scriptType : kScriptTypeNotInitialized;

    if (type < 0)
    {
        const std::string className = cache != nullptr ? cache->className : (script != nullptr ? script->GetScriptClassName() : std::string());
        const std::string assetName = script != nullptr ? script->GetName() : "";
        switch (type)
        {
        case kScriptTypeMissing:
            VIREO_REPORT(kMissingScript, kReportWarning, GetInstanceID());
            break;
        case kScriptTypeClassIsAbstract:
            VIREO_REPORT(FormatString("The class in script file named '%s' is abstract. Change script to be not abstract!", className.c_str()), kReportWarning, GetInstanceID());
            break;
        case kScriptTypeClassNotFound:
            VIREO_REPORT(FormatString("The class defined in script file named '%s' does not match the file name!", assetName.c_str()), kReportWarning, GetInstanceID());
            break;
        case kScriptTypeClassNotDerived:
            VIREO_REPORT(FormatString("The class defined in the script file named '%s' is not derived from MonoBehaviour or ScriptableObject!", assetName.c_str()), kReportWarning, GetInstanceID());
            break;
        case kScriptTypeNotInitialized:
            VIREO_REPORT(FormatString("The class in script file named '%s' is not yet initialized!", className.c_str()), kReportWarning, GetInstanceID());
            break;
        default:
            break;
        }
        return;
    }
    if (gRuntime == nullptr)
        return;

    ScriptingObject* instance = existing;
    if (instance == nullptr)
    {
        instance = gRuntime->newObject(cache->klass);
        if (instance == nullptr)
        {
            VIREO_REPORT(FormatString("The script behaviour '%s' could not be instantiated!", cache->className.c_str()), kReportWarning, GetInstanceID());
            return;
        }
    }

    // This reference keeps the cache, and with it the method array that m_Methods points into,
    // until ReleaseManagedInstance gives it back.
    cache->Retain();
    m_ScriptCache = cache;

    // Other threads resolve instance IDs to managed objects; the first binder wins.
    LockInstanceIDMap();
    if (GetManagedObject() == nullptr)
    {
        gRuntime->setBinding(instance, GetInstanceID(), this);
        SetManagedObject(instance);
    }
    UnlockInstanceIDMap();

    // The constructor runs after the binding, so script code in it can already reach this
    // behaviour, and outside the map lock. An instance passed in is bound as it is, without a
    // constructor call here.
    if (existing == nullptr)
        gRuntime->runConstructor(instance, this);
    m_Methods = cache->methods.empty() ? nullptr : cache->methods.data();
}

void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, ScriptingObject* existing)
{
    // Setting the same script keeps the present instance, so a repeated read fills the one that
    // exists. An empty reference is reported here because CreateManagedInstance, which reports it
    // otherwise, is not reached.
    if (script == m_Script)
    {
        if (script.IsNull())
            VIREO_REPORT(kMissingScript, kReportWarning, GetInstanceID());
        return;
    }
    m_Script = script;
    // The old instance leaves the managers before it is replaced: OnDisable has to run on it with
    // its own methods, and the lists depend on which methods a script has. m_IsAddedToManager is
    // left as it is, since the behaviour is put back with the new script.
    const bool inManagers = m_IsAddedToManager;
    if (inManagers)
        RemoveFromManager();
    CreateManagedInstance(existing);
    if (inManagers)
        AddToManager();
}

// ---------------------------------------------------------------------------------------------
// Calls into the script

bool MonoBehaviour::CallMethodSlot(int slot, ScriptingObject* instance)
{
    ScriptingMethod* method = GetMethod(slot);
    // A slot without a method counts as a success while the instance is valid, so callers may
    // chain calls without looking the slot up first. The exception flag is not passed on: an
    // OnDisable that throws does not stop what follows.
    if (method == nullptr || gRuntime == nullptr)
        return IsInstanceValid(instance);
    bool threw = false;
    gRuntime->callMethod(method, instance, this, &threw);
    return IsInstanceValid(instance);
}

void MonoBehaviour::CallMethodOrCoroutine(int slot, ScriptingObject* instance)
{
    ScriptingMethod* method = GetMethod(slot);
    if (method == nullptr || gRuntime == nullptr)
        return;
    bool threw = false;
    ScriptingObject* result = gRuntime->callMethod(method, instance, this, &threw);
    // The plain slot is empty exactly when the method returns an enumerator.
    const bool isCoroutine = GetMethod(slot - (kCoroutineStart - kStart)) == nullptr;
    // With slot kCoroutineStart the test above looks at kStart. The result of a plain method
    // starts no coroutine, and neither does a call that left the instance unbound.
    if (!threw && result != nullptr && isCoroutine && IsInstanceValid(instance))
        CreateCoroutine(*this, m_ActiveCoroutines, result, method);
}

void MonoBehaviour::CallAwake()
{
    // Set before the script runs, and also when there is no Awake method, so a nested AddToManager
    // does not call it twice and RemoveFromManager knows that OnDisable is due.
    m_DidAwake = true;
    ScriptingMethod* method = GetMethod(kAwake);
    ScriptingObject* instance = GetInstance();
    if (method == nullptr || instance == nullptr || gRuntime == nullptr)
        return;
    bool threw = false;
    gRuntime->callMethod(method, instance, this, &threw);
    if (threw && IsInstanceValid(instance))
        SetEnabled(false);
}

void MonoBehaviour::CallStart()
{
    if (m_DidStart)
        return;
    // Set first, because the script may come back here by another path while Start runs. The
    // delayed call and the update, GUI and render paths all call CallStart, and the first to
    // arrive runs it.
    m_DidStart = true;
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    CallMethodOrCoroutine(kCoroutineMain, instance);
    if (IsInstanceValid(instance))
        CallMethodOrCoroutine(kCoroutineStart, instance);
}

void MonoBehaviour::CallStartCallback(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallStart();
}

// The per-frame path. Once Start has run no script code runs between the lookup of the
// instance and the call, so the instance is tested again only after a Start; nothing after
// the call touches the behaviour (only the context of a logged exception). Until the entry
// is kept (the first frames, a method without one) the call comes here.
void MonoBehaviour::CallUpdateMethodSlow(int slot)
{
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    if (!m_DidStart)
    {
        CallStart();
        if (!IsInstanceValid(instance))
            return;
    }
    ScriptingMethod* method = GetMethod(slot);
    if (method == nullptr || !IsGameObjectActive() || gRuntime == nullptr)
        return;
    // From the second frame on the call goes straight to the method's entry, which the
    // behaviour then keeps for its later calls.
    if (void* entry = gRuntime->voidMessageEntry(method))
    {
        // The entry belongs to the present class's method; ReleaseManagedInstance clears the
        // entries so that a new script is not called through the old one's.
        m_UpdateEntries[slot] = entry;
        CallUpdateEntry(entry, instance);
        return;
    }
    bool threw = false;
    gRuntime->callMethod(method, instance, this, &threw);
}

void MonoBehaviour::CallUpdateEntry(void* entry, ScriptingObject* instance)
{
    typedef void (*VoidEntry)(ScriptingObject* object, ScriptingException** exception);
    // The entry reports a thrown exception through this pointer, so it starts as null and a value
    // after the call means that the method threw.
    ScriptingException* exception = nullptr;
    reinterpret_cast<VoidEntry>(entry)(instance, &exception);
    if (exception != nullptr && gRuntime != nullptr)
        gRuntime->logMessageEntryException(exception, this);
}

void MonoBehaviour::ClearUpdateEntries()
{
    for (void*& entry : m_UpdateEntries)
        entry = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Managers and lifecycle

void MonoBehaviour::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Behaviour::SetEnabled(enabled);
    UpdateEnabledState(IsGameObjectActive());
}

void MonoBehaviour::UpdateEnabledState(bool active)
{
    const bool enabled = GetEnabled();
    if (active)
    {
        if (m_IsAddedToManager == enabled)
            return;
        // Changed before the call, because script code in it can come back here. If Awake throws
        // inside AddToManager on an active object, SetEnabled(false) enters with active true,
        // enabled false and this flag true; the flag turns false, RemoveFromManager undoes the
        // registrations, and AddToManager then stops at its GetEnabled test.
        m_IsAddedToManager = enabled;
        if (enabled)
            AddToManager();
        else
            RemoveFromManager();
    }
    else if (m_IsAddedToManager)
    {
        m_IsAddedToManager = false;
        RemoveFromManager();
    }
}

void MonoBehaviour::AddToManager()
{
    if (m_AudioCustomFilter != nullptr && m_AudioCustomFilter->GetDSP() != nullptr)
        m_AudioCustomFilter->GetDSP()->SetBypass(false);
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr)
        return;

    if (GetMethod(kCoroutineStart) != nullptr || GetMethod(kCoroutineMain) != nullptr)
    {
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->CallDelayed(&MonoBehaviour::CallStartCallback, this, kStartDelay, nullptr, 0.0F, nullptr, kStartModes);
    }

    if (BehaviourManagersExist())
    {
        // Only the methods a script has are registered, and registration comes before Awake and
        // OnEnable: a script that disables itself there finds its nodes listed, and
        // RemoveFromManager takes them out. Registering afterwards could list a behaviour that has
        // just been disabled.
        const int order = GetExecutionOrder();
        if (GetMethod(kUpdate) != nullptr)
            GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
        if (GetMethod(kFixedUpdate) != nullptr)
            GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
        if (GetMethod(kLateUpdate) != nullptr)
            GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    }

    if (GetMethod(kRenderObject) != nullptr)
    {
        if (RenderManager* renderManager = GetRenderManagerPtr())
            renderManager->AddOnRenderObject(m_RenderObjectHook.node);
    }
    AddImageFilterToCamera();
    if (GetMethod(kGUI) != nullptr)
    {
        if (GUIManager* guiManager = GetGUIManagerPtr())
            guiManager->AddGUIScript(m_GUINode, kMonoBehaviourGUICalls);
    }

    if (!m_DidAwake)
    {
        CallAwake();
        if (!IsInstanceValid(instance) || !GetEnabled())
            return;
    }
    if (GetMethod(kOnEnable) != nullptr && IsGameObjectActive())
        CallMethodSlot(kOnEnable, instance);
}

void MonoBehaviour::RemoveFromManager()
{
    if (m_AudioCustomFilter != nullptr && m_AudioCustomFilter->GetDSP() != nullptr)
        m_AudioCustomFilter->GetDSP()->SetBypass(true);
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderNode.RemoveFromList();
    m_RenderObjectHook.node.RemoveFromList();
    RemoveImageFilterFromCamera();

    ScriptingObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    // A script that has not had its Awake step gets no OnDisable. A call that leaves the instance
    // unbound ends the method, as the behaviour itself may be gone.
    if (m_DidAwake && GetMethod(kOnDisable) != nullptr && !CallMethodSlot(kOnDisable, instance))
        return;
    if (m_DidAwake && !CallMethodSlot(kOnDisableINTERNAL, instance))
        return;
    // A Start still waiting is withdrawn, so the delayed call does not start a behaviour that was
    // disabled before its first frame; enabling it queues Start again.
    if (GetMethod(kCoroutineStart) != nullptr || GetMethod(kCoroutineMain) != nullptr)
    {
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->CancelCallDelayed(this, &MonoBehaviour::CallStartCallback, nullptr, nullptr);
    }
}

namespace
{
    void CallRenderImageFilter(Component* behaviour, RenderTexture* source, RenderTexture* destination)
    {
        static_cast<MonoBehaviour*>(behaviour)->RenderImageFilter(source, destination);
    }

    // An assembly without the attribute class marks no method with it.
    bool HasAttribute(ScriptingMethod* method, ScriptingClass* attributeClass)
    {
        return attributeClass != nullptr && ScriptingMethodHasAttribute(method, attributeClass);
    }
}

void MonoBehaviour::AddImageFilterToCamera()
{
    ScriptingMethod* method = GetMethod(kRenderImageFilter);
    GameObject* go = GetGameObjectPtr();
    Camera* camera = go != nullptr ? go->QueryComponent<Camera>() : nullptr;
    if (method == nullptr || camera == nullptr)
        return;
    const ImageFilter filter(this, &CallRenderImageFilter,
                             HasAttribute(method, GetImageEffectTransformsToLDRClass()),
                             HasAttribute(method, GetImageEffectOpaqueClass()));
    GetCameraImageFilters(*camera).AddImageFilter(filter);
}

// Names the filter by the behaviour and the callback alone, the same pair that
// AddImageFilterToCamera registers; changing the callback there needs the same change here.
void MonoBehaviour::RemoveImageFilterFromCamera()
{
    // Every camera's set: the camera may already have left the game object.
    RemoveImageFilterFromAllCameras(ImageFilter(this, &CallRenderImageFilter));
}

void MonoBehaviour::CallOnRenderObject()
{
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    // Rendering can come before the delayed Start, so Start runs here first; it may replace the
    // instance, which is why it is fetched again.
    CallStart();
    instance = GetInstance();
    if (instance != nullptr && GetMethod(kRenderObject) != nullptr && IsGameObjectActive())
        CallMethodSlot(kRenderObject, instance);
}

bool MonoBehaviour::DoGUI(int layoutType)
{
    ScriptingObject* instance = GetInstance();
    GUIState* state = GetGUIStatePtr();
    if (instance == nullptr || GetMethod(kGUI) == nullptr || state == nullptr || gRuntime == nullptr)
        return false;
    CallStart();
    instance = GetInstance();
    if (instance == nullptr || GetMethod(kGUI) == nullptr)
        return false;
    if (m_GUIState == nullptr)
        m_GUIState.reset(new ScriptGUIState());

    // The script may point the state at another event record: always read it afresh.
    state->clip.BeginFrame(*state->currentEvent);
    state->BeginScriptGUI(m_GUIState.get());
    const GUIPassResult result = InvokeGUIPass(*this, layoutType);
    if (result != kGUIPassReturned)
    {
        // A pass that did not return normally may have left clips open, so the clip stack is
        // cleared instead of being closed by EndFrame. A logged exception also reports the event
        // as not used, whatever its type.
        state->clip.Clear();
        state->EndScriptGUI();
        if (result == kGUIPassExceptionLogged)
            return false;
    }
    else
    {
        state->EndScriptGUI();
        state->clip.EndFrame(*state->currentEvent);
    }
    return state->currentEvent->type == InputEvent::kUsed;
}

void MonoBehaviour::RenderImageFilter(RenderTexture* source, RenderTexture* destination)
{
    if (GetInstance() == nullptr)
        return;
    CallStart();
    InvokeRenderImageMethod(*this, source, destination);
}

void MonoBehaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr)
        go->UpdateSupportedMessages();

    ScriptingObject* instance = GetInstance();
    const bool active = IsGameObjectActive();
    // Enabled on an active object, the script gets Awake from AddToManager, reached through
    // UpdateEnabledState below. Disabled on an active object, it gets Awake here, and OnEnable
    // waits until it is enabled. On an inactive object neither runs, unless it is a script object,
    // which gets both here because it has no game object to activate it.
    if (instance != nullptr && !(GetEnabled() && active) && !m_DidAwake)
    {
        // A script object has no game object and is always awake and enabled.
        const bool scriptObject = GetScriptType() == kScriptTypeScriptableObjectDerived;
        if (active || scriptObject)
        {
            CallAwake();
            if (!IsInstanceValid(instance))
                return;
        }
        if (scriptObject && GetMethod(kOnEnable) != nullptr && !CallMethodSlot(kOnEnable, instance))
            return;
    }
    Super::AwakeAfterLoad(mode);
    UpdateEnabledState(IsGameObjectActive());
}

void MonoBehaviour::Deactivate(DeactivateOperation operation)
{
    if (int(operation) != kKeepCoroutinesDeactivate)
        StopAllCoroutines(*this, m_ActiveCoroutines);
    // Passing false takes the behaviour out of the managers whatever its enabled flag says; the
    // flag itself is unchanged, so a later activation can add it again.
    UpdateEnabledState(false);
}

void MonoBehaviour::WillDestroy()
{
    // OnDisable or OnDestroy may ask for this behaviour's destruction again; the flag turns the
    // second call into an error instead of running the callbacks twice.
    if (m_IsDestroying)
    {
        ErrorStringWithInstanceID("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour", GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    ScriptingObject* instance = GetInstance();
    // A script that has not had its Awake step gets no callbacks here. A component gets its
    // OnDisable from RemoveFromManager, so only script objects are sent it below.
    if (instance == nullptr || !m_DidAwake)
        return;
    if (GetScriptType() == kScriptTypeScriptableObjectDerived)
    {
        if (!CallMethodSlot(kOnDisable, instance) || !CallMethodSlot(kOnDisableINTERNAL, instance))
            return;
    }
    if (GetMethod(kOnDestroy) != nullptr)
        CallMethodSlot(kOnDestroy, instance);
}

bool MonoBehaviour::CallDisableForUnload()
{
    ScriptingObject* instance = GetInstance();
    if (m_Script.IsNull() || instance == nullptr)
        return true;
    if (GetScriptType() == kScriptTypeScriptableObjectDerived)
    {
        if (CallMethodSlot(kOnDisable, instance))
            CallMethodSlot(kOnDisableINTERNAL, instance);
    }
    return IsInstanceValid(instance);
}

UInt32 MonoBehaviour::GetSupportedMessages()
{
    if (GetInstance() == nullptr || m_Methods == nullptr)
        return 0;
    UInt32 mask = 0;
    for (const MessageMaskBit& entry : kMessageMaskBits)
    {
        const int id = entry.message->messageID;
        // Engine message methods follow the kMonoScriptMethodCount fixed slots, so message id 3 is
        // slot kMonoScriptMethodCount + 3. The bounds test has to precede GetMethod, as a class's
        // array may be shorter, and a negative id is skipped. m_ScriptCache is not null here,
        // because m_Methods is set only while the cache is held.
        if (id >= 0 && size_t(kMonoScriptMethodCount + id) < m_ScriptCache->methods.size() &&
            GetMethod(kMonoScriptMethodCount + id) != nullptr)
            mask |= entry.bit;
    }
    return mask;
}

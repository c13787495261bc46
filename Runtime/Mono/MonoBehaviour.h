#pragma once

#include <memory>
#include <string>
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/IMGUI/ScriptGUIState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoScript.h"

class AudioCustomFilter;
class RenderTexture;
struct ScriptingException;
struct ScriptingObject;

// The calls a script component makes into managed code; the bridge installs them at start-up.
// Every call logs its own managed exception (with the context object) and reports it through
// threw, so no exception ever reaches the component.
struct MonoBehaviourRuntime
{
    // A new object of the class, fields zeroed, no constructor run; null on failure.
    ScriptingObject* (*newObject)(ScriptingClass* klass);
    void (*runConstructor)(ScriptingObject* object, Object* context);
    // Calls an instance method without arguments; answers its result.
    ScriptingObject* (*callMethod)(ScriptingMethod* method, ScriptingObject* object, Object* context, bool* threw);
    // The compiled entry of a method without arguments returning nothing, taking (object,
    // exception slot), once the method's first call through callMethod has made it; null
    // otherwise. A call through it stands for that call, an exception left in the slot
    // going to logMessageEntryException.
    void* (*voidMessageEntry)(ScriptingMethod* method);
    void (*logMessageEntryException)(ScriptingException* exception, Object* context);
    // Writes the instance ID and the cached native pointer of a managed engine object.
    void (*setBinding)(ScriptingObject* object, int instanceID, Object* native);
    Object* (*getCachedPtr)(ScriptingObject* object);
};
void SetMonoBehaviourRuntime(const MonoBehaviourRuntime* runtime);
const MonoBehaviourRuntime* GetMonoBehaviourRuntime();

// The engine component that carries one managed script object; also the native half of
// script objects that live without a game object (ScriptableObject scripts). It keeps the
// invariant of every behaviour: it is in its managers exactly while it is enabled and its
// game object is active (a script object: while it has an instance and is enabled).
class MonoBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(MonoBehaviour, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit MonoBehaviour(MemLabelId label);
    ~MonoBehaviour() override;

    // Once at start-up: the script message handler of class 114, the serialized field
    // renames script data relies on and the load-awake queue's script execution order.
    static void InitializeClass();
    // At shut-down: the load-awake queue goes back to order 0 for every script.
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool HasInstanceTypeTree() const override { return true; }
    UInt32 GetSupportedMessages() override;
    void OnOwnerDestroying() override { WillDestroy(); }
    void Deactivate(DeactivateOperation operation) override;
    void Update() override { CallUpdateMethod(kUpdate); }
    void LateUpdate() override { CallUpdateMethod(kLateUpdate); }
    void FixedUpdate() override { CallUpdateMethod(kFixedUpdate); }
    void SetEnabled(bool enabled) override;

    // The behaviour's membership step: enters or leaves the managers to match m_Enabled and
    // the game object's state. The flag changes before the call.
    void UpdateEnabledState(bool active);
    bool IsAddedToManager() const { return m_IsAddedToManager; }
    void AddToManager();
    void RemoveFromManager();

    // Same script again: nothing (both null: the missing-script warning). Otherwise leaves
    // the managers, recreates the instance (binding existing when given) and re-enters.
    void SetScript(const PPtr<MonoScript>& script, ScriptingObject* existing = nullptr);
    PPtr<MonoScript> GetScript() const { return m_Script; }
    void CreateManagedInstance(ScriptingObject* existing);
    void ReleaseManagedInstance();

    void CallAwake();
    void CallStart();
    // slot: kUpdate, kLateUpdate or kFixedUpdate.
    void CallUpdateMethod(int slot)
    {
        // From the second frame on: the kept entry, called straight away.
        ScriptingObject* instance = GetInstance();
        void* entry = m_UpdateEntries[slot];
        if (entry != nullptr && instance != nullptr && IsGameObjectActive())
            CallUpdateEntry(entry, instance);
        else
            CallUpdateMethodSlow(slot);
    }
    void WillDestroy();
    // For the unused-asset collection: true when the instance survived.
    bool CallDisableForUnload();

    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    ScriptingObject* GetInstance() const { return GetManagedObject(); }
    int GetScriptType() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // The script class of the instance; null without one.
    ScriptingClass* GetClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
    ScriptingMethod* GetMethod(int slot) const { return m_Methods != nullptr ? m_Methods[slot] : nullptr; }
    int GetExecutionOrder() const;
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    bool IsDestroying() const { return m_IsDestroying; }
    CoroutineList& GetActiveCoroutines() { return m_ActiveCoroutines; }
    // The sound filter of a script with "OnAudioFilterRead", made on first request while the
    // game object is active; its unit is bypassed while the behaviour is not in its managers.
    AudioCustomFilter* GetOrCreateAudioCustomFilter();
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }

    // Start's delayed call.
    static void CallStartCallback(Object* object, void* userData);

    // The render manager's "OnRenderObject" call, for a behaviour in its list.
    void CallOnRenderObject();
    // The GUI manager's call: the script's OnGUI for the current GUI event, inside a clip
    // frame and the per-script GUI state; answers whether the event was used. An exception is
    // logged, leaves the clip stack empty and answers false.
    bool DoGUI(int layoutType);
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    // The control IDs of the script's OnGUI; null until its first GUI pass.
    ScriptGUIState* GetGUIState() const { return m_GUIState.get(); }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    // The camera's image filter: "OnRenderImage" with (source, destination).
    void RenderImageFilter(RenderTexture* source, RenderTexture* destination);

private:
    // The managed object still points back at this behaviour (a script may have destroyed
    // it during the call just made).
    bool IsInstanceValid(ScriptingObject* instance) const;
    // Calls the method of the slot when there is one; false when the behaviour was destroyed.
    bool CallMethodSlot(int slot, ScriptingObject* instance);
    void CallUpdateMethodSlow(int slot);
    void CallUpdateEntry(void* entry, ScriptingObject* instance);
    void ClearUpdateEntries();
    // Start and Main: an enumerator result starts a coroutine.
    void CallMethodOrCoroutine(int slot, ScriptingObject* instance);
    bool IsGameObjectActive() const
    {
        GameObject* go = GetGameObjectPtr();
        return go != nullptr && go->IsActive();
    }
    void AddImageFilterToCamera();
    void RemoveImageFilterFromCamera();

    // Links the behaviour into the render manager's "OnRenderObject" list.
    struct RenderObjectHook : RenderObjectCallback
    {
        explicit RenderObjectHook(MonoBehaviour* b) : behaviour(b), node(this) {}
        void CallRenderObject() override { behaviour->CallOnRenderObject(); }
        MonoBehaviour* behaviour;
        RenderObjectNode node;
    };

    // The per-frame path's entries of Update, LateUpdate and FixedUpdate (by slot), kept once
    // the runtime has made them and Start has run; null until then and whenever the instance
    // or its methods go.
    void* m_UpdateEntries[kFixedUpdate + 1];
    PPtr<MonoScript> m_Script;
    std::string m_Name;
    MonoScriptCache* m_ScriptCache;
    ScriptingMethod* const* m_Methods;
    CoroutineList m_ActiveCoroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_GUINode;
    BehaviourListNode m_RenderNode;
    bool m_DidAwake;
    bool m_DidStart;
    bool m_UseGUILayout;
    std::unique_ptr<ScriptGUIState> m_GUIState;
    bool m_IsDestroying;
    bool m_IsAddedToManager;
    AudioCustomFilter* m_AudioCustomFilter;
    RenderObjectHook m_RenderObjectHook;
};

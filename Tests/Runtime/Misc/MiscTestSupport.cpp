#include "Tests/Runtime/Misc/MiscTestSupport.h"

#include <map>
#include <memory>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Support/ComponentCallsBackend.h"

namespace Standin
{
IMPLEMENT_CLASS(Renderer)
IMPLEMENT_CLASS(MeshRenderer)
IMPLEMENT_CLASS(Camera)
IMPLEMENT_CLASS(FlareLayer)
IMPLEMENT_CLASS(GUILayer)
IMPLEMENT_CLASS(Light)
IMPLEMENT_CLASS(AudioBehaviour)
IMPLEMENT_CLASS(AudioSource)
IMPLEMENT_CLASS(Collider)
IMPLEMENT_CLASS(BoxCollider)
IMPLEMENT_CLASS(MonoBehaviour)

void Light::Reset() { TestLog().push_back("Light reset"); }
void Light::ResetAfterCreate() { TestLog().push_back("Light reset after create"); }
void Light::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    TestLog().push_back("Light awake " + std::to_string(int(mode)));
}
void Light::Deactivate(DeactivateOperation operation)
{
    TestLog().push_back(std::string("Light deactivate ") + std::to_string(int(operation)) + " " + GetName());
    if (m_OnDeactivate)
        m_OnDeactivate();
}
void Light::OnOwnerDestroying() { TestLog().push_back(std::string("Light destroying ") + GetName()); }
}

namespace
{
    std::vector<std::string> gLog;
    std::map<int, std::unique_ptr<FakeClass> > gEngineClasses;
    std::vector<std::unique_ptr<FakeScript> > gScripts;
    std::vector<std::unique_ptr<FakeClass> > gScriptClasses;
    FakeScript* Script(MonoScript* script) { return reinterpret_cast<FakeScript*>(script); }
    FakeClass* Class(ScriptingClass* klass) { return reinterpret_cast<FakeClass*>(klass); }
    ScriptingClass* Opaque(FakeClass* klass) { return reinterpret_cast<ScriptingClass*>(klass); }

    Standin::MonoBehaviour* AsBehaviour(Component& component)
    {
        return component.IsDerivedFrom(ClassID_MonoBehaviour) ? static_cast<Standin::MonoBehaviour*>(&component) : nullptr;
    }

    const ComponentCalls kFakeBridge = {
        /* getScriptStatusCode */ [](MonoScript* s) { return Script(s)->status; },
        /* isEditorScript */ [](MonoScript* s) { return Script(s)->editorScript; },
        /* getScriptName */ [](MonoScript* s) { return Script(s)->name; },
        /* getScriptClass */ [](MonoScript* s) { return Opaque(Script(s)->klass); },
        /* getRequiredComponentTypes */
        [](ScriptingClass* k, std::vector<ScriptingClass*>& out) {
            for (FakeClass* r : Class(k)->required)
                out.push_back(Opaque(r));
        },
        /* getClassNamespace */ [](ScriptingClass* k) { return Class(k)->nameSpace; },
        /* getClassName */ [](ScriptingClass* k) { return Class(k)->name; },
        /* isSubclassOf */
        [](ScriptingClass* k, ScriptingClass* base) {
            for (FakeClass* c = Class(k); c != nullptr; c = c->base)
                if (c == Class(base))
                    return true;
            return false;
        },
        /* getComponentClass */
        [](Component& c) -> ScriptingClass* {
            if (Standin::MonoBehaviour* b = AsBehaviour(c))
                return b->m_Script != nullptr ? Opaque(Script(b->m_Script)->klass) : nullptr;
            return Opaque(EngineClass(c.GetClassID()));
        },
        /* findScriptForClass */
        [](ScriptingClass* k) -> MonoScript* {
            for (std::unique_ptr<FakeScript>& s : gScripts)
                if (s->klass == Class(k))
                    return AsScript(*s);
            return nullptr;
        },
        /* findScriptForClassName */
        [](const char* name) -> MonoScript* {
            for (std::unique_ptr<FakeScript>& s : gScripts)
                if (s->klass != nullptr && s->klass->name == name)
                    return AsScript(*s);
            return nullptr;
        },
        /* createScriptForClass */
        [](ScriptingClass* k) -> MonoScript* {
            gScripts.emplace_back(new FakeScript());
            gScripts.back()->name = Class(k)->name;
            gScripts.back()->klass = Class(k);
            return AsScript(*gScripts.back());
        },
        /* getScript */ [](Component& c) { return AsBehaviour(c)->m_Script; },
        /* setScript */ [](Component& c, MonoScript* s) { AsBehaviour(c)->m_Script = s; },
        /* isBeingDestroyed */ [](Component& c) { return AsBehaviour(c)->m_BeingDestroyed; },
        /* getScriptClassFullName */
        [](Component& c) {
            FakeClass* k = Script(AsBehaviour(c)->m_Script)->klass;
            return k->nameSpace.empty() ? k->name : k->nameSpace + "." + k->name;
        },
        /* objectToScriptingObject */ [](Object& o) { return reinterpret_cast<ScriptingObject*>(&o); },
        /* scriptingTypeToClass */ [](ScriptingObject* type) { return reinterpret_cast<ScriptingClass*>(type); },
        /* isEngineScriptingClass */ [](ScriptingClass* k) { return Class(k)->nameSpace == "VireoEngine"; },
    };

    void OnApplicationPause(Object* receiver, int, MessageData&)
    {
        gLog.push_back(std::string("pause ") + receiver->GetName());
    }
}

std::vector<std::string>& TestLog()
{
    return gLog;
}

FakeClass* EngineClass(int classID)
{
    std::unique_ptr<FakeClass>& entry = gEngineClasses[classID];
    if (!entry)
    {
        entry.reset(new FakeClass());
        entry->nameSpace = "VireoEngine";
        entry->name = Object::ClassIDToString(classID);
        if (classID != ClassID_Object)
            entry->base = EngineClass(Object::GetSuperClassID(classID));
    }
    return entry.get();
}

FakeScript& MakeScript(const std::string& className, FakeClass* base)
{
    gScriptClasses.emplace_back(new FakeClass());
    FakeClass& klass = *gScriptClasses.back();
    klass.nameSpace = "Game";
    klass.name = className;
    klass.base = base != nullptr ? base : EngineClass(ClassID_MonoBehaviour);
    gScripts.emplace_back(new FakeScript());
    gScripts.back()->name = className;
    gScripts.back()->klass = &klass;
    return *gScripts.back();
}

void ClearFakeScripts()
{
    gScripts.clear();
    gScriptClasses.clear();
}

void EnsureMiscTestModel()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ExecuteRuntimeInitializations();
    // Registered before the engine's class list, whose rows for these classes have no
    // factory: the first registration of a class ID stays in force.
    GameObject::RegisterClass();
    Component::RegisterClass();
    Behaviour::RegisterClass();
    Transform::RegisterClass();
    NamedObject::RegisterClass();
    TagManager::RegisterClass();
    Standin::MeshRenderer::RegisterClass();
    Standin::Camera::RegisterClass();
    Standin::FlareLayer::RegisterClass();
    Standin::GUILayer::RegisterClass();
    Standin::Light::RegisterClass();
    Standin::AudioSource::RegisterClass();
    Standin::BoxCollider::RegisterClass();
    Standin::MonoBehaviour::RegisterClass();
    RegisterAllClasses();
    Object::RunClassRegistration();
    InitManagerTableClassIDs();
    GameObject::InitializeClass();
    MessageTable::Create();
    RegisterMessageTable(ClassID_Light, kOnApplicationPause, OnApplicationPause, kMessageParameterBool);
    GetMessageTable().Initialize();
    TagManager::RegisterDefaultTags();
    static ComponentCallsBackend backend(kFakeBridge);
    InstallScriptingBackend(&backend);
}

GameObject& NewEmptyGameObject(const char* name)
{
    return *CreateGameObject(name, nullptr);
}

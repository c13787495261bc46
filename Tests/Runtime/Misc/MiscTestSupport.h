#pragma once

#include <functional>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Tests/Support/ReportCapture.h"

// Stand-ins for engine classes whose own code lives elsewhere: the same class IDs, names and
// bases, with factories, so the component rules can add them. Each logs what the engine does
// to it into the shared log as "<class> <event>".
namespace Standin
{
class Renderer : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Renderer, Component)
public:
    explicit Renderer(MemLabelId label) : Component(label) {}
};

class MeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(MeshRenderer, Renderer)
public:
    explicit MeshRenderer(MemLabelId label) : Renderer(label) {}
};

class Camera : public Behaviour
{
    REGISTER_DERIVED_CLASS(Camera, Behaviour)
public:
    explicit Camera(MemLabelId label) : Behaviour(label) {}
};

class FlareLayer : public Behaviour
{
    REGISTER_DERIVED_CLASS(FlareLayer, Behaviour)
public:
    explicit FlareLayer(MemLabelId label) : Behaviour(label) {}
};

class GUILayer : public Behaviour
{
    REGISTER_DERIVED_CLASS(GUILayer, Behaviour)
public:
    explicit GUILayer(MemLabelId label) : Behaviour(label) {}
};

class Light : public Behaviour
{
    REGISTER_DERIVED_CLASS(Light, Behaviour)
public:
    explicit Light(MemLabelId label) : Behaviour(label) {}
    void Reset() override;
    void ResetAfterCreate() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void OnOwnerDestroying() override;
    std::function<void()> m_OnDeactivate;
};

class AudioBehaviour : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(AudioBehaviour, Behaviour)
public:
    explicit AudioBehaviour(MemLabelId label) : Behaviour(label) {}
};

class AudioSource : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioSource, AudioBehaviour)
public:
    explicit AudioSource(MemLabelId label) : AudioBehaviour(label) {}
};

class Collider : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Collider, Component)
public:
    explicit Collider(MemLabelId label) : Component(label) {}
};

class BoxCollider : public Collider
{
    REGISTER_DERIVED_CLASS(BoxCollider, Collider)
public:
    explicit BoxCollider(MemLabelId label) : Collider(label) {}
};

class MonoBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(MonoBehaviour, Behaviour)
public:
    explicit MonoBehaviour(MemLabelId label) : Behaviour(label) {}
    MonoScript* m_Script = nullptr;
    bool m_BeingDestroyed = false;
};
}

// The object model with the engine's classes, the stand-ins, the message table and the
// component tables; the fake scripting bridge below is installed. Idempotent.
void EnsureMiscTestModel();

std::vector<std::string>& TestLog();

// A scripting bridge with managed classes and scripts made up by the tests.
struct FakeClass
{
    std::string nameSpace;
    std::string name;
    FakeClass* base = nullptr;
    std::vector<FakeClass*> required;
};

struct FakeScript
{
    std::string name;
    FakeClass* klass = nullptr;
    int status = 0;
    bool editorScript = false;
};

// The managed class of a native class: "VireoEngine.<name>", derived as the native one is.
FakeClass* EngineClass(int classID);
// A script class registered with the fake script manager under its name.
FakeScript& MakeScript(const std::string& className, FakeClass* base = nullptr);
void ClearFakeScripts();
inline MonoScript* AsScript(FakeScript& script) { return reinterpret_cast<MonoScript*>(&script); }
inline ScriptingObject* AsType(FakeClass* klass) { return reinterpret_cast<ScriptingObject*>(klass); }

// An empty game object (no components), made as the engine makes one.
GameObject& NewEmptyGameObject(const char* name);

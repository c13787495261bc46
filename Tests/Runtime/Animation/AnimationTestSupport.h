#pragma once

#include <string>
#include <vector>
#include <functional>
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"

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

// Components the sampling and binding tests animate, under class IDs the engine leaves free.
enum
{
    ClassID_FieldProbe = 15,
    ClassID_TransformListener = 16,
    ClassID_FakeSkinnedMeshRenderer = 17
};

// Fields of every kind the general binding rule meets. Each AwakeAfterLoad is counted: it is
// how animation tells a component that its fields changed.
class FieldProbe : public Behaviour
{
    REGISTER_DERIVED_CLASS(FieldProbe, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit FieldProbe(MemLabelId label) : Behaviour(label) {}
    void AwakeAfterLoad(AwakeFromLoadMode mode) override
    {
        Super::AwakeAfterLoad(mode);
        awakeModes.push_back(int(mode));
        if (onAwake)
            onAwake();
    }
    float m_Speed = 0.0f;
    float m_Other = 0.0f;
    bool m_Flag = false;
    UInt8 m_Box = 0;
    UInt8 m_Plain = 0;
    SInt32 m_Count = 0;
    Vector3f m_Offset = Vector3f(0, 0, 0);
    std::vector<int> awakeModes;
    std::function<void()> onAwake;
};

// Records every "OnTransformChanged" its game object receives.
class TransformListener : public Component
{
    REGISTER_DERIVED_CLASS(TransformListener, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TransformListener(MemLabelId label) : Component(label) {}
    UInt32 GetSupportedMessages() override;
    std::vector<int> masks;
};

// A skinned mesh renderer (found as class 137) whose blend-shape and material counts the test
// sets; the fake targets record what is written to it.
class FakeSkinnedMeshRenderer : public SkinnedMeshRenderer
{
    REGISTER_DERIVED_CLASS(FakeSkinnedMeshRenderer, SkinnedMeshRenderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit FakeSkinnedMeshRenderer(MemLabelId label) : SkinnedMeshRenderer(label) {}
    int blendShapeCount = 0;
    int materialCount = 0;
};

// The renderer targets of the fake renderers: every write recorded as text, e.g.
// "shape 2 0.5", "float m1 <id> 0.5", "color m0 <id> c1 0.5", "st m1 <id> c3 0.5".
class FakeRendererTargets : public AnimationRendererTargets
{
public:
    FakeRendererTargets();
    ~FakeRendererTargets() override;
    int GetBlendShapeWeightCount(Object& renderer) override;
    void SetBlendShapeWeight(Object& renderer, int index, float weight) override;
    int GetMaterialCount(Object& renderer) override;
    void SetMaterialFloat(Object& renderer, int materialIndex, int propertyID, float value) override;
    void SetMaterialColorComponent(Object& renderer, int materialIndex, int propertyID, int component, float value) override;
    void SetMaterialTextureScaleOffsetComponent(Object& renderer, int materialIndex, int propertyID, int component, float value) override;
    std::vector<std::string> writes;

private:
    AnimationRendererTargets* m_Previous = nullptr;
};

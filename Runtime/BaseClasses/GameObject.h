#pragma once

#include <utility>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/TaggedObjectPtr.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/dynamic_array.h"

class EngineMessage;
struct MessageData;
class Transform;

// Bits of the supported-message mask: what the components of a game object want to be told,
// so senders skip a game object with one bit test before building any message.
enum SupportedMessages
{
    kHasCollisionStay = 1,
    kHasCollisionEnterExit = 2,
    kTransformChangedNotification = 8,
    kHasOnWillRenderObject = 16,
    kHasAnimatorMove = 64,
    kHasAnimatorIK = 128,
    kHasCollision2D = 256
};

// Why a component stops being active with its game object; passed unchanged from
// GameObject::Deactivate to every Component::Deactivate.
enum DeactivateOperation
{
    kNormalDeactivate = 0,
    kWillDestroySingleComponentDeactivate = 2,
    kWillDestroyGameObjectDeactivate = 3
};

namespace Vireo
{
class GameObject;
class Component;

typedef IntrusiveListNode<GameObject> GameObjectListNode;
typedef IntrusiveList<GameObject> GameObjectList;

// The two lists of active game objects, created by the GameObject class's initialize
// callback: those with a tag other than 0, and the untagged ones.
GameObjectList& GetActiveTaggedGameObjects();
GameObjectList& GetActiveUntaggedGameObjects();

// What a sender remembers of a game object's receivers of one message, valid while the
// message receiver stamp (MessageHandler.h) is the one stored: the registered game object
// owner had at most one component that the message reaches, at index in its list, and
// handler is what the dispatch calls for it. What a delivery reads comes first.
struct MessageReceiverCache
{
    Component* receiver = nullptr;
    void (*handler)(Object* receiver, int messageID, MessageData& data) = nullptr;
    uint32_t stamp = 0;
    int messageID = -1;
    GameObject* owner = nullptr;
    int index = 0;
    int ownerID = 0;
};

// The entity of a scene: name, layer, tag, active flag and an ordered list of components, of
// which exactly one is its Transform.
class GameObject : public EditorExtension
{
    REGISTER_DERIVED_CLASS(GameObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::pair<SInt32, TaggedObjectPtr<Component> > ComponentPair;
    typedef dynamic_array<ComponentPair> Container;

    explicit GameObject(MemLabelId label);
    // Does not destroy the components: destruction of a hierarchy does that (GameObjectUtility).
    ~GameObject() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    // An empty name is ignored.
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;

    // Class callbacks: the active lists (and, at clean-up, the message table).
    static void InitializeClass();
    static void CleanupClass();

    // Component list.
    int GetComponentCount() const { return int(m_Component.size()); }
    Component& GetComponentAtIndex(int index) const;
    Component* GetComponentPtrAtIndex(int index) const;
    int GetComponentClassIDAtIndex(int index) const { return m_Component[index].first; }
    const Container& GetComponentContainer() const { return m_Component; }

    Component* FindComponentByExactClassID(int classID) const;
    Component* FindComponentDerivedFrom(int classID) const;
    int CountDerivedComponents(int classID) const;
    int GetComponentIndex(const Component* component) const;
    template<class T> T* QueryComponent() const { return static_cast<T*>(FindComponentDerivedFrom(T::GetClassIDStatic())); }
    template<class T> T* QueryComponentExact() const { return static_cast<T*>(FindComponentByExactClassID(T::GetClassIDStatic())); }

    void AttachComponent(Component& component);
    void AttachComponentQuiet(Component& component);
    void RemoveComponentAtIndex(int index);

    // Activation.
    // Active in the hierarchy: active itself and every parent active. Kept until the state
    // changes, so the per-frame checks of the components read one byte.
    bool IsActive() const { return m_ActiveCached != kActiveUnknown ? m_ActiveCached != 0 : ComputeActive(); }
    bool IsSelfActive() const { return m_IsActive; }
    void Activate();
    void Deactivate(DeactivateOperation operation = kNormalDeactivate);
    void SetActiveRecursively(bool state);
    void SetSelfActiveRecursive(bool state);
    void ActivateHierarchy(DeactivateOperation operation);
    void UpdateActiveState();
    void RelinkActiveList();
    bool IsActivating() const { return m_IsActivating; }
    bool IsDestroying() const { return m_IsDestroying; }

    UInt32 GetLayer() const { return m_Layer; }
    UInt32 GetLayerMask() const { return UInt32(1) << m_Layer; }
    void SetLayer(int layer);
    UInt16 GetTag() const { return m_Tag; }
    void SetTag(UInt32 tag);

    void BeginDestroy();

    UInt32 GetSupportedMessages() const { return m_SupportedMessages; }
    void UpdateSupportedMessages();
    void SendEngineMessage(const EngineMessage& message, MessageData& data);
    // The same delivery for a sender that sends one message to this game object again and
    // again: while nothing that decides the receivers has changed, the one receiver it found
    // last time (or none) gets the message without a walk of the component list.
    void SendEngineMessage(const EngineMessage& message, MessageData& data, MessageReceiverCache& cache);
    // The remembered delivery alone, without reading the game object: false (and nothing
    // sent) when the cache does not hold for the message. Neither the game object nor its
    // component list is read: its components and their classes' handlers are the ones the
    // cache was filled from. The handler may destroy the sender, and the cache with it, so
    // what the rest of the delivery needs is copied first. Inline: every plain move of a
    // transform goes through it.
    static bool SendRememberedEngineMessage(const EngineMessage& message, MessageData& data, MessageReceiverCache& cache);
    bool CanHandleMessage(const EngineMessage& message) const;

    bool IsStatic() const { return false; }
    bool IsStaticBatchable() const { return false; }
    void SetStatic(bool) {}

private:
    // A list or the table changed while the remembered receiver handled the message: the
    // components after it are looked at as the full delivery would, unless the game object
    // is gone.
    static void DeliverAfterRememberedReceiver(const EngineMessage& message, MessageData& data, const MessageReceiverCache& sent);
    class AwakeQueue;
    void ActivateHierarchyInternal(DeactivateOperation operation, AwakeQueue& queue);
    Transform* GetTransformPtr() const;
    // Delivery from the component at first on; fills the cache when given one.
    void SendEngineMessageFrom(const EngineMessage& message, MessageData& data, size_t first, MessageReceiverCache* cache);
    bool ComputeActive() const;
    void SetNameInternal(const char* name);

    Container m_Component;
    UInt32 m_Layer;
    UInt16 m_Tag;
    bool m_IsActive;
    // 0 inactive, 1 active, kActiveUnknown not yet computed.
    static constexpr UInt8 kActiveUnknown = 0xFF;
    mutable UInt8 m_ActiveCached;
    bool m_IsDestroying;
    bool m_IsActivating;
    UInt32 m_SupportedMessages;
    ConstantString m_Name;
    GameObjectListNode m_ActiveGONode;
};

// An object that belongs to exactly one game object and gives it behaviour or data.
class Component : public EditorExtension
{
    REGISTER_DERIVED_CLASS(Component, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Component(MemLabelId label);
    ~Component() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    // The game object's name, or the class name while detached.
    const char* GetName() const override;
    // Renames the game object; nothing while detached.
    void SetName(const char* name) override;

    virtual UInt32 GetSupportedMessages() { return 0; }
    virtual void SupportedMessagesChanged(UInt32 /*mask*/) {}
    // Right before the component is destroyed, alone or with its game object.
    virtual void OnOwnerDestroying() {}
    // The component stops being active with its game object.
    virtual void Deactivate(DeactivateOperation /*operation*/) {}

    GameObject* GetGameObjectPtr() const { return m_GameObject.Resolve(); }
    GameObject& GetGameObject() const { return *m_GameObject.Resolve(); }
    template<class T> T* QueryComponent() const
    {
        GameObject* go = GetGameObjectPtr();
        return go != nullptr ? go->QueryComponent<T>() : nullptr;
    }

    void SendEngineMessage(const EngineMessage& message, MessageData& data);

private:
    friend class GameObject;
    TaggedObjectPtr<GameObject> m_GameObject;
};

// Defined here, where Component is complete (the handler takes it as an Object).
inline bool GameObject::SendRememberedEngineMessage(const EngineMessage& message, MessageData& data, MessageReceiverCache& cache)
{
    const uint32_t stamp = GetMessageReceiverStamp();
    if (cache.stamp != stamp || cache.messageID != message.messageID)
        return false;
    if (cache.receiver == nullptr || cache.handler == nullptr)
        return true;
    const MessageReceiverCache sent = cache;
    sent.handler(sent.receiver, message.messageID, data);
    if (__builtin_expect(GetMessageReceiverStamp() != stamp, 0))
        DeliverAfterRememberedReceiver(message, data, sent);
    return true;
}

// Meta flags of the ownership links between a game object and its components: hidden,
// strong reference, and not copied with an object's state.
constexpr int kOwnershipLinkMetaFlags = 0x10041;

// Inline: every component's transfer starts here, and a call per object costs as much as
// the one field.
template<class TransferFunction>
inline void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (!(transfer.GetFlags() & kStateCopyThroughMemory))
        transfer.Transfer(m_GameObject, "m_GameObject", kOwnershipLinkMetaFlags);
}
}

using Vireo::Component;
using Vireo::GameObject;
using Vireo::GameObjectList;
using Vireo::GetActiveTaggedGameObjects;
using Vireo::GetActiveUntaggedGameObjects;
using Vireo::MessageReceiverCache;

// A component with an enabled flag; the behaviour managers run its per-frame operations.
class Behaviour : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Behaviour, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Behaviour(MemLabelId label) : Component(label), m_Enabled(1) {}

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled) { m_Enabled = enabled ? 1 : 0; }
    bool GetEnabled() const { return m_Enabled != 0; }

private:
    UInt8 m_Enabled;
};

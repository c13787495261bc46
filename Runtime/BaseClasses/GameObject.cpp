/*
 * Implements game objects as ordered lists of components, together with the component and
 * behaviour bases. A game object's effective active state combines its own flag with its parent's
 * state and is cached. A change runs one pass over the transform hierarchy that deactivates
 * components at once but queues those to awaken until the pass is over. Engine messages walk the
 * component list through the message table, and a walk with at most one receiver can be
 * remembered. Code that changes the component list must therefore invalidate remembered receivers
 * and refresh the supported-message mask.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include <algorithm>
#include <vector>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Vireo
{
namespace
{
    // Both lists exist only between InitializeClass and CleanupClass. An active game object is
    // linked into one of them, chosen by whether its tag is zero.
    GameObjectList* gActiveTagged = nullptr;
    GameObjectList* gActiveUntagged = nullptr;
}

// Derived classes transfer these parts first, from their own translation units.
#define INSTANTIATE_OBJECT_TRANSFERS(ClassName)                                \
    template void ClassName::Transfer(BinaryWriteTransfer&);                    \
    template void ClassName::Transfer(BinaryReadTransfer&);                     \
    template void ClassName::Transfer(PPtrRemapTransfer&);                      \
    template void ClassName::Transfer(TypeTreeTransfer&);

// ---------------------------------------------------------------------------------------------
// Active lists

GameObjectList& GetActiveTaggedGameObjects()
{
    return *gActiveTagged;
}

GameObjectList& GetActiveUntaggedGameObjects()
{
    return *gActiveUntagged;
}

// ---------------------------------------------------------------------------------------------
// The queue of components activated by one pass, awakened after the pass by object kind:
// game managers, other objects that are no components, rigid bodies, other components and
// game objects, terrain data, script components.

class GameObject::AwakeQueue
{
public:
    // The instance ID is stored beside the pointer so that AwakeAll can tell whether the object
    // still exists without touching its memory.
    void Add(Object& object)
    {
        m_Buckets[BucketOf(object)].push_back(Entry{object.GetInstanceID(), &object});
    }

    void AwakeAll(AwakeFromLoadMode mode)
    {
        for (std::vector<Entry>& bucket : m_Buckets)
        {
            for (size_t i = 0; i < bucket.size(); ++i)
            {
                // An earlier awake may have destroyed a queued object.
                const Entry entry = bucket[i];
                if (Object::FindLoadedObject(entry.instanceID) == entry.object)
                    entry.object->AwakeAfterLoad(mode);
            }
        }
    }

private:
    struct Entry
    {
        int instanceID;
        Object* object;
    };

    // The order of the tests matters because a class can match several of them. A rigid body is
    // also a component, so testing Component first would put it in bucket 3 instead of 2, and it
    // would no longer awaken ahead of the other components. Script components need their earlier
    // test for the same reason.
    static int BucketOf(const Object& object)
    {
        const int classID = object.GetClassID();
        if (IsDerivedFromClassID(classID, ClassID_GameManager))
            return 0;
        if (IsDerivedFromClassID(classID, ClassID_Rigidbody))
            return 2;
        if (IsDerivedFromClassID(classID, ClassID_TerrainData))
            return 4;
        if (IsDerivedFromClassID(classID, ClassID_MonoBehaviour))
            return 5;
        if (IsDerivedFromClassID(classID, ClassID_Component) || IsDerivedFromClassID(classID, ClassID_GameObject))
            return 3;
        return 1;
    }

    std::vector<Entry> m_Buckets[6];
};

// ---------------------------------------------------------------------------------------------
// GameObject

IMPLEMENT_CLASS(GameObject)
IMPLEMENT_OBJECT_SERIALIZE(GameObject)

GameObject::GameObject(MemLabelId label)
    : EditorExtension(label),
      m_Component(kMemBaseObject),
      m_Layer(0),
      m_Tag(0),
      m_IsActive(false),
      m_ActiveCached(kActiveUnknown),
      m_IsDestroying(false),
      m_IsActivating(false),
      m_SupportedMessages(0),
      m_ActiveGONode(this)
{
}

GameObject::~GameObject()
{
    // The node lives inside this object, so it must leave the active list before the memory goes
    // away.
    m_ActiveGONode.RemoveFromList();
}

// Each list is created only if it is missing, so a repeated call keeps the lists and the game
// objects linked in them.
void GameObject::InitializeClass()
{
    if (gActiveTagged == nullptr)
        gActiveTagged = new GameObjectList();
    if (gActiveUntagged == nullptr)
        gActiveUntagged = new GameObjectList();
}

void GameObject::CleanupClass()
{
    delete gActiveTagged;
    gActiveTagged = nullptr;
    delete gActiveUntagged;
    gActiveUntagged = nullptr;
    MessageTable::Cleanup();
}

template<class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // A copy through memory skips the component list, so the target keeps the components it
    // already has.
    if (!(transfer.GetFlags() & kStateCopyThroughMemory))
    {
        // Reading or remapping can replace the component pointers, which would leave a remembered
        // receiver pointing at a component that is no longer in the list.
        if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
            InvalidateMessageReceivers();
        transfer.Transfer(m_Component, "m_Component", kOwnershipLinkMetaFlags);
    }
    TRANSFER(m_Layer);

    std::string name(m_Name.c_str());
    transfer.Transfer(name, "m_Name");
    if (transfer.IsReading())
        m_Name.create(name.c_str(), GetMemoryLabel());

    TRANSFER(m_Tag);
    TRANSFER(m_IsActive);
    // The cached state was computed from the old flag, so it is dropped here and worked out again
    // on demand.
    if (transfer.IsReading())
        m_ActiveCached = kActiveUnknown;
}

// The index must lie inside the list and the entry must resolve to a component, as the result is
// dereferenced unchecked. GetComponentPtrAtIndex returns null for an entry that does not resolve.
Component& GameObject::GetComponentAtIndex(int index) const
{
    return *m_Component[index].second.Resolve();
}

Component* GameObject::GetComponentPtrAtIndex(int index) const
{
    return m_Component[index].second.Resolve();
}

// Matches on the class ID stored in the pair, so only the first matching entry is resolved. The
// result can be null even though an entry matched, if that entry does not resolve.
Component* GameObject::FindComponentByExactClassID(int classID) const
{
    for (const ComponentPair& entry : m_Component)
    {
        if (entry.first == classID)
            return entry.second.Resolve();
    }
    return nullptr;
}

Component* GameObject::FindComponentDerivedFrom(int classID) const
{
    for (const ComponentPair& entry : m_Component)
    {
        if (IsDerivedFromClassID(entry.first, classID))
            return entry.second.Resolve();
    }
    return nullptr;
}

// Counts by stored class ID without resolving, so entries whose component cannot be loaded are
// included.
int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    for (const ComponentPair& entry : m_Component)
    {
        if (IsDerivedFromClassID(entry.first, classID))
            ++count;
    }
    return count;
}

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].second.Resolve() == component)
            return int(i);
    }
    return -1;
}

Transform* GameObject::GetTransformPtr() const
{
    return static_cast<Transform*>(FindComponentByExactClassID(ClassID_Transform));
}

// Adds the entry and the back pointer only. Hide flags, awakening, the add message and the
// supported-message mask are left to the caller; AttachComponent does all of these.
void GameObject::AttachComponentQuiet(Component& component)
{
    InvalidateMessageReceivers();
    m_Component.push_back(ComponentPair(component.GetClassID(), TaggedObjectPtr<Component>(&component)));
    component.m_GameObject = this;
}

void GameObject::AttachComponent(Component& component)
{
    InvalidateMessageReceivers();
    m_Component.push_back(ComponentPair(component.GetClassID(), TaggedObjectPtr<Component>(&component)));
    component.SetHideFlags(GetHideFlags());
    // The owner must be set before the awake call, which may already ask the component for its
    // game object.
    component.m_GameObject = this;
    component.AwakeAfterLoad(IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);

    MessageData data;
    data.SetObject(&component, ClassID_Component);
    SendEngineMessage(kOnDidAddComponent, data);

    // The mask is refreshed last, so it reflects what the component supports after it has awakened
    // and handled the add message.
    UpdateSupportedMessages();
}

// Detaches the component without destroying it. It is resolved before the erase because the entry
// is needed to reach it and clear its back pointer.
void GameObject::RemoveComponentAtIndex(int index)
{
    Component* component = m_Component[index].second.Resolve();
    InvalidateMessageReceivers();
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->m_GameObject = nullptr;
    UpdateSupportedMessages();
}

// Active means the own flag is set, the object is neither persistent nor a prefab asset, and the
// parent, if there is one, is active too. For example, a child with its flag set under an inactive
// parent caches 0 and returns false. A missing transform or parent leaves the object's own
// conditions to decide.
bool GameObject::ComputeActive() const
{
    bool active = m_IsActive && !IsPersistent() && !IsPrefabAsset();
    if (active)
    {
        Transform* transform = GetTransformPtr();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        if (parentObject != nullptr)
            active = parentObject->IsActive();
    }
    m_ActiveCached = active ? 1 : 0;
    return active;
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    // Under an inactive parent this records the wish only: the pass finds the state still false,
    // so no component awakens until the parent becomes active.
    m_IsActive = true;
    ActivateHierarchy(kNormalDeactivate);
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    if (IsActive())
    {
        m_IsActive = false;
        ActivateHierarchy(operation);
    }
    else if (m_IsActive)
    {
        // The object was already inactive because of something other than its own flag. No
        // component needs to be told, but the cleared flag keeps the object inactive when its
        // parent is activated later.
        m_IsActive = false;
    }
}

// Writes the own flags of the whole subtree and nothing else. Cached states, components and active
// lists stay as they were until ActivateHierarchy runs.
void GameObject::SetSelfActiveRecursive(bool state)
{
    if (Transform* transform = GetTransformPtr())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->begin()[i].Resolve();
            GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
            if (childObject != nullptr)
                childObject->SetSelfActiveRecursive(state);
        }
    }
    m_IsActive = state;
}

void GameObject::SetActiveRecursively(bool state)
{
    if (IsPrefabAsset())
    {
        ErrorString(FormatString("Prefab GameObject's can not be made active! (%s)", GetName()));
        return;
    }
    // All flags are set before the single pass, so each object is compared once against its final
    // state and is not switched several times along the way.
    SetSelfActiveRecursive(state);
    ActivateHierarchy(kNormalDeactivate);
}

void GameObject::ActivateHierarchy(DeactivateOperation operation)
{
    AwakeQueue queue;
    ActivateHierarchyInternal(operation, queue);
    // Awakening starts after the pass has returned, when the whole subtree has its new state and
    // the m_IsActivating marks are cleared. An awake handler can therefore look at related objects
    // or switch game objects itself, which starts a pass with its own queue.
    queue.AwakeAll(kActivateAwakeFromLoad);
}

void GameObject::ActivateHierarchyInternal(DeactivateOperation operation, AwakeQueue& queue)
{
    // Component deactivation runs inside the pass and may call back into activation. This mark
    // stops a nested pass over the same game object, which would otherwise walk its components a
    // second time.
    if (m_IsActivating)
    {
        ErrorStringWithInstanceID("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }
    m_IsActivating = true;

    bool changed;
    bool active;
    if (m_ActiveCached == kActiveUnknown)
    {
        active = IsActive();
        // With no cached state there is nothing to compare with, so the object counts as changed
        // and its components are told even if it turns out inactive.
        changed = true;
    }
    else
    {
        const bool old = m_ActiveCached != 0;
        // Clearing the cache forces a fresh computation; otherwise IsActive would hand back the
        // old value. If the cache held 1 and the parent has just gone inactive, the result is
        // false and the object counts as changed.
        m_ActiveCached = kActiveUnknown;
        active = IsActive();
        changed = old != active;
    }

    // Descendants first: each computes its state against the one just computed here.
    if (Transform* transform = GetTransformPtr())
    {
        // Children are visited even if this object did not change, because their own flags may
        // have. As they run first, their components are queued ahead of this object's within each
        // bucket, and are deactivated before them.
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->begin()[i].Resolve();
            GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
            if (childObject != nullptr)
                childObject->ActivateHierarchyInternal(operation, queue);
        }
    }

    if (changed)
    {
        // The size is read on each step because deactivating a component may alter the list.
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].second.Resolve();
            if (component == nullptr)
                continue;
            if (active)
            {
                component->m_GameObject = this;
                queue.Add(*component);
            }
            else
            {
                component->Deactivate(operation);
            }
        }
        if (active)
            RelinkActiveList();
        else
            m_ActiveGONode.RemoveFromList();
    }

    m_IsActivating = false;
}

// Brings a known state up to date after something it depends on has changed. An unknown state is
// left alone: a pass would count it as a change and notify components, while the next query
// computes it anyway.
void GameObject::UpdateActiveState()
{
    if (m_ActiveCached != kActiveUnknown)
        ActivateHierarchy(kNormalDeactivate);
}

void GameObject::RelinkActiveList()
{
    // A node belongs to one list at a time, so it is unlinked first. An inactive object then stays
    // out of both lists, while an active one goes to the end of its list even if the list is the
    // same as before.
    m_ActiveGONode.RemoveFromList();
    if (!IsActive())
        return;
    GameObjectList* list = m_Tag != 0 ? gActiveTagged : gActiveUntagged;
    // The lists are null before class initialisation and after clean-up; the object then simply
    // stays unlinked.
    if (list != nullptr)
        list->push_back(m_ActiveGONode);
}

void GameObject::SetLayer(int layer)
{
    if (layer < 0 || layer >= 32)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    // The layer is stored before the message goes out, so handlers that read it see the new value.
    // A value outside 0 to 31 returns above, with the old layer kept and no message sent.
    m_Layer = UInt32(layer);
    MessageData data;
    SendEngineMessage(kOnLayersChanged, data);
}

void GameObject::SetTag(UInt32 tag)
{
    m_Tag = UInt16(tag);
    // A change between zero and a non-zero tag moves an active object to the other list, so the
    // link is renewed before handlers hear of it through the same message that layer changes use.
    RelinkActiveList();
    MessageData data;
    SendEngineMessage(kOnLayersChanged, data);
}

void GameObject::SetName(const char* name)
{
    // A null or empty name is ignored and the current one stays.
    if (name == nullptr || name[0] == '\0')
        return;
    m_Name.create(name, GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].second.Resolve())
            component->SetHideFlags(flags);
    }
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = UInt32(GetDefaultLayer());
    m_Tag = 0;
}

void GameObject::BeginDestroy()
{
    // Set before the components are told, so that a mask update they trigger yields 0 and returns
    // without calling back into components that are being torn down.
    m_IsDestroying = true;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].second.Resolve())
            component->OnOwnerDestroying();
    }
}

// The mask is the union of what the components report: 0x1 and 0x4 give 0x5, and removing the
// second leaves 0x1. Components are notified only if the union differs from the stored mask.
void GameObject::UpdateSupportedMessages()
{
    if (m_IsDestroying)
    {
        m_SupportedMessages = 0;
        return;
    }
    UInt32 mask = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].second.Resolve())
            mask |= component->GetSupportedMessages();
    }
    if (mask == m_SupportedMessages)
        return;
    // Stored before the notifications, so a nested update that computes the same mask ends at the
    // comparison above and does not notify again.
    m_SupportedMessages = mask;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].second.Resolve())
            component->SupportedMessagesChanged(mask);
    }
}

void GameObject::SendEngineMessage(const EngineMessage& message, MessageData& data)
{
    SendEngineMessageFrom(message, data, 0, nullptr);
}

void GameObject::SendEngineMessage(const EngineMessage& message, MessageData& data, MessageReceiverCache& cache)
{
    // The full walk runs only if the remembered receiver could not be used, and it then refills
    // the cache where its conditions allow.
    if (!SendRememberedEngineMessage(message, data, cache))
        SendEngineMessageFrom(message, data, 0, &cache);
}

__attribute__((noinline)) void GameObject::DeliverAfterRememberedReceiver(const EngineMessage& message, MessageData& data,
                                                                           const MessageReceiverCache& sent)
{
    // Continues an interrupted delivery behind the remembered receiver: with index 2, the walk
    // starts at entry 3. The owner is looked up first because the handler may have destroyed it.
    // No cache is passed, since a partial walk does not show who all the receivers are.
    if (Object::FindLoadedObject(sent.ownerID) == sent.owner)
        sent.owner->SendEngineMessageFrom(message, data, size_t(sent.index) + 1, nullptr);
}

void GameObject::SendEngineMessageFrom(const EngineMessage& message, MessageData& data, size_t first, MessageReceiverCache* cache)
{
    MessageTable* table = GetMessageTablePtr();
    if (table == nullptr)
        return;
    // The size is re-read on every step: components added during delivery receive it too.
    // A handler may destroy this game object at once; delivery stops there, before the freed
    // component list is read again.
    // Only a removal from the instance-ID map can take a registered object out of it: while
    // the map's removal count stands still, the look-up is skipped.
    // The message's number is read once: it changes only when the table is built.
    const int messageID = message.messageID;
    if (messageID < 0 || messageID >= table->GetMessageCount())
        return;
    // Kept in a local because the look-up after a delivery must not read members of an object that
    // may be gone.
    const int instanceID = GetInstanceID();
    const bool registered = IsRegisteredInIDMap();
    uint32_t removals = GetInstanceIDMapRemovalCount();
    const uint32_t stamp = GetMessageReceiverStamp();
    Component* receiver = nullptr;
    size_t receiverIndex = 0;
    int receiverCount = 0;
    for (size_t i = first; i < m_Component.size(); ++i)
    {
        const int classID = m_Component[i].first;
        // The stored class ID is enough for this test, so components without a callback for the
        // message are skipped without being resolved.
        if (!table->HasMessageCallback(classID, messageID))
            continue;
        Component* component = m_Component[i].second.Resolve();
        if (component == nullptr)
            continue;
        receiver = component;
        receiverIndex = i;
        ++receiverCount;
        MessageTable::Dispatch(table->GetClassTables(classID), component, messageID, data);
        const uint32_t removalsNow = GetInstanceIDMapRemovalCount();
        if (registered && removalsNow == removals)
            continue;
        if (Object::FindLoadedObject(instanceID) != this)
            return;
        // Something else was removed and this object is still loaded. Taking the new count as the
        // baseline lets later steps skip the look-up again until another removal.
        removals = removalsNow;
    }
    // Remembered only for a whole walk during which nothing that decides the receivers
    // changed (resolving above leaves every entry a plain pointer).
    if (cache != nullptr && registered && receiverCount <= 1 && GetMessageReceiverStamp() == stamp)
    {
        cache->receiver = receiver;
        cache->handler = nullptr;
        if (receiver != nullptr)
        {
            const ClassMessageTables& tables = table->GetClassTables(m_Component[receiverIndex].first);
            // A class's handler table may be shorter than the message number, hence the bounds
            // test. A missing or null entry falls back to the generic handler of the class.
            cache->handler = messageID < int(tables.handlers.size()) && tables.handlers[messageID] != nullptr ? tables.handlers[messageID]
                                                                                                              : tables.genericHandler;
        }
        cache->stamp = stamp;
        cache->messageID = messageID;
        cache->owner = this;
        cache->index = int(receiverIndex);
        cache->ownerID = instanceID;
    }
}

bool GameObject::CanHandleMessage(const EngineMessage& message) const
{
    MessageTable* table = GetMessageTablePtr();
    if (table == nullptr)
        return false;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = m_Component[i].second.Resolve();
        if (component != nullptr && table->CanHandle(component, m_Component[i].first, message.messageID))
            return true;
    }
    return false;
}

void GameObject::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The mask and the active-list link are not part of the transferred data, so both are rebuilt
    // from the loaded components, tag and active state.
    UpdateSupportedMessages();
    RelinkActiveList();
}

// Repairs the component list in stages: entries whose instance ID is unavailable are dropped, the
// rest are resolved, and then each one's back pointer is compared with this object. After an erase
// the index stays put, because the next entry has moved into that position.
void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    const int selfID = GetInstanceID();
    // Components may be dropped from the list below.
    InvalidateMessageReceivers();

    for (size_t i = 0; i < m_Component.size();)
    {
        const int instanceID = m_Component[i].second.GetInstanceID();
        if (!Object::IsInstanceIDAvailable(instanceID))
        {
            ErrorStringWithInstanceID(FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                                                   Object::ClassIDToString(m_Component[i].first).c_str()),
                                      selfID);
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        ++i;
    }

    // All entries are resolved before any back pointer is judged, so the ownership checks below
    // run with every loadable sibling in place.
    for (size_t i = 0; i < m_Component.size(); ++i)
        m_Component[i].second.Resolve();

    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].second.Resolve();
        if (component == nullptr)
        {
            ErrorStringWithInstanceID(std::string("Failed to load component (") + Object::ClassIDToString(m_Component[i].first) + ")! Removing it!", selfID);
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == this)
        {
            ++i;
            continue;
        }
        if (owner == nullptr)
        {
            // A component without an owner is adopted, since this list is the only claim on it
            // seen here. One that names another game object is removed from this list below, and
            // its own back pointer is left as it is.
            component->m_GameObject = this;
            ErrorStringWithInstanceID(std::string("Component (") + component->GetClassName() + ") has a broken GameObject reference. Fixing!", selfID);
            ++i;
            continue;
        }
        ErrorStringWithInstanceID(std::string("Failed to load component (") + component->GetClassName() + ")! Removing it!", selfID);
        component->SetHideFlags(kHideAndDontSave);
        m_Component.erase(m_Component.begin() + i);
    }

    // The parent and child walks in this class go through the transform, so an object without one
    // would be cut off from its hierarchy.
    if (FindComponentByExactClassID(ClassID_Transform) == nullptr)
    {
        ErrorStringWithInstanceID("Transform component could not be found on game object. Adding one!", selfID);
        ProduceAndAttachComponent(*this, ClassID_Transform);
    }

    UpdateSupportedMessages();
}

// ---------------------------------------------------------------------------------------------
// Component

IMPLEMENT_CLASS(Component)
IMPLEMENT_OBJECT_SERIALIZE(Component)

Component::Component(MemLabelId label)
    : EditorExtension(label)
{
}

Component::~Component()
{
}

// Component::Transfer is inline in the header, so derived transfers take it without a call.
INSTANTIATE_OBJECT_TRANSFERS(Component)

void Component::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Turns the loaded reference to the owner into a direct pointer where the owner can be found.
    m_GameObject.Resolve();
}

// The counterpart of the game object's check: a component that names an owner which does not list
// it is attached there, with the full awake and message sequence of AttachComponent. A component
// without an owner is left alone.
void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || go->GetComponentIndex(this) != -1)
        return;
    ErrorStringWithInstanceID(FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName()),
                              go->GetInstanceID());
    go->AttachComponent(*this);
}

const char* Component::GetName() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->GetName() : GetClassName();
}

// A component has no name of its own, so this renames the owner and thereby changes what GetName
// returns for all its siblings. Without an owner the call does nothing.
void Component::SetName(const char* name)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SetName(name);
}

// Delivery covers all components of the owner that handle the message, including this one. Without
// an owner the message is dropped.
void Component::SendEngineMessage(const EngineMessage& message, MessageData& data)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SendEngineMessage(message, data);
}
}

// ---------------------------------------------------------------------------------------------
// Behaviour

IMPLEMENT_CLASS(Behaviour)
IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Enabled);
    // Realigns the stream after the flag, so the fields of a derived class start at an aligned
    // position. Reading and writing share this function and so stay in step.
    transfer.Align();
}
INSTANTIATE_OBJECT_TRANSFERS(Behaviour)

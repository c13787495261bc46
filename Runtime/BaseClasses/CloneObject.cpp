/*
 * Clones objects in separate passes that share one table of source and clone IDs. First the empty
 * clones are created and recorded, walking down the hierarchy for a game object. Then each
 * recorded clone receives its source's state and has its references remapped through the finished
 * table. The entry points name the clone, place it if asked, and wake what the table lists. Waking
 * comes last because it can run script code, which should meet complete, connected objects.
 */
#include "Runtime/BaseClasses/CloneObject.h"

#include <algorithm>
#include <string>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/LoadAwakeQueue.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"

namespace
{
    // Inserts at the sorted position, because FindClone's binary search relies on that order. With
    // (10, -2) and (30, -6) in the table, (20, -4) goes between them.
    void Record(CloneRemapTable& remap, int sourceID, int cloneID)
    {
        const std::pair<int, int> pair(sourceID, cloneID);
        remap.insert(std::lower_bound(remap.begin(), remap.end(), pair), pair);
    }

    // Returns 0 when the source has no clone, so callers treat 0 as absent and never as a usable
    // ID.
    int FindClone(const CloneRemapTable& remap, int sourceID)
    {
        // INT32_MIN is the lowest possible second value, so the search lands on the pair with this
        // source ID whatever its clone ID is, negative ones included.
        CloneRemapTable::const_iterator found = std::lower_bound(remap.begin(), remap.end(), std::make_pair(sourceID, INT32_MIN));
        return found != remap.end() && found->first == sourceID ? found->second : 0;
    }

    // IDs outside the table stay as they are.
    class RemapFunctorTempRemapTable : public GenerateIDFunctor
    {
    public:
        explicit RemapFunctorTempRemapTable(const CloneRemapTable& remap) : m_Remap(remap) {}
        SInt32 GenerateInstanceID(SInt32 oldInstanceID, int) override
        {
            const int clone = FindClone(m_Remap, oldInstanceID);
            return clone != 0 ? clone : oldInstanceID;
        }

    private:
        // Held by reference, so the table must outlive the functor.
        const CloneRemapTable& m_Remap;
    };

    Object* ProduceEmpty(const Object& source)
    {
        return Object::CreateObjectOfClass(source.GetClassID(), 0, source.GetMemoryLabel(), kCreateObjectDefault);
    }

    // The game object, its components in order (a script component gets its script, which
    // makes its managed instance) and, below the transform, each child's game object.
    GameObject* ProduceClonedGameObject(GameObject& source, Transform* sourceTransform, CloneRemapTable& remap)
    {
        Object* produced = ProduceEmpty(source);
        if (produced == nullptr)
            return nullptr;
        GameObject& clone = *static_cast<GameObject*>(produced);
        Record(remap, source.GetInstanceID(), clone.GetInstanceID());

        Transform* cloneTransform = nullptr;
        for (int i = 0; i < source.GetComponentCount(); ++i)
        {
            Component* component = source.GetComponentPtrAtIndex(i);
            if (component == nullptr)
                continue;
            Object* object = ProduceEmpty(*component);
            // A component that cannot be created is left out of both the clone and the table, so
            // references to it keep pointing at the source's component.
            if (object == nullptr)
                continue;
            Component& copy = *static_cast<Component*>(object);
            clone.AttachComponentQuiet(copy);
            Record(remap, component->GetInstanceID(), copy.GetInstanceID());
            // The script is set here, ahead of CopyClone, so the managed instance already exists
            // when the serialized state is read into the component.
            if (copy.GetClassID() == ClassID_MonoBehaviour)
            {
                ScriptingBackend& scripting = GetScriptingBackend();
                if (scripting.HasScriptComponents())
                    scripting.SetScript(copy, scripting.GetScript(*component));
            }
            if (component == sourceTransform)
                cloneTransform = static_cast<Transform*>(&copy);
        }

        // Children are reached only through the transform: if the source has none, or its copy
        // could not be created, the clone gets no children.
        if (sourceTransform != nullptr && cloneTransform != nullptr)
        {
            for (int i = 0; i < sourceTransform->GetChildrenCount(); ++i)
            {
                Transform& child = sourceTransform->GetChild(i);
                GameObject* childGO = child.GetGameObjectPtr();
                if (childGO == nullptr)
                    continue;
                // The recursion records the child's whole subtree in the same table, so references
                // between different branches can be remapped too.
                GameObject* childClone = ProduceClonedGameObject(*childGO, &child, remap);
                Transform* childCloneTransform = childClone != nullptr ? childClone->QueryComponentExact<Transform>() : nullptr;
                // The local pose is copied afterwards: nothing to keep now.
                if (childCloneTransform != nullptr)
                    childCloneTransform->SetParent(cloneTransform, 0);
            }
        }
        return &clone;
    }

    // Reading the state overwrites the clone's references with the source's own, so the remap has
    // to come after the read. A reference to source 20 becomes -4 if the table holds (20, -4), and
    // stays 20 if it holds no such pair.
    void CopyClone(Object& source, Object& clone, RemapFunctorTempRemapTable& functor)
    {
        dynamic_array<UInt8> state(kMemSerializationTemp);
        WriteObjectToVector(source, &state, kStateCopyThroughMemory);
        ReadObjectFromVector(&clone, state, kStateCopyThroughMemory);
        PPtrRemapTransfer remapTransfer(kStateCopyThroughMemory, true);
        remapTransfer.SetGenerateIDFunctor(&functor);
        clone.TransferRemapPPtrs(remapTransfer);
    }

    Object* NameClone(Object* clone)
    {
        // The new string is built in full before SetName runs, so it does not depend on the old
        // name's storage while the name is replaced.
        if (clone != nullptr)
            clone->SetName((std::string(clone->GetName()) + "(Clone)").c_str());
        return clone;
    }
}

Object* CloneObjectImpl(Object& source, CloneRemapTable& remap)
{
    remap.clear();
    // Only a starting capacity; larger hierarchies let the table grow.
    remap.reserve(64);
    GameObject* go = nullptr;
    if (source.IsDerivedFrom(ClassID_GameObject))
        go = static_cast<GameObject*>(&source);
    else if (source.IsDerivedFrom(ClassID_Component))
        go = static_cast<Component&>(source).GetGameObjectPtr();

    // Given a component, the whole game object that owns it is cloned. A component without a game
    // object takes the other branch and is copied alone.
    if (go != nullptr)
    {
        ProduceClonedGameObject(*go, go->QueryComponentExact<Transform>(), remap);
    }
    else
    {
        Object* clone = ProduceEmpty(source);
        if (clone == nullptr)
            return nullptr;
        Record(remap, source.GetInstanceID(), clone->GetInstanceID());
    }

    RemapFunctorTempRemapTable functor(remap);
    // Starts only when production has finished, because an object may refer to one that was
    // produced after it, and the functor can redirect only what is already in the table.
    for (const std::pair<int, int>& pair : remap)
    {
        Object* from = InstanceIDToObject(pair.first);
        Object* to = Object::FindLoadedObject(pair.second);
        if (from != nullptr && to != nullptr)
            CopyClone(*from, *to, functor);
    }
    // Looks up the clone of the very object passed in, so cloning a component returns the matching
    // component and not its game object.
    return Object::FindLoadedObject(FindClone(remap, source.GetInstanceID()));
}

void AwakeAndActivateClonedObjects(const CloneRemapTable& remap)
{
    LoadAwakeQueue queue(kMemSerializationTemp);
    // All clones are queued before the first one wakes, which lets AwakeAll order them across the
    // whole hierarchy.
    queue.Reserve(remap.size());
    for (const std::pair<int, int>& pair : remap)
    {
        if (Object* clone = Object::FindLoadedObject(pair.second))
        {
            clone->SetHideFlags(0);
            queue.Add(*clone);
        }
    }
    queue.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

Object* CloneObject(Object& source)
{
    CloneRemapTable remap;
    Object* clone = NameClone(CloneObjectImpl(source, remap));
    if (clone == nullptr)
        return nullptr;
    // The ID is kept because scripts that run while waking may destroy the clone. The pointer is
    // not used after that; the lookup by ID decides what is returned.
    const int cloneID = clone->GetInstanceID();
    AwakeAndActivateClonedObjects(remap);
    return Object::FindLoadedObject(cloneID);
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    CloneRemapTable remap;
    Object* clone = NameClone(CloneObjectImpl(source, remap));
    if (clone == nullptr)
        return nullptr;
    Transform* transform = nullptr;
    if (clone->IsDerivedFrom(ClassID_GameObject))
        transform = static_cast<GameObject*>(clone)->QueryComponentExact<Transform>();
    else if (clone->IsDerivedFrom(ClassID_Component))
        if (GameObject* go = static_cast<Component*>(clone)->GetGameObjectPtr())
            transform = go->QueryComponentExact<Transform>();
    // The pose is set after the state copy, which would otherwise overwrite it, and before waking,
    // so scripts already see the requested placement. For clones without a transform, position and
    // rotation have no effect.
    if (transform != nullptr)
    {
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    const int cloneID = clone->GetInstanceID();
    AwakeAndActivateClonedObjects(remap);
    return Object::FindLoadedObject(cloneID);
}

/*
 * Sorts the collision events just gathered and, from the buffer already swapped out, tells the
 * system's game object and the one it hit about each other. SendMessages depends on SortCurrent
 * having run on that buffer before the swap, because it compares a receiver with the last one
 * notified and not with all earlier ones.
 */
#include "Runtime/Particles/CollisionEventBuffer.h"

#include <algorithm>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

void CollisionEventBuffer::SortCurrent()
{
    dynamic_array<ParticleCollisionEvent>& events = m_Buffers[m_Current];
    // Orders by receiver alone, and std::sort is not stable, so events of one receiver may change
    // places among themselves.
    std::sort(events.begin(), events.end(), [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) {
        return a.receiverInstanceID < b.receiverInstanceID;
    });
}

void CollisionEventBuffer::SendMessages(Component& system) const
{
    // A script answering a message may destroy the system (and with it this buffer) or the
    // receiver, so everything is looked up again by instance ID after each message.
    const int systemID = system.GetInstanceID();
    const dynamic_array<ParticleCollisionEvent>& events = GetDelivered();
    int last = -1;
    for (size_t i = 0; i < events.size(); ++i)
    {
        const int receiverID = events[i].receiverInstanceID;
        if (receiverID == last)
            continue;
        GameObject* own = system.GetGameObjectPtr();
        if (own == nullptr)
            return;
        Object* receiver = Object::FindLoadedObject(receiverID);
        GameObject* other = receiver != nullptr && receiver->IsDerivedFrom(ClassID_Component)
                                ? static_cast<Component*>(receiver)->GetGameObjectPtr()
                                : nullptr;
        if (other == nullptr)
            continue;
        const int ownID = own->GetInstanceID(), otherID = other->GetInstanceID();
        last = receiverID;
        MessageData toOwn;
        toOwn.SetObject(other, ClassID_GameObject);
        own->SendEngineMessage(kOnParticleCollision, toOwn);
        // Tested before the loop reads events again, since that reference points into a buffer
        // that goes away with the system.
        if (Object::FindLoadedObject(systemID) != &system)
            return;
        GameObject* ownAgain = static_cast<GameObject*>(Object::FindLoadedObject(ownID));
        GameObject* otherAgain = static_cast<GameObject*>(Object::FindLoadedObject(otherID));
        // One of the two went away during the first message, so the return message is dropped and
        // the next receiver is tried.
        if (ownAgain == nullptr || otherAgain == nullptr)
            continue;
        MessageData toOther;
        toOther.SetObject(ownAgain, ClassID_GameObject);
        otherAgain->SendEngineMessage(kOnParticleCollision, toOther);
        if (Object::FindLoadedObject(systemID) != &system)
            return;
    }
}

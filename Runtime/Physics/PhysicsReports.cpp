/*
 * Sends the trigger and contact records queued in the manager to components as engine messages,
 * triggers before contacts. For a contact, ProcessRecordedReports writes the receiving side into
 * the record and passes the record's address as the message data. MakeCollisionView turns such a
 * record into what that side sees, so it depends on the side set last.
 */
#include "Runtime/Physics/ContactRecords.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

// Side 0 gets body 1 and collider 1 as the other party, with the velocity negated and the normals
// as recorded; side 1 gets the reverse. A recorded velocity of (2, 0, 0) reads (-2, 0, 0) from
// side 0.
CollisionView MakeCollisionView(const ContactPairRecord& record)
{
    CollisionView view;
    const bool first = record.side == 0;
    view.rigidbody = first ? record.rigidbody1 : record.rigidbody0;
    view.collider = first ? record.collider1 : record.collider0;
    view.relativeVelocity = first ? -record.relativeVelocity : record.relativeVelocity;
    for (const ContactPointRecord& p : record.points)
    {
        CollisionView::Point point;
        point.point = p.point;
        point.normal = first ? p.normal : -p.normal;
        point.thisCollider = first ? p.colliderA : p.colliderB;
        point.otherCollider = first ? p.colliderB : p.colliderA;
        view.contacts.push_back(point);
    }
    return view;
}

namespace
{
    void SendToComponent(Component* component, const EngineMessage& message, MessageData& data)
    {
        if (component != nullptr)
            component->SendEngineMessage(message, data);
    }

    void SendCollider(Component* receiver, const EngineMessage& message, Collider* parameter)
    {
        MessageData data;
        data.SetObject(parameter, ClassID_Collider);
        SendToComponent(receiver, message, data);
    }
}

void PhysicsManager::ProcessRecordedReports()
{
    // Scripts run now may only destroy objects deferred; the records stay valid throughout.
    SetImmediateDestroyForbidden(true);

    std::vector<TriggerPairRecord> triggers;
    // The swap leaves the member queue empty, so a record added by a handler cannot disturb the
    // vector being walked.
    triggers.swap(m_TriggerRecords);
    for (const TriggerPairRecord& record : triggers)
    {
        Collider* trigger = record.trigger;
        Collider* other = record.other;
        if (trigger == nullptr || other == nullptr)
            continue;
        // Status 1 is enter and 2 is exit; every other value counts as stay.
        const EngineMessage& message =
            record.status == 1 ? kOnTriggerEnter : record.status == 2 ? kOnTriggerExit : kOnTriggerStay;
        SendCollider(trigger, message, other);
        Rigidbody* otherBody = other->GetRigidbody();
        // The other party hears of it at its body when it has one, otherwise at the collider
        // itself.
        SendCollider(otherBody != nullptr ? static_cast<Component*>(otherBody) : other, message, trigger);
        // The collider gets its own message only if it is a trigger on a different game object
        // from its body.
        if (otherBody != nullptr && otherBody->GetGameObjectPtr() != other->GetGameObjectPtr() && other->GetIsTrigger())
            SendCollider(other, message, trigger);
        Rigidbody* triggerBody = trigger->GetRigidbody();
        if (triggerBody != nullptr && triggerBody->GetGameObjectPtr() != trigger->GetGameObjectPtr())
            SendCollider(triggerBody, message, other);
    }

    std::vector<ContactPairRecord> contacts;
    contacts.swap(m_ContactRecords);
    // Flags and messages pair up by index: events of 10 (2 + 8) sends enter to both sides, then
    // stay to both.
    static const UInt32 kFlags[3] = {2, 4, 8};
    const EngineMessage* kMessages[3] = {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay};
    for (ContactPairRecord& record : contacts)
    {
        for (int k = 0; k < 3; ++k)
        {
            if ((record.events & kFlags[k]) == 0)
                continue;
            for (UInt8 side = 0; side < 2; ++side)
            {
                // Must be set before each send, since both sides are handed the same record.
                record.side = side;
                Component* receiver = side == 0 ? (record.rigidbody0 != nullptr ? static_cast<Component*>(record.rigidbody0)
                                                                                 : record.collider0)
                                                : (record.rigidbody1 != nullptr ? static_cast<Component*>(record.rigidbody1)
                                                                                 : record.collider1);
                MessageData data;
                data.type = kMessageParameterCollision;
                // The address points into the local vector, so it holds only while this call runs.
                data.data = reinterpret_cast<intptr_t>(&record);
                SendToComponent(receiver, *kMessages[k], data);
            }
        }
    }

    // The queues keep their storage for the next step's records, unless records came in while
    // these were dispatched: those wait in the queue for the next call.
    triggers.clear();
    if (m_TriggerRecords.empty())
        m_TriggerRecords.swap(triggers);
    contacts.clear();
    if (m_ContactRecords.empty())
        m_ContactRecords.swap(contacts);

    SetImmediateDestroyForbidden(false);
}

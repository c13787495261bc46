/*
 * Turns physics messages into lines of text that tests can count and compare, and lets a test act
 * from inside a callback. InitializeClass ties the messages to two handlers, which append to the
 * static log and then carry out whatever the test has left in the static slots. Those slots are
 * shared by all probes, so the first probe to get a matching message uses them up.
 */
#include "Tests/Runtime/Physics/ContactProbe.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ContactRecords.h"

IMPLEMENT_CLASS(ContactProbe)

namespace
{
    // Gives "null" for a missing component or one without a game object, so a log line can be
    // written in either case.
    std::string NameOf(Component* c)
    {
        return c != nullptr && c->GetGameObjectPtr() != nullptr ? c->GetGameObject().GetName() : "null";
    }

    // Serves three kinds of payload, told apart by data.type; anything that is neither a collision
    // nor a controller hit is read as a Collider. The line is logged first, so it is there even if
    // the steps after it change the scene.
    void Handle(Object* receiver, int messageID, MessageData& data)
    {
        ContactProbe* probe = static_cast<ContactProbe*>(receiver);
        std::string other;
        if (data.type == kMessageParameterCollision)
            other = NameOf(MakeCollisionView(*data.GetObject<ContactPairRecord>()).collider);
        else if (data.type == kMessageParameterControllerHit)
            other = NameOf(reinterpret_cast<const ControllerColliderHitRecord*>(data.data)->collider);
        else
            other = NameOf(data.GetObject<Collider>());
        ContactProbe::Log().push_back(std::string(probe->GetGameObject().GetName()) + " " +
                                      GetMessageTable().GetMessageName(messageID) + " " + other);
        if (Object* target = ContactProbe::DestroyTarget())
        {
            // Cleared before the attempt, so later messages do not try again.
            ContactProbe::DestroyTarget() = nullptr;
            DestroyObjectHighLevel(target);
        }
        std::function<void()> action;
        // The swap empties the slot before the call. The action therefore runs once and may itself
        // put a new one in the slot.
        action.swap(ContactProbe::ContactAction());
        if (action)
            action();
    }
}

namespace
{
    void HandleVelocityChange(Object* receiver, int, MessageData&)
    {
        // Returns before the action too, so a pending VelocityAction waits until logging is
        // switched on.
        if (!ContactProbe::LogVelocityChanges())
            return;
        ContactProbe::Log().push_back(std::string(static_cast<ContactProbe*>(receiver)->GetGameObject().GetName()) +
                                      " OnDidVelocityChange");
        std::function<void()> action;
        action.swap(ContactProbe::VelocityAction());
        if (action)
            action();
    }
}

void ContactProbe::InitializeClass()
{
    RegisterMessageTable(ClassID_ContactProbe, kOnDidVelocityChange, &HandleVelocityChange, kMessageParameterVelocityChange);
    const EngineMessage* collision[] = {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay};
    for (const EngineMessage* m : collision)
        RegisterMessageTable(ClassID_ContactProbe, *m, &Handle, kMessageParameterCollision);
    // Registered with the Collider class as parameter type, which leads to the last branch of
    // Handle.
    const EngineMessage* trigger[] = {&kOnTriggerEnter, &kOnTriggerExit, &kOnTriggerStay};
    for (const EngineMessage* m : trigger)
        RegisterMessageTable(ClassID_ContactProbe, *m, &Handle, ClassID_Collider);
    RegisterMessageTable(ClassID_ContactProbe, kOnControllerColliderHit, &Handle, kMessageParameterControllerHit);
}

// Created at the first call and kept until the program ends. Callers get a reference and clear it
// in place.
std::vector<std::string>& ContactProbe::Log()
{
    static std::vector<std::string> log;
    return log;
}

Object*& ContactProbe::DestroyTarget()
{
    static Object* target = nullptr;
    return target;
}

bool& ContactProbe::LogVelocityChanges()
{
    static bool log = false;
    return log;
}

std::function<void()>& ContactProbe::VelocityAction()
{
    static std::function<void()> action;
    return action;
}

std::function<void()>& ContactProbe::ContactAction()
{
    static std::function<void()> action;
    return action;
}

/*
 * Registers a handler that writes the names of both objects of a collision message to a log shared
 * by the probes, then destroys the target a test has set, if there is one and it is not the
 * probe's own object.
 */
#include "Tests/Runtime/Particles/CollisionProbe.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

IMPLEMENT_CLASS(ParticleCollisionProbe)

namespace
{
    void Handle(Object* receiver, int, MessageData& data)
    {
        ParticleCollisionProbe* probe = static_cast<ParticleCollisionProbe*>(receiver);
        GameObject* other = data.GetObject<GameObject>();
        ParticleCollisionProbe::Log().push_back(std::string(probe->GetGameObject().GetName()) + " " +
                                                (other != nullptr ? other->GetName() : "null"));
        // Never the probe's own object: the game object's message loop does not survive that.
        Object* target = ParticleCollisionProbe::DestroyTarget();
        if (target != nullptr && target != &probe->GetGameObject())
        {
            // Cleared before the destruction, so that a message arriving during it or after it
            // does not find the target again.
            ParticleCollisionProbe::DestroyTarget() = nullptr;
            DestroyObjectHighLevel(target);
        }
    }
}

void ParticleCollisionProbe::InitializeClass()
{
    RegisterMessageTable(ClassID_ParticleCollisionProbe, kOnParticleCollision, &Handle, ClassID_GameObject);
}

std::vector<std::string>& ParticleCollisionProbe::Log()
{
    static std::vector<std::string> log;
    return log;
}

Object*& ParticleCollisionProbe::DestroyTarget()
{
    static Object* target = nullptr;
    return target;
}

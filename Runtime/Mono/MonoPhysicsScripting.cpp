#include "Runtime/Mono/MonoPhysicsScripting.h"

#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ContactRecords.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The managed ContactPoint: two vectors, then this collider and the other one.
    struct ManagedContactPoint
    {
        Vector3f point;
        Vector3f normal;
        MonoObject* thisCollider;
        MonoObject* otherCollider;
    };

    void SetField(MonoObject* object, MonoClass* klass, const char* name, void* value)
    {
        if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
            mono_field_set_value(object, field, value);
    }

    ScriptingObject* CollisionToScripting(intptr_t data)
    {
        MonoManager* manager = GetMonoManagerPtr();
        if (manager == nullptr || data == 0)
            return nullptr;
        MonoClass* collisionClass = ToMono(manager->GetCoreScriptingClasses().collision);
        if (collisionClass == nullptr)
            return nullptr;
        MonoClass* pointClass = mono_class_from_name(mono_class_get_image(collisionClass), "VireoEngine", "ContactPoint");
        if (pointClass == nullptr || mono_class_value_size(pointClass, nullptr) != int(sizeof(ManagedContactPoint)))
        {
            ErrorString("The managed ContactPoint does not match the engine's contact record");
            return nullptr;
        }

        const CollisionView view = MakeCollisionView(*reinterpret_cast<const ContactPairRecord*>(data));
        MonoObject* collision = mono_object_new(mono_domain_get(), collisionClass);
        Vector3f velocity = view.relativeVelocity;
        SetField(collision, collisionClass, "m_RelativeVelocity", &velocity);
        MonoObject* body = ToMono(ObjectToScriptingObject(view.rigidbody));
        SetField(collision, collisionClass, "m_Rigidbody", body);
        MonoObject* collider = ToMono(ObjectToScriptingObject(view.collider));
        SetField(collision, collisionClass, "m_Collider", collider);

        MonoArray* contacts = mono_array_new(mono_domain_get(), pointClass, uintptr_t(view.contacts.size()));
        for (size_t i = 0; i < view.contacts.size(); ++i)
        {
            ManagedContactPoint point;
            point.point = view.contacts[i].point;
            point.normal = view.contacts[i].normal;
            point.thisCollider = ToMono(ObjectToScriptingObject(view.contacts[i].thisCollider));
            point.otherCollider = ToMono(ObjectToScriptingObject(view.contacts[i].otherCollider));
            // The references in the struct need the collector's barrier.
            void* slot = mono_array_addr_with_size(contacts, int(sizeof(ManagedContactPoint)), uintptr_t(i));
            mono_gc_wbarrier_value_copy(slot, &point, 1, pointClass);
        }
        SetField(collision, collisionClass, "m_Contacts", contacts);
        return ToScripting(collision);
    }
}

void InstallPhysicsScriptingHooks()
{
    SetCollisionToScriptingFunction(&CollisionToScripting);
}

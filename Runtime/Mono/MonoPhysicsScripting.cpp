/*
 * Turns physics results into the managed objects and structs that scripts receive. Collisions and
 * controller hits are new managed objects filled field by field, made by two functions that
 * InstallPhysicsScriptingHooks hands to the physics code. Contact points and raycast hits are
 * structs copied whole, so their native mirrors must agree with the managed layout; if a check
 * fails, an error is logged and no result is produced. Struct copies that carry object references
 * go through Mono's write barrier, so the garbage collector learns of them.
 */
#include "Runtime/Mono/MonoPhysicsScripting.h"

#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ContactRecords.h"
#include "Runtime/Physics/RaycastHit.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The managed ContactPoint: two vectors, then this collider and the other one.
    struct ManagedContactPoint
    {
        // Order and types must follow the managed struct, since elements are copied whole. On a
        // 64-bit build, two vectors of 12 bytes and two pointers of 8 make 40 bytes, the size
        // CollisionToScripting compares.
        Vector3f point;
        Vector3f normal;
        MonoObject* thisCollider;
        MonoObject* otherCollider;
    };

    // A field that the class lacks is skipped silently. As Mono requires, value is the address of
    // the data for a value-type field (&velocity) but the object itself for a reference field
    // (body).
    void SetField(MonoObject* object, MonoClass* klass, const char* name, void* value)
    {
        if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
            mono_field_set_value(object, field, value);
    }

    // The integer carries the address of a ContactPairRecord, which has to stay valid during the
    // call. Null is the answer for zero or when a managed class is unavailable.
    ScriptingObject* CollisionToScripting(intptr_t data)
    {
        MonoManager* manager = GetMonoManagerPtr();
        if (manager == nullptr || data == 0)
            return nullptr;
        MonoClass* collisionClass = ToMono(manager->GetCoreScriptingClasses().collision);
        if (collisionClass == nullptr)
            return nullptr;
        MonoClass* pointClass = mono_class_from_name(mono_class_get_image(collisionClass), "VireoEngine", "ContactPoint");
        // Checked before anything is allocated: with another element size, the copies below would
        // land at wrong offsets in the array.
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

        // A collision without contacts still gets an array, of length zero.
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

namespace
{
    // The managed RaycastHit: the native record with the collider as its script object.
    struct ManagedRaycastHit
    {
        Vector3f point;
        Vector3f normal;
        UInt32 faceID;
        float distance;
        Vector2f uv;
        MonoObject* collider;
    };
    // The native record holds a collider pointer where the managed one holds an object reference;
    // the equal size lets one layout serve for both.
    static_assert(sizeof(ManagedRaycastHit) == sizeof(RaycastHit), "the managed hit mirrors the native one");
    // The point takes bytes 0 to 11, the normal starts at 12, faceID at 24, distance at 28 and uv
    // at 32. The collider follows at 40, and its 8 bytes end the struct at 48.
    static_assert(sizeof(ManagedRaycastHit) == 48 && offsetof(ManagedRaycastHit, collider) == 40,
                  "48 bytes with the collider at 40 on a 64-bit build");

    // Everything is copied as it is except the collider, which is replaced by its script object.
    // The result is a temporary that callers copy straight into managed memory.
    ManagedRaycastHit ToManaged(const RaycastHit& hit)
    {
        ManagedRaycastHit out;
        out.point = hit.point;
        out.normal = hit.normal;
        out.faceID = hit.faceID;
        out.distance = hit.distance;
        out.uv = hit.uv;
        out.collider = ToMono(ObjectToScriptingObject(reinterpret_cast<Object*>(hit.collider)));
        return out;
    }

    // Finds the class through the image that holds Collision. Null means that the class is
    // unavailable or laid out differently, and callers then write nothing.
    MonoClass* RaycastHitClass()
    {
        MonoManager* manager = GetMonoManagerPtr();
        MonoClass* collision = manager != nullptr ? ToMono(manager->GetCoreScriptingClasses().collision) : nullptr;
        if (collision == nullptr)
            return nullptr;
        MonoClass* klass = mono_class_from_name(mono_class_get_image(collision), "VireoEngine", "RaycastHit");
        if (klass == nullptr)
            return nullptr;
        // The hit is copied into the managed struct byte for byte, so every field must sit
        // where the native record has it; checked once per loaded class.
        static MonoClass* checkedClass = nullptr;
        static bool checkedMatches = false;
        // A failed check is remembered as well, so the error is logged once and not for every
        // raycast. A different class pointer, as after scripts are loaded anew, is checked afresh.
        if (klass == checkedClass)
            return checkedMatches ? klass : nullptr;
        bool matches = mono_class_value_size(klass, nullptr) == int(sizeof(ManagedRaycastHit));
        // Paired by index with kOffsets: a field added to one list needs its offset at the same
        // place in the other.
        static const char* const kFields[] = {"m_Point", "m_Normal", "m_FaceID", "m_Distance", "m_UV", "m_Collider"};
        static const size_t kOffsets[] = {offsetof(ManagedRaycastHit, point), offsetof(ManagedRaycastHit, normal),
                                          offsetof(ManagedRaycastHit, faceID), offsetof(ManagedRaycastHit, distance),
                                          offsetof(ManagedRaycastHit, uv), offsetof(ManagedRaycastHit, collider)};
        // A wrong total size skips the loop, and the first field that disagrees ends it.
        for (size_t i = 0; matches && i < sizeof(kFields) / sizeof(kFields[0]); ++i)
        {
            MonoClassField* field = mono_class_get_field_from_name(klass, kFields[i]);
            // Field offsets of a value type count the object header.
            matches = field != nullptr && size_t(mono_field_get_offset(field)) - sizeof(MonoObject) == kOffsets[i];
        }
        if (!matches)
            ErrorString("The managed RaycastHit does not match its native record.");
        checkedClass = klass;
        checkedMatches = matches;
        return matches ? klass : nullptr;
    }
}

// When there is no usable class or no target, the target keeps whatever it held.
void RaycastHitToScripting(const RaycastHit& hit, void* managedHit)
{
    MonoClass* klass = RaycastHitClass();
    if (klass == nullptr || managedHit == nullptr)
        return;
    const ManagedRaycastHit value = ToManaged(hit);
    // The out parameter may live in the managed heap: the reference goes through the barrier.
    mono_gc_wbarrier_value_copy(managedHit, const_cast<ManagedRaycastHit*>(&value), 1, klass);
}

// Null only when the class is unusable; no hits give a zero-length array.
ScriptingArray* RaycastHitsToScripting(const std::vector<RaycastHit>& hits)
{
    MonoClass* klass = RaycastHitClass();
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), klass, uintptr_t(hits.size()));
    for (size_t i = 0; i < hits.size(); ++i)
    {
        const ManagedRaycastHit value = ToManaged(hits[i]);
        // The stride is the native mirror's size, which RaycastHitClass has already found equal to
        // the managed element size.
        void* slot = mono_array_addr_with_size(array, int(sizeof(ManagedRaycastHit)), uintptr_t(i));
        mono_gc_wbarrier_value_copy(slot, const_cast<ManagedRaycastHit*>(&value), 1, klass);
    }
    return reinterpret_cast<ScriptingArray*>(array);
}

// Only the reference is cleared; the other fields keep their values. Storing null adds no
// reference for the collector to track, so a plain write is enough.
void ClearRaycastHitCollider(void* managedHit)
{
    if (managedHit != nullptr)
        static_cast<ManagedRaycastHit*>(managedHit)->collider = nullptr;
}

namespace
{
    // Answers the new managed object's address as an integer, or 0 when its class can't be found.
    intptr_t ControllerHitToScripting(CharacterController& controller, const ControllerColliderHitRecord& hit)
    {
        MonoManager* manager = GetMonoManagerPtr();
        MonoClass* collision = manager != nullptr ? ToMono(manager->GetCoreScriptingClasses().collision) : nullptr;
        MonoClass* klass =
            collision != nullptr ? mono_class_from_name(mono_class_get_image(collision), "VireoEngine", "ControllerColliderHit") : nullptr;
        if (klass == nullptr)
            return 0;
        MonoObject* object = mono_object_new(mono_domain_get(), klass);
        SetField(object, klass, "m_Controller", ToMono(ObjectToScriptingObject(&controller)));
        SetField(object, klass, "m_Collider", ToMono(ObjectToScriptingObject(hit.collider)));
        // Local copies, because the record is const and SetField takes a plain pointer to the
        // data.
        Vector3f point = hit.point, normal = hit.normal, direction = hit.moveDirection;
        float length = hit.moveLength;
        int push = 0;
        SetField(object, klass, "m_Point", &point);
        SetField(object, klass, "m_Normal", &normal);
        SetField(object, klass, "m_MoveDirection", &direction);
        SetField(object, klass, "m_MoveLength", &length);
        SetField(object, klass, "m_Push", &push);
        return reinterpret_cast<intptr_t>(object);
    }
}

// Has to run before physics code needs to hand a collision or a controller hit to a script, since
// it registers the functions that build them.
void InstallPhysicsScriptingHooks()
{
    SetCollisionToScriptingFunction(&CollisionToScripting);
    SetControllerHitToScriptingFunction(&ControllerHitToScripting);
}

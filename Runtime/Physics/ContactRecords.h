#pragma once

#include <vector>
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTypes.h"

class Collider;
class Rigidbody;

// Plain records of one step's reports, queued while the kit fetches the results and turned into
// messages afterwards, so scripts never run inside the kit.
struct TriggerPairRecord
{
    UInt32 status;   // 1 entered, 2 left, else staying
    Collider* trigger;
    Collider* other;
};

struct ContactPointRecord
{
    Collider* colliderA;   // null when its shape was released
    Collider* colliderB;
    Vector3f point;
    Vector3f normal;
};

struct ContactPairRecord
{
    UInt32 events;   // 2 start of touch, 4 end of touch, 8 touching
    UInt8 side;      // the actor addressed during dispatch
    Rigidbody* rigidbody0;
    Rigidbody* rigidbody1;
    Collider* collider0;
    Collider* collider1;
    Vector3f normalForce;
    Vector3f frictionForce;
    Vector3f relativeVelocity;
    std::vector<ContactPointRecord> points;
};

// What a script's Collision is made of: the record seen from its addressed side.
struct CollisionView
{
    Vector3f relativeVelocity;
    Rigidbody* rigidbody;
    Collider* collider;
    struct Point
    {
        Vector3f point;
        Vector3f normal;
        Collider* thisCollider;
        Collider* otherCollider;
    };
    std::vector<Point> contacts;
};
CollisionView MakeCollisionView(const ContactPairRecord& record);

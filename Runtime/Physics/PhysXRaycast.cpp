#include "Runtime/Physics/PhysXRaycast.h"

#include <cmath>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsUtility.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
    PhysXRaycast* gRaycast = nullptr;
    const float kBoundsPadding = 1e-5f;
    const float kMinSegmentLength = 1e-6f;

    struct Box
    {
        Vector3f center;
        Vector3f extent;
    };

    bool Overlap(const Box& a, const Box& b)
    {
        return std::fabs(a.center.x - b.center.x) <= a.extent.x + b.extent.x &&
               std::fabs(a.center.y - b.center.y) <= a.extent.y + b.extent.y &&
               std::fabs(a.center.z - b.center.z) <= a.extent.z + b.extent.z;
    }

    Vector3f Min(const Vector3f& a, const Vector3f& b) { return Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)); }
    Vector3f Max(const Vector3f& a, const Vector3f& b) { return Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)); }
    Vector3f AbsPerAxis(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
}

void PhysXRaycast::Create()
{
    if (gRaycast == nullptr)
        gRaycast = new PhysXRaycast();
    SetRaycastInterface(gRaycast);
}

void PhysXRaycast::Destroy()
{
    if (GetRaycastInterface() == gRaycast)
        SetRaycastInterface(nullptr);
    delete gRaycast;
    gRaycast = nullptr;
}

PhysXRaycast* GetPhysXRaycast() { return gRaycast; }

int PhysXRaycast::BatchIntersect(const BatchedRaycast* segments, int count, BatchedRaycastResult* results, UInt32 layerMask,
                                 bool staticOnly)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr || segments == nullptr || results == nullptr || count <= 0)
        return 0;
    Vector3f lo = segments[0].from, hi = segments[0].from;
    for (int i = 0; i < count; ++i)
    {
        lo = Min(lo, Min(segments[i].from, segments[i].to));
        hi = Max(hi, Max(segments[i].from, segments[i].to));
    }
    const Vector3f pad(kBoundsPadding, kBoundsPadding, kBoundsPadding);
    lo -= pad;
    hi += pad;

    PhysicsKit::Shape* shapes[kMaxCandidates];
    Box bounds[kMaxCandidates];
    m_Lock.WaitForSignal();
    const int candidates = scene->OverlapAABBShapes(ToKit(lo), ToKit(hi), staticOnly, layerMask, shapes, kMaxCandidates);
    for (int c = 0; c < candidates; ++c)
    {
        PhysicsKit::Vec3 mn, mx;
        shapes[c]->GetWorldBounds(mn, mx);
        bounds[c].center = (ToVector(mn) + ToVector(mx)) * 0.5f;
        bounds[c].extent = (ToVector(mx) - ToVector(mn)) * 0.5f + pad;
    }
    m_Lock.Signal();

    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f delta = segments[i].to - segments[i].from;
        const float length = Magnitude(delta);
        if (!(length > kMinSegmentLength))
            continue;
        const Vector3f direction = delta / length;
        Box segment;
        segment.center = segments[i].from + direction * (length * 0.5f);
        segment.extent = AbsPerAxis(direction * (length * 0.5f)) + pad;

        bool found = false;
        float best = 0;
        BatchedRaycastResult result;
        for (int c = 0; c < candidates; ++c)
        {
            if (!Overlap(segment, bounds[c]))
                continue;
            m_Lock.WaitForSignal();
            PhysicsKit::RaycastHit hit;
            const bool hitShape = shapes[c]->Raycast(ToKit(segments[i].from), ToKit(direction), length, hit);
            Collider* collider = hitShape ? reinterpret_cast<Collider*>(shapes[c]->GetUserData()) : nullptr;
            m_Lock.Signal();
            if (collider == nullptr || collider->GetIsTrigger())
                continue;
            const float distance = SqrMagnitude(ToVector(hit.impact) - segments[i].from);
            if (found && distance >= best)
                continue;
            found = true;
            best = distance;
            result.index = UInt32(i);
            result.point = ToVector(hit.impact);
            result.normal = ToVector(hit.normal);
            result.colliderInstanceID = collider->GetInstanceID();
            Rigidbody* body = collider->GetRigidbody();
            result.bodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
        }
        if (found)
            results[written++] = result;
    }
    return written;
}

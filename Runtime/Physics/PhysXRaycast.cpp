/*
 * Answers a batch of segment queries with at most one hit per segment, the nearest one that is not
 * a trigger. The kit is asked once for the shapes near the whole batch; their bounds are copied to
 * the stack, and plain box tests on those decide which segment and shape pairs are worth an exact
 * kit raycast. Kit calls are made between WaitForSignal and Signal on m_Lock, box tests outside
 * it. Create and Destroy manage the one global instance and its place as the engine's raycast
 * interface.
 */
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
}

void PhysXRaycast::Create()
{
    if (gRaycast == nullptr)
        gRaycast = new PhysXRaycast();
    SetRaycastInterface(gRaycast);
}

void PhysXRaycast::Destroy()
{
    // The interface is cleared only while it still points to this instance, so another
    // implementation set in the meantime stays in place.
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
    const MinMaxAABB batch = ComputeSegmentsBounds(segments, size_t(count));
    const Vector3f pad(kBoundsPadding, kBoundsPadding, kBoundsPadding);
    const Vector3f lo = batch.GetMin() - pad;
    const Vector3f hi = batch.GetMax() + pad;

    PhysicsKit::Shape* shapes[kMaxCandidates];
    AABB bounds[kMaxCandidates];
    m_Lock.WaitForSignal();
    const int candidates = scene->OverlapAABBShapes(ToKit(lo), ToKit(hi), staticOnly, layerMask, shapes, kMaxCandidates);
    for (int c = 0; c < candidates; ++c)
    {
        PhysicsKit::Vec3 mn, mx;
        shapes[c]->GetWorldBounds(mn, mx);
        // Minimum and maximum become centre and half size: 2 and 6 on an axis give 4 and 2, plus
        // the padding. The padding keeps a flat shape's box from having zero thickness.
        bounds[c] = AABB((ToVector(mn) + ToVector(mx)) * 0.5f, (ToVector(mx) - ToVector(mn)) * 0.5f + pad);
    }
    m_Lock.Signal();
    if (candidates <= 0)
        return 0;

    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!IntersectSegmentBoundsAnyAABB(segments[i], bounds, UInt32(candidates)))
            continue;
        const Vector3f delta = segments[i].to - segments[i].from;
        const float length = Magnitude(delta);
        // Written as a negation so that a NaN length is rejected too; a tiny length would make the
        // division below meaningless.
        if (!(length > kMinSegmentLength))
            continue;
        const Vector3f direction = delta / length;

        bool found = false;
        float best = 0;
        BatchedRaycastResult result;
        for (int c = 0; c < candidates; ++c)
        {
            if (!IntersectSegmentBoundsAnyAABB(segments[i], &bounds[c], 1))
                continue;
            m_Lock.WaitForSignal();
            PhysicsKit::RaycastHit hit;
            const bool hitShape = shapes[c]->Raycast(ToKit(segments[i].from), ToKit(direction), length, hit);
            Collider* collider = hitShape ? reinterpret_cast<Collider*>(shapes[c]->GetUserData()) : nullptr;
            m_Lock.Signal();
            if (collider == nullptr || collider->GetIsTrigger())
                continue;
            // Squared distances order hits just as real ones do and save the root. On a tie the
            // earlier candidate stays.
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
            // A collider without a body reports its own id here, so the field is filled for static
            // geometry as well.
            result.bodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
        }
        if (found)
            results[written++] = result;
    }
    // Hits are packed without gaps, so result.index, not the position in the array, leads back to
    // the segment. The results array needs room for count entries.
    return written;
}

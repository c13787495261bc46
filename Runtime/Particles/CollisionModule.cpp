/*
 * Bounces particles off planes or off the physics world after they have moved. PreparePlanes fills
 * the plane list in the runtime, which Update reads and FreePlanes releases. Update first looks
 * for a candidate plane per particle, in the plane list, by raycast or in the voxel cache, and
 * writes it to a record. A second pass tests the candidates, reflects the particles and handles
 * sub-emitters, lifetime, events and kills. Records run parallel to the particles from first on,
 * so the two must be moved together. Ray budget and window start stay in the runtime between
 * updates.
 */
#include "Runtime/Particles/CollisionModule.h"

#include <algorithm>
#include <climits>
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystemTypes.h"
#include "Runtime/Particles/ParticleSystemUtils.h"
#include "Runtime/Particles/SubModule.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
    const float kNoCandidate = 3.4028235e38f;

    struct CollisionParameters
    {
        float normalLoss;
        float energyLoss;
        float minKillSpeedSquared;
        float radius;
        float reflectionKeep;
        VoxelPlaneCache* cache;
        IRaycast* raycaster;
        int budget;
        size_t windowStart;
        float voxelSize;
    };

    // Candidate plane of one particle in simulation space, as Dot(normal, p) + distance = 0. An
    // exact hit comes from a ray over the step itself and needs no crossing test.
    struct ParticleCollisionRecord
    {
        Vector3f normal;
        float distance;
        bool exactHit;
        int colliderInstanceID;
        int receiverInstanceID;
    };
}

void CollisionModule::PreparePlanes(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime) const
{
    FreePlanes(runtime);
    Transform* transforms[kMaxPlanes];
    int count = 0;
    for (const PPtr<Transform>& slot : planes)
        if (Transform* t = slot.Get())
            transforms[count++] = t;
    if (count == 0)
        return;
    runtime.collisionPlanes = new Plane[size_t(count)];
    runtime.collisionPlaneCount = count;
    for (int i = 0; i < count; ++i)
    {
        Vector3f p = transforms[i]->GetPosition();
        Vector3f n = RotateVectorByQuat(transforms[i]->GetRotation(), Vector3f(0.0f, 1.0f, 0.0f));
        if (settings.moveWithTransform)
        {
            p = runtime.worldToLocal.MultiplyPoint3(p);
            n = runtime.worldToLocal.MultiplyVector3(n);
        }
        float d = -Dot(n, p);
        const float length = Magnitude(n);
        // worldToLocal may carry scale, so the normal is brought back to length 1, and d is
        // divided by the same length to keep the plane in place: n = (0, 2, 0) with d = -6 becomes
        // (0, 1, 0) with -3.
        if (length > 0.0f)
        {
            n = n / length;
            d = d / length;
        }
        runtime.collisionPlanes[i] = Plane(n, d);
    }
}

void CollisionModule::FreePlanes(ParticleSystemRuntime& runtime)
{
    delete[] runtime.collisionPlanes;
    runtime.collisionPlanes = nullptr;
    runtime.collisionPlaneCount = 0;
}

void CollisionModule::Update(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime, ParticleArrays& particles,
                             size_t first, float dt)
{
    size_t count = particles.Size();
    if (first >= count)
        return;
    particles.SetUsesCollisionEvents(collisionMessages);
    const bool events = particles.GetUsesCollisionEvents();
    const bool local = settings.moveWithTransform;

    CollisionParameters params;
    // A bounce of 1 gives 0 and keeps the normal speed, 0 gives 1 and removes it, and 2 gives -1,
    // which doubles it.
    params.normalLoss = 1.0f - bounce;
    params.energyLoss = energyLossOnCollision;
    params.minKillSpeedSquared = minKillSpeed * minKillSpeed;
    params.radius = particleRadius;
    params.reflectionKeep = 1.0f - dampen;
    params.cache = quality > 0 ? &planeCache : nullptr;
    params.raycaster = GetRaycastInterface();
    params.budget = std::max(runtime.collisionBudget, 0);
    // Resumes where the last window ended, but not below first; once that index reaches the
    // particle count, the window starts over at first.
    params.windowStart = runtime.raycastWindowStart < count ? std::max<size_t>(runtime.raycastWindowStart, first) : first;
    // A voxel size of 0 or below would divide by zero in the cache key.
    params.voxelSize = CellDirectionCache::SanitizeCellSize(voxelSize);

    dynamic_array<ParticleCollisionRecord> records(kMemDynamicArray);
    records.resize_uninitialized(count - first);
    for (ParticleCollisionRecord& r : records)
    {
        // The array comes uninitialized, so these values mark a record as empty; normal stays
        // unset until a candidate is written.
        r.distance = kNoCandidate;
        r.exactHit = false;
        r.colliderInstanceID = r.receiverInstanceID = -1;
    }
    size_t raycast = 0;
    bool anyCandidate = false;

    if (type == 0)
    {
        for (size_t i = first; i < count; ++i)
        {
            ParticleCollisionRecord& r = records[i - first];
            for (int k = 0; k < runtime.collisionPlaneCount; ++k)
            {
                const Plane& plane = runtime.collisionPlanes[k];
                // The first plane in list order within the radius wins, even if a later one is
                // nearer. Collider 0 keeps plane hits out of the events below.
                if (plane.GetDistanceToPoint(particles.position[i]) <= params.radius)
                {
                    r.normal = plane.normal;
                    r.distance = plane.d;
                    r.colliderInstanceID = r.receiverInstanceID = 0;
                    anyCandidate = true;
                    break;
                }
            }
        }
    }
    else if (params.raycaster != nullptr)
    {
        const bool cached = params.cache != nullptr;
        const size_t rangeStart = cached ? params.windowStart : first;
        // With a cache, rays are limited to the window: 100 particles, a start of 90 and a budget
        // of 30 give 90 to 99, so 10 rays. Without one, the range runs from first to the end,
        // whatever the budget.
        const size_t rangeEnd = cached ? size_t(std::min<long long>((long long)count, (long long)params.windowStart + params.budget)) : count;
        raycast = rangeEnd - rangeStart;
        const float rayLength = std::max(params.voxelSize, 4.0f * params.voxelSize);
        if (raycast > 0)
        {
            dynamic_array<BatchedRaycast> rays(kMemDynamicArray);
            dynamic_array<BatchedRaycastResult> hits(kMemDynamicArray);
            rays.resize_uninitialized(raycast);
            hits.resize_uninitialized(raycast);
            for (size_t i = rangeStart; i < rangeEnd; ++i)
            {
                records[i - first].exactHit = !cached;
                const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
                const Vector3f p = particles.position[i];
                const Vector3f from = p - v * dt;
                Vector3f to = p;
                if (cached)
                {
                    const Vector3f motion = p - from;
                    const float length = Magnitude(motion);
                    // Cached rays reach four voxels along the motion instead of stopping at the
                    // particle, so a hit can lie beyond this step; that is why these records are
                    // not exact. A particle without motion gets a ray of zero length.
                    to = length > 0.0f ? from + motion * (rayLength / length) : from;
                }
                BatchedRaycast& ray = rays[i - rangeStart];
                ray.userData = UInt32(i);
                ray.from = local ? runtime.localToWorld.MultiplyPoint3(from) : from;
                ray.to = local ? runtime.localToWorld.MultiplyPoint3(to) : to;
            }
            const int found = params.raycaster->BatchIntersect(rays.data(), int(raycast), hits.data(), collidesWith.m_Bits, cached);
            // A hit names its ray by index, so its place in the array does not matter; the count
            // and the index are both checked to stay within the arrays.
            for (int h = 0; h < std::min(found, int(raycast)); ++h)
            {
                const BatchedRaycastResult& hit = hits[size_t(h)];
                if (hit.index >= raycast)
                    continue;
                Vector3f point = hit.point, normal = hit.normal;
                if (local)
                {
                    point = runtime.worldToLocal.MultiplyPoint3(point);
                    normal = runtime.worldToLocal.MultiplyVector3(normal);
                }
                ParticleCollisionRecord& r = records[rangeStart + hit.index - first];
                r.normal = normal;
                r.distance = -Dot(normal, point);
                r.colliderInstanceID = hit.colliderInstanceID;
                r.receiverInstanceID = hit.bodyInstanceID;
                anyCandidate = true;
                if (cached)
                {
                    const BatchedRaycast& ray = rays[hit.index];
                    params.cache->Replace(ray.from, ray.to - ray.from, Plane(r.normal, r.distance), r.colliderInstanceID,
                                          r.receiverInstanceID, params.voxelSize);
                }
            }
        }
        if (cached)
        {
            for (size_t i = first; i < count; ++i)
            {
                // Skips the particles that just had a ray; rangeEnd itself is handled in this same
                // round unless it is past the last particle.
                if (i == rangeStart)
                {
                    i = rangeEnd;
                    if (i >= count)
                        break;
                }
                const Vector3f p = particles.position[i];
                const Vector3f from = p - (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
                const Vector3f worldFrom = local ? runtime.localToWorld.MultiplyPoint3(from) : from;
                const Vector3f worldTo = local ? runtime.localToWorld.MultiplyPoint3(p) : p;
                Plane plane;
                int collider = 0, receiver = 0;
                anyCandidate = true; // looked up
                if (params.cache->Find(worldFrom, worldTo - worldFrom, params.voxelSize, plane, collider, receiver))
                {
                    ParticleCollisionRecord& r = records[i - first];
                    r.normal = plane.normal;
                    r.distance = plane.d;
                    r.exactHit = false;
                    r.colliderInstanceID = collider;
                    r.receiverInstanceID = receiver;
                }
            }
        }
    }

    // The window moves on by the whole budget even if fewer rays were cast, and the sum is capped
    // instead of wrapping around.
    const long long next = (long long)params.windowStart + params.budget;
    runtime.raycastWindowStart = unsigned(std::min<long long>(next, UINT_MAX));
    runtime.collisionBudget = int(std::max<long long>((long long)params.budget - (long long)raycast, 0));
    if (!anyCandidate && raycast == 0)
        return;

    const bool world = type != 0;
    for (size_t i = first; i < count;)
    {
        const ParticleCollisionRecord& r = records[i - first];
        if (r.distance == kNoCandidate)
        {
            ++i;
            continue;
        }
        const Vector3f n = r.normal;
        const Vector3f position = particles.position[i];
        const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        Vector3f c;
        if (world)
        {
            const Vector3f step = v * dt;
            const float s = Dot(n, step);
            // An exact hit skips the crossing tests, but a particle that does not move along
            // the normal has no crossing time at all.
            if (s == 0.0f || (!r.exactHit && s >= 0.0f))
            {
                ++i;
                continue;
            }
            const Vector3f start = position - step;
            // Share of the step at which the plane is crossed: starting 1 above it with a step of
            // -4 along the normal, t = -1 / -4 = 0.25. Outside 0 to 1 the crossing is not within
            // this step.
            const float t = -(Dot(n, start) + r.distance) / s;
            if (!r.exactHit && (t < 0.0f || t > 1.0f))
            {
                ++i;
                continue;
            }
            c = start + step * t + n * 0.00001f;
        }
        else
        {
            const float g = Dot(n, position) + r.distance;
            const float s = Dot(n, v);
            if (g > params.radius || s == 0.0f)
            {
                ++i;
                continue;
            }
            // Follows the velocity to where the distance equals the radius: g = -0.2, radius 0.1
            // and s = -3 give a factor of -0.1, so a tenth of a second back. The test of s above
            // prevents a division by zero.
            c = position + v * (-(g - params.radius) / s);
        }

        const Vector3f q = position - c;
        // Mirrors the part of the path beyond the contact: without dampening, 3 below a floor
        // becomes 3 above it, and a bounce of 0.5 then leaves 1.5.
        const Vector3f reflected = (q - n * (2.0f * Dot(n, q))) * params.reflectionKeep;
        particles.position[i] = c + reflected - n * (params.normalLoss * Dot(n, reflected));
        const Vector3f w = (v - n * (2.0f * Dot(n, v))) * params.reflectionKeep;
        const Vector3f u = w - n * (params.normalLoss * Dot(n, w));
        // The reflection worked on the total velocity; taking the animated part off again keeps it
        // from counting twice when the two are summed.
        particles.velocity[i] = u - particles.animatedVelocity[i];
        for (int k = 0; k < runtime.subEmitterCount[1]; ++k)
        {
            // A new state per emission, so no fraction carries over between collisions. This runs
            // before the kill below, while slot i still holds the particle that collided.
            EmissionState fresh;
            EmitSubEmitter(fresh, runtime.subEmitters[1][k], settings, runtime, particles, 1, k, i, 0.0f, 0.0001f, 1.0f);
        }
        // The loss is a share of the start lifetime, not of what is left: 0.2 of 5 seconds takes 1
        // second per collision.
        particles.lifetime[i] -= particles.startLifetime[i] * params.energyLoss;
        if (events && r.colliderInstanceID != 0)
        {
            Vector3f ec = c, en = n, ev = v;
            if (local)
            {
                ec = runtime.localToWorld.MultiplyPoint3(c);
                en = runtime.localToWorld.MultiplyVector3(n);
                ev = runtime.localToWorld.MultiplyVector3(v);
            }
            particles.collisionEvents.Add(ParticleCollisionEvent(ec, en, ev, r.colliderInstanceID, r.receiverInstanceID));
        }
        const Vector3f total = particles.velocity[i] + particles.animatedVelocity[i];
        if (particles.lifetime[i] < 0.0f || SqrMagnitude(total) < params.minKillSpeedSquared)
        {
            // The last record has to move before count changes, to match a kill that fills slot i
            // from the end; i stays put so that the moved particle is handled next.
            records[i - first] = records[count - 1 - first];
            KillParticle(settings, runtime, particles, i, count);
            continue;
        }
        ++i;
    }
    particles.Resize(count);
    if (events)
        particles.collisionEvents.SortCurrent();
}

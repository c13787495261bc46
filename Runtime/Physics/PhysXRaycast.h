#pragma once

#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Threads/Semaphore.h"

// The batch segment query on the dynamics scene: one broad query for the box around all the
// segments (at most kMaxCandidates shapes), then each segment against the candidates whose
// bounds it overlaps, one kit query at a time under the lock.
class PhysXRaycast : public IRaycast
{
public:
    enum
    {
        kMaxCandidates = 256
    };

    int BatchIntersect(const BatchedRaycast* segments, int count, BatchedRaycastResult* results, uint32_t layerMask,
                       bool staticOnly) override;

    static void Create();
    static void Destroy();

private:
    Semaphore m_Lock;
};

// Null while physics is not started.
PhysXRaycast* GetPhysXRaycast();

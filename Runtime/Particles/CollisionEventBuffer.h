#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

// One world collision of a particle, in world space.
struct ParticleCollisionEvent
{
    ParticleCollisionEvent(const Vector3f& intersection, const Vector3f& normal, const Vector3f& velocity,
                           int colliderInstanceID, int receiverInstanceID)
        : intersection(intersection), normal(normal), velocity(velocity), colliderInstanceID(colliderInstanceID),
          receiverInstanceID(receiverInstanceID) {}

    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int colliderInstanceID;
    int receiverInstanceID;
};

namespace Vireo { class Component; }
using Vireo::Component;

// Two buffers: the update gathers into the current one while the other is delivered. The job
// adds and sorts, the main thread swaps and sends after the jobs are done, so no lock.
class CollisionEventBuffer
{
public:
    CollisionEventBuffer() : m_Current(0) {}

    bool Add(const ParticleCollisionEvent& event)
    {
        m_Buffers[m_Current].push_back(event);
        return true;
    }
    void Clear()
    {
        for (dynamic_array<ParticleCollisionEvent>& buffer : m_Buffers)
            dynamic_array<ParticleCollisionEvent>().swap(buffer);
    }
    // By receiver, so that delivery meets each receiver in one run.
    void SortCurrent();
    // The buffer just filled becomes the delivered one; the new current one starts empty.
    void Swap()
    {
        m_Current = (m_Current + 1) % 2;
        dynamic_array<ParticleCollisionEvent>().swap(m_Buffers[m_Current]);
    }
    // "OnParticleCollision" both ways, once per receiver of the delivered buffer; receivers
    // no longer loaded, or not on a game object, are skipped.
    void SendMessages(Component& system) const;

    size_t CurrentCount() const { return m_Buffers[m_Current].size(); }
    const dynamic_array<ParticleCollisionEvent>& GetCurrent() const { return m_Buffers[m_Current]; }
    const dynamic_array<ParticleCollisionEvent>& GetDelivered() const { return m_Buffers[1 - m_Current]; }

private:
    dynamic_array<ParticleCollisionEvent> m_Buffers[2];
    int m_Current;
};

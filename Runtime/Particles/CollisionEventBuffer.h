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

// Two buffers: the update gathers into the current one while the other is delivered.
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
    size_t CurrentCount() const { return m_Buffers[m_Current].size(); }

private:
    dynamic_array<ParticleCollisionEvent> m_Buffers[2];
    int m_Current;
};

/*
 * Simulates legacy particles on the CPU. Active emitters sit in a global list, and each update
 * runs in a fixed order on one particle array: the emitter adds particles, then an animator on the
 * same object ages and moves them, then a world collider bounces or kills them. A shared info
 * record carries sizes, emission state and bounds between these stages, so the emitter fills it in
 * first. Particles are stored in world or emitter space according to worldSpace, and each stage
 * converts its vectors to match.
 */
#include "Runtime/Particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/XorShiftRandom.h"

namespace
{
    IntrusiveList<ParticleEmitter> gEmitters;
    // Both generators are shared by all instances, so the numbers a component gets depend on
    // update order, and an added draw shifts all later ones.
    XorShiftRandom gEmitterRandom(5);
    XorShiftRandom gAnimatorRandom(2);

    void Grow(LegacyParticleInfo& info, const Vector3f& p)
    {
        info.boundsMin = min(info.boundsMin, p);
        info.boundsMax = max(info.boundsMax, p);
    }

    // The last particle takes slot i; the array shrinks by one.
    void KillLegacyParticle(LegacyParticleArray& particles, size_t i)
    {
        particles[i] = particles[particles.size() - 1];
        particles.resize_uninitialized(particles.size() - 1);
    }
}

IMPLEMENT_CLASS(ParticleEmitter)
IMPLEMENT_CLASS(ParticleAnimator)
IMPLEMENT_CLASS(WorldParticleCollider)

// ---- emitter

ParticleEmitter::ParticleEmitter(MemLabelId label)
    : Component(label), emitterPosition(0, 0, 0), previousEmitterPosition(0, 0, 0), emissionAccumulator(0), sizeMax(0),
      lifeMax(0), rateMin(0), rateMax(0), inheritVelocityScale(0), worldStartVelocity(0, 0, 0), localStartVelocity(0, 0, 0),
      worldSpace(true), active(true), emitting(true), singleShot(false), needsPositionReset(true), m_Particles(kMemParticles),
      m_ListNode(this)
{
}

ParticleEmitter::~ParticleEmitter()
{
    // The node is a member of the emitter, so it must leave the list before its memory goes.
    m_ListNode.RemoveFromList();
}

void ParticleEmitter::InitializeClass() {}

void ParticleEmitter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
        gEmitters.push_back(m_ListNode);
}

void ParticleEmitter::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    m_ListNode.RemoveFromList();
}

void ParticleEmitter::UpdateAll()
{
    TimeManager* time = static_cast<TimeManager*>(GetManagerPtrFromTable(ManagerContext::kTimeManager));
    UpdateAll(time != nullptr ? time->GetActiveTime().deltaTime : 0.0f);
}

void ParticleEmitter::UpdateAll(float dt)
{
    // Very short steps, including the 0 of a stopped clock, change nothing, not even the emission
    // remainder.
    if (dt < 0.0001f)
        return;
    // Moved aside and put back one by one, so an update may unlink any emitter.
    IntrusiveList<ParticleEmitter> pending;
    // Relies on push_back taking the node out of its old list; otherwise this loop would not end.
    while (!gEmitters.empty())
        pending.push_back(gEmitters.front());
    while (!pending.empty())
    {
        IntrusiveListNode<ParticleEmitter>& node = pending.front();
        // Linked back before the update, and the node is not touched afterwards. An emitter that
        // awakes during the pass joins gEmitters directly and waits for the next pass.
        gEmitters.push_back(node);
        node.owner->Update(dt);
    }
}

void ParticleEmitter::Update(float dt)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive() || !active)
        return;
    m_Info.maxSize = m_Info.maxRenderSize = sizeMax;
    m_Info.maxEnergy = std::min(std::max(lifeMax, 0.0f), 1.0e20f);
    m_Info.worldSpace = worldSpace;
    if (emitting)
        m_Info.hasEverEmitted = true;
    m_Info.emitting = emitting;
    ParticleAnimator* animator = static_cast<ParticleAnimator*>(go->FindComponentDerivedFrom(ClassID_ParticleAnimator));
    // Stops a single-shot emitter from firing again after its burst has died. While emitting is
    // set, IsAutodestructDone is true only in state 2, which the animator sets once it has seen a
    // live particle. Without an animator a single shot repeats as soon as the array is empty.
    if (emitting && (animator == nullptr || !singleShot || !m_Particles.empty() || !animator->IsAutodestructDone(m_Info)))
        TimedEmit(dt);
    if (animator != nullptr)
        animator->Update(m_Particles, m_Info, dt);
    if (Component* collider = go->FindComponentDerivedFrom(ClassID_WorldParticleCollider))
        static_cast<WorldParticleCollider*>(collider)->Update(m_Particles, m_Info, dt);
    // The legacy particle renderer is not part of this engine, so nothing joins an update list.
}

void ParticleEmitter::TimedEmit(float dt)
{
    // The number of particles that can be alive together. For a single shot rateMax is the burst
    // size, rounded to nearest; otherwise it is rate times lifetime, rounded up: 5 per second for
    // 2.5 seconds gives 12.5 and a capacity of 13.
    const float n = singleShot ? std::min(rateMax, float(kMaxLegacyParticles)) + 0.5f
                               : std::min(rateMax * lifeMax, float(kMaxLegacyParticles)) + 0.99999994f;
    const size_t capacity = n > 0.0f ? size_t(n) : 0;
    if (m_Particles.capacity() < capacity)
        m_Particles.reserve(capacity);
    const float r = gEmitterRandom.NextFloat();
    float rate = r * rateMin + (1.0f - r) * rateMax;
    rate = std::min(rate, float(capacity));
    size_t count = 0;
    if (singleShot)
        count = m_Particles.empty() && rate + 0.5f > 0.0f ? size_t(rate + 0.5f) : 0;
    else
    {
        // The fraction is carried to the next step. At 20 per second and a step of 0.125, the
        // first call gets 2.5, emits 2 and keeps 0.5; the second gets 3.0 and emits 3.
        const float e = rate * dt + emissionAccumulator;
        const float whole = e > 0.0f ? std::floor(e) : 0.0f;
        count = size_t(whole);
        emissionAccumulator = e - whole;
    }
    const size_t room = std::max(m_Particles.capacity(), capacity);
    // Limits the count to the reserved room. Particles cut here are dropped, since the remainder
    // has already been reduced by them.
    count = std::min(count, room > m_Particles.size() ? room - m_Particles.size() : 0);
    if (worldSpace)
    {
        // Runs even when nothing is emitted. Otherwise the distance used for the inherited
        // velocity would span several steps but be divided by only one.
        previousEmitterPosition = emitterPosition;
        Transform* t = QueryComponent<Transform>();
        emitterPosition = t != nullptr ? t->GetPosition() : Vector3f(0, 0, 0);
    }
    else
        previousEmitterPosition = emitterPosition = Vector3f(0, 0, 0);
    if (count >= 1)
        Emit(int(count), dt > 0.00001f ? 1.0f / dt : 1.0f);
}

void ParticleEmitter::ResetEmitterPositions()
{
    Transform* t = QueryComponent<Transform>();
    const Vector3f p = worldSpace && t != nullptr ? t->GetPosition() : Vector3f(0, 0, 0);
    emitterPosition = previousEmitterPosition = p;
}

void ParticleEmitter::Emit(int count, float invDt)
{
    if (count <= 0)
        return;
    // Makes the first emission inherit no velocity. Otherwise an emitter at x = 100 would seem to
    // have come from the origin: with a step of 0.02 and a scale of 1, that is 5000 units per
    // second.
    if (needsPositionReset)
    {
        ResetEmitterPositions();
        needsPositionReset = false;
    }
    // The old size is also the index of the first new particle, which SetupParticles needs.
    const size_t live = m_Particles.size();
    const size_t total = std::min(live + size_t(count), size_t(kMaxLegacyParticles));
    if (total == live)
        return;
    m_Particles.resize_initialized(total, LegacyParticle());
    Transform* t = QueryComponent<Transform>();
    Matrix3x3f R;
    R.SetIdentity();
    Vector3f v;
    if (worldSpace)
    {
        if (t != nullptr)
        {
            emitterPosition = t->GetPosition();
            R = QuaternionToMatrix3x3(t->GetRotation());
        }
        // Inherited motion is added only in world space; in emitter space the particles already
        // move with the emitter.
        v = R.MultiplyVector3(localStartVelocity) + worldStartVelocity +
            (emitterPosition - previousEmitterPosition) * (inheritVelocityScale * invDt);
    }
    else
        v = localStartVelocity + (t != nullptr ? t->InverseTransformDirection(worldStartVelocity) : worldStartVelocity);
    SetupParticles(m_Particles, v, R, live);
}

// ---- animator

ParticleAnimator::ParticleAnimator(MemLabelId label)
    : Component(label), worldRotationAxis(0, 0, 0), localRotationAxis(0, 0, 0), randomForce(0, 0, 0), force(0, 0, 0),
      damping(1.0f), sizeGrow(0.0f), autodestruct(0), animateColor(true), stopSimulation(false)
{
    for (ColorRGBA32& c : colorAnimation)
        c = ColorRGBA32(255, 255, 255, 255);
}

// State 0 is off and 1 is armed; 2 means that Update has seen a live particle since.
bool ParticleAnimator::IsAutodestructDone(const LegacyParticleInfo& info) const
{
    if (autodestruct == 0)
        return false;
    if (autodestruct == 2)
        return true;
    return info.hasEverEmitted && !info.emitting;
}

void ParticleAnimator::Update(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt)
{
    // The destruction an exhausted autodestructing emitter asks for goes through the delayed
    // calls of the scripting layer, which concrete pipelines provide; here it only stops.
    if (particles.empty())
        return;
    if (autodestruct == 1)
        autodestruct = 2;
    if (stopSimulation)
        return;
    // Inverted bounds let the first Grow set both corners to its point. They stay inverted if
    // every particle dies in this step.
    const float inf = std::numeric_limits<float>::infinity();
    info.boundsMin = Vector3f(inf, inf, inf);
    info.boundsMax = Vector3f(-inf, -inf, -inf);
    AnimateParticles(particles, info, dt);
    // An upper bound: the largest start size grown over the longest life. A maxSize of 2 with
    // sizeGrow 0.5 and 2 seconds gives 2 · 1.5² = 4.5. Shrinking particles are largest at birth.
    info.maxRenderSize = sizeGrow >= 0.0f ? info.maxSize * std::pow(sizeGrow + 1.0f, info.maxEnergy) : info.maxSize;
}

void ParticleAnimator::AnimateParticles(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt)
{
    Transform* t = QueryComponent<Transform>();
    Vector3f axis;
    if (info.worldSpace)
        axis = worldRotationAxis + (t != nullptr ? t->TransformDirection(localRotationAxis) : localRotationAxis);
    else
        axis = localRotationAxis + (t != nullptr ? t->InverseTransformDirection(worldRotationAxis) : worldRotationAxis);
    const Vector3f a = axis * dt;
    // Powers of dt make the result independent of how time is divided: damping 0.25 gives 0.5 for
    // half a second, and two such steps give 0.25.
    const float d = std::pow(damping, dt);
    const float g = std::pow(sizeGrow + 1.0f, dt);
    const Vector3f F = force * dt;
    const Vector3f R = randomForce * dt;
    for (size_t i = 0; i < particles.size();)
    {
        LegacyParticle& p = particles[i];
        p.energy -= dt;
        if (p.energy <= 0.0f)
        {
            // The index stays put, because the slot now holds the former last particle, which has
            // not been handled yet.
            KillLegacyParticle(particles, i);
            continue;
        }
        if (animateColor)
        {
            // The five colours run from index 0 at birth to 4 at death. With 2.5 of 4 seconds
            // left, k = 2.5, j = 2 and w = 128, halfway between colours 2 and 1. The upper limit
            // keeps j at 3, as 4 would index colour −1.
            const float k = std::min(4.0f * p.energy / p.startEnergy, 4.0f - 0.00001f);
            const int j = std::max(int(k), 0);
            const int w = int((k - float(j)) * 255.0f + 0.5f);
            p.color = Lerp8(colorAnimation[4 - j], colorAnimation[3 - j], w);
        }
        p.velocity = p.velocity * d + F;
        // Three draws are made per surviving particle even when randomForce is zero, so that
        // setting does not shift the sequence.
        const float rx = gAnimatorRandom.NextFloat();
        const float ry = gAnimatorRandom.NextFloat();
        const float rz = gAnimatorRandom.NextFloat();
        p.velocity += Vector3f(R.x * (1.0f - 2.0f * rx), R.y * (1.0f - 2.0f * ry), R.z * (1.0f - 2.0f * rz));
        // A first-order rotation about the axis, meant for small angles per step. The position
        // below uses the velocity after all these changes.
        p.velocity += Cross(a, p.velocity);
        p.position += p.velocity * dt;
        p.size *= g;
        Grow(info, p.position);
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
}

// ---- world collider

WorldParticleCollider::WorldParticleCollider(MemLabelId label)
    : Component(label), minKillVelocity(0.0f), bounceFactor(0.5f), collisionEnergyLoss(0.0f), collidesWith{0xFFFFFFFFu},
      sendCollisionMessage(false)
{
}

void WorldParticleCollider::Update(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt)
{
    IRaycast* raycast = GetRaycastInterface();
    if (raycast == nullptr)
        return;
    Transform* t = QueryComponent<Transform>();
    // Identity matrices let world-space particles take the same path. The matrix without scale
    // keeps lengths, so speeds and sizes need no conversion.
    Matrix4x4f toWorld, toLocal;
    toWorld.SetIdentity();
    toLocal.SetIdentity();
    if (!info.worldSpace && t != nullptr)
    {
        toWorld = t->GetLocalToWorldMatrixNoScale();
        Matrix4x4f::InvertAffine(toWorld, toLocal);
    }
    for (size_t i = 0; i < particles.size();)
    {
        LegacyParticle& p = particles[i];
        Vector3f position = toWorld.MultiplyPoint3(p.position);
        Vector3f velocity = toWorld.MultiplyVector3(p.velocity);
        const Vector3f s = velocity * dt;
        const float L = Magnitude(s);
        // Also keeps the division by L below away from zero.
        if (L < 0.00001f)
        {
            ++i;
            continue;
        }
        BatchedRaycast ray;
        ray.userData = 0;
        // The animator has already moved the particle, so the ray starts at its previous position
        // and reaches half its size beyond the present one. A step of 0.2 with size 0.1 gives a
        // ray 0.25 long.
        ray.from = position - s;
        ray.to = ray.from + s / L * (L + 0.5f * p.size);
        BatchedRaycastResult hit;
        if (raycast->BatchIntersect(&ray, 1, &hit, collidesWith.m_Bits, false) < 1)
        {
            ++i;
            continue;
        }
        const Vector3f n = hit.normal;
        // Reflects about the normal, then scales: (3, −4, 0) on an upward normal with bounceFactor
        // 0.5 becomes (1.5, 2, 0).
        velocity = (velocity - n * (2.0f * Dot(n, velocity))) * bounceFactor;
        // Slightly more than half the size, which leaves a small gap between the particle and the
        // surface.
        position = hit.point + n * (0.51f * p.size);
        p.position = toLocal.MultiplyPoint3(position);
        p.velocity = toLocal.MultiplyVector3(velocity);
        if (sendCollisionMessage)
        {
            Object* other = Object::FindLoadedObject(hit.colliderInstanceID);
            GameObject* otherObject = other != nullptr && other->IsDerivedFrom(ClassID_Component)
                                          ? static_cast<Component*>(other)->GetGameObjectPtr()
                                          : nullptr;
            if (otherObject != nullptr && GetGameObjectPtr() != nullptr)
            {
                // Each object is told of the other, so both sides can respond.
                MessageData toThis;
                toThis.SetObject(otherObject, ClassID_GameObject);
                GetGameObjectPtr()->SendEngineMessage(kOnParticleCollision, toThis);
                MessageData toOther;
                toOther.SetObject(GetGameObjectPtr(), ClassID_GameObject);
                otherObject->SendEngineMessage(kOnParticleCollision, toOther);
            }
        }
        p.energy -= collisionEnergyLoss;
        // Squared speeds avoid a square root. A minKillVelocity of 0 kills nothing by speed, since
        // the comparison is strict.
        if (p.energy <= 0.0f || SqrMagnitude(p.velocity) < minKillVelocity * minKillVelocity)
        {
            KillLegacyParticle(particles, i);
            continue;
        }
        // Only widens the bounds; positions that the animator recorded before the bounce remain
        // included.
        Grow(info, p.position);
        ++i;
    }
}

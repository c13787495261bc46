#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/dynamic_array.h"

// The older particle pipeline, one component per stage on one game object: an emitter that
// owns the particles and makes them at a rate, an animator that ages and moves them, a world
// collider that bounces them off physics colliders, and a renderer. The emitter drives the
// others once a frame. The engine registers the emitter as an abstract class and no concrete
// emitter, animator or collider, so in the player the pipeline has nothing to run; concrete
// kinds build on the contract here.

struct LegacyParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBA32 color;
};

struct LegacyParticleInfo
{
    Vector3f boundsMin;
    Vector3f boundsMax;
    float maxSize;
    float maxRenderSize;
    float maxEnergy;
    bool worldSpace;
    bool hasEverEmitted;
    bool emitting;

    LegacyParticleInfo()
        : boundsMin(0, 0, 0), boundsMax(0, 0, 0), maxSize(0), maxRenderSize(0), maxEnergy(0), worldSpace(false),
          hasEverEmitted(false), emitting(false) {}
};

typedef dynamic_array<LegacyParticle> LegacyParticleArray;

enum
{
    kMaxLegacyParticles = 16250,
    ClassID_ParticleAnimator = 12,
    ClassID_WorldParticleCollider = 76,
    ClassID_LegacyParticleRenderer = 26
};

class ParticleEmitter : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(ParticleEmitter, Component)
public:
    explicit ParticleEmitter(MemLabelId label);
    ~ParticleEmitter() override;

    static void InitializeClass();
    static void CleanupClass() {}

    // Listed while awake on an active game object.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;

    // The player's step: every listed emitter with the frame's delta time.
    static void UpdateAll();
    static void UpdateAll(float dt);
    void Update(float dt);
    void TimedEmit(float dt);
    void Emit(int count, float invDt);

    LegacyParticleArray& GetParticles() { return m_Particles; }
    LegacyParticleInfo& GetInfo() { return m_Info; }

    Vector3f emitterPosition;
    Vector3f previousEmitterPosition;
    float emissionAccumulator;
    float sizeMax;
    float lifeMax;
    float rateMin;
    float rateMax;
    float inheritVelocityScale;
    Vector3f worldStartVelocity;
    Vector3f localStartVelocity;
    bool worldSpace;
    bool active;
    bool emitting;
    bool singleShot;
    bool needsPositionReset;

protected:
    // The concrete emitter's set-up of the particles from first on, with the start velocity and
    // the emission rotation.
    virtual void SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                                size_t first) = 0;

private:
    void ResetEmitterPositions();

    LegacyParticleArray m_Particles;
    LegacyParticleInfo m_Info;
    IntrusiveListNode<ParticleEmitter> m_ListNode;
};

// The animator stage: ages, colours, accelerates, spins, grows and moves the particles.
class ParticleAnimator : public Component
{
    REGISTER_DERIVED_CLASS(ParticleAnimator, Component)
public:
    explicit ParticleAnimator(MemLabelId label);

    void Update(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt);
    bool IsAutodestructDone(const LegacyParticleInfo& info) const;
    void AnimateParticles(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt);

    Vector3f worldRotationAxis;
    Vector3f localRotationAxis;
    Vector3f randomForce;
    Vector3f force;
    float damping;
    float sizeGrow;
    ColorRGBA32 colorAnimation[5];
    int autodestruct;
    bool animateColor;
    bool stopSimulation;
};

// The collider stage: raycasts each particle's last step against the physics world.
class WorldParticleCollider : public Component
{
    REGISTER_DERIVED_CLASS(WorldParticleCollider, Component)
public:
    explicit WorldParticleCollider(MemLabelId label);

    void Update(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt);

    float minKillVelocity;
    float bounceFactor;
    float collisionEnergyLoss;
    ParticleLayerMask collidesWith;
    bool sendCollisionMessage;
};

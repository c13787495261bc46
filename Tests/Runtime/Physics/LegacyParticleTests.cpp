/*
 * Drives the legacy particle stages with hand-picked time steps and compares the particle array
 * with values worked out by hand. Some tests run whole frames through the static update of all
 * emitters; others switch emission off, fill the array themselves and call the animator or the
 * collider directly. State carries over between the calls of a test, so each expected number
 * depends on the steps before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Physics/BoxCollider.h"
#include "Tests/Runtime/Physics/LegacyEmitterProbe.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

// The legacy pipeline's contract, driven through a test-only concrete emitter: emission by
// rate and single shot, the animator's ageing and moving, and the world collider bouncing a
// particle off a physics box.

namespace
{
    // Each call makes a new object with its own emitter, and the static update also advances the
    // emitters made earlier in the same test.
    class LegacyParticles : public PhysicsTest
    {
    protected:
        LegacyEmitterProbe& Emitter(const Vector3f& position = Vector3f(0, 0, 0))
        {
            GameObject& go = Make("Emitter", position);
            return Add<LegacyEmitterProbe>(go);
        }
    };
}

TEST_F(LegacyParticles, ContinuousEmissionOwesFractionsAndSingleShotsWaitForTheLastParticle)
{
    LegacyEmitterProbe& e = Emitter();
    e.rateMin = e.rateMax = 10.0f;
    e.lifeMax = 2.0f;
    e.startEnergy = 10.0f;
    ParticleEmitter::UpdateAll(0.00005f);
    EXPECT_EQ(0u, e.GetParticles().capacity()) << "a frame that short updates no emitter";
    // Ten a second over 0.05 s is half a particle a frame, and the fraction is carried: 0.5, 1.0,
    // 1.5, 2.0 give 0, 1, 1, 2. There is no animator here, so nothing dies and the size is the
    // number emitted.
    const size_t expected[4] = {0, 1, 1, 2};
    for (size_t frame = 0; frame < 4; ++frame)
    {
        ParticleEmitter::UpdateAll(0.05f);
        EXPECT_EQ(expected[frame], e.GetParticles().size()) << "frame " << frame;
    }
    EXPECT_EQ(21u, e.GetParticles().capacity()) << "20 + 0.99999994 is 21 in single precision";

    LegacyEmitterProbe& shot = Emitter();
    shot.singleShot = true;
    shot.rateMin = shot.rateMax = 30.0f;
    shot.startEnergy = 0.1f;
    GameObject* go = shot.GetGameObjectPtr();
    ParticleAnimator& animator = Add<ParticleAnimator>(*go);
    animator.animateColor = false;
    // The frame that emits also ages: 0.1 of energy falls to 0.05 here, to 0.03 after the next
    // 0.02 s, and below zero after 0.04 s more.
    ParticleEmitter::UpdateAll(0.05f);
    EXPECT_EQ(30u, shot.GetParticles().size());
    ParticleEmitter::UpdateAll(0.02f);
    EXPECT_EQ(30u, shot.GetParticles().size()) << "nothing more while any is alive";
    ParticleEmitter::UpdateAll(0.04f);
    EXPECT_EQ(0u, shot.GetParticles().size()) << "all died";
    ParticleEmitter::UpdateAll(0.02f);
    EXPECT_EQ(30u, shot.GetParticles().size()) << "then the next shot";

    // An explicit Emit works on top of the 30 alive, but the total is cut off at the limit.
    shot.Emit(20000, 1.0f);
    EXPECT_EQ(size_t(kMaxLegacyParticles), shot.GetParticles().size());
}

TEST_F(LegacyParticles, LocalEmittersStayAtTheOriginAndInheritNoVelocity)
{
    LegacyEmitterProbe& e = Emitter(Vector3f(5, 0, 0));
    e.worldSpace = false;
    e.rateMin = e.rateMax = 100.0f;
    e.lifeMax = 1.0f;
    e.inheritVelocityScale = 1.0f;
    ParticleEmitter::UpdateAll(0.1f);
    e.QueryComponent<Transform>()->SetPosition(Vector3f(9, 0, 0));
    ParticleEmitter::UpdateAll(0.1f);
    EXPECT_EQ(0.0f, e.emitterPosition.x);
    EXPECT_EQ(0.0f, e.previousEmitterPosition.x);
    EXPECT_EQ(0.0f, e.lastStartVelocity.x);

    LegacyEmitterProbe& moving = Emitter(Vector3f(0, 0, 0));
    moving.rateMin = moving.rateMax = 100.0f;
    moving.lifeMax = 1.0f;
    moving.inheritVelocityScale = 1.0f;
    // The first update gives the emitter a previous position; moving 1 unit before the next one,
    // over 0.1 s, is then a velocity of 10.
    ParticleEmitter::UpdateAll(0.1f);
    moving.QueryComponent<Transform>()->SetPosition(Vector3f(1, 0, 0));
    ParticleEmitter::UpdateAll(0.1f);
    EXPECT_NEAR(10.0f, moving.lastStartVelocity.x, 1e-4f) << "world space: the emitter's own velocity is inherited";
}

TEST_F(LegacyParticles, TheAnimatorAgesColoursAndDampsItsParticles)
{
    LegacyEmitterProbe& e = Emitter();
    ParticleAnimator& a = Add<ParticleAnimator>(*e.GetGameObjectPtr());
    e.emitting = false;
    LegacyParticleArray& p = e.GetParticles();
    p.resize_initialized(2, LegacyParticle());
    // Less energy than the 0.02 s step, so this one dies in the first pass and the last particle
    // is moved into its slot.
    p[0].energy = 0.01f;
    p[0].startEnergy = 1.0f;
    p[1].energy = p[1].startEnergy = 4.0f;
    p[1].velocity = Vector3f(2, 0, 0);
    for (int k = 0; k < 5; ++k)
        a.colorAnimation[k] = ColorRGBA32(UInt8(k * 50), 0, 0, 255);
    a.damping = 0.5f;
    a.AnimateParticles(p, e.GetInfo(), 0.02f);
    ASSERT_EQ(1u, p.size()) << "the exhausted one died and the last took its place";
    EXPECT_NEAR(3.98f, p[0].energy, 1e-5f) << "the moved one is animated in the same pass";
    // One second leaves 3 of 4, a quarter of the life gone; with five colours, and so four
    // intervals, that lands exactly on colour 1, whose red is 50.
    p[0].energy = 3.0f + 1.0f;
    a.AnimateParticles(p, e.GetInfo(), 1.0f);
    EXPECT_EQ(ColorRGBA32(50, 0, 0, 255), p[0].color) << "k = 3: colour 1";
    // The factor 0.5^0.02 comes from the first pass, which had already damped this particle after
    // moving it: 2 * 0.986 * 0.5 is about 0.986.
    EXPECT_NEAR(2.0f * std::pow(0.5f, 0.02f) * 0.5f, p[0].velocity.x, 1e-4f) << "damping 0.5 over one second halves";
    a.sizeGrow = -0.5f;
    e.GetInfo().maxSize = 2.0f;
    a.Update(p, e.GetInfo(), 0.1f);
    EXPECT_EQ(2.0f, e.GetInfo().maxRenderSize) << "shrinking keeps the largest size";
}

TEST_F(LegacyParticles, AWorldColliderParticleBouncesOffABox)
{
    GameObject& floor = Make("Floor", Vector3f(0, -1, 0));
    Add<BoxCollider>(floor).SetSize(Vector3f(10, 1, 10));
    Step();
    LegacyEmitterProbe& e = Emitter(Vector3f(0, 0, 0));
    e.emitting = false;
    WorldParticleCollider& c = Add<WorldParticleCollider>(*e.GetGameObjectPtr());
    c.bounceFactor = 0.5f;
    LegacyParticleArray& p = e.GetParticles();
    p.resize_initialized(1, LegacyParticle());
    // At -2 over 0.1 s a particle covers 0.2, so one now at -0.55 came from -0.35 and has crossed
    // the box's top at -0.5.
    p[0].position = Vector3f(0, -0.55f, 0);
    p[0].velocity = Vector3f(0, -2, 0);
    p[0].energy = p[0].startEnergy = 5.0f;
    p[0].size = 0.1f;
    // No emitter update runs in this test, so the info is told by hand that positions are in world
    // space.
    e.GetInfo().worldSpace = true;
    c.Update(p, e.GetInfo(), 0.1f);
    ASSERT_EQ(1u, p.size());
    EXPECT_NEAR(1.0f, p[0].velocity.y, 1e-4f) << "reflected and halved";
    // The offset of 0.051 is half the size of 0.1 plus a gap of 0.001.
    EXPECT_NEAR(-0.5f + 0.051f, p[0].position.y, 1e-3f) << "placed just above the hit";

    // A particle that barely moves never collides; a slow one after the bounce dies.
    p[0].velocity = Vector3f(0, -0.00001f, 0);
    c.Update(p, e.GetInfo(), 0.1f);
    EXPECT_EQ(1u, p.size());
    // The bounce changed both values, so they are set again; the speed after this bounce is 1,
    // below the limit of 5.
    p[0].position = Vector3f(0, -0.55f, 0);
    p[0].velocity = Vector3f(0, -2, 0);
    c.minKillVelocity = 5.0f;
    c.Update(p, e.GetInfo(), 0.1f);
    EXPECT_EQ(0u, p.size());
}

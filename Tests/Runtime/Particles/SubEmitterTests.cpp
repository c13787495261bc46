/*
 * Checks that particles dying or living in one system emit into another, and that updates through
 * the job threads give the same result as updates on the calling thread. The fixture builds a
 * parent and a target, runs frames either way, then merges the target's staged particles so that
 * they can be read. The particles sent to the target outlive the run, so counting them counts the
 * emissions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Particles/SubModule.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    void Burst(ParticleSystem& ps, int count, float lifetime, float speed)
    {
        ps.GetShapeModule().enabled = false;
        ps.GetSettings().playOnAwake = false;
        ps.GetInitialModule().startSpeed.scalar = speed;
        ps.GetInitialModule().startLifetime.scalar = lifetime;
        // Well above the bursts used here, so that this cap doesn't limit the counts under test.
        ps.GetInitialModule().maxNumParticles = 100000;
        EmissionModule& e = ps.GetEmissionModule();
        e.rate.scalar = 0.0f;
        e.burstCount = 1;
        e.burstParticleCount[0] = UInt16(count);
        e.burstTime[0] = 0.0f;
        ps.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }

    class SubEmitterTest : public ParticleTest
    {
    protected:
        void TearDown() override
        {
            // The particle systems hold a plain pointer to the scheduler, so it is cleared before
            // the scheduler is destroyed.
            ParticleSystem::SetJobScheduler(nullptr);
            scheduler.reset();
            ParticleTest::TearDown();
        }

        // A parent whose particles each give the target a burst of 5 when they die.
        void MakePair(int parentBurst)
        {
            parent = &MakeSystem("Parent");
            Burst(*parent, parentBurst, 0.1f, 1.0f);
            parent->GetSettings().looping = false;
            target = &MakeSystem("Target");
            // Speed 0 keeps the new particles where the parent particle died, and a life of 10 s
            // outlasts the run. Only the parent is played; the target comes alive through the
            // emission.
            Burst(*target, 5, 10.0f, 0.0f);
            parent->GetSubModule().enabled = true;
            parent->GetSubModule().subEmitterDeath = target;
            parent->Play();
        }

        // Frames through the job threads, or the same updates on the calling thread.
        void Run(bool threaded, int frames)
        {
            if (threaded)
            {
                scheduler.reset(new JobScheduler(3, 4));
                ParticleSystem::SetJobScheduler(scheduler.get());
            }
            for (int i = 0; i < frames; ++i)
            {
                if (threaded)
                {
                    ParticleSystem::BeginUpdateAll(0.03f);
                    ParticleSystem::EndUpdateAll();
                }
                else
                    parent->UpdateImmediate(0.03f, false);
            }
            // Particles emitted into the target wait in a staging area; without this merge the
            // counts read from GetParticles could miss them.
            target->MergeStagingParticles();
        }

        std::unique_ptr<JobScheduler> scheduler;
        ParticleSystem* parent = nullptr;
        ParticleSystem* target = nullptr;
    };

    std::vector<float> SortedZ(ParticleSystem& ps)
    {
        std::vector<float> z;
        for (size_t i = 0; i < ps.GetParticles().Size(); ++i)
            z.push_back(ps.GetParticles().position[i].z);
        // The two ways of updating may add particles in a different order, so only sorted
        // positions can be compared one by one.
        std::sort(z.begin(), z.end());
        return z;
    }
}

TEST_F(SubEmitterTest, EachDeathGivesTheTargetItsBurstAndReplayEqualsDirectEmission)
{
    std::vector<float> positions[2];
    for (bool threaded : {false, true})
    {
        MakePair(4);
        Run(threaded, 8);
        EXPECT_EQ(0u, parent->GetParticles().Size());
        ASSERT_EQ(20u, target->GetParticles().Size()) << "4 deaths, 5 each";
        EXPECT_TRUE(target->GetRuntime().isSubEmitter);
        EXPECT_TRUE(target->IsPlaying()) << "an emptied target comes alive when emitted into";
        EXPECT_TRUE(target->GetRuntime().stopEmitting);
        EXPECT_TRUE(target->IsListed());
        // The emission had set the flag, so it is cleared first; otherwise the check after Play
        // could not tell a refused start from an earlier one.
        target->GetRuntime().playing = false;
        target->Play();
        EXPECT_FALSE(target->IsPlaying()) << "a sub-emitter target does not play by itself";
        positions[threaded ? 1 : 0] = SortedZ(*target);
        // Speed 1 for a life of 0.1 s gives z = 0.1; the tolerance is one frame of 0.03 s plus a
        // little rounding.
        for (float z : positions[threaded ? 1 : 0])
            EXPECT_NEAR(0.1f, z, 0.031f) << "where the parent particle died";
        // Both objects go before the next pass, so that the threaded update of all systems doesn't
        // also step the pair from the first pass.
        DestroyObjectHighLevel(&parent->GetGameObject(), true);
        DestroyObjectHighLevel(&target->GetGameObject(), true);
    }
    ASSERT_EQ(positions[0].size(), positions[1].size());
    for (size_t i = 0; i < positions[0].size(); ++i)
        EXPECT_NEAR(positions[0][i], positions[1][i], 1e-5);
}

TEST_F(SubEmitterTest, AFullRecordBufferDropsTheRest)
{
    MakePair(2000);
    parent->GetInitialModule().maxNumParticles = 5000;
    ReportCapture capture;
    // The 2000 particles share one birth time and one lifetime of 0.1 s, so they die in the same
    // update and compete for its 1024 records. Six frames make 0.18 s, enough to reach that
    // update.
    Run(true, 6);
    EXPECT_EQ(0u, parent->GetParticles().Size());
    EXPECT_EQ(1024u * 5u, target->GetParticles().Size()) << "1024 records at most per update";
    EXPECT_EQ(0u, capture.Count()) << "dropping is silent";
}

TEST_F(SubEmitterTest, BirthTargetsEmitOverTheParentsLifeAfterTheirDelay)
{
    parent = &MakeSystem("Parent");
    Burst(*parent, 1, 1.0f, 0.0f);
    target = &MakeSystem("Target");
    Burst(*target, 0, 10.0f, 0.0f);
    target->GetEmissionModule().burstCount = 0;
    target->GetEmissionModule().rate.scalar = 100.0f;
    target->GetSettings().startDelay = 0.2f;
    target->GetSettings().looping = false;
    // Emission runs for 0.5 s after a delay of 0.2 s, so it stops at 0.7 s: 100 x 0.5 = 50
    // particles.
    target->GetSettings().lengthInSec = 0.5f;
    parent->GetSubModule().enabled = true;
    parent->GetSubModule().subEmitterBirth1 = target;
    parent->Play();
    ParticleSystem* births[2];
    // Only the second birth slot is filled; the result is packed from the front, without a gap for
    // the empty first one.
    EXPECT_EQ(1, parent->GetSubModule().GetSubEmittersOfKind(0, births)) << "dense: slot 1 comes first";
    ParticleSystem* all[SubModule::kSlots];
    EXPECT_EQ(1, parent->GetSubModule().GetSubEmitters(all));
    // 30 x 0.03 = 0.9 s, past the end of the emission yet within the parent particle's life of 1
    // s.
    Run(false, 30);
    // Ages 0.2 to 0.7 of the parent particle at 100 per second.
    EXPECT_NEAR(50.0, double(target->GetParticles().Size()), 2.0);
}

#pragma once

#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"

class TimeManager;

// The object model with the particle classes registered and their message handlers
// installed, as engine start-up does. Idempotent.
void EnsureParticleTestModel();

// A time manager with fixed steps of 0.02 s, and particle systems on active game objects;
// everything made here is destroyed afterwards.
class ParticleTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A system on a new active game object, without a renderer, not yet awoken.
    ParticleSystem& MakeSystem(const char* name = "Effect");
    // A bare system, attached to nothing, for transfers.
    ParticleSystem& MakeDetached();

    TimeManager* time = nullptr;
    std::vector<int> made;
};

std::vector<UInt8> WriteParticleObject(Object& object);
bool ReadParticleObject(Object& object, const std::vector<UInt8>& bytes);
// The top-level fields of an object's type tree as "name type".
std::vector<std::string> ParticleFieldLines(Object& object);

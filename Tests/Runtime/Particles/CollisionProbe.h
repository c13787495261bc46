#pragma once

#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"

enum
{
    ClassID_ParticleCollisionProbe = 220
};

// A test component that logs each "OnParticleCollision" it receives as
// "<own object> <other object>", and can destroy another object from inside its handler.
class ParticleCollisionProbe : public Component
{
    REGISTER_DERIVED_CLASS(ParticleCollisionProbe, Component)
public:
    explicit ParticleCollisionProbe(MemLabelId label) : Component(label) {}
    static void InitializeClass();
    static std::vector<std::string>& Log();
    static Object*& DestroyTarget();
};

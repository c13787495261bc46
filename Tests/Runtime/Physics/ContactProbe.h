#pragma once

#include <functional>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"

enum
{
    ClassID_ContactProbe = 220
};

// A test component that handles the collision, trigger and controller-hit messages and logs each one as
// "<own object> <message> <other object>" into one shared log. While a test asks for it, it also
// logs the write-back's velocity changes as "<own object> OnDidVelocityChange".
class ContactProbe : public Component
{
    REGISTER_DERIVED_CLASS(ContactProbe, Component)
public:
    explicit ContactProbe(MemLabelId label) : Component(label) {}
    UInt32 GetSupportedMessages() override { return kHasCollisionStay | kHasCollisionEnterExit; }

    static void InitializeClass();
    static std::vector<std::string>& Log();
    // Set by a test: the probe tries to destroy this object immediately from its handler.
    static Object*& DestroyTarget();
    static bool& LogVelocityChanges();
    // Set by a test: run once, by the first velocity change logged after it is set.
    static std::function<void()>& VelocityAction();
    // Set by a test: run once, by the first collision or trigger message logged after it is set.
    static std::function<void()>& ContactAction();
};

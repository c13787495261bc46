/*
 * Registers calls by name, advances a fake clock and checks which names are called at what time.
 * Step runs a single update pass, and the manager hands each due call to RecordCall, which appends
 * it to gCalls instead of running a script. SetUp connects the clock, the callback and the manager
 * and gives the behaviour a managed instance.
 */
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/Mono/MonoTestModel.h"

// Invoke and InvokeRepeating: script methods called by name from the delayed-call steps.
namespace
{
std::vector<std::string> gCalls;
bool RecordCall(Object&, const char* name)
{
    // The time is logged in tenths, so a call at 10.5 reads 105. The half-second steps are exact
    // in binary, so the cast loses nothing.
    gCalls.push_back(std::string(name) + "@" + std::to_string(int(gNow * 10)));
    return true;
}

// Any object stands in for the script component; a managed instance is what makes it callable.
ScriptingObject* const kInstance = reinterpret_cast<ScriptingObject*>(uintptr_t(0x100));

class InvokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureModel();
        gNow = 10.0;
        gFrame = 1;
        gCalls.clear();
        DelayedCallManager::SetTimeSource(&kFakeSource);
        SetInvokeCallMethodByName(&RecordCall);
        m_Calls = NewObject();
        SetManagerInTable(ManagerContext::kDelayedCallManager, m_Calls);
        m_Behaviour = NewObject();
        m_Behaviour->SetManagedObject(kInstance);
    }
    void TearDown() override
    {
        // The instance is a made-up address, so it is taken off before the object is destroyed.
        m_Behaviour->SetManagedObject(nullptr);
        Object::DestroyObject(m_Behaviour);
        Object::DestroyObject(m_Calls);
        SetInvokeCallMethodByName(nullptr);
        DelayedCallManager::SetTimeSource(nullptr);
    }
    static DelayedCallManager* NewObject()
    {
        return static_cast<DelayedCallManager*>(
            Object::AssignNewInstanceID(DelayedCallManager::Produce(kMemManager, kCreateObjectDefault)));
    }
    void Step(double dt)
    {
        gNow += dt;
        ++gFrame;
        m_Calls->Update(DelayedCallManager::kRunDynamicFrameRate);
    }

    DelayedCallManager* m_Calls = nullptr;
    DelayedCallManager* m_Behaviour = nullptr;
};

TEST_F(InvokeTest, RepeatRateMustBeZeroOrAboveTheMinimum)
{
    struct Case
    {
        float rate;
        bool valid;
    };
    // Zero means a single call. 0.00001 is refused and 0.00002 accepted, so the minimum lies
    // between them.
    const Case cases[] = {{0.0F, true}, {0.5F, true}, {0.00001F, false}, {-1.0F, false}, {0.00002F, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        // Calls from earlier rows stay registered, so each row compares with the count before it;
        // a refused rate must add nothing.
        size_t before = m_Calls->GetCallCount();
        EXPECT_EQ(c.valid, RegisterInvokeMethodDelayed(*m_Behaviour, "Fire", 1.0F, c.rate));
        EXPECT_EQ(before + (c.valid ? 1 : 0), m_Calls->GetCallCount());
    }
    EXPECT_FALSE(IsValidInvokeRepeatRate(std::numeric_limits<float>::quiet_NaN()));
}

TEST_F(InvokeTest, InvokeOnceAndRepeatingThenCancelByName)
{
    std::string name = "Fire";
    EXPECT_TRUE(RegisterInvokeMethodDelayed(*m_Behaviour, name.c_str(), 0.5F, 0.0F));
    // The name is copied: the caller's text may go.
    name = "Gone";
    EXPECT_TRUE(RegisterInvokeMethodDelayed(*m_Behaviour, "Tick", 0.0F, 1.0F));
    // The clock runs from 10.5 to 13. At 10.5 Tick, due at 9, goes before Fire, due at 10.5,
    // although Fire was registered first. Tick's calls for 10 and 11 follow at 11 and 11.5, the
    // one for 12 is on time, and at 12.5 nothing is due.
    for (int i = 0; i < 6; ++i)
        Step(0.5);
    // A zero delay is due one second early (at 9, then 10, 11, ...): the late repeats catch up
    // one per pass.
    EXPECT_EQ((std::vector<std::string>{"Tick@105", "Fire@105", "Tick@110", "Tick@115", "Tick@120", "Tick@130"}),
              gCalls);

    // Fire ran once and is already gone, so this cancels nothing and the one call left is Tick's.
    CancelInvokeMethodDelayed(*m_Behaviour, "Fire");
    EXPECT_EQ(1u, m_Calls->GetCallCount());
    CancelInvokeMethodDelayed(*m_Behaviour, "Tick");
    EXPECT_EQ(0u, m_Calls->GetCallCount());
}

TEST_F(InvokeTest, BehaviourWithoutInstanceIsNotCalledAndCancelAllClearsEverything)
{
    RegisterInvokeMethodDelayed(*m_Behaviour, "A", 0.0F, 0.0F);
    RegisterInvokeMethodDelayed(*m_Behaviour, "B", 0.0F, 2.0F);
    m_Behaviour->SetManagedObject(nullptr);
    // Both calls come due and neither is made. The single call A is used up all the same, while B
    // repeats and stays registered, which leaves one.
    Step(0.5);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(1u, m_Calls->GetCallCount());
    m_Behaviour->SetManagedObject(kInstance);
    RegisterInvokeMethodDelayed(*m_Behaviour, "C", 5.0F, 0.0F);
    // A null name matches every call of the behaviour, here the repeating B and the still pending
    // C.
    CancelInvokeMethodDelayed(*m_Behaviour, nullptr);
    EXPECT_EQ(0u, m_Calls->GetCallCount());
}
}

/*
 * Drives a DelayedCallManager by hand on a fake clock and checks which callbacks run, in what
 * order and at what time, and when the cleanup of their user data is called. The fixture sets gNow
 * and gFrame, installs the fake time source before it makes the manager, and puts that manager in
 * the manager table. A test registers calls, moves the time or the frame, and calls Update with
 * the step it wants. Callbacks append to gLog and the cleanup counts in gCleanups, so the
 * expectations are comparisons with these two globals, which SetUp resets.
 */
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/Mono/MonoTestModel.h"

namespace
{
// Made through the class's own factory, whatever the class list registered.
DelayedCallManager* NewManager()
{
    Object* object = DelayedCallManager::Produce(kMemManager, kCreateObjectDefault);
    return static_cast<DelayedCallManager*>(Object::AssignNewInstanceID(object));
}

// What ran, in order, as "tag@time".
std::vector<std::string> gLog;
int gCleanups = 0;

// User data of a call. The manager is handed its address, so a Tag must outlive the calls
// registered with it.
struct Tag
{
    const char* name;
};

void Record(Object*, void* userData)
{
    // The cast to int cuts off the fraction: a call that runs at 10.9 is logged with "@10".
    gLog.push_back(std::string(static_cast<Tag*>(userData)->name) + "@" + std::to_string(int(gNow)));
}

void CountCleanup(void*)
{
    ++gCleanups;
}

class DelayedCallManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureModel();
        // Time 10 and frame 5 are the base of the numbers in the tests: a delay of 2 is due at 12,
        // and a next-frame call registered here may run from frame 6 on.
        gNow = 10.0;
        gFrame = 5;
        gLog.clear();
        gCleanups = 0;
        DelayedCallManager::SetTimeSource(&kFakeSource);
        m_Manager = NewManager();
        ASSERT_NE(nullptr, m_Manager);
        // DestroyObjectDelayed takes no manager argument, so the test that uses it needs this
        // manager in the table.
        SetManagerInTable(ManagerContext::kDelayedCallManager, m_Manager);
        // The object that owns the calls. A second manager will do, since the tests use it just as
        // an Object with an instance ID.
        m_Target = NewManager();
    }
    void TearDown() override
    {
        // A test that destroys the target itself sets m_Target to null; otherwise it would be
        // destroyed a second time here.
        if (m_Target != nullptr)
            Object::DestroyObject(m_Target);
        Object::DestroyObject(m_Manager);
        // Reset last, so that the fake clock is still in place while the objects are destroyed.
        DelayedCallManager::SetTimeSource(nullptr);
    }

    // One frame of the player loop's delayed-call steps at the given time.
    void Frame(double time)
    {
        gNow = time;
        // Counted up before the steps, so a call that was registered with kWaitForNextFrame in the
        // previous frame may run in this one.
        ++gFrame;
        m_Manager->Update(DelayedCallManager::kRunStartupFrame);
        m_Manager->Update(DelayedCallManager::kRunFixedFrameRate);
        m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
        // The dynamic step comes twice in a frame, for update and late update. A call without a
        // repeat must be gone after the first.
        m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
        m_Manager->Update(DelayedCallManager::kEndOfFrame);
    }

    DelayedCallManager* m_Manager = nullptr;
    DelayedCallManager* m_Target = nullptr;
};

TEST_F(DelayedCallManagerTest, RepeatingCallsFollowTheirInterval)
{
    Tag a{"a"}, b{"b"};
    m_Manager->CallDelayed(&Record, m_Target, 2.0F, &a, 2.0F, nullptr, DelayedCallManager::kRunDynamicFrameRate);
    // A zero delay is due at once (stored one second early), so it repeats at 11, 13, ...
    m_Manager->CallDelayed(&Record, m_Target, 0.0F, &b, 2.0F, nullptr, DelayedCallManager::kRunDynamicFrameRate);
    // The call with tag a is due at 12 and 14. The one with tag b runs at 10 and then at 11 and
    // 13, because its repeats count from the stored time 9 and not from 10.
    for (int t = 10; t <= 14; ++t)
    {
        gNow = t;
        m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    }
    EXPECT_EQ((std::vector<std::string>{"b@10", "b@11", "a@12", "b@13", "a@14"}), gLog);
}

TEST_F(DelayedCallManagerTest, LateRepeatingCallRunsOncePerPassAndKeepsItsSchedule)
{
    Tag a{"a"};
    m_Manager->CallDelayed(&Record, m_Target, 1.0F, &a, 1.0F, nullptr, DelayedCallManager::kRunDynamicFrameRate);
    // The call was due at 11, so by now it has three runs outstanding: 11, 12 and 13. One pass
    // makes up one of them, and the next due time is 11 + 1 = 12, counted from the old due time
    // and not from the current one.
    gNow = 13.0;
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ((std::vector<std::string>{"a@13"}), gLog);
    // Due at 12 and 13 now: one per pass.
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    // Three passes used up 11, 12 and 13. The fourth finds the call due at 14 and runs nothing,
    // but the call stays registered.
    EXPECT_EQ(3u, gLog.size());
    EXPECT_EQ(1u, m_Manager->GetCallCount());
}

TEST_F(DelayedCallManagerTest, IntervalTooSmallToMoveTheTimeRunsOncePerPass)
{
    // Two such calls would otherwise leapfrog each other for ever within one pass.
    Tag a{"a"}, b{"b"};
    // Near 100000 neighbouring floats are 0.0078125 apart, so adding 0.00002 in float gives the
    // same number back and the call would still be due after its repeat.
    gNow = 100000.0;
    m_Manager->CallDelayed(&Record, m_Target, 0.0F, &a, 0.00002F, nullptr, DelayedCallManager::kRunDynamicFrameRate);
    m_Manager->CallDelayed(&Record, m_Target, 0.0F, &b, 0.00002F, nullptr, DelayedCallManager::kRunDynamicFrameRate);
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ((std::vector<std::string>{"a@100000", "b@100000"}), gLog);
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(4u, gLog.size());
}

TEST_F(DelayedCallManagerTest, ModeBitsChooseTheSteps)
{
    struct Case
    {
        int mode;
        // Steps of one frame, in player-loop order: start, fixed, update, late update, end.
        const char* expected;
    };
    const Case cases[] = {
        {DelayedCallManager::kRunFixedFrameRate, "fixed"},
        {DelayedCallManager::kRunDynamicFrameRate, "update"},
        {DelayedCallManager::kRunStartupFrame, "start"},
        {DelayedCallManager::kEndOfFrame, "end"},
        {DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate, "fixed"},
        {DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate |
             DelayedCallManager::kRunStartupFrame,
         "start"},
    };
    // Runs parallel to names below: index i gives both the step passed to Update and the word a
    // case expects.
    const int steps[] = {DelayedCallManager::kRunStartupFrame, DelayedCallManager::kRunFixedFrameRate,
                         DelayedCallManager::kRunDynamicFrameRate, DelayedCallManager::kRunDynamicFrameRate,
                         DelayedCallManager::kEndOfFrame};
    const char* names[] = {"start", "fixed", "update", "late", "end"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Tag tag{"x"};
        gLog.clear();
        // Without a repeat the call is gone after its run, so the tag can live inside the loop and
        // the next case starts with no call left over.
        m_Manager->CallDelayed(&Record, m_Target, 0.0F, &tag, 0.0F, nullptr, c.mode);
        std::string ranAt;
        ++gFrame;
        for (int i = 0; i < 5; ++i)
        {
            size_t before = gLog.size();
            m_Manager->Update(steps[i]);
            // Keeps the first step that ran the call. A second run in a later step would show as a
            // log size above 1.
            if (gLog.size() != before && ranAt.empty())
                ranAt = names[i];
        }
        EXPECT_EQ(c.expected, ranAt);
        EXPECT_EQ(1u, gLog.size());
    }
}

TEST_F(DelayedCallManagerTest, NextFrameModeWaitsForTheNextFrame)
{
    Tag a{"a"};
    // Due at 12, registered in frame 5: not before frame 6.
    m_Manager->CallDelayed(&Record, m_Target, 2.0F, &a, 0.0F, nullptr,
                           DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame);
    // The due time is reached but the frame is still 5, so it is the frame condition alone that
    // holds the call back.
    gNow = 12.0;
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_TRUE(gLog.empty());
    Frame(12.0);
    EXPECT_EQ((std::vector<std::string>{"a@12"}), gLog);

    // Yield-null shape: registered during this frame's update, runs after next frame's update,
    // not after this frame's late update.
    gLog.clear();
    // Registered at time 12 in frame 6. The pass right after is still in frame 6, and Frame(13.0)
    // moves on to frame 7. The single entry at the end also shows that the second dynamic step of
    // frame 7 does not run the call again.
    m_Manager->CallDelayed(&Record, m_Target, 0.0F, &a, 0.0F, nullptr,
                           DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame);
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_TRUE(gLog.empty());
    Frame(13.0);
    EXPECT_EQ((std::vector<std::string>{"a@13"}), gLog);
}

TEST_F(DelayedCallManagerTest, EqualTimesRunInRegistrationOrder)
{
    Tag a{"a"}, b{"b"}, c{"c"};
    m_Manager->CallDelayed(&Record, m_Target, 1.0F, &a, 0.0F, nullptr, DelayedCallManager::kRunDynamicFrameRate);
    m_Manager->CallDelayed(&Record, m_Target, 0.5F, &b, 0.0F, nullptr, DelayedCallManager::kRunDynamicFrameRate);
    m_Manager->CallDelayed(&Record, m_Target, 1.0F, &c, 0.0F, nullptr, DelayedCallManager::kRunDynamicFrameRate);
    // The call with tag b is due at 10.5, the other two at 11. At 10.9 just b runs; at 11 the tie
    // between a and c is settled by which was registered first.
    gNow = 10.9;
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    gNow = 11.0;
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ((std::vector<std::string>{"b@10", "a@11", "c@11"}), gLog);
    EXPECT_EQ(0u, m_Manager->GetCallCount());
}

// Callbacks that change the manager while it runs.
DelayedCallManager* gManager = nullptr;
// Read in a pass after AddSameTime has returned, so it cannot be a local of that callback.
Tag gAdded{"added"};
Tag gSecond{"second"};

// A callback gets the object and the user data but no manager, so gManager must be set before a
// pass reaches this one.
void AddSameTime(Object* object, void* userData)
{
    Record(object, userData);
    gManager->CallDelayed(&Record, object, 0.0F, &gAdded, 0.0F, nullptr, DelayedCallManager::kRunDynamicFrameRate);
}

void CancelRecord(Object* object, void* userData)
{
    Record(object, userData);
    // Matches calls by the method Record, so the running call, whose method is CancelRecord, is
    // not among them. With a null match function the user data plays no part.
    gManager->CancelCallDelayed(object, &Record, nullptr, nullptr);
}

TEST_F(DelayedCallManagerTest, CallbacksMayAddAndCancelCalls)
{
    gManager = m_Manager;
    Tag a{"a"};
    m_Manager->CallDelayed(&AddSameTime, m_Target, 0.0F, &a, 0.0F, nullptr, DelayedCallManager::kRunDynamicFrameRate);
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    // Added during the pass with an earlier due time: waits for the next pass.
    EXPECT_EQ((std::vector<std::string>{"a@10"}), gLog);
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ((std::vector<std::string>{"a@10", "added@10"}), gLog);

    // The callback cancels the very node the pass would visit next.
    gLog.clear();
    Tag c{"cancel"};
    m_Manager->CallDelayed(&CancelRecord, m_Target, 0.0F, &c, 0.0F, &CountCleanup, DelayedCallManager::kRunDynamicFrameRate);
    m_Manager->CallDelayed(&Record, m_Target, 0.0F, &gSecond, 0.0F, &CountCleanup, DelayedCallManager::kRunDynamicFrameRate);
    m_Manager->CallDelayed(&Record, m_Target, 0.0F, &gSecond, 0.0F, &CountCleanup, DelayedCallManager::kRunDynamicFrameRate);
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ((std::vector<std::string>{"cancel@10"}), gLog);
    // Two cleanups come from the cancelled Record calls and one from the CancelRecord call itself
    // after its run.
    EXPECT_EQ(3, gCleanups);
    EXPECT_EQ(0u, m_Manager->GetCallCount());
}

bool MatchesTag(void* callUserData, void* cancelUserData)
{
    // Compares addresses, not names: two tags with the same text are different user data.
    return callUserData == cancelUserData;
}

TEST_F(DelayedCallManagerTest, CancellationRunsCleanups)
{
    Tag a{"a"}, b{"b"};
    m_Manager->CallDelayed(&Record, m_Target, 1.0F, &a, 0.0F, &CountCleanup, DelayedCallManager::kRunDynamicFrameRate);
    m_Manager->CallDelayed(&Record, m_Target, 1.0F, &b, 0.0F, &CountCleanup, DelayedCallManager::kRunDynamicFrameRate);
    // This call and the next serve as two further method pointers to match. Both are cancelled
    // before the pass, so neither callback runs here.
    m_Manager->CallDelayed(&AddSameTime, m_Target, 1.0F, &a, 0.0F, &CountCleanup, DelayedCallManager::kRunDynamicFrameRate);
    m_Manager->CallDelayed(&CancelRecord, m_Target, 1.0F, &a, 0.0F, &CountCleanup, DelayedCallManager::kRunDynamicFrameRate);
    // Another object's call is untouched.
    m_Manager->CallDelayed(&Record, m_Manager, 1.0F, &a, 0.0F, &CountCleanup, DelayedCallManager::kRunDynamicFrameRate);

    // Two Record calls belong to m_Target, but the match function accepts just the one with &b, so
    // 5 calls become 4.
    m_Manager->CancelCallDelayed(m_Target, &Record, &MatchesTag, &b);
    EXPECT_EQ(1, gCleanups);
    EXPECT_EQ(4u, m_Manager->GetCallCount());

    // One request covers two methods and removes a call of each, which takes the cleanups from 1
    // to 3.
    m_Manager->CancelCallDelayed2(m_Target, &AddSameTime, &CancelRecord);
    EXPECT_EQ(3, gCleanups);
    m_Manager->CancelCallDelayed(m_Target, &Record, nullptr, nullptr);
    EXPECT_EQ(4, gCleanups);
    EXPECT_EQ(1u, m_Manager->GetCallCount());

    // The call left over has m_Manager as its object. It runs normally, and its cleanup after the
    // run is the fifth.
    gNow = 20.0;
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ((std::vector<std::string>{"a@20"}), gLog);
    EXPECT_EQ(5, gCleanups);
}

TEST_F(DelayedCallManagerTest, CallOfDestroyedObjectIsDroppedWithCleanup)
{
    Tag a{"a"};
    m_Manager->CallDelayed(&Record, m_Target, 2.0F, &a, 1.0F, &CountCleanup, DelayedCallManager::kRunDynamicFrameRate);
    Object::DestroyObject(m_Target);
    m_Target = nullptr;
    // The dead object's call is not looked at before it is due at 12, so at 11 its cleanup has not
    // run yet.
    gNow = 11.0;
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(0, gCleanups);
    gNow = 12.0;
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(1, gCleanups);
    // The call had a repeat of 1 second; with its object gone it is not scheduled again.
    EXPECT_EQ(0u, m_Manager->GetCallCount());
}

TEST_F(DelayedCallManagerTest, DestroyingTheManagerRunsEveryCleanup)
{
    DelayedCallManager* other = NewManager();
    Tag a{"a"};
    other->CallDelayed(&Record, m_Target, 1.0F, &a, 0.0F, &CountCleanup, DelayedCallManager::kRunDynamicFrameRate);
    other->CallDelayed(&Record, m_Target, 5.0F, &a, 1.0F, &CountCleanup, DelayedCallManager::kEndOfFrame);
    // Without user data there is nothing to clean up.
    other->CallDelayed(&Record, m_Target, 5.0F, nullptr, 0.0F, &CountCleanup, DelayedCallManager::kEndOfFrame);
    Object::DestroyObject(other);
    // Neither call was due, so both cleanups come from the destruction. The third call, with null
    // user data, adds none.
    EXPECT_EQ(2, gCleanups);
}

TEST_F(DelayedCallManagerTest, NaNDelayIsDueAtOnce)
{
    Tag a{"a"}, b{"b"};
    m_Manager->CallDelayed(&Record, m_Target, 1.0F, &a, 0.0F, nullptr, DelayedCallManager::kRunDynamicFrameRate);
    // Comparisons with NaN are false, so a NaN due time would have no place in an order by time.
    // The delay acts like zero, and the NaN repeat like no repeat, which is why the count ends at
    // 0.
    m_Manager->CallDelayed(&Record, m_Target, std::numeric_limits<float>::quiet_NaN(), &b,
                           std::numeric_limits<float>::quiet_NaN(), nullptr, DelayedCallManager::kRunDynamicFrameRate);
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    gNow = 11.0;
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ((std::vector<std::string>{"b@10", "a@11"}), gLog);
    EXPECT_EQ(0u, m_Manager->GetCallCount());
}

TEST_F(DelayedCallManagerTest, ManyCallsComeFromThePool)
{
    std::vector<Tag> tags(5000, Tag{"n"});
    // The vector has its full size before addresses are taken, so the pointers stay valid. Delays
    // run from 0 to 6, the last call is due at 16, and one pass at 100 runs all 5000.
    for (size_t i = 0; i < tags.size(); ++i)
        m_Manager->CallDelayed(&Record, m_Target, float(i % 7), &tags[i], 0.0F, &CountCleanup,
                               DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(tags.size(), m_Manager->GetCallCount());
    gNow = 100.0;
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(tags.size(), gLog.size());
    EXPECT_EQ(int(tags.size()), gCleanups);
}

TEST_F(DelayedCallManagerTest, DestroyObjectDelayedDestroysAtTheFirstStepAfterTheDelay)
{
    // The object is looked up by its ID, since the pointer must not be used once it is destroyed.
    const int id = m_Target->GetInstanceID();
    DestroyObjectDelayed(m_Target, 1.0F);
    gNow = 10.5;
    m_Manager->Update(DelayedCallManager::kRunFixedFrameRate);
    EXPECT_NE(nullptr, Object::FindLoadedObject(id));
    gNow = 11.0;
    // The delay is over at 11, but the end-of-frame step leaves the object alone; the fixed step
    // that follows destroys it.
    m_Manager->Update(DelayedCallManager::kEndOfFrame);
    EXPECT_NE(nullptr, Object::FindLoadedObject(id));
    m_Manager->Update(DelayedCallManager::kRunFixedFrameRate);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
    m_Target = nullptr;
}
}

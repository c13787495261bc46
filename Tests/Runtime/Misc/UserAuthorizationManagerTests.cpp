/*
 * Checks how authorization requests, given as bit masks, are granted, held or refused. The manager
 * is one shared object, so the fixture resets it before and after each test. A request returns an
 * operation that the caller must release; it is done at once unless it has to wait for
 * ReplyToUserAuthorizationRequest.
 */
#include <gtest/gtest.h>
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    class UserAuthorizationTest : public ::testing::Test
    {
    protected:
        void SetUp() override { GetUserAuthorizationManager().Reset(); }
        void TearDown() override { GetUserAuthorizationManager().Reset(); }
        UserAuthorizationManager& manager = GetUserAuthorizationManager();
    };

    // Completion callback that sets the bool behind userData, which must outlive the operation's
    // completion.
    void MarkCompleted(Object*, void* userData) { *static_cast<bool*>(userData) = true; }
}

TEST_F(UserAuthorizationTest, KindsAuthorizedFromTheStartCompleteAtOnce)
{
    ReportCapture log;
    // Bits 1 and 2 are granted after a reset, so 3 is covered too, while 4 is not.
    for (int mask : {1, 2, 3})
    {
        AsyncOperation* operation = manager.RequestUserAuthorization(mask);
        EXPECT_TRUE(operation->IsDone()) << mask;
        EXPECT_EQ(0.0f, operation->GetProgress());
        EXPECT_EQ(0, manager.GetPendingMask());
        operation->Release();
    }
    EXPECT_TRUE(log.Reports().empty());
    EXPECT_TRUE(manager.HasUserAuthorization(3));
    EXPECT_FALSE(manager.HasUserAuthorization(4));
}

TEST_F(UserAuthorizationTest, ARequestForMoreWaitsForTheReply)
{
    for (bool reply : {false, true})
    {
        manager.Reset();
        AsyncOperation* operation = manager.RequestUserAuthorization(4);
        EXPECT_FALSE(operation->IsDone());
        EXPECT_EQ(4, manager.GetPendingMask());
        EXPECT_EQ(2, operation->GetRetainCount()) << "the caller's reference and the manager's";
        bool completed = false;
        operation->SetCompletionCallback(&MarkCompleted, nullptr, &completed, nullptr);
        manager.ReplyToUserAuthorizationRequest(reply, false);
        EXPECT_TRUE(completed);
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(1, operation->GetRetainCount());
        // A granted reply adds the requested bit, 3 | 4 = 7; a denied one leaves 3.
        EXPECT_EQ(reply ? 7 : 3, manager.GetAuthorizedMask());
        operation->Release();
    }
}

TEST_F(UserAuthorizationTest, ASecondRequestIsRefusedAndTheFirstStaysPending)
{
    AsyncOperation* first = manager.RequestUserAuthorization(4);
    ReportCapture log;
    // The refused request still returns an operation, already done and owned by the caller, and
    // its bit 8 never enters the pending mask.
    AsyncOperation* second = manager.RequestUserAuthorization(8);
    ASSERT_EQ(1u, log.Reports().size());
    EXPECT_EQ("A RequestUserAuthorization is already pending.", log.Reports()[0].message);
    EXPECT_TRUE(second->IsDone());
    EXPECT_FALSE(first->IsDone());
    EXPECT_EQ(4, manager.GetPendingMask());
    second->Release();
    manager.ReplyToUserAuthorizationRequest(false, false);
    first->Release();
    // A reply with nothing pending changes nothing.
    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(3, manager.GetAuthorizedMask());
}

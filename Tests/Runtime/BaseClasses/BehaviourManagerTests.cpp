#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace
{
    std::vector<std::string>* gCalls = nullptr;

    // A behaviour registered with one manager through its own node; the action runs inside
    // its call, as a script's would.
    class ListedBehaviour : public Behaviour
    {
    public:
        explicit ListedBehaviour(const char* name) : Behaviour(kMemBaseObject), node(this), m_Name(name) {}
        void Update() override { Record("U"); }
        void FixedUpdate() override { Record("F"); }
        void LateUpdate() override { Record("L"); }

        BehaviourListNode node;
        std::function<void()> action;

    private:
        void Record(const char* what)
        {
            gCalls->push_back(m_Name + what);
            if (action)
                action();
        }
        std::string m_Name;
    };

    class BehaviourManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override { gCalls = &calls; }
        void TearDown() override { gCalls = nullptr; }

        ListedBehaviour& Make(const char* name)
        {
            behaviours.emplace_back(new ListedBehaviour(name));
            return *behaviours.back();
        }
        std::vector<std::string> Frame(BaseBehaviourManager& manager)
        {
            calls.clear();
            manager.Update();
            return calls;
        }

        std::vector<std::string> calls;
        std::vector<std::unique_ptr<ListedBehaviour> > behaviours;
        BehaviourManager update;
        LateBehaviourManager late;
    };

    typedef std::vector<std::string> Calls;
}

TEST_F(BehaviourManagerTest, CallsInAscendingOrderThenEntryOrderEveryFrame)
{
    ListedBehaviour& b = Make("B");
    ListedBehaviour& c = Make("C");
    ListedBehaviour& a = Make("A");
    update.AddBehaviour(b.node, 0);
    update.AddBehaviour(c.node, 0);
    update.AddBehaviour(a.node, -100);

    EXPECT_EQ(Calls({"AU", "BU", "CU"}), Frame(update));
    EXPECT_EQ(Calls({"AU", "BU", "CU"}), Frame(update));

    FixedBehaviourManager fixed;
    ListedBehaviour& f = Make("X");
    fixed.AddBehaviour(f.node, 3);
    EXPECT_EQ(Calls({"XF"}), Frame(fixed));
    ListedBehaviour& l = Make("Y");
    late.AddBehaviour(l.node, 3);
    EXPECT_EQ(Calls({"YL"}), Frame(late));
}

TEST_F(BehaviourManagerTest, RemovalDuringTheWalk)
{
    ListedBehaviour& a = Make("A");
    ListedBehaviour& b = Make("B");
    ListedBehaviour& c = Make("C");
    for (ListedBehaviour* x : {&a, &b, &c})
        update.AddBehaviour(x->node, 0);

    // A removes the next behaviour before its turn: B is skipped, C still runs.
    a.action = [&] { BaseBehaviourManager::RemoveBehaviour(b.node); };
    EXPECT_EQ(Calls({"AU", "CU"}), Frame(update));
    EXPECT_FALSE(b.node.IsInList());

    // C removes itself during its own call.
    a.action = nullptr;
    c.action = [&] { BaseBehaviourManager::RemoveBehaviour(c.node); };
    EXPECT_EQ(Calls({"AU", "CU"}), Frame(update));
    EXPECT_EQ(Calls({"AU"}), Frame(update));
}

TEST_F(BehaviourManagerTest, AddedDuringTheWalkWaitsForTheNextUpdateOfThatManager)
{
    ListedBehaviour& a = Make("A");
    ListedBehaviour& later = Make("N");
    update.AddBehaviour(a.node, 0);

    // Added under a later order (a map entry created mid-walk) and under the walking order:
    // neither runs this pass.
    ListedBehaviour& same = Make("S");
    a.action = [&] {
        update.AddBehaviour(later.node, 50);
        update.AddBehaviour(same.node, 0);
        a.action = nullptr;
    };
    EXPECT_EQ(Calls({"AU"}), Frame(update));
    EXPECT_EQ(Calls({"AU", "SU", "NU"}), Frame(update));

    // Added to the late manager during the update pass: called by the late pass of the same
    // frame, which integrates at its own start.
    ListedBehaviour& l = Make("L");
    a.action = [&] { late.AddBehaviour(l.node, 0); a.action = nullptr; };
    Frame(update);
    EXPECT_EQ(Calls({"LL"}), Frame(late));
}

TEST_F(BehaviourManagerTest, MovingToAnotherOrderDuringTheWalk)
{
    ListedBehaviour& a = Make("A");
    ListedBehaviour& b = Make("B");
    update.AddBehaviour(a.node, 0);
    update.AddBehaviour(b.node, 10);
    // B is re-added under an order before A's while A runs: it waits, then runs first.
    a.action = [&] { update.AddBehaviour(b.node, -5); a.action = nullptr; };
    EXPECT_EQ(Calls({"AU"}), Frame(update));
    EXPECT_EQ(Calls({"BU", "AU"}), Frame(update));
}

TEST_F(BehaviourManagerTest, DestroyingTheManagerDetachesEveryNode)
{
    ListedBehaviour& a = Make("A");
    ListedBehaviour& b = Make("B");
    {
        BehaviourManager local;
        local.AddBehaviour(a.node, 0);
        local.Update();
        local.AddBehaviour(b.node, 7);
    }
    EXPECT_FALSE(a.node.IsInList());
    EXPECT_FALSE(b.node.IsInList());
    EXPECT_EQ(nullptr, a.node.previous);
}

TEST_F(BehaviourManagerTest, ProcessWideManagersLiveBetweenInitializeAndCleanup)
{
    const bool existed = BehaviourManagersExist();
    InitializeBehaviourManagers();
    ASSERT_TRUE(BehaviourManagersExist());
    ListedBehaviour& a = Make("A");
    GetUpdateManager().AddBehaviour(a.node, 0);
    EXPECT_EQ(Calls({"AU"}), Frame(GetUpdateManager()));
    if (!existed)
    {
        CleanupBehaviourManagers();
        EXPECT_FALSE(BehaviourManagersExist());
        EXPECT_FALSE(a.node.IsInList());
    }
    else
    {
        BaseBehaviourManager::RemoveBehaviour(a.node);
    }
}

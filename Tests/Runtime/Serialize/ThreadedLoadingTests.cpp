/*
 * Tests loading serialized objects on one thread and handing them to the main thread. A load reads
 * objects, runs their threaded awake and leaves them queued in the shared persistent manager; the
 * main thread then takes them one by one, on demand through a PPtr, all at once, or by extracting
 * the queue, and only then are they registered and woken. The fixture replaces the integration
 * clock and the loading thread's pause with functions driven by atomics, and hooks stop a load at
 * a chosen object, so thread interleavings are fixed rather than timed. Tests judge results by the
 * awake log, the count of constructed objects and the ID map.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Serialize/LoadAwakeQueue.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Runtime/Serialize/PersistentManagerTestSupport.h"

namespace
{
    // The integration clock of these tests: it moves only when an awake says so.
    std::atomic<long> gClockTicks{0};
    // Returns seconds, with one tick worth 0.3 ms. In tests whose awakes do not advance the ticks
    // no time passes, so a single integration call with a budget of 1.0 can take all completed
    // entries it reaches.
    double FakeClock() { return double(gClockTicks.load()) * 0.0003; }

    // The loading thread's pause between polls. While held, it stays in its pause, so its
    // polls do not compete with the main thread's try-lock of the integration mutex.
    std::atomic<int> gWaitPolls{0};
    // Set by the main thread and read by the waiting thread inside its pause, hence atomic. It
    // must be cleared before the waiting thread is joined, or the join never returns.
    std::atomic<bool> gHoldPolls{false};
    void CountingSleep(double)
    {
        // Counted before the spin: StartWaitingForIntegration sets the hold and then waits for
        // this count, so counting after the loop would leave both threads waiting for each other.
        ++gWaitPolls;
        while (gHoldPolls.load())
            std::this_thread::yield();
    }

    // Holds the loading thread inside a read hook, at the object of one value, until released.
    struct LoaderHold
    {
        // Set by the loading thread once it is inside the hook and not cleared again, so one
        // LoaderHold serves one stop.
        std::atomic<bool> held{false};
        std::atomic<bool> released{false};

        // The returned function keeps a pointer to this LoaderHold, so the hold has to outlive the
        // load that calls the hook. Objects with another value pass straight through; with
        // WriteThings data, At(20) therefore stops at local ID 2.
        std::function<void(PersistentTestThing&)> At(int value)
        {
            return [this, value](PersistentTestThing& thing) {
                if (thing.m_Value != value)
                    return;
                held = true;
                while (!released.load())
                    std::this_thread::yield();
            };
        }
        // Once this returns, the loading thread is known to be inside the hook and stays there
        // until released is set. It spins without a timeout, so the load must reach an object with
        // the chosen value.
        void WaitUntilHeld()
        {
            while (!held.load())
                std::this_thread::yield();
        }
    };

    class ThreadedLoadingTest : public PersistentManagerTestBase
    {
    protected:
        // The clock, counter and hold flag are globals that outlive a test. The counter in
        // particular has to start at zero, because StartWaitingForIntegration takes any nonzero
        // count as proof that the waiting thread is in its pause.
        void SetUp() override
        {
            PersistentManagerTestBase::SetUp();
            gClockTicks = 0;
            gWaitPolls = 0;
            gHoldPolls = false;
            PersistentManager::SetIntegrationClock(&FakeClock);
            PersistentManager::SetIntegrationWaitSleep(&CountingSleep);
        }

        // Local IDs run from 1 to count and each value is ten times its local ID, so hooks can
        // pick an object by value: 30 is local ID 3. The fatal assertion leaves only this helper,
        // not the calling test.
        void WriteThings(const std::string& name, int count)
        {
            TestFileWriter file;
            for (int i = 1; i <= count; ++i)
                file.AddThing(i, i * 10);
            ASSERT_TRUE(file.Write(Path(name)));
        }

        // Runs the load on a thread of its own, as the preload manager's loading thread does.
        void LoadOnLoadingThread(const std::string& path, std::vector<SInt32> locals = {}, bool preallocate = false)
        {
            // Capturing by reference is fine here because the thread is joined before the function
            // returns. The join also means that the load is complete, with its objects queued but
            // not woken, when the caller goes on.
            std::thread loader([&] {
                std::vector<int> ids(locals.size());
                // An empty list is passed as a null pointer with count -1, which asks for the
                // whole file. A count of 0 would be a different request.
                Manager().LoadFileCompletelyThreaded(path, locals.empty() ? nullptr : locals.data(), ids.data(),
                                                     locals.empty() ? -1 : int(locals.size()), preallocate, nullptr);
            });
            loader.join();
        }

        // Integration happens only while the loading thread waits for it.
        void StartWaitingForIntegration()
        {
            // Raised before the thread starts, so that even its first pause is held.
            gHoldPolls = true;
            m_Waiter = std::thread([this] { Manager().AllowIntegrationAndWait(); });
            while (gWaitPolls.load() == 0)
                std::this_thread::yield();
        }
        // Integrates nothing itself, unlike FinishIntegration. It is for tests whose own
        // integration calls have already emptied the queue, which lets the waiting thread finish
        // and the join return.
        void ReleaseWaiter()
        {
            gHoldPolls = false;
            m_Waiter.join();
        }
        void FinishIntegration()
        {
            // From here the waiting thread polls again and may hold the integration mutex when the
            // main thread tries it. A call can then do nothing, which is why the loop repeats
            // until the queue is empty instead of relying on one call.
            gHoldPolls = false;
            while (Manager().HasObjectsToIntegrate())
                Manager().IntegrateThreadedObjects(1.0);
            m_Waiter.join();
        }

        // Runs AllowIntegrationAndWait in place of a real loading thread. A std::thread that is
        // still joinable when destroyed ends the program, so each start needs a ReleaseWaiter or
        // FinishIntegration.
        std::thread m_Waiter;
    };

    TEST_F(ThreadedLoadingTest, ObjectsReadOnTheLoadingThreadStayUnreachableUntilIntegrated)
    {
        TestFileWriter file;
        file.AddThing(1, 10, LocalIdentifier{0, 2});
        file.AddThing(2, 20);
        file.AddManager(3);
        ASSERT_TRUE(file.Write(Path("level1")));
        // The IDs are asked for before the load, in local ID order. The manager comes last in the
        // file and in this order, so finding it first in the awake log shows that it was moved
        // ahead and did not just keep its place.
        const int first = Manager().GetInstanceIDFromPathAndFileID("level1", 1);
        const int second = Manager().GetInstanceIDFromPathAndFileID("level1", 2);
        const int manager = Manager().GetInstanceIDFromPathAndFileID("level1", 3);

        LoadOnLoadingThread("level1");
        EXPECT_TRUE(Manager().HasObjectsToIntegrate());
        for (int id : {first, second, manager})
            EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
        // A queued object counts as available although the ID map does not find it yet:
        // availability covers the queue, FindLoadedObject only registered objects.
        EXPECT_TRUE(Manager().IsObjectAvailable(first));
        EXPECT_TRUE(AwakeLog::Records().empty());

        Manager().IntegrateAllThreadedObjects();
        EXPECT_FALSE(Manager().HasObjectsToIntegrate());
        PersistentTestThing* thing = static_cast<PersistentTestThing*>(Object::FindLoadedObject(first));
        ASSERT_NE(nullptr, thing);
        EXPECT_EQ(10, thing->m_Value);
        EXPECT_EQ(second, thing->m_Strong.GetInstanceID());
        EXPECT_TRUE(thing->IsPersistent());
        EXPECT_TRUE(thing->m_ThreadedHookRan);
        // The threaded hook ran before registration and on another thread, so threaded awake code
        // cannot expect FindLoadedObject to find its own object.
        EXPECT_FALSE(thing->m_RegisteredDuringThreadedHook);
        EXPECT_NE(std::this_thread::get_id(), thing->m_ThreadedHookThread);
        // Managers first, then the assets by ascending instance ID; all with mode 3.
        EXPECT_EQ((std::vector<int>{manager, first, second}), AwakeLog::InstanceIDs());
        for (const AwakeRecord& r : AwakeLog::Records())
            EXPECT_EQ(3, r.mode);
    }

    TEST_F(ThreadedLoadingTest, ADereferenceOnTheMainThreadIntegratesAQueuedObjectOnDemand)
    {
        WriteThings("level1", 2);
        LoadOnLoadingThread("level1");
        const int first = Manager().GetInstanceIDFromPathAndFileID("level1", 1);
        // Taken after the load, so an unchanged count below proves that Get() handed out the
        // queued object and did not read the file a second time.
        const int constructed = PersistentTestThing::s_Constructed.load();

        PersistentTestThing* thing = PPtr<PersistentTestThing>::FromInstanceID(first).Get();
        ASSERT_NE(nullptr, thing);
        EXPECT_EQ(constructed, PersistentTestThing::s_Constructed.load());
        EXPECT_EQ(thing, Object::FindLoadedObject(first));
        ASSERT_EQ(1u, AwakeLog::Records().size());
        EXPECT_EQ(3, AwakeLog::Records()[0].mode);
        // Only the dereferenced object left the queue; the second one still waits, and the log
        // held a single awake.
        EXPECT_TRUE(Manager().HasObjectsToIntegrate());
    }

    // Objects taken out of turn (the newest, one in the middle) leave the others queued in
    // order; the queue is empty once every object is taken, in turn or not.
    TEST_F(ThreadedLoadingTest, ObjectsTakenOutOfTurnLeaveTheRestQueuedInOrder)
    {
        WriteThings("level1", 5);
        LoadOnLoadingThread("level1");
        std::vector<int> ids;
        for (SInt32 local = 1; local <= 5; ++local)
            ids.push_back(Manager().GetInstanceIDFromPathAndFileID("level1", local));

        // ids[4] is the newest entry and ids[2] lies between others that stay. Each Get() wakes
        // its object at once, which is why these two lead the expected log, followed by the
        // remaining 0, 1, 3 in queue order.
        for (int taken : {ids[4], ids[2]})
            ASSERT_NE(nullptr, PPtr<PersistentTestThing>::FromInstanceID(taken).Get());
        EXPECT_TRUE(Manager().HasObjectsToIntegrate());
        EXPECT_TRUE(Manager().IsObjectAvailable(ids[3]));

        StartWaitingForIntegration();
        FinishIntegration();
        EXPECT_FALSE(Manager().HasObjectsToIntegrate());
        EXPECT_EQ((std::vector<int>{ids[4], ids[2], ids[0], ids[1], ids[3]}), AwakeLog::InstanceIDs());
        for (int id : ids)
            EXPECT_NE(nullptr, Object::FindLoadedObject(id));

        WriteThings("level2", 2);
        LoadOnLoadingThread("level2");
        // Takes the newest entry first and then the only one left, so the queue has to become
        // empty through dereferences alone, with no integration call.
        for (SInt32 local : {2, 1})
            ASSERT_NE(nullptr, PPtr<PersistentTestThing>::FromInstanceID(Manager().GetInstanceIDFromPathAndFileID("level2", local)).Get());
        EXPECT_FALSE(Manager().HasObjectsToIntegrate());
    }

    // Loads of several hundred objects span blocks of the queue; the second load runs on the
    // blocks the first one emptied. Entries taken out of turn on either side of a block's
    // edge are found, and the rest keep their order.
    TEST_F(ThreadedLoadingTest, LoadsAfterALargeOneReuseItsQueueStorageAndKeepTheirOrder)
    {
        const int count = 600;
        // Collects the expected awakes of both levels, since the log is not reset in between: 1200
        // IDs in the end, compared once after the loop.
        std::vector<int> expected;
        std::vector<int> ids[2];
        for (int level = 0; level < 2; ++level)
        {
            const std::string name = level == 0 ? "level1" : "level2";
            WriteThings(name, count);
            LoadOnLoadingThread(name);
            for (SInt32 local = 1; local <= count; ++local)
                ids[level].push_back(Manager().GetInstanceIDFromPathAndFileID(name, local));

            // The first level takes both ends of the queue, 599 and 0, and the neighbours 256 and
            // 255; the second takes 300 from the middle and the neighbours 511 and 512. The order
            // matters, because each is woken when it is taken.
            const std::vector<int> outOfTurn = level == 0 ? std::vector<int>{599, 256, 255, 0} : std::vector<int>{300, 511, 512};
            for (int index : outOfTurn)
            {
                ASSERT_NE(nullptr, PPtr<PersistentTestThing>::FromInstanceID(ids[level][size_t(index)]).Get());
                expected.push_back(ids[level][size_t(index)]);
            }
            // The entries not taken follow in ascending order. For the second level that is 300,
            // 511, 512 and then the other 597 from index 0 upwards.
            for (int i = 0; i < count; ++i)
                if (std::find(outOfTurn.begin(), outOfTurn.end(), i) == outOfTurn.end())
                    expected.push_back(ids[level][size_t(i)]);

            // The first load drains entry by entry, the second all at once.
            if (level == 0)
            {
                StartWaitingForIntegration();
                FinishIntegration();
            }
            else
                Manager().IntegrateAllThreadedObjects();
            EXPECT_FALSE(Manager().HasObjectsToIntegrate());
        }
        EXPECT_EQ(expected, AwakeLog::InstanceIDs());
        for (const std::vector<int>& level : ids)
            for (int id : level)
                ASSERT_NE(nullptr, Object::FindLoadedObject(id));
    }

    TEST_F(ThreadedLoadingTest, APreallocatedLoadReservesTwiceTheHighestLocalIDAndLeavesNoLinkToTheFile)
    {
        TestFileWriter file;
        file.AddThing(1, 1);
        file.AddThing(3, 3, LocalIdentifier{0, 7});
        file.AddThing(7, 7);
        ASSERT_TRUE(file.Write(Path("level2")));
        // Raising the base and then reading the highest ID gives a known starting point for the
        // arithmetic below. Any ID handed out between here and the load would shift the expected
        // values.
        Manager().RaiseInstanceIDBase();
        const int base = Manager().GetRemapper().GetHighestInstanceID() + 2;

        std::vector<SInt32> locals = {1, 3, 7};
        std::vector<int> ids(3, 0);
        // Uses its own thread instead of LoadOnLoadingThread because the test needs the instance
        // IDs that the load writes out, and the helper drops them.
        std::thread loader([&] {
            EXPECT_EQ(0, Manager().LoadFileCompletelyThreaded("level2", locals.data(), ids.data(), 3, true, nullptr));
        });
        loader.join();
        // Each ID is base plus twice the local ID: 1, 3 and 7 give base + 2, + 6 and + 14. The
        // last is also the new highest ID, so the reserved range ends with the highest local ID,
        // gaps included.
        EXPECT_EQ((std::vector<int>{base + 2, base + 6, base + 14}), ids);
        EXPECT_EQ(base + 14, Manager().GetRemapper().GetHighestInstanceID());

        Manager().IntegrateAllThreadedObjects();
        PersistentTestThing* third = static_cast<PersistentTestThing*>(Object::FindLoadedObject(base + 6));
        ASSERT_NE(nullptr, third);
        // The reference to local ID 7 was mapped by the same rule, 2 * 7 = 14, so references
        // inside the file lead to the preallocated objects.
        EXPECT_EQ(base + 14, third->m_Strong.GetInstanceID());
        EXPECT_FALSE(third->IsPersistent());
        SerializedObjectIdentifier where;
        EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(base + 6, where));
        // With no link kept, asking for local ID 1 does not give back base + 2. It gets a fresh
        // ID, the next step of two after the highest, base + 14.
        EXPECT_EQ(base + 16, Manager().GetInstanceIDFromPathAndFileID("level2", 1));
    }

    TEST_F(ThreadedLoadingTest, EachFrameIntegratesWithinTheBudgetOfTheLoadingPriority)
    {
        WriteThings("level1", 500);
        LoadOnLoadingThread("level1");
        // Every awake costs 0.3 ms of the injected clock.
        AwakeLog::Hook() = [](Object&) { ++gClockTicks; };
        StartWaitingForIntegration();

        struct Case { int priority; double budgetMs; size_t integrated; };
        // The budget is checked after an awake, so the one that crosses it still counts. For 2 ms,
        // six awakes take 1.8 ms and the seventh reaches 2.1 ms, giving 7; for 50 ms, 166 take
        // 49.8 ms and the 167th ends the frame. Priority 3 gets the same 4 ms as priority 1.
        const Case cases[] = {{0, 2, 7}, {1, 4, 14}, {2, 10, 34}, {4, 50, 167}, {3, 4, 14}};
        size_t total = 0;
        for (const Case& c : cases)
        {
            const double budget = GetIntegrationBudgetForLoadingPriority(c.priority);
            EXPECT_DOUBLE_EQ(c.budgetMs / 1000.0, budget);
            Manager().IntegrateThreadedObjects(budget);
            // The log accumulates over the frames, so the expected totals are 7, 21, 55, 222 and
            // 236. The extra object of the zero budget makes 237, which leaves 263 for
            // FinishIntegration.
            total += c.integrated;
            EXPECT_EQ(total, AwakeLog::Records().size()) << "priority " << c.priority;
        }
        // A zero budget still integrates one object per frame.
        Manager().IntegrateThreadedObjects(0.0);
        EXPECT_EQ(total + 1, AwakeLog::Records().size());
        FinishIntegration();
        EXPECT_EQ(500u, AwakeLog::Records().size());
    }

    TEST_F(ThreadedLoadingTest, NothingIsIntegratedWhileTheLoadingThreadDoesNotWaitForIt)
    {
        WriteThings("level1", 3);
        LoadOnLoadingThread("level1");
        // The budget would cover all three objects, so the empty log can only come from the
        // missing permission: the same call takes all three once a thread waits in
        // AllowIntegrationAndWait.
        Manager().IntegrateThreadedObjects(1.0);
        EXPECT_TRUE(AwakeLog::Records().empty());
        EXPECT_TRUE(Manager().HasObjectsToIntegrate());
        StartWaitingForIntegration();
        Manager().IntegrateThreadedObjects(1.0);
        EXPECT_EQ(3u, AwakeLog::Records().size());
        ReleaseWaiter();
        EXPECT_FALSE(Manager().HasObjectsToIntegrate());
    }

    TEST_F(ThreadedLoadingTest, AwakeCodeMayLoadFromFilesWhileTheLoadingThreadWaitsForIntegration)
    {
        WriteThings("level1", 1);
        WriteThings("other.assets", 1);
        const int other = Manager().GetInstanceIDFromPathAndFileID("other.assets", 1);
        LoadOnLoadingThread("level1");
        Object* loadedInAwake = nullptr;
        // The hook also runs for the object that it loads itself. The ID check keeps that nested
        // awake from asking for the same object again.
        AwakeLog::Hook() = [&](Object& object) {
            if (object.GetInstanceID() != other)
                loadedInAwake = PPtr<Object>::FromInstanceID(other).Get();
        };
        StartWaitingForIntegration();
        Manager().IntegrateThreadedObjects(1.0);
        // The waiting thread is joined before the fatal assertions, because a failing ASSERT
        // leaves the test at once.
        ReleaseWaiter();
        ASSERT_NE(nullptr, loadedInAwake);
        EXPECT_EQ(other, loadedInAwake->GetInstanceID());
        // Loaded synchronously from inside the awake: mode 1, after the outer object's mode 3.
        ASSERT_EQ(2u, AwakeLog::Records().size());
        EXPECT_EQ(3, AwakeLog::Records()[0].mode);
        EXPECT_EQ(1, AwakeLog::Records()[1].mode);
    }

    TEST_F(ThreadedLoadingTest, AnUncompletedEntryAtTheFrontStallsIntegrationWithOneMessagePerFrame)
    {
        WriteThings("level1", 2);
        LoaderHold hold;
        // Value 10 is the first object, so the front entry is the uncompleted one and the second
        // object has not been read. Nothing behind the front may be taken in its place, as that
        // would break the queue order.
        PersistentTestThing::s_ThreadedHook = hold.At(10);
        std::thread loader([&] { Manager().LoadFileCompletelyThreaded("level1", nullptr, nullptr, -1, false, nullptr); });
        hold.WaitUntilHeld();
        // The loader is stuck inside its hook and cannot wait for integration itself, so the
        // fixture's second thread gives the permission.
        StartWaitingForIntegration();

        ReportCapture reports;
        Manager().IntegrateThreadedObjects(1.0);
        Manager().IntegrateThreadedObjects(1.0);
        EXPECT_EQ(2, reports.CountContaining("Stalling Integration because ThreadAwake for object is not completed"));
        EXPECT_TRUE(AwakeLog::Records().empty());

        // The loader has to be released and joined before FinishIntegration, whose loop could not
        // end while the front entry stays uncompleted.
        hold.released = true;
        loader.join();
        FinishIntegration();
        EXPECT_EQ(2u, AwakeLog::Records().size());
    }

    // The main thread takes entries from the front, then the whole queue, while the loading
    // thread is inside a read: the object being read still lands in its own entry.
    TEST_F(ThreadedLoadingTest, EntriesTakenWhileAnObjectIsReadLeaveItsEntryInPlace)
    {
        WriteThings("level1", 6);
        std::atomic<int> heldAt{0};
        // Only ever raised, from 30 over 50 to 60. The hook goes on once this reaches its own
        // value, so releasing one stop does not let the loader pass the next.
        std::atomic<int> releasedUpTo{0};
        PersistentTestThing::s_ThreadedHook = [&](PersistentTestThing& thing) {
            if (thing.m_Value != 30 && thing.m_Value != 50 && thing.m_Value != 60)
                return;
            heldAt = thing.m_Value;
            while (releasedUpTo.load() < thing.m_Value)
                std::this_thread::yield();
        };
        auto holdAt = [&](int value) {
            while (heldAt.load() != value)
                std::this_thread::yield();
        };
        std::vector<int> ids;
        for (SInt32 local = 1; local <= 6; ++local)
            ids.push_back(Manager().GetInstanceIDFromPathAndFileID("level1", local));
        ReportCapture reports;
        std::thread loader([&] { Manager().LoadFileCompletelyThreaded("level1", nullptr, nullptr, -1, false, nullptr); });

        holdAt(30);
        StartWaitingForIntegration();
        Manager().IntegrateThreadedObjects(1.0);
        // The call took the two completed entries and then met the third, still in its threaded
        // awake. That is the first of the two stalling messages counted at the end.
        EXPECT_EQ((std::vector<int>{ids[0], ids[1]}), AwakeLog::InstanceIDs());

        // The two before it leave the queue while the fifth is read.
        releasedUpTo = 30;
        holdAt(50);
        // Objects 3 and 4 are completed now and the fifth is held, so this call takes two more and
        // gives the second stalling message.
        Manager().IntegrateThreadedObjects(1.0);
        EXPECT_EQ((std::vector<int>{ids[0], ids[1], ids[2], ids[3]}), AwakeLog::InstanceIDs());

        // The whole queue goes while the sixth is in its threaded awake: the fifth is
        // extracted, the sixth is queued again once its threaded awake is done.
        releasedUpTo = 50;
        holdAt(60);
        LoadAwakeQueue queue(kMemSerialization);
        // Only the fifth entry is completed. The sixth object is not handed over, since its
        // threaded awake still runs on the other thread.
        Manager().ExtractActivationQueue(queue);
        releasedUpTo = 60;
        loader.join();
        ASSERT_EQ(1u, queue.GetBucketSize(1));
        EXPECT_EQ(ids[4], queue.GetBucket(1)[0].instanceID);
        // Extracted objects are neither registered nor woken, and the manager no longer lists
        // them. The caller has to do both, in this order, so that awake code can find the objects
        // by ID.
        queue.RegisterObjectsInIDMap();
        Manager().AwakeThreadedQueue(queue);
        EXPECT_TRUE(Manager().HasObjectsToIntegrate());
        FinishIntegration();
        EXPECT_FALSE(Manager().HasObjectsToIntegrate());
        // The sixth object was queued again and woken last, so each of the six appears once and in
        // file order despite three different ways out of the queue.
        EXPECT_EQ(ids, AwakeLog::InstanceIDs());
        EXPECT_EQ(2, reports.CountContaining("Stalling Integration because ThreadAwake for object is not completed"));
    }

    // An extraction while an object is still being read finds its entry without an object and
    // leaves it behind; the object is queued again once read, not lost.
    TEST_F(ThreadedLoadingTest, AnEntryExtractedBeforeItsObjectIsSetIsQueuedAgain)
    {
        WriteThings("level1", 3);
        LoaderHold hold;
        // The read hook stops earlier than the threaded hook used above: the value is already
        // read, but the queue entry has no object yet.
        PersistentTestThing::s_ReadHook = hold.At(20);
        std::vector<int> ids;
        for (SInt32 local = 1; local <= 3; ++local)
            ids.push_back(Manager().GetInstanceIDFromPathAndFileID("level1", local));
        std::thread loader([&] { Manager().LoadFileCompletelyThreaded("level1", nullptr, nullptr, -1, false, nullptr); });
        hold.WaitUntilHeld();
        LoadAwakeQueue queue(kMemSerialization);
        Manager().ExtractActivationQueue(queue);
        hold.released = true;
        loader.join();
        ASSERT_EQ(1u, queue.GetBucketSize(1));
        EXPECT_EQ(ids[0], queue.GetBucket(1)[0].instanceID);

        Manager().IntegrateAllThreadedObjects();
        // The second object, queued again, still comes before the third, which was read after it.
        // The first is missing because the local queue holds it until the end of the test.
        EXPECT_EQ((std::vector<int>{ids[1], ids[2]}), AwakeLog::InstanceIDs());
        queue.RegisterObjectsInIDMap();
        Manager().AwakeThreadedQueue(queue);
    }

    // The main thread extracts the whole queue while the loading thread runs an object's
    // threaded awake, and registers and wakes what it got at once: the object is not among
    // it, but queued again once its threaded awake is done, and woken exactly once. The same
    // for each way the loading thread reads.
    TEST_F(ThreadedLoadingTest, AnObjectReachesTheMainThreadOnlyOnceItsThreadedAwakeIsDone)
    {
        // One way of loading with its expected outcome. All three stop in the threaded awake of
        // the second object, but the single load never touches its neighbours, so nothing is
        // extracted there and one object is woken.
        struct Case
        {
            const char* name;
            std::function<void(PersistentManager&, const std::string&, const std::vector<int>&)> load;
            // Indices of the file's three objects: extracted while the second's threaded
            // awake runs, and woken in all.
            std::vector<size_t> extracted;
            std::vector<size_t> woken;
        };
        const Case cases[] = {
            {"whole file",
             [](PersistentManager& manager, const std::string& path, const std::vector<int>&) {
                 manager.LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, nullptr);
             },
             {0}, {0, 1, 2}},
            {"batch",
             [](PersistentManager& manager, const std::string&, const std::vector<int>& ids) {
                 manager.LoadObjectsThreaded(ids.data(), int(ids.size()), nullptr);
             },
             {0}, {0, 1, 2}},
            {"single object",
             [](PersistentManager& manager, const std::string&, const std::vector<int>& ids) {
                 EXPECT_NE(nullptr, manager.LoadObjectThreaded(ids[1]));
             },
             {}, {1}},
        };
        int level = 0;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::string name = "level" + std::to_string(++level);
            WriteThings(name, 3);
            std::vector<int> ids;
            for (SInt32 local = 1; local <= 3; ++local)
                ids.push_back(Manager().GetInstanceIDFromPathAndFileID(name, local));
            AwakeLog::Reset();
            LoaderHold hold;
            std::atomic<bool> threadedAwakeDone{false};
            // Wraps the hold: the flag is set only after the hold lets the second object go. An
            // awake of that object before this point would find the flag false and fail the check
            // in the awake hook.
            PersistentTestThing::s_ThreadedHook = [&, held = hold.At(20)](PersistentTestThing& thing) {
                held(thing);
                if (thing.m_Value == 20)
                    threadedAwakeDone = true;
            };
            AwakeLog::Hook() = [&](Object& object) {
                if (object.GetInstanceID() == ids[1])
                {
                    EXPECT_TRUE(threadedAwakeDone.load());
                }
            };

            std::thread loader([&] { c.load(Manager(), name, ids); });
            hold.WaitUntilHeld();
            LoadAwakeQueue queue(kMemSerialization);
            Manager().ExtractActivationQueue(queue);
            std::vector<int> extracted;
            for (size_t i = 0; i < queue.GetBucketSize(1); ++i)
                extracted.push_back(queue.GetBucket(1)[i].instanceID);
            // Registering and waking happen before the release on purpose, so both run while the
            // loading thread is still inside the second object's threaded awake.
            queue.RegisterObjectsInIDMap();
            Manager().AwakeThreadedQueue(queue);
            hold.released = true;
            loader.join();

            std::vector<int> expected;
            for (size_t index : c.extracted)
                expected.push_back(ids[index]);
            EXPECT_EQ(expected, extracted);
            EXPECT_TRUE(Manager().HasObjectsToIntegrate());
            Manager().IntegrateAllThreadedObjects();
            EXPECT_FALSE(Manager().HasObjectsToIntegrate());
            expected.clear();
            for (size_t index : c.woken)
                expected.push_back(ids[index]);
            std::vector<int> woken = AwakeLog::InstanceIDs();
            // The IDs ascend with the indices, so sorting makes the log comparable with the
            // expected list whatever the order of awakes. An object woken twice would show up as
            // an extra element.
            std::sort(woken.begin(), woken.end());
            EXPECT_EQ(expected, woken);
            for (size_t index : c.woken)
                EXPECT_NE(nullptr, Object::FindLoadedObject(ids[index]));
        }
    }

    // Threaded awakes that resolve the object being woken, itself or from the awake of an
    // object it loads, get that object: it is not read a second time.
    TEST_F(ThreadedLoadingTest, AThreadedAwakeResolvesObjectsWhoseThreadedAwakeRunsWithoutReadingThemAgain)
    {
        TestFileWriter file;
        // The two objects refer to each other. The first one's threaded awake loads the second,
        // whose own threaded awake asks for the first again while that is still running, so a
        // lookup limited to completed entries would read it anew.
        file.AddThing(1, 10, LocalIdentifier{0, 2});
        file.AddThing(2, 20, LocalIdentifier{0, 1});
        ASSERT_TRUE(file.Write(Path("level1")));
        const int first = Manager().GetInstanceIDFromPathAndFileID("level1", 1);
        const int second = Manager().GetInstanceIDFromPathAndFileID("level1", 2);
        std::atomic<Object*> itself{nullptr};
        std::atomic<Object*> next{nullptr};
        std::atomic<Object*> back{nullptr};
        PersistentTestThing::s_ThreadedHook = [&](PersistentTestThing& thing) {
            if (thing.m_Value == 10)
            {
                itself = Object::ResolveInstanceIDThreadSafe(thing.GetInstanceID());
                next = Object::ResolveInstanceIDThreadSafe(thing.m_Strong.GetInstanceID());
            }
            else if (thing.m_Value == 20)
                back = Object::ResolveInstanceIDThreadSafe(thing.m_Strong.GetInstanceID());
        };
        const int constructed = PersistentTestThing::s_Constructed.load();
        LoadOnLoadingThread("level1");
        // Two objects constructed for two in the file: neither the lookups nor the whole-file
        // load, when it reaches the second object afterwards, made another copy.
        EXPECT_EQ(constructed + 2, PersistentTestThing::s_Constructed.load());

        Manager().IntegrateAllThreadedObjects();
        EXPECT_EQ((std::vector<int>{first, second}), AwakeLog::InstanceIDs());
        ASSERT_NE(nullptr, Object::FindLoadedObject(first));
        EXPECT_EQ(Object::FindLoadedObject(first), itself.load());
        EXPECT_EQ(Object::FindLoadedObject(first), back.load());
        EXPECT_EQ(Object::FindLoadedObject(second), next.load());
    }

    // A whole-file load made by the main thread itself, while a loading thread waits for the
    // integration of what it queued before: the threaded awakes load objects of the file and
    // of another one from the main thread, and every object is woken once, in queue order.
    TEST_F(ThreadedLoadingTest, AWholeFileLoadOnTheMainThreadQueuesBehindTheLoadingThreadsObjects)
    {
        TestFileWriter file;
        // The values end in 1 so that the hook below does not react to the objects of WriteThings,
        // whose only value here is 10.
        file.AddThing(1, 11, LocalIdentifier{0, 3});
        file.AddThing(2, 21);
        file.AddThing(3, 31, LocalIdentifier{0, 1});
        file.AddManager(4);
        ASSERT_TRUE(file.Write(Path("level1")));
        WriteThings("assets", 1);
        WriteThings("more", 1);
        std::vector<int> ids;
        for (SInt32 local = 1; local <= 4; ++local)
            ids.push_back(Manager().GetInstanceIDFromPathAndFileID("level1", local));
        const int asset = Manager().GetInstanceIDFromPathAndFileID("assets", 1);
        const int more = Manager().GetInstanceIDFromPathAndFileID("more", 1);
        LoadOnLoadingThread("assets");
        StartWaitingForIntegration();

        // A plain vector is enough because this load runs on the main thread, and so do the hooks
        // that fill it.
        std::vector<Object*> loadedByAwakes;
        PersistentTestThing::s_ThreadedHook = [&](PersistentTestThing& thing) {
            if (thing.m_Value == 21)
                loadedByAwakes.push_back(Manager().LoadObjectThreaded(more));
            else if (thing.m_Value == 11 || thing.m_Value == 31)
                loadedByAwakes.push_back(Manager().LoadObjectThreaded(thing.m_Strong.GetInstanceID()));
        };
        const int constructed = PersistentTestThing::s_Constructed.load();
        EXPECT_EQ(0, Manager().LoadFileCompletelyThreaded("level1", nullptr, nullptr, -1, false, nullptr));
        // Four objects of the counted class: three from level1 and the one from the other file.
        // The manager does not count.
        EXPECT_EQ(constructed + 4, PersistentTestThing::s_Constructed.load());
        EXPECT_TRUE(AwakeLog::Records().empty());
        // The third object's awake runs within the first one's and gets it as it is.
        ASSERT_EQ(3u, loadedByAwakes.size());
        // Results are added as the nested loads return, innermost first. The first object's awake
        // loads the third, whose awake gets the first back and records it; then the first records
        // the third; last, the second object records the one from the other file.
        const int expectedLoads[] = {ids[0], ids[2], more};
        for (size_t i = 0; i < 3; ++i)
        {
            ASSERT_NE(nullptr, loadedByAwakes[i]);
            EXPECT_EQ(expectedLoads[i], loadedByAwakes[i]->GetInstanceID());
        }

        FinishIntegration();
        EXPECT_FALSE(Manager().HasObjectsToIntegrate());
        // Nested loads queue their objects right behind the one that asked for them, so the third
        // comes before the second. Entry by entry, the manager keeps its place at the end; it
        // moves to the front only when the whole queue is integrated at once.
        EXPECT_EQ((std::vector<int>{asset, ids[0], ids[2], ids[1], more, ids[3]}), AwakeLog::InstanceIDs());
        EXPECT_EQ(loadedByAwakes[0], Object::FindLoadedObject(ids[0]));
        EXPECT_EQ(loadedByAwakes[1], Object::FindLoadedObject(ids[2]));
    }

    TEST_F(ThreadedLoadingTest, ABatchSkipsLoadedAndUnmappedIDsAndStillCountsThem)
    {
        WriteThings("assets", 3);
        const int first = Manager().GetInstanceIDFromPathAndFileID("assets", 1);
        const int second = Manager().GetInstanceIDFromPathAndFileID("assets", 2);
        ASSERT_NE(nullptr, PPtr<Object>::FromInstanceID(first).Get());
        AwakeLog::Reset();

        std::atomic<float> reported{0.0f};
        LoadProgress progress(&reported, 0.9f, 4.0f);
        // One ID that is already loaded, one to read, one that maps to no file, and zero. All four
        // count as processed, so the reported value reaches 0.9 * 4 / 4 = 0.9, while only one
        // object is constructed.
        const int ids[] = {first, second, 777777, 0};
        const int constructed = PersistentTestThing::s_Constructed.load();
        std::thread loader([&] { Manager().LoadObjectsThreaded(ids, 4, &progress); });
        loader.join();
        EXPECT_FLOAT_EQ(4.0f, progress.processed);
        EXPECT_FLOAT_EQ(0.9f, reported.load());
        EXPECT_EQ(constructed + 1, PersistentTestThing::s_Constructed.load());

        Manager().IntegrateAllThreadedObjects();
        EXPECT_EQ((std::vector<int>{second}), AwakeLog::InstanceIDs());
    }

    TEST_F(ThreadedLoadingTest, AnObjectResolvedOutOfOrderDuringABatchIsNotReadAgain)
    {
        TestFileWriter file;
        file.AddThing(1, 10, LocalIdentifier{0, 2});
        file.AddThing(2, 20);
        ASSERT_TRUE(file.Write(Path("assets")));
        const int first = Manager().GetInstanceIDFromPathAndFileID("assets", 1);
        const int second = Manager().GetInstanceIDFromPathAndFileID("assets", 2);
        // The first object's threaded hook follows its reference from the loading thread.
        std::atomic<Object*> resolved{nullptr};
        PersistentTestThing::s_ThreadedHook = [&](PersistentTestThing& thing) {
            if (thing.m_Value == 10)
                resolved = Object::ResolveInstanceIDThreadSafe(thing.m_Strong.GetInstanceID());
        };

        LoadProgress progress(nullptr, 1.0f, 2.0f);
        const int ids[] = {first, second};
        const int constructed = PersistentTestThing::s_Constructed.load();
        std::thread loader([&] { Manager().LoadObjectsThreaded(ids, 2, &progress); });
        loader.join();
        // The first object's hook loaded the second before the batch came to it. The batch then
        // has to pass over it and still count it, so progress ends at 2 with two objects
        // constructed.
        ASSERT_NE(nullptr, resolved.load());
        EXPECT_EQ(second, resolved.load()->GetInstanceID());
        EXPECT_EQ(constructed + 2, PersistentTestThing::s_Constructed.load());
        EXPECT_FLOAT_EQ(2.0f, progress.processed);

        Manager().IntegrateAllThreadedObjects();
        EXPECT_EQ(resolved.load(), Object::FindLoadedObject(second));
        EXPECT_EQ((std::vector<int>{first, second}), AwakeLog::InstanceIDs());
    }

    TEST_F(ThreadedLoadingTest, ProgressCountsEveryObjectOfAWholeFileAndUnmakeableObjectsAreDropped)
    {
        TestFileWriter file;
        file.AddThing(1, 1);
        // A class ID that no class of the engine has.
        file.AddRaw(2, 7, std::vector<UInt8>(4, 0));
        file.AddThing(3, 3);
        ASSERT_TRUE(file.Write(Path("assets")));

        std::atomic<float> reported{0.0f};
        // The total starts at zero, and the whole-file load adds the number of objects it is going
        // to read.
        LoadProgress progress(&reported, 1.0f, 0.0f);
        ReportCapture reports;
        int result = -1;
        std::thread loader([&] {
            result = Manager().LoadFileCompletelyThreaded("assets", nullptr, nullptr, -1, false, &progress);
            // A file that cannot be found returns 1 and leaves the counts of the earlier load as
            // they were.
            EXPECT_EQ(1, Manager().LoadFileCompletelyThreaded("missing", nullptr, nullptr, -1, false, &progress));
        });
        loader.join();
        EXPECT_EQ(0, result);
        // Objects whose class has no factory are not listed, so only two count.
        EXPECT_FLOAT_EQ(2.0f, progress.total);
        EXPECT_FLOAT_EQ(2.0f, progress.processed);
        EXPECT_FLOAT_EQ(1.0f, reported.load());

        // An object of a class that cannot be produced leaves a completed entry without object.
        const int unmakeable = Manager().GetInstanceIDFromPathAndFileID("assets", 2);
        std::thread single([&] { EXPECT_EQ(nullptr, Manager().LoadObjectThreaded(unmakeable)); });
        single.join();
        // The single message comes from the direct request: the whole-file load does not list the
        // object and so never tries to produce it.
        EXPECT_EQ(1, reports.CountContaining("Could not produce class with ID 7"));
        StartWaitingForIntegration();
        // The entry without an object has to be removed without an awake, otherwise this loop
        // would not end.
        FinishIntegration();
        EXPECT_EQ(2u, AwakeLog::Records().size());
        EXPECT_EQ(nullptr, Object::FindLoadedObject(unmakeable));
    }

    // The repair and awake passes pass by objects of a class with neither call, but only while
    // those are still the objects their IDs find: when an earlier awake has put another object
    // under such an ID, that object is woken as before.
    TEST_F(ThreadedLoadingTest, AnObjectPutUnderTheIDOfOneWithoutLoadCallsIsWoken)
    {
        TestFileWriter file;
        file.AddThing(1, 10);
        // Two objects of the class without load calls: one is replaced during the first awake, the
        // other stays as a control that must not appear in the log.
        file.AddRaw(2, ClassID_EditorExtension, std::vector<UInt8>());
        file.AddRaw(3, ClassID_EditorExtension, std::vector<UInt8>());
        file.AddThing(4, 40);
        ASSERT_TRUE(file.Write(Path("level1")));
        const int first = Manager().GetInstanceIDFromPathAndFileID("level1", 1);
        const int quiet = Manager().GetInstanceIDFromPathAndFileID("level1", 2);
        const int untouched = Manager().GetInstanceIDFromPathAndFileID("level1", 3);
        const int last = Manager().GetInstanceIDFromPathAndFileID("level1", 4);
        LoadOnLoadingThread("level1");

        Object* replacement = nullptr;
        AwakeLog::Hook() = [&](Object& object) {
            if (object.GetInstanceID() != first)
                return;
            // The lookup works from within the first awake because integrating the whole queue
            // registers its objects before waking them. The replacement takes over the same ID, so
            // the queue entry now leads to a different object than the one read.
            Object::DestroyObject(Object::FindLoadedObject(quiet));
            replacement = Object::CreateObjectOfClass(ClassID_PersistentTestThing, quiet, kMemBaseObject, kCreateObjectDefault);
        };
        Manager().IntegrateAllThreadedObjects();
        // The hook refers to locals of this test, so it is removed as soon as the integration is
        // over.
        AwakeLog::Hook() = nullptr;
        ASSERT_NE(nullptr, replacement);
        EXPECT_EQ(replacement, Object::FindLoadedObject(quiet));
        EXPECT_EQ(ClassID_EditorExtension, Object::FindLoadedObject(untouched)->GetClassID());
        EXPECT_EQ((std::vector<int>{first, quiet, last}), AwakeLog::InstanceIDs());
    }

    TEST_F(ThreadedLoadingTest, ExtractingTheQueueLetsTheCallerRegisterBeforeTheAwake)
    {
        WriteThings("level1", 2);
        LoadOnLoadingThread("level1");
        LoadAwakeQueue queue(kMemSerialization);
        Manager().ExtractActivationQueue(queue);
        // Extraction empties the manager's queue at once, before anything is woken. From here the
        // objects are reachable only through the local queue, until they are registered.
        EXPECT_FALSE(Manager().HasObjectsToIntegrate());
        ASSERT_EQ(2u, queue.GetBucketSize(1));
        EXPECT_EQ(nullptr, Object::FindLoadedObject(queue.GetBucket(1)[0].instanceID));

        queue.RegisterObjectsInIDMap();
        EXPECT_NE(nullptr, Object::FindLoadedObject(queue.GetBucket(1)[0].instanceID));
        // Registration only makes the objects findable. The awakes wait for AwakeThreadedQueue, so
        // a caller can do work in between with all objects reachable and none woken.
        EXPECT_TRUE(AwakeLog::Records().empty());
        Manager().AwakeThreadedQueue(queue);
        EXPECT_EQ(2u, AwakeLog::Records().size());
    }
}

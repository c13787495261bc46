/*
 * Starts coroutines, drives them through the delayed-call passes and checks when each resumes,
 * what it lets go of and what it reports. The table kRuntime sends the runtime calls to fakes: an
 * enumerator is a list of steps, and each MoveNext logs its name with the current phase. Frame
 * sets the phase before every pass, so a log entry tells which pass resumed the coroutine. SetUp
 * has to install the time source, the table and the manager before anything starts; TearDown stops
 * what still runs, gives back the managed references and then expects no enumerator handle to be
 * left.
 */
#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/Mono/MonoTestModel.h"
#include "Tests/Support/ReportCapture.h"

// Coroutines driven by the delayed-call steps with native stand-ins for the managed enumerators
// and yielded values, for states compiled scripts do not reach on demand: frames without fixed
// steps, asynchronous operations completed by the test, enumerators without their methods, a
// throwing Current, finalisers on other threads, an owner destroyed mid-wait and the record's
// own flags. What scripts do reach runs on compiled coroutines and the real player loop
// (Bridge/CoroutinePlayerLoopTests.cpp), which pairs these.
namespace
{
// The step of the frame the test is in; every resumption is logged with it.
std::string gPhase;
std::vector<std::string> gLog;
// Handles given out and not yet freed. A record holds one for its enumerator, so an entry left
// over means a record that did not let go.
std::set<uint32_t> gLiveHandles;
// Not reset between tests, so a handle number does not come back, and zero is not given out.
uint32_t gNextHandle = 1;

// The kind decides which other field counts: seconds for a timed wait, record for waiting on a
// coroutine, operation for an asynchronous one. A null pointer in place of a value is a plain
// yield that resumes in the next frame.
struct FakeValue
{
    CoroutineYieldKind kind;
    float seconds;
    Coroutine* record;
    AsyncOperation* operation;
};

struct FakeEnumerator
{
    enum StepKind
    {
        kYield,
        kThrow,
        kThrowInCurrent
    };
    struct Step
    {
        StepKind kind;
        FakeValue* value;
    };
    std::string name;
    std::vector<Step> steps;
    size_t next = 0;
    // Points into steps, so adding a step once the enumerator has moved could leave it dangling;
    // the tests add theirs before starting the coroutine.
    Step* current = nullptr;
    // When false, both lookups return null, which is how a test gets an enumerator that cannot be
    // started.
    bool hasMethods = true;
};

// Fakes travel through the coroutine code as opaque pointers and are cast back here; nothing may
// read them as real scripting objects.
FakeEnumerator* AsEnumerator(ScriptingObject* object) { return reinterpret_cast<FakeEnumerator*>(object); }
ScriptingObject* AsObject(void* p) { return reinterpret_cast<ScriptingObject*>(p); }

// Distinct non-null markers that are compared and never dereferenced; MoveNext checks that it is
// handed the right one.
ScriptingMethod* const kMoveNext = reinterpret_cast<ScriptingMethod*>(uintptr_t(0x10));
ScriptingMethod* const kCurrent = reinterpret_cast<ScriptingMethod*>(uintptr_t(0x20));

// Methods are their own names.
const char* MethodName(ScriptingMethod* method) { return reinterpret_cast<const char*>(method); }
// The method pointer is the text itself, so the text must outlive the coroutine. String literals
// do.
ScriptingMethod* Method(const char* name) { return reinterpret_cast<ScriptingMethod*>(const_cast<char*>(name)); }

ScriptingMethod* FindMoveNext(ScriptingObject* e) { return AsEnumerator(e)->hasMethods ? kMoveNext : nullptr; }
ScriptingMethod* FindCurrent(ScriptingObject* e) { return AsEnumerator(e)->hasMethods ? kCurrent : nullptr; }

bool MoveNext(ScriptingObject* object, ScriptingMethod* method, Object* context, bool* threw)
{
    EXPECT_EQ(kMoveNext, method);
    FakeEnumerator* e = AsEnumerator(object);
    // Logged before the end check, so the resumption that finds no more steps counts too: an
    // enumerator with one yield logs twice.
    gLog.push_back(e->name + "@" + gPhase);
    if (e->next >= e->steps.size())
        return false;
    e->current = &e->steps[e->next++];
    // A throw and a normal end both return false; only the threw flag tells them apart.
    if (e->current->kind == FakeEnumerator::kThrow)
    {
        // The invocation logs the exception against the calling object.
        VIREO_REPORT("Exception: " + e->name, kReportScriptingException, context != nullptr ? context->GetInstanceID() : 0);
        *threw = true;
        return false;
    }
    return true;
}

ScriptingObject* Current(ScriptingObject* object, ScriptingMethod*, Object*, bool* threw)
{
    // Relies on a MoveNext that returned true, because that sets current. Unlike a throw in
    // MoveNext, this one writes no report.
    FakeEnumerator* e = AsEnumerator(object);
    if (e->current->kind == FakeEnumerator::kThrowInCurrent)
    {
        *threw = true;
        return nullptr;
    }
    return AsObject(e->current->value);
}

uint32_t NewHandle(ScriptingObject*)
{
    gLiveHandles.insert(gNextHandle);
    return gNextHandle++;
}
// erase returns 1 only for a live handle, so freeing one twice or freeing an unknown one fails the
// test.
void FreeHandle(uint32_t handle) { EXPECT_EQ(1u, gLiveHandles.erase(handle)); }

// This and the next three functions dereference the value, so a null yield has to be settled
// before any of them is called.
CoroutineYieldKind Classify(ScriptingObject* value) { return reinterpret_cast<FakeValue*>(value)->kind; }
float WaitSeconds(ScriptingObject* value) { return reinterpret_cast<FakeValue*>(value)->seconds; }
Coroutine* CoroutineRecord(ScriptingObject* value) { return reinterpret_cast<FakeValue*>(value)->record; }
AsyncOperation* Operation(ScriptingObject* value) { return reinterpret_cast<FakeValue*>(value)->operation; }

// The managed Coroutine objects the scripts hold.
std::vector<Coroutine*> gManaged;
ScriptingObject* NewManagedCoroutine(Coroutine* record)
{
    // The record doubles as its own managed object, which lets a test cast the result back to a
    // Coroutine. The list remembers which records still owe a managed release.
    gManaged.push_back(record);
    return AsObject(record);
}

// Filled by position, so the order must match the fields of CoroutineRuntime. FindMoveNext and
// FindCurrent have the same type, and swapping them would still compile.
const CoroutineRuntime kRuntime = {
    &FindMoveNext, &FindCurrent, &MoveNext, &Current, &NewHandle, &FreeHandle, &MethodName,
    &Classify, &WaitSeconds, &CoroutineRecord, &Operation, nullptr, nullptr, &NewManagedCoroutine,
};

// Setting done does not notify anyone; the test calls InvokeCompletionCallback itself and so
// chooses the moment of completion.
class FakeOperation : public AsyncOperation
{
public:
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0F : 0.0F; }
    bool done = false;
};

class CoroutineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureModel();
        // The clock, frame, phase and logs are globals shared by the tests, so each test starts
        // them afresh.
        gNow = 10.0;
        gFrame = 1;
        gPhase = "update";
        gLog.clear();
        gManaged.clear();
        DelayedCallManager::SetTimeSource(&kFakeSource);
        SetCoroutineRuntime(&kRuntime);
        m_Calls = NewObject();
        // Coroutines find the manager for their waits through this table, so it must be the same
        // object that Frame updates.
        SetManagerInTable(ManagerContext::kDelayedCallManager, m_Calls);
        m_Behaviour = NewObject();
    }

    void TearDown() override
    {
        // Null when the test has destroyed the owner itself.
        if (m_Behaviour != nullptr)
        {
            // Stopping comes first because destroying the owner alone leaves its waits pending,
            // with their handles, until they are due.
            StopAllCoroutines(*m_Behaviour, m_List);
            Object::DestroyObject(m_Behaviour);
        }
        Object::DestroyObject(m_Calls);
        // A test that gives up a managed reference by other means clears gManaged first, or the
        // record would be released twice.
        for (Coroutine* record : gManaged)
            Coroutine::ReleaseFromManaged(record);
        SetCoroutineRuntime(nullptr);
        DelayedCallManager::SetTimeSource(nullptr);
        // Every record let go of its enumerator.
        EXPECT_TRUE(gLiveHandles.empty());
        // Keeps a leak in one test from failing the next one as well.
        gLiveHandles.clear();
    }

    static DelayedCallManager* NewObject()
    {
        // The instance ID is what reports are matched against, so the object needs one before use.
        return static_cast<DelayedCallManager*>(
            Object::AssignNewInstanceID(DelayedCallManager::Produce(kMemManager, kCreateObjectDefault)));
    }

    FakeEnumerator& Enumerator(const std::string& name, std::vector<FakeValue*> yields)
    {
        // Makes one yield step per value. An empty list gives an enumerator that ends at its first
        // MoveNext.
        m_Enumerators.push_back(FakeEnumerator());
        FakeEnumerator& e = m_Enumerators.back();
        e.name = name;
        for (FakeValue* value : yields)
            e.steps.push_back({FakeEnumerator::kYield, value});
        return e;
    }

    FakeValue* Value(CoroutineYieldKind kind, float seconds = 0.0F)
    {
        // The record and operation stay null; a test that yields one of them fills it in before
        // starting the coroutine.
        m_Values.push_back(FakeValue{kind, seconds, nullptr, nullptr});
        return &m_Values.back();
    }

    Coroutine* Start(FakeEnumerator& e, const char* method = nullptr)
    {
        // The first step runs inside this call. The result is null if the coroutine could not
        // start or is already over, and without a method name it cannot be stopped by name.
        return CreateCoroutine(*m_Behaviour, m_List, AsObject(&e), method != nullptr ? Method(method) : nullptr);
    }

    // One player-loop frame: the start-of-frame calls, the fixed steps, the update (where
    // onUpdate runs), the late update and the end of the frame.
    void Frame(double dt, int fixedSteps = 1, const std::function<void()>& onUpdate = nullptr)
    {
        // Time and frame number move once, before the first pass, so all passes of a frame see the
        // same values. The count starts at 1, so the first call is frame 2 and its labels end in
        // 2.
        gNow += dt;
        ++gFrame;
        gPhase = "start" + std::to_string(gFrame);
        m_Calls->Update(DelayedCallManager::kRunStartupFrame);
        for (int i = 0; i < fixedSteps; ++i)
        {
            gPhase = "fixed" + std::to_string(gFrame);
            m_Calls->Update(DelayedCallManager::kRunFixedFrameRate);
        }
        gPhase = "update" + std::to_string(gFrame);
        if (onUpdate)
            onUpdate();
        m_Calls->Update(DelayedCallManager::kRunDynamicFrameRate);
        gPhase = "late" + std::to_string(gFrame);
        // The same mode runs a second time for the late update; a coroutine already resumed in
        // this frame must not advance again here.
        m_Calls->Update(DelayedCallManager::kRunDynamicFrameRate);
        gPhase = "end" + std::to_string(gFrame);
        m_Calls->Update(DelayedCallManager::kEndOfFrame);
    }

    // "message|mode|instance ID" of every report.
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> reports;
        for (const CapturedReport& r : m_Reports.Reports())
            reports.push_back(r.message + "|" + std::to_string(r.mode) + "|" + std::to_string(r.instanceID));
        return reports;
    }

    ReportCapture m_Reports;
    DelayedCallManager* m_Calls = nullptr;
    // Owner of the coroutines under test. It is of the manager's type but is not the one in the
    // manager table; any Object would do.
    DelayedCallManager* m_Behaviour = nullptr;
    CoroutineList m_List;
    // Deques, because push_back leaves references to earlier elements valid, and the coroutines
    // hold the addresses of these elements.
    std::deque<FakeEnumerator> m_Enumerators;
    std::deque<FakeValue> m_Values;
};

TEST_F(CoroutineTest, FixedUpdateYieldWaitsForTheNextFixedStep)
{
    FakeEnumerator& e = Enumerator("f", {Value(kYieldWaitForFixedUpdate)});
    // Started in the update of frame 2, after that frame's fixed step. Frames 3 and 4 have no
    // fixed step, so the wait lasts until frame 5; the first of its two steps finishes the
    // coroutine and the second finds nothing.
    Frame(0.5, 1, [&] { Start(e); });
    Frame(0.01, 0);
    Frame(0.01, 0);
    Frame(0.5, 2);
    EXPECT_EQ((std::vector<std::string>{"f@update2", "f@fixed5"}), gLog);
}

TEST_F(CoroutineTest, EnumeratorWithoutMethodsIsNotStarted)
{
    // The enumerator has a step to run, so the empty log at the end shows that MoveNext was not
    // even tried.
    FakeEnumerator& e = Enumerator("bad", {nullptr});
    e.hasMethods = false;
    EXPECT_EQ(nullptr, Start(e, "Walk"));
    EXPECT_EQ(nullptr, Start(e));
    const std::string id = std::to_string(m_Behaviour->GetInstanceID());
    EXPECT_EQ((std::vector<std::string>{"Coroutine 'Walk' couldn't be started!|4|" + id,
                                        "Coroutine couldn't be started!|4|" + id}),
              Reports());
    EXPECT_TRUE(gLog.empty());
}

TEST_F(CoroutineTest, ThrowingCoroutineEndsAndTheOthersKeepRunning)
{
    FakeEnumerator& bad = Enumerator("bad", {nullptr});
    // The first step yields and the second throws in frame 2. The next enumerator throws from
    // Current during its start, so Start returns null for it. The good one has three yields and
    // logs four times, up to frame 4.
    bad.steps.push_back({FakeEnumerator::kThrow, nullptr});
    FakeEnumerator& badCurrent = Enumerator("badCurrent", {});
    badCurrent.steps.push_back({FakeEnumerator::kThrowInCurrent, nullptr});
    FakeEnumerator& good = Enumerator("good", {nullptr, nullptr, nullptr});
    Start(bad);
    EXPECT_EQ(nullptr, Start(badCurrent));
    Start(good);
    Frame(0.5);
    Frame(0.5);
    Frame(0.5);
    EXPECT_EQ((std::vector<std::string>{"bad@update", "badCurrent@update", "good@update", "bad@update2", "good@update2",
                                        "good@update3", "good@update4"}),
              gLog);
    // One report for two throws: the fake MoveNext reports its exception and the fake Current does
    // not, so the coroutine code adds none of its own.
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ("Exception: bad|" + std::to_string(kReportScriptingException) + "|" +
                  std::to_string(m_Behaviour->GetInstanceID()),
              Reports()[0]);
    EXPECT_TRUE(m_List.empty());
}

TEST_F(CoroutineTest, StopByNameLeavesOthersAndWaitersAlone)
{
    FakeEnumerator& walk = Enumerator("walk", {nullptr, nullptr});
    FakeEnumerator& walk2 = Enumerator("walk2", {Value(kYieldWaitForSeconds, 5.0F)});
    FakeEnumerator& run = Enumerator("run", {nullptr, nullptr});
    FakeEnumerator& anonymous = Enumerator("anonymous", {nullptr});
    Start(walk, "Walk");
    Start(walk2, "Walk");
    Start(run, "Run");
    Start(anonymous);
    EXPECT_EQ(4, m_List.size());
    // Both coroutines named Walk go, including the one in a five-second wait, which takes the list
    // from 4 to 2. The one started without a name matches nothing and stays.
    StopCoroutineByName(*m_Behaviour, "Walk");
    EXPECT_EQ(2, m_List.size());
    Frame(0.5);
    EXPECT_EQ((std::vector<std::string>{"walk@update", "walk2@update", "run@update", "anonymous@update",
                                        "run@update2", "anonymous@update2"}),
              gLog);
}

TEST_F(CoroutineTest, StopAllReleasesEveryKindOfWait)
{
    FakeEnumerator& inner = Enumerator("inner", {nullptr, nullptr});
    Coroutine* record = Start(inner);
    // The managed reference keeps the record alive after the stop, so that IsDone can still be
    // read below.
    WrapCoroutineForScripts(record);
    FakeValue* wait = Value(kYieldCoroutine);
    wait->record = record;
    FakeEnumerator& outer = Enumerator("outer", {wait});
    Start(outer);
    FakeOperation* operation = new FakeOperation();
    FakeValue* waitOperation = Value(kYieldAsyncOperation);
    waitOperation->operation = operation;
    FakeEnumerator& loader = Enumerator("loader", {waitOperation});
    Start(loader);
    EXPECT_TRUE(operation->HasCompletionCallback());
    // One reference is the test's own from new, the other belongs to the waiting coroutine;
    // stopping must return the second and clear the callback.
    EXPECT_EQ(2, operation->GetRetainCount());
    FakeEnumerator& timer = Enumerator("timer", {Value(kYieldWaitForEndOfFrame)});
    Start(timer);
    EXPECT_EQ(4, m_List.size());

    StopAllCoroutines(*m_Behaviour, m_List);
    EXPECT_TRUE(m_List.empty());
    EXPECT_FALSE(operation->HasCompletionCallback());
    EXPECT_EQ(1, operation->GetRetainCount());
    EXPECT_TRUE(record->IsDone());
    // The next-frame wait of inner and the end-of-frame wait of timer are delayed calls, so both
    // must be gone from the manager.
    EXPECT_EQ(0u, m_Calls->GetCallCount());
    EXPECT_TRUE(gLiveHandles.empty());
    // Cleared so that any resumption after the stop would show, whether from the completed
    // operation or from the next frame.
    gLog.clear();
    operation->done = true;
    operation->InvokeCompletionCallback();
    Frame(0.5);
    EXPECT_TRUE(gLog.empty());
    operation->Release();
}

TEST_F(CoroutineTest, DestroyedOwnerDropsTheWaitAtItsDueTime)
{
    FakeEnumerator& e = Enumerator("sleeper", {Value(kYieldWaitForSeconds, 1.0F)});
    Start(e);
    // Destroyed without StopAllCoroutines, so the wait stays registered. It began at 10 and is due
    // at 11: at 10.5 the handle is still held, at 11 it is freed without another MoveNext, and the
    // log keeps its single entry.
    Object::DestroyObject(m_Behaviour);
    m_Behaviour = nullptr;
    EXPECT_EQ(1u, gLiveHandles.size());
    Frame(0.5);
    EXPECT_EQ(1u, gLiveHandles.size());
    Frame(0.5);
    EXPECT_TRUE(gLiveHandles.empty());
    EXPECT_EQ(1u, gLog.size());
    EXPECT_EQ(0u, m_Calls->GetCallCount());
}

TEST_F(CoroutineTest, AnOperationCanBeYieldedByOneCoroutineOnly)
{
    FakeOperation* operation = new FakeOperation();
    FakeValue* value = Value(kYieldAsyncOperation);
    value->operation = operation;
    FakeEnumerator& first = Enumerator("first", {value});
    FakeEnumerator& second = Enumerator("second", {value});
    FakeEnumerator& done = Enumerator("done", {});
    Start(first);
    // The operation has room for one waiter, which is already first. This start is reported as an
    // error, but the coroutine goes on as after a plain yield.
    Start(second);
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
              "operation can only be yielded once.|1|" +
                  std::to_string(m_Behaviour->GetInstanceID()),
              Reports()[0]);
    // The second resumes next frame regardless; the first when the operation completes.
    Frame(0.5);
    EXPECT_EQ((std::vector<std::string>{"first@update", "second@update", "second@update2"}), gLog);
    gPhase = "completion";
    operation->done = true;
    // The waiting coroutine resumes inside this call, not in a later pass, which the special phase
    // label proves. Its reference to the operation is then returned.
    operation->InvokeCompletionCallback();
    EXPECT_EQ("first@completion", gLog.back());
    EXPECT_EQ(1, operation->GetRetainCount());

    // A finished operation resumes next frame.
    done.steps.push_back({FakeEnumerator::kYield, value});
    Start(done);
    Frame(0.5);
    EXPECT_EQ("done@update3", gLog.back());
    operation->Release();
}

TEST_F(CoroutineTest, ContinuationForAnotherObjectIsRefused)
{
    FakeEnumerator& e = Enumerator("e", {nullptr});
    Coroutine* record = Start(e);
    ASSERT_NE(nullptr, record);
    // The record belongs to m_Behaviour, so a callback that arrives with another object must
    // report and leave the coroutine where it was.
    Coroutine::ContinueCallback(m_Calls, record);
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ("Coroutine continue failure|1|0", Reports()[0]);
    EXPECT_EQ(1u, gLog.size());
}

// The script's method by name: a fake that starts the coroutine of the enumerator it returns.
FakeEnumerator* gReturned = nullptr;
// The invoke callback has no parameter for the list or the enumerator, so both reach it through
// globals that must be set before StartCoroutineByName.
CoroutineList* gList = nullptr;
Coroutine* InvokeReturningEnumerator(Object& behaviour, ScriptingMethod* method, ScriptingObject*)
{
    return CreateCoroutine(behaviour, *gList, AsObject(gReturned), method);
}

TEST_F(CoroutineTest, RunningCoroutinesAreHandedToScriptsAndStopByTheirMethodName)
{
    gList = &m_List;
    FakeEnumerator& walk = Enumerator("walk", {nullptr, nullptr});
    gReturned = &walk;
    ScriptingObject* managed =
        StartCoroutineByName(*m_Behaviour, true, "Hero", "Walk", Method("Walk"), nullptr, &InvokeReturningEnumerator);
    ASSERT_NE(nullptr, managed);
    Coroutine* record = reinterpret_cast<Coroutine*>(managed);
    EXPECT_TRUE(record->IsReferencedByManaged());
    // Finished in its first step: nothing to hand out.
    FakeEnumerator& once = Enumerator("once", {});
    // It did run, as its log entry shows, and null here is a normal outcome without a report.
    EXPECT_EQ(nullptr, StartCoroutineFromEnumerator(*m_Behaviour, m_List, true, "Hero", AsObject(&once)));

    // The coroutine carries the method it was started with, which is what the name is matched
    // against. The record can still be read afterwards thanks to its managed reference.
    StopCoroutineByName(*m_Behaviour, "Walk");
    EXPECT_TRUE(record->IsDone());
    EXPECT_FALSE(record->IsInList());
    Frame(0.5);
    EXPECT_EQ((std::vector<std::string>{"walk@update", "once@update"}), gLog);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CoroutineTest, ManagedFinaliserOfARunningCoroutineLeavesItRunning)
{
    FakeEnumerator& e = Enumerator("e", {nullptr});
    Coroutine* record = Start(e);
    ASSERT_NE(nullptr, WrapCoroutineForScripts(record));
    gManaged.clear();
    // Drops only the managed side; the running coroutine still holds the record, so it may be read
    // here.
    Coroutine::ReleaseFromManaged(record);
    EXPECT_FALSE(record->IsReferencedByManaged());
    EXPECT_TRUE(record->IsInList());
    // It finishes and is freed by its last release; the teardown checks its handle went.
    Frame(0.5);
    EXPECT_EQ((std::vector<std::string>{"e@update", "e@update2"}), gLog);
    EXPECT_TRUE(m_List.empty());
}
TEST_F(CoroutineTest, AFinaliserOffTheMainThreadReleasesAtTheNextDelayedCallPass)
{
    FakeEnumerator& e = Enumerator("e", {nullptr, nullptr});
    Coroutine* record = Start(e);
    ASSERT_NE(nullptr, WrapCoroutineForScripts(record));
    gManaged.clear();
    // The other thread only leaves a request; the reference itself is given up in a later pass of
    // the delayed calls.
    std::thread finaliser([record] { Coroutine::ReleaseFromManagedOnAnyThread(record); });
    finaliser.join();
    // Untouched until the main thread gets to it.
    EXPECT_TRUE(record->IsReferencedByManaged());
    // A pass without new time or a new frame: it handles the request but does not resume the
    // coroutine, whose next entry is from frame 2.
    m_Calls->Update(DelayedCallManager::kRunStartupFrame);
    EXPECT_FALSE(record->IsReferencedByManaged());
    EXPECT_TRUE(record->IsInList());
    // Still running, and freed by its last release once it ends.
    Frame(0.5);
    Frame(0.5);
    EXPECT_EQ((std::vector<std::string>{"e@update", "e@update2", "e@update3"}), gLog);
    EXPECT_TRUE(m_List.empty());
}
// Records that only a managed Coroutine keeps wait for its finaliser; after the runtime has
// shut down none comes, and the shutdown frees them. A record still referenced natively
// stays for its owner's release.
TEST_F(CoroutineTest, RecordsKeptOnlyForScriptsAreFreedAfterTheRuntimeStops)
{
    // Compared as a difference, because records from elsewhere in the process may be alive.
    const size_t before = Coroutine::GetLiveRecordCount();
    FakeEnumerator& done = Enumerator("done", {nullptr});
    Coroutine* finished = Start(done);
    ASSERT_NE(nullptr, WrapCoroutineForScripts(finished));
    FakeEnumerator& waiting = Enumerator("waiting", {Value(kYieldWaitForSeconds, 100.0F)});
    ASSERT_NE(nullptr, WrapCoroutineForScripts(Start(waiting)));
    // Ends the first coroutine, leaving its record to the managed reference alone, while the other
    // still has most of its 100 seconds to wait.
    Frame(0.5);
    EXPECT_TRUE(finished->IsDone());
    ASSERT_EQ(before + 2, Coroutine::GetLiveRecordCount());

    // The call below takes over these references, so the teardown must not release them again.
    gManaged.clear();
    Coroutine::FreeRecordsKeptForManaged();
    EXPECT_EQ(before + 1, Coroutine::GetLiveRecordCount()) << "only the finished record goes";
    // The waiting one goes with its delayed call, at the teardown's StopAllCoroutines.
    StopAllCoroutines(*m_Behaviour, m_List);
    Coroutine::FreeRecordsKeptForManaged();
    EXPECT_EQ(before, Coroutine::GetLiveRecordCount());
}
}

/*
 * Drives the label-routed memory manager: which allocator serves a label, how blocks are aligned,
 * freed, moved and reported, and what threads may do. Some tests use the process-wide manager; the
 * fixture's suites each start a separate one, whose counters are compared with exact values, so
 * tests there give back what they take. A thread gets a temporary stack from ThreadInitialize and
 * loses it in ThreadCleanup. Blocks that a worker cannot free itself wait until the main thread's
 * next ordinary allocation, which is why several tests check sizes both before and after such an
 * allocation.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryMacros.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Turns a null allocator into text, so a failed lookup appears as a name mismatch instead of a
    // crash.
    std::string NameOf(const BaseAllocator* a) { return a ? a->GetName() : "(none)"; }

    struct Route
    {
        MemLabelId label;
        const char* allocator;
    };

    // Mode of the last report, as the log sink hands it to a rewrite callback.
    int gLastReportMode = -1;
    // Leaves the strings and the other reference arguments untouched, so the log text captured
    // during the test is not altered by listening in.
    void RecordMode(const std::string&, std::string&, std::string&, int, std::string&, int&, int mode, int)
    {
        gLastReportMode = mode;
    }
}

TEST(MemoryManager, LabelsRouteToTheirAllocators)
{
    const Route routes[] = {
        {kMemDefault, "ALLOC_DEFAULT"}, {kMemPermanent, "ALLOC_DEFAULT"}, {kMemNewDelete, "IOS new_delete"},
        {kMemThread, "ALLOC_DEFAULT"}, {kMemDynamicGeometry, "ALLOC_GFX"}, {kMemVertexData, "ALLOC_GFX"},
        {kMemImmediateGeometry, "ALLOC_GFX"}, {kMemGeometry, "ALLOC_GFX"}, {kMemBatchedGeometry, "ALLOC_GFX"},
        {kMemParticles, "ALLOC_DEFAULT"}, {kMemTexture, "ALLOC_GFX"}, {kMemShader, "ALLOC_DEFAULT"},
        {kMemGfxThread, "ALLOC_DEFAULT"}, {kMemBaseObject, "ALLOC_GAMEOBJECT"}, {kMemTempOverflow, "ALLOC_DEFAULT"},
        {kMemProfiler, "ALLOC_PROFILER"}, {kMemMemoryProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfilerString, "ALLOC_PROFILER"}, {kMemStaticString, "ALLOC_FALLBACK"},
        {kMemWinRTTLS, "ALLOC_DEFAULT"}, {kMemDefaultTemp, "ALLOC_TEMP_THREAD"},
        {kMemStaticStringTemp, "ALLOC_TEMP_THREAD"}, {kMemWinRTTLSTemp, "ALLOC_TEMP_THREAD"},
    };
    MemoryManager& mm = GetMemoryManager();
    for (const Route& r : routes)
    {
        // The lookup alone does not prove where a request ends up, so a real block is allocated
        // and its owner checked too.
        EXPECT_EQ(NameOf(mm.GetAllocator(r.label)), r.allocator) << GetMemLabelName(r.label);
        void* p = MallocWithLabel(24, r.label, __FILE__, __LINE__);
        EXPECT_TRUE(mm.GetAllocator(r.label)->Contains(p)) << GetMemLabelName(r.label);
        FreeWithLabel(p, r.label);
    }
    // The values tried are the nearest ones outside the valid range, which runs from 0 to
    // kMemLabelCount - 1.
    EXPECT_EQ(NameOf(mm.GetAllocator(-1)), "ALLOC_DEFAULT") << "labels out of range are served as Default";
    EXPECT_EQ(NameOf(mm.GetAllocator(kMemLabelCount)), "ALLOC_DEFAULT");
}

TEST(MemoryManager, AllocatorListInCreationOrder)
{
    MemoryManager& mm = GetMemoryManager();
    const char* order[] = {"ALLOC_TEMP_THREAD", "ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"};
    ASSERT_EQ(mm.GetAllocatorCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(NameOf(mm.GetAllocatorAtIndex(i)), order[i]);
    // An index one past the end answers null. The fallback heap is not part of this list and has
    // its own accessor.
    EXPECT_EQ(mm.GetAllocatorAtIndex(6), nullptr);
    EXPECT_EQ(NameOf(mm.GetFallbackAllocator()), "ALLOC_FALLBACK");
}

TEST(MemoryManager, LabelNames)
{
    // The names carry no kMem prefix; the out-of-memory report prints the same names after
    // "MemoryLabel:".
    EXPECT_STREQ(GetMemLabelName(kMemDefault), "Default");
    EXPECT_STREQ(GetMemLabelName(kMemStaticString), "StaticString");
    EXPECT_STREQ(GetMemLabelName(kMemWinRTTLS), "WinRTTLS");
    EXPECT_STREQ(GetMemLabelName(kMemDefaultTemp), "DefaultTemp");
    EXPECT_STREQ(GetMemLabelName(kMemNewDeleteTemp), "NewDeleteTemp");
    EXPECT_STREQ(GetMemLabelName(kMemWinRTTLSTemp), "WinRTTLSTemp");
}

// The same label is resolved at three moments in a thread's life: with no ThreadInitialize, after
// it, and after ThreadCleanup. Results are stored in locals and compared only after join, so the
// main thread never reads them while a worker is writing.
TEST(MemoryManager, TemporaryLabelOnAThreadWithoutAStackGoesToDefault)
{
    std::string without, with, withAfterCleanup;
    bool ownedByStack = false;
    std::thread([&] { without = NameOf(GetMemoryManager().GetAllocator(kMemWinRTTLSTemp)); }).join();
    std::thread([&] {
        MemoryManager& mm = GetMemoryManager();
        mm.ThreadInitialize();
        with = NameOf(mm.GetAllocator(kMemWinRTTLSTemp));
        void* p = MallocWithLabel(100, kMemWinRTTLSTemp, __FILE__, __LINE__);
        // The size counts the 100 bytes requested, without rounding or bookkeeping. It can be
        // exact because this thread's stack is new and holds nothing else.
        ownedByStack = mm.GetAllocator(kMemWinRTTLSTemp)->Contains(p) && mm.GetAllocator(kMemWinRTTLSTemp)->GetAllocatedMemorySize() == 100;
        // The block has to go back before ThreadCleanup, as afterwards the label no longer leads
        // to this stack.
        FreeWithLabel(p, kMemWinRTTLSTemp);
        mm.ThreadCleanup();
        withAfterCleanup = NameOf(mm.GetAllocator(kMemWinRTTLSTemp));
    }).join();
    EXPECT_EQ(without, "ALLOC_DEFAULT");
    EXPECT_EQ(with, "ALLOC_TEMP_THREAD");
    EXPECT_TRUE(ownedByStack);
    EXPECT_EQ(withAfterCleanup, "ALLOC_DEFAULT");
    EXPECT_EQ(NameOf(GetMemoryManager().GetAllocator(kMemDefaultTemp)), "ALLOC_TEMP_THREAD") << "the main thread keeps its stack";
}

TEST(MemoryManager, AlignmentIsRaisedToMultiplesOf16)
{
    // Each pair is a request and its result, the smallest power of two that is at least 16 and not
    // below the request. So 0 gives 16, 17 gives 32, and 48 gives 64 although it is already a
    // multiple of 16.
    const size_t cases[][2] = {{0, 16}, {1, 16}, {4, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 64}, {48, 64}, {64, 64}, {4096, 4096}};
    for (const auto& c : cases)
        EXPECT_EQ(MemoryManager::GetAlignment(c[0]), c[1]) << c[0];
    // These four labels lead to four different allocators (default, new_delete, fallback and
    // temporary stack), so each one's own placement of blocks is tested.
    for (MemLabelId label : {kMemDefault, kMemNewDelete, kMemStaticString, kMemDefaultTemp})
    {
        for (size_t align : {size_t(4), size_t(17), size_t(32), size_t(256)})
        {
            void* p = MallocAlignedWithLabel(40, align, label, kAllocateOptionNone, __FILE__, __LINE__);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % MemoryManager::GetAlignment(align), 0u) << GetMemLabelName(label) << " " << align;
            FreeWithLabel(p, label);
        }
    }
}

TEST(MemoryManager, CallocZeroesAndRefusesOverflowingProducts)
{
    unsigned char* p = static_cast<unsigned char*>(MallocWithLabel(256, kMemDefault, __FILE__, __LINE__));
    // Dirties a block of the same total size and frees it, so that the calloc below may be handed
    // used memory and must really clear it.
    std::memset(p, 0x5A, 256);
    FreeWithLabel(p, kMemDefault);
    unsigned char* z = static_cast<unsigned char*>(CallocWithLabel(16, 16, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(z[i], 0) << i;
    FreeWithLabel(z, kMemDefault);
    // SIZE_MAX / 2 times 4 does not fit in size_t. The product must be refused, not wrapped and
    // allocated, and the option asks for null when memory cannot be had.
    EXPECT_EQ(CallocWithLabel(SIZE_MAX / 2, 4, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__), nullptr);
}

TEST(MemoryManager, FreeOfNullAndOfASystemBlockUnderAnyLabel)
{
    FreeWithLabel(nullptr, kMemDefault);
    void* system = std::malloc(48); // no allocator owns it: it goes back to the C library
    FreeWithLabel(system, kMemDefault);
    void* p = MallocWithLabel(48, kMemDefault, __FILE__, __LINE__);
    FreeWithLabel(p, kMemBaseObject); // wrong label: found through its owner
    // The block has left the default allocator at once, even though the call named another label.
    EXPECT_FALSE(GetMemoryManager().GetAllocator(kMemDefault)->Contains(p));
}

// A manager of its own, so that its allocators start empty and its lifecycle can be driven.
class PrivateMemoryManager : public testing::Test
{
protected:
    // Runs once for each suite, before its first test. The allocator's name is taken between
    // construction and ThreadInitialize because that state cannot be observed once the manager has
    // started.
    static void SetUpTestSuite()
    {
        manager = new MemoryManager();
        beforeStart = NameOf(manager->GetAllocator(kMemDefault));
        manager->ThreadInitialize();
    }
    static void TearDownTestSuite()
    {
        // The thread that started the manager also cleans up, and does so before the manager is
        // deleted. Clearing the pointer lets the next suite begin with a manager of its own.
        manager->ThreadCleanup();
        delete manager;
        manager = nullptr;
    }
    // Static, so all tests of a suite share one manager and a block left behind by one test would
    // upset the exact counts in another. The derived fixture uses these same two variables, which
    // works because suites run one after the other.
    static MemoryManager* manager;
    static std::string beforeStart;
};
MemoryManager* PrivateMemoryManager::manager = nullptr;
std::string PrivateMemoryManager::beforeStart;

// A manager of its own for the memory overview, whose peaks show every earlier allocation. A
// suite rather than each test: a process has room for only a few temporary-stack allocators.
class PrivateMemoryManagerOverview : public PrivateMemoryManager
{
};

TEST_F(PrivateMemoryManager, EveryLabelUsesTheFallbackHeapBeforeStartUp)
{
    EXPECT_EQ(beforeStart, "ALLOC_FALLBACK");
    // Static strings stay on the fallback heap even after start-up, while the default label has
    // moved to its own allocator.
    EXPECT_EQ(NameOf(manager->GetAllocator(kMemStaticString)), "ALLOC_FALLBACK");
    EXPECT_EQ(NameOf(manager->GetAllocator(kMemDefault)), "ALLOC_DEFAULT");
}

TEST_F(PrivateMemoryManagerOverview, OutOfMemoryIsReportedAndTheProgramGoesOn)
{
    // Reset first, so that a mode left by an earlier report cannot pass for this one.
    gLastReportMode = -1;
    SetLogMessageRewriteCallback(RecordMode);
    testing::internal::CaptureStdout();
    void* p = manager->Allocate(size_t(1) << 32, 4, kMemDefault, kAllocateOptionNone, "Runtime/Thing.cpp", 42);
    std::string out = testing::internal::GetCapturedStdout();
    // Taken out before the first assertion that could leave the test early, so later tests do not
    // run with the callback installed.
    SetLogMessageRewriteCallback(nullptr);
    EXPECT_EQ(p, nullptr);

    // The requested alignment of 4 is reported as 16, since it is raised before the report is
    // written, and size_t(1) << 32 prints as 4294967296. The allocators follow in creation order.
    // The zero peaks hold only while nothing has been allocated from this manager before.
    const std::string text =
        "Could not allocate memory: System out of memory!\n"
        "Trying to allocate: 4294967296B with 16 alignment. MemoryLabel: Default\n"
        "Allocation happend at: Line:42 in Runtime/Thing.cpp\n"
        "Memory overview\n\n"
        "\n[ ALLOC_TEMP_THREAD ] used: 0B | peak: 0B | reserved: 65536B \n"
        "\n[ ALLOC_DEFAULT ] used: 0B | peak: 0B | reserved: 0B \n"
        "\n[ IOS new_delete ] used: 0B | peak: 0B | reserved: 0B \n"
        "\n[ ALLOC_GAMEOBJECT ] used: 0B | peak: 0B | reserved: 0B \n"
        "\n[ ALLOC_GFX ] used: 0B | peak: 0B | reserved: 0B \n"
        "\n[ ALLOC_PROFILER ] used: 0B | peak: 0B | reserved: 0B \n";
    // Printed once on the console, then reported as an error with no file.
    ASSERT_EQ(out.compare(0, text.size(), text), 0) << out;
    EXPECT_NE(out.find(text + "\n \n(Filename:  Line: 0)\n\n", text.size()), std::string::npos) << out;
    EXPECT_EQ(gLastReportMode, 0x8011);

    // The program goes on: the next allocation is served.
    void* q = manager->Allocate(64, 16, kMemDefault);
    EXPECT_NE(q, nullptr);
    manager->Deallocate(q, kMemDefault);
}

TEST_F(PrivateMemoryManager, SilentFailurePrintsNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager->Allocate(size_t(1) << 32, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    void* p = manager->Allocate(16, 16, kMemDefault);
    // The size is so near the top of size_t that adding 65 or more bytes to it would wrap round to
    // a tiny number, so the failure has to be noticed before any such sum is trusted.
    EXPECT_EQ(manager->Reallocate(p, SIZE_MAX - 64, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(manager->GetAllocator(kMemDefault)->Contains(p)) << "the old block survives a failed reallocation";
    manager->Deallocate(p, kMemDefault);
}

TEST_F(PrivateMemoryManager, WorkerFreeOfAMainThreadTemporaryBlockWaitsForTheMainThread)
{
    BaseAllocator* temp = manager->GetAllocator(kMemDefaultTemp);
    ASSERT_EQ(NameOf(temp), "ALLOC_TEMP_THREAD");
    void* p = manager->Allocate(100, 16, kMemDefaultTemp);
    ASSERT_TRUE(temp->Contains(p));
    // The block lies on the main thread's stack, so the worker's call only queues it. Its 100
    // bytes stay counted after the join and fall to 0 when the main thread next allocates under an
    // ordinary label.
    std::thread([&] { manager->Deallocate(p, kMemDefaultTemp); }).join();
    EXPECT_EQ(temp->GetAllocatedMemorySize(), 100u) << "not freed by the worker";

    void* t = manager->Allocate(8, 16, kMemPhysicsTemp); // temporary labels do not drain the list
    manager->Deallocate(t, kMemPhysicsTemp);
    // The 8 bytes of t have been taken and returned, so the 100 left are the queued block alone.
    EXPECT_EQ(temp->GetAllocatedMemorySize(), 100u);

    void* q = manager->Allocate(8, 16, kMemDefault); // the main thread's next ordinary allocation
    EXPECT_EQ(temp->GetAllocatedMemorySize(), 0u);
    manager->Deallocate(q, kMemDefault);
}

// Three cases in which a worker need not wait for the main thread: the fallback heap owns the
// block, the label names the allocator that owns it, or it lies on the worker's own stack.
TEST_F(PrivateMemoryManager, WorkerFreesOfItsOwnBlocksAndOfFallbackBlocksAreImmediate)
{
    void* fromFallback = manager->Allocate(64, 16, kMemStaticString);
    void* fromDefault = manager->Allocate(64, 16, kMemDefault);
    BaseAllocator* fallback = manager->GetFallbackAllocator();
    BaseAllocator* def = manager->GetAllocator(kMemDefault);
    std::thread([&] {
        manager->ThreadInitialize();
        manager->Deallocate(fromFallback, kMemDefault); // wrong label, but the fallback heap owns it
        manager->Deallocate(fromDefault, kMemDefault);
        void* own = manager->Allocate(64, 16, kMemDefaultTemp);
        manager->Deallocate(own, kMemDefault); // its own stack's block under another label
        EXPECT_EQ(manager->GetAllocator(kMemDefaultTemp)->GetAllocatedMemorySize(), 0u);
        manager->ThreadCleanup();
    }).join();
    // The main thread has allocated nothing from this manager since the join, so a free that had
    // merely been queued would still show as contained here.
    EXPECT_FALSE(fallback->Contains(fromFallback));
    EXPECT_FALSE(def->Contains(fromDefault));
}

TEST_F(PrivateMemoryManager, ReallocateAcrossAllocatorsCopiesTheSmallerSize)
{
    BaseAllocator* gameObject = manager->GetAllocator(kMemBaseObject);
    BaseAllocator* def = manager->GetAllocator(kMemDefault);
    char* p = static_cast<char*>(manager->Allocate(64, 16, kMemBaseObject));
    for (int i = 0; i < 64; ++i)
        p[i] = char(i);
    // Moves the block from the game object allocator to the default one and shrinks it. The copy
    // must take the smaller of 64 and 32 bytes, because copying all 64 would run past the new
    // block.
    char* q = static_cast<char*>(manager->Reallocate(p, 32, 16, kMemDefault));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(def->Contains(q));
    EXPECT_FALSE(gameObject->Contains(p));
    // The old block is released as part of the move; the caller must not free p again.
    EXPECT_EQ(gameObject->GetAllocatedMemorySize(), 0u);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(q[i], char(i));
    AllocationHeader::Info info;
    // An intact header after the copy is the evidence that the bytes bordering the new block were
    // not overwritten.
    EXPECT_EQ(AllocationHeader::Read(q, info), AllocationHeader::kIntact) << "no more than 32 bytes were copied";

    // Now the other direction: the old size, 32, is the smaller, and the remaining 968 bytes have
    // no defined content to compare.
    char* r = static_cast<char*>(manager->Reallocate(q, 1000, 16, kMemNewDelete));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(manager->GetAllocator(kMemNewDelete)->Contains(r));
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(r[i], char(i));
    EXPECT_EQ(def->GetAllocatedMemorySize(), 0u);
    manager->Deallocate(r, kMemNewDelete);
}

TEST_F(PrivateMemoryManager, ConcurrentWorkersDeferWhatTheyCannotFree)
{
    BaseAllocator* gameObject = manager->GetAllocator(kMemBaseObject);
    const int kWorkers = 4, kBlocks = 500;
    std::vector<void*> blocks;
    // Sizes run from 16 to 115 bytes and then repeat, so the queue receives blocks of mixed sizes,
    // 2000 in all.
    for (int i = 0; i < kWorkers * kBlocks; ++i)
        blocks.push_back(manager->Allocate(size_t(16 + i % 100), 16, kMemBaseObject));
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
    {
        // w is captured by value because the loop goes on changing it while the threads run; the
        // rest is captured by reference and outlives the joins.
        workers.emplace_back([&, w] {
            manager->ThreadInitialize();
            for (int i = 0; i < kBlocks; ++i)
            {
                void* temp = manager->Allocate(64, 16, kMemDefaultTemp);
                void* own = manager->Allocate(32, 16, kMemDefault);
                // Each worker has its own range of indices, so no block is freed twice: worker 2
                // takes 1000 to 1499. Its own two blocks are allocated and freed around this call,
                // mixing immediate frees with queued ones.
                manager->Deallocate(blocks[size_t(w * kBlocks + i)], kMemDefault); // wrong label: deferred
                manager->Deallocate(own, kMemDefault);
                manager->Deallocate(temp, kMemDefaultTemp);
            }
            manager->ThreadCleanup();
        });
    }
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(gameObject->GetNumberOfAllocations(), size_t(kWorkers * kBlocks)) << "all waiting for the main thread";
    // One ordinary allocation on the main thread is enough to release all 2000 waiting blocks.
    manager->Deallocate(manager->Allocate(8, 16, kMemDefault), kMemDefault);
    EXPECT_EQ(gameObject->GetNumberOfAllocations(), 0u);
    EXPECT_EQ(manager->GetAllocator(kMemDefault)->GetAllocatedMemorySize(), 0u);
}

// Cleanup on the thread that started the manager ends it for good: its allocators are gone, and
// every label, temporary ones included, resolves to the fallback heap.
TEST(MemoryManagerTeardown, AfterTheMainThreadsCleanupEverythingIsTheFallbackHeap)
{
    MemoryManager mm;
    mm.ThreadInitialize();
    void* system = std::malloc(32);
    // Outlives its allocator; kept reachable, as a static object's member would be.
    static void* leftOver = nullptr;
    leftOver = mm.Allocate(32, 16, kMemBaseObject);
    mm.ThreadCleanup();
    EXPECT_TRUE(mm.IsTornDown());
    EXPECT_EQ(mm.GetAllocatorCount(), 0);
    for (MemLabelId label = 0; label < kMemLabelCount; ++label)
        ASSERT_EQ(NameOf(mm.GetAllocator(label)), "ALLOC_FALLBACK") << label;

    // While a manager is running, a block that no allocator owns is handed to the C library. After
    // teardown it is left alone, so releasing it remains this test's job.
    mm.Deallocate(system, kMemNewDelete); // ignored now
    mm.Deallocate(leftOver, kMemBaseObject);
    std::free(system); // would abort as a double free had the manager released it

    // Allocation still works after teardown, and the block can be freed as usual because the
    // fallback heap recognises it.
    void* late = mm.Allocate(100, 16, kMemDefaultTemp);
    EXPECT_TRUE(mm.GetFallbackAllocator()->Contains(late));
    mm.Deallocate(late, kMemDefaultTemp);
    mm.ThreadInitialize(); // no second start
    EXPECT_EQ(mm.GetAllocatorCount(), 0);
}

TEST(MemoryManager, FrameMaintenanceAndOverview)
{
    GetMemoryManager().FrameMaintenance();
    std::string text;
    GetMemoryManager().PrintMemoryOverview(text);
    // 17 is the length of the heading, 15 characters and two newlines.
    EXPECT_EQ(text.compare(0, 17, "Memory overview\n\n"), 0);
    EXPECT_NE(text.find("\n[ ALLOC_DEFAULT ] used: "), std::string::npos);
    EXPECT_EQ(text.find("ALLOC_FALLBACK"), std::string::npos) << "the fallback heap is not listed";
}

TEST(AllocationRegistry, DuplicateRegistrationIsReportedAndTheFirstEntryKept)
{
    // A made-up address that is never dereferenced; the registry uses it only as a key.
    const void* key = reinterpret_cast<const void*>(uintptr_t(0xC0000000u | 17u));
    const void* owner = &key;
    RegisterAllocation(key, 1024, nullptr, "GfxDevice.cpp", 10);
    testing::internal::CaptureStdout();
    RegisterAllocation(key, 2048, owner, "Texture.cpp", 20);
    std::string out = testing::internal::GetCapturedStdout();
    // The pointer is formatted with the same %p here, so the comparison does not depend on how the
    // platform prints one.
    std::string expected = FormatString("allocation 0x%p already registered @ GfxDevice.cpp:l10 size 1024; now calling from Texture.cpp:l20 size 2048?", key);
    EXPECT_NE(out.find(expected), std::string::npos) << out;

    size_t size = 0;
    const void* storedOwner = nullptr;
    ASSERT_TRUE(GetRegisteredAllocation(key, &size, &storedOwner));
    EXPECT_EQ(size, 1024u);
    EXPECT_EQ(storedOwner, key) << "the owner defaults to the key";
    UnregisterAllocation(key);
    // Both output pointers may be null when only the presence of the key matters.
    EXPECT_FALSE(GetRegisteredAllocation(key, nullptr, nullptr));
    UnregisterAllocation(key); // not registered: nothing happens
    // After removal the key can be registered afresh, this time with an explicit owner, which must
    // be returned in place of the default.
    RegisterAllocation(key, 1, owner, "a.cpp", 1);
    ASSERT_TRUE(GetRegisteredAllocation(key, nullptr, &storedOwner));
    EXPECT_EQ(storedOwner, owner);
    UnregisterAllocation(key);
}

TEST(NewDelete, GoesThroughTheManagerUnderNewDelete)
{
    BaseAllocator* newDelete = GetMemoryManager().GetAllocator(kMemNewDelete);
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    EXPECT_NE(a, b) << "new of size 0 answers distinct blocks";
    EXPECT_TRUE(newDelete->Contains(a));
    // A request for 0 bytes is served as one of 4, which gives each call a real block with an
    // address of its own.
    EXPECT_EQ(newDelete->GetPtrSize(a), 4u);
    ::operator delete(a);
    ::operator delete(b, size_t(0));
    EXPECT_FALSE(newDelete->Contains(a));

    int* array = new int[10];
    EXPECT_TRUE(newDelete->Contains(array));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array) % 16, 0u);
    delete[] array;

    // An alignment above the default for new makes the compiler choose the operator new that takes
    // an alignment, so this covers a different overload from the int array above.
    struct alignas(128) Wide { char bytes[128]; };
    Wide* wide = new Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 128, 0u);
    EXPECT_TRUE(newDelete->Contains(wide));
    delete wide;

    // 100 characters are too many for the string's internal buffer, so they need a second block
    // besides the string object itself.
    std::string* text = new std::string(100, 'x'); // the library's own allocations too
    EXPECT_TRUE(newDelete->Contains(text));
    delete text;
}

TEST(NewDelete, ExhaustionReportsThenThrowsOrAnswersNull)
{
    // Being volatile, the size is not a constant the compiler can reason about, so the calls below
    // are made with it at run time.
    volatile size_t huge = SIZE_MAX - 4096; // refused at once: no memory is touched
    testing::internal::CaptureStdout();
    bool threw = false;
    try
    {
        void* p = ::operator new(huge);
        ::operator delete(p);
    }
    catch (const std::bad_alloc&)
    {
        threw = true;
    }
    // The nothrow form answers null instead of throwing, but it still writes the report.
    void* q = ::operator new[](huge, std::nothrow);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(threw);
    EXPECT_EQ(q, nullptr);
    // The newline after "New" tells the two reports apart; without it, the text would also match
    // the one for "Overloaded New[]".
    EXPECT_NE(out.find("MemoryLabel: NewDelete\nAllocation happend at: Line:0 in Overloaded New\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Allocation happend at: Line:0 in Overloaded New[]\n"), std::string::npos) << out;
}

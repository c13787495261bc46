// Transform hierarchies: the world matrices of a 1,000-node hierarchy right after its root
// moved (the notification over the subtree included), in a wide tree and in a chain; and the
// binary transfer of 10,000 transforms written to and read from one memory stream, against a
// plain memcpy of the same number of bytes. The memcpy reads one hot buffer; a transfer visits
// 10,000 separate objects and the children they reference, so a second floor takes the same
// fields from the same objects in plain C++.
#include <benchmark/benchmark.h>
#include "Benchmarks/RatioReporter.h"

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    // Makes one transform whose pose depends only on its index, so each run builds the same data.
    // Index 6 gets y = 0.1 (6 % 5 = 1), a turn of 0.06 about the y axis and, being divisible by 3,
    // a scale of 1.5. A null parent leaves it a root.
    Transform* NewTransform(int index, Transform* parent)
    {
        Transform* t = static_cast<Transform*>(Object::CreateObjectOfClass(ClassID_Transform, 0, kMemBaseObject, kCreateObjectDefault));
        t->Reset();
        t->SetLocalTRS(Vector3f(0.5f, float(index % 5) * 0.1f, 0.25f),
                       AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.01f * float(index % 17)),
                       index % 3 == 0 ? Vector3f(1.5f, 1.5f, 1.5f) : Vector3f::one);
        if (parent != nullptr)
            t->SetParent(parent, 0);
        return t;
    }

    // parentOf(i) < i for every i > 0; node 0 is the root.
    template<class ParentOf>
    std::vector<Transform*> BuildHierarchy(int count, ParentOf parentOf)
    {
        std::vector<Transform*> nodes;
        nodes.reserve(size_t(count));
        // The parent is looked up in the vector while it holds just the nodes before i, so a
        // parentOf that returned i or more would read past its end.
        for (int i = 0; i < count; ++i)
            nodes.push_back(NewTransform(i, i == 0 ? nullptr : nodes[size_t(parentOf(i))]));
        return nodes;
    }

    // Destroys each node through its own pointer, in building order and so parents before
    // children, then empties the vector so that no dangling pointers remain.
    void DestroyHierarchy(std::vector<Transform*>& nodes)
    {
        for (Transform* t : nodes)
            Object::DestroyObject(t);
        nodes.clear();
    }

    // Takes the vector by value and destroys the nodes at the end, so a caller can pass a freshly
    // built hierarchy and forget it.
    void WorldMatricesAfterRootMove(benchmark::State& state, std::vector<Transform*> nodes)
    {
        Matrix4x4f m;
        int step = 0;
        for (auto _ : state)
        {
            // The x position runs 1, 2, ... 7, 0, 1 and so on: it differs from the round before
            // every time, so each round really moves the root, and it stays small however many
            // rounds run.
            nodes[0]->SetLocalPosition(Vector3f(float(++step & 7), 0, 0));
            for (Transform* t : nodes)
            {
                t->GetLocalToWorldMatrix(m);
                // Handing over one element of the result keeps the compiler from dropping the call
                // as unused.
                benchmark::DoNotOptimize(m.m_Data[12]);
            }
        }
        // Counts matrices, not rounds, so the reported rate is per node: 1,000 items for each
        // iteration.
        state.SetItemsProcessed(state.iterations() * int64_t(nodes.size()));
        DestroyHierarchy(nodes);
    }

    // Root, 9 children, 90 grandchildren, 900 great-grandchildren.
    void BM_WorldMatrices_WideTree1000(benchmark::State& state)
    {
        // Nodes 10 to 19 hang under node 1 and 90 to 99 under node 9; nodes 100 to 109 hang under
        // node 10 and 990 to 999 under node 99. The root thus has nine children and nodes 1 to 99
        // have ten each.
        WorldMatricesAfterRootMove(state, BuildHierarchy(1000, [](int i) { return i <= 9 ? 0 : i <= 99 ? (i - 10) / 10 + 1 : (i - 100) / 10 + 10; }));
    }

    // Node i hangs under node i - 1, so the last one has 999 ancestors: the same node count as the
    // wide tree at the greatest depth.
    void BM_WorldMatrices_Chain1000(benchmark::State& state)
    {
        WorldMatricesAfterRootMove(state, BuildHierarchy(1000, [](int i) { return i - 1; }));
    }

    // The chain again, asking only the deepest node: every level is computed from the stack
    // of 31 and the upward walks above it.
    void BM_WorldMatrix_Chain1000DeepestOnly(benchmark::State& state)
    {
        std::vector<Transform*> nodes = BuildHierarchy(1000, [](int i) { return i - 1; });
        Matrix4x4f m;
        int step = 0;
        for (auto _ : state)
        {
            nodes[0]->SetLocalPosition(Vector3f(float(++step & 7), 0, 0));
            nodes.back()->GetLocalToWorldMatrix(m);
            benchmark::DoNotOptimize(m.m_Data[12]);
        }
        DestroyHierarchy(nodes);
    }

    const int kTransferCount = 10000;

    // A tree of ten children per node: node 0 holds 1 to 10, node 1 holds 11 to 20, and node 9999
    // hangs under node 999. Each node but the root is therefore referenced twice in the data, once
    // as a child and once as a parent.
    std::vector<Transform*> TransferSet()
    {
        return BuildHierarchy(kTransferCount, [](int i) { return (i - 1) / 10; });
    }

    // Writes all nodes one after another into a single stream. The size is read only after
    // CompleteWriting has finished the cached writer; the returned count is what the other
    // benchmarks use as their amount of work.
    size_t WriteAll(std::vector<Transform*>& nodes, dynamic_array<UInt8>& bytes)
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(writer);
        for (Transform* t : nodes)
            t->TransferWrite(transfer);
        transfer.GetCachedWriter().CompleteWriting();
        return bytes.size();
    }

    void BM_TransferWrite10000(benchmark::State& state)
    {
        std::vector<Transform*> nodes = TransferSet();
        dynamic_array<UInt8> bytes;
        // One write before the timed loop, so the first round does not meet a buffer that has
        // never been filled.
        size_t size = WriteAll(nodes, bytes);
        for (auto _ : state)
        {
            // Empties the buffer, so that each round produces one set of bytes and not a growing
            // series of them.
            bytes.clear();
            size = WriteAll(nodes, bytes);
            benchmark::DoNotOptimize(bytes.data());
        }
        state.SetBytesProcessed(state.iterations() * int64_t(size));
        state.counters["bytes"] = double(size);
        DestroyHierarchy(nodes);
    }

    void BM_TransferRead10000(benchmark::State& state)
    {
        std::vector<Transform*> nodes = TransferSet();
        dynamic_array<UInt8> bytes;
        // The bytes come from these same nodes and are read back in the same order, so each
        // transform receives its own values and every round starts from the same state. Writing
        // and reading must keep the same order of nodes.
        const size_t size = WriteAll(nodes, bytes);
        for (auto _ : state)
        {
            MemoryCacheReader reader(bytes);
            BinaryReadTransfer transfer(0);
            transfer.GetCachedReader().InitRead(reader, 0, size);
            for (Transform* t : nodes)
                t->TransferRead(transfer);
            transfer.GetCachedReader().End();
            // Makes the compiler assume that all memory is looked at here, so the values stored in
            // the transforms count as used.
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(state.iterations() * int64_t(size));
        DestroyHierarchy(nodes);
    }

    // The same fields taken from the same objects by plain C++ into a buffer already big
    // enough: what any writer must touch, with no transfer, no blocks and no growth.
    void BM_PlainGather10000(benchmark::State& state)
    {
        std::vector<Transform*> nodes = TransferSet();
        dynamic_array<UInt8> bytes;
        const size_t size = WriteAll(nodes, bytes);
        std::vector<UInt8> target(size);
        for (auto _ : state)
        {
            UInt8* out = target.data();
            // Copies n bytes and moves the output on, so the order of the calls below is the byte
            // layout. A node takes 60 bytes plus 8 per child: 140 for the root with its ten
            // children, 60 for a leaf, and 679,992 for the whole set.
            auto put = [&out](const void* p, size_t n) { std::memcpy(out, p, n); out += n; };
            for (Transform* t : nodes)
            {
                const GameObject* owner = t->GetGameObjectPtr();
                // A reference is written as two 32-bit values, the instance ID and a zero; a
                // missing object gives two zeros, as the root's parent does below.
                const SInt32 go[2] = {owner != nullptr ? owner->GetInstanceID() : 0, 0};
                put(go, 8);
                const Quaternionf r = t->GetLocalRotation();
                const Vector3f p = t->GetLocalPosition();
                const Vector3f s = t->GetLocalScale();
                put(&r, 16);
                put(&p, 12);
                put(&s, 12);
                const SInt32 count = t->GetChildrenCount();
                put(&count, 4);
                for (Transform::TransformPtr& child : *t)
                {
                    const SInt32 id[2] = {child.GetInstanceID(), 0};
                    put(id, 8);
                }
                Transform* parent = t->GetParent();
                const SInt32 father[2] = {parent != nullptr ? parent->GetInstanceID() : 0, 0};
                put(father, 8);
            }
            // Checked in each round, since a floor that wrote fewer bytes than the transfer would
            // make the ratio meaningless.
            if (size_t(out - target.data()) != size)
                state.SkipWithError("the gather wrote a different byte count");
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        }
        // The contents are compared once, after the loop, so the comparison is not timed. It
        // proves that the gather collects the very fields the transfer writes, in the same order;
        // a change to the transfer's layout has to be repeated in the gather.
        if (std::memcmp(target.data(), bytes.data(), size) != 0)
            state.SkipWithError("the gather's bytes differ from the transfer's");
        state.SetBytesProcessed(state.iterations() * int64_t(size));
        DestroyHierarchy(nodes);
    }

    // The same byte count as the transfers above, copied in one call.
    void BM_Memcpy10000TransformsWorth(benchmark::State& state)
    {
        std::vector<Transform*> nodes = TransferSet();
        dynamic_array<UInt8> bytes;
        const size_t size = WriteAll(nodes, bytes);
        // Only the bytes are needed from here on, so the objects go before the timing starts.
        DestroyHierarchy(nodes);
        std::vector<UInt8> target(size);
        for (auto _ : state)
        {
            std::memcpy(target.data(), bytes.data(), size);
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(state.iterations() * int64_t(size));
    }
}

BENCHMARK(BM_WorldMatrices_WideTree1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldMatrices_Chain1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldMatrix_Chain1000DeepestOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransferWrite10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransferRead10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainGather10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy10000TransformsWorth)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The thread ID, the memory manager and the runtime initializations come before any object is
    // made, and the Transform class is registered before NewTransform asks for it by class ID.
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    Transform::RegisterClass();
    Object::RunClassRegistration();

    benchmark::Initialize(&argc, argv);
    // Initialize has removed the arguments it knows; anything left over ends the program before a
    // benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The rows find their subject and floor by registered name, which is the function's name, so
    // renaming a benchmark means changing these strings too.
    RatioReporter reporter({{"Transfer write / memcpy", "BM_TransferWrite10000", "BM_Memcpy10000TransformsWorth", 5.0, 1.0},
                            {"Transfer read / memcpy", "BM_TransferRead10000", "BM_Memcpy10000TransformsWorth", 5.0, 1.0},
                            {"Plain gather / memcpy", "BM_PlainGather10000", "BM_Memcpy10000TransformsWorth", 0.0, 1.0},
                            {"Transfer write / plain gather", "BM_TransferWrite10000", "BM_PlainGather10000", 1.5, 1.0},
                            {"Transfer read / plain gather", "BM_TransferRead10000", "BM_PlainGather10000", 1.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Comes last, when the benchmarks have already destroyed their transforms.
    GetMemoryManager().ThreadCleanup();
    return 0;
}

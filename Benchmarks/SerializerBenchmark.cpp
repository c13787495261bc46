// The serializer library on the runtime, each subject against its floor:
// - writing and reading 200 profiles (10-item lists and dictionaries each) against a
//   hand-written BinaryWriter/BinaryReader walk of the same data, with the class library's
//   BinaryFormatter on the same graph as the outside reference;
// - the JSON storage alone on the calls the serializer makes for that graph, writing against
//   a StringBuilder appending the same text and reading against the JSON tokenizer reading it
//   token by token, with the binary storage on the same calls and the replay of the calls
//   alone (on a storage that does nothing) beside;
// - the compressed text of 1 MiB of level-like bytes against DeflateStream and Base64 called
//   directly;
// - 10,000 calls of a registered method through the fast invoker against a typed delegate,
//   with MethodInfo.Invoke as the reference;
// - 10,000 engine vectors and rotations (5,000 objects with one of each) written and read
//   through the value flatteners against structs of our own with the same floats walked
//   member by member, with a BinaryWriter/BinaryReader of the floats as the outside reference.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include "Benchmarks/RatioReporter.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"

namespace
{
    MonoClass* gBench = nullptr;

    MonoObject* Call(const char* name)
    {
        MonoMethod* method = mono_class_get_method_from_name(gBench, name, 0);
        MonoObject* exception = nullptr;
        MonoObject* result = method != nullptr ? mono_runtime_invoke(method, nullptr, nullptr, &exception) : nullptr;
        if (method == nullptr || exception != nullptr)
            std::fprintf(stderr, "SerializerBench.%s failed\n", name);
        return result;
    }

    void Run(benchmark::State& state, const char* name)
    {
        MonoMethod* method = mono_class_get_method_from_name(gBench, name, 0);
        for (auto _ : state)
        {
            MonoObject* exception = nullptr;
            mono_runtime_invoke(method, nullptr, nullptr, &exception);
            if (exception != nullptr)
            {
                state.SkipWithError(name);
                break;
            }
        }
    }

#define VIREO_SERIALIZER_BENCH(name)                           \
    void BM_##name(benchmark::State& state) { Run(state, #name); } \
    BENCHMARK(BM_##name)

    VIREO_SERIALIZER_BENCH(WriteSerializer);
    VIREO_SERIALIZER_BENCH(WriteFloor);
    VIREO_SERIALIZER_BENCH(WriteFormatter);
    VIREO_SERIALIZER_BENCH(ReadSerializer);
    VIREO_SERIALIZER_BENCH(ReadFloor);
    VIREO_SERIALIZER_BENCH(ReadFormatter);
    VIREO_SERIALIZER_BENCH(WriteJsonStorage);
    VIREO_SERIALIZER_BENCH(WriteJsonFloor);
    VIREO_SERIALIZER_BENCH(WriteBinaryStorage);
    VIREO_SERIALIZER_BENCH(ReadJsonStorage);
    VIREO_SERIALIZER_BENCH(ReadJsonFloor);
    VIREO_SERIALIZER_BENCH(ReadBinaryStorage);
    VIREO_SERIALIZER_BENCH(ReplayJsonWrites);
    VIREO_SERIALIZER_BENCH(ReplayJsonReads);
    VIREO_SERIALIZER_BENCH(Compress);
    VIREO_SERIALIZER_BENCH(CompressFloor);
    VIREO_SERIALIZER_BENCH(Decompress);
    VIREO_SERIALIZER_BENCH(DecompressFloor);
    VIREO_SERIALIZER_BENCH(InvokeFast);
    VIREO_SERIALIZER_BENCH(InvokeTyped);
    VIREO_SERIALIZER_BENCH(InvokeReflection);
    VIREO_SERIALIZER_BENCH(WriteFlattened);
    VIREO_SERIALIZER_BENCH(WriteOwnStructs);
    VIREO_SERIALIZER_BENCH(WriteFloats);
    VIREO_SERIALIZER_BENCH(ReadFlattened);
    VIREO_SERIALIZER_BENCH(ReadOwnStructs);
    VIREO_SERIALIZER_BENCH(ReadFloats);

    bool StartScripting()
    {
        const std::string managed = std::string(VIREO_BENCHMARK_DATA_FOLDER) + "/Managed";
        if (!InitializeManagedRuntime({managed}, managed, &registerStrippedInternalCalls))
            return false;
        MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), (managed + "/VireoSerializerBench.dll").c_str());
        if (assembly == nullptr)
            return false;
        gBench = mono_class_from_name(mono_assembly_get_image(assembly), "", "SerializerBench");
        if (gBench == nullptr)
            return false;
        MonoObject* prepared = Call("Prepare");
        const int bytes = prepared != nullptr ? *static_cast<int*>(mono_object_unbox(prepared)) : -1;
        if (bytes <= 0)
        {
            std::fprintf(stderr, "The benchmark's graph does not round-trip\n");
            return false;
        }
        Call("RegisterInvoker");
        std::printf("200 profiles store in %d bytes\n", bytes);
        MonoObject* posed = Call("PrepareFlatteners");
        const int posedBytes = posed != nullptr ? *static_cast<int*>(mono_object_unbox(posed)) : -1;
        if (posedBytes <= 0)
        {
            std::fprintf(stderr, "The flattened values do not round-trip\n");
            return false;
        }
        std::printf("10,000 flattened values store in %d bytes\n", posedBytes);
        return true;
    }
}

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    if (!StartScripting())
        return 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"write 200 profiles / hand-written writer", "BM_WriteSerializer", "BM_WriteFloor", 30.0, 1.0},
        {"write 200 profiles / BinaryFormatter", "BM_WriteSerializer", "BM_WriteFormatter", 1.0, 1.0},
        {"read 200 profiles / hand-written reader", "BM_ReadSerializer", "BM_ReadFloor", 30.0, 1.0},
        {"read 200 profiles / BinaryFormatter", "BM_ReadSerializer", "BM_ReadFormatter", 1.0, 1.0},
        {"JSON storage writing / StringBuilder", "BM_WriteJsonStorage", "BM_WriteJsonFloor", 1.5, 1.0},
        {"binary storage writing / StringBuilder", "BM_WriteBinaryStorage", "BM_WriteJsonFloor", 0.0, 1.0},
        {"JSON storage reading / JSON tokenizer", "BM_ReadJsonStorage", "BM_ReadJsonFloor", 1.5, 1.0},
        {"binary storage reading / JSON tokenizer", "BM_ReadBinaryStorage", "BM_ReadJsonFloor", 0.0, 1.0},
        {"replay alone of the writing calls / StringBuilder", "BM_ReplayJsonWrites", "BM_WriteJsonFloor", 0.0, 1.0},
        {"replay alone of the reading calls / JSON tokenizer", "BM_ReplayJsonReads", "BM_ReadJsonFloor", 0.0, 1.0},
        {"Compress 1 MiB / DeflateStream and Base64", "BM_Compress", "BM_CompressFloor", 1.2, 1.0},
        {"Decompress 1 MiB / DeflateStream and Base64", "BM_Decompress", "BM_DecompressFloor", 1.2, 1.0},
        {"FastInvoker.Invoke / typed delegate", "BM_InvokeFast", "BM_InvokeTyped", 3.0, 1.0},
        {"MethodInfo.Invoke / typed delegate", "BM_InvokeReflection", "BM_InvokeTyped", 0.0, 1.0},
        {"write 10,000 flattened values / own structs", "BM_WriteFlattened", "BM_WriteOwnStructs", 1.5, 1.0},
        {"write 10,000 flattened values / BinaryWriter", "BM_WriteFlattened", "BM_WriteFloats", 0.0, 1.0},
        {"read 10,000 flattened values / own structs", "BM_ReadFlattened", "BM_ReadOwnStructs", 1.5, 1.0},
        {"read 10,000 flattened values / BinaryReader", "BM_ReadFlattened", "BM_ReadFloats", 0.0, 1.0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

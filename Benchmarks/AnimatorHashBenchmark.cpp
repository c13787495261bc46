// Animator.StringToHash from a script loop over 100,000 names of 12 ASCII characters, against
// zlib's crc32 over the same bytes from C++ (the floor). Names with non-ASCII characters,
// which go through their UTF-8 bytes, are reported beside them. Times are per name.
#include <benchmark/benchmark.h>
#include <zlib.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"

namespace
{
    const int kNameCount = 100000;
    // Slot 1 is the editor assembly, which the player has none of; game scripts start at slot 2.
    const char* const kAssemblyNames[3] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoTestScripts.dll"};

    // The same names exist twice, here for zlib and in the managed arrays for the script, so both
    // sides hash the same text.
    std::vector<std::string> gAsciiNames;
    std::vector<std::string> gWideNames;
    MonoArray* gAsciiArray = nullptr;
    MonoArray* gWideArray = nullptr;
    MonoMethod* gHashAll = nullptr;
    // Handles for the two managed arrays. They are kept until the process ends, because the
    // benchmarks use the arrays through plain native pointers.
    uint32_t gHandles[2];

    // "State_00042x" style names: 12 characters, all different.
    std::string AsciiName(int i)
    {
        std::string name = "State_";
        // Each digit goes in at position 6, in front of the one before it, so the lowest ends up
        // last: 42 gives "State_000042". Six digits keep the names distinct up to 999,999.
        for (int d = 0, v = i; d < 6; ++d, v /= 10)
            name.insert(6, 1, char('0' + v % 10));
        return name;
    }

    // The same names with two of their characters accented (UTF-8, 14 bytes).
    std::string WideName(int i)
    {
        std::string name = AsciiName(i);
        name.replace(0, 1, "\xC3\x89");
        // Positions count bytes: the first replacement made the name one byte longer, so byte 4 is
        // now the second "t". The result still has 12 characters.
        name.replace(4, 1, "\xC3\xA9");
        return name;
    }

    MonoArray* ManagedNames(const std::vector<std::string>& names, uint32_t& handle)
    {
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), names.size());
        // The pinned handle is taken before the array is filled, because creating strings can
        // start a collection, and nothing managed refers to the array yet.
        handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), 1);
        for (size_t i = 0; i < names.size(); ++i)
            mono_array_setref(array, i, ToMono(CreateScriptingString(names[i])));
        return array;
    }

    // Inverting the rate gives seconds per name: an iteration of 2 ms over 100,000 names shows as
    // 20 ns.
    void PerName(benchmark::State& state)
    {
        state.counters["per_name"] = benchmark::Counter(static_cast<double>(state.iterations()) * kNameCount,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    // Enters managed code once per iteration with the whole array, so the cost of the call is
    // spread over 100,000 names and hardly shows in the time per name. HashAll is invoked without
    // an object.
    void ScriptLoop(benchmark::State& state, MonoArray* names)
    {
        void* arguments[1] = {names};
        for (auto _ : state)
        {
            MonoObject* exception = nullptr;
            MonoObject* result = mono_runtime_invoke(gHashAll, nullptr, arguments, &exception);
            if (exception != nullptr || result == nullptr)
            {
                state.SkipWithError("HashAll raised");
                // Leaves before PerName, so a failed run reports no time per name.
                return;
            }
            benchmark::DoNotOptimize(*static_cast<int*>(mono_object_unbox(result)));
        }
        PerName(state);
    }

    void ZlibLoop(benchmark::State& state, const std::vector<std::string>& names)
    {
        for (auto _ : state)
        {
            int32_t combined = 0;
            // Combining by xor uses every checksum while adding very little work of its own.
            for (const std::string& name : names)
                combined ^= int32_t(crc32(0L, reinterpret_cast<const Bytef*>(name.data()), uInt(name.size())));
            benchmark::DoNotOptimize(combined);
        }
        PerName(state);
    }

    void BM_StringToHashAscii(benchmark::State& state) { ScriptLoop(state, gAsciiArray); }
    BENCHMARK(BM_StringToHashAscii)->Unit(benchmark::kMillisecond);
    void BM_ZlibCrc32Ascii(benchmark::State& state) { ZlibLoop(state, gAsciiNames); }
    BENCHMARK(BM_ZlibCrc32Ascii)->Unit(benchmark::kMillisecond);
    void BM_StringToHashNonAscii(benchmark::State& state) { ScriptLoop(state, gWideArray); }
    BENCHMARK(BM_StringToHashNonAscii)->Unit(benchmark::kMillisecond);
    void BM_ZlibCrc32NonAscii(benchmark::State& state) { ZlibLoop(state, gWideNames); }
    BENCHMARK(BM_ZlibCrc32NonAscii)->Unit(benchmark::kMillisecond);

    // Loads the assemblies, finds the loop method, and only then builds the managed arrays, which
    // need the running domain. It returns false at the first step that fails, and main then stops.
    bool StartScripting()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 3);
        if (scripts == nullptr)
            return false;
        ScriptingClass* loop = scripts->FindClass("VireoTests", "AnimatorHashLoop");
        if (loop == nullptr)
            return false;
        gHashAll = mono_class_get_method_from_name(ToMono(loop), "HashAll", 1);
        if (gHashAll == nullptr)
            return false;

        for (int i = 0; i < kNameCount; ++i)
        {
            gAsciiNames.push_back(AsciiName(i));
            gWideNames.push_back(WideName(i));
        }
        gAsciiArray = ManagedNames(gAsciiNames, gHandles[0]);
        gWideArray = ManagedNames(gWideNames, gHandles[1]);

        // The script loop and the floor must agree before either is timed.
        void* arguments[1] = {gAsciiArray};
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(gHashAll, nullptr, arguments, &exception);
        // Combines the checksums just as ZlibLoop does, so one integer stands for the whole list.
        // This check covers the ASCII names; the accented ones are not compared.
        int32_t expected = 0;
        for (const std::string& name : gAsciiNames)
            expected ^= int32_t(crc32(0L, reinterpret_cast<const Bytef*>(name.data()), uInt(name.size())));
        // The exception and null tests come first, because the result can be unboxed only if the
        // call returned one.
        return exception == nullptr && result != nullptr && *static_cast<int*>(mono_object_unbox(result)) == expected;
    }
}

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    // Scripting starts before the library reads its flags, so a failure ends the program with 1
    // and nothing is timed.
    if (!StartScripting())
    {
        std::fprintf(stderr, "The script loop could not start or disagrees with zlib's crc32\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"StringToHash, 12 ASCII characters / zlib crc32", "BM_StringToHashAscii", "BM_ZlibCrc32Ascii", 2.0, 1.0},
                            {"StringToHash, non-ASCII names / zlib crc32", "BM_StringToHashNonAscii", "BM_ZlibCrc32NonAscii", 0.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

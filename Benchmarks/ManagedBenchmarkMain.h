#pragma once

// What the benchmarks of managed bench classes share besides the runtime's start in
// ManagedBenchmarkHost.h: a call into the bench class and the program's main.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <utility>
#include <vector>
#include "Benchmarks/RatioReporter.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

// The bench class's static method of no argument, or of one int when the argument is not
// negative. An exception is written to stderr as "<benchName>.<method> threw <text>" and the
// answer is null.
inline MonoObject* CallBenchMethod(MonoClass* bench, const char* benchName, const char* method, int argument = -1)
{
    MonoMethod* m = mono_class_get_method_from_name(bench, method, argument >= 0 ? 1 : 0);
    void* arguments[1] = {&argument};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(m, nullptr, argument >= 0 ? arguments : nullptr, &exception);
    if (exception != nullptr)
    {
        MonoString* text = mono_object_to_string(exception, nullptr);
        char* chars = text != nullptr ? mono_string_to_utf8(text) : nullptr;
        std::fprintf(stderr, "%s.%s threw %s\n", benchName, method, chars != nullptr ? chars : "");
        mono_free(chars);
        return nullptr;
    }
    return result;
}

// The program's main: the runtime initialised on the main thread, the benchmark's own start
// (1 when it fails), then the benchmarks, each ratio to its floor closing the report.
inline int RunManagedBenchmarkMain(int argc, char** argv, bool (*start)(), std::vector<RatioReporter::Ratio> ratios)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    if (!start())
        return 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

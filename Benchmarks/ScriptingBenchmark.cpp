// Calls from native code into managed code: the engine's call object against the runtime's
// bare invoke (the same static method of the class library, two int arguments), and the
// string conversions of every text that crosses (a short ASCII name both ways).
#include <benchmark/benchmark.h>
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"

namespace
{
    // Constructed before main, when no runtime exists yet; it is first used inside a benchmark,
    // after the runtime has started.
    ScriptingMethodFactory_Mono gFactory;

    // Finds the int overload of Math.Max. The name and two parameters fit several overloads, so
    // the return type, a 32-bit int, picks the one. Null if there is none.
    MonoMethod* MathMax()
    {
        MonoClass* math = mono_class_from_name(mono_get_corlib(), "System", "Math");
        void* iterator = nullptr;
        // The iterator starts at null and carries the position between calls; a null method ends
        // the walk.
        while (MonoMethod* method = mono_class_get_methods(math, &iterator))
        {
            MonoMethodSignature* signature = mono_method_signature(method);
            if (std::string(mono_method_get_name(method)) == "Max" && mono_signature_get_param_count(signature) == 2 &&
                mono_type_get_type(mono_signature_get_return_type(signature)) == MONO_TYPE_I4)
                return method;
        }
        return nullptr;
    }

    // The invocation is built and its arguments added inside the loop, so their cost counts as
    // part of each call.
    void BM_ScriptingInvocation(benchmark::State& state)
    {
        ScriptingMethod* method = gFactory.ProduceFromRuntimeMethod(ToScripting(MathMax()));
        for (auto _ : state)
        {
            ScriptingInvocation invocation(method);
            invocation.arguments.AddInt(3);
            invocation.arguments.AddInt(4);
            benchmark::DoNotOptimize(invocation.Call());
        }
        // Gives back the method object the factory produced, once no invocation can still use it.
        gFactory.Release(method);
    }
    BENCHMARK(BM_ScriptingInvocation);

    // The baseline: the same method with the same 3 and 4, passed by address in a plain array,
    // with nothing of the engine in between.
    void BM_RuntimeInvoke(benchmark::State& state)
    {
        MonoMethod* method = MathMax();
        for (auto _ : state)
        {
            int a = 3;
            int b = 4;
            void* arguments[2] = {&a, &b};
            MonoObject* exception = nullptr;
            benchmark::DoNotOptimize(mono_runtime_invoke(method, nullptr, arguments, &exception));
        }
    }
    BENCHMARK(BM_RuntimeInvoke);

    void BM_ShortStringRoundTrip(benchmark::State& state)
    {
        // Each pass creates a managed string and converts it back to a std::string that is
        // destroyed at the end of the statement, so both allocations are part of the time.
        for (auto _ : state)
            benchmark::DoNotOptimize(ScriptingStringToStdString(CreateScriptingString("MainCamera")));
    }
    BENCHMARK(BM_ShortStringRoundTrip);
}

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    // Math lives in the runtime's core library, so no script assemblies or script manager are set
    // up. The runtime must be running before the benchmarks, since MathMax asks it for that
    // library.
    if (!InitializeManagedRuntime({}, "", &registerStrippedInternalCalls))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

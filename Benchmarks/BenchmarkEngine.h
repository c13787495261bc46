#pragma once

// Starts what the object-level benchmarks need of the engine (see StartEngineClassModel),
// once per process.
#include "Tests/Support/EngineClassModel.h"

template<class RegisterClasses, class InitializeClasses>
inline void StartBenchmarkEngine(RegisterClasses registerClasses, InitializeClasses initializeClasses)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartEngineClassModel(registerClasses, initializeClasses);
}

/*
 * Holds the filter that method lookups share and the process-wide switch for direct calls.
 */
#include "Runtime/Scripting/ScriptingMethod.h"

#include <atomic>

namespace
{
    // Relaxed access is enough: the flag stands alone and publishes no other data.
    std::atomic<bool> gDirectCallsEnabled{false};
}

// Each flag that is set must be met: 1 | 4 accepts only instance methods without parameters.
// kScriptingMethodThisClassOnly is not tested here, because it governs where to search.
bool ScriptingMethodPassesSearchFilter(int searchFlags, bool isInstance, int parameterCount)
{
    if ((searchFlags & kScriptingMethodInstanceOnly) != 0 && !isInstance)
        return false;
    if ((searchFlags & kScriptingMethodStaticOnly) != 0 && isInstance)
        return false;
    if ((searchFlags & kScriptingMethodWithoutParameters) != 0 && parameterCount != 0)
        return false;
    return true;
}

void SetScriptingDirectCallsEnabled(bool enabled)
{
    gDirectCallsEnabled.store(enabled, std::memory_order_relaxed);
}

bool GetScriptingDirectCallsEnabled()
{
    return gDirectCallsEnabled.load(std::memory_order_relaxed);
}

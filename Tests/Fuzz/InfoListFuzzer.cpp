// Feeds arbitrary bytes to the bundle's information list as its text, then reads every key
// the text names in every form (string, list, integer, bool). Nothing may crash, and a key
// the text gives is always found.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Platform/UIKit/NSBundle.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

// The global operator new stays the C library's, so that the sanitizer tracks every object.
void LinkGlobalNewDelete() {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    NSBundle& bundle = NSBundle::mainBundle();
    bundle.SetInfoText(text);
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq);
        const size_t first = key.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        key = key.substr(first, key.find_last_not_of(" \t\r") - first + 1);
        if (key[0] == '#')
            continue;
        if (!bundle.hasInfoKey(key))
            std::abort();
        bundle.infoString(key);
        bundle.infoList(key);
        bundle.infoIntValue(key, -1);
        bundle.infoBoolValue(key, false);
    }
    bundle.infoList("UISupportedInterfaceOrientations");
    return 0;
}

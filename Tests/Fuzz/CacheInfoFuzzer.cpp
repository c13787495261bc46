// The download cache's entry "__info" reader on untrusted text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Misc/CachingManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    time_t time = 0;
    std::vector<std::string> names;
    ParseEntryInfo(std::string(reinterpret_cast<const char*>(data), size), &time, &names);
    return 0;
}

#pragma once

// The process's peak resident size, for tests that bound what one operation may take: the
// kernel's high-water mark is reset to the current size, the operation runs, and the mark is
// read again.
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

// Sets the peak to the current resident size; false where the kernel does not allow it.
inline bool ResetPeakResidentSize()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return bool(out);
}

// A "Vm..." line of the process status in bytes; 0 when absent.
inline size_t ReadProcessStatusBytes(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
        {
            std::istringstream fields(line.substr(prefix.size()));
            size_t kilobytes = 0;
            fields >> kilobytes;
            return kilobytes * 1024;
        }
    return 0;
}

inline size_t PeakResidentBytes()
{
    return ReadProcessStatusBytes("VmHWM");
}

inline size_t ResidentBytes()
{
    return ReadProcessStatusBytes("VmRSS");
}

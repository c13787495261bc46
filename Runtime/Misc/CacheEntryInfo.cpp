// The entry "__info" parser on its own, so that the fuzz build needs nothing else of the cache.
#include "Runtime/Misc/CachingManager.h"

#include <cstdlib>
#include <unordered_set>
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"

bool ParseEntryInfo(const std::string& text, time_t* time, std::vector<std::string>* fileNames)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() < 3 || std::atoll(lines[0].c_str()) >= 0)
        return false;
    const long long count = std::atoll(lines[2].c_str());
    if (count <= 0 || static_cast<unsigned long long>(count) > lines.size() - 3)
        return false;
    std::vector<std::string> names(lines.begin() + 3, lines.begin() + 3 + count);
    // Names become paths inside the entry, each its own file: a name listed twice is damage.
    std::unordered_set<std::string> seen;
    seen.reserve(names.size());
    for (const std::string& name : names)
        if (!IsSafeWebStreamFileName(name) || !seen.insert(name).second)
            return false;
    if (time != nullptr)
        *time = time_t(std::atoll(lines[1].c_str()));
    if (fileNames != nullptr)
        fileNames->swap(names);
    return true;
}

/*
 * Gives a test a private, empty cache root and a fixed clock, and undoes both at the end; the
 * caching manager is released on either side so that none outlives the root it was made for.
 */
#include "Tests/Runtime/Misc/CachingTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/File.h"

namespace
{
    time_t FixedNow() { return ScopedCacheRoot::Now(); }
}

ScopedCacheRoot::ScopedCacheRoot()
{
    ReleaseCachingManager();
    std::string pattern = std::filesystem::temp_directory_path().string() + "/vireo-cache-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        ADD_FAILURE() << "no temporary folder";
    m_Root = pattern;
    const char* previous = std::getenv("XDG_CACHE_HOME");
    // An unset variable and an empty one differ, so the flag decides between restoring and
    // unsetting.
    m_HadXDG = previous != nullptr;
    if (m_HadXDG)
        m_PreviousXDG = previous;
    setenv("XDG_CACHE_HOME", m_Root.c_str(), 1);
    SetCachingClock(&FixedNow);
}

ScopedCacheRoot::~ScopedCacheRoot()
{
    ReleaseCachingManager();
    SetCachingClock(nullptr);
    if (m_HadXDG)
        setenv("XDG_CACHE_HOME", m_PreviousXDG.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
    DeleteFileOrDirectory(m_Root);
}

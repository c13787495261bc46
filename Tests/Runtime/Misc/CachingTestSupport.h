#pragma once

#include <gtest/gtest.h>
#include <ctime>
#include <string>

// A fresh cache root (XDG_CACHE_HOME in a temporary folder), a fixed clock, and no caching
// manager left behind, while it lives.
class ScopedCacheRoot
{
public:
    ScopedCacheRoot();
    ~ScopedCacheRoot();
    static time_t Now() { return 1700000000; }
private:
    std::string m_Root;
    std::string m_PreviousXDG;
    bool m_HadXDG = false;
};

class CacheFolderTest : public ::testing::Test
{
protected:
    static time_t Now() { return ScopedCacheRoot::Now(); }
    ScopedCacheRoot m_Root;
};

#include <gtest/gtest.h>
#include <thread>
#include "Runtime/Threads/Mutex.h"

TEST(Mutex, IsRecursiveAndSeesOtherOwners)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock()); // recursive: the owner may lock again
    mutex.Unlock();
    EXPECT_FALSE(mutex.IsLockedByOtherThread()); // the owner itself can take it

    bool lockedElsewhere = false;
    std::thread other([&] { lockedElsewhere = mutex.IsLockedByOtherThread(); });
    other.join();
    EXPECT_TRUE(lockedElsewhere);
    mutex.Unlock();

    std::thread after([&] { lockedElsewhere = mutex.IsLockedByOtherThread(); });
    after.join();
    EXPECT_FALSE(lockedElsewhere);
}

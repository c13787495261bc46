// A start-up that fails while the display worker still loads the GL driver must finish that
// worker before the process exits: the exit handlers registered since it began (those of the
// driver's own libraries) would otherwise tear down what it is still using.
#include <gtest/gtest.h>

#include <dirent.h>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "Classes/DisplayOpening.h"
#include "Runtime/Utilities/ShellServices.h"

namespace
{
    std::set<int> Threads()
    {
        std::set<int> ids;
        if (DIR* tasks = opendir("/proc/self/task"))
        {
            while (dirent* entry = readdir(tasks))
                if (entry->d_name[0] != '.')
                    ids.insert(std::atoi(entry->d_name));
            closedir(tasks);
        }
        return ids;
    }

    // Gone, or exited and not yet reaped.
    bool ThreadGone(int id)
    {
        std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return true;
        const size_t close = line.rfind(')');
        return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
    }

    // A joined thread may still be on its way out of the kernel for a moment; a worker still
    // loading the driver takes far longer than that.
    bool ThreadEnded(int id)
    {
        for (int wait = 0; wait < 200; ++wait)
        {
            if (ThreadGone(id))
                return true;
            usleep(100);
        }
        return false;
    }
}

TEST(DisplayOpeningTest, TheShellFinishesTheDisplayWorkerBeforeAFailedStartUpEnds)
{
    const std::set<int> before = Threads();
    BeginOpeningDisplay();
    // The worker is the first thread made since; the driver's own threads come after it.
    int worker = 0;
    for (int id : Threads())
        if (before.count(id) == 0)
        {
            worker = id;
            break;
        }
    GetShellServices().finishStartUpWork();
    if (worker == 0)
    {
        delete TakeOpenedContext(kEAGLRenderingAPIOpenGLES2);
        GTEST_SKIP() << "the display worker of this process was started by an earlier test";
    }
    EXPECT_TRUE(ThreadEnded(worker));
    // The context it made is still handed over as before.
    delete TakeOpenedContext(kEAGLRenderingAPIOpenGLES2);
}

#include "Platform/UIKit/IdleTimer.h"

#include <atomic>

namespace
{
std::atomic<bool> s_IdleTimerDisabled(false);
}

bool GetIdleTimerDisabled()
{
    return s_IdleTimerDisabled.load();
}

void SetIdleTimerDisabled(bool disabled)
{
    s_IdleTimerDisabled.store(disabled);
}

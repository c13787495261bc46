#include "Platform/UIKit/ScreenScale.h"

#include <atomic>

namespace
{
std::atomic<float> s_MainScreenScale(1.0f);
}

float GetMainScreenScale()
{
    return s_MainScreenScale.load();
}

void SetMainScreenScale(float scale)
{
    s_MainScreenScale.store(scale);
}

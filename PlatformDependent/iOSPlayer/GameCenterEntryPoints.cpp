// Not built yet: see the header.
#include "PlatformDependent/iOSPlayer/GameCenterEntryPoints.h"

void DispatchGameCenterCallback() {}

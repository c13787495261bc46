// Not built yet: see the header.
#include "PlatformDependent/iOSPlayer/HardwareStatsEntryPoints.h"

void sendHardwareStats() {}
void ReleaseHardwareStatsRequest() {}

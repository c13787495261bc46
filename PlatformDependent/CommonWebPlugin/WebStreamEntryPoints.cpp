// Not built yet: see the header.
#include "PlatformDependent/CommonWebPlugin/WebStreamEntryPoints.h"

void UpdateWebStreams() {}

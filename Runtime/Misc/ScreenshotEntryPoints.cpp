// Not built yet: see the header.
#include "Runtime/Misc/ScreenshotEntryPoints.h"

bool IsScreenshotPending() { return false; }
void CapturePendingScreenshot() {}
void WaitForScreenshotWriter() {}

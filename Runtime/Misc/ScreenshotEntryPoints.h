#pragma once

// What the shell border and engine clean-up use of the screenshots.
//
// Not built yet: the screenshot issue replaces this pair of files. Until then no screenshot
// is ever requested.

bool IsScreenshotPending();
// Reads the finished frame back and hands it to the screenshot writer.
void CapturePendingScreenshot();
void WaitForScreenshotWriter();

#pragma once

#include <cstdint>
#include <string>

// Screenshots. A script's request is only remembered; the shell captures it when it finishes
// the main surface's frame, before presenting, and a writer thread stores the PNG in the
// documents folder so the main thread does not wait for the encoding and the write.

// Remembers a request for the next presented frame; a later request replaces a pending one.
// The factor is clamped to 0 .. 16; 0 and 1 mean the screen resolution. The file name must
// name a file inside the documents folder: an empty name, an absolute path or a ".." part is
// refused with an error (false) and leaves any pending request as it was.
bool QueueScreenshot(const std::string& fileName, int superSize);
bool IsScreenshotPending();
// The pending request's absolute path and factor; empty and 0 when none.
std::string GetPendingScreenshotPath();
int GetPendingScreenshotSuperSize();

// Reads the bound framebuffer's finished frame and hands it to the writer; main thread.
void CapturePendingScreenshot();
// Waits until a store in progress is complete.
void WaitForScreenshotWriter();

// The graphics device's read of the bound framebuffer: the rectangle as 32-bit RGBA pixels,
// width x height, bottom row first; false when it cannot read. Null restores the default,
// which reads the current GL context of the process and fails without one.
typedef bool (*ScreenshotReadback)(int x, int y, int width, int height, uint8_t* rgba);
void SetScreenshotReadback(ScreenshotReadback readback);
bool ReadFramebufferOfCurrentGLContext(int x, int y, int width, int height, uint8_t* rgba);

// The image as a PNG file: rows bottom first as read back, RGBA (4 bytes per pixel) or RGB
// (3), written upright. False when the encoding or the write fails, with why in reason. A
// symbolic link at the path is not followed: the write fails instead.
bool SaveImageToPNGFile(const uint8_t* pixels, int width, int height, int bytesPerPixel, const std::string& path,
                        std::string* reason = nullptr);

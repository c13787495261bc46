#pragma once

#include <string>

// The process-wide copy buffer behind the scripts' system copy buffer: the window system's
// clipboard while the video is up, an in-memory text otherwise. Empty at start. Main thread
// only. Defined with the on-screen keyboard (Classes/UI/Keyboard).
std::string GetCopyBuffer();
// Null is the empty text.
void SetCopyBuffer(const char* text);

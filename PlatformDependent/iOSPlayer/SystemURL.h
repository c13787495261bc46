#pragma once

#include <string>
#include <sys/types.h>

// Opening a URL in another application: the desktop's opener gets the URL as its one argument,
// started directly (never through a shell, so no character of the URL is interpreted).

// "xdg-open" unless set; looked up on PATH when it has no "/". Empty restores the default.
void SetSystemURLOpener(const std::string& program);

// Starts the opener for the URL; the child is reaped in the background. False, with an error
// report, when the URL is empty or the opener cannot be started. Main thread.
bool OpenSystemURL(const char* url);

// The start itself: the child's process ID, or -1 after an error report. The caller reaps it.
pid_t SpawnSystemURLOpener(const char* url);

#pragma once

#include <string>
#include <sys/types.h>

// Opening a URL in another application: the desktop's opener gets the URL as its one argument,
// started directly (never through a shell, so no character of the URL is interpreted). Only
// web addresses (http and https) are handed over; a headless run opens nothing and logs the
// address it was asked to open instead.

// "xdg-open" unless set; looked up on PATH when it has no "/". Empty restores the default.
void SetSystemURLOpener(const std::string& program);

// Whether the URL is one the opener may get: "http://" or "https://" (the scheme in any letter
// case) followed by more text.
bool IsOpenableSystemURL(const char* url);

// Starts the opener for the URL; the child is reaped in the background. Headless (no video on
// a visible display) the URL is logged as recorded and nothing is started. False, with an
// error report, when the URL is empty or not a web address, or the opener cannot be started.
// Main thread.
bool OpenSystemURL(const char* url);

// The start itself: the child's process ID, or -1 after an error report (a URL that is not a
// web address, or an opener that cannot start). The caller reaps it.
pid_t SpawnSystemURLOpener(const char* url);

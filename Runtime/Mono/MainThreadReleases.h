#pragma once

#include <cstddef>

// Native records that managed finalisers release: a finaliser runs on the collector's own
// thread, so the release is queued there and run by the main thread at the start of its next
// delayed-call update (every frame); on the main thread it runs at once.
typedef void MainThreadRelease(void* record);

void ReleaseOnMainThread(MainThreadRelease* release, void* record);
// Runs the queued releases; main thread only.
void ProcessMainThreadReleases();
// How many records wait for the main thread.
size_t CountPendingMainThreadReleases();

#pragma once

// What engine start-up and clean-up use of the hardware statistics report.
//
// Not built yet: the hardware statistics code replaces this pair of files. Until then no
// report is sent.

// Sends the report through the process-wide request slot when the run, the player setting
// and the preferences allow it.
void sendHardwareStats();
// Releases the request when one is still running.
void ReleaseHardwareStatsRequest();

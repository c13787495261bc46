#pragma once

// What the player loop uses of the web streams.

// Every pending web stream makes the files whose data has fully arrived available.
void UpdateWebStreams();

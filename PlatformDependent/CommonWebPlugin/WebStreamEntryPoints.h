#pragma once

// What the player loop uses of the web streams.
//
// Not built yet: the web-stream code replaces this pair of files. Until then no web stream
// exists.

// Every web stream makes the files whose data has fully arrived available.
void UpdateWebStreams();

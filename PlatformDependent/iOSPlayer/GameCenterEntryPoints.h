#pragma once

// What the player loop uses of the Game Center wrappers.
//
// Not built yet: the Game Center code replaces this pair of files. Until then nothing is
// ever queued.

// At most one queued Game Center result reaches the scripts.
void DispatchGameCenterCallback();

#pragma once

// Bringing the engine's core up in its fixed order, and tearing it down at exit. Main thread.

// Class registration, the message table, the manager table's classes, the screen manager and
// the class initialisers. Always true; once until PlayerCleanupEngine, later calls answer at once.
bool InitializeEngine();
// Once; later calls answer true at once.
bool InitializeEngineGraphics();
// The part of InitializeEngineGraphics that needs no GL context, started ahead of it: the job
// workers and the audio output. The player calls it while the display worker still makes
// the context; InitializeEngineGraphics then finds them up.
void PrepareEngineGraphics();
// Destroys every remaining object and the engine's process-wide services.
void PlayerCleanupEngine();

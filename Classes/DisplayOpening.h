#pragma once

#include "Platform/EAGL/EAGLContext.h"

// The EGL display and the first GL context take a large share of the start-up (the GL driver
// and its compiler load with the display), and nothing before the graphics device needs them,
// so the player makes them on a worker thread while Mono and the engine start on the main
// thread. The worker makes the context of the API tried first (OpenGL ES 2.0); the main thread
// takes it when the player settings ask for that API, as if it had just made it itself.

// Starts the worker; once per process, main thread.
void BeginOpeningDisplay();

// Waits for the worker (at once when none was started). Every GL context is made after it:
// the display is never opened from two threads at once.
void FinishOpeningDisplay();

// After the wait: the worker's context when it is of this API and not yet taken (the caller
// owns it), else null. A context of another API is never taken, and goes with the first ask.
EAGLContext* TakeOpenedContext(EAGLRenderingAPI api);

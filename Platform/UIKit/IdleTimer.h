#pragma once

// The application's idle-timer switch: while disabled, the display must not dim or lock.
// The application object that owns the window applies it (screen saver off while disabled).
bool GetIdleTimerDisabled();
void SetIdleTimerDisabled(bool disabled);

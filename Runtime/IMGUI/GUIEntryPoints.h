#pragma once

// What the player uses of the immediate-mode GUI and the text-mesh cache.

struct InputEvent;

// The GUI manager and its state, from engine start-up to shut-down.
void InitGUIManager();
void CleanupGUIManager();
// Queues one input event (mouse moves only update the last event).
void GUIManagerQueueEvent(const InputEvent& event);
// Dispatches the queued events to the GUI scripts.
void GUIManagerProcessInputEvents();
// Whether the GUI's last event used the mouse.
bool GUIManagerDidLastEventUseMouse();
// One repaint event to every GUI script.
void GUIManagerDoRepaint();

void TextMeshGeneratorGarbageCollect();
void TextMeshGeneratorFlush();

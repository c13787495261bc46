#pragma once

// What the player uses of the immediate-mode GUI and the text-mesh cache.
//
// The GUI manager is not built yet: until the GUI lands there is no GUI manager and
// nothing is drawn. The text-mesh cache is real.

void InitGUIManager();
void CleanupGUIManager();
// Dispatches the queued events to the GUI scripts.
void GUIManagerProcessInputEvents();
// Whether the GUI's last event used the mouse.
bool GUIManagerDidLastEventUseMouse();
// One repaint event to every GUI script.
void GUIManagerDoRepaint();

void TextMeshGeneratorGarbageCollect();
void TextMeshGeneratorFlush();

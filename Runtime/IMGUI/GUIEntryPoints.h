#pragma once

// What the player uses of the immediate-mode GUI and the text-mesh cache.
//
// Not built yet: the GUI code replaces this pair of files. Until then there is no GUI
// manager and nothing is drawn.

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

// Not built yet: see the header.
#include "Runtime/IMGUI/GUIEntryPoints.h"

void InitGUIManager() {}
void CleanupGUIManager() {}
void GUIManagerProcessInputEvents() {}
bool GUIManagerDidLastEventUseMouse() { return false; }
void GUIManagerDoRepaint() {}
void TextMeshGeneratorGarbageCollect() {}
void TextMeshGeneratorFlush() {}

// The GUI manager is not built yet: see the header. The text-mesh cache is.
#include "Runtime/IMGUI/GUIEntryPoints.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"

void InitGUIManager() {}
void CleanupGUIManager() {}
void GUIManagerProcessInputEvents() {}
bool GUIManagerDidLastEventUseMouse() { return false; }
void GUIManagerDoRepaint() {}
void TextMeshGeneratorGarbageCollect() { TextMeshGenerator::GarbageCollect(Font::GetCurrentFrame()); }
void TextMeshGeneratorFlush() { TextMeshGenerator::Flush(); }

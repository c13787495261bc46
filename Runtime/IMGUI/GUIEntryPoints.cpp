/*
 * Forwards plain function calls to the GUI manager and the text-mesh cache, so callers need
 * neither class; the manager calls do nothing while no manager exists.
 */
#include "Runtime/IMGUI/GUIEntryPoints.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"

void GUIManagerQueueEvent(const InputEvent& event)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->QueueEvent(event);
}

void GUIManagerProcessInputEvents()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->ProcessInputEvents();
}

bool GUIManagerDidLastEventUseMouse()
{
    GUIManager* manager = GetGUIManagerPtr();
    // Without a manager the mouse counts as unused.
    return manager != nullptr && manager->GetMouseUsed();
}

void GUIManagerDoRepaint()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->DoRepaint();
}

void TextMeshGeneratorGarbageCollect() { TextMeshGenerator::GarbageCollect(Font::GetCurrentFrame()); }
void TextMeshGeneratorFlush() { TextMeshGenerator::Flush(); }

// The managed tests' GUI events: the GUI manager made on first use, mouse events queued and
// dispatched to the scripts with OnGUI as the player loop does, and repaints on a device that
// draws nothing.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUIEntryPoints.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace
{
    void Native_StartGUI()
    {
        if (!HasGfxDevice())
            SetGfxDevice(CreateNullGfxDevice());
        if (GetGUIManagerPtr() == nullptr)
            InitGUIManager();
    }

    void Native_SendMouse(int type, float x, float y)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        event.pressure = 1.0f;
        event.clickCount = 1;
        GUIManagerQueueEvent(event);
        GUIManagerProcessInputEvents();
    }

    void Native_Repaint() { GUIManagerDoRepaint(); }
}

void RegisterGUITestInternalCalls()
{
    mono_add_internal_call("VireoEngineTests.GUINative::StartGUI", reinterpret_cast<const void*>(&Native_StartGUI));
    mono_add_internal_call("VireoEngineTests.GUINative::SendMouse", reinterpret_cast<const void*>(&Native_SendMouse));
    mono_add_internal_call("VireoEngineTests.GUINative::Repaint", reinterpret_cast<const void*>(&Native_Repaint));
}

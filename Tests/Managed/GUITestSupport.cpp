// The managed tests' GUI: the real GUI manager runs the test scripts' OnGUI for the events a
// test sends, as the player loop dispatches them, repaints draw on a device that draws nothing,
// and a recording keyboard stands in for the shell's on-screen keyboard.
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUIEntryPoints.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/ShellServices.h"

namespace
{
    // The host draws nothing: the GUI's repaints and fonts run on the null device.
    void UseNullDeviceIfNone()
    {
        if (!HasGfxDevice())
            SetGfxDevice(CreateNullGfxDevice());
    }

    // Queues one input event and dispatches it as the player loop does: a layout pass, then the
    // event's own pass.
    void DispatchEvent(const InputEvent& event)
    {
        GUIManagerQueueEvent(event);
        GUIManagerProcessInputEvents();
    }

    // The GUI control tests' calls: the GUI manager made on first use, and mouse events.
    void Native_StartGUI()
    {
        UseNullDeviceIfNone();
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
        DispatchEvent(event);
    }

    void Native_Repaint() { GUIManagerDoRepaint(); }

    // The GUI pass tests' calls.
    struct RecordingKeyboard
    {
        std::string shown;
        std::string text;
        bool done = false;
    };
    RecordingKeyboard gKeyboard;

    void ShowKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                      const char*)
    {
        gKeyboard.text = text != nullptr ? text : "";
        gKeyboard.done = false;
        gKeyboard.shown = "type " + std::to_string(keyboardType) + " autocorrection " + std::to_string(autocorrection) +
                          " multiline " + std::to_string(multiline) + " secure " + std::to_string(secure) + " alert " +
                          std::to_string(alert) + " text " + gKeyboard.text;
    }
    void HideKeyboard() {}
    void SetKeyboardText(const char* text) { gKeyboard.text = text != nullptr ? text : ""; }
    void GetKeyboardText(std::string* text) { *text = gKeyboard.text; }
    bool IsKeyboardDone() { return gKeyboard.done; }

    void InstallRecordingKeyboard()
    {
        ShellServices services = GetShellServices();
        services.showKeyboard = &ShowKeyboard;
        services.hideKeyboard = &HideKeyboard;
        services.setKeyboardText = &SetKeyboardText;
        services.getKeyboardText = &GetKeyboardText;
        services.isKeyboardDone = &IsKeyboardDone;
        SetShellServices(&services);
    }

    // What the last keyboard was opened with, then forgets it.
    ScriptingString* Native_TakeKeyboardShown()
    {
        std::string shown;
        shown.swap(gKeyboard.shown);
        return CreateScriptingString(shown);
    }

    // What the user typed so far, and whether the input is finished.
    void Native_SetKeyboardInput(ScriptingString* text, ScriptingBool done)
    {
        gKeyboard.text = ScriptingStringToStdString(text);
        gKeyboard.done = done != 0;
    }

    // The script API reads a style's fixed width but cannot set it; the tests' styles need one.
    void Native_SetStyleFixedWidth(void* style, float width)
    {
        if (style != nullptr)
            static_cast<GUIStyle*>(style)->m_FixedWidth = width;
    }

    // Nor its image position, which only stored data sets.
    void Native_SetStyleImagePosition(void* style, int position)
    {
        if (style != nullptr)
            static_cast<GUIStyle*>(style)->m_ImagePosition = position;
    }

    // One input event through the GUI manager: a layout pass, then the input pass.
    void Native_GUIEvent(int type, float x, float y, float dx, float dy)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        event.delta = Vector2f(dx, dy);
        DispatchEvent(event);
    }

    // The built-in font's face at 16 pixels as a dynamic font, made once: the host has no
    // default resources, so texts measure only with a font a test gives its styles.
    ScriptingObject* Native_TestFont()
    {
        static std::vector<UInt8> data;
        static PPtr<Font> font;
        if (font.Get() == nullptr)
        {
            if (data.empty())
                if (FILE* f = std::fopen(VIREO_TEST_FONT_FILE, "rb"))
                {
                    int c;
                    while ((c = std::fgetc(f)) != EOF)
                        data.push_back(UInt8(c));
                    std::fclose(f);
                }
            if (data.empty())
                return nullptr;
            UseNullDeviceIfNone();
            InitializeDynamicFonts();
            Font* made = static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault));
            made->Reset();
            made->SetDynamicFontData(data, 16);
            made->SetLineSpacing(19.0F);
            made->AwakeAfterLoad(kDefaultAwakeFromLoad);
            font = made;
        }
        return ObjectToScriptingObject(font.Get());
    }

    // One repaint at the last event's mouse position; the styles draw on the null device.
    void Native_GUIRepaint()
    {
        UseNullDeviceIfNone();
        GUIManagerDoRepaint();
    }
}

// The control tests' calls, with the host's other test calls.
void RegisterGUITestInternalCalls()
{
    mono_add_internal_call("VireoEngineTests.GUINative::StartGUI", reinterpret_cast<const void*>(&Native_StartGUI));
    mono_add_internal_call("VireoEngineTests.GUINative::SendMouse", reinterpret_cast<const void*>(&Native_SendMouse));
    mono_add_internal_call("VireoEngineTests.GUINative::Repaint", reinterpret_cast<const void*>(&Native_Repaint));
}

// The pass tests' calls and the GUI manager; after the test displays, since the recording
// keyboard joins the shell services they set.
void RegisterGUIPassTestInternalCalls()
{
    InitGUIManager();
    InstallRecordingKeyboard();
    mono_add_internal_call("VireoEngineTests.GUIPassNative::GUIEvent", reinterpret_cast<const void*>(&Native_GUIEvent));
    mono_add_internal_call("VireoEngineTests.GUIPassNative::SetStyleFixedWidth", reinterpret_cast<const void*>(&Native_SetStyleFixedWidth));
    mono_add_internal_call("VireoEngineTests.GUIPassNative::GUIRepaint", reinterpret_cast<const void*>(&Native_GUIRepaint));
    mono_add_internal_call("VireoEngineTests.GUIPassNative::TakeKeyboardShown", reinterpret_cast<const void*>(&Native_TakeKeyboardShown));
    mono_add_internal_call("VireoEngineTests.GUIPassNative::SetStyleImagePosition",
                           reinterpret_cast<const void*>(&Native_SetStyleImagePosition));
    mono_add_internal_call("VireoEngineTests.GUIPassNative::TestFont", reinterpret_cast<const void*>(&Native_TestFont));
    mono_add_internal_call("VireoEngineTests.GUIPassNative::SetKeyboardInput", reinterpret_cast<const void*>(&Native_SetKeyboardInput));
}

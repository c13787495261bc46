// The widget kit's entry tests: text assets made in place, as the data builder makes them from
// a project's text files (the script API cannot make one with content), and the input
// manager's composition text, which only a platform's input method fills.
#include <string>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // A named text asset holding the UTF-8 bytes of the text.
    ScriptingObject* Native_CreateTextAsset(ScriptingString* name, ScriptingString* text)
    {
        TextAsset* asset = static_cast<TextAsset*>(Object::CreateObjectOfClass(ClassID_TextAsset, 0, kMemDefault, kCreateObjectDefault));
        if (asset == nullptr)
            return nullptr;
        asset->SetName(ScriptingStringToStdString(name).c_str());
        asset->SetScript(ScriptingStringToStdString(text), true);
        return ObjectToScriptingObject(asset);
    }

    void Native_SetCompositionString(ScriptingString* text)
    {
        InputManager* input = static_cast<InputManager*>(GetManagerFromTable(ManagerContext::kInputManager));
        if (input != nullptr)
            input->GetCompositionString() = ScriptingStringToStdString(text);
    }
}

void RegisterWidgetEntryTestInternalCalls()
{
    mono_add_internal_call("VireoEngineTests.WidgetEntryNative::CreateTextAsset", reinterpret_cast<const void*>(&Native_CreateTextAsset));
    mono_add_internal_call("VireoEngineTests.WidgetEntryNative::SetCompositionString", reinterpret_cast<const void*>(&Native_SetCompositionString));
}

// One GUI frame through the GUI manager (a mouse event, which runs a layout pass and the event
// pass, then a repaint, which runs its own layout pass and the repaint) of one script with a
// column of 200 laid-out buttons, against the same frame of a script making the same 200
// button calls at rectangles worked out beforehand: the layout's cost over the bare controls.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUIEntryPoints.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    const char* const kAssemblyNames[3] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoTestScripts.dll"};

    MonoBehaviour* gColumn = nullptr;
    MonoBehaviour* gRects = nullptr;

    double Now() { return 0.0; }
    int Frame() { return 0; }

    std::vector<UInt8> gFontData;

    // The font the skin measures and draws the button texts with, as the built-in one would.
    Font* MakeFont()
    {
        if (FILE* f = std::fopen(VIREO_BENCHMARK_FONT_FILE, "rb"))
        {
            UInt8 buffer[65536];
            size_t got;
            while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
                gFontData.insert(gFontData.end(), buffer, buffer + got);
            std::fclose(f);
        }
        if (gFontData.empty())
            return nullptr;
        InitializeDynamicFonts();
        Font::SetFrameCounter(&Frame);
        Font* font = static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault));
        font->Reset();
        font->SetDynamicFontData(gFontData, 16);
        font->SetLineSpacing(19.0f);
        font->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return font;
    }
    const DelayedCallManager::TimeSource kClock = {&Now, &Frame};

    // A press on the 100th button, then the repaint.
    void OneFrame()
    {
        InputEvent event;
        event.type = InputEvent::kMouseDown;
        event.mousePosition = Vector2f(50.0F, 2010.0F);
        GUIManagerQueueEvent(event);
        GUIManagerProcessInputEvents();
        GUIManagerDoRepaint();
    }

    void Run(benchmark::State& state, MonoBehaviour* on, MonoBehaviour* off)
    {
        off->SetEnabled(false);
        on->SetEnabled(true);
        OneFrame();
        for (auto _ : state)
            OneFrame();
    }

    void BM_LayoutColumnFrame(benchmark::State& state) { Run(state, gColumn, gRects); }
    BENCHMARK(BM_LayoutColumnFrame);

    void BM_RectButtonsFrame(benchmark::State& state) { Run(state, gRects, gColumn); }
    BENCHMARK(BM_RectButtonsFrame);

    MonoBehaviour* AddScript(MonoManager& scripts, const char* className)
    {
        ScriptingClass* klass = scripts.FindClass("VireoTests", className);
        MonoScript* script = klass != nullptr ? CreateMonoScriptForClass(klass) : nullptr;
        GameObject* go = script != nullptr ? CreateGameObject(className, "Transform", nullptr) : nullptr;
        MonoBehaviour* behaviour =
            go != nullptr ? static_cast<MonoBehaviour*>(AddComponent(*go, ClassID_MonoBehaviour, script)) : nullptr;
        return behaviour != nullptr && behaviour->GetInstance() != nullptr ? behaviour : nullptr;
    }

    bool StartScripting()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 3);
        if (scripts == nullptr)
            return false;
        StartBenchmarkBehaviours(false);
        // The repaint draws the buttons on a device that draws nothing.
        if (!HasGfxDevice())
            SetGfxDevice(CreateNullGfxDevice());
        InitGUIManager();
        StartBenchmarkDelayedCalls(kClock);
        // The scripts make their skin as a script object; the player has a script for it.
        ScriptingClass* skin = scripts->FindClass("VireoEngine", "GUISkin");
        if (skin == nullptr || CreateMonoScriptForClass(skin) == nullptr)
            return false;
        Font* font = MakeFont();
        ScriptingClass* benchSkin = scripts->FindClass("VireoTests", "GUIBenchSkin");
        if (font == nullptr || benchSkin == nullptr)
            return false;
        ScriptingInvocation setFont(benchSkin, "SetFont");
        setFont.arguments.AddObject(ObjectToScriptingObject(font));
        setFont.Call();
        gColumn = AddScript(*scripts, "GUILayoutColumnScript");
        gRects = AddScript(*scripts, "GUIRectButtonsScript");
        return gColumn != nullptr && gRects != nullptr;
    }
}

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    if (!StartScripting())
        return 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"A frame of a 200-button laid-out column / the same buttons at fixed rectangles", "BM_LayoutColumnFrame",
                             "BM_RectButtonsFrame", 2.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// The widget kit on the runtime, as the player runs its frame (script updates, then the
// late updates where the panel rebuilds its batches):
// - 1,000 sprites of one panel whose colours all change each frame (refill, merge, upload)
//   against a plain loop writing the same 4,000 positions, uvs and colours and setting them
//   with the indices on one mesh;
// - the same panel with nothing changed against reading the 1,000 transforms' change flags.
// Each subject closes with its ratio to its floor.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/ManagedBenchmarkMain.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptObjects.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderEntryPoints.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"

namespace
{
    const int kCount = 1000;
    const char* const kAssemblyNames[4] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoWidgets.dll", "VireoWidgetsBench.dll"};

    MonoClass* gBench = nullptr;
    DelayedCallManager* gCalls = nullptr;

    MonoObject* Call(const char* method, int argument = -1) { return CallBenchMethod(gBench, "WidgetBench", method, argument); }

    // The script part of a player frame: the start of frame, the updates and the late updates.
    void Frame()
    {
        ++gBenchmarkFrame;
        gCalls->Update(DelayedCallManager::kRunStartupFrame);
        GetBehaviourManager().Update();
        GetLateBehaviourManager().Update();
    }

    void BM_ColourChangedPanelFrame(benchmark::State& state)
    {
        for (auto _ : state)
        {
            Call("ChangeColours");
            Frame();
        }
    }
    BENCHMARK(BM_ColourChangedPanelFrame);

    void BM_PlainMeshFill(benchmark::State& state)
    {
        for (auto _ : state)
            Call("PlainMeshFill");
    }
    BENCHMARK(BM_PlainMeshFill);

    void BM_UnchangedPanelFrame(benchmark::State& state)
    {
        for (auto _ : state)
            Frame();
    }
    BENCHMARK(BM_UnchangedPanelFrame);

    void BM_ChangeFlagsRead(benchmark::State& state)
    {
        for (auto _ : state)
            benchmark::DoNotOptimize(Call("ReadChangeFlags"));
    }
    BENCHMARK(BM_ChangeFlagsRead);

    bool StartScripting()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 4);
        if (scripts == nullptr)
            return false;

        StartBenchmarkBehaviours(true);
        gCalls = StartBenchmarkDelayedCalls(kBenchmarkClock);
        StartBenchmarkTime(&BenchmarkNow, gBenchmarkNow);

        if (!MakeBenchmarkScripts(*scripts, {"UIWidgetPanel", "UIBatchRenderer", "UISpriteWidget", "UISpriteAtlas"}))
            return false;
        gBench = ToMono(scripts->FindClass("", "WidgetBench"));
        if (gBench == nullptr)
            return false;
        // The atlas material's shader, found by name as in the player; there is no GPU.
        if (!HasGfxDevice())
            SetGfxDevice(CreateNullGfxDevice());
        GetShadersModule().InitShaderParser();
        ScriptMapper* mapper = static_cast<ScriptMapper*>(
            Object::CreateObjectOfClass(ClassID_ScriptMapper, 0, kMemManager, kCreateObjectDefault));
        SetManagerInTable(ManagerContext::kScriptMapper, mapper);
        Shader* shader = static_cast<Shader*>(Object::CreateObjectOfClass(ClassID_Shader, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript("Shader \"Widgets/Texture\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } "
                          "SubShader { Pass { SetTexture [_MainTex] { combine texture * primary } } } }");
        mapper->AddShader(shader, shader->GetName());
        MonoObject* prepared = Call("Prepare", kCount);
        if (prepared == nullptr || !*static_cast<MonoBoolean*>(mono_object_unbox(prepared)))
            return false;
        // The widgets attach and the batch is built on the first frames; no measurement pays for it.
        for (int i = 0; i < 3; ++i)
            Frame();
        MonoObject* vertices = Call("BatchVertices");
        const int vertexCount = vertices != nullptr ? *static_cast<int*>(mono_object_unbox(vertices)) : 0;
        if (vertexCount != 4 * kCount)
        {
            std::fprintf(stderr, "the panel's batch holds %d vertices, not %d\n", vertexCount, 4 * kCount);
            return false;
        }
        return true;
    }
}

int main(int argc, char** argv)
{
    return RunManagedBenchmarkMain(argc, argv, &StartScripting,
                                   {{"1,000 sprites recoloured, one panel's frame / the same quads onto one mesh", "BM_ColourChangedPanelFrame", "BM_PlainMeshFill", 2.0, 1.0},
                                    {"1,000 unchanged sprites, one panel's frame / 1,000 change flags read", "BM_UnchangedPanelFrame", "BM_ChangeFlagsRead", 1.5, 1.0}});
}

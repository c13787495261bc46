// The widget kit's panels on the runtime, as the player runs its frame (the clock, the script
// updates, then the late updates where the panel rebuilds its batches): one panel of 200 atlas
// sprites and 50 labels
// (a) unchanged, against reading the 250 transforms' change flags (the one check every widget
//     owes every frame);
// (b) with one sprite recoloured, against the same flag reads and a plain loop that fills that
//     sprite into lists of its own, projects it into panel space and copies the 200 sprites'
//     geometry into one mesh;
// (c) with one label's text changed, the same for the label and the 50 labels' mesh.
// For (b) and (c) a second figure sets the panel against the geometry work alone. Each step
// times the floor and then the panel, alternately, so both see the same machine; a run's figure
// is the median of its paired ratios, and the closing lines give the median over the runs
// (scripts/bench repeats each five times).
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/ManagedBenchmarkMain.h"
#include "Benchmarks/PairedRuns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderEntryPoints.h"

namespace
{
    const char* const kAssemblyNames[4] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoWidgets.dll", "VireoWidgetPanelsBench.dll"};

    MonoClass* gBench = nullptr;
    DelayedCallManager* gCalls = nullptr;
    TimeManager* gTime = nullptr;
    int gStep = 0;

    struct Case
    {
        const char* label;
        const char* change;
        const char* geometry;
        double goal;
    };

    const Case kCases[3] = {
        {"(a) 200 sprites and 50 labels unchanged, the panel's frame / 250 change flags read", nullptr, nullptr, 1.2},
        {"(b) one of 200 sprites recoloured, the panel's frame / 250 flags read, its fill and the 200 sprites copied into one mesh", "RecolourSprite", "PlainRecolour", 1.5},
        {"(c) one of 50 labels given new text, the panel's frame / 250 flags read, its fill and the 50 labels copied into one mesh", "ChangeLabel", "PlainLabelChange", 1.5},
    };

    // Each run's median paired ratio, by case: against the whole floor and against its geometry work.
    std::map<int, std::vector<double>> gRatios;
    std::map<int, std::vector<double>> gGeometryRatios;

    MonoObject* Call(const char* method, int argument = -1) { return CallBenchMethod(gBench, "WidgetPanelBench", method, argument); }

    // The timed calls, looked up once: a look-up by name costs more than a small floor.
    MonoObject* Invoke(MonoMethod* method, int argument)
    {
        void* arguments[1] = {&argument};
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
        return exception == nullptr ? result : nullptr;
    }

    void Frame()
    {
        ++gBenchmarkFrame;
        gBenchmarkNow += 1.0 / 60.0;
        gTime->Update();
        gCalls->Update(DelayedCallManager::kRunStartupFrame);
        GetBehaviourManager().Update();
        GetLateBehaviourManager().Update();
    }

    double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
    {
        return std::chrono::duration<double>(to - from).count();
    }

    void Run(benchmark::State& state, int which)
    {
        const Case& c = kCases[which];
        MonoMethod* flagsMethod = mono_class_get_method_from_name(gBench, "ReadChangeFlags", 1);
        MonoMethod* geometryMethod = c.geometry != nullptr ? mono_class_get_method_from_name(gBench, c.geometry, 1) : nullptr;
        MonoMethod* changeMethod = c.change != nullptr ? mono_class_get_method_from_name(gBench, c.change, 1) : nullptr;
        if (flagsMethod == nullptr || (c.geometry != nullptr && geometryMethod == nullptr) || (c.change != nullptr && changeMethod == nullptr))
        {
            state.SkipWithError("a bench method is missing");
            return;
        }
        std::vector<double> panel, floor, ratios, geometryRatios;
        for (auto _ : state)
        {
            const int step = ++gStep;
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(Invoke(flagsMethod, step));
            const auto t1 = std::chrono::steady_clock::now();
            if (geometryMethod != nullptr)
                Invoke(geometryMethod, step);
            const auto t2 = std::chrono::steady_clock::now();
            if (changeMethod != nullptr)
                Invoke(changeMethod, step);
            Frame();
            const auto t3 = std::chrono::steady_clock::now();
            floor.push_back(Seconds(t0, t2));
            panel.push_back(Seconds(t2, t3));
            if (floor.back() > 0.0)
                ratios.push_back(panel.back() / floor.back());
            if (geometryMethod != nullptr && Seconds(t1, t2) > 0.0)
                geometryRatios.push_back(panel.back() / Seconds(t1, t2));
        }
        const double ratio = Median(ratios);
        state.counters["panel_us"] = Median(panel) * 1e6;
        state.counters["floor_us"] = Median(floor) * 1e6;
        state.counters["ratio"] = ratio;
        gRatios[which].push_back(ratio);
        if (!geometryRatios.empty())
        {
            state.counters["ratio_to_geometry"] = Median(geometryRatios);
            gGeometryRatios[which].push_back(Median(geometryRatios));
        }
    }

    void BM_UnchangedPanel(benchmark::State& state) { Run(state, 0); }
    void BM_RecolouredSprite(benchmark::State& state) { Run(state, 1); }
    void BM_ChangedLabel(benchmark::State& state) { Run(state, 2); }
    BENCHMARK(BM_UnchangedPanel);
    BENCHMARK(BM_RecolouredSprite);
    BENCHMARK(BM_ChangedLabel);

    bool StartScripting()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 4);
        if (scripts == nullptr)
            return false;

        StartBenchmarkBehaviours(true);
        gCalls = StartBenchmarkDelayedCalls(kBenchmarkClock);
        gTime = StartBenchmarkTime(&BenchmarkNow, gBenchmarkNow);

        if (!MakeBenchmarkScripts(*scripts, {"UIWidgetPanel", "UIBatchRenderer", "UISpriteWidget", "UISpriteAtlas", "UITextLabel", "UITypeface"}))
            return false;
        gBench = ToMono(scripts->FindClass("", "WidgetPanelBench"));
        if (gBench == nullptr)
            return false;
        // The materials' shader, found by name as in the player; there is no GPU.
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
        MonoObject* prepared = Call("Prepare");
        if (prepared == nullptr || !*static_cast<MonoBoolean*>(mono_object_unbox(prepared)))
            return false;
        // The widgets attach and the batches are built on the first frames; no measurement pays for it.
        for (int i = 0; i < 3; ++i)
            Frame();
        MonoObject* counts = Call("FinishPreparing");
        const int both = counts != nullptr ? *static_cast<int*>(mono_object_unbox(counts)) : -1;
        if (both < 0)
        {
            std::fprintf(stderr, "the panel's batches and the floor's meshes hold different vertex counts\n");
            return false;
        }
        std::printf("panel batches: %d sprite vertices, %d label vertices\n", both / 1000, both % 1000);
        return true;
    }
}

int main(int argc, char** argv)
{
    const int status = RunManagedBenchmarkMain(argc, argv, &StartScripting, {});
    for (const auto& entry : gRatios)
    {
        const Case& c = kCases[entry.first];
        const double ratio = Median(entry.second);
        std::printf("%s: %.2fx (goal %.2fx)%s\n", c.label, ratio, c.goal, ratio <= c.goal ? "" : "  ABOVE GOAL");
        const auto geometry = gGeometryRatios.find(entry.first);
        if (geometry != gGeometryRatios.end())
            std::printf("%.3s the same frame / its geometry work alone, no flags read: %.2fx\n", c.label, Median(geometry->second));
    }
    return status;
}

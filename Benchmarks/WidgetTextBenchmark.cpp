// The widget kit's text and picks on the runtime:
// - UITypeface.EmitText of 1,000 characters, with the glyph table the data builder renders
//   from the built-in font, into reused lists, against a plain C# loop that looks the glyphs up
//   in a Dictionary<int, ...> and writes the same four positions, uvs and colours a glyph into
//   preallocated arrays;
// - UICamera.PickAt among 100 widget colliders (panel clipping respected, ten of them on the
//   ray) against Physics.RaycastAll on the same ray.
// Each subject closes with its ratio to its floor.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/ManagedBenchmarkMain.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tools/DataBuilder/Project/BitmapFontBuilder.h"

namespace
{
    const char* const kAssemblyNames[4] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoWidgets.dll", "VireoWidgetTextBench.dll"};
    // One size feeds the screen manager, the render manager's window rectangle and PreparePicks,
    // so the three agree.
    const int kScreenWidth = 640, kScreenHeight = 960;

    // Null until StartScripting finds the class; Invoke looks its methods up here, so nothing can
    // be called earlier.
    MonoClass* gBench = nullptr;

    // Calls a static method, hence the null instance. The count picks the overload and must equal
    // the number of entries in arguments. Null comes back for a missing method or an exception,
    // both reported on stderr, but also when the method itself returns null or nothing.
    MonoObject* Invoke(const char* method, int count, void** arguments)
    {
        // The look-up by name runs on every call, so it is part of each timed iteration for
        // subjects and floors alike.
        MonoMethod* m = mono_class_get_method_from_name(gBench, method, count);
        MonoObject* exception = nullptr;
        MonoObject* result = m != nullptr ? mono_runtime_invoke(m, nullptr, arguments, &exception) : nullptr;
        if (exception != nullptr || m == nullptr)
        {
            // A missing method leaves no exception to describe, so the message then ends after
            // "failed".
            MonoString* text = exception != nullptr ? mono_object_to_string(exception, nullptr) : nullptr;
            char* chars = text != nullptr ? mono_string_to_utf8(text) : nullptr;
            std::fprintf(stderr, "WidgetTextBench.%s failed %s\n", method, chars != nullptr ? chars : "");
            mono_free(chars);
            return nullptr;
        }
        return result;
    }

    MonoObject* Call(const char* method) { return Invoke(method, 0, nullptr); }

    // A null result reads as false, so a setup method that threw or was not found fails the same
    // way as one that returned false. Any other result must be a boxed bool, as its first byte is
    // read directly.
    bool IsTrue(MonoObject* result) { return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)); }

    void BM_EmitText(benchmark::State& state)
    {
        for (auto _ : state)
            benchmark::DoNotOptimize(Call("Emit"));
    }
    // Registration happens during static initialisation, before main, under the function's own
    // name; the ratio list in main refers to that string.
    BENCHMARK(BM_EmitText);

    void BM_PlainGlyphLoop(benchmark::State& state)
    {
        for (auto _ : state)
            benchmark::DoNotOptimize(Call("PlainLoop"));
    }
    BENCHMARK(BM_PlainGlyphLoop);

    void BM_UICameraPick(benchmark::State& state)
    {
        for (auto _ : state)
            benchmark::DoNotOptimize(Call("Pick"));
    }
    BENCHMARK(BM_UICameraPick);

    void BM_PhysicsRaycastAll(benchmark::State& state)
    {
        for (auto _ : state)
            benchmark::DoNotOptimize(Call("RaycastAll"));
    }
    BENCHMARK(BM_PhysicsRaycastAll);

    // Order matters: the runtime and managers come first, then the script objects, then the bench
    // class, and last the managed setup calls that rely on them. A false return at any step means
    // the benchmarks have nothing valid to measure.
    bool StartScripting()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 4);
        if (scripts == nullptr)
            return false;
        StartBenchmarkBehaviours(true);
        // The returned pointers are dropped because no benchmark here advances frames; the timed
        // calls go straight to managed methods.
        StartBenchmarkDelayedCalls(kBenchmarkClock);
        StartBenchmarkTime(&BenchmarkNow, gBenchmarkNow);
        InputManager::InitializeClass();
        Object* input = Object::CreateObjectOfClass(InputManager::GetClassIDStatic(), 0, kMemManager, kCreateObjectDefault);
        input->Reset();
        SetManagerInTable(ManagerContext::kInputManager, static_cast<GameManager*>(input));
        PhysicsManager::InitializeClass();
        PhysicsManager* physics = static_cast<PhysicsManager*>(Object::CreateObjectOfClass(ClassID_PhysicsManager, 0, kMemManager, kCreateObjectDefault));
        // Entered in the table before it awakes, so a look-up through the table during the awake
        // already finds it.
        SetManagerInTable(ManagerContext::kPhysicsManager, physics);
        physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        InitScreenManager(new ScreenManager());
        GetScreenManager()->SetWidthAndHeight(kScreenWidth, kScreenHeight);
        InitializeRenderManager();
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, float(kScreenWidth), float(kScreenHeight)));
        if (!MakeBenchmarkScripts(*scripts, {"UIWidgetPanel", "UITypeface", "UICamera"}))
            return false;
        gBench = ToMono(scripts->FindClass("", "WidgetTextBench"));
        if (gBench == nullptr)
            return false;

        // Printable ASCII at 16 pixels, as the kit's test font.
        std::vector<int> codes;
        // Codes 32 to 126, which makes 95 characters; 127 is the DEL control character and is left
        // out.
        for (int c = 32; c < 127; ++c)
            codes.push_back(c);
        BitmapFontImage font;
        std::string error;
        if (!RenderBitmapFont(VIREO_BENCHMARK_FONT_FILE, 16, codes, 256, font, error))
        {
            std::fprintf(stderr, "the font cannot be rendered: %s\n", error.c_str());
            return false;
        }
        // A flat table with eight ints a glyph, so 95 glyphs would take 760 entries.
        MonoArray* glyphs = mono_array_new(mono_domain_get(), mono_get_int32_class(), font.glyphs.size() * 8);
        size_t at = 0;
        // The field order is a contract with the managed Prepare: field f of glyph g lands at g *
        // 8 + f, so the advance of the third glyph is at 2 * 8 + 7 = 23. Adding or moving a field
        // means changing the 8 above and the managed reader too.
        for (const BitmapFontGlyph& g : font.glyphs)
            for (int v : {g.code, g.x, g.y, g.width, g.height, g.offsetX, g.offsetY, g.advance})
                mono_array_set(glyphs, int32_t, at++, v);
        // Mono takes value-type arguments by address, so the ints need locals that outlive the
        // call, while the array is passed as the object pointer itself.
        int size = font.fontSize, width = font.width, height = font.height;
        void* arguments[4] = {glyphs, &size, &width, &height};
        if (!IsTrue(Invoke("Prepare", 4, arguments)))
            return false;
        // Copies, because the void* entries cannot point at const ints.
        int screenWidth = kScreenWidth, screenHeight = kScreenHeight;
        void* pickArguments[2] = {&screenWidth, &screenHeight};
        // The camera registers in its OnEnable; the colliders join the physics scene at once.
        if (!IsTrue(Invoke("PreparePicks", 2, pickArguments)))
        {
            std::fprintf(stderr, "the pick finds no collider or the ray meets other than ten\n");
            return false;
        }
        return true;
    }
}

int main(int argc, char** argv)
{
    // The names carry no "/real_time" suffix, since these benchmarks are registered without
    // UseRealTime. Renaming a benchmark function means changing its string here as well.
    return RunManagedBenchmarkMain(argc, argv, &StartScripting,
                                   {{"EmitText of 1,000 characters / a plain dictionary-and-arrays loop", "BM_EmitText", "BM_PlainGlyphLoop", 1.5, 1.0},
                                    {"UICamera.PickAt among 100 widget colliders / Physics.RaycastAll on the same ray", "BM_UICameraPick", "BM_PhysicsRaycastAll", 1.3, 1.0}});
}

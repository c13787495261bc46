// Parsing and building shaders on the ES 2.0 device (their programs carry no GLSL, so no GPU
// compiler takes part) against reading the same text once with strlen: the built-in default
// shader and a 300-line shader that uses the blocks a compiled shader carries.
#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Benchmarks/HeadlessGL.h"
#include "Benchmarks/RatioReporter.h"
#include "External/glazework/Library/ShaderParser.h"
#include "External/glazework/Library/ShaderParserInterm.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// Holds a single newline near its end, so nearly the whole shader sits on one line. Being so
// short, its strlen floor is tiny and call overhead weighs more in its ratio than in the
// fixture's.
const char kDefaultShader[] = "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off "
                              "SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}";

// Builds the text in memory and pads it to an exact line count. The header, 21 properties and
// Category opening give 26 newlines, seven subshaders of 35 give 245 and the Category's brace one
// more, 272 in all; 27 padding lines then bring it to 299.
std::string FixtureShader()
{
    std::string s = "Shader \"Bench/Fixture\" {\nProperties {\n";
    for (int i = 0; i < 20; ++i)
        s += " _Color" + std::to_string(i) + " (\"Colour " + std::to_string(i) + "\", Color) = (1, 0.5, 0.25, 1)\n";
    s += " _MainTex (\"Base\", 2D) = \"white\" { TexGen CubeReflect }\n}\nCategory {\n Tags { \"Queue\"=\"Transparent\" }\n";
    for (int sub = 0; sub < 7; ++sub)
    {
        // LOD falls from 800 for the first subshader to 200 for the seventh, so the subshaders are
        // listed from highest to lowest.
        s += " SubShader {\n  LOD " + std::to_string(100 * (8 - sub)) + "\n";
        for (int pass = 0; pass < 2; ++pass)
        {
            s += "  Pass {\n"
                 "   Name \"P" + std::to_string(pass) + "\"\n"
                 "   Tags { \"LightMode\"=\"" + (pass ? "ForwardAdd" : "ForwardBase") + "\" }\n"
                 "   ZTest LEqual\n   ZWrite Off\n   Cull Back\n   ColorMask RGB\n"
                 "   Blend SrcAlpha OneMinusSrcAlpha\n"
                 "   Stencil { Ref 1 Comp Always Pass Replace }\n"
                 "   Fog { Mode Linear Color (0, 0, 0, 1) }\n"
                 "   Material { Diffuse [_Color" + std::to_string(sub) + "] }\n"
                 "   Program \"vp\" {\n"
                 "    SubProgram \"gles \" { Keywords { \"SPOT\" } \"!!GLES\" }\n"
                 "   }\n"
                 "   SetTexture [_MainTex] { combine texture * primary double }\n"
                 "  }\n";
        }
        s += " }\n";
    }
    s += "}\n";
    // Pads with comment lines, which add length but no shader content. A body that already had
    // more than 299 newlines would pass through unpadded, and main would then refuse it.
    while (std::count(s.begin(), s.end(), '\n') < 299)
        s += "// padding\n";
    s += "}";
    return s;
}

// Owns the device, while SetGfxDevice receives just the raw pointer; main therefore sets that to
// null before resetting this.
std::unique_ptr<GfxDevice> gDevice;
std::string gFixture;

// Times a whole life of a shader: parsing, building, choosing the subshader and freeing both
// results. Freeing inside the loop keeps memory level however many iterations run.
void ParseAndBuild(benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
    {
        ShaderErrors errors;
        // Starts at null each time, so the delete on the failure path is valid even if no parse
        // result was stored.
        Glazework::ParserShader* parsed = nullptr;
        Glazework::ShaderDependencyList dependencies;
        Glazework::IntShader* shader = Glazework::ParseShader(text.data(), text.size(), &dependencies, false, &parsed,
                                                              errors, kGfxRendererOpenGLES20);
        if (shader == nullptr)
        {
            state.SkipWithError("the shader did not build");
            delete parsed;
            return;
        }
        shader->UpdateActiveSubShader();
        benchmark::DoNotOptimize(shader);
        delete shader;
        delete parsed;
    }
}

void ReadOnce(benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
    {
        const char* p = text.c_str();
        // Makes the pointer opaque to the compiler, which could otherwise work out the length once
        // and leave the loop empty.
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(std::strlen(p));
    }
}

// The literal becomes a std::string once per run, before the timed loop, so that copy is not
// measured.
void Parse_Default(benchmark::State& state) { ParseAndBuild(state, kDefaultShader); }
void Strlen_Default(benchmark::State& state) { ReadOnce(state, kDefaultShader); }
void Parse_Fixture300(benchmark::State& state) { ParseAndBuild(state, gFixture); }
void Strlen_Fixture300(benchmark::State& state) { ReadOnce(state, gFixture); }
}  // namespace

BENCHMARK(Parse_Default)->Unit(benchmark::kMicrosecond);
BENCHMARK(Strlen_Default)->Unit(benchmark::kMicrosecond);
BENCHMARK(Parse_Fixture300)->Unit(benchmark::kMicrosecond);
BENCHMARK(Strlen_Fixture300)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    SetConsoleLogSink(&QuietBenchmarkConsole);
    if (!MakeHeadlessGLContext())
    {
        std::fprintf(stderr, "no EGL context\n");
        return 1;
    }
    // A small 64x64 colour target is bound before the device is created on the context.
    GLuint framebuffer = 0, color = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 64, 64);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    gDevice.reset(CreateGLES20GfxDevice(GfxHostInfo()));
    SetGfxDevice(gDevice.get());
    Glazework::InitializePropertySheets();
    gFixture = FixtureShader();
    // The closing brace has no newline after it, so 299 newlines make 300 lines.
    if (std::count(gFixture.begin(), gFixture.end(), '\n') != 299)
    {
        std::fprintf(stderr, "the fixture is not 300 lines\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    // The second and third strings must match the names registered with BENCHMARK above; renaming
    // a function means changing them here too.
    RatioReporter reporter({
        {"Parse and build the default shader vs strlen", "Parse_Default", "Strlen_Default", 5000.0, 1.0},
        {"Parse and build a 300-line shader vs strlen", "Parse_Fixture300", "Strlen_Fixture300", 5000.0, 1.0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Teardown runs in reverse of the setup: property sheets go first, while the device is still
    // set, then the global pointer, then the device itself.
    Glazework::CleanupPropertySheets();
    SetGfxDevice(nullptr);
    gDevice.reset();
    return 0;
}

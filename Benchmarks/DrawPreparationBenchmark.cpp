// Draw preparation against a hand-written GL loop that issues the same uniforms and draws:
// 1,000 draws of one material per frame, and 1,000 draws alternating two materials.
#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Benchmarks/HeadlessGL.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kDraws = 1000;
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Both stages share one source and are told apart by the VERTEX and FRAGMENT defines. The uniform
// _Color has the same name as the property that the fixture's sheets set.
const char kProgram[] =
    "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
    "#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() { gl_FragColor = _Color; }\n#endif\n";
const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
const float kQuad[12] = {-0.1f, -0.1f, 0, 0.1f, -0.1f, 0, 0.1f, 0.1f, 0, -0.1f, 0.1f, 0};

// The render target, device, program, quad and property sheets for one benchmark run. Building it
// calls GL at once, so a context must already be current.
struct Fixture
{
    GfxDeviceGLES20* device = nullptr;
    GLuint framebuffer = 0, color = 0;
    GpuProgramParamLayout layouts[4];
    VertexChannelMap channels;
    std::unique_ptr<GpuProgram> program;
    VBO* vbo = nullptr;
    Glazework::PropertySheet sheets[2];

    Fixture()
    {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 64, 64);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glViewport(0, 0, 64, 64);
        device = CreateGLES20GfxDevice(GfxHostInfo());
        SetGfxDevice(device);
        Glazework::InitializePropertySheets();
        // With all three matrices identity their product is identity too, so Draws_RawGL can
        // upload kIdentity as the same MVP value.
        device->SetWorldMatrix(kIdentity);
        device->SetViewMatrix(kIdentity);
        device->SetProjectionMatrix(kIdentity);
        GpuProgramTargets targets;
        for (int i = 0; i < 4; ++i)
            targets.layouts[i] = &layouts[i];
        targets.channels = &channels;
        program.reset(device->CreateGpuProgram(targets, kProgram, nullptr, nullptr));
        // The sheets differ only in colour, red and green, so alternating them changes one uniform
        // value between draws.
        sheets[0].SetVector(FastPropertyName("_Color"), 1, 0, 0, 1);
        sheets[1].SetVector(FastPropertyName("_Color"), 0, 1, 0, 1);

        VertexBufferDesc desc;
        // Zeroing first leaves the channels and streams that are not set below empty.
        std::memset(&desc, 0, sizeof(desc));
        desc.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        // Positions are tightly packed: three floats make the 12-byte stride, and four vertices
        // the 48 bytes of kQuad.
        desc.streams[0] = StreamInfo{kChannelVertexBit, 0, 12, 0, 0};
        desc.data = kQuad;
        desc.dataSize = sizeof(kQuad);
        desc.vertexCount = 4;
        vbo = device->CreateVBO();
        vbo->SetVertexData(desc);
        vbo->SetIndexData(IndexBufferDesc{kIndices, 6, 1u << kTopologyTriangles});
    }
    ~Fixture()
    {
        // The shaders are unbound before their program is freed, and the VBO and program go while
        // the device still exists. The global device is cleared before the delete so that it is
        // not left pointing at a dead one.
        device->SetShaders(nullptr, nullptr);
        device->DeleteVBO(vbo);
        program.reset();
        Glazework::CleanupPropertySheets();
        SetGfxDevice(nullptr);
        delete device;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &color);
    }
};

void Draws_Device(benchmark::State& state)
{
    Fixture f;
    const VertexChannelMap map = VertexChannelMap::NaturalFor(kChannelVertexBit);
    const int materials = int(state.range(0));
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            // Set for every draw even when nothing changes: with one material i % 1 stays 0, with
            // two the sheets go 0, 1, 0, 1, so _Color differs at each draw.
            f.device->SetShaders(f.program.get(), &f.sheets[i % materials]);
            f.vbo->DrawIndexRange(map, 0, 6, kTopologyTriangles, 0, 4);
        }
        // Waits until GL has finished the frame's draws, so their execution is timed too and work
        // does not pile up across iterations. One wait covers 1,000 draws.
        glFinish();
    }
}

// The same program, uniforms and draws, by hand.
void Draws_RawGL(benchmark::State& state)
{
    Fixture f;
    const int materials = int(state.range(0));
    // Takes the GL program that the device built, so both benchmarks use the same shaders and
    // uniforms.
    GLuint gl = static_cast<GpuProgramGL*>(f.program.get())->GetGLProgramName(0);
    const GLint mvp = glGetUniformLocation(gl, "glstate_matrix_mvp");
    const GLint colorLoc = glGetUniformLocation(gl, "_Color");
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    // The program must be current before the loop, as the glUniform calls act on the current
    // program.
    f.device->UseProgram(gl);
    // Location 0 is taken for _glesVertex, the program's only attribute, without asking GL.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    const float colors[2][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            // Matrix and colour are sent for every draw, even with one material; this loop does
            // not filter out repeated values.
            glUniformMatrix4fv(mvp, 1, GL_FALSE, kIdentity);
            glUniform4fv(colorLoc, 1, colors[i % materials]);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
}

}  // namespace

// The argument is the number of materials and must not exceed 2, the size of the sheets and colors
// arrays. The library appends it to the name, giving the "Draws_Device/1" form that main passes to
// the reporter.
BENCHMARK(Draws_Device)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Draws_RawGL)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    GetMemoryManager().ThreadInitialize();
    if (!MakeHeadlessGLContext())
    {
        std::fprintf(stderr, "no EGL context\n");
        return 1;
    }
    SetConsoleLogSink(&QuietBenchmarkConsole);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"Draws through the device, one material / raw GL", "Draws_Device/1", "Draws_RawGL/1", 1.5, 1.0},
                            {"Draws through the device, two materials / raw GL", "Draws_Device/2", "Draws_RawGL/2", 1.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}

// The device against raw GL on Mesa: state changes through the shadowed setters, and small
// batches streamed through the dynamic buffer's rings. Each pair prints its ratio at the end.
#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "Benchmarks/HeadlessGL.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/opengles20/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The device over a small colour framebuffer, with a program that draws what it is given.
    struct Fixture
    {
        GfxDeviceGLES20* device = nullptr;
        GLuint framebuffer = 0, color = 0, program = 0;

        // Needs a current GL context, which main() makes before any benchmark runs. The 64 x 64
        // target keeps pixel work small, so the cost of the calls dominates.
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

            const char* vs = "attribute vec4 p; attribute vec4 c; varying lowp vec4 v;"
                             "void main() { gl_Position = p; v = c; }";
            const char* fs = "varying lowp vec4 v; void main() { gl_FragColor = v; }";
            // Made last, so this program is the current one when a benchmark begins. It reads
            // position from attribute 0 and colour from attribute 1, the slots
            // DynamicBatches_RawGL fills.
            program = MakeCurrentProgram(vs, fs);
        }
        ~Fixture()
        {
            // GL puts off deleting a program that is in use, so it is released first.
            glUseProgram(0);
            glDeleteProgram(program);
            // The global device pointer is cleared before the object goes, so nothing can reach a
            // deleted device through it.
            SetGfxDevice(nullptr);
            delete device;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &color);
        }
    };

    // One timed iteration makes 10000 steps, each setting one blend and one depth state, and each
    // step counts as one item.
    const int kStateSets = 10000;

    // Two blend and two depth states, created before timing starts. Index 0 is alpha blending with
    // less, index 1 is additive with less-or-equal and no depth writes; the raw GL loops set the
    // same pairs by hand.
    struct States
    {
        const DeviceBlendState* blend[2];
        const DeviceDepthState* depth[2];
        explicit States(GfxDeviceGLES20& device)
        {
            GfxBlendState alpha;
            alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
            alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
            GfxBlendState additive;
            additive.srcBlend = additive.srcBlendAlpha = kBlendOne;
            additive.dstBlend = additive.dstBlendAlpha = kBlendOne;
            GfxDepthState less, lequalNoWrite;
            lequalNoWrite.depthFunc = kFuncLEqual;
            lequalNoWrite.depthWrite = 0;
            blend[0] = device.CreateBlendState(alpha);
            blend[1] = device.CreateBlendState(additive);
            depth[0] = device.CreateDepthState(less);
            depth[1] = device.CreateDepthState(lequalNoWrite);
        }
    };

    // The index flips with every step, so each call changes the state. As kStateSets is even, an
    // iteration ends on index 1 and the next one opens on 0, again a change.
    void StateChanges_Device(benchmark::State& state)
    {
        Fixture fixture;
        States states(*fixture.device);
        for (auto _ : state)
            for (int i = 0; i < kStateSets; ++i)
            {
                fixture.device->SetBlendState(states.blend[i & 1], 0.0f);
                fixture.device->SetDepthState(states.depth[i & 1]);
            }
        state.SetItemsProcessed(state.iterations() * kStateSets);
    }

    // The device is not called here, but the fixture still gives this run the same framebuffer and
    // program as its counterpart.
    void StateChanges_RawGL(benchmark::State& state)
    {
        Fixture fixture;
        for (auto _ : state)
            for (int i = 0; i < kStateSets; ++i)
            {
                // One step takes five GL calls to reach what the device does in two. The enables
                // are repeated on purpose, as code without shadowed state would do.
                glEnable(GL_BLEND);
                if (i & 1)
                    glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(i & 1 ? GL_LEQUAL : GL_LESS);
                glDepthMask(i & 1 ? GL_FALSE : GL_TRUE);
            }
        state.SetItemsProcessed(state.iterations() * kStateSets);
    }

    // Only the first step can change anything; the rest ask for states already set, which measures
    // how cheaply the shadowed setters turn down a repeat.
    void RedundantStates_Device(benchmark::State& state)
    {
        Fixture fixture;
        States states(*fixture.device);
        for (auto _ : state)
            for (int i = 0; i < kStateSets; ++i)
            {
                fixture.device->SetBlendState(states.blend[0], 0.0f);
                fixture.device->SetDepthState(states.depth[0]);
            }
        state.SetItemsProcessed(state.iterations() * kStateSets);
    }

    // Sends the same repeated states straight to GL, so the driver has to deal with every one of
    // them.
    void RedundantStates_RawGL(benchmark::State& state)
    {
        Fixture fixture;
        for (auto _ : state)
            for (int i = 0; i < kStateSets; ++i)
            {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LESS);
                glDepthMask(GL_TRUE);
            }
        state.SetItemsProcessed(state.iterations() * kStateSets);
    }

    // Each batch is its own draw call of 4 vertices and 6 indices.
    const int kBatches = 1000;

    // 16 bytes: 12 of position, then 4 of colour. This must match what the dynamic buffer lays out
    // for the vertex and colour channels, because its memory is cast to this type; the raw path
    // also uses 12 as the colour offset.
    struct BatchVertex
    {
        float position[3];
        uint8_t color[4];
    };

    // Batch b: a small quad of its own, two indexed triangles.
    void FillBatch(int b, BatchVertex* vertices, uint16_t* indices)
    {
        // Places batches on a 32 x 32 grid over clip space in steps of 1/16. Batch 33 is column 1,
        // row 1, at (-0.9375, -0.9375). Quads are 0.05 wide against a step of 0.0625, so the 1000
        // batches never overlap.
        const float x = -1.0f + float(b % 32) / 16.0f, y = -1.0f + float(b / 32 % 32) / 16.0f;
        const float corners[4][2] = {{x, y}, {x + 0.05f, y}, {x + 0.05f, y + 0.05f}, {x, y + 0.05f}};
        // Green carries the batch number modulo 256, so batch 300 gets 44.
        for (int i = 0; i < 4; ++i)
            vertices[i] = BatchVertex{{corners[i][0], corners[i][1], 0.0f}, {255, uint8_t(b), 0, 255}};
        // Two triangles sharing the diagonal from corner 0 to corner 2. Indices count from the
        // batch's own first vertex.
        const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(indices, quad, sizeof(quad));
    }

    // Ring mode, as on this GPU; with range 1 the client-memory mode of the mobile GPUs.
    void DynamicBatches_Device(benchmark::State& state)
    {
        Fixture fixture;
        // The mode is chosen when the buffer is made.
        const bool mobile = gGraphicsCaps.isKnownMobileGpu;
        // The global flag is forced only while GetDynamicVBO() runs, then put back for the
        // benchmarks that follow. Each run has a new device from its fixture, so its buffer is
        // made afresh in the mode asked for.
        gGraphicsCaps.isKnownMobileGpu = state.range(0) == 1;
        DynamicVBO& dynamic = fixture.device->GetDynamicVBO();
        gGraphicsCaps.isKnownMobileGpu = mobile;
        const VertexChannelMap channels = VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit);
        for (auto _ : state)
        {
            for (int b = 0; b < kBatches; ++b)
            {
                void* vertices = nullptr;
                void* indices = nullptr;
                // The calls go in a fixed order: reserve, fill, commit, render. When the
                // reservation is refused there is no memory to fill, so the batch is skipped.
                if (!dynamic.ReserveChunk(kChannelVertexBit | kChannelColorBit, 4, 6, kDrawIndexedTriangles, &vertices,
                                          &indices))
                    continue;
                FillBatch(b, static_cast<BatchVertex*>(vertices), static_cast<uint16_t*>(indices));
                // Commits exactly what was reserved, as FillBatch() always writes 4 vertices and 6
                // indices.
                dynamic.CommitChunk(4, 6);
                dynamic.RenderChunk(channels);
            }
            // Finished once per 1000 batches and inside the timing, so the drawing itself is
            // counted and not just the queuing of calls.
            glFinish();
        }
        state.SetItemsProcessed(state.iterations() * kBatches);
    }

    void DynamicBatches_RawGL(benchmark::State& state)
    {
        Fixture fixture;
        GLuint buffers[2];
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        // 1024 bytes are ample: a batch needs 4 * 16 = 64 bytes of vertices and 6 * 2 = 12 of
        // indices, and each batch overwrites the last from offset 0.
        glBufferData(GL_ARRAY_BUFFER, 1024, nullptr, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, 1024, nullptr, GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        BatchVertex vertices[4];
        uint16_t indices[6];
        for (auto _ : state)
        {
            for (int b = 0; b < kBatches; ++b)
            {
                FillBatch(b, vertices, indices);
                glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
                glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
                glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof(indices), indices);
                // An attribute pointer records the buffer bound to GL_ARRAY_BUFFER at the time of
                // the call, so the vertex buffer has to be bound before these two lines.
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), nullptr);
                // GL_TRUE scales the bytes to 0..1, so 255 arrives in the shader as 1.0. The
                // colour starts at byte 12, after three floats.
                glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                                      reinterpret_cast<const void*>(12));
                glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
            }
            glFinish();
        }
        // The context outlives this benchmark, so the arrays are switched off again for whatever
        // runs next.
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(1);
        glDeleteBuffers(2, buffers);
        state.SetItemsProcessed(state.iterations() * kBatches);
    }

}

BENCHMARK(StateChanges_Device)->Unit(benchmark::kMicrosecond);
BENCHMARK(StateChanges_RawGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(RedundantStates_Device)->Unit(benchmark::kMicrosecond);
BENCHMARK(RedundantStates_RawGL)->Unit(benchmark::kMicrosecond);
// The argument becomes part of the name: "/0" is the ring mode and "/1" the client-memory mode,
// and the reporter in main() looks them up that way.
BENCHMARK(DynamicBatches_Device)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DynamicBatches_RawGL)->Unit(benchmark::kMicrosecond);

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
    // Both modes of the dynamic buffer are divided by the same raw GL run. The names must match
    // the registered ones, with the argument suffix where there is one.
    RatioReporter reporter({{"Alternating blend/depth states / raw GL", "StateChanges_Device", "StateChanges_RawGL", 0.0, 1.0},
                            {"Redundant states / raw GL", "RedundantStates_Device", "RedundantStates_RawGL", 0.0, 1.0},
                            {"Small batches through the rings / raw GL", "DynamicBatches_Device/0", "DynamicBatches_RawGL", 1.3, 1.0},
                            {"Small batches from client memory / raw GL", "DynamicBatches_Device/1", "DynamicBatches_RawGL", 0.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

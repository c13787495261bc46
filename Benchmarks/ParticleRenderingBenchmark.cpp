// 10,000 billboards written by the quad writer, against a plain loop writing the same 52-byte
// vertices (the floor) and a memcpy of as many bytes; and the sort of 10,000 particles by
// depth, against std::sort of the keys alone followed by one permutation pass; and the whole
// draw of the 10,000 through the particle renderer on the GLES 2.0 device, against a
// hand-written GL loop that uploads the same vertex bytes and draws them as indexed quads with
// a trivial program, both covering the same pixels. Each draw ends in glFinish so the GPU's
// share is counted.
#include <GLES2/gl2.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/HeadlessGL.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRendering.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Measures three particle jobs, writing quad vertices, sorting by depth and drawing, each
    // beside hand-written code for the same work. GetFixture builds the engine objects and the
    // shared particles on first use, and GetDrawFixture builds the framebuffer, the device and the
    // raw program on top of them, which is why main makes the GL context before anything else. The
    // two sort benchmarks refill the shared particles before each timed pass. main hands the
    // benchmark names in pairs to a reporter that sets each subject against its floor.
    const int kParticles = 10000;

    // The order in the constructor matters: the engine has to be running before the renderer and
    // the system can be created, and the render context is set up last because it is built from
    // both of them.
    struct Fixture
    {
        ParticleArrays particles;
        ParticleRenderValues values;
        ParticleSystemRenderer* renderer = nullptr;
        ParticleSystem* system = nullptr;
        ParticleRenderContext context;
        Matrix4x4f identity;

        Fixture()
        {
            StartBenchmarkEngine([] {}, [] { ParticleSystem::InitializeClass(); });
            renderer = static_cast<ParticleSystemRenderer*>(
                Object::CreateObjectOfClass(ClassID_ParticleSystemRenderer, 0, kMemBaseObject, kCreateObjectDefault));
            system = static_cast<ParticleSystem*>(
                Object::CreateObjectOfClass(ClassID_ParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
            identity.SetIdentity();
            Fill();
            SetupParticleRenderContext(context, *renderer, *system, identity, identity, false);
        }
        // Puts the same values back in the same order on every call, so it also undoes a sort. The
        // sizes and colours in values repeat those in particles.
        void Fill()
        {
            particles.Resize(kParticles);
            values.Allocate(kParticles);
            for (int i = 0; i < kParticles; ++i)
            {
                // A grid of 100 by 100 with shuffled depths: z runs from 0 down to -9.99 in steps
                // of 0.01. Particle 1 gets 7919 % 1000 = 919, so z = -9.19, and particle 2 gets
                // 838, so z = -8.38. As 7919 shares no factor with 1000, each depth is used by
                // exactly ten particles.
                particles.position[i] = Vector3f(float(i % 100) * 0.1f, float(i / 100) * 0.1f, -float((i * 7919) % 1000) * 0.01f);
                particles.velocity[i] = particles.animatedVelocity[i] = Vector3f(0, 0, 0);
                particles.rotation[i] = float(i) * 0.001f;
                particles.size[i] = 0.5f;
                particles.color[i] = ColorRGBA32(255, 200, 100, 255);
                particles.randomSeed[i] = UInt32(i);
                particles.lifetime[i] = particles.startLifetime[i] = 1.0f;
                values.color[i] = particles.color[i];
                values.size[i] = particles.size[i];
            }
        }
    };

    Fixture& GetFixture()
    {
        // Built on the first call, which the benchmarks make before their timed loops, so engine
        // start-up is not counted.
        static Fixture fixture;
        return fixture;
    }

    void GenerateBillboards(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        std::vector<ParticleQuadVertex> out(size_t(kParticles) * 4);
        for (auto _ : state)
        {
            GenerateParticleQuads(f.context, *f.renderer, f.identity, f.identity, f.particles, f.values, out.data(), 0, kParticles,
                                  kParticleRenderBillboard);
            // Nothing reads the vertices afterwards; these two calls make the compiler treat them
            // as used, so the writes cannot be dropped.
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kParticles);
    }

    // The same camera-space corners, normals, colours and coordinates by a loop that knows it
    // draws camera-facing squares without texture sheets.
    void PlainBillboardLoop(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        std::vector<ParticleQuadVertex> out(size_t(kParticles) * 4);
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (auto _ : state)
        {
            ParticleQuadVertex* v = out.data();
            for (int i = 0; i < kParticles; ++i, v += 4)
            {
                // The matrix is the identity, but the multiplication stays so that the floor also
                // pays for moving each point to camera space.
                const Vector3f p = f.identity.MultiplyPoint3(f.particles.position[i]);
                // The size is capped by a limit that is linear in depth, then halved because the
                // corner offsets below run from -1 to 1 when unrotated. A particle of size 0.5
                // that is under the limit gets 0.25.
                const float half = 0.5f * std::min(f.values.size[i], p.z * f.context.maxSizeSlope + f.context.maxSizeOffset);
                const float cs = std::cos(f.particles.rotation[i]), sn = std::sin(f.particles.rotation[i]);
                // Two neighbouring corners of the rotated square; negating them gives the opposite
                // two, so one sine and one cosine serve all four. At rotation 0 they are (-1, 1)
                // and (1, 1), and the full order is top left, top right, bottom right, bottom
                // left, which is the order of the uv table.
                const Vector3f e0(sn - cs, sn + cs, 0.0f), e1(sn + cs, cs - sn, 0.0f);
                const Vector3f e[4] = {e0, e1, -e0, -e1};
                for (int k = 0; k < 4; ++k)
                {
                    v[k].position = p + e[k] * half;
                    v[k].normal = f.context.facingNormal + e[k] * f.context.cornerWeight;
                    v[k].color = f.values.color[i];
                    // Without a texture sheet there is no following frame, so the second
                    // coordinate pair repeats the first.
                    v[k].u = v[k].nextU = uv[k][0];
                    v[k].v = v[k].nextV = uv[k][1];
                    v[k].blend = v[k].unused = 0.0f;
                }
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kParticles);
    }

    void CopyBillboardBytes(benchmark::State& state)
    {
        // Each buffer holds 40,000 vertices of 52 bytes, so an iteration copies 2,080,000 bytes.
        std::vector<ParticleQuadVertex> in(size_t(kParticles) * 4), out(size_t(kParticles) * 4);
        for (auto _ : state)
        {
            std::memcpy(out.data(), in.data(), out.size() * sizeof(ParticleQuadVertex));
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kParticles);
    }

    void SortByDistance(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        for (auto _ : state)
        {
            state.PauseTiming();
            // Without the refill, each pass after the first would be given particles that are
            // already in order. The timer is paused so that only the sort counts.
            f.Fill();
            state.ResumeTiming();
            SortParticles(f.identity, f.particles, kParticleSortByDistance, nullptr);
            benchmark::DoNotOptimize(f.particles.position.data());
        }
        state.SetItemsProcessed(state.iterations() * kParticles);
    }

    // Moves one particle across all nine arrays. The target must already be large enough for index
    // k, and a new particle array has to be added here too, or the floor would do less work than a
    // full permutation.
    void CopyParticleBetween(ParticleArrays& to, size_t k, const ParticleArrays& from, size_t i)
    {
        to.position[k] = from.position[i];
        to.velocity[k] = from.velocity[i];
        to.animatedVelocity[k] = from.animatedVelocity[i];
        to.rotation[k] = from.rotation[i];
        to.size[k] = from.size[i];
        to.color[k] = from.color[i];
        to.randomSeed[k] = from.randomSeed[i];
        to.lifetime[k] = from.lifetime[i];
        to.startLifetime[k] = from.startLifetime[i];
    }

    // std::sort of (key, index) pairs, then one gather of every array into a second set.
    void PlainSortAndPermute(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        // Sized once outside the loop, so the timed part does not allocate.
        ParticleArrays sorted;
        sorted.Resize(kParticles);
        std::vector<std::pair<int, int>> keys(kParticles);
        for (auto _ : state)
        {
            state.PauseTiming();
            // The gather only reads these arrays, but an earlier sort benchmark may have left them
            // in order. Refilling on every pass also gives both sort benchmarks the same lead-in
            // before the timer resumes.
            f.Fill();
            state.ResumeTiming();
            for (int i = 0; i < kParticles; ++i)
                keys[size_t(i)] = {int(f.particles.position[i].z * 40000.0f), i};
            // Only the key is compared, so the smallest z comes first and the ten particles that
            // share a depth may come out in any order among themselves.
            std::sort(keys.begin(), keys.end(), [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
            for (int k = 0; k < kParticles; ++k)
                CopyParticleBetween(sorted, size_t(k), f.particles, size_t(keys[size_t(k)].second));
            benchmark::DoNotOptimize(sorted.position.data());
        }
        state.SetItemsProcessed(state.iterations() * kParticles);
    }
    // The device over a 480x320 colour framebuffer, and the raw loop's program: it places the
    // camera-space corners on screen and writes their colour.
    const int kWidth = 480, kHeight = 320;

    // Owns the GL objects and the device for both draw benchmarks. The framebuffer is set up and
    // bound before the device is created and stays bound, so both draws and the pixel read-back
    // use the same target.
    struct DrawFixture
    {
        GfxDeviceGLES20* device = nullptr;
        GLuint framebuffer = 0, color = 0, program = 0;
        ParticleSystem* system = nullptr;
        ParticleSystemRenderer* renderer = nullptr;

        DrawFixture()
        {
            // Asking for the shared fixture first makes sure the engine is running before a device
            // is created and installed.
            Fixture& f = GetFixture();
            glGenFramebuffers(1, &framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glGenRenderbuffers(1, &color);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            glRenderbufferStorage(GL_RENDERBUFFER, 0x8058 /* GL_RGBA8_OES */, kWidth, kHeight);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
            glViewport(0, 0, kWidth, kHeight);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            device = CreateGLES20GfxDevice(GfxHostInfo());
            SetGfxDevice(device);
            // The device draws through its own fixed-function program; this projection puts
            // the corners where the raw loop's program puts them (xy * 0.2 - 1, depth 0).
            Matrix4x4f projection;
            projection.SetIdentity();
            // Scales x and y by 0.2 and, with the offset below, shifts them by -1, so the grid's 0
            // to 9.9 lands on -1 to 0.98 and nearly fills the screen. An unrotated square of size
            // 0.5 spans 0.1 in clip space, which is 24 by 16 pixels.
            projection.Get(0, 0) = projection.Get(1, 1) = 0.2f;
            projection.Get(2, 2) = 0.0f;
            projection.Get(0, 3) = projection.Get(1, 3) = -1.0f;
            device->SetWorldMatrix(f.identity.GetPtr());
            device->SetViewMatrix(f.identity.GetPtr());
            device->SetProjectionMatrix(projection.GetPtr());

            const char* vs = "attribute vec3 p; attribute vec4 c; varying lowp vec4 v;"
                             "void main() { gl_Position = vec4(p.xy * 0.2 - 1.0, 0.0, 1.0); v = c; }";
            const char* fs = "varying lowp vec4 v; void main() { gl_FragColor = v; }";
            // The position and scale in this vertex shader have to stay equal to the projection
            // above, or the two draws would no longer cover the same pixels. PlainGLDraw feeds p
            // through location 0 and c through location 1.
            program = MakeCurrentProgram(vs, fs);

            renderer = f.renderer;
            system = f.system;
            // RenderParticleSystem is given the system rather than the fixture's arrays, so the
            // particles are copied into the system's own storage. They keep whatever order the
            // shared arrays have at this moment.
            ParticleArrays& live = system->GetParticles();
            live.Resize(kParticles);
            for (int i = 0; i < kParticles; ++i)
            {
                live.position[i] = f.particles.position[i];
                live.velocity[i] = live.animatedVelocity[i] = f.particles.velocity[i];
                live.rotation[i] = f.particles.rotation[i];
                live.size[i] = f.particles.size[i];
                live.color[i] = f.particles.color[i];
                live.randomSeed[i] = f.particles.randomSeed[i];
                live.lifetime[i] = f.particles.lifetime[i];
                live.startLifetime[i] = f.particles.startLifetime[i];
            }
        }
    };

    DrawFixture& GetDrawFixture()
    {
        static DrawFixture fixture;
        return fixture;
    }

    // The share of the framebuffer's pixels the last draw coloured, so a draw that put nothing
    // on screen shows.
    double CoveredShare()
    {
        std::vector<UInt8> pixels(size_t(kWidth) * kHeight * 4);
        // Reads the framebuffer that is bound now, so this has to run after the last draw and
        // before another clear. Callers do it after the timed loop, which keeps the read-back out
        // of the figures.
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        size_t covered = 0;
        // The red byte is enough to tell: the clear colour has red 0 and the particles have red
        // 255.
        for (size_t i = 0; i < pixels.size(); i += 4)
            covered += pixels[i] != 0 ? 1 : 0;
        return double(covered) / double(size_t(kWidth) * kHeight);
    }

    const VertexChannelMap& DrawnChannels()
    {
        // One map shared by both draw benchmarks, so the vertices captured for the raw loop are
        // made for the same position and colour channels as the engine's own draw.
        static const VertexChannelMap channels = VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit);
        return channels;
    }

    void DrawBillboards(benchmark::State& state)
    {
        DrawFixture& d = GetDrawFixture();
        // The first draw sizes the dynamic buffer's rings; it is not timed.
        RenderParticleSystem(*d.system, *d.renderer, DrawnChannels(), nullptr, d.system->GetParticles().Size());
        // Waits for the warm-up draw to finish, so that its GPU work does not run into the first
        // timed iteration.
        glFinish();
        for (auto _ : state)
        {
            glClear(GL_COLOR_BUFFER_BIT);
            RenderParticleSystem(*d.system, *d.renderer, DrawnChannels(), nullptr, d.system->GetParticles().Size());
            glFinish();
        }
        state.counters["covered"] = CoveredShare();
        state.SetItemsProcessed(state.iterations() * kParticles);
    }

    // The vertices the renderer writes for the same draw, uploaded whole into an orphaned
    // buffer and drawn in one call over a fixed quad index buffer.
    void PlainGLDraw(benchmark::State& state)
    {
        DrawFixture& d = GetDrawFixture();
        const size_t vertexCount = size_t(kParticles) * 4;
        std::vector<ParticleQuadVertex> vertices(vertexCount);
        // Passing a buffer in place of nullptr makes the renderer write its vertices there. It is
        // done once before the loop, so the raw draw's time has no vertex generation in it, while
        // the engine's draw includes it.
        RenderParticleSystem(*d.system, *d.renderer, DrawnChannels(), vertices.data(), d.system->GetParticles().Size());
        std::vector<GLushort> indices(size_t(kParticles) * 6);
        for (size_t q = 0; q < size_t(kParticles); ++q)
        {
            // Quad 1 starts at vertex 4 and gives the triangles 4, 5, 6 and 4, 6, 7. The highest
            // index for 10,000 quads is 39,999, which fits in 16 bits; beyond 16,384 quads the
            // indices would wrap around.
            const GLushort b = GLushort(q * 4);
            const GLushort quad[6] = {b, GLushort(b + 1), GLushort(b + 2), b, GLushort(b + 2), GLushort(b + 3)};
            std::memcpy(&indices[q * 6], quad, sizeof(quad));
        }
        GLuint buffers[2];
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(), GL_STATIC_DRAW);
        // Selected after the renderer call above, which could have changed the current program. No
        // engine call follows before the loop ends, so once is enough.
        glUseProgram(d.program);
        for (auto _ : state)
        {
            glClear(GL_COLOR_BUFFER_BIT);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            // Passing no data gives the buffer fresh storage, so the upload that follows need not
            // wait for a draw that still reads the old contents.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * sizeof(ParticleQuadVertex)), nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertexCount * sizeof(ParticleQuadVertex)), vertices.data());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
            glEnableVertexAttribArray(0);
            glEnableVertexAttribArray(1);
            // The null pointer is an offset of zero into the bound vertex buffer, so position has
            // to remain the first member of the vertex.
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleQuadVertex), nullptr);
            // GL_TRUE maps the colour bytes to the range 0 to 1, as the shader expects: 200
            // arrives as about 0.78.
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleQuadVertex),
                                  reinterpret_cast<const void*>(offsetof(ParticleQuadVertex, color)));
            glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
            glFinish();
        }
        state.counters["covered"] = CoveredShare();
        // The attribute arrays are switched off and the buffers unbound before deletion, so that a
        // later draw does not find attributes still pointing at them.
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(1);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDeleteBuffers(2, buffers);
        state.SetItemsProcessed(state.iterations() * kParticles);
    }
}

BENCHMARK(GenerateBillboards)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainBillboardLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyBillboardBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(SortByDistance)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSortAndPermute)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawBillboards)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainGLDraw)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The draw fixture makes GL calls in its constructor, so nothing can be measured without a
    // current context.
    if (!MakeHeadlessGLContext())
    {
        std::fprintf(stderr, "no EGL context\n");
        return 1;
    }
    SetConsoleLogSink(&QuietBenchmarkConsole);
    benchmark::Initialize(&argc, argv);
    // The second and third strings in each row are names of registered benchmarks, so renaming a
    // function means changing them here as well.
    RatioReporter reporter({{"10,000 billboards vs plain loop", "GenerateBillboards", "PlainBillboardLoop", 1.3, 1.0},
                            {"10,000 billboards vs memcpy of their bytes", "GenerateBillboards", "CopyBillboardBytes", 0.0, 1.0},
                            {"sorting 10,000 by depth vs std::sort and one permutation", "SortByDistance", "PlainSortAndPermute", 1.5, 1.0},
                            {"drawing 10,000 billboards vs a raw GL upload and draw", "DrawBillboards", "PlainGLDraw", 0.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

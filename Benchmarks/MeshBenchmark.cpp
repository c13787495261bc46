// Meshes on Mesa: uploading a 60,000-vertex mesh (positions, normals, uv) to its vertex buffer
// against one raw glBufferData of the same bytes; decoding the compressed form of the same mesh
// (vertices per second) against reading it raw.
#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "Benchmarks/HeadlessGL.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    // Builds one grid mesh and times how its bytes reach a GL vertex buffer and how its stored
    // form becomes a mesh again. The upload pair needs a graphics device, which the Gl struct
    // installs for the length of one benchmark; the read and decode benchmarks work on memory
    // alone. Each benchmark prepares its mesh, streams or record before the timed loop and
    // destroys its meshes after it. main brings up memory, the GL context and the class registry
    // before a benchmark runs, then hands the pairs to compare to the reporter.
    const int kColumns = 240, kRows = 250;  // 60,000 vertices

    // A wavy grid with normals and texture coordinates.
    Mesh* MakeGrid()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uv;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x)
            {
                const float h = std::sin(x * 0.1f) * std::cos(y * 0.1f);
                positions.push_back(Vector3f(float(x), h, float(y)));
                normals.push_back(Normalize(Vector3f(-std::cos(x * 0.1f) * 0.1f, 1.0f, std::sin(y * 0.1f) * 0.1f)));
                // Dividing by the count rather than the count minus one keeps uv below 1: the last
                // column gets 239/240.
                uv.push_back(Vector2f(float(x) / kColumns, float(y) / kRows));
            }
        std::vector<UInt32> indices;
        for (int y = 0; y + 1 < kRows; ++y)
            for (int x = 0; x + 1 < kColumns; ++x)
            {
                // The corners of one grid cell as vertex numbers. Cell (0, 0) has a = 0, b = 1, c
                // = 240, d = 241 and gives the triangles 0, 240, 1 and 1, 240, 241. Both loops
                // stop one short of the edge, so b, c and d stay inside the grid: 239 * 249 cells,
                // 357,066 indices.
                const UInt32 a = UInt32(y * kColumns + x), b = a + 1, c = a + kColumns, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetUv(0, uv.data(), uv.size());
        mesh->SetIndices(indices.data(), UInt32(indices.size()), 0, kTopologyTriangles);
        return mesh;
    }

    // Ties the current graphics device to a scope. A mesh used with it is destroyed explicitly
    // before the scope ends, while the device is still installed.
    struct Gl
    {
        GfxDeviceGLES20* device;
        Gl() : device(CreateGLES20GfxDevice(GfxHostInfo())) { SetGfxDevice(device); }
        ~Gl()
        {
            // The global pointer is cleared first, so it does not refer to a device that is being
            // deleted.
            SetGfxDevice(nullptr);
            delete device;
        }
    };

    void MeshUpload_Device(benchmark::State& state)
    {
        Gl gl;
        Mesh* mesh = MakeGrid();
        // A first request outside the loop keeps the one-time creation of the buffer out of the
        // timing.
        mesh->GetSharedVBO(0x0B);
        for (auto _ : state)
        {
            // Marks the vertex channels as changed so that the next request has something to
            // upload; otherwise the repeats would ask for an up-to-date buffer.
            mesh->SetChannelsDirty(kChannelVertexBit, false);
            mesh->GetSharedVBO(0x0B);
            // GL may queue commands and return early; glFinish waits until they are complete, so
            // the time covers the transfer. The raw loop waits the same way.
            glFinish();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * mesh->GetVertexData().GetDataSize());
        Object::DestroyObject(mesh);
    }

    void MeshUpload_RawGL(benchmark::State& state)
    {
        Gl gl;
        Mesh* mesh = MakeGrid();
        // A reference into the mesh, so the size is read for the last time before the mesh is
        // destroyed.
        const VertexData& data = mesh->GetVertexData();
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        for (auto _ : state)
        {
            glBufferData(GL_ARRAY_BUFFER, data.GetDataSize(), data.GetDataPtr(), GL_STATIC_DRAW);
            glFinish();
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &buffer);
        state.SetBytesProcessed(int64_t(state.iterations()) * data.GetDataSize());
        Object::DestroyObject(mesh);
    }

    // Serializes the grid once with the given compression, then times reading those bytes into the
    // same target mesh again and again.
    void MeshRead(benchmark::State& state, int compression)
    {
        Mesh* mesh = MakeGrid();
        mesh->SetMeshCompression(UInt8(compression));
        dynamic_array<UInt8> bytes;
        WriteObjectToVector(*mesh, &bytes);
        Mesh* read = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
        for (auto _ : state)
        {
            ReadObjectFromVector(read, bytes);
            benchmark::DoNotOptimize(read->GetVertexData().GetDataPtr());
        }
        // Items are vertices, 60,000 per pass; the 64-bit cast comes first because a 32-bit
        // product would overflow after 35,791 passes.
        state.SetItemsProcessed(int64_t(state.iterations()) * kColumns * kRows);
        state.counters["bytes"] = double(bytes.size());
        Object::DestroyObject(read);
        Object::DestroyObject(mesh);
    }

    void MeshRead_Compressed(benchmark::State& state) { MeshRead(state, 2); }
    void MeshRead_Raw(benchmark::State& state) { MeshRead(state, 0); }

    // Times the decoder without the serialization around it: the record is compressed once and
    // decoded into one target mesh.
    void MeshDecompress(benchmark::State& state)
    {
        Mesh* mesh = MakeGrid();
        CompressedMesh record;
        record.Compress(*mesh, 2);
        Mesh* target = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
        for (auto _ : state)
            benchmark::DoNotOptimize(record.Decompress(*target));
        state.SetItemsProcessed(int64_t(state.iterations()) * kColumns * kRows);
        Object::DestroyObject(target);
        Object::DestroyObject(mesh);
    }
}

BENCHMARK(MeshUpload_Device)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeshUpload_RawGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeshDecompress)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeshRead_Compressed)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeshRead_Raw)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    GetMemoryManager().ThreadInitialize();
    if (!MakeHeadlessGLContext())
    {
        std::fprintf(stderr, "no EGL context\n");
        return 1;
    }
    SetConsoleLogSink(&QuietBenchmarkConsole);
    // These steps come before the benchmarks because MakeGrid creates its mesh by class ID, which
    // needs the class to be registered.
    ExecuteRuntimeInitializations();
    RegisterAllClasses();
    Object::RunClassRegistration();
    benchmark::Initialize(&argc, argv);
    // The device packs the mesh's streams into its own copy before GL takes the bytes, so an
    // upload costs about two copies of them. Decoding is bit by bit; the raw read one copy.
    RatioReporter reporter({{"mesh upload / raw glBufferData", "MeshUpload_Device", "MeshUpload_RawGL", 2.5, 1.0},
                            {"compressed read / raw read", "MeshRead_Compressed", "MeshRead_Raw", 20.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// Loading throughput: one generated serialized file of 100,000 small objects (about 10 MB)
// loaded as an additive level through a preload operation on the loading thread, with the
// engine's own waits, and read by the threaded file load on the calling thread, each against
// a plain read of the same file (warm in the page cache, as the loads' reads are). Bytes per
// second count the file's size once per load. The floor: the same file read whole and the
// same 100,000 objects made and filled from its bytes in plain C++; the loads close with
// their ratios to it. A second plain floor also enters each object in a table by its ID, the
// one lookup structure every loaded object must join; the ratios to it show how much of the
// distance to the first floor that table alone takes.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <filesystem>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Benchmarks/RatioReporter.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/SerializedFileWriter.h"

enum { ClassID_LoadingBenchAsset = 208 };

// 80 bytes of object data: a number, then a 72-byte payload with its count.
class LoadingBenchAsset : public EditorExtension
{
    REGISTER_DERIVED_CLASS(LoadingBenchAsset, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit LoadingBenchAsset(MemLabelId label) : EditorExtension(label), m_Value(0) {}
    SInt32 m_Value;
    std::vector<UInt8> m_Payload;
};

IMPLEMENT_CLASS(LoadingBenchAsset)
IMPLEMENT_OBJECT_SERIALIZE(LoadingBenchAsset)

template<class TransferFunction>
void LoadingBenchAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Payload);
}

namespace
{
    const char kFileName[] = "loading-benchmark.assets";
    const int kObjectCount = 100000;
    const size_t kPayloadBytes = 72;

    struct Fixture
    {
        std::string folder;
        std::string path;
        size_t fileSize = 0;
        // Where each object's data ends in the file, from the file's own object table.
        std::vector<size_t> objectEnds;
    };

    const Fixture& GetFixture()
    {
        static Fixture fixture;
        if (!fixture.path.empty())
            return fixture;
        SetMainThreadID(GetCurrentThreadID());
        GetMemoryManager().ThreadInitialize();
        ExecuteRuntimeInitializations();
        RegisterClassCallbacks(ClassID_LoadingBenchAsset, &LoadingBenchAsset::RegisterClass, nullptr, nullptr, nullptr);
        InitializeDataBuilderEngine();

        std::string pattern = std::filesystem::temp_directory_path().string() + "/vireo-loading-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        fixture.folder = mkdtemp(buffer.data()) != nullptr ? buffer.data() : ".";
        fixture.path = fixture.folder + "/" + kFileName;
        SetBaseFolder(fixture.folder);
        InitPathNamePersistentManager();

        SerializedFileWriter writer(kFileName);
        std::vector<Object*> objects;
        objects.reserve(kObjectCount);
        for (int i = 0; i < kObjectCount; ++i)
        {
            LoadingBenchAsset* asset = static_cast<LoadingBenchAsset*>(
                Object::CreateObjectOfClass(ClassID_LoadingBenchAsset, 0, kMemBaseObject, kCreateObjectDefault));
            asset->m_Value = i;
            asset->m_Payload.assign(kPayloadBytes, UInt8(i));
            writer.AddObject(*asset);
            objects.push_back(asset);
        }
        if (!writer.WriteToFile(fixture.path))
            std::fprintf(stderr, "could not write %s\n", fixture.path.c_str());
        for (Object* object : objects)
            Object::DestroyObject(object);
        fixture.fileSize = GetFileLength(fixture.path);
        {
            SerializedFile file;
            ResourceImage* const noImages[kResourceImageCount] = {};
            if (file.InitializeRead(fixture.path, noImages, 4096, 4, 0))
                for (const SerializedFile::ObjectInfo& info : file.GetObjects())
                    fixture.objectEnds.push_back(size_t(info.byteStart) + info.byteSize);
        }
        return fixture;
    }

    // Destroys what a load made and closes the file, so every load opens and reads it anew.
    void ForgetLoadedFile()
    {
        std::vector<int> ids;
        Object::FindAllDerivedObjects(ClassID_LoadingBenchAsset, &ids, false);
        for (int id : ids)
            Object::DestroyObject(Object::FindLoadedObject(id));
        GetPersistentManager().UnloadStream(kFileName);
    }

    void CheckLoaded(benchmark::State& state)
    {
        std::vector<int> ids;
        Object::FindAllDerivedObjects(ClassID_LoadingBenchAsset, &ids, false);
        if (ids.size() != size_t(kObjectCount))
            state.SkipWithError("the file did not load completely");
    }

    void BM_PlainRead(benchmark::State& state)
    {
        const Fixture& fixture = GetFixture();
        std::vector<char> bytes(fixture.fileSize);
        for (auto _ : state)
        {
            std::FILE* file = std::fopen(fixture.path.c_str(), "rb");
            size_t read = file != nullptr ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
            if (file != nullptr)
                std::fclose(file);
            if (read != bytes.size())
                state.SkipWithError("short read");
            benchmark::DoNotOptimize(bytes.data());
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.fileSize));
        state.counters["file_bytes"] = double(fixture.fileSize);
    }

    // The loads' floor: what any loader must do, in plain C++ with no engine in the way. This
    // program's global new is the engine's, so the floor takes its memory from the C library
    // as a program without the engine would.
    template<class T>
    struct PlainAllocator
    {
        typedef T value_type;
        PlainAllocator() = default;
        template<class U>
        PlainAllocator(const PlainAllocator<U>&) {}
        T* allocate(size_t count)
        {
            void* memory = std::malloc(count * sizeof(T));
            if (memory == nullptr)
                throw std::bad_alloc();
            return static_cast<T*>(memory);
        }
        void deallocate(T* memory, size_t) { std::free(memory); }
        template<class U>
        bool operator==(const PlainAllocator<U>&) const { return true; }
        template<class U>
        bool operator!=(const PlainAllocator<U>&) const { return false; }
    };

    struct PlainAsset
    {
        SInt32 value;
        std::vector<UInt8, PlainAllocator<UInt8>> payload;
    };

    struct PlainAssetDelete
    {
        void operator()(PlainAsset* asset) const
        {
            asset->~PlainAsset();
            std::free(asset);
        }
    };
    typedef std::unique_ptr<PlainAsset, PlainAssetDelete> PlainAssetPtr;

    PlainAssetPtr NewPlainAsset()
    {
        void* memory = std::malloc(sizeof(PlainAsset));
        if (memory == nullptr)
            throw std::bad_alloc();
        return PlainAssetPtr(new (memory) PlainAsset());
    }

    typedef std::vector<PlainAssetPtr, PlainAllocator<PlainAssetPtr>> PlainAssets;

    // What any loader must do: the file read whole, then each object made and filled from its
    // bytes. Each object ends with its number, the payload's count and the payload.
    void ReadPlainObjects(benchmark::State& state, const Fixture& fixture, std::vector<char>& bytes, PlainAssets& objects)
    {
        std::FILE* file = std::fopen(fixture.path.c_str(), "rb");
        const size_t read = file != nullptr ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
        if (file != nullptr)
            std::fclose(file);
        if (read != bytes.size())
            state.SkipWithError("short read");
        objects.reserve(size_t(kObjectCount));
        for (size_t end : fixture.objectEnds)
        {
            PlainAssetPtr asset = NewPlainAsset();
            const char* data = bytes.data() + end - kPayloadBytes - 8;
            SInt32 count = 0;
            std::memcpy(&asset->value, data, 4);
            std::memcpy(&count, data + 4, 4);
            asset->payload.resize(size_t(count));
            std::memcpy(asset->payload.data(), data + 8, size_t(count));
            objects.push_back(std::move(asset));
        }
    }

    bool HasObjectTable(benchmark::State& state, const Fixture& fixture)
    {
        if (fixture.objectEnds.size() == size_t(kObjectCount))
            return true;
        state.SkipWithError("the file's object table did not read");
        return false;
    }

    void BM_PlainObjectsFromTheSameBytes(benchmark::State& state)
    {
        const Fixture& fixture = GetFixture();
        if (!HasObjectTable(state, fixture))
            return;
        std::vector<char> bytes(fixture.fileSize);
        PlainAssets objects;
        for (auto _ : state)
        {
            ReadPlainObjects(state, fixture, bytes, objects);
            benchmark::DoNotOptimize(objects.data());
            state.PauseTiming();
            objects.clear();
            state.ResumeTiming();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.fileSize));
    }

    // The first floor, with each object entered in a plain hash table of the same kind and
    // hash as the engine's, under rising even IDs that are new at every load as the loads'
    // are. The table lives on from load to load, emptied between them, grown once per load;
    // the library's own allocator takes its memory from the C library.
    typedef google::dense_hash_map<int, PlainAsset*, InstanceIDHashFunctor> PlainIDTable;

    void BM_PlainObjectsWithIDTable(benchmark::State& state)
    {
        const Fixture& fixture = GetFixture();
        if (!HasObjectTable(state, fixture))
            return;
        std::vector<char> bytes(fixture.fileSize);
        PlainAssets objects;
        PlainIDTable table(static_cast<size_t>(kInstanceIDMapConstructionSize));
        table.set_empty_key(kInstanceIDMapEmptyKey);
        table.set_deleted_key(kInstanceIDMapDeletedKey);
        int nextID = 2;
        for (auto _ : state)
        {
            ReadPlainObjects(state, fixture, bytes, objects);
            const int firstID = nextID;
            table.resize(table.size() + objects.size());
            for (const PlainAssetPtr& asset : objects)
            {
                table.insert(std::make_pair(nextID, asset.get()));
                nextID += 2;
            }
            benchmark::DoNotOptimize(objects.data());
            state.PauseTiming();
            if (table.size() != objects.size())
                state.SkipWithError("the table lost an object");
            for (int id = firstID; id != nextID; id += 2)
                table.erase(id);
            objects.clear();
            state.ResumeTiming();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.fileSize));
    }

    void BM_PreloadLevelLoad(benchmark::State& state)
    {
        const Fixture& fixture = GetFixture();
        for (auto _ : state)
        {
            AsyncOperation* operation = GetPreloadManager().LoadLevelAsync(kFileName, "", -1, 1, true);
            GetPreloadManager().WaitForAllOperations();
            operation->Release();
            state.PauseTiming();
            CheckLoaded(state);
            ForgetLoadedFile();
            // A fresh loading thread per load: an idle one would poll for the next.
            StopPreloadManager();
            state.ResumeTiming();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.fileSize));
    }

    void BM_ThreadedFileLoad(benchmark::State& state)
    {
        const Fixture& fixture = GetFixture();
        PersistentManager& manager = GetPersistentManager();
        for (auto _ : state)
        {
            manager.LoadFileCompletelyThreaded(kFileName, nullptr, nullptr, -1, false, nullptr);
            manager.IntegrateAllThreadedObjects();
            state.PauseTiming();
            CheckLoaded(state);
            ForgetLoadedFile();
            manager.ForgetInstanceIDsOfPath(kFileName);
            state.ResumeTiming();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.fileSize));
    }
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainObjectsFromTheSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainObjectsWithIDTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreloadLevelLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThreadedFileLoad)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter({{"Threaded file load / plain C++ floor", "BM_ThreadedFileLoad", "BM_PlainObjectsFromTheSameBytes", 2.5, 1.0},
                            {"Preload level load / plain C++ floor", "BM_PreloadLevelLoad/real_time", "BM_PlainObjectsFromTheSameBytes", 2.0, 1.0},
                            {"Plain C++ floor with the ID table / plain C++ floor", "BM_PlainObjectsWithIDTable", "BM_PlainObjectsFromTheSameBytes", 0.0, 1.0},
                            {"Threaded file load / plain C++ floor with the ID table", "BM_ThreadedFileLoad", "BM_PlainObjectsWithIDTable", 0.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const Fixture& fixture = GetFixture();
    ReleasePreloadManager();
    ReleasePersistentManager();
    std::remove(fixture.path.c_str());
    std::remove(fixture.folder.c_str());
    return 0;
}

// Feeds arbitrary bytes to the serialized-file reader as a memory-block stream: the header and
// metadata checks, then every object of an accepted file read through the binary read transfer.
// Nothing the input says may make the reader read outside its data, allocate what the data
// cannot hold, or crash.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

// Reads every kind of field the transfers know, so object data of any class drives the
// counts, strings, maps and references of the read transfer.
enum { ClassID_FuzzProbe = 60 };

class FuzzProbe : public EditorExtension
{
    REGISTER_DERIVED_CLASS(FuzzProbe, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit FuzzProbe(MemLabelId label) : EditorExtension(label), number(0), flag(false) {}
    SInt32 number;
    bool flag;
    std::string text;
    std::vector<SInt32> numbers;
    std::vector<std::string> texts;
    std::map<SInt32, std::string> table;
    PPtr<Object> reference;
    std::vector<UInt8> blob;
};

IMPLEMENT_CLASS(FuzzProbe)
IMPLEMENT_OBJECT_SERIALIZE(FuzzProbe)

template<class TransferFunction>
void FuzzProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(number);
    TRANSFER(flag);
    transfer.Align();
    TRANSFER(text);
    TRANSFER(numbers);
    TRANSFER(texts);
    TRANSFER(table);
    TRANSFER(reference);
    unsigned size = unsigned(blob.size());
    transfer.TransferTypeless(&size, "blob");
    blob.resize(size);
    transfer.TransferTypelessData(size, blob.empty() ? nullptr : blob.data());
}

// The engine's global operator new is left out of this build (the sanitizer's own tracks every
// object); the memory manager's hook that keeps it linked in has nothing to link.
void LinkGlobalNewDelete() {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The reader reports every refusal on the console; the fuzzer's own output is stderr.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    RegisterClassCallbacks(ClassID_FuzzProbe, &FuzzProbe::RegisterClass, nullptr, nullptr, nullptr);
    Object::RunClassRegistration();
    return 0;
}

namespace
{
    // An accepted file may list millions of empty objects; a few hundred reach every path.
    const size_t kMaxObjectsRead = 256;

    void ReadEverything(SerializedFile& file, bool intoExisting)
    {
        std::vector<SInt32> ids;
        file.GetAllFileIDs(ids);
        const SerializedFile::ObjectTable& table = file.GetObjects();
        for (size_t i = 0; i < table.size() && i < kMaxObjectsRead; ++i)
        {
            const SInt32 localID = table[i].localIdentifierInFile;
            Object* object = nullptr;
            if (intoExisting)
                object = Object::CreateObjectOfClass(ClassID_FuzzProbe, 0, kMemBaseObject, kCreateObjectDefault);
            file.ReadObject(localID, 0, kCreateObjectDefault, true, &object);
            if (object != nullptr)
            {
                object->SetIsPersistent(false);
                Object::DestroyObject(object);
            }
            (void)file.IsAvailable(localID);
            (void)file.GetClassID(localID);
        }
        if (!table.empty())
            file.MarkDestroyed(table.front().localIdentifierInFile + 1);
        (void)file.GetHighestID();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // Split into the memory-block streams' block size, each block its own allocation, so an
    // overrun of any block is caught.
    std::vector<std::vector<UInt8> > storage;
    for (size_t at = 0; at < size; at += SerializedFile::kMemoryBlockSize)
    {
        const size_t n = size - at < SerializedFile::kMemoryBlockSize ? size - at : SerializedFile::kMemoryBlockSize;
        storage.emplace_back(data + at, data + at + n);
    }
    std::vector<UInt8*> blocks;
    for (std::vector<UInt8>& block : storage)
        blocks.push_back(block.data());

    // As a player file, and as a default-resource file, which skips the version check and so
    // lets mutated version strings reach the object table.
    const int options[] = {0, kDefaultResourceFileData};
    for (size_t i = 0; i < sizeof(options) / sizeof(options[0]); ++i)
    {
        SerializedFile file;
        if (file.InitializeMemoryBlocks(blocks.empty() ? nullptr : blocks.data(), size, 0, options[i]))
            ReadEverything(file, i == 1);
    }
    return 0;
}

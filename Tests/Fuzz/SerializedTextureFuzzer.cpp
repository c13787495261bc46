// Arbitrary bytes as a saved Texture2D or Cubemap read through the binary transfer, then
// uploaded and read: no saved size, format or count may make either read past the pixels.
#include <vector>

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Tests/Fuzz/TextureFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return InitializeTextureFuzzing();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int classID = (data[0] & 1) ? ClassID_Cubemap : ClassID_Texture2D;
    std::vector<UInt8> bytes(data + 1, data + size);
    Texture2D* t = static_cast<Texture2D*>(Object::CreateObjectOfClass(classID, 0, kMemTexture, kCreateObjectDefault));
    MemoryCacheReader reader(bytes.data(), bytes.size());
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    t->TransferRead(transfer);
    t->CheckConsistency();
    ExerciseTexture(*t, data[0] >> 1);
    Object::DestroyObject(t);
    return 0;
}

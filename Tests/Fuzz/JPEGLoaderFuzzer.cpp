// Arbitrary bytes through the JPEG loader and its memory source, then the texture's reads.
#include <vector>

#include "Runtime/Graphics/ImageCodecs.h"
#include "Tests/Fuzz/TextureFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return InitializeTextureFuzzing();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::vector<UInt8> bytes(data, data + size);
    Texture2D* t = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
    // Through LoadImage as scripts call it: JPEG, then PNG, then the placeholder.
    t->LoadImage(bytes.data(), bytes.size(), false, size > 0 && (data[0] & 1));
    ExerciseTexture(*t, size > 1 ? data[1] : 0);
    Object::DestroyObject(t);
    return 0;
}

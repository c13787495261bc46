// Arbitrary bytes through the PNG loader into a texture, then the texture's reads and upload.
#include <vector>

#include "Runtime/Graphics/ImageCodecs.h"
#include "Tests/Fuzz/TextureFuzzSupport.h"

// Start-up sets up the texture classes and a null device once, then each input decodes into its
// own texture, destroyed before the run ends.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return InitializeTextureFuzzing();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::vector<UInt8> bytes(data, data + size);
    Texture2D* t = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
    UInt8* temporary = nullptr;
    // The input's last byte doubles as a switch: 0x03 asks for compression and skips
    // ExerciseTexture, 0x02 does neither.
    const bool compress = size > 0 && (data[size - 1] & 1);
    if (LoadPNGIntoTexture(*t, bytes.data(), bytes.size(), compress, &temporary) && !compress)
        ExerciseTexture(*t, size > 0 ? data[0] : 0);
    FreeDecodeTemporary(&temporary);
    Object::DestroyObject(t);
    return 0;
}

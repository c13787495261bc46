/*
 * Runs texture code against a device that records calls instead of drawing. The class model is set
 * up once, SetUp then installs the recorder and known capabilities for a test, and TearDown
 * destroys the objects noted by MakeObject before it detaches the device and restores the
 * capabilities.
 */
#include "Tests/Runtime/Graphics/TextureTestSupport.h"
#include "Tests/Support/ObjectBytes.h"

#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

void RecordingGfxDevice::UploadTexture2D(int textureID, TextureDimension dim, const uint8_t* data, int width,
                                         int height, int format, int mipCount, int skip, int)
{
    RecordedUpload u{textureID, int(dim), width, height, format, mipCount, skip, {}};
    // Sized for the given width and height alone, so further mip levels in data are not copied;
    // with null data firstLevel stays empty.
    const size_t bytes = CalculateImageSize(width, height, format);
    if (data != nullptr)
        u.firstLevel.assign(data, data + bytes);
    uploads.push_back(u);
}

void RecordingGfxDevice::UploadTextureCube(int textureID, const uint8_t*, int, int faceSize, int format,
                                           int mipCount, int)
{
    // The pixels are not kept, and skip is recorded as 0 because this call carries none.
    cubeUploads.push_back(RecordedUpload{textureID, 4, faceSize, faceSize, format, mipCount, 0, {}});
}

void TextureTest::SetUpTestSuite()
{
    // The test framework calls this for each suite built on the fixture; the flag keeps
    // registration to one run per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    ExecuteRuntimeInitializations();
    RegisterAllClasses();
    Object::RunClassRegistration();
}

void TextureTest::SetUp()
{
    savedCaps = gGraphicsCaps;
    gGraphicsCaps.npotSupport = 2;
    gGraphicsCaps.hasCubeTextures = true;
    gGraphicsCaps.has3DTextures = false;
    SetGfxDevice(&device);
    Texture::SetMasterTextureLimit(0, false);
    Texture::SetAnisotropicFilteringMode(1, true);
    device.Clear();
}

void TextureTest::TearDown()
{
    // Looked up by ID, so an object the test has already destroyed is skipped.
    for (int id : made)
        if (Object* o = Object::FindLoadedObject(id))
            Object::DestroyObject(o);
    made.clear();
    Texture::SetMasterTextureLimit(0, false);
    // Comes after the destruction above, which thus still runs with the recorder installed.
    SetGfxDevice(nullptr);
    gGraphicsCaps = savedCaps;
}

Object* TextureTest::MakeObject(int classID)
{
    Object* o = Object::CreateObjectOfClass(classID, 0, kMemTexture, kCreateObjectDefault);
    o->Reset();
    made.push_back(o->GetInstanceID());
    return o;
}

Texture2D* TextureTest::MakeTexture(int width, int height, int format, bool mipMap)
{
    Texture2D* t = Make<Texture2D>(ClassID_Texture2D);
    // EXPECT, because ASSERT cannot be used in a function that returns a value; the texture is
    // returned even if its setup failed.
    EXPECT_TRUE(t->InitTexture(width, height, format, mipMap ? Texture2D::kMipmapMask : 0, 1, 0));
    return t;
}

std::vector<UInt8> WriteObject(Object& object)
{
    return WriteObjectBytes(object);
}

bool ReadObject(Object& object, const std::vector<UInt8>& bytes)
{
    return ReadObjectBytes(object, bytes);
}

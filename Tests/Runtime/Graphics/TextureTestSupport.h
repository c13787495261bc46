/*
 * Declares a graphics device that appends incoming calls to vectors, and the fixture that makes it
 * the current device while a test runs. A test builds objects through Make or MakeTexture, runs
 * engine code on them and then reads the vectors of device; Clear empties these when earlier calls
 * should not count.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Serialize/SerializeTypes.h"

class Object;
class Texture2D;

// What reached the device.
struct RecordedUpload
{
    int textureID;
    int dimension;
    int width;
    int height;
    int format;
    int mipCount;
    int skip;
    // Empty for cube uploads and for uploads that came without data.
    std::vector<UInt8> firstLevel;
};

// One entry per call, so setting the same values twice gives two entries; the last float argument
// is dropped.
struct RecordedParams
{
    int textureID;
    int filter;
    int wrap;
    int aniso;
    bool mipMap;
};

class RecordingGfxDevice : public GfxDeviceNull
{
public:
    void UploadTexture2D(int textureID, TextureDimension dim, const uint8_t* data, int width, int height, int format,
                         int mipCount, int skip, int colorSpace) override;
    void UploadTextureCube(int textureID, const uint8_t* data, int bytesPerFace, int faceSize, int format,
                           int mipCount, int colorSpace) override;
    // This call has no arguments to record, so a count is enough.
    void UploadTexture3D() override { ++uploads3D; }
    void DeleteTexture(int textureID) override { deleted.push_back(textureID); }
    void SetTextureParams(int textureID, TextureDimension, FilterMode filter, TextureWrapMode wrap, int aniso,
                          bool mipMap, float) override
    {
        params.push_back(RecordedParams{textureID, int(filter), int(wrap), aniso, mipMap});
    }
    void Clear()
    {
        uploads.clear();
        cubeUploads.clear();
        deleted.clear();
        params.clear();
        uploads3D = 0;
    }

    std::vector<RecordedUpload> uploads;
    std::vector<RecordedUpload> cubeUploads;
    std::vector<int> deleted;
    std::vector<RecordedParams> params;
    int uploads3D = 0;
};

// The class model, a recording device made global and default capabilities (full
// non-power-of-two support, cube textures); objects made through Make are destroyed after
// each test.
class TextureTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    template<class T>
    T* Make(int classID)
    {
        // Unchecked cast: T has to be the class that classID creates.
        return static_cast<T*>(MakeObject(classID));
    }
    Object* MakeObject(int classID);
    Texture2D* MakeTexture(int width, int height, int format, bool mipMap = false);

    // Lives inside the fixture, so TearDown has to detach it from the global device before the
    // fixture goes.
    RecordingGfxDevice device;
    // Instance IDs rather than pointers, which could dangle once a test destroys an object itself.
    std::vector<int> made;
    // Copy taken before SetUp changes the global capabilities, so that one test's settings do not
    // reach the next.
    GfxCaps savedCaps;
};

std::vector<UInt8> WriteObject(Object& object);
bool ReadObject(Object& object, const std::vector<UInt8>& bytes);

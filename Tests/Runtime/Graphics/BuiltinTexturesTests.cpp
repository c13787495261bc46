/*
 * Checks the built-in textures at two levels: the raw bytes stored in their image data, and the
 * IDs and property names through which shaders reach them. The fixture switches device
 * capabilities off before it initializes the set, so the expected values include the fallbacks for
 * such a device.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Graphics/TextureTestSupport.h"

namespace
{
// Returns the stored bytes of one texel, so results compare in storage order and their length
// follows the format: one byte for Alpha8. Coordinates are not range-checked, so x and y must lie
// inside the image.
std::vector<UInt8> Texel(Texture2D* t, int x, int y)
{
    const int bpp = GetBytesFromTextureFormat(t->GetTextureFormat());
    // Rows are taken as tightly packed. In the 16-wide default texture with four bytes per texel,
    // (15, 15) is texel 15 * 16 + 15 = 255, at byte 1020.
    const UInt8* p = t->GetRawImageData() + (size_t(y) * size_t(t->GetDataWidth()) + size_t(x)) * size_t(bpp);
    return std::vector<UInt8>(p, p + bpp);
}
}  // namespace

// The set is made once per process, on a device without cube, volume or 16-bit textures.
class BuiltinTexturesTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        // The capabilities have to be set before the call below, because a repeated initialization
        // keeps the textures that already exist.
        gGraphicsCaps.hasCubeTextures = false;
        gGraphicsCaps.has3DTextures = false;
        gGraphicsCaps.supportsTextureFormat[kTexFormatRaw16] = false;
        InitializeBuiltinTextures();
    }
};

TEST_F(BuiltinTexturesTest, TexelValues)
{
    typedef std::vector<UInt8> V;
    EXPECT_EQ(V({255, 255, 255, 255}), Texel(GetBuiltinWhiteTexture(), 3, 3));
    EXPECT_EQ(V({0, 0, 0, 0}), Texel(GetBuiltinBlackTexture(), 0, 0));
    EXPECT_EQ(V({127, 127, 255, 127}), Texel(GetBuiltinBumpTexture(), 1, 2));
    EXPECT_EQ(V({127, 127, 127, 127}), Texel(GetBuiltinGrayTexture(), 0, 3));
    EXPECT_EQ(V({255, 0, 0, 0}), Texel(GetBuiltinRedTexture(), 2, 2));
    EXPECT_TRUE(GetBuiltinRedTexture()->HasMipMap());

    Texture2D* def = GetBuiltinDefault2DTexture();
    EXPECT_EQ(16, def->GetDataWidth());
    // One step above the 127 of the gray texture, so the two are not interchangeable.
    EXPECT_EQ(V({128, 128, 128, 128}), Texel(def, 15, 15));

    Texture2D* ramp = GetBuiltinRampTexture();
    EXPECT_EQ(V({200, 200, 200, 200}), Texel(ramp, 200, 0));
    EXPECT_EQ(Texel(ramp, 200, 0), Texel(ramp, 200, 1));
    EXPECT_EQ(1, ramp->GetWrapMode());

    Texture2D* halo = GetBuiltinHaloFalloffTexture();
    EXPECT_EQ(kTexFormatAlpha8, halo->GetTextureFormat());
    EXPECT_EQ(255, Texel(halo, 32, 32)[0]);
    EXPECT_EQ(0, Texel(halo, 0, 32)[0]);
    // Halfway between the centre at 32 and the edge at 0 distance 32, the value fits 1 - 0.5 * 0.5
    // = 0.75, and 0.75 * 255 truncates to 191.
    EXPECT_EQ(191, Texel(halo, 48, 32)[0]);

    Texture2D* attenuation = GetBuiltinAttenuationTexture();
    EXPECT_EQ(kTexFormatAlpha8, attenuation->GetTextureFormat()) << "no 16-bit format on this device";
    EXPECT_EQ(255, Texel(attenuation, 0, 0)[0]);
    // As a byte, 1/17 is 255 / 17 = 15.
    EXPECT_EQ(15, Texel(attenuation, 656, 0)[0]) << "1/17 at 0.64, faded from there";
    EXPECT_LE(Texel(attenuation, 1023, 0)[0], 1);

    // Computed outside the engine from the generator's fixed seed.
    EXPECT_EQ(V({17, 192, 63, 17}), Texel(GetBuiltinRandomRotationTexture(), 0, 0));
    EXPECT_EQ(nullptr, GetBuiltinDitherMaskTexture());
}

TEST_F(BuiltinTexturesTest, PublishedOnceToTheShaderSystem)
{
    const int white = GetBuiltinWhiteTexture()->GetInstanceID();
    // SetUp has already initialized the set, so this call must leave the same objects in place.
    InitializeBuiltinTextures();
    EXPECT_EQ(white, GetBuiltinWhiteTexture()->GetInstanceID());
    EXPECT_EQ(kHideAndDontSave, GetBuiltinWhiteTexture()->GetHideFlags());

    EXPECT_EQ(GetBuiltinDefault2DTexture()->GetTextureID(), GetBuiltinDefaultTextureID(2));
    EXPECT_EQ(GetBuiltinDefault2DTexture()->GetTextureID(), GetBuiltinDefaultTextureID(5));
    EXPECT_EQ(0, GetBuiltinDefaultTextureID(4)) << "no cube textures on this device";
    EXPECT_EQ(0, GetBuiltinDefaultTextureID(3));
    EXPECT_EQ(GetBuiltinBlackTexture()->GetTextureID(), GetBuiltinBlackTextureID());

    struct Case
    {
        const char* name;
        Texture2D* texture;
    } cases[] = {{"white", GetBuiltinWhiteTexture()},   {"grey", GetBuiltinGrayTexture()},
                 {"greyscaleRamp", GetBuiltinRampTexture()}, {"vireo_LightmapThird", GetBuiltinBlackTexture()},
                 {"vireo_RandomRotation16", GetBuiltinRandomRotationTexture()}};
    for (const Case& c : cases)
    {
        const FastPropertyName property(c.name);
        // A fatal check, since the index read next is only meaningful for a built-in name.
        ASSERT_TRUE(property.IsBuiltinTexture()) << c.name;
        // Compares pointers: the shader system must hold the very same object, not an equal copy.
        EXPECT_EQ(c.texture, Glazework::GetBuiltinTexEnv(property.BuiltinIndex()).GetTextureObject()) << c.name;
    }
}

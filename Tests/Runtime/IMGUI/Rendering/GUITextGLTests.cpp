/*
 * Draws GUI text on a 480 x 320 framebuffer and checks the result in three ways: pixels read back,
 * triangle and draw call counts, and the glyph quads compared with FreeType's own bitmaps. The
 * fixture builds a dynamic font, its texture and its material, and puts itself behind the built-in
 * font lookup, so a test decides whether a default font exists. Tests that need pixels create a
 * camera and texts, render once and then read the screen. The others ask the text or its generator
 * directly, without a camera.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <vector>

#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Tests/Runtime/Camera/Rendering/CameraSceneTestSupport.h"
#include "Tests/Support/ReportCapture.h"

using Vireo::Material;

namespace
{
const int kWidth = 480, kHeight = 320;
// The glyph test opens this same path through FreeType, so the engine and the reference bitmaps
// come from one face.
const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A file that can't be opened gives an empty vector and no failure at this point.
std::vector<UInt8> ReadFontFile()
{
    std::vector<UInt8> bytes;
    if (FILE* f = std::fopen(kFontFile, "rb"))
    {
        // An int, not a byte: it keeps EOF apart from a 0xFF byte in the font data.
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(UInt8(c));
        std::fclose(f);
    }
    return bytes;
}

// Text over a 480 x 320 screen: a dynamic font of size 16 with its glyph texture and a default
// material of the built-in font shader, a camera with a GUI layer, and the font offered as
// the built-in "Arial.ttf" when a test asks for it.
class GUITextTest : public CameraSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        CameraSceneTest::SetUpTestSuite();
        InitializeDynamicFonts();
    }
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        // The fixture's screen is replaced by one of this size. The GL viewport doesn't follow a
        // framebuffer's size, so it is set again too.
        delete m_Screen;
        m_Screen = new TestFramebuffer(kWidth, kHeight);
        glViewport(0, 0, kWidth, kHeight);
        MakeDevice();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
        GUILayer::InitializeClass();
        // Loaded before MakeFont, whose FontMaterial call builds on this shader.
        m_FontShader = BuiltinShader("Font.shader");
        m_Font = MakeFont(16);
        // Each test starts without a default font. Builtin reads the pointer when it is called, so
        // a test can assign it later.
        gBuiltin = nullptr;
        SetBuiltinFontProvider(&Builtin);
    }
    void TearDown() override
    {
        // Generators outlive the call that asks for them (the colour test gets the same one back),
        // so they are dropped here and not carried into the next test along with this test's font.
        TextMeshGenerator::Flush();
        SetBuiltinFontProvider(nullptr);
        gBuiltin = nullptr;
        CameraSceneTest::TearDown();
        GUILayer::CleanupClass();
    }
    static Font* Builtin() { return gBuiltin; }

    // Without a material the font is left for a test to give it one, or to see what a missing one
    // does.
    Font* MakeFont(int size, bool withMaterial = true)
    {
        Font* font = Keep(static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault)));
        font->Reset();
        Texture2D* texture = Keep(static_cast<Texture2D*>(
            Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault)));
        texture->Reset();
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        font->SetTextureObject(PPtr<Object>(texture));
        font->SetDynamicFontData(ReadFontFile(), size);
        font->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // Comes after SetTextureObject, because FontMaterial copies the font's texture into
        // _MainTex.
        if (withMaterial)
            font->SetDefaultMaterial(PPtr<Object>(FontMaterial(*font, ColorRGBAf(1, 1, 1, 1))));
        return font;
    }
    Material* FontMaterial(Font& font, const ColorRGBAf& color)
    {
        Material* material = MakeMaterial(m_FontShader);
        material->SetTexture(FastPropertyName("_MainTex"), font.GetTextureObject().Get());
        material->SetColor(FastPropertyName("_Color"), color);
        return material;
    }
    // Clears to opaque black, so a lit pixel can only come from something drawn.
    Camera& MakeGUICamera()
    {
        Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
        AddComponent(camera.GetGameObject(), ClassID_GUILayer);
        return camera;
    }
    // x and y are fractions of the screen: (0.25, 0.75) lands on pixel (120, 240). A null font
    // leaves the choice to the built-in one.
    GUIText& MakeText(const char* text, float x, float y, Font* font)
    {
        GameObject& go = MakeObject("Text", Vector3f(x, y, 0));
        GUIText* t = static_cast<GUIText*>(AddComponent(go, ClassID_GUIText));
        t->SetText(text);
        t->SetFont(font);
        return *t;
    }
    // Screen pixels (bottom-up rows) lit above half grey.
    int LitPixels(int x0, int y0, int x1, int y1)
    {
        // The ranges are half-open, and only red is tested, so red text counts as well as white.
        int lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                lit += ReadPixel(x, y).r > 128 ? 1 : 0;
        return lit;
    }

    // Static because the provider is a plain function with no fixture instance to reach.
    static inline Font* gBuiltin = nullptr;
    Shader* m_FontShader = nullptr;
    Font* m_Font = nullptr;
};

// Only visible characters get a quad of two triangles: "H i\tx\n" has six characters but draws H,
// i and x, so 6 triangles in one draw call. An empty text must not issue a draw call at all.
TEST_F(GUITextTest, RenderDrawsExactlyTheGlyphQuadsOfSubMeshZero)
{
    const UInt8 white[4] = {255, 255, 255, 255};
    struct Case
    {
        const char* text;
        int glyphs;
    } cases[] = {{"Hi", 2}, {"H i\tx\n", 3}, {"", 0}};
    for (const Case& c : cases)
    {
        TextMeshGenerator& g = TextMeshGenerator::Get(UTF16String(c.text), m_Font, 0, 0, 0, 4, 1, false, true, white);
        Material* material = static_cast<Material*>(m_Font->GetDefaultMaterial().Get());
        LoadPixelMatrix(Rectf(0, 0, kWidth, kHeight), Device(), true, false);
        // A copy, so that the counts from before the draw stay put while the device's counters
        // move on.
        const GfxDeviceStats before = Device().GetFrameStats();
        g.Render(*material->SetPass(0));
        const GfxDeviceStats& after = Device().GetFrameStats();
        EXPECT_EQ(2 * c.glyphs, after.triangles - before.triangles) << c.text;
        EXPECT_EQ(c.glyphs != 0 ? 1 : 0, after.drawCalls - before.drawCalls) << c.text;
    }
}

TEST_F(GUITextTest, HiAtSixteenPixelsInksTheColumnsOfItsFreeTypeGlyphsInsideTheirQuads)
{
    Camera& camera = MakeGUICamera();
    GUIText& text = MakeText("Hi", 0.25f, 0.75f, m_Font);
    RenderCamera(camera);

    FT_Library library;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    FT_Face face;
    ASSERT_EQ(0, FT_New_Face(library, kFontFile, 0, &face));
    FT_Set_Pixel_Sizes(face, 0, 16);

    Vector2f offset;
    TextMeshGenerator& g = text.GetGenerator(m_Font, offset);
    // The element's pixel: x 120, y 240 (bottom-up); layout y grows downward from there.
    const float X = 120 + offset.x, Y = 240 - offset.y;
    const char glyphs[2] = {'H', 'i'};
    int inked = 0;
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(0, FT_Load_Char(face, FT_ULong(glyphs[i]), FT_LOAD_RENDER));
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        // Each glyph owns four vertices, with corner 0 diagonally opposite corner 2: 'H' uses
        // vertices 0 and 2, 'i' uses 4 and 6.
        const Vector3f topLeft = g.GetVertices()[size_t(i) * 4].position;
        const Vector3f bottomRight = g.GetVertices()[size_t(i) * 4 + 2].position;
        EXPECT_EQ(float(bitmap.width), bottomRight.x - topLeft.x) << glyphs[i];
        // Layout y is subtracted because it grows downward while the rows read back count upward.
        // So top is the larger row, and bottom is passed first to LitPixels.
        const int left = int(X + topLeft.x), top = int(Y - topLeft.y), bottom = int(Y - bottomRight.y);
        // Each column of the quad is inked where FreeType's glyph has ink in that column, and
        // nothing is lit beside the quad.
        for (unsigned column = 0; column < bitmap.width; ++column)
        {
            // The strongest coverage in the column decides whether ink is expected there.
            int expected = 0;
            for (unsigned row = 0; row < bitmap.rows; ++row)
                expected = std::max<int>(expected, bitmap.buffer[row * unsigned(bitmap.pitch) + column]);
            const int lit = LitPixels(left + int(column), bottom, left + int(column) + 1, top);
            EXPECT_EQ(expected > 200, lit > 0) << glyphs[i] << " column " << column;
            inked += lit;
        }
        EXPECT_EQ(0, LitPixels(left - 3, bottom - 3, left, top + 3)) << glyphs[i];
        // Just one column on the right, since a wider strip beside 'H' could reach the 'i'.
        EXPECT_EQ(0, LitPixels(left + int(bitmap.width), bottom - 3, left + int(bitmap.width) + 1, top + 3)) << glyphs[i];
    }
    // Keeps the column checks from passing on blank glyphs alone.
    EXPECT_GE(inked, 3);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST_F(GUITextTest, FontMaterialAndPlacementFollowTheirFallbacks)
{
    Camera& camera = MakeGUICamera();
    // An empty text draws nothing and has no rectangle, whatever the font.
    GUIText& empty = MakeText("", 0.5f, 0.5f, m_Font);
    EXPECT_EQ(Rectf(0, 0, 0, 0), empty.GetScreenRect(Rectf(0, 0, kWidth, kHeight)));

    // No own material: the font's default material (here red) draws it.
    Font* redFont = MakeFont(16, false);
    redFont->SetDefaultMaterial(PPtr<Object>(FontMaterial(*redFont, ColorRGBAf(1, 0, 0, 1))));
    MakeText("HHHH", 0.1f, 0.9f, redFont);
    // No font at all: the built-in "Arial.ttf" and its material.
    gBuiltin = m_Font;
    GUIText& fallback = MakeText("HHHH", 0.6f, 0.9f, nullptr);
    Font* font = nullptr;
    Material* material = nullptr;
    fallback.GetFontAndMaterial(font, material);
    EXPECT_EQ(m_Font, font);
    // A null material compares as 0 and fails the check instead of crashing.
    EXPECT_EQ(m_Font->GetDefaultMaterial().GetInstanceID(), material != nullptr ? material->GetInstanceID() : 0);

    RenderCamera(camera);
    int red = 0, white = 0;
    // The red text starts at pixel (48, 288) and the fallback text at (288, 288), so each window
    // surrounds its own text only.
    for (int y = 260; y < 300; ++y)
        for (int x = 40; x < 120; ++x)
        {
            const Pixel p = ReadPixel(x, y);
            // Low green is required too, or white text would pass as red.
            red += p.r > 200 && p.g < 40 ? 1 : 0;
        }
    for (int y = 260; y < 300; ++y)
        for (int x = 280; x < 360; ++x)
        {
            const Pixel p = ReadPixel(x, y);
            white += p.r > 200 && p.g > 200 ? 1 : 0;
        }
    EXPECT_GT(red, 30) << "drawn with the font's red material";
    EXPECT_GT(white, 30) << "drawn with the built-in font";
    // The window surrounds (240, 160), the empty text's pixel. The "H" placed there below is
    // created after the render.
    EXPECT_EQ(0, LitPixels(200, 140, 280, 180)) << "the empty text draws nothing";

    // Pixel-correct at (0.5, 0.5) with offset (0.4, 0.6): pixel (240, 161).
    GUIText& placed = MakeText("H", 0.5f, 0.5f, m_Font);
    // 240 + 0.4 rounds to 240 and 160 + 0.6 to 161. The rectangle's rows count upward, so its top
    // edge is y + height.
    placed.SetPixelOffset(Vector2f(0.4f, 0.6f));
    const Rectf r = placed.GetScreenRect(Rectf(0, 0, kWidth, kHeight));
    EXPECT_EQ(240.0f, r.x);
    EXPECT_EQ(161.0f, r.y + r.height);
}

// Going back to white must return the very first generator, which shows that the red one was added
// beside it and did not replace it.
TEST_F(GUITextTest, TheColourIsPartOfTheGeneratorKey)
{
    GUIText& text = MakeText("Hi", 0.5f, 0.5f, m_Font);
    Vector2f offset;
    TextMeshGenerator* first = &text.GetGenerator(m_Font, offset);
    text.SetColor(ColorRGBA32(255, 0, 0, 255));
    TextMeshGenerator* red = &text.GetGenerator(m_Font, offset);
    EXPECT_NE(first, red);
    EXPECT_EQ(255, red->GetVertices()[0].color[0]);
    EXPECT_EQ(0, red->GetVertices()[0].color[1]);
    text.SetColor(ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(first, &text.GetGenerator(m_Font, offset));
}

TEST_F(GUITextTest, AMissingDefaultFontIsReportedAtEachNeed)
{
    GUIText& text = MakeText("Hi", 0.5f, 0.5f, nullptr);
    ReportCapture reports;
    // Starts non-null, so the null expected below proves that the call cleared it.
    Font* font = m_Font;
    Material* material = nullptr;
    text.GetFontAndMaterial(font, material);
    text.GetFontAndMaterial(font, material);
    EXPECT_EQ(nullptr, font);
    EXPECT_EQ(nullptr, material);
    EXPECT_EQ(2, reports.Count("Couldn't load default font!"));

    // A default font without a material is reported once, when it is first loaded.
    gBuiltin = MakeFont(16, false);
    // The first call reports the missing material and the second stays silent, unlike the missing
    // font, which is reported on both calls.
    text.GetFontAndMaterial(font, material);
    text.GetFontAndMaterial(font, material);
    EXPECT_EQ(nullptr, material);
    EXPECT_EQ(1, reports.Count("Couldn't load default font material!"));
}
}  // namespace

// Styles drawing in a repaint event on the real GUI state and clip stack, at 64x64 and 480x320:
// a button with the game skin's button look (its 12 x 12 panel image, border and padding) and a
// label whose style clips its text. Each screen is compared with a picture worked out from the
// style alone: the clear colour outside the controls, the nine-sliced panel image texel by
// texel inside the button, and text ink only inside the padded rectangles.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Tests/Runtime/Camera/Rendering/CameraSceneTestSupport.h"

namespace
{
// The font file the data builder makes the built-in font of.
const char* kFontFile = VIREO_TEST_FONT_FILE;

// The screen's clear colour: a dark blue the grey panels and white ink never match.
const int kClear[3] = {0, 0, 64};

// The game skin's button image: a 12 x 12 panel of 0.3 grey with a one-texel edge of 0.65
// grey and clear corner texels; border (6, 6, 6, 4), padding (6, 6, 3, 3), centred text.
const int kImageSize = 12;
const float kFill = 0.3f, kEdge = 0.65f;
const float kTextGrey = 0.9f;

std::vector<UInt8> ReadFontFile()
{
    std::vector<UInt8> bytes;
    if (FILE* f = std::fopen(kFontFile, "rb"))
    {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(UInt8(c));
        std::fclose(f);
    }
    return bytes;
}

// Texel (x, y) of the panel image, y counted from the image's top: grey and alpha.
void PanelTexel(int x, int y, float& grey, float& alpha)
{
    const int last = kImageSize - 1;
    const bool corner = (x == 0 || x == last) && (y == 0 || y == last);
    const bool edge = x == 0 || y == 0 || x == last || y == last;
    grey = edge ? kEdge : kFill;
    alpha = corner ? 0.0f : 1.0f;
}

// Which texel of a nine-sliced axis a pixel samples: the first `low` pixels the first texels,
// the last `high` pixels the last texels, the middle stretched over the texels between them.
int SliceTexel(int pixel, int start, int length, int low, int high)
{
    const int offset = pixel - start;
    if (offset < low)
        return offset;
    if (offset >= length - high)
        return kImageSize - (length - offset);
    const int middle = length - low - high;
    const int texels = kImageSize - low - high;
    // A middle without texels samples the texel the two borders meet at.
    if (texels <= 0)
        return low;
    return low + int((float(offset - low) + 0.5f) * float(texels) / float(middle));
}

struct ScreenSize
{
    int width, height;
};

struct Layout
{
    Rectf button;
    const char* buttonText;
    Rectf label;
    const char* labelText;
};

Layout LayoutFor(const ScreenSize& size)
{
    if (size.width == 64)
        return {Rectf(4, 4, 56, 26), "Go", Rectf(4, 36, 50, 24), "HHHHHHHH"};
    return {Rectf(20, 20, 120, 40), "Press", Rectf(20, 80, 100, 30), "HHHHHHHHHHHH"};
}

class GUIStyleDrawTest : public CameraSceneTest, public ::testing::WithParamInterface<ScreenSize>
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
        m_Size = GetParam();
        delete m_Screen;
        m_Screen = new TestFramebuffer(m_Size.width, m_Size.height);
        glViewport(0, 0, m_Size.width, m_Size.height);
        MakeDevice();
        GetRenderManager().SetWindowRect(Rectf(0, 0, float(m_Size.width), float(m_Size.height)));
        ScreenManager* screen = new ScreenManager();
        screen->SetWidthAndHeight(m_Size.width, m_Size.height);
        InitScreenManager(screen);
        gShaders[0] = BuiltinShader("Internal-GUITextureClip.shader");
        gShaders[1] = BuiltinShader("Internal-GUITextureClipText.shader");
        gShaders[2] = BuiltinShader("Internal-GUITextureBlit.shader");
        SetRenderSettingsResourceLookup(&Lookup);
        InitGUIState();
        m_Font = MakeFont(16);
        m_Panel = MakePanel();
    }
    void TearDown() override
    {
        TextMeshGenerator::Flush();
        CleanupGUIState();
        CleanupGUIStyleResources();
        SetRenderSettingsResourceLookup(nullptr);
        ReleaseScreenManager();
        CameraSceneTest::TearDown();
        for (Shader*& shader : gShaders)
            shader = nullptr;
    }
    static Object* Lookup(int classID, const char* name)
    {
        if (classID != ClassID_Shader)
            return nullptr;
        const char* names[3] = {"Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader",
                                "Internal-GUITextureBlit.shader"};
        for (int i = 0; i < 3; ++i)
            if (std::string(name) == names[i])
                return gShaders[i];
        return nullptr;
    }

    Font* MakeFont(int size)
    {
        Font* font = Keep(static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault)));
        font->Reset();
        Texture2D* texture = Keep(static_cast<Texture2D*>(
            Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault)));
        texture->Reset();
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        font->SetTextureObject(PPtr<Object>(texture));
        // Ascent and line spacing of the face at the size, as the data builder stores them.
        const std::vector<UInt8> data = ReadFontFile();
        FT_Library library;
        FT_Face face;
        EXPECT_EQ(0, FT_Init_FreeType(&library));
        EXPECT_EQ(0, FT_New_Memory_Face(library, data.data(), FT_Long(data.size()), 0, &face)) << kFontFile;
        EXPECT_EQ(0, FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 72, 72));
        font->SetAscent(float(face->size->metrics.ascender) / 64.0f);
        font->SetLineSpacing(float(face->size->metrics.height) / 64.0f);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        font->SetDynamicFontData(data, size);
        font->GetFontNamesForWrite().assign(1, "Arial");
        font->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return font;
    }
    // The skin's button image, point-sampled, rows counted from the bottom.
    Texture2D* MakePanel()
    {
        Texture2D* t = Keep(static_cast<Texture2D*>(
            Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault)));
        t->Reset();
        t->InitTexture(kImageSize, kImageSize, kTexFormatRGBA32, 0);
        t->SetFilterMode(0);
        t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        for (int y = 0; y < kImageSize; ++y)
            for (int x = 0; x < kImageSize; ++x)
            {
                float grey, alpha;
                PanelTexel(x, kImageSize - 1 - y, grey, alpha);
                t->SetPixel(0, x, y, ColorRGBAf(grey, grey, grey, alpha));
            }
        t->Apply(false, false);
        return t;
    }

    void ButtonLook(GUIStyle& style)
    {
        style.m_Name = "button";
        for (int s = 0; s < 8; ++s)
            style.GetState(s).textColor = ColorRGBAf(kTextGrey, kTextGrey, kTextGrey, 1.0f);
        style.m_Normal.background = m_Panel;
        style.m_Border = Offset(6, 6, 6, 4);
        style.m_Margin = Offset(4, 4, 4, 4);
        style.m_Padding = Offset(6, 6, 3, 3);
        style.m_Alignment = 4;
        style.m_Font = m_Font;
    }
    // The skin's label look, on one line, clipping (1) or overflowing (0).
    void LabelLook(GUIStyle& style, int clipping)
    {
        style.m_Name = "label";
        for (int s = 0; s < 8; ++s)
            style.GetState(s).textColor = ColorRGBAf(kTextGrey, kTextGrey, kTextGrey, 1.0f);
        style.m_Margin = Offset(4, 4, 4, 4);
        style.m_Padding = Offset(2, 2, 3, 3);
        style.m_WordWrap = false;
        style.m_TextClipping = clipping;
        style.m_Font = m_Font;
    }
    static RectOffset Offset(int left, int right, int top, int bottom)
    {
        RectOffset o;
        o.left = left;
        o.right = right;
        o.top = top;
        o.bottom = bottom;
        return o;
    }

    // One repaint event over the root clip area drawing the styles, then the screen read back
    // with rows top-down as the GUI counts them.
    void Repaint(const std::vector<std::pair<const GUIStyle*, std::pair<Rectf, const char*>>>& draws)
    {
        glClearColor(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        GUIState& state = GetGUIState();
        InputEvent event;
        event.type = InputEvent::kRepaint;
        event.mousePosition = Vector2f(-100, -100);
        state.SetEvent(event);
        state.clip.BeginFrame(*state.currentEvent);
        for (const auto& draw : draws)
        {
            GUIContent content;
            content.text = UTF16String(draw.second.second);
            draw.first->Draw(state, draw.second.first, content, false, false, false, false);
        }
        state.clip.EndFrame(*state.currentEvent);
        glFinish();
        std::vector<UInt8> bottomUp(size_t(m_Size.width) * size_t(m_Size.height) * 4);
        glReadPixels(0, 0, m_Size.width, m_Size.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        m_Pixels.assign(bottomUp.size(), 0);
        const size_t row = size_t(m_Size.width) * 4;
        for (int y = 0; y < m_Size.height; ++y)
            std::copy(bottomUp.begin() + long(size_t(m_Size.height - 1 - y) * row),
                      bottomUp.begin() + long(size_t(m_Size.height - y) * row), m_Pixels.begin() + long(size_t(y) * row));
    }
    const UInt8* At(int x, int y) const { return &m_Pixels[(size_t(y) * size_t(m_Size.width) + size_t(x)) * 4]; }

    // The expected colour of every pixel without text: the clear colour, and inside the button
    // the panel texel the nine slices map the pixel to, blended over the clear colour.
    void ExpectedWithoutText(const Rectf& button, int x, int y, int rgb[3]) const
    {
        for (int c = 0; c < 3; ++c)
            rgb[c] = kClear[c];
        const int bx = int(button.x), by = int(button.y), bw = int(button.width), bh = int(button.height);
        if (x < bx || y < by || x >= bx + bw || y >= by + bh)
            return;
        float grey, alpha;
        PanelTexel(SliceTexel(x, bx, bw, 6, 6), SliceTexel(y, by, bh, 6, 4), grey, alpha);
        for (int c = 0; c < 3; ++c)
            rgb[c] = int(std::lround(float(kClear[c]) * (1.0f - alpha) + grey * 255.0f * alpha));
    }

    ScreenSize m_Size{};
    Font* m_Font = nullptr;
    Texture2D* m_Panel = nullptr;
    std::vector<UInt8> m_Pixels;
    static inline Shader* gShaders[3] = {nullptr, nullptr, nullptr};
};

bool Contains(const Rectf& r, int x, int y)
{
    return float(x) >= r.x && float(y) >= r.y && float(x) < r.GetXMax() && float(y) < r.GetYMax();
}

Rectf Padded(const Rectf& r, int left, int right, int top, int bottom)
{
    return Rectf(r.x + float(left), r.y + float(top), r.width - float(left + right), r.height - float(top + bottom));
}

std::string Show(const UInt8* p)
{
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
}

// Ink of the 0.9 grey text over the panel or the clear colour: red and green rise together
// above the background's.
bool IsInk(const UInt8* p, const int background[3])
{
    return p[0] > background[0] + 8 && std::abs(int(p[0]) - int(p[1])) <= 4;
}

// The text colour blended over the background at some coverage: every channel between the
// two, red and green together.
bool IsTextOver(const UInt8* p, const int background[3])
{
    const int text = ToByte(kTextGrey);
    for (int c = 0; c < 3; ++c)
        if (p[c] < std::min(background[c], text) - 3 || p[c] > std::max(background[c], text) + 3)
            return false;
    return std::abs(int(p[0]) - int(p[1])) <= 4;
}

TEST_P(GUIStyleDrawTest, TheSkinButtonAndTheClippedLabelMatchTheirPicturesAndShowNothingOutsideThePaddedRectangles)
{
    const Layout layout = LayoutFor(m_Size);
    GUIStyle button, label;
    ButtonLook(button);
    LabelLook(label, 1);
    Repaint({{&button, {layout.button, layout.buttonText}}, {&label, {layout.label, layout.labelText}}});

    const Rectf buttonText = Padded(layout.button, 6, 6, 3, 3);
    const Rectf labelText = Padded(layout.label, 2, 2, 3, 3);
    int mismatches = 0, buttonInk = 0, labelInk = 0, inkAtTheClipEdge = 0;
    std::string firstMismatch;
    for (int y = 0; y < m_Size.height; ++y)
        for (int x = 0; x < m_Size.width; ++x)
        {
            int expected[3];
            ExpectedWithoutText(layout.button, x, y, expected);
            const UInt8* p = At(x, y);
            const bool matches = std::abs(p[0] - expected[0]) <= 3 && std::abs(p[1] - expected[1]) <= 3 &&
                                 std::abs(p[2] - expected[2]) <= 3;
            // Inside a padded rectangle a pixel is the background or text ink over it.
            const bool inButtonText = Contains(buttonText, x, y), inLabelText = Contains(labelText, x, y);
            if ((inButtonText || inLabelText) && IsTextOver(p, expected))
            {
                const bool ink = IsInk(p, expected);
                buttonInk += inButtonText && ink ? 1 : 0;
                labelInk += inLabelText && ink ? 1 : 0;
                inkAtTheClipEdge += inLabelText && ink && float(x) >= labelText.GetXMax() - 3 ? 1 : 0;
                continue;
            }
            if (!matches)
            {
                if (mismatches == 0)
                    firstMismatch = std::to_string(x) + "," + std::to_string(y) + " is " + Show(p) + ", expected (" +
                                    std::to_string(expected[0]) + ", " + std::to_string(expected[1]) + ", " +
                                    std::to_string(expected[2]) + ")";
                ++mismatches;
            }
        }
    EXPECT_EQ(0, mismatches) << m_Size.width << "x" << m_Size.height << ", first at " << firstMismatch;
    EXPECT_GT(buttonInk, 20) << "the button's text";
    EXPECT_GT(labelInk, 40) << "the label's text";
    // The label's text is longer than its rectangle: cut at the padded edge, not ended before it.
    EXPECT_GT(inkAtTheClipEdge, 0) << "the label's text reaches its clip edge";
}

// The same label with an overflowing style inks the screen beyond its padded rectangle: the
// clip above is the style's, not the text's length.
TEST_P(GUIStyleDrawTest, TheSameLabelWithoutClippingRunsPastItsPaddedRectangle)
{
    const Layout layout = LayoutFor(m_Size);
    GUIStyle label;
    LabelLook(label, 0);
    Repaint({{&label, {layout.label, layout.labelText}}});
    const Rectf labelText = Padded(layout.label, 2, 2, 3, 3);
    int beyond = 0;
    for (int y = int(labelText.y); y < int(labelText.GetYMax()); ++y)
        for (int x = int(labelText.GetXMax()); x < m_Size.width; ++x)
            beyond += IsInk(At(x, y), kClear) ? 1 : 0;
    EXPECT_GT(beyond, 10);
}

// Measuring with the bundled font at 16 pixels: wrapped texts ask for 32 pixels at least (or
// their own width when shorter), an empty text one line of the font plus the padding.
TEST_P(GUIStyleDrawTest, WrappedTextsAskForThirtyTwoPixelsAndAnEmptyTextForOneLine)
{
    GUIState& state = GetGUIState();
    GUIStyle label;
    LabelLook(label, 1);
    label.m_WordWrap = true;
    GUIContent wide, narrow, empty;
    wide.text = UTF16String("HHHHHHHHHHHH");
    narrow.text = UTF16String("H");
    float minWidth = 0.0f, maxWidth = 0.0f;
    label.CalcMinMaxWidth(state, wide, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(32.0f + 4.0f, minWidth) << "32 and the padding's 2 + 2";
    EXPECT_GT(maxWidth, 100.0f) << "twelve letters at 16 pixels";
    label.CalcMinMaxWidth(state, narrow, minWidth, maxWidth);
    EXPECT_GT(minWidth, 4.0f);
    EXPECT_LT(minWidth, 32.0f + 4.0f);
    EXPECT_FLOAT_EQ(maxWidth, minWidth) << "a short text's own width";

    // The face's line height at 16 pixels, as FreeType gives it.
    const std::vector<UInt8> data = ReadFontFile();
    FT_Library library;
    FT_Face face;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    ASSERT_EQ(0, FT_New_Memory_Face(library, data.data(), FT_Long(data.size()), 0, &face));
    ASSERT_EQ(0, FT_Set_Char_Size(face, 0, 16 * 64, 72, 72));
    const float lineHeight = float(face->size->metrics.height) / 64.0f;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    const Vector2f size = label.CalcSize(state, empty);
    EXPECT_FLOAT_EQ(lineHeight + 6.0f, size.y) << "one line and the padding's 3 + 3";
    EXPECT_FLOAT_EQ(4.0f, size.x) << "the padding's 2 + 2";
}

// A disabled GUI draws the normal look at half its alpha; a fixed width draws from the
// rectangle's x at that width whatever the rectangle's.
TEST_P(GUIStyleDrawTest, ADisabledButtonDrawsAtHalfAlphaAndAFixedWidthCutsTheRectangle)
{
    const Layout layout = LayoutFor(m_Size);
    GUIStyle button;
    ButtonLook(button);
    GetGUIState().enabled = false;
    Repaint({{&button, {layout.button, ""}}});
    GetGUIState().enabled = true;
    const int x = int(layout.button.x) + 8, y = int(layout.button.y + layout.button.height / 2);
    const UInt8* fill = At(x, y);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(std::lround(kClear[c] * 0.5f + kFill * 255.0f * 0.5f), fill[c], 3) << "half the fill over the clear colour " << Show(fill);

    button.m_FixedWidth = float(m_Size.width / 5);
    const Rectf wide(layout.button.x, layout.button.y, float(m_Size.width * 3 / 5), layout.button.height);
    Repaint({{&button, {wide, ""}}});
    const int right = int(wide.x + button.m_FixedWidth);
    int rgb[3];
    ExpectedWithoutText(Rectf(wide.x, wide.y, button.m_FixedWidth, wide.height), right - 3, y, rgb);
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(rgb[c], At(right - 3, y)[c], 3) << "inside the fixed width " << Show(At(right - 3, y));
        EXPECT_NEAR(kClear[c], At(right + 1, y)[c], 3) << "beyond it " << Show(At(right + 1, y));
    }
}

// A focused field's caret at the end of a text that reaches the right edge is drawn one pixel
// inside, where the field's clip still shows it.
TEST_P(GUIStyleDrawTest, ACaretAtTheRightEdgeIsDrawnOnePixelInside)
{
    const Layout layout = LayoutFor(m_Size);
    GUIStyle field;
    LabelLook(field, 1);
    field.m_Padding = Offset(0, 0, 3, 3);
    field.m_Alignment = 5; // middle right: the text ends at the rectangle's right edge
    glClearColor(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GUIState& state = GetGUIState();
    InputEvent event;
    event.type = InputEvent::kRepaint;
    event.mousePosition = Vector2f(-100, -100);
    state.SetEvent(event);
    state.clip.BeginFrame(*state.currentEvent);
    GUIContent content;
    content.text = UTF16String("HH");
    const Rectf rect = layout.label;
    const Vector2f end = field.GetCursorPixelPosition(state, rect, content, 2);
    EXPECT_FLOAT_EQ(rect.GetXMax(), end.x) << "the end of the text meets the edge";
    field.DrawWithTextSelection(state, rect, content, false, false, false, true, false, 2, 2, ColorRGBAf(1, 0, 0, 1),
                                ColorRGBAf(0, 1, 0, 1));
    state.clip.EndFrame(*state.currentEvent);
    glFinish();
    const int edge = int(rect.GetXMax()), y = int(rect.y + rect.height / 2);
    UInt8 inside[4], outside[4];
    glReadPixels(edge - 1, m_Size.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    glReadPixels(edge, m_Size.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
    EXPECT_GT(inside[0], 200) << "the caret's red one pixel inside " << Show(inside);
    EXPECT_LT(inside[1], 60) << Show(inside);
    EXPECT_NEAR(kClear[0], outside[0], 3) << "nothing on the edge itself " << Show(outside);
}

INSTANTIATE_TEST_SUITE_P(Screens, GUIStyleDrawTest, ::testing::Values(ScreenSize{64, 64}, ScreenSize{480, 320}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
}  // namespace

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
const UInt8 kWhite[4] = {255, 255, 255, 255};
int gFrame = 0;
int Frame() { return gFrame; }

class TextLayoutTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static bool done = false;
        if (!done)
        {
            done = true;
            ExecuteRuntimeInitializations();
            RegisterAllClasses();
            Object::RunClassRegistration();
        }
        InitializeDynamicFonts();
    }
    void SetUp() override
    {
        gFrame = 1;
        Font::SetFrameCounter(&Frame);
        m_Font = static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault));
        m_Font->Reset();
        std::vector<UInt8> bytes;
        if (FILE* f = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb"))
        {
            int c;
            while ((c = std::fgetc(f)) != EOF)
                bytes.push_back(UInt8(c));
            std::fclose(f);
        }
        m_Font->SetDynamicFontData(bytes, 16);
        m_Font->SetLineSpacing(20.0f);
        m_Font->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        TextMeshGenerator::Flush();
        Object::DestroyObject(m_Font);
    }
    TextMeshGenerator& Layout(const char* text, float wrap = 0.0f, float tab = 50.0f, int alignment = 0, bool rich = false)
    {
        return TextMeshGenerator::Get(UTF16String(text), m_Font, 0, alignment, wrap, tab, 1.0f, rich, true, kWhite);
    }
    // Top-left corner of character i.
    static Vector3f TopLeft(const TextMeshGenerator& g, int i) { return g.GetVertices()[size_t(i) * 4].position; }
    float Advance(int code) { return m_Font->GetCharacterWidth(code, 0, 0); }
    Font* m_Font = nullptr;
};

TEST_F(TextLayoutTest, QuadsPerCharacterAndNewLines)
{
    TextMeshGenerator& g = Layout("A\nA");
    ASSERT_EQ(4u * 3 + 4, g.GetVertices().size());
    ASSERT_EQ(11.0f, Advance('A'));
    Vector3f first = TopLeft(g, 0), second = TopLeft(g, 2);
    EXPECT_EQ(first.x, second.x);
    EXPECT_EQ(first.y + 20.0f, second.y);
    // 'A' is 12 rows high with its top on the pen's baseline side.
    EXPECT_EQ(first.y + 12.0f, g.GetVertices()[3].position.y);
    EXPECT_EQ(6u * 2, g.GetSubMeshes()[0].size());
    EXPECT_EQ(Vector2f(0, 20).y, g.GetCursorPositions()[2].y);
    EXPECT_EQ(40.0f, g.GetRect().height);
    EXPECT_EQ(11.0f, g.GetRect().width);
}

TEST_F(TextLayoutTest, WordsWrapAtTheWidth)
{
    float space = Advance(' ');
    TextMeshGenerator& g = Layout("AAA AAA", 3 * 11.0f + space + 5.0f);
    // The second word starts the second line at x 0.
    EXPECT_EQ(TopLeft(g, 0).x, TopLeft(g, 4).x);
    EXPECT_EQ(TopLeft(g, 0).y + 20.0f, TopLeft(g, 4).y);
    EXPECT_EQ(33.0f, g.GetRect().width);
    // A single word longer than the line breaks inside it.
    TextMeshGenerator& long_ = Layout("AAAAA", 30.0f);
    EXPECT_EQ(TopLeft(long_, 0).y, TopLeft(long_, 1).y);
    EXPECT_EQ(TopLeft(long_, 0).y + 20.0f, TopLeft(long_, 2).y);
}

TEST_F(TextLayoutTest, TabsGoToTheNextStop)
{
    TextMeshGenerator& g = Layout("A\tA", 0.0f, 50.0f);
    EXPECT_EQ(TopLeft(g, 0).x + 50.0f, TopLeft(g, 2).x);
    EXPECT_EQ(50.0f, g.GetCursorPositions()[2].x);
}

TEST_F(TextLayoutTest, KerningMovesThePen)
{
    // The pen after the last character.
    float plain = Layout("AV").GetCursorPositions()[2].x;
    EXPECT_EQ(Advance('A') + Advance('V'), plain);
    TextMeshGenerator::Flush();
    m_Font->GetKerningValues()[Font::KerningKey{'A', 'V'}] = -2.0f;
    EXPECT_EQ(plain - 2.0f, Layout("AV").GetCursorPositions()[2].x);
    // A code that shares the low byte with 'A' (U+0141) does not kern like it.
    EXPECT_EQ(Advance(0x141) + Advance('V'), Layout("\xC5\x81V").GetCursorPositions()[2].x);
}

TEST_F(TextLayoutTest, CenteredLinesAndTheirRect)
{
    TextMeshGenerator& g = Layout("AA\nA", 0.0f, 50.0f, 1);
    EXPECT_EQ(-11.0f, g.GetRect().x);
    EXPECT_EQ(22.0f, g.GetRect().width);
    // Each line shifts by half its width, rounded: -11 for "AA", -5 for "A".
    EXPECT_EQ(-11.0f, g.GetCursorPositions()[0].x);
    EXPECT_EQ(-5.0f, g.GetCursorPositions()[3].x);
}

TEST_F(TextLayoutTest, CachedLayoutsAreReusedAndAgeOut)
{
    TextMeshGenerator& a = Layout("cached");
    EXPECT_EQ(&a, &Layout("cached"));
    EXPECT_NE(&a, &Layout("other"));
    EXPECT_EQ(2u, TextMeshGenerator::GetCacheSize());
    gFrame = 10;
    Layout("cached");  // stamped in frame 10
    TextMeshGenerator::GarbageCollect(15);
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());
    TextMeshGenerator::GarbageCollect(16);
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
}

TEST_F(TextLayoutTest, RichTextTagsDrawNothingAndColour)
{
    TextMeshGenerator& g = Layout("<color=red>A</color>", 0.0f, 50.0f, 0, true);
    const TextMeshGenerator::Vertex& v = g.GetVertices()[11 * 4];
    EXPECT_EQ(255, v.color[0]);
    EXPECT_EQ(0, v.color[1]);
    EXPECT_EQ(0.0f, g.GetCursorPositions()[11].x);
    EXPECT_EQ(11.0f, g.GetRect().width);
}

TEST_F(TextLayoutTest, InlineImageQuadTakesTheTagsLastCharacter)
{
    TextMeshGenerator::Flush();
    m_Font->SetAscent(12.0f);
    // The tag is 47 characters, 1 to 47; its '>' at 47 carries the image.
    const char* text = "A<quad material=1 size=32 x=0.5 y=0.25 width=0.25>B";
    TextMeshGenerator& g = Layout(text, 0.0f, 50.0f, 0, true);
    const int tagEnd = int(std::string(text).find('>'));
    ASSERT_EQ(2u, g.GetSubMeshes().size());
    const std::vector<UInt16>& image = g.GetSubMeshes()[1];
    const UInt16 b = UInt16(tagEnd * 4);
    EXPECT_EQ((std::vector<UInt16>{UInt16(b + 1), UInt16(b + 2), b, UInt16(b + 2), UInt16(b + 3), b}), image);
    // Side 12 x 32 / 16 = 24; the baseline offset 12 x (32 / 16 - 1) puts the pen at y 12.
    const TextMeshGenerator::Vertex* v = &g.GetVertices()[size_t(tagEnd) * 4];
    EXPECT_EQ(Vector3f(11, 0, 0), v[0].position);
    EXPECT_EQ(Vector3f(35, 0, 0), v[1].position);
    EXPECT_EQ(Vector3f(35, 24, 0), v[2].position);
    EXPECT_EQ(Vector3f(11, 24, 0), v[3].position);
    EXPECT_EQ(Vector2f(0.5f, 1.25f), v[0].uv);  // default height 1
    EXPECT_EQ(Vector2f(0.75f, 0.25f), v[2].uv);
    // The pen moved past the image: B starts at 11 + 24.
    EXPECT_EQ(35.0f, g.GetCursorPositions()[size_t(tagEnd) + 1].x);
}

TEST_F(TextLayoutTest, CursorIndexAtAPoint)
{
    // Cursor positions (0,0) (11,0) (22,0) / (0,20) (11,20) (22,20).
    TextMeshGenerator& g = Layout("AA\nAA");
    const Rectf r(100, 50, 300, 100);
    struct Case { float x, y; int index; } cases[] = {
        {104, 55, 0},  // left half of the first character
        {107, 55, 1},  // nearer the second cursor
        {130, 75, 5},  // past the end of the last line
        {95, 75, 3},   // left of the second line
        {105, 20, 0},  // above the text
        {200, 500, 5}, // below it
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, g.GetCursorIndexAtPosition(r, Vector2f(c.x, c.y))) << c.x << "," << c.y;
    EXPECT_EQ(Vector2f(111, 70), g.GetCursorPosition(r, 4));
    EXPECT_EQ(Vector2f(122, 70), g.GetCursorPosition(r, 99));
}

TEST_F(TextLayoutTest, MarkupCursorsStayAtThePenSoSearchesFindCharacters)
{
    // "<i>A</i>A": the tags' cursors lie where the pen is (a slanted A advances as an upright one).
    TextMeshGenerator& g = Layout("<i>A</i>A", 0.0f, 50.0f, 0, true);
    const std::vector<Vector2f>& c = g.GetCursorPositions();
    for (int i : {0, 1, 2, 3})
        EXPECT_EQ(0.0f, c[size_t(i)].x) << i;
    for (int i : {4, 5, 6, 7, 8})
        EXPECT_EQ(11.0f, c[size_t(i)].x) << i;
    const Rectf r(0, 0, 100, 100);
    EXPECT_EQ(9, g.GetCursorIndexAtPosition(r, Vector2f(20, 5)));
    EXPECT_EQ(3, g.GetCursorIndexAtPosition(r, Vector2f(3, 5)));
    // Characters inside a size tag are requested at that size.
    Layout("<size=30>C</size>", 0.0f, 50.0f, 0, true);
    EXPECT_TRUE(m_Font->HasCharacterInTexture('C', 30, 0));
    EXPECT_FALSE(m_Font->HasCharacterInTexture('C', 0, 0));
}
}

TEST_F(TextLayoutTest, TextsBeyondTheCharacterLimitAreCutAndCursorsClampToIt)
{
    const std::string text(20000, 'A');
    TextMeshGenerator& g = Layout(text.c_str());
    EXPECT_EQ(16383u, g.GetCursorPositions().size());
    EXPECT_EQ(4u * 16382 + 4, g.GetVertices().size());
    const Rectf r(0, 0, 100, 100);
    EXPECT_EQ(g.GetCursorPosition(r, 16382), g.GetCursorPosition(r, 20000));
    EXPECT_EQ(g.GetCursorPosition(r, 0), g.GetCursorPosition(r, -5));
}

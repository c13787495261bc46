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
}

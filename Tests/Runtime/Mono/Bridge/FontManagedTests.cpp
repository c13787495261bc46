/*
 * Runs the script-side font API against native Font objects. The fixture builds a fresh dynamic
 * font for each test and registers InvokeRebuild, which passes native texture rebuilds on to the
 * managed Font. Tests then call static script methods through Call, and those answer with a boxed
 * bool. Tests of fixed fonts create their own Font and fill it with character records instead of
 * font data.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Support/ReportCapture.h"

// The script API of fonts (TestScripts/FontScriptCalls.cs) on the shared runtime.

namespace
{
std::vector<UInt8> ReadFile(const char* path)
{
    std::vector<UInt8> bytes;
    // A file that cannot be opened gives an empty vector, not an error.
    if (FILE* f = std::fopen(path, "rb"))
    {
        // An int, because EOF must stay distinct from the byte 0xFF.
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(UInt8(c));
        std::fclose(f);
    }
    return bytes;
}

void InvokeRebuild(Font& font)
{
    // Calls the managed method on the wrapper of the font that was rebuilt, so script listeners
    // learn which font changed.
    ScriptingInvocation call("VireoEngine", "Font", "InvokeFontTextureRebuildCallback_Internal");
    call.object = ObjectToScriptingObject(&font);
    call.Call();
}

class FontManagedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSharedScriptModel();
        SharedMonoManager();
        InstallMonoScriptBridge();
        InitializeDynamicFonts();
        Font::SetTextureRebuildCallback(&InvokeRebuild);
        // The order matters: Reset sets the defaults, the font data and size 20 go on top of them,
        // and AwakeAfterLoad then runs on the complete font.
        m_Font = static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault));
        m_Font->Reset();
        m_Font->SetDynamicFontData(ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 20);
        m_Font->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        Object::DestroyObject(m_Font);
        // The callback goes before the bridge does, since InvokeRebuild calls into managed code.
        Font::SetTextureRebuildCallback(nullptr);
        UninstallMonoScriptBridge();
    }
    static ScriptingObject* Call(const char* method, ScriptingObject* argument)
    {
        ScriptingInvocation call("VireoTests", "FontScriptCalls", method);
        // A null argument means a method without parameters, not a null passed to the script.
        if (argument != nullptr)
            call.arguments.AddObject(argument);
        return call.Call();
    }
    Font* m_Font = nullptr;
};

TEST_F(FontManagedTest, RequestThenQueryBySize)
{
    EXPECT_TRUE(IsBoxedTrue(Call("RequestAndQuery", ObjectToScriptingObject(m_Font))));
}

TEST_F(FontManagedTest, ConstructedFontIsFixedAndEmpty)
{
    EXPECT_TRUE(IsBoxedTrue(Call("NewFontIsEmpty", nullptr)));
}

TEST_F(FontManagedTest, OneCallbackPerRebuild)
{
    Call("Listen", ObjectToScriptingObject(m_Font));
    std::string many;
    // From '!' to '~' is 94 printable characters, asked for in one request at size 60 so that the
    // texture has to be rebuilt.
    for (char c = '!'; c <= '~'; ++c)
        many += c;
    std::vector<UInt16> text(many.begin(), many.end());
    ASSERT_TRUE(m_Font->RequestCharacters(text.data(), int(text.size()), 60, 0));
    EXPECT_TRUE(IsBoxedTrue(Call("RebuiltOnce", nullptr)));
}

TEST_F(FontManagedTest, GlyphRecordsReadAndReplaced)
{
    Font* font = static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault));
    font->Reset();
    std::vector<CharacterInfo> rects(2);
    rects[0].index = 'A';
    rects[0].uv = Rectf(0, 0, 0.5f, -0.25f);
    rects[0].vert = Rectf(1, -2, 3, -4);
    rects[0].width = 7.5f;
    rects[0].flipped = true;
    rects[1].index = 'B';
    font->SetCharacterRects(rects);
    EXPECT_TRUE(IsBoxedTrue(Call("RecordsRoundTrip", ObjectToScriptingObject(font))));
    // The 3.0 is not a width set above, so it shows that the script's replacement records reached
    // the native font. Size and style stay 0, as a fixed font refuses overrides.
    EXPECT_EQ(3.0f, font->GetCharacterWidth(1, 0, 0));
    EXPECT_TRUE(IsBoxedTrue(Call("MaterialIsNull", ObjectToScriptingObject(font))));
    Object::DestroyObject(font);
}

// One call is one refusal, whatever lookups it makes inside.
TEST_F(FontManagedTest, OverridesOnAFixedFontAreRefusedOncePerCall)
{
    Font* font = static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault));
    font->Reset();
    std::vector<CharacterInfo> rects(1);
    rects[0].index = 'A';
    rects[0].width = 7.5f;
    font->SetCharacterRects(rects);
    // Size alone, style alone, then both together: even the last must give a single report.
    const struct
    {
        int size, style;
    } cases[] = {{12, 0}, {0, 1}, {12, 2}};
    for (const auto& c : cases)
    {
        // A new capture for each case, so the count starts from zero.
        ReportCapture capture;
        ScriptingInvocation call("VireoTests", "FontScriptCalls", "QueryWithOverrides");
        call.arguments.AddObject(ObjectToScriptingObject(font));
        call.arguments.AddInt(c.size);
        call.arguments.AddInt(c.style);
        EXPECT_TRUE(IsBoxedTrue(call.Call())) << c.size << " " << c.style;
        // Asserted, not expected, because the next line reads the first report.
        ASSERT_EQ(1u, capture.Count()) << c.size << " " << c.style;
        EXPECT_EQ("Font size and style overrides are only supported for dynamic fonts.", capture.Reports()[0].message);
    }
    Object::DestroyObject(font);
}
}

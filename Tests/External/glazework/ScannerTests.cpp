/*
 * Runs the shader scanner over short texts and compares the resulting tokens, written as one
 * string, with an expected string. The scanner works through global state: the error sink, the
 * input buffer, the current line, the last token's value and the mode. A helper therefore installs
 * the sink, starts the scan, copies each token out before asking for the next, and finally clears
 * the buffer and the sink. The tests cover words whose meaning depends on the mode, line counting,
 * messages, and input that ends early.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/glazework/Library/GlazeworkScanner.h"
#include "Runtime/Shaders/ShaderErrors.h"

namespace
{
struct Token
{
    int kind;
    int line;
    std::string text;  // texts; the value of int kinds; the number for NUMBER
};

// These kinds hand over a string that the receiver must free. For other kinds the value is a
// number or unused, so its text must not be touched.
bool CarriesText(int kind)
{
    return kind == kTokIDENTIFIER || kind == kTokSTRING || kind == kTokBRACKETED_NAME;
}

std::vector<Token> Scan(const std::string& text, ShaderErrors* errors = nullptr, int* finalMode = nullptr)
{
    ShaderErrors local;
    // The sink must be in place before the scan starts, and it is cleared at the end because the
    // local one dies with this call.
    SetGlazeworkParseErrors(errors ? errors : &local);
    ScanFromMemory(text.data(), text.size());
    std::vector<Token> tokens;
    for (;;)
    {
        const int kind = ScanGlazeworkToken();
        if (kind <= 0)
            break;
        Token t{kind, g_GlazeworkLine, ""};
        // The order of the token numbers matters here: 334 to 336 carry text, 337 is a number,
        // higher kinds carry an int, and keywords and punctuation below carry nothing.
        if (CarriesText(kind))
        {
            t.text = g_GlazeworkTokenValue.text;
            FreeGlazeworkString(g_GlazeworkTokenValue.text);
        }
        else if (kind == kTokNUMBER)
            t.text = std::to_string(g_GlazeworkTokenValue.floatValue);
        else if (kind > kTokNUMBER)
            t.text = std::to_string(g_GlazeworkTokenValue.intValue);
        tokens.push_back(t);
    }
    // Read before the buffer is deleted, so this is the mode in which the input ended.
    if (finalMode)
        *finalMode = GetGlazeworkScanMode();
    DeleteScanBuffer();
    SetGlazeworkParseErrors(nullptr);
    return tokens;
}

std::string Describe(const std::vector<Token>& tokens)
{
    std::string out;
    for (const Token& t : tokens)
        out += std::to_string(t.kind) + (t.text.empty() ? "" : ":" + t.text) + "@" + std::to_string(t.line) + " ";
    return out;
}
}  // namespace

// After bind and a string, texcoord is a channel target, and the cull behind it is a keyword
// again. Inside settexture, bind does not switch modes, so texcoord is a plain identifier.
// "previous alpha" with one space is a single token of value 4; two spaces split it.
TEST(GlazeworkScanner, TokensByMode)
{
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"SubShader subSHADER subshaders", "276@1 276@1 334:subshaders@1 "},
        {"ZTest true x", "263@1 341:4@1 334:x@1 "},
        {"ztest off cull", "263@1 317@1 265@1 "},
        {"Blend ConstantColor OneMinusConstantAlpha", "266@1 339:1@1 339:0@1 "},
        {"colormask RGB", "268@1 343:14@1 "},
        {"colormask 0", "268@1 343:0@1 "},
        {"colormask a 0.5", "268@1 343:1@1 337:0.500000@1 "},
        {"colormask off", "268@1 334:off@1 "},
        {"bind \"v\", texcoord cull", "298@1 335:v@1 44@1 344:4@1 265@1 "},
        {"settexture bind texcoord", "275@1 298@1 334:texcoord@1 "},
        {"settexture previous alpha", "275@1 346:4@1 "},
        {"settexture previous  alpha", "275@1 346:0@1 334:alpha@1 "},
        {"-0.5 -.5 1. 2e3", "337:-0.500000@1 337:-0.500000@1 337:1.000000@1 337:2.000000@1 334:e3@1 "},
        {"/* a /* b */ c */ x", "334:x@1 "},
        {"/* a */ */", "42@1 47@1 "},
        {"a\n#line 40\nb", "334:a@1 334:b@40 "},
        {"a\n#line 1 0\nb", "334:a@1 334:b@10 "},
        {"\"one\ntwo\nthree\" x", "335:one\ntwo\nthree@3 334:x@3 "},
        {"a\r\nb\n\rc\r\rd", "334:a@1 334:b@2 334:c@3 334:d@5 "},
        {"colormaterial\n\n emission x\ny", "293@1 348:1@1 334:x@1 334:y@2 "},
        {"fog { mode exp2 } off", "300@1 123@1 315@1 345:3@1 125@1 317@1 "},
        {"stencil { comp always pass replace }", "318@1 123@1 322@1 349:8@1 323@1 350:2@1 125@1 "},
        {"settexture texgen cubereflect combine", "275@1 277@1 342:4@1 270@1 "},
        {"[_MainTex] [#x1] [1]", "336:_MainTex@1 336:#x1@1 91@1 337:1.000000@1 93@1 "},
        {"2D cube // comment\nfloat", "347:2@1 347:4@1 290@2 "},
        {"#line5 # x", "334:#line5@1 334:#@1 334:x@1 "},
        {"bind \"c\" attr15", "298@1 335:c@1 344:28@1 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Describe(Scan(c.text))) << c.text;
}

// A value word ends the mode that its command opened. A texture block outlasts its words, so the
// last text, which never closes one, ends in that mode.
TEST(GlazeworkScanner, ModesReturnToMain)
{
    int mode = -1;
    Scan("ztest true", nullptr, &mode);
    EXPECT_EQ(kScanMain, mode);
    Scan("ztest off", nullptr, &mode);
    EXPECT_EQ(kScanMain, mode);
    Scan("bind \"x\", texcoord", nullptr, &mode);
    EXPECT_EQ(kScanMain, mode);
    Scan("settexture bind", nullptr, &mode);
    EXPECT_EQ(kScanTextureBlock, mode);
}

// The reported line is where the input ended for unclosed comments. A directive needs both a text
// and a line end, and blanks before the text are dropped.
TEST(GlazeworkScanner, DirectiveAndCommentMessages)
{
    struct Case
    {
        const char* text;
        int line;
        const char* message;
        bool warning;
    } cases[] = {
        {"a\n/* open /* nested */", 2, "Parse error: Block comment not closed (EOF in comment)", false},
        {"a\n#line 12", 2, "Parse error: EOF in #LINE directive", false},
        {"#warning   careful here\nx", 1, "careful here", true},
        {"\n#error broken\n", 2, "broken", false},
        {"#warning\nx", 1, "Parse error: #warning not terminated", false},
        {"#error tail", 1, "Parse error: #error not terminated", false},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        Scan(c.text, &errors);
        ASSERT_EQ(1u, errors.size()) << c.text;
        const ShaderError& e = *errors.GetErrors().begin();
        EXPECT_EQ(c.message, e.message) << c.text;
        EXPECT_EQ(c.line, e.line) << c.text;
        EXPECT_EQ(c.warning, e.warning) << c.text;
    }
    // The line end that closes a message is not counted.
    EXPECT_EQ("334:x@1 ", Describe(Scan("#warning w\nx")));
}

TEST(GlazeworkScanner, HighBytesAndNulEndTheInput)
{
    // The space after \x80 also ends the escape; without it, b would be read as a further hex
    // digit.
    EXPECT_EQ("334:a@1 ", Describe(Scan(std::string("a \x80 b"))));
    // The explicit length of 5 carries the NUL and the b into the string; built from the literal
    // alone, it would stop at the NUL.
    EXPECT_EQ("334:a@1 ", Describe(Scan(std::string("a \0 b", 5))));
}

// The letters add up: 8, 4, 2 and 1 make 15 for rgba. One foreign letter turns the whole word into
// an identifier.
TEST(GlazeworkScanner, MaskBitsAndTheirLetters)
{
    struct Case
    {
        const char* mask;
        const char* expected;
    } cases[] = {{"R", "268@1 343:8@1 "}, {"g", "268@1 343:4@1 "}, {"B", "268@1 343:2@1 "}, {"a", "268@1 343:1@1 "},
                 {"00", "268@1 343:0@1 "}, {"rgba", "268@1 343:15@1 "}, {"rgbx", "268@1 334:rgbx@1 "}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Describe(Scan(std::string("ColorMask ") + c.mask))) << c.mask;
}

TEST(GlazeworkScanner, ABufferThatCannotBeHadFailsTheScan)
{
    ShaderErrors errors;
    SetGlazeworkParseErrors(&errors);
    // The impossible size must be refused before the one-byte text is read. Afterwards the scanner
    // has to report the end of input, and deleting the buffer must still work.
    EXPECT_FALSE(ScanFromMemory("x", size_t(-1)));
    EXPECT_EQ(0, ScanGlazeworkToken());
    DeleteScanBuffer();
    SetGlazeworkParseErrors(nullptr);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("Parse error: out of dynamic memory in yy_scan_bytes()", errors.GetErrors().begin()->message);
}

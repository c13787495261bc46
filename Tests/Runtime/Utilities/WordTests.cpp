/*
 * Fixes the exact behaviour of the string helpers: formatting, number and version parsing,
 * comparison, splitting, path handling and hex decoding. Most tests walk a table of inputs and
 * expected answers, and print the input on failure so that the failing row can be told. The rows
 * are mainly edge cases, such as empty strings, missing parts and doubled separators.
 */
#include <gtest/gtest.h>
#include "Runtime/Utilities/Word.h"
#include <cstring>
#include <random>

TEST(FormatString, CutsResultAt10239Characters)
{
    const std::string longText(20000, 'x');
    const std::string result = FormatString("%s", longText.c_str());
    EXPECT_EQ(10239u, result.size());
    EXPECT_EQ(longText.substr(0, 10239), result);
    EXPECT_EQ("7 apples and 0.50", FormatString("%d %s and %.2f", 7, "apples", 0.5));
}

TEST(NumberConversions, IntToStringAndStringToInt)
{
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int literal.
    EXPECT_EQ("-2147483648", IntToString(-2147483647 - 1));
    EXPECT_EQ("0", IntToString(0));
    EXPECT_EQ(42, StringToInt("42"));
    // Leading spaces are skipped and parsing stops at the first character that is not a digit.
    EXPECT_EQ(-7, StringToInt("  -7xyz"));
    EXPECT_EQ(0, StringToInt(""));
}

TEST(NumberConversions, SimpleStringToFloat)
{
    // The consumed count includes the sign and the point, so "+.5" gives 3. Exponents are not
    // read: "1e5" stops at the 'e' with value 1 and one character consumed.
    struct Case { const char* text; float value; int consumed; };
    const Case cases[] = {
        { "-3.25", -3.25f, 5 },
        { "1e5", 1.0f, 1 },
        { "+.5", 0.5f, 3 },
        { "12", 12.0f, 2 },
        { "0.125px", 0.125f, 5 },
        { "7.", 7.0f, 2 },
        { "abc", 0.0f, 0 },
        { "", 0.0f, 0 },
    };
    for (const Case& c : cases)
    {
        // Starting from -1 proves that the count is written even when nothing was parsed, where it
        // must be 0.
        int consumed = -1;
        EXPECT_FLOAT_EQ(c.value, SimpleStringToFloat(c.text, &consumed)) << c.text;
        EXPECT_EQ(c.consumed, consumed) << c.text;
    }
    EXPECT_FLOAT_EQ(0.1f, SimpleStringToFloat("0.1"));
}

TEST(NumericVersion, PacksFieldsFromTheText)
{
    // Read in hex digits, the packed value is two for the major version, one each for minor and
    // patch, one for the release letter and three for the number after it. Decimal digits are
    // stored as they look: "2.6.0b12" becomes 02, 6, 0, 6, 012. The letter digit is 2 for d, 4 for
    // a, 6 for b and 8 for f, R or no letter; the unknown x gives 0.
    struct Case { const char* text; std::uint32_t packed; };
    const Case cases[] = {
        { "2.1.2f3", 0x02128003u },
        { "3.5.7", 0x03578000u },
        { "2.6.0b12", 0x02606012u },
        { "4.3.1d5", 0x04312005u },
        { "10.2.3a123", 0x10234123u },
        { "5.0.0R1", 0x05008001u },
        { "3.5.7x9", 0x03570009u },
        { "3.4", 0x03408000u },
        { "3", 0x03008000u },
        { "", 0u },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.packed, GetNumericVersion(c.text)) << c.text;

    // A 9 is never taken as a second major digit.
    EXPECT_EQ(0x01u, GetNumericVersion("19.1.0f1") >> 24);
}

TEST(Comparison, StrICmpAndStrCmp)
{
    // iSign is expected from StrICmp and sign from StrCmp. The pair "a" and "B" tells them apart:
    // 'a' sorts before 'b' once folded, but its byte 97 is above 66 for 'B'.
    struct Case { const char* a; const char* b; int iSign; int sign; };
    const Case cases[] = {
        { "Data", "DATA", 0, 1 },
        { "a", "B", -1, 1 },
        { "B", "a", 1, -1 },
        { "abc", "ab", 1, 1 },
        { "", "", 0, 0 },
        { "_", "A", -1, 1 }, // folding puts "A" after "_"
        { "\xC3", "a", -1, -1 }, // bytes compare as signed characters
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.iSign, sign(StrICmp(c.a, c.b))) << c.a << " / " << c.b;
        EXPECT_EQ(c.sign, sign(StrCmp(c.a, c.b))) << c.a << " / " << c.b;
    }
    // Here the value itself counts and not just its sign.
    EXPECT_EQ('a' - 'b', StrICmp("a", "B"));
}

TEST(Comparison, BeginsWithConcatAndSplit)
{
    EXPECT_TRUE(BeginsWith("Assets/x", "Assets"));
    EXPECT_TRUE(BeginsWith("x", ""));
    EXPECT_FALSE(BeginsWith("Assets", "assets"));
    EXPECT_FALSE(BeginsWith("As", "Assets"));
    EXPECT_EQ("ab", Concat("a", "b"));

    typedef std::vector<std::string> Pieces;
    // Empty pieces are dropped, whether they come from doubled, leading or trailing separators.
    EXPECT_EQ((Pieces{ "a", "b" }), SplitString("a,,b,", ','));
    EXPECT_EQ((Pieces{ "x" }), SplitString(",x", ','));
    EXPECT_EQ(Pieces{}, SplitString("", ','));
    EXPECT_EQ(Pieces{}, SplitString(",,", ','));
    // The length limits what is read: only "a/b" is split, so "c" never appears.
    EXPECT_EQ((Pieces{ "a", "b" }), SplitString("a/b/c", 3, '/'));
}

TEST(PathNames, AppendPathName)
{
    // A join has exactly one slash between two non-empty parts, whether they bring two, one or
    // none. An empty part adds no slash, so "" and "b" do not turn into the absolute path "/b".
    struct Case { const char* a; const char* b; const char* joined; };
    const Case cases[] = {
        { "a/", "/b", "a/b" }, { "a", "b", "a/b" }, { "", "b", "b" }, { "a", "", "a" },
        { "a/", "b", "a/b" },  { "a", "/b", "a/b" }, { "", "", "" },  { "/", "b", "/b" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.joined, AppendPathName(c.a, c.b)) << c.a << " + " << c.b;
    EXPECT_EQ("icon", AppendPathNameExtension("icon", ""));
    EXPECT_EQ("icon.png", AppendPathNameExtension("icon", "png"));
}

TEST(PathNames, ExtensionsAndComponents)
{
    // Only a dot in the last component starts an extension, so "dir.old/file" has none. A trailing
    // dot is removed although the extension is empty, and ".hidden" is all extension. The parent
    // of "/c" is empty, not "/".
    struct Case { const char* path; const char* extension; const char* withoutExtension; const char* last; const char* parent; };
    const Case cases[] = {
        { "dir.old/file", "", "dir.old/file", "file", "dir.old" },
        { "a/b.tar.gz", "gz", "a/b.tar", "b.tar.gz", "a" },
        { "file.", "", "file", "file.", "" },
        { "noext", "", "noext", "noext", "" },
        { "a/b/", "", "a/b/", "", "a/b" },
        { "/c", "", "/c", "c", "" },
        { ".hidden", "hidden", "", ".hidden", "" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.extension, GetPathNameExtension(c.path)) << c.path;
        EXPECT_EQ(c.withoutExtension, DeletePathNameExtension(c.path)) << c.path;
        EXPECT_EQ(c.last, GetLastPathNameComponent(c.path)) << c.path;
        EXPECT_EQ(c.parent, DeleteLastPathNameComponent(c.path)) << c.path;
    }
    EXPECT_EQ("a/b", ToPlatformPath("a/b"));
}

TEST(PathNames, IsPathPrefixOfMatchesWholeComponentsIgnoringCase)
{
    // "Assets/Foo" begins the text of "Assets/Foobar" but ends inside a component, so it is no
    // prefix. A trailing slash on the prefix is accepted.
    struct Case { const char* path; const char* prefix; bool result; };
    const Case cases[] = {
        { "Assets/Foo", "assets", true },
        { "Assets/Foobar", "Assets/Foo", false },
        { "Assets/Foo", "Assets/Foo", true },
        { "Assets/Foo", "ASSETS/FOO", true },
        { "Assets", "", true },
        { "Assets/Foo", "Assets/", true },
        { "Ass", "Assets", false },
        { "Assets/Foo", "Assets/Fop", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, IsPathPrefixOf(c.path, c.prefix)) << c.path << " / " << c.prefix;
}

TEST(HexStringToBytes, RoundTripsFormattedBytesInEitherCase)
{
    std::mt19937 random(1234);
    unsigned char bytes[64];
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    // Both extremes are forced in, so a byte needing a leading zero is always among those tested.
    bytes[0] = 0x00;
    bytes[1] = 0xFF;

    for (const char* format : { "%02x", "%02X" })
    {
        std::string hex;
        for (unsigned char b : bytes)
            hex += FormatString(format, b);
        unsigned char decoded[64] = {};
        // The size counts bytes, not digits: 64 bytes take 128 digits.
        HexStringToBytes(hex.c_str(), sizeof(decoded), decoded);
        EXPECT_EQ(0, std::memcmp(bytes, decoded, sizeof(bytes))) << format;
    }

    unsigned char one[2];
    HexStringToBytes("a1Bc", 2, one);
    EXPECT_EQ(0xA1, one[0]);
    EXPECT_EQ(0xBC, one[1]);
}

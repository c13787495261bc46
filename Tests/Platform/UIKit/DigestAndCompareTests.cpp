#include <gtest/gtest.h>

#include "Platform/UIKit/MD5Digest.h"
#include "Platform/UIKit/NumericCompare.h"

namespace
{
std::string MD5Hex(const std::string& text)
{
    unsigned char digest[16];
    ComputeMD5(text.data(), text.size(), digest);
    return MD5DigestToHex(digest);
}
}

TEST(MD5Digest, MatchesReferenceVectorsAcrossPaddingBoundaries)
{
    struct Case { std::string input; const char* digest; };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        // 55 bytes fit one padded block, 56 need two, 64 are a whole block plus padding.
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.digest, MD5Hex(c.input)) << "input length " << c.input.size();
}

TEST(NumericCompare, OrdersVersionTextsByNumberValue)
{
    struct Case { const char* a; const char* b; int expected; };
    const Case cases[] = {
        {"7.0", "7.0", 0},
        {"6.1", "7.0", -1},
        {"10.0", "9.3", 1},       // numerically, not by the first character
        {"7.0", "7.0.1", -1},     // the shorter text orders first
        {"7.01", "7.1", 0},       // leading zeros do not count
        {"4.3.5", "4.3", 1},
        {"5", "5.0", -1},
        {"12345678901234567890", "12345678901234567891", -1}, // longer than any integer type
        {"", "0", -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, CompareStringsNumerically(c.a, c.b)) << c.a << " vs " << c.b;
        EXPECT_EQ(-c.expected, CompareStringsNumerically(c.b, c.a)) << c.b << " vs " << c.a;
    }
}

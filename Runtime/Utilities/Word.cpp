/*
 * Formats, parses, compares and splits byte strings, and takes "/" paths apart, without locale or
 * encoding knowledge in its own character tests. The formatting calls all end in VFormatString,
 * the two extension functions share one search for the dot, and the case-insensitive tests share
 * one ASCII fold. No state is kept between calls; results come back as new strings or values,
 * except for the bytes and the consumed count, which go to storage the caller provides.
 */
#include "Runtime/Utilities/Word.h"
#include <cstdio>
#include <cstdlib>

std::string VFormatString(const char* format, va_list args)
{
    // Formats on the stack and copies once; longer results are cut at 10239 characters.
    char buffer[10240];
    // A negative result from vsnprintf means the formatting failed and the buffer cannot be relied
    // on, so the answer is then the empty string.
    buffer[0] = '\0';
    if (std::vsnprintf(buffer, sizeof(buffer), format, args) < 0)
        buffer[0] = '\0';
    return buffer;
}

std::string FormatString(const char* format, ...)
{
    va_list va;
    va_start(va, format);
    std::string result = VFormatString(format, va);
    va_end(va);
    return result;
}

std::string IntToString(int value)
{
    return FormatString("%i", value);
}

// Follows atol: leading white space is skipped, reading stops at the first character that is not a
// digit, and text without a number gives 0.
int StringToInt(const char* text)
{
    return static_cast<int>(std::atol(text));
}

static inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Sums in double and narrows once at the end. "-12.5x" gives -12.5 with 5 characters consumed;
// "abc" gives 0 with 0 consumed, which is how a caller tells no number from a real zero. White
// space is not skipped.
float SimpleStringToFloat(const char* text, int* outConsumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }

    double result = 0.0;
    while (IsDigit(*p))
        result = result * 10.0 + (*p++ - '0');

    if (*p == '.')
    {
        ++p;
        double factor = 0.1;
        while (IsDigit(*p))
        {
            result += (*p++ - '0') * factor;
            factor *= 0.1;
        }
    }

    if (outConsumed)
        *outConsumed = static_cast<int>(p - text);
    return static_cast<float>(negative ? -result : result);
}

static inline std::uint32_t DigitValue(char c)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(c) - '0');
}

static std::uint32_t ReleaseType(char c)
{
    switch (c)
    {
    case 'd': case 'D': return 1;
    case 'a': case 'A': return 2;
    case 'b': case 'B': return 3;
    case 'f': case 'F': case 'r': case 'R': return 4;
    default: return 0;
    }
}

// Packs so that plain integer comparison orders versions by major, minor, patch, type and then
// build. "4.3.1f1" becomes 0x04318001: major 4, minor 3, patch 1, type 4 shifted to bit 15, build
// 1. An empty string gives 0.
std::uint32_t GetNumericVersion(const std::string& version)
{
    const std::size_t length = version.size();
    if (length == 0)
        return 0;

    // A second major digit of 9 is not taken: "19.1" reads as major 1.
    std::size_t i = 1;
    std::uint32_t major = DigitValue(version[0]);
    if (i < length && version[i] >= '0' && version[i] <= '8')
        major = major * 10 + DigitValue(version[i++]);

    std::uint32_t minor = 0, patch = 0;
    if (i + 1 < length && version[i] == '.')
    {
        minor = DigitValue(version[i + 1]);
        i += 2;
        if (i + 1 < length && version[i] == '.')
        {
            patch = DigitValue(version[i + 1]);
            i += 2;
        }
    }

    // A version that ends after its numbers counts as a final release, so "4.3.1" sorts above
    // "4.3.1b2".
    std::uint32_t type = 4;
    std::uint32_t buildDigits[3] = { 0, 0, 0 };
    if (i < length)
    {
        type = ReleaseType(version[i++]);
        // Only digits count towards the build number, so stray letters cannot spill into
        // neighbouring fields.
        std::uint32_t digits[3];
        int count = 0;
        while (count < 3 && i < length && IsDigit(version[i]))
            digits[count++] = DigitValue(version[i++]);
        // Aligns the digits to the right: "12" fills tens and units and leaves the hundreds 0.
        for (int d = 0; d < count; ++d)
            buildDigits[3 - count + d] = digits[d];
    }

    return (((major / 10) & 0xF) << 28) | ((major % 10) << 24) | ((minor & 0xF) << 20) |
           ((patch & 0xF) << 16) | (type << 13) | (buildDigits[0] << 8) | (buildDigits[1] << 4) |
           buildDigits[2];
}

static inline char ToLowerASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Folding goes to lower case, so "_" (95) sorts before every letter here, while StrCmp puts it
// after "A" (65). Bytes from 0x80 up are negative as signed characters and sort before ASCII.
int StrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const signed char ca = static_cast<signed char>(ToLowerASCII(*a));
        const signed char cb = static_cast<signed char>(ToLowerASCII(*b));
        if (ca != cb)
            return ca - cb;
        // Both bytes are equal at this point, so one zero means both strings have ended.
        if (ca == 0)
            return 0;
    }
}

int StrCmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const signed char ca = static_cast<signed char>(*a);
        const signed char cb = static_cast<signed char>(*b);
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
    }
}

// compare clamps the range to the text's length, so a text shorter than the prefix is simply
// unequal. An empty prefix matches everything.
bool BeginsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Concat(const std::string& a, const std::string& b)
{
    std::string result;
    result.reserve(a.size() + b.size());
    result += a;
    result += b;
    return result;
}

std::vector<std::string> SplitString(const char* text, std::size_t length, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Runs one step past the last character so that the end closes the final piece like a
    // separator; the length test comes first, so text[length] is not read. "a,,b," gives "a" and
    // "b".
    for (std::size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                pieces.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}

std::string AppendPathName(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;

    const bool aHasSlash = a.back() == '/';
    const bool bHasSlash = b.front() == '/';
    std::string result;
    result.reserve(a.size() + b.size() + 1);
    result += a;
    // Both sides bring a slash, so the second one's is skipped: "a/" and "/b" give "a/b".
    if (aHasSlash && bHasSlash)
        result.append(b, 1, std::string::npos);
    else
    {
        if (!aHasSlash && !bHasSlash)
            result += '/';
        result += b;
    }
    return result;
}

// The dot is added here, so the extension comes without one. An extension already in the name
// stays: "a.b" and "c" give "a.b.c".
std::string AppendPathNameExtension(const std::string& name, const std::string& extension)
{
    if (extension.empty())
        return name;
    std::string result;
    result.reserve(name.size() + extension.size() + 1);
    result += name;
    result += '.';
    result += extension;
    return result;
}

// Index of the "." that starts the extension, or npos.
static std::size_t ExtensionDot(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return dot;
    const std::size_t slash = path.rfind('/');
    // The last dot belongs to a directory, as in "dir.d/file", so the file itself has no
    // extension.
    if (slash != std::string::npos && slash > dot)
        return std::string::npos;
    return dot;
}

std::string GetPathNameExtension(const std::string& path)
{
    const std::size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string DeletePathNameExtension(const std::string& path)
{
    const std::size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// A path that ends in "/" has an empty last component.
std::string GetLastPathNameComponent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The slash goes too: "a/b" gives "a", and a path without a slash gives the empty string.
std::string DeleteLastPathNameComponent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsPathPrefixOf(const std::string& path, const std::string& prefix)
{
    const std::size_t length = prefix.size();
    if (length > path.size())
        return false;
    for (std::size_t i = 0; i < length; ++i)
    {
        if (ToLowerASCII(path[i]) != ToLowerASCII(prefix[i]))
            return false;
    }
    // The characters match; now the match must end at a boundary. "data" is a prefix of "data/x"
    // but not of "database", where the next character is "b". The empty prefix is accepted first,
    // which keeps prefix[length - 1] in range.
    return length == 0 || length == path.size() || path[length] == '/' || prefix[length - 1] == '/';
}

static inline unsigned HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return 0;
}

// Reads exactly 2 * byteCount characters, so hex must hold that many. "1f" gives 0x1F; a character
// that is no hex digit counts as 0.
void HexStringToBytes(const char* hex, std::size_t byteCount, void* bytes)
{
    unsigned char* out = static_cast<unsigned char*>(bytes);
    for (std::size_t i = 0; i < byteCount; ++i)
        out[i] = static_cast<unsigned char>((HexDigitValue(hex[2 * i]) << 4) | HexDigitValue(hex[2 * i + 1]));
}

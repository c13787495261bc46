#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The engine's small text toolkit. Everything works on byte strings; "/" is the only path
// separator.

// Formats into a buffer of 10240 bytes: the result holds at most 10239 characters.
std::string FormatString(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
std::string VFormatString(const char* format, va_list args);

std::string IntToString(int value);
int StringToInt(const char* text);
inline int StringToInt(const std::string& text) { return StringToInt(text.c_str()); }

// [+|-]digits[.digits], no exponent. Stores the number of characters used in
// outConsumed when it is given.
float SimpleStringToFloat(const char* text, int* outConsumed = nullptr);

// Packed version, most significant bits first: major tens, major units, minor, patch
// (4 bits each), release type (3 bits: d 1, a 2, b 3, f/r 4, other 0), a zero bit, then
// the build number's hundreds, tens and units (4 bits each).
std::uint32_t GetNumericVersion(const std::string& version);

// Difference of the first differing bytes as signed characters; StrICmp folds A-Z first.
int StrICmp(const char* a, const char* b);
int StrCmp(const char* a, const char* b);
inline int StrICmp(const std::string& a, const std::string& b) { return StrICmp(a.c_str(), b.c_str()); }
inline int StrCmp(const std::string& a, const std::string& b) { return StrCmp(a.c_str(), b.c_str()); }

bool BeginsWith(const std::string& text, const std::string& prefix);
std::string Concat(const std::string& a, const std::string& b);
// The pieces of text[0, length) between separators; empty pieces are left out.
std::vector<std::string> SplitString(const char* text, std::size_t length, char separator);
inline std::vector<std::string> SplitString(const std::string& text, char separator)
{
    return SplitString(text.data(), text.size(), separator);
}

// Joins with exactly one "/" between the parts; an empty part gives the other one.
std::string AppendPathName(const std::string& a, const std::string& b);
std::string AppendPathNameExtension(const std::string& name, const std::string& extension);
// An extension is the text after the last "." that follows the last "/".
std::string GetPathNameExtension(const std::string& path);
std::string DeletePathNameExtension(const std::string& path);
std::string GetLastPathNameComponent(const std::string& path);
std::string DeleteLastPathNameComponent(const std::string& path);
// Case-insensitive prefix test that only matches at a component boundary.
bool IsPathPrefixOf(const std::string& path, const std::string& prefix);
// Paths need no conversion on this platform.
inline std::string ToPlatformPath(const std::string& path) { return path; }

// Decodes byteCount pairs of hex digits (high nibble first) into bytes.
void HexStringToBytes(const char* hex, std::size_t byteCount, void* bytes);

/*
 * Converts text between the engine's UTF-8 and the managed runtime's UTF-16. The functions that
 * create managed strings pass the runtime's answer through OrEmpty, so a failed conversion ends as
 * the empty string. The reading side first tries CopyASCII16 into a stack buffer and falls back to
 * the runtime's converter, whose result has to be released with mono_free. The UTF16String methods
 * work on UTF-16 units and need no conversion.
 */
#include "Runtime/Scripting/ScriptingStrings.h"

#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
    // Short ASCII texts, the common case of names and messages, skip the runtime's converter.
    const size_t kFastPathMaxLength = 256;

    // Callers also pass null on purpose, to get the empty string for a null input pointer.
    ScriptingString* OrEmpty(MonoString* string)
    {
        return ToScripting(string != nullptr ? string : mono_string_empty(mono_domain_get()));
    }
}

ScriptingString* CreateScriptingString(const char* utf8)
{
    return OrEmpty(mono_string_new(mono_domain_get(), utf8 != nullptr ? utf8 : ""));
}

ScriptingString* CreateScriptingString(const std::string& utf8)
{
    return CreateScriptingString(utf8.data(), utf8.size());
}

ScriptingString* CreateScriptingString(const char* utf8, size_t length)
{
    if (utf8 == nullptr)
        return OrEmpty(nullptr);
    return OrEmpty(mono_string_new_len(mono_domain_get(), utf8, unsigned(length)));
}

ScriptingString* CreateScriptingStringFromUTF16(const uint16_t* utf16, size_t length)
{
    if (utf16 == nullptr)
        return OrEmpty(nullptr);
    return OrEmpty(mono_string_new_utf16(mono_domain_get(), utf16, int32_t(length)));
}

std::string ScriptingStringToStdString(ScriptingString* string)
{
    if (string == nullptr)
        return std::string();
    MonoString* monoString = ToMono(string);
    const size_t length = size_t(mono_string_length(monoString));
    const uint16_t* chars = reinterpret_cast<const uint16_t*>(mono_string_chars(monoString));
    if (length <= kFastPathMaxLength)
    {
        // The buffer needs no room for a terminator, since the string is built from the length: a
        // text of exactly 256 units still fits.
        char buffer[kFastPathMaxLength];
        if (CopyASCII16(buffer, chars, length))
            return std::string(buffer, length);
    }
    // Reached by longer texts and by those with a unit of 128 or more; what CopyASCII16 has
    // already put in the buffer is dropped.
    char* utf8 = mono_string_to_utf8(monoString);
    if (utf8 == nullptr)
        return std::string();
    std::string result(utf8);
    mono_free(utf8);
    return result;
}

bool IsASCII16(const uint16_t* text, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (text[i] >= 128)
            return false;
    }
    return true;
}

// When the answer is false, the units before the failing one have already been copied: 'a', 'b',
// 233 leaves two bytes written. No terminator is added.
bool CopyASCII16(char* destination, const uint16_t* source, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (source[i] >= 128)
            return false;
        destination[i] = char(source[i]);
    }
    return true;
}

int ScriptingStringLength(ScriptingString* string)
{
    return string != nullptr ? mono_string_length(ToMono(string)) : 0;
}

ScriptingArray* StdStringVectorToScriptingStringArray(const std::vector<std::string>& strings)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), strings.size());
    for (size_t i = 0; i < strings.size(); ++i)
        mono_array_setref(array, i, ToMono(CreateScriptingString(strings[i])));
    return ToScripting(array);
}

int ScriptingStringToPropertyID(ScriptingString* string)
{
    if (string == nullptr)
        return -1;
    MonoString* monoString = ToMono(string);
    const size_t length = size_t(mono_string_length(monoString));
    const uint16_t* chars = reinterpret_cast<const uint16_t*>(mono_string_chars(monoString));
    FastPropertyName name;
    char buffer[kFastPathMaxLength];
    // Strictly less than the buffer size, because Init gets no length and needs the terminating
    // zero: 255 units fit, 256 go to the converter.
    if (length < kFastPathMaxLength && CopyASCII16(buffer, chars, length))
    {
        buffer[length] = '\0';
        name.Init(buffer);
        return name.index;
    }
    char* utf8 = mono_string_to_utf8(monoString);
    if (utf8 == nullptr)
        return -1;
    name.Init(utf8);
    mono_free(utf8);
    return name.index;
}

void UTF16String::Borrow(ScriptingString* string)
{
    MonoString* monoString = string != nullptr ? ToMono(string) : nullptr;
    const int count = monoString != nullptr ? mono_string_length(monoString) : 0;
    if (count <= 0)
    {
        Assign(nullptr, 0);
        return;
    }
    // Pinned for the copy: the collector may stop this thread anywhere and move the string.
    const uint32_t pin = mono_gchandle_new(reinterpret_cast<MonoObject*>(monoString), 1);
    Assign(reinterpret_cast<const UInt16*>(mono_string_chars(monoString)), count);
    mono_gchandle_free(pin);
}

// Null when there is no text at all, unlike the creating functions above; a text that starts with
// a zero unit still gives the empty string.
ScriptingString* UTF16String::ToScriptingString() const
{
    if (text == nullptr || length <= 0)
        return nullptr;
    // The text ends at its first zero unit even where length goes on: 'a', 'b', 0, 'c' with length
    // 4 gives two units.
    int units = 0;
    while (units < length && text[units] != 0)
        ++units;
    return CreateScriptingStringFromUTF16(text, size_t(units));
}

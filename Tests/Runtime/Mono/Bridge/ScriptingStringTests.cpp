/*
 * Compares the native string and value helpers with what the managed runtime itself answers.
 * Script strings are made from UTF-8 or UTF-16, read back, turned into shader property IDs and
 * copied into UTF16String; other tests cover arrays, boxed booleans, list fields and class checks.
 * Tests that touch managed objects call SharedMonoManager first, since the runtime must be up
 * before anything is created in it.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

namespace
{
    // The runtime's own conversion, to compare the fast path with.
    std::string RuntimeUTF8(ScriptingString* string)
    {
        // The runtime allocates this buffer and the caller frees it with mono_free, so the text is
        // copied out first.
        char* text = mono_string_to_utf8(ToMono(string));
        std::string result(text);
        mono_free(text);
        return result;
    }
}

TEST(ScriptingStringTest, RoundTripsThroughBothConversionPaths)
{
    SharedMonoManager();
    // Covers plain ASCII of 3, 256 and 257 characters, two-byte and three-byte UTF-8 sequences,
    // and the empty text. The long mixed text is 303 bytes in UTF-8 but 301 units in UTF-16, so
    // the two lengths can't be used interchangeably.
    const std::string texts[] = {
        "abc",
        std::string(256, 'q'),
        std::string(257, 'r'),
        "na\xC3\xAFve caf\xC3\xA9",
        "\xE2\x82\xAC" + std::string(300, 'z'),
        "",
    };
    for (const std::string& text : texts)
    {
        ScriptingString* managed = CreateScriptingString(text);
        ASSERT_NE(nullptr, managed);
        EXPECT_EQ(text, ScriptingStringToStdString(managed)) << text.substr(0, 20);
        EXPECT_EQ(RuntimeUTF8(managed), ScriptingStringToStdString(managed));
    }
    EXPECT_EQ("", ScriptingStringToStdString(nullptr));
}

TEST(ScriptingStringTest, CreationFallsBackToTheEmptyString)
{
    SharedMonoManager();
    // The bytes FF and FE never occur in valid UTF-8. The result is an empty string object, not
    // null.
    EXPECT_EQ(0, mono_string_length(ToMono(CreateScriptingString("\xFF\xFE"))));
    // The cast picks the overload that takes a character pointer.
    EXPECT_EQ(0, mono_string_length(ToMono(CreateScriptingString(static_cast<const char*>(nullptr)))));
    EXPECT_EQ(3, mono_string_length(ToMono(CreateScriptingString("abcdef", 3))));
    const uint16_t utf16[] = {'h', 0xE9, 'y'};
    // The middle unit E9 becomes the two bytes C3 A9, so three units give four bytes.
    EXPECT_EQ("h\xC3\xA9y", ScriptingStringToStdString(CreateScriptingStringFromUTF16(utf16, 3)));
}

TEST(ScriptingStringTest, ASCIIHelpersStopAtTheFirstWideUnit)
{
    // 127 is the last ASCII value and 128 the first beyond it, which pins the limit exactly.
    const uint16_t ascii[] = {'a', 'b', 127};
    const uint16_t wide[] = {'a', 128, 'b'};
    EXPECT_TRUE(IsASCII16(ascii, 3));
    EXPECT_FALSE(IsASCII16(wide, 3));
    // Only the given number of units is examined: with length 1 the 128 at index 1 is not reached.
    EXPECT_TRUE(IsASCII16(wide, 1));
    char out[4] = {};
    EXPECT_TRUE(CopyASCII16(out, ascii, 3));
    EXPECT_EQ(std::string("ab\x7F"), std::string(out, 3));
    EXPECT_FALSE(CopyASCII16(out, wide, 3));
}

TEST(ScriptingUtilityTest, ArraysBoxesAndListItems)
{
    SharedMonoManager();
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_int32_class(), 4);
    EXPECT_EQ(4, GetScriptingArraySize(ToScripting(array)));
    EXPECT_EQ(0, GetScriptingArraySizeOrZero(nullptr));

    MonoBoolean yes = 1;
    MonoBoolean no = 0;
    // Boxing copies the value from the address it is given, so a local variable is enough.
    EXPECT_TRUE(IsBoxedTrue(ToScripting(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &yes))));
    EXPECT_FALSE(IsBoxedTrue(ToScripting(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &no))));
    EXPECT_FALSE(IsBoxedTrue(nullptr));

    MonoClassField* items = mono_class_get_field_from_name(ToMono(TestClass("VireoTests", "WithConstructor")), "items");
    ScriptingType* listType = ToScripting(mono_field_get_type(items));
    // The helper takes the kind of the type along with the type and answers the field that holds
    // the list's backing array.
    ScriptingField* itemArray = GetListItemsField(mono_type_get_type(ToMono(listType)), listType);
    ASSERT_NE(nullptr, itemArray);
    EXPECT_STREQ("_items", mono_field_get_name(ToMono(itemArray)));
    EXPECT_EQ(MONO_TYPE_SZARRAY, mono_type_get_type(mono_field_get_type(ToMono(itemArray))));
    // The list type is the same, but the kind passed in is not that of a generic instance, and
    // that alone makes the answer null.
    EXPECT_EQ(nullptr, GetListItemsField(MONO_TYPE_CLASS, listType));
    MonoClassField* value = mono_class_get_field_from_name(ToMono(TestClass("VireoTests", "WithConstructor")), "value");
    ScriptingType* intType = ToScripting(mono_field_get_type(value));
    EXPECT_EQ(nullptr, GetListItemsField(mono_type_get_type(ToMono(intType)), intType));
    EXPECT_STREQ("Int32", mono_class_get_name(ToMono(GetClassOfType(intType))));
}

// True takes both conditions: the class belongs to the engine and is not MonoBehaviour. String
// fails the first, MonoBehaviour the second.
TEST(ScriptingUtilityTest, EngineClassesThatAreNotScriptComponents)
{
    MonoManager& manager = SharedMonoManager();
    EXPECT_TRUE(IsEngineClassNotMonoBehaviour(manager.FindClass("VireoEngine", "Camera")));
    EXPECT_FALSE(IsEngineClassNotMonoBehaviour(manager.FindClass("VireoEngine", "MonoBehaviour")));
    EXPECT_FALSE(IsEngineClassNotMonoBehaviour(TestClass("VireoTests", "Calls"))) << "a game script";
    EXPECT_FALSE(IsEngineClassNotMonoBehaviour(manager.FindClass("System", "String")));
}

TEST(ScriptingStringTest, PropertyIDsAgreeOnBothConversionPaths)
{
    SharedMonoManager();
    // 5 + 295 gives a name of 300 characters, while the other long-path candidate is short but not
    // ASCII.
    const std::string longName = "_Long" + std::string(295, 'n');
    const std::string wideName = "_Caf\xC3\xA9";
    const int shortID = ScriptingStringToPropertyID(CreateScriptingString("_TintColor"));
    EXPECT_EQ(FastPropertyName("_TintColor").index, shortID);
    // A second string object with the same text gives the same ID, so the ID depends on the text
    // and not on the object.
    EXPECT_EQ(shortID, ScriptingStringToPropertyID(CreateScriptingString("_TintColor")));
    EXPECT_EQ(FastPropertyName(longName.c_str()).index, ScriptingStringToPropertyID(CreateScriptingString(longName)));
    EXPECT_EQ(FastPropertyName(wideName.c_str()).index, ScriptingStringToPropertyID(CreateScriptingString(wideName)));
    EXPECT_NE(shortID, ScriptingStringToPropertyID(CreateScriptingString(wideName)));
    // A null string gives -1 instead of registering a name.
    EXPECT_EQ(-1, ScriptingStringToPropertyID(nullptr));
}

TEST(ScriptingStringTest, UTF16TextsCopyScriptStringsInAndMakeThemBack)
{
    SharedMonoManager();
    // Starts with a text of its own, so Borrow has something to replace.
    UTF16String text("old");
    text.Borrow(CreateScriptingString("na\xC3\xAFve"));
    // Its own copy of the units, which outlives the script string and a full collection.
    ASSERT_EQ(5, text.length);
    EXPECT_TRUE(text.owns);
    // Collects up to the oldest generation; text that still pointed into the script string could
    // be lost here.
    mono_gc_collect(mono_gc_max_generation());
    const UInt16 expected[] = {'n', 'a', 0xEF, 'v', 'e'};
    EXPECT_TRUE(std::equal(expected, expected + 5, text.text));
    EXPECT_EQ("na\xC3\xAFve", ScriptingStringToStdString(text.ToScriptingString()));

    // The first pass replaces the five units from above, so it also shows that a null string
    // clears an earlier text.
    for (ScriptingString* empty : {static_cast<ScriptingString*>(nullptr), CreateScriptingString("")})
    {
        text.Borrow(empty);
        EXPECT_EQ(0, text.length);
        EXPECT_EQ(nullptr, text.text);
        EXPECT_EQ(nullptr, text.ToScriptingString()) << "the empty text makes no script string";
    }

    // The script string ends at the first 0 unit.
    const UInt16 units[] = {'a', 'b', 0, 'c'};
    // All four units are handed over, but the script string made from them has two, and the c
    // after the zero is dropped.
    text.Assign(units, 4);
    EXPECT_EQ("ab", ScriptingStringToStdString(text.ToScriptingString()));
}

/*
 * Checks the rich text parser and its colour reader through two helpers that turn raw output into
 * comparable values. Parse widens a plain ASCII string to 16-bit units and returns the list of
 * format changes, in which a tag and its end are separate entries in text order. Color returns the
 * four channels as ints so that whole vectors can be compared.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/IMGUI/TextFormatting.h"

namespace
{
std::vector<TextFormatChange> Parse(const std::string& text)
{
    std::vector<UInt16> units(text.begin(), text.end());
    std::vector<TextFormatChange> changes;
    ParseRichTextMarkup(units.data(), int(units.size()), changes);
    return changes;
}

std::vector<int> Color(const std::string& value)
{
    // Left uninitialised on purpose of the check: even a rejected value such as "#12345" must fill
    // all four channels, here with opaque white.
    UInt8 rgba[4];
    ParseMarkupColor(value, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

TEST(RichText, BoldOpensAndCloses)
{
    std::vector<TextFormatChange> changes = Parse("<b>bold</b>");
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(0, changes[0].start);
    EXPECT_EQ(3, changes[0].length);
    EXPECT_EQ(1, changes[0].flags);
    // The closing tag starts after 3 + 4 units, at 7, and repeats the opening flag 1 with 0x8000
    // added.
    EXPECT_EQ(7, changes[1].start);
    EXPECT_EQ(4, changes[1].length);
    EXPECT_EQ(0x8001, changes[1].flags);
}

TEST(RichText, Colors)
{
    // A single hex digit is doubled, so the 8 in "#f008" becomes 0x88 = 136.
    struct Case { const char* value; std::vector<int> rgba; } cases[] = {
        {"#f00", {255, 0, 0, 255}},
        {"#f008", {255, 0, 0, 136}},
        {"#12345", {255, 255, 255, 255}},
        {"#FFAA00", {255, 170, 0, 255}},
        {"#ffaa00", {255, 170, 0, 255}},
        {"#11223344", {0x11, 0x22, 0x33, 0x44}},
        {"Red", {255, 0, 0, 255}},
        {"lightblue", {173, 216, 230, 255}},
        {"nocolour", {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rgba, Color(c.value)) << c.value;
}

TEST(RichText, TagsAndValuesIgnoreCaseAndQuotes)
{
    std::vector<TextFormatChange> changes = Parse("<COLOR='blue'>x</color><size=20>y</size>");
    ASSERT_EQ(4u, changes.size());
    EXPECT_EQ(4, changes[0].flags);
    EXPECT_EQ(0, changes[0].color[0]);
    EXPECT_EQ(255, changes[0].color[2]);
    // The length covers the whole tag, quotes included, although the quotes are not part of the
    // value.
    EXPECT_EQ(14, changes[0].length);
    // Index 2, because index 1 is the end of the colour.
    EXPECT_EQ(8, changes[2].flags);
    EXPECT_EQ(20, changes[2].size);
}

TEST(RichText, QuadReadsItsAttributesAndClosesItself)
{
    std::vector<TextFormatChange> changes = Parse("a<quad size=20 x=0.5 width=0.25>b");
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(32 + 8, changes[0].flags);
    EXPECT_EQ(1, changes[0].start);
    EXPECT_EQ(20, changes[0].size);
    EXPECT_EQ(0.5f, changes[0].quadX);
    EXPECT_EQ(0.25f, changes[0].quadWidth);
    EXPECT_EQ(1.0f, changes[0].quadHeight);
    EXPECT_EQ(0x8000 | 40, changes[1].flags);
    // No closing tag exists in the text, so the end entry has length 0.
    EXPECT_EQ(0, changes[1].length);
}

TEST(RichText, UnbalancedMarkupIsPlainText)
{
    for (const char* text : {"<b>never closed", "<b><i>x</b></i>", "<x>", "<bold>", "a < b", "</b>"})
        EXPECT_TRUE(Parse(text).empty()) << text;
}

TEST(RichText, NestedTagsBalance)
{
    EXPECT_EQ(4u, Parse("<b><i>x</i></b>").size());
    EXPECT_EQ(2u, Parse("<material=3>m</material>").size());
    EXPECT_EQ(3, Parse("<material=3>m</material>")[0].material);
}
}

/*
 * Turns the rich-text tags in UTF-16 text into a flat list of change records. ParseRichTextMarkup
 * looks for a tag at each position not taken up by an earlier one, and the value readers go on
 * from the index ReadMarkupTag leaves, so a tag is read in one forward move. A name's position in
 * kNames ties the steps together, as it picks the flag and the kind of value. MarkupTagsBalanced
 * then judges the new records as a whole, and one mismatch drops them all.
 */
#include "Runtime/IMGUI/TextFormatting.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace
{
// The order is fixed: kTagQuad, the cases in ParseQuadAttributes and kTagFlags all rely on
// positions in this table. The names are lower case because MatchName lowers only the text.
const char* const kNames[10] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
enum { kTagQuad = 5 };

struct NamedColor
{
    const char* name;
    UInt8 rgba[4];
};
const NamedColor kColors[22] = {
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},      {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},        {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},  {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},       {"orange", {255, 165, 0, 255}},    {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},    {"green", {0, 128, 0, 255}},       {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},      {"teal", {0, 128, 128, 255}},      {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
};

UInt16 Lower(UInt16 c)
{
    return c >= 'A' && c <= 'Z' ? UInt16(c + 32) : c;
}

// The name's characters match at p; answers the index just past it, or -1.
int MatchName(const UInt16* text, int length, int p, const char* name)
{
    for (const char* c = name; *c != 0; ++c, ++p)
        if (p >= length || Lower(text[p]) != UInt16(*c))
            return -1;
    return p;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Numbers read in the C locale whatever the process's locale.
float ParseFloatC(const std::string& value)
{
    // The locale object is made once and kept. uselocale switches the calling thread alone, so
    // other threads keep their locale, and "0.5" reads as 0.5 even where the process uses a
    // decimal comma.
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    locale_t previous = uselocale(c);
    float v = std::strtof(value.c_str(), nullptr);
    uselocale(previous);
    return v;
}

void ParseQuadAttributes(const UInt16* text, int length, int* p, TextFormatChange& record)
{
    while (*p < length && text[*p] != '>')
    {
        int name = ReadMarkupAttributeName(text, length, p);
        if (name < 0)
        {
            // Skipping one character is what moves the loop past the spaces between attributes and
            // past unknown ones.
            ++*p;
            continue;
        }
        std::string value = ReadMarkupValue(text, length, p, true);
        switch (name)
        {
            case 2: record.flags |= TextFormatChange::kColor; ParseMarkupColor(value, record.color); break;
            case 3: record.flags |= TextFormatChange::kSize; record.size = std::atoi(value.c_str()); break;
            case 4: record.flags |= TextFormatChange::kMaterial; record.material = std::atoi(value.c_str()); break;
            case 6: record.quadX = ParseFloatC(value); break;
            case 7: record.quadY = ParseFloatC(value); break;
            case 8: record.quadWidth = ParseFloatC(value); break;
            case 9: record.quadHeight = ParseFloatC(value); break;
            default: break;
        }
    }
}
}

int ReadMarkupTag(const UInt16* text, int length, int* p, bool* closing)
{
    int at = *p;
    if (at >= length || text[at] != '<' || at == length - 1)
        return -1;
    *closing = text[at + 1] == '/';
    int nameStart = at + 1 + (*closing ? 1 : 0);
    for (int i = 0; i < 10; ++i)
    {
        int j = MatchName(text, length, nameStart, kNames[i]);
        if (j < 0 || j >= length)
            continue;
        // The character after the name settles the match, so "<bold>" is not taken for b. A value
        // may follow only an opening tag, and a space only quad. *p moves to that character on
        // success and stays put on failure.
        if ((!*closing && text[j] == '=') || (i == kTagQuad && text[j] == ' ') || text[j] == '>')
        {
            *p = j;
            return i;
        }
    }
    return -1;
}

int ReadMarkupAttributeName(const UInt16* text, int length, int* p)
{
    for (int i = 0; i < 10; ++i)
    {
        int j = MatchName(text, length, *p, kNames[i]);
        if (j >= 0 && j < length && text[j] == '=')
        {
            *p = j;
            return i;
        }
    }
    return -1;
}

std::string ReadMarkupValue(const UInt16* text, int length, int* p, bool spaceEnds)
{
    std::string value;
    if (*p < length && text[*p] == '=')
    {
        ++*p;
        while (*p < length && text[*p] != '>' && !(spaceEnds && text[*p] == ' '))
            value += char(text[(*p)++] & 0xFF);
    }
    if (value.size() >= 3 && value.front() == value.back())
        value = value.substr(1, value.size() - 2);
    return value;
}

void ParseMarkupColor(const std::string& value, UInt8 rgba[4])
{
    // White is the answer for an unknown name and for a # value that does not have 3, 4, 6 or 8
    // digits. A character that is no hex digit counts as 0 instead.
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 255;
    if (!value.empty() && value[0] == '#')
    {
        std::string hex = value;
        if (hex.size() == 4 || hex.size() == 5)
        {
            // Each digit of the short form is doubled: "#f80" becomes "#ff8800", which reads as
            // 255, 136, 0 with alpha left at 255.
            std::string doubled = "#";
            for (size_t i = 1; i < hex.size(); ++i)
                doubled += std::string(2, hex[i]);
            hex = doubled;
        }
        if (hex.size() == 7 || hex.size() == 9)
            for (size_t i = 0; 1 + 2 * i + 1 < hex.size(); ++i)
                rgba[i] = UInt8(HexDigit(hex[1 + 2 * i]) * 16 + HexDigit(hex[2 + 2 * i]));
        return;
    }
    std::string lowered = value;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    for (const NamedColor& named : kColors)
        if (lowered == named.name)
        {
            std::memcpy(rgba, named.rgba, 4);
            return;
        }
}

bool MarkupTagsBalanced(const std::vector<TextFormatChange>& changes)
{
    // Holds the flags of the tags still open, innermost last. After "<b><i>" it is 1, 2, so a
    // "</b>" finds 2 on top instead of 1 and the check fails.
    std::vector<int> open;
    for (const TextFormatChange& change : changes)
    {
        if (!(change.flags & TextFormatChange::kClosing))
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~TextFormatChange::kClosing))
            return false;
        open.pop_back();
    }
    return open.empty();
}

void ParseRichTextMarkup(const UInt16* text, int length, std::vector<TextFormatChange>& changes)
{
    size_t first = changes.size();
    // The last four names carry the closing bit alone. No open tag has flags 0, so a tag such as
    // <x> in the text matches nothing and all the new records are dropped.
    static const int kTagFlags[10] = {1, 2, 4, 8, 16, 32, 0x8000, 0x8000, 0x8000, 0x8000};
    for (int a = 0; a < length;)
    {
        int p = a;
        bool closing = false;
        int tag = ReadMarkupTag(text, length, &p, &closing);
        if (tag < 0)
        {
            ++a;
            continue;
        }
        TextFormatChange record;
        record.start = a;
        record.flags = kTagFlags[tag];
        if (closing)
            record.flags |= TextFormatChange::kClosing;
        else if (tag == 2)
            ParseMarkupColor(ReadMarkupValue(text, length, &p, false), record.color);
        else if (tag == 3)
            record.size = std::atoi(ReadMarkupValue(text, length, &p, false).c_str());
        else if (tag == 4)
            record.material = std::atoi(ReadMarkupValue(text, length, &p, false).c_str());
        else if (tag == kTagQuad)
            ParseQuadAttributes(text, length, &p, record);
        record.length = p - a + 1;
        changes.push_back(record);
        // A quad has no content to enclose, so its closing record is made here, with length 0 and
        // the same flags, attribute bits included, as the balance check compares them whole. A
        // written </quad> then finds no open quad.
        if (tag == kTagQuad && !closing)
        {
            TextFormatChange close = record;
            close.flags |= TextFormatChange::kClosing;
            close.length = 0;
            changes.push_back(close);
        }
        a = p + 1;
    }
    // Records the caller already had in the list are neither checked nor removed.
    std::vector<TextFormatChange> mine(changes.begin() + long(first), changes.end());
    if (!MarkupTagsBalanced(mine))
        changes.resize(first);
}

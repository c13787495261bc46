/*
 * Lays out a string once into character quads, index lists per material and cursor positions, and
 * keeps the result in a process-wide cache. Get compares the text and settings with the cached
 * entries and runs Generate only on a miss; Render and the cursor queries then read the stored
 * arrays. The cache owns the generators, so a reference from Get is valid only until
 * GarbageCollect or Flush deletes that entry. A generator keeps its font as an instance ID and
 * looks it up again on use, so a font that has gone away gives null, not a stale pointer.
 */
#include "Runtime/IMGUI/TextMeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
std::vector<TextMeshGenerator*> gCache;
// Keeps vertex numbers within 16 bits: 16382 characters and the final newline take 16383 * 4 =
// 65532 vertices, so the highest index is 65531.
const int kMaxCharacters = 16382;
const int kMaxMaterials = 8;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
float Round(float v) { return std::floor(v + 0.5f); }

// The look in force at one character. Generate keeps a stack of these, one entry per open tag, and
// a size of 0 stands for the font's own size.
struct Format
{
    UInt8 color[4];
    int size;
    int style;
    int material;
};
}

// Null or "" leaves the text null with length 0.
UTF16String::UTF16String(const char* utf8)
{
    size_t bytes = utf8 != nullptr ? std::strlen(utf8) : 0;
    if (bytes == 0)
        return;
    // One unit per byte is enough: sequences of one to three bytes give one unit, and only a full
    // four-byte sequence reaches the surrogate pair below.
    text = new UInt16[bytes];
    owns = true;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0)
    {
        uint32_t c = *p++;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        // Stops at the first byte that is not a continuation byte, the terminating 0 included, so
        // a sequence cut short never reads past the end of the string.
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra)
            c = (c << 6) | (*p++ & 0x3F);
        // Code points above 16 bits become a surrogate pair: U+1F600 leaves 0xF600, which gives
        // 0xD83D and 0xDE00. Such a character therefore counts as two in length and in the layout.
        if (c >= 0x10000)
        {
            c -= 0x10000;
            text[length++] = UInt16(0xD800 + (c >> 10));
            text[length++] = UInt16(0xDC00 + (c & 0x3FF));
        }
        else
            text[length++] = UInt16(c);
    }
}

// Relies on the member initialisers in the header: Assign looks at owns and text, which must
// already be false and null here.
UTF16String::UTF16String(const UTF16String& other) { Assign(other.text, other.length); }

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this != &other)
        Assign(other.text, other.length);
    return *this;
}

UTF16String::~UTF16String()
{
    if (owns)
        delete[] text;
}

// Always ends with an owned copy or the empty text. When the count differs from the current
// length, units must not point into this object's own buffer, because that is freed before the
// copy.
void UTF16String::Assign(const UInt16* units, int count)
{
    // The same length again (a control's text each event) reuses the owned buffer.
    if (owns && count > 0 && count == length)
    {
        // memmove, because at equal length the source may be this very buffer.
        std::memmove(text, units, size_t(count) * 2);
        return;
    }
    if (owns)
        delete[] text;
    text = nullptr;
    owns = false;
    length = 0;
    if (count <= 0)
        return;
    text = new UInt16[size_t(count)];
    std::memcpy(text, units, size_t(count) * 2);
    length = count;
    owns = true;
}

// The cache is searched linearly and every setting that shapes the layout takes part in the
// comparison. A new setting has to be added both to this test and to the fields filled after a
// miss, or texts that differ only in it would share one layout.
TextMeshGenerator& TextMeshGenerator::Get(const UTF16String& text, Font* font, int anchor, int alignment, float wrapWidth,
                                          float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
                                          const UInt8 color[4], int fontSize, int fontStyle)
{
    // Replaced before the ID is taken, so a null font and the built-in font passed explicitly
    // share cache entries.
    if (font == nullptr)
        font = GetBuiltinFont();
    // Alignment 3 follows the anchor's column: anchor 5 gives 5 % 3 = 2, right aligned.
    if (alignment == 3 && anchor >= 0 && anchor <= 8)
        alignment = anchor % 3;
    // The overrides are cleared before the search, so all sizes and styles asked of a non-dynamic
    // font meet in one entry. The warning waits for a miss and is not repeated on each hit.
    bool dropped = false;
    if (font != nullptr && !font->IsDynamic() && (fontSize != 0 || fontStyle != 0))
    {
        dropped = true;
        fontSize = fontStyle = 0;
    }
    int fontID = font != nullptr ? font->GetInstanceID() : 0;
    for (TextMeshGenerator* g : gCache)
    {
        // Anchor 9 matches an entry whatever its anchor and alignment are; if nothing matches, the
        // new entry is stored with anchor 0. The length test comes before memcmp because an empty
        // text has a null pointer.
        if (g->m_FontID == fontID && (anchor == 9 || (g->m_Anchor == anchor && g->m_Alignment == alignment)) &&
            g->m_WrapWidth == wrapWidth && g->m_TabSize == tabSize && g->m_LineSpacing == lineSpacing &&
            g->m_Text.length == text.length && (text.length == 0 || std::memcmp(g->m_Text.text, text.text, size_t(text.length) * 2) == 0) &&
            g->m_FontSize == fontSize && g->m_FontStyle == fontStyle && g->m_RichText == richText &&
            g->m_PixelCorrect == pixelCorrect && std::memcmp(g->m_Color, color, 4) == 0)
        {
            g->m_LastUsedFrame = Font::GetCurrentFrame();
            return *g;
        }
    }
    if (dropped)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    TextMeshGenerator* g = new TextMeshGenerator();
    g->m_WrapWidth = wrapWidth;
    g->m_Anchor = anchor == 9 ? 0 : anchor;
    g->m_Alignment = alignment;
    g->m_LineSpacing = lineSpacing;
    g->m_TabSize = tabSize;
    g->m_RichText = richText;
    g->m_FontID = fontID;
    g->m_FontSize = fontSize;
    g->m_FontStyle = fontStyle;
    std::memcpy(g->m_Color, color, 4);
    g->m_PixelCorrect = pixelCorrect;
    g->m_Text = text;
    // The stamp starts at 0, not at the current frame. Until Render or a later hit in Get
    // refreshes it, the first GarbageCollect from frame 6 on removes the entry.
    g->m_LastUsedFrame = 0;
    g->Generate();
    // Added only when the layout is complete, so a Flush during Generate could not delete the
    // object being filled.
    gCache.push_back(g);
    return *g;
}

void TextMeshGenerator::Render(const VertexChannelMap& channels)
{
    // Stamped before the early return, so a text with nothing to draw also stays cached while it
    // is being rendered.
    m_LastUsedFrame = Font::GetCurrentFrame();
    if (m_Indices.empty() || m_Indices[0].empty() || !HasGfxDevice())
        return;
    static_assert(sizeof(Vertex) == 24, "position, colour and one texture coordinate, as the dynamic buffer lays them");
    const std::vector<UInt16>& indices = m_Indices[0];
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexOut = nullptr;
    void* indexOut = nullptr;
    const UInt32 channelMask = kChannelVertexBit | kChannelColorBit | kChannelTexCoord0Bit;
    // Reserve, fill, commit and render must follow in this order: the two pointers are set by the
    // reservation, and on failure there is nothing to fill or commit.
    if (!vbo.ReserveChunk(channelMask, UInt32(m_Vertices.size()), UInt32(indices.size()), kDrawIndexedTriangles, &vertexOut,
                          &indexOut))
        return;
    // The vertices are copied as raw bytes, so the fields of Vertex must keep the order and size
    // of the channels in the mask.
    std::memcpy(vertexOut, m_Vertices.data(), m_Vertices.size() * sizeof(Vertex));
    std::memcpy(indexOut, indices.data(), indices.size() * sizeof(UInt16));
    vbo.CommitChunk(UInt32(m_Vertices.size()), UInt32(indices.size()));
    vbo.RenderChunk(channels);
}

void TextMeshGenerator::GarbageCollect(int frame)
{
    // Runs backwards so that an erase moves only entries already visited. An entry last used in
    // frame 10 survives frame 15 and goes in frame 16.
    for (size_t i = gCache.size(); i-- > 0;)
        if (frame - gCache[i]->m_LastUsedFrame >= 6)
        {
            delete gCache[i];
            gCache.erase(gCache.begin() + long(i));
        }
}

// Every reference handed out by Get is invalid afterwards; callers have to ask Get again.
void TextMeshGenerator::Flush()
{
    for (TextMeshGenerator* g : gCache)
        delete g;
    gCache.clear();
}

size_t TextMeshGenerator::GetCacheSize() { return gCache.size(); }

// Walks the text once with a pen (px, py), y growing downwards. Each glyph is placed on the
// current line at once; when a line ends or wraps, the quads and cursor positions already written
// are shifted into place. Without a font the arrays still get their full size, so cursor queries
// keep working.
void TextMeshGenerator::Generate()
{
    Font* font = dynamic_cast<Font*>(Object::FindLoadedObject(m_FontID));
    int N = std::min(m_Text.length, kMaxCharacters);
    const UInt16* text = m_Text.text;
    std::vector<TextFormatChange> changes;
    if (m_RichText)
        ParseRichTextMarkup(text, N, changes);
    int fontOwn = font != nullptr ? font->GetFontSize() : 0;
    // One line height serves the whole text, taken from the largest size in it: with a base size
    // of 16 and one tag of 32, every line is spaced for 32.
    int largest = m_FontSize != 0 ? m_FontSize : fontOwn;
    int materials = 1;
    for (TextFormatChange& c : changes)
    {
        if (c.flags & TextFormatChange::kSize)
            largest = std::max(largest, c.size != 0 ? c.size : fontOwn);
        if (c.flags & (TextFormatChange::kMaterial | TextFormatChange::kQuad))
        {
            // Materials are counted from 0, so 7 is the last one accepted; anything higher falls
            // back to 0. The sub-mesh count becomes the highest material used plus one.
            if (c.material >= kMaxMaterials)
            {
                WarningString("Only 8 materials are allowed per TextMesh.");
                c.material = 0;
            }
            materials = std::max(materials, c.material + 1);
        }
    }
    if (font != nullptr && N > 0)
    {
        std::vector<Font::FormatChange> requests;
        requests.reserve(changes.size());
        for (const TextFormatChange& c : changes)
            requests.push_back(Font::FormatChange{c.start, c.length, c.flags, c.size});
        // Every character and format is requested in one go before the loop below reads any glyph
        // rectangle.
        font->RequestCharacters(text, N, m_FontSize, m_FontStyle, requests.data(), int(requests.size()));
    }
    // Moves the first line down to make room for larger text: an ascent of 12, an own size of 16
    // and a largest size of 32 give 12 * (2 - 1) = 12.
    float baseline = font != nullptr && font->IsDynamic() && fontOwn != 0 ? font->GetAscent() * (float(largest) / float(fontOwn) - 1.0f) : 0.0f;
    float lineHeight = (font != nullptr ? font->GetLineSpacing(largest) : 0.0f) * m_LineSpacing;
    if (m_PixelCorrect)
        baseline = Round(baseline), lineHeight = Round(lineHeight);

    // Markup and whitespace get vertices too, so character i always starts at vertex i * 4. The
    // extra four vertices and the extra cursor position belong to the final newline.
    m_Vertices.assign(size_t(N) * 4 + 4, Vertex());
    m_Indices.assign(size_t(materials), std::vector<UInt16>());
    m_CursorPositions.assign(size_t(N) + 1, Vector2f());
    // The bottom entry is the generator's own format and is never popped.
    std::vector<Format> stack(1, Format{{m_Color[0], m_Color[1], m_Color[2], m_Color[3]}, m_FontSize, m_FontStyle, 0});
    size_t nextChange = 0;
    // wordX is the pen position where the current word began and spaceRunX the one where the last
    // run of spaces began. spaceRun holds back the width of spaces until a glyph follows, so
    // trailing spaces do not count in lineWidth.
    float px = 0, py = baseline, lineWidth = 0, wordWidth = 0, spaceRun = 0, spaceRunX = 0, wordX = 0, widest = 0;
    int wordStart = 0, lineStart = 0, previous = -1;

    // A quad without area at the pen. It gets no indices either, so nothing is drawn for it.
    auto emptyQuad = [&](int i) {
        for (int k = 0; k < 4; ++k)
            m_Vertices[size_t(i) * 4 + size_t(k)].position = Vector3f(px, py, 0);
    };
    // An inline image: a square of the ascent's side (scaled by the size for dynamic fonts)
    // over the tag's last character, textured with the tag's rectangle.
    auto imageQuad = [&](int i, const TextFormatChange& c, const Format& top) {
        // The bottom edge stays at py + a whatever the size, so larger images grow upwards: an
        // ascent of 12, an own size of 16 and a tag size of 32 give a side of 24, from py - 12 to
        // py + 12.
        float a = font->GetAscent();
        float h = a;
        if (font->IsDynamic() && fontOwn != 0)
            h = a * float(top.size != 0 ? top.size : fontOwn) / float(fontOwn);
        Vertex* v = &m_Vertices[size_t(i) * 4];
        v[0].position = Vector3f(px, py + a - h, 0);
        v[1].position = Vector3f(px + h, py + a - h, 0);
        v[2].position = Vector3f(px + h, py + a, 0);
        v[3].position = Vector3f(px, py + a, 0);
        v[0].uv = Vector2f(c.quadX, c.quadY + c.quadHeight);
        v[1].uv = Vector2f(c.quadX + c.quadWidth, c.quadY + c.quadHeight);
        v[2].uv = Vector2f(c.quadX + c.quadWidth, c.quadY);
        v[3].uv = Vector2f(c.quadX, c.quadY);
        for (int k = 0; k < 4; ++k)
            std::memcpy(v[k].color, top.color, 4);
        std::vector<UInt16>& list = m_Indices[size_t(std::min(top.material, materials - 1))];
        UInt16 b = UInt16(i * 4);
        list.insert(list.end(), {UInt16(b + 1), UInt16(b + 2), b, UInt16(b + 2), UInt16(b + 3), b});
        px += m_PixelCorrect ? Round(h) : h;
    };
    // Quads and cursor positions must move together, or the caret would drift away from the
    // glyphs.
    auto offset = [&](float dx, float dy, int first, int count) {
        for (int c = first; c < first + count; ++c)
        {
            for (int k = 0; k < 4; ++k)
            {
                m_Vertices[size_t(c) * 4 + size_t(k)].position.x += dx;
                m_Vertices[size_t(c) * 4 + size_t(k)].position.y += dy;
            }
            m_CursorPositions[size_t(c)].x += dx;
            m_CursorPositions[size_t(c)].y += dy;
        }
    };
    auto alignLine = [&](float width, int first, int count) {
        if (m_Alignment == 1)
            offset(m_PixelCorrect ? Round(-width / 2) : -width / 2, 0, first, count);
        else if (m_Alignment == 2)
            offset(-width, 0, first, count);
    };

    // Runs one step past the text: index N acts as a newline, which aligns the last line and adds
    // its height.
    for (int i = 0; i <= N; ++i)
    {
        // A loop, because tags can stand directly next to each other. Changes are taken strictly
        // in order, so they must be sorted by start. In "<b>Hi</b>" a change at 0 with length 3
        // moves i to 3, where the H is laid out in the same pass.
        while (nextChange < changes.size() && changes[nextChange].start <= i)
        {
            const TextFormatChange& c = changes[nextChange++];
            int from = i;
            i += c.length;
            // A change that reaches beyond the text is cut at N, the last index the arrays have
            // room for.
            bool past = i > N;
            if (past)
                i = N;
            // Markup characters draw nothing; their cursor stays at the pen so that cursor
            // searches see positions in order.
            for (int k = from; k < i; ++k)
            {
                emptyQuad(k);
                m_CursorPositions[size_t(k)] = Vector2f(px, py - baseline);
            }
            if (past)
                break;
            if (c.flags & TextFormatChange::kClosing)
            {
                if (stack.size() > 1)
                    stack.pop_back();
            }
            else
            {
                // Starts from a copy of the enclosing format, so nested tags inherit what they do
                // not set and a single pop restores everything.
                Format top = stack.back();
                top.style |= c.flags & (TextFormatChange::kBold | TextFormatChange::kItalic);
                if (c.flags & TextFormatChange::kColor)
                    std::memcpy(top.color, c.color, 4);
                if (c.flags & TextFormatChange::kSize)
                    top.size = c.size;
                if (c.flags & TextFormatChange::kMaterial)
                    top.material = c.material;
                stack.push_back(top);
                // The image takes the quad of the tag's last character, so the tag must cover at
                // least one.
                if ((c.flags & TextFormatChange::kQuad) && i > from && font != nullptr)
                    imageQuad(i - 1, c, stack.back());
            }
        }
        // Stored without the baseline shift, so the first line has y = 0 and the next ones follow
        // at multiples of the line height, as the cursor search expects.
        m_CursorPositions[size_t(i)] = Vector2f(px, py - baseline);
        int code = i < N ? text[i] : '\n';
        const Format& top = stack.back();
        if (code == '\t')
        {
            if (spaceRun == 0)
                spaceRunX = px;
            spaceRun = 0;
            // Always moves on to the next stop: with a tab size of 40, a pen at 50 goes to 80, and
            // a pen exactly at 40 goes to 80 as well.
            float stop = m_TabSize * (std::floor(px / m_TabSize) + 1.0f);
            // A stop beyond the wrap width ends the line before the tab, and the pen continues at
            // the first stop of the next line.
            if (m_WrapWidth != 0 && stop > m_WrapWidth)
            {
                alignLine(lineWidth, lineStart, i - lineStart);
                py += lineHeight;
                px = lineWidth = m_TabSize;
                wordStart = lineStart = i + 1;
                widest = std::max(widest, m_TabSize);
            }
            else
                px = lineWidth = stop;
            emptyQuad(i);
            wordStart = i + 1;
            wordWidth = 0;
            wordX = px;
        }
        else if (code == ' ')
        {
            emptyQuad(i);
            float advance = font != nullptr ? font->GetCharacterWidth(' ', top.size, top.style) : 0.0f;
            // Only the first space of a run sets this; a wrap after the run aligns the line by it
            // and so ignores the spaces at its end.
            if (spaceRun == 0)
                spaceRunX = px;
            spaceRun += advance;
            wordStart = i + 1;
            wordWidth = 0;
            px += advance;
            wordX = px;
        }
        else if (code == '\n')
        {
            emptyQuad(i);
            // The count includes the newline itself, so the caret at the end of the line moves
            // with it.
            alignLine(lineWidth, lineStart, i - lineStart + 1);
            px = 0;
            py += lineHeight;
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
            spaceRun = 0;
            // wordX and wordWidth can keep old values here: a wrap sets both if the word is the
            // first on its line, and otherwise a space or tab has already done so.
            wordStart = lineStart = i + 1;
        }
        else
        {
            Rectf vert, uv;
            bool flipped = false;
            float advance = 0.0f;
            if (font != nullptr)
            {
                font->GetCharacterInfo(code, top.size, top.style, vert, uv, flipped);
                advance = font->GetCharacterWidth(code, top.size, top.style);
            }
            if (m_PixelCorrect)
            {
                advance = Round(advance);
                vert = Rectf(Round(vert.x), Round(vert.y), Round(vert.width), Round(vert.height));
            }
            if (font != nullptr && previous >= 0 && !font->GetKerningValues().empty())
            {
                // Looked up by the full codes: the table is ordered by them.
                auto found = font->GetKerningValues().find(Font::KerningKey{UInt16(previous), UInt16(code)});
                if (found != font->GetKerningValues().end())
                {
                    // Scaled like the glyphs: a value of -1 at an own size of 16 becomes -2 at
                    // size 32.
                    float k = found->second;
                    if (m_FontSize != 0 && fontOwn != 0)
                        k = k * float(m_FontSize) / float(fontOwn);
                    if (m_PixelCorrect)
                        k = Round(k);
                    px += k;
                }
            }
            Vertex* v = &m_Vertices[size_t(i) * 4];
            // Glyph rectangles count y upwards and the layout counts it downwards, hence the
            // subtraction: y = 10 with height -10 covers py - 10 to py.
            v[0].position = Vector3f(px + vert.x, py - vert.y, 0);
            v[1].position = Vector3f(px + vert.x + vert.width, py - vert.y, 0);
            v[2].position = Vector3f(px + vert.x + vert.width, py - (vert.y + vert.height), 0);
            v[3].position = Vector3f(px + vert.x, py - (vert.y + vert.height), 0);
            float ul = uv.x, ur = uv.x + uv.width, vb = uv.y, vt = uv.y + uv.height;
            // A flipped glyph lies turned in the texture, so the quad's top edge runs along v
            // instead of u.
            if (!flipped)
                v[0].uv = Vector2f(ul, vt), v[1].uv = Vector2f(ur, vt), v[2].uv = Vector2f(ur, vb), v[3].uv = Vector2f(ul, vb);
            else
                v[0].uv = Vector2f(ur, vb), v[1].uv = Vector2f(ur, vt), v[2].uv = Vector2f(ul, vt), v[3].uv = Vector2f(ul, vb);
            for (int k = 0; k < 4; ++k)
                std::memcpy(v[k].color, top.color, 4);
            std::vector<UInt16>& list = m_Indices[size_t(std::min(top.material, materials - 1))];
            UInt16 b = UInt16(i * 4);
            list.insert(list.end(), {UInt16(b + 1), UInt16(b + 2), b, UInt16(b + 2), UInt16(b + 3), b});
            // Tested after the quad is written, because the current glyph moves together with its
            // word. With a wrap width of 100, spaces from 60, a word from 70 and a glyph of 10 at
            // 95, the line is aligned as 60 wide, the word moves left by 70 and the pen goes on
            // from 25.
            if (m_WrapWidth != 0 && px + advance > m_WrapWidth)
            {
                float alignWidth;
                // The word already fills the line from its start, so it is broken in front of this
                // character instead.
                if (wordStart == lineStart)
                {
                    wordStart = i;
                    wordWidth = 0;
                    spaceRunX = wordX = px;
                    alignWidth = px;
                }
                else
                    alignWidth = spaceRunX;
                alignLine(alignWidth, lineStart, wordStart - lineStart);
                offset(-wordX, lineHeight, wordStart, i - wordStart + 1);
                widest = std::max(widest, lineWidth);
                px -= wordX;
                lineWidth = wordWidth;
                py += lineHeight;
                lineStart = wordStart;
                // The moved word now begins at the left edge of its new line.
                wordX = 0;
                spaceRun = 0;
            }
            wordWidth += advance;
            px += advance;
            lineWidth += advance + spaceRun;
            spaceRun = 0;
            previous = code;
        }
    }
    float W = m_PixelCorrect ? Round(widest) : widest;
    // The height counts whole lines, the virtual newline's included: "a\nb" with a line height of
    // 20 gives 40. For centred text x is minus half the width, in keeping with the shifts of
    // alignLine.
    m_Rect.y = baseline;
    m_Rect.height = py - baseline;
    m_Rect.width = m_Alignment == 2 ? std::fabs(W) : W;
    m_Rect.x = m_Alignment == 0 ? 0.0f : m_Alignment == 1 ? -(m_PixelCorrect ? Round(widest / 2) : widest / 2) : -W;
}

// Anchors 0 to 8 are row * 3 + column, so 5 is the middle row at the right. A middle row in a
// rectangle with y = 10 and height 100 puts text of height 20 at (10 + 110 - 20) / 2 = 50. Any
// other anchor gives no offset.
Vector2f TextMeshGenerator::GetTextOffset(const Rectf& r) const
{
    if (m_Anchor < 0 || m_Anchor > 8)
        return Vector2f();
    int column = m_Anchor % 3, row = m_Anchor / 3;
    float x = column == 0 ? r.x : column == 1 ? r.x + r.width / 2 : r.x + r.width;
    float H = m_Rect.height;
    float y = row == 0 ? r.y : row == 1 ? (r.y + (r.y + r.height) - H) / 2 : r.y + r.height - H;
    if (m_PixelCorrect)
        x = Round(x), y = Round(y);
    return Vector2f(x, y);
}

// A binary search, first by line and then by x, which works because the positions are stored in
// reading order.
int TextMeshGenerator::GetCursorIndexAtPosition(const Rectf& r, const Vector2f& p) const
{
    Vector2f o = GetTextOffset(r);
    Vector2f q(p.x - o.x, p.y - o.y);
    Font* font = dynamic_cast<Font*>(Object::FindLoadedObject(m_FontID));
    float L = font != nullptr ? font->GetLineSpacing(m_FontSize) : 0.0f;
    if (m_PixelCorrect)
        L = Round(L);
    const std::vector<Vector2f>& c = m_CursorPositions;
    int lo = 0, hi = int(c.size()) - 1;
    for (;;)
    {
        // No position matched: hi is the last one before the point, or -1 for a point before the
        // first, which becomes 0.
        if (hi < lo)
            return std::max(hi, 0);
        int mid = (lo + hi) / 2;
        const Vector2f& at = c[size_t(mid)];
        // A line covers its own y up to, but not including, y + L: with L = 20 a point at 25
        // rejects the line at 0 and accepts the line at 20.
        if (at.y <= q.y - L)
            lo = mid + 1;
        else if (at.y > q.y)
            hi = mid - 1;
        else
        {
            const Vector2f& after = c[size_t(mid + 1 < int(c.size()) ? mid + 1 : mid)];
            // A position owns the space up to halfway to its neighbours: with carets at 0, 10 and
            // 20, a point at 14 lies between 5 and 15 and gives the second. A neighbour on another
            // line counts as very far away, so points beside a line go to its end or start.
            float right = after.y == at.y ? after.x : 10000.0f;
            if ((at.x + right) / 2 < q.x)
                lo = mid + 1;
            else
            {
                const Vector2f& before = c[size_t(mid > 0 ? mid - 1 : mid)];
                float left = before.y == at.y ? before.x : -10000.0f;
                if ((left + at.x) / 2 <= q.x)
                    return mid;
                hi = mid - 1;
            }
        }
    }
}

Vector2f TextMeshGenerator::GetCursorPosition(const Rectf& r, int index) const
{
    // An index past the end gives the caret after the last character. The array has at least one
    // entry, so the upper bound is never negative.
    index = std::max(0, std::min(index, int(m_CursorPositions.size()) - 1));
    Vector2f o = GetTextOffset(r);
    return Vector2f(o.x + m_CursorPositions[size_t(index)].x, o.y + m_CursorPositions[size_t(index)].y);
}

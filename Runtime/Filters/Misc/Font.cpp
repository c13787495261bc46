/*
 * Looks up glyph records for a font and, for a dynamic font, renders missing glyphs and packs them
 * into an alpha texture that can grow. Records live in m_CharacterRects; CacheRects and
 * InsertCharacterInCache copy them into a 256-entry table and a sorted list, which FindRecord
 * searches for the query methods. RequestCharacters drives the packing: it walks the text, calls
 * AddCharacterToTexture for glyphs not found, and when space runs out it clears or enlarges the
 * texture and starts over. Such a rebuild moves glyphs, so the layout flush and the rebuild
 * callback follow it. After a load, AwakeAfterLoad fills the lookups and prepares the faces.
 */
#include "Runtime/Filters/Misc/Font.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Marks a table slot without a glyph. In a loaded record CacheRects reads the same value as "use
// my position in the list".
const UInt32 kEmptySlot = 0xFFFFFFFFu;
// Upper bound on a texture side; ResetCachedTexture takes the smaller of this and gMaxTextureSize.
const int kTextureLimit = 4096;
int gMaxTextureSize = kTextureLimit;
// The callbacks are shared by all fonts and may be null, so each is tested before its call.
Font::FrameCounter* gFrameCounter = nullptr;
Font::RebuildCallback* gRebuildCallback = nullptr;
Font::LayoutFlushCallback* gLayoutFlush = nullptr;
// Counts the layout flushes now on the stack, so that a rebuild nested in a flush can be told from
// the outermost one.
int gRebuildDepth = 0;

// Rounds up to a power of two by copying the highest set bit into all lower ones, then adding 1.
// For 160: 159 is 10011111 in binary, fills to 255 and gives 256. The decrement keeps exact powers
// as they are: 128 becomes 127 and returns to 128.
unsigned NextPowerOfTwo(unsigned v)
{
    if (v == 0)
        return 0;
    --v;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// Order of m_SortedGlyphs: index, then size, then style. Search and insertion both use it, so a
// change here affects both alike.
bool KeyLess(const CharacterInfo& a, UInt32 index, int size, unsigned style)
{
    if (a.index != index)
        return a.index < index;
    if (a.size != size)
        return a.size < size;
    return unsigned(a.style) < style;
}
}

CharacterInfo::CharacterInfo()
    : index(kEmptySlot), width(0.0f), size(0), style(0), lastUsedFrame(0), flipped(false)
{
}

bool FontTexture::Initialize(unsigned w, unsigned h)
{
    width = w;
    height = h;
    // One byte per texel, cleared to 0. Earlier contents are lost, and nothing is uploaded until
    // Apply.
    pixels.assign(size_t(w) * size_t(h), 0);
    return true;
}

// Copies a tightly packed bitmap of w bytes per row, cropping it at the right and bottom edges. In
// a texture 256 wide, a bitmap 10 wide at x = 250 gets 6 texels per row, while the source still
// advances by 10.
void FontTexture::Write(unsigned x, unsigned y, unsigned w, unsigned h, const UInt8* data)
{
    for (unsigned row = 0; row < h && y + row < height; ++row)
    {
        unsigned n = x < width ? std::min(w, width - x) : 0;
        std::memcpy(&pixels[size_t(y + row) * width + x], data + size_t(row) * w, n);
    }
}

template<class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    // Size and style are not in the stream, so a record read into a fresh CharacterInfo keeps 0
    // for both and, with an index below 256, lands in the direct table.
    transfer.SetVersion(2);
    transfer.TransferWithTypeString(index, "index", "unsigned int");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(width, "width");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
}

IMPLEMENT_CLASS(Font)
IMPLEMENT_OBJECT_SERIALIZE(Font)

void Font::SetFrameCounter(FrameCounter* counter) { gFrameCounter = counter; }
int Font::GetCurrentFrame() { return gFrameCounter != nullptr ? gFrameCounter() : 0; }
void Font::SetMaxTextureSize(int size) { gMaxTextureSize = size; }
void Font::SetTextureRebuildCallback(RebuildCallback* callback) { gRebuildCallback = callback; }
void Font::SetLayoutFlushCallback(LayoutFlushCallback* callback) { gLayoutFlush = callback; }

void Font::InitializeClass() { InitializeDynamicFonts(); }
void Font::CleanupClass() { CleanupDynamicFonts(); }

Font::Font(MemLabelId label)
    : NamedObject(label)
    , m_Kerning(1.0f), m_LineSpacing(0.1f), m_CharacterSpacing(1), m_CharacterPadding(0), m_AsciiStartOffset(0)
    , m_FontSize(0), m_ConvertCase(0), m_PixelScale(0.1f)
    , m_TexWidth(256), m_TexHeight(256), m_AreaSide(1), m_PageIndex(0)
    , m_DefaultStyle(0), m_Ascent(0.0f), m_FontRenderingMode(0), m_FaceTable(new FontFaceTable())
{
    // m_CurrentCandidate is an iterator into m_Candidates and has no usable value until this call
    // sets it.
    ResetPackingState();
}

Font::~Font()
{
    // The font owns the face table it allocated in the constructor.
    delete m_FaceTable;
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    // Makes the font a fixed one, since IsDynamic looks at this value alone.
    m_ConvertCase = 0;
}

template<class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.TransferWithTypeString(m_AsciiStartOffset, "m_AsciiStartOffset", "int");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.TransferWithTypeString(m_CharacterSpacing, "m_CharacterSpacing", "int");
    transfer.TransferWithTypeString(m_CharacterPadding, "m_CharacterPadding", "int");
    // Has to be transferred before the glyph records, because IsDynamic tests it below to decide
    // whether they are kept.
    transfer.TransferWithTypeString(m_ConvertCase, "m_ConvertCase", "int");
    transfer.TransferWithTypeString(m_DefaultMaterial, "m_DefaultMaterial", "PPtr<Material>");
    // A dynamic font's glyphs belong to its texture of this run: stored empty, dropped on read.
    if constexpr (TransferFunction::IsWriting())
    {
        if (IsDynamic())
        {
            std::vector<CharacterInfo> none;
            transfer.Transfer(none, "m_CharacterRects");
        }
        else
            transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    else
    {
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
        if constexpr (TransferFunction::IsReading())
            if (IsDynamic())
                m_CharacterRects.clear();
    }
    transfer.TransferWithTypeString(m_Texture, "m_Texture", "PPtr<Texture>", 1);
    transfer.Transfer(m_KerningValues, "m_KerningValues", 1);
    transfer.Transfer(m_PixelScale, "m_PixelScale", 1);
    transfer.Align();
    transfer.Transfer(m_FontData, "m_FontData", 1);
    transfer.Align();
    // The stream holds the size as a float while the member is an int: a stored 12.5 reads back as
    // 12.
    float size = float(m_FontSize);
    transfer.Transfer(size, "m_FontSize", 1);
    m_FontSize = int(size);
    transfer.Transfer(m_Ascent, "m_Ascent", 1);
    transfer.TransferWithTypeString(m_DefaultStyle, "m_DefaultStyle", "unsigned int", 1);
    transfer.Transfer(m_FontNames, "m_FontNames", 1);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", 1);
    transfer.Align();
    transfer.TransferWithTypeString(m_FontRenderingMode, "m_FontRenderingMode", "int");
}

// Just stores the data and marks the font dynamic. The faces are loaded by LoadFontData, which
// AwakeAfterLoad calls.
void Font::SetDynamicFontData(const std::vector<UInt8>& data, int fontSize)
{
    m_FontData = data;
    m_FontSize = fontSize;
    m_ConvertCase = kDynamicFont;
}

// Maps a character code to a glyph index. Mode 1 folds to upper case and mode 2 to lower case, and
// both keep the low byte alone; other modes, the dynamic one included, use the full code. With
// mode 1 and a start offset of 32, 'q' (113) becomes 'Q' (81) and yields index 49.
int Font::GetCharacterIndex(int code) const
{
    if (m_ConvertCase == 1 || m_ConvertCase == 2)
    {
        int low = code & 0xFF;
        if (m_ConvertCase == 1 && low >= 'a' && low <= 'z')
            code &= ~0x20;
        else if (m_ConvertCase == 2 && low >= 'A' && low <= 'Z')
            code |= 0x20;
        code = int(static_cast<signed char>(code & 0xFF));
    }
    return code - m_AsciiStartOffset;
}

void Font::ResolveSizeAndStyle(int& size, int& style) const
{
    // Records at the font's own size are stored under size 0, so a request naming that size
    // explicitly must turn into 0 to find them.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
}

// Finds the cached record for a code, or null. Without forPresence an empty table slot is returned
// as it is, so callers must check its index or rely on its zero width. With forPresence a slot of
// zero width is not accepted. The pointer goes stale when a glyph is inserted or the cache is
// rebuilt.
CharacterInfo* Font::FindRecord(int code, int size, int style, bool forPresence)
{
    // A negative index wraps to a large unsigned value, which keeps it out of the 256-entry table.
    UInt32 index = UInt32(GetCharacterIndex(code));
    ResolveSizeAndStyle(size, style);
    if (index < 256 && size == 0 && style == 0)
    {
        CharacterInfo& slot = m_CharacterTable[index];
        if (!forPresence || slot.width != 0.0f)
            return slot.index == kEmptySlot ? (forPresence ? nullptr : &slot) : &slot;
    }
    // The 0 is a dummy search value; the comparison takes the real key from the lambda's captures.
    auto at = std::lower_bound(m_SortedGlyphs.begin(), m_SortedGlyphs.end(), 0,
                               [&](const CharacterInfo& a, int) { return KeyLess(a, index, size, unsigned(style)); });
    if (at != m_SortedGlyphs.end() && at->index == index && at->size == size && at->style == style)
        return &*at;
    return nullptr;
}

bool Font::GetCharacterInfo(int code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped)
{
    CharacterInfo* record = FindRecord(code, size, style, false);
    // An empty slot comes back as a non-null record, so both tests are needed.
    if (record == nullptr || record->index == kEmptySlot)
    {
        vert = uv = Rectf();
        flipped = false;
        return false;
    }
    vert = record->vert;
    uv = record->uv;
    flipped = record->flipped;
    return true;
}

bool Font::HasCharacterInTexture(int code, int size, int style)
{
    CharacterInfo* record = FindRecord(code, size, style, true);
    if (record == nullptr)
        return false;
    record->lastUsedFrame = GetCurrentFrame();
    return true;
}

bool Font::HasCharacter(int code)
{
    // A dynamic font answers from the code alone, without rendering or asking its faces.
    if (IsDynamic())
        return code >= 32;
    return HasCharacterInTexture(code, 0, 0);
}

float Font::GetCharacterWidth(int code, int size, int style)
{
    CharacterInfo* record = FindRecord(code, size, style, false);
    // An empty slot has width 0, so a missing glyph measures 0 by either path.
    return record != nullptr ? m_Kerning * record->width : 0.0f;
}

float Font::GetLineSpacing(int size) const
{
    // Scales the spacing in proportion to the size: a spacing of 20 at font size 16 gives 40 at
    // size 32. A zero on either side means no scaling, which also avoids dividing by zero.
    if (size != 0 && m_FontSize != 0)
        return float(size) * m_LineSpacing / float(m_FontSize);
    return m_LineSpacing;
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    ErrorIfReturnVoid(!IsDynamic(), "Font.names can only be set for dynamic fonts.");
    // Setting the same names again must not throw away the glyphs already rendered.
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    ResetCachedTexture();
}

// Files a copy under its key. A repeated key overwrites the slot in the direct table, whereas in
// the sorted list the first record stays.
void Font::InsertCharacterInCache(const CharacterInfo& record)
{
    if (record.index < 256 && record.size == 0 && record.style == 0)
    {
        m_CharacterTable[record.index] = record;
        return;
    }
    auto at = std::lower_bound(m_SortedGlyphs.begin(), m_SortedGlyphs.end(), 0,
                               [&](const CharacterInfo& a, int) { return KeyLess(a, record.index, record.size, unsigned(record.style)); });
    if (at != m_SortedGlyphs.end() && at->index == record.index && at->size == record.size && at->style == record.style)
        return;
    m_SortedGlyphs.insert(at, record);
}

// Rebuilds both lookups from m_CharacterRects. They hold copies, so records edited in place show
// up in lookups after this runs.
void Font::CacheRects()
{
    for (CharacterInfo& slot : m_CharacterTable)
        slot = CharacterInfo();
    m_SortedGlyphs.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        // A record without an index takes its position: the sixth record, at i = 5, gets index 5.
        if (m_CharacterRects[i].index == kEmptySlot)
            m_CharacterRects[i].index = UInt32(i);
        InsertCharacterInCache(m_CharacterRects[i]);
    }
}

void Font::SetCharacterRects(const std::vector<CharacterInfo>& rects)
{
    m_CharacterRects = rects;
    // Stamps that came with the caller's records say nothing about use in this font, so they
    // restart at 0.
    for (CharacterInfo& record : m_CharacterRects)
        record.lastUsedFrame = 0;
    CacheRects();
}

void Font::AddRenderedCharacter(const Rectf& uv, const Rectf& vert, float width, int code, bool flipped, int size, int style)
{
    CharacterInfo record;
    // No case folding here, unlike GetCharacterIndex; the two agree for a dynamic font, whose mode
    // does no folding.
    record.index = UInt32(code - m_AsciiStartOffset);
    // Must follow the rule in ResolveSizeAndStyle, or later lookups at the font's own size would
    // miss the record.
    record.size = size == m_FontSize ? 0 : size;
    record.style = style;
    record.lastUsedFrame = GetCurrentFrame();
    record.uv = uv;
    record.vert = vert;
    record.width = width;
    record.flipped = flipped;
    m_CharacterRects.push_back(record);
    InsertCharacterInCache(record);
}

bool Font::LoadFontData()
{
    return LoadFontDataIntoFaces(*this, m_FontData, m_FontNames);
}

void Font::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_PixelScale < 0.0f)
    {
        // No texture object exists yet for old fixed fonts: the scale falls back to 1.
        float s = 1.0f;
        m_PixelScale = s;
        for (CharacterInfo& record : m_CharacterRects)
        {
            record.vert = Rectf(0, 0, 1.0f / s, -1.0f / s);
            record.width /= s;
        }
        m_LineSpacing /= s;
    }
    CacheRects();
    if (IsDynamic())
    {
        // The names have to be in place before LoadFontData, which passes them on with the font
        // data.
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        LoadFontData();
        ResetCachedTexture();
    }
}

// ---- the dynamic texture

void Font::ResetPackingState()
{
    m_PlacedRects.clear();
    m_Candidates.clear();
    m_CurrentCandidate = m_Candidates.insert(Position{0, 0}).first;
}

// Tells whether a cell lies inside the page and overlaps no placed cell. Touching edges are
// allowed: beside a cell at x = 0 with width 10, x = 10 is free. The negative test comes first
// because the sums are then compared as unsigned.
bool Font::IsRectFree(int x, int y, int w, int h) const
{
    if (x < 0 || y < 0 || unsigned(x + w) > m_AreaSide || unsigned(y + h) > m_AreaSide)
        return false;
    for (const Cell& r : m_PlacedRects)
        if (x < r.x + r.w && y < r.y + r.h && r.x < x + w && r.y < y + h)
            return false;
    return true;
}

// Drops the glyph records and starts over with a blank texture at the current size. A fixed font
// is left alone and reports success. False means that the size exceeds the limit or that the
// storage could not be set up; the records are gone by then.
bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    CacheRects();
    unsigned limit = unsigned(std::min(gMaxTextureSize, kTextureLimit));
    // GrowTexture doubles a side without checking the limit, so the check is made here. With a
    // limit of 4096, growing 4096 x 4096 to 4096 x 8192 is refused, and both sides return to the
    // limit so that a later request starts from an allowed size.
    if (m_TexWidth > limit || m_TexHeight > limit)
    {
        ErrorString("Failed to generate dynamic font texture, because all the needed characters do not fit onto a single "
                    "texture. Try using less text or a smaller font size.");
        m_TexWidth = m_TexHeight = limit;
        return false;
    }
    // Storage is allocated on first use or when the size changed; otherwise the buffer is reused
    // and just cleared below.
    if (m_TextureData.width != m_TexWidth || m_TextureData.height != m_TexHeight || m_TextureData.uploads == 0)
    {
        if (!m_TextureData.Initialize(m_TexWidth, m_TexHeight))
            return false;
        m_TextureData.Apply();
    }
    std::fill(m_TextureData.pixels.begin(), m_TextureData.pixels.end(), UInt8(0));
    ApplyTexture();
    // The packing state must restart together with the cleared pixels, or cells of glyphs that are
    // gone would still block space.
    ResetPackingState();
    m_PageIndex = 0;
    // A size of 0 counts as the default size, so it does not shrink pages to one texel.
    unsigned fontSize = unsigned(m_FontSize > 0 ? m_FontSize : 16);
    // Pages are squares with a power-of-two side, no wider than the texture. Font size 16 asks for
    // 128, which gives four pages in a 256 x 256 texture; size 20 asks for 160, rounded up to 256,
    // which gives one.
    m_AreaSide = std::min(m_TexWidth, std::max(m_AreaSide, NextPowerOfTwo(8 * fontSize)));
    return true;
}

void Font::ApplyTexture()
{
    m_TextureData.Apply();
    // The reference is held as a plain object, so it is looked up again by instance ID as a
    // Texture2D. Without one, the upload is counted and nothing is copied.
    Texture2D* found = PPtr<Texture2D>::FromInstanceID(m_Texture.GetInstanceID()).Get();
    if (found == nullptr || m_TextureData.width == 0)
        return;
    Texture2D& texture = *found;
    const int w = int(m_TextureData.width), h = int(m_TextureData.height);
    if (texture.GetDataWidth() != w || texture.GetDataHeight() != h || texture.GetTextureFormat() != kTexFormatAlpha8 ||
        texture.GetRawImageData() == nullptr)
    {
        if (!texture.InitTexture(w, h, kTexFormatAlpha8, 0))
            return;
    }
    // Guards the copy below, which writes the full glyph buffer into the texture's own storage.
    if (texture.GetRawImageDataSize() < m_TextureData.pixels.size())
        return;
    std::memcpy(texture.GetRawImageData(), m_TextureData.pixels.data(), m_TextureData.pixels.size());
    texture.SetIsReadable(true);
    texture.Apply(false, false);
}

// Doubles the smaller side, or the height when they are equal: 256 x 256 goes to 256 x 512, then
// 512 x 512. This changes the numbers alone; ResetCachedTexture must follow to resize the pixels
// and restart the packing.
void Font::GrowTexture(int largestSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    m_AreaSide = std::min(m_TexWidth, std::max(m_AreaSide, NextPowerOfTwo(4 * unsigned(std::max(largestSize, 0)))));
}

// Renders one glyph, finds it a cell, writes its pixels and adds its record. Returns false when
// neither the current page nor a later one has room, leaving the caller to clear or enlarge the
// texture. The pixels are not uploaded here; that is up to ApplyTexture.
bool Font::AddCharacterToTexture(int code, int size, int style)
{
    RenderedGlyph glyph;
    if (!RenderCharacterBitmap(*this, code, size, unsigned(style) | m_DefaultStyle, glyph))
        glyph = RenderedGlyph();
    int w = glyph.width, h = glyph.rows;
    const UInt8* bits = glyph.bitmap;
    bool flipped = false;
    std::vector<UInt8> copy;
    // Wide glyphs are stored upright: rows and columns trade places and both run backwards. In a 3
    // x 2 bitmap, the first texel goes to 2 * 2 + 1 = 5, the last place in the copy. The record's
    // flipped flag tells users of the uv about it.
    if (bits != nullptr && w > h)
    {
        copy.assign(size_t(w) * size_t(h), 0);
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < h; ++j)
                copy[size_t(w - 1 - i) * size_t(h) + size_t(h - 1 - j)] = bits[size_t(j) * size_t(glyph.pitch) + size_t(i)];
        std::swap(w, h);
        bits = copy.data();
        flipped = true;
    }
    else if (bits != nullptr && glyph.pitch > w)
    {
        copy.resize(size_t(w) * size_t(h));
        for (int j = 0; j < h; ++j)
            std::memcpy(&copy[size_t(j) * size_t(w)], bits + size_t(j) * size_t(glyph.pitch), size_t(w));
        bits = copy.data();
    }
    int P = m_CharacterPadding, S = m_CharacterSpacing;
    Rectf vert = glyph.vert;
    // The quad grows by the padding on each side to match the uv area; its height is negative,
    // hence the subtraction.
    vert.x -= float(P);
    vert.y += float(P);
    vert.width += float(2 * P);
    vert.height -= float(2 * P);
    // The cell holds the padding on both sides plus the spacing once. With padding 1 and spacing
    // 1, a 10 x 12 glyph takes 13 x 15.
    int cw = w + 2 * P + S, ch = h + 2 * P + S;

    unsigned pages = (m_TexHeight / m_AreaSide) * (m_TexWidth / m_AreaSide);
    std::set<Position>::iterator found = m_Candidates.end();
    // Searches from the current candidate to the end, then once from the first, then moves to the
    // next page. Earlier pages are not searched again, because their cells are forgotten when the
    // packing state resets.
    for (;;)
    {
        bool fromFirst = m_CurrentCandidate == m_Candidates.begin();
        for (auto it = m_CurrentCandidate; it != m_Candidates.end(); ++it)
            if (IsRectFree(it->x, it->y, cw, ch))
            {
                found = it;
                break;
            }
        if (found != m_Candidates.end())
            break;
        if (!fromFirst)
            m_CurrentCandidate = m_Candidates.begin();
        else if (m_PageIndex + 1 < pages)
        {
            ++m_PageIndex;
            ResetPackingState();
        }
        else
            return false;
    }
    int x = found->x, y = found->y;
    // Candidates are corners of earlier cells and may leave gaps, so the cell slides left and then
    // up while it stays free.
    while (x - 1 > 0 && IsRectFree(x - 1, y, cw, ch))
        --x;
    while (y - 1 > 0 && IsRectFree(x, y - 1, cw, ch))
        --y;
    m_PlacedRects.push_back(Cell{x, y, cw, ch});
    // Taken before the erase, which invalidates found but leaves other set iterators valid.
    auto next = std::next(found);
    m_Candidates.erase(found);
    m_CurrentCandidate = next;
    // The corners to the right of the cell and below it become new candidates. The set orders them
    // by x + y, so places near the page's origin are tried first.
    m_Candidates.insert(Position{x + cw, y});
    m_Candidates.insert(Position{x, y + ch});
    if (m_CurrentCandidate == m_Candidates.end())
        m_CurrentCandidate = m_Candidates.begin();

    // Turns the page number into a texel offset, row by row. With pages of 256 in a texture 512
    // wide, page 3 gives 768, so the offset is 768 % 512 = 256 across and 256 * (768 / 512) = 256
    // down.
    unsigned corner = m_PageIndex * m_AreaSide;
    int tx = x + int(corner % m_TexWidth);
    int ty = y + int(m_AreaSide * (corner / m_TexWidth));
    if (bits != nullptr)
        m_TextureData.Write(unsigned(tx + P), unsigned(ty + P), unsigned(w), unsigned(h), bits);
    // Covers glyph and padding but not the spacing. It starts at the far edge and has a negative
    // height: 12 rows with padding 1 at ty = 0 run from 14 back to 0.
    Rectf uv(float(tx) / float(m_TexWidth), float(ty + h + 2 * P) / float(m_TexHeight), float(w + 2 * P) / float(m_TexWidth),
             -float(h + 2 * P) / float(m_TexHeight));
    AddRenderedCharacter(uv, vert, glyph.advance, code, flipped, size, style);
    return true;
}

// Makes sure the texture holds the glyphs of a text. True for a fixed font without doing anything;
// false when the texture cannot be set up or has reached its limit. A rebuild moves glyphs, so uv
// values fetched before this call may no longer hold.
bool Font::RequestCharacters(const UInt16* text, int count, int size, int style, const FormatChange* changes, int changeCount)
{
    if (!IsDynamic())
        return true;
    if (m_TextureData.width == 0 && !ResetCachedTexture())
        return false;
    std::vector<int> codes(text, text + count);
    std::vector<int> sizes, styles;
    bool rebuilt = false;
    int largest = 0;
    for (;;)
    {
        bool failed = false, added = false;
        // (size, style) of each open tag; the base is the request's own.
        std::vector<std::pair<int, int> > stack(1, std::make_pair(size, style));
        int next = 0;
        for (int i = 0; i < int(codes.size()); ++i)
        {
            // Applies the tags that start here and jumps over their markup. In "a<b>c</b>" the tag
            // at 1 with length 3 moves i to 4, so 'c' is requested in bold; the closing tag at 5
            // with length 4 moves i to 9, the end. A loop is needed because one tag may directly
            // follow another.
            while (next < changeCount && changes[next].start <= i)
            {
                const FormatChange& change = changes[next++];
                if (change.flags & FormatChange::kClosing)
                {
                    // The base entry stays, so surplus closing tags cannot empty the stack.
                    if (stack.size() > 1)
                        stack.pop_back();
                }
                else
                {
                    std::pair<int, int> top = stack.back();
                    top.second |= change.flags & (FormatChange::kBold | FormatChange::kItalic);
                    if (change.flags & FormatChange::kSize)
                        top.first = change.size;
                    stack.push_back(top);
                }
                i += change.length;
            }
            if (i >= int(codes.size()))
                break;
            int s = stack.back().first, st = stack.back().second;
            // Filled after a first failure: -1 for characters of the text, which still follow the
            // tags, and explicit values for the glyphs appended behind them.
            if (!sizes.empty() && sizes[size_t(i)] != -1)
                s = sizes[size_t(i)], st = styles[size_t(i)];
            if (s == 0)
                s = m_FontSize;
            largest = std::max(largest, s);
            if (codes[size_t(i)] < 32 || HasCharacterInTexture(codes[size_t(i)], s, st))
                continue;
            if (AddCharacterToTexture(codes[size_t(i)], s, st))
            {
                added = true;
                continue;
            }
            // The first failure retries at the same size. Each later one enlarges the texture
            // first, until ResetCachedTexture refuses the size.
            if (sizes.empty())
            {
                // Keep what this frame uses, then retry on a cleared texture.
                int frame = GetCurrentFrame();
                sizes.assign(codes.size(), -1);
                styles.assign(codes.size(), -1);
                for (const CharacterInfo& record : m_CharacterRects)
                    if (record.lastUsedFrame == frame)
                    {
                        codes.push_back(int(record.index) + m_AsciiStartOffset);
                        sizes.push_back(record.size);
                        styles.push_back(record.style);
                    }
            }
            else
                GrowTexture(largest);
            rebuilt = true;
            if (!ResetCachedTexture())
                return false;
            failed = true;
            break;
        }
        if (failed)
            continue;
        // One upload covers all glyphs added in this pass.
        if (added)
            ApplyTexture();
        break;
    }
    if (rebuilt)
    {
        // Every cached layout points at glyphs that moved; a rebuild started from inside that
        // flush tells layouts again but not scripts.
        ++gRebuildDepth;
        if (gLayoutFlush != nullptr)
            gLayoutFlush();
        --gRebuildDepth;
        // Runs after the count is back down, so a rebuild started from the callback itself counts
        // as outermost and is reported too.
        if (gRebuildDepth == 0 && gRebuildCallback != nullptr)
            gRebuildCallback(*this);
    }
    return true;
}

#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializeTypes.h"

struct FontFaceTable;

// One glyph record.
struct CharacterInfo
{
    UInt32 index;        // table index; all bits set marks an empty slot
    Rectf uv;            // texture area; height negative for glyphs packed at run time
    Rectf vert;          // quad relative to the pen
    float width;         // advance
    int size;            // 0: the font's own size
    int style;           // 1 bold, 2 italic
    int lastUsedFrame;
    bool flipped;        // stored rotated in the texture

    CharacterInfo();
};

// The texture a dynamic font packs its glyphs into: 8-bit alpha texels kept on the CPU, with a
// count of the uploads a device would get, until textures land.
struct FontTexture
{
    unsigned width = 0, height = 0;
    std::vector<UInt8> pixels;
    int uploads = 0;
    bool Initialize(unsigned w, unsigned h);
    void Write(unsigned x, unsigned y, unsigned w, unsigned h, const UInt8* data);
    void Apply() { ++uploads; }
};

// A font asset: a fixed font whose glyphs were placed ahead of time, or a dynamic one
// (m_ConvertCase -2) whose glyphs FreeType renders on demand into its texture.
class Font : public NamedObject
{
    REGISTER_DERIVED_CLASS(Font, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kDynamicFont = -2 };
    struct KerningKey
    {
        UInt16 first, second;
        bool operator<(const KerningKey& o) const { return first != o.first ? first < o.first : second < o.second; }
    };
    typedef std::map<KerningKey, float> KerningValues;

    explicit Font(MemLabelId label);
    ~Font() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    static void InitializeClass();
    static void CleanupClass();

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    int GetCharacterIndex(int code) const;
    bool GetCharacterInfo(int code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped);
    bool HasCharacterInTexture(int code, int size, int style);
    bool HasCharacter(int code);
    float GetCharacterWidth(int code, int size, int style);
    float GetLineSpacing(int size) const;
    void SetFontNames(const std::vector<std::string>& names);
    void CacheRects();
    void AddRenderedCharacter(const Rectf& uv, const Rectf& vert, float width, int code, bool flipped, int size, int style);

    // Dynamic glyphs. Per-character size and style lists come only from a rebuild.
    bool RequestCharacters(const UInt16* text, int count, int size, int style);
    bool ResetCachedTexture();
    bool AddCharacterToTexture(int code, int size, int style);
    void GrowTexture(int largestSize);
    bool IsRectFree(int x, int y, int w, int h) const;
    void ResetPackingState();
    bool LoadFontData();

    // Settings as the asset holds them.
    void SetDynamicFontData(const std::vector<UInt8>& data, int fontSize);
    void SetConvertCase(int mode) { m_ConvertCase = mode; }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    void SetCharacterSpacingAndPadding(int spacing, int padding) { m_CharacterSpacing = spacing; m_CharacterPadding = padding; }
    void SetFontSize(int size) { m_FontSize = size; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetFontRenderingMode(int mode) { m_FontRenderingMode = mode; }
    void SetFallbackFonts(const std::vector<PPtr<Font> >& fonts) { m_FallbackFonts = fonts; }
    std::vector<CharacterInfo>& GetCharacterRects() { return m_CharacterRects; }
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }
    const std::vector<PPtr<Font> >& GetFallbackFonts() const { return m_FallbackFonts; }
    int GetFontSize() const { return m_FontSize; }
    float GetAscent() const { return m_Ascent; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    FontTexture& GetTexture() { return m_Texture; }
    unsigned GetTexWidth() const { return m_TexWidth; }
    unsigned GetTexHeight() const { return m_TexHeight; }
    unsigned GetAreaSide() const { return m_AreaSide; }
    unsigned GetPageIndex() const { return m_PageIndex; }
    FontFaceTable& GetFaceTable() { return *m_FaceTable; }
    KerningValues& GetKerningValues() { return m_KerningValues; }

    // The frame counter glyph records are stamped with (the player's frame count).
    typedef int FrameCounter();
    static void SetFrameCounter(FrameCounter* counter);
    static int GetCurrentFrame();
    // The device's largest texture side; the limit is at most 4096.
    static void SetMaxTextureSize(int size);
    // Told once per outermost texture rebuild (text layouts, script callbacks).
    typedef void RebuildCallback(Font& font);
    static void SetTextureRebuildCallback(RebuildCallback* callback);

private:
    CharacterInfo* FindRecord(int code, int size, int style, bool forPresence);
    void InsertCharacterInCache(const CharacterInfo& record);

    KerningValues m_KerningValues;
    float m_Kerning;
    float m_LineSpacing;
    int m_CharacterSpacing;
    int m_CharacterPadding;
    int m_AsciiStartOffset;
    int m_FontSize;
    int m_ConvertCase;
    float m_PixelScale;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<CharacterInfo> m_SortedGlyphs;
    CharacterInfo m_CharacterTable[256];
    std::vector<UInt8> m_FontData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font> > m_FallbackFonts;

    struct Position
    {
        int x, y;
        bool operator<(const Position& o) const { return x + y != o.x + o.y ? x + y < o.x + o.y : x < o.x; }
    };
    struct Cell { int x, y, w, h; };
    std::vector<Cell> m_PlacedRects;
    std::set<Position> m_Candidates;
    std::set<Position>::iterator m_CurrentCandidate;
    unsigned m_TexWidth, m_TexHeight;
    unsigned m_AreaSide;
    unsigned m_PageIndex;

    UInt32 m_DefaultStyle;
    float m_Ascent;
    int m_FontRenderingMode;
    FontFaceTable* m_FaceTable;
    FontTexture m_Texture;
};

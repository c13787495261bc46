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

    // Size, style and the frame are run-time state: 44 bytes a record in a binary stream.
    static const char* GetTypeString() { return "CharacterInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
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
    // Kerning by the pair's full codes.
    typedef std::pair<UInt16, UInt16> KerningKey;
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
    // The size and style a lookup uses: the font's own size reads as 0, and a fixed font
    // reports the overrides it cannot honour and drops them. A caller making several lookups
    // for one request resolves once, so the refusal is reported once.
    void ResolveSizeAndStyle(int& size, int& style) const;
    float GetLineSpacing(int size) const;
    void SetFontNames(const std::vector<std::string>& names);
    void CacheRects();
    void AddRenderedCharacter(const Rectf& uv, const Rectf& vert, float width, int code, bool flipped, int size, int style);

    // One rich-text tag as the glyph requests see it: the characters [start, start + length)
    // are markup; an opening tag adds its style bits and, with the size bit, its size.
    struct FormatChange
    {
        enum { kBold = 1, kItalic = 2, kSize = 8, kClosing = 0x8000 };
        int start, length, flags, size;
    };
    // Dynamic glyphs, at the size and style in force at each character. Per-character size
    // and style lists come only from a rebuild.
    bool RequestCharacters(const UInt16* text, int count, int size, int style, const FormatChange* changes = nullptr,
                           int changeCount = 0);
    bool ResetCachedTexture();
    bool AddCharacterToTexture(int code, int size, int style);
    void GrowTexture(int largestSize);
    // Counts an upload of the glyph pixels and copies them into m_Texture when that is a
    // Texture2D (8-bit alpha, re-initialised at the glyph texture's size when it differs).
    void ApplyTexture();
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
    // The names as stored, without the texture reset SetFontNames does.
    std::vector<std::string>& GetFontNamesForWrite() { return m_FontNames; }
    const std::vector<PPtr<Font> >& GetFallbackFonts() const { return m_FallbackFonts; }
    int GetFontSize() const { return m_FontSize; }
    float GetAscent() const { return m_Ascent; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    FontTexture& GetTexture() { return m_TextureData; }
    float GetPixelScale() const { return m_PixelScale; }
    float GetKerning() const { return m_Kerning; }
    int GetConvertCase() const { return m_ConvertCase; }
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    UInt32 GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(UInt32 style) { m_DefaultStyle = style; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    void SetKerning(float kerning) { m_Kerning = kerning; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    const std::vector<UInt8>& GetFontData() const { return m_FontData; }
    // Materials and textures are objects of classes still to come: held by instance ID.
    PPtr<Object> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<Object> material) { m_DefaultMaterial = material; }
    PPtr<Object> GetTextureObject() const { return m_Texture; }
    void SetTextureObject(PPtr<Object> texture) { m_Texture = texture; }
    // Replaces the glyph records (scripts may, for fixed and dynamic fonts alike).
    void SetCharacterRects(const std::vector<CharacterInfo>& rects);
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
    // Told once per outermost texture rebuild (the script callback).
    typedef void RebuildCallback(Font& font);
    static void SetTextureRebuildCallback(RebuildCallback* callback);
    // Told after every texture rebuild: drops the cached text layouts.
    typedef void LayoutFlushCallback();
    static void SetLayoutFlushCallback(LayoutFlushCallback* callback);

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
    PPtr<Object> m_DefaultMaterial;
    PPtr<Object> m_Texture;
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
    FontTexture m_TextureData;
};

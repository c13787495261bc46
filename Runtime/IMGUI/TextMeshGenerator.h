#pragma once

#include <vector>
#include "Runtime/IMGUI/TextFormatting.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Font;
class VertexChannelMap;
struct ScriptingString;

// Text as UTF-16 units, owned or borrowed.
struct UTF16String
{
    UInt16* text = nullptr;
    int length = 0;
    bool owns = false;

    UTF16String() {}
    explicit UTF16String(const char* utf8);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();
    void Assign(const UInt16* units, int count);

    // The scripting library, which owns script strings, defines these two.
    // From a script string: its units are copied, not referenced in place, since the collector
    // moves managed strings; null or empty gives the empty text.
    void Borrow(ScriptingString* string);
    // Null for the empty text; otherwise a new script string of the units up to the first 0.
    ScriptingString* ToScriptingString() const;
};

// One cached text layout: a quad per character (four vertices, top left, top right, bottom
// right, bottom left) plus four for a final virtual newline, laid out with wrapping, tab stops,
// alignment, kerning and rich-text markup. Meshes are arrays until meshes exist.
class TextMeshGenerator
{
public:
    struct Vertex
    {
        Vector3f position;
        UInt8 color[4];
        Vector2f uv;
    };

    // A null font is the built-in "Arial.ttf".
    static TextMeshGenerator& Get(const UTF16String& text, Font* font, int anchor, int alignment, float wrapWidth,
                                  float tabSize, float lineSpacing, bool richText, bool pixelCorrect, const UInt8 color[4],
                                  int fontSize = 0, int fontStyle = 0);
    // Drops generators unused for 6 frames; once per frame.
    static void GarbageCollect(int frame);
    // Drops every generator (after a font texture rebuild).
    static void Flush();
    static size_t GetCacheSize();

    Vector2f GetTextOffset(const Rectf& r) const;
    Vector2f GetCursorPosition(const Rectf& r, int index) const;
    // The character index nearest to a point, by the cursor positions.
    int GetCursorIndexAtPosition(const Rectf& r, const Vector2f& p) const;

    // Draws sub-mesh 0 with the channels of the pass the caller has set; once per pass.
    void Render(const VertexChannelMap& channels);

    const Rectf& GetRect() const { return m_Rect; }
    const std::vector<Vertex>& GetVertices() const { return m_Vertices; }
    const std::vector<std::vector<UInt16> >& GetSubMeshes() const { return m_Indices; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }

private:
    void Generate();

    float m_WrapWidth;
    int m_Anchor;
    int m_Alignment;
    float m_LineSpacing;
    float m_TabSize;
    bool m_RichText;
    int m_FontID;
    int m_FontSize;
    int m_FontStyle;
    UInt8 m_Color[4];
    bool m_PixelCorrect;
    Rectf m_Rect;
    UTF16String m_Text;
    std::vector<Vertex> m_Vertices;
    std::vector<std::vector<UInt16> > m_Indices;
    std::vector<Vector2f> m_CursorPositions;
    int m_LastUsedFrame;
};

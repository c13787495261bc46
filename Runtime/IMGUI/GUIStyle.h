#pragma once

#include <string>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeTypes.h"

class Font;
class Texture;
class Texture2D;
struct GUIState;
namespace Vireo { class Material; }

// What a control shows: a text, a tooltip and an image (a texture's instance ID, 0 none). The
// scripts' contents are converted into one shared instance that is valid until the next
// conversion.
struct GUIContent
{
    UTF16String text;
    UTF16String tooltip;
    int image = 0;

    Texture* GetImage() const;
};

// The background and text colour of one of a style's eight states.
struct GUIStyleState
{
    PPtr<Texture2D> background;
    ColorRGBAf textColor = ColorRGBAf(0.0F, 0.0F, 0.0F, 1.0F);

    static const char* GetTypeString() { return "GUIStyleState"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(background, "m_Background");
        transfer.Transfer(textColor, "m_TextColor");
    }
};

// How one kind of control looks: eight states, offsets, font and text options. It draws itself
// in a rectangle with a content during repaint events and measures contents.
class GUIStyle
{
public:
    enum ImagePosition
    {
        kImageLeft = 0,
        kImageAbove = 1,
        kImageOnly = 2,
        kTextOnly = 3
    };

    static const char* GetTypeString() { return "GUIStyle"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Draws with explicit state flags (only in repaint events).
    void Draw(GUIState& state, const Rectf& rect, GUIContent& content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus) const;
    // Draws with the flags the control's ID gives; keeps the tooltips.
    void DrawControl(GUIState& state, const Rectf& rect, GUIContent& content, int controlID, bool on) const;
    void DrawCursor(GUIState& state, const Rectf& rect, GUIContent& content, int position, const ColorRGBAf& cursorColor) const;
    void DrawWithTextSelection(GUIState& state, const Rectf& rect, GUIContent& content, bool isHover, bool isActive,
                               bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition, int first, int last,
                               const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;

    Vector2f CalcSize(GUIState& state, GUIContent& content) const;
    float CalcHeight(GUIState& state, GUIContent& content, float width) const;
    void CalcMinMaxWidth(GUIState& state, GUIContent& content, float& minWidth, float& maxWidth) const;
    Vector2f GetCursorPixelPosition(GUIState& state, const Rectf& rect, GUIContent& content, int index) const;
    int GetCursorStringIndex(GUIState& state, const Rectf& rect, GUIContent& content, const Vector2f& point) const;
    float GetLineHeight() const;
    Font* GetCurrentFont() const;

    // The chosen state: the flags pick it, a state without background falls back to normal.
    const GUIStyleState& GetStyleState(bool enabled, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    // Where the image and the text go inside the padded rectangle.
    void CalcContentRects(const Rectf& contentRect, const Vector2f& imageSize, const Vector2f& textSize,
                          Rectf& imageRect, Rectf& textRect) const;

    // The font every style without its own uses; null selects the built-in "Arial.ttf".
    static void SetDefaultFont(Font* font);
    static Font* GetDefaultFont();
    // The built-in font, or null with its log line.
    static Font* LoadBuiltinGUIFont();

    GUIStyleState& GetState(int index) { return (&m_Normal)[index]; }
    const GUIStyleState& GetState(int index) const { return (&m_Normal)[index]; }
    RectOffset& GetRectOffset(int index) { return (&m_Border)[index]; }

    std::string m_Name;
    GUIStyleState m_Normal;
    GUIStyleState m_Hover;
    GUIStyleState m_Active;
    GUIStyleState m_Focused;
    GUIStyleState m_OnNormal;
    GUIStyleState m_OnHover;
    GUIStyleState m_OnActive;
    GUIStyleState m_OnFocused;
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    PPtr<Font> m_Font;
    int m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int m_TextClipping = 0;
    int m_ImagePosition = 0;
    Vector2f m_ContentOffset = Vector2f(0.0F, 0.0F);
    Vector2f m_ClipOffset = Vector2f(0.0F, 0.0F);
    float m_FixedWidth = 0.0F;
    float m_FixedHeight = 0.0F;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

private:
    void DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const;
    void DrawContent(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyleState& styleState) const;
    // The laid-out text for the rectangle, or null without text or font.
    TextMeshGenerator* GetGeneratedText(GUIState& state, const Rectf& rect, GUIContent& content, const ColorRGBAf& color) const;
    // The layout that measuring and cursor queries share with the drawn normal state.
    TextMeshGenerator* GetMeasuringText(GUIState& state, const Rectf& rect, GUIContent& content) const;
    Rectf ContentRect(const Rectf& rect) const;
};

template<class TransferFunction>
void GUIStyle::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Normal, "m_Normal");
    transfer.Transfer(m_Hover, "m_Hover");
    transfer.Transfer(m_Active, "m_Active");
    transfer.Transfer(m_Focused, "m_Focused");
    transfer.Transfer(m_OnNormal, "m_OnNormal");
    transfer.Transfer(m_OnHover, "m_OnHover");
    transfer.Transfer(m_OnActive, "m_OnActive");
    transfer.Transfer(m_OnFocused, "m_OnFocused");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_Margin, "m_Margin");
    transfer.Transfer(m_Padding, "m_Padding");
    transfer.Transfer(m_Overflow, "m_Overflow");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_WordWrap, "m_WordWrap");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_TextClipping, "m_TextClipping");
    transfer.Transfer(m_ImagePosition, "m_ImagePosition");
    transfer.Transfer(m_ContentOffset, "m_ContentOffset");
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    transfer.Align();
}

// The GUI clip rectangle: anything drawn outside it samples the clip texture's transparent
// border. A rectangle without area cannot be mapped, so it answers false and the caller skips
// its draw.
bool SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();
void InitializeGUIClipTexture();
Vireo::Material* GetGUIBlendMaterial();
Vireo::Material* GetGUIBlitMaterial();
Vireo::Material* GetGUITextMaterial();
// Drops the clip texture, the materials and the default font (engine shut-down).
void CleanupGUIStyleResources();

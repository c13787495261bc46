#pragma once

#include <string>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"

class Font;
class TextMeshGenerator;
namespace Vireo { class Material; }

// A string in screen space at its transform's viewport position, laid out by the text mesh
// generator and drawn with its material after the camera. Pixel-correct text sits on whole
// pixels at the font's own size; other text is scaled by the transform and the font's pixel
// scale.
class GUIText : public GUIElement
{
    REGISTER_DERIVED_CLASS(GUIText, GUIElement)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit GUIText(MemLabelId label);
    ~GUIText() override;

    void Reset() override;
    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // The font and material to draw with; either or both null when none can be found.
    void GetFontAndMaterial(Font*& font, Vireo::Material*& material);

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    Font* GetFont() const;
    void SetFont(Font* font);
    Vireo::Material* GetMaterial() const;
    void SetMaterial(Vireo::Material* material);
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment) { m_Alignment = SInt16(alignment); }
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor) { m_Anchor = SInt16(anchor); }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size) { m_TabSize = size; }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText) { m_RichText = richText; }
    const Vector2f& GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    const ColorRGBA32& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA32& color) { m_Color = color; }

    // The generator of the current text and settings for the font, and its raw offset.
    TextMeshGenerator& GetGenerator(Font* font, Vector2f& rawOffset);

private:
    std::string m_Text;
    SInt16 m_Alignment;
    SInt16 m_Anchor;
    float m_LineSpacing;
    float m_TabSize;
    bool m_PixelCorrect;
    bool m_RichText;
    Vector2f m_PixelOffset;
    int m_FontSize;
    int m_FontStyle;
    ColorRGBA32 m_Color;
    PPtr<Font> m_Font;
    PPtr<Vireo::Material> m_Material;
};

// Registers the GUI text class; the player calls it at start-up.
void RegisterGUITextClass();

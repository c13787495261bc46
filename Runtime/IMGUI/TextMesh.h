#pragma once

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"

class Font;
class Mesh;

// Text in the scene: the text mesh generator lays the text out, the component's own mesh
// takes the layout scaled by the character size and the font's pixel scale, and the game
// object's MeshRenderer draws it.
class TextMesh : public Component
{
    REGISTER_DERIVED_CLASS(TextMesh, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TextMesh(MemLabelId label);
    ~TextMesh() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // The component's own mesh, made on first use (hide flags 13).
    Mesh* GetMesh();
    // The component's font, else the built-in "Arial.ttf".
    Font* GetFont() const;
    void ApplyToMesh();

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text);
    void SetFont(Font* font);
    void SetAlignment(int alignment);
    void SetAnchor(int anchor);
    void SetCharacterSize(float size);
    void SetOffsetZ(float offset);
    void SetColor(const ColorRGBA32& color);
    int GetAlignment() const { return m_Alignment; }
    int GetAnchor() const { return m_Anchor; }
    float GetCharacterSize() const { return m_CharacterSize; }

private:
    std::string m_Text;
    float m_OffsetZ;
    float m_CharacterSize;
    float m_LineSpacing;
    SInt16 m_Anchor;
    SInt16 m_Alignment;
    float m_TabSize;
    int m_FontSize;
    int m_FontStyle;
    bool m_RichText;
    PPtr<Font> m_Font;
    ColorRGBA32 m_Color;
    PPtr<Mesh> m_Mesh;
};

// Applies every text mesh again (after a font texture rebuild moved the glyphs).
void RefreshTextMeshes();

// Registers the text mesh class after the engine's class list; the player calls it at start-up.
void RegisterTextMeshClass();

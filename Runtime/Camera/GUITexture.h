#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

class Texture;
namespace Vireo { class Material; }
namespace Glazework { class PropertySheet; }

// A texture in screen space, placed and sized by its transform in viewport space, extended by
// a pixel inset, tinted by a colour and drawn as nine slices whose borders keep their size.
class GUITexture : public GUIElement
{
    REGISTER_DERIVED_CLASS(GUITexture, GUIElement)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit GUITexture(MemLabelId label);
    ~GUITexture() override;

    // "_MainTex" by number; the clean-up forgets the shared material and its shader.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    void SetBorders(int left, int right, int top, int bottom);
    int GetLeftBorder() const { return m_LeftBorder; }
    int GetRightBorder() const { return m_RightBorder; }
    int GetTopBorder() const { return m_TopBorder; }
    int GetBottomBorder() const { return m_BottomBorder; }

    // The element's own sheet (null before a texture resolved once).
    const Glazework::PropertySheet* GetPropertySheet() const { return m_Sheet; }
    void UpdatePropertySheet();

private:
    void DrawBordered(const Rectf& r);

    int m_LeftBorder, m_RightBorder, m_TopBorder, m_BottomBorder;
    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
    Glazework::PropertySheet* m_Sheet;
    int m_CachedWidth, m_CachedHeight, m_CachedMipLimit;
};

// The shared material of "Internal-GUITexture.shader" (hide flags 13), made on first use;
// null when the built-in shader cannot be found.
Vireo::Material* GetGUITextureMaterial();

// The mip levels skipped for the texture: the global texture limit when it has mipmaps.
int GetGUITextureMipLimit(const Texture& texture);

// Sets "_MainTex" of the sheet to the texture with the scale that maps the texture's data
// inside a padded power-of-two upload. Without padding to undo the scale is the texture's UV
// scale (uvScaleByDefault) or (1, 1).
void SetGUITextureProperty(Glazework::PropertySheet& sheet, Texture& texture, bool uvScaleByDefault);

// Draws the texture's sourceRect (texture coordinates) into screenRect (pixels of the caller's
// projection, y growing downward), as nine slices when any border (pixels) is not 0. A null
// material is the shared one.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBA32 color, Vireo::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Vireo::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Vireo::Material* material);

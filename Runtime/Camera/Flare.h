#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Utilities/dynamic_array.h"

class Texture;

// One quad of a lens flare: an image of the flare texture placed along the line from the
// light (0) through the screen centre (1).
struct FlareQuad
{
    DECLARE_SERIALIZE_NO_PPTR(FlareQuad)

    int m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 10.0f;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 1);
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = false;
    bool m_Fade = true;
};

// How the images sit in the flare texture.
enum FlareTextureLayout
{
    kFlareLayoutLargeRestSmall = 0,
    kFlareLayoutMixedSizes = 1,
    kFlareLayout1x1 = 2,
    kFlareLayout2x2 = 3,
    kFlareLayout3x3 = 4,
    kFlareLayout4x4 = 5
};

// A lens-flare asset: the quads, the texture holding their images and its layout.
class Flare : public NamedObject
{
    REGISTER_DERIVED_CLASS(Flare, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Flare(MemLabelId label);
    ~Flare() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    const dynamic_array<FlareQuad>& GetQuads() const { return m_Elements; }
    dynamic_array<FlareQuad>& GetQuads() { return m_Elements; }
    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool fog) { m_UseFog = fog; }

    // Half a texel of the texture (0, 0 without one), computed once.
    void GetHalfTexel(float& hx, float& hy);

private:
    dynamic_array<FlareQuad> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout;
    bool m_UseFog;
    float m_HalfTexel[2];
};

// The image's rectangle in the layout: u from the left (left, right), v' from the top (top,
// bottom), inset by the half texel. A layout below 0 is read as the 1 × 1 grid.
void GetFlareImageRect(int layout, int image, float hx, float hy, float& uLeft, float& uRight, float& vTop, float& vBottom);

// Registers the flare asset class; not a row of the engine's class list.
void RegisterFlareClass();

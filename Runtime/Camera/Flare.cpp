/*
 * Stores a flare's texture, image layout and list of quads, and works out which part of the
 * texture an image number refers to. The half-texel size is computed on first request and cached,
 * with -1 meaning not computed. Code that replaces the texture must reset that cache. The caller
 * passes the cached values into the rectangle function, which depends on nothing but its
 * arguments.
 */
#include "Runtime/Camera/Flare.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

template<class TransferFunction>
void FlareQuad::Transfer(TransferFunction& transfer)
{
    // The calls fix the order and names of the fields in the serialized data, so existing assets
    // depend on both.
    transfer.Transfer(m_ImageIndex, "imageIndex");
    transfer.Transfer(m_Position, "position");
    transfer.Transfer(m_Size, "size");
    transfer.Transfer(m_Color, "color");
    transfer.Transfer(m_UseLightColor, "useLightColor");
    transfer.Transfer(m_Rotate, "rotate");
    transfer.Transfer(m_Zoom, "zoom");
    transfer.Transfer(m_Fade, "fade");
    transfer.Align();
}

IMPLEMENT_CLASS(Flare)
IMPLEMENT_OBJECT_SERIALIZE(Flare)

Flare::Flare(MemLabelId label)
    : NamedObject(label), m_Elements(kMemRenderer), m_TextureLayout(kFlareLayoutLargeRestSmall), m_UseFog(true)
{
    m_HalfTexel[0] = m_HalfTexel[1] = -1.0f;
}

Flare::~Flare() {}

template<class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture");
    transfer.Transfer(m_TextureLayout, "m_TextureLayout");
    transfer.Transfer(m_Elements, "m_Elements");
    transfer.Transfer(m_UseFog, "m_UseFog");
    transfer.Align();
}

void Flare::Reset()
{
    Super::Reset();
    m_Elements.clear();
    m_TextureLayout = kFlareLayoutLargeRestSmall;
    m_UseFog = true;
    m_HalfTexel[0] = m_HalfTexel[1] = -1.0f;
}

void Flare::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Loading can replace the texture without going through SetTexture, so the cached size is
    // dropped here too.
    m_HalfTexel[0] = m_HalfTexel[1] = -1.0f;
}

Texture* Flare::GetTexture() const { return m_FlareTexture.Get(); }

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = texture;
    m_HalfTexel[0] = m_HalfTexel[1] = -1.0f;
}

void Flare::GetHalfTexel(float& hx, float& hy)
{
    // Testing the first entry is enough because both are set and reset together. Without a texture
    // the result is 0, which also counts as cached until the next reset.
    if (m_HalfTexel[0] == -1.0f)
    {
        const Texture* texture = m_FlareTexture.Get();
        m_HalfTexel[0] = texture != nullptr ? 0.5f * texture->GetTexelSizeX() : 0.0f;
        m_HalfTexel[1] = texture != nullptr ? 0.5f * texture->GetTexelSizeY() : 0.0f;
    }
    hx = m_HalfTexel[0];
    hy = m_HalfTexel[1];
}

// Gives an image's texture rectangle, with vTop the smaller v. The half texel pulls edges inward
// so that filtering doesn't pick up the neighbouring image.
void GetFlareImageRect(int layout, int image, float hx, float hy, float& uLeft, float& uRight, float& vTop, float& vBottom)
{
    if (image < 0)
        image = 0;
    if (layout == kFlareLayoutLargeRestSmall)
    {
        if (image == 0)
        {
            uLeft = hx, uRight = 1.0f - hx, vTop = hy, vBottom = 0.5f - hy;
            return;
        }
        // Image 0 fills the upper half; the others sit below in two columns of quarter-height
        // rows. Image 4 gives c = 1, r = 1, so u 0.5 to 1 and v 0.75 to 1 before the inset.
        const int c = (image - 1) % 2, r = (image - 1) / 2;
        uLeft = c / 2.0f + hx, uRight = (c + 1) / 2.0f - hx;
        vTop = 0.5f + r / 4.0f + hy, vBottom = 0.5f + (r + 1) / 4.0f - hy;
        return;
    }
    if (layout == kFlareLayoutMixedSizes)
    {
        switch (image)
        {
        case 0: uLeft = 0.0f, uRight = 1.0f - hx, vTop = 0.0f, vBottom = 0.5f - hy; return;
        case 1: uLeft = 0.0f, uRight = 0.5f - hx, vTop = 0.5f, vBottom = 0.75f - hy; return;
        case 2: uLeft = 0.0f, uRight = 0.5f - hx, vTop = 0.75f, vBottom = 1.0f - hy; return;
        default: break;
        }
        // From image 3 on, the lower right quarter is split into cells 1/4 wide and 1/8 high:
        // image 6 starts at u 0.75, v 0.625.
        const int c = (image - 3) % 2, r = (image - 3) / 2;
        uLeft = 0.5f + c / 4.0f + hx, uRight = 0.5f + (c + 1) / 4.0f - hx;
        vTop = 0.5f + r / 8.0f + hy, vBottom = 0.5f + (r + 1) / 8.0f - hy;
        return;
    }
    // The grid has n columns and n rows, and an unknown lower layout falls back to one cell. With
    // n = 3, image 5 is column 2, row 1.
    const int n = layout >= kFlareLayout1x1 ? layout - 1 : 1;
    const int c = image % n, r = image / n;
    uLeft = float(c) / n + hx, uRight = float(c + 1) / n - hx;
    vTop = float(r) / n + hy, vBottom = float(r + 1) / n - hy;
}

void RegisterFlareClass()
{
    // The callback table outlives every registration pass: the entry goes in once per process.
    static bool registered = false;
    // A failed registration leaves the flag false, so the next call tries again.
    if (!registered)
        registered = RegisterClassCallbacks(ClassID_Flare, &Flare::RegisterClass, nullptr, nullptr, nullptr) != nullptr;
}

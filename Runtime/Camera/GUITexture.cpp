/*
 * Draws textures in screen space, either as a plain quad or as a grid of nine slices. The free
 * functions serve immediate drawing and store the texture in the sheet of the material they draw
 * with, while a GUITexture element keeps a sheet of its own and rebuilds it when the texture's
 * size or mip limit changes. Both paths reserve a chunk of the dynamic vertex buffer, fill it,
 * commit it and then draw it once per shader pass. They share one material and shader, found on
 * first use and kept in two globals.
 */
#include "Runtime/Camera/GUITexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

using Vireo::Material;

namespace
{
    const int kSimpleEditorField = 2048;

    PPtr<Material> gGUITextureMaterial;
    PPtr<Shader> gGUITextureShader;
    // Numbered on first use: the class start-up asks for it, drawing may come first.
    FastPropertyName MainTex()
    {
        static const FastPropertyName name("_MainTex");
        return name;
    }

    // Written straight into the reserved vertex memory, so the field order and the 24 bytes (12 +
    // 4 + 8) must agree with kGUIChannels.
    struct GUIVertex
    {
        float x, y, z;
        ColorRGBA32 color;
        float u, v;
    };
    static_assert(sizeof(GUIVertex) == 24, "position, colour and one texture coordinate");

    const UInt32 kGUIChannels = kChannelVertexBit | kChannelColorBit | kChannelTexCoord0Bit;

    // Halves round up for either sign: 2.5 gives 3 and -0.5 gives 0. Two rectangles that share an
    // edge value therefore snap it to the same pixel.
    float Snap(float a) { return std::floor(a + 0.5f); }

    // A power of two shares no bit with its predecessor: 64 & 63 is 0, while 100 & 99 is 96. Zero
    // and negative sizes answer false.
    bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

    // Clamps before scaling, so out-of-range colours saturate instead of wrapping; 0.5 becomes
    // 128.
    UInt8 ToByte(float c)
    {
        c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
        return UInt8(c * 255.0f + 0.5f);
    }

    // Two triangles per cell of a 4 x 4 vertex grid, row by row.
    void WriteGridIndices(UInt16* indices)
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const UInt16 a = UInt16(4 * row + column);
                // The two triangles share the diagonal from a + 1 to a + 4. The first cell gives 0
                // 4 1, 1 4 5 and the last (a = 10) gives 10 14 11, 11 14 15, so the nine cells
                // fill exactly 54 indices.
                const UInt16 cell[6] = {a, UInt16(a + 4), UInt16(a + 1), UInt16(a + 1), UInt16(a + 4), UInt16(a + 5)};
                std::memcpy(indices, cell, sizeof(cell));
                indices += 6;
            }
    }

    // Vertex 4 * row + column is the layout WriteGridIndices counts on. Callers put the texture's
    // bottom edge in row 0.
    void WriteGrid(GUIVertex* v, const float xs[4], const float us[4], const float ys[4], const float vs[4],
                   ColorRGBA32 color)
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                *v++ = GUIVertex{xs[column], ys[row], 0.0f, color, us[column], vs[row]};
    }

    // The scale that shows only the texture's data inside its padded upload; the fallback
    // when no padding is to be undone.
    void PaddedScale(const Texture& texture, float fallbackX, float fallbackY, float& sx, float& sy)
    {
        // Set first, so that the early return below leaves the fallback in place.
        sx = fallbackX;
        sy = fallbackY;
        const int w = texture.GetDataWidth(), h = texture.GetDataHeight();
        const GfxCaps& caps = GetGraphicsCaps();
        // A mipmapped texture needs support level 2 to go without padding; one without mipmaps
        // needs only level 1.
        const bool npot = texture.HasMipMap() ? caps.npotSupport == 2 : caps.npotSupport >= 1;
        if (texture.GetDimension() != kTexDim2D || (IsPowerOfTwo(w) && IsPowerOfTwo(h)) || npot)
            return;
        // Shifting an int by 32 or more is undefined, hence the cap at 31.
        const int k = std::min(GetGUITextureMipLimit(texture), 31);
        // Both sizes are shifted before dividing because the halved data size rounds down: 101
        // texels in a 128 upload at limit 1 give 50 / 64 = 0.78125, not 101 / 128. A device size
        // shifted down to 0 uses 1 instead of dividing by zero.
        const int deviceW = texture.GetGLWidth() >> k, deviceH = texture.GetGLHeight() >> k;
        sx = (deviceW < 1 ? 1.0f : float(w >> k) / float(deviceW)) * texture.GetUVScaleX();
        sy = (deviceH < 1 ? 1.0f : float(h >> k) / float(deviceH)) * texture.GetUVScaleY();
    }

    // Every pass of the material's shader, applied with the sheet, draws the chunk.
    void DrawChunkPerPass(Shader& shader, const Glazework::PropertySheet* sheet)
    {
        // The chunk must already be committed. It is reused for each pass, and a pass for which
        // ApplyPass returns null is skipped.
        DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
        const int subShader = shader.GetActiveSubShaderIndex();
        const int passes = shader.GetPassCount();
        for (int pass = 0; pass < passes; ++pass)
            if (const VertexChannelMap* channels = shader.ApplyPass(subShader, pass, sheet))
                vbo.RenderChunk(*channels);
    }
}

Material* GetGUITextureMaterial()
{
    if (Material* material = gGUITextureMaterial.Get())
        return material;
    // The shader has its own global because UpdatePropertySheet and DrawBordered read it directly,
    // without going through the material.
    Shader* shader = gGUITextureShader.Get();
    if (shader == nullptr)
    {
        Object* found = FindBuiltinResource(ClassID_Shader, "Internal-GUITexture.shader");
        // The class is checked before the cast. A failed lookup stores nothing, so the next call
        // tries again.
        if (found == nullptr || !found->IsDerivedFrom(ClassID_Shader))
            return nullptr;
        shader = static_cast<Shader*>(found);
        gGUITextureShader = shader;
    }
    Material* material = Material::CreateMaterial(shader, kHideAndDontSave);
    gGUITextureMaterial = material;
    return material;
}

int GetGUITextureMipLimit(const Texture& texture)
{
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}

void SetGUITextureProperty(Glazework::PropertySheet& sheet, Texture& texture, bool uvScaleByDefault)
{
    float sx, sy;
    // The fallback applies only when PaddedScale finds no padding to undo. Immediate drawing
    // passes true and gets the UV scale; the element's sheet passes false and gets (1, 1).
    PaddedScale(texture, uvScaleByDefault ? texture.GetUVScaleX() : 1.0f, uvScaleByDefault ? texture.GetUVScaleY() : 1.0f,
                sx, sy);
    sheet.SetTextureWithScaleOffset(MainTex(), &texture, sx, sy, 0.0f, 0.0f);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBA32 color, Material* material)
{
    Material* shared = GetGUITextureMaterial();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (material == nullptr)
        material = shared;
    if (material == nullptr || !HasGfxDevice())
        return;
    // Edges are snapped rather than the width: x 10.4 with width 5.3 spans 10 to 16, six pixels.
    const float x0 = Snap(screenRect.x), x1 = Snap(screenRect.x + screenRect.width);
    const float y0 = Snap(screenRect.y), y1 = Snap(screenRect.y + screenRect.height);
    const float uMin = sourceRect.x, uMax = sourceRect.x + sourceRect.width;
    const float vMin = sourceRect.y, vMax = sourceRect.y + sourceRect.height;
    const float w = float(texture->GetDataWidth()), h = float(texture->GetDataHeight());

    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    const bool bordered = leftBorder != 0 || rightBorder != 0 || topBorder != 0 || bottomBorder != 0;
    void* vertices = nullptr;
    void* indices = nullptr;
    const UInt32 vertexCount = bordered ? 16 : 4, indexCount = bordered ? 54 : 6;
    if (!vbo.ReserveChunk(kGUIChannels, vertexCount, indexCount, kDrawIndexedTriangles, &vertices, &indices))
        return;
    GUIVertex* v = static_cast<GUIVertex*>(vertices);
    UInt16* i = static_cast<UInt16*>(indices);
    if (!bordered)
    {
        // With y growing downward, y1 is the lower edge on screen, so it takes vMin and the
        // texture stands upright.
        v[0] = GUIVertex{x0, y1, 0.0f, color, uMin, vMin};
        v[1] = GUIVertex{x1, y1, 0.0f, color, uMax, vMin};
        v[2] = GUIVertex{x0, y0, 0.0f, color, uMin, vMax};
        v[3] = GUIVertex{x1, y0, 0.0f, color, uMax, vMax};
        const UInt16 quad[6] = {0, 2, 1, 1, 2, 3};
        std::memcpy(i, quad, sizeof(quad));
    }
    else
    {
        const float L = float(leftBorder), R = float(rightBorder), T = float(topBorder), B = float(bottomBorder);
        // A border covers as many pixels on screen as texels in the texture. With a left border of
        // 8 on a 64 texel wide texture, the first column is 8 pixels wide and spans 0.125 in u;
        // only the middle slices stretch. The division uses the full data width, even when
        // sourceRect covers just a part.
        const float xs[4] = {x0, x0 + L, x1 - R, x1};
        const float us[4] = {uMin, uMin + L / w, uMax - R / w, uMax};
        const float ys[4] = {y1, y1 - B, y0 + T, y0};
        const float vs[4] = {vMin, vMin + B / h, vMax - T / h, vMax};
        WriteGrid(v, xs, us, ys, vs, color);
        WriteGridIndices(i);
    }
    // Committed before the shader and sheet are checked, so a successful reservation is matched by
    // a commit on every path.
    vbo.CommitChunk(vertexCount, indexCount);

    Shader* shader = material->GetShader();
    Glazework::PropertySheet* sheet = material->GetWritableProperties();
    if (shader == nullptr || sheet == nullptr)
        return;
    // This writes into the material's own sheet, so a material passed in by the caller has its
    // "_MainTex" replaced.
    SetGUITextureProperty(*sheet, *texture, true);
    DrawChunkPerPass(*shader, sheet);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, color,
                   material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, color, material);
}

// The element owns m_Sheet, which stays null until a texture and the shader have both resolved.
// The cached width, height and mip limit record the state of the texture the sheet was built for.
IMPLEMENT_CLASS(GUITexture)
IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

GUITexture::GUITexture(MemLabelId label)
    : GUIElement(label),
      m_LeftBorder(0),
      m_RightBorder(0),
      m_TopBorder(0),
      m_BottomBorder(0),
      m_Color(0.5f, 0.5f, 0.5f, 0.5f),
      m_PixelInset(0, 0, 0, 0),
      m_Sheet(nullptr),
      m_CachedWidth(0),
      m_CachedHeight(0),
      m_CachedMipLimit(0)
{
}

GUITexture::~GUITexture()
{
    if (m_Sheet != nullptr)
        m_Sheet->Release();
}

void GUITexture::InitializeClass()
{
    MainTex();
}

// After this, the next GetGUITextureMaterial call looks the shader up again and makes a new
// material.
void GUITexture::CleanupClass()
{
    gGUITextureMaterial = PPtr<Material>();
    gGUITextureShader = PPtr<Shader>();
}

// The sheet and the cached sizes are not transferred; AwakeAfterLoad derives them from the
// texture.
template<class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", kSimpleEditorField);
    transfer.Transfer(m_Color, "m_Color", kSimpleEditorField);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

void GUITexture::Reset()
{
    Super::Reset();
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf(0, 0, 0, 0);
}

void GUITexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // If the texture does not resolve yet, the cached values stay as they are, and
    // RenderGUIElement catches up once it does.
    if (Texture* texture = m_Texture.Get())
    {
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedMipLimit = GetGUITextureMipLimit(*texture);
    }
    UpdatePropertySheet();
}

Texture* GUITexture::GetTexture() const { return m_Texture.Get(); }

// With a null texture the old sheet is kept, since UpdatePropertySheet returns early, but nothing
// is drawn because RenderGUIElement checks the texture first.
void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
    m_CachedWidth = texture != nullptr ? texture->GetDataWidth() : 0;
    m_CachedHeight = texture != nullptr ? texture->GetDataHeight() : 0;
    m_CachedMipLimit = texture != nullptr ? GetGUITextureMipLimit(*texture) : Texture::GetMasterTextureLimit();
    UpdatePropertySheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    UpdatePropertySheet();
}

// No sheet update is needed: DrawBordered reads the borders afresh at each draw.
void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

void GUITexture::UpdatePropertySheet()
{
    // Called for its side effect of filling gGUITextureShader, which is read two lines below.
    GetGUITextureMaterial();
    Texture* texture = m_Texture.Get();
    Shader* shader = gGUITextureShader.Get();
    if (texture == nullptr || shader == nullptr || shader->GetShaderLabShader() == nullptr)
        return;
    // The old sheet is released only after the checks have passed, so a failed update leaves the
    // previous one usable.
    if (m_Sheet != nullptr)
        m_Sheet->Release();
    m_Sheet = shader->GetShaderLabShader()->CopyDefaultProperties();
    SetGUITextureProperty(*m_Sheet, *texture, false);
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    Vector3f p(0, 0, 0), s(1, 1, 1);
    if (const Transform* t = QueryComponent<Transform>())
    {
        p = t->GetPosition();
        s = t->GetWorldScaleLossy();
    }
    const float W = cameraRect.width, H = cameraRect.height;
    const Rectf& inset = m_PixelInset;
    // The inset's x and y move the rectangle and its width and height enlarge it. For an 800 pixel
    // wide camera, position 0.5, scale 0.25 and an inset of x 10 and width 30, the left edge is
    // 300 + 10 = 310 and the width 200 + 30 = 230. With scale 0 the inset alone gives the size in
    // pixels. The camera rectangle's own x and y are not added.
    const float x = inset.x + W * (p.x - s.x / 2);
    const float width = W * (p.x + s.x / 2) + inset.x + inset.width - x;
    const float y = H * (p.y - s.y / 2) + inset.y;
    const float height = H * (p.y + s.y / 2) + inset.y + inset.height - y;
    return Rectf(x, y, width, height);
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = m_Texture.Get();
    if (texture == nullptr || !HasGfxDevice())
        return;
    const int w = texture->GetDataWidth(), h = texture->GetDataHeight(), limit = GetGUITextureMipLimit(*texture);
    // The sheet's scale and the border coordinates both depend on these three values, so a change
    // in any of them forces a rebuild. A missing sheet is retried at each drawing.
    if (w != m_CachedWidth || h != m_CachedHeight || limit != m_CachedMipLimit || m_Sheet == nullptr)
    {
        m_CachedWidth = w;
        m_CachedHeight = h;
        m_CachedMipLimit = limit;
        UpdatePropertySheet();
    }
    DeviceMatrixState saved;
    // The pixel space starts at (0, 0) to match GetScreenRect, which leaves out the camera
    // rectangle's origin.
    LoadPixelMatrix(Rectf(0, 0, cameraRect.width, cameraRect.height), GetGfxDevice(), true, false);
    Matrix4x4f identity;
    identity.SetIdentity();
    // The vertices are already in pixels, so no world transform may apply to them.
    GetGfxDevice().SetWorldMatrix(identity.GetPtr());
    DrawBordered(GetScreenRect(cameraRect));
}

void GUITexture::DrawBordered(const Rectf& r)
{
    Shader* shader = gGUITextureShader.Get();
    if (shader == nullptr || m_Sheet == nullptr)
        return;
    // The tint travels in the vertices, not in the sheet.
    const ColorRGBA32 color(ToByte(m_Color.r), ToByte(m_Color.g), ToByte(m_Color.b), ToByte(m_Color.a));
    const float x0 = Snap(r.x), x1 = Snap(r.x + r.width), y0 = Snap(r.y), y1 = Snap(r.y + r.height);
    const float w = float(m_CachedWidth), h = float(m_CachedHeight);
    const float L = float(m_LeftBorder), R = float(m_RightBorder), T = float(m_TopBorder), B = float(m_BottomBorder);
    // The full grid is used even without borders; a border of 0 just collapses its slices to zero
    // width or height. Unlike in DrawGUITexture, y0 comes first here and takes v = 0, as y grows
    // upward.
    const float xs[4] = {x0, x0 + L, x1 - R, x1};
    const float us[4] = {0.0f, L / w, 1.0f - R / w, 1.0f};
    const float ys[4] = {y0, y0 + B, y1 - T, y1};
    const float vs[4] = {0.0f, B / h, 1.0f - T / h, 1.0f};
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.ReserveChunk(kGUIChannels, 16, 54, kDrawIndexedTriangles, &vertices, &indices))
        return;
    WriteGrid(static_cast<GUIVertex*>(vertices), xs, us, ys, vs, color);
    WriteGridIndices(static_cast<UInt16*>(indices));
    vbo.CommitChunk(16, 54);
    // Drawing with the element's own sheet leaves the shared material's properties untouched.
    DrawChunkPerPass(*shader, m_Sheet);
}

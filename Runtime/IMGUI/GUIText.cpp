#include "Runtime/IMGUI/GUIText.h"

#include <cmath>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

using Vireo::Material;

namespace
{
    const int kSimpleEditorField = 2048;
    const int kFlowMappingField = 1 << 21;

    // The default font of the process: looked up on each need until found, then kept.
    PPtr<Font> gDefaultFont;

    Material* ResolveMaterial(const PPtr<Object>& reference)
    {
        return PPtr<Material>::FromInstanceID(reference.GetInstanceID()).Get();
    }

    float Round(float v) { return std::floor(v + 0.5f); }

    void TransformOf(const GUIElement& element, Vector3f& position, Vector3f& scale)
    {
        position = Vector3f(0, 0, 0);
        scale = Vector3f(1, 1, 1);
        if (const Transform* t = element.QueryComponent<Transform>())
        {
            position = t->GetPosition();
            scale = t->GetWorldScaleLossy();
        }
    }
}

IMPLEMENT_CLASS(GUIText)
IMPLEMENT_OBJECT_SERIALIZE(GUIText)

GUIText::GUIText(MemLabelId label)
    : GUIElement(label),
      m_Alignment(0),
      m_Anchor(0),
      m_LineSpacing(1.0f),
      m_TabSize(4.0f),
      m_PixelCorrect(true),
      m_RichText(true),
      m_PixelOffset(0, 0),
      m_FontSize(0),
      m_FontStyle(0),
      m_Color(255, 255, 255, 255)
{
}

GUIText::~GUIText() {}

void GUIText::Reset()
{
    Super::Reset();
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelCorrect = true;
    m_PixelOffset = Vector2f(0, 0);
}

template<class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", kSimpleEditorField);
    transfer.Transfer(m_Anchor, "m_Anchor", kSimpleEditorField);
    transfer.Transfer(m_Alignment, "m_Alignment", kSimpleEditorField);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset", kFlowMappingField);
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
}

Font* GUIText::GetFont() const { return m_Font.Get(); }
void GUIText::SetFont(Font* font) { m_Font = font; }
Material* GUIText::GetMaterial() const { return m_Material.Get(); }
void GUIText::SetMaterial(Material* material) { m_Material = material; }

void GUIText::GetFontAndMaterial(Font*& font, Material*& material)
{
    font = m_Font.Get();
    material = m_Material.Get();
    if (font != nullptr && material == nullptr)
        material = ResolveMaterial(font->GetDefaultMaterial());
    if (font != nullptr && material != nullptr)
        return;
    Font* fallback = gDefaultFont.Get();
    if (fallback == nullptr)
    {
        fallback = GetBuiltinFont();
        if (fallback == nullptr)
        {
            LogString("Couldn't load default font!");
            font = nullptr;
            material = nullptr;
            return;
        }
        gDefaultFont = fallback;
        if (ResolveMaterial(fallback->GetDefaultMaterial()) == nullptr)
        {
            LogString("Couldn't load default font material!");
            font = nullptr;
            material = nullptr;
            return;
        }
    }
    Material* fallbackMaterial = ResolveMaterial(fallback->GetDefaultMaterial());
    if (fallbackMaterial == nullptr)
    {
        font = nullptr;
        material = nullptr;
        return;
    }
    if (font == nullptr)
        font = fallback;
    if (material == nullptr)
        material = fallbackMaterial;
}

TextMeshGenerator& GUIText::GetGenerator(Font* font, Vector2f& rawOffset)
{
    const UInt8 color[4] = {m_Color.r, m_Color.g, m_Color.b, m_Color.a};
    TextMeshGenerator& generator =
        TextMeshGenerator::Get(UTF16String(m_Text.c_str()), font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing,
                               m_RichText, m_PixelCorrect, color, m_FontSize, m_FontStyle);
    const Rectf& r = generator.GetRect();
    rawOffset = generator.GetTextOffset(Rectf(0, 0, -r.width, 2 * r.height));
    return generator;
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    if (m_Text.empty() || !HasGfxDevice())
        return;
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    if (font == nullptr || material == nullptr)
        return;
    Vector2f offset;
    TextMeshGenerator& generator = GetGenerator(font, offset);
    const float w = generator.GetRect().width;
    if (m_Alignment == 1)
        offset.x += m_PixelCorrect ? Round(w * 0.5f) : w * 0.5f;
    else if (m_Alignment == 2)
        offset.x += w;

    GfxDevice& device = GetGfxDevice();
    DeviceMatrixState saved;
    Vector3f p, s;
    TransformOf(*this, p, s);
    Matrix4x4f m;
    if (!m_PixelCorrect)
    {
        Matrix4x4f ortho;
        ortho.SetOrtho(0, 1, 0, 1, -1, 100);
        device.SetProjectionMatrix(ortho.GetPtr());
        const float sx = s.x * font->GetPixelScale() * 0.05f, sy = s.y * font->GetPixelScale() * -0.05f;
        m.SetTranslate(Vector3f(p.x + offset.x * sx, p.y - offset.y * sy, 0));
        m.Scale(Vector3f(sx, sy, 1));
    }
    else
    {
        LoadPixelMatrix(Rectf(0, 0, cameraRect.width, cameraRect.height), device, true, false);
        const float x = std::floor(p.x * cameraRect.width + m_PixelOffset.x + 0.5f);
        const float y = std::floor(p.y * cameraRect.height + m_PixelOffset.y + 0.5f);
        m.SetTranslate(Vector3f(x, y, 0));
        m.Scale(Vector3f(1, -1, 1));
        m.Translate(Vector3f(offset.x, -offset.y, 0));
    }
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity.GetPtr());
    device.SetViewMatrix(m.GetPtr());
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
        if (const VertexChannelMap* channels = material->SetPass(pass))
            generator.Render(*channels);
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    if (m_Text.empty())
        return Rectf(0, 0, 0, 0);
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    if (font == nullptr)
        return Rectf(0, 0, 0, 0);
    Vector2f offset;
    TextMeshGenerator& generator = GetGenerator(font, offset);
    const float w = generator.GetRect().width, h = generator.GetRect().height;
    const Rectf& window = GetRenderManager().GetWindowRect();
    const float W = window.width, H = window.height;
    Vector3f p, s;
    TransformOf(*this, p, s);
    if (m_PixelCorrect)
    {
        const float x = std::floor(W * p.x + m_PixelOffset.x + 0.5f) + offset.x;
        const float top = std::floor(H * p.y + m_PixelOffset.y + 0.5f) + offset.y;
        return Rectf(x, top - h, w, h);
    }
    const float f = font->GetPixelScale() * 0.05f * s.x, g = font->GetPixelScale() * -0.05f * s.y;
    const float x = (p.x + offset.x * f) * W;
    const float top = (p.y - offset.y * g) * H;
    const float height = h * g * H;
    if (height > 0)
        return Rectf(x, top, w * f * W, height);
    return Rectf(x, top + height, w * f * W, -height);
}

void RegisterGUITextClass()
{
    SetEngineClassCallbacks(ClassID_GUIText, &GUIText::RegisterClass, nullptr, nullptr, nullptr);
}

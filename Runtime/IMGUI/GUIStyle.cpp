/*
 * Measures and paints GUI controls: a background, an image and text placed inside a padded
 * rectangle, plus cursors and selections. Draw and DrawWithTextSelection pick a style state, then
 * run DrawBackground and DrawContent, while the Calc methods reuse the same generated text and
 * image sizes for layout. Painting reads colours, the enabled flag and the visible rectangle from
 * the GUIState, and clips through one process-wide rectangle set by SetGUIClipRect. That rectangle
 * must be set before drawing, since it stays in force until the next call. Textures, materials and
 * the built-in font are made on first use and kept until CleanupGUIStyleResources.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"

using Vireo::Material;

namespace
{
    // Shared by all styles. The fonts are only referenced here, while the textures and materials
    // below are created by this code and destroyed in CleanupGUIStyleResources.
    PPtr<Font> gDefaultFont;
    PPtr<Font> gBuiltinFont;
    PPtr<Texture2D> gClipTexture;
    PPtr<Texture2D> gWhiteTexture;
    PPtr<Material> gBlendMaterial;
    PPtr<Material> gBlitMaterial;
    PPtr<Material> gTextMaterial;
    Rectf gClipRect(0.0F, 0.0F, 1.0F, 1.0F);

    // Halves go up for both signs, so 2.5 gives 3 and -2.5 gives -2. Edges therefore round the
    // same way on either side of zero.
    float Round(float v) { return std::floor(v + 0.5F); }

    // The left and top edges belong to the rectangle, the right and bottom ones do not. A point on
    // the border shared by two adjacent controls thus hits one of them, and an empty rectangle
    // contains nothing.
    bool Contains(const Rectf& r, const Vector2f& p)
    {
        return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
    }

    // Clamps before scaling, because a colour product may exceed 1 and would not fit the byte. 0.5
    // becomes 128, and 1.7 becomes 255.
    UInt8 ToByte(float c)
    {
        c = c < 0.0F ? 0.0F : (c > 1.0F ? 1.0F : c);
        return UInt8(c * 255.0F + 0.5F);
    }

    ColorRGBA32 ToColor32(const ColorRGBAf& c) { return ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }

    // The anchor's share of the free space horizontally and vertically.
    void AnchorFractions(int anchor, float& ax, float& ay)
    {
        // Anchors run row by row from the top left. Anchor 5 gives 5 % 3 = 2 and 5 / 3 = 1, so ax
        // = 1 and ay = 0.5: right edge, vertically centred. Values outside 0 to 8 fall back to top
        // left.
        if (anchor < 0 || anchor > 8)
        {
            ax = ay = 0.0F;
            return;
        }
        ax = float(anchor % 3) * 0.5F;
        ay = float(anchor / 3) * 0.5F;
    }

    // Rectangles that do not overlap give a zero width or height, not a negative one, so callers
    // can test the result with a plain comparison to zero.
    Rectf Intersection(const Rectf& a, const Rectf& b)
    {
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.GetXMax(), b.GetXMax()), y1 = std::min(a.GetYMax(), b.GetYMax());
        return Rectf(x0, y0, std::max(0.0F, x1 - x0), std::max(0.0F, y1 - y0));
    }

    // Returns the cached material or builds it from a built-in shader. A failed lookup leaves the
    // slot empty, so the next call tries again, and callers must expect null.
    Material* MakeMaterial(PPtr<Material>& slot, const char* shaderName)
    {
        if (Material* material = slot.Get())
            return material;
        // The clip texture is published as a global shader property, so it is set up before the
        // first clip material exists.
        InitializeGUIClipTexture();
        Object* found = FindBuiltinResource(ClassID_Shader, shaderName);
        if (found == nullptr || !found->IsDerivedFrom(ClassID_Shader))
            return nullptr;
        Material* material = Material::CreateMaterial(static_cast<Shader*>(found), kHideAndDontSave);
        slot = material;
        return material;
    }

    // The colour GUI content draws with: GUI colour times content colour, halved alpha when
    // the GUI is disabled.
    ColorRGBAf ContentColor(const GUIState& state)
    {
        ColorRGBAf c = state.color * state.contentColor;
        if (!state.enabled)
            c.a *= 0.5F;
        return c;
    }

    // Draws an already generated text mesh at its place in rect by swapping the device's view
    // matrix for a pure translation. The caller sets the clip rectangle first.
    void DrawGUIText(TextMeshGenerator& text, const Rectf& rect, Font& font)
    {
        Material* material = GetGUITextMaterial();
        if (material == nullptr || !HasGfxDevice())
            return;
        static const FastPropertyName kColor("_Color");
        static const FastPropertyName kMainTex("_MainTex");
        // White leaves the text colour alone: GetGeneratedText has already passed the colour to
        // the mesh generator.
        material->SetColor(kColor, ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
        Object* texture = font.GetTextureObject().Get();
        // A font without a texture object of its own supplies the glyph texture through its
        // default material. Both properties are set ahead of SetPass, which applies the material.
        if (texture == nullptr)
            if (Material* fontMaterial = dynamic_cast<Material*>(font.GetDefaultMaterial().Get()))
                texture = fontMaterial->GetTexture(kMainTex);
        material->SetTexture(kMainTex, texture);

        GfxDevice& device = GetGfxDevice();
        float savedView[16], savedWorld[16];
        // The matrices are copied out so that they can be restored after the passes; otherwise
        // whatever is drawn next would be shifted by this text's offset.
        std::copy(device.GetViewMatrix(), device.GetViewMatrix() + 16, savedView);
        std::copy(device.GetWorldMatrix(), device.GetWorldMatrix() + 16, savedWorld);
        const Vector2f offset = text.GetTextOffset(rect);
        Matrix4x4f view;
        view.SetTranslate(Vector3f(offset.x, offset.y, 0.0F));
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity.GetPtr());
        device.SetViewMatrix(view.GetPtr());
        const int passes = material->GetPassCount();
        for (int pass = 0; pass < passes; ++pass)
            if (const VertexChannelMap* channels = material->SetPass(pass))
                text.Render(*channels);
        device.SetViewMatrix(savedView);
        device.SetWorldMatrix(savedWorld);
    }

    // The smallest rectangle around the placed image and text.
    Rectf PlacedBounds(const Rectf& image, const Rectf& text)
    {
        // A part with no size must not count, or its unused position would stretch the bounds.
        // Image (10, 10, 16, 16) and text (27, 12, 40, 13) give (10, 10, 57, 16).
        const bool hasImage = image.width > 0.0F || image.height > 0.0F;
        const bool hasText = text.width > 0.0F || text.height > 0.0F;
        if (!hasImage)
            return text;
        if (!hasText)
            return image;
        const float x0 = std::min(image.x, text.x), y0 = std::min(image.y, text.y);
        return Rectf(x0, y0, std::max(image.GetXMax(), text.GetXMax()) - x0, std::max(image.GetYMax(), text.GetYMax()) - y0);
    }

    // Creates a small opaque white texture once, which DrawRect tints to paint plain rectangles.
    // Returns null if the texture object cannot be created, and DrawRect then draws nothing.
    Texture2D* GetWhiteTexture()
    {
        if (Texture2D* white = gWhiteTexture.Get())
            return white;
        Texture2D* texture = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
        if (texture == nullptr)
            return nullptr;
        texture->Reset();
        texture->SetHideFlags(kHideAndDontSave);
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texture->SetPixel(0, x, y, ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        texture->Apply(false, false);
        gWhiteTexture = texture;
        return texture;
    }

    // Cursors, selections and underlines: the white texture in the colour.
    void DrawRect(const Rectf& r, const ColorRGBAf& color)
    {
        if (Texture2D* white = GetWhiteTexture())
            DrawGUITexture(r, white, 0, 0, 0, 0, ToColor32(color), GetGUIBlendMaterial());
    }
}

// The content stores an instance ID instead of a pointer, so the image is looked up again on each
// call and the result must be tested for null.
Texture* GUIContent::GetImage() const
{
    PPtr<Texture> texture;
    texture.SetInstanceID(image);
    return texture.Get();
}

// Picks the first state that applies and has a live background: active, then focused, then hover.
// A state without a background is passed over, so its text colour is not used either. A disabled
// control stays with the normal state of its half.
const GUIStyleState& GUIStyle::GetStyleState(bool enabled, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    // The states are reached by index from m_Normal and m_OnNormal, so each half must stay laid
    // out in the order normal, hover, active, focused.
    const GUIStyleState* states = on ? &m_OnNormal : &m_Normal;
    const GUIStyleState* chosen = &states[0];
    // 0 normal, 1 hover, 2 active, 3 focused within each half.
    if (enabled)
    {
        // Active also needs hover, so a pressed control loses its active look when the caller
        // reports that the mouse is no longer over it.
        if (isActive && isHover && !states[2].background.IsNull() && states[2].background.Get() != nullptr)
            chosen = &states[2];
        else if (hasKeyboardFocus && !states[3].background.IsNull() && states[3].background.Get() != nullptr)
            chosen = &states[3];
        else if ((isHover || hasKeyboardFocus) && !states[1].background.IsNull() && states[1].background.Get() != nullptr)
            chosen = &states[1];
    }
    // Without a usable background in the chosen state, the plain m_Normal is returned, even for a
    // control that is on.
    if (chosen->background.IsNull() || chosen->background.Get() == nullptr)
        return m_Normal;
    return *chosen;
}

// Removes the padding from each side. Padding wider than the rectangle gives a negative size,
// which is passed on unclamped.
Rectf GUIStyle::ContentRect(const Rectf& r) const
{
    return Rectf(r.x + float(m_Padding.left), r.y + float(m_Padding.top), r.width - float(m_Padding.left + m_Padding.right),
                 r.height - float(m_Padding.top + m_Padding.bottom));
}

// Looks for a font in order: the style's own, the default font set for all styles, then the
// built-in one. The result is null only if all three are missing.
Font* GUIStyle::GetCurrentFont() const
{
    if (Font* font = m_Font.Get())
        return font;
    if (Font* font = gDefaultFont.Get())
        return font;
    return LoadBuiltinGUIFont();
}

Font* GUIStyle::LoadBuiltinGUIFont()
{
    if (Font* font = gBuiltinFont.Get())
        return font;
    // The type is checked before the cast. A failure is not remembered, so each later call
    // searches and logs again.
    Object* found = FindBuiltinResource(ClassID_Font, "Arial.ttf");
    Font* font = found != nullptr && found->IsDerivedFrom(ClassID_Font) ? static_cast<Font*>(found) : nullptr;
    if (font == nullptr)
    {
        LogString("Couldn't load default font or font material!");
        return nullptr;
    }
    gBuiltinFont = font;
    return font;
}

void GUIStyle::SetDefaultFont(Font* font)
{
    // No font: the built-in one, loaded when first drawn with.
    gDefaultFont = font;
}

// Answers only what SetDefaultFont stored. It does not fall back to the built-in font as
// GetCurrentFont does.
Font* GUIStyle::GetDefaultFont()
{
    return gDefaultFont.Get();
}

float GUIStyle::GetLineHeight() const
{
    Font* font = GetCurrentFont();
    return font != nullptr ? font->GetLineSpacing(m_FontSize) : 0.0F;
}

// Gets the text mesh for this content and style, wrapped to the content width if m_WordWrap is
// set. Returns null for empty text, without a font, or when wrapping in an image-only style. The
// generator comes from TextMeshGenerator::Get, and callers here use it without freeing it.
TextMeshGenerator* GUIStyle::GetGeneratedText(GUIState& state, const Rectf& rect, GUIContent& content, const ColorRGBAf& color) const
{
    (void)state;
    if (content.text.length == 0)
        return nullptr;
    Font* font = GetCurrentFont();
    if (font == nullptr)
        return nullptr;
    const Rectf contentRect = ContentRect(rect);
    // A width of zero asks for unwrapped text.
    float wrapWidth = 0.0F;
    if (m_WordWrap)
    {
        if (m_ImagePosition == kImageOnly)
            return nullptr;
        wrapWidth = contentRect.width;
        Texture* image = content.GetImage();
        if (m_ImagePosition == kImageLeft && image != nullptr)
        {
            const float iw = float(image->GetDataWidth()), ih = float(image->GetDataHeight());
            if (iw > 0.0F && ih > 0.0F)
            {
                // The image takes its share of the line first, scaled down to fit but not
                // enlarged. A 64 by 32 image in a 200 by 16 content area gets s = 0.5 and takes
                // 32, leaving 168 for the text. The text's own width cannot be considered yet,
                // because it depends on this result.
                const float s = std::min(1.0F, std::max(0.0F, std::min(contentRect.height / ih, contentRect.width / iw)));
                wrapWidth -= Round(iw * s);
            }
        }
    }
    const UInt8 bytes[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    return &TextMeshGenerator::Get(content.text, font, m_Alignment, 3, wrapWidth, 16.0F, 1.0F, m_RichText, true, bytes,
                                   m_FontSize, m_FontStyle);
}

// Used for sizes and cursor positions, where the colour does not matter to the caller. It
// therefore takes the normal state's text colour whichever state is being drawn.
TextMeshGenerator* GUIStyle::GetMeasuringText(GUIState& state, const Rectf& rect, GUIContent& content) const
{
    return GetGeneratedText(state, rect, content, ContentColor(state) * m_Normal.textColor);
}

// Places image and text inside the content area r. With a 100 by 20 area at the origin, a 40 by 40
// image left of 50 by 14 text and anchor 4, the scale is min(50 / 40, 20 / 40) = 0.5. The block is
// 20 + 50 = 70 wide and starts at x = 15, so the image is (15, 0, 20, 20) and the text (36, 3, 50,
// 14).
void GUIStyle::CalcContentRects(const Rectf& r, const Vector2f& imageSize, const Vector2f& textSize, Rectf& imageRect,
                                Rectf& textRect) const
{
    const float iw = imageSize.x, ih = imageSize.y, tw = textSize.x, th = textSize.y;
    float sw = iw, sh = ih;
    if (iw > 0.0F && ih > 0.0F)
    {
        float k;
        if (m_ImagePosition == kImageLeft)
            k = std::min((r.width - tw) / iw, r.height / ih);
        else if (m_ImagePosition == kImageAbove)
            k = std::min(r.width / iw, (r.height - th) / ih);
        else
            k = std::min(r.width / iw, r.height / ih);
        // The image only shrinks, and the text has priority. If the text alone is wider than the
        // area, k is negative and the clamp makes the image vanish.
        const float s = std::min(1.0F, std::max(0.0F, k));
        sw = Round(iw * s);
        sh = Round(ih * s);
    }
    float cw, ch;
    switch (m_ImagePosition)
    {
    case kImageLeft: cw = sw + tw; ch = std::max(sh, th); break;
    case kImageAbove: cw = std::max(sw, tw); ch = sh + th; break;
    case kImageOnly: cw = sw; ch = sh; break;
    default: cw = tw; ch = th; break;
    }
    float ax, ay;
    AnchorFractions(m_Alignment, ax, ay);
    // Starts the block on a whole pixel. Free space may be negative: a block 120 wide centred in
    // 100 starts 10 to the left of the area.
    const float x = std::floor(r.x + (r.width - cw) * ax + m_ContentOffset.x + 0.5F);
    const float y = std::floor(r.y + (r.height - ch) * ay + m_ContentOffset.y + 0.5F);
    imageRect = Rectf();
    textRect = Rectf();
    switch (m_ImagePosition)
    {
    case kImageLeft:
        // An image scaled to nothing gets no rectangle, and the text then starts at x without the
        // one pixel gap.
        if (sw > 0.0F)
            imageRect = Rectf(x, y + (ch - sh) * 0.5F, sw, sh);
        if (tw > 0.0F)
            textRect = Rectf(sw > 0.0F ? x + sw + 1.0F : x, y + (ch - th) * 0.5F, tw, th);
        break;
    case kImageAbove:
        // The anchor places the block as a whole; within it image and text are centred on each
        // other, whatever the horizontal anchor.
        imageRect = Rectf(std::floor(x + (cw - sw) * 0.5F + 0.5F), y, sw, sh);
        textRect = Rectf(std::floor(x + (cw - tw) * 0.5F + 0.5F), y + sh, tw, th);
        break;
    case kImageOnly:
        imageRect = Rectf(std::floor(x + (cw - sw) * 0.5F + 0.5F), y, sw, sh);
        break;
    default:
        textRect = Rectf(x, y, tw, th);
        break;
    }
}

// Paints the whole control, on repaint events only. Events of other types return before any state
// is looked up.
void GUIStyle::Draw(GUIState& state, const Rectf& inRect, GUIContent& content, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus) const
{
    if (state.currentEvent->type != InputEvent::kRepaint)
        return;
    // A fixed size overrides the given one, and zero means not fixed. This comes before rounding
    // and culling, so both work on the size really drawn.
    Rectf rect = inRect;
    if (m_FixedWidth != 0.0F)
        rect.width = m_FixedWidth;
    if (m_FixedHeight != 0.0F)
        rect.height = m_FixedHeight;
    // Rounds the edges, not the width, so that neighbours sharing an edge meet without a gap. x =
    // 10.4 with width 20.4 has edges 10 and 31, hence a width of 21.
    const float x0 = Round(rect.x), y0 = Round(rect.y);
    const float x1 = Round(rect.x + rect.width), y1 = Round(rect.y + rect.height);
    rect = Rectf(x0, y0, x1 - x0, y1 - y0);
    const Rectf& visible = state.clip.GetVisibleRect();
    // Skips controls wholly above or below the visible area, which saves generating text in long
    // scrolled lists. Horizontal position is not tested.
    if (y1 < visible.y || y0 > visible.GetYMax())
        return;
    isHover = isHover && state.global->hoverAllowed;
    const GUIStyleState& styleState = GetStyleState(state.enabled, isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, rect, styleState);
    DrawContent(state, rect, content, styleState);
}

// Works out hover, active and focus from the current event and the control ID, then hands over to
// Draw. Mouse use and tooltips are handled for other event types too, since only Draw tests for
// repaint.
void GUIStyle::DrawControl(GUIState& state, const Rectf& rect, GUIContent& content, int controlID, bool on) const
{
    const InputEvent& event = *state.currentEvent;
    const bool mouseInside = Contains(rect, event.mousePosition);
    const int hot = state.global->hotControl;
    bool isHover = false, underMouse = false;
    if (mouseInside && state.clip.IsMouseInside())
    {
        state.mouseUsed = true;
        // While one control is hot, the others under the mouse do not light up. underMouse is kept
        // apart from this so that their tooltips still show.
        isHover = controlID == hot || hot == 0;
        underMouse = true;
    }
    const bool hasKeyboardFocus = controlID == state.keyboardControl && state.enabled && state.showKeyboardFocus;
    const bool isActive = controlID == hot && mouseInside && state.enabled;
    Draw(state, rect, content, isHover, isActive, on, hasKeyboardFocus);
    if (content.tooltip.length > 0)
    {
        // The hot control keeps supplying its tooltip even after the mouse has been dragged off
        // it.
        if (underMouse || isActive || controlID == hot)
            state.SetMouseTooltip(content.tooltip);
        if (hasKeyboardFocus)
            state.SetKeyboardTooltip(content.tooltip);
    }
}

void GUIStyle::DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const
{
    // The clip is set even when there turns out to be no background, so it is already the visible
    // rectangle when DrawContent starts.
    if (!SetGUIClipRect(state.clip.GetVisibleRect()))
        return;
    Texture2D* background = styleState.background.Get();
    if (background == nullptr)
        return;
    ColorRGBAf color = state.color * state.backgroundColor;
    if (!state.enabled)
        color.a *= 0.5F;
    // Overflow lets the background reach beyond the control without affecting layout. Overflow of
    // 4 left and right and 2 top and bottom turns (10, 10, 100, 20) into (6, 8, 108, 24).
    const Rectf grown(rect.x - float(m_Overflow.left), rect.y - float(m_Overflow.top),
                      rect.width + float(m_Overflow.left + m_Overflow.right),
                      rect.height + float(m_Overflow.top + m_Overflow.bottom));
    DrawGUITexture(grown, background, m_Border.left, m_Border.right, m_Border.top, m_Border.bottom, ToColor32(color),
                   GetGUIBlendMaterial());
}

// Generates the text, places it with the image, sets the clip and draws. The state's text colour
// tints only the text; the image gets the GUI and content colours alone.
void GUIStyle::DrawContent(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyleState& styleState) const
{
    const ColorRGBAf imageColor = ContentColor(state);
    ColorRGBAf textColor = state.color * state.contentColor * styleState.textColor;
    if (!state.enabled)
        textColor.a *= 0.5F;
    TextMeshGenerator* text = nullptr;
    Vector2f textSize(0.0F, 0.0F);
    if (m_ImagePosition != kImageOnly && content.text.length > 0)
    {
        text = GetGeneratedText(state, rect, content, textColor);
        if (text != nullptr)
            textSize = Vector2f(text->GetRect().width, text->GetRect().height);
    }
    Texture* image = m_ImagePosition != kTextOnly ? content.GetImage() : nullptr;
    const Vector2f imageSize = image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f(0.0F, 0.0F);
    const Rectf contentRect = ContentRect(rect);
    Rectf imageRect, textRect;
    CalcContentRects(contentRect, imageSize, textSize, imageRect, textRect);

    const Rectf& visible = state.clip.GetVisibleRect();
    bool clipped = false;
    const Rectf placed = PlacedBounds(imageRect, textRect);
    // The tighter clip is set only when the content really overflows, so content that fits is cut
    // by the visible area alone.
    if (m_TextClipping != 0 && (placed.width > contentRect.width || placed.height > contentRect.height))
    {
        Rectf clip = contentRect;
        // The clip area follows m_ContentOffset because CalcContentRects moved the content by it
        // as well.
        clip.x += m_ContentOffset.x + m_ClipOffset.x;
        clip.y += m_ContentOffset.y + m_ClipOffset.y;
        // Intersecting with the visible rectangle keeps the text from showing outside the
        // enclosing clip area. If nothing is left, drawing stops before the shared clip is
        // touched.
        clip = Intersection(clip, visible);
        if (clip.width <= 0.0F || clip.height <= 0.0F)
            return;
        if (!SetGUIClipRect(clip))
            return;
        clipped = true;
    }
    else if (!SetGUIClipRect(visible))
        return;

    if (text != nullptr && textRect.width > 0.0F)
        if (Font* font = GetCurrentFont())
            DrawGUIText(*text, textRect, *font);
    if (image != nullptr && imageRect.width > 0.0F)
        DrawGUITexture(imageRect, image, 0, 0, 0, 0, ToColor32(imageColor), GetGUIBlendMaterial());
    // Puts the wider clip back, since the rectangle is shared and the next drawing would otherwise
    // be cut to this control.
    if (clipped)
        SetGUIClipRect(visible);
}

void GUIStyle::DrawCursor(GUIState& state, const Rectf& rect, GUIContent& content, int position, const ColorRGBAf& cursorColor) const
{
    if (!state.enabled || state.currentEvent->type != InputEvent::kRepaint)
        return;
    // GetCursorPixelPosition adds m_ClipOffset, and drawing takes it off again. No clip is set
    // here, so the cursor is cut by whichever one is in force.
    const Vector2f p = GetCursorPixelPosition(state, rect, content, position) - m_ClipOffset;
    DrawRect(Rectf(p.x, p.y, 1.0F, GetLineHeight()), cursorColor * state.color);
}

// Like Draw, but with a cursor or selection between background and content. first and last are
// character indices in either order; equal ones mean a cursor and no selection. Without keyboard
// focus, or when disabled, neither is drawn.
void GUIStyle::DrawWithTextSelection(GUIState& state, const Rectf& inRect, GUIContent& content, bool isHover, bool isActive,
                                     bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition, int first, int last,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    if (state.currentEvent->type != InputEvent::kRepaint)
        return;
    Rectf rect = inRect;
    if (m_FixedWidth != 0.0F)
        rect.width = m_FixedWidth;
    if (m_FixedHeight != 0.0F)
        rect.height = m_FixedHeight;
    rect = Rectf(Round(rect.x), Round(rect.y), Round(rect.width), Round(rect.height));
    const GUIStyleState& styleState = GetStyleState(state.enabled, isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, rect, styleState);
    if (hasKeyboardFocus && state.enabled)
    {
        const float lineHeight = GetLineHeight();
        const Rectf& visible = state.clip.GetVisibleRect();
        Rectf edges = ContentRect(rect);
        if (m_TextClipping != 0)
        {
            Rectf clip = Intersection(ContentRect(rect), visible);
            clip.x += m_ContentOffset.x + m_ClipOffset.x;
            clip.y += m_ContentOffset.y + m_ClipOffset.y;
            SetGUIClipRect(clip);
            edges = clip;
        }
        else
            SetGUIClipRect(visible);
        if (first == last)
        {
            Vector2f p = GetCursorPixelPosition(state, rect, content, last) - m_ClipOffset;
            // A cursor after the last character that lands on the right edge is moved one pixel
            // left, so that it stays inside the control.
            if (last >= content.text.length && p.x >= rect.x + rect.width)
                p.x -= 1.0F;
            DrawRect(Rectf(p.x, p.y, 1.0F, lineHeight), cursorColor * state.color);
        }
        else
        {
            // Selecting backwards gives first > last, so the ends are sorted before their
            // positions are compared.
            const int lo = std::min(first, last), hi = std::max(first, last);
            const Vector2f p1 = GetCursorPixelPosition(state, rect, content, lo) - m_ClipOffset;
            const Vector2f p2 = GetCursorPixelPosition(state, rect, content, hi) - m_ClipOffset;
            const ColorRGBAf c = selectionColor * state.color;
            if (drawSelectionAsComposition)
            {
                // Composition text is underlined, not filled. The line is 3 percent of the line
                // height but at least one pixel: a height of 16 gives 0.48, hence 1, with its top
                // at 15.2 - 1 = 14.2 below the top of the line.
                const float t = std::max(1.0F, 0.03F * lineHeight);
                float y = p1.y, x = p1.x;
                // Underlines each line before the last out to the right edge, then starts the next
                // at the left edge. The 0.01 tolerance keeps float error from adding an extra pass
                // on the last line, which is drawn after the loop only as far as p2.
                while (y < p2.y - 0.01F)
                {
                    DrawRect(Rectf(x, y + 0.95F * lineHeight - t, edges.GetXMax() + 1.0F - x, t), c);
                    y += std::ceil(lineHeight);
                    x = edges.x;
                }
                DrawRect(Rectf(x, y + 0.95F * lineHeight - t, p2.x + 1.0F - x, t), c);
                const Vector2f cursor = p2;
                DrawRect(Rectf(cursor.x, cursor.y, 1.0F, lineHeight), cursorColor * state.color);
            }
            else if (p1.y == p2.y)
                DrawRect(Rectf(p1.x, p1.y, p2.x - p1.x + 1.0F, lineHeight), c);
            else
            {
                // A selection over several lines takes up to three bars: the rest of the first
                // line, the full lines between, and the start of the last. With line height 16,
                // p1.y = 0 and p2.y = 48, the middle bar starts at 16 and is 32 high, covering two
                // lines.
                DrawRect(Rectf(p1.x, p1.y, edges.GetXMax() - p1.x, lineHeight), c);
                DrawRect(Rectf(edges.x, p1.y + lineHeight, edges.width, p2.y - p1.y - lineHeight), c);
                // A selection ending at the very start of a line has nothing to mark there.
                if (p2.x != edges.x)
                    DrawRect(Rectf(edges.x, p2.y, p2.x + 1.0F - edges.x, lineHeight), c);
            }
        }
        SetGUIClipRect(visible);
    }
    // Content goes last so that the glyphs lie on top of the selection bars.
    DrawContent(state, rect, content, styleState);
}

// Natural size with padding: text 50 by 14 beside a 16 by 16 image with padding 4 all round gives
// 74 by 24. A fixed dimension replaces the measured one, padding included, and with both fixed
// nothing is measured.
Vector2f GUIStyle::CalcSize(GUIState& state, GUIContent& content) const
{
    if (m_FixedWidth != 0.0F && m_FixedHeight != 0.0F)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    float tw = 0.0F, th = 0.0F, iw = 0.0F, ih = 0.0F;
    const bool hasText = content.text.length > 0 && m_ImagePosition != kImageOnly;
    if (hasText)
        if (TextMeshGenerator* text = GetMeasuringText(state, Rectf(0.0F, 0.0F, 0.0F, 0.0F), content))
        {
            tw = text->GetRect().width;
            th = text->GetRect().height;
        }
    Texture* image = m_ImagePosition != kTextOnly ? content.GetImage() : nullptr;
    if (image != nullptr)
    {
        iw = float(image->GetDataWidth());
        ih = float(image->GetDataHeight());
    }
    float w, h;
    switch (m_ImagePosition)
    {
    case kImageLeft: w = tw + iw; h = std::max(th, ih); break;
    case kImageAbove: w = std::max(tw, iw); h = th + ih; break;
    case kImageOnly: w = iw; h = ih; break;
    default: w = tw; h = th; break;
    }
    // Empty content still gets one line of height, so an empty text control does not collapse to
    // its padding.
    if (!hasText && image == nullptr && m_ImagePosition != kImageOnly)
        h = GetLineHeight();
    w = m_FixedWidth != 0.0F ? m_FixedWidth : w + float(m_Padding.left + m_Padding.right);
    h = m_FixedHeight != 0.0F ? m_FixedHeight : h + float(m_Padding.top + m_Padding.bottom);
    return Vector2f(w, h);
}

// Height for a given outer width, which matters when the text wraps. The image counts with its
// full height, not scaled to the width.
float GUIStyle::CalcHeight(GUIState& state, GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0F)
        return m_FixedHeight;
    float th = 0.0F;
    if (content.text.length > 0 && m_ImagePosition != kImageOnly)
        if (TextMeshGenerator* text = GetMeasuringText(state, Rectf(0.0F, 0.0F, width, 1000.0F), content))
            th = text->GetRect().height;
    Texture* image = m_ImagePosition != kTextOnly ? content.GetImage() : nullptr;
    const float ih = image != nullptr ? float(image->GetDataHeight()) : 0.0F;
    float h;
    switch (m_ImagePosition)
    {
    case kImageLeft: h = std::max(th, ih); break;
    case kImageAbove: h = th + ih; break;
    case kImageOnly: h = ih; break;
    case kTextOnly: h = th; break;
    default: h = 0.0F; break;
    }
    return h + float(m_Padding.top + m_Padding.bottom);
}

// Gives the range a layout may choose from, padding included, except that a fixed width is
// returned as it is for both ends.
void GUIStyle::CalcMinMaxWidth(GUIState& state, GUIContent& content, float& minWidth, float& maxWidth) const
{
    if (m_FixedWidth != 0.0F)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    float width = 0.0F;
    if (content.text.length > 0 && m_ImagePosition != kImageOnly)
    {
        // Unwrapped, in white; the style's size and style only with its own font.
        Font* font = GetCurrentFont();
        const bool ownFont = m_Font.Get() != nullptr;
        const UInt8 white[4] = {255, 255, 255, 255};
        if (font != nullptr)
            width = TextMeshGenerator::Get(content.text, font, m_Alignment, 3, 0.0F, 16.0F, 1.0F, m_RichText, true, white,
                                           ownFont ? m_FontSize : 0, ownFont ? m_FontStyle : 0)
                        .GetRect()
                        .width;
    }
    maxWidth = width;
    // Wrapping text may shrink to 32 but is not asked to be wider than it is: a width of 200 gives
    // 32 to 200, while 20 gives 20 for both.
    minWidth = m_WordWrap ? std::min(width, 32.0F) : width;
    Texture* image = m_ImagePosition != kTextOnly ? content.GetImage() : nullptr;
    if (image != nullptr)
    {
        const float iw = float(image->GetDataWidth());
        if (m_ImagePosition == kImageOnly)
            minWidth = maxWidth = iw;
        else if (m_ImagePosition == kImageAbove)
        {
            minWidth = std::max(minWidth, iw);
            maxWidth = std::max(maxWidth, iw);
        }
        else
        {
            // An image on the left adds to both ends, as it takes its place beside the text: 32 to
            // 200 with a 16 wide image becomes 48 to 216.
            minWidth += iw;
            maxWidth += iw;
        }
    }
    minWidth += float(m_Padding.left + m_Padding.right);
    maxWidth += float(m_Padding.left + m_Padding.right);
}

// Position of the cursor before the character at index, with both style offsets added. Callers
// that draw take m_ClipOffset off again. Without a text mesh, as for empty text, it is (0, 0).
Vector2f GUIStyle::GetCursorPixelPosition(GUIState& state, const Rectf& rect, GUIContent& content, int index) const
{
    TextMeshGenerator* text = GetMeasuringText(state, rect, content);
    if (text == nullptr)
        return Vector2f(0.0F, 0.0F);
    return text->GetCursorPosition(ContentRect(rect), index) + m_ContentOffset + m_ClipOffset;
}

// The reverse of GetCursorPixelPosition: the same two offsets are subtracted from the point before
// the mesh is searched. Both must change together, or clicks would miss the drawn characters.
// Without a mesh the index is 0.
int GUIStyle::GetCursorStringIndex(GUIState& state, const Rectf& rect, GUIContent& content, const Vector2f& point) const
{
    TextMeshGenerator* text = GetMeasuringText(state, rect, content);
    if (text == nullptr)
        return 0;
    return text->GetCursorIndexAtPosition(ContentRect(rect), point - (m_ContentOffset + m_ClipOffset));
}

// Sets the process-wide clip and answers whether anything can be visible. An empty rectangle is
// still recorded but returns false, and callers then skip drawing. Without a device the rectangle
// is only recorded.
bool SetGUIClipRect(const Rectf& r)
{
    gClipRect = r;
    if (!(r.width > 0.0F) || !(r.height > 0.0F))
        return false;
    if (!HasGfxDevice())
        return true;
    // Maps the clip onto the opaque middle of the 16 texel clip texture, from 1/16 to 15/16. For
    // r.x = 100 and width 200, sx = 0.004375, so x = 100 maps to 0.0625 and x = 300 to 0.9375;
    // points outside fall on the transparent border.
    const float sx = 0.875F / r.width, sy = 0.875F / r.height;
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = sx;
    m.Get(1, 1) = sy;
    m.Get(2, 2) = 0.0F;
    m.Get(0, 3) = 0.0625F - sx * r.x;
    m.Get(1, 3) = 0.0625F - sy * r.y;
    m.Get(2, 3) = 1.0F;
    m.Get(3, 3) = 1.0F;
    static const FastPropertyName kMatrix("_GUIClipTextureMatrix");
    if (kMatrix.IsBuiltinMatrix())
        std::copy(m.GetPtr(), m.GetPtr() + 16, GetGfxDevice().GetBuiltinParamValues().matrices[kMatrix.BuiltinIndex()]);
    return true;
}

const Rectf& GetGUIClipRect() { return gClipRect; }

// Builds the mask that SetGUIClipRect maps onto: opaque inside, with a transparent border one
// texel wide. The size and border here must match the constants 0.0625 and 0.875 there. It does
// nothing while the texture exists.
void InitializeGUIClipTexture()
{
    if (gClipTexture.Get() != nullptr)
        return;
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return;
    texture->Reset();
    texture->SetHideFlags(kHideAndDontSave);
    texture->InitTexture(16, 16, kTexFormatAlpha8, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool border = x == 0 || y == 0 || x == 15 || y == 15;
            texture->SetPixel(0, x, y, ColorRGBAf(1.0F, 1.0F, 1.0F, border ? 0.0F : 1.0F));
        }
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->Apply(false, false);
    gClipTexture = texture;
    // Published globally, so that the GUI shaders find the mask without each material having to
    // set it.
    static const FastPropertyName kClipTexture("_GUIClipTexture");
    Glazework::GetGlobalProperties().SetTexture(kClipTexture, texture);
}

Material* GetGUIBlendMaterial() { return MakeMaterial(gBlendMaterial, "Internal-GUITextureClip.shader"); }
Material* GetGUIBlitMaterial() { return MakeMaterial(gBlitMaterial, "Internal-GUITextureBlit.shader"); }
Material* GetGUITextMaterial() { return MakeMaterial(gTextMaterial, "Internal-GUITextureClipText.shader"); }

// Destroys the textures and materials made here and empties their slots, so the next use creates
// them afresh. The fonts are only forgotten, not destroyed, as they were loaded or set from
// elsewhere.
void CleanupGUIStyleResources()
{
    for (PPtr<Material>* slot : {&gBlendMaterial, &gBlitMaterial, &gTextMaterial})
    {
        Object::DestroyObject(slot->Get());
        *slot = PPtr<Material>();
    }
    for (PPtr<Texture2D>* slot : {&gClipTexture, &gWhiteTexture})
    {
        Object::DestroyObject(slot->Get());
        *slot = PPtr<Texture2D>();
    }
    gDefaultFont = PPtr<Font>();
    gBuiltinFont = PPtr<Font>();
    gClipRect = Rectf(0.0F, 0.0F, 1.0F, 1.0F);
}

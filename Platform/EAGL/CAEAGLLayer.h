#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;
class UIView;

// Colour formats of a layer's drawable.
enum EAGLColorFormat
{
    kEAGLColorFormatRGBA8,
    kEAGLColorFormatRGB565,
};

// The drawable behind a GL view: its size, the drawable properties and where presented frames
// go. A presented frame is kept (headless readers and tests look at it) and, when the layer
// is shown in an SDL window, copied into the window's surface.
class CAEAGLLayer
{
public:
    CAEAGLLayer();

    // A layer that follows a view takes its bounds, scale and window from the view at every
    // query (a GL view's layer); the setters below serve layers without a view.
    void followView(UIView* view) { m_View = view; }
    UIView* view() const { return m_View; }

    // Bounds in points; the pixel size is the bounds times the contents scale.
    void setBounds(float width, float height) { m_BoundsW = width; m_BoundsH = height; }
    float boundsWidth() const;
    float boundsHeight() const;
    void setContentsScale(float scale) { m_Scale = scale; }
    float contentsScale() const;
    int pixelWidth() const;
    int pixelHeight() const;

    void setOpaque(bool opaque) { m_Opaque = opaque; }
    bool opaque() const { return m_Opaque; }
    void setDrawableProperties(bool retainedBacking, EAGLColorFormat format)
    {
        m_RetainedBacking = retainedBacking;
        m_ColorFormat = format;
    }
    bool retainedBacking() const { return m_RetainedBacking; }
    EAGLColorFormat colorFormat() const { return m_ColorFormat; }

    // The window presented frames are shown in; null keeps them in the layer only. The window
    // must not be an OpenGL window: frames are copied into its SDL surface.
    void setWindow(SDL_Window* window) { m_Window = window; }
    SDL_Window* window() const;

    // The last presented frame: RGBA, top row first; empty before the first present.
    const std::vector<uint8_t>& presentedPixels() const { return m_Pixels; }
    int presentedWidth() const { return m_PresentedW; }
    int presentedHeight() const { return m_PresentedH; }
    uint32_t presentCount() const { return m_PresentCount; }

    // Called by EAGLContext::presentRenderbuffer with the rows bottom first, as GL reads them.
    void ReceiveFrame(const uint8_t* bottomUpRGBA, int width, int height);

private:
    void CopyToWindow();

    UIView* m_View;
    float m_BoundsW, m_BoundsH;
    float m_Scale;
    bool m_Opaque;
    bool m_RetainedBacking;
    EAGLColorFormat m_ColorFormat;
    SDL_Window* m_Window;
    std::vector<uint8_t> m_Pixels;
    int m_PresentedW, m_PresentedH;
    uint32_t m_PresentCount;
};

#pragma once

#include <cstdint>
#include <vector>

#include "Platform/EAGL/CAEAGLLayer.h"
#include "Platform/UIKit/UIView.h"

class EAGLContext;
struct RenderSurfaceBase;

// A view whose content GL draws: its layer is the drawable of a screen renderbuffer.
class GLView : public UIView
{
public:
    explicit GLView(const CGRect& frame) : UIView(frame) { m_EAGLLayer.followView(this); }
    // The drawable; it follows this view's bounds, scale and window.
    CAEAGLLayer* eaglLayer() { return &m_EAGLLayer; }

private:
    CAEAGLLayer m_EAGLLayer;
};

// The GL objects one screen renders into. Starts all zero; GL names are 0 when absent.
// The main framebuffer is msaaFB when present, else targetFB when present, else systemFB.
struct VireoRenderingSurface
{
    CAEAGLLayer* layer;
    EAGLContext* context;  // owned

    RenderSurfaceBase* vireoColorBuffer;  // engine surface over the current colour target
    RenderSurfaceBase* vireoDepthBuffer;  // engine surface over depthRB

    uint32_t systemFB;
    uint32_t systemColorRB;  // storage from layer
    uint32_t targetFB;       // only when the render size differs from the screen size
    uint32_t targetColorRT;
    uint32_t msaaFB;  // only with multisampling
    uint32_t msaaColorRB;
    uint32_t depthRB;

    uint32_t systemW, systemH;
    uint32_t targetW, targetH;  // the size the engine renders at

    uint32_t colorFormat;  // GL_RGBA8_OES or GL_RGB565_OES
    uint32_t depthFormat;  // GL_DEPTH_COMPONENT16_OES, GL_DEPTH_COMPONENT24_OES or GL_DEPTH24_STENCIL8_OES
    int32_t msaaSamples;   // multisampling is on only above 1 (and with multisample support)

    bool use32bitColor;
    bool use24bitDepth;
    bool allowScreenshot;
};

// The GL error after a GL call, printed with the place; never stops anything.
void CheckGLError(const char* file, int line);
#define GLESCHK(expr)                        \
    do                                       \
    {                                        \
        expr;                                \
        CheckGLError(__FILE__, __LINE__);    \
    } while (0)

// With a share context: a context of its API in its share group. Without: API 2, then API 1,
// each only when the player settings allow it; null when none can be made.
EAGLContext* CreateGLContext(EAGLContext* shareContext);

// Makes a context current for a scope and restores the previous one when it differed.
class ScopedCurrentContext
{
public:
    explicit ScopedCurrentContext(EAGLContext* context);
    ~ScopedCurrentContext();
    ScopedCurrentContext(const ScopedCurrentContext&) = delete;
    ScopedCurrentContext& operator=(const ScopedCurrentContext&) = delete;

private:
    EAGLContext* m_Wanted;
    EAGLContext* m_Previous;
};

// Probes the current context once the graphics device exists: discard, multisampled
// framebuffers, packed depth-stencil. All three are false until then.
void ProbeGLExtensions();
bool IsGLDiscardSupported();
bool IsGLMultisampleSupported();
bool IsGLPackedDepthStencilSupported();
// Tests set the flags directly to exercise what a device without the extensions does.
void SetGLExtensionFlagsForTests(bool discard, bool multisample, bool packedDepthStencil);

// Whole-word match of name in a GL extension string.
bool ExtensionStringHas(const char* extensions, const char* name);

void BuildScreenFramebuffer(VireoRenderingSurface& surface);
void ReleaseScreenFramebuffer(VireoRenderingSurface& surface);
void BuildOffscreenTargets(VireoRenderingSurface& surface);
void ReleaseOffscreenTargets(VireoRenderingSurface& surface);
void BuildDepthRenderbuffer(VireoRenderingSurface& surface);
void ReleaseDepthRenderbuffer(VireoRenderingSurface& surface);
void SyncEngineSurfaces(VireoRenderingSurface& surface);
void ReleaseEngineSurfaces(VireoRenderingSurface& surface);

uint32_t MainFramebuffer(const VireoRenderingSurface& surface);
// Makes the main framebuffer the device's default framebuffer and binds it.
void bindMainFramebuffer(VireoRenderingSurface& surface);

// What a recreation rebuilds.
struct SurfaceRebuild
{
    bool screen;
    bool offscreen;
    bool depth;
    bool engineSurfaces;
};
// Applies the recreation rules for the measured screen size (pixels) and the requested colour,
// depth, sample count and render size (0 or below: the screen size), rebuilds what they call
// for and answers what was rebuilt. The surface needs its context and layer.
SurfaceRebuild RecreateSurfaceObjects(VireoRenderingSurface& surface, float screenW, float screenH,
                                      bool use32bitColor, bool use24bitDepth, int msaaSamples,
                                      int renderW, int renderH);
// Releases every GL object and engine surface, deletes the context and zeroes the record
// (only when a context exists).
void DestroyRenderingSurface(VireoRenderingSurface& surface);

// Resolve, screenshot, low-resolution blit and discards before the renderbuffer is presented.
void FinishFrameForPresent(VireoRenderingSurface& surface, EAGLContext* mainContext);

// The main display's surface, for the graphics device's queries below; set by the display
// manager when it makes the main display (null: no main display).
void SetMainDisplaySurface(VireoRenderingSurface* surface);
VireoRenderingSurface* GetMainDisplaySurface();

// 1 when the main display's multisampled framebuffer was resolved into dest, 0 when that does
// not apply (no multisampling, or dest is the main display's msaaFB or systemFB).
int ResolveMainMSAAInto(uint32_t dest, uint32_t colorTex, uint32_t colorRB, uint32_t depthTex, uint32_t depthRB);
bool NeedsMainMSAAResolve(uint32_t framebuffer);
bool MainContextIsES2();

// The renderbuffer bound to GL_RENDERBUFFER gets the layer's storage, or loses it.
bool AttachLayerStorage(EAGLContext* context, CAEAGLLayer* layer);
bool DetachLayerStorage(EAGLContext* context);

// The graphics device's default framebuffer name: -1 until first set.
int GetDefaultFramebuffer();
void SetDefaultFramebuffer(uint32_t framebuffer);

// The program that draws a texture over a full-screen quad (attribute 0 "_vireo_Position", the
// sampler "_MainTex"), made from the given sources on first use in each ES 2 or later context
// and known by the context's serial.
struct TextureQuadProgram
{
    uint32_t contextSerial;
    uint32_t program;
    int32_t textureUniform;
};
class TextureQuadProgramCache
{
public:
    TextureQuadProgramCache(const char* vertexShader, const char* fragmentShader)
        : m_VertexShader(vertexShader), m_FragmentShader(fragmentShader)
    {
    }
    // Null without a current ES 2 or later context, or when the program does not link. Valid
    // until the next call.
    const TextureQuadProgram* ForCurrentContext();

private:
    const char* m_VertexShader;
    const char* m_FragmentShader;
    std::vector<TextureQuadProgram> m_Programs;
};

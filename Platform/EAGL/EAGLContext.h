#pragma once

#include <cstdint>
#include <vector>

class CAEAGLLayer;

// OpenGL ES contexts over EGL. Every context lives on one process-wide EGL display of Mesa's
// surfaceless platform: contexts are made current without a surface, all rendering goes into
// framebuffer objects, and a layer's renderbuffer reaches the screen by a copy at present
// (CAEAGLLayer). This works the same with a window, under Xvfb and with no display at all.
enum EAGLRenderingAPI
{
    kEAGLRenderingAPIOpenGLES1 = 1,
    kEAGLRenderingAPIOpenGLES2 = 2,
};

class EAGLContext
{
public:
    // A new context of the API, in the share group of shareWith when given (then the API must
    // match it); null when EGL refuses.
    static EAGLContext* Create(EAGLRenderingAPI api, EAGLContext* shareWith = nullptr);
    // Deleting the current context leaves no context current.
    ~EAGLContext();

    EAGLContext(const EAGLContext&) = delete;
    EAGLContext& operator=(const EAGLContext&) = delete;

    EAGLRenderingAPI API() const { return m_API; }
    // Unique for the life of the process (a deleted context's address may come back).
    uint32_t Serial() const { return m_Serial; }
    // The GL version of the context, e.g. 3 for an OpenGL ES 3.2 context made for API 2.
    int GLMajorVersion() const;

    // Per thread, like EAGL. Null unbinds. False when EGL refuses; the current one is kept.
    static bool setCurrentContext(EAGLContext* context);
    static EAGLContext* currentContext();

    // Storage for the renderbuffer bound to target (GL_RENDERBUFFER) from the layer: the
    // layer's pixel size in its drawable colour format. A null drawable detaches the layer and
    // frees the storage. This context must be current.
    bool renderbufferStorage(uint32_t target, CAEAGLLayer* drawable);
    // Copies the renderbuffer bound to target into the layer it got its storage from (and on
    // to the layer's window); false when the bound renderbuffer has no layer.
    bool presentRenderbuffer(uint32_t target);

    void* EGLHandle() const { return m_Context; }

private:
    EAGLContext(EAGLRenderingAPI api, void* context, uint32_t serial);

    struct Attachment
    {
        uint32_t renderbuffer;
        CAEAGLLayer* layer;
    };
    static const int kMaxAttachments = 8;

    EAGLRenderingAPI m_API;
    void* m_Context;
    uint32_t m_Serial;
    uint32_t m_ReadFramebuffer;  // this context's framebuffer for reading renderbuffers back
    std::vector<uint8_t> m_ReadPixels;  // kept between presents: a frame is read every tick
    mutable int m_GLMajor;       // 0 until asked
    Attachment m_Attachments[kMaxAttachments];
};

// The EGL display all contexts live on (initialised on first use), or null when EGL has none.
void* EAGLDisplayHandle();

/*
 * Holds the global GL function table and fills it. LoadGLES11Functions takes the core addresses
 * from the linked library by expanding the header's list, then looks up the extension functions by
 * name, gated by two extension checks made once at the start. HasGLES11FramebufferFunctions then
 * tells whether framebuffer objects can be used.
 */
#include "Runtime/GfxDevice/opengles11/GLES11Functions.h"

#include <EGL/egl.h>

#include "Runtime/GfxDevice/GfxCaps.h"

// Static storage makes each slot null until LoadGLES11Functions runs on this table.
GLES11Functions gGL11;

namespace
{
    // F is deduced from the slot, so the generic pointer EGL returns is cast to that slot's exact
    // signature. The compiler cannot check that procName matches the slot; a mismatched pair would
    // only show when called.
    template<class F>
    void Resolve(F& slot, const char* procName, bool listed)
    {
        slot = listed ? reinterpret_cast<F>(eglGetProcAddress(procName)) : nullptr;
    }
}

// Each slot is assigned, with null for an unlisted extension, so loading again replaces old
// pointers as well as any wrappers a test put in.
void LoadGLES11Functions(GLES11Functions& table)
{
// Pastes the gl prefix onto each listed name, so AlphaFunc yields table.AlphaFunc = &glAlphaFunc.
// With no cast, a signature in the list that disagrees with the GL header fails to compile.
#define VIREO_GLES11_CORE(ret, name, params, args) table.name = &gl##name;
    VIREO_GLES11_CORE_FUNCTIONS(VIREO_GLES11_CORE)
#undef VIREO_GLES11_CORE
    const bool fbo = HasGLExtension("GL_OES_framebuffer_object");
    const bool vao = HasGLExtension("GL_OES_vertex_array_object");
    // Extension slots are filled by hand, one line each. A function added to the header's
    // extension list also needs a line here, or its slot is never assigned.
    Resolve(table.BindFramebufferOES, "glBindFramebufferOES", fbo);
    Resolve(table.BindRenderbufferOES, "glBindRenderbufferOES", fbo);
    Resolve(table.CheckFramebufferStatusOES, "glCheckFramebufferStatusOES", fbo);
    Resolve(table.DeleteFramebuffersOES, "glDeleteFramebuffersOES", fbo);
    Resolve(table.DeleteRenderbuffersOES, "glDeleteRenderbuffersOES", fbo);
    Resolve(table.FramebufferRenderbufferOES, "glFramebufferRenderbufferOES", fbo);
    Resolve(table.FramebufferTexture2DOES, "glFramebufferTexture2DOES", fbo);
    Resolve(table.GenFramebuffersOES, "glGenFramebuffersOES", fbo);
    Resolve(table.GenRenderbuffersOES, "glGenRenderbuffersOES", fbo);
    Resolve(table.GenerateMipmapOES, "glGenerateMipmapOES", fbo);
    Resolve(table.GetFramebufferAttachmentParameterivOES, "glGetFramebufferAttachmentParameterivOES", fbo);
    Resolve(table.RenderbufferStorageOES, "glRenderbufferStorageOES", fbo);
    Resolve(table.BindVertexArrayOES, "glBindVertexArrayOES", vao);
    Resolve(table.DeleteVertexArraysOES, "glDeleteVertexArraysOES", vao);
    Resolve(table.GenVertexArraysOES, "glGenVertexArraysOES", vao);
}

// Listing the extension is not enough: a single lookup that came back null makes this false. The
// vertex array slots are not part of the answer.
bool HasGLES11FramebufferFunctions(const GLES11Functions& t)
{
    return t.BindFramebufferOES && t.BindRenderbufferOES && t.CheckFramebufferStatusOES && t.DeleteFramebuffersOES &&
           t.DeleteRenderbuffersOES && t.FramebufferRenderbufferOES && t.FramebufferTexture2DOES &&
           t.GenFramebuffersOES && t.GenRenderbuffersOES && t.GenerateMipmapOES &&
           t.GetFramebufferAttachmentParameterivOES && t.RenderbufferStorageOES;
}

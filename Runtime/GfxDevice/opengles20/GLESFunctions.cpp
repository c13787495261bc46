/*
 * Fills a table of GL function pointers from the two macro lists in the header. Core slots take
 * the address of the linked gl function, while extension slots go through Resolve, which looks the
 * slot name up in kExtensionSlots, asks HasGLExtension about the extension found there and only
 * then calls eglGetProcAddress. ExtensionForGLESFunction reads the same rows, so its answer and
 * the loader's decision cannot drift apart. LoadGLESFunctions has to run before a call is made
 * through the table.
 */
#include "Runtime/GfxDevice/opengles20/GLESFunctions.h"

#include <EGL/egl.h>

#include <cstring>

#include "Runtime/GfxDevice/GfxCaps.h"

// Being a global without an initializer, it starts zeroed, so each slot is null until
// LoadGLESFunctions(gGL) has run. A call through it before then is a call through a null pointer,
// for core functions too.
GLESFunctions gGL;

namespace
{
    // One row ties together the slot name in GLESFunctions, the symbol to ask EGL for and the
    // extension that permits asking. The strings are literals, so the pointers stay valid for the
    // life of the program.
    struct ExtensionSlot
    {
        // Spelled exactly like the entry in the header's list, without the gl prefix, because it
        // is compared with the stringized macro argument.
        const char* slot;
        const char* procName;
        const char* extension;
    };

    // Each entry of VIREO_GLES_EXTENSION_FUNCTIONS needs a row here. A missing or misspelled row
    // still compiles, but Resolve then finds no entry and the slot stays null even on a device
    // that has the extension. Functions that are used together, such as MapBufferOES and
    // UnmapBufferOES, name the same extension and so pass or fail the test together.
    const ExtensionSlot kExtensionSlots[] = {
        {"PushGroupMarkerEXT", "glPushGroupMarkerEXT", "GL_EXT_debug_marker"},
        {"PopGroupMarkerEXT", "glPopGroupMarkerEXT", "GL_EXT_debug_marker"},
        {"DiscardFramebufferEXT", "glDiscardFramebufferEXT", "GL_EXT_discard_framebuffer"},
        {"GenQueriesEXT", "glGenQueriesEXT", "GL_EXT_occlusion_query_boolean"},
        {"DeleteQueriesEXT", "glDeleteQueriesEXT", "GL_EXT_occlusion_query_boolean"},
        {"GetQueryObjectuivEXT", "glGetQueryObjectuivEXT", "GL_EXT_occlusion_query_boolean"},
        {"GetProgramBinaryOES", "glGetProgramBinaryOES", "GL_OES_get_program_binary"},
        {"ProgramBinaryOES", "glProgramBinaryOES", "GL_OES_get_program_binary"},
        {"MapBufferOES", "glMapBufferOES", "GL_OES_mapbuffer"},
        {"UnmapBufferOES", "glUnmapBufferOES", "GL_OES_mapbuffer"},
        {"RenderbufferStorageMultisampleAPPLE", "glRenderbufferStorageMultisampleAPPLE",
         "GL_APPLE_framebuffer_multisample"},
        {"ResolveMultisampleFramebufferAPPLE", "glResolveMultisampleFramebufferAPPLE",
         "GL_APPLE_framebuffer_multisample"},
        {"RenderbufferStorageMultisampleIMG", "glRenderbufferStorageMultisampleIMG",
         "GL_IMG_multisampled_render_to_texture"},
        {"FramebufferTexture2DMultisampleIMG", "glFramebufferTexture2DMultisampleIMG",
         "GL_IMG_multisampled_render_to_texture"},
        {"DrawBuffersNV", "glDrawBuffersNV", "GL_NV_draw_buffers"},
        {"QueryCounterNV", "glQueryCounterNV", "GL_NV_timer_query"},
        {"GetQueryObjectui64vNV", "glGetQueryObjectui64vNV", "GL_NV_timer_query"},
        {"AlphaFuncQCOM", "glAlphaFuncQCOM", "GL_QCOM_alpha_test"},
        {"BindVertexArrayOES", "glBindVertexArrayOES", "GL_OES_vertex_array_object"},
        {"DeleteVertexArraysOES", "glDeleteVertexArraysOES", "GL_OES_vertex_array_object"},
        {"GenVertexArraysOES", "glGenVertexArraysOES", "GL_OES_vertex_array_object"},
    };

    // F is deduced from the slot, so one template serves all the signatures. For MapBufferOES, the
    // row gives glMapBufferOES and GL_OES_mapbuffer; if the extension is listed, the slot receives
    // what EGL returns for that symbol, otherwise it is left null.
    template<class F>
    void Resolve(F& slot, const char* name)
    {
        // The scan has no early exit, so with two rows of the same name the last would win,
        // whereas ExtensionForGLESFunction returns the first. Slot names must therefore stay
        // unique in the table.
        const ExtensionSlot* entry = nullptr;
        for (const ExtensionSlot& e : kExtensionSlots)
            if (std::strcmp(e.slot, name) == 0)
                entry = &e;
        // Cleared before the test so that loading a table a second time, for a context with fewer
        // extensions, does not leave a pointer from the earlier load behind.
        slot = nullptr;
        // The extension test comes first because a non-null answer from EGL proves nothing by
        // itself. The cast gives EGL's generic function pointer the slot's type, and the compiler
        // cannot check that the signature in the header's list is the real one.
        if (entry != nullptr && HasGLExtension(entry->extension))
            slot = reinterpret_cast<F>(eglGetProcAddress(entry->procName));
    }
}

// The name is given without the gl prefix: "MapBufferOES" yields "GL_OES_mapbuffer", but
// "glMapBufferOES" yields null. The argument goes straight to strcmp and so must not be null. The
// result points to a string literal, which the caller must not free.
const char* ExtensionForGLESFunction(const char* slotName)
{
    for (const ExtensionSlot& e : kExtensionSlots)
        if (std::strcmp(e.slot, slotName) == 0)
            return e.extension;
    // Reached for core functions and for unknown names alike, so null does not prove that a
    // function is core.
    return nullptr;
}

// Both lists are expanded in full, so each slot of the table is written, even if the table was
// uninitialized or filled before. Nothing is returned: a caller learns whether an extension
// function is available by testing its slot for null.
void LoadGLESFunctions(GLESFunctions& table)
{
// X(void, Finish, (), ()) becomes table.Finish = &glFinish. The assignment makes the compiler
// check the listed signature against the one in gl2.h, and a core function missing from the GL
// library shows up when linking or loading the program, not as a null slot.
#define VIREO_GLES_CORE(ret, name, params, args) table.name = &gl##name;
    VIREO_GLES_CORE_FUNCTIONS(VIREO_GLES_CORE)
#undef VIREO_GLES_CORE
#define VIREO_GLES_EXT(ret, name, params, args) Resolve(table.name, #name);
    VIREO_GLES_EXTENSION_FUNCTIONS(VIREO_GLES_EXT)
#undef VIREO_GLES_EXT
}

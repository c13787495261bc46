/*
 * Describes the GL functions once, as macro lists, and builds a struct of function pointers from
 * them. Each list entry carries a return type, a name, a parenthesised parameter list and the
 * matching argument names, and whoever expands a list passes a macro that picks the parts it
 * needs. The struct takes the first three to declare a pointer, while the loader takes just the
 * name to assign a core one. LoadGLES11Functions must run with a context current before calls go
 * through gGL11. After that, core slots can be called directly, but extension slots need a check
 * first.
 */
#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

// Every GL call of the ES 1.1 device goes through one table, filled when the device is made:
// core entry points straight from the ES-CM library, extension entry points from
// eglGetProcAddress and only when the context lists their extension (EGL answers a non-null
// stub for any name, and the library exports none of them). An absent extension's entry
// points stay null and its feature stays off.
//
// The list below generates the table; tests wrap its slots to count calls.
#define VIREO_GLES11_CORE_FUNCTIONS(X)                                                                             \
    X(void, ActiveTexture, (GLenum texture), (texture))                                                            \
    X(void, AlphaFunc, (GLenum func, GLclampf ref), (func, ref))                                                   \
    X(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                          \
    X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                       \
    X(void, BlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                                       \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                          \
      (target, size, data, usage))                                                                                 \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                    \
      (target, offset, size, data))                                                                                \
    X(void, Clear, (GLbitfield mask), (mask))                                                                      \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                                \
    X(void, ClearDepthf, (GLfloat d), (d))                                                                         \
    X(void, ClearStencil, (GLint s), (s))                                                                          \
    X(void, ClientActiveTexture, (GLenum texture), (texture))                                                      \
    X(void, Color4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                                   \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                         \
    X(void, ColorPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                           \
      (size, type, stride, pointer))                                                                               \
    X(void, CompressedTexImage2D,                                                                                  \
      (GLenum target, GLint level, GLenum internalformat, GLsizei w, GLsizei h, GLint border, GLsizei size,        \
       const void* data),                                                                                          \
      (target, level, internalformat, w, h, border, size, data))                                                   \
    X(void, CopyTexSubImage2D,                                                                                     \
      (GLenum target, GLint level, GLint xo, GLint yo, GLint x, GLint y, GLsizei w, GLsizei h),                    \
      (target, level, xo, yo, x, y, w, h))                                                                         \
    X(void, CullFace, (GLenum mode), (mode))                                                                       \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                       \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                                    \
    X(void, DepthFunc, (GLenum func), (func))                                                                      \
    X(void, DepthMask, (GLboolean flag), (flag))                                                                   \
    X(void, Disable, (GLenum cap), (cap))                                                                          \
    X(void, DisableClientState, (GLenum array), (array))                                                           \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                           \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                           \
      (mode, count, type, indices))                                                                                \
    X(void, Enable, (GLenum cap), (cap))                                                                           \
    X(void, EnableClientState, (GLenum array), (array))                                                            \
    X(void, Finish, (), ())                                                                                        \
    X(void, Fogf, (GLenum pname, GLfloat param), (pname, param))                                                   \
    X(void, Fogfv, (GLenum pname, const GLfloat* params), (pname, params))                                         \
    X(void, Fogx, (GLenum pname, GLfixed param), (pname, param))                                                   \
    X(void, FrontFace, (GLenum mode), (mode))                                                                      \
    X(void, GenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))                                                \
    X(void, GenTextures, (GLsizei n, GLuint* textures), (n, textures))                                             \
    X(GLenum, GetError, (), ())                                                                                    \
    X(void, GetFloatv, (GLenum pname, GLfloat* data), (pname, data))                                               \
    X(void, GetIntegerv, (GLenum pname, GLint* data), (pname, data))                                               \
    X(void, GetLightfv, (GLenum light, GLenum pname, GLfloat* params), (light, pname, params))                     \
    X(const GLubyte*, GetString, (GLenum name), (name))                                                            \
    X(void, Hint, (GLenum target, GLenum mode), (target, mode))                                                    \
    X(void, LightModelf, (GLenum pname, GLfloat param), (pname, param))                                            \
    X(void, LightModelfv, (GLenum pname, const GLfloat* params), (pname, params))                                  \
    X(void, Lightf, (GLenum light, GLenum pname, GLfloat param), (light, pname, param))                            \
    X(void, Lightfv, (GLenum light, GLenum pname, const GLfloat* params), (light, pname, params))                  \
    X(void, LoadIdentity, (), ())                                                                                  \
    X(void, LoadMatrixf, (const GLfloat* m), (m))                                                                  \
    X(void, Materialf, (GLenum face, GLenum pname, GLfloat param), (face, pname, param))                           \
    X(void, Materialfv, (GLenum face, GLenum pname, const GLfloat* params), (face, pname, params))                 \
    X(void, MatrixMode, (GLenum mode), (mode))                                                                     \
    X(void, NormalPointer, (GLenum type, GLsizei stride, const void* pointer), (type, stride, pointer))            \
    X(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                              \
    X(void, PolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                       \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels),        \
      (x, y, w, h, format, type, pixels))                                                                          \
    X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                       \
    X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))                                 \
    X(void, StencilMask, (GLuint mask), (mask))                                                                    \
    X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))                            \
    X(void, TexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                       \
      (size, type, stride, pointer))                                                                               \
    X(void, TexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))                         \
    X(void, TexEnvfv, (GLenum target, GLenum pname, const GLfloat* params), (target, pname, params))               \
    X(void, TexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))                           \
    X(void, TexImage2D,                                                                                            \
      (GLenum target, GLint level, GLint internalformat, GLsizei w, GLsizei h, GLint border, GLenum format,        \
       GLenum type, const void* pixels),                                                                           \
      (target, level, internalformat, w, h, border, format, type, pixels))                                         \
    X(void, TexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))                   \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))                     \
    X(void, TexSubImage2D,                                                                                         \
      (GLenum target, GLint level, GLint xo, GLint yo, GLsizei w, GLsizei h, GLenum format, GLenum type,           \
       const void* pixels),                                                                                        \
      (target, level, xo, yo, w, h, format, type, pixels))                                                         \
    X(void, VertexPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                         \
      (size, type, stride, pointer))                                                                               \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))

// Extension entry points: the framebuffer-object functions, then the vertex array objects.
#define VIREO_GLES11_EXTENSION_FUNCTIONS(X)                                                                        \
    X(void, BindFramebufferOES, (GLenum target, GLuint framebuffer), (target, framebuffer))                        \
    X(void, BindRenderbufferOES, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                     \
    X(GLenum, CheckFramebufferStatusOES, (GLenum target), (target))                                                \
    X(void, DeleteFramebuffersOES, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                     \
    X(void, DeleteRenderbuffersOES, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))                  \
    X(void, FramebufferRenderbufferOES, (GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb),            \
      (target, attachment, rbTarget, rb))                                                                          \
    X(void, FramebufferTexture2DOES,                                                                               \
      (GLenum target, GLenum attachment, GLenum texTarget, GLuint tex, GLint level),                               \
      (target, attachment, texTarget, tex, level))                                                                 \
    X(void, GenFramebuffersOES, (GLsizei n, GLuint* framebuffers), (n, framebuffers))                              \
    X(void, GenRenderbuffersOES, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))                           \
    X(void, GenerateMipmapOES, (GLenum target), (target))                                                          \
    X(void, GetFramebufferAttachmentParameterivOES,                                                                \
      (GLenum target, GLenum attachment, GLenum pname, GLint* params), (target, attachment, pname, params))        \
    X(void, RenderbufferStorageOES, (GLenum target, GLenum internalformat, GLsizei w, GLsizei h),                  \
      (target, internalformat, w, h))                                                                              \
    X(void, BindVertexArrayOES, (GLuint array), (array))                                                           \
    X(void, DeleteVertexArraysOES, (GLsizei n, const GLuint* arrays), (n, arrays))                                 \
    X(void, GenVertexArraysOES, (GLsizei n, GLuint* arrays), (n, arrays))

// A plain aggregate with no constructor: a table with static storage starts out null, while a
// local one holds indeterminate pointers until it is loaded or initialised with {}. It can be
// copied by assignment, which lets a caller save the slots, replace some and put them back. An
// extension slot may be null even after loading, so test it, or use HasGLES11FramebufferFunctions
// for the framebuffer group, before the call. Adding a core function takes one entry in the core
// list, since both the slot and its loading are generated from it.
struct GLES11Functions
{
// Turns the AlphaFunc entry into void(GL_APIENTRY* AlphaFunc)(GLenum func, GLclampf ref);. The
// parameter list brings its own parentheses, which also keep its commas from splitting the macro's
// arguments. GL_APIENTRY gives the pointer the calling convention of the GL functions. The args
// part goes unused here; it serves an expansion that forwards a call, where the name followed by
// args forms the call expression.
#define VIREO_GLES11_SLOT(ret, name, params, args) ret(GL_APIENTRY* name) params;
    // Both lists expand into the same struct, so a name may appear only once across the two.
    // Callers reach slots by name, so entries can be reordered freely as long as the code using
    // the table is rebuilt with it. Extension names keep their OES suffix, which keeps them apart
    // from core names.
    VIREO_GLES11_CORE_FUNCTIONS(VIREO_GLES11_SLOT)
    VIREO_GLES11_EXTENSION_FUNCTIONS(VIREO_GLES11_SLOT)
#undef VIREO_GLES11_SLOT
};

// One table serves the whole program, so replacing a slot redirects the calls made through it
// everywhere, including the draws in DynamicGLESVBO. Calling a slot before loading is a call
// through a null pointer. The extension slots reflect the extensions listed at load time, so a new
// context with a different list needs LoadGLES11Functions again.
extern GLES11Functions gGL11;

// Fills the core slots from the ES-CM library and the extension slots from EGL, each only
// when the current context lists its extension. A context must be current.
void LoadGLES11Functions(GLES11Functions& table);

// Whether every framebuffer-object entry point was resolved.
bool HasGLES11FramebufferFunctions(const GLES11Functions& table);

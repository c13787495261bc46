/*
 * Declares a table of GL function pointers whose members, loading code and names all come from two
 * X-macro lists. Each list entry holds a return type, a name without the gl prefix, a
 * parenthesized parameter list and the matching argument names; the struct below turns it into a
 * pointer member, and LoadGLESFunctions expands the same lists to fill those members. Device code
 * then calls through gGL, after one load with a context current. A core function is added by one
 * new list entry, while an extension function also needs a row in the table that maps slots to
 * extensions. Core slots can be called directly once loaded, but extension slots must be tested
 * for null first.
 */
#pragma once

#include <GLES2/gl2.h>

// Every GL call of the ES 2.0 device goes through one table, filled when the device is made:
// core entry points straight from the GL library, extension entry points from
// eglGetProcAddress, and those only when the context lists their extension. (EGL answers a
// non-null stub for any name, and the GL library exports no extension symbol, so neither a
// bare EGL look-up nor a search of the process tells whether an extension exists.) An absent
// extension's entry points stay null and its feature stays off.
//
// The list below generates the table; tests wrap its slots to count calls.
#define VIREO_GLES_CORE_FUNCTIONS(X)                                                                               \
    X(void, ActiveTexture, (GLenum texture), (texture))                                                            \
    X(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                          \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                           \
    X(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                        \
    X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                       \
    X(void, BlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha))                       \
    X(void, BlendFuncSeparate, (GLenum sRGB, GLenum dRGB, GLenum sA, GLenum dA), (sRGB, dRGB, sA, dA))             \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                          \
      (target, size, data, usage))                                                                                 \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                    \
      (target, offset, size, data))                                                                                \
    X(GLenum, CheckFramebufferStatus, (GLenum target), (target))                                                   \
    X(void, Clear, (GLbitfield mask), (mask))                                                                      \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                                \
    X(void, ClearDepthf, (GLfloat d), (d))                                                                         \
    X(void, ClearStencil, (GLint s), (s))                                                                          \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                         \
    X(void, CopyTexSubImage2D,                                                                                     \
      (GLenum target, GLint level, GLint xo, GLint yo, GLint x, GLint y, GLsizei w, GLsizei h),                    \
      (target, level, xo, yo, x, y, w, h))                                                                         \
    X(void, CullFace, (GLenum mode), (mode))                                                                       \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                       \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                        \
    X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))                     \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                                    \
    X(void, DepthFunc, (GLenum func), (func))                                                                      \
    X(void, DepthMask, (GLboolean flag), (flag))                                                                   \
    X(void, Disable, (GLenum cap), (cap))                                                                          \
    X(void, DisableVertexAttribArray, (GLuint index), (index))                                                     \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                           \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                           \
      (mode, count, type, indices))                                                                                \
    X(void, Enable, (GLenum cap), (cap))                                                                           \
    X(void, EnableVertexAttribArray, (GLuint index), (index))                                                      \
    X(void, Finish, (), ())                                                                                        \
    X(void, FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb),               \
      (target, attachment, rbTarget, rb))                                                                          \
    X(void, FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum texTarget, GLuint tex, GLint level),   \
      (target, attachment, texTarget, tex, level))                                                                 \
    X(void, FrontFace, (GLenum mode), (mode))                                                                      \
    X(void, GenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))                                                \
    X(void, GenerateMipmap, (GLenum target), (target))                                                             \
    X(void, GenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))                                 \
    X(void, GenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))                              \
    X(void, GenTextures, (GLsizei n, GLuint* textures), (n, textures))                                             \
    X(void, GetBufferParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params))           \
    X(GLenum, GetError, (), ())                                                                                    \
    X(void, GetFloatv, (GLenum pname, GLfloat* data), (pname, data))                                               \
    X(void, GetIntegerv, (GLenum pname, GLint* data), (pname, data))                                               \
    X(const GLubyte*, GetString, (GLenum name), (name))                                                            \
    X(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                              \
    X(void, PolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                       \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels),        \
      (x, y, w, h, format, type, pixels))                                                                          \
    X(void, RenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei w, GLsizei h),                     \
      (target, internalformat, w, h))                                                                              \
    X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                       \
    X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))                                 \
    X(void, StencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask))      \
    X(void, StencilMask, (GLuint mask), (mask))                                                                    \
    X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))                            \
    X(void, StencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass),                          \
      (face, sfail, dpfail, dppass))                                                                               \
    X(void, TexImage2D,                                                                                            \
      (GLenum target, GLint level, GLint internalformat, GLsizei w, GLsizei h, GLint border, GLenum format,        \
       GLenum type, const void* pixels),                                                                           \
      (target, level, internalformat, w, h, border, format, type, pixels))                                         \
    X(void, TexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))                   \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))                     \
    X(void, UseProgram, (GLuint program), (program))                                                               \
    X(void, VertexAttribPointer,                                                                                   \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),          \
      (index, size, type, normalized, stride, pointer))                                                            \
    X(void, AttachShader, (GLuint program, GLuint shader), (program, shader)) \
    X(void, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name)) \
    X(void, CompileShader, (GLuint shader), (shader)) \
    X(void, CompressedTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLsizei w, GLsizei h, GLint border, GLsizei size, const void* data), (target, level, internalformat, w, h, border, size, data)) \
    X(void, CompressedTexSubImage2D, (GLenum target, GLint level, GLint xo, GLint yo, GLsizei w, GLsizei h, GLenum format, GLsizei size, const void* data), (target, level, xo, yo, w, h, format, size, data)) \
    X(GLuint, CreateProgram, (), ()) \
    X(GLuint, CreateShader, (GLenum type), (type)) \
    X(void, DeleteProgram, (GLuint program), (program)) \
    X(void, DeleteShader, (GLuint shader), (shader)) \
    X(void, GetActiveAttrib, (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name), (program, index, bufSize, length, size, type, name)) \
    X(void, GetActiveUniform, (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name), (program, index, bufSize, length, size, type, name)) \
    X(GLint, GetAttribLocation, (GLuint program, const GLchar* name), (program, name)) \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* log), (program, bufSize, length, log)) \
    X(void, GetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params)) \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* log), (shader, bufSize, length, log)) \
    X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params)) \
    X(void, GetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source), (shader, bufSize, length, source)) \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name), (program, name)) \
    X(void, LinkProgram, (GLuint program), (program)) \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths), (shader, count, strings, lengths)) \
    X(void, TexSubImage2D, (GLenum target, GLint level, GLint xo, GLint yo, GLsizei w, GLsizei h, GLenum format, GLenum type, const void* pixels), (target, level, xo, yo, w, h, format, type, pixels)) \
    X(void, Uniform1fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v)) \
    X(void, Uniform2fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v)) \
    X(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v)) \
    X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v)) \
    X(void, Uniform1i, (GLint location, GLint v), (location, v)) \
    X(void, UniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* v), (location, count, transpose, v)) \
    X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* v), (location, count, transpose, v)) \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))

// Extension entry points: the device's own list, then the vertex array object functions.
#define VIREO_GLES_EXTENSION_FUNCTIONS(X)                                                                          \
    X(void, PushGroupMarkerEXT, (GLsizei length, const GLchar* marker), (length, marker))                          \
    X(void, PopGroupMarkerEXT, (), ())                                                                             \
    X(void, DiscardFramebufferEXT, (GLenum target, GLsizei count, const GLenum* attachments),                      \
      (target, count, attachments))                                                                                \
    X(void, GenQueriesEXT, (GLsizei n, GLuint* ids), (n, ids))                                                     \
    X(void, DeleteQueriesEXT, (GLsizei n, const GLuint* ids), (n, ids))                                            \
    X(void, GetQueryObjectuivEXT, (GLuint id, GLenum pname, GLuint* params), (id, pname, params))                  \
    X(void, GetProgramBinaryOES,                                                                                   \
      (GLuint program, GLsizei bufSize, GLsizei* length, GLenum* format, void* binary),                            \
      (program, bufSize, length, format, binary))                                                                  \
    X(void, ProgramBinaryOES, (GLuint program, GLenum format, const void* binary, GLint length),                   \
      (program, format, binary, length))                                                                           \
    X(void*, MapBufferOES, (GLenum target, GLenum access), (target, access))                                       \
    X(GLboolean, UnmapBufferOES, (GLenum target), (target))                                                        \
    X(void, RenderbufferStorageMultisampleAPPLE,                                                                   \
      (GLenum target, GLsizei samples, GLenum internalformat, GLsizei w, GLsizei h),                               \
      (target, samples, internalformat, w, h))                                                                     \
    X(void, ResolveMultisampleFramebufferAPPLE, (), ())                                                            \
    X(void, RenderbufferStorageMultisampleIMG,                                                                     \
      (GLenum target, GLsizei samples, GLenum internalformat, GLsizei w, GLsizei h),                               \
      (target, samples, internalformat, w, h))                                                                     \
    X(void, FramebufferTexture2DMultisampleIMG,                                                                    \
      (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level, GLsizei samples),          \
      (target, attachment, textarget, texture, level, samples))                                                    \
    X(void, DrawBuffersNV, (GLsizei n, const GLenum* bufs), (n, bufs))                                             \
    X(void, QueryCounterNV, (GLuint id, GLenum target), (id, target))                                              \
    X(void, GetQueryObjectui64vNV, (GLuint id, GLenum pname, GLuint64* params), (id, pname, params))               \
    X(void, AlphaFuncQCOM, (GLenum func, GLclampf ref), (func, ref))                                               \
    X(void, BindVertexArrayOES, (GLuint array), (array))                                                           \
    X(void, DeleteVertexArraysOES, (GLsizei n, const GLuint* arrays), (n, arrays))                                 \
    X(void, GenVertexArraysOES, (GLsizei n, GLuint* arrays), (n, arrays))

// A plain struct of function pointers with no constructor: a local instance holds indeterminate
// pointers until LoadGLESFunctions fills it. Copying it copies the pointers only, which is enough
// to save the table and restore it later. The slots are ordinary writable members, so one can be
// replaced by any function of the same signature, and calls made through that table then reach the
// replacement.
struct GLESFunctions
{
// X(void, Finish, (), ()) becomes the member void (GL_APIENTRY* Finish)(). GL_APIENTRY keeps the
// calling convention the GL headers declare, without which a call could go wrong on platforms
// where it differs from the default. The parentheses around params let a list with commas pass as
// a single macro argument. The args column is not used here; it repeats the parameter names so
// that a wrapper generated from the same lists can forward its call.
#define VIREO_GLES_SLOT(ret, name, params, args) ret(GL_APIENTRY* name) params;
    // Core and extension slots become members of one struct, so a name may appear only once across
    // both lists; a duplicate would fail to compile as a redeclared member. The order of entries
    // sets the member layout, but loading goes by name, so entries can be reordered as long as all
    // the code that uses the struct is rebuilt.
    VIREO_GLES_CORE_FUNCTIONS(VIREO_GLES_SLOT)
    VIREO_GLES_EXTENSION_FUNCTIONS(VIREO_GLES_SLOT)
#undef VIREO_GLES_SLOT
};

// The one shared table, defined in GLESFunctions.cpp. Its pointers reflect the context that was
// current at the last load, so after moving to a context with other extensions it has to be loaded
// again before its extension slots are tested or called. Loading writes the slots one by one
// without a lock, so no other thread should be calling through the table meanwhile.
extern GLESFunctions gGL;

// Fills the core slots from the GL library and the extension slots from EGL, each only when
// the current context lists its extension. A context must be current.
void LoadGLESFunctions(GLESFunctions& table);

// The extension that gates an extension slot, by slot name ("MapBufferOES"); null for core.
const char* ExtensionForGLESFunction(const char* slotName);

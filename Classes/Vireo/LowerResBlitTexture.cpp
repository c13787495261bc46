/*
 * Copies a GL texture over the whole of the current framebuffer. BlitLowerResTexture is the way
 * in: it registers the GL name under the texture ID of one lazily made wrapper object, clears,
 * then hands the name to a fixed-pipeline draw or a shader draw, depending on the context's API.
 * The caller binds the destination framebuffer and makes the context current beforehand. Each draw
 * saves GL state it is about to change and puts it back, because the engine's device keeps its own
 * idea of that state.
 */
#include "Classes/Vireo/LowerResBlitTexture.h"

#include <GLES3/gl3.h>

#include <vector>

#include "Classes/Vireo/GlesHelper.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"

// The OpenGL ES 1.1 draw lives apart: the two API headers do not mix in one file.
void DrawFullScreenTextureGLES11(uint32_t glTexture);

namespace
{
    LowerResBlitTexture* gBlitTexture = nullptr;

    // The quad's positions serve as texture coordinates too: -1 * 0.5 + 0.5 = 0 and 1 * 0.5 + 0.5
    // = 1, so the corners of clip space meet the corners of the texture.
    const char* const kVertexShader =
        "attribute vec2 _vireo_Position;\n"
        "varying vec2 uv;\n"
        "void main() { uv = _vireo_Position * 0.5 + 0.5; gl_Position = vec4(_vireo_Position, 0.0, 1.0); }\n";
    const char* const kFragmentShader =
        "precision mediump float;\n"
        "uniform sampler2D _MainTex;\n"
        "varying vec2 uv;\n"
        "void main() { gl_FragColor = texture2D(_MainTex, uv); }\n";

    TextureQuadProgramCache gPrograms(kVertexShader, kFragmentShader);

    // es3 must be true only on a context of major version 3 or later, since the vertex array
    // object calls it guards are not core in ES 2. When no program is available the function
    // returns before touching any state.
    void DrawFullScreenTextureGLES20(uint32_t glTexture, bool es3)
    {
        const TextureQuadProgram* blit = gPrograms.ForCurrentContext();
        if (blit == nullptr)
            return;
        // The state the draw changes goes back as it was; the engine's device keeps its own.
        GLint program = 0, arrayBuffer = 0, activeTexture = 0, texture = 0, vertexArray = 0, attribEnabled = 0;
        GLESCHK(glGetIntegerv(GL_CURRENT_PROGRAM, &program));
        GLESCHK(glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer));
        GLESCHK(glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture));
        if (es3)
        {
            GLESCHK(glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray));
            // Vertex array 0 is bound before attribute 0 is queried: the enabled flag belongs to
            // the bound vertex array, and ES 3 accepts client-memory vertices only with array 0.
            GLESCHK(glBindVertexArray(0));
        }
        GLESCHK(glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribEnabled));
        const GLboolean blend = glIsEnabled(GL_BLEND);
        // The 2D binding belongs to the active unit, so unit 0 is selected before its binding is
        // read. The restore below runs the other way: binding first, then the caller's unit.
        GLESCHK(glActiveTexture(GL_TEXTURE0));
        GLESCHK(glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture));

        static const GLfloat quad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
        GLESCHK(glDisable(GL_BLEND));
        GLESCHK(glUseProgram(blit->program));
        GLESCHK(glUniform1i(blit->textureUniform, 0));
        GLESCHK(glBindTexture(GL_TEXTURE_2D, glTexture));
        // With no array buffer bound, the last argument of glVertexAttribPointer is an address in
        // client memory; with one bound it would be read as an offset into that buffer.
        GLESCHK(glBindBuffer(GL_ARRAY_BUFFER, 0));
        GLESCHK(glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad));
        GLESCHK(glEnableVertexAttribArray(0));
        GLESCHK(glDrawArrays(GL_TRIANGLE_STRIP, 0, 4));

        // Done while vertex array 0 is still bound, so the flag goes back to the array it was read
        // from.
        if (!attribEnabled)
            GLESCHK(glDisableVertexAttribArray(0));
        GLESCHK(glBindTexture(GL_TEXTURE_2D, GLuint(texture)));
        GLESCHK(glActiveTexture(GLenum(activeTexture)));
        GLESCHK(glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer)));
        GLESCHK(glUseProgram(GLuint(program)));
        if (es3)
            GLESCHK(glBindVertexArray(GLuint(vertexArray)));
        if (blend)
            GLESCHK(glEnable(GL_BLEND));
    }
}

LowerResBlitTexture::LowerResBlitTexture(MemLabelId label) : Texture(label), m_Width(0), m_Height(0)
{
    SetTexelSize(0.0f, 0.0f);
}

void LowerResBlitTexture::SetBlitSource(uint32_t glTexture, int width, int height)
{
    SetShellTextureName(GetTextureID(), glTexture);
    m_Width = width;
    m_Height = height;
    // The texel size is one over each dimension, such as 1/960 and 1/640 for a 960 by 640 source;
    // a zero or negative dimension gives 0 instead of a division by zero.
    SetTexelSize(width > 0 ? 1.0f / float(width) : 0.0f, height > 0 ? 1.0f / float(height) : 0.0f);
}

LowerResBlitTexture* CreateLowerResBlitTexture()
{
    void* memory = AllocateObjectMemory(sizeof(LowerResBlitTexture), alignof(LowerResBlitTexture), kMemTexture);
    LowerResBlitTexture* texture = new (memory) LowerResBlitTexture(kMemTexture);
    Object::AssignNewInstanceID(texture);
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return texture;
}

LowerResBlitTexture* GetLowerResBlitTexture()
{
    return gBlitTexture;
}

uint32_t GetGLTextureForTextureID(int textureID)
{
    return GetShellTextureName(textureID);
}

void BlitLowerResTexture(uint32_t glTexture, int textureWidth, int textureHeight, int screenWidth, int screenHeight)
{
    EAGLContext* context = EAGLContext::currentContext();
    if (context == nullptr)
        return;

    // The viewport plays the render manager's window rectangle here: kept and put back.
    GLint viewport[4] = {0, 0, 0, 0};
    GLESCHK(glGetIntegerv(GL_VIEWPORT, viewport));
    GLESCHK(glViewport(0, 0, screenWidth, screenHeight));

    if (gBlitTexture == nullptr)
    {
        gBlitTexture = CreateLowerResBlitTexture();
        gBlitTexture->SetHideFlags(kHideAndDontSave);
    }
    gBlitTexture->SetBlitSource(glTexture, textureWidth, textureHeight);
    const uint32_t name = GetGLTextureForTextureID(gBlitTexture->GetTextureID());

    // In the main context the device owns the GL state: the clear and the depth switch go
    // through it, and it learns that the copy changed state behind it. Other displays'
    // contexts are the shell's alone.
    const VireoRenderingSurface* main = GetMainDisplaySurface();
    // Without a main display surface the current context is treated as the device's.
    const bool deviceContext = main == nullptr || main->context == context;
    if (deviceContext)
    {
        ClearColorForShell(0.0f, 0.0f, 0.0f, 0.0f);
        DisableDepthTestForShellDraw();
    }
    else
    {
        // The clear colour is put back after the clear; depth testing stays off in this context.
        GLfloat clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        GLESCHK(glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor));
        GLESCHK(glClearColor(0.0f, 0.0f, 0.0f, 0.0f));
        GLESCHK(glClear(GL_COLOR_BUFFER_BIT));
        GLESCHK(glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]));
        GLESCHK(glDisable(GL_DEPTH_TEST));
    }

    if (context->API() == kEAGLRenderingAPIOpenGLES1)
        DrawFullScreenTextureGLES11(name);
    else
        DrawFullScreenTextureGLES20(name, context->GLMajorVersion() >= 3);
    if (deviceContext)
        ShellChangedGLState();

    GLESCHK(glViewport(viewport[0], viewport[1], viewport[2], viewport[3]));
}

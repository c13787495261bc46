// The low-resolution blit on an OpenGL ES 1.1 context: a textured quad of the fixed pipeline.
#include <GLES/gl.h>

#include <cstdint>

#include "Classes/Vireo/GlesHelper.h"

// Draws with both matrices at identity, so the quad's coordinates are already clip coordinates and
// fill the viewport.
void DrawFullScreenTextureGLES11(uint32_t glTexture)
{
    static const GLfloat quad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    // Paired with quad by index: vertex (-1, -1) takes texel corner (0, 0), and (1, 1) takes (1,
    // 1).
    static const GLfloat uv[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};

    GLint texture = 0, arrayBuffer = 0;
    GLESCHK(glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture));
    GLESCHK(glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer));
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);

    // Projection and modelview have separate stacks, so each is pushed in its own matrix mode and
    // popped in the same mode at the end.
    GLESCHK(glMatrixMode(GL_PROJECTION));
    GLESCHK(glPushMatrix());
    GLESCHK(glLoadIdentity());
    GLESCHK(glMatrixMode(GL_MODELVIEW));
    GLESCHK(glPushMatrix());
    GLESCHK(glLoadIdentity());
    GLESCHK(glDisable(GL_BLEND));
    GLESCHK(glDisable(GL_LIGHTING));
    GLESCHK(glEnable(GL_TEXTURE_2D));
    GLESCHK(glBindTexture(GL_TEXTURE_2D, glTexture));
    // GL_REPLACE takes the texture's colour as it is, so the current vertex colour does not tint
    // the copy.
    GLESCHK(glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE));
    // The pointer calls below pass client addresses, which GL would take as buffer offsets if an
    // array buffer were bound.
    GLESCHK(glBindBuffer(GL_ARRAY_BUFFER, 0));
    GLESCHK(glEnableClientState(GL_VERTEX_ARRAY));
    GLESCHK(glEnableClientState(GL_TEXTURE_COORD_ARRAY));
    GLESCHK(glVertexPointer(2, GL_FLOAT, 0, quad));
    GLESCHK(glTexCoordPointer(2, GL_FLOAT, 0, uv));
    GLESCHK(glDrawArrays(GL_TRIANGLE_STRIP, 0, 4));
    GLESCHK(glDisableClientState(GL_TEXTURE_COORD_ARRAY));
    GLESCHK(glDisableClientState(GL_VERTEX_ARRAY));

    GLESCHK(glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer)));
    GLESCHK(glBindTexture(GL_TEXTURE_2D, GLuint(texture)));
    if (!textured)
        GLESCHK(glDisable(GL_TEXTURE_2D));
    if (blend)
        GLESCHK(glEnable(GL_BLEND));
    if (lighting)
        GLESCHK(glEnable(GL_LIGHTING));
    GLESCHK(glMatrixMode(GL_PROJECTION));
    GLESCHK(glPopMatrix());
    GLESCHK(glMatrixMode(GL_MODELVIEW));
    GLESCHK(glPopMatrix());
}

/*
 * Checks BlitLowerResTexture through what it leaves behind: the shared texture object it describes
 * its source with, and the GL state after the draw. Both tests build a 32x32 GLES 2 surface and
 * keep its context current throughout, since the blit and the GL queries need one. The first
 * follows a single object across two blits with different sources, the second sets distinctive
 * state before one blit and compares it afterwards.
 */
#include "Classes/Vireo/LowerResBlitTexture.h"

#include <gtest/gtest.h>

#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Tests/Classes/Vireo/GlesTestSupport.h"

TEST(BlitLowerResTexture, OneTextureObjectServesEveryBlitAndFollowsTheLatestSource)
{
    TestSurface t(kEAGLRenderingAPIOpenGLES2, 32, 32);
    t.Recreate(32, 32, true, true, 0, 0, 0);
    ScopedCurrentContext scope(t.surface.context);
    bindMainFramebuffer(t.surface);

    GLuint textures[2] = {0, 0};
    glGenTextures(2, textures);
    for (GLuint texture : textures)
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        // The storage is 4x4 while the blits below pass 480x320 and 16x8, so the sizes checked are
        // those given to the call, not those of the GL texture.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    BlitLowerResTexture(textures[0], 480, 320, 32, 32);
    LowerResBlitTexture* first = GetLowerResBlitTexture();
    ASSERT_NE(nullptr, first);
    const int id = first->GetTextureID();
    // The texture ID stays fixed while the GL name behind it changes, as the same lookup after the
    // second blit shows.
    EXPECT_EQ(textures[0], GetGLTextureForTextureID(id));
    EXPECT_EQ(480, first->GetDataWidth());
    EXPECT_EQ(320, first->GetGLHeight());
    EXPECT_FLOAT_EQ(1.0f / 480.0f, first->GetTexelSizeX());
    EXPECT_FLOAT_EQ(1.0f / 320.0f, first->GetTexelSizeY());

    // The second blit takes no texture ID of its own: the counter moves on by one only.
    const int before = CreateTextureIDForShell();
    BlitLowerResTexture(textures[1], 16, 8, 32, 32);
    // Each call here uses up one ID: if before is 7, this one gives 8, and would give 9 had the
    // blit taken an ID.
    EXPECT_EQ(before + 1, CreateTextureIDForShell());
    EXPECT_EQ(first, GetLowerResBlitTexture());
    EXPECT_EQ(id, GetLowerResBlitTexture()->GetTextureID());
    EXPECT_EQ(textures[1], GetGLTextureForTextureID(id));
    EXPECT_EQ(16, first->GetDataWidth());

    // A texture without pixels of its own.
    EXPECT_EQ(2, first->GetDimension());
    EXPECT_FALSE(first->ExtractImage(nullptr));
    EXPECT_EQ(27, first->GetClassIDOfInstance()) << "not registered: answers the Texture class ID";
    EXPECT_NE(0, first->GetInstanceID());
    EXPECT_EQ(first, Object::FindLoadedObject(first->GetInstanceID()));
    EXPECT_FALSE(first->HasMipMap());
    EXPECT_EQ(1, first->CountMipmaps());
    EXPECT_EQ(13, first->GetHideFlags());
    glDeleteTextures(2, textures);
}

TEST(BlitLowerResTexture, RestoresTheViewportAndClearColourAndLeavesDepthTestingOff)
{
    TestSurface t(kEAGLRenderingAPIOpenGLES2, 32, 32);
    // The render size of 8x8 is below the screen's 32x32, and the blit stretches targetColorRT
    // over the screen.
    t.Recreate(32, 32, true, true, 0, 8, 8);
    ScopedCurrentContext scope(t.surface.context);
    glBindFramebuffer(GL_FRAMEBUFFER, t.surface.systemFB);
    // Four different numbers, so a swapped or dropped component shows up in the comparison.
    glViewport(1, 2, 3, 4);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    // Depth testing is switched on first, so finding it off afterwards proves the blit disabled it
    // and, unlike the viewport, did not restore it.
    glEnable(GL_DEPTH_TEST);

    // The blit must print nothing to standard output.
    testing::internal::CaptureStdout();
    BlitLowerResTexture(t.surface.targetColorRT, 8, 8, 32, 32);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());

    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(1, viewport[0]);
    EXPECT_EQ(2, viewport[1]);
    EXPECT_EQ(3, viewport[2]);
    EXPECT_EQ(4, viewport[3]);
    GLfloat clear[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(0.5f, clear[1]);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

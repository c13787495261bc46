/*
 * Exercises the GL layer that owns the screen, render-size, multisample and depth objects of a
 * rendering surface. The usual path is Recreate, bindMainFramebuffer, drawing,
 * FinishFrameForPresent and Present, and the tests stop at different points of it to read GL state
 * or the pixels that reached the layer. Sizes and sample count settle which framebuffer the engine
 * draws into. Other tests cover error printing, extension lookup, context creation and
 * screenshots. The main display surface, the player settings and the screenshot readback are
 * process-wide and are cleared again before the tests that set them end.
 */
#include "Classes/Vireo/GlesHelper.h"

#include "Classes/DisplayOpening.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/Screenshot.h"
#include "Tests/Classes/Vireo/GlesTestSupport.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "PlatformDependent/iOSPlayer/ScreenManagerIPhone.h"

namespace
{
    // PaintQuadrants puts red at the top left of the presented picture, green at the top right,
    // blue at the bottom left and white at the bottom right. Read from a framebuffer, whose rows
    // start at the bottom, blue is therefore the corner at 0, 0.
    const RGBA kRed = {255, 0, 0, 255};
    const RGBA kGreen = {0, 255, 0, 255};
    const RGBA kBlue = {0, 0, 255, 255};
    const RGBA kWhite = {255, 255, 255, 255};

    // The GL objects of a surface, to tell what a recreation kept.
    struct Names
    {
        uint32_t systemFB, systemColorRB, targetFB, targetColorRT, msaaFB, msaaColorRB, depthRB;
        // The names are copied, because Recreate overwrites the surface in place. Equal names are
        // asked for where a group was kept; a rebuilt object is not required to differ, since GL
        // may hand out a freed name again.
        explicit Names(const VireoRenderingSurface& s)
            : systemFB(s.systemFB), systemColorRB(s.systemColorRB), targetFB(s.targetFB),
              targetColorRT(s.targetColorRT), msaaFB(s.msaaFB), msaaColorRB(s.msaaColorRB), depthRB(s.depthRB)
        {
        }
    };

    // What holds after every recreation: the engine's framebuffer is complete, has the right
    // colour target and the depth renderbuffer, whose sampling matches.
    void ExpectConsistent(const VireoRenderingSurface& s)
    {
        // The queries below go to the current context, so the surface's own has to be made current
        // first.
        ScopedCurrentContext scope(s.context);
        const uint32_t main = MainFramebuffer(s);
        ASSERT_NE(0u, main);
        // The multisampled buffer comes first, then the render-size texture, then the screen's
        // renderbuffer: the same order of preference as for the main framebuffer.
        const uint32_t color = s.msaaFB != 0 ? s.msaaColorRB : (s.targetFB != 0 ? s.targetColorRT : s.systemColorRB);
        EXPECT_EQ(GLint(color), AttachmentName(main, GL_COLOR_ATTACHMENT0));
        EXPECT_NE(0u, s.depthRB);
        EXPECT_EQ(GLint(s.depthRB), AttachmentName(main, GL_DEPTH_ATTACHMENT));
        // A sample count of 0 or 1 means plain storage, for which GL reports 0 samples.
        EXPECT_EQ(s.msaaSamples > 1 ? s.msaaSamples : 0, RenderbufferParameter(s.depthRB, GL_RENDERBUFFER_SAMPLES));
        EXPECT_EQ(GLint(s.systemW), RenderbufferParameter(s.systemColorRB, GL_RENDERBUFFER_WIDTH));
        // Depth belongs to the framebuffer the engine draws into, so it has the render size, while
        // the system colour buffer keeps the screen size.
        EXPECT_EQ(GLint(s.targetH), RenderbufferParameter(s.depthRB, GL_RENDERBUFFER_HEIGHT));
        glBindFramebuffer(GL_FRAMEBUFFER, main);
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        // A separate target must exist exactly when the render size differs from the screen in
        // either direction. A needless target fails this as surely as a missing one.
        EXPECT_EQ(s.targetFB != 0, s.targetW != s.systemW || s.targetH != s.systemH);
    }
}

TEST(CheckGLError, PrintsTheErrorWithThePlaceAndOtherwiseNothing)
{
    TestSurface t(kEAGLRenderingAPIOpenGLES2, 4, 4);
    ScopedCurrentContext scope(t.surface.context);

    testing::internal::CaptureStdout();
    // No error is pending yet, so this call must print nothing; the expected output starts with
    // the next one.
    CheckGLError("Classes/Vireo/Probe.cpp", 42);
    // 0x1234 is no texture target. GL records the error and keeps it until it is read, so it is
    // the following check, given 43, that prints it.
    glBindTexture(0x1234, 0);
    CheckGLError("Classes/Vireo/Probe.cpp", 43);
    // The macro reports its own line, which the expected text works out as __LINE__ - 3. No line
    // may be added or removed between this statement and that text.
    GLESCHK(glEnable(0x4321));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("OpenGLES error 0x0500 in Classes/Vireo/Probe.cpp:43\n"
              "OpenGLES error 0x0500 in " + std::string(__FILE__) + ":" + std::to_string(__LINE__ - 3) + "\n",
              out);
}

TEST(ExtensionStringHas, MatchesWholeWordsOnly)
{
    struct Case
    {
        const char* extensions;
        const char* name;
        bool expected;
    };
    // In the third row the first hit is just the start of a longer name, so the search has to go
    // on to the second. The fifth guards the left edge of a word. An empty list, a null list and
    // an empty name all give false.
    const Case cases[] = {
        {"GL_OES_depth24 GL_EXT_discard_framebuffer", "GL_EXT_discard_framebuffer", true},
        {"GL_EXT_discard_framebuffer GL_OES_depth24", "GL_EXT_discard_framebuffer", true},
        {"GL_OES_packed_depth_stencil_x GL_OES_packed_depth_stencil", "GL_OES_packed_depth_stencil", true},
        {"GL_OES_packed_depth_stencil_x", "GL_OES_packed_depth_stencil", false},
        {"XGL_OES_depth24", "GL_OES_depth24", false},
        {"", "GL_OES_depth24", false},
        {nullptr, "GL_OES_depth24", false},
        {"GL_OES_depth24", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ExtensionStringHas(c.extensions, c.name)) << (c.extensions ? c.extensions : "null");
}

TEST(ProbeGLExtensions, ES3ContextsMultisampleAndES1ContextsDoNot)
{
    {
        // The inner block ends this surface before the ES 1 one is made, so the two sets of
        // answers cannot mix.
        TestSurface es2(kEAGLRenderingAPIOpenGLES2, 4, 4);
        // Mesa gives OpenGL ES 3 unless its version is overridden to 2.0.
        EXPECT_EQ(es2.surface.context->GLMajorVersion() >= 3, IsGLMultisampleSupported());
        EXPECT_TRUE(IsGLDiscardSupported());
        EXPECT_TRUE(IsGLPackedDepthStencilSupported());
    }
    // With the surface gone the answer falls back to false instead of keeping what the last
    // context said.
    EXPECT_FALSE(IsGLMultisampleSupported());
    TestSurface es1(kEAGLRenderingAPIOpenGLES1, 4, 4);
    EXPECT_FALSE(IsGLMultisampleSupported());
    EXPECT_TRUE(IsGLDiscardSupported());
    EXPECT_TRUE(IsGLPackedDepthStencilSupported());
}

TEST(ScopedCurrentContext, RestoresThePreviousContext)
{
    TestSurface a(kEAGLRenderingAPIOpenGLES2, 4, 4);
    TestSurface b(kEAGLRenderingAPIOpenGLES2, 4, 4);
    EAGLContext::setCurrentContext(a.surface.context);
    {
        ScopedCurrentContext scope(b.surface.context);
        EXPECT_EQ(b.surface.context, EAGLContext::currentContext());
        // A scope over the context that is already current must leave it current when it ends; the
        // outer scope then goes back to a.
        ScopedCurrentContext same(b.surface.context);
    }
    EXPECT_EQ(a.surface.context, EAGLContext::currentContext());
    {
        ScopedCurrentContext scope(a.surface.context);
    }
    EXPECT_EQ(a.surface.context, EAGLContext::currentContext());
    // Nothing stays current for the surfaces' destruction or for the next test.
    EAGLContext::setCurrentContext(nullptr);
}

// Each step starts from the state the previous one left.
TEST(RecreateSurfaceObjects, RebuildsOnlyTheGroupsAChangeConcerns)
{
    TestSurface t(kEAGLRenderingAPIOpenGLES2, 64, 48);
    if (!IsGLMultisampleSupported())
        GTEST_SKIP() << "no multisampled framebuffers on this context";
    struct Step
    {
        const char* what;
        float screenW, screenH;
        bool color32, depth24;
        int msaa, renderW, renderH;
        bool screen, offscreen, depth;
    };
    // The last three columns say which groups are rebuilt. A new sample count or render size
    // rebuilds offscreen and depth together, because the depth buffer must match its colour buffer
    // in size and samples. A new depth precision touches depth alone. A new screen size or colour
    // depth rebuilds all three. Since each row is compared with the one before it, moving or
    // removing a row changes what the next one means.
    const Step steps[] = {
        {"first build", 64, 48, true, false, 0, 0, 0, true, true, true},
        {"nothing changed", 64, 48, true, false, 0, 0, 0, false, false, false},
        {"render size given equal to the screen", 64, 48, true, false, 0, 64, 48, false, false, false},
        {"sample count only", 64, 48, true, false, 4, 0, 0, false, true, true},
        {"depth precision only", 64, 48, true, true, 4, 0, 0, false, false, true},
        {"render size only", 64, 48, true, true, 4, 32, 24, false, true, true},
        {"the same render size again", 64, 48, true, true, 4, 32, 24, false, false, false},
        {"sample count back to 0", 64, 48, true, true, 0, 32, 24, false, true, true},
        {"render size back to the screen's", 64, 48, true, true, 0, -1, -1, false, true, true},
        {"screen size", 80, 60, true, true, 0, 0, 0, true, true, true},
        {"colour depth only", 80, 60, false, true, 0, 0, 0, true, true, true},
        {"colour depth with a render size", 80, 60, true, true, 0, 40, 30, true, true, true},
        {"16-bit depth with a render size", 80, 60, true, false, 0, 40, 30, false, false, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // Taken before Recreate, as the old names cannot be read from the surface afterwards.
        const Names before(t.surface);
        const SurfaceRebuild r = t.Recreate(step.screenW, step.screenH, step.color32, step.depth24, step.msaa,
                                            step.renderW, step.renderH);
        EXPECT_EQ(step.screen, r.screen);
        EXPECT_EQ(step.offscreen, r.offscreen);
        EXPECT_EQ(step.depth, r.depth);
        // The engine's own surfaces wrap these GL objects, so a rebuild of any group renews them,
        // and a step without one leaves them alone.
        EXPECT_EQ(step.screen || step.offscreen || step.depth, r.engineSurfaces);

        const Names after(t.surface);
        if (!r.screen)
        {
            EXPECT_EQ(before.systemFB, after.systemFB);
            EXPECT_EQ(before.systemColorRB, after.systemColorRB);
        }
        if (!r.offscreen)
        {
            EXPECT_EQ(before.targetFB, after.targetFB);
            EXPECT_EQ(before.targetColorRT, after.targetColorRT);
            EXPECT_EQ(before.msaaFB, after.msaaFB);
            EXPECT_EQ(before.msaaColorRB, after.msaaColorRB);
        }
        if (!r.depth)
        {
            EXPECT_EQ(before.depthRB, after.depthRB);
        }

        EXPECT_EQ(uint32_t(step.screenW), t.surface.systemW);
        // A render size of 0 or -1 means the screen's own size.
        EXPECT_EQ(step.renderW > 0 ? uint32_t(step.renderW) : uint32_t(step.screenW), t.surface.targetW);
        EXPECT_EQ(step.msaa, t.surface.msaaSamples);
        // A separate multisampled framebuffer needs more than one sample; a count of 1 would not
        // bring one.
        EXPECT_EQ(step.msaa > 1, t.surface.msaaFB != 0);
        EXPECT_EQ(step.color32 ? 0x8058u : 0x8D62u, t.surface.colorFormat);
        EXPECT_EQ(step.depth24 ? 0x88F0u : 0x81A5u, t.surface.depthFormat);
        ExpectConsistent(t.surface);
    }
}

TEST(RecreateSurfaceObjects, WithoutMultisampleSupportASampleCountChangesNothing)
{
    TestSurface t(kEAGLRenderingAPIOpenGLES2, 32, 32);
    // Set after the surface is made, because a new context brings its own answers about support.
    // These flags leave out multisampling and the packed depth format.
    SetGLExtensionFlagsForTests(true, false, false);
    t.Recreate(32, 32, true, true, 0, 0, 0);
    EXPECT_EQ(0x81A6u, t.surface.depthFormat);  // 24-bit depth without the packed format

    const Names before(t.surface);
    // The 4 samples asked for come down to 0, which is what the surface already has, so the call
    // counts as no change.
    const SurfaceRebuild r = t.Recreate(32, 32, true, true, 4, 0, 0);
    EXPECT_FALSE(r.screen || r.offscreen || r.depth || r.engineSurfaces);
    EXPECT_EQ(0, t.surface.msaaSamples);
    EXPECT_EQ(0u, t.surface.msaaFB);
    EXPECT_EQ(before.depthRB, t.surface.depthRB);
    ExpectConsistent(t.surface);  // a single-sampled depth renderbuffer
}

TEST(ReleaseScreenFramebuffer, KeepsTheDepthRenderbufferOnlyWhenAnotherFramebufferHoldsIt)
{
    TestSurface lowRes(kEAGLRenderingAPIOpenGLES2, 32, 32);
    // The reduced render size gives a second framebuffer, which uses the depth buffer too. Losing
    // the screen's framebuffer must not take it away.
    lowRes.Recreate(32, 32, true, false, 0, 16, 16);
    ReleaseScreenFramebuffer(lowRes.surface);
    EXPECT_EQ(0u, lowRes.surface.systemFB);
    EXPECT_EQ(0u, lowRes.surface.systemColorRB);
    EXPECT_NE(0u, lowRes.surface.depthRB);

    TestSurface msaa(kEAGLRenderingAPIOpenGLES2, 32, 32);
    msaa.Recreate(32, 32, true, false, 4, 0, 0);
    ReleaseScreenFramebuffer(msaa.surface);
    // With multisampling the multisampled framebuffer holds the depth buffer, so it survives.
    // Without support no such framebuffer was made, and it goes as in the plain case below.
    EXPECT_EQ(IsGLMultisampleSupported(), msaa.surface.depthRB != 0);

    TestSurface plain(kEAGLRenderingAPIOpenGLES2, 32, 32);
    plain.Recreate(32, 32, true, false, 0, 0, 0);
    ReleaseScreenFramebuffer(plain.surface);
    // Here the screen's framebuffer was the sole holder of the depth buffer, so both are released.
    EXPECT_EQ(0u, plain.surface.depthRB);
}

TEST(DestroyRenderingSurface, ZeroesTheRecordAndLeavesAnEmptyOneAlone)
{
    TestSurface t(kEAGLRenderingAPIOpenGLES2, 16, 16);
    t.Recreate(16, 16, true, true, 4, 8, 8);
    // Gives the record a set field that is no GL name, so the comparison below shows that the
    // whole record is cleared and not just its objects.
    t.surface.allowScreenshot = true;
    SetMainDisplaySurface(&t.surface);
    DestroyRenderingSurface(t.surface);
    const VireoRenderingSurface zero = {};
    EXPECT_EQ(0, std::memcmp(&zero, &t.surface, sizeof(zero)));
    // The main display pointer referred to this surface and must not outlive it; the context is no
    // longer current either.
    EXPECT_EQ(nullptr, GetMainDisplaySurface());
    EXPECT_EQ(nullptr, EAGLContext::currentContext());

    DestroyRenderingSurface(t.surface);  // no context: nothing to do
    EXPECT_EQ(0, std::memcmp(&zero, &t.surface, sizeof(zero)));
}

TEST(bindMainFramebuffer, MakesTheEngineFramebufferTheDefault)
{
    TestSurface t(kEAGLRenderingAPIOpenGLES2, 32, 32);
    if (!IsGLMultisampleSupported())
        GTEST_SKIP() << "no multisampled framebuffers on this context";
    t.Recreate(32, 32, true, false, 4, 16, 16);
    ScopedCurrentContext scope(t.surface.context);
    const struct
    {
        int msaa, render;
        // A pointer to a member and not a name, because each Recreate in the loop may change the
        // names and the field must be read after it.
        uint32_t VireoRenderingSurface::*expected;
    } cases[] = {
        {4, 16, &VireoRenderingSurface::msaaFB},
        {0, 16, &VireoRenderingSurface::targetFB},
        {0, 0, &VireoRenderingSurface::systemFB},
    };
    for (const auto& c : cases)
    {
        // The cases peel off one layer at a time: samples and render size give msaaFB, render size
        // alone gives targetFB, and neither gives systemFB.
        t.Recreate(32, 32, true, false, c.msaa, c.render, c.render);
        bindMainFramebuffer(t.surface);
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(GLint(t.surface.*c.expected), bound);
        // The binding alone is not enough: the recorded default must follow it, since that is
        // where later code returns.
        EXPECT_EQ(GLint(t.surface.*c.expected), GetDefaultFramebuffer());
    }
}

// The engine draws into its framebuffer at the render size; what reaches the layer is the
// screen size, with the picture scaled up and not flipped.
class PresentTest : public ::testing::TestWithParam<EAGLRenderingAPI>
{
};

TEST_P(PresentTest, ALowRenderSizeIsBlittedUpToTheScreen)
{
    TestSurface t(GetParam(), 64, 48);
    // Each side is a quarter of the screen's, so one rendered texel covers 4 by 4 screen pixels.
    t.Recreate(64, 48, true, true, 0, 16, 12);
    ASSERT_NE(0u, t.surface.targetColorRT);
    {
        ScopedCurrentContext scope(t.surface.context);
        bindMainFramebuffer(t.surface);
        PaintQuadrants(16, 12);
    }
    // The second round shows that the state left behind by one blit does not spoil the next frame.
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        // GL errors are printed to standard output, so empty output at the end means that none was
        // reported on the way.
        testing::internal::CaptureStdout();
        FinishFrameForPresent(t.surface, t.surface.context);
        ASSERT_TRUE(t.Present());
        EXPECT_EQ("", testing::internal::GetCapturedStdout());
        ASSERT_EQ(64, t.layer.presentedWidth());
        ASSERT_EQ(48, t.layer.presentedHeight());
        // A quadrant is 32 by 24 pixels on the screen. The four points lie well inside theirs,
        // away from the edges where filtering mixes colours, so a tolerance of 2 is enough.
        EXPECT_PRED3(Near, kRed, LayerPixel(t.layer, 10, 10), 2);
        EXPECT_PRED3(Near, kGreen, LayerPixel(t.layer, 54, 10), 2);
        EXPECT_PRED3(Near, kBlue, LayerPixel(t.layer, 10, 38), 2);
        EXPECT_PRED3(Near, kWhite, LayerPixel(t.layer, 54, 38), 2);
        // Linear filtering blends across the middle.
        const RGBA middle = LayerPixel(t.layer, 32, 10);
        // Column 32 lies on the border of red and green. Picking the nearest texel would leave one
        // of the two channels at 0, so both being above 60 proves the blend.
        EXPECT_GT(middle[0], 60);
        EXPECT_GT(middle[1], 60);
        EXPECT_EQ(GLint(t.surface.systemFB), GetDefaultFramebuffer());
        // The next frame renders into the render-size target again; its picture is kept.
        ScopedCurrentContext scope(t.surface.context);
        bindMainFramebuffer(t.surface);
        PaintQuadrants(16, 12);
    }
}

TEST_P(PresentTest, TheScreenSizeIsPresentedAsDrawnWithoutABlit)
{
    TestSurface t(GetParam(), 20, 10);
    t.Recreate(20, 10, false, false, 0, 0, 0);
    // With equal sizes there is no second target: the drawing goes straight into the system
    // framebuffer, and no filter can touch the corner pixels checked below.
    EXPECT_EQ(0u, t.surface.targetFB);
    {
        ScopedCurrentContext scope(t.surface.context);
        bindMainFramebuffer(t.surface);
        PaintQuadrants(20, 10);
    }
    FinishFrameForPresent(t.surface, t.surface.context);
    ASSERT_TRUE(t.Present());
    EXPECT_PRED3(Near, kRed, LayerPixel(t.layer, 0, 0), 8);  // 16-bit colour
    EXPECT_PRED3(Near, kWhite, LayerPixel(t.layer, 19, 9), 8);
}

// ES 1 has no shaders, so in that run the blit cannot depend on them, and the same pixels are
// still expected.
INSTANTIATE_TEST_SUITE_P(BothAPIs, PresentTest,
                         ::testing::Values(kEAGLRenderingAPIOpenGLES2, kEAGLRenderingAPIOpenGLES1),
                         [](const ::testing::TestParamInfo<EAGLRenderingAPI>& info) {
                             return info.param == kEAGLRenderingAPIOpenGLES2 ? std::string("ES2") : std::string("ES1");
                         });

// Multisampling through OpenGL ES 3 multisampled renderbuffers, resolved by a framebuffer blit.
TEST(Multisampling, ResolvesIntoTheScreenOrTheRenderSizeTargetBeforePresent)
{
    struct Case
    {
        int render;
        // The size of the framebuffer being drawn into: 32 when render is 0 and the screen size
        // holds, otherwise the render size itself.
        int drawSize;
    };
    // The first case resolves straight into the screen's framebuffer. The second resolves into the
    // 16 by 16 target, which then still has to be scaled up.
    for (const Case c : {Case{0, 32}, Case{16, 16}})
    {
        SCOPED_TRACE(c.render);
        TestSurface t(kEAGLRenderingAPIOpenGLES2, 32, 32);
        if (!IsGLMultisampleSupported())
            GTEST_SKIP() << "no multisampled framebuffers on this context";
        t.Recreate(32, 32, true, true, 4, c.render, c.render);
        ASSERT_NE(0u, t.surface.msaaFB);
        {
            ScopedCurrentContext scope(t.surface.context);
            EXPECT_EQ(4, RenderbufferParameter(t.surface.msaaColorRB, GL_RENDERBUFFER_SAMPLES));
            bindMainFramebuffer(t.surface);
            PaintQuadrants(c.drawSize, c.drawSize);
        }
        testing::internal::CaptureStdout();
        FinishFrameForPresent(t.surface, t.surface.context);
        ASSERT_TRUE(t.Present());
        EXPECT_EQ("", testing::internal::GetCapturedStdout());
        EXPECT_PRED3(Near, kRed, LayerPixel(t.layer, 4, 4), 2);
        EXPECT_PRED3(Near, kGreen, LayerPixel(t.layer, 28, 4), 2);
        EXPECT_PRED3(Near, kBlue, LayerPixel(t.layer, 4, 28), 2);
        EXPECT_PRED3(Near, kWhite, LayerPixel(t.layer, 28, 28), 2);
    }
}

TEST(ResolveMainMSAAInto, ResolvesTheMainDisplayIntoOtherFramebuffersOnly)
{
    TestSurface t(kEAGLRenderingAPIOpenGLES2, 16, 16);
    if (!IsGLMultisampleSupported())
        GTEST_SKIP() << "no multisampled framebuffers on this context";
    t.Recreate(16, 16, true, false, 4, 0, 0);
    // The resolve functions take no surface and work on the registered main display, so it has to
    // be set first.
    SetMainDisplaySurface(&t.surface);
    ScopedCurrentContext scope(t.surface.context);
    bindMainFramebuffer(t.surface);
    PaintQuadrants(16, 16);

    GLuint grab = 0, texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The same size as the surface: a multisampled blit cannot scale.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &grab);

    EXPECT_TRUE(NeedsMainMSAAResolve(grab));
    // The surface's own framebuffers never ask for this resolve: one is its source and the other
    // is filled when the frame is finished.
    EXPECT_FALSE(NeedsMainMSAAResolve(t.surface.msaaFB));
    EXPECT_FALSE(NeedsMainMSAAResolve(t.surface.systemFB));

    glBindFramebuffer(GL_FRAMEBUFFER, t.surface.msaaFB);
    // Both refused calls return 0 and must leave the binding as it was, which the query below
    // confirms.
    EXPECT_EQ(0, ResolveMainMSAAInto(t.surface.systemFB, 0, t.surface.systemColorRB, 0, 0));
    EXPECT_EQ(0, ResolveMainMSAAInto(t.surface.msaaFB, 0, 0, 0, 0));
    GLint bound = 0, drawBound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
    EXPECT_EQ(GLint(t.surface.msaaFB), drawBound);

    // grab has no attachment yet. The resolve attaches the texture to it, fills it and then binds
    // the earlier framebuffer again.
    EXPECT_EQ(1, ResolveMainMSAAInto(grab, texture, 0, 0, 0));
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLint(t.surface.msaaFB), bound);
    EXPECT_EQ(GLint(texture), AttachmentName(grab, GL_COLOR_ATTACHMENT0));
    // Framebuffer rows count from the bottom, so 2, 2 lies in the bottom-left quadrant, blue, and
    // 13, 13 in the top-right one, green.
    EXPECT_PRED3(Near, kBlue, FramebufferPixel(grab, 2, 2), 2);
    EXPECT_PRED3(Near, kGreen, FramebufferPixel(grab, 13, 13), 2);

    // Without multisampling nothing needs or gets a resolve.
    t.Recreate(16, 16, true, false, 0, 0, 0);
    EXPECT_FALSE(NeedsMainMSAAResolve(grab));
    EXPECT_EQ(0, ResolveMainMSAAInto(grab, texture, 0, 0, 0));
    EXPECT_TRUE(MainContextIsES2());

    glDeleteFramebuffers(1, &grab);
    glDeleteTextures(1, &texture);
    // The pointer leads to a local surface and has to be cleared before that goes. Without a main
    // display the queries answer false.
    SetMainDisplaySurface(nullptr);
    EXPECT_FALSE(MainContextIsES2());
    EXPECT_FALSE(NeedsMainMSAAResolve(grab));
}

namespace
{
    // The player settings in the managers' table, as the engine has them after start-up.
    class ScopedPlayerSettings
    {
    public:
        explicit ScopedPlayerSettings(int targetGlesGraphics)
        {
            // Classes may be registered once in a process, while this object is built many times,
            // hence the static flag. The table's class IDs are set up last, after registration has
            // run.
            static bool registered = false;
            if (!registered)
            {
                registered = true;
                PlayerSettings::RegisterClass();
                RegisterAllClasses();
                Object::RunClassRegistration();
                InitManagerTableClassIDs();
            }
            m_Settings = static_cast<PlayerSettings*>(Object::CreateObjectOfClass(
                PlayerSettings::GetClassIDStatic(), 0, kMemManager, kCreateObjectDefault));
            m_Settings->targetGlesGraphics = targetGlesGraphics;
            SetManagerInTable(ManagerContext::kPlayerSettings, m_Settings);
        }
        ~ScopedPlayerSettings()
        {
            // Taken out of the table before it is destroyed, so no lookup can find a dead object.
            // The slot is set to null and not to earlier settings, so after a nested instance ends
            // the outer one is no longer found there.
            SetManagerInTable(ManagerContext::kPlayerSettings, nullptr);
            Object::DestroyObject(m_Settings);
        }

    private:
        PlayerSettings* m_Settings;
    };
}

TEST(CreateGLContext, ThePlayerSettingChoosesTheAPIAndAShareContextKeepsItsOwn)
{
    // 1 chooses ES 2.0 and 0 chooses ES 1; the values on either side, 2 and -1, must give no
    // context at all.
    const struct
    {
        int targetGlesGraphics;
        int expectedAPI;  // 0: no context
    } cases[] = {{1, 2}, {0, 1}, {2, 0}, {-1, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.targetGlesGraphics);
        ScopedPlayerSettings settings(c.targetGlesGraphics);
        EAGLContext* context = CreateGLContext(nullptr);
        EXPECT_EQ(c.expectedAPI, context != nullptr ? int(context->API()) : 0);
        if (context == nullptr)
            continue;
        // Sharing does not consult the setting.
        ScopedPlayerSettings other(c.expectedAPI == 2 ? 0 : 1);
        // The setting now names the other API, so the new context can match only by following the
        // one it shares with.
        EAGLContext* shared = CreateGLContext(context);
        ASSERT_NE(nullptr, shared);
        EXPECT_EQ(context->API(), shared->API());
        // The caller owns both contexts; the sharing one is deleted first.
        delete shared;
        delete context;
    }
}

// The start-up worker makes an ES 2.0 context early; the setting still decides, and the first
// choice takes or drops the worker's context (the worker runs once per process: a repeat finds
// none, and the answers are the same).
TEST(CreateGLContext, TheStartUpWorkersContextIsTakenOnlyForTheAPITheSettingChooses)
{
    // The order counts, because the worker runs once: in the first round its ES 2.0 context may be
    // waiting while ES 1 is chosen, so it has to be dropped and not returned.
    const struct
    {
        int targetGlesGraphics;
        int expectedAPI;
    } cases[] = {{0, 1}, {1, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.targetGlesGraphics);
        BeginOpeningDisplay();
        ScopedPlayerSettings settings(c.targetGlesGraphics);
        EAGLContext* context = CreateGLContext(nullptr);
        ASSERT_NE(nullptr, context);
        EXPECT_EQ(c.expectedAPI, int(context->API()));
        // Whether the worker's context was taken or dropped, none may be left over for a later
        // caller.
        EXPECT_EQ(nullptr, TakeOpenedContext(kEAGLRenderingAPIOpenGLES2));
        {
            ScopedCurrentContext scope(context);
            EXPECT_EQ(context, EAGLContext::currentContext());
            // glGetString gives null without a usable current context, so this shows that the
            // context works on this thread, whichever thread made it.
            EXPECT_NE(nullptr, glGetString(GL_VERSION));
        }
        delete context;
    }
}

namespace
{
    // -1 means that the readback has not run, as the query never yields a negative framebuffer
    // name.
    GLint gCapturedFramebuffer = -1;
    RGBA gCapturedCorner = {0, 0, 0, 0};

    bool RecordingReadback(int x, int y, int width, int height, uint8_t* rgba)
    {
        // Notes the binding at the moment of the capture, before the real read, which is how the
        // test learns at which stage of the frame it happens.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &gCapturedFramebuffer);
        if (!ReadFramebufferOfCurrentGLContext(x, y, width, height, rgba))
            return false;
        gCapturedCorner = RGBA{rgba[0], rgba[1], rgba[2], rgba[3]};
        return true;
    }
}

// The capture reads the finished frame at the render size: after the resolve, before the blit.
TEST(FinishFrameForPresent, CapturesAPendingScreenshotOnlyOnTheSurfaceThatAllowsIt)
{
    ScopedTestFolder folder;
    // Sends the screenshot file into the temporary folder instead of the user's data directory.
    ScopedEnvironment data("XDG_DATA_HOME", folder.Path().c_str());
    // An earlier test may have left a screen manager; one is made, and released at the end, only
    // if there was none.
    const bool ownScreenManager = GetScreenManager() == nullptr;
    if (ownScreenManager)
        InitScreenManager(CreatePlatformScreenManager());
    // Matches the render size, because the capture reads the 16 by 12 frame and not the 64 by 48
    // screen.
    GetScreenManager()->SetWidthAndHeight(16, 12);
    SetScreenshotReadback(&RecordingReadback);
    gCapturedFramebuffer = -1;

    TestSurface t(kEAGLRenderingAPIOpenGLES2, 64, 48);
    // With multisampling and a render size there are three framebuffers, so the recorded name
    // tells the stages apart: msaaFB before the resolve, targetFB after it, systemFB after the
    // blit.
    t.Recreate(64, 48, true, true, IsGLMultisampleSupported() ? 4 : 0, 16, 12);
    auto paint = [&t]() {
        ScopedCurrentContext scope(t.surface.context);
        bindMainFramebuffer(t.surface);
        PaintQuadrants(16, 12);
    };
    ASSERT_TRUE(QueueScreenshot("frame.png", 0));
    paint();
    FinishFrameForPresent(t.surface, t.surface.context);
    // This surface does not allow screenshots yet, so the request must survive the frame untouched
    // for one that does.
    EXPECT_TRUE(IsScreenshotPending());
    EXPECT_EQ(-1, gCapturedFramebuffer);

    t.surface.allowScreenshot = true;
    paint();
    FinishFrameForPresent(t.surface, t.surface.context);
    EXPECT_FALSE(IsScreenshotPending());
    EXPECT_EQ(GLint(t.surface.targetFB), gCapturedFramebuffer);
    EXPECT_PRED3(Near, kBlue, gCapturedCorner, 2);  // bottom row first: the bottom-left quadrant

    // The file is written in the background, so the test waits before the folder is removed at the
    // end of the scope.
    WaitForScreenshotWriter();
    SetScreenshotReadback(nullptr);
    if (ownScreenManager)
        ReleaseScreenManager();
}

/*
 * Checks GL contexts and how a frame drawn in a layer's renderbuffer reaches that layer and, where
 * there is one, an SDL window. The presenting tests take one path: make a context current, size a
 * layer, bind its storage through LayerTarget, paint two colours, present, then read back bytes.
 * Which context is current is state shared by the whole run, so the fixture clears it in TearDown
 * and the window tests clear it by hand. Two colours split at mid-height are enough to show both a
 * lost frame and one stored upside down.
 */
#include "Platform/EAGL/EAGLContext.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Platform/EAGL/CAEAGLLayer.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIWindow.h"

namespace
{
    // Lets a unique_ptr own what Create returns, so an ASSERT that leaves a test early still
    // deletes the context. A null result needs no care, as unique_ptr skips the deleter for it.
    struct ContextDeleter
    {
        void operator()(EAGLContext* context) const { delete context; }
    };
    typedef std::unique_ptr<EAGLContext, ContextDeleter> ContextPtr;

    // A renderbuffer with the layer's storage inside a framebuffer, in the current context.
    struct LayerTarget
    {
        GLuint rb = 0, fb = 0;
        // The context must already be current, because GL makes the names in whichever context is.
        // Both objects stay bound afterwards, and the tests rely on it: size queries and presents
        // name the target, not the renderbuffer. EXPECT is used since ASSERT cannot return from a
        // constructor.
        LayerTarget(EAGLContext& context, CAEAGLLayer& layer)
        {
            glGenRenderbuffers(1, &rb);
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            EXPECT_TRUE(context.renderbufferStorage(GL_RENDERBUFFER, &layer));
            glGenFramebuffers(1, &fb);
            glBindFramebuffer(GL_FRAMEBUFFER, fb);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
        }
        // Locals die in reverse order, so a target declared after its context and layer is gone
        // before either of them.
        ~LayerTarget()
        {
            glDeleteFramebuffers(1, &fb);
            glDeleteRenderbuffers(1, &rb);
        }
    };

    // Top half green, bottom half blue.
    void PaintHalves(int width, int height)
    {
        // GL counts rows from the bottom, so the scissor box starting at y 0 is the lower half.
        // With a height of 6, rows 0 to 2 turn blue and rows 3 to 5 green.
        glViewport(0, 0, width, height);
        // glClear ignores the viewport and obeys the scissor box, which is what lets two clears
        // paint two halves without a shader.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, width, height / 2);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The upper part takes the odd row: a height of 3 gives one blue row and two green ones.
        glScissor(0, height / 2, width, height - height / 2);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
}

class EAGLContextTest : public ::testing::TestWithParam<EAGLRenderingAPI>
{
protected:
    // Runs after the test body's locals are destroyed, and also after a failed ASSERT, so the next
    // parameter starts with no current context, as the first test expects.
    void TearDown() override { EAGLContext::setCurrentContext(nullptr); }
};

TEST_P(EAGLContextTest, ContextsOfEitherAPIBecomeCurrentAndShareOnlyWithTheirOwnAPI)
{
    ContextPtr context(EAGLContext::Create(GetParam()));
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(GetParam(), context->API());
    // Creating a context must not make it current as a side effect.
    EXPECT_EQ(nullptr, EAGLContext::currentContext());

    ASSERT_TRUE(EAGLContext::setCurrentContext(context.get()));
    EXPECT_EQ(context.get(), EAGLContext::currentContext());
    // Without a current context glGetString has no version to give, so a string shows that GL
    // itself is bound and not just the pointer kept.
    EXPECT_NE(nullptr, glGetString(GL_VERSION));

    ContextPtr shared(EAGLContext::Create(GetParam(), context.get()));
    ASSERT_NE(nullptr, shared);
    EXPECT_NE(context->Serial(), shared->Serial());
    const EAGLRenderingAPI other = GetParam() == kEAGLRenderingAPIOpenGLES1 ? kEAGLRenderingAPIOpenGLES2
                                                                            : kEAGLRenderingAPIOpenGLES1;
    EXPECT_EQ(nullptr, EAGLContext::Create(other, context.get()));

    // Deleting the current context leaves none current.
    context.reset();
    // The sharing context is still alive here, but it was not current and must not take the place
    // of the deleted one.
    EXPECT_EQ(nullptr, EAGLContext::currentContext());
}

TEST_P(EAGLContextTest, PresentCopiesTheLayerRenderbufferTopRowFirstAndKeepsTheCallersFramebuffer)
{
    ContextPtr context(EAGLContext::Create(GetParam()));
    ASSERT_NE(nullptr, context);
    ASSERT_TRUE(EAGLContext::setCurrentContext(context.get()));

    CAEAGLLayer layer;
    layer.setBounds(5.0f, 3.0f);
    layer.setContentsScale(2.0f);
    LayerTarget target(*context, layer);
    GLint w = 0, h = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
    // Bounds are in points: 5 x 3 at scale 2 makes 10 x 6 pixels of storage.
    EXPECT_EQ(10, w);
    EXPECT_EQ(6, h);
    PaintHalves(10, 6);

    ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));
    ASSERT_EQ(1u, layer.presentCount());
    ASSERT_EQ(10, layer.presentedWidth());
    ASSERT_EQ(6, layer.presentedHeight());
    const std::vector<uint8_t>& pixels = layer.presentedPixels();
    // Four bytes a pixel and no padding between rows: 240 bytes.
    ASSERT_EQ(size_t(10 * 6 * 4), pixels.size());
    // Row 0 is the top: green. The last row: blue.
    EXPECT_EQ(0, pixels[0]);
    EXPECT_EQ(255, pixels[1]);
    EXPECT_EQ(0, pixels[2]);
    // Row 5 of 0 to 5 begins at byte 5 * 10 * 4 = 200. GL holds this row first, so the copy has to
    // flip the image.
    const size_t last = size_t(5 * 10 * 4);
    EXPECT_EQ(0, pixels[last + 1]);
    EXPECT_EQ(255, pixels[last + 2]);

    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Presenting may bind framebuffers of its own, but a caller goes on drawing into the one it
    // had bound.
    EXPECT_EQ(GLint(target.fb), bound);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_P(EAGLContextTest, RenderbuffersWithoutALayerDoNotPresent)
{
    ContextPtr context(EAGLContext::Create(GetParam()));
    ASSERT_TRUE(EAGLContext::setCurrentContext(context.get()));
    CAEAGLLayer layer;
    layer.setBounds(4.0f, 4.0f);
    LayerTarget target(*context, layer);

    // Detached: no storage and nothing to present into.
    EXPECT_TRUE(context->renderbufferStorage(GL_RENDERBUFFER, nullptr));
    // Starts at -1 so that the 0 expected below has to come from the query.
    GLint w = -1;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
    EXPECT_EQ(0, w);
    EXPECT_FALSE(context->presentRenderbuffer(GL_RENDERBUFFER));
    // A second detach reports failure, as the first one left nothing attached.
    EXPECT_FALSE(context->renderbufferStorage(GL_RENDERBUFFER, nullptr));

    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    EXPECT_FALSE(context->presentRenderbuffer(GL_RENDERBUFFER));
    // Refused presents must not count as frames.
    EXPECT_EQ(0u, layer.presentCount());

    // A context that is not current does nothing.
    EAGLContext::setCurrentContext(nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, target.rb);
    EXPECT_FALSE(context->renderbufferStorage(GL_RENDERBUFFER, &layer));
}

INSTANTIATE_TEST_SUITE_P(BothAPIs, EAGLContextTest,
                         ::testing::Values(kEAGLRenderingAPIOpenGLES2, kEAGLRenderingAPIOpenGLES1),
                         [](const ::testing::TestParamInfo<EAGLRenderingAPI>& info) {
                             // The returned text ends the test's name, so it must be unique per
                             // value and made of letters, digits or underscores.
                             return info.param == kEAGLRenderingAPIOpenGLES2 ? std::string("ES2") : std::string("ES1");
                         });

TEST(EAGLContext, RefusesUnknownAPIs)
{
    // The casts carry values outside the two tested APIs to the check inside Create.
    EXPECT_EQ(nullptr, EAGLContext::Create(EAGLRenderingAPI(3)));
    EXPECT_EQ(nullptr, EAGLContext::Create(EAGLRenderingAPI(0)));
}

// A presented frame reaches the layer's SDL window: the offscreen driver needs no display.
TEST(CAEAGLLayer, PresentedFramesReachTheWindowSurfaceScaledToTheWindow)
{
    // SDL picks its video driver during initialisation, so the variable has to be set first.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("layer", 0, 0, 5, 3, SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, window) << SDL_GetError();

    ContextPtr context(EAGLContext::Create(kEAGLRenderingAPIOpenGLES2));
    ASSERT_TRUE(EAGLContext::setCurrentContext(context.get()));
    CAEAGLLayer layer;
    layer.setBounds(5.0f, 3.0f);
    layer.setContentsScale(2.0f);  // a 10 x 6 frame shown in a window of 5 x 3
    layer.setWindow(window);
    {
        // The inner block deletes the GL objects while their context is still current.
        LayerTarget target(*context, layer);
        PaintHalves(10, 6);
        ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(nullptr, surface);
    ASSERT_EQ(5, surface->w);
    // Rows are found by pitch, which may exceed width * 4. SDL_GetRGB decodes the value by the
    // surface's own format, so the test does not depend on channel order, just on four bytes a
    // pixel.
    auto pixelAt = [surface](int x, int y) {
        Uint32 value = 0;
        std::memcpy(&value, static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
        Uint8 r, g, b;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        return std::array<int, 3>{r, g, b};
    };
    // Six frame rows shrink to three: window row 0 covers frame rows 0 and 1, row 2 covers rows 4
    // and 5. Row 1 straddles the colour border and is left out.
    EXPECT_EQ((std::array<int, 3>{0, 255, 0}), pixelAt(2, 0));
    EXPECT_EQ((std::array<int, 3>{0, 0, 255}), pixelAt(2, 2));

    EAGLContext::setCurrentContext(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Headless, a view's window shows nothing: the layer keeps the frame (screenshots read it)
// and its window's surface is left alone.
TEST(CAEAGLLayer, AViewsWindowOnAHeadlessDisplayGetsNoCopyOfTheFrame)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    {
        UIWindow window(CGRectMake(0, 0, 5, 3));
        UIView view(CGRectMake(0, 0, 5, 3));
        window.addSubview(&view);
        window.makeKeyAndVisible();
        ASSERT_NE(nullptr, window.sdlWindow());
        EXPECT_FALSE(window.isOnVisibleDisplay());

        // The window surface's memory starts undefined: mark it, then see that the present
        // leaves the mark.
        SDL_Surface* surface = SDL_GetWindowSurface(window.sdlWindow());
        ASSERT_NE(nullptr, surface);
        for (int y = 0; y < surface->h; ++y)
            std::memset(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, 0x5A, size_t(surface->w) * 4);

        ContextPtr context(EAGLContext::Create(kEAGLRenderingAPIOpenGLES2));
        ASSERT_TRUE(EAGLContext::setCurrentContext(context.get()));
        CAEAGLLayer layer;
        layer.followView(&view);
        const int width = layer.pixelWidth();
        const int height = layer.pixelHeight();
        // With a single row, PaintHalves would give the blue half no height and the bottom check
        // would fail.
        ASSERT_GT(height, 1);
        {
            LayerTarget target(*context, layer);
            PaintHalves(width, height);
            ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));
        }
        EXPECT_EQ(1u, layer.presentCount());
        const std::vector<uint8_t>& pixels = layer.presentedPixels();
        ASSERT_EQ(size_t(width) * size_t(height) * 4, pixels.size());
        EXPECT_EQ((std::array<int, 3>{0, 255, 0}), (std::array<int, 3>{pixels[0], pixels[1], pixels[2]})) << "top row";
        const size_t last = (size_t(height - 1) * size_t(width)) * 4;
        EXPECT_EQ((std::array<int, 3>{0, 0, 255}), (std::array<int, 3>{pixels[last], pixels[last + 1], pixels[last + 2]}));

        // A different surface would not carry the mark, so the comparison below means something
        // only if this is the same one.
        ASSERT_EQ(surface, SDL_GetWindowSurface(window.sdlWindow()));
        bool untouched = true;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w * 4; ++x)
                untouched = untouched && static_cast<const uint8_t*>(surface->pixels)[y * surface->pitch + x] == 0x5A;
        EXPECT_TRUE(untouched);
        // Detaches the layer and clears the context while view, window and context all still
        // exist.
        layer.followView(nullptr);
        EAGLContext::setCurrentContext(nullptr);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

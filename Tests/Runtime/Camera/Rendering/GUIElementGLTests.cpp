/*
 * Draws GUI textures into a 480 x 320 framebuffer and checks the pixels read back, the vertex
 * counts, the texture scales and the hit tests. Some tests call DrawGUITexture directly under a
 * top-down pixel matrix; the others place elements in the scene and render a camera that carries a
 * GUI layer. Elements enter and leave a registry through pending changes, which take effect at the
 * next drawing, so a test has to draw before it hit-tests or counts elements. Rectangles given to
 * DrawGUITexture count y from the top of the screen, while ReadPixel, GetScreenRect and HitTest
 * count it from the bottom.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Runtime/Camera/Rendering/CameraSceneTestSupport.h"
#include "Tests/Support/ReportCapture.h"

using Vireo::Material;

namespace
{
// Quarters of both sizes are whole pixels (120 and 80), so the viewport fractions used below put
// element edges exactly on pixel boundaries.
const int kWidth = 480, kHeight = 320;

// Screen GUI over a 480 x 320 screen: the built-in GUI-texture shader found as the player finds
// it, a camera with a GUI layer filling the screen, and the registry alive for each test.
class GUIElementTest : public CameraSceneTest
{
protected:
    // The order matters: the base scene comes first, then the larger screen with a device made
    // over it, and gShader is filled before the lookup that returns it is installed.
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        // m_Screen is an owning pointer, so the framebuffer of the base set-up is deleted before
        // it is replaced.
        delete m_Screen;
        m_Screen = new TestFramebuffer(kWidth, kHeight);
        glViewport(0, 0, kWidth, kHeight);
        MakeDevice();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
        gShader = BuiltinShader("Internal-GUITexture.shader");
        SetRenderSettingsResourceLookup(&Lookup);
        GUILayer::InitializeClass();
        GUITexture::InitializeClass();
    }
    // The scene goes first, while the GUI classes are still initialised, and the shader pointer is
    // cleared only once the lookup that reads it is uninstalled.
    void TearDown() override
    {
        CameraSceneTest::TearDown();
        GUITexture::CleanupClass();
        GUILayer::CleanupClass();
        SetRenderSettingsResourceLookup(nullptr);
        // The limit is static state that one test raises to 3; resetting it here also covers a
        // test that stops early at a failed assertion.
        Texture::SetMasterTextureLimit(0, false);
        gShader = nullptr;
    }
    // Static because it is installed as a plain function pointer, which is why gShader is static
    // too. Any other class or name gets null.
    static Object* Lookup(int classID, const char* name)
    {
        return classID == ClassID_Shader && std::string(name) == "Internal-GUITexture.shader" ? gShader : nullptr;
    }
    // A texture of the size whose pixels come from the function, point-sampled.
    Texture2D* MakeTexture(int w, int h, const std::function<ColorRGBAf(int, int)>& pixel, int flags = 0)
    {
        // Keep leaves the texture with the fixture, so tests use the pointer without deleting it.
        Texture2D* t = Keep(static_cast<Texture2D*>(
            Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault)));
        t->Reset();
        t->InitTexture(w, h, 5, flags);
        t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // Row 0 is the bottom of the image: a function that answers red for y < 32 of 64 fills the
        // lower half.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t->SetPixel(0, x, y, pixel(x, y));
        t->Apply(true, false);
        return t;
    }
    // 4 x 4 is a power of two both ways, so this texture is never padded and its scale stays 1.
    Texture2D* Solid(const ColorRGBAf& c)
    {
        return MakeTexture(4, 4, [c](int, int) { return c; });
    }
    Camera& MakeGUICamera()
    {
        // The black background makes every pixel that no element covers read as 0, 0, 0.
        Camera& camera = MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
        AddComponent(camera.GetGameObject(), ClassID_GUILayer);
        return camera;
    }
    GUILayer& LayerOf(Camera& camera)
    {
        // The result is dereferenced unchecked, so the camera must come from MakeGUICamera.
        return *static_cast<GUILayer*>(camera.GetGameObject().FindComponentByExactClassID(ClassID_GUILayer));
    }
    // A GUI texture at the viewport position and size, its transform's local z as given.
    GUITexture& MakeElement(Texture* texture, float x, float y, float w, float h, float z = 0.0f)
    {
        // The position is the centre and the local scale is the size, both as fractions of the
        // viewport: 0.5, 0.5, 0.5, 0.5 covers x 120 to 360 and y 80 to 240. The element is not
        // drawn or hit until a drawing applies its registration.
        GameObject& go = MakeObject("Element", Vector3f(x, y, z));
        go.QueryComponent<Transform>()->SetLocalScale(Vector3f(w, h, 1));
        GUITexture* e = static_cast<GUITexture*>(AddComponent(go, ClassID_GUITexture));
        e->SetTexture(texture);
        return *e;
    }
    void Draw(Camera& camera)
    {
        RenderCamera(camera);
    }
    // A pixel matrix with y growing downward, as the immediate-mode GUI draws.
    void LoadTopDownPixelMatrix()
    {
        Matrix4x4f m;
        // Passing the height as bottom and 0 as top flips the y axis: y 40 lands on row 320 - 40 =
        // 280 from the bottom. With the view and world matrices at identity, vertex coordinates
        // are pixels.
        m.SetOrtho(0, kWidth, kHeight, 0, -1, 100);
        Device().SetProjectionMatrix(m.GetPtr());
        Matrix4x4f identity;
        identity.SetIdentity();
        Device().SetViewMatrix(identity.GetPtr());
        Device().SetWorldMatrix(identity.GetPtr());
    }
    static const float* MainTexScale(const Glazework::PropertySheet* sheet)
    {
        // Null when there is no sheet or it has no such texture. Entries 0 and 1 of the result are
        // the x and y scale.
        const Glazework::TexEnv* env = sheet != nullptr ? sheet->FindTexEnv(FastPropertyName("_MainTex")) : nullptr;
        return env != nullptr ? env->GetScaleOffset() : nullptr;
    }

    static inline Shader* gShader = nullptr;
};

// The neutral tint: a white texel drawn with it reads back as 255, so the texture's own colours
// appear unchanged.
const ColorRGBA32 kGrey(128, 128, 128, 128);

TEST_F(GUIElementTest, DrawGUITextureDrawsAQuadOrNineSlicesIntoTheTopDownRectangle)
{
    Texture2D* white = Solid(ColorRGBAf(1, 1, 1, 1));
    struct Case
    {
        int border;
        // Without borders the quad has 4 corners and 2 triangles. With borders it is a grid of 4 x
        // 4 = 16 vertices whose 9 cells take 2 triangles each, 18 in all.
        int vertices, triangles;
    } cases[] = {{0, 4, 2}, {8, 16, 18}};
    for (const Case& c : cases)
    {
        Clear(0, 0, 0);
        LoadTopDownPixelMatrix();
        // A copy, so that the draw cannot change it; the differences below then count this one
        // draw and nothing the frame counted earlier.
        GfxDeviceStats before = Device().GetFrameStats();
        // y 40 to 100 from the top: rows 220 to 280 from the bottom.
        DrawGUITexture(Rectf(100, 40, 80, 60), white, c.border, c.border, c.border, c.border, kGrey, nullptr);
        const GfxDeviceStats& after = Device().GetFrameStats();
        EXPECT_EQ(c.vertices, after.vertices - before.vertices) << c.border;
        EXPECT_EQ(c.triangles, after.triangles - before.triangles) << c.border;
        // The filled pixels are columns 100 to 179 and rows 220 to 279.
        ExpectPixelWithin(255, 255, 255, ReadPixel(101, 279), 2, "inside, upper left");
        ExpectPixelWithin(255, 255, 255, ReadPixel(178, 221), 2, "inside, lower right");
        ExpectPixelWithin(0, 0, 0, ReadPixel(99, 250), 2, "left of it");
        ExpectPixelWithin(0, 0, 0, ReadPixel(140, 281), 2, "above it");
        ExpectPixelWithin(0, 0, 0, ReadPixel(140, 219), 2, "below it");
    }
}

TEST_F(GUIElementTest, DrawGUITextureShowsTheSourceRectangleUprightAndRefusesANullTexture)
{
    // Lower half red, upper half blue; the source rectangle picks the upper half.
    Texture2D* halves = MakeTexture(64, 64, [](int, int y) { return y < 32 ? ColorRGBAf(1, 0, 0, 1) : ColorRGBAf(0, 0, 1, 1); });
    Clear(0, 0, 0);
    LoadTopDownPixelMatrix();
    DrawGUITexture(Rectf(0, 0, 100, 100), halves, Rectf(0, 0, 1, 1), 0, 0, 0, 0, kGrey, nullptr);
    // The quad fills rows 220 to 319, so row 305 lies near its top and row 225 near its bottom.
    ExpectPixelWithin(0, 0, 255, ReadPixel(50, 305), 2, "the texture's top on top");
    ExpectPixelWithin(255, 0, 0, ReadPixel(50, 225), 2, "its bottom below");
    // The source rectangle is in texture coordinates with y from the bottom, so y 0.5 with height
    // 0.5 is the blue half. Row 225, red in the full draw, must now be blue.
    DrawGUITexture(Rectf(200, 0, 100, 100), halves, Rectf(0, 0.5f, 1, 0.5f), 0, 0, 0, 0, kGrey, nullptr);
    ExpectPixelWithin(0, 0, 255, ReadPixel(250, 225), 2, "the upper half only");

    ReportCapture reports;
    DrawGUITexture(Rectf(0, 0, 10, 10), nullptr, kGrey, nullptr);
    // Both counts being 1 means that the refusal makes a single error report and no second error
    // follows it.
    EXPECT_EQ(1, reports.Count("DrawGUITexture: texture is null"));
    EXPECT_EQ(1, reports.CountOfType(LogType_Error));
}

TEST_F(GUIElementTest, APaddedTextureIsScaledToItsDataOnADeviceWithoutNonPowerOfTwoTextures)
{
    // Must be set before the texture is made, because the padded storage checked below, 128 x 64
    // for 100 x 60, is chosen by then.
    gGraphicsCaps.npotSupport = 0;
    Texture2D* t = MakeTexture(100, 60, [](int, int) { return ColorRGBAf(1, 1, 1, 1); });
    ASSERT_EQ(128, t->GetGLWidth());
    ASSERT_EQ(64, t->GetGLHeight());
    LoadTopDownPixelMatrix();
    DrawGUITexture(Rectf(0, 0, 10, 10), t, kGrey, nullptr);
    // The shared material still holds the scale of the last draw: 100 / 128 = 0.78125 and 60 / 64
    // = 0.9375.
    const float* drawn = MainTexScale(GetGUITextureMaterial()->GetProperties());
    ASSERT_NE(nullptr, drawn);
    EXPECT_FLOAT_EQ(0.78125f, drawn[0]);
    EXPECT_FLOAT_EQ(0.9375f, drawn[1]);

    GUITexture& element = MakeElement(t, 0.5f, 0.5f, 0.5f, 0.5f);
    // No drawing is needed here: the element's own sheet already has the scale once its texture is
    // set.
    const float* own = MainTexScale(element.GetPropertySheet());
    ASSERT_NE(nullptr, own);
    EXPECT_FLOAT_EQ(0.78125f, own[0]);
    EXPECT_FLOAT_EQ(0.9375f, own[1]);

    gGraphicsCaps.npotSupport = 2;
    GUITexture& unpadded = MakeElement(Solid(ColorRGBAf(1, 1, 1, 1)), 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(1.0f, MainTexScale(unpadded.GetPropertySheet())[0]);
}

TEST_F(GUIElementTest, AMipLimitChangeRebuildsTheSheetOfAMipmappedElementAtItsNextDrawing)
{
    gGraphicsCaps.npotSupport = 0;
    Texture2D* t = MakeTexture(100, 60, [](int, int) { return ColorRGBAf(1, 1, 1, 1); }, 1);
    // Without a mip chain there would be no levels to skip, and the scale checks below would test
    // nothing.
    ASSERT_TRUE(t->HasMipMap());
    Camera& camera = MakeGUICamera();
    GUITexture& element = MakeElement(t, 0.5f, 0.5f, 0.5f, 0.5f);
    Draw(camera);
    EXPECT_FLOAT_EQ(0.9375f, MainTexScale(element.GetPropertySheet())[1]);
    // Three levels skipped: 60 >> 3 = 7 rows of the 64 >> 3 = 8 uploaded.
    Texture::SetMasterTextureLimit(3, false);
    // The limit alone leaves the sheet as it was, still at 60 / 64; only the next drawing notices
    // the change.
    EXPECT_FLOAT_EQ(0.9375f, MainTexScale(element.GetPropertySheet())[1]);
    Draw(camera);
    // Now 7 / 8 = 0.875, because 60 >> 3 rounds 7.5 down.
    EXPECT_FLOAT_EQ(0.875f, MainTexScale(element.GetPropertySheet())[1]);
}

TEST_F(GUIElementTest, AResetElementCoversItsViewportRectangleInPixels)
{
    Camera& camera = MakeGUICamera();
    GUITexture& element = MakeElement(Solid(ColorRGBAf(1, 1, 1, 1)), 0.5f, 0.5f, 0.5f, 0.5f);
    element.Reset();
    // The centre is (240, 160) and the size 240 x 160, so the lower left corner is (240 - 120, 160
    // - 80) = (120, 80).
    const Rectf r = element.GetScreenRect(Rectf(0, 0, kWidth, kHeight));
    EXPECT_EQ(Rectf(120, 80, 240, 160), r);
    Draw(camera);
    // The right and top edges are exclusive: the last covered pixel is (359, 239), and the checks
    // sit on both sides of each edge.
    ExpectPixelWithin(255, 255, 255, ReadPixel(120, 80), 2, "lower left corner");
    ExpectPixelWithin(255, 255, 255, ReadPixel(359, 239), 2, "upper right corner");
    ExpectPixelWithin(0, 0, 0, ReadPixel(119, 160), 2, "left of it");
    ExpectPixelWithin(0, 0, 0, ReadPixel(360, 160), 2, "right of it");
    ExpectPixelWithin(0, 0, 0, ReadPixel(240, 79), 2, "below it");
    ExpectPixelWithin(0, 0, 0, ReadPixel(240, 240), 2, "above it");

    // The pixel inset moves and widens it.
    element.SetPixelInset(Rectf(-10, 5, 20, 0));
    // The inset adds to each member: 120 - 10, 80 + 5, 240 + 20 and 160 + 0.
    EXPECT_EQ(Rectf(110, 85, 260, 160), element.GetScreenRect(Rectf(0, 0, kWidth, kHeight)));
}

TEST_F(GUIElementTest, NineSlicesKeepTheirBorderPixelsAndTextureCoordinates)
{
    // Red encodes the texel column, green the row.
    Texture2D* ramp = MakeTexture(64, 64, [](int x, int y) { return ColorRGBAf(x * 4 / 255.0f, y * 4 / 255.0f, 0, 1); });
    Camera& camera = MakeGUICamera();
    // 200 x 100 pixels from (100, 100): viewport centre (200 / 480, 150 / 320), size (200 / 480, 100 / 320).
    GUITexture& element = MakeElement(ramp, 200.0f / kWidth, 150.0f / kHeight, 200.0f / kWidth, 100.0f / kHeight);
    element.SetBorders(16, 16, 16, 16);
    Draw(camera);
    // Corners keep one texel a pixel: 8 pixels in is texel 8, 8 pixels from the far edge texel 55.
    const Pixel lowerLeft = ReadPixel(108, 108);
    EXPECT_NEAR(32, lowerLeft.r, 2);
    EXPECT_NEAR(32, lowerLeft.g, 2);
    const Pixel upperRight = ReadPixel(291, 191);
    EXPECT_NEAR(220, upperRight.r, 2);
    EXPECT_NEAR(220, upperRight.g, 2);
    // Just inside the inner grid lines the coordinates are 0.25 and 0.75: texels 16 and 47.
    EXPECT_NEAR(64, ReadPixel(116, 108).r, 2);
    // The inner grid lines lie at x 116 and 284 and at y 116 and 184, so 283 and 183 are the last
    // pixels of the stretched middle. Texel 47 reads 47 x 4 = 188.
    EXPECT_NEAR(188, ReadPixel(283, 108).r, 3);
    EXPECT_NEAR(64, ReadPixel(108, 116).g, 2);
    EXPECT_NEAR(188, ReadPixel(108, 183).g, 3);
}

TEST_F(GUIElementTest, TheGUILayerDrawsAndHitsItsElementsByDepthLayerAndEdge)
{
    Camera& camera = MakeGUICamera();
    GUILayer& layer = LayerOf(camera);
    Texture2D* red = Solid(ColorRGBAf(1, 0, 0, 1));
    Texture2D* blue = Solid(ColorRGBAf(0, 0, 1, 1));
    // Pixels 120..360 x 80..240 (near) over 0..240 x 0..160 (far), overlapping in 120..240 x 80..160.
    GUITexture& near = MakeElement(red, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f);
    GUITexture& far = MakeElement(blue, 0.25f, 0.25f, 0.5f, 0.5f, 0.0f);
    // The sort goes by z, not by registration order: the far one, made later, is drawn first.
    Draw(camera);
    // A higher z is nearer and is drawn later, so red covers blue in the overlap.
    ExpectPixelWithin(255, 0, 0, ReadPixel(180, 120), 2, "the nearer element drawn last");
    ExpectPixelWithin(0, 0, 255, ReadPixel(60, 40), 2, "the farther one elsewhere");

    struct Case
    {
        const char* what;
        Vector2f point;
        GUIElement* expected;
    } cases[] = {
        {"overlap answers the higher z", {180, 120}, &near},
        {"only the far element", {60, 40}, &far},
        {"left edge hits", {120, 200}, &near},
        {"bottom edge hits", {300, 80}, &near},
        {"right edge does not", {360, 200}, nullptr},
        {"top edge does not", {300, 240}, nullptr},
        {"outside the viewport", {-1, 100}, nullptr},
        {"outside the viewport above", {100, 320}, nullptr},
    };
    // These hits rely on the drawing above, which applied both registrations. The left and bottom
    // edges belong to an element, the right and top ones do not.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, layer.HitTest(c.point)) << c.what;

    // Layer 2 is drawn but never hit; a culled layer neither.
    near.GetGameObject().SetLayer(2);
    far.GetGameObject().SetLayer(4);
    camera.SetCullingMask(~(1u << 4));
    Clear(0, 0, 0);
    Draw(camera);
    ExpectPixelWithin(255, 0, 0, ReadPixel(180, 120), 2, "layer 2 drawn");
    ExpectPixelWithin(0, 0, 0, ReadPixel(60, 40), 2, "culled layer not drawn");
    // This point lies in both elements, so null shows that the hit test neither stops at layer 2
    // nor falls through to the culled element behind it.
    EXPECT_EQ(nullptr, layer.HitTest(Vector2f(180, 120)));
    EXPECT_EQ(nullptr, layer.HitTest(Vector2f(60, 40)));
}

TEST_F(GUIElementTest, RegistrationChangesApplyInOrderAtTheNextDrawing)
{
    Camera& camera = MakeGUICamera();
    GUITexture& element = MakeElement(Solid(ColorRGBAf(1, 1, 1, 1)), 0.5f, 0.5f, 0.5f, 0.5f);
    GUIElementRegistry& registry = *GetGUIElementRegistry();
    // Not applied before a drawing: the hit test does not see pending changes.
    EXPECT_EQ(nullptr, LayerOf(camera).HitTest(Vector2f(240, 160)));
    Draw(camera);
    EXPECT_EQ(&element, LayerOf(camera).HitTest(Vector2f(240, 160)));

    element.SetEnabled(false);
    element.SetEnabled(true);
    element.SetEnabled(false);
    // Each toggle queues its own change; opposite ones do not cancel out, and replaying them in
    // order ends with the element removed.
    EXPECT_EQ(3u, registry.GetPendingCount());
    Clear(0, 0, 0);
    Draw(camera);
    EXPECT_EQ(0u, registry.GetElements().size());
    ExpectPixelWithin(0, 0, 0, ReadPixel(240, 160), 2, "enabled then disabled: not drawn");

    // The enabling is still pending when the object is deactivated, so the later change has to win
    // at the next drawing.
    element.SetEnabled(true);
    element.GetGameObject().Deactivate();
    Draw(camera);
    EXPECT_EQ(0u, registry.GetElements().size()) << "a deactivated object leaves the registry";
}

TEST_F(GUIElementTest, AGUILayerWithoutACameraHitsNothing)
{
    Camera& camera = MakeGUICamera();
    MakeElement(Solid(ColorRGBAf(1, 1, 1, 1)), 0.5f, 0.5f, 0.5f, 0.5f);
    // Puts the element in the registry, so that the null below comes from the missing camera and
    // not from an empty registry.
    Draw(camera);
    // The layer requires a camera; made by hand and never attached it has none.
    GUILayer* layer = Keep(static_cast<GUILayer*>(
        Object::CreateObjectOfClass(ClassID_GUILayer, 0, kMemBaseObject, kCreateObjectDefault)));
    layer->Reset();
    EXPECT_EQ(nullptr, layer->HitTest(Vector2f(240, 160)));
}
}  // namespace

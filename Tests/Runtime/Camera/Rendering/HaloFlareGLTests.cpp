#include <gtest/gtest.h>

#include <string>

#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightEffects.h"
#include "Tests/Runtime/Camera/Rendering/ForwardLoopTestSupport.h"

namespace
{
const int kWidth = 480, kHeight = 320;

// Halos and lens flares over a 480 x 320 screen: the built-in halo and flare shaders found as
// the player finds them, the render settings awoken (they bind the halo falloff texture), a
// halo manager in its slot and the player's light effects installed.
class HaloFlareTest : public ForwardLoopTest
{
protected:
    void SetUp() override
    {
        ForwardLoopTest::SetUp();
        UseScreen(kWidth, kHeight);
        gHaloShader = BuiltinShader("Internal-Halo.shader");
        gFlareShader = BuiltinShader("Internal-Flare.shader");
        SetRenderSettingsResourceLookup(&Lookup);
        SetAmbient(ColorRGBAf(0, 0, 0, 1));
        FlareLayer::InitializeClass();
        m_Halos = static_cast<HaloManager*>(
            Object::CreateObjectOfClass(ClassID_HaloManager, 0, kMemManager, kCreateObjectDefault));
        m_Halos->Reset();
        m_Halos->AwakeAfterLoad(kDefaultAwakeFromLoad);
        SetManagerInTable(ManagerContext::kHaloManager, m_Halos);
        SetLightEffects(&GetHaloAndFlareLightEffects());
        m_Frame.deltaTime = 1.0f / 60.0f;
    }
    void TearDown() override
    {
        ForwardLoopTest::TearDown();
        SetManagerInTable(ManagerContext::kHaloManager, nullptr);
        Object::DestroyObject(m_Halos);
        SetLightEffects(nullptr);
        FlareLayer::CleanupClass();
        Halo::CleanupClass();
        SetRenderSettingsResourceLookup(nullptr);
        gHaloShader = gFlareShader = nullptr;
    }
    static Object* Lookup(int classID, const char* name)
    {
        if (classID != ClassID_Shader)
            return nullptr;
        const std::string file(name);
        return file == "Internal-Halo.shader" ? gHaloShader : file == "Internal-Flare.shader" ? gFlareShader : nullptr;
    }
    // Perspective, 60 degrees, at z = -5 looking down +Z.
    Camera& MakePerspectiveCamera()
    {
        Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
        camera.SetOrthographic(false);
        camera.SetFieldOfView(60.0f);
        return camera;
    }
    Halo& MakeHalo(const Vector3f& position, const ColorRGBA32& color, float size)
    {
        GameObject& go = MakeObject("Halo", position);
        Halo* halo = static_cast<Halo*>(AddComponent(go, ClassID_Halo));
        halo->SetColor(color);
        halo->SetSize(size);
        return *halo;
    }
    Pixel Centre() { return ReadPixel(kWidth / 2, kHeight / 2); }

    // An 8 x 8 flare texture whose four quadrants are the images of layout 3, each its own
    // colour: image 0 upper left red, 1 upper right green, 2 lower left blue, 3 lower right
    // yellow (v' counts from the top).
    Texture2D* QuadrantTexture()
    {
        Texture2D* t = Keep(static_cast<Texture2D*>(
            Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault)));
        t->Reset();
        t->InitTexture(8, 8, 5, 0);
        t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const bool top = y >= 4, right = x >= 4;
                const ColorRGBAf c = top ? (right ? ColorRGBAf(0, 1, 0, 1) : ColorRGBAf(1, 0, 0, 1))
                                         : (right ? ColorRGBAf(1, 1, 0, 1) : ColorRGBAf(0, 0, 1, 1));
                t->SetPixel(0, x, y, c);
            }
        t->Apply(false, false);
        return t;
    }
    Flare& MakeFlare(const FlareQuad& quad)
    {
        Flare* flare = Keep(static_cast<Flare*>(Object::CreateObjectOfClass(ClassID_Flare, 0, kMemRenderer, kCreateObjectDefault)));
        flare->Reset();
        flare->SetTexture(QuadrantTexture());
        flare->SetTextureLayout(kFlareLayout2x2);
        flare->SetUseFog(false);
        flare->GetQuads().push_back(quad);
        flare->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return *flare;
    }
    // A white point light at the position with the flare, on the layer.
    Light& MakeFlareLight(const Vector3f& position, Flare& flare, int layer = 0)
    {
        Light& light = MakeLight(kLightPoint, position, ColorRGBAf(1, 1, 1, 1));
        light.GetGameObject().SetLayer(layer);
        light.SetFlareInstanceID(flare.GetInstanceID());
        return light;
    }
    static FlareQuad Quad(int image, float position, float size, bool rotate = false)
    {
        FlareQuad q;
        q.m_ImageIndex = image;
        q.m_Position = position;
        q.m_Size = size;
        q.m_UseLightColor = false;
        q.m_Rotate = rotate;
        return q;
    }
    Camera& MakeFlareCamera(bool orthographic)
    {
        Camera& camera = orthographic ? MakeCamera(ColorRGBAf(0, 0, 0, 1)) : MakePerspectiveCamera();
        AddComponent(camera.GetGameObject(), ClassID_FlareLayer);
        return camera;
    }
    // Cameras hear of their moves through the transform message, which these tests do not send.
    static void Move(Camera& camera, const Vector3f& position)
    {
        camera.GetGameObject().QueryComponent<Transform>()->SetPosition(position);
        camera.TransformChanged();
    }
    float Brightness(Camera& camera, const Light& light) { return GetFlareManager().GetBrightness(camera, light.GetFlareHandle()); }

    static inline Shader* gHaloShader = nullptr;
    static inline Shader* gFlareShader = nullptr;
    HaloManager* m_Halos = nullptr;
};

TEST_F(HaloFlareTest, AHaloFadesFromTwoRadiiToOneInFrontOfTheCamera)
{
    Camera& camera = MakePerspectiveCamera();
    // A transparent square of the halos' queue off to the side: the halos are still drawn once.
    MakeQuad(*MakeMaterial(MakeShader(ColorShaderText("Side", "\"Queue\" = \"Transparent\""))), 3, 0, 4, 1, 5);
    // Radius 2, in front of the camera by the distance: (c × (k + 1)) >> 8 with
    // k = floor(z × -255 / s - 255 + 0.5) between two radii and one.
    struct Case
    {
        float distance;
        int r, g, b;
    } cases[] = {{2.0f, 0, 0, 0}, {3.0f, 100, 80, 60}, {4.0f, 200, 160, 120}, {8.0f, 200, 160, 120}};
    for (const Case& c : cases)
    {
        Halo& halo = MakeHalo(Vector3f(0, 0, -5 + c.distance), ColorRGBA32(200, 160, 120, 255), 2.0f);
        RenderCamera(camera);
        ExpectPixelWithin(c.r, c.g, c.b, Centre(), 2, ("the halo's centre at " + std::to_string(c.distance)).c_str());
        // The falloff texture, 1 - d² at d radii from the centre, about half the radius out
        // (35.5 of 69.3 pixels): with the centre lifted by a third of the radius the disc is
        // interpolated in perspective, to falloff coordinate 0.745, where the 64-texel falloff
        // reads 197 / 255.
        if (c.distance == 8.0f)
            ExpectPixelWithin(155, 124, 93, ReadPixel(kWidth / 2 + 35, kHeight / 2), 2, "half the radius out");
        DestroyObjectHighLevel(&halo.GetGameObject(), true);
    }
}

TEST_F(HaloFlareTest, HalosBehindTheCameraOrOnAnUnseenLayerMakeNoVertices)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    const int a = m_Halos->AddHalo(), b = m_Halos->AddHalo(), c = m_Halos->AddHalo();
    m_Halos->UpdateHalo(a, Vector3f(0, 0, -10), ColorRGBA32(255, 255, 255, 255), 1.0f, 1);
    m_Halos->UpdateHalo(b, Vector3f(0, 0, 10), ColorRGBA32(255, 255, 255, 255), 1.0f, 1);  // behind
    m_Halos->UpdateHalo(c, Vector3f(0, 0, -10), ColorRGBA32(255, 255, 255, 255), 1.0f, 1 << 3);
    HaloVertex v[3 * HaloManager::kVerticesPerHalo];
    EXPECT_EQ(1, m_Halos->BuildHaloVertices(identity, ~(1u << 3), 3, v));
    EXPECT_EQ(2, m_Halos->BuildHaloVertices(identity, ~0u, 3, v));
    // The strip of one halo: centre twice, ring vertex and centre nine times, centre again.
    m_Halos->BuildHaloVertices(identity, 1u, 1, v);
    EXPECT_NEAR(-10.0f + 0.333f, v[0].position.z, 1e-5f);
    EXPECT_EQ(-1.0f, v[2].position.x);
    EXPECT_EQ(0.5f, v[2].v);
    EXPECT_EQ(-1.0f, v[18].position.x) << "the first ring vertex again";
    EXPECT_EQ(v[0].position.z, v[20].position.z);

    // A NaN position or size never reaches the fade's integer conversion as a wild value.
    m_Halos->UpdateHalo(a, Vector3f(0, 0, std::nanf("")), ColorRGBA32(255, 255, 255, 255), 1.0f, 1);
    m_Halos->UpdateHalo(c, Vector3f(0, 0, -1.5f), ColorRGBA32(255, 255, 255, 255), std::nanf(""), 1);
    m_Halos->BuildHaloVertices(identity, ~0u, 3, v);
    EXPECT_EQ(0u, v[0].color.GetUInt32());
    EXPECT_EQ(0u, v[HaloManager::kVerticesPerHalo].color.GetUInt32());
}

TEST_F(HaloFlareTest, HandlesFollowTheLastEntryAndOnly3120HalosAreDrawn)
{
    const int first = m_Halos->AddHalo(), second = m_Halos->AddHalo();
    EXPECT_EQ(1, first);
    EXPECT_EQ(2, second);
    m_Halos->DeleteHalo(second);
    EXPECT_EQ(2, m_Halos->AddHalo()) << "the deleted last handle is given out again";
    m_Halos->DeleteHalo(first);
    m_Halos->DeleteHalo(77);
    m_Halos->UpdateHalo(77, Vector3f(1, 2, 3), ColorRGBA32(1, 2, 3, 4), 9.0f, 1);
    ASSERT_EQ(1u, m_Halos->GetHalos().size());
    EXPECT_EQ(2, m_Halos->GetHalos()[0].handle);
    m_Halos->DeleteHalo(2);

    // 3121 halos, all but the last far off to the side: only the last one covers the centre.
    Camera& camera = MakePerspectiveCamera();
    for (int i = 0; i < 3120; ++i)
        m_Halos->UpdateHalo(m_Halos->AddHalo(), Vector3f(1000, 0, 20), ColorRGBA32(255, 255, 255, 255), 1.0f, 1);
    m_Halos->UpdateHalo(m_Halos->AddHalo(), Vector3f(0, 0, 20), ColorRGBA32(255, 255, 255, 255), 2.0f, 1);
    RenderCamera(camera);
    ExpectPixelWithin(0, 0, 0, Centre(), 2, "the 3121st halo");
    m_Halos->DeleteHalo(1);
    RenderCamera(camera);
    ExpectPixelWithin(255, 255, 255, Centre(), 2, "the same halo as the 3120th");
}

TEST_F(HaloFlareTest, ANewHaloIsAGreyDiscOfRadiusFiveAndLightsGlowWithTheirRangeAndTheHaloStrength)
{
    Camera& camera = MakePerspectiveCamera();
    GameObject& go = MakeObject("Halo", Vector3f(0, 0, 15));
    Halo* halo = static_cast<Halo*>(AddComponent(go, ClassID_Halo));
    EXPECT_EQ(5.0f, halo->GetSize());
    RenderCamera(camera);
    ExpectPixelWithin(128, 128, 128, Centre(), 2, "the new halo");
    halo->SetEnabled(false);
    EXPECT_TRUE(m_Halos->GetHalos().empty());
    RenderCamera(camera);
    ExpectPixelWithin(0, 0, 0, Centre(), 2, "the disabled halo");

    // A light's halo: its colour × halo strength (0.5) × intensity, radius range × strength.
    Light& light = MakeLight(kLightPoint, Vector3f(0, 0, 5), ColorRGBAf(1, 0.5f, 1, 1));
    light.SetRange(4.0f);
    light.SetDrawHalo(true);
    ASSERT_NE(0, light.GetHaloHandle());
    ASSERT_EQ(1u, m_Halos->GetHalos().size());
    EXPECT_EQ(2.0f, m_Halos->GetHalos()[0].size);
    RenderCamera(camera);
    ExpectPixelWithin(128, 64, 128, Centre(), 2, "the light's halo");
    light.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(0, light.GetHaloHandle());
    EXPECT_TRUE(m_Halos->GetHalos().empty());
}

TEST_F(HaloFlareTest, FlaresFadeInAndOutAtTheirRateAndNeverShowOnLayersOneAndTwo)
{
    Camera& camera = MakeFlareCamera(false);
    Flare& flare = MakeFlare(Quad(3, 0.0f, 2.0f));
    struct Case
    {
        int layer;
        float afterTwoFrames;
    } cases[] = {{0, 0.10f}, {1, 0.0f}, {2, 0.0f}, {4, 0.10f}};
    for (const Case& c : cases)
    {
        Light& light = MakeFlareLight(Vector3f(0, 0, 5), flare, c.layer);
        ASSERT_NE(-1, light.GetFlareHandle());
        RenderCamera(camera);
        EXPECT_NEAR(c.afterTwoFrames / 2, Brightness(camera, light), 1e-5f) << c.layer;
        RenderCamera(camera);
        EXPECT_NEAR(c.afterTwoFrames, Brightness(camera, light), 1e-5f) << c.layer;
        DestroyObjectHighLevel(&light.GetGameObject(), true);
    }

    // At 60 frames a second up by 0.05 a frame, and down by 0.025 once out of view.
    Light& light = MakeFlareLight(Vector3f(0, 0, 5), flare);
    for (int frame = 1; frame <= 4; ++frame)
    {
        RenderCamera(camera);
        EXPECT_NEAR(0.05f * frame, Brightness(camera, light), 1e-5f) << frame;
    }
    Move(camera, Vector3f(100, 0, -5));
    for (int frame = 1; frame <= 3; ++frame)
    {
        RenderCamera(camera);
        EXPECT_NEAR(0.2f - 0.025f * frame, Brightness(camera, light), 1e-5f) << frame;
    }
    // Nothing installs the physics ray here: the flare in view counts as unoccluded.
    EXPECT_EQ(nullptr, GetFlareRaycastInterface());
    Move(camera, Vector3f(0, 0, -5));
    m_Frame.deltaTime = 1.0f;
    RenderCamera(camera);
    EXPECT_EQ(1.0f, Brightness(camera, light));
}

TEST_F(HaloFlareTest, AFlareOnTheViewportBorderIsHidden)
{
    // Orthographic of size 1: the viewport's top edge lies at world y = 1 exactly.
    Camera& camera = MakeFlareCamera(true);
    Flare& flare = MakeFlare(Quad(3, 0.0f, 2.0f));
    const struct
    {
        float y;
        bool shown;
    } cases[] = {{1.0f, false}, {0.99f, true}, {-1.0f, false}, {-0.99f, true}, {std::nanf(""), false}};
    for (const auto& c : cases)
    {
        Light& light = MakeFlareLight(Vector3f(0, c.y, 5), flare);
        RenderCamera(camera);
        EXPECT_NEAR(c.shown ? 0.05f : 0.0f, Brightness(camera, light), 1e-5f) << c.y;
        DestroyObjectHighLevel(&light.GetGameObject(), true);
    }
}

TEST_F(HaloFlareTest, FlareQuadsLieAlongTheLineThroughTheCentreWithTheirLayoutImage)
{
    // Orthographic of size 1 over 480 x 320: world (x, y) is pixel (240 + 160 x, 160 + 160 y).
    // The light at (0.6, 0.4): quads of half size 2 × 10 × 0.01 = 0.2 (32 pixels).
    Camera& camera = MakeFlareCamera(true);
    m_Frame.deltaTime = 1.0f;
    struct Case
    {
        float position;
        int x, y;
    } cases[] = {{0.0f, 336, 224}, {1.0f, 240, 160}, {2.0f, 144, 96}};
    for (const Case& c : cases)
    {
        Light& light = MakeFlareLight(Vector3f(0.6f, 0.4f, 5), MakeFlare(Quad(3, c.position, 2.0f)));
        RenderCamera(camera);
        const std::string at = std::to_string(c.position);
        // Image 3 of the 2 × 2 grid is the lower right, yellow quadrant.
        ExpectPixelWithin(255, 255, 0, ReadPixel(c.x, c.y), 2, ("the quad's centre at " + at).c_str());
        ExpectPixelWithin(255, 255, 0, ReadPixel(c.x + 28, c.y - 28), 2, ("inside its corner at " + at).c_str());
        ExpectPixelWithin(0, 0, 0, ReadPixel(c.x + 36, c.y), 2, ("right of it at " + at).c_str());
        for (const Case& other : cases)
            if (other.position != c.position)
                ExpectPixelWithin(0, 0, 0, ReadPixel(other.x, other.y), 2, ("elsewhere at " + at).c_str());
        DestroyObjectHighLevel(&light.GetGameObject(), true);
    }

    float ul, ur, vt, vb;
    GetFlareImageRect(kFlareLayout2x2, 3, 0.0625f, 0.125f, ul, ur, vt, vb);
    EXPECT_EQ(0.5625f, ul);
    EXPECT_EQ(0.9375f, ur);
    EXPECT_EQ(0.625f, vt);
    EXPECT_EQ(0.875f, vb);
}

TEST_F(HaloFlareTest, ALightOnTheViewAxisTurnsItsRotatingQuadsAsForDirectionOneZero)
{
    // Rotated by the direction (1, 0): a diamond of half diagonal 1.4 × 0.2 (about 45 pixels)
    // in place of the 32-pixel square.
    Camera& camera = MakeFlareCamera(true);
    m_Frame.deltaTime = 1.0f;
    MakeFlareLight(Vector3f(0, 0, 5), MakeFlare(Quad(3, 0.0f, 2.0f, true)));
    RenderCamera(camera);
    ExpectPixelWithin(255, 255, 0, ReadPixel(240 + 40, 160), 2, "on the axis beyond the square");
    ExpectPixelWithin(255, 255, 0, ReadPixel(240, 160 - 40), 2, "below, beyond the square");
    ExpectPixelWithin(0, 0, 0, ReadPixel(240 + 28, 160 + 28), 2, "in the square's corner, outside the diamond");
}

TEST_F(HaloFlareTest, ADirectionalLightFlaresWhereItsSourceIsInView)
{
    // The flare of a directional light sits against its direction, where its light comes from:
    // a light shining at the camera flares in the middle of the screen; one shining the way
    // the camera looks has its source behind the camera, where nothing of it is drawn.
    Camera& camera = MakeFlareCamera(false);
    m_Frame.deltaTime = 1.0f;
    Flare& flare = MakeFlare(Quad(3, 0.0f, 2.0f));
    const struct
    {
        float yaw;
        bool shown;
    } cases[] = {{180.0f, true}, {0.0f, false}};
    for (const auto& c : cases)
    {
        GameObject& go = MakeObject("Sun", Vector3f(3, 4, 0));
        go.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), c.yaw * kDeg2Rad));
        Light* light = static_cast<Light*>(AddComponent(go, ClassID_Light));
        light->SetType(kLightDirectional);
        light->SetFlareInstanceID(flare.GetInstanceID());
        RenderCamera(camera);
        if (c.shown)
        {
            EXPECT_EQ(1.0f, Brightness(camera, *light));
        }
        ExpectPixelWithin(c.shown ? 255 : 0, c.shown ? 255 : 0, 0, Centre(), 2, c.shown ? "facing the camera" : "facing away");
        DestroyObjectHighLevel(&go, true);
    }
}
}

// Particle renderers drawn by a camera: quads, sorting, mesh particles and shared chunks.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Tests/Runtime/Camera/Rendering/CameraSceneTestSupport.h"

namespace
{
    const char* kParticleShader =
        "Shader \"Test/Particle\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }"
        " SubShader { Tags { \"Queue\" = \"Transparent\" } Lighting Off Cull Off ZWrite Off"
        " Blend SrcAlpha OneMinusSrcAlpha"
        " BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"TexCoord\", texcoord }"
        " Pass { SetTexture [_MainTex] { combine primary * texture } } } }";

    class ParticleGLTest : public CameraSceneTest
    {
    protected:
        void SetUp() override
        {
            CameraSceneTest::SetUp();
            m_Material = MakeMaterial(MakeShader(kParticleShader));
            m_Material->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(1, 1, 1, 1)));
        }

        // A system at the origin whose particles are set by hand, with its renderer in the scene.
        ParticleSystemRenderer& MakeEffect(ParticleSystem*& system, const std::vector<Vector3f>& positions, float size,
                                           ColorRGBA32 color, int renderMode = kParticleRenderBillboard)
        {
            GameObject& go = MakeObject("Effect", Vector3f(0, 0, 0));
            system = static_cast<ParticleSystem*>(AddComponent(go, ClassID_ParticleSystem));
            system->Stop();
            ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(
                go.FindComponentDerivedFrom(ClassID_ParticleSystemRenderer));
            renderer->SetMaterial(m_Material, 0);
            renderer->SetRenderMode(renderMode);
            ParticleArrays& p = system->GetParticles();
            if (renderMode == kParticleRenderMesh)
                p.SetUsesAxisOfRotation();
            p.Resize(positions.size());
            for (size_t i = 0; i < positions.size(); ++i)
            {
                p.position[i] = positions[i];
                p.velocity[i] = p.animatedVelocity[i] = Vector3f(0, 0, 0);
                p.rotation[i] = 0;
                p.size[i] = size;
                p.color[i] = color;
                p.randomSeed[i] = UInt32(i + 1);
                p.lifetime[i] = p.startLifetime[i] = 1.0f;
                if (renderMode == kParticleRenderMesh)
                    p.axisOfRotation[i] = Vector3f(0, 1, 0);
            }
            system->GetRuntime().boundsMin = Vector3f(-1, -1, -1);
            system->GetRuntime().boundsMax = Vector3f(1, 1, 1);
            system->FinishUpdate();
            Renderer::FlushPendingSceneUpdates();
            return *renderer;
        }
        Camera& BlackCamera() { return MakeCamera(Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1)); }

        Vireo::Material* m_Material = nullptr;
    };
}

TEST_F(ParticleGLTest, WhiteBillboardCoversItsSquare)
{
    ParticleSystem* s = nullptr;
    MakeEffect(s, {Vector3f(0, 0, 0)}, 1.0f, ColorRGBA32(255, 255, 255, 255));
    RenderCamera(BlackCamera());
    // World -1..1 fills the 64 pixels: the unit square spans pixels 16 to 47.
    ExpectPixelWithin(255, 255, 255, ReadPixel(32, 32), 2, "centre");
    ExpectPixelWithin(255, 255, 255, ReadPixel(17, 17), 2, "inside the lower left corner");
    ExpectPixelWithin(255, 255, 255, ReadPixel(46, 46), 2, "inside the upper right corner");
    ExpectPixelWithin(0, 0, 0, ReadPixel(14, 32), 2, "left of the square");
    ExpectPixelWithin(0, 0, 0, ReadPixel(32, 50), 2, "above the square");
}

TEST_F(ParticleGLTest, SortedAlphaParticlesBlendBackToFront)
{
    ParticleSystem* s = nullptr;
    ParticleSystemRenderer& r = MakeEffect(s, {Vector3f(0, 0, -1), Vector3f(0, 0, 1)}, 1.0f, ColorRGBA32(255, 0, 0, 128));
    s->GetParticles().color[1] = ColorRGBA32(0, 0, 255, 128);
    r.SetSortMode(kParticleSortByDistance);
    RenderCamera(BlackCamera());
    // The near red one is drawn last, over the far blue one.
    ExpectPixelWithin(128, 0, 64, ReadPixel(32, 32), 2, "red over blue");
    EXPECT_EQ(255, s->GetParticles().color[0].b) << "the live particles are left sorted, the far blue one first";
}

TEST_F(ParticleGLTest, MeshModeDrawsOneCubePerParticle)
{
    Mesh* cube = Keep(static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault)));
    std::vector<Vector3f> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    const UInt16 faces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                              2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    cube->SetVertices(corners.data(), corners.size());
    cube->SetIndices(faces, 36, 0, kTopologyTriangles);
    ParticleSystem* s = nullptr;
    ParticleSystemRenderer& r = MakeEffect(s, {Vector3f(-0.5f, 0, 0), Vector3f(0.5f, 0, 0)}, 0.5f,
                                           ColorRGBA32(0, 255, 0, 255), kParticleRenderMesh);
    r.SetMesh(0, PPtr<Mesh>::FromInstanceID(cube->GetInstanceID()));
    GfxDevice& device = GetGfxDevice();
    const int drawsBefore = device.GetFrameStats().drawCalls;
    RenderCamera(BlackCamera());
    EXPECT_EQ(1, device.GetFrameStats().drawCalls - drawsBefore) << "both cubes in one chunk";
    // Cubes of side 0.25 around x = -0.5 and 0.5: pixels 12..19 and 44..51.
    ExpectPixelWithin(0, 255, 0, ReadPixel(16, 32), 2, "left cube");
    ExpectPixelWithin(0, 255, 0, ReadPixel(48, 32), 2, "right cube");
    ExpectPixelWithin(0, 0, 0, ReadPixel(32, 32), 2, "between the cubes");
    ExpectPixelWithin(0, 0, 0, ReadPixel(16, 40), 2, "above the left cube");
}

TEST_F(ParticleGLTest, ChunksAndSharedBatchesCountTheirDraws)
{
    ParticleSystem* s = nullptr;
    std::vector<Vector3f> many(12000, Vector3f(0, 0, 0));
    MakeEffect(s, many, 0.1f, ColorRGBA32(255, 255, 255, 255));
    GfxDevice& device = GetGfxDevice();
    int draws = device.GetFrameStats().drawCalls;
    Camera& camera = BlackCamera();
    RenderCamera(camera);
    EXPECT_EQ(3, device.GetFrameStats().drawCalls - draws) << "12,000 particles in chunks of 5333";

    DestroyObjectHighLevel(s->GetGameObjectPtr(), true);
    ParticleSystem* systems[3];
    const float xs[3] = {-0.6f, 0.0f, 0.6f};
    for (int k = 0; k < 3; ++k)
        MakeEffect(systems[k], std::vector<Vector3f>(k == 2 ? 100 : 3000, Vector3f(xs[k], 0, 0)), 0.2f,
                   ColorRGBA32(255, 255, 255, 255));
    draws = device.GetFrameStats().drawCalls;
    const int batches = device.GetFrameStats().batches;
    RenderCamera(camera);
    EXPECT_EQ(2, device.GetFrameStats().drawCalls - draws) << "3000, then 3000 and 100 together";
    EXPECT_EQ(1, device.GetFrameStats().batches - batches);
    for (int k = 0; k < 3; ++k)
        ExpectPixelWithin(255, 255, 255, ReadPixel(int((xs[k] + 1.0f) * 32.0f), 32), 2, "each effect drawn");
}

#pragma once

// A scene fixture for the forward-loop GL tests: cameras, quads, lights and materials made
// through the engine's own classes over the ES 2.0 test device, destroyed after each test.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Shaders/Builtin/BuiltinShaderTestSupport.h"

inline LightingQuality ForwardTestFourPixelLights()
{
    LightingQuality quality;
    quality.pixelLightCount = 4;
    return quality;
}

inline CameraFrameValues ForwardTestFrameValues()
{
    return CameraFrameValues();
}

// An orthographic camera of size 1 at z = -5 looking down +Z: world y from -1 to 1 covers the
// screen's height. The screen is 64x64 unless a test asks for another size.
class ForwardLoopTest : public ShaderGLTest
{
protected:
    static void SetUpTestSuite() { RegisterShaderAssetModelOnce(); }
    void SetUp() override
    {
        ShaderGLTest::SetUp();
        m_Mapper = InstallTestScriptMapper();
        DestroyRendererScene();
        CreateRendererScene();
        DestroyLightManager();
        CreateLightManager();
        InitializeRenderManager();
        GetRenderManager().SetWindowRect(Rectf(0, 0, 64, 64));
        InstallCameraRendering();
        // Made once per process, in the one GL context the tests share.
        InitializeBuiltinTextures();
        SetCameraFrameValuesSource(&ForwardTestFrameValues);
        SetLightingQualitySource(&ForwardTestFourPixelLights);
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* o = Object::FindLoadedObject(*it))
                DestroyObjectHighLevel(o, true);
        m_Objects.clear();
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            Object::DestroyObject(*it);
        m_Made.clear();
        SetCameraFrameValuesSource(nullptr);
        SetLightingQualitySource(nullptr);
        SetCameraRenderFunction(nullptr);
        GetRenderManager().SetCurrentCamera(nullptr);
        if (m_Settings != nullptr)
        {
            SetManagerInTable(ManagerContext::kRenderSettings, nullptr);
            Object::DestroyObject(m_Settings);
            m_Settings = nullptr;
        }
        SetManagerInTable(ManagerContext::kScriptMapper, nullptr);
        Object::DestroyObject(m_Mapper);
        Shader::Cleanup();
        SetShaderTextParser(nullptr);
        DestroyLightManager();
        ShaderGLTest::TearDown();
    }

    // A screen of another size, with the device made again over it.
    void UseScreen(int width, int height)
    {
        delete m_Screen;
        m_Screen = new TestFramebuffer(width, height);
        glViewport(0, 0, width, height);
        MakeDevice();
        GetRenderManager().SetWindowRect(Rectf(0, 0, float(width), float(height)));
    }

    template<class T> T* Keep(T* object)
    {
        m_Made.push_back(object);
        return object;
    }
    Shader* ShaderFromText(const std::string& text)
    {
        ConsoleCapture quiet;
        Shader* shader = Keep(static_cast<Shader*>(Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault))));
        shader->SetScript(text);
        m_Mapper->AddShader(shader, shader->GetName());
        EXPECT_TRUE(shader->IsSupported()) << shader->GetName();
        return shader;
    }
    Shader* DiffuseShader()
    {
        if (m_Diffuse == nullptr)
        {
            ShaderFromText(ReadBuiltinShaderSource("VertexLit.shader"));
            m_Diffuse = ShaderFromText(ReadBuiltinShaderSource("Normal-Diffuse.shader"));
        }
        return m_Diffuse;
    }
    Texture2D* SolidTexture(const ColorRGBAf& color)
    {
        Texture2D* t = Keep(static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault)));
        t->Reset();
        t->InitTexture(2, 2, 5, 0);
        t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                t->SetPixel(0, x, y, color);
        t->Apply(false, false);
        return t;
    }
    Vireo::Material* DiffuseMaterial(const ColorRGBAf& color)
    {
        Vireo::Material* m = Keep(Vireo::Material::CreateMaterial(DiffuseShader(), 0));
        m->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(1, 1, 1, 1)));
        m->SetColor(FastPropertyName("_Color"), color);
        return m;
    }
    GameObject& MakeObject(const char* name, const Vector3f& position)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(go->GetInstanceID());
        go->QueryComponent<Transform>()->SetPosition(position);
        return *go;
    }
    Camera& MakeCamera(const ColorRGBAf& background)
    {
        GameObject& go = MakeObject("Camera", Vector3f(0, 0, -5));
        Camera* camera = static_cast<Camera*>(AddComponent(go, ClassID_Camera));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.0f);
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetBackgroundColor(background);
        return *camera;
    }
    // An axis-aligned square facing the camera at z = 0, its centre at (x, y).
    MeshRenderer& MakeSquare(Vireo::Material& material, float x, float y, float halfSize)
    {
        Mesh* mesh = Keep(static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault)));
        const float h = halfSize;
        const Vector3f v[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
        const Vector3f n[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->SetVertices(v, 4);
        mesh->SetNormals(n, 4);
        mesh->SetUv(0, uv, 4);
        const UInt32 triangles[6] = {0, 2, 1, 0, 3, 2};
        EXPECT_TRUE(mesh->SetIndices(triangles, 6, 0, kTopologyTriangles));
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

        GameObject& go = MakeObject("Square", Vector3f(x, y, 0));
        MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(go, ClassID_MeshFilter));
        MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(go, ClassID_MeshRenderer));
        filter->SetSharedMeshFromObject(mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(&material, 0);
        Renderer::FlushPendingSceneUpdates();
        return *renderer;
    }
    Light& MakeLight(int type, const Vector3f& position, const ColorRGBAf& color)
    {
        GameObject& go = MakeObject("Light", position);
        Light* light = static_cast<Light*>(AddComponent(go, ClassID_Light));
        light->SetType(type);
        light->SetColor(color);
        light->SetIntensity(1.0f);
        return *light;
    }
    // Render settings with the ambient colour, awoken as loading does (it binds the
    // attenuation texture the point-light passes read).
    void SetAmbient(const ColorRGBAf& ambient)
    {
        m_Settings = static_cast<RenderSettings*>(
            Object::CreateObjectOfClass(ClassID_RenderSettings, 0, kMemManager, kCreateObjectDefault));
        m_Settings->Reset();
        SetManagerInTable(ManagerContext::kRenderSettings, m_Settings);
        m_Settings->SetAmbientLight(ambient);
        m_Settings->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    void RenderCamera(Camera& camera)
    {
        camera.StandaloneCull();
        camera.Render(2, nullptr, "");
    }

    ScriptMapper* m_Mapper = nullptr;
    RenderSettings* m_Settings = nullptr;
    Shader* m_Diffuse = nullptr;
    std::vector<Object*> m_Made;
    std::vector<int> m_Objects;
};

#pragma once

// A camera scene over the ES 2.0 test device's 64x64 screen for the tests of skyboxes,
// replacement shaders, depth textures and image filters: the renderer scene, light manager
// and render manager fresh per test, shaders built from text or the built-in folder, and the
// objects made by a test destroyed after it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Shaders/Builtin/BuiltinShaderTestSupport.h"

class CameraSceneTest : public ShaderGLTest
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
        m_Frame = CameraFrameValues();
        SetCameraFrameValuesSource(&FrameValues);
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
    static CameraFrameValues FrameValues() { return m_Frame; }

    template<class T> T* Keep(T* object)
    {
        m_Made.push_back(object);
        return object;
    }
    // A shader asset of the text, known to the script mapper by its name.
    Shader* MakeShader(const std::string& text)
    {
        ConsoleCapture quiet;
        Shader* shader = Keep(static_cast<Shader*>(
            Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault))));
        shader->SetScript(text);
        m_Mapper->AddShader(shader, shader->GetName());
        EXPECT_TRUE(shader->IsSupported()) << text;
        return shader;
    }
    Shader* BuiltinShader(const char* file) { return MakeShader(ReadBuiltinShaderSource(file)); }
    Vireo::Material* MakeMaterial(Shader* shader) { return Keep(Vireo::Material::CreateMaterial(shader, 0)); }
    Texture2D* SolidTexture(const ColorRGBAf& color)
    {
        Texture2D* t = Keep(static_cast<Texture2D*>(
            Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault)));
        t->Reset();
        t->InitTexture(2, 2, 5, 0);
        t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                t->SetPixel(0, x, y, color);
        t->Apply(false, false);
        return t;
    }
    GameObject& MakeObject(const char* name, const Vector3f& position)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(go->GetInstanceID());
        go->QueryComponent<Transform>()->SetPosition(position);
        return *go;
    }
    // Orthographic of size 1 at z = -5 looking down +Z: world x and y from -1 to 1 fill the screen.
    Camera& MakeCamera(int clearFlags, const ColorRGBAf& background)
    {
        GameObject& go = MakeObject("Camera", Vector3f(0, 0, -5));
        Camera* camera = static_cast<Camera*>(AddComponent(go, ClassID_Camera));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.0f);
        camera->SetClearFlags(clearFlags);
        camera->SetBackgroundColor(background);
        return *camera;
    }
    // A quad facing the camera over x0..x1, y0..y1 at depth z.
    MeshRenderer& MakeQuad(Vireo::Material& material, float x0, float y0, float x1, float y1, float z)
    {
        const Vector3f corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
        return MakeQuadAt(material, corners, Vector3f(0, 0, z), "Quad");
    }
    // A quad facing the camera with its corners (counter-clockwise from the lower left) around
    // the object's position.
    MeshRenderer& MakeQuadAt(Vireo::Material& material, const Vector3f corners[4], const Vector3f& position, const char* name)
    {
        Mesh* mesh = Keep(static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault)));
        const Vector3f n[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->SetVertices(corners, 4);
        mesh->SetNormals(n, 4);
        mesh->SetUv(0, uv, 4);
        const UInt32 triangles[6] = {0, 2, 1, 0, 3, 2};
        EXPECT_TRUE(mesh->SetIndices(triangles, 6, 0, kTopologyTriangles));
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

        GameObject& go = MakeObject(name, position);
        MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(go, ClassID_MeshFilter));
        MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(go, ClassID_MeshRenderer));
        filter->SetSharedMeshFromObject(mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(&material, 0);
        Renderer::FlushPendingSceneUpdates();
        return *renderer;
    }
    RenderSettings& MakeRenderSettings()
    {
        m_Settings = static_cast<RenderSettings*>(
            Object::CreateObjectOfClass(ClassID_RenderSettings, 0, kMemManager, kCreateObjectDefault));
        m_Settings->Reset();
        SetManagerInTable(ManagerContext::kRenderSettings, m_Settings);
        return *m_Settings;
    }
    void RenderCamera(Camera& camera, Shader* shader = nullptr, const std::string& tag = "")
    {
        camera.StandaloneCull();
        camera.Render(2, shader, tag);
    }

    static inline CameraFrameValues m_Frame;
    ScriptMapper* m_Mapper = nullptr;
    RenderSettings* m_Settings = nullptr;
    std::vector<Object*> m_Made;
    std::vector<int> m_Objects;
};

// A one-pass shader with no lighting drawing its _Color; the tags go into the subshader.
inline std::string ColorShaderText(const std::string& name, const std::string& tags)
{
    return "Shader \"" + name + "\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } SubShader { Tags { " + tags +
           " } Pass { Lighting Off Color [_Color] } } }";
}

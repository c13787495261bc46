// The 500-cube scene at 480x320 under eight point lights: the whole camera frame on the
// deferred lighting path (base pass, eight lights into the light buffer, final pass) against
// the same frame on the forward path with eight pixel lights, in the same context, each
// frame ending in glFinish.
#include <GLES2/gl2.h>

#include <benchmark/benchmark.h>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "Benchmarks/HeadlessGL.h"
#include "Benchmarks/RatioReporter.h"
#include "External/glazework/Library/ShaderAssetParser.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"

namespace
{
    const int kWidth = 480, kHeight = 320, kCubes = 500, kLights = 8;
    const float kFieldOfView = 60.0f;

    LightingQuality gQuality;
    LightingQuality Quality() { return gQuality; }

    std::string ReadText(const std::string& path)
    {
        std::string text(GetFileLength(path), '\0');
        if (!text.empty())
            ReadFromFile(path, &text[0], text.size());
        return text;
    }

    HeadlessScreenBuffers gScreen;
    Camera* gCamera = nullptr;
    Mesh* gCube = nullptr;
    Vireo::Material* gMaterial = nullptr;

    void AddCube(const Vector3f& position, float yawDegrees)
    {
        GameObject* cube = CreateGameObject("Cube", "Transform", nullptr);
        Transform* t = cube->QueryComponent<Transform>();
        t->SetPosition(position);
        t->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), yawDegrees * kDeg2Rad));
        MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*cube, ClassID_MeshFilter));
        MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*cube, ClassID_MeshRenderer));
        filter->SetSharedMeshFromObject(gCube);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(gMaterial, 0);
    }

    Shader* AddShader(ScriptMapper& mapper, const char* file)
    {
        Shader* shader = static_cast<Shader*>(Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault)));
        shader->SetScript(ReadText(std::string(VIREO_BUILTIN_SHADER_FOLDER) + "/" + file));
        mapper.AddShader(shader, shader->GetName());
        return shader;
    }

    // The sample's grid of 500 cubes seen from -z, eight coloured point lights spread over it.
    bool BuildScene()
    {
        InstallShaderAssetParser();
        ScriptMapper* mapper = static_cast<ScriptMapper*>(Object::AssignNewInstanceID(ScriptMapper::Produce(kMemBaseObject, kCreateObjectDefault)));
        SetManagerInTable(ManagerContext::kScriptMapper, mapper);
        AddShader(*mapper, "VertexLit.shader");
        Shader* diffuse = AddShader(*mapper, "Normal-Diffuse.shader");
        Shader* lighting = AddShader(*mapper, "Internal-PrePassLighting.shader");
        AddShader(*mapper, "Internal-BlitCopy.shader");
        if (!diffuse->IsSupported() || !lighting->IsSupported())
            return false;
        CreateRendererScene();
        CreateLightManager();
        InitializeRenderManager();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
        InstallCameraRendering();
        TempRenderTexturePool::Create();
        gQuality.pixelLightCount = kLights;
        gQuality.shadows = 0;
        SetLightingQualitySource(&Quality);

        RenderSettings* settings = static_cast<RenderSettings*>(Object::CreateObjectOfClass(ClassID_RenderSettings, 0, kMemManager, kCreateObjectDefault));
        settings->Reset();
        SetManagerInTable(ManagerContext::kRenderSettings, settings);
        settings->SetAmbientLight(ColorRGBAf(0.2f, 0.2f, 0.25f, 1));
        settings->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

        gMaterial = Vireo::Material::CreateMaterial(diffuse, 0);
        gCube = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
        gCube->Reset();
        BuildPrimitiveMesh(*gCube, kPrimitiveCube);
        gCube->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

        int columns = 1;
        while (columns * columns < kCubes)
            ++columns;
        const int rows = (kCubes + columns - 1) / columns;
        float extent = 0.0f;
        for (int i = 0; i < kCubes; ++i)
        {
            const Vector3f p(((i % columns) - (columns - 1) * 0.5f) * 1.5f, ((i / columns) - (rows - 1) * 0.5f) * 1.5f, 0.0f);
            AddCube(p, 7.0f * float(i));
            extent = std::max(extent, std::max(std::fabs(p.x), std::fabs(p.y)) + 1.0f);
        }
        for (int i = 0; i < kLights; ++i)
        {
            const float a = float(i) * 2.0f * float(M_PI) / float(kLights);
            GameObject* go = CreateGameObject("Light", "Transform", nullptr);
            go->QueryComponent<Transform>()->SetPosition(Vector3f(std::cos(a) * extent * 0.5f, std::sin(a) * extent * 0.5f, -2.0f));
            Light* light = static_cast<Light*>(AddComponent(*go, ClassID_Light));
            light->SetType(kLightPoint);
            light->SetRange(extent * 0.6f);
            light->SetColor(ColorRGBAf(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), 0.6f, 1));
            light->SetIntensity(1.0f);
        }
        GameObject* eye = CreateGameObject("Main Camera", "Transform", nullptr);
        eye->QueryComponent<Transform>()->SetPosition(
            Vector3f(0, 0, -(extent / (std::tan(kFieldOfView * 0.5f * kDeg2Rad) * (2.0f / 3.0f)) + 1.0f)));
        gCamera = static_cast<Camera*>(AddComponent(*eye, ClassID_Camera));
        gCamera->SetClearFlags(Camera::kSolidColor);
        gCamera->SetFieldOfView(kFieldOfView);
        gCamera->SetFar(1000.0f);
        Renderer::FlushPendingSceneUpdates();
        return true;
    }

    void EngineFrame()
    {
        GetRenderManager().RenderCameras();
        glFinish();
    }

    void Frame_Deferred(benchmark::State& state)
    {
        gCamera->SetRenderingPath(2);
        if (gCamera->CalculateRenderingPath() != 2)
        {
            state.SkipWithError("the context cannot draw the deferred path");
            return;
        }
        for (auto _ : state)
            EngineFrame();
    }

    void Frame_Forward(benchmark::State& state)
    {
        gCamera->SetRenderingPath(1);
        for (auto _ : state)
            EngineFrame();
    }
}  // namespace

BENCHMARK(Frame_Deferred)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame_Forward)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    if (!MakeHeadlessGLContext())
    {
        std::fprintf(stderr, "no EGL context\n");
        return 1;
    }
    SetConsoleLogSink(&QuietBenchmarkConsole);
    ExecuteRuntimeInitializations();
    RegisterAllClasses();
    Object::RunClassRegistration();

    gScreen.Create(kWidth, kHeight);
    GfxDeviceGLES20* device = CreateGLES20GfxDevice(GfxHostInfo());
    SetGfxDevice(device);
    // As the player's device start does, with the machine's memory.
    UpdateRenderingPath2Support(gGraphicsCaps, 0);
    Glazework::InitializePropertySheets();
    Glazework::SetGlobalMaximumShaderLOD(INT_MAX);
    g_ShaderKeywords.Reset();
    InitializeBuiltinTextures();

    if (!BuildScene())
    {
        std::fprintf(stderr, "the scene could not be made (\"Diffuse\" or the light shader unsupported?)\n");
        return 1;
    }
    EngineFrame();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter({{"500-cube frame with 8 point lights 480x320, deferred / forward", "Frame_Deferred", "Frame_Forward", 0.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

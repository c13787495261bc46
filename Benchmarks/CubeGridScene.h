#pragma once

// The sample's grid that the frame benchmarks draw on either GL device: 500 textured cubes (or
// another count) under one directional light at 480x320, the camera on -z far enough back to
// see them whole, and the engine's side of it up to the light. For the programs that define VIREO_BUILTIN_SHADER_FOLDER.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "External/glazework/Library/ShaderAssetParser.h"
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
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/File.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"

namespace CubeGrid
{
    const int kWidth = 480, kHeight = 320, kCubes = 500;
    const float kFieldOfView = 60.0f, kNear = 0.3f, kFar = 1000.0f;
    const float kClear[3] = {0.125f, 0.25f, 0.375f};
    const float kAmbient[3] = {0.2f, 0.2f, 0.25f};
    const float kLight[3] = {1.0f, 0.9375f, 0.75f};
    const float kLightYaw = -30.0f;
    const float kTint[3] = {1.0f, 1.0f, 0.875f};

    // The sample's grid: a square of 1.5-unit cells, each cube turned 7 degrees more than the
    // last, the camera on -z far enough back to see it whole.
    struct Scene
    {
        std::vector<Vector3f> positions;
        std::vector<float> yaws;
        float cameraZ = 0.0f;
    };

    inline Scene MakeScene(int cubes = kCubes)
    {
        Scene scene;
        int columns = 1;
        while (columns * columns < cubes)
            ++columns;
        const int rows = (cubes + columns - 1) / columns;
        float extent = 0.0f;
        for (int i = 0; i < cubes; ++i)
        {
            const Vector3f p(((i % columns) - (columns - 1) * 0.5f) * 1.5f, ((i / columns) - (rows - 1) * 0.5f) * 1.5f, 0.0f);
            scene.positions.push_back(p);
            scene.yaws.push_back(7.0f * float(i));
            extent = std::max(extent, std::max(std::fabs(p.x), std::fabs(p.y)) + 1.0f);
        }
        scene.cameraZ = -(extent / (std::tan(kFieldOfView * 0.5f * kDeg2Rad) * (2.0f / 3.0f)) + 1.0f);
        return scene;
    }

    inline std::string ReadText(const std::string& path)
    {
        std::string text(GetFileLength(path), '\0');
        if (!text.empty())
            ReadFromFile(path, &text[0], text.size());
        return text;
    }

    // The built-in shaders (the last, "Diffuse", the cubes' material), the renderer scene, lights
    // and render manager, the ambient light, the cubes' two-colour texture, material and mesh,
    // and the directional light. False when "Diffuse" is unsupported on the device.
    inline bool BuildCubeGridBase(Vireo::Material*& material, Mesh*& mesh)
    {
        InstallShaderAssetParser();
        ScriptMapper* mapper = static_cast<ScriptMapper*>(Object::AssignNewInstanceID(ScriptMapper::Produce(kMemBaseObject, kCreateObjectDefault)));
        SetManagerInTable(ManagerContext::kScriptMapper, mapper);
        Shader* diffuse = nullptr;
        for (const char* file : {"VertexLit.shader", "Normal-Diffuse.shader"})
        {
            Shader* shader = static_cast<Shader*>(Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault)));
            shader->SetScript(ReadText(std::string(VIREO_BUILTIN_SHADER_FOLDER) + "/" + file));
            mapper->AddShader(shader, shader->GetName());
            diffuse = shader;
        }
        if (!diffuse->IsSupported())
            return false;

        CreateRendererScene();
        CreateLightManager();
        InitializeRenderManager();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
        InstallCameraRendering();

        RenderSettings* settings = static_cast<RenderSettings*>(Object::CreateObjectOfClass(ClassID_RenderSettings, 0, kMemManager, kCreateObjectDefault));
        settings->Reset();
        SetManagerInTable(ManagerContext::kRenderSettings, settings);
        settings->SetAmbientLight(ColorRGBAf(kAmbient[0], kAmbient[1], kAmbient[2], 1));

        Texture2D* texture = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(64, 64, kTexFormatRGBA32, 0);
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const bool inner = x >= 16 && x < 48 && y >= 16 && y < 48;
                texture->SetPixel(0, x, y, inner ? ColorRGBAf(1.0f, 0.75f, 0.25f, 1) : ColorRGBAf(0.25f, 0.5f, 1.0f, 1));
            }
        texture->Apply(false, false);
        material = Vireo::Material::CreateMaterial(diffuse, 0);
        material->SetTexture(FastPropertyName("_MainTex"), texture);
        material->SetColor(FastPropertyName("_Color"), ColorRGBAf(kTint[0], kTint[1], kTint[2], 1));

        mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
        mesh->Reset();
        BuildPrimitiveMesh(*mesh, kPrimitiveCube);
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

        GameObject* sun = CreateGameObject("Directional Light", "Transform", nullptr);
        sun->QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kLightYaw * kDeg2Rad));
        Light* light = static_cast<Light*>(AddComponent(*sun, ClassID_Light));
        light->SetType(kLightDirectional);
        light->SetColor(ColorRGBAf(kLight[0], kLight[1], kLight[2], 1));
        light->SetIntensity(1.0f);
        return true;
    }
}

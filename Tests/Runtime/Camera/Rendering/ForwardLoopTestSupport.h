#pragma once

// The scene fixture of the forward-loop GL tests: the camera scene with lights, squares and the
// "Diffuse" material.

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
#include "Tests/Runtime/Camera/Rendering/CameraSceneTestSupport.h"
#include "Tests/Runtime/Shaders/Builtin/BuiltinShaderTestSupport.h"

inline LightingQuality ForwardTestFourPixelLights()
{
    LightingQuality quality;
    quality.pixelLightCount = 4;
    return quality;
}

// The camera scene with four pixel lights and the built-in textures the light passes read. The
// screen is 64x64 unless a test asks for another size.
class ForwardLoopTest : public CameraSceneTest
{
protected:
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        // Made once per process, in the one GL context the tests share.
        InitializeBuiltinTextures();
        SetLightingQualitySource(&ForwardTestFourPixelLights);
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

    Shader* ShaderFromText(const std::string& text) { return MakeShader(text); }
    Shader* DiffuseShader()
    {
        if (m_Diffuse == nullptr)
        {
            BuiltinShader("VertexLit.shader");
            m_Diffuse = BuiltinShader("Normal-Diffuse.shader");
        }
        return m_Diffuse;
    }
    Vireo::Material* DiffuseMaterial(const ColorRGBAf& color)
    {
        Vireo::Material* m = MakeMaterial(DiffuseShader());
        m->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(1, 1, 1, 1)));
        m->SetColor(FastPropertyName("_Color"), color);
        return m;
    }
    using CameraSceneTest::MakeCamera;
    Camera& MakeCamera(const ColorRGBAf& background) { return MakeCamera(Camera::kSolidColor, background); }
    // An axis-aligned square facing the camera at z = 0, its centre at (x, y).
    MeshRenderer& MakeSquare(Vireo::Material& material, float x, float y, float halfSize)
    {
        const float h = halfSize;
        const Vector3f corners[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
        return MakeQuadAt(material, corners, Vector3f(x, y, 0), "Square");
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
        RenderSettings& settings = MakeRenderSettings();
        settings.SetAmbientLight(ambient);
        settings.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }

    Shader* m_Diffuse = nullptr;
};

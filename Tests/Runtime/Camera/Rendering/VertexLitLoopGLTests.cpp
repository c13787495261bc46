#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Camera/VertexLitRenderLoop.h"
#include "Tests/Runtime/Camera/Rendering/ForwardLoopTestSupport.h"

using Vireo::Material;

namespace
{
// A vertex-lit pass of the light colour alone and a forward pass of plain red: the loop that
// draws shows which it used.
const char* const kPathShader = R"(Shader "Test/PathProbe" {
SubShader {
	Tags { "LightMode" = "Vertex" }
	Pass {
		Tags { "LightMode" = "Vertex" }
		Material { Diffuse (1,1,1,1) Ambient (0,0,0,1) }
		Lighting On
	}
}
})";
}  // namespace

// Six directional lights of 0.1 shine straight at a white square on a camera of the vertex-lit
// path: the loop hands the device no more than its light limit (four on ES 2.0, eight on 1.1),
// so the square shows that many, through the shader's Vertex pass.
TEST_F(ForwardLoopTest, VertexLitPathLightsEachObjectUpToTheDeviceLimit)
{
    SetAmbient(ColorRGBAf(0, 0, 0, 1));
    Material* material = Keep(Material::CreateMaterial(ShaderFromText(kPathShader), 0));
    MakeSquare(*material, 0, 0, 2.0f);
    for (int i = 0; i < 6; ++i)
    {
        Light& light = MakeLight(kLightDirectional, Vector3f(0, 0, -1), ColorRGBAf(0.1f, 0.1f, 0.1f, 1));
        (void)light;
    }
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
    camera.SetRenderingPath(Camera::kRenderPathVertex);
    RenderCamera(camera);
    const int lights = std::min(6, GetGraphicsCaps().maxLights);
    const Pixel p = ReadPixel(32, 32);
    EXPECT_NEAR(p.r, int(0.1f * lights * 255.0f + 0.5f), 3) << ToString(p);
    EXPECT_NEAR(p.g, p.r, 1) << ToString(p);
    EXPECT_FALSE(IsCombinerStateCacheEnabled()) << "the switch is off after the loop";
}

// The Diffuse material falls back to the vertex-lit subshader on path 0 and draws its texture
// lit by the ambient and the light.
TEST_F(ForwardLoopTest, VertexLitPathDrawsTheDiffuseFallback)
{
    SetAmbient(ColorRGBAf(0.2f, 0.2f, 0.2f, 1));
    MakeSquare(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)), 0, 0, 2.0f);
    MakeLight(kLightDirectional, Vector3f(0, 0, -1), ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 1, 1));
    camera.SetRenderingPath(Camera::kRenderPathVertex);
    RenderCamera(camera);
    const Pixel p = ReadPixel(32, 32);
    EXPECT_GT(p.r, 100) << ToString(p);
    EXPECT_LT(p.b, p.r + 3) << "not the clear colour: " << ToString(p);
    EXPECT_NEAR(p.r, p.g, 2) << ToString(p);
}

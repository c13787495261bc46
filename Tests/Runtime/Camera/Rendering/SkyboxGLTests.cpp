#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/CameraClasses.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Runtime/Camera/Rendering/CameraSceneTestSupport.h"

using Vireo::Material;

namespace
{
const float kHalfPi = 1.57079633f;

// Colours the shader's DOUBLE combine keeps as they are under its grey tint.
const ColorRGBAf kFaceColors[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                   {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};

// Colours the fragment with the interpolated texture coordinate: (c + 1) / 2. The white
// texture only gives the pass a texture unit, so that the coordinate is sent.
const char* kDirectionShader = R"(Shader "Test/SkyboxDirection" {
Properties { _MainTex ("Base", 2D) = "white" {} }
SubShader {
	Pass {
		ZWrite Off Cull Off
		Program "vp" { SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec3 xlv_DIR;
void main() {
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_DIR = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying highp vec3 xlv_DIR;
void main() {
	gl_FragColor = vec4(xlv_DIR * 0.5 + 0.5, 1.0) * texture2D(_MainTex, vec2(0.5, 0.5));
}
#endif
"
		} }
		Program "fp" { SubProgram "gles " { "!!GLES" } }
	}
}
})";

class SkyboxTest : public CameraSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        CameraSceneTest::SetUpTestSuite();
        RegisterSkyboxClass();
        Object::RunClassRegistration();
    }
    // A perspective camera of 90 degrees at the origin.
    Camera& MakeSkyCamera()
    {
        Camera& camera = MakeCamera(Camera::kSkybox, ColorRGBAf(0, 0, 0, 1));
        camera.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 0));
        camera.SetOrthographic(false);
        camera.SetFieldOfView(90.0f);
        return camera;
    }
    Material* SixPassMaterial()
    {
        Material* material = MakeMaterial(BuiltinShader("Skybox.shader"));
        const char* slots[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
        for (int i = 0; i < 6; ++i)
            material->SetTexture(FastPropertyName(slots[i]), SolidTexture(kFaceColors[i]));
        return material;
    }
    void Look(Camera& camera, const Vector3f& axis, float angle)
    {
        camera.GetGameObject().QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(axis, angle));
        // The class initialisers (and with them the transform-changed handler) do not run in
        // this process.
        camera.TransformChanged();
    }
};

struct Direction
{
    const char* name;
    Vector3f axis;
    float angle;
};
// Rotations of the camera's +Z view onto each face in the box's order +Z, -Z, +X, -X, +Y, -Y.
const Direction kDirections[6] = {
    {"+Z", {0, 1, 0}, 0.0f},     {"-Z", {0, 1, 0}, 2 * kHalfPi}, {"+X", {0, 1, 0}, kHalfPi},
    {"-X", {0, 1, 0}, -kHalfPi}, {"+Y", {1, 0, 0}, -kHalfPi},    {"-Y", {1, 0, 0}, kHalfPi},
};
}  // namespace

// The box of a six-pass shader shows face i, drawn by pass i, in the direction it faces.
TEST_F(SkyboxTest, SixPassShaderDrawsEachFaceWithItsPass)
{
    MakeRenderSettings().SetSkyboxMaterialInstanceID(SixPassMaterial()->GetInstanceID());
    Camera& camera = MakeSkyCamera();
    for (int i = 0; i < 6; ++i)
    {
        Look(camera, kDirections[i].axis, kDirections[i].angle);
        RenderCamera(camera);
        const ColorRGBAf& c = kFaceColors[i];
        ExpectPixelWithin(ToByte(c.r), ToByte(c.g), ToByte(c.b), ReadPixel(32, 32), 3, kDirections[i].name);
    }
}

// Any other pass count draws the whole box with the vertex position as a 3D coordinate: the
// centre of the view reads the view direction.
TEST_F(SkyboxTest, OnePassShaderGetsTheDirectionAsTextureCoordinate)
{
    Material* material = MakeMaterial(MakeShader(kDirectionShader));
    material->SetTexture(FastPropertyName("_MainTex"), SolidTexture(ColorRGBAf(1, 1, 1, 1)));
    MakeRenderSettings().SetSkyboxMaterialInstanceID(material->GetInstanceID());
    Camera& camera = MakeSkyCamera();
    const int expected[6][3] = {{128, 128, 255}, {128, 128, 0}, {255, 128, 128},
                                {0, 128, 128},   {128, 255, 128}, {128, 0, 128}};
    for (int i = 0; i < 6; ++i)
    {
        Look(camera, kDirections[i].axis, kDirections[i].angle);
        RenderCamera(camera);
        ExpectPixelWithin(expected[i][0], expected[i][1], expected[i][2], ReadPixel(32, 32), 4, kDirections[i].name);
    }
}

// The sky lies behind the scene: an opaque quad drawn first keeps its colour, the sky fills
// the rest. A Skybox component's material wins over the render settings', a disabled one
// does not; clear flags other than skybox draw no sky.
TEST_F(SkyboxTest, SkyIsBehindTheSceneAndFollowsComponentAndClearFlags)
{
    Material* quadMaterial = MakeMaterial(MakeShader(ColorShaderText("Test/Flat", "")));
    quadMaterial->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 1, 1, 1));
    MakeQuad(*quadMaterial, -5, -5, 0, 5, 5);

    Material* settingsSky = MakeMaterial(MakeShader(ColorShaderText("Test/SkyA", "")));
    settingsSky->SetColor(FastPropertyName("_Color"), ColorRGBAf(0, 0, 1, 1));
    Material* ownSky = MakeMaterial(MakeShader(ColorShaderText("Test/SkyB", "")));
    ownSky->SetColor(FastPropertyName("_Color"), ColorRGBAf(0, 1, 0, 1));
    MakeRenderSettings().SetSkyboxMaterialInstanceID(settingsSky->GetInstanceID());

    Camera& camera = MakeSkyCamera();
    camera.SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
    RenderCamera(camera);
    ExpectPixelWithin(255, 255, 255, ReadPixel(16, 32), 2, "quad in front");
    ExpectPixelWithin(0, 0, 255, ReadPixel(48, 32), 2, "render settings' sky");

    Skybox* skybox = static_cast<Skybox*>(AddComponent(camera.GetGameObject(), ClassID_Skybox));
    ASSERT_NE(nullptr, skybox);
    skybox->SetMaterial(ownSky);
    EXPECT_EQ(ownSky, camera.GetSkyboxMaterial());
    RenderCamera(camera);
    ExpectPixelWithin(0, 255, 0, ReadPixel(48, 32), 2, "the component's sky");

    skybox->SetEnabled(false);
    EXPECT_EQ(settingsSky, camera.GetSkyboxMaterial());
    camera.SetClearFlags(Camera::kSolidColor);
    RenderCamera(camera);
    ExpectPixelWithin(255, 0, 0, ReadPixel(48, 32), 2, "solid colour, no sky");
}

// Near 0.3 and far 1000: near' = 0.003, the far plane at infinity. Orthographic cameras keep
// the identity with the same depth terms.
TEST_F(SkyboxTest, ProjectionPutsTheFarPlaneAtInfinity)
{
    Camera& camera = MakeSkyCamera();
    camera.SetNear(0.3f);
    camera.SetFar(1000.0f);
    struct Case
    {
        bool orthographic;
        float m33;
    } cases[] = {{false, 0.0f}, {true, 1.0f}};
    for (const Case& c : cases)
    {
        camera.SetOrthographic(c.orthographic);
        float m[16];
        GetSkyboxProjection(camera, m);
        EXPECT_FLOAT_EQ(-0.999999f, m[2 + 2 * 4]) << c.orthographic;
        EXPECT_FLOAT_EQ(-1.0f, m[3 + 2 * 4]) << c.orthographic;
        EXPECT_FLOAT_EQ(-0.005999997f, m[2 + 3 * 4]) << c.orthographic;
        // 90 degrees, square: cot(45) on the diagonal; the identity's own 1 when orthographic.
        EXPECT_FLOAT_EQ(1.0f, m[0]) << c.orthographic;
        EXPECT_FLOAT_EQ(c.m33, m[3 + 3 * 4]) << c.orthographic;
    }
}

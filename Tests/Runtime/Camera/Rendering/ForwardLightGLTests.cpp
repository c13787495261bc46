#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Tests/Runtime/Camera/Rendering/ForwardLoopTestSupport.h"

using Vireo::Material;

namespace
{
// A base pass of grey 0.25 and an additive pass that adds red 0.5 wherever it draws.
const char* const kConstantAddShader = R"(Shader "Test/ConstantAdd" {
SubShader {
	Pass {
		Tags { "LightMode" = "ForwardBase" }
		Program "vp" {
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(0.25, 0.25, 0.25, 1.0); }
#endif
"
			}
		}
		Program "fp" { SubProgram "gles " { Keywords { "DIRECTIONAL" } "!!GLES" } }
	}
	Pass {
		Tags { "LightMode" = "ForwardAdd" }
		ZWrite Off Blend One One
		Program "vp" {
			SubProgram "gles " {
				Keywords { "POINT" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(0.5, 0.0, 0.0, 0.0); }
#endif
"
			}
		}
		Program "fp" { SubProgram "gles " { Keywords { "POINT" } "!!GLES" } }
	}
}
})";
}  // namespace

// A point light of range 0.5 at the middle of a 480x320 screen (3 x 2 world units) covers the
// screen rectangle x 160..319, y 80..239: its additive pass draws there and nowhere else, and
// the scissor is off again after the frame.
TEST_F(ForwardLoopTest, PointLightAdditivePassStaysInsideTheLightRectangle)
{
    UseScreen(480, 320);
    Material* material = Keep(Material::CreateMaterial(ShaderFromText(kConstantAddShader), 0));
    MakeSquare(*material, 0, 0, 2.0f);
    Light& light = MakeLight(kLightPoint, Vector3f(0, 0, -0.25f), ColorRGBAf(1, 1, 1, 1));
    light.SetRange(0.5f);
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
    RenderCamera(camera);

    auto lit = [](const Pixel& p) { return p.r > 150; };
    for (int x = 0; x < 480; ++x)
    {
        const Pixel p = ReadPixel(x, 160);
        ASSERT_EQ(x >= 160 && x < 320, lit(p)) << "x " << x << " " << ToString(p);
    }
    for (int y = 0; y < 320; ++y)
    {
        const Pixel p = ReadPixel(240, y);
        ASSERT_EQ(y >= 80 && y < 240, lit(p)) << "y " << y << " " << ToString(p);
    }
    ExpectPixelWithin(ToByte(0.75f), 64, 64, ReadPixel(240, 160), 1, "inside");
    ExpectPixelWithin(64, 64, 64, ReadPixel(20, 20), 1, "outside");
    EXPECT_FALSE(Device().IsScissorEnabled());
}

// The additive pass of "Diffuse" lights a white square with a point light at (0, 0, -1) of
// range 1.8 and intensity 4: colour = 4 x curve(d² / 1.8²) x N.L, with N.L = 1 / d, following
// the attenuation curve out to its fade beyond 0.64 of the range.
TEST_F(ForwardLoopTest, PointLightFollowsItsAttenuationCurveInPixels)
{
    SetAmbient(ColorRGBAf(0, 0, 0, 1));
    MakeSquare(*DiffuseMaterial(ColorRGBAf(1, 1, 1, 1)), 0, 0, 2.0f);
    Light& light = MakeLight(kLightPoint, Vector3f(0, 0, -1), ColorRGBAf(1, 1, 1, 1));
    light.SetRange(1.8f);
    light.SetIntensity(4.0f);
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0, 1));
    RenderCamera(camera);

    // Pixel (i, i) of the 64x64 screen has its centre at world ((i + 0.5) / 32 - 1) on both axes.
    for (int i = 32; i < 64; i += 3)
    {
        const float w = (i + 0.5f) / 32.0f - 1.0f;
        const float d2 = 2.0f * w * w + 1.0f;
        const float x = d2 / (1.8f * 1.8f);
        const float a = 1.0f / (25.0f * x + 1.0f);
        const float curve = x < 0.64f ? a : a * (1.0f - (x - 0.64f) / 0.36f);
        const int expected = ToByte(4.0f * curve / std::sqrt(d2));
        const Pixel p = ReadPixel(i, i);
        EXPECT_NEAR(expected, p.r, 3) << "pixel " << i << " at x " << x;
        EXPECT_EQ(p.r, p.g) << i;
        EXPECT_EQ(p.r, p.b) << i;
    }
}

// A base pass showing the texture of the global slot "_GlobalTestTex".
const char* const kGlobalTextureShader = R"(Shader "Test/GlobalTexture" {
SubShader {
	Pass {
		Tags { "LightMode" = "ForwardBase" }
		Program "vp" {
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main() {
	gl_Position = glstate_matrix_mvp * _glesVertex;
	xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _GlobalTestTex;
varying highp vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = texture2D(_GlobalTestTex, xlv_TEXCOORD0); }
#endif
"
			}
		}
		Program "fp" { SubProgram "gles " { Keywords { "DIRECTIONAL" } "!!GLES" } }
	}
}
})";

// A texture bound in a global slot, as lights and render settings bind theirs, and then
// destroyed: the slot reads as empty, so the next draw samples the default grey texture and
// neither the destroyed texture nor whatever the unit held before.
TEST_F(ForwardLoopTest, DestroyedTextureInAGlobalSlotDrawsAsTheDefault)
{
    MakeSquare(*Keep(Material::CreateMaterial(ShaderFromText(kGlobalTextureShader), 0)), 0, 0, 2.0f);
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 1, 1));
    Texture2D* red = SolidTexture(ColorRGBAf(1, 0, 0, 1));
    const FastPropertyName slot("_GlobalTestTex");
    Glazework::GetGlobalProperties().SetTexture(slot, red);
    RenderCamera(camera);
    ExpectPixelWithin(255, 0, 0, ReadPixel(32, 32), 1, "bound");

    const int redID = red->GetTextureID();
    m_Made.erase(std::find(m_Made.begin(), m_Made.end(), red));
    Object::DestroyObject(red);
    const Glazework::TexEnv* env = Glazework::GetGlobalProperties().FindTexEnv(slot);
    ASSERT_NE(nullptr, env);
    EXPECT_EQ(nullptr, env->GetTextureObject());
    EXPECT_NE(redID, env->GetEffectiveTexture());
    RenderCamera(camera);
    ExpectPixelWithin(128, 128, 128, ReadPixel(32, 32), 1, "destroyed");

    // The slot takes a texture again.
    Glazework::GetGlobalProperties().SetTexture(slot, SolidTexture(ColorRGBAf(0, 1, 0, 1)));
    RenderCamera(camera);
    ExpectPixelWithin(0, 255, 0, ReadPixel(32, 32), 1, "bound again");
}

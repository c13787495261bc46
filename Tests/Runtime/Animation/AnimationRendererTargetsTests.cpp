#include <gtest/gtest.h>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Animation/AnimationWorld.h"

// Material curves through the renderer targets the animation classes install: on a real
// renderer, written into its own instance of the material.

namespace
{
    struct RendererTargets : AnimationWorld
    {
        Renderer* renderer = nullptr;
        Vireo::Material* shared[2] = {nullptr, nullptr};
        // Lives as long as the process: the default shader made through it keeps its states.
        static GfxDeviceNull& Device()
        {
            static GfxDeviceNull device;
            return device;
        }

        void SetUp() override
        {
            AnimationWorld::SetUp();
            SetGfxDevice(&Device());
            renderer = static_cast<Renderer*>(AddComponent(*go, ClassID_MeshRenderer));
            renderer->SetMaterialCount(2);
            for (int k = 0; k < 2; ++k)
            {
                shared[k] = Vireo::Material::CreateMaterial(static_cast<Shader*>(nullptr), 0);
                shared[k]->SetName(k == 0 ? "Glow" : "Rim");
                shared[k]->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 1, 1, 1));
                shared[k]->SetFloat(FastPropertyName("_Glow"), 0.0f);
                shared[k]->SetTextureScale(FastPropertyName("_MainTex"), Vector2f(1, 1));
                shared[k]->SetTextureOffset(FastPropertyName("_MainTex"), Vector2f(0, 0));
                renderer->SetMaterial(shared[k], k);
            }
        }
        void TearDown() override
        {
            std::vector<Object*> instances;
            for (int k = 0; k < 2; ++k)
                if (Vireo::Material* m = renderer->GetMaterial(k).Get())
                    if (m != shared[k])
                        instances.push_back(m);
            AnimationWorld::TearDown();
            for (Object* o : instances)
                Object::DestroyObject(o);
            for (Vireo::Material* m : shared)
                Object::DestroyObject(m);
            SetGfxDevice(nullptr);
        }
        void Curve(AnimationClip& clip, const char* attribute, float value)
        {
            AnimationCurve curve;
            curve.AddKey(Keyframe(0, value));
            curve.AddKey(Keyframe(1, value));
            clip.SetCurve("", ClassID_Material, PPtr<Object>(), attribute, &curve);
        }
    };
}

TEST_F(RendererTargets, MaterialCurvesWriteTheRenderersOwnInstance)
{
    AnimationClip* clip = MakeClip("glow", 1.0f);
    Curve(*clip, "_Color.g", 0.25f);
    Curve(*clip, "_Glow", 0.75f);
    Curve(*clip, "[1]._MainTex.offset.y", 0.5f);
    Curve(*clip, "[1]._MainTex.scale.x", 2.0f);
    animation->AddClip(clip);
    AnimationState* state = animation->GetState("glow");
    state->SetEnabled(true);
    state->SetWeightImmediate(1.0f, false);
    animation->Sample();

    Vireo::Material* first = renderer->GetMaterial(0).Get();
    Vireo::Material* second = renderer->GetMaterial(1).Get();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(shared[0], first) << "the shared material is replaced by the renderer's copy";
    EXPECT_STREQ("Glow (Instance)", first->GetName());
    EXPECT_STREQ("Rim (Instance)", second->GetName());
    const ColorRGBAf color = first->GetColor(FastPropertyName("_Color"));
    EXPECT_FLOAT_EQ(1.0f, color.r);
    EXPECT_FLOAT_EQ(0.25f, color.g) << "component 1 of the colour";
    EXPECT_FLOAT_EQ(0.75f, first->GetFloat(FastPropertyName("_Glow")));
    EXPECT_FLOAT_EQ(0.5f, second->GetTextureOffset(FastPropertyName("_MainTex")).y);
    EXPECT_FLOAT_EQ(2.0f, second->GetTextureScale(FastPropertyName("_MainTex")).x);
    EXPECT_FLOAT_EQ(1.0f, shared[0]->GetColor(FastPropertyName("_Color")).g) << "the shared material is untouched";

    // A second sample writes the same instance again.
    animation->Sample();
    EXPECT_EQ(first, renderer->GetMaterial(0).Get());
}

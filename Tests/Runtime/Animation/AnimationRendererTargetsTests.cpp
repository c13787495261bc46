/*
 * Two fixtures build an animated game object with a renderer on it, hand clips to its animation,
 * call Sample directly and read back what reached the renderer. A state plays because the test
 * enables it and gives it weight, so no clock runs and the sampled time changes only when a test
 * sets it. Both fixtures install one process-wide null graphics device after the world is set up
 * and remove it as the last step of teardown. Objects the world does not own, the materials and
 * the mesh, are destroyed after the world goes down.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Animation/AnimationWorld.h"
#include "Tests/Support/ReportCapture.h"

// Material and blend-shape curves through the renderer targets the animation classes install:
// on a real renderer, written into its own instance of the material, and on a real skinned
// mesh renderer, into its blend-shape weights.

namespace
{
    struct RendererTargets : AnimationWorld
    {
        Renderer* renderer = nullptr;
        // Created and destroyed by the fixture. The tests compare against these pointers to tell a
        // renderer's copy from the original.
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
            // The device has to be in place before the materials below, which are given no shader
            // of their own and fall back on the default one.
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
            // The copies are collected while the renderer can still be asked for them, and
            // destroyed once the world is gone. A slot that still holds its shared material is
            // skipped, since the loop over shared destroys that one and it would otherwise be
            // destroyed twice.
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
        // Two keys of equal value hold the curve constant, so the expected result does not depend
        // on the sampled time. The empty path addresses the animated object itself.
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
    // The suffix picks one component: only green moves to 0.25, and the other components keep the
    // 1 given in SetUp.
    Curve(*clip, "_Color.g", 0.25f);
    Curve(*clip, "_Glow", 0.75f);
    // The bracketed prefix picks the material slot. The two curves above have none and land in
    // slot 0.
    Curve(*clip, "[1]._MainTex.offset.y", 0.5f);
    Curve(*clip, "[1]._MainTex.scale.x", 2.0f);
    animation->AddClip(clip);
    AnimationState* state = animation->GetState("glow");
    state->SetEnabled(true);
    state->SetWeightImmediate(1.0f, false);
    animation->Sample();

    // The slots are read after the sample because sampling swaps the pointers they hold.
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
    // Compares pointers, not values: a fresh copy made by each sample would carry the same values
    // and go unnoticed.
    EXPECT_EQ(first, renderer->GetMaterial(0).Get());
}

namespace
{
    // A skinned mesh renderer on the animated game object, drawing a one-triangle mesh with
    // three blend shapes; shape 1 raises the bounds' top by one unit per unit of weight.
    struct BlendShapeTargets : AnimationWorld
    {
        SkinnedMeshRenderer* renderer = nullptr;
        Mesh* mesh = nullptr;

        void SetUp() override
        {
            AnimationWorld::SetUp();
            SetGfxDevice(&RendererTargets::Device());
            mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
            // The highest vertex is at y = 1, which is the top of the bounds before any shape has
            // weight.
            const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
            mesh->SetVertices(positions, 3);
            const UInt32 triangle[3] = {0, 1, 2};
            mesh->SetIndices(triangle, 3, 0, kTopologyTriangles);
            for (const char* name : {"Smile", "Raise", "Blink"})
            {
                MeshBlendShape shape;
                shape.name = name;
                shape.aabbMinDelta = Vector3f(0, 0, 0);
                shape.aabbMaxDelta = Vector3f(0, std::string(name) == "Raise" ? 1.0f : 0.0f, 0);
                mesh->GetShapes().push_back(shape);
            }
            mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            renderer = static_cast<SkinnedMeshRenderer*>(AddComponent(*go, ClassID_SkinnedMeshRenderer));
            // The mesh decides how many weights the renderer holds: three shapes give three
            // weights, and a null mesh leaves none.
            renderer->SetMesh(mesh);
        }
        void TearDown() override
        {
            AnimationWorld::TearDown();
            if (mesh != nullptr)
                Object::DestroyObject(mesh);
            SetGfxDevice(nullptr);
        }
        // A float curve on the skinned renderer, at a constant value.
        void Curve(AnimationClip& clip, const char* attribute, float value)
        {
            AnimationCurve curve;
            curve.AddKey(Keyframe(0, value));
            curve.AddKey(Keyframe(1, value));
            clip.SetCurve("", ClassID_SkinnedMeshRenderer, PPtr<Object>(), attribute, &curve);
        }
        // The clip is added first because its state is looked up by the clip's name.
        void Play(AnimationClip& clip)
        {
            animation->AddClip(&clip);
            AnimationState* state = animation->GetState(clip.GetName());
            state->SetEnabled(true);
            state->SetWeightImmediate(1.0f, false);
        }
    };
}

TEST_F(BlendShapeTargets, WeightCurvesSetTheRenderersWeightsAndWidenItsBounds)
{
    ASSERT_EQ(3, renderer->GetBlendShapeWeightCount());
    AnimationClip* clip = MakeClip("face", 1.0f);
    Curve(*clip, "blendShapeWeights[1]", 40.0f);
    Curve(*clip, "blendShapeWeights[2]", 0.5f);
    Play(*clip);
    ReportCapture reports;
    animation->Sample();

    // The first message is read only when there is one, so an empty capture is never indexed.
    EXPECT_EQ(0u, reports.Count()) << (reports.Count() > 0 ? reports.Reports()[0].message : "");
    EXPECT_FLOAT_EQ(0.0f, renderer->GetBlendShapeWeight(0)) << "an unanimated weight stays";
    EXPECT_FLOAT_EQ(40.0f, renderer->GetBlendShapeWeight(1));
    EXPECT_FLOAT_EQ(0.5f, renderer->GetBlendShapeWeight(2));
    // 1 from the mesh, plus 40 * 1 from "Raise", plus 0.5 * 0 from "Blink", gives 41.
    EXPECT_FLOAT_EQ(41.0f, renderer->GetTransformInfo().localAABB.GetMax().y) << "the raised shape lifts the top by its weight";

    // The weights follow the curve as the clip plays on.
    AnimationClip* ramp = MakeClip("ramp", 1.0f);
    AnimationCurve rising;
    rising.AddKey(Keyframe(0, 0));
    rising.AddKey(Keyframe(1, 10));
    ramp->SetCurve("", ClassID_SkinnedMeshRenderer, PPtr<Object>(), "blendShapeWeights[0]", &rising);
    // Stop comes before Play, which would otherwise have its newly enabled state stopped too.
    animation->Stop();
    Play(*ramp);
    animation->GetState("ramp")->SetTime(0.25f);
    animation->Sample();
    // Compared with the curve's own evaluation, not with 2.5, because the segment between plain
    // keys need not be a straight line.
    EXPECT_FLOAT_EQ(rising.Evaluate(0.25f), renderer->GetBlendShapeWeight(0));
    // Guards the check above, which would also pass if both sides were 0.
    EXPECT_GT(renderer->GetBlendShapeWeight(0), 0.0f);
}

// Indices the renderer does not hold are reported at binding and never written; the other
// curves of the clip still animate.
TEST_F(BlendShapeTargets, IndicesOutsideTheWeightsAreReportedAndNotBound)
{
    // The cases are the first index past the end (3 of 3), a negative index, which is reported
    // against the supported count instead of the renderer's, and index 0 with no mesh, where the
    // count is 0.
    const struct Case
    {
        const char* attribute;
        bool withMesh;
        const char* message;
    } cases[] = {
        {"blendShapeWeights[3]", true, "BlendShape curve index (3) on AnimationClip is higher than total BlendShape count (3) on renderer 'Hero'"},
        {"blendShapeWeights[-1]", true,
         "BlendShape curve index (-1) on AnimationClip is higher than total supported BlendShape count (268435456) on renderer 'Hero'"},
        {"blendShapeWeights[0]", false, "BlendShape curve index (0) on AnimationClip is higher than total BlendShape count (0) on renderer 'Hero'"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        renderer->SetMesh(c.withMesh ? mesh : nullptr);
        const std::string name = "case" + std::to_string(n++);
        AnimationClip* clip = MakeClip(name, 1.0f);
        Curve(*clip, c.attribute, 7.0f);
        Curve(*clip, "m_Enabled", 0.0f);
        animation->Stop();
        Play(*clip);
        ReportCapture reports;
        // The previous case's clip switched the renderer off. Without this reset the GetEnabled
        // check below could pass on that leftover.
        renderer->SetEnabled(true);
        animation->Sample();
        // This count matches the expected text and the next one takes in all reports, so together
        // they prove that the single report is the expected one.
        EXPECT_EQ(1, reports.Count(c.message)) << c.attribute;
        EXPECT_EQ(1u, reports.Count()) << c.attribute << ": only the binding reports, no write";
        // Without a mesh this loop has no weights to visit, and the report counts carry the case.
        for (int k = 0; k < renderer->GetBlendShapeWeightCount(); ++k)
            EXPECT_FLOAT_EQ(0.0f, renderer->GetBlendShapeWeight(k)) << c.attribute;
        EXPECT_FALSE(renderer->GetEnabled()) << c.attribute << ": the clip's other curve animates";
        // Leaves the next case with only its own clip, so its reports are not mixed with this
        // one's.
        animation->RemoveClip(clip);
    }
}

// A mesh swapped for one without shapes after the binding: the write reaches the renderer,
// which reports the index it no longer holds and stores nothing.
TEST_F(BlendShapeTargets, AWeightTheMeshNoLongerHasIsReportedByTheRenderer)
{
    AnimationClip* clip = MakeClip("face", 1.0f);
    Curve(*clip, "blendShapeWeights[2]", 3.0f);
    Play(*clip);
    animation->Sample();
    // Proves that the index was valid when bound, so the later report can only come from the
    // write.
    ASSERT_FLOAT_EQ(3.0f, renderer->GetBlendShapeWeight(2));

    // The clip stays bound across the swap. The next sample still writes index 2, now into an
    // empty set of weights.
    renderer->SetMesh(nullptr);
    ReportCapture reports;
    animation->Sample();
    EXPECT_EQ(1, reports.Count("Array index (2) is out of bounds (size=0)"));
    // The rejected write must not grow the weights to make room for index 2.
    EXPECT_EQ(0, renderer->GetBlendShapeWeightCount());
}

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Animation/AnimationWorld.h"

// Binding: the curve identity and its hash, the bind kinds against the fake renderer targets,
// the merge of curves across clips, mixing transforms and the rebind after a destroyed target.

namespace
{
    AnimationCurve Constant(float value)
    {
        AnimationCurve curve;
        curve.AddKey(Keyframe(0, value));
        curve.AddKey(Keyframe(1, value));
        return curve;
    }

    struct Binding : AnimationWorld
    {
        FieldProbe* probe = nullptr;
        FakeSkinnedMeshRenderer* renderer = nullptr;
        FakeRendererTargets targets;

        void SetUp() override
        {
            AnimationWorld::SetUp();
            probe = NewObject<FieldProbe>();
            go->AttachComponent(*probe);
            renderer = NewObject<FakeSkinnedMeshRenderer>();
            renderer->blendShapeCount = 3;
            renderer->materialCount = 2;
            go->AttachComponent(*renderer);
        }

        AnimationClip* ClipWith(const std::string& name, const char* path, int classID, const char* attribute, float value)
        {
            // A float curve record as is: SetCurve would turn transform curves into vectors.
            AnimationClip* clip = NewObject<AnimationClip>();
            clip->SetName(name.c_str());
            clip->GetFloatCurves().resize(1);
            FloatCurve& record = clip->GetFloatCurves()[0];
            record.curve = Constant(value);
            record.path = path;
            record.classID = classID;
            record.attribute = attribute;
            clip->NotifyModified();
            clips.push_back(clip);
            animation->AddClip(clip);
            return clip;
        }
        void PlayAndSample(const std::string& name)
        {
            AnimationState* state = animation->GetState(name);
            state->SetEnabled(true);
            state->SetWeightImmediate(1.0f, false);
            animation->Sample();
        }
    };
}

TEST(CurveIDHash, ElfHashOverSignedCharacters)
{
    EXPECT_EQ(0x05D9BE6Au, CurveID::Hash("", 4, "m_LocalPosition"));
    EXPECT_EQ(0x05F1BE8Au, CurveID::Hash("", 4, "m_LocalRotation"));
    EXPECT_EQ(0x082E4775u, CurveID::Hash("Arm/Hand", 4, "m_LocalScale"));
    EXPECT_EQ(0x08D1E00Au, ElfStringHash("abcdefghijklmnopqrstuvwxyz"));
    // Bytes above 127 count as negative: "\xE9t\xE9" hashes to 0x0FFF2FD9 (0xF129 unsigned).
    EXPECT_EQ(0x0FFF2FD9u, ElfStringHash("\xE9t\xE9"));
    // 0 and 1 mark the empty and the deleted slot: both become 2.
    EXPECT_EQ(2u, CurveID::Hash("", 0, ""));
    EXPECT_EQ(2u, CurveID::Hash("", 1, ""));
}

TEST_F(Binding, KindsAndBindTypes)
{
    struct Row
    {
        int classID;
        const char* path;
        const char* attribute;
        bool bound;
        UInt32 bindType;
        // The material property, for the material kinds.
        const char* property;
        // What the sample writes, for the renderer kinds.
        const char* write;
    };
    const Row rows[] = {
        {ClassID_Transform, "", "m_LocalPosition.x", true, 1, nullptr, nullptr},
        {ClassID_FieldProbe, "", "m_Speed", true, 1, nullptr, nullptr},
        {ClassID_FieldProbe, "", "m_Offset.y", true, 1, nullptr, nullptr},
        {ClassID_FieldProbe, "", "m_Flag", true, 5, nullptr, nullptr},
        {ClassID_FieldProbe, "", "m_Box", true, 5, nullptr, nullptr},
        {ClassID_FieldProbe, "", "m_Plain", false, 0, nullptr, nullptr},
        {ClassID_FieldProbe, "", "m_Count", false, 0, nullptr, nullptr},
        {ClassID_FieldProbe, "", "m_Missing", false, 0, nullptr, nullptr},
        {ClassID_FieldProbe, "Nowhere", "m_Speed", false, 0, nullptr, nullptr},
        {ClassID_AudioSource, "", "m_Volume", false, 0, nullptr, nullptr},
        {ClassID_SkinnedMeshRenderer, "", "blendShapeWeights[2]", true, 2 * 16 + 6, nullptr, "shape 2 0.5"},
        {ClassID_Material, "", "_Glow", true, 7, "_Glow", "float m0 %d 0.5"},
        {ClassID_Material, "", "_Color.r", true, 0x00000008, "_Color", "color m0 %d c0 0.5"},
        {ClassID_Material, "", "_Color.g", true, 0x10000008, "_Color", "color m0 %d c1 0.5"},
        {ClassID_Material, "", "_Color.z", true, 0x20000008, "_Color", "color m0 %d c2 0.5"},
        {ClassID_Material, "", "_Color.a", true, 0x30000008, "_Color", "color m0 %d c3 0.5"},
        {ClassID_Material, "", "_MainTex.scale.x", true, 0x0000000A, "_MainTex", "st m0 %d c0 0.5"},
        {ClassID_Material, "", "_MainTex.scale.y", true, 0x1000000A, "_MainTex", "st m0 %d c1 0.5"},
        {ClassID_Material, "", "[1]._MainTex.offset.x", true, 0x2000000A, "_MainTex", "st m1 %d c2 0.5"},
        {ClassID_Material, "", "[1]._MainTex.offset.y", true, 0x3000000A, "_MainTex", "st m1 %d c3 0.5"},
        // A built-in name keeps its kind bits: its ID lies in a field of its own.
        {ClassID_Material, "", "[1]._Time.y", true, 0x10000008, "_Time", "color m1 %d c1 0.5"},
        // Material 5 is beyond the renderer's two: bound, never written.
        {ClassID_Material, "", "[5]._Glow", true, 7, "_Glow", nullptr},
        {ClassID_Material, "", "_Color.rgb", false, 0, nullptr, nullptr},
        {ClassID_Material, "", "_Color.q", false, 0, nullptr, nullptr},
        {ClassID_Material, "", "[1]_Color", false, 0, nullptr, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.attribute);
        targets.writes.clear();
        ClipWith("row", row.path, row.classID, row.attribute, 0.5f);
        PlayAndSample("row");
        const std::vector<Animation::BoundCurve>& bound = animation->GetBoundCurves();
        ASSERT_EQ(row.bound ? 1u : 0u, bound.size());
        if (row.bound)
        {
            EXPECT_EQ(row.bindType, bound[0].bindType);
            if (row.property != nullptr)
            {
                const int id = FastPropertyName(row.property).index;
                EXPECT_EQ(id, bound[0].propertyID);
                if (row.write != nullptr)
                {
                    EXPECT_EQ(std::vector<std::string>{FormatString(row.write, id)}, targets.writes);
                }
                else
                {
                    EXPECT_TRUE(targets.writes.empty());
                }
            }
            else if (row.write != nullptr)
            {
                EXPECT_EQ(std::vector<std::string>{row.write}, targets.writes);
            }
        }
        animation->RemoveClipNamed("row");
    }
    EXPECT_TRUE(FastPropertyName("_Time").IsBuiltin());
    EXPECT_EQ(0.5f, probe->m_Speed);
    EXPECT_EQ(0.5f, probe->m_Offset.y);
    EXPECT_TRUE(probe->m_Flag);
    EXPECT_EQ(1, probe->m_Box);
    EXPECT_EQ(0.5f, go->QueryComponent<Transform>()->GetLocalPosition().x);
}

TEST_F(Binding, MaterialBindingsArePairsOfIndexAndRenderer)
{
    AnimationClip* clip = ClipWith("glow", "", ClassID_Material, "_Color.g", 0.25f);
    const AnimationCurve curve = Constant(0.75f);
    clip->SetCurve("", ClassID_Material, PPtr<Object>(), "[1]._Color.b", &curve);
    clip->SetCurve("", ClassID_Material, PPtr<Object>(), "_Glow", &curve);
    PlayAndSample("glow");
    const std::vector<Animation::MaterialBinding>& pairs = animation->GetMaterialBindings();
    ASSERT_EQ(2u, pairs.size());
    EXPECT_EQ(0, pairs[0].materialIndex);
    EXPECT_EQ(1, pairs[1].materialIndex);
    EXPECT_EQ(renderer, pairs[0].renderer);
    const std::vector<Animation::BoundCurve>& bound = animation->GetBoundCurves();
    ASSERT_EQ(3u, bound.size());
    EXPECT_EQ((std::vector<std::string>{FormatString("color m0 %d c1 0.25", FastPropertyName("_Color").index),
                                        FormatString("color m1 %d c2 0.75", FastPropertyName("_Color").index),
                                        FormatString("float m0 %d 0.75", FastPropertyName("_Glow").index)}),
              targets.writes);
}

TEST_F(Binding, BlendShapeIndicesOutOfRangeAreReportedAndNotBound)
{
    struct Row { const char* attribute; const char* message; } const rows[] = {
        {"blendShapeWeights[3]", "BlendShape curve index (3) on AnimationClip is higher than total BlendShape count (3) on renderer 'Hero'"},
        {"blendShapeWeights[-1]", "BlendShape curve index (-1) on AnimationClip is higher than total supported BlendShape count (268435456) on renderer 'Hero'"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.attribute);
        AnimationReports reports;
        ClipWith("shape", "", ClassID_SkinnedMeshRenderer, row.attribute, 0.5f);
        PlayAndSample("shape");
        EXPECT_TRUE(animation->GetBoundCurves().empty());
        EXPECT_EQ(1, reports.Count(row.message));
        EXPECT_EQ(1, reports.Entries()[0].mode);
        animation->RemoveClipNamed("shape");
    }
}

TEST_F(Binding, TwoClipsOnOnePropertyShareABoundCurve)
{
    ClipWith("slow", "", ClassID_FieldProbe, "m_Speed", 1.0f);
    AnimationClip* fast = ClipWith("fast", "", ClassID_FieldProbe, "m_Speed", 3.0f);
    const AnimationCurve other = Constant(9.0f);
    fast->SetCurve("Nowhere", ClassID_FieldProbe, PPtr<Object>(), "m_Other", &other);
    fast->SetCurve("", ClassID_FieldProbe, PPtr<Object>(), "m_Other", &other);
    AnimationState* slow = animation->GetState("slow");
    AnimationState* quick = animation->GetState("fast");
    animation->RebuildBoundCurves();
    ASSERT_EQ(2u, animation->GetBoundCurves().size());
    EXPECT_EQ(&slow->GetClip()->GetFloatCurves()[0].curve, slow->GetCurveIndices()[0]);
    EXPECT_EQ(&fast->GetFloatCurves()[0].curve, quick->GetCurveIndices()[0]);
    // The unbound path is dropped; the second float curve of "fast" is bound curve 1.
    EXPECT_EQ(nullptr, slow->GetCurveIndices()[1]);
    EXPECT_EQ(&fast->GetFloatCurves()[2].curve, quick->GetCurveIndices()[1]);
    for (AnimationState* state : {slow, quick})
    {
        state->SetEnabled(true);
        state->SetWeightImmediate(0.5f, false);
    }
    animation->Sample();
    EXPECT_EQ(2.0f, probe->m_Speed);
    EXPECT_EQ(9.0f, probe->m_Other);
}

TEST_F(Binding, ACurveOfOneKeyIsNeverSampled)
{
    AnimationClip* clip = ClipWith("pose", "", ClassID_FieldProbe, "m_Speed", 4.0f);
    AnimationCurve single;
    single.AddKey(Keyframe(0, 8.0f));
    clip->SetCurve("", ClassID_FieldProbe, PPtr<Object>(), "m_Other", &single);
    PlayAndSample("pose");
    EXPECT_EQ(2u, animation->GetBoundCurves().size());
    EXPECT_EQ(4.0f, probe->m_Speed);
    EXPECT_EQ(0.0f, probe->m_Other);
}

TEST_F(Binding, AFloatCurveNamedLikeAVectorDoesNotTakeTheVectorsSlot)
{
    // A float curve whose identity equals the position curve's: the state's table keeps the
    // vector curve only.
    AnimationClip* clip = NewObject<AnimationClip>();
    clip->SetName("odd");
    clips.push_back(clip);
    clip->GetFloatCurves().resize(1);
    clip->GetFloatCurves()[0].classID = ClassID_Transform;
    clip->GetFloatCurves()[0].attribute = "m_LocalPosition";
    clip->GetFloatCurves()[0].curve = Constant(5.0f);
    clip->GetPositionCurves().resize(1);
    KeyframeTpl<Vector3f> a(0, Vector3f(1, 2, 3)), b(1, Vector3f(1, 2, 3));
    clip->GetPositionCurves()[0].curve.AddKey(a);
    clip->GetPositionCurves()[0].curve.AddKey(b);
    clip->NotifyModified();
    animation->AddClip(clip);
    PlayAndSample("odd");
    ASSERT_EQ(1u, animation->GetBoundCurves().size());
    EXPECT_EQ(&clip->GetPositionCurves()[0].curve, animation->GetState("odd")->GetCurveIndices()[0]);
    EXPECT_EQ(Vector3f(1, 2, 3), go->QueryComponent<Transform>()->GetLocalPosition());
}

TEST_F(Binding, AFloatCurveInsideTheTransformFlagsItAsAnimated)
{
    ClipWith("bob", "", ClassID_Transform, "m_LocalPosition.y", 2.0f);
    PlayAndSample("bob");
    EXPECT_EQ(UInt32(Animation::kBindFloat), animation->GetBoundCurves()[0].bindType);
    EXPECT_EQ(std::vector<Transform*>{go->QueryComponent<Transform>()}, animation->GetAnimatedTransforms());
    EXPECT_EQ(int(kPositionChanged), animation->GetAnimatedTransformMask());
}

TEST_F(Binding, ADestroyedTargetRebindsAtTheNextSample)
{
    GameObject* child = CreateGameObject("Child", "Transform", nullptr);
    child->QueryComponent<Transform>()->SetParent(go->QueryComponent<Transform>(), 0);
    FieldProbe* doomed = NewObject<FieldProbe>();
    child->AttachComponent(*doomed);
    AnimationClip* clip = ClipWith("both", "Child", ClassID_FieldProbe, "m_Speed", 6.0f);
    const AnimationCurve curve = Constant(7.0f);
    clip->SetCurve("", ClassID_FieldProbe, PPtr<Object>(), "m_Speed", &curve);
    PlayAndSample("both");
    EXPECT_EQ(2u, animation->GetBoundCurves().size());
    EXPECT_EQ(6.0f, doomed->m_Speed);

    child->RemoveComponentAtIndex(child->GetComponentIndex(doomed));
    Object::DestroyObject(doomed);
    probe->m_Speed = 0.0f;
    animation->Sample();
    EXPECT_EQ(1u, animation->GetBoundCurves().size());
    EXPECT_EQ(7.0f, probe->m_Speed);
}

TEST_F(Binding, MixingTransformsLimitAStatesTransformCurves)
{
    GameObject* arm = CreateGameObject("Arm", "Transform", nullptr);
    GameObject* hand = CreateGameObject("Hand", "Transform", nullptr);
    Transform* armT = arm->QueryComponent<Transform>();
    Transform* handT = hand->QueryComponent<Transform>();
    armT->SetParent(go->QueryComponent<Transform>(), 0);
    handT->SetParent(armT, 0);
    AnimationClip* clip = NewObject<AnimationClip>();
    clip->SetName("wave");
    clips.push_back(clip);
    clip->GetPositionCurves().resize(2);
    clip->GetPositionCurves()[0].path = "Arm";
    clip->GetPositionCurves()[1].path = "Arm/Hand";
    for (Vector3Curve& record : clip->GetPositionCurves())
    {
        record.curve.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(4, 0, 0)));
        record.curve.AddKey(KeyframeTpl<Vector3f>(1, Vector3f(4, 0, 0)));
    }
    clip->NotifyModified();
    animation->AddClip(clip);
    AnimationState* wave = animation->GetState("wave");
    // The arm alone, not recursive.
    wave->GetMixingTransforms()[PPtr<Transform>(armT)] = false;
    PlayAndSample("wave");
    ASSERT_EQ(2u, animation->GetBoundCurves().size());
    EXPECT_EQ(4.0f, armT->GetLocalPosition().x);
    EXPECT_EQ(0.0f, handT->GetLocalPosition().x);

    // Recursive: the hand too, after the next rebinding.
    wave->GetMixingTransforms()[PPtr<Transform>(armT)] = true;
    animation->RebuildBoundCurves();
    animation->Sample();
    EXPECT_EQ(4.0f, handT->GetLocalPosition().x);
}

namespace
{
    // The scripting layer's part, faked: the script stand-in runs gScript, and its managed
    // instance is gInstance.
    struct ManagedInstance
    {
        float speed = 0.0f;
        bool grounded = false;
    };
    ManagedInstance gInstance;
    Object* gScript = nullptr;

    bool FakeRunsScript(Object&, Object& script) { return &script == gScript; }
    bool FakeFindField(Object&, const char* attribute, void** address, bool* isBool)
    {
        const std::string name = attribute;
        if (name != "speed" && name != "grounded")
            return false;
        *isBool = name == "grounded";
        *address = *isBool ? static_cast<void*>(&gInstance.grounded) : static_cast<void*>(&gInstance.speed);
        return true;
    }

    struct ScriptBinding : Binding
    {
        void SetUp() override
        {
            Binding::SetUp();
            SetAnimationScriptFieldHooks({&FakeRunsScript, &FakeFindField});
            gScript = MakeClip("script stand-in", 1);
            gInstance = ManagedInstance();
        }
        void TearDown() override
        {
            SetAnimationScriptFieldHooks({nullptr, nullptr});
            gScript = nullptr;
            Binding::TearDown();
        }
        void AddScriptCurve(const char* name, Object* script, const char* attribute, float value)
        {
            AnimationClip* clip = ClipWith(name, "", ClassID_MonoBehaviour, attribute, value);
            clip->GetFloatCurves()[0].script = PPtr<Object>(script);
        }
    };
}

TEST_F(ScriptBinding, ScriptFieldsBindOnTheComponentRunningTheScript)
{
    AddScriptCurve("run", gScript, "speed", 2.5f);
    AddScriptCurve("land", gScript, "grounded", 1.0f);
    AddScriptCurve("missing", gScript, "altitude", 1.0f);
    AddScriptCurve("stranger", MakeClip("another script", 1), "speed", 9.0f);
    AddScriptCurve("none", nullptr, "speed", 9.0f);
    for (const char* name : {"run", "land", "missing", "stranger", "none"})
    {
        AnimationState* state = animation->GetState(name);
        state->SetEnabled(true);
        state->SetWeightImmediate(1.0f, false);
    }
    animation->Sample();
    // "stranger" names another script: a property of its own, on no component here.
    ASSERT_EQ(2u, animation->GetBoundCurves().size());
    EXPECT_EQ(script, animation->GetBoundCurves()[0].targetObject);
    EXPECT_EQ(UInt32(Animation::kBindFloat), animation->GetBoundCurves()[0].bindType);
    EXPECT_EQ(UInt32(Animation::kBindBool), animation->GetBoundCurves()[1].bindType);
    EXPECT_EQ(2.5f, gInstance.speed);
    EXPECT_TRUE(gInstance.grounded);
}

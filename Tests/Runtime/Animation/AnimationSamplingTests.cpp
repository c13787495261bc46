#include <gtest/gtest.h>

#include <cmath>
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Animation/AnimationWorld.h"

// Sampling of whole components: the hierarchy written through the bindings, the weights of the
// layer rule on the cached and the generic path, the additive pass and the last frame.

namespace
{
    template<class T>
    AnimationCurveTpl<T> Ramp(float t0, const T& v0, float t1, const T& v1)
    {
        // Slopes along the line make the Hermite segment the straight line.
        const T slope = (v1 - v0) * (1.0f / (t1 - t0));
        KeyframeTpl<T> a(t0, v0), b(t1, v1);
        a.inSlope = a.outSlope = b.inSlope = b.outSlope = slope;
        AnimationCurveTpl<T> curve;
        curve.AddKey(a);
        curve.AddKey(b);
        return curve;
    }

    struct Sampling : AnimationWorld
    {
        FieldProbe* probe = nullptr;

        void SetUp() override
        {
            AnimationWorld::SetUp();
            probe = NewObject<FieldProbe>();
            go->AttachComponent(*probe);
        }

        // A clip driving the probe's m_Speed from v0 at 0 to v1 at 1 (a constant when equal).
        AnimationClip* FieldClip(const std::string& name, float v0, float v1, const char* attribute = "m_Speed")
        {
            AnimationClip* clip = NewObject<AnimationClip>();
            clip->SetName(name.c_str());
            AnimationCurve curve;
            curve.m_Curve = Ramp<float>(0, v0, 1, v1).m_Curve;
            clip->SetCurve("", ClassID_FieldProbe, PPtr<Object>(), attribute, &curve);
            clips.push_back(clip);
            animation->AddClip(clip);
            return clip;
        }
        // Enables the state at the weight, without fading.
        AnimationState& Playing(const std::string& name, float weight, int layer = 0)
        {
            AnimationState& state = *animation->GetState(name);
            state.SetEnabled(true);
            state.SetWeightImmediate(weight, false);
            state.SetLayer(layer);
            return state;
        }
    };
}

TEST_F(Sampling, TheHierarchyFollowsItsClipThroughFixedSteps)
{
    GameObject* arm = CreateGameObject("Arm", "Transform", nullptr);
    GameObject* hand = CreateGameObject("Hand", "Transform", nullptr);
    Transform* root = go->QueryComponent<Transform>();
    Transform* armT = arm->QueryComponent<Transform>();
    Transform* handT = hand->QueryComponent<Transform>();
    armT->SetParent(root, 0);
    handT->SetParent(armT, 0);

    AnimationClip* clip = NewObject<AnimationClip>();
    clip->SetName("reach");
    clips.push_back(clip);
    clip->GetPositionCurves().resize(2);
    clip->GetPositionCurves()[0].curve = Ramp<Vector3f>(0, Vector3f(0, 0, 0), 1, Vector3f(2, 0, -4));
    clip->GetPositionCurves()[1].path = "Arm/Hand";
    clip->GetPositionCurves()[1].curve = Ramp<Vector3f>(0, Vector3f(0, 1, 0), 1, Vector3f(0, 3, 0));
    clip->GetRotationCurves().resize(1);
    clip->GetRotationCurves()[0].path = "Arm";
    // A quarter turn about y; halfway the components blend to an eighth turn once normalised.
    clip->GetRotationCurves()[0].curve = Ramp<Quaternionf>(0, Quaternionf(0, 0, 0, 1), 1, Quaternionf(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)));
    clip->GetScaleCurves().resize(1);
    clip->GetScaleCurves()[0].path = "Arm/Hand";
    clip->GetScaleCurves()[0].curve = Ramp<Vector3f>(0, Vector3f(1, 1, 1), 1, Vector3f(3, 3, 3));
    clip->NotifyModified();
    animation->AddClip(clip);
    animation->SetAnimatePhysics(true);

    time->SetTime(0.0);
    animation->Play("reach", 0);
    for (int frame = 1; frame <= 5; ++frame)
    {
        time->SetTime(0.1 * frame);
        while (time->StepFixedTime())
            manager->Update();
    }
    ASSERT_TRUE(manager->GetUpdateList().empty());
    EXPECT_NEAR(0.5, animation->GetState("reach")->GetTime(), 1e-5);

    const Vector3f p = root->GetLocalPosition();
    EXPECT_NEAR(1.0f, p.x, 1e-5f);
    EXPECT_NEAR(-2.0f, p.z, 1e-5f);
    const Quaternionf q = armT->GetLocalRotation();
    EXPECT_NEAR(0.0f, q.x, 1e-6f);
    EXPECT_NEAR(0.38268343f, q.y, 1e-5f);
    EXPECT_NEAR(0.92387953f, q.w, 1e-5f);
    EXPECT_NEAR(2.0f, handT->GetLocalPosition().y, 1e-5f);
    EXPECT_NEAR(2.0f, handT->GetLocalScale().x, 1e-5f);
    // The written scale is classified again: uniform, not one.
    EXPECT_EQ(kUniformScaleTransform, handT->GetScaleKind());
    // The world pose is derived from the written values.
    EXPECT_NEAR(1.0f, handT->GetPosition().x, 1e-5f);
    EXPECT_NEAR(2.0f, handT->GetPosition().y, 1e-5f);
    // Only the root is a top animated transform; the change bits are position, rotation and
    // scale, plus the physics bit.
    EXPECT_EQ(std::vector<Transform*>{root}, animation->GetAnimatedTransforms());
    EXPECT_EQ(kPositionChanged | kRotationChanged | kScaleChanged, animation->GetAnimatedTransformMask());
}

TEST_F(Sampling, EachTopTransformHearsOneChangePerSample)
{
    GameObject* left = CreateGameObject("Left", "Transform", "TransformListener", nullptr);
    GameObject* tip = CreateGameObject("Tip", "Transform", "TransformListener", nullptr);
    GameObject* right = CreateGameObject("Right", "Transform", "TransformListener", nullptr);
    Transform* root = go->QueryComponent<Transform>();
    left->QueryComponent<Transform>()->SetParent(root, 0);
    tip->QueryComponent<Transform>()->SetParent(left->QueryComponent<Transform>(), 0);
    right->QueryComponent<Transform>()->SetParent(root, 0);

    AnimationClip* clip = NewObject<AnimationClip>();
    clip->SetName("wave");
    clips.push_back(clip);
    // Three properties below Left (two on its child), one on Right; none on the root.
    clip->GetPositionCurves().resize(3);
    clip->GetPositionCurves()[0].path = "Left";
    clip->GetPositionCurves()[1].path = "Left/Tip";
    clip->GetPositionCurves()[2].path = "Right";
    clip->GetRotationCurves().resize(1);
    clip->GetRotationCurves()[0].path = "Left/Tip";
    for (Vector3Curve& c : clip->GetPositionCurves())
        c.curve = Ramp<Vector3f>(0, Vector3f(0, 0, 0), 1, Vector3f(1, 1, 1));
    clip->GetRotationCurves()[0].curve = Ramp<Quaternionf>(0, Quaternionf(0, 0, 0, 1), 1, Quaternionf(0, 0, 0, 1));
    clip->NotifyModified();
    animation->AddClip(clip);

    TransformListener* leftHears = left->QueryComponent<TransformListener>();
    TransformListener* tipHears = tip->QueryComponent<TransformListener>();
    TransformListener* rightHears = right->QueryComponent<TransformListener>();
    animation->Play("wave", 0);
    leftHears->masks.clear();
    tipHears->masks.clear();
    rightHears->masks.clear();
    Frame(0.25);
    EXPECT_EQ(std::vector<int>{kPositionChanged | kRotationChanged}, leftHears->masks);
    EXPECT_EQ(std::vector<int>{kPositionChanged | kRotationChanged}, tipHears->masks);
    EXPECT_EQ(std::vector<int>{kPositionChanged | kRotationChanged}, rightHears->masks);
}

TEST_F(Sampling, LayerWeights)
{
    struct Row
    {
        const char* what;
        // name, weight, layer, value of its constant curve (NAN: animates another field)
        struct Entry { const char* name; float weight; int layer; float value; } entries[3];
        float expected;
    };
    const Row rows[] = {
        {"one state at 0.3 gets full influence", {{"a", 0.3f, 0, 1.0f}}, 1.0f},
        {"0.3 and 0.1 share 0.75 and 0.25", {{"a", 0.3f, 0, 1.0f}, {"b", 0.1f, 0, 0.0f}}, 0.75f},
        {"a full upper layer hides the lower", {{"a", 1.0f, 1, 1.0f}, {"b", 1.0f, 0, 0.0f}}, 1.0f},
        {"an upper layer at 0.5 leaves half", {{"a", 0.5f, 1, 1.0f}, {"b", 1.0f, 0, 0.0f}}, 0.5f},
        {"upper layers above 1 are scaled down", {{"a", 1.5f, 1, 1.0f}, {"b", 0.5f, 1, 0.0f}, {"c", 1.0f, 0, 4.0f}}, 0.75f},
        // Sorted: c (layer 2), y (layer 1, another field), x (layer 1). x follows a state of its
        // own layer, so it joins c's group: 0.4 : 0.6.
        {"a group is kept by the state just before", {{"c", 0.4f, 2, 1.0f}, {"y", 0.6f, 1, NAN}, {"x", 0.6f, 1, 0.0f}}, 0.4f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        for (const Row::Entry& e : row.entries)
            if (e.name != nullptr)
            {
                if (std::isnan(e.value))
                    FieldClip(e.name, 1.0f, 1.0f, "m_Other");
                else
                    FieldClip(e.name, e.value, e.value);
                Playing(e.name, e.weight, e.layer);
            }
        animation->Sample();
        EXPECT_NEAR(row.expected, probe->m_Speed, 1e-6f);
        for (const Row::Entry& e : row.entries)
            if (e.name != nullptr)
                animation->RemoveClipNamed(e.name);
        probe->m_Speed = -100.0f;
    }
}

TEST_F(Sampling, APropertyNoPlayingStateAnimatesKeepsItsValue)
{
    FieldClip("speed", 2.0f, 2.0f);
    FieldClip("other", 3.0f, 3.0f, "m_Other");
    Playing("speed", 1.0f);
    probe->m_Other = 7.0f;
    probe->awakeModes.clear();
    animation->Sample();
    EXPECT_EQ(2.0f, probe->m_Speed);
    EXPECT_EQ(7.0f, probe->m_Other);
    // The probe was told once that its fields changed, with mode 0.
    EXPECT_EQ(std::vector<int>{0}, probe->awakeModes);
}

TEST_F(Sampling, ComponentsAreToldOfChangedFieldsOnceTheSampleIsWritten)
{
    GameObject* child = CreateGameObject("Child", "Transform", nullptr);
    child->QueryComponent<Transform>()->SetParent(go->QueryComponent<Transform>(), 0);
    FieldProbe* second = NewObject<FieldProbe>();
    child->AttachComponent(*second);
    AnimationClip* clip = FieldClip("both", 2.0f, 2.0f);
    AnimationCurve curve;
    curve.m_Curve = Ramp<float>(0, 3.0f, 1, 3.0f).m_Curve;
    clip->SetCurve("Child", ClassID_FieldProbe, PPtr<Object>(), "m_Speed", &curve);
    clip->SetCurve("", ClassID_FieldProbe, PPtr<Object>(), "m_Other", &curve);
    Playing("both", 1.0f);
    // The first probe's notice destroys the second: the second is neither written after it nor
    // told.
    probe->awakeModes.clear();
    probe->onAwake = [&] {
        if (second == nullptr)
            return;
        EXPECT_EQ(3.0f, second->m_Speed);
        child->RemoveComponentAtIndex(child->GetComponentIndex(second));
        Object::DestroyObject(second);
        second = nullptr;
    };
    animation->Sample();
    EXPECT_EQ(nullptr, second);
    // Writes went probe, second, probe: the probe is told twice, in that order of writes.
    EXPECT_EQ((std::vector<int>{0, 0}), probe->awakeModes);
    EXPECT_EQ(3.0f, probe->m_Other);
    probe->onAwake = nullptr;
}

TEST_F(Sampling, OppositeQuaternionsBlendWithoutCancelling)
{
    const Quaternionf q(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
    for (const char* name : {"plus", "minus"})
    {
        AnimationClip* clip = NewObject<AnimationClip>();
        clip->SetName(name);
        clips.push_back(clip);
        clip->GetRotationCurves().resize(1);
        const Quaternionf v = name[0] == 'p' ? q : -q;
        clip->GetRotationCurves()[0].curve = Ramp<Quaternionf>(0, v, 1, v);
        clip->NotifyModified();
        animation->AddClip(clip);
        Playing(name, 0.5f);
    }
    animation->Sample();
    const Quaternionf r = go->QueryComponent<Transform>()->GetLocalRotation();
    // The sign follows the first state in sample order ("plus" sorts before "minus").
    EXPECT_NEAR(std::sqrt(0.5f), std::fabs(r.y), 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), std::fabs(r.w), 1e-6f);
    EXPECT_GT(r.y * r.w, 0.0f);
}

TEST_F(Sampling, AdditiveStatesAddTheirDeltaOnceAtMost)
{
    AnimationClip* clip = NewObject<AnimationClip>();
    clip->SetName("nod");
    clips.push_back(clip);
    clip->GetPositionCurves().resize(1);
    clip->GetPositionCurves()[0].curve = Ramp<Vector3f>(0, Vector3f(5, 0, 0), 1, Vector3f(7, 0, 0));
    clip->NotifyModified();
    animation->AddClip(clip);
    FieldClip("base", 0.0f, 0.0f);
    Transform* root = go->QueryComponent<Transform>();

    struct Row { float weight; float expected; } const rows[] = {{2.0f, 1.0f}, {0.5f, 0.5f}, {-1.0f, 0.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.weight);
        root->SetLocalPosition(Vector3f(0, 0, 0));
        AnimationState& nod = Playing("nod", row.weight);
        nod.SetBlendMode(1);
        nod.SetTime(0.5f);
        // A blending state keeps the sample going; it animates nothing of the transform.
        Playing("base", 1.0f);
        animation->Sample();
        EXPECT_NEAR(row.expected, root->GetLocalPosition().x, 1e-6f);
    }
    // With only additive states playing, each sample adds onto the last one's result.
    animation->GetState("base")->Stop();
    animation->GetState("nod")->SetWeightImmediate(1.0f, false);
    root->SetLocalPosition(Vector3f(0, 0, 0));
    animation->Sample();
    animation->Sample();
    EXPECT_NEAR(2.0f, root->GetLocalPosition().x, 1e-6f);
}

TEST_F(Sampling, AdditiveRotationsTurnFromTheFirstKey)
{
    AnimationClip* clip = NewObject<AnimationClip>();
    clip->SetName("turn");
    clips.push_back(clip);
    clip->GetRotationCurves().resize(1);
    // From a quarter turn about x to a quarter turn about x then y: the delta is the y turn.
    const float h = std::sqrt(0.5f);
    const Quaternionf start(h, 0, 0, h);
    const Quaternionf yTurn(0, h, 0, h);
    clip->GetRotationCurves()[0].curve = Ramp<Quaternionf>(0, start, 1, start * yTurn);
    clip->NotifyModified();
    animation->AddClip(clip);
    AnimationState& turn = Playing("turn", 1.0f);
    turn.SetBlendMode(1);
    turn.SetTime(1.0f);
    go->QueryComponent<Transform>()->SetLocalRotation(Quaternionf(0, 0, 0, 1));
    animation->Sample();
    const Quaternionf r = go->QueryComponent<Transform>()->GetLocalRotation();
    EXPECT_NEAR(0.0f, r.x, 1e-5f);
    EXPECT_NEAR(h, r.y, 1e-5f);
    EXPECT_NEAR(h, r.w, 1e-5f);
}

TEST_F(Sampling, BoolFieldsReadTrueBeyondAThousandth)
{
    struct Row { float value; bool expected; } const rows[] = {{0.002f, true}, {0.0005f, false}, {-0.002f, true}, {0.0f, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        FieldClip("flag", row.value, row.value, "m_Flag");
        FieldClip("box", row.value, row.value, "m_Box");
        Playing("flag", 1.0f);
        Playing("box", 1.0f);
        probe->m_Flag = !row.expected;
        probe->m_Box = row.expected ? 0 : 1;
        animation->Sample();
        EXPECT_EQ(row.expected, probe->m_Flag);
        EXPECT_EQ(row.expected ? 1 : 0, probe->m_Box);
        animation->RemoveClipNamed("flag");
        animation->RemoveClipNamed("box");
    }
}

TEST_F(Sampling, AStateThatStopsWritesItsLastFrameOnce)
{
    FieldClip("once", 0.0f, 1.0f);
    time->SetTime(0.0);
    animation->Play("once", 0);
    Frame(0.5);
    EXPECT_NEAR(0.5f, probe->m_Speed, 1e-6f);
    Frame(1.25);
    EXPECT_FALSE(animation->GetState("once")->IsEnabled());
    EXPECT_NEAR(1.0f, probe->m_Speed, 1e-6f);
    // The state is restored after the last frame: stopped, weight 0, nothing more written.
    EXPECT_EQ(0.0f, animation->GetState("once")->GetWeight());
    probe->m_Speed = 9.0f;
    Frame(1.5);
    animation->Sample();
    EXPECT_EQ(9.0f, probe->m_Speed);
}

TEST_F(Sampling, SampleWritesOnlyEnabledStatesAndRewindGivesTheFirstFrame)
{
    FieldClip("ramp", 3.0f, 5.0f);
    probe->m_Speed = -1.0f;
    animation->Sample();
    EXPECT_EQ(-1.0f, probe->m_Speed);
    time->SetTime(0.0);
    animation->Play("ramp", 0);
    Frame(0.5);
    EXPECT_NEAR(4.0f, probe->m_Speed, 1e-5f);
    animation->Rewind();
    animation->Sample();
    EXPECT_EQ(3.0f, probe->m_Speed);
}

TEST_F(Sampling, ThirtyThreeStatesTakeTheGenericPath)
{
    // 33 equal states, one of them at 33: the mean is 1.
    for (int i = 0; i < 33; ++i)
    {
        const std::string name = FormatString("s%02d", i);
        const float value = i == 7 ? 33.0f : 0.0f;
        FieldClip(name, value, value);
        Playing(name, 0.5f);
    }
    animation->Sample();
    EXPECT_NEAR(1.0f, probe->m_Speed, 1e-5f);
    EXPECT_EQ(0, animation->GetActiveStateCount());

    // 32 contributing states followed by a disabled one: generic as well.
    animation->GetState("s00")->SetEnabled(false);
    probe->m_Speed = 0.0f;
    animation->Sample();
    EXPECT_NEAR(33.0f / 32.0f, probe->m_Speed, 1e-5f);
    EXPECT_EQ(0, animation->GetActiveStateCount());

    // Exactly 32 and nothing after them: the cache.
    animation->RemoveClipNamed("s00");
    probe->m_Speed = 0.0f;
    animation->Sample();
    EXPECT_NEAR(33.0f / 32.0f, probe->m_Speed, 1e-5f);
    EXPECT_EQ(32, animation->GetActiveStateCount());
}

TEST_F(Sampling, AnOverflowedCacheNeverKeepsMasksOfAnEarlierSet)
{
    // Sorted: q33..q01 (m_Other), then a05..a01 (m_Speed).
    for (int i = 1; i <= 33; ++i)
        FieldClip(FormatString("q%02d", i), 2.0f, 2.0f, "m_Other");
    for (int i = 1; i <= 5; ++i)
        FieldClip(FormatString("a%02d", i), 3.0f, 3.0f);
    for (int i = 1; i <= 5; ++i)
        Playing(FormatString("a%02d", i), 1.0f);
    animation->Sample();
    EXPECT_EQ(5, animation->GetActiveStateCount());

    // 38 contributing (enabled without touching their layers, so nothing resets the cache):
    // the first 32 entries are overwritten and the generic path blends.
    for (int i = 1; i <= 33; ++i)
    {
        AnimationState* state = animation->GetState(FormatString("q%02d", i));
        state->SetEnabled(true);
        state->SetWeightImmediate(1.0f, false);
    }
    animation->Sample();
    EXPECT_NEAR(2.0f, probe->m_Other, 1e-5f);

    // Five of the overwritten entries are left, in place: the masks must be those of this set.
    for (int i = 1; i <= 28; ++i)
        animation->GetState(FormatString("q%02d", i))->SetEnabled(false);
    for (int i = 1; i <= 5; ++i)
        animation->GetState(FormatString("a%02d", i))->SetEnabled(false);
    probe->m_Other = 0.0f;
    probe->m_Speed = 0.0f;
    animation->Sample();
    EXPECT_EQ(5, animation->GetActiveStateCount());
    EXPECT_EQ(2.0f, probe->m_Other);
    EXPECT_EQ(0.0f, probe->m_Speed);
}

TEST_F(Sampling, TheGenericPathGroupsByTheWholeList)
{
    // On the generic path the state just before x is y5 (disabled, layer 1), so x joins c's
    // group: 0.4 : 0.6. On the cached path y5 is not in the list and x starts a group.
    FieldClip("c", 1.0f, 1.0f);
    FieldClip("y5", 5.0f, 5.0f);
    FieldClip("x", 0.0f, 0.0f);
    Playing("c", 0.4f, 2);
    Playing("y5", 1.0f, 1).SetEnabled(false);
    Playing("x", 0.6f, 1);
    animation->Sample();
    EXPECT_NEAR(0.4f / 0.76f, probe->m_Speed, 1e-6f);
    // 32 more states on a field of their own push the sample onto the generic path.
    for (int i = 0; i < 32; ++i)
    {
        const std::string name = FormatString("z%02d", i);
        FieldClip(name, 0.0f, 0.0f, "m_Other");
        Playing(name, 1.0f, 3);
    }
    animation->Sample();
    EXPECT_EQ(0, animation->GetActiveStateCount());
    EXPECT_NEAR(0.4f, probe->m_Speed, 1e-6f);
}

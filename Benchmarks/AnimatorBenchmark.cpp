// A hundred animators of 30 bones, each in a transition between two states that play a
// two-clip 1D tree, through both update passes per frame on one thread, against a plain loop
// that samples the same dense clips, blends the same four poses by the same weights and
// writes the same transforms (the floor); and the same passes on every job worker, for the
// speed-up beside the thread count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "Benchmarks/RatioReporter.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Motivo/Clip.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tools/DataBuilder/ControllerConstantBuilder.h"
#include "Tools/DataBuilder/MuscleClipBuilder.h"

namespace
{
    const int kBones = 30;
    const int kAnimators = 100;
    const int kClips = 4;
    const float kStep = 1.0f / 60.0f;
    // The transition never ends: its duration is many times the states' one second.
    const float kTransitionDuration = 1.0e6f;

    // Builds the path from the rig down to a bone in the single chain: 3 gives "B1/B2/B3", and 0
    // gives an empty path, the root itself. Curves and avatar nodes both use it, so their paths
    // agree.
    std::string BonePath(int bone)
    {
        std::string path;
        for (int i = 1; i <= bone; ++i)
            path += (i > 1 ? "/B" : "B") + std::to_string(i);
        return path;
    }

    // The data shared by the three benchmarks: four clips, one avatar and one controller used by
    // all the animators, and a separate bone chain per rig. The constructor also starts the
    // runtime, which main leaves to it.
    struct World
    {
        std::vector<AnimationClip*> clips;
        std::vector<GameObject*> rigs;
        std::vector<Animator*> animators;
        // Per rig: its bones in node order (node 1 first).
        std::vector<std::vector<Transform*>> bones;

        World()
        {
            ExecuteRuntimeInitializations();
            RegisterAllClasses();
            Object::RunClassRegistration();
            // The table is made here only if the start-up above has not made it. It has to exist
            // before the class initialisers run, and is itself initialised after them.
            if (GetMessageTablePtr() == nullptr)
                MessageTable::Create();
            Object::RunClassInitializers();
            GetMessageTable().Initialize();
            InitManagerTableClassIDs();

            // Each clip turns and moves every bone with its own phase, dense at 60 Hz.
            for (int c = 0; c < kClips; ++c)
            {
                AnimationClip* clip = New<AnimationClip>();
                clip->SetWrapMode(2);
                for (int b = 1; b <= kBones; ++b)
                {
                    QuaternionCurve turn;
                    Vector3Curve move;
                    turn.path = move.path = BonePath(b);
                    for (int k = 0; k <= 4; ++k)
                    {
                        // The sine makes one full turn from t = 0 to 1, so the first and last keys
                        // match and the loop closes without a jump. For b = 1, c = 0, t = 0 the
                        // value is 0.3 * sin(1), about 0.252.
                        const float t = float(k) / 4.0f, a = 0.3f * std::sin(6.2831853f * t + float(b + c));
                        // The value is half the angle about z, so the bone swings by up to 0.6
                        // radians either way. Sine and cosine of one angle give a unit quaternion
                        // with no normalising.
                        turn.curve.AddKey(AnimationCurveQuat::Keyframe(t, Quaternionf(0, 0, std::sin(a), std::cos(a))));
                        move.curve.AddKey(AnimationCurveVec3::Keyframe(t, Vector3f(0.1f * a, 1.0f, 0.0f)));
                    }
                    clip->GetRotationCurves().push_back(turn);
                    clip->GetPositionCurves().push_back(move);
                }
                clip->SetSampleRate(60.0f);
                // Runs after the curves and the sample rate are set, since it builds the runtime
                // form from them. The plain loop later reads its dense samples from there.
                BuildMuscleClip(*clip, true);
                clips.push_back(clip);
            }

            // Node 0 is the root, with an empty path and parent -1. Node b then has parent b - 1,
            // so the avatar is one chain with parents listed before children.
            std::vector<GenericAvatarNode> nodes = {{"", -1, motivo::IdentityXForm()}};
            for (int b = 1; b <= kBones; ++b)
            {
                motivo::xform up = motivo::IdentityXForm();
                up.t = motivo::Float4(0, 1, 0, 0);
                nodes.push_back({BonePath(b), b - 1, up});
            }
            std::string failure;
            std::vector<UInt8> block;
            Avatar::NameMap names;
            BuildGenericAvatar(nodes, -1, block, names, failure);
            Avatar* avatar = New<Avatar>();
            // The same block is refilled for the controller further down, so the avatar's
            // definition has to be set before that.
            avatar->SetDefinition(block.data(), block.size(), names);

            ControllerDescription d;
            d.parameters = {{"Blend", motivo::kFloatType, 0.3f}, {"Go", motivo::kFloatType, 1.0f}};
            d.defaultState = 0;
            // Makes a root that blends two leaves along Blend, with thresholds 0 and 1. At Blend =
            // 0.3 the leaves weigh 0.7 and 0.3, the weights the plain loop uses. The children are
            // indices into the returned vector.
            auto tree = [] {
                ControllerBlendNode root;
                root.parameter = "Blend";
                root.children = {1, 2};
                root.thresholds = {0.0f, 1.0f};
                return std::vector<ControllerBlendNode>{root, ControllerBlendNode(), ControllerBlendNode()};
            };
            ControllerState first;
            first.name = "First";
            first.clipDuration = first.speed = 1.0f;
            first.loop = true;
            first.ikOnFeet = false;
            first.tree = tree();
            // Go starts at 1.0 and the condition asks for more than 0.5, so the transition to
            // state 1 can begin without any input. After 6000 frames, 100 seconds, it has moved by
            // only 100 / 1e6 = 1e-4.
            first.transitions.push_back({1, kTransitionDuration, 0.0f, false, {{motivo::statemachine::kConditionGreater, "Go", 0.5f, 0.0f}}});
            ControllerState second = first;
            second.name = "Second";
            // The copy brought along the transition to state 1, which is this very state, so it is
            // removed.
            second.transitions.clear();
            d.states = {first, second};
            BuildControllerConstant(d, block, failure);
            AnimatorController* controller = New<AnimatorController>();
            std::vector<PPtr<AnimationClip>> list;
            for (AnimationClip* clip : clips)
                list.push_back(PPtr<AnimationClip>(clip));
            controller->SetDefinition(block.data(), block.size(), list);

            for (int i = 0; i < kAnimators; ++i)
            {
                // Each rig repeats the avatar's chain with the same bone names, so the node paths
                // match its transforms. The Animator is added once the hierarchy stands, and gets
                // its avatar and controller before it is woken.
                GameObject* rig = CreateGameObject("Rig", "Transform", nullptr);
                std::vector<Transform*> chain;
                Transform* parent = rig->QueryComponent<Transform>();
                for (int b = 1; b <= kBones; ++b)
                {
                    GameObject* bone = CreateGameObject("B" + std::to_string(b), "Transform", nullptr);
                    Transform* t = bone->QueryComponent<Transform>();
                    t->SetParent(parent);
                    chain.push_back(t);
                    parent = t;
                }
                Animator* animator = static_cast<Animator*>(AddComponent(*rig, ClassID_Animator));
                animator->SetAvatar(avatar);
                animator->SetController(controller);
                animator->SetCullingMode(0);
                animator->AwakeAfterLoad(kDefaultAwakeFromLoad);
                rigs.push_back(rig);
                animators.push_back(animator);
                bones.push_back(chain);
            }
        }

        // Creates an engine object by class ID, so the classes must be registered first. The cast
        // relies on T naming its own ID.
        template<class T>
        static T* New()
        {
            return static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemAnimation, kCreateObjectDefault));
        }
    };

    // Built on the first call and held by a pointer that is not deleted, so no destructor touches
    // engine objects at exit. Each benchmark calls it before its timed loop, which keeps the
    // set-up out of the timings.
    World& GetWorld()
    {
        static World* world = new World();
        return *world;
    }

    void BM_AnimatorPasses(benchmark::State& state)
    {
        World& world = GetWorld();
        for (auto _ : state)
            Animator::UpdateAnimators(world.animators.data(), world.animators.size(), kStep, true, true);
        // Reads the last bone of the eighth rig, so the written pose counts as used.
        benchmark::DoNotOptimize(world.bones[7][29]->GetLocalRotation().z);
    }
    BENCHMARK(BM_AnimatorPasses)->Unit(benchmark::kMicrosecond);

    // Runs the same call as BM_AnimatorPasses, but with a job scheduler alive. It is created and
    // destroyed outside the timed loop, so thread start-up is not measured and the other two
    // benchmarks stay on one thread.
    void BM_AnimatorPassesOnWorkers(benchmark::State& state)
    {
        World& world = GetWorld();
        CreateJobScheduler();
        for (auto _ : state)
            Animator::UpdateAnimators(world.animators.data(), world.animators.size(), kStep, true, true);
        // The added one counts the calling thread beside the scheduler's own.
        state.counters["threads"] = GetJobScheduler().GetThreadCount() + 1;
        DestroyJobScheduler();
    }
    // Wall-clock time is needed because the calling thread's CPU time would miss the workers'
    // share. It also adds "/real_time" to the reported name, which main has to spell out.
    BENCHMARK(BM_AnimatorPassesOnWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();

    // The floor: per animator the four clips' frames lerped, the two trees and the transition
    // blended by their weights (rotations sign-aligned and normalised), the bones written in
    // place and the hierarchy told once.
    void BM_PlainAnimatorLoop(benchmark::State& state)
    {
        World& world = GetWorld();
        // The trees' parameter and the transition's factor (0 to within 1e-4 over any run).
        const float blend = 0.3f, w = 0.0f;
        // With blend 0.3 and w 0 these are 0.7, 0.3, 0 and 0, always adding up to 1. The clips
        // with zero weight are still sampled and blended, so the work stays that of four poses.
        const float weights[kClips] = {(1 - w) * (1 - blend), (1 - w) * blend, w * (1 - blend), w * blend};
        std::vector<const motivo::DenseClip*> dense;
        for (AnimationClip* clip : world.clips)
            dense.push_back(&clip->GetRuntimeAsset()->m_Clip->m_DenseClip);
        // One block of 30 * 7 = 210 floats per clip, 840 in all. A clip's curve count must not
        // exceed 210, or its samples would run into the next block.
        std::vector<float> pose(size_t(kClips) * kBones * 7);
        float time = 0.0f;
        for (auto _ : state)
        {
            time = std::fmod(time + kStep, 1.0f);
            for (int a = 0; a < kAnimators; ++a)
            {
                for (int c = 0; c < kClips; ++c)
                {
                    const motivo::DenseClip& d = *dense[c];
                    const float f = time * d.m_SampleRate;
                    // At time 0.51 and 60 samples a second f is 30.6, so frames 30 and 31 are
                    // mixed with r = 0.6. The limits hold both at the last frame, where r no
                    // longer matters.
                    const int f0 = std::min(int(f), d.m_FrameCount - 1), f1 = std::min(f0 + 1, d.m_FrameCount - 1);
                    const float r = f - float(int(f));
                    const float* s0 = d.m_SampleArray.Begin() + size_t(f0) * d.m_CurveCount;
                    const float* s1 = d.m_SampleArray.Begin() + size_t(f1) * d.m_CurveCount;
                    float* out = &pose[size_t(c) * kBones * 7];
                    for (uint32_t k = 0; k < d.m_CurveCount; ++k)
                        out[k] = s0[k] + (s1[k] - s0[k]) * r;
                }
                std::vector<Transform*>& chain = world.bones[size_t(a)];
                for (int b = 0; b < kBones; ++b)
                {
                    float q[4] = {0, 0, 0, 0}, t[3] = {0, 0, 0};
                    for (int c = 0; c < kClips; ++c)
                    {
                        // Curves of a clip: the positions (3 per bone) after the rotations (4 per bone).
                        const float* pos = &pose[size_t(c) * kBones * 7 + size_t(b) * 3];
                        // The bone's rotation lies past the 30 * 3 = 90 position floats of the
                        // clip's block: for b = 2 it starts at 90 + 8 = 98.
                        const float* qc = &pose[size_t(c) * kBones * 7 + kBones * 3 + size_t(b) * 4];
                        // This is the clip's weight and hides the transition factor of the same
                        // name outside the loop.
                        const float w = weights[c];
                        // A quaternion and its negative are the same rotation, so one that points
                        // away from the sum so far is added negated; otherwise the two would
                        // partly cancel. For the first clip the sum is zero and the plain weight
                        // is used.
                        const float sign = q[0] * qc[0] + q[1] * qc[1] + q[2] * qc[2] + q[3] * qc[3] < 0.0f ? -w : w;
                        for (int k = 0; k < 4; ++k)
                            q[k] += sign * qc[k];
                        for (int k = 0; k < 3; ++k)
                            t[k] += w * pos[k];
                    }
                    // Blending different rotations shortens the sum, so it is scaled back to unit
                    // length. Thanks to the sign choice, adding a clip never shortens what is
                    // already there, so the divisor stays clear of zero.
                    const float n = 1.0f / std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
                    const Vector3f position(t[0], t[1], t[2]);
                    const Quaternionf rotation(q[0] * n, q[1] * n, q[2] * n, q[3] * n);
                    chain[size_t(b)]->SetLocalTRSWithoutNotification(&position, &rotation, nullptr);
                }
                // The first bone is the ancestor of the other 29, so one call after the last write
                // covers the chain, in place of one per bone.
                chain[0]->NotifyTransformChanged(kPositionRotationAndScaleChanged);
            }
        }
        benchmark::DoNotOptimize(world.bones[7][29]->GetLocalRotation().z);
    }
    BENCHMARK(BM_PlainAnimatorLoop)->Unit(benchmark::kMicrosecond);
}

// Does no engine start-up itself: the first benchmark to ask for the World triggers it, after the
// library has read its flags.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"100 animators of 30 bones through both passes against the plain loop", "BM_AnimatorPasses", "BM_PlainAnimatorLoop", 1.5, 1.0},
        {"the same passes on every worker against one thread (speed-up = 1 / ratio)", "BM_AnimatorPassesOnWorkers/real_time",
         "BM_AnimatorPasses", 0.0, 1.0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

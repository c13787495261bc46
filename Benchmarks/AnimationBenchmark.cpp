/*
 * Times curve evaluation and a full animation frame, each against a hand-written floor, and
 * reports how many times slower than the floor they are. Two lazily built fixtures hold the data,
 * made from fixed random seeds, so the code under test and its floor read the same keys and clip.
 * The benchmark library runs the registered functions first; main then times the three curve loops
 * again with its own stopwatch and prints their ratios. The runtime start-up in main has to come
 * before the first fixture is asked for, because building the sampling fixture creates engine
 * objects by class ID.
 */
#include <benchmark/benchmark.h>
#include "Benchmarks/RatioReporter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

// A 64-key curve evaluated at 1,000,000 random times: through the cache, without it, and the
// floor, a plain binary search with the Hermite segment written out here.
//
// One frame of an Animation playing a looping clip on 100 transforms with 10 animated values
// each (position, rotation and scale: 3 + 4 + 3), advanced, blended, written and notified by
// the animation manager; its floor evaluates the same 300 curves at the same time into an
// array.

namespace
{
    const int kKeys = 64;
    const int kTimes = 1000000;

    // Keeps the same keys twice: inside the curve for the engine's evaluators, and as a plain
    // vector for Floor. Both must stay identical or the ratios compare different work.
    struct Fixture
    {
        AnimationCurve curve;
        std::vector<float> times;
        std::vector<Keyframe> keys;

        Fixture()
        {
            std::mt19937 random(1234);
            std::uniform_real_distribution<float> value(-1.0f, 1.0f);
            for (int i = 0; i < kKeys; ++i)
            {
                // Keys are 0.25 apart, so the 64 of them span 0 to 15.75. One slope serves both
                // sides of a key, which keeps the tangent continuous there.
                Keyframe key(float(i) * 0.25f, value(random));
                key.inSlope = key.outSlope = value(random);
                keys.push_back(key);
            }
            curve.Assign(keys.data(), keys.data() + keys.size());
            // The upper bound is the last key's time, 63 * 0.25 = 15.75, so the times stay on the
            // curve and no wrapping is measured. They are left unsorted, so neighbours usually
            // fall in different segments.
            std::uniform_real_distribution<float> time(0.0f, float(kKeys - 1) * 0.25f);
            times.resize(kTimes);
            for (float& t : times)
                t = time(random);
        }
    };

    // Built on the first call and not during static initialisation, so the set-up in main has
    // already run. Later callers share the same curve and times.
    Fixture& GetFixture()
    {
        static Fixture fixture;
        return fixture;
    }

    // Needs at least one key, sorted by time. For t = 0.3 the first later key is number 2 at 0.5,
    // so the segment runs from key 1 at 0.25, with dx = 0.25 and u = 0.2.
    float Floor(const std::vector<Keyframe>& keys, float t)
    {
        const auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
        // At or past the last key the search returns the end, 64, which is pulled back to 63. So t
        // = 15.75 uses keys 62 and 63 with u = 1 and yields the last value.
        const size_t r = std::min(size_t(it - keys.begin()), keys.size() - 1);
        // Before the first key both ends become key 0, dx is 0 and u is forced to 0, which avoids
        // the division and returns the first key's value.
        const size_t l = r == 0 ? 0 : r - 1;
        const Keyframe& a = keys[l];
        const Keyframe& b = keys[r];
        const float dx = b.time - a.time;
        const float u = dx != 0.0f ? (t - a.time) / dx : 0.0f;
        const float u2 = u * u, u3 = u2 * u;
        // Slopes are per unit of time, so they are scaled by dx to match u, which runs from 0 to
        // 1. At u = 0.5 the two values weigh 0.5 each and the slopes 0.125 * dx and -0.125 * dx.
        return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * a.outSlope * dx + (u3 - u2) * b.inSlope * dx + (3 * u2 - 2 * u3) * b.value;
    }

    template<class F>
    double Seconds(F f)
    {
        // Keeps the shortest of five runs, since interruptions by other work only lengthen a run.
        // The start value just has to exceed any real run.
        double best = 1e9;
        for (int run = 0; run < 5; ++run)
        {
            const auto start = std::chrono::steady_clock::now();
            f();
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    }

    void BM_EvaluateCached(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        for (auto _ : state)
            for (float t : f.times)
                benchmark::DoNotOptimize(f.curve.Evaluate(t));
        // Counts single evaluations, so the library also reports a rate per evaluation and not per
        // pass over the million times.
        state.SetItemsProcessed(state.iterations() * kTimes);
    }
    BENCHMARK(BM_EvaluateCached)->Unit(benchmark::kMillisecond);

    void BM_EvaluateUncached(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        for (auto _ : state)
            for (float t : f.times)
                benchmark::DoNotOptimize(f.curve.EvaluateWithoutCache(t));
        state.SetItemsProcessed(state.iterations() * kTimes);
    }
    BENCHMARK(BM_EvaluateUncached)->Unit(benchmark::kMillisecond);

    void BM_BinarySearchHermiteFloor(benchmark::State& state)
    {
        Fixture& f = GetFixture();
        for (auto _ : state)
            for (float t : f.times)
                benchmark::DoNotOptimize(Floor(f.keys, t));
        state.SetItemsProcessed(state.iterations() * kTimes);
    }
    BENCHMARK(BM_BinarySearchHermiteFloor)->Unit(benchmark::kMillisecond);

    const int kAnimatedTransforms = 100;
    const int kCurveKeys = 8;

    // Nothing here moves this value, so the clock handed to the TimeManager reads 0. The
    // animation's time comes from the SetTime calls, which makes the frames repeatable.
    double s_Clock = 0.0;
    double Clock() { return s_Clock; }

    // Puts both managers in the manager table first, then makes the object with the Animation,
    // then fills the clip. Playing comes last, once the clip is complete and added and the time is
    // 0.
    struct SamplingFixture
    {
        TimeManager* time;
        AnimationManager* manager;
        GameObject* root;
        Animation* animation;
        AnimationClip* clip;
        double now = 0.0;

        SamplingFixture()
        {
            TimeManager::SetClock(&Clock);
            time = static_cast<TimeManager*>(Object::CreateObjectOfClass(ClassID_TimeManager, 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kTimeManager, time);
            manager = static_cast<AnimationManager*>(Object::CreateObjectOfClass(ClassID_AnimationManager, 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kAnimationManager, manager);
            root = CreateGameObject("Root", "Transform", "Animation", nullptr);
            animation = root->QueryComponent<Animation>();
            clip = static_cast<AnimationClip*>(Object::CreateObjectOfClass(ClassID_AnimationClip, 0, kMemAnimation, kCreateObjectDefault));
            clip->SetName("loop");
            clip->SetWrapMode(kWrapLoop);
            std::mt19937 random(99);
            std::uniform_real_distribution<float> value(-1.0f, 1.0f);
            for (int i = 0; i < kAnimatedTransforms; ++i)
            {
                // The name doubles as the curves' path: the bone is a direct child of the root, so
                // its path has no slash.
                const std::string name = FormatString("Bone%d", i);
                GameObject* bone = CreateGameObject(name.c_str(), "Transform", nullptr);
                bone->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>(), 0);
                QuaternionCurve rotation;
                Vector3Curve position, scale;
                rotation.path = position.path = scale.path = name;
                for (int k = 0; k < kCurveKeys; ++k)
                {
                    const float t = float(k) * 0.25f;
                    // With w fixed at 1 the quaternion is at least 1 long before it is normalised,
                    // so a random draw cannot come near zero length.
                    rotation.curve.AddKey(KeyframeTpl<Quaternionf>(t, NormalizeSafe(Quaternionf(value(random), value(random), value(random), 1.0f))));
                    position.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(value(random), value(random), value(random))));
                    scale.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(1.0f + 0.1f * value(random), 1.0f, 1.0f)));
                }
                // The three lists grow together, so index i means the same transform in each. The
                // array floor relies on that.
                clip->GetRotationCurves().push_back(rotation);
                clip->GetPositionCurves().push_back(position);
                clip->GetScaleCurves().push_back(scale);
            }
            // The curves were pushed straight into the clip's lists, so the clip is told of the
            // change before it is added and played.
            clip->NotifyModified();
            animation->AddClip(clip);
            time->SetTime(0.0);
            animation->Play("loop", 0);
        }

        // Steps the time by 1/60 s and lets the manager do the whole frame. The time carries on
        // between benchmark calls; the keys span 7 * 0.25 = 1.75 s, so the loop comes round every
        // 105 frames.
        void Frame()
        {
            now += 1.0 / 60.0;
            time->SetTime(now);
            manager->Update();
        }
    };

    SamplingFixture& GetSampling()
    {
        static SamplingFixture fixture;
        return fixture;
    }

    void BM_SampleAnimatedTransforms(benchmark::State& state)
    {
        SamplingFixture& f = GetSampling();
        for (auto _ : state)
            f.Frame();
        state.SetItemsProcessed(state.iterations() * kAnimatedTransforms);
    }
    BENCHMARK(BM_SampleAnimatedTransforms)->Unit(benchmark::kMicrosecond);

    void BM_EvaluateSameCurvesIntoArrayFloor(benchmark::State& state)
    {
        SamplingFixture& f = GetSampling();
        std::vector<float> out(size_t(kAnimatedTransforms) * 10);
        AnimationClip& clip = *f.clip;
        double now = 0.0;
        for (auto _ : state)
        {
            now += 1.0 / 60.0;
            // Folds the growing time back into the clip's range: with keys from 0 to 1.75, a time
            // of 2.0 lands at 0.25. Without it EvaluateClamp would hold the last key.
            const float t = AnimationState::WrapTime(float(now), clip.GetRange(), kWrapLoop);
            float* o = out.data();
            for (int i = 0; i < kAnimatedTransforms; ++i)
            {
                const Vector3f p = clip.GetPositionCurves()[size_t(i)].curve.EvaluateClamp(t);
                const Quaternionf q = clip.GetRotationCurves()[size_t(i)].curve.EvaluateClamp(t);
                const Vector3f s = clip.GetScaleCurves()[size_t(i)].curve.EvaluateClamp(t);
                o[0] = p.x, o[1] = p.y, o[2] = p.z, o[3] = q.x, o[4] = q.y, o[5] = q.z, o[6] = q.w, o[7] = s.x, o[8] = s.y, o[9] = s.z;
                o += 10;
            }
            benchmark::DoNotOptimize(out.data());
            // Together with the line above this makes the compiler treat the array as read, so the
            // ten stores per transform cannot be dropped.
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kAnimatedTransforms);
    }
    BENCHMARK(BM_EvaluateSameCurvesIntoArrayFloor)->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    RegisterAllClasses();
    Object::RunClassRegistration();
    Object::RunClassInitializers();
    InitManagerTableClassIDs();

    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags the library knows, so what is left in argv is a
    // mistake and ends the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter({{"Sampling 100 transforms x 10 curves / evaluating them into an array", "BM_SampleAnimatedTransforms",
                             "BM_EvaluateSameCurvesIntoArrayFloor", 4.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);

    Fixture& f = GetFixture();
    // Being volatile, it forces every sum to be read and written, so no evaluation can be
    // optimised away. The same small cost sits in all three loops and pulls the ratios slightly
    // towards 1.
    volatile float sink = 0.0f;
    const double cached = Seconds([&] { for (float t : f.times) sink = sink + f.curve.Evaluate(t); });
    const double uncached = Seconds([&] { for (float t : f.times) sink = sink + f.curve.EvaluateWithoutCache(t); });
    const double floor = Seconds([&] { for (float t : f.times) sink = sink + Floor(f.keys, t); });
    // With a million evaluations per run, milliseconds read directly as nanoseconds per
    // evaluation: 12 ms is 12 ns.
    std::printf("64 keys, %d random times: cached %.2f ms, uncached %.2f ms, floor %.2f ms\n", kTimes, cached * 1e3, uncached * 1e3, floor * 1e3);
    std::printf("ratio cached/floor %.2f, uncached/floor %.2f\n", cached / floor, uncached / floor);
    benchmark::Shutdown();
    return 0;
}

// SampleClip of a 30-node clip (300 curves) played forwards, streamed and dense, against a
// plain loop that evaluates the same cubic keys through a cursor per curve or lerps the
// same frames from a flat array (the floors); ComputeGlobalPose and a four-pose
// BlendSkeletonPoses over 30 nodes against the same formulas (the same refined reciprocal
// square root included) as a plain scalar loop; and on a 16-node humanoid the time per call of
// BuildSkeletonFromHumanPose, ApplyHumanIK with two foot goals and SpreadLimbTwist beside
// ComputeGlobalPose of the same skeleton; EvaluateLayerMotions of a 30-node layer in a
// transition from four clips to one against a plain loop sampling and blending the same five
// dense clips.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>
#include "Benchmarks/RatioReporter.h"
#include "Runtime/Motivo/Clip.h"
#include "Runtime/Motivo/HumanIK.h"
#include "Runtime/Motivo/RuntimeObjects.h"
#include "Runtime/Motivo/Skeleton.h"

using namespace motivo;

namespace
{
    // Times parts of an animation runtime, mostly beside a plain loop that does the same
    // arithmetic on the same data, and reports the ratios of the pairs listed in main. The input
    // lives in four fixtures, ClipData, PoseData, Humanoid and LayerData, each built on first use
    // by an accessor function and then kept for the rest of the process. LayerData borrows the
    // skeleton of PoseData and the binding builder of ClipData. Random input comes from fixed
    // seeds, so runs see the same numbers. Benchmarks share the fixtures' output poses and
    // overwrite them, so a result holds only until the next benchmark.
    const uint32_t kCurves = 300;
    const int kSegments = 30;
    const float kLength = 1.0f;
    const float kStep = 1.0f / 60.0f;

    // A cubic that starts at time and is evaluated on u = t - time as ((a * u + b) * u + c) * u +
    // d, so d is the value at the key itself.
    struct Segment { float time, a, b, c, d; };

    // The bit pattern of a float as a stream word, 1.0f becoming 0x3F800000. memcpy does this
    // without breaking the aliasing rules.
    uint32_t Word(float v)
    {
        uint32_t w;
        std::memcpy(&w, &v, 4);
        return w;
    }

    // The same keys as a stream and as plain per-curve segment lists, and frames of both.
    struct ClipData
    {
        // Declared first because members are initialized in order of declaration and the two clips
        // below already allocate from it.
        memory::MotivoAllocator allocator{kMemAnimation};
        // Indexed by curve, then by key in rising time, which lets the plain loop move a cursor
        // forwards.
        std::vector<std::vector<Segment>> segments;
        // Stored frame after frame: curve c of frame f is at f * kCurves + c.
        std::vector<float> frames;
        // One more than 60, so that there is a sample at both ends of the second: frames 0 to 60.
        int32_t frameCount = int32_t(kLength * 60.0f) + 1;
        Clip* streamed = memory::AllocateRecord<Clip>(allocator, 4);
        Clip* dense = memory::AllocateRecord<Clip>(allocator, 4);

        ClipData()
        {
            std::mt19937 random(3);
            std::uniform_real_distribution<float> value(-1.0f, 1.0f);
            segments.resize(kCurves);
            std::vector<uint32_t> words;
            for (int s = 0; s < kSegments; ++s)
            {
                // Keys are evenly spaced and start at 0: s = 3 gives 0.1, and the last, s = 29,
                // about 0.967.
                const float time = kLength * float(s) / kSegments;
                // A stream frame is its time, its number of keys, and five words for each key:
                // curve index, a, b, c, d. With 300 curves that is 2 + 300 * 5 = 1502 words per
                // frame.
                words.push_back(Word(time));
                words.push_back(kCurves);
                for (uint32_t c = 0; c < kCurves; ++c)
                {
                    // A braced list is evaluated from left to right, so the four random values are
                    // drawn in a fixed order. The same key then goes to both the segment list and
                    // the stream.
                    const Segment key = { time, value(random), value(random), value(random), value(random) };
                    segments[c].push_back(key);
                    words.push_back(c);
                    words.push_back(Word(key.a));
                    words.push_back(Word(key.b));
                    words.push_back(Word(key.c));
                    words.push_back(Word(key.d));
                }
            }
            // The stream closes with a frame at time 2, beyond the times that Advance returns, so
            // playback has a later frame to look at but does not reach it.
            words.push_back(Word(kLength + 1.0f));
            words.push_back(1);
            // The one key of the closing frame: curve index 0 and four zero coefficients, whose
            // float bits are zero too.
            for (int i = 0; i < 5; ++i)
                words.push_back(0);
            // The clip refers to its words instead of holding them. The vector dies with this
            // constructor, so the words are copied into memory that stays with the allocator.
            uint32_t* data = memory::AllocateArray<uint32_t>(allocator, uint32_t(words.size()), 4);
            std::memcpy(data, words.data(), words.size() * 4);
            // The count is in 32-bit words, not keys: 30 * 1502 + 7 = 45,067.
            streamed->m_StreamedClip.data.count = uint32_t(words.size());
            streamed->m_StreamedClip.data.data.Set(data);
            streamed->m_StreamedClip.curveCount = kCurves;
            streamed->m_Binding.Set(Binding());

            frames.resize(size_t(frameCount) * kCurves);
            // Fresh random values, not samples of the cubics above. The dense clip therefore has
            // to be compared with the plain lerp over these frames, not with the streamed clip.
            for (float& f : frames)
                f = value(random);
            float* samples = memory::AllocateArray<float>(allocator, uint32_t(frames.size()), 4);
            std::memcpy(samples, frames.data(), frames.size() * 4);
            DenseClip& d = dense->m_DenseClip;
            d.m_FrameCount = frameCount;
            d.m_CurveCount = kCurves;
            d.m_SampleRate = 60.0f;
            d.m_BeginTime = 0.0f;
            // The count is in floats over the whole table, 61 * 300 = 18,300.
            d.m_SampleArray.count = uint32_t(frames.size());
            d.m_SampleArray.data.Set(samples);
            dense->m_Binding.Set(Binding());
        }
        // Makes a new binding of kCurves float entries on each call, numbered from 1 in the first
        // field and from 0 in the last. LayerData calls it too, so those bindings live in this
        // allocator.
        ValueArrayConstant* Binding()
        {
            ValueArrayConstant* binding = memory::AllocateRecord<ValueArrayConstant>(allocator, 4);
            ValueConstant* entries = memory::AllocateArray<ValueConstant>(allocator, kCurves, 4);
            for (uint32_t c = 0; c < kCurves; ++c)
                entries[c] = { c + 1, 0, kFloatType, c };
            binding->m_Count = kCurves;
            binding->m_ValueArray.Set(entries);
            return binding;
        }
    };

    // Built by the first caller, before its timed loop starts. Nothing deletes the object, so no
    // destructor runs at exit while something still points into it.
    ClipData& Data()
    {
        static ClipData* data = new ClipData();
        return *data;
    }

    // Steps a sixtieth of a second and restarts at exactly 0 on reaching the end, dropping the
    // remainder. The result is thus below kLength for the times used here, and a time lower than
    // the last one means a restart.
    float Advance(float t) { t += kStep; return t >= kLength ? 0.0f : t; }

    // Memory and output are created once and passed to every call, so the clip plays on from frame
    // to frame as it would in a running animation.
    void BM_SampleClipStreamed(benchmark::State& state)
    {
        ClipData& data = Data();
        ClipMemory* memory = CreateClipMemory(*data.streamed, data.allocator);
        ClipOutput* output = CreateClipOutput(*data.streamed, data.allocator);
        float t = 0.0f;
        for (auto _ : state)
        {
            SampleClip(*data.streamed, t, *memory, *output);
            // Exposes one output value to the compiler as used, so that the sampling cannot be
            // dropped as dead code.
            benchmark::DoNotOptimize(output->m_Values->m_FloatValues[7]);
            t = Advance(t);
        }
    }
    BENCHMARK(BM_SampleClipStreamed);

    // The floor for the streamed clip: each curve remembers its current segment, so a small step
    // forwards costs at most a short search.
    void BM_PlainKeyLoop(benchmark::State& state)
    {
        ClipData& data = Data();
        std::vector<int> cursor(kCurves, 0);
        std::vector<float> out(kCurves);
        // last starts below 0, so the first frame is not taken for a restart.
        float t = 0.0f, last = -1.0f;
        for (auto _ : state)
        {
            // The cursors only move forwards. When the time wraps to 0 they must go back to the
            // first key, or the curves would stay on their last segments.
            if (t < last)
                std::fill(cursor.begin(), cursor.end(), 0);
            for (uint32_t c = 0; c < kCurves; ++c)
            {
                const std::vector<Segment>& keys = data.segments[c];
                int& k = cursor[c];
                // Moves on while the next key lies strictly before t. At t = 0.05, with keys at 0,
                // 0.033 and 0.067, the cursor stops at 1. The size check holds it on the last key,
                // which serves until the end of the clip.
                while (k + 1 < int(keys.size()) && keys[size_t(k) + 1].time < t)
                    ++k;
                const Segment& s = keys[size_t(k)];
                // Time is local to the segment: at t = 0.05 on the key at 0.033, u is about 0.017.
                const float u = t - s.time;
                out[c] = ((s.a * u + s.b) * u + s.c) * u + s.d;
            }
            benchmark::DoNotOptimize(out[7]);
            last = t;
            t = Advance(t);
        }
    }
    BENCHMARK(BM_PlainKeyLoop);

    void BM_SampleClipDense(benchmark::State& state)
    {
        ClipData& data = Data();
        ClipMemory* memory = CreateClipMemory(*data.dense, data.allocator);
        ClipOutput* output = CreateClipOutput(*data.dense, data.allocator);
        float t = 0.0f;
        for (auto _ : state)
        {
            SampleClip(*data.dense, t, *memory, *output);
            benchmark::DoNotOptimize(output->m_Values->m_FloatValues[7]);
            // The extra 0.003 makes the step about 1.18 frames, so the samples fall between frames
            // and the interpolation has real work. BM_PlainFrameLerp takes the same steps.
            t = Advance(t + 0.003f);
        }
    }
    BENCHMARK(BM_SampleClipDense);

    // The floor for the dense clip: one pair of neighbouring rows and one fraction serve all 300
    // curves.
    void BM_PlainFrameLerp(benchmark::State& state)
    {
        ClipData& data = Data();
        std::vector<float> out(kCurves);
        float t = 0.0f;
        for (auto _ : state)
        {
            // Time in frames, split into a whole frame and a fraction: t = 0.03 gives f = 1.8, w =
            // 1 and r = 0.8, so a curve takes a fifth of frame 1 and four fifths of frame 2.
            const float f = t * 60.0f;
            const int w = int(f);
            const float r = f - float(w);
            // Both rows are clamped to the last frame, number 60, so a time at the very end would
            // read that row twice instead of running past the table.
            const int f0 = std::min(w, data.frameCount - 1), f1 = std::min(w + 1, data.frameCount - 1);
            const float* s0 = data.frames.data() + size_t(f0) * kCurves;
            const float* s1 = data.frames.data() + size_t(f1) * kCurves;
            for (uint32_t c = 0; c < kCurves; ++c)
                out[c] = s0[c] + (s1[c] - s0[c]) * r;
            benchmark::DoNotOptimize(out[7]);
            t = Advance(t + 0.003f);
        }
    }
    BENCHMARK(BM_PlainFrameLerp);

    // A 30-node skeleton: a spine of ten with two limbs of ten.
    struct PoseData
    {
        memory::MotivoAllocator allocator{kMemAnimation};
        Skeleton* skeleton = memory::AllocateRecord<Skeleton>(allocator, 4);
        // Four input poses of the same skeleton. The blends read all four, the global pose
        // benchmarks the first.
        SkeletonPose* local[4];
        // Output shared by the global pose and blend benchmarks, each of which overwrites it.
        SkeletonPose* global;
        // A plain copy of the parent indices for the scalar loop.
        std::vector<int32_t> parents;
        PoseData()
        {
            const uint32_t n = 30;
            SkeletonNode* nodes = memory::AllocateArray<SkeletonNode>(allocator, n, 4);
            for (uint32_t i = 0; i < n; ++i)
            {
                // Node 0 is the root, 1 to 9 continue the spine, and 10 and 20 both branch off
                // node 5; the rest follow their predecessor. A parent always has a lower index
                // than its child, which the single forward pass of BM_ScalarGlobalPose depends on.
                const int32_t parent = i == 0 ? -1 : (i == 10 || i == 20 ? 5 : int32_t(i) - 1);
                // The second field is -1 because this skeleton gets no bone axes; in Humanoid the
                // same field holds an index into the axes array.
                nodes[i] = { parent, -1 };
                parents.push_back(parent);
            }
            skeleton->m_Count = n;
            skeleton->m_Node.Set(nodes);
            std::mt19937 random(5);
            std::uniform_real_distribution<float> value(-1.0f, 1.0f);
            for (SkeletonPose*& pose : local)
            {
                pose = CreateSkeletonPose(*skeleton, allocator);
                for (uint32_t i = 0; i < n; ++i)
                {
                    xform& x = pose->m_X[i];
                    x.t = Float4(value(random), value(random), value(random), 0);
                    // With w set to 1 the length is at least 1 before normalizing, so a near-zero
                    // quaternion cannot come up.
                    x.q = Normalize(Float4(value(random), value(random), value(random), 1.0f));
                    // Scales stay between 0.9 and 1.1, so they are positive and the powers taken
                    // in the blend are well defined.
                    x.s = Float4(1.0f + 0.1f * value(random), 1.0f, 1.0f + 0.1f * value(random), 1.0f);
                }
            }
            global = CreateSkeletonPose(*skeleton, allocator);
        }
    };

    // Built once and kept. LayerData stores a pointer to this skeleton, so it must stay alive.
    PoseData& Poses()
    {
        static PoseData* data = new PoseData();
        return *data;
    }

    // The formulas of the kernels written out on scalars, with the same refined reciprocal
    // square root.
    struct Scalar
    {
        // Scales q in place by its reciprocal length, so q must not be zero. The square root is
        // the runtime's own, which keeps its cost and rounding the same on both sides.
        static void Normalize(float* q)
        {
            const float k = motivo::RSqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (int i = 0; i < 4; ++i)
                q[i] *= k;
        }
        // Applies the parent p to the child c: the child's offset is scaled, rotated and moved by
        // the parent, the rotations are multiplied and the scales multiplied by component.
        static void Compose(const xform& p, const xform& c, xform& r)
        {
            const float vx = p.s.x * c.t.x, vy = p.s.y * c.t.y, vz = p.s.z * c.t.z;
            const float qx = p.q.x, qy = p.q.y, qz = p.q.z, qw = p.q.w;
            // Rotation of v by a unit quaternion without a matrix: (2w² - 1)v + 2(q·v)q + 2w(q ×
            // v). For a quarter turn about z, q = (0, 0, 0.707, 0.707), and v = (1, 0, 0), a and d
            // are 0 and the cross term alone gives (0, 1, 0).
            const float a = 2.0f * qw * qw - 1.0f, d = 2.0f * (qx * vx + qy * vy + qz * vz), w2 = 2.0f * qw;
            r.t.x = p.t.x + a * vx + d * qx + w2 * (qy * vz - qz * vy);
            r.t.y = p.t.y + a * vy + d * qy + w2 * (qz * vx - qx * vz);
            r.t.z = p.t.z + a * vz + d * qz + w2 * (qx * vy - qy * vx);
            r.t.w = p.t.w + p.s.w * c.t.w;
            // The quaternion product with the parent on the left. The order matters, because
            // swapping the factors would apply the child's turn in the wrong space.
            float q[4] = { qw * c.q.x + qx * c.q.w + qy * c.q.z - qz * c.q.y, qw * c.q.y - qx * c.q.z + qy * c.q.w + qz * c.q.x,
                           qw * c.q.z + qx * c.q.y - qy * c.q.x + qz * c.q.w, qw * c.q.w - qx * c.q.x - qy * c.q.y - qz * c.q.z };
            // The product of unit quaternions drifts from unit length by rounding, and the next
            // node down the chain builds on this one, so it is corrected at every step.
            Normalize(q);
            r.q = Float4(q[0], q[1], q[2], q[3]);
            r.s = Float4(p.s.x * c.s.x, p.s.y * c.s.y, p.s.z * c.s.z, p.s.w * c.s.w);
        }
    };

    void BM_ComputeGlobalPose(benchmark::State& state)
    {
        PoseData& data = Poses();
        for (auto _ : state)
        {
            ComputeGlobalPose(*data.skeleton, *data.local[0], *data.global);
            // Node 29 is the end of a limb, so its value depends on the whole chain above it.
            benchmark::DoNotOptimize(data.global->m_X[29].t.x);
        }
    }
    BENCHMARK(BM_ComputeGlobalPose);

    void BM_ScalarGlobalPose(benchmark::State& state)
    {
        PoseData& data = Poses();
        const xform* l = data.local[0]->m_X.Get();
        xform* g = data.global->m_X.Get();
        for (auto _ : state)
        {
            // The root has parent -1, which must not be used as an index; its global pose is its
            // local one, and the loop starts at 1.
            g[0] = l[0];
            // Ascending order guarantees that the parent's global pose has been written before a
            // child reads it.
            for (uint32_t n = 1; n < 30; ++n)
                Scalar::Compose(g[data.parents[n]], l[n], g[n]);
            benchmark::DoNotOptimize(g[29].t.x);
        }
    }
    BENCHMARK(BM_ScalarGlobalPose);

    // The weights add up to 1. LayerData uses them again for the four clips of its first state.
    const float kWeights[4] = { 0.4f, 0.3f, 0.2f, 0.1f };

    void BM_BlendSkeletonPoses(benchmark::State& state)
    {
        PoseData& data = Poses();
        const SkeletonPose* poses[4] = { data.local[0], data.local[1], data.local[2], data.local[3] };
        for (auto _ : state)
        {
            BlendSkeletonPoses(*data.global, poses, kWeights, 4);
            benchmark::DoNotOptimize(data.global->m_X[29].q.x);
        }
    }
    BENCHMARK(BM_BlendSkeletonPoses);

    // The floor for the four-pose blend: a weighted sum for translation, a sign-corrected sum for
    // rotation and a weighted product for scale.
    void BM_ScalarBlendPoses(benchmark::State& state)
    {
        PoseData& data = Poses();
        xform* r = data.global->m_X.Get();
        for (auto _ : state)
        {
            for (uint32_t i = 0; i < 30; ++i)
            {
                // Sums start at 0, but scale is a product and starts at 1.
                float t[4] = { 0, 0, 0, 0 }, q[4] = { 0, 0, 0, 0 }, s[4] = { 1, 1, 1, 1 };
                for (int k = 0; k < 4; ++k)
                {
                    const xform& x = data.local[k]->m_X[i];
                    const float w = kWeights[k];
                    const float* xt = &x.t.x;
                    const float* xq = &x.q.x;
                    const float* xs = &x.s.x;
                    // q and -q are the same rotation, so a pose on the opposite side of the
                    // running sum is added negated; otherwise the two would partly cancel. For the
                    // first pose the dot product is 0, which keeps the weight positive.
                    const float sign = q[0] * xq[0] + q[1] * xq[1] + q[2] * xq[2] + q[3] * xq[3] < 0.0f ? -w : w;
                    for (int c = 0; c < 4; ++c)
                    {
                        t[c] += w * xt[c];
                        q[c] += sign * xq[c];
                        // A geometric mean: a scale of 1.1 at weight 0.4 with the others at 1
                        // gives 1.1 to the power 0.4, about 1.039. The power is taken of the
                        // magnitude, as a negative base would give NaN, and the sign is that of
                        // the last pose blended.
                        s[c] = std::copysign(1.0f, xs[c]) * std::fabs(s[c]) * powf(std::fabs(xs[c]), w);
                    }
                }
                q[3] += 0.0f;  // the weights add up to 1: no identity share
                // A weighted sum of unit quaternions is generally shorter than 1 and has to be
                // brought back to unit length.
                Scalar::Normalize(q);
                r[i].t = Float4(t[0], t[1], t[2], t[3]);
                r[i].q = Float4(q[0], q[1], q[2], q[3]);
                r[i].s = Float4(s[0], s[1], s[2], s[3]);
            }
            benchmark::DoNotOptimize(r[29].q.x);
        }
    }
    BENCHMARK(BM_ScalarBlendPoses);

    // A T-posed humanoid: hips, legs, spine, head and arms with bone axes along each bone.
    struct Humanoid
    {
        memory::MotivoAllocator a{kMemAnimation};
        Skeleton* skeleton = memory::AllocateRecord<Skeleton>(a, 4);
        HumanConstant* human = memory::AllocateRecord<HumanConstant>(a, 16);
        SkeletonPose* reference;
        SkeletonPose* local;
        SkeletonPose* global;
        SkeletonPose* scratch;
        // pose is the input for building the skeleton; output is filled by that call and later
        // carries the foot goals for the IK benchmark.
        HumanPose pose, output;

        // A rotation about a unit axis, with the half angle that quaternions need: a quarter turn
        // about z becomes (0, 0, 0.707, 0.707).
        static float4 About(float x, float y, float z, float radians)
        {
            const float s = std::sin(radians * 0.5f);
            return Float4(x * s, y * s, z * s, std::cos(radians * 0.5f));
        }
        Humanoid()
        {
            // One row of the table below: parent row, offset from the parent in the xy plane, the
            // frame of the bone, and its human bone slot or -1 for none.
            struct Bone { int32_t parent; float x, y; float4 frame; int human; };
            // Each frame turns the x axis to the direction of the bone: up to +y, down to -y, left
            // to -x, while right leaves it alone.
            const float4 down = About(0, 0, 1, -1.5707964f), up = About(0, 0, 1, 1.5707964f), left = About(0, 1, 0, 3.1415927f),
                         right = Float4(0, 0, 0, 1);
            // The parent numbers are row numbers, so moving a row means renumbering its children,
            // and parents must stay above them. Offsets add up along the chain: the left hand in
            // row 12 ends at x = -0.2 - 0.3 - 0.25 = -0.75 and y = 1.0 + 0.1 + 0.35 = 1.45.
            const Bone bones[16] = {
                { -1, 0, 0, right, -1 }, { 0, 0, 1.0f, up, kHips },
                { 1, -0.1f, -0.05f, down, kLeftUpperLeg }, { 2, 0, -0.45f, down, kLeftLowerLeg }, { 3, 0, -0.45f, down, kLeftFoot },
                { 1, 0.1f, -0.05f, down, kRightUpperLeg }, { 5, 0, -0.45f, down, kRightLowerLeg }, { 6, 0, -0.45f, down, kRightFoot },
                { 1, 0, 0.1f, up, kSpine }, { 8, 0, 0.5f, up, kHead },
                { 8, -0.2f, 0.35f, left, kLeftUpperArm }, { 10, -0.3f, 0, left, kLeftLowerArm }, { 11, -0.25f, 0, left, kLeftHand },
                { 8, 0.2f, 0.35f, right, kRightUpperArm }, { 13, 0.3f, 0, right, kRightLowerArm }, { 14, 0.25f, 0, right, kRightHand },
            };
            SkeletonNode* nodes = memory::AllocateArray<SkeletonNode>(a, 16, 4);
            // One fewer than the nodes, because the root has no axes; node i uses entry i - 1.
            BoneAxes* axes = memory::AllocateArray<BoneAxes>(a, 15, 16);
            skeleton->m_Count = 16;
            skeleton->m_Node.Set(nodes);
            skeleton->m_AxesArray.Set(axes);
            skeleton->m_AxesCount = 15;
            reference = CreateSkeletonPose(*skeleton, a);
            // Marks every human bone as absent before the next loop fills in those the table has;
            // bones that the table lacks keep -1.
            for (int b = 0; b < kHumanBoneCount; ++b)
            {
                human->m_HumanBoneIndex[b] = -1;
                human->m_HumanBoneMass[b] = 1.0f;
            }
            for (int32_t i = 0; i < 16; ++i)
            {
                // For the root, i - 1 is -1, the same mark for no axes as in PoseData.
                nodes[i] = { bones[i].parent, i - 1 };
                reference->m_X[uint32_t(i)].t = Float4(bones[i].x, bones[i].y, 0, 0);
                // Skips the root, for which i - 1 would be an index before the array.
                if (i > 0)
                    axes[i - 1] = { bones[i].frame, bones[i].frame, Float4(1, 1, 1, 1), Float4(-1, -1, -1, 0), Float4(1, 1, 1, 0), 0.1f, 1 };
                // The root has no slot, and its -1 must not be used as an index.
                if (bones[i].human >= 0)
                    human->m_HumanBoneIndex[bones[i].human] = i;
            }
            human->m_RootX = IdentityXForm();
            human->m_Skeleton.Set(skeleton);
            human->m_SkeletonPose.Set(reference);
            human->m_Scale = 1.0f;
            human->m_UpperArmTwist = human->m_LowerArmTwist = human->m_UpperLegTwist = human->m_LowerLegTwist = 0.5f;
            local = CreateSkeletonPose(*skeleton, a);
            global = CreateSkeletonPose(*skeleton, a);
            scratch = CreateSkeletonPose(*skeleton, a);
            InitHumanPose(pose);
            // Set after InitHumanPose, so that the call does not overwrite these entries. They
            // move the body out of its initial pose.
            pose.m_DoFArray[21] = pose.m_DoFArray[29] = 0.3f;
            pose.m_DoFArray[39] = pose.m_DoFArray[48] = 0.4f;
            pose.m_DoFArray[40] = 0.5f;
            pose.m_DoFArray[22] = 0.4f;
            InitHumanPose(output);
        }
    };

    // One body for the four humanoid benchmarks, which all work on its local and global poses.
    Humanoid& Body()
    {
        static Humanoid* body = new Humanoid();
        return *body;
    }

    void BM_BuildSkeletonFromHumanPose(benchmark::State& state)
    {
        Humanoid& h = Body();
        for (auto _ : state)
        {
            // Writes the output pose, the local pose and the global pose from the same input on
            // every pass, so the work does not depend on earlier passes.
            BuildSkeletonFromHumanPose(*h.human, h.pose, nullptr, IdentityXForm(), h.output, *h.local, *h.global);
            benchmark::DoNotOptimize(h.local->m_X[3].q.x);
        }
    }
    BENCHMARK(BM_BuildSkeletonFromHumanPose);

    void BM_ApplyHumanIKTwoFeet(benchmark::State& state)
    {
        Humanoid& h = Body();
        // Run once before the timing to get a posed body and a filled output for the goals to go
        // into.
        BuildSkeletonFromHumanPose(*h.human, h.pose, nullptr, IdentityXForm(), h.output, *h.local, *h.global);
        // ApplyHumanIK changes the local pose in place, so the starting pose is kept aside.
        std::vector<xform> start(h.local->m_X.Get(), h.local->m_X.Get() + 16);
        // The goals are written after the build, which fills the same output pose and would
        // replace them.
        h.output.m_GoalArray[0].m_X.t = Float4(-0.05f, 0.2f, 0.1f, 0);
        h.output.m_GoalArray[1].m_X.t = Float4(0.12f, 0.15f, -0.05f, 0);
        h.output.m_GoalArray[0].m_WeightT = h.output.m_GoalArray[1].m_WeightT = 1.0f;
        for (auto _ : state)
        {
            // Without the restore, every pass after the first would begin with legs that have
            // already been moved to their goals.
            std::copy(start.begin(), start.end(), h.local->m_X.Get());
            // The global pose has to match the restored local pose before the solver uses it. This
            // call and the copy are part of the measured time, so the ratio to
            // BM_HumanoidGlobalPose includes about one global pose for them.
            ComputeGlobalPose(*h.skeleton, *h.local, *h.global);
            ApplyHumanIK(*h.human, h.output, *h.local, *h.global, *h.scratch);
            benchmark::DoNotOptimize(h.local->m_X[3].q.x);
        }
    }
    BENCHMARK(BM_ApplyHumanIKTwoFeet);

    void BM_SpreadLimbTwist(benchmark::State& state)
    {
        Humanoid& h = Body();
        BuildSkeletonFromHumanPose(*h.human, h.pose, nullptr, IdentityXForm(), h.output, *h.local, *h.global);
        std::vector<xform> start(h.local->m_X.Get(), h.local->m_X.Get() + 16);
        for (auto _ : state)
        {
            // The twist is spread in place as well, so each pass starts from the saved pose; the
            // copy counts towards the time.
            std::copy(start.begin(), start.end(), h.local->m_X.Get());
            SpreadLimbTwist(*h.human, *h.local, *h.scratch);
            benchmark::DoNotOptimize(h.local->m_X[3].q.x);
        }
    }
    BENCHMARK(BM_SpreadLimbTwist);

    // The unit in which the three humanoid ratios are expressed. It takes the local pose as the
    // previous benchmark left it, since just the time matters here.
    void BM_HumanoidGlobalPose(benchmark::State& state)
    {
        Humanoid& h = Body();
        for (auto _ : state)
        {
            ComputeGlobalPose(*h.skeleton, *h.local, *h.global);
            benchmark::DoNotOptimize(h.global->m_X[15].t.x);
        }
    }
    BENCHMARK(BM_HumanoidGlobalPose);

    // One controller layer in a transition from a state of four clips (the freeform tree's
    // weights at one point) to a state of one clip: five dense 30-node clips of 300 curves
    // evaluated into slots and blended by EvaluateLayerMotions, against a plain loop that
    // lerps the same five clips' frames into poses and blends them by the same weights.
    struct LayerData
    {
        memory::MotivoAllocator allocator{kMemAnimation};
        static const uint32_t kNodes = 30, kClips = 5;
        // Effective weights for the plain loop: the first state's clips get 1 - 0.4 = 0.6 of their
        // own weights and the second state's clip gets 0.4, that is 0.24, 0.18, 0.12, 0.06 and
        // 0.4, together 1. They must agree with the blend factor and clip weights set at the end
        // of the constructor.
        const float weights[kClips] = { 0.6f * 0.4f, 0.6f * 0.3f, 0.6f * 0.2f, 0.6f * 0.1f, 0.4f };
        int32_t frameCount = 61;
        std::vector<std::vector<float>> frames;
        AvatarDefinition* avatar = memory::AllocateRecord<AvatarDefinition>(allocator, 16);
        ControllerDefinition* controller = memory::AllocateRecord<ControllerDefinition>(allocator, 16);
        AvatarStepArgs* args = nullptr;
        AvatarState* state = nullptr;
        AvatarScratch* scratch = nullptr;
        ClipBindingTable* bindings = nullptr;
        ClipResultTable* clips = nullptr;
        motivo::BlendingState* result = nullptr;
        SkeletonPose* plainPoses[kClips];
        SkeletonPose* plainResult = nullptr;
        // For each curve, the position of its float inside the transform of its node.
        uint32_t channels[kCurves];

        // Copies a list of pointers into an array of OffsetPtr from the allocator, which outlives
        // the temporary vector that the callers pass.
        template<class T>
        OffsetPtr<T>* Table(const std::vector<T*>& items)
        {
            OffsetPtr<T>* table = memory::AllocateZeroArray<OffsetPtr<T>>(allocator, uint32_t(items.size()), 4);
            for (size_t i = 0; i < items.size(); ++i)
                table[i].Set(items[i]);
            return table;
        }

        // A state of one 1D tree over leaves, numbered on from offset.
        statemachine::StateConstant* MakeState(uint32_t leaves, uint32_t offset)
        {
            using namespace statemachine;
            // Node 0 is the root. The leaves, if there are more than one, follow it in order; a
            // single clip needs no tree below the root, which is then the leaf itself.
            std::vector<BlendTreeNodeConstant*> nodes;
            BlendTreeNodeConstant* root = memory::AllocateRecord<BlendTreeNodeConstant>(allocator, 4);
            nodes.push_back(root);
            if (leaves > 1)
            {
                uint32_t* children = memory::AllocateArray<uint32_t>(allocator, leaves, 4);
                float* thresholds = memory::AllocateArray<float>(allocator, leaves, 4);
                for (uint32_t l = 0; l < leaves; ++l)
                {
                    // Shifted by one because the root takes index 0: leaf 0 is node 1.
                    children[l] = l + 1;
                    thresholds[l] = float(l);
                    BlendTreeNodeConstant* leaf = memory::AllocateRecord<BlendTreeNodeConstant>(allocator, 4);
                    leaf->m_ClipID = l;
                    leaf->m_Duration = 1.0f;
                    nodes.push_back(leaf);
                }
                Blend1dDataConstant* data = memory::AllocateRecord<Blend1dDataConstant>(allocator, 4);
                data->m_ChildThresholdCount = leaves;
                data->m_ChildThresholdArray.Set(thresholds);
                root->m_ChildCount = leaves;
                root->m_ChildIndices.Set(children);
                root->m_Blend1dData.Set(data);
                // This root blends its children instead of playing a clip, so its ID is kept
                // outside the leaves' range of 0 to 3.
                root->m_ClipID = 0xFFFFFFFFu;
            }
            else
                root->m_Duration = 1.0f;
            BlendTreeConstant* tree = memory::AllocateRecord<BlendTreeConstant>(allocator, 4);
            tree->m_NodeCount = uint32_t(nodes.size());
            tree->m_NodeArray.Set(Table(nodes));
            StateConstant* s = memory::AllocateRecord<StateConstant>(allocator, 4);
            int32_t* index = memory::AllocateArray<int32_t>(allocator, 1, 4);
            *index = 0;
            uint32_t* ids = memory::AllocateArray<uint32_t>(allocator, leaves, 4);
            for (uint32_t l = 0; l < leaves; ++l)
                ids[l] = l;
            LeafInfoConstant* info = memory::AllocateZeroArray<LeafInfoConstant>(allocator, 1, 4);
            info->m_Count = leaves;
            info->m_IDArray.Set(ids);
            // Places the state's leaves in the layer's clip slots: the first state has offset 0
            // and slots 0 to 3, the second has offset 4 and slot 4. The clip tables filled in the
            // constructor use the same numbering.
            info->m_IndexOffset = offset;
            s->m_BlendTreeConstantIndexCount = 1;
            s->m_BlendTreeConstantIndexArray.Set(index);
            s->m_LeafInfoArray.Set(info);
            s->m_BlendTreeCount = 1;
            s->m_BlendTreeConstantArray.Set(Table(std::vector<BlendTreeConstant*>{ tree }));
            s->m_Speed = 1.0f;
            return s;
        }

        LayerData()
        {
            using namespace statemachine;
            // Builds PoseData if it does not exist yet; the layer animates that same 30-node
            // skeleton.
            PoseData& poses = Poses();
            SkeletonPose* rest = CreateSkeletonPose(*poses.skeleton, allocator);
            avatar->m_AvatarSkeleton.Set(poses.skeleton);
            avatar->m_DefaultPose.Set(rest);
            avatar->m_RootMotionBoneIndex = -1;

            // Transition 0 -> 1 that cannot be interrupted, so nothing is kept for one.
            StateConstant* from = MakeState(4, 0);
            StateConstant* to = MakeState(1, 4);
            TransitionConstant* transition = memory::AllocateRecord<TransitionConstant>(allocator, 4);
            transition->m_DestinationState = 1;
            transition->m_Atomic = true;
            from->m_TransitionConstantCount = 1;
            from->m_TransitionConstantArray.Set(Table(std::vector<TransitionConstant*>{ transition }));
            StateMachineConstant* machine = memory::AllocateRecord<StateMachineConstant>(allocator, 4);
            machine->m_StateConstantCount = 2;
            machine->m_StateConstantArray.Set(Table(std::vector<StateConstant*>{ from, to }));
            machine->m_MotionSetCount = 1;
            LayerDefinition* layer = memory::AllocateRecord<LayerDefinition>(allocator, 4);
            layer->m_DefaultWeight = 1.0f;
            controller->m_LayerCount = 1;
            controller->m_LayerArray.Set(Table(std::vector<LayerDefinition*>{ layer }));
            controller->m_StateMachineCount = 1;
            controller->m_StateMachineArray.Set(Table(std::vector<StateMachineConstant*>{ machine }));

            args = CreateAvatarStepArgs(allocator);
            state = CreateAvatarState(allocator);
            // The memory, scratch and tables are made from the controller and avatar, so both
            // definitions have to be complete before this point.
            ControllerMemory* controllerMemory = CreateControllerMemory(*controller, *avatar, allocator);
            state->m_ControllerMemory.Set(controllerMemory);
            scratch = CreateAvatarScratch(*avatar, allocator);
            scratch->m_ControllerScratch = CreateControllerScratch(*controller, *avatar, allocator);
            bindings = CreateClipBindingTable(*controller, allocator);
            clips = CreateClipResultTable(*controller, allocator);
            result = memory::AllocateRecord<motivo::BlendingState>(allocator, 16);
            result->m_DX = result->m_TargetX = result->m_PrevLeftFootX = result->m_PrevRightFootX = IdentityXForm();
            result->m_SkeletonPose.Set(CreateSkeletonPose(*poses.skeleton, allocator));

            // Every curve drives one channel of one node: t x y z, q x y z w, s x y z.
            static const uint32_t kChannel[10] = { 0, 1, 2, 4, 5, 6, 7, 8, 9, 10 };
            // A transform is read as twelve floats: t at 0 to 3, q at 4 to 7, s at 8 to 11. Ten
            // curves cover a node, leaving out the w of t and s. Curve 13 belongs to node 1 and
            // gets channel 4, its q.x.
            for (uint32_t c = 0; c < kCurves; ++c)
                channels[c] = kChannel[c % 10];
            std::mt19937 random(11);
            std::uniform_real_distribution<float> value(-1.0f, 1.0f);
            frames.resize(kClips);
            for (uint32_t k = 0; k < kClips; ++k)
            {
                std::vector<float>& f = frames[k];
                f.resize(size_t(frameCount) * kCurves);
                for (size_t i = 0; i < f.size(); ++i)
                {
                    const uint32_t channel = channels[i % kCurves];
                    // Scales stay near 1, and q.w is fixed at 1 so that a sampled quaternion
                    // cannot come out near zero; the other channels range from -1 to 1.
                    f[i] = channel >= 8 ? 1.0f + 0.1f * value(random) : (channel == 7 ? 1.0f : value(random));
                }
                Clip* data = memory::AllocateRecord<Clip>(allocator, 4);
                float* samples = memory::AllocateArray<float>(allocator, uint32_t(f.size()), 4);
                std::memcpy(samples, f.data(), f.size() * 4);
                DenseClip& d = data->m_DenseClip;
                d.m_FrameCount = frameCount;
                d.m_CurveCount = kCurves;
                d.m_SampleRate = 60.0f;
                d.m_SampleArray.count = uint32_t(f.size());
                d.m_SampleArray.data.Set(samples);
                // The binding comes from ClipData's allocator, which is kept for the whole
                // process, so the pointer stays valid.
                data->m_Binding.Set(Data().Binding());
                ClipMuscleConstant* clip = CreateClipMuscleConstant(allocator, 16);
                clip->m_Clip.Set(data);
                ClipScratch* clipScratch = CreateClipScratch(*clip, false, nullptr, allocator);
                // Replaces the scratch's bindings with the node and channel of each curve, the
                // same mapping that BM_PlainLayerLoop uses, so both sides animate the same values.
                for (uint32_t c = 0; c < kCurves; ++c)
                    clipScratch->m_Memory->m_Bindings[c] = { int32_t(c / 10), channels[c] };
                // Slot k is the same in the bindings, the scratch, the results and the plain
                // poses, and it is the leaf number that the clip lists refer to.
                bindings->m_Bindings[0][k] = { clip, uint32_t(sizeof(ClipMuscleConstant)) };
                clips->m_Scratch[0][k] = clipScratch;
                scratch->m_ControllerScratch->m_ClipResults[0][k] = CreateClipResult(*clip, allocator);
                plainPoses[k] = CreateSkeletonPose(*poses.skeleton, allocator);
            }
            plainResult = CreateSkeletonPose(*poses.skeleton, allocator);

            // The transition is put in place by hand instead of stepping the state machine. The
            // benchmark does not step it either, so the blend stays at the same point on every
            // pass.
            StateMachineMemory& m = *controllerMemory->m_StateMachineMemory[0].Get();
            m.m_InTransition = true;
            m.m_CurrentStateIndex = 0;
            m.m_NextStateIndex = 1;
            StateMachineOutput& out = *scratch->m_ControllerScratch->m_StateMachineOutput[0];
            // The share of the next state; the current one keeps 0.6.
            out.m_BlendFactor = 0.4f;
            BlendingClipList& current = out.m_Current.m_ClipLists[0];
            BlendingClipList& next = out.m_Next.m_ClipLists[0];
            current.m_Count = 4;
            for (uint32_t l = 0; l < 4; ++l)
            {
                current.m_ClipIndex[l] = int32_t(l);
                // Weights within the state, adding up to 1. The blend factor comes on top: 0.4 *
                // 0.6 = 0.24 is the first entry of weights.
                current.m_Weight[l] = kWeights[l];
                current.m_Reverse[l] = current.m_Mirror[l] = false;
                current.m_CycleOffset[l] = 0.0f;
            }
            next.m_Count = 1;
            // Clip slot 4, the single leaf of the second state.
            next.m_ClipIndex[0] = 4;
            next.m_Weight[0] = 1.0f;
            next.m_Reverse[0] = next.m_Mirror[0] = false;
            next.m_CycleOffset[0] = 0.0f;
        }

        // Moves both states to time t, with the time of the last call as their previous time.
        void SetTime(float t)
        {
            statemachine::StateMachineOutput& out = *scratch->m_ControllerScratch->m_StateMachineOutput[0];
            // Must come before the new time is stored, or the previous and current times would be
            // equal.
            out.m_Current.m_PreviousTime = out.m_Next.m_PreviousTime = out.m_Current.m_Time;
            out.m_Current.m_Time = out.m_Next.m_Time = t;
        }
    };

    LayerData& Layer()
    {
        static LayerData* data = new LayerData();
        return *data;
    }

    void BM_EvaluateLayerMotions(benchmark::State& state)
    {
        LayerData& data = Layer();
        float t = 0.0f;
        for (auto _ : state)
        {
            // Gives the evaluation a new time on each pass; the time is the one thing that changes
            // between passes.
            data.SetTime(t);
            EvaluateLayerMotions(0, *data.avatar, *data.args, *data.result, *data.state, *data.scratch, *data.controller, *data.bindings,
                                 *data.clips);
            benchmark::DoNotOptimize(data.result->m_SkeletonPose->m_X[29].q.x);
            t = Advance(t + 0.003f);
        }
    }
    BENCHMARK(BM_EvaluateLayerMotions);

    // The floor for the layer: samples the five clips into poses, then blends them by the final
    // weights in one go, without states or bindings to look up.
    void BM_PlainLayerLoop(benchmark::State& state)
    {
        LayerData& data = Layer();
        const uint32_t n = LayerData::kNodes;
        float t = 0.0f;
        for (auto _ : state)
        {
            // The five clips share one rate and length, so the frame pair and the fraction are
            // worked out once for all of them.
            const float f = t * 60.0f;
            const int w = int(f);
            const float r = f - float(w);
            const int f0 = std::min(w, data.frameCount - 1), f1 = std::min(w + 1, data.frameCount - 1);
            for (uint32_t k = 0; k < LayerData::kClips; ++k)
            {
                const float* s0 = data.frames[k].data() + size_t(f0) * kCurves;
                const float* s1 = data.frames[k].data() + size_t(f1) * kCurves;
                // Treats the whole pose as one float array, which depends on transforms of twelve
                // floats lying back to back. Curve 13 lands at 1 * 12 + 4 = 16, the q.x of node 1.
                float* pose = &data.plainPoses[k]->m_X[0].t.x;
                for (uint32_t c = 0; c < kCurves; ++c)
                    pose[(c / 10) * 12 + data.channels[c]] = s0[c] + (s1[c] - s0[c]) * r;
            }
            xform* out = data.plainResult->m_X.Get();
            for (uint32_t i = 0; i < n; ++i)
            {
                float tt[4] = { 0, 0, 0, 0 }, q[4] = { 0, 0, 0, 0 }, s[4] = { 1, 1, 1, 1 };
                for (uint32_t k = 0; k < LayerData::kClips; ++k)
                {
                    const xform& x = data.plainPoses[k]->m_X[i];
                    const float wk = data.weights[k];
                    const float* xt = &x.t.x;
                    const float* xq = &x.q.x;
                    const float* xs = &x.s.x;
                    // The same hemisphere test as in BM_ScalarBlendPoses, now over five poses.
                    const float sign = q[0] * xq[0] + q[1] * xq[1] + q[2] * xq[2] + q[3] * xq[3] < 0.0f ? -wk : wk;
                    for (int c = 0; c < 4; ++c)
                    {
                        tt[c] += wk * xt[c];
                        q[c] += sign * xq[c];
                        s[c] = std::copysign(1.0f, xs[c]) * std::fabs(s[c]) * powf(std::fabs(xs[c]), wk);
                    }
                }
                // Neither the interpolated quaternions nor their weighted sum has unit length, so
                // the result is normalized here.
                Scalar::Normalize(q);
                out[i].t = Float4(tt[0], tt[1], tt[2], tt[3]);
                out[i].q = Float4(q[0], q[1], q[2], q[3]);
                out[i].s = Float4(s[0], s[1], s[2], s[3]);
            }
            benchmark::DoNotOptimize(out[29].q.x);
            // The same step as in BM_EvaluateLayerMotions, also starting at 0, so both loops go
            // through the same times.
            t = Advance(t + 0.003f);
        }
    }
    BENCHMARK(BM_PlainLayerLoop);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The pairs refer to benchmarks by the names under which BENCHMARK registered them, so
    // renaming a function means changing its string here too.
    RatioReporter reporter({
        {"SampleClip streamed against the plain key loop", "BM_SampleClipStreamed", "BM_PlainKeyLoop", 1.2, 1.0},
        {"SampleClip dense against the plain frame lerp", "BM_SampleClipDense", "BM_PlainFrameLerp", 1.2, 1.0},
        {"ComputeGlobalPose against the scalar loop", "BM_ComputeGlobalPose", "BM_ScalarGlobalPose", 1.0, 1.0},
        {"BlendSkeletonPoses of four against the scalar loop", "BM_BlendSkeletonPoses", "BM_ScalarBlendPoses", 1.0, 1.0},
        {"BuildSkeletonFromHumanPose in humanoid global poses", "BM_BuildSkeletonFromHumanPose", "BM_HumanoidGlobalPose", 0.0, 1.0},
        {"ApplyHumanIK with two foot goals in humanoid global poses", "BM_ApplyHumanIKTwoFeet", "BM_HumanoidGlobalPose", 0.0, 1.0},
        {"SpreadLimbTwist in humanoid global poses", "BM_SpreadLimbTwist", "BM_HumanoidGlobalPose", 0.0, 1.0},
        {"EvaluateLayerMotions of a five-clip transition against the plain loop", "BM_EvaluateLayerMotions", "BM_PlainLayerLoop", 1.5, 1.0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

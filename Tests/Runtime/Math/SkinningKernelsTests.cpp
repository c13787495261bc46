/*
 * Runs nine skinning kernels, in vector and scalar form, on random vertices, bones and influences,
 * and compares them with a blend computed in double. kSkinKernels lists the kernels behind one
 * common signature; for an entry the main test builds a BonePalette, a packed source and
 * Influences, calls RunSkin for both forms and checks the results and the guard bytes after them.
 * Influences writes the records and also reads them back for the reference, so both sides must
 * agree on one record format. The remaining tests fix the use of weights, empty input and the
 * matrix array product with a base.
 */
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Math/MatrixKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
const int kBoneCount = 6;
const std::uint8_t kSentinel = 0x5A;
const int kGuardBytes = 48;

void Identity(float* m)
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void RandomMatrix(std::mt19937& rng, float* m)
{
    std::uniform_real_distribution<float> d(-3.0f, 3.0f);
    for (int i = 0; i < 16; ++i)
        m[i] = d(rng);
}

// Bone matrices as the vector forms want them: 16-byte aligned.
struct alignas(16) BonePalette
{
    // Bone i is the 16 floats at m[i], stored by columns, and kernels get the address of the first
    // float.
    float m[kBoneCount][16];
};

enum Layout { kP, kPN, kPNT };

int Stride(Layout layout)
{
    // 3, 6 or 10 packed floats per vertex, for source and destination alike.
    return layout == kP ? 12 : layout == kPN ? 24 : 40;
}

// Calls one skinning kernel with type-erased influences, so one table covers all nine.
struct SkinKernel
{
    const char* name;
    int bones;
    Layout layout;
    // Arguments are the bones, source begin, source end, influences and destination.
    void (*vector)(const float*, const void*, const void*, const void*, void*);
    void (*scalar)(const float*, const void*, const void*, const void*, void*);
};

std::ostream& operator<<(std::ostream& os, const SkinKernel& k)
{
    return os << k.name;
}

// Wraps a kernel and its Scalar twin in lambdas that give the influence pointer its type back.
// Lambdas without captures convert to plain function pointers; casting the kernels to the common
// signature and calling them through it would be undefined.
#define SKIN_ENTRY(name, bones, layout, Influence)                                                          \
    SkinKernel{ #name, bones, layout,                                                                       \
                [](const float* b, const void* s, const void* e, const void* i, void* d) {                  \
                    name(b, s, e, static_cast<const Influence*>(i), d);                                     \
                },                                                                                          \
                [](const float* b, const void* s, const void* e, const void* i, void* d) {                  \
                    name##Scalar(b, s, e, static_cast<const Influence*>(i), d);                             \
                } }

const SkinKernel kSkinKernels[] = {
    SKIN_ENTRY(SkinPos1Bone, 1, kP, std::int32_t),
    SKIN_ENTRY(SkinPosNormal1Bone, 1, kPN, std::int32_t),
    SKIN_ENTRY(SkinPosNormalTangent1Bone, 1, kPNT, std::int32_t),
    SKIN_ENTRY(SkinPos2Bones, 2, kP, BoneInfluence2),
    SKIN_ENTRY(SkinPosNormal2Bones, 2, kPN, BoneInfluence2),
    SKIN_ENTRY(SkinPosNormalTangent2Bones, 2, kPNT, BoneInfluence2),
    SKIN_ENTRY(SkinPos4Bones, 4, kP, BoneInfluence),
    SKIN_ENTRY(SkinPosNormal4Bones, 4, kPN, BoneInfluence),
    SKIN_ENTRY(SkinPosNormalTangent4Bones, 4, kPNT, BoneInfluence),
};

// Influence records of every kind in one byte buffer, 16-byte aligned.
struct Influences
{
    Influences(std::mt19937& rng, int bones, int count)
    {
        std::uniform_int_distribution<int> index(0, kBoneCount - 1);
        // The weights are not made to sum to 1 and may be negative, so a kernel that normalised
        // them or worked out the last from the others would fail.
        std::uniform_real_distribution<float> weight(-0.5f, 1.5f);
        const int size = bones == 1 ? 4 : bones == 2 ? 16 : 32;
        // The division rounds down and the extra block covers the rest: 29 one-bone records take
        // 116 bytes, 116 / 16 + 1 = 8 blocks, 128 bytes.
        storage.resize(size_t(size) * count / 16 + 1);
        std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(storage.data());
        for (int v = 0; v < count; ++v)
        {
            std::uint8_t* record = bytes + size_t(size) * v;
            for (int k = 0; k < bones; ++k)
            {
                const std::int32_t i = index(rng);
                const float w = weight(rng);
                if (bones == 1)
                {
                    std::memcpy(record, &i, 4);
                }
                else
                {
                    // All weights come first, then all indices, so with two bones the indices
                    // start at byte 8 and with four at byte 16.
                    std::memcpy(record + 4 * k, &w, 4);
                    std::memcpy(record + 4 * bones + 4 * k, &i, 4);
                }
            }
        }
    }

    // Weight and bone index of influence k of vertex v, as the kernels should read them.
    void Get(int bones, int v, int k, float& w, std::int32_t& i) const
    {
        // Reads what the constructor wrote, so record size and offsets must change in both.
        // One-bone records store no weight, hence the fixed 1.
        const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(storage.data());
        const int size = bones == 1 ? 4 : bones == 2 ? 16 : 32;
        const std::uint8_t* record = bytes + size_t(size) * v;
        if (bones == 1)
        {
            w = 1.0f;
            std::memcpy(&i, record, 4);
            return;
        }
        std::memcpy(&w, record + 4 * k, 4);
        std::memcpy(&i, record + 4 * bones + 4 * k, 4);
    }

    const void* Data() const { return storage.data(); }

    // The alignment of the element type carries over to the vector's storage.
    struct alignas(16) Block
    {
        std::uint8_t bytes[16];
    };
    std::vector<Block> storage;
};

float FloatAt(const std::vector<std::uint8_t>& buffer, size_t offset)
{
    float f;
    std::memcpy(&f, &buffer[offset], 4);
    return f;
}

std::vector<std::uint8_t> RunSkin(void (*kernel)(const float*, const void*, const void*, const void*, void*),
                                  const BonePalette& bones, const std::vector<std::uint8_t>& src, int count, int stride,
                                  const Influences& influences)
{
    // The 48 guard bytes hold more than one vertex of the widest layout, which takes 40.
    std::vector<std::uint8_t> dst(size_t(stride) * count + kGuardBytes, kSentinel);
    kernel(&bones.m[0][0], src.data(), src.data() + size_t(stride) * count, influences.Data(), dst.data());
    return dst;
}

class SkinningTable : public ::testing::TestWithParam<SkinKernel> {};

TEST_P(SkinningTable, VectorMatchesScalarTwinAndReference)
{
    const SkinKernel k = GetParam();
    const int stride = Stride(k.layout);
    std::mt19937 rng(k.bones * 10 + k.layout);

    BonePalette bones;
    for (int b = 0; b < kBoneCount; ++b)
        RandomMatrix(rng, bones.m[b]);

    for (int count : { 1, 2, 29 })
    {
        std::vector<std::uint8_t> src(size_t(stride) * count);
        std::uniform_real_distribution<float> d(-2.0f, 2.0f);
        for (size_t i = 0; i < src.size(); i += 4)
        {
            const float f = d(rng);
            std::memcpy(&src[i], &f, 4);
        }
        if (k.layout == kPNT)
            for (int v = 0; v < count; ++v)
            {
                // Byte 36 of the vertex is the tangent w. One pattern is a NaN with a payload, so
                // w has to be copied as bits, not computed.
                const std::uint32_t w = (v % 2) ? 0xBF800000u /* -1 */ : 0x7FC01234u /* NaN payload */;
                std::memcpy(&src[size_t(v) * stride + 36], &w, 4);
            }
        const Influences influences(rng, k.bones, count);

        const std::vector<std::uint8_t> vector = RunSkin(k.vector, bones, src, count, stride, influences);
        const std::vector<std::uint8_t> scalar = RunSkin(k.scalar, bones, src, count, stride, influences);

        for (const std::vector<std::uint8_t>* out : { &vector, &scalar })
        {
            const char* form = out == &vector ? "vector" : "scalar";
            for (int v = 0; v < count; ++v)
            {
                // Reference blend in double.
                double m[16] = {};
                // Blends the bone matrices by weight first and then transforms the vertex once
                // with the result. Weights 0.5 and 0.25 on the same bone would give 0.75 of that
                // matrix.
                for (int b = 0; b < k.bones; ++b)
                {
                    float w;
                    std::int32_t i;
                    influences.Get(k.bones, v, b, w, i);
                    for (int e = 0; e < 16; ++e)
                        m[e] += double(w) * bones.m[i][e];
                }
                const size_t base = size_t(v) * stride;
                const int items = k.layout == kP ? 1 : k.layout == kPN ? 2 : 3;
                for (int item = 0; item < items; ++item)
                    for (int r = 0; r < 3; ++r)
                    {
                        // Item 0 is the position, which takes the translation; normal and tangent
                        // are directions and do not.
                        double sum = item == 0 ? m[12 + r] : 0.0;
                        // The tolerance grows with the sizes of the terms, since they may cancel
                        // to a small sum with a larger rounding error.
                        double magnitude = std::fabs(sum);
                        for (int c = 0; c < 3; ++c)
                        {
                            const double term = m[r + 4 * c] * FloatAt(src, base + 12 * item + 4 * c);
                            sum += term;
                            magnitude += std::fabs(term);
                        }
                        EXPECT_NEAR(FloatAt(*out, base + 12 * item + 4 * r), sum, 1e-5 * (1.0 + magnitude))
                            << form << " count " << count << " vertex " << v << " item " << item << " row " << r;
                    }
                if (k.layout == kPNT)
                {
                    EXPECT_EQ(0, std::memcmp(&(*out)[base + 36], &src[base + 36], 4))
                        << form << " tangent w of vertex " << v;
                }
            }
            for (size_t i = size_t(stride) * count; i < out->size(); ++i)
                ASSERT_EQ(kSentinel, (*out)[i]) << form << " wrote past the last vertex at byte " << i;
        }

        for (size_t i = 0; i < size_t(stride) * count; i += 4)
        {
            // The tangent w may be a NaN, which would fail a float comparison even against itself.
            if (k.layout == kPNT && i % stride == 36)
                continue; // copied, checked above
            EXPECT_NEAR(FloatAt(vector, i), FloatAt(scalar, i), 1e-5f * (1.0f + std::fabs(FloatAt(scalar, i))))
                << "count " << count << " byte " << i;
        }
    }
}

TEST_P(SkinningTable, EmptyRangeWritesNothing)
{
    const SkinKernel k = GetParam();
    BonePalette bones;
    for (int b = 0; b < kBoneCount; ++b)
        Identity(bones.m[b]);
    const BoneInfluence influence = { { 1, 0, 0, 0 }, { 0, 0, 0, 0 } };
    float src[10] = {};
    for (auto kernel : { k.vector, k.scalar })
    {
        std::uint8_t dst[64];
        std::memset(dst, kSentinel, sizeof(dst));
        kernel(&bones.m[0][0], src, src, &influence, dst);
        // Begin lies 40 bytes past end. A kernel whose loop only tested for inequality would run
        // on from here, so the test must be an ordered one.
        kernel(&bones.m[0][0], src + 10, src, &influence, dst);
        for (std::uint8_t b : dst)
            ASSERT_EQ(kSentinel, b);
    }
}

INSTANTIATE_TEST_SUITE_P(AllKernels, SkinningTable, ::testing::ValuesIn(kSkinKernels));

TEST(SkinningKernels, TwoBoneWeightsAreUsedAsStored)
{
    BonePalette bones;
    for (int b = 0; b < kBoneCount; ++b)
        Identity(bones.m[b]);
    // The weights sum to 0.75 on one identity bone, so 4, -8, 2 become 3, -6, 1.5. Normalised
    // weights would return the source unchanged.
    const BoneInfluence2 influence = { { 0.5f, 0.25f }, { 3, 3 } };
    const float src[3] = { 4, -8, 2 };
    for (auto kernel : { &SkinPos2Bones, &SkinPos2BonesScalar })
    {
        float dst[3];
        kernel(&bones.m[0][0], src, src + 3, &influence, dst);
        EXPECT_FLOAT_EQ(3.0f, dst[0]);
        EXPECT_FLOAT_EQ(-6.0f, dst[1]);
        EXPECT_FLOAT_EQ(1.5f, dst[2]);
    }
}

TEST(SkinningKernels, FourBonesWithOneFullWeightMatchOneBone)
{
    std::mt19937 rng(21);
    BonePalette bones;
    for (int b = 0; b < kBoneCount; ++b)
        RandomMatrix(rng, bones.m[b]);
    // Bones 1, 2 and 5 have weight 0 and must add nothing, which leaves bone 4 alone in the blend.
    const BoneInfluence four = { { 1, 0, 0, 0 }, { 4, 1, 2, 5 } };
    const std::int32_t one = 4;
    const float src[10] = { 0.5f, -1.5f, 2.0f, 0, 1, 0, 1, 0, 0, -1 };
    float fromFour[10], fromOne[10];
    SkinPosNormalTangent4Bones(&bones.m[0][0], src, src + 10, &four, fromFour);
    SkinPosNormalTangent1Bone(&bones.m[0][0], src, src + 10, &one, fromOne);
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(fromOne[i], fromFour[i]) << "element " << i;
}

TEST(SkinningKernels, DirectionsAreNotRenormalisedAndTangentWIsKept)
{
    BonePalette bones;
    Identity(bones.m[0]);
    // Scale 2 and an x translation of 7 give position x = 1 * 2 + 7 = 9. The unit directions grow
    // to length 2 and stay that long, since the kernels do not normalise them.
    bones.m[0][0] = bones.m[0][5] = bones.m[0][10] = 2.0f;
    bones.m[0][12] = 7.0f;
    const std::int32_t influence = 0;
    const float src[10] = { 1, 1, 1, 0.6f, 0.8f, 0, 0, 0.8f, 0.6f, -1 };
    for (auto kernel : { &SkinPosNormalTangent1Bone, &SkinPosNormalTangent1BoneScalar })
    {
        float dst[10];
        kernel(&bones.m[0][0], src, src + 10, &influence, dst);
        EXPECT_FLOAT_EQ(9.0f, dst[0]);
        EXPECT_FLOAT_EQ(2.0f, std::sqrt(dst[3] * dst[3] + dst[4] * dst[4] + dst[5] * dst[5]));
        EXPECT_FLOAT_EQ(2.0f, std::sqrt(dst[6] * dst[6] + dst[7] * dst[7] + dst[8] * dst[8]));
        EXPECT_EQ(-1.0f, dst[9]);
    }
}

TEST(SkinningKernels, MatrixArrayWithBaseIsBaseTimesProduct)
{
    std::mt19937 rng(33);
    const int count = 4;
    float base[16], identity[16];
    RandomMatrix(rng, base);
    Identity(identity);
    std::vector<float> a(16 * count), b(16 * count);
    for (int i = 0; i < count; ++i)
    {
        RandomMatrix(rng, &a[16 * i]);
        RandomMatrix(rng, &b[16 * i]);
    }

    std::vector<float> withBase(16 * count), withIdentity(16 * count);
    MultiplyMatrixArrayWithBase4x4Kernel(base, a.data(), b.data(), withBase.data(), count);
    // An identity base leaves just a * b, and the comparison below is exact, so this path has to
    // round like the scalar product.
    MultiplyMatrixArrayWithBase4x4Kernel(identity, a.data(), b.data(), withIdentity.data(), count);
    for (int i = 0; i < count; ++i)
    {
        float ab[16], expected[16];
        // The order is base * (a * b), so b acts first and base last.
        MultiplyMatrix4x4KernelScalar(&a[16 * i], &b[16 * i], ab);
        MultiplyMatrix4x4KernelScalar(base, ab, expected);
        for (int e = 0; e < 16; ++e)
        {
            EXPECT_NEAR(expected[e], withBase[16 * i + e], 1e-5f * (1.0f + std::fabs(expected[e])));
            EXPECT_EQ(ab[e], withIdentity[16 * i + e]);
        }
    }

    // In place over the left operands gives the same result.
    std::vector<float> inPlace(a);
    // Each left operand must be read in full before its result overwrites it; equality with the
    // separate output is exact.
    MultiplyMatrixArrayWithBase4x4Kernel(base, inPlace.data(), b.data(), inPlace.data(), count);
    EXPECT_EQ(withBase, inPlace);
}

TEST(SkinningKernels, MatrixArrayWithBaseWritesExactlyCountMatrices)
{
    std::mt19937 rng(34);
    float base[16], a[16], b[16];
    RandomMatrix(rng, base);
    RandomMatrix(rng, a);
    RandomMatrix(rng, b);
    // Room for two matrices: the first call may fill elements 0 to 15, and the second, with count
    // 0, starts at 16 and must write nothing.
    std::vector<float> out(32, -77.0f);
    MultiplyMatrixArrayWithBase4x4Kernel(base, a, b, out.data(), 1);
    for (int e = 16; e < 32; ++e)
        EXPECT_EQ(-77.0f, out[e]);
    MultiplyMatrixArrayWithBase4x4Kernel(base, a, b, out.data() + 16, 0);
    for (int e = 16; e < 32; ++e)
        EXPECT_EQ(-77.0f, out[e]);
}
} // namespace

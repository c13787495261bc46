/*
 * Tests the matrix kernels and the vertex transform kernels against references in double, scalar
 * twins and exact expected values. Matrices are stored by columns, with element (row, column) at
 * row + 4 * column. For vertices, a VertexLayout picks a table entry and shapes a SourceStream,
 * RunTransform feeds that stream to the vector and the scalar kernel, and the test walks both
 * packed outputs. Copied words and in-place results are compared byte for byte, while values held
 * against a double reference get a tolerance that grows with the size of their terms. Sentinels
 * behind the outputs reveal writes past the end.
 */
#include "Runtime/Math/MatrixKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
typedef float Matrix[16];

void RandomMatrix(std::mt19937& rng, float* m)
{
    std::uniform_real_distribution<float> d(-4.0f, 4.0f);
    for (int i = 0; i < 16; ++i)
        m[i] = d(rng);
}

void Identity(float* m)
{
    // In a 4x4 array the diagonal sits at 0, 5, 10 and 15, the multiples of five.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Reference product in double; tolerance is relative to the sum of the magnitudes of the terms.
void ExpectProduct(const float* a, const float* b, const float* actual)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            // Terms reach 16 in size and can cancel, so a sum near zero may still carry the
            // rounding error of large terms. Four terms of 16 give a magnitude of 64 and a
            // tolerance of 6.5e-5, where a tolerance relative to the sum would shrink to almost
            // nothing.
            double sum = 0.0, magnitude = 0.0;
            for (int k = 0; k < 4; ++k)
            {
                sum += double(a[r + 4 * k]) * double(b[k + 4 * c]);
                magnitude += std::fabs(double(a[r + 4 * k]) * double(b[k + 4 * c]));
            }
            EXPECT_NEAR(actual[r + 4 * c], sum, 1e-6 * (1.0 + magnitude)) << "row " << r << " column " << c;
        }
}

void ExpectMatricesNear(const float* expected, const float* actual)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f * (1.0f + std::fabs(expected[i]))) << "element " << i;
}

typedef void (*ProductKernel)(const float*, const float*, float*);

class MatrixProduct : public ::testing::TestWithParam<ProductKernel> {};

TEST_P(MatrixProduct, MatchesReferenceAndIsSafeWhenOutputAliasesAnInput)
{
    const ProductKernel multiply = GetParam();
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round)
    {
        Matrix a, b, separate;
        RandomMatrix(rng, a);
        RandomMatrix(rng, b);
        multiply(a, b, separate);
        ExpectProduct(a, b, separate);

        // Writing the result over an operand must give the same bytes as writing it elsewhere. A
        // kernel that stored column 0 of the result before it had read the rest of a would compute
        // the later columns from mixed data.
        Matrix intoA, intoB;
        std::memcpy(intoA, a, sizeof(a));
        std::memcpy(intoB, b, sizeof(b));
        multiply(intoA, b, intoA);
        multiply(a, intoB, intoB);
        EXPECT_EQ(0, std::memcmp(intoA, separate, sizeof(separate)));
        EXPECT_EQ(0, std::memcmp(intoB, separate, sizeof(separate)));

        Matrix squared, squaredInPlace;
        std::memcpy(squaredInPlace, a, sizeof(a));
        multiply(a, a, squared);
        multiply(squaredInPlace, squaredInPlace, squaredInPlace);
        EXPECT_EQ(0, std::memcmp(squaredInPlace, squared, sizeof(squared)));
    }
}

TEST_P(MatrixProduct, IdentityOnEitherSideReturnsTheOtherOperand)
{
    std::mt19937 rng(11);
    Matrix a, id, out;
    RandomMatrix(rng, a);
    Identity(id);
    GetParam()(a, id, out);
    // One term of each sum is an element times 1 and the others are zeros, so nothing is rounded
    // and the bytes can be compared.
    EXPECT_EQ(0, std::memcmp(out, a, sizeof(a)));
    GetParam()(id, a, out);
    EXPECT_EQ(0, std::memcmp(out, a, sizeof(a)));
}

TEST_P(MatrixProduct, TranslationTimesScaleAppliesScaleFirst)
{
    Matrix t, s, out;
    Identity(t);
    t[12] = 1.0f; t[13] = 2.0f; t[14] = 3.0f;
    Identity(s);
    s[0] = 2.0f; s[5] = 3.0f; s[10] = 4.0f;
    GetParam()(t, s, out);
    // With the scale first, the translation stays 1, 2, 3 in elements 12 to 14. The opposite order
    // would scale it to 2, 6, 12.
    const Matrix expected = { 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1 };
    EXPECT_EQ(0, std::memcmp(out, expected, sizeof(expected)));
}

INSTANTIATE_TEST_SUITE_P(Kernels, MatrixProduct,
                         ::testing::Values(&MultiplyMatrix4x4Kernel, &MultiplyMatrix4x4KernelScalar));

TEST(MatrixKernels, VectorAndScalarProductsAgree)
{
    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round)
    {
        Matrix a, b, vector, scalar;
        RandomMatrix(rng, a);
        RandomMatrix(rng, b);
        MultiplyMatrix4x4Kernel(a, b, vector);
        MultiplyMatrix4x4KernelScalar(a, b, scalar);
        ExpectMatricesNear(scalar, vector);
    }
}

TEST(MatrixKernels, ArrayProductWritesExactlyCountMatrices)
{
    typedef void (*ArrayKernel)(const float*, const float*, float*, int);
    const ArrayKernel kernels[] = { &MultiplyMatrixArray4x4Kernel, &MultiplyMatrixArray4x4KernelScalar };
    std::mt19937 rng(5);
    for (ArrayKernel kernel : kernels)
        for (int count : { 1, 3 })
        {
            // The output has room for one matrix more than count, filled with -123. For count 3
            // that is elements 48 to 63, which must still hold the marker afterwards.
            std::vector<float> a(16 * count), b(16 * count), out(16 * (count + 1), -123.0f);
            for (int i = 0; i < count; ++i)
            {
                RandomMatrix(rng, &a[16 * i]);
                RandomMatrix(rng, &b[16 * i]);
            }
            kernel(a.data(), b.data(), out.data(), count);
            for (int i = 0; i < count; ++i)
            {
                Matrix single;
                MultiplyMatrix4x4KernelScalar(&a[16 * i], &b[16 * i], single);
                ExpectMatricesNear(single, &out[16 * i]);
            }
            for (int i = 16 * count; i < 16 * (count + 1); ++i)
                EXPECT_EQ(-123.0f, out[i]);

            // A count below one is a caller error; it must not write anything.
            std::vector<float> untouched(out);
            kernel(a.data(), b.data(), out.data(), 0);
            EXPECT_EQ(untouched, out);
        }
}

TEST(MatrixKernels, CopyMatrixCopiesBitsAndAllowsOverlap)
{
    std::uint32_t bits[24];
    for (std::uint32_t i = 0; i < 24; ++i)
        bits[i] = 0x7F800001u + i * 0x11111u; // signalling and quiet NaN payloads
    float src[16], dst[16];
    // Moving the bits in with memcpy avoids float loads, which on some hardware turn a signalling
    // NaN into a quiet one. NaNs also never compare equal, so the check has to be on bytes.
    std::memcpy(src, bits, sizeof(src));
    CopyMatrix(src, dst);
    EXPECT_EQ(0, std::memcmp(dst, bits, sizeof(dst)));

    // The source is elements 12 to 27 and the destination starts 3 below, 3 above or 8 above it,
    // so the two overlap in either direction. With shift 3, a plain forward copy would overwrite
    // elements 15 to 27 before reading them; memmove supplies the right answer for the whole
    // buffer, which also exposes stray writes.
    for (int shift : { -3, 3, 8 })
    {
        float buffer[40];
        for (int i = 0; i < 40; ++i)
            buffer[i] = float(i);
        float expected[40];
        std::memcpy(expected, buffer, sizeof(buffer));
        std::memmove(expected + 12 + shift, expected + 12, 16 * sizeof(float));
        CopyMatrix(buffer + 12, buffer + 12 + shift);
        EXPECT_EQ(0, std::memcmp(expected, buffer, sizeof(buffer))) << "shift " << shift;
    }
}

TEST(MatrixKernels, TransposeSeparateInPlaceAndTwice)
{
    std::mt19937 rng(9);
    Matrix m, t, inPlace;
    RandomMatrix(rng, m);
    TransposeMatrix4x4(m, t);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m[c + 4 * r], t[r + 4 * c]);

    // In place, both elements of a mirrored pair have to be read before either is overwritten;
    // transposing twice must bring the start matrix back.
    std::memcpy(inPlace, m, sizeof(m));
    TransposeMatrix4x4(inPlace, inPlace);
    EXPECT_EQ(0, std::memcmp(inPlace, t, sizeof(t)));
    TransposeMatrix4x4(inPlace, inPlace);
    EXPECT_EQ(0, std::memcmp(inPlace, m, sizeof(m)));
}

// ---------------------------------------------------------------------------------------------
// Vertex transforms

const TransformVerticesKernel kScalarTable[3][6] = {
    { &TransformVerticesPosScalar<0>, &TransformVerticesPosScalar<1>, &TransformVerticesPosScalar<2>,
      &TransformVerticesPosScalar<3>, &TransformVerticesPosScalar<4>, &TransformVerticesPosScalar<5> },
    { &TransformVerticesPosNormalScalar<0>, &TransformVerticesPosNormalScalar<1>, &TransformVerticesPosNormalScalar<2>,
      &TransformVerticesPosNormalScalar<3>, &TransformVerticesPosNormalScalar<4>, &TransformVerticesPosNormalScalar<5> },
    { &TransformVerticesPosNormalTangentScalar<0>, &TransformVerticesPosNormalTangentScalar<1>,
      &TransformVerticesPosNormalTangentScalar<2>, &TransformVerticesPosNormalTangentScalar<3>,
      &TransformVerticesPosNormalTangentScalar<4>, &TransformVerticesPosNormalTangentScalar<5> },
};

TEST(TransformVertices, TableHoldsTheVectorKernelOfEachRowAndColumn)
{
    // Rows stand for the channels and columns for the number of extra words. The entries share one
    // signature, so a swapped pair would compile and then transform the wrong channels.
    const TransformVerticesKernel expected[3][6] = {
        { &TransformVerticesPos<0>, &TransformVerticesPos<1>, &TransformVerticesPos<2>,
          &TransformVerticesPos<3>, &TransformVerticesPos<4>, &TransformVerticesPos<5> },
        { &TransformVerticesPosNormal<0>, &TransformVerticesPosNormal<1>, &TransformVerticesPosNormal<2>,
          &TransformVerticesPosNormal<3>, &TransformVerticesPosNormal<4>, &TransformVerticesPosNormal<5> },
        { &TransformVerticesPosNormalTangent<0>, &TransformVerticesPosNormalTangent<1>,
          &TransformVerticesPosNormalTangent<2>, &TransformVerticesPosNormalTangent<3>,
          &TransformVerticesPosNormalTangent<4>, &TransformVerticesPosNormalTangent<5> },
    };
    for (int row = 0; row < 3; ++row)
        for (int n = 0; n < 6; ++n)
            EXPECT_EQ(expected[row][n], TransformVerticesKernelTable[row][n]) << "row " << row << " n " << n;
}

struct VertexLayout
{
    int row;        // 0 position, 1 + normal, 2 + tangent
    int extraWords; // 0..5
    int gap;        // bytes of padding between the fixed channels, the extras and the tangent
    int count;
};

std::ostream& operator<<(std::ostream& os, const VertexLayout& l)
{
    return os << "row " << l.row << " n " << l.extraWords << " gap " << l.gap << " count " << l.count;
}

// A source stream with padding in it, built from random floats and NaN-pattern extra words.
struct SourceStream
{
    explicit SourceStream(const VertexLayout& l)
    {
        // Byte offsets follow from the layout. Row 2 with two extra words and gap 4 has 24 fixed
        // bytes, extras at 28, the tangent at 40 and a stride of 60, while the packed destination
        // vertex takes 48.
        const int fixed = 12 + (l.row > 0 ? 12 : 0);
        extrasOffset = fixed + l.gap;
        tangentOffset = extrasOffset + 4 * l.extraWords + l.gap;
        stride = tangentOffset + (l.row == 2 ? 16 : 0) + l.gap;
        bytes.resize(size_t(stride) * l.count); // exact, so a sanitizer sees any read past the stream
        std::mt19937 rng(l.row * 1000 + l.extraWords * 100 + l.gap * 10 + l.count);
        std::uniform_real_distribution<float> d(-3.0f, 3.0f);
        // Padding gets random floats too, so a kernel that read from the gap would produce wrong
        // values instead of harmless zeros.
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        {
            const float f = d(rng);
            std::memcpy(&bytes[i], &f, 4);
        }
        for (int v = 0; v < l.count; ++v)
        {
            for (int w = 0; w < l.extraWords; ++w)
            {
                // Signalling NaN, negative quiet NaN with payload, infinity-adjacent, denormal.
                const std::uint32_t patterns[] = { 0x7F800001u, 0xFFC0BEEFu, 0x7FBFFFFFu, 0x00000001u, 0xFF812345u };
                // Both vertex and word number choose the pattern, and the vertex number is mixed
                // into the bits, so a word taken from the wrong vertex or slot shows. Word 0 of
                // vertex 1 is 0xFFC0BEEF ^ 0x100 = 0xFFC0BFEF.
                const std::uint32_t word = patterns[(v + w) % 5] ^ std::uint32_t(v << 8);
                std::memcpy(&bytes[size_t(v) * stride + extrasOffset + 4 * w], &word, 4);
            }
            if (l.row == 2)
            {
                // The sign alternates by vertex, so w has to come from its own vertex and must not
                // pass through the matrix.
                const float tw = (v % 2) ? -1.0f : 1.0f;
                std::memcpy(&bytes[size_t(v) * stride + tangentOffset + 12], &tw, 4);
            }
        }
    }

    const std::uint8_t* Vertex(int v) const { return bytes.data() + size_t(v) * stride; }
    float Float(int v, int offset) const
    {
        float f;
        std::memcpy(&f, Vertex(v) + offset, 4);
        return f;
    }

    std::vector<std::uint8_t> bytes;
    int extrasOffset = 0, tangentOffset = 0, stride = 0;
};

int DestinationStride(const VertexLayout& l)
{
    // The destination is packed without gaps in the order position, normal, extra words, tangent.
    return 12 + (l.row > 0 ? 12 : 0) + 4 * l.extraWords + (l.row == 2 ? 16 : 0);
}

const std::uint8_t kSentinel = 0xA5;
const int kGuardBytes = 32;

std::vector<std::uint8_t> RunTransform(TransformVerticesKernel kernel, const SourceStream& s, const VertexLayout& l,
                                       const float* matrix)
{
    std::vector<std::uint8_t> out(size_t(DestinationStride(l)) * l.count + kGuardBytes, kSentinel);
    // The extras and tangent pointers name those channels in the first vertex, and the same stride
    // carries them to the later ones. They are passed even if the layout has no such channel.
    kernel(s.Vertex(0), s.Vertex(l.count), s.Vertex(0) + s.extrasOffset, matrix, out.data(), s.stride,
           s.Vertex(0) + s.tangentOffset);
    return out;
}

float OutFloat(const std::vector<std::uint8_t>& out, size_t offset)
{
    float f;
    std::memcpy(&f, &out[offset], 4);
    return f;
}

// p' = M * (p, 1) or M3x3 * d, in double, with the tolerance scaled by the term magnitudes.
void ExpectTransformed(const float* m, const float* v, bool point, const float* actual, const char* what)
{
    // Three rows are checked as the output holds no fourth component. The translation in elements
    // 12 to 14 counts for points and is left out for directions.
    for (int r = 0; r < 3; ++r)
    {
        double sum = point ? m[12 + r] : 0.0, magnitude = std::fabs(sum);
        for (int k = 0; k < 3; ++k)
        {
            sum += double(m[r + 4 * k]) * v[k];
            magnitude += std::fabs(double(m[r + 4 * k]) * v[k]);
        }
        EXPECT_NEAR(actual[r], sum, 1e-5 * (1.0 + magnitude)) << what << " row " << r;
    }
}

class TransformVerticesTable : public ::testing::TestWithParam<VertexLayout> {};

TEST_P(TransformVerticesTable, TableKernelMatchesScalarTwinAndReference)
{
    const VertexLayout l = GetParam();
    const SourceStream s(l);
    std::mt19937 rng(l.count + 77);
    Matrix m;
    RandomMatrix(rng, m);

    const std::vector<std::uint8_t> vector = RunTransform(TransformVerticesKernelTable[l.row][l.extraWords], s, l, m);
    const std::vector<std::uint8_t> scalar = RunTransform(kScalarTable[l.row][l.extraWords], s, l, m);

    const int dstStride = DestinationStride(l);
    // Each output is held against the reference first; agreement between the twins alone would
    // miss a mistake they share.
    for (const std::vector<std::uint8_t>* out : { &vector, &scalar })
    {
        const char* form = out == &vector ? "vector" : "scalar";
        for (int v = 0; v < l.count; ++v)
        {
            const size_t base = size_t(v) * dstStride;
            float src[3], got[3];
            for (int k = 0; k < 3; ++k)
            {
                src[k] = s.Float(v, 4 * k);
                got[k] = OutFloat(*out, base + 4 * k);
            }
            ExpectTransformed(m, src, true, got, form);
            size_t offset = base + 12;
            if (l.row > 0)
            {
                for (int k = 0; k < 3; ++k)
                {
                    src[k] = s.Float(v, 12 + 4 * k);
                    got[k] = OutFloat(*out, offset + 4 * k);
                }
                ExpectTransformed(m, src, false, got, form);
                offset += 12;
            }
            // Extra words hold NaN patterns, which a float comparison would reject even if copied
            // right.
            EXPECT_EQ(0, std::memcmp(&(*out)[offset], s.Vertex(v) + s.extrasOffset, 4 * l.extraWords))
                << form << " extra words of vertex " << v;
            offset += 4 * l.extraWords;
            if (l.row == 2)
            {
                for (int k = 0; k < 3; ++k)
                {
                    src[k] = s.Float(v, s.tangentOffset + 4 * k);
                    got[k] = OutFloat(*out, offset + 4 * k);
                }
                ExpectTransformed(m, src, false, got, form);
                EXPECT_EQ(0, std::memcmp(&(*out)[offset + 12], s.Vertex(v) + s.tangentOffset + 12, 4))
                    << form << " tangent w of vertex " << v;
            }
        }
        for (size_t i = size_t(dstStride) * l.count; i < out->size(); ++i)
            ASSERT_EQ(kSentinel, (*out)[i]) << form << " wrote past the last vertex at byte " << i;
    }

    // Transformed floats agree within rounding; copied words agree bit for bit.
    const int extrasStart = 12 + (l.row > 0 ? 12 : 0);
    const int extrasEnd = extrasStart + 4 * l.extraWords;
    for (size_t i = 0; i < size_t(dstStride) * l.count; i += 4)
    {
        // The position within the vertex tells copied words from computed ones. In row 2 with two
        // extra words, bytes 24 to 31 are the extras and byte 44 of 48 starts the tangent w.
        const int inVertex = int(i % dstStride);
        const bool copied = (inVertex >= extrasStart && inVertex < extrasEnd) || (l.row == 2 && inVertex == dstStride - 4);
        if (copied)
            EXPECT_EQ(0, std::memcmp(&vector[i], &scalar[i], 4)) << "byte " << i;
        else
            EXPECT_NEAR(OutFloat(vector, i), OutFloat(scalar, i), 1e-5f * (1.0f + std::fabs(OutFloat(scalar, i))))
                << "byte " << i;
    }
}

std::vector<VertexLayout> AllLayouts()
{
    std::vector<VertexLayout> layouts;
    // Gap 0 gives a tight source and the others leave holes. The counts take in a single vertex,
    // even and odd runs and a longer one, so a loop that took vertices in groups would also have
    // to finish its remainder.
    for (int row = 0; row < 3; ++row)
        for (int n = 0; n <= kTransformVerticesMaxExtraWords; ++n)
            for (int gap : { 0, 4, 12 })
                for (int count : { 1, 2, 4, 5, 37 })
                    layouts.push_back({ row, n, gap, count });
    return layouts;
}

INSTANTIATE_TEST_SUITE_P(AllRowsAndExtraWords, TransformVerticesTable, ::testing::ValuesIn(AllLayouts()));

class TransformVerticesRow : public ::testing::TestWithParam<int> {};

// Tight stride position, normal, tangent; one vertex.
struct SingleVertex
{
    float position[3];
    float normal[3];
    float tangent[4];
};

void TransformSingle(TransformVerticesKernel kernel, const SingleVertex& v, const float* m, float* out)
{
    const std::uint8_t* begin = reinterpret_cast<const std::uint8_t*>(&v);
    // No extra words pointer is given, so this may be called just with kernels for zero extra
    // words. Source and tangent share the 40 byte stride, and out needs ten floats for row 2.
    kernel(begin, begin + sizeof(v), nullptr, m, reinterpret_cast<std::uint8_t*>(out), int(sizeof(v)),
           reinterpret_cast<const std::uint8_t*>(v.tangent));
}

TEST_P(TransformVerticesRow, TranslationMovesPositionButNotDirections)
{
    Matrix m;
    Identity(m);
    // Element 14 moves z by 5, so position z goes from 3 to 8 while normal and tangent keep their
    // values. Row 2 is used as it carries all three channels.
    m[14] = 5.0f;
    const SingleVertex v = { { 1, 2, 3 }, { 0, 1, 0 }, { 1, 0, 0, -1 } };
    for (TransformVerticesKernel kernel : { TransformVerticesKernelTable[2][0], kScalarTable[2][0] })
    {
        float out[10];
        TransformSingle(kernel, v, m, out);
        const float expected[10] = { 1, 2, 8, 0, 1, 0, 1, 0, 0, -1 };
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(expected[i], out[i]) << "element " << i;
    }
}

TEST_P(TransformVerticesRow, DirectionsAreNotRenormalised)
{
    const int row = GetParam();
    Matrix m;
    Identity(m);
    // A uniform scale of 2 turns the unit normal (0.6, 0.8, 0) into (1.2, 1.6, 0), whose length is
    // 2. A kernel that normalised its output would give 1.
    m[0] = m[5] = m[10] = 2.0f;
    const SingleVertex v = { { 1, 1, 1 }, { 0.6f, 0.8f, 0 }, { 0, 0.8f, 0.6f, 1 } };
    for (TransformVerticesKernel kernel : { TransformVerticesKernelTable[row][0], kScalarTable[row][0] })
    {
        float out[10];
        TransformSingle(kernel, v, m, out);
        EXPECT_FLOAT_EQ(2.0f, out[0]);
        // Row 0 leaves the later floats of out unwritten, so they must not be read.
        if (row > 0)
        {
            EXPECT_FLOAT_EQ(2.0f, std::sqrt(out[3] * out[3] + out[4] * out[4] + out[5] * out[5]));
        }
        if (row > 1)
        {
            EXPECT_FLOAT_EQ(2.0f, std::sqrt(out[6] * out[6] + out[7] * out[7] + out[8] * out[8]));
        }
    }
}

TEST_P(TransformVerticesRow, EmptyRangeWritesNothing)
{
    const int row = GetParam();
    Matrix m;
    Identity(m);
    SingleVertex v = { { 1, 2, 3 }, { 0, 1, 0 }, { 1, 0, 0, 1 } };
    const std::uint8_t* begin = reinterpret_cast<const std::uint8_t*>(&v);
    for (int n = 0; n <= kTransformVerticesMaxExtraWords; ++n)
        for (TransformVerticesKernel kernel : { TransformVerticesKernelTable[row][n], kScalarTable[row][n] })
        {
            // The widest vertex, row 2 with five extra words, takes 60 bytes, so a vertex written
            // by mistake still lands in this buffer.
            std::uint8_t out[64];
            std::memset(out, kSentinel, sizeof(out));
            kernel(begin, begin, begin + 12, m, out, int(sizeof(v)), begin + 24);
            // Here begin lies one vertex past end. A loop that ran until the two pointers were
            // equal would step away from end and not stop, so the kernels need an ordered
            // comparison.
            kernel(begin + sizeof(v), begin, begin + 12, m, out, int(sizeof(v)), begin + 24);
            for (std::uint8_t b : out)
                ASSERT_EQ(kSentinel, b);
        }
}

INSTANTIATE_TEST_SUITE_P(Rows, TransformVerticesRow, ::testing::Values(0, 1, 2));
} // namespace

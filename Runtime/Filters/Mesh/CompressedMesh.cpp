/*
 * Packs a mesh's vertex channels, indices and skin into bit-packed vectors and rebuilds them from
 * there. Compress widens the mesh to float channels and then fills one vector for each kind of
 * data, at a precision chosen by level. Decompress checks the vectors, decodes into fresh vertex
 * data and swaps that into the mesh last. Both sides must agree on the layout, and the vertex
 * count is derived from the number of position floats. When Decompress returns false, indices,
 * bind poses or skin may already have been replaced, so the mesh must not be used as it stands.
 */
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Bits for each stored float component. Indices, signs, colours and skin go through PackInts,
    // which is given no bit count.
    struct LevelBits { int vertices, uv, normals, tangents; };

    // A higher level means fewer bits: 20 bits tell 1048576 position values apart, 10 bits only
    // 1024. A level outside 1 to 3 gives zero bits throughout.
    LevelBits BitsForLevel(int level)
    {
        switch (level)
        {
        case 1: return {20, 16, 8, 8};
        case 2: return {16, 10, 8, 8};
        case 3: return {10, 8, 6, 6};
        default: return {0, 0, 0, 0};
        }
    }

    // Bounds of what a stored mesh may claim: one vertex past the 16-bit indices, bones and
    // indices well above any real mesh, so a count alone cannot make decoding allocate
    // without limit.
    const UInt32 kMaxVertices = kMaxMeshVertices;
    const UInt32 kMaxBindPoses = 65536;
    // 67108864 indices of two bytes each, which holds the decoded index buffer to 128 MiB.
    const UInt32 kMaxIndices = 1u << 26;

    // A null data pointer is how a missing channel shows; data must not be read when this returns
    // false. The stride is in bytes.
    bool ChannelFloats(const VertexData& vd, int channel, const UInt8*& data, int& stride)
    {
        data = vd.GetChannelData(channel);
        stride = vd.GetChannelStride(channel);
        return data != nullptr;
    }
}

void CompressedMesh::Compress(Mesh& mesh, int level)
{
    const LevelBits bits = BitsForLevel(level);
    const UInt32 n = mesh.GetVertexCount();
    // Packing reads float channels: a mesh held in small formats is widened first.
    VertexData flat;
    // Decompress asks for the same default layout. Colours are the exception to the float reads
    // below: they are taken as four bytes.
    flat.Resize(n, mesh.GetAvailableChannels(), kVertexStreamsDefault, kVertexChannelsDefault);
    VertexData::CopyChannels(n, mesh.GetAvailableChannels(), mesh.GetVertexData(), flat);

    const UInt8* data;
    int stride;
    if (ChannelFloats(flat, kVertexChannelPosition, data, stride))
        m_Vertices.PackFloats(reinterpret_cast<const float*>(data), 3, stride, int(n), bits.vertices, false);

    const Mesh::IndexContainer& indices = mesh.GetIndexBuffer();
    // The buffer is counted in bytes and an index takes two, so 12 bytes make 6 indices, or two
    // triangles.
    m_Triangles.PackInts(reinterpret_cast<const UInt16*>(indices.data()), int(indices.size() / 2));

    const UInt8* uv0;
    const UInt8* uv1;
    int stride0, stride1;
    const bool hasUV0 = ChannelFloats(flat, kVertexChannelTexCoord0, uv0, stride0);
    const bool hasUV1 = ChannelFloats(flat, kVertexChannelTexCoord1, uv1, stride1);
    // Both sets share one vector, all of UV0 first and then all of UV1. With 100 vertices that is
    // 400 floats, UV1 starting at float 200. The total of four floats per vertex is what tells
    // Decompress that a second set exists.
    if (hasUV0 && hasUV1)
    {
        dynamic_array<float> both(kMemGeometryTemp);
        both.resize_uninitialized(size_t(n) * 4);
        for (UInt32 v = 0; v < n; ++v)
        {
            std::memcpy(&both[2 * size_t(v)], uv0 + size_t(v) * stride0, 8);
            std::memcpy(&both[2 * (size_t(n) + v)], uv1 + size_t(v) * stride1, 8);
        }
        m_UV.PackFloats(both.data(), 2, 8, int(2 * n), bits.uv, true);
    }
    else if (hasUV0)
        m_UV.PackFloats(reinterpret_cast<const float*>(uv0), 2, stride0, int(n), bits.uv, true);
    else if (hasUV1)
        ErrorString("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs will be dropped.");

    // Normals and tangents keep x and y; z is rebuilt from the unit length and a sign.
    dynamic_array<float> pairs(kMemGeometryTemp);
    dynamic_array<UInt32> signs(kMemGeometryTemp);
    if (ChannelFloats(flat, kVertexChannelNormal, data, stride))
    {
        pairs.resize_uninitialized(size_t(n) * 2);
        signs.resize_uninitialized(n);
        for (UInt32 v = 0; v < n; ++v)
        {
            const float* normal = reinterpret_cast<const float*>(data + size_t(v) * stride);
            pairs[2 * v] = normal[0];
            pairs[2 * v + 1] = normal[1];
            // Normal (0.6, 0, -0.8) is stored as 0.6, 0 and sign 0; Decompress gets z back as the
            // root of 1 - 0.36, which is 0.8, and negates it. This holds only for normals of unit
            // length.
            signs[v] = normal[2] > 0.0f ? 1 : 0;
        }
        m_Normals.PackFloats(pairs.data(), 2, 8, int(n), bits.normals, false);
        m_NormalSigns.PackInts(signs.data(), int(n));
    }
    if (ChannelFloats(flat, kVertexChannelTangent, data, stride))
    {
        pairs.resize_uninitialized(size_t(n) * 2);
        signs.resize_uninitialized(size_t(n) * 2);
        for (UInt32 v = 0; v < n; ++v)
        {
            const float* tangent = reinterpret_cast<const float*>(data + size_t(v) * stride);
            pairs[2 * v] = tangent[0];
            pairs[2 * v + 1] = tangent[1];
            // Two entries per tangent, z first and then w. Only the sign of w survives: it comes
            // back as 1 or -1.
            signs[2 * v] = tangent[2] > 0.0f ? 1 : 0;
            signs[2 * v + 1] = tangent[3] > 0.0f ? 1 : 0;
        }
        m_Tangents.PackFloats(pairs.data(), 2, 8, int(n), bits.tangents, false);
        m_TangentSigns.PackInts(signs.data(), int(2 * n));
    }
    if (ChannelFloats(flat, kVertexChannelColor, data, stride))
    {
        signs.resize_uninitialized(n);
        for (UInt32 v = 0; v < n; ++v)
        {
            const UInt8* c = data + size_t(v) * stride;
            // Built with shifts, so the result does not depend on the machine's byte order: bytes
            // 0x11, 0x22, 0x33, 0x44 give 0x44332211.
            signs[v] = UInt32(c[0]) | UInt32(c[1]) << 8 | UInt32(c[2]) << 16 | UInt32(c[3]) << 24;
        }
        m_Colors.PackInts(signs.data(), int(n));
    }

    const dynamic_array<BoneInfluence>& skin = mesh.GetSkin();
    if (!skin.empty())
    {
        dynamic_array<UInt32> weights(kMemGeometryTemp);
        dynamic_array<UInt32> bones(kMemGeometryTemp);
        for (const BoneInfluence& b : skin)
        {
            // The highest slot with a non-zero weight. Searching from the top keeps gaps: weights
            // 0.5, 0, 0.5, 0 give 2, so the empty slot 1 is stored as well.
            int last = 0;
            for (int k = 3; k >= 1; --k)
                if (b.weight[k] != 0.0f)
                {
                    last = k;
                    break;
                }
            UInt32 sum = 0;
            for (int k = 0;; ++k)
            {
                // Weights become whole 31sts, rounded down: 0.5 gives 15.5 and so 15. The lower
                // bound of 0 is needed because converting a negative float to an unsigned integer
                // is undefined.
                const UInt32 code = UInt32(std::max(0.0f, b.weight[k] * 31.0f));
                weights.push_back(code);
                bones.push_back(UInt32(b.boneIndex[k]));
                sum += code;
                // Stops after the last used slot, after the third, or once the codes reach 31. The
                // decoder finds the end of a vertex by the same sum, as no count per vertex is
                // stored.
                if (k + 1 > last || k + 1 > 2 || sum >= 31)
                    break;
            }
            // The codes of a vertex add up to 31; a fourth weight is what remains.
            if (last == 3 && sum <= 30)
                bones.push_back(UInt32(b.boneIndex[3]));
            else if (last <= 2 && sum <= 30)
                weights.back() += 31 - sum;
        }
        // The two vectors can differ in length. Weights 0.5, 0.5 give codes 15 and 15, and the
        // last is raised to 16. Weights 0.4, 0.3, 0.2, 0.1 give 12, 9 and 6, but four bones.
        m_Weights.PackInts(weights.data(), int(weights.size()));
        m_BoneIndices.PackInts(bones.data(), int(bones.size()));
    }
}

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    const PackedFloatVector* floats[] = {&m_Vertices, &m_UV, &m_BindPoses, &m_Normals, &m_Tangents};
    const PackedIntVector* ints[] = {&m_Weights, &m_NormalSigns, &m_TangentSigns, &m_BoneIndices, &m_Triangles, &m_Colors};
    bool valid = true;
    for (const PackedFloatVector* v : floats)
        valid = valid && v->IsValid();
    for (const PackedIntVector* v : ints)
        valid = valid && v->IsValid();
    // Three floats per position: 300 floats make 100 vertices. The other channels are measured
    // against this count.
    const UInt32 n = m_Vertices.m_NumItems / 3;
    // These limits are checked before the first resize, and up to here the mesh is unchanged.
    valid = valid && n <= kMaxVertices && m_Triangles.m_NumItems <= kMaxIndices && m_BindPoses.m_NumItems / 16 <= kMaxBindPoses;
    if (!valid)
        return false;

    Mesh::IndexContainer& indexBuffer = mesh.GetIndexBuffer();
    indexBuffer.clear();
    indexBuffer.resize_initialized(size_t(m_Triangles.m_NumItems) * 2, 0);
    // The size is compared before unpacking, so a resize that fell short ends here and not in a
    // write past the buffer.
    if (indexBuffer.size() != size_t(m_Triangles.m_NumItems) * 2 ||
        !m_Triangles.UnpackInts(reinterpret_cast<UInt16*>(indexBuffer.data())))
        return false;

    UInt32 channels = 0;
    if (m_Vertices.m_NumItems != 0)
        channels |= kChannelVertexBit;
    if (m_Normals.m_NumItems != 0)
        channels |= kChannelNormalBit;
    if (m_Colors.m_NumItems != 0)
        channels |= kChannelColorBit;
    if (m_UV.m_NumItems != 0)
        channels |= kChannelTexCoord0Bit;
    // For 100 vertices, 200 floats mean UV0 alone and 400 mean both sets. Without the test of n an
    // empty mesh would match too, as 0 equals 4 * 0.
    if (m_UV.m_NumItems == 4 * n && n != 0)
        channels |= kChannelTexCoord1Bit;
    if (m_Tangents.m_NumItems != 0)
        channels |= kChannelTangentBit;

    // Decoded into float channels; the mesh's awake brings them to its own formats.
    VertexData decoded;
    decoded.Resize(n, channels, kVertexStreamsDefault, kVertexChannelsDefault);
    if (n != 0 && decoded.GetDataPtr() == nullptr)
        return false;
    auto channel = [&](int c) { return reinterpret_cast<float*>(decoded.GetChannelData(c)); };
    auto stride = [&](int c) { return decoded.GetChannelStride(c); };

    if (n != 0)
        m_Vertices.UnpackFloats(channel(kVertexChannelPosition), 3, stride(kVertexChannelPosition), 0, int(n));
    if (m_UV.m_NumItems != 0 && n != 0)
    {
        // A short vector decodes the vertices it covers; the rest keep (0, 0).
        const UInt32 first = std::min(n, m_UV.m_NumItems / 2);
        // The last two arguments are the first float to read and the number of vertices. UV0
        // starts at 0 and UV1 at 2 * n, where Compress put it.
        m_UV.UnpackFloats(channel(kVertexChannelTexCoord0), 2, stride(kVertexChannelTexCoord0), 0, int(first));
        if ((channels & kChannelTexCoord1Bit) != 0)
            m_UV.UnpackFloats(channel(kVertexChannelTexCoord1), 2, stride(kVertexChannelTexCoord1), int(2 * n), int(n));
    }

    if (m_BindPoses.m_NumItems != 0)
    {
        dynamic_array<Matrix4x4f>& poses = mesh.GetBindposes();
        // Sixteen floats per matrix; a remainder is ignored. Fewer than 16 give a count of 0, and
        // the unpacking below is then skipped.
        const UInt32 count = m_BindPoses.m_NumItems / 16;
        poses.resize_uninitialized(count);
        if (poses.size() != count)
            return false;
        if (count != 0)
            m_BindPoses.UnpackFloats(poses.data()->m_Data, 16, int(sizeof(Matrix4x4f)), 0, int(count));
    }

    dynamic_array<float> pairs(kMemGeometryTemp);
    dynamic_array<UInt32> signs(kMemGeometryTemp);
    // Fills the shared scratch buffers and sets count to the vertices that both vectors cover, at
    // most n. With n = 100, 180 floats and 100 single signs, count is 90. A count of 0 is a
    // success with nothing to do.
    auto unpackPairsAndSigns = [&](const PackedFloatVector& values, const PackedIntVector& signVector, UInt32 signsPerVertex,
                                   UInt32& count) {
        count = std::min(n, values.m_NumItems / 2);
        count = std::min(count, signVector.m_NumItems / signsPerVertex);
        pairs.resize_uninitialized(size_t(count) * 2);
        signs.resize_uninitialized(size_t(count) * signsPerVertex);
        return count == 0 || (values.UnpackFloats(pairs.data(), 2, 8, 0, int(count)) &&
                              signVector.UnpackInts(signs.data(), count * signsPerVertex));
    };
    // Gets z from the unit length. Rounding in the packed values can push x and y just outside the
    // unit circle: 0.8 and 0.61 give d = -0.0121, which has no real root.
    auto rebuild = [](float x, float y, bool positive, float* out) {
        const float d = 1.0f - x * x - y * y;
        float z;
        if (d >= 0.0f)
            z = std::sqrt(d);
        else
        {
            // A negative d means x * x + y * y is above 1, so l is above 1 too and the division is
            // well defined. The pair is scaled back onto the circle, with z = 0.
            const float l = std::sqrt(x * x + y * y);
            x /= l;
            y /= l;
            z = 0.0f;
        }
        out[0] = x;
        out[1] = y;
        out[2] = positive ? z : -z;
    };
    UInt32 count = 0;
    if (m_Normals.m_NumItems != 0 && n != 0)
    {
        if (!unpackPairsAndSigns(m_Normals, m_NormalSigns, 1, count))
            return false;
        float* out = channel(kVertexChannelNormal);
        const int s = stride(kVertexChannelNormal);
        for (UInt32 v = 0; v < count; ++v)
            rebuild(pairs[2 * v], pairs[2 * v + 1], signs[v] != 0,
                    reinterpret_cast<float*>(reinterpret_cast<UInt8*>(out) + size_t(v) * s));
    }
    if (m_Tangents.m_NumItems != 0 && n != 0)
    {
        if (!unpackPairsAndSigns(m_Tangents, m_TangentSigns, 2, count))
            return false;
        float* out = channel(kVertexChannelTangent);
        const int s = stride(kVertexChannelTangent);
        for (UInt32 v = 0; v < count; ++v)
        {
            float* t = reinterpret_cast<float*>(reinterpret_cast<UInt8*>(out) + size_t(v) * s);
            rebuild(pairs[2 * v], pairs[2 * v + 1], signs[2 * v] != 0, t);
            t[3] = signs[2 * v + 1] == 1 ? 1.0f : -1.0f;
        }
    }
    if (m_Colors.m_NumItems != 0 && n != 0)
    {
        // A short vector colours only the vertices it covers. The signs buffer is reused as
        // scratch space for the packed colours.
        count = std::min(n, m_Colors.m_NumItems);
        signs.resize_uninitialized(count);
        if (!m_Colors.UnpackInts(signs.data(), count))
            return false;
        UInt8* out = decoded.GetChannelData(kVertexChannelColor);
        const int s = stride(kVertexChannelColor);
        for (UInt32 v = 0; v < count; ++v)
        {
            UInt8* c = out + size_t(v) * s;
            c[0] = UInt8(signs[v]);
            c[1] = UInt8(signs[v] >> 8);
            c[2] = UInt8(signs[v] >> 16);
            c[3] = UInt8(signs[v] >> 24);
        }
    }

    dynamic_array<BoneInfluence>& skin = mesh.GetSkin();
    // Cleared even when no weights are stored, so an earlier skin does not stay behind with the
    // new vertices.
    skin.clear();
    if (m_Weights.m_NumItems != 0)
    {
        // At most three stored codes and four bones per vertex.
        const UInt32 weightCount = std::min<UInt64>(m_Weights.m_NumItems, UInt64(n) * 3);
        const UInt32 boneCount = std::min<UInt64>(m_BoneIndices.m_NumItems, UInt64(n) * 4);
        dynamic_array<UInt32> weights(kMemGeometryTemp), bones(kMemGeometryTemp);
        weights.resize_uninitialized(weightCount);
        bones.resize_uninitialized(boneCount);
        if (!m_Weights.UnpackInts(weights.data(), weightCount) || !m_BoneIndices.UnpackInts(bones.data(), boneCount))
            return false;
        BoneInfluence zero;
        std::memset(&zero, 0, sizeof(zero));
        skin.resize_initialized(n, zero);
        UInt32 vertex = 0, k = 0, sum = 0, nextBone = 0;
        for (UInt32 i = 0; i < weightCount && vertex < n; ++i)
        {
            // Every weight code uses up one bone index, so running out of bones while codes remain
            // means the data does not fit together.
            if (nextBone >= boneCount)
                return false;
            BoneInfluence& b = skin[vertex];
            b.weight[k] = float(double(weights[i]) / 31.0);
            b.boneIndex[k] = SInt32(bones[nextBone++]);
            sum += weights[i];
            // A sum of 31 closes the vertex: codes 15 and 16 fill two slots with 15/31 and 16/31,
            // and the other two are zeroed. The next code then belongs to the next vertex.
            if (sum >= 31)
            {
                for (UInt32 rest = k + 1; rest < 4; ++rest)
                {
                    b.weight[rest] = 0.0f;
                    b.boneIndex[rest] = 0;
                }
                ++vertex, k = 0, sum = 0;
            }
            else if (k == 2)
            {
                if (nextBone >= boneCount)
                    return false;
                // Three codes below 31 mean a fourth influence, whose weight is not stored. Codes
                // 12, 9 and 6 add up to 27, so the fourth weight is 4/31, and its bone is the next
                // in the list.
                b.weight[3] = float(double(31 - sum) / 31.0);
                b.boneIndex[3] = SInt32(bones[nextBone++]);
                ++vertex, k = 0, sum = 0;
            }
            else
                ++k;
        }
    }

    // Done last, so the mesh keeps its old vertex data on every failure above. After the swap
    // decoded holds the old data and frees it on return.
    mesh.GetVertexData().Swap(decoded);
    return true;
}

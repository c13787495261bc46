/*
 * Builds one mesh out of several instances. CombineMeshes makes the checks that can refuse the job
 * before it touches the target, then CombineVertices rebuilds the vertex data and CombineIndices
 * the triangles. Both passes walk the instances in the same order and skip by the same IsUsable
 * test; this is what makes the index offsets of the second match the vertex positions laid down by
 * the first.
 */
#include "Runtime/Filters/Mesh/MeshCombiner.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Keep this the single test for skipping an instance. A mesh without vertex data fails it
    // without a message, whereas a null mesh or a bad submesh index has already been reported by
    // CombineMeshes.
    bool IsUsable(const CombineInstance& instance)
    {
        const Mesh* mesh = instance.mesh;
        return mesh != nullptr && mesh->GetVertexData().GetDataPtr() != nullptr && instance.subMeshIndex >= 0 &&
               UInt32(instance.subMeshIndex) < mesh->GetSubMeshCount();
    }

    // x and y scale, z and w offset, so (1, 1, 0, 0) maps a coordinate to itself. The comparison
    // is exact: a value merely close to the default still gives the target a second coordinate
    // set.
    bool IsDefaultTilingOffset(const Vector4f& v) { return v.x == 1.0f && v.y == 1.0f && v.z == 0.0f && v.w == 0.0f; }

    // Only the sign matters to the caller. A scale of (-1, 1, 1) gives -1 and means mirrored; (-1,
    // -1, 1) gives 1, a plain half turn that keeps the winding.
    float Determinant3x3(const Matrix4x4f& m)
    {
        return m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
               m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
               m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
    }

    struct NormalTransform
    {
        Matrix3x3f matrix;
        bool renormalize;
    };

    // Non-uniform scale needs the inverse transpose and renormalized results; a uniform one is
    // undone by dividing it out.
    NormalTransform MakeNormalTransform(const Matrix4x4f& transform)
    {
        NormalTransform n;
        // Starts at 1 so that the division below changes nothing if the classification leaves it
        // alone.
        float scale = 1.0f;
        const int kind = ClassifyMatrixScale(transform, scale, 0.00001f);
        n.matrix.FromMatrix4x4(transform);
        n.renormalize = kind == 2;
        if (n.renormalize)
            n.matrix.InvertTranspose();
        else
            for (int i = 0; i < 9; ++i)
                n.matrix[i] /= scale;
        return n;
    }

    Vector3f Renormalized(const Vector3f& v)
    {
        // A zero vector comes back as it is, since dividing by its length would put NaN into the
        // target.
        const float length = Magnitude(v);
        return length > 0.0f ? v / length : v;
    }

    // The temporary per-instance matrices live on the stack while they fit in 2048 bytes.
    enum { kStackNormalTransforms = 2048 / sizeof(NormalTransform) };

    // Works in two passes. The first adds up the sizes and joins the channel sets of the usable
    // instances; the second copies into flat arrays with one entry per target vertex, which are
    // handed to the target at the end. A channel that one instance has exists for all vertices, so
    // instances lacking it are filled with defaults.
    void CombineVertices(const CombineInstances& instances, Mesh& target, bool useMatrices)
    {
        UInt32 vertexTotal = 0, bindPoseTotal = 0, channels = kChannelVertexBit;
        bool skin = false;
        for (const CombineInstance& instance : instances)
        {
            if (!IsUsable(instance))
                continue;
            Mesh& mesh = *instance.mesh;
            vertexTotal += mesh.GetVertexCount();
            bindPoseTotal += UInt32(mesh.GetBindposes().size());
            const UInt32 available = mesh.GetAvailableChannels();
            channels |= available & (kChannelNormalBit | kChannelColorBit | kChannelTexCoord0Bit | kChannelTexCoord1Bit |
                                     kChannelTangentBit);
            // A lightmap tiling needs the second coordinate set even when the mesh has only the
            // first; the copy below then starts from set 0.
            if (!IsDefaultTilingOffset(instance.lightmapTilingOffset))
                channels |= kChannelTexCoord1Bit;
            // One mesh with both influences and bind poses is enough to make the whole target
            // skinned.
            skin = skin || (!mesh.GetSkin().empty() && !mesh.GetBindposes().empty());
        }

        // Held as a copy across the rebuild and set again afterwards, so the target keeps its name
        // whatever clearing does to it.
        const std::string name = target.GetName();
        target.Clear(true);
        // The skin list decides the stream layout, so it is sized before the vertices.
        if (skin)
        {
            // Vertices of instances without matching skin data keep this zeroed influence.
            BoneInfluence zero;
            std::memset(&zero, 0, sizeof(zero));
            target.GetSkin().resize_initialized(vertexTotal, zero);
            // No slot stays unwritten: the total is the sum of the same bind pose lists that are
            // copied in below.
            target.GetBindposes().resize_uninitialized(bindPoseTotal);
        }
        target.ResizeVertices(vertexTotal, channels);
        target.SetName(name.c_str());

        const bool wantNormals = (channels & kChannelNormalBit) != 0, wantTangents = (channels & kChannelTangentBit) != 0;
        const bool wantColors = (channels & kChannelColorBit) != 0, wantUv0 = (channels & kChannelTexCoord0Bit) != 0;
        const bool wantUv1 = (channels & kChannelTexCoord1Bit) != 0;

        // Indexed by instance position, skipped instances included, which is why the size test
        // compares with instances.size() and not with the number of usable ones. Entries of
        // skipped instances are neither filled in nor read.
        NormalTransform stackTransforms[kStackNormalTransforms];
        std::vector<NormalTransform> heapTransforms;
        NormalTransform* normalTransforms = stackTransforms;
        if ((wantNormals || wantTangents) && instances.size() > size_t(kStackNormalTransforms))
        {
            heapTransforms.resize(instances.size());
            normalTransforms = heapTransforms.data();
        }
        if (wantNormals || wantTangents)
            for (size_t i = 0; i < instances.size(); ++i)
                if (IsUsable(instances[i]))
                    normalTransforms[i] = MakeNormalTransform(instances[i].transform);

        std::vector<Vector3f> positions(vertexTotal), normals(wantNormals ? vertexTotal : 0);
        std::vector<Vector4f> tangents(wantTangents ? vertexTotal : 0);
        std::vector<ColorRGBA32> colors(wantColors ? vertexTotal : 0);
        std::vector<Vector2f> uv0(wantUv0 ? vertexTotal : 0), uv1(wantUv1 ? vertexTotal : 0);
        std::vector<Vector3f> v3;
        std::vector<Vector4f> v4;
        std::vector<Vector2f> v2;
        std::vector<ColorRGBA32> c32;

        // Where the current instance's vertices and bind poses begin in the target. Meshes of 4, 6
        // and 3 vertices begin at 0, 4 and 10.
        UInt32 first = 0, firstBindPose = 0;
        for (size_t i = 0; i < instances.size(); ++i)
        {
            const CombineInstance& instance = instances[i];
            if (!IsUsable(instance))
                continue;
            const Mesh& mesh = *instance.mesh;
            const UInt32 n = mesh.GetVertexCount();
            const Matrix4x4f& m = instance.transform;
            const NormalTransform& nt = normalTransforms[i];

            v3.resize(n);
            mesh.GetVertices(v3.data());
            for (UInt32 v = 0; v < n; ++v)
                positions[first + v] = useMatrices ? m.MultiplyPoint3(v3[v]) : v3[v];

            if (wantNormals)
            {
                // The positions have been copied out by now and v3 still has n elements, so it can
                // take the normals without another resize.
                const bool has = mesh.GetVertexData().HasChannel(kVertexChannelNormal);
                if (has)
                    mesh.GetNormals(v3.data());
                for (UInt32 v = 0; v < n; ++v)
                {
                    Vector3f value = has ? v3[v] : Vector3f(0, 1, 0);
                    // The default normal is written as it stands and is not turned by the
                    // instance's matrix; the default tangent below is treated the same way.
                    if (has && useMatrices)
                    {
                        value = nt.matrix.MultiplyVector3(value);
                        if (nt.renormalize)
                            value = Renormalized(value);
                    }
                    normals[first + v] = value;
                }
            }
            if (wantTangents)
            {
                const bool has = mesh.GetVertexData().HasChannel(kVertexChannelTangent);
                v4.resize(n);
                if (has)
                    mesh.GetTangents(v4.data());
                for (UInt32 v = 0; v < n; ++v)
                {
                    Vector4f value = has ? v4[v] : Vector4f(1, 0, 0, 1);
                    if (has && useMatrices)
                    {
                        Vector3f xyz = nt.matrix.MultiplyVector3(Vector3f(value.x, value.y, value.z));
                        if (nt.renormalize)
                            xyz = Renormalized(xyz);
                        // w is the sign that gives the bitangent its side, not part of the
                        // direction, so it passes through untransformed.
                        value = Vector4f(xyz, value.w);
                    }
                    tangents[first + v] = value;
                }
            }
            if (wantColors)
            {
                // Colours need no matrix, so they are read straight into this instance's range
                // instead of through a scratch array. Instances without colours become opaque
                // white, which leaves anything multiplied by it unchanged.
                if (mesh.GetVertexData().HasChannel(kVertexChannelColor))
                    mesh.GetColors32(&colors[first]);
                else
                    std::fill(colors.begin() + first, colors.begin() + first + n, ColorRGBA32(255, 255, 255, 255));
            }
            if (wantUv0)
            {
                if (mesh.GetVertexData().HasChannel(kVertexChannelTexCoord0))
                    mesh.GetUv(0, &uv0[first]);
                else
                    std::fill(uv0.begin() + first, uv0.begin() + first + n, Vector2f(0, 0));
            }
            if (wantUv1)
            {
                // The second set falls back to the first. With neither, the range is filled with
                // zeros and the lightmap tiling is not applied.
                const int set = mesh.GetVertexData().HasChannel(kVertexChannelTexCoord1) ? 1
                                : mesh.GetVertexData().HasChannel(kVertexChannelTexCoord0) ? 0
                                                                                            : -1;
                if (set < 0)
                    std::fill(uv1.begin() + first, uv1.begin() + first + n, Vector2f(0, 0));
                else
                {
                    mesh.GetUv(set, &uv1[first]);
                    const Vector4f& st = instance.lightmapTilingOffset;
                    if (!IsDefaultTilingOffset(st))
                        for (UInt32 v = 0; v < n; ++v)
                        {
                            Vector2f& uv = uv1[first + v];
                            // With st (0.5, 0.5, 0.25, 0) the coordinate (1, 1) becomes (0.75,
                            // 0.5).
                            uv = Vector2f(uv.x * st.x + st.z, uv.y * st.y + st.w);
                        }
                }
            }
            if (skin)
            {
                Mesh& source = *instance.mesh;
                dynamic_array<BoneInfluence>& out = target.GetSkin();
                // Influences are copied only when there is exactly one per vertex. The bind poses
                // are copied either way, so firstBindPose stays in step with bindPoseTotal.
                if (source.GetSkin().size() == n)
                    for (UInt32 v = 0; v < n; ++v)
                    {
                        BoneInfluence b = source.GetSkin()[v];
                        // Bone indices must follow their bind poses into the joined list: if this
                        // instance's poses begin at 20, bone 3 becomes 23.
                        for (int k = 0; k < 4; ++k)
                            b.boneIndex[k] += int(firstBindPose);
                        out[first + v] = b;
                    }
                const dynamic_array<Matrix4x4f>& poses = source.GetBindposes();
                std::copy(poses.begin(), poses.end(), target.GetBindposes().begin() + firstBindPose);
                firstBindPose += UInt32(poses.size());
            }
            first += n;
        }

        target.SetVertices(positions.data(), positions.size());
        if (wantNormals)
            target.SetNormals(normals.data(), normals.size());
        if (wantTangents)
            target.SetTangents(tangents.data(), tangents.size());
        if (wantColors)
            target.SetColors32(colors.data(), colors.size());
        if (wantUv0)
            target.SetUv(0, uv0.data(), uv0.size());
        if (wantUv1)
            target.SetUv(1, uv1.data(), uv1.size());
    }

    // offset is the position of the instance's first vertex in the target, so index 5 with offset
    // 100 becomes 105. The narrowing to 16 bits relies on the vertex limit that CombineMeshes
    // enforces beforehand.
    void AppendInstanceIndices(const CombineInstance& instance, UInt32 offset, dynamic_array<UInt32>& scratch,
                               std::vector<UInt16>& out)
    {
        instance.mesh->GetSubMeshTriangles(scratch, UInt32(instance.subMeshIndex));
        // Marks where this instance's part starts, because a merged list already holds earlier
        // instances whose winding must not be touched. Reversing 0 1 2 3 4 5 gives 5 4 3 2 1 0:
        // the same two triangles, each wound the other way, in opposite order.
        const size_t begin = out.size();
        for (UInt32 index : scratch)
            out.push_back(UInt16(index + offset));
        // A mirroring transform turns the triangles inside out; reversing them restores the winding.
        if (Determinant3x3(instance.transform) < 0.0f)
            std::reverse(out.begin() + begin, out.end());
    }

    void CombineIndices(const CombineInstances& instances, Mesh& target, bool merge)
    {
        // One entry per instance, usable or not, so that it can be indexed by instance position. A
        // mesh of 4 vertices, a null one and a mesh of 6 get the offsets 0, 4 and 4.
        std::vector<UInt32> offsets(instances.size(), 0);
        UInt32 offset = 0;
        for (size_t i = 0; i < instances.size(); ++i)
        {
            offsets[i] = offset;
            if (IsUsable(instances[i]))
                offset += instances[i].mesh->GetVertexCount();
        }

        dynamic_array<UInt32> scratch(kMemGeometryTemp);
        std::vector<UInt16> indices;
        if (merge)
        {
            target.SetSubMeshCount(1);
            for (size_t i = 0; i < instances.size(); ++i)
                if (IsUsable(instances[i]))
                    AppendInstanceIndices(instances[i], offsets[i], scratch, indices);
            target.SetIndices(indices.data(), UInt32(indices.size()), 0, kTopologyTriangles);
            return;
        }
        // A skipped instance still gets its submesh, with no indices, so submesh i belongs to
        // instance i and materials assigned by position stay aligned.
        target.SetSubMeshCount(UInt32(instances.size()));
        for (size_t i = 0; i < instances.size(); ++i)
        {
            indices.clear();
            if (IsUsable(instances[i]))
                AppendInstanceIndices(instances[i], offsets[i], scratch, indices);
            target.SetIndices(indices.data(), UInt32(indices.size()), UInt32(i), kTopologyTriangles);
        }
    }
}

void CombineMeshes(const CombineInstances& instances, Mesh& target, bool mergeSubMeshes, bool useMatrices)
{
    if (!target.CanAccessFromScript())
    {
        ErrorString(FormatString("Cannot combine into mesh that does not allow access: %s", target.GetName()));
        return;
    }
    UInt32 vertexTotal = 0;
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const Mesh* mesh = instances[i].mesh;
        if (mesh == nullptr)
        {
            WarningString(FormatString("Combine mesh instance %zu is null.", i));
            continue;
        }
        // A bad index only warns and goes on to the checks below, so an unreadable mesh or the
        // target itself is still refused even where its triangles would not be used.
        if (instances[i].subMeshIndex < 0 || UInt32(instances[i].subMeshIndex) >= mesh->GetSubMeshCount())
            WarningString(FormatString("Submesh index %d is invalid for mesh %s.", instances[i].subMeshIndex, mesh->GetName()));
        if (!mesh->CanAccessFromScript())
        {
            ErrorString(FormatString("Cannot combine mesh that does not allow access: %s", mesh->GetName()));
            return;
        }
        // CombineVertices clears the target before it reads the sources, so a target among its own
        // inputs would lose its vertices before they were copied.
        if (mesh == &target)
        {
            ErrorString(FormatString("Cannot combine into a mesh that is also in the CombineInstances input: %s", mesh->GetName()));
            return;
        }
        // The whole mesh counts once per instance, even if the instances differ only in their
        // submesh. Two submeshes of one 40000-vertex mesh make 80000 and are refused.
        if (IsUsable(instances[i]))
            vertexTotal += mesh->GetVertexCount();
    }
    // 16-bit indices would wrap past this and draw the wrong vertices.
    if (vertexTotal > UInt32(kMaxCombinedVertices))
    {
        ErrorString(FormatString("Cannot combine meshes: the result would have %u vertices, more than the %d that 16-bit indices can address.",
                                 vertexTotal, int(kMaxCombinedVertices)));
        return;
    }

    CombineVertices(instances, target, useMatrices);
    CombineIndices(instances, target, mergeSubMeshes);
    // Comes after both passes because the bounds depend on the final positions.
    target.RecalculateBounds();
    target.RefreshVertexLayout();
}

using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    public enum MeshTopology
    {
        Triangles = 0,
        TriangleStrip = 1,
        Quads = 2,
        Lines = 3,
        LineStrip = 4,
        Points = 5
    }

    // The engine's bone-weight record: four weights, then the four bones they name.
    [StructLayout(LayoutKind.Sequential)]
    public struct BoneWeight
    {
        private float m_Weight0;
        private float m_Weight1;
        private float m_Weight2;
        private float m_Weight3;
        private int m_BoneIndex0;
        private int m_BoneIndex1;
        private int m_BoneIndex2;
        private int m_BoneIndex3;

        public float weight0 { get { return m_Weight0; } set { m_Weight0 = value; } }
        public float weight1 { get { return m_Weight1; } set { m_Weight1 = value; } }
        public float weight2 { get { return m_Weight2; } set { m_Weight2 = value; } }
        public float weight3 { get { return m_Weight3; } set { m_Weight3 = value; } }
        public int boneIndex0 { get { return m_BoneIndex0; } set { m_BoneIndex0 = value; } }
        public int boneIndex1 { get { return m_BoneIndex1; } set { m_BoneIndex1 = value; } }
        public int boneIndex2 { get { return m_BoneIndex2; } set { m_BoneIndex2 = value; } }
        public int boneIndex3 { get { return m_BoneIndex3; } set { m_BoneIndex3 = value; } }

        public override int GetHashCode()
        {
            return m_BoneIndex0 ^ (m_BoneIndex1 << 2) ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^
                   (FloatBits.Hash(m_Weight0) << 5) ^ (FloatBits.Hash(m_Weight1) << 4) ^
                   (FloatBits.Hash(m_Weight2) >> 4) ^ (FloatBits.Hash(m_Weight3) >> 3);
        }

        // The weights compare as one Vector4, so within its tolerance.
        public override bool Equals(object other)
        {
            if (!(other is BoneWeight))
                return false;
            BoneWeight o = (BoneWeight)other;
            return m_BoneIndex0 == o.m_BoneIndex0 && m_BoneIndex1 == o.m_BoneIndex1 &&
                   m_BoneIndex2 == o.m_BoneIndex2 && m_BoneIndex3 == o.m_BoneIndex3 &&
                   new Vector4(m_Weight0, m_Weight1, m_Weight2, m_Weight3) ==
                       new Vector4(o.m_Weight0, o.m_Weight1, o.m_Weight2, o.m_Weight3);
        }
    }

    // One input of Mesh.CombineMeshes: all the vertices of the mesh, the triangles of one submesh.
    public struct CombineInstance
    {
        private Mesh m_Mesh;
        private int m_SubMeshIndex;
        private Matrix4x4 m_Transform;

        public Mesh mesh { get { return m_Mesh; } set { m_Mesh = value; } }
        public int subMeshIndex { get { return m_SubMeshIndex; } set { m_SubMeshIndex = value; } }
        public Matrix4x4 transform { get { return m_Transform; } set { m_Transform = value; } }
    }

    public sealed class Mesh : Object
    {
        public Mesh()
        {
            Internal_Create(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Create(Mesh mono);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Clear(bool keepVertexLayout);

        public void Clear()
        {
            Clear(true);
        }

        public extern bool isReadable
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        internal extern bool canAccess
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Vector3[] vertices
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector3[] normals
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector4[] tangents
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector2[] uv
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Vector2[] uv2
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        private Vector2[] secondaryUv
        {
            get { return uv2; }
            set { uv2 = value; }
        }

        public Bounds bounds
        {
            get { Bounds b; INTERNAL_get_bounds(out b); return b; }
            set { INTERNAL_set_bounds(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_bounds(out Bounds value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_bounds(ref Bounds value);

        public extern Color[] colors
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Color32[] colors32
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RecalculateBounds();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RecalculateNormals();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Optimize();

        public extern int[] triangles
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[] GetTriangles(int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTriangles(int[] triangles, int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[] GetIndices(int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetIndices(int[] indices, MeshTopology topology, int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern MeshTopology GetTopology(int submesh);

        public extern int vertexCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int subMeshCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTriangleStrip(int[] triangles, int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[] GetTriangleStrip(int submesh);

        public extern BoneWeight[] boneWeights
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Matrix4x4[] bindposes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void MarkDynamic();

        public void CombineMeshes(CombineInstance[] combine)
        {
            CombineMeshes(combine, true, true);
        }

        public void CombineMeshes(CombineInstance[] combine, bool mergeSubMeshes)
        {
            CombineMeshes(combine, mergeSubMeshes, true);
        }

        // The instances cross as three plain arrays: a struct holding an object reference has
        // no fixed native layout.
        public void CombineMeshes(CombineInstance[] combine, bool mergeSubMeshes, bool useMatrices)
        {
            int n = combine.Length;
            Mesh[] meshes = new Mesh[n];
            int[] subMeshIndices = new int[n];
            Matrix4x4[] transforms = new Matrix4x4[n];
            for (int i = 0; i < n; ++i)
            {
                meshes[i] = combine[i].mesh;
                subMeshIndices[i] = combine[i].subMeshIndex;
                transforms[i] = combine[i].transform;
            }
            Internal_CombineMeshes(meshes, subMeshIndices, transforms, mergeSubMeshes, useMatrices);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_CombineMeshes(Mesh[] meshes, int[] subMeshIndices, Matrix4x4[] transforms, bool mergeSubMeshes, bool useMatrices);
    }
}

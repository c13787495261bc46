using VireoEngine;

namespace Serialization
{
    // Carries a mesh built or deformed at run time in a saved level: its geometry is copied into
    // these fields before the component is stored and built again after it is restored.
    public class MeshSnapshot : MonoBehaviour, IStoreNotifications
    {
        public Vector3[] VertexPositions;
        public Vector3[] VertexNormals;
        public Vector2[] TexCoords;
        public Vector2[] TexCoordsAlias;
        public Vector2[] TexCoords2;
        public Color[] VertexColors;
        public int[][] SubMeshIndices;
        public Vector4[] VertexTangents;
        public MeshFilter FilterComponent;
        public SkinnedMeshRenderer SkinnedComponent;
        public int SubMeshTotal;

        void Awake()
        {
            FindComponents();
            // A restore adds the components of an object it makes in the stored order, which
            // may put this one before its mesh filter: it waits for its restore then.
            UniqueIdentifier identity = GetComponent<UniqueIdentifier>();
            if (FilterComponent == null && SkinnedComponent == null && (identity == null || !identity.restoring))
                Destroy(this);
        }

        void FindComponents()
        {
            FilterComponent = GetComponent<MeshFilter>();
            SkinnedComponent = GetComponent<SkinnedMeshRenderer>();
        }

        public void BeforeStore() { CaptureMesh(); }

        // Once the whole restore has run: the object's mesh filter may be restored after this.
        public void AfterRestore()
        {
            VireoSerializer.QueueFinalAction(() =>
            {
                if (this == null)
                    return;
                if (FilterComponent == null && SkinnedComponent == null)
                    FindComponents();
                RestoreMesh();
            });
        }

        public void CaptureMesh()
        {
            Mesh mesh = FilterComponent != null ? FilterComponent.mesh : SkinnedComponent.sharedMesh;
            VertexPositions = mesh.vertices;
            VertexNormals = mesh.normals;
            TexCoords = mesh.uv;
            // The engine's mesh has one name for its second coordinates: the alias reads it too.
            TexCoordsAlias = mesh.uv2;
            TexCoords2 = mesh.uv2;
            VertexColors = mesh.colors;
            SubMeshTotal = mesh.subMeshCount;
            SubMeshIndices = new int[SubMeshTotal][];
            for (int i = 0; i < mesh.subMeshCount && i < SubMeshTotal; ++i)
                SubMeshIndices[i] = mesh.GetTriangles(i);
            VertexTangents = mesh.tangents;
        }

        static bool Has(System.Array values)
        {
            return values != null && values.Length > 0;
        }

        public void RestoreMesh()
        {
            Mesh mesh = new Mesh();
            // An array the mesh did not have was stored as none or empty: it is left unset.
            if (VertexPositions != null)
                mesh.vertices = VertexPositions;
            if (Has(VertexNormals))
                mesh.normals = VertexNormals;
            if (Has(TexCoords))
                mesh.uv = TexCoords;
            if (Has(TexCoordsAlias))
                mesh.uv2 = TexCoordsAlias;
            if (Has(TexCoords2))
                mesh.uv2 = TexCoords2;
            if (Has(VertexColors))
                mesh.colors = VertexColors;
            if (Has(VertexTangents))
                mesh.tangents = VertexTangents;
            mesh.subMeshCount = SubMeshTotal;
            for (int i = 0; i < SubMeshTotal; ++i)
                mesh.SetTriangles(SubMeshIndices[i], i);
            mesh.RecalculateBounds();
            if (FilterComponent != null)
                FilterComponent.mesh = mesh;
            else
                SkinnedComponent.sharedMesh = mesh;
        }
    }
}

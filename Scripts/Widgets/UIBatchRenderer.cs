using VireoEngine;

public enum UIClipMode
{
    Off = 0,
    Cut = 1,
    Mask = 2,
    Feather = 3,
}

// One draw call of the kit: the merged panel-space geometry of one material in one panel,
// written into two alternating dynamic meshes, with a clipped material variant fed the clip
// rectangle just before it is drawn.
public class UIBatchRenderer : MonoBehaviour
{
    public const string HardClipSuffix = " Clip To Box";
    public const string SoftClipSuffix = " Clip Faded";
    public const string DepthShaderName = "Widgets/Depth Only";
    public const string SharpnessProperty = "_ClipSharpness";
    public const string InvalidBatchMessage = "Widget batch needs whole quads and a uv and colour per vertex: ";
    public const string TooManyVerticesMessage = "Batch exceeds the vertex limit: ";
    public const int VertexLimit = 65000;
    const int GeneratedFlags = 4;

    Transform transformCache;
    Material baseMaterial;
    Mesh meshA;
    Mesh meshB;
    MeshFilter meshFilter;
    MeshRenderer meshRenderer;
    Material clippedMaterial;
    Material depthMaterial;
    int[] indices;
    Vector3[] vertexArray;
    Vector3[] normalArray;
    Vector4[] tangentArray;
    Vector2[] uvArray;
    Color32[] colourArray;
    UIClipMode clipMode = UIClipMode.Off;
    Vector4 clipRect;
    Vector2 clipFeather;
    bool depthPass;
    bool materialsDirty = true;
    bool useMeshA = true;

    public bool DepthPass
    {
        get { return depthPass; }
        set
        {
            if (depthPass != value)
            {
                depthPass = value;
                materialsDirty = true;
            }
        }
    }

    public UIClipMode ClipMode
    {
        get { return clipMode; }
        set
        {
            if (clipMode != value)
            {
                clipMode = value;
                materialsDirty = true;
            }
        }
    }

    public Vector4 ClipRect { get { return clipRect; } set { clipRect = value; } }
    public Vector2 ClipFeather { get { return clipFeather; } set { clipFeather = value; } }
    public Material BaseMaterial { get { return baseMaterial; } set { baseMaterial = value; } }

    public Transform OwnTransform
    {
        get
        {
            if (transformCache == null)
                transformCache = transform;
            return transformCache;
        }
    }

    public bool IsClipped { get { return clippedMaterial != null; } }

    // The drawn material: the clipped variant when there is one.
    public Material DrawnMaterial { get { return clippedMaterial != null ? clippedMaterial : baseMaterial; } }

    public int TriangleCount
    {
        get
        {
            Mesh last = useMeshA ? meshA : meshB;
            return last != null ? last.vertexCount >> 1 : 0;
        }
    }

    public void Fill(UIFastList<Vector3> vertices, UIFastList<Vector3> normals, UIFastList<Vector4> tangents,
                     UIFastList<Vector2> uvs, UIFastList<Color32> colours)
    {
        int n = vertices.Count;
        if (n <= 0 || uvs.Count != n || colours.Count != n || (n & 3) != 0)
        {
            if (meshFilter != null && meshFilter.sharedMesh != null)
                meshFilter.sharedMesh.Clear();
            Debug.LogError(InvalidBatchMessage + n);
            return;
        }
        if (meshFilter == null)
        {
            meshFilter = GetComponent<MeshFilter>();
            if (meshFilter == null)
                meshFilter = gameObject.AddComponent<MeshFilter>();
        }
        if (meshRenderer == null)
            meshRenderer = GetComponent<MeshRenderer>();
        if (meshRenderer == null)
        {
            meshRenderer = gameObject.AddComponent<MeshRenderer>();
            RebuildMaterials();
        }
        else if (clippedMaterial != null && clippedMaterial.mainTexture != baseMaterial.mainTexture)
            RebuildMaterials();

        if (n >= VertexLimit)
        {
            if (meshFilter.sharedMesh != null)
                meshFilter.sharedMesh.Clear();
            Debug.LogError(TooManyVerticesMessage + n);
            return;
        }

        bool rebuild = false;
        int indexCount = (n >> 1) * 3;
        if (indices == null || indices.Length != indexCount)
        {
            indices = new int[indexCount];
            for (int i = 0, k = 0; i < n; i += 4)
            {
                indices[k++] = i;
                indices[k++] = i + 1;
                indices[k++] = i + 2;
                indices[k++] = i + 2;
                indices[k++] = i + 3;
                indices[k++] = i;
            }
            rebuild = true;
        }

        Mesh mesh = NextMesh(ref rebuild, n);
        mesh.vertices = Exact(vertices, ref vertexArray);
        if (normals != null)
            mesh.normals = Exact(normals, ref normalArray);
        if (tangents != null)
            mesh.tangents = Exact(tangents, ref tangentArray);
        mesh.uv = Exact(uvs, ref uvArray);
        mesh.colors32 = Exact(colours, ref colourArray);
        if (rebuild)
            mesh.triangles = indices;
        mesh.RecalculateBounds();
        meshFilter.sharedMesh = mesh;
    }

    // The mesh takes exact-length arrays and copies them: one array per stream is kept and
    // refilled, so the panel's lists keep their storage and a refill allocates nothing.
    static T[] Exact<T>(UIFastList<T> list, ref T[] kept)
    {
        if (kept == null || kept.Length != list.Count)
            kept = new T[list.Count];
        System.Array.Copy(list.Items, kept, list.Count);
        return kept;
    }

    public Mesh NextMesh(ref bool rebuildIndices, int vertexCount)
    {
        useMeshA = !useMeshA;
        Mesh mesh = useMeshA ? meshA : meshB;
        if (mesh == null)
        {
            mesh = new Mesh();
            mesh.hideFlags = GeneratedFlags;
            mesh.name = (useMeshA ? "Batch A - " : "Batch B - ") + (baseMaterial != null ? baseMaterial.name : "");
            mesh.MarkDynamic();
            if (useMeshA)
                meshA = mesh;
            else
                meshB = mesh;
            rebuildIndices = true;
        }
        else if (rebuildIndices || mesh.vertexCount != vertexCount)
        {
            rebuildIndices = true;
            mesh.Clear();
        }
        return mesh;
    }

    static string WithoutClipSuffixes(string name)
    {
        return name.Replace(HardClipSuffix, "").Replace(SoftClipSuffix, "");
    }

    public void RebuildMaterials()
    {
        if (clipMode != UIClipMode.Off && baseMaterial != null && baseMaterial.shader != null)
        {
            string name = WithoutClipSuffixes(baseMaterial.shader.name);
            Shader variant = Shader.Find(name + (clipMode == UIClipMode.Feather ? SoftClipSuffix : HardClipSuffix));
            if (variant == null)
                clipMode = UIClipMode.Off;
            if (variant != null)
            {
                if (clippedMaterial == null)
                {
                    clippedMaterial = new Material(baseMaterial);
                    clippedMaterial.hideFlags = GeneratedFlags;
                }
                clippedMaterial.shader = variant;
                clippedMaterial.CopyPropertiesFromMaterial(baseMaterial);
            }
            else if (clippedMaterial != null)
            {
                UIKitTools.DestroySafely(clippedMaterial);
                clippedMaterial = null;
            }
        }
        else
        {
            if (clipMode != UIClipMode.Off)
                clipMode = UIClipMode.Off;
            if (clippedMaterial != null)
            {
                UIKitTools.DestroySafely(clippedMaterial);
                clippedMaterial = null;
            }
        }

        if (depthPass)
        {
            if (depthMaterial == null)
            {
                Shader depthOnly = Shader.Find(DepthShaderName);
                if (depthOnly != null)
                {
                    depthMaterial = new Material(depthOnly);
                    depthMaterial.hideFlags = GeneratedFlags;
                }
            }
            if (depthMaterial != null && baseMaterial != null)
                depthMaterial.mainTexture = baseMaterial.mainTexture;
        }
        else if (depthMaterial != null)
        {
            UIKitTools.DestroySafely(depthMaterial);
            depthMaterial = null;
        }

        if (meshRenderer == null)
            return;
        Material drawn = DrawnMaterial;
        if (depthMaterial != null)
        {
            Material[] current = meshRenderer.sharedMaterials;
            if (current == null || current.Length != 2 || current[1] != drawn)
                meshRenderer.sharedMaterials = new Material[] { depthMaterial, drawn };
        }
        else if (meshRenderer.sharedMaterial != drawn)
            meshRenderer.sharedMaterials = new Material[] { drawn };
    }

    // The clip inputs: texture offset and scale put the rectangle's edges at -1 and 1; a zero
    // half size keeps the last inputs rather than dividing by it.
    void OnWillRenderObject()
    {
        if (materialsDirty)
        {
            materialsDirty = false;
            RebuildMaterials();
        }
        if (clippedMaterial == null || clipRect.z == 0f || clipRect.w == 0f)
            return;
        clippedMaterial.mainTextureOffset = new Vector2(-clipRect.x / clipRect.z, -clipRect.y / clipRect.w);
        clippedMaterial.mainTextureScale = new Vector2(1f / clipRect.z, 1f / clipRect.w);
        Vector2 sharpness = new Vector2(1000f, 1000f);
        if (clipFeather.x > 0f)
            sharpness.x = clipRect.z / clipFeather.x;
        if (clipFeather.y > 0f)
            sharpness.y = clipRect.w / clipFeather.y;
        clippedMaterial.SetVector(SharpnessProperty, new Vector4(sharpness.x, sharpness.y, 0f, 0f));
    }

    // The render callback, callable directly where no camera draws the batch.
    public void ApplyClipInputs() { OnWillRenderObject(); }

    void OnDestroy()
    {
        UIKitTools.DestroyNow(meshA);
        UIKitTools.DestroyNow(meshB);
        UIKitTools.DestroyNow(clippedMaterial);
        UIKitTools.DestroyNow(depthMaterial);
    }
}

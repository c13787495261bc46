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

    // The kept arrays are the batch as last filled. Each stream has a version, raised when its
    // contents change, and each mesh remembers the versions it holds (0: none), so a fill that
    // rewrote a few quads in place assigns only the streams that mesh does not hold yet.
    int positionsVersion, uvsVersion, coloursVersion;
    int meshAPositions, meshAUvs, meshAColours;
    int meshBPositions, meshBUvs, meshBColours;
    bool positionsPatched, uvsPatched, coloursPatched;
    // The panel's pose last given to the batch object, which only the panel moves: an unchanged
    // pose is not written again.
    Vector3 followedPosition;
    Quaternion followedRotation;
    Vector3 followedScale;
    bool followed;

    // Set by the panel after a whole fill whose quads it has placed, cleared by every fill: while
    // set, the widgets that the panel recorded with it own their ranges of the kept arrays.
    internal int layout;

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

    // Places the batch object at the panel's world position, rotation and scale.
    internal void FollowPanel(Vector3 position, Quaternion rotation, Vector3 scale)
    {
        Transform bt = OwnTransform;
        if (!followed || position.x != followedPosition.x || position.y != followedPosition.y || position.z != followedPosition.z)
        {
            bt.position = position;
            followedPosition = position;
        }
        if (!followed || rotation.x != followedRotation.x || rotation.y != followedRotation.y || rotation.z != followedRotation.z ||
            rotation.w != followedRotation.w)
        {
            bt.rotation = rotation;
            followedRotation = rotation;
        }
        if (!followed || scale.x != followedScale.x || scale.y != followedScale.y || scale.z != followedScale.z)
        {
            bt.localScale = scale;
            followedScale = scale;
        }
        followed = true;
    }

    public Transform OwnTransform
    {
        get
        {
            if ((object)transformCache == null)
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
        FillWhole(vertices, normals, tangents, uvs, colours);
    }

    // Fill, answering whether the batch was written (valid and under the vertex limit).
    internal bool FillWhole(UIFastList<Vector3> vertices, UIFastList<Vector3> normals, UIFastList<Vector4> tangents,
                            UIFastList<Vector2> uvs, UIFastList<Color32> colours)
    {
        layout = 0;
        int n = vertices.Count;
        if (n <= 0 || uvs.Count != n || colours.Count != n || (n & 3) != 0)
        {
            if (meshFilter != null && meshFilter.sharedMesh != null)
                meshFilter.sharedMesh.Clear();
            Debug.LogError(InvalidBatchMessage + n);
            return false;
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
            return false;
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
        ++positionsVersion;
        ++uvsVersion;
        ++coloursVersion;
        positionsPatched = uvsPatched = coloursPatched = false;
        Holds(useMeshA, positionsVersion, uvsVersion, coloursVersion);
        return true;
    }

    void Holds(bool inMeshA, int positions, int uvs, int colours)
    {
        if (inMeshA)
        {
            meshAPositions = positions;
            meshAUvs = uvs;
            meshAColours = colours;
        }
        else
        {
            meshBPositions = positions;
            meshBUvs = uvs;
            meshBColours = colours;
        }
    }

    // The vertex count of the kept arrays, which a patch keeps.
    internal int KeptVertexCount { get { return vertexArray != null ? vertexArray.Length : 0; } }

    // Whether the next fill can go without the checks of a whole fill: the components it writes
    // to are there and the clipped material still matches.
    internal bool CanPatch
    {
        get
        {
            return layout != 0 && vertexArray != null && uvArray != null && colourArray != null && meshFilter != null &&
                   meshRenderer != null && indices != null && indices.Length == (vertexArray.Length >> 1) * 3;
        }
    }

    // Writes one widget's quads over its range of the kept arrays, noting which streams changed.
    internal void PatchRange(int start, UIWidgetMesh geometry, int count)
    {
        Vector3[] fromV = geometry.panelVertices.Items;
        Vector2[] fromUv = geometry.uvs.Items;
        Color32[] fromC = geometry.colours.Items;
        Vector3[] v = vertexArray;
        Vector2[] uv = uvArray;
        Color32[] c = colourArray;
        for (int i = 0, at = start; i < count; ++i, ++at)
        {
            Vector3 p = fromV[i];
            if (!positionsPatched && (p.x != v[at].x || p.y != v[at].y || p.z != v[at].z))
                positionsPatched = true;
            v[at] = p;
            Vector2 t = fromUv[i];
            if (!uvsPatched && (t.x != uv[at].x || t.y != uv[at].y))
                uvsPatched = true;
            uv[at] = t;
            Color32 k = fromC[i];
            if (!coloursPatched && (k.r != c[at].r || k.g != c[at].g || k.b != c[at].b || k.a != c[at].a))
                coloursPatched = true;
            c[at] = k;
        }
    }

    // Sends the patched arrays to the next mesh as Fill would, assigning only the streams that
    // mesh does not hold; its bounds are recalculated when its positions are assigned.
    internal void FillPatched()
    {
        if (clippedMaterial != null && clippedMaterial.mainTexture != baseMaterial.mainTexture)
            RebuildMaterials();
        if (positionsPatched)
            ++positionsVersion;
        if (uvsPatched)
            ++uvsVersion;
        if (coloursPatched)
            ++coloursVersion;
        positionsPatched = uvsPatched = coloursPatched = false;
        int n = vertexArray.Length;
        bool rebuild = false;
        Mesh mesh = NextMesh(ref rebuild, n);
        int heldPositions = 0, heldUvs = 0, heldColours = 0;
        if (!rebuild)
        {
            heldPositions = useMeshA ? meshAPositions : meshBPositions;
            heldUvs = useMeshA ? meshAUvs : meshBUvs;
            heldColours = useMeshA ? meshAColours : meshBColours;
        }
        bool moved = heldPositions != positionsVersion;
        if (moved)
            mesh.vertices = vertexArray;
        if (heldUvs != uvsVersion)
            mesh.uv = uvArray;
        if (heldColours != coloursVersion)
            mesh.colors32 = colourArray;
        if (rebuild)
            mesh.triangles = indices;
        if (moved)
            mesh.RecalculateBounds();
        meshFilter.sharedMesh = mesh;
        Holds(useMeshA, positionsVersion, uvsVersion, coloursVersion);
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

using System;
using VireoEngine;
using Object = VireoEngine.Object;

// A terrain block on the editor's grid: it keeps its cell, height and quarter turns, owns a
// copy of its prefab's mesh (the shared mesh is never written) and lets its kinds write the
// copy's texture coordinates from the tile atlas. The copy goes with the block.
public class ProceduralMesh : MonoBehaviour
{
    // The name every owned copy carries, by which a block knows it already has one.
    public const string OwnedMeshName = "BlockMeshCopy";
    const float SameLimit = 1e-10f;
    const int NotEditableFlags = 8;

    Transform cachedTransform;
    public MeshFilter meshFilter;
    public int cellX;
    public int cellZ;
    public float height;
    public int quarterTurns;
    public bool logUvs;
    public bool editable = true;
    Vector3 lastLocalPosition;
    Mesh ownedMesh;

    public Transform CachedTransform
    {
        get
        {
            if (cachedTransform == null)
                cachedTransform = transform;
            return cachedTransform;
        }
    }

    public bool Editable
    {
        get { return editable; }
        set
        {
            editable = value;
            gameObject.hideFlags = value ? 0 : NotEditableFlags;
        }
    }

    // The atlas of the running editor, or none.
    protected static TileAtlas Atlas
    {
        get
        {
            BlockLevelEditor editor = BlockGridSettings.Editor;
            return editor != null ? editor.atlas : null;
        }
    }

    public virtual Vector2 RotateUv(Vector2 uv, Vector2 pivot, float angle)
    {
        return VectorGeometry.RotateAboutPivot2D(uv, pivot, Quaternion.AngleAxis(angle, Vector3.forward));
    }

    public virtual string KindName() { return string.Empty; }

    public virtual void SetSideTile(string tile) { }

    public virtual void SetTopTile(string tile, int turns) { }

    public virtual void Touch() { }

    public virtual void RebuildUvs() { }

    public virtual void ValidateTiles() { }

    public virtual void Refresh() { Setup(); }

    public virtual void MakeUniqueMesh()
    {
        Mesh shared = meshFilter != null ? meshFilter.sharedMesh : null;
        if (shared == null || shared.name == OwnedMeshName)
            return;
        Mesh copy = new Mesh();
        copy.vertices = shared.vertices;
        copy.normals = shared.normals;
        copy.uv = shared.uv;
        copy.triangles = shared.triangles;
        copy.tangents = shared.tangents;
        copy.name = OwnedMeshName;
        meshFilter.sharedMesh = copy;
        ownedMesh = copy;
        TileAtlas atlas = Atlas;
        Renderer blockRenderer = renderer;
        if (blockRenderer != null)
            blockRenderer.sharedMaterial = atlas != null ? atlas.material : null;
    }

    public virtual void SetRotation(float angle)
    {
        CachedTransform.localRotation = Quaternion.Euler(0f, angle, 0f);
        quarterTurns = (int)(angle / 90f);
    }

    public virtual void Setup()
    {
        meshFilter = GetComponent<MeshFilter>();
        MakeUniqueMesh();
        Editable = editable;
    }

    public void CacheMeshFilter()
    {
        meshFilter = GetComponent<MeshFilter>();
    }

    public void SetCell(int column, int row)
    {
        cellX = column;
        cellZ = row;
        float size = BlockGridSettings.CellSize;
        CachedTransform.localPosition = new Vector3(column * size + size / 2f, height, row * size + size / 2f);
    }

    public void SetHeight(float h)
    {
        Vector3 p = CachedTransform.localPosition;
        p.y = Mathf.Clamp(h, BlockGridSettings.MinHeight, BlockGridSettings.MaxHeight);
        CachedTransform.localPosition = p;
        height = h;
    }

    public void SnapToGrid()
    {
        Vector3 p = CachedTransform.localPosition;
        if ((p - lastLocalPosition).sqrMagnitude < SameLimit)
            return;
        lastLocalPosition = p;
        float size = BlockGridSettings.CellSize;
        int column = RoundToEven((p.x - size / 4f) / size);
        int row = RoundToEven((p.z - size / 4f) / size);
        SetCell(column, row);
        SetHeight(RoundToEven(p.y / BlockGridSettings.HeightStep) * BlockGridSettings.HeightStep);
    }

    public void ReadBackPlacement()
    {
        Vector3 p = CachedTransform.localPosition;
        float size = BlockGridSettings.CellSize;
        cellX = Mathf.FloorToInt(p.x / size);
        cellZ = Mathf.FloorToInt(p.z / size);
        quarterTurns = (int)(CachedTransform.localEulerAngles.y / 90f);
    }

    // Halves go to the even integer.
    public static int RoundToEven(float value)
    {
        return (int)Math.Round((double)value, MidpointRounding.ToEven);
    }

    void Update()
    {
        SnapToGrid();
    }

    void OnDestroy()
    {
        if (ownedMesh == null)
            return;
        if (Application.isPlaying)
            Destroy(ownedMesh);
        else
            DestroyImmediate(ownedMesh);
    }

    // The model has at least the vertices the kind names; otherwise one error and no write.
    protected bool HasVertices(Vector3[] vertices, int needed)
    {
        if (vertices.Length >= needed)
            return true;
        Debug.LogError(GetType().Name + " " + name + ": its mesh has " + vertices.Length + " vertices, the kind needs " + needed);
        return false;
    }

    // Tiles missing from the atlas become its defaults.
    protected static string ValidTop(TileAtlas atlas, string tile)
    {
        return atlas.Contains(tile) ? tile : atlas.DefaultTopTile;
    }

    protected static string ValidSide(TileAtlas atlas, string tile)
    {
        return atlas.Contains(tile) ? tile : atlas.DefaultSideTile;
    }

    // The painted top keeps its orientation however the block is turned.
    protected int CompensatedTurns(int turns)
    {
        return turns + 4 - quarterTurns;
    }

    // The top mapping of a model position on the tile at origin with the span.
    protected static Vector2 TopUv(Vector3 v, Vector2 origin, float span)
    {
        return origin + new Vector2((v.x + 0.5f) * span, (v.z + 0.5f) * span);
    }

    // The start every tiled kind's rebuild shares: an atlas and a mesh copy, the tiles checked
    // against the atlas, and at least the vertices the kind names. Answers the atlas, the mesh,
    // its vertices and the coordinates to write over, or false when nothing is to be written.
    protected bool BeginUvs(int needed, out TileAtlas atlas, out Mesh mesh, out Vector3[] vertices, out Vector2[] uvs)
    {
        atlas = Atlas;
        mesh = null;
        vertices = null;
        uvs = null;
        if (atlas == null || meshFilter == null)
            return false;
        ValidateTiles();
        mesh = meshFilter.sharedMesh;
        if (mesh == null)
            return false;
        vertices = mesh.vertices;
        if (!HasVertices(vertices, needed))
            return false;
        uvs = CurrentUvs(mesh, vertices.Length);
        return true;
    }

    // A coordinate on the top tile at origin, turned by the angle about the tile's centre.
    protected Vector2 TurnOnTop(Vector2 uv, Vector2 origin, float span, float angle)
    {
        return RotateUv(uv, origin + new Vector2(span / 2f, span / 2f), angle);
    }

    // Writes the coordinates back into the block's mesh and hands the mesh to the filter again.
    protected void StoreUvs(Mesh mesh, Vector2[] uvs)
    {
        mesh.uv = uvs;
        meshFilter.sharedMesh = mesh;
    }

    // The mesh's current coordinates, one per vertex.
    protected static Vector2[] CurrentUvs(Mesh mesh, int count)
    {
        Vector2[] uvs = mesh.uv;
        if (uvs == null || uvs.Length != count)
        {
            Vector2[] filled = new Vector2[count];
            if (uvs != null)
                Array.Copy(uvs, filled, Math.Min(uvs.Length, count));
            uvs = filled;
        }
        return uvs;
    }
}

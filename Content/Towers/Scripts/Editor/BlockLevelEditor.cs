using System.Collections;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

// Owns a level's block terrain: the grid, the tile atlas and the three roots. At wake it sets
// every block up (its own mesh copy and atlas coordinates); it finds blocks by cell and joins
// connected flat surfaces, and holds the editing tool the authoring front-end drives.
public class BlockLevelEditor : MonoBehaviour
{
    public const string EmptyToolName = "Empty";
    public const string PaintToolName = "Paint";
    public const string PlaceToolName = "Place";
    public const string DefaultToolName = "Turn";
    const string KeySeparator = ":";
    const int FloodLimit = 2000;

    public Transform blocksRoot;
    public Transform workRoot;
    public Transform objectsRoot;
    public TileAtlas atlas;
    Transform editorTransform;
    EditTool currentTool;
    Hashtable cellIndex = new Hashtable();

    public EditTool CurrentTool { get { return currentTool; } }

    void Awake()
    {
        Initialize();
    }

    public void Initialize()
    {
        BlockGridSettings.Editor = this;
        EditorRoots.BlocksRoot = blocksRoot;
        EditorRoots.ObjectsRoot = objectsRoot;
        EditorRoots.WorkRoot = workRoot;
        ClearWorkRoot();
        ReadGridFromMap();
        FitGridCollider();
        editorTransform = transform;
        SetTool(DefaultToolName);
        if (atlas != null)
            atlas.Load();
        foreach (ProceduralMesh block in Blocks())
            block.Setup();
    }

    // The level map sizes the grid when the scene has one; without it the defaults stand.
    static void ReadGridFromMap()
    {
        LevelMap map = FindObjectOfType(typeof(LevelMap)) as LevelMap;
        if (map == null)
            return;
        BlockGridSettings.GridWidth = map.Width;
        BlockGridSettings.GridDepth = map.Height;
    }

    public void FitGridCollider()
    {
        BoxCollider box = GetComponent<BoxCollider>();
        if (box == null)
            return;
        int w = BlockGridSettings.GridWidth, d = BlockGridSettings.GridDepth;
        box.size = new Vector3(w, 0f, d);
        box.center = new Vector3(w / 2f, -0.01f, d / 2f);
        box.isTrigger = true;
    }

    public void SetTool(string toolName)
    {
        if (currentTool != null)
            currentTool.Deactivate();
        EditTool tool;
        if (toolName == EmptyToolName)
            tool = new EmptyTool();
        else if (toolName == PaintToolName)
            tool = new PaintTool();
        else if (toolName == PlaceToolName)
            tool = new PlaceTool();
        else
        {
            tool = new TurnTool();
            toolName = DefaultToolName;
        }
        tool.toolName = toolName;
        currentTool = tool;
        tool.SetParameter(null);
    }

    public void SetAtlas(TileAtlas newAtlas)
    {
        atlas = newAtlas;
        if (atlas != null)
            atlas.Load();
        ApplyAtlasMaterial();
        if (blocksRoot != null && blocksRoot.renderer != null)
            blocksRoot.renderer.sharedMaterial = AtlasMaterial;
    }

    Material AtlasMaterial { get { return atlas != null ? atlas.material : null; } }

    public void ApplyAtlasMaterial()
    {
        foreach (ProceduralMesh block in Blocks())
            if (block.GetType() == typeof(ProceduralMesh) && block.renderer != null)
                block.renderer.sharedMaterial = AtlasMaterial;
    }

    // The blocks under the blocks root, depth first in hierarchy order.
    ProceduralMesh[] Blocks()
    {
        if (blocksRoot == null)
            return new ProceduralMesh[0];
        return blocksRoot.GetComponentsInChildren<ProceduralMesh>(true);
    }

    public static string CellKey(int column, int row, float height)
    {
        return column + KeySeparator + row + KeySeparator + height;
    }

    public void RebuildCellIndex()
    {
        cellIndex = new Hashtable();
        foreach (ProceduralMesh block in Blocks())
            cellIndex[CellKey(block.cellX, block.cellZ, block.height)] = block;
    }

    public ProceduralMesh FindBlock(int column, int row, float height)
    {
        return cellIndex[CellKey(column, row, height)] as ProceduralMesh;
    }

    public void DeleteBlock(ProceduralMesh block)
    {
        RebuildCellIndex();
        ProceduralMesh found = FindBlock(block.cellX, block.cellZ, block.height);
        if (found != null)
            DestroyImmediate(found.gameObject);
    }

    public List<ProceduralMesh> ConnectedSurface(ProceduralMesh start)
    {
        RebuildCellIndex();
        List<ProceduralMesh> list = new List<ProceduralMesh>();
        // Membership by reference beside the list: the list's own test compares engine objects
        // one by one and makes the walk quadratic.
        Flood(start, list, new HashSet<ProceduralMesh>(SameObject.Instance), 0);
        return list;
    }

    // The start block joins only when a neighbour reaches back to it.
    void Flood(ProceduralMesh block, List<ProceduralMesh> list, HashSet<ProceduralMesh> joined, int depth)
    {
        if (depth > FloodLimit)
            return;
        float y = block.CachedTransform.localPosition.y;
        TryJoin(block.cellX - 1, block.cellZ, block.height, y, list, joined, depth);
        TryJoin(block.cellX + 1, block.cellZ, block.height, y, list, joined, depth);
        TryJoin(block.cellX, block.cellZ - 1, block.height, y, list, joined, depth);
        TryJoin(block.cellX, block.cellZ + 1, block.height, y, list, joined, depth);
    }

    void TryJoin(int column, int row, float height, float y, List<ProceduralMesh> list, HashSet<ProceduralMesh> joined, int depth)
    {
        ProceduralMesh neighbour = FindBlock(column, row, height);
        if (neighbour == null || joined.Contains(neighbour) || neighbour.CachedTransform.localPosition.y != y)
            return;
        list.Add(neighbour);
        joined.Add(neighbour);
        Flood(neighbour, list, joined, depth + 1);
    }

    sealed class SameObject : IEqualityComparer<ProceduralMesh>
    {
        public static readonly SameObject Instance = new SameObject();

        public bool Equals(ProceduralMesh a, ProceduralMesh b) { return ReferenceEquals(a, b); }

        public int GetHashCode(ProceduralMesh block) { return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(block); }
    }

    public static void ParentToWorkRoot(Transform t)
    {
        if (t != null)
            t.parent = EditorRoots.WorkRoot;
    }

    public static void ParentToWorkRoot(Component c)
    {
        if (c != null)
            ParentToWorkRoot(c.transform);
    }

    public static void ParentToBlocksRoot(Transform t)
    {
        if (t != null)
            t.parent = EditorRoots.BlocksRoot;
    }

    public static void MoveBlockToBlocksRoot(ProceduralMesh block)
    {
        MoveKeepingLocal(block, EditorRoots.BlocksRoot);
    }

    public static void MoveToObjectsRoot(Component c)
    {
        MoveKeepingLocal(c, EditorRoots.ObjectsRoot);
    }

    static void MoveKeepingLocal(Component c, Transform root)
    {
        if (c == null)
            return;
        Transform t = c.transform;
        Vector3 local = t.localPosition;
        t.parent = root;
        t.localPosition = local;
    }

    public static void ClearWorkRoot()
    {
        Transform root = EditorRoots.WorkRoot;
        if (root == null)
            return;
        for (int i = root.childCount - 1; i >= 0; --i)
            DestroyImmediate(root.GetChild(i).gameObject);
    }
}

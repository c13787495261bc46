using System.Collections.Generic;
using Stopwatch = System.Diagnostics.Stopwatch;
using VireoEngine;

// Times the block terrain against plain loops doing the same work on the same blocks, each
// frame, their order swapping from frame to frame, over a 20 x 13 field of flat tiles:
// - the editor's Initialize (every block's mesh copy and atlas coordinates), against a loop
//   copying the same meshes and writing the same coordinate arrays (floor);
// - ConnectedSurface from a corner of the field, against a breadth-first walk over a boolean
//   grid of the same cells (floor).
// One line per frame: "bench blocks <frame> <initialize> <floor> <surface> <walk>" in ticks of
// "bench frequency <ticks per second>"; "bench fault <text>" when the work did not do what it
// should; "bench done" at the end.
public class BlocksBenchProbe : MonoBehaviour
{
    const int Width = 20;
    const int Depth = 13;
    const int Frames = 60;

    int frame;
    BlockLevelEditor editor;
    readonly List<FlatTile> field = new List<FlatTile>();
    readonly List<MeshFilter> filters = new List<MeshFilter>();
    Mesh model;
    Vector2[] floorUvs;

    void Update()
    {
        ++frame;
        if (frame == 1)
        {
            Setup();
            Debug.Log("bench frequency " + Stopwatch.Frequency);
        }
        else if (frame <= Frames + 1)
            Time(frame);
        else if (frame == Frames + 2)
            Debug.Log("bench done");
    }

    void Setup()
    {
        GameObject terrain = new GameObject("Bench Terrain");
        terrain.AddComponent<BoxCollider>();
        Transform blocks = new GameObject("Blocks").transform;
        blocks.parent = terrain.transform;
        Transform work = new GameObject("Work").transform;
        work.parent = terrain.transform;
        TileAtlas atlas = terrain.AddComponent<TileAtlas>();
        atlas.descriptionAsset = (TextAsset)Resources.Load("Blocks/TileAtlas", typeof(TextAsset));
        atlas.material = (Material)Resources.Load("Blocks/TileAtlas", typeof(Material));
        atlas.defaultTopTile = "Grass";
        editor = terrain.AddComponent<BlockLevelEditor>();
        editor.blocksRoot = blocks;
        editor.workRoot = work;
        editor.objectsRoot = terrain.transform;
        editor.atlas = atlas;
        GameObject prefab = (GameObject)Resources.Load(FlatTile.Kind);
        model = prefab.GetComponent<MeshFilter>().sharedMesh;
        for (int x = 0; x < Width; ++x)
            for (int z = 0; z < Depth; ++z)
            {
                FlatTile tile = ((GameObject)Instantiate(prefab)).GetComponent<FlatTile>();
                tile.CachedTransform.parent = blocks;
                tile.SetCell(x, z);
                tile.topTile = (x + z) % 2 == 0 ? "Grass" : "Stone";
                field.Add(tile);
                filters.Add(tile.GetComponent<MeshFilter>());
            }
        floorUvs = new Vector2[model.vertexCount];
    }

    void Time(int f)
    {
        bool subjectFirst = f % 2 == 0;
        long initialize, floor, surface, walk;
        if (subjectFirst)
        {
            initialize = TimeInitialize();
            floor = TimeFloor();
        }
        else
        {
            floor = TimeFloor();
            initialize = TimeInitialize();
        }
        int joined = 0, walked = 0;
        if (subjectFirst)
        {
            surface = TimeSurface(out joined);
            walk = TimeWalk(out walked);
        }
        else
        {
            walk = TimeWalk(out walked);
            surface = TimeSurface(out joined);
        }
        if (joined != Width * Depth || walked != Width * Depth)
            Debug.Log("bench fault the surface joined " + joined + " and the walk " + walked + " of " + Width * Depth + " blocks");
        Debug.Log("bench blocks " + f + " " + initialize + " " + floor + " " + surface + " " + walk);
    }

    // Every block back on the model's shared mesh, its last copy gone, so Initialize copies again.
    void Reset()
    {
        foreach (MeshFilter filter in filters)
        {
            Mesh copy = filter.sharedMesh;
            filter.sharedMesh = model;
            if (copy != null && copy != model)
                DestroyImmediate(copy);
        }
    }

    long TimeInitialize()
    {
        Reset();
        Stopwatch watch = Stopwatch.StartNew();
        editor.Initialize();
        long ticks = watch.ElapsedTicks;
        if (filters[1].sharedMesh == null || filters[1].sharedMesh.name != ProceduralMesh.OwnedMeshName)
            Debug.Log("bench fault a block owns no mesh copy after Initialize");
        return ticks;
    }

    long TimeFloor()
    {
        Reset();
        Stopwatch watch = Stopwatch.StartNew();
        float s = 0.244f;
        foreach (MeshFilter filter in filters)
        {
            Mesh copy = new Mesh();
            copy.vertices = model.vertices;
            copy.normals = model.normals;
            copy.uv = model.uv;
            copy.triangles = model.triangles;
            copy.tangents = model.tangents;
            Vector3[] v = copy.vertices;
            for (int i = 0; i < floorUvs.Length; ++i)
                floorUvs[i] = new Vector2(0.003f + (v[i].x + 0.5f) * s, 0.753f + (v[i].z + 0.5f) * s);
            copy.uv = floorUvs;
            filter.sharedMesh = copy;
        }
        return watch.ElapsedTicks;
    }

    long TimeSurface(out int joined)
    {
        Stopwatch watch = Stopwatch.StartNew();
        joined = editor.ConnectedSurface(field[0]).Count;
        return watch.ElapsedTicks;
    }

    long TimeWalk(out int walked)
    {
        Stopwatch watch = Stopwatch.StartNew();
        bool[,] present = new bool[Width, Depth];
        foreach (FlatTile tile in field)
            present[tile.cellX, tile.cellZ] = true;
        bool[,] seen = new bool[Width, Depth];
        Queue<int> queue = new Queue<int>();
        queue.Enqueue(0);
        seen[0, 0] = true;
        walked = 0;
        while (queue.Count > 0)
        {
            int cell = queue.Dequeue();
            int x = cell / Depth, z = cell % Depth;
            ++walked;
            Visit(x - 1, z, present, seen, queue);
            Visit(x + 1, z, present, seen, queue);
            Visit(x, z - 1, present, seen, queue);
            Visit(x, z + 1, present, seen, queue);
        }
        return watch.ElapsedTicks;
    }

    static void Visit(int x, int z, bool[,] present, bool[,] seen, Queue<int> queue)
    {
        if (x < 0 || z < 0 || x >= Width || z >= Depth || seen[x, z] || !present[x, z])
            return;
        seen[x, z] = true;
        queue.Enqueue(x * Depth + z);
    }
}

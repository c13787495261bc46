// The Towers project's block terrain played in the headless shell: a copy of the project with a
// probe that loads the block terrain dev scene, screenshots its patch after the editor's start,
// repaints one top through the paint tool, and then drives the blocks, the editor, the tools,
// the tile atlas and the vector geometry as an authoring front-end would, logging one
// "check <key> <value>" line per case. The atlas cases run in a second locale too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // Runs inside the project copy and acts by frame number. Frame 3 logs where tiled tops and
    // front faces lie on the screen and takes patch.png; frame 4 repaints cell (3, 0); frame 5
    // takes repainted.png; frame 6 runs the block, editor, tool, geometry and atlas cases; frame 8
    // reads what needs later frames, the deleted block and the height snappers. The repaint must
    // stay after the first shot and before the second. F prints floats in the invariant culture,
    // so the German run logs the same digits. Keys hold no space, since Checks ends a key there.
    const char* const kBlocksProbe = R"cs(using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VireoEngine;

public class BlocksProbe : Probe
{
    BlockLevelEditor editor;
    ProceduralMesh deleted;
    Mesh deletedMesh;
    HeightSnapper snapper, steady;

    static string F(float f) { return f.ToString("R", CultureInfo.InvariantCulture); }
    static string V(Vector3 v) { return F(v.x) + "," + F(v.y) + "," + F(v.z); }
    static string V2(Vector2 v) { return F(v.x) + "," + F(v.y); }
    static void Check(string key, object value) { Debug.Log("check " + key + " " + value); }

    protected override void Act(int frame)
    {
        if (frame == 0)
            DontDestroyOnLoad(gameObject);
        if (frame < 3)
            return;
        if (editor == null)
            editor = (BlockLevelEditor)FindObjectOfType(typeof(BlockLevelEditor));
        if (frame == 3)
        {
            Camera cam = Camera.main;
            Check("screen", Screen.width + "," + Screen.height);
            foreach (ProceduralMesh b in editor.blocksRoot.GetComponentsInChildren<ProceduralMesh>())
            {
                string top = Top(b);
                if (top == null)
                    continue;
                Vector3 p = b.transform.position;
                Vector3 s = cam.WorldToScreenPoint(p);
                Check("top_" + b.cellX + "_" + b.cellZ, top + "@" + F(s.x) + "," + F(s.y));
                EdgeBlock e = b as EdgeBlock;
                if (e != null && e.quarterTurns == 0)
                {
                    ProceduralMesh front = null;
                    foreach (ProceduralMesh o in editor.blocksRoot.GetComponentsInChildren<ProceduralMesh>())
                        if (o.cellX == b.cellX && o.cellZ == b.cellZ - 1)
                            front = o;
                    float frontTop = front == null ? -1f : front.transform.position.y + (front is SharedMeshBlockA || front is SharedMeshBlockB ? 0.5f : 0f);
                    // Only a face that stands above its front neighbour shows.
                    if (p.y - frontTop < 0.2f)
                        continue;
                    float drop = Mathf.Min(0.5f, (p.y - frontTop) / 2f);
                    Vector3 side = cam.WorldToScreenPoint(p + new Vector3(0.25f, -drop, -0.5f));
                    Check("side_" + b.cellX + "_" + b.cellZ, e.sideTile + "@" + F(side.x) + "," + F(side.y));
                }
            }
            Application.CaptureScreenshot("patch.png");
        }
        else if (frame == 4)
        {
            ProceduralMesh target = Find(3, 0);
            editor.SetTool(BlockLevelEditor.PaintToolName);
            editor.CurrentTool.SetParameter("WaterInset");
            editor.CurrentTool.Apply(target, target.CachedTransform.localPosition + new Vector3(0.1f, -0.02f, 0.1f));
            Check("repainted", Top(target));
        }
        else if (frame == 5)
            Application.CaptureScreenshot("repainted.png");
        else if (frame == 6)
            Checks();
        else if (frame == 8)
        {
            Check("deleted_gone", deleted == null);
            Check("deleted_mesh_gone", deletedMesh == null);
            Check("snapper_y", F(snapper.transform.localPosition.y));
            Check("steady_y", F(steady.transform.localPosition.y));
        }
    }

    static string Top(ProceduralMesh b)
    {
        if (b is EdgeBlock) return ((EdgeBlock)b).topTile;
        if (b is CornerBlock) return ((CornerBlock)b).topTile;
        if (b is InsetCornerBlock) return ((InsetCornerBlock)b).topTile;
        if (b is FlatTile) return ((FlatTile)b).topTile;
        return null;
    }

    ProceduralMesh Find(int x, int z)
    {
        foreach (ProceduralMesh b in editor.blocksRoot.GetComponentsInChildren<ProceduralMesh>())
            if (b.cellX == x && b.cellZ == z)
                return b;
        return null;
    }

    T Make<T>(string kind, int x, int z, float h) where T : ProceduralMesh
    {
        GameObject o = (GameObject)Instantiate(Resources.Load(kind));
        o.transform.parent = editor.blocksRoot;
        T b = o.GetComponent<T>();
        b.height = h;
        b.SetCell(x, z);
        b.SetHeight(h);
        b.Setup();
        return b;
    }

    void Checks()
    {
        // Blocks.
        EdgeBlock a = Make<EdgeBlock>(EdgeBlock.Kind, 15, 10, 0f);
        a.CachedTransform.localPosition = new Vector3(2.3f, 0.27f, 4.9f);
        a.SnapToGrid();
        Check("snap_cell", a.cellX + "," + a.cellZ);
        Check("snap_position", V(a.CachedTransform.localPosition));
        Check("snap_height", F(a.height));
        a.CachedTransform.localPosition = new Vector3(2.75f, 0f, 12.5f);
        a.SnapToGrid();
        Check("snap_275", a.cellX);
        a.CachedTransform.localPosition = new Vector3(3.75f, 0f, 12.5f);
        a.SnapToGrid();
        Check("snap_375", a.cellX);
        a.SetHeight(7.0f);
        Check("height7_y", F(a.CachedTransform.localPosition.y));
        Check("height7_height", F(a.height));
        a.SetCell(15, 12);
        Check("height7_cell_y", F(a.CachedTransform.localPosition.y));
        a.SetRotation(135f);
        Check("turn135", a.quarterTurns + "/" + F(Mathf.Round(a.CachedTransform.localEulerAngles.y)));
        a.SetTopTile("Path", 1);
        Check("top_compensated", a.topRotation);
        FlatTile flat = FlatTile.Create();
        flat.transform.parent = editor.blocksRoot;
        flat.Setup();
        flat.SetRotation(135f);
        Check("flat_turn", flat.quarterTurns + "/" + F(Mathf.Round(flat.CachedTransform.localEulerAngles.y)));
        flat.SetTopTile("Water", 0);
        Mesh owned = flat.meshFilter.sharedMesh;
        Material other = new Material(flat.renderer.sharedMaterial);
        flat.renderer.sharedMaterial = other;
        flat.MakeUniqueMesh();
        Check("unique_again", (flat.meshFilter.sharedMesh == owned) + "/" + (flat.renderer.sharedMaterial == other) + "/" + owned.name);
        Vector3[] vs = owned.vertices;
        Vector2[] uvs = owned.uv;
        for (int i = 0; i < vs.Length; ++i)
            if (vs[i] == new Vector3(0.5f, 0f, -0.5f))
                Check("flat_corner_uv", V2(uvs[i]));
        Check("water_origin", V2(editor.atlas.TileOrigin("Water")) + "/" + F(editor.atlas.TileSpan));
        Check("shared_is_prefab_mesh", (Find(4, 0).meshFilter.sharedMesh.name != ProceduralMesh.OwnedMeshName));

        // A model short of vertices: one error, the coordinates kept.
        EdgeBlock shortBlock = Make<EdgeBlock>(EdgeBlock.Kind, 16, 10, 0f);
        Mesh four = (Mesh)Instantiate(flat.meshFilter.sharedMesh);
        four.name = ProceduralMesh.OwnedMeshName;
        Vector2[] before = four.uv;
        shortBlock.meshFilter.sharedMesh = four;
        Debug.Log("short mesh starts");
        shortBlock.SetSideTile("Water");
        Debug.Log("short mesh ends");
        Check("short_uv_kept", V2(four.uv[1]) == V2(before[1]));

        // Editor.
        BoxCollider box = editor.GetComponent<BoxCollider>();
        Check("collider", V(box.size) + "/" + V(box.center) + "/" + box.isTrigger);
        editor.SetTool("Sculpt");
        Check("tool_unknown", editor.CurrentTool.GetType().Name + "/" + editor.CurrentTool.toolName);
        editor.SetTool(null);
        Check("tool_none", editor.CurrentTool.GetType().Name + "/" + editor.CurrentTool.toolName);
        Check("keys_differ", BlockLevelEditor.CellKey(5, 5, 0.3f) != BlockLevelEditor.CellKey(5, 5, 0.4f));
        EdgeBlock first = Make<EdgeBlock>(EdgeBlock.Kind, 17, 3, 2f);
        EdgeBlock second = Make<EdgeBlock>(EdgeBlock.Kind, 17, 3, 2f);
        editor.RebuildCellIndex();
        Check("same_key_kept", editor.FindBlock(17, 3, 2f) == second);
        deletedMesh = second.meshFilter.sharedMesh;
        deleted = second;
        editor.DeleteBlock(first);
        Check("delete_earlier", (first != null) + "/" + (second == null));
        List<ProceduralMesh> square = new List<ProceduralMesh>();
        for (int x = 12; x < 15; ++x)
            for (int z = 10; z < 13; ++z)
                square.Add(Make<FlatTile>(FlatTile.Kind, x, z, 1.5f));
        Check("surface_corner", editor.ConnectedSurface(square[0]).Count);
        Check("surface_centre", editor.ConnectedSurface(square[4]).Count);
        FlatTile lone = Make<FlatTile>(FlatTile.Kind, 19, 0, 1.5f);
        Check("surface_lone", editor.ConnectedSurface(lone).Count);
        FlatTile p = Make<FlatTile>(FlatTile.Kind, 18, 6, 1.5f);
        FlatTile q = Make<FlatTile>(FlatTile.Kind, 19, 6, 1.5f);
        Check("pair_joined", editor.ConnectedSurface(p).Count);
        q.CachedTransform.localPosition += new Vector3(0f, 0.05f, 0f);
        Check("pair_unsnapped", editor.ConnectedSurface(p).Count);

        // Tools.
        EdgeBlock painted = Make<EdgeBlock>(EdgeBlock.Kind, 16, 12, 1.0f);
        painted.SetRotation(90f);
        BlockGridSettings.ToolRotation = 2;
        editor.SetTool(BlockLevelEditor.PaintToolName);
        EditTool paint = editor.CurrentTool;
        paint.SetParameter("Path");
        Vector3 at = painted.CachedTransform.localPosition;
        paint.Apply(painted, at + new Vector3(0.2f, -0.03f, 0.1f));
        Check("paint_003", painted.topTile + "/" + painted.sideTile + "/" + painted.topRotation);
        paint.SetParameter("Water");
        paint.Apply(painted, at + new Vector3(0.2f, -0.06f, 0.1f));
        Check("paint_006", painted.topTile + "/" + painted.sideTile);
        paint.SetParameter("Grass");
        paint.Apply(painted, at + new Vector3(0.2f, 0.01f, 0.1f));
        Check("paint_001", painted.topTile + "/" + painted.sideTile);
        paint.SetParameter(5);
        paint.Apply(painted, at + new Vector3(0.2f, -0.03f, 0.1f));
        Check("paint_nonstring", painted.topTile + "/" + painted.sideTile);
        Check("paint_mask", paint.PickMask() + "/" + new EmptyTool().PickMask());
        BlockGridSettings.ToolRotation = 3;
        editor.SetTool(BlockLevelEditor.PlaceToolName);
        PlaceTool place = (PlaceTool)editor.CurrentTool;
        GameObject prefab = (GameObject)Resources.Load(FlatTile.Kind);
        place.SetParameter(prefab);
        place.Hover(new Vector3(3f, 0.5f, 4f));
        Check("preview", (place.preview.transform.parent == editor.workRoot) + "/" + V(place.preview.transform.localPosition) + "/" +
              F(Mathf.Round(place.preview.transform.localEulerAngles.y)));
        GameObject previewObject = place.preview.gameObject;
        place.SetParameter(null);
        Check("preview_null", (previewObject == null) + "/" + (place.prefab == prefab) + "/" + (place.preview == null));
        BlockGridSettings.ToolRotation = 0;
        editor.SetTool("Turn");
        TurnTool turn = (TurnTool)editor.CurrentTool;
        turn.turnTarget = a;
        a.CachedTransform.localRotation = Quaternion.Euler(0f, 100f, 0f);
        turn.TrackRotation();
        Check("track_100", F(Mathf.Round(a.CachedTransform.localEulerAngles.y)) + "/" + a.quarterTurns);
        a.CachedTransform.localRotation = Quaternion.Euler(0f, 135f, 0f);
        turn.TrackRotation();
        Check("track_135", F(Mathf.Round(a.CachedTransform.localEulerAngles.y)) + "/" + a.quarterTurns);
        snapper = new GameObject("Snapped").AddComponent<HeightSnapper>();
        snapper.transform.localPosition = new Vector3(1f, 0.26f, 1f);
        steady = new GameObject("Steady").AddComponent<HeightSnapper>();
        steady.transform.localPosition = new Vector3(1f, 0.5f, 1f);

        Geometry();
        Atlases();
    }

    void Geometry()
    {
        Vector3 p, d, o2;
        Check("geo_addlength", V(VectorGeometry.AddLength(new Vector3(3, 4, 0), 5)));
        Check("geo_withlength", V(VectorGeometry.WithLength(new Vector3(0, 0, 2), 3)));
        bool ok = VectorGeometry.PlanePlaneIntersection(out p, out d, Vector3.up, Vector3.zero, Vector3.up, new Vector3(0, 2, 0));
        Check("geo_planes_parallel", ok + "/" + V(d));
        ok = VectorGeometry.PlanePlaneIntersection(out p, out d, Vector3.up, Vector3.zero, Vector3.right, new Vector3(1, 0, 0));
        Check("geo_planes_cross", ok + "/" + V(p) + "/" + V(d));
        ok = VectorGeometry.LineLineIntersection(out p, Vector3.zero, Vector3.right, new Vector3(0, 1, 0), Vector3.right);
        Check("geo_lines_parallel", ok + "/" + V(p));
        ok = VectorGeometry.LineLineIntersection(out p, Vector3.zero, Vector3.right, new Vector3(1, 1, 0), Vector3.up);
        Check("geo_lines_cross", ok + "/" + V(p));
        ok = VectorGeometry.LinePlaneIntersection(out p, new Vector3(0, 5, 0), new Vector3(0, -1, 0), Vector3.up, Vector3.zero);
        Check("geo_line_plane", ok + "/" + V(p));
        ok = VectorGeometry.ClosestPointsOnTwoLines(out p, out o2, Vector3.zero, Vector3.right, new Vector3(0, 1, 1), Vector3.forward);
        Check("geo_closest", ok + "/" + V(p) + "/" + V(o2));
        Check("geo_planeside", VectorGeometry.PlaneSide(Vector3.up, Vector3.zero, new Vector3(3, 0, 4)) + "/" +
              VectorGeometry.PlaneSide(Vector3.up, Vector3.zero, new Vector3(0, 2, 0)) + "/" +
              VectorGeometry.PlaneSide(Vector3.up, Vector3.zero, new Vector3(0, -2, 0)));
        // A unit vector (within float precision) whose dot product with itself rounds above 1:
        // (0.6, 0.8, 0) with y a few float steps up.
        Vector3 u = new Vector3(0.6f, 0.8f, 0f);
        for (int step = 0; step < 16 && Vector3.Dot(u, u) <= 1f; ++step)
            u.y = System.BitConverter.ToSingle(System.BitConverter.GetBytes(System.BitConverter.ToInt32(System.BitConverter.GetBytes(u.y), 0) + 1), 0);
        Check("geo_dot", F(Vector3.Dot(u, u)) + "/" + F(VectorGeometry.AngleBetween(u, u)));
        Check("geo_angle_right", F(VectorGeometry.AngleBetween(Vector3.right, Vector3.up)));
        Check("geo_angle_plane", F(VectorGeometry.AngleToPlane(Vector3.up, Vector3.up)));
        ok = VectorGeometry.SegmentsIntersectXZ(out p, new Vector3(-1, 0, 0), new Vector3(1, 2, 0), new Vector3(0, 0, -1), new Vector3(0, 0, 1));
        Check("geo_segments_cross", ok + "/" + V(p));
        ok = VectorGeometry.SegmentsIntersectXZ(out p, new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 0, 1));
        Check("geo_segments_touch", ok);
        Check("geo_rotate2d", V2(VectorGeometry.RotateAboutPivotByAngle2D(new Vector2(1, 0), Vector2.zero, 90)));
        Check("geo_rotate2d_pivot", V2(VectorGeometry.RotateAboutPivotByAngle2D(new Vector2(2, 2), new Vector2(2, 2), 90)));
        ok = VectorGeometry.TriangleCentre(out d, out p, new Vector3(0, 0, 0), new Vector3(3, 0, 0), new Vector3(0, 0, 3));
        Check("geo_triangle", ok + "/" + V(d) + "/" + V(p));
        Check("geo_project_plane", V(VectorGeometry.ProjectPointOnPlane(Vector3.up, new Vector3(0, 1, 0), new Vector3(2, 5, 3))));
        Check("geo_project_line", V(VectorGeometry.ProjectPointOnLine(Vector3.zero, Vector3.right, new Vector3(2, 5, 3))));
        Check("geo_triple", F(VectorGeometry.TripleProduct(Vector3.right, Vector3.up, Vector3.forward)));
        Check("geo_pivot2d", V2(VectorGeometry.RotateAboutPivot2D(new Vector2(2, 1), new Vector2(1, 1), Quaternion.AngleAxis(90, Vector3.forward))));
        Texture2D src = new Texture2D(2, 2, TextureFormat.ARGB32, false);
        src.SetPixels(new Color[] { Color.red, Color.green, Color.blue, Color.white });
        src.Apply();
        Texture2D one = VectorGeometry.ResizeTexture(src, 1, 1);
        Color c = one.GetPixels()[0];
        Color s0 = src.GetPixelBilinear(0f, 0f);
        Check("geo_resize", one.width + "x" + one.height + "/" + (c == s0) + "/" + F(c.r) + "," + F(c.g) + "," + F(c.b));
    }

    TileAtlas Atlas(params string[] assets)
    {
        TileAtlas atlas = new GameObject("TestAtlas").AddComponent<TileAtlas>();
        foreach (string asset in assets)
        {
            atlas.descriptionAsset = (TextAsset)Resources.Load(asset);
            atlas.Load();
        }
        return atlas;
    }

    void Atlases()
    {
        TileAtlas fresh = Atlas();
        Check("atlas_fresh", F(fresh.TileSpan) + "/" + fresh.DefaultTopTile.Length + "/" + fresh.DefaultSideTile.Length + "/" + V2(fresh.TileOrigin("Grass")));
        TileAtlas one = Atlas("AtlasTest/One");
        Check("atlas_one", V2(one.TileOrigin("Rock")) + "/" + F(one.TileSpan) + "/" + V2(one.TileOrigin("Sand")));
        Check("atlas_null", one.Contains(null));
        one.defaultTopTile = "Sand";
        one.defaultSideTile = "";
        Check("atlas_defaults", one.DefaultTopTile + "/" + one.DefaultSideTile);
        one.defaultTopTile = "Missing";
        one.defaultSideTile = "Rock";
        Check("atlas_defaults_missing", (one.DefaultTopTile == "Rock" || one.DefaultTopTile == "Sand") + "/" + one.DefaultSideTile);
        TileAtlas two = Atlas("AtlasTest/One", "AtlasTest/Two");
        Check("atlas_merge", two.Contains("Rock") + "/" + two.Contains("Moss") + "/" + V2(two.TileOrigin("Sand")) + "/" + F(two.tileSize));
        Debug.Log("damaged atlas starts");
        TileAtlas damaged = Atlas("AtlasTest/Damaged");
        Debug.Log("damaged atlas ends");
        Check("atlas_damaged", damaged.Contains("Kept") + "/" + damaged.Contains("After"));
        Debug.Log("damaged number starts");
        TileAtlas number = Atlas("AtlasTest/BadNumber");
        Debug.Log("damaged number ends");
        Check("atlas_badnumber", number.Contains("Kept") + "/" + number.Contains("Bad"));
        // Its refusals go to the game log, echoed here.
        bool enabled = GameLog.Enabled, echo = GameLog.EchoToConsole;
        GameLog.Enabled = true;
        GameLog.EchoToConsole = true;
        Debug.Log("not finite starts");
        TileAtlas infinite = Atlas("AtlasTest/NotFinite");
        Debug.Log("not finite ends");
        GameLog.Enabled = enabled;
        GameLog.EchoToConsole = echo;
        Check("atlas_notfinite", F(infinite.tileSize) + "/" + V2(infinite.TileOrigin("Kept")) + "/" + infinite.Contains("After"));
        string path = Path.Combine(Application.persistentDataPath, "atlas-saved.xml");
        Hashtable table = new Hashtable();
        table["Odd"] = new Vector2(0.1f, 0.7f);
        table["Third"] = new Vector2(1f / 3f, 0.25f);
        TileAtlas.Save(table, 0.125f, path);
        Check("atlas_saved", File.ReadAllText(path).Replace("\r", "").Replace("\n", " "));
        TileAtlas back = Atlas();
        back.LoadDescription(File.ReadAllText(path));
        Check("atlas_roundtrip", F(back.tileSize) + "/" + (back.TileOrigin("Odd") == new Vector2(0.1f + TileAtlas.Inset, 0.7f + TileAtlas.Inset)) + "/" +
              (back.TileOrigin("Third") == new Vector2(1f / 3f + TileAtlas.Inset, 0.25f + TileAtlas.Inset)) + "/" + back.tiles.Count);
        byte[] bytes = File.ReadAllBytes(path);
        Check("atlas_saved_bom", bytes.Length > 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF);
        Check("culture", CultureInfo.CurrentCulture.Name + "/" + (1.5f).ToString());
    }

    protected override string State()
    {
        return "ok";
    }
}
)cs";

    // Atlas descriptions: the reader looks at attributes only, not at element names.
    const char* const kAtlasOne = R"(<atlas tileSize="0.25"><tile name="Rock" u="0.5" v="0.25"/><tile name="Sand" u="0" v="0"/>
<tile name="Sand" u="0.75" v="0.5"/></atlas>)";
    // Loaded after the first description into the same atlas: Moss is new, Sand moves to (0.25,
    // 0.75), Rock must survive and the size becomes 0.5. The root and entry names differ from the
    // first on purpose.
    const char* const kAtlasTwo = R"(<other tileSize="0.5"><entry name="Moss" u="0.5" v="0.5"/><entry name="Sand" u="0.25" v="0.75"/></other>)";
    // The comment node is what stops the reader: Kept, before it, stays in the atlas, and After,
    // behind it, is not reached.
    const char* const kAtlasDamaged = R"(<atlas tileSize="0.25"><tile name="Kept" u="0" v="0"/><!-- a comment --><tile name="After" u="0" v="0"/></atlas>)";
    // A comma decimal is a number to a German reader and x is one to nobody, so Bad must be
    // refused in both runs while Kept stays.
    const char* const kAtlasBadNumber = R"(<atlas tileSize="0.25"><tile name="Kept" u="0" v="0"/><tile name="Bad" u="0,5" v="x"/></atlas>)";
    // Three values here are not finite as floats: Infinity, NaN and -1e39, which is beyond the
    // float range of about 3.4e38. The 0.5 and the 0 beside them are ordinary and must be read.
    const char* const kAtlasNotFinite = R"(<atlas tileSize="Infinity"><tile name="Kept" u="NaN" v="0.5"/><tile name="After" u="0" v="-1e39"/></atlas>)";

    // The atlas's tile colours (the media generator's table) of the tiles the patch uses.
    const std::map<std::string, std::vector<int>> kTileColours = {
        {"Grass", {70, 170, 60}}, {"GrassEdge", {40, 110, 30}}, {"GrassCorner", {150, 220, 90}},
        {"Stone", {150, 150, 160}}, {"StoneEdge", {95, 95, 110}}, {"StoneCorner", {210, 205, 190}},
        {"Path", {205, 170, 100}}, {"PathEdge", {150, 105, 50}}, {"PathCorner", {240, 225, 170}},
        {"Water", {50, 110, 220}}, {"WaterEdge", {30, 60, 150}}, {"WaterCorner", {120, 190, 250}},
        {"WaterInset", {20, 30, 90}},
    };

    // Turns a run's output into key and value pairs. "check turn135 1/135" becomes turn135 with
    // 1/135, and a value may hold further spaces. A line counts only if it begins with "check ",
    // and a key logged twice keeps its last value.
    std::map<std::string, std::string> Checks(const std::string& output)
    {
        std::map<std::string, std::string> checks;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            if (line.compare(0, 6, "check ") == 0)
            {
                // The search starts behind the six characters of the prefix, otherwise it would
                // find the space that ends "check". A line with no further space is all key and
                // gets an empty value.
                const size_t space = line.find(' ', 6);
                checks[line.substr(6, space - 6)] = space == std::string::npos ? "" : line.substr(space + 1);
            }
        return checks;
    }

    // Follows getline: an empty part between two separators is kept, one after the last separator
    // is dropped, and an empty text has no parts. So "a//b" gives three parts and "a/" gives one.
    // Callers check the count before they index.
    std::vector<std::string> Split(const std::string& text, char separator)
    {
        std::vector<std::string> parts;
        std::istringstream in(text);
        for (std::string part; std::getline(in, part, separator);)
            parts.push_back(part);
        return parts;
    }

    // Reads the "x,y,z" form that the probe's V and V2 print. Text that is no number reads as 0,
    // as strtod answers, without a failure of its own.
    std::vector<double> Numbers(const std::string& text)
    {
        std::vector<double> numbers;
        for (const std::string& part : Split(text, ','))
            numbers.push_back(std::strtod(part.c_str(), nullptr));
        return numbers;
    }

    // "a,b,c" against the expected components within the tolerance.
    void ExpectVector(const std::string& text, const std::vector<double>& expected, double tolerance, const std::string& what)
    {
        const std::vector<double> got = Numbers(text);
        // The count is settled before the loop indexes both vectors. A fatal failure here leaves
        // only this helper; the calling test goes on to its next expectation.
        ASSERT_EQ(expected.size(), got.size()) << what << ": " << text;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(expected[i], got[i], tolerance) << what << ": " << text << " component " << i;
    }

    // The lines between two marker lines.
    std::string Between(const std::string& output, const std::string& from, const std::string& to)
    {
        // Both searches take the first match in the whole output, so a marker's text must not turn
        // up earlier in another line. The result begins with the from marker itself and ends
        // before the to marker; missing or reversed markers give an empty text, in which no line
        // is counted.
        const size_t start = output.find(from), end = output.find(to);
        if (start == std::string::npos || end == std::string::npos || end < start)
            return "";
        return output.substr(start, end - start);
    }

    // Builds the project copy once, plays it twice, and lets each test read the stored results.
    // The static members are the only link between the runs and the tests: the suite's set-up
    // fills them, the tests only read them, and so the tests can run in any order or alone. SetUp
    // repeats the basic conditions before each test, so a broken build or run is reported with its
    // log and not as a row of missing values.
    class BlocksRun : public ::testing::Test
    {
    protected:
        // GoogleTest calls this once, before the suite's first test. The order is fixed: build,
        // play, then parse the outputs. Nothing is asserted here; statuses and logs are stored,
        // and SetUp judges them.
        static void SetUpTestSuite()
        {
            // Kept on the heap until the suite's tear-down, because the screenshot test still
            // looks up files in the copy long after both runs have ended.
            s_Copy = new ProjectCopy();
            // The script and the five atlas descriptions are added under the paths the probe later
            // loads them by: Resources/AtlasTest/One.xml is "AtlasTest/One" to Resources.Load. The
            // last argument describes the object that carries the script; its name has to match
            // the Probe given to --keep.
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/BlocksProbe.cs", kBlocksProbe},
                                             {"Resources/AtlasTest/One.xml", kAtlasOne},
                                             {"Resources/AtlasTest/Two.xml", kAtlasTwo},
                                             {"Resources/AtlasTest/Damaged.xml", kAtlasDamaged},
                                             {"Resources/AtlasTest/BadNumber.xml", kAtlasBadNumber},
                                             {"Resources/AtlasTest/NotFinite.xml", kAtlasNotFinite}},
                                   {R"({"name": "Probe", "components": [{"script": "BlocksProbe"}]})"});
            // Without a build there is nothing to play. The run statuses keep their -1 and SetUp
            // fails each test with the build log.
            if (s_Copy->buildStatus != 0)
                return;
            // Shared by both runs so that they differ only in locale, home folder and rendering.
            // The probe has to outlive the level load, which is why it is kept by name here and
            // also calls DontDestroyOnLoad at frame 0.
            const std::vector<std::string> options = {"--fixed-step", "0.02", "--load-level-at", "1", "BlockTerrain", "--keep", "Probe"};
            std::vector<std::string> rendered = options;
            // Only this run is rendered, as the pixel test reads its pictures alone; the German
            // run is there for its log lines.
            rendered.insert(rendered.end(), {"--render", "1"});
            // LC_ALL takes precedence over LANG, so a value inherited from the machine would
            // decide the culture instead. That is why it is passed as null next to LANG in both
            // runs.
            s_Status = towers_test::Play(*s_Copy, 10, rendered, "home", {{"LANG", "C.UTF-8"}, {"LC_ALL", nullptr}}, s_Output);
            // A home folder of its own keeps this run's files, such as the saved atlas, apart from
            // those of the first run, whose screenshots are read later.
            s_GermanStatus = towers_test::Play(*s_Copy, 10, options, "home-de", {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", nullptr}},
                                               s_GermanOutput);
            // Parsed whatever the statuses are. A run that broke off simply yields fewer keys, and
            // the status checks speak first.
            s_Checks = Checks(s_Output);
            s_GermanChecks = Checks(s_GermanOutput);
        }

        // Called once after the suite's last test. The pointer is cleared so that no stale address
        // is left if the suite is set up again in the same process.
        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        // The conditions go from cause to effect, so the first one to fail names the real reason.
        // The steady_y line is the last one the probe logs, at frame 8, and its presence shows
        // that the probe got through all its frames. A fatal failure here keeps the test body from
        // running. The German run is left to its own test, so its failure does not take the others
        // down.
        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
            ASSERT_EQ(0, s_Status) << s_Output;
            ASSERT_TRUE(s_Checks.count("steady_y")) << s_Output;
        }

        // Looks the key up without operator[], which would add an empty entry to a map that the
        // screenshot test walks. An absent key comes back as a text naming it, so the failed
        // comparison says which line the probe did not log.
        static std::string Check(const std::string& key)
        {
            auto found = s_Checks.find(key);
            return found == s_Checks.end() ? "<missing " + key + ">" : found->second;
        }

        static ProjectCopy* s_Copy;
        // Exit statuses of the two runs, 0 for success.
        static int s_Status, s_GermanStatus;
        // The full logs are kept besides the parsed checks, because some tests count the lines
        // between two markers and the failure messages print them.
        static std::string s_Output, s_GermanOutput;
        static std::map<std::string, std::string> s_Checks, s_GermanChecks;
    };

    ProjectCopy* BlocksRun::s_Copy = nullptr;
    // Starts at -1 so that a run that never took place is not mistaken for one that ended with 0.
    int BlocksRun::s_Status = -1;
    int BlocksRun::s_GermanStatus = -1;
    std::string BlocksRun::s_Output, BlocksRun::s_GermanOutput;
    std::map<std::string, std::string> BlocksRun::s_Checks, BlocksRun::s_GermanChecks;

    TEST_F(BlocksRun, TheTerrainStartsWithoutAnErrorLine)
    {
        // Only the log up to the first marker is searched, since later cases provoke error lines
        // on purpose. Should the marker be absent, find gives npos and substr takes the whole
        // output.
        const std::string quiet = s_Output.substr(0, s_Output.find("short mesh starts"));
        for (const char* fault : {"OpenGLES error", "Exception", "failed", "Error"})
            EXPECT_EQ(0, towers_test::CountLines(quiet, fault)) << fault << "\n" << s_Output;
    }

    // Moves snap to the cell centre and the height step, halves to even; the top is clamped
    // while the stored height is not; turns store whole quarter turns toward zero.
    TEST_F(BlocksRun, BlocksKeepToTheGrid)
    {
        // The probe puts the block at (2.3, 0.27, 4.9). The results fit a cell of round(p - 0.25)
        // with the centre at the cell plus 0.5: 2.05 gives cell 2 and 2.5, 4.65 gives cell 5 and
        // 5.5, while the height 0.27 goes to 0.3.
        EXPECT_EQ("2,5", Check("snap_cell"));
        ExpectVector(Check("snap_position"), {2.5, 0.3, 5.5}, 1e-6, "snap position");
        ExpectVector(Check("snap_height"), {0.3}, 1e-6, "snap height");
        // These two hit the halves: 2.75 - 0.25 is 2.5 and goes down to the even 2, 3.75 - 0.25 is
        // 3.5 and goes up to the even 4. Rounding halves upward would give 3 for the first.
        EXPECT_EQ("2", Check("snap_275"));
        EXPECT_EQ("4", Check("snap_375"));
        // SetHeight(7) leaves the block at y 5 but remembers 7.
        ExpectVector(Check("height7_y"), {5.0}, 1e-6, "clamped top");
        ExpectVector(Check("height7_height"), {7.0}, 1e-6, "stored height");
        // SetCell places the block from the remembered height, so the y that was just held at 5
        // becomes 7. The probe must therefore log height7_y before it calls SetCell.
        ExpectVector(Check("height7_cell_y"), {7.0}, 1e-6, "cell at the stored height");
        // 135 / 90 is 1.5 and is stored as 1 turn, yet the transform keeps the full 135 degrees.
        EXPECT_EQ("1/135", Check("turn135"));
        // The flat tile gets the same call and neither turns nor stores a turn.
        EXPECT_EQ("0/0", Check("flat_turn"));
        // Rotation 1 asked for on a block with one quarter turn is stored as 1 + 4 - 1 = 4. The
        // sum is not reduced to the range 0 to 3, so code that compares topRotation must expect
        // values of 4 and more.
        EXPECT_EQ("4", Check("top_compensated"));
    }

    // A block owns one mesh copy: a second MakeUniqueMesh changes neither mesh nor material;
    // the flat tile's corner (0.5, 0, -0.5) on Water (stored at (0, 0)) gets o + (s, 0).
    TEST_F(BlocksRun, BlocksOwnTheirMeshAndMapTheAtlas)
    {
        // The probe swaps in another material between the two calls, so the second True shows that
        // a repeated call does not put the old material back. The last part is the name that marks
        // an owned copy.
        EXPECT_EQ("True/True/BlockMeshCopy", Check("unique_again"));
        // A tile is drawn 0.003 inside its borders, so its usable span is 0.25 - 2 * 0.003 =
        // 0.244. Water starts at (0, 0): the corner's u is 0.003 + 0.244 and its v is 0.003.
        ExpectVector(Check("flat_corner_uv"), {0.003 + 0.244, 0.003}, 1e-6, "corner uv");
        // Cell (4, 0) is not changed by the probe, so its mesh must not carry the owned copy's
        // name.
        EXPECT_EQ("True", Check("shared_is_prefab_mesh"));
        // The probe gives an edge block a copy of the flat tile's mesh, which has 4 vertices, and
        // then sets its side tile once. One call must give one line, and the markers keep lines
        // from elsewhere out of the count.
        const std::string shortRun = Between(s_Output, "short mesh starts", "short mesh ends");
        EXPECT_EQ(1, towers_test::CountLines(shortRun, "has 4 vertices, the kind needs 11")) << shortRun;
        EXPECT_EQ("True", Check("short_uv_kept"));
        // This and the mesh are read at frame 8, two frames after the delete, so a destruction put
        // off to the end of a frame has taken place by then.
        EXPECT_EQ("True", Check("deleted_gone"));
        EXPECT_EQ("True", Check("deleted_mesh_gone"));
    }

    TEST_F(BlocksRun, TheEditorIndexesCellsAndJoinsFlatSurfaces)
    {
        // The scene's level map has 20 by 15 cells.
        EXPECT_EQ("20,0,15/10,-0.01,7.5/True", Check("collider"));
        // "Sculpt" names no tool, and the next case passes null; both leave the editor with the
        // turn tool and not without a tool.
        EXPECT_EQ("TurnTool/Turn", Check("tool_unknown"));
        EXPECT_EQ("TurnTool/Turn", Check("tool_none"));
        // Two blocks in one cell whose heights are one step apart, 0.3 and 0.4, must not share an
        // index entry.
        EXPECT_EQ("True", Check("keys_differ"));
        // Two blocks stand in cell (17, 3) at height 2, and after the rebuild the index answers
        // with the second.
        EXPECT_EQ("True", Check("same_key_kept"));
        // DeleteBlock is handed the first block, but the one that goes is the second, which the
        // index holds for that cell and height. The first is still there afterwards.
        EXPECT_EQ("True/True", Check("delete_earlier"));
        // Nine flat tiles fill the cells x 12 to 14 and z 10 to 12 at one height. Starting from
        // the corner (12, 10) or from the centre (13, 11) must give the same count, and that count
        // includes the tile started from.
        EXPECT_EQ("9", Check("surface_corner"));
        EXPECT_EQ("9", Check("surface_centre"));
        // A tile with no neighbour to join gives an empty surface, not a surface of one.
        EXPECT_EQ("0", Check("surface_lone"));
        EXPECT_EQ("2", Check("pair_joined"));
        // The probe lifts the second tile's transform by 0.05 without telling it through
        // SetHeight. That is enough to part the pair, and the first tile, now alone, counts 0 like
        // the lone one.
        EXPECT_EQ("0", Check("pair_unsnapped"));
    }

    // The block is turned one quarter and the tool rotation is 2: a top painted at 0.03 below
    // the top stores 2 + 4 - 1 = 5.
    TEST_F(BlocksRun, TheToolsPaintPlaceAndSquare)
    {
        // The side still shows Stone, which proves that this stroke reached the top alone.
        EXPECT_EQ("Path/Stone/5", Check("paint_003"));
        // At 0.06 below the top the stroke goes to the side, and the top keeps its Path.
        EXPECT_EQ("Path/Water", Check("paint_006"));
        // At 0.01 above the top it goes to the side as well, so a top is painted from a band just
        // below its surface.
        EXPECT_EQ("Path/Grass", Check("paint_001"));
        // The stroke lies at 0.03 again, where a tool still holding "Grass" would have changed the
        // top. A parameter that is not a string therefore paints nothing.
        EXPECT_EQ("Path/Grass", Check("paint_nonstring"));
        // Ground is layer 8, the blocks' layer 10.
        EXPECT_EQ("1024/1280", Check("paint_mask"));
        // The preview sits under the work root at the hovered point, turned by the tool rotation:
        // 3 * 90 = 270 degrees.
        EXPECT_EQ("True/3,0.5,4/270", Check("preview"));
        // A null parameter removes the preview object but leaves the chosen prefab in the tool.
        EXPECT_EQ("True/True/True", Check("preview_null"));
        // TrackRotation squares a freely turned block: 100 / 90 is about 1.1 and gives one turn
        // and 90 degrees.
        EXPECT_EQ("90/1", Check("track_100"));
        // 135 / 90 is 1.5 and gives two turns here, and the angle is moved to 180. SetRotation
        // with the same 135 stores one turn and keeps the angle.
        EXPECT_EQ("180/2", Check("track_135"));
        // The snappers are made at frame 6 and read at frame 8, so they have had frames in which
        // to act. 0.26 must move to 0.3, while 0.5 already lies on a step and must stay.
        ExpectVector(Check("snapper_y"), {0.3}, 1e-6, "snapped");
        ExpectVector(Check("steady_y"), {0.5}, 1e-6, "on the step");
    }

    // Each value is a list of parts split by "/", flags first and vectors after them. Most cases
    // go through the table; those that allow more than one right answer or need an exact text
    // follow it.
    TEST_F(BlocksRun, VectorGeometryAnswersTheWorkedCases)
    {
        const double e = 1e-5;
        // Flags are compared as the text C# prints for a bool, vectors as numbers within the
        // tolerance, so a component printed as -0 or a little off by float rounding still matches.
        struct Case { const char* key; std::vector<std::string> flags; std::vector<std::vector<double>> vectors; };
        const double third = 1.0;  // the centroid of (0,0,0), (3,0,0), (0,0,3)
        // Some by hand: (3, 4, 0) has length 5, and 5 more doubles it to (6, 8, 0). The segment
        // from (-1, 0, 0) to (1, 2, 0) is crossed halfway, at height 1. The triangle's normal
        // comes from (3, 0, 0) x (0, 0, 3) = (0, -9, 0), which is (0, -1, 0) at unit length; its
        // corners run the way that points down. Parallel planes and lines answer False with zero
        // vectors.
        const Case cases[] = {
            {"geo_addlength", {}, {{6, 8, 0}}},
            {"geo_withlength", {}, {{0, 0, 3}}},
            {"geo_planes_parallel", {"False"}, {{0, 0, 0}}},
            {"geo_lines_parallel", {"False"}, {{0, 0, 0}}},
            {"geo_lines_cross", {"True"}, {{1, 0, 0}}},
            {"geo_line_plane", {"True"}, {{0, 0, 0}}},
            {"geo_closest", {"True"}, {{0, 0, 0}, {0, 1, 0}}},
            {"geo_segments_cross", {"True"}, {{0, 1, 0}}},
            {"geo_triangle", {"True"}, {{0, -1, 0}, {third, 0, third}}},
            {"geo_project_plane", {}, {{2, 1, 3}}},
            {"geo_project_line", {}, {{2, 0, 0}}},
            {"geo_rotate2d", {}, {{0, 1}}},
            {"geo_rotate2d_pivot", {}, {{2, 2}}},
            {"geo_pivot2d", {}, {{1, 2}}},
        };
        for (const Case& c : cases)
        {
            const std::vector<std::string> parts = Split(Check(c.key), '/');
            // The count has to match before either loop indexes parts. Being in the test body,
            // this ends the whole test on the first value of the wrong shape.
            ASSERT_EQ(c.flags.size() + c.vectors.size(), parts.size()) << c.key << ": " << Check(c.key);
            for (size_t i = 0; i < c.flags.size(); ++i)
                EXPECT_EQ(c.flags[i], parts[i]) << c.key;
            // The vectors start behind the flags, hence the offset into parts.
            for (size_t i = 0; i < c.vectors.size(); ++i)
                ExpectVector(parts[c.flags.size() + i], c.vectors[i], e, c.key);
        }
        // Planes y = 0 and x = 1 meet in a line through (1, 0, 0) along +-z.
        const std::vector<std::string> cross = Split(Check("geo_planes_cross"), '/');
        ASSERT_EQ(3u, cross.size());
        EXPECT_EQ("True", cross[0]);
        // Any point on the common line is a right answer, so only x and y of the point are checked
        // and its z is left free.
        const std::vector<double> point = Numbers(cross[1]), direction = Numbers(cross[2]);
        EXPECT_NEAR(1.0, point[0], e);
        EXPECT_NEAR(0.0, point[1], e);
        EXPECT_NEAR(0.0, direction[0], e);
        EXPECT_NEAR(0.0, direction[1], e);
        // The line has no preferred sense; +z and -z both pass.
        EXPECT_NEAR(1.0, std::fabs(direction[2]), e);
        // In the plane, in front of it and behind it, by the sign of y: 0, 2 and -2.
        EXPECT_EQ("0/1/-1", Check("geo_planeside"));
        // These segments share only the end point (1, 0, 0), and that does not count as crossing.
        EXPECT_EQ("False", Check("geo_segments_touch"));
        // A unit vector with itself: the float dot product is just above 1; the angle is 0.
        const std::vector<std::string> dot = Split(Check("geo_dot"), '/');
        ASSERT_EQ(2u, dot.size());
        // Confirms that the probe really reached a product above 1. Without it the next line could
        // pass on an ordinary vector.
        EXPECT_GT(std::strtod(dot[0].c_str(), nullptr), 1.0);
        // The arc cosine of a number above 1 is not a number, so a plain 0 shows that the product
        // is held to 1 first.
        EXPECT_EQ("0", dot[1]);
        // Angles come back in radians, so 90 degrees is half of pi.
        ExpectVector(Check("geo_angle_right"), {M_PI / 2}, e, "right angle");
        ExpectVector(Check("geo_angle_plane"), {M_PI / 2}, e, "angle to plane");
        // (x, y, z): dot(z x x, y) = dot(y, y) = 1.
        ExpectVector(Check("geo_triple"), {1.0}, e, "triple product");
        // A 2 x 2 red, green / blue, white texture to 1 x 1 samples (0, 0).
        const std::vector<std::string> resized = Split(Check("geo_resize"), '/');
        // The third part is the pixel's colour, logged for reading only. The probe itself compares
        // it with the source sampled at (0, 0) and logs the answer as the second part.
        ASSERT_EQ(3u, resized.size());
        EXPECT_EQ("1x1", resized[0]);
        EXPECT_EQ("True", resized[1]);
    }

    // Holds the atlas expectations for both locales, which is why it takes the checks and the
    // output as arguments and is not a fixture method. The probe prints numbers in the invariant
    // culture, so one set of expected values serves both runs. Its fatal failures leave only this
    // function.
    void ExpectAtlasCases(const std::map<std::string, std::string>& checks, const std::string& output)
    {
        // Does what the fixture's Check does, but on the map passed in, so the German run is not
        // judged by the first run's values.
        auto check = [&](const char* key) { auto f = checks.find(key); return f == checks.end() ? std::string("<missing>") : f->second; };
        struct Case { const char* key; const char* expected; };
        // Texts that must match to the letter. For a default top name that is not in the atlas the
        // probe takes either loaded tile, Rock or Sand, and logs True. The saved file must begin
        // with the UTF-8 byte order mark EF BB BF.
        const Case exact[] = {
            {"atlas_null", "False"},
            {"atlas_defaults", "Sand/Sand"},
            {"atlas_defaults_missing", "True/Rock"},
            {"atlas_damaged", "True/False"},
            {"atlas_badnumber", "True/False"},
            {"atlas_saved_bom", "True"},
        };
        for (const Case& c : exact)
            EXPECT_EQ(c.expected, check(c.key)) << c.key;
        // Before any Load: span -0.006, no defaults, every name at the inset corner.
        const std::vector<std::string> fresh = Split(check("atlas_fresh"), '/');
        // The parts are the span, the lengths of the two default names and the origin of a tile
        // that is not there.
        ASSERT_EQ(4u, fresh.size()) << check("atlas_fresh");
        // The size is still 0, so the span is 0 - 2 * 0.003. Code that uses the span has to expect
        // this negative value before a description is loaded.
        ExpectVector(fresh[0], {-0.006}, 1e-7, "fresh span");
        EXPECT_EQ("0", fresh[1]);
        EXPECT_EQ("0", fresh[2]);
        ExpectVector(fresh[3], {0.003, 0.003}, 1e-7, "fresh origin");
        // Rock at (0.5, 0.25); Sand twice, the later (0.75, 0.5) wins.
        const std::vector<std::string> one = Split(check("atlas_one"), '/');
        ASSERT_EQ(3u, one.size()) << check("atlas_one");
        // Origins carry the inset on both axes: 0.5 + 0.003 and 0.25 + 0.003.
        ExpectVector(one[0], {0.503, 0.253}, 1e-6, "Rock");
        ExpectVector(one[1], {0.244}, 1e-6, "span");
        ExpectVector(one[2], {0.753, 0.503}, 1e-6, "Sand");
        // A second description merges over the first.
        const std::vector<std::string> merged = Split(check("atlas_merge"), '/');
        ASSERT_EQ(4u, merged.size()) << check("atlas_merge");
        // Rock stands only in the first description and Moss only in the second; both must be
        // there.
        EXPECT_EQ("True", merged[0]);
        EXPECT_EQ("True", merged[1]);
        ExpectVector(merged[2], {0.253, 0.753}, 1e-6, "Sand merged");
        // This is the raw tile size, without the inset taken off, and the later description's
        // value wins.
        ExpectVector(merged[3], {0.5}, 1e-7, "size merged");
        // Each broken description is reported once as a whole. BadNumber has two unreadable
        // attributes in one tile and still gives a single line.
        EXPECT_EQ(1, towers_test::CountLines(Between(output, "damaged atlas starts", "damaged atlas ends"), "could not be read"));
        EXPECT_EQ(1, towers_test::CountLines(Between(output, "damaged number starts", "damaged number ends"), "could not be read"));
        // Numbers that are not finite: one line each, as in every table, and the defaults kept
        // (a size of 0, a corner at 0), the rest read on.
        const std::string notFinite = Between(output, "not finite starts", "not finite ends");
        // One line each for the tile size, the u of Kept and the v of After. The probe switches
        // the game log's echo on for this section only, and without it these lines would not be in
        // the output.
        EXPECT_EQ(3, towers_test::CountLines(notFinite, "is not a finite number; the field keeps")) << notFinite;
        // A value that is not finite must not be treated like damaged text, which ends the
        // reading.
        EXPECT_EQ(0, towers_test::CountLines(notFinite, "could not be read")) << notFinite;
        const std::vector<std::string> notFiniteValues = Split(check("atlas_notfinite"), '/');
        ASSERT_EQ(3u, notFiniteValues.size()) << check("atlas_notfinite");
        EXPECT_EQ("0", notFiniteValues[0]);
        // The refused u stays 0 and gives 0.003, while the good v of the same tile gives 0.5 +
        // 0.003.
        ExpectVector(notFiniteValues[1], {0.003, 0.503}, 1e-6, "the corner of a tile whose u is NaN");
        // After is in the atlas although its v was refused: only the field falls back, not the
        // tile.
        EXPECT_EQ("True", notFiniteValues[2]);
        // The atlas is saved with tile size 0.125 and two corners, 0.1 and a third among them,
        // which have no exact binary form. Read back, both corners must compare equal and the
        // count must be 2.
        EXPECT_EQ("0.125/True/True/2", check("atlas_roundtrip")) << check("atlas_saved");
    }

    TEST_F(BlocksRun, TheTileAtlasAnswersItsCasesAndRoundTrips)
    {
        ExpectAtlasCases(s_Checks, s_Output);
    }

    // Saving or reading numbers in the machine's culture would write 0.125 as 0,125 or misread it,
    // and this run is where that would show.
    TEST_F(BlocksRun, TheTileAtlasRoundTripsUnderAGermanLocale)
    {
        // SetUp looks only at the first run, so this one's status is checked here.
        ASSERT_EQ(0, s_GermanStatus) << s_GermanOutput;
        auto culture = s_GermanChecks.find("culture");
        ASSERT_NE(culture, s_GermanChecks.end()) << s_GermanOutput;
        // Proves that the locale took effect: 1.5 is printed with a comma. If the run had fallen
        // back to another culture, the cases below would pass without testing anything.
        EXPECT_EQ("de-DE/1,5", culture->second);
        ExpectAtlasCases(s_GermanChecks, s_GermanOutput);
    }

    // Each top at its cell's projected centre shows its tile's colour, the unturned edge
    // blocks' front faces their side tile; the repainted top shows its new tile on the next shot.
    TEST_F(BlocksRun, ThePatchShowsItsTilesAndARepaint)
    {
        // The folder name has to be the one given to Play for the rendered run.
        const std::string documents = towers_test::Documents(*s_Copy, "home");
        vireo_test::ScreenshotImage patch, repainted;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/patch.png", patch)) << s_Output;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/repainted.png", repainted)) << s_Output;
        auto expectTile = [](const vireo_test::ScreenshotImage& image, const std::string& value, const std::string& what) {
            const size_t at = value.find('@');
            ASSERT_NE(std::string::npos, at) << what << ": " << value;
            const std::string tile = value.substr(0, at);
            const std::vector<double> point = Numbers(value.substr(at + 1));
            // Checked first, because at() below would throw for a tile that the colour table
            // lacks.
            ASSERT_TRUE(kTileColours.count(tile)) << tile;
            // The fractions are cut off, which picks the pixel that contains the point. The y is
            // used as logged, so the image must count its rows from the same edge as the probe's
            // screen coordinates.
            const int x = int(point[0]), y = int(point[1]);
            ASSERT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height) << what << ": " << value;
            const unsigned char* pixel = image.At(x, y);
            // Red, green and blue may each be off by up to 6 of 255; a fourth channel is not
            // looked at.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(kTileColours.at(tile)[c], pixel[c], 6) << what << " " << value << " channel " << c;
        };
        // Counted because the loop below passes without a single comparison if no such key was
        // logged.
        int tops = 0, sides = 0;
        for (const auto& check : s_Checks)
        {
            // The key top_compensated shares the prefix but holds a stored rotation, not a tile
            // and a point.
            if (check.first.compare(0, 4, "top_") == 0 && check.first != "top_compensated")
            {
                ++tops;
                // Cell (3, 0) was logged at frame 3 with its old tile and repainted at frame 4.
                // Its point is still right, so the text from the "@" on is kept, the new tile's
                // name is put before it, and the second picture is used. All other tops are
                // compared with the first picture.
                expectTile(check.first == "top_3_0" ? repainted : patch, check.first == "top_3_0" ? "WaterInset" + check.second.substr(check.second.find('@')) : check.second, check.first);
            }
            // The probe logs a side only for an unturned edge block that stands at least 0.2 above
            // the block in front of it, as a lower face would be hidden. The repaint touches a top
            // only, so the first picture serves here.
            if (check.first.compare(0, 5, "side_") == 0)
            {
                ++sides;
                expectTile(patch, check.second, check.first);
            }
        }
        EXPECT_GT(tops, 0);
        EXPECT_GT(sides, 0);
        // The tile name as the block itself reports it right after the stroke, beside the pixels
        // that show it.
        EXPECT_EQ("WaterInset", Check("repainted"));
    }

}

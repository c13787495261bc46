using VireoEngine;

// The editor's tools. A tool gets what the authoring front-end reports (a hover point, a
// click on a block, a palette choice) and says which layers the front-end's pick ray may hit.
public class EditTool
{
    public const string GroundLayerName = "Ground";
    public const string BlockLayerName = "Blocks";

    public string toolName;

    public virtual void Deactivate() { }

    public virtual void SetParameter(object parameter) { }

    public virtual void Tick() { }

    public virtual void Hover(Vector3 point) { }

    public virtual void HookA(object first, object second) { }

    public virtual void HookB(object first, object second) { }

    public virtual void HookC(object first, object second) { }

    public virtual void Apply(ProceduralMesh block, Vector3 point) { }

    public virtual bool Accepts(object first, object second) { return false; }

    public virtual int PickMask() { return LayerBit(GroundLayerName) | LayerBit(BlockLayerName); }

    // A layer that has no name in the project contributes no bit.
    protected static int LayerBit(string layerName)
    {
        int layer = LayerMask.NameToLayer(layerName);
        return layer >= 0 && layer < 32 ? 1 << layer : 0;
    }
}

public class EmptyTool : EditTool
{
}

// Names the tile on the top of a block when the point lies on its top face (up to 0.05 below
// the top), on its sides otherwise.
public class PaintTool : EditTool
{
    const float TopDepth = -0.05f;

    public string paintTile;

    public override void SetParameter(object parameter) { paintTile = parameter as string; }

    public override void Tick() { }

    public override void Apply(ProceduralMesh block, Vector3 point)
    {
        if (string.IsNullOrEmpty(paintTile) || block == null)
            return;
        float dy = point.y - block.CachedTransform.localPosition.y;
        if (dy >= TopDepth && dy <= 0f)
            block.SetTopTile(paintTile, BlockGridSettings.ToolRotation);
        else
            block.SetSideTile(paintTile);
    }

    public override int PickMask() { return LayerBit(BlockLayerName); }
}

// Moves a preview of the chosen prefab over the grid, turned by the tool rotation.
public class PlaceTool : EditTool
{
    public PlacementAnchor preview;
    public GameObject prefab;

    public override void Deactivate() { DropPreview(); }

    public override void SetParameter(object parameter)
    {
        DropPreview();
        if (parameter == null)
            return;
        prefab = parameter as GameObject;
        if (prefab == null)
            return;
        GameObject made = (GameObject)Object.Instantiate(prefab);
        preview = made.GetComponent<PlacementAnchor>();
        if (preview == null)
            preview = made.AddComponent<PlacementAnchor>();
        BlockLevelEditor.ParentToWorkRoot(preview);
    }

    public override void Tick() { }

    public override void Hover(Vector3 point)
    {
        if (preview == null)
            return;
        Transform t = preview.CachedTransform;
        t.localPosition = point;
        t.localRotation = Quaternion.Euler(0f, 90f * BlockGridSettings.ToolRotation, 0f);
    }

    public override bool Accepts(object first, object second) { return true; }

    void DropPreview()
    {
        if (preview != null)
            Object.DestroyImmediate(preview.gameObject);
        preview = null;
    }
}

// Squares a block's turn to the nearest quarter turn once it has been turned.
public class TurnTool : EditTool
{
    const float SameLimit = 1e-10f;

    public ProceduralMesh turnTarget;
    public Vector3 lastEuler;

    public void TrackRotation()
    {
        if (turnTarget == null)
            return;
        Vector3 e = turnTarget.CachedTransform.localRotation.eulerAngles;
        if ((e - lastEuler).sqrMagnitude < SameLimit)
            return;
        float squared = 90f * ProceduralMesh.RoundToEven(e.y / 90f);
        turnTarget.SetRotation(squared);
        lastEuler = new Vector3(0f, e.y, 0f);
    }
}

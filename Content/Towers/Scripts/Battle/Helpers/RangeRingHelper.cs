using TweenKit;
using VireoEngine;

// A ring showing a tower's attack range: the normal material for the current range, the
// alternate one for the range after an upgrade.
public class RangeRingHelper : SizedHelper
{
    public Material normalMaterial;
    public Material alternateMaterial;
    public float spinSeconds = 0.5f;
    public Vector3 spinBy;
    public int spinEase;

    public override GameHelperTypes HelperType() { return GameHelperTypes.RangeRing; }

    void Start()
    {
        Loop(ring, spinSeconds, "eulerAngles", spinBy, true, LoopKind.Incremental, spinEase);
    }

    // Placed by a step, the ring shows the range of the tower the selection shows (the one
    // built last while no ring menu is open); with none it keeps the action's position and its
    // previous size.
    public override void Place(SerialVector position, GameEvent dismiss)
    {
        base.Place(position, dismiss);
        if (position == null)
            return;
        SelectionController selection = HudRegistry.SelectionHelper;
        BaseTower tower = selection != null ? selection.ShownTower : null;
        if (tower != null && tower.Attributes != null)
            ShowAt(tower.CachedTransform.position, tower.Attributes.Range, false);
    }

    public override void Despawn()
    {
        base.Despawn();
    }

    public void ShowAt(Vector3 localPosition, float ringSize, bool alternate)
    {
        size = ringSize;
        CachedTransform.localPosition = localPosition;
        if (ring == null)
            return;
        ring.localScale = new Vector3(2f * ringSize, 0f, 2f * ringSize);
        Renderer renderer = ring.GetComponent<Renderer>();
        if (renderer != null)
            renderer.material = alternate ? alternateMaterial : normalMaterial;
    }
}

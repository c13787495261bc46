using TweenKit;
using VireoEngine;

// A pointer bobbing over the level's first free build place, whose collider it turns on so
// that the place can be tapped.
public class BuildPlacePointerHelper : GameHelper
{
    public Transform ring;
    public float bobSeconds = 0.5f;
    public Vector3 bobBy;
    public int bobEase = 3;

    public override GameHelperTypes HelperType() { return GameHelperTypes.BuildPlacePointer; }

    void Start()
    {
        Loop(ring, bobSeconds, "localPosition", bobBy, true, LoopKind.BackAndForth, bobEase);
    }

    public override void Place(SerialVector position, GameEvent dismiss)
    {
        if (position == null)
            return;
        dismissEvent = dismiss;
        LevelMap map = GameContext.LevelMap;
        if (map != null && map.BuildPlaces != null && map.BuildPlaces.Count > 0 && map.BuildPlaces[0] != null)
        {
            BuildSite first = map.BuildPlaces[0];
            Collider collider = first.GetComponent<Collider>();
            if (collider != null)
                collider.enabled = true;
            CachedTransform.position = first.CachedTransform.position;
        }
        else
            Despawn();
    }
}

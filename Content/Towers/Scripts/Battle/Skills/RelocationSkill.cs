using System.Collections.Generic;
using VireoEngine;

// Swaps two towers, or a tower and a free building site: a tap picks, a drag pans the camera.
// Only towers up to the maximum tier move, and never onto a tower of their own type. Without
// a profile every tier is -1, so every tower qualifies.
public class RelocationSkill : Skill
{
    public const float TapDistance = 10.0f;
    public const int BuildSiteKind = 0;
    public const int TowerKind = 2;
    const float HighlightSize = 0.5f;

    SelectableBehaviour firstPick;
    SelectableBehaviour secondPick;
    GameHelper pickMarker;
    readonly List<GameHelper> highlights = new List<GameHelper>();
    Vector2 touchPoint;

    public RelocationAttributes RelocationAttributes { get { return attributes as RelocationAttributes; } }
    public SelectableBehaviour FirstPick { get { return firstPick; } }
    public int HighlightCount { get { return highlights.Count; } }

    public override void SetSelected(bool value)
    {
        if (!value)
            ClearTarget();
        // The candidates show while the bar's relocation button is toggled on, also when the
        // finger passes over the interface and the aim is switched off for a moment.
        SkillBar bar = HudRegistry.CameraTarget;
        if (bar != null && bar.IsSelected(SkillTypes.Relocation))
            ShowCandidates();
        selected = value;
    }

    public override void Press(bool pressed)
    {
        Vector2 touch = CameraController.LastTouch;
        if (!pressed && (touch - touchPoint).magnitude < TapDistance)
            Tap();
        touchPoint = touch;
    }

    public override void Aim(float x, float y)
    {
        CameraController.DragTo(new Vector2(x, y));
    }

    public override void ClearTarget()
    {
        if (pickMarker != null)
            ObjectPool.DespawnGameHelper(pickMarker);
        pickMarker = null;
        firstPick = null;
        secondPick = null;
        ReleaseHighlights();
    }

    public override void Cast()
    {
        if (firstPick != null && secondPick != null)
        {
            Transform first = firstPick.CachedTransform;
            Transform second = secondPick.CachedTransform;
            Vector3 kept = first.position;
            first.position = second.position;
            second.position = kept;
        }
        base.Cast();
    }

    public override SkillTypes SkillType() { return SkillTypes.Relocation; }

    void Tap()
    {
        if (firstPick == null)
        {
            BaseTower picked = PickCandidate() as BaseTower;
            if (picked == null || picked.SelectableKind() != TowerKind || !WithinTier(picked))
                return;
            firstPick = picked;
            pickMarker = ObjectPool.SpawnGameHelper(GameHelperTypes.Spinner);
            if (pickMarker != null)
                pickMarker.CachedTransform.position = firstPick.CachedTransform.position;
            ShowCandidates();
            return;
        }
        if (secondPick != null)
            return;
        SelectableBehaviour candidate = PickCandidate();
        if (candidate == null)
            return;
        if (candidate == firstPick)
        {
            SetSelected(false);
            return;
        }
        int kind = candidate.SelectableKind();
        if (kind != TowerKind && kind != BuildSiteKind)
            return;
        if (kind == TowerKind && !Swappable(candidate as BaseTower))
            return;
        secondPick = candidate;
        Cast();
    }

    bool WithinTier(BaseTower tower)
    {
        RelocationAttributes relocation = RelocationAttributes;
        return relocation == null || tower.Tier <= relocation.maxTier;
    }

    // A tower the first pick may swap with: a tower of another type within the tier.
    bool Swappable(BaseTower tower)
    {
        BaseTower first = firstPick as BaseTower;
        return tower != null && first != null && tower.towerType != first.towerType && WithinTier(tower);
    }

    static SelectableBehaviour PickCandidate()
    {
        Vector2 touch = CameraController.LastTouch;
        RaycastHit hit = CameraController.RaycastFromScreen(touch.x, touch.y, -1);
        if (hit.collider == null)
            return null;
        return hit.collider.gameObject.GetComponent<SelectableBehaviour>();
    }

    void ShowCandidates()
    {
        ReleaseHighlights();
        LevelMap map = GameContext.LevelMap;
        if (GameContext.LevelController == null || map == null)
            return;
        if (firstPick != null && map.BuildPlaces != null)
            foreach (BuildSite site in map.BuildPlaces)
                if (site != null)
                    Highlight(site.CachedTransform.position);
        foreach (BaseTower tower in GameContext.LevelController.towers)
            if (tower != null && (firstPick != null ? Swappable(tower) : WithinTier(tower)))
                Highlight(tower.CachedTransform.position);
    }

    void Highlight(Vector3 position)
    {
        PulsingMarkerHelper marker = ObjectPool.SpawnGameHelper(GameHelperTypes.PulsingMarker) as PulsingMarkerHelper;
        if (marker == null)
            return;
        marker.CachedTransform.position = position;
        marker.SetSize(HighlightSize);
        highlights.Add(marker);
    }

    void ReleaseHighlights()
    {
        foreach (GameHelper highlight in highlights)
            ObjectPool.DespawnGameHelper(highlight);
        highlights.Clear();
    }
}

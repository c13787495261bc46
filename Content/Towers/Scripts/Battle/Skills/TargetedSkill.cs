using System.Collections.Generic;
using VireoEngine;

// A skill aimed at a spot of the ground: the area marker follows the finger over the ground
// layer, green where the skill's surface tags allow a cast and red elsewhere.
public abstract class TargetedSkill : Skill
{
    public const float TargetHeight = 0.02f;
    const string NoLayerText = "No ground layer named " + LevelMap.LinkLayerName + ": skills aim at nothing";

    protected readonly List<string> surfaceTags = new List<string>();
    protected GameHelper targetMarker;
    protected Vector3 targetPoint;
    protected bool targetValid;

    static bool noLayerReported;

    public override void SetSelected(bool value)
    {
        selected = value;
        if (value && targetMarker == null)
            targetMarker = ObjectPool.SpawnGameHelper(GameHelperTypes.AreaMarker);
        if (!value)
            ClearTarget();
    }

    public override void ClearTarget()
    {
        if (targetMarker == null)
            return;
        ObjectPool.DespawnGameHelper(targetMarker);
        targetMarker = null;
        targetValid = false;
    }

    public override void Aim(float x, float y)
    {
        // A missing layer answers -1, and 1 << -1 would aim at layer 31.
        int layer = LayerMask.NameToLayer(LevelMap.LinkLayerName);
        if (layer < 0)
        {
            if (!noLayerReported)
                GameLog.Error(NoLayerText);
            noLayerReported = true;
            return;
        }
        RaycastHit hit = CameraController.RaycastFromScreen(x, y, 1 << layer);
        if (hit.collider == null)
            return;
        Vector3 point = hit.point;
        point.y = TargetHeight;
        targetPoint = point;
        targetValid = IsValidSurface(hit.collider);
        SetTarget(point);
    }

    public override void Press(bool pressed)
    {
        if (pressed)
        {
            SetSelected(true);
            Vector2 touch = CameraController.LastTouch;
            Aim(touch.x, touch.y);
        }
        else if (targetValid)
            Cast();
        else
            Cancel();
    }

    public virtual void SetTarget(Vector3 point)
    {
        targetPoint = point;
        AreaMarkerHelper marker = targetMarker as AreaMarkerHelper;
        if (targetMarker != null)
            targetMarker.CachedTransform.position = point;
        if (marker != null)
            marker.SetColour(targetValid ? Color.green : Color.red);
    }

    public bool IsTargetValid()
    {
        return targetValid;
    }

    public Vector3 TargetPoint { get { return targetPoint; } }
    public GameHelper TargetMarker { get { return targetMarker; } }

    public bool IsValidSurface(Collider collider)
    {
        if (collider == null)
            return false;
        return surfaceTags.Contains(collider.tag);
    }

    protected void SizeMarker(float radius)
    {
        AreaMarkerHelper marker = targetMarker as AreaMarkerHelper;
        if (marker != null)
            marker.SetSize(radius);
    }
}

using VireoEngine;

// Lays a mine on an unmarked road; the unarmed mine follows the aim as its preview.
public class MineSkill : TargetedSkill
{
    MineObject preview;

    public MineSkill()
    {
        surfaceTags.Add(PathLink.RoadTag);
    }

    public MineAttributes MineAttributes { get { return attributes as MineAttributes; } }
    public MineObject Preview { get { return preview; } }

    public override void SetSelected(bool value)
    {
        base.SetSelected(value);
        if (value && MineAttributes != null)
            SizeMarker(MineAttributes.radius);
    }

    public override void ClearTarget()
    {
        base.ClearTarget();
        if (preview != null)
        {
            ObjectPool.DespawnBaseSkill(preview);
            preview = null;
        }
    }

    public override void Aim(float x, float y)
    {
        base.Aim(x, y);
        if (!selected)
            return;
        if (preview == null)
            preview = ObjectPool.SpawnBaseSkill(SkillTypes.Mine) as MineObject;
        if (preview != null)
            preview.CachedTransform.position = targetPoint;
    }

    public override void Cast()
    {
        if (preview != null)
        {
            preview.CachedTransform.position = targetPoint;
            preview.Activate(true);
            // Armed, it stays on the map: the clearing below must not take it back.
            preview = null;
        }
        base.Cast();
    }

    public override SkillTypes SkillType() { return SkillTypes.Mine; }
}

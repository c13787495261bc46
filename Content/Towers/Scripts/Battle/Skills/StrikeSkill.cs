using VireoEngine;

// Drops a strike on the aimed spot of any road, ford or the map.
public class StrikeSkill : TargetedSkill
{
    public StrikeSkill()
    {
        surfaceTags.Add(PathLink.RoadTag);
        surfaceTags.Add(PathLink.FordTag);
        surfaceTags.Add(PathLink.MarkedPrefix + PathLink.RoadTag);
        surfaceTags.Add(PathLink.MarkedPrefix + PathLink.FordTag);
        surfaceTags.Add(LevelMap.MapTag);
    }

    public StrikeAttributes StrikeAttributes { get { return attributes as StrikeAttributes; } }

    public override void SetSelected(bool value)
    {
        base.SetSelected(value);
        if (value && StrikeAttributes != null)
            SizeMarker(StrikeAttributes.radius);
    }

    public override void Cast()
    {
        BaseSkill strike = ObjectPool.SpawnBaseSkill(SkillTypes.Strike);
        if (strike != null)
        {
            strike.CachedTransform.position = targetPoint;
            strike.Activate(true);
        }
        base.Cast();
    }

    public override SkillTypes SkillType() { return SkillTypes.Strike; }
}

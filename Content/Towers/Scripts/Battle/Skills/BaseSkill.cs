using VireoEngine;

// The pooled scene object that carries a skill's visible effect after the cast.
public abstract class BaseSkill : CachedBehaviour
{
    protected bool active;

    public virtual void Finish()
    {
        Activate(false);
        ObjectPool.DespawnBaseSkill(this);
        EventRegistry.Raise(new SkillEvent(SkillEventKind.Finished, SkillType()));
    }

    public virtual void ResetForReuse()
    {
        active = false;
    }

    public virtual void Activate(bool value)
    {
        active = value;
        if (value)
            EventRegistry.Raise(new SkillEvent(SkillEventKind.Activated, SkillType()));
    }

    public virtual bool IsActive()
    {
        return active;
    }

    public abstract SkillTypes SkillType();

    // Every live mob of the level whose horizontal distance to the point is at most the
    // radius, in list order, loses the amount; the successor is taken before the hit, since a
    // killing hit takes the mob off the list.
    protected static void DamageArea(Vector3 point, float sqrRadius, float amount)
    {
        LevelController controller = GameContext.LevelController;
        if (controller == null)
            return;
        var node = controller.mobs.First;
        while (node != null)
        {
            var next = node.Next;
            Mob mob = node.Value;
            if (mob != null && !mob.IsDead && mob.HorizontalSqrDistance(point) <= sqrRadius)
                mob.TakeRawDamage(amount);
            node = next;
        }
    }
}

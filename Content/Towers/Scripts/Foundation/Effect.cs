using VireoEngine;

// The pooled effect's base as the pool sees it: its kind, and the restart the pool calls
// when it hands the effect out. The effects themselves derive from it.
public abstract class Effect : CachedBehaviour
{
    public abstract EffectTypes EffectType { get; }

    public virtual void Restart()
    {
    }
}

using VireoEngine;

// A pooled particle effect: spawned by kind from the object pool, it plays, may follow a
// transform, and gives itself back to the pool when its particles are gone.
public abstract class Effect : CachedBehaviour
{
    Transform followTarget;
    // Set by the give-back, cleared by the pool's restart: one spawn, one give-back.
    bool givenBack;

    protected virtual void Update()
    {
        if (!IsAlive)
        {
            GiveBack();
            return;
        }
        FollowTarget();
    }

    // Neutral defaults: the concrete effects override what their particle systems answer.
    public virtual void Clear() {}
    public virtual void Play() {}
    public virtual void Stop() {}

    public virtual void Restart()
    {
        ClearGiveBack();
        Stop();
        Clear();
        Play();
    }

    public virtual void SetSize(float size) {}
    public virtual float Size { get { return 0f; } }
    public virtual float Duration { get { return 0f; } }
    public virtual float Time { get { return 0f; } }
    public virtual void SetLoop(bool loop) {}
    public virtual bool Loop { get { return false; } }
    public virtual bool IsAlive { get { return true; } }
    public virtual bool IsPlaying { get { return false; } }
    public abstract EffectTypes EffectType { get; }

    // The target survives pooling until the next Follow or Unfollow.
    public void Follow(Transform target)
    {
        followTarget = target;
        if (target != null)
            CachedTransform.position = target.position;
    }

    public void Unfollow()
    {
        followTarget = null;
    }

    public Transform Target { get { return followTarget; } }

    protected void FollowTarget()
    {
        if (followTarget != null)
            CachedTransform.position = followTarget.position;
    }

    protected void ClearGiveBack()
    {
        givenBack = false;
    }

    // Later calls before the next restart do nothing, so a frame that ends the effect twice
    // hands it to the pool once.
    protected void GiveBack()
    {
        if (givenBack)
            return;
        givenBack = true;
        ObjectPool.DespawnEffect(this);
    }
}

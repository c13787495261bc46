using VireoEngine;

// An effect of one particle system with the systems below it. Its kind is set on the prefab;
// it goes back to the pool once its finish timer runs out after a stop (or, when it does not
// loop, after its duration), or earlier when no particle is left.
public class ParticleEffect : Effect
{
    const float FinishMargin = 0.1f;

    ParticleSystem[] childSystems = new ParticleSystem[0];
    public EffectTypes effectKind;
    float finishTimer;
    bool finishing;

    protected virtual void Awake()
    {
        childSystems = GetComponentsInChildren<ParticleSystem>(true);
    }

    ParticleSystem OwnSystem { get { return CachedParticleSystem; } }

    public override void Clear()
    {
        if (OwnSystem != null)
            OwnSystem.Clear();
    }

    public override void Play()
    {
        if (OwnSystem == null)
            return;
        OwnSystem.Play();
        if (!OwnSystem.loop)
        {
            finishing = true;
            finishTimer = OwnSystem.duration + FinishMargin;
        }
    }

    public override void Stop()
    {
        if (OwnSystem != null)
            OwnSystem.Stop();
        finishing = true;
        finishTimer = Duration + FinishMargin;
    }

    public override void Restart()
    {
        ClearGiveBack();
        Stop();
        finishing = false;
        Clear();
        Play();
    }

    public override void SetSize(float size)
    {
        if (OwnSystem != null)
            OwnSystem.startSize = size;
        foreach (ParticleSystem child in childSystems)
            if (child != null)
                child.startSize = size;
    }

    // With the systems below it, as play and stop act.
    public override void SetLoop(bool loop)
    {
        if (OwnSystem != null)
            OwnSystem.loop = loop;
        foreach (ParticleSystem child in childSystems)
            if (child != null)
                child.loop = loop;
    }

    public override float Size { get { return OwnSystem != null ? OwnSystem.startSize : 0f; } }
    public override float Duration { get { return OwnSystem != null ? OwnSystem.duration : 0f; } }
    public override float Time { get { return OwnSystem != null ? OwnSystem.time : 0f; } }
    public override bool Loop { get { return OwnSystem != null && OwnSystem.loop; } }
    public override bool IsAlive { get { return OwnSystem != null && OwnSystem.IsAlive(); } }
    public override bool IsPlaying { get { return OwnSystem != null && OwnSystem.isPlaying; } }
    public override EffectTypes EffectType { get { return effectKind; } }

    protected override void Update()
    {
        finishTimer -= VireoEngine.Time.deltaTime;
        if (finishing && finishTimer <= 0f)
            GiveBack();
        else if (!IsAlive)
            GiveBack();
        else
            FollowTarget();
    }
}

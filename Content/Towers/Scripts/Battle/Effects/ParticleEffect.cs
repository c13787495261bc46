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

    // Each read asks the engine whether the kept system still lives, so the playback steps a
    // spawn's restart runs read it once each.
    ParticleSystem OwnSystem { get { return CachedParticleSystem; } }

    public override void Clear()
    {
        ParticleSystem system = OwnSystem;
        if (system != null)
            system.Clear();
    }

    public override void Play()
    {
        ParticleSystem system = OwnSystem;
        if (system == null)
            return;
        system.Play();
        if (!system.loop)
        {
            finishing = true;
            finishTimer = system.duration + FinishMargin;
        }
    }

    public override void Stop()
    {
        ParticleSystem system = OwnSystem;
        if (system != null)
            system.Stop();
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
    public override float Duration
    {
        get
        {
            ParticleSystem system = OwnSystem;
            return system != null ? system.duration : 0f;
        }
    }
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

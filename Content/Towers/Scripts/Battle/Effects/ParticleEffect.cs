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

    ParticleSystem System { get { return CachedParticleSystem; } }

    public override void Clear()
    {
        if (System != null)
            System.Clear();
    }

    public override void Play()
    {
        if (System == null)
            return;
        System.Play();
        if (!System.loop)
        {
            finishing = true;
            finishTimer = System.duration + FinishMargin;
        }
    }

    public override void Stop()
    {
        if (System != null)
            System.Stop();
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
        if (System != null)
            System.startSize = size;
        foreach (ParticleSystem child in childSystems)
            if (child != null)
                child.startSize = size;
    }

    // With the systems below it, as play and stop act.
    public override void SetLoop(bool loop)
    {
        if (System != null)
            System.loop = loop;
        foreach (ParticleSystem child in childSystems)
            if (child != null)
                child.loop = loop;
    }

    public override float Size { get { return System != null ? System.startSize : 0f; } }
    public override float Duration { get { return System != null ? System.duration : 0f; } }
    public override float Time { get { return System != null ? System.time : 0f; } }
    public override bool Loop { get { return System != null && System.loop; } }
    public override bool IsAlive { get { return System != null && System.IsAlive(); } }
    public override bool IsPlaying { get { return System != null && System.isPlaying; } }
    public override EffectTypes EffectType { get { return effectKind; } }

    public bool Finishing { get { return finishing; } }
    public float FinishTimer { get { return finishTimer; } }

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

using VireoEngine;

// The effects made of a fixed list of particle systems set on the prefab: playback acts on all
// of them, the queries and the size read and set the first.
public abstract class SystemsEffect : Effect
{
    protected ParticleSystem[] systems = new ParticleSystem[0];

    // The prefab's systems in their order, the first being the one the queries read.
    protected abstract ParticleSystem[] ListSystems();

    protected virtual void Awake()
    {
        systems = ListSystems();
    }

    ParticleSystem First { get { return systems.Length > 0 ? systems[0] : null; } }

    public override void Clear()
    {
        foreach (ParticleSystem system in systems)
            if (system != null)
                system.Clear();
    }

    public override void Play()
    {
        foreach (ParticleSystem system in systems)
            if (system != null)
                system.Play();
    }

    public override void Stop()
    {
        foreach (ParticleSystem system in systems)
            if (system != null)
                system.Stop();
    }

    public override void SetLoop(bool loop)
    {
        foreach (ParticleSystem system in systems)
            if (system != null)
                system.loop = loop;
    }

    public override void SetSize(float size)
    {
        if (First != null)
            First.startSize = size;
    }

    public override float Size { get { return First != null ? First.startSize : 0f; } }
    public override float Duration { get { return First != null ? First.duration : 0f; } }
    public override float Time { get { return First != null ? First.time : 0f; } }
    public override bool Loop { get { return First != null && First.loop; } }
    public override bool IsAlive { get { return First != null && First.IsAlive(); } }
    public override bool IsPlaying { get { return First != null && First.isPlaying; } }
}

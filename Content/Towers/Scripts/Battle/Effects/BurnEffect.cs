using VireoEngine;

// The strike's burning ground: two particle systems, the second turning about its own axes.
public class BurnEffect : SystemsEffect
{
    public ParticleSystem flames;
    public ParticleSystem embers;
    // Degrees per second about x, y and z.
    public Vector3 spin = Vector3.zero;

    protected override ParticleSystem[] ListSystems() { return new ParticleSystem[] { flames, embers }; }

    public override EffectTypes EffectType { get { return EffectTypes.StrikeBurn; } }

    protected override void Update()
    {
        base.Update();
        if (embers != null)
            embers.transform.Rotate(spin * VireoEngine.Time.deltaTime);
    }
}

using VireoEngine;

// The strike's falling object: four particle systems.
public class FallEffect : SystemsEffect
{
    public ParticleSystem core;
    public ParticleSystem trail;
    public ParticleSystem smoke;
    public ParticleSystem glow;

    protected override ParticleSystem[] ListSystems() { return new ParticleSystem[] { core, trail, smoke, glow }; }

    public override EffectTypes EffectType { get { return EffectTypes.StrikeFall; } }
}

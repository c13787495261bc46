using VireoEngine;

// The strike's impact and the tower pulse: seven particle systems.
public class BlastEffect : SystemsEffect
{
    public ParticleSystem flash;
    public ParticleSystem fireball;
    public ParticleSystem sparks;
    public ParticleSystem smoke;
    public ParticleSystem debris;
    public ParticleSystem ring;
    public ParticleSystem embers;

    protected override ParticleSystem[] ListSystems()
    {
        return new ParticleSystem[] { flash, fireball, sparks, smoke, debris, ring, embers };
    }

    public override EffectTypes EffectType { get { return EffectTypes.StrikeBlast; } }
}

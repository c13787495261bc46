using VireoEngine;

// A projectile with a particle system, which a charging tower grows and fades in while it
// charges the shot.
public class ParticleProjectile : Projectile
{
    public ParticleSystem particles;

    float baseStartSize;
    Color baseStartColour;

    void Awake()
    {
        if (particles == null)
            return;
        baseStartSize = particles.startSize;
        baseStartColour = particles.startColor;
    }

    // The factor replaces the alpha rather than scaling it.
    public void SetCharge(float factor)
    {
        if (particles == null)
            return;
        particles.startSize = baseStartSize * factor;
        particles.startColor = new Color(baseStartColour.r, baseStartColour.g, baseStartColour.b, factor);
    }

    public override void Reset()
    {
        base.Reset();
        if (particles == null)
            return;
        particles.Clear();
        particles.Play();
    }
}

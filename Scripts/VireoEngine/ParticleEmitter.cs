namespace VireoEngine
{
    // The script face of the legacy particle emitter; its members come with its area.
    public class ParticleEmitter : Component
    {
    }
}

using VireoEngine;

// The base of the game's script components: the engine components that per-frame code asks
// for again and again are looked up once and kept. A kept component that was destroyed (or
// never found) is looked up again on the next call.
public class CachedBehaviour : MonoBehaviour
{
    GameObject keptGameObject;
    Transform keptTransform;
    Animation keptAnimation;
    ParticleSystem keptParticleSystem;
    ParticleEmitter keptParticleEmitter;

    public GameObject CachedGameObject
    {
        get
        {
            if (keptGameObject == null)
                keptGameObject = gameObject;
            return keptGameObject;
        }
    }

    public Transform CachedTransform
    {
        get
        {
            if (keptTransform == null)
                keptTransform = transform;
            return keptTransform;
        }
    }

    public Animation CachedAnimation
    {
        get
        {
            if (keptAnimation == null)
                keptAnimation = animation;
            return keptAnimation;
        }
    }

    public ParticleSystem CachedParticleSystem
    {
        get
        {
            if (keptParticleSystem == null)
                keptParticleSystem = particleSystem;
            return keptParticleSystem;
        }
    }

    public ParticleEmitter CachedParticleEmitter
    {
        get
        {
            if (keptParticleEmitter == null)
                keptParticleEmitter = particleEmitter;
            return keptParticleEmitter;
        }
    }
}

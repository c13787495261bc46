using VireoEngine;

// A bolt that travels from one point to another in a set time, spawns its arrival effect there
// and goes back to the pool. Close to the ground its particles lie flat.
public class TravellingEffect : ParticleEffect
{
    const float FlatHeight = 0.5f;

    public ParticleSystemRenderer firstRenderer;
    public ParticleSystemRenderer secondRenderer;
    bool flattened;
    Vector3 from = Vector3.zero;
    Vector3 to = Vector3.zero;
    float travelTime;
    float travelled;
    EffectTypes arrivalKind;
    bool travelling;

    public bool Flattened { get { return flattened; } }
    public bool Travelling { get { return travelling; } }

    public void Launch(Vector3 from, Vector3 to, float time, EffectTypes arrivalKind)
    {
        this.from = from;
        this.to = to;
        CachedTransform.position = from;
        travelTime = time;
        this.arrivalKind = arrivalKind;
        travelled = 0f;
        travelling = true;
    }

    // A bolt given back mid-way does not travel on when the pool hands it out again.
    public override void Restart()
    {
        travelling = false;
        base.Restart();
    }

    protected override void Update()
    {
        bool low = CachedTransform.position.y < FlatHeight;
        if (low && !flattened)
        {
            SetRenderMode(ParticleSystemRenderMode.HorizontalBillboard);
            flattened = true;
        }
        else if (!low && flattened)
        {
            SetRenderMode(ParticleSystemRenderMode.Billboard);
            flattened = false;
        }
        // While it travels the bolt stays, however short its particles' run: it ends on arrival.
        if (travelling)
            Travel();
        else
            base.Update();
    }

    void SetRenderMode(ParticleSystemRenderMode mode)
    {
        if (firstRenderer != null)
            firstRenderer.renderMode = mode;
        if (secondRenderer != null)
            secondRenderer.renderMode = mode;
    }

    void Travel()
    {
        float t = travelTime > 0f ? travelled / travelTime : 1f;
        if (t >= 1f)
        {
            travelling = false;
            Effect arrival = ObjectPool.SpawnEffect(arrivalKind);
            if (arrival != null)
                arrival.CachedTransform.position = to;
            EffectTweener.Play();
            GiveBack();
            return;
        }
        CachedTransform.position = Vector3.Lerp(from, to, t);
        travelled += VireoEngine.Time.deltaTime;
    }
}

using VireoEngine;

// The strike's fall, impact and burning ground. The falling effect starts above the target at
// the camera's recorded height and falls onto it.
public class StrikeObject : BaseSkill
{
    public AudioClip impactSound;
    [System.NonSerialized] public StrikeAttributes attributes;
    [System.NonSerialized] public Effect fallingEffect;
    [System.NonSerialized] public Effect impactEffect;
    [System.NonSerialized] public Effect burnEffect;
    public float fallTime = 2.0f;
    public float soundVolume = 1.0f;
    [System.NonSerialized] public Vector3 startPoint;
    [System.NonSerialized] public float fallTimer;
    [System.NonSerialized] public float tickTimer;
    [System.NonSerialized] public float areaTimer;
    [System.NonSerialized] public bool areaActive;

    const float BurnStartFraction = 0.1f;
    const float BurnLift = 0.05f;
    const float TickSeconds = 1.0f;
    const float AreaExtraSeconds = 0.5f;

    void Awake()
    {
        attributes = SkillDatabase.Get(SkillTypes.Strike) as StrikeAttributes;
        ResetForReuse();
    }

    public override SkillTypes SkillType() { return SkillTypes.Strike; }

    public override void ResetForReuse()
    {
        base.ResetForReuse();
        // A reload of the table makes fresh records; a reused strike takes the current one.
        attributes = SkillDatabase.Get(SkillTypes.Strike) as StrikeAttributes;
        fallingEffect = null;
        impactEffect = null;
        burnEffect = null;
        startPoint = Vector3.zero;
        fallTimer = 0f;
        tickTimer = 0f;
        areaTimer = 0f;
        areaActive = false;
    }

    public override void Activate(bool value)
    {
        base.Activate(value);
        if (!value)
            return;
        fallingEffect = ObjectPool.SpawnEffect(EffectTypes.StrikeFall);
        Vector3 target = CachedTransform.position;
        startPoint = new Vector3(target.x, CameraController.HomePosition.y, target.z);
        if (fallingEffect != null)
            fallingEffect.CachedTransform.position = startPoint;
    }

    float Radius { get { return attributes != null ? attributes.radius : 0f; } }

    void Update()
    {
        if (!IsActive())
            return;
        float step = Time.deltaTime;
        Vector3 position = CachedTransform.position;
        if (fallingEffect != null)
        {
            if (fallTimer >= fallTime)
                Impact(position);
            else
            {
                fallTimer += step;
                fallingEffect.CachedTransform.position = Vector3.Lerp(startPoint, position, fallTimer / fallTime);
                fallingEffect.CachedTransform.LookAt(position);
            }
        }
        if (impactEffect != null)
        {
            if (burnEffect == null && impactEffect.Time > BurnStartFraction * impactEffect.Duration)
            {
                burnEffect = ObjectPool.SpawnEffect(EffectTypes.StrikeBurn);
                if (burnEffect != null)
                {
                    Place(burnEffect, position);
                    burnEffect.CachedTransform.Translate(Vector3.up * BurnLift, Space.Self);
                }
            }
            if (!impactEffect.IsPlaying)
                impactEffect = null;
        }
        if (burnEffect != null)
        {
            if (!areaActive)
                burnEffect.Stop();
            if (!burnEffect.IsPlaying)
            {
                burnEffect = null;
                Finish();
                return;
            }
        }
        if (areaActive)
        {
            float burnDuration = attributes != null ? attributes.burnDuration : 0f;
            if (areaTimer >= burnDuration + AreaExtraSeconds)
                areaActive = false;
            else if (tickTimer >= TickSeconds)
            {
                Hit(attributes != null ? attributes.burnDamage : 0f);
                tickTimer = 0f;
            }
            tickTimer += step;
            areaTimer += step;
        }
    }

    void Impact(Vector3 position)
    {
        fallingEffect.Stop();
        fallingEffect = null;
        impactEffect = ObjectPool.SpawnEffect(EffectTypes.StrikeBlast);
        if (impactEffect != null)
            Place(impactEffect, position);
        Hit(attributes != null ? attributes.damage : 0f);
        areaActive = true;
        EffectTweener.Play();
        if (impactSound != null)
            SoundPlayer.PlayOneShot(impactSound, soundVolume);
    }

    void Place(Effect effect, Vector3 position)
    {
        float radius = Radius;
        effect.SetSize(radius * 2f);
        effect.CachedTransform.localScale = new Vector3(radius, radius, radius);
        effect.CachedTransform.position = position;
    }

    void Hit(float amount)
    {
        DamageArea(CachedTransform.position, attributes != null ? attributes.SqrRadius : 0f, amount);
    }
}

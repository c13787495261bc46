using VireoEngine;

// A modifier on one live mob, driven by the mob once a frame while it sits in the mob's buff
// table. A buff never takes itself out of the table: it queues its kind, which the mob drops
// after the pass over its buffs.
public abstract class Buff
{
    public Mob target;

    public virtual void Update()
    {
    }

    public virtual void OnEnd()
    {
    }

    public virtual void OnStart()
    {
    }

    public abstract BuffTypes Kind { get; }

    public void AttachTo(Mob mob)
    {
        if (mob == null)
            return;
        target = mob;
        mob.SetBuff(Kind, this);
        OnStart();
    }

    public void Detach(Mob mob)
    {
        if (mob == null)
            return;
        mob.QueueBuffRemoval(Kind);
        OnEnd();
    }
}

public class SlowBuff : Buff
{
    public float amount;
    public float remaining;
    // What the start took off the speed factor: a slow larger than the factor stops it at 0,
    // and the end gives back only that, never leaving the mob faster than before.
    float taken;

    public SlowBuff(SlowAbility ability)
    {
        if (ability != null)
        {
            amount = ability.SlowAmount;
            remaining = ability.Duration;
        }
    }

    public SlowBuff(float amount, float duration)
    {
        this.amount = amount;
        remaining = duration;
    }

    public override BuffTypes Kind { get { return BuffTypes.Slow; } }

    public override void OnStart()
    {
        if (target == null)
            return;
        float before = target.SpeedFactor;
        target.SpeedFactor = before - amount;
        taken = before - target.SpeedFactor;
    }

    public override void OnEnd()
    {
        if (target == null)
            return;
        target.SpeedFactor = target.SpeedFactor + taken;
        taken = 0f;
    }

    public override void Update()
    {
        if (remaining <= 0f)
            Detach(target);
        remaining -= Time.deltaTime;
    }
}

public class RegenerationBuff : Buff
{
    public float healAmount;
    public float healInterval = float.PositiveInfinity;
    public float timer;

    public RegenerationBuff(RegenerationAbility ability)
    {
        if (ability != null)
        {
            healAmount = ability.healAmount;
            healInterval = ability.healInterval;
        }
    }

    public RegenerationBuff(float healAmount, float healInterval)
    {
        this.healAmount = healAmount;
        this.healInterval = healInterval;
    }

    public override BuffTypes Kind { get { return BuffTypes.Regeneration; } }

    public override void Update()
    {
        if (timer > healInterval)
        {
            if (target != null)
            {
                // At full health the timer waits, so the next heal comes on the first frame below it.
                if (target.Attributes != null && target.HitPoints == target.Attributes.maxHitPoints)
                    return;
                target.HitPoints = target.HitPoints + healAmount;
                Effect effect = ObjectPool.SpawnEffect(EffectTypes.Heal);
                if (effect != null)
                    effect.Follow(target.CachedTransform);
            }
            timer = 0f;
        }
        timer += Time.deltaTime;
    }
}

public class DamageOverTimeBuff : Buff
{
    const float MinSize = 0.5f;
    const float MaxSize = 10.0f;
    // Ticks go on this far past the duration, so a tick on its last moment still comes.
    const float Overrun = -0.1f;

    public Effect effect;
    public float damagePerTick;
    public float tickInterval = float.PositiveInfinity;
    public float remaining = float.PositiveInfinity;
    public float timer;

    public DamageOverTimeBuff(DamageOverTimeAbility ability)
    {
        if (ability != null)
        {
            damagePerTick = ability.DamagePerTick;
            tickInterval = ability.TickInterval;
            remaining = ability.Duration;
        }
    }

    public DamageOverTimeBuff(float damagePerTick, float tickInterval, float duration)
    {
        this.damagePerTick = damagePerTick;
        this.tickInterval = tickInterval;
        remaining = duration;
    }

    public override BuffTypes Kind { get { return BuffTypes.DamageOverTime; } }

    public override void OnStart()
    {
        timer = 0f;
        if (target == null)
            return;
        effect = ObjectPool.SpawnEffect(EffectTypes.DamageOverTime);
        if (effect == null)
            return;
        effect.Follow(target.effectAnchor != null ? target.effectAnchor : target.CachedTransform);
        effect.SetSize(Mathf.Clamp(target.centreOffset.y, MinSize, MaxSize));
    }

    public override void OnEnd()
    {
        if (effect == null)
            return;
        effect.Stop();
        effect = null;
    }

    public override void Update()
    {
        if (remaining <= Overrun)
        {
            Detach(target);
            return;
        }
        if (timer >= tickInterval)
        {
            timer = 0f;
            if (target != null)
                target.TakeRawDamage(damagePerTick);
        }
        float step = Time.deltaTime;
        timer += step;
        remaining -= step;
    }
}

public class ArmourAuraBuff : Buff
{
    public Mob source;
    public float armourBonus;
    public float radius;
    // The source's spawn serial when the aura began: a source handed out again as a new mob no
    // longer carries this aura.
    int sourceSerial;

    public ArmourAuraBuff(ArmourAuraAbility ability, Mob source)
    {
        if (ability != null)
        {
            armourBonus = ability.armourBonus;
            radius = ability.radius;
        }
        SetSource(source);
    }

    public ArmourAuraBuff(Mob source, float armourBonus, float radius)
    {
        this.armourBonus = armourBonus;
        this.radius = radius;
        SetSource(source);
    }

    public void SetSource(Mob mob)
    {
        source = mob;
        sourceSerial = mob != null ? mob.SpawnSerial : 0;
    }

    public override BuffTypes Kind { get { return BuffTypes.ArmourAura; } }

    public override void OnStart()
    {
        if (target != null)
            target.Armour = target.Armour + armourBonus;
    }

    public override void OnEnd()
    {
        if (target != null)
            target.Armour = target.Armour - armourBonus;
    }

    public override void Update()
    {
        if (source == null || source.IsDead || source.SpawnSerial != sourceSerial)
            Detach(target);
        else if (target.HorizontalSqrDistance(source.CachedTransform.position) > radius * radius)
            Detach(target);
    }
}

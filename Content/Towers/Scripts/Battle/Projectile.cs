using System.Collections.Generic;
using VireoEngine;

// One tower shot: it flies from the muzzle to its target's aim point in a time fixed at launch,
// following the target while it lives, and on arrival deals the shot's damage, splash and
// on-hit buffs, shows its impact and goes back to the pool. The type picks the path and the
// effects.
public class Projectile : CachedBehaviour
{
    const float HalfPi = 1.5707964f;
    public AudioClip hitSound;
    public ProjectileTypes projectileType;
    public float speed = 1.0f;
    public float hitVolume = 1.0f;

    Mob target;
    // The target's spawn serial at launch: a mob handed out again meanwhile is another mob,
    // and counts as dead for this shot.
    int targetSerial;
    TowerAttributes attributes;
    Vector3 startPosition;
    float elapsed;
    float flightTime = float.PositiveInfinity;
    Vector3 aimPoint;
    Vector3 previousPosition;
    bool aimLocked;

    public Mob Target { get { return target; } }
    public Vector3 AimPoint { get { return aimPoint; } }
    public float FlightTime { get { return flightTime; } }
    public bool AimLocked { get { return aimLocked; } }

    public virtual void Reset()
    {
        aimLocked = false;
        target = null;
        attributes = null;
        elapsed = 0f;
        flightTime = float.PositiveInfinity;
    }

    public void Launch(Mob mob, TowerAttributes attributes, Vector3 start)
    {
        target = mob;
        targetSerial = mob != null ? mob.SpawnSerial : 0;
        this.attributes = attributes;
        CachedTransform.position = start;
        startPosition = start;
        previousPosition = start;
        elapsed = 0f;
        aimPoint = AimOf(mob);
        // Speed 0 or a start at the aim point gives no usable flight time: such a shot arrives
        // at once rather than never, or at a position of 0/0.
        float time = Vector3.Distance(start, aimPoint) / speed;
        flightTime = time > 0f && !float.IsInfinity(time) && !float.IsNaN(time) ? time : 0f;
        EffectTypes muzzleKind;
        if (MuzzleEffect(out muzzleKind))
        {
            Effect effect = ObjectPool.SpawnEffect(muzzleKind);
            if (effect != null)
            {
                effect.CachedTransform.position = start;
                if (aimPoint != start)
                    effect.CachedTransform.LookAt(aimPoint);
            }
        }
    }

    static Vector3 AimOf(Mob mob)
    {
        if (mob == null)
            return Vector3.zero;
        return mob.effectAnchor != null ? mob.effectAnchor.position : mob.CachedTransform.position;
    }

    bool MuzzleEffect(out EffectTypes kind)
    {
        kind = EffectTypes.MuzzleFlash;
        switch ((int)projectileType)
        {
            case 1:
            case 5:
                return true;
            case 3:
                kind = EffectTypes.RailFlash;
                return true;
            default:
                return false;
        }
    }

    bool TargetDead { get { return target == null || target.SpawnSerial != targetSerial || target.IsDead; } }

    void Update()
    {
        if (target == null)
            return;
        Move();
        if (elapsed < flightTime)
            elapsed += Time.deltaTime;
        else
            Arrive();
    }

    void Move()
    {
        float t = flightTime > 0f ? Mathf.Clamp01(elapsed / flightTime) : 1f;
        if (!aimLocked)
        {
            if (TargetDead)
                aimLocked = true;
            else
                aimPoint = AimOf(target);
        }
        Vector3 s = startPosition;
        Vector3 a = aimPoint;
        Vector3 position;
        switch ((int)projectileType)
        {
            case 0:
            case 4:
                position = new Vector3((1f - t) * s.x + t * a.x, Mathf.Lerp(s.y, a.y, 1f - Mathf.Cos(t * HalfPi)), (1f - t) * s.z + t * a.z);
                CachedTransform.position = position;
                if (position != previousPosition)
                    CachedTransform.rotation = Quaternion.LookRotation(position - previousPosition);
                break;
            case 2:
                float u = t * t;
                position = new Vector3(s.x + (a.x - s.x) * u, s.y + (a.y - s.y) * u * t, s.z + (a.z - s.z) * u);
                CachedTransform.position = position;
                break;
            default:
                CachedTransform.position = s + (a - s) * t;
                break;
        }
        previousPosition = CachedTransform.position;
    }

    void Arrive()
    {
        ApplyHit();
        EffectTypes impact = EffectTypes.ImpactGround;
        bool hasImpact = false;
        float size = -1f;
        switch ((int)projectileType)
        {
            case 1:
            case 3:
                hasImpact = true;
                if (!TargetDead && target.linkEnd != null && target.linkEnd.Kind == 1)
                    impact = EffectTypes.ImpactWater;
                break;
            case 5:
                hasImpact = true;
                impact = EffectTypes.SplashImpact;
                SplashAbility splash = attributes != null ? attributes.GetAbility(TowerAbilityTypes.Splash) as SplashAbility : null;
                size = splash != null ? splash.Radius : 1f;
                break;
        }
        if (hasImpact)
        {
            Effect effect = ObjectPool.SpawnEffect(impact);
            if (effect != null)
            {
                effect.CachedTransform.position = CachedTransform.position;
                if (size >= 0f)
                    effect.SetSize(size);
            }
        }
        target = null;
        ObjectPool.DespawnProjectile(this);
    }

    void ApplyHit()
    {
        if (TargetDead || attributes == null)
            return;
        target.TakeDamage(attributes.Damage, attributes.DamageType);
        ApplyBuffs(target);
        SplashAbility splash = attributes.GetAbility(TowerAbilityTypes.Splash) as SplashAbility;
        LevelController controller = GameContext.LevelController;
        if (splash == null || controller == null)
            return;
        bool airborne = attributes.HasAbility(TowerAbilityTypes.HitsAirborne);
        Vector3 position = CachedTransform.position;
        float reach = splash.RadiusSquared;
        float damage = attributes.Damage * splash.DamageFraction;
        LinkedListNode<Mob> node = controller.mobs.First;
        while (node != null)
        {
            // The successor first: a mob the splash kills leaves the list.
            LinkedListNode<Mob> next = node.Next;
            Mob mob = node.Value;
            node = next;
            if (mob == null || ReferenceEquals(mob, target) || (!airborne && mob.IsAirborne))
                continue;
            if ((mob.CachedTransform.position - position).sqrMagnitude <= reach)
            {
                mob.TakeDamage(damage, attributes.DamageType);
                ApplyBuffs(mob);
            }
        }
    }

    void ApplyBuffs(Mob mob)
    {
        if (mob.IsDead)
            return;
        SlowAbility slow = attributes.GetAbility(TowerAbilityTypes.Slow) as SlowAbility;
        if (slow != null)
        {
            SlowBuff held = mob.GetBuff(BuffTypes.Slow) as SlowBuff;
            if (held == null)
                new SlowBuff(slow).AttachTo(mob);
            else if (held.amount < slow.SlowAmount)
            {
                held.OnEnd();
                held.amount = slow.SlowAmount;
                held.remaining = slow.Duration;
                held.OnStart();
            }
            else if (held.amount == slow.SlowAmount)
                held.remaining = Mathf.Max(held.remaining, slow.Duration);
        }
        DamageOverTimeAbility burn = attributes.GetAbility(TowerAbilityTypes.DamageOverTime) as DamageOverTimeAbility;
        if (burn != null)
        {
            DamageOverTimeBuff held = mob.GetBuff(BuffTypes.DamageOverTime) as DamageOverTimeBuff;
            if (held == null)
                new DamageOverTimeBuff(burn).AttachTo(mob);
            else if (held.damagePerTick < burn.DamagePerTick)
            {
                held.OnEnd();
                held.damagePerTick = burn.DamagePerTick;
                held.tickInterval = burn.TickInterval;
                held.remaining = burn.Duration;
                held.OnStart();
            }
            else if (held.damagePerTick == burn.DamagePerTick)
            {
                held.tickInterval = Mathf.Max(held.tickInterval, burn.TickInterval);
                held.remaining = Mathf.Max(held.remaining, burn.Duration);
            }
        }
    }
}

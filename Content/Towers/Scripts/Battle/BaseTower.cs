using System.Collections.Generic;
using VireoEngine;

// A placed tower: it keeps its targets up to date, reloads, and fires one projectile at each
// target when loaded; a pulse ability hurts every mob around it on its own timer. Targets
// are the mobs nearest their goal within range.
public class BaseTower : SelectableBehaviour
{
    public const int TowerKind = 2;

    public Transform muzzle;
    public AudioClip fireSound;
    public TowerTypes towerType;
    public ProjectileTypes projectileType;
    public float fireVolume = 1.0f;

    TowerAttributes attributes;
    // Each target with its spawn serial when chosen: a mob handed back and out again as a new
    // mob counts as gone.
    protected readonly List<Mob> targets = new List<Mob>();
    protected readonly List<int> targetSerials = new List<int>();
    PulseAbility pulse;
    protected float reloadTimer;
    protected float reloadTime;
    int value;
    int maximumTargets = 1;
    protected bool loaded;
    bool hasPulse;
    float pulseTimer;
    readonly List<MobSearchPair> search = new List<MobSearchPair>();
    readonly List<Mob> kept = new List<Mob>();
    readonly List<int> keptSerials = new List<int>();

    public override int SelectableKind() { return TowerKind; }

    public TowerAttributes Attributes
    {
        get { return attributes; }
        set
        {
            attributes = value;
            if (attributes == null)
                return;
            this.value = attributes.Cost;
            MultiTargetAbility multi = attributes.GetAbility(TowerAbilityTypes.MultiTarget) as MultiTargetAbility;
            if (multi != null)
                maximumTargets = multi.TargetCount;
            PulseAbility found = attributes.GetAbility(TowerAbilityTypes.Pulse) as PulseAbility;
            if (found != null)
            {
                pulse = found;
                hasPulse = true;
                pulseTimer = 0f;
            }
        }
    }

    public int Value
    {
        get { return value; }
        set { this.value = value; }
    }

    public int Tier
    {
        get
        {
            if (ProfileStore.CurrentProfile == null || Profile.TowerTreeRoot == null)
                return -1;
            return Profile.TowerTreeRoot.GetTier(towerType);
        }
    }

    public bool CanTargetAirborne { get { return attributes != null && attributes.HasAbility(TowerAbilityTypes.HitsAirborne); } }
    public bool IsLoaded { get { return loaded; } }
    public int MaximumTargets { get { return maximumTargets; } }
    public float ReloadTime { get { return reloadTime; } }
    public List<Mob> Targets { get { return targets; } }

    protected virtual void Awake()
    {
        Attributes = TowerDatabase.Get(towerType);
    }

    protected virtual void Update()
    {
        PulseTick();
        if (!loaded)
            Reload();
        if (loaded && UpdateTargets())
            Fire();
    }

    public virtual void ResetForReuse()
    {
        // A rate driven to 0 or below never loads: its reload time would be infinite or
        // negative, and a negative one fires every frame. Its timer starts at 0, since an
        // infinite timer would already count as loaded against the infinite reload time.
        float rate = attributes != null ? attributes.FireRate : 0f;
        bool fires = rate > 0f;
        reloadTime = fires ? 1f / rate : float.PositiveInfinity;
        reloadTimer = fires ? reloadTime : 0f;
        value = attributes != null ? attributes.Cost : 0;
        loaded = false;
        targets.Clear();
        targetSerials.Clear();
        LevelController controller = GameContext.LevelController;
        if (controller != null)
            controller.towers.Add(this);
    }

    public virtual void OnDespawn()
    {
        LevelController controller = GameContext.LevelController;
        if (controller != null)
            controller.towers.Remove(this);
    }

    protected virtual void Reload()
    {
        reloadTimer += Time.deltaTime;
        if (reloadTimer >= reloadTime)
            loaded = true;
    }

    protected virtual void Fire()
    {
        for (int i = 0; i < targets.Count; ++i)
        {
            Projectile shot = ObjectPool.SpawnProjectile(projectileType);
            if (shot != null)
                shot.Launch(targets[i], attributes, MuzzlePosition);
        }
        reloadTimer = 0f;
        loaded = false;
    }

    protected Vector3 MuzzlePosition { get { return muzzle != null ? muzzle.position : CachedTransform.position; } }

    // Without a level controller a pulse tower does nothing.
    public void PulseTick()
    {
        if (!hasPulse)
            return;
        LevelController controller = GameContext.LevelController;
        if (controller == null)
            return;
        if (pulse.Period >= pulseTimer)
        {
            pulseTimer += Time.deltaTime;
            return;
        }
        pulseTimer = 0f;
        Vector3 position = CachedTransform.position;
        float reach = pulse.Radius * pulse.Radius;
        LinkedListNode<Mob> node = controller.mobs.First;
        while (node != null)
        {
            // The successor first: a mob the pulse kills leaves the list.
            LinkedListNode<Mob> next = node.Next;
            Mob mob = node.Value;
            if (mob != null && mob.HorizontalSqrDistance(position) <= reach)
                mob.TakeDamage(pulse.Damage, pulse.DamageType);
            node = next;
        }
        Effect effect = ObjectPool.SpawnEffect(EffectTypes.StrikeBlast);
        if (effect != null)
            effect.CachedTransform.position = position;
    }

    public bool UpdateTargets()
    {
        Vector3 position = CachedTransform.position;
        float range = attributes != null ? attributes.RangeSquared() : 0f;
        kept.Clear();
        keptSerials.Clear();
        for (int i = 0; i < targets.Count; ++i)
        {
            Mob mob = targets[i];
            if (IsGone(mob, targetSerials[i]) || mob.IsDead || mob.HorizontalSqrDistance(position) > range || mob.dying)
                continue;
            kept.Add(mob);
            keptSerials.Add(targetSerials[i]);
        }
        targets.Clear();
        targets.AddRange(kept);
        targetSerials.Clear();
        targetSerials.AddRange(keptSerials);
        if (targets.Count < maximumTargets)
            FindTargets();
        return targets.Count > 0;
    }

    static bool IsGone(Mob mob, int serial)
    {
        return mob == null || mob.SpawnSerial != serial;
    }

    public bool IsValidTarget(Mob mob)
    {
        return IsValidTarget(mob, CachedTransform.position, attributes != null ? attributes.RangeSquared() : 0f);
    }

    // The search's form: the tower's position and range read once for the whole list.
    bool IsValidTarget(Mob mob, Vector3 position, float range)
    {
        if (mob.dying || targets.Contains(mob))
            return false;
        if (mob.HorizontalSqrDistance(position) > range)
            return false;
        if (mob.IsAirborne && !CanTargetAirborne)
            return false;
        return attributes == null || !mob.IsImmune(attributes.DamageType);
    }

    public void FindTargets()
    {
        LevelController controller = GameContext.LevelController;
        if (controller == null || controller.mobs.Count == 0)
            return;
        int need = maximumTargets - targets.Count;
        Vector3 position = CachedTransform.position;
        float range = attributes != null ? attributes.RangeSquared() : 0f;
        if (need == 1)
        {
            Mob best = null;
            float bestMeasure = 0f;
            for (LinkedListNode<Mob> node = controller.mobs.First; node != null; node = node.Next)
            {
                Mob mob = node.Value;
                if (mob == null || !IsValidTarget(mob, position, range))
                    continue;
                float measure = mob.RemainingPathMeasure;
                if (best == null || measure < bestMeasure)
                {
                    best = mob;
                    bestMeasure = measure;
                }
            }
            if (best != null)
                AddTarget(best);
            return;
        }
        if (need <= 0)
            return;
        search.Clear();
        for (LinkedListNode<Mob> node = controller.mobs.First; node != null; node = node.Next)
        {
            Mob mob = node.Value;
            if (mob == null || !IsValidTarget(mob, position, range))
                continue;
            float measure = mob.RemainingPathMeasure;
            if (search.Count < need)
            {
                search.Add(new MobSearchPair(measure, mob));
                if (search.Count == need)
                    search.Sort();
                continue;
            }
            if (!(measure < search[search.Count - 1].distance))
                continue;
            search.RemoveAt(search.Count - 1);
            int at = search.Count;
            while (at > 0 && search[at - 1].distance > measure)
                --at;
            search.Insert(at, new MobSearchPair(measure, mob));
        }
        for (int i = 0; i < search.Count; ++i)
            AddTarget(search[i].mob);
        search.Clear();
    }

    void AddTarget(Mob mob)
    {
        targets.Add(mob);
        targetSerials.Add(mob.SpawnSerial);
    }
}

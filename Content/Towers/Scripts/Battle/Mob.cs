using System.Collections;
using System.Collections.Generic;
using VireoEngine;

// An enemy: taken from the pool per kind, it walks the path graph on one lane from link end to
// link end, turning toward its next waypoint, keeps its clip in step with what it does, and
// leaves the field at a goal. It takes typed damage through the damage table and its armour,
// keeps its buffs, applies its kind's abilities and dies with bounty, children and its wave's
// accounting.
public class Mob : CachedBehaviour, IPathWalker
{
    // At most 216 degrees per second.
    const float TurnRadiansPerSecond = 3.7699115f;
    // The waypoint counts as reached within this squared distance beyond one step.
    const float ReachSlack = 0.005f;
    const int MovementEffectKind = (int)EffectTypes.WaterWake;
    const float DeathFade = 0.3f;
    // How far past the parent a child of a hit stands.
    const float HitSpawnStep = 1.0f;
    // Every spawn, new or reused, takes the next serial: holders of a reference compare it to
    // tell a mob handed out again from the one they aimed at.
    static int lastSerial;
    // Kinds whose children could not be made, logged once each.
    static readonly HashSet<MobTypes> missingChildKinds = new HashSet<MobTypes>();

    public MobTypes mobType;
    public AnimationClip idleClip;
    public AnimationClip walkClip;
    public AnimationClip altMoveClip;
    public AnimationClip deathClip;
    public AnimationClip altDeathClip;
    public AnimationClip spawnClip;
    public Transform effectAnchor;
    public Effect deathEffect;
    public AudioClip deathSound;
    public float deathSoundVolume = 1.0f;
    public Vector3 centreOffset;
    public float idleFade = 1.0f;
    public float walkFade = 0.3f;
    public float walkFadeAfterAltMove = 0.7f;
    public float altMoveFade = 1.3f;

    MobAttributes attributes;
    float hitPoints = 100.0f;
    float armour;
    float speed;
    float speedFactor = 1.0f;
    [System.NonSerialized] public LinkEnd linkEnd;
    [System.NonSerialized] public int lane;
    [System.NonSerialized] public int waypointIndex;
    [System.NonSerialized] public Vector3 target;
    [System.NonSerialized] public int waveIndex;
    [System.NonSerialized] public bool dying;
    [System.NonSerialized] public bool wasRegistered;
    List<DamageTypes> immuneKinds;
    bool dead;
    bool playingSpawnAnimation;
    int spawnSerial;
    int spawnCharges;
    Effect auraEffect;
    readonly Dictionary<BuffTypes, Buff> buffs = new Dictionary<BuffTypes, Buff>(BuffKindComparer.Instance);
    readonly Stack<BuffTypes> pendingBuffRemovals = new Stack<BuffTypes>();
    // The buffs of one pass, copied so that a buff attached meanwhile changes no walk.
    readonly List<Buff> buffPass = new List<Buff>();
    // The clips' names, taken once: asking a clip for its name makes a new string each time.
    string idleName, walkName, altMoveName, deathName, altDeathName, spawnName;
    // Its place in the level's mob list while listed: listing stays single and leaving costs
    // no search.
    internal LinkedListNode<Mob> listNode;
    // The mob's own transform and animation, kept for the per-frame work: every test of an
    // engine object against null is a call into the engine, and the cached getters make one
    // more test than the frame needs (a transform lives as long as its mob).
    Transform walkTransform;
    Animation keptClips;
    // Under the world bar root, not under the mob; null without a root or a bar prefab.
    [System.NonSerialized] public MobHealthBar healthBar;

    public MobAttributes Attributes
    {
        get { return attributes; }
        set
        {
            attributes = value;
            ResetForReuse();
        }
    }

    public float HitPoints
    {
        get { return hitPoints; }
        set
        {
            hitPoints = Mathf.Clamp(value, 0f, attributes != null ? attributes.maxHitPoints : 0f);
            if (healthBar != null)
                healthBar.SetValue(HealthFraction);
        }
    }

    public float HealthFraction
    {
        get { return attributes == null || attributes.maxHitPoints == 0f ? 0f : hitPoints / attributes.maxHitPoints; }
    }

    public Vector3 CentrePosition { get { return CachedTransform.position + centreOffset; } }

    public float Armour
    {
        get { return armour; }
        set { armour = value < 0f ? 0f : value; }
    }

    public float Speed { get { return speed; } }

    public float SpeedFactor
    {
        get { return speedFactor; }
        set
        {
            speedFactor = value < 0f ? 0f : value;
            if (attributes != null)
                speed = attributes.speed * speedFactor;
        }
    }

    public bool IsDead { get { return dead; } }
    public bool IsPlayingSpawnAnimation { get { return playingSpawnAnimation; } }
    public bool IsAirborne { get { return HasAbility(MobAbilityTypes.Airborne); } }
    public bool HasRouteTrait { get { return HasAbility(MobAbilityTypes.RouteTrait); } }
    public bool IsBoss { get { return HasAbility(MobAbilityTypes.Boss); } }
    public bool IsListed { get { return listNode != null; } }
    public int SpawnSerial { get { return spawnSerial; } }
    public int SpawnCharges { get { return spawnCharges; } }
    public Effect AuraEffect { get { return auraEffect; } }

    public bool HasAbility(MobAbilityTypes kind)
    {
        return attributes != null && attributes.HasAbility(kind);
    }

    public LinkEnd CurrentEnd { get { return linkEnd; } }

    public float HorizontalSqrDistance(Vector3 point)
    {
        Vector3 position = CachedTransform.position;
        float dx = position.x - point.x;
        float dz = position.z - point.z;
        return dx * dx + dz * dz;
    }

    // The full squared distance, height included, for what acts in the air as well.
    public float SqrDistanceTo(Vector3 point)
    {
        return (CachedTransform.position - point).sqrMagnitude;
    }

    void Awake()
    {
        walkTransform = CachedTransform;
        immuneKinds = new List<DamageTypes>();
        idleName = NameOf(idleClip);
        walkName = NameOf(walkClip);
        altMoveName = NameOf(altMoveClip);
        deathName = NameOf(deathClip);
        altDeathName = NameOf(altDeathClip);
        spawnName = NameOf(spawnClip);
        Attributes = MobDatabase.Get(mobType);
        healthBar = WorldBarRoot.CreateMobBar(this);
        Animation clips = CachedAnimation;
        if (clips == null)
            return;
        AddClip(clips, idleClip, false);
        AddClip(clips, walkClip, false);
        AddClip(clips, deathClip, true);
        AddClip(clips, altMoveClip, false);
        AddClip(clips, spawnClip, true);
        AddClip(clips, altDeathClip, true);
        if (walkClip != null)
        {
            clips.clip = walkClip;
            clips.Play(walkName);
        }
    }

    static string NameOf(AnimationClip clip)
    {
        return clip != null ? clip.name : null;
    }

    static void AddClip(Animation clips, AnimationClip clip, bool once)
    {
        if (clip == null)
            return;
        clips.AddClip(clip, clip.name);
        if (once)
            clip.wrapMode = WrapMode.Once;
    }

    // Each spawn, new or reused, shows its kind's introduction once.
    void OnEnable()
    {
        ShowIntroOnce();
    }

    // The kind's notice pops in only the first time a profile meets the kind; a tap on it
    // opens the kind's card.
    public void ShowIntroOnce()
    {
        Profile profile = ProfileStore.CurrentProfile;
        if (profile == null || profile.HasSeenMob(mobType))
            return;
        profile.MarkMobSeen(mobType);
        TooltipManager.Notify(mobType);
    }

    public void ResetForReuse()
    {
        spawnSerial = ++lastSerial;
        EndAllBuffs();
        SpeedFactor = 1.0f;
        if (immuneKinds != null)
            immuneKinds.Clear();
        HitPoints = attributes != null ? attributes.maxHitPoints : 0f;
        if (attributes != null)
        {
            armour = attributes.armour;
            speed = attributes.speed;
        }
        linkEnd = null;
        waypointIndex = 0;
        dead = false;
        playingSpawnAnimation = false;
        dying = false;
        LevelController controller = GameContext.LevelController;
        if (controller != null)
            controller.AddMob(this);
        ApplySpawnAbilities();
    }

    void ApplySpawnAbilities()
    {
        spawnCharges = 0;
        if (attributes == null)
            return;
        RegenerationAbility regeneration = attributes.GetAbility(MobAbilityTypes.Regeneration) as RegenerationAbility;
        if (regeneration != null)
            new RegenerationBuff(regeneration).AttachTo(this);
        ImmuneAbility immune = attributes.GetAbility(MobAbilityTypes.Immune) as ImmuneAbility;
        if (immune != null && immuneKinds != null)
            immuneKinds.Add(immune.damageType);
        SpawnOnHitAbility onHit = attributes.GetAbility(MobAbilityTypes.SpawnOnHit) as SpawnOnHitAbility;
        if (onHit != null)
            spawnCharges = onHit.charges;
        ArmourAuraAbility aura = attributes.GetAbility(MobAbilityTypes.ArmourAura) as ArmourAuraAbility;
        if (aura != null && auraEffect == null)
        {
            auraEffect = ObjectPool.SpawnEffect(EffectTypes.ArmourAura);
            if (auraEffect != null)
            {
                auraEffect.Follow(CachedTransform);
                auraEffect.SetSize(2f * aura.radius);
            }
        }
    }

    // A plain loop: List.Contains compares enums through the boxing default comparer.
    public bool IsImmune(DamageTypes kind)
    {
        if (immuneKinds == null)
            return false;
        for (int i = 0; i < immuneKinds.Count; ++i)
            if (immuneKinds[i] == kind)
                return true;
        return false;
    }

    public void ReduceArmour(float amount)
    {
        Armour = armour - amount;
    }

    public void TakeDamage(float amount, DamageTypes kind)
    {
        if (dead || dying || IsImmune(kind))
            return;
        float multiplier = DamageTable.GetMultiplier(kind, attributes != null ? attributes.armourType : (ArmorTypes)0);
        float dealt = amount * multiplier - armour;
        TakeRawDamage(dealt > 0f ? dealt : 0f);
        // The killing hit spawns no children: the mob has already reported itself gone, and
        // its wave's tally may have reached 0.
        if (!dead && !dying)
            SpawnOnHit();
    }

    public void TakeRawDamage(float amount)
    {
        if (dead || dying)
            return;
        HitPoints = hitPoints - amount;
        if (hitPoints <= 0f && !dead)
            Kill(true, 0f);
    }

    public void Kill(bool killed, float delay)
    {
        if (dead || dying)
            return;
        dying = true;
        HitPoints = attributes != null ? attributes.maxHitPoints : 0f;
        LevelController controller = GameContext.LevelController;
        wasRegistered = controller != null && controller.RemoveMob(this);
        if (delay > 0f)
            StartCoroutine(DelayedDeath(killed, delay, spawnSerial));
        else
            FinishDeath(killed);
    }

    IEnumerator DelayedDeath(bool killed, float delay, int serial)
    {
        yield return new WaitForSeconds(delay);
        // A mob handed back and out again meanwhile is another mob.
        if (serial == spawnSerial && !dead)
            FinishDeath(killed);
    }

    void FinishDeath(bool killed)
    {
        dead = true;
        LevelController controller = GameContext.LevelController;
        if (controller != null)
        {
            if (killed)
            {
                SpawnOnKill();
                if (attributes != null)
                    controller.money += attributes.bounty;
            }
            if (wasRegistered && controller.waves != null)
                controller.waves.ReportMobsGone(waveIndex, 1);
            if (IsBoss)
            {
                if (controller.levelState != null)
                    controller.levelState.BossKilled = true;
                BossAbility boss = attributes.GetAbility(MobAbilityTypes.Boss) as BossAbility;
                if (boss != null && boss.endsEndlessWaves && controller.waves != null)
                    controller.waves.EndEndlessWaves(true);
            }
        }
        Animation clips = CachedAnimation;
        if (clips != null)
        {
            if (linkEnd != null && linkEnd.Kind == 1 && altDeathName != null)
                clips.CrossFade(altDeathName, DeathFade);
            else if (deathName != null)
                clips.CrossFade(deathName, DeathFade);
        }
        if (deathEffect != null)
        {
            Effect effect = ObjectPool.SpawnEffect(deathEffect.EffectType);
            if (effect != null)
                effect.CachedTransform.position = effectAnchor != null ? effectAnchor.position : CachedTransform.position;
        }
        if (auraEffect != null)
        {
            ObjectPool.DespawnEffect(auraEffect);
            auraEffect = null;
        }
    }

    public bool HasBuff(BuffTypes kind)
    {
        return buffs.ContainsKey(kind);
    }

    public Buff GetBuff(BuffTypes kind)
    {
        Buff buff;
        return buffs.TryGetValue(kind, out buff) ? buff : null;
    }

    public void SetBuff(BuffTypes kind, Buff buff)
    {
        if (buff != null)
            buffs[kind] = buff;
    }

    public void QueueBuffRemoval(BuffTypes kind)
    {
        pendingBuffRemovals.Push(kind);
    }

    public void TickBuffs()
    {
        // Most mobs carry no buff: copying the empty set every frame would cost for nothing.
        if (buffs.Count == 0 && pendingBuffRemovals.Count == 0)
            return;
        buffPass.Clear();
        buffPass.AddRange(buffs.Values);
        for (int i = 0; i < buffPass.Count; ++i)
            buffPass[i].Update();
        buffPass.Clear();
        RemoveQueuedBuffs();
    }

    public void EndAllBuffs()
    {
        buffPass.Clear();
        buffPass.AddRange(buffs.Values);
        for (int i = 0; i < buffPass.Count; ++i)
            buffPass[i].Detach(this);
        buffPass.Clear();
        RemoveQueuedBuffs();
    }

    void RemoveQueuedBuffs()
    {
        while (pendingBuffRemovals.Count > 0)
            buffs.Remove(pendingBuffRemovals.Pop());
    }

    void ArmourAuraTick()
    {
        ArmourAuraAbility aura = attributes != null ? attributes.GetAbility(MobAbilityTypes.ArmourAura) as ArmourAuraAbility : null;
        LevelController controller = GameContext.LevelController;
        if (aura == null || controller == null)
            return;
        float reach = aura.radius * aura.radius;
        Vector3 position = CachedTransform.position;
        for (LinkedListNode<Mob> node = controller.mobs.First; node != null; node = node.Next)
        {
            Mob other = node.Value;
            if (other == this || other.HorizontalSqrDistance(position) > reach)
                continue;
            ArmourAuraBuff held = other.GetBuff(BuffTypes.ArmourAura) as ArmourAuraBuff;
            if (held == null)
                new ArmourAuraBuff(aura, this).AttachTo(other);
            else if (held.armourBonus < aura.armourBonus)
            {
                held.OnEnd();
                held.armourBonus = aura.armourBonus;
                held.SetSource(this);
                held.OnStart();
            }
        }
    }

    void SpawnOnKill()
    {
        SpawnOnKillAbility ability = attributes != null ? attributes.GetAbility(MobAbilityTypes.SpawnOnKill) as SpawnOnKillAbility : null;
        if (ability == null || ability.spawnCount <= 0 || linkEnd == null)
            return;
        int count = ability.spawnCount;
        LevelController controller = GameContext.LevelController;
        if (controller.waves != null)
            controller.waves.AddExpectedMobs(waveIndex, count);
        int[] lanes = count >= 2 ? LaneList(linkEnd.LaneCount) : null;
        float d0 = 0f, d1 = 0f;
        if (count >= 2 && waypointIndex == 1)
        {
            d0 = Vector3.Distance(CachedTransform.position, linkEnd.Lanes[lane, 0]);
            d1 = Vector3.Distance(CachedTransform.position, linkEnd.Lanes[lane, 1]);
        }
        int missing = 0;
        for (int k = 0; k < count; ++k)
        {
            Mob child = ObjectPool.SpawnMob(ability.mobType);
            if (child == null)
            {
                ++missing;
                continue;
            }
            child.waveIndex = waveIndex;
            child.linkEnd = linkEnd;
            if (count == 1 || k == 0 || k >= linkEnd.LaneCount)
            {
                child.waypointIndex = waypointIndex;
                child.lane = lane;
                child.CachedTransform.position = CachedTransform.position;
                child.target = target;
            }
            else
            {
                int l = lanes[k];
                child.lane = l;
                child.waypointIndex = 1;
                child.target = linkEnd.Lanes[l, 1];
                child.CachedTransform.position = d0 + d1 > 0f ? (linkEnd.Lanes[l, 0] * d1 + linkEnd.Lanes[l, 1] * d0) / (d0 + d1) : linkEnd.Lanes[l, 0];
            }
            child.StartAsChild();
        }
        WriteOffChildren(ability.mobType, missing);
    }

    void SpawnOnHit()
    {
        SpawnOnHitAbility ability = attributes != null ? attributes.GetAbility(MobAbilityTypes.SpawnOnHit) as SpawnOnHitAbility : null;
        if (ability == null || spawnCharges <= 0 || ability.spawnCount <= 0 || linkEnd == null)
            return;
        int count = ability.spawnCount;
        LevelController controller = GameContext.LevelController;
        if (controller != null && controller.waves != null)
            controller.waves.AddExpectedMobs(waveIndex, count);
        --spawnCharges;
        Vector3 position = CachedTransform.position;
        float d = Vector3.Distance(position, target);
        float e = Vector3.Distance(position, linkEnd.Lanes[lane, 0]);
        int[] lanes = count >= 2 ? LaneList(linkEnd.LaneCount) : null;
        int missing = 0;
        for (int k = 0; k < count; ++k)
        {
            Mob child = ObjectPool.SpawnMob(ability.mobType);
            if (child == null)
            {
                ++missing;
                continue;
            }
            int l = count == 1 || k >= linkEnd.LaneCount ? lane : lanes[k];
            LinkEnd end = linkEnd;
            Vector3 at;
            Vector3 aim = end.Lanes[l, 1];
            if (waypointIndex == 1)
            {
                if (d > HitSpawnStep)
                    at = (end.Lanes[l, 0] * (d - HitSpawnStep) + end.Lanes[l, 1] * (e + HitSpawnStep)) / (d + e);
                else
                {
                    child.lane = l;
                    LinkEnd next = end.To.NextEnd(child);
                    if (next != null)
                    {
                        end = next;
                        at = next.Lanes[l, 0];
                        aim = next.Lanes[l, 1];
                    }
                    else
                        at = end.Lanes[l, 1];
                }
            }
            else if (d >= HitSpawnStep)
                at = target;
            else
            {
                float r = HitSpawnStep - d;
                float x = Vector3.Distance(end.Lanes[l, 1], end.Lanes[l, 0]) - r;
                at = x > 0f ? (end.Lanes[l, 0] * x + end.Lanes[l, 1] * r) / (r + x) : end.Lanes[l, 1];
            }
            child.lane = l;
            child.linkEnd = end;
            child.waypointIndex = 1;
            child.waveIndex = waveIndex;
            child.target = aim;
            child.CachedTransform.position = at;
            child.StartAsChild();
        }
        WriteOffChildren(ability.mobType, missing);
    }

    // Children the pool could not make are written off at once, so that the tally that counts
    // them can still reach 0.
    void WriteOffChildren(MobTypes kind, int missing)
    {
        if (missing == 0)
            return;
        if (missingChildKinds.Add(kind))
            GameLog.Write("No mob of the kind " + kind + " can be made for a spawning mob's children");
        LevelController controller = GameContext.LevelController;
        if (controller != null && controller.waves != null)
            controller.waves.ReportMobsGone(waveIndex, missing);
    }

    void StartAsChild()
    {
        Animation clips = CachedAnimation;
        if (clips != null && spawnName != null)
        {
            playingSpawnAnimation = true;
            clips.Play(spawnName);
            speed = 0f;
        }
        FaceTarget();
    }

    // The parent's lane, then the others in increasing order, entries 1 .. n-1 shuffled.
    int[] LaneList(int count)
    {
        int[] list = new int[count];
        list[0] = lane;
        int next = 1;
        for (int l = 0; l < count; ++l)
            if (l != lane)
                list[next++] = l;
        for (int i = 1; i < count; ++i)
        {
            int j = Random.Range(1, count);
            int kept = list[i];
            list[i] = list[j];
            list[j] = kept;
        }
        return list;
    }

    void Update()
    {
        if (dead)
            return;
        Move();
        if (dead)
            return;
        TickBuffs();
        ArmourAuraTick();
    }

    void Move()
    {
        if (linkEnd == null)
            return;
        Transform body = walkTransform;
        Vector3 position = body.position;
        Vector3 dir = (target - position).normalized;
        float delta = Time.deltaTime;
        Vector3 forward = body.forward;
        if (forward != dir)
        {
            Vector3 turned = Vector3.RotateTowards(forward, dir, TurnRadiansPerSecond * delta, 0f);
            if (turned != Vector3.zero)
                body.forward = turned;
        }
        Vector3 step = dir * (speed * delta);
        if (step.sqrMagnitude + ReachSlack >= (target - position).sqrMagnitude)
            AdvanceWaypoint(false);
        else
            body.position = position + step;
    }

    public void AdvanceWaypoint(bool silent)
    {
        if (linkEnd == null)
            return;
        if (waypointIndex == 0)
            waypointIndex = 1;
        else
        {
            PathNode node = linkEnd.To;
            if (!silent)
            {
                node.FireTriggers(this);
                // A trigger may have given the mob back to the pool.
                if (dead)
                    return;
            }
            // With nowhere to go the mob keeps its target and stands from then on.
            linkEnd = node.NextEnd(this);
            if (linkEnd == null)
                return;
            waypointIndex = 0;
        }
        target = linkEnd.Lanes[lane, waypointIndex];
    }

    public void FaceTarget()
    {
        Vector3 dir = (target - CachedTransform.position).normalized;
        if (dir != Vector3.zero)
            CachedTransform.forward = dir;
    }

    // The sum of the squared legs to the end of the route, +infinity for a route that loops
    // back onto a link end it walked; the mob's own state is as before.
    public float RemainingPathMeasure
    {
        get
        {
            if (linkEnd == null)
                return float.PositiveInfinity;
            LevelController controller = GameContext.LevelController;
            HashSet<LinkEnd> visited = controller != null ? controller.visitedEnds : new HashSet<LinkEnd>();
            visited.Clear();
            int keptIndex = waypointIndex;
            LinkEnd keptEnd = linkEnd;
            Vector3 keptTarget = target;
            float sum = 0f;
            Vector3 previous = CachedTransform.position;
            while (linkEnd != null)
            {
                sum += (target - previous).sqrMagnitude;
                previous = target;
                if (waypointIndex == 1)
                    visited.Add(linkEnd);
                AdvanceWaypoint(true);
                if (linkEnd != null && visited.Contains(linkEnd))
                {
                    sum = float.PositiveInfinity;
                    break;
                }
            }
            waypointIndex = keptIndex;
            linkEnd = keptEnd;
            target = keptTarget;
            visited.Clear();
            return sum;
        }
    }

    // The animation, or null: one test of the kept one while it lives, the cached getter's
    // lookup when it does not.
    Animation KeptClips()
    {
        if (keptClips == null)
        {
            Animation found = CachedAnimation;
            keptClips = found == null ? null : found;
        }
        return keptClips;
    }

    void LateUpdate()
    {
        Animation clips = KeptClips();
        bool noClips = ReferenceEquals(clips, null);
        if (dead)
        {
            // A mob without an animation has nothing to wait for, and one without a death clip
            // would wait on its looping walk for good.
            if (!noClips && clips.isPlaying && !PlaysDeath(clips))
                clips.Stop();
            if (noClips || !clips.isPlaying)
            {
                EndAllBuffs();
                ObjectPool.DespawnMob(this);
            }
            return;
        }
        if (noClips)
            return;
        if (playingSpawnAnimation)
        {
            if (spawnName == null || !clips.IsPlaying(spawnName))
            {
                playingSpawnAnimation = false;
                if (attributes != null)
                    speed = attributes.speed;
            }
        }
        else if (speed <= 0f)
        {
            if (idleName != null && !clips.IsPlaying(idleName))
                clips.CrossFade(idleName, idleFade);
        }
        else if (linkEnd != null)
        {
            if (linkEnd.Kind == 0)
            {
                if (walkName != null && !clips.IsPlaying(walkName))
                {
                    bool afterAlt = altMoveName != null && clips.IsPlaying(altMoveName);
                    clips.CrossFade(walkName, afterAlt ? walkFadeAfterAltMove : walkFade);
                }
            }
            else if (linkEnd.Kind == 1)
            {
                if (altMoveName != null && !clips.IsPlaying(altMoveName))
                {
                    clips.CrossFade(altMoveName, altMoveFade);
                    if (speed > 0f)
                        StartCoroutine(MovementEffect(altMoveFade / speed));
                }
            }
        }
    }

    bool PlaysDeath(Animation clips)
    {
        return (deathName != null && clips.IsPlaying(deathName)) || (altDeathName != null && clips.IsPlaying(altDeathName));
    }

    IEnumerator MovementEffect(float delay)
    {
        yield return new WaitForSeconds(delay);
        Effect effect = ObjectPool.SpawnEffect((EffectTypes)MovementEffectKind);
        if (effect != null && effectAnchor != null)
            effect.CachedTransform.position = effectAnchor.position;
    }

    // Past a goal: it no longer counts for its wave nor as a target, and walks on until a
    // vanish node takes it.
    public void ReachGoal()
    {
        LeaveList();
        HitPoints = attributes != null ? attributes.maxHitPoints : 0f;
        dying = true;
    }

    // Off the field at once. A mob still listed (its route passed no goal or exit) leaves the
    // list and is reported gone here, once, so that its wave can clear.
    public void Vanish()
    {
        LeaveList();
        dead = true;
        EndAllBuffs();
        if (auraEffect != null)
        {
            ObjectPool.DespawnEffect(auraEffect);
            auraEffect = null;
        }
        ObjectPool.DespawnMob(this);
    }

    void LeaveList()
    {
        LevelController controller = GameContext.LevelController;
        if (controller != null && controller.RemoveMob(this) && controller.waves != null)
            controller.waves.ReportMobsGone(waveIndex, 1);
    }
}

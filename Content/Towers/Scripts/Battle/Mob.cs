using System.Collections;
using System.Collections.Generic;
using VireoEngine;

// An enemy: taken from the pool per kind, it walks the path graph on one lane from link end to
// link end, turning toward its next waypoint, keeps its clip in step with what it does, and
// leaves the field at a goal. Damage and death join with the battle's damage rules.
public class Mob : CachedBehaviour, IPathWalker
{
    // At most 216 degrees per second.
    const float TurnRadiansPerSecond = 3.7699115f;
    // The waypoint counts as reached within this squared distance beyond one step.
    const float ReachSlack = 0.005f;
    const int MovementEffectKind = (int)EffectTypes.WaterWake;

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
    // The clips' names, taken once: asking a clip for its name makes a new string each time.
    string idleName, walkName, altMoveName, deathName, altDeathName, spawnName;
    // Its place in the level's mob list while listed: listing stays single and leaving costs
    // no search.
    internal LinkedListNode<Mob> listNode;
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

    // The kind's introduction opens only the first time a profile meets the kind; the notice
    // itself joins with the tooltip dialog.
    public void ShowIntroOnce()
    {
        Profile profile = ProfileStore.CurrentProfile;
        if (profile == null || profile.HasSeenMob(mobType))
            return;
        profile.MarkMobSeen(mobType);
    }

    public void ResetForReuse()
    {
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
    }

    void Update()
    {
        if (dead)
            return;
        Move();
    }

    void Move()
    {
        if (linkEnd == null)
            return;
        Transform body = CachedTransform;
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

    void LateUpdate()
    {
        Animation clips = CachedAnimation;
        if (dead)
        {
            // A mob without an animation has nothing to wait for, and one without a death clip
            // would wait on its looping walk for good.
            if (clips != null && clips.isPlaying && !PlaysDeath(clips))
                clips.Stop();
            if (clips == null || !clips.isPlaying)
                ObjectPool.DespawnMob(this);
            return;
        }
        if (clips == null)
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
        ObjectPool.DespawnMob(this);
    }

    void LeaveList()
    {
        LevelController controller = GameContext.LevelController;
        if (controller != null && controller.RemoveMob(this) && controller.waves != null)
            controller.waves.ReportMobsGone(waveIndex, 1);
    }
}

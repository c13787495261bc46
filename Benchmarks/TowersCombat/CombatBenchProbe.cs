using System;
using System.Collections.Generic;
using System.Reflection;
using Stopwatch = System.Diagnostics.Stopwatch;
using VireoEngine;

// Times the towers' targeting and the projectiles' splash against plain loops doing the same
// work on the same mobs, in each frame, their order swapping from frame to frame. One line per
// frame: "bench targets <frame> <towers> <floor>" and "bench splash <frame> <hits> <floor>", in
// ticks of "bench frequency <ticks per second>"; "bench fault <text>" when the work did not do
// what it should; "bench done" at the end.
public class CombatBenchProbe : MonoBehaviour
{
    const int MobCount = 200;
    const int TowerCount = 20;
    const int TargetFrames = 600;
    const int HitCount = 100;
    const int SplashFrames = 300;
    const float Range = 6f;
    const float SplashRadius = 2.5f;
    const float Damage = 10f;
    const float Fraction = 0.5f;

    int frame;
    LevelMap map;
    LevelController controller;
    readonly Mob[] mobs = new Mob[MobCount];
    readonly BaseTower[] towers = new BaseTower[TowerCount];
    // The floor's copy of each mob: its position, its next waypoint and the squared legs after
    // it, and its hit points.
    readonly float[] mobX = new float[MobCount], mobZ = new float[MobCount], mobY = new float[MobCount];
    readonly float[] nextX = new float[MobCount], nextY = new float[MobCount], nextZ = new float[MobCount];
    readonly float[][] legs = new float[MobCount][];
    readonly float[] hitPoints = new float[MobCount];
    readonly float[] towerX = new float[TowerCount], towerZ = new float[TowerCount];
    readonly int[] towerNeed = new int[TowerCount];
    readonly int[][] floorPicks = new int[TowerCount][];
    readonly float[][] floorMeasures = new float[TowerCount][];
    readonly Projectile[] shots = new Projectile[HitCount];
    readonly Action[] hits = new Action[HitCount];
    readonly int[] shotTarget = new int[HitCount];
    readonly float[] shotX = new float[HitCount], shotY = new float[HitCount], shotZ = new float[HitCount];
    bool broken;

    void Update()
    {
        if (frame == 0)
            Setup();
        else if (frame <= TargetFrames)
            TimeTargets(frame);
        else if (frame == TargetFrames + 1)
            SetupSplash();
        else if (frame <= TargetFrames + 1 + SplashFrames)
            TimeSplash(frame);
        else if (frame == TargetFrames + 2 + SplashFrames)
            Debug.Log("bench done");
        ++frame;
    }

    void Fault(string text)
    {
        if (!broken)
            Debug.Log("bench fault " + text);
        broken = true;
    }

    // A road of five links in a zigzag; 200 Grunts standing on it, spread over the links and
    // lanes; 20 Guns beside it, every other one picking three targets.
    void Setup()
    {
        Debug.Log("bench frequency " + Stopwatch.Frequency);
        GameLog.Enabled = true;
        map = new GameObject("Map").AddComponent<LevelMap>();
        map.PrepareHierarchy();
        controller = map.LevelController;
        map.Rules = new LevelState();
        map.Waves = new List<WaveDefinition>();
        Vector3[] corners = { new Vector3(0, 0, 0), new Vector3(30, 0, 0), new Vector3(30, 0, 8), new Vector3(0, 0, 8),
                              new Vector3(0, 0, 16), new Vector3(30, 0, 16) };
        PathNode[] nodes = new PathNode[corners.Length];
        for (int i = 0; i < corners.Length; ++i)
        {
            nodes[i] = new PathNode(corners[i]);
            map.AddNode(nodes[i]);
        }
        for (int i = 0; i + 1 < nodes.Length; ++i)
            map.AddLink(nodes[i], nodes[i + 1], 0, false);
        map.RefreshLinks();
        MobAttributes record = new MobAttributes();
        record.maxHitPoints = 1e9f;
        record.armour = 0f;
        record.bounty = 0;
        System.Random random = new System.Random(7);
        for (int i = 0; i < MobCount; ++i)
        {
            PathLink link = map.Links[i % map.Links.Count];
            LinkEnd end = link.FirstEnd;
            Mob mob = ObjectPool.SpawnMob(MobTypes.Grunt);
            if (mob == null)
            {
                Fault("the pool made no mob");
                return;
            }
            mob.Attributes = record;
            mob.SpeedFactor = 0f;
            mob.waveIndex = -1;
            mob.lane = random.Next(end.Lanes.GetLength(0));
            mob.linkEnd = end;
            mob.waypointIndex = 1;
            mob.target = end.Lanes[mob.lane, 1];
            Vector3 from = end.Lanes[mob.lane, 0];
            mob.CachedTransform.position = from + (mob.target - from) * (float)random.NextDouble();
            mob.enabled = false;
            mobs[i] = mob;
            Copy(i);
        }
        if (controller.mobs.Count != MobCount)
            Fault("the level lists " + controller.mobs.Count + " mobs");
        for (int t = 0; t < TowerCount; ++t)
        {
            TowerAttributes tower = new TowerAttributes();
            tower.Range = Range;
            tower.FireRate = 1f;
            tower.Damage = Damage;
            tower.Cost = 100;
            towerNeed[t] = t % 2 == 0 ? 1 : 3;
            if (towerNeed[t] > 1)
            {
                MultiTargetAbility multi = new MultiTargetAbility();
                multi.TargetCount = towerNeed[t];
                tower.SetAbility(TowerAbilityTypes.MultiTarget, multi);
            }
            BaseTower built = ObjectPool.SpawnBaseTower(TowerTypes.Gun);
            built.Attributes = tower;
            built.ResetForReuse();
            built.enabled = false;
            Vector3 at = new Vector3(1.5f * t, 0, t % 2 == 0 ? 4 : 12);
            built.CachedTransform.position = at;
            towers[t] = built;
            towerX[t] = at.x;
            towerZ[t] = at.z;
            floorPicks[t] = new int[towerNeed[t]];
            floorMeasures[t] = new float[towerNeed[t]];
        }
    }

    // The mob's route as the floor keeps it, walked once here.
    void Copy(int i)
    {
        Mob mob = mobs[i];
        Vector3 p = mob.CachedTransform.position;
        mobX[i] = p.x;
        mobY[i] = p.y;
        mobZ[i] = p.z;
        nextX[i] = mob.target.x;
        nextY[i] = mob.target.y;
        nextZ[i] = mob.target.z;
        List<float> route = new List<float>();
        // The node picks the next end by the walker's current one.
        LinkEnd kept = mob.linkEnd;
        Vector3 previous = mob.target;
        for (int guard = 0; guard < 64; ++guard)
        {
            LinkEnd end = mob.linkEnd.To.NextEnd(mob);
            if (end == null)
                break;
            mob.linkEnd = end;
            for (int w = 0; w < 2; ++w)
            {
                Vector3 point = end.Lanes[mob.lane, w];
                route.Add((point - previous).sqrMagnitude);
                previous = point;
            }
        }
        mob.linkEnd = kept;
        legs[i] = route.ToArray();
        hitPoints[i] = mob.HitPoints;
    }

    long TowersPass()
    {
        long start = Stopwatch.GetTimestamp();
        for (int t = 0; t < TowerCount; ++t)
        {
            towers[t].Targets.Clear();
            towers[t].UpdateTargets();
        }
        return Stopwatch.GetTimestamp() - start;
    }

    long FloorPass()
    {
        long start = Stopwatch.GetTimestamp();
        float reach = Range * Range;
        for (int t = 0; t < TowerCount; ++t)
        {
            int[] picks = floorPicks[t];
            float[] measures = floorMeasures[t];
            int need = towerNeed[t], count = 0;
            for (int i = 0; i < MobCount; ++i)
            {
                float dx = mobX[i] - towerX[t], dz = mobZ[i] - towerZ[t];
                if (dx * dx + dz * dz > reach)
                    continue;
                float ex = nextX[i] - mobX[i], ey = nextY[i] - mobY[i], ez = nextZ[i] - mobZ[i];
                float measure = ex * ex + ey * ey + ez * ez;
                float[] route = legs[i];
                for (int k = 0; k < route.Length; ++k)
                    measure += route[k];
                if (count == need && !(measure < measures[count - 1]))
                    continue;
                int at = count < need ? count++ : count - 1;
                while (at > 0 && measures[at - 1] > measure)
                {
                    measures[at] = measures[at - 1];
                    picks[at] = picks[at - 1];
                    --at;
                }
                measures[at] = measure;
                picks[at] = i;
            }
            for (int k = count; k < need; ++k)
                picks[k] = -1;
        }
        return Stopwatch.GetTimestamp() - start;
    }

    void TimeTargets(int f)
    {
        if (broken)
            return;
        long subject, floor;
        if (f % 2 == 0)
        {
            subject = TowersPass();
            floor = FloorPass();
        }
        else
        {
            floor = FloorPass();
            subject = TowersPass();
        }
        // Both picked the same mobs in the same order.
        for (int t = 0; t < TowerCount; ++t)
        {
            List<Mob> picked = towers[t].Targets;
            for (int k = 0; k < towerNeed[t]; ++k)
            {
                Mob expected = floorPicks[t][k] >= 0 ? mobs[floorPicks[t][k]] : null;
                Mob got = k < picked.Count ? picked[k] : null;
                if (expected != got)
                    Fault("tower " + t + " picked another mob than the floor at " + k);
            }
        }
        Debug.Log("bench targets " + f + " " + subject + " " + floor);
    }

    // 100 splash shots (half the Rail's fraction, a 2.5 radius) on every other mob, each held
    // at its target so that its hit can be called again and again.
    void SetupSplash()
    {
        if (broken)
            return;
        MethodInfo hit = typeof(Projectile).GetMethod("ApplyHit", BindingFlags.NonPublic | BindingFlags.Instance);
        TowerAttributes record = new TowerAttributes();
        record.Range = Range;
        record.FireRate = 1f;
        record.Damage = Damage;
        record.DamageType = DamageTypes.Kinetic;
        SplashAbility splash = new SplashAbility();
        splash.DamageFraction = Fraction;
        splash.Radius = SplashRadius;
        record.SetAbility(TowerAbilityTypes.Splash, splash);
        for (int i = 0; i < HitCount; ++i)
        {
            Projectile shot = ObjectPool.SpawnProjectile(ProjectileTypes.Shell);
            if (shot == null || hit == null)
            {
                Fault("no splash shot to time");
                return;
            }
            Mob mob = mobs[2 * i];
            shot.Launch(mob, record, mob.CachedTransform.position);
            shot.enabled = false;
            shots[i] = shot;
            hits[i] = (Action)Delegate.CreateDelegate(typeof(Action), shot, hit);
            shotTarget[i] = 2 * i;
            Vector3 p = shot.CachedTransform.position;
            shotX[i] = p.x;
            shotY[i] = p.y;
            shotZ[i] = p.z;
        }
        for (int i = 0; i < MobCount; ++i)
            hitPoints[i] = mobs[i].HitPoints;
    }

    long HitsPass()
    {
        long start = Stopwatch.GetTimestamp();
        for (int i = 0; i < HitCount; ++i)
            hits[i]();
        return Stopwatch.GetTimestamp() - start;
    }

    long SplashFloorPass()
    {
        long start = Stopwatch.GetTimestamp();
        float reach = SplashRadius * SplashRadius, part = Damage * Fraction;
        for (int h = 0; h < HitCount; ++h)
        {
            int aimed = shotTarget[h];
            hitPoints[aimed] -= Damage;
            for (int i = 0; i < MobCount; ++i)
            {
                if (i == aimed)
                    continue;
                float dx = mobX[i] - shotX[h], dy = mobY[i] - shotY[h], dz = mobZ[i] - shotZ[h];
                if (dx * dx + dy * dy + dz * dz <= reach)
                    hitPoints[i] -= part;
            }
        }
        return Stopwatch.GetTimestamp() - start;
    }

    void TimeSplash(int f)
    {
        if (broken)
            return;
        long subject, floor;
        if (f % 2 == 0)
        {
            subject = HitsPass();
            floor = SplashFloorPass();
        }
        else
        {
            floor = SplashFloorPass();
            subject = HitsPass();
        }
        // The same mobs lost the same hit points.
        for (int i = 0; i < MobCount; ++i)
            if (Mathf.Abs(mobs[i].HitPoints - hitPoints[i]) > 1e-3f * Mathf.Max(1f, Mathf.Abs(hitPoints[i])))
            {
                Fault("mob " + i + " has " + mobs[i].HitPoints + " hit points, the floor " + hitPoints[i]);
                break;
            }
        Debug.Log("bench splash " + f + " " + subject + " " + floor);
    }
}

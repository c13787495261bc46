// Towers and projectiles in the player, on a 1/60 s clock: towers of the shipped prefabs with
// records made in the probe, and mobs placed by hand, standing still, on straight roads of a
// map made in code, each case on its own road.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "Tests/Tools/Towers/WavesLevelProbe.h"

namespace
{
    using towers_test::ProjectCopy;

    // The probe lays out its cases in one scene at frame 1. It kills deadTarget at frame 2, notes
    // the towers' picks and kills near at frame 3, notes again at frame 5 and gives the charging
    // tower a mob at frame 12. Act empties note first and State appends it, so a noted part shows
    // in that frame's line alone, while the fields State builds itself are there from frame 1 on;
    // frame 0 says only "waiting". Mobs get a SpeedFactor of 0 and the towers that test target
    // picking deal 0 damage, so distances and hit points stay as placed.
    const char* const kTowerProbe = R"cs(
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using VireoEngine;

public class TowerProbe : Probe
{
    LevelMap map;
    LevelController controller;
    readonly StringBuilder note = new StringBuilder();
    Mob k1, k2, fl, u, v, w, tied1, tied2, far, near, dropA, dropB, straightT, still0, deadTarget, neighbour, turretMob, ratelessMob;
    int ratelessShots;
    BaseTower fresh, slots, single, mortarless, rateless;
    TurretTower turret;
    ChargingTower charger;
    Projectile drop0, drop4, odd, flightless, deadShot, charged;
    Vector3 oddStart;
    int firedAt = -1;
    bool wasLoaded;
    string aimedAtFire = "";

    static string F(float v) { return v.ToString("0.###", CultureInfo.InvariantCulture); }

    void Awake()
    {
        GameLog.Enabled = true;
        map = new GameObject("Map").AddComponent<LevelMap>();
        map.PrepareHierarchy();
        controller = map.LevelController;
        map.Rules = new LevelState();
        map.Waves = new List<WaveDefinition>();
    }

    LinkEnd Road(float z)
    {
        PathNode a = new PathNode(new Vector3(0, 0, z)), b = new PathNode(new Vector3(60, 0, z));
        map.AddNode(a);
        map.AddNode(b);
        map.AddLink(a, b, 0, false);
        PathLink link = map.Links[map.Links.Count - 1];
        link.FirstEnd.BuildLanes();
        link.SecondEnd.BuildLanes();
        return link.FirstEnd;
    }

    Mob Place(MobTypes kind, LinkEnd end, Vector3 at, float hp)
    {
        Mob mob = ObjectPool.SpawnMob(kind);
        MobAttributes attributes = MobDatabase.Get(kind);
        if (kind == MobTypes.Grunt)
        {
            attributes = new MobAttributes();
            attributes.maxHitPoints = hp;
            attributes.armour = 0f;
            attributes.bounty = 0;
        }
        mob.Attributes = attributes;
        mob.SpeedFactor = 0f;
        mob.waveIndex = -1;
        mob.lane = 0;
        mob.linkEnd = end;
        mob.waypointIndex = 1;
        mob.target = end.Lanes[0, 1];
        mob.CachedTransform.position = at;
        return mob;
    }

    static TowerAttributes Record(float range, float rate, float damage, DamageTypes kind, params TowerAbility[] abilities)
    {
        TowerAttributes record = new TowerAttributes();
        record.Range = range;
        record.FireRate = rate;
        record.Damage = damage;
        record.DamageType = kind;
        record.Cost = 100;
        foreach (TowerAbility ability in abilities)
            record.SetAbility(ability.Kind, ability);
        return record;
    }

    static MultiTargetAbility Multi(int n) { MultiTargetAbility a = new MultiTargetAbility(); a.TargetCount = n; return a; }

    BaseTower Tower(TowerTypes type, Vector3 at, TowerAttributes record)
    {
        BaseTower tower = ObjectPool.SpawnBaseTower(type);
        tower.Attributes = record;
        tower.ResetForReuse();
        tower.CachedTransform.position = at;
        return tower;
    }

    Projectile Shot(ProjectileTypes type, Mob at, Vector3 from, TowerAttributes record)
    {
        Projectile shot = ObjectPool.SpawnProjectile(type);
        shot.Launch(at, record, from);
        return shot;
    }

    string Index(Mob m) { return m == tied1 ? "t1" : m == tied2 ? "t2" : m == far ? "far" : m == near ? "near" : "?"; }

    string Targets(BaseTower tower)
    {
        string line = "";
        foreach (Mob m in tower.Targets)
            line += (line.Length > 0 ? "," : "") + Index(m);
        return line.Length > 0 ? line : "-";
    }

    protected override void Act(int frame)
    {
        note.Length = 0;
        if (frame == 1)
        {
            // The splash: the first and a middle mob of the list die by it.
            LinkEnd splashRoad = Road(80);
            k1 = Place(MobTypes.Grunt, splashRoad, new Vector3(9.5f, 0, 80), 1);
            fl = Place(MobTypes.Flyer, splashRoad, new Vector3(9, 0, 80), 0);
            k2 = Place(MobTypes.Grunt, splashRoad, new Vector3(10.5f, 0, 80), 1);
            v = Place(MobTypes.Grunt, splashRoad, new Vector3(11, 0, 80), 1000);
            w = Place(MobTypes.Grunt, splashRoad, new Vector3(10, 0, 81.01f), 1000);
            u = Place(MobTypes.Grunt, splashRoad, new Vector3(10, 0, 80), 1000);
            u.effectAnchor = null;
            SplashAbility splash = new SplashAbility();
            splash.DamageFraction = 0.5f;
            splash.Radius = 1f;
            SlowAbility slow = new SlowAbility();
            slow.SlowAmount = 0.5f;
            slow.Duration = 2f;
            Projectile shot = ObjectPool.SpawnProjectile(ProjectileTypes.Bullet);
            shot.speed = 0f;
            shot.Launch(u, Record(3, 1, 20, DamageTypes.Kinetic, splash, slow), new Vector3(10, 0, 83));
            flightless = shot;

            LinkEnd tie = Road(0);
            tied1 = Place(MobTypes.Grunt, tie, new Vector3(10, 0, 0), 1000);
            tied2 = Place(MobTypes.Grunt, tie, new Vector3(10, 0, 0), 1000);
            fresh = Tower(TowerTypes.Mortar, new Vector3(10, 0, 2), Record(3, 1, 0, DamageTypes.Kinetic));

            LinkEnd slotRoad = Road(20);
            far = Place(MobTypes.Grunt, slotRoad, new Vector3(10, 0, 20), 1000);
            far.linkEnd = null;
            near = Place(MobTypes.Grunt, slotRoad, new Vector3(12, 0, 20), 1000);
            slots = Tower(TowerTypes.Mortar, new Vector3(11, 0, 22), Record(3, 1, 0, DamageTypes.Kinetic, Multi(3)));
            single = Tower(TowerTypes.Mortar, new Vector3(11, 0, 22), Record(3, 1, 0, DamageTypes.Kinetic));

            LinkEnd rangeRoad = Road(40);
            Place(MobTypes.Grunt, rangeRoad, new Vector3(20, 0, 40), 1000);
            Place(MobTypes.Grunt, rangeRoad, new Vector3(25, 0, 40), 1000);
            Place(MobTypes.Flyer, rangeRoad, new Vector3(30, 0, 40), 0);
            Place(MobTypes.Warden, rangeRoad, new Vector3(35, 0, 40), 0);
            Tower(TowerTypes.Mortar, new Vector3(20, 0, 43), Record(3, 1, 0, DamageTypes.Kinetic)).name = "inclusive";
            Tower(TowerTypes.Mortar, new Vector3(25, 0, 43.01f), Record(3, 1, 0, DamageTypes.Kinetic)).name = "beyond";
            Tower(TowerTypes.Mortar, new Vector3(30, 0, 41), Record(3, 1, 0, DamageTypes.Frost)).name = "ground";
            Tower(TowerTypes.Mortar, new Vector3(30, 0, 41), Record(3, 1, 0, DamageTypes.Frost, new HitsAirborneAbility())).name = "air";
            Tower(TowerTypes.Mortar, new Vector3(35, 0, 41), Record(3, 1, 0, DamageTypes.Frost)).name = "frost";
            Tower(TowerTypes.Mortar, new Vector3(35, 0, 41), Record(3, 1, 0, DamageTypes.Kinetic)).name = "kinetic";

            LinkEnd pulseRoad = Road(120);
            Place(MobTypes.Grunt, pulseRoad, new Vector3(50, 0, 122), 1000).name = "rim";
            Place(MobTypes.Grunt, pulseRoad, new Vector3(50, 0, 117.99f), 1000).name = "outside";
            PulseAbility pulse = new PulseAbility();
            pulse.Damage = 5f;
            pulse.Radius = 2f;
            pulse.Period = 0.5f;
            pulse.DamageType = DamageTypes.Kinetic;
            Tower(TowerTypes.Quake, new Vector3(50, 0, 120), Record(0.1f, 1, 0, DamageTypes.Kinetic, pulse));

            LinkEnd flights = Road(60);
            dropA = Place(MobTypes.Grunt, flights, new Vector3(10, 0, 60), 1000);
            dropB = Place(MobTypes.Grunt, flights, new Vector3(10, 0, 60), 1000);
            straightT = Place(MobTypes.Grunt, flights, new Vector3(30, 0, 60), 1000);
            deadTarget = Place(MobTypes.Grunt, flights, new Vector3(45, 0, 60), 1000);
            neighbour = Place(MobTypes.Grunt, flights, new Vector3(45.5f, 0, 60), 1000);
            TowerAttributes none = Record(3, 1, 0, DamageTypes.Kinetic);
            drop0 = Shot(ProjectileTypes.Shell, dropA, new Vector3(10, 2, 63), none);
            drop4 = ObjectPool.SpawnProjectile(ProjectileTypes.HeavyShell);
            drop4.speed = drop0.speed;
            drop4.Launch(dropB, none, new Vector3(10, 2, 63));
            odd = ObjectPool.SpawnProjectile(ProjectileTypes.Bullet);
            odd.projectileType = (ProjectileTypes)9;
            oddStart = new Vector3(30, 3, 63);
            odd.Launch(straightT, Record(3, 1, 7, DamageTypes.Kinetic), oddStart);
            SplashAbility wide = new SplashAbility();
            wide.Radius = 3f;
            deadShot = Shot(ProjectileTypes.Bullet, deadTarget, new Vector3(45, 0, 63), Record(3, 1, 50, DamageTypes.Kinetic, wide));

            LinkEnd turretRoad = Road(100);
            turretMob = Place(MobTypes.Grunt, turretRoad, new Vector3(23, 0, 100), 100000);
            turret = (TurretTower)Tower(TowerTypes.Gun, new Vector3(20, 0, 100), Record(3.5f, 2, 1, DamageTypes.Kinetic));
            charger = (ChargingTower)Tower(TowerTypes.Frost, new Vector3(40, 0, 105), Record(3, 2, 1, DamageTypes.Kinetic));
            mortarless = Tower(TowerTypes.Mortar, new Vector3(50, 0, 102), Record(3, 1, 0, DamageTypes.Kinetic));
            mortarless.projectileType = (ProjectileTypes)7;
            // A fire rate an upgrade brings to exactly 0 never loads, a mob in range or not.
            TowerAttributes slowed = Record(3, 2, 10, DamageTypes.Kinetic);
            TowerUpgradeModifier stop = new TowerUpgradeModifier();
            stop.Attribute = TowerModifierTypes.FireRate;
            stop.Operation = ModifierOperationTypes.Subtract;
            stop.Value = 2f;
            slowed.ApplyModifier(stop);
            ratelessMob = Place(MobTypes.Grunt, Road(120), new Vector3(10, 0, 120), 1000);
            rateless = Tower(TowerTypes.Mortar, new Vector3(10, 0, 122), slowed);
            Place(MobTypes.Grunt, turretRoad, new Vector3(50, 0, 100), 100000);
            note.Append(" charge " + Charge());
            return;
        }
        if (frame == 2)
            deadTarget.Kill(false, 0f);
        // What was made at frame 1 has its first update after the probe's at frame 2.
        if (frame == 3)
        {
            note.Append(" fresh " + Targets(fresh) + "/" + fresh.IsLoaded + " slots " + Targets(slots) + " single " + Targets(single));
            string line = "";
            foreach (BaseTower t in FindObjectsOfType(typeof(BaseTower)))
                if (t.name == "inclusive" || t.name == "beyond" || t.name == "ground" || t.name == "air" || t.name == "frost" || t.name == "kinetic")
                    line += " " + t.name + ":" + t.Targets.Count;
            note.Append(" range" + line + " mortarless " + mortarless.IsLoaded);
            note.Append(" flightless " + flightless.gameObject.activeSelf + " u " + F(u.HitPoints) + "/" + u.HasBuff(BuffTypes.Slow) + " v " + F(v.HitPoints) + "/" +
                        v.HasBuff(BuffTypes.Slow) + " w " + F(w.HitPoints) + " fl " + F(fl.HitPoints) + " k " + k1.IsDead + "/" + k2.IsDead + "/" +
                        k1.HasBuff(BuffTypes.Slow) + "/" + k2.HasBuff(BuffTypes.Slow));
            if (far != null)
            {
                near.Kill(false, 0f);
                single.ResetForReuse();
            }
        }
        if (frame == 5)
            note.Append(" alone " + Targets(single));
        if (frame == 12)
        {
            Place(MobTypes.Grunt, Road(106), new Vector3(40, 0, 106), 100000);
            charged = charger.LoadedProjectile;
        }
        if (ratelessMob != null)
            foreach (Projectile shot in FindObjectsOfType(typeof(Projectile)))
                if (shot.Target == ratelessMob)
                    ++ratelessShots;
        if (turret != null && turret.IsLoaded)
            wasLoaded = true;
        if (firedAt < 0 && wasLoaded && !turret.IsLoaded)
        {
            firedAt = frame;
            aimedAtFire = turret.YawAimed + "/" + turret.PitchAimed;
        }
    }

    string Charge()
    {
        ParticleProjectile shot = charger.LoadedProjectile;
        return shot == null || shot.particles == null ? "none" : F(shot.particles.startSize / 0.5f);
    }

    protected override string State()
    {
        if (drop0 == null)
            return "waiting" + note;
        Vector3 a = drop0.transform.position, b = drop4.transform.position, o = odd.transform.position;
        Vector3 aim = odd.AimPoint;
        // How far the odd shot lies off the line from its start to its aim.
        float off = Vector3.Cross((o - oddStart), (aim - oddStart).normalized).magnitude;
        // Until they arrive: the pool hands the instances out again afterwards.
        bool flying = drop0.gameObject.activeSelf && drop4.gameObject.activeSelf && drop0.Target == dropA;
        return "same " + (!flying || a == b) + " drop " + F(a.y) + " dropActive " + drop0.gameObject.activeSelf + " odd " + F(off) + " oddActive " + odd.gameObject.activeSelf +
               " straightHp " + F(straightT.HitPoints) + " oddAtAim " + ((o - aim).sqrMagnitude < 1e-6f) +
               " deadShot " + deadShot.gameObject.activeSelf + " neighbour " + F(neighbour.HitPoints) + " locked " + deadShot.AimLocked +
               " rim " + F(GameObject.Find("rim").GetComponent<Mob>().HitPoints) + " outside " + F(GameObject.Find("outside").GetComponent<Mob>().HitPoints) +
               " yaw " + turret.YawAimed + " pitch " + turret.PitchAimed + " firedAt " + firedAt + " aimedAtFire " + aimedAtFire +
               " charge " + Charge() + " loadedCharger " + charger.IsLoaded +
               " rateless " + rateless.IsLoaded + "/" + rateless.ReloadTime + " ratelessHp " + F(ratelessMob.HitPoints) + " ratelessShots " + ratelessShots + " chargedRoot " + (charged != null && charged.transform.parent == ObjectPool.Instance.ProjectileRoot) + note;
    }
}
)cs";

    // The tests share one build and one play of 200 frames and only read the recorded lines, so
    // they can run in any order or alone. The cases also share the object pool: a case added to
    // the probe can change which pooled instance a later shot gets, and with it what a field such
    // as deadShot shows late in the run.
    class TowersRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            // The script name in the scene object has to match the probe's class name, since that
            // is what attaches TowerProbe to the object.
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/TowerProbe.cs", kTowerProbe}},
                                   {R"({"name": "Probe", "components": [{"script": "TowerProbe"}]})"});
            // A failed build is not played: s_Status keeps its -1 and SetUp reports the build log.
            // 200 frames at 1/60 s are about 3.3 s of game time, enough for six periods of the 0.5
            // s pulse. SDL's dummy driver lets the player run on a machine with no sound device.
            if (s_Copy->buildStatus == 0)
                s_Status = towers_test::Play(*s_Copy, 200, {"--fixed-step", "0.0166666667"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, s_Output);
            s_States = towers_test::States(s_Output);
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        // A failed assertion here skips the test body. The bodies index s_States directly with
        // frame numbers up to 199, so they rely on the size checked here.
        void SetUp() override
        {
            // The build is checked first, because after a failed one the status and the output say
            // nothing about the cause.
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
            ASSERT_EQ(0, s_Status) << s_Output;
            // One line per frame makes the index in s_States the frame number, which the tests
            // count on.
            ASSERT_EQ(200u, s_States.size()) << s_Output;
        }

        // Finds a run of text that may span several values, where Field reads one named value. The
        // parts passed in begin with a space, so that a short name such as u is not found at the
        // end of a longer word.
        static bool Has(size_t frame, const std::string& part)
        {
            return s_States[frame].find(part) != std::string::npos;
        }

        // A pointer, so that the copy is made when the suite starts and not when the program loads
        // its statics.
        static ProjectCopy* s_Copy;
        // Stays at -1 until a play has ended, so a run that never started cannot pass for a good
        // one.
        static int s_Status;
        static std::string s_Output;
        static std::vector<std::string> s_States;
    };

    ProjectCopy* TowersRun::s_Copy = nullptr;
    int TowersRun::s_Status = -1;
    std::string TowersRun::s_Output;
    std::vector<std::string> TowersRun::s_States;

    // A fresh tower fires on its first update and takes the earlier of two tied mobs; three
    // slots with two mobs take both in list order, and one slot prefers a finite measure to an
    // infinite one, which it takes once it is the only mob left.
    TEST_F(TowersRun, TowersPickTheMobNearestTheGoalAndFireOnTheirFirstUpdate)
    {
        // Frame 3 is the first line that can show a pick, as the towers first update after the
        // probe's turn at frame 2. Both tied mobs stand at (10, 0), so only their place in the
        // list decides, and False after the slash says the shot is already spent. The probe clears
        // far's linkEnd, which leaves it without a finite measure. Three slots hold both mobs and
        // keep list order, far first; the single slot passes over far, though it is listed
        // earlier, and takes near.
        EXPECT_TRUE(Has(3, " fresh t1/False slots far,near single near")) << s_States[3];
        // At frame 3 the probe kills near and resets the single tower. Without the reset the
        // tower, at a fire rate of 1, would still be reloading for about 60 frames and could not
        // pick again by frame 5.
        EXPECT_TRUE(Has(5, " alone far")) << s_States[5];
    }

    // Exactly at the range is in, 0.01 beyond is out; an airborne mob needs the airborne
    // ability and an immune one is never chosen; a missing projectile prefab costs the volley;
    // a fire rate of 0 never loads.
    TEST_F(TowersRun, RangeIsInclusiveAndAirborneAndImmuneMobsAreSkipped)
    {
        // The tower stands at z 43 and its mob at z 40, a distance of exactly 3 for a range of 3.
        // The tower called beyond stands at 43.01.
        EXPECT_TRUE(Has(3, " inclusive:1")) << s_States[3];
        // The towers are looked up one by one, so the order in which the probe lists them does not
        // matter. The cases come in pairs that differ in one thing: ground and air are the same
        // Frost tower without and with the airborne ability, and frost and kinetic aim at the same
        // Warden with different damage types. The mortarless tower has a mob at distance 2 and a
        // projectile type of 7; False means it gave up its loaded volley although no shot came
        // out.
        for (const char* part : {" beyond:0", " ground:0", " air:1", " frost:0", " kinetic:1", " mortarless False"})
            EXPECT_TRUE(Has(3, part)) << part << "\n" << s_States[3];
        // This searches the output of the whole play, so an exception in another test's case fails
        // here too.
        EXPECT_EQ(0, towers_test::CountLines(s_Output, "Exception")) << s_Output;
        // The record starts at a rate of 2 and the modifier subtracts 2. The reload time is then
        // Infinity, which no amount of elapsed time reaches.
        EXPECT_EQ("False/Infinity", towers_test::Field(s_States.back(), "rateless")) << s_States.back();
    }

    // A Subtract upgrade that brings the fire rate to exactly 0, a mob in range: over 30
    // updates on the fixed step and to the end of the run, no shot and no damage.
    TEST_F(TowersRun, ATowerWhoseFireRateAnUpgradeBringsToZeroNeverFires)
    {
        // The tower first updates at frame 2, so frame 32 lies 30 updates on, a full reload at the
        // rate of 2 the record had before the upgrade. The last frame covers the rest of the run.
        for (size_t state : {size_t(32), s_States.size() - 1})
        {
            // The probe adds one for each frame in which a projectile has this mob as its target,
            // so a single shot can count several times and only 0 has a clear meaning.
            EXPECT_EQ("0", towers_test::Field(s_States[state], "ratelessShots")) << s_States[state];
            // Backs up the count: the record deals 10, so a shot that flew and landed between two
            // looks of the probe would still leave 990 or less.
            EXPECT_EQ("1000", towers_test::Field(s_States[state], "ratelessHp")) << s_States[state];
        }
    }

    // A pulse every 0.5 s hits the mob exactly at its radius (5 a pulse) and not one 0.01
    // outside.
    TEST_F(TowersRun, APulseHitsTheMobAtItsRadius)
    {
        // The mob called outside stands at z 117.99, which is 2.01 from the tower at 120, and rim
        // stands at 122, exactly the radius of 2. The tower's own range is 0.1 and its damage 0,
        // so hit points lost here can come only from the pulse.
        EXPECT_EQ("1000", towers_test::Field(s_States[20], "outside"));
        // A period of 0.5 s is 30 frames, so a pulse has come by frame 40. The check asks only for
        // some loss and does not fix the number of pulses to a frame.
        EXPECT_NE("1000", towers_test::Field(s_States[40], "rim"));
        EXPECT_EQ("1000", towers_test::Field(s_States.back(), "outside"));
    }

    // Speed 0 arrives at once. The splash walks on past the first and a middle mob of the list
    // it kills; the mob at the radius is hit, 0.01 beyond is not, the flyer is passed over;
    // the dead get no slow, the living do.
    TEST_F(TowersRun, ASplashKillsAlongTheListAndOnlyTheLivingAreSlowed)
    {
        // The shot deals 20 and its splash half of that within 1. The target u goes from 1000 to
        // 980; v, at distance 1, loses 10 and has 990; w, at 1.01, keeps 1000. The flyer is at
        // distance 1 as well and keeps its 80, a number that comes from the mob database and
        // changes with it. k1 and k2 have 1 hit point and die. v comes right after k2 in the list:
        // if a death made the walk skip the next mob, v would stay at 1000.
        EXPECT_TRUE(Has(3, " flightless False u 980/True v 990/True w 1000 fl 80 k True/True/False/False")) << s_States[3];
    }

    // Type 4 flies as type 0, dropping; an unknown type flies straight, lands on the aim point
    // on its arrival frame and hits; a shot whose target died flies on, hits nobody and goes
    // back to the pool.
    TEST_F(TowersRun, ProjectilesFlyByTheirTypeAndAShotAtTheDeadHitsNobody)
    {
        bool wasFlying = false, dropped = false;
        size_t arrived = 0;
        for (size_t frame = 3; frame < s_States.size(); ++frame)
        {
            // Both shots start at the same point, aim at mobs in the same place and have the same
            // speed, so only their type could part them. The probe also answers True once either
            // has landed, because the pool may then have given the instance to another tower.
            EXPECT_EQ("True", towers_test::Field(s_States[frame], "same")) << frame;
            if (towers_test::Field(s_States[frame], "oddActive") == "True")
            {
                wasFlying = true;
                // The value is the distance from the straight line between start and aim point,
                // printed with three decimals, so 0 allows for less than half a thousandth of
                // rounding.
                EXPECT_EQ("0", towers_test::Field(s_States[frame], "odd")) << s_States[frame];
                if (towers_test::Field(s_States[frame], "oddAtAim") == "True" && arrived == 0)
                    arrived = frame;
            }
            // The shell starts at a height of 2. Its height counts only while it is active, since
            // an instance lying in the pool may be anywhere.
            dropped |= std::stof(towers_test::Field(s_States[frame], "drop")) < 2.0f && towers_test::Field(s_States[frame], "dropActive") == "True";
        }
        // Without this the checks on the straight flight could pass by never having run.
        EXPECT_TRUE(wasFlying);
        EXPECT_TRUE(dropped);
        EXPECT_EQ("False", towers_test::Field(s_States.back(), "oddActive"));
        // 1000 less the record's 7: the shot with the unknown type hit once, and nothing else
        // touched its target.
        EXPECT_EQ("993", towers_test::Field(s_States.back(), "straightHp"));
        // Before the turret's first volley, which takes the pooled bullet again.
        EXPECT_EQ("False", towers_test::Field(s_States[15], "deadShot")) << s_States[15];
        // The target died at frame 2, and the shot now keeps a fixed aim point instead of
        // following a mob. Frame 5 is early enough that the instance is still this shot.
        EXPECT_EQ("True", towers_test::Field(s_States[5], "locked")) << s_States[5];
        // The neighbour stands 0.5 from the dead target, well inside the splash radius of 3 the
        // shot carries, so its full hit points show that the landing set off nothing.
        EXPECT_EQ("1000", towers_test::Field(s_States.back(), "neighbour"));
    }

    // The turret turns 90 degrees at the prefab's 360 a second, a quarter second or 15
    // frames from its first update at frame 2, and fires only once both aim flags are set.
    // The charging tower's shot is full when loaded, 0 after the volley, grows while it
    // reloads, and the launched shot leaves the muzzle for the projectiles' root.
    TEST_F(TowersRun, TheTurretFiresOnceAimedAndTheChargingTowerGrowsItsShot)
    {
        // The probe takes its turn before the towers, so a volley fired during one frame is seen
        // at the next. Fifteen updates from frame 2 end with frame 16, which the probe sees at 17;
        // the frames up to 20 leave room for rounding in the turn. If the turret never fires, the
        // -1 fails the check as well. firedAt is set only after the turret has been seen loaded,
        // so a turret that starts empty does not count as having fired.
        const int fired = std::stoi(towers_test::Field(s_States.back(), "firedAt"));
        EXPECT_TRUE(fired >= 17 && fired <= 20) << fired;
        // Both flags are read on the frame that sets firedAt, and later frames do not overwrite
        // them.
        EXPECT_EQ("True/True", towers_test::Field(s_States.back(), "aimedAtFire"));
        // The charge is the particles' start size divided by 0.5, so 1 is a full shot. It is read
        // right after the tower is made, before its first update.
        EXPECT_TRUE(Has(1, " charge 1")) << s_States[1];
        // The charging tower has no mob in range until the probe places one at distance 1 on frame
        // 12, so its volley cannot come earlier.
        size_t volley = 12;
        // One update after the volley the charge is already about 0.033, so the frame that prints
        // 0 is the exact start of the reload, and the frames below are counted from it.
        while (volley < s_States.size() && towers_test::Field(s_States[volley], "charge") != "0")
            ++volley;
        // Ends the test if no volley came, before volley is used as an index.
        ASSERT_LT(volley, s_States.size());
        // The probe took hold of the loaded shot at frame 12, before the volley, so this follows
        // that same object after its launch and not the new one growing in the muzzle. A shot
        // still attached to the tower would move with it.
        EXPECT_EQ("True", towers_test::Field(s_States[volley], "chargedRoot")) << s_States[volley];
        // Reloading at 2 a second, the charge grows by 1/30 a frame: half after 15 frames.
        ASSERT_LT(volley + 15, s_States.size());
        // 15 times 1/30 is 0.5; printing three decimals hides the small error of adding up fifteen
        // steps.
        EXPECT_EQ("0.5", towers_test::Field(s_States[volley + 15], "charge")) << s_States[volley + 15];
    }
}

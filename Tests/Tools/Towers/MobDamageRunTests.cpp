// Mob damage, death, abilities and buffs in the player, on a 1/60 s clock: mobs placed by
// hand on straight roads of a map made in code, with records read from XML in the probe, and
// a first wave whose only group waits far past the run, so that its tally is the probe's.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/WavesLevelProbe.h"

namespace
{
    using towers_test::ProjectCopy;

    // The C# half of the tests. Act runs one scene per chosen frame and first empties the note, so
    // a noted result stands only in the state of the frame that wrote it, while money, armour,
    // health and positions are printed again each frame once their mobs exist. Scenes depend on
    // earlier ones: frame 3 kills the children born in frame 2, and frame 4 finishes the same
    // wave. A frame number changed here must therefore change in the C++ checks too. Each road
    // lies 4 units from the one before, well beyond the aura radius of 1.5 used in frame 6.
    const char* const kDamageProbe = R"cs(
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using System.Xml;
using VireoEngine;

public class DamageProbe : Probe
{
    LevelMap map;
    LevelController controller;
    readonly StringBuilder note = new StringBuilder();
    readonly List<Mob> children = new List<Mob>();
    int cleared;
    int startMoney;
    Mob aimed, weak, strong, delayed, slowed, slowedLong, healed, unhealed, burnt;
    int slowEnd = -1;

    static string F(float v) { return v.ToString("0.###", CultureInfo.InvariantCulture); }

    static MobAttributes Record(string xml)
    {
        XmlDocument document = new XmlDocument();
        document.LoadXml(xml);
        MobAttributes attributes = new MobAttributes();
        attributes.ReadXml(document.DocumentElement);
        return attributes;
    }

    static string Stats(string hp, string bounty, string type, string armour, string speed)
    {
        return "<stats hitPoints='" + hp + "' bounty='" + bounty + "' armourType='" + type + "' armour='" + armour + "' speed='" + speed + "'/>";
    }

    static string Kinds(MobAttributes a)
    {
        string line = "";
        foreach (MobAbilityTypes kind in a.GetAbilityKinds())
            line += (line.Length > 0 ? "," : "") + kind;
        return line;
    }

    void Awake()
    {
        GameLog.Enabled = true;
        EventRegistry.EventRaised += delegate(GameEvent raised)
        {
            LevelEvent level = raised as LevelEvent;
            if (level != null && level.Kind == LevelEventKind.WaveCleared)
                ++cleared;
        };
        map = new GameObject("Map").AddComponent<LevelMap>();
        map.PrepareHierarchy();
        controller = map.LevelController;
        map.Rules = new LevelState();
        map.Waves = new List<WaveDefinition>();
        WaveDefinition first = new WaveDefinition();
        first.repeatCount = 1;
        first.reward = 30;
        SpawnGroup group = new SpawnGroup();
        group.PathIndex = 0;
        group.startDelay = 1000f;
        group.interval = 1f;
        group.repeatCount = 1;
        SpawnEntry entry = new SpawnEntry();
        entry.kind = MobTypes.Grunt;
        entry.count = 1;
        group.entries = new SpawnEntry[] { entry };
        first.groups = new SpawnGroup[] { group };
        map.Waves.Add(first);
        WaveDefinition endless = new WaveDefinition();
        endless.repeatCount = 1;
        endless.endless = true;
        endless.groups = new SpawnGroup[0];
        map.Waves.Add(endless);
    }

    LinkEnd Road(float z)
    {
        PathNode a = new PathNode(new Vector3(0, 0, z)), b = new PathNode(new Vector3(40, 0, z));
        map.AddNode(a);
        map.AddNode(b);
        map.AddLink(a, b, 0, false);
        PathLink link = map.Links[map.Links.Count - 1];
        link.FirstEnd.BuildLanes();
        link.SecondEnd.BuildLanes();
        if (group0 == null)
            group0 = a;
        return link.FirstEnd;
    }
    PathNode group0;

    Mob Place(MobTypes kind, MobAttributes attributes, LinkEnd end, int lane, float x)
    {
        Mob mob = ObjectPool.SpawnMob(kind);
        if (attributes != null)
            mob.Attributes = attributes;
        mob.waveIndex = -1;
        mob.lane = lane;
        mob.linkEnd = end;
        mob.waypointIndex = 1;
        mob.target = end.Lanes[lane, 1];
        Vector3 start = end.Lanes[lane, 0];
        mob.CachedTransform.position = new Vector3(x, start.y, start.z);
        mob.FaceTarget();
        return mob;
    }

    List<Mob> NewSince(HashSet<Mob> before)
    {
        List<Mob> found = new List<Mob>();
        foreach (Mob m in controller.mobs)
            if (!before.Contains(m))
                found.Add(m);
        return found;
    }

    HashSet<Mob> Listed()
    {
        return new HashSet<Mob>(controller.mobs);
    }

    void Tables()
    {
        MobAttributes read = Record("<mob type='Warden'>" + Stats("100", "1", "Plated", "0", "1") + "<abilities>" +
                                    "<ability type='Regeneration'><stats healAmount='1' healInterval='2'/><!-- later --><stats healAmount='3' healInterval='4'/></ability>" +
                                    "<ability type='Airborne'/><ability type='RouteTrait'><stats/></ability></abilities></mob>");
        RegenerationAbility regeneration = (RegenerationAbility)read.GetAbility(MobAbilityTypes.Regeneration);
        XmlDocument written = new XmlDocument();
        XmlElement root = written.CreateElement("mob");
        written.AppendChild(root);
        read.WriteXml(root);
        MobAttributes again = new MobAttributes();
        again.ReadXml(root);
        note.Append(" regen " + F(regeneration.healAmount) + "/" + F(regeneration.healInterval) + " kinds " + Kinds(read) + " again " + Kinds(again) +
                    " written " + root.SelectSingleNode("abilities").OuterXml.Replace(" ", "_"));
        string shipped = "";
        foreach (MobTypes kind in MobDatabase.GetKinds())
            shipped += " " + kind + ":" + Kinds(MobDatabase.Get(kind));
        note.Append(" shipped" + shipped);
        SpawnOnHitAbility hit = (SpawnOnHitAbility)MobDatabase.Get(MobTypes.Brood).GetAbility(MobAbilityTypes.SpawnOnHit);
        ArmourAuraAbility aura = (ArmourAuraAbility)MobDatabase.Get(MobTypes.Warden).GetAbility(MobAbilityTypes.ArmourAura);
        note.Append(" brood " + hit.mobType + "/" + hit.spawnCount + "/" + hit.charges + " aura " + F(aura.armourBonus) + "/" + F(aura.radius));
    }

    protected override void Act(int frame)
    {
        note.Length = 0;
        if (frame == 0)
        {
            Tables();
            return;
        }
        if (controller.waves == null)
            return;
        WaveController waves = controller.waves;
        if (frame == 1)
        {
            waves.CallNextWaveEarly();
            LinkEnd road = Road(0);
            string onHit = "<abilities><ability type='SpawnOnHit'><stats mobType='Runner' spawnCount='1' charges='2'/></ability></abilities></mob>";
            Mob hit = Place(MobTypes.Grunt, Record("<mob>" + Stats("100", "0", "Plated", "5", "0") + onHit), road, 0, 5);
            hit.TakeDamage(20, DamageTypes.Frost);
            string first = F(hit.HitPoints) + "/" + hit.SpawnCharges;
            hit.TakeDamage(3, DamageTypes.Fire);
            note.Append(" hit " + first + " " + F(hit.HitPoints) + "/" + hit.SpawnCharges);
            Mob killed = Place(MobTypes.Grunt, Record("<mob>" + Stats("10", "0", "Plated", "0", "0") + onHit), road, 1, 5);
            HashSet<Mob> before = Listed();
            killed.TakeDamage(100, DamageTypes.Frost);
            note.Append(" killing " + NewSince(before).Count + "/" + killed.SpawnCharges + "/" + killed.IsDead);
            Mob warden = Place(MobTypes.Warden, null, road, 2, 5);
            warden.TakeDamage(50, DamageTypes.Frost);
            note.Append(" immune " + F(warden.HitPoints) + "/" + warden.IsImmune(DamageTypes.Frost));
            warden.Kill(false, 0f);
            note.Append(" deathEffect " + (hit.deathEffect != null ? hit.deathEffect.GetType().Name + "/" + hit.deathEffect.EffectType : "none"));
            return;
        }
        if (frame == 2)
        {
            // The wave's own Grunt waits; the Splitter counts as the wave's second mob.
            LinkEnd road = Road(4);
            Mob splitter = Place(MobTypes.Splitter, Record("<mob>" + Stats("100", "14", "Plated", "0", "0") +
                                 "<abilities><ability type='SpawnOnKill'><stats mobType='Grunt' spawnCount='3'/></ability></abilities></mob>"), road, 1, 20);
            splitter.waveIndex = 0;
            waves.AddExpectedMobs(0, 1);
            startMoney = controller.money;
            HashSet<Mob> before = Listed();
            splitter.TakeRawDamage(1000);
            children.AddRange(NewSince(before));
            string waveIndices = "";
            foreach (Mob child in children)
                waveIndices += child.waveIndex;
            note.Append(" split " + waves.Remaining(0) + " children " + waveIndices + " bounty " + (controller.money - startMoney));
            // Children of a kind without a prefab are written off at once, logged once a kind.
            for (int i = 0; i < 2; ++i)
            {
                Mob parent = Place(MobTypes.Splitter, Record("<mob>" + Stats("100", "0", "Plated", "0", "0") +
                                   "<abilities><ability type='SpawnOnKill'><stats mobType='Brood' spawnCount='2'/></ability></abilities></mob>"), road, 2, 20);
                parent.waveIndex = 0;
                waves.AddExpectedMobs(0, 1);
                parent.Kill(true, 0f);
            }
            int logged = 0;
            foreach (string entry in GameLog.Lines)
                if (entry.Contains("No mob of the kind Brood can be made"))
                    ++logged;
            note.Append(" unmade " + waves.Remaining(0) + " logged " + logged);
            return;
        }
        if (frame == 3)
        {
            foreach (Mob child in children)
                child.Kill(false, 0f);
            note.Append(" childrenGone " + waves.Remaining(0) + " cleared " + cleared);
            return;
        }
        if (frame == 4)
        {
            int money = controller.money;
            waves.ReportMobsGone(0, 1);
            waves.ReportMobsGone(0, 1);
            int logged = 0;
            foreach (string entry in GameLog.Lines)
                if (entry.Contains("Mobs reported gone from the cleared wave 0"))
                    ++logged;
            note.Append(" wave " + waves.Remaining(0) + " cleared " + cleared + " reward " + (controller.money - money) + " logged " + logged);
            return;
        }
        if (frame == 5)
        {
            LinkEnd road = Road(8);
            Mob splitter = Place(MobTypes.Splitter, Record("<mob>" + Stats("100", "0", "Plated", "0", "0") +
                                 "<abilities><ability type='SpawnOnKill'><stats mobType='Grunt' spawnCount='6'/></ability></abilities></mob>"), road, 2, 20);
            HashSet<Mob> before = Listed();
            splitter.Kill(true, 0f);
            string lanes = "";
            bool sameX = true;
            foreach (Mob child in NewSince(before))
            {
                lanes += child.lane;
                sameX &= Mathf.Abs(child.transform.position.x - 20f) < 1e-3f && child.target == road.Lanes[child.lane, 1];
            }
            note.Append(" six " + lanes + " along " + sameX);
            Mob boss = Place(MobTypes.Warlord, null, road, 0, 30);
            boss.Kill(true, 0f);
            note.Append(" boss " + controller.levelState.BossKilled + " endless " + map.Waves[1].endless);
            return;
        }
        if (frame == 6)
        {
            LinkEnd road = Road(12);
            string aura = "<abilities><ability type='ArmourAura'><stats armour='{0}' radius='1.5'/></ability></abilities></mob>";
            aimed = Place(MobTypes.Grunt, Record("<mob>" + Stats("100", "0", "Plated", "1", "0") + "</mob>"), road, 1, 20);
            weak = Place(MobTypes.Grunt, Record("<mob>" + Stats("100", "0", "Plated", "0", "0") + string.Format(aura, 2)), road, 1, 21);
            strong = Place(MobTypes.Grunt, Record("<mob>" + Stats("100", "0", "Plated", "0", "0") + string.Format(aura, 3)), road, 1, 19);
            return;
        }
        if (frame == 10)
            strong.transform.position = new Vector3(35, 0, strong.transform.position.z);
        if (frame == 14)
            weak.Kill(false, 0f);
        if (frame == 20)
        {
            LinkEnd road = Road(16);
            delayed = Place(MobTypes.Grunt, Record("<mob>" + Stats("100", "50", "Plated", "0", "1") + "</mob>"), road, 0, 1);
            return;
        }
        if (frame == 21)
        {
            startMoney = controller.money;
            delayed.Kill(false, 1.5f);
            note.Append(" delayed listed " + delayed.IsListed);
        }
        if (frame == 30)
        {
            LinkEnd road = Road(20);
            string plain = "<mob>" + Stats("100", "0", "Plated", "0", "2") + "</mob>";
            slowed = Place(MobTypes.Grunt, Record(plain), road, 0, 1);
            new SlowBuff(1.5f, 0f).AttachTo(slowed);
            slowedLong = Place(MobTypes.Grunt, Record(plain), road, 1, 1);
            new SlowBuff(0.25f, 1.0f).AttachTo(slowedLong);
            note.Append(" slowed " + F(slowed.SpeedFactor) + "/" + F(slowed.Speed) + " " + F(slowedLong.SpeedFactor));
            string still = "<mob>" + Stats("100", "0", "Plated", "0", "0") + "</mob>";
            healed = Place(MobTypes.Grunt, Record(still), road, 2, 1);
            new RegenerationBuff(10f, 0.5f).AttachTo(healed);
            unhealed = Place(MobTypes.Grunt, Record(still), road, 3, 1);
            new RegenerationBuff(null).AttachTo(unhealed);
            unhealed.TakeRawDamage(30);
            burnt = Place(MobTypes.Grunt, Record(still), road, 3, 10);
            new DamageOverTimeBuff(1f, 0f, 0.49f).AttachTo(burnt);
            return;
        }
        if (frame == 100)
            healed.TakeRawDamage(30);
        if (slowedLong != null && slowEnd < 0 && !slowedLong.HasBuff(BuffTypes.Slow))
            slowEnd = frame;
    }

    protected override string State()
    {
        string line = "money " + controller.money;
        if (aimed != null)
            line += " armour " + F(aimed.Armour);
        if (delayed != null)
            line += " kx " + F(delayed.transform.position.x) + " kdead " + delayed.IsDead + " klisted " + delayed.IsListed;
        if (slowed != null)
            line += " factor " + F(slowed.SpeedFactor) + " slowEnd " + slowEnd + " healed " + F(healed.HitPoints) + " unhealed " + F(unhealed.HitPoints) +
                    " burnt " + F(burnt.HitPoints) + " burning " + burnt.HasBuff(BuffTypes.DamageOverTime);
        return line + note;
    }
}
)cs";

    // Builds and plays the probe once for the whole suite, after which the tests only read the
    // recorded text. No test changes the shared state, so they may run in any order or alone,
    // although the scenes inside the run build on one another.
    class MobDamageRun : public ::testing::Test
    {
    protected:
        // Makes no assertions itself: the outcome is kept in the static members and SetUp checks
        // it before every test, so a failed build or run is reported by each test with its log.
        static void SetUpTestSuite()
        {
            // The suite owns this copy through a raw pointer until TearDownTestSuite deletes it.
            // It has to exist before BuildCopy, which fills it and leaves the result in
            // buildStatus and buildLog.
            s_Copy = new ProjectCopy();
            // The script's path, its C# class and the component in the scene object all carry the
            // name DamageProbe and have to be renamed together. The Brood prefab is listed because
            // the scene in frame 2 needs a kind whose children cannot be made, while the rest of
            // the probe reads only that kind's record.
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/DamageProbe.cs", kDamageProbe}, {"Resources/Prefabs/Mobs/Brood.prefab", ""}},
                                   {R"({"name": "Probe", "components": [{"script": "DamageProbe"}]})"});
            // Skipped after a failed build, which leaves s_Status at -1. At 1/60 s a step, 200
            // frames are about 3.3 s of game time, far short of the first group's delay of 1000 s,
            // so no mob of the wave appears by itself. The dummy audio driver lets SDL run without
            // a sound device.
            if (s_Copy->buildStatus == 0)
                s_Status = towers_test::Play(*s_Copy, 200, {"--fixed-step", "0.0166666667"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, s_Output);
            // Splits the output into one state per frame, so that an index into s_States is the
            // probe's frame number. It also runs when nothing was played; SetUp's size check then
            // stops the tests.
            s_States = towers_test::States(s_Output);
        }

        static void TearDownTestSuite()
        {
            // Only the copy is released here. The output and the states are plain values that do
            // not point into it.
            delete s_Copy;
            s_Copy = nullptr;
        }

        // A fatal failure in SetUp makes googletest skip the test body. The bodies rely on this,
        // as they index s_States without checks of their own.
        void SetUp() override
        {
            // The three checks go from cause to effect: a broken build would also give a bad
            // status and no states, so the first failure shown is the one to look at, with the
            // compiler's log rather than the player's output.
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
            ASSERT_EQ(0, s_Status) << s_Output;
            // The exact count matters: frame 199 is read through back() and by the healing loop,
            // and a missing or extra state would shift the frame numbers that the tests use.
            ASSERT_EQ(200u, s_States.size()) << s_Output;
        }

        // Looks for a run of text inside one frame's state. The parts passed in mostly begin with
        // a space, which ties them to the start of a field name, so that \" hit \" is not found in
        // the middle of another word.
        static bool Has(size_t frame, const std::string& part)
        {
            return s_States[frame].find(part) != std::string::npos;
        }

        static ProjectCopy* s_Copy;
        // Starts at -1 so that a run which never took place cannot pass for a successful one with
        // status 0.
        static int s_Status;
        static std::string s_Output;
        // Indexed by frame, from 0 to 199 once SetUp has passed.
        static std::vector<std::string> s_States;
    };

    ProjectCopy* MobDamageRun::s_Copy = nullptr;
    int MobDamageRun::s_Status = -1;
    std::string MobDamageRun::s_Output;
    std::vector<std::string> MobDamageRun::s_States;

    // The last parameter element wins and a comment is passed over; kinds 0 and 1 go out with
    // an empty parameter element and come back; the shipped table gives every kind its
    // abilities.
    TEST_F(MobDamageRun, AbilityRecordsReadTheLastParametersAndRoundTripThroughTheWriter)
    {
        // The record gives 1/2 first and 3/4 second, so 3/4 shows that the later element replaced
        // the earlier one. The second list of kinds comes from a fresh record read from the
        // written element, so an ability lost by either the writer or the reader would be missing
        // from it.
        EXPECT_TRUE(Has(0, " regen 3/4 kinds Regeneration,Airborne,RouteTrait again Regeneration,Airborne,RouteTrait")) << s_States[0];
        // The probe turns spaces in the written XML into underscores, which keeps it a single word
        // in the state line; hence the odd spelling here. Finding both elements side by side also
        // fixes their order in the output.
        EXPECT_TRUE(Has(0, "<ability_type=\"Airborne\"><stats_/></ability><ability_type=\"RouteTrait\"><stats_/></ability>")) << s_States[0];
        // Follows the order of MobDatabase.GetKinds, so a reordered table fails as well as a
        // changed one. Grunt has no abilities, and its colon is followed directly by the space
        // before Runner. The closing numbers are spawn count and charges for the Brood, then
        // armour bonus and radius for the Warden.
        EXPECT_TRUE(Has(0, " shipped Grunt: Runner:RouteTrait Flyer:Airborne Splitter:SpawnOnKill,Regeneration Brood:SpawnOnHit "
                           "Warden:ArmourAura,Immune Warlord:Boss brood Runner/1/2 aura 2/1.5"))
            << s_States[0];
        // Searches the whole output rather than one frame, so an exception in any later scene is
        // reported here as well.
        EXPECT_EQ(0, towers_test::CountLines(s_Output, "Exception")) << s_Output;
    }

    // Frost on Plated is 1.5: 20 x 1.5 - 5 deals 25; Fire on Plated is 1.0: 3 - 5 deals 0 and
    // still uses a spawn charge. The killing hit spawns no children and keeps its charges; the
    // Warden ignores its immune kind.
    TEST_F(MobDamageRun, DamageGoesThroughTheTableAndArmourAndTheKillingHitSpawnsNothing)
    {
        // Each pair is health and remaining charges: 100 - 25 leaves 75 with one of two charges
        // spent, and the harmless Fire hit leaves 75 with none. For the killed mob the probe lists
        // the mobs before the hit and counts the newcomers afterwards, giving 0. The Warden is
        // placed without a record of its own and so keeps its shipped one, whose 180 health is
        // untouched by 50 Frost.
        EXPECT_TRUE(Has(1, " hit 75/1 75/0 killing 0/2/True immune 180/True")) << s_States[1];
        // The prefab's death effect is a particle effect, linked to the field of its base class.
        EXPECT_TRUE(Has(1, " deathEffect ParticleEffect/DeathPuff")) << s_States[1];
    }

    // Three children join the wave's tally before the parent leaves it (2 - 1 + 3), carry its
    // index, and the wave clears only after them and the wave's own mob; a report after the
    // clear is ignored and logged, so the reward is paid once. Children of a kind without a
    // prefab (the Brood's is gone from the copy) leave the tally at once.
    TEST_F(MobDamageRun, ASplittersChildrenCarryItsWaveWhichClearsOnceAfterThem)
    {
        // The digits 000 are the three children's wave indices written one after another. In the
        // second half each of two parents adds 1 to the tally and leaves it again, and its two
        // Brood children add nothing lasting, so 4 stays 4. Four children fail to be made, yet the
        // log holds one line for the kind.
        EXPECT_TRUE(Has(2, " split 4 children 000 bounty 14 unmade 4 logged 1")) << s_States[2];
        // Killing the three children takes 4 down to 1. What remains is the wave's own Grunt,
        // still waiting to be spawned, and it alone keeps the wave from clearing.
        EXPECT_TRUE(Has(3, " childrenGone 1 cleared 0")) << s_States[3];
        // The probe reports one mob gone twice. The first report stands for the waiting Grunt,
        // takes 1 to 0, clears the wave and pays its reward of 30; the second finds the wave
        // cleared. Money is read before both, so a second payment would show as 60.
        EXPECT_TRUE(Has(4, " wave 0 cleared 1 reward 30 logged 1")) << s_States[4];
    }

    // Six children on four lanes from lane 2: children 0, 4 and 5 on the parent's lane, 1-3 on
    // the others in some order, all as far along as the parent. The boss sets the flag and
    // ends the queued endless wave.
    TEST_F(MobDamageRun, SixChildrenSpreadOverFourLanesAndABossEndsTheEndlessWaves)
    {
        // One digit per child, in the order in which the controller lists the new mobs, so the
        // positions below are also the order of spawning.
        const std::string lanes = towers_test::Field(s_States[5], "six");
        // Fatal, because the checks below index up to lanes[5].
        ASSERT_EQ(6u, lanes.size()) << s_States[5];
        EXPECT_EQ('2', lanes[0]);
        EXPECT_EQ('2', lanes[4]);
        EXPECT_EQ('2', lanes[5]);
        // Comparing sets leaves the order of the three lanes open but still demands all of them: a
        // lane used twice would leave the set with fewer than three members.
        EXPECT_EQ((std::set<char>{'0', '1', '3'}), (std::set<char>{lanes[1], lanes[2], lanes[3]})) << lanes;
        // \"along\" holds only if every child stands within 0.001 of x = 20 and heads for the
        // second waypoint of its own lane, not the parent's. The second wave starts with endless
        // set to true, so False can only come from the run, where the boss dies just before the
        // flag is read.
        EXPECT_TRUE(Has(5, " along True boss True endless False")) << s_States[5];
    }

    // Of two overlapping auras the stronger (3) is kept; when it moves away the buff ends the
    // frame after and the weaker one (2) takes over; when that source dies the armour is back
    // at 1.
    TEST_F(MobDamageRun, TheStrongerAuraIsKeptAndEachEndsTheFrameAfterItsSourceGoes)
    {
        // Both sources stand 1 unit from the aimed mob, inside the radius of 1.5. Its own armour
        // of 1 plus 3 gives 4; adding both auras would give 6.
        EXPECT_EQ("4", towers_test::Field(s_States[9], "armour")) << s_States[9];
        // The strong source jumps to x = 35 in frame 10, 15 units away, so only the weaker aura is
        // left: 1 + 2. Reading three frames after the change leaves time for the old buff to end
        // and the new one to be attached.
        EXPECT_EQ("3", towers_test::Field(s_States[13], "armour")) << s_States[13];
        // The weak source is killed in frame 14. A result of exactly 1 also shows that attaching
        // and removing the buffs in turn left no remainder in the armour.
        EXPECT_EQ("1", towers_test::Field(s_States[17], "armour")) << s_States[17];
    }

    // Killed without bounty after 1.5 s: off the target list at once, walking on for 90 frames,
    // then dead, and the money unchanged.
    TEST_F(MobDamageRun, ADelayedKillLeavesTheListAtOnceAndDiesLaterWithoutBounty)
    {
        // Read in the same Act call that orders the kill, so the mob has left the list before any
        // further update.
        EXPECT_TRUE(Has(21, " delayed listed False")) << s_States[21];
        // 1.5 s is 90 steps, which puts the death near frame 111. Looking at frames 109 and 113
        // leaves two frames on either side for the rounding of summed float steps.
        EXPECT_EQ("False", towers_test::Field(s_States[21 + 88], "kdead")) << s_States[21 + 88];
        // At speed 1 the eight frames between these states cover about 0.13 units, well above the
        // three decimals printed, so a mob that had stopped would give equal values and fail.
        EXPECT_LT(std::stof(towers_test::Field(s_States[21 + 80], "kx")), std::stof(towers_test::Field(s_States[21 + 88], "kx")));
        EXPECT_EQ("True", towers_test::Field(s_States[21 + 92], "kdead")) << s_States[21 + 92];
        // The mob's record carries a bounty of 50, so a payment at its death would be visible. The
        // starting figure comes from frame 21, the frame of the kill order.
        EXPECT_EQ(towers_test::Field(s_States[21], "money"), towers_test::Field(s_States[21 + 92], "money"));
    }

    // A slow of 1.5 on a factor of 1 stops it at 0 and gives back only what it took (1 again,
    // not 1.5); duration 0 ends at the first update, duration 1.0 after a second of steps.
    // Regeneration waits at full health, heals on the frame after a hurt, then waits more than
    // its interval; without a record it never heals. Damage over time with interval 0 ticks
    // every frame until 0.49 + 0.1 s have run out: 36 ticks.
    TEST_F(MobDamageRun, BuffsSlowHealAndBurnByTheirRules)
    {
        // 1 - 1.5 is held at 0 rather than going negative, and the speed of 2 becomes 0 with it.
        // The second mob shows an ordinary slow: 1 - 0.25 = 0.75.
        EXPECT_TRUE(Has(30, " slowed 0/0 0.75")) << s_States[30];
        EXPECT_EQ("1", towers_test::Field(s_States[32], "factor")) << s_States[32];
        // The probe stores the first frame on which the one-second slow is gone and does not
        // overwrite it, so the last state has the final value. It stays at -1 if the slow never
        // ends, which the range below rejects.
        const int slowEnd = std::stoi(towers_test::Field(s_States.back(), "slowEnd"));
        // Attached at frame 30: sixty 1/60 s steps (a sixty-first where their float sum falls
        // short of 1.0) before the detaching update, seen by the next frame's probe.
        EXPECT_TRUE(slowEnd >= 91 && slowEnd <= 93) << slowEnd;
        // The regeneration buff has been attached since frame 30, more than two of its 0.5 s
        // intervals, without lifting health above 100.
        EXPECT_EQ("100", towers_test::Field(s_States[99], "healed")) << s_States[99];
        // The hurt of 30 in frame 100 leaves 70, and the first heal of 10 follows at once instead
        // of after a full interval.
        EXPECT_EQ("80", towers_test::Field(s_States[101], "healed")) << s_States[101];
        // Finds the first frame after that heal on which health changes again. The limit of 200
        // keeps the index valid, and a second heal that never comes ends the loop at 200, outside
        // the accepted range.
        int next = 102;
        while (next < 200 && towers_test::Field(s_States[size_t(next)], "healed") == "80")
            ++next;
        // 0.5 s is 30 steps, so counting from frame 101 the next heal cannot be due before 131.
        // The wait has to exceed the interval, and float rounding may add a step, hence the window
        // of three frames.
        EXPECT_TRUE(next >= 131 && next <= 133) << next;
        // 100 - 30, still unhealed at the end of the run, some 170 frames after the hurt.
        EXPECT_EQ("70", towers_test::Field(s_States.back(), "unhealed")) << s_States.back();
        // 0.59 s is 35.4 steps, so the 36th is the one that uses up the time and it still deals
        // its damage: 100 - 36 x 1 = 64.
        EXPECT_EQ("64", towers_test::Field(s_States.back(), "burnt")) << s_States.back();
        // Checked together with the health, this shows that the burning stopped because the buff
        // was removed, not merely because the run ended first.
        EXPECT_EQ("False", towers_test::Field(s_States.back(), "burning")) << s_States.back();
    }
}

using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using NUnit.Framework;

namespace TowersTests
{
    // The level design's bytes: the writer's output read back through the design binder, the
    // binder's refusals and the link-end codes the writer and the map share.
    [TestFixture]
    public class LevelDesignTests
    {
        const string Layout = @"<layout>
  <nodes>
    <node x='0' z='1.5'/>
    <node x='4' z='0'>
      <route link='2' end='first'><trait has='false'/><trap index='0' holds='false'/></route>
      <route link='1'/>
    </node>
    <node x='8' z='0'><trigger action='exit' income='0'><income index='0'/></trigger><trigger action='vanish'/></node>
    <node x='4' z='4'><trigger action='goal'/><trigger action='vanish'/></node>
  </nodes>
  <links>
    <link from='0' to='1'/>
    <link from='1' to='2' kind='1' marked='true'/>
    <link from='1' to='3'/>
  </links>
  <buildPlaces><place x='1' z='2'/></buildPlaces>
  <waves>
    <wave delay='4.5' repeat='2' reward='15' minDifficulty='1'>
      <group node='0' startDelay='0.5' interval='2' repeat='3' grow='true' accelerate='true' intervalStep='0.1' minInterval='0.2'>
        <mob kind='Runner' count='2'/><mob kind='Warlord'/>
      </group>
    </wave>
    <wave endless='true'><group node='0'><mob kind='Grunt'/></group></wave>
  </waves>
  <traps><trap x='0' z='1' active='true' easy='1' normal='2' hard='3'><node index='0'/></trap></traps>
  <incomes><income x='9' z='1' yaw='90' cost='40' amount='5' interval='2.5' active='true'/></incomes>
  <rules needBossKilled='true' needMarkers='true' survivalTime='30'><marker index='0'/></rules>
</layout>";

        [Test]
        public void TheWrittenDesignReadsBackWithEveryMemberInOrder()
        {
            LevelLayout design = DesignBinder.Read(LevelDesignWriter.Write(Layout));
            Assert.AreEqual(4, design.Nodes.Length);
            Assert.AreEqual(1.5f, design.Nodes[0].Position.z);
            Assert.AreEqual(-1, design.Nodes[0].Link);
            RouteRule first = (RouteRule)design.Nodes[1].RouteRules[0];
            Assert.AreEqual(4, first.TargetCode);
            Assert.AreEqual(2, first.Conditions.Count);
            Assert.IsFalse(((AbilityCondition)first.Conditions[0]).Expected);
            Assert.AreEqual(0, ((TrapCondition)first.Conditions[1]).TargetIndex);
            Assert.AreEqual(2, ((RouteRule)design.Nodes[1].RouteRules[1]).TargetCode);
            TriggerRule exit = (TriggerRule)design.Nodes[2].TriggerRules[0];
            Assert.AreEqual(0, ((ExitAction)exit.Action).TargetIndex);
            Assert.AreEqual(2, ((IncomeCondition)exit.Conditions[0]).Kind);
            Assert.IsInstanceOf<VanishAction>(((TriggerRule)design.Nodes[2].TriggerRules[1]).Action);

            Assert.AreEqual(3, design.Links.Length);
            Assert.AreEqual(1, design.Links[1].From);
            Assert.AreEqual(2, design.Links[1].To);
            Assert.AreEqual(1, design.Links[1].Kind);
            Assert.IsTrue(design.Links[1].Marked);
            Assert.AreEqual(1, design.BuildPlaces.Length);
            Assert.IsInstanceOf<EmptyRecord>(design.Reserved);

            WaveDefinition wave = design.Waves[0];
            Assert.AreEqual(4.5f, wave.delay);
            Assert.AreEqual(2, wave.repeatCount);
            Assert.AreEqual(15, wave.reward);
            Assert.AreEqual(1, wave.minDifficulty);
            SpawnGroup group = wave.groups[0];
            Assert.AreEqual(0, group.PathIndex);
            Assert.AreEqual(0.5f, group.startDelay);
            Assert.AreEqual(3, group.repeatCount);
            Assert.IsTrue(group.grow && group.accelerate);
            Assert.AreEqual(0.1f, group.intervalStep);
            Assert.AreEqual(0.2f, group.minInterval);
            Assert.AreEqual(MobTypes.Runner, group.entries[0].kind);
            Assert.AreEqual(2, group.entries[0].count);
            Assert.AreEqual(MobTypes.Warlord, group.entries[1].kind);
            Assert.AreEqual(1, group.entries[1].count);
            Assert.IsTrue(design.Waves[1].endless);

            TrapMarkerRecord trap = design.TrapMarkers[0];
            Assert.IsTrue(trap.Active);
            CollectionAssert.AreEqual(new short[] { 0 }, trap.Links);
            Assert.AreEqual(new[] { 1, 2, 3 }, new[] { trap.EasyCost, trap.NormalCost, trap.HardCost });
            IncomeMarkerRecord income = design.IncomeMarkers[0];
            Assert.AreEqual(new object[] { true, 90f, 40, 5, 2.5f }, new object[] { income.Active, income.Heading, income.Cost, income.Amount, income.Interval });
            LevelState rules = design.Rules;
            Assert.IsTrue(rules.NeedBossKilled && rules.NeedMarkers);
            Assert.IsFalse(rules.NeedWavesCleared || rules.BossKilled);
            Assert.AreEqual(30f, rules.SurvivalTime);
            CollectionAssert.AreEqual(new short[] { 0 }, rules.MarkerIndices);
        }

        static byte[] Serialized(object value)
        {
            using (MemoryStream stream = new MemoryStream())
            {
                new BinaryFormatter().Serialize(stream, value);
                return stream.ToArray();
            }
        }

        [Test]
        public void TheBinderRefusesTypesOutsideTheDesign()
        {
            LevelLayout layout = new LevelLayout();
            layout.Reserved = new EmptyRecord();
            layout.Nodes = new LayoutNode[] { new LayoutNode(0, 0, 0) };
            layout.Nodes[0].RouteRules = new object[] { new Hashtable() };
            SerializationException refused = Assert.Throws<SerializationException>(() => DesignBinder.Read(Serialized(layout)));
            StringAssert.Contains("System.Collections.Hashtable", refused.Message);
            Assert.Throws<SerializationException>(() => DesignBinder.Read(Serialized(new List<string>())));
        }

        [TestCase(3, 0, 6)]
        [TestCase(3, 1, 7)]
        [TestCase(0, 0, 0)]
        [TestCase(16383, 1, 32767)]
        public void LinkEndCodesAreTwiceTheLinkPlusTheEnd(int link, int end, int code)
        {
            Assert.AreEqual(code, LevelMap.LinkEndCode(link, end));
            Assert.AreEqual(link, LevelMap.LinkIndexOfCode(code));
            Assert.AreEqual(end, LevelMap.EndOfCode(code));
        }

        [Test]
        public void ACodePastSixteenBitsOverflows()
        {
            Assert.Throws<OverflowException>(() => LevelMap.LinkEndCode(16384, 0));
        }
    }
}

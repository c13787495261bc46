using System;
using System.Collections;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using NUnit.Framework;
using VireoEngine;

namespace TowersTests
{
    // The serializable vectors and the level-layout records.
    [TestFixture]
    public class LayoutRecordTests
    {
        static int Bits(float value)
        {
            return BitConverter.ToInt32(BitConverter.GetBytes(value), 0);
        }

        static object[] Floats()
        {
            return new object[] { -0.0f, 3.4e38f, -3.4e38f, 1.0e-45f, float.MaxValue, 0.1f };
        }

        [TestCaseSource("Floats")]
        public void VectorsCarryTheirComponentsBitForBit(float value)
        {
            Vector3 back = SerialVector.FromVector3(new Vector3(value, -value, 1.5f)).ToVector3();
            Assert.AreEqual(Bits(value), Bits(back.x));
            Assert.AreEqual(Bits(-value), Bits(back.y));
            Assert.AreEqual(Bits(1.5f), Bits(back.z));
            Vector2 flat = SerialVector2.Make(value, -value).ToVector2();
            Assert.AreEqual(Bits(value), Bits(flat.x));
            Assert.AreEqual(Bits(-value), Bits(flat.y));
        }

        [Test]
        public void ANewNodeHasNoFixedLinkEnd()
        {
            LayoutNode node = new LayoutNode(1, 2, 3);
            Assert.AreEqual(-1, node.Link);
            Assert.AreEqual(new[] { 1.0f, 2.0f, 3.0f }, new[] { node.Position.x, node.Position.y, node.Position.z });
        }

        [Test]
        public void LinkEndsAreKeptInSixteenBits()
        {
            LayoutLink link = new LayoutLink(0, 1, 2, true);
            link.From = 32767;
            Assert.AreEqual(32767, link.From);
            link.To = -32768;
            Assert.AreEqual(-32768, link.To);
            Assert.Throws<OverflowException>(delegate { link.From = 40000; });
            Assert.Throws<OverflowException>(delegate { link.To = -32769; });
            Assert.Throws<OverflowException>(delegate { new LayoutLink(40000, 0, 0, false); });
            Assert.AreEqual(32767, link.From);
            SpawnGroup group = new SpawnGroup();
            Assert.Throws<OverflowException>(delegate { group.PathIndex = 40000; });
        }

        static LevelLayout FullLayout()
        {
            LevelLayout layout = new LevelLayout();
            LayoutNode first = new LayoutNode(0, 0, 4);
            first.Link = 1;
            layout.Nodes = new[] { first, new LayoutNode(7, 0, 4), new LayoutNode(-0.0f, 1.0e-45f, 3.4e38f) };
            layout.Links = new[] { new LayoutLink(0, 1, 2, false), new LayoutLink(1, 2, 0, true) };
            layout.BuildPlaces = new[] { new SerialVector(7, 0, 4), new SerialVector(8, 0, 4) };
            layout.Reserved = new EmptyRecord();
            SpawnGroup group = new SpawnGroup();
            group.entries = new[] { new SpawnEntry { kind = MobTypes.Runner, count = 2 }, new SpawnEntry { kind = MobTypes.Grunt, count = 1 } };
            group.startDelay = 0.5f;
            group.interval = 2;
            group.grow = true;
            group.accelerate = true;
            group.repeatCount = 2;
            group.PathIndex = 2;
            WaveDefinition wave = new WaveDefinition();
            wave.groups = new[] { group, new SpawnGroup() };
            wave.endless = true;
            wave.delay = 10;
            wave.repeatCount = 3;
            wave.reward = 25;
            wave.minDifficulty = 1;
            layout.Waves = new[] { wave, new WaveDefinition() };
            layout.TrapMarkers = new[] { new TrapMarkerRecord(true, 10, 20, 30, 3, 0, 5, new short[] { 1, 2 }) };
            layout.IncomeMarkers = new[] { new IncomeMarkerRecord(false, 5, 0, 6, 40, 5, 2.5f, 90) };
            LevelState rules = new LevelState();
            rules.MarkerIndices = new short[] { 0 };
            rules.NeedMarkers = true;
            rules.NeedWavesCleared = true;
            rules.SurvivalTime = 30;
            layout.Rules = rules;
            return layout;
        }

        // Field by field through the whole graph; floats by their bits.
        static void AssertSame(object expected, object actual, string path)
        {
            if (expected == null || actual == null)
            {
                Assert.AreEqual(expected == null, actual == null, path);
                return;
            }
            Type type = expected.GetType();
            Assert.AreEqual(type, actual.GetType(), path);
            if (type == typeof(float))
            {
                Assert.AreEqual(Bits((float)expected), Bits((float)actual), path);
                return;
            }
            if (type.IsPrimitive || type.IsEnum || type == typeof(string))
            {
                Assert.AreEqual(expected, actual, path);
                return;
            }
            if (type.IsArray)
            {
                IList left = (IList)expected;
                IList right = (IList)actual;
                Assert.AreEqual(left.Count, right.Count, path);
                for (int i = 0; i < left.Count; ++i)
                    AssertSame(left[i], right[i], path + "[" + i + "]");
                return;
            }
            int fields = 0;
            for (Type level = type; level != null && level != typeof(object); level = level.BaseType)
                foreach (FieldInfo field in level.GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly))
                {
                    ++fields;
                    AssertSame(field.GetValue(expected), field.GetValue(actual), path + "." + field.Name);
                }
        }

        [Test]
        public void ALayoutWithAllItsMembersComesBackThroughTheBinaryFormatter()
        {
            LevelLayout layout = FullLayout();
            MemoryStream stream = new MemoryStream();
            new BinaryFormatter().Serialize(stream, layout);
            stream.Position = 0;
            LevelLayout back = (LevelLayout)new BinaryFormatter().Deserialize(stream);
            AssertSame(layout, back, "layout");
            // The members in the map's order.
            string[] order = Array.ConvertAll(typeof(LevelLayout).GetFields(), delegate(FieldInfo f) { return f.FieldType.Name; });
            Assert.AreEqual(new[] { "LayoutNode[]", "LayoutLink[]", "SerialVector[]", "EmptyRecord", "WaveDefinition[]", "TrapMarkerRecord[]",
                                    "IncomeMarkerRecord[]", "LevelState" }, order);
            Assert.AreEqual(2, back.Waves[0].groups[0].PathIndex);
            Assert.AreEqual(new short[] { 1, 2 }, back.TrapMarkers[0].Links);
            Assert.AreEqual(90.0f, back.IncomeMarkers[0].Heading);
            Assert.AreEqual(2.5f, back.IncomeMarkers[0].Interval);
            Assert.AreEqual(30, back.TrapMarkers[0].HardCost);
        }

        [Test]
        public void NewRecordsHoldTheirDefaults()
        {
            WaveDefinition wave = new WaveDefinition();
            Assert.AreEqual(1, wave.repeatCount);
            Assert.AreEqual(0, wave.groups.Length);
            SpawnGroup group = new SpawnGroup();
            Assert.AreEqual(new object[] { 1.0f, 1, 0.05f, 0.05f, 1, 0 },
                            new object[] { group.interval, group.reserved, group.intervalStep, group.minInterval, group.repeatCount, group.PathIndex });
            Assert.AreEqual(1.0f, new LevelState().SurvivalTime);
            LevelLayout layout = new LevelLayout();
            Assert.IsNull(layout.Nodes);
            Assert.IsNull(layout.Rules);
        }
    }
}

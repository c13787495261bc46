using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using System.Threading;
using NUnit.Framework;
using Serialization;
using VireoEngine;

namespace VireoEngineTests
{
    public class FloatsAndFriends
    {
        public float f;
        public double d;
        public object any;
        public List<object> mixed;
    }

    public class SerializerJsonTests
    {
        [Test]
        public void EveryKindOfMemberRoundTripsThroughJson()
        {
            Holder h = SerializerTests.MakeHolder();
            string text = VireoSerializer.JSONSerialize(h);
            SerializerTests.AssertHolder(h, VireoSerializer.JSONDeserialize<Holder>(text));
        }

        [Test]
        public void AGraphWithACycleAndASharedItemComesBackThroughJson()
        {
            GraphNode a = new GraphNode { name = "a" };
            GraphNode b = new GraphNode { name = "b", other = a };
            a.other = b;
            a.items.Add(b);
            a.items.Add(b);
            a.items.Add(null);
            GraphNode copy = VireoSerializer.JSONDeserialize<GraphNode>(VireoSerializer.JSONSerialize(a));
            Assert.AreSame(copy, copy.other.other);
            Assert.AreSame(copy.other, copy.items[0]);
            Assert.AreSame(copy.other, copy.items[1]);
            Assert.IsNull(copy.items[2]);
        }

        [Test]
        public void NumbersKeepTheirBits()
        {
            double negativeZero = BitConverter.Int64BitsToDouble(long.MinValue);
            foreach (double d in new[] { 0.1, negativeZero, double.NaN, double.PositiveInfinity, double.NegativeInfinity, double.Epsilon,
                                         double.MaxValue, 1e-300, 5e-324, 0.30000000000000004 })
            {
                FloatsAndFriends copy = VireoSerializer.JSONDeserialize<FloatsAndFriends>(
                    VireoSerializer.JSONSerialize(new FloatsAndFriends { f = (float)d, d = d, any = d }));
                Assert.AreEqual(BitConverter.DoubleToInt64Bits(d), BitConverter.DoubleToInt64Bits(copy.d), d.ToString("R"));
                Assert.AreEqual(BitConverter.DoubleToInt64Bits((float)d), BitConverter.DoubleToInt64Bits(copy.f), d.ToString("R"));
                Assert.AreEqual(BitConverter.DoubleToInt64Bits(d), BitConverter.DoubleToInt64Bits((double)copy.any));
            }
        }

        static string JsonOf(object item) { return VireoSerializer.JSONSerialize(item); }

        [Test]
        public void TheTextIsTheSameInEveryCultureAndStrictJson()
        {
            Holder h = SerializerTests.MakeHolder();
            h.node = new GraphNode { name = "n" };
            h.node.other = h.node;
            string invariant;
            CultureInfo saved = Thread.CurrentThread.CurrentCulture;
            try
            {
                Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
                invariant = JsonOf(h);
                Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
                Assert.AreEqual(invariant, JsonOf(h));
                SerializerTests.AssertHolder(h, VireoSerializer.JSONDeserialize<Holder>(invariant));
                Thread.CurrentThread.CurrentCulture = new CultureInfo("tr-TR");
                Assert.AreEqual(invariant, JsonOf(h));
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = saved;
            }
            StringAssert.Contains(",] ", invariant, "a separator and closer inside a string stay");
            byte[] bytes = Encoding.UTF8.GetBytes(invariant);
            using (System.Xml.XmlDictionaryReader strict = System.Runtime.Serialization.Json.JsonReaderWriterFactory.CreateJsonReader(
                       bytes, System.Xml.XmlDictionaryReaderQuotas.Max))
                while (strict.Read()) { }
        }

        [Test]
        public void TheStorageWritesReferencesArraysAndClosersInItsForm()
        {
            GraphNode a = new GraphNode { name = "a" };
            a.other = a;
            string text = JsonOf(a);
            StringAssert.Contains("\"other\":{\"$ref\":0}", text);
            Assert.IsFalse(text.Contains(",]") || text.Contains(",}"), text);
            Assert.AreEqual("{\"$type\":\"System.Int32[]\",\"$count\":0,\"$values\":[]}", JsonOf(new int[0]));
            Assert.AreEqual(0, VireoSerializer.JSONDeserialize<int[]>(JsonOf(new int[0])).Length);
            string grid = JsonOf(new int[2, 3] { { 1, 2, 3 }, { 4, 5, 6 } });
            StringAssert.Contains("\"$rank\":2,\"$length\":2,\"$dim0\":2,\"$dim1\":3,\"$count0\":3,\"$values0\":[1,2,3],\"$count1\":3,\"$values1\":[4,5,6]", grid);
            Assert.AreEqual(6, VireoSerializer.JSONDeserialize<int[,]>(grid)[1, 2]);
            Assert.AreEqual("{\"$type\":\"System.DateTime\",\"$value\":\"2020-01-02T03:04:05.0000001\"}", JsonOf((object)new DateTime(2020, 1, 2, 3, 4, 5).AddTicks(1)));
            string quoted = "\"q\" \\ \u2028";
            Assert.AreEqual(quoted, ((Pair)VireoSerializer.JSONDeserialize(JsonOf(new Pair { B = quoted }))).B);
        }

        [Test]
        public void DatesKeepTheirTicksAndKindInTheRoundTripForm()
        {
            DateTime[] dates =
            {
                new DateTime(2024, 2, 29, 23, 59, 59).AddTicks(9999999), DateTime.MinValue, DateTime.MaxValue,
                new DateTime(1999, 12, 31, 0, 0, 0, DateTimeKind.Utc).AddTicks(1), new DateTime(2010, 6, 1, 12, 0, 0, DateTimeKind.Local).AddTicks(5),
            };
            string text = JsonOf(dates);
            foreach (DateTime date in dates)
                StringAssert.Contains("\"" + date.ToString("o", CultureInfo.InvariantCulture) + "\"", text);
            DateTime[] copy = VireoSerializer.JSONDeserialize<DateTime[]>(text);
            object[] boxed = VireoSerializer.JSONDeserialize<object[]>(JsonOf(Array.ConvertAll(dates, d => (object)d)));
            for (int i = 0; i < dates.Length; ++i)
            {
                Assert.AreEqual(dates[i].Ticks, copy[i].Ticks, text);
                Assert.AreEqual(dates[i].Kind, copy[i].Kind, text);
                Assert.AreEqual(dates[i].Ticks, ((DateTime)boxed[i]).Ticks);
                Assert.AreEqual(dates[i].Kind, ((DateTime)boxed[i]).Kind);
            }
        }

        [Test]
        public void WholeNumbersAndDatesReadBackOnlyWhenTheyFitTheirSlot()
        {
            // Around the small numbers read often, and at the ends of the slot's range.
            int[] edges = { -129, -128, -1, 0, 1, 1023, 1024, 1151, 1152, int.MinValue, int.MaxValue };
            CollectionAssert.AreEqual(edges, VireoSerializer.JSONDeserialize<int[]>(JsonOf(edges)));
            foreach (int n in edges)
                Assert.AreEqual(n, VireoSerializer.JSONDeserialize<Pair>(JsonOf(new Pair { a = n })).a);
            string pair = JsonOf(new Pair { a = 7 });
            string dates = JsonOf(new[] { new DateTime(2024, 1, 1) });
            string date = new DateTime(2024, 1, 1).ToString("o", CultureInfo.InvariantCulture);
            List<string> cases = new List<string>();
            foreach (string number in new[] { "2147483648", "-2147483649", "9223372036854775807", "-9223372036854775808" })
                cases.Add(pair.Replace("\"a\":7", "\"a\":" + number));
            foreach (string day in new[] { "2023-02-29T00:00:00.0000000", "2024-04-31T00:00:00.0000000", "2024-13-01T00:00:00.0000000",
                                           "2024-01-01T24:00:00.0000000", "2024-01-01T00:00:00.000000x", "2024-01-01T00:00:00.0000000Q" })
                cases.Add(dates.Replace(date, day));
            foreach (string text in cases)
            {
                Native.BeginLogCapture();
                Assert.IsNull(VireoSerializer.JSONDeserialize(text), text);
                Assert.AreEqual(1, SerializerTests.ErrorLines(Native.TakeLog()), text);
            }
        }

        [Test]
        public void TheStorageKeepsEachTextWholeWhileOthersAreWritten()
        {
            JSONStorage first = new JSONStorage();
            first.BeginSerializing();
            first.BeginWriteField("first", typeof(int));
            first.WriteScalar(1);
            first.EndWriteField();
            Assert.AreEqual("\"first\":1,", first.Text);
            JSONStorage other = new JSONStorage();
            other.BeginSerializing();
            other.BeginWriteField("other", typeof(string));
            other.WriteScalar("zz");
            Assert.AreEqual("\"other\":\"zz\"", other.Text);
            first.BeginWriteField("second", typeof(int));
            first.WriteScalar(-2);
            first.EndWriteField();
            Assert.AreEqual("\"first\":1,\"second\":-2,", first.Text);
            // Long texts, and strings with every escape, come back whole.
            List<string> items = new List<string>();
            for (int i = 0; i < 20000; ++i)
                items.Add(i % 3 == 0 ? "plain " + i : "q\"b\\n\n\r\t\u0001\u2028\u2029 " + long.MinValue + i);
            CollectionAssert.AreEqual(items, VireoSerializer.JSONDeserialize<List<string>>(JsonOf(items)));
        }

        [Test]
        public void TextsWithLineBreaksReadAndTheirCountsAreChecked()
        {
            string breaks = new StringBuilder().Insert(0, "\n", 300).Insert(0, "\r\n", 300).Insert(0, "\r", 300).ToString();
            string text = "{" + breaks + "\"$type\":\"System.Int32[]\",\r\n\"$count\":3,\n\"$values\":[1,\r2,\r\n3]}";
            CollectionAssert.AreEqual(new[] { 1, 2, 3 }, VireoSerializer.JSONDeserialize<int[]>(text));
            // A count above what is left after it, though below the whole text's length.
            Native.BeginLogCapture();
            Assert.IsNull(VireoSerializer.JSONDeserialize(text.Replace("\"$count\":3", "\"$count\":60")));
            StringAssert.Contains("longer than the text left", Native.TakeLog());
        }

        [Test]
        public void BoxedValuesComeBackAsTheirTypes()
        {
            object[] boxes = { 1.5f, 2.0, 7, 7L, true, (short)3, Difficulty.Hard, 'c', Guid.Empty, TimeSpan.FromSeconds(1.5), 2.5m, (byte)1, ulong.MaxValue };
            object[] copy = VireoSerializer.JSONDeserialize<object[]>(JsonOf(boxes));
            for (int i = 0; i < boxes.Length; ++i)
            {
                Assert.AreEqual(boxes[i], copy[i]);
                Assert.AreEqual(boxes[i].GetType(), copy[i].GetType());
            }
            Dictionary<string, List<int>> table = new Dictionary<string, List<int>> { { "a", new List<int> { 1, 2 } } };
            CollectionAssert.AreEqual(new[] { 1, 2 }, VireoSerializer.JSONDeserialize<Dictionary<string, List<int>>>(JsonOf(table))["a"]);
        }

        [Test]
        public void DamagedTextReadsAsNullWithOneErrorLine()
        {
            string good = JsonOf(SerializerTests.MakeHolder());
            StringBuilder deep = new StringBuilder();
            for (int i = 0; i < 100000; ++i)
                deep.Append("{\"$type\":\"VireoEngineTests.GraphNode\",\"other\":");
            deep.Append("null");
            Dictionary<string, string> cases = new Dictionary<string, string>
            {
                { "nesting 100,000 deep", deep.ToString() },
                { "arrays 100,000 deep", new string('[', 100000) },
                { "a count past the text", "{\"$type\":\"System.Int32[]\",\"$count\":2147483647,\"$values\":[1]}" },
                { "a negative count", "{\"$type\":\"System.Int32[]\",\"$count\":-2,\"$values\":[1]}" },
                { "a reference to nothing", "{\"$ref\":5}" },
                { "a type outside the admitted assemblies", "{\"$type\":\"System.Diagnostics.Process, System\"}" },
                { "text", "hello" },
            };
            foreach (KeyValuePair<string, string> item in cases)
            {
                Native.BeginLogCapture();
                object read = VireoSerializer.JSONDeserialize(item.Value);
                string log = Native.TakeLog();
                Assert.IsNull(read, item.Key);
                Assert.AreEqual(1, SerializerTests.ErrorLines(log), item.Key + "\n" + log);
            }
            Native.BeginLogCapture();
            int failed = 0;
            for (int length = 0; length < good.Length; ++length)
                if (VireoSerializer.JSONDeserialize(good.Substring(0, length)) == null)
                    ++failed;
            string cutLog = Native.TakeLog();
            Assert.AreEqual(good.Length, failed);
            Assert.AreEqual(good.Length, SerializerTests.ErrorLines(cutLog));
        }

        [Test]
        public void AnUnknownMemberAndAnUnknownTypeArePassedOver()
        {
            string text = "{\"$type\":\"VireoEngineTests.Pair\",\"gone\":{\"$type\":\"VireoEngineTests.Retired\",\"x\":[1,{\"y\":2}]},\"a\":3}";
            Assert.AreEqual(3, VireoSerializer.JSONDeserialize<Pair>(text).a);
        }
    }
}

namespace VireoEngineTests
{
    public class Wrapped { public int n; }
    public class WrappedHolder { public Wrapped wrapped; public GraphNode node; }

    // Keeps its value as JSON text of its own, read back while the outer text is being read.
    [Flattener(typeof(Wrapped))]
    public class WrappedFlattener : ValueFlattener<Wrapped>
    {
        public override IEnumerable<object> Store(Wrapped value) { return new object[] { VireoSerializer.JSONSerialize(new Pair { a = value.n }) }; }
        public override object Restore(object[] data, object instance) { return new Wrapped { n = VireoSerializer.JSONDeserialize<Pair>((string)data[0]).a }; }
    }

    public class SerializerNestedJsonTests
    {
        [Test]
        public void AJsonReadInsideAJsonReadLeavesTheOuterOneItsHeader()
        {
            GraphNode node = new GraphNode { name = "n" };
            node.other = node;
            WrappedHolder holder = new WrappedHolder { wrapped = new Wrapped { n = 4 }, node = node };
            WrappedHolder copy = VireoSerializer.JSONDeserialize<WrappedHolder>(VireoSerializer.JSONSerialize(holder));
            Assert.AreEqual(4, copy.wrapped.n);
            Assert.AreSame(copy.node, copy.node.other);
        }
    }
}

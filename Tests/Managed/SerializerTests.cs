using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Text;
using NUnit.Framework;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    public enum Difficulty { Easy, Normal, Hard = 7 }

    public class GraphNode
    {
        public string name;
        public GraphNode other;
        public List<GraphNode> items = new List<GraphNode>();
    }

    public class Holder
    {
        public int[] numbers;
        public int[,] grid;
        public object[] boxes;
        public Dictionary<string, List<int>> table;
        public Difficulty level;
        public DateTime when;
        public Guid id;
        public decimal money;
        public TimeSpan span;
        public char letter;
        public string text;
        public float ratio = 3f;
        public double precise;
        public long big;
        public GraphNode node;
        public Difficulty? maybe;
        public Difficulty[] levels;
        public string[] words;
        public int Count { get; set; }
        public string ReadOnly { get { return "x"; } }
    }

    public class Pair
    {
        public int a;
        public string B { get; set; }
    }

    public class Bag
    {
        public List<object> items;
        public Dictionary<int, string> empty;
        public Difficulty level;
    }

    // Equal by value: two of them are still two objects.
    public class Record
    {
        public int key;
        public override bool Equals(object other) { return other is Record && ((Record)other).key == key; }
        public override int GetHashCode() { return key; }
    }

    public class WideRecord
    {
        public Dictionary<string, int> values = new Dictionary<string, int>();
    }

    // Both a dictionary and a list: stored with its dictionary section only.
    public class DictionaryList : Dictionary<int, int>, IList
    {
        int IList.Add(object value) { return -1; }
        bool IList.Contains(object value) { return false; }
        int IList.IndexOf(object value) { return -1; }
        void IList.Insert(int index, object value) { }
        void IList.Remove(object value) { }
        void IList.RemoveAt(int index) { }
        object IList.this[int index] { get { return null; } set { } }
        bool IList.IsFixedSize { get { return false; } }
        bool IList.IsReadOnly { get { return false; } }
        void IList.Clear() { }
        void ICollection.CopyTo(Array array, int index) { }
        public int tag = 5;
    }

    public class SerializerTests
    {
        internal static T RoundTrip<T>(T item) where T : class
        {
            return VireoSerializer.Deserialize<T>(VireoSerializer.Serialize(item));
        }

        internal static int ErrorLines(string log)
        {
            int count = 0;
            // A report is "mode:line:message"; a message may run over several lines.
            foreach (string line in log.Split('\n'))
                if (System.Text.RegularExpressions.Regex.IsMatch(line, "^[0-9]+:[0-9]+:"))
                    ++count;
            return count;
        }

        internal static Holder MakeHolder()
        {
            return new Holder
            {
                numbers = new[] { 1, -2, int.MaxValue },
                grid = new int[2, 3] { { 1, 2, 3 }, { 4, 5, 6 } },
                boxes = new object[] { 1.5f, 2.0, 7, 7L, true, (short)3, Difficulty.Hard, null, "s" },
                table = new Dictionary<string, List<int>> { { "one", new List<int> { 1 } }, { "none", new List<int>() } },
                level = Difficulty.Hard,
                when = new DateTime(2024, 2, 29, 13, 14, 15).AddTicks(1234567),
                id = new Guid("0f8fad5b-d9cb-469f-a165-70867728950e"),
                money = 1234.5678m,
                span = TimeSpan.FromTicks(987654321),
                letter = 'é',
                text = "Zoë € \"q\" \\ \n { ,] ",
                ratio = 0.1f,
                precise = 0.1,
                big = long.MaxValue,
                maybe = Difficulty.Normal,
                levels = new[] { Difficulty.Easy, (Difficulty)3 },
                words = new[] { "a", null, "" },
                Count = 42,
            };
        }

        internal static void AssertHolder(Holder h, Holder copy)
        {
            CollectionAssert.AreEqual(h.numbers, copy.numbers);
            Assert.AreEqual(6, copy.grid[1, 2]);
            Assert.AreEqual(2, copy.grid.GetLength(0));
            Assert.AreEqual(3, copy.grid.GetLength(1));
            Assert.AreEqual(h.boxes.Length, copy.boxes.Length);
            for (int i = 0; i < h.boxes.Length; ++i)
            {
                Assert.AreEqual(h.boxes[i], copy.boxes[i]);
                if (h.boxes[i] != null)
                    Assert.AreEqual(h.boxes[i].GetType(), copy.boxes[i].GetType());
            }
            CollectionAssert.AreEqual(new[] { 1 }, copy.table["one"]);
            Assert.AreEqual(0, copy.table["none"].Count);
            Assert.AreEqual(Difficulty.Hard, copy.level);
            Assert.AreEqual(h.when.Ticks, copy.when.Ticks);
            Assert.AreEqual(h.id, copy.id);
            Assert.AreEqual(h.money, copy.money);
            Assert.AreEqual(h.span, copy.span);
            Assert.AreEqual('é', copy.letter);
            Assert.AreEqual(h.text, copy.text);
            Assert.AreEqual(0.1f, copy.ratio);
            Assert.AreEqual(0.1, copy.precise);
            Assert.AreEqual(long.MaxValue, copy.big);
            Assert.AreEqual(Difficulty.Normal, copy.maybe);
            CollectionAssert.AreEqual(h.levels, copy.levels);
            CollectionAssert.AreEqual(h.words, copy.words);
            Assert.AreEqual(42, copy.Count);
            if (h.node == null)
                Assert.IsNull(copy.node);
            else
                Assert.AreSame(copy.node, copy.node.other);
        }

        [Test]
        public void AGraphWithACycleAndASharedItemComesBackWithItsIdentities()
        {
            GraphNode a = new GraphNode { name = "a" };
            GraphNode b = new GraphNode { name = "b", other = a };
            a.other = b;
            a.items.Add(b);
            a.items.Add(b);
            a.items.Add(null);
            GraphNode copy = RoundTrip(a);
            Assert.AreEqual("a", copy.name);
            Assert.AreEqual("b", copy.other.name);
            Assert.AreSame(copy, copy.other.other);
            Assert.AreEqual(3, copy.items.Count);
            Assert.AreSame(copy.other, copy.items[0]);
            Assert.AreSame(copy.other, copy.items[1]);
            Assert.IsNull(copy.items[2]);
            GraphNode deep = VireoSerializer.DeepCopy(a);
            Assert.AreSame(deep, deep.other.other);
        }

        [Test]
        public void MembersOfEveryKindRoundTrip()
        {
            Holder h = MakeHolder();
            AssertHolder(h, RoundTrip(h));
        }

        [Test]
        public void DistinctEqualRecordsStayDistinct()
        {
            List<Record> records = new List<Record> { new Record { key = 1 }, new Record { key = 1 } };
            List<Record> copy = RoundTrip(records);
            Assert.AreEqual(2, copy.Count);
            Assert.AreNotSame(copy[0], copy[1]);
            Assert.AreEqual(1, copy[1].key);
        }

        [Test]
        public void ADictionaryThatIsAlsoAListReadsItsOneSection()
        {
            DictionaryList both = new DictionaryList();
            both[1] = 10;
            both.tag = 9;
            DictionaryList copy = RoundTrip(both);
            Assert.AreEqual(10, copy[1]);
            Assert.AreEqual(9, copy.tag);
        }

        [Test]
        public void TheWritePathCallsTheStorageInItsOrder()
        {
            RecordingStorage storage = new RecordingStorage(new BinaryGraphStorage());
            VireoSerializer.SerializeToStorage(new Pair { a = 1, B = "b" }, storage);
            CollectionAssert.AreEqual(new[]
            {
                "BeginSerializing", "BeginWriteEntry", "BeginWriteObject", "BeginWriteFields", "BeginWriteField",
                "BeginWriteEntry", "WriteScalar", "EndWriteField", "EndWriteFields", "BeginWriteProperties",
                "BeginWriteProperty", "BeginWriteEntry", "WriteScalar", "EndWriteProperty", "EndWriteProperties",
                "EndWriteObject", "EndSerializing",
            }, storage.Calls);
        }

        static string Join(List<string> calls) { return string.Join(" ", calls.ToArray()); }

        [Test]
        public void ACycleASharedItemAnEmptyDictionaryAnEnumAndANullItemFollowTheCallOrders()
        {
            GraphNode shared = new GraphNode { name = "s" };
            Bag bag = new Bag { items = new List<object> { shared, shared, null }, empty = new Dictionary<int, string>(), level = Difficulty.Hard };
            shared.other = new GraphNode { name = "cycle" };
            shared.other.other = shared;
            BinaryGraphStorage inner = new BinaryGraphStorage();
            RecordingStorage writing = new RecordingStorage(inner);
            VireoSerializer.SerializeToStorage(bag, writing);
            string written = Join(writing.Calls);
            // The second item and the cycle's way back are references.
            StringAssert.Contains("BeginWriteListItem BeginWriteEntry BeginWriteObject EndWriteObject EndWriteListItem", written);
            StringAssert.Contains("BeginWriteField BeginWriteEntry BeginWriteObject EndWriteObject EndWriteField", written);
            StringAssert.Contains("BeginWriteDictionary BeginWriteDictionaryKeys EndWriteDictionaryKeys BeginWriteDictionaryValues " +
                                  "EndWriteDictionaryValues EndWriteDictionary BeginWriteFields EndWriteFields BeginWriteProperties " +
                                  "EndWriteProperties EndWriteObject", written);
            StringAssert.Contains("BeginWriteField BeginWriteEntry WriteScalar EndWriteField", written);

            BinaryGraphStorage source = new BinaryGraphStorage();
            source.Bytes = inner.Bytes;
            RecordingStorage reading = new RecordingStorage(source);
            Bag copy = (Bag)VireoSerializer.DeserializeFromStorage(reading);
            string read = Join(reading.Calls);
            Assert.AreSame(copy.items[0], copy.items[1]);
            Assert.AreSame(copy.items[0], ((GraphNode)copy.items[0]).other.other);
            Assert.IsNull(copy.items[2]);
            Assert.AreEqual(0, copy.empty.Count);
            Assert.AreEqual(Difficulty.Hard, copy.level);
            // A reference, a simple value and an object, after their headers.
            StringAssert.Contains("BeginReadListItem ReadMemberName ReadEntryHeader ReadReferenceMarker EndReadObject EndReadListItem", read);
            StringAssert.Contains("ReadEntryHeader ReadScalar EndReadField", read);
            StringAssert.Contains("ReadEntryHeader ReadReferenceMarker BeginReadDictionary BeginReadDictionaryKeys EndReadDictionaryKeys " +
                                  "BeginReadDictionaryValues EndReadDictionaryValues EndReadDictionary BeginReadFields EndReadFields " +
                                  "BeginReadProperties EndReadProperties EndReadObject", read);
            StringAssert.StartsWith("BeginDeserializing ReadMemberName ReadEntryHeader ReadReferenceMarker BeginReadFields", read);
            StringAssert.EndsWith("EndReadObject EndDeserializing", read);
        }

        [Test]
        public void AnArrayAndAFlattenedValueReadWithTheirCalls()
        {
            BinaryGraphStorage inner = new BinaryGraphStorage();
            VireoSerializer.SerializeToStorage(new object[] { new int[2, 3], new Badge { level = 3 } }, new RecordingStorage(inner));
            BinaryGraphStorage source = new BinaryGraphStorage();
            source.Bytes = inner.Bytes;
            RecordingStorage reading = new RecordingStorage(source);
            object[] copy = (object[])VireoSerializer.DeserializeFromStorage(reading);
            Assert.AreEqual(3, ((Badge)copy[1]).level);
            string read = Join(reading.Calls);
            StringAssert.Contains("ReadEntryHeader ReadReferenceMarker ReadMultiArrayFlag BeginReadMultiArray ReadDimensionLength " +
                                  "ReadDimensionLength ReadScalarArray ReadScalarArray EndReadObject EndReadEntry", read);
            StringAssert.Contains("ReadEntryHeader ReadReferenceMarker BeginReadProperty ReadMemberName ReadEntryHeader", read);
            StringAssert.Contains("EndReadObject EndReadEntry EndReadProperty EndReadObject EndReadEntry EndReadArrayItem", read);
        }

        [Test]
        public void TheRootWrittenForRefillIsWrittenWholeAndReadIntoTheInstance()
        {
            BadgeHolder holder = new BadgeHolder { badge = new Badge { level = 2 }, count = 4 };
            BadgeHolder target = new BadgeHolder();
            VireoSerializer.RefillFrom(VireoSerializer.SerializeForRefill(holder), target);
            Assert.AreEqual(4, target.count);
            Assert.AreEqual(2, target.badge.level);
            // The root written for refill is never a reference nor flattened: a flattened type's
            // members are written, which a read into an instance takes.
            object box = new Badge();
            VireoSerializer.RefillFrom(VireoSerializer.SerializeForRefill(new Badge { level = 6 }), box);
            Assert.AreEqual(6, ((Badge)box).level);
        }

        // Members declared on a base class are found on the read side too, and the members
        // written after them still read in place.
        [Test]
        public void InheritedMembersComeBackWithTheOnesAfterThem([Values(false, true)] bool json)
        {
            DerivedRecord record = new DerivedRecord { names = new List<string> { "a" }, label = "base", after = 7, Extra = "p" };
            DerivedRecord copy = json ? VireoSerializer.JSONDeserialize<DerivedRecord>(VireoSerializer.JSONSerialize(record)) : RoundTrip(record);
            DerivedRecord target = new DerivedRecord();
            if (json)
                VireoSerializer.JSONRefillFrom(VireoSerializer.JSONSerializeForRefill(record), target);
            else
                VireoSerializer.RefillFrom(VireoSerializer.SerializeForRefill(record), target);
            foreach (DerivedRecord read in new[] { copy, target })
            {
                CollectionAssert.AreEqual(new[] { "a" }, read.names);
                Assert.AreEqual("base", read.label);
                Assert.AreEqual(7, read.after);
                Assert.AreEqual("p", read.Extra);
            }
        }
    }

    public class BaseRecord
    {
        public List<string> names = new List<string>();
        public string label;
        public string Extra { get; set; }
    }

    public class DerivedRecord : BaseRecord
    {
        public int after;
    }

    public struct Badge
    {
        public int level;
    }

    public class BadgeHolder
    {
        public Badge badge;
        public int count;
    }

    [Flattener(typeof(Badge))]
    public class BadgeFlattener : ValueFlattener<Badge>
    {
        public static int restored;
        public override IEnumerable<object> Store(Badge badge) { return new object[] { badge.level }; }

        public override object Restore(object[] data, object instance)
        {
            ++restored;
            return new Badge { level = (int)data[0] };
        }
    }
}

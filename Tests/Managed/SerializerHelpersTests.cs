using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;
using NUnit.Framework;
using Serialization;
using VireoEngine;

namespace VireoEngineTests
{
    [AttributeUsage(AttributeTargets.Class | AttributeTargets.Method | AttributeTargets.Parameter, AllowMultiple = true, Inherited = true)]
    public class IndexedAttribute : Attribute
    {
        public int value;
        public IndexedAttribute() { }
        public IndexedAttribute(int value) { this.value = value; }
    }

    [Indexed(1)] public class IndexedBase { [Indexed(2)] [Indexed(3)] public void Twice([Indexed(4)] int p) { } public void None() { } }
    public class IndexedChild : IndexedBase { }
    [Indexed(5)] [Indexed(6)] public class IndexedTwice { }

    public class Vector3Only : Vector3Flattener
    {
        public static object[] last;
        public override IEnumerable<object> Store(Vector3 v) { last = new object[] { v.x, v.y, v.z }; return last; }
    }

    public class BoundsOnly : BoundsFlattener
    {
        public override IEnumerable<object> Store(Bounds b) { return new object[] { b.center.x, b.center.y, b.center.z, b.extents.x, b.extents.y, b.extents.z }; }
    }

    public class Vector2Default : ExactValueFlattener<Vector2>
    {
        protected override Vector2 CopyOut(object target) { return (Vector2)target; }
    }

    public class QuaternionAsking : QuaternionFlattener
    {
        public int asked;
        public override bool CanFlattenInstance(Type type, object instance) { ++asked; return true; }
    }

    public class Owned : IOwnedValue
    {
        public object owner, key;
        public void SetOwner(object owner, object key) { this.owner = owner; this.key = key; }
    }

    public class SerializerHelpersTests
    {
        [DllImport("libz.so.1")] static extern int compress2(byte[] dest, ref UIntPtr destLen, byte[] source, UIntPtr sourceLen, int level);

        static string Framed(byte[] data, byte[] zlib)
        {
            byte[] payload = new byte[4 + zlib.Length];
            BitConverter.GetBytes(data.Length).CopyTo(payload, 0);
            zlib.CopyTo(payload, 4);
            return CompressionHelper.Prefix + Convert.ToBase64String(payload);
        }

        static byte[] Zlib(byte[] data, int level)
        {
            byte[] output = new byte[data.Length + data.Length / 100 + 64];
            UIntPtr length = (UIntPtr)(uint)output.Length;
            Assert.AreEqual(0, compress2(output, ref length, data, (UIntPtr)(uint)data.Length, level));
            byte[] zlib = new byte[(int)(uint)length];
            Array.Copy(output, zlib, zlib.Length);
            return zlib;
        }

        static byte[] LevelLike(int size)
        {
            StringBuilder text = new StringBuilder();
            for (int i = 0; text.Length < size; ++i)
                text.Append("{\"name\":\"Crate" + (i % 37) + "\",\"position\":[" + (i * 0.25f) + "," + (i % 5) + ",0],\"active\":true}");
            return Encoding.UTF8.GetBytes(text.ToString().Substring(0, size));
        }

        [Test]
        public void CompressedTextsHaveTheirGoldenForms()
        {
            Assert.AreEqual(10, CompressionHelper.Prefix.Length);
            Assert.AreEqual(CompressionHelper.Prefix + "AAAAAHicAwAAAAAB", CompressionHelper.Compress(new byte[0]));
            Assert.AreEqual(CompressionHelper.Prefix + "BQAAAHicy0jNyckHAAYsAhU=", CompressionHelper.Compress(Encoding.ASCII.GetBytes("hello")));
            Assert.AreEqual(0, CompressionHelper.Decompress(CompressionHelper.Prefix + "AAAAAHicAAAA//8DAAAAAAE=").Length);
            byte[] big = LevelLike(479 * 1024);
            CollectionAssert.AreEqual(big, CompressionHelper.Decompress(CompressionHelper.Compress(big)));
            for (int level = 1; level <= 9; ++level)
                CollectionAssert.AreEqual(big, CompressionHelper.Decompress(Framed(big, Zlib(big, level))), "level " + level);
            // A stored length past the data leaves a zero tail; a shorter one takes the head.
            byte[] hello = Encoding.ASCII.GetBytes("hello");
            byte[] longer = CompressionHelper.Decompress(Framed(new byte[8], Zlib(hello, 6)));
            CollectionAssert.AreEqual(new byte[] { 104, 101, 108, 108, 111, 0, 0, 0 }, longer);
            CollectionAssert.AreEqual(new byte[] { 104, 101 }, CompressionHelper.Decompress(Framed(new byte[2], Zlib(hello, 6))));
            string good = CompressionHelper.Compress(hello);
            for (int i = 0; i < 10; ++i)
            {
                char[] changed = good.ToCharArray();
                changed[i] = changed[i] == 'x' ? 'y' : 'x';
                Assert.IsNull(CompressionHelper.Decompress(new string(changed)), "prefix character " + i);
            }
            Assert.IsNull(CompressionHelper.Decompress(CompressionHelper.Prefix.Substring(0, 9)));
        }

        [Test]
        public void CompressedTextsReadInEveryBase64Form()
        {
            // Payloads of every length modulo 3 end in no, two or one padding character.
            for (int size = 0; size < 6; ++size)
            {
                byte[] data = LevelLike(size);
                CollectionAssert.AreEqual(data, CompressionHelper.Decompress(CompressionHelper.Compress(data)), "size " + size);
            }
            // Line breaks and other spacing inside the Base64 text are the class library's to read.
            byte[] big = LevelLike(4096);
            string broken = CompressionHelper.Compress(big).Substring(CompressionHelper.Prefix.Length);
            broken = Convert.ToBase64String(Convert.FromBase64String(broken), Base64FormattingOptions.InsertLineBreaks);
            StringAssert.Contains("\r\n", broken);
            CollectionAssert.AreEqual(big, CompressionHelper.Decompress(CompressionHelper.Prefix + broken));
            CollectionAssert.AreEqual(big, CompressionHelper.Decompress(CompressionHelper.Prefix + " " + broken.Replace("\r\n", "\t")));
        }

        [Test]
        public void DamagedCompressedTextsFail()
        {
            byte[] hello = Encoding.ASCII.GetBytes("hello");
            byte[] zlib = Zlib(hello, 6);
            Func<Func<byte[], byte[]>, string> damaged = change => Framed(hello, change((byte[])zlib.Clone()));
            byte[] negative = Convert.FromBase64String(CompressionHelper.Compress(hello).Substring(10));
            BitConverter.GetBytes(-1).CopyTo(negative, 0);
            byte[] huge = Convert.FromBase64String(CompressionHelper.Compress(hello).Substring(10));
            BitConverter.GetBytes(int.MaxValue).CopyTo(huge, 0);
            Dictionary<string, string> cases = new Dictionary<string, string>
            {
                { "bad Base64", CompressionHelper.Prefix + "***" },
                { "a negative length", CompressionHelper.Prefix + Convert.ToBase64String(negative) },
                { "a header not a multiple of 31", damaged(z => { z[1] ^= 1; return z; }) },
                { "a method other than 8", damaged(z => { z[0] = 0x77; z[1] = (byte)(31 - (0x77 * 256) % 31); return z; }) },
                { "a preset dictionary", damaged(z => { z[1] = 0xBB; return z; }) },
                { "a cut stream", damaged(z => { Array.Resize(ref z, 5); return z; }) },
                { "damaged deflate data", damaged(z => { z[2] = 0xFF; z[3] = 0xFF; return z; }) },
                { "a wrong Adler-32", damaged(z => { z[z.Length - 1] ^= 1; return z; }) },
                { "a length the payload cannot inflate to", CompressionHelper.Prefix + Convert.ToBase64String(huge) },
            };
            foreach (KeyValuePair<string, string> item in cases)
                Assert.Catch(() => CompressionHelper.Decompress(item.Value), item.Key);
        }

        [Test]
        public void ValueTypeFlattenersTakeTheirExactType()
        {
            Vector3Only vector = new Vector3Only();
            object[] flat = vector.Flatten(new Vector3(1, 2, 3));
            CollectionAssert.AreEqual(new object[] { 1f, 2f, 3f }, flat);
            Assert.AreNotSame(Vector3Only.last, flat, "a fresh array");
            CollectionAssert.AreEqual(new object[] { 1f, 2f, 3f, 4f, 5f, 6f },
                                      new BoundsOnly().Flatten(new Bounds(new Vector3(1, 2, 3), new Vector3(8, 10, 12))));
            Assert.AreEqual(0, new Vector2Default().Flatten(new Vector2(1, 2)).Length);
            Assert.IsNull(new Vector2Default().Unflatten(new object[] { 1f, 2f }, null));
            QuaternionAsking asking = new QuaternionAsking();
            Assert.IsTrue(asking.CanFlatten(null, null));
            Assert.AreEqual(0, asking.asked);
            Assert.IsTrue(asking.CanFlatten(null, Quaternion.identity));
            Assert.AreEqual(1, asking.asked);
            Assert.Throws<InvalidCastException>(() => asking.Flatten(new Vector4(0, 0, 0, 1)));
            Assert.Throws<InvalidCastException>(() => vector.Flatten(new[] { new Vector3() }));
            Assert.Throws<NullReferenceException>(() => vector.Flatten(null));
        }

        [Test]
        public void TheAttributeIndexListsDeclaringTypes()
        {
            List<Type> first = AttributeIndex.GetTypesWithAttribute(typeof(IndexedAttribute));
            Assert.AreSame(first, AttributeIndex.GetTypesWithAttribute(typeof(IndexedAttribute)));
            CollectionAssert.Contains(first, typeof(IndexedBase));
            CollectionAssert.DoesNotContain(first, typeof(IndexedChild));
            AttributeIndex.RegisterAssembly(typeof(IndexedBase).Assembly);
            List<Type> again = AttributeIndex.GetTypesWithAttribute(typeof(IndexedAttribute));
            Assert.AreNotSame(first, again);
            CollectionAssert.AreEqual(first, again);

            Assert.AreEqual(1, AttributeLookup.GetTypeAttribute<IndexedAttribute>(typeof(IndexedChild)).value);
            Assert.IsNull(AttributeLookup.GetTypeAttribute<IndexedAttribute>(typeof(Owned)));
            Assert.AreEqual(1, AttributeLookup.GetAttribute<IndexedAttribute>(new IndexedChild()).value);
            Assert.AreEqual(0, AttributeLookup.GetAttribute<IndexedAttribute>(typeof(IndexedChild)).value, "a type description's own attributes only");
            MethodInfo none = typeof(IndexedBase).GetMethod("None");
            Assert.AreNotSame(AttributeLookup.GetAttribute<IndexedAttribute>(none), AttributeLookup.GetAttribute<IndexedAttribute>(none));
            int twice = AttributeLookup.GetAttribute<IndexedAttribute>(typeof(IndexedBase).GetMethod("Twice")).value;
            Assert.IsTrue(twice == 2 || twice == 3);
            Assert.AreEqual(4, AttributeLookup.GetAttribute<IndexedAttribute>(typeof(IndexedBase).GetMethod("Twice").GetParameters()[0]).value);
            Assert.Throws<AmbiguousMatchException>(() => AttributeLookup.GetAttribute<IndexedAttribute>(new IndexedTwice()));
            Assert.Throws<ArgumentNullException>(() => AttributeLookup.GetTypeAttribute<IndexedAttribute>(null));
        }

        [Test]
        public void TheCollectionHelpersDefaultCreateAndReport()
        {
            SafeDictionary<string, string> safe = new SafeDictionary<string, string>();
            Assert.IsNull(safe["missing"]);
            Assert.AreEqual(0, safe.Count);
            LenientDictionary<string, int> lenient = new LenientDictionary<string, int>();
            Assert.AreEqual(0, lenient["missing"]);

            AutoDictionary<string, List<int>> auto = new AutoDictionary<string, List<int>>();
            List<string> created = new List<string>();
            List<string> changes = new List<string>();
            auto.Created += (k, v) => created.Add(k);
            List<int> made = auto["a"];
            Assert.AreEqual(0, made.Count);
            Assert.AreSame(made, auto["a"]);
            CollectionAssert.AreEqual(new[] { "a" }, created);
            auto.Changing += (k, old, now) => changes.Add(k + ":" + (old == null ? "none" : old.Count.ToString()) + ">" + now.Count);
            Assert.AreSame(made, auto.Get<List<int>>("a"));
            auto["a"] = new List<int> { 1 };
            auto["b"] = new List<int> { 1, 2 };
            auto.Get<List<int>>("c");
            CollectionAssert.AreEqual(new[] { "a:0>1", "b:none>2" }, changes, "an auto-created entry raises no change");
            auto.NotifyChanged("b");
            Assert.AreEqual("b:2>2", changes[2]);
            Assert.Throws<InvalidCastException>(() => auto.NotifyChanged(3));
            AutoDictionary<int, Owned> owners = new AutoDictionary<int, Owned>();
            Assert.AreSame(owners, owners[4].owner);
            Assert.AreEqual(4, owners[4].key);

            ObservedList<int> observed = new ObservedList<int> { 1, 2, 3 };
            List<int> reported = new List<int>();
            observed.ItemChanged += reported.Add;
            observed[2] = 9;
            CollectionAssert.AreEqual(new[] { 2 }, reported);
            Assert.Throws<ArgumentOutOfRangeException>(() => observed[3] = 1);
            Assert.AreEqual(1, reported.Count);

            WeakRef<object> weak = MakeWeak();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            GC.Collect();
            Assert.IsNull(weak.Target);
            Assert.IsFalse(weak.IsAlive);
            string kept = "kept";
            WeakRef<string> strong = WeakRef<string>.Create(kept);
            Assert.AreEqual("kept", (string)strong);
        }

        static WeakRef<object> MakeWeak() { return WeakRef<object>.Create(new object()); }
    }
}

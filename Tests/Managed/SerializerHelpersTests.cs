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

        // zlib's stream record as this system's ABI lays it out.
        [StructLayout(LayoutKind.Sequential)]
        struct ZStream
        {
            public IntPtr nextIn;
            public uint availIn;
            public UIntPtr totalIn;
            public IntPtr nextOut;
            public uint availOut;
            public UIntPtr totalOut;
            public IntPtr msg, state, zalloc, zfree, opaque;
            public int dataType;
            public UIntPtr adler, reserved;
        }

        [DllImport("libz.so.1")] static extern IntPtr zlibVersion();
        [DllImport("libz.so.1")] static extern int deflateInit_(ref ZStream strm, int level, IntPtr version, int size);
        [DllImport("libz.so.1")] static extern int deflate(ref ZStream strm, int flush);
        [DllImport("libz.so.1")] static extern int deflateEnd(ref ZStream strm);

        // One deflate block of a MiB of zeros that starts and ends on a byte with no history
        // before it (a full flush): repeated, it is a stream of any number of MiB of zeros.
        static byte[] ZeroMiBBlock()
        {
            byte[] zeros = new byte[1 << 20];
            byte[] output = new byte[1 << 16];
            ZStream stream = new ZStream();
            Assert.AreEqual(0, deflateInit_(ref stream, 9, zlibVersion(), Marshal.SizeOf(typeof(ZStream))));
            GCHandle input = GCHandle.Alloc(zeros, GCHandleType.Pinned);
            GCHandle pinned = GCHandle.Alloc(output, GCHandleType.Pinned);
            try
            {
                stream.nextIn = input.AddrOfPinnedObject();
                stream.availIn = (uint)zeros.Length;
                stream.nextOut = pinned.AddrOfPinnedObject();
                stream.availOut = (uint)output.Length;
                Assert.AreEqual(0, deflate(ref stream, 3));  // Z_FULL_FLUSH
                Assert.AreEqual(0u, stream.availIn);
                int length = output.Length - (int)stream.availOut;
                // The first two bytes are the zlib header.
                byte[] block = new byte[length - 2];
                Array.Copy(output, 2, block, 0, block.Length);
                return block;
            }
            finally
            {
                input.Free();
                pinned.Free();
                deflateEnd(ref stream);
            }
        }

        // A compressed text of mebibytes MiB of zeros (the stored length says so), followed by
        // padding bytes past the end of the zlib stream, which inflating never reads.
        static string ZeroBomb(int mebibytes, int padding)
        {
            byte[] block = ZeroMiBBlock();
            MemoryStream payload = new MemoryStream();
            payload.Write(BitConverter.GetBytes(mebibytes << 20), 0, 4);
            payload.WriteByte(0x78);
            payload.WriteByte(0xDA);
            for (int i = 0; i < mebibytes; ++i)
                payload.Write(block, 0, block.Length);
            // An empty final block, then the Adler-32 of that many zeros: a = 1, b = count mod 65521.
            payload.WriteByte(0x03);
            payload.WriteByte(0x00);
            uint adler = (uint)(((long)mebibytes << 20) % 65521) << 16 | 1u;
            payload.WriteByte((byte)(adler >> 24));
            payload.WriteByte((byte)(adler >> 16));
            payload.WriteByte((byte)(adler >> 8));
            payload.WriteByte((byte)adler);
            payload.Write(new byte[padding], 0, padding);
            return CompressionHelper.Prefix + Convert.ToBase64String(payload.ToArray());
        }

        static long PeakResidentBytes()
        {
            foreach (string line in File.ReadAllLines("/proc/self/status"))
                if (line.StartsWith("VmHWM:", StringComparison.Ordinal))
                    return long.Parse(line.Substring(6).Trim().Split(' ')[0]) * 1024;
            return 0;
        }

        // Zero bombs: a MiB that says and makes a GiB (within deflate's own limit of 1032 to 1),
        // 48 MiB from 48 KiB padded so that the whole payload looks tame until it inflates, and
        // 80 MiB past the cap from a payload that could hold it. Each is refused with the
        // length it claims, holding a few MiB at most; 8 MiB of zeros still read.
        [TestCase(1024, 0, 1073741824)]
        [TestCase(48, 240 * 1024, 50331648)]
        [TestCase(80, 400 * 1024, 83886080)]
        public void ACompressedZeroBombIsRefusedBeforeItInflates(int mebibytes, int padding, long claimed)
        {
            string bomb = ZeroBomb(mebibytes, padding);
            Assert.Less(bomb.Length, 2 << 20, "the bomb's text is small");
            GC.Collect();
            bool reset = true;
            try { File.WriteAllText("/proc/self/clear_refs", "5"); }
            catch (Exception) { reset = false; }
            long before = PeakResidentBytes();
            InvalidDataException refused = Assert.Throws<InvalidDataException>(() => CompressionHelper.Decompress(bomb));
            Assert.AreEqual("the compressed data cannot inflate to " + claimed + " bytes", refused.Message);
            if (reset)
                Assert.Less(PeakResidentBytes() - before, 48L << 20, "bytes held while refusing");
            byte[] zeros = CompressionHelper.Decompress(ZeroBomb(8, 0));
            Assert.AreEqual(8 << 20, zeros.Length);
            Assert.AreEqual(-1, Array.FindIndex(zeros, b => b != 0));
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

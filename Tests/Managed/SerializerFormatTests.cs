using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using NUnit.Framework;
using Serialization;
using VireoEngine;

namespace VireoEngineTests
{
    public class OneInt
    {
        public int value;
    }

    public class ManyFields
    {
        public Dictionary<string, int> unused;
    }

    public class OldRecord
    {
        public Guid id;
        public string[] names;
        public int[] values;
        public List<int> list;
    }

    public class BoolAndBytes
    {
        public bool yes;
        public bool no;
        public byte[] bytes;
    }

    // Builds stored files by hand, as older writers and damaged files have them.
    public class StoredFile
    {
        public readonly MemoryStream body = new MemoryStream();
        public readonly BinaryWriter w;
        public List<string> types = new List<string>();
        public List<string> names = new List<string>();
        public int version = 10;

        public StoredFile() { w = new BinaryWriter(body); }

        public void Text(string text) { w.Write(text); }
        public void Id(int id) { w.Write((ushort)id); }

        public byte[] Bytes()
        {
            w.Flush();
            MemoryStream file = new MemoryStream();
            BinaryWriter f = new BinaryWriter(file);
            f.Write(BinaryGraphStorage.BinaryFormatTag + version);
            if (version >= 3)
                f.Write(false);
            f.Write(types.Count);
            foreach (string t in types)
                f.Write(t);
            f.Write(names.Count);
            foreach (string n in names)
                f.Write(n);
            byte[] bodyBytes = body.ToArray();
            f.Write(bodyBytes.Length);
            f.Write(bodyBytes);
            f.Flush();
            return file.ToArray();
        }
    }

    public class SerializerFormatTests
    {
        static byte[] Body(byte[] file)
        {
            BinaryReader r = new BinaryReader(new MemoryStream(file));
            r.ReadString();
            r.ReadBoolean();
            int types = r.ReadInt32();
            for (int i = 0; i < types; ++i)
                r.ReadString();
            int names = r.ReadInt32();
            for (int i = 0; i < names; ++i)
                r.ReadString();
            return r.ReadBytes(r.ReadInt32());
        }

        static byte[] Write(Action<BinaryWriter> write)
        {
            MemoryStream stream = new MemoryStream();
            BinaryWriter writer = new BinaryWriter(stream);
            write(writer);
            writer.Flush();
            return stream.ToArray();
        }

        static ushort Known(Type type) { return VireoSerializer.KnownTypeIds[type]; }

        [Test]
        public void SimpleValuesHaveTheirByteForms()
        {
            decimal money = -79228162514264.337593543950335m;
            byte[] expected = Write(w => { foreach (int part in decimal.GetBits(money)) w.Write(part); });
            CollectionAssert.AreEqual(expected, Write(w => VireoSerializer.WritePrimitive(w, money)));
            Guid id = Guid.NewGuid();
            CollectionAssert.AreEqual(id.ToByteArray(), Write(w => VireoSerializer.WritePrimitive(w, id)));
            DateTime when = new DateTime(2001, 2, 3, 4, 5, 6, DateTimeKind.Local).AddTicks(7);
            CollectionAssert.AreEqual(BitConverter.GetBytes(when.Ticks), Write(w => VireoSerializer.WritePrimitive(w, when)));
            CollectionAssert.AreEqual(new byte[] { 0x59 }, Write(w => VireoSerializer.WritePrimitive(w, true)));
            CollectionAssert.AreEqual(new byte[] { 0x4E }, Write(w => VireoSerializer.WritePrimitive(w, false)));
            byte[] text = Write(w => VireoSerializer.WritePrimitive(w, new string('a', 200)));
            Assert.AreEqual(202, text.Length);
            Assert.AreEqual(0xC8, text[0]);
            Assert.AreEqual(0x01, text[1]);
            CollectionAssert.AreEqual(BitConverter.GetBytes(7), Write(w => VireoSerializer.WritePrimitive(w, Difficulty.Hard)));
            CollectionAssert.AreEqual(new byte[] { 0xC3, 0xA9 }, Write(w => VireoSerializer.WritePrimitive(w, 'é')));
            Assert.Throws<InvalidCastException>(() => Write(w => VireoSerializer.WritePrimitive(w, new object())));

            Func<byte[], Type, object> read = (bytes, type) => VireoSerializer.ReadPrimitive(new BinaryReader(new MemoryStream(bytes)), type);
            Assert.AreEqual(false, read(new byte[] { 0x4E }, typeof(bool)));
            Assert.AreEqual(false, read(new byte[] { 0x00 }, typeof(bool)));
            Assert.AreEqual(true, read(new byte[] { 0x59 }, typeof(bool)));
            DateTime back = (DateTime)read(BitConverter.GetBytes(when.Ticks), typeof(DateTime));
            Assert.AreEqual(when.Ticks, back.Ticks);
            Assert.AreEqual(DateTimeKind.Unspecified, back.Kind);
            Assert.AreEqual(money, read(expected, typeof(decimal)));
            int saved = VireoSerializer.DataVersion;
            try
            {
                VireoSerializer.DataVersion = 10;
                Assert.AreEqual(id, read(id.ToByteArray(), typeof(Guid)));
                VireoSerializer.DataVersion = 9;
                Assert.AreEqual(id, read(Write(w => { w.Write(id.ToString()); w.Write(new byte[16]); }), typeof(Guid)));
            }
            finally
            {
                VireoSerializer.DataVersion = saved;
            }
            Assert.AreEqual(7, read(BitConverter.GetBytes(7), typeof(Difficulty)));
        }

        [Test]
        public void TheFileLayoutHoldsItsFields()
        {
            // Only well-known types and names: both per-file tables are empty.
            byte[] file = VireoSerializer.Serialize(new List<int> { 1, 2 });
            BinaryReader r = new BinaryReader(new MemoryStream(file));
            Assert.AreEqual(BinaryGraphStorage.BinaryFormatTag + "10", r.ReadString());
            Assert.AreEqual(0, r.ReadByte());
            Assert.AreEqual(0, r.ReadInt32());
            Assert.AreEqual(0, r.ReadInt32());

            // A named int field: name id, type id 0xFFFF, the four bytes.
            byte[] body = Body(VireoSerializer.Serialize(new OneInt { value = 0x01020304 }));
            byte[] member = new byte[8];
            Array.Copy(body, 4, member, 0, 8);
            ushort nameId = VireoSerializer.KnownMemberNameIds["value"];
            CollectionAssert.AreEqual(new byte[] { (byte)nameId, (byte)(nameId >> 8), 0xFF, 0xFF, 4, 3, 2, 1 }, member,
                                      "root: type id, O, field count; then the member");
            Assert.AreEqual(1, body[3]);
            byte[] verbose = Body(VireoSerializer.Serialize(new OneInt { value = 5 }, true));
            Assert.AreEqual(body.Length, verbose.Length);
            Assert.AreEqual(Known(typeof(int)), BitConverter.ToUInt16(verbose, 6));

            // The same object twice: O, then S and its id.
            OneInt one = new OneInt();
            byte[] twice = Body(VireoSerializer.Serialize(new List<OneInt> { one, one }));
            int at = 2 + 1 + 4;
            Assert.AreEqual((byte)'O', twice[at + 2]);
            int second = at + 2 + 1 + 1 + 2 + 2 + 4 + 1;
            Assert.AreEqual((byte)'S', twice[second + 2]);
            Assert.AreEqual(1, BitConverter.ToInt32(twice, second + 3));

            // Y and N, and a byte array's length twice.
            byte[] flags = Body(VireoSerializer.Serialize(new BoolAndBytes { yes = true, bytes = new byte[] { 9, 8 } }));
            CollectionAssert.IsSubsetOf(new byte[] { 0x59, 0x4E }, flags);
            string hex = BitConverter.ToString(flags);
            StringAssert.Contains("4F-02-00-00-00-02-00-00-00-09-08", hex);
        }

        [Test]
        public void MemberCountsPast250AreEscaped()
        {
            foreach (int count in new[] { 250, 251, 255 })
            {
                BinaryGraphStorage storage = new BinaryGraphStorage();
                MemoryStream stream = new MemoryStream();
                storage.BodyWriter = new BinaryWriter(stream);
                storage.BeginWriteFields(count);
                storage.BodyWriter.Flush();
                byte[] bytes = stream.ToArray();
                if (count == 250)
                    CollectionAssert.AreEqual(new byte[] { 0xFA }, bytes);
                else
                {
                    Assert.AreEqual(5, bytes.Length);
                    Assert.AreEqual(0xFF, bytes[0]);
                    Assert.AreEqual(count, BitConverter.ToInt32(bytes, 1));
                }
                byte[] padded = new byte[bytes.Length + 4 * count];
                bytes.CopyTo(padded, 0);
                storage.BodyReader = new BinaryReader(new MemoryStream(padded));
                Assert.AreEqual(count, storage.BeginReadFields());
            }
        }

        [Test]
        public void ATwoByThreeArrayIsItsLengthsAndTwoRows()
        {
            byte[] body = Body(VireoSerializer.Serialize(new int[2, 3] { { 1, 2, 3 }, { 4, 5, 6 } }));
            BinaryReader r = new BinaryReader(new MemoryStream(body));
            r.ReadUInt16();
            Assert.AreEqual((byte)'O', r.ReadByte());
            CollectionAssert.AreEqual(new[] { -1, 2, 2, 2, 3 }, new[] { r.ReadInt32(), r.ReadInt32(), r.ReadInt32(), r.ReadInt32(), r.ReadInt32() });
            for (int row = 0; row < 2; ++row)
            {
                Assert.AreEqual(3, r.ReadInt32());
                Assert.AreEqual(12, r.ReadInt32());
                Assert.AreEqual(row * 3 + 1, r.ReadInt32());
                r.ReadInt32();
                r.ReadInt32();
            }
            Assert.AreEqual(body.Length, r.BaseStream.Position);
        }

        [Test]
        public void TheReferenceMarkerTellsNewObjectsFromReferences()
        {
            foreach (char marker in new[] { 'X', 'O' })
            {
                BinaryGraphStorage storage = new BinaryGraphStorage();
                storage.BodyReader = new BinaryReader(new MemoryStream(new[] { (byte)marker }));
                bool isReference;
                Assert.AreEqual(-1, storage.ReadReferenceMarker(out isReference));
                Assert.IsFalse(isReference);
            }
            Assert.Throws<NotImplementedException>(() => new BinaryGraphStorage().HasMoreItems());
        }

        static byte[] OldFile(int version)
        {
            Guid id = new Guid("9b2d3b34-5e74-4c3c-9e0c-2b1c3d4e5f60");
            StoredFile f = new StoredFile { version = version };
            f.types.Add("VireoEngineTests.OldRecord");
            f.names.AddRange(new[] { "id", "names", "values", "list" });
            f.Id(0);
            f.w.Write((byte)'O');
            f.w.Write((byte)4);
            f.Id(0); f.Id(0xFFFF);
            if (version >= 10)
                f.w.Write(id.ToByteArray());
            else
                f.Text(id.ToString());
            f.Id(1); f.Id(0xFFFF); f.w.Write((byte)'O'); f.w.Write(2);
            foreach (string name in new[] { "x", "y" })
            {
                if (version >= 8)
                    f.w.Write((byte)1);
                f.Text(name);
            }
            f.Id(2); f.Id(0xFFFF); f.w.Write((byte)'O'); f.w.Write(3);
            if (version >= 6)
                f.w.Write(12);
            f.w.Write(4); f.w.Write(5); f.w.Write(6);
            f.Id(3); f.Id(0xFFFF); f.w.Write((byte)'O'); f.w.Write(2);
            f.Id(0xFFFF); f.w.Write(8);
            f.Id(0xFFFF); f.w.Write(9);
            // A list's own members follow its items in versions 7 and 8, and come last in all.
            if (version == 7 || version == 8)
            {
                f.w.Write((byte)0);
                f.w.Write((byte)0);
            }
            f.w.Write((byte)0);
            f.w.Write((byte)0);
            f.w.Write((byte)0);
            return f.Bytes();
        }

        [Test]
        public void FilesOfVersionsFiveToTenRead()
        {
            for (int version = 5; version <= 10; ++version)
            {
                OldRecord record = VireoSerializer.Deserialize<OldRecord>(OldFile(version));
                Assert.IsNotNull(record, "version " + version);
                Assert.AreEqual(new Guid("9b2d3b34-5e74-4c3c-9e0c-2b1c3d4e5f60"), record.id, "version " + version);
                CollectionAssert.AreEqual(new[] { "x", "y" }, record.names, "version " + version);
                CollectionAssert.AreEqual(new[] { 4, 5, 6 }, record.values, "version " + version);
                CollectionAssert.AreEqual(new[] { 8, 9 }, record.list, "version " + version);
            }
        }

        static byte[] ListFile(int count)
        {
            StoredFile f = new StoredFile();
            f.Id(Known(typeof(List<int>)));
            f.w.Write((byte)'O');
            f.w.Write(count);
            f.Id(0xFFFF);
            f.w.Write(1);
            f.w.Write((byte)0);
            f.w.Write((byte)0);
            return f.Bytes();
        }

        static byte[] Nested(int depth)
        {
            StoredFile f = new StoredFile();
            ushort objects = Known(typeof(object[]));
            f.Id(objects);
            for (int i = 0; i < depth; ++i)
            {
                f.w.Write((byte)'O');
                f.w.Write(1);
                f.Id(objects);
            }
            f.w.Write((byte)'O');
            f.w.Write(0);
            return f.Bytes();
        }

        static byte[] Header(string type)
        {
            StoredFile f = new StoredFile();
            f.types.Add(type);
            f.Id(0);
            f.w.Write((byte)'O');
            f.w.Write((byte)0);
            f.w.Write((byte)0);
            return f.Bytes();
        }

        static byte[] BadId(bool name)
        {
            StoredFile f = new StoredFile();
            f.types.Add("VireoEngineTests.OneInt");
            f.Id(0);
            f.w.Write((byte)'O');
            f.w.Write((byte)1);
            f.Id(name ? 40000 : 0);
            f.Id(name ? 0xFFFF : 59999);
            f.w.Write(1);
            f.w.Write((byte)0);
            return f.Bytes();
        }

        [Test]
        public void DamagedInputReadsAsNullWithOneErrorLine()
        {
            byte[] good = VireoSerializer.Serialize(SerializerTests.MakeHolder());
            byte[] version4 = (byte[])good.Clone();
            version4[5] = (byte)'4';
            version4[6] = (byte)' ';
            StoredFile v4 = new StoredFile { version = 4 };
            Dictionary<string, byte[]> cases = new Dictionary<string, byte[]>
            {
                { "version 4", v4.Bytes() },
                { "count 0x7FFFFFFF", ListFile(0x7FFFFFFF) },
                { "count -2", ListFile(-2) },
                { "a type id past its table", BadId(false) },
                { "a name id past its table", BadId(true) },
                { "an unknown type", Header("VireoEngineTests.Retired") },
                { "a type outside the admitted assemblies", Header("System.Diagnostics.Process") },
                { "an assembly-qualified type outside them", Header("System.IO.FileInfo, mscorlib, Version=4.0.0.0") },
                { "a generic of a type outside them", Header("System.Collections.Generic.List`1[[System.Diagnostics.Process, System]]") },
                { "nesting 100,000 deep", Nested(100000) },
            };
            foreach (KeyValuePair<string, byte[]> item in cases)
            {
                Native.BeginLogCapture();
                object read = VireoSerializer.Deserialize(item.Value);
                string log = Native.TakeLog();
                Assert.IsNull(read, item.Key);
                Assert.AreEqual(1, SerializerTests.ErrorLines(log), item.Key + "\n" + log);
            }
            Assert.IsNotNull(VireoSerializer.Deserialize(Nested(100)), "a graph of ordinary depth reads");

            Native.BeginLogCapture();
            int failed = 0;
            for (int length = 0; length < good.Length; ++length)
            {
                byte[] cut = new byte[length];
                Array.Copy(good, cut, length);
                if (VireoSerializer.Deserialize(cut) == null)
                    ++failed;
            }
            string cutLog = Native.TakeLog();
            Assert.AreEqual(good.Length, failed);
            Assert.AreEqual(good.Length, SerializerTests.ErrorLines(cutLog));
        }

        [Test]
        public void AnUnknownTypeAHandlerMapsReads()
        {
            EventHandler<TypeMappingEventArgs> map = (sender, args) =>
            {
                if (args.TypeName == "VireoEngineTests.Retired")
                    args.UseType = typeof(OneInt);
            };
            VireoSerializer.MissingTypeRequested += map;
            try
            {
                Assert.IsInstanceOf<OneInt>(VireoSerializer.Deserialize(Header("VireoEngineTests.Retired")));
            }
            finally
            {
                VireoSerializer.MissingTypeRequested -= map;
            }
        }

        [Test]
        public void WellKnownIdsAndSessionIds()
        {
            Assert.AreEqual(WellKnownStrings.MemberNames[0], ReadName(50000));
            Assert.AreEqual(WellKnownStrings.MemberNames[WellKnownStrings.MemberNames.Length - 1],
                            ReadName(50000 + WellKnownStrings.MemberNames.Length - 1));
            int retired = Array.IndexOf(WellKnownStrings.TypeNames, "Serialization.RetiredRecord");
            Assert.IsNull(VireoSerializer.ResolveType((ushort)(60000 + retired)));
            Assert.AreEqual(typeof(Guid), VireoSerializer.ResolveType((ushort)(60000 + Array.IndexOf(WellKnownStrings.TypeNames, "System.Guid"))));
            int first = Array.IndexOf(WellKnownStrings.TypeNames, "System.Int32");
            int last = Array.LastIndexOf(WellKnownStrings.TypeNames, "System.Int32");
            Assert.AreNotEqual(first, last);
            Assert.AreEqual(60000 + last, VireoSerializer.GetTypeId(typeof(int)));
            Assert.AreEqual(typeof(int), VireoSerializer.ResolveType((ushort)(60000 + first)));
            Assert.AreEqual(typeof(int), VireoSerializer.ResolveType((ushort)(60000 + last)));

            VireoSerializer.PushFreshTypeTable();
            try
            {
                Assert.AreEqual(0, VireoSerializer.GetTypeId(typeof(GraphNode)));
                Assert.AreEqual(1, VireoSerializer.GetTypeId(typeof(Holder)));
                Assert.AreEqual(0, VireoSerializer.GetTypeId(typeof(GraphNode)));
            }
            finally
            {
                VireoSerializer.PopTypeTable();
            }
            Assert.AreEqual(typeof(List<GraphNode>),
                            VireoSerializer.ResolveType("System.Collections.Generic.List`1[[VireoEngineTests.GraphNode, VireoEngineTests, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null]]"));
            Assert.AreEqual(typeof(GraphNode[,]), VireoSerializer.ResolveType("VireoEngineTests.GraphNode[,]"));
            Assert.IsTrue(VireoSerializer.IsScalarType(typeof(Difficulty)));
            Assert.IsFalse(VireoSerializer.IsScalarType(typeof(int[])));
            Assert.IsFalse(VireoSerializer.IsScalarType(typeof(Vector3)));
        }

        static string ReadName(int id)
        {
            BinaryGraphStorage storage = new BinaryGraphStorage();
            storage.BodyReader = new BinaryReader(new MemoryStream(BitConverter.GetBytes((ushort)id)));
            Entry entry = new Entry { NameRequired = true };
            storage.ReadMemberName(entry);
            return entry.Name;
        }
    }

    // A type whose stored member count a test sets before its first listing.
    public class ManyMembers
    {
        public static int Count;
    }
}

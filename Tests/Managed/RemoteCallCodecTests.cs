using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using NUnit.Framework;
using Serialization;

namespace VireoEngineTests
{
    // The relayed calls' codec against the class library's binary formatter, the outside
    // reference for the stream format (used here only to write reference bytes).
    public class RemoteCallCodecTests
    {
        static byte[] Formatter(object value)
        {
            using (MemoryStream stream = new MemoryStream())
            {
                new BinaryFormatter().Serialize(stream, value);
                return stream.ToArray();
            }
        }

        static object[][] Arguments()
        {
            string shared = "shared";
            object[] manyNulls = new object[300];
            manyNulls[299] = 1;
            return new[]
            {
                new object[0],
                new object[] { 42 },
                new object[] { true, (byte)2, (sbyte)-3, (short)-4, (ushort)5, -6, 7u, -8L, 9UL, 1.5f, -2.25 },
                new object[] { "plain", "ünïcödé €", "" },
                new object[] { "a", null, null, null, "b", null },
                new object[] { null },
                manyNulls,
                new object[] { shared, shared },
                new object[] { new[] { 1, 2, 3 }, new[] { "x", null, "y", null, null }, "after" },
                new object[] { new bool[] { true, false }, new double[0], new byte[] { 1, 255 }, new long[] { long.MinValue } },
                new object[] { shared, new[] { shared, "other" } },
                new object[] { shared, shared, "next" },
                new object[] { shared, "between", shared, "next", new[] { "x", "x" }, new[] { 1 }, new[] { 2 } },
                new object[] { new float[] { float.NaN, float.PositiveInfinity, -0f }, new ulong[] { ulong.MaxValue } },
            };
        }

        [Test]
        public void TheBytesAreTheFormattersAndReadBack()
        {
            object[][] table = Arguments();
            for (int i = 0; i < table.Length; ++i)
            {
                byte[] expected = Formatter(table[i]);
                Assert.AreEqual(BitConverter.ToString(expected), BitConverter.ToString(RemoteCallCodec.Encode(table[i])), "case " + i);
                object[] back = RemoteCallCodec.Decode(expected);
                Assert.AreEqual(table[i].Length, back.Length, "case " + i);
                for (int j = 0; j < back.Length; ++j)
                {
                    Assert.AreEqual(table[i][j] == null ? null : table[i][j].GetType(), back[j] == null ? null : back[j].GetType(), "case " + i + " item " + j);
                    Assert.AreEqual(table[i][j], back[j], "case " + i + " item " + j);
                }
            }
        }

        [Serializable]
        public class Payload
        {
            public int value;
        }

        [Test]
        public void AnythingButPlainArgumentsIsRefused()
        {
            object[] refused =
            {
                new List<int> { 1 },
                new object[] { new object[] { 1 } },
                new object[] { new Payload() },
                new object[] { DateTime.Now },
                new object[] { 'c' },
                new object[] { 1.5m },
                new object[] { new int[2, 2] },
                new object[] { new List<string>() },
                "a lone string",
                new int[] { 1 },
            };
            foreach (object value in refused)
            {
                InvalidDataException error = Assert.Throws<InvalidDataException>(() => RemoteCallCodec.Decode(Formatter(value)), value.ToString());
                StringAssert.StartsWith(RemoteCallCodec.RefusedMessage, error.Message);
            }
            byte[] good = Formatter(new object[] { "text", 5 });
            foreach (int cut in new[] { 0, 1, 17, good.Length - 1 })
                Assert.Throws<InvalidDataException>(() => RemoteCallCodec.Decode(new List<byte>(good).GetRange(0, cut).ToArray()), "cut at " + cut);
            byte[] hugeLength = (byte[])good.Clone();
            BitConverter.GetBytes(int.MaxValue).CopyTo(hugeLength, 22);
            Assert.Throws<InvalidDataException>(() => RemoteCallCodec.Decode(hugeLength));
            Assert.Throws<ArgumentException>(() => RemoteCallCodec.Encode(new object[] { new Payload() }));
        }
    }
}

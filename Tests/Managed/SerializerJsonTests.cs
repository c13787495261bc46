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
    }
}

using System;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class GradientTests
    {
        static GradientColorKey C(float r, float g, float b, float time) { return new GradientColorKey(new Color(r, g, b, 1), time); }
        static GradientAlphaKey A(float alpha, float time) { return new GradientAlphaKey(alpha, time); }

        static void AssertColor(Color expected, Color actual, string what)
        {
            Assert.AreEqual(expected.r, actual.r, 1e-6f, what + " r");
            Assert.AreEqual(expected.g, actual.g, 1e-6f, what + " g");
            Assert.AreEqual(expected.b, actual.b, 1e-6f, what + " b");
            Assert.AreEqual(expected.a, actual.a, 1e-6f, what + " a");
        }

        [Test]
        public void ANewGradientIsOpaqueWhiteEverywhere()
        {
            Gradient g = new Gradient();
            foreach (float t in new[] { -1f, 0f, 0.3f, 1f, 2f })
                AssertColor(Color.white, g.Evaluate(t), "t " + t);
            Assert.AreEqual(2, g.colorKeys.Length);
            Assert.AreEqual(2, g.alphaKeys.Length);
        }

        [Test]
        public void BlackToWhiteIsInterpolatedInEightBitSteps()
        {
            Gradient g = new Gradient();
            g.SetKeys(new[] { C(0, 0, 0, 0), C(1, 1, 1, 1) }, new[] { A(1, 0), A(1, 1) });
            AssertColor(new Color(127 / 255f, 127 / 255f, 127 / 255f, 1), g.Evaluate(0.5f), "half way");
            AssertColor(g.Evaluate(0f), g.Evaluate(-1f), "below the start");
            AssertColor(Color.black, g.Evaluate(0f), "at the first key");
            AssertColor(Color.white, g.Evaluate(1f), "at the last key");
        }

        [Test]
        public void ColourKeysComeBackSortedClampedAndOpaque()
        {
            Gradient g = new Gradient();
            // Out of order, two at the same time, and channels outside 0 .. 1.
            g.colorKeys = new[] { C(1.5f, 0, 0, 0.8f), C(0, 1, 0, 0.2f), C(0, 0, 1, 0.2f), new GradientColorKey(new Color(-1, 0.5f, 0, 0.25f), 1.2f) };
            GradientColorKey[] keys = g.colorKeys;
            Assert.AreEqual(4, keys.Length);
            AssertColor(new Color(0, 1, 0, 1), keys[0].color, "first of the equal times");
            AssertColor(new Color(0, 0, 1, 1), keys[1].color, "second of the equal times");
            AssertColor(new Color(1, 0, 0, 1), keys[2].color, "1.5 stored as 255");
            AssertColor(new Color(0, 128 / 255f, 0, 1), keys[3].color, "the alpha of a colour key reads 1");
            Assert.AreEqual(0.2f, keys[0].time, 1f / 65535);
            Assert.AreEqual(1f, keys[3].time, "the time is limited to 1");
            AssertColor(new Color(1, 0, 0, 1), g.Evaluate(0.8f), "exactly at a key");
        }

        [Test]
        public void OneKeyIsAConstantColourOverTwoKeys()
        {
            Gradient g = new Gradient();
            g.colorKeys = new[] { C(0.2f, 0.4f, 0.6f, 0.7f) };
            GradientColorKey[] keys = g.colorKeys;
            Assert.AreEqual(2, keys.Length);
            Assert.AreEqual(0f, keys[0].time);
            Assert.AreEqual(1f, keys[1].time);
            AssertColor(keys[0].color, keys[1].color, "the second key copies the first");
            AssertColor(g.Evaluate(0), g.Evaluate(1), "constant");
        }

        [Test]
        public void AlphaKeysLeaveTheColoursAlone()
        {
            Gradient g = new Gradient();
            g.colorKeys = new[] { C(1, 0, 0, 0), C(0, 0, 1, 1) };
            g.alphaKeys = new[] { A(0, 0), A(0.5f, 1) };
            GradientColorKey[] colors = g.colorKeys;
            AssertColor(new Color(1, 0, 0, 1), colors[0].color, "first colour");
            AssertColor(new Color(0, 0, 1, 1), colors[1].color, "second colour");
            GradientAlphaKey[] alphas = g.alphaKeys;
            Assert.AreEqual(0f, alphas[0].alpha);
            Assert.AreEqual(128 / 255f, alphas[1].alpha, 1e-6f);
            Assert.AreEqual(0f, g.Evaluate(0).a);
            Assert.AreEqual(1f, g.Evaluate(0).r);
        }

        // Refused arrays log their error and change nothing; a refused alpha list keeps the
        // colour keys of the same call from being set.
        [TestCase("colour null", "SetKeys: Invalid input ColorKey array")]
        [TestCase("colour nine", "Max number of color keys is 8 (given 9)")]
        [TestCase("alpha null", "SetKeys: Invalid input AlphaKey array")]
        [TestCase("alpha nine", "Max number of alpha keys is 8 (given 9)")]
        [TestCase("SetKeys alpha nine", "Max number of alpha keys is 8 (given 9)")]
        [TestCase("SetKeys colour null", "SetKeys: Invalid input ColorKey array")]
        public void RefusedKeyArraysLogAndChangeNothing(string call, string message)
        {
            Gradient g = new Gradient();
            GradientColorKey[] nineColours = new GradientColorKey[9];
            GradientAlphaKey[] nineAlphas = new GradientAlphaKey[9];
            GradientColorKey[] black = { C(0, 0, 0, 0), C(0, 0, 0, 1) };
            Native.BeginLogCapture();
            switch (call)
            {
                case "colour null": g.colorKeys = null; break;
                case "colour nine": g.colorKeys = nineColours; break;
                case "alpha null": g.alphaKeys = null; break;
                case "alpha nine": g.alphaKeys = nineAlphas; break;
                case "SetKeys alpha nine": g.SetKeys(black, nineAlphas); break;
                case "SetKeys colour null": g.SetKeys(null, new[] { A(0, 0), A(0, 1) }); break;
            }
            StringAssert.Contains(message, Native.TakeConsole());
            AssertColor(Color.white, g.Evaluate(0.5f), "unchanged");
        }

        [Test]
        public void AGradientWithoutItsRecordRaises()
        {
            Gradient g = new Gradient();
            typeof(Gradient).GetField("m_Ptr", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).SetValue(g, IntPtr.Zero);
            Assert.Throws<NullReferenceException>(() => g.Evaluate(0));
            Assert.Throws<NullReferenceException>(() => { GradientColorKey[] k = g.colorKeys; });
            Assert.Throws<NullReferenceException>(() => g.alphaKeys = new GradientAlphaKey[2]);
            Assert.Throws<NullReferenceException>(() => g.SetKeys(new GradientColorKey[2], new GradientAlphaKey[2]));
            GC.SuppressFinalize(g);
        }
    }
}

using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class TweenDemoTests : TweenFixture
    {
        // Plays 3.3 s and answers what the reader saw after each frame.
        List<float> Watch(GameObject go, System.Func<Transform, float> read)
        {
            List<float> seen = new List<float>();
            for (int i = 0; i < 200; ++i)
            {
                Frames(1);
                seen.Add(read(go.transform));
            }
            return seen;
        }

        // Frames from index at on whose value lies within tolerance of the wanted one.
        static int HeldFrom(List<float> seen, int at, float wanted, float tolerance)
        {
            int n = 0;
            while (at + n < seen.Count && Mathf.Abs(seen[at + n] - wanted) <= tolerance)
                ++n;
            return n;
        }

        // Still through the delay, up to the end, still there through the delay, back to the
        // start (a relative move adds its steps up, so it lands within rounding), still again,
        // then on into the next pass.
        static void ExpectPingPong(List<float> seen, float end, int waitFrames, float tolerance, string what)
        {
            string all = what + ": " + string.Join(" ", seen.ConvertAll(v => v.ToString("R")).ToArray());
            int moving = HeldFrom(seen, 0, 0f, 0f);
            Assert.GreaterOrEqual(moving, waitFrames, "the delay before the first pass, " + all);
            int peak = seen.FindIndex(v => Mathf.Abs(v - end) <= tolerance);
            Assert.Greater(peak, moving, "arrives at its end, " + all);
            for (int i = moving; i < peak; ++i)
                Assert.IsTrue(seen[i] > 0f && seen[i] < end, "on its way to its end, " + all);
            int stay = HeldFrom(seen, peak, end, tolerance);
            Assert.GreaterOrEqual(stay, waitFrames, "the wait before the pass back, " + all);
            int back = seen.FindIndex(peak + stay, v => Mathf.Abs(v) <= tolerance);
            Assert.Greater(back, peak + stay, "comes back to its start, " + all);
            for (int i = peak + stay; i < back; ++i)
                Assert.IsTrue(seen[i] > 0f && seen[i] < end, "on its way back, " + all);
            int rest = HeldFrom(seen, back, 0f, tolerance);
            Assert.GreaterOrEqual(rest, waitFrames, "the wait before the next pass, " + all);
            Assert.Less(back + rest, seen.Count, "and on again, " + all);
            foreach (float v in seen)
                Assert.IsTrue(v >= -tolerance && v <= end + tolerance, "stays between start and end, " + all);
        }

        [Test]
        public void TheSlideAndSpinDemosPingPongWithTheirDelays()
        {
            Native.RegisterScript(typeof(SlideDemo));
            Native.RegisterScript(typeof(SpinDemo));
            GameObject slid = Make("Slid");
            slid.AddComponent<SlideDemo>();
            ExpectPingPong(Watch(slid, t => t.position.x), 2f, 6, 1e-5f, "the slide");
            Assert.AreEqual(0f, slid.transform.position.y);

            GameObject spun = Make("Spun");
            spun.AddComponent<SpinDemo>();
            // A quarter turn about x, read as the angle from the start.
            List<float> angles = Watch(spun, t => Quaternion.Angle(Quaternion.identity, t.rotation));
            ExpectPingPong(angles, 90f, 24, 0.05f, "the spin");
            Assert.AreEqual(2, TweenEngine.CountEverywhere(), "both tweens loop on");
        }
    }
}

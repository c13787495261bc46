using System;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    // Sliders and scrollbar tracks in real GUI passes: the thumb's place, drags, presses on
    // the track, page steps and their repeat on the test's clock.
    [TestFixture]
    public class GUISliderTests
    {
        static readonly Rect kTrack = new Rect(10f, 10f, 200f, 20f);
        static readonly Type kHandler = GUIPass.kEngine.GetType("VireoEngine.SliderHandler");

        static object Handler(float value, float size, float start, float end, GUIStyle thumb)
        {
            return Activator.CreateInstance(kHandler, new object[] { kTrack, value, size, start, end, new GUIStyle(), thumb, true, 1 });
        }

        static Rect ThumbRect(object handler) { return (Rect)kHandler.GetMethod("ThumbRect", GUIPass.kAll).Invoke(handler, null); }
        static float PixelsPerUnit(object handler) { return (float)kHandler.GetMethod("PixelsPerUnit", GUIPass.kAll).Invoke(handler, null); }

        struct ThumbCase
        {
            public float value, size, start, end, thumbWidth, pixelsPerUnit;
            public Rect thumb;
        }

        [Test]
        public void TheThumbSitsWhereTheValueMapsOntoTheTrack()
        {
            ThumbCase[] cases = {
                // A 0..100 slider on a 200-pixel track with a 20-pixel thumb.
                new ThumbCase { value = 50f, start = 0f, end = 100f, thumbWidth = 20f, pixelsPerUnit = 1.8f, thumb = new Rect(100f, 10f, 20f, 20f) },
                new ThumbCase { value = 150f, start = 0f, end = 100f, thumbWidth = 20f, pixelsPerUnit = 1.8f, thumb = new Rect(190f, 10f, 20f, 20f) },
                // Reversed: the thumb moves right as the value falls.
                new ThumbCase { value = 100f, start = 100f, end = 0f, thumbWidth = 20f, pixelsPerUnit = -1.8f, thumb = new Rect(10f, 10f, 20f, 20f) },
                new ThumbCase { value = 0f, start = 100f, end = 0f, thumbWidth = 20f, pixelsPerUnit = -1.8f, thumb = new Rect(190f, 10f, 20f, 20f) },
                // A scrollbar track: the thumb covers its size.
                new ThumbCase { value = 10f, size = 10f, start = 0f, end = 100f, thumbWidth = 0f, pixelsPerUnit = 2f, thumb = new Rect(30f, 10f, 20f, 20f) },
                // An empty range has no pixels per unit and rests the thumb at the track's start.
                new ThumbCase { value = 7f, start = 50f, end = 50f, thumbWidth = 20f, pixelsPerUnit = 0f, thumb = new Rect(10f, 10f, 20f, 20f) },
            };
            foreach (ThumbCase c in cases)
            {
                object handler = Handler(c.value, c.size, c.start, c.end, GUIPass.Plain(c.thumbWidth, 0f));
                string what = c.start + ".." + c.end + " at " + c.value;
                Assert.AreEqual(c.pixelsPerUnit, PixelsPerUnit(handler), 1e-5f, what);
                Assert.AreEqual(c.thumb, ThumbRect(handler), what);
            }
        }

        // A horizontal slider 0..100 on kTrack with a 20-pixel thumb (or the given one).
        sealed class SliderScript
        {
            public float value;
            public float start = 0f, end = 100f;
            public GUIStyle thumb = GUIPass.Plain(20f, 0f);
            public bool changed;
            public int hot;

            public void OnGUI()
            {
                value = GUI.HorizontalSlider(kTrack, value, start, end, new GUIStyle(), thumb);
                changed = GUI.changed;
                hot = GUIUtility.hotControl;
            }
        }

        [Test]
        public void APressOnTheThumbKeepsTheValueAndADragMovesItByPixelsPerUnit()
        {
            SliderScript s = new SliderScript { value = 50f };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.Send(EventType.MouseDown, 115f, 20f);
                Assert.AreEqual(50f, s.value);
                Assert.IsFalse(s.changed, "a press on the thumb changes nothing");
                pass.Send(EventType.MouseDrag, 133f, 20f);
                Assert.AreEqual(60f, s.value, 1e-4f, "18 pixels are 10 units");
                Assert.IsTrue(s.changed);
                pass.Send(EventType.MouseDrag, 400f, 20f);
                Assert.AreEqual(100f, s.value, "clamped to the end");
                pass.Send(EventType.MouseUp, 400f, 20f);
                Assert.AreEqual(0, s.hot);
                pass.Send(EventType.MouseDrag, 10f, 20f);
                Assert.AreEqual(100f, s.value, "no drag after the release");
            }
        }

        // The drag's start lives in a per-control state object that only presses and drags
        // ask for; a finger resting on the thumb through many repaints must not lose it.
        [Test]
        public void AThumbHeldStillThroughManyPassesStillDragsByPixelsPerUnit()
        {
            SliderScript s = new SliderScript { value = 50f };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.Send(EventType.MouseDown, 115f, 20f);
                for (int i = 0; i < 1500; ++i)
                    pass.Repaint();
                pass.Send(EventType.MouseDrag, 133f, 20f);
                Assert.AreEqual(60f, s.value, 1e-4f, "18 pixels are still 10 units");
                pass.Send(EventType.MouseUp, 133f, 20f);
            }
        }

        [Test]
        public void APressOnThePlainTrackCentresTheThumbUnderTheFingerAndStartsADrag()
        {
            SliderScript s = new SliderScript { value = 50f };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.Send(EventType.MouseDown, 56f, 20f);
                Assert.AreEqual(20f, s.value, 1e-4f);
                Assert.IsTrue(s.changed);
                pass.Send(EventType.MouseDrag, 74f, 20f);
                Assert.AreEqual(30f, s.value, 1e-4f);
            }
        }

        [Test]
        public void AThinThumbIsHitWithinTwelvePixels()
        {
            // A 4-pixel thumb at value 50 spans 108..112 on the 1.96-pixel track; it is hit on 104..116.
            SliderScript s = new SliderScript { value = 50f, thumb = GUIPass.Plain(4f, 0f) };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.Send(EventType.MouseDown, 105f, 20f);
                Assert.AreEqual(50f, s.value, "inside the widened hit area");
                pass.Send(EventType.MouseUp, 105f, 20f);
                pass.Send(EventType.MouseDown, 103f, 20f);
                Assert.AreNotEqual(50f, s.value, "outside it the thumb jumps");
            }
        }

        [Test]
        public void AnEmptyRangeIgnoresPresses()
        {
            SliderScript s = new SliderScript { value = 50f, start = 50f, end = 50f };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.Send(EventType.MouseDown, 150f, 20f);
                Assert.AreEqual(50f, s.value);
                Assert.IsFalse(s.changed);
                Assert.AreEqual(0, s.hot, "the press is not taken");
                pass.Send(EventType.MouseDrag, 180f, 20f);
                pass.Repaint();
                Assert.AreEqual(50f, s.value);
            }
        }

        // A scrollbar track 0..100 (or reversed) of size 10 on kTrack: two pixels per unit, a
        // 20-pixel thumb.
        sealed class TrackScript
        {
            public float value;
            public float start = 0f, end = 100f;
            public int hot;

            public void OnGUI()
            {
                int id = GUIUtility.GetControlID(0, FocusType.Passive, kTrack);
                value = (float)GUIPass.CallGUI("DoSlider", kTrack, value, 10f, start, end, new GUIStyle(), new GUIStyle(), true, id);
                hot = GUIUtility.hotControl;
            }
        }

        [Test]
        public void AHeldPageStepRepeatsAfter250MsThenEvery30MsUntilTheThumbReachesTheFinger()
        {
            TrackScript s = new TrackScript();
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.clock = 100.0;
                pass.Send(EventType.MouseDown, 160f, 20f);
                Assert.AreEqual(9f, s.value, 1e-4f, "the press pages at once");
                pass.RepaintAt(100.2);
                Assert.AreEqual(9f, s.value, 1e-4f);
                pass.RepaintAt(100.251);
                Assert.AreEqual(18f, s.value, 1e-4f, "again after 250 ms");
                pass.RepaintAt(100.27);
                Assert.AreEqual(18f, s.value, 1e-4f, "not before 30 ms more");
                pass.RepaintAt(100.282);
                Assert.AreEqual(27f, s.value, 1e-4f);
                double t = 100.282;
                for (int i = 0; i < 20; ++i)
                    pass.RepaintAt(t += 0.031);
                // The thumb at 72 spans 154..174 under the finger at 160: the scroll ends there.
                Assert.AreEqual(72f, s.value, 1e-3f);
                Assert.AreEqual(0, s.hot, "the page scroll let go of the press");
            }
        }

        [Test]
        public void AReversedTrackPagesTowardsTheFinger()
        {
            // At 50 the reversed thumb spans 90..110; a press right of it lowers the value.
            TrackScript s = new TrackScript { value = 50f, start = 100f, end = 0f };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.Send(EventType.MouseDown, 160f, 20f);
                Assert.AreEqual(41f, s.value, 1e-4f);
                pass.Send(EventType.MouseUp, 160f, 20f);
                pass.Send(EventType.MouseDown, 40f, 20f);
                Assert.AreEqual(50f, s.value, 1e-4f, "and left of it raises it");
            }
        }

        [Test]
        public void HeldPageStepsStopAtTheEnd()
        {
            TrackScript s = new TrackScript();
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.clock = 5.0;
                pass.Send(EventType.MouseDown, 208f, 20f);
                double t = 5.0;
                for (int i = 0; i < 30; ++i)
                    pass.RepaintAt(t += 0.3);
                Assert.AreEqual(90f, s.value, "clamped to the end less the thumb's size");
            }
        }
    }
}

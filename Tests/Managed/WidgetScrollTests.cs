using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // A sprite that counts its pixel snaps.
    public class SnapCountingSprite : UISpriteWidget
    {
        public int snaps;

        public override void SnapToPixels() { ++snaps; }
    }

    // Scrolling on real frames under a real UI camera (one unit per screen pixel, the screen's
    // middle at (160, 240)), with touches handed over as the shell does and the clock stepped.
    public class WidgetScrollFixture : UICameraFixture
    {
        protected UIWidgetPanel panel;
        protected UIScrollArea area;
        protected UISpriteWidget content;

        [SetUp]
        public void RegisterScrolling()
        {
            foreach (Type t in new Type[] { typeof(UIPanelSpring), typeof(UIScrollArea), typeof(UIScrollAreaDragRelay), typeof(UIScrollBar),
                                            typeof(UIEventRelay), typeof(UICellGrid), typeof(UISnapToNearestChild), typeof(UITableLayout),
                                            typeof(SnapCountingSprite) })
                Native.RegisterScript(t);
        }

        protected void Frames(int count, double step)
        {
            for (int i = 0; i < count; ++i)
            {
                clock += step;
                Native.PlayFrame(clock);
            }
        }

        protected UISpriteWidget Sprite(GameObject parent, string name, Vector3 position, Vector2 size)
        {
            UISpriteWidget s = Make(name, parent).AddComponent<UISpriteWidget>();
            s.CachedTransform.localPosition = position;
            s.CachedTransform.localScale = new Vector3(size.x, size.y, 1f);
            return s;
        }

        // A 100 x 100 clip window around the screen's middle over content spanning x -80..120
        // and y -250..50 of the area, whose collider hands its events to the area. Bars and
        // settings come before the area's Start, in the first frame.
        protected void NewArea(UIClipMode mode, Action<UIScrollArea> configure)
        {
            GameObject go = Make("Area", null);
            go.transform.position = new Vector3(160f, 240f, 0f);
            panel = go.AddComponent<UIWidgetPanel>();
            panel.ClipMode = mode;
            panel.ClipFeather = new Vector2(10f, 10f);
            panel.ClipRect = new Vector4(0f, 0f, 100f, 100f);
            area = go.AddComponent<UIScrollArea>();
            content = Sprite(go, "Content", new Vector3(20f, -100f, 0f), new Vector2(200f, 300f));
            content.gameObject.AddComponent<BoxCollider>();
            content.gameObject.AddComponent<UIScrollAreaDragRelay>();
            content.gameObject.AddComponent<UIEventLog>();
            if (configure != null)
                configure(area);
            Frames(1);
        }

        // A bar of a 200 x 20 track and a thumb, away from the area.
        protected UIScrollBar NewBar(string name, bool withColliders)
        {
            GameObject go = Make(name, null);
            go.transform.position = new Vector3(10f, 400f, 0f);
            UIScrollBar bar = go.AddComponent<UIScrollBar>();
            bar.track = Sprite(go, "Track", Vector3.zero, new Vector2(200f, 20f));
            bar.thumb = Sprite(go, "Thumb", Vector3.zero, new Vector2(10f, 20f));
            if (withColliders)
            {
                bar.track.gameObject.AddComponent<BoxCollider>();
                bar.thumb.gameObject.AddComponent<BoxCollider>();
            }
            return bar;
        }

        protected static void AreClose(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Assert.AreEqual(expected.x, actual.x, tolerance, what + " x");
            Assert.AreEqual(expected.y, actual.y, tolerance, what + " y");
            Assert.AreEqual(expected.z, actual.z, tolerance, what + " z");
        }
    }

    [TestFixture]
    public class WidgetPanelSpringTests : WidgetScrollFixture
    {
        [Test]
        public void ASpringTwoHundredOutSnapsWithinOneUnitCallsArrivedOnceAndTheWindowStays()
        {
            NewArea(UIClipMode.Feather, null);
            Vector3 start = area.transform.localPosition;
            Vector3 target = start + new Vector3(200f, 0f, 0f);
            UIPanelSpring spring = UIPanelSpring.Run(area.gameObject, target, 10f);
            int arrivals = 0;
            spring.Arrived = () => ++arrivals;
            int frames = 0;
            while (spring.enabled && frames < 600)
            {
                Frames(1);
                ++frames;
                Vector3 p = area.transform.localPosition;
                Assert.AreEqual(start.x, p.x + panel.ClipRect.x, 1e-3f, "the clip centre moves opposite to the content");
                if (spring.enabled)
                    Assert.Greater((target - p).magnitude, 1f, "still out of the snap distance at frame " + frames);
            }
            Assert.AreEqual(1f, spring.arriveThreshold, 1e-4f, "0.005 of the first distance");
            Assert.AreEqual(target, area.transform.localPosition, "snapped onto the target");
            Assert.AreEqual(1, arrivals);
            Frames(5);
            Assert.AreEqual(1, arrivals);
        }

        [Test]
        public void ASpringAtItsTargetArrivesAtOnceAndARetargetKeepsTheFirstThreshold()
        {
            NewArea(UIClipMode.Feather, null);
            UIPanelSpring spring = UIPanelSpring.Run(area.gameObject, area.transform.localPosition, 10f);
            int arrivals = 0;
            spring.Arrived = () => ++arrivals;
            Frames(1);
            Assert.AreEqual(1, arrivals);
            Assert.IsFalse(spring.enabled);
            Vector3 start = area.transform.localPosition;
            UIPanelSpring.Run(area.gameObject, start + new Vector3(0f, 100f, 0f), 10f);
            Frames(1);
            Assert.AreEqual(0.5f, spring.arriveThreshold, 1e-4f);
            UIPanelSpring again = UIPanelSpring.Run(area.gameObject, start + new Vector3(0f, 400f, 0f), 20f);
            Assert.AreSame(spring, again);
            Assert.IsNull(again.Arrived, "cleared on every run");
            Frames(1);
            Assert.AreEqual(0.5f, spring.arriveThreshold, 1e-4f, "retargeted while running");
        }

        [Test]
        public void AtTimeScaleZeroTheSpringStillMoves()
        {
            NewArea(UIClipMode.Feather, null);
            Time.timeScale = 0f;
            Frames(1);
            Vector3 start = area.transform.localPosition;
            UIPanelSpring.Run(area.gameObject, start + new Vector3(0f, 100f, 0f), 10f);
            Frames(3);
            Assert.Greater(area.transform.localPosition.y, start.y + 10f);
        }
    }

    [TestFixture]
    public class WidgetScrollBarTests : WidgetScrollFixture
    {
        [Test]
        public void TheThumbSitsAlongTheTrackByValueAndBarSizeAndReversedStartsAtTheFarEnd()
        {
            UIScrollBar bar = NewBar("Bar", false);
            bar.value = 0.5f;
            bar.barSize = 0.25f;
            Frames(1);
            Assert.AreEqual(UIWidgetPivot.Left, bar.thumb.Pivot);
            Assert.AreEqual(new Vector3(75f, 0f, 0f), bar.thumb.CachedTransform.localPosition);
            Assert.AreEqual(new Vector3(50f, 20f, 1f), bar.thumb.CachedTransform.localScale);
            bar.Value = 0f;
            bar.Reversed = true;
            Frames(1);
            Assert.AreEqual(new Vector3(150f, 0f, 0f), bar.thumb.CachedTransform.localPosition, "reversed 0 is the right end");
            bar.BarAxis = UIScrollBar.Axis.Vertical;
            Assert.AreEqual(new Vector3(20f, 200f, 1f), bar.track.CachedTransform.localScale, "the track turns");
            Assert.AreEqual(UIWidgetPivot.Top, bar.thumb.Pivot);
            Assert.AreEqual(new Vector3(0f, -150f, 0f), bar.thumb.CachedTransform.localPosition);
            Assert.AreEqual(new Vector3(20f, 50f, 1f), bar.thumb.CachedTransform.localScale);
        }

        [Test]
        public void ValueAndBarSizeClampAndReportOnlyChanges()
        {
            UIScrollBar bar = NewBar("Bar", false);
            Frames(1);
            int changes = 0;
            bar.changeHandler = b => ++changes;
            bar.Value = 1.5f;
            Assert.AreEqual(1f, bar.Value);
            Assert.AreEqual(1, changes);
            bar.Value = 1f;
            Assert.AreEqual(1, changes);
            bar.BarSize = -1f;
            Assert.AreEqual(0f, bar.BarSize);
            Assert.AreEqual(2, changes);
        }

        [Test]
        public void TheThumbSnapsToPixelsOnlyBetweenTheEnds()
        {
            UIScrollBar bar = NewBar("Bar", false);
            SnapCountingSprite thumb = Make("CountingThumb", bar.gameObject).AddComponent<SnapCountingSprite>();
            bar.thumb = thumb;
            bar.barSize = 0.5f;
            var cases = new[] { new { value = 0f, snaps = 0 }, new { value = 1f, snaps = 0 }, new { value = 0.5f, snaps = 1 } };
            foreach (var c in cases)
            {
                thumb.snaps = 0;
                bar.value = c.value;
                bar.LayOut();
                Assert.AreEqual(c.snaps, thumb.snaps, "value " + c.value);
            }
        }

        [Test]
        public void PressingTheTrackJumpsAndDraggingTheThumbFollowsTheFingerAndEndsTheDrag()
        {
            UIScrollBar bar = NewBar("Bar", true);
            bar.barSize = 0.25f;
            int ends = 0;
            bar.dragEndHandler = () => ++ends;
            bar.thumb.Depth = 5;
            Frames(1);
            UIKitTools.FitWidgetCollider(bar.track.gameObject);
            UIKitTools.FitWidgetCollider(bar.thumb.gameObject);
            // The track spans x 10..210; with a thumb of 50 the value runs over x 35..185.
            TouchFrame(1, Began, 110f, 400f);
            Assert.AreEqual(0.5f, bar.Value, 1e-4f, "the middle of the track");
            TouchFrame(1, Ended, 110f, 400f);
            Assert.AreEqual(1, ends);
            Frames(1);
            TouchFrame(2, Began, 120f, 400f);
            Assert.AreEqual(0.5f, bar.Value, 1e-4f, "pressing the thumb keeps the value");
            TouchFrame(2, Moved, 165f, 400f);
            Assert.AreEqual(0.8f, bar.Value, 1e-4f, "45 units further from where it was grabbed");
            TouchFrame(2, Ended, 165f, 400f);
            Assert.AreEqual(2, ends);
        }

        [Test]
        public void ABarSizeOfOneLeavesNoRoomAndATrackWithoutColliderGetsNoHandlers()
        {
            UIScrollBar bar = NewBar("Bar", false);
            Frames(1);
            Assert.IsNull(bar.track.GetComponent<UIEventRelay>());
            Assert.IsNull(bar.thumb.GetComponent<UIEventRelay>());
            foreach (float x in new float[] { -50f, 0f, 100f, 300f })
            {
                bar.ValueAtLocalPoint(new Vector2(x, 0f));
                Assert.AreEqual(0f, bar.Value, "at " + x);
            }
            Assert.AreEqual(new Vector3(200f, 20f, 1f), bar.thumb.CachedTransform.localScale, "the thumb fills the track");
        }
    }

    [TestFixture]
    public class WidgetScrollAreaTests : WidgetScrollFixture
    {
        [Test]
        public void ADragMovesTheContentWithTheFingerAndTheClipTheOtherWayThenTheGlideEndsOnce()
        {
            int ends = 0;
            NewArea(UIClipMode.Feather, a => {
                a.easeDragStart = false;
                a.dragEnded = () => ++ends;
            });
            TouchFrame(1, Began, 160f, 200f);
            TouchFrame(1, Moved, 160f, 250f);
            Assert.AreEqual(new Vector3(160f, 290f, 0f), area.transform.position, "followed the finger up by 50");
            Assert.AreEqual(-50f, panel.ClipRect.y, 1e-3f, "the window stays in place");
            TouchFrame(1, Moved, 160f, 260f);
            Assert.AreEqual(300f, area.transform.position.y, 1e-3f);
            Assert.Greater(area.Momentum.y, 0f);
            TouchFrame(1, Ended, 160f, 260f);
            Assert.AreEqual(1, ends, "the release ends the drag");
            float released = area.transform.position.y;
            Frames(1);
            float glide = area.transform.position.y - released;
            Assert.Greater(glide, 0f, "it glides on");
            for (int i = 0; i < 600 && ends < 2; ++i)
                Frames(1);
            Assert.AreEqual(2, ends, "the glide dies out and reports once");
            float stopped = area.transform.position.y;
            Frames(10);
            Assert.AreEqual(stopped, area.transform.position.y);
            Assert.AreEqual(2, ends);
            Assert.AreEqual(240f - area.transform.position.y, panel.ClipRect.y, 1e-3f, "the window never moved");
            Assert.IsFalse(Log().Contains("Click"), "a drag does not click");
        }

        [Test]
        public void EaseDragStartSwallowsTheTravelBeforeTheDragWasRecognised()
        {
            NewArea(UIClipMode.Feather, null);
            TouchFrame(1, Began, 160f, 200f);
            TouchFrame(1, Moved, 160f, 250f);
            Assert.AreEqual(240f, area.transform.position.y, "the first drag step moves nothing");
            TouchFrame(1, Moved, 160f, 270f);
            Assert.AreEqual(260f, area.transform.position.y, 1e-3f);
        }

        [Test]
        public void AReleaseOutsideSpringsBackAtThirteenAndMomentumOnlyClampsEveryStep()
        {
            // Hard clipping: no feather narrows the window the content must cover.
            NewArea(UIClipMode.Cut, a => {
                a.easeDragStart = false;
                a.elasticEdges = false;
            });
            TouchFrame(1, Began, 160f, 200f);
            TouchFrame(1, Moved, 160f, 150f);
            Assert.AreEqual(190f, area.transform.position.y, 1e-3f, "pulled down past the top");
            Assert.IsNull(area.GetComponent<UIPanelSpring>());
            TouchFrame(1, Ended, 160f, 150f);
            UIPanelSpring spring = area.GetComponent<UIPanelSpring>();
            Assert.IsNotNull(spring);
            Assert.AreEqual(13f, spring.strength);
            AreClose(new Vector3(160f, 240f, 0f), spring.target, 1e-3f, "back to the top");
            for (int i = 0; i < 300 && spring.enabled; ++i)
                Frames(1);
            AreClose(new Vector3(160f, 240f, 0f), area.transform.position, 1e-3f, "sprung back");
            Assert.AreEqual(0f, panel.ClipRect.y, 1e-3f);

            Object.DestroyImmediate(area.gameObject);
            NewArea(UIClipMode.Cut, a => {
                a.easeDragStart = false;
                a.elasticEdges = false;
                a.dragMode = UIDragMomentumMode.MomentumOnly;
            });
            TouchFrame(2, Began, 160f, 200f);
            TouchFrame(2, Moved, 160f, 150f);
            Assert.AreEqual(240f, area.transform.position.y, 1e-3f, "clamped on the drag step");
            TouchFrame(2, Moved, 160f, 250f);
            Assert.AreEqual(340f, area.transform.position.y, 1e-3f, "free inside");
            TouchFrame(2, Ended, 160f, 250f);
            Assert.IsNull(area.GetComponent<UIPanelSpring>());
        }

        [Test]
        public void ElasticEdgesHalveTheMoveOutside()
        {
            NewArea(UIClipMode.Feather, a => a.easeDragStart = false);
            TouchFrame(1, Began, 160f, 200f);
            TouchFrame(1, Moved, 160f, 150f);
            Assert.AreEqual(190f, area.transform.position.y, 1e-3f, "from inside the first step is whole");
            TouchFrame(1, Moved, 160f, 130f);
            Assert.AreEqual(180f, area.transform.position.y, 1e-3f, "outside half of 20");
        }

        [Test]
        public void ContentThatFitsIsLockedWhenAskedAndReportsNoDragEnd()
        {
            int ends = 0;
            NewArea(UIClipMode.Feather, a => {
                a.lockWhenContentFits = true;
                a.easeDragStart = false;
                a.wheelFactor = 1f;
                a.dragEnded = () => ++ends;
            });
            content.CachedTransform.localScale = new Vector3(50f, 50f, 1f);
            content.CachedTransform.localPosition = Vector3.zero;
            Frames(1);
            TouchFrame(1, Began, 160f, 240f);
            TouchFrame(1, Moved, 160f, 300f);
            TouchFrame(1, Ended, 160f, 300f);
            area.HandleWheel(1f);
            Frames(3);
            Assert.AreEqual(new Vector3(160f, 240f, 0f), area.transform.position);
            Assert.AreEqual(0f, area.WheelScroll);
            Assert.AreEqual(0, ends);
        }

        [Test]
        public void AClipWidthOfZeroTakesTheWholeScreenWidthAsItsHalfExtent()
        {
            NewArea(UIClipMode.Feather, a => {
                a.lockWhenContentFits = true;
                a.axisScale = new Vector3(1f, 0f, 1f);
            });
            // 400 wide on a 320 screen: outside half a screen, inside a whole one.
            content.CachedTransform.localScale = new Vector3(400f, 50f, 1f);
            content.CachedTransform.localPosition = Vector3.zero;
            panel.ClipRect = new Vector4(0f, 0f, 0f, 100f);
            area.HandlePress(true);
            Assert.IsFalse(area.NeedsScrolling);
            panel.ClipRect = new Vector4(0f, 0f, 100f, 100f);
            area.HandlePress(true);
            Assert.IsTrue(area.NeedsScrolling);
        }

        [Test]
        public void WithSoftClippingTheHorizontalBarTakesTheRawEdgesAndTheVerticalTheFeatheredOnes()
        {
            UIScrollBar h = null, v = null;
            NewArea(UIClipMode.Feather, a => {
                a.horizontalBar = h = NewBar("Horizontal", false);
                a.verticalBar = v = NewBar("Vertical", false);
            });
            // Content x -80..120, y -250..50; feathered x -90..130, y -260..60; clip 100 x 100.
            // Horizontal: hidden 30 left and 70 right of a feathered 220.
            Assert.AreEqual(120f / 220f, h.BarSize, 1e-5f);
            Assert.AreEqual(0.3f, h.Value, 1e-5f);
            // Vertical: hidden 210 below and 10 above of a feathered 320.
            Assert.AreEqual(100f / 320f, v.BarSize, 1e-5f);
            Assert.AreEqual(1f - 210f / 220f, v.Value, 1e-5f);
            Assert.AreEqual(1f, v.Alpha, "it can scroll vertically");
            Assert.AreEqual(1f, h.Alpha);
        }

        [Test]
        public void TheAreasOwnBarWritesDoNotFeedBackButAUsersBarMoveScrolls()
        {
            UIScrollBar v = null;
            NewArea(UIClipMode.Off, a => a.verticalBar = v = NewBar("Vertical", false));
            Vector3 start = area.transform.localPosition;
            area.RefreshBars(true);
            Assert.AreEqual(start, area.transform.localPosition, "its own writes are ignored");
            Assert.AreEqual(0f, v.Value, 1e-5f, "at the top");
            v.Value = 1f;
            // Fraction 1 on y: the clip centre goes to the bottom, -250 + 50.
            Assert.AreEqual(-200f, panel.ClipRect.y, 1e-3f);
            Assert.AreEqual(start.y + 200f, area.transform.localPosition.y, 1e-3f);
        }

        [Test]
        public void ScrollFractionsZeroShowTheTopLeftAndOneTheBottomRight()
        {
            NewArea(UIClipMode.Off, null);
            var cases = new[] {
                new { f = 0f, corner = new Vector3(-80f, 50f, 0f), clip = new Vector3(-50f, 50f, 0f) },
                new { f = 1f, corner = new Vector3(120f, -250f, 0f), clip = new Vector3(50f, -50f, 0f) },
            };
            foreach (var c in cases)
            {
                area.SetScrollFraction(c.f, c.f, false);
                Vector4 clip = panel.ClipRect;
                Vector3 shown = area.transform.TransformPoint(c.corner);
                Vector3 window = area.transform.TransformPoint(new Vector3(clip.x, clip.y, 0f) + c.clip);
                AreClose(window, shown, 1e-3f, "fraction " + c.f);
                AreClose(new Vector3(160f + c.clip.x, 240f + c.clip.y, 0f), window, 1e-3f, "the window stays on screen");
            }
        }

        [Test]
        public void AWheelStepFeedsTheMomentumAndGlidesAndAReversalDropsWhatIsLeft()
        {
            NewArea(UIClipMode.Off, a => {
                a.wheelFactor = 1f;
                a.axisScale = new Vector3(0f, 1f, 0f);
            });
            Frames(1);
            area.HandleWheel(0.5f);
            Assert.AreEqual(0.5f, area.WheelScroll);
            Frames(1, 0.010);
            // 0.5 x 0.05 into the momentum, then ten milliseconds of glide and spring.
            Assert.AreEqual(-0.025f * Mathf.Pow(0.991f, 10f), area.Momentum.y, 1e-6f);
            Assert.AreEqual(0.5f * Mathf.Pow(0.98f, 10f), area.WheelScroll, 1e-6f);
            Assert.AreEqual(240f - 0.0144069f, area.transform.position.y, 1e-4f);
            Assert.AreEqual(0f, area.Momentum.x, "the locked axis");
            area.HandleWheel(-0.2f);
            Assert.AreEqual(-0.2f, area.WheelScroll, 1e-6f, "reversed");
            area.HandleWheel(-0.1f);
            Assert.AreEqual(-0.3f, area.WheelScroll, 1e-6f);
        }

        [Test]
        public void BarsVisibleWhileMovingFadeOutAtThreeAndInAtSixPerSecond()
        {
            UIScrollBar v = null;
            NewArea(UIClipMode.Off, a => {
                a.verticalBar = v = NewBar("Vertical", false);
                a.barVisibility = UIScrollBarVisibility.VisibleWhileMoving;
                a.easeDragStart = false;
            });
            // Shown at the start as it can scroll, then fading from its first late update on.
            float start = v.Alpha;
            Assert.Greater(start, 0.9f);
            Frames(2, 0.05);
            Assert.AreEqual(start - 0.3f, v.Alpha, 1e-4f);
            Frames(5, 0.05);
            Assert.AreEqual(0f, v.Alpha);
            Assert.IsFalse(v.thumb.gameObject.activeSelf, "a clear bar is switched off");
            TouchFrame(1, Began, 160f, 200f);
            clock += 0.05 - Step;
            TouchFrame(1, Moved, 160f, 250f);
            Assert.AreEqual(UICamera.activeTouchId, area.DragTouchId);
            float shown = v.Alpha;
            Frames(1, 0.05);
            Assert.AreEqual(shown + 0.3f, v.Alpha, 1e-4f);
            Assert.IsTrue(v.thumb.gameObject.activeSelf);
        }
    }
}

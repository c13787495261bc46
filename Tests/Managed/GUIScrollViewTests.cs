using System;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    // Scroll views and scrollbars in real GUI passes, with a skin of 15-pixel bars.
    [TestFixture]
    public class GUIScrollViewTests
    {
        static readonly Rect kView = new Rect(10f, 10f, 100f, 100f);

        // A view onto the content rectangle; records what the view decided in each event.
        sealed class ViewScript
        {
            public GUISkin skin = GUIPass.ScrollSkin(0f);
            public Rect content;
            public Vector2 scroll;
            public Vector2 returned;
            public Vector2 returnedInLayout;
            public Rect view = kView;
            public Rect visible;
            public EventType lastType;
            public GUIStyle horizontal;
            public Rect scrollTo;
            public bool doScrollTo;

            public void OnGUI()
            {
                GUI.skin = skin;
                lastType = Event.current.type;
                GUIStyle h = horizontal ?? skin.horizontalScrollbar;
                returned = GUI.BeginScrollView(view, scroll, content, false, false, h, skin.verticalScrollbar);
                if (lastType == EventType.Layout)
                    returnedInLayout = returned;
                object top = GUIPass.CallGUI("TopScrollView");
                visible = (Rect)GUIPass.Field(top, "visibleRect");
                if (doScrollTo)
                    GUI.ScrollTo(scrollTo);
                GUI.EndScrollView();
                scroll = returned;
            }
        }

        struct BarCase
        {
            public float contentWidth, contentHeight;
            public Vector2 passed, returned;
            public Rect visible;
        }

        [Test]
        public void TheViewShowsTheBarsItsContentNeeds()
        {
            BarCase[] cases = {
                // Only the vertical bar: the horizontal position is reset, the clip is 85 x 100.
                new BarCase { contentWidth = 80f, contentHeight = 300f, passed = new Vector2(5f, 30f), returned = new Vector2(0f, 30f),
                              visible = new Rect(0f, 0f, 85f, 100f) },
                // The vertical bar narrows the view to 85: now 90 needs a horizontal bar too.
                new BarCase { contentWidth = 90f, contentHeight = 300f, passed = new Vector2(5f, 30f), returned = new Vector2(5f, 30f),
                              visible = new Rect(0f, 0f, 85f, 85f) },
                new BarCase { contentWidth = 100f, contentHeight = 300f, passed = new Vector2(5f, 30f), returned = new Vector2(5f, 30f),
                              visible = new Rect(0f, 0f, 85f, 85f) },
                // Content smaller than the view: no bars, and the position is (0, 0) whatever was passed.
                new BarCase { contentWidth = 50f, contentHeight = 50f, passed = new Vector2(5f, 30f), returned = Vector2.zero,
                              visible = new Rect(0f, 0f, 100f, 100f) },
            };
            foreach (BarCase c in cases)
            {
                ViewScript s = new ViewScript { content = new Rect(0f, 0f, c.contentWidth, c.contentHeight), scroll = c.passed };
                string what = c.contentWidth + " x " + c.contentHeight;
                using (GUIPass pass = new GUIPass(s.OnGUI))
                {
                    s.scroll = c.passed;
                    pass.Repaint();
                    Assert.AreEqual(EventType.Repaint, s.lastType);
                    Assert.AreEqual(c.returned, s.returned, what);
                    Assert.AreEqual(c.visible, s.visible, what);
                }
            }
        }

        [Test]
        public void WithoutAHorizontalStyleTheHorizontalPositionStaysWithinTheContent()
        {
            ViewScript s = new ViewScript { content = new Rect(0f, 0f, 130f, 50f), horizontal = GUIStyle.none };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                s.scroll = new Vector2(20f, 0f);
                pass.Repaint();
                Assert.AreEqual(20f, s.returned.x);
                s.scroll = new Vector2(45f, 0f);
                pass.Repaint();
                Assert.AreEqual(30f, s.returned.x, "clamped to content width less view width");
            }
        }

        [Test]
        public void TheWheelScrollsTwentyUnitsPerStepFromTheNextBegin()
        {
            ViewScript s = new ViewScript { content = new Rect(0f, 0f, 80f, 300f) };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.Send(EventType.ScrollWheel, 50f, 50f, 0f, 2f);
                Assert.AreEqual(0f, s.returned.y, "the wheel's event itself returns the old position");
                pass.Repaint();
                Assert.AreEqual(40f, s.returned.y);
                pass.Send(EventType.ScrollWheel, 50f, 50f, 0f, 100f);
                pass.Repaint();
                Assert.AreEqual(200f, s.returned.y, "no further than the content's end");
                pass.Send(EventType.ScrollWheel, 500f, 50f, 0f, -3f);
                pass.Repaint();
                Assert.AreEqual(200f, s.returned.y, "a wheel beside the view does not scroll it");
            }
        }

        [Test]
        public void ScrollToBringsATargetBelowTheViewToItsBottomEdge()
        {
            ViewScript s = new ViewScript { view = new Rect(0f, 0f, 100f, 100f), content = new Rect(0f, 0f, 80f, 300f),
                                            scrollTo = new Rect(0f, 150f, 10f, 20f), doScrollTo = true };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.Repaint();
                s.doScrollTo = false;
                pass.Repaint();
                // The target's bottom at 170 meets the bottom of the 100-high visible rectangle.
                Assert.AreEqual(new Vector2(0f, 70f), s.returned);
            }
        }

        [Test]
        public void ScrollToWorksInTheViewsContentWhereverTheViewIsAndHoweverFarItIsScrolled()
        {
            // Content from y 100: the view shows 100..200 of it unscrolled.
            ViewScript s = new ViewScript { content = new Rect(0f, 100f, 80f, 300f), scrollTo = new Rect(0f, 250f, 10f, 20f) };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                s.scroll = new Vector2(0f, 30f);
                pass.Repaint();
                s.doScrollTo = true;
                pass.Repaint();
                s.doScrollTo = false;
                pass.Repaint();
                Assert.AreEqual(new Vector2(0f, 70f), s.returned, "the target's bottom meets the view's bottom");
                s.scrollTo = new Rect(0f, 120f, 10f, 20f);
                s.doScrollTo = true;
                pass.Repaint();
                s.doScrollTo = false;
                pass.Repaint();
                Assert.AreEqual(new Vector2(0f, 20f), s.returned, "a target above the view scrolls back to its top");
            }
        }

        [Test]
        public void ScrollToWithoutAnOpenViewIsIgnored()
        {
            bool ran = false;
            using (GUIPass pass = new GUIPass(() => { GUI.ScrollTo(new Rect(0f, 500f, 10f, 10f)); ran = true; }))
            {
                pass.Repaint();
                Assert.IsTrue(ran);
            }
        }

        [Test]
        public void TheLayoutEventReturnsThePositionUnchanged()
        {
            ViewScript s = new ViewScript { content = new Rect(0f, 0f, 50f, 50f) };
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                s.scroll = new Vector2(7f, 9f);
                // Every event begins with a layout pass; a press far away then changes nothing.
                pass.Send(EventType.MouseDown, 900f, 900f);
                Assert.AreEqual(new Vector2(7f, 9f), s.returnedInLayout);
                Assert.AreEqual(Vector2.zero, s.returned, "the press's own pass decides the bars");
            }
        }

        // A vertical bar 0..100 of size 10 with 15-pixel arrows at (200, 10, 15, 200).
        sealed class BarScript
        {
            public GUISkin skin = GUIPass.ScrollSkin(15f);
            public float value;

            public void OnGUI()
            {
                GUI.skin = skin;
                value = GUI.VerticalScrollbar(new Rect(200f, 10f, 15f, 200f), value, 10f, 0f, 100f);
            }
        }

        [Test]
        public void AHeldArrowStepsAtOnceAfter250MsThenEvery30MsUpToTheEnd()
        {
            BarScript s = new BarScript();
            using (GUIPass pass = new GUIPass(s.OnGUI))
            {
                pass.clock = 50.0;
                pass.Send(EventType.MouseDown, 207f, 205f);
                pass.RepaintAt(50.0);
                Assert.AreEqual(10f, s.value, "at once");
                pass.RepaintAt(50.2);
                Assert.AreEqual(10f, s.value);
                pass.RepaintAt(50.26);
                Assert.AreEqual(20f, s.value, "after 250 ms");
                pass.RepaintAt(50.28);
                Assert.AreEqual(20f, s.value);
                pass.RepaintAt(50.3);
                Assert.AreEqual(30f, s.value, "30 ms later");
                double t = 50.3;
                for (int i = 0; i < 20; ++i)
                    pass.RepaintAt(t += 0.031);
                Assert.AreEqual(90f, s.value, "clamped to the end less the size");
                pass.Send(EventType.MouseUp, 207f, 205f);
                Assert.AreEqual(0, (int)GUIPass.StaticField(typeof(GUI), "activeScrollerId"), "the release ends the repeat");
                // The next press steps at once again.
                pass.Send(EventType.MouseDown, 207f, 15f);
                pass.RepaintAt(t += 0.001);
                Assert.AreEqual(80f, s.value);
            }
        }
    }
}

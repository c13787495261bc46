using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    // Laid-out controls and script windows in real GUI passes of the engine's GUI manager.
    [TestFixture]
    public class GUILayoutControlTests : GUIPassFixture
    {
        static object CurrentTop()
        {
            object cache = typeof(GUILayoutUtility).GetField("currentCache", kAll).GetValue(null);
            return cache.GetType().GetField("top", kAll).GetValue(cache);
        }

        static int OpenStackCount()
        {
            object cache = typeof(GUILayoutUtility).GetField("currentCache", kAll).GetValue(null);
            return ((ICollection)cache.GetType().GetField("openStacks", kAll).GetValue(cache)).Count;
        }

        static object Field(object o, string name) { return o.GetType().GetField(name, kAll).GetValue(o); }

        static object LastChild(object stack)
        {
            IList children = (IList)Field(stack, "children");
            return children[children.Count - 1];
        }

        [Test]
        public void AFixedGapRunsAlongItsStack()
        {
            var sizes = new List<string>();
            Rect below = new Rect();
            OnGUI(() =>
            {
                bool layout = Event.current.type == EventType.Layout;
                GUILayoutControls.BeginColumn();
                GUILayoutControls.FixedGap(20);
                if (layout)
                {
                    object gap = LastChild(CurrentTop());
                    sizes.Add(Field(gap, "minWidth") + "x" + Field(gap, "minHeight"));
                }
                GUILayoutControls.Button("b", GUILayoutControls.WidthOption(40), GUILayoutControls.HeightOption(10));
                if (Event.current.type == EventType.Repaint)
                    below = (Rect)Field(((IList)Field(CurrentTop(), "children"))[1], "rect");
                GUILayoutControls.BeginRow();
                GUILayoutControls.FixedGap(20);
                if (layout)
                {
                    object gap = LastChild(CurrentTop());
                    sizes.Add(Field(gap, "minWidth") + "x" + Field(gap, "minHeight"));
                }
                GUILayoutControls.EndRow();
                GUILayoutControls.EndColumn();
            });
            Repaint();
            CheckNoError();
            CollectionAssert.AreEqual(new[] { "0x20", "20x0" }, sizes);
            Assert.AreEqual(new Rect(0, 20, 40, 10), below, "the button follows the gap down the column");
        }

        [Test]
        public void TwoExpandingGapsShareTheFreeWidthAroundAButton()
        {
            GUIStyle margined = Plain("button");
            margined.margin = new RectOffset(4, 4, 4, 4);
            skin.button = margined;
            Rect button = new Rect();
            OnGUI(() =>
            {
                GUILayoutControls.BeginFixedArea(new Rect(0, 0, 300, 50));
                GUILayoutControls.BeginRow(GUILayoutControls.ExpandWidthOption(true));
                GUILayoutControls.ExpandingGap();
                GUILayoutControls.Button("middle", GUILayoutControls.WidthOption(100));
                if (Event.current.type == EventType.Repaint)
                {
                    IList children = (IList)Field(CurrentTop(), "children");
                    button = (Rect)Field(children[1], "rect");
                    Assert.AreEqual(100f, ((Rect)Field(children[0], "rect")).width, "the first gap");
                }
                GUILayoutControls.ExpandingGap();
                GUILayoutControls.EndRow();
                GUILayoutControls.EndFixedArea();
            });
            Repaint();
            CheckNoError();
            Assert.AreEqual(100f, button.x, "the first non-gap child takes no left margin");
            Assert.AreEqual(100f, button.width);
        }

        [Test]
        public void RowsAndColumnsDrawABoxOnlyWhenAsked()
        {
            GUIStyle framed = Plain("frame");
            var gaps = new List<string>();
            OnGUI(() =>
            {
                int a = GUIUtility.GetControlID(FocusType.Passive);
                GUILayoutControls.BeginRow();
                int b = GUIUtility.GetControlID(FocusType.Passive);
                GUILayoutControls.EndRow();
                GUILayoutControls.BeginRow(GUIContent.none, framed);
                int c = GUIUtility.GetControlID(FocusType.Passive);
                GUILayoutControls.EndRow();
                GUILayoutControls.BeginColumn(new GUIContent("title"), GUIStyle.none);
                int d = GUIUtility.GetControlID(FocusType.Passive);
                GUILayoutControls.EndColumn();
                GUILayoutControls.BeginRow(new GUIContent("title"), GUIStyle.none);
                int e = GUIUtility.GetControlID(FocusType.Passive);
                GUILayoutControls.EndRow();
                if (Event.current.type == EventType.Repaint)
                    gaps.Add((b - a) + " " + (c - b) + " " + (d - c) + " " + (e - d));
            });
            Repaint();
            CheckNoError();
            // A drawn box takes a control ID of its own between the probes.
            CollectionAssert.AreEqual(new[] { "1 2 1 2" }, gaps);
        }

        [Test]
        public void AFixedAreaLaysItsChildrenOutInsideAGroupAtItsCorner()
        {
            Rect inside = new Rect();
            Vector2 corner = Vector2.zero;
            bool clicked = false;
            OnGUI(() =>
            {
                GUILayoutControls.BeginFixedArea(new Rect(100, 50, 200, 80));
                corner = GUIUtility.GUIToScreenPoint(Vector2.zero);
                if (GUILayoutControls.Button("wide", GUILayoutControls.ExpandWidthOption(true), GUILayoutControls.HeightOption(20)))
                    clicked = true;
                if (Event.current.type == EventType.Repaint)
                    inside = (Rect)Field(LastChild(CurrentTop()), "rect");
                GUILayoutControls.EndFixedArea();
            });
            Repaint();
            Assert.AreEqual(new Rect(0, 0, 200, 20), inside);
            Assert.AreEqual(new Vector2(100, 50), corner);
            Tap(290, 60);
            CheckNoError();
            Assert.IsTrue(clicked);
        }

        [Test]
        public void EndFixedAreaInAUsedEventLeavesStacksAndGroupAlone()
        {
            int stacksBefore = -1, stacksAfter = -1;
            Vector2 cornerAfter = Vector2.zero;
            OnGUI(() =>
            {
                bool press = Event.current.type == EventType.MouseDown;
                GUILayoutControls.BeginFixedArea(new Rect(30, 40, 50, 50));
                if (press)
                {
                    stacksBefore = OpenStackCount();
                    Event.current.Use();
                }
                GUILayoutControls.EndFixedArea();
                if (press)
                {
                    stacksAfter = OpenStackCount();
                    cornerAfter = GUIUtility.GUIToScreenPoint(Vector2.zero);
                    GUI.EndGroup();
                }
            });
            Down(1, 1);
            Up(1, 1);
            CheckNoError();
            Assert.AreEqual(stacksBefore, stacksAfter);
            Assert.AreEqual(new Vector2(30, 40), cornerAfter);
        }

        [Test]
        public void AControlSeenOnlyInRepaintNamesIndexCountAndEvent()
        {
            OnGUI(() =>
            {
                GUILayoutControls.Label("always");
                if (Event.current.type == EventType.Repaint)
                    GUILayoutControls.Button("late");
            });
            Repaint();
            Assert.IsInstanceOf<ArgumentException>(GUIProbe.error);
            string message = GUIProbe.error.Message;
            GUIProbe.error = null;
            StringAssert.Contains("control 1's", message, "the index asked for");
            StringAssert.Contains("only 1 controls", message, "the count recorded");
            StringAssert.Contains("Repaint", message);
        }

        [Test]
        public void ToggleAndLabelTakeTheirRecordedRectangles()
        {
            bool value = false;
            OnGUI(() =>
            {
                GUILayoutControls.Label("name", GUILayoutControls.HeightOption(20), GUILayoutControls.WidthOption(50));
                value = GUILayoutControls.Toggle(value, "on", GUILayoutControls.HeightOption(20), GUILayoutControls.WidthOption(50));
            });
            Tap(10, 30);
            Assert.IsTrue(value, "the toggle lies below the label");
            Tap(10, 10);
            CheckNoError();
            Assert.IsTrue(value, "a tap on the label leaves it");
        }

        [Test]
        public void LaidOutControlsRefuseOutsideOnGUIAndFollowTheEventTheyAreIn()
        {
            foreach (Action call in new Action[] { () => GUILayoutControls.Button("b"), () => GUILayoutControls.Label("l"),
                                                   () => GUILayoutControls.Toggle(false, "t") })
            {
                var refused = Assert.Throws<ArgumentException>(() => call());
                StringAssert.Contains("inside OnGUI", refused.Message);
            }

            // The disabled button sees the press as ignored, yet keeps its recorded place: the
            // button below it still gets its own rectangle.
            int offClicks = 0, onClicks = 0;
            var seen = new List<string>();
            OnGUI(() =>
            {
                bool enabled = GUI.enabled;
                GUI.enabled = false;
                if (GUILayoutControls.Button("off", GUILayoutControls.HeightOption(20), GUILayoutControls.WidthOption(50)))
                    ++offClicks;
                GUI.enabled = true;
                if (GUILayoutControls.Button("on", GUILayoutControls.HeightOption(20), GUILayoutControls.WidthOption(50)))
                    ++onClicks;
                GUI.enabled = enabled;
                if (Event.current.type == EventType.Repaint)
                    seen.Add(((Rect)Field(LastChild(CurrentTop()), "rect")).ToString());
            });
            Tap(10, 10);
            Tap(10, 30);
            Repaint();
            CheckNoError();
            Assert.AreEqual(0, offClicks, "the disabled button");
            Assert.AreEqual(1, onClicks, "the enabled button below it");
            Assert.AreEqual(new Rect(0f, 20f, 50f, 20f).ToString(), seen[seen.Count - 1]);
        }

        [Test]
        public void EachLayoutEventRecordsItsElementsAfreshWhenTheTreeChanges()
        {
            // A tree of a gap and a wide button, then one of a narrow button and a label, and back:
            // every layout places the elements as it would in a script's first frame.
            int variant = 0;
            var seen = new List<string>();
            OnGUI(() =>
            {
                GUILayoutControls.BeginColumn(GUILayoutControls.HeightOption(200));
                if (variant == 0)
                {
                    GUILayoutControls.ExpandingGap();
                    GUILayoutControls.Button("wide", GUILayoutControls.WidthOption(80), GUILayoutControls.HeightOption(40));
                }
                else
                {
                    GUILayoutControls.Button("narrow", GUILayoutControls.WidthOption(50), GUILayoutControls.HeightOption(20));
                    GUILayoutControls.Label("l", GUILayoutControls.WidthOption(30), GUILayoutControls.HeightOption(10));
                }
                if (Event.current.type == EventType.Repaint)
                {
                    IList children = (IList)Field(CurrentTop(), "children");
                    var rects = new List<string>();
                    foreach (object child in children)
                        rects.Add(((Rect)Field(child, "rect")).ToString());
                    seen.Add(string.Join(" ", rects.ToArray()));
                }
                GUILayoutControls.EndColumn();
            });
            for (int i = 0; i < 4; ++i)
            {
                variant = i % 2;
                Repaint();
            }
            CheckNoError();
            string gapAndWide = new Rect(0f, 0f, 0f, 160f) + " " + new Rect(0f, 160f, 80f, 40f);
            string narrowAndLabel = new Rect(0f, 0f, 50f, 20f) + " " + new Rect(0f, 20f, 30f, 10f);
            CollectionAssert.AreEqual(new[] { gapAndWide, narrowAndLabel, gapAndWide, narrowAndLabel }, seen);
        }

        // --- Windows ---

        Rect window;

        void DeclareWindow(GUI.WindowFunction contents)
        {
            window = GUI.Window(3, window, contents, "title");
        }

        [Test]
        public void AWindowDraggedByAnyPointKeepsItsPlace()
        {
            window = new Rect(200, 20, 160, 100);
            OnGUI(() => DeclareWindow(id => GUI.DragWindow()));
            Repaint();
            Down(300, 100);
            Drag(320, 130);
            Up(320, 130);
            Repaint();
            Repaint();
            CheckNoError();
            Assert.AreEqual(new Rect(220, 50, 160, 100), window);
        }

        [Test]
        public void AWindowDraggedByItsTitleStripMovesOnlyFromThere()
        {
            window = new Rect(200, 20, 160, 100);
            OnGUI(() => DeclareWindow(id => GUI.DragWindow(new Rect(0, 0, 10000, 20))));
            Repaint();
            Down(300, 100);
            Drag(320, 130);
            Up(320, 130);
            Repaint();
            Assert.AreEqual(new Rect(200, 20, 160, 100), window, "a press below the strip does not drag");
            Down(300, 30);
            Drag(280, 40);
            Up(280, 40);
            Repaint();
            CheckNoError();
            Assert.AreEqual(new Rect(180, 30, 160, 100), window);
        }

        // The laid-out slider reserves what its style gives its fixed sample text, whatever the
        // value and the range; an option overrides it.
        [Test]
        public void ALaidOutSliderReservesTheSizeOfItsSampleText()
        {
            var rects = new List<Rect>();
            Vector2 sampleSize = Vector2.zero;
            skin.horizontalSlider = Plain("horizontalslider");
            RectOffset padding = skin.horizontalSlider.padding;
            padding.left = 3;
            padding.right = 5;
            padding.top = 2;
            padding.bottom = 4;
            skin.horizontalSliderThumb = Plain("horizontalsliderthumb");
            // The pass makes the skin current, and with it the skin's font.
            skin.font = GUIPassNative.TestFont();
            {
                OnGUI(() =>
                {
                    GUILayoutControls.BeginFixedArea(new Rect(0, 0, 400, 300));
                    GUILayoutControls.BeginColumn();
                    bool repaint = Event.current.type == EventType.Repaint;
                    GUILayoutControls.HorizontalSlider(5f, 0f, 10f);
                    if (repaint)
                        rects.Add(LastRect());
                    GUILayoutControls.HorizontalSlider(-700f, 1000f, -1000f);
                    if (repaint)
                        rects.Add(LastRect());
                    GUILayoutControls.HorizontalSlider(5f, 0f, 10f, GUILayoutControls.WidthOption(77f));
                    if (repaint)
                    {
                        rects.Add(LastRect());
                        string sample = (string)typeof(GUILayoutControls).GetField("kSliderSample", kAll).GetValue(null);
                        sampleSize = skin.horizontalSlider.CalcSize(new GUIContent(sample));
                    }
                    GUILayoutControls.EndColumn();
                    GUILayoutControls.EndFixedArea();
                });
                Repaint();
            }
            CheckNoError();
            Assert.AreEqual(3, rects.Count);
            Assert.Greater(sampleSize.y, 6f, "one line of text and the padding");
            Assert.AreEqual(sampleSize.y, rects[0].height);
            Assert.AreEqual(rects[0].width, rects[1].width, "value and range change nothing");
            Assert.AreEqual(rects[0].height, rects[1].height);
            Assert.AreEqual(77f, rects[2].width);
            Assert.AreEqual(sampleSize.y, rects[2].height);
        }

        static object Cache() { return typeof(GUILayoutUtility).GetField("currentCache", kAll).GetValue(null); }

        static Rect LastRect()
        {
            object top = Field(Cache(), "top");
            IList children = (IList)Field(top, "children");
            return (Rect)Field(children[(int)Field(top, "cursor") - 1], "rect");
        }

        // Of two overlapping windows a press goes to the front one; a press on the one behind
        // brings it to the front, so the next press in the overlap reaches it. DragWindow outside
        // a window function is refused with its message.
        [Test]
        public void APressBringsAWindowBehindToTheFrontAndDragWindowNeedsAWindow()
        {
            Rect first = new Rect(10, 10, 100, 100), second = new Rect(60, 60, 100, 100);
            var pressed = new List<int>();
            GUI.WindowFunction contents = id =>
            {
                if (Event.current.type == EventType.MouseDown)
                    pressed.Add(id);
            };
            OnGUI(() =>
            {
                first = GUI.Window(1, first, contents, "one");
                second = GUI.Window(2, second, contents, "two");
            });
            Repaint();
            Tap(80, 80);
            Assert.AreEqual(new[] { 1 }, pressed.ToArray(), "the first declared window is in front");
            pressed.Clear();
            Tap(150, 150);
            Tap(80, 80);
            Assert.AreEqual(new[] { 2, 2 }, pressed.ToArray(), "the pressed window came to the front");
            CheckNoError();

            Native.BeginLogCapture();
            OnGUI(() => GUI.DragWindow(new Rect(0, 0, 10, 10)));
            Repaint();
            StringAssert.Contains("Dragwindow can only be called within a window callback", Native.TakeLog());
            CheckNoError();
        }

        [Test]
        public void AWindowsContentsAreLaidOutAtTheWindowsSize()
        {
            window = new Rect(10, 10, 160, 100);
            Rect wide = new Rect();
            OnGUI(() => DeclareWindow(id =>
            {
                GUILayoutControls.Button("fill", GUILayoutControls.ExpandWidthOption(true), GUILayoutControls.ExpandHeightOption(true));
                if (Event.current.type == EventType.Repaint)
                    wide = (Rect)Field(LastChild(CurrentTop()), "rect");
            }));
            Repaint();
            CheckNoError();
            Assert.AreEqual(new Rect(0, 0, 160, 100), wide);
        }

        [Test]
        public void TheWindowsSkinIsCurrentOnlyInsideItsFunction()
        {
            GUISkin other = ScriptableObject.CreateInstance<GUISkin>();
            try
            {
                other.window = Plain("window");
                GUISkin inside = null, insideAfterChange = null, after = null;
                window = new Rect(10, 10, 100, 60);
                bool layoutKept = false;
                OnGUI(() =>
                {
                    object top = CurrentTop();
                    GUI.BeginWindows();
                    window = GUI.Window(4, window, id =>
                    {
                        inside = GUI.skin;
                        GUI.skin = other;
                        insideAfterChange = GUI.skin;
                    }, "title");
                    GUI.EndWindows();
                    if (Event.current.type == EventType.Repaint)
                    {
                        after = GUI.skin;
                        layoutKept = ReferenceEquals(top, CurrentTop());
                    }
                });
                Repaint();
                CheckNoError();
                Assert.AreSame(skin, inside, "the skin current at the declaration");
                Assert.AreSame(other, insideAfterChange);
                Assert.AreSame(skin, after, "the change did not leak out of the window");
                Assert.IsTrue(layoutKept, "the window pass left the script's layout records current");
            }
            finally
            {
                VireoEngine.Object.DestroyImmediate(other);
            }
        }

        [Test]
        public void BeginWindowsKeepsTheCallersMatrixAndLayout()
        {
            Matrix4x4 scaled = Matrix4x4.TRS(new Vector3(5, 6, 0), Quaternion.identity, new Vector3(2, 2, 1));
            var kept = new List<string>();
            window = new Rect(10, 10, 100, 60);
            OnGUI(() =>
            {
                GUI.matrix = scaled;
                object top = CurrentTop();
                GUI.BeginWindows();
                window = GUI.Window(5, window, id => { GUI.matrix = Matrix4x4.identity; GUILayoutControls.Label("in"); }, "t");
                bool matrix = GUI.matrix == scaled;
                bool layout = ReferenceEquals(top, CurrentTop());
                GUI.EndWindows();
                kept.Add(Event.current.type + " " + matrix + " " + layout + " " + ReferenceEquals(top, CurrentTop()));
                GUI.matrix = Matrix4x4.identity;
            });
            Down(20, 30);
            Up(20, 30);
            Repaint();
            CheckNoError();
            foreach (string line in kept)
                StringAssert.EndsWith("True True True", line);
            Assert.IsNotEmpty(kept);
        }
    }
}

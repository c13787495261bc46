using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    // Mouse events and repaints through the engine's GUI manager, as the player dispatches them.
    public static class GUINative
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartGUI();
        // Queues one mouse event (type as EventType numbers it) at GUI pixels and dispatches it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SendMouse(int type, float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Repaint();
    }

    // A script whose OnGUI runs the test's body; the first exception of a body is kept.
    public class GUIProbe : MonoBehaviour
    {
        public static Action body;
        public static Exception error;

        void OnGUI()
        {
            if (body == null)
                return;
            try
            {
                body();
            }
            catch (Exception e)
            {
                if (error == null)
                    error = e;
            }
        }
    }

    // The base of the GUI pass fixtures: one probe script and a skin of plain styles without
    // margins, made current at the start of every pass.
    public abstract class GUIPassFixture
    {
        protected const BindingFlags kAll = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static;
        protected GUISkin skin;
        GameObject probe;
        Action body;

        [SetUp]
        public void StartProbe()
        {
            GUINative.StartGUI();
            Native.RegisterScript(typeof(GUIProbe));
            Native.RegisterScript(typeof(GUISkin));
            skin = ScriptableObject.CreateInstance<GUISkin>();
            skin.name = "plain";
            skin.box = Plain("box");
            skin.button = Plain("button");
            skin.toggle = Plain("toggle");
            skin.label = Plain("label");
            skin.window = Plain("window");
            GUIProbe.body = null;
            GUIProbe.error = null;
            probe = new GameObject("GUI probe");
            probe.AddComponent<GUIProbe>();
        }

        [TearDown]
        public void StopProbe()
        {
            GUIProbe.body = null;
            VireoEngine.Object.DestroyImmediate(probe);
            VireoEngine.Object.DestroyImmediate(skin);
            GUIUtility.hotControl = 0;
            Exception error = GUIProbe.error;
            GUIProbe.error = null;
            if (error != null)
                throw new Exception("OnGUI failed", error);
        }

        protected static GUIStyle Plain(string name)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            style.stretchWidth = false;
            style.stretchHeight = false;
            return style;
        }

        // Runs in every event of the following passes with the test skin current.
        protected void OnGUI(Action action)
        {
            body = action;
            GUIProbe.body = () =>
            {
                GUI.skin = skin;
                body();
            };
        }

        protected static void Down(float x, float y) { GUINative.SendMouse((int)EventType.MouseDown, x, y); }
        protected static void Drag(float x, float y) { GUINative.SendMouse((int)EventType.MouseDrag, x, y); }
        protected static void Up(float x, float y) { GUINative.SendMouse((int)EventType.MouseUp, x, y); }
        protected static void Tap(float x, float y) { Down(x, y); Up(x, y); }
        protected static void Repaint() { GUINative.Repaint(); }

        protected static void CheckNoError()
        {
            Exception error = GUIProbe.error;
            GUIProbe.error = null;
            if (error != null)
                throw new Exception("OnGUI failed", error);
        }

        protected static object CallGUI(string name, params object[] args)
        {
            try
            {
                foreach (MethodInfo m in typeof(GUI).GetMethods(kAll))
                    if (m.Name == name && m.GetParameters().Length == args.Length)
                        return m.Invoke(null, args);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
            throw new MissingMethodException(name);
        }
    }

    [TestFixture]
    public class GUIControlTests : GUIPassFixture
    {
        [Test]
        public void TextureRectanglesFollowTheScaleMode()
        {
            Rect square = new Rect(10, 20, 100, 100);
            Rect screen, source;
            Assert.IsTrue(GUI.ScaledTextureRects(square, TextureScaleMode.Crop, 2f, out screen, out source));
            Assert.AreEqual(new Rect(0.25f, 0, 0.5f, 1), source);
            Assert.AreEqual(square, screen);
            Assert.IsTrue(GUI.ScaledTextureRects(square, TextureScaleMode.Fit, 2f, out screen, out source));
            Assert.AreEqual(new Rect(10, 45, 100, 50), screen);
            Assert.AreEqual(new Rect(0, 0, 1, 1), source);
            Assert.IsTrue(GUI.ScaledTextureRects(square, TextureScaleMode.Fit, 0.5f, out screen, out source));
            Assert.AreEqual(new Rect(35, 20, 50, 100), screen);
            Assert.IsTrue(GUI.ScaledTextureRects(square, TextureScaleMode.Crop, 0.5f, out screen, out source));
            Assert.AreEqual(new Rect(0, 0.25f, 1, 0.5f), source);
            // Equal aspects take the second branch of the crop: the whole texture.
            Assert.IsTrue(GUI.ScaledTextureRects(square, TextureScaleMode.Crop, 1f, out screen, out source));
            Assert.AreEqual(new Rect(0, 0, 1, 1), source);
            Assert.IsTrue(GUI.ScaledTextureRects(square, TextureScaleMode.Stretch, 7f, out screen, out source));
            Assert.AreEqual(square, screen);
            Assert.AreEqual(new Rect(0, 0, 1, 1), source);
            Assert.IsFalse(GUI.ScaledTextureRects(square, (TextureScaleMode)3, 2f, out screen, out source));
        }

        [Test]
        public void DrawTextureTakesAMissingAspectFromTheTextureAndWarnsOfANullOne()
        {
            Texture2D wide = new Texture2D(256, 128);
            try
            {
                Rect square = new Rect(0, 0, 100, 100);
                Rect screen = new Rect(), source = new Rect();
                object[] args = { square, wide, TextureScaleMode.Crop, 0f, screen, source };
                Assert.IsTrue((bool)CallGUI("DrawTextureRects", args));
                Assert.AreEqual(new Rect(0.25f, 0, 0.5f, 1), args[5], "aspect 256 / 128 = 2");
                args = new object[] { square, wide, TextureScaleMode.Fit, 0f, screen, source };
                CallGUI("DrawTextureRects", args);
                Assert.AreEqual(new Rect(0, 25, 100, 50), args[4]);

                int repaints = 0;
                Native.BeginLogCapture();
                OnGUI(() =>
                {
                    GUI.DrawTexture(square, null);
                    GUI.DrawTexture(square, wide, TextureScaleMode.Fit);
                    GUI.DrawTextureWithTexCoords(square, wide, new Rect(0, 0, 0.5f, 0.5f));
                    if (Event.current.type == EventType.Repaint)
                        ++repaints;
                });
                Tap(5, 5);
                string inputLog = Native.TakeLog();
                Native.BeginLogCapture();
                Repaint();
                string repaintLog = Native.TakeLog();
                CheckNoError();
                Assert.AreEqual(1, repaints);
                StringAssert.DoesNotContain("null", inputLog, "other events draw nothing and check nothing");
                StringAssert.Contains("texture is null", repaintLog);
            }
            finally
            {
                VireoEngine.Object.DestroyImmediate(wide);
            }
        }

        [Test]
        public void BoxAndGroupNeverUseTheEventSoAButtonBelowStillClicks()
        {
            bool clicked = false;
            var seenAfterBox = new List<EventType>();
            var groupMarks = new List<string>();
            OnGUI(() =>
            {
                EventType before = Event.current.type;
                if (GUI.Button(new Rect(0, 0, 100, 30), "under"))
                    clicked = true;
                GUI.Box(new Rect(0, 0, 100, 30), "over");
                GUIUtility.mouseUsed = false;
                GUI.BeginGroup(new Rect(0, 0, 100, 30), "group", skin.box);
                if (before == EventType.MouseDown)
                    groupMarks.Add(Event.current.mousePosition.x + " " + GUIUtility.mouseUsed);
                GUI.EndGroup();
                seenAfterBox.Add(Event.current.type);
            });
            Down(10, 10);
            CollectionAssert.Contains(seenAfterBox, EventType.Used, "the button used the press");
            Up(10, 10);
            Assert.IsTrue(clicked);
            seenAfterBox.Clear();
            // Over the box and the group alone nothing uses a press.
            Down(150, 10);
            Up(150, 10);
            CollectionAssert.DoesNotContain(seenAfterBox, EventType.Used);
            CheckNoError();
            CollectionAssert.AreEqual(new[] { "10 True", "150 False" }, groupMarks, "a drawn group marks the mouse used only over it");
        }

        [Test]
        public void ARepeatButtonIsTrueInRepaintsWhileHeldOverIt()
        {
            Rect position = new Rect(10, 10, 50, 20);
            var results = new List<string>();
            int id = 0;
            OnGUI(() =>
            {
                EventType type = Event.current.type;
                bool held = GUI.RepeatButton(position, "more");
                if (type == EventType.Repaint || type == EventType.MouseUp)
                    results.Add(type + " " + held);
                if (type == EventType.MouseDown)
                    id = GUIUtility.hotControl;
            });
            Repaint();
            Down(20, 20);
            Repaint();
            Repaint();
            Drag(200, 200);
            Repaint();
            Assert.AreNotEqual(0, id, "the press made the button hot");
            Assert.AreEqual(id, GUIUtility.hotControl, "dragged off it stays hot");
            Up(200, 200);
            Assert.AreEqual(0, GUIUtility.hotControl);
            Down(20, 20);
            Up(20, 20);
            CheckNoError();
            Assert.AreEqual(new[] { "Repaint False", "Repaint True", "Repaint True", "Repaint False", "MouseUp False", "MouseUp True" },
                            results.ToArray());
        }

        [Test]
        public void AToolbarSelectsTheItemUnderTheReleaseOrTheNearestOne()
        {
            int selected = 0;
            GUIStyle style = Plain("button");
            OnGUI(() => { selected = GUI.Toolbar(new Rect(0, 0, 300, 30), selected, new[] { "a", "b", "c" }, style); });
            Tap(150, 15);
            Assert.AreEqual(1, selected);
            Tap(299, 29);
            Assert.AreEqual(2, selected);
            Repaint();
            Assert.AreEqual(2, selected, "a repaint changes nothing");

            Rect[] rects = (Rect[])CallGUI("GridItemRects", new Rect(0, 0, 300, 30), 3, 3, 100f, 30f, style, style, style, style, false);
            Assert.AreEqual(new[] { 0f, 100f, 200f }, Array.ConvertAll(rects, r => r.x));

            // With margins 10 the items are 280 / 3 wide with 20-pixel gaps between them.
            GUIStyle margined = Plain("spaced");
            margined.margin = new RectOffset(10, 10, 0, 0);
            style = margined;
            Tap(95, 15);
            Assert.AreEqual(0, selected, "93.3 is nearer than 113.3");
            Tap(111, 15);
            Assert.AreEqual(1, selected);
            // Released outside the grid, the nearest item still wins.
            Down(150, 15);
            Up(150, 300);
            Assert.AreEqual(1, selected);
            CheckNoError();
        }

        [Test]
        public void ToolbarsFindTheirSegmentStylesInTheSkin()
        {
            GUIStyle left = Plain("buttonleft"), right = Plain("buttonright");
            skin.customStyles = new[] { left, right };
            GUIStyle first = null, middle = null, last = null;
            OnGUI(() =>
            {
                GUIStyle style = null;
                object[] args = { style, first, middle, last, "left", "mid", "right" };
                CallGUI("SegmentStyles", args);
                first = (GUIStyle)args[1];
                middle = (GUIStyle)args[2];
                last = (GUIStyle)args[3];
            });
            Repaint();
            CheckNoError();
            Assert.AreSame(left, first);
            Assert.AreSame(skin.button, middle, "no middle variant: the style itself");
            Assert.AreSame(right, last);
        }

        [Test]
        public void SelectionGridsWrapRowsAndRoundOnlyAcross()
        {
            GUIStyle style = Plain("grid");
            // Five items, two a row: three rows, the last holds one item at the left.
            Rect[] rects = (Rect[])CallGUI("GridItemRects", new Rect(0, 0, 200, 90), 5, 2, 100f, 30f, style, style, style, style, false);
            Assert.AreEqual(new Rect(0, 60, 100, 30), rects[4]);
            Assert.AreEqual(new Rect(100, 30, 100, 30), rects[3]);

            // Thirds of 100: x and width rounded so neighbours share edges; y and height not.
            rects = (Rect[])CallGUI("GridItemRects", new Rect(0, 0, 100, 21), 6, 3, 100f / 3f, 10.5f, style, style, style, style, false);
            Assert.AreEqual(new[] { 0f, 33f, 67f }, new[] { rects[0].x, rects[1].x, rects[2].x });
            Assert.AreEqual(rects[0].xMax, rects[1].x);
            Assert.AreEqual(rects[1].xMax, rects[2].x);
            Assert.AreEqual(100f, rects[2].xMax);
            Assert.AreEqual(10.5f, rects[3].y);
            Assert.AreEqual(10.5f, rects[3].height);

            int selected = -1;
            bool changed = false;
            OnGUI(() =>
            {
                EventType type = Event.current.type;
                selected = GUI.SelectionGrid(new Rect(0, 0, 200, 90), selected, new[] { "1", "2", "3", "4", "5" }, 2, null);
                if (type == EventType.MouseUp)
                    changed = GUI.changed;
            });
            Repaint();
            Assert.AreEqual(-1, selected, "an unselected grid keeps its value");
            Tap(50, 75);
            Assert.AreEqual(4, selected);
            Assert.IsTrue(changed);
            Tap(150, 45);
            Assert.AreEqual(3, selected);
            CheckNoError();
        }

        [Test]
        public void AnEmptyGridTakesNoControlIDAndKeepsItsSelection()
        {
            var gaps = new List<int>();
            int result = 0;
            OnGUI(() =>
            {
                int before = GUIUtility.GetControlID(FocusType.Passive);
                result = GUI.Toolbar(new Rect(0, 0, 100, 20), 7, new string[0]);
                gaps.Add(GUIUtility.GetControlID(FocusType.Passive) - before);
            });
            Tap(10, 10);
            Repaint();
            CheckNoError();
            Assert.AreEqual(7, result);
            Assert.IsNotEmpty(gaps);
            foreach (int gap in gaps)
                Assert.AreEqual(1, gap, "the grid took no ID between the two");
        }

        [Test]
        public void ControlsOutsideAPassRaiseTheArgumentErrorAndTheTooltipIsNeverNull()
        {
            Assert.Throws<ArgumentException>(() => GUI.Box(new Rect(0, 0, 1, 1), "x"));
            Assert.Throws<ArgumentException>(() => GUI.BeginGroup(new Rect(0, 0, 1, 1)));
            Assert.Throws<ArgumentException>(() => GUI.RepeatButton(new Rect(0, 0, 1, 1), "x"));
            Assert.Throws<ArgumentException>(() => GUI.SelectionGrid(new Rect(0, 0, 1, 1), 0, new[] { "x" }, 1));
            Assert.Throws<ArgumentException>(() => GUILayoutControls.FixedGap(3));
            string tooltip = null;
            OnGUI(() =>
            {
                GUI.tooltip = null;
                tooltip = GUI.tooltip;
            });
            Repaint();
            CheckNoError();
            Assert.AreEqual("", tooltip);
        }

        [Test]
        public void AGridWithoutColumnsIsRefused()
        {
            OnGUI(() => GUI.SelectionGrid(new Rect(0, 0, 100, 20), 0, new[] { "x" }, 0));
            Repaint();
            Assert.IsInstanceOf<ArgumentException>(GUIProbe.error);
            GUIProbe.error = null;
        }

        [Test]
        public void TheRepeatClockIsTheEnginesRealTimeUnlessATestGivesItsOwn()
        {
            Type clock = typeof(GUI).Assembly.GetType("VireoEngine.GUIRepeatClock");
            MethodInfo now = clock.GetMethod("Now", kAll);
            PropertyInfo source = clock.GetProperty("source", kAll);
            double engine = (double)now.Invoke(null, null);
            Assert.AreEqual(Time.realtimeSinceStartup, engine, 0.5);
            try
            {
                Func<double> fixedClock = () => 1234.5;
                source.SetValue(null, fixedClock, null);
                Assert.AreEqual(1234.5, now.Invoke(null, null));
            }
            finally
            {
                source.SetValue(null, null, null);
            }
            Assert.GreaterOrEqual((double)now.Invoke(null, null), engine, "back on the engine's monotonic clock");
        }

        [Test]
        public void GroupsPlaceTheirContentsFromTheirCorner()
        {
            Vector2 corner = Vector2.zero;
            int selected = 0;
            OnGUI(() =>
            {
                GUI.BeginGroup(new Rect(100, 50, 200, 80));
                corner = GUIUtility.GUIToScreenPoint(Vector2.zero);
                selected = GUI.Toolbar(new Rect(0, 0, 200, 20), selected, new[] { "a", "b" });
                GUI.EndGroup();
            });
            Tap(250, 60);
            CheckNoError();
            Assert.AreEqual(new Vector2(100, 50), corner);
            Assert.AreEqual(1, selected);
        }
    }
}

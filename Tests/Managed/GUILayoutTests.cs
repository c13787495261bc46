using System;
using System.Collections;
using System.Reflection;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    // The automatic layout's element tree, reached through reflection because its classes are
    // the engine's own.
    [TestFixture]
    public class GUILayoutTests
    {
        const BindingFlags kAll = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static;
        static readonly Assembly kEngine = typeof(GUIStyle).Assembly;
        static readonly Type kItem = kEngine.GetType("VireoEngine.GUILayoutItem");
        static readonly Type kStack = kEngine.GetType("VireoEngine.GUILayoutStack");
        static readonly Type kScroll = kEngine.GetType("VireoEngine.GUILayoutScrollStack");
        static readonly Type kOption = typeof(GUILayoutSizeOption);
        static readonly Type kUtility = typeof(GUILayoutUtility);

        static object Field(object o, string name) { return o.GetType().GetField(name, kAll).GetValue(o); }
        static void SetField(object o, string name, object v) { o.GetType().GetField(name, kAll).SetValue(o, v); }
        static object Call(object o, string name, params object[] args)
        {
            try
            {
                return o.GetType().GetMethod(name, kAll).Invoke(o, args);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }
        static object Static(string name, params object[] args)
        {
            try
            {
                foreach (MethodInfo m in kUtility.GetMethods(kAll))
                    if (m.Name == name && m.GetParameters().Length == args.Length)
                        return m.Invoke(null, args);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
            throw new MissingMethodException(name);
        }
        static Rect RectOf(object item) { return (Rect)Field(item, "rect"); }

        static GUILayoutSizeOption Option(int kind, object value)
        {
            Type kindType = kEngine.GetType("VireoEngine.GUILayoutSizeOptionKind");
            return (GUILayoutSizeOption)Activator.CreateInstance(kOption, kAll, null,
                                                                   new object[] { Enum.ToObject(kindType, kind), value }, null);
        }

        static object Item(float minW, float maxW, float minH, float maxH, GUIStyle style, params GUILayoutSizeOption[] options)
        {
            try
            {
                return Activator.CreateInstance(kItem, kAll, null, new object[] { minW, maxW, minH, maxH, style, options }, null);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        // An item that neither stretches nor has margins.
        static object Fixed(float w, float h) { return Item(w, w, h, h, Plain()); }

        static GUIStyle Plain()
        {
            GUIStyle s = new GUIStyle();
            s.stretchWidth = false;
            s.stretchHeight = false;
            return s;
        }

        static object Stack(bool vertical, params object[] children)
        {
            object s = Activator.CreateInstance(kStack, true);
            SetField(s, "vertical", vertical);
            foreach (object child in children)
                Call(s, "AddChild", child);
            return s;
        }

        static void Lay(object s, float width, float height)
        {
            Call(s, "MeasureWidth");
            Call(s, "PlaceHorizontally", 0f, width);
            Call(s, "MeasureHeight");
            Call(s, "PlaceVertically", 0f, height);
        }

        static GUIStyle Gap() { return (GUIStyle)kUtility.GetProperty("gapStyle", kAll).GetValue(null, null); }

        [Test]
        public void AnEmptyStackMeasuresToItsPaddingAndKeepsItsStretch()
        {
            GUIStyle padded = new GUIStyle();
            padded.padding.left = 3;
            padded.padding.right = 4;
            padded.padding.top = 5;
            padded.padding.bottom = 6;
            object s = Stack(true);
            Call(s, "set_style", padded);
            int stretchX = (int)Field(s, "stretchX"), stretchY = (int)Field(s, "stretchY");
            Call(s, "MeasureWidth");
            Call(s, "MeasureHeight");
            Assert.AreEqual(7f, Field(s, "minWidth"));
            Assert.AreEqual(7f, Field(s, "maxWidth"));
            Assert.AreEqual(11f, Field(s, "minHeight"));
            Assert.AreEqual(11f, Field(s, "maxHeight"));
            Assert.AreEqual(stretchX, Field(s, "stretchX"));
            Assert.AreEqual(stretchY, Field(s, "stretchY"));
        }

        [Test]
        public void ARowPlacesFixedItemsSideBySideAndGivesTheRestToStretch()
        {
            object a = Fixed(50, 10), b = Fixed(100, 10), c = Fixed(50, 10);
            object row = Stack(false, a, b, c);
            Lay(row, 300, 20);
            Assert.AreEqual(new Rect(0, 0, 50, 10), RectOf(a));
            Assert.AreEqual(new Rect(50, 0, 100, 10), RectOf(b));
            Assert.AreEqual(new Rect(150, 0, 50, 10), RectOf(c));

            object d = Item(0, 0, 10, 10, Plain(), Option(6, 1));
            row = Stack(false, Fixed(50, 10), Fixed(100, 10), Fixed(50, 10), d);
            Lay(row, 300, 20);
            Assert.AreEqual(new Rect(200, 0, 100, 10), RectOf(d));
        }

        [Test]
        public void AGapTakesNoMarginsButTheSpacingFollowsItWhenPlacing()
        {
            GUIStyle margined = Plain();
            margined.margin.left = 4;
            margined.margin.right = 4;
            object a = Item(20, 20, 10, 10, margined);
            object gap = Item(10, 10, 0, 0, Gap());
            object b = Item(20, 20, 10, 10, margined);
            object row = Stack(false, a, gap, b);
            SetField(row, "spacing", 2f);
            Call(row, "MeasureWidth");
            // 20 + 2 (a), 10 (gap, no spacing), 20 + 2 + max(4, 4) (b), less one spacing.
            Assert.AreEqual(56f, Field(row, "childMinWidth"));
            Call(row, "PlaceHorizontally", 0f, 56f);
            Assert.AreEqual(0f, RectOf(a).x);
            Assert.AreEqual(22f, RectOf(gap).x, "no margin for the gap, the spacing after a");
            Assert.AreEqual(38f, RectOf(b).x, "gap 10 and spacing 2, then the last margin 4");
        }

        [Test]
        public void PlacementRoundsHalvesToEven()
        {
            object a = Item(10.5f, 10.5f, 1, 1, Plain());
            object b = Fixed(1, 1);
            object c = Fixed(1, 1);
            object row = Stack(false, a, b, c);
            Lay(row, 12.5f, 1);
            Assert.AreEqual(10f, RectOf(a).width, "10.5 rounds to 10");
            Assert.AreEqual(10f, RectOf(b).x, "10.5 rounds to 10");
            Assert.AreEqual(12f, RectOf(c).x, "11.5 rounds to 12");
        }

        [Test]
        public void ARowGivesStretchingChildrenItsHeightLessTheirMarginsAndClampsTheOthers()
        {
            GUIStyle margined = Plain();
            margined.margin.top = 3;
            margined.margin.bottom = 2;
            object stretching = Item(10, 10, 5, 50, margined, Option(7, 1));
            object clamped = Item(10, 10, 5, 8, margined);
            object row = Stack(false, stretching, clamped);
            Lay(row, 20, 40.5f);
            // The unstyled row passes its children's margins outwards and takes them back when placing.
            Assert.AreEqual(0f, RectOf(stretching).y);
            Assert.AreEqual(40.5f, RectOf(stretching).height, "not rounded across");
            Assert.AreEqual(8f, RectOf(clamped).height);

            GUIStyle styled = Plain();
            styled.padding.top = 6;
            styled.padding.bottom = 1;
            stretching = Item(10, 10, 5, 50, margined, Option(7, 1));
            row = Stack(false, stretching);
            Call(row, "set_style", styled);
            Lay(row, 20, 40);
            Assert.AreEqual(6f, RectOf(stretching).y, "the larger of margin and padding");
            Assert.AreEqual(40f - 6f - 2f, RectOf(stretching).height);
        }

        [Test]
        public void SizeOptionsOnAStackSwitchItsMeasuringToThePaddingRule()
        {
            GUIStyle margined = Plain();
            margined.margin.left = 5;
            margined.margin.right = 7;
            object plain = Stack(true, Item(10, 10, 10, 10, margined));
            Call(plain, "MeasureWidth");
            Assert.AreEqual(5, ((RectOffset)Field(plain, "ownMargin")).left, "margins are passed outwards");
            Assert.AreEqual(10f, Field(plain, "minWidth"));

            object fixedHeight = Stack(true, Item(10, 10, 10, 10, margined));
            Call(fixedHeight, "ApplySizeOptions", (object)new[] { Option(1, 30f) });
            Assert.IsTrue((bool)Field(fixedHeight, "heightOptionSet"));
            Call(fixedHeight, "MeasureWidth");
            Assert.AreEqual(0, ((RectOffset)Field(fixedHeight, "ownMargin")).left);
            Assert.AreEqual(22f, Field(fixedHeight, "minWidth"), "the margins become padding");

            object capped = Stack(true, Item(10, 10, 10, 10, Plain(), Option(6, 3)));
            Call(capped, "ApplySizeOptions", (object)new[] { Option(3, 80f) });
            Call(capped, "MeasureWidth");
            Assert.AreEqual(0, Field(capped, "stretchX"), "a preset maximum stops the stretch");
            Assert.AreEqual(80f, Field(capped, "maxWidth"));
        }

        [Test]
        public void OptionsApplyInOrderAndAWrongBoxedTypeFails()
        {
            object item = Item(10, 10, 10, 10, Plain(), Option(2, 40f), Option(3, 20f), Option(13, 5));
            Assert.AreEqual(20f, Field(item, "minWidth"), "the maximum pulls the minimum down");
            Assert.AreEqual(20f, Field(item, "maxWidth"));
            object stack = Stack(false);
            Call(stack, "ApplySizeOptions", (object)new[] { Option(13, 5), Option(6, 2) });
            Assert.AreEqual(5f, Field(stack, "spacing"));
            Assert.IsFalse((bool)Field(stack, "widthOptionSet"));
            Assert.Throws<InvalidCastException>(() => Item(1, 1, 1, 1, Plain(), Option(0, 5)));
            Assert.Throws<InvalidCastException>(() => Item(1, 1, 1, 1, Plain(), Option(6, 1f)));
        }

        [Test]
        public void AScrollStackWiderThanItsViewShowsTheHorizontalBar()
        {
            GUIStyle bar = Plain();
            bar.margin.top = 6;
            object content = Fixed(40, 10);
            object scroll = Activator.CreateInstance(kScroll, true);
            Call(scroll, "AddChild", content);
            SetField(scroll, "horizontalScrollbarStyle", bar);
            SetField(scroll, "verticalScrollbarStyle", bar);
            Call(scroll, "MeasureWidth");
            Assert.AreEqual(32f, Field(scroll, "minWidth"), "a scroll stack asks 32 at most");
            Call(scroll, "PlaceHorizontally", 0f, 20f);
            Assert.IsTrue((bool)Field(scroll, "showHorizontalScrollbar"));
            Assert.AreEqual(40f, RectOf(content).width);
            Assert.AreEqual(20f, RectOf(scroll).width);
            Assert.AreEqual(40f, Field(scroll, "clientWidth"));
            Call(scroll, "MeasureHeight");
            Assert.AreEqual(10f, Field(scroll, "measuredMinHeight"));
            Assert.AreEqual(16f, Field(scroll, "maxHeight"), "the shown bar's room is added");

            object preset = Activator.CreateInstance(kScroll, true);
            Call(preset, "AddChild", Fixed(40, 10));
            Call(preset, "ApplySizeOptions", (object)new[] { Option(2, 50f) });
            Call(preset, "MeasureWidth");
            Assert.AreEqual(50f, Field(preset, "minWidth"), "an option sets the minimum");
        }

        // EndGUI lays the screen out only for a script that uses the layout (type 1), and only
        // in a layout event; type 0 never does.
        [Test]
        public void EndGUILaysOutOnlyWithLayoutTypeOneInALayoutEvent()
        {
            const int id = 4343;
            MethodInfo endGUI = typeof(GUIUtility).GetMethod("EndGUI", kAll);
            FieldInfo passID = typeof(GUIUtility).GetField("s_PassInstanceID", kAll);
            object savedID = passID.GetValue(null);
            Event saved = Event.current;
            Native.SetScreenSize(480, 320);
            try
            {
                passID.SetValue(null, id);
                Event e = new Event();
                Event.current = e;
                GUIStyle style = Plain();
                GUILayoutSizeOption[] none = null;
                // One layout event recording a 30 x 10 item and ending with the given type in the
                // given event; then the rectangle a repaint replays.
                Func<int, EventType, Rect> frame = (layoutType, endIn) =>
                {
                    e.type = EventType.Layout;
                    Static("BeginLayout", id);
                    Static("ReserveRectMinMax", 30f, 30f, 10f, 10f, style, none);
                    e.type = endIn;
                    endGUI.Invoke(null, new object[] { layoutType });
                    e.type = EventType.Repaint;
                    Static("SelectLayoutCache", id, false);
                    Static("BeginLayout", id);
                    return (Rect)Static("ReserveRectMinMax", 30f, 30f, 10f, 10f, style, none);
                };
                Rect placed = new Rect(0, 0, 30, 10), unplaced = new Rect(0, 0, 0, 0);
                Assert.AreEqual(unplaced, frame(0, EventType.Layout), "type 0 never lays out");
                Assert.AreEqual(unplaced, frame(1, EventType.Repaint), "type 1 outside a layout event");
                Assert.AreEqual(placed, frame(1, EventType.Layout), "type 1 in a layout event");
            }
            finally
            {
                Native.SetScreenSize(0, 0);
                passID.SetValue(null, savedID);
                Event.current = saved;
            }
        }

        [Test]
        public void ALayoutEventRecordsAndLaterEventsReplayTheRectangles()
        {
            Event saved = Event.current;
            try
            {
                Event e = new Event();
                e.type = EventType.Layout;
                Event.current = e;
                GUIStyle style = Plain();
                GUILayoutSizeOption[] none = null;
                Static("BeginLayout", 4242);
                Assert.AreEqual(new Rect(0, 0, 1, 1), Static("ReserveRectMinMax", 30f, 30f, 10f, 10f, style, none));
                object row = Static("BeginStack", style, none, kStack);
                SetField(row, "vertical", false);
                Static("ReserveRectMinMax", 20f, 20f, 5f, 5f, style, none);
                Static("ReserveRectMinMax", 25f, 25f, 5f, 5f, style, none);
                Static("EndStack");
                Static("LayoutFullWindow");

                foreach (EventType type in new[] { EventType.MouseDown, EventType.Repaint })
                {
                    e.type = type;
                    Static("SelectLayoutCache", 4242, false);
                    Static("BeginLayout", 4242);
                    Assert.AreEqual(new Rect(0, 0, 30, 10), Static("ReserveRectMinMax", 30f, 30f, 10f, 10f, style, none));
                    Assert.AreSame(row, Static("BeginStack", style, none, kStack));
                    Assert.AreEqual(new Rect(0, 10, 20, 5), Static("ReserveRectMinMax", 20f, 20f, 5f, 5f, style, none));
                    Assert.AreEqual(new Rect(20, 10, 25, 5), Static("ReserveRectMinMax", 25f, 25f, 5f, 5f, style, none));
                    if (type == EventType.Repaint)
                    {
                        ArgumentException error = Assert.Throws<ArgumentException>(
                            () => Static("ReserveRectMinMax", 1f, 1f, 1f, 1f, style, none));
                        StringAssert.Contains("2", error.Message, "the requested index");
                        StringAssert.Contains("Repaint", error.Message);
                    }
                    Static("EndStack");
                }

                // A used event answers the placeholder and leaves the cursor alone.
                e.type = EventType.Used;
                Static("BeginLayout", 4242);
                Assert.AreEqual(new Rect(0, 0, 1, 1), Static("ReserveRectMinMax", 30f, 30f, 10f, 10f, style, none));
                e.type = EventType.Repaint;
                Assert.AreEqual(new Rect(0, 0, 30, 10), Static("ReserveRectMinMax", 30f, 30f, 10f, 10f, style, none));
                Assert.AreSame(row, Static("BeginStack", style, none, kStack));
                Assert.Throws<ArgumentException>(() => Static("BeginStack", style, none, kStack),
                                                 "the next recorded child is not a stack");
                Assert.Throws<ArgumentException>(() => Static("CreateStackOfType", typeof(string)));
            }
            finally
            {
                Event.current = saved;
            }
        }
    }
}

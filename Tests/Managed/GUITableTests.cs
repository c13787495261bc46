using System;
using System.Globalization;
using System.Reflection;
using System.Threading;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    // The GUI's managed records outside a GUI pass: events from key strings, offsets, shared
    // contents and per-control state objects.
    [TestFixture]
    public class GUITableTests
    {
        const BindingFlags kAll = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static;

        static object CallStatic(Type type, string name, params object[] args)
        {
            return type.GetMethod(name, kAll).Invoke(null, args);
        }

        struct KeyCase
        {
            public string key;
            public EventModifiers modifiers;
            public char character;
            public int keyCode;
        }

        static readonly KeyCase[] kKeyCases = {
            new KeyCase { key = "^a", modifiers = EventModifiers.Control, character = '\0', keyCode = 97 },
            new KeyCase { key = "a", modifiers = EventModifiers.None, character = 'a', keyCode = 97 },
            new KeyCase { key = "A", modifiers = EventModifiers.None, character = 'a', keyCode = 97 },
            new KeyCase { key = "#up", modifiers = EventModifiers.Shift | EventModifiers.FunctionKey, character = '\0', keyCode = 273 },
            new KeyCase { key = "I", modifiers = EventModifiers.None, character = 'i', keyCode = 105 },
            new KeyCase { key = "", modifiers = EventModifiers.None, character = '\0', keyCode = 0 },
            new KeyCase { key = null, modifiers = EventModifiers.None, character = '\0', keyCode = 0 },
        };

        static void CheckKeyCases(string culture)
        {
            foreach (KeyCase c in kKeyCases)
            {
                Event e = Event.KeyboardEvent(c.key);
                string what = culture + " \"" + c.key + "\"";
                Assert.AreEqual(EventType.KeyDown, e.type, what);
                Assert.AreEqual(c.modifiers, e.modifiers, what);
                Assert.AreEqual(c.character, e.character, what);
                Assert.AreEqual(c.keyCode, (int)e.keyCode, what);
            }
        }

        [Test]
        public void PermanentControlIDsAreNeverHandedOutAgain()
        {
            int first = 0, second = 0;
            System.Collections.Generic.List<int> later = new System.Collections.Generic.List<int>();
            using (GUIPass pass = new GUIPass(() =>
            {
                if (first == 0)
                {
                    first = GUIUtility.GetPermanentControlID();
                    second = GUIUtility.GetPermanentControlID();
                }
                // Controls seen for the first time, in this pass and the next.
                for (int i = 0; i < 5; ++i)
                    later.Add(GUIUtility.GetControlID(5000 + later.Count, FocusType.Passive));
            }))
            {
                pass.Repaint();
                pass.Repaint();
            }
            Assert.Greater(first, 0);
            Assert.Greater(second, first);
            Assert.GreaterOrEqual(later.Count, 10);
            foreach (int id in later)
                Assert.Greater(id, second);
        }

        [Test]
        public void KeyStringsGiveTheirKeyEventsInEveryCulture()
        {
            CultureInfo saved = Thread.CurrentThread.CurrentCulture;
            try
            {
                CheckKeyCases("invariant");
                // Turkish lower-cases "I" to a dotless i: key names must not follow the culture.
                Thread.CurrentThread.CurrentCulture = new CultureInfo("tr-TR");
                CheckKeyCases("tr-TR");
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = saved;
            }
        }

        [Test]
        public void AKeyStringWithoutAPrefixOrANameLogsAndLeavesTheKeyCodeZero()
        {
            Native.BeginLogCapture();
            Event e = Event.KeyboardEvent("$x");
            string log = Native.TakeLog();
            StringAssert.Contains("$x", log, "the failed parse names the string");
            Assert.AreEqual(EventType.KeyDown, e.type);
            Assert.AreEqual(0, (int)e.keyCode);
            Assert.AreEqual('\0', e.character);
            Assert.AreEqual(EventModifiers.None, e.modifiers);
        }

        static void AssertEmptyNullReference(TestDelegate call, string what)
        {
            NullReferenceException e = Assert.Throws<NullReferenceException>(call, what);
            Assert.AreEqual("", e.Message, what);
        }

        static void Free(object handle)
        {
            handle.GetType().GetMethod("Cleanup", kAll).Invoke(handle, null);
        }

        // A handle whose record was freed (as its finalizer frees it) answers every call with an
        // empty null reference and never reaches freed memory; freeing twice is harmless.
        [Test]
        public void FreedHandlesRaiseANullReferenceWithAnEmptyMessage()
        {
            Event e = new Event();
            Free(e);
            Free(e);
            AssertEmptyNullReference(() => { EventType t = e.rawType; }, "Event.rawType");
            AssertEmptyNullReference(() => e.keyCode = KeyCode.A, "Event.keyCode");
            AssertEmptyNullReference(() => { string n = e.commandName; }, "Event.commandName");
            AssertEmptyNullReference(() => e.Use(), "Event.Use");
            AssertEmptyNullReference(() => new Event(e), "a copy of a freed event");

            GUIStyle style = new GUIStyle();
            Free(style);
            AssertEmptyNullReference(() => { string n = style.name; }, "GUIStyle.name");
            AssertEmptyNullReference(() => style.wordWrap = true, "GUIStyle.wordWrap");
            AssertEmptyNullReference(() => { GUIStyleState n = style.normal; }, "GUIStyle.normal");
            AssertEmptyNullReference(() => { RectOffset m = style.margin; }, "GUIStyle.margin");

            RectOffset offset = new RectOffset();
            Free(offset);
            AssertEmptyNullReference(() => { int l = offset.left; }, "RectOffset.left");
            AssertEmptyNullReference(() => offset.bottom = 3, "RectOffset.bottom");
            AssertEmptyNullReference(() => offset.Add(new Rect(0, 0, 1, 1)), "RectOffset.Add");

            GUIStyleState state = new GUIStyleState();
            Free(state);
            AssertEmptyNullReference(() => state.textColor = Color.red, "GUIStyleState.textColor");
        }

        static object Call(object target, string name, params object[] args)
        {
            try
            {
                return target.GetType().GetMethod(name, kAll).Invoke(target, args);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        [Test]
        public void StyleRecordsAnswerNoAddressOutsideTheirStatesAndOffsets()
        {
            GUIStyle style = new GUIStyle();
            for (int i = 0; i < 8; ++i)
                Assert.AreNotEqual(IntPtr.Zero, Call(style, "GetStyleStatePtr", i), "state " + i);
            for (int i = 0; i < 4; ++i)
                Assert.AreNotEqual(IntPtr.Zero, Call(style, "GetRectOffsetPtr", i), "offset " + i);
            foreach (int i in new[] { -1, 8, 1000 })
                Assert.AreEqual(IntPtr.Zero, Call(style, "GetStyleStatePtr", i), "state " + i);
            foreach (int i in new[] { -1, 4, 1000 })
                Assert.AreEqual(IntPtr.Zero, Call(style, "GetRectOffsetPtr", i), "offset " + i);

            RectOffset source = new RectOffset(1, 2, 3, 4);
            IntPtr record = (IntPtr)typeof(RectOffset).GetField("m_Ptr", kAll).GetValue(source);
            Call(style, "AssignRectOffset", 1, record);
            RectOffset margin = style.margin;
            Assert.AreEqual(new[] { 1, 2, 3, 4 }, new[] { margin.left, margin.right, margin.top, margin.bottom });
            // Outside 0..3 nothing is written anywhere.
            Call(style, "AssignRectOffset", 4, record);
            Call(style, "AssignRectOffset", -1, record);
            Assert.AreEqual(0, style.padding.left);
            Assert.AreEqual(1, style.margin.left);
        }

        [Test]
        public void InternalCallsAnswerTheirFixedValues()
        {
            Assert.AreEqual("", new Event().commandName, "a fresh event's command name");
            Assert.IsTrue((bool)typeof(GUI).GetProperty("usePageScrollbars", kAll).GetValue(null, null));

            MethodInfo tooltip = typeof(GUI).GetMethod("Internal_GetTooltip", kAll);
            MethodInfo mouseTooltip = typeof(GUI).GetMethod("Internal_GetMouseTooltip", kAll);
            MethodInfo setTooltip = typeof(GUI).GetMethod("Internal_SetTooltip", kAll);
            string before = "unread", mouseBefore = "unread", after = null, mouseAfter = null;
            using (GUIPass pass = new GUIPass(() =>
            {
                if (Event.current.type != EventType.Repaint)
                    return;
                before = (string)tooltip.Invoke(null, null);
                mouseBefore = (string)mouseTooltip.Invoke(null, null);
                setTooltip.Invoke(null, new object[] { "hint" });
                after = (string)tooltip.Invoke(null, null);
                mouseAfter = (string)mouseTooltip.Invoke(null, null);
            }))
            {
                pass.Repaint();
            }
            Assert.IsNull(before, "no tooltip reads null, not an empty text");
            Assert.IsNull(mouseBefore);
            Assert.AreEqual("hint", after);
            Assert.AreEqual("hint", mouseAfter);
        }

        [Test]
        public void TheBuiltInSkinSlotsOtherThanTheFirstAreEmpty()
        {
            // The skin of slot 0 comes from the default resources, which only the player has
            // (its run shows the same skin in every pass).
            MethodInfo builtin = typeof(GUIUtility).GetMethod("GetBuiltinSkin", kAll);
            Assert.IsNull(builtin.Invoke(null, new object[] { 1 }));
            Assert.IsNull(builtin.Invoke(null, new object[] { 2 }));
        }

        [Test]
        public void ClipAndUnclipAreInverseInsideAGroup()
        {
            var answers = new System.Collections.Generic.List<Vector2>();
            using (GUIPass pass = new GUIPass(() =>
            {
                if (Event.current.type != EventType.Repaint)
                    return;
                GUI.BeginGroup(new Rect(40, 30, 200, 100));
                Vector2 screen = GUIUtility.GUIToScreenPoint(new Vector2(5, 7));
                answers.Add(screen);
                answers.Add(GUIUtility.ScreenToGUIPoint(screen));
                Type clip = typeof(GUI).Assembly.GetType("VireoEngine.GUIClip");
                Vector2 unclipped = (Vector2)clip.GetMethod("Unclip", kAll, null, new[] { typeof(Vector2) }, null)
                                        .Invoke(null, new object[] { new Vector2(12, 9) });
                answers.Add((Vector2)clip.GetMethod("Clip", kAll, null, new[] { typeof(Vector2) }, null)
                                .Invoke(null, new object[] { unclipped }));
                GUI.EndGroup();
            }))
            {
                pass.Repaint();
            }
            Assert.AreEqual(new[] { new Vector2(45, 37), new Vector2(5, 7), new Vector2(12, 9) }, answers.ToArray());
        }

        // A cursor is drawn in repaints only: in any other event the style's record is not read
        // at all (a freed record shows it).
        [Test]
        public void DrawCursorOutsideARepaintLeavesTheNativeSideAlone()
        {
            GUIStyle freed = new GUIStyle();
            Free(freed);
            using (GUIPass pass = new GUIPass(() =>
            {
                if (Event.current.type != EventType.Repaint)
                    freed.DrawCursor(new Rect(0, 0, 50, 20), new GUIContent("abc"), 1, 2);
            }))
            {
                pass.Send(EventType.MouseDown, 5f, 5f);
                pass.Send(EventType.MouseUp, 5f, 5f);
            }
        }

        [Test]
        public void EventFlagsEqualityAndUse()
        {
            Event e = new Event();
            e.modifiers = EventModifiers.Shift;
            e.numeric = true;
            Assert.AreEqual(EventModifiers.Shift | EventModifiers.Numeric, e.modifiers);
            e.numeric = false;
            Assert.AreEqual(EventModifiers.Shift, e.modifiers, "numeric clears only its own flag");

            Event key = Event.KeyboardEvent("^a");
            Event copy = new Event(key);
            Assert.IsTrue(key.Equals(copy));
            Assert.AreEqual(key.GetHashCode(), copy.GetHashCode());
            Event first = new Event();
            first.type = EventType.Repaint;
            Event second = new Event();
            second.type = EventType.Repaint;
            Assert.IsFalse(first.Equals(second), "repaint events built apart are different events");

            key.Use();
            Assert.AreEqual(EventType.Used, key.type);
            Assert.AreEqual(EventType.Used, key.rawType);
        }

        [Test]
        public void RectOffsetsGrowAndShrinkRectangles()
        {
            RectOffset offset = new RectOffset(1, 2, 3, 4);
            Assert.AreEqual(new Rect(9, 7, 103, 57), offset.Add(new Rect(10, 10, 100, 50)));
            Assert.AreEqual(new Rect(11, 13, 97, 43), offset.Remove(new Rect(10, 10, 100, 50)));
            Assert.AreEqual(3, offset.horizontal);
            Assert.AreEqual(7, offset.vertical);
        }

        [Test]
        public void AWrappedStyleWithoutFixedHeightDependsOnTheWidth()
        {
            GUIStyle style = new GUIStyle();
            Assert.IsFalse(style.isHeightDependentOnWidth);
            style.wordWrap = true;
            Assert.IsTrue(style.isHeightDependentOnWidth);
        }

        [Test]
        public void SharedContentsAreOneObjectEachAndHintsFollowTheText()
        {
            Type content = typeof(GUIContent);
            GUIContent a = (GUIContent)CallStatic(content, "SharedText", "first");
            GUIContent b = (GUIContent)CallStatic(content, "SharedText", "second");
            Assert.AreSame(a, b);
            Assert.AreEqual("second", a.text);

            MethodInfo hint = content.GetMethod("HintHash", kAll);
            Assert.AreEqual(0, hint.Invoke(GUIContent.none, null));
            Assert.AreEqual(0, hint.Invoke(new GUIContent((string)null), null));
            Texture2D image = new Texture2D(2, 2);
            try
            {
                GUIContent withImage = new GUIContent(image);
                withImage.text = "same";
                Assert.AreEqual(hint.Invoke(new GUIContent("same"), null), hint.Invoke(withImage, null));

                GUIContent shared = (GUIContent)CallStatic(content, "SharedTextImage", "t", image);
                Assert.AreSame(image, shared.image);
                CallStatic(content, "SharedTextImage", "t", null);
                Assert.IsNull(shared.image, "a null image clears the one stored before");
                Assert.IsTrue(string.IsNullOrEmpty(((GUIContent)CallStatic(content, "SharedImage", image)).text));
            }
            finally
            {
                VireoEngine.Object.DestroyImmediate(image);
            }

            GUIContent[] three = (GUIContent[])content.GetMethod("ContentsOf", kAll, null, new[] { typeof(string[]) }, null)
                                     .Invoke(null, new object[] { new[] { "x", "y", "z" } });
            Assert.AreEqual(3, three.Length);
            Assert.AreNotSame(three[0], three[1]);
            Assert.AreEqual("z", three[2].text);
            Assert.IsTrue(string.IsNullOrEmpty((string)content.GetProperty("tooltip", kAll).GetValue(three[2], null)));
        }

        class First { }
        class Second { }

        [Test]
        public void StateObjectsAreReplacedByAnotherTypeButNotByAQuery()
        {
            const int id = 987654;
            object first = GUIUtility.GetStateObject(typeof(First), id);
            Assert.AreSame(first, GUIUtility.GetStateObject(typeof(First), id));
            Assert.IsNull(GUIUtility.QueryStateObject(typeof(Second), id));
            Assert.AreSame(first, GUIUtility.QueryStateObject(typeof(First), id), "the query replaced nothing");
            object second = GUIUtility.GetStateObject(typeof(Second), id);
            Assert.IsInstanceOf<Second>(second);
            Assert.IsNull(GUIUtility.QueryStateObject(typeof(First), id));
        }
    }
}

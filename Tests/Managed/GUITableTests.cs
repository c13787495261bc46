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

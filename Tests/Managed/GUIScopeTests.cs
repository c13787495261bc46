using System;
using System.Collections;
using System.Collections.Generic;
using NUnit.Framework;
using Serialization;
using VireoEngine;

namespace VireoEngineTests
{
    // The save system's disposable layout scopes in real GUI passes: where a 100x10 button lands
    // inside a 300x300 area, that disposal closes exactly what the constructor opened, and the
    // area scope's rectangle.
    [TestFixture]
    public class GUIScopeTests : GUIPassFixture
    {
        static object Cache() { return typeof(GUILayoutUtility).GetField("currentCache", kAll).GetValue(null); }
        static object Field(object o, string name) { return o.GetType().GetField(name, kAll).GetValue(o); }
        static object Top() { return Field(Cache(), "top"); }
        static int OpenStacks() { return ((ICollection)Field(Cache(), "openStacks")).Count; }

        // The item laid out last in this pass (the layout pass already holds the later ones).
        static Rect LastRect()
        {
            IList children = (IList)Field(Top(), "children");
            return (Rect)Field(children[(int)Field(Top(), "cursor") - 1], "rect");
        }

        // Where the button lands inside the scope made by open, in a 300x300 area at the origin.
        Rect ButtonIn(Func<IDisposable> open)
        {
            Rect button = new Rect(-1, -1, -1, -1);
            int openInside = -1, openAfter = -1;
            OnGUI(() =>
            {
                GUILayoutControls.BeginFixedArea(new Rect(0, 0, 300, 300));
                int before = OpenStacks();
                IDisposable scope = open();
                GUILayoutControls.Button("b", GUILayoutControls.WidthOption(100), GUILayoutControls.HeightOption(10));
                if (Event.current.type == EventType.Repaint)
                {
                    button = LastRect();
                    openInside = OpenStacks() - before;
                }
                scope.Dispose();
                scope.Dispose();
                if (Event.current.type == EventType.Repaint)
                    openAfter = OpenStacks() - before;
                GUILayoutControls.EndFixedArea();
            });
            Repaint();
            CheckNoError();
            Assert.AreEqual(1, openInside, "the scope opens one group");
            Assert.AreEqual(0, openAfter, "disposal, twice, closes just that group");
            return button;
        }

        [Test]
        public void AlignedScopesPlaceTheirContents()
        {
            var cases = new Dictionary<string, Func<IDisposable>>
            {
                { "horizontal", () => new HorizontalScope() },
                { "vertical", () => new VerticalScope() },
                { "centered row", () => new CenteredHorizontalScope() },
                { "end-aligned row", () => new EndAlignedHorizontalScope() },
                { "start-aligned row", () => new StartAlignedHorizontalScope() },
                { "centered column", () => new CenteredVerticalScope() },
                { "bottom-aligned column", () => new BottomAlignedVerticalScope() },
            };
            var placed = new List<string>();
            foreach (KeyValuePair<string, Func<IDisposable>> c in cases)
            {
                Rect r = ButtonIn(c.Value);
                placed.Add(c.Key + " " + r.x + "," + r.y);
            }
            CollectionAssert.AreEqual(new[] { "horizontal 0,0", "vertical 0,0", "centered row 100,0", "end-aligned row 200,0",
                                              "start-aligned row 0,0", "centered column 0,145", "bottom-aligned column 0,290" },
                                      placed);
        }

        [Test]
        public void StyledAndOptionedScopesUseWhatTheyAreGiven()
        {
            GUIStyle own = Plain("own");
            var styles = new List<string>();
            Func<Func<IDisposable>, Func<IDisposable>> styleOf = make => () =>
            {
                IDisposable scope = make();
                if (Event.current.type == EventType.Repaint)
                    styles.Add(((GUIStyle)Top().GetType().GetProperty("style", kAll).GetValue(Top(), null)).name);
                return scope;
            };
            foreach (Func<IDisposable> make in new Func<IDisposable>[] { () => new StyledVerticalScope(), () => new StyledVerticalScope(own),
                                                                         () => new HorizontalScope(own), () => new CenteredHorizontalScope(own) })
            {
                ButtonIn(styleOf(make));
            }
            CollectionAssert.AreEqual(new[] { "box", "own", "own", "own" }, styles, "the skin's box when no style is given");

            Rect wide = ButtonIn(() => new CenteredVerticalScope(GUILayoutControls.WidthOption(200), GUILayoutControls.HeightOption(100)));
            Assert.AreEqual(new Rect(0, 45, 100, 10), wide, "a centered column of the options' height");
        }

        [Test]
        public void AnAreaScopeBeginsAndEndsItsArea()
        {
            var areas = new List<string>();
            int openAfter = -1;
            Matrix4x4 rotated = Matrix4x4.identity;
            OnGUI(() =>
            {
                int before = OpenStacks();
                Matrix4x4 matrix = GUI.matrix;
                using (new AreaScope(new Rect(20, 30, 200, 100)))
                    if (Event.current.type == EventType.Repaint)
                        areas.Add(Field(Top(), "rect").ToString());
                using (new RotatedAreas())
                using (new AreaScope())
                    if (Event.current.type == EventType.Repaint)
                    {
                        areas.Add(Field(Top(), "rect").ToString());
                        rotated = GUI.matrix;
                    }
                if (Event.current.type == EventType.Repaint)
                    openAfter = OpenStacks() - before;
                GUI.matrix = matrix;
            });
            Repaint();
            CheckNoError();
            CollectionAssert.AreEqual(new[] { new Rect(20, 30, 200, 100).ToString(), new Rect(10, 630, 620, 940).ToString() }, areas);
            Assert.AreEqual(0, openAfter);
            Vector3 x = rotated.MultiplyVector(new Vector3(1, 0, 0));
            Assert.AreEqual(0f, x.x, 1e-5f);
            Assert.AreEqual(-1f, x.y, 1e-5f, "turned a quarter to the left");
        }

        [Test]
        public void AScrollScopeWritesThePositionBack()
        {
            Vector2 position = new Vector2(0, 1000);
            OnGUI(() =>
            {
                GUILayoutControls.BeginFixedArea(new Rect(0, 0, 100, 50));
                using (new ScrollScope(ref position))
                    GUILayoutControls.Button("b", GUILayoutControls.WidthOption(50), GUILayoutControls.HeightOption(80));
                GUILayoutControls.EndFixedArea();
            });
            Repaint();
            CheckNoError();
            Assert.AreEqual(0f, position.x);
            Assert.Less(position.y, 1000f, "clamped to the content by the scroll view");
        }
    }
}

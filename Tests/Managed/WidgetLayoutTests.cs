using System;
using System.Collections.Generic;
using System.Globalization;
using System.Threading;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class WidgetGridTests : WidgetScrollFixture
    {
        UICellGrid NewGrid(GameObject parent, params string[] names)
        {
            GameObject go = Make("Grid", parent);
            foreach (string n in names)
                Sprite(go, n, new Vector3(0f, 0f, 3f), new Vector2(20f, 20f));
            return go.AddComponent<UICellGrid>();
        }

        static string Places(UICellGrid grid)
        {
            List<string> s = new List<string>();
            foreach (Transform t in grid.GetComponentsInChildren<Transform>())
                if (t != grid.transform)
                    s.Add(t.name + "@" + t.localPosition.x + "," + t.localPosition.y + "," + t.localPosition.z);
            return string.Join(" ", s.ToArray());
        }

        [Test]
        public void CellsFillRowsOrColumnsAndWrapAfterTheirCount()
        {
            var cases = new[] {
                new { order = UIGridFillOrder.FillRows, perLine = 0, places = "a@0,0,3 b@200,0,3 c@400,0,3" },
                new { order = UIGridFillOrder.FillColumns, perLine = 0, places = "a@0,0,3 b@0,-200,3 c@0,-400,3" },
                new { order = UIGridFillOrder.FillRows, perLine = 2, places = "a@0,0,3 b@200,0,3 c@0,-200,3" },
                new { order = UIGridFillOrder.FillColumns, perLine = 2, places = "a@0,0,3 b@0,-200,3 c@200,0,3" },
            };
            foreach (var c in cases)
            {
                UICellGrid grid = NewGrid(null, "a", "b", "c");
                grid.fillOrder = c.order;
                grid.cellsPerLine = c.perLine;
                Frames(1);
                Assert.AreEqual(c.places, Places(grid), c.order + " " + c.perLine);
                Object.DestroyImmediate(grid.gameObject);
            }
        }

        [Test]
        public void NamesSortCultureAwareUnderTheInvariantCultureWhateverTheMachinesLocale()
        {
            CultureInfo was = Thread.CurrentThread.CurrentCulture;
            try
            {
                // Ordinal order would put the capital first; Turkish rules would put the dotted
                // capital elsewhere.
                Thread.CurrentThread.CurrentCulture = new CultureInfo("tr-TR");
                UICellGrid grid = NewGrid(null, "item Z", "item a", "item I", "item i");
                grid.sortByName = true;
                Frames(1);
                Assert.AreEqual("item Z@600,0,3 item a@0,0,3 item I@400,0,3 item i@200,0,3", Places(grid));
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = was;
            }
        }

        [Test]
        public void AnInactiveChildLeavesNoGapAndALayoutBeforeStartWaitsForIt()
        {
            UICellGrid grid = NewGrid(null, "a", "b", "c");
            grid.transform.Find("b").gameObject.SetActive(false);
            grid.Layout();
            Assert.IsTrue(grid.layoutPending, "before its start");
            Frames(1);
            Assert.IsFalse(grid.layoutPending);
            Assert.AreEqual(new Vector3(200f, 0f, 3f), grid.transform.Find("c").localPosition, "b takes no cell");
            grid.skipInactive = false;
            grid.Layout();
            Assert.AreEqual(new Vector3(400f, 0f, 3f), grid.transform.Find("c").localPosition);
        }

        [Test]
        public void ALayoutRefreshesTheBarsOfTheScrollAreaAbove()
        {
            UIScrollBar v = null;
            NewArea(UIClipMode.Off, a => a.verticalBar = v = NewBar("Vertical", false));
            Object.DestroyImmediate(content.gameObject);
            UICellGrid grid = NewGrid(area.gameObject, "a", "b", "c", "d");
            grid.fillOrder = UIGridFillOrder.FillColumns;
            grid.cellStepY = 40f;
            grid.transform.localPosition = new Vector3(0f, 40f, 0f);
            Frames(1);
            // Four cells of 20 every 40 from y 50 down to -90: 140 high in a window of 100.
            Assert.AreEqual(100f / 140f, v.BarSize, 1e-4f);
        }
    }

    [TestFixture]
    public class WidgetSnapTests : WidgetScrollFixture
    {
        // Touching children 100 wide at x 0, 100, 200, ... of a row in the scroll area, the
        // window at x 0; their colliders hand their events to the area.
        UISnapToNearestChild NewRow(int count, Action<UIScrollArea> configure)
        {
            NewArea(UIClipMode.Off, configure);
            Object.DestroyImmediate(content.gameObject);
            GameObject row = Make("Row", area.gameObject);
            row.transform.localPosition = Vector3.zero;
            for (int i = 0; i < count; ++i)
            {
                UISpriteWidget child = Sprite(row, "c" + i, new Vector3(100f * i, 0f, 0f), new Vector2(100f, 80f));
                child.gameObject.AddComponent<BoxCollider>();
                child.gameObject.AddComponent<UIScrollAreaDragRelay>();
            }
            UISnapToNearestChild snap = row.AddComponent<UISnapToNearestChild>();
            snap.enabled = false;
            return snap;
        }

        [Test]
        public void TheChildNearestTheWindowsCentreAllowingForTheGlideIsSprungToIt()
        {
            UISnapToNearestChild snap = NewRow(4, null);
            // The content 130 to the left: its children at x 30, 130, 230, ... of the screen.
            area.MoveBy(new Vector3(-130f, 0f, 0f));
            snap.SnapNow();
            Assert.AreEqual("c1", snap.SnappedChild.name, "c1 sits 30 from the window's centre");
            UIPanelSpring spring = area.GetComponent<UIPanelSpring>();
            Assert.AreEqual(8f, spring.strength);
            AreClose(new Vector3(60f, 240f, 0f), spring.target, 1e-3f, "c1 onto the centre");
            // A glide of 10 to the left aims 10 x 35 x 0.1 = 35 further right.
            area.Momentum = new Vector3(-10f, 0f, 0f);
            snap.SnapNow();
            Assert.AreEqual("c2", snap.SnappedChild.name, "the aim is at x 195");
            Assert.AreEqual(Vector3.zero, area.Momentum, "the glide is taken");
            Assert.IsTrue(area.CanMove);
        }

        [Test]
        public void EqualDistancesTakeTheEarlierSiblingAndALockedAxisIsNeverMoved()
        {
            UISnapToNearestChild snap = NewRow(3, a => a.axisScale = new Vector3(0f, 1f, 1f));
            // Children at x 10, 110, 210 and y 230 of the screen: c1 and c2 are 50 from the centre.
            area.MoveBy(new Vector3(-150f, -10f, 0f));
            snap.SnapNow();
            Assert.AreEqual("c1", snap.SnappedChild.name);
            AreClose(new Vector3(10f, 240f, 0f), area.GetComponent<UIPanelSpring>().target, 1e-3f, "x stays, y is centred");
        }

        [Test]
        public void ItHooksIntoTheAreaAndItsBarsAndSnapsAfterEveryDrag()
        {
            UIScrollBar h = null;
            UISnapToNearestChild snap = NewRow(3, a => {
                a.horizontalBar = h = NewBar("Horizontal", false);
                a.easeDragStart = false;
            });
            int arrivals = 0;
            snap.arrived = () => ++arrivals;
            snap.enabled = true;
            Assert.AreEqual("c0", snap.SnappedChild.name, "on enable");
            Assert.IsNotNull(area.dragEnded);
            Assert.IsNotNull(h.dragEndHandler);
            for (int i = 0; i < 200 && arrivals == 0; ++i)
                Frames(1);
            TouchFrame(1, Began, 160f, 240f);
            TouchFrame(1, Moved, 100f, 240f);
            TouchFrame(1, Moved, 90f, 240f);
            TouchFrame(1, Ended, 90f, 240f);
            Assert.AreEqual("c1", snap.SnappedChild.name, "dragged 70 to the left");
            for (int i = 0; i < 300 && arrivals < 2; ++i)
                Frames(1);
            Assert.AreEqual(2, arrivals);
            Assert.AreEqual(60f, area.transform.position.x, 0.5f, "c1 at the window's centre");
        }

        [Test]
        public void WithoutAScrollAreaItWarnsAndSwitchesOff()
        {
            GameObject row = Make("Lonely", null);
            Make("c0", row);
            Native.BeginLogCapture();
            UISnapToNearestChild snap = row.AddComponent<UISnapToNearestChild>();
            StringAssert.Contains("UISnapToNearestChild needs a UIScrollArea", Native.TakeLog());
            Assert.IsFalse(snap.enabled);
        }
    }

    [TestFixture]
    public class WidgetTableTests : WidgetScrollFixture
    {
        UITableLayout NewTable(params Vector2[] sizes)
        {
            GameObject go = Make("Table", null);
            for (int i = 0; i < sizes.Length; ++i)
                Sprite(go, "c" + i, new Vector3(0f, 0f, 2f), sizes[i]);
            return go.AddComponent<UITableLayout>();
        }

        static string Places(UITableLayout table)
        {
            List<string> s = new List<string>();
            for (int i = 0; i < table.transform.childCount; ++i)
            {
                Vector3 p = table.transform.GetChild(i).localPosition;
                s.Add(p.x.ToString("0.###") + "," + p.y.ToString("0.###") + "," + p.z.ToString("0.###"));
            }
            return string.Join(" ", s.ToArray());
        }

        [Test]
        public void OneRowTakesEachColumnAsWideAsItsCellPlusPaddingAndCentresTheRowsHeights()
        {
            UITableLayout table = NewTable(new Vector2(40f, 20f), new Vector2(60f, 30f), new Vector2(20f, 10f));
            table.cellPadding = new Vector2(5f, 3f);
            Frames(1);
            Assert.AreEqual("25,-18,2 85,-18,2 135,-18,2", Places(table));
            table.growth = UITableLayout.Growth.Upwards;
            table.Reposition();
            Assert.AreEqual("25,2,2 85,12,2 135,-8,2", Places(table), "the horizontal places are the same");
        }

        [Test]
        public void TwoColumnsOfFiveCellsLeaveOneInTheLastRow()
        {
            Vector2 s = new Vector2(40f, 20f);
            UITableLayout table = NewTable(s, s, s, s, s);
            table.columns = 2;
            Frames(1);
            Assert.AreEqual("20,-10,2 60,-10,2 20,-30,2 60,-30,2 20,-50,2", Places(table));
        }

        [Test]
        public void InactiveChildrenAreLeftOutUnlessAskedAndNamesSortUnderTheInvariantCulture()
        {
            Vector2 s = new Vector2(40f, 20f);
            UITableLayout table = NewTable(s, s, s);
            table.transform.GetChild(1).gameObject.SetActive(false);
            Frames(1);
            Assert.AreEqual("20,-10,2 0,0,2 60,-10,2", Places(table));
            table.skipInactive = false;
            table.Reposition();
            Assert.AreEqual("20,-10,2 40,-10,2 60,-10,2", Places(table), "placed, but its widgets are not measured while it is inactive");
            table.transform.GetChild(1).gameObject.SetActive(true);
            table.transform.GetChild(0).name = "b";
            table.transform.GetChild(1).name = "B";
            table.transform.GetChild(2).name = "a";
            table.sortByName = true;
            table.Reposition();
            Assert.AreEqual("60,-10,2 100,-10,2 20,-10,2", Places(table), "a, b, then B");
        }

        [Test]
        public void TheCellListIsReusedUntilARepositionAndARepositionBeforeStartWaits()
        {
            Vector2 s = new Vector2(40f, 20f);
            UITableLayout table = NewTable(s, s);
            int layouts = 0;
            table.repositioned = () => ++layouts;
            table.Reposition();
            Assert.AreEqual(0, layouts, "before its start");
            Assert.IsTrue(table.layoutPending);
            Frames(1);
            Assert.AreEqual(2, layouts, "at its start, then for the request");
            Sprite(table.gameObject, "c2", new Vector3(0f, 0f, 2f), s);
            Assert.AreEqual(2, table.Cells.Count, "reading the list does not pick up the new child");
            table.Reposition();
            Assert.AreEqual(3, table.Cells.Count);
            Assert.AreEqual("20,-10,2 60,-10,2 100,-10,2", Places(table));
        }

        [Test]
        public void KeepInViewPullsTheContentBackInsideTheScrollArea()
        {
            NewArea(UIClipMode.Off, null);
            Object.DestroyImmediate(content.gameObject);
            GameObject go = Make("Table", area.gameObject);
            Sprite(go, "c0", Vector3.zero, new Vector2(40f, 20f));
            go.transform.localPosition = new Vector3(500f, 0f, 0f);
            UITableLayout table = go.AddComponent<UITableLayout>();
            table.keepInView = true;
            Frames(1);
            Assert.AreSame(area, table.nearestScrollArea);
            // The cell spans x 500..540 of the area: moved back to end at the window's right.
            Assert.AreEqual(160f - 490f, area.transform.position.x, 1e-3f);
        }
    }
}

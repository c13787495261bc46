using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Writes every kit event its object receives into one shared log: "object:event[:argument]".
    public class UIEventLog : MonoBehaviour
    {
        public static readonly List<string> Lines = new List<string>();

        void Note(string e, object arg) { Lines.Add(name + ":" + e + (arg != null ? ":" + arg : "")); }
        void OnUIHover(bool on) { Note("Hover", on); }
        void OnUIPress(bool on) { Note("Press", on); }
        void OnUISelect(bool on) { Note("Select", on); }
        void OnUIClick() { Note("Click", null); }
        void OnUIDoubleClick() { Note("DoubleClick", null); }
        void OnUIDrag(Vector2 d) { Note("Drag", d.x + "," + d.y); }
        void OnUIDrop(GameObject dragged) { Note("Drop", dragged.name); }
        void OnUIInput(string text) { Note("Input", ((int)text[0]).ToString() + "/" + text.Length); }
        void OnUIScroll(float v) { Note("Scroll", v); }
        void OnUITooltip(bool on) { Note("Tooltip", on); }
        void OnUIKey(KeyCode k) { Note("Key", (int)k); }
        void OnUIPressTransfer(bool on) { }
    }

    // An interface camera over a 320 x 480 screen: one world unit per pixel at z = 0, buttons
    // are boxes with colliders, and input arrives as the shell hands it over.
    public class UICameraFixture : WidgetFixture
    {
        protected const int Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4;
        protected UICamera ui;

        [SetUp]
        public void MakeCamera()
        {
            Native.RegisterScript(typeof(UICamera));
            Native.RegisterScript(typeof(UIEventLog));
            Native.SetPhysicsScene(true);
            Native.SetScreenSize(320, 480);
            Native.SetCameraWindow(320, 480);
            UICamera.ResetStaticState();
            GameObject go = Make("UICam", null);
            go.transform.position = new Vector3(160f, 240f, -100f);
            Camera cam = go.AddComponent<Camera>();
            cam.orthographic = true;
            cam.orthographicSize = 240f;
            cam.nearClipPlane = 1f;
            cam.farClipPlane = 200f;
            ui = go.AddComponent<UICamera>();
            UIEventLog.Lines.Clear();
            // Real time starts past the double-click window of a first click.
            clock += 1.0;
            Frames(1);
        }

        [TearDown]
        public void ResetCamera()
        {
            Native.ClearTouches();
            Time.timeScale = 1f;
            UICamera.ResetStaticState();
        }

        protected GameObject Button(string name, float x, float y)
        {
            GameObject b = Make(name, null);
            b.transform.position = new Vector3(x, y, 0f);
            b.AddComponent<BoxCollider>().size = new Vector3(40f, 40f, 1f);
            b.AddComponent<UIEventLog>();
            return b;
        }

        protected GameObject Button(string name, float x, float y, float width)
        {
            GameObject b = Button(name, x, y);
            b.GetComponent<BoxCollider>().size = new Vector3(width, 40f, 1f);
            return b;
        }

        // Screen pixels (origin bottom left) to the view's points.
        protected void Finger(int finger, int phase, float x, float y, int taps = 1)
        {
            Native.TouchFinger(finger, phase, x, 480f - y, taps);
        }

        protected void TouchFrame(int finger, int phase, float x, float y, int taps = 1)
        {
            Finger(finger, phase, x, y, taps);
            Frames(1);
        }

        protected static string Log()
        {
            string s = string.Join(" ", UIEventLog.Lines.ToArray());
            UIEventLog.Lines.Clear();
            return s;
        }
    }

    [TestFixture]
    public class WidgetCameraTests : UICameraFixture
    {
        [Test]
        public void TheDeviceStartUpIsTouchOnlyAndTheCameraIsTheInputCamera()
        {
            Assert.IsFalse(ui.mouseInput);
            Assert.IsTrue(ui.touchInput);
            Assert.IsFalse(ui.keyboardInput);
            Assert.IsFalse(ui.controllerInput);
            Assert.AreEqual(0, ui.ownCamera.eventMask);
            Assert.AreEqual(ui.ownCamera.cullingMask, ui.eventLayers, "-1 becomes the culling mask");
            Assert.AreSame(ui, UICamera.inputCamera);
            Assert.AreSame(ui, UICamera.CameraForLayer(0));
            Assert.AreSame(ui, UICamera.CameraForLayer(32), "the layer is taken modulo 32");
            ui.enabled = false;
            Assert.IsNull(UICamera.CameraForLayer(0), "a disabled camera is not registered");
            Assert.IsNull(UICamera.inputCamera);
            ui.enabled = true;
        }

        [Test]
        public void ATapSendsPressDeselectThenReleaseSelectClickInOrder()
        {
            GameObject a = Button("A", 50f, 50f);
            GameObject b = Button("B", 150f, 50f);
            UICamera.selection = a;
            Assert.AreEqual("A:Select:True", Log());
            TouchFrame(1, Began, 150f, 50f);
            Assert.AreEqual("B:Press:True A:Select:False", Log());
            Assert.IsNull(UICamera.selection);
            Assert.AreEqual(1, UICamera.pressedTouchCount);
            TouchFrame(1, Ended, 150f, 50f);
            Assert.AreEqual("B:Press:False B:Select:True B:Click", Log());
            Assert.AreSame(b, UICamera.selection);
            Assert.AreEqual(0, UICamera.pressedTouchCount);
            Assert.AreEqual(0, UICamera.TouchStates.Count, "the finger's record goes at its release");

            // Pressing on nothing presses null and clears the selection.
            TouchFrame(1, Began, 300f, 400f);
            TouchFrame(1, Ended, 300f, 400f);
            Assert.AreEqual("B:Select:False", Log());
            Assert.IsNull(UICamera.selection);
        }

        [Test]
        public void ATouchDoubleClicksOnlyWhenTheSystemCountsTwoTaps()
        {
            Button("B", 150f, 50f);
            TouchFrame(1, Began, 150f, 50f);
            TouchFrame(1, Ended, 150f, 50f);
            TouchFrame(1, Began, 150f, 50f);
            TouchFrame(1, Ended, 150f, 50f);
            Assert.AreEqual("B:Press:True B:Press:False B:Select:True B:Click B:Press:True B:Press:False B:Click", Log(),
                            "a fresh record per tap: no double-click from timing alone");
            TouchFrame(1, Began, 150f, 50f, 2);
            TouchFrame(1, Ended, 150f, 50f, 2);
            Assert.AreEqual("B:Press:True B:Press:False B:Click B:DoubleClick", Log());
        }

        [Test]
        public void MouseClicksWithinAThirdOfASecondMakeOneDoubleClick()
        {
            ui.mouseInput = true;
            ui.touchInput = false;
            Button("B", 150f, 50f);
            TouchFrame(1, Began, 150f, 50f);
            TouchFrame(1, Ended, 150f, 50f);
            TouchFrame(1, Began, 150f, 50f);
            TouchFrame(1, Ended, 150f, 50f);
            string log = Log();
            Assert.AreEqual(2, CountOf(log, "B:Click"), log);
            Assert.AreEqual(1, CountOf(log, "B:DoubleClick"), log);
            Assert.IsTrue(log.EndsWith("B:Click B:DoubleClick"), log);
            Assert.IsTrue(log.Contains("B:Press:False B:Hover:True B:Click"), "a release over the hovered object refreshes its hover: " + log);
            Assert.IsTrue(UICamera.IsHovered(UICamera.MouseHover));

            // Half a second later the next click is a single one again.
            clock += 0.5;
            TouchFrame(1, Began, 150f, 50f);
            TouchFrame(1, Ended, 150f, 50f);
            log = Log();
            Assert.AreEqual(1, CountOf(log, "B:Click"), log);
            Assert.AreEqual(0, CountOf(log, "DoubleClick"), log);
        }

        static int CountOf(string log, string entry)
        {
            int n = 0;
            foreach (string s in log.Split(' '))
                if (s == entry)
                    ++n;
            return n;
        }

        [TestCase(40f, false, true, TestName = "ATouchMovedFortyPixelsNeverDrags")]
        [TestCase(41f, true, true, TestName = "AtFortyOnePixelsTheFirstDragCarriesTheWholeMoveAndTheReleaseStillClicks")]
        public void TouchDragThreshold(float move, bool drags, bool clicks)
        {
            Button("B", 100f, 100f, 200f);
            TouchFrame(1, Began, 90f, 100f);
            TouchFrame(1, Moved, 90f + move * 0.5f, 100f);
            TouchFrame(1, Moved, 90f + move, 100f);
            Assert.AreEqual(drags ? "B:Press:True B:Drag:" + move + ",0" : "B:Press:True", Log());
            TouchFrame(1, Ended, 90f + move, 100f);
            Assert.AreEqual("B:Press:False B:Select:True B:Click", Log());
        }

        [Test]
        public void ADragReleasedOverAnotherObjectDropsOnIt()
        {
            Button("A", 100f, 100f);
            Button("Bin", 200f, 100f);
            TouchFrame(1, Began, 100f, 100f);
            TouchFrame(1, Moved, 200f, 100f);
            Assert.AreEqual("A:Press:True A:Drag:100,0", Log());
            TouchFrame(1, Ended, 200f, 100f);
            Assert.AreEqual("A:Press:False Bin:Drop:A", Log());
            Assert.IsNull(UICamera.selection);
        }

        [TestCase(4f, false, true)]
        [TestCase(5f, true, true)]
        [TestCase(10f, true, true)]
        [TestCase(11f, true, false)]
        public void AMouseDragsPastFourPixelsAndClicksUpToTen(float move, bool drags, bool clicks)
        {
            ui.mouseInput = true;
            ui.touchInput = false;
            GameObject b = Button("B", 100f, 100f);
            b.GetComponent<BoxCollider>().size = new Vector3(100f, 40f, 1f);
            TouchFrame(1, Began, 90f, 100f);
            TouchFrame(1, Moved, 90f + move, 100f);
            string log = Log();
            Assert.AreEqual(drags, log.Contains("B:Drag:" + move + ",0"), log);
            TouchFrame(1, Ended, 90f + move, 100f);
            log = Log();
            Assert.AreEqual(clicks, log.Contains("B:Click"), log);
        }

        [Test]
        public void WithoutKeepingThePressItMovesToTheObjectUnderTheFinger()
        {
            ui.keepPressOnTarget = false;
            Button("A", 100f, 100f);
            GameObject b = Button("B", 200f, 100f);
            bool transferring = false;
            b.AddComponent<UIPressWatcher>().seen = delegate { transferring = UICamera.dragInProgress; };
            Native.RegisterScript(typeof(UIPressWatcher));
            TouchFrame(1, Began, 100f, 100f);
            TouchFrame(1, Moved, 200f, 100f);
            Assert.AreEqual("A:Press:True A:Press:False B:Press:True A:Drag:100,0", Log());
            Assert.IsTrue(transferring, "the transfer happens with dragInProgress set");
            Assert.IsFalse(UICamera.dragInProgress);
        }

        [Test]
        public void ARecordFirstSeenAlreadyMovingIsAPress()
        {
            Button("B", 100f, 100f);
            ui.enabled = false;
            TouchFrame(1, Began, 100f, 100f);
            ui.enabled = true;
            TouchFrame(1, Moved, 101f, 100f);
            Assert.AreEqual("B:Press:True", Log());
            TouchFrame(1, Ended, 101f, 100f);
            Assert.AreEqual("B:Press:False B:Select:True B:Click", Log());
        }

        [Test]
        public void AFingerThatVanishesWithoutAnEndIsClosedAsCancelled()
        {
            Button("B", 100f, 100f);
            TouchFrame(1, Began, 100f, 100f);
            Assert.AreEqual(1, UICamera.pressedTouchCount);
            Native.ClearTouches();
            Frames(1);
            Assert.AreEqual("B:Press:True B:Press:False B:Select:True B:Click", Log());
            Assert.AreEqual(0, UICamera.pressedTouchCount);
            Assert.AreEqual(0, UICamera.TouchStates.Count);
        }

        [Test]
        public void AMouseRestingOnAnObjectAsksForItsTooltipAfterTheWaitAndAPressHidesIt()
        {
            ui.mouseInput = true;
            ui.touchInput = false;
            ui.tooltipWait = 0.5f;
            Button("B", 150f, 50f);
            TouchFrame(1, Began, 150f, 50f);
            TouchFrame(1, Ended, 150f, 50f);
            Frames(1);
            Log();
            Assert.AreNotEqual(0f, ui.TooltipDueTime, "the hover started the timer");
            Frames(20);
            Assert.AreEqual("", Log(), "a third of a second is not enough");
            Frames(15);
            Assert.AreEqual("B:Tooltip:True", Log());
            Assert.AreEqual(0f, ui.TooltipDueTime);
            TouchFrame(1, Began, 150f, 50f);
            StringAssert.StartsWith("B:Tooltip:False B:Press:True", Log());
            Assert.IsNull(ui.TooltipTarget);
            TouchFrame(1, Ended, 150f, 50f);
            Log();
            UICamera.tooltipsEnabled = false;
            Frames(60);
            Assert.AreEqual("", Log(), "the master switch holds tooltips back");
        }

        [Test]
        public void TheScrollAxisGoesToTheHoveredObject()
        {
            ui.mouseInput = true;
            ui.touchInput = false;
            Button("B", 150f, 50f);
            TouchFrame(1, Began, 150f, 50f);
            TouchFrame(1, Ended, 150f, 50f);
            Frames(1);
            Log();
            Native.SetMouseWheel(1f);
            Frames(1);
            StringAssert.StartsWith("B:Scroll:", Log());
        }

        [Test]
        public void WithOneTouchOnlyTheFirstFingerCountsUnderIdOne()
        {
            ui.multiTouch = false;
            Button("A", 100f, 100f);
            Button("B", 200f, 100f);
            Finger(1, Began, 100f, 100f);
            Finger(2, Began, 200f, 100f);
            Frames(1);
            Assert.AreEqual("A:Press:True", Log());
            CollectionAssert.AreEqual(new int[] { 1 }, new List<int>(UICamera.TouchStates.Keys));
        }

        [Test]
        public void TouchesClicksAndDoubleClicksWorkAtTimeScaleZero()
        {
            Time.timeScale = 0f;
            Button("B", 150f, 50f);
            TouchFrame(1, Began, 150f, 50f);
            TouchFrame(1, Moved, 160f, 50f);
            TouchFrame(1, Ended, 160f, 50f, 2);
            Assert.AreEqual("B:Press:True B:Press:False B:Select:True B:Click B:DoubleClick", Log());
        }

        [Test]
        public void OnTheDeviceNothingHoversScrollsOrNavigates()
        {
            GameObject b = Button("B", 150f, 50f);
            TouchFrame(1, Began, 150f, 50f);
            TouchFrame(1, Ended, 150f, 50f);
            Log();
            Assert.AreSame(b, UICamera.selection);
            Native.SetKey((int)KeyCode.UpArrow, true);
            Native.SetKey((int)KeyCode.Tab, true);
            Native.SetKey((int)KeyCode.Delete, true);
            Native.SetMouseWheel(1f);
            clock += 2.0;
            Frames(3);
            Native.SetKey((int)KeyCode.UpArrow, false);
            Native.SetKey((int)KeyCode.Tab, false);
            Native.SetKey((int)KeyCode.Delete, false);
            Assert.AreEqual("", Log(), "no hover, tooltip, scroll, key or input event");
            Assert.IsFalse(UICamera.IsHovered(b));
        }

        [Test]
        public void KeysNavigateOncePerPressAndDeleteTypesABackspace()
        {
            ui.keyboardInput = true;
            GameObject b = Button("B", 150f, 50f);
            UICamera.selection = b;
            Assert.AreEqual("B:Hover:True B:Select:True", Log(), "keyboard selection highlights");
            Native.SetKey((int)KeyCode.UpArrow, true);
            Frames(3);
            Native.SetKey((int)KeyCode.UpArrow, false);
            Native.SetKey((int)KeyCode.Delete, true);
            Native.SetKey((int)KeyCode.Tab, true);
            Frames(1);
            Native.SetKey((int)KeyCode.Delete, false);
            Native.SetKey((int)KeyCode.Tab, false);
            Frames(1);
            Assert.AreEqual("B:Key:273 B:Input:8/1 B:Key:9", Log());
            UICamera.selection = null;
            Assert.AreEqual("B:Select:False B:Hover:False", Log());
            Assert.IsFalse(UICamera.textFocus);
        }

        [Test]
        public void AHeldStickStepsAtMostOncePerQuarterSecond()
        {
            ui.controllerInput = true;
            GameObject b = Button("B", 150f, 50f);
            UICamera.selection = b;
            Log();
            Native.SetJoystickAxis(0, 1f);
            int[] steps = new int[8];
            for (int i = 0; i < steps.Length; ++i)
            {
                clock += 0.1;
                Native.PlayFrame(clock);
                steps[i] = UIEventLog.Lines.Count;
            }
            Native.SetJoystickAxis(0, 0f);
            CollectionAssert.AreEqual(new int[] { 1, 1, 1, 2, 2, 2, 3, 3 }, steps, string.Join(" ", UIEventLog.Lines.ToArray()));
            Assert.AreEqual("B:Key:275", UIEventLog.Lines[0]);
        }

        [Test]
        public void APickSkipsCamerasWhoseViewportMissesThePointerAndClippedHits()
        {
            Button("B", 150f, 50f);
            RaycastHit hit = new RaycastHit();
            Assert.IsTrue(UICamera.PickAt(new Vector3(150f, 50f, 0f), ref hit));
            Assert.AreEqual("B", hit.collider.name);
            Assert.IsFalse(UICamera.PickAt(new Vector3(150f, 150f, 0f), ref hit));
            Assert.IsFalse(UICamera.PickAt(new Vector3(-1f, 50f, 0f), ref hit), "outside the viewport");

            // A button inside a faded panel, over another one: the hidden one is passed over.
            Button("Under", 150f, 50f).transform.position = new Vector3(150f, 50f, 5f);
            UIWidgetPanel panel = Make("Panel", null).AddComponent<UIWidgetPanel>();
            GameObject.Find("B").transform.parent = panel.transform;
            Assert.IsTrue(UICamera.PickAt(new Vector3(150f, 50f, 0f), ref hit));
            Assert.AreEqual("B", hit.collider.name, "nearest first");
            panel.Opacity = 0f;
            Assert.IsTrue(UICamera.PickAt(new Vector3(150f, 50f, 0f), ref hit));
            Assert.AreEqual("Under", hit.collider.name);
            ui.respectPanelClipping = false;
            Assert.IsTrue(UICamera.PickAt(new Vector3(150f, 50f, 0f), ref hit));
            Assert.AreEqual("B", hit.collider.name, "without clipping the nearest hit wins");
        }

        [Test]
        public void WidgetPickAtFindsQuadsUnderThePointOnlyForALayerAnInterfaceCameraDraws()
        {
            UIWidgetPanel panel = NewPanel();
            Material m = NewMaterial("Atlas", NewTexture(4, 4));
            UITextureWidget first = NewQuad(panel, m, new Vector3(100f, 100f, 0f), new Vector3(40f, 40f, 1f));
            UITextureWidget second = NewQuad(panel, m, new Vector3(110f, 100f, 0f), new Vector3(40f, 40f, 1f));
            UITextureWidget top = NewQuad(panel, m, new Vector3(300f, 300f, 0f), new Vector3(40f, 40f, 1f));
            first.name = "First";
            second.name = "Second";
            GameObject root = panel.transform.parent.gameObject;
            UIFastList<UIWidget> found = UIWidget.PickAt(root, new Vector2(105f, 100f));
            Assert.AreEqual(2, found.Count);
            Assert.AreSame(first, found[0], "equal depths keep the search order");
            Assert.AreSame(second, found[1]);
            second.Depth = 3;
            found = UIWidget.PickAt(root, new Vector2(105f, 100f));
            Assert.AreSame(second, found[0], "highest depth first");
            Assert.AreEqual(0, UIWidget.PickAt(root, new Vector2(200f, 200f)).Count);
            Assert.AreEqual(1, UIWidget.PickAt(root, new Vector2(300f, 300f)).Count);
            Assert.AreSame(top, UIWidget.PickAt(root, new Vector2(300f, 300f))[0]);

            ui.enabled = false;
            Assert.AreEqual(0, UIWidget.PickAt(root, new Vector2(105f, 100f)).Count);
        }
    }

    // The records the camera and the typefaces receive from internal calls by pointer keep the
    // native field offsets on x86-64: the touch record, the glyph record (without its frame)
    // and the raycast hit, whose collider pointer is 8 bytes at offset 40.
    [TestFixture]
    public class WidgetRecordLayoutTests
    {
        [TestCase(typeof(Touch), new string[] { "m_FingerId", "m_Position", "m_PositionDelta", "m_TimeDelta", "m_TapCount", "m_Phase" },
                  new int[] { 0, 4, 12, 20, 24, 28 }, 32)]
        [TestCase(typeof(CharacterInfo), new string[] { "index", "uv", "vert", "width", "size", "style", "flipped" },
                  new int[] { 0, 4, 20, 36, 40, 44, 48 }, 52)]
        [TestCase(typeof(RaycastHit), new string[] { "m_Point", "m_Normal", "m_FaceID", "m_Distance", "m_UV", "m_Collider" },
                  new int[] { 0, 12, 24, 28, 32, 40 }, -1)]
        public void FieldsSitAtTheNativeOffsets(Type record, string[] fields, int[] offsets, int size)
        {
            for (int i = 0; i < fields.Length; ++i)
                Assert.AreEqual(offsets[i], System.Runtime.InteropServices.Marshal.OffsetOf(record, fields[i]).ToInt32(), fields[i]);
            // The marshalled size of an object reference is not its size in the record.
            if (size >= 0)
                Assert.AreEqual(size, System.Runtime.InteropServices.Marshal.SizeOf(record));
        }
    }

    // Calls back when its object receives a press, to read the camera's state inside a handler.
    public class UIPressWatcher : MonoBehaviour
    {
        public Action seen;
        void OnUIPress(bool on) { if (seen != null) seen(); }
    }
}

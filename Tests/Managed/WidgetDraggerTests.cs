using System;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // The camera dragger on a map camera that sees what the UI camera sees (one unit per screen
    // pixel, the view spanning x 0..320 and y 0..480), over a 640 x 960 ground around the view's
    // middle (x -160..480, y -240..720) whose collider relays its events to the dragger.
    [TestFixture]
    public class WidgetCameraDraggerTests : WidgetScrollFixture
    {
        UICameraDragger dragger;
        Transform cameraTransform;
        GameObject ground;

        [SetUp]
        public void RegisterDraggers()
        {
            foreach (Type t in new Type[] { typeof(UICameraDragger), typeof(UICameraDragRelay), typeof(SpringPosition) })
                Native.RegisterScript(t);
        }

        void NewDragger(UIDragMomentumMode mode)
        {
            GameObject map = Make("Map", null);
            map.transform.position = new Vector3(160f, 240f, 0f);
            map.AddComponent<UIWidgetPanel>();
            ground = Sprite(map, "Ground", Vector3.zero, new Vector2(640f, 960f)).gameObject;
            ground.AddComponent<BoxCollider>();
            GameObject go = Make("Map Camera", null);
            go.SetActive(false);
            go.transform.position = new Vector3(160f, 240f, -100f);
            Camera cam = go.AddComponent<Camera>();
            cam.orthographic = true;
            cam.orthographicSize = 240f;
            cam.nearClipPlane = 1f;
            cam.farClipPlane = 200f;
            dragger = go.AddComponent<UICameraDragger>();
            dragger.boundsRoot = map.transform;
            dragger.dragMode = mode;
            go.SetActive(true);
            ground.AddComponent<UICameraDragRelay>().cameraDragger = dragger;
            cameraTransform = go.transform;
            Frames(1);
        }

        // Pressed, the eased first step taken, then one step of the given screen delta.
        void Drag(Vector2 delta)
        {
            dragger.HandlePress(true);
            dragger.HandleDrag(new Vector2(5f, 5f));
            dragger.HandleDrag(delta);
        }

        [Test]
        public void ARelayedDragDropsTheFirstStepOfEachPressMovesAgainstTheDragAndGlides()
        {
            NewDragger(UIDragMomentumMode.MomentumWithSpringBack);
            TouchFrame(1, Began, 160f, 240f);
            Assert.IsTrue(dragger.IsPressed);
            TouchFrame(1, Moved, 210f, 240f);
            AreClose(new Vector3(160f, 240f, -100f), cameraTransform.position, 1e-4f, "the first step after the press");
            TouchFrame(1, Moved, 240f, 250f);
            AreClose(new Vector3(130f, 230f, -100f), cameraTransform.position, 1e-4f, "the second step");
            // momentum = lerp(0, -(30, 10) x 0.35, 0.67), decaying from there while held
            Assert.That(dragger.Momentum.x, Is.InRange(-7.035f, -5.5f));
            Assert.AreEqual(dragger.Momentum.x / 3f, dragger.Momentum.y, 1e-4f);
            TouchFrame(1, Ended, 240f, 250f);
            Assert.IsFalse(dragger.IsPressed);
            Frames(60);
            Assert.Less(cameraTransform.position.x, 90f, "it glides on after release");
            Assert.Less(cameraTransform.position.y, 220f);
            Assert.IsNull(cameraTransform.GetComponent<SpringPosition>(), "the view stayed over the ground");

            Vector3 before = cameraTransform.position;
            TouchFrame(1, Began, 160f, 240f);
            TouchFrame(1, Moved, 110f, 240f);
            AreClose(before, cameraTransform.position, 1e-4f, "the first step of the next press");
            Assert.AreEqual(Vector2.zero, dragger.Momentum, "a press stops the glide");
            TouchFrame(1, Ended, 110f, 240f);
        }

        [Test]
        public void ScreenRootScalingAndAxisScaleShapeTheStep()
        {
            NewDragger(UIDragMomentumMode.MomentumWithSpringBack);
            Assert.IsNull(dragger.screenRoot, "no screen root above the camera");
            dragger.axisScale = new Vector2(1f, 0f);
            Drag(new Vector2(10f, 10f));
            AreClose(new Vector3(150f, 240f, -100f), cameraTransform.position, 1e-4f, "unscaled, x only");
            dragger.HandlePress(false);

            GameObject root = Make("Screen", null);
            UIScreenRoot scaler = root.AddComponent<UIScreenRoot>();
            scaler.DesignHeight = 720;
            Vector3 at = cameraTransform.position;
            cameraTransform.parent = root.transform;
            cameraTransform.position = at;
            GameObject other = cameraTransform.gameObject;
            other.SetActive(false);
            UICameraDragger second = other.AddComponent<UICameraDragger>();
            second.boundsRoot = dragger.boundsRoot;
            Object.DestroyImmediate(dragger);
            other.SetActive(true);
            dragger = second;
            Frames(1);
            Assert.AreSame(scaler, dragger.screenRoot);
            Vector3 local = cameraTransform.localPosition;
            Drag(new Vector2(-10f, 4f));
            // 720 / 480: the screen's pixels in the root's units.
            AreClose(local + new Vector3(15f, -6f, 0f), cameraTransform.localPosition, 1e-3f, "scaled by 1.5");
        }

        [Test]
        public void AViewInsideTheGroundIsNeverMovedByTheBoundsKeeper()
        {
            NewDragger(UIDragMomentumMode.MomentumWithSpringBack);
            dragger.HandlePress(true);
            Assert.AreEqual(Vector3.zero, dragger.OffsetIntoBounds());
            Assert.IsFalse(dragger.KeepViewInBounds(true));
            Assert.IsFalse(dragger.KeepViewInBounds(false));
            dragger.HandlePress(false);
            Frames(5);
            AreClose(new Vector3(160f, 240f, -100f), cameraTransform.position, 0f, "untouched");
            Assert.IsNull(cameraTransform.GetComponent<SpringPosition>());
        }

        [Test]
        public void WithoutMomentumModeAGlidePastTheEdgeIsClampedAtOnce()
        {
            NewDragger(UIDragMomentumMode.NoMomentum);
            Drag(new Vector2(-300f, 0f));
            AreClose(new Vector3(320f, 240f, -100f), cameraTransform.position, 1e-3f, "a step past the edge stops at it");
            Assert.AreEqual(Vector2.zero, dragger.Momentum, "and cancels the glide");
            cameraTransform.position = new Vector3(160f, 240f, -100f);
            Drag(new Vector2(-100f, 0f));
            Assert.AreEqual(260f, cameraTransform.position.x, 1e-3f);
            Assert.Greater(dragger.Momentum.x, 20f);
            dragger.HandlePress(false);
            for (int i = 0; i < 60; ++i)
            {
                Frames(1);
                Assert.LessOrEqual(cameraTransform.position.x, 320.001f, "frame " + i);
            }
            Assert.AreEqual(320f, cameraTransform.position.x, 1e-3f, "the glide ends at the edge");
            Assert.IsNull(cameraTransform.GetComponent<SpringPosition>(), "clamped, not sprung");
        }

        [Test]
        public void ByDefaultTheCameraSpringsBackInWorldSpaceOnRealTime()
        {
            NewDragger(UIDragMomentumMode.MomentumWithSpringBack);
            Drag(new Vector2(-300f, 0f));
            Assert.AreEqual(460f, cameraTransform.position.x, 1e-3f, "dragged past the edge");
            dragger.HandlePress(false);
            SpringPosition spring = cameraTransform.GetComponent<SpringPosition>();
            Assert.IsNotNull(spring, "released outside the ground");
            Assert.AreEqual(13f, spring.stiffness);
            Assert.IsTrue(spring.inWorldSpace);
            Assert.IsTrue(spring.useRealTime);
            Time.timeScale = 0f;
            Frames(240);
            Assert.AreEqual(320f, cameraTransform.position.x, 0.5f, "back at the edge, also at time scale 0");
            Assert.AreEqual(240f, cameraTransform.position.y, 1e-3f);
        }

        [Test]
        public void TheWheelAddsToTheGlideAndAReversalDropsWhatIsLeft()
        {
            NewDragger(UIDragMomentumMode.MomentumWithSpringBack);
            dragger.wheelFactor = 1f;
            float[][] steps = { new[] { 0.25f, 0.25f }, new[] { 0.25f, 0.5f }, new[] { -0.1f, -0.1f }, new[] { 0f, 0f }, new[] { 0.2f, 0.2f } };
            foreach (float[] s in steps)
            {
                dragger.HandleWheel(s[0]);
                Assert.AreEqual(s[1], dragger.WheelScroll, 1e-6f, "after " + s[0]);
            }
            Frames(1);
            Assert.Greater(cameraTransform.position.x, 160f, "a positive wheel moves the camera along the axes");
            Assert.Greater(cameraTransform.position.y, 240f);
            dragger.enabled = false;
            dragger.HandleWheel(1f);
            Assert.Less(dragger.WheelScroll, 0.2f, "a disabled dragger takes no wheel");
        }

        [Test]
        public void ARelayOnALegacyTargetAddsTheDraggerThatComplainsWithoutBounds()
        {
            GameObject go = Make("Old Camera", null);
            Camera cam = go.AddComponent<Camera>();
            Native.BeginLogCapture();
            GameObject handle = Make("Handle", null);
            handle.SetActive(false);
            UICameraDragRelay relay = handle.AddComponent<UICameraDragRelay>();
            relay.legacyTarget = cam;
            handle.SetActive(true);
            string log = Native.TakeLog();
            Assert.IsNull(relay.legacyTarget);
            Assert.IsNotNull(relay.cameraDragger);
            Assert.AreSame(go, relay.cameraDragger.gameObject);
            StringAssert.Contains(UIKitTools.GetHierarchyPath(go) + UICameraDragger.NoBoundsRootError, log);
            Assert.IsFalse(relay.cameraDragger.enabled);
            handle.SendMessage("OnUIPress", true, SendMessageOptions.RequireReceiver);
            Assert.IsFalse(relay.cameraDragger.IsPressed, "nothing to keep the view over");

            GameObject child = Make("Child", go);
            Assert.AreSame(relay.cameraDragger, child.AddComponent<UICameraDragRelay>().cameraDragger, "found above the relay");
        }
    }

    // The object dragger on a 100 x 100 window in the middle of the screen, inside a panel whose
    // clip rectangle is 200 x 200 around the same point (x 60..260, y 140..340).
    [TestFixture]
    public class WidgetObjectDraggerTests : WidgetScrollFixture
    {
        UIObjectDragger dragger;
        Transform window;

        [SetUp]
        public void RegisterDragger()
        {
            foreach (Type t in new Type[] { typeof(UIObjectDragger), typeof(SpringPosition) })
                Native.RegisterScript(t);
        }

        void NewWindow(UIClipMode clip, bool withPanel, Action<UIObjectDragger> configure)
        {
            GameObject parent = Make("Desk", null);
            parent.transform.position = new Vector3(160f, 240f, 0f);
            if (withPanel)
            {
                panel = parent.AddComponent<UIWidgetPanel>();
                panel.ClipMode = clip;
                panel.ClipRect = new Vector4(0f, 0f, 200f, 200f);
            }
            GameObject go = Make("Window", parent);
            go.transform.localPosition = Vector3.zero;
            if (withPanel)
                Sprite(go, "Frame", Vector3.zero, new Vector2(100f, 100f));
            go.AddComponent<BoxCollider>().size = new Vector3(100f, 100f, 1f);
            dragger = go.AddComponent<UIObjectDragger>();
            dragger.dragTarget = go.transform;
            if (configure != null)
                configure(dragger);
            window = go.transform;
            Frames(1);
        }

        [Test]
        public void TheWindowFollowsThePointerAndGlidesOnInsideItsPanel()
        {
            NewWindow(UIClipMode.Off, true, null);
            TouchFrame(1, Began, 160f, 240f);
            Assert.IsTrue(dragger.IsPressed);
            TouchFrame(1, Moved, 210f, 240f);
            AreClose(new Vector3(210f, 240f, 0f), window.position, 1e-3f, "the first step");
            TouchFrame(1, Moved, 230f, 260f);
            AreClose(new Vector3(230f, 260f, 0f), window.position, 1e-3f, "the second step");
            TouchFrame(1, Ended, 230f, 260f);
            Frames(60);
            Assert.Greater(window.position.x, 240f, "it glides on");
            Assert.Greater(window.position.y, 265f);
            Assert.AreEqual(0f, window.position.z, 1e-4f, "on the pressed plane");
            Assert.AreEqual(new Vector4(0f, 0f, 200f, 200f), panel.ClipRect, "the panel's clip rectangle stays");
        }

        [Test]
        public void WithoutAPanelTheGlideMovesNothingAndKeepingInsideSwitchesOff()
        {
            NewWindow(UIClipMode.Off, false, d => d.keepInsidePanel = true);
            TouchFrame(1, Began, 160f, 240f);
            Assert.IsFalse(dragger.keepInsidePanel, "no panel to keep inside");
            TouchFrame(1, Moved, 210f, 240f);
            TouchFrame(1, Moved, 230f, 240f);
            TouchFrame(1, Ended, 230f, 240f);
            Vector3 released = window.position;
            Assert.AreEqual(230f, released.x, 1e-3f);
            float momentum = dragger.Momentum.x;
            Assert.Greater(momentum, 1f);
            Frames(60);
            AreClose(released, window.position, 0f, "no glide without a panel");
            Assert.Less(dragger.Momentum.x, momentum * 1e-3f, "the momentum decays");
        }

        [Test]
        public void AxisScaleAndNoMomentumShapeTheDrag()
        {
            NewWindow(UIClipMode.Off, true, d => { d.axisScale = new Vector3(1f, 0f, 1f); d.dragMode = UIDragMomentumMode.NoMomentum; });
            TouchFrame(1, Began, 160f, 240f);
            TouchFrame(1, Moved, 200f, 280f);
            TouchFrame(1, Moved, 220f, 300f);
            AreClose(new Vector3(220f, 240f, 0f), window.position, 1e-3f, "along local x only");
            Assert.AreEqual(Vector3.zero, dragger.Momentum, "no momentum gathers");
            TouchFrame(1, Ended, 220f, 300f);
            Frames(30);
            AreClose(new Vector3(220f, 240f, 0f), window.position, 0f, "nothing glides");
        }

        [Test]
        public void MomentumOnlyCorrectsEveryStepOutOfTheClipAtOnce()
        {
            NewWindow(UIClipMode.Cut, true, d => { d.keepInsidePanel = true; d.dragMode = UIDragMomentumMode.MomentumOnly; });
            TouchFrame(1, Began, 160f, 240f);
            TouchFrame(1, Moved, 205f, 240f);
            Assert.AreEqual(205f, window.position.x, 1e-3f, "still inside");
            Assert.Greater(dragger.Momentum.x, 0f);
            TouchFrame(1, Moved, 265f, 240f);
            Assert.AreEqual(210f, window.position.x, 1e-3f, "the frame's right edge on the clip's");
            Assert.AreEqual(Vector3.zero, dragger.Momentum, "the correction cancels the glide");
            Assert.IsNull(window.GetComponent<SpringPosition>());
            TouchFrame(1, Ended, 265f, 240f);
            Frames(30);
            Assert.AreEqual(210f, window.position.x, 1e-3f);
        }

        [Test]
        public void ReleasedOutsideTheClipTheWindowSpringsBackOnRealTime()
        {
            NewWindow(UIClipMode.Cut, true, d => d.keepInsidePanel = true);
            TouchFrame(1, Began, 160f, 240f);
            TouchFrame(1, Moved, 200f, 240f);
            TouchFrame(1, Moved, 280f, 240f);
            Assert.AreEqual(280f, window.position.x, 1e-3f, "dragged past the clip");
            TouchFrame(1, Ended, 280f, 240f);
            SpringPosition spring = window.GetComponent<SpringPosition>();
            Assert.IsNotNull(spring);
            Assert.IsFalse(spring.inWorldSpace);
            Assert.IsTrue(spring.useRealTime);
            Time.timeScale = 0f;
            Frames(240);
            Assert.AreEqual(210f, window.position.x, 0.5f, "back inside");
        }

        [Test]
        public void TheWheelGlidesAgainstItsSign()
        {
            NewWindow(UIClipMode.Off, true, d => d.wheelFactor = 10f);
            window.gameObject.SendMessage("OnUIScroll", 1f, SendMessageOptions.RequireReceiver);
            Assert.AreEqual(10f, dragger.WheelScroll);
            window.gameObject.SendMessage("OnUIScroll", -0.5f, SendMessageOptions.RequireReceiver);
            Assert.AreEqual(-5f, dragger.WheelScroll, "a reversal drops what was left");
            Frames(10);
            Assert.Greater(window.position.x, 160f, "a negative wheel moves the window up the axes");
            Assert.Greater(window.position.y, 240f);
        }
    }
}

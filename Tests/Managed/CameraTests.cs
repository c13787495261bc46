using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class CameraTests
    {
        readonly List<Object> made = new List<Object>();

        [SetUp]
        public void Window()
        {
            Native.SetCameraWindow(480, 320);
        }

        [TearDown]
        public void DestroyMade()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            made.Clear();
        }

        Camera MakeCamera(string name)
        {
            GameObject go = new GameObject(name, typeof(Camera));
            made.Add(go);
            return go.GetComponent<Camera>();
        }

        static void AreClose(Vector3 expected, Vector3 actual, float tolerance)
        {
            Assert.AreEqual(expected.x, actual.x, tolerance, "x of " + actual);
            Assert.AreEqual(expected.y, actual.y, tolerance, "y of " + actual);
            Assert.AreEqual(expected.z, actual.z, tolerance, "z of " + actual);
        }

        [Test]
        public void ANewCameraHasTheResetValuesAndSettersReachIt()
        {
            Camera camera = MakeCamera("Camera");
            Assert.AreEqual(CameraClearMode.Skybox, camera.clearFlags);
            Assert.AreEqual(1, (int)camera.clearFlags);
            Assert.AreEqual(0.3f, camera.nearClipPlane, 1e-6f);
            Assert.AreEqual(1000f, camera.farClipPlane);
            Assert.AreEqual(60f, camera.fieldOfView);
            Assert.AreEqual(0f, camera.depth);
            Assert.IsFalse(camera.orthographic);
            Assert.AreEqual(new Rect(0, 0, 1, 1), camera.rect);
            Assert.AreEqual(-1, camera.cullingMask);

            camera.fieldOfView = 200f;
            Assert.AreEqual(200f, camera.fieldOfView, "stored unclamped");
            camera.orthographic = true;
            Assert.IsTrue(camera.isOrthoGraphic);
            camera.orthographicSize = 7f;
            Assert.AreEqual(7f, camera.orthographicSize);
            camera.eventMask = 0x30;
            Assert.AreEqual(0x30, camera.eventMask);
            Assert.IsNull(camera.targetTexture);
        }

        [Test]
        public void RectsPixelRectsAndAspect()
        {
            Camera camera = MakeCamera("Camera");
            Assert.AreEqual(1.5f, camera.aspect, 1e-6f);
            camera.rect = new Rect(-0.5f, 0, 1, 1);
            Assert.AreEqual(new Rect(0, 0, 240, 320), camera.pixelRect, "clipped to the window");
            Assert.AreEqual(240f, camera.pixelWidth);
            Assert.AreEqual(320f, camera.pixelHeight);
            Assert.AreEqual(0.75f, camera.aspect, 1e-6f);
            camera.rect = new Rect(0, 0, 1, 0);
            Assert.AreEqual(1f, camera.aspect, "a rectangle of no height");

            // The screen's size as it is, whatever the rectangle.
            Native.SetScreenSize(640, 960);
            Assert.AreEqual(640f, camera.GetScreenWidth());
            Assert.AreEqual(960f, camera.GetScreenHeight());
            Native.SetScreenSize(0, 0);
        }

        [Test]
        public void ConversionsOfAPerspectiveCamera()
        {
            Camera camera = MakeCamera("Camera");
            AreClose(new Vector3(267.7128f, 187.7128f, 10f), camera.WorldToScreenPoint(new Vector3(1, 1, 10)), 1e-3f);
            Assert.AreEqual(Vector3.zero, camera.WorldToScreenPoint(new Vector3(1, 1, 0)), "a point on the camera plane");
            Assert.Less(camera.WorldToScreenPoint(new Vector3(0, 0, -5)).z, 0f, "behind the camera");
            AreClose(new Vector3(267.7128f / 480f, 187.7128f / 320f, 10f), camera.WorldToViewportPoint(new Vector3(1, 1, 10)), 1e-5f);
            AreClose(new Vector3(0.5f, 0.25f, 3f), camera.ScreenToViewportPoint(new Vector3(240, 80, 3)), 1e-6f);

            AreClose(new Vector3(0, 0, 0.3f), camera.ScreenToWorldPoint(new Vector3(240, 160, 0.3f)), 1e-5f);
            AreClose(new Vector3(1, 1, 10), camera.ScreenToWorldPoint(new Vector3(267.7128f, 187.7128f, 10f)), 1e-3f);
            AreClose(new Vector3(1, 1, 10), camera.ViewportToWorldPoint(new Vector3(267.7128f / 480f, 187.7128f / 320f, 10f)), 1e-3f);

            Ray ray = camera.ScreenPointToRay(new Vector3(240, 160, 55));
            AreClose(new Vector3(0, 0, 0.3f), ray.origin, 1e-5f);
            AreClose(new Vector3(0, 0, 1), ray.direction, 1e-5f);
            Ray a = camera.ViewportPointToRay(new Vector3(0.25f, 0.75f, 0));
            Ray b = camera.ViewportPointToRay(new Vector3(0.25f, 0.75f, -40));
            Assert.AreEqual(a.origin, b.origin, "z of the argument is ignored");
            Assert.AreEqual(a.direction, b.direction);
            Ray c = camera.ScreenPointToRay(new Vector3(120, 240, 7));
            AreClose(a.direction, c.direction, 1e-5f);

            // A setter takes effect in the next conversion.
            camera.fieldOfView = 90f;
            AreClose(new Vector3(240f + 24f, 160f + 16f, 10f), camera.WorldToScreenPoint(new Vector3(1.5f, 1, 10)), 1e-3f);

            // A camera moved after a conversion converts from its new place.
            Camera moved = MakeCamera("Moved");
            AreClose(new Vector3(267.7128f, 187.7128f, 10f), moved.WorldToScreenPoint(new Vector3(1, 1, 10)), 1e-3f);
            moved.transform.position = new Vector3(0, 0, -10);
            AreClose(new Vector3(267.7128f, 187.7128f, 20f), moved.WorldToScreenPoint(new Vector3(2, 2, 10)), 1e-3f);
        }

        [Test]
        public void ACameraWithoutAnInverseGivesZeroPointsAndAForwardRayFromItself()
        {
            // Clip planes that meet leave the projection without an inverse.
            Camera flat = MakeCamera("Flat");
            flat.transform.position = new Vector3(1, 2, 3);
            flat.nearClipPlane = 5f;
            flat.farClipPlane = 5f;
            Assert.AreEqual(Vector3.zero, flat.ScreenToWorldPoint(new Vector3(100, 100, 7)));
            Ray ray = flat.ScreenPointToRay(new Vector3(100, 100, 0));
            Assert.AreEqual(new Vector3(1, 2, 3), ray.origin);
            Assert.AreEqual(new Vector3(0, 0, 1), ray.direction);
        }

        [Test]
        public void ConversionsOfAnOrthographicCamera()
        {
            Camera camera = MakeCamera("Camera");
            camera.orthographic = true;
            camera.orthographicSize = 5f;
            // Half the height is 5 units over 160 pixels; the width follows the aspect.
            AreClose(new Vector3(240f + 3f * 32f, 160f - 2f * 32f, 4f), camera.WorldToScreenPoint(new Vector3(3, -2, 4)), 1e-3f);
            AreClose(new Vector3(3, -2, 4), camera.ScreenToWorldPoint(new Vector3(336, 96, 4)), 1e-3f);
            AreClose(new Vector3(3, -2, 9), camera.ScreenToWorldPoint(new Vector3(336, 96, 9)), 1e-3f);
            Ray ray = camera.ScreenPointToRay(new Vector3(336, 96, 0));
            AreClose(new Vector3(3, -2, 0.3f), ray.origin, 1e-3f);
            AreClose(new Vector3(0, 0, 1), ray.direction, 1e-5f);
        }

        [Test]
        public void AllCamerasMainAndDepthOrder()
        {
            Camera first = MakeCamera("First");
            Camera second = MakeCamera("Second");
            CollectionAssert.AreEqual(new Camera[] { first, second }, Camera.allCameras, "equal depths in the order enabled");

            second.depth = -3f;
            CollectionAssert.AreEqual(new Camera[] { second, first }, Camera.allCameras, "re-sorted by the new depth");

            RenderTexture target = new RenderTexture(64, 32, 0);
            made.Add(target);
            second.depth = -1f;
            first.depth = 5f;
            Native.SetCameraTarget(second, target);
            CollectionAssert.AreEqual(new Camera[] { first, second }, Camera.allCameras, "on-screen cameras first");
            Assert.AreSame(target, second.targetTexture);
            Assert.AreEqual(new Rect(0, 0, 64, 32), second.pixelRect, "the target texture's size");

            first.enabled = false;
            first.depth = -10f;
            CollectionAssert.AreEqual(new Camera[] { second }, Camera.allCameras, "a disabled camera is not added by a depth change");
            first.enabled = true;
            CollectionAssert.AreEqual(new Camera[] { first, second }, Camera.allCameras);

            Assert.IsNull(Camera.main, "nothing tagged");
            Native.RegisterTag(5, "MainCamera");
            first.gameObject.tag = "MainCamera";
            Assert.AreSame(first, Camera.main);
            Assert.AreSame(first, Camera.mainCamera);
            first.enabled = false;
            Assert.IsNull(Camera.main, "the only tagged camera is disabled");

            Object.DestroyImmediate(second.gameObject);
            Object.DestroyImmediate(first.gameObject);
            Assert.AreEqual(0, Camera.allCameras.Length);
        }

        [Test]
        public void ADestroyedCameraRaisesButStillAnswersTheScreenSize()
        {
            Camera camera = MakeCamera("Camera");
            Object.DestroyImmediate(camera);
            Assert.Throws<NullReferenceException>(() => { float f = camera.fieldOfView; });
            Assert.Throws<NullReferenceException>(() => camera.depth = 1f);
            Assert.Throws<NullReferenceException>(() => { Rect r = camera.pixelRect; });
            Assert.Throws<NullReferenceException>(() => camera.WorldToScreenPoint(Vector3.one));
            Assert.Throws<NullReferenceException>(() => camera.ScreenPointToRay(Vector3.one));
            Native.SetScreenSize(480, 320);
            Assert.AreEqual(480f, camera.GetScreenWidth());
            Native.SetScreenSize(0, 0);
        }
    }
}

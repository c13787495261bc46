using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // An owner for scheduled jobs.
    public class SchedulerOwner : MonoBehaviour
    {
    }

    // The frame scheduler and the motion scripts on real frames with the clock stepped by the
    // tests; each test starts and ends without a scheduler.
    public class WidgetSchedulerFixture : WidgetMotionFixture
    {
        [SetUp]
        public void RegisterScheduler()
        {
            foreach (Type t in new Type[] { typeof(UpdateManager), typeof(SchedulerOwner), typeof(UIFollowPosition), typeof(UIFollowRotation),
                                            typeof(UITurnToward), typeof(UIPointerTilt), typeof(UIRotator), typeof(UIDragRotate),
                                            typeof(UIYawToScreen), typeof(UIDragSway) })
                Native.RegisterScript(t);
            DropScheduler();
        }

        [TearDown]
        public void DropScheduler()
        {
            foreach (Object o in Object.FindObjectsOfType(typeof(UpdateManager)))
                Object.DestroyImmediate(((UpdateManager)o).gameObject);
        }

        protected SchedulerOwner Owner(string name) { return Make(name, null).AddComponent<SchedulerOwner>(); }
    }

    [TestFixture]
    public class WidgetSchedulerTests : WidgetSchedulerFixture
    {
        [Test]
        public void JobsRunByAscendingOrderAndEqualOrdersInTheOrderTheyWereRegistered()
        {
            List<string> ran = new List<string>();
            SchedulerOwner owner = Owner("Owner");
            foreach (int order in new int[] { 5, 1, 3 })
            {
                int o = order;
                UpdateManager.RegisterUpdate(owner, o, d => ran.Add("order " + o));
            }
            foreach (string name in new string[] { "a", "b", "c" })
            {
                string n = name;
                UpdateManager.RegisterUpdate(owner, 2, d => ran.Add(n));
            }
            UpdateManager.StepHandler once = d => ran.Add("once");
            UpdateManager.RegisterUpdate(null, 4, once);
            UpdateManager.RegisterUpdate(null, 4, once);
            Frames(1, Step);
            Assert.AreEqual("order 1 a b c order 3 once order 5", string.Join(" ", ran.ToArray()));
            ran.Clear();
            Frames(1, Step);
            Assert.AreEqual("order 1 a b c order 3 once order 5", string.Join(" ", ran.ToArray()), "the same every frame");
        }

        [Test]
        public void ADisabledOwnersJobWaitsAndADestroyedOwnersJobIsDroppedAndTheSchedulerGoesWithTheLast()
        {
            SchedulerOwner owner = Owner("Owner");
            int runs = 0;
            UpdateManager.RegisterLateUpdate(owner, 0, d => ++runs);
            Frames(2, Step);
            Assert.AreEqual(2, runs);
            owner.enabled = false;
            Frames(2, Step);
            Assert.AreEqual(2, runs, "skipped while disabled");
            owner.enabled = true;
            owner.gameObject.SetActive(false);
            Frames(1, Step);
            Assert.AreEqual(2, runs, "skipped while its object is inactive");
            owner.gameObject.SetActive(true);
            Frames(1, Step);
            Assert.AreEqual(3, runs, "runs again");
            GameObject scheduler = UpdateManager.Instance.gameObject;
            Object.DestroyImmediate(owner.gameObject);
            Frames(3, Step);
            Assert.AreEqual(3, runs);
            Assert.IsTrue(scheduler == null, "no jobs and no destroys left: the scheduler is gone");
            Assert.IsTrue(UpdateManager.Instance == null);
            UpdateManager.RegisterUpdate(null, 0, d => ++runs);
            Assert.IsTrue(UpdateManager.Instance != null, "a new one for the next registration");
        }

        [Test]
        public void AtTimeScaleZeroRealTimeJobsGetRealTimeAndTheOthersNone()
        {
            SchedulerOwner owner = Owner("Owner");
            List<float> real = new List<float>(), update = new List<float>(), late = new List<float>();
            UpdateManager.RegisterRealTime(owner, 0, d => real.Add(d));
            UpdateManager.RegisterUpdate(owner, 0, d => update.Add(d));
            UpdateManager.RegisterLateUpdate(owner, 0, d => late.Add(d));
            Frames(2, 0.02);
            Time.timeScale = 0f;
            Frames(1, 0.02);
            real.Clear();
            update.Clear();
            late.Clear();
            Frames(3, 0.05);
            Assert.AreEqual(3, real.Count);
            foreach (float d in real)
                Assert.AreEqual(0.05f, d, 1e-4f);
            CollectionAssert.AreEqual(new float[] { 0f, 0f, 0f }, update);
            CollectionAssert.AreEqual(new float[] { 0f, 0f, 0f }, late);
        }

        [Test]
        public void RealTimeStepsBelowAMillisecondWaitAndTheNextGetsTheWholeTime()
        {
            List<float> real = new List<float>();
            UpdateManager.RegisterRealTime(null, 0, d => real.Add(d));
            Frames(2, 0.02);
            real.Clear();
            Frames(2, 0.0004);
            Assert.AreEqual(0, real.Count);
            Frames(1, 0.02);
            Assert.AreEqual(1, real.Count);
            Assert.AreEqual(0.0208f, real[0], 1e-4f);
        }

        [Test]
        public void ADelayedDestroyWaitsHalfASecondOfRealTimeAndAnUndelayedOneNeedsNoScheduler()
        {
            GameObject now = Make("Now", null);
            UpdateManager.ScheduleDestroy(now, 0f);
            Assert.IsTrue(UpdateManager.Instance == null);
            Frames(1, Step);
            Assert.IsTrue(now == null, "destroyed at once");
            Time.timeScale = 0f;
            GameObject later = Make("Later", null);
            UpdateManager.ScheduleDestroy(later, 0.5f);
            GameObject scheduler = UpdateManager.Instance.gameObject;
            Frames(4, 0.1);
            Assert.IsTrue(later != null, "0.4 s");
            Frames(2, 0.1);
            Assert.IsTrue(later == null, "past 0.5 s of real time, with the game paused");
            Frames(1, 0.1);
            Assert.IsTrue(scheduler == null, "nothing left to do");
            UpdateManager.ScheduleDestroy(null, 1f);
            Assert.IsTrue(UpdateManager.Instance == null, "nothing for no object");
        }
    }

    [TestFixture]
    public class WidgetMotionScriptTests : WidgetSchedulerFixture
    {
        [TearDown]
        public void ResetScreen() { Native.SetScreenSize(480, 320); }

        [Test]
        public void FollowingTheParentKeepsGoingWhilePausedOnlyOnRealTimeAndNeverOvershoots()
        {
            GameObject parentA = Make("ParentA", null), parentB = Make("ParentB", null);
            GameObject a = Make("A", parentA), b = Make("B", parentB);
            a.transform.localPosition = b.transform.localPosition = new Vector3(0f, 10f, 0f);
            UIFollowPosition real = a.AddComponent<UIFollowPosition>();
            real.ignoreTimeScale = true;
            UIFollowPosition game = b.AddComponent<UIFollowPosition>();
            Frames(1, Step);
            Time.timeScale = 0f;
            Frames(1, Step);
            parentA.transform.position = parentB.transform.position = new Vector3(100f, 0f, 0f);
            Frames(1, 0.05);
            // Half the way for a step of 0.05 s at speed 10.
            Assert.AreEqual(50f, a.transform.position.x, 0.01f);
            Assert.AreEqual(0f, b.transform.position.x, "frozen on game time");
            Frames(1, 0.5);
            Assert.AreEqual(new Vector3(100f, 10f, 0f), a.transform.position, "a long step lands on the target");
            Time.timeScale = 1f;
            parentB.transform.rotation = Quaternion.Euler(0f, 0f, 90f);
            Frames(1, 0.5);
            AreClose(new Vector3(90f, 0f, 0f), b.transform.position, 1e-3f, "the offset turns with the parent");
        }

        [Test]
        public void FollowingTheParentsRotationLags()
        {
            GameObject parent = Make("Parent", null);
            GameObject child = Make("Child", parent);
            child.AddComponent<UIFollowRotation>();
            Frames(1, Step);
            parent.transform.rotation = Quaternion.Euler(0f, 0f, 90f);
            Frames(1, 0.05);
            Assert.AreEqual(45f, child.transform.eulerAngles.z, 0.05f);
        }

        [Test]
        public void TurningTowardATargetOnTheSpotKeepsTheRotation()
        {
            GameObject go = Make("Turner", null);
            go.transform.rotation = Quaternion.Euler(0f, 30f, 0f);
            UITurnToward turn = go.AddComponent<UITurnToward>();
            turn.target = Make("Target", null).transform;
            Frames(2, 0.5);
            AreClose(new Vector3(0f, 30f, 0f), go.transform.eulerAngles, 1e-3f, "target at its own position");
            turn.target.position = new Vector3(10f, 0f, 0f);
            Frames(1, 0.5);
            Assert.AreEqual(90f, go.transform.eulerAngles.y, 0.01f, "speed 8 over half a second is the whole way");
        }

        [Test]
        public void APointerTiltWithTooSmallARangeUsesAndKeepsATenth()
        {
            Native.SetScreenSize(400, 200);
            GameObject go = Make("Tilt", null);
            UIPointerTilt tilt = go.AddComponent<UIPointerTilt>();
            tilt.range = 0.01f;
            Native.SetMousePosition(220f, 100f);
            Frames(1, Step);
            Frames(1, 0.2);
            Assert.AreEqual(0.1f, tilt.range);
            // (220 - 200) / 200 / 0.1 = 1: the full 5 degrees about y after a step of 0.2 s.
            Assert.AreEqual(5f, go.transform.localEulerAngles.y, 0.01f);
        }

        [Test]
        public void ARotatorWithoutARigidbodyTurnsEveryFrame()
        {
            GameObject go = Make("Spinner", null);
            go.AddComponent<UIRotator>();
            Frames(1, Step);
            Frames(1, 0.25);
            // A tenth of a turn per second over its first frame and a quarter second.
            Assert.AreEqual(9.6f, go.transform.eulerAngles.y, 0.01f);
        }

        [Test]
        public void AWindowYawsByItsPlaceAcrossTheViewAndStandsStraightWhenDisabled()
        {
            Native.SetScreenSize(480, 320);
            Native.SetCameraWindow(480, 320);
            GameObject cam = Make("Cam", null);
            cam.transform.position = new Vector3(0f, 0f, -10f);
            Camera c = cam.AddComponent<Camera>();
            c.orthographic = true;
            c.orthographicSize = 160f;
            GameObject window = Make("Window", null);
            UIYawToScreen yaw = window.AddComponent<UIYawToScreen>();
            yaw.uiCamera = c;
            var cases = new[] { new { x = 0f, angle = 0f }, new { x = -240f, angle = -20f }, new { x = 240f, angle = 20f } };
            foreach (var row in cases)
            {
                window.transform.position = new Vector3(row.x, 0f, 0f);
                Frames(1, Step);
                Assert.AreEqual(row.angle, Mathf.DeltaAngle(0f, window.transform.localEulerAngles.y), 0.01f, "at " + row.x);
            }
            yaw.enabled = false;
            Assert.AreEqual(Quaternion.identity, window.transform.localRotation);
        }

        [Test]
        public void ASwayingWindowTiltsWithItsSpeedSpringsBackAndDoesNotJumpWhenReenabled()
        {
            GameObject window = Make("Window", null);
            UIDragSway sway = window.AddComponent<UIDragSway>();
            Frames(3, Step);
            window.transform.position = new Vector3(1f, 0f, 0f);
            Frames(1, 0.002);
            // 30 degrees per unit, less two milliseconds' spring at strength 20 (30 x 0.98 x 0.98).
            Assert.AreEqual(-28.812f, Mathf.DeltaAngle(0f, window.transform.localEulerAngles.z), 0.01f);
            Frames(30, Step);
            Assert.AreEqual(0f, Mathf.DeltaAngle(0f, window.transform.localEulerAngles.z), 0.05f, "upright again");
            sway.enabled = false;
            window.transform.position = new Vector3(50f, 0f, 0f);
            sway.enabled = true;
            Frames(1, Step);
            Assert.AreEqual(0f, Mathf.DeltaAngle(0f, window.transform.localEulerAngles.z), 0.05f, "moved while off: no tilt");
        }
    }
}

using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // What a game script reads in its frame.
    public class FrameReader : MonoBehaviour
    {
        public bool space;
        public bool spaceDown;
        public float jump;
        public Touch[] touches;
        public float deltaTime;
        public int frame;

        void Read()
        {
            space = Input.GetKey(KeyCode.Space);
            spaceDown = Input.GetKeyDown(KeyCode.Space);
            jump = Input.GetAxis("Jump");
            touches = Input.touches;
            deltaTime = Time.deltaTime;
            frame = Time.frameCount;
        }
    }

    [TestFixture]
    public class InputAndTimeTests
    {
        const int kSpace = 32;
        const int kTouchBegan = 0;
        const int kTouchEnded = 3;

        GameObject go;
        FrameReader reader;

        [SetUp]
        public void StartFrames()
        {
            Native.ResetFrames(100);
            go = new GameObject("Reader", typeof(FrameReader));
            reader = go.GetComponent<FrameReader>();
        }

        [TearDown]
        public void StopFrames()
        {
            Object.DestroyImmediate(go);
            Native.SetKey(kSpace, false);
            Native.ResetFrames(0);
            Time.timeScale = 1;
        }

        void Frame(double clock)
        {
            Native.BeginFrame(clock);
            go.SendMessage("Read");
            Native.EndFrame();
        }

        [Test]
        public void ABehaviourReadsKeysAxesTouchesAndTimeFromReplayedEvents()
        {
            Frame(100.0);
            Frame(100.02);
            Assert.IsFalse(reader.space);
            Assert.AreEqual(0, reader.touches.Length);

            Native.SetKey(kSpace, true);
            Native.Touch(kTouchBegan, 10, 20);
            Frame(100.04);
            Assert.IsTrue(reader.space);
            Assert.IsTrue(reader.spaceDown);
            // Sensitivity 1000 over a step of 0.02: the axis is at its end at once.
            Assert.AreEqual(1f, reader.jump);
            Assert.AreEqual(0.02f, reader.deltaTime, 1e-5);
            Assert.AreEqual(1, reader.touches.Length);
            Assert.AreEqual(TouchPhase.Began, reader.touches[0].phase);
            Assert.AreEqual(0, reader.touches[0].fingerId);
            Assert.AreEqual(1, reader.touches[0].tapCount);

            Frame(100.06);
            Assert.IsTrue(reader.space);
            Assert.IsFalse(reader.spaceDown, "down only in the frame it went down");
            Assert.AreEqual(TouchPhase.Stationary, reader.touches[0].phase);

            Native.SetKey(kSpace, false);
            Native.Touch(kTouchEnded, 10, 20);
            Frame(100.08);
            Assert.IsFalse(reader.space);
            Assert.AreEqual(TouchPhase.Ended, reader.touches[0].phase);
            Frame(100.10);
            Assert.AreEqual(0, reader.touches.Length);
            Assert.AreEqual(0f, reader.jump, "no gravity fall-back needed: snap to zero");
        }

        [Test]
        public void KeyCodesAreCheckedAndMouseButtonsAreKeys()
        {
            Assert.IsFalse(Input.GetKey(KeyCode.None));
            Assert.IsFalse(Input.GetKey((KeyCode)569));
            VireoException e = Assert.Throws<VireoException>(() => Input.GetKey((KeyCode)570));
            Assert.AreEqual("Invalid KeyCode enum.", e.Message);
            Assert.Throws<VireoException>(() => Input.GetKeyDown((KeyCode)(-1)));
            Assert.Throws<VireoException>(() => Input.GetKeyUp((KeyCode)570));

            Native.SetKey(325, true);
            Assert.IsTrue(Input.GetMouseButton(2));
            Assert.IsTrue(Input.GetMouseButtonDown(2));
            Assert.IsFalse(Input.GetMouseButton(0));
            Assert.IsFalse(Input.GetMouseButton(1000), "outside the key sets: false, no error");
            Native.SetKey(325, false);
            Assert.IsTrue(Input.GetMouseButtonUp(2));
            // Down and up within one frame: all three read true in that frame.
            Assert.IsTrue(Input.GetKey(KeyCode.Mouse2));
            Native.EndFrame();
            Assert.IsFalse(Input.GetMouseButtonUp(2));

            Assert.AreEqual(0f, Input.mousePosition.z);
            Assert.AreEqual(0f, Input.GetAxis("No Such Axis"));
        }

        [Test]
        public void TouchIndicesAreChecked()
        {
            Assert.AreEqual(0, Input.touchCount);
            VireoException e = Assert.Throws<VireoException>(() => Input.GetTouch(0));
            Assert.AreEqual("Index out of bounds.", e.Message);
            Assert.Throws<VireoException>(() => Input.GetTouch(-1));
        }

        [Test]
        public void TimeScaleAndFixedStepLimits()
        {
            Time.timeScale = 100;
            Assert.AreEqual(100f, Time.timeScale);
            float[] refused = { 100.5f, -0.1f, float.NaN };
            foreach (float scale in refused)
            {
                Native.BeginLogCapture();
                Time.timeScale = scale;
                StringAssert.Contains("Time.timeScale is out of range. Needs to be between 0 and 100.", Native.TakeLog());
                Assert.AreEqual(100f, Time.timeScale);
            }
            float saved = Time.fixedDeltaTime;
            Time.fixedDeltaTime = 0;
            Assert.AreEqual(0.0001f, Time.fixedDeltaTime);
            Time.fixedDeltaTime = 20;
            Assert.AreEqual(10f, Time.fixedDeltaTime);
            Time.fixedDeltaTime = saved;

            Time.timeScale = 0;
            Frame(100.0);
            Frame(101.0);
            Assert.AreEqual(0f, reader.deltaTime);
            Assert.AreEqual(1f, Time.realtimeSinceStartup, 1e-5, "real time runs on while the scale is 0");
        }
    }

    [TestFixture]
    public class PlayerPrefsTests
    {
        [TearDown]
        public void DeleteKeys()
        {
            PlayerPrefs.DeleteKey("test.float");
            PlayerPrefs.DeleteKey("test.int");
        }

        [Test]
        public void KindsShareTheKeySpaceAndOtherKindsReadAsTheDefault()
        {
            PlayerPrefs.SetFloat("test.float", 2.5f);
            Assert.AreEqual(2.5f, PlayerPrefs.GetFloat("test.float", 0));
            Assert.AreEqual(7, PlayerPrefs.GetInt("test.float", 7));
            Assert.IsTrue(PlayerPrefs.HasKey("test.float"));
            PlayerPrefs.DeleteKey("test.float");
            Assert.IsFalse(PlayerPrefs.HasKey("test.float"));

            PlayerPrefs.SetInt("test.int", 42);
            Assert.AreEqual(42, PlayerPrefs.GetInt("test.int"));
            Assert.AreEqual("fallback", PlayerPrefs.GetString("test.int", "fallback"));
            Assert.AreEqual("", PlayerPrefs.GetString("test.int"));
            PlayerPrefs.SetString("test.int", "héllo");
            Assert.AreEqual("héllo", PlayerPrefs.GetString("test.int"));
            Assert.AreEqual(0, PlayerPrefs.GetInt("test.int"));
            PlayerPrefs.Save();
        }
    }
}

namespace VireoEngineTests
{
    [TestFixture]
    public class UserAuthorizationTests
    {
        [Test]
        public void RequestsCrossAsOperationsAndRepliesExtendTheAuthorizedKinds()
        {
            Assert.IsTrue(Application.HasUserAuthorization(UserAuthorization.WebCam | UserAuthorization.Microphone));
            Assert.IsNotNull(Application.RequestUserAuthorization(UserAuthorization.WebCam));
            Assert.IsFalse(Application.HasUserAuthorization((UserAuthorization)4));
            Assert.IsNotNull(Application.RequestUserAuthorization((UserAuthorization)4));
            // The dialog's reply, internal to the engine assembly.
            typeof(Application).GetMethod("ReplyToUserAuthorizationRequest",
                System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.NonPublic)
                .Invoke(null, new object[] { false, false });
            Assert.IsFalse(Application.HasUserAuthorization((UserAuthorization)4));
        }
    }
}

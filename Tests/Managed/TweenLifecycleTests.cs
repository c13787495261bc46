using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class TweenLifecycleTests : TweenFixture
    {
        TweenRecorder ValueTween(GameObject go, params object[] extra)
        {
            TweenRecorder recorder = Recorded(go);
            List<object> keys = new List<object> { "from", 0, "to", 1, "updateMessage", "OnTweenValue",
                                                   "startMessage", "OnTweenStart", "finishMessage", "OnTweenFinish" };
            keys.AddRange(extra);
            TweenEngine.Value(go, TweenEngine.Hash(keys.ToArray()));
            return recorder;
        }

        static List<float> Floats(TweenRecorder recorder)
        {
            List<float> values = new List<float>();
            foreach (object v in recorder.values)
                values.Add((float)v);
            return values;
        }

        [Test]
        public void ASecondAtSixtyFramesAppliesEachFrameThenExactlyOne()
        {
            GameObject go = Make("Sixty");
            TweenRecorder recorder = ValueTween(go, "duration", 1);
            Frames(1);
            Assert.AreEqual("start", recorder.messages[0], "no delay: the pass starts in Start, before the first update");
            Assert.AreEqual(0f, (float)recorder.values[0]);
            Frames(70);
            List<float> values = Floats(recorder);
            Assert.AreEqual(1f, values[values.Count - 1], "the completion applies exactly the end");
            Assert.GreaterOrEqual(values.Count, 61);
            for (int i = 1; i < values.Count - 1; ++i)
            {
                Assert.Less(values[i], 1f, "frame " + i);
                Assert.AreEqual(1.0 / 60.0, values[i] - values[i - 1], 1e-5, "frame " + i);
            }
            Assert.AreEqual("finish", recorder.messages[recorder.messages.Count - 1]);
            Assert.AreEqual(1, Count(string.Join("\n", recorder.messages.ToArray()), "start"));
            Assert.IsTrue(TweenOf(go) == null);
            Assert.AreEqual(0, TweenEngine.CountEverywhere());
        }

        [Test]
        public void ADelayWaitsGameTime()
        {
            GameObject go = Make("Delayed");
            TweenRecorder recorder = ValueTween(go, "startDelay", 0.5);
            Frames(27);
            Assert.AreEqual(0, recorder.messages.Count, "0.45 s");
            Frames(6);
            Assert.AreEqual("start", recorder.messages[0], "0.55 s");
        }

        [Test]
        public void AtTimeScaleZeroOnlyRealTimeTweensMove()
        {
            GameObject delayed = Make("Delayed");
            TweenRecorder waiting = ValueTween(delayed, "startDelay", 0.1);
            GameObject game = Make("Game time");
            TweenRecorder still = ValueTween(game);
            GameObject real = Make("Real time");
            TweenRecorder moving = ValueTween(real, "realTime", true);
            Frames(2);
            Time.timeScale = 0f;
            Frames(30);
            Assert.AreEqual(0, waiting.messages.Count, "a delay waits in game time");
            List<float> stood = Floats(still);
            Assert.AreEqual(stood[stood.Count - 1], stood[stood.Count - 20], "a game-time tween stands still");
            List<float> moved = Floats(moving);
            for (int i = 1; i < moved.Count; ++i)
                Assert.AreEqual(1.0 / 60.0, moved[i] - moved[i - 1], 1e-4, "real time, frame " + i);
        }

        [Test]
        public void ARealTimeTweenDoesNotJumpAfterItsDelayOrAPause()
        {
            GameObject go = Make("Real time");
            TweenRecorder recorder = ValueTween(go, "realTime", true, "startDelay", 0.5, "duration", 2);
            Frames(50);
            List<float> values = Floats(recorder);
            Assert.AreEqual(0f, values[0]);
            Assert.AreEqual(1.0 / 120.0, values[1], 1e-4, "the first step after the delay");

            TweenEngine.PauseOn(go);
            Frames(30);
            int before = recorder.values.Count;
            TweenEngine.ResumeOn(go);
            Frames(2);
            values = Floats(recorder);
            Assert.AreEqual(1.0 / 120.0, values[before + 1] - values[before], 1e-4, "the first step after the pause");
        }

        [Test]
        public void ZeroDurationsEndAtOnce()
        {
            GameObject go = Make("Zero");
            go.transform.position = new Vector3(1, 0, 0);
            TweenEngine.PositionTo(go, new Vector3(5, 0, 0), 0f);
            Frames(1);
            Assert.AreEqual(1f, go.transform.position.x, "the first frame applies the start");
            Frames(2);
            Assert.AreEqual(5f, go.transform.position.x);

            // No frame time either: the percentage is not a number and the pass ends at its start.
            GameObject still = Make("No time");
            still.transform.position = new Vector3(1, 0, 0);
            Time.timeScale = 0f;
            TweenEngine.PositionTo(still, new Vector3(5, 0, 0), 0f);
            Frames(3);
            Assert.AreEqual(1f, still.transform.position.x);
            Assert.AreEqual(0, TweenEngine.CountOn(still));
        }

        [Test]
        public void LoopsAndPingPongsMessageOncePerPass()
        {
            GameObject looped = Make("Loop");
            TweenRecorder loop = ValueTween(looped, "duration", 0.25, "looping", "loop", "startDelay", 0.25);
            GameObject bounced = Make("Ping-pong");
            TweenRecorder pingPong = ValueTween(bounced, "duration", 0.25, "looping", TweenLoopMode.pingPong);
            Frames(100);
            string loopText = string.Join(",", loop.messages.ToArray()).Replace("update,", "");
            Assert.AreEqual(3, Count(loopText.Replace(",", "\n"), "start"), loopText);
            Assert.AreEqual(3, Count(loopText.Replace(",", "\n"), "finish"), loopText);
            List<float> values = Floats(pingPong);
            Assert.Contains(0f, values);
            int ones = 0, zeros = 0;
            for (int i = 1; i < values.Count; ++i)
            {
                if (values[i] == 1f) ++ones;
                if (values[i] == 0f) ++zeros;
            }
            Assert.GreaterOrEqual(ones, 3);
            Assert.GreaterOrEqual(zeros, 2, "backward passes end at 0");
            Assert.GreaterOrEqual(Count(string.Join("\n", pingPong.messages.ToArray()), "finish"), 5, "one finish per pass");
            Assert.AreEqual(Count(string.Join("\n", pingPong.messages.ToArray()), "start"),
                            Count(string.Join("\n", pingPong.messages.ToArray()), "finish") + 1, "the pass under way has started only");
        }

        [Test]
        public void ACallbackThatIsNoMethodNameEndsTheTween()
        {
            GameObject go = Make("Bad callback");
            Native.BeginLogCapture();
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 3, "startMessage", 5));
            Frames(3);
            Assert.AreEqual(1, Count(Native.TakeLog(), "must be method names"));
            Assert.AreEqual(0f, go.transform.position.x);
            Assert.AreEqual(0, TweenEngine.CountOn(go));
            Assert.AreEqual(0, TweenEngine.CountEverywhere(), "its table leaves the registry");
        }

        [Test]
        public void ATweenWhoseObjectIsDestroyedLeavesTheRegistry()
        {
            GameObject go = Make("Destroyed");
            GameObject other = Make("Other");
            TweenEngine.PositionTo(go, new Vector3(1, 0, 0), 1f);
            TweenEngine.PositionTo(other, new Vector3(1, 0, 0), 1f);
            Frames(2);
            Object.Destroy(go);
            Frames(1);
            Assert.AreEqual(1, TweenEngine.CountEverywhere());
            Assert.DoesNotThrow(() => TweenEngine.PauseEverywhere());
            Assert.IsFalse(TweenOf(other).enabled);
        }

        [Test]
        public void ARigidBodyMovesInTheFixedStepThroughItsBody()
        {
            GameObject go = Make("Body");
            Rigidbody body = go.AddComponent<Rigidbody>();
            body.isKinematic = true;
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 4, "duration", 0.5, "easing", "linear"));
            TweenEngine tween = TweenOf(go);
            Assert.IsTrue(tween.usesPhysics);
            Frames(10);
            Assert.AreEqual(tween.poseBefore, go.transform.position, "the transform is put back within the step");
            Assert.Greater(tween.poseAfter.x, 0f, "the body was handed the new position");
        }
    }
}

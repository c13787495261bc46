using System;
using System.Collections.Generic;
using NUnit.Framework;
using TweenKit;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // A script's fields for the kit to tween.
    public class TweenKitFields : MonoBehaviour
    {
        public float number;
        public string text = "";
    }

    // The tweening kit on real frames of the player loop. The test clock steps in sixteenths of
    // a second, so every sampled time is a frame's time exactly.
    [TestFixture]
    public class TweenKitTests
    {
        const double Step = 1.0 / 16.0;
        const float Tolerance = 1e-4f;
        double clock;
        // Real seconds since the test made its tweens.
        double now;
        readonly List<GameObject> made = new List<GameObject>();
        static Shader tint;

        [SetUp]
        public void StartFrames()
        {
            clock = 512.0;
            now = 0.0;
            Native.ResetFrames(clock);
            Time.timeScale = 1f;
            Native.RegisterScript(typeof(TweenKitDriver));
            Native.RegisterScript(typeof(TweenKitFields));
            Tweens.Initialise(true, true, false);
            Frames(3);
            now = 0.0;
        }

        [TearDown]
        public void StopFrames()
        {
            Time.timeScale = 1f;
            Tweens.Initialise(true, true, false);
            foreach (GameObject go in made)
                if (go != null)
                    Object.DestroyImmediate(go);
            made.Clear();
            Frames(1);
        }

        void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                clock += Step;
                now += Step;
                Native.PlayFrame(clock);
            }
        }

        // Plays frames up to the given real time since the tweens were made.
        void PlayTo(double seconds)
        {
            while (now < seconds - Step / 2.0)
                Frames(1);
        }

        Transform Make(string name, Vector3 at)
        {
            GameObject go = new GameObject(name);
            made.Add(go);
            go.transform.localPosition = at;
            return go.transform;
        }

        static float YawOf(Transform t, float expectedDegrees)
        {
            return Quaternion.Angle(t.rotation, Quaternion.Euler(0f, expectedDegrees, 0f));
        }

        [Test]
        public void ABackAndForthRealTimeTweenMovesAtTimeScaleZeroAndIsAtItsStartEverySecondLoop()
        {
            Time.timeScale = 0f;
            Frames(1);
            now = 0.0;
            float gameTime = Time.time;
            Transform marker = Make("marker", new Vector3(1f, 2f, 3f));
            Transform held = Make("held", new Vector3(1f, 2f, 3f));
            TweenSettings bob = new TweenSettings().Property("localPosition", new Vector3(2f, 0f, 0f), true)
                .Loops(-1, LoopKind.BackAndForth);
            Tweens.To(marker, 1f, bob.Mode(TimeMode.RealTime));
            Tweens.To(held, 1f, new TweenSettings().Property("localPosition", new Vector3(2f, 0f, 0f), true)
                .Loops(-1, LoopKind.BackAndForth).Mode(TimeMode.GameTime));

            // Linear: x = 1 + 2 t on the way out, back on the odd loops.
            double[,] cases = {
                {0.25, 1.5}, {1.0, 3.0}, {1.5, 2.0}, {2.0, 1.0}, {2.75, 2.5},
                {3.25, 2.5}, {4.0, 1.0}, {6.0, 1.0}, {7.5, 2.0},
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                PlayTo(cases[i, 0]);
                Assert.AreEqual((float)cases[i, 1], marker.localPosition.x, Tolerance, "x at " + cases[i, 0] + " s");
                Assert.AreEqual(2f, marker.localPosition.y, 0f, "only x moves");
                Assert.AreEqual(3f, marker.localPosition.z, 0f, "only x moves");
                Assert.AreEqual(1f, held.localPosition.x, 0f, "a tween on the game clock holds at time scale 0");
            }
            Assert.AreEqual(gameTime, Time.time, "the game clock stood still");
        }

        [Test]
        public void AnIncrementalRotationAddsItsAmountEveryLoop()
        {
            Time.timeScale = 0f;
            Frames(1);
            now = 0.0;
            Transform small = Make("small", Vector3.zero);
            Transform spinner = Make("spinner", Vector3.zero);
            Tweens.To(small, 1f, new TweenSettings().Property("eulerAngles", new Vector3(0f, 30f, 0f), true)
                .Loops(-1, LoopKind.Incremental).Mode(TimeMode.RealTime));
            // A spinner of (0, 360, 0) over 2 s turns once every 2 s of real time.
            Tweens.To(spinner, 2f, new TweenSettings().Property("eulerAngles", new Vector3(0f, 360f, 0f), true)
                .Loops(-1, LoopKind.Incremental).Mode(TimeMode.RealTime));

            double[,] cases = {
                // seconds, small's yaw, spinner's yaw
                {0.5, 15.0, 90.0}, {1.0, 30.0, 180.0}, {2.0, 60.0, 0.0}, {2.5, 75.0, 90.0},
                {3.0, 90.0, 180.0}, {7.0, 210.0, 180.0}, {13.0, 30.0, 180.0},
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                PlayTo(cases[i, 0]);
                Assert.AreEqual(0f, YawOf(small, (float)cases[i, 1]), 0.01f, "30 degrees a loop, at " + cases[i, 0] + " s");
                Assert.AreEqual(0f, YawOf(spinner, (float)cases[i, 2]), 0.01f, "a turn every 2 s, at " + cases[i, 0] + " s");
            }
        }

        [Test]
        public void TheCompletionCallbackRunsOnceAfterTheLastLoop()
        {
            Transform t = Make("three loops", Vector3.zero);
            int completions = 0;
            float xAtCompletion = float.NaN;
            Tweens.To(t, 0.5f, new TweenSettings().Property("localPosition", new Vector3(4f, 0f, 0f))
                .Loops(3, LoopKind.BackAndForth).Mode(TimeMode.RealTime)
                .OnComplete(() => { ++completions; xAtCompletion = t.localPosition.x; }));

            PlayTo(1.4375);
            Assert.AreEqual(0, completions, "still in its third loop");
            // Out, back, and seven eighths out again.
            Assert.AreEqual(3.5f, t.localPosition.x, Tolerance);
            PlayTo(1.5);
            Assert.AreEqual(1, completions, "after the third loop");
            // Three loops back and forth end at the end value.
            Assert.AreEqual(4f, xAtCompletion, 0f, "the value is final when the callback runs");
            PlayTo(4.0);
            Assert.AreEqual(1, completions, "once");
            Assert.AreEqual(4f, t.localPosition.x, 0f);
        }

        [Test]
        public void TheCompletionCallbackRunsOnceWhenOneFramePassesEveryLoop()
        {
            Transform t = Make("skipped", Vector3.zero);
            int completions = 0;
            Tweens.To(t, 0.125f, new TweenSettings().Property("localPosition", new Vector3(0f, 1f, 0f), true)
                .Loops(4, LoopKind.BackAndForth).Mode(TimeMode.RealTime).OnComplete(() => ++completions));
            clock += 10.0;
            Native.PlayFrame(clock);
            Assert.AreEqual(1, completions);
            Assert.AreEqual(0f, t.localPosition.y, 0f, "an even count back and forth ends at the start");
            Frames(4);
            Assert.AreEqual(1, completions);
        }

        [Test]
        public void EasesZeroAndThreeFollowTheirCurvesAtSampledRealTimes()
        {
            Time.timeScale = 0f;
            Frames(1);
            now = 0.0;
            Transform linear = Make("linear", Vector3.zero);
            Transform sine = Make("sine", Vector3.zero);
            Tweens.To(linear, 1f, new TweenSettings().Property("localPosition", new Vector3(2f, 0f, 0f))
                .Ease((EaseCurve)0).Mode((TimeMode)3));
            Tweens.To(sine, 1f, new TweenSettings().Property("localPosition", new Vector3(2f, 0f, 0f))
                .Ease((EaseCurve)3).Mode((TimeMode)3));

            // start + change x t / d, and start + change x (1 - cos(pi t / d)) / 2, for start 0,
            // change 2, d 1.
            double[,] cases = {
                {0.125, 0.25, 0.07612047}, {0.25, 0.5, 0.29289322}, {0.5, 1.0, 1.0},
                {0.75, 1.5, 1.70710678}, {0.875, 1.75, 1.92387953}, {1.0, 2.0, 2.0}, {1.5, 2.0, 2.0},
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                PlayTo(cases[i, 0]);
                Assert.AreEqual((float)cases[i, 1], linear.localPosition.x, Tolerance, "ease 0 at " + cases[i, 0] + " s");
                Assert.AreEqual((float)cases[i, 2], sine.localPosition.x, Tolerance, "ease 3 at " + cases[i, 0] + " s");
            }
        }

        [Test]
        public void ARelativeFromTweenStartsDisplacedAtOnceAndComesBackToWhereItWas()
        {
            Time.timeScale = 0f;
            Frames(1);
            now = 0.0;
            Transform panel = Make("panel", new Vector3(0f, 5f, 0f));
            List<string> calls = new List<string>();
            Tweens.From(panel, 1f, new TweenSettings().Property("localPosition", new Vector3(640f, 0f, 0f), true)
                .Ease(EaseCurve.SineInOut).Mode(TimeMode.RealTime)
                .OnStart(() => calls.Add("start at " + panel.localPosition.x))
                .OnComplete(() => calls.Add("complete at " + panel.localPosition.x)));

            Assert.AreEqual(new Vector3(640f, 5f, 0f), panel.localPosition, "displaced before any frame");
            Assert.AreEqual(0, calls.Count, "it starts with the next frame");
            PlayTo(0.25);
            Assert.AreEqual(new[] {"start at 640"}, calls.ToArray(), "the start callback before the first step");
            // 640 - 640 x (1 - cos(pi / 4)) / 2
            Assert.AreEqual(546.274170f, panel.localPosition.x, 1e-3f);
            PlayTo(1.0);
            Assert.AreEqual(new Vector3(0f, 5f, 0f), panel.localPosition);
            Assert.AreEqual(new[] {"start at 640", "complete at 0"}, calls.ToArray());
        }

        [Test]
        public void AScaleTweenAfterADelayStartsFromTheScaleItFindsThen()
        {
            Transform button = Make("button", Vector3.zero);
            button.localScale = new Vector3(0.5f, 0.5f, 0.5f);
            int starts = 0;
            Tweens.To(button, 1f, new TweenSettings().Property("localScale", Vector3.one)
                .Delay(0.5f).Mode(TimeMode.RealTime).OnStart(() => ++starts));

            PlayTo(0.25);
            Assert.AreEqual(0, starts, "waiting out its delay");
            Assert.AreEqual(new Vector3(0.5f, 0.5f, 0.5f), button.localScale);
            button.localScale = new Vector3(0.25f, 0.25f, 0.25f);
            PlayTo(0.5);
            Assert.AreEqual(1, starts);
            PlayTo(0.75);
            // From 0.25 to 1 over 1 s, a quarter of the way.
            Assert.AreEqual(0.4375f, button.localScale.x, Tolerance);
            Assert.AreEqual(0.4375f, button.localScale.z, Tolerance);
            PlayTo(1.5);
            Assert.AreEqual(Vector3.one, button.localScale);
            Assert.AreEqual(1, starts);
        }

        [Test]
        public void ABackAndForthScalePulseReturnsToItsStartScale()
        {
            Transform ring = Make("ring", Vector3.zero);
            Tweens.To(ring, 0.5f, new TweenSettings().Property("localScale", new Vector3(3f, 1f, 3f))
                .Loops(-1, LoopKind.BackAndForth).Mode(TimeMode.RealTime));
            PlayTo(0.5);
            Assert.AreEqual(new Vector3(3f, 1f, 3f), ring.localScale);
            PlayTo(0.75);
            Assert.AreEqual(2f, ring.localScale.x, Tolerance);
            PlayTo(1.0);
            Assert.AreEqual(Vector3.one, ring.localScale);
        }

        [Test]
        public void AMaterialColourFadesThroughItsColourProperty()
        {
            if (tint == null)
                tint = Native.AddShader("Shader \"Managed/KitTint\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } " +
                                        "SubShader { Pass { Color [_Color] } } }");
            Material material = new Material(tint);
            material.color = new Color(0.2f, 0.4f, 0.6f, 1f);
            Color clear = material.color;
            clear.a = 0f;
            Tweens.To(material, 1f, new TweenSettings().Property("color", clear).Mode(TimeMode.RealTime));
            PlayTo(0.25);
            Assert.AreEqual(0.75f, material.color.a, Tolerance);
            Assert.AreEqual(0.4f, material.color.g, Tolerance);
            PlayTo(1.0);
            Assert.AreEqual(0f, material.color.a, Tolerance);
            Object.DestroyImmediate(material);
        }

        [Test]
        public void ASequencePlaysItsTweensInTurnAndBackAndForth()
        {
            Transform t = Make("sequenced", Vector3.zero);
            TweenKitFields fields = t.gameObject.AddComponent<TweenKitFields>();
            TweenSequence sequence = new TweenSequence(-1, LoopKind.BackAndForth);
            sequence.Append(Tweens.To(t, 1f, "localPosition", new Vector3(1f, 0f, 0f)));
            sequence.Append(Tweens.To(t, 1f, new TweenSettings().Property("localPosition", new Vector3(0f, 2f, 0f), true)));
            Assert.AreEqual(2f, sequence.Duration);
            sequence.Insert(sequence.Duration / 2f, Tweens.To(fields, sequence.Duration / 2f, new TweenSettings()
                .Property("number", 27.5f).Property("text", "done")));
            Frames(2);
            Assert.AreEqual(Vector3.zero, t.localPosition, "nothing before Play");

            sequence.Play();
            now = 0.0;
            double[,] cases = {
                // seconds, x, y, number
                {0.5, 0.5, 0.0, 0.0}, {1.5, 1.0, 1.0, 13.75}, {2.0, 1.0, 2.0, 27.5},
                {2.5, 1.0, 1.0, 13.75}, {3.5, 0.5, 0.0, 0.0}, {4.0, 0.0, 0.0, 0.0}, {4.5, 0.5, 0.0, 0.0},
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                PlayTo(cases[i, 0]);
                string at = " at " + cases[i, 0] + " s";
                Assert.AreEqual((float)cases[i, 1], t.localPosition.x, Tolerance, "x" + at);
                Assert.AreEqual((float)cases[i, 2], t.localPosition.y, Tolerance, "y" + at);
                Assert.AreEqual((float)cases[i, 3], fields.number, Tolerance, "number" + at);
            }
            PlayTo(6.0);
            Assert.AreEqual("done", fields.text, "the text at the end of the first pass");
            PlayTo(6.5);
            Assert.AreEqual("do", fields.text, "half of it on the way back");
        }

        [Test]
        public void ADestroyedTargetEndsItsTweenWithoutItsCallback()
        {
            Transform t = Make("destroyed", Vector3.zero);
            int completions = 0;
            Tweens.To(t, 1f, new TweenSettings().Property("localPosition", Vector3.one).Mode(TimeMode.RealTime)
                .OnComplete(() => ++completions));
            Tweens.To(t, 1f, new TweenSettings().Property("localScale", Vector3.zero).Loops(-1, LoopKind.BackAndForth)
                .Mode(TimeMode.RealTime));
            PlayTo(0.5);
            Native.BeginLogCapture();
            Object.DestroyImmediate(t.gameObject);
            PlayTo(2.0);
            Assert.AreEqual("", Native.TakeLog());
            Assert.AreEqual(0, completions);
        }

        [Test]
        public void APropertyTheTargetLacksIsReportedAndTheRestOfTheTweenRuns()
        {
            Transform t = Make("lacking", Vector3.zero);
            int completions = 0;
            Native.BeginLogCapture();
            Tweens.To(t, 0.5f, new TweenSettings()
                .Property("localPosition", 1f)
                .Property("nothing", Vector3.one)
                .Property("localScale", new Vector3(2f, 2f, 2f))
                .Mode(TimeMode.RealTime).OnComplete(() => ++completions));
            string log = Native.TakeLog();
            StringAssert.Contains("Tween kit: Transform has no public Single property or field \"localPosition\" to tween", log);
            StringAssert.Contains("Tween kit: Transform has no public Vector3 property or field \"nothing\" to tween", log);
            PlayTo(0.5);
            Assert.AreEqual(new Vector3(2f, 2f, 2f), t.localScale);
            Assert.AreEqual(Vector3.zero, t.localPosition);
            Assert.AreEqual(1, completions);
        }

        [Test]
        public void WithReplacingOnANewTweenTakesThePropertyOverFromTheRunningOne()
        {
            Tweens.Initialise(true, true, true);
            Transform t = Make("replaced", Vector3.zero);
            int first = 0, second = 0;
            Tweens.To(t, 1f, new TweenSettings().Property("localPosition", new Vector3(8f, 0f, 0f))
                .Mode(TimeMode.RealTime).OnComplete(() => ++first));
            PlayTo(0.5);
            Tweens.To(t, 1f, new TweenSettings().Property("localPosition", new Vector3(4f, 0f, 0f), true)
                .Mode(TimeMode.RealTime).OnComplete(() => ++second));
            PlayTo(1.0);
            // From 4, where the first left it, a half of 4 further.
            Assert.AreEqual(6f, t.localPosition.x, Tolerance);
            PlayTo(2.0);
            Assert.AreEqual(8f, t.localPosition.x, Tolerance);
            Assert.AreEqual(0, first, "the replaced tween stopped without its callback");
            Assert.AreEqual(1, second);
        }
    }
}

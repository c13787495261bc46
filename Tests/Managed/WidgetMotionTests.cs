using System;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Hands out the kit's real-time steps of every frame.
    public class RealTimeStepProbe : UIRealTimeBehaviour
    {
        public List<float> steps = new List<float>();

        void Update() { steps.Add(AdvanceRealTime()); }
    }

    // The kit's animation on real frames of the player loop, with the clock stepped by the
    // tests: real time follows the clock, game time follows it scaled.
    public class WidgetMotionFixture : WidgetFixture
    {
        [SetUp]
        public void RegisterMotion()
        {
            foreach (Type t in new Type[] { typeof(UIAlphaTween), typeof(UIColorTween), typeof(UIFieldOfViewTween), typeof(UIOrthoSizeTween),
                                            typeof(UIPositionTween), typeof(UIRotationTween), typeof(UIScaleTween), typeof(UITransformTween),
                                            typeof(UIVolumeTween), typeof(UITableLayout), typeof(SpringPosition), typeof(UIEventRelay),
                                            typeof(UIAlphaDriver), typeof(UIColorDriver), typeof(UIDebugOverlay), typeof(UISpriteFlipbook),
                                            typeof(UIScreenStretch), typeof(UIViewportFitter), typeof(RealTimeStepProbe) })
                Native.RegisterScript(t);
        }

        [TearDown]
        public void RestoreTimeScale() { Time.timeScale = 1f; }

        protected void Frames(int count, double step)
        {
            for (int i = 0; i < count; ++i)
            {
                clock += step;
                Native.PlayFrame(clock);
            }
        }

        protected static void AreClose(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Assert.AreEqual(expected.x, actual.x, tolerance, what + " x");
            Assert.AreEqual(expected.y, actual.y, tolerance, what + " y");
            Assert.AreEqual(expected.z, actual.z, tolerance, what + " z");
        }
    }

    [TestFixture]
    public class WidgetTweenerTests : WidgetMotionFixture
    {
        UIPositionTween NewSlide(float length)
        {
            UIPositionTween tween = Make("Slide", null).AddComponent<UIPositionTween>();
            tween.length = length;
            tween.endValue = new Vector3(10f, 0f, 0f);
            return tween;
        }

        [Test]
        public void TheRealTimeStepComesInWholeMillisecondsCarriesTheRestAndDropsWhatIsAboveOneSecond()
        {
            RealTimeStepProbe probe = Make("Probe", null).AddComponent<RealTimeStepProbe>();
            double[] gaps = { 0.0004, 0.0004, 3.0, 0.0202, 0.0105 };
            // 0.4 ms waits; with the next 0.4 ms it makes one; a 3 s gap gives 1 s and its excess
            // is gone, so the next frame is an ordinary one; 10.5 ms hands out 10 and carries 0.5.
            float[] expected = { 0f, 0.001f, 1f, 0.020f, 0.010f };
            foreach (double gap in gaps)
                Frames(1, gap);
            Assert.AreEqual(expected.Length, probe.steps.Count);
            for (int i = 0; i < expected.Length; ++i)
                Assert.AreEqual(expected[i], probe.steps[i], 1e-6f, "frame " + i);
            Time.timeScale = 0f;
            Frames(1, 0.0255);
            Assert.AreEqual(0.026f, probe.realDelta, 1e-6f, "the paused game's real time with the carried 0.5 ms");
            Assert.AreEqual(probe.realDelta, probe.steps[probe.steps.Count - 1]);
        }

        [Test]
        public void TheRateFollowsTheLengthAndOnlyAPositiveLengthIsDivided()
        {
            var cases = new[] { new { length = 0f, rate = 1000f }, new { length = -2f, rate = 1000f }, new { length = 4f, rate = 0.25f }, new { length = 1f, rate = 1f } };
            foreach (var c in cases)
                Assert.AreEqual(c.rate, NewSlide(c.length).rate, 1e-6f, "fresh tween of length " + c.length);
            UIPositionTween tween = NewSlide(1f);
            tween.Launch(false);
            Assert.AreEqual(-1, tween.playDirection);
            tween.length = 2f;
            Assert.AreEqual(0.5f, tween.rate, "a length change resets the direction to forwards");
            Assert.AreEqual(1, tween.playDirection);
        }

        [Test]
        public void ADelayedTweenRunsOnRealTimeWhileThePausedGameWaitsAndAGameTimeTweenDoesNot()
        {
            Time.timeScale = 0f;
            UIPositionTween real = NewSlide(1f);
            real.startDelay = 0.5f;
            UIPositionTween game = NewSlide(1f);
            game.startDelay = 0.5f;
            game.useRealTime = false;
            Frames(4, 0.1);
            Assert.AreEqual(0f, real.transform.localPosition.x, "still in its delay");
            Frames(7, 0.1);
            // 1.1 s in: 0.5 or 0.6 s of its run, as the delay's end meets a frame or just misses it.
            Assert.That(real.transform.localPosition.x, Is.InRange(4.9f, 6.1f), "running on real time after the delay");
            Frames(5, 0.1);
            Assert.AreEqual(10f, real.transform.localPosition.x);
            Assert.IsFalse(real.enabled, "a single run stops at its end");
            Assert.AreEqual(0f, game.transform.localPosition.x);
            Assert.IsTrue(game.enabled);
            Assert.AreEqual(0f, game.progress);
        }

        [Test]
        public void ReverseRewindAndBackAndForthSetTheDirectionAndProgress()
        {
            UIPositionTween twice = NewSlide(1f);
            Frames(4, 0.1);
            Assert.AreEqual(0.4f, twice.progress, 1e-5f);
            twice.Reverse();
            Assert.AreEqual(-1, twice.playDirection);
            twice.Reverse();
            Assert.AreEqual(1, twice.playDirection, "two reversals at 0.4 return to the first direction");

            UIPositionTween backwards = NewSlide(1f);
            Frames(1, 0.1);
            backwards.Launch(false);
            backwards.Rewind();
            Assert.AreEqual(1f, backwards.progress, "rewound backwards it shows its end");
            Assert.AreEqual(10f, backwards.transform.localPosition.x);

            UIPositionTween swing = NewSlide(1f);
            swing.repeat = UITweenRepeat.BackAndForth;
            Frames(5, 0.25);
            Assert.AreEqual(0.75f, swing.progress, 1e-5f, "1.25 s of a 1 s swing");
            Assert.AreEqual(-1, swing.playDirection);
            Assert.IsTrue(swing.enabled);
        }

        [Test]
        public void TheEasingsShapeTheProgressAndAllRunFromZeroToOne()
        {
            UIPositionTween tween = NewSlide(1f);
            tween.endValue = new Vector3(1f, 0f, 0f);
            var shapes = new[] {
                new { easing = UITweenEasing.SlowStart, sharper = false, at = 0.5f, shown = 0.2929f },
                new { easing = UITweenEasing.SlowStartEnd, sharper = false, at = 0.25f, shown = 0.0908f },
                new { easing = UITweenEasing.SlowStartEnd, sharper = true, at = 0.25f, shown = 0.0165f },
                new { easing = UITweenEasing.BounceAtEnd, sharper = false, at = 0.5f, shown = 0.7656f },
                new { easing = UITweenEasing.BounceAtStart, sharper = false, at = 0.5f, shown = 0.2344f },
                new { easing = UITweenEasing.Straight, sharper = false, at = 0.3f, shown = 0.3f },
                new { easing = UITweenEasing.SlowEnd, sharper = false, at = 0.5f, shown = 0.7071f },
            };
            foreach (var s in shapes)
            {
                tween.easing = s.easing;
                tween.sharperEasing = s.sharper;
                tween.ApplyAt(s.at, false);
                Assert.AreEqual(s.shown, tween.transform.localPosition.x, 1e-4f, s.easing + (s.sharper ? " sharper" : ""));
            }
            foreach (UITweenEasing easing in Enum.GetValues(typeof(UITweenEasing)))
                foreach (bool sharper in new[] { false, true })
                {
                    tween.easing = easing;
                    tween.sharperEasing = sharper;
                    tween.ApplyAt(0f, false);
                    Assert.AreEqual(0f, tween.transform.localPosition.x, 1e-6f, easing + " at 0");
                    tween.ApplyAt(1f, false);
                    Assert.AreEqual(1f, tween.transform.localPosition.x, 1e-6f, easing + " at 1");
                }
        }

        // A tween's default curve, the unit line, shapes the value as its keys say after any change
        // made through its API, and in a copy read from data.
        [Test]
        public void AReshapedDefaultCurveShapesTheValue()
        {
            var cases = new[] {
                new { what = "moved end key", change = (Action<AnimationCurve>)(c => c.MoveKey(1, new Keyframe(1, 2, 2, 0))), at = 0.5f, value = 0.875f },
                new { what = "new keys", change = (Action<AnimationCurve>)(c => c.keys = new Keyframe[] { new Keyframe(0, 0), new Keyframe(1, 1) }), at = 0.25f, value = 0.15625f },
                new { what = "smooth key added", change = (Action<AnimationCurve>)(c => c.AddKey(0.5f, 0f)), at = 0.5f, value = 0f },
                new { what = "key added", change = (Action<AnimationCurve>)(c => c.AddKey(new Keyframe(0.5f, 0f))), at = 0.5f, value = 0f },
                new { what = "end key removed", change = (Action<AnimationCurve>)(c => c.RemoveKey(1)), at = 0.5f, value = 0f },
                new { what = "looping", change = (Action<AnimationCurve>)(c => c.postWrapMode = WrapMode.Loop), at = 1f, value = 0f },
            };
            foreach (var c in cases)
            {
                UIPositionTween tween = NewSlide(1f);
                tween.endValue = new Vector3(1f, 0f, 0f);
                tween.ApplyAt(c.at, false);
                Assert.AreEqual(c.at, tween.transform.localPosition.x, c.what + ", before");
                c.change(tween.curve);
                tween.ApplyAt(c.at, false);
                Assert.AreEqual(c.value, tween.transform.localPosition.x, 1e-6f, c.what);
            }

            UIPositionTween source = NewSlide(1f);
            source.endValue = new Vector3(1f, 0f, 0f);
            source.curve.MoveKey(1, new Keyframe(1, 2, 2, 0));
            GameObject copy = (GameObject)Object.Instantiate(source.gameObject);
            try
            {
                UIPositionTween copied = copy.GetComponent<UIPositionTween>();
                copied.ApplyAt(0.5f, false);
                Assert.AreEqual(0.875f, copied.transform.localPosition.x, 1e-6f, "read into the copy's own default curve");
            }
            finally
            {
                Object.DestroyImmediate(copy);
            }
        }

        [Test]
        public void AFinishedRunCallsItsHandlerAndMessageOnceAndAHandlerThatReversesKeepsItRunning()
        {
            UIPositionTween tween = NewSlide(0.5f);
            GameObject receiver = Make("Receiver", null);
            var seen = new List<string>();
            tween.doneHandler = t => { seen.Add("handler " + t.progress); };
            tween.doneReceiver = receiver;
            tween.doneMessage = "NoSuchHandler";
            Frames(8, 0.1);
            CollectionAssert.AreEqual(new[] { "handler 1" }, seen);
            Assert.IsFalse(tween.enabled);

            UIPositionTween bouncing = NewSlide(0.5f);
            int ends = 0;
            bouncing.doneHandler = t => { if (++ends == 1) t.Reverse(); };
            Frames(12, 0.1);
            Assert.AreEqual(2, ends, "reversed at the end, it ran back and finished at the start");
            Assert.AreEqual(0f, bouncing.transform.localPosition.x);
            Assert.IsFalse(bouncing.enabled);
        }
    }

    [TestFixture]
    public class WidgetTweenFamilyTests : WidgetMotionFixture
    {
        [Test]
        public void ARunOfLengthZeroEndsAtOnceAndADisabledTweenReusesItsSettings()
        {
            GameObject go = Make("Mover", null);
            UIPositionTween tween = UIPositionTween.Run(go, 0f, new Vector3(3f, 4f, 5f));
            Assert.AreEqual(new Vector3(3f, 4f, 5f), go.transform.localPosition);
            Assert.IsFalse(tween.enabled);
            tween.easing = UITweenEasing.SlowEnd;
            tween.useRealTime = false;
            UIPositionTween again = UIPositionTween.Run(go, 2f, Vector3.zero);
            Assert.AreSame(tween, again);
            Assert.IsTrue(again.enabled);
            Assert.AreEqual(new Vector3(3f, 4f, 5f), again.startValue, "the start is the current position");
            Assert.AreEqual(UITweenEasing.SlowEnd, again.easing);
            Assert.IsFalse(again.useRealTime);
            Assert.AreEqual(UITweenRepeat.Single, again.repeat);
        }

        [Test]
        public void AColourTweenFadingALightToBlackSwitchesItOff()
        {
            GameObject go = Make("Lamp", null);
            Light lamp = go.AddComponent<Light>();
            lamp.color = Color.white;
            UIColorTween tween = UIColorTween.Run(go, 1f, Color.black);
            Frames(5, 0.1);
            Assert.IsTrue(lamp.enabled, "half way the light still shines");
            Assert.AreEqual(0.5f, lamp.color.r, 1e-4f);
            Frames(6, 0.1);
            Assert.IsFalse(tween.enabled);
            Assert.AreEqual(Color.black, lamp.color);
            Assert.IsFalse(lamp.enabled, "a light faded out is off");
        }

        [Test]
        public void AVolumeTweenWithoutASourceReportsOnceAndStops()
        {
            Native.BeginLogCapture();
            UIVolumeTween tween = Make("Silent", null).AddComponent<UIVolumeTween>();
            Frames(3);
            string log = TakeLog();
            Assert.AreEqual(1, log.Split(new[] { UIVolumeTween.NoSourceMessage }, StringSplitOptions.None).Length - 1, log);
            Assert.IsFalse(tween.enabled);

            GameObject speaker = Make("Speaker", null);
            AudioSource source = speaker.AddComponent<AudioSource>();
            source.volume = 0.5f;
            UIVolumeTween fade = UIVolumeTween.Run(speaker, 1f, 0f);
            Frames(11, 0.1);
            Assert.IsFalse(fade.enabled);
            Assert.AreEqual(0f, source.volume);
            Assert.IsFalse(source.enabled, "a silent source is switched off");
        }

        [Test]
        public void AScaleTweenRefreshesTheLayoutAboveItOrStopsLooking()
        {
            GameObject table = Make("Table", null);
            UITableLayout layout = table.AddComponent<UITableLayout>();
            int layouts = 0;
            layout.repositioned = () => ++layouts;
            UIScaleTween inTable = UIScaleTween.Run(Make("Cell", table), 1f, new Vector3(2f, 2f, 2f));
            inTable.refreshLayout = true;
            UIScaleTween alone = UIScaleTween.Run(Make("Alone", null), 1f, new Vector3(2f, 2f, 2f));
            alone.refreshLayout = true;
            Frames(1, 0.1);
            // Once at its start and once in the late update for the tween's step.
            Assert.AreEqual(2, layouts);
            Assert.IsFalse(layout.layoutPending);
            Assert.IsTrue(inTable.refreshLayout);
            Assert.IsFalse(alone.refreshLayout, "no layout above it");
            AreClose(new Vector3(1.1f, 1.1f, 1.1f), alone.transform.localScale, 1e-4f, "scale");
        }

        [Test]
        public void ARotationTweenTurnsTheShortWayBetweenTheRotations()
        {
            GameObject go = Make("Dial", null);
            go.transform.localRotation = Quaternion.Euler(0f, 0f, 10f);
            UIRotationTween tween = UIRotationTween.Run(go, 1f, Quaternion.Euler(0f, 0f, 350f));
            tween.ApplyAt(0.5f, false);
            // Blending the angles would pass through 180 degrees.
            Assert.AreEqual(1f, Mathf.Abs(go.transform.localRotation.w), 1e-5f, "half way is no turn at all");
            tween.ApplyAt(0.25f, false);
            Assert.AreEqual(5f, go.transform.localEulerAngles.z, 0.02f);
        }

        [Test]
        public void AnOvershootingCurveCarriesAPositionPastItsEndButNotAnAlpha()
        {
            AnimationCurve overshoot = new AnimationCurve(new Keyframe(0f, 0f), new Keyframe(1f, 1.2f));
            UIPositionTween slide = UIPositionTween.Run(Make("Slide", null), 1f, new Vector3(10f, 0f, 0f));
            slide.curve = overshoot;
            UIWidgetPanel panel = NewPanel();
            panel.Opacity = 0f;
            UIAlphaTween fade = UIAlphaTween.Run(panel.gameObject, 1f, 1f);
            fade.curve = overshoot;
            Frames(11, 0.1);
            Assert.AreEqual(12f, slide.transform.localPosition.x, 1e-4f);
            Assert.AreEqual(1f, panel.Opacity);
        }

        [Test]
        public void CameraAndTransformTweensBlendTheirEnds()
        {
            GameObject eye = Make("Eye", null);
            Camera camera = eye.AddComponent<Camera>();
            camera.fieldOfView = 60f;
            camera.orthographicSize = 2f;
            UIFieldOfViewTween fov = UIFieldOfViewTween.Run(eye, 1f, 90f);
            UIOrthoSizeTween size = UIOrthoSizeTween.Run(eye, 1f, 4f);

            Transform from = Make("From", null).transform;
            from.position = new Vector3(0f, 0f, 0f);
            from.localScale = Vector3.one;
            Transform to = Make("To", null).transform;
            to.position = new Vector3(10f, 20f, 0f);
            to.rotation = Quaternion.Euler(0f, 0f, 90f);
            to.localScale = new Vector3(3f, 3f, 3f);
            GameObject card = Make("Card", null);
            card.transform.position = new Vector3(-10f, 0f, 0f);
            UITransformTween fromSnapshot = UITransformTween.Run(card, 1f, to);
            fromSnapshot.reparentAtEnd = true;
            GameObject other = Make("Other", null);
            UITransformTween between = UITransformTween.Run(other, 1f, from, to);

            Frames(5, 0.1);
            Assert.AreEqual(75f, camera.fieldOfView, 1e-3f);
            Assert.AreEqual(3f, camera.orthographicSize, 1e-4f);
            Assert.AreEqual(60f, fov.startValue);
            AreClose(new Vector3(0f, 10f, 0f), card.transform.position, 1e-3f, "from the snapshot");
            AreClose(new Vector3(5f, 10f, 0f), other.transform.position, 1e-3f, "between two transforms");
            AreClose(new Vector3(2f, 2f, 2f), other.transform.localScale, 1e-3f, "scale");
            Assert.AreEqual(45f, other.transform.eulerAngles.z, 0.05f, "rotation");
            Assert.IsNull(card.transform.parent);
            Frames(6, 0.1);
            Assert.AreSame(to, card.transform.parent, "reparented at the end of the run");
            Assert.IsNull(other.transform.parent);
            Assert.IsFalse(size.enabled);
        }

        [Test]
        public void AnAlphaTweenDrivesAWidgetWhenTheObjectHasNoPanel()
        {
            UIWidgetPanel panel = NewPanel();
            UITextureWidget quad = NewQuad(panel, NewMaterial("Quad", NewTexture(4, 4)), Vector3.zero, Vector3.one);
            UIAlphaTween tween = UIAlphaTween.Run(quad.gameObject, 1f, 0f);
            Assert.AreEqual(1f, tween.startValue);
            Frames(5, 0.1);
            Assert.AreEqual(0.5f, quad.Alpha, 1e-4f);
            Assert.AreEqual(1f, panel.Opacity);
        }
    }

    [TestFixture]
    public class WidgetSpringTests : WidgetMotionFixture
    {
        static float StopDistance(SpringPosition spring)
        {
            return (float)typeof(SpringPosition).GetField("stopDistance", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(spring);
        }

        [Test]
        public void ASpringSnapsOntoItsGoalOnceWithinATenthAndReportsOnce()
        {
            GameObject go = Make("Mover", null);
            SpringPosition spring = SpringPosition.Run(go, new Vector3(100f, 0f, 0f), 10f);
            int reports = 0;
            spring.doneHandler = s => ++reports;
            var path = new List<Vector3>();
            for (int i = 0; i < 200 && spring.enabled; ++i)
            {
                Frames(1);
                path.Add(go.transform.localPosition);
            }
            Assert.IsFalse(spring.enabled);
            Assert.AreEqual(new Vector3(100f, 0f, 0f), path[path.Count - 1], "snapped exactly");
            for (int i = 0; i + 1 < path.Count; ++i)
            {
                Assert.Greater(100f - path[i].x, 0.1f, "frame " + i + " was not yet within a tenth");
                if (i > 0)
                    Assert.Greater(path[i].x, path[i - 1].x, "it only closes in");
            }
            Frames(5);
            Assert.AreEqual(1, reports);
        }

        [Test]
        public void ANewGoalForARunningSpringKeepsItsSnapDistance()
        {
            GameObject go = Make("Mover", null);
            SpringPosition spring = SpringPosition.Run(go, new Vector3(100f, 0f, 0f), 10f);
            Frames(3);
            Assert.AreEqual(0.1f, StopDistance(spring), 1e-6f);
            SpringPosition.Run(go, new Vector3(-300f, 0f, 0f), 10f);
            Frames(3);
            Assert.AreEqual(0.1f, StopDistance(spring), 1e-6f, "still the first measure");
            for (int i = 0; i < 300 && spring.enabled; ++i)
                Frames(1);
            Assert.AreEqual(new Vector3(-300f, 0f, 0f), go.transform.localPosition);
            SpringPosition.Run(go, new Vector3(-300f, 200f, 0f), 10f);
            Frames(1);
            Assert.AreEqual(0.2f, StopDistance(spring), 1e-5f, "a stopped spring measures again");
        }

        [Test]
        public void APausedGameHoldsAGameTimeSpringAndNotARealTimeOne()
        {
            Time.timeScale = 0f;
            GameObject held = Make("Held", null);
            SpringPosition.Run(held, new Vector3(100f, 0f, 0f), 10f);
            GameObject moving = Make("Moving", null);
            SpringPosition.Run(moving, new Vector3(100f, 0f, 0f), 10f).useRealTime = true;
            Frames(10);
            Assert.AreEqual(0f, held.transform.localPosition.x);
            Assert.Greater(moving.transform.localPosition.x, 50f);
        }

        [Test]
        public void APanelSpringsContentBackInsideItsClipAreaOnRealTime()
        {
            UIWidgetPanel panel = NewPanel();
            panel.ClipRect = new Vector4(0f, 0f, 100f, 100f);
            Transform target = Make("Content", panel.gameObject).transform;
            Bounds outside = new Bounds(new Vector3(45f, 0f, 0f), new Vector3(20f, 20f, 0f));
            Time.timeScale = 0f;
            Assert.IsTrue(panel.FitTargetInside(target, ref outside, false));
            SpringPosition spring = target.GetComponent<SpringPosition>();
            Assert.AreEqual(13f, spring.stiffness);
            Assert.IsFalse(spring.inWorldSpace);
            Assert.IsTrue(spring.useRealTime);
            Assert.AreEqual(Vector3.zero, target.localPosition, "not moved at once");
            Frames(2);
            Assert.Less(target.localPosition.x, 0f);
            Assert.Greater(target.localPosition.x, -5f);
            for (int i = 0; i < 200 && spring.enabled; ++i)
                Frames(1);
            Assert.AreEqual(new Vector3(-5f, 0f, 0f), target.localPosition);
        }
    }

    [TestFixture]
    public class WidgetRelayTests : WidgetMotionFixture
    {
        [Test]
        public void GetAddsOneRelayAndReturnsItAfterwards()
        {
            GameObject button = Make("Button", null);
            UIEventRelay relay = UIEventRelay.Get(button);
            Assert.AreSame(relay, UIEventRelay.Get(button));
            Assert.AreEqual(1, button.GetComponents<UIEventRelay>().Length);
        }

        [Test]
        public void EveryEventArrivesByNameWithItsArgumentAndLeavesTheUserDataAlone()
        {
            GameObject button = Make("Button", null);
            GameObject dragged = Make("Dragged", null);
            UIEventRelay relay = UIEventRelay.Get(button);
            object data = new object();
            relay.UserData = data;
            var seen = new List<string>();
            relay.Submitted = go => seen.Add("submit " + go.name);
            relay.Clicked = go => seen.Add("click " + go.name);
            relay.DoubleClicked = go => seen.Add("double " + go.name);
            relay.HoverChanged = (go, b) => seen.Add("hover " + b);
            relay.PressChanged = (go, b) => seen.Add("press " + b);
            relay.SelectChanged = (go, b) => seen.Add("select " + b);
            relay.Scrolled = (go, f) => seen.Add("scroll " + f);
            relay.Dragged = (go, v) => seen.Add("drag " + v.x + "," + v.y);
            relay.Dropped = (go, o) => seen.Add("drop " + o.name);
            relay.TextEntered = (go, s) => seen.Add("input " + s);
            relay.KeyPressed = (go, k) => seen.Add("key " + k);
            button.SendMessage("OnUISubmit");
            button.SendMessage("OnUIClick");
            button.SendMessage("OnUIDoubleClick");
            button.SendMessage("OnUIHover", true);
            button.SendMessage("OnUIPress", false);
            button.SendMessage("OnUISelect", true);
            button.SendMessage("OnUIScroll", 0.25f);
            button.SendMessage("OnUIDrag", new Vector2(3f, -4f));
            button.SendMessage("OnUIDrop", dragged);
            button.SendMessage("OnUIInput", "ab");
            button.SendMessage("OnUIKey", KeyCode.Escape);
            CollectionAssert.AreEqual(new[] { "submit Button", "click Button", "double Button", "hover True", "press False", "select True",
                                              "scroll 0.25", "drag 3,-4", "drop Dragged", "input ab", "key Escape" }, seen);
            Assert.AreSame(data, relay.UserData);
        }

        [Test]
        public void ClickHandlersRunInSubscriptionOrderAndNoneIsNoFault()
        {
            GameObject button = Make("Button", null);
            UIEventRelay relay = UIEventRelay.Get(button);
            button.SendMessage("OnUIClick");
            var seen = new List<string>();
            relay.Clicked += go => seen.Add("first " + go.name);
            relay.Clicked += go => seen.Add("second " + go.name);
            button.SendMessage("OnUIClick");
            CollectionAssert.AreEqual(new[] { "first Button", "second Button" }, seen);
        }

        [Test]
        public void TheDriversCopyTheirValueAndAnUnchangedValueRefillsNothing()
        {
            UIWidgetPanel panel = NewPanel();
            UITextureWidget quad = NewQuad(panel, NewMaterial("Quad", NewTexture(4, 4)), Vector3.zero, Vector3.one);
            UIColorDriver colour = quad.gameObject.AddComponent<UIColorDriver>();
            colour.color = Color.red;
            Frames(2);
            Assert.AreEqual(Color.red, quad.Color);
            Assert.IsTrue(quad.Geometry.HasVertices);
            // A refill would bring the emptied geometry back.
            quad.Geometry.Clear();
            Frames(3);
            Assert.IsFalse(quad.Geometry.HasVertices, "the same colour every frame changed nothing");
            colour.color = Color.green;
            Frames(1);
            Assert.IsTrue(quad.Geometry.HasVertices, "a new colour refills");

            UIAlphaDriver panelAlpha = panel.gameObject.AddComponent<UIAlphaDriver>();
            panelAlpha.alpha = 0.25f;
            UIColorDriver bare = Make("Bare", null).AddComponent<UIColorDriver>();
            Frames(1);
            Assert.AreEqual(0.25f, panel.Opacity, "a panel without a widget still takes the alpha");
            Assert.IsNull(panelAlpha.widget);
            Assert.IsNull(bare.widget);
        }
    }

    [TestFixture]
    public class WidgetDebugOverlayTests : WidgetMotionFixture
    {
        static int Hosts()
        {
            int count = 0;
            foreach (UIDebugOverlay o in Object.FindObjectsOfType(typeof(UIDebugOverlay)))
                if (o.gameObject.name == UIDebugOverlay.DebugOverlayHostName)
                    ++count;
            return count;
        }

        [Test]
        public void InPlayTheLatestTwentyOneLinesStayOnOneKeptObject()
        {
            for (int i = 1; i <= 30; ++i)
                UIDebugOverlay.AddLine("line " + i);
            List<string> lines = UIDebugOverlay.Lines;
            Assert.AreEqual(21, lines.Count);
            Assert.AreEqual("line 10", lines[0]);
            Assert.AreEqual("line 30", lines[20]);
            Assert.AreEqual(1, Hosts());
            Assert.AreEqual(11, UIDebugOverlay.DebugOverlayHostName.Length);
        }

        [Test]
        public void OutsidePlayTheLineGoesToTheLogAndNoObjectIsMade()
        {
            Func<bool> playing = UIDebugOverlay.isPlaying;
            int before = UIDebugOverlay.Lines.Count;
            foreach (UIDebugOverlay o in Object.FindObjectsOfType(typeof(UIDebugOverlay)))
                Object.DestroyImmediate(o.gameObject);
            try
            {
                UIDebugOverlay.isPlaying = () => false;
                Native.BeginLogCapture();
                UIDebugOverlay.AddLine("editor note");
                StringAssert.Contains("editor note", TakeLog());
            }
            finally
            {
                UIDebugOverlay.isPlaying = playing;
            }
            Assert.AreEqual(before, UIDebugOverlay.Lines.Count);
            Assert.AreEqual(0, Hosts());
        }
    }

    [TestFixture]
    public class WidgetFlipbookStretchViewportTests : WidgetMotionFixture
    {
        static UISpriteAtlas.SpriteEntry Entry(string name, float x)
        {
            UISpriteAtlas.SpriteEntry e = new UISpriteAtlas.SpriteEntry();
            e.EntryName = name;
            e.OuterRect = new Rect(x, 0f, 16f + x / 8f, 16f);
            e.InnerRect = e.OuterRect;
            return e;
        }

        // Entries out of name order, as an atlas packer leaves them, and one other sprite.
        UISpriteFlipbook NewFlipbook(string prefix, int rate, bool cycle)
        {
            UISpriteAtlas atlas = Make("Atlas", null).AddComponent<UISpriteAtlas>();
            atlas.AtlasMaterial = NewMaterial("AtlasMaterial", NewTexture(256, 256));
            atlas.Sprites.Add(Entry("run 3", 64f));
            atlas.Sprites.Add(Entry("Button", 96f));
            atlas.Sprites.Add(Entry("run 1", 0f));
            atlas.Sprites.Add(Entry("run 2", 32f));
            UIWidgetPanel panel = NewPanel();
            GameObject go = Make("Sprite", panel.gameObject);
            UISpriteWidget sprite = go.AddComponent<UISpriteWidget>();
            sprite.SourceAtlas = atlas;
            sprite.SpriteName = "Button";
            UISpriteFlipbook book = go.AddComponent<UISpriteFlipbook>();
            book.framePrefix = prefix;
            book.FrameRate = rate;
            book.Cycle = cycle;
            return book;
        }

        [Test]
        public void AFlipbookSelectsByOrdinalPrefixInNameOrderAndStepsOnlyPastTheFrameTime()
        {
            UISpriteFlipbook fresh = Make("Fresh", null).AddComponent<UISpriteFlipbook>();
            Assert.AreEqual(0, fresh.FrameCount);
            Assert.AreEqual(30, fresh.FrameRate);
            Assert.IsTrue(fresh.Cycle);
            Assert.IsTrue(fresh.IsRunning);

            UISpriteFlipbook book = NewFlipbook("run", 2, true);
            var shown = new List<string>();
            var widths = new List<float>();
            for (int i = 0; i < 8; ++i)
            {
                Frames(1, 0.25);
                shown.Add(book.targetSprite.SpriteName);
                widths.Add(book.targetSprite.CachedTransform.localScale.x);
                if (i == 1)
                    Assert.AreEqual(0.5f, book.elapsed, 1e-6f, "exactly one step does not advance");
            }
            CollectionAssert.AreEqual(new[] { "run 1", "run 2", "run 3" }, book.frameNames, "ordinal name order, not atlas order");
            CollectionAssert.AreEqual(new[] { "Button", "Button", "run 2", "run 2", "run 3", "run 3", "run 1", "run 1" }, shown);
            Assert.AreEqual(new[] { 20f, 24f, 16f }, new[] { widths[2], widths[4], widths[6] }, "each frame snapped to its own pixel size");

            book.FramePrefix = "Run";
            Assert.AreEqual(0, book.FrameCount, "the prefix is compared ordinally");
            book.FramePrefix = "";
            Assert.AreEqual(4, book.FrameCount, "an empty prefix selects every entry");
            book.frameNames.Clear();
            book.FramePrefix = "";
            Assert.AreEqual(0, book.FrameCount, "the same prefix does not rebuild");
        }

        [Test]
        public void WithoutCycleItStopsOnTheLastFrameAndRestartShowsTheFirst()
        {
            UISpriteFlipbook book = NewFlipbook("run", 2, false);
            Frames(12, 0.25);
            Assert.IsFalse(book.IsRunning);
            Assert.AreEqual(0, book.frameIndex);
            Assert.AreEqual("run 3", book.targetSprite.SpriteName);
            book.Restart();
            Assert.IsTrue(book.IsRunning);
            Assert.AreEqual("run 1", book.targetSprite.SpriteName);
        }

        [Test]
        public void ALongUpdateAdvancesOneFrameAndTheNextUpdatesCatchUp()
        {
            UISpriteFlipbook book = NewFlipbook("run", 4, true);
            Frames(1);
            book.elapsed = 0f;
            // A game step of 0.875 s: a tenth of a second at this time scale.
            Time.timeScale = 8.75f;
            Frames(1, 0.1);
            Assert.AreEqual(0.625f, book.elapsed, 1e-5f);
            Assert.AreEqual("run 2", book.targetSprite.SpriteName);
            Time.timeScale = 1f;
            Frames(1, 0.01);
            Assert.AreEqual("run 3", book.targetSprite.SpriteName);
            Frames(1, 0.01);
            Assert.AreEqual("run 1", book.targetSprite.SpriteName);
            Frames(1, 0.01);
            Assert.AreEqual("run 1", book.targetSprite.SpriteName, "caught up");
        }

        Rect window;

        [SetUp]
        public void KeepWindow()
        {
            Camera probe = Make("Probe", null).AddComponent<Camera>();
            window = probe.pixelRect;
            Object.DestroyImmediate(probe.gameObject);
        }

        [TearDown]
        public void RestoreWindow()
        {
            Native.SetCameraWindow((int)window.width, (int)window.height);
            Native.SetScreenSize(0, 0);
        }

        Camera NewCamera(string name)
        {
            Camera c = Make(name, null).AddComponent<Camera>();
            c.orthographic = true;
            return c;
        }

        UIScreenStretch NewStretch(GameObject parent, UIStretchMode mode)
        {
            GameObject go = Make("Backdrop", parent);
            UIScreenStretch stretch = go.AddComponent<UIScreenStretch>();
            stretch.stretchMode = mode;
            go.transform.localScale = new Vector3(1f, 1f, 7f);
            return stretch;
        }

        [Test]
        public void TheStretchScalesToTheCameraScreenPanelOrWidget()
        {
            Native.SetCameraWindow(1024, 768);
            Camera camera = NewCamera("Camera");
            var cases = new[] {
                new { mode = UIStretchMode.WidthAndHeight, relative = new Vector2(1f, 0.5f), initial = Vector2.one, window = new Vector2(1024f, 768f), scale = new Vector3(1024f, 384f, 7f) },
                new { mode = UIStretchMode.FromHeight, relative = new Vector2(2f, 1f), initial = Vector2.one, window = new Vector2(480f, 320f), scale = new Vector3(640f, 320f, 7f) },
                new { mode = UIStretchMode.CoverKeepAspect, relative = Vector2.one, initial = new Vector2(4f, 3f), window = new Vector2(1136f, 640f), scale = new Vector3(1136f, 852f, 7f) },
                new { mode = UIStretchMode.ContainKeepAspect, relative = Vector2.one, initial = new Vector2(4f, 3f), window = new Vector2(1136f, 640f), scale = new Vector3(853.3333f, 640f, 7f) },
                new { mode = UIStretchMode.WidthOnly, relative = Vector2.one, initial = Vector2.one, window = new Vector2(300f, 200f), scale = new Vector3(300f, 1f, 7f) },
                new { mode = UIStretchMode.HeightOnly, relative = Vector2.one, initial = Vector2.one, window = new Vector2(300f, 200f), scale = new Vector3(1f, 200f, 7f) },
                new { mode = (UIStretchMode)7, relative = Vector2.one, initial = Vector2.one, window = new Vector2(300f, 200f), scale = new Vector3(1f, 1f, 7f) },
            };
            foreach (var c in cases)
            {
                Native.SetCameraWindow((int)c.window.x, (int)c.window.y);
                UIScreenStretch stretch = NewStretch(null, c.mode);
                stretch.uiCamera = camera;
                stretch.relativeSize = c.relative;
                stretch.initialSize = c.initial;
                Frames(1);
                AreClose(c.scale, stretch.transform.localScale, 1e-3f, c.mode.ToString());
            }

            // The panel comes first, clipping or not, then the widget.
            UIWidgetPanel panel = NewPanel();
            panel.ClipMode = UIClipMode.Cut;
            panel.ClipRect = new Vector4(10f, 10f, 300f, 200f);
            UITextureWidget quad = NewQuad(panel, NewMaterial("Quad", NewTexture(4, 4)), Vector3.zero, new Vector3(50f, 40f, 1f));
            UIScreenStretch both = NewStretch(null, UIStretchMode.WidthAndHeight);
            both.uiCamera = camera;
            both.panelContainer = panel;
            both.widgetContainer = quad;
            Frames(1);
            AreClose(new Vector3(300f, 200f, 7f), both.transform.localScale, 1e-3f, "clipping panel");
            Native.SetScreenSize(480, 320);
            panel.ClipMode = UIClipMode.Off;
            Frames(1);
            AreClose(new Vector3(480f, 320f, 7f), both.transform.localScale, 1e-3f, "panel without clipping, no root: the screen");
            both.panelContainer = null;
            Frames(1);
            AreClose(new Vector3(50f, 40f, 7f), both.transform.localScale, 1e-3f, "widget");
        }

        [Test]
        public void UnderAScreenRootTheCameraScreenIsAdjustedToTheRootHeight()
        {
            Native.SetScreenSize(480, 320);
            Native.SetCameraWindow(2048, 1536);
            Camera camera = NewCamera("Camera");
            UIScreenRoot root = Make("Root", null).AddComponent<UIScreenRoot>();
            root.Mode = UIScreenScaling.Fixed;
            root.DesignHeight = 640;
            Assert.AreEqual(2f, root.PixelAdjustment(Screen.height));
            UIScreenStretch stretch = NewStretch(root.gameObject, UIStretchMode.WidthAndHeight);
            stretch.uiCamera = camera;
            Frames(1);
            AreClose(new Vector3(853.3333f, 640f, 7f), stretch.transform.localScale, 1e-3f, "root-adjusted camera");
        }

        [Test]
        public void AnUnclippedPanelUnderAFixedRootWithoutACameraFallsBackToTheScreen()
        {
            Native.SetScreenSize(480, 320);
            UIScreenRoot root = Make("Root", null).AddComponent<UIScreenRoot>();
            root.Mode = UIScreenScaling.Fixed;
            GameObject hidden = Make("Hidden", root.gameObject);
            hidden.layer = 30;
            UIWidgetPanel panel = NewPanel();
            UIScreenStretch stretch = NewStretch(hidden, UIStretchMode.WidthAndHeight);
            stretch.gameObject.layer = 30;
            stretch.panelContainer = panel;
            Frames(1);
            Assert.IsNull(stretch.uiCamera);
            AreClose(new Vector3(480f, 320f, 7f), stretch.transform.localScale, 1e-3f, "screen size");
        }

        [Test]
        public void APlayingAnimationSuspendsTheStretch()
        {
            Native.SetCameraWindow(1024, 768);
            Camera camera = NewCamera("Camera");
            GameObject go = Make("Animated", null);
            Animation animation = go.AddComponent<Animation>();
            AnimationClip clip = Keep(new AnimationClip());
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.LineBetween(0, 0, 0.5f, 4));
            animation.AddClip(clip, "pulse");
            UIScreenStretch stretch = go.AddComponent<UIScreenStretch>();
            stretch.uiCamera = camera;
            stretch.stretchMode = UIStretchMode.WidthAndHeight;
            Assert.IsTrue(animation.Play("pulse"));
            Frames(2);
            Assert.AreEqual(Vector3.one, go.transform.localScale);
            animation.Stop();
            Frames(1);
            AreClose(new Vector3(1024f, 768f, 1f), go.transform.localScale, 1e-3f, "after the animation");
        }

        [Test]
        public void TheViewportFollowsTheAnchorsAsTheReferenceCameraSeesThem()
        {
            Native.SetScreenSize(1024, 768);
            Native.SetCameraWindow(1024, 768);
            Camera reference = NewCamera("Reference");
            reference.orthographicSize = 384f;
            reference.transform.position = new Vector3(0f, 0f, -10f);
            Camera view = NewCamera("View");
            UIViewportFitter fitter = view.gameObject.AddComponent<UIViewportFitter>();
            fitter.referenceCamera = reference;
            fitter.fullHeightOrthoSize = 2f;
            Transform upperLeft = Make("Upper left", null).transform;
            Transform lowerRight = Make("Lower right", null).transform;
            upperLeft.position = new Vector3(-256f, 192f, 0f);
            lowerRight.position = new Vector3(256f, -192f, 0f);
            var cases = new[] {
                new { tl = new Vector3(-256f, 192f, 0f), br = new Vector3(256f, -192f, 0f), rect = new Rect(0.25f, 0.25f, 0.5f, 0.5f), size = 1f },
                new { tl = new Vector3(-512f, 384f, 0f), br = new Vector3(512f, -384f, 0f), rect = new Rect(0f, 0f, 1f, 1f), size = 2f },
                new { tl = new Vector3(256f, -192f, 0f), br = new Vector3(-256f, 192f, 0f), rect = new Rect(0.75f, 0.75f, -0.5f, -0.5f), size = -1f },
            };
            fitter.upperLeftAnchor = upperLeft;
            fitter.lowerRightAnchor = lowerRight;
            foreach (var c in cases)
            {
                upperLeft.position = c.tl;
                lowerRight.position = c.br;
                Frames(1);
                Rect r = view.rect;
                string what = "anchors " + c.tl + " " + c.br;
                Assert.AreEqual(c.rect.x, r.x, 1e-5f, what);
                Assert.AreEqual(c.rect.y, r.y, 1e-5f, what);
                Assert.AreEqual(c.rect.width, r.width, 1e-5f, what);
                Assert.AreEqual(c.rect.height, r.height, 1e-5f, what);
                Assert.AreEqual(c.size, view.orthographicSize, 1e-5f, what);
            }
            fitter.lowerRightAnchor = null;
            upperLeft.position = new Vector3(0f, 0f, 0f);
            Frames(1);
            Assert.AreEqual(-0.5f, view.rect.width, 1e-5f, "one anchor unset keeps the last rectangle");
            Assert.AreEqual(-1f, view.orthographicSize, 1e-5f);
        }
    }
}

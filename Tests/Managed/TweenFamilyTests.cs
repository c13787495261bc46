using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class TweenFamilyTests : TweenFixture
    {
        [Test]
        public void ValueTweensTakeTheirTypeAndRateFromTheTable()
        {
            GameObject go = Make("Values");
            Recorded(go);
            TweenEngine.Value(go, TweenEngine.Hash("from", 0, "to", 100, "rate", 50, "updateMessage", "OnTweenValue"));
            TweenEngine.Value(go, TweenEngine.Hash("from", Vector2.zero, "to", new Vector2(3, 4), "rate", 5, "updateMessage", "OnTweenValue"));
            TweenEngine.Value(go, TweenEngine.Hash("from", new Color(0, 0, 0, 0), "to", new Color(1, 1, 1, 1), "updateMessage", "OnTweenValue"));
            Frames(1);
            Component[] tweens = go.GetComponents(typeof(TweenEngine));
            Assert.AreEqual(3, tweens.Length, "value tweens never conflict");
            Assert.AreEqual("floatValue", ((TweenEngine)tweens[0]).variant);
            Assert.AreEqual(2f, ((TweenEngine)tweens[0]).duration);
            Assert.AreEqual(1f, ((TweenEngine)tweens[1]).duration);
            TweenEngine colour = (TweenEngine)tweens[2];
            Assert.AreEqual(EasingCurve.linear, colour.easing);
            ApplyAt(colour, 0.25f);
            Assert.AreEqual(new Color(0.25f, 0.25f, 0.25f, 0.25f), colour.args["updatemessagearg"]);

            Native.BeginLogCapture();
            TweenEngine.Value(go, TweenEngine.Hash("from", 0, "to", 1));
            TweenEngine.Value(go, TweenEngine.Hash("from", "a", "to", "b", "updateMessage", "OnTweenValue"));
            string log = Native.TakeLog();
            Assert.AreEqual(1, Count(log, "needs updateMessage"));
            Assert.AreEqual(1, Count(log, "animates a float"));
            Assert.AreEqual(3, TweenEngine.CountOn(go));
        }

        [Test]
        public void TheLastValueMessageCarriesExactlyTheEnd()
        {
            GameObject go = Make("End value");
            TweenRecorder recorder = Recorded(go);
            Rect end = new Rect(1, 2, 3, 4);
            TweenEngine.Value(go, TweenEngine.Hash("from", new Rect(0, 0, 0, 0), "to", end, "duration", 0.1, "easing", "elasticOut",
                                                   "updateMessage", "OnTweenValue"));
            Frames(12);
            Assert.AreEqual(end, recorder.values[recorder.values.Count - 1]);
        }

        [Test]
        public void FollowersStepByTheFrameTime()
        {
            Frames(1, 0.1);
            Assert.AreEqual(2f, TweenEngine.FollowFloat(0f, 10f, 2f), 1e-5);
            Assert.AreEqual(new Rect(2, 2, 2, 2), TweenEngine.FollowRect(new Rect(0, 0, 0, 0), new Rect(10, 10, 10, 10), 2f));
            Time.timeScale = 0f;
            Frames(1);
            Assert.AreEqual(0f, TweenEngine.FollowFloat(0f, 10f, 2f));

            Time.timeScale = 1f;
            Frames(2);
            GameObject go = Make("Follower");
            float last = 0f;
            for (int i = 0; i < 40; ++i)
            {
                TweenEngine.PositionFollow(go, new Vector3(3, 0, 0), 1f);
                TweenEngine.ScaleFollow(go, new Vector3(2, 2, 2), 1f);
                Frames(1);
                Assert.GreaterOrEqual(go.transform.position.x, last);
                Assert.LessOrEqual(go.transform.position.x, 3f, "never overshoots");
                last = go.transform.position.x;
            }
            Assert.AreEqual(3f, last, 0.01f);
            Assert.AreEqual(2f, go.transform.localScale.y, 0.01f);
        }

        [Test]
        public void ScaleTweensMultiplyOrAdd()
        {
            var cases = new[]
            {
                new { start = Vector3.one, by = true, keys = new object[] { "quantity", new Vector3(2, 2, 2) }, end = new Vector3(2, 2, 2) },
                new { start = Vector3.one, by = false, keys = new object[] { "quantity", new Vector3(2, 2, 2) }, end = new Vector3(3, 3, 3) },
                new { start = new Vector3(1, 2, 1), by = true, keys = new object[] { "axisY", 3 }, end = new Vector3(1, 6, 1) },
                new { start = new Vector3(1, 2, 1), by = false, keys = new object[] { "axisY", 3 }, end = new Vector3(1, 5, 1) },
            };
            foreach (var c in cases)
            {
                GameObject go = Make("Scale");
                go.transform.localScale = c.start;
                List<object> keys = new List<object>(c.keys) { "duration", 0.2, "easing", "springy" };
                if (c.by)
                    TweenEngine.ScaleBy(go, TweenEngine.Hash(keys.ToArray()));
                else
                    TweenEngine.ScaleAdd(go, TweenEngine.Hash(keys.ToArray()));
                Frames(16);
                Assert.AreEqual(c.end.x, go.transform.localScale.x, (c.by ? "by " : "add ") + c.end);
                Assert.AreEqual(c.end.y, go.transform.localScale.y, (c.by ? "by " : "add ") + c.end);
                Assert.AreEqual(c.end.z, go.transform.localScale.z, (c.by ? "by " : "add ") + c.end);
            }

            GameObject rated = Make("Rated");
            TweenEngine.ScaleTo(rated, TweenEngine.Hash("scaling", new Vector3(1, 1, 3), "rate", 0.5));
            Frames(1);
            Assert.AreEqual(4f, TweenOf(rated).duration, 1e-5);

            GameObject from = Make("From");
            TweenEngine.ScaleFrom(from, TweenEngine.Hash("scaling", new Vector3(5, 5, 5), "startDelay", 0.2, "duration", 0.1));
            Frames(6);
            Assert.AreEqual(5f, from.transform.localScale.x, "the origin shows through the delay");
            Frames(20);
            Assert.AreEqual(1f, from.transform.localScale.x);
        }

        [Test]
        public void ASoundShotLastsItsClipAtItsPitchOnASourceOfItsOwn()
        {
            GameObject go = Make("Shot");
            AudioClip clip = AudioClip.MakeClip("Two seconds", 88200, 1, 44100, false, false);
            TweenEngine.SoundShot(go, TweenEngine.Hash("soundClip", clip, "soundPitch", 2, "startDelay", 0));
            Frames(1);
            TweenEngine shot = TweenOf(go);
            AudioSource source = go.GetComponent<AudioSource>();
            Assert.IsNotNull(source, "a source of its own");
            Assert.AreSame(clip, source.clip);
            Assert.AreEqual(2f, source.pitch);
            // The duration is the clip's length played at the pitch.
            Assert.AreEqual(clip.length / 2f, shot.duration, 1e-5);
            Frames(70);
            Assert.AreEqual(0, TweenEngine.CountOn(go));
            Assert.IsNotNull(go.GetComponent<AudioSource>(), "the added source stays");
        }

        [Test]
        public void ADuplicateDroppedAtItsStartSetsNothingUp()
        {
            GameObject go = Make("Twice");
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 2));
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 2));
            Component[] both = go.GetComponents(typeof(TweenEngine));
            Frames(1);
            TweenEngine first = (TweenEngine)both[0], second = (TweenEngine)both[1];
            Assert.IsTrue(first.isRunning);
            Assert.IsNotNull(first.workPoints);
            Assert.IsFalse(second.isRunning);
            Assert.IsNull(second.workPoints, "no set-up for the dropped one");
            Assert.IsNull(second.applyStep);
            Assert.AreEqual(1, TweenEngine.CountEverywhere());
        }

        [Test]
        public void ARateOfZeroOrBelowIsRefused()
        {
            Native.BeginLogCapture();
            GameObject go = Make("No rate");
            TweenEngine.ScaleTo(go, TweenEngine.Hash("scaling", new Vector3(2, 2, 2), "rate", 0));
            TweenEngine.RotationTo(go, TweenEngine.Hash("axisY", 90, "rate", -1));
            TweenEngine.PositionTo(go, TweenEngine.Hash("axisX", 5, "rate", -2));
            Frames(3);
            Assert.AreEqual(3, Count(Native.TakeLog(), "rate must be above 0"));
            Assert.AreEqual(0, TweenEngine.CountOn(go));
            Assert.AreEqual(Vector3.one, go.transform.localScale);
            Assert.AreEqual(Vector3.zero, go.transform.position);
            Assert.AreEqual(0f, go.transform.eulerAngles.y);
        }

        [Test]
        public void VectorsEaseEachComponentByTheCurve()
        {
            Vector3 from = new Vector3(1, 2, 3), to = new Vector3(4, -5, 6.5f);
            var curves = new[] { new { name = "exponentialOut", f = (TweenEngine.EaseFunction)TweenEngine.EaseExponentialOut },
                                 new { name = "linear", f = (TweenEngine.EaseFunction)TweenEngine.EaseLinear },
                                 new { name = "bounceInOut", f = (TweenEngine.EaseFunction)TweenEngine.EaseBounceInOut } };
            foreach (var c in curves)
            {
                GameObject go = Make("Eased");
                go.transform.localScale = from;
                TweenEngine.ScaleTo(go, TweenEngine.Hash("scaling", to, "easing", c.name));
                Frames(1);
                foreach (float p in new float[] { 0f, 0.3f, 0.77f, 1.2f })
                {
                    ApplyAt(TweenOf(go), p);
                    Vector3 s = go.transform.localScale;
                    Assert.AreEqual(c.f(from.x, to.x, p), s.x, c.name + " x at " + p);
                    Assert.AreEqual(c.f(from.y, to.y, p), s.y, c.name + " y at " + p);
                    Assert.AreEqual(c.f(from.z, to.z, p), s.z, c.name + " z at " + p);
                }
            }
        }

        [Test]
        public void MovesReachTheirEndAndTakeTheirDurationFromRate()
        {
            GameObject go = Make("Mover");
            GameObject mark = Make("Mark");
            mark.transform.position = new Vector3(10, 0, 0);
            TweenEngine.PositionTo(go, TweenEngine.Hash("location", mark.transform, "rate", 2, "easing", "overshootOut"));
            mark.transform.position = new Vector3(-10, 0, 0);
            Frames(1);
            Assert.AreEqual(5f, TweenOf(go).duration, 1e-5, "length 10 at rate 2");
            Assert.AreEqual(new Vector3(10, 0, 0), TweenOf(go).workPoints[1], "the mark where it stood at the launch");
            ApplyAt(TweenOf(go), 1f);
            Assert.AreEqual(10f, go.transform.position.x, "exactly the end at 1");

            GameObject walker = Make("Path");
            TweenEngine.PositionTo(walker, TweenEngine.Hash("route", new Vector3[] { Vector3.zero, new Vector3(10, 0, 0) }, "rate", 10));
            Frames(1);
            Assert.AreEqual(3f, TweenOf(walker).duration, 1e-3, "measured phantom to phantom");
            Assert.AreEqual(4, TweenOf(walker).workPoints.Length, "no lead-in from the first point");

            GameObject from = Make("From route");
            from.transform.position = new Vector3(0, 0, 5);
            TweenEngine.PositionFrom(from, TweenEngine.Hash("route", new Vector3[] { Vector3.zero, new Vector3(1, 0, 0) }, "duration", 0.1, "easing", "elasticOut"));
            Assert.AreEqual(Vector3.zero, from.transform.position, "placed on the first point at once");
            Assert.AreEqual(3, ((Vector3[])TweenEngine.Tweens[0]["route"]).Length, "the route runs back to where it stood");
            Frames(12);
            AreNear(new Vector3(0, 0, 5), from.transform.position, 1e-5f, "back where it stood");

            Native.BeginLogCapture();
            GameObject single = Make("One point");
            TweenEngine.PositionTo(single, TweenEngine.Hash("route", new Vector3[] { Vector3.one }));
            Frames(2);
            Assert.AreEqual(1, Count(Native.TakeLog(), "at least two points"));
            Assert.AreEqual(Vector3.zero, single.transform.position);
            Assert.AreEqual(0, TweenEngine.CountOn(single));
        }

        [Test]
        public void RelativeMovesFollowTheSpaceAndTheObjectsAxes()
        {
            GameObject self = Make("Self");
            self.transform.rotation = Quaternion.Euler(0, 90, 0);
            TweenEngine.PositionAdd(self, TweenEngine.Hash("axisX", 2, "duration", 0.1, "faceTowards", new Vector3(0, 10, 0)));
            GameObject world = Make("World");
            world.transform.rotation = Quaternion.Euler(0, 90, 0);
            TweenEngine.PositionAdd(world, TweenEngine.Hash("axisX", 2, "duration", 0.1, "spaceMode", "world"));
            Frames(12);
            AreNear(new Vector3(0, 0, -2), self.transform.position, 1e-4f, "along its own axis");
            AreNear(new Vector3(2, 0, 0), world.transform.position, 1e-4f, "along the world's");
        }

        [Test]
        public void PathsRunThroughTheirPoints()
        {
            Vector3 p1 = new Vector3(1, 2, 3), p2 = new Vector3(4, 6, 3);
            Vector3[] c = TweenEngine.BuildControlPoints(new Vector3[] { p1, p2 });
            Assert.AreEqual(new Vector3[] { 2 * p1 - p2, p1, p2, 2 * p2 - p1 }, c);
            AreNear(p1 + (p2 - p1) * 0.3f, TweenEngine.SplinePoint(c, 0.3f), 1e-5f, "a straight segment at uniform speed");
            AreNear(p1 + (p2 - p1) * 1.5f, TweenEngine.PathPointAt(new Vector3[] { p1, p2 }, 1.5f), 1e-4f, "beyond the end");
            Assert.AreEqual(5f, TweenEngine.MeasurePath(new Vector3[] { p1, p2 }), 1e-4);

            Vector3[] corner = { Vector3.zero, new Vector3(1, 0, 0), new Vector3(1, 1, 0) };
            AreNear(new Vector3(1, 0, 0), TweenEngine.PathPointAt(corner, 0.5f), 1e-6f, "the middle point");
            Assert.AreEqual(new Vector3(1, 1, 0), TweenEngine.PathPointAt(corner, 1f));

            Vector3[] closed = { Vector3.zero, new Vector3(1, 0, 0), new Vector3(1, 1, 0), Vector3.zero };
            Vector3[] loop = TweenEngine.BuildControlPoints(closed);
            Assert.AreEqual(new Vector3(1, 1, 0), loop[0]);
            Assert.AreEqual(new Vector3(1, 0, 0), loop[loop.Length - 1]);

            Native.BeginLogCapture();
            GameObject go = Make("Placed");
            Assert.DoesNotThrow(() => TweenEngine.PlaceOnPath(go, new Vector3[0], 0.5f));
            Assert.DoesNotThrow(() => TweenEngine.PlaceOnPath(go, new Vector3[] { Vector3.one }, 0.5f));
            Assert.DoesNotThrow(() => TweenEngine.PlaceOnPath(go, corner, -0.5f));
            Assert.AreEqual(3, Count(Native.TakeLog(), "path"));
            Assert.AreEqual(Vector3.zero, go.transform.position);
            TweenEngine.PlaceOnPath(go, corner, 1f);
            Assert.AreEqual(new Vector3(1, 1, 0), go.transform.position);

            Native.BeginLogCapture();
            TweenEngine.ShowLineOverlay(corner);
            TweenEngine.ShowPath(corner);
            Assert.AreEqual(2, Count(Native.TakeLog(), "gizmos only"), "one error per segment, none for gizmos");
        }

        [Test]
        public void TurnsTakeTheShortWayOnlyForTo()
        {
            var cases = new[] { new { from = 350f, to = 10f, end = 370f }, new { from = 10f, to = 350f, end = -10f },
                                new { from = 0f, to = 720f, end = 360f }, new { from = 0f, to = 180f, end = 180f } };
            foreach (var c in cases)
            {
                GameObject go = Make("Turn");
                go.transform.eulerAngles = new Vector3(0, c.from, 0);
                TweenEngine.RotationTo(go, TweenEngine.Hash("axisY", c.to, "duration", 0.1));
                Frames(1);
                float start = TweenOf(go).workPoints[0].y;
                Assert.AreEqual(c.end - c.from, TweenOf(go).workPoints[1].y - start, 1e-3, c.from + " to " + c.to);
                Frames(10);
                Assert.AreEqual(Mathf.Repeat(c.to, 360f), Mathf.Repeat(go.transform.eulerAngles.y + 0.001f, 360f), 0.01f, c.from + " to " + c.to);
            }

            GameObject by = Make("By");
            TweenEngine.RotationBy(by, TweenEngine.Hash("quantity", new Vector3(0, 2, 0), "duration", 0.1));
            GameObject add = Make("Add");
            TweenEngine.RotationAdd(add, TweenEngine.Hash("axisY", 720, "duration", 0.1));
            GameObject half = Make("Half");
            TweenEngine.RotationBy(half, TweenEngine.Hash("axisY", 0.5, "duration", 0.1, "easing", "linear"));
            Frames(1);
            Assert.AreEqual(720f, TweenOf(by).workPoints[1].y - TweenOf(by).workPoints[0].y, 1e-3);
            Assert.AreEqual(720f, TweenOf(add).workPoints[1].y - TweenOf(add).workPoints[0].y, 1e-3);
            Frames(10);
            Assert.AreEqual(180f, half.transform.eulerAngles.y, 0.01f);
        }

        [Test]
        public void FacingTurnsTowardItsTarget()
        {
            GameObject go = Make("Facing");
            TweenEngine.FacingTo(go, TweenEngine.Hash("faceTowards", new Vector3(5, 5, 0), "onlyAxis", "axisY", "duration", 0.1, "easing", "linear"));
            Frames(12);
            Assert.AreEqual(90f, go.transform.eulerAngles.y, 0.01f);
            Assert.AreEqual(0f, go.transform.eulerAngles.x, 0.01f, "only the y angle turns");

            Native.BeginLogCapture();
            GameObject blind = Make("No target");
            TweenEngine.FacingFollow(blind, TweenEngine.Hash("duration", 1));
            Assert.AreEqual(1, Count(Native.TakeLog(), "needs faceTowards"));
        }

        [Test]
        public void PunchesSwingAndShakesStayWithinTheirBoundAndBothEndAtTheStart()
        {
            GameObject go = Make("Punched");
            go.transform.position = new Vector3(1, 1, 1);
            TweenEngine.PositionPunch(go, TweenEngine.Hash("quantity", new Vector3(1, 0, -1), "duration", 2, "easing", "linear"));
            Frames(1);
            TweenEngine punch = TweenOf(go);
            Assert.AreEqual(EasingCurve.recoil, punch.easing);
            float[] at = { 0.05f, 0.1f, 0.15f, 0.2f };
            float[] offsets = { 0.6124f, 0.4330f, 0f, -0.2165f };
            for (int i = 0; i < at.Length; ++i)
            {
                ApplyAt(punch, at[i]);
                AreNear(new Vector3(1 + offsets[i], 1, 1 - offsets[i]), go.transform.position, 2e-4f, "punch at " + at[i]);
            }
            ApplyAt(punch, 1f);
            AreNear(new Vector3(1, 1, 1), go.transform.position, 1e-6f, "the punch undone");

            GameObject shaken = Make("Shaken");
            shaken.transform.position = new Vector3(2, 3, 4);
            TweenEngine.PositionShake(shaken, TweenEngine.Hash("axisX", 1, "duration", 2, "realTime", true));
            Frames(1);
            TweenEngine shake = TweenOf(shaken);
            bool moved = false;
            for (int i = 0; i < 20; ++i)
            {
                ApplyAt(shake, 0.5f);
                Vector3 p = shaken.transform.position;
                Assert.LessOrEqual(Mathf.Abs(p.x - 2f), 0.5f);
                Assert.AreEqual(3f, p.y);
                Assert.AreEqual(4f, p.z);
                moved |= p.x != 2f;
            }
            Assert.IsTrue(moved);
            ApplyAt(shake, 1f);
            Assert.AreEqual(new Vector3(2, 3, 4), shaken.transform.position);

            GameObject both = Make("Shaken and punched");
            TweenEngine.PositionShake(both, new Vector3(1, 0, 0), 1f);
            TweenEngine.PositionPunch(both, new Vector3(1, 0, 0), 1f);
            Frames(2);
            Assert.AreEqual(2, TweenEngine.CountOn(both), "a shake and a punch do not conflict");
        }

        [Test]
        public void EveryFamilyEndsExactlyOnItsEnd()
        {
            GameObject lit = Make("Lit");
            Light light = lit.AddComponent<Light>();
            light.color = new Color(0, 0, 0, 1);
            GameObject child = Make("Child");
            child.transform.parent = lit.transform;
            Light childLight = child.AddComponent<Light>();
            GameObject mover = Make("Mover");
            GameObject scaler = Make("Scaler");
            GameObject turner = Make("Turner");
            GameObject puncher = Make("Puncher");
            puncher.transform.localScale = new Vector3(2, 2, 2);
            string[] curves = { "bounceOut", "elasticInOut", "springy", "overshootOut", "exponentialOut" };
            foreach (string curve in curves)
            {
                TweenEngine.ColourTo(lit, TweenEngine.Hash("tint", new Color(0.3f, 0.6f, 0.9f, 1), "opacity", 0.5, "duration", 0.1, "easing", curve));
                TweenEngine.PositionTo(mover, TweenEngine.Hash("location", new Vector3(0.3f, 0.7f, 1.1f), "duration", 0.1, "easing", curve));
                TweenEngine.ScaleTo(scaler, TweenEngine.Hash("scaling", new Vector3(0.3f, 0.7f, 1.1f), "duration", 0.1, "easing", curve));
                TweenEngine.RotationTo(turner, TweenEngine.Hash("angles", new Vector3(10.3f, 20.7f, 30.1f), "duration", 0.1, "easing", curve));
                TweenEngine.ScalePunch(puncher, TweenEngine.Hash("quantity", new Vector3(1, 1, 1), "duration", 0.1, "easing", curve));
                Frames(12);
                Assert.AreEqual(new Color(0.3f, 0.6f, 0.9f, 0.5f), light.color, curve);
                Assert.AreEqual(new Color(0.3f, 0.6f, 0.9f, 0.5f), childLight.color, "the child's own tween, " + curve);
                Vector3 p = mover.transform.position, s = scaler.transform.localScale;
                Assert.IsTrue(p.x == 0.3f && p.y == 0.7f && p.z == 1.1f, curve + " " + p);
                Assert.IsTrue(s.x == 0.3f && s.y == 0.7f && s.z == 1.1f, curve + " " + s);
                AreNear(new Vector3(10.3f, 20.7f, 30.1f), turner.transform.eulerAngles, 1e-3f, curve);
                Assert.IsTrue(puncher.transform.localScale == new Vector3(2, 2, 2), curve);
                Assert.AreEqual(0, TweenEngine.CountEverywhere(), curve);
                mover.transform.position = Vector3.zero;
                scaler.transform.localScale = Vector3.one;
            }

            TweenEngine.ColourFrom(lit, TweenEngine.Hash("tint", Color.red, "quantity", 0.25, "opacity", 0.75, "withChildren", false, "startDelay", 0.2));
            Assert.AreEqual(new Color(1, 0, 0, 0.25f), light.color, "the start at once, before the delay");
            Assert.IsFalse(TweenEngine.Tweens[0].ContainsKey("quantity"));
            Frames(1);
            Assert.AreEqual(new Color(1, 0, 0, 0.25f), light.color, "held through the delay");
            Assert.AreEqual(1, TweenEngine.CountEverywhere(), "the child is left alone");
        }

        [Test]
        public void AudioTweensDriveVolumeAndPitch()
        {
            GameObject go = Make("Audio");
            AudioSource source = go.AddComponent<AudioSource>();
            source.volume = 1f;
            source.pitch = 1f;
            TweenEngine.AudioTo(go, TweenEngine.Hash("soundVolume", 0.25, "duration", 0.1, "easing", "bounceIn"));
            Frames(12);
            Assert.AreEqual(0.25f, source.volume);
            Assert.AreEqual(1f, source.pitch, "the pitch stays");

            TweenEngine.AudioFrom(go, TweenEngine.Hash("soundVolume", 0.5, "soundPitch", 2, "startDelay", 0.2, "duration", 0.1));
            Assert.AreEqual(0.5f, source.volume);
            Assert.AreEqual(2f, source.pitch);
            Frames(30);
            Assert.AreEqual(0.25f, source.volume);
            Assert.AreEqual(1f, source.pitch);

            Native.BeginLogCapture();
            TweenEngine.AudioFrom(go, TweenEngine.Hash("soundPitch", 0, "duration", 0.1));
            GameObject silent = Make("Silent");
            TweenEngine.AudioFrom(silent, TweenEngine.Hash("soundVolume", 0.5));
            TweenEngine.SoundShot(silent, TweenEngine.Hash("startDelay", 0.5));
            string log = Native.TakeLog();
            Assert.AreEqual(1, Count(log, "above 0"));
            Assert.AreEqual(1, Count(log, "needs an audio source"));
            Assert.AreEqual(1, Count(log, "needs a clip"));
            Assert.AreEqual(0, TweenEngine.CountEverywhere());
        }
    }
}

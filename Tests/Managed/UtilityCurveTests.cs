using System;
using System.Collections.Generic;
using NUnit.Framework;
using ScriptUtilities;
using VireoEngine;

namespace VireoEngineTests
{
    // Keeps the lines and colours a curve drawing sends.
    public class GizmoRecorder : IGizmoLines
    {
        public readonly List<string> calls = new List<string>();
        public Color colour;

        public void SetColor(Color c) { colour = c; calls.Add("colour " + c.r + " " + c.g + " " + c.b); }
        public void DrawLine(Vector3 from, Vector3 to) { calls.Add("line " + colour.r + " " + colour.g + " " + colour.b); }

        public int Lines(string colourName)
        {
            int count = 0;
            foreach (string call in calls)
                if (call == "line " + colourName)
                    ++count;
            return count;
        }
    }

    [TestFixture]
    public class UtilityCurveTests
    {
        static void Same(Vector3 expected, Vector3 actual, string what)
        {
            Assert.AreEqual(expected.x, actual.x, what + " x");
            Assert.AreEqual(expected.y, actual.y, what + " y");
            Assert.AreEqual(expected.z, actual.z, what + " z");
        }

        public static readonly object[] EasingCases =
        {
            // form, t, kind, expected (single precision, exact)
            new object[] { "in", 0.5, EasingType.Sine, 0.29289323f },
            new object[] { "out", 0.5, EasingType.Sine, 0.70710677f },
            new object[] { "inout", 0.25, EasingType.Sine, 0.1464466f },
            new object[] { "in", 0.0, EasingType.Sine, 0f },
            new object[] { "in", 0.49, EasingType.Step, 0f },
            new object[] { "in", 0.5, EasingType.Step, 1f },
            new object[] { "out", 0.49, EasingType.Step, 0f },
            new object[] { "out", 0.5, EasingType.Step, 1f },
            new object[] { "inout", 0.49, EasingType.Step, 0f },
            new object[] { "inout", 0.5, EasingType.Step, 1f },
            new object[] { "in", double.NaN, EasingType.Step, 1f },
            new object[] { "out", 0.5, EasingType.Quadratic, 0.75f },
            new object[] { "out", 0.5, EasingType.Cubic, 0.875f },
            new object[] { "inout", 0.25, EasingType.Quadratic, 0.125f },
            new object[] { "inout", 0.75, EasingType.Quadratic, 0.875f },
            new object[] { "inout", 0.5, EasingType.Quadratic, 0.5f },
            new object[] { "in", 1.5, EasingType.Quadratic, 2.25f },
        };

        static float Form(string form, double t, EasingType kind)
        {
            return form == "in" ? Easing.EaseIn(t, kind) : form == "out" ? Easing.EaseOut(t, kind) : Easing.EaseInOut(t, kind);
        }

        [TestCaseSource("EasingCases")]
        public void EasingGivesTheSinglePrecisionValue(string form, double t, EasingType kind, float expected)
        {
            Assert.AreEqual(expected, Form(form, t, kind));
        }

        [Test]
        public void EveryKindMapsTheEndsAndTheRoundingLeavesTwoExceptions()
        {
            foreach (EasingType kind in Enum.GetValues(typeof(EasingType)))
                foreach (string form in new[] { "in", "out", "inout" })
                {
                    Assert.AreEqual(1f, Form(form, 1.0, kind), form + " " + kind + " at 1");
                    if (kind != EasingType.Sine || form != "inout")
                        Assert.AreEqual(0f, Form(form, 0.0, kind), form + " " + kind + " at 0");
                }
            float sineInOut = Easing.SineEaseInOut(0.0);
            Assert.Greater(sineInOut, 0f);
            Assert.Less(sineInOut, 1e-15f);
            Assert.AreEqual(0f, Easing.SineEaseIn(0.0));
            Assert.IsTrue(1f / Easing.PowerEaseOut(0.0, 2) < 0f, "-0 for an even power");
            Assert.IsFalse(1f / Easing.PowerEaseOut(0.0, 3) < 0f);
        }

        [Test]
        public void TwoKindsBlendsAndLerpFollowTheirFormulas()
        {
            Assert.AreEqual(Easing.EaseInOut(0.25, EasingType.Quadratic), Easing.EaseInOut(0.25, EasingType.Quadratic, EasingType.Linear));
            Assert.AreEqual(0.75f, Easing.EaseInOut(0.75, EasingType.Quadratic, EasingType.Linear));
            Assert.AreEqual(0.375f, Easing.Ease(0.5, 0.5f, EasingType.Quadratic));
            Assert.AreEqual(0.75f, Easing.Ease(0.5, -1f, EasingType.Quadratic));
            Assert.AreEqual(0.5f, Easing.Ease(0.5, 0f, EasingType.Quadratic));
            Assert.AreEqual(5f, Easing.Lerp(2, 4, 1.5));
            foreach (int kind in new[] { 7, -1 })
            {
                Assert.Throws<ArgumentOutOfRangeException>(() => Easing.EaseIn(0.5, (EasingType)kind));
                Assert.Throws<ArgumentOutOfRangeException>(() => Easing.EaseOut(0.5, (EasingType)kind));
                Assert.Throws<ArgumentOutOfRangeException>(() => Easing.EaseInOut(0.5, (EasingType)kind));
                Assert.Throws<ArgumentOutOfRangeException>(() => Easing.Ease(0.5, 1f, (EasingType)kind));
            }
        }

        [Test]
        public void BezierCurvesMatchTheirPointsAndDerivatives()
        {
            Vector3 o = Vector3.zero;
            Same(new Vector3(1, 1, 0), QuadraticBezier.Interpolate(o, new Vector3(2, 0, 0), new Vector3(1, 2, 0), 0.5f), "quadratic");
            Same(new Vector3(2, 0, 0), QuadraticBezier.Velocity(o, new Vector3(2, 0, 0), new Vector3(1, 2, 0), 0.5f), "quadratic velocity");
            Vector3 s = new Vector3(0.3f, -1.7f, 2.9f), e = new Vector3(5.1f, 0.2f, -3.3f), c1 = new Vector3(1, 7, 1), c2 = new Vector3(-4, 2, 8);
            Same(s, CubicBezier.Interpolate(s, e, c1, c2, 0f), "cubic start");
            Same(e, CubicBezier.Interpolate(s, e, c1, c2, 1f), "cubic end");
            foreach (float t in new[] { 0f, 0.3f, 0.5f, 1f })
                Same(new Vector3(3, 0, 0), CubicBezier.Velocity(o, new Vector3(3, 0, 0), new Vector3(1, 0, 0), new Vector3(2, 0, 0), t),
                     "cubic velocity at " + t);
        }

        [Test]
        public void CatmullRomPicksItsSectionAndKeepsConstantSpeedOnThePolygon()
        {
            Vector3[] four = { new Vector3(-1, 0, 0), new Vector3(0, 0, 0), new Vector3(1, 1, 0), new Vector3(2, 0, 0) };
            Same(four[1], CatmullRom.Interpolate(four, 0f), "start");
            Same(four[2], CatmullRom.Interpolate(four, 1f), "end");
            Vector3[] five = { new Vector3(-1, 0, 0), new Vector3(0, 0, 0), new Vector3(1, 1, 0), new Vector3(2, 0, 0), new Vector3(3, 3, 0) };
            Same(five[2], CatmullRom.Interpolate(five, 0.5f), "second section starts at element 2");
            Vector3 first = CatmullRom.Interpolate(five, 0.49f);
            Assert.Less(first.x, 1f, "0.49 lies in the first section");
            Assert.Throws<IndexOutOfRangeException>(() => CatmullRom.Interpolate(new Vector3[3], 0.5f));

            Vector3 p0 = Vector3.zero, p1 = new Vector3(1, 0, 0), p2 = new Vector3(1, 3, 0);
            Vector3[] padded = { p0, p0, p1, p2, p2 };
            Same(p1, CatmullRom.InterpolateConstantSpeed(padded, 0.25f), "the boundary belongs to the first section");
            Vector3[] repeated = { p0, p0, p1, p1, p2, p2 };
            Same(p1, CatmullRom.InterpolateConstantSpeed(repeated, 0.25f), "the zero-length section is skipped");
            Vector3 mid = CatmullRom.InterpolateConstantSpeed(repeated, 0.625f);
            Assert.AreEqual(1f, mid.x, 1e-5f, "inside the last section");
            // No section covers these: the curve's end comes back instead of a read past the end.
            Vector3[] together = { p1, p1, p1, p1, p1 };
            Same(p1, CatmullRom.InterpolateConstantSpeed(together, 0.5f), "all in one place");
            Same(p2, CatmullRom.InterpolateConstantSpeed(padded, 1.5f), "t above 1");
            Same(p2, CatmullRom.InterpolateConstantSpeed(padded, -0.5f), "t below 0");
        }

        [Test]
        public void DrawingsSendTheirLinesAndLeaveTheColourBlue()
        {
            GizmoRecorder recorder = new GizmoRecorder();
            CurveGizmos.Lines = recorder;
            try
            {
                CubicBezier.GizmoDraw(Vector3.zero, new Vector3(3, 0, 0), new Vector3(1, 1, 0), new Vector3(2, 1, 0), 0.5f);
                Assert.AreEqual(2, recorder.Lines("1 0 0"), "the hull");
                Assert.AreEqual(20, recorder.Lines("1 1 1"), "the curve");
                Assert.AreEqual(1, recorder.Lines("0 0 1"), "the velocity");
                Assert.AreEqual(new Color(0, 0, 1, 1), recorder.colour);
                foreach (Action draw in new Action[] {
                    () => QuadraticBezier.GizmoDraw(Vector3.zero, Vector3.one, Vector3.up, 0.2f),
                    () => CatmullRom.GizmoDraw(new Vector3[] { Vector3.zero, Vector3.one, Vector3.up, Vector3.right }, 0.2f),
                    () => Spline.GizmoDraw(new Vector3[] { Vector3.zero, Vector3.one, Vector3.up, Vector3.right, new Vector3(-1, 0, 0) }, 0.7f) })
                {
                    recorder.colour = Color.red;
                    draw();
                    Assert.AreEqual(new Color(0, 0, 1, 1), recorder.colour);
                }
            }
            finally
            {
                CurveGizmos.Lines = null;
            }
            Assert.IsInstanceOf<EngineGizmoLines>(CurveGizmos.Lines);
            // The engine's gizmos take the same drawing (they draw nothing in the player).
            Spline.GizmoDraw(new Vector3[] { Vector3.zero, Vector3.one }, 0.5f);
        }

        [Test]
        public void SplinesTakeTheirShapeFromTheirCount()
        {
            Same(Vector3.zero, new Spline().GetPoint(0.3f), "no points");
            Same(Vector3.one, new Spline(new[] { Vector3.one }).GetPoint(0.7f), "one point");
            Spline two = new Spline(new[] { Vector3.zero, new Vector3(10, 0, 0) });
            Same(Vector3.zero, two.GetPoint(-0.5f), "clamped below");
            Same(new Vector3(10, 0, 0), two.GetPoint(1.5f), "clamped above");
            Same(new Vector3(1, 1, 0), new Spline(new[] { Vector3.zero, new Vector3(1, 2, 0), new Vector3(2, 0, 0) }).GetPoint(0.5f), "three");
            Spline line4 = new Spline(new[] { Vector3.zero, new Vector3(1, 0, 0), new Vector3(2, 0, 0), new Vector3(3, 0, 0) });
            foreach (float t in new[] { 0f, 0.4f, 1f })
                Same(new Vector3(3, 0, 0), line4.GetVelocity(t), "cubic velocity " + t);
            Vector3[] points = { Vector3.zero, new Vector3(1, 2, 0), new Vector3(3, 2, 1), new Vector3(4, 0, 0), new Vector3(6, 1, 2) };
            Spline five = new Spline(points);
            Same(points[0], five.GetPoint(0f), "first");
            Same(points[4], five.GetPoint(1f), "last");
            for (int i = 0; i < points.Length; ++i)
                Same(points[i], five.GetPoint(i / 4f), "through point " + i);
            Same(points[0], five.GetPointConstantSpeed(0f), "constant speed starts at the first point");
            Spline north = new Spline(new[] { Vector3.zero, new Vector3(0, 0, 5) });
            Quaternion q = north.GetRotation(0.1f, 0.9f);
            Assert.AreEqual(Quaternion.identity.w, q.w, 1e-6f);
            Assert.AreEqual(0f, q.y, 1e-6f);
            Assert.AreEqual(0, Spline.ToPoints(null).Length);
            Assert.Throws<NullReferenceException>(() => { Vector3 v = new Spline()[0]; });
            Assert.AreEqual(0.5f, Spline.EaseParameter(0.5f, 3, false, false));
            Assert.AreEqual(0.25f, Spline.EaseParameter(0.5f, 3, true, false));
        }
    }
}

using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using NUnit.Framework;
using VireoEngine;
using Random = VireoEngine.Random;

namespace VireoEngineTests
{
    [TestFixture]
    public class VectorTests
    {
        [Test]
        public void EqualityHasASquaredDistanceToleranceAndNaNFailsBothOperators()
        {
            Assert.IsTrue(new Vector3(1, 2, 3) == new Vector3(1, 2, 3.000001f));
            // The squared difference rounds to exactly 9.99999944e-11: not below the threshold.
            Assert.IsFalse(Vector3.zero == new Vector3(0, 0, 0.00001f));
            Assert.IsTrue(Vector3.zero != new Vector3(0, 0, 0.00001f));
            Assert.IsTrue(Vector3.zero == new Vector3(0, 0, 0.0000099f));
            Vector3 nan = new Vector3(float.NaN, 0, 0);
            Vector3 same = nan;
            Assert.IsFalse(nan == same);
            Assert.IsFalse(nan != same);
            Assert.IsTrue(new Vector2(1, 2) == new Vector2(1, 2.000001f));
            Assert.IsFalse(new Vector4(0, 0, 0, 0.00001f) == Vector4.zero);
        }

        [Test]
        public void EqualsIsExactButNaNMatchesAndSignedZerosMatch()
        {
            Assert.IsTrue(Vector3.zero.Equals(new Vector3(-0f, 0, 0)));
            Vector3 nan = new Vector3(float.NaN, 1, 2);
            Assert.IsTrue(nan.Equals(nan));
            Assert.IsFalse(Vector3.zero.Equals(new Vector2(0, 0)));
            Assert.IsFalse(Vector3.zero.Equals(null));
            Assert.IsFalse(new Vector3(1, 2, 3).Equals(new Vector3(1, 2, 3.000001f)));
        }

        [Test]
        public void HashesAreTheFloatBitsShifted()
        {
            Assert.AreEqual(0, Vector3.zero.GetHashCode());
            Assert.AreEqual(-2147483648, new Vector3(-0f, 0, 0).GetHashCode());
            // 1.0f is 0x3F800000; << 2 drops the top bits, >> 2 sign-extends.
            Assert.AreEqual(unchecked((int)0xFE000000), new Vector2(0, 1).GetHashCode());
            Assert.AreEqual(0x0FE00000, new Vector3(0, 0, 1).GetHashCode());
            Assert.AreEqual(unchecked((int)0xC0000000), new Vector4(0, 0, 0, -0f).GetHashCode());
        }

        [Test]
        public void NormalizeHasALengthThreshold()
        {
            Assert.IsTrue(Vector3.Normalize(new Vector3(0, 0, 0.00001f)).Equals(Vector3.zero));
            Assert.IsTrue(new Vector3(0, 0, 0.0000101f).normalized.Equals(new Vector3(0, 0, 1)));
            Assert.IsTrue(new Vector3(float.NaN, 0, 0).normalized.Equals(Vector3.zero));
            Vector3 v = new Vector3(0, 3, 4);
            v.Normalize();
            Assert.AreEqual(0.6f, v.y);
            Assert.AreEqual(0.8f, v.z);
        }

        [Test]
        public void LerpClampsAndMoveTowardsStopsAtTheTarget()
        {
            Vector3 a = new Vector3(1, 2, 3);
            Vector3 b = new Vector3(5, 6, 7);
            Assert.IsTrue(Vector3.Lerp(a, b, -1).Equals(a));
            Assert.IsTrue(Vector3.Lerp(a, b, 2).Equals(b));
            Assert.IsTrue(Vector2.Lerp(new Vector2(0, 0), new Vector2(2, 4), 0.5f).Equals(new Vector2(1, 2)));

            Vector3 target = new Vector3(3, 4, 0);
            Assert.IsTrue(Vector3.MoveTowards(Vector3.zero, target, 5).Equals(target));
            Assert.IsTrue(Vector3.MoveTowards(target, target, 0).Equals(target));
            Assert.IsTrue(Vector3.MoveTowards(Vector3.zero, new Vector3(10, 0, 0), -1).Equals(new Vector3(-1, 0, 0)));
        }

        [Test]
        public void ClampMagnitudeScalesDownAndANegativeLengthFlips()
        {
            Assert.IsTrue(Vector3.ClampMagnitude(new Vector3(3, 4, 0), 2).Equals(new Vector3(1.2f, 1.6f, 0)));
            Assert.IsTrue(Vector3.ClampMagnitude(new Vector3(3, 4, 0), -2).Equals(new Vector3(-1.2f, -1.6f, 0)));
            Assert.IsTrue(Vector3.ClampMagnitude(new Vector3(3, 4, 0), 6).Equals(new Vector3(3, 4, 0)));
        }

        [Test]
        public void SmoothDampThatWouldPassTheGoalStopsOnIt()
        {
            Vector3 velocity = new Vector3(100, 0, 0);
            Vector3 result = Vector3.SmoothDamp(Vector3.zero, new Vector3(1, 0, 0), ref velocity, 0.1f, float.PositiveInfinity, 1f);
            Assert.IsTrue(result.Equals(new Vector3(1, 0, 0)));
            Assert.IsTrue(velocity.Equals(Vector3.zero));

            // A step short of the goal: the spring of Mathf.SmoothDamp on one axis.
            Vector3 v3 = new Vector3(1, 0, 0);
            Vector3 moved = Vector3.SmoothDamp(Vector3.zero, Vector3.zero, ref v3, 1f, float.PositiveInfinity, 0.1f);
            Assert.AreEqual(0.0819, moved.x, 1e-4);
            Assert.AreEqual(0.655, v3.x, 1e-3);
        }

        [Test]
        public void SlerpClampsTAndRotateTowardsTurnsByTheRadians()
        {
            Vector3 right = Vector3.right;
            Vector3 up = Vector3.up;
            Assert.IsTrue(Vector3.Slerp(right, up, 3).Equals(Vector3.Slerp(right, up, 1)));
            Assert.IsTrue(Vector3.Slerp(right, up, 1) == up);
            Assert.IsTrue(Vector3.Slerp(right, up, -2).Equals(Vector3.Slerp(right, up, 0)));
            Vector3 half = Vector3.RotateTowards(right, up, 0.7853982f, 0);
            Assert.AreEqual(0.70710677f, half.x, 1e-6);
            Assert.AreEqual(0.70710677f, half.y, 1e-6);
        }

        [Test]
        public void CrossMinMaxAndConversions()
        {
            Assert.IsTrue(Vector3.Cross(Vector3.right, Vector3.up).Equals(Vector3.forward));
            Assert.IsTrue(Vector3.Min(new Vector3(1, 5, float.NaN), new Vector3(2, 3, 1)).Equals(new Vector3(1, 3, 1)));
            Assert.IsTrue(Vector3.Max(new Vector3(1, 5, 0), new Vector3(2, 3, 0)).Equals(new Vector3(2, 5, 0)));
            Vector3 v3 = new Vector2(1, 2);
            Assert.IsTrue(v3.Equals(new Vector3(1, 2, 0)));
            Vector2 v2 = new Vector3(1, 2, 3);
            Assert.IsTrue(v2.Equals(new Vector2(1, 2)));
            Vector4 v4 = new Vector2(1, 2);
            Assert.IsTrue(v4.Equals(new Vector4(1, 2, 0, 0)));
            Assert.AreEqual(5f, Vector3.Distance(new Vector3(3, 4, 0), Vector3.zero));
        }

        [Test]
        public void TheVector4IndexerRefusesOutOfRangeIndices()
        {
            Vector4 v = new Vector4(1, 2, 3, 4);
            Assert.AreEqual(4f, v[3]);
            v[0] = 9;
            Assert.AreEqual(9f, v.x);
            float ignored;
            Assert.Throws<IndexOutOfRangeException>(() => ignored = v[4]);
            Assert.Throws<IndexOutOfRangeException>(() => ignored = v[-1]);
            Assert.Throws<IndexOutOfRangeException>(() => v[4] = 0);
            Assert.IsTrue(v.Equals(new Vector4(9, 2, 3, 4)));
        }

        [Test]
        public void ToStringUsesTheInvariantCulture()
        {
            System.Globalization.CultureInfo saved = System.Threading.Thread.CurrentThread.CurrentCulture;
            try
            {
                System.Threading.Thread.CurrentThread.CurrentCulture = new System.Globalization.CultureInfo("de-DE");
                Assert.AreEqual("(1.5, 2.0, -3.0)", new Vector3(1.5f, 2, -3).ToString());
                Assert.AreEqual("RGBA(0.500, 1.000, 0.000, 1.000)", new Color(0.5f, 1, 0).ToString());
            }
            finally
            {
                System.Threading.Thread.CurrentThread.CurrentCulture = saved;
            }
        }

        [Test]
        public void TheManagedLayoutsAreTheNativeOnes()
        {
            Assert.IsTrue(Native.CheckValueTypeLayouts());
        }

        static int Bits(float f) { return BitConverter.ToInt32(BitConverter.GetBytes(f), 0); }

        static void Same(float[] expected, float[] actual, string what)
        {
            for (int k = 0; k < expected.Length; ++k)
                Assert.AreEqual(Bits(expected[k]), Bits(actual[k]), what + " component " + k);
        }

        static float[] Of(Vector2 v) { return new[] { v.x, v.y }; }
        static float[] Of(Vector3 v) { return new[] { v.x, v.y, v.z }; }
        static float[] Of(Vector4 v) { return new[] { v.x, v.y, v.z, v.w }; }
        static float[] Of(Color c) { return new[] { c.r, c.g, c.b, c.a }; }

        // The operators answer the arithmetic of each component, bit for bit (overflow, NaN,
        // signed zero and subnormal values included), and leave the values they were given as
        // they were, also when both operands are the same variable.
        [Test]
        public void ArithmeticOperatorsWorkPerComponentAndLeaveTheirOperands()
        {
            float[] values = { 0.1f, -2.5f, 3e38f, -0f, float.NaN, 1.5e-39f, 7f, float.NegativeInfinity };
            int n = values.Length;
            for (int i = 0; i < n; ++i)
            {
                float p = values[i], q = values[(i + 1) % n], r = values[(i + 2) % n], t = values[(i + 3) % n];
                float d = values[(i + 5) % n];
                string at = " at " + i;

                Vector3 a3 = new Vector3(p, q, r), b3 = new Vector3(t, p, q);
                Same(new[] { p + t, q + p, r + q }, Of(a3 + b3), "Vector3 +" + at);
                Same(new[] { p - t, q - p, r - q }, Of(a3 - b3), "Vector3 -" + at);
                Same(new[] { -p, -q, -r }, Of(-a3), "Vector3 negation" + at);
                Same(new[] { p * d, q * d, r * d }, Of(a3 * d), "Vector3 * float" + at);
                Same(new[] { p * d, q * d, r * d }, Of(d * a3), "float * Vector3" + at);
                Same(new[] { p / d, q / d, r / d }, Of(a3 / d), "Vector3 /" + at);
                Same(new[] { p + p, q + q, r + r }, Of(a3 + a3), "Vector3 + itself" + at);
                Same(new[] { p, q, r }, Of(a3), "Vector3 left operand" + at);
                Same(new[] { t, p, q }, Of(b3), "Vector3 right operand" + at);

                Vector2 a2 = new Vector2(p, q), b2 = new Vector2(r, t);
                Same(new[] { p + r, q + t }, Of(a2 + b2), "Vector2 +" + at);
                Same(new[] { p - r, q - t }, Of(a2 - b2), "Vector2 -" + at);
                Same(new[] { -p, -q }, Of(-a2), "Vector2 negation" + at);
                Same(new[] { p * d, q * d }, Of(a2 * d), "Vector2 * float" + at);
                Same(new[] { p * d, q * d }, Of(d * a2), "float * Vector2" + at);
                Same(new[] { p - p, q - q }, Of(a2 - a2), "Vector2 - itself" + at);
                Same(new[] { p, q }, Of(a2), "Vector2 left operand" + at);
                Same(new[] { r, t }, Of(b2), "Vector2 right operand" + at);

                Vector4 a4 = new Vector4(p, q, r, t), b4 = new Vector4(d, r, p, q);
                Same(new[] { p + d, q + r, r + p, t + q }, Of(a4 + b4), "Vector4 +" + at);
                Same(new[] { p - d, q - r, r - p, t - q }, Of(a4 - b4), "Vector4 -" + at);
                Same(new[] { p * d, q * d, r * d, t * d }, Of(a4 * d), "Vector4 * float" + at);
                Same(new[] { p, q, r, t }, Of(a4), "Vector4 left operand" + at);
                Same(new[] { d, r, p, q }, Of(b4), "Vector4 right operand" + at);

                Color a = new Color(p, q, r, t), b = new Color(d, r, p, q);
                Same(new[] { p + d, q + r, r + p, t + q }, Of(a + b), "Color +" + at);
                Same(new[] { p - d, q - r, r - p, t - q }, Of(a - b), "Color -" + at);
                Same(new[] { p * d, q * d, r * d, t * d }, Of(a * d), "Color * float" + at);
                Same(new[] { p, q, r, t }, Of(a), "Color left operand" + at);
                Same(new[] { d, r, p, q }, Of(b), "Color right operand" + at);
            }
        }
    }

    [TestFixture]
    public class QuaternionAndMatrixTests
    {
        static Quaternion q1 = new Quaternion(0.1f, 0.2f, 0.3f, 0.9273618f);
        static Quaternion q2 = new Quaternion(-0.5f, 0.5f, 0.5f, 0.5f);

        [Test]
        public void RotatingAVectorMatchesTheNativeKernelBitForBit()
        {
            Vector3[] points = { new Vector3(1, 2, 3), new Vector3(-7.5f, 0.25f, 100), new Vector3(1e-3f, -1e3f, 0) };
            foreach (Vector3 p in points)
            {
                Vector3 point = p;
                Vector3 managed = q1 * point;
                Vector3 native = Native.RotateVector(ref q1, ref point);
                Assert.AreEqual(native.x, managed.x);
                Assert.AreEqual(native.y, managed.y);
                Assert.AreEqual(native.z, managed.z);
            }
            Assert.IsTrue((Quaternion.identity * new Vector3(1, 2, 3)).Equals(new Vector3(1, 2, 3)));
        }

        [Test]
        public void TheProductMatchesTheNativeProduct()
        {
            Quaternion managed = q1 * q2;
            Quaternion native = Native.MultiplyQuaternions(ref q1, ref q2);
            Assert.AreEqual(native.x, managed.x, 1e-7);
            Assert.AreEqual(native.y, managed.y, 1e-7);
            Assert.AreEqual(native.z, managed.z, 1e-7);
            Assert.AreEqual(native.w, managed.w, 1e-7);
            // a after b: 90 degrees about y after 90 about x takes +Z to +X... by way of -Y.
            Quaternion rx = Quaternion.AngleAxis(90, Vector3.right);
            Quaternion ry = Quaternion.AngleAxis(90, Vector3.up);
            Vector3 v = (ry * rx) * Vector3.forward;
            Assert.AreEqual(0f, v.x, 1e-6);
            Assert.AreEqual(-1f, v.y, 1e-6);
            Assert.AreEqual(0f, v.z, 1e-6);
        }

        [Test]
        public void EqualityIsByDotSoTheNegatedIdentityDiffers()
        {
            Quaternion negated = new Quaternion(0, 0, 0, -1);
            Assert.IsFalse(Quaternion.identity == negated);
            Assert.IsTrue(Quaternion.identity != negated);
            Assert.AreEqual(0f, Quaternion.Angle(Quaternion.identity, negated));
            // A dot rounded above 1 is clamped, not NaN.
            Quaternion over = new Quaternion(0, 0, 0, 1.0000001f);
            Assert.AreEqual(0f, Quaternion.Angle(over, over));
            Assert.IsTrue(Quaternion.identity == new Quaternion(0, 0, 0.0001f, 1));
        }

        [Test]
        public void RotateTowardsWithNoAngleReturnsTheTarget()
        {
            Assert.IsTrue(Quaternion.RotateTowards(Quaternion.identity, Quaternion.identity, 10).Equals(Quaternion.identity));
            Quaternion turned = Quaternion.RotateTowards(Quaternion.identity, Quaternion.AngleAxis(90, Vector3.up), 30);
            Assert.AreEqual(30f, Quaternion.Angle(Quaternion.identity, turned), 1e-3);
            Quaternion away = Quaternion.RotateTowards(Quaternion.identity, Quaternion.AngleAxis(90, Vector3.up), -30);
            Assert.AreEqual(-30f, away.eulerAngles.y - 360f, 1e-3);
        }

        [Test]
        public void AngleAxisTakesAnyAxisLengthAndAZeroAxisGivesTheIdentity()
        {
            Assert.IsTrue(Quaternion.AngleAxis(90, Vector3.zero).Equals(Quaternion.identity));
            Assert.IsTrue(Quaternion.AngleAxis(90, new Vector3(0, 2, 0)).Equals(Quaternion.AngleAxis(90, Vector3.up)));
            Quaternion q = Quaternion.AngleAxis(90, Vector3.up);
            Assert.AreEqual(0.70710677f, q.y, 1e-7);
            Assert.AreEqual(0.70710677f, q.w, 1e-7);
        }

        [Test]
        public void LookRotationOfAZeroVectorLogsAndAnswersTheIdentity()
        {
            Native.BeginLogCapture();
            Quaternion q = Quaternion.LookRotation(Vector3.zero);
            Assert.AreEqual("4:62:Look rotation viewing vector is zero\n", Native.TakeLog());
            Assert.IsTrue(q.Equals(Quaternion.identity));

            // Forward along the default up: +Z is turned onto +Y, up ignored.
            Vector3 f = Quaternion.LookRotation(Vector3.up) * Vector3.forward;
            Assert.AreEqual(0f, f.x, 1e-6);
            Assert.AreEqual(1f, f.y, 1e-6);
            Assert.AreEqual(0f, f.z, 1e-6);

            Vector3 r = Quaternion.LookRotation(Vector3.right, Vector3.up) * Vector3.forward;
            Assert.AreEqual(1f, r.x, 1e-6);
            Assert.AreEqual(0f, r.z, 1e-6);
        }

        [Test]
        public void EulerAnglesRoundTripAndApplyZThenXThenY()
        {
            Vector3 a = Quaternion.Euler(0, 90, 0) * Vector3.forward;
            Assert.AreEqual(1f, a.x, 1e-6);
            Assert.AreEqual(0f, a.z, 1e-6);
            Vector3 b = Quaternion.Euler(90, 0, 0) * Vector3.forward;
            Assert.AreEqual(-1f, b.y, 1e-6);
            Assert.AreEqual(0f, b.z, 1e-6);

            Vector3[] table = { new Vector3(30, 45, 60), new Vector3(10, 350, 200), new Vector3(80, 0, 5), new Vector3(0, 0, 0) };
            foreach (Vector3 e in table)
            {
                Vector3 back = Quaternion.Euler(e).eulerAngles;
                Assert.AreEqual(e.x, back.x, 2e-3, e.ToString());
                Assert.AreEqual(e.y, back.y, 2e-3, e.ToString());
                Assert.AreEqual(e.z, back.z, 2e-3, e.ToString());
            }
            // The kernel folds into [0, 360).
            Assert.AreEqual(270f, Quaternion.Euler(0, -90, 0).eulerAngles.y, 2e-3);
        }

        [Test]
        public void InverseIsTheConjugate()
        {
            Assert.IsTrue(Quaternion.Inverse(new Quaternion(1, 2, 3, 4)).Equals(new Quaternion(-1, -2, -3, 4)));
        }

        [Test]
        public void SlerpAndLerpClampAndTakeTheShortArc()
        {
            Quaternion to = Quaternion.AngleAxis(90, Vector3.up);
            Assert.IsTrue(Quaternion.Slerp(Quaternion.identity, to, 5).Equals(Quaternion.Slerp(Quaternion.identity, to, 1)));
            Assert.AreEqual(45f, Quaternion.Angle(Quaternion.identity, Quaternion.Slerp(Quaternion.identity, to, 0.5f)), 1e-3);
            Quaternion negated = new Quaternion(-to.x, -to.y, -to.z, -to.w);
            Quaternion lerp = Quaternion.Lerp(Quaternion.identity, negated, 1);
            Assert.IsTrue(lerp == to);
            Assert.AreEqual(1f, Quaternion.Dot(Quaternion.Lerp(Quaternion.identity, to, 0.3f), Quaternion.Lerp(Quaternion.identity, to, 0.3f)), 1e-6);
        }

        static Matrix4x4 Trs()
        {
            return Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.AngleAxis(90, Vector3.forward), new Vector3(2, 2, 2));
        }

        [Test]
        public void TrsBuildsTheScaledRotationAndTheTranslation()
        {
            Matrix4x4 m = Trs();
            float[] expected = { 0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1 };
            for (int i = 0; i < 16; i++)
                Assert.AreEqual(expected[i], m[i], 1e-6, "element " + i);
            Vector3 p = m.MultiplyPoint3x4(new Vector3(1, 0, 0));
            Assert.IsTrue(p == new Vector3(1, 4, 3));
            Vector3 v = m.MultiplyVector(new Vector3(1, 0, 0));
            Assert.IsTrue(v == new Vector3(0, 2, 0));
        }

        [Test]
        public void TrsTimesTheNativeInverseIsTheIdentity()
        {
            Matrix4x4 m = Trs();
            Matrix4x4 inverse = Native.InvertMatrix(ref m);
            Assert.IsTrue(m * inverse == Matrix4x4.identity);
            Assert.IsTrue(inverse * m == Matrix4x4.identity);
            Vector3 back = inverse.MultiplyPoint3x4(m.MultiplyPoint3x4(new Vector3(5, -6, 7)));
            Assert.IsTrue(back == new Vector3(5, -6, 7));
            Matrix4x4 native = Native.MultiplyMatrices(ref m, ref inverse);
            Assert.IsTrue(native == m * inverse);
        }

        [Test]
        public void ElementAccessChecksOnlyTheFlatIndex()
        {
            Matrix4x4 m = Trs();
            float ignored;
            Assert.Throws<IndexOutOfRangeException>(() => ignored = m[16]);
            Assert.Throws<IndexOutOfRangeException>(() => ignored = m[-1]);
            Assert.AreEqual(m.m01, m[4, 0]);
            Assert.AreEqual(m.m03, m[0, 3]);
            Assert.IsTrue(m.GetColumn(3).Equals(new Vector4(1, 2, 3, 1)));
        }

        [Test]
        public void NearlyEqualMatricesAreEqualButNotEquals()
        {
            Matrix4x4 a = Matrix4x4.identity;
            Matrix4x4 b = Matrix4x4.identity;
            b.m23 = 0.000001f;
            Assert.IsTrue(a == b);
            Assert.IsFalse(a != b);
            Assert.IsFalse(a.Equals(b));
            Assert.IsTrue(a.Equals(Matrix4x4.identity));
            Assert.AreEqual(a.GetHashCode(), Matrix4x4.identity.GetHashCode());
        }
    }

    [TestFixture]
    public class MathfTests
    {
        [Test]
        public void RoundingFollowsTheClassLibraryAndSaturates()
        {
            Assert.AreEqual(2f, Mathf.Round(2.5f));
            Assert.AreEqual(4f, Mathf.Round(3.5f));
            Assert.AreEqual(-2, Mathf.RoundToInt(-2.5f));
            Assert.AreEqual(-3, Mathf.FloorToInt(-2.5f));
            Assert.AreEqual(3, Mathf.CeilToInt(2.1f));
            Assert.AreEqual(int.MaxValue, Mathf.FloorToInt(3e9f));
            Assert.AreEqual(int.MinValue, Mathf.CeilToInt(-3e9f));
            Assert.AreEqual(0, Mathf.RoundToInt(float.NaN));
            Assert.Throws<OverflowException>(() => Mathf.Abs(int.MinValue));
        }

        [Test]
        public void MinMaxClampAndSignWithNaN()
        {
            Assert.AreEqual(1f, Mathf.Min(float.NaN, 1));
            Assert.IsNaN(Mathf.Min(1, float.NaN));
            Assert.AreEqual(1f, Mathf.Max(float.NaN, 1));
            Assert.IsNaN(Mathf.Max(1, float.NaN));
            Assert.IsNaN(Mathf.Clamp01(float.NaN));
            Assert.AreEqual(-1f, Mathf.Sign(float.NaN));
            Assert.AreEqual(1f, Mathf.Sign(-0f));
            Assert.AreEqual(0f, Mathf.Min());
            Assert.AreEqual(0f, Mathf.Max());
            Assert.AreEqual(-1f, Mathf.Max(-3, -1, -2));
            Assert.AreEqual(-3f, Mathf.Min(-3, -1, -2));
            Assert.AreEqual(5, Mathf.Clamp(7, 0, 5));
            // min is tested first.
            Assert.AreEqual(3f, Mathf.Clamp(0f, 3f, 1f));
        }

        [Test]
        public void ApproximatelyHasARelativeAndAnAbsoluteFloor()
        {
            Assert.IsTrue(Mathf.Approximately(1, 1.0000001f));
            Assert.IsTrue(Mathf.Approximately(0, 5e-38f));
            Assert.IsFalse(Mathf.Approximately(0, 1e-37f));
            Assert.IsFalse(Mathf.Approximately(1, 1.00001f));
        }

        [Test]
        public void AnglesWrap()
        {
            float[,] deltas = { { 10, 350, -20 }, { 350, 10, 20 }, { 0, 180, 180 }, { 0, 181, -179 } };
            for (int i = 0; i < deltas.GetLength(0); i++)
                Assert.AreEqual(deltas[i, 2], Mathf.DeltaAngle(deltas[i, 0], deltas[i, 1]), 1e-4);
            Assert.AreEqual(359f, Mathf.Repeat(-1, 360));
            Assert.AreEqual(10f, Mathf.Repeat(370, 360));
        }

        [Test]
        public void SmoothDampAtRestOnTheGoalStaysAndOtherwiseSprings()
        {
            float velocity = -1;
            Assert.AreEqual(0f, Mathf.SmoothDamp(0, 0, ref velocity, 1, float.PositiveInfinity, 0.1f));
            Assert.AreEqual(0f, velocity);
            velocity = 1;
            Assert.AreEqual(0.0819, Mathf.SmoothDamp(0, 0, ref velocity, 1, float.PositiveInfinity, 0.1f), 1e-4);
            Assert.AreEqual(0.655, velocity, 1e-3);
            // Turning from 350 to 10 goes up through 360.
            velocity = 0;
            Assert.Greater(Mathf.SmoothDampAngle(350, 10, ref velocity, 0.1f, float.PositiveInfinity, 0.02f), 350f);
        }

        [Test]
        public void LerpAndSmoothStepClamp()
        {
            Assert.AreEqual(10f, Mathf.Lerp(0, 10, 2));
            Assert.AreEqual(0f, Mathf.Lerp(0, 10, -2));
            Assert.AreEqual(5f, Mathf.SmoothStep(0, 10, 0.5f));
            Assert.AreEqual(10f, Mathf.SmoothStep(0, 10, 3));
        }
    }

    [TestFixture]
    public class RandomTests
    {
        [Test]
        public void TheGeneratorIsXorshift128()
        {
            Native.SetRandomState(1, 2, 3, 4);
            Assert.AreEqual(2061f * 1.1920930376e-7f, Random.value);
            Assert.AreEqual(2061u, Native.GetRandomStateW());
        }

        [Test]
        public void UnitValuesReachBothEnds()
        {
            // x = 0 and w = 0 give the output 0; w = 0x7FFFF0 gives 0x7FFFFF (all low bits).
            Native.SetRandomState(0, 0, 0, 0);
            Assert.AreEqual(0f, Random.value);
            Native.SetRandomState(0, 0, 0, 0x7FFFF0);
            Assert.AreEqual(1f, Random.value);
            Native.SetRandomState(0, 0, 0, 0);
            Assert.AreEqual(10f, Random.Range(0f, 10f));
            Native.SetRandomState(0, 0, 0, 0x7FFFF0);
            Assert.AreEqual(0f, Random.Range(0f, 10f));
        }

        [Test]
        public void IntegerRangesExcludeMaxAndAnEmptyRangeDoesNotStep()
        {
            Native.SetRandomState(1, 2, 3, 4);
            Assert.AreEqual(5, Random.Range(5, 5));
            Assert.AreEqual(4u, Native.GetRandomStateW());
            // 2061 is a multiple of 3: min - 0.
            Assert.AreEqual(3, Random.Range(3, 0));
            for (int i = 0; i < 200; i++)
            {
                Assert.AreEqual(0, Random.Range(0, 1));
                int r = Random.Range(3, 0);
                Assert.IsTrue(r >= 1 && r <= 3);
                int s = Random.Range(-5, 5);
                Assert.IsTrue(s >= -5 && s < 5);
            }
        }

        [Test]
        public void SpherePointsLieInOrOnTheSphere()
        {
            Native.SetRandomState(11, 22, 33, 44);
            for (int i = 0; i < 100; i++)
            {
                Assert.AreEqual(1f, Random.onUnitSphere.magnitude, 1e-5);
                Assert.LessOrEqual(Random.insideUnitSphere.magnitude, 1.00001f);
            }
        }
    }

    [TestFixture]
    public class ColorTests
    {
        [Test]
        public void ToColor32ClampsAndTruncates()
        {
            Color32 c = new Color(1, 0.5f, -0.2f, 2);
            Assert.AreEqual(new byte[] { 255, 127, 0, 255 }, new byte[] { c.r, c.g, c.b, c.a });
            Color32 n = new Color(float.NaN, 1, 1, 1);
            Assert.AreEqual(0, n.r);
        }

        [Test]
        public void BytesRoundTripExactly()
        {
            Color back = new Color32(255, 128, 0, 64);
            Assert.IsTrue(back.Equals(new Color(1, 0.50196081f, 0, 0.25098041f)));
            for (int v = 0; v < 256; v++)
            {
                Color32 c = new Color32((byte)v, (byte)v, (byte)v, (byte)v);
                Color32 again = (Color)c;
                Assert.AreEqual(v, again.r);
            }
        }

        [Test]
        public void LerpAndScalingIncludeAlpha()
        {
            Assert.IsTrue(Color.Lerp(Color.black, Color.white, 1.5f).Equals(Color.white));
            Assert.IsTrue(Color.Lerp(Color.black, Color.white, -1).Equals(Color.black));
            Assert.AreEqual(0.5f, Color.Lerp(new Color(0, 0, 0, 0), Color.white, 0.5f).a);
            Assert.IsTrue((Color.red * 0.5f).Equals(new Color(0.5f, 0, 0, 0.5f)));
            Assert.IsTrue((Color.red - Color.red).Equals(new Color(0, 0, 0, 0)));
        }

        [Test]
        public void InequalityHasTheVectorToleranceAndEqualsIsExact()
        {
            Assert.IsFalse(Color.red != new Color(1, 0, 0, 0.999995f));
            Assert.IsFalse(Color.red.Equals(new Color(1, 0, 0, 0.999995f)));
            Assert.IsTrue(Color.red != new Color(1, 0, 0, 0.99999f));
            Assert.AreEqual(((Vector4)Color.gray).GetHashCode(), Color.gray.GetHashCode());
            Assert.AreEqual(0.92156863f, Color.yellow.g);
            Assert.AreEqual(0.015686275f, Color.yellow.b);
        }
    }

    [TestFixture]
    public class GeometryValueTests
    {
        [Test]
        public void RectContainsMinimumEdgesButNotMaximumOnes()
        {
            Rect r = new Rect(0, 0, 10, 10);
            Assert.IsTrue(r.Contains(new Vector2(0, 0)));
            Assert.IsTrue(r.Contains(new Vector2(9.999f, 5)));
            Assert.IsFalse(r.Contains(new Vector2(10, 5)));
            Assert.IsFalse(r.Contains(new Vector3(5, 10, 0)));
            Assert.IsFalse(new Rect(10, 0, -10, 10).Contains(new Vector2(5, 5)));
            Assert.IsFalse(r.Contains(new Vector2(float.NaN, 5)));
        }

        [Test]
        public void RectEdgesMoveAsDocumented()
        {
            Rect r = new Rect(0, 0, 10, 10);
            r.xMin = 2;
            Assert.IsTrue(r == new Rect(2, 0, 8, 10));
            r.xMax = 4;
            Assert.IsTrue(r == new Rect(2, 0, 2, 10));
            r.yMin = 4;
            Assert.IsTrue(r == new Rect(2, 4, 2, 6));
            Assert.IsTrue(Rect.MinMaxRect(1, 2, 4, 8) == new Rect(1, 2, 3, 6));
            Assert.IsFalse(new Rect(0, 0, 1, 1) == new Rect(0, 0, 1, 1.0000001f));
            Rect nan = new Rect(float.NaN, 0, 1, 1);
            Rect same = nan;
            Assert.IsTrue(nan != same);
            Assert.IsTrue(nan.Equals(nan));
        }

        [Test]
        public void BoundsEncapsulate()
        {
            Bounds b = new Bounds(Vector3.zero, new Vector3(2, 2, 2));
            b.Encapsulate(new Vector3(3, 0, 0));
            Assert.IsTrue(b.center.Equals(new Vector3(1, 0, 0)));
            Assert.IsTrue(b.extents.Equals(new Vector3(2, 1, 1)));
            Bounds inner = new Bounds(new Vector3(1, 0, 0), new Vector3(1, 1, 1));
            b.Encapsulate(inner);
            Assert.IsTrue(b.center == new Vector3(1, 0, 0));
            Assert.IsTrue(b.extents == new Vector3(2, 1, 1));
            b.min = new Vector3(-1, -1, -1);
            Assert.IsTrue(b.max.Equals(new Vector3(3, 1, 1)));
            Assert.IsTrue(b.size.Equals(new Vector3(4, 2, 2)));
        }

        [Test]
        public void RayNormalisesItsDirection()
        {
            Ray ray = new Ray(Vector3.zero, new Vector3(0, 0, 5));
            Assert.IsTrue(ray.direction.Equals(Vector3.forward));
            Assert.IsTrue(ray.GetPoint(2).Equals(new Vector3(0, 0, 2)));
            Ray still = new Ray(new Vector3(1, 1, 1), Vector3.zero);
            Assert.IsTrue(still.GetPoint(100).Equals(new Vector3(1, 1, 1)));
        }

        [Test]
        public void RectOffsetsKeepTheirFourValuesNatively()
        {
            RectOffset offset = new RectOffset(1, 2, 3, 4);
            Assert.AreEqual(new[] { 1, 2, 3, 4 }, new[] { offset.left, offset.right, offset.top, offset.bottom });
            RectOffset empty = new RectOffset();
            Assert.AreEqual(0, empty.bottom);
        }

        [Test]
        public void LayerMasksConvertAndUnknownNamesAreMinusOne()
        {
            LayerMask mask = 1 << 8;
            int back = mask;
            Assert.AreEqual(256, back);
            Assert.AreEqual(-1, LayerMask.NameToLayer("No Such Layer"));
            Assert.AreEqual(-1, LayerMask.NameToLayer(null));
        }
    }

    // Mathf.Sin and Mathf.Cos work most arguments out in managed double precision instead of
    // the runtime's x87 fsin and fcos. In that range their floats are those of the C library's
    // sin and cos rounded to float (which fsin and fcos also give on the machines this was
    // measured on, but not on every processor: some reduce large arguments less exactly);
    // past it, and for infinities and NaN, they are the runtime's own.
    [TestFixture]
    public class TrigTests
    {
        [StructLayout(LayoutKind.Explicit)]
        struct FloatWord
        {
            [FieldOffset(0)] public uint word;
            [FieldOffset(0)] public float value;
        }

        static float FromWord(uint word) { FloatWord w = new FloatWord(); w.word = word; return w.value; }
        static uint ToWord(float value) { FloatWord w = new FloatWord(); w.value = value; return w.word; }

        [DllImport("libm.so.6", EntryPoint = "sin")] static extern double LibrarySin(double x);
        [DllImport("libm.so.6", EntryPoint = "cos")] static extern double LibraryCos(double x);

        static bool InManagedRange(float f) { return Math.Abs(f) <= 524288f; }
        static float RuntimeSin(float f) { return InManagedRange(f) ? (float)LibrarySin(f) : (float)Math.Sin((double)f); }
        static float RuntimeCos(float f) { return InManagedRange(f) ? (float)LibraryCos(f) : (float)Math.Cos((double)f); }

        int m_Checked;
        readonly List<string> m_Differences = new List<string>();

        void Check(float f)
        {
            m_Checked++;
            uint sin = ToWord(Mathf.Sin(f)), runtimeSin = ToWord(RuntimeSin(f));
            uint cos = ToWord(Mathf.Cos(f)), runtimeCos = ToWord(RuntimeCos(f));
            if (m_Differences.Count < 20 && sin != runtimeSin)
                m_Differences.Add(string.Format("Sin({0:R} = 0x{1:x8}): 0x{2:x8}, expected 0x{3:x8}", f, ToWord(f), sin, runtimeSin));
            if (m_Differences.Count < 20 && cos != runtimeCos)
                m_Differences.Add(string.Format("Cos({0:R} = 0x{1:x8}): 0x{2:x8}, expected 0x{3:x8}", f, ToWord(f), cos, runtimeCos));
        }

        void CheckBothSigns(uint magnitudeWord)
        {
            Check(FromWord(magnitudeWord));
            Check(FromWord(magnitudeWord | 0x80000000u));
        }

        void AssertNoDifference()
        {
            Assert.IsEmpty(m_Differences, m_Checked + " arguments checked:\n" + string.Join("\n", m_Differences.ToArray()));
        }

        [Test]
        public void SinAndCosAnswerTheCLibrarysFloatsOverEveryMagnitudeAtAStride()
        {
            // Every 509th float from 0 to past 2^20 (0x49800000), denormals, the tiny values that
            // answer x and 1, and both ends of the managed range (2^19) included.
            for (uint word = 0; word <= 0x49801000u; word += 509)
                CheckBothSigns(word);
            AssertNoDifference();
            Assert.Greater(m_Checked, 4800000);
        }

        [Test]
        public void SinAndCosAnswerTheCLibrarysFloatsNextToEveryMultipleOfHalfPi()
        {
            // Where the reduction cancels most: the floats around k * pi/2 for every k of the
            // managed range, and the floats around its limits.
            for (int k = 1; k <= 340000; k++)
            {
                uint nearest = ToWord((float)(k * (Math.PI / 2)));
                for (uint word = nearest - 2; word <= nearest + 2; word++)
                    CheckBothSigns(word);
            }
            foreach (uint edge in new uint[] { 0x39800000u, 0x49000000u, 0x49800000u })
                for (uint word = edge - 64; word <= edge + 64; word++)
                    CheckBothSigns(word);
            AssertNoDifference();
        }

        [Test]
        public void SinAndCosAnswerTheCLibrarysFloatsAndPastItTheRuntimesForHugeValuesInfinitiesAndNaN()
        {
            float[] values = { 0f, float.Epsilon, 1e-30f, 1e-8f, 0.5f, 1f, 3.14159274f, 100f, 1e5f, 524288f, 524288.06f,
                               1e6f, 3e7f, 1e10f, 9.2233720e18f, 1e20f, 1e30f, float.MaxValue, float.PositiveInfinity,
                               float.NaN, FromWord(0x7fa00000u) };
            foreach (float v in values)
            {
                Check(v);
                Check(-v);
            }
            AssertNoDifference();
            Assert.AreEqual(ToWord(-0f), ToWord(Mathf.Sin(-0f)));
            Assert.AreEqual(1f, Mathf.Cos(-0f));
        }
    }
}

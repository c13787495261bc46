using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // Single-precision helpers over the class library's double-precision math.
    public struct Mathf
    {
        // Sin and Cos answer what (float)Math.Sin((double)f) and (float)Math.Cos((double)f)
        // answer, in some 16 ns instead of 28 to 30: the runtime compiles Math.Sin and Math.Cos
        // to the x87 fsin and fcos instructions, slow on this project's machines. Up to 2^19 in
        // magnitude the value is worked out in double precision (fdlibm's reduction by pi/2 in
        // three parts and its sine and cosine kernels, accurate to about an ulp of a double),
        // which rounds to the same float as the C library's sin and cos, and as fsin and fcos on
        // this project's machines, for every float in that range: each one was checked, positive
        // and negative (the managed MathTests pin a large sample against the C library). A
        // processor whose fsin reduces large arguments less exactly got other floats next to
        // multiples of pi before; here it gets the accurate ones. Larger arguments, infinities
        // and NaN keep the runtime's own path, so their results are the same by construction.
        public static float Sin(float f)
        {
            double x = f;
            double magnitude = Math.Abs(x);
            if (!(magnitude <= kTrigFastLimit))
                return (float)Math.Sin(x);
            // sin(x) rounds to x itself.
            if (magnitude < kTrigTiny)
                return f;
            double k = (x * kTwoOverPi + kRoundToInteger) - kRoundToInteger;
            int quadrant = (int)k;
            return (float)SineOfQuadrant(x, k, quadrant);
        }

        public static float Cos(float f)
        {
            double x = f;
            double magnitude = Math.Abs(x);
            if (!(magnitude <= kTrigFastLimit))
                return (float)Math.Cos(x);
            // cos(x) rounds to 1.
            if (magnitude < kTrigTiny)
                return 1f;
            double k = (x * kTwoOverPi + kRoundToInteger) - kRoundToInteger;
            int quadrant = (int)k;
            // cos(x) = sin(x + pi/2).
            return (float)SineOfQuadrant(x, k, quadrant + 1);
        }

        const double kTrigFastLimit = 524288.0;
        const double kTrigTiny = 1.0 / 4096.0;
        const double kTwoOverPi = 6.36619772367581382433e-01;
        // 1.5 * 2^52: adding and taking it away again rounds to the nearest integer.
        const double kRoundToInteger = 6755399441055744.0;
        // pi/2 as three parts (fdlibm's pio2_1, pio2_2 and pio2_2t), the first two with 33
        // significant bits, so that k times them is exact for the k of the fast range.
        const double kHalfPi1 = 1.57079632673412561417e+00;
        const double kHalfPi2 = 6.07710050630396597660e-11;
        const double kHalfPi3 = 2.02226624879595063154e-21;
        const double kS1 = -1.66666666666666324348e-01, kS2 = 8.33333333332248946124e-03, kS3 = -1.98412698298579493134e-04;
        const double kS4 = 2.75573137070700676789e-06, kS5 = -2.50507602534068634195e-08, kS6 = 1.58969099521155010221e-10;
        const double kC1 = 4.16666666666666019037e-02, kC2 = -1.38888888888741095749e-03, kC3 = 2.48015872894767294178e-05;
        const double kC4 = -2.75573143513906633035e-07, kC5 = 2.08757232129817482790e-09, kC6 = -1.13596475577881948265e-11;

        // sin(x) for x = k * pi/2 + r, |r| <= pi/4 and k = quadrant (mod 4). Inlined whole: the
        // runtime keeps an inlined method's values in registers and the caller's locals on the
        // stack.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static double SineOfQuadrant(double x, double k, int quadrant)
        {
            double t = x - k * kHalfPi1;
            double w1 = k * kHalfPi2;
            double r = t - w1;
            double w = k * kHalfPi3 - ((t - r) - w1);
            double hi = r - w;
            double lo = (r - hi) - w;
            double s = (quadrant & 1) == 0 ? SineKernel(hi, lo) : CosineKernel(hi, lo);
            return (quadrant & 2) == 0 ? s : -s;
        }

        // fdlibm's __kernel_sin and __kernel_cos of x + y, |x + y| <= pi/4. The constants above
        // and these kernels come from fdlibm, whose notice is kept here:
        // Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
        // Developed at SunPro, a Sun Microsystems, Inc. business.
        // Permission to use, copy, modify, and distribute this software is freely granted,
        // provided that this notice is preserved.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static double SineKernel(double x, double y)
        {
            double z = x * x;
            double v = z * x;
            double r = kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * kS6)));
            return x - ((z * (0.5 * y - v * r) - y) - v * kS1);
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static double CosineKernel(double x, double y)
        {
            double z = x * x;
            double r = z * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6)))));
            double hz = 0.5 * z;
            double w = 1.0 - hz;
            return w + (((1.0 - w) - hz) + (z * r - x * y));
        }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Asin(float f) { return (float)Math.Asin(f); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Acos(float f) { return (float)Math.Acos(f); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Floor(float f) { return (float)Math.Floor(f); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Ceil(float f) { return (float)Math.Ceiling(f); }
        // Midpoints go to the even neighbour, as the class library rounds.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Round(float f) { return (float)Math.Round(f); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static int FloorToInt(float f) { return ToIntSaturated(Math.Floor(f)); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static int CeilToInt(float f) { return ToIntSaturated(Math.Ceiling(f)); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static int RoundToInt(float f) { return ToIntSaturated(Math.Round(f)); }

        // The runtime's own conversion of an out-of-range double is undefined; scripts get
        // the nearest integer and 0 for NaN.
        static int ToIntSaturated(double d)
        {
            if (double.IsNaN(d))
                return 0;
            if (d >= 2147483647.0)
                return int.MaxValue;
            if (d <= -2147483648.0)
                return int.MinValue;
            return (int)d;
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Abs(float f) { return Math.Abs(f); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static int Abs(int value) { return Math.Abs(value); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Min(float a, float b) { return a < b ? a : b; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Max(float a, float b) { return a > b ? a : b; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static int Min(int a, int b) { return a < b ? a : b; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static int Max(int a, int b) { return a > b ? a : b; }

        public static float Min(params float[] values)
        {
            if (values.Length == 0)
                return 0f;
            float m = values[0];
            for (int i = 1; i < values.Length; i++)
                if (values[i] < m)
                    m = values[i];
            return m;
        }

        public static float Max(params float[] values)
        {
            if (values.Length == 0)
                return 0f;
            float m = values[0];
            for (int i = 1; i < values.Length; i++)
                if (values[i] > m)
                    m = values[i];
            return m;
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Sign(float f) { return f >= 0f ? 1f : -1f; }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static int Clamp(int value, int min, int max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Clamp01(float value)
        {
            if (value < 0f)
                return 0f;
            if (value > 1f)
                return 1f;
            return value;
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Lerp(float from, float to, float t)
        {
            return from + (to - from) * Clamp01(t);
        }

        public static float SmoothStep(float from, float to, float t)
        {
            t = Clamp01(t);
            t = -2f * t * t * t + 3f * t * t;
            return to * t + from * (1f - t);
        }

        // 9.403955e-38 is eight times the smallest normal float.
        public static bool Approximately(float a, float b)
        {
            return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), 9.403955e-38f);
        }

        public static float Repeat(float t, float length)
        {
            return t - Floor(t / length) * length;
        }

        public static float DeltaAngle(float current, float target)
        {
            float d = Repeat(target - current, 360f);
            if (d > 180f)
                d -= 360f;
            return d;
        }

        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        // A critically damped spring.
        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
        {
            smoothTime = Max(0.0001f, smoothTime);
            float omega = 2f / smoothTime;
            float x = omega * deltaTime;
            float k = 1f / (1f + x + 0.48f * x * x + 0.235f * x * x * x);
            float change = current - target;
            float goal = target;
            float maxChange = maxSpeed * smoothTime;
            change = Clamp(change, -maxChange, maxChange);
            target = current - change;
            float temp = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * temp) * k;
            float output = target + (change + temp) * k;
            // Both tests false counts as passing too: a spring at rest on the goal stays there.
            if ((goal - current > 0f) == (output > goal))
            {
                output = goal;
                currentVelocity = (output - goal) / deltaTime;
            }
            return output;
        }

        public static float SmoothDampAngle(float current, float target, ref float currentVelocity, float smoothTime)
        {
            return SmoothDampAngle(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        public static float SmoothDampAngle(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
        {
            target = current + DeltaAngle(current, target);
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, maxSpeed, deltaTime);
        }
    }
}

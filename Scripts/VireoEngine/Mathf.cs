using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // Single-precision helpers over the class library's double-precision math.
    public struct Mathf
    {
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Sin(float f) { return (float)Math.Sin(f); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Cos(float f) { return (float)Math.Cos(f); }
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

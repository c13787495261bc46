using System;

namespace ScriptUtilities
{
    // Callers pass raw integers: the order and values are part of the interface.
    public enum EasingType
    {
        Step = 0,
        Linear = 1,
        Sine = 2,
        Quadratic = 3,
        Cubic = 4,
        Quartic = 5,
        Quintic = 6
    }

    // Stateless easing curves: double-precision progress in, single-precision eased value out.
    // Nothing is clamped; the rounding points decide the exact results.
    public static class Easing
    {
        // The single-precision constants widened to double.
        const double Pi = 3.1415927410125732;
        const double HalfPi = 1.5707963705062866;

        static void Check(EasingType type)
        {
            if ((uint)type > (uint)EasingType.Quintic)
                throw new ArgumentOutOfRangeException("type", "no easing curve of kind " + (int)type);
        }

        public static float EaseIn(double t, EasingType type)
        {
            Check(type);
            switch (type)
            {
                case EasingType.Step: return t < 0.5 ? 0f : 1f;
                case EasingType.Linear: return (float)t;
                case EasingType.Sine: return SineEaseIn(t);
                default: return PowerEaseIn(t, (int)type - 1);
            }
        }

        public static float EaseOut(double t, EasingType type)
        {
            Check(type);
            switch (type)
            {
                case EasingType.Step: return t < 0.5 ? 0f : 1f;
                case EasingType.Linear: return (float)t;
                case EasingType.Sine: return SineEaseOut(t);
                default: return PowerEaseOut(t, (int)type - 1);
            }
        }

        public static float EaseInOut(double t, EasingType type)
        {
            Check(type);
            switch (type)
            {
                case EasingType.Step: return t < 0.5 ? 0f : 1f;
                case EasingType.Linear: return (float)t;
                case EasingType.Sine: return SineEaseInOut(t);
                default: return PowerEaseInOut(t, (int)type - 1);
            }
        }

        // Each side of the midpoint takes the full in-out curve of its kind at the unscaled t.
        public static float EaseInOut(double t, EasingType kindIn, EasingType kindOut)
        {
            return t < 0.5 ? EaseInOut(t, kindIn) : EaseInOut(t, kindOut);
        }

        public static float Ease(double t, float strength, EasingType type)
        {
            float eased;
            if (strength > 0f)
                eased = EaseIn(t, type);
            else if (strength < 0f)
                eased = EaseOut(t, type);
            else
                eased = (float)t;
            double magnitude = Math.Abs(strength);
            return (float)(t + ((double)eased - t) * magnitude);
        }

        public static float Lerp(double from, double to, double t)
        {
            return (float)(from + (to - from) * t);
        }

        public static float SineEaseIn(double t)
        {
            float sine = (float)Math.Sin(t * HalfPi - HalfPi);
            return (float)((double)sine + 1.0);
        }

        public static float SineEaseOut(double t)
        {
            return (float)Math.Sin(t * HalfPi);
        }

        public static float SineEaseInOut(double t)
        {
            float sum = (float)(Math.Sin(t * Pi - HalfPi) + 1.0);
            return (float)((double)sum / 2.0);
        }

        public static float PowerEaseIn(double t, int power)
        {
            return (float)Math.Pow(t, (double)power);
        }

        public static float PowerEaseOut(double t, int power)
        {
            int sign = power % 2 == 0 ? -1 : 1;
            return (float)(sign * (Math.Pow(t - 1.0, (double)power) + sign));
        }

        public static float PowerEaseInOut(double t, int power)
        {
            if (t < 0.5)
                return (float)((double)PowerEaseIn(t * 2.0, power) / 2.0);
            return (float)((double)PowerEaseOut((t - 0.5) * 2.0, power) / 2.0 + 0.5);
        }
    }
}

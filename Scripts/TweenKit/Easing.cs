using System;

namespace TweenKit
{
    // Ease curves by the numbers game data stores: 0 is linear and 3 sine in-out; a number
    // outside the list eases linearly.
    public enum EaseCurve
    {
        Linear = 0,
        SineIn = 1,
        SineOut = 2,
        SineInOut = 3,
        QuadIn = 4,
        QuadOut = 5,
        QuadInOut = 6,
        CubicIn = 7,
        CubicOut = 8,
        CubicInOut = 9,
    }

    // How a tween with more than one loop goes on after each loop. 2 is not used; a number
    // outside the list restarts.
    public enum LoopKind
    {
        // Every loop runs from the start value to the end value again.
        Restart = 0,
        // Odd loops run back from the end value to the start value.
        BackAndForth = 1,
        // Every loop continues from where the last one ended, adding the change again.
        Incremental = 3,
    }

    // Which clock a tween runs on. Any number other than 3 runs on the game clock.
    public enum TimeMode
    {
        // The engine's scaled time: the tween holds while the time scale is 0.
        GameTime = 0,
        // Real time since start-up, independent of the time scale.
        RealTime = 3,
    }

    static class Easing
    {
        // The eased fraction of a loop for the fraction t of its duration, 0 to 1. Double
        // precision, so the curves meet their formulas at float resolution.
        public static double Evaluate(EaseCurve curve, double t)
        {
            switch (curve)
            {
                case EaseCurve.SineIn: return 1.0 - Math.Cos(t * Math.PI / 2.0);
                case EaseCurve.SineOut: return Math.Sin(t * Math.PI / 2.0);
                case EaseCurve.SineInOut: return (1.0 - Math.Cos(Math.PI * t)) / 2.0;
                case EaseCurve.QuadIn: return t * t;
                case EaseCurve.QuadOut: return t * (2.0 - t);
                case EaseCurve.QuadInOut: return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
                case EaseCurve.CubicIn: return t * t * t;
                case EaseCurve.CubicOut: { double u = 1.0 - t; return 1.0 - u * u * u; }
                case EaseCurve.CubicInOut: { double u = 1.0 - t; return t < 0.5 ? 4.0 * t * t * t : 1.0 - 4.0 * u * u * u; }
                default: return t;
            }
        }
    }
}

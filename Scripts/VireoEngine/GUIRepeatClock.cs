using System;

namespace VireoEngine
{
    // The clock of the GUI's repeat timers: real seconds since start-up, monotonic, so a clock
    // or time-zone change neither stalls nor floods a held arrow or page press. Tests replace
    // the source; null restores the engine's real time.
    internal static class GUIRepeatClock
    {
        static readonly Func<double> kRealTime = () => Time.realtimeSinceStartup;
        static Func<double> s_Source = kRealTime;

        internal static Func<double> source
        {
            get { return s_Source; }
            set { s_Source = value ?? kRealTime; }
        }

        internal static double Now()
        {
            return s_Source();
        }
    }
}

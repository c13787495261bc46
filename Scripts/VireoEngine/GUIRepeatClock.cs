using System;

namespace VireoEngine
{
    // The clock of the GUI's repeat timers (held scrollbar arrows, page presses): the engine's
    // monotonic real time since start-up, in seconds, so a change of the wall clock or the time
    // zone neither stalls nor floods a repeat. Tests put their own clock in its place.
    internal static class GUIRepeatClock
    {
        static Func<double> s_Source;

        internal static double Now
        {
            get { return s_Source != null ? s_Source() : Time.realtimeSinceStartup; }
        }

        // Null goes back to the engine's clock.
        internal static void SetSource(Func<double> source)
        {
            s_Source = source;
        }
    }
}

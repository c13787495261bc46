using System;
using System.Globalization;

namespace VireoEngine
{
    // Composite formatting for the value types' ToString methods, in the invariant culture so
    // that numbers read the same whatever the machine's locale.
    internal class FormatHelper
    {
        public static string Format(string format, params object[] args)
        {
            return String.Format(CultureInfo.InvariantCulture, format, args);
        }
    }

    // The current local date and time, for the social-platform classes.
    internal class Clock
    {
        public static DateTime now
        {
            get { return DateTime.Now; }
        }
    }
}

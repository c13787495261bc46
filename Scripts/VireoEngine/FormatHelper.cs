using System;

namespace VireoEngine
{
    // Composite formatting without a format provider, for the value types' ToString methods.
    internal class FormatHelper
    {
        public static string Format(string format, params object[] args)
        {
            return String.Format((IFormatProvider)null, format, args);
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

using System.Runtime.CompilerServices;

namespace VireoEngine
{
    public sealed class SleepTimeout
    {
        public const int NeverSleep = -1;
        public const int SystemSetting = -2;
    }

    public sealed class Screen
    {
        public static extern int width
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern int height
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // -1 keeps the screen awake; any other value lets the system's idle timer run.
        public static extern int sleepTimeout
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}

using System.Runtime.CompilerServices;

namespace VireoEngine
{
    public sealed class SleepTimeout
    {
        public const int NeverSleep = -1;
        public const int SystemSetting = -2;
    }

    // The engine's orientation codes.
    public enum ScreenOrientation
    {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        AutoRotation = 5
    }

    public sealed class Screen
    {
        // The orientation the interface shows. Set, it is what the player asks for: the shell
        // turns the interface to it at its next frame (AutoRotation: to the device's
        // orientation among the allowed ones); other values are ignored.
        public static extern ScreenOrientation orientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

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

using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // One engine-wide generator, seeded from the clock at start-up.
    public sealed class Random
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float Range(float min, float max);

        // max is exclusive; min > max gives a value in (max, min].
        public static int Range(int min, int max)
        {
            return RandomRangeInt(min, max);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int RandomRangeInt(int min, int max);

        // 0 and 1 both included.
        public static extern float value
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Vector3 insideUnitSphere
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Vector3 onUnitSphere
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}

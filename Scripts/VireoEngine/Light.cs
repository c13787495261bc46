using System.Runtime.CompilerServices;

namespace VireoEngine
{
    public enum LightType
    {
        Spot = 0,
        Directional = 1,
        Point = 2
    }

    // The script face of a light.
    public class Light : Behaviour
    {
        public extern LightType type
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The colour as authored (gamma space).
        public Color color
        {
            get { Color c; INTERNAL_get_color(out c); return c; }
            set { INTERNAL_set_color(ref value); }
        }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_color(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_color(ref Color value);

        // Clamped to 0 … 8.
        public extern float intensity
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}

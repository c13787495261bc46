using System.Runtime.InteropServices;

namespace VireoEngine
{
    // The hash and the component equality every value type's GetHashCode and Equals use.
    [StructLayout(LayoutKind.Explicit)]
    internal struct FloatBits
    {
        [FieldOffset(0)] float m_Float;
        [FieldOffset(0)] int m_Int;

        // The float's bit pattern as a signed integer, without allocating.
        public static int Hash(float f)
        {
            FloatBits bits = new FloatBits();
            bits.m_Float = f;
            return bits.m_Int;
        }

        // NaN matches NaN; +0 matches -0.
        public static bool Same(float a, float b)
        {
            return a == b || (float.IsNaN(a) && float.IsNaN(b));
        }
    }
}

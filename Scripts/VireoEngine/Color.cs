using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    // The layout of the native ColorRGBAf. Never clamped by the type itself.
    [StructLayout(LayoutKind.Sequential)]
    public struct Color
    {
        public float r;
        public float g;
        public float b;
        public float a;

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Color(float r, float g, float b, float a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Color(float r, float g, float b)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = 1f;
        }

        public static Color red { get { return new Color(1f, 0f, 0f, 1f); } }
        public static Color green { get { return new Color(0f, 1f, 0f, 1f); } }
        public static Color blue { get { return new Color(0f, 0f, 1f, 1f); } }
        public static Color white { get { return new Color(1f, 1f, 1f, 1f); } }
        public static Color black { get { return new Color(0f, 0f, 0f, 1f); } }
        public static Color yellow { get { return new Color(1f, 235f / 255f, 4f / 255f, 1f); } }
        public static Color cyan { get { return new Color(0f, 1f, 1f, 1f); } }
        public static Color magenta { get { return new Color(1f, 0f, 1f, 1f); } }
        public static Color gray { get { return new Color(0.5f, 0.5f, 0.5f, 1f); } }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Color Lerp(Color a, Color b, float t)
        {
            t = Mathf.Clamp01(t);
            return new Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Color operator +(Color a, Color b) { a.r += b.r; a.g += b.g; a.b += b.b; a.a += b.a; return a; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Color operator -(Color a, Color b) { a.r -= b.r; a.g -= b.g; a.b -= b.b; a.a -= b.a; return a; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Color operator *(Color a, float b) { a.r *= b; a.g *= b; a.b *= b; a.a *= b; return a; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool operator !=(Color lhs, Color rhs) { return (Vector4)lhs != (Vector4)rhs; }

        // C# insists on the pair; the scripts' equality is Equals.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool operator ==(Color lhs, Color rhs) { return !(lhs != rhs); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static implicit operator Vector4(Color c) { return new Vector4(c.r, c.g, c.b, c.a); }

        public override string ToString()
        {
            return FormatHelper.Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", new object[] { r, g, b, a });
        }

        public override int GetHashCode()
        {
            return ((Vector4)this).GetHashCode();
        }

        public override bool Equals(object other)
        {
            if (!(other is Color))
                return false;
            Color c = (Color)other;
            return FloatBits.Same(r, c.r) && FloatBits.Same(g, c.g) && FloatBits.Same(b, c.b) && FloatBits.Same(a, c.a);
        }
    }
}

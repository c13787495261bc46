using System.Runtime.InteropServices;

namespace VireoEngine
{
    // As one little-endian word: r lowest, a highest.
    [StructLayout(LayoutKind.Sequential)]
    public struct Color32
    {
        public byte r;
        public byte g;
        public byte b;
        public byte a;

        public Color32(byte r, byte g, byte b, byte a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        // The product in double precision, truncated: a byte survives Color32 -> Color -> Color32.
        static byte ToByte(float c)
        {
            float clamped = Mathf.Clamp01(c);
            if (float.IsNaN(clamped))
                return 0;
            return (byte)((double)clamped * 255.0);
        }

        public static implicit operator Color32(Color c)
        {
            return new Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        }

        public static implicit operator Color(Color32 c)
        {
            return new Color(c.r / 255f, c.g / 255f, c.b / 255f, c.a / 255f);
        }

        public override string ToString()
        {
            return FormatHelper.Format("RGBA({0}, {1}, {2}, {3})", new object[] { r, g, b, a });
        }
    }
}

using System.Runtime.InteropServices;

namespace VireoEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Color
    {
        public float r;
        public float g;
        public float b;
        public float a;
    }
}

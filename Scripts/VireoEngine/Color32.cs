using System.Runtime.InteropServices;

namespace VireoEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Color32
    {
        public byte r;
        public byte g;
        public byte b;
        public byte a;
    }
}

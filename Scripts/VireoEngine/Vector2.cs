using System.Runtime.InteropServices;

namespace VireoEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector2
    {
        public float x;
        public float y;
    }
}

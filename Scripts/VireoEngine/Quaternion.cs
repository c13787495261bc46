using System.Runtime.InteropServices;

namespace VireoEngine
{
    // The layout of the native Quaternionf; w is the scalar part.
    [StructLayout(LayoutKind.Sequential)]
    public struct Quaternion
    {
        public float x;
        public float y;
        public float z;
        public float w;
    }
}

using System.Runtime.InteropServices;

namespace VireoEngine
{
    // The layout of the native Vector3f: internal calls read and write it through a pointer.
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector3
    {
        public float x;
        public float y;
        public float z;
    }
}

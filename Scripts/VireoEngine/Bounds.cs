using System.Runtime.InteropServices;

namespace VireoEngine
{
    // The layout of the native AABB: centre, then half sizes.
    [StructLayout(LayoutKind.Sequential)]
    public struct Bounds
    {
        Vector3 m_Center;
        Vector3 m_Extents;
    }
}

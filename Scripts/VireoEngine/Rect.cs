using System.Runtime.InteropServices;

namespace VireoEngine
{
    // The layout of the native Rectf.
    [StructLayout(LayoutKind.Sequential)]
    public struct Rect
    {
        float m_XMin;
        float m_YMin;
        float m_Width;
        float m_Height;
    }
}

using System.Runtime.InteropServices;

namespace VireoEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct LayerMask
    {
        int m_Mask;
    }
}

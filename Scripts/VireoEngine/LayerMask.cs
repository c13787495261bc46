using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    // Bit i set: layer i included.
    [StructLayout(LayoutKind.Sequential)]
    public struct LayerMask
    {
        int m_Mask;

        public static implicit operator int(LayerMask mask) { return mask.m_Mask; }

        public static implicit operator LayerMask(int intVal)
        {
            LayerMask mask;
            mask.m_Mask = intVal;
            return mask;
        }

        // -1 when no layer has the name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NameToLayer(string layerName);
    }
}

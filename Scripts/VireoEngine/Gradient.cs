using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    // A colour gradient held natively; the object owns its record.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Gradient
    {
        // Read by native code at a fixed offset: keep first.
        internal IntPtr m_Ptr;

        public Gradient()
        {
            Init();
        }

        ~Gradient()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();
    }
}

using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    // A float curve held natively; the object owns its record.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationCurve
    {
        // Read by native code at a fixed offset: keep first.
        internal IntPtr m_Ptr;

        public AnimationCurve()
        {
            Init(null);
        }

        ~AnimationCurve()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float Evaluate(float time);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init(Keyframe[] keys);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();
    }
}

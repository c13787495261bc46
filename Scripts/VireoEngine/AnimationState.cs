using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // One clip playing on an Animation component. The native state owns the link: once it is
    // destroyed every call raises a NullReferenceException.
    public sealed class AnimationState
    {
        internal IntPtr m_Ptr;

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float weight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float time
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float speed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float length
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}

using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // One clip playing on an Animation component. The native state owns the link: once it is
    // destroyed every call raises a NullReferenceException.
    public sealed class AnimationState : TrackedHandle
    {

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

        public extern float normalizedTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int layer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern AnimationClip clip
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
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

using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // A script call of an animation clip. A new event owns its data; the event handed to a
    // handler refers to the clip's event only while the handler runs.
    public sealed class AnimationEvent
    {
        internal IntPtr m_Ptr;
        internal int m_OwnsData;

        public AnimationEvent()
        {
            m_OwnsData = 1;
            Create();
        }

        ~AnimationEvent()
        {
            if (m_OwnsData != 0)
                Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Create();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();

        public extern string stringParameter
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float floatParameter
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int intParameter
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Object objectReferenceParameter
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string functionName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float time
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int messageOptions
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The state whose playback fired the event; null outside a handler.
        public extern AnimationState animationState
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}

using System.Collections;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    public enum PlayMode
    {
        StopSameLayer = 0,
        StopAll = 4
    }

    public enum QueueMode
    {
        CompleteOthers = 0,
        PlayNow = 2
    }

    // What decides whether an animation runs while nothing sees it.
    public enum AnimationCullingType
    {
        AlwaysAnimate = 0,
        BasedOnRenderers = 1,
        BasedOnClipBounds = 2,
        BasedOnUserBounds = 3
    }

    // The legacy animation component. Enumerating it walks its states, asking for the count and
    // the state afresh at each step.
    public sealed class Animation : Behaviour, IEnumerable
    {
        public extern AnimationClip clip
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern WrapMode wrapMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool animateOnlyIfVisible
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern AnimationCullingType cullingType
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Setting the bounds makes the culling use them.
        public Bounds localBounds
        {
            get { Bounds b; INTERNAL_get_localBounds(out b); return b; }
            set { INTERNAL_set_localBounds(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localBounds(out Bounds value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localBounds(ref Bounds value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AddClip(AnimationClip clip, string newName, int firstFrame, int lastFrame, bool addLoopFrame);
        public void AddClip(AnimationClip clip, string newName, int firstFrame, int lastFrame)
        {
            AddClip(clip, newName, firstFrame, lastFrame, false);
        }
        // The whole clip.
        public void AddClip(AnimationClip clip, string newName)
        {
            AddClip(clip, newName, -2147483648, 2147483647);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RemoveClip(AnimationClip clip);
        public void RemoveClip(string clipName) { RemoveClip2(clipName); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void RemoveClip2(string clipName);

        public IEnumerator GetEnumerator() { return new Animation.StateEnumerator(this); }

        public AnimationClip ClipOfState(string name)
        {
            AnimationState state = GetState(name);
            return state ? state.clip : null;
        }

        // The forwarding forms kept for old scripts.
        public bool PlayDefault(PlayMode mode) { return PlayDefaultAnimation(mode); }
        public bool PlayNamed(string animation, PlayMode mode) { return Play(animation, mode); }

        // Holds no snapshot of the states.
        sealed class StateEnumerator : IEnumerator
        {
            Animation m_Outer;
            int m_CurrentIndex = -1;

            internal StateEnumerator(Animation outer) { m_Outer = outer; }

            public object Current { get { return m_Outer.GetStateAtIndex(m_CurrentIndex); } }

            public bool MoveNext()
            {
                int count = m_Outer.GetStateCount();
                m_CurrentIndex++;
                return m_CurrentIndex < count;
            }

            public void Reset() { m_CurrentIndex = -1; }
        }

        public extern bool playAutomatically
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool animatePhysics
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isPlaying
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public AnimationState this[string name]
        {
            get { return GetState(name); }
        }

        public void Stop() { INTERNAL_CALL_Stop(this); }
        public void Stop(string name) { Internal_StopByName(name); }
        public void Rewind() { INTERNAL_CALL_Rewind(this); }
        public void Rewind(string name) { Internal_RewindByName(name); }
        public void Sample() { INTERNAL_CALL_Sample(this); }
        public bool Play() { return PlayDefaultAnimation(PlayMode.StopSameLayer); }
        public bool Play(PlayMode mode) { return PlayDefaultAnimation(mode); }
        public bool Play(string animation) { return Play(animation, PlayMode.StopSameLayer); }
        public void CrossFade(string animation) { CrossFade(animation, 0.3f, PlayMode.StopSameLayer); }
        public void CrossFade(string animation, float fadeLength) { CrossFade(animation, fadeLength, PlayMode.StopSameLayer); }
        public void Blend(string animation) { Blend(animation, 1.0f, 0.3f); }
        public void Blend(string animation, float targetWeight) { Blend(animation, targetWeight, 0.3f); }
        public AnimationState PlayQueued(string animation) { return PlayQueued(animation, QueueMode.CompleteOthers, PlayMode.StopSameLayer); }
        public AnimationState PlayQueued(string animation, QueueMode queue) { return PlayQueued(animation, queue, PlayMode.StopSameLayer); }
        public AnimationState CrossFadeQueued(string animation) { return CrossFadeQueued(animation, 0.3f, QueueMode.CompleteOthers, PlayMode.StopSameLayer); }
        public AnimationState CrossFadeQueued(string animation, float fadeLength) { return CrossFadeQueued(animation, fadeLength, QueueMode.CompleteOthers, PlayMode.StopSameLayer); }
        public void SyncLayer(int layer) { INTERNAL_CALL_SyncLayer(this, layer); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Stop(Animation self);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_StopByName(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Rewind(Animation self);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_RewindByName(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Sample(Animation self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SyncLayer(Animation self, int layer);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsPlaying(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool Play(string animation, PlayMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool PlayDefaultAnimation(PlayMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void CrossFade(string animation, float fadeLength, PlayMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Blend(string animation, float targetWeight, float fadeLength);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimationState CrossFadeQueued(string animation, float fadeLength, QueueMode queue, PlayMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimationState PlayQueued(string animation, QueueMode queue, PlayMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetClipCount();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimationState GetState(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimationState GetStateAtIndex(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetStateCount();
    }
}

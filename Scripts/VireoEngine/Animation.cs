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

    // The legacy animation component.
    public sealed class Animation : Behaviour
    {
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
        [MethodImpl(MethodImplOptions.InternalCall)] extern AnimationState GetState(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern AnimationState GetStateAtIndex(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern int GetStateCount();
    }
}

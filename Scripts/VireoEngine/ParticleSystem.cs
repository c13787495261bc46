using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // Emits and simulates the particles of its game object. The forms with children act on
    // every particle system at or below the game object.
    public sealed class ParticleSystem : Component
    {
        public extern bool isPlaying
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern bool loop
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float time
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern float duration
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern float startSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Color startColor
        {
            get { Color c; INTERNAL_get_startColor(out c); return c; }
            set { INTERNAL_set_startColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_startColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_startColor(ref Color value);

        public void Play() { Play(true); }
        public void Play(bool withChildren)
        {
            foreach (ParticleSystem system in Systems(withChildren))
                Internal_Play(system);
        }

        public void Stop() { Stop(true); }
        public void Stop(bool withChildren)
        {
            foreach (ParticleSystem system in Systems(withChildren))
                Internal_Stop(system);
        }

        public void Clear() { Clear(true); }
        public void Clear(bool withChildren)
        {
            foreach (ParticleSystem system in Systems(withChildren))
                Internal_Clear(system);
        }

        public bool IsAlive() { return IsAlive(true); }
        public bool IsAlive(bool withChildren)
        {
            foreach (ParticleSystem system in Systems(withChildren))
                if (Internal_IsAlive(system))
                    return true;
            return false;
        }

        ParticleSystem[] Systems(bool withChildren)
        {
            if (withChildren)
                return GetComponentsInChildren<ParticleSystem>();
            return new ParticleSystem[] { this };
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Play(ParticleSystem self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Stop(ParticleSystem self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Clear(ParticleSystem self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Internal_IsAlive(ParticleSystem self);
    }
}

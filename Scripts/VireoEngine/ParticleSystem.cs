using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // Emits and simulates the particles of its game object. The forms with children act on
    // the system and the systems below it, down each child that has a particle system itself.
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
                return CollectSystems(this);
            return new ParticleSystem[] { this };
        }

        // The root, then depth first by child order; null for a destroyed root.
        static ParticleSystem[] CollectSystems(ParticleSystem root)
        {
            if (!root)
                return null;
            List<ParticleSystem> systems = new List<ParticleSystem>();
            systems.Add(root);
            CollectChildSystems(root.transform, systems);
            return systems.ToArray();
        }

        // A child without a particle system ends the walk down it.
        static void CollectChildSystems(Transform parent, List<ParticleSystem> systems)
        {
            foreach (Transform child in parent)
            {
                ParticleSystem system = child.gameObject.GetComponent<ParticleSystem>();
                if (system)
                {
                    systems.Add(system);
                    CollectChildSystems(child, systems);
                }
            }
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

    public enum ParticleSystemRenderMode
    {
        Billboard = 0,
        Stretch = 1,
        HorizontalBillboard = 2,
        VerticalBillboard = 3,
        Mesh = 4
    }

    // Draws the particles of its game object's system and of the systems below it.
    public sealed class ParticleSystemRenderer : Renderer
    {
        // Stored unchecked; there is no getter.
        public extern ParticleSystemRenderMode renderMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The first particle mesh.
        public extern Mesh mesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}

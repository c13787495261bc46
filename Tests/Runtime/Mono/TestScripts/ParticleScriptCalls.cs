using VireoEngine;

namespace VireoTests
{
    // Script API calls of particle systems, as the game's effect scripts make them.
    public static class ParticleScriptCalls
    {
        public static ParticleSystem Find(GameObject go) { return go.GetComponent<ParticleSystem>(); }

        // "loop duration time playing alive size r g b a", after the calls a script makes to
        // set an effect up and start it.
        public static string SetUpAndPlay(GameObject go)
        {
            ParticleSystem system = Find(go);
            system.loop = false;
            system.startSize = 2.5f;
            system.startColor = new Color(1.0f, 0.5f, 0.0f, 0.25f);
            system.Play();
            Color c = system.startColor;
            return Describe(system) + " " + system.startSize + " " + c.r + " " + c.g + " " + c.b + " " + c.a;
        }

        public static string Describe(ParticleSystem system)
        {
            return system.loop + " " + system.duration + " " + system.time + " " + system.isPlaying + " " + system.IsAlive();
        }

        // Stops the whole hierarchy below go, then clears it.
        public static string StopAndClearAll(GameObject go)
        {
            ParticleSystem system = Find(go);
            system.Stop(true);
            string stopped = system.isPlaying + " " + system.IsAlive(true);
            system.Clear(true);
            return stopped + " " + system.isPlaying + " " + system.IsAlive(true);
        }
    
        // Plays the tree (or the system alone) and answers "name:isPlaying" for every system
        // below go, in hierarchy order.
        public static string PlayTree(GameObject go, bool withChildren)
        {
            Find(go).Play(withChildren);
            System.Collections.Generic.List<string> states = new System.Collections.Generic.List<string>();
            foreach (ParticleSystem system in go.GetComponentsInChildren<ParticleSystem>())
                states.Add(system.name + ":" + system.isPlaying);
            return string.Join(" ", states.ToArray());
        }

        // The renderer's mesh as a script sets it, then read back.
        public static string SetRendererMesh(GameObject go, Mesh mesh)
        {
            ParticleSystemRenderer renderer = go.GetComponent<ParticleSystemRenderer>();
            renderer.renderMode = ParticleSystemRenderMode.Mesh;
            renderer.mesh = mesh;
            Mesh read = renderer.mesh;
            return read == null ? "null" : read.name;
        }
    }
}

using System.Runtime.CompilerServices;

namespace VireoEngine
{
    public sealed class MeshFilter : Component
    {
        // Reading gives a mesh private to this filter, copied from the shared one once.
        public extern Mesh mesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Mesh sharedMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }

    public class MeshRenderer : Renderer
    {
    }
}

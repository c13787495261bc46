using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // Walks its game object on the level's navigation mesh as one member of the navigation
    // crowd. Its settings may be written at any time; an agent not yet placed on the mesh takes
    // them on when it is.
    public sealed class NavMeshAgent : Component
    {
        // While the agent has a path and no request is pending, the end of that path; otherwise
        // the last destination as placed on the mesh.
        public Vector3 destination
        {
            get { Vector3 value; INTERNAL_get_destination(out value); return value; }
        }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_destination(out Vector3 value);

        public extern float baseOffset
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isOnOffMeshLink
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern bool hasPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Follows a path from NavMesh.CalculatePath; false for an invalid or empty one, which
        // leaves the agent without a path.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SetPath(NavMeshPath path);

        // Bit n admits the polygons of navigation layer n.
        public extern int walkableMask
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Clamped to 0 … 1e15.
        public extern float speed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Degrees per second; a value not above 0 reads back 0.
        public extern float angularSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float acceleration
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // At least 1e-5.
        public extern float height
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}

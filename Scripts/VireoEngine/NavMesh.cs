using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    // Path queries on the level's navigation mesh.
    public sealed class NavMesh
    {
        public NavMesh() {}

        // mask: bit n admits polygons of navigation layer n. True when the path holds at least
        // one polygon; a path that does not reach the target's polygon is partial.
        public static bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int passableMask, NavMeshPath path)
        {
            path.ClearCorners();
            return CalculatePathInternal(sourcePosition, targetPosition, passableMask, path);
        }

        static bool CalculatePathInternal(Vector3 sourcePosition, Vector3 targetPosition, int passableMask, NavMeshPath path)
        {
            return INTERNAL_CALL_CalculatePathInternal(ref sourcePosition, ref targetPosition, passableMask, path);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_CalculatePathInternal(ref Vector3 sourcePosition, ref Vector3 targetPosition,
                                                              int passableMask, NavMeshPath path);
    }

    // A path a script owns and reuses: every CalculatePath clears it first.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class NavMeshPath
    {
        internal IntPtr m_Ptr;
        internal Vector3[] m_corners;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern NavMeshPath();

        ~NavMeshPath()
        {
            DestroyNavMeshPath();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyNavMeshPath();

        public void ClearCorners()
        {
            ClearCornersInternal();
            m_corners = null;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ClearCornersInternal();
    }
}

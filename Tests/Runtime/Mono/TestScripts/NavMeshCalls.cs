using VireoEngine;

namespace VireoTests
{
    // Path queries as a script makes them, reusing one path object.
    public static class NavMeshCalls
    {
        public static NavMeshPath Path = new NavMeshPath();

        public static bool Calculate(float sx, float sy, float sz, float tx, float ty, float tz, int mask)
        {
            return NavMesh.CalculatePath(new Vector3(sx, sy, sz), new Vector3(tx, ty, tz), mask, Path);
        }

        public static string NullPath()
        {
            try
            {
                NavMesh.CalculatePath(Vector3.zero, Vector3.one, -1, null);
                return "no exception";
            }
            catch (System.NullReferenceException)
            {
                return "NullReferenceException";
            }
        }
    }
}

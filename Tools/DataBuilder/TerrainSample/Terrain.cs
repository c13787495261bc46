namespace VireoEngine
{
    // The terrain step of the level's cameras: the player calls it with each culling camera's mask.
    public class Terrain
    {
        public static void CullAllTerrains(int cullingMask)
        {
            Debug.Log("cull " + cullingMask);
        }
    }
}

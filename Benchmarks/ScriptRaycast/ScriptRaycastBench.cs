using VireoEngine;

// The benchmark's managed side: 1,000 unit boxes on a 40 x 25 grid in the plane z = 10 and
// 10,000 rays along +z from the plane z = 0, most of them hitting a box.
public static class ScriptRaycastBench
{
    public const int RayCount = 10000;
    static Vector3[] s_Origins;

    public static Vector3[] Prepare()
    {
        for (int i = 0; i < 1000; i++)
        {
            // Placed before the collider makes its shape: nothing moves shapes afterwards.
            GameObject box = new GameObject("Box" + i);
            box.transform.position = new Vector3((i % 40) * 2, (i / 40) * 2, 10);
            box.AddComponent<BoxCollider>();
        }
        s_Origins = new Vector3[RayCount];
        for (int i = 0; i < RayCount; i++)
            s_Origins[i] = new Vector3((i % 100) * 0.8f, (i / 100) * 0.5f, 0);
        return s_Origins;
    }

    public static int CastAll()
    {
        Vector3[] origins = s_Origins;
        Vector3 direction = Vector3.forward;
        int hits = 0;
        RaycastHit hit;
        for (int i = 0; i < origins.Length; i++)
            if (Physics.Raycast(origins[i], direction, out hit, 100.0f, -1))
                hits++;
        return hits;
    }
}

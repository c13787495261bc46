using VireoEngine;

// Sends its object's navigation agent to target with a path from NavMesh.CalculatePath and
// logs "api walker ..." lines: what SetPath answered, and where and when the agent arrived.
public class ScriptAPIWalker : MonoBehaviour
{
    public Vector3 target;
    public float arrivalRadius = 0.2f;

    // Set once the agent has arrived or given up; the director waits for it.
    public static bool s_Finished;

    NavMeshAgent agent;
    NavMeshPath path;
    int frame;
    float farthestZ;
    float startTime;

    static void Log(string line) { Debug.Log("api walker " + line); }

    void Update()
    {
        ++frame;
        if (frame == 1)
        {
            agent = GetComponent<NavMeshAgent>();
            path = new NavMeshPath();
            bool found = NavMesh.CalculatePath(transform.position, target, -1, path);
            bool set = agent.SetPath(path);
            Vector3 end = agent.destination;
            Log("set " + found + " " + set + " hasPath " + agent.hasPath + " destination " + end.x.ToString("0.##") + " " +
                end.z.ToString("0.##"));
            startTime = Time.time;
            farthestZ = transform.position.z;
            if (!set)
                s_Finished = true;
            return;
        }
        if (s_Finished)
            return;
        Vector3 at = transform.position;
        if (at.z > farthestZ)
            farthestZ = at.z;
        Vector3 end2 = agent.destination;
        float dx = at.x - end2.x, dz = at.z - end2.z;
        if (dx * dx + dz * dz <= arrivalRadius * arrivalRadius)
        {
            Log("arrived " + at.x.ToString("0.##") + " " + at.z.ToString("0.##") + " farthest z " + farthestZ.ToString("0.##") +
                " after " + (Time.time - startTime).ToString("0.##"));
            s_Finished = true;
        }
        else if (Time.time - startTime > 20.0f)
        {
            Log("stuck " + at.x.ToString("0.##") + " " + at.z.ToString("0.##") + " hasPath " + agent.hasPath);
            s_Finished = true;
        }
    }
}

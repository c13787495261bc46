using Serialization;
using VireoEngine;

// Sends its object's navigation agent to target with a path from NavMesh.CalculatePath and
// logs "api walker ..." lines: what SetPath answered, and where and when the agent arrived.
// On its second frame it packs the walking agent with the save system's packer, turns it back
// towards the start at another speed, unpacks it and logs what the delayed restore brought back.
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
    float unpackTime = -1;
    const float ChangedSpeed = 1.25f;

    static void Log(string line) { Debug.Log("api walker " + line); }

    // The packer queues its restore on the main-thread dispatcher; until it runs the agent keeps
    // the changed speed and heads back to where it started.
    void PackAndChange()
    {
        NavMeshAgentPacker packer = new NavMeshAgentPacker();
        float packedSpeed = agent.speed;
        byte[] data = packer.Pack(agent);
        NavMeshPath back = new NavMeshPath();
        bool turned = NavMesh.CalculatePath(transform.position, transform.position + new Vector3(0, 0, -4), -1, back) && agent.SetPath(back);
        agent.speed = ChangedSpeed;
        packer.Unpack(data, agent);
        Vector3 end = agent.destination;
        Log("packed speed " + packedSpeed.ToString("0.##") + " turned " + turned + " speed " + agent.speed.ToString("0.##") +
            " destination " + end.x.ToString("0.##") + " " + end.z.ToString("0.##"));
        unpackTime = Time.time;
    }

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
        if (frame == 2)
        {
            PackAndChange();
            return;
        }
        if (unpackTime >= 0)
        {
            if (agent.speed == ChangedSpeed && Time.time - unpackTime < 5.0f)
                return;
            Vector3 back = agent.destination;
            Log("restored after " + (Time.time - unpackTime).ToString("0.###") + " speed " + agent.speed.ToString("0.##") +
                " hasPath " + agent.hasPath + " destination " + back.x.ToString("0.##") + " " + back.z.ToString("0.##"));
            unpackTime = -1;
        }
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

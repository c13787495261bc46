using VireoEngine;

namespace VireoTests
{
    // Agent calls as a game's mob scripts make them.
    public static class NavMeshAgentCalls
    {
        // "speed height angularSpeed" after setting them to the given values.
        public static string SetAndRead(GameObject go, float speed, float height, float angularSpeed)
        {
            NavMeshAgent agent = go.GetComponent<NavMeshAgent>();
            agent.speed = speed;
            agent.height = height;
            agent.angularSpeed = angularSpeed;
            agent.walkableMask = 5;
            agent.baseOffset = 0.25f;
            return agent.speed + " " + agent.height + " " + agent.angularSpeed + " " + agent.walkableMask + " " + agent.baseOffset + " "
                + agent.acceleration;
        }

        // "<SetPath result> <hasPath> <destination x> <destination z> <isOnOffMeshLink>" for a
        // path calculated from the agent to (x, z).
        public static string WalkTo(GameObject go, float x, float z)
        {
            NavMeshAgent agent = go.GetComponent<NavMeshAgent>();
            NavMeshPath path = new NavMeshPath();
            NavMesh.CalculatePath(go.transform.position, new Vector3(x, 0, z), -1, path);
            bool set = agent.SetPath(path);
            Vector3 d = agent.destination;
            return set + " " + agent.hasPath + " " + d.x + " " + d.z + " " + agent.isOnOffMeshLink;
        }

        // SetPath with a path that holds nothing: false, and no path afterwards.
        public static string EmptyPath(GameObject go)
        {
            NavMeshAgent agent = go.GetComponent<NavMeshAgent>();
            bool set = agent.SetPath(new NavMeshPath());
            return set + " " + agent.hasPath;
        }

        public static string NullPath(GameObject go)
        {
            try
            {
                go.GetComponent<NavMeshAgent>().SetPath(null);
                return "no exception";
            }
            catch (System.NullReferenceException e)
            {
                return "NullReferenceException " + e.Message;
            }
        }
    
        // "<hasPath> <destination x> <destination z>" before any path was given.
        public static string StoredDestination(GameObject go)
        {
            NavMeshAgent agent = go.GetComponent<NavMeshAgent>();
            Vector3 d = agent.destination;
            return agent.hasPath + " " + d.x + " " + d.z;
        }

        // The transform's height after setting baseOffset.
        public static string RaiseBy(GameObject go, float offset)
        {
            go.GetComponent<NavMeshAgent>().baseOffset = offset;
            return go.transform.position.y.ToString();
        }

        // Each agent member on an agent destroyed at once: the exception's message per member.
        public static string DestroyedAgent(GameObject go)
        {
            NavMeshAgent agent = go.GetComponent<NavMeshAgent>();
            Object.DestroyImmediate(agent);
            string answer = "";
            System.Action[] calls = {
                () => { Vector3 d = agent.destination; },
                () => { agent.speed = 1; },
                () => { bool b = agent.hasPath; },
                () => { agent.SetPath(new NavMeshPath()); },
            };
            foreach (System.Action call in calls)
            {
                try
                {
                    call();
                    answer += "[none]";
                }
                catch (System.NullReferenceException e)
                {
                    answer += "[" + e.Message + "]";
                }
            }
            return answer;
        }
    }
}

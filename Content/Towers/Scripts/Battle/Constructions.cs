using System.Collections.Generic;
using VireoEngine;

// The map's three construction components, with only what the level map, the path graph and
// the level state use of them: the world markers give them their looks, selection and
// behaviour.

// A tower build place (construction kind 0).
public class BuildSite : CachedBehaviour
{
}

// An income marker (construction kind 1): its flag, its heading and its three tuning values.
public class IncomeMarker : CachedBehaviour
{
    public bool active;
    public float Heading;
    public int ActivationCost;
    public int IncomeAmount;
    public float IncomeInterval;

    public virtual bool Active
    {
        get { return active; }
        set { active = value; }
    }

    // What a mob leaving through its exit does to it.
    public virtual void TakeHit()
    {
    }

    // A missing or destroyed marker counts as off.
    public static bool Holds(IncomeMarker marker)
    {
        return marker != null && marker.Active;
    }
}

// A trap marker (construction kind 3): its flag closes the path nodes it guards, so the waves
// skip the groups entering there; the activation cost is the design's value for the difficulty.
public class TrapMarker : CachedBehaviour
{
    public bool active;
    public int ActivationCost;
    public List<PathNode> Nodes;

    public virtual bool Active
    {
        get { return active; }
        set
        {
            active = value;
            if (Nodes != null)
                for (int i = 0; i < Nodes.Count; ++i)
                    if (Nodes[i] != null)
                        Nodes[i].Closed = value;
        }
    }

    public static bool Holds(TrapMarker marker)
    {
        return marker != null && marker.Active;
    }
}

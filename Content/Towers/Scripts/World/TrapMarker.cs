using System.Collections.Generic;
using VireoEngine;

// A trap (construction kind 3): switched on, a bolt comes down onto it, it closes the path
// nodes it guards so the waves skip the groups entering there, and it kills every mob that
// comes within one unit.
public class TrapMarker : SwitchableMarker
{
    public const int Kind = 3;
    public const float ReachSqr = 1f;
    public const float BoltTime = 0.5f;
    public const float MinKillDelay = 0.1f;
    public const float MaxKillDelay = 2f;

    public ParticleSystem activeEffect;
    public GameObject inactiveLook;
    public int ActivationCost;
    public List<PathNode> Nodes;

    public override int SelectableKind()
    {
        return Kind;
    }

    public override bool Active
    {
        get { return active; }
        set
        {
            if (value == active)
                return;
            active = value;
            if (Nodes != null)
                for (int i = 0; i < Nodes.Count; ++i)
                    if (Nodes[i] != null)
                        Nodes[i].Closed = value;
            if (value)
                SwitchOn();
            else
                SwitchOff();
        }
    }

    void SwitchOn()
    {
        if (inactiveLook != null)
            inactiveLook.SetActive(false);
        if (activeEffect != null)
        {
            activeEffect.Clear();
            activeEffect.gameObject.SetActive(true);
            activeEffect.Play();
        }
        // The bolt is a look only: without it the trap is on all the same.
        TravellingEffect bolt = ObjectPool.SpawnEffect(EffectTypes.MarkerBolt) as TravellingEffect;
        if (bolt == null)
        {
            Debug.LogWarning("The trap has no bolt: " + PrefabCache.EffectPrefabPath(EffectTypes.MarkerBolt));
            return;
        }
        Vector3 target = CachedTransform.position;
        Vector3 start = new Vector3(target.x, CameraController.HomePosition.y, target.z);
        bolt.Launch(start, target, BoltTime, EffectTypes.MarkerArrival);
    }

    void SwitchOff()
    {
        if (inactiveLook != null)
            inactiveLook.SetActive(true);
        if (activeEffect != null)
        {
            activeEffect.Stop();
            activeEffect.Clear();
            activeEffect.gameObject.SetActive(false);
        }
    }

    protected virtual void Update()
    {
        if (!active)
            return;
        LevelController controller = GameContext.LevelController;
        if (controller == null)
            return;
        Vector3 position = CachedTransform.position;
        // A kill takes the mob out of the list at once: the next node is read before it.
        LinkedListNode<Mob> node = controller.mobs.First;
        while (node != null)
        {
            LinkedListNode<Mob> next = node.Next;
            Mob mob = node.Value;
            if (mob != null && mob.SqrDistanceTo(position) <= ReachSqr)
                mob.Kill(false, Random.Range(MinKillDelay, MaxKillDelay));
            node = next;
        }
    }

    public static bool Holds(TrapMarker marker)
    {
        return marker != null && marker.Active;
    }
}

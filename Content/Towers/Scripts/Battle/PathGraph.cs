using System;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

// What walks the path graph: the nodes route it by its abilities and the road it came by, and
// their triggers send it to the goal or off the field. Mobs are its walkers.
public interface IPathWalker
{
    bool HasAbility(MobAbilityTypes kind);
    // The link end it walks, null before its first.
    LinkEnd CurrentEnd { get; }
    void ReachGoal();
    void Vanish();
}

// A point of the road graph. Nodes are plain objects owned by the level map; where a walker
// goes next is decided by the route rules, then the fixed end, then by going on.
public class PathNode
{
    public List<LinkEnd> Ends;
    public List<RouteRule> RouteRules;
    public List<TriggerRule> TriggerRules;
    public LinkEnd FixedEnd;
    public string Id;
    public Vector3 Position;
    // Copied from the trap markers whose node list holds this node; the waves skip or stop
    // the groups entering at a closed node.
    public bool Closed;

    public PathNode() : this(Vector3.zero)
    {
    }

    public PathNode(Vector3 position)
    {
        Position = position;
        Id = Guid.NewGuid().ToString();
    }

    public void AddEnd(LinkEnd end)
    {
        if (Ends == null)
            Ends = new List<LinkEnd>();
        Ends.Add(end);
    }

    public void RemoveEnd(LinkEnd end)
    {
        if (Ends != null)
            Ends.Remove(end);
    }

    public void AddRouteRule(RouteRule rule)
    {
        if (RouteRules == null)
            RouteRules = new List<RouteRule>();
        RouteRules.Add(rule);
    }

    public void AddTriggerRule(TriggerRule rule)
    {
        if (TriggerRules == null)
            TriggerRules = new List<TriggerRule>();
        TriggerRules.Add(rule);
    }

    public LinkEnd NextEnd(IPathWalker walker)
    {
        if (RouteRules != null)
            for (int i = 0; i < RouteRules.Count; ++i)
                if (RouteRules[i].AllConditionsHold(walker))
                    return RouteRules[i].Target;
        if (FixedEnd != null)
            return FixedEnd;
        int count = Ends == null ? 0 : Ends.Count;
        if (count != 1 && count != 2)
            return null;
        LinkEnd current = walker == null ? null : walker.CurrentEnd;
        if (current == null)
            return Ends[0];
        for (int i = 0; i < count; ++i)
            if (Ends[i].To != current.From)
                return Ends[i];
        return null;
    }

    // Every rule whose conditions hold fires, in list order.
    public void FireTriggers(IPathWalker walker)
    {
        if (TriggerRules == null)
            return;
        for (int i = 0; i < TriggerRules.Count; ++i)
            if (TriggerRules[i].AllConditionsHold(walker))
                TriggerRules[i].Action.Apply(walker);
    }
}

// One travel direction of a link, with parallel lanes that start and end half a road width
// inside the two nodes.
public class LinkEnd
{
    public static readonly float RoadWidth;
    // Sideways offsets of the lanes in road widths; the lane count is the table's length.
    public static readonly float[] LaneOffsets;
    static readonly Quaternion SideRotation;

    public PathLink Link;
    public PathNode From;
    public PathNode To;
    public Vector3[,] Lanes;
    public int Kind;

    static LinkEnd()
    {
        RoadWidth = 1.0f;
        LaneOffsets = new float[] { -0.3f, -0.1f, 0.1f, 0.3f };
        SideRotation = Quaternion.Euler(0f, -90f, 0f);
    }

    public LinkEnd(PathNode from, PathNode to, PathLink link)
    {
        From = from;
        To = to;
        Link = link;
        Kind = 0;
        BuildLanes();
    }

    public int LaneCount { get { return LaneOffsets.Length; } }

    public void BuildLanes()
    {
        Lanes = new Vector3[LaneOffsets.Length, 2];
        Vector3 direction = Vector3.Normalize(To.Position - From.Position);
        Vector3 along = direction * RoadWidth;
        Vector3 inset = along * 0.5f;
        Vector3 side = (SideRotation * inset) * 2.0f;
        for (int i = 0; i < Lanes.GetLength(0); ++i)
        {
            Vector3 offset = side * LaneOffsets[i];
            Lanes[i, 0] = From.Position + offset + inset;
            Lanes[i, 1] = To.Position + offset - inset;
        }
    }
}

// The scene object of a road between two nodes: its two ends, a trigger box the size of the
// road, and a tag saying which kind of road it is.
public class PathLink : CachedBehaviour
{
    public const string RoadTag = "Road";
    public const string FordTag = "Ford";
    public const string MarkedPrefix = "Marked";

    public LinkEnd FirstEnd;
    public LinkEnd SecondEnd;
    public Collider Trigger;
    int kind;
    bool marked;
    bool placed, placedLifted;
    Vector3 placedFrom, placedTo;

    public int Kind
    {
        get { return kind; }
        set
        {
            kind = value;
            if (FirstEnd != null)
                FirstEnd.Kind = value;
            if (SecondEnd != null)
                SecondEnd.Kind = value;
            UpdateTag();
        }
    }

    public bool Marked
    {
        get { return marked; }
        set
        {
            if (value == marked)
                return;
            marked = value;
            UpdateTag();
        }
    }

    public static string TagFor(int kind, bool marked)
    {
        return (marked ? MarkedPrefix : "") + (kind == 1 ? FordTag : RoadTag);
    }

    void UpdateTag()
    {
        CachedGameObject.tag = TagFor(kind, marked);
    }

    public void Init(PathNode first, PathNode second, int kind, bool marked)
    {
        FirstEnd = new LinkEnd(first, second, this);
        first.AddEnd(FirstEnd);
        SecondEnd = new LinkEnd(second, first, this);
        second.AddEnd(SecondEnd);
        Kind = kind;
        Marked = marked;
        Place(false);
        BoxCollider box = CachedGameObject.AddComponent<BoxCollider>();
        box.isTrigger = true;
        Trigger = box;
    }

    // Midpoint, road-sized scale and facing the second node; fords lifted just above roads.
    // A link already placed so for the same node positions is not written again: moving a
    // collider's transform is what costs.
    void Place(bool lift)
    {
        Vector3 a = FirstEnd.From.Position;
        Vector3 b = FirstEnd.To.Position;
        if (placed && placedFrom == a && placedTo == b && placedLifted == lift)
            return;
        Transform t = CachedTransform;
        t.position = (a + b) * 0.5f;
        t.localScale = new Vector3(LinkEnd.RoadWidth, 0f, Vector3.Distance(a, b));
        t.LookAt(b, Vector3.up);
        if (lift)
            t.position += new Vector3(0f, 0.005f, 0f);
        placed = true;
        placedFrom = a;
        placedTo = b;
        placedLifted = lift;
    }

    // After nodes moved; the map rebuilds both ends' lanes first.
    public void Refresh()
    {
        Place(kind == 1);
    }

    public void Remove()
    {
        if (FirstEnd != null && FirstEnd.From != null)
            FirstEnd.From.RemoveEnd(FirstEnd);
        if (SecondEnd != null && SecondEnd.From != null)
            SecondEnd.From.RemoveEnd(SecondEnd);
        if (Application.isPlaying)
            Object.Destroy(CachedGameObject);
        else
            Object.DestroyImmediate(CachedGameObject);
    }

    public bool Touches(PathNode node)
    {
        return (FirstEnd != null && FirstEnd.From == node) || (SecondEnd != null && SecondEnd.From == node);
    }
}

[Serializable]
public class RouteRule
{
    [NonSerialized] public LinkEnd Target;
    public List<RouteCondition> Conditions;
    // The target as the level design stores it (2 x link index + end; negative for none).
    public short TargetCode;

    public RouteRule()
    {
        Conditions = new List<RouteCondition>();
        TargetCode = -1;
    }

    public bool AllConditionsHold(IPathWalker walker)
    {
        return RouteCondition.AllHold(Conditions, walker);
    }
}

[Serializable]
public class TriggerRule
{
    public NodeAction Action;
    public List<RouteCondition> Conditions;

    public TriggerRule()
    {
        Conditions = new List<RouteCondition>();
    }

    public bool AllConditionsHold(IPathWalker walker)
    {
        return RouteCondition.AllHold(Conditions, walker);
    }
}

[Serializable]
public abstract class RouteCondition
{
    public int Kind;

    public abstract bool Test(IPathWalker walker);

    // In list order, stopping at the first false; true for an empty or missing list.
    public static bool AllHold(List<RouteCondition> conditions, IPathWalker walker)
    {
        if (conditions == null)
            return true;
        for (int i = 0; i < conditions.Count; ++i)
            if (conditions[i] == null || !conditions[i].Test(walker))
                return false;
        return true;
    }
}

// Holds when the walker's having the route trait equals the expected flag.
[Serializable]
public class AbilityCondition : RouteCondition
{
    public bool Expected = true;

    public AbilityCondition()
    {
        Kind = 0;
    }

    public override bool Test(IPathWalker walker)
    {
        return walker != null && walker.HasAbility(MobAbilityTypes.RouteTrait) == Expected;
    }
}

// Holds when a trap marker's state equals the expected flag; a missing marker counts as off.
[Serializable]
public class TrapCondition : RouteCondition
{
    [NonSerialized] public TrapMarker Target;
    public bool Expected = true;
    public short TargetIndex = -1;

    public TrapCondition()
    {
        Kind = 1;
    }

    public override bool Test(IPathWalker walker)
    {
        return TrapMarker.Holds(Target) == Expected;
    }
}

// The same test on an income marker.
[Serializable]
public class IncomeCondition : RouteCondition
{
    [NonSerialized] public IncomeMarker Target;
    public bool Expected = true;
    public short TargetIndex = -1;

    public IncomeCondition()
    {
        Kind = 2;
    }

    public override bool Test(IPathWalker walker)
    {
        return IncomeMarker.Holds(Target) == Expected;
    }
}

[Serializable]
public abstract class NodeAction
{
    public int Kind;

    public abstract void Apply(IPathWalker walker);
}

// A walker at a goal takes a life, a boss all of them, leaves the field and tells the game.
[Serializable]
public class ReachGoalAction : NodeAction
{
    public ReachGoalAction()
    {
        Kind = 0;
    }

    public override void Apply(IPathWalker walker)
    {
        LevelController controller = GameContext.LevelController;
        if (controller != null)
        {
            if (walker.HasAbility(MobAbilityTypes.Boss))
                controller.Lives = 0;
            controller.Lives = controller.Lives - 1;
        }
        walker.ReachGoal();
        EventRegistry.Raise(new MobEvent(MobEventKind.GoalReached));
    }
}

[Serializable]
public class VanishAction : NodeAction
{
    public VanishAction()
    {
        Kind = 1;
    }

    public override void Apply(IPathWalker walker)
    {
        walker.Vanish();
    }
}

// A walker leaving through an exit hits the income marker there, and leaves the field as at a
// goal; without a marker it still leaves.
[Serializable]
public class ExitAction : NodeAction
{
    [NonSerialized] public IncomeMarker Target;
    public short TargetIndex = -1;

    public ExitAction()
    {
        Kind = 2;
    }

    public override void Apply(IPathWalker walker)
    {
        if (Target != null)
            Target.TakeHit();
        walker.ReachGoal();
    }
}

using System;
using VireoEngine;

// The level design's records, in the order the level map reads them.
[Serializable]
public class SerialVector
{
    public float x, y, z;

    public SerialVector(float x, float y, float z)
    {
        this.x = x;
        this.y = y;
        this.z = z;
    }

    public static SerialVector FromVector3(Vector3 v) { return new SerialVector(v.x, v.y, v.z); }
    public Vector3 ToVector3() { return new Vector3(x, y, z); }
}

[Serializable]
public class LevelLayout
{
    public LayoutNode[] Nodes;
    public LayoutLink[] Links;
    public SerialVector[] BuildSites;
    public object Reserved;
    public WaveDefinition[] Waves;
    public TrapMarkerRecord[] Traps;
    public IncomeMarkerRecord[] Incomes;
    public LevelState Rules;
}

[Serializable]
public class LayoutNode
{
    public SerialVector Position;
    public RouteRule[] RouteRules;
    public TriggerRule[] TriggerRules;
    public short Link;

    public LayoutNode(float x, float y, float z)
    {
        Position = new SerialVector(x, y, z);
        Link = -1;
    }
}

[Serializable]
public class LayoutLink
{
    short from, to;
    public int Kind;
    public bool Marked;

    public LayoutLink(int from, int to, int kind, bool marked)
    {
        From = from;
        To = to;
        Kind = kind;
        Marked = marked;
    }

    public int From { get { return from; } set { from = checked((short)value); } }
    public int To { get { return to; } set { to = checked((short)value); } }
}

[Serializable]
public class IncomeMarkerRecord
{
    public SerialVector Position;
    public bool Active;
    public float Heading;
    public int ActivationCost;
    public int IncomeAmount;
    public float IncomeInterval;

    public IncomeMarkerRecord(bool active, float x, float y, float z, int cost, int amount, float interval, float heading)
    {
        Active = active;
        Position = new SerialVector(x, y, z);
        ActivationCost = cost;
        IncomeAmount = amount;
        IncomeInterval = interval;
        Heading = heading;
    }
}

[Serializable]
public class TrapMarkerRecord
{
    public SerialVector Position;
    public short[] Links;
    public bool Active;
    public int FirstCost, SecondCost, ThirdCost;
    public int Reserved;

    public TrapMarkerRecord(bool active, int first, int second, int third, float x, float y, float z, short[] links)
    {
        Active = active;
        FirstCost = first;
        SecondCost = second;
        ThirdCost = third;
        Position = new SerialVector(x, y, z);
        Links = links;
    }
}

[Serializable]
public class EmptyRecord
{
}

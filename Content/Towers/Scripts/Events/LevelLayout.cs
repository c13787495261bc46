using System;

// A level's layout as the level map reads it: plain records filled by deserialization, in
// the member order the map's loader expects (the level design writer writes this order).
[Serializable]
public class LevelLayout
{
    public LayoutNode[] Nodes;
    public LayoutLink[] Links;
    // Positions of the tower build sites.
    public SerialVector[] BuildPlaces;
    // Carried in the layout; nothing reads it.
    public EmptyRecord Reserved;
    public WaveDefinition[] Waves;
    public TrapMarkerRecord[] TrapMarkers;
    public IncomeMarkerRecord[] IncomeMarkers;
    // The outcome rules; a layout without them gets the default rules.
    public LevelState Rules;
}

// A path node. The route and trigger rules are the path graph's rule records; Link is the
// node's fixed link-end code (2 x link index + end), negative for none.
[Serializable]
public class LayoutNode
{
    public SerialVector Position;
    public object[] RouteRules;
    public object[] TriggerRules;
    public short Link;

    public LayoutNode(float x, float y, float z)
    {
        Position = new SerialVector(x, y, z);
        Link = -1;
    }
}

// A road between two nodes, by node index; kind and marked flag go to the path link.
[Serializable]
public class LayoutLink
{
    short from;
    short to;
    public int Kind;
    public bool Marked;

    public LayoutLink(int from, int to, int kind, bool marked)
    {
        From = from;
        To = to;
        Kind = kind;
        Marked = marked;
    }

    // Stored in 16 bits: a node index outside that range is an overflow error.
    public int From
    {
        get { return from; }
        set { from = checked((short)value); }
    }

    public int To
    {
        get { return to; }
        set { to = checked((short)value); }
    }
}

// A trap marker: Links are the indices of the path nodes it closes; the activation cost is
// the one of the current profile's difficulty (easy, normal, any other).
[Serializable]
public class TrapMarkerRecord
{
    public SerialVector Position;
    public short[] Links;
    public bool Active;
    public int EasyCost;
    public int NormalCost;
    public int HardCost;

    public TrapMarkerRecord(bool active, int easyCost, int normalCost, int hardCost, float x, float y, float z, short[] links)
    {
        Active = active;
        EasyCost = easyCost;
        NormalCost = normalCost;
        HardCost = hardCost;
        Position = new SerialVector(x, y, z);
        Links = links;
    }
}

// An income marker: heading in degrees about the vertical; activation cost, income amount and
// interval in seconds.
[Serializable]
public class IncomeMarkerRecord
{
    public SerialVector Position;
    public bool Active;
    public float Heading;
    public int Cost;
    public int Amount;
    public float Interval;

    public IncomeMarkerRecord(bool active, float x, float y, float z, int cost, int amount, float interval, float heading)
    {
        Active = active;
        Position = new SerialVector(x, y, z);
        Cost = cost;
        Amount = amount;
        Interval = interval;
        Heading = heading;
    }
}

[Serializable]
public class EmptyRecord
{
}

using System;

// The level design's wave records; the level map resolves each group's entry node from its
// path index once the design is read.
[Serializable]
public class WaveDefinition
{
    public SpawnGroup[] groups = new SpawnGroup[0];
    public bool endless;
    public float delay;
    public ushort repeatCount = 1;
    public int reward;
    public int minDifficulty;
}

[Serializable]
public class SpawnGroup
{
    public SpawnEntry[] entries = new SpawnEntry[0];
    [NonSerialized] public PathNode entryNode;
    public float startDelay;
    public float interval = 1.0f;
    public bool grow;
    public int reserved = 1;
    public bool accelerate;
    public float intervalStep = 0.05f;
    public float minInterval = 0.05f;
    public int repeatCount = 1;
    public int minDifficulty;
    short pathIndex;

    public int PathIndex
    {
        get { return pathIndex; }
        set { pathIndex = checked((short)value); }
    }
}

[Serializable]
public class SpawnEntry
{
    public MobTypes kind;
    public int count;

    public SpawnEntry()
    {
    }

    public SpawnEntry(MobTypes kind, int count)
    {
        this.kind = kind;
        this.count = count;
    }
}

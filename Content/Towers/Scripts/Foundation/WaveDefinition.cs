using System;

// The wave records carried by a level layout; the wave controller reads them. A group's entry
// node is resolved from PathIndex when the level loads.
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

    // Stored in 16 bits: an index outside that range is an overflow error; negative is none.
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
}

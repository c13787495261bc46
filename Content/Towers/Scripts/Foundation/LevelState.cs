using System;

// The level's outcome rules as the level layout carries them.
[Serializable]
public class LevelState
{
    // Indices into the map's trap markers that must all hold.
    public short[] MarkerIndices;
    public bool NeedWavesCleared;
    public bool NeedMarkers;
    public bool NeedBossKilled;
    public bool NeedSurvival;
    public bool NeedAllOrientedHold;
    public bool LoseWhenNoOrientedHolds;
    public bool BossKilled;
    public float SurvivalTime = 1.0f;
}

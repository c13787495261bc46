using System;
using VireoEngine;

// The level's outcome rules as the level layout carries them, evaluated by the level controller
// once per frame: -1 defeat, 0 keep playing, 1 victory. Defeat is tested first.
[Serializable]
public class LevelState
{
    // Cached on the first evaluation.
    [NonSerialized] LevelController controller;
    // The map's trap markers named by MarkerIndices, filled when the map is built.
    [NonSerialized] public TrapMarker[] Markers;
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

    // Every marker holds; also true without markers.
    public bool AllMarkersHold
    {
        get
        {
            if (Markers == null)
                return true;
            for (int i = 0; i < Markers.Length; ++i)
                if (!TrapMarker.Holds(Markers[i]))
                    return false;
            return true;
        }
    }

    public int Evaluate()
    {
        if (controller == null)
            controller = GameContext.LevelController;
        if (controller == null)
            return 0;
        if (NeedSurvival && SurvivalTime > 0f)
        {
            SurvivalTime -= Time.deltaTime;
            if (SurvivalTime < 0f)
                SurvivalTime = 0f;
        }
        if (controller.Lives <= 0)
            return -1;
        LevelMap map = GameContext.LevelMap;
        if (LoseWhenNoOrientedHolds && (map == null || !map.AnyOrientedConstructionHolds()))
            return -1;
        if (!NeedWavesCleared && !NeedMarkers && !NeedBossKilled && !NeedSurvival && !NeedAllOrientedHold)
            return 0;
        if (NeedWavesCleared && (controller.LiveMobCount > 0 || !controller.AllWavesDone))
            return 0;
        if (NeedMarkers && !AllMarkersHold)
            return 0;
        if (NeedBossKilled && !BossKilled)
            return 0;
        if (NeedSurvival && SurvivalTime > 0f)
            return 0;
        if (NeedAllOrientedHold && map != null && !map.AllOrientedConstructionsHold())
            return 0;
        return 1;
    }
}

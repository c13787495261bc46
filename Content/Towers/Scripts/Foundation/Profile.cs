using System;
using System.Collections.Generic;
using Serialization;

// One player's progress: the best stars per level, the stars left to spend, the highest level
// won, the difficulty, the bought upgrades, the mob kinds met and the completed tutorial and
// hint steps. The whole object is stored with the profile slots. Bought upgrades take effect
// through the refresh, which rebuilds the tower and skill tables from their data before it
// applies them, so applying them again never stacks.
[Serializable]
public class Profile
{
    // Static, so never part of a stored profile.
    [DoNotStore]
    public static int MaxStars = 3;

    // Rebuilt by every refresh before it is read.
    public List<SkillTypes> AvailableSkills = new List<SkillTypes>();
    public Dictionary<TowerUpgradeTypes, List<int>> TowerUpgrades = new Dictionary<TowerUpgradeTypes, List<int>>();
    public Dictionary<SkillTypes, List<int>> SkillUpgrades = new Dictionary<SkillTypes, List<int>>();
    public List<MobTypes> SeenMobs = new List<MobTypes>();
    public Dictionary<int, int> LevelStars = new Dictionary<int, int>();
    public Dictionary<GameEventTypes, List<string>> CompletedEventKeys = new Dictionary<GameEventTypes, List<string>>();

    [StoreMember]
    int difficulty = (int)DifficultyTypes.Normal;
    [StoreMember]
    int starPoints;
    [StoreMember]
    int highestLevel;
    // Set on the complete profile: its levels' tutorial steps are still to be marked completed.
    // The step definitions load with the first level, not in the menu where the profile is made,
    // so they are marked the first time the steps ask the profile (FinishLevelSteps).
    [StoreMember]
    bool levelStepsPending;

    [DoNotStore]
    public DifficultyTypes Difficulty
    {
        get { return (DifficultyTypes)difficulty; }
        set
        {
            if ((int)value != difficulty)
                difficulty = (int)value;
        }
    }

    [DoNotStore]
    public int StarPoints
    {
        get { return starPoints; }
        set
        {
            if (value != starPoints)
                starPoints = value;
        }
    }

    public int HighestLevel { get { return highestLevel; } }

    public static TowerTree TowerTreeRoot { get { return TowerTree.Default; } }

    public void RaiseHighestLevel(int level)
    {
        if (level > highestLevel)
            highestLevel = level;
    }

    // Keeps the best result per level; answers the stars not earned on it before, which are
    // added to the star points.
    public int RecordStars(int level, int stars)
    {
        stars = Clamp(stars, 0, MaxStars);
        int gain;
        int old;
        if (LevelStars.TryGetValue(level, out old))
        {
            gain = Clamp(stars - old, 0, MaxStars);
            LevelStars[level] = old + gain;
        }
        else
        {
            gain = stars;
            LevelStars.Add(level, stars);
        }
        starPoints += gain;
        return gain;
    }

    static int Clamp(int value, int low, int high)
    {
        return value < low ? low : value > high ? high : value;
    }

    public int GetStars(int level)
    {
        int stars;
        return LevelStars.TryGetValue(level, out stars) ? stars : 0;
    }

    public int TotalStars()
    {
        int total = 0;
        foreach (int stars in LevelStars.Values)
            total += stars;
        return total;
    }

    public void MarkMobSeen(MobTypes type)
    {
        if (!SeenMobs.Contains(type))
            SeenMobs.Add(type);
    }

    public bool HasSeenMob(MobTypes type)
    {
        return SeenMobs.Contains(type);
    }

    public MobTypes[] GetSeenMobs()
    {
        return SeenMobs.ToArray();
    }

    public int SeenMobCount()
    {
        return SeenMobs.Count;
    }

    public void AddTowerUpgrade(TowerUpgradeTypes type, int level)
    {
        if (AddLevel(TowerUpgrades, type, level))
            ApplyTowerUpgrade(type, level);
    }

    public bool HasTowerUpgrade(TowerUpgradeTypes type, int level)
    {
        List<int> levels;
        return TowerUpgrades.TryGetValue(type, out levels) && levels != null && levels.Contains(level);
    }

    public void AddSkillUpgrade(SkillTypes type, int level)
    {
        if (AddLevel(SkillUpgrades, type, level))
            ApplySkillUpgrade(type, level);
    }

    public bool HasSkillUpgrade(SkillTypes type, int level)
    {
        List<int> levels;
        return SkillUpgrades.TryGetValue(type, out levels) && levels != null && levels.Contains(level);
    }

    // Whether the level is new to the kind's list, which it then holds.
    static bool AddLevel<T>(Dictionary<T, List<int>> table, T type, int level)
    {
        List<int> levels;
        if (!table.TryGetValue(type, out levels) || levels == null)
        {
            levels = new List<int>();
            table[type] = levels;
        }
        if (levels.Contains(level))
            return false;
        levels.Add(level);
        return true;
    }

    public void ApplyTowerUpgrade(TowerUpgradeTypes type, int level)
    {
        TowerUpgrade upgrade = UpgradeDatabase.GetTowerUpgrade(type, level);
        if (upgrade == null || upgrade.Towers == null)
            return;
        foreach (TowerTypes tower in upgrade.Towers)
        {
            TowerAttributes attributes = TowerDatabase.Get(tower);
            if (attributes != null)
                attributes.ApplyUpgrade(upgrade);
        }
    }

    public void ApplySkillUpgrade(SkillTypes type, int level)
    {
        SkillUpgrade upgrade = UpgradeDatabase.GetSkillUpgrade(type, level);
        if (upgrade == null)
            return;
        SkillAttributes attributes = SkillDatabase.Get(type);
        if (attributes != null)
            attributes.ApplyUpgrade(upgrade);
    }

    public bool IsSkillAvailable(SkillTypes type)
    {
        return AvailableSkills.Contains(type);
    }

    public bool IsTowerAvailable(TowerTypes type)
    {
        TowerNode node = TowerTree.Default.GetNode(type);
        return node != null && !node.Locked;
    }

    public void MarkEventKeyDone(GameEventTypes type, string key)
    {
        List<string> keys;
        if (!CompletedEventKeys.TryGetValue(type, out keys) || keys == null)
        {
            keys = new List<string>();
            CompletedEventKeys[type] = keys;
        }
        if (!keys.Contains(key))
            keys.Add(key);
    }

    public void ClearEventKey(GameEventTypes type, string key)
    {
        List<string> keys;
        if (CompletedEventKeys.TryGetValue(type, out keys) && keys != null)
            keys.Remove(key);
    }

    public bool IsEventKeyDone(GameEventTypes type, string key)
    {
        List<string> keys;
        return CompletedEventKeys.TryGetValue(type, out keys) && keys != null && keys.Contains(key);
    }

    public void Refresh()
    {
        RefreshForLevel(highestLevel);
    }

    // Unlocks what the level allows, then rebuilds the tower and skill tables from their data
    // and applies every bought upgrade in the order bought.
    public void RefreshForLevel(int level)
    {
        TowerTree.Default.ApplyLevel(level);
        AvailableSkills.Clear();
        AvailableSkills.AddRange(SkillDatabase.TypesUnlockedAt(level));
        TowerDatabase.Load();
        foreach (KeyValuePair<TowerUpgradeTypes, List<int>> bought in TowerUpgrades)
            if (bought.Value != null)
                foreach (int upgradeLevel in bought.Value)
                    ApplyTowerUpgrade(bought.Key, upgradeLevel);
        SkillDatabase.Load();
        foreach (KeyValuePair<SkillTypes, List<int>> bought in SkillUpgrades)
            if (bought.Value != null)
                foreach (int upgradeLevel in bought.Value)
                    ApplySkillUpgrade(bought.Key, upgradeLevel);
    }

    // Marks the steps of every level completed, as each level's win does, when this is the
    // complete profile and they are not marked yet; the step definitions are loaded then.
    public void FinishLevelSteps()
    {
        if (!levelStepsPending)
            return;
        levelStepsPending = false;
        int levels = LevelCatalog.LevelCount();
        for (int level = 1; level <= levels; ++level)
            foreach (string key in EventRegistry.StepsOfLevel(level))
                EventRegistry.MarkCompleted(this, key);
    }

    // Every level finished with all its stars and its tutorial steps completed (FinishLevelSteps),
    // every mob met, the hardest difficulty.
    public static Profile CreateComplete()
    {
        Profile profile = new Profile();
        profile.Difficulty = DifficultyTypes.Hard;
        profile.StarPoints = 969;
        profile.highestLevel = 999;
        foreach (MobTypes type in Enum.GetValues(typeof(MobTypes)))
            profile.MarkMobSeen(type);
        int levels = LevelCatalog.LevelCount();
        for (int level = 1; level <= levels; ++level)
            profile.RecordStars(level, MaxStars);
        profile.levelStepsPending = true;
        return profile;
    }

    // A stored profile may lack collections an older or damaged record did not hold; the
    // store gives them back empty so that no operation meets a missing one.
    internal void FillMissing()
    {
        if (AvailableSkills == null)
            AvailableSkills = new List<SkillTypes>();
        if (TowerUpgrades == null)
            TowerUpgrades = new Dictionary<TowerUpgradeTypes, List<int>>();
        if (SkillUpgrades == null)
            SkillUpgrades = new Dictionary<SkillTypes, List<int>>();
        if (SeenMobs == null)
            SeenMobs = new List<MobTypes>();
        if (LevelStars == null)
            LevelStars = new Dictionary<int, int>();
        if (CompletedEventKeys == null)
            CompletedEventKeys = new Dictionary<GameEventTypes, List<string>>();
    }
}

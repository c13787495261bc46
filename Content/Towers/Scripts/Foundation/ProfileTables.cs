using System.Collections.Generic;

// The access points of the tower, skill and upgrade tables that the profile reads, answering as
// those tables answer while they hold no records: the tree has no nodes, no tower or skill has
// attributes and no upgrade has a record, so a refresh unlocks nothing and applies nothing.
// The tables themselves take these places, keeping the names.

public class TowerNode
{
    public bool Locked = true;
}

public class TowerTree
{
    static readonly TowerTree defaultTree = new TowerTree();

    public static TowerTree Default { get { return defaultTree; } }

    public void ApplyLevel(int level)
    {
    }

    public TowerNode GetNode(TowerTypes type)
    {
        return null;
    }
}

public class TowerAttributes
{
    public void ApplyUpgrade(TowerUpgrade upgrade)
    {
    }
}

public static class TowerDatabase
{
    public static void Load()
    {
    }

    public static TowerAttributes Get(TowerTypes type)
    {
        return null;
    }
}

public abstract class SkillAttributes
{
    public void ApplyUpgrade(SkillUpgrade upgrade)
    {
    }
}

public static class SkillDatabase
{
    public static void Load()
    {
    }

    public static SkillAttributes Get(SkillTypes type)
    {
        return null;
    }

    public static List<SkillTypes> TypesUnlockedAt(int level)
    {
        return new List<SkillTypes>();
    }
}

public class TowerUpgrade
{
    public List<TowerTypes> Towers = new List<TowerTypes>();
}

public class SkillUpgrade
{
}

public static class UpgradeDatabase
{
    public static TowerUpgrade GetTowerUpgrade(TowerUpgradeTypes type, int level)
    {
        return null;
    }

    public static SkillUpgrade GetSkillUpgrade(SkillTypes type, int level)
    {
        return null;
    }
}

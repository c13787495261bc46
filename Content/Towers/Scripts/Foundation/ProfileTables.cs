using System.Collections.Generic;

// The access points of the skill tables that the profile reads, answering as those tables
// answer while they hold no records: no skill has attributes, so a refresh makes no skill
// available and applies no skill upgrade. The skill tables themselves take these places,
// keeping the names.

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

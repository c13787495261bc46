using System;
using System.Globalization;

// The almanac's sections, keys and number formats, shared by its screen, entries, popup and
// cards. The texts themselves are entries of the text table.
public static class AlmanacTexts
{
    public const string Section = "Almanac";
    public const string StatsSection = "Stats";
    public const string TowerSection = "TowerTypes";
    public const string MobSection = "MobTypes";
    public const string ArmourSection = "ArmorTypes";
    public const string DamageTypeSection = "DamageTypes";
    public const string TowerAbilitySection = "TowerAbilities";
    public const string MobAbilitySection = "MobAbilities";

    public const string TowersTitleKey = "Towers";
    public const string MobsTitleKey = "Mobs";
    public const string EmptyListKey = "None";
    public const string PercentKey = "Percent";
    public const string AttributesBlock = "Attributes";
    public const string DamageBlock = "Damage";
    public const string AbilitiesBlock = "Abilities";

    public const string UnlockedSuffix = "Unlocked";
    public const string LockedSuffix = "Locked";
    public const string IconSuffix = "Icon";
    public const string ArmourSuffix = ":";
    public const string MobEntryPrefab = "AlmanacMobEntry";

    // The integer part of m x 100, taken after rounding the product to four decimals: the
    // float 0.29 is 28.99999917 in double precision, which would otherwise show as 28.
    public static int Percent(float multiplier)
    {
        return (int)Math.Truncate(Math.Round((double)multiplier * 100.0, 4));
    }

    public static string FormatPercent(float multiplier)
    {
        return string.Format(CultureInfo.InvariantCulture, TextTable.Get(Section, PercentKey), Percent(multiplier));
    }

    public static string Number(float value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }

    public static string Number(int value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }
}

using System.Collections.Generic;

// Keys of the battle's lookups, compared as their numbers: the default comparer of an enum
// boxes both sides on every lookup, and the targeting and the splash look up each mob's
// abilities, buffs and damage row many times a frame.
public sealed class MobAbilityKindComparer : IEqualityComparer<MobAbilityTypes>
{
    public static readonly MobAbilityKindComparer Instance = new MobAbilityKindComparer();
    public bool Equals(MobAbilityTypes x, MobAbilityTypes y) { return x == y; }
    public int GetHashCode(MobAbilityTypes kind) { return (int)kind; }
}

public sealed class TowerAbilityKindComparer : IEqualityComparer<TowerAbilityTypes>
{
    public static readonly TowerAbilityKindComparer Instance = new TowerAbilityKindComparer();
    public bool Equals(TowerAbilityTypes x, TowerAbilityTypes y) { return x == y; }
    public int GetHashCode(TowerAbilityTypes kind) { return (int)kind; }
}

public sealed class BuffKindComparer : IEqualityComparer<BuffTypes>
{
    public static readonly BuffKindComparer Instance = new BuffKindComparer();
    public bool Equals(BuffTypes x, BuffTypes y) { return x == y; }
    public int GetHashCode(BuffTypes kind) { return (int)kind; }
}

public sealed class DamageKindComparer : IEqualityComparer<DamageTypes>
{
    public static readonly DamageKindComparer Instance = new DamageKindComparer();
    public bool Equals(DamageTypes x, DamageTypes y) { return x == y; }
    public int GetHashCode(DamageTypes kind) { return (int)kind; }
}

public sealed class ArmourKindComparer : IEqualityComparer<ArmorTypes>
{
    public static readonly ArmourKindComparer Instance = new ArmourKindComparer();
    public bool Equals(ArmorTypes x, ArmorTypes y) { return x == y; }
    public int GetHashCode(ArmorTypes kind) { return (int)kind; }
}

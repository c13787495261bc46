// The game's kind enumerations. Each is stored as a 32-bit integer; where the numbers are
// given they bind (data tables, prefab paths and saved records use them), and the member
// names double as prefab file names, text keys and sprite names.

public enum MobTypes
{
    Grunt = 0,
    Runner = 1,
    Flyer = 2,
    Splitter = 3,
    Brood = 4,
    Warden = 5,
    Warlord = 6,
}

// 0, 3 and 6 head the three upgrade lines of TowerUpgradeTypes.
public enum TowerTypes
{
    Gun = 0,
    GunTwin = 1,
    Rail = 2,
    Mortar = 3,
    MortarHeavy = 4,
    Quake = 5,
    Frost = 6,
    FrostTwin = 7,
    Storm = 8,
}

public enum TowerUpgradeTypes
{
    GunLine = 0,
    MortarLine = 1,
    FrostLine = 2,
}

// The pulse's default damage type is 1, the immune ability's default 2.
public enum DamageTypes
{
    Kinetic = 0,
    Fire = 1,
    Frost = 2,
}

public enum ArmorTypes
{
    Unarmoured = 0,
    Plated = 1,
    Warded = 2,
}

public enum RegionTypes
{
    Meadow = 0,
    Canyon = 1,
    Tundra = 2,
    Citadel = 3,
}

public enum DifficultyTypes
{
    Easy = 0,
    Normal = 1,
    Hard = 2,
}

public enum SkillTypes
{
    Strike = 0,
    Mine = 1,
    Relocation = 2,
}

// The flight path and effects follow the number: 0 and 4 drop, 2 accelerates, the others fly
// straight.
public enum ProjectileTypes
{
    Shell = 0,
    Bullet = 1,
    Rocket = 2,
    RailSlug = 3,
    HeavyShell = 4,
    Burst = 5,
}

// Each kind with a prefab has it at the effect folder under the member's name; 9 and 10 have
// no user and no prefab.
public enum EffectTypes
{
    StrikeFall = 0,
    StrikeBurn = 1,
    StrikeBlast = 2,
    MineBlast = 3,
    DeathPuff = 4,
    Heal = 5,
    MuzzleFlash = 6,
    ImpactGround = 7,
    ImpactWater = 8,
    Reserved9 = 9,
    Reserved10 = 10,
    DamageOverTime = 11,
    ArmourAura = 12,
    RailFlash = 13,
    SplashImpact = 14,
    WaterWake = 15,
    MarkerBolt = 16,
    MarkerArrival = 17,
}

public enum GameHelperTypes
{
    RangeRing = 0,
    Spinner = 1,
    BuildPlacePointer = 2,
    AreaMarker = 3,
    PulsingMarker = 4,
}

public enum MobAbilityTypes
{
    Airborne = 0,
    RouteTrait = 1,
    Regeneration = 2,
    Boss = 3,
    Immune = 4,
    SpawnOnKill = 5,
    SpawnOnHit = 6,
    ArmourAura = 7,
}

public enum BuffTypes
{
    Slow = 0,
    Regeneration = 1,
    DamageOverTime = 2,
    ArmourAura = 3,
}

public enum TowerAbilityTypes
{
    Splash = 0,
    HitsAirborne = 1,
    Slow = 2,
    MultiTarget = 3,
    Pulse = 4,
    DamageOverTime = 5,
}

// The map's constructions: build sites, income markers and trap markers; 2 is not used.
public enum ConstructionTypes
{
    BuildSite = 0,
    IncomeMarker = 1,
    TrapMarker = 3,
}

public enum TowerModifierTypes
{
    Range = 0,
    Damage = 1,
    FireRate = 2,
    SplashFraction = 3,
    Extra = 4,
}

// The skill attributes the upgrades change: 0 for every skill, 1 to 4 for the strike (the mine
// uses 1 and 2), 5 for the relocation.
public enum SkillModifierTypes
{
    Cooldown = 0,
    Radius = 1,
    Damage = 2,
    BurnDamage = 3,
    BurnDuration = 4,
    MaxTier = 5,
}

public enum ModifierOperationTypes
{
    Add = 0,
    Set = 1,
    Subtract = 2,
}

using System;
using System.Globalization;
using System.Xml;

// A mob kind's ability: a parameter record read from the ability element's "stats" children
// (for each attribute the last one wins) and written back in the same form. The mob applies
// it; the records never change after loading.
public abstract class MobAbility
{
    public const string ParameterElement = MobAttributes.StatsElement;

    public virtual void Write(XmlElement stats)
    {
    }

    public virtual void Read(XmlElement stats)
    {
    }

    public abstract MobAbilityTypes Kind { get; }

    // Kinds outside the eight create nothing.
    public static MobAbility Create(MobAbilityTypes kind)
    {
        switch (kind)
        {
            case MobAbilityTypes.Airborne:
                return new AirborneAbility();
            case MobAbilityTypes.RouteTrait:
                return new RouteTraitAbility();
            case MobAbilityTypes.Regeneration:
                return new RegenerationAbility();
            case MobAbilityTypes.Boss:
                return new BossAbility();
            case MobAbilityTypes.Immune:
                return new ImmuneAbility();
            case MobAbilityTypes.SpawnOnKill:
                return new SpawnOnKillAbility();
            case MobAbilityTypes.SpawnOnHit:
                return new SpawnOnHitAbility();
            case MobAbilityTypes.ArmourAura:
                return new ArmourAuraAbility();
            default:
                return null;
        }
    }

    // Comments and other children are passed over.
    public void Load(XmlElement ability)
    {
        foreach (XmlNode child in ability.ChildNodes)
            if (child is XmlElement && child.Name == ParameterElement)
                Read((XmlElement)child);
    }

    public void Save(XmlElement ability)
    {
        XmlElement stats = ability.OwnerDocument.CreateElement(ParameterElement);
        ability.AppendChild(stats);
        Write(stats);
    }

    // A value the table gives as not finite keeps the field's value, the fallback.
    protected static float ReadFloat(XmlElement stats, string name, float fallback)
    {
        return TableValues.Float(stats, name, fallback);
    }

    protected static int ReadInt(XmlElement stats, string name)
    {
        return TableValues.Integer(stats, name, NumberStyles.AllowLeadingSign);
    }

    protected static void Put(XmlElement stats, string name, string text)
    {
        XmlAttribute attribute = stats.OwnerDocument.CreateAttribute(name);
        attribute.Value = text;
        stats.Attributes.Append(attribute);
    }

    protected static string Text(float value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }
}

public class AirborneAbility : MobAbility
{
    public override MobAbilityTypes Kind { get { return MobAbilityTypes.Airborne; } }
}

public class RouteTraitAbility : MobAbility
{
    public override MobAbilityTypes Kind { get { return MobAbilityTypes.RouteTrait; } }
}

public class RegenerationAbility : MobAbility
{
    public const string HealAmountAttribute = "healAmount";
    public const string HealIntervalAttribute = "healInterval";

    public float healAmount;
    public float healInterval;

    public override MobAbilityTypes Kind { get { return MobAbilityTypes.Regeneration; } }

    public override void Read(XmlElement stats)
    {
        healAmount = ReadFloat(stats, HealAmountAttribute, healAmount);
        healInterval = ReadFloat(stats, HealIntervalAttribute, healInterval);
    }

    public override void Write(XmlElement stats)
    {
        Put(stats, HealAmountAttribute, Text(healAmount));
        Put(stats, HealIntervalAttribute, Text(healInterval));
    }
}

public class BossAbility : MobAbility
{
    public const string EndsEndlessWavesAttribute = "endsEndlessWaves";

    public bool endsEndlessWaves;

    public override MobAbilityTypes Kind { get { return MobAbilityTypes.Boss; } }

    public override void Read(XmlElement stats)
    {
        string text = TableValues.Required(stats, EndsEndlessWavesAttribute);
        if (string.Equals(text, "True", StringComparison.OrdinalIgnoreCase))
            endsEndlessWaves = true;
        else if (string.Equals(text, "False", StringComparison.OrdinalIgnoreCase))
            endsEndlessWaves = false;
        else
            throw TableValues.Fault(stats, "'" + text + "' is neither True nor False");
    }

    public override void Write(XmlElement stats)
    {
        Put(stats, EndsEndlessWavesAttribute, endsEndlessWaves ? "True" : "False");
    }
}

public class ImmuneAbility : MobAbility
{
    public const string DamageTypeAttribute = TowerAttributes.DamageTypeAttribute;

    public DamageTypes damageType = (DamageTypes)2;

    public override MobAbilityTypes Kind { get { return MobAbilityTypes.Immune; } }

    public override void Read(XmlElement stats)
    {
        damageType = TableValues.Member<DamageTypes>(stats, DamageTypeAttribute);
    }

    public override void Write(XmlElement stats)
    {
        Put(stats, DamageTypeAttribute, damageType.ToString());
    }
}

public class SpawnOnKillAbility : MobAbility
{
    public const string MobTypeAttribute = "mobType";
    public const string SpawnCountAttribute = "spawnCount";

    public MobTypes mobType = (MobTypes)0;
    public int spawnCount;

    public override MobAbilityTypes Kind { get { return MobAbilityTypes.SpawnOnKill; } }

    public override void Read(XmlElement stats)
    {
        mobType = TableValues.Member<MobTypes>(stats, MobTypeAttribute);
        spawnCount = ReadInt(stats, SpawnCountAttribute);
    }

    public override void Write(XmlElement stats)
    {
        Put(stats, MobTypeAttribute, mobType.ToString());
        Put(stats, SpawnCountAttribute, spawnCount.ToString(CultureInfo.InvariantCulture));
    }
}

public class SpawnOnHitAbility : SpawnOnKillAbility
{
    public const string ChargesAttribute = "charges";

    public int charges;

    public override MobAbilityTypes Kind { get { return MobAbilityTypes.SpawnOnHit; } }

    public override void Read(XmlElement stats)
    {
        base.Read(stats);
        charges = ReadInt(stats, ChargesAttribute);
    }

    public override void Write(XmlElement stats)
    {
        base.Write(stats);
        Put(stats, ChargesAttribute, charges.ToString(CultureInfo.InvariantCulture));
    }
}

public class ArmourAuraAbility : MobAbility
{
    public const string ArmourBonusAttribute = MobAttributes.ArmourAttribute;
    public const string RadiusAttribute = "radius";

    public float armourBonus;
    public float radius;

    public override MobAbilityTypes Kind { get { return MobAbilityTypes.ArmourAura; } }

    public override void Read(XmlElement stats)
    {
        armourBonus = ReadFloat(stats, ArmourBonusAttribute, armourBonus);
        radius = ReadFloat(stats, RadiusAttribute, radius);
    }

    public override void Write(XmlElement stats)
    {
        Put(stats, ArmourBonusAttribute, Text(armourBonus));
        Put(stats, RadiusAttribute, Text(radius));
    }
}

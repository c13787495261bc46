using System.Xml;

// A tower type's ability: a parameter record read from the ability element's "stats" child
// (the last one wins) and written back in the same form. The towers and projectiles read the
// fields; at most one record of each kind per tower type.
public abstract class TowerAbility
{
    public const string ParameterElement = TowerAttributes.StatsElement;

    public virtual void Write(XmlElement ability)
    {
    }

    public virtual void Read(XmlElement ability)
    {
    }

    public abstract TowerAbilityTypes Kind { get; }

    // Kinds outside the six create nothing.
    public static TowerAbility Create(TowerAbilityTypes kind)
    {
        switch (kind)
        {
            case TowerAbilityTypes.Splash:
                return new SplashAbility();
            case TowerAbilityTypes.HitsAirborne:
                return new HitsAirborneAbility();
            case TowerAbilityTypes.Slow:
                return new SlowAbility();
            case TowerAbilityTypes.MultiTarget:
                return new MultiTargetAbility();
            case TowerAbilityTypes.Pulse:
                return new PulseAbility();
            case TowerAbilityTypes.DamageOverTime:
                return new DamageOverTimeAbility();
            default:
                return null;
        }
    }

    // A missing attribute or a bad value ends the read with the fields before it set; the tower
    // table's loader hears of it.
    protected static float ReadFloat(XmlElement stats, string name, float fallback)
    {
        return TableValues.Float(stats, name, fallback);
    }

    protected static XmlElement AppendParameters(XmlElement ability)
    {
        XmlElement stats = ability.OwnerDocument.CreateElement(ParameterElement);
        ability.AppendChild(stats);
        return stats;
    }

    protected static bool IsParameters(XmlNode node)
    {
        return node is XmlElement && node.Name == ParameterElement;
    }
}

public class SplashAbility : TowerAbility
{
    public const string DamageFractionAttribute = "damageFraction";
    public const string RadiusAttribute = "radius";

    public float DamageFraction = 0.5f;
    float radius = 2.0f;
    float radiusSquared;
    bool radiusSquaredKnown;

    // A new radius forgets the squared one, so that nothing tests by the old area.
    public float Radius
    {
        get { return radius; }
        set
        {
            radius = value;
            radiusSquaredKnown = false;
        }
    }

    public float RadiusSquared
    {
        get
        {
            if (!radiusSquaredKnown)
            {
                radiusSquared = radius * radius;
                radiusSquaredKnown = true;
            }
            return radiusSquared;
        }
    }

    public override TowerAbilityTypes Kind { get { return TowerAbilityTypes.Splash; } }

    public override void Read(XmlElement ability)
    {
        foreach (XmlNode node in ability.ChildNodes)
        {
            if (!IsParameters(node))
                continue;
            XmlElement stats = (XmlElement)node;
            DamageFraction = ReadFloat(stats, DamageFractionAttribute, DamageFraction);
            Radius = ReadFloat(stats, RadiusAttribute, Radius);
        }
    }

    public override void Write(XmlElement ability)
    {
        XmlElement stats = AppendParameters(ability);
        stats.SetAttribute(DamageFractionAttribute, TableValues.Text(DamageFraction));
        stats.SetAttribute(RadiusAttribute, TableValues.Text(radius));
    }
}

public class HitsAirborneAbility : TowerAbility
{
    public override TowerAbilityTypes Kind { get { return TowerAbilityTypes.HitsAirborne; } }
}

public class SlowAbility : TowerAbility
{
    public const string AmountAttribute = "amount";
    public const string DurationAttribute = "duration";

    public float SlowAmount;
    public float Duration;

    public override TowerAbilityTypes Kind { get { return TowerAbilityTypes.Slow; } }

    public override void Read(XmlElement ability)
    {
        foreach (XmlNode node in ability.ChildNodes)
        {
            if (!IsParameters(node))
                continue;
            XmlElement stats = (XmlElement)node;
            SlowAmount = ReadFloat(stats, AmountAttribute, SlowAmount);
            Duration = ReadFloat(stats, DurationAttribute, Duration);
        }
    }

    public override void Write(XmlElement ability)
    {
        XmlElement stats = AppendParameters(ability);
        stats.SetAttribute(AmountAttribute, TableValues.Text(SlowAmount));
        stats.SetAttribute(DurationAttribute, TableValues.Text(Duration));
    }
}

public class MultiTargetAbility : TowerAbility
{
    public const string TargetCountAttribute = "targetCount";

    public int TargetCount = 1;

    public override TowerAbilityTypes Kind { get { return TowerAbilityTypes.MultiTarget; } }

    public override void Read(XmlElement ability)
    {
        foreach (XmlNode node in ability.ChildNodes)
        {
            if (!IsParameters(node))
                continue;
            TargetCount = TableValues.Integer((XmlElement)node, TargetCountAttribute);
        }
    }

    public override void Write(XmlElement ability)
    {
        XmlElement stats = AppendParameters(ability);
        stats.SetAttribute(TargetCountAttribute, TargetCount.ToString(System.Globalization.CultureInfo.InvariantCulture));
    }
}

// The damage and damage-type attributes are named as the tower's own.
public class PulseAbility : TowerAbility
{
    public const string RadiusAttribute = "radius";
    public const string PeriodAttribute = "period";

    public float Damage = 1.0f;
    public float Radius = 1.0f;
    public float Period = 1.0f;
    public DamageTypes DamageType = (DamageTypes)1;

    public override TowerAbilityTypes Kind { get { return TowerAbilityTypes.Pulse; } }

    public override void Read(XmlElement ability)
    {
        foreach (XmlNode node in ability.ChildNodes)
        {
            if (!IsParameters(node))
                continue;
            XmlElement stats = (XmlElement)node;
            Damage = ReadFloat(stats, TowerAttributes.DamageAttribute, Damage);
            Radius = ReadFloat(stats, RadiusAttribute, Radius);
            Period = ReadFloat(stats, PeriodAttribute, Period);
            DamageType = TableValues.Member<DamageTypes>(stats, TowerAttributes.DamageTypeAttribute);
        }
    }

    public override void Write(XmlElement ability)
    {
        XmlElement stats = AppendParameters(ability);
        stats.SetAttribute(TowerAttributes.DamageAttribute, TableValues.Text(Damage));
        stats.SetAttribute(RadiusAttribute, TableValues.Text(Radius));
        stats.SetAttribute(PeriodAttribute, TableValues.Text(Period));
        stats.SetAttribute(TowerAttributes.DamageTypeAttribute, DamageType.ToString());
    }
}

public class DamageOverTimeAbility : TowerAbility
{
    public const string DamagePerTickAttribute = "damagePerTick";
    public const string TickIntervalAttribute = "tickInterval";
    public const string DurationAttribute = "duration";

    public float DamagePerTick = 1.0f;
    public float TickInterval = 1.0f;
    public float Duration = 1.0f;

    public override TowerAbilityTypes Kind { get { return TowerAbilityTypes.DamageOverTime; } }

    public override void Read(XmlElement ability)
    {
        foreach (XmlNode node in ability.ChildNodes)
        {
            if (!IsParameters(node))
                continue;
            XmlElement stats = (XmlElement)node;
            DamagePerTick = ReadFloat(stats, DamagePerTickAttribute, DamagePerTick);
            TickInterval = ReadFloat(stats, TickIntervalAttribute, TickInterval);
            Duration = ReadFloat(stats, DurationAttribute, Duration);
        }
    }

    public override void Write(XmlElement ability)
    {
        XmlElement stats = AppendParameters(ability);
        stats.SetAttribute(DamagePerTickAttribute, TableValues.Text(DamagePerTick));
        stats.SetAttribute(TickIntervalAttribute, TableValues.Text(TickInterval));
        stats.SetAttribute(DurationAttribute, TableValues.Text(Duration));
    }
}

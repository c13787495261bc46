using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using System.Xml;
using VireoEngine;

// One tower type's statistics and abilities, as the tower table gives them. Every tower of the
// type, its projectiles and the profile's upgrades share the one record.
public class TowerAttributes
{
    public const string StatsElement = "stats";
    public const string AbilitiesElement = "abilities";
    public const string AbilityElement = "ability";
    public const string TypeAttribute = "type";
    public const string UnlockLevelAttribute = "unlockLevel";
    public const string CostAttribute = "cost";
    public const string FireRateAttribute = "fireRate";
    public const string RangeAttribute = "range";
    public const string DamageTypeAttribute = "damageType";
    public const string DamageAttribute = "damage";

    const string TextGroup = "Stats";
    const string CostKey = "Cost";
    const string DamageKey = "Damage";
    const string FireRateKey = "FireRate";
    const string RangeKey = "Range";
    const string DamageTypeKey = "DamageType";
    const string AbilitiesKey = "Abilities";
    const string DamageTypeGroup = "DamageTypes";
    const string AbilityGroup = "TowerAbilities";
    const string TowerGroup = "TowerTypes";
    const string Separator = "\t";
    const string Suffix = "";
    const string LineBreak = "\n";
    const string DescriptionFormat = "{0}\n{1}";
    const string StatisticsWarning = "A tower's statistics are damaged; the rest keep their values";

    readonly Dictionary<TowerAbilityTypes, TowerAbility> abilities = new Dictionary<TowerAbilityTypes, TowerAbility>(TowerAbilityKindComparer.Instance);
    public int UnlockLevel = 1;
    public int Cost = 100;
    public float FireRate = 1.0f;
    float range = 3.0f;
    public DamageTypes DamageType = (DamageTypes)0;
    public float Damage = 10.0f;
    // Only upgrade kind 4 changes it; the battle does not read it.
    public float ExtraValue;
    float rangeSquared;
    bool rangeSquaredKnown;

    // A new range forgets the squared one, so that towers holding the record aim by the new
    // range after an upgrade.
    public float Range
    {
        get { return range; }
        set
        {
            range = value;
            rangeSquaredKnown = false;
        }
    }

    public float RangeSquared()
    {
        if (!rangeSquaredKnown)
        {
            rangeSquared = range * range;
            rangeSquaredKnown = true;
        }
        return rangeSquared;
    }

    public void Read(XmlElement record)
    {
        foreach (XmlNode node in record.ChildNodes)
        {
            if (!(node is XmlElement))
                continue;
            if (node.Name == StatsElement)
                ReadStatistics((XmlElement)node);
            else if (node.Name == AbilitiesElement)
                ReadAbilities((XmlElement)node);
        }
    }

    // In the table's order; a fault keeps what was read before it and only warns.
    public void ReadStatistics(XmlElement stats)
    {
        try
        {
            UnlockLevel = TableValues.Integer(stats, UnlockLevelAttribute);
            Cost = TableValues.Integer(stats, CostAttribute);
            FireRate = TableValues.Float(stats, FireRateAttribute, FireRate);
            Range = TableValues.Float(stats, RangeAttribute, Range);
            DamageType = TableValues.Member<DamageTypes>(stats, DamageTypeAttribute);
            Damage = TableValues.Float(stats, DamageAttribute, Damage);
        }
        catch (Exception failure)
        {
            Debug.LogWarning(StatisticsWarning + ": " + failure.Message);
        }
    }

    // Faults here reach the table's loader: they end the load at this record.
    public void ReadAbilities(XmlElement list)
    {
        abilities.Clear();
        foreach (XmlNode node in list.ChildNodes)
        {
            XmlElement element = TableValues.Element(node, "a tower's abilities");
            TowerAbilityTypes kind = TableValues.Member<TowerAbilityTypes>(element, TypeAttribute);
            TowerAbility ability = TowerAbility.Create(kind);
            if (ability == null)
                continue;
            ability.Read(element);
            if (abilities.ContainsKey(kind))
                throw TableValues.Fault(element, "A tower lists the ability " + kind + " twice");
            abilities.Add(kind, ability);
        }
    }

    public void Write(XmlElement record)
    {
        XmlDocument document = record.OwnerDocument;
        XmlElement stats = document.CreateElement(StatsElement);
        record.AppendChild(stats);
        stats.SetAttribute(UnlockLevelAttribute, UnlockLevel.ToString(CultureInfo.InvariantCulture));
        stats.SetAttribute(CostAttribute, Cost.ToString(CultureInfo.InvariantCulture));
        stats.SetAttribute(FireRateAttribute, TableValues.Text(FireRate));
        stats.SetAttribute(RangeAttribute, TableValues.Text(range));
        stats.SetAttribute(DamageTypeAttribute, DamageType.ToString());
        stats.SetAttribute(DamageAttribute, TableValues.Text(Damage));
        XmlElement list = document.CreateElement(AbilitiesElement);
        record.AppendChild(list);
        foreach (KeyValuePair<TowerAbilityTypes, TowerAbility> ability in abilities)
        {
            XmlElement element = document.CreateElement(AbilityElement);
            list.AppendChild(element);
            element.SetAttribute(TypeAttribute, ability.Key.ToString());
            ability.Value.Write(element);
        }
    }

    public bool HasAbility(TowerAbilityTypes kind)
    {
        return abilities.ContainsKey(kind);
    }

    public TowerAbility GetAbility(TowerAbilityTypes kind)
    {
        TowerAbility ability;
        return abilities.TryGetValue(kind, out ability) ? ability : null;
    }

    public TowerAbilityTypes[] GetAbilityKinds()
    {
        return new List<TowerAbilityTypes>(abilities.Keys).ToArray();
    }

    public TowerAbility[] GetAbilities()
    {
        return new List<TowerAbility>(abilities.Values).ToArray();
    }

    public void SetAbility(TowerAbilityTypes kind, TowerAbility ability)
    {
        if (ability != null)
            abilities[kind] = ability;
    }

    public void RemoveAbility(TowerAbilityTypes kind)
    {
        abilities.Remove(kind);
    }

    public void ApplyUpgrade(TowerUpgrade upgrade)
    {
        if (upgrade == null || upgrade.Modifiers == null)
            return;
        foreach (TowerUpgradeModifier modifier in upgrade.Modifiers)
            ApplyModifier(modifier);
    }

    public void ApplyModifier(TowerUpgradeModifier modifier)
    {
        if (modifier == null)
            return;
        switch (modifier.Attribute)
        {
            case TowerModifierTypes.Range:
                Range = modifier.Apply(range);
                break;
            case TowerModifierTypes.Damage:
                Damage = modifier.Apply(Damage);
                break;
            case TowerModifierTypes.FireRate:
                FireRate = modifier.Apply(FireRate);
                break;
            case TowerModifierTypes.SplashFraction:
                SplashAbility splash = GetAbility(TowerAbilityTypes.Splash) as SplashAbility;
                if (splash != null)
                    splash.DamageFraction = modifier.Apply(splash.DamageFraction);
                break;
            case TowerModifierTypes.Extra:
                ExtraValue = modifier.Apply(ExtraValue);
                break;
        }
    }

    public override string ToString()
    {
        StringBuilder text = new StringBuilder();
        ValueLine(text, CostKey, Cost.ToString(CultureInfo.InvariantCulture));
        ValueLine(text, DamageKey, Damage.ToString(CultureInfo.InvariantCulture));
        ValueLine(text, FireRateKey, FireRate.ToString(CultureInfo.InvariantCulture));
        ValueLine(text, RangeKey, range.ToString(CultureInfo.InvariantCulture));
        ValueLine(text, DamageTypeKey, TextTable.Get(DamageTypeGroup, DamageType.ToString()));
        text.Append(TextTable.Get(TextGroup, AbilitiesKey)).Append(LineBreak);
        foreach (TowerAbilityTypes kind in abilities.Keys)
            text.Append(Separator).Append(TextTable.Get(AbilityGroup, kind.ToString())).Append(Suffix).Append(LineBreak);
        return text.ToString();
    }

    static void ValueLine(StringBuilder text, string key, string value)
    {
        text.Append(TextTable.Get(TextGroup, key)).Append(Separator).Append(value).Append(Suffix).Append(LineBreak);
    }

    public string Describe(TowerTypes type)
    {
        return string.Format(CultureInfo.InvariantCulture, DescriptionFormat,
                             Separator + TextTable.Get(TowerGroup, type.ToString()) + Suffix, ToString());
    }
}

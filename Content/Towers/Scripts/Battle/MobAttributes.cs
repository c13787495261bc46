using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using System.Xml;

// One mob kind's statistics and ability records, as the mob table gives them.
public class MobAttributes
{
    public const string StatsElement = "stats";
    public const string TypeAttribute = "type";
    public const string AbilitiesElement = "abilities";
    public const string AbilityElement = "ability";
    public const string HitPointsAttribute = "hitPoints";
    public const string BountyAttribute = "bounty";
    public const string ArmourTypeAttribute = "armourType";
    public const string ArmourAttribute = "armour";
    public const string SpeedAttribute = "speed";

    const string TextSection = "MobStats";
    const string ArmourTypeSection = "ArmorTypes";
    const string MobSection = "MobTypes";
    const string AbilitySection = "MobAbilityTypes";
    const string LineSeparator = "\n";
    const string CaptionFormat = "{0} {1}: {2}";

    public float maxHitPoints = 100.0f;
    public float speed = 1.0f;
    public ArmorTypes armourType = (ArmorTypes)0;
    public float armour = 1.0f;
    public int bounty = 100;
    readonly Dictionary<MobAbilityTypes, MobAbility> abilities = new Dictionary<MobAbilityTypes, MobAbility>(MobAbilityKindComparer.Instance);

    public void ReadXml(XmlElement record)
    {
        foreach (XmlNode child in record.ChildNodes)
        {
            XmlElement element = child as XmlElement;
            if (element == null)
                continue;
            if (element.Name == StatsElement)
                ReadStats(element);
            else if (element.Name == AbilitiesElement)
                ReadAbilities(element);
        }
    }

    // A child that is no element or has no type, a bad parameter and a kind listed twice end
    // the load.
    void ReadAbilities(XmlElement list)
    {
        abilities.Clear();
        foreach (XmlNode child in list.ChildNodes)
        {
            XmlElement element = TableValues.Element(child, AbilitiesElement);
            MobAbilityTypes kind = TableValues.Member<MobAbilityTypes>(element, TypeAttribute);
            MobAbility ability = MobAbility.Create(kind);
            if (ability == null)
                continue;
            ability.Load(element);
            if (abilities.ContainsKey(kind))
                throw TableValues.Fault(element, "A mob record lists the ability " + kind + " twice");
            abilities.Add(kind, ability);
        }
    }

    // The mob table's decimals allow thousands separators, as its first reader did.
    const NumberStyles DecimalStyles = NumberStyles.Float | NumberStyles.AllowThousands;

    // In the table's order; a missing or bad attribute ends the load, what was set before stays.
    void ReadStats(XmlElement stats)
    {
        maxHitPoints = TableValues.Float(stats, HitPointsAttribute, maxHitPoints, DecimalStyles);
        bounty = TableValues.Integer(stats, BountyAttribute);
        armourType = TableValues.Member<ArmorTypes>(stats, ArmourTypeAttribute);
        armour = TableValues.Float(stats, ArmourAttribute, armour, DecimalStyles);
        speed = TableValues.Float(stats, SpeedAttribute, speed, DecimalStyles);
    }

    public void WriteXml(XmlElement parent)
    {
        XmlDocument document = parent.OwnerDocument;
        XmlElement stats = document.CreateElement(StatsElement);
        stats.SetAttribute(HitPointsAttribute, maxHitPoints.ToString(CultureInfo.InvariantCulture));
        stats.SetAttribute(BountyAttribute, bounty.ToString(CultureInfo.InvariantCulture));
        stats.SetAttribute(ArmourTypeAttribute, armourType.ToString());
        stats.SetAttribute(ArmourAttribute, armour.ToString(CultureInfo.InvariantCulture));
        stats.SetAttribute(SpeedAttribute, speed.ToString(CultureInfo.InvariantCulture));
        parent.AppendChild(stats);
        XmlElement list = document.CreateElement(AbilitiesElement);
        parent.AppendChild(list);
        foreach (KeyValuePair<MobAbilityTypes, MobAbility> pair in abilities)
        {
            XmlElement element = document.CreateElement(AbilityElement);
            element.SetAttribute(TypeAttribute, pair.Key.ToString());
            list.AppendChild(element);
            pair.Value.Save(element);
        }
    }

    public bool HasAbility(MobAbilityTypes kind)
    {
        return abilities.ContainsKey(kind);
    }

    public MobAbility GetAbility(MobAbilityTypes kind)
    {
        MobAbility ability;
        return abilities.TryGetValue(kind, out ability) ? ability : null;
    }

    public MobAbilityTypes[] GetAbilityKinds()
    {
        MobAbilityTypes[] kinds = new MobAbilityTypes[abilities.Count];
        abilities.Keys.CopyTo(kinds, 0);
        return kinds;
    }

    public MobAbility[] GetAbilities()
    {
        MobAbility[] all = new MobAbility[abilities.Count];
        abilities.Values.CopyTo(all, 0);
        return all;
    }

    public void SetAbility(MobAbilityTypes kind, MobAbility ability)
    {
        if (ability != null)
            abilities[kind] = ability;
    }

    public void RemoveAbility(MobAbilityTypes kind)
    {
        abilities.Remove(kind);
    }

    public override string ToString()
    {
        StringBuilder text = new StringBuilder();
        Line(text, "HitPoints", maxHitPoints.ToString(CultureInfo.InvariantCulture));
        Line(text, "Speed", speed.ToString(CultureInfo.InvariantCulture));
        Line(text, "ArmourType", TextTable.Get(ArmourTypeSection, armourType.ToString()));
        Line(text, "Armour", armour.ToString(CultureInfo.InvariantCulture));
        Line(text, "Bounty", bounty.ToString(CultureInfo.InvariantCulture));
        text.Append(TextTable.Get(TextSection, "Abilities")).Append(LineSeparator);
        foreach (MobAbilityTypes kind in abilities.Keys)
            text.Append(TextTable.Get(AbilitySection, kind.ToString())).Append(LineSeparator);
        return text.ToString();
    }

    static void Line(StringBuilder text, string key, string value)
    {
        text.Append(TextTable.Get(TextSection, key)).Append(' ').Append(value).Append(LineSeparator);
    }

    public static string FormatCaption(MobTypes kind, object value)
    {
        return string.Format(CultureInfo.InvariantCulture, CaptionFormat, TextTable.Get(TextSection, "Caption"),
                             TextTable.Get(MobSection, kind.ToString()), value);
    }
}

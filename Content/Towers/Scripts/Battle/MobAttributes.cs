using System;
using System.Globalization;
using System.Text;
using System.Xml;

// One mob kind's statistics, as the mob table gives them. The ability elements are skipped
// here: their records join with the abilities.
public class MobAttributes
{
    public const string StatsElement = "stats";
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
    const string LineSeparator = "\n";
    const string CaptionFormat = "{0} {1}: {2}";

    public float maxHitPoints = 100.0f;
    public float speed = 1.0f;
    public ArmorTypes armourType = (ArmorTypes)0;
    public float armour = 1.0f;
    public int bounty = 100;

    public void ReadXml(XmlElement record)
    {
        foreach (XmlNode child in record.ChildNodes)
        {
            XmlElement element = child as XmlElement;
            if (element == null)
                continue;
            if (element.Name == StatsElement)
                ReadStats(element);
        }
    }

    // In the table's order; a missing or bad attribute ends the load, what was set before stays.
    void ReadStats(XmlElement stats)
    {
        maxHitPoints = float.Parse(Required(stats, HitPointsAttribute), CultureInfo.InvariantCulture);
        bounty = int.Parse(Required(stats, BountyAttribute), CultureInfo.InvariantCulture);
        armourType = ParseMember<ArmorTypes>(Required(stats, ArmourTypeAttribute));
        armour = float.Parse(Required(stats, ArmourAttribute), CultureInfo.InvariantCulture);
        speed = float.Parse(Required(stats, SpeedAttribute), CultureInfo.InvariantCulture);
    }

    static string Required(XmlElement element, string name)
    {
        if (!element.HasAttribute(name))
            throw new FormatException("The element '" + element.Name + "' has no '" + name + "' attribute");
        return element.GetAttribute(name);
    }

    // Only a member's exact name: numbers and lists of names, which the general parse takes,
    // name nothing.
    public static T ParseMember<T>(string text)
    {
        foreach (string name in Enum.GetNames(typeof(T)))
            if (string.Equals(name, text, StringComparison.Ordinal))
                return (T)Enum.Parse(typeof(T), name);
        throw new FormatException("No " + typeof(T).Name + " member is named '" + text + "'");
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
        parent.AppendChild(document.CreateElement(AbilitiesElement));
    }

    // The kind's abilities come with their records; until then a kind has none.
    public bool HasAbility(MobAbilityTypes kind)
    {
        return false;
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

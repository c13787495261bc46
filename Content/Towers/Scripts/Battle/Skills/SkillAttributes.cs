using System;
using System.Globalization;
using System.Xml;
using VireoEngine;

// What every skill kind reads from the skill table: the level it unlocks at and its cooldown.
public abstract class SkillAttributes
{
    public const string StatsElement = "stats";
    public const string UnlockLevelAttribute = "unlockLevel";
    public const string CooldownAttribute = "cooldown";
    public const string RadiusAttribute = "radius";
    public const string DamageAttribute = "damage";
    const string BadValueText = "The skill table's {0} values could not be read: {1}";

    public int unlockLevel = 1;
    public float cooldown;

    public virtual void ApplyModifier(SkillUpgradeModifier modifier)
    {
        if (modifier != null && modifier.Attribute == SkillModifierTypes.Cooldown)
            cooldown = modifier.Apply(cooldown);
    }

    public virtual void Write(XmlElement element)
    {
        element.SetAttribute(UnlockLevelAttribute, unlockLevel.ToString(CultureInfo.InvariantCulture));
        element.SetAttribute(CooldownAttribute, cooldown.ToString("R", CultureInfo.InvariantCulture));
    }

    // The shared two values are read under a warning; the kinds' own values after them are
    // not, and a bad one ends the table's reading.
    public virtual void Read(XmlElement element)
    {
        try
        {
            unlockLevel = TableValues.Integer(element, UnlockLevelAttribute, NumberStyles.AllowLeadingSign);
            cooldown = TableValues.Float(element, CooldownAttribute, cooldown);
        }
        catch (Exception failure)
        {
            Debug.LogWarning(string.Format(CultureInfo.InvariantCulture, BadValueText, SkillType(), failure.Message));
        }
    }

    public abstract SkillTypes SkillType();

    public void ReadRecord(XmlElement record)
    {
        foreach (XmlNode child in record.ChildNodes)
        {
            XmlElement element = child as XmlElement;
            if (element != null && element.Name == StatsElement)
                Read(element);
        }
    }

    public void WriteRecord(XmlElement parent)
    {
        XmlElement stats = parent.OwnerDocument.CreateElement(StatsElement);
        parent.AppendChild(stats);
        Write(stats);
    }

    public void ApplyUpgrade(SkillUpgrade upgrade)
    {
        if (upgrade == null || upgrade.Modifiers == null)
            return;
        foreach (SkillUpgradeModifier modifier in upgrade.Modifiers)
            ApplyModifier(modifier);
    }

    public static SkillAttributes Create(SkillTypes type)
    {
        switch (type)
        {
            case SkillTypes.Strike:
                return new StrikeAttributes();
            case SkillTypes.Mine:
                return new MineAttributes();
            case SkillTypes.Relocation:
                return new RelocationAttributes();
            default:
                return null;
        }
    }

    // A value the table gives as not finite keeps the field's value, the fallback.
    protected static float ReadFloat(XmlElement element, string name, float fallback)
    {
        return TableValues.Float(element, name, fallback);
    }

    protected static string Text(float value)
    {
        return value.ToString("R", CultureInfo.InvariantCulture);
    }
}

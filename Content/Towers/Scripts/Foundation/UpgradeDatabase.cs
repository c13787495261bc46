using System;
using System.Collections.Generic;
using System.Globalization;
using System.Xml;
using VireoEngine;

// How an upgrade changes one value; the arithmetic is done in double precision and rounded
// back to a float.
public class UpgradeModifier
{
    public ModifierOperationTypes Operation;
    public float Value;

    public float Apply(float current)
    {
        switch (Operation)
        {
            case ModifierOperationTypes.Add:
                return (float)((double)current + Value);
            case ModifierOperationTypes.Set:
                return Value;
            case ModifierOperationTypes.Subtract:
                return (float)((double)current - Value);
            default:
                return current;
        }
    }
}

public class TowerUpgradeModifier : UpgradeModifier
{
    public TowerModifierTypes Attribute;
}

public class SkillUpgradeModifier : UpgradeModifier
{
    public SkillModifierTypes Attribute;
}

public class TowerUpgrade
{
    public List<TowerTypes> Towers = new List<TowerTypes>();
    public List<TowerUpgradeModifier> Modifiers = new List<TowerUpgradeModifier>();
    public int Level;
    public int Price;
}

public class SkillUpgrade
{
    public List<SkillUpgradeModifier> Modifiers = new List<SkillUpgradeModifier>();
    public int Level;
    public int Price;
}

// The upgrades the player buys with stars, per kind and level, read once from the data folder
// on first use. Within a kind the levels keep the data's order; a level listed twice keeps its
// place and takes the later record.
public static class UpgradeDatabase
{
    public const string TowerGroupPath = "towerUpgrades";
    public const string SkillGroupPath = "skillUpgrades";
    public const string TowerKindElement = "line";
    public const string SkillKindElement = "skill";
    public const string LevelElement = "level";
    public const string TowerListElement = "towers";
    public const string TowerElement = "tower";
    public const string ModifierListElement = "modifiers";
    public const string ModifierElement = "modifier";
    public const string TypeAttribute = "type";
    public const string LevelAttribute = "number";
    public const string PriceAttribute = "price";
    public const string ModifierAttribute = "attribute";
    public const string OperationAttribute = "operation";
    public const string ValueAttribute = "value";

    static readonly string dataFolder;
    static readonly string resourceName;
    static readonly Dictionary<TowerUpgradeTypes, Dictionary<int, TowerUpgrade>> towerTable;
    static readonly Dictionary<SkillTypes, Dictionary<int, SkillUpgrade>> skillTable;

    static UpgradeDatabase()
    {
        dataFolder = LevelCatalog.DataFolder;
        resourceName = "upgrades";
        towerTable = new Dictionary<TowerUpgradeTypes, Dictionary<int, TowerUpgrade>>();
        skillTable = new Dictionary<SkillTypes, Dictionary<int, SkillUpgrade>>();
        Load();
    }

    public static void Load()
    {
        Read(dataFolder + resourceName, null);
    }

    // The same load from a document's text in place of the shipped asset (the data tools and
    // the tests).
    public static void LoadText(string text)
    {
        Read(null, text ?? string.Empty);
    }

    static void Read(string path, string text)
    {
        GameLog.Info("Loading the upgrade table");
        towerTable.Clear();
        skillTable.Clear();
        try
        {
            XmlDocument document = TableValues.Parse(text ?? TableValues.AssetText(path, "upgrade table"), path);
            foreach (XmlNode group in document.DocumentElement.SelectNodes(TowerGroupPath))
                ReadTowerGroup(group);
            foreach (XmlNode group in document.DocumentElement.SelectNodes(SkillGroupPath))
                ReadSkillGroup(group);
            GameLog.Info("The upgrade table is loaded");
        }
        catch (Exception failure)
        {
            TableValues.Report(failure, path);
        }
    }

    static void ReadTowerGroup(XmlNode group)
    {
        foreach (XmlNode node in group.ChildNodes)
        {
            XmlElement kindElement = TableValues.Element(node, "a tower upgrade group");
            TowerUpgradeTypes kind = TableValues.MemberOrNumber<TowerUpgradeTypes>(kindElement, TypeAttribute);
            Dictionary<int, TowerUpgrade> levels;
            if (!towerTable.TryGetValue(kind, out levels))
            {
                levels = new Dictionary<int, TowerUpgrade>();
                towerTable.Add(kind, levels);
            }
            foreach (XmlNode levelNode in kindElement.ChildNodes)
            {
                XmlElement levelElement = TableValues.Element(levelNode, "the tower upgrade " + kind);
                TowerUpgrade upgrade = new TowerUpgrade();
                upgrade.Level = TableValues.Integer(levelElement, LevelAttribute);
                upgrade.Price = TableValues.Integer(levelElement, PriceAttribute);
                foreach (XmlNode partNode in levelElement.ChildNodes)
                {
                    XmlElement part = TableValues.Element(partNode, "a level of the tower upgrade " + kind);
                    if (part.Name == TowerListElement)
                    {
                        foreach (XmlNode towerNode in part.ChildNodes)
                        {
                            XmlElement tower = TableValues.Element(towerNode, "a tower list");
                            upgrade.Towers.Add(TableValues.MemberOrNumber<TowerTypes>(tower, TypeAttribute));
                        }
                    }
                    else if (part.Name == ModifierListElement)
                    {
                        foreach (XmlNode modifierNode in part.ChildNodes)
                        {
                            XmlElement element = TableValues.Element(modifierNode, "a modifier list");
                            TowerUpgradeModifier modifier = new TowerUpgradeModifier();
                            modifier.Attribute = TableValues.MemberOrNumber<TowerModifierTypes>(element, ModifierAttribute);
                            ReadModifier(element, modifier);
                            upgrade.Modifiers.Add(modifier);
                        }
                    }
                }
                levels[upgrade.Level] = upgrade;
            }
        }
    }

    static void ReadSkillGroup(XmlNode group)
    {
        foreach (XmlNode node in group.ChildNodes)
        {
            XmlElement kindElement = TableValues.Element(node, "a skill upgrade group");
            SkillTypes kind = TableValues.MemberOrNumber<SkillTypes>(kindElement, TypeAttribute);
            Dictionary<int, SkillUpgrade> levels;
            if (!skillTable.TryGetValue(kind, out levels))
            {
                levels = new Dictionary<int, SkillUpgrade>();
                skillTable.Add(kind, levels);
            }
            foreach (XmlNode levelNode in kindElement.ChildNodes)
            {
                XmlElement levelElement = TableValues.Element(levelNode, "the skill upgrade " + kind);
                SkillUpgrade upgrade = new SkillUpgrade();
                upgrade.Level = TableValues.Integer(levelElement, LevelAttribute);
                upgrade.Price = TableValues.Integer(levelElement, PriceAttribute);
                foreach (XmlNode partNode in levelElement.ChildNodes)
                {
                    XmlElement part = TableValues.Element(partNode, "a level of the skill upgrade " + kind);
                    if (part.Name != ModifierListElement)
                        continue;
                    foreach (XmlNode modifierNode in part.ChildNodes)
                    {
                        XmlElement element = TableValues.Element(modifierNode, "a modifier list");
                        SkillUpgradeModifier modifier = new SkillUpgradeModifier();
                        modifier.Attribute = TableValues.MemberOrNumber<SkillModifierTypes>(element, ModifierAttribute);
                        ReadModifier(element, modifier);
                        upgrade.Modifiers.Add(modifier);
                    }
                }
                levels[upgrade.Level] = upgrade;
            }
        }
    }

    static void ReadModifier(XmlElement element, UpgradeModifier modifier)
    {
        modifier.Operation = TableValues.MemberOrNumber<ModifierOperationTypes>(element, OperationAttribute);
        modifier.Value = TableValues.Float(element, ValueAttribute, modifier.Value);
    }

    public static TowerUpgrade GetTowerUpgrade(TowerUpgradeTypes type, int level)
    {
        Dictionary<int, TowerUpgrade> levels;
        TowerUpgrade upgrade;
        return towerTable.TryGetValue(type, out levels) && levels.TryGetValue(level, out upgrade) ? upgrade : null;
    }

    public static SkillUpgrade GetSkillUpgrade(SkillTypes type, int level)
    {
        Dictionary<int, SkillUpgrade> levels;
        SkillUpgrade upgrade;
        return skillTable.TryGetValue(type, out levels) && levels.TryGetValue(level, out upgrade) ? upgrade : null;
    }

    public static int[] GetTowerUpgradeLevels(TowerUpgradeTypes type)
    {
        Dictionary<int, TowerUpgrade> levels;
        return towerTable.TryGetValue(type, out levels) ? new List<int>(levels.Keys).ToArray() : new int[0];
    }

    public static int[] GetSkillUpgradeLevels(SkillTypes type)
    {
        Dictionary<int, SkillUpgrade> levels;
        return skillTable.TryGetValue(type, out levels) ? new List<int>(levels.Keys).ToArray() : new int[0];
    }

    public static TowerUpgradeTypes[] GetTowerUpgradeKinds()
    {
        return new List<TowerUpgradeTypes>(towerTable.Keys).ToArray();
    }

    public static SkillTypes[] GetSkillUpgradeKinds()
    {
        return new List<SkillTypes>(skillTable.Keys).ToArray();
    }

    public static TowerUpgradeTypes[] GetAllTowerUpgradeKinds()
    {
        return (TowerUpgradeTypes[])Enum.GetValues(typeof(TowerUpgradeTypes));
    }

    public static SkillTypes[] GetAllSkillKinds()
    {
        return (SkillTypes[])Enum.GetValues(typeof(SkillTypes));
    }

    public static void SetTowerUpgrade(TowerUpgradeTypes type, int level, TowerUpgrade upgrade)
    {
        if (upgrade == null)
            return;
        Dictionary<int, TowerUpgrade> levels;
        if (!towerTable.TryGetValue(type, out levels))
        {
            levels = new Dictionary<int, TowerUpgrade>();
            towerTable.Add(type, levels);
        }
        levels[level] = upgrade;
    }

    public static void SetSkillUpgrade(SkillTypes type, int level, SkillUpgrade upgrade)
    {
        if (upgrade == null)
            return;
        Dictionary<int, SkillUpgrade> levels;
        if (!skillTable.TryGetValue(type, out levels))
        {
            levels = new Dictionary<int, SkillUpgrade>();
            skillTable.Add(type, levels);
        }
        levels[level] = upgrade;
    }

    public static bool RemoveTowerUpgrade(TowerUpgradeTypes type, int level)
    {
        Dictionary<int, TowerUpgrade> levels;
        return towerTable.TryGetValue(type, out levels) && levels.Remove(level);
    }

    public static bool RemoveSkillUpgrade(SkillTypes type, int level)
    {
        Dictionary<int, SkillUpgrade> levels;
        return skillTable.TryGetValue(type, out levels) && levels.Remove(level);
    }

    public static void WriteTowerUpgrades(XmlElement parent)
    {
        foreach (KeyValuePair<TowerUpgradeTypes, Dictionary<int, TowerUpgrade>> kind in towerTable)
        {
            XmlElement kindElement = Append(parent, TowerKindElement);
            kindElement.SetAttribute(TypeAttribute, kind.Key.ToString());
            foreach (TowerUpgrade upgrade in kind.Value.Values)
            {
                XmlElement levelElement = WriteLevel(kindElement, upgrade.Level, upgrade.Price);
                XmlElement towers = Append(levelElement, TowerListElement);
                foreach (TowerTypes tower in upgrade.Towers)
                    Append(towers, TowerElement).SetAttribute(TypeAttribute, tower.ToString());
                XmlElement modifiers = Append(levelElement, ModifierListElement);
                foreach (TowerUpgradeModifier modifier in upgrade.Modifiers)
                    WriteModifier(modifiers, modifier.Attribute.ToString(), modifier);
            }
        }
    }

    public static void WriteSkillUpgrades(XmlElement parent)
    {
        foreach (KeyValuePair<SkillTypes, Dictionary<int, SkillUpgrade>> kind in skillTable)
        {
            XmlElement kindElement = Append(parent, SkillKindElement);
            kindElement.SetAttribute(TypeAttribute, kind.Key.ToString());
            foreach (SkillUpgrade upgrade in kind.Value.Values)
            {
                XmlElement levelElement = WriteLevel(kindElement, upgrade.Level, upgrade.Price);
                XmlElement modifiers = Append(levelElement, ModifierListElement);
                foreach (SkillUpgradeModifier modifier in upgrade.Modifiers)
                    WriteModifier(modifiers, modifier.Attribute.ToString(), modifier);
            }
        }
    }

    static XmlElement Append(XmlElement parent, string name)
    {
        XmlElement element = parent.OwnerDocument.CreateElement(name);
        parent.AppendChild(element);
        return element;
    }

    static XmlElement WriteLevel(XmlElement kindElement, int level, int price)
    {
        XmlElement element = Append(kindElement, LevelElement);
        element.SetAttribute(LevelAttribute, level.ToString(CultureInfo.InvariantCulture));
        element.SetAttribute(PriceAttribute, price.ToString(CultureInfo.InvariantCulture));
        return element;
    }

    static void WriteModifier(XmlElement list, string attribute, UpgradeModifier modifier)
    {
        XmlElement element = Append(list, ModifierElement);
        element.SetAttribute(ModifierAttribute, attribute);
        element.SetAttribute(OperationAttribute, modifier.Operation.ToString());
        element.SetAttribute(ValueAttribute, TableValues.Text(modifier.Value));
    }
}

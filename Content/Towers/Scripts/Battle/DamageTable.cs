using System;
using System.Collections.Generic;
using System.Xml;

// The damage multipliers by damage type and armour type, read once from the data folder on
// first use. The data lists only the pairs that are not neutral: after a load, whatever the
// data held, every pair of members has an entry and the unlisted ones are 1.0.
public static class DamageTable
{
    public const string RecordPath = "damage";
    public const string TypeAttribute = "type";
    public const string ValueAttribute = "value";

    static readonly string dataFolder;
    static readonly string resourceName;
    static readonly Dictionary<DamageTypes, Dictionary<ArmorTypes, float>> table;

    static DamageTable()
    {
        dataFolder = LevelCatalog.DataFolder;
        resourceName = "damage";
        table = new Dictionary<DamageTypes, Dictionary<ArmorTypes, float>>(DamageKindComparer.Instance);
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
        GameLog.Info("Loading the damage table");
        table.Clear();
        try
        {
            XmlDocument document = TableValues.Parse(text ?? TableValues.AssetText(path, "damage table"), path);
            foreach (XmlNode record in document.DocumentElement.SelectNodes(RecordPath))
                ReadRecord((XmlElement)record);
            GameLog.Info("The damage table is loaded");
        }
        catch (Exception failure)
        {
            TableValues.Report(failure, path);
        }
        foreach (DamageTypes damage in Enum.GetValues(typeof(DamageTypes)))
        {
            Dictionary<ArmorTypes, float> row;
            if (!table.TryGetValue(damage, out row))
            {
                row = new Dictionary<ArmorTypes, float>(ArmourKindComparer.Instance);
                table.Add(damage, row);
            }
            foreach (ArmorTypes armour in Enum.GetValues(typeof(ArmorTypes)))
                if (!row.ContainsKey(armour))
                    row.Add(armour, 1.0f);
        }
    }

    static void ReadRecord(XmlElement record)
    {
        DamageTypes damage = TableValues.Member<DamageTypes>(record, TypeAttribute);
        Dictionary<ArmorTypes, float> row;
        if (!table.TryGetValue(damage, out row))
        {
            row = new Dictionary<ArmorTypes, float>(ArmourKindComparer.Instance);
            table.Add(damage, row);
        }
        foreach (XmlNode node in record.ChildNodes)
        {
            XmlElement entry = TableValues.Element(node, "the damage record " + damage);
            ArmorTypes armour = TableValues.Member<ArmorTypes>(entry, TypeAttribute);
            row[armour] = TableValues.Float(entry, ValueAttribute, 1.0f);
        }
    }

    public static float GetMultiplier(DamageTypes damage, ArmorTypes armour)
    {
        Dictionary<ArmorTypes, float> row;
        float multiplier;
        return table.TryGetValue(damage, out row) && row.TryGetValue(armour, out multiplier) ? multiplier : 0.0f;
    }

    public static void SetMultiplier(DamageTypes damage, ArmorTypes armour, float value)
    {
        Dictionary<ArmorTypes, float> row;
        if (table.TryGetValue(damage, out row) && row.ContainsKey(armour))
            row[armour] = value;
    }

    public static DamageTypes[] GetDamageTypes()
    {
        return new List<DamageTypes>(table.Keys).ToArray();
    }

    public static ArmorTypes[] GetArmorTypes(DamageTypes damage)
    {
        Dictionary<ArmorTypes, float> row;
        return table.TryGetValue(damage, out row) ? new List<ArmorTypes>(row.Keys).ToArray() : new ArmorTypes[0];
    }
}

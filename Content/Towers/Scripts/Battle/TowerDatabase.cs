using System;
using System.Collections.Generic;
using System.Xml;

// The tower table: one record per tower type, read from the data folder on first use and again
// whenever the profile re-applies its upgrades (each load makes new records). A damaged table
// gives one exception line and keeps the records before the fault; every type the table leaves
// out gets a default record.
public static class TowerDatabase
{
    public const string RecordPath = "tower";

    static readonly string dataFolder;
    static readonly string resourceName;
    static readonly Dictionary<TowerTypes, TowerAttributes> table;

    static TowerDatabase()
    {
        dataFolder = LevelCatalog.DataFolder;
        resourceName = "towers";
        table = new Dictionary<TowerTypes, TowerAttributes>();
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
        GameLog.Info("Loading the tower table");
        table.Clear();
        try
        {
            XmlDocument document = TableValues.Parse(text ?? TableValues.AssetText(path, "tower table"), path);
            foreach (XmlNode node in document.DocumentElement.SelectNodes(RecordPath))
            {
                XmlElement record = (XmlElement)node;
                TowerTypes type = TableValues.Member<TowerTypes>(record, TowerAttributes.TypeAttribute);
                TowerAttributes attributes = new TowerAttributes();
                attributes.Read(record);
                if (table.ContainsKey(type))
                    throw TableValues.Fault(record, "The tower table lists " + type + " twice");
                table.Add(type, attributes);
            }
            GameLog.Info("The tower table is loaded");
        }
        catch (Exception failure)
        {
            TableValues.Report(failure, path);
        }
        foreach (TowerTypes type in GetAllTypes())
            if (!table.ContainsKey(type))
                table.Add(type, new TowerAttributes());
    }

    public static TowerAttributes Get(TowerTypes type)
    {
        TowerAttributes attributes;
        return table.TryGetValue(type, out attributes) ? attributes : null;
    }

    public static bool Contains(TowerTypes type)
    {
        return table.ContainsKey(type);
    }

    public static void Set(TowerTypes type, TowerAttributes attributes)
    {
        table[type] = attributes;
    }

    public static void Remove(TowerTypes type)
    {
        table.Remove(type);
    }

    public static TowerTypes[] GetTypes()
    {
        return new List<TowerTypes>(table.Keys).ToArray();
    }

    public static TowerTypes[] GetAllTypes()
    {
        return (TowerTypes[])Enum.GetValues(typeof(TowerTypes));
    }
}

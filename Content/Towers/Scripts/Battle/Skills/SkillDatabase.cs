using System;
using System.Collections.Generic;
using System.Xml;

// The skill table: one record per skill kind, read from the data folder on first use and
// again at every profile refresh. Every kind has a record after a load, a default one where
// the table lacks it or could not be read.
public static class SkillDatabase
{
    static readonly string dataFolder;
    static readonly string resourceName;
    static readonly Dictionary<SkillTypes, SkillAttributes> table;

    const string TypeAttribute = "type";

    static SkillDatabase()
    {
        dataFolder = LevelCatalog.DataFolder;
        resourceName = "skills";
        table = new Dictionary<SkillTypes, SkillAttributes>();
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
        GameLog.Info("Loading the skill table");
        table.Clear();
        try
        {
            XmlDocument document = TableValues.Parse(text ?? TableValues.AssetText(path, "skill table"), path);
            foreach (XmlNode node in document.DocumentElement.ChildNodes)
            {
                XmlElement record = node as XmlElement;
                if (record == null)
                    continue;
                SkillTypes type = TableValues.MemberOf<SkillTypes>(record, TypeAttribute);
                SkillAttributes attributes = SkillAttributes.Create(type);
                if (attributes == null)
                    continue;
                attributes.ReadRecord(record);
                table[type] = attributes;
            }
            GameLog.Info("The skill table is loaded");
        }
        catch (Exception failure)
        {
            TableValues.Report(failure, path);
        }
        foreach (SkillTypes type in Kinds())
            if (!table.ContainsKey(type))
                table[type] = SkillAttributes.Create(type);
    }

    public static SkillAttributes Get(SkillTypes type)
    {
        SkillAttributes attributes;
        return table.TryGetValue(type, out attributes) ? attributes : null;
    }

    public static bool Contains(SkillTypes type)
    {
        return table.ContainsKey(type);
    }

    public static void Set(SkillTypes type, SkillAttributes attributes)
    {
        if (attributes != null && attributes.SkillType() == type)
            table[type] = attributes;
    }

    public static void Remove(SkillTypes type)
    {
        table.Remove(type);
    }

    public static SkillTypes[] AllTypes()
    {
        SkillTypes[] all = new SkillTypes[table.Count];
        table.Keys.CopyTo(all, 0);
        return all;
    }

    public static List<SkillTypes> TypesUnlockedAt(int level)
    {
        List<SkillTypes> unlocked = new List<SkillTypes>();
        foreach (SkillTypes type in Kinds())
        {
            SkillAttributes attributes = Get(type);
            if (attributes != null && attributes.unlockLevel <= level)
                unlocked.Add(type);
        }
        return unlocked;
    }

    static SkillTypes[] Kinds()
    {
        return (SkillTypes[])Enum.GetValues(typeof(SkillTypes));
    }
}

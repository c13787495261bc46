using System;
using System.Collections.Generic;
using System.Xml;
using VireoEngine;

// The mob table: one record per mob kind, read once from the data folder on first use. A
// damaged table gives one exception line and keeps what was read before the fault; every kind
// the table leaves out gets a default record.
public static class MobDatabase
{
    static readonly string dataFolder;
    static readonly string resourceName;
    static readonly Dictionary<MobTypes, MobAttributes> table;

    const string RecordPath = "mob";
    const string TypeAttribute = "type";

    static MobDatabase()
    {
        dataFolder = LevelCatalog.DataFolder;
        resourceName = "mobs";
        table = new Dictionary<MobTypes, MobAttributes>();
        Load();
    }

    public static void Load()
    {
        GameLog.Info("Loading the mob table");
        table.Clear();
        string path = dataFolder + resourceName;
        try
        {
            TextAsset asset = Resources.Load(path, typeof(TextAsset)) as TextAsset;
            if (asset == null)
                throw new InvalidOperationException("No mob table at " + path);
            XmlDocument document = TableValues.Parse(asset.text, path);
            foreach (XmlNode node in document.DocumentElement.SelectNodes(RecordPath))
            {
                XmlElement record = (XmlElement)node;
                MobTypes kind = TableValues.MemberOf<MobTypes>(record, TypeAttribute);
                MobAttributes attributes = new MobAttributes();
                attributes.ReadXml(record);
                if (table.ContainsKey(kind))
                    throw TableValues.Fault(record, "The mob table lists " + kind + " twice");
                table.Add(kind, attributes);
            }
            GameLog.Info("The mob table is loaded");
        }
        catch (Exception failure)
        {
            TableValues.Report(failure, path);
        }
        foreach (MobTypes kind in GetKinds())
            if (!table.ContainsKey(kind))
                table.Add(kind, new MobAttributes());
    }

    public static MobAttributes Get(MobTypes kind)
    {
        MobAttributes attributes;
        return table.TryGetValue(kind, out attributes) ? attributes : null;
    }

    public static bool Contains(MobTypes kind)
    {
        return table.ContainsKey(kind);
    }

    public static void Set(MobTypes kind, MobAttributes attributes)
    {
        if (attributes != null)
            table[kind] = attributes;
    }

    public static void Remove(MobTypes kind)
    {
        table.Remove(kind);
    }

    public static MobAttributes[] GetAll()
    {
        MobAttributes[] all = new MobAttributes[table.Count];
        table.Values.CopyTo(all, 0);
        return all;
    }

    public static MobTypes[] GetKinds()
    {
        return (MobTypes[])Enum.GetValues(typeof(MobTypes));
    }
}

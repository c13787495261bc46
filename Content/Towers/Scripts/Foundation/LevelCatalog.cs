using System;
using System.Collections.Generic;
using System.Xml;
using VireoEngine;

// The playable levels by region, in the level list's order: level numbers (from 1) run through
// the regions in the list's order, then the regions it leaves out (empty), and within a region
// in list order. Levels are addressed by scene name.
public static class LevelCatalog
{
    public const string DataFolder = "Data/";
    const string FileName = "levels";
    const string ContainerPath = "regions";
    const string RegionAttribute = "name";
    const string SceneAttribute = "scene";

    static readonly List<RegionTypes> regionOrder = new List<RegionTypes>();
    static readonly Dictionary<RegionTypes, List<string>> regions = new Dictionary<RegionTypes, List<string>>();

    static LevelCatalog()
    {
        Load();
    }

    static void Load()
    {
        string path = DataFolder + FileName;
        try
        {
            GameLog.Info("Loading the level list");
            TextAsset asset = Resources.Load(path, typeof(TextAsset)) as TextAsset;
            if (asset == null)
                throw new InvalidOperationException("No level list at " + path);
            XmlDocument document = TableValues.Parse(asset.text, path);
            XmlNode container = document.DocumentElement.SelectSingleNode(ContainerPath);
            if (container == null)
                throw TableValues.Fault(document.DocumentElement, "The level list has no '" + ContainerPath + "' element");
            regions.Clear();
            regionOrder.Clear();
            foreach (XmlNode node in container.ChildNodes)
            {
                XmlElement region = node as XmlElement;
                if (region == null)
                    throw TableValues.Fault(node, "The level list holds a " + node.NodeType + " among its regions");
                RegionTypes kind = ParseRegion(region);
                List<string> scenes = new List<string>();
                foreach (XmlNode child in region.ChildNodes)
                {
                    XmlElement level = child as XmlElement;
                    if (level == null)
                        throw TableValues.Fault(child, "The region " + kind + " holds a " + child.NodeType + " among its levels");
                    if (!level.HasAttribute(SceneAttribute))
                        throw TableValues.Fault(level, "A level of the region " + kind + " has no '" + SceneAttribute + "' attribute");
                    scenes.Add(level.GetAttribute(SceneAttribute));
                }
                if (regions.ContainsKey(kind))
                    throw TableValues.Fault(region, "The region " + kind + " is listed twice");
                regions.Add(kind, scenes);
                regionOrder.Add(kind);
            }
            GameLog.Info("The level list is loaded");
        }
        catch (Exception failure)
        {
            TableValues.Report(failure, path);
        }
        foreach (RegionTypes kind in Enum.GetValues(typeof(RegionTypes)))
            if (!regions.ContainsKey(kind))
            {
                regions.Add(kind, new List<string>());
                regionOrder.Add(kind);
            }
    }

    // Only a member's name names a region: numbers and lists of names, which the general parse
    // takes, do not.
    static RegionTypes ParseRegion(XmlElement region)
    {
        string text = region.GetAttribute(RegionAttribute);
        foreach (string name in Enum.GetNames(typeof(RegionTypes)))
            if (string.Equals(name, text, StringComparison.Ordinal))
                return (RegionTypes)Enum.Parse(typeof(RegionTypes), name);
        throw TableValues.Fault(region, "No region is named '" + text + "'");
    }

    public static int LevelCount()
    {
        int count = 0;
        foreach (RegionTypes kind in regionOrder)
            count += regions[kind].Count;
        return count;
    }

    public static bool IsValidLevel(int n)
    {
        return n > 0 && n <= LevelCount();
    }

    public static RegionTypes RegionOfLevel(int n)
    {
        int total = 0;
        RegionTypes last = default(RegionTypes);
        bool any = false;
        foreach (RegionTypes kind in regionOrder)
        {
            total += regions[kind].Count;
            last = kind;
            any = true;
            if (total >= n)
                return kind;
        }
        return any ? last : (RegionTypes)Enum.GetValues(typeof(RegionTypes)).GetValue(0);
    }

    // Below level 1 there is no scene: the walk would read before a region's first entry.
    public static string SceneName(int n)
    {
        if (n < 1)
            return string.Empty;
        int offset = 0;
        foreach (RegionTypes kind in regionOrder)
        {
            List<string> scenes = regions[kind];
            if (offset + scenes.Count >= n)
                return scenes[n - offset - 1];
            offset += scenes.Count;
        }
        return string.Empty;
    }

    public static int LevelNumber(string sceneName)
    {
        int number = 0;
        foreach (RegionTypes kind in regionOrder)
            foreach (string scene in regions[kind])
            {
                ++number;
                if (string.Equals(scene, sceneName, StringComparison.Ordinal))
                    return number;
            }
        return -1;
    }

    public static string[] AllSceneNames()
    {
        List<string> all = new List<string>();
        foreach (RegionTypes kind in regionOrder)
            all.AddRange(regions[kind]);
        return all.ToArray();
    }
}

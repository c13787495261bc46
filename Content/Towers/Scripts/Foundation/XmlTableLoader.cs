using System;
using System.Xml;
using VireoEngine;

// Loads a named table from the data folder and hands back its root element, or null.
public static class XmlTableLoader
{
    const string DataFolder = "Data";
    const string FolderSeparator = "/";

    public static string ResourcePath(string name)
    {
        return DataFolder + FolderSeparator + name;
    }

    public static XmlElement Load(string name)
    {
        if (string.IsNullOrEmpty(name))
            return null;
        string path = ResourcePath(name);
        try
        {
            GameLog.Info("Loading the table " + path);
            TextAsset asset = Resources.Load(path, typeof(TextAsset)) as TextAsset;
            if (asset == null)
                throw new InvalidOperationException("No table at " + path);
            XmlDocument document = TableValues.Parse(asset.text, path);
            GameLog.Info("The table " + path + " is loaded");
            return document.DocumentElement;
        }
        catch (Exception failure)
        {
            TableValues.Report(failure, path);
            return null;
        }
    }
}

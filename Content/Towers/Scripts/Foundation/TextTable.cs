using System;
using System.Collections.Generic;
using System.Xml;
using VireoEngine;

// Every interface text in the current language, by group and key. The language list names
// each language's text asset; switching the language reloads the texts from it. A language
// code or a key listed twice keeps the later one; a group listed twice merges.
public static class TextTable
{
    const string DefaultLanguage = "en";
    const string DefaultLanguageAsset = "English";
    const string LanguageListName = "Text/languages";
    const string TextFolder = "Text/";
    public const string Placeholder = "???";

    static string language;
    static readonly Dictionary<string, string> languages = new Dictionary<string, string>();
    static readonly List<string> languageOrder = new List<string>();
    static readonly Dictionary<string, Dictionary<string, string>> texts = new Dictionary<string, Dictionary<string, string>>();

    static TextTable()
    {
        language = DefaultLanguage;
        LoadLanguages();
    }

    public static string Language { get { return language; } }

    public static string Get(string group, string key)
    {
        Dictionary<string, string> entries;
        string text;
        if (group != null && key != null && texts.TryGetValue(group, out entries) && entries.TryGetValue(key, out text))
            return text;
        return Placeholder;
    }

    public static void SetLanguage(string code)
    {
        if (code == null || code == language || !languages.ContainsKey(code))
            return;
        language = code;
        LoadTexts();
    }

    public static string[] GetLanguages()
    {
        return languageOrder.ToArray();
    }

    static void AddLanguage(string code, string asset)
    {
        if (!languages.ContainsKey(code))
            languageOrder.Add(code);
        languages[code] = asset;
    }

    static void LoadLanguages()
    {
        GameLog.Info("Loading the language list");
        languages.Clear();
        languageOrder.Clear();
        AddLanguage(DefaultLanguage, DefaultLanguageAsset);
        try
        {
            TextAsset asset = Resources.Load(LanguageListName, typeof(TextAsset)) as TextAsset;
            if (asset == null)
                throw new InvalidOperationException("No language list at " + LanguageListName);
            XmlDocument document = TableValues.Parse(asset.text, LanguageListName);
            foreach (XmlNode node in document.DocumentElement.ChildNodes)
            {
                XmlElement element = node as XmlElement;
                if (element != null && element.InnerText.Length > 0)
                    AddLanguage(element.Name, element.InnerText);
            }
            LoadTexts();
            GameLog.Info("The language list is loaded");
        }
        catch (Exception failure)
        {
            GameLog.Exception(failure);
        }
    }

    static void LoadTexts()
    {
        try
        {
            GameLog.Info("Loading the texts of " + language);
            texts.Clear();
            string name = TextFolder + languages[language];
            TextAsset asset = Resources.Load(name, typeof(TextAsset)) as TextAsset;
            if (asset == null)
                throw new InvalidOperationException("No text asset at " + name);
            XmlDocument document = TableValues.Parse(asset.text, name);
            foreach (XmlNode node in document.DocumentElement.ChildNodes)
            {
                XmlElement groupElement = node as XmlElement;
                if (groupElement == null)
                    continue;
                Dictionary<string, string> entries;
                if (!texts.TryGetValue(groupElement.Name, out entries))
                {
                    entries = new Dictionary<string, string>();
                    texts[groupElement.Name] = entries;
                }
                foreach (XmlNode child in groupElement.ChildNodes)
                {
                    XmlElement entry = child as XmlElement;
                    if (entry != null && entry.InnerText.Length > 0)
                        entries[entry.Name] = entry.InnerText;
                }
            }
            GameLog.Info("The texts of " + language + " are loaded");
        }
        catch (Exception failure)
        {
            GameLog.Exception(failure);
        }
    }
}

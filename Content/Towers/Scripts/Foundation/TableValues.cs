using System;
using System.Globalization;
using System.Xml;
using VireoEngine;

// What the game's data tables share in reading their text: numbers in the invariant culture
// whatever the player's locale, kinds by their member names, every child node an element where
// the records nest.
internal static class TableValues
{
    public static string AssetText(string path, string what)
    {
        TextAsset asset = Resources.Load(path, typeof(TextAsset)) as TextAsset;
        if (asset == null)
            throw new InvalidOperationException("No " + what + " at " + path);
        return asset.text;
    }

    public static XmlDocument Parse(string text)
    {
        XmlDocument document = new XmlDocument();
        // A table never reaches outside itself for entities or document types.
        document.XmlResolver = null;
        document.LoadXml(text);
        return document;
    }

    // As Parse, a damaged document's exception naming the asset beside the line it stops at.
    public static XmlDocument Parse(string text, string path)
    {
        try
        {
            return Parse(text);
        }
        catch (XmlException failure)
        {
            throw new XmlException(path + ": " + failure.Message, failure);
        }
    }

    public static XmlElement Element(XmlNode node, string where)
    {
        XmlElement element = node as XmlElement;
        if (element == null)
            throw new FormatException("A " + node.NodeType + " stands among the elements of " + where);
        return element;
    }

    public static string Required(XmlElement element, string name)
    {
        if (!element.HasAttribute(name))
            throw new FormatException("The element '" + element.Name + "' has no '" + name + "' attribute");
        return element.GetAttribute(name);
    }

    // Only a member's exact name: numbers and lists of names, which the general parse takes,
    // do not name a kind.
    public static T Member<T>(string text)
    {
        foreach (string name in Enum.GetNames(typeof(T)))
            if (string.Equals(name, text, StringComparison.Ordinal))
                return (T)Enum.Parse(typeof(T), name);
        throw new FormatException("No " + typeof(T).Name + " member is named '" + text + "'");
    }

    // A member's name or the decimal number of a member; numbers that no member holds, and lists
    // of names, are refused.
    public static T MemberOrNumber<T>(string text)
    {
        int number;
        if (int.TryParse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out number))
        {
            object value = Enum.ToObject(typeof(T), number);
            if (Enum.IsDefined(typeof(T), value))
                return (T)value;
            throw new FormatException("No " + typeof(T).Name + " member has the number " + number);
        }
        return Member<T>(text);
    }

    public static float Float(string text)
    {
        return float.Parse(text, NumberStyles.Float, CultureInfo.InvariantCulture);
    }

    public static int Integer(string text)
    {
        return int.Parse(text, NumberStyles.Integer, CultureInfo.InvariantCulture);
    }

    // Reads back to the same float.
    public static string Text(float value)
    {
        return value.ToString("R", CultureInfo.InvariantCulture);
    }
}

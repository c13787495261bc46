using System;
using System.Globalization;
using System.IO;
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
        return Parse(text, null);
    }

    // The document of a table read from the asset at path (none for a text handed in): its
    // elements know their lines, so a fault found in one names the asset and the line; a
    // damaged document's exception names them too.
    public static XmlDocument Parse(string text, string path)
    {
        TableDocument document = new TableDocument(path);
        try
        {
            document.Read(text);
        }
        catch (XmlException failure)
        {
            if (string.IsNullOrEmpty(path))
                throw;
            throw new XmlException(path + ": " + failure.Message, failure);
        }
        return document;
    }

    // Where a node of a table stands, "asset, line n: ", as far as it is known; empty for a
    // document that was not read from an asset.
    public static string Where(XmlNode node)
    {
        XmlNode at = node;
        while (at != null && !(at is TableElement))
            at = at is XmlAttribute ? ((XmlAttribute)at).OwnerElement : at.ParentNode;
        string asset = AssetOf(node);
        int line = at != null ? ((TableElement)at).Line : 0;
        if (string.IsNullOrEmpty(asset))
            return line > 0 ? "line " + line + ": " : string.Empty;
        return line > 0 ? asset + ", line " + line + ": " : asset + ": ";
    }

    // The asset a table's node was read from, or none.
    public static string AssetOf(XmlNode node)
    {
        TableDocument document = (node != null ? node.OwnerDocument ?? node as XmlDocument : null) as TableDocument;
        return document != null ? document.Asset : null;
    }

    // A fault of a table's content at the node, naming where it stands.
    public static FormatException Fault(XmlNode node, string message)
    {
        return new FormatException(Where(node) + message);
    }

    // Reports a failure that ends a table's read, as one exception line that names the asset:
    // the failures of these helpers name it already, others are given its name in front.
    public static void Report(Exception failure, string path)
    {
        if (string.IsNullOrEmpty(path) || failure.Message.Contains(path))
            GameLog.Exception(failure);
        else
            GameLog.Exception(new InvalidDataException(path + ": " + failure.Message, failure));
    }

    public static XmlElement Element(XmlNode node, string where)
    {
        XmlElement element = node as XmlElement;
        if (element == null)
            throw Fault(node, "A " + node.NodeType + " stands among the elements of " + where);
        return element;
    }

    public static string Required(XmlElement element, string name)
    {
        if (!element.HasAttribute(name))
            throw Fault(element, "The element '" + element.Name + "' has no '" + name + "' attribute");
        return element.GetAttribute(name);
    }

    // The attribute's member name, or a fault naming where it stands.
    public static T Member<T>(XmlElement element, string name)
    {
        return MemberAt<T>(element, Required(element, name));
    }

    // As Member, the attribute read as GetAttribute reads it: a missing one is empty.
    public static T MemberOf<T>(XmlElement element, string name)
    {
        return MemberAt<T>(element, element.GetAttribute(name));
    }

    static T MemberAt<T>(XmlElement element, string text)
    {
        try
        {
            return Member<T>(text);
        }
        catch (FormatException failure)
        {
            throw Fault(element, failure.Message);
        }
    }

    public static T MemberOrNumber<T>(XmlElement element, string name)
    {
        string text = Required(element, name);
        try
        {
            return MemberOrNumber<T>(text);
        }
        catch (FormatException failure)
        {
            throw Fault(element, failure.Message);
        }
    }

    // A whole number; one that is no number or lies outside the 32-bit range is a fault naming
    // where it stands.
    public static int Integer(XmlElement element, string name)
    {
        return Integer(element, name, NumberStyles.Integer);
    }

    public static int Integer(XmlElement element, string name, NumberStyles styles)
    {
        string text = Required(element, name);
        int value;
        if (!int.TryParse(text, styles, CultureInfo.InvariantCulture, out value))
            throw Fault(element, "The '" + name + "' value '" + text + "' is no whole number from " + int.MinValue + " to " + int.MaxValue);
        return value;
    }

    // A decimal number. One that is no number is a fault naming where it stands; one that is
    // not finite (NaN, an infinity, or beyond a float's range) is refused with one error line
    // and the field keeps its value, the fallback.
    public static float Float(XmlElement element, string name, float fallback)
    {
        return Float(element, name, fallback, NumberStyles.Float);
    }

    public static float Float(XmlElement element, string name, float fallback, NumberStyles styles)
    {
        string text = Required(element, name);
        double value;
        bool overflows = false;
        if (!double.TryParse(text, styles, CultureInfo.InvariantCulture, out value))
        {
            overflows = Overflows(text, styles);
            if (!overflows)
                throw Fault(element, "The '" + name + "' value '" + text + "' is no number");
        }
        if (overflows || double.IsNaN(value) || float.IsInfinity((float)value))
        {
            GameLog.Error(Where(element) + "The '" + name + "' value '" + text + "' is not a finite number; the field keeps " +
                          Text(fallback));
            return fallback;
        }
        return (float)value;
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

    // A number too large for a double, which the parse refuses rather than make infinite.
    static bool Overflows(string text, NumberStyles styles)
    {
        try
        {
            double.Parse(text, styles, CultureInfo.InvariantCulture);
            return false;
        }
        catch (OverflowException)
        {
            return true;
        }
        catch (FormatException)
        {
            return false;
        }
    }

    // Reads back to the same float.
    public static string Text(float value)
    {
        return value.ToString("R", CultureInfo.InvariantCulture);
    }
}

// A table's document: the asset it was read from, each element with the line it starts on.
internal sealed class TableDocument : XmlDocument
{
    public readonly string Asset;
    IXmlLineInfo reading;

    public TableDocument(string asset)
    {
        Asset = asset;
        // A table never reaches outside itself for entities or document types.
        XmlResolver = null;
    }

    public void Read(string text)
    {
        XmlReaderSettings settings = new XmlReaderSettings();
        settings.DtdProcessing = DtdProcessing.Parse;
        settings.XmlResolver = null;
        using (XmlReader reader = XmlReader.Create(new StringReader(text), settings))
        {
            reading = reader as IXmlLineInfo;
            try
            {
                Load(reader);
            }
            finally
            {
                reading = null;
            }
        }
    }

    public override XmlElement CreateElement(string prefix, string localName, string namespaceURI)
    {
        return new TableElement(prefix, localName, namespaceURI, this, reading != null && reading.HasLineInfo() ? reading.LineNumber : 0);
    }
}

internal sealed class TableElement : XmlElement
{
    public readonly int Line;

    public TableElement(string prefix, string localName, string namespaceURI, XmlDocument document, int line)
        : base(prefix, localName, namespaceURI, document)
    {
        Line = line;
    }
}

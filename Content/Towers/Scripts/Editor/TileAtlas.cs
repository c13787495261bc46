using System.Collections;
using System.Globalization;
using System.Text;
using System.Xml;
using VireoEngine;

// The terrain's tile atlas: one texture of square tiles, and for each tile name the UV of its
// square's lower-left corner. Squares are handed out shrunk by the inset on every side so
// filtering does not bleed a neighbour into a face. The description is XML:
//   <atlas tileSize="0.25"><tile name="Grass" u="0" v="0.75"/>...</atlas>
// written and read in the invariant culture.
public class TileAtlas : MonoBehaviour
{
    public const string RootElement = "atlas";
    public const string TileElement = "tile";
    public const string SizeAttribute = "tileSize";
    public const string NameAttribute = "name";
    public const string UAttribute = "u";
    public const string VAttribute = "v";

    public static readonly float Inset = 0.003f;

    public Material material;
    public TextAsset descriptionAsset;
    public string defaultTopTile;
    public string defaultSideTile;
    [System.NonSerialized]
    public Hashtable tiles = new Hashtable();
    public int textureSize = 256;
    public float tileSize;

    public bool Contains(string name)
    {
        return name != null && tiles.ContainsKey(name);
    }

    public string DefaultTopTile
    {
        get
        {
            if (!string.IsNullOrEmpty(defaultTopTile) && Contains(defaultTopTile))
                return defaultTopTile;
            foreach (DictionaryEntry entry in tiles)
                return (string)entry.Key;
            return string.Empty;
        }
    }

    public string DefaultSideTile
    {
        get
        {
            if (!string.IsNullOrEmpty(defaultSideTile) && Contains(defaultSideTile))
                return defaultSideTile;
            return DefaultTopTile;
        }
    }

    public Vector2 TileOrigin(string name)
    {
        Vector2 corner = Contains(name) ? (Vector2)tiles[name] : Vector2.zero;
        return corner + new Vector2(Inset, Inset);
    }

    public float TileSpan
    {
        get { return tileSize - 2f * Inset; }
    }

    // Merges the description's entries over the table; a fault stops at the failing entry
    // with one error and keeps what was stored before it. A number that is not finite is no
    // fault: it is refused with one error line and the value keeps its default.
    public void Load()
    {
        if (descriptionAsset == null)
            return;
        LoadDescription(descriptionAsset.text);
    }

    // Load's reading of a description's text; the authoring tools read a saved file with it.
    public void LoadDescription(string text)
    {
        try
        {
            XmlDocument document = TableValues.Parse(text, descriptionAsset != null ? descriptionAsset.name : null);
            XmlElement root = document.DocumentElement;
            tileSize = ParseNumber(root, SizeAttribute, tileSize);
            foreach (XmlNode node in root.ChildNodes)
            {
                XmlElement entry = node as XmlElement;
                if (entry == null)
                    throw new XmlException("the tile atlas holds a node that is not an element: " + node.NodeType);
                string tileName = Attribute(entry, NameAttribute);
                float u = ParseNumber(entry, UAttribute, 0f);
                float v = ParseNumber(entry, VAttribute, 0f);
                tiles[tileName] = new Vector2(u, v);
            }
        }
        catch (System.Exception exception)
        {
            Debug.LogError("TileAtlas " + name + ": the description could not be read: " + exception.Message);
        }
    }

    // Writes the table and size in the format Load reads; failures reach the caller.
    public static void Save(Hashtable table, float size, string path)
    {
        XmlWriterSettings settings = new XmlWriterSettings();
        settings.Encoding = new UTF8Encoding(true);
        settings.Indent = true;
        using (XmlWriter writer = XmlWriter.Create(path, settings))
        {
            writer.WriteStartDocument();
            writer.WriteStartElement(RootElement);
            writer.WriteAttributeString(SizeAttribute, Number(size));
            foreach (DictionaryEntry entry in table)
            {
                Vector2 corner = (Vector2)entry.Value;
                writer.WriteStartElement(TileElement);
                writer.WriteAttributeString(NameAttribute, entry.Key.ToString());
                writer.WriteAttributeString(UAttribute, Number(corner.x));
                writer.WriteAttributeString(VAttribute, Number(corner.y));
                writer.WriteEndElement();
            }
            writer.WriteEndElement();
            writer.WriteEndDocument();
        }
    }

    // Round-trip digits, so Load reads back exactly what Save wrote.
    static string Number(float value)
    {
        return value.ToString("R", CultureInfo.InvariantCulture);
    }

    static string Attribute(XmlElement element, string attribute)
    {
        XmlAttribute found = element.Attributes[attribute];
        if (found == null)
            throw new XmlException("the tile atlas element " + element.Name + " has no " + attribute + " attribute");
        return found.Value;
    }

    // A number that is not finite is refused as in every table: one error line, and the value
    // keeps the fallback.
    static float ParseNumber(XmlElement element, string attribute, float fallback)
    {
        Attribute(element, attribute);
        return TableValues.Float(element, attribute, fallback);
    }
}

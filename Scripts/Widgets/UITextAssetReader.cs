using System.Collections.Generic;
using System.Text;
using VireoEngine;

// Reads a text asset's bytes as UTF-8 lines, and a key = value text into a table. The bytes
// are decoded as UTF-8 explicitly: with no locale set, the runtime's default text encoding
// is ASCII and would mangle every translated text.
public class UITextAssetReader
{
    public const string DictionaryCommentPrefix = "//";
    public const string ValueEscapeText = "\\n";
    public const string ValueEscapeExpansion = "\n";

    static readonly char[] Separator = { '=' };

    byte[] buffer;
    int position;

    public UITextAssetReader(byte[] bytes) { buffer = bytes; }

    public UITextAssetReader(TextAsset asset) { buffer = asset != null ? asset.bytes : null; }

    public bool HasMore { get { return buffer != null && position < buffer.Length; } }

    public static string DecodeLine(byte[] bytes, int start, int count) { return Encoding.UTF8.GetString(bytes, start, count); }

    public string NextLine()
    {
        if (buffer == null)
            return null;
        int end = buffer.Length;
        while (position < end && buffer[position] < 32)
            ++position;
        if (position >= end)
        {
            position = end;
            return null;
        }
        int start = position;
        while (position < end && buffer[position] != 10 && buffer[position] != 13)
            ++position;
        string line = DecodeLine(buffer, start, position - start);
        ++position;
        return line;
    }

    // A repeated key takes the later value, so a file can override an entry further down.
    public Dictionary<string, string> ReadKeyValueTable()
    {
        Dictionary<string, string> table = new Dictionary<string, string>(System.StringComparer.Ordinal);
        while (HasMore)
        {
            string line = NextLine();
            if (line == null)
                break;
            if (line.StartsWith(DictionaryCommentPrefix, System.StringComparison.Ordinal))
                continue;
            string[] parts = line.Split(Separator, 2, System.StringSplitOptions.RemoveEmptyEntries);
            if (parts.Length != 2)
                continue;
            string key = parts[0].Trim();
            string value = parts[1].Trim().Replace(ValueEscapeText, ValueEscapeExpansion);
            table[key] = value;
        }
        return table;
    }
}

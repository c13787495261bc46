using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace VireoEngine
{
    // The fields of a form to post with WWW: URL-encoded, or multipart form data once a file
    // is added.
    public sealed class WWWForm
    {
        List<byte[]> formData;
        List<string> fieldNames;
        List<string> fileNames;
        List<string> types;
        byte[] boundary;
        bool containsFiles;

        public WWWForm()
        {
            formData = new List<byte[]>();
            fieldNames = new List<string>();
            fileNames = new List<string>();
            types = new List<string>();
            // 40 random letters and digits, which no field is likely to hold.
            const string kBoundaryCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
            System.Random random = new System.Random();
            boundary = new byte[40];
            for (int i = 0; i < boundary.Length; i++)
                boundary[i] = (byte)kBoundaryCharacters[random.Next(kBoundaryCharacters.Length)];
        }

        public void AddField(string fieldName, string value)
        {
            AddField(fieldName, value, Encoding.UTF8);
        }

        public void AddField(string fieldName, string value, Encoding e)
        {
            fieldNames.Add(fieldName);
            fileNames.Add(null);
            formData.Add(e.GetBytes(value));
            types.Add("text/plain; charset=\"" + e.WebName + "\"");
        }

        public void AddField(string fieldName, int i)
        {
            AddField(fieldName, i.ToString(System.Globalization.CultureInfo.InvariantCulture));
        }

        public void AddBinaryData(string fieldName, byte[] contents)
        {
            AddBinaryData(fieldName, contents, null, null);
        }

        public void AddBinaryData(string fieldName, byte[] contents, string fileName)
        {
            AddBinaryData(fieldName, contents, fileName, null);
        }

        // A file: the form becomes multipart. Without a file name the field's name stands in.
        public void AddBinaryData(string fieldName, byte[] contents, string fileName, string mimeType)
        {
            containsFiles = true;
            fieldNames.Add(fieldName);
            fileNames.Add(fileName ?? fieldName + ".dat");
            formData.Add(contents);
            types.Add(mimeType ?? "application/octet-stream");
        }

        // The one header the body needs: its content type.
        public Hashtable headers
        {
            get
            {
                Hashtable table = new Hashtable();
                if (containsFiles)
                    table["Content-Type"] = "multipart/form-data; boundary=\"" + Encoding.UTF8.GetString(boundary, 0, boundary.Length) + "\"";
                else
                    table["Content-Type"] = "application/x-www-form-urlencoded";
                return table;
            }
        }

        public byte[] data
        {
            get { return containsFiles ? MultipartData() : UrlEncodedData(); }
        }

        static void Write(MemoryStream stream, byte[] bytes)
        {
            stream.Write(bytes, 0, bytes.Length);
        }

        // A name as UTF-8, or as an encoded word when it is not plain printable ASCII or could
        // be read as one.
        static void WriteName(MemoryStream stream, string name)
        {
            Encoding ascii = WWW.DefaultEncoding;
            byte[] utf8 = Encoding.UTF8.GetBytes(name);
            if (!WWWEscaping.SevenBitClean(utf8) || name.IndexOf("=?", StringComparison.Ordinal) >= 0)
            {
                string word = "=?" + Encoding.UTF8.HeaderName + "?Q?" + WWWEscaping.QPEncode(name, Encoding.UTF8) + "?=";
                Write(stream, ascii.GetBytes(word));
            }
            else
                Write(stream, utf8);
        }

        byte[] MultipartData()
        {
            Encoding ascii = WWW.DefaultEncoding;
            byte[] dashes = ascii.GetBytes("--");
            byte[] crlf = ascii.GetBytes("\r\n");
            byte[] contentType = ascii.GetBytes("Content-Type: ");
            byte[] disposition = ascii.GetBytes("Content-disposition: form-data; name=\"");
            byte[] quote = ascii.GetBytes("\"");
            byte[] fileNameParameter = ascii.GetBytes("; filename=\"");
            MemoryStream stream = new MemoryStream(1024);
            for (int i = 0; i < formData.Count; i++)
            {
                Write(stream, crlf);
                Write(stream, dashes);
                Write(stream, boundary);
                Write(stream, crlf);
                Write(stream, contentType);
                Write(stream, Encoding.UTF8.GetBytes(types[i]));
                Write(stream, crlf);
                Write(stream, disposition);
                WriteName(stream, fieldNames[i]);
                Write(stream, quote);
                if (fileNames[i] != null)
                {
                    Write(stream, fileNameParameter);
                    WriteName(stream, fileNames[i]);
                    Write(stream, quote);
                }
                Write(stream, crlf);
                Write(stream, crlf);
                Write(stream, formData[i]);
            }
            Write(stream, crlf);
            Write(stream, dashes);
            Write(stream, boundary);
            Write(stream, dashes);
            Write(stream, crlf);
            return stream.ToArray();
        }

        byte[] UrlEncodedData()
        {
            Encoding ascii = WWW.DefaultEncoding;
            byte[] ampersand = ascii.GetBytes("&");
            byte[] equals = ascii.GetBytes("=");
            MemoryStream stream = new MemoryStream(1024);
            for (int i = 0; i < formData.Count; i++)
            {
                if (i > 0)
                    Write(stream, ampersand);
                Write(stream, WWWEscaping.URLEncode(Encoding.UTF8.GetBytes(fieldNames[i])));
                Write(stream, equals);
                Write(stream, WWWEscaping.URLEncode(formData[i]));
            }
            return stream.ToArray();
        }
    }

    // Escaping of bytes for URL-encoded forms and for encoded words in form headers.
    public static class WWWEscaping
    {
        static byte[] ucHexChars;
        static byte[] lcHexChars;
        static byte urlEscapeChar;
        static byte urlSpace;
        static byte[] urlForbidden;
        static byte qpEscapeChar;
        static byte qpSpace;
        static byte[] qpForbidden;

        static WWWEscaping()
        {
            ucHexChars = WWW.DefaultEncoding.GetBytes("0123456789ABCDEF");
            lcHexChars = WWW.DefaultEncoding.GetBytes("0123456789abcdef");
            urlEscapeChar = (byte)'%';
            urlSpace = (byte)'+';
            urlForbidden = WWW.DefaultEncoding.GetBytes("@&;:<>=?\"'/\\!#%+$,{}|^[]`");
            qpEscapeChar = (byte)'=';
            qpSpace = (byte)'_';
            qpForbidden = WWW.DefaultEncoding.GetBytes("&;=?\"'%+_");
        }

        public static byte[] Byte2Hex(byte b, byte[] hexChars)
        {
            return new byte[] { hexChars[b >> 4], hexChars[b & 0xF] };
        }

        public static byte[] URLEncode(byte[] toEncode)
        {
            return Encode(toEncode, urlEscapeChar, urlSpace, urlForbidden, false);
        }

        public static string QPEncode(string toEncode, Encoding e)
        {
            byte[] encoded = Encode(e.GetBytes(toEncode), qpEscapeChar, qpSpace, qpForbidden, true);
            return WWW.DefaultEncoding.GetString(encoded, 0, encoded.Length);
        }

        // Space becomes the space byte; bytes outside 32..126 and forbidden ones become the
        // escape byte and two hexadecimal digits.
        public static byte[] Encode(byte[] input, byte escapeChar, byte space, byte[] forbidden, bool uppercase)
        {
            MemoryStream stream = new MemoryStream(input.Length * 2);
            byte[] digits = uppercase ? ucHexChars : lcHexChars;
            for (int i = 0; i < input.Length; i++)
            {
                byte b = input[i];
                if (b == 32)
                    stream.WriteByte(space);
                else if (b < 32 || b > 126 || ByteArrayContains(forbidden, b))
                {
                    stream.WriteByte(escapeChar);
                    stream.Write(Byte2Hex(b, digits), 0, 2);
                }
                else
                    stream.WriteByte(b);
            }
            return stream.ToArray();
        }

        public static bool ByteArrayContains(byte[] array, byte b)
        {
            for (int i = 0; i < array.Length; i++)
                if (array[i] == b)
                    return true;
            return false;
        }

        public static bool SevenBitClean(byte[] input)
        {
            for (int i = 0; i < input.Length; i++)
                if (input[i] < 32 || input[i] > 126)
                    return false;
            return true;
        }

        public static bool SevenBitClean(string s, Encoding e)
        {
            return SevenBitClean(e.GetBytes(s));
        }
    }

    // A text kept with a rule: given, or the name of an enumeration value.
    [AttributeUsage(AttributeTargets.All, AllowMultiple = true)]
    public sealed class RuleTextAttribute : Attribute
    {
        string m_Text;

        public RuleTextAttribute(string text) { m_Text = text; }

        public RuleTextAttribute(Enum value) { m_Text = value.ToString(); }

        public override string ToString() { return m_Text; }
    }
}

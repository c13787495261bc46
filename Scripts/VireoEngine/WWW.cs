using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace VireoEngine
{
    // A download. It holds one reference on the native download until it is disposed or
    // collected; a coroutine that yields it resumes when it is done.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WWW : IDisposable
    {
        internal IntPtr m_Ptr;

        public WWW(string url)
        {
            InitWWW(url, null, null);
        }

        public WWW(string url, byte[] postData)
        {
            InitWWW(url, postData, null);
        }

        // A header name or value holding CR, LF or NUL is refused: the download fails.
        public WWW(string url, byte[] postData, Hashtable headers)
        {
            InitWWW(url, postData, FlattenedHeadersFrom(headers));
        }

        // Posts the form: its body, then its content type (the body first, which makes a
        // multipart form's boundary).
        public WWW(string url, WWWForm form)
        {
            byte[] data = form.data;
            InitWWW(url, data, FlattenedHeadersFrom(form.headers));
        }

        // A download through the cache, for an asset bundle of that version.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern WWW(string url, int version, uint crc);

        public static WWW LoadFromCacheOrDownload(string url, int version, uint crc)
        {
            return new WWW(url, version, crc);
        }

        public static WWW LoadFromCacheOrDownload(string url, int version)
        {
            return new WWW(url, version, 0);
        }

        // The runtime's ASCII encoding, for the fixed texts of forms and escaping.
        public static Encoding DefaultEncoding { get { return Encoding.ASCII; } }

        // Keys and values in turn, in the table's order; null for null.
        internal static string[] FlattenedHeadersFrom(Hashtable headers)
        {
            if (headers == null)
                return null;
            string[] flat = new string[headers.Count * 2];
            int i = 0;
            foreach (DictionaryEntry entry in headers)
            {
                flat[i++] = entry.Key.ToString();
                flat[i++] = entry.Value.ToString();
            }
            return flat;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWWW(string url, byte[] postData, string[] iHeaders);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyWWW(bool cancel);

        public void Dispose()
        {
            DestroyWWW(true);
        }

        ~WWW()
        {
            DestroyWWW(false);
        }

        // Seconds a download may go without sending or receiving anything before it ends with
        // an error; 0 waits for ever. Downloads started afterwards take the new value.
        public static extern float inactivityTimeout
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float progress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string error { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string responseHeadersString { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The status line of the response, which the header text does not hold.
        internal extern string responseStatusLine { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A new texture of the downloaded image each time (the question-mark placeholder when the
        // bytes are no image).
        public Texture2D texture { get { return GetTexture(false); } }

        public Texture2D textureNonReadable { get { return GetTexture(true); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetTexture(bool markNonReadable);

        const string kNotDoneMessage = "WWW is not finished downloading yet";
        const string kStatusLinePrefix = "HTTP";
        const string kStatusKey = "STATUS";
        const string kHeaderSeparator = ": ";

        // The response's headers by upper-case name; a repeated name keeps its last value.
        // Raises before the download is done.
        public Dictionary<string, string> responseHeaders
        {
            get
            {
                if (!isDone)
                    throw new VireoException(kNotDoneMessage);
                string status = responseStatusLine;
                string headers = responseHeadersString;
                return ParseResponseHeaderString(string.IsNullOrEmpty(status) ? headers : status + "\n" + headers);
            }
        }

        // The status line (when the text starts with one) under "STATUS", then each
        // "Name: value" line under its name in upper case; other lines are passed over. Names
        // are compared and upper-cased the same in every culture.
        internal static Dictionary<string, string> ParseResponseHeaderString(string text)
        {
            if (text == null)
                throw new ArgumentException("The response header text is null", "text");
            Dictionary<string, string> result = new Dictionary<string, string>();
            System.IO.StringReader reader = new System.IO.StringReader(text);
            string line = reader.ReadLine();
            if (line != null && line.StartsWith(kStatusLinePrefix, StringComparison.Ordinal))
            {
                result[kStatusKey] = line;
                line = reader.ReadLine();
            }
            for (; line != null; line = reader.ReadLine())
            {
                int separator = line.IndexOf(kHeaderSeparator, StringComparison.Ordinal);
                if (separator < 0)
                    continue;
                result[line.Substring(0, separator).ToUpperInvariant()] = line.Substring(separator + kHeaderSeparator.Length);
            }
            return result;
        }

        // The downloaded bytes as text, in the charset the content type names (UTF-8 without
        // one). Raises before the download is done.
        public string text
        {
            get
            {
                if (!isDone)
                    throw new VireoException(kNotDoneMessage);
                byte[] data = bytes;
                if (data == null)
                    return "";
                return GetTextEncoder().GetString(data, 0, data.Length);
            }
        }

        Encoding GetTextEncoder()
        {
            string contentType;
            if (!responseHeaders.TryGetValue("CONTENT-TYPE", out contentType))
                return Encoding.UTF8;
            return TextEncoderFor(contentType);
        }

        // The charset parameter's encoding: quotes and white space around the name are dropped,
        // and a name the runtime does not know is logged and read as UTF-8.
        internal static Encoding TextEncoderFor(string contentType)
        {
            int charset = contentType.IndexOf("charset", StringComparison.OrdinalIgnoreCase);
            if (charset < 0)
                return Encoding.UTF8;
            int equals = contentType.IndexOf('=', charset);
            if (equals < 0)
                return Encoding.UTF8;
            // Cut at the next parameter before the quotes go, so a quoted name followed by
            // another parameter loses both its quotes.
            string name = contentType.Substring(equals + 1);
            int semicolon = name.IndexOf(';');
            if (semicolon >= 0)
                name = name.Substring(0, semicolon);
            name = name.Trim().Trim('\'', '"').Trim();
            try
            {
                return Encoding.GetEncoding(name);
            }
            catch (ArgumentException)
            {
                Debug.Log("Unsupported encoding: '" + name + "'");
                return Encoding.UTF8;
            }
        }
    }

    public sealed class Caching
    {
        // The cache holds a complete entry for the URL and version.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsVersionCached(string url, int version);
    }
}

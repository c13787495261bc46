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

        // Header names and values holding a line break are refused by the download.
        public WWW(string url, byte[] postData, Hashtable headers)
        {
            InitWWW(url, postData, FlattenedHeaders(headers));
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

        static string[] FlattenedHeaders(Hashtable headers)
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
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A new texture of the downloaded image each time (the question-mark placeholder when the
        // bytes are no image).
        public Texture2D texture { get { return GetTexture(false); } }

        public Texture2D textureNonReadable { get { return GetTexture(true); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetTexture(bool markNonReadable);

        // Lines of "Name: value"; a repeated name keeps its last value.
        public Dictionary<string, string> responseHeaders
        {
            get
            {
                Dictionary<string, string> result = new Dictionary<string, string>();
                foreach (string line in responseHeadersString.Split('\n'))
                {
                    int colon = line.IndexOf(':');
                    if (colon > 0)
                        result[line.Substring(0, colon).Trim().ToUpperInvariant()] = line.Substring(colon + 1).Trim();
                }
                return result;
            }
        }

        public string text
        {
            get
            {
                byte[] data = bytes;
                return data == null ? null : Encoding.UTF8.GetString(data);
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

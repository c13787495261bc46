using System;
using System.Collections;
using System.IO;
using VireoEngine;
using Object = VireoEngine.Object;

public enum BundleLoadStatus
{
    Pending = 0,
    Failed = 1,
    Succeeded = 2,
}

// The outcome of one CachedBundleLoader.Load.
public class BundleRequest
{
    public Uri address;
    public AssetBundle bundle;
    public string error;
    public BundleLoadStatus status = BundleLoadStatus.Pending;
    public bool fromCache;
    // The address text as given, kept for a text that does not parse.
    public readonly string text;

    public BundleRequest(string text)
    {
        this.text = text;
        Uri parsed;
        if (text != null && Uri.TryCreate(text, UriKind.Absolute, out parsed))
            address = parsed;
    }
}

// A hidden singleton that downloads a bundle once, keeps the file in a local cache folder and
// loads later requests for the same address from that copy.
public class CachedBundleLoader : MonoBehaviour
{
    const string FoundName = "CachedBundleLoader";
    const string CreatedName = "CachedBundleLoader";
    const string CacheFolderName = "BundleCopies";
    const string LocalPrefix = "file://";
    const string MissingBundleText = "The download holds no asset bundle";
    const string RefusedText = "The address gives no local path inside the cache folder: ";

    string cacheRoot;

    public string CacheRoot
    {
        get
        {
            if (cacheRoot == null)
                cacheRoot = Path.Combine(Environment.GetFolderPath(Environment.SpecialFolder.LocalApplicationData), CacheFolderName);
            return cacheRoot;
        }
    }

    public static CachedBundleLoader Instance()
    {
        GameObject holder = GameObject.Find(FoundName);
        if (holder == null)
            holder = new GameObject(CreatedName);
        holder.hideFlags = 13;
        CachedBundleLoader loader = holder.GetComponent<CachedBundleLoader>();
        if (loader == null)
            loader = holder.AddComponent<CachedBundleLoader>();
        return loader;
    }

    public BundleRequest Load(string address)
    {
        BundleRequest request = new BundleRequest(address);
        StartCoroutine(Download(request));
        return request;
    }

    // The local copy's path: the cache root, the host, then the address's path. Outside input:
    // a host that is no plain name, a "." or ".." segment or a result outside the root gives
    // null, so nothing is read or written for such an address.
    public string LocalPathFor(Uri address)
    {
        if (address == null || !IsPlainHost(address.Host))
            return null;
        string path = Uri.UnescapeDataString(address.AbsolutePath);
        if (path.Length < 2 || path.IndexOf('\\') >= 0 || path.IndexOf('\0') >= 0)
            return null;
        string[] segments = path.Substring(1).Split('/');
        foreach (string segment in segments)
            if (segment.Length == 0 || segment == "." || segment == "..")
                return null;
        string root = Path.GetFullPath(CacheRoot);
        string local = Path.GetFullPath(Path.Combine(Path.Combine(root, address.Host), string.Join("/", segments)));
        if (!local.StartsWith(root + "/", StringComparison.Ordinal))
            return null;
        return local;
    }

    // The local copy's file address, each segment escaped, so that a "#", "?" or "%" in a
    // folder or file name stays part of the path.
    public static string LocalAddress(string local)
    {
        string[] segments = local.Split('/');
        for (int i = 0; i < segments.Length; ++i)
            segments[i] = Uri.EscapeDataString(segments[i]);
        return LocalPrefix + string.Join("/", segments);
    }

    static bool IsPlainHost(string host)
    {
        if (string.IsNullOrEmpty(host) || host.Length > 253 || host[0] == '.' || host.Contains(".."))
            return false;
        foreach (char c in host)
            if (!(c >= 'a' && c <= 'z' || c >= 'A' && c <= 'Z' || c >= '0' && c <= '9' || c == '-' || c == '.'))
                return false;
        return true;
    }

    IEnumerator Download(BundleRequest request)
    {
        string local = LocalPathFor(request.address);
        if (local == null)
        {
            request.error = RefusedText + request.text;
            request.status = BundleLoadStatus.Failed;
            yield break;
        }
        if (File.Exists(local))
        {
            WWW copy = new WWW(LocalAddress(local));
            yield return copy;
            if (CheckDownload(request, copy))
            {
                request.status = BundleLoadStatus.Succeeded;
                request.fromCache = true;
            }
        }
        if (request.status != BundleLoadStatus.Succeeded)
        {
            WWW download = new WWW(request.address.AbsoluteUri);
            yield return download;
            if (CheckDownload(request, download))
            {
                Directory.CreateDirectory(Path.GetDirectoryName(local));
                File.WriteAllBytes(local, download.bytes);
                request.error = null;
                request.status = BundleLoadStatus.Succeeded;
            }
            else
                request.status = BundleLoadStatus.Failed;
        }
    }

    public bool CheckDownload(BundleRequest request, WWW download)
    {
        if (!string.IsNullOrEmpty(download.error))
        {
            request.error = download.error;
            return false;
        }
        request.bundle = download.assetBundle;
        if (!string.IsNullOrEmpty(download.error))
        {
            request.error = download.error;
            return false;
        }
        if (request.bundle == null)
        {
            request.error = MissingBundleText;
            return false;
        }
        return true;
    }
}

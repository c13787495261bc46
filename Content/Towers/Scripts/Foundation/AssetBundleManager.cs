using System;
using System.Collections;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

// Fetches the configured bundles of this player's platform once per run through the engine's
// download cache, keeps them by name and answers the loading screen (ready, failed, progress).
// Survives scene loads; assets are loaded by "bundle/asset" paths.
public class AssetBundleManager : SingletonBehaviour<AssetBundleManager>
{
    public const string ConfigPath = "AssetBundleConfig";
    public const int Platform = 2;
    const string ObjectName = "AssetBundleManager";
    const string Separator = "/";
    const int Version = 1;
    const string DuplicateText = "AssetBundleManager: a second source of the name is skipped: ";
    const string DownloadText = "AssetBundleManager: downloading ";
    const string CachedText = "AssetBundleManager: cached ";
    const string LoadedText = "AssetBundleManager: loaded ";
    const string SuccessText = "AssetBundleManager: every bundle is loaded";
    const string FailureText = "AssetBundleManager: the bundles could not all be loaded";
    const string LoadAssetText = "AssetBundleManager: load asset ";
    const string BundleNameText = "AssetBundleManager: bundle ";
    const string AssetNameText = "AssetBundleManager: asset ";

    Dictionary<string, AssetBundle> bundles;
    Dictionary<string, string> sources;
    // The sources table's insertion order.
    List<string> sourceOrder;
    string currentName = string.Empty;
    WWW currentDownload;
    bool ready;
    bool failed;

    // Unlike the base's accessor: finds or makes the manager, and never warns.
    public static new AssetBundleManager Instance
    {
        get
        {
            if (instance == null)
                instance = Object.FindObjectOfType(typeof(AssetBundleManager)) as AssetBundleManager;
            if (instance == null)
                new GameObject(ObjectName).AddComponent<AssetBundleManager>();
            return instance;
        }
    }

    // The loading screen's queries: each makes the manager when there is none.
    public static bool IsReady
    {
        get
        {
            AssetBundleManager manager = Instance;
            return manager != null && manager.ready;
        }
    }

    public static bool HasFailed
    {
        get
        {
            AssetBundleManager manager = Instance;
            return manager != null && manager.failed;
        }
    }

    public static string CurrentBundleName
    {
        get
        {
            AssetBundleManager manager = Instance;
            return manager != null ? manager.currentName : string.Empty;
        }
    }

    // The engine's progress of the current or last download; 0 before the first.
    public static float Progress
    {
        get
        {
            AssetBundleManager manager = Instance;
            if (manager == null || manager.currentDownload == null)
                return 0f;
            return manager.currentDownload.progress;
        }
    }

    public static AssetBundle GetBundle(string name)
    {
        AssetBundle bundle;
        if (instance == null || name == null || !instance.bundles.TryGetValue(name, out bundle))
            return null;
        return bundle;
    }

    public static void UnloadBundle(string name, bool unloadAllLoadedObjects)
    {
        AssetBundle bundle;
        if (instance == null || name == null || !instance.bundles.TryGetValue(name, out bundle))
            return;
        if (bundle != null)
            bundle.Unload(unloadAllLoadedObjects);
        instance.bundles.Remove(name);
    }

    // "a/b/c" is the asset "b/c" of the bundle "a"; a path without a slash names both.
    public static Object LoadAsset(string path, Type type)
    {
        GameLog.Write(LoadAssetText + path);
        if (instance == null || string.IsNullOrEmpty(path))
            return null;
        int slash = path.IndexOf(Separator, StringComparison.Ordinal);
        string bundleName = slash >= 0 ? path.Substring(0, slash) : path;
        GameLog.Write(BundleNameText + bundleName);
        AssetBundle bundle;
        if (!instance.bundles.TryGetValue(bundleName, out bundle))
            return null;
        // The same separator for the asset name: the game's file path separator is no part of
        // a bundle path.
        string assetName = slash >= 0 ? path.Substring(slash + Separator.Length) : path;
        GameLog.Write(AssetNameText + assetName);
        if (bundle == null)
            return null;
        return bundle.Load(assetName, type);
    }

    public static void UnloadAll(bool unloadAllLoadedObjects)
    {
        if (instance == null)
            return;
        foreach (AssetBundle bundle in instance.bundles.Values)
            if (bundle != null)
                bundle.Unload(unloadAllLoadedObjects);
    }

    public override void OnSingletonAwake()
    {
        Object.DontDestroyOnLoad(CachedGameObject);
        bundles = new Dictionary<string, AssetBundle>();
        sources = new Dictionary<string, string>();
        sourceOrder = new List<string>();
        TakeSources(Resources.Load(ConfigPath, typeof(AssetBundleConfig)) as AssetBundleConfig);
    }

    void TakeSources(AssetBundleConfig config)
    {
        if (config == null)
            return;
        PlatformBundleList list = config.ForPlatform(Platform);
        if (list == null || list.sources == null)
            return;
        foreach (AssetBundleSource source in list.sources)
        {
            if (source == null || !source.enabled)
                continue;
            // The configuration is meant to be free of duplicates; the first name wins.
            if (source.name == null || sources.ContainsKey(source.name))
            {
                GameLog.Warning(DuplicateText + source.name);
                continue;
            }
            Debug.Log(source.name);
            sources.Add(source.name, source.address);
            sourceOrder.Add(source.name);
        }
    }

    void Start()
    {
        if (Application.isPlaying)
            StartCoroutine(DownloadAll());
    }

    IEnumerator DownloadAll()
    {
        if (ready)
            yield break;
        foreach (string name in sourceOrder)
        {
            currentName = name;
            string address = sources[name];
            GameLog.Write(DownloadText + name + " " + address);
            GameLog.Write(CachedText + Caching.IsVersionCached(address, Version));
            currentDownload = WWW.LoadFromCacheOrDownload(address, Version, 0);
            yield return currentDownload;
            string error = currentDownload.error;
            if (!string.IsNullOrEmpty(error))
            {
                GameLog.Write(error);
                failed = true;
                break;
            }
            GameLog.Write(LoadedText + name);
            bundles[name] = currentDownload.assetBundle;
        }
        ready = !failed;
        GameLog.Write(ready ? SuccessText : FailureText);
    }

    void OnLevelWasLoaded(int level)
    {
        Resources.UnloadUnusedAssets();
    }
}

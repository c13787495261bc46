using System;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

// One asset of an entry for one platform name.
[Serializable]
public class PlatformAssetPair
{
    public string platform;
    public Object asset;
}

// An asset with its variants per platform name.
[Serializable]
public class AssetBundleEntry
{
    public string name = string.Empty;
    public List<PlatformAssetPair> pairs = new List<PlatformAssetPair>();

    public void Set(Object asset, string platform)
    {
        if (name == string.Empty && asset != null)
            name = asset.name;
        if (pairs == null)
            pairs = new List<PlatformAssetPair>();
        PlatformAssetPair pair = Find(platform);
        if (pair == null)
        {
            pair = new PlatformAssetPair();
            pairs.Add(pair);
        }
        pair.platform = platform;
        pair.asset = asset;
    }

    public Object Get(string platform)
    {
        if (pairs == null)
            pairs = new List<PlatformAssetPair>();
        PlatformAssetPair pair = Find(platform);
        return pair != null ? pair.asset : null;
    }

    PlatformAssetPair Find(string platform)
    {
        foreach (PlatformAssetPair pair in pairs)
            if (pair != null && string.Equals(pair.platform, platform, StringComparison.Ordinal))
                return pair;
        return null;
    }
}

// The variant of every entry for a platform, falling back to the default platform's.
public class PlatformAssetTable : ScriptableObject
{
    public const string DefaultPlatform = "Default";

    public List<AssetBundleEntry> entries = new List<AssetBundleEntry>();

    public List<Object> AssetsFor(string platform)
    {
        List<Object> assets = new List<Object>();
        if (entries == null)
            return assets;
        foreach (AssetBundleEntry entry in entries)
        {
            if (entry == null)
            {
                assets.Add(null);
                continue;
            }
            Object asset = entry.Get(platform);
            if (asset == null)
                asset = entry.Get(DefaultPlatform);
            assets.Add(asset);
        }
        return assets;
    }
}

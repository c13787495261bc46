using System.Collections.Generic;
using VireoEngine;

// The downloadable bundles per platform code, a script-defined asset among the resources.
public class AssetBundleConfig : ScriptableObject
{
    public List<PlatformBundleList> lists = new List<PlatformBundleList>();

    public void Add(PlatformBundleList list)
    {
        if (list != null)
            lists.Add(list);
    }

    public bool Remove(PlatformBundleList list)
    {
        return list != null && lists.Remove(list);
    }

    public void RemoveForPlatform(int platform)
    {
        List<PlatformBundleList> found = new List<PlatformBundleList>();
        foreach (PlatformBundleList list in lists)
            if (list != null && list.platform == platform)
                found.Add(list);
        foreach (PlatformBundleList list in found)
            lists.Remove(list);
    }

    public bool HasPlatform(int platform)
    {
        return ForPlatform(platform) != null;
    }

    public PlatformBundleList ForPlatform(int platform)
    {
        if (lists == null)
            return null;
        foreach (PlatformBundleList list in lists)
            if (list != null && list.platform == platform)
                return list;
        return null;
    }
}

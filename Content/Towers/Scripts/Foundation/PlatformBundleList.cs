using System;
using System.Collections.Generic;

// The bundles of one platform code. Code 2 is this player; the others are free for other
// builds (0 the editor, 1 the handheld build).
[Serializable]
public class PlatformBundleList
{
    public List<AssetBundleSource> sources = new List<AssetBundleSource>();
    public int platform;

    public PlatformBundleList()
    {
    }

    public PlatformBundleList(int platform, List<AssetBundleSource> sources)
    {
        this.platform = platform;
        this.sources = sources;
    }

    // For editing the asset: a name or an address that occurs more than once (the source
    // counts itself when it is in the list).
    public bool HasDuplicate(AssetBundleSource source)
    {
        if (source == null || sources == null)
            return false;
        int names = 0, addresses = 0;
        foreach (AssetBundleSource other in sources)
        {
            if (other == null)
                continue;
            if (string.Equals(other.name, source.name, StringComparison.Ordinal))
                ++names;
            if (string.Equals(other.address, source.address, StringComparison.Ordinal))
                ++addresses;
        }
        return names > 1 || addresses > 1;
    }
}

using System;

// One downloadable bundle of the configuration: its name, the address of the engine's cached
// download and whether start-up fetches it.
[Serializable]
public class AssetBundleSource
{
    const string DefaultName = "NewBundle";
    const string DefaultAddress = "http://localhost/NewBundle.vireo3d";

    public string name = DefaultName;
    public string address = DefaultAddress;
    public bool enabled = true;

    public AssetBundleSource()
    {
    }

    public AssetBundleSource(bool enabled, string name, string address)
    {
        this.enabled = enabled;
        this.name = name;
        this.address = address;
    }
}

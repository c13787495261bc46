using System.Collections;
using System.Collections.Generic;
using System.IO;
using VireoEngine;

// The authoring front-end's palettes: prefabs by resource path, found from the project's files
// on first use. Registration is the front-end's step; the running game registers nothing, so
// both tables stay empty there.
public static class PrefabCatalog
{
    const string FolderA = "Resources/Prefabs/Blocks";
    const string FolderB = "Resources/Prefabs/Props";
    const string Pattern = "*.prefab";
    const string PrefixA = "Prefabs/";
    const string PrefixB = "Prefabs/";
    const string Separator = "/";
    const string Suffix = "";

    public static readonly Hashtable CatalogA = new Hashtable();
    public static readonly Hashtable CatalogB = new Hashtable();

    static PrefabCatalog()
    {
        Gather(FolderA, PrefixA, CatalogA);
        Gather(FolderB, PrefixB, CatalogB);
    }

    static void Gather(string folder, string prefix, Hashtable table)
    {
        string root = Path.Combine(Application.dataPath, folder);
        if (!Directory.Exists(root))
            return;
        foreach (string file in Directory.GetFiles(root, Pattern, SearchOption.AllDirectories))
        {
            string holder = Path.GetFileName(Path.GetDirectoryName(file));
            Register(table, prefix + holder + Separator + Path.GetFileNameWithoutExtension(file) + Suffix);
        }
    }

    // The front-end's hook.
    static void Register(Hashtable table, string path)
    {
    }

    public static int CountA { get { return CatalogA.Count; } }

    public static int CountB { get { return CatalogB.Count; } }

    public static IEnumerable<GameObject> ItemsA { get { return Items(CatalogA); } }

    public static IEnumerable<GameObject> ItemsB { get { return Items(CatalogB); } }

    static IEnumerable<GameObject> Items(Hashtable table)
    {
        foreach (DictionaryEntry entry in table)
            yield return entry.Value as GameObject;
    }
}

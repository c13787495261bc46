using Serialization;
using VireoEngine;

// The save test scene's set-up: the JSON serializer learns the test prefabs, so that a saved
// tree of a prefab copy is made again from its prefab, and the self-saving object is placed as
// a copy of its prefab (a scene file holds no prefab copies).
public class SaveTestSetup : MonoBehaviour
{
    public const string PrefabFolder = "TestScenes";
    const string SelfSaverPrefab = "TestScenes/SelfSaver";

    void Awake()
    {
        JSONLevelSerializer.RegisterPrefabsFromResources(PrefabFolder);
        if (LevelSerializer.IsRestoring)
            return;
        GameObject prefab = Resources.Load(SelfSaverPrefab, typeof(GameObject)) as GameObject;
        if (prefab != null)
            Instantiate(prefab).name = prefab.name;
    }
}

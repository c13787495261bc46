using VireoEngine;

// Places one named interface prefab into the scene, then removes itself.
public class UIPrefabSpawner : MonoBehaviour
{
    public string prefabName;

    void Start()
    {
        GameObject prefab = PrefabCache.GetUIPrefab(prefabName);
        if (prefab != null)
            Instantiate(prefab);
        Destroy(gameObject);
    }
}

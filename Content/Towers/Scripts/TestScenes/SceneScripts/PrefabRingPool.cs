using System.Collections.Generic;
using VireoEngine;

// Inactive copies of prefabs, handed out in strict rotation whether or not they are in use.
public class PrefabRingPool : MonoBehaviour
{
    const string SecondPoolText = "PrefabRingPool: a second pool replaces the current one";
    const string UnknownText = "PrefabRingPool: the prefab ";
    const string KeyText = " (";
    const string NeverText = ") was never preloaded";

    public GameObject[] prefabs = new GameObject[0];
    public int[] counts = new int[0];
    public bool hideInstances;
    public bool ready;
    readonly Dictionary<int, List<GameObject>> instancesByPrefab = new Dictionary<int, List<GameObject>>();
    readonly Dictionary<int, int> nextIndexByPrefab = new Dictionary<int, int>();

    static PrefabRingPool current;

    void Awake()
    {
        if (current != null)
            Debug.LogWarning(SecondPoolText);
        current = this;
    }

    void Start()
    {
        ready = false;
        for (int i = 0; i < prefabs.Length; ++i)
            Preload(prefabs[i], counts[i]);
        ready = true;
    }

    public static bool IsReady()
    {
        return current != null && current.ready;
    }

    public static int Preload(GameObject prefab, int count)
    {
        int key = prefab.GetInstanceID();
        if (!current.instancesByPrefab.ContainsKey(key))
        {
            current.instancesByPrefab[key] = new List<GameObject>();
            current.nextIndexByPrefab[key] = 0;
        }
        List<GameObject> list = current.instancesByPrefab[key];
        for (int i = 0; i < count; ++i)
        {
            GameObject copy = (GameObject)Instantiate(prefab);
            copy.SetActive(false);
            foreach (PooledMarker marker in copy.GetComponentsInChildren<PooledMarker>(true))
                marker.pooled = true;
            list.Add(copy);
            if (current.hideInstances)
                copy.hideFlags = 1;
        }
        return count;
    }

    public static GameObject Get(GameObject prefab, bool activate)
    {
        int key = prefab.GetInstanceID();
        List<GameObject> list;
        if (!current.instancesByPrefab.TryGetValue(key, out list))
        {
            Debug.LogError(UnknownText + prefab.name + KeyText + key + NeverText);
            return null;
        }
        int index = current.nextIndexByPrefab[key];
        int next = index + 1;
        current.nextIndexByPrefab[key] = next == list.Count ? 0 : next;
        GameObject result = list[index];
        if (activate)
            result.SetActive(true);
        return result;
    }

    public static void Clear(GameObject prefab)
    {
        int key = prefab.GetInstanceID();
        List<GameObject> list;
        if (!current.instancesByPrefab.TryGetValue(key, out list))
        {
            Debug.LogError(UnknownText + prefab.name + KeyText + key + NeverText);
            return;
        }
        for (int i = list.Count - 1; i >= 0; --i)
        {
            GameObject copy = list[i];
            list.RemoveAt(i);
            Destroy(copy);
        }
        current.instancesByPrefab.Remove(key);
        current.nextIndexByPrefab.Remove(key);
    }
}

using System.Collections.Generic;
using VireoEngine;

// Marks the objects a pool made: the pool sets the flag on every marker of a new copy.
public class PooledCopyMarker : MonoBehaviour
{
    public bool isPooledCopy;
}

// Preloads inactive copies of prefabs when the scene starts and hands them out in rotation.
public class PrefabCopyPool : MonoBehaviour
{
    public GameObject[] prefabs = new GameObject[0];
    public int[] copyCounts = new int[0];
    Dictionary<int, List<GameObject>> copiesByPrefab = new Dictionary<int, List<GameObject>>();
    Dictionary<int, int> nextIndexByPrefab = new Dictionary<int, int>();
    public bool hideCopies;
    bool isReady;

    public static PrefabCopyPool Instance;

    void Awake()
    {
        if (Instance != null)
            Debug.LogWarning("A second prefab copy pool woke up; it replaces the first");
        Instance = this;
    }

    void Start()
    {
        isReady = false;
        int counted = copyCounts != null ? copyCounts.Length : 0;
        for (int i = 0; prefabs != null && i < prefabs.Length; ++i)
        {
            if (i >= counted)
            {
                Debug.LogError("The prefab copy pool has no copy count for " + prefabs[i]);
                continue;
            }
            Preload(prefabs[i], copyCounts[i]);
        }
        isReady = true;
    }

    public static GameObject Spawn(GameObject prefab, bool activate)
    {
        if (Instance == null)
        {
            Debug.LogError("There is no prefab copy pool");
            return null;
        }
        return Instance.HandOut(prefab, activate);
    }

    public static void Preload(GameObject prefab, int count)
    {
        if (Instance == null)
        {
            Debug.LogError("There is no prefab copy pool");
            return;
        }
        Instance.CreateCopies(prefab, count);
    }

    public static void Release(GameObject prefab)
    {
        if (Instance == null)
        {
            Debug.LogError("There is no prefab copy pool");
            return;
        }
        Instance.DestroyCopies(prefab);
    }

    public static bool IsReady()
    {
        if (Instance == null)
        {
            Debug.LogError("There is no prefab copy pool");
            return false;
        }
        return Instance.isReady;
    }

    public void CreateCopies(GameObject prefab, int count)
    {
        if (prefab == null)
        {
            Debug.LogError("The prefab copy pool cannot copy a missing prefab");
            return;
        }
        int id = prefab.GetInstanceID();
        if (!copiesByPrefab.ContainsKey(id))
        {
            copiesByPrefab[id] = new List<GameObject>();
            nextIndexByPrefab[id] = 0;
        }
        if (count <= 0)
            Debug.LogError("The prefab copy pool was asked for " + count + " copies of " + prefab.name);
        List<GameObject> copies = copiesByPrefab[id];
        for (int i = 0; i < count; ++i)
        {
            GameObject copy = (GameObject)Object.Instantiate(prefab);
            copy.SetActive(false);
            foreach (Component marker in copy.GetComponentsInChildren(typeof(PooledCopyMarker), true))
                ((PooledCopyMarker)marker).isPooledCopy = true;
            copies.Add(copy);
            if (hideCopies)
                copy.hideFlags = 1;
        }
    }

    GameObject HandOut(GameObject prefab, bool activate)
    {
        int id = prefab != null ? prefab.GetInstanceID() : 0;
        List<GameObject> copies;
        if (!copiesByPrefab.TryGetValue(id, out copies))
        {
            Debug.LogError("The prefab " + prefab + " (" + id + ") is not pooled");
            return null;
        }
        // Copies destroyed since are passed over and forgotten.
        copies.RemoveAll(delegate (GameObject c) { return c == null; });
        if (copies.Count == 0)
        {
            Debug.LogError("The pool has no copies of " + prefab.name + " left");
            return null;
        }
        int k = nextIndexByPrefab[id] % copies.Count;
        nextIndexByPrefab[id] = k + 1 >= copies.Count ? 0 : k + 1;
        GameObject chosen = copies[k];
        if (activate)
            chosen.SetActive(true);
        return chosen;
    }

    public void DestroyCopies(GameObject prefab)
    {
        int id = prefab != null ? prefab.GetInstanceID() : 0;
        List<GameObject> copies;
        if (!copiesByPrefab.TryGetValue(id, out copies))
        {
            Debug.LogWarning("The prefab " + prefab + " (" + id + ") is not pooled");
            return;
        }
        for (int i = copies.Count - 1; i >= 0; --i)
        {
            GameObject copy = copies[i];
            copies.RemoveAt(i);
            if (copy != null)
                Object.Destroy(copy);
        }
        copiesByPrefab.Remove(id);
        nextIndexByPrefab.Remove(id);
    }
}

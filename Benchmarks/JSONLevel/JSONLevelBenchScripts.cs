using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using Newtonsoft.Json;
using Serialization;
using VireoEngine;

// One script component of five fields on each object.
public class BenchState : MonoBehaviour
{
    public int count;
    public float speed;
    public string label;
    public Vector3 target;
    public bool armed;
}

public static class JSONLevelBench
{
    const int Objects = 500;
    const int PrefabInstances = 50;
    const string PrefabKind = "bench-crate";

    static readonly List<GameObject> objects = new List<GameObject>();
    static JSONLevelSerializer.LevelSnapshot handBuilt;
    static string captured;
    public static double lastRestoreMs;

    public static bool Prepare()
    {
        try
        {
            return Populate();
        }
        catch (Exception error)
        {
            Console.Error.WriteLine(error);
            return false;
        }
    }

    static bool Populate()
    {
        new GameObject("Save Game Manager").AddComponent<SaveGameManager>();
        JSONLevelSerializer.SuppressCollection();
        for (int i = 0; i < Objects; ++i)
        {
            GameObject go = new GameObject("Object " + i);
            if (i < PrefabInstances)
                go.AddComponent<PrefabOrigin>().KindId = PrefabKind;
            else
                go.AddComponent<StoreInformation>();
            go.transform.position = new Vector3(i, i * 0.5f, -i);
            BenchState state = go.AddComponent<BenchState>();
            state.count = i;
            state.speed = i * 0.25f;
            state.label = "object " + i;
            state.target = new Vector3(1, 2, i);
            state.armed = i % 2 == 0;
            objects.Add(go);
        }
        handBuilt = BuildByHand();
        captured = JSONLevelSerializer.SerializeLevel();
        JSONLevelSerializer.LevelSnapshot back = VireoSerializer.JSONDeserialize<JSONLevelSerializer.LevelSnapshot>(captured);
        return back != null && back.storedItems.Count == Objects && back.storedObjectNames.Count == handBuilt.storedObjectNames.Count;
    }

    // The records of the level, made by walking the known objects directly: no registry, no
    // filters, no ordering, no events.
    static JSONLevelSerializer.LevelSnapshot BuildByHand()
    {
        JSONLevelSerializer.LevelSnapshot snapshot = new JSONLevelSerializer.LevelSnapshot();
        snapshot.name = Application.loadedLevelName;
        using (new JSONModeScope())
        using (new SessionScope())
        {
            foreach (GameObject go in objects)
            {
                StoreInformation info = go.GetComponent<StoreInformation>();
                JSONLevelSerializer.StoredItem item = new JSONLevelSerializer.StoredItem();
                item.name = go.name;
                item.identifier = info.ObjectId;
                item.classId = info is PrefabOrigin ? info.KindId : string.Empty;
                item.active = go.activeInHierarchy;
                item.layer = go.layer;
                item.tag = go.tag;
                item.hasLayerAndTag = true;
                foreach (Component component in go.GetComponents<Component>())
                {
                    string type = component.GetType().FullName;
                    item.components[type] = true;
                    JSONLevelSerializer.StoredData data = new JSONLevelSerializer.StoredData();
                    data.type = type;
                    data.classId = info.KindId;
                    data.name = info.ObjectId;
                    data.data = VireoSerializer.JSONSerializeForRefill(component);
                    snapshot.storedObjectNames.Add(data);
                }
                snapshot.storedItems.Add(item);
            }
        }
        return snapshot;
    }

    public static int Capture() { return JSONLevelSerializer.SerializeLevel().Length; }

    public static int Floor() { return VireoSerializer.JSONSerialize(BuildByHand()).Length; }

    public static int Reference() { return JsonConvert.SerializeObject(BuildByHand()).Length; }

    // The restore's frame: everything up to the wait for the fixed update, in place (every
    // object is there), then the rest of the coroutine.
    public static bool Restore()
    {
        JSONLevelLoader loader = new GameObject("Bench Loader").AddComponent<JSONLevelLoader>();
        loader.Data = VireoSerializer.JSONDeserialize<JSONLevelSerializer.LevelSnapshot>(captured);
        loader.DontDelete = true;
        loader.showGUI = false;
        IEnumerator restore = loader.Restore(0, 1f);
        Stopwatch watch = Stopwatch.StartNew();
        restore.MoveNext();
        lastRestoreMs = watch.Elapsed.TotalMilliseconds;
        while (restore.MoveNext())
        {
        }
        DestroyLoader(loader.gameObject);
        return objects.TrueForAll(go => go != null && go.GetComponent<BenchState>() != null);
    }

    static void DestroyLoader(GameObject go)
    {
        VireoEngine.Object.DestroyImmediate(go);
    }

    public static double LastRestoreMs() { return lastRestoreMs; }
}

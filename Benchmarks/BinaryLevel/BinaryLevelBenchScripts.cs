using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using Serialization;
using VireoEngine;

// One script component of five fields on each object.
public class BinaryBenchState : MonoBehaviour
{
    public int count;
    public float speed;
    public string label;
    public Vector3 target;
    public bool armed;
}

public static class BinaryLevelBench
{
    const int Objects = 500;
    const int PrefabInstances = 50;
    const string PrefabKind = "bench-crate";

    static readonly List<GameObject> objects = new List<GameObject>();
    static byte[] captured;
    static string capturedJSON;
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
        LevelSerializer.SuppressCollection();
        JSONLevelSerializer.SuppressCollection();
        for (int i = 0; i < Objects; ++i)
        {
            GameObject go = new GameObject("Object " + i);
            if (i < PrefabInstances)
                go.AddComponent<PrefabOrigin>().KindId = PrefabKind;
            else
                go.AddComponent<StoreInformation>();
            go.transform.position = new Vector3(i, i * 0.5f, -i);
            BinaryBenchState state = go.AddComponent<BinaryBenchState>();
            state.count = i;
            state.speed = i * 0.25f;
            state.label = "object " + i;
            state.target = new Vector3(1, 2, i);
            state.armed = i % 2 == 0;
            objects.Add(go);
        }
        LevelSerializer.LevelRecord hand = BuildByHand();
        captured = LevelSerializer.CaptureLevelBytes(null);
        capturedJSON = JSONLevelSerializer.SerializeLevel();
        LevelSerializer.LevelRecord back = VireoSerializer.Deserialize<LevelSerializer.LevelRecord>(captured);
        return back != null && back.ObjectRecords.Count == Objects && back.ComponentRecords.Count == hand.ComponentRecords.Count;
    }

    // The records of the level, made by walking the known objects directly: no registry, no
    // filters, no ordering, no events.
    static LevelSerializer.LevelRecord BuildByHand()
    {
        LevelSerializer.LevelRecord record = new LevelSerializer.LevelRecord();
        record.LevelName = Application.loadedLevelName;
        using (new SessionScope())
        {
            foreach (GameObject go in objects)
            {
                StoreInformation info = go.GetComponent<StoreInformation>();
                LevelSerializer.StoredItem item = new LevelSerializer.StoredItem();
                item.ObjectName = go.name;
                item.ObjectId = info.ObjectId;
                item.PrefabClass = info is PrefabOrigin ? info.KindId : string.Empty;
                item.IsActive = go.activeInHierarchy;
                item.LayerIndex = go.layer;
                item.TagName = go.tag;
                item.ApplyLayerAndTag = true;
                foreach (Component component in go.GetComponents<Component>())
                {
                    string type = component.GetType().FullName;
                    item.ComponentTypes[type] = true;
                    LevelSerializer.StoredData data = new LevelSerializer.StoredData();
                    data.ComponentType = type;
                    data.OwnerClass = info.KindId;
                    data.OwnerId = info.ObjectId;
                    data.Payload = VireoSerializer.SerializeForRefill(component);
                    record.ComponentRecords.Add(data);
                }
                record.ObjectRecords.Add(item);
            }
        }
        return record;
    }

    public static int Capture() { return LevelSerializer.CaptureLevelBytes(null).Length; }

    public static int Floor() { return VireoSerializer.Serialize(BuildByHand()).Length; }

    public static int JSONCapture() { return JSONLevelSerializer.SerializeLevel().Length; }

    // The restore's frame: everything up to the wait for the fixed update, in place (every
    // object is there), then the rest of the coroutine.
    public static bool Restore()
    {
        LevelLoader loader = new GameObject("Bench Loader").AddComponent<LevelLoader>();
        loader.Data = VireoSerializer.Deserialize<LevelSerializer.LevelRecord>(captured);
        loader.DontDelete = true;
        loader.showGUI = false;
        return Run(loader.Restore(0, 1f), loader.gameObject);
    }

    public static bool JSONRestore()
    {
        JSONLevelLoader loader = new GameObject("Bench Loader").AddComponent<JSONLevelLoader>();
        loader.Data = VireoSerializer.JSONDeserialize<JSONLevelSerializer.LevelSnapshot>(capturedJSON);
        loader.DontDelete = true;
        loader.showGUI = false;
        return Run(loader.Restore(0, 1f), loader.gameObject);
    }

    static bool Run(IEnumerator restore, GameObject holder)
    {
        Stopwatch watch = Stopwatch.StartNew();
        restore.MoveNext();
        lastRestoreMs = watch.Elapsed.TotalMilliseconds;
        while (restore.MoveNext())
        {
        }
        VireoEngine.Object.DestroyImmediate(holder);
        return objects.TrueForAll(go => go != null && go.GetComponent<BinaryBenchState>() != null);
    }

    public static double LastRestoreMs() { return lastRestoreMs; }
}

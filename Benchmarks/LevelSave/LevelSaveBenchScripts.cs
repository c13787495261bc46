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

// The level both storages capture and restore: 500 objects, 50 of them prefab instances, and
// the restore's frame timed alike for both.
public static class LevelBench
{
    const int Objects = 500;
    const int PrefabInstances = 50;
    const string PrefabKind = "bench-crate";

    public static readonly List<GameObject> objects = new List<GameObject>();
    static double lastRestoreMs;

    public static int ObjectCount { get { return Objects; } }

    // The level, then the storage's own check of its first capture. The binary program
    // suppresses both serializers' collections, as it captures with both.
    public static bool Prepare(bool bothSerializers, Func<bool> captureHoldsTheLevel)
    {
        try
        {
            Populate(bothSerializers);
            return captureHoldsTheLevel();
        }
        catch (Exception error)
        {
            Console.Error.WriteLine(error);
            return false;
        }
    }

    static void Populate(bool bothSerializers)
    {
        new GameObject("Save Game Manager").AddComponent<SaveGameManager>();
        if (bothSerializers)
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
            BenchState state = go.AddComponent<BenchState>();
            state.count = i;
            state.speed = i * 0.25f;
            state.label = "object " + i;
            state.target = new Vector3(1, 2, i);
            state.armed = i % 2 == 0;
            objects.Add(go);
        }
    }

    // The records of the level, made by walking the known objects directly: no registry, no
    // filters, no ordering, no events. The storage makes each object's and component's record.
    public static void WalkByHand(Action<GameObject, StoreInformation> item, Action<StoreInformation, Component, string> component)
    {
        foreach (GameObject go in objects)
        {
            StoreInformation info = go.GetComponent<StoreInformation>();
            foreach (Component c in go.GetComponents<Component>())
                component(info, c, c.GetType().FullName);
            item(go, info);
        }
    }

    // The restore's frame: everything up to the wait for the fixed update, in place (every
    // object is there), then the rest of the coroutine.
    public static bool Run(IEnumerator restore, GameObject holder)
    {
        Stopwatch watch = Stopwatch.StartNew();
        restore.MoveNext();
        lastRestoreMs = watch.Elapsed.TotalMilliseconds;
        while (restore.MoveNext())
        {
        }
        VireoEngine.Object.DestroyImmediate(holder);
        return objects.TrueForAll(go => go != null && go.GetComponent<BenchState>() != null);
    }

    public static double LastRestoreMs() { return lastRestoreMs; }

    public static bool RestoreBinary(byte[] captured)
    {
        LevelLoader loader = new GameObject("Bench Loader").AddComponent<LevelLoader>();
        loader.Data = VireoSerializer.Deserialize<LevelSerializer.LevelRecord>(captured);
        loader.DontDelete = true;
        loader.showGUI = false;
        return Run(loader.Restore(0, 1f), loader.gameObject);
    }

    public static bool RestoreJSON(string captured)
    {
        JSONLevelLoader loader = new GameObject("Bench Loader").AddComponent<JSONLevelLoader>();
        loader.Data = VireoSerializer.JSONDeserialize<JSONLevelSerializer.LevelSnapshot>(captured);
        loader.DontDelete = true;
        loader.showGUI = false;
        return Run(loader.Restore(0, 1f), loader.gameObject);
    }
}

// The binary storage: its capture, its records by hand, the JSON capture as the reference.
public static class BinaryLevelBench
{
    static byte[] captured;
    static string capturedJSON;

    public static bool Prepare()
    {
        return LevelBench.Prepare(true, () =>
        {
            LevelSerializer.LevelRecord hand = BuildByHand();
            captured = LevelSerializer.CaptureLevelBytes(null);
            capturedJSON = JSONLevelSerializer.SerializeLevel();
            LevelSerializer.LevelRecord back = VireoSerializer.Deserialize<LevelSerializer.LevelRecord>(captured);
            return back != null && back.ObjectRecords.Count == LevelBench.ObjectCount && back.ComponentRecords.Count == hand.ComponentRecords.Count;
        });
    }

    static LevelSerializer.LevelRecord BuildByHand()
    {
        LevelSerializer.LevelRecord record = new LevelSerializer.LevelRecord();
        record.LevelName = Application.loadedLevelName;
        LevelSerializer.StoredItem item = new LevelSerializer.StoredItem();
        using (new SessionScope())
            LevelBench.WalkByHand((go, info) =>
            {
                item.ObjectName = go.name;
                item.ObjectId = info.ObjectId;
                item.PrefabClass = info is PrefabOrigin ? info.KindId : string.Empty;
                item.IsActive = go.activeInHierarchy;
                item.LayerIndex = go.layer;
                item.TagName = go.tag;
                item.ApplyLayerAndTag = true;
                record.ObjectRecords.Add(item);
                item = new LevelSerializer.StoredItem();
            }, (info, component, type) =>
            {
                item.ComponentTypes[type] = true;
                LevelSerializer.StoredData data = new LevelSerializer.StoredData();
                data.ComponentType = type;
                data.OwnerClass = info.KindId;
                data.OwnerId = info.ObjectId;
                data.Payload = VireoSerializer.SerializeForRefill(component);
                record.ComponentRecords.Add(data);
            });
        return record;
    }

    public static int Capture() { return LevelSerializer.CaptureLevelBytes(null).Length; }

    public static int Floor() { return VireoSerializer.Serialize(BuildByHand()).Length; }

    public static int JSONCapture() { return JSONLevelSerializer.SerializeLevel().Length; }

    public static bool Restore() { return LevelBench.RestoreBinary(captured); }

    public static bool JSONRestore() { return LevelBench.RestoreJSON(capturedJSON); }

    public static double LastRestoreMs() { return LevelBench.LastRestoreMs(); }
}

// The JSON storage: its capture, its records by hand, JsonConvert on them as the reference.
public static class JSONLevelBench
{
    static JSONLevelSerializer.LevelSnapshot handBuilt;
    static string captured;

    public static bool Prepare()
    {
        return LevelBench.Prepare(false, () =>
        {
            handBuilt = BuildByHand();
            captured = JSONLevelSerializer.SerializeLevel();
            JSONLevelSerializer.LevelSnapshot back = VireoSerializer.JSONDeserialize<JSONLevelSerializer.LevelSnapshot>(captured);
            return back != null && back.storedItems.Count == LevelBench.ObjectCount && back.storedObjectNames.Count == handBuilt.storedObjectNames.Count;
        });
    }

    static JSONLevelSerializer.LevelSnapshot BuildByHand()
    {
        JSONLevelSerializer.LevelSnapshot snapshot = new JSONLevelSerializer.LevelSnapshot();
        snapshot.name = Application.loadedLevelName;
        JSONLevelSerializer.StoredItem item = new JSONLevelSerializer.StoredItem();
        using (new JSONModeScope())
        using (new SessionScope())
            LevelBench.WalkByHand((go, info) =>
            {
                item.name = go.name;
                item.identifier = info.ObjectId;
                item.classId = info is PrefabOrigin ? info.KindId : string.Empty;
                item.active = go.activeInHierarchy;
                item.layer = go.layer;
                item.tag = go.tag;
                item.hasLayerAndTag = true;
                snapshot.storedItems.Add(item);
                item = new JSONLevelSerializer.StoredItem();
            }, (info, component, type) =>
            {
                item.components[type] = true;
                JSONLevelSerializer.StoredData data = new JSONLevelSerializer.StoredData();
                data.type = type;
                data.classId = info.KindId;
                data.name = info.ObjectId;
                data.data = VireoSerializer.JSONSerializeForRefill(component);
                snapshot.storedObjectNames.Add(data);
            });
        return snapshot;
    }

    public static int Capture() { return JSONLevelSerializer.SerializeLevel().Length; }

    public static int Floor() { return VireoSerializer.JSONSerialize(BuildByHand()).Length; }

    public static int Reference() { return JsonConvert.SerializeObject(BuildByHand()).Length; }

    public static bool Restore() { return LevelBench.RestoreJSON(captured); }

    public static double LastRestoreMs() { return LevelBench.LastRestoreMs(); }
}

using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Text;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;
using LevelRecord = Serialization.LevelSerializer.LevelRecord;

// Runs the case named by the text asset "Case" and prints what it finds, one line each.
public class Driver : MonoBehaviour
{
    public static int phase;
    public static string saved;
    public static string before;
    public static bool completed;
    public static int restoredCount;
    public static int componentRestored;
    public static int jsonEvents;
    public static int storedComponents;
    public static LevelLoader loader;
    public static readonly List<string> progress = new List<string>();
    public static readonly List<string> during = new List<string>();
    public static string crateId;
    public static string[] crateChildren;
    public static int createdWithMover;
    public static Driver Instance;

    void Awake() { Instance = this; }

    public static string Case { get { return SaveChecks.Case; } }

    public static string F(float v) { return SaveChecks.F(v); }
    public static string V(Vector3 v) { return SaveChecks.V(v); }

    public static void Log(string text) { SaveChecks.Log(text); }

    // Every identified object, with the packed part's value.
    public static string Describe()
    {
        return SaveChecks.Describe(go =>
        {
            Packed packed = go.GetComponent<Packed>();
            return packed != null ? " packed " + packed.value : string.Empty;
        });
    }

    public static LevelRecord Record(byte[] bytes)
    {
        return VireoSerializer.Deserialize<LevelRecord>(bytes);
    }

    public static LevelRecord RecordOfText(string text)
    {
        if (text.StartsWith(LevelSerializer.UncompressedMarker, StringComparison.Ordinal))
            return Record(Convert.FromBase64String(text.Substring(LevelSerializer.UncompressedMarker.Length)));
        return Record(CompressionHelper.Decompress(text));
    }

    static void Hook()
    {
        LevelSerializer.ProgressReported += (section, fraction) =>
        {
            if (section != LevelSerializer.CaptureStageName)
                progress.Add(F(fraction));
        };
        LevelLoader.RestoringComponent += (GameObject go, string typeName, ref bool cancel) =>
            during.Add(F(Time.fixedDeltaTime) + "/" + F(Time.timeScale) + "/" + LevelSerializer.IsRestoring + "/" + VireoSerializer.JSONModeDepth);
        LevelLoader.ComponentRestored += component => ++componentRestored;
        JSONLevelLoader.RestoringObject += (GameObject go, ref bool cancel) => ++jsonEvents;
        JSONLevelLoader.ComponentRestored += component => ++jsonEvents;
    }

    IEnumerator Start()
    {
        yield return null;
        if (phase == 0)
        {
            switch (Case)
            {
                case "roundtrip":
                case "roundtrip-compressed":
                    yield return StartCoroutine(SetUp());
                    break;
                case "tree":
                    yield return StartCoroutine(Tree());
                    break;
                case "games-break":
                    SavedGameChecks.Break();
                    break;
                case "games":
                    yield return StartCoroutine(SavedGameChecks.Run());
                    break;
                case "games-restart":
                    SavedGameChecks.Restarted();
                    break;
                case "transfer":
                    yield return StartCoroutine(TransferChecks.Run());
                    break;
                case "cache":
                    yield return StartCoroutine(CacheChecks.Leave());
                    break;
                case "stream":
                    yield return StartCoroutine(StreamChecks.Run());
                    break;
                case "rules":
                    yield return StartCoroutine(RuleChecks.Run());
                    break;
                case "parts":
                    yield return StartCoroutine(PartChecks.Run());
                    break;
            }
        }
        else if (phase == 1)
            yield return StartCoroutine(Check());
        else if (phase == 3)
            yield return StartCoroutine(CacheChecks.Back());
    }

    public static GameObject MakeCrate(string name, Vector3 at)
    {
        GameObject crate = (GameObject)Instantiate(Resources.Load("Crate"), at, Quaternion.identity);
        crate.name = name;
        crateId = crate.GetComponent<UniqueIdentifier>().ObjectId;
        crateChildren = LevelSerializer.ChildIdentities(crate).Select(i => i.name + "=" + i.ObjectId).ToArray();
        return crate;
    }

    // The member names the file carries: in its own table, or as the core's well-known ids.
    static string MissingFieldNames(byte[] bytes)
    {
        string[] fields = { "LevelName", "ComponentRecords", "ObjectRecords", "SubtreeRoot", "TagName", "pending", "ChildIdsByClass",
                            "PrefabClass", "ComponentTypes", "reserved", "ObjectName", "ObjectId", "ParentId", "IsActive", "LayerIndex",
                            "ApplyLayerAndTag", "HasMarker", "OwnerClass", "Payload", "OwnerId", "ComponentType" };
        string text = Encoding.UTF8.GetString(bytes);
        return string.Join(",", fields.Where(f => !text.Contains(f) && !VireoSerializer.KnownMemberNameIds.ContainsKey(f)).ToArray());
    }

    IEnumerator SetUp()
    {
        LevelSerializer.AddPrefabsFromResources("");
        Log("prefabs " + string.Join(",", LevelSerializer.Prefabs.Keys.OrderBy(k => k, StringComparer.Ordinal).ToArray()));
        SaveChecks.ChangeSceneObjects();
        GameObject moverObject = GameObject.Find("Mover");
        GameObject.Find("Lone").AddComponent<Packed>().value = 21;
        GameObject crate = MakeCrate("Crate One", new Vector3(10, 0, 0));
        crate.GetComponent<Mover>().count = 6;
        GameObject spawned = new GameObject("Spawned");
        spawned.AddComponent<StoreInformation>();
        spawned.AddComponent<EmptyObjectMarker>();
        spawned.AddComponent<SaveNotifyMarker>();
        spawned.AddComponent<Mover>().count = 9;
        spawned.transform.position = new Vector3(-3, 0, 0);
        spawned.transform.parent = moverObject.transform;
        Destroy(GameObject.Find("Extra"));
        yield return null;

        Mover.capturingMessages = 0;
        before = Describe();
        LevelSerializer.CompressCaptures = Case == "roundtrip-compressed";
        saved = LevelSerializer.CaptureLevelString();
        LevelSerializer.CompressCaptures = false;
        bool marked = saved.StartsWith(LevelSerializer.UncompressedMarker, StringComparison.Ordinal);
        Log("the text starts with the marker " + marked + " of length " + LevelSerializer.UncompressedMarker.Length);
        byte[] bytes = marked ? Convert.FromBase64String(saved.Substring(13)) : CompressionHelper.Decompress(saved);
        LevelRecord record = Record(bytes);
        storedComponents = record.ComponentRecords.Count;
        Log("the file names the fields " + MissingFieldNames(bytes) + ".");
        Log("captured items " + record.ObjectRecords.Count + " components " + storedComponents + " level " + record.LevelName + " root " +
            (record.SubtreeRoot == null ? "null" : record.SubtreeRoot));
        LevelSerializer.StoredItem crateItem = record.ObjectRecords.First(i => i.ObjectId == crateId);
        Log("crate kind " + crateItem.PrefabClass + " children " +
            string.Join(";", crateItem.ChildIdsByClass.Select(c => c.Key + ":" + c.Value.Count).ToArray()));
        LevelSerializer.StoredData packed = record.ComponentRecords.First(d => d.ComponentType == "Packed");
        Log("handler bytes stored as they are " + packed.Payload.SequenceEqual(PackedHandler.packed));
        List<string> order = record.ComponentRecords.Select(d => d.OwnerId + "\u0001" + d.ComponentType).ToList();
        List<string> sorted = new List<string>(order);
        sorted.Sort(string.CompareOrdinal);
        Log("components in ordinal order " + order.SequenceEqual(sorted));
        Log("capturing messages " + Mover.capturingMessages);
        createdWithMover = 2;
        Hook();
        phase = 1;
        Application.LoadLevel("Second");
    }

    IEnumerator Check()
    {
        for (int i = 0; i < 600 && !completed; ++i)
            yield return null;
        Log("completed " + completed + " restored objects " + restoredCount);
        Log("progress " + string.Join(" ", progress.ToArray()));
        Log("during the restore " + string.Join(" ", during.Distinct().ToArray()));
        Log("after the restore fixed step " + F(Time.fixedDeltaTime) + " time scale " + F(Time.timeScale) + " restoring " +
            LevelSerializer.IsRestoring + " loading " + loader.loading);
        Log("component restored events " + componentRestored + " of " + storedComponents + "; json loader events " + jsonEvents);
        // The mover and the two objects made by the restore that carry a mover.
        Log("restored messages " + Mover.restoredMessages);
        Log("handler given its bytes " + (PackedHandler.unpacked != null && PackedHandler.unpacked.SequenceEqual(PackedHandler.packed)));
        string after = Describe();
        Log("state matches " + (after == before));
        if (after != before)
            Debug.Log("before:\n" + before + "after:\n" + after);
        GameObject crate = UniqueIdentifier.FindByIdOrName(crateId);
        string[] children = LevelSerializer.ChildIdentities(crate).Select(i => i.name + "=" + i.ObjectId).ToArray();
        Log("crate children by class and position " + children.SequenceEqual(crateChildren) + " " + children.Length);
        float until = Time.time + 0.15f;
        while (Time.time < until)
            yield return null;
        Log("loader gone " + (loader == null));
        Application.Quit();
    }

    static GameObject Make(string name, params Type[] components)
    {
        GameObject go = new GameObject(name);
        foreach (Type type in components)
            go.AddComponent(type);
        return go;
    }

    IEnumerator Tree()
    {
        LevelSerializer.AddPrefabsFromResources("");
        GameObject crate = MakeCrate("Tree Crate", new Vector3(7, 0, 0));
        crate.GetComponent<Mover>().count = 77;
        crate.AddComponent<Packed>().value = 5;
        string last = null;
        LevelSerializer.ProgressReported += (section, fraction) =>
        {
            if (section == LevelSerializer.CaptureStageName)
                last = F(fraction);
        };
        yield return null;
        before = Describe();
        LevelRecord record = Record(LevelSerializer.CaptureObjectTree(crate));
        Log("tree items " + record.ObjectRecords.Count + " root is the crate " + (record.SubtreeRoot == crateId) + " progress ends at " + last);
        LevelSerializer.WriteObjectTreeFile("crate.bin", crate);
        Destroy(crate);
        yield return null;
        Log("crate gone " + (UniqueIdentifier.FindByIdOrName(crateId) == null));
        bool done = false;
        GameObject completedRoot = null;
        PackedHandler.unpacked = null;
        LevelSerializer.ReadObjectTreeFile("crate.bin", l =>
        {
            done = true;
            completedRoot = l.RootObject;
        });
        for (int i = 0; i < 600 && !done; ++i)
            yield return null;
        yield return null;
        string after = Describe();
        Log("tree back from the file " + done + " state matches " + (after == before) + " root " +
            (completedRoot != null && completedRoot.GetComponent<UniqueIdentifier>().ObjectId == crateId));
        if (after != before)
            Debug.Log("before:\n" + before + "after:\n" + after);
        Log("handler given exactly its bytes " + (PackedHandler.unpacked != null && PackedHandler.unpacked.SequenceEqual(PackedHandler.packed)));

        LevelSerializer.WriteLevelFile("level.txt");
        string levelText = File.ReadAllText(Application.persistentDataPath + "/level.txt");
        Log("a level file holds the capture text " + (RecordOfText(levelText).ObjectRecords.Count > 0 &&
                                                       levelText.StartsWith(LevelSerializer.UncompressedMarker)));

        GameObject plain = new GameObject("Plain");
        LevelSerializer.CaptureObjectTree(plain);
        Log("a root without an identity gets one " + (plain.GetComponent<UniqueIdentifier>() != null));

        foreach (string name in new[] { "../crate.bin", "a/b", "..", "a\\b", "" })
        {
            try
            {
                LevelSerializer.WriteObjectTreeFile(name, GameObject.Find("Mover"));
                Log("file name '" + name + "' accepted");
            }
            catch (ArgumentException error)
            {
                Log("file name '" + name + "' refused: " + error.Message.Split('\n')[0]);
            }
        }
        int loaders = FindObjectsOfType(typeof(LevelLoader)).Length;
        foreach (object data in new object[] { 42, "plainly not a capture" })
        {
            try
            {
                LevelSerializer.LoadFromData(data);
                Log("load data " + data + " accepted");
            }
            catch (ArgumentException error)
            {
                Log("load data " + data + " refused: " + error.Message.Split('\n')[0] + ", loaders made " +
                    (FindObjectsOfType(typeof(LevelLoader)).Length - loaders));
            }
        }

        // A restore without keeping removes the identified objects its record lacks, unless a
        // keeper cancels; each is asked about once.
        byte[] level = LevelSerializer.CaptureLevelBytes(null);
        GameObject kept = Make("Kept", typeof(StoreInformation), typeof(RestoreKeeper));
        GameObject unkept = Make("Unkept", typeof(StoreInformation), typeof(RestoreKeeperVariant));
        unkept.GetComponent<RestoreKeeper>().keep = false;
        GameObject lost = Make("Lost", typeof(StoreInformation));
        yield return null;
        int asked = 0;
        LevelLoader.DestroyingObject += (GameObject go, ref bool cancel) => ++asked;
        bool restored = false;
        LevelSerializer.LoadFromData(level, false, false, l => restored = true);
        for (int i = 0; i < 600 && !restored; ++i)
            yield return null;
        yield return null;
        Log("kept " + (kept != null) + " unkept gone " + (unkept == null) + " lost gone " + (lost == null) + " asked " + asked);
        GameObject all = Make("Keeps All", typeof(RestoreAllKeeper));
        GameObject second = Make("Second Lost", typeof(StoreInformation));
        yield return null;
        restored = false;
        LevelSerializer.LoadFromData(level, false, false, l => restored = true);
        for (int i = 0; i < 600 && !restored; ++i)
            yield return null;
        yield return null;
        Log("with the keep-all keeper nothing goes " + (second != null && kept != null));
        Destroy(all);

        // Pruned once a frame: gone in the same frame it stays listed, the next frame not.
        GameObject temporary = new GameObject("Temporary Prefab");
        LevelSerializer.Prefabs["temporary"] = temporary;
        DestroyImmediate(temporary);
        bool listedAfterDestroy = LevelSerializer.Prefabs.ContainsKey("temporary");
        yield return null;
        Log("a destroyed prefab leaves the registry by the next frame " + (!LevelSerializer.Prefabs.ContainsKey("temporary")) +
            " listed the frame it went " + listedAfterDestroy);
        Application.Quit();
    }
}

public class SecondDriver : MonoBehaviour
{
    IEnumerator Start()
    {
        yield return null;
        if (Driver.phase == 2)
        {
            yield return StartCoroutine(CacheChecks.InSecond());
            yield break;
        }
        Driver.loader = LevelSerializer.RestoreLevelText(Driver.saved);
        Driver.Log("the loader came back at once " + (Driver.loader != null) + " restoring " + LevelSerializer.IsRestoring);
        Driver.loader.WhenCompleted = (root, restored) =>
        {
            Driver.completed = true;
            Driver.restoredCount = restored.Count;
        };
    }
}

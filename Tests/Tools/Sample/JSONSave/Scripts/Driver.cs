using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Text;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;

// Runs the case named by the text asset "Case" and prints what it finds, one line each.
public class Driver : MonoBehaviour
{
    public static int phase;
    public static string saved;
    public static string before;
    public static bool completed;
    public static int restoredCount;
    public static int componentRestored;
    public static int storedComponents;
    public static JSONLevelLoader loader;
    public static readonly List<string> progress = new List<string>();
    public static readonly List<string> during = new List<string>();
    public static string crateId;
    public static string[] crateChildren;
    public static Driver Instance;

    void Awake() { Instance = this; }

    public static string Case { get { return SaveChecks.Case; } }

    static string F(float v) { return SaveChecks.F(v); }
    static string V(Vector3 v) { return SaveChecks.V(v); }

    public static void Log(string text) { SaveChecks.Log(text); }

    public static string Describe() { return SaveChecks.Describe(null); }

    static void Hook()
    {
        JSONLevelSerializer.Progress += (section, fraction) =>
        {
            if (section != JSONLevelSerializer.CaptureSection)
                progress.Add(F(fraction));
        };
        JSONLevelLoader.RestoringComponent += (GameObject go, string typeName, ref bool cancel) =>
            during.Add(F(Time.fixedDeltaTime) + "/" + F(Time.timeScale) + "/" + JSONLevelSerializer.IsDeserializing);
        JSONLevelLoader.ComponentRestored += component => ++componentRestored;
    }

    IEnumerator Start()
    {
        yield return null;
        if (phase == 0)
        {
            switch (Case)
            {
                case "roundtrip":
                case "failure":
                    yield return StartCoroutine(SetUp());
                    break;
                case "empty":
                    Empty();
                    break;
                case "tree":
                    yield return StartCoroutine(Tree());
                    break;
                case "games":
                    yield return StartCoroutine(SavedGameChecks.Run());
                    break;
                case "overlay":
                    yield return StartCoroutine(Overlay());
                    break;
                case "click":
                    yield return StartCoroutine(Click());
                    break;
                case "rules":
                    yield return StartCoroutine(Rules());
                    break;
                case "gui":
                    gameObject.AddComponent<GUIChecks>();
                    break;
                case "games-restart":
                    SavedGameChecks.Restarted();
                    break;
            }
        }
        else
            yield return StartCoroutine(Check());
    }

    void Empty()
    {
        foreach (UniqueIdentifier id in UniqueIdentifier.LiveIdentifiers.ToArray())
            if (id != null)
                DestroyImmediate(id.gameObject);
        Log("empty level " + JSONLevelSerializer.SerializeLevel());
        Application.Quit();
    }

    static GameObject MakeCrate(string name, Vector3 at)
    {
        GameObject crate = (GameObject)Instantiate(Resources.Load("Crate"), at, Quaternion.identity);
        crate.name = name;
        crateId = crate.GetComponent<UniqueIdentifier>().ObjectId;
        crateChildren = JSONLevelSerializer.GetChildStoreInformation(crate).Select(i => i.name + "=" + i.ObjectId).ToArray();
        return crate;
    }

    IEnumerator SetUp()
    {
        JSONLevelSerializer.RegisterPrefabsFromResources("");
        Log("prefabs " + string.Join(",", JSONLevelSerializer.AllPrefabs.Keys.ToArray()));
        SaveChecks.ChangeSceneObjects();
        GameObject moverObject = GameObject.Find("Mover");
        GameObject crate = MakeCrate(Case == "failure" ? "{0}" : "Crate One", new Vector3(10, 0, 0));
        crate.GetComponent<Mover>().count = 6;
        GameObject spawned = new GameObject("Spawned");
        spawned.AddComponent<StoreInformation>();
        spawned.AddComponent<EmptyObjectMarker>();
        spawned.AddComponent<Mover>().count = 9;
        spawned.transform.position = new Vector3(-3, 0, 0);
        spawned.transform.parent = moverObject.transform;
        Destroy(GameObject.Find("Extra"));
        yield return null;

        Mover.capturingMessages = 0;
        before = Describe();
        saved = JSONLevelSerializer.SerializeLevel();
        JSONLevelSerializer.LevelSnapshot snapshot = VireoSerializer.JSONDeserialize<JSONLevelSerializer.LevelSnapshot>(saved);
        storedComponents = snapshot.storedObjectNames.Count;
        string[] fields = { "name", "storedObjectNames", "storedItems", "rootIdentifier", "tag", "pendingObjects", "children", "classId",
                            "components", "gameObject", "identifier", "parentIdentifier", "active", "createEmptyObject", "layer",
                            "hasLayerAndTag", "data", "type" };
        Log("the saved text names the fields " + string.Join(",", fields.Where(f => !saved.Contains("\"" + f + "\"")).ToArray()) + ".");
        Log("captured items " + snapshot.storedItems.Count + " components " + storedComponents + " level " + snapshot.name +
            " root " + (snapshot.rootIdentifier == null ? "null" : snapshot.rootIdentifier));
        JSONLevelSerializer.StoredItem crateItem = snapshot.storedItems.First(i => i.identifier == crateId);
        Log("crate kind " + crateItem.classId + " children " +
            string.Join(";", crateItem.children.Select(c => c.Key + ":" + c.Value.Count).ToArray()));
        JSONLevelSerializer.StoredData boxData = snapshot.storedObjectNames.First(d => d.type == "VireoEngine.BoxCollider");
        Log("custom bytes are Base64 " + (Convert.FromBase64String(boxData.data).Length > 0));
        List<string> order = snapshot.storedObjectNames.Select(d => d.name + "\u0001" + d.type).ToList();
        List<string> sorted = new List<string>(order);
        sorted.Sort(string.CompareOrdinal);
        Log("components in ordinal order " + order.SequenceEqual(sorted));
        Log("order " + string.Join(",", snapshot.storedObjectNames.Select(d => d.name + ":" + d.type).ToArray()));
        if (Case == "failure")
        {
            snapshot.storedObjectNames.First(d => d.type == "VireoEngine.Rigidbody").data = "not Base64 at all";
            saved = VireoSerializer.JSONSerialize(snapshot);
            JSONLevelLoader.CreatingGameObject += (GameObject prefab, ref bool cancel) => cancel = true;
            bool thrown = false;
            JSONLevelLoader.ComponentRestored += component =>
            {
                if (thrown)
                    return;
                thrown = true;
                throw new InvalidOperationException("a handler that fails");
            };
        }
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
        Log("after the restore fixed step " + F(Time.fixedDeltaTime) + " time scale " + F(Time.timeScale) + " deserializing " +
            JSONLevelSerializer.IsDeserializing + " loading " + loader.loading);
        Log("component restored events " + componentRestored + " of " + storedComponents);
        Log("restored messages " + Mover.restoredMessages);
        string after = Describe();
        Log("state matches " + (after == before));
        if (after != before)
            Debug.Log("before:\n" + before + "after:\n" + after);
        if (Case == "roundtrip")
        {
            GameObject crate = UniqueIdentifier.FindByIdOrName(crateId);
            string[] children = JSONLevelSerializer.GetChildStoreInformation(crate).Select(i => i.name + "=" + i.ObjectId).ToArray();
            Log("crate children by class and position " + children.SequenceEqual(crateChildren) + " " + children.Length);
        }
        float until = Time.time + 0.15f;
        while (Time.time < until)
            yield return null;
        Log("loader gone " + (loader == null));
        Application.Quit();
    }

    // The loader's overlay: white while loading, fading by 0.02 a repaint after, never drawn
    // with showGUI false. The alpha a screenshot shows is logged in the next frame's update.
    IEnumerator Overlay()
    {
        JSONLevelLoader shown = new GameObject("Overlay").AddComponent<JSONLevelLoader>();
        Application.CaptureScreenshot("white.png");
        yield return null;
        Log("alpha while loading " + F(shown.alpha));
        yield return null;
        shown.loading = false;
        for (int i = 0; i < 10; ++i)
            yield return null;
        Application.CaptureScreenshot("faded.png");
        yield return null;
        Log("faded alpha " + F(shown.alpha));
        float before = shown.alpha;
        for (int i = 0; i < 5; ++i)
            yield return null;
        Log("five frames fade " + F(before - shown.alpha));
        Destroy(shown.gameObject);
        JSONLevelLoader hidden = new GameObject("Hidden Overlay").AddComponent<JSONLevelLoader>();
        hidden.showGUI = false;
        yield return null;
        Application.CaptureScreenshot("hidden.png");
        yield return null;
        yield return null;
        Application.Quit();
    }

    // A click on the object uploads its tree and destroys it; two seconds after the upload the
    // tree comes back from the server. The other object's collider is not under the click.
    IEnumerator Click()
    {
        string address = ((TextAsset)Resources.Load("Server")).text.Trim();
        GameObject clickable = new GameObject("Clickable");
        clickable.transform.position = new Vector3(0, 1, 0);
        clickable.AddComponent<BoxCollider>().size = new Vector3(2, 2, 2);
        clickable.AddComponent<StoreInformation>();
        clickable.AddComponent<Mover>().count = 31;
        GameObject other = new GameObject("Elsewhere");
        other.transform.position = new Vector3(40, 1, 0);
        other.AddComponent<BoxCollider>();
        foreach (GameObject go in new[] { clickable, other })
        {
            UploadOnClick upload = go.AddComponent<UploadOnClick>();
            upload.uploadPrefix = address + "/click/";
            upload.downloadFormat = address + "/click-back/{0}";
        }
        yield return null;
        string id = clickable.GetComponent<UniqueIdentifier>().ObjectId;
        while (clickable != null)
            yield return null;
        float destroyedAt = Time.time;
        Log("the clicked object is gone, the other stays " + (other != null));
        GameObject back = null;
        while (back == null)
        {
            yield return null;
            back = UniqueIdentifier.FindByIdOrName(id);
        }
        Log("it came back " + (Time.time - destroyedAt >= 2f ? "two seconds later" : "too early") + " as " + back.name + " mover " +
            back.GetComponent<Mover>().count + " collider " + (back.GetComponent<BoxCollider>() != null));
        Application.Quit();
    }

    static GameObject Make(string name, params Type[] components)
    {
        GameObject go = new GameObject(name);
        foreach (Type type in components)
            go.AddComponent(type);
        return go;
    }

    static string StoredTypes(JSONLevelSerializer.LevelSnapshot snapshot, GameObject go)
    {
        string id = go.GetComponent<UniqueIdentifier>().ObjectId;
        return string.Join(",", snapshot.storedObjectNames.Where(d => d.name == id).Select(d => d.type).ToArray());
    }

    static bool HasItem(JSONLevelSerializer.LevelSnapshot snapshot, GameObject go)
    {
        string id = go.GetComponent<UniqueIdentifier>().ObjectId;
        return snapshot.storedItems.Any(i => i.identifier == id);
    }

    // Which objects and components a capture takes.
    IEnumerator Rules()
    {
        JSONLevelSerializer.RegisterPrefabsFromResources("");
        GameObject selective = Make("Selective", typeof(StoreInformation), typeof(Mover));
        selective.GetComponent<StoreInformation>().KeepEveryComponent = false;
        GameObject picky = Make("Picky", typeof(StoreInformation), typeof(Mover), typeof(Piece));
        picky.GetComponent<StoreInformation>().KeepEveryComponent = false;
        picky.GetComponent<StoreInformation>().ComponentNames.Add("Mover");
        GameObject vetoed = Make("Vetoed", typeof(StoreInformation), typeof(Mover), typeof(Piece), typeof(NeverStored), typeof(Secretive),
                                 typeof(IgnoredThing));
        JSONLevelSerializer.IgnoreType(typeof(IgnoredThing));
        JSONLevelSerializer.StoringComponent += (Component c, ref bool store) =>
        {
            if (c is Piece && c.gameObject.name == "Vetoed")
                store = false;
        };
        GameObject refuses = Make("Refuses", typeof(StoreInformation), typeof(ObjectVeto), typeof(Mover));
        GameObject forced = Make("Forced", typeof(UniqueIdentifier), typeof(ForceStoreMarker), typeof(Mover));
        GameObject skipped = Make("Skipped", typeof(StoreInformation), typeof(Mover));
        JSONLevelSerializer.StoringObject += (GameObject go, ref bool store) =>
        {
            if (go.name == "Skipped")
                store = false;
        };
        GameObject outer = MakeCrate("Outer", new Vector3(0, 0, 0));
        GameObject inner = MakeCrate("Inner", new Vector3(0, 0, 0));
        inner.transform.parent = outer.transform.Find("WheelA");
        string last = null;
        JSONLevelSerializer.Progress += (section, fraction) =>
        {
            if (section == JSONLevelSerializer.CaptureSection)
                last = F(fraction);
        };
        GameObject temporary = new GameObject("Temporary Prefab");
        JSONLevelSerializer.AllPrefabs["temporary"] = temporary;
        yield return null;

        JSONLevelSerializer.LevelSnapshot snapshot =
            VireoSerializer.JSONDeserialize<JSONLevelSerializer.LevelSnapshot>(JSONLevelSerializer.SerializeLevel());
        Log("selective item " + HasItem(snapshot, selective) + " data '" + StoredTypes(snapshot, selective) + "'");
        Log("picky stores " + StoredTypes(snapshot, picky));
        JSONLevelSerializer.StoredItem vetoedItem = snapshot.storedItems.First(i => i.name == "Vetoed");
        Log("vetoed stores " + StoredTypes(snapshot, vetoed) + "; its map lists " + vetoedItem.components.Count);
        Log("an object that refuses is absent " + (!HasItem(snapshot, refuses) && StoredTypes(snapshot, refuses) == ""));
        Log("forced stores " + StoredTypes(snapshot, forced));
        Log("a skipped object is absent " + (!HasItem(snapshot, skipped) && StoredTypes(snapshot, skipped) == ""));
        JSONLevelSerializer.StoredItem outerItem = snapshot.storedItems.First(i => i.name == "Outer");
        Log("outer crate children " + string.Join(";", outerItem.children.Select(c => c.Key + ":" + c.Value.Count).ToArray()));
        Log("capture progress ends at " + last);

        Destroy(temporary);
        yield return null;
        bool listedAfterDestroy = JSONLevelSerializer.AllPrefabs.ContainsKey("temporary");
        yield return null;
        Log("a destroyed prefab leaves the registry by the next frame " + (!JSONLevelSerializer.AllPrefabs.ContainsKey("temporary")) +
            " listed the frame it went " + listedAfterDestroy);
        Application.Quit();
    }

    IEnumerator Tree()
    {
        JSONLevelSerializer.RegisterPrefabsFromResources("");
        GameObject crate = MakeCrate("Tree Crate", new Vector3(7, 0, 0));
        crate.GetComponent<Mover>().count = 77;
        yield return null;
        before = Describe();
        string text = JSONLevelSerializer.SerializeObjectTree(crate);
        JSONLevelSerializer.LevelSnapshot snapshot = VireoSerializer.JSONDeserialize<JSONLevelSerializer.LevelSnapshot>(text);
        Log("tree items " + snapshot.storedItems.Count + " root is the crate " + (snapshot.rootIdentifier == crateId));
        JSONLevelSerializer.SaveObjectTreeToFile("crate.json", crate);
        Destroy(crate);
        yield return null;
        Log("crate gone " + (UniqueIdentifier.FindByIdOrName(crateId) == null));
        bool done = false;
        JSONLevelSerializer.LoadObjectTreeFromFile("crate.json", l => done = true);
        for (int i = 0; i < 600 && !done; ++i)
            yield return null;
        yield return null;
        string after = Describe();
        Log("tree back from the file " + done + " state matches " + (after == before));
        if (after != before)
            Debug.Log("before:\n" + before + "after:\n" + after);
        foreach (string name in new[] { "../crate.json", "a/b", "..", "a\\b", "" })
        {
            try
            {
                JSONLevelSerializer.SaveObjectTreeToFile(name, GameObject.Find("Mover"));
                Log("file name '" + name + "' accepted");
            }
            catch (ArgumentException error)
            {
                Log("file name '" + name + "' refused: " + error.Message.Split('\n')[0]);
            }
        }
        try
        {
            JSONLevelSerializer.LoadObjectTree(null);
        }
        catch (ArgumentNullException error)
        {
            Log("a null text is refused naming " + error.ParamName);
        }
        int loaders = FindObjectsOfType(typeof(JSONLevelLoader)).Length;
        try
        {
            JSONLevelSerializer.LoadObjectTree("{ not a saved level");
        }
        catch (SerializerException error)
        {
            Log("malformed text fails: " + error.Message + ", loaders made " + (FindObjectsOfType(typeof(JSONLevelLoader)).Length - loaders));
        }
        yield return StartCoroutine(TransferChecks.Run());
        Application.Quit();
    }
}

public class SecondDriver : MonoBehaviour
{
    IEnumerator Start()
    {
        yield return null;
        Driver.loader = JSONLevelSerializer.LoadSavedLevel(Driver.saved);
        Driver.Log("the loader came back at once " + (Driver.loader != null) + " deserializing " + JSONLevelSerializer.IsDeserializing);
        Driver.loader.WhenCompleted = (root, restored) =>
        {
            Driver.completed = true;
            Driver.restoredCount = restored.Count;
        };
    }
}

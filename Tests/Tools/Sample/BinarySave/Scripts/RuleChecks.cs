using System.Collections;
using System.Linq;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;
using LevelRecord = Serialization.LevelSerializer.LevelRecord;

// Which objects and components a capture takes.
public static class RuleChecks
{
    static GameObject Make(string name, params System.Type[] components)
    {
        GameObject go = new GameObject(name);
        foreach (System.Type type in components)
            go.AddComponent(type);
        return go;
    }

    static string StoredTypes(LevelRecord record, GameObject go)
    {
        string id = go.GetComponent<UniqueIdentifier>().ObjectId;
        return string.Join(",", record.ComponentRecords.Where(d => d.OwnerId == id).Select(d => d.ComponentType).ToArray());
    }

    static bool HasItem(LevelRecord record, GameObject go)
    {
        string id = go.GetComponent<UniqueIdentifier>().ObjectId;
        return record.ObjectRecords.Any(i => i.ObjectId == id);
    }

    public static IEnumerator Run()
    {
        LevelSerializer.AddPrefabsFromResources("");
        GameObject selective = Make("Selective", typeof(StoreInformation), typeof(Mover));
        selective.GetComponent<StoreInformation>().KeepEveryComponent = false;
        GameObject picky = Make("Picky", typeof(StoreInformation), typeof(Mover), typeof(Piece));
        picky.GetComponent<StoreInformation>().KeepEveryComponent = false;
        picky.GetComponent<StoreInformation>().ComponentNames.Add("Mover");
        GameObject vetoed = Make("Vetoed", typeof(StoreInformation), typeof(Mover), typeof(Piece), typeof(NeverStored), typeof(Secretive),
                                 typeof(IgnoredThing));
        LevelSerializer.ExcludeType(typeof(IgnoredThing));
        LevelSerializer.ComponentStoreCheck += (Component c, ref bool store) =>
        {
            if (c is Piece && c.gameObject.name == "Vetoed")
                store = false;
        };
        GameObject refuses = Make("Refuses", typeof(StoreInformation), typeof(ObjectVeto), typeof(Mover));
        GameObject skipped = Make("Skipped", typeof(StoreInformation), typeof(Mover));
        LevelSerializer.ObjectStoreCheck += (GameObject go, ref bool store) =>
        {
            if (go.name == "Skipped")
                store = false;
        };
        GameObject outer = Driver.MakeCrate("Outer", Vector3.zero);
        GameObject inner = Driver.MakeCrate("Inner", Vector3.zero);
        inner.transform.parent = outer.transform.Find("WheelA");
        yield return null;

        LevelRecord record = Driver.Record(LevelSerializer.CaptureLevelBytes(null));
        LevelSerializer.CaptureLevelBytes(null);
        Driver.Log("providers made " + CountingProvider.made);
        Driver.Log("selective item " + HasItem(record, selective) + " data '" + StoredTypes(record, selective) + "'");
        Driver.Log("picky stores " + StoredTypes(record, picky));
        LevelSerializer.StoredItem vetoedItem = record.ObjectRecords.First(i => i.ObjectName == "Vetoed");
        Driver.Log("vetoed stores " + StoredTypes(record, vetoed) + "; its map lists " + vetoedItem.ComponentTypes.Count);
        Driver.Log("an object that refuses is absent " + (!HasItem(record, refuses) && StoredTypes(record, refuses) == ""));
        Driver.Log("a skipped object is absent " + (!HasItem(record, skipped) && StoredTypes(record, skipped) == ""));
        LevelSerializer.StoredItem outerItem = record.ObjectRecords.First(i => i.ObjectName == "Outer");
        Driver.Log("outer crate children " + string.Join(";", outerItem.ChildIdsByClass.Select(c => c.Key + ":" + c.Value.Count).ToArray()));
        LevelSerializer.StoredItem wheel = record.ObjectRecords.First(i => i.ObjectName == "WheelA" && i.ParentId == outerItem.ObjectId);
        Driver.Log("a child names its parent and no class " + (wheel.PrefabClass == "") + " layer and tag applied " + wheel.ApplyLayerAndTag);

        // A subtree holds its root and everything below it, not its sibling or its parent.
        GameObject wheelA = outer.transform.Find("WheelA").gameObject;
        string wheelId = wheelA.GetComponent<UniqueIdentifier>().ObjectId;
        LevelRecord subtree = Driver.Record(LevelSerializer.CaptureLevelBytes(wheelId));
        string[] below = wheelA.GetComponentsInChildren<UniqueIdentifier>(true).Select(i => i.ObjectId).ToArray();
        Driver.Log("a subtree holds " + subtree.ObjectRecords.Count + " of " + below.Length + " below its root " +
                   below.All(id => subtree.ObjectRecords.Any(i => i.ObjectId == id)) + " without its sibling and parent " +
                   (!HasItem(subtree, outer.transform.Find("WheelB").gameObject) && !HasItem(subtree, outer)) + " root " +
                   (subtree.SubtreeRoot == wheelId));

        // A level without identities records nothing.
        foreach (UniqueIdentifier identifier in UniqueIdentifier.LiveIdentifiers.ToList())
            if (identifier != null)
                Object.DestroyImmediate(identifier.gameObject);
        LevelRecord empty = Driver.Record(LevelSerializer.CaptureLevelBytes(null));
        Driver.Log("an empty level records objects " + empty.ObjectRecords.Count + " components " + empty.ComponentRecords.Count + " root " +
                   (empty.SubtreeRoot ?? "null"));
        Application.Quit();
    }
}

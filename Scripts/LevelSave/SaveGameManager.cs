using System;
using System.Collections.Generic;
using ScriptUtilities;
using VireoEngine;
using Object = VireoEngine.Object;

namespace Serialization
{
    // Names an asset in stored data: its type, its name and its place among the loaded assets of
    // that type with that name (-1: no asset).
    public class AssetLocator
    {
        public string AssetName = string.Empty;
        public string TypeName = string.Empty;
        public int Position = -1;
    }

    // The identifier mapping of a scene: records of game object and permanent identifier, with
    // two look-up tables rebuilt from the records on demand. Entries of objects that survive a
    // level load move from one scene's index to the next through the snapshot.
    public class StoredEntryIndex
    {
        public List<SaveGameManager.StoredEntry> Entries = new List<SaveGameManager.StoredEntry>();
        public Dictionary<string, int> IdLookup = new Dictionary<string, int>();
        public Dictionary<GameObject, int> ObjectLookup = new Dictionary<GameObject, int>();
        public static List<SaveGameManager.StoredEntry> Snapshot = new List<SaveGameManager.StoredEntry>();

        static bool Alive(SaveGameManager.StoredEntry entry)
        {
            return entry != null && entry.Owner != null;
        }

        void Rebuild()
        {
            if (IdLookup.Count != 0 || Entries.Count == 0)
                return;
            Clean();
            ObjectLookup.Clear();
            for (int i = 0; i < Entries.Count; ++i)
            {
                IdLookup[Entries[i].IdText] = i;
                ObjectLookup[Entries[i].Owner] = i;
            }
        }

        public SaveGameManager.StoredEntry EntryWithId(string id)
        {
            Rebuild();
            int position;
            if (id == null || !IdLookup.TryGetValue(id, out position))
                return null;
            SaveGameManager.StoredEntry entry = Entries[position];
            if (!Alive(entry))
            {
                IdLookup.Remove(id);
                return null;
            }
            return entry;
        }

        public SaveGameManager.StoredEntry EntryForObject(GameObject go)
        {
            Rebuild();
            int position;
            if (go == null || !ObjectLookup.TryGetValue(go, out position))
                return null;
            return Entries[position];
        }

        public void Put(string id, SaveGameManager.StoredEntry entry)
        {
            int position;
            if (!IdLookup.TryGetValue(id, out position))
            {
                position = Entries.Count;
                IdLookup[id] = position;
                Entries.Add(entry);
            }
            Entries[position] = entry;
            ObjectLookup[entry.Owner] = position;
        }

        public void Put(GameObject go, SaveGameManager.StoredEntry entry)
        {
            int position;
            if (!ObjectLookup.TryGetValue(go, out position))
            {
                position = Entries.Count;
                ObjectLookup[go] = position;
                Entries.Add(entry);
            }
            Entries[position] = entry;
            IdLookup[entry.IdText] = position;
        }

        public void Remove(GameObject go)
        {
            SaveGameManager.StoredEntry entry = EntryForObject(go);
            if (entry == null)
                return;
            IdLookup.Remove(entry.IdText);
            ObjectLookup.Remove(go);
        }

        public int Count
        {
            get
            {
                Clean();
                return Entries.Count;
            }
        }

        public List<GameObject> GameObjects
        {
            get
            {
                Clean();
                return Entries.ConvertAll(e => e.Owner);
            }
        }

        public StoredEntryIndex Clone()
        {
            StoredEntryIndex copy = new StoredEntryIndex();
            foreach (SaveGameManager.StoredEntry entry in Entries)
                if (Alive(entry))
                    copy.Put(entry.IdText, entry);
            return copy;
        }

        public void Clear()
        {
            Entries.Clear();
            IdLookup.Clear();
            ObjectLookup.Clear();
        }

        // Keeps the entries whose object exists and still carries an identifier. The look-ups
        // point at positions, so they are rebuilt when the list changes.
        public void Clean()
        {
            int before = Entries.Count;
            Entries = Entries.FindAll(e => Alive(e) && e.Owner.GetComponent<UniqueIdentifier>() != null);
            if (Entries.Count != before)
            {
                IdLookup.Clear();
                ObjectLookup.Clear();
                for (int i = 0; i < Entries.Count; ++i)
                {
                    IdLookup[Entries[i].IdText] = i;
                    ObjectLookup[Entries[i].Owner] = i;
                }
            }
        }

        // The scene's index goes: the entries of objects still alive wait for the next one.
        public void OnDisable()
        {
            Snapshot = Entries.FindAll(Alive);
        }

        public void OnEnable()
        {
            List<SaveGameManager.StoredEntry> merged = new List<SaveGameManager.StoredEntry>(Entries);
            merged.AddRange(Snapshot.FindAll(Alive));
            Entries = merged.FindAll(Alive);
            Clean();
            IdLookup.Clear();
            ObjectLookup.Clear();
            Snapshot = Entries.FindAll(Alive);
        }
    }

    // The one manager of a scene's permanent identifiers and asset locators.
    public class SaveGameManager : MonoBehaviour
    {
        public class StoredEntry
        {
            public GameObject Owner;
            public string IdText = Guid.NewGuid().ToString();
        }

        public const string SaveGameManagerObjectName = "Save Game Manager";
        public const string SaveGameManagerCreatedWarning = "No save game manager was in the scene: one was made";

        public Object Reserved;
        public StoredEntryIndex Index;
        public Dictionary<Type, Dictionary<string, List<Object>>> AssetCache = new Dictionary<Type, Dictionary<string, List<Object>>>();
        public bool IsReady;

        static SaveGameManager current;
        public static StoredEntryIndex CapturedIndex;
        public static bool IndexCaptured;
        static readonly List<Action> pending = new List<Action>();

        public static SaveGameManager Current
        {
            get
            {
                SaveGameManager found = Existing;
                if (found != null)
                    return found;
                GameObject holder = new GameObject(SaveGameManagerObjectName);
                found = holder.AddComponent<SaveGameManager>();
                Debug.LogWarning(SaveGameManagerCreatedWarning);
                return found;
            }
            set { current = value; }
        }

        // The current manager, or the scene's, without making one.
        static SaveGameManager Existing
        {
            get
            {
                if (current != null)
                    return current;
                SaveGameManager found = (SaveGameManager)FindObjectOfType(typeof(SaveGameManager));
                if (found != null)
                    current = found;
                return found;
            }
        }

        public static void ClearCapturedIndex()
        {
            CapturedIndex = null;
        }

        public static string IdOf(GameObject go)
        {
            SaveGameManager manager = Existing;
            if (manager == null || go == null)
                return string.Empty;
            StoredEntry entry = manager.Index.EntryForObject(go);
            if (entry != null)
                return entry.IdText;
            entry = new StoredEntry { Owner = go };
            manager.Index.Put(go, entry);
            return entry.IdText;
        }

        public void BindId(GameObject go, string id)
        {
            StoredEntry entry = Index.EntryForObject(go) ?? Index.EntryWithId(id);
            if (entry != null)
            {
                Index.IdLookup.Remove(entry.IdText);
                if (entry.Owner != null)
                    Index.ObjectLookup.Remove(entry.Owner);
                entry.Owner = go;
                entry.IdText = id;
            }
            else
                entry = new StoredEntry { Owner = go, IdText = id };
            Index.Put(id, entry);
        }

        public GameObject ObjectWithId(string id)
        {
            StoredEntry entry = Index.EntryWithId(id);
            return entry == null ? null : entry.Owner;
        }

        public static void RunWhenReady(Action action)
        {
            SaveGameManager manager = current;
            if (manager != null && manager.IsReady)
                action();
            else
                pending.Add(action);
        }

        void Awake()
        {
            Loom.Initialize();
            if (Index == null)
                Index = new StoredEntryIndex();
            Index.OnEnable();
            // The newest manager wins; it takes over the identifiers the other one handed out, so
            // an object keeps its identifier when the manager changes.
            if (current != null && current != this)
            {
                if (current.Index != null)
                    foreach (StoredEntry entry in current.Index.Entries)
                        if (entry != null && entry.Owner != null && Index.EntryForObject(entry.Owner) == null && Index.EntryWithId(entry.IdText) == null)
                            Index.Put(entry.IdText, entry);
                Destroy(current.gameObject);
            }
            current = this;
            IsReady = true;
            if (!IndexCaptured)
            {
                CapturedIndex = Index;
                IndexCaptured = true;
            }
            if (pending.Count > 0)
            {
                Action[] waiting = pending.ToArray();
                pending.Clear();
                foreach (Action action in waiting)
                    action();
            }
        }

        void OnDestroy()
        {
            if (Index != null)
                Index.OnDisable();
            Index = null;
        }

        // The name lists of one asset type: the loaded assets, then the scene's objects.
        Dictionary<string, List<Object>> CacheOf(Type type, bool rebuild)
        {
            Dictionary<string, List<Object>> names;
            if (!rebuild && AssetCache.TryGetValue(type, out names))
                return names;
            names = new Dictionary<string, List<Object>>();
            foreach (Object[] found in new[] { Resources.FindObjectsOfTypeAll(type), FindObjectsOfType(type) })
                foreach (Object asset in found)
                {
                    List<Object> list;
                    if (!names.TryGetValue(asset.name, out list))
                        names[asset.name] = list = new List<Object>();
                    list.Add(asset);
                }
            AssetCache[type] = names;
            return names;
        }

        // Destroyed objects leave the lists; a miss rebuilds the type's lists once.
        static int PositionIn(Dictionary<string, List<Object>> names, Object asset)
        {
            List<Object> list;
            if (!names.TryGetValue(asset.name, out list))
                return -1;
            list.RemoveAll(o => o == null);
            return list.IndexOf(asset);
        }

        public AssetLocator AssetIdOf(Object asset)
        {
            AssetLocator locator = new AssetLocator();
            if (asset == null)
                return locator;
            Type type = asset.GetType();
            int position = PositionIn(CacheOf(type, false), asset);
            if (position < 0)
                position = PositionIn(CacheOf(type, true), asset);
            if (position < 0)
                return locator;
            locator.Position = position;
            locator.AssetName = asset.name;
            locator.TypeName = type.FullName;
            return locator;
        }

        static Object Pick(Dictionary<string, List<Object>> names, AssetLocator locator)
        {
            List<Object> list;
            if (locator.AssetName == null || !names.TryGetValue(locator.AssetName, out list))
                return null;
            list.RemoveAll(o => o == null);
            return locator.Position < list.Count ? list[locator.Position] : null;
        }

        public Object AssetForId(AssetLocator locator)
        {
            if (locator == null || locator.Position < 0)
                return null;
            Type type = VireoSerializer.ResolveType(locator.TypeName);
            if (type == null || !typeof(Object).IsAssignableFrom(type))
                return null;
            return Pick(CacheOf(type, false), locator) ?? Pick(CacheOf(type, true), locator);
        }
    }
}

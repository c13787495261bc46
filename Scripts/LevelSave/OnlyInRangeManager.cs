using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using VireoEngine;
using Debug = VireoEngine.Debug;

namespace Serialization
{
    // Keeps identified prefab instances loaded only within a radius of this object: one that
    // leaves it is captured into its own file and destroyed, and comes back from the file when
    // it is inside again.
    public class OnlyInRangeManager : MonoBehaviour
    {
        public const string StreamFileExtension = ".streamed";
        public const string BadIdentifierWarning = "A streamed object needs a GUID identifier; not tracked: ";
        public const string MissingFileWarning = "The file of a streamed-out object is missing; the object is no longer tracked: ";
        public const string UnreadableFileWarning = "The file of a streamed-out object could not be loaded; the object is no longer tracked: ";
        public const int InRangeChecks = 3;

        public class InRange
        {
            public Transform Target;
            public string Id;
            public Vector3 LastPosition;
            bool busy;
            public int inRangeCount;

            public bool Busy
            {
                get { return busy; }
                set
                {
                    busy = value;
                    inRangeCount = 0;
                }
            }
        }

        public static OnlyInRangeManager Instance;

        public HashSet<InRange> tracked = new HashSet<InRange>();
        public HashSet<InRange> toUnload = new HashSet<InRange>();
        public HashSet<InRange> toLoad = new HashSet<InRange>();
        public float Radius = 5.0f;

        // Insertion order decides which queued entry goes first.
        readonly List<InRange> unloadOrder = new List<InRange>();
        readonly List<InRange> loadOrder = new List<InRange>();

        void Awake()
        {
            Instance = this;
        }

        void OnDestroy()
        {
            if (Instance == this)
                Instance = null;
        }

        // File names come from identifiers that restored data can set: only GUID texts are
        // accepted, which hold no separator and no "..".
        public static bool IsSafeId(string id)
        {
            Guid parsed;
            return !string.IsNullOrEmpty(id) && id.IndexOf('/') < 0 && id.IndexOf('\\') < 0 && !id.Contains("..") &&
                   Guid.TryParse(id, out parsed);
        }

        public static string FileOf(string id)
        {
            if (!IsSafeId(id))
                throw new ArgumentException(BadIdentifierWarning + id, "id");
            return Application.persistentDataPath + LevelSerializer.PathSeparator + id + StreamFileExtension;
        }

        static string IdOf(GameObject go)
        {
            PrefabOrigin origin = go != null ? go.GetComponent<PrefabOrigin>() : null;
            return origin != null ? origin.ObjectId : null;
        }

        InRange Find(string id)
        {
            foreach (InRange entry in tracked)
                if (string.Equals(entry.Id, id, StringComparison.Ordinal))
                    return entry;
            return null;
        }

        public void Track(GameObject go)
        {
            string id = IdOf(go);
            if (id == null || Find(id) != null)
                return;
            if (!IsSafeId(id))
            {
                Debug.LogWarning(BadIdentifierWarning + id);
                return;
            }
            tracked.Add(new InRange { Target = go.transform, Id = id });
        }

        public void Untrack(GameObject go)
        {
            string id = IdOf(go);
            if (id == null)
                return;
            InRange entry = Find(id);
            if (entry == null || entry.Busy)
                return;
            string path = FileOf(entry.Id);
            if (File.Exists(path))
                File.Delete(path);
            Forget(entry);
        }

        void Forget(InRange entry)
        {
            tracked.Remove(entry);
            SetQueued(toUnload, unloadOrder, entry, false);
            SetQueued(toLoad, loadOrder, entry, false);
        }

        // The files of the objects now stored out, for captures of the whole level.
        public List<string> StreamedOutFiles()
        {
            List<string> files = new List<string>();
            foreach (InRange entry in tracked.OrderBy(e => e.Id, StringComparer.Ordinal))
            {
                // An object on its way back is in the level already.
                if (entry.Target != null || !IsSafeId(entry.Id) || SaveGameManager.Current.ObjectWithId(entry.Id) != null)
                    continue;
                string path = FileOf(entry.Id);
                if (File.Exists(path))
                    files.Add(path);
            }
            return files;
        }

        static void SetQueued(HashSet<InRange> set, List<InRange> order, InRange entry, bool queued)
        {
            if (queued)
            {
                if (set.Add(entry))
                    order.Add(entry);
            }
            else if (set.Remove(entry))
                order.Remove(entry);
        }

        static InRange TakeFirst(HashSet<InRange> set, List<InRange> order)
        {
            InRange first = order[0];
            order.RemoveAt(0);
            set.Remove(first);
            return first;
        }

        void Update()
        {
            if (LevelSerializer.IsRestoring)
                return;
            float squaredRadius = (float)((double)Radius * Radius);
            Vector3 centre = transform.position;
            foreach (InRange entry in tracked)
            {
                if (entry.Busy)
                    continue;
                if (entry.Target != null)
                {
                    if ((entry.Target.position - centre).sqrMagnitude < squaredRadius)
                    {
                        if (++entry.inRangeCount > InRangeChecks)
                            SetQueued(toUnload, unloadOrder, entry, false);
                    }
                    else
                    {
                        entry.inRangeCount = 0;
                        SetQueued(toUnload, unloadOrder, entry, true);
                    }
                }
                else if ((entry.LastPosition - centre).sqrMagnitude < squaredRadius)
                {
                    if (++entry.inRangeCount > InRangeChecks)
                        SetQueued(toLoad, loadOrder, entry, true);
                }
                else
                {
                    entry.inRangeCount = 0;
                    SetQueued(toLoad, loadOrder, entry, false);
                }
            }
            int frame = Time.frameCount;
            if (toUnload.Count > 0 && (frame & 1) == 1)
            {
                InRange entry = TakeFirst(toUnload, unloadOrder);
                entry.Busy = true;
                StartCoroutine(Unload(entry));
            }
            if (toLoad.Count > 0 && (frame & 1) == 0)
            {
                InRange entry = TakeFirst(toLoad, loadOrder);
                entry.Busy = true;
                StartCoroutine(Reload(entry));
            }
        }

        IEnumerator Unload(InRange entry)
        {
            byte[] bytes;
            LevelSerializer.SuppressCollection();
            try
            {
                bytes = LevelSerializer.CaptureLevelBytes(entry.Target.GetComponent<UniqueIdentifier>().ObjectId);
            }
            finally
            {
                LevelSerializer.AllowCollection();
            }
            yield return new WaitForEndOfFrame();
            FileStream file = File.Create(FileOf(entry.Id));
            file.Write(bytes, 0, bytes.Length);
            yield return new WaitForEndOfFrame();
            file.Close();
            yield return new WaitForEndOfFrame();
            entry.LastPosition = entry.Target.position;
            Destroy(entry.Target.gameObject);
            yield return new WaitForEndOfFrame();
            entry.Target = null;
            entry.Busy = false;
        }

        IEnumerator Reload(InRange entry)
        {
            string path = FileOf(entry.Id);
            if (!File.Exists(path))
            {
                // Nothing can bring the object back: the entry must not stay busy for good.
                Debug.LogWarning(MissingFileWarning + entry.Id);
                entry.Busy = false;
                Forget(entry);
                yield break;
            }
            yield return new WaitForEndOfFrame();
            byte[] bytes;
            using (FileStream file = File.OpenRead(path))
            {
                bytes = new byte[checked((int)file.Length)];
                int read = 0;
                while (read < bytes.Length)
                {
                    int n = file.Read(bytes, read, bytes.Length - read);
                    if (n <= 0)
                        break;
                    read += n;
                }
            }
            yield return new WaitForEndOfFrame();
            bool loaded = false;
            LevelLoader loader = null;
            LevelSerializer.SuppressCollection();
            try
            {
                LevelSerializer.LoadFromData(bytes, true, false, l =>
                {
                    loader = l;
                    loaded = true;
                    LevelSerializer.AllowCollection();
                });
            }
            catch (Exception error)
            {
                LevelSerializer.AllowCollection();
                Debug.LogWarning(UnreadableFileWarning + entry.Id + ": " + error.Message);
                entry.Busy = false;
                Forget(entry);
                yield break;
            }
            while (!loaded)
                yield return null;
            entry.Target = loader.RootObject != null ? loader.RootObject.transform : null;
            entry.Busy = false;
        }
    }

    // Keeps its object known to the level's streamer while the object lives.
    public class RangeManagerLink : MonoBehaviour
    {
        void Start()
        {
            Register();
        }

        void OnDestroy()
        {
            Unregister();
        }

        public void Register()
        {
            if (OnlyInRangeManager.Instance != null)
                OnlyInRangeManager.Instance.Track(gameObject);
        }

        public void Unregister()
        {
            if (OnlyInRangeManager.Instance != null)
                OnlyInRangeManager.Instance.Untrack(gameObject);
        }
    }
}

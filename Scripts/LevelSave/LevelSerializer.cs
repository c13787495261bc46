using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using ScriptUtilities;
using VireoEngine;
using Debug = VireoEngine.Debug;
using Object = VireoEngine.Object;

namespace Serialization
{
    public enum SuspendPolicy
    {
        DeferSave = 0,
        UseSnapshot = 1,
    }

    // Told by the save system around the storing and the restoring of its component.
    public interface IStoreNotifications
    {
        void BeforeStore();
        void AfterRestore();
    }

    // Every class carrying it is made once when the binary level serializer starts.
    [AttributeUsage(AttributeTargets.Class)]
    public class ProviderAttribute : Attribute
    {
    }

    // Two objects are the same prefab when their prefab identities name the same class.
    public class PrefabClassComparer : IEqualityComparer<GameObject>
    {
        public static readonly PrefabClassComparer Instance = new PrefabClassComparer();

        static string ClassOf(GameObject go)
        {
            PrefabOrigin origin = go != null ? go.GetComponent<PrefabOrigin>() : null;
            return origin != null ? origin.KindId : null;
        }

        public bool Equals(GameObject a, GameObject b)
        {
            return string.Equals(ClassOf(a), ClassOf(b), StringComparison.Ordinal);
        }

        public int GetHashCode(GameObject go)
        {
            string kind = ClassOf(go);
            return kind != null ? kind.GetHashCode() : 0;
        }
    }

    // The binary level save: the running level, or one object tree of it, as compact bytes,
    // and the process-wide state the capture, the saved games and the loaders share.
    public static partial class LevelSerializer
    {
        public const string UncompressedMarker = "NOCOMPRESSION";
        public const string SavedGamesKey = "_Binary_Save_Game_Index_";
        public const string SavedGamesBackupKey = "_Binary_Save_Game_Index_Unreadable_";
        public const string ResumePointKeySuffix = "_Binary_Resume_Point_";
        public const string SuspendSnapshotName = "Suspended";
        public const string LoadStageName = "Loading";
        public const string SerializerResetMessage = "OnSerializerReset";
        public const string CapturingMessage = "OnCapturing";
        public const string CaptureStageName = "Storing";
        public const string StoredItemFormat = "{0} of kind {1} under {2}";
        public const string ObjectCaptureWarning = "The object ";
        public const string CaptureWarningSeparator = " could not be stored: ";
        public const string ComponentCaptureWarning = "A component of type ";
        public const string ComponentWarningMiddle = " on ";
        public const string UnreadableSavedGamesWarning = "The saved games could not be read; their text is kept under ";
        public const string InitializationWarning = "The level serializer could not set itself up fully: ";
        public const string StreamedRecordsWarning = "A streamed-out object's file could not be read: ";

        // Set while a saved level is being restored: routines and animation waits stand still.
        public static bool IsRestoring;

        // One saved level or object tree.
        public class LevelRecord
        {
            public string LevelName;
            public List<StoredData> ComponentRecords = new List<StoredData>();
            public List<StoredItem> ObjectRecords = new List<StoredItem>();
            public string SubtreeRoot;
        }

        // One stored game object.
        public class StoredItem
        {
            public string TagName = string.Empty;
            public List<string> pending = new List<string>();
            public Dictionary<string, List<string>> ChildIdsByClass = new Dictionary<string, List<string>>();
            public string PrefabClass = string.Empty;
            public Dictionary<string, bool> ComponentTypes = new Dictionary<string, bool>();
            public GameObject reserved;
            public string ObjectName = string.Empty;
            public string ObjectId = string.Empty;
            public string ParentId;
            public bool IsActive;
            public int LayerIndex;
            public bool ApplyLayerAndTag;
            public bool HasMarker;

            public override string ToString()
            {
                return string.Format(StoredItemFormat, ObjectId, PrefabClass, ParentId);
            }
        }

        // One stored component: the core's binary form, or a component handler's bytes.
        public class StoredData
        {
            public string OwnerClass;
            public byte[] Payload;
            public string OwnerId;
            public string ComponentType;
        }

        static Dictionary<string, GameObject> prefabs;
        public static HashSet<string> ExcludedTypeNames;
        static Dictionary<Type, IComponentPacker> componentHandlers;
        static int prefabsPrunedFrame;
        public static string CurrentPlayer;
        public static bool StoreResumePoint;
        static int suspendDepth;
        static SaveEntry suspendSnapshot;
        public static SuspendPolicy SuspendPolicy;
        public static int SavedGamesLimit;
        static AutoDictionary<string, List<SaveEntry>> savedGameTable;
        static List<object> providerInstances;
        public static bool CompressCaptures;
        static readonly UploadSlot uploads = new UploadSlot();
        static int gcSuppressDepth;
        static bool initialized;

        static Action suspensionReset;
        static Action saveRecorded;
        static Action suspensionStarted;
        static Action suspensionEnded;
        static StoringObjectHandler objectStoreCheck;
        static StoringComponentHandler componentStoreCheck;
        static Action<string, float> progressReported;

        public static event Action SuspensionReset
        {
            add { lock (typeof(LevelSerializer)) suspensionReset += value; }
            remove { lock (typeof(LevelSerializer)) suspensionReset -= value; }
        }

        public static event Action SaveRecorded
        {
            add { lock (typeof(LevelSerializer)) saveRecorded += value; }
            remove { lock (typeof(LevelSerializer)) saveRecorded -= value; }
        }

        public static event Action SuspensionStarted
        {
            add { lock (typeof(LevelSerializer)) suspensionStarted += value; }
            remove { lock (typeof(LevelSerializer)) suspensionStarted -= value; }
        }

        public static event Action SuspensionEnded
        {
            add { lock (typeof(LevelSerializer)) suspensionEnded += value; }
            remove { lock (typeof(LevelSerializer)) suspensionEnded -= value; }
        }

        public static event StoringObjectHandler ObjectStoreCheck
        {
            add { lock (typeof(LevelSerializer)) objectStoreCheck += value; }
            remove { lock (typeof(LevelSerializer)) objectStoreCheck -= value; }
        }

        public static event StoringComponentHandler ComponentStoreCheck
        {
            add { lock (typeof(LevelSerializer)) componentStoreCheck += value; }
            remove { lock (typeof(LevelSerializer)) componentStoreCheck -= value; }
        }

        public static event Action<string, float> ProgressReported
        {
            add { lock (typeof(LevelSerializer)) progressReported += value; }
            remove { lock (typeof(LevelSerializer)) progressReported -= value; }
        }

        static LevelSerializer()
        {
            prefabs = new Dictionary<string, GameObject>();
            ExcludedTypeNames = new HashSet<string>();
            componentHandlers = new Dictionary<Type, IComponentPacker>();
            CurrentPlayer = string.Empty;
            StoreResumePoint = true;
            SuspendPolicy = SuspendPolicy.UseSnapshot;
            SavedGamesLimit = 20;
            savedGameTable = new AutoDictionary<string, List<SaveEntry>>();
            providerInstances = new List<object>();
            CompressCaptures = false;
            gcSuppressDepth = 0;
            suspensionReset = () => { };
            saveRecorded = () => { };
            suspensionStarted = () => { };
            suspensionEnded = () => { };
            componentStoreCheck = (Component c, ref bool store) => { };
            progressReported = (stage, value) => { };
        }

        // Every routine of the game reads the restoring flag on this class, so the scans, the
        // prefab registry and the saved games are set up at the first use of the serializer
        // itself rather than when the class is first touched.
        static void EnsureInitialized()
        {
            if (initialized)
                return;
            initialized = true;
            try
            {
                VireoSerializer.AddPrivateFieldType(typeof(AnimationClip));
                foreach (Assembly assembly in AppDomain.CurrentDomain.GetAssemblies())
                {
                    LevelCaptureCore.Scan(assembly, typeof(ProviderAttribute), (t, a) => providerInstances.Add(Activator.CreateInstance(t)));
                    LevelCaptureCore.Scan(assembly, typeof(PacksComponentAttribute), AddHandler);
                }
                LevelCaptureCore.AddLoadedPrefabs(prefabs);
                ReadSavedGames();
            }
            catch (Exception error)
            {
                Debug.LogWarning(InitializationWarning + error);
            }
        }

        static void AddHandler(Type type, Attribute attribute)
        {
            componentHandlers[((PacksComponentAttribute)attribute).servedType] = Activator.CreateInstance(type) as IComponentPacker;
        }

        public static Dictionary<Type, IComponentPacker> ComponentHandlers
        {
            get
            {
                EnsureInitialized();
                return componentHandlers;
            }
            set { componentHandlers = value; }
        }

        public static AutoDictionary<string, List<SaveEntry>> SavedGameTable
        {
            get
            {
                EnsureInitialized();
                return savedGameTable;
            }
            set { savedGameTable = value; }
        }

        public static void RegisterHandlersOfCallingAssembly()
        {
            EnsureInitialized();
            LevelCaptureCore.Scan(Assembly.GetCallingAssembly(), typeof(PacksComponentAttribute), AddHandler);
        }

        public static Dictionary<string, GameObject> Prefabs
        {
            get
            {
                EnsureInitialized();
                return prefabs = LevelCaptureCore.Pruned(prefabs, ref prefabsPrunedFrame);
            }
            set { prefabs = value; }
        }

        public static void AddPrefabsFromResources(string path)
        {
            LevelCaptureCore.AddPrefabsFromResources(path, () => Prefabs);
        }

        public static void ExcludeTypeName(string name) { ExcludedTypeNames.Add(name); }
        public static void IncludeTypeName(string name) { ExcludedTypeNames.Remove(name); }

        public static void ExcludeType(Type type)
        {
            if (type != null && type.FullName != null)
                ExcludedTypeNames.Add(type.FullName);
        }

        public static void SuppressCollection() { ++gcSuppressDepth; }
        public static void AllowCollection() { --gcSuppressDepth; }
        public static bool CollectionAllowed { get { return gcSuppressDepth <= 0; } }

        public static void RaiseProgress(string stage, float value)
        {
            progressReported(stage, value);
        }

        public static void ReportLoadStage(object first, object second, object third, object fourth)
        {
            RaiseProgress(LoadStageName, 5f);
        }

        // Suspension.

        public static bool SuspensionActive { get { return suspendDepth > 0; } }
        public static int SuspensionDepth { get { return suspendDepth; } }

        public static void BeginSuspension()
        {
            if (suspendDepth == 0)
            {
                suspensionStarted();
                if (SuspendPolicy == SuspendPolicy.UseSnapshot)
                {
                    suspendSnapshot = MakeSaveEntry(SuspendSnapshotName, true);
                    if (StoreResumePoint)
                        WriteResumeEntry(suspendSnapshot);
                }
            }
            ++suspendDepth;
        }

        public static void EndSuspension()
        {
            if (--suspendDepth == 0)
                suspensionEnded();
        }

        public static void ResetSuspension()
        {
            suspendDepth = 0;
            suspensionReset();
            foreach (GameObject go in Object.FindObjectsOfType(typeof(GameObject)))
                if (go != null && go.activeInHierarchy)
                    go.SendMessage(SerializerResetMessage, SendMessageOptions.DontRequireReceiver);
        }

        // Capture.

        public static string CaptureLevelString()
        {
            return CaptureLevel(false);
        }

        public static string CaptureLevel(bool urgent)
        {
            if (SuspensionActive && !urgent)
            {
                if (SuspendPolicy == SuspendPolicy.UseSnapshot && suspendSnapshot != null)
                    return suspendSnapshot.Content;
                throw new SaveWhileSuspendedException(suspendDepth);
            }
            Resources.UnloadUnusedAssets();
            if (CollectionAllowed)
                GC.Collect();
            byte[] bytes = CaptureLevelBytes(null);
            if (CollectionAllowed)
                GC.Collect();
            return TextOf(bytes);
        }

        public static string TextOf(byte[] bytes)
        {
            if (CompressCaptures)
                return CompressionHelper.Compress(bytes);
            return UncompressedMarker + Convert.ToBase64String(bytes);
        }

        public static byte[] CaptureObjectTree(GameObject root)
        {
            UniqueIdentifier identifier = EnsureUniqueIdentifier(root);
            return CaptureLevelBytes(identifier.ObjectId);
        }

        static UniqueIdentifier EnsureUniqueIdentifier(GameObject root)
        {
            UniqueIdentifier identifier = root.GetComponent<UniqueIdentifier>();
            return identifier != null ? identifier : root.AddComponent<UniqueIdentifier>();
        }

        public static bool IsInSubtree(UniqueIdentifier item, string rootId)
        {
            return LevelCaptureCore.IsInSubtree(item, rootId);
        }

        public static List<StoreInformation> ChildIdentities(GameObject go)
        {
            return LevelCaptureCore.ChildStoreInformation(go);
        }

        // A binary capture takes the objects with store information only; a whole level also
        // takes what the streamer holds in its files.
        public static byte[] CaptureLevelBytes(string rootId)
        {
            EnsureInitialized();
            using (new TraceScope())
            using (new SessionScope())
            {
                LevelRecord record = new LevelRecord();
                record.LevelName = Application.loadedLevelName;
                record.SubtreeRoot = string.IsNullOrEmpty(rootId) ? null : rootId;
                LevelCaptureCore.Walk(rootId, false, go => LevelCaptureCore.RaiseObjectCheck(objectStoreCheck, go),
                                      component => LevelCaptureCore.ComponentAllowed(componentStoreCheck, ExcludedTypeNames, component), ItemFor,
                                      DataFor, RaiseProgress, CaptureStageName, DataWarning, true, record.ObjectRecords,
                                      record.ComponentRecords);
                if (record.SubtreeRoot == null)
                    AddStreamedOutRecords(record);
                return VireoSerializer.Serialize(record);
            }
        }

        // The objects a streamer holds in its files are part of the level: a whole-level capture
        // takes their records from those files, in the same order as its own.
        static void AddStreamedOutRecords(LevelRecord record)
        {
            OnlyInRangeManager streamer = OnlyInRangeManager.Instance;
            if (streamer == null)
                return;
            bool added = false;
            foreach (string path in streamer.StreamedOutFiles())
            {
                try
                {
                    LevelRecord stored = VireoSerializer.Deserialize<LevelRecord>(System.IO.File.ReadAllBytes(path));
                    if (stored == null)
                        continue;
                    record.ObjectRecords.AddRange(stored.ObjectRecords);
                    record.ComponentRecords.AddRange(stored.ComponentRecords);
                    added = true;
                }
                catch (Exception error)
                {
                    Debug.LogWarning(StreamedRecordsWarning + error.Message);
                }
            }
            if (added)
                record.ComponentRecords = record.ComponentRecords.OrderBy(d => d.OwnerId, StringComparer.Ordinal)
                    .ThenBy(d => d.ComponentType, StringComparer.Ordinal).ToList();
        }

        static StoredItem ItemFor(GameObject go)
        {
            try
            {
                LevelCaptureCore.ItemFacts facts = LevelCaptureCore.ReadItem(go, CapturingMessage);
                StoredItem item = new StoredItem();
                item.HasMarker = facts.madeEmpty;
                item.LayerIndex = facts.layer;
                item.TagName = facts.tag;
                item.ApplyLayerAndTag = true;
                item.IsActive = facts.active;
                item.ComponentTypes = facts.componentTypes;
                item.ObjectId = facts.identifier;
                item.ObjectName = facts.name;
                item.ParentId = facts.parentIdentifier;
                item.PrefabClass = facts.classId;
                item.ChildIdsByClass = facts.children;
                return item;
            }
            catch (Exception error)
            {
                Debug.LogWarning(ObjectCaptureWarning + go.name + CaptureWarningSeparator + error);
                return null;
            }
        }

        // Each payload is a stream of its own: its object numbers and names must not depend on
        // the records written before it, which a restore may skip or take in another order.
        static byte[] PayloadOf(Component component)
        {
            using (new NestedSessionScope())
                return VireoSerializer.SerializeForRefill(component);
        }

        // The component hears that it is about to be stored; a handler's bytes go in as they are.
        static StoredData DataFor(LevelCaptureCore.StorePair pair)
        {
            Component component = pair.component;
            IStoreNotifications notified = component as IStoreNotifications;
            if (notified != null)
                notified.BeforeStore();
            StoredData data = new StoredData();
            data.ComponentType = pair.typeName;
            data.OwnerClass = pair.info.KindId;
            data.OwnerId = component.gameObject.GetComponent<UniqueIdentifier>().ObjectId;
            IComponentPacker handler;
            if (ComponentHandlers.TryGetValue(component.GetType(), out handler))
                data.Payload = handler.Pack(component);
            else
                data.Payload = PayloadOf(component);
            return data;
        }

        static string DataWarning(Component component, Exception error)
        {
            return ComponentCaptureWarning + component.GetType().Name + ComponentWarningMiddle + component.gameObject.name +
                   CaptureWarningSeparator + error;
        }
    }

    // A member holding a point in game time, stored as its offset from the moment of saving.
    public class TimeOffsetConverter : IMemberConverter
    {
        public object ConvertOut(object value)
        {
            return (float)((double)(float)value - Time.time);
        }

        public object ConvertIn(object stored)
        {
            return (float)((double)Time.time + (float)stored);
        }
    }

    // Keeps a component class out of a saved level.
    [AttributeUsage(AttributeTargets.Class, Inherited = true)]
    public class ExcludeFromCaptureAttribute : Attribute
    {
    }
}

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
    // Marks an object that a restore recreates as an empty game object, never from a prefab.
    public class EmptyObjectMarker : MonoBehaviour
    {
    }

    // An object's say in whether a level capture stores it.
    public interface IObjectStoreControl
    {
        bool ShouldStore();
    }

    // A component's say in whether a level capture stores it.
    public interface IComponentStoreControl
    {
        bool ShouldStore();
    }

    // Every class carrying it is made once when the JSON level serializer starts.
    [AttributeUsage(AttributeTargets.Class)]
    public class SerializerPluginAttribute : Attribute
    {
    }

    public delegate void StoringObjectHandler(GameObject go, ref bool store);
    public delegate void StoringComponentHandler(Component component, ref bool store);

    // Turns the running level, or one object tree of it, into JSON text and back.
    public static partial class JSONLevelSerializer
    {
        public const string CapturingMessage = "OnCapturing";
        public const string CaptureSection = "Storing";
        public const string HelperSection = "Helper";
        public const string ItemTextFormat = "{0} of kind {1} under {2}";
        public const string ItemFailedPrefix = "The object ";
        public const string FailedMiddle = " could not be stored: ";
        public const string DataFailedPrefix = "A component of type ";
        public const string DataFailedSecond = " on ";
        public const string TraceFormat = "Storing {0} {1} ({2})";
        public const string TraceEnd = "Stored";

        // One saved level or object tree.
        public class LevelSnapshot
        {
            public string name;
            public List<StoredData> storedObjectNames = new List<StoredData>();
            public List<StoredItem> storedItems = new List<StoredItem>();
            public string rootIdentifier;
        }

        // One stored game object.
        public class StoredItem
        {
            public string tag = string.Empty;
            public List<string> pendingObjects = new List<string>();
            public Dictionary<string, List<string>> children = new Dictionary<string, List<string>>();
            public string classId = string.Empty;
            public Dictionary<string, bool> components = new Dictionary<string, bool>();
            public GameObject gameObject;
            public string name = string.Empty;
            public string identifier = string.Empty;
            public string parentIdentifier;
            public bool active;
            public bool createEmptyObject;
            public int layer;
            public bool hasLayerAndTag;

            public override string ToString()
            {
                return string.Format(ItemTextFormat, identifier, classId, parentIdentifier);
            }
        }

        // One stored component: its state is JSON text, or the Base64 of a custom serializer's bytes.
        public class StoredData
        {
            public string classId;
            public string data;
            public string name;
            public string type;
        }

        // Free helpers for scripts.
        public class Helper
        {
            public void ReportProgress(string section, float fraction)
            {
                RaiseProgress(HelperSection, 0.5f);
            }

            public void LoadInto(object target, string text)
            {
                VireoSerializer.JSONRefillFrom(text, target);
            }
        }

        static Dictionary<string, GameObject> allPrefabs;
        static int prefabsCleanedAt = -1;
        public static HashSet<string> IgnoreTypes;
        public static Dictionary<Type, IComponentPacker> CustomSerializers;
        static readonly List<object> plugins = new List<object>();
        static int collectionSuppression;

        static StoringObjectHandler storingObject;
        static StoringComponentHandler storingComponent = (Component c, ref bool store) => { };
        static Action<string, float> progress = (section, fraction) => { };

        public static event StoringObjectHandler StoringObject
        {
            add { storingObject += value; }
            remove { storingObject -= value; }
        }

        public static event StoringComponentHandler StoringComponent
        {
            add { storingComponent += value; }
            remove { storingComponent -= value; }
        }

        public static event Action<string, float> Progress
        {
            add { progress += value; }
            remove { progress -= value; }
        }

        static JSONLevelSerializer()
        {
            allPrefabs = new Dictionary<string, GameObject>();
            IgnoreTypes = new HashSet<string>();
            CustomSerializers = new Dictionary<Type, IComponentPacker>();
            VireoSerializer.AddPrivateFieldType(typeof(AnimationClip));
            foreach (Assembly assembly in AppDomain.CurrentDomain.GetAssemblies())
            {
                LevelCaptureCore.Scan(assembly, typeof(SerializerPluginAttribute), (t, a) => plugins.Add(Activator.CreateInstance(t)));
                LevelCaptureCore.Scan(assembly, typeof(PacksComponentAttribute), AddPacker);
            }
            LevelCaptureCore.AddLoadedPrefabs(allPrefabs);
            InitializeSavedGames();
            InitializeTransfer();
        }

        static void AddPacker(Type type, Attribute attribute)
        {
            CustomSerializers[((PacksComponentAttribute)attribute).servedType] = Activator.CreateInstance(type) as IComponentPacker;
        }

        public static void RegisterCustomSerializers()
        {
            LevelCaptureCore.Scan(Assembly.GetCallingAssembly(), typeof(PacksComponentAttribute), AddPacker);
        }

        public static Dictionary<string, GameObject> AllPrefabs
        {
            get { return allPrefabs = LevelCaptureCore.Pruned(allPrefabs, ref prefabsCleanedAt); }
            set { allPrefabs = value; }
        }

        public static void RegisterPrefabsFromResources(string path)
        {
            LevelCaptureCore.AddPrefabsFromResources(path, () => AllPrefabs);
        }

        public static void IgnoreType(string typeName) { IgnoreTypes.Add(typeName); }
        public static void UnIgnoreType(string typeName) { IgnoreTypes.Remove(typeName); }

        public static void IgnoreType(Type type)
        {
            if (type.FullName != null)
                IgnoreTypes.Add(type.FullName);
        }

        public static void SuppressCollection() { ++collectionSuppression; }
        public static void AllowCollection() { --collectionSuppression; }
        public static bool ShouldCollect { get { return collectionSuppression <= 0; } }

        public static void RaiseProgress(string section, float fraction)
        {
            progress(section, fraction);
        }

        // The binary twin's flag: while set, routines and animation waits stand still.
        public static bool IsDeserializing
        {
            get { return LevelSerializer.IsRestoring; }
            set { LevelSerializer.IsRestoring = value; }
        }

        public static string SerializeLevel()
        {
            return SerializeLevel(false);
        }

        public static string SerializeLevel(bool urgent)
        {
            if (IsSuspended && !urgent)
                return SuspendedLevelData();
            Resources.UnloadUnusedAssets();
            if (ShouldCollect)
                GC.Collect();
            string text = Capture(null);
            if (ShouldCollect)
                GC.Collect();
            return text;
        }

        public static string SerializeObjectTree(GameObject root)
        {
            if (root.GetComponent<UniqueIdentifier>() == null)
                ExtendedStoreInformation.AddIdentifiersToTree(root);
            UniqueIdentifier identifier = root.GetComponent<UniqueIdentifier>();
            return Capture(identifier != null ? identifier.ObjectId : null);
        }

        public static bool IsInSubtree(UniqueIdentifier identifier, string rootId)
        {
            return LevelCaptureCore.IsInSubtree(identifier, rootId);
        }

        public static List<StoreInformation> GetChildStoreInformation(GameObject go)
        {
            return LevelCaptureCore.ChildStoreInformation(go);
        }

        // A JSON capture also takes the objects that only carry the force-store marker.
        static string Capture(string rootId)
        {
            using (new TraceScope())
            using (new JSONModeScope())
            using (new SessionScope())
            {
                LevelSnapshot snapshot = new LevelSnapshot();
                snapshot.name = Application.loadedLevelName;
                snapshot.rootIdentifier = string.IsNullOrEmpty(rootId) ? null : rootId;
                LevelCaptureCore.Walk(rootId, true, go => LevelCaptureCore.RaiseObjectCheck(storingObject, go),
                                      component => LevelCaptureCore.ComponentAllowed(storingComponent, IgnoreTypes, component), ItemFor,
                                      DataFor, RaiseProgress, CaptureSection, DataWarning, false, snapshot.storedItems,
                                      snapshot.storedObjectNames);
                return VireoSerializer.JSONSerialize(snapshot);
            }
        }

        static StoredItem ItemFor(GameObject go)
        {
            try
            {
                LevelCaptureCore.ItemFacts facts = LevelCaptureCore.ReadItem(go, CapturingMessage);
                StoredItem item = new StoredItem();
                item.createEmptyObject = facts.madeEmpty;
                item.active = facts.active;
                item.layer = facts.layer;
                item.tag = facts.tag;
                item.hasLayerAndTag = true;
                item.components = facts.componentTypes;
                item.identifier = facts.identifier;
                item.name = facts.name;
                item.parentIdentifier = facts.parentIdentifier;
                item.classId = facts.classId;
                item.children = facts.children;
                return item;
            }
            catch (Exception error)
            {
                Debug.LogWarning(ItemFailedPrefix + go.name + FailedMiddle + error);
                return null;
            }
        }

        // A packer's bytes are its own binary form, whatever the capture's mode: the restore
        // and the packers' late actions read them outside any JSON scope. They travel as Base64,
        // which the text of the record keeps exactly.
        public static byte[] PackerBytes(IComponentPacker packer, Component component)
        {
            int depth = VireoSerializer.JSONModeDepth;
            VireoSerializer.JSONModeDepth = 0;
            try
            {
                return packer.Pack(component);
            }
            finally
            {
                VireoSerializer.JSONModeDepth = depth;
            }
        }

        public static void UnpackBytes(IComponentPacker packer, byte[] data, Component component)
        {
            int depth = VireoSerializer.JSONModeDepth;
            VireoSerializer.JSONModeDepth = 0;
            try
            {
                packer.Unpack(data, component);
            }
            finally
            {
                VireoSerializer.JSONModeDepth = depth;
            }
        }

        static StoredData DataFor(LevelCaptureCore.StorePair pair)
        {
            Component component = pair.component;
            StoredData data = new StoredData();
            data.type = pair.typeName;
            data.classId = pair.info != null ? pair.info.KindId : string.Empty;
            data.name = component.gameObject.GetComponent<UniqueIdentifier>().ObjectId;
            IComponentPacker packer;
            if (CustomSerializers.TryGetValue(component.GetType(), out packer) && packer != null)
                data.data = Convert.ToBase64String(PackerBytes(packer, component));
            else
                data.data = VireoSerializer.JSONSerializeForRefill(component);
            return data;
        }

        static string DataWarning(Component component, Exception error)
        {
            return DataFailedPrefix + component.GetType().AssemblyQualifiedName + DataFailedSecond + component.name + FailedMiddle + error;
        }
    }
}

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

        class StorePair
        {
            public Component component;
            public StoreInformation info;
            public string typeName;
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
                Scan(assembly, typeof(SerializerPluginAttribute), (t, a) => plugins.Add(Activator.CreateInstance(t)));
                Scan(assembly, typeof(PacksComponentAttribute), AddPacker);
            }
            foreach (GameObject go in Resources.FindObjectsOfTypeAll(typeof(GameObject)).OfType<GameObject>())
            {
                PrefabOrigin origin = go.GetComponent<PrefabOrigin>();
                if (origin == null || origin.Awakened || allPrefabs.ContainsKey(origin.KindId))
                    continue;
                allPrefabs[origin.KindId] = go;
            }
            InitializeSavedGames();
            InitializeTransfer();
        }

        static void AddPacker(Type type, Attribute attribute)
        {
            CustomSerializers[((PacksComponentAttribute)attribute).servedType] = Activator.CreateInstance(type) as IComponentPacker;
        }

        // Only the attribute's own assembly and those built against it can carry it; the class
        // libraries are not scanned (reading their attributes loads more of them).
        static bool CanCarry(Assembly assembly, Type attributeType)
        {
            Assembly home = attributeType.Assembly;
            if (assembly == home)
                return true;
            string name = home.GetName().Name;
            foreach (AssemblyName reference in assembly.GetReferencedAssemblies())
                if (reference.Name == name)
                    return true;
            return false;
        }

        // A failure ends the scan of that assembly; the other scans go on.
        static void Scan(Assembly assembly, Type attributeType, Action<Type, Attribute> handler)
        {
            try
            {
                if (!CanCarry(assembly, attributeType))
                    return;
                foreach (Type type in assembly.GetTypes())
                    foreach (Attribute attribute in type.GetCustomAttributes(attributeType, false))
                        handler(type, attribute);
            }
            catch (Exception)
            {
            }
        }

        public static void RegisterCustomSerializers()
        {
            Scan(Assembly.GetCallingAssembly(), typeof(PacksComponentAttribute), AddPacker);
        }

        public static Dictionary<string, GameObject> AllPrefabs
        {
            get
            {
                if (Time.frameCount != prefabsCleanedAt)
                {
                    allPrefabs = allPrefabs.Where(entry => entry.Value != null).ToDictionary(entry => entry.Key, entry => entry.Value);
                    prefabsCleanedAt = Time.frameCount;
                }
                return allPrefabs;
            }
            set { allPrefabs = value; }
        }

        public static void RegisterPrefabsFromResources(string path)
        {
            Dictionary<string, GameObject> found = Resources.LoadAll(path, typeof(GameObject)).OfType<GameObject>()
                .Where(go => go.GetComponent<UniqueIdentifier>() != null)
                .ToDictionary(go => go.GetComponent<UniqueIdentifier>().KindId, go => go);
            Dictionary<string, GameObject> prefabs = AllPrefabs;
            foreach (KeyValuePair<string, GameObject> entry in found)
                if (!prefabs.ContainsKey(entry.Key))
                    prefabs.Add(entry.Key, entry.Value);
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
            GameObject go = UniqueIdentifier.FindByIdOrName(identifier.ObjectId);
            if (go == null)
                return false;
            for (Transform t = go.transform; t != null; t = t.parent)
            {
                UniqueIdentifier found = t.gameObject.GetComponent<UniqueIdentifier>();
                if (found != null && string.Equals(found.ObjectId, rootId, StringComparison.Ordinal))
                    return true;
            }
            return false;
        }

        public static List<StoreInformation> GetChildStoreInformation(GameObject go)
        {
            List<StoreInformation> found = new List<StoreInformation>();
            CollectChildStoreInformation(go.transform, found);
            return found;
        }

        static void CollectChildStoreInformation(Transform parent, List<StoreInformation> found)
        {
            for (int i = 0; i < parent.childCount; ++i)
            {
                Transform child = parent.GetChild(i);
                StoreInformation info = child.gameObject.GetComponent<StoreInformation>();
                if (info != null && info is PrefabOrigin)
                    continue;
                if (info != null)
                    found.Add(info);
                CollectChildStoreInformation(child, found);
            }
        }

        static bool PassesSubtree(UniqueIdentifier identifier, string rootId)
        {
            return string.IsNullOrEmpty(rootId) || string.Equals(identifier.ObjectId, rootId, StringComparison.Ordinal) ||
                   IsInSubtree(identifier, rootId);
        }

        static bool ObjectAllowed(GameObject go)
        {
            IObjectStoreControl control = ScriptHelpers.FindInterface<IObjectStoreControl>(go);
            return control == null || control.ShouldStore();
        }

        static bool RaiseStoringObject(GameObject go)
        {
            bool store = true;
            StoringObjectHandler handlers = storingObject;
            if (handlers != null)
                handlers(go, ref store);
            return store;
        }

        static bool ComponentAllowed(Component component)
        {
            if (component == null)
                return false;
            bool store = true;
            StoringComponentHandler handlers = storingComponent;
            if (handlers != null)
                handlers(component, ref store);
            if (!store)
                return false;
            IComponentStoreControl control = component as IComponentStoreControl;
            if (control != null && !control.ShouldStore())
                return false;
            Type type = component.GetType();
            return !type.IsDefined(typeof(ExcludeFromCaptureAttribute), true) && !IgnoreTypes.Contains(type.FullName);
        }

        static string Capture(string rootId)
        {
            using (new TraceScope())
            using (new JSONModeScope())
            using (new SessionScope())
            {
                LevelSnapshot snapshot = new LevelSnapshot();
                snapshot.name = Application.loadedLevelName;
                snapshot.rootIdentifier = string.IsNullOrEmpty(rootId) ? null : rootId;
                List<UniqueIdentifier> identifiers = new List<UniqueIdentifier>(UniqueIdentifier.LiveIdentifiers);

                foreach (UniqueIdentifier identifier in identifiers)
                {
                    if (identifier == null || !PassesSubtree(identifier, rootId))
                        continue;
                    GameObject go = identifier.gameObject;
                    if (go == null || !ObjectAllowed(go) || !RaiseStoringObject(go))
                        continue;
                    StoredItem item = ItemFor(go);
                    if (item != null)
                        snapshot.storedItems.Add(item);
                }

                List<GameObject> objects = new List<GameObject>();
                HashSet<GameObject> seen = new HashSet<GameObject>();
                foreach (UniqueIdentifier identifier in identifiers)
                {
                    if (identifier == null)
                        continue;
                    GameObject go = identifier.gameObject;
                    if (go == null || (go.GetComponent<StoreInformation>() == null && go.GetComponent<ForceStoreMarker>() == null))
                        continue;
                    if (!PassesSubtree(identifier, rootId) || !ObjectAllowed(go) || !seen.Add(go))
                        continue;
                    objects.Add(go);
                }
                List<StorePair> pairs = new List<StorePair>();
                foreach (GameObject go in objects)
                {
                    if (!RaiseStoringObject(go))
                        continue;
                    StoreInformation info = go.GetComponent<StoreInformation>();
                    foreach (Component component in go.GetComponents<Component>())
                    {
                        if (!ComponentAllowed(component))
                            continue;
                        string typeName = component.GetType().FullName;
                        // An object taken only for its force-store marker stores every component.
                        if (info != null && !info.KeepEveryComponent && !info.ComponentNames.Contains(typeName))
                            continue;
                        pairs.Add(new StorePair { component = component, info = info, typeName = typeName });
                    }
                }
                // Ordinal and stable: the order must not depend on the player's culture.
                List<StorePair> ordered = pairs.OrderBy(p => p.info != null ? p.info.ObjectId : ScriptHelpers.GetId(p.component.gameObject), StringComparer.Ordinal)
                    .ThenBy(p => p.typeName, StringComparer.Ordinal).ToList();
                int processed = 0;
                foreach (StorePair pair in ordered)
                {
                    StoredData data = DataFor(pair, ref processed, ordered.Count);
                    if (data != null)
                        snapshot.storedObjectNames.Add(data);
                }
                return VireoSerializer.JSONSerialize(snapshot);
            }
        }

        static StoredItem ItemFor(GameObject go)
        {
            try
            {
                StoredItem item = new StoredItem();
                item.createEmptyObject = go.GetComponent<EmptyObjectMarker>() != null;
                item.active = go.activeInHierarchy;
                item.layer = go.layer;
                item.tag = go.tag;
                item.hasLayerAndTag = true;
                foreach (Component component in go.GetComponents<Component>())
                    if (component != null)
                        item.components[component.GetType().FullName] = true;
                item.identifier = go.GetComponent<UniqueIdentifier>().ObjectId;
                item.name = go.name;
                Transform parent = go.transform.parent;
                UniqueIdentifier parentId = parent != null ? parent.GetComponent<UniqueIdentifier>() : null;
                item.parentIdentifier = parentId != null ? parentId.ObjectId : null;
                PrefabOrigin origin = go.GetComponent<PrefabOrigin>();
                item.classId = origin != null ? origin.KindId : string.Empty;
                if (go.GetComponent<SaveNotifyMarker>() != null)
                    go.SendMessage(CapturingMessage, SendMessageOptions.DontRequireReceiver);
                if (origin != null)
                {
                    foreach (StoreInformation child in GetChildStoreInformation(go))
                    {
                        List<string> ids;
                        if (!item.children.TryGetValue(child.KindId, out ids))
                            item.children[child.KindId] = ids = new List<string>();
                        ids.Add(child.ObjectId);
                    }
                }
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

        static StoredData DataFor(StorePair pair, ref int processed, int total)
        {
            Component component = pair.component;
            try
            {
                bool tracing = ScriptHelpers.ShouldTrace;
                if (tracing)
                {
                    ScriptHelpers.Trace(TraceFormat, ScriptHelpers.GetPath(component.gameObject), component.GetType().Name, pair.typeName);
                    ScriptHelpers.Indent();
                }
                StoredData data = new StoredData();
                data.type = pair.typeName;
                data.classId = pair.info != null ? pair.info.KindId : string.Empty;
                data.name = component.gameObject.GetComponent<UniqueIdentifier>().ObjectId;
                IComponentPacker packer;
                if (CustomSerializers.TryGetValue(component.GetType(), out packer) && packer != null)
                    data.data = Convert.ToBase64String(PackerBytes(packer, component));
                else
                    data.data = VireoSerializer.JSONSerializeForRefill(component);
                if (tracing)
                {
                    ScriptHelpers.Unindent();
                    ScriptHelpers.Trace(TraceEnd);
                }
                ++processed;
                RaiseProgress(CaptureSection, (float)processed / total);
                return data;
            }
            catch (Exception error)
            {
                ++processed;
                RaiseProgress(CaptureSection, (float)processed / total);
                Debug.LogWarning(DataFailedPrefix + component.GetType().AssemblyQualifiedName + DataFailedSecond + component.name + FailedMiddle + error);
                return null;
            }
        }
    }
}

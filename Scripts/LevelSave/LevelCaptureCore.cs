using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using ScriptUtilities;
using VireoEngine;
using Debug = VireoEngine.Debug;

namespace Serialization
{
    // What both level captures take and the order they walk it in: the live identifiers, the
    // objects a capture may store, the components it keeps, each object's facts and each
    // component's record with its trace and progress. A save writes the facts into its own
    // records and stores a component's state in its own form.
    static class LevelCaptureCore
    {
        public const string TraceFormat = "Storing {0} {1} ({2})";
        public const string TraceEnd = "Stored";

        public class StorePair
        {
            public Component component;
            public StoreInformation info;
            public string typeName;
        }

        // What a capture reads from one stored object, in the order it reads it.
        public class ItemFacts
        {
            public bool madeEmpty;
            public bool active;
            public int layer;
            public string tag;
            public Dictionary<string, bool> componentTypes = new Dictionary<string, bool>();
            public string identifier;
            public string name;
            public string parentIdentifier;
            public string classId;
            public Dictionary<string, List<string>> children = new Dictionary<string, List<string>>();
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
        public static void Scan(Assembly assembly, Type attributeType, Action<Type, Attribute> handler)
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

        // The prefabs of the loaded assets, the first of each class identifier.
        public static void AddLoadedPrefabs(Dictionary<string, GameObject> registry)
        {
            foreach (GameObject go in Resources.FindObjectsOfTypeAll(typeof(GameObject)).OfType<GameObject>())
            {
                PrefabOrigin origin = go.GetComponent<PrefabOrigin>();
                if (origin == null || origin.Awakened || registry.ContainsKey(origin.KindId))
                    continue;
                registry[origin.KindId] = go;
            }
        }

        // The registry without its destroyed prefabs, pruned at most once a frame.
        public static Dictionary<string, GameObject> Pruned(Dictionary<string, GameObject> registry, ref int prunedFrame)
        {
            if (Time.frameCount != prunedFrame)
            {
                registry = registry.Where(entry => entry.Value != null).ToDictionary(entry => entry.Key, entry => entry.Value);
                prunedFrame = Time.frameCount;
            }
            return registry;
        }

        // The registry is asked for once the resources are loaded.
        public static void AddPrefabsFromResources(string path, Func<Dictionary<string, GameObject>> registryOf)
        {
            Dictionary<string, GameObject> found = Resources.LoadAll(path, typeof(GameObject)).OfType<GameObject>()
                .Where(go => go.GetComponent<UniqueIdentifier>() != null)
                .ToDictionary(go => go.GetComponent<UniqueIdentifier>().KindId, go => go);
            Dictionary<string, GameObject> registry = registryOf();
            foreach (KeyValuePair<string, GameObject> entry in found)
                if (!registry.ContainsKey(entry.Key))
                    registry.Add(entry.Key, entry.Value);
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

        // Depth first; a nested prefab instance and its subtree are the instance's own.
        public static List<StoreInformation> ChildStoreInformation(GameObject go)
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

        public static bool RaiseObjectCheck(StoringObjectHandler handlers, GameObject go)
        {
            bool store = true;
            if (handlers != null)
                handlers(go, ref store);
            return store;
        }

        public static bool ComponentAllowed(StoringComponentHandler handlers, HashSet<string> ignoredTypes, Component component)
        {
            if (component == null)
                return false;
            bool store = true;
            if (handlers != null)
                handlers(component, ref store);
            if (!store)
                return false;
            IComponentStoreControl control = component as IComponentStoreControl;
            if (control != null && !control.ShouldStore())
                return false;
            Type type = component.GetType();
            return !type.IsDefined(typeof(ExcludeFromCaptureAttribute), true) && !ignoredTypes.Contains(type.FullName);
        }

        // The walk of one capture: every live identifier of the subtree (or the level) that its
        // rules allow gives an item; the objects that carry store information (and, where the
        // save takes them, the force-stored ones) give their components, ordered by owner and
        // type, ordinal and stable so the order does not depend on the player's culture.
        public static void Walk<TItem, TData>(string rootId, bool takeForceStored, Func<GameObject, bool> objectCheck,
                                              Func<Component, bool> componentAllowed, Func<GameObject, TItem> itemFor,
                                              Func<StorePair, TData> dataFor, Action<string, float> progress, string section,
                                              Func<Component, Exception, string> dataWarning, bool traceOwner, List<TItem> items, List<TData> records)
            where TItem : class
            where TData : class
        {
            List<UniqueIdentifier> identifiers = new List<UniqueIdentifier>(UniqueIdentifier.LiveIdentifiers);

            foreach (UniqueIdentifier identifier in identifiers)
            {
                if (identifier == null || !PassesSubtree(identifier, rootId))
                    continue;
                GameObject go = identifier.gameObject;
                if (go == null || !ObjectAllowed(go) || !objectCheck(go))
                    continue;
                TItem item = itemFor(go);
                if (item != null)
                    items.Add(item);
            }

            List<GameObject> objects = new List<GameObject>();
            HashSet<GameObject> seen = new HashSet<GameObject>();
            foreach (UniqueIdentifier identifier in identifiers)
            {
                if (identifier == null)
                    continue;
                GameObject go = identifier.gameObject;
                if (go == null || (go.GetComponent<StoreInformation>() == null && (!takeForceStored || go.GetComponent<ForceStoreMarker>() == null)))
                    continue;
                if (!PassesSubtree(identifier, rootId) || !ObjectAllowed(go) || !seen.Add(go))
                    continue;
                objects.Add(go);
            }
            List<StorePair> pairs = new List<StorePair>();
            foreach (GameObject go in objects)
            {
                if (!objectCheck(go))
                    continue;
                StoreInformation info = go.GetComponent<StoreInformation>();
                foreach (Component component in go.GetComponents<Component>())
                {
                    if (!componentAllowed(component))
                        continue;
                    string typeName = component.GetType().FullName;
                    // An object taken only for its force-store marker stores every component.
                    if (info != null && !info.KeepEveryComponent && !info.ComponentNames.Contains(typeName))
                        continue;
                    pairs.Add(new StorePair { component = component, info = info, typeName = typeName });
                }
            }
            List<StorePair> ordered = pairs.OrderBy(p => p.info != null ? p.info.ObjectId : ScriptHelpers.GetId(p.component.gameObject), StringComparer.Ordinal)
                .ThenBy(p => p.typeName, StringComparer.Ordinal).ToList();
            int processed = 0;
            foreach (StorePair pair in ordered)
            {
                TData data = Store(pair, dataFor, ref processed, ordered.Count, progress, section, dataWarning, traceOwner);
                if (data != null)
                    records.Add(data);
            }
        }

        // One component's record inside its trace (which names the owner's identifier or the
        // component's type, as the save has it); progress counts it whether or not it failed.
        static TData Store<TData>(StorePair pair, Func<StorePair, TData> dataFor, ref int processed, int total,
                                  Action<string, float> progress, string section, Func<Component, Exception, string> dataWarning,
                                  bool traceOwner)
            where TData : class
        {
            Component component = pair.component;
            try
            {
                bool tracing = ScriptHelpers.ShouldTrace;
                if (tracing)
                {
                    ScriptHelpers.Trace(TraceFormat, ScriptHelpers.GetPath(component.gameObject), component.GetType().Name,
                                        traceOwner ? pair.info.ObjectId : pair.typeName);
                    ScriptHelpers.Indent();
                }
                TData data = dataFor(pair);
                if (tracing)
                {
                    ScriptHelpers.Unindent();
                    ScriptHelpers.Trace(TraceEnd);
                }
                ++processed;
                progress(section, (float)processed / total);
                return data;
            }
            catch (Exception error)
            {
                ++processed;
                progress(section, (float)processed / total);
                Debug.LogWarning(dataWarning(component, error));
                return null;
            }
        }

        // An object's facts; an object with the capture marker hears the capturing message once
        // its own facts are read, before its children's identifiers are.
        public static ItemFacts ReadItem(GameObject go, string capturingMessage)
        {
            ItemFacts facts = new ItemFacts();
            facts.madeEmpty = go.GetComponent<EmptyObjectMarker>() != null;
            facts.active = go.activeInHierarchy;
            facts.layer = go.layer;
            facts.tag = go.tag;
            foreach (Component component in go.GetComponents<Component>())
                if (component != null)
                    facts.componentTypes[component.GetType().FullName] = true;
            facts.identifier = go.GetComponent<UniqueIdentifier>().ObjectId;
            facts.name = go.name;
            Transform parent = go.transform.parent;
            UniqueIdentifier parentId = parent != null ? parent.GetComponent<UniqueIdentifier>() : null;
            facts.parentIdentifier = parentId != null ? parentId.ObjectId : null;
            PrefabOrigin origin = go.GetComponent<PrefabOrigin>();
            facts.classId = origin != null ? origin.KindId : string.Empty;
            if (go.GetComponent<SaveNotifyMarker>() != null)
                go.SendMessage(capturingMessage, SendMessageOptions.DontRequireReceiver);
            if (origin != null)
            {
                foreach (StoreInformation child in ChildStoreInformation(go))
                {
                    List<string> ids;
                    if (!facts.children.TryGetValue(child.KindId, out ids))
                        facts.children[child.KindId] = ids = new List<string>();
                    ids.Add(child.ObjectId);
                }
            }
            return facts;
        }
    }
}

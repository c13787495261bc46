using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using ScriptUtilities;
using VireoEngine;
using Debug = VireoEngine.Debug;
using Object = VireoEngine.Object;

namespace Serialization
{
    public delegate void CancelableObjectHandler(GameObject go, ref bool cancel);
    public delegate void CancelableComponentHandler(GameObject go, string typeName, ref bool cancel);

    // The restore both level loaders run: the same steps, guards, events and overlay over a
    // save's own records. Static state lives per closed loader type (overlay texture, events),
    // so a JSON restore never raises the binary loader's events nor the other way round. A save
    // supplies how its records read, how a stored state is applied, and the few steps that are
    // its own.
    public abstract class LevelLoaderCore<TLevel, TItem, TData> : MonoBehaviour
        where TLevel : class, new()
        where TItem : class
        where TData : class
    {
        public const float RestoringFixedStep = 9.0f;
        public const string PreparingSection = "Initializing";
        public const string RestoringSection = "Restoring";
        public const string EmptyObjectName = "Empty Restored Object";
        public const float RemoveDelay = 0.1f;
        public const float FadePerRepaint = 0.02f;

        public TLevel Data;
        public GameObject Last;
        public Action<GameObject, List<GameObject>> WhenCompleted = (root, restored) => { };
        public GameObject RootObject;
        Dictionary<string, int> childIdCounters = new Dictionary<string, int>();
        public bool DontDelete;
        public float alpha = 1f;
        public bool loading = true;
        public bool showGUI = true;
        public float timeScaleAfterLoading = 1f;
        bool started;

        static Texture2D overlayTexture;
        static readonly object eventLock = new object();

        static CancelableObjectHandler creatingGameObject = (GameObject go, ref bool cancel) => { };
        static CancelableObjectHandler destroyingObject = (GameObject go, ref bool cancel) => { };
        static CancelableObjectHandler restoringObject = (GameObject go, ref bool cancel) => { };
        static CancelableComponentHandler restoringComponent = (GameObject go, string typeName, ref bool cancel) => { };
        static Action<Component> componentRestored = component => { };

        public static event CancelableObjectHandler CreatingGameObject
        {
            add { lock (eventLock) creatingGameObject += value; }
            remove { lock (eventLock) creatingGameObject -= value; }
        }

        public static event CancelableObjectHandler DestroyingObject
        {
            add { lock (eventLock) destroyingObject += value; }
            remove { lock (eventLock) destroyingObject -= value; }
        }

        public static event CancelableObjectHandler RestoringObject
        {
            add { lock (eventLock) restoringObject += value; }
            remove { lock (eventLock) restoringObject -= value; }
        }

        public static event CancelableComponentHandler RestoringComponent
        {
            add { lock (eventLock) restoringComponent += value; }
            remove { lock (eventLock) restoringComponent -= value; }
        }

        public static event Action<Component> ComponentRestored
        {
            add { lock (eventLock) componentRestored += value; }
            remove { lock (eventLock) componentRestored -= value; }
        }

        // The one engine component restored from the final actions, once transforms and
        // colliders are back, so restoring them does not disturb the body's state.
        static readonly Type DeferredType = typeof(Rigidbody);

        // How a save's records read.
        protected abstract List<TItem> Items(TLevel level);
        protected abstract List<TData> Components(TLevel level);
        protected abstract string RootId(TLevel level);
        protected abstract string ItemId(TItem item);
        protected abstract string ItemName(TItem item);
        protected abstract string ItemClass(TItem item);
        protected abstract bool ItemMadeEmpty(TItem item);
        protected abstract void SetItemObject(TItem item, GameObject go);
        protected abstract List<string> ItemPendingIds(TItem item);
        protected abstract Dictionary<string, List<string>> ItemChildIds(TItem item);
        protected abstract Dictionary<string, bool> ItemComponentTypes(TItem item);
        protected abstract bool ItemActive(TItem item);
        protected abstract bool ItemHasLayerAndTag(TItem item);
        protected abstract int ItemLayer(TItem item);
        protected abstract string ItemTag(TItem item);
        protected abstract string ItemParentId(TItem item);
        protected abstract string DataOwnerId(TData data);
        protected abstract string DataType(TData data);

        // What is the save's own: its serializer's registries, flags and state format.
        protected abstract void RaiseProgress(string section, float fraction);
        protected abstract bool CollectionAllowed { get; }
        protected abstract Dictionary<string, GameObject> PrefabRegistry { get; }
        protected abstract IEnumerable<StoreInformation> ChildIdentities(GameObject go);
        protected abstract void ApplyStoredState(TData entry, Component component, Type type);
        // The restoring flags the save's serializer clears at the end.
        protected abstract void ClearRestoringFlags();
        // The core's counting scope around the component restore, or null where the save leaves
        // the core's counter as it is.
        protected abstract IDisposable OpenCountingScope();
        // Whether the stored objects that exist already are collected first, so they get the
        // restored message too.
        protected abstract bool NotifiesExistingObjects { get; }

        void Awake()
        {
            timeScaleAfterLoading = Time.timeScale;
            if (overlayTexture == null)
                overlayTexture = new Texture2D(1, 1);
        }

        void OnLevelWasLoaded(int level)
        {
            if (started)
                return;
            started = true;
            timeScaleAfterLoading = Time.timeScale;
            StartCoroutine(RestoreLevel());
        }

        IEnumerator RestoreLevel()
        {
            yield return StartCoroutine(Restore(2, 0f));
        }

        void OnGUI()
        {
            if (!showGUI)
                return;
            if (!loading && Event.current.type == EventType.Repaint)
                alpha = Mathf.Clamp01(alpha - FadePerRepaint);
            else if (Mathf.Abs(alpha) < float.Epsilon)
                Destroy(gameObject);
            if (Mathf.Abs(alpha) > float.Epsilon)
            {
                overlayTexture.SetPixel(0, 0, new Color(1, 1, 1, alpha));
                overlayTexture.Apply();
                // The engine draws on repaint events only; stretched, one quad, neutral tint.
                if (Event.current.type == EventType.Repaint)
                {
                    InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
                    arguments.screenRect = new Rect(0, 0, Screen.width, Screen.height);
                    arguments.texture = overlayTexture;
                    arguments.sourceRect = new Rect(0, 0, 1, 1);
                    arguments.color = new Color32(128, 128, 128, 128);
                    Graphics.DrawTexture(ref arguments);
                }
            }
        }

        public static void SetActiveTree(GameObject go, bool active)
        {
            go.SetActive(active);
            foreach (Transform child in go.transform)
                if (child.gameObject.GetComponent<StoreInformation>() == null)
                    SetActiveTree(child.gameObject, active);
        }

        void Progress(string section, float fraction)
        {
            RaiseProgress(section, fraction);
        }

        bool HasItem(string identifier)
        {
            return Items(Data).Any(item => string.Equals(ItemId(item), identifier, StringComparison.Ordinal));
        }

        // The steps run in one frame; each element runs in its own guard, and whatever fails,
        // the fixed step, the time scale, the restore flag and the overlay come back at the end.
        public IEnumerator Restore(int framesToWait, float restoreTimeScale)
        {
            float savedFixedDeltaTime = Time.fixedDeltaTime;
            bool fixedStepBack = false, scaleBack = false;
            TraceScope trace = null;
            List<UniqueIdentifier> createdIdentifiers = new List<UniqueIdentifier>();
            List<GameObject> restoredObjects = new List<GameObject>();
            VireoSerializer.DetachedDeferredState pendingWork = null;
            Time.fixedDeltaTime = RestoringFixedStep;
            try
            {
                while (framesToWait-- > 0)
                    yield return new WaitForEndOfFrame();
                if (Data == null)
                    Data = new TLevel();
                Prepare(restoreTimeScale);
                Guard("destroying", () => DestroyAbsent());
                Guard("creating", () => CreateMissing(createdIdentifiers));
                Guard("activating", () => PruneAndActivate(restoredObjects));
                Guard("checking the root", () =>
                {
                    Progress(PreparingSection, 0.85f);
                    if (RootObject != null && UniqueIdentifier.FindByIdOrName(RootId(Data)) == null)
                        ScriptHelpers.Log("The root object is no longer in the level");
                });
                Guard("parenting", () => SetParents());
                Time.timeScale = restoreTimeScale;
                Progress(PreparingSection, 1f);
                trace = new TraceScope();
                IDisposable counting = OpenCountingScope();
                SessionScope session = new SessionScope();
                try
                {
                    RestoreComponents();
                }
                finally
                {
                    pendingWork = VireoSerializer.DetachDeferredState();
                    DisposeQuietly(session);
                    if (counting != null)
                        counting.Dispose();
                }
                Guard("running the late work", () => VireoSerializer.RunDetachedDeferredWork(pendingWork, 2, false));
                Time.fixedDeltaTime = savedFixedDeltaTime;
                fixedStepBack = true;
                Time.timeScale = 1f;
                yield return new WaitForFixedUpdate();
                Time.timeScale = timeScaleAfterLoading;
                scaleBack = true;
                Guard("running the final actions", () =>
                {
                    VireoSerializer.RunDetachedDeferredWork(pendingWork, 1, true);
                    if (CollectionAllowed && restoreTimeScale == 0f)
                    {
                        Resources.UnloadUnusedAssets();
                        GC.Collect();
                    }
                });
                pendingWork = null;
                Guard("finding the root", () => FindRoot());
                foreach (UniqueIdentifier identifier in createdIdentifiers)
                {
                    if (identifier == null)
                        continue;
                    UniqueIdentifier created = identifier;
                    Guard("notifying", () =>
                    {
                        created.restoring = false;
                        created.SendMessage(JSONLevelSerializer.ResetMessage, SendMessageOptions.DontRequireReceiver);
                    });
                }
                Finish();
                Guard("completing", () => WhenCompleted(RootObject, new List<GameObject>(restoredObjects)));
            }
            finally
            {
                if (!fixedStepBack)
                    Time.fixedDeltaTime = savedFixedDeltaTime;
                if (!scaleBack)
                    Time.timeScale = timeScaleAfterLoading;
                if (pendingWork != null)
                    Guard("dropping the late work", () => VireoSerializer.RunDetachedDeferredWork(pendingWork, 0, true));
                Finish();
                if (trace != null)
                    trace.Dispose();
            }
        }

        bool finished;

        void Finish()
        {
            if (finished)
                return;
            finished = true;
            loading = false;
            ClearRestoringFlags();
            if (this != null && gameObject != null)
                Destroy(gameObject, RemoveDelay);
        }

        static void DisposeQuietly(IDisposable scope)
        {
            try
            {
                scope.Dispose();
            }
            catch (Exception error)
            {
                Debug.LogWarning("The restore's late work failed: " + error);
            }
        }

        static void Guard(string step, Action action)
        {
            try
            {
                action();
            }
            catch (Exception error)
            {
                Debug.LogWarning("The restore failed while " + step + ": " + error);
            }
        }

        void Prepare(float restoreTimeScale)
        {
            if (CollectionAllowed && restoreTimeScale == 0f)
                GC.Collect();
            Progress(PreparingSection, 0f);
            string root = RootId(Data);
            if (root != null)
                ScriptHelpers.Log((HasItem(root) ? "The snapshot holds its root " : "The snapshot lacks its root ") + root);
        }

        void DestroyAbsent()
        {
            if (DontDelete)
                return;
            HashSet<string> stored = new HashSet<string>(Items(Data).Select(item => ItemId(item)), StringComparer.Ordinal);
            List<UniqueIdentifier> absent = UniqueIdentifier.LiveIdentifiers.Where(id => id != null && !stored.Contains(id.ObjectId)).ToList();
            foreach (UniqueIdentifier identifier in absent)
            {
                try
                {
                    bool cancel = false;
                    destroyingObject(identifier.gameObject, ref cancel);
                    if (!cancel)
                        Destroy(identifier.gameObject);
                }
                catch (Exception error)
                {
                    ScriptHelpers.LogWarning("Could not destroy " + identifier.gameObject.name + " during the restore: " + error);
                }
            }
        }

        static void SetRestoring(GameObject go, bool restoring)
        {
            foreach (UniqueIdentifier identifier in go.GetComponentsInChildren<UniqueIdentifier>(true))
                identifier.restoring = restoring;
        }

        void CollectExisting(List<UniqueIdentifier> createdIdentifiers)
        {
            foreach (TItem item in Items(Data))
            {
                GameObject found = UniqueIdentifier.FindByIdOrName(ItemId(item));
                UniqueIdentifier identifier = found != null ? found.GetComponent<UniqueIdentifier>() : null;
                if (identifier != null)
                    createdIdentifiers.Add(identifier);
            }
        }

        void CreateMissing(List<UniqueIdentifier> createdIdentifiers)
        {
            if (NotifiesExistingObjects)
                CollectExisting(createdIdentifiers);
            Progress(PreparingSection, 0.25f);
            Vector3 nextPosition = new Vector3(0, 2000, 2000);
            string root = RootId(Data);
            foreach (TItem item in Items(Data))
            {
                string itemId = ItemId(item);
                if (UniqueIdentifier.FindByIdOrName(itemId) != null)
                    continue;
                try
                {
                    GameObject go;
                    GameObject prefab;
                    string classId = ItemClass(item);
                    if (!ItemMadeEmpty(item) && classId != null && PrefabRegistry.TryGetValue(classId, out prefab))
                    {
                        bool cancel = false;
                        creatingGameObject(prefab, ref cancel);
                        if (cancel)
                        {
                            Debug.LogWarning("The creation of " + ItemName(item) + " was cancelled");
                            continue;
                        }
                        SetRestoring(prefab, true);
                        Object instance;
                        try
                        {
                            instance = Instantiate(prefab, nextPosition, Quaternion.identity);
                        }
                        finally
                        {
                            SetRestoring(prefab, false);
                        }
                        go = instance as GameObject;
                        SetItemObject(item, go);
                        go.GetComponent<UniqueIdentifier>().ObjectId = itemId;
                        if (go.GetComponent<UniqueIdentifier>().ObjectId == root)
                            ScriptHelpers.Log("The root object was made from its prefab");
                        createdIdentifiers.AddRange(go.GetComponentsInChildren<UniqueIdentifier>(true));
                    }
                    else
                    {
                        go = new GameObject(EmptyObjectName);
                        SetItemObject(item, go);
                        go.transform.position = nextPosition;
                        StoreInformation info = go.AddComponent<StoreInformation>();
                        go.AddComponent<EmptyObjectMarker>();
                        go.AddComponent<SaveNotifyMarker>();
                        info.restoring = true;
                        info.ObjectId = itemId;
                        if (info.ObjectId == root)
                            ScriptHelpers.Log("The root object was made empty");
                        createdIdentifiers.Add(info);
                    }
                    nextPosition += Vector3.right * 50;
                    go.GetComponent<UniqueIdentifier>().ObjectId = itemId;
                    go.name = ItemName(item);
                    List<string> pending = ItemPendingIds(item);
                    if (pending != null && pending.Count > 0)
                    {
                        UniqueIdentifier[] ids = go.GetComponentsInChildren<UniqueIdentifier>(true);
                        for (int i = 0; i < ids.Length && i < pending.Count; ++i)
                            ids[i].ObjectId = pending[i];
                    }
                    Dictionary<string, List<string>> children = ItemChildIds(item);
                    if (children != null && children.Count > 0)
                    {
                        childIdCounters.Clear();
                        foreach (StoreInformation child in ChildIdentities(go))
                        {
                            List<string> ids;
                            if (!children.TryGetValue(child.KindId, out ids))
                                continue;
                            int n;
                            if (!childIdCounters.TryGetValue(child.KindId, out n))
                                childIdCounters[child.KindId] = n = 0;
                            if (n < ids.Count)
                                child.ObjectId = ids[n];
                            childIdCounters[child.KindId] = n + 1;
                        }
                    }
                }
                catch (Exception error)
                {
                    Debug.LogError(error);
                    ScriptHelpers.LogWarning("Could not create " + ItemName(item) + " of kind " + ItemClass(item) + ": " + error);
                }
            }
        }

        void PruneAndActivate(List<GameObject> restoredObjects)
        {
            Progress(PreparingSection, 0.75f);
            foreach (TItem item in Items(Data))
            {
                TItem current = item;
                Guard("activating an object", () =>
                {
                    GameObject go = UniqueIdentifier.FindByIdOrName(ItemId(current));
                    if (go == null)
                    {
                        // Stored names may hold braces: the text is never a format.
                        ScriptHelpers.Log((object)("No object for " + ItemName(current) + " with the identifier " + ItemId(current)));
                        return;
                    }
                    restoredObjects.Add(go);
                    Dictionary<string, bool> kept = ItemComponentTypes(current);
                    if (kept != null && kept.Count > 0)
                        foreach (Component component in go.GetComponents<Component>())
                            if (component != null && !(component is UniqueIdentifier) && !kept.ContainsKey(component.GetType().FullName))
                                Destroy(component);
                    SetActiveTree(go, ItemActive(current));
                    if (ItemHasLayerAndTag(current))
                    {
                        go.layer = ItemLayer(current);
                        go.tag = ItemTag(current);
                    }
                });
            }
        }

        void SetParents()
        {
            foreach (TItem item in Items(Data))
            {
                string parentId = ItemParentId(item);
                if (string.IsNullOrEmpty(parentId))
                    continue;
                GameObject parent = UniqueIdentifier.FindByIdOrName(parentId);
                GameObject child = UniqueIdentifier.FindByIdOrName(ItemId(item));
                if (parent != null && child != null)
                    child.transform.parent = parent.transform;
            }
        }

        static List<Component> ExactComponents(GameObject go, Type type)
        {
            return go.GetComponents(type).Where(c => c != null && c.GetType() == type).ToList();
        }

        void RestoreComponents()
        {
            List<TData> stored = Components(Data);
            int total = stored.Count;
            int progressCount = 0;
            foreach (IGrouping<string, TData> objectGroup in stored.GroupBy(d => DataOwnerId(d)))
            {
                GameObject target = UniqueIdentifier.FindByIdOrName(objectGroup.Key);
                if (target == null)
                {
                    ScriptHelpers.LogWarning(objectGroup.Key + " is not in the level: its components are not restored");
                    continue;
                }
                foreach (IGrouping<string, TData> typeGroup in objectGroup.GroupBy(d => DataType(d)))
                {
                    try
                    {
                        ++progressCount;
                        Progress(RestoringSection, (float)progressCount / total);
                        Type type = VireoSerializer.ResolveType(typeGroup.Key);
                        if (type == null || !typeof(Component).IsAssignableFrom(type))
                            continue;
                        Last = target;
                        bool cancel = false;
                        restoringObject(target, ref cancel);
                        restoringComponent(target, type.Name, ref cancel);
                        if (cancel)
                            continue;
                        List<TData> entries = typeGroup.ToList();
                        List<Component> list = ExactComponents(target, type);
                        while (list.Count > entries.Count)
                        {
                            DestroyImmediate(list[list.Count - 1]);
                            list.RemoveAt(list.Count - 1);
                        }
                        if (type == DeferredType)
                        {
                            string id = objectGroup.Key;
                            VireoSerializer.QueueFinalAction(() => RestoreDeferred(id, type, entries));
                            continue;
                        }
                        AddUpTo(target, type, list, entries.Count);
                        for (int i = 0; i < list.Count; ++i)
                        {
                            ScriptHelpers.Trace("Restoring {0} on {1}", type.Name, ScriptHelpers.GetPath(target));
                            ApplyStoredState(entries[i], list[i], type);
                            componentRestored(list[i]);
                        }
                    }
                    catch (Exception error)
                    {
                        ScriptHelpers.LogWarning("Could not restore " + typeGroup.Key + " on " + target.name + ": " + error);
                    }
                }
            }
        }

        static void AddUpTo(GameObject target, Type type, List<Component> list, int count)
        {
            while (list.Count < count)
            {
                try
                {
                    list.Add(target.AddComponent(type));
                }
                catch (Exception)
                {
                    list.Add(null);
                }
            }
            list.RemoveAll(c => c == null);
        }

        void RestoreDeferred(string id, Type type, List<TData> entries)
        {
            GameObject target = UniqueIdentifier.FindByIdOrName(id);
            if (target == null)
                return;
            List<Component> list = ExactComponents(target, type);
            AddUpTo(target, type, list, entries.Count);
            for (int i = 0; i < list.Count; ++i)
            {
                try
                {
                    ApplyStoredState(entries[i], list[i], type);
                    componentRestored(list[i]);
                }
                catch (Exception error)
                {
                    ScriptHelpers.LogWarning("Could not restore " + type.FullName + " on " + target.name + ": " + error);
                }
            }
        }

        void FindRoot()
        {
            string root = RootId(Data);
            RootObject = root != null ? UniqueIdentifier.FindByIdOrName(root) : null;
            if (RootObject == null && root != null)
            {
                Debug.LogError("The restored tree's root object was not found");
                ScriptHelpers.Log((object)(root + " was " + (HasItem(root) ? "stored but not made" : "not stored")));
            }
        }
    }
}

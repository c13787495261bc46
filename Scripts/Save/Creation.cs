using System;
using System.Collections.Generic;
using System.Reflection;
using VireoEngine;

namespace Serialization
{
    public static partial class VireoSerializer
    {
        public const string HiddenHolderName = "Serializer Holder";
        const string CannotCreateMessage = "No instance can be made of ";
        const string DeferredFailedMessage = "A late assignment failed: ";

        static GameObject HiddenHolder
        {
            get
            {
                if (hiddenHolder == null)
                {
                    hiddenHolder = new GameObject(HiddenHolderName);
                    hiddenHolder.hideFlags = 13;
                    hiddenHolder.SetActive(false);
                }
                return hiddenHolder;
            }
        }

        // Whether a type carries a marker (its bases searched); reflection asked once per type.
        static readonly Dictionary<Type, Dictionary<Type, bool>> typeMarkers = new Dictionary<Type, Dictionary<Type, bool>>();

        internal static bool HasTypeMarker(Type type, Type marker)
        {
            lock (typeMarkers)
            {
                Dictionary<Type, bool> answers;
                if (!typeMarkers.TryGetValue(marker, out answers))
                {
                    answers = new Dictionary<Type, bool>();
                    typeMarkers[marker] = answers;
                }
                bool has;
                if (!answers.TryGetValue(type, out has))
                {
                    has = type.IsDefined(marker, true);
                    answers[type] = has;
                }
                return has;
            }
        }

        public static object CreateObject(Type type)
        {
            IObjectFactory factory;
            if (ObjectFactories.TryGetValue(type, out factory) && factory != null)
                return factory.Create(type);
            if (typeof(Component).IsAssignableFrom(type))
            {
                if (typeof(Transform).IsAssignableFrom(type))
                    return null;
                try
                {
                    GameObject holder = HiddenHolder;
                    Component existing = holder.GetComponent(type);
                    return existing != null ? existing : holder.AddComponent(type);
                }
                catch (Exception)
                {
                    return null;
                }
            }
            if (typeof(ScriptableObject).IsAssignableFrom(type))
                return ScriptableObject.CreateInstance(type);
            if (HasTypeMarker(type, typeof(CreateThroughEventAttribute)))
                return CreateObjectThroughEvent(type);
            if (type.IsValueType)
                return Activator.CreateInstance(type);
            if (type.IsAbstract || type.IsInterface)
                return CreateObjectThroughEvent(type);
            // The parameterless constructor, public or not (the runtime keeps it per type).
            try
            {
                return Activator.CreateInstance(type, true);
            }
            catch (MissingMethodException)
            {
                return CreateObjectThroughEvent(type);
            }
            catch (TargetInvocationException)
            {
                return CreateObjectThroughEvent(type);
            }
        }

        public static void PlaceholderTarget()
        {
        }

        public static object CreateObjectThroughEvent(Type type)
        {
            if (typeof(Delegate).IsAssignableFrom(type))
                return (Action)PlaceholderTarget;
            ObjectMappingEventArgs args = new ObjectMappingEventArgs();
            args.RequestedType = type;
            EventHandler<ObjectMappingEventArgs> handlers = createInstanceRequested;
            if (handlers != null)
                handlers(null, args);
            if (args.Instance != null && type.IsInstanceOfType(args.Instance))
                return args.Instance;
            throw new SerializerException(CannotCreateMessage + type.AssemblyQualifiedName);
        }

        public static void QueueFinalAction(Action action)
        {
            finalActions.Add(action);
        }

        public static void AddDeferredSetter(DeferredSetter setter)
        {
            lock (deferredSetters)
                deferredSetters.Add(setter);
        }

        // Runs the pending late assignments passes times, then the final actions. A setter
        // that applied is not run again, and a final action runs once: a list run again (the
        // level loaders run theirs twice) does not repeat them.
        public static void RunDeferredWork(int passes, bool clear)
        {
            List<DeferredSetter> setters = deferredSetters;
            lock (setters)
                RunLists(setters, finalActions, passes, clear);
        }

        static void RunLists(List<DeferredSetter> setters, List<Action> actions, int passes, bool clear)
        {
            for (int pass = 0; pass < passes; ++pass)
            {
                for (int i = 0; i < setters.Count; ++i)
                {
                    DeferredSetter setter = setters[i];
                    if (!setter.Enabled || setter.applied)
                        continue;
                    try
                    {
                        setter.Getter(setter.Parameters);
                        if (setter.Setter != null)
                            setter.Setter();
                        setter.applied = true;
                    }
                    catch (Exception error)
                    {
                        Exception inner = error is TargetInvocationException && error.InnerException != null ? error.InnerException : error;
                        ScriptLog.Error(DeferredFailedMessage + inner.GetType().AssemblyQualifiedName + ": " + inner.Message + "\n" + inner.StackTrace);
                    }
                }
                while (actions.Count > 0)
                {
                    Action action = actions[0];
                    action();
                    actions.RemoveAt(0);
                }
            }
            if (clear)
            {
                setters.Clear();
                actions.Clear();
            }
        }

        public static DetachedDeferredState DetachDeferredState()
        {
            lock (deferredSetters)
            {
                DetachedDeferredState state = new DetachedDeferredState();
                state.FinalActions = finalActions;
                state.DeferredSetters = deferredSetters;
                state.AfterLoad = afterLoad;
                finalActions = new List<Action>();
                afterLoad = new List<IAfterLoad>();
                deferredSetters = new List<DeferredSetter>();
                return state;
            }
        }

        public static void RunDetachedDeferredWork(DetachedDeferredState state, int passes, bool clear)
        {
            List<DeferredSetter> current = deferredSetters;
            lock (current)
                lock (state.DeferredSetters)
                    RunLists(state.DeferredSetters, state.FinalActions, passes, clear);
        }

        public static void RunAfterLoadCallbacks()
        {
            foreach (IAfterLoad item in afterLoad.ToArray())
            {
                try
                {
                    item.AfterLoad();
                }
                catch (Exception)
                {
                }
            }
            afterLoad.Clear();
        }

        public static void InvokeAll(List<IAfterLoad> items)
        {
            foreach (IAfterLoad item in items)
                item.AfterLoad();
        }

        // Session scopes.

        // Emptied tables and lists of ended sessions, taken again by the next ones: every
        // flattened value opens a session of its own, which must not cost an allocation each.
        static readonly Stack<List<DeferredSetter>> spareSetterLists = new Stack<List<DeferredSetter>>();
        static readonly Stack<List<Action>> spareActionLists = new Stack<List<Action>>();
        static readonly Stack<Dictionary<object, int>> spareSeenObjects = new Stack<Dictionary<object, int>>();
        static readonly Stack<Dictionary<int, object>> spareReadObjects = new Stack<Dictionary<int, object>>();
        static readonly Stack<Dictionary<Type, bool>> spareWrittenFlags = new Stack<Dictionary<Type, bool>>();
        const int MaxSpares = 64;

        internal static void OpenSession(out List<DeferredSetter> savedSetters, out List<Action> savedActions)
        {
            savedSetters = deferredSetters;
            savedActions = finalActions;
            lock (spareSetterLists)
            {
                deferredSetters = spareSetterLists.Count > 0 ? spareSetterLists.Pop() : new List<DeferredSetter>();
                finalActions = spareActionLists.Count > 0 ? spareActionLists.Pop() : new List<Action>();
            }
        }

        internal static void CloseSession(List<DeferredSetter> savedSetters, List<Action> savedActions)
        {
            List<DeferredSetter> setters = deferredSetters;
            List<Action> actions = finalActions;
            try
            {
                RunDeferredWork(1, true);
            }
            finally
            {
                deferredSetters = savedSetters;
                finalActions = savedActions;
                // Lists that a failure left filled are dropped with their contents.
                lock (spareSetterLists)
                {
                    if (setters.Count == 0 && actions.Count == 0 && spareSetterLists.Count < MaxSpares)
                    {
                        spareSetterLists.Push(setters);
                        spareActionLists.Push(actions);
                    }
                }
            }
        }

        internal static void ResetSessionTables()
        {
            if (SeenObjects == null)
                SeenObjects = new Dictionary<object, int>(ReferenceComparer.Instance);
            if (ReadObjects == null)
                ReadObjects = new Dictionary<int, object>();
            if (TypeWrittenFlags == null)
                TypeWrittenFlags = new Dictionary<Type, bool>();
        }

        internal static void ClearSessionTables()
        {
            ObjectCounter = 0;
            SeenObjects.Clear();
            ReadObjects.Clear();
            TypeWrittenFlags.Clear();
        }

        internal static void ClearSessionIdTables()
        {
            if (SessionTypeIds != null)
                SessionTypeIds.Clear();
            if (SessionTypes != null)
                SessionTypes.Clear();
            if (SessionMemberNameIds != null)
                SessionMemberNameIds.Clear();
            if (SessionMemberNames != null)
                SessionMemberNames.Clear();
        }

        internal static void PushSession()
        {
            CreateSessionStacks();
            ResetSessionTables();
            typeWrittenStack.Push(TypeWrittenFlags);
            seenObjectsStack.Push(SeenObjects);
            readObjectsStack.Push(ReadObjects);
            objectCounterStack.Push(ObjectCounter);
            ObjectCounter = 0;
            lock (spareSetterLists)
            {
                SeenObjects = spareSeenObjects.Count > 0 ? spareSeenObjects.Pop() : new Dictionary<object, int>(ReferenceComparer.Instance);
                ReadObjects = spareReadObjects.Count > 0 ? spareReadObjects.Pop() : new Dictionary<int, object>();
                TypeWrittenFlags = spareWrittenFlags.Count > 0 ? spareWrittenFlags.Pop() : new Dictionary<Type, bool>();
            }
        }

        internal static void PopSession()
        {
            lock (spareSetterLists)
            {
                if (spareSeenObjects.Count < MaxSpares)
                {
                    SeenObjects.Clear();
                    ReadObjects.Clear();
                    TypeWrittenFlags.Clear();
                    spareSeenObjects.Push(SeenObjects);
                    spareReadObjects.Push(ReadObjects);
                    spareWrittenFlags.Push(TypeWrittenFlags);
                }
            }
            SeenObjects = seenObjectsStack.Pop();
            ReadObjects = readObjectsStack.Pop();
            TypeWrittenFlags = typeWrittenStack.Pop();
            ObjectCounter = objectCounterStack.Pop();
        }
    }

    // The span of one top-level serialization or deserialization. Scopes nest; the outermost
    // one starts the session afresh and, when it ends, runs the late work and clears it.
    public sealed class SessionScope : IDisposable
    {
        internal static int depth;
        List<VireoSerializer.DeferredSetter> savedSetters;
        List<Action> savedActions;
        bool disposed;

        public static bool IsActive { get { return depth != 0; } }
        public static bool StoreTables { get { return true; } }

        public SessionScope()
        {
            VireoSerializer.ResetSessionTables();
            if (depth == 0)
            {
                VireoSerializer.OpenSession(out savedSetters, out savedActions);
                VireoSerializer.ClearSessionTables();
            }
            ++depth;
        }

        public void Dispose()
        {
            if (disposed)
                return;
            disposed = true;
            if (--depth != 0)
                return;
            try
            {
                VireoSerializer.CloseSession(savedSetters, savedActions);
            }
            finally
            {
                VireoSerializer.ClearSessionTables();
                VireoSerializer.ClearSessionIdTables();
            }
        }
    }

    // A session of its own inside another: the payload of a flattened value or packed
    // component. The enclosing session is back, unchanged, when it ends.
    public sealed class NestedSessionScope : IDisposable
    {
        readonly int savedDepth;
        List<VireoSerializer.DeferredSetter> savedSetters;
        List<Action> savedActions;
        bool disposed;

        public NestedSessionScope()
        {
            savedDepth = SessionScope.depth;
            VireoSerializer.PushSession();
            SessionScope.depth = 0;
            VireoSerializer.OpenSession(out savedSetters, out savedActions);
        }

        public void Dispose()
        {
            if (disposed)
                return;
            disposed = true;
            VireoSerializer.PopSession();
            SessionScope.depth = savedDepth;
            VireoSerializer.CloseSession(savedSetters, savedActions);
        }
    }

    public sealed class CurrentTypeScope : IDisposable
    {
        public CurrentTypeScope(Type type) { VireoSerializer.TypeStack.Push(type); }
        public void Dispose() { VireoSerializer.TypeStack.Pop(); }
    }

    // While one is open, the byte-array entry points use the JSON storage.
    public sealed class JSONModeScope : IDisposable
    {
        bool disposed;
        public JSONModeScope() { ++VireoSerializer.JSONModeDepth; }

        public void Dispose()
        {
            if (disposed)
                return;
            disposed = true;
            --VireoSerializer.JSONModeDepth;
        }
    }

    // The serializer's log: errors always reach the engine's log, in release players too.
    public static class ScriptLog
    {
        public static bool Logging;

        public static void Error(string message)
        {
            try
            {
                Debug.LogError(message);
            }
            catch (Exception)
            {
            }
        }

        public static void Log(string format, params object[] args)
        {
            if (Logging)
                Debug.Log(string.Format(format, args));
        }

        public static void LogIndented(string format, params object[] args)
        {
            if (Logging)
                Debug.Log(new string('-', VireoSerializer.TypeStack.Count) + string.Format(format, args));
        }
    }
}

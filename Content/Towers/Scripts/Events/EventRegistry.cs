using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using VireoEngine;

// Every game event goes through Raise: the definitions filed under its type are checked and
// run, the listeners are told and the event is logged. The definitions load once, on the first
// use other than the disabled flag, from the definitions asset or else from the built-in set;
// nothing that goes wrong there or in a raise reaches the caller.
public static partial class EventRegistry
{
    public const string ResourceFolder = "Data/";
    public const string ResourceName = "EventDefinitions";

    const string LoadingText = "Loading the event definitions";
    const string LoadedText = "The event definitions are loaded";
    const string FallbackText = "; the built-in definitions are used";
    const string FailedActionText = "A step failed on the event ";
    const string FailedListenerText = "A listener failed on the event ";
    const string FailedRaiseText = "The event could not be handled: ";

    // Kept apart from the loaded state, so that setting it before the first use comes before
    // loading and keeps the definitions out.
    static bool disabled;
    static readonly object listenerLock = new object();
    static Action<GameEvent> eventRaised;

    public static bool Disabled
    {
        get { return disabled; }
        set { disabled = value; }
    }

    public static event Action<GameEvent> EventRaised
    {
        add { lock (listenerLock) eventRaised += value; }
        remove { lock (listenerLock) eventRaised -= value; }
    }

    public static Dictionary<string, GameAction> Definitions { get { return Store.Definitions; } }

    public static Dictionary<GameEventTypes, List<GameAction>> ActionsByType { get { return Store.ActionsByType; } }

    // The loaded registry; its initialiser lets nothing out, so a failure leaves an empty,
    // working registry behind one exception line.
    static class Store
    {
        public static Dictionary<string, GameAction> Definitions = new Dictionary<string, GameAction>();
        public static readonly Dictionary<GameEventTypes, List<GameAction>> ActionsByType = new Dictionary<GameEventTypes, List<GameAction>>();

        static Store()
        {
            try
            {
                Load();
                FileAll();
            }
            catch (Exception failure)
            {
                Definitions = new Dictionary<string, GameAction>();
                ActionsByType.Clear();
                LogException(failure);
            }
        }
    }

    static void LogException(Exception failure)
    {
        try
        {
            GameLog.Exception(failure);
        }
        catch (Exception)
        {
        }
    }

    // The deepest chain of objects the definitions may hold: the built-in set goes a few
    // objects deep (a step, its triggers, their values); a deeper one would take whatever walks
    // the steps as deep.
    const int MaxNesting = 64;

    // The length of the longest chain of objects under the root, its collections and their
    // entries counted as objects, found without recursion; each object is counted once.
    static int Nesting(object root)
    {
        HashSet<object> seen = new HashSet<object>(SameObject.Instance);
        Stack<KeyValuePair<object, int>> pending = new Stack<KeyValuePair<object, int>>();
        pending.Push(new KeyValuePair<object, int>(root, 1));
        int deepest = 0;
        while (pending.Count > 0)
        {
            KeyValuePair<object, int> item = pending.Pop();
            object value = item.Key;
            if (value == null)
                continue;
            Type type = value.GetType();
            if (type.IsPrimitive || type.IsEnum || value is string || (!type.IsValueType && !seen.Add(value)))
                continue;
            deepest = Math.Max(deepest, item.Value);
            if (deepest > MaxNesting)
                return deepest;
            System.Collections.IEnumerable entries = value as System.Collections.IEnumerable;
            if (entries != null)
            {
                foreach (object entry in entries)
                    pending.Push(new KeyValuePair<object, int>(entry, item.Value + 1));
                continue;
            }
            for (Type at = type; at != null && at != typeof(object); at = at.BaseType)
                foreach (FieldInfo field in at.GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly))
                    pending.Push(new KeyValuePair<object, int>(field.GetValue(value), item.Value + 1));
        }
        return deepest;
    }

    sealed class SameObject : IEqualityComparer<object>
    {
        public static readonly SameObject Instance = new SameObject();

        public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }

        public int GetHashCode(object value) { return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(value); }
    }

    static void Load()
    {
        Store.ActionsByType.Clear();
        if (disabled)
        {
            Store.Definitions = new Dictionary<string, GameAction>();
            return;
        }
        string path = ResourceFolder + ResourceName;
        MemoryStream stream = null;
        try
        {
            GameLog.Info(LoadingText);
            TextAsset asset = Resources.Load(path, typeof(TextAsset)) as TextAsset;
            if (asset == null)
                throw new InvalidOperationException("No event definitions at " + path);
            stream = new MemoryStream(asset.bytes, false);
            BinaryFormatter formatter = new BinaryFormatter();
            formatter.Binder = new DefinitionsBinder();
            object read = formatter.Deserialize(stream);
            if (read == null)
                throw new InvalidOperationException("The event definitions at " + path + " are null");
            Dictionary<string, GameAction> definitions = read as Dictionary<string, GameAction>;
            if (definitions == null)
                throw new InvalidOperationException("The event definitions at " + path + " are a " + read.GetType().Name +
                                                    ", not the definitions by key");
            if (Nesting(definitions) > MaxNesting)
                throw new InvalidOperationException("The event definitions at " + path + " nest deeper than " + MaxNesting + " objects");
            Store.Definitions = definitions;
            GameLog.Info(LoadedText);
        }
        catch (Exception failure)
        {
            string reason = failure is InvalidOperationException ? failure.Message
                                                                  : "The event definitions at " + path + " could not be read: " + failure.Message;
            LogException(new InvalidOperationException(reason + FallbackText, failure));
            Store.Definitions = new Dictionary<string, GameAction>();
            try
            {
                BuildDefinitions();
            }
            catch (Exception buildFailure)
            {
                Store.Definitions = new Dictionary<string, GameAction>();
                LogException(buildFailure);
            }
        }
        finally
        {
            if (stream != null)
                stream.Dispose();
        }
    }

    // In the order the definitions were added; a null entry of a damaged asset is left out.
    static void FileAll()
    {
        foreach (GameAction action in Store.Definitions.Values)
        {
            if (action == null)
                continue;
            action.Reset();
            File(action);
        }
    }

    static void File(GameAction action)
    {
        if (action == null || action.Triggers == null)
            return;
        foreach (GameEvent trigger in action.Triggers)
        {
            if (trigger == null)
                continue;
            List<GameAction> filed;
            if (!Store.ActionsByType.TryGetValue(trigger.EventType, out filed))
            {
                filed = new List<GameAction>();
                Store.ActionsByType.Add(trigger.EventType, filed);
            }
            filed.Add(action);
        }
    }

    // The listeners' invocation list of the last raise: a delegate never changes, so the list
    // is taken again only when the listeners have changed.
    static Action<GameEvent> raisedListeners;
    static Action<GameEvent>[] raisedInvocationList;

    // Each action and each listener on its own: one that fails is logged with the event, and
    // the rest of the raise goes on.
    public static void Raise(GameEvent raised)
    {
        try
        {
            if (disabled || raised == null)
                return;
            List<GameAction> filed;
            if (Store.ActionsByType.TryGetValue(raised.EventType, out filed))
            {
                // A step may add or remove definitions while it runs.
                GameAction[] actions = filed.ToArray();
                foreach (GameAction action in actions)
                {
                    try
                    {
                        action.HandleEvent(raised);
                    }
                    catch (Exception failure)
                    {
                        GameLog.Error(FailedActionText + raised + ": " + action);
                        GameLog.Exception(failure);
                    }
                }
            }
            Action<GameEvent> listeners = eventRaised;
            if (listeners != null)
            {
                Action<GameEvent>[] invocationList = raisedInvocationList;
                if (!ReferenceEquals(listeners, raisedListeners) || invocationList == null)
                {
                    Delegate[] all = listeners.GetInvocationList();
                    invocationList = new Action<GameEvent>[all.Length];
                    for (int i = 0; i < all.Length; ++i)
                        invocationList[i] = (Action<GameEvent>)all[i];
                    raisedInvocationList = invocationList;
                    raisedListeners = listeners;
                }
                foreach (Action<GameEvent> listener in invocationList)
                {
                    try
                    {
                        listener(raised);
                    }
                    catch (Exception failure)
                    {
                        GameLog.Error(FailedListenerText + raised + ": " + listener.Method.DeclaringType + "." + listener.Method.Name);
                        GameLog.Exception(failure);
                    }
                }
            }
            // The event's text costs a string per raise: built only for a log that keeps it.
            if (GameLog.Enabled)
                GameLog.Write(raised.ToString());
        }
        catch (Exception failure)
        {
            try
            {
                GameLog.Error(FailedRaiseText + raised);
                GameLog.Exception(failure);
            }
            catch (Exception)
            {
            }
        }
    }

    public static bool HasAction(string key)
    {
        return !string.IsNullOrEmpty(key) && Store.Definitions.ContainsKey(key);
    }

    public static GameAction GetAction(string key)
    {
        GameAction action;
        if (string.IsNullOrEmpty(key) || !Store.Definitions.TryGetValue(key, out action))
            return null;
        return action;
    }

    // Adds without filing: only the filing after loading files, so a definition replaced
    // later is unfiled and its replacement never filed.
    public static void AddAction(GameAction action)
    {
        if (action == null || string.IsNullOrEmpty(action.Key))
            return;
        RemoveAction(action.Key);
        Store.Definitions.Add(action.Key, action);
    }

    public static void RemoveAction(string key)
    {
        GameAction action = GetAction(key);
        if (action == null)
            return;
        if (action.Triggers != null)
            foreach (GameEvent trigger in action.Triggers)
            {
                List<GameAction> filed;
                if (trigger != null && Store.ActionsByType.TryGetValue(trigger.EventType, out filed))
                    filed.Remove(action);
            }
        Store.Definitions.Remove(key);
    }

    // The current profile, whose records the steps read and write; the complete profile gets
    // its levels' steps marked before any of them is asked about.
    static Profile Current()
    {
        Profile profile = ProfileStore.CurrentProfile;
        if (profile != null)
            profile.FinishLevelSteps();
        return profile;
    }

    public static void RecordCompleted(GameEventTypes type, string key)
    {
        Profile profile = Current();
        if (profile != null)
            profile.MarkEventKeyDone(type, key);
    }

    public static bool IsCompleted(GameEventTypes type, string key)
    {
        Profile profile = Current();
        return profile != null && profile.IsEventKeyDone(type, key);
    }

    public static void MarkCompleted(string key)
    {
        MarkCompleted(Current(), key);
    }

    // Records the step completed for the profile under each of its triggers' types.
    public static void MarkCompleted(Profile profile, string key)
    {
        GameAction action = GetAction(key);
        if (profile == null || action == null || action.Triggers == null)
            return;
        foreach (GameEvent trigger in action.Triggers)
            if (trigger != null)
                profile.MarkEventKeyDone(trigger.EventType, key);
    }

    // The steps that run on the level and nowhere else but the levels they list: the steps a
    // won level marks completed.
    public static List<string> StepsOfLevel(int level)
    {
        List<string> keys = new List<string>();
        foreach (KeyValuePair<string, GameAction> entry in Definitions)
        {
            GameAction action = entry.Value;
            if (action != null && !action.ExcludeLevels && action.Levels != null && action.Levels.Contains(level))
                keys.Add(entry.Key);
        }
        return keys;
    }

    public static void ClearCompleted(string key)
    {
        Profile profile = Current();
        GameAction action = GetAction(key);
        if (profile == null || action == null)
            return;
        action.Reset();
        if (action.Triggers != null)
            foreach (GameEvent trigger in action.Triggers)
                if (trigger != null)
                    profile.ClearEventKey(trigger.EventType, key);
    }

    public static void ClearCompletedFor(GameEventTypes type, string key)
    {
        GameAction action = GetAction(key);
        if (action != null)
            action.Reset();
        Profile profile = Current();
        if (profile != null)
            profile.ClearEventKey(type, key);
    }

    // A definition without triggers counts as completed.
    public static bool IsActionCompleted(string key)
    {
        Profile profile = Current();
        GameAction action = GetAction(key);
        if (profile == null || action == null)
            return false;
        if (action.Triggers != null)
            foreach (GameEvent trigger in action.Triggers)
                if (trigger != null && !profile.IsEventKeyDone(trigger.EventType, key))
                    return false;
        return true;
    }
}

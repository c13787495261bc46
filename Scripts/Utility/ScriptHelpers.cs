using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Text;
using Serialization;
using VireoEngine;
using Debug = VireoEngine.Debug;
using Object = VireoEngine.Object;

namespace ScriptUtilities
{
    // Marks a traced section; the trace captured inside the outermost one is flushed when it closes.
    public sealed class TraceScope : IDisposable
    {
        bool disposed;

        public TraceScope() { ++ScriptHelpers.traceDepth; }

        public void Dispose()
        {
            if (disposed)
                return;
            disposed = true;
            if (--ScriptHelpers.traceDepth == 0)
                ScriptHelpers.FlushTrace();
        }
    }

    // Boolean flags kept in the player preferences.
    public sealed class PreferenceFlags
    {
        public const string KeyPrefix = "Flag.";

        public bool this[string name]
        {
            get
            {
                string key = KeyPrefix + name;
                return PlayerPrefs.HasKey(key) && PlayerPrefs.GetInt(key) == 1;
            }
            set { PlayerPrefs.SetInt(KeyPrefix + name, value ? 1 : 0); }
        }
    }

    // Small helpers the scripts share: identity and lookup of game objects by name or path,
    // re-parenting, components by interface, sounds, sequences, colours and rotations, and
    // debug-build logging with an optional trace buffer.
    public static partial class ScriptHelpers
    {
        public const string IndexMarkerName = "__Object Index";
        public const string PathFormat = "/{0}";
        public const char PathSeparator = '/';
        public const string TraceSeparator = "\n";
        public const string EmptySequenceMessage = "The sequence holds no element";
        const int MaxTraceLines = 50000;

        public static PreferenceFlags flags = new PreferenceFlags();
        public static bool debugBuild = Debug.isDebugBuild;
        public static bool traceCapture;
        internal static int traceDepth;
        static int indent;
        static readonly List<string> traceLines = new List<string>();
        static Vector3 yMask = new Vector3(0f, 1f, 0f);
        static SafeDictionary<string, GameObject> objectsByName;
        static SafeDictionary<string, GameObject> objectsByPath;

        // Objects, identity and lookup.

        public static string GetId(GameObject go)
        {
            UniqueIdentifier identifier = go.GetComponent<UniqueIdentifier>();
            return identifier != null ? identifier.ObjectId : GetPath(go);
        }

        public static string GetPath(GameObject go)
        {
            Stack<string> names = new Stack<string>();
            for (Transform t = go.transform; t != null; t = t.parent)
                names.Push(t.name);
            StringBuilder text = new StringBuilder();
            while (names.Count > 0)
                text.AppendFormat(PathFormat, names.Pop());
            return text.ToString();
        }

        public static GameObject Find(string nameOrPath)
        {
            BuildIndex();
            return nameOrPath.IndexOf(PathSeparator) >= 0 ? objectsByPath[nameOrPath] : objectsByName[nameOrPath];
        }

        public static T Find<T>(string nameOrPath) where T : Component
        {
            GameObject go = Find(nameOrPath);
            return go == null ? null : go.GetComponent<T>();
        }

        public static T FindInChild<T>(GameObject go, string childPath) where T : Component
        {
            return go.transform.Find(childPath).GetComponentInChildren<T>();
        }

        public static Component[] FindDescendant(GameObject go, string name)
        {
            List<Component> found = new List<Component>();
            foreach (Component component in go.GetComponentsInChildren<Component>(true))
                if (component.name == name)
                    found.Add(component);
            return found.ToArray();
        }

        public static void BuildIndex()
        {
            if (objectsByName != null && GameObject.Find(IndexMarkerName) != null)
                return;
            objectsByName = new SafeDictionary<string, GameObject>();
            objectsByPath = new SafeDictionary<string, GameObject>();
            foreach (Object found in Object.FindObjectsOfType(typeof(GameObject)))
            {
                GameObject root = (GameObject)found;
                if (root.transform.parent != null)
                    continue;
                foreach (Transform t in root.GetComponentsInChildren<Transform>(true))
                {
                    GameObject go = t.gameObject;
                    objectsByName[go.name] = go;
                    objectsByPath[GetPath(go).Substring(1)] = go;
                }
            }
            new GameObject(IndexMarkerName);
        }

        public static void ResetIndex()
        {
            GameObject marker = GameObject.Find(IndexMarkerName);
            if (marker != null)
                Object.DestroyImmediate(marker);
        }

        // Activation, hierarchy and instantiation.

        public static void Activate(Component component)
        {
            component.gameObject.SetActive(true);
        }

        public static void DeactivateChildren(Component component)
        {
            Transform own = component.transform;
            foreach (Transform t in component.GetComponentsInChildren<Transform>(true))
                if (t != own)
                    t.gameObject.SetActive(false);
        }

        public static void DestroyChildren(Transform parent)
        {
            foreach (Transform child in parent)
                Object.Destroy(child.gameObject);
        }

        public static GameObject Instantiate(Transform original) { return Instantiate(original, null); }

        public static GameObject Instantiate(Transform original, GameObject parent)
        {
            Transform clone = Object.Instantiate(original) as Transform;
            GameObject go = clone.gameObject;
            if (parent != null)
                AttachTo(go, parent);
            return go;
        }

        public static GameObject InstantiateUnder(GameObject parent, Transform original) { return Instantiate(original, parent); }

        public static GameObject AttachTo(GameObject child, GameObject parent, bool keepScale = false)
        {
            AttachTo(child.transform, parent == null ? null : parent.transform, keepScale);
            return child;
        }

        public static Transform AttachTo(Transform child, GameObject parent, bool keepScale = false)
        {
            return AttachTo(child, parent == null ? null : parent.transform, keepScale);
        }

        public static Transform AttachTo(Transform child, Transform parent, bool keepScale = false)
        {
            try
            {
                Vector3 position = child.localPosition;
                Quaternion rotation = child.localRotation;
                Vector3 scale = child.localScale;
                child.parent = parent;
                child.localPosition = position;
                child.localRotation = rotation;
                if (keepScale)
                    child.localScale = scale;
            }
            catch (Exception)
            {
            }
            return child;
        }

        public static void EnsureComponent(GameObject go, Type type)
        {
            if (go.GetComponent(type) == null)
                go.AddComponent(type);
        }

        public static void RemoveComponents(GameObject go, Type type)
        {
            foreach (Component component in go.GetComponents(type))
                Object.DestroyImmediate(component);
        }

        // Components by interface.

        public static T GetInterface<T>(GameObject go) where T : class
        {
            foreach (Component component in go.GetComponents<Component>())
            {
                T found = component as T;
                if (found != null)
                    return found;
            }
            return null;
        }

        public static T FindInterface<T>(GameObject go) where T : class
        {
            foreach (MonoBehaviour behaviour in go.GetComponents<MonoBehaviour>())
            {
                T found = behaviour as T;
                if (found != null)
                    return found;
            }
            return null;
        }

        public static T FindInterface<T>(Component component) where T : class
        {
            return FindInterface<T>(component.gameObject);
        }

        public static List<T> FindInterfaces<T>(GameObject go) where T : class
        {
            List<T> found = new List<T>();
            foreach (MonoBehaviour behaviour in go.GetComponents<MonoBehaviour>())
            {
                T item = behaviour as T;
                if (item != null)
                    found.Add(item);
            }
            return found;
        }

        public static T[] FindInterfacesInChildren<T>(GameObject go) where T : class
        {
            List<T> found = new List<T>();
            foreach (Component component in go.GetComponentsInChildren<Component>(false))
            {
                T item = component as T;
                if (item != null)
                    found.Add(item);
            }
            return found.ToArray();
        }

        public static T FindInterfaceInParents<T>(GameObject go) where T : class
        {
            for (Transform t = go.transform; t != null; t = t.parent)
            {
                T found = GetInterface<T>(t.gameObject);
                if (found != null)
                    return found;
            }
            return null;
        }

        // Audio.

        static AudioSource EnsureAudioSource(GameObject go)
        {
            AudioSource source = go.GetComponent<AudioSource>();
            if (source == null)
            {
                source = go.AddComponent<AudioSource>();
                source.playOnAwake = false;
            }
            return source;
        }

        public static void PlayOneShot(GameObject go, AudioClip clip)
        {
            if (clip == null)
                return;
            EnsureAudioSource(go).PlayOneShot(clip);
        }

        public static void PlayLooped(GameObject go, AudioClip clip)
        {
            if (clip == null)
                return;
            AudioSource source = EnsureAudioSource(go);
            source.clip = clip;
            source.loop = true;
            source.Play();
        }

        // Sequences.

        public static T MaxBy<T, K>(IEnumerable<T> items, Func<T, K> key, IComparer<K> comparer = null)
        {
            comparer = comparer ?? Comparer<K>.Default;
            using (IEnumerator<T> e = items.GetEnumerator())
            {
                if (!e.MoveNext())
                    return default(T);
                T best = e.Current;
                K bestKey = key(best);
                while (e.MoveNext())
                {
                    K k = key(e.Current);
                    if (comparer.Compare(k, bestKey) > 0)
                    {
                        best = e.Current;
                        bestKey = k;
                    }
                }
                return best;
            }
        }

        public static T MinBy<T, K>(IEnumerable<T> items, Func<T, K> key, IComparer<K> comparer = null)
        {
            comparer = comparer ?? Comparer<K>.Default;
            using (IEnumerator<T> e = items.GetEnumerator())
            {
                if (!e.MoveNext())
                    throw new InvalidOperationException(EmptySequenceMessage);
                T best = e.Current;
                K bestKey = key(best);
                while (e.MoveNext())
                {
                    K k = key(e.Current);
                    if (comparer.Compare(k, bestKey) < 0)
                    {
                        best = e.Current;
                        bestKey = k;
                    }
                }
                return best;
            }
        }

        public static List<R> Zip<A, B, R>(IEnumerable<A> first, IEnumerable<B> second, Func<A, B, R> combine)
        {
            List<R> result = new List<R>();
            IEnumerator<A> a = first.GetEnumerator();
            IEnumerator<B> b = second.GetEnumerator();
            while (a.MoveNext() && b.MoveNext())
                result.Add(combine(a.Current, b.Current));
            return result;
        }

        public static int IndexOf<T>(IEnumerable<T> items, Func<T, bool> predicate)
        {
            if (items == null)
                throw new ArgumentNullException("items");
            if (predicate == null)
                throw new ArgumentNullException("predicate");
            int index = 0;
            foreach (T item in items)
            {
                if (predicate(item))
                    return index;
                ++index;
            }
            return -1;
        }

        public static int IndexOf<T>(IEnumerable<T> items, T value)
        {
            EqualityComparer<T> equality = EqualityComparer<T>.Default;
            return IndexOf(items, item => equality.Equals(item, value));
        }

        public static IEnumerable<T> DistinctBy<T, K>(IEnumerable<T> items, Func<T, K> key)
        {
            HashSet<K> seen = new HashSet<K>();
            foreach (T item in items)
                if (seen.Add(key(item)))
                    yield return item;
        }

        public static AutoDictionary<K, List<V>> GroupInto<T, K, V>(IEnumerable<T> items, Func<T, K> key, Func<T, V> value = null)
        {
            AutoDictionary<K, List<V>> groups = new AutoDictionary<K, List<V>>();
            foreach (T item in items)
                groups[key(item)].Add(value != null ? value(item) : (V)(object)item);
            return groups;
        }

        // Mathematics and colour.

        public static Color ColorFromBytes(int r, int g, int b, int a)
        {
            return new Color(r / 255f, g / 255f, b / 255f, a / 255f);
        }

        public static Vector3 WithY(Vector3 a, Vector3 b)
        {
            Vector3 m = yMask;
            return new Vector3(a.x * (1f - m.x) + b.x * m.x, a.y * (1f - m.y) + b.y * m.y, a.z * (1f - m.z) + b.z * m.z);
        }

        public static Quaternion WithYaw(Quaternion rotation, Vector3 angles)
        {
            return Quaternion.Euler(WithY(rotation.eulerAngles, angles));
        }

        public static Quaternion SmoothDampEuler(Vector3 current, Vector3 target, ref Vector3 velocity, float smoothTime)
        {
            float x = Mathf.SmoothDampAngle(current.x, target.x, ref velocity.x, smoothTime);
            float y = Mathf.SmoothDampAngle(current.y, target.y, ref velocity.y, smoothTime);
            float z = Mathf.SmoothDampAngle(current.z, target.z, ref velocity.z, smoothTime);
            return Quaternion.Euler(x, y, z);
        }

        public static int LayerMaskOf(params int[] layers)
        {
            int mask = 0;
            foreach (int layer in layers)
                mask |= 1 << (layer & 31);
            return mask;
        }

        // An unknown name adds no bit.
        public static int LayerMaskOf(params string[] names)
        {
            int mask = 0;
            foreach (string name in names)
            {
                int layer = LayerMask.NameToLayer(name);
                if (layer >= 0)
                    mask |= 1 << (layer & 31);
            }
            return mask;
        }

        // Diagnostics: silent outside debug builds.

        public static void Log(string format, params object[] args)
        {
            if (!debugBuild)
                return;
            Debug.Log(args == null || args.Length == 0 ? format : string.Format(format, args));
        }

        // The object's text as it is, never as a format (a stored name may hold braces).
        public static void Log(object message)
        {
            if (!debugBuild)
                return;
            Debug.Log(message == null ? "Null" : message.ToString());
        }

        public static void LogWarning(string message, Object context = null)
        {
            if (!debugBuild)
                return;
            if (context != null)
                Debug.LogWarning(message, context);
            else
                Debug.LogWarning(message);
        }

        public static void LogError(string message, Object context = null)
        {
            if (!debugBuild)
                return;
            if (context != null)
                Debug.LogError(message, context);
            else
                Debug.LogError(message);
        }

        public static bool IsTracing { get { return traceDepth > 0; } }
        public static bool ShouldTrace { get { return debugBuild && IsTracing; } }
        public static int TraceLineCount { get { return traceLines.Count; } }

        public static void Trace(string format, params object[] args)
        {
            if (!debugBuild || traceDepth <= 0 || !traceCapture)
                return;
            string text = args == null || args.Length == 0 ? format : string.Format(format, args);
            traceLines.Add(new string(' ', 4 * Math.Max(0, indent)) + text);
            if (traceLines.Count > MaxTraceLines)
                traceLines.RemoveAt(0);
        }

        public static void Indent() { ++indent; }
        public static void Unindent() { --indent; }
        public static void ClearTrace() { traceLines.Clear(); }

        public static void FlushTrace()
        {
            if (traceLines.Count == 0)
                return;
            Debug.Log(string.Join(TraceSeparator, traceLines.ToArray()));
            traceLines.Clear();
        }

        public static bool IsCalledFrom(string text)
        {
            foreach (StackFrame frame in new StackTrace().GetFrames())
            {
                System.Reflection.MethodBase method = frame.GetMethod();
                if (method != null && method.Name.Contains(text))
                    return true;
            }
            return false;
        }
    }
}

using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

// One running tween: a component on the object it animates, bound to the argument table that
// launched it. The static side holds the registry of live tables and the entry points.
public partial class TweenEngine : MonoBehaviour
{
    public delegate float EaseFunction(float start, float end, float value);
    public delegate void ApplyFunction();

    public string tweenId;
    public string kind;
    public string variant;
    public string label;
    public TweenArgs args;
    public EaseFunction easeFunction;
    public ApplyFunction applyStep;
    public AudioSource audioSource;
    public Vector3[] workPoints;
    public Vector2[] workPoints2D;
    public Color[,] colourRows;
    public float[] workFloats;
    public Rect[] workRects;
    public TweenSpline spline;
    public EasingCurve easing;
    public float duration;
    public float delay;
    public TweenLoopMode loopMode;
    public bool isRunning;
    public bool isPaused;
    public float elapsed;
    public float percentage;
    public float delayStartTime;
    public bool inLocalSpace;
    public bool hasLooped;
    public bool reverse;
    public bool resumeAfterDelay;
    public bool usesPhysics;
    public Space space;
    public Vector3 poseBefore;
    public Vector3 poseAfter;
    public ColourProperty colourProperty;
    public float lastRealTime;
    public bool realTime;

    // The live tables, newest first.
    public static TweenList Tweens = new TweenList();

    // Kind and variant words.
    public const string KindValue = "value";
    public const string KindTint = "tint";
    public const string KindAudio = "audio";
    public const string KindSoundShot = "soundShot";
    public const string KindMoving = "moving";
    public const string KindScaling = "scaling";
    public const string KindTurning = "turning";
    public const string KindFacing = "facing";
    public const string KindShaking = "shaking";
    public const string KindPunching = "punching";
    public const string VariantFloat = "floatValue";
    public const string VariantVector2 = "vector2Value";
    public const string VariantVector3 = "vector3Value";
    public const string VariantColour = "tint";
    public const string VariantRect = "rectValue";
    public const string VariantTo = "to";
    public const string VariantBy = "by";
    public const string VariantAdd = "add";
    public const string VariantLocation = "location";
    public const string VariantScaling = "scaling";
    public const string VariantAngles = "angles";

    // Keys as a cleaned table holds them.
    internal const string KeyHost = "host";
    internal const string KeyTweenId = "tweenid";
    internal const string KeyKind = "kind";
    internal const string KeyVariant = "variant";
    internal const string KeyLabel = "label";
    internal const string KeyDuration = "duration";
    internal const string KeyStartDelay = "startdelay";
    internal const string KeyEasing = "easing";
    internal const string KeyLooping = "looping";
    internal const string KeyColourProperty = "colourproperty";
    internal const string KeySpaceMode = "spacemode";
    internal const string KeyInLocalSpace = "inlocalspace";
    internal const string KeyRealTime = "realtime";
    internal const string KeyStartMessage = "startmessage";
    internal const string KeyUpdateMessage = "updatemessage";
    internal const string KeyFinishMessage = "finishmessage";
    internal const string KeyUpdateMessageArg = "updatemessagearg";
    internal const string KeyChildCopy = "childcopy";
    internal const string KeyFrom = "from";
    internal const string KeyTo = "to";
    internal const string KeyRate = "rate";
    internal const string KeyLocation = "location";
    internal const string KeyAxisX = "axisx";
    internal const string KeyAxisY = "axisy";
    internal const string KeyAxisZ = "axisz";
    internal const string KeyQuantity = "quantity";
    internal const string KeyRoute = "route";
    internal const string KeyLeadIn = "leadin";
    internal const string KeyFaceAlongPath = "facealongpath";
    internal const string KeyAheadFraction = "aheadfraction";
    internal const string KeyFaceTowards = "facetowards";
    internal const string KeyScaling = "scaling";
    internal const string KeyAngles = "angles";
    internal const string KeyUpDirection = "updirection";
    internal const string KeyOnlyAxis = "onlyaxis";
    internal const string KeyFaceSmoothing = "facesmoothing";

    const string IdAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";

    // Set once the tween is disposed or destroyed: what runs on to the end of the frame
    // changes nothing more.
    bool ended;
    // A pass waits in RestartRoutine for its start (loops and ping-pong).
    bool waitingRestart;
    Transform cachedTransform;

    // key, value, key, value, ...; null, with an error, for an odd count or a repeated key.
    public static TweenArgs Hash(params object[] keysAndValues)
    {
        int n = keysAndValues != null ? keysAndValues.Length : 0;
        // One place more than the pairs: a table filled to its load limit grows on any later
        // write, even one that replaces a value (CleanArgs writes converted numbers back).
        TweenArgs table = new TweenArgs(n / 2 + 1);
        if (n % 2 != 0)
        {
            Debug.LogError("Tween tables need pairs of keys and values: " + n + " arguments given");
            return null;
        }
        for (int i = 0; i < n - 1; i += 2)
        {
            object key = keysAndValues[i];
            // Add refuses a key the table holds already: one look-up per pair.
            bool added = key != null;
            if (added)
            {
                try
                {
                    table.Add(key, keysAndValues[i + 1]);
                }
                catch (ArgumentException)
                {
                    added = false;
                }
            }
            if (!added)
            {
                Debug.LogError("Tween table key given twice or missing: " + key);
                return null;
            }
        }
        return table;
    }

    // The entries an entry point and the launch add to a cleaned table (kind, variant, id and
    // host): the copy is made with room for them, so that a launch does not grow it twice.
    const int RoomForLaunch = 4;

    // The copy with lower-case keys and 32-bit floats for int and double values (converted in
    // the caller's table too). Two keys that differ only in letter case: an error and null.
    public static TweenArgs CleanArgs(TweenArgs args)
    {
        if (args == null)
            return null;
        int count = args.Count;
        // The entries are read out before the caller's table is written: a write ends its
        // enumeration. Launches run on the main thread only, so one pair of buffers serves all.
        object[] keys = CleanKeys, values = CleanValues;
        bool shared = !cleaning && keys.Length >= count;
        if (!shared)
        {
            keys = new object[count];
            values = new object[count];
            if (!cleaning)
            {
                CleanKeys = keys;
                CleanValues = values;
                shared = true;
            }
        }
        int n = 0;
        IDictionaryEnumerator entries = args.GetEnumerator();
        while (entries.MoveNext() && n < count)
        {
            keys[n] = entries.Key;
            values[n] = entries.Value;
            ++n;
        }
        TweenArgs result = new TweenArgs(count + RoomForLaunch);
        // A key's ToString or a log handler that cleans a table of its own takes fresh buffers.
        bool outer = !cleaning;
        cleaning = true;
        try
        {
            for (int i = 0; i < n; ++i)
            {
                object key = keys[i];
                object value = values[i];
                if (value != null)
                {
                    Type type = value.GetType();
                    if (type == typeof(int))
                        args[key] = value = (float)(int)value;
                    else if (type == typeof(double))
                        args[key] = value = (float)(double)value;
                }
                string lower = LowerInvariant(key.ToString());
                try
                {
                    result.Add(lower, value);
                }
                catch (ArgumentException)
                {
                    Debug.LogError("Tween table key given twice in different letter case: " + lower);
                    return null;
                }
            }
        }
        finally
        {
            if (outer)
                cleaning = false;
            // The shared buffers keep no table's keys or values alive.
            if (shared)
                for (int i = 0; i < n; ++i)
                    keys[i] = values[i] = null;
        }
        return result;
    }

    static object[] CleanKeys = new object[8], CleanValues = new object[8];
    static bool cleaning;

    // Keys are nearly always plain letters: those already in lower case are kept as they are,
    // and a key of the engine's own written in other letter case becomes the engine's string,
    // with no new string made.
    static string LowerInvariant(string key)
    {
        bool upper = false;
        for (int i = 0; i < key.Length; ++i)
        {
            char c = key[i];
            if (c > 127)
                return key.ToLower(CultureInfo.InvariantCulture);
            if (c >= 'A' && c <= 'Z')
                upper = true;
        }
        if (!upper)
            return key;
        string known;
        if (KnownKeys.TryGetValue(key, out known))
            return known;
        return key.ToLower(CultureInfo.InvariantCulture);
    }

    // Every key the engine reads, found regardless of the letter case of plain letters.
    static readonly Dictionary<string, string> KnownKeys = MakeKnownKeys();

    static Dictionary<string, string> MakeKnownKeys()
    {
        Dictionary<string, string> known = new Dictionary<string, string>(LetterCaseComparer.Instance);
        foreach (System.Reflection.FieldInfo field in typeof(TweenEngine).GetFields(
                     System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.NonPublic))
        {
            if (!field.IsLiteral || field.FieldType != typeof(string) || !field.Name.StartsWith("Key", StringComparison.Ordinal))
                continue;
            string name = (string)field.GetRawConstantValue();
            if (!known.ContainsKey(name))
                known.Add(name, name);
        }
        return known;
    }

    // Compares text of plain letters (code points below 128) ignoring their letter case.
    sealed class LetterCaseComparer : IEqualityComparer<string>
    {
        public static readonly LetterCaseComparer Instance = new LetterCaseComparer();

        static char Lower(char c)
        {
            return c >= 'A' && c <= 'Z' ? (char)(c + ('a' - 'A')) : c;
        }

        public bool Equals(string a, string b)
        {
            if (a.Length != b.Length)
                return false;
            for (int i = 0; i < a.Length; ++i)
                if (Lower(a[i]) != Lower(b[i]))
                    return false;
            return true;
        }

        public int GetHashCode(string text)
        {
            int n = text.Length;
            if (n == 0)
                return 0;
            uint hash = (uint)n * 16777619;
            hash = (hash ^ Lower(text[0])) * 16777619;
            hash = (hash ^ Lower(text[n >> 1])) * 16777619;
            hash = (hash ^ Lower(text[n - 1])) * 16777619;
            return (int)hash;
        }
    }

    public static void Launch(GameObject target, TweenArgs args)
    {
        if (target == null || args == null)
        {
            Debug.LogError("A tween needs an object and a table");
            return;
        }
        if (!args.ContainsKey(KeyTweenId))
            args[KeyTweenId] = MakeTweenId();
        if (!args.ContainsKey(KeyHost))
            args[KeyHost] = target;
        Tweens.Insert(0, args);
        target.AddComponent("TweenEngine");
    }

    // Ids are drawn on the main thread only: one buffer serves every draw.
    static readonly char[] IdBuffer = new char[15];

    public static string MakeTweenId()
    {
        for (int i = 0; i < IdBuffer.Length; ++i)
            IdBuffer[i] = IdAlphabet[VireoEngine.Random.Range(0, IdAlphabet.Length)];
        return new string(IdBuffer);
    }

    public static void WarmUp(GameObject target)
    {
        PositionBy(target, Vector3.zero, 0f);
    }

    internal Transform Tf
    {
        get
        {
            if ((object)cachedTransform == null)
                cachedTransform = transform;
            return cachedTransform;
        }
    }

    // The number of woken tween components on each object, by the object's instance id: the
    // conflict check of a launch reads the object's components only where it has others.
    static readonly Dictionary<int, int> AwakeOnHost = new Dictionary<int, int>();
    int hostId;
    bool counted;

    void CountOnHost(GameObject self)
    {
        hostId = self.GetInstanceID();
        int present;
        AwakeOnHost.TryGetValue(hostId, out present);
        AwakeOnHost[hostId] = present + 1;
        counted = true;
    }

    void UncountOnHost()
    {
        if (!counted)
            return;
        counted = false;
        int present;
        if (!AwakeOnHost.TryGetValue(hostId, out present))
            return;
        if (present > 1)
            AwakeOnHost[hostId] = present - 1;
        else
            AwakeOnHost.Remove(hostId);
    }

    bool AloneOnHost()
    {
        int present;
        return counted && AwakeOnHost.TryGetValue(hostId, out present) && present == 1;
    }

    public void ReadArgs()
    {
        ReadArgs(gameObject);
    }

    void ReadArgs(GameObject self)
    {
        for (int i = 0; i < Tweens.Count; ++i)
        {
            GameObject host = Tweens[i][KeyHost] as GameObject;
            // The same managed object in nearly every case; else the engine's comparison.
            if ((object)host != null && ((object)host == (object)self || host == self))
            {
                args = Tweens[i];
                break;
            }
        }
        if (args == null)
            return;
        tweenId = args[KeyTweenId] as string;
        kind = args[KeyKind] as string;
        label = args[KeyLabel] as string;
        variant = args[KeyVariant] as string;
        duration = ReadFloat(KeyDuration, TweenDefaults.duration);
        usesPhysics = rigidbody != null;
        delay = ReadFloat(KeyStartDelay, TweenDefaults.delay);
        colourProperty = ReadSetting(KeyColourProperty, TweenDefaults.colourProperty, "The colour property of a tween names no material colour");
        loopMode = ReadSetting(KeyLooping, TweenLoopMode.none, "The looping of a tween names no loop mode");
        easing = ReadSetting(KeyEasing, TweenDefaults.easing, "The easing of a tween names no easing curve");
        space = ReadSetting(KeySpaceMode, TweenDefaults.space, "The space of a tween names no space");
        object local = args[KeyInLocalSpace], real = args[KeyRealTime];
        inLocalSpace = local != null ? (bool)local : TweenDefaults.inLocalSpace;
        realTime = real != null ? (bool)real : TweenDefaults.realTime;
        SelectEasing();
        // Applies that ease need a curve: recoil and values past it take the default one.
        bool fallback = easeFunction == null;
        if (fallback)
            easeFunction = EaseExponentialOut;
        easeShape = fallback || easing == EasingCurve.exponentialOut ? EaseShape.exponentialOut
                  : easing == EasingCurve.linear ? EaseShape.linear : EaseShape.other;
    }

    // Curves whose progress factor is the same for every component of a vector are worked out
    // once per frame, with the same arithmetic as the curve itself.
    enum EaseShape { other, exponentialOut, linear }
    EaseShape easeShape;

    T ReadSetting<T>(string key, T fallback, string warning) where T : struct
    {
        // One look-up: a key held with no value counts as absent.
        object value = args[key];
        if (value == null)
            return fallback;
        if (value is T)
            return (T)value;
        string name = value as string;
        if (name != null)
            foreach (string member in Enum.GetNames(typeof(T)))
                if (string.Equals(member, name, StringComparison.OrdinalIgnoreCase))
                    return (T)Enum.Parse(typeof(T), member);
        Debug.LogWarning(warning + ": " + value);
        return fallback;
    }

    public void SetUpOperations()
    {
        switch (kind)
        {
            case KindValue:
                switch (variant)
                {
                    case VariantFloat: PrepareFloatValue(); applyStep = ApplyFloatValue; break;
                    case VariantVector2: PrepareVector2Value(); applyStep = ApplyVector2Value; break;
                    case VariantVector3: PrepareVector3Value(); applyStep = ApplyVector3Value; break;
                    case VariantColour: PrepareColourValue(); applyStep = ApplyColourValue; break;
                    case VariantRect: PrepareRectValue(); applyStep = ApplyRectValue; break;
                }
                break;
            case KindTint:
                if (variant == VariantTo) { PrepareColour(); applyStep = ApplyColour; }
                break;
            case KindAudio:
                if (variant == VariantTo) { PrepareAudio(); applyStep = ApplyAudio; }
                break;
            case KindSoundShot:
                PrepareSoundShot(); applyStep = ApplySoundShot;
                break;
            case KindMoving:
                if (variant == VariantTo && args.ContainsKey(KeyRoute)) { PreparePathMove(); applyStep = ApplyPathMove; }
                else if (variant == VariantTo) { PreparePositionTo(); applyStep = ApplyPositionTo; }
                else if (variant == VariantBy || variant == VariantAdd) { PreparePositionBy(); applyStep = ApplyPositionBy; }
                break;
            case KindScaling:
                if (variant == VariantTo) { PrepareScaleTo(); applyStep = ApplyScale; }
                else if (variant == VariantBy) { PrepareScaleBy(); applyStep = ApplyScale; }
                else if (variant == VariantAdd) { PrepareScaleAdd(); applyStep = ApplyScale; }
                break;
            case KindTurning:
                if (variant == VariantTo) { PrepareRotationTo(); applyStep = ApplyRotationTo; }
                else if (variant == VariantAdd) { PrepareRotationAdd(); applyStep = ApplyRotationBy; }
                else if (variant == VariantBy) { PrepareRotationBy(); applyStep = ApplyRotationBy; }
                break;
            case KindFacing:
                if (variant == VariantTo) { PrepareFacing(); applyStep = ApplyFacing; }
                break;
            case KindShaking:
                if (variant == VariantLocation) { PreparePositionShake(); applyStep = ApplyPositionShake; }
                else if (variant == VariantScaling) { PrepareScaleShake(); applyStep = ApplyScaleShake; }
                else if (variant == VariantAngles) { PrepareRotationShake(); applyStep = ApplyRotationShake; }
                break;
            case KindPunching:
                if (variant == VariantLocation) { PreparePositionPunch(); applyStep = ApplyPositionPunch; }
                else if (variant == VariantAngles) { PrepareRotationPunch(); applyStep = ApplyRotationPunch; }
                else if (variant == VariantScaling) { PrepareScalePunch(); applyStep = ApplyScalePunch; }
                break;
        }
        // A set-up that discarded its tween leaves no apply step.
        if (ended)
            applyStep = null;
    }

    // Replaces at most one older running tween of this kind and variant, or drops this one
    // when it repeats a running one (apart from its id). Value tweens never conflict.
    public void ResolveConflicts()
    {
        // Only the tween itself: nothing to replace or repeat.
        if (AloneOnHost())
            return;
        Component[] others = gameObject.GetComponents(typeof(TweenEngine));
        for (int i = 0; i < others.Length; ++i)
        {
            TweenEngine other = others[i] as TweenEngine;
            if ((object)other == null || other.ended)
                continue;
            if (other.kind == KindValue)
                return;
            if (!other.isRunning || other.kind != kind)
                continue;
            if (other.variant != variant)
                return;
            if (other.args == null || args == null || other.args.Count != args.Count)
            {
                other.Dispose();
                return;
            }
            foreach (DictionaryEntry entry in args)
            {
                string key = (string)entry.Key;
                if (!other.args.ContainsKey(key))
                {
                    other.Dispose();
                    return;
                }
                if (key != KeyTweenId && !object.Equals(other.args[key], entry.Value))
                {
                    other.Dispose();
                    return;
                }
            }
            Dispose();
        }
    }

    public void Dispose()
    {
        for (int i = 0; i < Tweens.Count; ++i)
        {
            if (Tweens[i][KeyTweenId] as string == tweenId)
            {
                Tweens.RemoveAt(i);
                break;
            }
        }
        ended = true;
        isRunning = false;
        Destroy(this);
    }

    // A tween that ends without Dispose (its object destroyed, a bad callback) takes its own
    // table out of the registry.
    void OnDestroy()
    {
        ended = true;
        UncountOnHost();
        if (args == null)
            return;
        int at = Tweens.IndexOf(args);
        if (at >= 0)
            Tweens.RemoveAt(at);
    }

    // A rate given in the table sets the duration from the distance to go; a rate of 0 or
    // below, which would make it endless or negative, discards the tween with a warning.
    void ApplyRate(float distance)
    {
        object given = args[KeyRate];
        if (given == null)
            return;
        float rate = (float)given;
        if (!(rate > 0f))
        {
            Debug.LogWarning("A tween's rate must be above 0, not " + rate);
            Dispose();
            return;
        }
        duration = distance / rate;
    }

    // Reads a float of the table; absent: the fallback.
    float ReadFloat(string key, float fallback)
    {
        object value = args[key];
        return value != null ? (float)value : fallback;
    }

    static bool IsTrue(TweenArgs table, string key)
    {
        object value = table[key];
        return value != null && (bool)value;
    }
}

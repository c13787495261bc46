using System.Collections;
using VireoEngine;

// The settings of one tween: string keys to boxed values. Entry points and scripts fill it;
// TweenEngine.CleanArgs makes the copy with lower-case keys that a tween reads.
public class TweenArgs : Hashtable
{
    public TweenArgs() : base(KeyComparer.Instance) { }
    public TweenArgs(int capacity) : base(capacity, KeyComparer.Instance) { }

    // Keys compare by value, as with the default comparer. Text keys are hashed from their length
    // and four of their characters instead of the runtime's randomised string hash, which is
    // dearer for these short names; they are names written in scripts, not outside input, and
    // the names of one table differ in at least one of those places nearly always (a clash
    // costs only a second probe).
    sealed class KeyComparer : IEqualityComparer
    {
        public static readonly KeyComparer Instance = new KeyComparer();

        public new bool Equals(object a, object b)
        {
            if ((object)a == (object)b)
                return true;
            string text = a as string;
            if (text != null)
                return string.Equals(text, b as string);
            return object.Equals(a, b);
        }

        public int GetHashCode(object key)
        {
            string text = key as string;
            if (text == null)
                return key.GetHashCode();
            int n = text.Length;
            if (n == 0)
                return 0;
            uint hash = (uint)n * 16777619;
            hash = (hash ^ text[0]) * 16777619;
            hash = (hash ^ text[n >> 1]) * 16777619;
            hash = (hash ^ text[n - 2 < 0 ? 0 : n - 2]) * 16777619;
            hash = (hash ^ text[n - 1]) * 16777619;
            return (int)hash;
        }
    }
}

// The easing curves of a tween, by value; recoil is the punch family's, which has its own curve.
public enum EasingCurve
{
    quadraticIn, quadraticOut, quadraticInOut,
    cubicIn, cubicOut, cubicInOut,
    quarticIn, quarticOut, quarticInOut,
    quinticIn, quinticOut, quinticInOut,
    sineIn, sineOut, sineInOut,
    exponentialIn, exponentialOut, exponentialInOut,
    circularIn, circularOut, circularInOut,
    linear, springy,
    bounceIn, bounceOut, bounceInOut,
    overshootIn, overshootOut, overshootInOut,
    elasticIn, elasticOut, elasticInOut,
    recoil
}

public enum TweenLoopMode
{
    none = 0,
    loop = 1,
    pingPong = 2
}

// The material colour properties a colour tween can drive; the first is the default.
public enum ColourProperty
{
    _Color,
    _SpecColor,
    _Emission,
    _ReflectColor
}

// The engine's fixed settings.
public static class TweenDefaults
{
    public static readonly float duration = 1.0f;
    public static readonly float delay = 0.0f;
    public static readonly ColourProperty colourProperty = ColourProperty._Color;
    public static readonly EasingCurve easing = EasingCurve.exponentialOut;
    public static readonly bool inLocalSpace = false;
    public static readonly Space space = Space.Self;
    public static readonly Color lineColour = new Color(1f, 1f, 1f, 1f);
    public static readonly float followFactor = 0.05f;
    public static readonly float followTime = 1f * followFactor;
    public static readonly float fadeDepth = 999999f;
    public static readonly float lookAhead = 0.05f;
    public static readonly bool realTime = false;
    public static readonly Vector3 upVector = new Vector3(0f, 1f, 0f);
}

// A Catmull-Rom curve over its own copy of a control-point array.
public class TweenSpline
{
    public Vector3[] points;

    public TweenSpline(Vector3[] controlPoints)
    {
        points = new Vector3[controlPoints.Length];
        System.Array.Copy(controlPoints, points, controlPoints.Length);
    }

    public Vector3 PointAt(float t)
    {
        return TweenEngine.SplinePoint(points, t);
    }
}

// The registry's list of live tables, newest first: a launch inserts at index 0. Inside, the
// tables are kept oldest first, so that a launch appends instead of moving every other table.
public sealed class TweenList : System.Collections.Generic.IList<TweenArgs>
{
    readonly System.Collections.Generic.List<TweenArgs> oldestFirst = new System.Collections.Generic.List<TweenArgs>();

    public int Count { get { return oldestFirst.Count; } }
    public bool IsReadOnly { get { return false; } }

    public TweenArgs this[int index]
    {
        get { return oldestFirst[Inside(index)]; }
        set { oldestFirst[Inside(index)] = value; }
    }

    int Inside(int index)
    {
        if (index < 0 || index >= oldestFirst.Count)
            throw new System.ArgumentOutOfRangeException("index");
        return oldestFirst.Count - 1 - index;
    }

    public void Insert(int index, TweenArgs item)
    {
        if (index < 0 || index > oldestFirst.Count)
            throw new System.ArgumentOutOfRangeException("index");
        oldestFirst.Insert(oldestFirst.Count - index, item);
    }

    public void RemoveAt(int index) { oldestFirst.RemoveAt(Inside(index)); }
    public void Add(TweenArgs item) { oldestFirst.Insert(0, item); }
    public void Clear() { oldestFirst.Clear(); }
    public bool Contains(TweenArgs item) { return oldestFirst.Contains(item); }

    public int IndexOf(TweenArgs item)
    {
        int at = oldestFirst.LastIndexOf(item);
        return at < 0 ? -1 : oldestFirst.Count - 1 - at;
    }

    public bool Remove(TweenArgs item)
    {
        int at = IndexOf(item);
        if (at < 0)
            return false;
        RemoveAt(at);
        return true;
    }

    public void CopyTo(TweenArgs[] array, int arrayIndex)
    {
        for (int i = 0; i < oldestFirst.Count; ++i)
            array[arrayIndex + i] = this[i];
    }

    public System.Collections.Generic.IEnumerator<TweenArgs> GetEnumerator()
    {
        for (int i = oldestFirst.Count - 1; i >= 0; --i)
            yield return oldestFirst[i];
    }

    System.Collections.IEnumerator System.Collections.IEnumerable.GetEnumerator() { return GetEnumerator(); }
}

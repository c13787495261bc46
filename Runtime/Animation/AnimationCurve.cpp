/*
 * Evaluates keyframed curves of floats, vectors and quaternions, and edits their keys. A query
 * first tries the segment cached by the last one; on a miss it finds the two keys around the time,
 * turns them into cubic coefficients and stores those for the next query. The searches need keys
 * sorted by time, an order AddKey keeps. Edits to keys must invalidate the caches, or old segments
 * go on answering. Evaluate and EvaluateClamp write a cache although they are const, so one curve
 * must not be evaluated from two threads at once.
 */
#include "Runtime/Animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
    const float kInfinity = std::numeric_limits<float>::infinity();

    // An infinite slope on either side of a segment marks it as a step that holds the left value.
    // Where the traits say components step together, one infinite component makes the whole value
    // step; otherwise each component is judged alone.
    template<class T>
    bool IsStep(const T& outSlope, const T& inSlope, int component)
    {
        typedef CurveValueTraits<T> Traits;
        if (Traits::kStepsTogether)
        {
            for (int c = 0; c < Traits::kDimension; ++c)
                if (Traits::At(outSlope, c) == kInfinity || Traits::At(inSlope, c) == kInfinity)
                    return true;
            return false;
        }
        return Traits::At(outSlope, component) == kInfinity || Traits::At(inSlope, component) == kInfinity;
    }

    // First key whose time is greater than t.
    template<class Key>
    int UpperBound(const Key* keys, int count, float t)
    {
        return int(std::upper_bound(keys, keys + count, t, [](float value, const Key& key) { return value < key.time; }) - keys);
    }

    // First key whose time is not less than t.
    template<class Key>
    int LowerBound(const Key* keys, int count, float t)
    {
        return int(std::lower_bound(keys, keys + count, t, [](const Key& key, float value) { return key.time < value; }) - keys);
    }
}

// The inverted range of an empty curve is neutral when ranges are merged with min and max.
// Otherwise the ends are read straight from the first and last key, which needs sorted keys.
template<class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve[0].time, m_Curve.back().time);
}

// Tries a few keys around the cached index before a binary search, since successive queries tend
// to be close in time. A key's own time belongs to the segment it starts.
template<class T>
void AnimationCurveTpl<T>::FindIndex(const Cache& cache, float t, int& left, int& right) const
{
    const int n = int(m_Curve.size());
    const Keyframe* keys = m_Curve.data();
    int i = cache.index;
    // The index may be -1 or left from a longer key list, so it is checked against the current
    // count before use.
    if (i != -1 && i >= 0 && i < n)
    {
        if (keys[i].time < t)
        {
            // With keys at 0, 1, 2, 3, 4, cached index 1 and t = 2.5, key 2 is not past t but key
            // 3 is, which gives the segment 2 to 3.
            for (int j = 0; j < 3; ++j)
            {
                const int k = i + j + 1;
                if (k < n && keys[k].time > t)
                {
                    left = i + j;
                    right = std::min(k, n - 1);
                    return;
                }
            }
        }
        else
        {
            // Looks at the cached key itself, then at most two before it. The index can run below
            // zero on the way, hence the test in the loop.
            for (int j = 0; j < 3; ++j)
            {
                if (i >= 0 && keys[i].time <= t)
                {
                    left = i;
                    right = std::min(i + 1, n - 1);
                    return;
                }
                --i;
            }
        }
    }
    // At or past the last key p equals n, so both ends become n - 1 and the segment is that single
    // key.
    const int p = UpperBound(keys, n, t);
    // Keys out of order can put t before the first key; the segment stays inside the keys.
    left = std::max(p - 1, 0);
    right = std::min(p, n - 1);
}

// Stores the segment as a cubic in the time since cache.time. timeOffset moves only the interval,
// not the shape, which lets a repeating curve reuse the same keys at a later time.
template<class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const
{
    const Keyframe& l = m_Curve[size_t(left)];
    const Keyframe& r = m_Curve[size_t(right)];
    cache.index = left;
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;

    // The lower bound keeps the divisions finite when both keys are the same or share a time.
    const float dx = std::max(0.0001f, r.time - l.time);
    const float invDx2 = 1.0f / (dx * dx);
    for (int c = 0; c < Traits::kDimension; ++c)
    {
        const float dy = Traits::At(r.value, c) - Traits::At(l.value, c);
        const float m1 = Traits::At(l.outSlope, c);
        const float m2 = Traits::At(r.inSlope, c);
        // An infinite slope in the formulas below would give infinite or NaN coefficients, so a
        // step is stored as a constant.
        if (IsStep(l.outSlope, r.inSlope, c))
        {
            Traits::At(cache.coeff[0], c) = 0.0f;
            Traits::At(cache.coeff[1], c) = 0.0f;
            Traits::At(cache.coeff[2], c) = 0.0f;
        }
        else
        {
            // These coefficients match values and slopes at both keys. For dx = 2, dy = 4 and flat
            // slopes they are -1, 3 and 0, and at x = 2 the curve has risen by -8 + 12 = 4.
            Traits::At(cache.coeff[0], c) = (m1 * dx + m2 * dx - dy - dy) * invDx2 / dx;
            Traits::At(cache.coeff[1], c) = (3.0f * dy - 2.0f * m1 * dx - m2 * dx) * invDx2;
            Traits::At(cache.coeff[2], c) = m1;
        }
        Traits::At(cache.coeff[3], c) = Traits::At(l.value, c);
    }
}

// Makes [start, end) answer with one value. cache.index is left alone and still serves as a hint
// for the next search.
template<class T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, float start, float end, const T& value) const
{
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = Traits::Zero();
    cache.coeff[1] = Traits::Zero();
    cache.coeff[2] = Traits::Zero();
    cache.coeff[3] = value;
}

// Holds the end values outside the keys whatever the wrap modes say, using a cache separate from
// Evaluate's. An empty curve gives zero.
template<class T>
T AnimationCurveTpl<T>::EvaluateClamp(float t) const
{
    Cache& cache = clampCache;
    if (cache.time <= t && t < cache.timeEnd)
        return EvaluateCache(cache, t);
    if (m_Curve.empty())
        return Traits::Zero();
    const float first = m_Curve[0].time;
    const float last = m_Curve.back().time;
    if (t > last)
        SetConstantCache(cache, last, kInfinity, m_Curve.back().value);
    else if (t < first)
        SetConstantCache(cache, t - 1000.0f, first, m_Curve[0].value);
    else
    {
        int l, r;
        FindIndex(cache, t, l, r);
        CalculateCacheData(cache, l, r, 0.0f);
    }
    return EvaluateCache(cache, t);
}

// Inserts in time order and returns the new index. An exactly equal time is refused with -1 and
// the existing key stays as it was.
template<class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    const int n = int(m_Curve.size());
    const int p = LowerBound(m_Curve.data(), n, key.time);
    if (p < n && m_Curve[size_t(p)].time == key.time)
        return -1;
    m_Curve.insert(m_Curve.begin() + p, key);
    return p;
}

// Removes [first, end). Both bounds are clamped to the keys, so a range that is reversed or
// outside them removes nothing.
template<class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int end)
{
    InvalidateCache();
    const int n = int(m_Curve.size());
    first = std::max(0, std::min(first, n));
    end = std::max(first, std::min(end, n));
    for (int i = end - 1; i >= first; --i)
        m_Curve.erase(m_Curve.begin() + i);
}

// Only times strictly between the first and last key have a segment; others give -1. Unlike in
// FindIndex, a key's own time belongs to the segment that ends there: with keys at 0, 1, 2, t = 1
// gives 0.
template<class T>
int AnimationCurveTpl<T>::FindSegment(float t) const
{
    const int n = int(m_Curve.size());
    if (n == 0 || t <= m_Curve[0].time || t >= m_Curve.back().time)
        return -1;
    const int p = LowerBound(m_Curve.data(), n, t);
    return std::max(0, std::min(p - 1, n - 2));
}

// Has no -1 result: a time outside the keys gives the nearest end segment. The hint only saves the
// binary search and may be out of range.
template<class T>
int AnimationCurveTpl<T>::FindSegmentHinted(int hint, float t) const
{
    const int n = int(m_Curve.size());
    const Keyframe* keys = m_Curve.data();
    if (hint != -1 && hint >= 0 && hint < n)
    {
        if (t > keys[hint].time && hint + 3 < n)
        {
            for (int i = 0; i < 3; ++i)
                if (t < keys[hint + i + 1].time)
                    return hint + i;
        }
        else if (t <= keys[hint].time && hint - 3 >= 0)
        {
            for (int i = 0; i < 3; ++i)
                if (keys[hint - i - 1].time < t)
                    return hint - i - 1;
        }
    }
    const int p = LowerBound(keys, n, t);
    return std::max(0, std::min(p - 1, n - 2));
}

// Removes the key and adds it again so that the order holds; the returned index can differ from
// the one passed in. index must be valid, as it is used unchecked.
template<class T>
int AnimationCurveTpl<T>::MoveKey(int index, const Keyframe& key)
{
    const float oldTime = m_Curve[size_t(index)].time;
    RemoveKeys(index, index + 1);
    Keyframe moved = key;
    const int n = int(m_Curve.size());
    const int s = FindSegment(key.time);
    if (s >= 0)
    {
        auto near = [&](int i) {
            i = std::max(0, std::min(i, n - 1));
            return std::fabs(m_Curve[size_t(i)].time - key.time) < 1e-5f;
        };
        // AddKey refuses an equal time, which would lose the key already removed above. Between
        // the remaining keys, a new time within 1e-5 of a neighbour is therefore dropped for the
        // old one, while the new value and slopes are kept.
        if ((s > 0 && near(s - 1)) || near(s) || (s + 1 < n && near(s + 1)) || near(n - 1))
            moved.time = oldTime;
    }
    return AddKey(moved);
}

// Gives the key one slope for both sides, so a step on it is overwritten. End keys have one
// neighbour and take the straight slope to it; weight matters only in between.
template<class T>
void AnimationCurveTpl<T>::SmoothTangents(int index, float weight)
{
    const int n = int(m_Curve.size());
    if (n < 2 || index < 0 || index >= n)
        return;
    Keyframe& key = m_Curve[size_t(index)];
    T slope = Traits::Zero();
    for (int c = 0; c < Traits::kDimension; ++c)
    {
        float value;
        if (index == 0)
        {
            const Keyframe& next = m_Curve[1];
            value = (Traits::At(next.value, c) - Traits::At(key.value, c)) / (next.time - key.time);
        }
        else if (index == n - 1)
        {
            const Keyframe& previous = m_Curve[size_t(index - 1)];
            value = (Traits::At(key.value, c) - Traits::At(previous.value, c)) / (key.time - previous.time);
        }
        else
        {
            const Keyframe& previous = m_Curve[size_t(index - 1)];
            const Keyframe& next = m_Curve[size_t(index + 1)];
            const float dx1 = key.time - previous.time;
            const float dx2 = next.time - key.time;
            const float incoming = std::fabs(dx1) > 1e-5f ? (Traits::At(key.value, c) - Traits::At(previous.value, c)) / dx1 : 0.0f;
            const float outgoing = std::fabs(dx2) > 1e-5f ? (Traits::At(next.value, c) - Traits::At(key.value, c)) / dx2 : 0.0f;
            // Weight 0 averages both sides, 1 takes only the incoming slope and -1 only the
            // outgoing one. With slopes 2 and 4, weight 0 gives 3 and weight 0.5 gives 0.75 * 2 +
            // 0.25 * 4 = 2.5.
            value = 0.5f * (1.0f + weight) * incoming + 0.5f * (1.0f - weight) * outgoing;
        }
        Traits::At(slope, c) = value;
    }
    key.inSlope = slope;
    key.outSlope = slope;
    InvalidateCache();
}

// The neighbours' slopes depend on the new key too, so all three are smoothed, replacing any
// slopes set on the neighbours by hand. A taken time returns -1 and changes no slope.
template<class T>
int AnimationCurveTpl<T>::AddKeySmooth(float time, const T& value)
{
    const int index = AddKey(Keyframe(time, value));
    if (index == -1)
        return -1;
    if (index > 0)
        SmoothTangents(index - 1, 0.0f);
    SmoothTangents(index, 0.0f);
    if (index + 1 < int(m_Curve.size()))
        SmoothTangents(index + 1, 0.0f);
    return index;
}

// The template bodies live in this source file, so only the value types instantiated here can be
// linked from elsewhere.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;

// Brings t into the span of the keys by the wrap mode of the side it lies on. It needs at least
// one key.
float AnimationCurve::WrapTime(float t) const
{
    const float first = m_Curve[0].time;
    const float last = m_Curve.back().time;
    int code;
    if (t < first)
        code = m_PreInfinity;
    else if (t > last)
        code = m_PostInfinity;
    else
        return t;
    if (code == kInternalClamp)
        return t < first ? first : last;
    const float range = last - first;
    const float x = t - first;
    if (code == kInternalPingPong)
        return first + (range - std::fabs(x - std::floor(x / (2.0f * range)) * 2.0f * range - range));
    // floor rounds down for negative values as well, so times before the first key repeat
    // correctly: with keys from 0 to 2, t = -0.5 becomes -0.5 + 2 = 1.5.
    return first + (x - std::floor(x / range) * range);
}

// Computes the value directly and stores nothing; the evaluation cache only lends its index as a
// search hint.
float AnimationCurve::EvaluateWithoutCache(float t) const
{
    const int n = int(m_Curve.size());
    if (n == 0)
        return 0.0f;
    if (n == 1)
        return m_Curve[0].value;
    const float w = WrapTime(t);
    int l, r;
    FindIndex(evaluationCache, w, l, r);
    const Keyframe& left = m_Curve[size_t(l)];
    const Keyframe& right = m_Curve[size_t(r)];
    if (left.outSlope == kInfinity || right.inSlope == kInfinity)
        return left.value;
    const float dx = right.time - left.time;
    float u = 0.0f, m0 = 0.0f, m1 = 0.0f;
    // At the last key both ends are the same key and dx is 0. u then stays 0 and the sum below
    // reduces to the left value.
    if (dx != 0.0f)
    {
        u = (w - left.time) / dx;
        m0 = left.outSlope * dx;
        m1 = right.inSlope * dx;
    }
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Hermite weights: at u = 0.5 each value counts 0.5, the left slope term 0.125 and the right
    // one -0.125.
    return (2.0f * u3 - 3.0f * u2 + 1.0f) * left.value + (u3 - 2.0f * u2 + u) * m0 + (u3 - u2) * m1 +
           (3.0f * u2 - 2.0f * u3) * right.value;
}

// Clamped ends, repeats and inner segments are cached. Other wrap modes go through
// EvaluateWithoutCache outside the keys, because a mirrored pass runs backwards and cannot be
// expressed by shifting a segment in time.
float AnimationCurve::Evaluate(float t) const
{
    Cache& cache = evaluationCache;
    if (cache.time <= t && t < cache.timeEnd)
        return EvaluateCache(cache, t);
    const int n = int(m_Curve.size());
    if (n == 0)
        return 0.0f;
    if (n == 1)
        return m_Curve[0].value;
    const float first = m_Curve[0].time;
    const float last = m_Curve.back().time;
    // The last key's own time already counts as past the end, so in repeat mode it wraps to the
    // first key.
    if (t >= last)
    {
        if (m_PostInfinity == kInternalClamp)
        {
            SetConstantCache(cache, last, kInfinity, m_Curve.back().value);
            return EvaluateCache(cache, t);
        }
        else if (m_PostInfinity != kInternalRepeat)
            return EvaluateWithoutCache(t);
    }
    else if (t < first)
    {
        if (m_PreInfinity == kInternalClamp)
        {
            SetConstantCache(cache, t - 1000.0f, first, m_Curve[0].value);
            return EvaluateCache(cache, t);
        }
        else if (m_PreInfinity != kInternalRepeat)
            return EvaluateWithoutCache(t);
    }
    else
    {
        int l, r;
        FindIndex(cache, t, l, r);
        CalculateCacheData(cache, l, r, 0.0f);
        return EvaluateCache(cache, t);
    }
    // Repeat: the segment is shifted into the current repetition.
    const float range = last - first;
    // With keys from 0 to 2 and t = 5.5, w is 1.5 and the offset t - w is 4. A segment from 1 to 2
    // is cached as 5 to 6, so nearby times hit it without wrapping again.
    const float w = first + ((t - first) - std::floor((t - first) / range) * range);
    int l, r;
    FindIndex(cache, w, l, r);
    CalculateCacheData(cache, l, r, t - w);
    return EvaluateCache(cache, t);
}

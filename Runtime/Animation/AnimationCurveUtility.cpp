/*
 * Rebuilds key arrays: cuts ranges, closes loops, merges float curves into components of wider
 * curves and keeps rotation keys on one hemisphere. KeyAtTime is the shared primitive:
 * ExtractRange uses it for ends that fall between keys, MergeCurveComponent both for keys it
 * inserts and for values it samples from the source. Keys are edited in place through GetKey,
 * which leaves the curve's caches alone, so such edits have to be followed by InvalidateCache.
 */
#include "Runtime/Animation/AnimationCurveUtility.h"

#include <algorithm>
#include <cmath>

namespace
{
    const float kInfinity = std::numeric_limits<float>::infinity();

    template<class T>
    float Dot(const T& a, const T& b)
    {
        typedef CurveValueTraits<T> Traits;
        float sum = 0.0f;
        for (int c = 0; c < Traits::kDimension; ++c)
            sum += Traits::At(a, c) * Traits::At(b, c);
        return sum;
    }

    // Value, in-slope and out-slope of the source curve at T, for merging.
    void SampleForMerge(const AnimationCurve& source, int& hint, float t, float& value, float& inSlope, float& outSlope)
    {
        const int n = source.GetKeyCount();
        if (n == 0)
        {
            value = inSlope = outSlope = 0.0f;
            return;
        }
        if (n == 1)
        {
            value = source.GetKey(0).value;
            inSlope = outSlope = 0.0f;
            return;
        }
        const int s = source.FindSegmentHinted(hint, t);
        hint = s;
        const Keyframe& l = source.GetKey(s);
        const Keyframe& r = source.GetKey(s + 1);
        // On an existing key both slopes are copied separately, so a corner or a one-sided step
        // survives; KeyAtTime would give one slope for both sides.
        if (std::fabs(t - l.time) < 2e-6f)
        {
            value = l.value;
            inSlope = l.inSlope;
            outSlope = l.outSlope;
        }
        else if (std::fabs(t - r.time) < 2e-6f)
        {
            value = r.value;
            inSlope = r.inSlope;
            outSlope = r.outSlope;
        }
        else
        {
            const Keyframe k = KeyAtTime(l, r, t);
            value = k.value;
            inSlope = outSlope = k.inSlope;
        }
    }
}

// Works in normalized time u, so slopes are multiplied by dt on the way in and the derivative is
// divided by dt on the way out. From time 0, value 0 to time 2, value 4 with slopes of 2, t = 1
// gives u = 0.5, m0 = m1 = 4, value 0.5 - 0.5 + 2 = 2 and slope 4 / 2 = 2.
template<class T>
KeyframeTpl<T> KeyAtTime(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1, float t)
{
    typedef CurveValueTraits<T> Traits;
    const float dt = k1.time - k0.time;
    const float u = (t - k0.time) / dt;
    KeyframeTpl<T> result;
    result.time = t;
    // The small margin lets a t that rounding pushed just past an end still use the cubic.
    if (u < -1e-5f)
    {
        result.value = k0.value;
        return result;
    }
    if (u > 1.00001f)
    {
        result.value = k1.value;
        return result;
    }
    bool anyStep = false;
    for (int c = 0; c < Traits::kDimension; ++c)
        anyStep = anyStep || Traits::At(k0.outSlope, c) == kInfinity || Traits::At(k1.inSlope, c) == kInfinity;

    const float u2 = u * u;
    const float u3 = u2 * u;
    T value = Traits::Zero();
    T slope = Traits::Zero();
    for (int c = 0; c < Traits::kDimension; ++c)
    {
        const float v0 = Traits::At(k0.value, c);
        const float v1 = Traits::At(k1.value, c);
        const float m0 = dt * Traits::At(k0.outSlope, c);
        const float m1 = dt * Traits::At(k1.inSlope, c);
        const bool step = Traits::At(k0.outSlope, c) == kInfinity || Traits::At(k1.inSlope, c) == kInfinity;
        // An infinite slope would turn the cubic into infinities or NaNs, so a stepping component
        // holds k0's value; the infinite slopes on the new key keep both halves of the split
        // segment stepping.
        if (step)
        {
            Traits::At(value, c) = v0;
            Traits::At(slope, c) = kInfinity;
            continue;
        }
        Traits::At(value, c) = (2.0f * u3 - 3.0f * u2 + 1.0f) * v0 + (u3 - 2.0f * u2 + u) * m0 + (u3 - u2) * m1 + (3.0f * u2 - 2.0f * u3) * v1;
        const float d = v0 * (6.0f * u2 - 6.0f * u) + m0 * (3.0f * u2 - 4.0f * u + 1.0f) + m1 * (3.0f * u2 - 2.0f * u) + v1 * (6.0f * u - 6.0f * u2);
        Traits::At(slope, c) = dt > 1.7453293e-7f ? d / dt : 5729578.0f;
    }
    // A rotation steps as a whole: its value comes from k0 when any component steps.
    if (Traits::kStepsTogether && anyStep)
        value = k0.value;
    result.value = value;
    result.inSlope = slope;
    result.outSlope = slope;
    return result;
}

// Scans to p, the first key at or after t; only p and the key before it can be nearest. With keys
// at 0 and 2 and t = 1 both are 1 away, and the strict comparison returns index 0.
template<class T>
int FindNearestKey(const AnimationCurveTpl<T>& curve, float t)
{
    const int n = curve.GetKeyCount();
    int p = 0;
    while (p < n && curve.GetKey(p).time < t)
        ++p;
    if (p == n)
        return n - 1;
    const int previous = p == 0 ? 0 : p - 1;
    if (std::fabs(curve.GetKey(p).time - t) < std::fabs(curve.GetKey(previous).time - t))
        return p;
    return previous;
}

template<class T>
bool ExtractRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float begin, float end)
{
    const int n = source.GetKeyCount();
    if (n < 2)
        return false;
    const std::pair<float, float> range = source.GetRange();
    // Both ends are clamped to the keyed range, so a request wholly before or after the keys
    // collapses to zero length and is refused.
    const float clampedBegin = std::max(range.first, std::min(begin, range.second));
    const float clampedEnd = std::max(range.first, std::min(end, range.second));
    if (std::fabs(clampedEnd - clampedBegin) < 0.001f)
        return false;

    typedef KeyframeTpl<T> Key;
    // Keys are collected apart and assigned at the end, so source and destination may be the same
    // curve.
    dynamic_array<Key> result(kMemAnimationTemp);

    int middleBegin;
    const int startIndex = FindNearestKey(source, clampedBegin);
    // A start within 0.001 of a key reuses that key with its own slopes, which avoids two nearly
    // coincident keys; the end is treated alike. With keys at 0, 1, 2, 3 and a range of 0.5 to
    // 2.5, middleBegin is 1 and middleEnd, which is exclusive, is 3, so the result has times 0,
    // 0.5, 1.5 and 2.
    if (std::fabs(clampedBegin - source.GetKey(startIndex).time) < 0.001f)
    {
        result.push_back(source.GetKey(startIndex));
        middleBegin = startIndex + 1;
    }
    else
    {
        const int s = std::max(0, source.FindSegment(clampedBegin));
        result.push_back(KeyAtTime(source.GetKey(s), source.GetKey(s + 1), clampedBegin));
        middleBegin = s + 1;
        while (middleBegin < n && source.GetKey(middleBegin).time <= clampedBegin)
            ++middleBegin;
    }

    int middleEnd;
    Key endKey;
    const int endIndex = FindNearestKey(source, clampedEnd);
    if (std::fabs(clampedEnd - source.GetKey(endIndex).time) < 0.001f)
    {
        endKey = source.GetKey(endIndex);
        middleEnd = endIndex;
    }
    else
    {
        const int s = std::max(0, source.FindSegment(clampedEnd));
        endKey = KeyAtTime(source.GetKey(s), source.GetKey(s + 1), clampedEnd);
        middleEnd = s + 1;
        while (middleEnd > 0 && source.GetKey(middleEnd - 1).time >= clampedEnd)
            --middleEnd;
    }
    for (int i = middleBegin; i < middleEnd; ++i)
        result.push_back(source.GetKey(i));
    result.push_back(endKey);

    // The shift uses the requested begin, not the clamped one: keys that start at 1, cut with
    // begin 0, still start at 1.
    for (Key& key : result)
        key.time -= begin;
    destination.Assign(result.begin(), result.end());
    return true;
}

// Weight 0 averages the incoming and outgoing slopes, 1 takes only the incoming and -1 only the
// outgoing. The first and last keys count as the same point of the loop, so the neighbour lookup
// skips the twin: with five keys, index 0 looks back to key 3 and index 4 looks ahead to key 1.
template<class T>
void SmoothTangentsLooped(AnimationCurveTpl<T>& curve, int index, float weight)
{
    typedef CurveValueTraits<T> Traits;
    const int n = curve.GetKeyCount();
    if (n < 2 || index < 0 || index >= n)
        return;
    const int previousIndex = index == 0 ? n - 2 : index - 1;
    const int nextIndex = index == n - 1 ? 1 : index + 1;
    KeyframeTpl<T>& key = curve.GetKey(index);
    const KeyframeTpl<T>& previous = curve.GetKey(std::max(previousIndex, 0));
    const KeyframeTpl<T>& next = curve.GetKey(std::min(nextIndex, n - 1));
    const float dx1 = key.time - previous.time;
    const float dx2 = next.time - key.time;
    T slope = Traits::Zero();
    for (int c = 0; c < Traits::kDimension; ++c)
    {
        const float incoming = std::fabs(dx1) > 1e-5f ? (Traits::At(key.value, c) - Traits::At(previous.value, c)) / dx1 : 0.0f;
        const float outgoing = std::fabs(dx2) > 1e-5f ? (Traits::At(next.value, c) - Traits::At(key.value, c)) / dx2 : 0.0f;
        Traits::At(slope, c) = 0.5f * (1.0f + weight) * incoming + 0.5f * (1.0f - weight) * outgoing;
    }
    key.inSlope = slope;
    key.outSlope = slope;
    curve.InvalidateCache();
}

template<class T>
void AddLoopFrame(AnimationCurveTpl<T>& curve, float t)
{
    if (curve.GetKeyCount() < 2)
        return;
    KeyframeTpl<T> key(t, curve.GetKey(0).value);
    key.inSlope = curve.GetKey(0).outSlope;
    key.outSlope = curve.GetKey(0).outSlope;
    curve.AddKey(key);
    SmoothTangentsLooped(curve, 0, 0.0f);
    SmoothTangentsLooped(curve, curve.GetKeyCount() - 1, 0.0f);
    if (CurveValueTraits<T>::kDimension == 4)
    {
        const int n = curve.GetKeyCount();
        KeyframeTpl<T>& last = curve.GetKey(n - 1);
        // The loop key copies the first rotation, which may lie on the other hemisphere from the
        // key before it. Negating all four components keeps the rotation but lets interpolation
        // take the short way; the slopes were computed from the old sign and have to be computed
        // again.
        if (Dot(last.value, curve.GetKey(n - 2).value) < 0.0f)
        {
            for (int c = 0; c < 4; ++c)
                CurveValueTraits<T>::At(last.value, c) = -CurveValueTraits<T>::At(last.value, c);
            SmoothTangentsLooped(curve, n - 1, 0.0f);
        }
    }
}

// An empty destination takes over the source's keys with the other components at zero. Otherwise
// the source's key times that the destination lacks are added first, then the source is sampled at
// each destination key. The components already there keep their shape, because inserted keys lie
// on the existing segments.
template<class T>
void MergeCurveComponent(const AnimationCurve& source, int component, AnimationCurveTpl<T>& destination)
{
    typedef CurveValueTraits<T> Traits;
    if (component < 0 || component >= Traits::kDimension)
        return;
    if (component == 0)
    {
        destination.SetPreWrapMode(source.GetPreWrapMode());
        destination.SetPostWrapMode(source.GetPostWrapMode());
    }
    const int sourceCount = source.GetKeyCount();
    if (destination.GetKeyCount() == 0)
    {
        dynamic_array<KeyframeTpl<T>> keys(kMemAnimationTemp);
        for (int i = 0; i < sourceCount; ++i)
        {
            const Keyframe& s = source.GetKey(i);
            KeyframeTpl<T> key;
            key.time = s.time;
            Traits::At(key.value, component) = s.value;
            Traits::At(key.inSlope, component) = s.inSlope;
            Traits::At(key.outSlope, component) = s.outSlope;
            keys.push_back(key);
        }
        destination.Assign(keys.begin(), keys.end());
        destination.InvalidateCache();
        return;
    }

    int hint = -1;
    for (int i = 0; i < sourceCount; ++i)
    {
        const float t = source.GetKey(i).time;
        if (destination.GetKeyCount() < 2)
        {
            // A single key is a constant, so a copy of it at the new time leaves the other
            // components unchanged.
            KeyframeTpl<T> copy = destination.GetKey(0);
            copy.time = t;
            if (destination.AddKey(copy) != -1)
                hint = -1;
            continue;
        }
        const int s = destination.FindSegmentHinted(hint, t);
        hint = s;
        const KeyframeTpl<T>& l = destination.GetKey(s);
        const KeyframeTpl<T>& r = destination.GetKey(s + 1);
        if (std::fabs(t - l.time) < 2e-6f || std::fabs(t - r.time) < 2e-6f)
            continue;
        // The key is built by value before AddKey, since l and r refer into the array that the
        // insertion may move. Insertion also shifts indices, so the hint is dropped afterwards.
        const KeyframeTpl<T> key = KeyAtTime(l, r, t);
        if (destination.AddKey(key) != -1)
            hint = -1;
    }

    int sourceHint = -1;
    for (int i = 0; i < destination.GetKeyCount(); ++i)
    {
        KeyframeTpl<T>& key = destination.GetKey(i);
        float value, inSlope, outSlope;
        SampleForMerge(source, sourceHint, key.time, value, inSlope, outSlope);
        Traits::At(key.value, component) = value;
        Traits::At(key.inSlope, component) = inSlope;
        Traits::At(key.outSlope, component) = outSlope;
    }
    destination.InvalidateCache();
}

void EnsureQuaternionContinuity(AnimationCurveQuat& curve)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
        return;
    // The first key is compared with the last, then each later key with the already adjusted one
    // before it.
    Quaternionf reference = curve.GetKey(n - 1).value;
    for (int i = 0; i < n; ++i)
    {
        Quaternionf& value = curve.GetKey(i).value;
        if (Dot(value, reference) < 0.0f)
            value = -value;
        reference = value;
    }
    // A negated value no longer fits its old slopes, so the tangents are smoothed anew, for each
    // key and whether or not any was negated.
    for (int i = 0; i < n; ++i)
        curve.SmoothTangents(i, 0.0f);
}

// The templates are defined here and not in the header, so a value type has to be instantiated
// here for its callers to link.
#define VIREO_INSTANTIATE_CURVE_UTILITY(T)                                                          \
    template KeyframeTpl<T> KeyAtTime(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float);      \
    template int FindNearestKey(const AnimationCurveTpl<T>&, float);                              \
    template bool ExtractRange(const AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float); \
    template void AddLoopFrame(AnimationCurveTpl<T>&, float);                                     \
    template void SmoothTangentsLooped(AnimationCurveTpl<T>&, int, float);
VIREO_INSTANTIATE_CURVE_UTILITY(float)
VIREO_INSTANTIATE_CURVE_UTILITY(Vector3f)
VIREO_INSTANTIATE_CURVE_UTILITY(Quaternionf)
template void MergeCurveComponent(const AnimationCurve&, int, AnimationCurveVec3&);
template void MergeCurveComponent(const AnimationCurve&, int, AnimationCurveQuat&);

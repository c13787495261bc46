#pragma once

#include <cmath>
#include <limits>
#include <utility>
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

// The keyframed curve: keys in ascending time, cubic Hermite segments between them and a wrap
// rule on either side. The float curve serves clips, particles and audio; the vector and
// quaternion forms hold the transform curves of clips and are only sampled clamped.
//
// A slope of +infinity makes a step: the segment holds its left key's value. Evaluation
// writes the curve's caches, so a curve is evaluated by one thread at a time.

// Stored codes of m_PreInfinity and m_PostInfinity; any other code behaves as kRepeat.
enum CurveInfinity
{
    kInternalPingPong = 0,
    kInternalRepeat = 1,
    kInternalClamp = 2
};

// How the curve reaches the components of its value type.
template<class T> struct CurveValueTraits;

template<> struct CurveValueTraits<float>
{
    enum { kDimension = 1 };
    // A step in one component steps only that component.
    static constexpr bool kStepsTogether = false;
    static float Zero() { return 0.0f; }
    static float& At(float& v, int) { return v; }
    static float At(const float& v, int) { return v; }
};

template<> struct CurveValueTraits<Vector3f>
{
    enum { kDimension = 3 };
    static constexpr bool kStepsTogether = false;
    static Vector3f Zero() { return Vector3f(0.0f, 0.0f, 0.0f); }
    static float& At(Vector3f& v, int i) { return v[i]; }
    static float At(const Vector3f& v, int i) { return v[i]; }
};

// A step in any component of a rotation steps all four: a half-stepped quaternion is no
// rotation at all.
template<> struct CurveValueTraits<Quaternionf>
{
    enum { kDimension = 4 };
    static constexpr bool kStepsTogether = true;
    static Quaternionf Zero() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }
    static float& At(Quaternionf& v, int i) { return v[i]; }
    static float At(const Quaternionf& v, int i) { return v[i]; }
};

template<class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl()
        : time(0.0f), value(CurveValueTraits<T>::Zero()), inSlope(CurveValueTraits<T>::Zero()),
          outSlope(CurveValueTraits<T>::Zero()) {}
    KeyframeTpl(float t, const T& v)
        : time(t), value(v), inSlope(CurveValueTraits<T>::Zero()), outSlope(CurveValueTraits<T>::Zero()) {}

    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

typedef KeyframeTpl<float> Keyframe;
static_assert(sizeof(KeyframeTpl<float>) == 16, "float key is 4 floats");
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40, "vector key is 10 floats");
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 52, "quaternion key is 13 floats");

template<class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef dynamic_array<Keyframe> KeyframeContainer;
    typedef CurveValueTraits<T> Traits;

    // One cached cubic segment: value(x) = ((c0·x + c1)·x + c2)·x + c3, x = t − time.
    struct Cache
    {
        int index;
        float time;
        float timeEnd;
        T coeff[4];

        Cache() : index(0), time(std::numeric_limits<float>::infinity()), timeEnd(0.0f)
        {
            for (T& c : coeff)
                c = Traits::Zero();
        }
        // No time falls inside an invalidated cache; the coefficients stay as they are.
        void Invalidate()
        {
            index = 0;
            time = std::numeric_limits<float>::infinity();
        }
    };

    AnimationCurveTpl() : m_PreInfinity(kInternalClamp), m_PostInfinity(kInternalClamp) {}

    // Clamped evaluation for clip sampling: the wrap codes are ignored and the end keys held.
    // A curve without keys answers the zero value.
    T EvaluateClamp(float t) const;

    std::pair<float, float> GetRange() const;
    // (left, right) of the segment holding t, with the cache's index as a hint; never writes.
    void FindIndex(const Cache& cache, float t, int& left, int& right) const;
    void CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const;
    void InvalidateCache()
    {
        evaluationCache.Invalidate();
        clampCache.Invalidate();
    }

    // -1 when a key with exactly that time exists.
    int AddKey(const Keyframe& key);
    void RemoveKeys(int first, int end);
    int MoveKey(int index, const Keyframe& key);
    int AddKeySmooth(float time, const T& value);
    void SmoothTangents(int index, float weight);
    // The segment strictly containing t, or -1.
    int FindSegment(float t) const;
    int FindSegmentHinted(int hint, float t) const;

    // WrapMode codes in and out.
    void SetPreWrapMode(int wrapMode) { m_PreInfinity = WrapModeToInfinity(wrapMode); InvalidateCache(); }
    void SetPostWrapMode(int wrapMode) { m_PostInfinity = WrapModeToInfinity(wrapMode); InvalidateCache(); }
    int GetPreWrapMode() const { return InfinityToWrapMode(m_PreInfinity); }
    int GetPostWrapMode() const { return InfinityToWrapMode(m_PostInfinity); }
    static int WrapModeToInfinity(int wrapMode) { return wrapMode == 2 ? kInternalRepeat : wrapMode == 4 ? kInternalPingPong : kInternalClamp; }
    static int InfinityToWrapMode(int infinity) { return infinity == kInternalRepeat ? 2 : infinity == kInternalPingPong ? 4 : 8; }

    int GetKeyCount() const { return int(m_Curve.size()); }
    Keyframe& GetKey(int index) { return m_Curve[size_t(index)]; }
    const Keyframe& GetKey(int index) const { return m_Curve[size_t(index)]; }
    KeyframeContainer& GetKeys() { return m_Curve; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }
    // Replaces the whole key array.
    void Assign(const Keyframe* begin, const Keyframe* end)
    {
        m_Curve.assign(begin, end);
        InvalidateCache();
    }

    static T EvaluateCache(const Cache& cache, float t)
    {
        const float x = t - cache.time;
        T result = Traits::Zero();
        for (int c = 0; c < Traits::kDimension; ++c)
            Traits::At(result, c) = ((Traits::At(cache.coeff[0], c) * x + Traits::At(cache.coeff[1], c)) * x +
                                     Traits::At(cache.coeff[2], c)) * x + Traits::At(cache.coeff[3], c);
        return result;
    }

    static const char* GetTypeString() { return "AnimationCurve"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve", 1);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", 1);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", 1);
        if (transfer.IsReading())
            InvalidateCache();
    }

    mutable Cache evaluationCache;
    mutable Cache clampCache;
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;

protected:
    void SetConstantCache(Cache& cache, float start, float end, const T& value) const;
};

// The float curve adds the wrapping evaluation.
class AnimationCurve : public AnimationCurveTpl<float>
{
public:
    float Evaluate(float t) const;
    float EvaluateWithoutCache(float t) const;
    float WrapTime(float t) const;
};

typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

template<class T>
struct SerializeTraits<AnimationCurveTpl<T>>
{
    typedef AnimationCurveTpl<T> value_type;
    static const char* GetTypeString(const void* = nullptr) { return "AnimationCurve"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool IsBasicType() { return false; }
    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer) { data.Transfer(transfer); }
};
template<>
struct SerializeTraits<AnimationCurve> : SerializeTraits<AnimationCurveTpl<float>>
{
    template<class TransferFunction>
    static void Transfer(AnimationCurve& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;

#pragma once

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

// A particle parameter: a constant, a curve over normalised time, or a random choice between
// two of either. The polynomial forms replace keyframe search for the common curve shapes and
// give the curves' integrals in closed form.

enum MinMaxCurveState
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoScalars = 3
};

// Two cubic segments split at splitTime: segment 0 from time 0, segment 1 from splitTime.
// Coefficients in Horner order: value(x) = ((a·x + b)·x + c)·x + d.
struct DualSegmentPolynomial
{
    struct Segment
    {
        float a, b, c, d;
    };
    Segment segment0;
    Segment segment1;
    float splitTime;
    float integralAtSplit;

    DualSegmentPolynomial();

    // False, leaving the polynomial untouched, for a curve of more than 3 keys or whose ends
    // are not at 0 and 1 (within 0.0001).
    bool Build(const AnimationCurve& curve, float scale);
    void Integrate();
    void DoubleIntegrate();

    float Evaluate(float x) const
    {
        if (x <= splitTime)
            return ((segment0.a * x + segment0.b) * x + segment0.c) * x + segment0.d;
        const float u = x - splitTime;
        return ((segment1.a * u + segment1.b) * u + segment1.c) * u + segment1.d;
    }
    // After Integrate.
    float EvaluateIntegrated(float x) const;
    // After DoubleIntegrate.
    float EvaluateDoubleIntegrated(float x) const;
    // Ranges over time 0 … 1, after Integrate and DoubleIntegrate respectively.
    void GetIntegratedRange(float& minimum, float& maximum) const;
    void GetDoubleIntegratedRange(float& minimum, float& maximum) const;
};

// Up to eight cubic segments, each measured from its own start; the general form that
// integration uses for curves the dual form does not take.
struct PolynomialCurve
{
    enum { kMaxSegments = 8 };
    struct Segment
    {
        float a, b, c, d;
    };
    Segment coefficients[kMaxSegments];
    float integralAtStart[kMaxSegments];
    float doubleIntegralAtStart[kMaxSegments];
    float segmentEnd[kMaxSegments];
    int segmentCount;

    PolynomialCurve();

    // False when the curve needs more than kMaxSegments segments.
    bool Build(const AnimationCurve& curve, float scale);
    // A curve without keys counts as one segment.
    static int SegmentCountFor(const AnimationCurve& curve);
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float x) const;
    float EvaluateDoubleIntegrated(float x) const;
    void GetIntegratedRange(float& minimum, float& maximum) const;
    void GetDoubleIntegratedRange(float& minimum, float& maximum) const;

private:
    float SegmentStart(int k) const { return k == 0 ? 0.0f : segmentEnd[k - 1]; }
    int FindSegment(float x) const;
    void CalculateIntegralAtStart();
};

// Real roots of a·x³ + b·x² + c·x + d = 0; answers their count (0 to 3).
int SolveCubic(double a, double b, double c, double d, float roots[3]);

class MinMaxCurve
{
public:
    DualSegmentPolynomial maxPolynomial;
    DualSegmentPolynomial minPolynomial;

    MinMaxCurve();

    float Evaluate(float time, float random) const
    {
        switch (minMaxState)
        {
        case kMMCScalar:
            return scalar;
        case kMMCTwoScalars:
            return (1.0f - random) * (scalar * FirstKeyValue(minCurve)) + random * (scalar * FirstKeyValue(maxCurve));
        default:
            return EvaluateCurves(time, random);
        }
    }

    // Rebuilds both fast forms with the current scalar; every writer of the scalar, the state
    // or the curves calls it afterwards.
    void BuildPolynomials();
    bool CanBuildGeneralPolynomials() const;
    void BuildGeneralPolynomials(PolynomialCurve& maximum, PolynomialCurve& minimum) const;
    void GetValueRange(float& minimum, float& maximum) const;
    void GetIntegratedRange(float& minimum, float& maximum) const;
    void GetDoubleIntegratedRange(float& minimum, float& maximum) const;

    bool IsOptimized() const { return isOptimized; }
    bool UsesMinCurve() const { return minMaxState == kMMCTwoCurves || minMaxState == kMMCTwoScalars; }
    // The keyframed evaluation of the curve states, maximum curve first.
    float EvaluateKeyframed(float time, float random) const;

    static const char* GetTypeString() { return "MinMaxCurve"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if (transfer.IsReading())
            BuildPolynomials();
    }

    float scalar;
    SInt16 minMaxState;
    bool isOptimized;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

private:
    static float FirstKeyValue(const AnimationCurve& curve) { return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f; }
    float EvaluateCurves(float time, float random) const
    {
        if (isOptimized)
            return minPolynomial.Evaluate(time) * (1.0f - random) + maxPolynomial.Evaluate(time) * random;
        return EvaluateKeyframed(time, random);
    }
};

// The per-particle factor of a module curve, chosen once per sweep (the dispatch the
// over-lifetime modules share): constant, polynomial pair, maximum polynomial, or keyframed
// (where TwoScalars takes the curve form).
class MinMaxCurveSweep
{
public:
    explicit MinMaxCurveSweep(const MinMaxCurve& curve);
    float Evaluate(float time, float random) const;
    bool IsConstant() const { return m_Kind == kConstant; }

private:
    enum Kind { kConstant, kPolynomialPair, kPolynomialMax, kKeyframed };
    const MinMaxCurve& m_Curve;
    Kind m_Kind;
};

// The same dispatch for the three axis curves of a vector module, chosen from all three at
// once: constants only when all are constant, polynomials only when all are optimised.
class MinMaxCurveSweep3
{
public:
    MinMaxCurveSweep3(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z);
    // random holds the particle's factor per axis.
    void Evaluate(float time, const float random[3], float out[3]) const;

private:
    enum Kind { kConstant, kPolynomialPair, kPolynomialMax, kKeyframed };
    const MinMaxCurve* m_Curves[3];
    Kind m_Kind;
};

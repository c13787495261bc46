/*
 * Turns keyframed curves into cubic segments that can be evaluated, integrated once or twice over
 * normalised time, and searched for their extremes. DualSegmentPolynomial is the fast form for at
 * most three keys spanning 0 to 1; PolynomialCurve takes more segments and keeps the running
 * integrals at each segment's start. Integration rewrites the coefficients in place, so the order
 * is to build, integrate one time in one of the two ways, then call only the evaluators and ranges
 * of that way. MinMaxCurve pairs a maximum and a minimum side with the scalar baked in, and the
 * sweeps pick an evaluation path once for many particles.
 */
#include "Runtime/Particles/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // How far the first and last key may lie from 0 and 1 for the fast form to accept the curve.
    const float kEndTolerance = 0.0001f;
    // The last segment ends past 1 so that time 1 always falls inside.
    const float kGeneralEnd = 1.01f;

    // The coefficients come highest power first, a u³ + b u² + c u + d, where u is the time since
    // the left key and not the curve's own time.
    template<class Segment>
    void SegmentOfCurve(const AnimationCurve& curve, int left, Segment& out)
    {
        AnimationCurve::Cache cache;
        curve.CalculateCacheData(cache, left, left + 1, 0.0f);
        out.a = cache.coeff[0];
        out.b = cache.coeff[1];
        out.c = cache.coeff[2];
        out.d = cache.coeff[3];
    }

    // Scaling the four coefficients scales the value at each time, so evaluation needs no further
    // multiplication.
    template<class Segment>
    void Scale(Segment& s, float scale)
    {
        s.a *= scale;
        s.b *= scale;
        s.c *= scale;
        s.d *= scale;
    }

    // Divides by the powers of the integral but leaves one factor u out, which Horner multiplies
    // back; that is why d stays as it is. A second call would divide again.
    template<class Segment>
    void IntegrateSegment(Segment& s)
    {
        s.a /= 4.0f;
        s.b /= 3.0f;
        s.c /= 2.0f;
    }

    // The divisors are 4·5, 3·4, 2·3 and 1·2, with u² left out for Horner2 to restore. A constant
    // 3 becomes d = 1.5, giving 1.5 u².
    template<class Segment>
    void DoubleIntegrateSegment(Segment& s)
    {
        s.a /= 20.0f;
        s.b /= 12.0f;
        s.c /= 6.0f;
        s.d /= 2.0f;
    }

    // The first integral of an unintegrated segment over [0, w].
    template<class Segment>
    float SpanIntegral(const Segment& s, float w)
    {
        // Does the divisions itself, so it must see the coefficients before IntegrateSegment or
        // DoubleIntegrateSegment changes them.
        return w * (s.d + w * (s.c / 2.0f + w * (s.b / 3.0f + w * s.a / 4.0f)));
    }

    template<class Segment>
    float Horner(const Segment& s, float u)
    {
        return u * (s.d + u * (s.c + u * (s.b + u * s.a)));
    }

    template<class Segment>
    float Horner2(const Segment& s, float u)
    {
        return u * u * (s.d + u * (s.c + u * (s.b + u * s.a)));
    }

    void Widen(float& minimum, float& maximum, float v)
    {
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }

    // Times in [0, w] where an integrated segment's derivative (the unintegrated cubic) is 0.
    template<class Segment>
    int IntegratedExtrema(const Segment& integrated, float w, float out[3])
    {
        float roots[3];
        // Multiplying by 4, 3 and 2 undoes the division of IntegrateSegment and recovers the
        // original cubic. The integral can only turn where that cubic is zero.
        const int n = SolveCubic(4.0 * integrated.a, 3.0 * integrated.b, 2.0 * integrated.c, integrated.d, roots);
        int count = 0;
        for (int i = 0; i < n; ++i)
            if (roots[i] >= 0.0f && roots[i] <= w)
                out[count++] = roots[i];
        return count;
    }

    // The value range of a keyframed curve, widened into (minimum, maximum).
    void WidenByCurve(const AnimationCurve& curve, float& minimum, float& maximum)
    {
        const int n = curve.GetKeyCount();
        // An empty curve leaves the caller's range untouched.
        if (n == 0)
            return;
        Widen(minimum, maximum, curve.GetKey(0).value);
        for (int i = 0; i + 1 < n; ++i)
        {
            PolynomialCurve::Segment s;
            SegmentOfCurve(curve, i, s);
            const float w = curve.GetKey(i + 1).time - curve.GetKey(i).time;
            // The slope of the segment is 3a u² + 2b u + c; its zeros are the candidates for a
            // peak or a dip between the keys.
            const float a3 = 3.0f * s.a;
            const float b2 = 2.0f * s.b;
            float roots[2];
            int count = 0;
            if (std::fabs(a3) < 0.00001f)
            {
                // With both leading terms near zero the slope is constant, so the extremes are at
                // the segment's ends.
                if (std::fabs(b2) > 0.00001f)
                    roots[count++] = -s.c / b2;
            }
            else
            {
                const float disc = b2 * b2 - 4.0f * a3 * s.c;
                if (disc >= 0.0f)
                {
                    const float r = std::sqrt(disc);
                    roots[count++] = (r - b2) / (2.0f * a3);
                    roots[count++] = (-r - b2) / (2.0f * a3);
                }
            }
            // For a = 0, b = -4, c = 4, d = 0 and w = 1 the root is 0.5 and the value there is 1,
            // although both ends are 0; the keys alone would miss it.
            for (int k = 0; k < count; ++k)
                if (roots[k] >= 0.0f && roots[k] < w)
                    Widen(minimum, maximum, ((s.a * roots[k] + s.b) * roots[k] + s.c) * roots[k] + s.d);
            Widen(minimum, maximum, ((s.a * w + s.b) * w + s.c) * w + s.d);
        }
    }

    // The quadratic rule shared by both branches of the cubic solver, in single precision.
    int SolveQuadratic(float a, float b, float c, float* roots)
    {
        if (std::fabs(a) < 0.00001f)
        {
            if (std::fabs(b) > 0.00001f)
            {
                roots[0] = -c / b;
                return 1;
            }
            // No root is reported for a constant, even for one that is zero everywhere.
            return 0;
        }
        const float disc = b * b - 4.0f * a * c;
        if (disc < 0.0f)
            return 0;
        // A discriminant of exactly 0 yields the same root twice, so the count can include
        // duplicates.
        const float r = std::sqrt(disc);
        roots[0] = (-b + r) / (2.0f * a);
        roots[1] = (-b - r) / (2.0f * a);
        return 2;
    }

    // Keys at exactly 0 and 1 let the fast form accept this curve, and the clamps hold the value
    // outside that span.
    AnimationCurve MakeFlatCurve(float value)
    {
        AnimationCurve curve;
        Keyframe keys[2] = { Keyframe(0.0f, value), Keyframe(1.0f, value) };
        curve.Assign(keys, keys + 2);
        curve.m_PreInfinity = kInternalClamp;
        curve.m_PostInfinity = kInternalClamp;
        return curve;
    }
}

// Writes the real roots and returns how many there are, 0 to 3, in no set order. For x³ - 6x² +
// 11x - 6 it finds 3 first, then 2 and 1.
int SolveCubic(double a, double b, double c, double d, float roots[3])
{
    // Dividing by a tiny leading coefficient would blow up, so the cubic term is dropped and the
    // rest is solved as a quadratic.
    if (std::fabs(a) < double(0.0001f))
        return SolveQuadratic(float(b), float(c), float(d), roots);

    // Substituting x = y - b/(3a) removes the square term and leaves y³ + 3p y + 2q = 0. The sign
    // of p³ + q² then tells whether one real root or three distinct ones exist.
    const double ba3 = b / a / 3.0;
    const double ca = c / a;
    const double p = ca / 3.0 - ba3 * ba3;
    const double q = ba3 * ba3 * ba3 - ca * ba3 / 2.0 + (d / a) / 2.0;
    const double disc = p * p * p + q * q;
    double x;
    if (disc >= 0.0)
    {
        const double s = std::sqrt(disc);
        double k = std::cbrt(s - q);
        // With p = 0 and q > 0 the first form cancels to 0; the other root of the resolvent
        // gives the same x without dividing by it.
        if (k == 0.0)
            k = std::cbrt(-s - q);
        x = (k != 0.0 ? k - p / k : 0.0) - ba3;
    }
    else
    {
        // Three distinct real roots: p is negative here, and the cosine form avoids complex cube
        // roots. In the example p = -1/3 and q = 0, so the angle is 90 degrees, a third of it 30,
        // y = 1 and x = 3.
        const double r = std::sqrt(-p * p * p);
        const double rho = std::cbrt(r);
        // Rounding can push the ratio slightly past 1 or -1, where acos would return NaN.
        const double phi = std::acos(std::max(-1.0, std::min(1.0, -q / r)));
        x = (rho - p / rho) * std::cos(phi / 3.0) - ba3;
    }
    roots[0] = float(x);
    // Divides the cubic by (t - x), leaving a quadratic for the other roots. With x = 3 the
    // example leaves t² - 3t + 2.
    const float A = float(a);
    const float B = float(x) * A + float(b);
    const float C = float(x) * B + float(c);
    return 1 + SolveQuadratic(A, B, C, roots + 1);
}

// ---- DualSegmentPolynomial

DualSegmentPolynomial::DualSegmentPolynomial()
    : segment0{0, 0, 0, 0}, segment1{0, 0, 0, 0}, splitTime(1.0f), integralAtSplit(0.0f)
{
}

// Returns false before anything is written, so a curve that does not fit leaves the earlier
// polynomial in place.
bool DualSegmentPolynomial::Build(const AnimationCurve& curve, float scale)
{
    const int n = curve.GetKeyCount();
    if (n > 3)
        return false;
    // A single key is exempt, since it is a constant wherever it lies.
    if (n >= 2 && !(std::fabs(curve.GetKey(0).time) < kEndTolerance && std::fabs(curve.GetKey(n - 1).time - 1.0f) < kEndTolerance))
        return false;

    segment0 = Segment{0, 0, 0, 0};
    segment1 = Segment{0, 0, 0, 0};
    splitTime = 1.0f;
    if (n == 0)
        return true;
    if (n == 1)
    {
        segment0.d = segment1.d = scale * curve.GetKey(0).value;
        return true;
    }

    SegmentOfCurve(curve, 0, segment0);
    // With two keys the split is at 1 and the second segment is a copy of the first, not entered
    // by integration up to time 1.
    float split = 1.0f;
    if (n == 3)
    {
        SegmentOfCurve(curve, 1, segment1);
        split = curve.GetKey(1).time;
    }
    else
        segment1 = segment0;
    Scale(segment0, scale);
    Scale(segment1, scale);
    splitTime = split;
    return true;
}

void DualSegmentPolynomial::Integrate()
{
    IntegrateSegment(segment0);
    IntegrateSegment(segment1);
}

void DualSegmentPolynomial::DoubleIntegrate()
{
    // The area of the first segment must be taken now, while its coefficients are still those of
    // the curve.
    integralAtSplit = SpanIntegral(segment0, splitTime);
    DoubleIntegrateSegment(segment0);
    DoubleIntegrateSegment(segment1);
}

float DualSegmentPolynomial::EvaluateIntegrated(float x) const
{
    // Before the split u is 0 and the second term vanishes; after it the first term stays at its
    // full area. For a constant 2 split at 0.5, x = 0.8 gives 1.0 + 0.6 = 1.6.
    const float m = std::min(x, splitTime);
    const float u = std::max(x - splitTime, 0.0f);
    return Horner(segment0, m) + Horner(segment1, u);
}

float DualSegmentPolynomial::EvaluateDoubleIntegrated(float x) const
{
    const float m = std::min(x, splitTime);
    const float u = std::max(x - splitTime, 0.0f);
    // Past the split the area gathered so far keeps adding linearly. For a constant 2 split at
    // 0.5, x = 1 gives 0.25 + 0.5 · 0.5 + 0.25 = 1.
    return Horner2(segment0, m) + integralAtSplit * u + Horner2(segment1, u);
}

void DualSegmentPolynomial::GetIntegratedRange(float& minimum, float& maximum) const
{
    // The integral is 0 at time 0, so 0 belongs to the range. Integrate must have run before this.
    minimum = maximum = 0.0f;
    float times[3];
    const int n0 = IntegratedExtrema(segment0, splitTime, times);
    for (int i = 0; i < n0; ++i)
        Widen(minimum, maximum, EvaluateIntegrated(times[i]));
    Widen(minimum, maximum, EvaluateIntegrated(splitTime));
    const float w1 = std::max(1.0f - splitTime, 0.0f);
    const int n1 = IntegratedExtrema(segment1, w1, times);
    // Roots of the second segment count from the split, so it is added back before evaluating.
    for (int i = 0; i < n1; ++i)
        Widen(minimum, maximum, EvaluateIntegrated(splitTime + times[i]));
    Widen(minimum, maximum, EvaluateIntegrated(1.0f));
}

void DualSegmentPolynomial::GetDoubleIntegratedRange(float& minimum, float& maximum) const
{
    minimum = maximum = 0.0f;
    // Samples at 0.05 steps up to 1 instead of solving for the extremes, so the range is that of
    // the twenty samples and 0.
    for (int i = 1; i <= 20; ++i)
        Widen(minimum, maximum, EvaluateDoubleIntegrated(float(i) * 0.05f));
}

// ---- PolynomialCurve

PolynomialCurve::PolynomialCurve()
{
    // Starts as one zero segment that covers the whole time span, which lets Build handle an empty
    // or single-key curve by setting at most d.
    for (int k = 0; k < kMaxSegments; ++k)
    {
        coefficients[k] = Segment{0, 0, 0, 0};
        integralAtStart[k] = doubleIntegralAtStart[k] = segmentEnd[k] = 0.0f;
    }
    segmentCount = 1;
    segmentEnd[0] = kGeneralEnd;
}

int PolynomialCurve::SegmentCountFor(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return 1;
    // A flat piece is needed before a first key that is not at 0 and after a last key that is not
    // at 1. Four keys from 0.2 to 0.9 need 3 + 1 + 1 = 5 segments. The comparison is exact,
    // without the tolerance of the fast form.
    return (n - 1) + (curve.GetKey(0).time != 0.0f ? 1 : 0) + (curve.GetKey(n - 1).time != 1.0f ? 1 : 0);
}

bool PolynomialCurve::Build(const AnimationCurve& curve, float scale)
{
    *this = PolynomialCurve();
    const int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    if (n == 1)
    {
        coefficients[0].d = scale * curve.GetKey(0).value;
        return true;
    }
    // The polynomial was reset above, so a refused curve is left as zero, unlike in the fast form.
    if (SegmentCountFor(curve) > kMaxSegments)
        return false;

    int k = 0;
    // Holds the first key's value from time 0 up to that key.
    if (curve.GetKey(0).time != 0.0f)
    {
        coefficients[k].d = curve.GetKey(0).value;
        segmentEnd[k] = curve.GetKey(0).time;
        ++k;
    }
    for (int i = 0; i + 1 < n; ++i, ++k)
    {
        SegmentOfCurve(curve, i, coefficients[k]);
        segmentEnd[k] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(n - 1).time != 1.0f)
    {
        coefficients[k].d = curve.GetKey(n - 1).value;
        ++k;
    }
    segmentCount = k;
    // Overwrites the last key's time, or sets the end of the flat tail, which the block above
    // leaves open.
    segmentEnd[k - 1] = kGeneralEnd;
    // Done last so that the flat pieces are scaled along with the cubic ones.
    for (int s = 0; s < segmentCount; ++s)
        Scale(coefficients[s], scale);
    return true;
}

void PolynomialCurve::CalculateIntegralAtStart()
{
    float sum = 0.0f;
    integralAtStart[0] = 0.0f;
    for (int k = 1; k < segmentCount; ++k)
    {
        // Adds up the whole spans before segment k. The last segment's stretched end is not used,
        // as the loop only looks at the segments before it.
        sum += SpanIntegral(coefficients[k - 1], segmentEnd[k - 1] - SegmentStart(k - 1));
        integralAtStart[k] = sum;
    }
}

void PolynomialCurve::Integrate()
{
    // Must come before the division below, because it integrates the curve's own coefficients.
    CalculateIntegralAtStart();
    for (int k = 0; k < segmentCount; ++k)
        IntegrateSegment(coefficients[k]);
}

void PolynomialCurve::DoubleIntegrate()
{
    CalculateIntegralAtStart();
    for (int k = 0; k < segmentCount; ++k)
        DoubleIntegrateSegment(coefficients[k]);
    float sum = 0.0f;
    doubleIntegralAtStart[0] = 0.0f;
    for (int k = 1; k < segmentCount; ++k)
    {
        // Runs after the coefficients were divided, since Horner2 expects that form. Each span
        // adds its own double integral plus the area at its start times its width; a negative
        // width counts as 0.
        const float w = std::max(segmentEnd[k - 1] - SegmentStart(k - 1), 0.0f);
        sum += Horner2(coefficients[k - 1], w) + integralAtStart[k - 1] * w;
        doubleIntegralAtStart[k] = sum;
    }
}

int PolynomialCurve::FindSegment(float x) const
{
    // A time exactly on a key belongs to the segment that ends there, and a negative time falls to
    // the first segment. Beyond the last end no segment matches and the result is -1.
    for (int k = 0; k < segmentCount; ++k)
        if (x <= segmentEnd[k])
            return k;
    return -1;
}

float PolynomialCurve::EvaluateIntegrated(float x) const
{
    const int k = FindSegment(x);
    if (k < 0)
        return 1.0f;
    const float u = x - SegmentStart(k);
    return integralAtStart[k] + Horner(coefficients[k], u);
}

float PolynomialCurve::EvaluateDoubleIntegrated(float x) const
{
    const int k = FindSegment(x);
    if (k < 0)
        return 1.0f;
    const float u = x - SegmentStart(k);
    // The same sum as in the fast form, with the totals up to the segment's start read from the
    // arrays instead of evaluated again.
    return doubleIntegralAtStart[k] + integralAtStart[k] * u + Horner2(coefficients[k], u);
}

void PolynomialCurve::GetIntegratedRange(float& minimum, float& maximum) const
{
    minimum = maximum = 0.0f;
    for (int k = 0; k < segmentCount; ++k)
    {
        const float start = SegmentStart(k);
        // Only the part of the last segment up to time 1 is the curve's.
        const float end = std::min(segmentEnd[k], 1.0f);
        // A segment that starts after time 1 has no part in the range.
        if (end < start)
            continue;
        float times[3];
        const int n = IntegratedExtrema(coefficients[k], end - start, times);
        for (int i = 0; i < n; ++i)
            Widen(minimum, maximum, EvaluateIntegrated(start + times[i]));
        // Each segment's end is also the next one's start, so the joints are covered once.
        Widen(minimum, maximum, EvaluateIntegrated(end));
    }
}

void PolynomialCurve::GetDoubleIntegratedRange(float& minimum, float& maximum) const
{
    minimum = maximum = 0.0f;
    for (int i = 1; i <= 20; ++i)
        Widen(minimum, maximum, EvaluateDoubleIntegrated(float(i) * 0.05f));
}

// ---- MinMaxCurve

MinMaxCurve::MinMaxCurve()
    : scalar(1.0f), minMaxState(kMMCScalar), isOptimized(false), maxCurve(MakeFlatCurve(1.0f)), minCurve(MakeFlatCurve(0.0f))
{
    // The fast forms exist from the start, but only a load or a consistency check makes them
    // the evaluation path.
    maxPolynomial.Build(maxCurve, 1.0f);
    minPolynomial.Build(minCurve, 1.0f);
}

void MinMaxCurve::BuildPolynomials()
{
    // Both sides must fit for the fast path to be used. Without a minimum curve the second side is
    // built from the maximum curve, so a blend gives the same value for any random. Call this
    // after changing the scalar, the curves or the state.
    isOptimized = maxPolynomial.Build(maxCurve, scalar);
    if (isOptimized)
        isOptimized = minPolynomial.Build(UsesMinCurve() ? minCurve : maxCurve, scalar);
}

// BuildGeneralPolynomials ignores the result of Build, and a side with too many segments would
// come out as zero, so this has to be asked beforehand.
bool MinMaxCurve::CanBuildGeneralPolynomials() const
{
    if (PolynomialCurve::SegmentCountFor(maxCurve) > PolynomialCurve::kMaxSegments)
        return false;
    return !UsesMinCurve() || PolynomialCurve::SegmentCountFor(minCurve) <= PolynomialCurve::kMaxSegments;
}

void MinMaxCurve::BuildGeneralPolynomials(PolynomialCurve& maximum, PolynomialCurve& minimum) const
{
    maximum.Build(maxCurve, scalar);
    minimum.Build(UsesMinCurve() ? minCurve : maxCurve, scalar);
}

float MinMaxCurve::EvaluateKeyframed(float time, float random) const
{
    const float v = maxCurve.Evaluate(time) * scalar;
    if (minMaxState != kMMCTwoCurves)
        return v;
    // Random 1 gives the maximum side and 0 the minimum side. With sides 4 and 2, random 0.25
    // gives 1 + 1.5 = 2.5.
    return v * random + (1.0f - random) * (minCurve.Evaluate(time) * scalar);
}

void MinMaxCurve::GetValueRange(float& minimum, float& maximum) const
{
    // A constant (and the two constants of TwoScalars) is what Evaluate answers, whatever
    // the unused curves hold.
    if (minMaxState == kMMCScalar)
    {
        minimum = maximum = scalar;
        return;
    }
    if (minMaxState == kMMCTwoScalars)
    {
        // In this state each curve is read only for its first key. The order of the two is not
        // assumed, so they are sorted below.
        const float a = scalar * FirstKeyValue(minCurve);
        const float b = scalar * FirstKeyValue(maxCurve);
        minimum = std::min(a, b);
        maximum = std::max(a, b);
        return;
    }
    // An inverted range, so the first value widened in sets both ends.
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    WidenByCurve(maxCurve, lo, hi);
    if (UsesMinCurve())
        WidenByCurve(minCurve, lo, hi);
    minimum = scalar * lo;
    maximum = scalar * hi;
}

void MinMaxCurve::GetIntegratedRange(float& minimum, float& maximum) const
{
    float lo0, hi0, lo1, hi1;
    if (isOptimized)
    {
        // Works on copies, because integrating rewrites the coefficients and the stored
        // polynomials are still needed for plain evaluation.
        DualSegmentPolynomial a = maxPolynomial, b = minPolynomial;
        a.Integrate();
        b.Integrate();
        a.GetIntegratedRange(lo0, hi0);
        b.GetIntegratedRange(lo1, hi1);
    }
    else
    {
        PolynomialCurve a, b;
        BuildGeneralPolynomials(a, b);
        a.Integrate();
        b.Integrate();
        a.GetIntegratedRange(lo0, hi0);
        b.GetIntegratedRange(lo1, hi1);
    }
    // A random factor from 0 to 1 blends between the sides, so the joint range holds each blend as
    // well.
    minimum = std::min(lo0, lo1);
    maximum = std::max(hi0, hi1);
}

void MinMaxCurve::GetDoubleIntegratedRange(float& minimum, float& maximum) const
{
    float lo0, hi0, lo1, hi1;
    if (isOptimized)
    {
        DualSegmentPolynomial a = maxPolynomial, b = minPolynomial;
        a.DoubleIntegrate();
        b.DoubleIntegrate();
        a.GetDoubleIntegratedRange(lo0, hi0);
        b.GetDoubleIntegratedRange(lo1, hi1);
    }
    else
    {
        // Here too the sides are temporary: the general form is built anew for each call, so its
        // cost falls on curves that do not fit the fast form.
        PolynomialCurve a, b;
        BuildGeneralPolynomials(a, b);
        a.DoubleIntegrate();
        b.DoubleIntegrate();
        a.GetDoubleIntegratedRange(lo0, hi0);
        b.GetDoubleIntegratedRange(lo1, hi1);
    }
    minimum = std::min(lo0, lo1);
    maximum = std::max(hi0, hi1);
}

// ---- MinMaxCurveSweep

MinMaxCurveSweep::MinMaxCurveSweep(const MinMaxCurve& curve) : m_Curve(curve)
{
    // Tested first, since a scalar needs no polynomial even when its unused curves have one. The
    // choice is not repeated, so the curve's state must not change during the sweep.
    if (curve.minMaxState == kMMCScalar)
        m_Kind = kConstant;
    else if (curve.isOptimized)
        m_Kind = curve.UsesMinCurve() ? kPolynomialPair : kPolynomialMax;
    else
        m_Kind = kKeyframed;
}

float MinMaxCurveSweep::Evaluate(float time, float random) const
{
    switch (m_Kind)
    {
    case kConstant:
        return m_Curve.scalar;
    case kPolynomialPair:
        return (1.0f - random) * m_Curve.minPolynomial.Evaluate(time) + random * m_Curve.maxPolynomial.Evaluate(time);
    case kPolynomialMax:
        return m_Curve.maxPolynomial.Evaluate(time);
    default:
        return m_Curve.EvaluateKeyframed(time, random);
    }
}

// Keeps pointers to the three curves, which must outlive the sweep.
MinMaxCurveSweep3::MinMaxCurveSweep3(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
    : m_Curves{&x, &y, &z}
{
    // One path serves all three axes. If a single curve lacks the fast form and not all are
    // scalars, all three are evaluated from their keys.
    bool scalars = true, optimized = true, pairs = true;
    for (const MinMaxCurve* c : m_Curves)
    {
        scalars = scalars && c->minMaxState == kMMCScalar;
        optimized = optimized && c->isOptimized;
        pairs = pairs && c->UsesMinCurve();
    }
    if (scalars)
        m_Kind = kConstant;
    else if (optimized)
        m_Kind = pairs ? kPolynomialPair : kPolynomialMax;
    else
        m_Kind = kKeyframed;
}

void MinMaxCurveSweep3::Evaluate(float time, const float random[3], float out[3]) const
{
    // Each axis has its own random factor, so the three can lie at different points between their
    // sides.
    for (int a = 0; a < 3; ++a)
    {
        const MinMaxCurve& c = *m_Curves[a];
        switch (m_Kind)
        {
        case kConstant:
            out[a] = c.scalar;
            break;
        case kPolynomialPair:
            out[a] = (1.0f - random[a]) * c.minPolynomial.Evaluate(time) + random[a] * c.maxPolynomial.Evaluate(time);
            break;
        case kPolynomialMax:
            out[a] = c.maxPolynomial.Evaluate(time);
            break;
        default:
            out[a] = c.EvaluateKeyframed(time, random[a]);
            break;
        }
    }
}

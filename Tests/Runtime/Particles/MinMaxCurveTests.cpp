#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include "Runtime/Particles/MinMaxCurve.h"

namespace
{
    AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
    {
        AnimationCurve curve;
        std::vector<Keyframe> list(keys);
        curve.Assign(list.data(), list.data() + list.size());
        return curve;
    }

    Keyframe Key(float time, float value, float slope = 0.0f)
    {
        Keyframe k(time, value);
        k.inSlope = k.outSlope = slope;
        return k;
    }

    // Composite Simpson rule over [0, x] of g, in double precision.
    template<class F>
    double Simpson(F g, double x, int intervals = 4000)
    {
        if (x == 0.0)
            return 0.0;
        const double h = x / intervals;
        double sum = g(0.0) + g(x);
        for (int i = 1; i < intervals; ++i)
            sum += g(i * h) * (i % 2 == 1 ? 4.0 : 2.0);
        return sum * h / 3.0;
    }

    double Integral(const AnimationCurve& curve, float scale, double x)
    {
        return Simpson([&](double t) { return double(curve.EvaluateClamp(float(t))) * scale; }, x);
    }

    // The second integral from 0: ∫0^x (x − s) f(s) ds.
    double DoubleIntegral(const AnimationCurve& curve, float scale, double x)
    {
        return Simpson([&](double s) { return (x - s) * double(curve.EvaluateClamp(float(s))) * scale; }, x);
    }
}

TEST(MinMaxCurve, StatesEvaluateAsTheirTable)
{
    MinMaxCurve c;
    c.scalar = 2.0f;
    c.maxCurve = MakeCurve({Key(0, 0, 1), Key(1, 1, 1)});
    c.minCurve = MakeCurve({Key(0, -1, 2), Key(1, 1, 2)});
    struct Case { int state; float r; float expected; };
    // At t = 0.5 the maximum curve is 0.5 and the minimum 0; in state 3 the first keys are 0 and -1.
    const Case cases[] = {
        {kMMCScalar, 0.3f, 2.0f},
        {kMMCCurve, 0.0f, 1.0f},
        {kMMCCurve, 1.0f, 1.0f},
        {kMMCTwoCurves, 0.25f, 0.25f * 1.0f + 0.75f * 0.0f},
        {kMMCTwoScalars, 0.25f, 0.75f * -2.0f + 0.25f * 0.0f},
    };
    for (const Case& k : cases)
    {
        c.minMaxState = SInt16(k.state);
        c.isOptimized = false;
        EXPECT_NEAR(k.expected, c.Evaluate(0.5f, k.r), 1e-6) << "keyframed, state " << k.state;
        c.BuildPolynomials();
        EXPECT_TRUE(c.IsOptimized());
        EXPECT_NEAR(k.expected, c.Evaluate(0.5f, k.r), 1e-6) << "polynomial, state " << k.state;
    }
}

TEST(MinMaxCurve, TwoScalarsReadsOnlyTheFirstKeys)
{
    MinMaxCurve c;
    c.minMaxState = kMMCTwoScalars;
    c.maxCurve = MakeCurve({Key(0, 4), Key(0.3f, 100), Key(0.6f, -50), Key(1, 7)});
    c.minCurve = MakeCurve({Key(0, 2), Key(0.5f, 90), Key(1, 9)});
    for (float t : {0.0f, 0.4f, 1.0f})
        EXPECT_FLOAT_EQ(3.0f, c.Evaluate(t, 0.5f));
    c.minCurve = AnimationCurve();
    EXPECT_FLOAT_EQ(2.0f, c.Evaluate(0.2f, 0.5f)) << "a curve without keys counts as 0";
}

TEST(MinMaxCurve, NewCurveEvaluatesThroughItsKeysUntilBuilt)
{
    MinMaxCurve c;
    EXPECT_FALSE(c.IsOptimized());
    EXPECT_FLOAT_EQ(1.0f, c.scalar);
    EXPECT_EQ(kMMCScalar, c.minMaxState);
    ASSERT_EQ(2, c.maxCurve.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, c.maxCurve.GetKey(1).value);
    EXPECT_FLOAT_EQ(0.0f, c.minCurve.GetKey(0).value);
    EXPECT_EQ(kInternalClamp, c.maxCurve.m_PostInfinity);
}

TEST(DualSegmentPolynomial, FastPathAcceptance)
{
    struct Case { AnimationCurve curve; bool accepted; const char* what; };
    const Case cases[] = {
        {AnimationCurve(), true, "no key"},
        {MakeCurve({Key(0.5f, 3)}), true, "one key anywhere"},
        {MakeCurve({Key(0.00005f, 0), Key(0.99995f, 1)}), true, "ends within 0.0001"},
        {MakeCurve({Key(-0.00005f, 0), Key(1.00009f, 1)}), true, "ends within 0.0001, outside"},
        {MakeCurve({Key(0.0002f, 0), Key(1, 1)}), false, "first key at 0.0002"},
        {MakeCurve({Key(0, 0), Key(0.9998f, 1)}), false, "last key at 0.9998"},
        {MakeCurve({Key(0, 0), Key(0.5f, 2), Key(1, 1)}), true, "three keys"},
        {MakeCurve({Key(0, 0), Key(0.3f, 2), Key(0.6f, 1), Key(1, 1)}), false, "four keys"},
    };
    for (const Case& k : cases)
    {
        DualSegmentPolynomial p;
        p.segment0.d = 42.0f;
        EXPECT_EQ(k.accepted, p.Build(k.curve, 1.0f)) << k.what;
        if (!k.accepted)
        {
            EXPECT_EQ(42.0f, p.segment0.d) << "a refused curve leaves the polynomial untouched: " << k.what;
        }
    }

    // A four-key curve keeps its curve as the evaluation path.
    MinMaxCurve c;
    c.minMaxState = kMMCCurve;
    c.maxCurve = MakeCurve({Key(0, 0), Key(0.3f, 2), Key(0.6f, 1), Key(1, 1)});
    c.BuildPolynomials();
    EXPECT_FALSE(c.IsOptimized());
    EXPECT_FLOAT_EQ(c.maxCurve.Evaluate(0.45f), c.Evaluate(0.45f, 0.7f));
}

TEST(DualSegmentPolynomial, MatchesTheCurveAndSplitsAtTheMiddleKey)
{
    const AnimationCurve curve = MakeCurve({Key(0, 1, -2), Key(0.4f, -0.5f, 1), Key(1, 2, 3)});
    DualSegmentPolynomial p;
    ASSERT_TRUE(p.Build(curve, 3.0f));
    EXPECT_FLOAT_EQ(0.4f, p.splitTime);
    for (int i = 0; i <= 100; ++i)
    {
        const float t = float(i) / 100.0f;
        EXPECT_NEAR(3.0f * curve.EvaluateClamp(t), p.Evaluate(t), 2e-5) << t;
    }
    DualSegmentPolynomial single;
    ASSERT_TRUE(single.Build(MakeCurve({Key(0.7f, 5)}), 2.0f));
    EXPECT_FLOAT_EQ(10.0f, single.Evaluate(0.1f));
    EXPECT_FLOAT_EQ(10.0f, single.Evaluate(0.9f));
}

TEST(PolynomialCurve, IntegralsEqualNumericIntegration)
{
    const AnimationCurve curves[] = {
        MakeCurve({Key(0, 0, 2), Key(1, 1, 0)}),
        MakeCurve({Key(0, 1, -2), Key(0.4f, -0.5f, 1), Key(1, 2, 3)}),
        MakeCurve({Key(0.2f, 1, 0), Key(0.4f, 0, -1), Key(0.6f, 2, 4), Key(0.9f, -1, 0)}),
    };
    const float scale = 1.5f;
    for (int c = 0; c < 3; ++c)
    {
        PolynomialCurve first, second;
        ASSERT_TRUE(first.Build(curves[c], scale));
        ASSERT_TRUE(second.Build(curves[c], scale));
        first.Integrate();
        second.DoubleIntegrate();
        DualSegmentPolynomial dualFirst, dualSecond;
        const bool dual = dualFirst.Build(curves[c], scale) && dualSecond.Build(curves[c], scale);
        dualFirst.Integrate();
        dualSecond.DoubleIntegrate();
        for (double x : {0.0, 0.1, 0.25, 0.4, 0.55, 0.7, 0.95, 1.0})
        {
            const double once = Integral(curves[c], scale, x);
            const double twice = DoubleIntegral(curves[c], scale, x);
            EXPECT_NEAR(once, first.EvaluateIntegrated(float(x)), 1e-5) << "curve " << c << " at " << x;
            EXPECT_NEAR(twice, second.EvaluateDoubleIntegrated(float(x)), 1e-5) << "curve " << c << " at " << x;
            if (dual)
            {
                EXPECT_NEAR(once, dualFirst.EvaluateIntegrated(float(x)), 1e-5) << "dual, curve " << c << " at " << x;
                EXPECT_NEAR(twice, dualSecond.EvaluateDoubleIntegrated(float(x)), 1e-5) << "dual, curve " << c << " at " << x;
            }
        }
        EXPECT_EQ(c < 2, dual);
    }
}

TEST(PolynomialCurve, InnerKeysGiveConstantEndSegments)
{
    PolynomialCurve p;
    ASSERT_TRUE(p.Build(MakeCurve({Key(0.2f, 1), Key(0.8f, 3)}), 1.0f));
    ASSERT_EQ(3, p.segmentCount);
    EXPECT_FLOAT_EQ(0.2f, p.segmentEnd[0]);
    EXPECT_FLOAT_EQ(0.8f, p.segmentEnd[1]);
    EXPECT_FLOAT_EQ(1.01f, p.segmentEnd[2]);
    EXPECT_FLOAT_EQ(1.0f, p.coefficients[0].d);
    EXPECT_EQ(0.0f, p.coefficients[0].a);
    EXPECT_FLOAT_EQ(3.0f, p.coefficients[2].d);
    EXPECT_EQ(0.0f, p.coefficients[2].c);

    EXPECT_EQ(1, PolynomialCurve::SegmentCountFor(AnimationCurve()));
    const AnimationCurve nine = MakeCurve({Key(0.1f, 0), Key(0.2f, 0), Key(0.3f, 0), Key(0.4f, 0), Key(0.5f, 0),
                                           Key(0.6f, 0), Key(0.7f, 0), Key(0.8f, 0)});
    EXPECT_EQ(9, PolynomialCurve::SegmentCountFor(nine));
    EXPECT_FALSE(p.Build(nine, 1.0f));
    MinMaxCurve c;
    c.maxCurve = nine;
    EXPECT_FALSE(c.CanBuildGeneralPolynomials());
}

TEST(SolveCubic, RootTable)
{
    struct Case { double a, b, c, d; std::vector<float> roots; };
    const Case cases[] = {
        {1, -6, 11, -6, {1, 2, 3}},          // (x-1)(x-2)(x-3)
        {2, 0, -2, 0, {-1, 0, 1}},           // 2x(x-1)(x+1)
        {1, 0, 0, -8, {2}},                  // one real root
        {1, -3, 3, -1, {1, 1, 1}},           // (x-1)^3
        {1, 0, 0, 0, {0, 0, 0}},             // x^3
        {1, 0, 0, 1, {-1}},                  // x^3 + 1: the form that would divide by zero
        {0, 1, 0, -4, {-2, 2}},              // quadratic
        {0.00005, 1, -5, 6, {2, 3}},         // a below 0.0001: the quadratic alone
        {0, 0, 2, -4, {2}},                  // linear
        {0, 0, 0, 1, {}},                    // no equation
        {0, 1, 0, 1, {}},                    // x^2 + 1
    };
    for (const Case& k : cases)
    {
        float roots[3];
        const int n = SolveCubic(k.a, k.b, k.c, k.d, roots);
        ASSERT_EQ(int(k.roots.size()), n) << k.a << " " << k.b << " " << k.c << " " << k.d;
        std::vector<float> got(roots, roots + n);
        std::sort(got.begin(), got.end());
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(k.roots[size_t(i)], got[size_t(i)], 2e-3) << k.a << " " << k.b << " " << k.c << " " << k.d;
    }
}

TEST(MinMaxCurve, Ranges)
{
    MinMaxCurve c;
    c.minMaxState = kMMCCurve;
    c.scalar = 2.0f;
    // 4t(1 - t) written as a Hermite segment pair: peaks at 1 in the middle.
    c.maxCurve = MakeCurve({Key(0, 0, 4), Key(0.5f, 1, 0), Key(1, 0, -4)});
    float lo, hi;
    c.GetValueRange(lo, hi);
    EXPECT_NEAR(0.0f, lo, 1e-6);
    EXPECT_NEAR(2.0f, hi, 1e-5);

    // A curve from -1 to 1: its integral dips below 0 before it rises.
    c.maxCurve = MakeCurve({Key(0, -1, 2), Key(1, 1, 2)});
    c.BuildPolynomials();
    c.GetIntegratedRange(lo, hi);
    EXPECT_NEAR(2.0 * -0.25, lo, 1e-4) << "the integral's minimum lies at the root t = 0.5";
    EXPECT_NEAR(0.0f, hi, 1e-5);
    c.isOptimized = false;
    float glo, ghi;
    c.GetIntegratedRange(glo, ghi);
    EXPECT_NEAR(lo, glo, 1e-5) << "both forms agree";
    EXPECT_NEAR(hi, ghi, 1e-5);

    c.minMaxState = kMMCScalar;
    c.scalar = 3.0f;
    c.GetValueRange(lo, hi);
    EXPECT_EQ(3.0f, lo);
    EXPECT_EQ(3.0f, hi);
    c.BuildPolynomials();
    c.maxCurve = MakeCurve({Key(0, 1), Key(1, 1)});
    c.BuildPolynomials();
    c.GetDoubleIntegratedRange(lo, hi);
    EXPECT_NEAR(0.0f, lo, 1e-6);
    EXPECT_NEAR(1.5f, hi, 1e-5) << "3 t^2 / 2 at t = 1";
}

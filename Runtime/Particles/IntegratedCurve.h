#pragma once

#include "Runtime/Particles/MinMaxCurve.h"

// The integral (or the double integral) over normalised time of both sides of a curve, in its
// fast form when it has one, else in the general polynomial form; built once per sweep.
class IntegratedMinMaxCurve
{
public:
    IntegratedMinMaxCurve(const MinMaxCurve& curve, bool twice) : m_Optimized(curve.IsOptimized()), m_Twice(twice)
    {
        if (m_Optimized)
        {
            m_DualMax = curve.maxPolynomial;
            m_DualMin = curve.minPolynomial;
            if (twice)
            {
                m_DualMax.DoubleIntegrate();
                m_DualMin.DoubleIntegrate();
            }
            else
            {
                m_DualMax.Integrate();
                m_DualMin.Integrate();
            }
            return;
        }
        curve.BuildGeneralPolynomials(m_Max, m_Min);
        if (twice)
        {
            m_Max.DoubleIntegrate();
            m_Min.DoubleIntegrate();
        }
        else
        {
            m_Max.Integrate();
            m_Min.Integrate();
        }
    }

    // (1 − r) × minimum side + r × maximum side at t.
    float Evaluate(float t, float r) const
    {
        float lo, hi;
        if (m_Optimized)
        {
            lo = m_Twice ? m_DualMin.EvaluateDoubleIntegrated(t) : m_DualMin.EvaluateIntegrated(t);
            hi = m_Twice ? m_DualMax.EvaluateDoubleIntegrated(t) : m_DualMax.EvaluateIntegrated(t);
        }
        else
        {
            lo = m_Twice ? m_Min.EvaluateDoubleIntegrated(t) : m_Min.EvaluateIntegrated(t);
            hi = m_Twice ? m_Max.EvaluateDoubleIntegrated(t) : m_Max.EvaluateIntegrated(t);
        }
        return (1.0f - r) * lo + r * hi;
    }

private:
    bool m_Optimized;
    bool m_Twice;
    DualSegmentPolynomial m_DualMax, m_DualMin;
    PolynomialCurve m_Max, m_Min;
};

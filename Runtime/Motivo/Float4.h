#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Four-lane values of the state-machine runtime and the transform rules every kernel shares.
// Reciprocal and reciprocal-square-root estimates are portable: the exact IEEE result cut to
// twelve bits of mantissa, so that every machine refines the same estimate to the same bits
// (the vector estimate instructions differ between processor models).
namespace motivo
{
    struct alignas(16) float4
    {
        float x, y, z, w;
    };
    struct alignas(16) xform
    {
        float4 t;
        float4 q;
        float4 s;
    };
    static_assert(sizeof(float4) == 16 && sizeof(xform) == 48, "pose value sizes");

    inline float4 Float4(float x, float y, float z, float w) { float4 v; v.x = x; v.y = y; v.z = z; v.w = w; return v; }
    inline float4 Splat(float v) { return Float4(v, v, v, v); }
    inline float4 operator+(const float4& a, const float4& b) { return Float4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
    inline float4 operator-(const float4& a, const float4& b) { return Float4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
    inline float4 operator*(const float4& a, const float4& b) { return Float4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
    inline float4 operator*(const float4& a, float k) { return Float4(a.x * k, a.y * k, a.z * k, a.w * k); }
    inline float4 operator*(float k, const float4& a) { return a * k; }
    inline float4 operator-(const float4& a) { return Float4(-a.x, -a.y, -a.z, -a.w); }
    inline float Dot4(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    inline float Dot3(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    inline float4 Cross(const float4& a, const float4& b)
    {
        return Float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
    }

    inline float TruncateToEstimate(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        bits &= 0xFFFFF000u;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    // Estimate refined by two Newton-Raphson steps.
    inline float RSqrt(float x)
    {
        float y = TruncateToEstimate(1.0f / std::sqrt(x));
        y = y * (1.5f - 0.5f * x * y * y);
        y = y * (1.5f - 0.5f * x * y * y);
        return y;
    }
    // Estimate refined by one Newton-Raphson step.
    inline float Rcp(float x)
    {
        float y = TruncateToEstimate(1.0f / x);
        return y * (2.0f - x * y);
    }
    inline float4 Rcp(const float4& v) { return Float4(Rcp(v.x), Rcp(v.y), Rcp(v.z), Rcp(v.w)); }

    // +1 or -1 from the sign bit (-0 gives -1).
    inline float SignOf(float v) { return std::signbit(v) ? -1.0f : 1.0f; }
    inline float4 SignOf(const float4& v) { return Float4(SignOf(v.x), SignOf(v.y), SignOf(v.z), SignOf(v.w)); }
    inline float4 Abs(const float4& v) { return Float4(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z), std::fabs(v.w)); }
    // powf(1, e) is 1 for every e: unit scales, the common case, skip the call.
    inline float PowLane(float v, float e) { return v == 1.0f ? 1.0f : powf(v, e); }
    inline float4 Pow(const float4& v, float e) { return Float4(PowLane(v.x, e), PowLane(v.y, e), PowLane(v.z, e), PowLane(v.w, e)); }
    inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

    inline float4 QuatMul(const float4& a, const float4& b)
    {
        return Float4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    }
    inline float4 Conj(const float4& q) { return Float4(-q.x, -q.y, -q.z, q.w); }
    inline float4 Normalize(const float4& q) { return q * RSqrt(Dot4(q, q)); }
    // Only x, y, z are rotated; w passes through.
    inline float4 Rotate(const float4& q, const float4& v)
    {
        const float a = 2.0f * q.w * q.w - 1.0f;
        const float d = 2.0f * Dot3(q, v);
        const float4 c = Cross(q, v);
        const float w2 = 2.0f * q.w;
        return Float4(a * v.x + d * q.x + w2 * c.x, a * v.y + d * q.y + w2 * c.y, a * v.z + d * q.z + w2 * c.z, v.w);
    }
    // Four-lane length, 0 for a zero vector.
    inline float Length(const float4& v)
    {
        const float d = Dot4(v, v);
        return d == 0.0f ? 0.0f : d * RSqrt(d);
    }

    inline xform IdentityXForm()
    {
        xform x;
        x.t = Float4(0, 0, 0, 0);
        x.q = Float4(0, 0, 0, 1);
        x.s = Float4(1, 1, 1, 1);
        return x;
    }
    // The child C placed under the parent P.
    inline xform Compose(const xform& p, const xform& c)
    {
        xform r;
        r.t = p.t + Rotate(p.q, p.s * c.t);
        r.q = Normalize(QuatMul(p.q, c.q));
        r.s = p.s * c.s;
        return r;
    }
    // G seen from P: the inverse of P times G.
    inline xform Relative(const xform& p, const xform& g)
    {
        const float4 inv = Rcp(p.s);
        xform r;
        r.t = Rotate(Conj(p.q), g.t - p.t) * inv;
        r.q = Normalize(QuatMul(Conj(p.q), g.q));
        r.s = g.s * inv;
        return r;
    }
}

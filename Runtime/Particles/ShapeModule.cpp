#include "Runtime/Particles/ShapeModule.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystemTypes.h"
#include "Runtime/Particles/ParticleSystemUtils.h"

namespace
{
    const float kPi = 3.1415927f;
    const float kTwoPi = 6.2831855f;

    // (c, s) renormalised in two dimensions; the zero vector when it is too short.
    void Normalize2D(float& c, float& s)
    {
        const float l = std::sqrt(c * c + s * s);
        if (l > 0.00001f)
        {
            c /= l;
            s /= l;
        }
        else
            c = s = 0.0f;
    }

    Vector3f NormalizeOrZero(const Vector3f& v)
    {
        const float l = Magnitude(v);
        return l > 0.00001f ? v / l : Vector3f(0.0f, 0.0f, 0.0f);
    }
}

ShapeModule::ShapeModule()
    : ParticleSystemModule(true), type(kShapeCone), radius(1.0f), angle(25.0f), length(5.0f), boxX(1.0f), boxY(1.0f),
      boxZ(1.0f), placementMode(0), cachedMesh(nullptr), randomDirection(false)
{
}

void ShapeModule::AwakeAfterLoad(ParticleSystem&, const ParticleSystemSettings& settings)
{
    cachedMesh = nullptr;
    RebuildMeshCache();
    ResetSeed(settings);
}

void ShapeModule::ResetSeed(const ParticleSystemSettings& settings)
{
    random.Seed(settings.randomSeed != 0 ? settings.randomSeed : NextParticleSeed());
}

Vector3f ShapeModule::RandomUnitVector()
{
    const float u0 = random.NextFloat();
    const float u1 = random.NextFloat();
    const float z = (1.0f - u0) - u0;
    const float phi = kTwoPi * (1.0f - u1);
    const float r = std::sqrt(std::max(1.0f - z * z, 0.0f));
    return Vector3f(r * std::cos(phi), r * std::sin(phi), z);
}

void ShapeModule::RandomDiscPoint(float& x, float& y)
{
    const float phi = kTwoPi * (1.0f - random.NextFloat());
    const float rho = std::sqrt(1.0f - random.NextFloat());
    x = rho * std::cos(phi);
    y = rho * std::sin(phi);
}

void ShapeModule::ApplyShapeSample(ParticleArrays& particles, size_t i, const Matrix4x4f& frame, const Vector3f& scale,
                                   const Vector3f& p, Vector3f d, bool randomize)
{
    if (randomize)
        d = RandomUnitVector();
    const float l = std::sqrt((d.x * d.x + d.y * d.y) + d.z * d.z);
    d = l > 0.00001f ? d / l : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f scaled(p.x * scale.x, p.y * scale.y, p.z * scale.z);
    const Vector3f offset = frame.MultiplyVector3(scaled);
    particles.position[i] += offset;
    const float speed = Magnitude(particles.velocity[i]);
    particles.velocity[i] = frame.MultiplyVector3(d * speed);
    if (particles.usesAxisOfRotation)
    {
        const Vector3f forward(0.0f, 0.0f, 1.0f);
        Vector3f axis = Cross(forward, d);
        if (!(double(SqrMagnitude(axis)) > 0.01))
            axis = Cross(forward, offset);
        if (!(double(SqrMagnitude(axis)) > 0.01))
            axis = Vector3f(0.0f, 1.0f, 0.0f);
        particles.axisOfRotation[i] = Normalize(axis);
    }
}

void ShapeModule::Start(const ParticleSystemRuntime& runtime, ParticleArrays& particles, const Matrix4x4f& frame, size_t first)
{
    const float a = angle / 360.0f * 2.0f * kPi;
    const float sa = std::sin(a);
    const float ca = std::cos(a);
    const Vector3f& scale = runtime.emitterScale;
    const size_t count = particles.Size();
    for (size_t i = first; i < count; ++i)
    {
        Vector3f p, d;
        bool f = randomDirection;
        switch (type)
        {
        case kShapeSphere:
        case kShapeHemiSphere:
        {
            const Vector3f v = RandomUnitVector();
            const float k = std::pow(random.NextFloat(), 0.33333334f);
            p = v * k * radius;
            if (type == kShapeHemiSphere)
                p.z = std::fabs(p.z);
            d = p;
            break;
        }
        case kShapeSphereShell:
        case kShapeHemiSphereShell:
            p = RandomUnitVector() * radius;
            if (type == kShapeHemiSphereShell)
                p.z = std::fabs(p.z);
            d = p;
            break;
        case kShapeCone:
        {
            float x, y;
            RandomDiscPoint(x, y);
            p = Vector3f(x * radius, y * radius, 0.0f);
            if (randomDirection)
                RandomDiscPoint(x, y);
            d = Vector3f(x * sa, y * sa, ca);
            f = false;
            break;
        }
        case kShapeConeShell:
        {
            const float phi = kTwoPi * (1.0f - random.NextFloat());
            float c = std::cos(phi), s = std::sin(phi);
            Normalize2D(c, s);
            p = Vector3f(c * radius, s * radius, 0.0f);
            if (randomDirection)
                RandomDiscPoint(c, s);
            d = Vector3f(c * sa, s * sa, ca);
            f = false;
            break;
        }
        case kShapeConeVolume:
        case kShapeConeVolumeShell:
        {
            float x, y;
            if (type == kShapeConeVolume)
                RandomDiscPoint(x, y);
            else
            {
                const float phi = kTwoPi * (1.0f - random.NextFloat());
                x = std::cos(phi);
                y = std::sin(phi);
                Normalize2D(x, y);
            }
            const float t = random.NextFloat();
            const Vector3f base(x * radius, y * radius, 0.0f);
            d = Vector3f(x * sa, y * sa, ca);
            p = base + NormalizeOrZero(d) * (length * t);
            break;
        }
        case kShapeBox:
        {
            const float hx = boxX * 0.5f, hy = boxY * 0.5f, hz = boxZ * 0.5f;
            float u = random.NextFloat();
            p.x = u * -hx + (1.0f - u) * hx;
            u = random.NextFloat();
            p.y = u * -hy + (1.0f - u) * hy;
            u = random.NextFloat();
            p.z = u * -hz + (1.0f - u) * hz;
            d = Vector3f(0.0f, 0.0f, 1.0f);
            break;
        }
        default:
            // The mesh kind without a usable mesh, or a kind no transfer lets through.
            return;
        }
        ApplyShapeSample(particles, i, frame, scale, p, d, f);
    }
}

void ShapeModule::ExpandBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& scale, float minTravel,
                               float maxTravel) const
{
    const float a = angle / 360.0f * 2.0f * kPi;
    const float sa = std::sin(a);
    const float ca = std::cos(a);
    Vector3f m, n;
    switch (type)
    {
    case kShapeSphere:
    case kShapeSphereShell:
        m = Vector3f(-radius, -radius, -radius);
        n = Vector3f(radius, radius, radius);
        break;
    case kShapeHemiSphere:
    case kShapeHemiSphereShell:
        m = Vector3f(-radius, -radius, 0.0f);
        n = Vector3f(radius, radius, radius);
        break;
    case kShapeCone:
    case kShapeConeShell:
        m = Vector3f(-radius, -radius, -0.0f);
        n = Vector3f(radius, radius, 0.0f);
        break;
    case kShapeBox:
        m = Vector3f(-boxX * 0.5f, -boxY * 0.5f, -boxZ * 0.5f);
        n = Vector3f(boxX * 0.5f, boxY * 0.5f, boxZ * 0.5f);
        break;
    case kShapeConeVolume:
    case kShapeConeVolumeShell:
        m = Vector3f(-(radius + length * sa), -(radius + length * sa), -0.0f);
        n = Vector3f(radius + length * sa, radius + length * sa, length * ca);
        break;
    default:
        m = n = Vector3f(0.0f, 0.0f, 0.0f);
        break;
    }
    m = Vector3f(m.x * scale.x, m.y * scale.y, m.z * scale.z);
    n = Vector3f(n.x * scale.x, n.y * scale.y, n.z * scale.z);

    const bool cone = type == kShapeCone || type == kShapeConeShell || type == kShapeConeVolume || type == kShapeConeVolumeShell;
    Vector3f q, Q;
    float X = minTravel, A = maxTravel;
    if (randomDirection)
    {
        if (type == kShapeCone || type == kShapeConeShell)
        {
            q = Vector3f(-sa, -sa, 0.0f);
            Q = Vector3f(sa, sa, 1.0f);
        }
        else
        {
            q = Vector3f(-1.0f, -1.0f, -1.0f);
            Q = Vector3f(1.0f, 1.0f, 1.0f);
            X = std::fabs(X);
            A = std::fabs(A);
        }
    }
    else if (type == kShapeHemiSphere || type == kShapeHemiSphereShell)
    {
        q = Vector3f(-1.0f, -1.0f, 0.0f);
        Q = Vector3f(1.0f, 1.0f, 1.0f);
    }
    else if (type == kShapeBox)
    {
        q = Vector3f(0.0f, 0.0f, 0.0f);
        Q = Vector3f(0.0f, 0.0f, 1.0f);
    }
    else if (cone)
    {
        q = Vector3f(-sa, -sa, 0.0f);
        Q = Vector3f(sa, sa, 1.0f);
    }
    else
    {
        q = Vector3f(-1.0f, -1.0f, -1.0f);
        Q = Vector3f(1.0f, 1.0f, 1.0f);
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        boundsMin[axis] = std::min(std::min(m[axis], m[axis] + q[axis] * A), std::min(q[axis] * X, Q[axis] * X));
        boundsMax[axis] = std::max(std::max(n[axis], n[axis] + Q[axis] * A), std::max(q[axis] * X, Q[axis] * X));
    }
}

void ShapeModule::CheckConsistency()
{
    type = std::min(std::max(type, 0), int(kShapeKindCount) - 1);
    placementMode = std::min(std::max(placementMode, 0), 2);
    angle = angle > 0.0f ? std::min(angle, 90.0f) : 0.0f;
    if (!(radius > 0.01f))
        radius = 0.01f;
    if (!(length > 0.0f))
        length = 0.0f;
    if (!(boxX > 0.0f))
        boxX = 0.0f;
    if (!(boxY > 0.0f))
        boxY = 0.0f;
    if (!(boxZ > 0.0f))
        boxZ = 0.0f;
}

/*
 * Places new particles on a shape and turns their existing speed along it. Start draws a local
 * point and direction for each new particle, and ApplyShapeSample scales, transforms and writes
 * them. Mesh shapes sample a vertex and triangle cache that RebuildMeshCache fills, which
 * AwakeAfterLoad calls before it seeds the generator. The draws share one random stream, so
 * changing their number or order in a branch changes the particles that follow too. ExpandBounds
 * derives a box from the same settings, which CheckConsistency clamps.
 */
#include "Runtime/Particles/ShapeModule.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystem.h"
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
      boxZ(1.0f), placementMode(0), cachedMesh(nullptr), randomDirection(false), meshVertices(kMemDynamicArray),
      meshTriangles(kMemDynamicArray), totalArea(0.0f)
{
}

// The node leaves the mesh's user list by itself.
ShapeModule::~ShapeModule() = default;

void ShapeModule::AwakeAfterLoad(ParticleSystem& owner, const ParticleSystemSettings& settings)
{
    // The node has to leave the list of the mesh used so far before it joins another, since this
    // can run more than once.
    meshUserNode.node.RemoveFromList();
    meshUserNode.node.owner = &owner;
    cachedMesh = PPtr<ShapeMeshClass>::ResolveTyped(m_Mesh.GetInstanceID(), ClassID_Mesh);
    if (cachedMesh != nullptr)
        static_cast<Mesh*>(cachedMesh)->GetUserComponents().push_back(meshUserNode.node);
    RebuildMeshCache();
    ResetSeed(settings);
}

void ShapeModule::ClearMeshCache()
{
    meshVertices.resize_uninitialized(0);
    meshTriangles.resize_uninitialized(0);
    totalArea = 0.0f;
}

void ShapeModule::RebuildMeshCache()
{
    ForgetMeshIfGone();
    const Mesh* mesh = static_cast<const Mesh*>(cachedMesh);
    // Cleared before the checks, so an early return below leaves empty arrays, on which Start
    // leaves the particles as they are.
    ClearMeshCache();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    const SubMesh& sub = mesh->GetSubMesh(0);
    if (sub.topology != kTopologyTriangles && sub.topology != kTopologyTriangleStrip)
    {
        // Other topologies have no triangles to sample, so the mesh is dropped as if none were
        // set.
        cachedMesh = nullptr;
        return;
    }
    const UInt32 vertexCount = mesh->GetVertexCount();
    // The submesh record and its indices come from outside: a range past the index buffer or
    // an index past the vertices would make sampling read beyond the copies.
    const UInt16* indices = mesh->GetSubMeshIndices(0);
    const size_t bytes = mesh->GetIndexBuffer().size();
    // The range is counted in bytes, two for each index: a first byte of 12 and 6 indices need a
    // buffer of at least 24 bytes. The widening to size_t comes before the sum and the product.
    if (indices == nullptr || size_t(sub.firstByte) + size_t(sub.indexCount) * 2 > bytes)
        return;
    dynamic_array<UInt16> list(kMemDynamicArray);
    // Indices past the last whole triangle are dropped: 8 indices give 6, or two triangles.
    if (sub.topology == kTopologyTriangles)
        list.assign(indices, indices + (sub.indexCount / 3) * 3);
    else
    {
        // The triangles are counted first because the list must have its full size before the
        // conversion writes into it.
        const int n = CountTrianglesInStrip(indices, int(sub.indexCount));
        list.resize_uninitialized(size_t(n) * 3);
        ConvertStripToTriangles(indices, int(sub.indexCount), list.data());
    }
    // Compacts the list in place; kept never passes t, so no unread index is overwritten. One bad
    // index drops its whole triangle: if the second of three is bad, kept ends at 6 and two
    // triangles remain. Entries from kept onward are stale and must not be used.
    size_t kept = 0;
    for (size_t t = 0; t + 2 < list.size(); t += 3)
        if (list[t] < vertexCount && list[t + 1] < vertexCount && list[t + 2] < vertexCount)
        {
            list[kept++] = list[t];
            list[kept++] = list[t + 1];
            list[kept++] = list[t + 2];
        }
    dynamic_array<Vector3f> positions(kMemDynamicArray);
    positions.resize_initialized(vertexCount, Vector3f(0.0f, 0.0f, 0.0f));
    mesh->GetVertices(positions.data());
    meshTriangles.resize_uninitialized(kept / 3);
    totalArea = ComputeTriangleAreas(meshTriangles.data(), positions.data(), list.data(), int(kept / 3));
    // With larger triangles in front, the linear scan in SampleMeshTriangle tends to end early.
    // The order also decides which triangle a given random number picks.
    std::sort(meshTriangles.begin(), meshTriangles.end(), HasLargerArea);

    const UInt32 channels = mesh->GetAvailableChannels();
    dynamic_array<Vector3f> normals(kMemDynamicArray);
    // Without a normal channel these zeros stay, and ApplyShapeSample then gives the particle zero
    // velocity unless its direction is randomized.
    normals.resize_initialized(vertexCount, Vector3f(0.0f, 0.0f, 0.0f));
    if (channels & (1u << kVertexChannelNormal))
        mesh->GetNormals(normals.data());
    dynamic_array<ColorRGBA32> colors(kMemDynamicArray);
    // White is the neutral tint when Start multiplies it into the particle's color.
    colors.resize_initialized(vertexCount, ColorRGBA32(255, 255, 255, 255));
    if (channels & (1u << kVertexChannelColor))
        mesh->GetColors32(colors.data());
    meshVertices.resize_uninitialized(vertexCount);
    for (UInt32 i = 0; i < vertexCount; ++i)
        meshVertices[i] = ShapeVertex{positions[i], normals[i], colors[i]};
}

// Indices are not checked here: the caller must have removed those past the positions, and out
// must have room for triangleCount entries. The returned sum is the weight base for
// SampleMeshTriangle.
float ComputeTriangleAreas(ShapeTriangle* out, const Vector3f* positions, const UInt16* indices, int triangleCount)
{
    float total = 0.0f;
    for (int k = 0; k < triangleCount; ++k)
    {
        const UInt16* t = indices + 3 * k;
        out[k].area = TriangleArea(positions[t[0]], positions[t[1]], positions[t[2]]);
        out[k].indices[0] = t[0];
        out[k].indices[1] = t[1];
        out[k].indices[2] = t[2];
        total += out[k].area;
    }
    return total;
}

void SampleMeshVertex(const ShapeVertex* vertices, int vertexCount, XorShiftRandom& random, Vector3f& position,
                      Vector3f& normal, ColorRGBA32& color)
{
    // The count must not be zero, which Start ensures by its test for empty arrays. Vertices are
    // equally likely whatever the area around them, so densely modelled parts receive more
    // particles.
    const ShapeVertex& v = vertices[random.Next() % std::uint32_t(vertexCount)];
    position = v.position;
    normal = v.normal;
    color = v.color;
}

void SampleMeshTriangle(const ShapeVertex* vertices, const ShapeTriangle* triangles, int triangleCount, float totalArea,
                        XorShiftRandom& random, bool onEdge, Vector3f& position, Vector3f& normal, ColorRGBA32& color)
{
    const float u = random.NextFloat();
    // Picks a triangle with a chance in proportion to its area. For areas 5, 3 and 2, u = 0.3
    // gives a target of 7; the running sum goes 5, 8 and stops at the second triangle.
    const float target = (1.0f - u) * totalArea;
    // The fallback when rounding leaves the running sum just short of the target. That can happen
    // because the total was summed before the triangles were sorted.
    const ShapeTriangle* chosen = &triangles[0];
    float sum = 0.0f;
    for (int k = 0; k < triangleCount; ++k)
    {
        sum += triangles[k].area;
        if (sum >= target)
        {
            chosen = &triangles[k];
            break;
        }
    }
    float a = random.NextFloat();
    float b = random.NextFloat();
    // Folds the unit square onto the triangle, which keeps the points evenly spread without a
    // redraw: a 0.7 and b 0.6 become 0.3 and 0.4, leaving c 0.3. Unfolded, c would be negative and
    // the point outside.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    float c = (1.0f - a) - b;
    // Moves the point onto an edge by zeroing one weight and giving half of it to each of the
    // others, so the sum stays 1: weights 0.2, 0.5, 0.3 become 0, 0.6, 0.4 in case 0. The edge is
    // picked without regard to its length, and this mode takes one more draw than plain triangle
    // placement.
    if (onEdge)
    {
        switch (random.Next() % 3u)
        {
        case 0: b += a * 0.5f; c += a * 0.5f; a = 0.0f; break;
        case 1: a += b * 0.5f; c += b * 0.5f; b = 0.0f; break;
        default: a += c * 0.5f; b += c * 0.5f; c = 0.0f; break;
        }
    }
    const ShapeVertex& v0 = vertices[chosen->indices[0]];
    const ShapeVertex& v1 = vertices[chosen->indices[1]];
    const ShapeVertex& v2 = vertices[chosen->indices[2]];
    position = v0.position * a + v1.position * b + v2.position * c;
    // The blended normal is generally shorter than 1; ApplyShapeSample normalizes it.
    normal = v0.normal * a + v1.normal * b + v2.normal * c;
    const auto channel = [&](std::uint8_t x, std::uint8_t y, std::uint8_t z) {
        return NormalizedToByte(float(x) / 255.0f * a + float(y) / 255.0f * b + float(z) / 255.0f * c);
    };
    color = ColorRGBA32(channel(v0.color.r, v1.color.r, v2.color.r), channel(v0.color.g, v1.color.g, v2.color.g),
                        channel(v0.color.b, v1.color.b, v2.color.b), channel(v0.color.a, v1.color.a, v2.color.a));
}

void ShapeModule::ResetSeed(const ParticleSystemSettings& settings)
{
    // Seed 0 means none was set and takes the next value of the process-wide counter. Another seed
    // restarts the same sequence at each reset.
    random.Seed(settings.randomSeed != 0 ? settings.randomSeed : NextParticleSeed());
}

Vector3f ShapeModule::RandomUnitVector()
{
    const float u0 = random.NextFloat();
    const float u1 = random.NextFloat();
    // An even height with an even angle around the axis spreads points evenly over the sphere. For
    // u0 = 0.25, z is 0.5 and the circle's radius r about 0.866.
    const float z = (1.0f - u0) - u0;
    const float phi = kTwoPi * (1.0f - u1);
    // Rounding may push the difference slightly below zero, where the root would give NaN.
    const float r = std::sqrt(std::max(1.0f - z * z, 0.0f));
    return Vector3f(r * std::cos(phi), r * std::sin(phi), z);
}

void ShapeModule::RandomDiscPoint(float& x, float& y)
{
    const float phi = kTwoPi * (1.0f - random.NextFloat());
    // The root evens out the density over the area: a draw leaving 0.25 gives rho 0.5, so the
    // inner half of the radius gets a quarter of the points.
    const float rho = std::sqrt(1.0f - random.NextFloat());
    x = rho * std::cos(phi);
    y = rho * std::sin(phi);
}

void ShapeModule::ApplyShapeSample(ParticleArrays& particles, size_t i, const Matrix4x4f& frame, const Vector3f& scale,
                                   const Vector3f& p, Vector3f d, bool randomize)
{
    // Drawn after the shape's own numbers, so the positional draws for this particle come first in
    // the stream.
    if (randomize)
        d = RandomUnitVector();
    const float l = std::sqrt((d.x * d.x + d.y * d.y) + d.z * d.z);
    d = l > 0.00001f ? d / l : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f scaled(p.x * scale.x, p.y * scale.y, p.z * scale.z);
    // Transformed as a vector, without the frame's translation, and added to the position the
    // particle already has.
    const Vector3f offset = frame.MultiplyVector3(scaled);
    particles.position[i] += offset;
    // Only the length of the old velocity survives, so it must be read before the velocity is
    // replaced. A zero direction stops the particle.
    const float speed = Magnitude(particles.velocity[i]);
    particles.velocity[i] = frame.MultiplyVector3(d * speed);
    if (particles.usesAxisOfRotation)
    {
        const Vector3f forward(0.0f, 0.0f, 1.0f);
        // The axis stands at right angles to both local forward and the direction. When those are
        // within about 6 degrees of parallel, the squared length is 0.01 or less and the axis is
        // too poorly defined, so the offset is tried next and then the fixed y axis. The negated
        // comparisons send NaN down the same path.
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
    // Degrees to radians. The sine and cosine are the sideways and forward parts of a direction at
    // the cone's rim.
    const float a = angle / 360.0f * 2.0f * kPi;
    const float sa = std::sin(a);
    const float ca = std::cos(a);
    const Vector3f& scale = runtime.emitterScale;
    const size_t count = particles.Size();
    // Particles before first were placed by earlier calls and must not be offset again.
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
            // Volume grows with the cube of the radius, so the cube root fills the ball evenly: a
            // draw of 0.125 gives half the radius.
            const float k = std::pow(random.NextFloat(), 0.33333334f);
            p = v * k * radius;
            if (type == kShapeHemiSphere)
                p.z = std::fabs(p.z);
            // Points outward from the center; its length does not matter, as ApplyShapeSample
            // normalizes it.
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
            // A second disc draw frees the direction from the position but keeps it within the
            // cone's angle. Clearing f below stops ApplyShapeSample from replacing it with a
            // direction from the whole sphere.
            if (randomDirection)
                RandomDiscPoint(x, y);
            // The tilt grows from the axis to the rim. At 30 degrees, x = 1 and y = 0 give (0.5,
            // 0, 0.866), while the center points straight along z.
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
            // Reuses c and s for the direction only; p has already been taken from the rim point.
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
            // Inside the rim d is shorter than 1, so it is normalized to move the point exactly
            // length · t along its line. Unlike the flat cones, f stays as set, so randomDirection
            // here means a direction from the whole sphere.
            p = base + NormalizeOrZero(d) * (length * t);
            break;
        }
        case kShapeBox:
        {
            const float hx = boxX * 0.5f, hy = boxY * 0.5f, hz = boxZ * 0.5f;
            float u = random.NextFloat();
            // Blends between the two faces: with boxX 4, u = 0.25 gives -0.5 + 1.5 = 1, and u = 0
            // gives the positive face.
            p.x = u * -hx + (1.0f - u) * hx;
            u = random.NextFloat();
            p.y = u * -hy + (1.0f - u) * hy;
            u = random.NextFloat();
            p.z = u * -hz + (1.0f - u) * hz;
            d = Vector3f(0.0f, 0.0f, 1.0f);
            break;
        }
        case kShapeMesh:
        {
            // Without a usable mesh the particles keep what the initial module gave them.
            if (cachedMesh == nullptr || meshVertices.empty() || meshTriangles.empty())
                return;
            ColorRGBA32 tint;
            if (placementMode == kMeshAtVertex)
                SampleMeshVertex(meshVertices.data(), int(meshVertices.size()), random, p, d, tint);
            else
                SampleMeshTriangle(meshVertices.data(), meshTriangles.data(), int(meshTriangles.size()), totalArea, random,
                                   placementMode == kMeshOnEdge, p, d, tint);
            // Applied here because the tint follows; the continue then skips the shared call
            // below, which would add the offset a second time.
            ApplyShapeSample(particles, i, frame, scale, p, d, f);
            particles.color[i] = MultiplyColor(particles.color[i], tint);
            continue;
        }
        default:
            // A kind no transfer lets through.
            return;
        }
        ApplyShapeSample(particles, i, frame, scale, p, d, f);
    }
}

// The two bounds are overwritten, not merged with what the caller passed in.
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
        // A mesh contributes no extent of its own here; only the travel widens its box.
        m = n = Vector3f(0.0f, 0.0f, 0.0f);
        break;
    }
    // The scale applies to the starting shape alone; the travel distances are added unscaled.
    m = Vector3f(m.x * scale.x, m.y * scale.y, m.z * scale.z);
    n = Vector3f(n.x * scale.x, n.y * scale.y, n.z * scale.z);

    const bool cone = type == kShapeCone || type == kShapeConeShell || type == kShapeConeVolume || type == kShapeConeVolumeShell;
    // The lowest and highest direction component on each axis, by which the travel is multiplied
    // below.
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
            // With directions from the whole sphere the sign of the travel has no meaning, only
            // its distance.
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
    // Each side takes the furthest of the shape's edge, that edge moved by the longest travel, and
    // the shortest travel from the origin. A sphere of radius 1 at scale 1 with travel 0 to 4
    // spans -5 to 5.
    for (int axis = 0; axis < 3; ++axis)
    {
        boundsMin[axis] = std::min(std::min(m[axis], m[axis] + q[axis] * A), std::min(q[axis] * X, Q[axis] * X));
        boundsMax[axis] = std::max(std::max(n[axis], n[axis] + Q[axis] * A), std::max(q[axis] * X, Q[axis] * X));
    }
}

void ShapeModule::CheckConsistency()
{
    // Keeps the kind within those Start and ExpandBounds switch over.
    type = std::min(std::max(type, 0), int(kShapeKindCount) - 1);
    placementMode = std::min(std::max(placementMode, 0), 2);
    // NaN fails the comparison and becomes 0, as negative angles do.
    angle = angle > 0.0f ? std::min(angle, 90.0f) : 0.0f;
    // Written as a negated comparison so that NaN is replaced as well; a plain less-than test
    // would let it through. The same holds for the tests below.
    if (!(radius > 0.01f))
        radius = 0.01f;
    // Zero is allowed and flattens the volume cone to its base disc.
    if (!(length > 0.0f))
        length = 0.0f;
    if (!(boxX > 0.0f))
        boxX = 0.0f;
    if (!(boxY > 0.0f))
        boxY = 0.0f;
    if (!(boxZ > 0.0f))
        boxZ = 0.0f;
}

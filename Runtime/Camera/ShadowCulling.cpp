/*
 * Works out how far a camera's shadows reach, which screen area a light covers and which planes
 * bound the casters that matter. PrepareCameraShadowData turns the camera's values into one
 * CameraShadowData, which must be filled before IsWithinShadowRange and CalculateLightScreenRect
 * read it. The caster planes are built separately, from a frustum and a light handed in by the
 * caller. Shadow distance and fit mode come from the quality source, which is asked again at each
 * read.
 */
#include "Runtime/Camera/ShadowCulling.h"

#include <cmath>
#include "Runtime/Camera/Light.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Frustum.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/GfxDevice/GfxCaps.h"

namespace
{
    LightingQualitySource gQualitySource = nullptr;

    // A point is inside the clip volume while -w <= x <= w, and likewise for y and z, so the w row
    // plus or minus another row gives a plane that is positive inside. An identity matrix with row
    // 0 and sign 1 gives normal (1, 0, 0) and d 1, which is x >= -1.
    Plane PlaneFromRows(const Matrix4x4f& m, int row, float sign)
    {
        Plane p(m.Get(3, 0) + sign * m.Get(row, 0), m.Get(3, 1) + sign * m.Get(row, 1),
                m.Get(3, 2) + sign * m.Get(row, 2), m.Get(3, 3) + sign * m.Get(row, 3));
        const float length = Magnitude(p.normal);
        if (length > 0.0f)
        {
            p.normal = p.normal / length;
            // The distance term shrinks with the normal, so that plane tests give true distances.
            p.d /= length;
        }
        return p;
    }

    // The planes of the world-to-clip matrix with near and far rebuilt from the camera axis;
    // answers the far plane's distance term before the far distance is added.
    float CalculateFarPlane(const Matrix4x4f& cameraToWorld, const Vector3f& position, float nearClip,
                            const Matrix4x4f& worldToClip, float farDistance, Plane planes[6])
    {
        // Fills all six planes; the four sides are kept and the last two are replaced below.
        ExtractShadowProjectionPlanes(worldToClip, planes);
        // The camera looks along its negative Z axis, so this axis points backwards.
        Vector3f back = cameraToWorld.GetAxisZ();
        const float length = Magnitude(back);
        back = length > 0.00001f ? back / length : Vector3f(0.0f, 0.0f, 0.0f);
        const float base = -Dot(back, position);
        planes[4] = Plane(-back, Dot(back, position) - nearClip);
        // For a camera at the origin looking down -Z with farDistance 15 the plane is z + 15 >= 0,
        // so a point at z = -10 is 5 inside.
        planes[5] = Plane(back, base + farDistance);
        return base;
    }

    // Unit view direction, or the zero vector when the axis is too short to normalise.
    Vector3f ViewDirection(const Matrix4x4f& cameraToWorld)
    {
        const Vector3f axis = cameraToWorld.GetAxisZ();
        const float length = Magnitude(axis);
        return length > 0.00001f ? axis * (-1.0f / length) : Vector3f(0.0f, 0.0f, 0.0f);
    }
}

void SetLightingQualitySource(LightingQualitySource source) { gQualitySource = source; }

LightingQuality GetLightingQuality()
{
    return gQualitySource != nullptr ? gQualitySource() : LightingQuality();
}

bool DeviceSupportsShadows()
{
    const GfxCaps& caps = GetGraphicsCaps();
    // All of these are needed together; lacking one is enough to turn shadows off.
    return caps.hasRenderToTexture && caps.shaderLevel >= 20 && caps.supportsRenderTextureFormat[kRTFormatDepth] &&
           caps.hasRenderToCubemap && caps.npotSupport != 0;
}

void ExtractShadowProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    planes[0] = PlaneFromRows(m, 0, 1.0f);
    planes[1] = PlaneFromRows(m, 0, -1.0f);
    planes[2] = PlaneFromRows(m, 1, 1.0f);
    planes[3] = PlaneFromRows(m, 1, -1.0f);
    // Takes clip depth to run from -w to w, so the near plane is built like the left and bottom
    // ones.
    planes[4] = PlaneFromRows(m, 2, 1.0f);
    planes[5] = PlaneFromRows(m, 2, -1.0f);
}

float GetCameraShadowDistance(float farClip)
{
    const float distance = GetLightingQuality().shadowDistance;
    return distance < farClip ? distance : farClip;
}

float GetShadowSphereOffset(float fieldOfView)
{
    // A field of view of 60 gives c = 0.667 and an offset of about 0.267.
    const float c = 1.0f - fieldOfView / 180.0f;
    if (c < 0.0f)
        return 0.0f;
    if (c > 1.0f)
        return 0.4f;
    return 0.4f * c;
}

bool CalculateShadowRangeSphere(const Vector3f& cameraPosition, const Vector3f& viewDir, float fieldOfView,
                                float farClip, Vector3f& center, float& radius)
{
    if (GetLightingQuality().shadowProjection == 0)
        return false;
    const float distance = GetCameraShadowDistance(farClip);
    const float offset = GetShadowSphereOffset(fieldOfView);
    // Offset and radius add up to the distance, so with a unit viewDir the sphere ends exactly at
    // the shadow distance on the view axis. At field of view 60 and distance 15 the centre is 4
    // ahead and the radius 11.
    center = cameraPosition + viewDir * (offset * distance);
    radius = (1.0f - offset) * distance;
    return true;
}

void PrepareCameraShadowData(const CameraShadowInput& camera, const Vector3f& cameraPosition, CameraShadowData& out)
{
    out.camera = camera.camera;
    out.position = cameraPosition;
    out.viewDir = ViewDirection(camera.cameraToWorld);

    out.shadowDistance = GetCameraShadowDistance(camera.farClip);
    out.projectionNear = camera.projectionNear;
    out.projectionFar = camera.projectionFar;
    // projectionFar must not be zero; a shadow distance of 15 with a far distance of 1000 gives
    // 0.015.
    out.distanceRatio = out.shadowDistance / out.projectionFar;
    out.viewportWidth = camera.viewportWidth;
    out.viewportHeight = camera.viewportHeight;
    for (int i = 0; i < 32; ++i)
        out.layerCullDistances[i] = camera.layerCullDistances[i];
    out.layerCullSpherical = camera.layerCullSpherical;

    // The camera matrix stays as given, while the culling pair may be replaced below.
    out.cameraWorldToClip = camera.worldToClip;
    out.cullWorldToClip = camera.worldToClip;
    // A supplied inverse is used unchecked, so it must belong to this same worldToClip.
    if (camera.clipToWorld != nullptr)
        out.cullClipToWorld = *camera.clipToWorld;
    else
        Matrix4x4f::InvertFull(out.cullWorldToClip, out.cullClipToWorld);

    Vector3f corners[8];
    GetFrustumPoints(out.cullClipToWorld, corners);
    // In a plain perspective, scaling a near corner away from the camera by far / near lands on
    // the matching far corner; with 0.3 and 1000 the factor is about 3333. An orthographic
    // projection fails this, as its corners do not spread out from the camera.
    const float extend = camera.projectionFar / camera.projectionNear;
    bool standard = true;
    for (int j = 0; j < 4 && standard; ++j)
    {
        const Vector3f q = cameraPosition + (corners[j] - cameraPosition) * extend;
        // Both sides are squared, so 0.01 allows a miss of up to a tenth of the near-to-far edge
        // length.
        if (SqrMagnitude(q - corners[j + 4]) > 0.01f * SqrMagnitude(corners[j] - corners[j + 4]))
            standard = false;
    }
    if (!standard)
    {
        MultiplyMatrices4x4(camera.implicitProjection, camera.worldToCamera, out.cullWorldToClip);
        // Inverted again so that the two culling matrices stay a pair; a supplied inverse no
        // longer fits.
        Matrix4x4f::InvertFull(out.cullWorldToClip, out.cullClipToWorld);
    }

    // Must follow the choice above, since the side planes come from the final culling matrix.
    out.baseFarDistance = CalculateFarPlane(camera.cameraToWorld, cameraPosition, camera.nearClip, out.cullWorldToClip,
                                            out.shadowDistance, out.shadowPlanes);
    for (int i = 0; i < 6; ++i)
        out.cameraPlanes[i] = out.shadowPlanes[i];
    // Both sets share five planes; this one's far plane sits at the camera's far distance instead
    // of the shadow distance.
    out.cameraPlanes[5].d = out.baseFarDistance + camera.farClip;

    // Close fit leaves these outputs untouched, so the huge sphere set here remains.
    out.sphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
    out.sphereRadius = 1e15f;
    out.useSphere = CalculateShadowRangeSphere(cameraPosition, camera.cameraToWorld.GetAxisZ() * -1.0f,
                                               camera.fieldOfView, camera.farClip, out.sphereCenter, out.sphereRadius);
    out.sphereRadiusSqr = out.sphereRadius * out.sphereRadius;
    // Clears what an earlier render left, so a replacement shader has to be set after this call.
    out.replacementShader = nullptr;
    out.replacementTag.clear();
}

bool IsWithinShadowRange(const CameraShadowData& data, const AABB& bounds)
{
    if (data.useSphere)
    {
        // A cheap accept for boxes centred in the sphere; the others may still reach into it and
        // need the full test.
        if (SqrMagnitude(bounds.GetCenter() - data.sphereCenter) < data.sphereRadiusSqr)
            return true;
        return IntersectAABBSphere(bounds, Sphere(data.sphereCenter, data.sphereRadius));
    }
    // Close fit tests the shadow far plane alone, so a box beside or behind the camera also counts
    // as within range.
    return IntersectAABBPlanes(bounds, &data.shadowPlanes[5], 1);
}

void CalculateSpotLightCorners(const Light& light, const Matrix4x4f& m, Vector3f out[5])
{
    const float r = light.GetRange();
    // Dividing by the cotangent multiplies by the tangent of the half angle: range 10 with a half
    // angle of 45 degrees gives a half width of 10.
    const float h = r / light.GetCotanHalfSpotAngle();
    const Vector3f right = m.GetAxisX();
    const Vector3f up = m.GetAxisY();
    const Vector3f forward = m.GetAxisZ();
    const Vector3f p = m.GetPosition();
    const Vector3f far = p + forward * r;
    out[0] = p;
    // The corners run around the quad, so neighbours in the array share an edge;
    // CalculateLightScreenRect relies on this for its side triangles.
    out[1] = far + (right * -h - up * h);
    out[2] = far + (right * h - up * h);
    out[3] = far + (right * h + up * h);
    out[4] = far + (right * -h + up * h);
}

void CalculateLightScreenRect(const CameraShadowData& data, const Light& light, const Matrix4x4f& lightMatrix,
                              Rectf& out)
{
    if (light.GetType() == kLightDirectional)
    {
        out = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }

    // Sized for the cube of a point light, 6 faces of 4 vertices; the spot pyramid needs 4 + 4 × 3
    // = 16.
    Vector3f vertices[24];
    uint8_t counts[6];
    int polygons = 0;
    if (light.GetType() == kLightSpot)
    {
        Vector3f c[5];
        CalculateSpotLightCorners(light, lightMatrix, c);
        int n = 0;
        vertices[n++] = c[1], vertices[n++] = c[2], vertices[n++] = c[3], vertices[n++] = c[4];
        counts[polygons++] = 4;
        for (int i = 0; i < 4; ++i)
        {
            vertices[n++] = c[0];
            vertices[n++] = c[1 + i];
            // The remainder closes the ring: the last triangle uses corners 4 and 1.
            vertices[n++] = c[1 + (i + 1) % 4];
            counts[polygons++] = 3;
        }
    }
    else if (light.GetType() == kLightPoint)
    {
        const float r = light.GetRange();
        const Vector3f p = lightMatrix.GetPosition();
        const AABB cube(p, Vector3f(r, r, r));
        Vector3f k[8];
        cube.GetVertices(k);  // bit 0: +x, bit 1: +y, bit 2: +z
        // Each face lists the four corners that agree in one bit, in order around the face: 0, 2,
        // 6, 4 all have bit 0 clear and form the -x side.
        static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        int n = 0;
        for (const auto& face : kFaces)
        {
            for (int v : face)
                vertices[n++] = k[v];
            counts[polygons++] = 4;
        }
    }

    const Vector3f& v = data.viewDir;
    const Vector3f nearPoint = data.position + v * data.projectionNear;
    const float along = Dot(v, nearPoint);
    // The plane is pushed slightly past the near distance, in proportion to its distance from the
    // world origin, where rounding grows too: 5000 units out the margin is 0.5.
    const Plane clip(v, -along - 0.0001f * std::fabs(along));

    MinMaxAABB bounds;
    // Uses the camera's own matrix, not the culling one, so the rectangle matches what is drawn
    // even when culling uses the implicit projection.
    if (polygons > 0)
        CalculateProjectedClipBounds(vertices, counts, polygons, clip, data.cameraWorldToClip, bounds);
    // Maps clip -1 to 1 onto 0 to 1: bounds from -0.5 to 0.5 become position 0.25 and size 0.5.
    out = Rectf((bounds.m_Min.x + 1.0f) * 0.5f, (bounds.m_Min.y + 1.0f) * 0.5f, (bounds.m_Max.x - bounds.m_Min.x) * 0.5f,
                (bounds.m_Max.y - bounds.m_Min.y) * 0.5f);
}

namespace
{
    // Clip-space direction of each plane, in the order left, right, bottom, top, near, far.
    const Vector3f kPlaneDirections[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0),
                                          Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
    // The side planes in cyclic order: left, bottom, right, top.
    const int kSideCycle[4] = {0, 2, 1, 3};

    // Takes a clip-space corner back to world space and then scales it from the camera position. A
    // farFactor of 0.015 brings a far corner at depth 1000 in to depth 15.
    Vector3f EdgePoint(const Vector3f& clip, const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                       float nearFactor, float farFactor)
    {
        // Elements are stored column by column, so the translation is in 12 to 14.
        const float* m = clipToWorld.GetPtr();
        const float x = m[0] * clip.x + m[4] * clip.y + m[8] * clip.z + m[12];
        const float y = m[1] * clip.x + m[5] * clip.y + m[9] * clip.z + m[13];
        const float z = m[2] * clip.x + m[6] * clip.y + m[10] * clip.z + m[14];
        const float w = m[3] * clip.x + m[7] * clip.y + m[11] * clip.z + m[15];
        Vector3f p(0.0f, 0.0f, 0.0f);
        if (std::fabs(w) > 0.0000001f)
            p = Vector3f(x / w, y / w, z / w);
        const float factor = clip.z < 0.0f ? nearFactor : farFactor;
        return cameraPosition + (p - cameraPosition) * factor;
    }

    // Works state of a single build. It keeps references to the caller's matrix, position and
    // output, so it must not outlive the call.
    struct PlaneBuilder
    {
        const Plane* frustum;
        const Matrix4x4f& clipToWorld;
        const Vector3f& cameraPosition;
        float nearFactor;
        float farFactor;
        bool directional;
        Vector3f light;
        ShadowCasterPlanes& out;

        // Matches the size of the planes array. Leaving out a plane once it is full only widens
        // the volume, so no caster is lost by it.
        bool Full() const { return out.count >= 10; }
        void Add(const Plane& p)
        {
            if (!Full())
                out.planes[out.count++] = p;
        }
        // The plane through the common edge of planes a and b; c picks the edge's end points.
        void AddEdge(int a, int b, int c)
        {
            if (Full())
                return;
            // For left, bottom and c = far the end points are (-1, -1, 1) and (-1, -1, -1).
            const Vector3f base = kPlaneDirections[a] + kPlaneDirections[b];
            const Vector3f p0 = EdgePoint(base + kPlaneDirections[c], clipToWorld, cameraPosition, nearFactor, farFactor);
            const Vector3f p1 = EdgePoint(base - kPlaneDirections[c], clipToWorld, cameraPosition, nearFactor, farFactor);
            const Vector3f e = p0 - p1;
            // Both normals point inwards, so their sum does too and serves below to turn the new
            // plane the right way round.
            const Vector3f sum = frustum[a].normal + frustum[b].normal;
            Vector3f n;
            if (directional)
            {
                const float length = Magnitude(e);
                const Vector3f edge = length > 0.0f ? e / length : e;
                n = Cross(edge, light);
                const float nl = Magnitude(n);
                // An edge that runs along the light direction spans no plane with it.
                if (nl < 0.001f)
                    return;
                n = n / nl;
                if (Dot(n, sum) < 0.0f)
                    n = -n;
                Add(Plane(n, -Dot(n, p1)));
            }
            else
            {
                // Here light is a position, so the plane goes through the light and both ends of
                // the edge.
                n = Cross(e, light - p1);
                const float nl = Magnitude(n);
                if (nl > 0.0f)
                    n = n / nl;
                float d = -Dot(n, p1);
                if (Dot(n, sum) < 0.0f)
                {
                    n = -n;
                    d = -d;
                }
                Add(Plane(n, d));
            }
        }
    };
}

void BuildShadowCasterPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                             float nearFactor, float farFactor, int lightKind, const Vector3f& lightVector,
                             ShadowCasterPlanes& out, const bool excluded[6])
{
    out.count = 0;
    const bool directional = lightKind == kLightDirectional;
    bool facing[6], usable[6];
    PlaneBuilder builder{frustum, clipToWorld, cameraPosition, nearFactor, farFactor, directional, lightVector, out};
    for (int i = 0; i < 6; ++i)
    {
        Plane p = frustum[i];
        usable[i] = true;
        // A facing plane is one the light leaves through; what lies beyond it cannot shadow the
        // inside. With light going straight down, the bottom plane (normal up) is kept and the top
        // one dropped, so casters above still count.
        if (directional)
            facing[i] = Dot(p.normal, lightVector) < 0.0f;
        else
        {
            // Signed distance of the light from the plane, positive on the inner side. A light
            // well inside all six planes makes them all facing, and no edge planes follow.
            const float s = Dot(p.normal, lightVector) + p.d;
            facing[i] = s > -0.01f;
            // With the light within 0.01 of the plane, its edges give no dependable plane through
            // the light, so they are skipped.
            if (facing[i])
                usable[i] = s >= 0.01f;
            // Moves the plane outwards until it passes through the light: at s = -0.005, d grows
            // by 0.005.
            if (s < 0.0f)
                p.d -= s;
        }
        if (facing[i] && !excluded[i])
        {
            builder.Add(p);
            if (builder.Full())
                return;
        }
    }
    for (int k = 0; k < 4; ++k)
    {
        const int a = kSideCycle[k], b = kSideCycle[(k + 1) % 4];
        // The outline seen from the light runs where a facing plane meets one that is not; c = 5
        // makes the edge run from far to near.
        if (!excluded[a] && facing[a] != facing[b] && usable[a] && usable[b])
            builder.AddEdge(a, b, 5);
        if (builder.Full())
            return;
    }
    // The near and far planes each share an edge with the four sides; the next side in the cycle,
    // at right angles to s, picks the ends of that edge.
    for (int cap = 4; cap <= 5; ++cap)
    {
        if (excluded[cap])
            continue;
        for (int k = 0; k < 4; ++k)
        {
            const int s = kSideCycle[k];
            if (facing[cap] != facing[s] && usable[cap] && usable[s])
                builder.AddEdge(cap, s, kSideCycle[(k + 1) % 4]);
            if (builder.Full())
                return;
        }
    }
}

void BuildShadowCasterPlanesForLight(const Plane frustum[6], const Matrix4x4f& clipToWorld,
                                     const Vector3f& cameraPosition, float nearFactor, float farFactor,
                                     const Light& light, ShadowCasterPlanes& out)
{
    const bool none[6] = {};
    // The choice must agree with the type passed below, which decides whether the vector is read
    // as a direction or a position.
    const Vector3f vector = light.GetType() == kLightDirectional ? light.GetLocalToWorldMatrixNoScale().GetAxisZ()
                                                                  : light.GetWorldPosition();
    BuildShadowCasterPlanes(frustum, clipToWorld, cameraPosition, nearFactor, farFactor, light.GetType(), vector, out,
                            none);
}

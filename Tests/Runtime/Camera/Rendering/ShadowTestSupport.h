/*
 * The fixture builds a small scene from its own size and position fields, then works out by ray
 * arithmetic from the same fields which floor pixels should be in shadow. A test makes the
 * objects, camera and light, renders, and copies the picture with Capture. FloorMask classifies
 * the pixels, and ExpectShadowMatches uses that mask to choose, pixel by pixel, between a lit and
 * a dark reference picture. The quality settings live in one static object that is read through a
 * plain function pointer, so SetUp has to reset them for each test.
 */
#pragma once

// A box over a floor under a shadow-casting light, drawn with the built-in "Diffuse" shader
// by a perspective camera looking down at them, and the geometry the tests check the shadow
// against.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Runtime/Camera/Rendering/ForwardLoopTestSupport.h"

// The function-local static gives one object to every source file that includes this header. It
// outlives a single test, and changes made through the reference show up in the next copy
// ShadowTestQualitySource returns.
inline LightingQuality& ShadowTestQuality()
{
    static LightingQuality quality;
    return quality;
}
inline LightingQuality ShadowTestQualitySource() { return ShadowTestQuality(); }

class ShadowSceneTest : public ForwardLoopTest
{
protected:
    void SetUp() override
    {
        ForwardLoopTest::SetUp();
        TempRenderTexturePool::Create();
        LightingQuality& q = ShadowTestQuality();
        q = LightingQuality();
        q.pixelLightCount = 4;
        q.shadows = 1;
        q.shadowResolution = 3;
        q.shadowProjection = 0;
        // With the default fields the farthest floor corners, such as (2, 0, 2), lie about 6.7
        // units from the camera at (0, 4, -3), so the whole floor is within this distance.
        q.shadowDistance = 8.0f;
        SetLightingQualitySource(&ShadowTestQualitySource);
        UseScreen(128, 128);
        SetAmbient(ColorRGBAf(0.2f, 0.2f, 0.2f, 1));
    }
    void TearDown() override
    {
        // The active target is cleared before the pool lets go of its textures, so none of them is
        // still bound when it is released. The base fixture, set up first, is torn down last.
        RenderTexture::SetActive(nullptr);
        GetTempRenderTexturePool()->ReleaseAll();
        TempRenderTexturePool::Destroy();
        ForwardLoopTest::TearDown();
    }

    MeshRenderer& MakeMeshObject(Vireo::Material& material, const std::vector<Vector3f>& vertices,
                                 const std::vector<Vector3f>& normals, const std::vector<UInt32>& indices,
                                 const Vector3f& position, const char* name)
    {
        Mesh* mesh = Keep(static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault)));
        // Every vertex gets the same coordinate, so a texture is sampled at one point and adds no
        // pattern to the surface.
        std::vector<Vector2f> uv(vertices.size(), Vector2f(0.5f, 0.5f));
        mesh->SetVertices(vertices.data(), int(vertices.size()));
        mesh->SetNormals(normals.data(), int(normals.size()));
        mesh->SetUv(0, uv.data(), int(uv.size()));
        EXPECT_TRUE(mesh->SetIndices(indices.data(), int(indices.size()), 0, kTopologyTriangles));
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        GameObject& go = MakeObject(name, position);
        MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(go, ClassID_MeshFilter));
        MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(go, ClassID_MeshRenderer));
        filter->SetSharedMeshFromObject(mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(&material, 0);
        Renderer::FlushPendingSceneUpdates();
        return *renderer;
    }
    // The floor: y = 0, x and z within ±m_FloorHalf, facing up.
    MeshRenderer& MakeFloor(Vireo::Material& material)
    {
        const float h = m_FloorHalf;
        return MakeMeshObject(material, {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}},
                              {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}, Vector3f(0, 0, 0), "Floor");
    }
    // An axis-aligned box of half size m_BoxHalf around m_BoxCenter.
    MeshRenderer& MakeBox(Vireo::Material& material)
    {
        std::vector<Vector3f> v, n;
        std::vector<UInt32> idx;
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = -1; sign <= 1; sign += 2)
            {
                // Each face has four vertices of its own, so that normals are not shared across
                // edges. u and w are the two axes after the normal's, wrapping round: for axis 1
                // the normal is along y, u along z and w along x. Corners are relative to the
                // box's centre; the object's position moves them to m_BoxCenter.
                Vector3f normal(0, 0, 0), u(0, 0, 0), w(0, 0, 0);
                (&normal.x)[axis] = float(sign);
                (&u.x)[(axis + 1) % 3] = 1.0f;
                (&w.x)[(axis + 2) % 3] = 1.0f;
                const UInt32 base = UInt32(v.size());
                const float s = m_BoxHalf;
                const Vector3f c = normal * s;
                v.push_back(c - u * s - w * s);
                v.push_back(c + u * s - w * s);
                v.push_back(c + u * s + w * s);
                v.push_back(c - u * s + w * s);
                for (int k = 0; k < 4; ++k)
                    n.push_back(normal);
                if (sign > 0)
                    idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
                else
                    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
        return MakeMeshObject(material, v, n, idx, m_BoxCenter, "Box");
    }
    // A perspective camera at m_CameraPosition looking down at the origin.
    Camera& MakeViewCamera()
    {
        Camera& camera = MakeCamera(ColorRGBAf(0, 0, 0.5f, 1));
        camera.SetOrthographic(false);
        camera.SetFieldOfView(60.0f);
        camera.SetNear(0.3f);
        camera.SetFar(100.0f);
        Transform* t = camera.QueryComponent<Transform>();
        t->SetPosition(m_CameraPosition);
        t->SetRotation(LookRotation(-m_CameraPosition));
        return camera;
    }
    // The rotation that turns +Z to the direction (with +Y kept up where it can be).
    static Quaternionf LookRotation(const Vector3f& direction)
    {
        // Pitch is applied first, then yaw. The view direction (0, -4, 3) normalises to (0, -0.8,
        // 0.6), giving yaw 0 and a pitch of about 53 degrees, which tips +Z downwards. The clamp
        // keeps rounding from pushing asin out of its domain. The direction must not be zero.
        const Vector3f d = Normalize(direction);
        const float yaw = std::atan2(d.x, d.z);
        const float pitch = -std::asin(std::max(-1.0f, std::min(1.0f, d.y)));
        return AxisAngleToQuaternion(Vector3f(0, 1, 0), yaw) * AxisAngleToQuaternion(Vector3f(1, 0, 0), pitch);
    }
    Light& MakeShadowLight(int type, const Vector3f& position, const Vector3f& direction)
    {
        Light& light = MakeLight(type, position, ColorRGBAf(1, 1, 1, 1));
        light.SetIntensity(0.5f);
        light.GetShadowSettingsForWrite().m_Type = 1;
        light.GetShadowSettingsForWrite().m_Resolution = 3;
        light.QueryComponent<Transform>()->SetRotation(LookRotation(direction));
        return light;
    }

    // Whether the segment from p along dir (unbounded) passes through the box.
    bool RayHitsBox(const Vector3f& p, const Vector3f& dir, float maxT) const
    {
        // Narrows [t0, t1] by the box's extent on each axis; an empty range is a miss, and a mere
        // touch counts as a hit. Only hits up to maxT count, in units of dir's length. From (0, 4,
        // -3) along (0, -0.8, 0.6) with maxT 5, y leaves 3.3125 to 4.4375 and z then 4.25 to
        // 4.4375: a hit.
        float t0 = 0.0f, t1 = maxT;
        for (int a = 0; a < 3; ++a)
        {
            const float o = (&p.x)[a], d = (&dir.x)[a];
            const float lo = (&m_BoxCenter.x)[a] - m_BoxHalf, hi = (&m_BoxCenter.x)[a] + m_BoxHalf;
            if (std::fabs(d) < 1e-8f)
            {
                // A ray parallel to these two faces is either outside them for its whole length or
                // not limited by them, and dividing by d would be meaningless.
                if (o < lo || o > hi)
                    return false;
                continue;
            }
            float a0 = (lo - o) / d, a1 = (hi - o) / d;
            if (a0 > a1)
                std::swap(a0, a1);
            t0 = std::max(t0, a0);
            t1 = std::min(t1, a1);
            if (t0 > t1)
                return false;
        }
        return true;
    }
    // Each pixel: -1 not on the visible floor, 0 lit floor, 1 floor in the shadow, where
    // shadowed(point) decides whether the light reaches a floor point.
    std::vector<int> FloorMask(Camera& camera, const std::function<bool(const Vector3f&)>& shadowed) const
    {
        std::vector<int> mask(size_t(m_Width * m_Height), -1);
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                const Ray ray = camera.ScreenPointToRay(Vector3f(x + 0.5f, y + 0.5f, 0));
                // A level or rising ray does not meet the floor ahead of it; leaving here also
                // keeps the division below away from zero.
                if (ray.m_Direction.y >= -1e-6f)
                    continue;
                const float t = -ray.m_Origin.y / ray.m_Direction.y;
                const Vector3f p = ray.m_Origin + ray.m_Direction * t;
                // Passing t as the limit makes only a box between the camera and the floor point
                // hide it. Box and background pixels alike stay -1.
                if (std::fabs(p.x) > m_FloorHalf || std::fabs(p.z) > m_FloorHalf || RayHitsBox(ray.m_Origin, ray.m_Direction, t))
                    continue;
                mask[size_t(y * m_Width + x)] = shadowed(p) ? 1 : 0;
            }
        return mask;
    }
    // True when the pixel and its eight neighbours are all of one class.
    bool IsInterior(const std::vector<int>& mask, int x, int y) const
    {
        // Pixels on the picture's border are never interior. x and y must lie inside the picture,
        // as the mask is read before any bounds check.
        const int c = mask[size_t(y * m_Width + x)];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= m_Width || ny >= m_Height || mask[size_t(ny * m_Width + nx)] != c)
                    return false;
            }
        return true;
    }
    std::vector<Pixel> Capture() const
    {
        // Uses the same y * m_Width + x order as FloorMask, so one index serves mask and pictures.
        std::vector<Pixel> pixels(size_t(m_Width * m_Height));
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
                pixels[size_t(y * m_Width + x)] = ReadPixel(x, y);
        return pixels;
    }
    // Every interior floor pixel is the shadowed picture's where the mask says shadow and the
    // lit picture's elsewhere; every other interior pixel is the lit one's. Answers the count
    // of shadowed pixels checked.
    int ExpectShadowMatches(const std::vector<int>& mask, const std::vector<Pixel>& lit,
                            const std::vector<Pixel>& dark, const std::vector<Pixel>& actual, bool floorOnly = false)
    {
        // All four arrays must hold m_Width * m_Height entries. Callers should check the returned
        // count, since a mask with no interior shadow pixels passes without testing any shadow.
        int shadowed = 0, failures = 0;
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                const size_t i = size_t(y * m_Width + x);
                if (!IsInterior(mask, x, y) || (floorOnly && mask[i] < 0))
                    continue;
                const Pixel& want = mask[i] == 1 ? dark[i] : lit[i];
                shadowed += mask[i] == 1;
                const Pixel& got = actual[i];
                if (std::abs(want.r - got.r) > 2 || std::abs(want.g - got.g) > 2 || std::abs(want.b - got.b) > 2)
                {
                    // Only the first five mismatches are printed, but all are counted for the
                    // check at the end.
                    if (++failures <= 5)
                        ADD_FAILURE() << "pixel " << x << ", " << y << " class " << mask[i] << ": want " << ToString(want)
                                      << " got " << ToString(got);
                }
            }
        EXPECT_EQ(0, failures);
        return shadowed;
    }

    // Must agree with the size SetUp gives UseScreen, because masks and captures are indexed by
    // these fields.
    int m_Width = 128;
    int m_Height = 128;
    // Change the floor or box fields before making the objects: the meshes keep the old values,
    // while the ray tests read the current ones.
    float m_FloorHalf = 2.0f;
    float m_BoxHalf = 0.45f;
    // With the default half size the box spans y from 0.45 to 1.35, so it floats clear of the
    // floor.
    Vector3f m_BoxCenter = Vector3f(0.0f, 0.9f, 0.0f);
    Vector3f m_CameraPosition = Vector3f(0.0f, 4.0f, -3.0f);
};

/*
 * Checks the camera maths helpers against values worked out by hand, then the scoped objects that
 * put a device's matrices back. The maths tests pass in rectangles, matrices and points and need
 * no graphics device. The last test does need one, so it installs a device that stores its
 * matrices, lets the helpers overwrite them inside a scope, and compares them once the scope has
 * closed. That device is reached through a global, so it must be installed before the helpers run
 * and replaced before it is deleted.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <gtest/gtest.h>
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"

TEST(RectfToRectInt, RoundsPositionAndClampsSizes)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Rectf in;
        RectInt out;
    };
    // Positions round to nearest with halves going up, as in floor(x + 0.5): -0.5 gives 0, 2.5
    // gives 3 and -2.5 gives -2. Sizes round too, but negatives and NaN become 0, and huge values
    // stop at 2147483520, the largest float below 2^31.
    const Case cases[] = {
        {Rectf(-0.5f, 1.49f, 10.4f, 10.6f), RectInt(0, 1, 10, 11)},
        {Rectf(-1.6f, 0, -3, 0), RectInt(-2, 0, 0, 0)},
        {Rectf(2.5f, -2.5f, 0.49f, -0.4f), RectInt(3, -2, 0, 0)},
        // Sizes a float to unsigned conversion could not hold.
        {Rectf(0, 0, 1e30f, -1e30f), RectInt(0, 0, 2147483520, 0)},
        {Rectf(nan, 0, nan, inf), RectInt(0, 0, 0, 2147483520)},
    };
    for (const Case& c : cases)
    {
        const RectInt r = RectfToRectInt(c.in);
        EXPECT_EQ(c.out.x, r.x) << c.in.x;
        EXPECT_EQ(c.out.y, r.y) << c.in.y;
        EXPECT_EQ(c.out.width, r.width) << c.in.width;
        EXPECT_EQ(c.out.height, r.height) << c.in.height;
    }
}

TEST(CameraUtil, OrthoMatrixForRect)
{
    // The x range is 10 to 210, so the scale is 2/200 = 0.01 and the offset -(210 + 10)/200 =
    // -1.1. The y range is 20 to 120, giving 2/100 and -140/100. The depth terms match a near of
    // -1 and a far of 100.
    const Matrix4x4f m = GetOrthoMatrixForRect(Rectf(10, 20, 200, 100));
    EXPECT_FLOAT_EQ(0.01f, m.Get(0, 0));
    EXPECT_FLOAT_EQ(0.02f, m.Get(1, 1));
    EXPECT_FLOAT_EQ(-2.0f / 101.0f, m.Get(2, 2));
    EXPECT_FLOAT_EQ(-1.1f, m.Get(0, 3));
    EXPECT_FLOAT_EQ(-1.4f, m.Get(1, 3));
    EXPECT_FLOAT_EQ(-99.0f / 101.0f, m.Get(2, 3));
    EXPECT_EQ(1.0f, m.Get(3, 3));
    EXPECT_EQ(0.0f, m.Get(3, 0));
    EXPECT_EQ(0.0f, m.Get(0, 1));
}

TEST(CameraUtil, ExtractProjectionPlanesOfIdentityIsTheUnitCube)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    Plane planes[6];
    ExtractProjectionPlanes(identity, planes);
    // Each plane is the matrix's last row plus or minus one of the others, so the order is left,
    // right, bottom, top, near, far, with normals pointing inwards.
    const float expected[6][4] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(expected[i][0], planes[i].normal.x) << i;
        EXPECT_EQ(expected[i][1], planes[i].normal.y) << i;
        EXPECT_EQ(expected[i][2], planes[i].normal.z) << i;
        EXPECT_EQ(expected[i][3], planes[i].d) << i;
    }
    // Scaled rows come out of unit length.
    Matrix4x4f scaled;
    scaled.SetScale(Vector3f(2, 2, 2));
    // Row sum (2, 0, 0, 1) divided by its normal's length 2 gives (1, 0, 0, 0.5); d must be scaled
    // along with the normal.
    ExtractProjectionPlanes(scaled, planes);
    EXPECT_FLOAT_EQ(1.0f, planes[0].normal.x);
    EXPECT_FLOAT_EQ(0.5f, planes[0].d);
    Matrix4x4f skew;
    skew.SetIdentity();
    // An off-diagonal term tells rows from columns: the first plane becomes (1, 1, 0, 1) /
    // sqrt(2), while reading columns would leave its normal along x.
    skew.Get(0, 1) = 1.0f;
    ExtractProjectionPlanes(skew, planes);
    EXPECT_FLOAT_EQ(1.0f / std::sqrt(2.0f), planes[0].normal.x);
    EXPECT_FLOAT_EQ(1.0f / std::sqrt(2.0f), planes[0].normal.y);
    EXPECT_FLOAT_EQ(1.0f / std::sqrt(2.0f), planes[0].d);
}

TEST(CameraUtil, UnprojectFailsThroughTheCameraPlaneAndForDegenerateMatrices)
{
    const RectInt viewport(0, 0, 100, 100);
    Matrix4x4f clipToWorld;
    clipToWorld.SetIdentity();
    // The unprojected point (h, v, 0.95) lies in the camera's plane.
    Matrix4x4f cameraToWorld;
    cameraToWorld.SetTranslate(Vector3f(0, 0, 0.95f));
    // Starts non-zero so that the zeros below prove the failing call wrote its output.
    Vector3f out(7, 7, 7);
    EXPECT_FALSE(CameraUnProject(Vector3f(30, 60, 5), cameraToWorld, clipToWorld, viewport, out));
    EXPECT_EQ(0.0f, out.x);
    EXPECT_EQ(0.0f, out.y);
    EXPECT_EQ(0.0f, out.z);

    Matrix4x4f zero;
    std::memset(zero.GetPtr(), 0, sizeof(float) * 16);
    out = Vector3f(7, 7, 7);
    EXPECT_FALSE(CameraUnProject(Vector3f(30, 60, 5), cameraToWorld, zero, viewport, out));
    EXPECT_EQ(0.0f, out.x + out.y + out.z);
    EXPECT_FALSE(CameraProject(Vector3f(1, 2, 3), cameraToWorld, zero, viewport, out));
    EXPECT_EQ(0.0f, out.x + out.y + out.z);
}

namespace
{
    // The null device with matrices it keeps.
    class MatrixKeepingDevice : public GfxDeviceNull
    {
    public:
        // Copies the 16 floats, so the caller's matrix may go away. The getters return these same
        // arrays, so a pointer from them shows later changes.
        void SetWorldMatrix(const float* m) override { std::memcpy(world, m, sizeof(world)); }
        void SetViewMatrix(const float* m) override { std::memcpy(view, m, sizeof(view)); }
        void SetProjectionMatrix(const float* m) override { std::memcpy(projection, m, sizeof(projection)); }
        const float* GetWorldMatrix() const override { return world; }
        const float* GetViewMatrix() const override { return view; }
        const float* GetProjectionMatrix() const override { return projection; }
        float world[16] = {}, view[16] = {}, projection[16] = {};
    };
}

TEST(CameraUtil, DeviceMatrixStateRestoresTheDeviceMatrices)
{
    GfxDevice* previous = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    MatrixKeepingDevice* device = new MatrixKeepingDevice();
    SetGfxDevice(device);
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1, 2, 3));
    // The -1 at element 10 differs from the identity, so both the reset and the restore of the
    // view can be seen.
    view.SetScale(Vector3f(1, 1, -1));
    projection.SetOrtho(-1, 1, -1, 1, 0, 10);
    device->SetWorldMatrix(world.GetPtr());
    device->SetViewMatrix(view.GetPtr());
    device->SetProjectionMatrix(projection.GetPtr());
    {
        DeviceMatrixState saved;
        LoadPixelMatrix(Rectf(0, 0, 64, 32), *device, true, false);
        Matrix4x4f other;
        other.SetTranslate(Vector3f(9, 9, 9));
        // The world matrix is changed as well, so its restore is tested along with the other two.
        device->SetWorldMatrix(other.GetPtr());
        EXPECT_FLOAT_EQ(2.0f / 64.0f, device->GetProjectionMatrix()[0]);
        EXPECT_EQ(1.0f, device->GetViewMatrix()[10]) << "the reset view is the identity";
    }
    // Compared byte by byte: the restore must return the exact floats, not recomputed ones.
    EXPECT_EQ(0, std::memcmp(world.GetPtr(), device->GetWorldMatrix(), sizeof(float) * 16));
    EXPECT_EQ(0, std::memcmp(view.GetPtr(), device->GetViewMatrix(), sizeof(float) * 16));
    EXPECT_EQ(0, std::memcmp(projection.GetPtr(), device->GetProjectionMatrix(), sizeof(float) * 16));
    {
        DeviceViewProjectionState saved;
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false);
        EXPECT_FLOAT_EQ(2.0f, device->GetProjectionMatrix()[0]) << "no texel offset on a GL device";
    }
    EXPECT_EQ(0, std::memcmp(projection.GetPtr(), device->GetProjectionMatrix(), sizeof(float) * 16));
    // Must come before the delete, or the global would point at a freed device.
    SetGfxDevice(previous);
    delete device;
}

/*
 * Checks the camera's saved layout, defaults, range clamps, matrices, point conversions, viewport
 * and culling parameters against values worked out by hand or afresh. Most expected numbers rest
 * on the fixture's 200 x 200 window, which gives aspect 1; tests that need another shape set the
 * window themselves. Several tests read a matrix, change the transform, window or a field, and
 * read again, because the camera keeps matrices between reads and a stale one must show. The order
 * of reads and changes in those tests is therefore part of what they check.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/TypeTreeLines.h"

namespace
{
    // The lines of the camera's own fields (the object part before them is the model's), with
    // the children of the layer mask and the reference; the colour and rectangle are the math
    // types' own.
    std::vector<std::string> CameraFieldLines(Camera& camera)
    {
        std::vector<std::string> all = TypeTreeLines(camera);
        std::vector<std::string> out;
        bool inside = false;
        std::string parent;
        for (const std::string& line : all)
        {
            // A match at position 0 means the line starts with this text. Everything before the
            // clear flags belongs to the base object and is dropped.
            if (line.rfind("  m_ClearFlags ", 0) == 0)
                inside = true;
            if (!inside)
                continue;
            // Two spaces of indent mark a field of the camera, four or more something nested in a
            // field.
            const bool child = line.rfind("    ", 0) == 0;
            // The text from column 2 to the next space, so "  m_CullingMask BitField 4" gives
            // "m_CullingMask". A name with spaces is cut short ("near clip plane" gives "near"),
            // which does no harm: the two names compared below have none.
            if (!child)
                parent = line.substr(2, line.find(' ', 2) - 2);
            if (!child || parent == "m_CullingMask" || parent == "m_TargetTexture")
                out.push_back(line);
        }
        return out;
    }

    void ExpectVector(const Vector3f& expected, const Vector3f& actual, float tolerance, const std::string& what)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
        EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
        EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    }
}

TEST_F(CameraTest, TypeTreeNamesTypesFlagsAndOrder)
{
    Camera& camera = MakeCamera("cam");
    // The first line describes the object itself, with its type, name and version, and is not
    // among the lines CameraFieldLines returns.
    const std::string root = TypeTreeLines(camera).front();
    EXPECT_EQ(0u, root.find("Base Camera ")) << root;
    EXPECT_NE(std::string::npos, root.find(" v2")) << root;

    // Each line holds name, type, byte size and flags, then a version where there is one. The
    // texture reference's 8 bytes are its two 4-byte ids.
    const std::vector<std::string> expected = {
        "  m_ClearFlags unsigned int 4 0x800",
        "  m_BackGroundColor ColorRGBA 16 0x200800",
        "  m_NormalizedViewPortRect Rectf 16 0x0 v2",
        "  near clip plane float 4 0x0",
        "  far clip plane float 4 0x0",
        "  field of view float 4 0x800",
        "  orthographic bool 1 0x4000",
        "  orthographic size float 4 0x0",
        "  m_Depth float 4 0x0",
        "  m_CullingMask BitField 4 0x0 v2",
        "    m_Bits UInt32 4 0x400001",
        "  m_RenderingPath int 4 0x0",
        "  m_TargetTexture PPtr<RenderTexture> 8 0x0",
        "    m_FileID SInt32 4 0x1",
        "    m_PathID SInt32 4 0x1",
        "  m_HDR bool 1 0x4000",
    };
    // Compared as whole lists, so a field that is missing, added or moved fails as surely as one
    // with a changed type or flag.
    EXPECT_EQ(expected, CameraFieldLines(camera));
}

TEST_F(CameraTest, SavedFieldsRoundTripAndOldOrthographicNameIsRenamed)
{
    // The numbers differ from the defaults, such as near 2 against 0.3 and far 50 against 1000, so
    // a field the transfer left out would show its default in the copy.
    Camera& source = MakeCamera("source");
    source.SetClearFlags(Camera::kSolidColor);
    source.SetBackgroundColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    source.SetNormalizedViewportRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f));
    source.SetNear(2.0f);
    source.SetFar(50.0f);
    source.SetFieldOfView(45.0f);
    source.SetOrthographic(true);
    source.SetOrthographicSize(7.0f);
    source.SetDepth(3.0f);
    source.SetCullingMask(0x0000F00Fu);
    source.SetRenderingPath(Camera::kRenderPathPrePass);
    source.SetHDR(true);
    const std::vector<UInt8> bytes = WriteCameraObject(source);

    Camera& copy = MakeCamera("copy");
    ASSERT_TRUE(ReadCameraObject(copy, bytes)) << "the read consumes exactly what the write produced";
    EXPECT_EQ(Camera::kSolidColor, copy.GetClearFlags());
    EXPECT_EQ(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), copy.GetBackgroundColor());
    EXPECT_EQ(Rectf(0.25f, 0.5f, 0.5f, 0.25f), copy.GetNormalizedViewportRect());
    EXPECT_EQ(2.0f, copy.GetNear());
    EXPECT_EQ(50.0f, copy.GetFar());
    EXPECT_EQ(45.0f, copy.GetFieldOfView());
    EXPECT_TRUE(copy.GetOrthographic());
    EXPECT_EQ(7.0f, copy.GetOrthographicSize());
    EXPECT_EQ(3.0f, copy.GetDepth());
    EXPECT_EQ(0x0000F00Fu, copy.GetCullingMask());
    EXPECT_EQ(Camera::kRenderPathPrePass, copy.GetRenderingPath());
    EXPECT_TRUE(copy.GetHDR());

    // Another suite may have released the persistent manager, which clears the table (and
    // other classes may have filled it again since).
    const TranslationNameRegistry* registry = GetTranslationNameRegistry();
    if (registry == nullptr ||
        registry->fieldRenames.find(std::make_pair("Camera", "orthographic")) == registry->fieldRenames.end())
        Camera::RegisterFieldRenames();
    // Fetched again, because the first lookup may have been null before the renames were
    // registered.
    const TranslationNameRegistry* names = GetTranslationNameRegistry();
    ASSERT_NE(nullptr, names);
    auto it = names->fieldRenames.find(std::make_pair("Camera", "orthographic"));
    ASSERT_NE(names->fieldRenames.end(), it);
    // The table is keyed by class and current field name and holds the set of older names accepted
    // for it. This checks the entry itself; no data under the old name is read here.
    EXPECT_EQ(1u, it->second.count("is ortho graphic"));
}

TEST_F(CameraTest, DefaultsAtConstructionAndReset)
{
    Camera& camera = MakeCamera("cam");
    // Moved away from the defaults first, so the values found below for these fields must have
    // been put back by Reset.
    camera.SetFieldOfView(10.0f);
    camera.SetOrthographic(true);
    camera.SetHDR(true);
    camera.SetAspect(3.0f);
    camera.Reset();
    EXPECT_EQ(1, camera.GetClearFlags());
    // The colour is 49, 77, 121 and 5 out of 255, written as fractions; 49 / 255 is 0.192157.
    EXPECT_NEAR(0.192157f, camera.GetBackgroundColor().r, 1e-6f);
    EXPECT_NEAR(0.301961f, camera.GetBackgroundColor().g, 1e-6f);
    EXPECT_NEAR(0.474510f, camera.GetBackgroundColor().b, 1e-6f);
    EXPECT_NEAR(0.019608f, camera.GetBackgroundColor().a, 1e-6f);
    EXPECT_EQ(Rectf(0, 0, 1, 1), camera.GetNormalizedViewportRect());
    EXPECT_FLOAT_EQ(0.3f, camera.GetNear());
    EXPECT_EQ(1000.0f, camera.GetFar());
    EXPECT_EQ(60.0f, camera.GetFieldOfView());
    EXPECT_FALSE(camera.GetOrthographic());
    EXPECT_EQ(100.0f, camera.GetOrthographicSize());
    EXPECT_EQ(0.0f, camera.GetDepth());
    EXPECT_EQ(0xFFFFFFFFu, camera.GetCullingMask());
    EXPECT_EQ(-1, camera.GetRenderingPath());
    EXPECT_FALSE(camera.GetHDR());
    // The 3 set above is gone, and the aspect is the window's again: 200 / 200.
    EXPECT_EQ(1.0f, camera.GetAspect());
    EXPECT_EQ(0xFFFFFFFFu, camera.GetEventMask());
    EXPECT_TRUE(camera.GetUseOcclusionCulling());
    EXPECT_FALSE(camera.GetLayerCullSpherical());
    // Zero means the layer has no distance of its own; CullingParameters shows the far distance
    // taking its place.
    for (int i = 0; i < kNumLayers; ++i)
        EXPECT_EQ(0.0f, camera.GetLayerCullDistances()[i]);
}

TEST_F(CameraTest, CheckConsistencyClampsPathAndPlanes)
{
    struct Case
    {
        bool orthographic;
        float nearIn, farIn;
        int pathIn;
        float nearOut, farOut;
        int pathOut;
    };
    // A perspective near plane is raised to at least 0.01, and the far plane to at least 0.01
    // beyond near. Near goes first: in the first row it becomes 0.01, so far becomes 0.02. An
    // orthographic camera may keep near at 0, and its far plane becomes 0.01. The path is held to
    // -1..2, so 5 gives 2 and -7 gives -1.
    const Case cases[] = {
        {false, 0.0f, 0.0f, 1, 0.01f, 0.02f, 1},
        {true, 0.0f, 0.0f, 1, 0.0f, 0.01f, 1},
        {false, 0.3f, 1000.0f, 5, 0.3f, 1000.0f, 2},
        {false, 0.3f, 1000.0f, -7, 0.3f, 1000.0f, -1},
        {false, 5.0f, 2.0f, 0, 5.0f, 5.01f, 0},
    };
    Camera& camera = MakeCamera("cam");
    for (const Case& c : cases)
    {
        // One camera serves all rows, so each row sets all four fields and nothing carries over
        // from the row before.
        camera.SetOrthographic(c.orthographic);
        camera.SetNear(c.nearIn);
        camera.SetFar(c.farIn);
        camera.SetRenderingPath(c.pathIn);
        camera.CheckConsistency();
        EXPECT_FLOAT_EQ(c.nearOut, camera.GetNear()) << c.nearIn << " " << c.farIn;
        EXPECT_FLOAT_EQ(c.farOut, camera.GetFar()) << c.nearIn << " " << c.farIn;
        EXPECT_EQ(c.pathOut, camera.GetRenderingPath()) << c.pathIn;
    }
}

TEST_F(CameraTest, ValidityToRender)
{
    struct Case
    {
        const char* what;
        Rectf viewport;
        bool orthographic;
        float nearClip, farClip, fov, size;
        bool valid;
    };
    // The edges count as outside: a rectangle starting at exactly 1, or ending at exactly 0 as -1
    // plus width 1 does, leaves nothing to draw. Partial overlap is enough to be valid. A near
    // plane of 0 fails for perspective but not for orthographic.
    const Case cases[] = {
        {"default", Rectf(0, 0, 1, 1), false, 0.3f, 1000, 60, 100, true},
        {"width 0.00001", Rectf(0, 0, 0.00001f, 1), false, 0.3f, 1000, 60, 100, false},
        {"height 0", Rectf(0, 0, 1, 0), false, 0.3f, 1000, 60, 100, false},
        {"right of x = 1", Rectf(1, 0, 1, 1), false, 0.3f, 1000, 60, 100, false},
        {"left of x = 0", Rectf(-1, 0, 1, 1), false, 0.3f, 1000, 60, 100, false},
        {"above y = 1", Rectf(0, 1, 1, 1), false, 0.3f, 1000, 60, 100, false},
        {"partly outside", Rectf(-0.5f, 0.5f, 1, 1), false, 0.3f, 1000, 60, 100, true},
        {"near = far", Rectf(0, 0, 1, 1), false, 5, 5, 60, 100, false},
        {"perspective near 0", Rectf(0, 0, 1, 1), false, 0, 10, 60, 100, false},
        {"field of view 0", Rectf(0, 0, 1, 1), false, 0.3f, 10, 0, 100, false},
        {"orthographic near 0", Rectf(0, 0, 1, 1), true, 0, 10, 60, 5, true},
        {"orthographic size 0", Rectf(0, 0, 1, 1), true, 0.3f, 10, 60, 0.0000001f, false},
    };
    Camera& camera = MakeCamera("cam");
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        camera.SetOrthographic(c.orthographic);
        camera.SetNear(c.nearClip);
        camera.SetFar(c.farClip);
        camera.SetFieldOfView(c.fov);
        camera.SetOrthographicSize(c.size);
        EXPECT_EQ(c.valid, camera.IsValidToRender()) << c.what;
        // No renderer exists in this test, so the list is empty for valid rows too. For the others
        // the call must also get through a projection that cannot be used.
        camera.Cull(false);
        EXPECT_TRUE(camera.GetVisibleNodes().empty()) << c.what;
    }
}

TEST_F(CameraTest, ProjectionMatrices)
{
    Camera& camera = MakeCamera("cam");
    camera.SetNear(1.0f);
    camera.SetFar(3.0f);
    camera.SetFieldOfView(90.0f);
    const Matrix4x4f& p = camera.GetProjectionMatrix();
    // With a 90 degree field of view and aspect 1 both scales are 1 / tan(45) = 1. For planes 1
    // and 3 the depth terms are -(3 + 1) / (3 - 1) = -2 and -2 * 3 * 1 / (3 - 1) = -3. The -1 in
    // the last row carries the distance in front of the camera into w.
    EXPECT_NEAR(1.0f, p.Get(0, 0), 1e-5f);
    EXPECT_NEAR(1.0f, p.Get(1, 1), 1e-5f);
    EXPECT_NEAR(-2.0f, p.Get(2, 2), 1e-5f);
    EXPECT_NEAR(-3.0f, p.Get(2, 3), 1e-5f);
    EXPECT_NEAR(-1.0f, p.Get(3, 2), 1e-5f);
    EXPECT_EQ(0.0f, p.Get(3, 3));

    // A 200 x 100 window: aspect 2.
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 100));
    EXPECT_EQ(2.0f, camera.GetAspect());
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    camera.SetNear(0.0f);
    camera.SetFar(10.0f);
    const Matrix4x4f& o = camera.GetProjectionMatrix();
    // The size is half the view's height, so y scales by 1 / 5 = 0.2 and x by 1 / (5 * 2) = 0.1.
    // Depth runs over 0..10, giving -2 / 10 = -0.2 and an offset of -(10 + 0) / 10 = -1.
    EXPECT_FLOAT_EQ(0.1f, o.Get(0, 0));
    EXPECT_FLOAT_EQ(0.2f, o.Get(1, 1));
    EXPECT_FLOAT_EQ(-0.2f, o.Get(2, 2));
    EXPECT_FLOAT_EQ(-1.0f, o.Get(2, 3));
    EXPECT_EQ(1.0f, o.Get(3, 3));
    EXPECT_EQ(0.0f, o.Get(0, 3));

    // The stored planes do not touch the stored matrix.
    Matrix4x4f shadow;
    // Planes passed in replace the camera's own for this result: far 20 gives -2 / 20 = -0.1,
    // while the camera's matrix still has the -0.2 of far 10.
    camera.GetImplicitProjectionMatrix(0.0f, 20.0f, shadow);
    EXPECT_FLOAT_EQ(-0.1f, shadow.Get(2, 2));
    EXPECT_FLOAT_EQ(-0.2f, camera.GetProjectionMatrix().Get(2, 2));

    // A window of height 0 gives aspect 1.
    GetRenderManager().SetWindowRect(Rectf(0, 0, 100, 0));
    EXPECT_EQ(1.0f, camera.GetAspect());
}

TEST_F(CameraTest, CustomProjectionNearAndFar)
{
    Camera& camera = MakeCamera("cam");
    camera.SetNear(0.5f);
    camera.SetFar(40.0f);
    Matrix4x4f custom;
    // Planes 2 and 8 differ from the stored 0.5 and 40, so the answers show which source was used.
    // The matrix determines them: its depth terms are -10 / 6 and -32 / 6, and dividing the second
    // by the first minus 1 gives 2, by the first plus 1 gives 8.
    custom.SetPerspective(90.0f, 1.0f, 2.0f, 8.0f);
    camera.SetProjectionMatrix(custom);
    EXPECT_FALSE(camera.IsImplicitProjection());
    EXPECT_NEAR(2.0f, camera.GetProjectionNear(), 1e-4f);
    EXPECT_NEAR(8.0f, camera.GetProjectionFar(), 1e-3f);
    // Skew in the upper 3x3 falls back to the stored planes.
    custom.Get(0, 1) = 0.25f;
    camera.SetProjectionMatrix(custom);
    EXPECT_EQ(0.5f, camera.GetProjectionNear());
    EXPECT_EQ(40.0f, camera.GetProjectionFar());
    camera.SetFieldOfView(30.0f);
    EXPECT_EQ(0.25f, camera.GetProjectionMatrix().Get(0, 1)) << "a custom matrix survives setter changes";
}

TEST_F(CameraTest, ViewMatrixFollowsTheTransform)
{
    Camera& camera = MakeCamera("cam", Vector3f(1, 2, 3));
    // Camera space looks down negative z: the offset from the camera is (0, 0, 5), and its z
    // changes sign.
    ExpectVector(Vector3f(0, 0, -5), camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 8)), 1e-5f,
                 "a point 5 in front is at camera z -5");
    // The result is dropped on purpose. It makes the camera build its world-to-clip matrix before
    // the move, so the screen point below would be wrong if that one were still used.
    camera.GetWorldToClipMatrix();
    camera.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 0));
    ExpectVector(Vector3f(1, 2, -8), camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 8)), 1e-5f,
                 "OnTransformChanged dirtied the view");
    ExpectVector(Vector3f(1, 2, 8), camera.GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(1, 2, -8)), 1e-5f,
                 "the inverse");
    bool ok = false;
    // The camera is now at the origin and the point on its axis, so it lands at the window's
    // centre, with its distance 8 as z.
    const Vector3f screen = camera.WorldToScreenPoint(Vector3f(0, 0, 8), &ok);
    EXPECT_TRUE(ok);
    ExpectVector(Vector3f(100, 100, 8), screen, 1e-3f, "world-to-clip rebuilt after the move");
}

// The kept inverses are bit for bit the inverses of the view and world-to-clip matrices of the
// moment, whichever matrix is read first after a move or a projection change.
TEST_F(CameraTest, KeptInversesMatchTheCurrentMatrices)
{
    Camera& camera = MakeCamera("cam", Vector3f(1, 2, 3));
    Transform& transform = *camera.QueryComponent<Transform>();
    auto expectInverses = [&camera](const std::string& what) {
        Matrix4x4f view, clip;
        // The reference inverses are computed from the camera's current matrices with the same
        // routine, which is what makes an exact comparison possible. memcmp allows no tolerance
        // and even tells 0 from -0.
        Matrix4x4f::InvertFull(camera.GetWorldToCameraMatrix(), view);
        Matrix4x4f::InvertFull(camera.GetWorldToClipMatrix(), clip);
        const Matrix4x4f keptView = camera.GetCameraToWorldMatrix();
        EXPECT_EQ(0, std::memcmp(view.GetPtr(), keptView.GetPtr(), sizeof(float) * 16)) << what << ": camera to world";
        EXPECT_EQ(0, std::memcmp(clip.GetPtr(), camera.GetClipToWorldMatrix().GetPtr(), sizeof(float) * 16))
            << what << ": clip to world";
    };
    // Each change, then the matrix read first after it.
    const struct
    {
        // The steps run in order on one camera and their changes add up; the position set in the
        // fifth step is still there for the check after the loop.
        const char* what;
        std::function<void()> change;
        int readFirst;  // 0 the view, 1 world to clip, 2 camera to world, 3 clip to world
    } steps[] = {
        {"first read", [] {}, 2},
        {"read again", [] {}, 3},
        {"moved, its inverse read first", [&] { transform.SetPosition(Vector3f(-4, 0.5f, 7)); }, 2},
        {"turned, clip to world read first",
         [&] { transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7f)); }, 3},
        {"moved, the view read first", [&] { transform.SetPosition(Vector3f(9, -3, 2)); }, 0},
        {"field of view, world to clip read first", [&] { camera.SetFieldOfView(35.0f); }, 1},
        {"far plane, clip to world read first", [&] { camera.SetFar(55.0f); }, 3},
        {"orthographic, camera to world read first", [&] { camera.SetOrthographic(true); }, 2},
    };
    for (const auto& step : steps)
    {
        step.change();
        // This read has to come before expectInverses, which starts with the view itself and would
        // otherwise hide an inverse that is stale when asked for first. The values are not needed.
        switch (step.readFirst)
        {
            case 0: camera.GetWorldToCameraMatrix(); break;
            case 1: camera.GetWorldToClipMatrix(); break;
            case 2: camera.GetCameraToWorldMatrix(); break;
            default: camera.GetClipToWorldMatrix(); break;
        }
        expectInverses(step.what);
    }
    ExpectVector(Vector3f(9, -3, 2), camera.GetCameraToWorldMatrix().GetPosition(), 1e-5f, "the camera's place");
}

// The projection and the matrices made from it match a projection built afresh from the
// camera's fields: after the window keeps its aspect, changes it, and after fields change
// without their setters (a read, a consistency clamp) while the aspect stays.
TEST_F(CameraTest, ProjectionFollowsTheAspectAndFieldsChangedWithoutSetters)
{
    auto expectFresh = [](Camera& camera, const std::string& what) {
        // The rectangle supplies only the aspect here, as width over height. The projection built
        // from it is a perspective one, so the helper does not suit an orthographic camera.
        const Rectf r = camera.GetScreenViewportRect(true);
        Matrix4x4f projection, worldToClip, clipToWorld;
        projection.SetPerspective(camera.GetFieldOfView(), r.width / r.height, camera.GetNear(), camera.GetFar());
        MultiplyMatrices4x4(projection, camera.GetWorldToCameraMatrix(), worldToClip);
        Matrix4x4f::InvertFull(worldToClip, clipToWorld);
        EXPECT_EQ(0, std::memcmp(projection.GetPtr(), camera.GetProjectionMatrix().GetPtr(), sizeof(float) * 16)) << what;
        EXPECT_EQ(0, std::memcmp(worldToClip.GetPtr(), camera.GetWorldToClipMatrix().GetPtr(), sizeof(float) * 16)) << what;
        EXPECT_EQ(0, std::memcmp(clipToWorld.GetPtr(), camera.GetClipToWorldMatrix().GetPtr(), sizeof(float) * 16)) << what;
    };
    Camera& camera = MakeCamera("cam", Vector3f(0, 1, -5));
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 100));
    expectFresh(camera, "wide window");
    // The aspect stays 2, so the camera has no new shape to react to and whatever it kept must
    // still be right.
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 100));
    expectFresh(camera, "the same window again");
    // The aspect drops from 2 to 120 / 160 = 0.75, so the old projection can no longer serve.
    GetRenderManager().SetWindowRect(Rectf(0, 0, 120, 160));
    expectFresh(camera, "tall window");

    camera.SetNear(9.0f);
    camera.SetFar(3.0f);
    // Builds the matrices from the planes 9 and 3 before the clamp, so there is something stale to
    // catch. CheckConsistency then moves the far plane to 9.01 without going through SetFar.
    camera.GetClipToWorldMatrix();
    camera.CheckConsistency();
    // Same size as before, so a change of aspect cannot be what brings the projection up to date.
    GetRenderManager().SetWindowRect(Rectf(0, 0, 120, 160));
    EXPECT_FLOAT_EQ(9.01f, camera.GetFar());
    expectFresh(camera, "far plane clamped, the same window");

    Camera& source = MakeCamera("source");
    source.SetNear(2.0f);
    source.SetFar(50.0f);
    source.SetFieldOfView(45.0f);
    Camera& copy = MakeCamera("copy");
    // The copy's matrices are built from its default fields first. The read below then replaces
    // near, far and field of view without calling their setters.
    copy.GetClipToWorldMatrix();
    ASSERT_TRUE(ReadCameraObject(copy, WriteCameraObject(source)));
    GetRenderManager().SetWindowRect(Rectf(0, 0, 120, 160));
    expectFresh(copy, "fields read into the camera, the same window");
}

// The frame's shadow data, made from the camera's kept matrices, is bit for bit the data made
// from matrices worked out afresh, over moves, window and projection changes and a custom
// projection.
TEST_F(CameraTest, FrameShadowDataMatchesDataFromFreshMatrices)
{
    Camera& camera = MakeCamera("cam", Vector3f(1, 2, -6));
    Transform& transform = *camera.QueryComponent<Transform>();
    RenderLoop* loop = CreateRenderLoop(camera);
    auto expectSame = [&](const std::string& what) {
        // Fills the loop's shadowData from the camera's kept matrices. It runs again at each step,
        // after the change and before the fresh data is made.
        loop->PrepareForCamera(false, false);
        // The camera's settings as the frame takes them; its matrices worked out afresh.
        CameraShadowInput in = MakeCameraShadowInput(camera);
        Matrix4x4f::InvertFull(camera.GetWorldToCameraMatrix(), in.cameraToWorld);
        in.worldToCamera = camera.GetWorldToCameraMatrix();
        MultiplyMatrices4x4(camera.GetProjectionMatrix(), camera.GetWorldToCameraMatrix(), in.worldToClip);
        // With no clip-to-world matrix handed over, the camera's kept inverse cannot find its way
        // into the fresh data.
        in.clipToWorld = nullptr;
        camera.GetImplicitProjectionMatrix(camera.GetNear(), camera.GetFar(), in.implicitProjection);
        CameraShadowData fresh;
        PrepareCameraShadowData(in, camera.GetPosition(), fresh);
        const CameraShadowData& kept = loop->shadowData;
        auto same = [](const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; };
        // 64 bytes are the 16 floats of a matrix.
        EXPECT_TRUE(same(fresh.cullClipToWorld.GetPtr(), kept.cullClipToWorld.GetPtr(), 64)) << what;
        EXPECT_TRUE(same(fresh.cullWorldToClip.GetPtr(), kept.cullWorldToClip.GetPtr(), 64)) << what;
        EXPECT_TRUE(same(fresh.cameraWorldToClip.GetPtr(), kept.cameraWorldToClip.GetPtr(), 64)) << what;
        // The sizes are taken from the array members themselves, so every plane is compared.
        EXPECT_TRUE(same(fresh.cameraPlanes, kept.cameraPlanes, sizeof(fresh.cameraPlanes))) << what;
        EXPECT_TRUE(same(fresh.shadowPlanes, kept.shadowPlanes, sizeof(fresh.shadowPlanes))) << what;
        EXPECT_TRUE(same(&fresh.viewDir, &kept.viewDir, sizeof(Vector3f))) << what;
        EXPECT_TRUE(same(&fresh.sphereCenter, &kept.sphereCenter, sizeof(Vector3f))) << what;
        EXPECT_EQ(fresh.baseFarDistance, kept.baseFarDistance) << what;
        EXPECT_EQ(fresh.sphereRadius, kept.sphereRadius) << what;
        EXPECT_EQ(fresh.useSphere, kept.useSphere) << what;
    };
    Matrix4x4f oblique;
    oblique.SetPerspective(50.0f, 1.5f, 0.5f, 80.0f);
    // An entry off the diagonal tilts the view volume to one side, a shape that field of view,
    // aspect and planes alone do not give.
    oblique.Get(0, 2) = 0.3f;
    // Changes add up from step to step. The second step changes nothing, so its frame can run on
    // kept matrices. The last returns to the projection made from the fields, which by then hold
    // field of view 30 and far plane 40 in a 320 x 90 window.
    const struct
    {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"first frame", [] {}},
        {"the next frame", [] {}},
        {"moved and turned",
         [&] {
             transform.SetPosition(Vector3f(-3, 4, 2));
             transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.1f));
         }},
        {"another window", [] { GetRenderManager().SetWindowRect(Rectf(0, 0, 320, 90)); }},
        {"field of view and far plane",
         [&] {
             camera.SetFieldOfView(30.0f);
             camera.SetFar(40.0f);
         }},
        {"custom projection", [&] { camera.SetProjectionMatrix(oblique); }},
        {"custom projection, moved", [&] { transform.SetPosition(Vector3f(0, 0, 1)); }},
        {"projection reset", [&] { camera.ResetProjectionMatrix(); }},
    };
    for (const auto& step : steps)
    {
        step.change();
        expectSame(step.what);
    }
    // The checks in the loop are non-fatal, so a mismatch does not keep the test from reaching
    // this release.
    DeleteRenderLoop(loop);
}

TEST_F(CameraTest, PerspectiveConversions)
{
    // 200 x 200 window, field of view 90: at distance 10 the view spans -10..10.
    Camera& camera = MakeCamera("cam");
    camera.SetFieldOfView(90.0f);
    camera.SetNear(1.0f);
    camera.SetFar(100.0f);
    struct Case
    {
        Vector3f world, screen, viewport;
    };
    // The z of a screen or viewport point is the distance in front of the camera in world units,
    // which is what lets the point be turned back. In the last row the view at distance 4 spans
    // -4..4: x = 2 is three quarters across, or pixel 150, and y = -4 is the bottom edge, pixel 0.
    const Case cases[] = {
        {Vector3f(0, 0, 10), Vector3f(100, 100, 10), Vector3f(0.5f, 0.5f, 10)},
        {Vector3f(10, 10, 10), Vector3f(200, 200, 10), Vector3f(1, 1, 10)},
        {Vector3f(-5, 0, 10), Vector3f(50, 100, 10), Vector3f(0.25f, 0.5f, 10)},
        {Vector3f(2, -4, 4), Vector3f(150, 0, 4), Vector3f(0.75f, 0, 4)},
    };
    for (const Case& c : cases)
    {
        ExpectVector(c.screen, camera.WorldToScreenPoint(c.world), 1e-3f, "WorldToScreenPoint");
        ExpectVector(c.viewport, camera.WorldToViewportPoint(c.world), 1e-5f, "WorldToViewportPoint");
        ExpectVector(c.viewport, camera.ScreenToViewportPoint(c.screen), 1e-5f, "ScreenToViewportPoint");
        ExpectVector(c.world, camera.ScreenToWorldPoint(c.screen), 1e-3f, "ScreenToWorldPoint");
        ExpectVector(c.world, camera.ViewportToWorldPoint(c.viewport), 1e-3f, "ViewportToWorldPoint");
    }

    const Ray centre = camera.ScreenPointToRay(Vector3f(100, 100, 0));
    ExpectVector(Vector3f(0, 0, 1), centre.GetOrigin(), 1e-4f, "origin on the near plane");
    ExpectVector(Vector3f(0, 0, 1), centre.GetDirection(), 1e-4f, "straight ahead");
    // At near plane 1 the view reaches from -1 to 1, so the right edge starts at x = 1. The
    // direction is (1, 0, 1) scaled to unit length, 1 / sqrt(2) for each part.
    const Ray edge = camera.ViewportPointToRay(Vector3f(1, 0.5f, 0));
    ExpectVector(Vector3f(1, 0, 1), edge.GetOrigin(), 1e-4f, "right edge of the near plane");
    ExpectVector(Vector3f(0.70710677f, 0, 0.70710677f), edge.GetDirection(), 1e-4f, "45 degrees");

    // Here z stays positive in front of the camera, unlike the view matrix, which gives negative z
    // there.
    ExpectVector(Vector3f(1, 0, 1), camera.ViewportToCameraPoint(Vector3f(1, 0.5f, 1)), 1e-4f, "ViewportToCameraPoint");
    ExpectVector(Vector3f(0, 0, 7), camera.ViewportToCameraPoint(Vector3f(0.5f, 0.5f, 7)), 1e-4f, "centre keeps z");
    // Twice the far distance times tan(45), times aspect 1: 2 * 100 = 200.
    EXPECT_NEAR(200.0f, camera.GetFarPlaneWorldWidth(), 1e-2f);
}

TEST_F(CameraTest, OrthographicConversionsAndFailures)
{
    Camera& camera = MakeCamera("cam");
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    camera.SetNear(0.0f);
    camera.SetFar(20.0f);
    // Size 5 at aspect 1 spans -5..5 both ways at any depth, so x = 5 is the right edge at pixel
    // 200 and y = 0 the middle at 100.
    ExpectVector(Vector3f(200, 100, 3), camera.WorldToScreenPoint(Vector3f(5, 0, 3)), 1e-3f, "right edge");
    ExpectVector(Vector3f(-5, -5, 7), camera.ScreenToWorldPoint(Vector3f(0, 0, 7)), 1e-3f, "bottom-left corner");
    // The top-left pixel maps to (-5, 5), and the near plane at 0 puts the origin at z = 0.
    const Ray ray = camera.ScreenPointToRay(Vector3f(0, 200, 0));
    ExpectVector(Vector3f(-5, 5, 0), ray.GetOrigin(), 1e-3f, "orthographic ray origin");
    ExpectVector(Vector3f(0, 0, 1), ray.GetDirection(), 1e-4f, "orthographic rays are parallel");

    // A projection that cannot be inverted: no unprojection, the ray falls back.
    Camera& broken = MakeCamera("broken", Vector3f(3, 4, 5));
    Matrix4x4f zero;
    // An all-zero matrix has no inverse, and it sends each point to w = 0, which cannot be divided
    // by.
    std::memset(zero.GetPtr(), 0, sizeof(float) * 16);
    broken.SetProjectionMatrix(zero);
    const Ray fallback = broken.ScreenPointToRay(Vector3f(10, 10, 0));
    ExpectVector(Vector3f(3, 4, 5), fallback.GetOrigin(), 0.0f, "camera position");
    ExpectVector(Vector3f(0, 0, 1), fallback.GetDirection(), 0.0f, "forward of the world");
    // Starts as true, so the false found afterwards must have been written by the call.
    bool ok = true;
    ExpectVector(Vector3f(0, 0, 0), broken.WorldToScreenPoint(Vector3f(1, 1, 1), &ok), 0.0f, "no projection");
    EXPECT_FALSE(ok);
}

TEST_F(CameraTest, ScreenViewportRectIsClippedToTheWindow)
{
    GetRenderManager().SetWindowRect(Rectf(10, 20, 200, 100));
    Camera& camera = MakeCamera("cam");
    // In pixels this covers x 100..300 and y -50..50 of the 200 x 100 window. Clipping leaves
    // 100..200 and 0..50, a 100 x 50 rectangle. With false the window's corner (10, 20) is added,
    // giving (110, 20); with true the rectangle is relative to the window.
    camera.SetNormalizedViewportRect(Rectf(0.5f, -0.5f, 1, 1));
    EXPECT_EQ(Rectf(110, 20, 100, 50), camera.GetScreenViewportRect(false));
    EXPECT_EQ(Rectf(100, 0, 100, 50), camera.GetScreenViewportRect(true));
    EXPECT_EQ(2.0f, camera.GetAspect());
    EXPECT_EQ(Rectf(110, 20, 100, 50), camera.GetRenderRectangle());
}

TEST_F(CameraTest, CullingParameters)
{
    Camera& camera = MakeCamera("cam", Vector3f(0, 0, -10));
    camera.SetFar(100.0f);
    // All layers but number 3 stay at 0, so the checks below can compare a layer with its own
    // distance against one without.
    float distances[kNumLayers] = {};
    distances[3] = 40.0f;
    camera.SetLayerCullDistances(distances);
    CullingParameters params;
    camera.CalculateCullingParameters(params, true);
    EXPECT_EQ(6, params.cullingPlaneCount);
    EXPECT_EQ(0xFFFFFFFFu, params.cullingMask);
    EXPECT_TRUE(params.useOcclusionCulling);
    EXPECT_FALSE(params.isOrthographic);
    EXPECT_EQ(200.0f, params.cameraPixelHeight);
    ExpectVector(Vector3f(0, 0, -10), params.position, 0.0f, "position");
    ExpectVector(Vector3f(0, 0, -10), params.lodPosition, 0.0f, "LOD position");
    // Near plane z >= -9.7, far plane z <= 90.
    ExpectVector(Vector3f(0, 0, 1), params.cullingPlanes[4].normal, 1e-6f, "near normal");
    // A point is inside when the dot product with the normal plus d is not negative. The camera is
    // at z = -10 with near 0.3, so z + 9.7 >= 0; its far plane 100 gives 90 - z >= 0.
    EXPECT_NEAR(9.7f, params.cullingPlanes[4].d, 1e-5f);
    ExpectVector(Vector3f(0, 0, -1), params.cullingPlanes[5].normal, 1e-6f, "far normal");
    EXPECT_NEAR(90.0f, params.cullingPlanes[5].d, 1e-5f);
    // In planar mode a layer's limit is a place along the view direction, not a length. The
    // camera's own place on that axis is -10, so the far distance 100 becomes 90.
    EXPECT_EQ(kLayerCullPlanar, params.layerCull);
    EXPECT_NEAR(90.0f, params.layerCullDistances[0], 1e-5f) << "0 stands for the far distance";
    EXPECT_NEAR(30.0f, params.layerCullDistances[3], 1e-5f) << "base -10 plus 40";

    camera.SetLayerCullSpherical(true);
    camera.CalculateCullingParameters(params, false);
    EXPECT_EQ(kLayerCullSpherical, params.layerCull);
    // Spherical mode passes the distances on as lengths from the camera, so an unset layer keeps
    // its 0 and layer 3 its 40.
    EXPECT_EQ(0.0f, params.layerCullDistances[0]);
    EXPECT_EQ(40.0f, params.layerCullDistances[3]);
    // The camera's own occlusion setting is still on, so it is the false argument that turns it
    // off here.
    EXPECT_FALSE(params.useOcclusionCulling);
}

TEST_F(CameraTest, CullingMaskZeroSkipsTerrains)
{
    // Static, so the lambda below can use them without capturing anything.
    static int terrainCalls = 0;
    static UInt32 terrainMask = 0;
    // Statics outlive the test body, so a repeated run in the same process would otherwise start
    // from the old count.
    terrainCalls = 0;
    SetCullAllTerrainsFunction([](UInt32 mask) {
        ++terrainCalls;
        terrainMask = mask;
    });
    Camera& camera = MakeCamera("cam");
    camera.SetCullingMask(0x30);
    camera.StandaloneCull();
    EXPECT_EQ(1, terrainCalls);
    EXPECT_EQ(0x30u, terrainMask);
    // The count must stay at 1: with no layer to draw, the terrain function is not called, not
    // even with a mask of 0.
    camera.SetCullingMask(0);
    camera.StandaloneCull();
    EXPECT_EQ(1, terrainCalls);
    EXPECT_TRUE(camera.GetVisibleNodes().empty());
}

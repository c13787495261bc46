/*
 * Turns camera rectangles and matrices into device state, and maps points between world space and
 * the screen. A float rectangle is rounded, converted to the device's window convention and set as
 * the viewport, while the matrix loaders write projection and view straight to the device. Several
 * functions read the active render texture or the viewport, so the target has to be bound before
 * they are called. The clip planes are derived from the matrices the device holds at that moment,
 * which is why the state savers recompute them after restoring.
 */
#include "Runtime/Camera/CameraUtil.h"

#include <cmath>
#include <cstring>
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
    // Truncation toward zero of a size rounded half up; negative and unrepresentable sizes
    // are clamped before the conversion, which would otherwise be undefined.
    int RoundSize(float size)
    {
        const float rounded = size + 0.5f;
        // The negated test also catches NaN, which gives 0. A size of 10.5 becomes 11 and 0.4
        // becomes 0.
        if (!(rounded > 0.0f))
            return 0;
        if (rounded >= 2147483520.0f)
            return 2147483520;
        return int(rounded);
    }

    int RoundCoordinate(float v)
    {
        // Floor, not a plain cast, keeps rounding uniform across zero: -2.7 gives floor(-2.2) =
        // -3, where a cast would give -2.
        const float rounded = std::floor(v + 0.5f);
        if (!(rounded > -2147483520.0f))
            return rounded != rounded ? 0 : -2147483520;
        if (rounded >= 2147483520.0f)
            return 2147483520;
        return int(rounded);
    }

    Vector4f Row(const Matrix4x4f& m, int row)
    {
        return Vector4f(m.Get(row, 0), m.Get(row, 1), m.Get(row, 2), m.Get(row, 3));
    }

    // Dividing d by the length of the normal as well leaves the plane where it was and makes
    // normal·p + d a true distance.
    Plane NormalizedPlane(float a, float b, float c, float d)
    {
        const float length = std::sqrt(a * a + b * b + c * c);
        return Plane(a / length, b / length, c / length, d / length);
    }

    // Treats v as a column vector and keeps w, so the caller must do the perspective divide and
    // check w first.
    Vector4f MultiplyVector4(const Matrix4x4f& m, const Vector4f& v)
    {
        Vector4f r;
        r.x = m.Get(0, 0) * v.x + m.Get(0, 1) * v.y + m.Get(0, 2) * v.z + m.Get(0, 3) * v.w;
        r.y = m.Get(1, 0) * v.x + m.Get(1, 1) * v.y + m.Get(1, 2) * v.z + m.Get(1, 3) * v.w;
        r.z = m.Get(2, 0) * v.x + m.Get(2, 1) * v.y + m.Get(2, 2) * v.z + m.Get(2, 3) * v.w;
        r.w = m.Get(3, 0) * v.x + m.Get(3, 1) * v.y + m.Get(3, 2) * v.z + m.Get(3, 3) * v.w;
        return r;
    }

    const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

RectInt RectfToRectInt(const Rectf& rect)
{
    return RectInt(RoundCoordinate(rect.x), RoundCoordinate(rect.y), RoundSize(rect.width), RoundSize(rect.height));
}

void ClipRectToScreen(GfxDevice& device, RectInt& rect)
{
    // With a render texture bound the rectangle stays bottom-left; only the screen needs the flip
    // below.
    if (device.GetActiveRenderTexture() != nullptr)
        return;
    if (device.UsesOpenGLTextureCoords() && !device.GetInvertProjection())
        return;
    const ScreenManager* screen = GetScreenManager();
    const int screenHeight = screen != nullptr ? screen->GetHeight() : 0;
    // Measures y from the top edge. With a screen height of 600, y 10 and height 100 give 490.
    // With y 550 the result is -50, so y is clamped to 0 and the height shrinks to the 50 rows
    // that are on screen.
    const int y = screenHeight - rect.y - rect.height;
    const int clippedY = y > 0 ? y : 0;
    rect.height = (screenHeight - rect.y) - clippedY;
    rect.y = clippedY;
}

void SetViewportFromRect(const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    RectInt r = RectfToRectInt(rect);
    ClipRectToScreen(device, r);
    device.SetViewport(r.x, r.y, r.width, r.height);
}

Matrix4x4f GetOrthoMatrixForRect(const Rectf& rect)
{
    Matrix4x4f m;
    m.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    return m;
}

// Shifts the projection by half a pixel on devices that need it. The matrix must map pixel units,
// since half of a diagonal term is then half a pixel in clip space. The vertical sign depends on
// the active render texture, and flip reverses it.
void ApplyTexelOffset(GfxDevice& device, bool flip, Matrix4x4f& matrix)
{
    if (!device.UsesHalfTexelOffset())
        return;
    const float offset = device.GetActiveRenderTexture() != nullptr ? 0.5f : -0.5f;
    matrix.Get(0, 3) -= 0.5f * matrix.Get(0, 0);
    matrix.Get(1, 3) -= (flip ? -offset : offset) * matrix.Get(1, 1);
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool resetView, bool flip)
{
    Matrix4x4f m = GetOrthoMatrixForRect(rect);
    // The offset has to be in the matrix before the device receives it.
    ApplyTexelOffset(device, flip, m);
    device.SetProjectionMatrix(m.GetPtr());
    if (resetView)
        device.SetViewMatrix(kIdentity);
}

void LoadFullScreenOrthoMatrix(float zNear, float zFar, bool noTexelOffset)
{
    GfxDevice& device = GetGfxDevice();
    float c = 0.0f, d = 0.0f;
    if (device.UsesHalfTexelOffset() && !noTexelOffset)
    {
        // The unit square covers the whole viewport, so half a pixel is 0.5 divided by its size:
        // 0.000625 for a width of 800. A zero size leaves that offset at 0 instead of dividing by
        // it.
        int viewport[4];
        device.GetViewport(viewport);
        if (viewport[2] != 0)
            d = 0.5f / float(viewport[2]);
        if (viewport[3] != 0)
            c = (device.GetActiveRenderTexture() != nullptr ? 0.5f : -0.5f) / float(viewport[3]);
    }
    Matrix4x4f m;
    m.SetOrtho(d, 1.0f + d, c, 1.0f + c, zNear, zFar);
    device.SetProjectionMatrix(m.GetPtr());
    device.SetViewMatrix(kIdentity);
}

bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& out)
{
    const Vector4f clip = MultiplyVector4(worldToClip, Vector4f(p, 1.0f));
    // A w near zero would make the divide below blow up. A point behind a perspective camera still
    // passes, and its negative z tells the caller so.
    if (std::fabs(clip.w) <= 1e-7f)
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    const Vector3f backward = cameraToWorld.GetAxisZ();
    const Vector3f position = cameraToWorld.GetPosition();
    // Maps -1..1 to the viewport: 0.5 in a viewport at x 0 with width 800 gives 1.5 * 800 * 0.5 =
    // 600.
    out.x = float(viewport.x) + (clip.x / clip.w + 1.0f) * float(viewport.width) * 0.5f;
    out.y = float(viewport.y) + (clip.y / clip.w + 1.0f) * float(viewport.height) * 0.5f;
    out.z = -Dot(backward, p - position);
    return true;
}

bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& out)
{
    const float h = 2.0f * (p.x - float(viewport.x)) / float(viewport.width) - 1.0f;
    const float v = 2.0f * (p.y - float(viewport.y)) / float(viewport.height) - 1.0f;
    // The depth 0.95 merely picks some point on the ray through the pixel; the code below moves it
    // to distance p.z.
    const Vector4f projected = MultiplyVector4(clipToWorld, Vector4f(h, v, 0.95f, 1.0f));
    out = Vector3f(0, 0, 0);
    // This test and the one on g are negated so that NaN fails them, as happens when the viewport
    // has no width or height.
    if (!(std::fabs(projected.w) > 1e-7f))
        return false;
    const Vector3f point(projected.x / projected.w, projected.y / projected.w, projected.z / projected.w);
    const Vector3f backward = cameraToWorld.GetAxisZ();
    const Vector3f position = cameraToWorld.GetPosition();
    const float g = -Dot(backward, point - position);
    if (!(std::fabs(g) >= 0.000001f))
        return false;
    // A last row of 0, 0, 0, 1 means no perspective, so the rays are parallel instead of meeting
    // at the camera position.
    const bool projective = clipToWorld.Get(3, 0) != 0.0f || clipToWorld.Get(3, 1) != 0.0f ||
                            clipToWorld.Get(3, 2) != 0.0f || clipToWorld.Get(3, 3) != 1.0f;
    // With g = 20 and p.z = 5, perspective scales the offset from the camera by 0.25, while the
    // parallel case moves the point 15 units back toward the camera.
    if (projective)
        out = position + (point - position) * (p.z / g);
    else
        out = point + backward * (g - p.z);
    return true;
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    // A point is inside when each clip coordinate lies between -w and w. Since x + w >= 0 is row 3
    // plus row 0 applied to the point, sums and differences of rows give the planes directly.
    const Vector4f r0 = Row(m, 0), r1 = Row(m, 1), r2 = Row(m, 2), r3 = Row(m, 3);
    planes[0] = NormalizedPlane(r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w);
    planes[1] = NormalizedPlane(r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w);
    planes[2] = NormalizedPlane(r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w);
    planes[3] = NormalizedPlane(r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w);
    planes[4] = NormalizedPlane(r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w);
    planes[5] = NormalizedPlane(r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w);
}

void SetCameraWorldClipPlanes()
{
    // -2 marks names not looked up yet; the indices are then kept for the life of the process.
    static int indices[6] = {-2, -2, -2, -2, -2, -2};
    if (indices[0] == -2)
    {
        static const char* const kNames[6] = {"vireo_CameraWorldClipPlanes0", "vireo_CameraWorldClipPlanes1",
                                              "vireo_CameraWorldClipPlanes2", "vireo_CameraWorldClipPlanes3",
                                              "vireo_CameraWorldClipPlanes4", "vireo_CameraWorldClipPlanes5"};
        for (int i = 0; i < 6; ++i)
            indices[i] = FindBuiltinVectorParam(kNames[i]);
    }
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection(device.GetDeviceProjectionMatrix());
    Matrix4x4f view(device.GetViewMatrix());
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(projection, view, viewProjection);
    Plane planes[6];
    ExtractProjectionPlanes(viewProjection, planes);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < 6; ++i)
    {
        // An index outside the built-in range is skipped, so a name without a slot writes nothing.
        if (indices[i] >= 0 && indices[i] < kBuiltinVectorCount)
            values.SetVector(indices[i], planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].d);
    }
}

DeviceMatrixState::DeviceMatrixState()
{
    GfxDevice& device = GetGfxDevice();
    // Copies the values, so later changes to the device matrices don't alter what is restored.
    std::memcpy(m_World, device.GetWorldMatrix(), sizeof(m_World));
    std::memcpy(m_View, device.GetViewMatrix(), sizeof(m_View));
    std::memcpy(m_Projection, device.GetProjectionMatrix(), sizeof(m_Projection));
}

DeviceMatrixState::~DeviceMatrixState()
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(m_View);
    device.SetWorldMatrix(m_World);
    device.SetProjectionMatrix(m_Projection);
    // Has to follow the restores, because it reads view and projection back from the device.
    SetCameraWorldClipPlanes();
}

DeviceViewProjectionState::DeviceViewProjectionState()
{
    GfxDevice& device = GetGfxDevice();
    std::memcpy(m_View, device.GetViewMatrix(), sizeof(m_View));
    std::memcpy(m_Projection, device.GetProjectionMatrix(), sizeof(m_Projection));
}

DeviceViewProjectionState::~DeviceViewProjectionState()
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(m_View);
    device.SetProjectionMatrix(m_Projection);
    // Shaders would otherwise keep the planes of the matrices used inside the scope.
    SetCameraWorldClipPlanes();
}

#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class GfxDevice;
struct Plane;

// A pixel rectangle; width and height are never negative.
struct RectInt
{
    int x = 0, y = 0, width = 0, height = 0;

    RectInt() = default;
    RectInt(int inX, int inY, int inWidth, int inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}
    bool operator==(const RectInt& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const RectInt& o) const { return !(*this == o); }
};

// x and y rounded to nearest; width and height rounded half up, negative sizes giving 0.
RectInt RectfToRectInt(const Rectf& rect);

// Turns a bottom-left rectangle into the device's window convention. The GLES devices keep it.
void ClipRectToScreen(GfxDevice& device, RectInt& rect);
void SetViewportFromRect(const Rectf& rect);

// Orthographic projection of the rectangle, near -1, far 100.
Matrix4x4f GetOrthoMatrixForRect(const Rectf& rect);
void ApplyTexelOffset(GfxDevice& device, bool flip, Matrix4x4f& matrix);
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool resetView, bool flip);
void LoadFullScreenOrthoMatrix(float zNear, float zFar, bool noTexelOffset);

// Screen point of a world point: x, y in pixels of the viewport, z the distance in front of
// the camera. False with a zero point when the point lies in the camera plane.
bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& out);
// World point at the screen point (x, y) and distance z in front of the camera. False with a
// zero point for a degenerate matrix or a point through the camera position.
bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& out);

// Left, right, bottom, top, near, far; normals inward and of unit length.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);

// The planes of the device's projection times view as the built-in vectors
// "vireo_CameraWorldClipPlanes0" to "...5".
void SetCameraWorldClipPlanes();

// Saves the device's world, view and projection matrices; restores them on destruction.
class DeviceMatrixState
{
public:
    DeviceMatrixState();
    ~DeviceMatrixState();
    DeviceMatrixState(const DeviceMatrixState&) = delete;
    DeviceMatrixState& operator=(const DeviceMatrixState&) = delete;

private:
    float m_World[16], m_View[16], m_Projection[16];
};

// The same for view and projection only.
class DeviceViewProjectionState
{
public:
    DeviceViewProjectionState();
    ~DeviceViewProjectionState();
    DeviceViewProjectionState(const DeviceViewProjectionState&) = delete;
    DeviceViewProjectionState& operator=(const DeviceViewProjectionState&) = delete;

private:
    float m_View[16], m_Projection[16];
};

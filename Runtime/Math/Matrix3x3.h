#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;
struct Quaternionf;

// 3x3 float matrix, column-major: element (row r, column c) is m_Data[r + 3c].
// The default constructor leaves the elements uninitialised.
class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() = default;

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }

    // The upper-left 3x3 of m.
    Matrix3x3f& FromMatrix4x4(const Matrix4x4f& m);
    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetScale(const Vector3f& scale);
    // this = this × b; b may be this.
    Matrix3x3f& MultiplyInPlace(const Matrix3x3f& b);
    // When singular the matrix becomes all zero and the result is false.
    bool Invert();
    bool InvertTranspose();
    // axis must be unit length.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // from and to must be unit length; the result turns from into to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);
};

// The quaternion is taken as unit length (no normalisation).
Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q);
// Euler angles for R = Ry(y) × Rx(x) × Rz(z), wrapped into [-0.0001, 2π - 0.0001]; false at the poles.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
// Columns right, up, forward. False with the identity when forward or the side vector is too
// short; false with m untouched when the basis fails the orthonormality check.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& m);

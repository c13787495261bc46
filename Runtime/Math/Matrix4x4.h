#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix3x3f;
struct Quaternionf;

// 4x4 float matrix, column-major: element (row r, column c) is m_Data[r + 4c]; the translation
// is in elements 12, 13 and 14. An affine matrix has the bottom row (0, 0, 0, 1).
// The default constructor leaves the elements uninitialised: every user fills it with a Set*.
class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default;
    explicit Matrix4x4f(const float data[16]);

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& v) { m_Data[12] = v.x; m_Data[13] = v.y; m_Data[14] = v.z; }

    // M × (v, 1), no division by w.
    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    // Upper 3x3 × v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetScale(const Vector3f& scale);
    Matrix4x4f& SetTranslate(const Vector3f& translation);
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);
    // Rows 0..2 are x, y, z: the inverse (transpose) of an orthonormal basis.
    Matrix4x4f& SetOrthoNormalBasisInverse(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetPositionAndOrthoNormalBasis(const Vector3f& pos, const Vector3f& x, const Vector3f& y, const Vector3f& z);

    // this = this × diag(v, 1)
    Matrix4x4f& Scale(const Vector3f& v);
    // this = this × T(v)
    Matrix4x4f& Translate(const Vector3f& v);
    // this = this × b; b may be this.
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& b);
    Matrix4x4f& Transpose();

    double GetDeterminant() const;

    // General inverse; out may be m. On failure out is all zero and the result is false.
    static bool InvertFull(const Matrix4x4f& m, Matrix4x4f& out);
    // Inverse of an affine matrix; out must not be m. On failure out is all zero.
    static bool InvertAffine(const Matrix4x4f& m, Matrix4x4f& out);

    Matrix4x4f& SetTranslationRotation(const Vector3f& pos, const Quaternionf& q);
    Matrix4x4f& SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s);
    Matrix4x4f& SetTranslationRotationInverse(const Vector3f& pos, const Quaternionf& q);

    Matrix4x4f& SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    // Serialized form: "e" + row digit + column digit, row by row ("e03" is index 12).
    static const char* GetTypeString() { return "Matrix4x4f"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {
            "e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
            "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33" };
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(m_Data[row + column * 4], kNames[row * 4 + column]);
    }
};

// out = a × b (general 4x4 product); out may alias a or b.
void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// Affine product: the bottom rows are taken as (0, 0, 0, 1) and out's is forced to it.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out);

// True when every element differs by strictly less than tolerance.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = 0.00001f);

// 0: no scale, 1: uniform scale (written to scale), 2: non-uniform or degenerate.
int ClassifyMatrixScale(const Matrix4x4f& m, float& scale, float tolerance);

void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count);
void TransformPointsStrided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count);

#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TaggedObjectPtr.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstring>
#include <emmintrin.h>

struct MessageData;
class EngineMessage;

// The kind of scale a world matrix carries, as bits. Only 0, 1, 2 and 6 occur: a uniform
// negative scale counts as non-uniform and negative.
enum TransformType
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1 << 0,
    kNonUniformScaleTransform = 1 << 1,
    kOddNegativeScaleTransform = 1 << 2
};

// What a change notification reports ("OnTransformChanged" carries the mask as its integer).
enum TransformChangedMask
{
    kPositionChanged = 1 << 0,
    kRotationChanged = 1 << 1,
    kScaleChanged = 1 << 3,
    kParentingChanged = 1 << 5,
    kPositionAndRotationChanged = kPositionChanged | kRotationChanged,
    kPositionRotationAndScaleChanged = kPositionChanged | kRotationChanged | kScaleChanged,
    kAllTransformChanged = kPositionRotationAndScaleChanged | kParentingChanged
};

// Options of Transform::SetParent.
enum SetParentOption
{
    kWorldPositionStays = 1 << 0,
    kAllowParentingFromPrefab = 1 << 2
};

// Places a game object in space: position, rotation and scale relative to its parent, the
// ordered children and a cached local-to-world matrix. World position and rotation are walked
// up the parents on every call; only the matrix is cached, and every change invalidates the
// caches of the whole subtree. Main thread only.
class Transform : public Component
{
    REGISTER_DERIVED_CLASS(Transform, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef TaggedObjectPtr<Transform> TransformPtr;
    typedef dynamic_array<TransformPtr> TransformComList;
    typedef TransformComList::iterator iterator;

    // Position and scale zero, no hierarchy; Reset gives the usual identity pose.
    explicit Transform(MemLabelId label);
    ~Transform() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    UInt32 GetSupportedMessages() override;
    void SupportedMessagesChanged(UInt32 mask) override;

    // Hierarchy.
    Transform* GetParent() const { return m_Father.Resolve(); }
    Transform& GetChild(int index) const { return *m_Children[index].Resolve(); }
    int GetChildrenCount() const { return int(m_Children.size()); }
    iterator begin() { return m_Children.begin(); }
    iterator end() { return m_Children.end(); }
    // Options: kWorldPositionStays, kAllowParentingFromPrefab. False (and nothing changes) for
    // destroyed objects, cycles, a running activation or prefab assets.
    bool SetParent(Transform* newParent, int options = kWorldPositionStays);
    // Takes this transform out of its parent's child list; m_Father stays. Destruction of a
    // game object uses it.
    void RemoveFromParent();
    iterator FindChild(const Transform* child);
    Transform& GetRoot();
    int GetDepth() const;
    // True when other is this transform or one of its ancestors.
    bool IsChildOf(const Transform& other) const;
    // "a/b/c" below this transform, ".." for the parent, a leading "/" searches the roots.
    Transform* FindChildByPath(const char* path);
    // To the game object, then every descendant in child order.
    void BroadcastEngineMessage(const EngineMessage& message, MessageData& data);

    // Local values.
    Vector3f GetLocalPosition() const { return m_LocalPosition; }
    Quaternionf GetLocalRotation() const { return m_LocalRotation; }
    Vector3f GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalEulerAngles(const Vector3f& degrees);
    Vector3f GetLocalEulerAngles() const;
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Writes the given local values (null leaves one alone) and nothing else: no notification
    // and no cache is touched, so a job may write transforms no other job writes. The writer
    // notifies the hierarchy afterwards, on the main thread.
    void SetLocalTRSWithoutNotification(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale);

    // World values, computed up the parents on every call.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    TransformType GetPositionAndRotationWithType(Vector3f& position, Quaternionf& rotation) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformPoint(const Vector3f& worldPoint) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;

    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    // Stores the rotation as given, unnormalised (animation writes exact values).
    void SetRotationSafe(const Quaternionf& rotation);
    // Local scale from the diagonal of the world rotation-and-scale; any shear is lost.
    void SetRotationAndScale(const Matrix3x3f& worldRotationAndScale);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation);
    // No notification at all: caches and the changed flag stay as they are. Physics restores
    // the true poses with it before the fixed steps of a frame.
    void SetPositionAndRotationSilent(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionWithLocalOffset(const Vector3f& worldTarget, const Vector3f& localPoint);
    // Angles in radians.
    void RotateAround(const Vector3f& worldAxis, float angle);
    void RotateAroundLocal(const Vector3f& localAxis, float angle);

    // Matrices.
    Matrix4x4f GetLocalToWorldMatrix() const;
    // Inline for the cached case and for a moved root whose cached rotation-and-scale part
    // still holds: renderers refresh through it every time they move.
    TransformType GetLocalToWorldMatrix(Matrix4x4f& out) const
    {
        if (m_HasCachedMatrix)
        {
            out = m_CachedMatrix;
            return TransformType(m_CachedTransformType);
        }
        // A resolved null parent only: a parent still to be resolved takes the full path.
        if (m_Father.GetWord() == 0 && CachedLinearPartIsLocal())
            return RewriteRootTranslation(out);
        return ComputeLocalToWorld(out);
    }
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    TransformType GetWorldScaleMatrix(Matrix4x4f& out) const;
    // For renderers: rotation-and-translation, the scale left over, and a uniform scale.
    TransformType GetWorldMatrixSplit(Matrix4x4f& translationRotation, Matrix4x4f& scaleMatrix, float& uniformScale) const;

    // Change notification.
    void NotifyTransformChanged(int mask);
    void ClearMatrixCacheRecursive();
    void RecalculateScaleKind();

    // The scripting property hasChanged.
    bool GetHasChanged() const { return m_HasChanged != 0; }
    void SetHasChanged(bool changed) { m_HasChanged = changed ? 1 : 0; }

    // The classification of m_LocalScale (TransformType values 0, 1, 2 or 6).
    int GetScaleKind() const { return m_ScaleKind; }
    bool HasValidMatrixCache() const { return m_HasCachedMatrix != 0; }

private:
    // The world matrix type of a root: the accumulation of its own scale kind alone.
    static UInt8 RootTransformType(UInt8 scaleKind)
    {
        return (scaleKind & kNonUniformScaleTransform) != 0 ? UInt8(scaleKind & ~kUniformScaleTransform) : scaleKind;
    }
    // The rotation-and-scale part of the cached matrix is this transform's own local one, built
    // from the very bits of the local rotation, scale and scale kind it has now.
    bool CachedLinearPartIsLocal() const
    {
        if (!m_CachedLinearIsLocal || m_CachedLinearScaleKind != m_ScaleKind)
            return false;
        const __m128i rotation = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m_LocalRotation));
        const __m128i cachedRotation = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m_CachedLinearRotation));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(rotation, cachedRotation)) != 0xFFFF)
            return false;
        return std::memcmp(&m_LocalScale, &m_CachedLinearScale, sizeof(Vector3f)) == 0;
    }
    // A root whose cached part holds: writing the translation gives the very matrix its local
    // matrix would be (the position as it is, the last row kept).
    TransformType RewriteRootTranslation(Matrix4x4f& out) const
    {
        const UInt8 type = RootTransformType(m_ScaleKind);
        m_CachedTransformType = type;
        m_HasCachedMatrix = 1;
        // The translation column as one store: a load of the column right after it takes the
        // stored value without waiting for the cache.
        float* cached = m_CachedMatrix.GetPtr();
        const __m128 translation = _mm_setr_ps(m_LocalPosition.x, m_LocalPosition.y, m_LocalPosition.z, cached[15]);
        _mm_storeu_ps(cached + 12, translation);
        float* o = out.GetPtr();
        _mm_storeu_ps(o + 0, _mm_loadu_ps(cached + 0));
        _mm_storeu_ps(o + 4, _mm_loadu_ps(cached + 4));
        _mm_storeu_ps(o + 8, _mm_loadu_ps(cached + 8));
        _mm_storeu_ps(o + 12, translation);
        return TransformType(type);
    }
    void NotifyGameObject(int mask, MessageData& data);
    void NotifyChildren(int mask);
    void GetLocalMatrix(Matrix4x4f& out) const;
    TransformType ComputeLocalToWorld(Matrix4x4f& out) const;
    TransformType ComputeRootLocalToWorld(Matrix4x4f& out) const;
    TransformType ComputeLocalToWorldChain(Matrix4x4f& out) const;
    TransformType ComputeLocalToWorldUpward(Matrix4x4f& out) const;
    // SetPosition with a parent, or one still to be resolved.
    void SetPositionBelowParent(const Vector3f& position);
    void SetPositionAndRotationInternal(const Vector3f& position, const Quaternionf& rotation, bool normalize);

    // What a move and its notification touch lies together, ahead of the cached matrix.
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    TransformPtr m_Father;
    mutable UInt8 m_CachedTransformType;
    mutable UInt8 m_HasCachedMatrix;
    mutable UInt8 m_HasChanged;
    UInt8 m_ScaleKind;
    UInt8 m_SupportsTransformChanged;
    mutable UInt8 m_CachedLinearScaleKind;
    mutable UInt8 m_CachedLinearIsLocal;
    // The game object's receivers of the transform-changed message, found by the last send.
    MessageReceiverCache m_ChangeReceivers;
    TransformComList m_Children;
    mutable Matrix4x4f m_CachedMatrix;
    // The rotation and scale the rotation-and-scale part of m_CachedMatrix was built from,
    // while that part is this root transform's own local one (m_CachedLinearIsLocal, with the
    // scale kind in m_CachedLinearScaleKind): a move of a root then rewrites the translation
    // alone.
    mutable Quaternionf m_CachedLinearRotation;
    mutable Vector3f m_CachedLinearScale;
};

// The transform of an active game object found by path: "Name/Child" may start at any active
// object, "/Name/Child" only at a root. Null for an empty path.
Transform* FindActiveGameObjectByPath(const char* path);

// The game object's first component derived from Transform, as QueryComponent<Transform>()
// finds it; the first entry, nearly always the transform, is taken without a class walk when
// it is exactly a Transform.
inline Transform* QueryTransform(const GameObject& go)
{
    const GameObject::Container& components = go.GetComponentContainer();
    if (!components.empty() && components[0].first == ClassID_Transform)
        return static_cast<Transform*>(components[0].second.Resolve());
    return go.QueryComponent<Transform>();
}

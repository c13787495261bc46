/*
 * Keeps a node's local position, rotation and scale with its links to father and children, and
 * derives world values from them. World positions and rotations are found by walking up the
 * fathers on each call, while world matrices are cached per node and rebuilt on demand. The usual
 * setters change local values and then call NotifyTransformChanged, which drops the cached
 * matrices of the node and its subtree and informs receivers. m_ScaleKind has to follow every
 * change of m_LocalScale, because the matrix code takes shortcuts by it.
 */
#include "Runtime/BaseClasses/Transform.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstring>
#include <type_traits>

IMPLEMENT_CLASS(Transform)
IMPLEMENT_OBJECT_SERIALIZE(Transform)

namespace
{
// Meta flags of the serialized fields.
enum
{
    kTransformValueFlags = 0x800,
    kTransformChildrenFlags = 0x10041,
    kTransformFatherFlags = 0x10001
};

const float kScaleKindTolerance = 0.0001f;
// A world matrix is computed from at most this many uncached levels at once; a deeper chain
// starts from an ancestor computed by the upward walk.
const int kMaxTransformStack = 31;
// FindChildByPath gives up below this nesting.
const int kMaxPathDepth = 2000;
// Shared by all transforms, so it counts the nesting across every object a single search passes
// through.
int gFindChildByPathDepth = 0;

// Reports as the transform code does everywhere: error mode, no file text, no error number.
void ReportTransformError(const char* message, int instanceID, int line)
{
    ReportMessage(message, 0, "", line, kReportError, instanceID);
}

// The type of a world matrix from the scale kinds met from the root down: kinds are ORed, the
// negative bit is the parity of the negative levels, and non-uniform overrides uniform.
struct TransformTypeAccumulator
{
    int bits = 0;
    int negativeParity = 0;

    void Add(int kind)
    {
        bits |= kind;
        // Two mirrored levels cancel out: the XOR sets the bit at the first and clears it at the
        // second, whereas the OR in bits would keep it.
        negativeParity ^= kind & kOddNegativeScaleTransform;
    }
    TransformType Get() const
    {
        int type = (bits & ~kOddNegativeScaleTransform) | negativeParity;
        // The override is applied to the answer and not to bits, so Get can be asked after each
        // level while more kinds are still being added.
        if (type & kNonUniformScaleTransform)
            type &= ~kUniformScaleTransform;
        return TransformType(type);
    }
};

// An axis scaled to zero has no inverse. Answering 0 flattens that axis instead of spreading
// infinities through the inverse points and matrices.
float InverseOrZero(float v)
{
    return std::fabs(v) > Vector3f::epsilon ? 1.0f / v : 0.0f;
}

Vector3f InverseScale(const Vector3f& v, const Vector3f& scale)
{
    return Vector3f(v.x * InverseOrZero(scale.x), v.y * InverseOrZero(scale.y), v.z * InverseOrZero(scale.z));
}

// x against y and y against z only: a scale may drift from x to z by twice the tolerance
// and still count as uniform.
inline UInt8 ScaleKindOf(const Vector3f& s)
{
    // (2, 2, 2) is uniform. A NaN fails these comparisons and so ends up as non-uniform.
    const bool uniform = std::fabs(s.x - s.y) < kScaleKindTolerance && std::fabs(s.y - s.z) < kScaleKindTolerance;
    if (uniform)
    {
        if (std::fabs(s.x - 1.0f) < kScaleKindTolerance)
            return kNoScaleTransform;
        // A uniform negative scale mirrors, so it is classed as non-uniform: (-1, -1, -1) gets
        // both bits and later code never treats it as a plain factor.
        if (s.x < 0.0f)
            return kNonUniformScaleTransform | kOddNegativeScaleTransform;
        return kUniformScaleTransform;
    }
    // The sign of the product is the parity of the negative axes: (-1, -1, 1) gives 1 and is no
    // mirroring, (-1, 1, 1) gives -1 and is.
    if (s.x * s.y * s.z < 0.0f)
        return kNonUniformScaleTransform | kOddNegativeScaleTransform;
    return kNonUniformScaleTransform;
}

// Infinite and NaN floats (exponent bits all ones) become 0; answers whether one did.
bool RepairNonFinite(float& f)
{
    std::uint32_t bits;
    // Looks at the bits without float arithmetic. The mask leaves out the sign, so negative
    // infinity is caught like positive infinity.
    std::memcpy(&bits, &f, sizeof bits);
    if ((bits & 0x7F800000u) != 0x7F800000u)
        return false;
    f = 0.0f;
    return true;
}
}

Transform::Transform(MemLabelId label)
    : Component(label),
      m_LocalPosition(0.0f, 0.0f, 0.0f),
      m_LocalScale(0.0f, 0.0f, 0.0f),
      m_CachedTransformType(0),
      m_HasCachedMatrix(0),
      m_HasChanged(0),
      m_ScaleKind(0),
      m_SupportsTransformChanged(0),
      m_CachedLinearScaleKind(0),
      m_CachedLinearIsLocal(0),
      m_Children(kMemTransform)
{
}

Transform::~Transform()
{
}

// Inline into each entry point: the fields are few and the call would cost as much.
template<class TransferFunction>
inline void Transform::Transfer(TransferFunction& transfer)
{
    // The scale kind is not a stored field. It is derived from the scale after a read, so the two
    // agree from then on.
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kTransformValueFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kTransformValueFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kTransformValueFlags);
    // Copying one object's state into another must not move it in the hierarchy.
    if ((transfer.GetFlags() & kStateCopyThroughMemory) == 0)
    {
        transfer.Transfer(m_Children, "m_Children", kTransformChildrenFlags);
        transfer.Transfer(m_Father, "m_Father", kTransformFatherFlags);
    }
    // Inline: a call per object would cost more than the classification.
    if (transfer.IsReading())
        m_ScaleKind = ScaleKindOf(m_LocalScale);
}

// ---- Life cycle and messages --------------------------------------------------------------

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    RecalculateScaleKind();
    // Done here as well as in NotifyTransformChanged, because a transform without a game object
    // skips the notification below.
    m_HasCachedMatrix = 0;
    m_HasChanged = 1;
    if (GetGameObjectPtr() != nullptr)
        NotifyTransformChanged(kAllTransformChanged);
}

void Transform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The read has replaced the local values behind the cache, so matrices built earlier, here or
    // below, no longer fit.
    ClearMatrixCacheRecursive();
    // Bit 0: the persistent manager's own load; the scale kind was computed by the read.
    if ((mode & 1) == 0)
    {
        RecalculateScaleKind();
        NotifyTransformChanged(kPositionRotationAndScaleChanged);
    }
}

// Repairs the local values first and the links second. A father that does not list this transform
// gets it appended, and children that cannot be resolved or name another father are dropped from
// the list, so afterwards both directions of each remaining link agree.
void Transform::CheckConsistency()
{
    Super::CheckConsistency();

    bool repaired = false;
    for (int i = 0; i < 4; ++i)
        repaired |= RepairNonFinite(m_LocalRotation[i]);
    for (int i = 0; i < 3; ++i)
        repaired |= RepairNonFinite(m_LocalPosition[i]);
    for (int i = 0; i < 3; ++i)
        repaired |= RepairNonFinite(m_LocalScale[i]);
    // Comes after the repair, because a component that was just set to 0 leaves the quaternion
    // without unit length.
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    // The kind was computed from the damaged scale.
    if (repaired)
        RecalculateScaleKind();

    Transform* father = GetParent();
    if (father != nullptr && father->FindChild(this) == father->end())
        father->m_Children.push_back(TransformPtr(this));

    // The index advances only past a kept child. After erasing entry 1 of three, the former entry
    // 2 stands at 1 and is examined next.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i].Resolve();
        if (child == nullptr)
        {
            ReportTransformError("CheckConsistency: Transform child can't be loaded", GetInstanceID(), __LINE__);
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child->GetParent() != this)
        {
            m_Children.erase(m_Children.begin() + i);
            ReportTransformError("CheckConsistency: Transform child has another parent", child->GetInstanceID(), __LINE__);
            continue;
        }
        ++i;
    }
}

UInt32 Transform::GetSupportedMessages()
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->CanHandleMessage(kOnTransformChanged) ? kTransformChangedNotification : 0;
}

void Transform::SupportedMessagesChanged(UInt32 mask)
{
    // The mask is narrowed to eight bits, so kTransformChangedNotification has to stay within the
    // low byte.
    m_SupportsTransformChanged = UInt8(mask & kTransformChangedNotification);
}

// Call this after the local values are final, since receivers run inside it and may read world
// values. It descends the whole subtree, because each descendant's cached matrix contains this
// transform. The mask travels along, so after a change of parent the descendants also have their
// active state updated.
void Transform::NotifyTransformChanged(int mask)
{
    m_HasCachedMatrix = 0;
    m_HasChanged = 1;

    // A plain move reaches the remembered receivers without the game object.
    MessageData data;
    data.SetInt(mask);
    // False when nobody listens, when the parent changed, or when the remembered send reports that
    // it did not deliver. In the latter two cases the game object takes over below; without a
    // listener and without a parent change nothing is sent.
    const bool sent = m_SupportsTransformChanged && !(mask & kParentingChanged) && GameObject::SendRememberedEngineMessage(kOnTransformChanged, data, m_ChangeReceivers);
    if (!sent && (m_SupportsTransformChanged || (mask & kParentingChanged)))
        NotifyGameObject(mask, data);

    // An ancestor's change always moves the children.
    if (!m_Children.empty())
        NotifyChildren(mask | kPositionChanged);
}

// Apart from NotifyTransformChanged, so that a move that reaches its remembered receivers and
// has no children carries none of these calls' frames.
void Transform::NotifyGameObject(int mask, MessageData& data)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    // Passes m_ChangeReceivers, the same record that the shorter path in NotifyTransformChanged is
    // given for later moves.
    if (m_SupportsTransformChanged)
        go->SendEngineMessage(kOnTransformChanged, data, m_ChangeReceivers);
    // Being active in the hierarchy depends on the parent.
    if (mask & kParentingChanged)
        go->UpdateActiveState();
}

void Transform::NotifyChildren(int mask)
{
    // A receiver may change the hierarchy: the count is read again after every child.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Resolve();
        if (child != nullptr)
            child->NotifyTransformChanged(mask);
    }
}

// Clears caches without sending messages. It must not stop at a transform whose cache is already
// clear: ComputeLocalToWorldUpward fills a node's cache without filling those of its ancestors, so
// a valid cache can sit below an empty one.
void Transform::ClearMatrixCacheRecursive()
{
    m_HasCachedMatrix = 0;
    m_HasChanged = 1;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Resolve();
        if (child != nullptr)
            child->ClearMatrixCacheRecursive();
    }
}

void Transform::RecalculateScaleKind()
{
    m_ScaleKind = ScaleKindOf(m_LocalScale);
}

// The object's own receivers come first, then each child's subtree in list order. The same data
// object is handed to all of them, so a change made to it by one receiver is seen by the next.
void Transform::BroadcastEngineMessage(const EngineMessage& message, MessageData& data)
{
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr)
        go->SendEngineMessage(message, data);
    // A receiver may change the hierarchy: the count is read again after every child.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Resolve();
        if (child != nullptr)
            child->BroadcastEngineMessage(message, data);
    }
}

// ---- Hierarchy -----------------------------------------------------------------------------

bool Transform::SetParent(Transform* newParent, int options)
{
    // All refusals come before the first change, so a false result leaves the hierarchy as it was.
    // An object being destroyed and a cycle are refused without a message; the other two cases are
    // reported.
    GameObject* go = GetGameObjectPtr();
    GameObject* newParentGO = newParent != nullptr ? newParent->GetGameObjectPtr() : nullptr;
    if ((go != nullptr && go->IsDestroying()) || (newParentGO != nullptr && newParentGO->IsDestroying()))
        return false;

    Transform* oldParent = GetParent();
    GameObject* oldParentGO = oldParent != nullptr ? oldParent->GetGameObjectPtr() : nullptr;
    if ((oldParentGO != nullptr && oldParentGO->IsActivating()) || (newParentGO != nullptr && newParentGO->IsActivating()))
    {
        ReportTransformError("Cannot change GameObject hierarchy while activating or deactivating the parent.", GetInstanceID(), __LINE__);
        return false;
    }

    // Starts at the new parent itself, so making a transform its own parent is refused as well as
    // hanging it below a descendant. Without this check the upward walks would never end.
    for (Transform* t = newParent; t != nullptr; t = t->GetParent())
    {
        if (t == this)
            return false;
    }

    if ((options & kAllowParentingFromPrefab) == 0 && (IsPrefabAsset() || (newParent != nullptr && newParent->IsPrefabAsset())))
    {
        ReportTransformError("Setting the parent of a transform which resides in a prefab is disabled to prevent data corruption.", 0, __LINE__);
        return false;
    }

    // Taken before the links change, as these values are computed through the old parent.
    const Vector3f worldPosition = GetPosition();
    const Quaternionf worldRotation = GetRotation();
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    // The old entry goes before the new one is added. Setting the same parent again therefore
    // moves the transform to the end of the child list.
    if (oldParent != nullptr)
    {
        iterator it = oldParent->FindChild(this);
        if (it != oldParent->end())
            oldParent->m_Children.erase(it);
    }
    if (newParent != nullptr)
        newParent->m_Children.push_back(TransformPtr(this));
    m_Father = newParent;

    // A root at (3, 0, 0) put below an unrotated, unscaled parent at (10, 0, 0) gets the local
    // position (-7, 0, 0) with this option. Without it the local position stays (3, 0, 0) and the
    // world position becomes (13, 0, 0).
    if (options & kWorldPositionStays)
    {
        SetRotation(worldRotation);
        SetPosition(worldPosition);
        // Has to follow SetRotation, because the scale is worked out against the local rotation in
        // force. The setters send their own notifications; the parenting change is announced once,
        // after them.
        SetRotationAndScale(worldRotationAndScale);
        NotifyTransformChanged(kParentingChanged);
    }
    else
        NotifyTransformChanged(kAllTransformChanged);

    ClearMatrixCacheRecursive();
    return true;
}

// Changes nothing but the parent's child list: m_Father still names the parent, and no
// notification is sent.
void Transform::RemoveFromParent()
{
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    TransformComList& siblings = parent->m_Children;
    // Taking children away from last to first ends here each time and needs no search through the
    // siblings.
    if (!siblings.empty() && siblings.back().Resolve() == this)
    {
        siblings.pop_back();
        return;
    }
    iterator it = parent->FindChild(this);
    if (it != parent->end())
        siblings.erase(it);
}

// A linear search that resolves the entries it passes. The iterator becomes invalid as soon as the
// child list changes.
Transform::iterator Transform::FindChild(const Transform* child)
{
    for (iterator it = m_Children.begin(); it != m_Children.end(); ++it)
    {
        if (it->Resolve() == child)
            return it;
    }
    return m_Children.end();
}

Transform& Transform::GetRoot()
{
    Transform* t = this;
    while (Transform* parent = t->GetParent())
        t = parent;
    return *t;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* t = GetParent(); t != nullptr; t = t->GetParent())
        ++depth;
    return depth;
}

bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
    {
        if (t == &other)
            return true;
    }
    return false;
}

// Resolves one path segment per call and recurses for the rest. "../B" goes to the parent and
// looks for "B" there, while a name such as "..B" is an ordinary child name. A leading slash
// leaves this subtree and searches the active objects. Children are matched whether active or not.
Transform* Transform::FindChildByPath(const char* path)
{
    // The destructor lowers the counter on every way out, including the early returns below.
    struct DepthScope
    {
        DepthScope() { ++gFindChildByPathDepth; }
        ~DepthScope() { --gFindChildByPathDepth; }
    } scope;
    if (gFindChildByPathDepth > kMaxPathDepth)
        return nullptr;

    if (path[0] == '.' && path[1] == '.' && (path[2] == '\0' || path[2] == '/'))
    {
        Transform* parent = GetParent();
        if (path[2] == '\0' || parent == nullptr)
            return parent;
        return parent->FindChildByPath(path + 3);
    }
    if (path[0] == '/')
        return FindActiveGameObjectByPath(path);

    const char* slash = std::strchr(path, '/');
    // Measured up to the slash, so for "Arm/Hand" a child must be called exactly "Arm"; "Arm2" has
    // another length and is passed over.
    const size_t segmentLength = slash != nullptr ? size_t(slash - path) : std::strlen(path);

    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Resolve();
        if (child == nullptr)
            continue;
        const char* name = child->GetName();
        if (std::strlen(name) != segmentLength || std::memcmp(name, path, segmentLength) != 0)
            continue;
        if (slash == nullptr)
            return child;
        // A later sibling of the same name may hold the rest of the path.
        if (Transform* found = child->FindChildByPath(slash + 1))
            return found;
    }
    return nullptr;
}

namespace
{
Transform* FindInActiveList(Vireo::GameObjectList& list, const char* path, bool needsRoot)
{
    for (Vireo::GameObjectList::iterator it = list.begin(); it != list.end(); ++it)
    {
        GameObject& go = *it;
        const char* name = go.GetName();
        const size_t nameLength = std::strlen(name);
        // The name must be a whole segment: "Ro" does not start the path "Root/Child".
        if (std::strncmp(name, path, nameLength) != 0 || (path[nameLength] != '\0' && path[nameLength] != '/'))
            continue;
        // With a leading slash an object below a parent is skipped. Without one, the path may
        // begin at any object in the list, however deep it sits.
        Transform* transform = go.QueryComponent<Transform>();
        if (transform == nullptr || (needsRoot && transform->GetParent() != nullptr))
            continue;

        // One slash after the name is skipped, so "Root/" finds the same object as "Root".
        const char* rest = path + nameLength;
        if (*rest == '/')
            ++rest;
        if (*rest == '\0')
        {
            if (go.IsActive())
                return transform;
            continue;
        }
        Transform* found = transform->FindChildByPath(rest);
        // The child search ignores the active state, so the result is tested here. An inactive hit
        // does not end the search; a later object of the same name may lead to an active one.
        if (found != nullptr && found->GetGameObjectPtr() != nullptr && found->GetGameObject().IsActive())
            return found;
    }
    return nullptr;
}
}

Transform* FindActiveGameObjectByPath(const char* path)
{
    bool needsRoot = false;
    if (path[0] == '/')
    {
        ++path;
        needsRoot = true;
    }
    if (path[0] == '\0')
        return nullptr;
    // Tagged objects are searched first, so they win over an untagged object that fits the same
    // path.
    if (Transform* found = FindInActiveList(Vireo::GetActiveTaggedGameObjects(), path, needsRoot))
        return found;
    return FindInActiveList(Vireo::GetActiveUntaggedGameObjects(), path, needsRoot);
}

// ---- Local values ----------------------------------------------------------------------------

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    NotifyTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafe(rotation);
    NotifyTransformChanged(kRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    RecalculateScaleKind();
    // Scale alone has changed, but the wider mask is sent.
    NotifyTransformChanged(kPositionRotationAndScaleChanged);
}

// A null argument leaves that value alone. The rotation is stored without normalising, and the
// cached matrix stays marked as valid, so the caller has to invalidate it, for instance through
// NotifyTransformChanged, before a matrix is read.
void Transform::SetLocalTRSWithoutNotification(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale)
{
    if (position != nullptr)
        m_LocalPosition = *position;
    if (rotation != nullptr)
        m_LocalRotation = *rotation;
    if (scale != nullptr)
    {
        m_LocalScale = *scale;
        RecalculateScaleKind();
    }
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    // The angles come in degrees and are converted to radians: 90 becomes about 1.5708.
    SetLocalRotation(EulerToQuaternion(degrees * kDeg2Rad));
}

Vector3f Transform::GetLocalEulerAngles() const
{
    Vector3f euler;
    QuaternionToEuler(NormalizeSafe(m_LocalRotation), euler);
    return euler * kRad2Deg;
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalPosition = position;
    m_LocalRotation = NormalizeSafe(rotation);
    m_LocalScale = scale;
    RecalculateScaleKind();
    NotifyTransformChanged(kPositionRotationAndScaleChanged);
}

// ---- World values ----------------------------------------------------------------------------

Vector3f Transform::GetPosition() const
{
    Vector3f p = m_LocalPosition;
    // Each ancestor scales, then rotates, then shifts the point. The local position (1, 0, 0)
    // below a parent at (5, 0, 0) with scale 2 and no rotation gives 5 + 2 * 1 = 7 on x. The
    // transform's own rotation and scale play no part.
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    // Unlike GetPosition, the walk begins at this transform, since the point lies in its own
    // space.
    for (const Transform* a = this; a != nullptr; a = a->GetParent())
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf q = m_LocalRotation;
    // Ancestors multiply from the left, so the root's rotation is applied last. Scales are left
    // out, including mirroring ones.
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        q = a->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    GetPositionAndRotationWithType(position, rotation);
}

// Gathers in one walk what GetPosition and GetRotation would each walk for, and adds the scale
// kinds on the way.
TransformType Transform::GetPositionAndRotationWithType(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    TransformTypeAccumulator type;
    type.Add(m_ScaleKind);
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
        type.Add(a->m_ScaleKind);
    }
    position = p;
    rotation = q;
    return type.Get();
}

// Multiplies rotation times scale of every level, from the root down, without using the matrix
// cache. A rotated child below a non-uniformly scaled parent gives a sheared result, which a
// single scale vector cannot express.
Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f local = QuaternionToMatrix3x3(m_LocalRotation);
    Matrix3x3f scale;
    scale.SetScale(m_LocalScale);
    local.MultiplyInPlace(scale);
    Transform* parent = GetParent();
    if (parent == nullptr)
        return local;
    Matrix3x3f world = parent->GetWorldRotationAndScale();
    world.MultiplyInPlace(local);
    return world;
}

Matrix3x3f Transform::GetWorldScale() const
{
    // Taking the world rotation out from the left leaves the scale, together with any shear, in
    // the axes of this transform.
    Matrix3x3f m = QuaternionToMatrix3x3(Conjugate(GetRotation()));
    m.MultiplyInPlace(GetWorldRotationAndScale());
    return m;
}

Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f m = GetWorldScale();
    // Keeps the diagonal and drops the shear terms beside it, so the result is exact only when
    // there are none.
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    // The conjugate equals the inverse only for a unit quaternion. The same holds for the other
    // places here that undo a rotation.
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& worldPoint) const
{
    Transform* parent = GetParent();
    // The outermost ancestor is undone first, so the recursion goes up before this level does its
    // work. Each level reverses TransformPoint: subtract the position, rotate back, divide by the
    // scale. With a parent at 5 and scale 2, a world x of 7 becomes (7 - 5) / 2 = 1.
    Vector3f p = parent != nullptr ? parent->InverseTransformPoint(worldPoint) : worldPoint;
    p = RotateVectorByQuat(Conjugate(m_LocalRotation), p - m_LocalPosition);
    if (m_ScaleKind != kNoScaleTransform)
        p = InverseScale(p, m_LocalScale);
    return p;
}

void Transform::SetPosition(const Vector3f& position)
{
    // A resolved null parent is the path of every moved root: no frame of its own.
    if (m_Father.GetWord() != 0)
        return SetPositionBelowParent(position);
    m_LocalPosition = position;
    NotifyTransformChanged(kPositionChanged);
}

void Transform::SetPositionBelowParent(const Vector3f& position)
{
    Transform* parent = GetParent();
    // The parent is tested again: a father still held as the unresolved ID 0 has the word 1,
    // arrives here, and then proves to be null.
    m_LocalPosition = parent != nullptr ? parent->InverseTransformPoint(position) : position;
    NotifyTransformChanged(kPositionChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    Transform* parent = GetParent();
    // Removes the parent's world rotation from the left, so that the parent's rotation times the
    // stored one gives the wanted world rotation.
    m_LocalRotation = NormalizeSafe(parent != nullptr ? Conjugate(parent->GetRotation()) * rotation : rotation);
    NotifyTransformChanged(kRotationChanged);
}

void Transform::SetRotationSafe(const Quaternionf& rotation)
{
    Transform* parent = GetParent();
    // Stored without normalising, which is the difference from SetRotation: a quaternion that is
    // not of unit length stays so.
    m_LocalRotation = parent != nullptr ? Conjugate(parent->GetRotation()) * rotation : rotation;
    NotifyTransformChanged(kRotationChanged);
}

void Transform::SetRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    // With the scale set to one, the matrix below holds the parents' part and the local rotation
    // alone. Its inverse times the wanted matrix leaves the local scale: below a parent of scale
    // 2, a wanted world scale of 6 gives 0.5 * 6 = 3.
    m_LocalScale = Vector3f::one;
    Matrix3x3f m = GetWorldRotationAndScale();
    m.Invert();
    m.MultiplyInPlace(worldRotationAndScale);
    // Only the diagonal is kept, so a world matrix whose shear this transform cannot reproduce is
    // approximated.
    m_LocalScale = Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
    RecalculateScaleKind();
    NotifyTransformChanged(kPositionRotationAndScaleChanged);
}

// Stores the values and does nothing else: the callers decide on the notification, and with it on
// clearing the cached matrices.
void Transform::SetPositionAndRotationInternal(const Vector3f& position, const Quaternionf& rotation, bool normalize)
{
    Transform* parent = GetParent();
    if (parent != nullptr)
    {
        m_LocalPosition = parent->InverseTransformPoint(position);
        m_LocalRotation = Conjugate(parent->GetRotation()) * rotation;
    }
    else
    {
        m_LocalPosition = position;
        m_LocalRotation = rotation;
    }
    if (normalize)
        m_LocalRotation = NormalizeSafe(m_LocalRotation);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationInternal(position, rotation, true);
    NotifyTransformChanged(kPositionAndRotationChanged);
}

void Transform::SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationInternal(position, rotation, false);
    NotifyTransformChanged(kPositionAndRotationChanged);
}

// Neither sends a message nor clears a cached matrix, here or in the children. Until something
// else invalidates them, matrix queries answer with the earlier state.
void Transform::SetPositionAndRotationSilent(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationInternal(position, rotation, true);
}

void Transform::SetPositionWithLocalOffset(const Vector3f& worldTarget, const Vector3f& localPoint)
{
    // Moves the transform so that the local point lands on the target. With the position at 1, the
    // point at 3 and a target of 10, the new position is 1 + 10 - 3 = 8, which carries the point
    // to 10.
    SetPosition(GetPosition() + worldTarget - TransformPoint(localPoint));
}

void Transform::RotateAroundLocal(const Vector3f& localAxis, float angle)
{
    // Compares the squared length, and keeps Normalize below from dividing by a length near zero.
    if (SqrMagnitude(localAxis) <= Vector3f::epsilon)
        return;
    const Vector3f axis = Normalize(localAxis);
    // The new turn multiplies from the left, so the axis is read in the space the local rotation
    // maps into, that is the parent's.
    m_LocalRotation = Normalize(AxisAngleToQuaternion(axis, angle) * m_LocalRotation);
    NotifyTransformChanged(kRotationChanged);
}

void Transform::RotateAround(const Vector3f& worldAxis, float angle)
{
    // The axis is brought into this transform's own space, and the turn is then multiplied from
    // the right. Together this equals a turn about the world axis, without touching the parents'
    // rotations.
    const Vector3f local = InverseTransformDirection(worldAxis);
    if (SqrMagnitude(local) <= Vector3f::epsilon)
        return;
    const Vector3f axis = Normalize(local);
    m_LocalRotation = Normalize(m_LocalRotation * AxisAngleToQuaternion(axis, angle));
    NotifyTransformChanged(kRotationChanged);
}

// ---- Matrices --------------------------------------------------------------------------------

void Transform::GetLocalMatrix(Matrix4x4f& out) const
{
    // A scale within the tolerance counts as exactly one: a factor of 1.00005 is left out of the
    // matrix altogether.
    if (m_ScaleKind == kNoScaleTransform)
        out.SetTranslationRotation(m_LocalPosition, m_LocalRotation);
    else
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
}

// The world matrix of a transform without a parent is its local matrix. Its rotation-and-scale
// part depends on the local rotation, scale and scale kind alone, and its translation is the
// local position as it is: when the first three are the ones the cached part was built from,
// writing the translation gives the very matrix GetLocalMatrix would. That case is inline
// (RewriteRootTranslation), the path of every moved root; this one builds the whole matrix.
TransformType Transform::ComputeRootLocalToWorld(Matrix4x4f& out) const
{
    GetLocalMatrix(m_CachedMatrix);
    // Remember what the rotation-and-scale part was built from, so that a later move of this root
    // can be recognised as a change of translation alone.
    m_CachedLinearRotation = m_LocalRotation;
    m_CachedLinearScale = m_LocalScale;
    m_CachedLinearScaleKind = m_ScaleKind;
    m_CachedLinearIsLocal = 1;
    CopyMatrix(m_CachedMatrix.GetPtr(), out.GetPtr());
    return TransformType(m_CachedTransformType);
}

// Const by signature, yet it fills the cache fields of this transform and, through the chain, of
// its ancestors, so it counts as a write to the hierarchy. A valid cache answers at once, a child
// goes through its ancestors, and a root rewrites its translation or builds the full matrix.
TransformType Transform::ComputeLocalToWorld(Matrix4x4f& out) const
{
    if (m_HasCachedMatrix)
    {
        CopyMatrix(m_CachedMatrix.GetPtr(), out.GetPtr());
        return TransformType(m_CachedTransformType);
    }
    if (m_Father.Resolve() != nullptr)
        return ComputeLocalToWorldChain(out);
    if (CachedLinearPartIsLocal())
        return RewriteRootTranslation(out);
    // Set before the call, because ComputeRootLocalToWorld returns this field and does not work it
    // out.
    m_CachedTransformType = RootTransformType(m_ScaleKind);
    m_HasCachedMatrix = 1;
    return ComputeRootLocalToWorld(out);
}

// Below an uncached parent: the matrices of this transform and its uncached ancestors.
TransformType Transform::ComputeLocalToWorldChain(Matrix4x4f& out) const
{
    // This transform and its uncached ancestors, nearest first.
    const Transform* stack[kMaxTransformStack];
    int count = 0;
    // Declared outside the loop because startMatrix may point to it until the products below are
    // done.
    Matrix4x4f upward;
    const Matrix4x4f* startMatrix = nullptr;
    TransformTypeAccumulator type;

    const Transform* t = this;
    for (;;)
    {
        stack[count++] = t;
        const Transform* parent = t->GetParent();
        if (parent == nullptr)
            break;
        if (parent->m_HasCachedMatrix)
        {
            startMatrix = &parent->m_CachedMatrix;
            // The cached type already covers every level above, so the walk can stop here.
            type.Add(parent->m_CachedTransformType);
            break;
        }
        // With 40 uncached levels the stack takes the nearest 31, and the upward walk covers the
        // remaining 9. A chain of exactly 31 ends at its root above and never gets here.
        if (count == kMaxTransformStack)
        {
            type.Add(parent->ComputeLocalToWorldUpward(upward));
            startMatrix = &upward;
            break;
        }
        t = parent;
    }

    Matrix4x4f local;
    // Goes from the topmost entry down, as each matrix needs its parent's finished one. Every
    // ancestor on the stack is left with a valid cache, so its other children start from there.
    for (int i = count - 1; i >= 0; --i)
    {
        const Transform* entry = stack[i];
        if (startMatrix != nullptr)
        {
            entry->GetLocalMatrix(local);
            MultiplyMatrix4x4Kernel(startMatrix->GetPtr(), local.GetPtr(), entry->m_CachedMatrix.GetPtr());
        }
        else
            entry->GetLocalMatrix(entry->m_CachedMatrix);
        // Cleared for a root too, as the recorded rotation and scale are not refreshed on this
        // path.
        entry->m_CachedLinearIsLocal = 0;
        type.Add(entry->m_ScaleKind);
        // The accumulator holds the levels down to this entry, so each entry stores its own type
        // and not that of the deepest one.
        entry->m_CachedTransformType = UInt8(type.Get());
        entry->m_HasCachedMatrix = 1;
        startMatrix = &entry->m_CachedMatrix;
    }

    CopyMatrix(m_CachedMatrix.GetPtr(), out.GetPtr());
    return TransformType(m_CachedTransformType);
}

// Needs no stack, whatever the depth: every ancestor is multiplied onto the left of the running
// product. The price is that the ancestors passed on the way keep no matrix; only this transform's
// cache is filled.
TransformType Transform::ComputeLocalToWorldUpward(Matrix4x4f& out) const
{
    // The kinds are met from here upwards; the parity and the OR do not depend on the order.
    TransformTypeAccumulator type;
    type.Add(m_ScaleKind);
    GetLocalMatrix(out);
    Matrix4x4f local;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        if (a->m_HasCachedMatrix)
        {
            // The output is also the right-hand input, here and below, so the kernel must accept
            // overlapping arguments.
            MultiplyMatrix4x4Kernel(a->m_CachedMatrix.GetPtr(), out.GetPtr(), out.GetPtr());
            type.Add(a->m_CachedTransformType);
            break;
        }
        a->GetLocalMatrix(local);
        MultiplyMatrix4x4Kernel(local.GetPtr(), out.GetPtr(), out.GetPtr());
        type.Add(a->m_ScaleKind);
    }
    CopyMatrix(out.GetPtr(), m_CachedMatrix.GetPtr());
    m_CachedLinearIsLocal = 0;
    m_CachedTransformType = UInt8(type.Get());
    m_HasCachedMatrix = 1;
    return TransformType(m_CachedTransformType);
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f m;
    ComputeLocalToWorld(m);
    return m;
}

// Builds the inverse level by level instead of inverting the cached matrix. The inverse of parent
// * TR * S is inverse S * inverse TR * inverse parent, which fixes the order of the products
// below. It recurses to the root on each call, and a zero scale axis stays zero instead of
// becoming infinite.
Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f m;
    m.SetTranslationRotationInverse(m_LocalPosition, m_LocalRotation);
    if (m_ScaleKind != kNoScaleTransform)
    {
        Matrix4x4f inverseScale;
        inverseScale.SetScale(Vector3f(InverseOrZero(m_LocalScale.x), InverseOrZero(m_LocalScale.y), InverseOrZero(m_LocalScale.z)));
        MultiplyMatrix4x4Kernel(inverseScale.GetPtr(), m.GetPtr(), m.GetPtr());
    }
    if (Transform* parent = GetParent())
    {
        const Matrix4x4f parentWorldToLocal = parent->GetWorldToLocalMatrix();
        MultiplyMatrix4x4Kernel(m.GetPtr(), parentWorldToLocal.GetPtr(), m.GetPtr());
    }
    return m;
}

// Leaves the scale out of the axes, but not out of the position: the ancestors' scales still
// decide where the origin lies.
Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f m;
    m.SetTranslationRotation(p, q);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f m;
    m.SetTranslationRotationInverse(p, q);
    return m;
}

namespace
{
// The scale left in a world matrix once its rotation and translation are taken out. The
// product's translation is zero up to rounding and is cleared.
void ExtractWorldScale(const Vector3f& position, const Quaternionf& rotation, const Matrix4x4f& world, Matrix4x4f& out)
{
    Matrix4x4f inverseTR;
    inverseTR.SetTranslationRotationInverse(position, rotation);
    MultiplyMatrix4x4Kernel(inverseTR.GetPtr(), world.GetPtr(), out.GetPtr());
    out.SetPosition(Vector3f::zero);
}
}

TransformType Transform::GetWorldScaleMatrix(Matrix4x4f& out) const
{
    Matrix4x4f world;
    const TransformType type = ComputeLocalToWorld(world);
    // Mirroring needs no test of its own, since ScaleKindOf sets the negative bit together with
    // the non-uniform one.
    if ((type & (kUniformScaleTransform | kNonUniformScaleTransform)) == 0)
    {
        out.SetIdentity();
        return type;
    }
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    ExtractWorldScale(p, q, world, out);
    return type;
}

// Splits the world matrix in one of two ways. Without non-uniform levels, translationRotation
// keeps the scale inside it, scaleMatrix is the identity and uniformScale tells the factor: levels
// of 2 and 3 give 6. With a non-uniform level, translationRotation is free of scale, scaleMatrix
// holds all of it and uniformScale is 1.
TransformType Transform::GetWorldMatrixSplit(Matrix4x4f& translationRotation, Matrix4x4f& scaleMatrix, float& uniformScale) const
{
    TransformTypeAccumulator type;
    type.Add(m_ScaleKind);
    uniformScale = m_LocalScale.x;
    GetLocalMatrix(translationRotation);
    Matrix4x4f local;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        a->GetLocalMatrix(local);
        MultiplyMatrix4x4Kernel(local.GetPtr(), translationRotation.GetPtr(), translationRotation.GetPtr());
        // The x factor stands for all three axes, which holds as long as every level is uniform;
        // otherwise the product is replaced by 1 at the end.
        uniformScale *= a->m_LocalScale.x;
        type.Add(a->m_ScaleKind);
    }

    const TransformType result = type.Get();
    if ((result & kNonUniformScaleTransform) == 0)
    {
        scaleMatrix.SetIdentity();
        return result;
    }
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    const Matrix4x4f product = translationRotation;
    ExtractWorldScale(p, q, product, scaleMatrix);
    // Overwrites the full product with position and rotation alone, now that its scale has been
    // moved to scaleMatrix.
    translationRotation.SetTranslationRotation(p, q);
    uniformScale = 1.0f;
    return result;
}

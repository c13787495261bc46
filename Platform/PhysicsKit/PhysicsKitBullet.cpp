// The physics kit on Bullet. Every actor is one collision object on a compound shape, so that
// the actor's frame can differ from Bullet's centre of mass and each kit shape keeps its own
// group and user data as a compound child. Trigger shapes are collision objects of their own
// without contact response that follow their actor, so that triggers never carry mass.
// Contact and trigger begin/stay/end are derived from Bullet's manifolds after every step.
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <string>
#include <vector>
#include <btBulletDynamicsCommon.h>
#include <LinearMath/btPoolAllocator.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

// Wraps Bullet objects behind the kit's SDK, scene, actor, shape and controller interfaces; user
// pointers and user indices on the Bullet side lead back to the wrappers. Shape, group and
// material edits funnel through ActorImpl::RebuildShapes, which refreshes the compound, the
// trigger objects and the filter words the collision filters read. A frame calls Simulate, then
// FetchResults: a tick callback prepares bodies and triggers before each internal step, and
// FetchResults compares touching pairs with those of the previous fetch. Scenes must be released
// before the SDK, because their shapes lower use counts in meshes the SDK deletes.
extern btScalar gDeactivationTime;

namespace PhysicsKit
{
namespace
{
    // Stored as the user index of a Bullet collision object and decides how its user pointer is
    // cast back: ActorImpl for an actor object, ShapeImpl for a trigger object. An object with
    // neither value is skipped by ActorOf and TriggerOf, which then answer null.
    enum ObjectKind
    {
        kActorObject = 1,
        kTriggerObject = 2
    };
    // The user index of a Bullet shape shared by several actors (SceneImpl::ShareShape).
    const int kSharedShape = 1;

    // An actor object's filter word (its user index 3: these bits, and the actor group in the
    // upper half), kept next to its shapes' group bits (user index 2), so that the pair filter
    // and the reports read the two objects and not their actors.
    enum ActorFilterBits
    {
        // The two flag bits sit below the group, so the words of two objects can be or-ed and
        // tested at once. A moving actor of group 3 has the word 0x00030001.
        kFilterMoving = 1,
        kFilterCollisionDisabled = 2,
        kFilterGroupShift = 16
    };
    // The word is made unsigned before the shift, so a group with its top bit set comes back
    // whole: group 0x8001 is stored as a negative int, and a signed shift would drag the sign
    // along.
    uint16_t ActorGroupOf(const btCollisionObject* o) { return uint16_t(uint32_t(o->getUserIndex3()) >> kFilterGroupShift); }

    const float kDefaultSkinWidth = 0.025f;
    // Contact manifolds and collision algorithms held ready per scene.
    const int kContactPoolSize = 128;
    // The kit's defaults, stated rather than taken from Bullet: sleep velocities 0.15 and 0.14
    // (stored squared), bounce threshold 2 (stored negated), maximum angular velocity 7.
    const float kDefaultSleepLinear = 0.15f;
    const float kDefaultSleepAngular = 0.14f;
    const float kDefaultBounceThreshold = 2.0f;
    const float kDefaultMaxAngularVelocity = 7.0f;
    // Bodies fall asleep after resting this long (the kit's wake counter).
    const float kWakeCounter = 0.4f;

    btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
    Vec3 FromBt(const btVector3& v) { return Vec3{float(v.x()), float(v.y()), float(v.z())}; }
    btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
    Quat FromBt(const btQuaternion& q) { return Quat{float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }
    // The quaternion is normalized on the way in, because Bullet builds the rotation matrix from
    // it and a quaternion of another length is not a pure rotation.
    btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.orientation).normalized(), ToBt(p.position)); }
    Pose FromBt(const btTransform& t) { return Pose{FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

    bool Finite(float v) { return std::isfinite(v); }
    bool Finite(const Vec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
    bool Finite(const Quat& q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }
    bool IsConcaveType(ShapeType type) { return type == kShapeMesh || type == kShapeHeightField; }
    // The rotation may be off by rounding, but the origin has to be exactly zero. RebuildShapes
    // uses this to decide whether a lone shape can stand in for the compound, and even a small
    // offset would then be lost.
    bool IsIdentity(const btTransform& t)
    {
        const btMatrix3x3& b = t.getBasis();
        const float e = 1e-6f;
        return t.getOrigin().isZero() && std::fabs(b[0][0] - 1) < e && std::fabs(b[1][1] - 1) < e && std::fabs(b[2][2] - 1) < e &&
               std::fabs(b[0][1]) < e && std::fabs(b[0][2]) < e && std::fabs(b[1][0]) < e && std::fabs(b[1][2]) < e &&
               std::fabs(b[2][0]) < e && std::fabs(b[2][1]) < e;
    }

    // The same floats, bit for bit, in the basis and the origin.
    bool SameTransform(const btTransform& a, const btTransform& b)
    {
        // Compares three scalars per row and leaves out the fourth, which is padding in Bullet's
        // vectors. Being a comparison of bits, it tells 0 from -0, so callers have to compare with
        // a value made the same way, as SetCenterOfMass does with IdentityInverse.
        for (int r = 0; r < 3; ++r)
            if (std::memcmp(&a.getBasis()[r][0], &b.getBasis()[r][0], 3 * sizeof(btScalar)) != 0)
                return false;
        return std::memcmp(&a.getOrigin()[0], &b.getOrigin()[0], 3 * sizeof(btScalar)) == 0;
    }

    // Mesh shapes have no closed volume of their own: their bounds stand in for it.
    float ShapeVolume(const ShapeDesc& d, const btCollisionShape& shape)
    {
        const float pi = 3.14159265f;
        switch (d.type)
        {
        // The dimensions are half extents, hence the factor 8: half extents of 1, 1 and 0.5 make a
        // box of 2 by 2 by 1 with volume 4, and 8 * 0.5 is 4.
        case kShapeBox: return 8.0f * d.dimensions.x * d.dimensions.y * d.dimensions.z;
        case kShapeSphere: return 4.0f / 3.0f * pi * d.radius * d.radius * d.radius;
        // A cylinder plus one whole sphere, the two caps together. The height is that of the
        // cylinder alone, so the full capsule is height + 2 * radius tall.
        case kShapeCapsule: return pi * d.radius * d.radius * d.height + 4.0f / 3.0f * pi * d.radius * d.radius * d.radius;
        default: break;
        }
        // Convex hulls take this way as well as meshes and heightfields. The result is an upper
        // estimate that UpdateMassFromShapes uses as a weight when it splits a total mass among
        // shapes.
        btVector3 mn, mx;
        shape.getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 e = mx - mn;
        return float(e.x() * e.y() * e.z());
    }

    // Installed in CreateSdk in place of Bullet's own rule for friction. Surfaces of 0.2 and 0.6
    // rub with 0.4.
    float AverageCombine(const btCollisionObject* a, const btCollisionObject* b)
    {
        return 0.5f * float(a->getFriction() + b->getFriction());
    }
    // The same average for restitution: a ball of 1 on a floor of 0 bounces with 0.5.
    float AverageRestitution(const btCollisionObject* a, const btCollisionObject* b)
    {
        return 0.5f * float(a->getRestitution() + b->getRestitution());
    }
}

Pose IdentityPose()
{
    return Pose{Vec3{0, 0, 0}, Quat{0, 0, 0, 1}};
}

ShapeDesc::ShapeDesc()
    : type(kShapeBox), dimensions{0, 0, 0}, radius(0), height(0), localPose(IdentityPose()), flags(0), group(0),
      material(0), userData(0), convexMesh(nullptr), triangleMesh(nullptr), heightField(nullptr), meshFlags(0),
      heightScale(1), rowScale(1), columnScale(1), materialIndexHighBits(0), holeMaterial(0)
{
}

// Gatekeeper for CreateActor, CreateShape and the size setters, so the code that builds Bullet
// shapes can use the values and the mesh pointers unchecked. Group, flags, material index and user
// data are not judged here. A type outside the enum falls through the switch and is refused.
bool ShapeDesc::IsValid() const
{
    if (!Finite(localPose.position) || !Finite(localPose.orientation))
        return false;
    switch (type)
    {
    case kShapeBox:
        // A flat box is allowed, with one or more half extents of 0, while spheres and capsules
        // need a size above 0.
        return Finite(dimensions) && dimensions.x >= 0 && dimensions.y >= 0 && dimensions.z >= 0;
    case kShapeSphere:
        return Finite(radius) && radius > 0;
    case kShapeCapsule:
        return Finite(radius) && radius > 0 && Finite(height) && height > 0;
    case kShapeConvex:
        return convexMesh != nullptr;
    case kShapeMesh:
        return triangleMesh != nullptr;
    case kShapeHeightField:
    {
        // Row and column scales may be negative, which mirrors the field, but not close to 0. The
        // height scale has to be positive.
        const float epsilon = 1.1920929e-7f;
        // Material indices are 16 bits: 7 from the sample, 9 from the shape; holes use a sample's 7.
        return heightField != nullptr && Finite(heightScale) && heightScale > epsilon && Finite(rowScale) &&
               std::fabs(rowScale) > epsilon && Finite(columnScale) && std::fabs(columnScale) > epsilon &&
               materialIndexHighBits < 0x200 && holeMaterial < 0x80;
    }
    }
    return false;
}

CapsuleControllerDesc::CapsuleControllerDesc()
    : position{0, 0, 0}, upDirection(1), slopeLimit(0.707f), skinWidth(0.1f), stepOffset(0.5f), callback(nullptr),
      interactionMode(0), userData(0), radius(0), height(0), climbingMode(0)
{
}

// The axis has to be y because Move splits its displacement into a y part and an x-z part, and
// Bullet's plain capsule stands along y. A default description fails here until radius and height
// are set.
bool CapsuleControllerDesc::IsValid() const
{
    return upDirection == 1 && Finite(radius) && radius > 0 && Finite(height) && height > 0 && Finite(skinWidth) &&
           skinWidth >= 0 && Finite(stepOffset) && stepOffset >= 0 && Finite(slopeLimit) && slopeLimit >= 0 &&
           std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
}

// The three values of -1 mark "not given": the actor's constructor then takes the SDK's
// parameters. A 0 is a given value and is kept, so it does not select the default.
BodyDesc::BodyDesc()
    : mass(0), linearDamping(0), angularDamping(0.05f), massSpaceInertia{0, 0, 0}, solverIterationCount(4), flags(0),
      linearVelocity{0, 0, 0}, angularVelocity{0, 0, 0}, maxAngularVelocity(-1), sleepLinearVelocity(-1),
      sleepAngularVelocity(-1)
{
}

ActorDesc::ActorDesc() : globalPose(IdentityPose()), body(nullptr), group(0), userData(0) {}

MaterialDesc::MaterialDesc() : dynamicFriction(0), staticFriction(0), restitution(0), anisotropyDirection{1, 0, 0}, flags(0) {}

class SdkImpl;
class SceneImpl;
class ActorImpl;

namespace
{
    // An unordered pair of actors, or an ordered (trigger, other) pair of shapes.
    struct PairKey
    {
        // The pointers serve as identities and are not followed by the key, so a key can be
        // compared or looked up without touching the objects behind it.
        const void* a;
        const void* b;
        bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
    };
    struct PairKeyHash
    {
        size_t operator()(const PairKey& k) const
        {
            // The two halves are mixed unequally, so (a, b) and (b, a) generally get different
            // hashes. Trigger pairs are ordered, and unordered actor pairs are sorted by Unordered
            // before they get here.
            const size_t h = std::hash<const void*>()(k.a);
            return h ^ (std::hash<const void*>()(k.b) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
        }
    };
    // Puts the lower address first, so both orders of the same two actors give one key. Without it
    // a pair could be counted as ended and begun again when Bullet swaps its two bodies.
    PairKey Unordered(const void* a, const void* b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }
}

class ConvexMeshImpl : public ConvexMesh
{
public:
    int GetVertexCount() const override { return int(m_Points.size() / 3); }
    // Raised and lowered by ShapeImpl::AddReference. While it is not 0 the SDK refuses to release
    // the mesh.
    int GetReferenceCount() const override { return m_References; }
    ~ConvexMeshImpl() override {}

    std::vector<float> m_Points;
    int m_References = 0;
};

class TriangleMeshImpl : public TriangleMesh
{
public:
    int GetTriangleCount() const override { return int(m_Indices.size() / 3); }
    int GetReferenceCount() const override { return m_References; }
    ~TriangleMeshImpl() override {}

    // Has to run after the vertex and index vectors are filled: Bullet's array object keeps
    // pointers into them, so a later resize of either vector would leave the tree reading freed
    // memory. The tree is built once here and shared by the wrappers of the shapes that use the
    // mesh.
    void Build()
    {
        m_Array.reset(new btTriangleIndexVertexArray(int(m_Indices.size() / 3), m_Indices.data(), 3 * int(sizeof(int)),
                                                     int(m_Vertices.size() / 3), m_Vertices.data(), 3 * int(sizeof(float))));
        m_Bvh.reset(new btBvhTriangleMeshShape(m_Array.get(), true));
    }

    std::vector<float> m_Vertices;
    std::vector<int> m_Indices;
    std::unique_ptr<btTriangleIndexVertexArray> m_Array;
    // Declared after the arrays it reads, so it is destroyed before them.
    std::unique_ptr<btBvhTriangleMeshShape> m_Bvh;
    int m_References = 0;
};

// Bullet's heightfield runs its first index along x and keeps rows of constant z, the kit's
// samples the other way round: the heights are kept transposed.
class HeightFieldImpl : public HeightField
{
public:
    int GetRows() const override { return m_Rows; }
    int GetColumns() const override { return m_Columns; }
    float GetSampleHeight(int row, int column) const override
    {
        if (row < 0 || row >= m_Rows || column < 0 || column >= m_Columns)
            return 0.0f;
        // The stored grid runs along the rows first. With 3 rows and 2 columns, sample (1, 0) lies
        // at 0 * 3 + 1 = 1, while in the description it was at 1 * 2 + 0 = 2.
        return float(m_Heights[size_t(column) * size_t(m_Rows) + size_t(row)]);
    }
    bool LoadFromDesc(const HeightFieldDesc& desc) override;
    int GetReferenceCount() const override { return m_References; }
    ~HeightFieldImpl() override {}

    // A cell needs two rows and two columns, so a single line of samples is refused. The stride
    // may be larger than a sample, which lets the samples sit inside bigger records.
    static bool Valid(const HeightFieldDesc& desc)
    {
        return desc.format == kHeightFieldFormatS16TM && desc.nbRows >= 2 && desc.nbColumns >= 2 &&
               desc.nbRows <= 0x10000 && desc.nbColumns <= 0x10000 && desc.sampleStride >= sizeof(HeightFieldSample) &&
               desc.samples != nullptr;
    }

    int m_Rows = 0;
    int m_Columns = 0;
    std::vector<short> m_Heights;
    short m_Min = 0;
    short m_Max = 0;
    int m_References = 0;
};

bool HeightFieldImpl::LoadFromDesc(const HeightFieldDesc& desc)
{
    if (!Valid(desc))
        return false;
    // Shapes read the samples in place: while they exist the grid keeps its size.
    if (m_References > 0 && (int(desc.nbRows) != m_Rows || int(desc.nbColumns) != m_Columns))
        return false;
    m_Rows = int(desc.nbRows);
    m_Columns = int(desc.nbColumns);
    // With an unchanged grid size this refills the existing storage, so the address the Bullet
    // shapes were given stays valid.
    m_Heights.assign(size_t(m_Rows) * size_t(m_Columns), 0);
    // Start values at the far ends of the range, so the first sample replaces both. Bullet shapes
    // copy the range when they are made, so a field with new extremes needs its shapes rebuilt.
    m_Min = 32767;
    m_Max = -32768;
    const uint8_t* bytes = static_cast<const uint8_t*>(desc.samples);
    for (int i = 0; i < m_Rows; ++i)
        for (int j = 0; j < m_Columns; ++j)
        {
            HeightFieldSample sample;
            // Copied byte by byte, because a free stride means the sample need not be aligned for
            // a 16-bit read.
            std::memcpy(&sample, bytes + (size_t(i) * size_t(m_Columns) + size_t(j)) * desc.sampleStride, sizeof(sample));
            m_Heights[size_t(j) * size_t(m_Rows) + size_t(i)] = sample.height;
            m_Min = std::min(m_Min, sample.height);
            m_Max = std::max(m_Max, sample.height);
        }
    return true;
}

// One kit shape: the description is the master copy, and the Bullet shape is derived from it. The
// actor owns the object and deletes it. Setters change the description and then have the actor
// rebuild, so that compound, filter bits and triggers agree with it.
class ShapeImpl : public Shape
{
public:
    ShapeImpl(ActorImpl& actor, const ShapeDesc& desc);
    ~ShapeImpl() override;

    ShapeType GetType() const override { return m_Desc.type; }
    Actor& GetActor() const override;
    void SetFlag(uint32_t flag, bool value) override;
    // Asks for every bit in the argument. A shape with just kTriggerOnEnter is a trigger by
    // IsTrigger, yet answers false for kTriggerEnable.
    bool GetFlag(uint32_t flag) const override { return (m_Desc.flags & flag) == flag; }
    uint32_t GetFlags() const override { return m_Desc.flags; }
    void SetGroup(uint16_t group) override;
    uint16_t GetGroup() const override { return m_Desc.group; }
    void SetLocalPose(const Pose& pose) override;
    Pose GetLocalPose() const override { return m_Desc.localPose; }
    void SetGlobalPose(const Pose& pose) override;
    Pose GetGlobalPose() const override { return FromBt(GetWorldTransform()); }
    void SetMaterial(uint16_t material) override;
    uint16_t GetMaterial() const override { return m_Desc.material; }
    void SetDimensions(const Vec3& halfExtents) override;
    Vec3 GetDimensions() const override { return m_Desc.dimensions; }
    void SetRadius(float radius) override;
    float GetRadius() const override { return m_Desc.radius; }
    void SetHeight(float height) override;
    float GetHeight() const override { return m_Desc.height; }
    void GetWorldBounds(Vec3& min, Vec3& max) const override;
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) const override;
    void SetUserData(uintptr_t data) override { m_Desc.userData = data; }
    uintptr_t GetUserData() const override { return m_Desc.userData; }
    // The three mesh getters check the type, so a pointer left in a description of another type is
    // not handed out and not counted as a use.
    ConvexMesh* GetConvexMesh() const override { return m_Desc.type == kShapeConvex ? m_Desc.convexMesh : nullptr; }
    TriangleMesh* GetTriangleMesh() const override { return m_Desc.type == kShapeMesh ? m_Desc.triangleMesh : nullptr; }
    HeightField* GetHeightField() const override { return m_Desc.type == kShapeHeightField ? m_Desc.heightField : nullptr; }
    uint32_t GetMeshFlags() const override { return m_Desc.meshFlags; }

    bool IsConcave() const { return m_Desc.type == kShapeMesh || m_Desc.type == kShapeHeightField; }
    // The Bullet shape's frame within the kit shape's: a heightfield is centred on its bounds by
    // Bullet, the kit's starts at its first sample at height 0.
    btTransform GetCollisionTransform() const { return GetWorldTransform() * m_Offset; }
    void MakeBtShape();
    void AddReference(int delta);
    // Set by MakeBtShape. Everything that places the Bullet shape has to include it: the compound
    // child, the trigger object, the bounds, the ray test and the mass computation.
    btTransform m_Offset = btTransform::getIdentity();

    // Any one of the three report bits makes a trigger. Such a shape leaves the compound, so it
    // adds no mass, no group bit and no contact.
    bool IsTrigger() const { return (m_Desc.flags & kTriggerEnable) != 0; }
    btTransform GetWorldTransform() const;
    void RebuildGeometry();

    ActorImpl& m_Actor;
    ShapeDesc m_Desc;
    // Owned here even while the compound or a trigger object points at it, so both have to let go
    // before it is replaced.
    std::unique_ptr<btCollisionShape> m_BtShape;
    // Declared after the Bullet shape and so destroyed before it. The destructor takes it out of
    // the world first.
    std::unique_ptr<btCollisionObject> m_TriggerObject;   // trigger shapes only
};

// Aligned to a cache line, so that the members every step reads share one.
class alignas(64) ActorImpl final : public Actor
{
public:
    ActorImpl(SceneImpl& scene, const ActorDesc& desc);
    ~ActorImpl() override;

    bool IsDynamic() const override { return m_Body != nullptr; }
    Pose GetGlobalPose() const override { return FromBt(GetActorTransform()); }
    void SetGlobalPose(const Pose& pose) override;
    void SetGlobalPosition(const Vec3& position) override
    {
        Pose p = GetGlobalPose();
        p.position = position;
        SetGlobalPose(p);
    }
    void SetGlobalOrientation(const Quat& orientation) override
    {
        Pose p = GetGlobalPose();
        p.orientation = orientation;
        SetGlobalPose(p);
    }
    void MoveGlobalPose(const Pose& pose) override;
    void MoveGlobalPosition(const Vec3& position) override
    {
        // Builds on a target that is still pending, so a call for the position followed by one for
        // the orientation adds up to one pose. Starting from the current pose would throw the
        // first half away.
        Pose p = m_HasTarget ? FromBt(m_Target) : GetGlobalPose();
        p.position = position;
        MoveGlobalPose(p);
    }
    void MoveGlobalOrientation(const Quat& orientation) override
    {
        Pose p = m_HasTarget ? FromBt(m_Target) : GetGlobalPose();
        p.orientation = orientation;
        MoveGlobalPose(p);
    }

    Shape* CreateShape(const ShapeDesc& desc) override;
    void ReleaseShape(Shape& shape) override;
    int GetShapeCount() const override { return int(m_Shapes.size()); }
    Shape* GetShape(int index) const override { return index >= 0 && index < int(m_Shapes.size()) ? m_Shapes[index] : nullptr; }

    void SetGroup(uint16_t group) override;
    uint16_t GetGroup() const override { return m_Group; }
    void RaiseActorFlag(uint32_t flag) override;
    void ClearActorFlag(uint32_t flag) override;
    bool ReadActorFlag(uint32_t flag) const override { return (m_ActorFlags & flag) == flag; }

    void SetMass(float mass) override;
    float GetMass() const override { return m_Body ? m_Mass : 0.0f; }
    bool UpdateMassFromShapes(float density, float totalMass) override;
    void SetCMassOffsetLocalPose(const Pose& pose) override;
    Pose GetCMassLocalPose() const override { return FromBt(m_CenterOfMass); }
    void SetMassSpaceInertiaTensor(const Vec3& inertia) override;
    Vec3 GetMassSpaceInertiaTensor() const override { return m_Body ? m_Inertia : Vec3{0, 0, 0}; }
    void SetLinearDamping(float damping) override;
    float GetLinearDamping() const override { return m_Body ? float(m_Body->getLinearDamping()) : 0.0f; }
    void SetAngularDamping(float damping) override;
    float GetAngularDamping() const override { return m_Body ? float(m_Body->getAngularDamping()) : 0.0f; }
    void SetLinearVelocity(const Vec3& velocity) override;
    Vec3 GetLinearVelocity() const override { return m_Body ? FromBt(m_Body->getLinearVelocity()) : Vec3{0, 0, 0}; }
    void SetAngularVelocity(const Vec3& velocity) override;
    Vec3 GetAngularVelocity() const override { return m_Body ? FromBt(m_Body->getAngularVelocity()) : Vec3{0, 0, 0}; }
    void SetMaxAngularVelocity(float value) override { m_MaxAngularVelocity = value; }
    float GetMaxAngularVelocity() const override { return m_Body ? m_MaxAngularVelocity : 0.0f; }
    void SetSleepLinearVelocity(float value) override;
    float GetSleepLinearVelocity() const override { return m_Body ? float(m_Body->getLinearSleepingThreshold()) : 0.0f; }
    void SetSleepAngularVelocity(float value) override;
    float GetSleepAngularVelocity() const override { return m_Body ? float(m_Body->getAngularSleepingThreshold()) : 0.0f; }
    void SetSolverIterationCount(int count) override { m_SolverIterations = count; }
    int GetSolverIterationCount() const override { return m_Body ? m_SolverIterations : 0; }
    void WakeUp(float wakeCounter) override;
    void PutToSleep() override;
    bool IsSleeping() const override;
    void RaiseBodyFlag(uint32_t flag) override { SetBodyFlags(m_BodyFlags | flag); }
    void ClearBodyFlag(uint32_t flag) override { SetBodyFlags(m_BodyFlags & ~flag); }
    // Like GetFlag, it wants all the bits asked for, so kBodyFrozenMask answers true only when all
    // six axes are frozen.
    bool ReadBodyFlag(uint32_t flag) const override { return m_Body != nullptr && (m_BodyFlags & flag) == flag; }
    void AddForce(const Vec3& force, ForceMode mode, bool wakeUp) override;
    void AddForceAtPos(const Vec3& force, const Vec3& position, ForceMode mode, bool wakeUp) override;
    bool SaveBodyToDesc(BodyDesc& desc) const override;

    void SetUserData(uintptr_t data) override { m_UserData = data; }
    uintptr_t GetUserData() const override { return m_UserData; }

    // Bullet's transform is that of the centre of mass: object = actor * centre. This undoes it.
    // With the centre at (0, 1, 0) and the object at (5, 3, 0), unrotated, the actor is at (5, 2,
    // 0).
    btTransform GetActorTransform() const { return m_Object->getWorldTransform() * CenterOfMassInverse(); }
    // The inverse of the centre of mass: for most actors that of the identity, shared by all.
    const btTransform& CenterOfMassInverse() const { return m_CenterOfMassAtOrigin ? IdentityInverse() : m_CenterOfMassInverse; }
    // Taken from inverse() rather than written as the identity, because negating a zero origin can
    // give -0, and the bitwise comparison in SetCenterOfMass would then miss.
    static const btTransform& IdentityInverse()
    {
        static const btTransform inverse = btTransform::getIdentity().inverse();
        return inverse;
    }
    // The one place that sets the centre, its inverse and the shortcut flag, which have to agree.
    // It moves nothing: callers read the actor's pose before the call and place the object again
    // after it, since GetActorTransform already uses the new inverse.
    void SetCenterOfMass(const btTransform& centerOfMass)
    {
        m_CenterOfMass = centerOfMass;
        m_CenterOfMassInverse = centerOfMass.inverse();
        m_CenterOfMassAtOrigin = SameTransform(m_CenterOfMassInverse, IdentityInverse());
    }
    void RebuildShapes();
    // Kept inline so that actors without triggers cost one comparison per step.
    void SyncTriggers()
    {
        if (m_TriggerCount != 0)
            SyncTriggerObjects();
    }
    void SyncTriggerObjects();
    void UpdateFilter();
    // The first line of the record: the step's members.
    void Prefetch() const
    {
        __builtin_prefetch(this);
    }
    void ApplyGravity();
    void SetBodyFlags(uint32_t flags);
    // Before each internal step: a kinematic body takes the velocity to its target, a moving one
    // spins no faster than its maximum.
    void PreStep(float dt)
    {
        // Static actors have no body and nothing to prepare.
        if (m_Body == nullptr)
            return;
        if (IsKinematic())
        {
            PreStepKinematic(dt);
            return;
        }
        const btVector3 w = m_Body->getAngularVelocity();
        const float speed = float(w.length());
        // Scales the vector and so keeps the axis: at speed 14 with a maximum of 7 it is halved. A
        // maximum of 0 or less means no limit, which also keeps the division away from a speed of
        // 0.
        if (m_MaxAngularVelocity > 0 && speed > m_MaxAngularVelocity)
            m_Body->setAngularVelocity(w * (m_MaxAngularVelocity / speed));
    }
    void PreStepKinematic(float dt);
    // The body flag decides, and UpdateFilter copies the outcome into the filter word. A change of
    // m_BodyFlags therefore has to be followed by UpdateFilter, as SetBodyFlags does.
    bool IsKinematic() const { return m_Body != nullptr && (m_BodyFlags & kBodyKinematic) != 0; }
    // Moving: dynamic and not kinematic.
    bool IsMoving() const { return m_Body != nullptr && !IsKinematic(); }
    void ApplyMassProps();
    void AddToWorld();
    void RemoveFromWorld();

    // The members every step reads come first, in the actor's first cache line.
    std::unique_ptr<btCollisionObject> m_Object;
    // A plain pointer to what m_Object owns, null for a static actor. It doubles as the test for
    // "dynamic", which here includes kinematic actors.
    btRigidBody* m_Body;   // m_Object when dynamic
    uint32_t m_BodyFlags;
    float m_MaxAngularVelocity;
    int m_TriggerCount;     // shapes with a trigger object of their own
    bool m_HasTarget;
    bool m_CenterOfMassAtOrigin;   // its inverse is the identity's, to the bit
    btTransform m_CenterOfMassInverse;
    SceneImpl& m_Scene;
    std::unique_ptr<btCompoundShape> m_Compound;
    // Owned: created in the constructor and CreateShape, deleted in ReleaseShape and the
    // destructor.
    std::vector<ShapeImpl*> m_Shapes;
    btTransform m_CenterOfMass;
    uint16_t m_Group;
    uint32_t m_ActorFlags;
    // The mass the caller set. Bullet is given 0 while the body is kinematic, so this copy is what
    // brings the mass back afterwards.
    float m_Mass;
    Vec3 m_Inertia;
    int m_SolverIterations;
    // The pose of the actor's own frame, without the centre of mass; meaningful while m_HasTarget
    // is set.
    btTransform m_Target;
    uintptr_t m_UserData;
    uint32_t m_GroupBits;   // union of the non-trigger shapes' groups
    // Guards AddToWorld and RemoveFromWorld against running twice, and tells RebuildShapes whether
    // there are pairs and bounds to refresh.
    bool m_InWorld;
    class ControllerImpl* m_Controller = nullptr;   // the controller this actor moves for, if any
    // Counts as one use in the scene's table and has to be given back through UnshareShape.
    btCollisionShape* m_SharedShape = nullptr;      // the collision shape when shared, else null
};

// Fixed-size blocks from the configuration's small pool first, then from pools added as the
// scene needs them, each as large as all before it together. A scene of many pairs keeps its
// manifolds and pair algorithms side by side in a few blocks of memory, as one large pool
// would, while a new scene pays only for the small one.
class GrowingPool
{
public:
    // The first pool belongs to Bullet's configuration and is not freed here; the added ones are
    // owned.
    explicit GrowingPool(btPoolAllocator* first) : m_First(first), m_Capacity(first->getMaxCount()) {}

    // A pool with a free block, the earliest one, added when all are full.
    btPoolAllocator* WithRoom()
    {
        if (m_First->getFreeCount() > 0)
            return m_First;
        for (const std::unique_ptr<btPoolAllocator>& pool : m_Added)
            if (pool->getFreeCount() > 0)
                return pool.get();
        // Doubles the total each time: starting from 128 blocks, the added pools have 128, 256 and
        // 512, for totals of 256, 512 and 1024. Existing pools stay where they are, because live
        // blocks cannot move.
        const int count = std::max(m_Capacity, 64);
        m_Added.emplace_back(new btPoolAllocator(m_First->getElementSize(), count));
        m_Capacity += count;
        return m_Added.back().get();
    }
    // The pool holding the block; the first one for a block of none (from the heap).
    btPoolAllocator* Holding(void* block)
    {
        // Searches the added pools only when the first does not hold the block. For a heap block
        // the first pool is handed back, and Bullet's own check of the address then frees it on
        // the heap.
        if (!m_First->validPtr(block))
            for (const std::unique_ptr<btPoolAllocator>& pool : m_Added)
                if (pool->validPtr(block))
                    return pool.get();
        return m_First;
    }
    // After a block went back to the pool. A pool hands out the block freed last first: once
    // all of a scene's pairs are gone, the next ones would lie in the order the last ones were
    // freed, scattered over the pool. A pool with no block in use hands them out from its start
    // again, in address order, as a new one does.
    static void Released(btPoolAllocator& pool)
    {
        if (pool.getUsedCount() != 0)
            return;
        // Relies on the pool's free list being a stack. All blocks are taken so that the list is
        // empty, then given back from the last to the first, which leaves block 0 on top and the
        // rest behind it in address order.
        const int count = pool.getMaxCount();
        for (int i = 0; i < count; ++i)
            pool.allocate(0);
        unsigned char* start = pool.getPoolAddress();
        for (int i = count; i-- > 0;)
            pool.freeMemory(start + size_t(i) * size_t(pool.getElementSize()));
    }

private:
    btPoolAllocator* m_First;
    std::vector<std::unique_ptr<btPoolAllocator>> m_Added;
    int m_Capacity;
};

// Bullet's dispatcher takes manifolds and pair algorithms from the pools it points at and from
// the heap when they are full: each call points it at the right pool of ours for its duration.
class KitDispatcher : public btCollisionDispatcher
{
public:
    // The base class has set its two pool members from the configuration by the time the growing
    // pools copy them.
    KitDispatcher(btCollisionConfiguration* config, SceneImpl& scene)
        : btCollisionDispatcher(config), m_Scene(scene), m_Manifolds(m_persistentManifoldPoolAllocator),
          m_Algorithms(m_collisionAlgorithmPoolAllocator)
    {
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;
    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override
    {
        // The pool member is swapped just for the base call, so Bullet's code for making a
        // manifold runs unchanged on a pool that has a free block.
        PointedAt pointed(m_persistentManifoldPoolAllocator, m_Manifolds.WithRoom());
        return btCollisionDispatcher::getNewManifold(b0, b1);
    }
    void releaseManifold(btPersistentManifold* manifold) override
    {
        // The base class decides between pool and heap by the pool it points at, so it must be
        // pointed at the one that holds this manifold. Otherwise a block from an added pool would
        // be freed as heap memory.
        btPoolAllocator* pool = m_Manifolds.Holding(manifold);
        const bool pooled = pool->validPtr(manifold);
        PointedAt pointed(m_persistentManifoldPoolAllocator, pool);
        btCollisionDispatcher::releaseManifold(manifold);
        if (pooled)
            GrowingPool::Released(*pool);
    }
    void* allocateCollisionAlgorithm(int size) override
    {
        // A block larger than the pool's elements goes straight to the aligned heap. It is found
        // in no pool later, and freeCollisionAlgorithm lets Bullet free it there.
        if (size > m_collisionAlgorithmPoolAllocator->getElementSize())
            return btAlignedAlloc(size_t(size), 16);
        PointedAt pointed(m_collisionAlgorithmPoolAllocator, m_Algorithms.WithRoom());
        return btCollisionDispatcher::allocateCollisionAlgorithm(size);
    }
    void freeCollisionAlgorithm(void* block) override
    {
        btPoolAllocator* pool = m_Algorithms.Holding(block);
        const bool pooled = pool->validPtr(block);
        PointedAt pointed(m_collisionAlgorithmPoolAllocator, pool);
        btCollisionDispatcher::freeCollisionAlgorithm(block);
        if (pooled)
            GrowingPool::Released(*pool);
    }
    SceneImpl& m_Scene;

private:
    // Points the dispatcher's pool member elsewhere until the end of the scope.
    struct PointedAt
    {
        // The member is held by reference and restored by the destructor, so the base class sees
        // its own pool again on every way out of the scope.
        PointedAt(btPoolAllocator*& member, btPoolAllocator* pool) : m_Member(member), m_Was(member) { member = pool; }
        ~PointedAt() { m_Member = m_Was; }
        btPoolAllocator*& m_Member;
        btPoolAllocator* m_Was;
    };
    GrowingPool m_Manifolds;
    GrowingPool m_Algorithms;
};

// Stands in for Bullet's group and mask test when the broadphase finds two overlapping boxes. A
// refused pair is not put in the pair cache, so it costs nothing in later stages.
class KitFilter : public btOverlapFilterCallback
{
public:
    explicit KitFilter(SceneImpl& scene) : m_Scene(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    SceneImpl& m_Scene;
};

class SdkImpl : public Sdk
{
public:
    SdkImpl();
    // Indices outside the table are ignored and read back as 0. Scenes and actors read the table
    // when they need a default, so a change does not reach bodies that already took theirs.
    void SetParameter(int parameter, float value) override
    {
        if (parameter >= 0 && parameter < kParamCount)
            m_Params[parameter] = value;
    }
    float GetParameter(int parameter) const override
    {
        return parameter >= 0 && parameter < kParamCount ? m_Params[parameter] : 0.0f;
    }
    Scene* CreateScene() override;
    void ReleaseScene(Scene& scene) override;
    ConvexMesh* CreateConvexMesh(Stream& stream) override;
    TriangleMesh* CreateTriangleMesh(Stream& stream) override;
    HeightField* CreateHeightField(const HeightFieldDesc& desc) override;
    bool ReleaseConvexMesh(ConvexMesh& mesh) override;
    bool ReleaseTriangleMesh(TriangleMesh& mesh) override;
    bool ReleaseHeightField(HeightField& field) override;
    ~SdkImpl() override;

    // Does nothing without a stream. File and line are those of this method, so the message has to
    // name the operation.
    void Report(const char* message) const
    {
        if (m_Output != nullptr)
            m_Output->ReportError(1, message, __FILE__, __LINE__);
    }

    float m_Params[kParamCount];
    OutputStream* m_Output;
    // The three sets own their meshes. They also let a release recognize by address alone a mesh
    // that is not, or no longer, held here.
    std::unordered_set<ConvexMeshImpl*> m_ConvexMeshes;
    std::unordered_set<TriangleMeshImpl*> m_TriangleMeshes;
    std::unordered_set<HeightFieldImpl*> m_HeightFields;
};

class SceneImpl : public Scene
{
public:
    explicit SceneImpl(SdkImpl& sdk);
    ~SceneImpl() override;

    void SetGravity(const Vec3& gravity) override;
    Vec3 GetGravity() const override { return m_Gravity; }

    Actor* CreateActor(const ActorDesc& desc) override;
    void ReleaseActor(Actor& actor) override;
    int GetActorCount() const override { return int(m_Actors.size()); }
    // Counts by the absence of a body, so the shapes of kinematic actors are not included. Walks
    // all actors on each call.
    int GetStaticShapeCount() const override
    {
        int n = 0;
        for (ActorImpl* a : m_Actors)
            if (!a->IsDynamic())
                n += a->GetShapeCount();
        return n;
    }
    int GetJointCount() const override { return 0; }

    int CreateMaterial(const MaterialDesc& desc) override
    {
        // Reuses the first free slot and appends when there is none. Indices held by shapes
        // therefore keep their meaning, because the list does not close up.
        for (size_t i = 0; i < m_Materials.size(); ++i)
            if (!m_MaterialUsed[i])
            {
                m_Materials[i] = desc;
                m_MaterialUsed[i] = true;
                return int(i);
            }
        m_Materials.push_back(desc);
        m_MaterialUsed.push_back(true);
        return int(m_Materials.size() - 1);
    }
    void SetMaterial(int index, const MaterialDesc& desc) override
    {
        if (index >= 0 && index < int(m_Materials.size()))
        {
            m_Materials[index] = desc;
            // Friction and restitution are copied onto the Bullet objects by RebuildShapes, so the
            // new values reach existing actors through a rebuild. This goes over every actor in
            // the scene and is not a call for each frame.
            for (ActorImpl* a : m_Actors)
                a->RebuildShapes();
        }
    }
    bool GetMaterial(int index, MaterialDesc& desc) const override
    {
        if (index < 0 || index >= int(m_Materials.size()) || !m_MaterialUsed[index])
            return false;
        desc = m_Materials[index];
        return true;
    }
    void ReleaseMaterial(int index) override
    {
        // Index 0 is excluded because MaterialFor falls back to it. The slot is just marked free:
        // actors keep the values copied into their objects until their next rebuild.
        if (index > 0 && index < int(m_Materials.size()))
            m_MaterialUsed[index] = false;
    }
    const MaterialDesc& MaterialFor(int index) const
    {
        // Any unknown, negative or released index gets the default material, so callers need no
        // check of their own.
        return index >= 0 && index < int(m_Materials.size()) && m_MaterialUsed[index] ? m_Materials[index] : m_Materials[0];
    }

    void SetGroupCollisionFlag(int g1, int g2, bool collide) override
    {
        if (g1 < 0 || g1 > 31 || g2 < 0 || g2 > 31)
            return;
        if (collide)
        {
            // Both rows are kept in step, since the tests look at one of them. Groups 2 and 5 set
            // bit 5 in row 2 and bit 2 in row 5.
            m_GroupRows[g1] |= 1u << g2;
            m_GroupRows[g2] |= 1u << g1;
        }
        else
        {
            m_GroupRows[g1] &= ~(1u << g2);
            m_GroupRows[g2] &= ~(1u << g1);
        }
    }
    bool GetGroupCollisionFlag(int g1, int g2) const override
    {
        return g1 >= 0 && g1 <= 31 && g2 >= 0 && g2 <= 31 && ((m_GroupRows[g1] >> g2) & 1u) != 0;
    }
    void SetActorGroupPairFlags(int g1, int g2, uint32_t flags) override
    {
        // Groups below 8 are kept in a small table as well, because the flags are asked for each
        // manifold. The map has one entry per unordered pair: (9, 3) and (3, 9) both use the key
        // (3, 9).
        if (g1 >= 0 && g1 < kFastGroups && g2 >= 0 && g2 < kFastGroups)
            m_FastPairFlags[g1][g2] = m_FastPairFlags[g2][g1] = flags;
        m_PairFlags[std::make_pair(std::min(g1, g2), std::max(g1, g2))] = flags;
    }
    uint32_t GetActorGroupPairFlags(int g1, int g2) const override
    {
        if (g1 >= 0 && g1 < kFastGroups && g2 >= 0 && g2 < kFastGroups)
            return m_FastPairFlags[g1][g2];
        // Reached when either group is 8 or more. A pair that was not set answers 0, which means
        // no reports.
        auto it = m_PairFlags.find(std::make_pair(std::min(g1, g2), std::max(g1, g2)));
        return it != m_PairFlags.end() ? it->second : 0u;
    }

    void SetTriggerReport(TriggerReport* report) override { m_TriggerReport = report; }
    void SetContactReport(ContactReport* report) override { m_ContactReport = report; }
    // The stream belongs to the SDK, so setting it through one scene changes it for the SDK and
    // its other scenes.
    void SetOutputStream(OutputStream* stream) override { m_Sdk.m_Output = stream; }

    Shape* RaycastClosestShape(const Vec3& origin, const Vec3& direction, uint32_t groupMask, float maxDistance,
                               RaycastHit& hit) const override;
    int RaycastAllShapes(const Vec3& origin, const Vec3& direction, RaycastReport& report, uint32_t groupMask,
                         float maxDistance) const override;
    bool RaycastAnyShape(const Vec3& origin, const Vec3& direction, uint32_t groupMask, float maxDistance) const override;
    int OverlapAABBShapes(const Vec3& min, const Vec3& max, bool staticOnly, uint32_t groupMask, Shape** shapes,
                          int maxShapes) const override;

    void Simulate(float elapsedTime) override;
    void FlushStream() override {}
    bool FetchResults(bool block) override;
    void PollForWork() override {}

    bool ObjectsCollide(const btCollisionObject* a, const btCollisionObject* b) const
    {
        // Two actor objects are decided from their filter words; a pair with a trigger needs the
        // longer test, which looks up the shapes and actors.
        return a->getUserIndex() == kActorObject && b->getUserIndex() == kActorObject ? ActorObjectsCollide(a, b)
                                                                                      : OtherObjectsCollide(a, b);
    }
    // Two actors, the common pair: each actor is one object, and its filter word and group bits
    // say the rest.
    bool ActorObjectsCollide(const btCollisionObject* a, const btCollisionObject* b) const
    {
        if (a == b)
            return false;
        // One or-ed word answers both questions: whether either actor has collision disabled, and
        // whether at least one is moving. Two static or kinematic actors leave the moving bit
        // clear and are refused.
        const int filter = a->getUserIndex3() | b->getUserIndex3();
        if ((filter & kFilterCollisionDisabled) != 0 || (filter & kFilterMoving) == 0)
            return false;
        return GroupsCollide(uint32_t(a->getUserIndex2()), uint32_t(b->getUserIndex2()));
    }
    bool OtherObjectsCollide(const btCollisionObject* a, const btCollisionObject* b) const;
    void CountActorGroup(uint16_t group, int delta)
    {
        // Grows to the highest group in use, so the table stays short while group numbers are low.
        // The counts let ReportsFollowed skip groups without actors.
        if (group >= m_ActorsInGroup.size())
            m_ActorsInGroup.resize(size_t(group) + 1, 0);
        m_ActorsInGroup[group] += delta;
    }
    // Whether the last step's manifolds can give a report or a state the next reports build on:
    // trigger shapes (or triggers touching last time), contacts touching last time, or a pair
    // of the scene's actor groups that asks for contact reports.
    bool ReportsFollowed() const
    {
        // The previous lists matter even when the last trigger or reporting pair is gone: the next
        // fetch still has to deliver their leave and end events and then empty the lists.
        if (m_TriggerShapeCount != 0 || !m_PreviousTriggers.empty() || !m_PreviousContacts.empty())
            return true;
        if (m_ContactReport == nullptr)
            return false;
        // The inner loop starts at a because the flags are symmetric, and includes a itself, since
        // two actors of one group can ask for reports.
        for (size_t a = 0; a < m_ActorsInGroup.size(); ++a)
            if (m_ActorsInGroup[a] != 0)
                for (size_t b = a; b < m_ActorsInGroup.size(); ++b)
                    if (m_ActorsInGroup[b] != 0 && GetActorGroupPairFlags(int(a), int(b)) != 0)
                        return true;
        return false;
    }
    void SyncAllTriggers()
    {
        // The scene's count spares the walk over the actors when no shape is a trigger.
        // RebuildShapes and the actor's destructor keep it up to date.
        if (m_TriggerShapeCount != 0)
            for (ActorImpl* a : m_Actors)
                a->SyncTriggers();
    }
    void ReportInvalid(const char* operation) const
    {
        if (m_Sdk.m_Output != nullptr)
            m_Sdk.m_Output->ReportError(1, (std::string(operation) + ": invalid parameter").c_str(), __FILE__, __LINE__);
    }
    bool GroupsCollide(uint32_t bitsA, uint32_t bitsB) const
    {
        // Visits the set bits of A from the lowest: bits & (bits - 1) clears one per round, so
        // 0b101 looks at rows 0 and 2. One colliding pair of groups is enough here; the single
        // children are sorted out later by ChildShapesCollide. No bits on either side means no
        // collision.
        for (uint32_t bits = bitsA; bits != 0; bits &= bits - 1)
            if (m_GroupRows[__builtin_ctz(bits)] & bitsB)
                return true;
        return false;
    }
    void ForgetShape(ShapeImpl* shape);
    // A Bullet shape like the kit shape's own for an actor made of that one shape, shared with
    // the scene's other such actors of the same primitive, size and group: a crowd of identical
    // bodies then steps with one shape record, not one each. Null for shapes of other kinds.
    btCollisionShape* ShareShape(const ShapeImpl& shape);
    void UnshareShape(btCollisionShape* shape);
    struct SharedShapeKey
    {
        // The group is part of the key because the pair callbacks read a group from the Bullet
        // shape, and a shared one can name just one.
        int type;
        uint32_t size[3];   // the bits of the dimensions, radius or radius and height
        uint16_t group;
        bool operator<(const SharedShapeKey& o) const
        {
            if (type != o.type)
                return type < o.type;
            if (group != o.group)
                return group < o.group;
            // Type and group have matched by now. Comparing the bits of the sizes gives a strict
            // order without float comparisons, as the map requires.
            return std::lexicographical_compare(size, size + 3, o.size, o.size + 3);
        }
    };
    struct SharedShape
    {
        // Repeats the map's key, so UnshareShape can find the entry from the Bullet shape's user
        // pointer. Map entries do not move, which keeps that pointer good while others come and
        // go.
        SharedShapeKey key;
        std::unique_ptr<btCollisionShape> shape;
        const SceneImpl* scene;
        // One for each actor whose collision shape this is; the entry goes when it reaches 0.
        int users;
    };
    void ForgetActor(ActorImpl* actor);
    void DetachControllers();
    void CleanPairs(btCollisionObject* object)
    {
        // Drops the algorithms and manifolds cached for this object's pairs, which were made for
        // its previous shape or state. The pairs themselves stay, and the next dispatch asks
        // needsCollision and makes new algorithms where they are needed. An object without a
        // broadphase handle has no pairs.
        if (object->getBroadphaseHandle() != nullptr)
            m_World->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(),
                                                                                     m_Dispatcher.get());
    }
    // The ray is cut where it leaves the scene's bounds, so that an endless ray keeps its precision.
    float ClipRayLength(const btVector3& origin, float maxDistance) const;
    template<class Visit> void CastRay(const Vec3& origin, const Vec3& direction, uint32_t groupMask, float maxDistance,
                                       bool closestOnly, Visit visit) const;

    SdkImpl& m_Sdk;
    // Destroyed after the world and the actors, whose objects may point at them.
    std::map<SharedShapeKey, SharedShape> m_SharedShapes;
    // The order of these members is the order Bullet needs in reverse: the world is destroyed
    // before the solver, the broadphase, the dispatcher and the configuration it uses.
    std::unique_ptr<btDefaultCollisionConfiguration> m_Config;
    std::unique_ptr<KitDispatcher> m_Dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    std::unique_ptr<KitFilter> m_Filter;
    std::vector<ActorImpl*> m_Actors;
    std::vector<MaterialDesc> m_Materials;
    std::vector<bool> m_MaterialUsed;
    // Bit j of row i says whether groups i and j collide. The matrix is kept symmetric by
    // SetGroupCollisionFlag.
    uint32_t m_GroupRows[32];
    std::map<std::pair<int, int>, uint32_t> m_PairFlags;
    static const int kFastGroups = 8;
    uint32_t m_FastPairFlags[kFastGroups][kFastGroups];
    Vec3 m_Gravity;
    TriggerReport* m_TriggerReport;
    ContactReport* m_ContactReport;
    // The time of the last Simulate, which FetchResults uses to turn impulses into forces.
    float m_LastStep;
    bool m_HasResults;
    int m_TriggerShapeCount;   // trigger shapes of all actors
    std::vector<int> m_ActorsInGroup;   // actors by actor group

    // Touching pairs of the previous step, in the order they were first found.
    struct ContactState
    {
        ActorImpl* a;
        ActorImpl* b;
    };
    // Replaced on each fetch that gathers pairs. ForgetActor removes a released actor, so no end
    // event refers to it.
    std::vector<ContactState> m_PreviousContacts;
    struct TriggerState
    {
        ShapeImpl* trigger;
        ShapeImpl* other;
    };
    std::vector<TriggerState> m_PreviousTriggers;
    // Not owned: the controller manager deletes them. The scene keeps the list so that it can
    // detach them when it goes first.
    std::vector<class ControllerImpl*> m_Controllers;
};

namespace
{
    ActorImpl* ActorOf(const btCollisionObject* o)
    {
        // The user pointer is cast according to the user index. A trigger object carries a
        // ShapeImpl there, so a cast without the check would read the wrong type.
        return o->getUserIndex() == kActorObject ? static_cast<ActorImpl*>(o->getUserPointer()) : nullptr;
    }
    ShapeImpl* TriggerOf(const btCollisionObject* o)
    {
        return o->getUserIndex() == kTriggerObject ? static_cast<ShapeImpl*>(o->getUserPointer()) : nullptr;
    }
    // The kit shape of a compound child or of a trigger object. Bullet reports a compound's child
    // by its index with part -1, but a triangle of a mesh or heightfield child by the triangle's
    // part (0 or more) and index: that names the actor's mesh child.
    ShapeImpl* ShapeOf(const btCollisionObject* o, int part, int childIndex)
    {
        if (ShapeImpl* trigger = TriggerOf(o))
            return trigger;
        ActorImpl* actor = ActorOf(o);
        if (actor == nullptr)
            return nullptr;
        // Looks in the actor's own compound, which is kept filled even when the object collides as
        // its lone shape. A shared Bullet shape cannot name the kit shape, but the compound's
        // child can.
        const btCompoundShape& compound = *actor->m_Compound;
        const int count = compound.getNumChildShapes();
        if (count == 1)
            return static_cast<ShapeImpl*>(compound.getChildShape(0)->getUserPointer());
        // Takes the first concave child, so an actor with several meshes or heightfields has their
        // triangle hits assigned to the first of them.
        if (part >= 0)
        {
            for (int i = 0; i < count; ++i)
            {
                ShapeImpl* s = static_cast<ShapeImpl*>(compound.getChildShape(i)->getUserPointer());
                if (s != nullptr && s->IsConcave())
                    return s;
            }
            return nullptr;
        }
        if (childIndex < 0 || childIndex >= count)
            return nullptr;
        return static_cast<ShapeImpl*>(compound.getChildShape(childIndex)->getUserPointer());
    }

    // The scene and group of a Bullet shape handed to a pair callback: a kit shape's own (its
    // user pointer) or a shared one's; null for a shape of neither.
    const SceneImpl* SceneAndGroupOf(const btCollisionShape* shape, uint16_t& group)
    {
        // The user index has to be looked at before the pointer, because shared shapes point at a
        // table entry and a kit shape's own points at the ShapeImpl.
        if (shape->getUserIndex() == kSharedShape)
        {
            const SceneImpl::SharedShape* shared = static_cast<const SceneImpl::SharedShape*>(shape->getUserPointer());
            group = shared->key.group;
            return shared->scene;
        }
        const ShapeImpl* own = static_cast<const ShapeImpl*>(shape->getUserPointer());
        if (own == nullptr)
            return nullptr;
        group = own->m_Desc.group;
        return &own->m_Actor.m_Scene;
    }

    // Child pairs of compounds follow their own shapes' groups.
    bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b)
    {
        // Installed as Bullet's callback for child pairs. The object filter passes two compounds
        // when any of their groups collide; this refuses the single children whose groups do not.
        // A shape that leads to no scene is let through.
        uint16_t groupA = 0, groupB = 0;
        const SceneImpl* scene = SceneAndGroupOf(a, groupA);
        if (scene == nullptr || SceneAndGroupOf(b, groupB) == nullptr)
            return true;
        return scene->GetGroupCollisionFlag(groupA, groupB);
    }
    bool CompoundChildPair(const btCollisionShape* a, const btCollisionShape* b) { return ChildShapesCollide(a, b); }
}

// ---- Shape ----

ShapeImpl::ShapeImpl(ActorImpl& actor, const ShapeDesc& desc) : m_Actor(actor), m_Desc(desc)
{
    // The Bullet shape is made before the actor's compound can refer to it. The constructor does
    // not join the actor: the caller adds it to the list and calls RebuildShapes.
    MakeBtShape();
    AddReference(1);
}

ShapeImpl::~ShapeImpl()
{
    // The trigger object leaves the world while it and its shape still exist. A solid shape has
    // none, and the actor drops it from the compound instead.
    if (m_TriggerObject && m_TriggerObject->getBroadphaseHandle() != nullptr)
        m_Actor.m_Scene.m_World->removeCollisionObject(m_TriggerObject.get());
    AddReference(-1);
}

void ShapeImpl::AddReference(int delta)
{
    // The getters answer null unless the type matches, so at most one of the three counts changes.
    // Constructor and destructor call this with +1 and -1, which keeps the count equal to the
    // shapes alive.
    if (ConvexMesh* mesh = GetConvexMesh())
        static_cast<ConvexMeshImpl*>(mesh)->m_References += delta;
    if (TriangleMesh* mesh = GetTriangleMesh())
        static_cast<TriangleMeshImpl*>(mesh)->m_References += delta;
    if (HeightField* field = GetHeightField())
        static_cast<HeightFieldImpl*>(field)->m_References += delta;
}

void ShapeImpl::MakeBtShape()
{
    const ShapeDesc& d = m_Desc;
    m_Offset = btTransform::getIdentity();
    switch (d.type)
    {
    // Bullet lowers a box's margin itself when the box is thinner than it.
    case kShapeBox: m_BtShape.reset(new btBoxShape(btVector3(d.dimensions.x, d.dimensions.y, d.dimensions.z))); break;
    case kShapeSphere: m_BtShape.reset(new btSphereShape(d.radius)); break;
    // Bullet's capsule also takes the height between the caps, so the value passes through
    // unchanged.
    case kShapeCapsule: m_BtShape.reset(new btCapsuleShape(d.radius, d.height)); break;
    case kShapeConvex:
    {
        const ConvexMeshImpl* mesh = static_cast<const ConvexMeshImpl*>(d.convexMesh);
        // Bullet copies the points into the hull, given as a count and a stride of three floats.
        btConvexHullShape* hull = new btConvexHullShape(mesh->m_Points.data(), mesh->GetVertexCount(), 3 * sizeof(float));
        // The cooked hull is the surface itself, as the kit's other shapes are.
        hull->setMargin(0);
        m_BtShape.reset(hull);
        break;
    }
    case kShapeMesh:
    {
        // Each shape gets its own wrapper so that it carries its own user pointer; the tree is shared.
        TriangleMeshImpl* mesh = static_cast<TriangleMeshImpl*>(d.triangleMesh);
        m_BtShape.reset(new btScaledBvhTriangleMeshShape(mesh->m_Bvh.get(), btVector3(1, 1, 1)));
        break;
    }
    case kShapeHeightField:
    {
        const HeightFieldImpl* field = static_cast<const HeightFieldImpl*>(d.heightField);
        btHeightfieldTerrainShape* terrain =
            new btHeightfieldTerrainShape(field->m_Rows, field->m_Columns, field->m_Heights.data(), 1.0f, float(field->m_Min),
                                          float(field->m_Max), 1, PHY_SHORT, true);
        // The samples go to Bullet unscaled with a height scale of 1; the real sizes are applied
        // here. The range passed above is therefore in sample units.
        terrain->setLocalScaling(btVector3(d.rowScale, d.heightScale, d.columnScale));
        const float middle = 0.5f * (float(field->m_Min) + float(field->m_Max));
        // Moves Bullet's centred field so that its first sample lies at the shape's origin. With 3
        // rows at a scale of 2 the x offset is 0.5 * 2 * 2 = 2, and samples from -100 to 300 at
        // 0.01 give a y offset of 100 * 0.01 = 1.
        m_Offset.setOrigin(btVector3(0.5f * float(field->m_Rows - 1) * d.rowScale, middle * d.heightScale,
                                     0.5f * float(field->m_Columns - 1) * d.columnScale));
        m_BtShape.reset(terrain);
        break;
    }
    }
    // ShapeOf and SceneAndGroupOf cast this pointer back to ShapeImpl, so it has to be set again
    // on each newly made Bullet shape.
    m_BtShape->setUserPointer(this);
}

Actor& ShapeImpl::GetActor() const { return m_Actor; }

btTransform ShapeImpl::GetWorldTransform() const
{
    return m_Actor.GetActorTransform() * ToBt(m_Desc.localPose);
}

void ShapeImpl::SetFlag(uint32_t flag, bool value)
{
    // Only a change between solid and trigger moves the shape to other Bullet objects and needs a
    // rebuild. The remaining flags are read from the description when they are used, as the ray
    // callback does.
    const bool wasTrigger = IsTrigger();
    m_Desc.flags = value ? (m_Desc.flags | flag) : (m_Desc.flags & ~flag);
    if (wasTrigger != IsTrigger())
        m_Actor.RebuildShapes();
}

void ShapeImpl::SetGroup(uint16_t group)
{
    m_Desc.group = group;
    // The group is part of the actor's filter bits and of the key for shared shapes, so both have
    // to be worked out again.
    m_Actor.RebuildShapes();
}

void ShapeImpl::SetLocalPose(const Pose& pose)
{
    m_Desc.localPose = pose;
    m_Actor.RebuildShapes();
}

void ShapeImpl::SetGlobalPose(const Pose& pose)
{
    // Local pose = actor⁻¹ × global.
    m_Desc.localPose = FromBt(m_Actor.GetActorTransform().inverse() * ToBt(pose));
    m_Actor.RebuildShapes();
}

void ShapeImpl::SetMaterial(uint16_t material)
{
    m_Desc.material = material;
    m_Actor.RebuildShapes();
}

void ShapeImpl::RebuildGeometry()
{
    // Holds the old Bullet shape until the end of the method. The compound, the trigger object or
    // the actor's object may point at it until RebuildShapes has put the new one in its place.
    std::unique_ptr<btCollisionShape> old = std::move(m_BtShape);
    MakeBtShape();
    m_Actor.RebuildShapes();
}

void ShapeImpl::SetDimensions(const Vec3& halfExtents)
{
    if (m_Desc.type != kShapeBox)
        return;
    // The same rule as a new shape's description: a refused value leaves the shape as it was.
    ShapeDesc changed = m_Desc;
    changed.dimensions = halfExtents;
    if (!changed.IsValid())
        return m_Actor.m_Scene.ReportInvalid("setDimensions");
    m_Desc.dimensions = halfExtents;
    RebuildGeometry();
}

void ShapeImpl::SetRadius(float radius)
{
    // Boxes have no radius and ignore the call. For other types the changed copy is validated
    // first, so a radius of 0 or NaN for a sphere is reported and the old geometry stays.
    if (m_Desc.type == kShapeBox)
        return;
    ShapeDesc changed = m_Desc;
    changed.radius = radius;
    if (!changed.IsValid())
        return m_Actor.m_Scene.ReportInvalid("setRadius");
    m_Desc.radius = radius;
    RebuildGeometry();
}

void ShapeImpl::SetHeight(float height)
{
    if (m_Desc.type != kShapeCapsule)
        return;
    ShapeDesc changed = m_Desc;
    changed.height = height;
    if (!changed.IsValid())
        return m_Actor.m_Scene.ReportInvalid("setHeight");
    m_Desc.height = height;
    RebuildGeometry();
}

void ShapeImpl::GetWorldBounds(Vec3& min, Vec3& max) const
{
    btVector3 mn, mx;
    // Computed from the current pose on each call rather than from the broadphase, so it also
    // holds for a shape whose actor has just moved.
    m_BtShape->getAabb(GetCollisionTransform(), mn, mx);
    min = FromBt(mn);
    max = FromBt(mx);
}

namespace
{
    // Keeps the nearest hit on one shape. Each accepted hit lowers the closest fraction, and
    // Bullet then passes on nearer ones, so plain overwriting is enough. The normal is turned to
    // world space when Bullet gives it in the object's frame.
    struct SingleShapeRay : btCollisionWorld::RayResultCallback
    {
        btVector3 normal;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
        {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    };
}

bool ShapeImpl::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) const
{
    const btVector3 from = ToBt(origin);
    // The direction has to be of unit length, as for the scene's rays: the hit distance is worked
    // out as fraction times this length.
    const float length = m_Actor.m_Scene.ClipRayLength(from, maxDistance);
    const btVector3 to = from + ToBt(direction) * length;
    // A temporary object outside the world, since Bullet's single-object ray test wants one. Group
    // mask, raycast flag and collision flags play no part here, so a trigger or a shape with
    // raycasting disabled can still be hit.
    btCollisionObject probe;
    probe.setCollisionShape(m_BtShape.get());
    probe.setWorldTransform(GetCollisionTransform());
    SingleShapeRay callback;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                                    &probe, m_BtShape.get(), probe.getWorldTransform(), callback);
    if (!callback.hasHit())
        return false;
    hit.shape = const_cast<ShapeImpl*>(this);
    hit.distance = float(callback.m_closestHitFraction) * length;
    hit.impact = FromBt(from + ToBt(direction) * hit.distance);
    hit.normal = FromBt(callback.normal.normalized());
    hit.faceID = 0;
    hit.u = hit.v = 0.0f;
    return true;
}

// ---- Actor ----

ActorImpl::ActorImpl(SceneImpl& scene, const ActorDesc& desc)
    : m_Body(nullptr), m_BodyFlags(0), m_MaxAngularVelocity(0), m_TriggerCount(0), m_HasTarget(false),
      m_CenterOfMassAtOrigin(true), m_CenterOfMassInverse(IdentityInverse()), m_Scene(scene),
      m_Compound(new btCompoundShape(true, 0)),
      m_CenterOfMass(btTransform::getIdentity()), m_Group(desc.group),
      m_ActorFlags(0), m_Mass(0), m_Inertia{1, 1, 1}, m_SolverIterations(4), m_Target(btTransform::getIdentity()),
      m_UserData(desc.userData), m_GroupBits(0), m_InWorld(false)
{
    // Paired with the -1 in the destructor; SetGroup moves the count from the old group to the new
    // one.
    m_Scene.CountActorGroup(m_Group, 1);
    const btTransform pose = ToBt(desc.globalPose);
    if (desc.body != nullptr)
    {
        const BodyDesc& b = *desc.body;
        // Passes no motion state, so the world transform on the object is the body's pose and is
        // read and written directly.
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, m_Compound.get(), ToBt(b.massSpaceInertia));
        m_Body = new btRigidBody(info);
        m_Object.reset(m_Body);
        m_Mass = b.mass;
        m_Inertia = b.massSpaceInertia;
        m_BodyFlags = b.flags;
        m_SolverIterations = b.solverIterationCount;
        m_MaxAngularVelocity = b.maxAngularVelocity >= 0 ? b.maxAngularVelocity : scene.m_Sdk.GetParameter(kParamMaxAngularVelocity);
        m_Body->setDamping(b.linearDamping, b.angularDamping);
        // The SDK stores the squares, so the root is taken here: 0.0225 gives back 0.15. The max
        // keeps a negative parameter from becoming NaN.
        const float sleepLin = b.sleepLinearVelocity >= 0 ? b.sleepLinearVelocity
                                                          : std::sqrt(std::max(0.0f, scene.m_Sdk.GetParameter(kParamDefaultSleepLinVelSquared)));
        const float sleepAng = b.sleepAngularVelocity >= 0 ? b.sleepAngularVelocity
                                                           : std::sqrt(std::max(0.0f, scene.m_Sdk.GetParameter(kParamDefaultSleepAngVelSquared)));
        m_Body->setSleepingThresholds(sleepLin, sleepAng);
        m_Body->setLinearVelocity(ToBt(b.linearVelocity));
        m_Body->setAngularVelocity(ToBt(b.angularVelocity));
    }
    else
    {
        m_Object.reset(new btCollisionObject());
        m_Object->setCollisionShape(m_Compound.get());
        m_Object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    // The actor's pose can be used as it is, because the centre of mass is still at the actor's
    // origin at this point.
    m_Object->setWorldTransform(pose);
    m_Object->setUserPointer(this);
    m_Object->setUserIndex(kActorObject);
    for (const ShapeDesc& s : desc.shapes)
        m_Shapes.push_back(new ShapeImpl(*this, s));
    // Runs after the shapes are listed and before the object enters the world, so the broadphase
    // sees the final shape, group bits and filter word when it first looks for pairs.
    RebuildShapes();
    if (m_Body != nullptr)
    {
        ApplyMassProps();
        // The flags are already stored, but the call is needed: while the actor is outside the
        // world, SetBodyFlags carries out the whole switch to kinematic or moving and sets the
        // frozen axes and gravity.
        SetBodyFlags(m_BodyFlags);
    }
    AddToWorld();
}

ActorImpl::~ActorImpl()
{
    for (ShapeImpl* s : m_Shapes)
        delete s;
    m_Shapes.clear();
    m_Scene.m_TriggerShapeCount -= m_TriggerCount;
    m_TriggerCount = 0;
    m_Scene.CountActorGroup(m_Group, -1);
    RemoveFromWorld();
    if (m_SharedShape != nullptr)
        m_Scene.UnshareShape(m_SharedShape);
}

void ActorImpl::SetGroup(uint16_t group)
{
    // The counts have to follow the group, or ReportsFollowed would skip a fetch that this actor's
    // new group needs.
    m_Scene.CountActorGroup(m_Group, -1);
    m_Group = group;
    m_Scene.CountActorGroup(m_Group, 1);
    UpdateFilter();
}

void ActorImpl::AddToWorld()
{
    if (m_InWorld)
        return;
    if (m_Body != nullptr)
        m_Scene.m_World->addRigidBody(m_Body);
    else
        m_Scene.m_World->addCollisionObject(m_Object.get());
    m_InWorld = true;
    // Comes after the body was added, because Bullet may give a body the world's gravity when it
    // joins. A body with gravity disabled gets its zero back here.
    ApplyGravity();
}

void ActorImpl::RemoveFromWorld()
{
    if (!m_InWorld)
        return;
    if (m_Body != nullptr)
        m_Scene.m_World->removeRigidBody(m_Body);
    else
        m_Scene.m_World->removeCollisionObject(m_Object.get());
    m_InWorld = false;
}

void ActorImpl::RebuildShapes()
{
    // Removes from the end, so no remaining child has to change its index. The compound does not
    // own its children, and the kit shapes keep them alive.
    while (m_Compound->getNumChildShapes() > 0)
        m_Compound->removeChildShapeByIndex(m_Compound->getNumChildShapes() - 1);
    m_GroupBits = 0;
    int triggers = 0;
    const btTransform& comInverse = CenterOfMassInverse();
    const MaterialDesc* material = nullptr;
    for (ShapeImpl* s : m_Shapes)
    {
        // A trigger shape gets an object of its own, made on first use and kept over later
        // rebuilds. It is marked static, since SyncTriggerObjects moves it, and without contact
        // response, so that it pushes nothing.
        if (s->IsTrigger())
        {
            ++triggers;
            if (!s->m_TriggerObject)
            {
                s->m_TriggerObject.reset(new btCollisionObject());
                s->m_TriggerObject->setUserPointer(s);
                s->m_TriggerObject->setUserIndex(kTriggerObject);
                s->m_TriggerObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                                      btCollisionObject::CF_STATIC_OBJECT);
            }
            btCollisionObject* t = s->m_TriggerObject.get();
            // Taken out and added again, so that its pairs are found anew for the current shape
            // and group.
            if (t->getBroadphaseHandle() != nullptr)
                m_Scene.m_World->removeCollisionObject(t);
            t->setCollisionShape(s->m_BtShape.get());
            t->setWorldTransform(s->GetCollisionTransform());
            m_Scene.m_World->addCollisionObject(t);
            continue;
        }
        // The shape was a trigger before and is solid now: its object goes and it joins the
        // compound below.
        if (s->m_TriggerObject)
        {
            if (s->m_TriggerObject->getBroadphaseHandle() != nullptr)
                m_Scene.m_World->removeCollisionObject(s->m_TriggerObject.get());
            s->m_TriggerObject.reset();
        }
        // Compound children are placed relative to the centre of mass, because that is the frame
        // of Bullet's object. A change of the centre therefore needs a rebuild, as
        // UpdateMassFromShapes and SetCMassOffsetLocalPose do.
        m_Compound->addChildShape(comInverse * ToBt(s->m_Desc.localPose) * s->m_Offset, s->m_BtShape.get());
        m_GroupBits |= 1u << (s->m_Desc.group & 31);
        // The first solid shape sets friction and restitution for the whole actor, because Bullet
        // keeps them per object. An actor without solid shapes gets material 0.
        if (material == nullptr)
            material = &m_Scene.MaterialFor(s->m_Desc.material);
    }
    if (material == nullptr)
        material = &m_Scene.MaterialFor(0);
    m_Object->setFriction(material->dynamicFriction);
    m_Object->setRestitution(material->restitution);
    // An actor of one shape at its own frame collides as that shape: Bullet's compound pair
    // algorithms cost several times the plain ones, and most actors are a single shape.
    btCollisionShape* collision = m_Compound.get();
    btCollisionShape* shared = nullptr;
    // The child transform includes the centre of mass and the Bullet offset, so an actor with a
    // shifted centre, or a heightfield with an offset, keeps the compound.
    if (m_Compound->getNumChildShapes() == 1 && IsIdentity(m_Compound->getChildTransform(0)))
    {
        collision = m_Compound->getChildShape(0);
        shared = m_Scene.ShareShape(*static_cast<const ShapeImpl*>(collision->getUserPointer()));
        if (shared != nullptr)
            collision = shared;
    }
    m_Object->setCollisionShape(collision);
    // Taken before the old one is given up, so that a shape kept stays made.
    if (m_SharedShape != nullptr)
        m_Scene.UnshareShape(m_SharedShape);
    m_SharedShape = shared;
    // Adds the difference, so the scene's total stays right when a shape turns from solid to
    // trigger or back.
    m_Scene.m_TriggerShapeCount += triggers - m_TriggerCount;
    m_TriggerCount = triggers;
    UpdateFilter();
    if (m_InWorld)
    {
        // Cached pair algorithms were made for the former shape, so they go before the next step.
        // The bounds are then refreshed, since the new shape may be larger or smaller. An actor
        // not yet in the world has neither.
        m_Scene.CleanPairs(m_Object.get());
        m_Scene.m_World->updateSingleAabb(m_Object.get());
    }
}

void ActorImpl::UpdateFilter()
{
    // Copies the state the pair filter needs into the object's spare integers. Whatever changes
    // the group, the shapes' groups, the collision flag or the kinematic flag has to call this, or
    // the filter goes on using the old state.
    m_Object->setUserIndex2(int(m_GroupBits));
    const uint32_t filter = (IsMoving() ? uint32_t(kFilterMoving) : 0u) |
                            (ReadActorFlag(kActorDisableCollision) ? uint32_t(kFilterCollisionDisabled) : 0u) |
                            (uint32_t(m_Group) << kFilterGroupShift);
    m_Object->setUserIndex3(int(filter));
}

void ActorImpl::SyncTriggerObjects()
{
    for (ShapeImpl* s : m_Shapes)
        if (s->m_TriggerObject)
        {
            // The bounds have to follow the transform, otherwise the broadphase would go on
            // pairing the trigger where it was.
            s->m_TriggerObject->setWorldTransform(s->GetCollisionTransform());
            if (s->m_TriggerObject->getBroadphaseHandle() != nullptr)
                m_Scene.m_World->updateSingleAabb(s->m_TriggerObject.get());
        }
}

void ActorImpl::SetGlobalPose(const Pose& pose)
{
    // Converts from the actor's frame to the centre of mass. With the centre at (0, 1, 0), a pose
    // at (5, 0, 0) without rotation puts the object at (5, 1, 0).
    m_Object->setWorldTransform(ToBt(pose) * m_CenterOfMass);
    if (m_Body != nullptr)
        m_Body->setInterpolationWorldTransform(m_Object->getWorldTransform());
    // A teleport cancels a pending kinematic move; the next step would otherwise carry the actor
    // on to the old target.
    m_HasTarget = false;
    if (m_InWorld)
        m_Scene.m_World->updateSingleAabb(m_Object.get());
    SyncTriggers();
}

void ActorImpl::MoveGlobalPose(const Pose& pose)
{
    // Stores the goal and moves nothing until PreStep runs in the next step of positive length. A
    // second call before that replaces the first, and bodies that are not kinematic ignore it.
    if (!IsKinematic())
        return;
    m_Target = ToBt(pose);
    m_HasTarget = true;
}

void ActorImpl::PreStepKinematic(float dt)
{
    if (m_HasTarget)
    {
        const btTransform target = m_Target * m_CenterOfMass;
        if (dt > 0)
        {
            btVector3 linear, angular;
            // The velocity that covers the way in one step: 0.1 units in 0.02 seconds is 5 per
            // second. Contacts need it, because bodies touched by a platform are carried and
            // pushed by its velocity, while the pose itself is set directly below.
            btTransformUtil::calculateVelocity(m_Object->getWorldTransform(), target, dt, linear, angular);
            m_Body->setLinearVelocity(linear);
            m_Body->setAngularVelocity(angular);
        }
        m_Object->setWorldTransform(target);
        // Bullet derives a kinematic body's velocity from the difference between its pose and its
        // interpolation pose. Keeping the two equal stops this move from being counted again in
        // the next step.
        m_Body->setInterpolationWorldTransform(target);
        m_HasTarget = false;
    }
    else
    {
        // Without a new target the body stands still. Leaving the last velocity would make it drag
        // along what it touches.
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

Shape* ActorImpl::CreateShape(const ShapeDesc& desc)
{
    // Triangle meshes and heightfields are refused on a moving body, the same rule as in
    // SceneImpl::CreateActor. The answer is null and the actor is unchanged.
    if (!desc.IsValid() || (IsMoving() && IsConcaveType(desc.type)))
        return nullptr;
    ShapeImpl* shape = new ShapeImpl(*this, desc);
    m_Shapes.push_back(shape);
    // Updates collision and filters but not the mass. A caller who wants the new shape to count in
    // mass and inertia has to call UpdateMassFromShapes.
    RebuildShapes();
    return shape;
}

void ActorImpl::ReleaseShape(Shape& shape)
{
    auto it = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (it == m_Shapes.end())
        return;
    ShapeImpl* s = *it;
    m_Shapes.erase(it);
    // The order matters: the scene forgets the shape so that no leave event refers to it, the
    // rebuild takes it out of compound and pairs, and only then is it deleted.
    m_Scene.ForgetShape(s);
    RebuildShapes();
    delete s;
}

void ActorImpl::RaiseActorFlag(uint32_t flag)
{
    m_ActorFlags |= flag;
    UpdateFilter();
    // Contacts made before the flag was raised are dropped at once instead of holding the actor
    // for another step.
    if (m_InWorld)
        m_Scene.CleanPairs(m_Object.get());
}

void ActorImpl::ClearActorFlag(uint32_t flag)
{
    m_ActorFlags &= ~flag;
    UpdateFilter();
}

void ActorImpl::ApplyMassProps()
{
    if (m_Body == nullptr)
        return;
    const bool wasInWorld = m_InWorld;
    if (IsKinematic())
    {
        // Bullet treats a mass of 0 as immovable, which a kinematic body has to be for the solver.
        // m_Mass and m_Inertia keep the real values for the way back.
        m_Body->setMassProps(0, btVector3(0, 0, 0));
    }
    else
    {
        m_Body->setMassProps(m_Mass, ToBt(m_Inertia));
    }
    // setMassProps changes the inertia in the body's own frame; the world-space tensor that the
    // solver uses is derived from it and the rotation, and has to be worked out again.
    m_Body->updateInertiaTensor();
    (void)wasInWorld;
}

void ActorImpl::SetMass(float mass)
{
    if (m_Body == nullptr)
        return;
    m_Mass = mass;
    ApplyMassProps();
}

bool ActorImpl::UpdateMassFromShapes(float /*density*/, float totalMass)
{
    if (m_Body == nullptr)
        return false;
    std::vector<ShapeImpl*> solid;
    for (ShapeImpl* s : m_Shapes)
        if (!s->IsTrigger())
            solid.push_back(s);
    // With nothing but triggers there is no volume to spread the mass over, so the old mass
    // properties stay and the answer is false.
    if (solid.empty())
        return false;
    // A temporary compound in the actor's frame. The actor's own is not suitable, because its
    // children are already placed relative to the old centre of mass.
    btCompoundShape local(false, int(solid.size()));
    std::vector<btScalar> masses;
    float volume = 0;
    for (ShapeImpl* s : solid)
        volume += ShapeVolume(s->m_Desc, *s->m_BtShape);
    for (ShapeImpl* s : solid)
    {
        local.addChildShape(ToBt(s->m_Desc.localPose) * s->m_Offset, s->m_BtShape.get());
        // Each shape gets its share by volume: volumes 1 and 3 with a total mass of 8 receive 2
        // and 6. Flat shapes can add up to no volume, and then the mass is split evenly so that
        // nothing is divided by 0.
        masses.push_back(volume > 0 ? totalMass * ShapeVolume(s->m_Desc, *s->m_BtShape) / volume : totalMass / float(solid.size()));
    }
    btTransform principal;
    btVector3 inertia;
    // Gives the centre of mass together with the axes along which the inertia is a plain vector.
    // The stored centre therefore has a rotation too, and the body's frame turns with it.
    local.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    // Read before the centre changes. The object is then placed from the same actor pose, so the
    // actor stays where it is while Bullet's frame moves to the new centre.
    const btTransform actorPose = GetActorTransform();
    SetCenterOfMass(principal);
    m_Mass = totalMass;
    m_Inertia = FromBt(inertia);
    m_Object->setWorldTransform(actorPose * m_CenterOfMass);
    m_Body->setInterpolationWorldTransform(m_Object->getWorldTransform());
    // The children are placed relative to the centre of mass and have to move the other way by the
    // same amount, or the shapes would jump.
    RebuildShapes();
    ApplyMassProps();
    return true;
}

void ActorImpl::SetCMassOffsetLocalPose(const Pose& pose)
{
    if (m_Body == nullptr)
        return;
    // Same order as in UpdateMassFromShapes: read the pose, change the centre, place the object,
    // rebuild the children. Mass and inertia are left as they are.
    const btTransform actorPose = GetActorTransform();
    SetCenterOfMass(ToBt(pose));
    m_Object->setWorldTransform(actorPose * m_CenterOfMass);
    RebuildShapes();
}

void ActorImpl::SetMassSpaceInertiaTensor(const Vec3& inertia)
{
    if (m_Body == nullptr)
        return;
    m_Inertia = inertia;
    ApplyMassProps();
}

void ActorImpl::SetLinearDamping(float damping)
{
    if (m_Body != nullptr)
        m_Body->setDamping(damping, m_Body->getAngularDamping());
}

void ActorImpl::SetAngularDamping(float damping)
{
    if (m_Body != nullptr)
        m_Body->setDamping(m_Body->getLinearDamping(), damping);
}

void ActorImpl::SetLinearVelocity(const Vec3& velocity)
{
    if (m_Body == nullptr)
        return;
    m_Body->setLinearVelocity(ToBt(velocity));
    // A velocity other than zero wakes the body, since a sleeping body is not integrated. Setting
    // zero does not, so stopping a resting body leaves it asleep.
    if (velocity.x != 0 || velocity.y != 0 || velocity.z != 0)
        m_Body->activate(true);
}

void ActorImpl::SetAngularVelocity(const Vec3& velocity)
{
    if (m_Body == nullptr)
        return;
    m_Body->setAngularVelocity(ToBt(velocity));
    if (velocity.x != 0 || velocity.y != 0 || velocity.z != 0)
        m_Body->activate(true);
}

void ActorImpl::SetSleepLinearVelocity(float value)
{
    if (m_Body != nullptr)
        m_Body->setSleepingThresholds(value, m_Body->getAngularSleepingThreshold());
}

void ActorImpl::SetSleepAngularVelocity(float value)
{
    if (m_Body != nullptr)
        m_Body->setSleepingThresholds(m_Body->getLinearSleepingThreshold(), value);
}

void ActorImpl::WakeUp(float /*wakeCounter*/)
{
    // The wake counter is not used; how long a body rests before it sleeps is a setting shared by
    // all bodies, given to Bullet in CreateSdk.
    if (m_Body != nullptr && !IsKinematic())
        m_Body->activate(true);
}

void ActorImpl::PutToSleep()
{
    if (m_Body == nullptr || IsKinematic())
        return;
    // The velocities are cleared first, so the body does not resume its old motion when something
    // wakes it.
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->setActivationState(ISLAND_SLEEPING);
}

bool ActorImpl::IsSleeping() const
{
    // Static and kinematic actors answer false, so GetPoseIfAwake hands out their pose on every
    // call.
    return m_Body != nullptr && !IsKinematic() && m_Body->getActivationState() == ISLAND_SLEEPING;
}

void ActorImpl::ApplyGravity()
{
    if (m_Body == nullptr)
        return;
    if ((m_BodyFlags & kBodyDisableGravity) != 0 || IsKinematic())
    {
        // The flag keeps the world from writing its own gravity over the zero set here, which it
        // does for other active bodies when its gravity changes.
        m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        m_Body->setFlags(m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(ToBt(m_Scene.m_Gravity));
    }
}

void ActorImpl::SetBodyFlags(uint32_t flags)
{
    if (m_Body == nullptr)
        return;
    const bool wasKinematic = IsKinematic();
    m_BodyFlags = flags;
    UpdateFilter();
    const bool kinematic = IsKinematic();
    // Whether a body is immovable affects how Bullet files it in the world, so a change is made
    // while the body is outside it. A body not yet added goes through the same switch once from
    // the constructor.
    if (wasKinematic != kinematic || !m_InWorld)
    {
        const bool inWorld = m_InWorld;
        RemoveFromWorld();
        if (kinematic)
        {
            m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Kinematic bodies must not fall asleep, or they would stop affecting the bodies that
            // rest on them.
            m_Body->setActivationState(DISABLE_DEACTIVATION);
            m_Body->setLinearVelocity(btVector3(0, 0, 0));
            m_Body->setAngularVelocity(btVector3(0, 0, 0));
        }
        else
        {
            m_Body->setCollisionFlags(m_Body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            // Forced, because setActivationState leaves a body alone that is in the
            // DISABLE_DEACTIVATION state, and the kinematic branch puts it there. The timer starts
            // again at 0, so the body gets its full time before it may sleep.
            m_Body->forceActivationState(ACTIVE_TAG);
            m_Body->setDeactivationTime(0);
        }
        ApplyMassProps();
        if (inWorld)
            AddToWorld();
    }
    // A factor of 0 on an axis removes velocity changes along it. kBodyFrozenPosY alone gives (1,
    // 0, 1).
    const btVector3 linear((flags & kBodyFrozenPosX) ? 0 : 1, (flags & kBodyFrozenPosY) ? 0 : 1, (flags & kBodyFrozenPosZ) ? 0 : 1);
    const btVector3 angular((flags & kBodyFrozenRotX) ? 0 : 1, (flags & kBodyFrozenRotY) ? 0 : 1, (flags & kBodyFrozenRotZ) ? 0 : 1);
    m_Body->setLinearFactor(linear);
    m_Body->setAngularFactor(angular);
    // Has to follow ApplyMassProps: Bullet turns the acceleration into a force with the body's
    // current mass, which is 0 while it is kinematic.
    ApplyGravity();
}

void ActorImpl::AddForce(const Vec3& force, ForceMode mode, bool wakeUp)
{
    // Applied at Bullet's origin, the centre of mass, so the lever arm is zero and no torque
    // results.
    AddForceAtPos(force, FromBt(m_Object->getWorldTransform().getOrigin()), mode, wakeUp);
}

void ActorImpl::AddForceAtPos(const Vec3& force, const Vec3& position, ForceMode mode, bool wakeUp)
{
    // Forces act on moving bodies; static and kinematic ones ignore the call and are not woken.
    if (!IsMoving())
        return;
    const btVector3 f = ToBt(force);
    const btVector3 rel = ToBt(position) - m_Object->getWorldTransform().getOrigin();
    const float step = m_Scene.m_LastStep > 0 ? m_Scene.m_LastStep : 0.02f;
    switch (mode)
    {
    case kForce:
    case kSmoothImpulse:
        m_Body->applyForce(f, rel);
        break;
    case kAcceleration:
        // The force that gives the body this acceleration: 3 on a mass of 2 is a force of 6.
        // Velocity changes below are scaled in the same way into impulses.
        m_Body->applyForce(f * m_Mass, rel);
        break;
    case kImpulse:
        m_Body->applyImpulse(f, rel);
        break;
    case kVelocityChange:
    case kSmoothVelocityChange:
        m_Body->applyImpulse(f * m_Mass, rel);
        break;
    }
    (void)step;
    if (wakeUp)
        m_Body->activate(true);
}

bool ActorImpl::SaveBodyToDesc(BodyDesc& desc) const
{
    if (m_Body == nullptr)
        return false;
    // Mass and flags come from the actor's copies, because Bullet holds a mass of 0 for a
    // kinematic body. Pose, shapes and centre of mass are not part of the descriptor.
    desc.mass = m_Mass;
    desc.linearDamping = float(m_Body->getLinearDamping());
    desc.angularDamping = float(m_Body->getAngularDamping());
    desc.massSpaceInertia = m_Inertia;
    desc.solverIterationCount = m_SolverIterations;
    desc.flags = m_BodyFlags;
    desc.linearVelocity = GetLinearVelocity();
    desc.angularVelocity = GetAngularVelocity();
    desc.maxAngularVelocity = m_MaxAngularVelocity;
    desc.sleepLinearVelocity = GetSleepLinearVelocity();
    desc.sleepAngularVelocity = GetSleepAngularVelocity();
    return true;
}

// ---- Filtering ----

bool SceneImpl::OtherObjectsCollide(const btCollisionObject* a, const btCollisionObject* b) const
{
    // Handles pairs with at least one trigger, or with an object that is neither kind. Two
    // triggers do not see each other, and a trigger does not see the actor it belongs to.
    ShapeImpl* ta = TriggerOf(a);
    ShapeImpl* tb = TriggerOf(b);
    if (ta != nullptr && tb != nullptr)
        return false;
    ActorImpl* aa = ta != nullptr ? &ta->m_Actor : ActorOf(a);
    ActorImpl* ab = tb != nullptr ? &tb->m_Actor : ActorOf(b);
    if (aa == nullptr || ab == nullptr || aa == ab)
        return false;
    if (aa->ReadActorFlag(kActorDisableCollision) || ab->ReadActorFlag(kActorDisableCollision))
        return false;
    // Static and kinematic actors never touch each other; a trigger on either still sees them.
    if (ta == nullptr && tb == nullptr && !aa->IsMoving() && !ab->IsMoving())
        return false;
    // A trigger counts with its own group alone, an actor with the union of its solid shapes'
    // groups, which leaves the trigger's group out.
    const uint32_t bitsA = ta != nullptr ? (1u << (ta->m_Desc.group & 31)) : aa->m_GroupBits;
    const uint32_t bitsB = tb != nullptr ? (1u << (tb->m_Desc.group & 31)) : ab->m_GroupBits;
    return GroupsCollide(bitsA, bitsB);
}

bool KitFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const
{
    return m_Scene.ObjectsCollide(static_cast<btCollisionObject*>(a->m_clientObject),
                                  static_cast<btCollisionObject*>(b->m_clientObject));
}

bool KitDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b)
{
    // Repeats the group test on each dispatch, so a changed group or flag takes effect on pairs
    // the broadphase already holds. Two resting actors are skipped before their words are
    // compared.
    if (a->getUserIndex() == kActorObject && b->getUserIndex() == kActorObject)
        return (a->isActive() || b->isActive()) && m_Scene.ActorObjectsCollide(a, b);
    // Trigger pairs are tested even when both objects rest, so a body that falls asleep inside a
    // trigger is still found there and gets stay events instead of a leave.
    const bool trigger = TriggerOf(a) != nullptr || TriggerOf(b) != nullptr;
    // A pair of resting objects is never stepped, whatever the filter says.
    if (!trigger && !a->isActive() && !b->isActive())
        return false;
    return m_Scene.ObjectsCollide(a, b);
}

bool KitDispatcher::needsResponse(const btCollisionObject* a, const btCollisionObject* b)
{
    // Contacts with a trigger are still recorded in a manifold, which FetchResults reads, but the
    // solver gets no response from them.
    return TriggerOf(a) == nullptr && TriggerOf(b) == nullptr && btCollisionDispatcher::needsResponse(a, b);
}

// ---- Scene ----

SceneImpl::SceneImpl(SdkImpl& sdk)
    : m_Sdk(sdk), m_Gravity{0, 0, 0}, m_TriggerReport(nullptr), m_ContactReport(nullptr), m_LastStep(0), m_HasResults(false),
      m_TriggerShapeCount(0)
{
    // Bullet's default pools (4,096 contact manifolds and collision algorithms, zeroed up
    // front) cost a scene about 50 ms at creation. Pairs past a small pool come from the heap
    // (the dispatcher's dynamic allocation stays on), so no scene has a lower limit.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    m_Config.reset(new btDefaultCollisionConfiguration(pools));
    m_Dispatcher.reset(new KitDispatcher(m_Config.get(), *this));
    m_Broadphase.reset(new btDbvtBroadphase());
    m_Solver.reset(new btSequentialImpulseConstraintSolver());
    m_World.reset(new btDiscreteDynamicsWorld(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(), m_Config.get()));
    m_Filter.reset(new KitFilter(*this));
    // Replaces Bullet's default test by group and mask entirely, so the groups Bullet gives its
    // proxies have no effect on pairs.
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    m_World->setGravity(btVector3(0, 0, 0));
    // At the start every group collides with every other and with itself, while the pair flags
    // below are 0, so no contact reports are sent until some are asked for.
    for (uint32_t& row : m_GroupRows)
        row = 0xFFFFFFFFu;
    for (auto& row : m_FastPairFlags)
        for (uint32_t& f : row)
            f = 0;
    // Material 0 is the default of every shape that names none.
    m_Materials.push_back(MaterialDesc());
    m_MaterialUsed.push_back(true);
    // Registered to run before each internal step, with the scene passed as the world's user
    // pointer, since a lambda without captures is what Bullet's function pointer accepts.
    m_World->setInternalTickCallback(
        [](btDynamicsWorld* world, btScalar step) {
            SceneImpl* scene = static_cast<SceneImpl*>(world->getWorldUserInfo());
            const bool triggers = scene->m_TriggerShapeCount != 0;
            ActorImpl* const* actors = scene->m_Actors.data();
            const size_t count = scene->m_Actors.size();
            const size_t kAhead = 8;
            for (size_t i = 0; i < count; ++i)
            {
                // The actors are scattered on the heap: ask for the next ones early.
                if (i + kAhead < count)
                    actors[i + kAhead]->Prefetch();
                ActorImpl* a = actors[i];
                // The actor is prepared first and its triggers follow, because PreStep may have
                // just placed a kinematic actor at its target.
                if (a->m_Body != nullptr)
                    a->PreStep(float(step));
                if (triggers)
                    a->SyncTriggers();
            }
        },
        this, true);
}

SceneImpl::~SceneImpl()
{
    // Controllers are told first, since their actors are deleted next. The actors go here and not
    // with the members, because their destructors take objects out of a world that must still
    // exist.
    DetachControllers();
    for (ActorImpl* a : m_Actors)
        delete a;
    m_Actors.clear();
}

void SceneImpl::SetGravity(const Vec3& gravity)
{
    m_Gravity = gravity;
    m_World->setGravity(ToBt(gravity));
    // Bullet passes a new world gravity on to active bodies, so sleeping ones get it through this
    // loop. It also keeps zero for bodies with gravity disabled.
    for (ActorImpl* a : m_Actors)
        a->ApplyGravity();
}

Actor* SceneImpl::CreateActor(const ActorDesc& desc)
{
    // Everything that can be refused is checked before the actor is made, so a null answer leaves
    // no trace in the scene.
    if (!Finite(desc.globalPose.position) || !Finite(desc.globalPose.orientation))
        return nullptr;
    // Triangle meshes and heightfields have no inside: only static and kinematic actors carry them.
    const bool moving = desc.body != nullptr && (desc.body->flags & kBodyKinematic) == 0;
    for (const ShapeDesc& s : desc.shapes)
        if (!s.IsValid() || (moving && IsConcaveType(s.type)))
            return nullptr;
    ActorImpl* actor = new ActorImpl(*this, desc);
    m_Actors.push_back(actor);
    return actor;
}

void SceneImpl::ReleaseActor(Actor& actor)
{
    // Compares addresses, so an actor of another scene is ignored. The actor leaves the list and
    // the remembered pairs before it is deleted.
    auto it = std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (it == m_Actors.end())
        return;
    ActorImpl* a = *it;
    m_Actors.erase(it);
    ForgetActor(a);
    delete a;
}

void SceneImpl::ForgetShape(ShapeImpl* shape)
{
    // Removes the shape from both sides of the remembered trigger pairs. The next fetch then sends
    // no leave event for it.
    m_PreviousTriggers.erase(std::remove_if(m_PreviousTriggers.begin(), m_PreviousTriggers.end(),
                                            [shape](const TriggerState& t) { return t.trigger == shape || t.other == shape; }),
                             m_PreviousTriggers.end());
}

btCollisionShape* SceneImpl::ShareShape(const ShapeImpl& shape)
{
    const ShapeDesc& d = shape.m_Desc;
    SharedShapeKey key{int(d.type), {0, 0, 0}, d.group};
    float size[3] = {0, 0, 0};
    switch (d.type)
    {
    case kShapeBox: size[0] = d.dimensions.x, size[1] = d.dimensions.y, size[2] = d.dimensions.z; break;
    case kShapeSphere: size[0] = d.radius; break;
    case kShapeCapsule: size[0] = d.radius, size[1] = d.height; break;
    default: return nullptr;
    }
    // The key holds the bits of the sizes, so two shapes share when their sizes are exactly equal.
    // A sphere leaves the last two entries at 0, and so does not depend on fields its type has no
    // use for.
    std::memcpy(key.size, size, sizeof(size));
    // Finds or creates the entry in one lookup; the second part of the result says whether the
    // Bullet shape still has to be made.
    auto found = m_SharedShapes.emplace(key, SharedShape());
    SharedShape& entry = found.first->second;
    if (found.second)
    {
        // Made as the kit shape makes its own (ShapeImpl::MakeBtShape).
        switch (d.type)
        {
        case kShapeBox: entry.shape.reset(new btBoxShape(btVector3(d.dimensions.x, d.dimensions.y, d.dimensions.z))); break;
        case kShapeSphere: entry.shape.reset(new btSphereShape(d.radius)); break;
        default: entry.shape.reset(new btCapsuleShape(d.radius, d.height)); break;
        }
        entry.key = key;
        entry.scene = this;
        entry.users = 0;
        // The address of the map entry, which holds the group and the scene for SceneAndGroupOf.
        // Written after the shape exists and good for as long as the entry does.
        entry.shape->setUserPointer(&entry);
        entry.shape->setUserIndex(kSharedShape);
    }
    ++entry.users;
    return entry.shape.get();
}

void SceneImpl::UnshareShape(btCollisionShape* shape)
{
    // Finds the entry through the user pointer, so it may be given only shapes that came from
    // ShareShape. The last user removes the entry and with it the Bullet shape, so no object may
    // still point at it.
    SharedShape* entry = static_cast<SharedShape*>(shape->getUserPointer());
    if (--entry->users == 0)
        m_SharedShapes.erase(entry->key);
}

void SceneImpl::ForgetActor(ActorImpl* actor)
{
    for (ShapeImpl* s : actor->m_Shapes)
        ForgetShape(s);
    m_PreviousContacts.erase(std::remove_if(m_PreviousContacts.begin(), m_PreviousContacts.end(),
                                            [actor](const ContactState& c) { return c.a == actor || c.b == actor; }),
                             m_PreviousContacts.end());
}

float SceneImpl::ClipRayLength(const btVector3& origin, float maxDistance) const
{
    // Rays of ordinary length keep their precision as they are.
    const float kLongRay = 1e5f;
    if (maxDistance <= kLongRay)
        return maxDistance;
    // An endless ray would make its end point infinite and the hit fractions useless. If the
    // farthest corner of the scene's bounds is 500 away, a ray of infinite length is cut to 501.
    btVector3 mn, mx;
    m_Broadphase->getBroadphaseAabb(mn, mx);
    float reach = 0;
    // The bits of i pick the low or high side on each axis, so 0 to 7 runs through the eight
    // corners. The farthest point of a box is a corner, which makes this long enough for any
    // direction.
    for (int i = 0; i < 8; ++i)
    {
        const btVector3 corner((i & 1) ? mx.x() : mn.x(), (i & 2) ? mx.y() : mn.y(), (i & 4) ? mx.z() : mn.z());
        reach = std::max(reach, float((corner - origin).length()));
    }
    // One unit is added so that something right at the border is still crossed. Bounds that are
    // not finite leave the caller's distance as it was.
    reach = std::isfinite(reach) ? reach + 1.0f : maxDistance;
    return std::min(maxDistance, reach);
}

namespace
{
    // Serves both ray queries. For the closest hit it shortens the ray with each hit; for all hits
    // the ray keeps its full length and the hits are collected in the order Bullet finds them,
    // which is not sorted by distance.
    struct KitRayCallback : btCollisionWorld::RayResultCallback
    {
        struct Hit
        {
            ShapeImpl* shape;
            btScalar fraction;
            btVector3 normal;
            uint32_t face;
        };

        uint32_t groupMask;
        bool closestOnly;
        // The closest query keeps one hit and allocates nothing.
        Hit closest;
        bool hasClosest = false;
        std::vector<Hit> hits;

        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            const btCollisionObject* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            return ActorOf(o) != nullptr || TriggerOf(o) != nullptr;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
        {
            // A plain shape comes without shape information. Then -1 is used for both values, and
            // ShapeOf answers with the actor's one shape.
            const int part = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_shapePart : -1;
            const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
            ShapeImpl* shape = ShapeOf(r.m_collisionObject, part, child);
            // A refused hit answers with the unchanged fraction. Answering its own would cut the
            // ray there, and an ignored shape would hide what lies behind it.
            if (shape == nullptr || (shape->m_Desc.flags & kDisableRaycasting) != 0 ||
                ((groupMask >> (shape->m_Desc.group & 31)) & 1u) == 0 ||
                shape->m_Actor.ReadActorFlag(kActorDisableCollision))
                return m_closestHitFraction;
            Hit hit;
            hit.shape = shape;
            hit.fraction = r.m_hitFraction;
            hit.normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // The triangle's index for a mesh or heightfield, 0 for other shapes.
            hit.face = part >= 0 ? uint32_t(child) : 0u;
            m_collisionObject = r.m_collisionObject;
            if (closestOnly)
            {
                closest = hit;
                hasClosest = true;
                m_closestHitFraction = r.m_hitFraction;
                return r.m_hitFraction;
            }
            hits.push_back(hit);
            return m_closestHitFraction;
        }
    };
}

template<class Visit>
void SceneImpl::CastRay(const Vec3& origin, const Vec3& direction, uint32_t groupMask, float maxDistance, bool closestOnly,
                        Visit visit) const
{
    // Written as a negation so that a distance of NaN is refused along with 0 and negative ones.
    if (groupMask == 0 || !(maxDistance > 0))
        return;
    const btVector3 from = ToBt(origin);
    const float length = ClipRayLength(from, maxDistance);
    const btVector3 to = from + ToBt(direction) * length;
    KitRayCallback callback;
    callback.groupMask = groupMask;
    callback.closestOnly = closestOnly;
    // The whole query finishes before visitors are called, so a visitor does not run in the middle
    // of Bullet's traversal.
    m_World->rayTest(from, to, callback);
    auto report = [&](const KitRayCallback::Hit& found) {
        RaycastHit hit;
        hit.shape = found.shape;
        // Fraction times the clipped length, which is the length the ray was cast with: 0.25 of a
        // ray cut to 400 is 100, whatever maximum the caller gave.
        hit.distance = float(found.fraction) * length;
        hit.impact = FromBt(from + ToBt(direction) * hit.distance);
        hit.normal = FromBt(found.normal.normalized());
        hit.faceID = found.face;
        hit.u = hit.v = 0.0f;
        return visit(hit);
    };
    if (closestOnly)
    {
        if (callback.hasClosest)
            report(callback.closest);
        return;
    }
    for (const KitRayCallback::Hit& found : callback.hits)
        if (!report(found))
            return;
}

Shape* SceneImpl::RaycastClosestShape(const Vec3& origin, const Vec3& direction, uint32_t groupMask, float maxDistance,
                                      RaycastHit& out) const
{
    Shape* found = nullptr;
    // On a miss the visitor does not run: the caller's hit is left untouched and the answer is
    // null.
    CastRay(origin, direction, groupMask, maxDistance, true, [&](const RaycastHit& hit) {
        out = hit;
        found = hit.shape;
        return true;
    });
    return found;
}

int SceneImpl::RaycastAllShapes(const Vec3& origin, const Vec3& direction, RaycastReport& report, uint32_t groupMask,
                                float maxDistance) const
{
    int count = 0;
    CastRay(origin, direction, groupMask, maxDistance, false, [&](const RaycastHit& hit) {
        // Counts each hit handed to the report, including the one at which it stopped the query.
        // One mesh can be counted several times, once for each triangle the ray crosses.
        ++count;
        return report.OnHit(hit);
    });
    return count;
}

bool SceneImpl::RaycastAnyShape(const Vec3& origin, const Vec3& direction, uint32_t groupMask, float maxDistance) const
{
    RaycastHit hit;
    return RaycastClosestShape(origin, direction, groupMask, maxDistance, hit) != nullptr;
}

int SceneImpl::OverlapAABBShapes(const Vec3& min, const Vec3& max, bool staticOnly, uint32_t groupMask, Shape** shapes,
                                 int maxShapes) const
{
    int count = 0;
    // Goes through every actor without the broadphase, so the cost grows with the scene. Trigger
    // shapes are included, and staticOnly leaves out kinematic actors, because they have a body.
    for (ActorImpl* a : m_Actors)
    {
        if (staticOnly && a->IsDynamic())
            continue;
        for (ShapeImpl* s : a->m_Shapes)
        {
            // Tested before each write, so a maximum of 0 writes nothing and the array is not
            // overrun.
            if (count >= maxShapes)
                return count;
            if (((groupMask >> (s->m_Desc.group & 31)) & 1u) == 0)
                continue;
            Vec3 mn, mx;
            s->GetWorldBounds(mn, mx);
            // Two boxes overlap when they do so on all three axes. Boxes that merely touch count,
            // since the comparisons include equality.
            if (mn.x <= max.x && mx.x >= min.x && mn.y <= max.y && mx.y >= min.y && mn.z <= max.z && mx.z >= min.z)
                shapes[count++] = s;
        }
    }
    return count;
}

void SceneImpl::Simulate(float elapsedTime)
{
    m_LastStep = elapsedTime;
    // With 0 substeps Bullet takes one step of the given length instead of dividing the time into
    // fixed ones, so the tick callback runs once with exactly this time.
    if (elapsedTime > 0)
        m_World->stepSimulation(elapsedTime, 0);
    else
    {
        // No tick callback runs without a step, so the triggers are brought to their actors here.
        // Kinematic targets stay pending and velocities are not limited.
        SyncAllTriggers();
        m_World->performDiscreteCollisionDetection();
    }
    // The step may have moved the actors after their triggers were placed. This brings them
    // together again for queries made before the next step.
    SyncAllTriggers();
    m_HasResults = true;
}

bool SceneImpl::FetchResults(bool /*block*/)
{
    // Each Simulate allows one fetch; a second one answers false and delivers nothing twice.
    if (!m_HasResults)
        return false;
    m_HasResults = false;
    // Nothing to report now nor to carry into the next reports: the manifolds are not read.
    if (!ReportsFollowed())
        return true;

    std::vector<ContactState> contacts;
    std::vector<ContactPair> pairs;
    std::vector<TriggerState> triggers;
    std::vector<uint32_t> wanted;
    // Gives the position of a pair in contacts, pairs and wanted, which are filled together and
    // share their indices.
    std::unordered_map<PairKey, size_t, PairKeyHash> contactIndex;
    std::unordered_set<PairKey, PairKeyHash> triggerIndex;
    // Impulses are divided by this to get forces. After a step of length 0 it is 1, so nothing is
    // divided by 0.
    const float dt = m_LastStep > 0 ? m_LastStep : 1.0f;

    const int manifoldCount = m_Dispatcher->getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m)
    {
        btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0)
            continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        ShapeImpl* t0 = TriggerOf(o0);
        ShapeImpl* t1 = TriggerOf(o1);
        if (t0 != nullptr || t1 != nullptr)
        {
            bool overlapping = false;
            int otherChild = -1;
            int otherPart = -1;
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& pt = manifold->getContactPoint(p);
                // Bullet also keeps points whose surfaces are still slightly apart. A trigger
                // needs one point at distance 0 or less, so coming near is not yet entering.
                if (pt.getDistance() <= 0)
                {
                    overlapping = true;
                    // The child index is wanted for the side that is not the trigger; index 1
                    // belongs to body 1 and index 0 to body 0.
                    otherChild = t0 != nullptr ? pt.m_index1 : pt.m_index0;
                    otherPart = t0 != nullptr ? pt.m_partId1 : pt.m_partId0;
                    break;
                }
            }
            if (!overlapping)
                continue;
            ShapeImpl* trigger = t0 != nullptr ? t0 : t1;
            ShapeImpl* other = ShapeOf(t0 != nullptr ? o1 : o0, otherPart, otherChild);
            if (other == nullptr)
                continue;
            // The set drops repeats, so several manifolds or points between a trigger and a shape
            // give one event. Two shapes of one actor are two pairs and are reported separately.
            if (triggerIndex.insert(PairKey{trigger, other}).second)
                triggers.push_back(TriggerState{trigger, other});
            continue;
        }
        ActorImpl* a0 = ActorOf(o0);
        ActorImpl* a1 = ActorOf(o1);
        if (a0 == nullptr || a1 == nullptr)
            continue;
        // Only pairs whose groups ask for reports are followed from step to step: a pair that
        // comes to ask while touching starts with its begin event.
        if (m_ContactReport == nullptr || GetActorGroupPairFlags(ActorGroupOf(o0), ActorGroupOf(o1)) == 0)
            continue;
        // Uses the index only if the pair is new; otherwise the earlier position comes back and
        // the points of this manifold are added to the same report.
        auto found = contactIndex.emplace(Unordered(a0, a1), contacts.size());
        const size_t index = found.first->second;
        if (found.second)
        {
            contacts.push_back(ContactState{a0, a1});
            ContactPair pair;
            pair.actors[0] = a0;
            pair.actors[1] = a1;
            pair.sumNormalForce = Vec3{0, 0, 0};
            pair.sumFrictionForce = Vec3{0, 0, 0};
            pairs.push_back(pair);
            wanted.push_back(m_ContactReport != nullptr ? GetActorGroupPairFlags(a0->m_Group, a1->m_Group) : 0u);
        }
        // Points are gathered only for pairs whose groups ask for reports.
        if (wanted[index] == 0)
            continue;
        ContactPair& pair = pairs[index];
        // The report keeps the actor order of the first manifold. A later one with its bodies the
        // other way round has shapes and normal turned to match.
        const bool swapped = pair.actors[0] != a0;
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            ContactPoint point;
            ShapeImpl* s0 = ShapeOf(o0, pt.m_partId0, pt.m_index0);
            ShapeImpl* s1 = ShapeOf(o1, pt.m_partId1, pt.m_index1);
            // Bullet's normal points from body 1 towards body 0, which is the direction the report
            // promises: from the second shape towards the first.
            btVector3 normal = pt.m_normalWorldOnB;
            if (swapped)
            {
                std::swap(s0, s1);
                normal = -normal;
            }
            point.shapes[0] = s0;
            point.shapes[1] = s1;
            point.point = FromBt(pt.getPositionWorldOnB());
            point.normal = FromBt(normal);
            pair.points.push_back(point);
            // The impulse acted over the whole step: 0.2 in a step of 0.02 seconds is a force of
            // 10.
            const btVector3 force = normal * (pt.getAppliedImpulse() / dt);
            const btVector3 friction = (pt.m_lateralFrictionDir1 * pt.m_appliedImpulseLateral1 +
                                        pt.m_lateralFrictionDir2 * pt.m_appliedImpulseLateral2) / dt;
            pair.sumNormalForce = FromBt(ToBt(pair.sumNormalForce) + force);
            pair.sumFrictionForce = FromBt(ToBt(pair.sumFrictionForce) + friction);
        }
    }

    std::vector<ContactState> previousContacts;
    // The old state moves to locals and the new state is stored before any report goes out. A
    // report that releases an actor or shape thus edits the lists that the next fetch will compare
    // with.
    previousContacts.swap(m_PreviousContacts);
    std::vector<TriggerState> previousTriggers;
    previousTriggers.swap(m_PreviousTriggers);
    m_PreviousContacts = contacts;
    m_PreviousTriggers = triggers;

    if (m_TriggerReport != nullptr)
    {
        std::unordered_set<PairKey, PairKeyHash> before;
        for (const TriggerState& p : previousTriggers)
            before.insert(PairKey{p.trigger, p.other});
        for (const TriggerState& t : triggers)
        {
            const bool was = before.count(PairKey{t.trigger, t.other}) != 0;
            const uint32_t status = was ? kTriggerStatusStay : kTriggerStatusEnter;
            // The status values equal the trigger flag bits of the same meaning, 1, 2 and 4, so
            // the status can be asked of the shape directly. The two enums have to stay in step.
            if (t.trigger->GetFlag(status))
                m_TriggerReport->OnTrigger(*t.trigger, *t.other, status);
        }
        for (const TriggerState& p : previousTriggers)
        {
            // A pair of the previous fetch that is not found now has been left.
            const bool still = triggerIndex.count(PairKey{p.trigger, p.other}) != 0;
            if (!still && p.trigger->GetFlag(kTriggerStatusLeave))
                m_TriggerReport->OnTrigger(*p.trigger, *p.other, kTriggerStatusLeave);
        }
    }
    if (m_ContactReport != nullptr)
    {
        std::unordered_set<PairKey, PairKeyHash> before;
        for (const ContactState& p : previousContacts)
            before.insert(Unordered(p.a, p.b));
        for (size_t i = 0; i < contacts.size(); ++i)
        {
            if (wanted[i] == 0)
                continue;
            const bool was = before.count(Unordered(contacts[i].a, contacts[i].b)) != 0;
            // With flags 6, begin and end, the first fetch gives 6 & 10 = 2 and the report is
            // called. The next gives 6 & 8 = 0 and nothing is sent until the end.
            const uint32_t events = wanted[i] & (was ? uint32_t(kNotifyOnTouch) : uint32_t(kNotifyOnStartTouch | kNotifyOnTouch));
            if (events != 0)
                m_ContactReport->OnContactNotify(pairs[i], events);
        }
        for (const ContactState& p : previousContacts)
        {
            if (contactIndex.count(Unordered(p.a, p.b)) != 0)
                continue;
            // The flags are read now rather than remembered, so a change of group or pair flags
            // since the last fetch decides whether the end is reported. The report has no points
            // and no forces.
            const uint32_t events = GetActorGroupPairFlags(p.a->m_Group, p.b->m_Group) & kNotifyOnEndTouch;
            if (events == 0)
                continue;
            ContactPair pair;
            pair.actors[0] = p.a;
            pair.actors[1] = p.b;
            pair.sumNormalForce = Vec3{0, 0, 0};
            pair.sumFrictionForce = Vec3{0, 0, 0};
            m_ContactReport->OnContactNotify(pair, events);
        }
    }
    return true;
}


// ---- Character controllers ----

namespace
{
    // The closest hit of a capsule sweep that the controller may collide with: not its own
    // actor, no trigger, a shape of an active group, and not a surface the move leaves.
    struct SweepCallback : btCollisionWorld::ConvexResultCallback
    {
        const ActorImpl* self = nullptr;
        uint32_t groups = 0;
        btVector3 direction;
        ShapeImpl* shape = nullptr;
        btVector3 normal;
        btVector3 point;

        // A first test per object: it spares the exact sweep against actors whose shapes are all
        // in other groups. The groups of single shapes are tested again for each hit.
        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            const ActorImpl* actor = ActorOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return actor != nullptr && actor != self && !actor->ReadActorFlag(kActorDisableCollision) &&
                   (actor->m_GroupBits & groups) != 0;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
        {
            const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // The normal has to face the move. Surfaces the capsule slides along or leaves are
            // ignored, so it can get away from something it already touches.
            if (n.dot(direction) >= -1e-4f || r.m_hitFraction >= m_closestHitFraction)
                return m_closestHitFraction;
            const int part = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_shapePart : -1;
            const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
            ShapeImpl* s = ShapeOf(r.m_hitCollisionObject, part, child);
            // As with rays, a refused hit answers the unchanged fraction, so the sweep goes on to
            // what lies behind it.
            if (s == nullptr || s->IsTrigger() || ((groups >> (s->m_Desc.group & 31)) & 1u) == 0)
                return m_closestHitFraction;
            shape = s;
            normal = n;
            point = r.m_hitPointLocal;
            m_closestHitFraction = r.m_hitFraction;
            return m_closestHitFraction;
        }
    };

    const int kSlideIterations = 4;
    // Kept between the swept capsule and what it stops at, so the next sweep starts free.
    const float kContactOffset = 1e-3f;
}

// Its own position is the master copy, and the kinematic actor is placed after it so that rays,
// triggers and other bodies find the character. Scene and actor are not owned and become null
// through Detach.
class ControllerImpl : public Controller
{
public:
    ControllerImpl(SceneImpl& scene, const CapsuleControllerDesc& desc, ActorImpl& actor)
        : m_Scene(&scene), m_Actor(&actor), m_Desc(desc), m_Position(desc.position), m_Collision(true)
    {
        // Lets the sweep of another controller see that it hit a controller and call the matching
        // report.
        actor.m_Controller = this;
    }
    ~ControllerImpl() override {}

    uint32_t Move(const Vec3& displacement, uint32_t activeGroups, float minDistance, float sharpness) override;
    bool SetPosition(const ExtendedVec3& position) override
    {
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
            return false;
        // A teleport: nothing is swept, so the new place may overlap other shapes.
        m_Position = position;
        PlaceActor();
        return true;
    }
    ExtendedVec3 GetPosition() const override { return m_Position; }
    // Sharpness 1 is the only value the engine passes: the filtered position is the position.
    ExtendedVec3 GetFilteredPosition() const override { return m_Position; }
    Actor* GetActor() const override { return m_Actor; }
    void SetUserData(uintptr_t data) override { m_Desc.userData = data; }
    uintptr_t GetUserData() const override { return m_Desc.userData; }
    void SetCollision(bool enabled) override
    {
        // Both sides are switched: the flag stops this controller's own sweeps, and the actor flag
        // stops rays, contacts and other controllers from finding it.
        m_Collision = enabled;
        if (m_Actor == nullptr)
            return;
        if (enabled)
            m_Actor->ClearActorFlag(kActorDisableCollision);
        else
            m_Actor->RaiseActorFlag(kActorDisableCollision);
    }
    void ReportSceneChanged() override {}
    bool SetRadius(float radius) override
    {
        if (!(std::isfinite(radius) && radius > 0))
            return false;
        // The description is what Sweep uses, and the actor's shape has to follow it. The skin is
        // not part of this radius.
        m_Desc.radius = radius;
        if (Shape* shape = ActorShape())
            shape->SetRadius(radius);
        return true;
    }
    bool SetHeight(float height) override
    {
        if (!(std::isfinite(height) && height > 0))
            return false;
        // The position is the capsule's centre and does not move, so a change is split between
        // both ends: going from 1 to 2 puts the bottom 0.5 lower. A caller who wants the feet to
        // stay has to set the position too.
        m_Desc.height = height;
        if (Shape* shape = ActorShape())
            shape->SetHeight(height);
        return true;
    }
    float GetRadius() const override { return m_Desc.radius; }
    float GetHeight() const override { return m_Desc.height; }

    Shape* ActorShape() const { return m_Actor != nullptr ? m_Actor->GetShape(0) : nullptr; }
    void PlaceActor()
    {
        // Set at once rather than as a kinematic target, so the actor is in place for queries
        // right after the move.
        if (m_Actor != nullptr)
            m_Actor->SetGlobalPosition(Vec3{float(m_Position.x), float(m_Position.y), float(m_Position.z)});
    }
    // The scene went away first: its actors with it.
    void Detach()
    {
        m_Scene = nullptr;
        m_Actor = nullptr;
    }
    // One sweep along motion, looking probe further ahead for what it already touches; answers
    // whether it met something, and moves position.
    bool Sweep(btVector3& position, const btVector3& motion, uint32_t groups, btVector3& hitNormal, float probe = 0);

    SceneImpl* m_Scene;
    ActorImpl* m_Actor;
    CapsuleControllerDesc m_Desc;
    ExtendedVec3 m_Position;
    bool m_Collision;
};

bool ControllerImpl::Sweep(btVector3& position, const btVector3& motion, uint32_t groups, btVector3& hitNormal, float probe)
{
    // A motion of zero length has no direction, and the division below would fail. The negated
    // test also stops NaN.
    const float length = float(motion.length());
    if (!(length > 0))
        return false;
    // The sweep stops its capsule short by the contact offset, so it sweeps a capsule that much
    // thinner than the skin on either side: the controller comes to rest within its skin
    // (skin - offset from what it met), never beyond it. A skin too thin for that keeps half.
    const float offset = std::min(kContactOffset, 0.5f * m_Desc.skinWidth);
    // With radius 0.5, skin 0.1 and offset 0.001 the swept radius is 0.598. Stopping 0.001 short
    // of a wall met head on leaves the real capsule 0.099 away from it.
    btCapsuleShape capsule(m_Desc.radius + m_Desc.skinWidth - 2.0f * offset, m_Desc.height);
    SweepCallback callback;
    callback.self = m_Actor;
    callback.groups = groups;
    callback.direction = motion / length;
    // The probe lengthens the ray of the sweep, not the move: a free sweep advances by the motion
    // alone, and travel is capped at its length.
    const float reach = length + probe;
    const btTransform from(btQuaternion::getIdentity(), position);
    const btTransform to(btQuaternion::getIdentity(), position + callback.direction * reach);
    m_Scene->m_World->convexSweepTest(&capsule, from, to, callback, 0);
    if (callback.shape == nullptr)
    {
        position += motion;
        return false;
    }
    // With a length of 0.5, a probe of 0.002 and a hit at half the way, this is 0.251 - 0.001 =
    // 0.25. The max keeps a capsule that starts at the obstacle from moving backwards.
    const float travel = std::min(length, std::max(0.0f, float(callback.m_closestHitFraction) * reach - offset));
    position += callback.direction * travel;
    hitNormal = callback.normal.normalized();
    ActorImpl& hitActor = callback.shape->m_Actor;
    if (m_Desc.callback != nullptr)
    {
        // Exactly one of the two reports is called for a hit, depending on whether the actor hit
        // belongs to a controller. They run in the middle of Move, before m_Position and the actor
        // are updated.
        if (hitActor.m_Controller != nullptr)
        {
            ControllersHit hit{this, hitActor.m_Controller};
            m_Desc.callback->OnControllerHit(hit);
        }
        else
        {
            ControllerShapeHit hit;
            hit.controller = this;
            hit.shape = callback.shape;
            hit.worldPos = ExtendedVec3{callback.point.x(), callback.point.y(), callback.point.z()};
            hit.worldNormal = FromBt(hitNormal);
            hit.dir = FromBt(callback.direction);
            hit.length = length;
            m_Desc.callback->OnShapeHit(hit);
        }
    }
    return true;
}

// Three passes, as a walking character moves: up by the step offset (and any upward part of
// the move), sideways with sliding along what it meets, then down by the same step offset
// plus any downward part. The down pass landing on something is contact below.
uint32_t ControllerImpl::Move(const Vec3& displacement, uint32_t activeGroups, float minDistance, float /*sharpness*/)
{
    // After the scene is gone the controller still exists, but a move does nothing and answers no
    // flags.
    if (m_Scene == nullptr || m_Actor == nullptr || !Finite(displacement))
        return 0;
    btVector3 position(float(m_Position.x), float(m_Position.y), float(m_Position.z));
    const btVector3 up(0, 1, 0);
    const btVector3 side(displacement.x, 0, displacement.z);
    const float vertical = displacement.y;
    uint32_t flags = 0;
    if (!m_Collision)
        position += ToBt(displacement);
    else
    {
        // The step is taken only with sideways motion, so a controller that stands or falls
        // straight down is not lifted first.
        const float stepUp = side.length2() > 0 ? m_Desc.stepOffset : 0.0f;
        btVector3 normal;
        const float rise = stepUp + std::max(vertical, 0.0f);
        // Meeting a ceiling while rising just for the step is not reported; the flag needs a
        // displacement that goes up.
        if (rise > 0 && rise >= minDistance && Sweep(position, up * rise, activeGroups, normal) && vertical > 0)
            flags |= kControllerCollisionUp;

        btVector3 remaining = side;
        // Ends when nothing is left, when the rest is below the minimum distance, or after four
        // sweeps, which keeps a capsule wedged in a corner from looping on.
        for (int i = 0; i < kSlideIterations && float(remaining.length()) > 0 && float(remaining.length()) >= minDistance; ++i)
        {
            const btVector3 before = position;
            if (!Sweep(position, remaining, activeGroups, normal))
                break;
            flags |= kControllerCollisionSides;
            // Takes off the way already covered, then the part that goes into the surface. With
            // (0.6, 0, 0) left at a wall of normal (-0.707, 0, 0.707), about (0.3, 0, 0.3) remains
            // and runs along the wall.
            remaining -= position - before;
            remaining -= normal * remaining.dot(normal);
            // A slope too steep to walk is a wall: sliding along it never lifts the capsule. A limit
            // of 0 lets every slope be walked.
            if (m_Desc.slopeLimit > 0 && normal.y() < m_Desc.slopeLimit)
                remaining.setY(std::min(btScalar(0), remaining.y()));
        }

        // Gives back the step height plus any downward part. With a step of 0.5 and a displacement
        // of -0.2 it looks 0.7 down, so on level ground the capsule returns to its height, and on
        // a stair it lands on top.
        const float fall = stepUp + std::max(-vertical, 0.0f);
        // The down pass looks a little further, so that standing still on the ground still touches it.
        if (fall > 0 && fall >= minDistance && Sweep(position, -up * fall, activeGroups, normal, 2 * kContactOffset))
            flags |= kControllerCollisionDown;
    }
    m_Position = ExtendedVec3{position.x(), position.y(), position.z()};
    PlaceActor();
    return flags;
}

void SceneImpl::DetachControllers()
{
    // Needed before the actors are deleted. The controllers stay with their manager, which later
    // finds a null scene and deletes them without touching it.
    for (ControllerImpl* c : m_Controllers)
        c->Detach();
    m_Controllers.clear();
}

class ControllerManagerImpl : public ControllerManager
{
public:
    ~ControllerManagerImpl() override
    {
        // Takes the last one each time, because ReleaseController removes it from the vector.
        while (!m_Controllers.empty())
            ReleaseController(*m_Controllers.back());
    }
    Controller* CreateController(Scene& scene, const CapsuleControllerDesc& desc) override
    {
        if (!desc.IsValid())
            return nullptr;
        SceneImpl& impl = static_cast<SceneImpl&>(scene);
        BodyDesc body;
        body.mass = 1;
        // Kinematic, so the solver does not move it and moving bodies collide with it. The mass of
        // 1 has no effect in that state.
        body.flags = kBodyKinematic | kBodyDisableGravity;
        ActorDesc actorDesc;
        actorDesc.globalPose = IdentityPose();
        actorDesc.globalPose.position = Vec3{float(desc.position.x), float(desc.position.y), float(desc.position.z)};
        actorDesc.body = &body;
        ShapeDesc shape;
        // The shape has the plain radius without the skin and stays in group 0, the default of a
        // shape description.
        shape.type = kShapeCapsule;
        shape.radius = desc.radius;
        shape.height = desc.height;
        shape.userData = desc.userData;
        actorDesc.shapes.push_back(shape);
        ActorImpl* actor = static_cast<ActorImpl*>(impl.CreateActor(actorDesc));
        if (actor == nullptr)
            return nullptr;
        ControllerImpl* controller = new ControllerImpl(impl, desc, *actor);
        // Entered in two lists: the scene's, for detaching, and the manager's, which owns it.
        // ReleaseController has to clear both.
        impl.m_Controllers.push_back(controller);
        m_Controllers.push_back(controller);
        return controller;
    }
    void ReleaseController(Controller& controller) override
    {
        ControllerImpl* c = static_cast<ControllerImpl*>(&controller);
        auto it = std::find(m_Controllers.begin(), m_Controllers.end(), c);
        if (it == m_Controllers.end())
            return;
        m_Controllers.erase(it);
        // With the scene still there, the controller leaves its list before the actor is released
        // and the controller deleted. After Detach there is nothing left to undo.
        if (c->m_Scene != nullptr)
        {
            std::vector<ControllerImpl*>& list = c->m_Scene->m_Controllers;
            list.erase(std::remove(list.begin(), list.end(), c), list.end());
            if (c->m_Actor != nullptr)
                c->m_Scene->ReleaseActor(*c->m_Actor);
        }
        delete c;
    }
    int GetControllerCount() const override { return int(m_Controllers.size()); }

    std::vector<ControllerImpl*> m_Controllers;
};

ControllerManager* CreateControllerManager()
{
    return new ControllerManagerImpl();
}

void ReleaseControllerManager(ControllerManager* manager)
{
    delete manager;
}

// ---- SDK ----

SdkImpl::SdkImpl() : m_Output(nullptr)
{
    // Parameters without a default of their own read as 0.
    for (float& p : m_Params)
        p = 0.0f;
    m_Params[kParamSkinWidth] = kDefaultSkinWidth;
    // Stored as the parameter's meaning demands: 0.15 becomes 0.0225, and the bounce threshold of
    // 2 becomes -2.
    m_Params[kParamDefaultSleepLinVelSquared] = kDefaultSleepLinear * kDefaultSleepLinear;
    m_Params[kParamDefaultSleepAngVelSquared] = kDefaultSleepAngular * kDefaultSleepAngular;
    m_Params[kParamBounceThreshold] = -kDefaultBounceThreshold;
    m_Params[kParamMaxAngularVelocity] = kDefaultMaxAngularVelocity;
}

Scene* SdkImpl::CreateScene()
{
    // The SDK keeps no list of its scenes: the caller has to release each one, and before the SDK
    // itself.
    return new SceneImpl(*this);
}

SdkImpl::~SdkImpl()
{
    // Deletes meshes whatever their use count, so no scene may be left. A shape destroyed later
    // would lower the count of a deleted mesh.
    for (ConvexMeshImpl* m : m_ConvexMeshes)
        delete m;
    for (TriangleMeshImpl* m : m_TriangleMeshes)
        delete m;
    for (HeightFieldImpl* f : m_HeightFields)
        delete f;
}

namespace
{
    // Cooked data: a tag, a format version, the counts, then the arrays.
    const uint32_t kConvexTag = 0x4D585643;     // "CVXM"
    const uint32_t kTriangleTag = 0x4D495254;   // "TRIM"
    const uint32_t kCookedVersion = 1;
    // A count beyond this is damaged data, not a mesh.
    const uint32_t kMaxCookedCount = 1u << 24;

    // Also refuses values that are not finite, since one of them would spoil the bounds of the
    // whole mesh. The byte count fits 32 bits: the largest allowed count of 16,777,216 points
    // makes 201,326,592 bytes.
    bool ReadFloats(Stream& stream, std::vector<float>& out, uint32_t count)
    {
        out.resize(size_t(count));
        if (count != 0 && !stream.ReadBuffer(out.data(), count * uint32_t(sizeof(float))))
            return false;
        for (float f : out)
            if (!std::isfinite(f))
                return false;
        return true;
    }

    const float* PointAt(const void* points, uint32_t stride, uint32_t i)
    {
        // The stride is in bytes, so the position has to be worked out on a byte pointer.
        return reinterpret_cast<const float*>(static_cast<const uint8_t*>(points) + size_t(i) * stride);
    }
}

bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream)
{
    if (desc.numVertices == 0 || desc.numVertices > kMaxCookedCount || desc.points == nullptr || desc.pointStrideBytes < 12)
        return false;
    // CreateConvexMesh reads in this same order, so the two have to change together, along with
    // the version. A cube of 8 points is written as 3 dwords and 24 floats.
    stream.StoreDword(kConvexTag).StoreDword(kCookedVersion).StoreDword(desc.numVertices);
    for (uint32_t i = 0; i < desc.numVertices; ++i)
    {
        const float* p = PointAt(desc.points, desc.pointStrideBytes, i);
        stream.StoreFloat(p[0]).StoreFloat(p[1]).StoreFloat(p[2]);
    }
    return true;
}

bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream)
{
    if (desc.numVertices == 0 || desc.numTriangles == 0 || desc.numVertices > kMaxCookedCount ||
        desc.numTriangles > kMaxCookedCount || desc.points == nullptr || desc.triangles == nullptr ||
        desc.pointStrideBytes < 12)
        return false;
    const bool sixteen = (desc.flags & kMeshIndices16) != 0;
    // A triangle takes three 2-byte or three 4-byte indices. A smaller stride would make
    // neighbouring triangles overlap.
    if (desc.triangleStrideBytes < (sixteen ? 6u : 12u))
        return false;
    stream.StoreDword(kTriangleTag).StoreDword(kCookedVersion).StoreDword(desc.numVertices).StoreDword(desc.numTriangles);
    for (uint32_t i = 0; i < desc.numVertices; ++i)
    {
        const float* p = PointAt(desc.points, desc.pointStrideBytes, i);
        stream.StoreFloat(p[0]).StoreFloat(p[1]).StoreFloat(p[2]);
    }
    const bool flip = (desc.flags & kMeshFlipNormals) != 0;
    for (uint32_t t = 0; t < desc.numTriangles; ++t)
    {
        const uint8_t* at = static_cast<const uint8_t*>(desc.triangles) + size_t(t) * desc.triangleStrideBytes;
        uint32_t tri[3];
        for (int k = 0; k < 3; ++k)
        {
            if (sixteen)
            {
                uint16_t index;
                // Copied rather than read through a cast pointer, because the stride may leave an
                // index unaligned.
                std::memcpy(&index, at + 2 * k, 2);
                tri[k] = index;
            }
            else
                std::memcpy(&tri[k], at + 4 * k, 4);
        }
        // Exchanging the last two corners turns the winding and with it the normal: (0, 1, 2) is
        // written as (0, 2, 1). Indices are stored with 32 bits whatever the source used.
        stream.StoreDword(tri[0]).StoreDword(flip ? tri[2] : tri[1]).StoreDword(flip ? tri[1] : tri[2]);
    }
    return true;
}

ConvexMesh* SdkImpl::CreateConvexMesh(Stream& stream)
{
    // A stream that ends early answers 0, which matches neither the tag nor the version, so an
    // empty stream is refused here as well.
    if (stream.ReadDword() != kConvexTag || stream.ReadDword() != kCookedVersion)
        return nullptr;
    const uint32_t count = stream.ReadDword();
    if (count == 0 || count > kMaxCookedCount)
        return nullptr;
    // Held by a unique_ptr until the points are read, so damaged data frees the mesh on the way
    // out. It enters the SDK's set only when it is complete.
    std::unique_ptr<ConvexMeshImpl> mesh(new ConvexMeshImpl());
    if (!ReadFloats(stream, mesh->m_Points, count * 3))
        return nullptr;
    m_ConvexMeshes.insert(mesh.get());
    return mesh.release();
}

TriangleMesh* SdkImpl::CreateTriangleMesh(Stream& stream)
{
    if (stream.ReadDword() != kTriangleTag || stream.ReadDword() != kCookedVersion)
        return nullptr;
    const uint32_t vertices = stream.ReadDword();
    const uint32_t triangles = stream.ReadDword();
    if (vertices == 0 || triangles == 0 || vertices > kMaxCookedCount || triangles > kMaxCookedCount)
        return nullptr;
    std::unique_ptr<TriangleMeshImpl> mesh(new TriangleMeshImpl());
    if (!ReadFloats(stream, mesh->m_Vertices, vertices * 3))
        return nullptr;
    mesh->m_Indices.resize(size_t(triangles) * 3);
    // The indices come back as one block, so the stream has to lay out a stored dword as an int
    // lies in memory.
    if (!stream.ReadBuffer(mesh->m_Indices.data(), triangles * 3 * uint32_t(sizeof(int))))
        return nullptr;
    // Checked here once, because Bullet follows the indices without a check of its own and would
    // read outside the vertex array.
    for (int index : mesh->m_Indices)
        if (index < 0 || uint32_t(index) >= vertices)
            return nullptr;
    mesh->Build();
    m_TriangleMeshes.insert(mesh.get());
    return mesh.release();
}

HeightField* SdkImpl::CreateHeightField(const HeightFieldDesc& desc)
{
    // The same LoadFromDesc as for a later update. The new field has no users yet, so any valid
    // grid size is accepted.
    std::unique_ptr<HeightFieldImpl> field(new HeightFieldImpl());
    if (!field->LoadFromDesc(desc))
        return nullptr;
    m_HeightFields.insert(field.get());
    return field.release();
}

bool SdkImpl::ReleaseConvexMesh(ConvexMesh& mesh)
{
    ConvexMeshImpl* m = static_cast<ConvexMeshImpl*>(&mesh);
    // Looks up the address before reading anything of the mesh, so one that is not in the set is
    // refused without being touched.
    if (m_ConvexMeshes.count(m) == 0)
        return false;
    // The comma reports first and then answers false. Shapes hold raw pointers to the mesh, so
    // deleting it here would leave them dangling.
    if (m->m_References != 0)
        return Report("releaseConvexMesh: the mesh is still in use"), false;
    m_ConvexMeshes.erase(m);
    delete m;
    return true;
}

bool SdkImpl::ReleaseTriangleMesh(TriangleMesh& mesh)
{
    TriangleMeshImpl* m = static_cast<TriangleMeshImpl*>(&mesh);
    if (m_TriangleMeshes.count(m) == 0)
        return false;
    if (m->m_References != 0)
        return Report("releaseTriangleMesh: the mesh is still in use"), false;
    m_TriangleMeshes.erase(m);
    delete m;
    return true;
}

bool SdkImpl::ReleaseHeightField(HeightField& field)
{
    HeightFieldImpl* f = static_cast<HeightFieldImpl*>(&field);
    if (m_HeightFields.count(f) == 0)
        return false;
    // Bullet's terrain shapes read the heights in place, so the field has to outlive every shape
    // made from it.
    if (f->m_References != 0)
        return Report("releaseHeightField: the heightfield is still in use"), false;
    m_HeightFields.erase(f);
    delete f;
    return true;
}

void SdkImpl::ReleaseScene(Scene& scene)
{
    // The scene's destructor detaches its controllers and deletes its actors, which invalidates
    // pointers the caller still holds to those actors and their shapes.
    delete &scene;
}

void PrefetchActorRecord(const Actor& actor)
{
    static_cast<const ActorImpl&>(actor).Prefetch();
}

bool GetPoseIfAwake(const Actor& actor, Pose& pose)
{
    // Leaves pose unchanged for a sleeping actor, so the caller must have kept the last one.
    const ActorImpl& impl = static_cast<const ActorImpl&>(actor);
    if (impl.IsSleeping())
        return false;
    pose = FromBt(impl.GetActorTransform());
    return true;
}

void PrefetchActorState(const Actor& actor)
{
    // The object's pose (two lines) and its activation state, two lines further on.
    const char* object = reinterpret_cast<const char*>(static_cast<const ActorImpl&>(actor).m_Object.get());
    // The offsets follow the layout of Bullet's collision object. They are hints: with another
    // layout they lose their benefit but do not change a result. Reading m_Object touches the
    // actor's record, which is why that is asked for earlier.
    __builtin_prefetch(object);
    __builtin_prefetch(object + 64);
    __builtin_prefetch(object + 192);
}

Sdk* CreateSdk(uint32_t version, OutputStream* output)
{
    // Refused before any of Bullet's global settings are changed.
    if (version != kKitVersion)
    {
        if (output != nullptr)
            output->ReportError(2, "Wrong SDK version", __FILE__, __LINE__);
        return nullptr;
    }
    // A global of Bullet, as are the callbacks below, so these hold for every Bullet world in the
    // process and stay set after the SDK is released.
    gDeactivationTime = kWakeCounter;
    // Two hooks for one rule: the first is asked for a compound against a plain shape, the second
    // for two compounds.
    gCompoundChildShapePairCallback = &CompoundChildPair;
    gCompoundCompoundChildShapePairCallback = &CompoundChildPair;
    gCalculateCombinedFrictionCallback = &AverageCombine;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    SdkImpl* sdk = new SdkImpl();
    // Not owned, so the stream has to live as long as the SDK or be replaced through a scene's
    // SetOutputStream.
    sdk->m_Output = output;
    return sdk;
}

void ReleaseSdk(Sdk* sdk)
{
    delete sdk;
}

bool InitCooking(OutputStream*)
{
    // Cooking keeps no state of its own and its functions answer false for refused input, so there
    // is nothing to set up and the call succeeds with any stream.
    return true;
}

void CloseCooking()
{
}
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The rigid-body kit the engine's physics components are written against: an SDK object that
// makes scenes, scenes of actors, actors made of shapes, and the scene queries and reports the
// engine needs. Plain value types of its own keep it below the engine's math. Main thread only;
// reports are delivered inside Scene::FetchResults on the calling thread.
namespace PhysicsKit
{
struct Vec3
{
    float x, y, z;
};

struct Quat
{
    float x, y, z, w;
};

struct Pose
{
    Vec3 position;
    Quat orientation;
};

Pose IdentityPose();

enum ShapeType
{
    kShapeBox = 0,
    kShapeSphere = 1,
    kShapeCapsule = 2,
    kShapeConvex = 5,
    kShapeMesh = 6,
    kShapeHeightField = 7
};

// Mesh flags of convex, triangle-mesh and heightfield shapes.
enum MeshShapeFlags
{
    kMeshSmoothSphereCollisions = 1
};

enum ShapeFlags
{
    kTriggerOnEnter = 1,
    kTriggerOnLeave = 2,
    kTriggerOnStay = 4,
    kTriggerEnable = kTriggerOnEnter | kTriggerOnLeave | kTriggerOnStay,
    kDisableRaycasting = 0x40,
    kDynamicDynamicCCD = 0x2000
};

enum ActorFlags
{
    kActorDisableCollision = 1,
    kActorForceConeFriction = 32
};

enum BodyFlags
{
    kBodyDisableGravity = 1,
    kBodyFrozenPosX = 2,
    kBodyFrozenPosY = 4,
    kBodyFrozenPosZ = 8,
    kBodyFrozenRotX = 16,
    kBodyFrozenRotY = 32,
    kBodyFrozenRotZ = 64,
    kBodyKinematic = 128,
    kBodyFrozenMask = 0x7E
};

// Actor group pair flags: which contact reports a pair of actor groups asks for.
enum ContactPairFlags
{
    kNotifyOnStartTouch = 2,
    kNotifyOnEndTouch = 4,
    kNotifyOnTouch = 8
};

enum TriggerStatus
{
    kTriggerStatusEnter = 1,
    kTriggerStatusLeave = 2,
    kTriggerStatusStay = 4
};

enum ForceMode
{
    kForce = 0,
    kImpulse = 1,
    kVelocityChange = 2,
    kSmoothImpulse = 3,
    kSmoothVelocityChange = 4,
    kAcceleration = 5
};

// Indices of Sdk::SetParameter. Squares and signs are the kit's: sleep velocities are stored
// squared and the bounce threshold negated.
enum Parameter
{
    kParamSkinWidth = 1,
    kParamDefaultSleepLinVelSquared = 2,
    kParamDefaultSleepAngVelSquared = 3,
    kParamBounceThreshold = 4,
    kParamMaxAngularVelocity = 7,
    kParamCount = 100
};

class Actor;
class Shape;
class ConvexMesh;
class TriangleMesh;
class HeightField;

// The byte stream cooked meshes pass through. Typed reads answer 0 when the stream holds too
// few bytes; ReadBuffer then answers false and copies nothing.
class Stream
{
public:
    virtual ~Stream() {}
    virtual uint8_t ReadByte() = 0;
    virtual uint16_t ReadWord() = 0;
    virtual uint32_t ReadDword() = 0;
    virtual float ReadFloat() = 0;
    virtual double ReadDouble() = 0;
    virtual bool ReadBuffer(void* buffer, uint32_t size) = 0;
    virtual Stream& StoreByte(uint8_t value) = 0;
    virtual Stream& StoreWord(uint16_t value) = 0;
    virtual Stream& StoreDword(uint32_t value) = 0;
    virtual Stream& StoreFloat(float value) = 0;
    virtual Stream& StoreDouble(double value) = 0;
    virtual Stream& StoreBuffer(const void* buffer, uint32_t size) = 0;
};

struct ConvexMeshDesc
{
    uint32_t numVertices;
    uint32_t pointStrideBytes;
    const void* points;   // 3 floats per vertex

    ConvexMeshDesc() : numVertices(0), pointStrideBytes(12), points(nullptr) {}
};

enum TriangleMeshFlags
{
    kMeshFlipNormals = 1,
    // Three 16-bit indices per triangle in place of three 32-bit ones.
    kMeshIndices16 = 2
};

struct TriangleMeshDesc
{
    uint32_t numVertices;
    uint32_t numTriangles;
    uint32_t pointStrideBytes;
    uint32_t triangleStrideBytes;   // 3 uint32 indices per triangle (3 uint16 with kMeshIndices16)
    const void* points;
    const void* triangles;
    uint32_t flags;

    TriangleMeshDesc()
        : numVertices(0), numTriangles(0), pointStrideBytes(12), triangleStrideBytes(12), points(nullptr), triangles(nullptr),
          flags(0)
    {
    }
};

// One heightfield sample: a signed height and two 7-bit material indices; bit 7 of the first
// is the cell's triangle split.
struct HeightFieldSample
{
    int16_t height;
    uint8_t materialIndex0;
    uint8_t materialIndex1;
};
static_assert(sizeof(HeightFieldSample) == 4, "the kit's sample is 4 bytes");

enum
{
    kHeightFieldFormatS16TM = 1
};

struct HeightFieldDesc
{
    uint32_t nbRows;      // along x
    uint32_t nbColumns;   // along z
    uint32_t format;
    uint32_t sampleStride;
    const void* samples;  // nbRows * nbColumns, sample (row, column) at row * nbColumns + column
    float verticalExtent;
    float thickness;
    float convexEdgeThreshold;
    uint32_t flags;

    HeightFieldDesc()
        : nbRows(0), nbColumns(0), format(kHeightFieldFormatS16TM), sampleStride(4), samples(nullptr), verticalExtent(0),
          thickness(0), convexEdgeThreshold(0), flags(0)
    {
    }
};

class ConvexMesh
{
public:
    virtual int GetVertexCount() const = 0;
    // Shapes using the mesh; a mesh in use cannot be released.
    virtual int GetReferenceCount() const = 0;

protected:
    virtual ~ConvexMesh() {}
};

class TriangleMesh
{
public:
    virtual int GetTriangleCount() const = 0;
    virtual int GetReferenceCount() const = 0;

protected:
    virtual ~TriangleMesh() {}
};

class HeightField
{
public:
    virtual int GetRows() const = 0;
    virtual int GetColumns() const = 0;
    virtual float GetSampleHeight(int row, int column) const = 0;
    // Replaces the samples; shapes made from it are rebuilt by their owners.
    virtual bool LoadFromDesc(const HeightFieldDesc& desc) = 0;
    virtual int GetReferenceCount() const = 0;

protected:
    virtual ~HeightField() {}
};

struct ShapeDesc
{
    ShapeType type;
    Vec3 dimensions;     // box half extents
    float radius;        // sphere, capsule
    float height;        // capsule: the cylinder between the two caps
    Pose localPose;
    uint32_t flags;
    uint16_t group;      // collision group 0..31
    uint16_t material;
    uintptr_t userData;
    // Convex, triangle-mesh and heightfield shapes.
    ConvexMesh* convexMesh;
    TriangleMesh* triangleMesh;
    HeightField* heightField;
    uint32_t meshFlags;
    float heightScale;     // heightfield: world height of one sample unit
    float rowScale;        // heightfield: distance between rows (x)
    float columnScale;     // heightfield: distance between columns (z)
    uint16_t materialIndexHighBits;
    uint16_t holeMaterial;

    ShapeDesc();
    // Finite, non-negative box extents; positive, finite radius and height; a finite pose.
    bool IsValid() const;
};

struct BodyDesc
{
    float mass;
    float linearDamping;
    float angularDamping;
    Vec3 massSpaceInertia;
    int solverIterationCount;
    uint32_t flags;
    Vec3 linearVelocity;
    Vec3 angularVelocity;
    float maxAngularVelocity;    // < 0: the scene's default
    float sleepLinearVelocity;   // < 0: the scene's default
    float sleepAngularVelocity;  // < 0: the scene's default

    BodyDesc();
};

struct ActorDesc
{
    Pose globalPose;
    const BodyDesc* body;    // null: a static actor
    std::vector<ShapeDesc> shapes;
    uint16_t group;
    uintptr_t userData;

    ActorDesc();
};

struct MaterialDesc
{
    float dynamicFriction;
    float staticFriction;
    float restitution;
    Vec3 anisotropyDirection;
    uint32_t flags;

    MaterialDesc();
};

struct RaycastHit
{
    Shape* shape;
    Vec3 impact;
    Vec3 normal;
    uint32_t faceID;
    float distance;
    float u, v;
};

struct ContactPoint
{
    Shape* shapes[2];    // null when the shape was released
    Vec3 point;
    Vec3 normal;         // from the second shape towards the first
};

struct ContactPair
{
    Actor* actors[2];
    Vec3 sumNormalForce;
    Vec3 sumFrictionForce;
    std::vector<ContactPoint> points;
};

class TriggerReport
{
public:
    virtual ~TriggerReport() {}
    virtual void OnTrigger(Shape& triggerShape, Shape& otherShape, uint32_t status) = 0;
};

class ContactReport
{
public:
    virtual ~ContactReport() {}
    virtual void OnContactNotify(const ContactPair& pair, uint32_t events) = 0;
};

class RaycastReport
{
public:
    virtual ~RaycastReport() {}
    // False stops the query.
    virtual bool OnHit(const RaycastHit& hit) = 0;
};

// Where the kit's own errors go.
class OutputStream
{
public:
    virtual ~OutputStream() {}
    virtual void ReportError(int code, const char* message, const char* file, int line) = 0;
    virtual void ReportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void Print(const char* message) = 0;
};

class Shape
{
public:
    virtual ~Shape() {}
    virtual ShapeType GetType() const = 0;
    virtual Actor& GetActor() const = 0;
    virtual void SetFlag(uint32_t flag, bool value) = 0;
    virtual bool GetFlag(uint32_t flag) const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual void SetGroup(uint16_t group) = 0;
    virtual uint16_t GetGroup() const = 0;
    virtual void SetLocalPose(const Pose& pose) = 0;
    virtual Pose GetLocalPose() const = 0;
    virtual void SetGlobalPose(const Pose& pose) = 0;
    virtual Pose GetGlobalPose() const = 0;
    virtual void SetMaterial(uint16_t material) = 0;
    virtual uint16_t GetMaterial() const = 0;
    virtual void SetDimensions(const Vec3& halfExtents) = 0;
    virtual Vec3 GetDimensions() const = 0;
    virtual void SetRadius(float radius) = 0;
    virtual float GetRadius() const = 0;
    virtual void SetHeight(float height) = 0;
    virtual float GetHeight() const = 0;
    virtual void GetWorldBounds(Vec3& min, Vec3& max) const = 0;
    virtual bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) const = 0;
    virtual void SetUserData(uintptr_t data) = 0;
    virtual uintptr_t GetUserData() const = 0;
    virtual ConvexMesh* GetConvexMesh() const = 0;
    virtual TriangleMesh* GetTriangleMesh() const = 0;
    virtual HeightField* GetHeightField() const = 0;
    virtual uint32_t GetMeshFlags() const = 0;
};

class Actor
{
public:
    virtual ~Actor() {}
    virtual bool IsDynamic() const = 0;
    virtual Pose GetGlobalPose() const = 0;
    virtual void SetGlobalPose(const Pose& pose) = 0;
    virtual void SetGlobalPosition(const Vec3& position) = 0;
    virtual void SetGlobalOrientation(const Quat& orientation) = 0;
    // Kinematic targets, reached in the next step.
    virtual void MoveGlobalPose(const Pose& pose) = 0;
    virtual void MoveGlobalPosition(const Vec3& position) = 0;
    virtual void MoveGlobalOrientation(const Quat& orientation) = 0;

    virtual Shape* CreateShape(const ShapeDesc& desc) = 0;
    virtual void ReleaseShape(Shape& shape) = 0;
    virtual int GetShapeCount() const = 0;
    virtual Shape* GetShape(int index) const = 0;

    virtual void SetGroup(uint16_t group) = 0;
    virtual uint16_t GetGroup() const = 0;
    virtual void RaiseActorFlag(uint32_t flag) = 0;
    virtual void ClearActorFlag(uint32_t flag) = 0;
    virtual bool ReadActorFlag(uint32_t flag) const = 0;

    // Body operations; a static actor ignores them and answers zeros.
    virtual void SetMass(float mass) = 0;
    virtual float GetMass() const = 0;
    // Mass, centre of mass and inertia from the non-trigger shapes for the given total mass.
    virtual bool UpdateMassFromShapes(float density, float totalMass) = 0;
    virtual void SetCMassOffsetLocalPose(const Pose& pose) = 0;
    virtual Pose GetCMassLocalPose() const = 0;
    virtual void SetMassSpaceInertiaTensor(const Vec3& inertia) = 0;
    virtual Vec3 GetMassSpaceInertiaTensor() const = 0;
    virtual void SetLinearDamping(float damping) = 0;
    virtual float GetLinearDamping() const = 0;
    virtual void SetAngularDamping(float damping) = 0;
    virtual float GetAngularDamping() const = 0;
    virtual void SetLinearVelocity(const Vec3& velocity) = 0;
    virtual Vec3 GetLinearVelocity() const = 0;
    virtual void SetAngularVelocity(const Vec3& velocity) = 0;
    virtual Vec3 GetAngularVelocity() const = 0;
    virtual void SetMaxAngularVelocity(float value) = 0;
    virtual float GetMaxAngularVelocity() const = 0;
    virtual void SetSleepLinearVelocity(float value) = 0;
    virtual float GetSleepLinearVelocity() const = 0;
    virtual void SetSleepAngularVelocity(float value) = 0;
    virtual float GetSleepAngularVelocity() const = 0;
    virtual void SetSolverIterationCount(int count) = 0;
    virtual int GetSolverIterationCount() const = 0;
    virtual void WakeUp(float wakeCounter) = 0;
    virtual void PutToSleep() = 0;
    virtual bool IsSleeping() const = 0;
    virtual void RaiseBodyFlag(uint32_t flag) = 0;
    virtual void ClearBodyFlag(uint32_t flag) = 0;
    virtual bool ReadBodyFlag(uint32_t flag) const = 0;
    virtual void AddForce(const Vec3& force, ForceMode mode, bool wakeUp) = 0;
    virtual void AddForceAtPos(const Vec3& force, const Vec3& position, ForceMode mode, bool wakeUp) = 0;
    // The body's state as a descriptor, so that a new actor can carry it on.
    virtual bool SaveBodyToDesc(BodyDesc& desc) const = 0;

    virtual void SetUserData(uintptr_t data) = 0;
    virtual uintptr_t GetUserData() const = 0;
};

class Scene
{
public:
    virtual ~Scene() {}
    virtual void SetGravity(const Vec3& gravity) = 0;
    virtual Vec3 GetGravity() const = 0;

    virtual Actor* CreateActor(const ActorDesc& desc) = 0;
    virtual void ReleaseActor(Actor& actor) = 0;
    virtual int GetActorCount() const = 0;
    virtual int GetStaticShapeCount() const = 0;
    virtual int GetJointCount() const = 0;

    virtual int CreateMaterial(const MaterialDesc& desc) = 0;
    virtual void SetMaterial(int index, const MaterialDesc& desc) = 0;
    virtual bool GetMaterial(int index, MaterialDesc& desc) const = 0;
    virtual void ReleaseMaterial(int index) = 0;

    virtual void SetGroupCollisionFlag(int group1, int group2, bool collide) = 0;
    virtual bool GetGroupCollisionFlag(int group1, int group2) const = 0;
    virtual void SetActorGroupPairFlags(int group1, int group2, uint32_t flags) = 0;
    virtual uint32_t GetActorGroupPairFlags(int group1, int group2) const = 0;

    virtual void SetTriggerReport(TriggerReport* report) = 0;
    virtual void SetContactReport(ContactReport* report) = 0;
    virtual void SetOutputStream(OutputStream* stream) = 0;

    // Rays hit shapes whose group bit is in groupMask and whose raycasting is enabled.
    // direction is of unit length.
    virtual Shape* RaycastClosestShape(const Vec3& origin, const Vec3& direction, uint32_t groupMask, float maxDistance,
                                       RaycastHit& hit) const = 0;
    virtual int RaycastAllShapes(const Vec3& origin, const Vec3& direction, RaycastReport& report, uint32_t groupMask,
                                 float maxDistance) const = 0;
    virtual bool RaycastAnyShape(const Vec3& origin, const Vec3& direction, uint32_t groupMask, float maxDistance) const = 0;
    // Up to maxShapes shapes whose bounds overlap the box; answers how many were written.
    virtual int OverlapAABBShapes(const Vec3& min, const Vec3& max, bool staticOnly, uint32_t groupMask, Shape** shapes,
                                  int maxShapes) const = 0;

    // Advances the scene by exactly elapsedTime; zero runs collision detection only, so that
    // contacts and triggers still report.
    virtual void Simulate(float elapsedTime) = 0;
    virtual void FlushStream() = 0;
    // Delivers the reports of the last Simulate, on this thread.
    virtual bool FetchResults(bool block) = 0;
    virtual void PollForWork() = 0;
};

class Sdk
{
public:
    virtual ~Sdk() {}
    virtual void SetParameter(int parameter, float value) = 0;
    virtual float GetParameter(int parameter) const = 0;
    virtual Scene* CreateScene() = 0;
    virtual void ReleaseScene(Scene& scene) = 0;
    // Meshes from cooked data; null when the data is not a cooked mesh.
    virtual ConvexMesh* CreateConvexMesh(Stream& stream) = 0;
    virtual TriangleMesh* CreateTriangleMesh(Stream& stream) = 0;
    virtual HeightField* CreateHeightField(const HeightFieldDesc& desc) = 0;
    // Refused (false, reported) while shapes use the mesh.
    virtual bool ReleaseConvexMesh(ConvexMesh& mesh) = 0;
    virtual bool ReleaseTriangleMesh(TriangleMesh& mesh) = 0;
    virtual bool ReleaseHeightField(HeightField& field) = 0;
};

// Cooking: a mesh description into the kit's cooked form, written to the stream.
bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream);
bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream);

// ---- Character controllers: upright capsules that sweep and slide through a scene ----

enum ControllerCollisionFlags
{
    kControllerCollisionSides = 1,
    kControllerCollisionUp = 2,
    kControllerCollisionDown = 4
};

struct ExtendedVec3
{
    double x, y, z;
};

class Controller;

struct ControllerShapeHit
{
    Controller* controller;
    Shape* shape;
    ExtendedVec3 worldPos;
    Vec3 worldNormal;
    Vec3 dir;      // unit direction of the move that hit
    float length;  // length of that move
};

struct ControllersHit
{
    Controller* controller;
    Controller* other;
};

class ControllerHitReport
{
public:
    virtual ~ControllerHitReport() {}
    // The answer is the kit's action for the hit shape; 0 does nothing to it.
    virtual int OnShapeHit(const ControllerShapeHit& hit) = 0;
    virtual int OnControllerHit(const ControllersHit& hit) = 0;
};

struct CapsuleControllerDesc
{
    ExtendedVec3 position;   // the capsule's centre
    int upDirection;         // 1: y
    float slopeLimit;        // cosine of the steepest walkable slope; 0 allows every slope
    float skinWidth;
    float stepOffset;
    ControllerHitReport* callback;
    int interactionMode;
    uintptr_t userData;
    float radius;
    float height;            // the cylinder between the caps
    int climbingMode;

    CapsuleControllerDesc();
    bool IsValid() const;
};

class Controller
{
public:
    // Answers the collision flags of the move.
    virtual uint32_t Move(const Vec3& displacement, uint32_t activeGroups, float minDistance, float sharpness) = 0;
    virtual bool SetPosition(const ExtendedVec3& position) = 0;
    virtual ExtendedVec3 GetPosition() const = 0;
    virtual ExtendedVec3 GetFilteredPosition() const = 0;
    virtual Actor* GetActor() const = 0;
    virtual void SetUserData(uintptr_t data) = 0;
    virtual uintptr_t GetUserData() const = 0;
    virtual void SetCollision(bool enabled) = 0;
    virtual void ReportSceneChanged() = 0;
    virtual bool SetRadius(float radius) = 0;
    virtual bool SetHeight(float height) = 0;
    virtual float GetRadius() const = 0;
    virtual float GetHeight() const = 0;

protected:
    virtual ~Controller() {}
};

class ControllerManager
{
public:
    virtual ~ControllerManager() {}
    // Null when the description is invalid or the scene refuses the controller's actor.
    virtual Controller* CreateController(Scene& scene, const CapsuleControllerDesc& desc) = 0;
    virtual void ReleaseController(Controller& controller) = 0;
    virtual int GetControllerCount() const = 0;
};

// Releasing the manager releases every controller it still holds.
ControllerManager* CreateControllerManager();
void ReleaseControllerManager(ControllerManager* manager);

enum
{
    kKitVersion = 0x02080300
};

// Hints for loops over many actors, which lie scattered in memory: they ask early for what a
// later read of the actor's pose and sleep state touches, and change nothing. The record comes
// first; the body's state is reached through the record, so ask for it once the record is in.
void PrefetchActorRecord(const Actor& actor);
void PrefetchActorState(const Actor& actor);
// For the same loops: false when the actor sleeps (IsSleeping), else true with its global pose
// (GetGlobalPose) in pose, in one call.
bool GetPoseIfAwake(const Actor& actor, Pose& pose);

// Null when the version is not the kit's or the kit cannot start.
Sdk* CreateSdk(uint32_t version, OutputStream* output);
void ReleaseSdk(Sdk* sdk);
// The kit reports where an operation gets values it refuses, through the stream given here.
bool InitCooking(OutputStream* output);
void CloseCooking();
}

#pragma once

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/XorShiftRandom.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/dynamic_array.h"

class ParticleArrays;
class ParticleSystem;
struct ParticleSystemRuntime;
struct ParticleSystemSettings;

enum ShapeKind
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemiSphere = 2,
    kShapeHemiSphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9,
    kShapeKindCount = 10
};

enum MeshPlacement
{
    kMeshAtVertex = 0,
    kMeshOnEdge = 1,
    kMeshInTriangle = 2
};

// What sampling reads of the shape's mesh: copied once per change of the mesh.
struct ShapeVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
};

struct ShapeTriangle
{
    float area;
    UInt16 indices[3];
};

// Sums the areas in triangle order.
float ComputeTriangleAreas(ShapeTriangle* out, const Vector3f* positions, const UInt16* indices, int triangleCount);
inline bool HasLargerArea(const ShapeTriangle& a, const ShapeTriangle& b) { return a.area > b.area; }
void SampleMeshVertex(const ShapeVertex* vertices, int vertexCount, XorShiftRandom& random, Vector3f& position,
                      Vector3f& normal, ColorRGBA32& color);
void SampleMeshTriangle(const ShapeVertex* vertices, const ShapeTriangle* triangles, int triangleCount, float totalArea,
                        XorShiftRandom& random, bool onEdge, Vector3f& position, Vector3f& normal, ColorRGBA32& color);

// The emission shape's mesh reference. The mesh type belongs to the graphics library; the
// reference only needs its class.
struct ShapeMeshClass
{
    static int GetClassIDStatic() { return ClassID_Mesh; }
    static const char* GetClassStringStatic() { return "Mesh"; }
};

// Places each new particle on a sphere, hemisphere, cone, box or mesh and turns its velocity
// to the shape's direction there. Its own generator keeps the shape draws apart from the
// start values.
class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule();
    ~ShapeModule();

    void AwakeAfterLoad(ParticleSystem& owner, const ParticleSystemSettings& settings);
    void ResetSeed(const ParticleSystemSettings& settings);
    // Places the particles from first to the end of the arrays, in the emission frame.
    void Start(const ParticleSystemRuntime& runtime, ParticleArrays& particles, const Matrix4x4f& frame, size_t first);
    // The box of what the shape can emit, given the extremes of travel (minimum, maximum).
    void ExpandBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& scale, float minTravel, float maxTravel) const;
    void CheckConsistency();
    // Both run on the main thread while no job of the system runs (the mesh messages sync
    // the particle jobs first): sampling reads the caches without a lock.
    void ForgetMesh() { cachedMesh = nullptr; }
    // A mesh destroyed outright unlinks its users without a message; the update preparation
    // drops such a mesh here, on the main thread.
    void ForgetMeshIfGone()
    {
        if (cachedMesh != nullptr && !meshUserNode.node.IsInList())
            cachedMesh = nullptr;
    }
    void RebuildMeshCache();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferEnabled(transfer);
        transfer.TransferWithTypeString(type, "type", "int");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.TransferWithTypeString(placementMode, "placementMode", "int");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
    }

    int type;
    float radius;
    float angle;
    float length;
    float boxX, boxY, boxZ;
    int placementMode;
    PPtr<ShapeMeshClass> m_Mesh;
    Object* cachedMesh; // the Mesh of m_Mesh
    bool randomDirection;
    XorShiftRandom random;
    dynamic_array<ShapeVertex> meshVertices;
    dynamic_array<ShapeTriangle> meshTriangles; // largest area first
    float totalArea;
    // A copy of the module is not a user of the mesh: its node starts detached.
    struct MeshUserLink
    {
        IntrusiveListNode<Object> node;
        MeshUserLink() : node(nullptr) {}
        MeshUserLink(const MeshUserLink&) : node(nullptr) {}
        MeshUserLink& operator=(const MeshUserLink&) { return *this; }
    };
    MeshUserLink meshUserNode;

private:
    void ApplyShapeSample(ParticleArrays& particles, size_t i, const Matrix4x4f& frame, const Vector3f& scale,
                          const Vector3f& p, Vector3f d, bool randomize);
    Vector3f RandomUnitVector();
    void RandomDiscPoint(float& x, float& y);
    void ClearMeshCache();
};

#include "Runtime/Physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Heightmap.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsUtility.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    TerrainDataResolver* gResolver = nullptr;
    // Sent by the terrain asset to its users while it is destroyed.
    const int kTerrainWillBeDestroyed = 256;

    void OnTerrainChangedHandler(Object* receiver, int, MessageData& data)
    {
        static_cast<TerrainCollider*>(receiver)->TerrainChanged(data.GetInt());
    }
}

void SetTerrainDataResolver(TerrainDataResolver* resolver) { gResolver = resolver; }

TerrainPhysicsSource* ResolveTerrainData(int instanceID)
{
    return instanceID != 0 && gResolver != nullptr ? gResolver(instanceID) : nullptr;
}

IMPLEMENT_CLASS(TerrainCollider)
IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

void TerrainCollider::InitializeClass()
{
    RegisterMessageTable(ClassID_TerrainCollider, kOnTerrainChanged, &OnTerrainChangedHandler, kMessageParameterInt);
}

TerrainCollider::TerrainCollider(MemLabelId label) : Collider(label), m_HeightmapNode(this), m_CreateTreeColliders(true), m_User(nullptr) {}

TerrainCollider::~TerrainCollider()
{
    TerrainCollider::Cleanup();
}

template<class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
}

void TerrainCollider::TerrainChanged(int flags)
{
    if (flags == kTerrainWillBeDestroyed)
        Cleanup();
}

void TerrainCollider::SetTerrainData(const TerrainDataPPtr& data)
{
    m_TerrainData = data;
    ForceRecreate();
}

void TerrainCollider::SetCreateTreeColliders(bool create)
{
    m_CreateTreeColliders = create;
    ForceRecreate();
}

void TerrainCollider::Create(const Rigidbody* ignoreRigidbody)
{
    Cleanup();
    TerrainPhysicsSource* terrain = ResolveTerrainData(m_TerrainData.instanceID);
    if (terrain == nullptr)
        return;
    Heightmap& heightmap = terrain->GetHeightmap();
    if (heightmap.GetNxHeightField() == nullptr)
        heightmap.CreateOrUpdateNx();
    if (heightmap.GetNxHeightField() == nullptr)
        return;
    const int m = heightmap.GetMaterialIndex();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeHeightField;
    desc.heightField = heightmap.GetNxHeightField();
    desc.heightScale = heightmap.m_Scale.y / kHeightmapSampleMax;
    desc.rowScale = heightmap.m_Scale.x;
    desc.columnScale = heightmap.m_Scale.z;
    desc.materialIndexHighBits = UInt16(m >> 7);
    desc.holeMaterial = 1;
    desc.meshFlags = PhysicsKit::kMeshSmoothSphereCollisions;
    CreateShape(desc, ignoreRigidbody);
    if (m_Shape != nullptr)
    {
        heightmap.GetTerrainColliders().push_back(m_HeightmapNode);
        if (GameObject* go = GetGameObjectPtr())
        {
            m_User = terrain;
            terrain->AddUser(go->GetInstanceID());
        }
    }
    if (m_CreateTreeColliders)
        CreateTreeColliders(*terrain);
}

void TerrainCollider::CreateTreeColliders(TerrainPhysicsSource& terrain)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    Transform* transform = QueryComponent<Transform>();
    if (scene == nullptr || transform == nullptr)
        return;
    const Heightmap& heightmap = terrain.GetHeightmap();
    const Vector3f origin = transform->GetPosition();
    const Vector3f scale = heightmap.m_Scale;
    const float width = float(heightmap.m_Width - 1);
    const float length = float(heightmap.m_Height - 1);

    PhysicsKit::ShapeDesc shape;
    shape.type = PhysicsKit::kShapeCapsule;
    shape.userData = reinterpret_cast<uintptr_t>(this);
    shape.material = UInt16(GetMaterialIndex());
    PhysicsKit::ActorDesc actorDesc;
    const UInt32 mask = GetGameObject().GetSupportedMessages();
    actorDesc.group = UInt16((mask & kHasCollisionStay) ? 2 : (mask & kHasCollisionEnterExit) ? 1 : 0);

    const int prototypes = terrain.GetTreePrototypeCount();
    const int trees = terrain.GetTreeInstanceCount();
    std::unordered_map<uint64_t, int> treesPerCell;
    int skipped = 0;
    for (int i = 0; i < trees; ++i)
    {
        const TerrainTreeInstance tree = terrain.GetTreeInstance(i);
        if (tree.prototypeIndex < 0 || tree.prototypeIndex >= prototypes)
        {
            ErrorString("Prototype for tree missing.");
            continue;
        }
        GameObject* prefab = PPtr<GameObject>::FromInstanceID(terrain.GetTreePrototypePrefab(tree.prototypeIndex)).Get();
        CapsuleCollider* capsule = prefab != nullptr ? static_cast<CapsuleCollider*>(prefab->FindComponentDerivedFrom(ClassID_CapsuleCollider)) : nullptr;
        if (capsule == nullptr)
            continue;
        // The cell of the heightmap the tree stands on; positions outside 0 … 1 share the border cells.
        const auto cellOf = [](float p, float cells) {
            const float c = p * cells;
            return c > 0.0f ? uint64_t(std::min(c, std::max(cells - 1.0f, 0.0f))) : uint64_t(0);
        };
        const uint64_t cell = (cellOf(tree.position.x, width) << 32) | cellOf(tree.position.z, length);
        int& inCell = treesPerCell[cell];
        if (inCell >= kMaxTreeCollidersPerCell)
        {
            ++skipped;
            continue;
        }
        ++inCell;
        const float w = tree.widthScale;
        const float h = tree.heightScale;
        const float q = std::fabs(w) * capsule->GetRadius();
        shape.radius = std::max(1e-5f, q);
        shape.height = std::max(1e-5f, std::max(1e-5f, std::fabs(h * capsule->GetHeight())) - 2.0f * q);
        shape.group = UInt16(prefab->GetLayer());
        const Vector3f c = capsule->GetCenter();
        const Vector3f position = origin + Vector3f(tree.position.x * scale.x * width, tree.position.y * scale.y, tree.position.z * scale.z * length) +
                                  Vector3f(c.x * w, c.y * h, c.z * w);
        actorDesc.globalPose = PhysicsKit::IdentityPose();
        actorDesc.globalPose.position = ToKit(position);
        actorDesc.shapes.assign(1, shape);
        PhysicsKit::Actor* actor = scene->CreateActor(actorDesc);
        if (actor == nullptr)
        {
            ErrorString("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?");
            ReleaseTreeColliders();
            return;
        }
        m_TreeShapes.push_back(actor->GetShape(0));
    }
    if (skipped > 0)
        WarningStringObject(FormatString("The terrain collider '%s' gives colliders to at most %d trees of one heightmap cell; "
                                         "%d of its %d trees have none.",
                                         GetName(), int(kMaxTreeCollidersPerCell), skipped, trees),
                            this);
}

void TerrainCollider::ReleaseTreeColliders()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    for (PhysicsKit::Shape* shape : m_TreeShapes)
        if (scene != nullptr)
            scene->ReleaseActor(shape->GetActor());
    m_TreeShapes.clear();
}

void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    ReleaseTreeColliders();
    if (m_User != nullptr && m_HeightmapNode.IsInList())
        if (GameObject* go = GetGameObjectPtr())
            m_User->RemoveUser(go->GetInstanceID());
    m_User = nullptr;
    m_HeightmapNode.RemoveFromList();
}

void TerrainCollider::SetGlobalPoseFromTransform()
{
    Transform* t = QueryComponent<Transform>();
    if (m_Shape == nullptr || t == nullptr)
        return;
    // The surface's size comes from the heightmap alone: rotation and scale never enter it.
    m_Shape->SetGlobalPose(ToKitPose(t->GetPosition(), Quaternionf(0, 0, 0, 1)));
}

void TerrainCollider::TransformChanged(int mask)
{
    if (m_Shape != nullptr && (mask & kParentingChanged) && GetRigidbody() != FindAttachedRigidbody(nullptr))
    {
        ReCreate();
        return;
    }
    SetGlobalPoseFromTransform();
}

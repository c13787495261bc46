/*
 * Turns a grid of 16-bit height samples into a kit heightfield and keeps the terrain colliders on
 * it up to date. CreateOrUpdateNx builds the heightfield once and later reloads it in place
 * through UpdateNx, both from the descriptor BuildHeightFieldDesc fills. UpdatePhysics is the
 * entry after the samples or the size change: it refreshes or replaces the heightfield first and
 * rebuilds the colliders' shapes afterwards. Loading through Transfer fills the members only and
 * leaves the heightfield as it was.
 */
#include "Runtime/Physics/Heightmap.h"

#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

Heightmap::Heightmap() : m_Width(0), m_Height(0), m_Levels(0), m_Scale(1, 1, 1), m_HeightField(nullptr) {}

Heightmap::~Heightmap()
{
    // A collider still linked would keep a shape on the heightfield released below.
    while (!m_TerrainColliders.empty())
    {
        TerrainCollider& collider = *m_TerrainColliders.begin();
        // Unlinked before Cleanup, so the loop moves on whatever Cleanup does with the list.
        collider.m_HeightmapNode.RemoveFromList();
        collider.Cleanup();
    }
    if (m_HeightField != nullptr)
        if (PhysicsKit::Sdk* sdk = GetPhysicsSDK())
            sdk->ReleaseHeightField(*m_HeightField);
    m_HeightField = nullptr;
}

float Heightmap::GetHeight(int x, int z) const
{
    if (!IsValid())
        return 0.0f;
    // Coordinates off the grid read the nearest border sample. With m_Scale.y at 600, a sample of
    // 16383 gives a height of 300.
    x = std::max(0, std::min(x, m_Width - 1));
    z = std::max(0, std::min(z, m_Height - 1));
    return m_Scale.y / kHeightmapSampleMax * float(m_Heights[size_t(x) * size_t(m_Height) + size_t(z)]);
}

int Heightmap::GetMaterialIndex() const
{
    // No physic material resolves in this system.
    return 0;
}

// On success desc points into samples, so the caller must keep that vector alive and unchanged
// while the kit reads the descriptor.
bool Heightmap::BuildHeightFieldDesc(PhysicsKit::HeightFieldDesc& desc, std::vector<PhysicsKit::HeightFieldSample>& samples) const
{
    // An empty heightmap has no surface; a grid whose samples do not fill it would be read past
    // their end.
    if (m_Width == 0 && m_Height == 0 && m_Heights.empty())
        return false;
    if (!IsValid())
    {
        ErrorString(FormatString("The heightmap has %d samples but its size %d x %d needs %lld; its collision surface is not built.",
                                 int(m_Heights.size()), m_Width, m_Height, (long long)m_Width * (long long)m_Height));
        return false;
    }
    const int m = GetMaterialIndex();
    samples.resize(m_Heights.size());
    for (size_t i = 0; i < m_Heights.size(); ++i)
    {
        samples[i].height = m_Heights[i];
        // The low seven bits hold the material index and the top bit is set in the first one only:
        // index 0 gives 0x80 and 0x00.
        samples[i].materialIndex0 = UInt8((m & 0x7F) | 0x80);
        samples[i].materialIndex1 = UInt8(m & 0x7F);
    }
    // Rows run along x and columns along z, which matches the storage order x * m_Height + z, so
    // the samples are copied without reordering.
    desc.nbRows = UInt32(m_Width);
    desc.nbColumns = UInt32(m_Height);
    desc.format = PhysicsKit::kHeightFieldFormatS16TM;
    desc.sampleStride = sizeof(PhysicsKit::HeightFieldSample);
    desc.samples = samples.data();
    desc.verticalExtent = 0;
    desc.thickness = 0;
    desc.convexEdgeThreshold = 4.0f;
    desc.flags = 0;
    return true;
}

void Heightmap::CreateOrUpdateNx()
{
    if (m_HeightField != nullptr)
        return UpdateNx();
    PhysicsKit::Sdk* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return;
    PhysicsKit::HeightFieldDesc desc;
    std::vector<PhysicsKit::HeightFieldSample> samples;
    if (BuildHeightFieldDesc(desc, samples))
        m_HeightField = sdk->CreateHeightField(desc);
}

void Heightmap::UpdateNx()
{
    if (m_HeightField == nullptr)
        return;
    PhysicsKit::HeightFieldDesc desc;
    std::vector<PhysicsKit::HeightFieldSample> samples;
    // When no descriptor can be built, the heightfield keeps its previous contents.
    if (BuildHeightFieldDesc(desc, samples))
        m_HeightField->LoadFromDesc(desc);
}

void Heightmap::RecreateShapes()
{
    // A rebuilt collider relinks itself: each collider found now is rebuilt once.
    std::vector<TerrainCollider*> colliders;
    for (IntrusiveList<TerrainCollider>::iterator it = m_TerrainColliders.begin(); it != m_TerrainColliders.end(); ++it)
        colliders.push_back(&*it);
    for (TerrainCollider* collider : colliders)
        collider->Create(nullptr);
}

void Heightmap::UpdatePhysics()
{
    if (m_HeightField != nullptr && (m_HeightField->GetRows() != m_Width || m_HeightField->GetColumns() != m_Height))
    {
        // A new size needs a new heightfield, and the shapes on the old one go first.
        std::vector<TerrainCollider*> colliders;
        // Collected before any Cleanup, so the same colliders are rebuilt below even if the list
        // changes in between.
        for (IntrusiveList<TerrainCollider>::iterator it = m_TerrainColliders.begin(); it != m_TerrainColliders.end(); ++it)
            colliders.push_back(&*it);
        for (TerrainCollider* collider : colliders)
            collider->Cleanup();
        if (PhysicsKit::Sdk* sdk = GetPhysicsSDK())
            sdk->ReleaseHeightField(*m_HeightField);
        m_HeightField = nullptr;
        // With the pointer now null this takes the creating branch. If the samples do not fill the
        // new size, the pointer stays null while the colliders are still asked to rebuild.
        CreateOrUpdateNx();
        for (TerrainCollider* collider : colliders)
            collider->ForceRecreate();
        return;
    }
    CreateOrUpdateNx();
    RecreateShapes();
}

template<class TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout. An odd number of 16-bit samples ends off a
    // four-byte boundary (three take 6 bytes), hence the alignment before the float arrays.
    TRANSFER(m_Heights);
    transfer.Align();
    TRANSFER(m_PrecomputedError);
    TRANSFER(m_MinMaxPatchHeights);
    TRANSFER(m_DefaultPhysicMaterial);
    transfer.TransferWithTypeString(m_Width, "m_Width", "int");
    transfer.TransferWithTypeString(m_Height, "m_Height", "int");
    transfer.TransferWithTypeString(m_Levels, "m_Levels", "int");
    TRANSFER(m_Scale);
}

// The template's body is in this source file alone, so a further transfer type needs its own line
// here to link.
template void Heightmap::Transfer(BinaryWriteTransfer&);
template void Heightmap::Transfer(BinaryReadTransfer&);
template void Heightmap::Transfer(PPtrRemapTransfer&);
template void Heightmap::Transfer(TypeTreeTransfer&);

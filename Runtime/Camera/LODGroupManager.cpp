/*
 * Turns a camera's settings into a current level mask and a fade for each registered LOD group.
 * Three parallel arrays hold one row per group, so they must grow, move and shrink together for a
 * group's index to stay valid in all of them. Transition heights become distances once, at
 * registration or update; the per-camera pass then compares a scaled distance or view height with
 * them. CalculateLODFade reads what the last CalculateLODMasks call left, so it answers for that
 * camera only.
 */
#include "Runtime/Camera/LODGroupManager.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/LODGroup.h"

namespace
{
    LODGroupManager* gLODGroupManager = nullptr;
}

LODGroupManager::LODGroupManager()
    : m_CurrentMasks(kMemRenderer), m_Fades(kMemRenderer), m_Records(kMemRenderer), m_LODBias(1.0f), m_MaximumLODLevel(0)
{
    // Row 0: the index of disabled groups, never computed.
    LODGroupRecord reserved = {};
    m_Records.push_back(reserved);
    m_CurrentMasks.push_back(0);
    m_Fades.push_back(0.0f);
}

int LODGroupManager::AddLODGroup(LODGroup* group, const float* screenRelativeHeights, int lodCount, float transitionHeight,
                                 const Vector3f& worldReferencePoint, float worldSize)
{
    const int index = int(m_Records.size());
    LODGroupRecord record = {};
    m_Records.push_back(record);
    // Mask 0 keeps the new group hidden until the next CalculateLODMasks.
    m_CurrentMasks.push_back(0);
    m_Fades.push_back(0.0f);
    UpdateLODGroupParameters(index, group, screenRelativeHeights, lodCount, transitionHeight, worldReferencePoint, worldSize);
    return index;
}

void LODGroupManager::UpdateLODGroupParameters(int index, LODGroup* group, const float* screenRelativeHeights, int lodCount,
                                               float transitionHeight, const Vector3f& worldReferencePoint, float worldSize)
{
    LODGroupRecord& record = m_Records[size_t(index)];
    lodCount = std::max(0, std::min(lodCount, int(kMaximumLODLevels)));
    record.worldReferencePoint = worldReferencePoint;
    record.group = group;
    record.lodCount = UInt32(lodCount);
    float largest = 0.0f;
    for (int i = 0; i < lodCount; ++i)
    {
        // Size 2 with heights 0.6, 0.3 and 0.1 gives distances 3.33, 6.67 and 20, hence a
        // maxDistanceSqr of 400.
        record.distances[i] = worldSize / screenRelativeHeights[i];
        largest = std::max(largest, record.distances[i]);
    }
    for (int i = lodCount; i < kMaximumLODLevels; ++i)
        record.distances[i] = 0.0f;
    record.maxDistanceSqr = lodCount > 0 ? largest * largest : 0.0f;
    if (transitionHeight > 1e-5f && lodCount > 0)
    {
        const float h0 = screenRelativeHeights[0];
        // The extra distance in which the height falls from h0 to h0 - transitionHeight: for size
        // 2, h0 0.6 and transition 0.1 it is 4 - 3.33 = 0.67. This one width serves every level of
        // the group.
        record.fadeDistance = worldSize / (h0 - transitionHeight) - worldSize / h0;
    }
    else
        record.fadeDistance = 0.0f;
}

void LODGroupManager::UpdateLODGroupReferencePoint(int index, const Vector3f& worldReferencePoint)
{
    // Enough for a move alone; a changed world size alters the distances and needs
    // UpdateLODGroupParameters.
    m_Records[size_t(index)].worldReferencePoint = worldReferencePoint;
}

void LODGroupManager::RemoveLODGroup(int index)
{
    if (index <= 0 || index >= int(m_Records.size()))
        return;
    // Read before the move below overwrites the row.
    LODGroup* removed = m_Records[size_t(index)].group;
    const int last = int(m_Records.size()) - 1;
    if (index != last)
    {
        // Removing row 2 of 5 copies row 4 into it and gives that group index 2; the other rows
        // keep theirs.
        m_Records[size_t(index)] = m_Records[size_t(last)];
        m_CurrentMasks[size_t(index)] = m_CurrentMasks[size_t(last)];
        m_Fades[size_t(index)] = m_Fades[size_t(last)];
        if (LODGroup* moved = m_Records[size_t(index)].group)
            moved->SetLODGroupIndex(index);
    }
    m_Records.resize_uninitialized(size_t(last));
    m_CurrentMasks.resize_uninitialized(size_t(last));
    m_Fades.resize_uninitialized(size_t(last));
    if (removed != nullptr)
        removed->SetLODGroupIndex(-1);
}

void LODGroupManager::ChooseLevel(int index, int level, float distance)
{
    const LODGroupRecord& record = m_Records[size_t(index)];
    const UInt32 bit = UInt32(1) << level;
    UInt32 mask = bit;
    float fade = 1.0f;
    if (record.fadeDistance != 0.0f)
    {
        const float remaining = record.distances[level] - distance;
        // Near the level's far end the next level is switched on as well. With level 1 ending at
        // 6.67, a fade width of 0.67 and distance 6.5, the mask is binary 110 and the fade 0.25.
        if (remaining < record.fadeDistance)
        {
            mask = bit | (bit << 1);
            fade = remaining / record.fadeDistance;
        }
    }
    m_CurrentMasks[size_t(index)] = UInt8(mask);
    m_Fades[size_t(index)] = fade;
}

void LODGroupManager::SelectLODPerspective(int index, float screenFactorSqr, const Vector3f& position)
{
    const LODGroupRecord& record = m_Records[size_t(index)];
    m_CurrentMasks[size_t(index)] = 0;
    m_Fades[size_t(index)] = 0.0f;
    // Scaling the distance by the view factor puts it in the units of record.distances. Squares
    // are compared, so the root is taken only for the level chosen.
    const float distanceSqr = SqrMagnitude(position - record.worldReferencePoint) * screenFactorSqr;
    if (distanceSqr > record.maxDistanceSqr)
        return;
    for (int i = std::max(0, m_MaximumLODLevel); i < int(record.lodCount); ++i)
    {
        if (distanceSqr < record.distances[i] * record.distances[i])
        {
            ChooseLevel(index, i, std::sqrt(distanceSqr));
            return;
        }
    }
}

void LODGroupManager::SelectLODOrthographic(int index, float screenFactor)
{
    const LODGroupRecord& record = m_Records[size_t(index)];
    m_CurrentMasks[size_t(index)] = 0;
    m_Fades[size_t(index)] = 0.0f;
    // An orthographic view shows a group equally large at any distance, so the view height alone
    // decides.
    for (int i = std::max(0, m_MaximumLODLevel); i < int(record.lodCount); ++i)
    {
        if (screenFactor < record.distances[i])
        {
            ChooseLevel(index, i, screenFactor);
            return;
        }
    }
}

const UInt8* LODGroupManager::CalculateLODMasks(const LODParameters& camera)
{
    float screenFactor;
    if (camera.isOrthographic)
        screenFactor = 2.0f * camera.orthoSize;
    else
        screenFactor = 2.0f * std::tan(camera.fieldOfView / 360.0f * 2.0f * kPI * 0.5f);
    // A bias of 2 halves the factor, so detailed levels last twice as far. At 60 degrees and bias
    // 1 it is 1.155.
    screenFactor /= m_LODBias;

    const int rows = int(m_Records.size());
    if (camera.isOrthographic)
        for (int i = 1; i < rows; ++i)
            SelectLODOrthographic(i, screenFactor);
    else
        for (int i = 1; i < rows; ++i)
            SelectLODPerspective(i, screenFactor * screenFactor, camera.position);
    // Points into the live array: the next camera overwrites it, and adding a group may move it.
    return m_CurrentMasks.data();
}

float LODGroupManager::CalculateLODFade(int groupIndex, UInt32 rendererMask) const
{
    if (rendererMask == 0 || groupIndex < 0 || groupIndex >= int(m_CurrentMasks.size()))
        return kLODFadeOff;
    const UInt32 groupMask = m_CurrentMasks[size_t(groupIndex)];
    // Also taken for an empty group mask, and for a renderer listed in both levels of a
    // transition, which must stay solid.
    if ((groupMask & ~rendererMask) == 0)
        return kLODFadeOff;
    // Two bits during a transition: the lower one is the level chosen, fading into the next.
    const UInt32 current = groupMask & (~groupMask + 1);
    float fade = m_Fades[size_t(groupIndex)];
    // The incoming level gets the complement: at fade 0.25 the old level has 0.25 and the next
    // 0.75.
    if ((rendererMask & current) == 0)
        fade = 1.0f - fade;
    return std::min(std::max(fade, 0.0f), kLODFadeOff);
}

LODGroupManager& GetLODGroupManager()
{
    if (gLODGroupManager == nullptr)
        CreateLODGroupManager();
    return *gLODGroupManager;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return gLODGroupManager;
}

void CreateLODGroupManager()
{
    if (gLODGroupManager == nullptr)
        gLODGroupManager = new LODGroupManager();
}

void DestroyLODGroupManager()
{
    delete gLODGroupManager;
    // Cleared so that GetLODGroupManager can create a new manager later.
    gLODGroupManager = nullptr;
}

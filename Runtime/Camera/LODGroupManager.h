#pragma once

#include <cstdint>
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

class LODGroup;

enum
{
    kMaximumLODLevels = 8
};

// What LOD selection needs of a camera.
struct LODParameters
{
    Vector3f position;
    // Degrees.
    float fieldOfView;
    float orthoSize;
    bool isOrthographic;

    LODParameters() : position(0, 0, 0), fieldOfView(60.0f), orthoSize(5.0f), isOrthographic(false) {}
};

// One active LOD group as the manager measures it.
struct LODGroupRecord
{
    Vector3f worldReferencePoint;
    float maxDistanceSqr;
    float distances[kMaximumLODLevels];
    UInt32 lodCount;
    float fadeDistance;
    LODGroup* group;
};

// One row per active LOD group. Before a camera culls, every row's current LOD mask and fade
// are computed from the camera; culling keeps a renderer only when its LOD mask shares a bit
// with its group's mask. Row 0 is reserved and never computed (mask 0), so the renderers of a
// disabled group, which carry index 0, never pass.
class LODGroupManager
{
public:
    LODGroupManager();

    // The new row's index.
    int AddLODGroup(LODGroup* group, const float* screenRelativeHeights, int lodCount, float transitionHeight,
                    const Vector3f& worldReferencePoint, float worldSize);
    // The last row moves into the freed one and its group learns the new index.
    void RemoveLODGroup(int index);
    void UpdateLODGroupParameters(int index, LODGroup* group, const float* screenRelativeHeights, int lodCount,
                                  float transitionHeight, const Vector3f& worldReferencePoint, float worldSize);
    void UpdateLODGroupReferencePoint(int index, const Vector3f& worldReferencePoint);

    // The current-mask array, indexed by group index.
    const UInt8* CalculateLODMasks(const LODParameters& camera);
    // The fade of one visible renderer; kLODFadeOff (0.999) when it is not fading.
    float CalculateLODFade(int groupIndex, UInt32 rendererMask) const;

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }

    int GetRowCount() const { return int(m_Records.size()); }
    const LODGroupRecord& GetRecord(int index) const { return m_Records[size_t(index)]; }
    UInt8 GetCurrentMask(int index) const { return m_CurrentMasks[size_t(index)]; }
    float GetFade(int index) const { return m_Fades[size_t(index)]; }

private:
    void SelectLODPerspective(int index, float screenFactorSqr, const Vector3f& position);
    void SelectLODOrthographic(int index, float screenFactor);
    void ChooseLevel(int index, int level, float distance);

    dynamic_array<UInt8> m_CurrentMasks;
    dynamic_array<float> m_Fades;
    dynamic_array<LODGroupRecord> m_Records;
    float m_LODBias;
    int m_MaximumLODLevel;
};

// The manager from the LOD group class's start-up to its clean-up.
LODGroupManager& GetLODGroupManager();
LODGroupManager* GetLODGroupManagerPtr();
void CreateLODGroupManager();
void DestroyLODGroupManager();

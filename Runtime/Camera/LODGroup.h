#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Utilities/dynamic_array.h"

struct LODRenderer
{
    PPtr<Renderer> renderer;

    DECLARE_SERIALIZE(LODRenderer)
};

// One level of detail: used while the group's screen-relative height is above the threshold.
struct LOD
{
    float screenRelativeHeight;
    dynamic_array<LODRenderer> renderers;

    LOD() : screenRelativeHeight(0.0f), renderers(kMemRenderer) {}
    explicit LOD(float height) : screenRelativeHeight(height), renderers(kMemRenderer) {}

    DECLARE_SERIALIZE(LOD)
};

// Groups renderers into levels of detail, from the most detailed (0) to the least. While its
// game object is active the group has a row in the LOD group manager and claims the
// renderers it lists (a renderer belongs to at most one group); each claimed renderer's scene
// node carries the group's row and the mask of the levels that list it.
class LODGroup : public Component
{
    REGISTER_DERIVED_CLASS(LODGroup, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef dynamic_array<LOD> LODArray;

    explicit LODGroup(MemLabelId label);
    ~LODGroup() override;

    // The "OnTransformChanged" handler and the manager.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // More than kMaximumLODLevels levels are cut.
    void CheckConsistency() override;
    void Reset() override;
    // A group added at run time starts with three levels: 0.6, 0.3 and 0.1.
    void ResetAfterCreate() override;
    void Deactivate(DeactivateOperation operation) override;

    void OnTransformChanged(int changeMask);

    // This group's row and the renderer's mask (bit i when level i lists it).
    void GetLODGroupIndexAndMask(const Renderer* renderer, int& index, UInt32& mask) const;
    void RemoveFromCachedRenderers(Renderer* renderer);
    // -1 unregistered, 0 registered while disabled; rewrites the claimed renderers' nodes.
    int GetLODGroupIndex() const { return m_LODGroup; }
    void SetLODGroupIndex(int index);

    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    float GetScreenRelativeTransitionHeight() const { return m_ScreenRelativeTransitionHeight; }
    void SetScreenRelativeTransitionHeight(float height);
    const LODArray& GetLODs() const { return m_LODs; }
    void SetLODs(const LODArray& lods);
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    const dynamic_array<Renderer*>& GetCachedRenderers() const { return m_CachedRenderers; }

    Vector3f GetWorldReferencePoint() const;
    float GetWorldSize() const;

private:
    void RegisterWithManager();
    void RegisterCachedRenderers();
    void UnregisterFromManager();
    // Unregisters, and registers again when the game object is active.
    void Refresh();
    void UpdateManagerRow();

    Vector3f m_LocalReferencePoint;
    float m_Size;
    LODArray m_LODs;
    int m_LODGroup;
    bool m_Enabled;
    float m_ScreenRelativeTransitionHeight;
    dynamic_array<Renderer*> m_CachedRenderers;
};

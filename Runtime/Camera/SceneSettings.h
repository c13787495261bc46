#pragma once

#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTypes.h"

class Renderer;
namespace occlusionkit
{
    class Kit;
    struct Data;
}

// Occlusion portals are not built: no object of class 41 exists, so a reference to one always
// resolves to null and the portals of an occlusion block stay dormant. The type only names the
// references of the saved form.
class OcclusionPortal : public Object
{
public:
    static int GetClassIDStatic() { return 41; }
    static const char* GetClassStringStatic() { return "OcclusionPortal"; }
};

// The level's precomputed occlusion: the kit's data made from the saved block, the renderer
// for each of the kit's object user indices and the portal for each portal user index. The
// block is outside input: the kit refuses one whose counts disagree with its bytes, and this
// class one whose object user indices lie beyond its renderer list; either way the level
// culls with planes only, with a message.
class SceneSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(SceneSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SceneSettings(MemLabelId label);
    ~SceneSettings() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Makes the kit data from the block (null for an empty or refused block); the renderer
    // scene maps it at its next camera.
    void SetOcclusionData(const void* bytes, size_t size);
    occlusionkit::Data* GetOcclusionData() const { return m_OcclusionData; }
    UInt32 GetQueryMode() const { return m_QueryMode; }
    void SetQueryMode(UInt32 mode) { m_QueryMode = mode; }
    std::vector<PPtr<Renderer>>& GetPVSObjects() { return m_PVSObjectsArray; }
    std::vector<PPtr<OcclusionPortal>>& GetPVSPortals() { return m_PVSPortalsArray; }

private:
    void ReleaseOcclusionData();
    // Refuses data whose object user indices the renderer list cannot resolve.
    void CheckOcclusionData();

    occlusionkit::Data* m_OcclusionData;
    UInt32 m_QueryMode;
    std::vector<PPtr<Renderer>> m_PVSObjectsArray;
    std::vector<PPtr<OcclusionPortal>> m_PVSPortalsArray;
};

// The level's scene settings (manager slot 17); null while no level has them.
SceneSettings* GetSceneSettings();

// The occlusion kit the scene settings load their blocks with; null (the start) leaves every
// level without occlusion. The player installs the kit's stand-in.
void SetOcclusionKitInterface(occlusionkit::Kit* kit);
occlusionkit::Kit* GetOcclusionKit();

#pragma once

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"

// One lightmap entry; a renderer's lightmap index is its position in the list. The third
// reference is never saved: it is carried along only when entries are appended.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    PPtr<Texture2D> m_ThirdLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

enum LightmapsMode
{
    kSingleLightmapsMode = 0,
    kDualLightmapsMode = 1,
    kDirectionalLightmapsMode = 2
};

// "Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps"; null outside the modes.
const char* GetLightmapsModeName(int mode);

// The level's baked lightmaps and the device texture IDs the render loops bind for them: one
// row of three IDs (lightmap, indirect, third) per entry, 0 for none. The rows are rebuilt
// after loading and after every append, not when a texture changes later.
class LightmapSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(LightmapSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kMaxLightmaps = 254
    };
    struct TextureIDRow
    {
        int ids[3];
    };

    explicit LightmapSettings(MemLabelId label);
    ~LightmapSettings() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void Rebuild();
    void AppendLightmaps(const std::vector<LightmapData>& lightmaps);

    Object* GetLightProbes() const;
    void SetLightProbesInstanceID(int instanceID) { m_LightProbes.SetInstanceID(instanceID); }
    bool GetUseDualLightmapsInForward() const;
    void SetUseDualLightmapsInForward(bool use) { m_UseDualLightmapsInForward = use; }

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps) { m_Lightmaps = lightmaps; }
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetBakedColorSpace() const { return m_BakedColorSpace; }
    void SetBakedColorSpace(int colorSpace) { m_BakedColorSpace = colorSpace; }

    const TextureIDRow* GetLightmapTextureIDs() const { return m_TextureIDs; }
    int GetLightmapTextureIDCount() const { return m_TextureIDCount; }

private:
    void FreeTextureIDs();

    TextureIDRow* m_TextureIDs;
    int m_TextureIDCount;
    // The light-probe asset has no class of its own yet: the reference is kept by instance ID
    // and saved under its own type name.
    PPtr<Object> m_LightProbes;
    std::vector<LightmapData> m_Lightmaps;
    SInt32 m_LightmapsMode;
    SInt32 m_BakedColorSpace;
    bool m_UseDualLightmapsInForward;
};

// The level's lightmap settings (manager slot 20); null while no level has them.
LightmapSettings* GetLightmapSettings();

// Raises an additively loaded renderer's lightmap index by the offset; other objects are left
// alone. The renderers belong to a later library, which installs it; without one no index moves.
typedef void (*LoadedLightmapIndexShift)(Object& object, int offset);
void SetLoadedLightmapIndexShift(LoadedLightmapIndexShift shift);

// Joins an additively loaded level's lightmaps to the current level's: when the loaded settings
// carry lightmaps, a differing mode is warned about (the current one is kept), every loaded
// renderer that uses a lightmap and every "Terrain" script ("ShiftLightmapIndex") moves its
// index past the present lightmaps, and the loaded lightmaps are appended. An index that would
// pass the last one (253) becomes none.
void MergeAdditiveLevelLightmaps(LightmapSettings& current, const LightmapSettings& loaded,
                                 const std::vector<Object*>& loadedObjects);

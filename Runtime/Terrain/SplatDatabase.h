#pragma once

#include <vector>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeTypes.h"

class TerrainData;
class Texture2D;

// A texture layer tiled over the terrain; tileSize is the world size of one repetition (x along
// world x, y along world z).
struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize = Vector2f(15, 15);
    Vector2f tileOffset = Vector2f(0, 0);

    static const char* GetTypeString() { return "SplatPrototype"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(tileSize, "tileSize", 0x200000);
        transfer.Transfer(tileOffset, "tileOffset", 0x200000);
    }
};

// The texture layers of a terrain asset, the alpha textures that weight them (splat s by
// channel s mod 4 of alpha texture s div 4) and the base map blended from both.
class SplatDatabase
{
public:
    explicit SplatDatabase(TerrainData& owner);
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    template<class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SplatDatabase"; }
    static constexpr bool MightContainPPtr() { return true; }

    // Any thread without upload: the base map gets no instance ID and stays off the device.
    void RecalculateBaseMap(bool upload);
    bool RecalculateBaseMapIfDirty();
    // Main thread: registers a base map made on the loading thread, then uploads it.
    void UploadBaseMap();
    // One weight per splat per alpha-map texel, the texel's weights side by side. False when
    // the alpha-map resolution cannot be used.
    bool GetAlphaWeights(std::vector<UInt8>& weights);
    void CreateMissingAlphaTextures(int mode);
    Texture2D* CreateAlphaTexture(const ColorRGBAf& color);

    std::vector<SplatPrototype>& GetSplatPrototypes() { return m_Splats; }
    std::vector<PPtr<Texture2D> >& GetAlphaTextures() { return m_AlphaTextures; }
    Texture2D* GetBaseMap() const { return m_BaseMap; }
    bool IsBaseMapDirty() const { return m_BaseMapDirty; }

    int m_AlphamapResolution;
    int m_BaseMapResolution;

    static void InitializeShaderProperties();

private:
    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D> > m_AlphaTextures;
    Texture2D* m_BaseMap;
    TerrainData& m_Owner;
    bool m_BaseMapDirty;
};

// Fills mip 0 of an ARGB32 texture with the colour, then rebuilds its levels and uploads it.
void FillTextureWithColor(Texture2D& texture, const ColorRGBAf& color);

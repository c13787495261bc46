#pragma once

#include <vector>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTypes.h"

namespace Vireo { class GameObject; }
using Vireo::GameObject;
class TerrainData;
class Texture2D;
class TreeDatabase;

// A byte array padded to 4 bytes after its last element; the type tree puts the align flag on
// its "Array" node.
struct AlignedByteArray : std::vector<UInt8>
{
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(static_cast<std::vector<UInt8>&>(*this));
        transfer.Align();
    }
};

// Stored and loaded only.
struct DetailPatch
{
    AABB bounds;
    AlignedByteArray layerIndices;
    AlignedByteArray numberOfObjects;

    static const char* GetTypeString() { return "DetailPatch"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        transfer.Transfer(numberOfObjects, "numberOfObjects");
    }
};

// A detail object: a textured quad, or a prefab's mesh. Its mesh is built at run time, with
// its texture coordinates inside the database's atlas.
struct DetailPrototype
{
    PPtr<GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor = ColorRGBAf(67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f);
    ColorRGBAf dryColor = ColorRGBAf(205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f);
    float lightmapFactor = 1.0f;
    int renderMode = 2;
    int usePrototypeMesh = 0;

    // Not stored.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<UInt16> triangles;

    static const char* GetTypeString() { return "DetailPrototype"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(prototypeTexture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
        transfer.Transfer(maxWidth, "maxWidth");
        transfer.Transfer(minHeight, "minHeight");
        transfer.Transfer(maxHeight, "maxHeight");
        transfer.Transfer(noiseSpread, "noiseSpread");
        transfer.Transfer(bendFactor, "bendFactor");
        transfer.Transfer(healthyColor, "healthyColor");
        transfer.Transfer(dryColor, "dryColor");
        transfer.Transfer(lightmapFactor, "lightmapFactor");
        transfer.TransferWithTypeString(renderMode, "renderMode", "int");
        transfer.TransferWithTypeString(usePrototypeMesh, "usePrototypeMesh", "int");
    }
};

// The detail objects of a terrain asset: prototypes, patches and waving-grass settings, and the
// run-time meshes of the prototypes with the atlas of their textures.
class DetailDatabase
{
public:
    DetailDatabase(TerrainData& owner, TreeDatabase& trees);
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    template<class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "DetailDatabase"; }
    static constexpr bool MightContainPPtr() { return true; }

    void SetDirty() { m_PrototypesDirty = true; }
    bool IsDirty() const { return m_PrototypesDirty; }
    void RefreshPrototypesIfDirty();
    // Main thread: the prototype meshes, and the atlas packed (or, after a preload, registered).
    void RefreshPrototypes();
    // One texture per prototype goes into the atlas; none for one that failed.
    void BuildPrototypeMeshes(std::vector<Texture2D*>& textures);
    // Any thread: packs the atlas from the preload list without registering or uploading it.
    void PreloadAtlas();

    std::vector<DetailPrototype>& GetPrototypes() { return m_DetailPrototypes; }
    std::vector<DetailPatch>& GetPatches() { return m_Patches; }
    std::vector<PPtr<Texture2D> >& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }
    std::vector<Vector3f>& GetRandomRotations() { return m_RandomRotations; }
    Texture2D* GetAtlasTexture() const { return m_Atlas; }
    const std::vector<Rectf>& GetAtlasRects() const { return m_AtlasRects; }

    int m_PatchCount;
    int m_PatchSamples;
    ColorRGBAf m_WavingGrassTint;
    float m_WavingGrassStrength;
    float m_WavingGrassAmount;
    float m_WavingGrassSpeed;

    static void InitializeShaderProperties();

private:
    void RemapUVs(const std::vector<Rectf>& rects);

    bool m_PrototypesDirty;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    TerrainData& m_Owner;
    TreeDatabase& m_TreeDatabase;
    std::vector<Vector3f> m_RandomRotations;
    Texture2D* m_Atlas;
    std::vector<PPtr<Texture2D> > m_PreloadTextureAtlasData;
    std::vector<Rectf> m_AtlasRects;
};

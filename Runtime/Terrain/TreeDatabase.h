#pragma once

#include <vector>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/WindSources.h"
#include "Runtime/Serialize/SerializeTypes.h"

namespace Vireo { class GameObject; }
using Vireo::GameObject;
class Mesh;
class TerrainData;
namespace Vireo { class Material; }

struct TreePrototype
{
    PPtr<GameObject> prefab;
    float bendFactor = 1.0f;

    static const char* GetTypeString() { return "TreePrototype"; }
    static constexpr bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};

// One tree on the terrain: its position in fractions of the terrain's size and its prototype.
struct TreeInstance
{
    Vector3f position = Vector3f(0, 0, 0);
    float widthScale = 0.0f;
    float heightScale = 0.0f;
    ColorRGBA32 color;
    ColorRGBA32 lightmapColor;
    int index = 0;

    static const char* GetTypeString() { return "TreeInstance"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(widthScale, "widthScale");
        transfer.Transfer(heightScale, "heightScale");
        transfer.Transfer(color, "color");
        transfer.Transfer(lightmapColor, "lightmapColor");
        transfer.TransferWithTypeString(index, "index", "int");
    }
};

// The trees of a terrain asset and, per prototype, what a tree renderer would draw it with.
// Its two arrays are serialized inside the detail database's block.
class TreeDatabase
{
public:
    struct Prototype
    {
        PPtr<GameObject> prefab;
        PPtr<Mesh> mesh;
        std::vector<float> inverseAlphaCutoff;
        // Owned copies, destroyed with the record (DestroyMaterials).
        std::vector<Vireo::Material*> materials;
        std::vector<ColorRGBAf> baseMaterialColors;
        std::vector<Vireo::Material*> billboardMaterials;
        float treeHeight = 1.0f;
        float treeVisibleHeight = 1.0f;
        float treeWidth = 1.0f;
        float treeAspectRatio = 1.0f;
        AABB bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        float bendFactor = 0.0f;

        void Set(const TreePrototype& source, float bendFactor, TerrainData& owner);
        // False when the material's shader has no billboard variant.
        bool SetMaterial(int index, Vireo::Material* material);
        void DestroyMaterials();
    };

    explicit TreeDatabase(TerrainData& owner);
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    // Rebuilds every render record, then tells the owner's users (8).
    void RefreshPrototypes();

    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    std::vector<TreeInstance>& GetInstances() { return m_TreeInstances; }
    const std::vector<TreeInstance>& GetInstances() const { return m_TreeInstances; }
    const std::vector<Prototype>& GetPrototypes() const { return m_Prototypes; }

    static void InitializeShaderProperties();

private:
    void DestroyPrototypes();

    TerrainData& m_Owner;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_TreeInstances;
    std::vector<Prototype> m_Prototypes;
};

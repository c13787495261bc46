/*
 * Turns the serialized tree prototypes of a terrain into render records: mesh, size figures and
 * two private copies of each material, one for the mesh and one for the billboard.
 * RefreshPrototypes throws the old records away, has Prototype::Set build the new ones from the
 * prefabs, and then notifies the terrain's users. InitializeShaderProperties has to run before
 * that, because SetMaterial looks up the colour and cutoff by the names it fills in.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using Vireo::Material;

namespace
{
    const int kTerrainHideFlags = 13;

    FastPropertyName gColor;
    FastPropertyName gCutoff;
    // For the tree shaders; nothing here sets them.
    FastPropertyName gTreeProperties[9];

    void WarnTree(const GameObject& prefab, const char* what)
    {
        WarningStringObject(std::string("The tree ") + prefab.GetName() + " " + what, &prefab);
    }
}

void TreeDatabase::InitializeShaderProperties()
{
    gColor = FastPropertyName("_Color");
    gCutoff = FastPropertyName("_Cutoff");
    const char* const names[9] = {"_Wind",
                                  "_TerrainTreeLightDirections0", "_TerrainTreeLightDirections1",
                                  "_TerrainTreeLightDirections2", "_TerrainTreeLightDirections3",
                                  "_TerrainTreeLightColors0", "_TerrainTreeLightColors1",
                                  "_TerrainTreeLightColors2", "_TerrainTreeLightColors3"};
    for (int i = 0; i < 9; ++i)
        gTreeProperties[i] = FastPropertyName(names[i]);
}

TreeDatabase::TreeDatabase(TerrainData& owner) : m_Owner(owner) {}

TreeDatabase::~TreeDatabase()
{
    DestroyPrototypes();
}

void TreeDatabase::DestroyPrototypes()
{
    // The records hold plain pointers, so clearing the vector alone would leave the material
    // copies alive.
    for (Prototype& record : m_Prototypes)
        record.DestroyMaterials();
    m_Prototypes.clear();
}

void TreeDatabase::RefreshPrototypes()
{
    DestroyPrototypes();
    // Records and prototypes share their indices, which are also what TreeInstance::index refers
    // to. A prototype that fails in Set therefore keeps its slot: if the second of three has no
    // prefab, record 1 stays without a mesh and record 2 still belongs to index 2.
    m_Prototypes.resize(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
        m_Prototypes[i].Set(m_TreePrototypes[i], m_TreePrototypes[i].bendFactor, m_Owner);
    m_Owner.NotifyUsers(TerrainData::kTreeInstances);
}

void TreeDatabase::Prototype::DestroyMaterials()
{
    for (Material* material : materials)
        Object::DestroyObject(material);
    for (Material* material : billboardMaterials)
        Object::DestroyObject(material);
    materials.clear();
    billboardMaterials.clear();
}

// The checks come before any material is copied, so an early return leaves no half-filled arrays.
// On a fresh record the sizes then keep their defaults of 1. When only a material is missing, mesh
// is already set, so a record with a mesh can still have no materials.
void TreeDatabase::Prototype::Set(const TreePrototype& source, float bend, TerrainData& owner)
{
    prefab = source.prefab;
    GameObject* go = prefab.Get();
    if (go == nullptr)
    {
        ErrorStringObject(FormatString("A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the %s "
                                       "asset in a scene and make it reference only tree prefabs that exist.",
                                       owner.GetName()),
                          &owner);
        return;
    }
    MeshFilter* filter = static_cast<MeshFilter*>(go->FindComponentDerivedFrom(ClassID_MeshFilter));
    Renderer* renderer = static_cast<Renderer*>(go->FindComponentDerivedFrom(ClassID_Renderer));
    Mesh* treeMesh = filter != nullptr ? filter->GetSharedMesh().Get() : nullptr;
    if (treeMesh == nullptr || renderer == nullptr)
    {
        WarnTree(*go, "couldn't be instanced because the prefab contains no valid mesh renderer");
        return;
    }
    mesh = filter->GetSharedMesh();
    const int slots = renderer->GetMaterialCount();
    for (int j = 0; j < slots; ++j)
        if (renderer->GetMaterial(j).Get() == nullptr)
        {
            WarnTree(*go, "couldn't be instanced because one of the materials is missing");
            return;
        }
    DestroyMaterials();
    // SetMaterial destroys what a slot holds before filling it, so the slots must start as null.
    materials.assign(size_t(slots), nullptr);
    billboardMaterials.assign(size_t(slots), nullptr);
    baseMaterialColors.assign(size_t(slots), ColorRGBAf(0, 0, 0, 0));
    inverseAlphaCutoff.assign(size_t(slots), 0.0f);
    for (int j = 0; j < slots; ++j)
        if (!SetMaterial(j, renderer->GetMaterial(j).Get()))
            WarnTree(*go, "must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not work correctly.");

    bounds = treeMesh->GetBounds();
    // Heights and width are measured differently. With centre (0.5, 4, 0) and extent (2, 5, 1.5)
    // the box spans y from -1 to 9: treeHeight is the full 10, treeVisibleHeight the 9 above the
    // prefab's origin. The farthest side from the origin is x = 2.5, so treeWidth is 1.9 * 2.5 =
    // 4.75 and the aspect ratio 0.475.
    const Vector3f c = bounds.GetCenter(), e = bounds.GetExtent();
    const Vector3f lo = c - e, hi = c + e;
    treeHeight = 2.0f * e.y;
    treeVisibleHeight = hi.y;
    treeWidth = 1.9f * std::max(std::max(std::fabs(lo.x), std::fabs(hi.x)), std::max(std::fabs(lo.z), std::fabs(hi.z)));
    treeAspectRatio = treeWidth / treeHeight;
    bendFactor = bend;
}

bool TreeDatabase::Prototype::SetMaterial(int index, Material* material)
{
    // Nothing to set counts as success, since false makes the caller warn about the shader.
    if (index < 0 || index >= int(materials.size()) || material == nullptr)
        return true;
    const size_t j = size_t(index);
    baseMaterialColors[j] = material->HasProperty(gColor) ? material->GetColor(gColor) : ColorRGBAf(1, 1, 1, 1);
    // The factor is relative to a cutoff of 0.5: a cutoff of 0.25 gives 2, 0.5 gives 1, and a
    // material without the property also gets 1.
    inverseAlphaCutoff[j] = 1.0f;
    if (material->HasProperty(gCutoff))
        inverseAlphaCutoff[j] = 0.5f / material->GetFloat(gCutoff);
    Object::DestroyObject(materials[j]);
    materials[j] = Material::CreateMaterial(*material, kTerrainHideFlags);
    Object::DestroyObject(billboardMaterials[j]);
    Material* billboard = Material::CreateMaterial(*material, kTerrainHideFlags);
    // Stored before the shader is looked up, so that DestroyMaterials also releases a copy that
    // found no billboard variant and keeps its original shader.
    billboardMaterials[j] = billboard;
    if (billboard == nullptr)
        return false;
    Shader* shader = billboard->GetShader();
    Shader* variant = shader != nullptr ? shader->GetDependency("BillboardShader") : nullptr;
    if (variant == nullptr)
        return false;
    billboard->SetShader(variant);
    return true;
}

/*
 * Builds the meshes of a terrain's detail prototypes and packs their textures into one atlas,
 * rewriting the texture coordinates to match. PreloadAtlas can do the packing early on the loading
 * thread and leaves the atlas and its rectangles in m_Atlas and m_AtlasRects. RefreshPrototypes
 * later builds the meshes and either adopts that result or packs again. The dirty flag, set at
 * construction, keeps RefreshPrototypesIfDirty from repeating the work. Serialization also passes
 * through here for the tree lists, which the tree database holds.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePacker.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
    const int kTerrainHideFlags = 13;
    // Both packing calls use this limit, so a preloaded atlas obeys the same bound as one packed
    // during a refresh.
    const int kMaxAtlasSize = 2048;

    FastPropertyName gMainTex;
    // For the grass shaders; nothing here sets them.
    FastPropertyName gGrassProperties[7];

    void ClearMesh(DetailPrototype& prototype)
    {
        prototype.vertices.clear();
        prototype.uvs.clear();
        prototype.colors.clear();
        prototype.triangles.clear();
    }

    // The mesh of a prefab prototype and the texture of its material; false when the prefab
    // cannot give one.
    bool BuildFromPrefab(DetailPrototype& prototype, GameObject& go, Texture2D*& texture)
    {
        Renderer* renderer = static_cast<Renderer*>(go.FindComponentDerivedFrom(ClassID_Renderer));
        // Each prototype has a single texture entry in the atlas, so a prefab with several
        // materials, or none, is refused.
        if (renderer == nullptr || renderer->GetMaterialCount() != 1)
            return false;
        Vireo::Material* material = renderer->GetMaterial(0).Get();
        MeshFilter* filter = static_cast<MeshFilter*>(go.FindComponentDerivedFrom(ClassID_MeshFilter));
        Mesh* mesh = filter != nullptr ? filter->GetSharedMesh().Get() : nullptr;
        if (material == nullptr || mesh == nullptr)
            return false;
        const size_t count = mesh->GetVertexCount();
        if (count == 0)
            return false;
        const UInt32 channels = mesh->GetAvailableChannels();
        prototype.vertices.resize(count);
        mesh->GetVertices(prototype.vertices.data());
        // White is filled in first and overwritten only if the mesh has colours, so the array
        // always matches the vertex count. Normals get the same treatment with straight up as the
        // default.
        prototype.colors.assign(count, ColorRGBA32(255, 255, 255, 255));
        if (channels & (1u << kShaderChannelColor))
            mesh->GetColors32(prototype.colors.data());
        prototype.normals.assign(count, Vector3f(0, 1, 0));
        if (channels & (1u << kShaderChannelNormal))
            mesh->GetNormals(prototype.normals.data());
        // Texture coordinates have no default, because the atlas step must remap them. Arrays
        // filled before this return are left for the caller to clear.
        if (!(channels & (1u << kShaderChannelTexCoord0)))
            return false;
        prototype.uvs.resize(count);
        mesh->GetUv(0, prototype.uvs.data());
        dynamic_array<UInt32> indices;
        mesh->GetTriangles(indices);
        if (indices.empty())
            return false;
        prototype.triangles.resize(indices.size());
        for (size_t i = 0; i < indices.size(); ++i)
            prototype.triangles[i] = UInt16(indices[i] & 0xFFFF);
        Object* main = material->GetTexture(gMainTex);
        // Only a 2D texture can be packed. With another kind, or none, the mesh still counts as
        // built and its texture entry stays null.
        texture = main != nullptr && main->IsDerivedFrom(ClassID_Texture2D) ? static_cast<Texture2D*>(main) : nullptr;
        return true;
    }

    void BuildQuad(DetailPrototype& prototype)
    {
        // The quad is one unit wide, centred on x = 0, and stands from y = 0 to 1. Its lower
        // vertices are darker and have zero alpha, so both shade and alpha rise towards the top.
        const ColorRGBA32 bottom(160, 160, 160, 0), top(255, 255, 255, 255);
        prototype.vertices = {Vector3f(-0.5f, 0, 0), Vector3f(-0.5f, 1, 0), Vector3f(0.5f, 1, 0), Vector3f(0.5f, 0, 0)};
        prototype.uvs = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
        prototype.colors = {bottom, top, top, bottom};
        prototype.triangles = {0, 1, 2, 2, 3, 0};
    }
}

void DetailDatabase::InitializeShaderProperties()
{
    // Must run before prefab prototypes are built, since the material texture is looked up by this
    // name.
    gMainTex = FastPropertyName("_MainTex");
    const char* const names[7] = {"_Cutoff", "_maxDistanceSqr", "_CameraPosition", "_WaveAndDistance", "_WavingTint",
                                  "_CameraRight", "_CameraUp"};
    for (int i = 0; i < 7; ++i)
        gGrassProperties[i] = FastPropertyName(names[i]);
}

DetailDatabase::DetailDatabase(TerrainData& owner, TreeDatabase& trees)
    : m_PatchCount(0)
    , m_PatchSamples(8)
    , m_WavingGrassTint(0.7f, 0.6f, 0.5f, 0.0f)
    , m_WavingGrassStrength(0.5f)
    , m_WavingGrassAmount(0.5f)
    , m_WavingGrassSpeed(0.5f)
    , m_PrototypesDirty(true)
    , m_Owner(owner)
    , m_TreeDatabase(trees)
    , m_Atlas(nullptr)
{
}

DetailDatabase::~DetailDatabase()
{
    // An atlas packed on the loading thread has no instance ID yet: destroying it deletes it.
    Object::DestroyObject(m_Atlas);
    m_Atlas = nullptr;
}

template<class TransferFunction>
void DetailDatabase::Transfer(TransferFunction& transfer)
{
    // The order and the name strings describe the saved layout. The tint is stored without the
    // member prefix, so renaming the member must not change its string.
    TRANSFER(m_Patches);
    TRANSFER(m_DetailPrototypes);
    transfer.TransferWithTypeString(m_PatchCount, "m_PatchCount", "int");
    transfer.TransferWithTypeString(m_PatchSamples, "m_PatchSamples", "int");
    TRANSFER(m_RandomRotations);
    transfer.Transfer(m_WavingGrassTint, "WavingGrassTint");
    TRANSFER(m_WavingGrassStrength);
    TRANSFER(m_WavingGrassAmount);
    TRANSFER(m_WavingGrassSpeed);
    // The trees are written and read as part of this object although the lists belong to the tree
    // database, which therefore has to outlive it.
    transfer.Transfer(m_TreeDatabase.GetInstances(), "m_TreeInstances");
    transfer.Transfer(m_TreeDatabase.GetTreePrototypes(), "m_TreePrototypes");
    TRANSFER(m_PreloadTextureAtlasData);
}

// The template body is visible only in this source, so each transfer type used elsewhere needs an
// instantiation here to link.
template void DetailDatabase::Transfer(BinaryWriteTransfer&);
template void DetailDatabase::Transfer(BinaryReadTransfer&);
template void DetailDatabase::Transfer(PPtrRemapTransfer&);
template void DetailDatabase::Transfer(TypeTreeTransfer&);

void DetailDatabase::RefreshPrototypesIfDirty()
{
    if (m_PrototypesDirty)
        RefreshPrototypes();
}

void DetailDatabase::BuildPrototypeMeshes(std::vector<Texture2D*>& textures)
{
    // One entry per prototype, null where nothing was built, keeps the texture, rectangle and
    // prototype indices equal throughout.
    textures.assign(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        GameObject* go = prototype.prototype.Get();
        Texture2D* quadTexture = prototype.usePrototypeMesh == 0 ? prototype.prototypeTexture.Get() : nullptr;
        bool built = false;
        // The flag picks the source strictly: a mesh prototype without its prefab does not fall
        // back to the quad, even if it has a texture.
        if (prototype.usePrototypeMesh != 0 && go != nullptr)
            built = BuildFromPrefab(prototype, *go, textures[i]);
        else if (prototype.usePrototypeMesh == 0 && quadTexture != nullptr)
        {
            BuildQuad(prototype);
            textures[i] = quadTexture;
            built = true;
        }
        if (!built)
        {
            // A failed prototype keeps its place in the list with an empty mesh, so the indices of
            // the others do not shift.
            ClearMesh(prototype);
            textures[i] = nullptr;
        }
    }
}

void DetailDatabase::RemapUVs(const std::vector<Rectf>& rects)
{
    for (size_t i = 0; i < m_DetailPrototypes.size() && i < rects.size(); ++i)
    {
        const Rectf& r = rects[i];
        // Maps 0 to 1 coordinates into the prototype's rectangle. With x 0.5, y 0, width 0.25 and
        // height 0.5, the corner (1, 1) becomes (0.75, 0.5). It changes the values in place, so it
        // must run once per mesh build.
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(r.x + uv.x * r.width, r.y + uv.y * r.height);
    }
}

void DetailDatabase::RefreshPrototypes()
{
    std::vector<Texture2D*> textures;
    // The meshes are rebuilt before any remapping, which gives each built prototype fresh source
    // coordinates instead of ones already moved into an older atlas.
    BuildPrototypeMeshes(textures);
    // An ID of 0 marks an atlas packed by the preload. It gets its ID, flags and wrap mode here,
    // and the new ID keeps later refreshes from adopting it again.
    if (m_Atlas != nullptr && m_Atlas->GetInstanceID() == 0)
    {
        Object::AssignNewInstanceID(m_Atlas);
        m_Atlas->SetHideFlags(kTerrainHideFlags);
        m_Atlas->SetWrapMode(kTexWrapClamp);
        // The preload packed one rectangle per prototype; any other count is repacked below.
        if (m_AtlasRects.size() == m_DetailPrototypes.size())
        {
            RemapUVs(m_AtlasRects);
            m_Atlas->AwakeAfterLoad(kDefaultAwakeFromLoad);
            m_PrototypesDirty = false;
            return;
        }
    }
    if (m_Atlas == nullptr)
    {
        m_Atlas = CreateTexture2DFromCode(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemTerrain);
        // Returning here leaves the dirty flag set, so the next refresh tries again.
        if (m_Atlas == nullptr)
            return;
        m_Atlas->SetHideFlags(kTerrainHideFlags);
        // The 2 by 2 size only gives the new texture valid storage before packing.
        m_Atlas->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kMipmapMask, 1);
        m_Atlas->SetWrapMode(kTexWrapClamp);
    }
    std::vector<Rectf> rects(m_DetailPrototypes.size());
    // On failure every rectangle goes back to its default, so no partly written result reaches the
    // meshes. The flag is still cleared below, so packing is not retried until something marks the
    // prototypes dirty.
    if (!PackTextureAtlas(*m_Atlas, kMaxAtlasSize, int(textures.size()), textures.data(), rects.data(), 0, true, false))
        rects.assign(rects.size(), Rectf());
    RemapUVs(rects);
    m_PrototypesDirty = false;
}

void DetailDatabase::PreloadAtlas()
{
    // The refresh reads the rectangles by prototype: a list of another count is left to it.
    if (m_PreloadTextureAtlasData.empty() || m_PreloadTextureAtlasData.size() != m_DetailPrototypes.size() || m_Atlas != nullptr)
        return;
    std::vector<Texture2D*> textures;
    for (const PPtr<Texture2D>& ref : m_PreloadTextureAtlasData)
    {
        Object* object = Object::ResolveInstanceIDThreadSafe(ref.GetInstanceID());
        // One missing or unsuitable texture abandons the whole preload, because skipping it would
        // shift the rectangles after it. The atlas stays null and the refresh packs by itself.
        if (object == nullptr || !object->IsDerivedFrom(ClassID_Texture2D))
            return;
        textures.push_back(static_cast<Texture2D*>(object));
    }
    // Being created off the main thread, the texture has no instance ID yet; RefreshPrototypes
    // relies on that to recognise it.
    Texture2D* atlas = static_cast<Texture2D*>(Texture2D::Produce(kMemTerrain, kCreateObjectFromNonMainThread));
    if (atlas == nullptr)
        return;
    atlas->Reset();
    m_AtlasRects.assign(textures.size(), Rectf());
    if (!PackTextureAtlas(*atlas, kMaxAtlasSize, int(textures.size()), textures.data(), m_AtlasRects.data(), 0, false, false))
        m_AtlasRects.assign(textures.size(), Rectf());
    // Stored last, after the rectangles are final, so the early returns above leave m_Atlas null.
    m_Atlas = atlas;
}

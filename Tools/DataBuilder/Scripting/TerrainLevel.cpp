/*
 * Fills level 0 and its shared assets file with a hill, a ball dropped onto it, a tree, two
 * cameras and a light. Built-in resources, primitive meshes and shaders come first, since the
 * materials need the Diffuse shader. The terrain asset, its textures, meshes, materials, tree
 * prefab and scripts go into the shared file, the placed objects and their components into the
 * level, which refers to the shared file. Pointers are checked in groups before their first use,
 * and a failure returns false with whatever was already added still in the builder. Positions
 * derive from the sample grid and the header's constants, so changing one of those moves the ball,
 * the cameras and the normalised tree position together.
 */
#include "Tools/DataBuilder/Scripting/TerrainLevel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

namespace
{
    // 33 samples a side make 32 intervals, so with a spacing of 2 the terrain is 64 units wide and
    // sample 16 is the exact middle, at 32.
    const int kSamples = 33;

    // Returns null when the object can't be created, so callers test the result before attaching
    // anything. The position is local and the rotation is left as created; activation comes last,
    // once the object stands in its place.
    GameObject* Placed(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& name, const Vector3f& position,
                       bool active = true)
    {
        GameObject* go = builder.CreateGameObject(file, name);
        if (go == nullptr)
            return nullptr;
        go->QueryComponent<Transform>()->SetLocalPosition(position);
        if (active)
            go->Activate();
        return go;
    }

    // The component is created in the given file and then joined to the object; the callers pass
    // the file that holds the object. Null comes back, with nothing attached, when creation fails.
    template<class T>
    T* Attach(DataFolderBuilder& builder, SerializedFileWriter& file, GameObject& go)
    {
        T* component = builder.CreateObject<T>(file);
        if (component != nullptr)
            go.AttachComponentQuiet(*component);
        return component;
    }

    // A readable RGBA32 texture of one colour, or of the given texels.
    Texture2D* AddTexture(DataFolderBuilder& builder, SerializedFileWriter& file, const char* name, int side,
                          const std::vector<ColorRGBA32>& texels)
    {
        // A single texel fills the whole image; otherwise texels must hold side * side entries in
        // row order, as the loop reads index i without a check. So one colour is enough for the 4
        // x 4 grass, while the 8 x 8 alpha map brings 64.
        Texture2D* texture = builder.CreateObject<Texture2D>(file);
        if (texture == nullptr || !texture->InitTexture(side, side, kTexFormatRGBA32, 0, 1))
            return nullptr;
        texture->SetName(name);
        for (int i = 0; i < side * side; ++i)
            std::memcpy(texture->GetRawImageData() + size_t(i) * 4, &texels[texels.size() == 1 ? 0 : size_t(i)], 4);
        return texture;
    }

    // The flat top within 4 samples of the middle, falling linearly to 0 at 12.
    SInt16 HillSample(int x, int z)
    {
        // Distances are in samples, not world units. At r = 8 the factor is (12 - 8) / 8 = 0.5,
        // giving 0.5 * 4 / 8 * 32766 = 8191.5, rounded to 8192; on the top the factor is clamped
        // to 1 and the sample is 16383, half the range for half of kTerrainMaxHeight.
        const float r = std::sqrt(float((x - 16) * (x - 16) + (z - 16) * (z - 16)));
        const float f = std::min(1.0f, std::max(0.0f, (12.0f - r) / 8.0f));
        return SInt16(std::lround(f * kTerrainTopHeight / kTerrainMaxHeight * 32766.0f));
    }
}

bool AddTerrainLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly,
                     const std::string& terrainAssembly)
{
    // The order matters: FindBuiltinShader below can only find Diffuse after AddBuiltinShaders has
    // put it into the builder.
    if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddPrimitiveMeshes(builder) ||
        !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
        return false;
    Shader* diffuse = FindBuiltinShader(builder, "Diffuse");
    if (diffuse == nullptr)
    {
        ErrorString("The terrain level needs the built-in shader \"Diffuse\"");
        return false;
    }
    SerializedFileWriter& level = builder.GetLevelFile(0);
    SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
    // The writer looks up externals by path name, so later references from the level to this path
    // reuse the entry instead of adding a second one.
    level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));

    // The asset: heights, splats, alpha map, detail quad and tree.
    TerrainData* hill = builder.CreateObject<TerrainData>(shared);
    Texture2D* grass = AddTexture(builder, shared, "Grass", 4, {ColorRGBA32(40, 160, 40, 255)});
    Texture2D* rock = AddTexture(builder, shared, "Rock", 4, {ColorRGBA32(128, 128, 128, 255)});
    std::vector<ColorRGBA32> weights;
    // Rows run along z with x innermost, matching the texel order of AddTexture. The left half (x
    // < 4) has full red, which weights the first splat, and the right half full green for the
    // second, so the order of grass and rock in the prototype list below decides which is which.
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x)
            weights.push_back(x < 4 ? ColorRGBA32(255, 0, 0, 0) : ColorRGBA32(0, 255, 0, 0));
    Texture2D* alpha = AddTexture(builder, shared, "Hill Splat", 8, weights);
    Mesh* cube = builder.CreateObject<Mesh>(shared);
    Mesh* sphereMesh = builder.CreateObject<Mesh>(shared);
    Vireo::Material* bark = AddMaterial(builder, shared, diffuse, "Bark");
    Vireo::Material* red = AddMaterial(builder, shared, diffuse, "Ball");
    // One test covers everything created so far; none of these pointers may be dereferenced above
    // it.
    if (hill == nullptr || grass == nullptr || rock == nullptr || alpha == nullptr || cube == nullptr || sphereMesh == nullptr ||
        bark == nullptr || red == nullptr)
        return false;
    hill->SetName("Hill");
    cube->SetName("Tree Trunk");
    BuildPrimitiveMesh(*cube, kPrimitiveCube);
    sphereMesh->SetName("Ball");
    BuildPrimitiveMesh(*sphereMesh, kPrimitiveSphere);
    red->GetSavedProperties().GetOrInsertColor(FastPropertyName("_Color")) = ColorRGBAf(1, 0, 0, 1);

    Heightmap& heights = hill->GetHeightmap();
    heights.m_Width = kSamples;
    heights.m_Height = kSamples;
    heights.m_Scale = Vector3f(kTerrainSpacing, kTerrainMaxHeight, kTerrainSpacing);
    heights.m_Heights.resize(size_t(kSamples) * kSamples);
    // Samples are stored with x as the major index: (4, 16) lands at 4 * 33 + 16 = 148. The hill
    // is symmetric in x and z, so swapping the two would not show here, but it would with an
    // asymmetric shape.
    for (int x = 0; x < kSamples; ++x)
        for (int z = 0; z < kSamples; ++z)
            heights.m_Heights[size_t(x) * kSamples + size_t(z)] = HillSample(x, z);
    SplatDatabase& splats = hill->GetSplatDatabase();
    // This must equal the side of the "Hill Splat" texture, which is made 8 x 8 above.
    splats.m_AlphamapResolution = 8;
    splats.m_BaseMapResolution = 64;
    for (Texture2D* texture : {grass, rock})
    {
        SplatPrototype splat;
        splat.texture = texture;
        splat.tileSize = Vector2f(16, 16);
        splats.GetSplatPrototypes().push_back(splat);
    }
    splats.GetAlphaTextures().push_back(alpha);
    DetailPrototype quad;
    quad.prototypeTexture = grass;
    hill->GetDetailDatabase().GetPrototypes().push_back(quad);
    hill->GetDetailDatabase().GetPreloadTextureAtlasData().push_back(grass);

    // The tree prefab stays inactive: only the terrain's trees stand for it.
    GameObject* tree = Placed(builder, shared, "Tree", Vector3f(500, -100, 500), false);
    // Each Attach runs only if the tree exists, so the single test below covers a failed object as
    // well as a failed component.
    CapsuleCollider* trunk = tree != nullptr ? Attach<CapsuleCollider>(builder, shared, *tree) : nullptr;
    MeshFilter* treeFilter = tree != nullptr ? Attach<MeshFilter>(builder, shared, *tree) : nullptr;
    MeshRenderer* treeRenderer = tree != nullptr ? Attach<MeshRenderer>(builder, shared, *tree) : nullptr;
    if (trunk == nullptr || treeFilter == nullptr || treeRenderer == nullptr)
        return false;
    trunk->SetRadius(0.5f);
    trunk->SetHeight(4.0f);
    // With height 4 and centre 2 the capsule spans y = 0 to 4 above the tree's foot, which puts
    // its top at kTerrainTreeTop.
    trunk->SetCenter(Vector3f(0, 2, 0));
    treeFilter->SetSharedMeshFromObject(cube);
    treeRenderer->SetMaterialCount(1);
    treeRenderer->SetMaterial(bark, 0);
    TreePrototype prototype;
    prototype.prefab = tree;
    hill->GetTreeDatabase().GetTreePrototypes().push_back(prototype);
    // 2 * 32 = 64 units: the number of intervals counts, not the number of samples.
    const float size = kTerrainSpacing * float(kSamples - 1);
    TreeInstance instance;
    // Instance positions are fractions of the terrain's size, so x = 8 becomes 8 / 64 = 0.125.
    // That is sample (4, 4), about 17 samples from the middle and so beyond the slope, where the
    // height is 0.
    instance.position = Vector3f(kTerrainTreeX / size, 0, kTerrainTreeZ / size);
    instance.widthScale = 1;
    instance.heightScale = 1;
    instance.color = ColorRGBA32(255, 255, 255, 255);
    instance.lightmapColor = ColorRGBA32(255, 255, 255, 255);
    hill->GetTreeDatabase().GetInstances().push_back(instance);

    GameObject* ground = Placed(builder, level, "Terrain", Vector3f(0, 0, 0));
    TerrainCollider* collider = ground != nullptr ? Attach<TerrainCollider>(builder, level, *ground) : nullptr;
    if (collider == nullptr)
        return false;
    // The collider lives in the level and the terrain data in the shared file, so the link is made
    // by instance ID and becomes a file and local ID when the level is written.
    TerrainDataPPtr ref;
    ref.instanceID = hill->GetInstanceID();
    collider->SetTerrainData(ref);

    // The ball over the middle of the top, and its probe.
    const float middle = size * 0.5f;
    // The centre starts at 4 + 0.5 + 1.5 = 6 over (32, 32) and would rest at 4.5, one radius above
    // the flat top.
    GameObject* ball = Placed(builder, level, "Ball", Vector3f(middle, kTerrainTopHeight + kTerrainBallRadius + kTerrainDropHeight, middle));
    MonoScript* probe = scripts.AddScript(shared, "TerrainProbe", "", terrainAssembly);
    if (ball == nullptr || probe == nullptr)
        return false;
    SphereCollider* sphere = Attach<SphereCollider>(builder, level, *ball);
    Rigidbody* body = Attach<Rigidbody>(builder, level, *ball);
    MeshFilter* ballFilter = Attach<MeshFilter>(builder, level, *ball);
    MeshRenderer* ballRenderer = Attach<MeshRenderer>(builder, level, *ball);
    MonoBehaviour* probing = scripts.AddScriptComponent(level, *ball, *probe);
    // The null tests stand before the SetField calls so that the short circuit keeps probing from
    // being dereferenced when it is null. Field values are passed as text; "%g" turns 8.0 into
    // "8".
    if (sphere == nullptr || body == nullptr || ballFilter == nullptr || ballRenderer == nullptr || probing == nullptr ||
        !scripts.SetField(*probing, "treeX", FormatString("%g", kTerrainTreeX)) ||
        !scripts.SetField(*probing, "treeZ", FormatString("%g", kTerrainTreeZ)))
        return false;
    sphere->SetRadius(kTerrainBallRadius);
    ballFilter->SetSharedMeshFromObject(sphereMesh);
    ballRenderer->SetMaterialCount(1);
    ballRenderer->SetMaterial(red, 0);

    // The cameras and the light.
    const Vector3f rest(middle, kTerrainTopHeight + kTerrainBallRadius, middle - kTerrainCameraBack);
    GameObject* cameraObject = Placed(builder, level, "Main Camera", rest);
    GameObject* blindObject = Placed(builder, level, "Blind Camera", rest);
    Camera* camera = cameraObject != nullptr ? Attach<Camera>(builder, level, *cameraObject) : nullptr;
    Camera* blind = blindObject != nullptr ? Attach<Camera>(builder, level, *blindObject) : nullptr;
    MonoScript* logger = scripts.AddScript(shared, "FrameLogger", "", sampleAssembly);
    // A non-null camera implies a non-null cameraObject, which is why cameraObject is dereferenced
    // below without a test of its own.
    if (camera == nullptr || blind == nullptr || logger == nullptr)
        return false;
    const ColorRGBAf clear(kTerrainClearColor[0], kTerrainClearColor[1], kTerrainClearColor[2], 1);
    for (Camera* c : {camera, blind})
    {
        c->SetClearFlags(Camera::kSolidColor);
        c->SetBackgroundColor(clear);
        c->SetFieldOfView(kTerrainFieldOfView);
        c->SetFar(200.0f);
    }
    camera->SetCullingMask(kTerrainCullingMask);
    // Mask 0 selects no layer, so this camera draws no objects, and its negative depth puts it
    // ahead of cameras with a higher depth.
    blind->SetCullingMask(0);
    blind->SetDepth(-2.0f);
    MonoBehaviour* frames = scripts.AddScriptComponent(level, *cameraObject, *logger);
    if (frames == nullptr || !scripts.SetField(*frames, "quitAfterFrames", FormatString("%d", kTerrainFrames)) ||
        !scripts.SetField(*frames, "screenshotFrame", FormatString("%d", kTerrainScreenshotFrame)) ||
        !scripts.SetField(*frames, "screenshotName", kTerrainScreenshot))
        return false;
    GameObject* lightObject = Placed(builder, level, "Directional Light", rest);
    Light* light = lightObject != nullptr ? Attach<Light>(builder, level, *lightObject) : nullptr;
    if (light == nullptr)
        return false;
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBAf(1, 1, 1, 1));
    light->SetIntensity(1.0f);
    return true;
}

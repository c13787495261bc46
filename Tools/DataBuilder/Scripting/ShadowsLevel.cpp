/*
 * Builds a test scene for shadows and lightmaps: a floor with a box above it, a lightmapped patch
 * beside it, one directional light, and a camera whose script takes the screenshot.
 * AddShadowsLevel first adds the built-in resources that the rest looks up, then writes meshes,
 * the material and scripts to the shared assets file and the scene's objects to level file 0. The
 * helpers return null on failure, and the level tests those results in groups before it uses them.
 * The ScriptDataBuilder has to be started already, since scripts are resolved and their fields set
 * along the way.
 */
#include "Tools/DataBuilder/Scripting/ShadowsLevel.h"

#include <cmath>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/ImageCodecs.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

namespace
{
    Vector3f At(const float p[3]) { return Vector3f(p[0], p[1], p[2]); }

    // The objects get no parent here, so the local position and rotation are also the world ones.
    // The object is activated after it has been placed.
    GameObject* PlacedObject(DataFolderBuilder& builder, SerializedFileWriter& file, const char* name,
                             const Vector3f& position, const Quaternionf& rotation = Quaternionf::identity())
    {
        GameObject* go = builder.CreateGameObject(file, name);
        if (go == nullptr)
            return nullptr;
        go->QueryComponent<Transform>()->SetLocalPosition(position);
        go->QueryComponent<Transform>()->SetLocalRotation(rotation);
        go->Activate();
        return go;
    }

    // A square facing up of the half size around its object, with the same texture
    // coordinates in both channels (the second one is the lightmap's).
    Mesh* AddSquareMesh(DataFolderBuilder& builder, SerializedFileWriter& shared, const char* name, float half)
    {
        Mesh* mesh = builder.CreateObject<Mesh>(shared);
        if (mesh == nullptr)
            return nullptr;
        mesh->SetName(name);
        const Vector3f v[4] = {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
        const Vector3f n[4] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
        const Vector2f uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Both triangles wind so that their geometric normal agrees with the stored one: for 0, 1,
        // 2 the edges (0, 0, 2h) and (2h, 0, 2h) have the cross product (0, 4h², 0), which is +y.
        // Reversing the order would turn the square's front side down.
        const UInt32 triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(v, 4);
        mesh->SetNormals(n, 4);
        mesh->SetUv(0, uv, 4);
        mesh->SetUv(1, uv, 4);
        mesh->SetIndices(triangles, 6, 0, kTopologyTriangles);
        mesh->RecalculateBounds();
        return mesh;
    }

    // The renderer finds its mesh through the MeshFilter on the same object, so the two are
    // attached together. The material count is set first to make slot 0 exist.
    MeshRenderer* AddMeshRenderer(DataFolderBuilder& builder, SerializedFileWriter& level, GameObject& go, Mesh& mesh,
                                  Vireo::Material& material)
    {
        MeshFilter* filter = builder.CreateObject<MeshFilter>(level);
        MeshRenderer* renderer = builder.CreateObject<MeshRenderer>(level);
        if (filter == nullptr || renderer == nullptr)
            return nullptr;
        go.AttachComponentQuiet(*filter);
        go.AttachComponentQuiet(*renderer);
        filter->SetSharedMeshFromObject(&mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(&material, 0);
        return renderer;
    }

    // The lightmap: the texels encoded as a PNG image and decoded into the texture, as an
    // imported lightmap file would be.
    Texture2D* AddLightmap(DataFolderBuilder& builder, SerializedFileWriter& level)
    {
        // Channels are rounded to the nearest byte: 0.25 * 255 = 63.75 becomes 64, 0.5 gives 127.5
        // and becomes 128, and 0.125 gives 31.875 and becomes 32. A check of the picture has to
        // allow for this rounding.
        UInt8 pixels[2 * 2 * 4];
        for (int i = 0; i < 4; ++i)
        {
            for (int c = 0; c < 3; ++c)
                pixels[i * 4 + c] = UInt8(std::lround(kShadowsLightmapTexels[i][c] * 255.0f));
            pixels[i * 4 + 3] = 255;
        }
        // The 8 is the length of a row in bytes, two pixels of four bytes. PNG is lossless, so the
        // decoded texels equal the bytes above.
        std::vector<UInt8> png;
        if (!ConvertImageToPNGBuffer(ImageReference(2, 2, 8, kTexFormatRGBA32, pixels), png))
            return nullptr;
        Texture2D* lightmap = builder.CreateObject<Texture2D>(level);
        if (lightmap == nullptr || !lightmap->LoadImage(png.data(), png.size()))
            return nullptr;
        lightmap->SetName("Lightmap-0_comp_light");
        // Point filtering keeps each texel a flat colour; a blending filter would smear the four
        // colours over the patch.
        lightmap->SetFilterMode(kTexFilterNearest);
        lightmap->SetWrapMode(kTexWrapClamp);
        return lightmap;
    }
}

bool AddShadowsLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly,
                     int renderingPath)
{
    // The resources come first because the shader lookup below searches what was added here.
    if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddPrimitiveMeshes(builder) ||
        !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
        return false;
    Shader* diffuse = FindBuiltinShader(builder, "Diffuse");
    Object* qualityObject = builder.GetGlobalManager(ManagerContext::kQualitySettings);
    if (diffuse == nullptr || qualityObject == nullptr || !qualityObject->IsDerivedFrom(ClassID_QualitySettings))
    {
        ErrorString("The shadows level needs the built-in shader \"Diffuse\" and the quality settings");
        return false;
    }
    // All quality levels get the same values, so the picture does not depend on which one the
    // player selects.
    for (QualitySetting& q : static_cast<QualitySettings*>(qualityObject)->GetLevels())
    {
        q.shadows = 1;
        q.shadowResolution = 3;
        q.shadowProjection = 1;
        q.shadowCascades = 1;
        q.shadowDistance = kShadowsDistance;
    }

    SerializedFileWriter& level = builder.GetLevelFile(0);
    SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
    // The level's objects point to meshes, a material and scripts that live in the shared file, so
    // the level has to list that file as an external reference.
    level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));

    RenderSettings* settings = builder.CreateObject<RenderSettings>(level);
    if (settings == nullptr)
        return false;
    settings->SetAmbientLight(ColorRGBAf(kShadowsAmbient[0], kShadowsAmbient[1], kShadowsAmbient[2], 1.0f));

    // A positive turn about +x tips the view down. At 38.66 degrees the forward vector is about
    // (0, -0.625, 0.781); followed for 6.4 units from (0, 4, -5) it reaches the origin.
    GameObject* cameraObject =
        PlacedObject(builder, level, "Main Camera", At(kShadowsCameraPosition),
                     AxisAngleToQuaternion(Vector3f(1, 0, 0), kShadowsCameraPitch * kDeg2Rad));
    Camera* camera = builder.CreateObject<Camera>(level);
    MonoScript* logger = scripts.AddScript(shared, "FrameLogger", "", sampleAssembly);
    if (cameraObject == nullptr || camera == nullptr || logger == nullptr)
        return false;
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(kShadowsClearColor[0], kShadowsClearColor[1], kShadowsClearColor[2], 1.0f));
    camera->SetFieldOfView(kShadowsFieldOfView);
    camera->SetFar(100.0f);
    camera->SetRenderingPath(renderingPath);
    cameraObject->AttachComponentQuiet(*camera);
    MonoBehaviour* frames = scripts.AddScriptComponent(level, *cameraObject, *logger);
    // SetField takes text, so numbers are formatted here and parsed back by the field's type. The
    // screenshot frame has to come before the quitting frame, here 10 before 20.
    if (frames == nullptr || !scripts.SetField(*frames, "quitAfterFrames", FormatString("%d", kShadowsFrames)) ||
        !scripts.SetField(*frames, "screenshotFrame", FormatString("%d", kShadowsScreenshotFrame)) ||
        !scripts.SetField(*frames, "screenshotName", kShadowsScreenshot))
        return false;

    // The light's +z is its direction of travel: pitched down, then turned about +y.
    const Vector3f d = Normalize(At(kShadowsLightDirection));
    // The right-hand turn applies first. The normalized direction is about (0.457, -0.762,
    // -0.457), which gives a pitch of 49.7 degrees and then a turn of 135 degrees. The pitch takes
    // +z to (0, -0.762, 0.647), and the turn takes that to the wanted direction. Swapping the
    // factors would give another direction.
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), std::atan2(d.x, d.z)) *
                             AxisAngleToQuaternion(Vector3f(1, 0, 0), -std::asin(d.y));
    // The height has no effect on a directional light; only the rotation counts.
    GameObject* lightObject = PlacedObject(builder, level, "Sun", Vector3f(0, 5, 0), turn);
    Light* light = builder.CreateObject<Light>(level);
    if (lightObject == nullptr || light == nullptr)
        return false;
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBAf(kShadowsLightColor[0], kShadowsLightColor[1], kShadowsLightColor[2], 1.0f));
    light->SetIntensity(1.0f);
    // All layers except bit 9, which gives 0xFFFFFDFF. The box starts on that layer and so stays
    // out of the light until its script moves it.
    light->SetCullingMask(~(UInt32(1) << kShadowsUnlitLayer));
    light->GetShadowSettingsForWrite().m_Type = 1;
    // Baked into the patch's lightmap: the light leaves the lightmapped patch alone.
    light->SetActuallyLightmapped(true);
    light->SetLightmappingMode(kLightmappingAuto);
    lightObject->AttachComponentQuiet(*light);

    Vireo::Material* white = AddMaterial(builder, shared, diffuse, "White");
    Mesh* floorMesh = AddSquareMesh(builder, shared, "Floor", kShadowsFloorHalf);
    Mesh* patchMesh = AddSquareMesh(builder, shared, "Baked Patch", kShadowsPatchHalf);
    Mesh* boxMesh = builder.CreateObject<Mesh>(shared);
    if (white == nullptr || floorMesh == nullptr || patchMesh == nullptr || boxMesh == nullptr)
        return false;
    // Pure white leaves the lighting as the one source of colour on the surfaces. The call adds
    // the property when the material does not hold it yet.
    white->GetSavedProperties().GetOrInsertColor(FastPropertyName("_Color")) = ColorRGBAf(1, 1, 1, 1);
    boxMesh->SetName("Box");
    BuildPrimitiveMesh(*boxMesh, kPrimitiveCube);

    // The light shifts a point by (0.6, -0.6) in x and z for each unit it falls, so the unit cube
    // around (1, 1, 0.8) throws its shadow over x 0.8 to 2.4 and z -0.6 to 1.0. That lies inside
    // the floor, which spans x -0.5 to 2.5 and z -1 to 2. The patch ends at x = -0.7, so the two
    // coplanar squares do not overlap.
    GameObject* floor = PlacedObject(builder, level, "Floor", At(kShadowsFloorCenter));
    GameObject* box = PlacedObject(builder, level, "Box", At(kShadowsBoxCenter));
    GameObject* patch = PlacedObject(builder, level, "Baked Patch", At(kShadowsPatchCenter));
    if (floor == nullptr || box == nullptr || patch == nullptr || AddMeshRenderer(builder, level, *floor, *floorMesh, *white) == nullptr ||
        AddMeshRenderer(builder, level, *box, *boxMesh, *white) == nullptr)
        return false;
    box->SetLayer(kShadowsUnlitLayer);
    MonoScript* layerSwitch = scripts.AddScript(shared, "LayerSwitch", "", sampleAssembly);
    MonoBehaviour* switcher = layerSwitch != nullptr ? scripts.AddScriptComponent(level, *box, *layerSwitch) : nullptr;
    // The switch at frame 3 has to precede the screenshot at frame 10, or the picture would show
    // the box still on its unlit layer.
    if (switcher == nullptr || !scripts.SetField(*switcher, "layer", "0") ||
        !scripts.SetField(*switcher, "switchFrame", FormatString("%d", kShadowsSwitchFrame)))
        return false;
    MeshRenderer* baked = AddMeshRenderer(builder, level, *patch, *patchMesh, *white);
    LightmapSettings* lightmaps = builder.CreateObject<LightmapSettings>(level);
    Texture2D* lightmap = AddLightmap(builder, level);
    if (baked == nullptr || lightmaps == nullptr || lightmap == nullptr)
        return false;
    baked->SetLightmapIndex(0);
    // The first two numbers scale the patch's second texture coordinates and the last two shift
    // them: 0 maps to 0.25 and 1 to 0.75, the centres of the outer texels of a two-texel axis. The
    // border between texels at 0.5 stays at 0.5, the middle of the patch.
    baked->SetLightmapTilingOffset(Vector4f(kShadowsPatchScaleOffset[0], kShadowsPatchScaleOffset[1],
                                            kShadowsPatchScaleOffset[2], kShadowsPatchScaleOffset[3]));
    LightmapData data;
    data.m_Lightmap = PPtr<Texture2D>(lightmap);
    // A list of one entry, which is what the renderer's lightmap index 0 selects.
    lightmaps->SetLightmaps({data});
    lightmaps->SetLightmapsMode(kSingleLightmapsMode);
    return true;
}

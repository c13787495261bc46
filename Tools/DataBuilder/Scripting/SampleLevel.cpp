/*
 * Builds the sample level for a chosen number of cubes: a single spinning cube whose picture can
 * be checked, or a still grid of them. AddSampleLevel validates the count, adds the built-in
 * resources, writes the orientation options into the player settings, and then creates the camera,
 * the light and the cubes in the level file. Mesh, texture, material and scripts go into the
 * shared assets file and serve every cube. The grid is laid out before the camera is made, because
 * the camera's distance and far plane depend on it. A failure returns false at once and leaves
 * what was already added in the builder.
 */
#include "Tools/DataBuilder/Scripting/SampleLevel.h"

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
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/PlayerSettings.h"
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
    ColorRGBAf Colour(const float rgb[3])
    {
        return ColorRGBAf(rgb[0], rgb[1], rgb[2], 1.0f);
    }

    // Takes degrees, as the level's constants give them, and converts to the radians that the
    // quaternion function expects.
    Quaternionf TurnAboutY(float degrees)
    {
        return AxisAngleToQuaternion(Vector3f(0, 1, 0), degrees * kDeg2Rad);
    }

    // The game object with its transform placed before any other component joins, so moving
    // it reaches nothing but the transform.
    GameObject* CreatePlacedObject(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& name,
                                   const Vector3f& position, const Quaternionf& rotation)
    {
        GameObject* go = builder.CreateGameObject(file, name);
        if (go == nullptr)
            return nullptr;
        Transform* transform = go->QueryComponent<Transform>();
        transform->SetLocalPosition(position);
        transform->SetLocalRotation(rotation);
        // Stored active; the components join after, so nothing wakes here.
        go->Activate();
        return go;
    }

    // The middle half of the texture in one colour, the rim in another, so a face shows its
    // texture and a pixel near a face's centre meets only the inner colour.
    Texture2D* AddFrameTexture(DataFolderBuilder& builder, SerializedFileWriter& file)
    {
        Texture2D* texture = builder.CreateObject<Texture2D>(file);
        if (texture == nullptr || !texture->InitTexture(kSampleTextureSize, kSampleTextureSize, kTexFormatRGBA32, 0))
            return nullptr;
        texture->SetName("Sample Frame");
        // The inner square is half open: for a size of 64 it covers pixels 16 to 47 on both axes,
        // leaving a rim 16 pixels wide on every side.
        const int inner0 = kSampleTextureSize / 4, inner1 = kSampleTextureSize - kSampleTextureSize / 4;
        for (int y = 0; y < kSampleTextureSize; ++y)
            for (int x = 0; x < kSampleTextureSize; ++x)
            {
                const bool inner = x >= inner0 && x < inner1 && y >= inner0 && y < inner1;
                texture->SetPixel(0, x, y, Colour(inner ? kSampleTextureInner : kSampleTextureRim));
            }
        return texture;
    }

    // A square grid as near to cubeCount cells as fits, 1.5 units apart, centred on the origin.
    std::vector<Vector3f> GridPositions(int cubeCount)
    {
        // Finds the smallest column count whose square holds all the cubes: 5 cubes need 3
        // columns, as 2 x 2 is too few. The search relies on the caller having limited the count.
        int columns = 1;
        while (columns * columns < cubeCount)
            ++columns;
        std::vector<Vector3f> positions;
        const float spacing = 1.5f;
        // Rounds up so that a partly filled last row still counts: 5 cubes in 3 columns make 2
        // rows.
        const int rows = (cubeCount + columns - 1) / columns;
        for (int i = 0; i < cubeCount; ++i)
        {
            const int column = i % columns, row = i / columns;
            // Subtracting half the index range centres the full grid. For 5 cubes the columns lie
            // at x = -1.5, 0 and 1.5 and the rows at y = -0.75 and 0.75; the short last row fills
            // from the left, so its two cubes sit at -1.5 and 0. A single cube lands exactly on
            // the origin.
            positions.push_back(Vector3f((column - (columns - 1) * 0.5f) * spacing, (row - (rows - 1) * 0.5f) * spacing, 0.0f));
        }
        return positions;
    }
}

bool AddSampleLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly,
                    const SampleOptions& options)
{
    // Checked before the builder is touched, so a bad count adds nothing.
    const int cubeCount = options.cubeCount;
    if (cubeCount < 1 || cubeCount > kSampleMaxCubes)
    {
        ErrorString(FormatString("The sample holds 1 to %d cubes, not %d", kSampleMaxCubes, cubeCount));
        return false;
    }
    if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddPrimitiveMeshes(builder) ||
        !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
        return false;
    // The lookup has to follow AddBuiltinShaders above, which puts the built-in shaders into the
    // builder.
    Shader* diffuse = FindBuiltinShader(builder, "Diffuse");
    if (diffuse == nullptr)
    {
        ErrorString("The sample needs the built-in shader \"Diffuse\"");
        return false;
    }

    SerializedFileWriter& level = builder.GetLevelFile(0);
    SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
    level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));

    // The manager comes back as a plain Object, so its class is tested before the static_cast
    // below, which checks nothing itself.
    Object* playerObject = builder.GetGlobalManager(ManagerContext::kPlayerSettings);
    if (playerObject == nullptr || !playerObject->IsDerivedFrom(ClassID_PlayerSettings))
    {
        ErrorString("The sample needs the player settings");
        return false;
    }
    PlayerSettings& player = *static_cast<PlayerSettings*>(playerObject);
    player.defaultScreenOrientation = options.defaultOrientation;
    // The array's order is fixed by these four lines: portrait, upside-down portrait, landscape
    // right, landscape left. Whoever fills the options has to keep to it, right before left.
    player.allowedAutorotateToPortrait = options.allowedAutorotation[0];
    player.allowedAutorotateToPortraitUpsideDown = options.allowedAutorotation[1];
    player.allowedAutorotateToLandscapeRight = options.allowedAutorotation[2];
    player.allowedAutorotateToLandscapeLeft = options.allowedAutorotation[3];

    RenderSettings* settings = builder.CreateObject<RenderSettings>(level);
    if (settings == nullptr)
        return false;
    settings->SetAmbientLight(Colour(kSampleAmbient));

    // The grid is set back so that it fits the view with a margin, on a portrait screen too
    // (2:3, where the width is the narrower side).
    const bool single = cubeCount == 1;
    const std::vector<Vector3f> positions = GridPositions(cubeCount);
    // The farthest cube centre on either axis plus 1. A unit cube turned about y reaches at most
    // about 0.71 from its centre sideways, so the rest is margin.
    float extent = 0.0f;
    for (const Vector3f& p : positions)
        extent = std::max(extent, std::max(std::fabs(p.x), std::fabs(p.y)) + 1.0f);
    // Half the width seen at distance 1 on a 2:3 portrait screen: tan 30° x 2/3, about 0.385. The
    // field of view is vertical, so the narrower width decides the fit.
    const float halfView = std::tan(kSampleFieldOfView * 0.5f * kDeg2Rad) * (2.0f / 3.0f);
    // Five cubes have an extent of 2.5, and 2.5 / 0.385 + 1 places the camera near z = -7.5. The
    // extra 1 makes up for the cubes' front halves, which stand nearer than the grid's plane. A
    // single cube keeps the fixed position, so its picture stays comparable with the header's
    // constants.
    const Vector3f cameraPosition(kSampleCameraPosition[0], kSampleCameraPosition[1],
                                  single ? kSampleCameraPosition[2] : -(extent / halfView + 1.0f));

    GameObject* cameraObject = CreatePlacedObject(builder, level, "Main Camera", cameraPosition, Quaternionf::identity());
    Camera* camera = builder.CreateObject<Camera>(level);
    MonoScript* logger = scripts.AddScript(shared, "FrameLogger", "", sampleAssembly);
    if (cameraObject == nullptr || camera == nullptr || logger == nullptr)
        return false;
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(Colour(kSampleClearColor));
    camera->SetFieldOfView(kSampleFieldOfView);
    // A large grid pushes the camera far back, so the far plane moves with it and stays at least
    // 10 units behind the grid's plane; smaller grids keep 100.
    camera->SetFar(std::max(100.0f, -cameraPosition.z + 10.0f));
    cameraObject->AttachComponentQuiet(*camera);
    MonoBehaviour* frames = scripts.AddScriptComponent(level, *cameraObject, *logger);
    // Only the single cube passes the real screenshot frame; a grid passes 0.
    if (frames == nullptr || !scripts.SetField(*frames, "quitAfterFrames", FormatString("%d", options.frames)) ||
        !scripts.SetField(*frames, "screenshotFrame", FormatString("%d", single ? kSampleScreenshotFrame : 0)) ||
        !scripts.SetField(*frames, "screenshotName", kSampleScreenshot) ||
        !scripts.SetField(*frames, "requestedOrientation", FormatString("%d", options.requestedOrientation)))
        return false;

    // A yaw of -30 degrees makes the light shine along about (-0.5, 0, 0.87). A directional light
    // shines the same everywhere, so the position given here does not affect the shading.
    GameObject* lightObject =
        CreatePlacedObject(builder, level, "Directional Light", Vector3f(0, 3, -3), TurnAboutY(kSampleLightYaw));
    Light* light = builder.CreateObject<Light>(level);
    if (lightObject == nullptr || light == nullptr)
        return false;
    light->SetType(kLightDirectional);
    light->SetColor(Colour(kSampleLightColor));
    light->SetIntensity(1.0f);
    lightObject->AttachComponentQuiet(*light);

    Mesh* mesh = builder.CreateObject<Mesh>(shared);
    Texture2D* texture = AddFrameTexture(builder, shared);
    Vireo::Material* material = AddMaterial(builder, shared, diffuse, "Sample Cube");
    // The spinner script is added only for the single cube. For a grid the pointer is null on
    // purpose, which is why the test below counts it as a failure only when single is set.
    MonoScript* spinner = single ? scripts.AddScript(shared, "Spinner", "", sampleAssembly) : nullptr;
    if (mesh == nullptr || texture == nullptr || material == nullptr || (single && spinner == nullptr))
        return false;
    mesh->SetName("Sample Cube");
    BuildPrimitiveMesh(*mesh, kPrimitiveCube);
    // Into the saved values themselves: the builder's null device cannot run "Diffuse", so the
    // material took no entries from its defaults that the setters could change.
    material->GetSavedProperties().GetOrInsertTexEnv(FastPropertyName("_MainTex")).m_Texture.instanceID =
        texture->GetInstanceID();
    material->GetSavedProperties().GetOrInsertColor(FastPropertyName("_Color")) = Colour(kSampleCubeColor);

    // All cubes share one mesh and one material, so a change to either shows on every cube.
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const std::string name = single ? std::string("Cube") : FormatString("Cube %d", int(i));
        // Each grid cube is turned 7 degrees further than the one before it, so cube 10 stands at
        // 70 degrees. The single cube starts unturned, as its turn comes from the spinner.
        GameObject* cube = CreatePlacedObject(builder, level, name, positions[i], TurnAboutY(single ? 0.0f : 7.0f * float(i)));
        MeshFilter* filter = builder.CreateObject<MeshFilter>(level);
        MeshRenderer* renderer = builder.CreateObject<MeshRenderer>(level);
        if (cube == nullptr || filter == nullptr || renderer == nullptr)
            return false;
        cube->AttachComponentQuiet(*filter);
        cube->AttachComponentQuiet(*renderer);
        filter->SetSharedMeshFromObject(mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
        if (single)
        {
            MonoBehaviour* spin = scripts.AddScriptComponent(level, *cube, *spinner);
            // With the hold option the last frame is the screenshot frame, 10, at which 3 degrees
            // per frame have turned the cube by 30 degrees; without it the field is 0.
            const int hold = options.holdAfterScreenshot ? kSampleScreenshotFrame : 0;
            if (spin == nullptr || !scripts.SetField(*spin, "degreesPerFrame", FormatString("%g", kSampleDegreesPerFrame)) ||
                !scripts.SetField(*spin, "lastFrame", FormatString("%d", hold)))
                return false;
        }
    }
    return true;
}

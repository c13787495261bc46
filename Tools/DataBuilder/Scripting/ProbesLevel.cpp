/*
 * Builds a test scene in which a wall is lit by two realtime lights and a ball by light probes,
 * with occlusion data covering both renderers. The ball's layer, the lights' culling mask and the
 * ball's probe flag work together to keep the two kinds of lighting apart. Shared assets are made
 * in one file and the scene's objects in another that refers to it. The renderers are kept until
 * the end, because the occlusion data lists them by position. A script on the camera captures a
 * frame and quits.
 */
#include "Tools/DataBuilder/Scripting/ProbesLevel.h"

#include <vector>
#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/LightProbeCells.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

namespace
{
    Vector3f At(const float p[3]) { return Vector3f(p[0], p[1], p[2]); }
    ColorRGBAf Colour(const float c[3]) { return ColorRGBAf(c[0], c[1], c[2], 1.0f); }

    // Sets no rotation, so objects made here keep their axes along the world's; the sun's
    // direction depends on that. Null means that the object could not be made.
    GameObject* PlacedObject(DataFolderBuilder& builder, SerializedFileWriter& file, const char* name, const Vector3f& position)
    {
        GameObject* go = builder.CreateGameObject(file, name);
        if (go == nullptr)
            return nullptr;
        go->QueryComponent<Transform>()->SetLocalPosition(position);
        go->Activate();
        return go;
    }

    // Returns the renderer because the caller still needs it, for the probe flag and for the
    // occlusion list. Both components are checked before either is attached.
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

    // A square facing -z of the half size around its object.
    Mesh* AddWallMesh(DataFolderBuilder& builder, SerializedFileWriter& shared, float half)
    {
        Mesh* mesh = builder.CreateObject<Mesh>(shared);
        if (mesh == nullptr)
            return nullptr;
        mesh->SetName("Wall");
        const Vector3f v[4] = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
        const Vector3f n[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Seen from -z, with x to the right and y up, each triangle runs clockwise: bottom left,
        // top right, bottom right for the first. That has to agree with the normals towards -z, so
        // reverse both or neither.
        const UInt32 triangles[6] = {0, 2, 1, 0, 3, 2};
        mesh->SetVertices(v, 4);
        mesh->SetNormals(n, 4);
        mesh->SetUv(0, uv, 4);
        mesh->SetIndices(triangles, 6, 0, kTopologyTriangles);
        mesh->RecalculateBounds();
        return mesh;
    }

    // The type decides which settings matter: a directional light ignores its position, while a
    // point light also needs the range that the caller sets on the returned light.
    Light* AddLight(DataFolderBuilder& builder, SerializedFileWriter& level, const char* name, int type,
                    const Vector3f& position, const float colour[3])
    {
        GameObject* go = PlacedObject(builder, level, name, position);
        Light* light = builder.CreateObject<Light>(level);
        if (go == nullptr || light == nullptr)
            return nullptr;
        light->SetType(type);
        light->SetColor(Colour(colour));
        light->SetIntensity(1.0f);
        // All layers but the ball's are lit, so neither light reaches the ball and probe light is
        // not mixed with theirs. For a layer of 8 the mask would be 0xFFFFFEFF; the layer must lie
        // between 0 and 31 for the shift to be valid.
        light->SetCullingMask(~(1u << kProbesBallLayer));
        go->AttachComponentQuiet(*light);
        return light;
    }
}

bool AddProbesLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly)
{
    if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddPrimitiveMeshes(builder) ||
        !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
        return false;
    // The lookup works only after AddBuiltinShaders has run. Both the wall and the ball need this
    // shader, so its absence ends the build with a message.
    Shader* diffuse = FindBuiltinShader(builder, "Diffuse");
    if (diffuse == nullptr)
    {
        ErrorString("The probes level needs the built-in shader \"Diffuse\"");
        return false;
    }
    SerializedFileWriter& level = builder.GetLevelFile(0);
    SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
    level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));

    // Made in the level file, since ambient light belongs to the scene and not to the shared
    // assets.
    RenderSettings* settings = builder.CreateObject<RenderSettings>(level);
    if (settings == nullptr)
        return false;
    settings->SetAmbientLight(Colour(kProbesAmbient));

    GameObject* cameraObject = PlacedObject(builder, level, "Main Camera", At(kProbesCameraPosition));
    Camera* camera = builder.CreateObject<Camera>(level);
    MonoScript* logger = scripts.AddScript(shared, "FrameLogger", "", sampleAssembly);
    if (cameraObject == nullptr || camera == nullptr || logger == nullptr)
        return false;
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(Colour(kProbesClearColor));
    camera->SetFieldOfView(kProbesFieldOfView);
    camera->SetFar(100.0f);
    camera->SetRenderingPath(2);
    cameraObject->AttachComponentQuiet(*camera);
    MonoBehaviour* frames = scripts.AddScriptComponent(level, *cameraObject, *logger);
    // A failed field assignment stops the build, since without these values the run would neither
    // capture the intended frame nor end at the intended time.
    if (frames == nullptr || !scripts.SetField(*frames, "quitAfterFrames", FormatString("%d", kProbesFrames)) ||
        !scripts.SetField(*frames, "screenshotFrame", FormatString("%d", kProbesScreenshotFrame)) ||
        !scripts.SetField(*frames, "screenshotName", kProbesScreenshot))
        return false;

    // A light's +z is its direction of travel: the sun shines straight into the wall.
    if (AddLight(builder, level, "Sun", kLightDirectional, Vector3f(0, 5, -5), kProbesSunColor) == nullptr)
        return false;
    Light* lamp = AddLight(builder, level, "Lamp", kLightPoint, At(kProbesLampPosition), kProbesLampColor);
    if (lamp == nullptr)
        return false;
    lamp->SetRange(kProbesLampRange);

    // Wall and ball share this white material, so differences in colour between them come from
    // lighting alone.
    Vireo::Material* white = AddMaterial(builder, shared, diffuse, "White");
    Mesh* wallMesh = AddWallMesh(builder, shared, kProbesWallHalf);
    Mesh* ballMesh = builder.CreateObject<Mesh>(shared);
    if (white == nullptr || wallMesh == nullptr || ballMesh == nullptr)
        return false;
    white->GetSavedProperties().GetOrInsertColor(FastPropertyName("_Color")) = ColorRGBAf(1, 1, 1, 1);
    ballMesh->SetName("Ball");
    BuildPrimitiveMesh(*ballMesh, kPrimitiveSphere);

    GameObject* wall = PlacedObject(builder, level, "Wall", Vector3f(0, 0, kProbesWallZ));
    GameObject* ball = PlacedObject(builder, level, "Ball", At(kProbesBallCenter));
    if (wall == nullptr || ball == nullptr)
        return false;
    // Must be the same layer that AddLight leaves out of its culling mask, or the sun and the lamp
    // would light the ball as well.
    ball->SetLayer(kProbesBallLayer);
    MeshRenderer* wallRenderer = AddMeshRenderer(builder, level, *wall, *wallMesh, *white);
    MeshRenderer* ballRenderer = AddMeshRenderer(builder, level, *ball, *ballMesh, *white);
    if (wallRenderer == nullptr || ballRenderer == nullptr)
        return false;
    // Set on the ball only; the wall keeps its realtime lighting.
    ballRenderer->SetUseLightProbes(true);

    LightProbes* probes = builder.CreateObject<LightProbes>(shared);
    LightmapSettings* lightmaps = builder.CreateObject<LightmapSettings>(level);
    if (probes == nullptr || lightmaps == nullptr)
        return false;
    probes->SetName("LightProbes");
    Vector3f positions[4];
    // Zeroed, so coefficients not written in the loop add no light. Probes 0 and 1 write element 0
    // and probes 2 and 3 write element 2, which gives the two pairs different colours.
    LightProbeCoefficients light[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        // The constant basis function is 1 / (2√π), about 0.2821, so a light of 1 is stored as
        // 3.5449 and comes back as 3.5449 * 0.2821 = 1.
        positions[i] = At(kProbesProbes[i]);
        // 2√π times the light: a uniform light of that level in the probe's channel.
        light[i].sh[i < 2 ? 0 : 2] = kProbesProbeLight * 3.5449077f;
    }
    // Four probes form a single tetrahedron, so their positions must not all lie in one plane.
    if (!BuildTetrahedronProbes(positions, light, *probes))
        return false;
    // The probes live in the shared file, and the scene finds them only through this link from its
    // lightmap settings.
    lightmaps->SetLightProbesInstanceID(probes->GetInstanceID());

    // The stand-in's block: the kit's object 0 is the wall, object 1 the ball.
    SceneSettings* scene = builder.CreateObject<SceneSettings>(level);
    if (scene == nullptr)
        return false;
    // The position in this list is the object number used in the occlusion block, so it must keep
    // step with the objects array below.
    scene->GetPVSObjects() = {PPtr<Renderer>(wallRenderer), PPtr<Renderer>(ballRenderer)};
    const int objects[2] = {0, 1};
    // The first call, without a buffer, only returns the size needed, and the second fills the
    // buffer. Both must get the same objects, or the size would not fit what is written.
    std::vector<UInt8> block(occlusionkit::WriteStandInBlock(objects, 2, nullptr, 0, nullptr, 0));
    occlusionkit::WriteStandInBlock(objects, 2, nullptr, 0, block.data(), block.size());
    scene->SetOcclusionData(block.data(), block.size());
    // Reading the data back is how a refused block is noticed, as the result of setting it is not
    // otherwise checked.
    if (scene->GetOcclusionData() == nullptr)
    {
        ErrorString("The probes level's occlusion block was refused");
        return false;
    }
    return true;
}
